// Query rows in memory: reading a statement's rows with field types taken
// from the declared column types, client-side sorting, and writing posted
// rows back to the single table a query reads (by rowid), at once or in a
// batch.
//
// A large result is read as it is wanted: the open reads the first block,
// which is all a window shows, and the rest is read in slices while the
// program waits for the person, or at once by whatever needs the whole
// result. The statement is kept only until its last row is read: an open
// statement holds the file's read lock, and other desks cannot save while
// it is held.
// Not here: the connection and statement helpers (ADODB.cpp).
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

#include "IdleWork.h"

#include "ADOPrivate.h"
#include "DatabaseErrorText.h"
#include "JetSql.h"
#include "ScopeExit.h"
#include "SysUtils.h"

namespace {

const char* const kRowidAlias = "$rowid";

// ------------------------------------------------------------ dates as text

const int64_t kEpoch = DaysFromCivil(1899, 12, 30);

bool readNumber(const char*& p, const char* end, int maxDigits, int& out) {
    int n = 0, v = 0;
    while (p < end && *p >= '0' && *p <= '9' && n < maxDigits) {
        v = v * 10 + (*p - '0');
        ++p;
        ++n;
    }
    out = v;
    return n > 0;
}

// The stored form, "yyyy-MM-dd", which every date of a query read is:
// digits checked and the day counted without a branch per character.
[[gnu::always_inline]] inline bool parseStoredDate(const char* s, int len, double& out) {
    if (len != 10 || s[4] != '-' || s[7] != '-') return false;
    const auto digit = [s](int i) { return unsigned(static_cast<unsigned char>(s[i])) - unsigned('0'); };
    const unsigned y0 = digit(0), y1 = digit(1), y2 = digit(2), y3 = digit(3);
    const unsigned m0 = digit(5), m1 = digit(6), d0 = digit(8), d1 = digit(9);
    if ((y0 > 9) | (y1 > 9) | (y2 > 9) | (y3 > 9) | (m0 > 9) | (m1 > 9) | (d0 > 9) | (d1 > 9)) return false;
    const unsigned m = m0 * 10 + m1, d = d0 * 10 + d1;
    if (m - 1 > 11 || d - 1 > 30) return false;
    out = double(DaysFromCivil(int64_t(y0 * 1000 + y1 * 100 + y2 * 10 + y3), m, d) - kEpoch);
    return true;
}

// "yyyy-M-d" or "yyyy/M/d", optionally followed by " h:n[:s]" (or "T").
bool parseDateText(const char* s, int len, double& out) {
    if (parseStoredDate(s, len, out)) return true;
    const char* p = s;
    const char* end = s + len;
    while (p < end && *p == ' ') ++p;
    int y, m, d;
    if (!readNumber(p, end, 4, y) || p >= end || (*p != '-' && *p != '/')) return false;
    ++p;
    if (!readNumber(p, end, 2, m) || p >= end || (*p != '-' && *p != '/')) return false;
    ++p;
    if (!readNumber(p, end, 2, d)) return false;
    if (m < 1 || m > 12 || d < 1 || d > 31) return false;
    double day = double(DaysFromCivil(y, unsigned(m), unsigned(d)) - kEpoch);
    double frac = 0;
    if (p < end && (*p == ' ' || *p == 'T')) {
        ++p;
        int h = 0, n = 0, sec = 0;
        if (readNumber(p, end, 2, h) && p < end && *p == ':') {
            ++p;
            readNumber(p, end, 2, n);
            if (p < end && *p == ':') {
                ++p;
                readNumber(p, end, 2, sec);
                if (p < end && *p == '.')
                    while (p < end && (*p == '.' || (*p >= '0' && *p <= '9'))) ++p;
            }
            frac = (h * 3600 + n * 60 + sec) / 86400.0;
        }
    }
    while (p < end && *p == ' ') ++p;
    if (p != end) return false;
    out = day >= 0 ? day + frac : day - frac;
    return true;
}

} // namespace

// The stored form: "yyyy-MM-dd", with " hh:nn:ss" only when there is a time.
std::string StoredDateText(double v, TFieldType type) {
    double day = std::floor(v);
    int64_t secs = std::llround((v - day) * 86400.0);
    if (secs >= 86400) {
        day += 1;
        secs -= 86400;
    }
    char buf[40];
    int y, m, d;
    CivilFromDays(int64_t(day) + kEpoch, y, m, d);
    if (type == ftTime) {
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", int(secs / 3600), int(secs / 60 % 60), int(secs % 60));
    } else if (type == ftDate || secs == 0) {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
    } else {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, int(secs / 3600), int(secs / 60 % 60),
                      int(secs % 60));
    }
    return buf;
}

namespace {

// --------------------------------------------------- declared column types

std::string upper(const char* s) {
    std::string u = s ? s : "";
    for (char& c : u) c = char(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// Field type and size from a declared type such as "TEXT(20)", "MEMO TEXT",
// "CURRENCY", "DATE"; ftUnknown when there is none to go by.
TFieldType typeFromDecl(const char* decl, int& size) {
    size = 0;
    std::string u = upper(decl);
    if (u.empty()) return ftUnknown;
    size_t paren = u.find('(');
    if (paren != std::string::npos) size = std::atoi(u.c_str() + paren + 1);
    std::string base = u.substr(0, u.find_first_of("( "));
    auto has = [&](const char* w) { return u.find(w) != std::string::npos; };
    if (has("MEMO") || has("LONGTEXT") || has("LONGCHAR") || base == "NOTE" || base == "CLOB") return ftMemo;
    if (base == "COUNTER" || base == "AUTOINCREMENT" || base == "AUTONUMBER") return ftAutoInc;
    if (base == "SMALLINT" || base == "SHORT" || base == "INT2") return ftSmallint;
    if (base == "TINYINT" || base == "BYTE") return ftWord;
    if (base == "BIGINT" || base == "INT8") return ftLargeint;
    if (base == "INTEGER" || base == "INT" || base == "LONG" || base == "MEDIUMINT") return ftInteger;
    if (base == "CURRENCY" || base == "MONEY" || base == "SMALLMONEY") return ftCurrency;
    if (base == "BOOLEAN" || base == "BOOL" || base == "BIT" || base == "YESNO" || base == "LOGICAL") return ftBoolean;
    if (base == "DATE") return ftDate;
    if (base == "DATETIME" || base == "TIMESTAMP") return ftDateTime;
    if (base == "TIME") return ftTime;
    if (base == "IMAGE" || base == "PICTURE" || base == "GRAPHIC") return ftGraphic;
    if (base == "BLOB" || base == "LONGBINARY" || base == "BINARY" || base == "VARBINARY" || base == "OLEOBJECT")
        return ftBlob;
    if (base == "FLOAT" || base == "DOUBLE" || base == "REAL" || base == "NUMERIC" || base == "NUMBER" ||
        base == "DECIMAL" || base == "SINGLE")
        return ftFloat;
    if (has("CHAR") || has("TEXT") || base == "STRING" || has("CLOB")) {
        if (size <= 0) size = 255;
        return ftString;
    }
    return ftUnknown;
}

bool isTextType(TFieldType t) {
    return t == ftString || t == ftFixedChar || t == ftWideString || t == ftMemo || t == ftFmtMemo;
}

// ------------------------------------------------------- memory in blocks

// Rows are stored in blocks that never move: reading a result copies
// nothing already read, however large it grows. Blocks come from a pool and
// go back to it when a query closes, so that the next query fills memory
// the process has touched before: touching a fresh page costs several times
// what filling it does, and on a virtual machine whose host backs memory
// only when it is first touched, a hundred times.
//
// A store's first block is small and keeps small pages, touched only as
// they fill, so a result of a few rows holds a few pages. Every later block
// is two megabytes backed by one huge page, whose one fault stands for the
// 512 small ones the same memory would take: a large result read in a fresh
// process faults a few times per block instead of once per page.
constexpr size_t kFirstBlockBytes = size_t(256) << 10;
constexpr size_t kBlockBytes = size_t(2) << 20;
// Kept between queries; more is given back to the system.
constexpr size_t kKeptFirstBlocks = 64;
constexpr size_t kKeptBlocks = 32;

thread_local bool poolGone = false;

class BlockPool {
public:
    static BlockPool& get() {
        static thread_local BlockPool pool;
        return pool;
    }
    ~BlockPool() {
        for (char* b : free_) munmap(b, kBlockBytes);
        for (char* b : freeFirst_) munmap(b, kFirstBlockBytes);
        poolGone = true;
    }
    static size_t bytes(bool large) { return large ? kBlockBytes : kFirstBlockBytes; }
    // A large block (kBlockBytes) or a store's first one (kFirstBlockBytes).
    char* take(bool large) {
        std::vector<char*>& free = large ? free_ : freeFirst_;
        if (!poolGone && !free.empty()) {
            char* b = free.back();
            free.pop_back();
            return b;
        }
        if (!large) {
            void* m = mmap(nullptr, kFirstBlockBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (m == MAP_FAILED) throw std::bad_alloc();
            return static_cast<char*>(m);
        }
        return mapHuge(kBlockBytes);
    }
    // `bytes` (a multiple of kBlockBytes) aligned on huge pages and backed
    // by them.
    static char* mapHuge(size_t bytes) {
        // Mapped with room to align it.
        void* m = mmap(nullptr, bytes + kBlockBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED) throw std::bad_alloc();
        char* const start = static_cast<char*>(m);
        char* const b =
            reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(m) + kBlockBytes - 1) & ~uintptr_t(kBlockBytes - 1));
        if (b != start) munmap(start, size_t(b - start));
        if (b + bytes != start + bytes + kBlockBytes) munmap(b + bytes, size_t(start + kBlockBytes - b));
        madvise(b, bytes, MADV_HUGEPAGE);
        return b;
    }
    static void give(char* b, bool large) {
        // A data set closed after its thread's pool is gone gives straight back.
        if (!poolGone) {
            std::vector<char*>& free = large ? get().free_ : get().freeFirst_;
            if (free.size() < (large ? kKeptBlocks : kKeptFirstBlocks)) {
                free.push_back(b);
                return;
            }
        }
        munmap(b, bytes(large));
    }

private:
    std::vector<char*> free_, freeFirst_;
};

// Blocks of a pool owned by one store: the first small, the rest large.
class Blocks {
public:
    Blocks() = default;
    Blocks(const Blocks&) = delete;
    Blocks& operator=(const Blocks&) = delete;
    ~Blocks() {
        for (const auto& [b, large] : blocks_) BlockPool::give(b, large);
    }
    // The next block, large when `need` bytes would not fit a first one;
    // `bytes` receives its size.
    char* add(size_t need, size_t& bytes) {
        const bool large = !blocks_.empty() || need > kFirstBlockBytes;
        blocks_.reserve(blocks_.size() + 1);
        char* b = BlockPool::get().take(large);
        blocks_.emplace_back(b, large);
        bytes = BlockPool::bytes(large);
        return b;
    }

private:
    std::vector<std::pair<char*, bool>> blocks_;
};

// The large arrays of a query (the order of its rows) in pool blocks, and
// past a block's size in huge pages of their own; small ones on the heap.
template <class T>
struct BlockAllocator {
    using value_type = T;
    BlockAllocator() = default;
    template <class U>
    BlockAllocator(const BlockAllocator<U>&) {}
    static size_t mapped(size_t bytes) { return (bytes + kBlockBytes - 1) / kBlockBytes * kBlockBytes; }
    T* allocate(size_t n) {
        const size_t bytes = n * sizeof(T);
        if (bytes < kFirstBlockBytes) return static_cast<T*>(::operator new(bytes));
        if (bytes <= kBlockBytes) return reinterpret_cast<T*>(BlockPool::get().take(true));
        return reinterpret_cast<T*>(BlockPool::mapHuge(mapped(bytes)));
    }
    void deallocate(T* p, size_t n) {
        const size_t bytes = n * sizeof(T);
        if (bytes < kFirstBlockBytes)
            ::operator delete(p);
        else if (bytes <= kBlockBytes)
            BlockPool::give(reinterpret_cast<char*>(p), true);
        else
            munmap(p, mapped(bytes));
    }
    friend bool operator==(const BlockAllocator&, const BlockAllocator&) { return true; }
};

// One value of a query row as read: rows are kept in blocks with their
// text in blocks of their own, so that reading 100,000 rows costs no
// allocation per value; a Variant is made only when a value is read.
struct Cell {
    enum Kind : uint8_t { Null, Int, Int64, Double, Money, Date, Bool, Text, Bytes } kind = Null;
    uint32_t len = 0;
    union {
        int64_t i;
        double d;
        const char* p;
    };
    Cell() : i(0) {}
};

// A row as stored: a kind byte a column, then eight bytes of value a column
// (a text points at its bytes, which follow their length in the text
// store). Nine bytes a value rather than a Cell's sixteen: a large result
// is mostly its rows, and every fresh page of them is zeroed by the system
// before it is filled.
struct RowShape {
    size_t kinds = 0; // the kind bytes, rounded up to the values' alignment
    size_t bytes = 0;
    size_t columns = 0;
    RowShape() = default;
    explicit RowShape(size_t n) : kinds((n + 7) & ~size_t(7)), bytes(kinds + 8 * n), columns(n) {}
};

[[gnu::always_inline]] inline void putCell(uint8_t* row, const RowShape& shape, size_t c, const Cell& v) {
    row[c] = v.kind;
    std::memcpy(row + shape.kinds + 8 * c, &v.i, 8);
}

[[gnu::always_inline]] inline Cell getCell(const uint8_t* row, const RowShape& shape, size_t c) {
    Cell v;
    v.kind = Cell::Kind(row[c]);
    std::memcpy(&v.i, row + shape.kinds + 8 * c, 8);
    if (v.kind == Cell::Text || v.kind == Cell::Bytes) std::memcpy(&v.len, v.p - sizeof v.len, sizeof v.len);
    return v;
}

// The rows as stored, side by side in blocks.
class CellStore {
public:
    // `n`: a RowShape's bytes.
    uint8_t* alloc(size_t n) {
        if (n > left_) {
            next_ = reinterpret_cast<uint8_t*>(blocks_.add(n, left_));
            if (n > left_) throw std::length_error("too many columns");
        }
        uint8_t* at = next_;
        next_ += n;
        left_ -= n;
        return at;
    }

private:
    Blocks blocks_;
    uint8_t* next_ = nullptr;
    size_t left_ = 0;
};

// The bytes of text and blob values, each after its length; a value too
// large for a block's remainder starts the next block, and one larger than
// an eighth of a large block has memory of its own. Returns where the
// bytes start.
class TextStore {
public:
    [[gnu::always_inline]] const char* put(const void* p, uint32_t n) {
        const size_t need = sizeof n + n;
        char* at;
        if (need > kBlockBytes / 8) {
            at = big_.emplace_back(new char[need]).get();
        } else {
            if (need > left_) next_ = blocks_.add(need, left_);
            at = next_;
            next_ += need;
            left_ -= need;
        }
        std::memcpy(at, &n, sizeof n);
        if (n) std::memcpy(at + sizeof n, p, n);
        return at + sizeof n;
    }

private:
    Blocks blocks_;
    std::vector<std::unique_ptr<char[]>> big_;
    char* next_ = nullptr;
    size_t left_ = 0;
};

// A vector of items that never move, in pool blocks (the rows of a query):
// a first small block, then large ones. An item is constructed only when it
// is added, so only the pages that hold items are touched.
template <class T>
class ChunkVector {
    static_assert(alignof(T) <= 64);
    static constexpr size_t kFirst = kFirstBlockBytes / sizeof(T);
    static constexpr size_t kRest = kBlockBytes / sizeof(T);

public:
    ChunkVector() = default;
    ChunkVector(const ChunkVector&) = delete;
    ChunkVector& operator=(const ChunkVector&) = delete;
    ~ChunkVector() {
        clear();
        for (size_t k = 0; k < chunks_.size(); ++k) BlockPool::give(reinterpret_cast<char*>(chunks_[k]), k != 0);
    }
    size_t size() const { return size_; }
    size_t capacity() const { return chunks_.empty() ? 0 : kFirst + (chunks_.size() - 1) * kRest; }
    [[gnu::always_inline]] T& operator[](size_t i) const {
        if (i < kFirst) return chunks_[0][i];
        i -= kFirst;
        return chunks_[1 + i / kRest][i % kRest];
    }
    T& emplace_back() {
        if (size_ == capacity()) {
            chunks_.reserve(chunks_.size() + 1);
            chunks_.push_back(reinterpret_cast<T*>(BlockPool::get().take(!chunks_.empty())));
        }
        T* at = &(*this)[size_];
        new (at) T();
        ++size_;
        return *at;
    }
    void pop_back() { (*this)[--size_].~T(); }
    // Keeps the blocks for the items added next.
    void clear() {
        for (size_t i = 0; i < size_; ++i) (*this)[i].~T();
        size_ = 0;
    }
    void swap(ChunkVector& o) noexcept {
        chunks_.swap(o.chunks_);
        std::swap(size_, o.size_);
    }
    template <class V, class P>
    struct Iter {
        P* v;
        size_t i;
        V& operator*() const { return (*v)[i]; }
        Iter& operator++() {
            ++i;
            return *this;
        }
        bool operator!=(const Iter& o) const { return i != o.i; }
    };
    Iter<T, ChunkVector> begin() { return {this, 0}; }
    Iter<T, ChunkVector> end() { return {this, size_}; }
    Iter<const T, const ChunkVector> begin() const { return {this, 0}; }
    Iter<const T, const ChunkVector> end() const { return {this, size_}; }

private:
    std::vector<T*> chunks_;
    size_t size_ = 0;
};

[[gnu::always_inline]] inline Cell textCell(TextStore& text, const void* p, int len, Cell::Kind kind) {
    Cell c;
    c.kind = kind;
    c.len = uint32_t(len);
    c.p = text.put(p, uint32_t(len));
    return c;
}

// One column of a result row as the field type wants it.
[[gnu::noinline]] Cell readValueCell(sqlite3_value* v, TFieldType t, TextStore& arena) {
    Cell c;
    if (isTextType(t)) {
        // NULL comes back as a null pointer, which saves asking for the type.
        const unsigned char* text = sqlite3_value_text(v);
        if (!text) return c;
        return textCell(arena, text, sqlite3_value_bytes(v), Cell::Text);
    }
    int storage = sqlite3_value_type(v);
    if (storage == SQLITE_NULL) return c;
    switch (t) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftMemo:
    case ftFmtMemo: return textCell(arena, sqlite3_value_text(v), sqlite3_value_bytes(v), Cell::Text);
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
        c.kind = Cell::Int;
        c.i = int(sqlite3_value_int64(v));
        return c;
    case ftLargeint:
        c.kind = Cell::Int64;
        c.i = sqlite3_value_int64(v);
        return c;
    case ftFloat:
        c.kind = Cell::Double;
        c.d = sqlite3_value_double(v);
        return c;
    case ftCurrency:
    case ftBCD:
        c.kind = Cell::Money;
        c.i = storage == SQLITE_INTEGER ? sqlite3_value_int64(v) * Currency::Scale
                                        : Currency::FromDouble(sqlite3_value_double(v)).Raw();
        return c;
    case ftBoolean:
        c.kind = Cell::Bool;
        if (storage == SQLITE_TEXT) {
            std::string s = reinterpret_cast<const char*>(sqlite3_value_text(v));
            c.i = SameText(s, "true") || SameText(s, "yes") || std::atof(s.c_str()) != 0;
        } else {
            c.i = sqlite3_value_double(v) != 0;
        }
        return c;
    case ftDate:
    case ftDateTime:
    case ftTime: {
        if (storage == SQLITE_TEXT) {
            const char* s = reinterpret_cast<const char*>(sqlite3_value_text(v));
            int len = sqlite3_value_bytes(v);
            double d;
            TDateTime tm;
            if (parseStoredDate(s, len, d) || parseDateText(s, len, d)) {
                c.kind = Cell::Date;
                c.d = d;
            } else if (t == ftTime && TryStrToTime(std::string(s, size_t(len)), tm)) {
                c.kind = Cell::Date;
                c.d = tm.Val;
            } else if (len > 0) {
                return textCell(arena, s, len, Cell::Text);
            }
            return c;
        }
        c.kind = Cell::Date;
        c.d = sqlite3_value_double(v);
        return c;
    }
    case ftBlob:
    case ftGraphic: return textCell(arena, sqlite3_value_blob(v), sqlite3_value_bytes(v), Cell::Bytes);
    default: break;
    }
    switch (storage) {
    case SQLITE_INTEGER: {
        int64_t n = sqlite3_value_int64(v);
        c.kind = n >= INT32_MIN && n <= INT32_MAX ? Cell::Int : Cell::Int64;
        c.i = n;
        return c;
    }
    case SQLITE_FLOAT:
        c.kind = Cell::Double;
        c.d = sqlite3_value_double(v);
        return c;
    case SQLITE_BLOB: return textCell(arena, sqlite3_value_blob(v), sqlite3_value_bytes(v), Cell::Bytes);
    default: return textCell(arena, sqlite3_value_text(v), sqlite3_value_bytes(v), Cell::Text);
    }
}

// One column of the current result row as the field type wants it. The
// column once, then its value: each column call takes the connection's lock
// and sets its error state again.
Cell readCell(sqlite3_stmt* st, int i, TFieldType t, TextStore& arena) {
    return readValueCell(sqlite3_column_value(st, i), t, arena);
}

// How a query's rows take a column: the common kinds inline, as they are
// read for every row; the rest (and every odd value) as readValueCell does.
enum class ColumnRead : uint8_t { Other, Text, Int, Double, Money, Bool, Date };

ColumnRead columnRead(TFieldType t) {
    if (isTextType(t)) return ColumnRead::Text;
    switch (t) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc: return ColumnRead::Int;
    case ftFloat: return ColumnRead::Double;
    case ftCurrency:
    case ftBCD: return ColumnRead::Money;
    case ftBoolean: return ColumnRead::Bool;
    case ftDate:
    case ftDateTime:
    case ftTime: return ColumnRead::Date;
    default: return ColumnRead::Other;
    }
}

// readValueCell's answer for a column read as `how`.
[[gnu::always_inline]] inline Cell readColumn(sqlite3_value* v, ColumnRead how, TFieldType t, TextStore& arena) {
    Cell c;
    if (how == ColumnRead::Text) {
        // NULL comes back as a null pointer, which saves asking for the type.
        const unsigned char* text = sqlite3_value_text(v);
        if (text) c = textCell(arena, text, sqlite3_value_bytes(v), Cell::Text);
        return c;
    }
    const int storage = sqlite3_value_type(v);
    if (storage == SQLITE_NULL) return c;
    switch (how) {
    case ColumnRead::Int:
        c.kind = Cell::Int;
        c.i = int(sqlite3_value_int64(v));
        return c;
    case ColumnRead::Double:
        c.kind = Cell::Double;
        c.d = sqlite3_value_double(v);
        return c;
    case ColumnRead::Money:
        c.kind = Cell::Money;
        c.i = storage == SQLITE_INTEGER ? sqlite3_value_int64(v) * Currency::Scale
                                        : Currency::FromDouble(sqlite3_value_double(v)).Raw();
        return c;
    case ColumnRead::Bool:
        if (storage == SQLITE_TEXT) break;
        c.kind = Cell::Bool;
        c.i = sqlite3_value_double(v) != 0;
        return c;
    case ColumnRead::Date:
        if (storage == SQLITE_TEXT) {
            if (!parseStoredDate(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v), c.d))
                break;
        } else {
            c.d = sqlite3_value_double(v);
        }
        c.kind = Cell::Date;
        return c;
    default: break;
    }
    return readValueCell(v, t, arena);
}

[[gnu::always_inline]] inline Variant cellValue(const Cell& c) {
    switch (c.kind) {
    case Cell::Null: return Null();
    case Cell::Int: return Variant(int(c.i));
    case Cell::Int64: return Variant(static_cast<long long>(c.i));
    case Cell::Double: return Variant(c.d);
    case Cell::Money: return Variant(Currency::FromRaw(c.i));
    case Cell::Date: return Variant(TDateTime(c.d));
    case Cell::Bool: return Variant(c.i != 0);
    case Cell::Text:
    case Cell::Bytes: return Variant(std::string_view(c.p, c.len));
    }
    return Null();
}

// Rows the open reads before it returns: more than any window shows, and
// all of most results, which are then read at once as before.
constexpr size_t kFirstBlock = 2048;
// Rows read between two looks at the clock.
constexpr size_t kSliceRows = 4096;

// A row vector larger than this is given back rather than kept.
constexpr size_t kMaxSpareBytes = size_t(64) << 20;

// One column of the current result row as a value (for rows read back).
Variant readValue(sqlite3_stmt* st, int i, TFieldType t) {
    TextStore text;
    return cellValue(readCell(st, i, t, text));
}

void bindValue(sqlite3_stmt* st, int i, const Variant& v, TFieldType t) {
    if (v.IsNull() || v.IsEmpty()) {
        sqlite3_bind_null(st, i);
        return;
    }
    switch (t) {
    case ftDate:
    case ftDateTime:
    case ftTime: {
        double d;
        if (VarIsStr(v)) {
            std::string s = VarToStr(v);
            if (!parseDateText(s.c_str(), int(s.size()), d)) d = double(StrToDateTime(s));
        } else {
            d = double(VarToDateTime(v));
        }
        std::string text = StoredDateText(d, t);
        sqlite3_bind_text(st, i, text.c_str(), int(text.size()), SQLITE_TRANSIENT);
        return;
    }
    case ftBoolean: sqlite3_bind_int(st, i, v.AsBoolean() ? 1 : 0); return;
    case ftCurrency:
    case ftBCD: BindVariant(st, i, Variant(v.AsCurrency())); return;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint: sqlite3_bind_int64(st, i, v.AsInt64()); return;
    case ftFloat: sqlite3_bind_double(st, i, v.AsDouble()); return;
    case ftBlob:
    case ftGraphic: {
        std::string b = VarToStr(v);
        sqlite3_bind_blob(st, i, b.data(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default: break;
    }
    switch (v.Type()) {
    case varSmallint:
    case varInteger:
    case varInt64:
    case varByte:
    case varWord:
    case varLongWord:
    case varShortInt: sqlite3_bind_int64(st, i, v.AsInt64()); return;
    case varDouble:
    case varSingle:
        if (!isTextType(t)) {
            sqlite3_bind_double(st, i, v.AsDouble());
            return;
        }
        break;
    default: break;
    }
    std::string s = VarToStr(v);
    sqlite3_bind_text(st, i, s.c_str(), int(s.size()), SQLITE_TRANSIENT);
}

std::string quoteIdent(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// ------------------------------------------- which table a query reads

struct Token {
    std::string text; // identifier without its quotes, or the symbol
    size_t begin = 0, end = 0;
    bool word = false;
};

std::vector<Token> tokenize(const std::string& s) {
    std::vector<Token> out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (std::isspace(c)) {
            ++i;
        } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
            while (i < s.size() && s[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            size_t e = s.find("*/", i + 2);
            i = e == std::string::npos ? s.size() : e + 2;
        } else if (c == '\'') {
            size_t b = i++;
            while (i < s.size()) {
                if (s[i] == '\'') {
                    if (i + 1 < s.size() && s[i + 1] == '\'') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            out.push_back({"'", b, i, false});
        } else if (c == '"' || c == '[' || c == '`') {
            char close = c == '[' ? ']' : char(c);
            size_t b = i;
            size_t e = s.find(close, i + 1);
            if (e == std::string::npos) e = s.size();
            out.push_back({s.substr(i + 1, e - i - 1), b, std::min(e + 1, s.size()), true});
            i = std::min(e + 1, s.size());
        } else if (std::isalnum(c) || c == '_' || c >= 0x80 || c == '$') {
            size_t b = i;
            while (i < s.size()) {
                unsigned char d = static_cast<unsigned char>(s[i]);
                if (!(std::isalnum(d) || d == '_' || d >= 0x80 || d == '$')) break;
                ++i;
            }
            out.push_back({s.substr(b, i - b), b, i, true});
        } else {
            out.push_back({std::string(1, char(c)), i, i + 1, false});
            ++i;
        }
    }
    return out;
}

struct SingleTable {
    std::string table, alias;
    size_t selectEnd = 0; // where the select list starts
};

// The one table a statement reads, when it reads exactly one and nothing
// (grouping, DISTINCT, joins, unions) makes its rows other than the
// table's own.
bool findSingleTable(const std::string& sql, SingleTable& out) {
    auto t = tokenize(sql);
    auto is = [&](size_t k, const char* w) { return k < t.size() && t[k].word && SameText(t[k].text, w); };
    if (t.empty() || !is(0, "select")) return false;
    out.selectEnd = t[0].end;
    int depth = 0;
    size_t from = 0;
    for (size_t k = 1; k < t.size(); ++k) {
        if (t[k].text == "(" && !t[k].word)
            ++depth;
        else if (t[k].text == ")" && !t[k].word)
            --depth;
        if (depth != 0) continue;
        for (const char* w : {"distinct", "group", "union", "join", "having", "intersect", "except", "window"})
            if (is(k, w)) return false;
        if (from == 0 && is(k, "from")) from = k;
    }
    if (from == 0 || from + 1 >= t.size() || !t[from + 1].word) return false;
    out.table = t[from + 1].text;
    size_t k = from + 2;
    static const char* const kFollow[] = {"where", "order",   "limit", "group", "having", "left", "inner", "join",
                                          "cross", "natural", "union", "right", "full",   "on",   "outer"};
    auto isFollow = [&](size_t i) {
        for (const char* w : kFollow)
            if (is(i, w)) return true;
        return false;
    };
    if (is(k, "as")) ++k;
    if (k < t.size() && t[k].word && !isFollow(k)) {
        out.alias = t[k].text;
        ++k;
    }
    if (k < t.size() && t[k].text == ".") return false; // schema.table
    if (k >= t.size() || t[k].text == ";") return true;
    return is(k, "where") || is(k, "order") || is(k, "limit");
}

} // namespace

// ------------------------------------------------------------ the rows

struct TCustomADODataSet::Column {
    std::string name;
    TFieldType type = ftUnknown;
    int size = 0;
    std::string originTable, originColumn;
    bool writable = false;
    bool required = false;
};

struct TCustomADODataSet::Row {
    enum Status : uint8_t { Unchanged, Inserted, Modified, Deleted, Removed };
    // Values of a changed or inserted row, and the values before a batch
    // change; most rows never have any, so they cost one pointer.
    struct Changes {
        std::vector<Variant> vals, original;
    };
    // A row's id is its place in the rows read and added (all[id - 1]).
    // The values as read, laid out as Rows::shape says; once a row is
    // changed its values live in vals() instead.
    const uint8_t* cells = nullptr;
    int64_t rowid = 0;
    std::unique_ptr<Changes> ch;
    Status status = Unchanged;
    bool hasRowid = false;

    bool hasVals() const { return ch && !ch->vals.empty(); }
    std::vector<Variant>& vals() {
        if (!ch) ch = std::make_unique<Changes>();
        return ch->vals;
    }
    std::vector<Variant>& original() {
        if (!ch) ch = std::make_unique<Changes>();
        return ch->original;
    }
    void dropOriginal() {
        if (ch) ch->original.clear();
    }
};

// The statement of a result not yet read to its end.
struct TCustomADODataSet::Reader {
    SqlStatement st;
    std::string key;
    StatementCache::Entry kept; // what the cache keeps with it (no statement)
    bool cacheable = false;
    int first = 0;
    std::vector<TFieldType> types;
    std::vector<ColumnRead> reads; // by the types

    // When the data set last read from it (see PendingReads).
    std::chrono::steady_clock::time_point touched = std::chrono::steady_clock::now();
    // The rest of the result, taken from the statement by PendingReads
    // while the program was busy: `width` values a row, in the statement's
    // order, the next row to read at `next`. The statement has then let go
    // of the file; `failure` is the engine's error that ended it early.
    bool drained = false;
    int width = 0;
    size_t count = 0, next = 0;
    std::vector<sqlite3_value*> values;
    std::string failure;

    Reader() = default;
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    ~Reader();
};

namespace {

// A result half read holds the file's read lock, and no other desk can
// save until it is let go. The rest is read while the program waits for
// the person (IdleWork); but while the program is busy, a long command or
// a blocking wait, that never comes. So a thread of its own looks at the
// results still being read, and one that the data set has not read from
// for kHoldLimit it reads to its end at once into memory, which lets go of
// the file: no read holds the lock much longer than the reading itself.
// The data set then reads those rows as it would the statement's. The
// connection is opened serialized for this (ADODB.cpp): that thread steps
// the statement while the program may use the connection.
constexpr auto kHoldLimit = std::chrono::milliseconds(200);
constexpr auto kLookEvery = std::chrono::milliseconds(50);

struct PendingReads {
    // Guards `readers` and, while one is in it, its statement and drained
    // rows. Recursive: a data set's read may end, and so drop its reader,
    // while it holds it.
    std::recursive_mutex mutex;
    std::condition_variable_any wake;
    std::vector<TCustomADODataSet::Reader*> readers;
    bool started = false;
};

// Never destroyed: its thread may still be waiting when the process ends.
PendingReads& pendingReads() {
    static PendingReads* p = new PendingReads;
    return *p;
}

void drain(TCustomADODataSet::Reader& r) {
    sqlite3_stmt* s = r.st.get();
    if (!s) return;
    r.width = sqlite3_column_count(s);
    // The statement stands on a row not read yet.
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW) {
        for (int i = 0; i < r.width; ++i) r.values.push_back(sqlite3_value_dup(sqlite3_column_value(s, i)));
        ++r.count;
        rc = sqlite3_step(s);
    }
    if (rc != SQLITE_DONE) r.failure = sqlite3_errstr(rc);
    sqlite3_reset(s);
    r.drained = true;
}

void watchPendingReads() {
    PendingReads& p = pendingReads();
    std::unique_lock<std::recursive_mutex> lock(p.mutex);
    for (;;) {
        if (p.readers.empty()) {
            p.wake.wait(lock);
            continue;
        }
        p.wake.wait_for(lock, kLookEvery);
        const auto now = std::chrono::steady_clock::now();
        for (TCustomADODataSet::Reader* r : p.readers)
            if (!r->drained && now - r->touched >= kHoldLimit) drain(*r);
    }
}

void watchRead(TCustomADODataSet::Reader* r) {
    PendingReads& p = pendingReads();
    std::lock_guard<std::recursive_mutex> lock(p.mutex);
    p.readers.push_back(r);
    if (!p.started) {
        p.started = true;
        std::thread(watchPendingReads).detach();
    }
    p.wake.notify_one();
}

} // namespace

TCustomADODataSet::Reader::~Reader() {
    PendingReads& p = pendingReads();
    std::lock_guard<std::recursive_mutex> lock(p.mutex);
    p.readers.erase(std::remove(p.readers.begin(), p.readers.end(), this), p.readers.end());
    for (sqlite3_value* v : values) sqlite3_value_free(v);
}

struct TCustomADODataSet::Rows {
    std::vector<Column> cols;
    std::unique_ptr<Reader> reader;
    RowShape shape; // of cells
    CellStore cells;
    TextStore text;
    Variant value(const Row& r, size_t c) const {
        if (r.hasVals()) return c < r.ch->vals.size() ? r.ch->vals[c] : Null();
        return cellValue(getCell(r.cells, shape, c));
    }
    std::vector<Variant> values(const Row& r) const {
        if (r.hasVals()) return r.ch->vals;
        std::vector<Variant> out;
        out.reserve(cols.size());
        for (size_t c = 0; c < cols.size(); ++c) out.push_back(cellValue(getCell(r.cells, shape, c)));
        return out;
    }
    void materialise(Row& r) const {
        if (!r.hasVals()) r.vals() = values(r);
    }
    ChunkVector<Row> all; // all[id - 1]
    // The rows presented, as indexes into all.
    std::vector<uint32_t, BlockAllocator<uint32_t>> order;
    // The row and order vectors of the last closed query (see SpareBuffers).
    static ChunkVector<Row>& spareRows() {
        static thread_local ChunkVector<Row> v;
        return v;
    }
    static std::vector<uint32_t, BlockAllocator<uint32_t>>& spareOrder() {
        static thread_local std::vector<uint32_t, BlockAllocator<uint32_t>> v;
        return v;
    }
    mutable std::vector<int> posOf;
    mutable bool posDirty = true;
    bool updatable = false;
    // The reader's statement stands on a row not stored yet.
    bool pendingRow = false;
};

TCustomADODataSet::TCustomADODataSet(TComponent* owner) : TDataSet(owner) {}

TCustomADODataSet::~TCustomADODataSet() {
    try {
        Close();
    } catch (...) {}
    if (connection_) connection_->removeDataSet(this);
}

void TCustomADODataSet::SetConnection(TADOConnection* c) {
    if (c == connection_) return;
    Close();
    if (connection_) connection_->removeDataSet(this);
    connection_ = c;
    if (connection_) connection_->addDataSet(this);
}

void TCustomADODataSet::checkConnection() const {
    if (!connection_) DatabaseError("Missing Connection or ConnectionString", this);
    OpenHandle(connection_);
}

TCustomADODataSet::Row* TCustomADODataSet::rowOf(TRecordId id) const {
    if (!rows_ || id < 1 || size_t(id) > rows_->all.size()) return nullptr;
    return &rows_->all[size_t(id - 1)];
}

void TCustomADODataSet::StoreOpen() {
    checkConnection();
    sqlite3* db = OpenHandle(connection_);
    std::string shown = Trim(CommandSql());
    if (shown.empty()) DatabaseError("CommandText does not return a result set", this);
    auto rows = std::make_unique<Rows>();
    rows->all.swap(Rows::spareRows());
    rows->order.swap(Rows::spareOrder());

    // A query opened again (a look-up, a list refreshed) finds its
    // statement prepared, rowid column and all.
    const std::string key = "Q" + shown;
    StatementCache& cache = TADOConnectionPrivate::get(connection_)->statements;
    bool injected = false;
    std::string singleTable;
    SqlStatement st;
    if (StatementCache::Entry kept = cache.Take(key); kept.stmt) {
        st = SqlStatement(db, kept.stmt, shown);
        injected = kept.rowidFirst;
        singleTable = kept.table;
    } else {
        const std::string sql = JetToSqlite(shown);
        SingleTable single;
        if (findSingleTable(sql, single)) {
            bool isTable = false;
            {
                SqlStatement q(db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE", "");
                sqlite3_bind_text(q.get(), 1, single.table.c_str(), int(single.table.size()), SQLITE_TRANSIENT);
                isTable = q.step();
            }
            if (isTable) {
                std::string qualifier = quoteIdent(single.alias.empty() ? single.table : single.alias);
                std::string withRowid = sql.substr(0, single.selectEnd) + " " + qualifier + ".rowid AS \"" +
                                        kRowidAlias + "\"," + sql.substr(single.selectEnd);
                try {
                    st = SqlStatement(db, withRowid, shown);
                    injected = true;
                    singleTable = single.table;
                } catch (const EDatabaseError&) {
                    injected = false;
                }
            }
        }
        if (!injected) st = SqlStatement(db, sql, shown);
    }
    PlaceholderValues placeholders;
    placeholders.parameters = CommandParameters();
    BindPlaceholders(st.get(), placeholders, shown);
    // The first step comes before the columns are read: a statement kept
    // from before another connection changed the schema is prepared again
    // there, and its columns are then the table's as it now is.
    // A statement that returns no rows is refused before it runs.
    if (sqlite3_column_count(st.get()) == 0) DatabaseError("CommandText does not return a result set", this);
    bool more = st.step();
    sqlite3_stmt* s = st.get();
    int n = sqlite3_column_count(s);
    int first = injected ? 1 : 0;
    rows->updatable = injected;
    for (int i = first; i < n; ++i) {
        Column c;
        c.name = sqlite3_column_name(s, i) ? sqlite3_column_name(s, i) : "";
        c.type = typeFromDecl(sqlite3_column_decltype(s, i), c.size);
        const char* table = sqlite3_column_table_name(s, i);
        const char* column = sqlite3_column_origin_name(s, i);
        if (table && column) {
            c.originTable = table;
            c.originColumn = column;
            const char *dt = nullptr, *coll = nullptr;
            int notNull = 0, pk = 0, autoinc = 0;
            if (sqlite3_table_column_metadata(db, sqlite3_column_database_name(s, i), table, column, &dt, &coll,
                                              &notNull, &pk, &autoinc) == SQLITE_OK) {
                if (autoinc) c.type = ftAutoInc;
                c.required = notNull && !autoinc;
            }
            c.writable = injected && SameText(c.originTable, singleTable);
        }
        rows->cols.push_back(c);
    }
    // Duplicate names (a.Code, b.Code) get a suffix, as the class library does.
    for (size_t i = 0; i < rows->cols.size(); ++i) {
        int k = 0;
        std::string base = rows->cols[i].name;
        for (size_t j = 0; j < i; ++j) {
            if (SameText(rows->cols[j].name, rows->cols[i].name)) {
                rows->cols[i].name = base + "_" + std::to_string(++k);
                j = size_t(-1);
            }
        }
    }
    size_t ncols = rows->cols.size();
    rows->shape = RowShape(ncols);
    auto reader = std::make_unique<Reader>();
    for (const Column& c : rows->cols) {
        reader->types.push_back(c.type);
        reader->reads.push_back(columnRead(c.type));
    }
    reader->first = first;
    reader->key = key;
    reader->kept.rowidFirst = injected;
    reader->kept.table = singleTable;
    reader->cacheable = KindOf(s) == StatementKind::Rows;
    reader->st = std::move(st);
    rows->reader = std::move(reader);
    if (!more) {
        finishRead(*rows);
    } else {
        rows->pendingRow = true;
        readRows(*rows, kFirstBlock);
        // More to come: room in one block for the order of half a million
        // rows, rather than a copy at every doubling, each into fresh memory.
        if (rows->reader) rows->order.reserve(kBlockBytes / sizeof(uint32_t));
    }
    // Columns without a declared type (expressions, aggregates) take the
    // kind of their first value; a column with none yet in the first block
    // waits for the rest.
    auto untyped = [&] {
        for (size_t c = 0; c < ncols; ++c) {
            if (rows->cols[c].type != ftUnknown) continue;
            bool seen = false;
            for (const Row& r : rows->all)
                if (r.cells[c] != Cell::Null) seen = true;
            if (!seen) return true;
        }
        return false;
    };
    if (rows->reader && untyped()) readRows(*rows, SIZE_MAX);
    for (size_t c = 0; c < ncols; ++c) {
        Column& col = rows->cols[c];
        if (col.type != ftUnknown) continue;
        col.type = ftString;
        col.size = 255;
        for (const Row& r : rows->all) {
            const uint8_t kind = r.cells[c];
            if (kind == Cell::Null) continue;
            if (kind == Cell::Int)
                col.type = ftInteger;
            else if (kind == Cell::Int64)
                col.type = ftLargeint;
            else if (kind == Cell::Double)
                col.type = ftFloat;
            else if (kind == Cell::Bytes)
                col.type = ftBlob;
            break;
        }
    }
    FieldDefs().Clear();
    for (const Column& c : rows->cols) {
        TFieldDef& d = FieldDefs().Add(c.name, c.type, isTextType(c.type) && c.type != ftMemo ? c.size : 0, c.required);
        if (c.type == ftCurrency) d.Precision = 19;
    }
    baseTable_ = injected ? singleTable : std::string();
    rows_ = std::move(rows);
    rowsAffected_ = int(rows_->all.size());
    if (!sort_.empty()) applySort();
    if (rows_->reader) {
        watchRead(rows_->reader.get());
        IdleWork::Add(this, [this] { return readSlice(); });
    }
}

// Reads up to `limit` more rows; gives the statement back once it is done.
void TCustomADODataSet::readRows(Rows& rows, size_t limit) {
    std::lock_guard<std::recursive_mutex> hold(pendingReads().mutex);
    Reader& rd = *rows.reader;
    rd.touched = std::chrono::steady_clock::now();
    sqlite3_stmt* s = rd.st.get();
    const size_t ncols = rows.cols.size();
    const int first = rd.first;
    const bool injected = rd.kept.rowidFirst;
    const TFieldType* types = rd.types.data();
    const ColumnRead* reads = rd.reads.data();
    const RowShape shape = rows.shape;
    bool more = rows.pendingRow;
    // A failed step (the file gone, a read error) ends the reading with the
    // rows read so far, and the caller hears of it.
    ScopeExit failed([&] {
        rows.reader.reset();
        rows.pendingRow = false;
        IdleWork::Remove(this);
    });
    // One row, its columns' values from `column` (by the statement's index).
    auto take = [&](auto column) {
        Row& r = rows.all.emplace_back();
        uint8_t* out = rows.cells.alloc(shape.bytes);
        r.cells = out;
        if (injected) {
            sqlite3_value* const id = column(0);
            r.hasRowid = sqlite3_value_type(id) != SQLITE_NULL;
            r.rowid = sqlite3_value_int64(id);
        }
        for (size_t c = 0; c < ncols; ++c)
            putCell(out, shape, c, readColumn(column(int(c) + first), reads[c], types[c], rows.text));
        // Unsorted, a row read is presented at the end; a sort waits for
        // all of them.
        rows.order.push_back(uint32_t(rows.all.size() - 1));
        if (!rows.posDirty && rows.posOf.size() == rows.all.size()) rows.posOf.push_back(int(rows.order.size() - 1));
    };
    if (rd.drained) {
        for (size_t n = 0; more && n < limit; ++n) {
            sqlite3_value* const* row = rd.values.data() + rd.next * size_t(rd.width);
            take([row](int i) { return row[i]; });
            more = ++rd.next < rd.count;
        }
        if (!more && !rd.failure.empty()) throw EEngineError(rd.failure + "\n" + CommandSql());
    } else {
        // Held once for the whole read: the engine then only counts itself
        // in again at each value it is asked for, rather than locking.
        sqlite3_mutex* const engine = sqlite3_db_mutex(sqlite3_db_handle(s));
        sqlite3_mutex_enter(engine);
        ScopeExit leave([engine] { sqlite3_mutex_leave(engine); });
        for (size_t n = 0; more && n < limit; ++n) {
            take([s](int i) { return sqlite3_column_value(s, i); });
            more = rd.st.step();
        }
    }
    failed.Dismiss();
    rows.pendingRow = more;
    if (!more) finishRead(rows);
}

void TCustomADODataSet::finishRead(Rows& rows) {
    std::lock_guard<std::recursive_mutex> hold(pendingReads().mutex);
    if (!rows.reader) return;
    Reader& rd = *rows.reader;
    if (rd.cacheable && connection_ && connection_->Connected()) {
        StatementCache::Entry e = std::move(rd.kept);
        e.stmt = rd.st.release();
        TADOConnectionPrivate::get(connection_)->statements.Give(rd.key, std::move(e));
    }
    rows.reader.reset();
    rows.pendingRow = false;
    IdleWork::Remove(this);
}

bool TCustomADODataSet::readSlice() {
    if (!rows_ || !rows_->reader) return false;
    // About a frame's worth at a time, so keys and painting wait no longer.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(8);
    do {
        readRows(*rows_, kSliceRows);
    } while (rows_->reader && std::chrono::steady_clock::now() < until);
    if (rows_->reader) return true;
    rowsAffected_ = int(rows_->all.size());
    // The grids learn that the count is now exact (their scroll bars).
    if (State() == dsBrowse) Resync(ActiveRecordId());
    return false;
}

bool TCustomADODataSet::StoreReading() const { return rows_ && rows_->reader; }

void TCustomADODataSet::StoreFetch(int count) {
    if (!rows_ || !rows_->reader) return;
    if (count < 0) {
        readRows(*rows_, SIZE_MAX);
    } else if (size_t(count) > rows_->all.size()) {
        // Whole slices, so that a grid stepping down reads now and then.
        readRows(*rows_, std::max<size_t>(size_t(count) - rows_->all.size(), kSliceRows));
    }
    if (rows_->reader) return;
    rowsAffected_ = int(rows_->all.size());
    // Finished by a caller that needed the whole result: the grids hear of
    // it once the caller is done.
    IdleWork::Add(this, [this] {
        if (Active() && State() == dsBrowse) Resync(ActiveRecordId());
        return false;
    });
}

void TCustomADODataSet::finishReading() {
    if (rows_ && rows_->reader) StoreFetch(-1);
}

void TCustomADODataSet::StoreClose() {
    IdleWork::Remove(this);
    if (rows_) {
        // Closed before its end: the statement lets go of the file now.
        finishRead(*rows_);
        // The cell and text blocks go back to the pool with rows_.
        if (rows_->all.capacity() > Rows::spareRows().capacity() &&
            rows_->all.capacity() * sizeof(Row) <= kMaxSpareBytes) {
            rows_->all.clear();
            Rows::spareRows().swap(rows_->all);
        }
        if (rows_->order.capacity() > Rows::spareOrder().capacity()) {
            rows_->order.clear();
            Rows::spareOrder().swap(rows_->order);
        }
    }
    rows_.reset();
    baseTable_.clear();
}

void TCustomADODataSet::StoreRefresh() {
    StoreClose();
    StoreOpen();
}

int TCustomADODataSet::StoreRecordCount() const { return rows_ ? int(rows_->order.size()) : 0; }

TRecordId TCustomADODataSet::StoreRecordId(int pos) const { return TRecordId(rows_->order[size_t(pos)]) + 1; }

int TCustomADODataSet::StorePosition(TRecordId id) const {
    if (!rows_) return -1;
    // Ids are the order of reading: a record asked for by an id not read
    // yet (kept over a refresh) is read first.
    if (rows_->reader && id > 0 && size_t(id) > rows_->all.size())
        const_cast<TCustomADODataSet*>(this)->StoreFetch(int(std::min<TRecordId>(id, INT32_MAX)));
    if (rows_->posDirty) {
        rows_->posOf.assign(rows_->all.size() + 1, -1);
        for (size_t i = 0; i < rows_->order.size(); ++i) rows_->posOf[size_t(rows_->order[i]) + 1] = int(i);
        rows_->posDirty = false;
    }
    if (id < 1 || size_t(id) >= rows_->posOf.size()) return -1;
    return rows_->posOf[size_t(id)];
}

// Every value a grid paints or a walk reads comes through here.
Variant TCustomADODataSet::StoreValue(TRecordId id, const TField& field) const {
    const Rows* rows = rows_.get();
    const size_t i = size_t(field.StoreIndex());
    if (!rows || id < 1 || size_t(id) > rows->all.size() || i >= rows->shape.columns) [[unlikely]]
        return Null();
    const Row& r = rows->all[size_t(id - 1)];
    if (!r.ch) [[likely]]
        return cellValue(getCell(r.cells, rows->shape, i));
    return rows->value(r, i);
}

Variant TCustomADODataSet::StoreValueAt(int pos, const TField& field) const {
    const Rows* rows = rows_.get();
    const size_t i = size_t(field.StoreIndex());
    if (!rows || size_t(pos) >= rows->order.size() || i >= rows->shape.columns) [[unlikely]]
        return Null();
    const size_t k = rows->order[size_t(pos)];
    if (k >= rows->all.size()) return Null();
    const Row& r = rows->all[k];
    if (!r.ch) [[likely]]
        return cellValue(getCell(r.cells, rows->shape, i));
    return rows->value(r, i);
}

void TCustomADODataSet::readBack(Row& row) {
    sqlite3* db = OpenHandle(connection_);
    std::string list;
    std::vector<size_t> idx;
    for (size_t c = 0; c < rows_->cols.size(); ++c) {
        if (!rows_->cols[c].writable) continue;
        if (!list.empty()) list += ",";
        list += quoteIdent(rows_->cols[c].originColumn);
        idx.push_back(c);
    }
    if (idx.empty()) return;
    std::string sql = "SELECT " + list + " FROM " + quoteIdent(baseTable_) + " WHERE rowid=?1";
    SqlStatement st(db, sql, sql);
    sqlite3_bind_int64(st.get(), 1, row.rowid);
    if (!st.step()) return;
    rows_->materialise(row);
    for (size_t k = 0; k < idx.size(); ++k) row.vals()[idx[k]] = readValue(st.get(), int(k), rows_->cols[idx[k]].type);
}

void TCustomADODataSet::writeInsert(Row& row) {
    sqlite3* db = OpenHandle(connection_);
    std::string names, marks;
    std::vector<size_t> idx;
    for (size_t c = 0; c < rows_->cols.size(); ++c) {
        const Column& col = rows_->cols[c];
        if (!col.writable || row.vals()[c].IsNull() || row.vals()[c].IsEmpty()) continue;
        if (!names.empty()) {
            names += ",";
            marks += ",";
        }
        names += quoteIdent(col.originColumn);
        marks += "?";
        idx.push_back(c);
    }
    std::string sql = "INSERT INTO " + quoteIdent(baseTable_) +
                      (idx.empty() ? std::string(" DEFAULT VALUES") : " (" + names + ") VALUES (" + marks + ")");
    SqlStatement st(db, sql, sql);
    for (size_t k = 0; k < idx.size(); ++k)
        bindValue(st.get(), int(k) + 1, row.vals()[idx[k]], rows_->cols[idx[k]].type);
    st.run();
    row.rowid = sqlite3_last_insert_rowid(db);
    row.hasRowid = true;
    readBack(row);
    lastSavedId_ = row.rowid;
    for (size_t c = 0; c < rows_->cols.size(); ++c)
        if (rows_->cols[c].type == ftAutoInc && rows_->cols[c].writable && !row.vals()[c].IsNull())
            lastSavedId_ = row.vals()[c].AsInt64();
    rowsAffected_ = 1;
}

void TCustomADODataSet::writeUpdate(Row& row, const std::vector<Variant>& old) {
    sqlite3* db = OpenHandle(connection_);
    if (!row.hasRowid) DatabaseError("Insufficient key column information for updating or refreshing.", this);
    std::string sets;
    std::vector<size_t> idx;
    for (size_t c = 0; c < rows_->cols.size(); ++c) {
        const Column& col = rows_->cols[c];
        if (!col.writable) continue;
        const Variant& nv = row.vals()[c];
        const Variant& ov = c < old.size() ? old[c] : Variant();
        bool same = (nv.IsNull() || nv.IsEmpty())
                        ? (ov.IsNull() || ov.IsEmpty())
                        : (!ov.IsNull() && !ov.IsEmpty() && nv.Type() == ov.Type() && VariantsEqual(nv, ov));
        if (same) continue;
        if (!sets.empty()) sets += ",";
        sets += quoteIdent(col.originColumn) + "=?";
        idx.push_back(c);
    }
    rowsAffected_ = 0;
    if (idx.empty()) return;
    std::string sql = "UPDATE " + quoteIdent(baseTable_) + " SET " + sets + " WHERE rowid=?";
    SqlStatement st(db, sql, sql);
    for (size_t k = 0; k < idx.size(); ++k)
        bindValue(st.get(), int(k) + 1, row.vals()[idx[k]], rows_->cols[idx[k]].type);
    sqlite3_bind_int64(st.get(), int(idx.size()) + 1, row.rowid);
    if (st.run() == 0)
        DatabaseError("Row cannot be located for updating. Some values may have been changed since it was last read.",
                      this);
    rowsAffected_ = 1;
}

void TCustomADODataSet::writeDelete(Row& row) {
    sqlite3* db = OpenHandle(connection_);
    if (!row.hasRowid) DatabaseError("Insufficient key column information for updating or refreshing.", this);
    std::string sql = "DELETE FROM " + quoteIdent(baseTable_) + " WHERE rowid=?1";
    SqlStatement st(db, sql, sql);
    sqlite3_bind_int64(st.get(), 1, row.rowid);
    if (st.run() == 0)
        DatabaseError("Row cannot be located for updating. Some values may have been changed since it was last read.",
                      this);
    rowsAffected_ = 1;
}

TRecordId TCustomADODataSet::StorePost(const PostRequest& req) {
    bool batch = lockType_ == ltBatchOptimistic;
    if (connection_ && connection_->Connected()) connection_->finishReads();
    size_t ncols = rows_->cols.size();
    auto fitted = [&](const std::vector<Variant>& v) {
        std::vector<Variant> out(v.begin(), v.begin() + std::min(v.size(), ncols));
        out.resize(ncols, Null());
        return out;
    };
    if (req.inserting) {
        Row& r = rows_->all.emplace_back();
        const TRecordId id = TRecordId(rows_->all.size());
        r.vals() = fitted(req.values);
        if (batch) {
            r.status = Row::Inserted;
        } else if (rows_->updatable) {
            ScopeExit refused([this] { rows_->all.pop_back(); });
            writeInsert(r);
            refused.Dismiss();
        }
        size_t at = std::min(size_t(std::max(req.position, 0)), rows_->order.size());
        rows_->order.insert(rows_->order.begin() + long(at), uint32_t(id - 1));
        // Appending keeps the position index whole: copying a large table
        // row by row must not rebuild it for every row.
        if (!rows_->posDirty && at + 1 == rows_->order.size()) {
            rows_->posOf.resize(rows_->all.size() + 1, -1);
            rows_->posOf[size_t(id)] = int(at);
        } else {
            rows_->posDirty = true;
        }
        return id;
    }
    Row* r = rowOf(req.id);
    if (!r) DatabaseError("Record not found", this);
    std::vector<Variant> newVals = fitted(req.values);
    if (batch) {
        if (r->status == Row::Unchanged) {
            r->original() = rows_->values(*r);
            r->status = Row::Modified;
        }
        r->vals() = std::move(newVals);
    } else if (rows_->updatable) {
        std::vector<Variant> old = rows_->values(*r);
        r->vals() = std::move(newVals);
        ScopeExit refused([&] { r->vals() = std::move(old); });
        writeUpdate(*r, old);
        refused.Dismiss();
    } else {
        r->vals() = std::move(newVals);
    }
    return req.id;
}

void TCustomADODataSet::StoreDelete(TRecordId id) {
    if (connection_ && connection_->Connected()) connection_->finishReads();
    Row* r = rowOf(id);
    if (!r) return;
    if (lockType_ == ltBatchOptimistic) {
        r->status = r->status == Row::Inserted ? Row::Removed : Row::Deleted;
    } else {
        if (rows_->updatable) writeDelete(*r);
        r->status = Row::Removed;
    }
    int pos = StorePosition(id);
    if (pos >= 0) rows_->order.erase(rows_->order.begin() + pos);
    rows_->posDirty = true;
}

bool TCustomADODataSet::HasPendingChanges() const {
    if (!rows_) return false;
    for (const Row& r : rows_->all)
        if (r.status == Row::Inserted || r.status == Row::Modified || r.status == Row::Deleted) return true;
    return false;
}

void TCustomADODataSet::UpdateBatch() {
    CheckActive();
    CheckBrowseMode();
    if (!HasPendingChanges()) return;
    if (!rows_->updatable) DatabaseError("Insufficient key column information for updating or refreshing.", this);
    sqlite3* db = OpenHandle(connection_);
    connection_->finishReads();
    SqlStatement(db, "SAVEPOINT update_batch", "").run();
    std::vector<std::pair<Row*, int64_t>> inserted;
    try {
        for (Row& r : rows_->all)
            if (r.status == Row::Deleted) writeDelete(r);
        for (Row& r : rows_->all) {
            if (r.status == Row::Modified) {
                writeUpdate(r, r.original());
            } else if (r.status == Row::Inserted) {
                inserted.push_back({&r, r.rowid});
                writeInsert(r);
            }
        }
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK TO update_batch; RELEASE update_batch", nullptr, nullptr, nullptr);
        for (auto& [row, rowid] : inserted) {
            row->rowid = rowid;
            row->hasRowid = false;
        }
        throw;
    }
    SqlStatement(db, "RELEASE update_batch", "").run();
    TRecordId current = ActiveRecordId();
    for (Row& r : rows_->all) {
        if (r.status == Row::Deleted)
            r.status = Row::Removed;
        else if (r.status != Row::Removed)
            r.status = Row::Unchanged;
        r.dropOriginal();
    }
    Resync(current);
}

void TCustomADODataSet::CancelBatch() {
    CheckActive();
    if (State() == dsEdit || State() == dsInsert) Cancel();
    if (!rows_) return;
    finishReading();
    TRecordId current = ActiveRecordId();
    for (Row& r : rows_->all) {
        switch (r.status) {
        case Row::Inserted: r.status = Row::Removed; break;
        case Row::Modified:
            r.vals() = std::move(r.original());
            r.dropOriginal();
            r.status = Row::Unchanged;
            break;
        case Row::Deleted: r.status = Row::Unchanged; break;
        default: break;
        }
    }
    rows_->order.clear();
    for (size_t i = 0; i < rows_->all.size(); ++i)
        if (rows_->all[i].status != Row::Removed) rows_->order.push_back(uint32_t(i));
    rows_->posDirty = true;
    if (!sort_.empty()) applySort();
    Resync(current);
}

// ------------------------------------------------------------- sorting

void TCustomADODataSet::applySort() {
    if (!rows_) return;
    finishReading();
    struct Key {
        size_t col;
        bool desc;
        bool text;
    };
    std::vector<Key> keys;
    std::string sortText = sort_;
    size_t start = 0;
    while (start < sortText.size()) {
        size_t comma = sortText.find(',', start);
        std::string part = Trim(sortText.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        start = comma == std::string::npos ? sortText.size() : comma + 1;
        if (part.empty()) continue;
        bool desc = false;
        size_t sp = part.find_last_of(' ');
        if (sp != std::string::npos) {
            std::string dir = Trim(part.substr(sp + 1));
            if (SameText(dir, "DESC") || SameText(dir, "ASC")) {
                desc = SameText(dir, "DESC");
                part = Trim(part.substr(0, sp));
            }
        }
        if (part.size() >= 2 && part.front() == '[' && part.back() == ']') part = part.substr(1, part.size() - 2);
        size_t c = 0;
        while (c < rows_->cols.size() && !SameText(rows_->cols[c].name, part)) ++c;
        if (c == rows_->cols.size()) DatabaseError("Field '" + part + "' not found", this);
        keys.push_back({c, desc, isTextType(rows_->cols[c].type)});
    }
    auto& order = rows_->order;
    if (keys.empty()) {
        std::sort(order.begin(), order.end());
    } else {
        const auto& all = rows_->all;
        std::stable_sort(order.begin(), order.end(), [&](uint32_t ia, uint32_t ib) {
            const Row* a = &all[ia];
            const Row* b = &all[ib];
            for (const Key& k : keys) {
                Variant x = rows_->value(*a, k.col);
                Variant y = rows_->value(*b, k.col);
                bool xn = x.IsNull() || x.IsEmpty(), yn = y.IsNull() || y.IsEmpty();
                int c;
                if (xn || yn)
                    c = xn == yn ? 0 : (xn ? -1 : 1);
                else if (k.text)
                    c = AnsiCompareText(VarToStr(x), VarToStr(y));
                else
                    c = VarCompareValue(x, y);
                if (c != 0) return k.desc ? c > 0 : c < 0;
            }
            return false;
        });
    }
    rows_->posDirty = true;
}

void TCustomADODataSet::SetSort(const std::string& s) {
    if (Active()) CheckBrowseMode();
    std::string old = sort_;
    sort_ = s;
    if (!Active()) return;
    TRecordId current = ActiveRecordId();
    ScopeExit refused([&] { sort_ = old; });
    applySort();
    refused.Dismiss();
    Resync(current);
}

void TCustomADODataSet::Requery() {
    if (Active()) CheckBrowseMode();
    Close();
    Open();
}

// ----------------------------------------------------------------- query

std::string TSqlStrings::Text() const {
    if (hasExact_ && ToVector() == exactLines_) return exact_;
    return TStringList::Text();
}

void TSqlStrings::SetText(const std::string& text) {
    hasExact_ = false;
    TStringList::SetText(text);
    exact_ = text;
    exactLines_ = ToVector();
    hasExact_ = true;
}

TADOQuery::TADOQuery(TComponent* owner) : TCustomADODataSet(owner) {
    sql_.OnChange = [this](TObject*) {
        Close();
        params_.ParseSQL(sql_.Text());
    };
}

void TADOQuery::SetStatement(const TBoundSql& s) {
    // The same text with other values is another statement too.
    Close();
    sql_.SetText(s.Text);
    params_.AssignValues(s.Values);
}

TADOQuery::~TADOQuery() {
    sql_.OnChange = nullptr;
    try {
        Close();
    } catch (...) {}
}

int TADOQuery::ExecSQL() {
    if (!Connection()) DatabaseError("Missing Connection or ConnectionString", this);
    PlaceholderValues placeholders;
    placeholders.parameters = &params_;
    rowsAffected_ = ExecuteStatements(Connection(), CommandSql(), placeholders);
    return rowsAffected_;
}
