// The MARC record reader; see Marc.h.
#include "app/catalogue/Marc.h"

#include "Classes.h"
#include "Gbk.h"

#include <algorithm>

namespace {

constexpr char RecordEnd = 0x1D;
constexpr char FieldEnd = 0x1E;
constexpr char SubfieldMark = 0x1F;
constexpr size_t LeaderBytes = 24;
constexpr size_t EntryBytes = 12;

// Which subfield of which tag fills which column, and the column's width
// in GBK bytes (0: a memo, no limit; or the ISBN, which the import keeps
// within its column whole, since a cut one would name another book).
struct TMapRow {
    std::string_view Tag;
    char Code;
    const char* Column;
    int Width;
};
const TMapRow fieldMap[] = {
    {"010", 'a', "BookIsbn", 0},   {"010", 'b', "Grade", 20},      {"101", 'a', "language", 20},
    {"200", 'a', "Name", 100},      {"200", 'e', "YName", 100},     {"200", 'f', "Writer", 30},
    {"200", 'g', "Translator", 50}, {"210", 'c', "Publisher", 100}, {"210", 'd', "PubDate", 20},
    {"215", 'a', "BookPage", 20},   {"215", 'd', "Size", 20},       {"215", 'e', "Attach", 20},
    {"330", 'a', "Remarks1", 0},    {"690", 'a', "SortCode", 20},   {"690", 'v', "PubNum", 50},
};

bool isBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::optional<size_t> number(std::string_view digits) {
    size_t v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + size_t(c - '0');
    }
    return v;
}

// The raw value of subfield code in a field: after the first mark+code,
// up to the next mark or field end, else to the end of the field.
std::optional<std::string_view> subfield(std::string_view field, char code) {
    const char* p = field.data();
    const size_t n = field.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        if (p[i] != SubfieldMark || p[i + 1] != code) continue;
        size_t end = i + 2;
        while (end < n && p[end] != SubfieldMark && p[end] != FieldEnd) ++end;
        return field.substr(i + 2, end - i - 2);
    }
    return std::nullopt;
}

// The longest prefix of GBK bytes that takes at most width bytes without
// cutting a double-byte character.
std::string_view gbkLeft(std::string_view gbk, int width) {
    if (gbk.size() <= size_t(width)) return gbk;
    size_t i = 0;
    while (i < gbk.size()) {
        const size_t w = size_t(GbkCharBytes(gbk, i));
        if (i + w > size_t(width)) break;
        i += w;
    }
    return gbk.substr(0, i);
}

} // namespace

std::string TMarcBook::Value(const std::string& column) const {
    for (const auto& [c, v] : Columns)
        if (c == column) return v;
    return {};
}

std::vector<TMarcChunk> SplitMarcRecords(std::string_view file) {
    std::vector<TMarcChunk> out;
    TMarcReader reader(file);
    for (TMarcChunk c; reader.Next(c);) out.push_back(c);
    return out;
}

TMarcReader::TMarcReader(std::string_view bytes) : data_(bytes) {}

TMarcReader::TMarcReader(const std::string& fileName, size_t blockBytes)
    : file_(std::make_unique<TFileStream>(fileName, fmOpenRead | fmShareDenyWrite)),
      block_(std::max<size_t>(blockBytes, 1)), eof_(false) {}

TMarcReader::~TMarcReader() = default;

void TMarcReader::refill() {
    // Two bytes before the record stay: a line break right after a record
    // terminator (and a carriage return) belongs to that record.
    const size_t drop = start_ >= 2 ? start_ - 2 : 0;
    buf_.erase(0, drop);
    base_ += int64_t(drop);
    start_ -= drop;
    scan_ = buf_.size();
    const size_t had = buf_.size();
    buf_.resize(had + block_);
    const int64_t got = file_->Read(buf_.data() + had, int64_t(block_));
    buf_.resize(had + size_t(std::max<int64_t>(got, 0)));
    if (got <= 0) eof_ = true;
    data_ = buf_;
}

bool TMarcReader::Next(TMarcChunk& chunk) {
    for (;;) {
        size_t i = scan_;
        while (i < data_.size() && data_[i] != '\n' && data_[i] != RecordEnd) ++i;
        if (i == data_.size()) {
            if (!eof_) {
                scan_ = i;
                refill();
                continue;
            }
            // The end: what follows the last break is a record unless empty.
            if (finished_) return false;
            finished_ = true;
            if (start_ == data_.size()) return false;
            chunk = {++number_, data_.substr(start_)};
            start_ = scan_ = data_.size();
            return true;
        }
        // A record ended by 0x1D and then a line break is one record.
        const int64_t at = base_ + int64_t(i);
        const bool afterTerminator =
            data_[i] == '\n' && at > 0 &&
            (data_[i - 1] == RecordEnd || (data_[i - 1] == '\r' && at > 1 && data_[i - 2] == RecordEnd));
        const size_t from = start_;
        start_ = scan_ = i + 1;
        if (data_[i] == '\n') lineBreak_ = true;
        if (!afterTerminator) {
            chunk = {++number_, data_.substr(from, i - from)};
            return true;
        }
    }
}

std::optional<Currency> MarcPrice(std::string_view value) {
    std::string whole, fraction;
    bool point = false;
    for (char c : value) {
        if (c >= '0' && c <= '9')
            (point ? fraction : whole) += c;
        else if (c == '.' && !point)
            point = true;
    }
    if (whole.empty() && fraction.empty()) return std::nullopt;
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    if (whole.size() > 14) return std::nullopt;
    int64_t raw = 0;
    for (char c : whole) raw = raw * 10 + (c - '0');
    raw *= Currency::Scale;
    int64_t part = 0;
    for (size_t i = 0; i < 4; ++i) part = part * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    // Rounded half up on the fifth decimal: a price has no more anyway.
    if (fraction.size() > 4 && fraction[4] >= '5') ++part;
    return Currency::FromRaw(raw + part);
}

TMarcParse ParseMarcRecord(std::string_view record, TMarcBook& out) {
    out = {};
    if (std::all_of(record.begin(), record.end(), isBlank)) return TMarcParse::Blank;
    if (record.size() <= LeaderBytes) return TMarcParse::Damaged;
    std::string_view body = record.substr(LeaderBytes);
    // The data as the directory describes it still has its terminators;
    // the trimmed end only tells how far a value may reach.
    const size_t first = std::find_if_not(body.begin(), body.end(), isBlank) - body.begin();
    body.remove_prefix(first);
    const size_t dirEnd = body.find(FieldEnd);
    if (dirEnd == std::string_view::npos) return TMarcParse::Damaged;
    const std::string_view directory = body.substr(0, dirEnd);
    const std::string_view described = body.substr(dirEnd + 1);
    std::string_view data = described;
    while (!data.empty() && isBlank(data.back())) data.remove_suffix(1);

    // The values are cut on their GBK bytes and gathered, 0x1F between
    // them (no value holds one), to be converted in one pass. The buffers
    // are kept from record to record: a file is parsed record after record.
    thread_local std::string gathered, text;
    thread_local std::vector<uint8_t> rows; // fieldMap index of each value
    gathered.clear();
    rows.clear();
    const size_t entries = directory.size() / EntryBytes;
    for (size_t i = 0; i < entries; ++i) {
        const std::string_view entry = directory.substr(i * EntryBytes, EntryBytes);
        const std::string_view tag = entry.substr(0, 3);
        const auto length = number(entry.substr(3, 4));
        const auto start = number(entry.substr(7, 5));
        if (!length || !start) return TMarcParse::Damaged;
        // The last field may have lost its field and record terminators.
        if (*start > described.size() || *start + *length > described.size() + 2) return TMarcParse::Damaged;
        const std::string_view field = data.substr(std::min(*start, data.size()), *length);
        for (size_t r = 0; r < std::size(fieldMap); ++r) {
            const TMapRow& row = fieldMap[r];
            if (tag != row.Tag) continue;
            const auto raw = subfield(field, row.Code);
            if (!raw) continue;
            if (!rows.empty()) gathered += SubfieldMark;
            gathered += row.Width > 0 ? gbkLeft(*raw, row.Width) : *raw;
            rows.push_back(uint8_t(r));
        }
        if (tag == "010")
            if (const auto raw = subfield(field, 'd')) out.Price = MarcPrice(*raw);
    }
    text.resize(gathered.size() * 3);
    const std::string_view converted(text.data(), GbkToUtf8Into(gathered, text.data()));
    // A later field of a tag overwrites the value its column took first.
    int slot[std::size(fieldMap)];
    std::fill(std::begin(slot), std::end(slot), -1);
    out.Columns.reserve(std::min(rows.size(), std::size(fieldMap)));
    size_t from = 0;
    for (const uint8_t r : rows) {
        const size_t end = std::min(converted.find(SubfieldMark, from), converted.size());
        const std::string_view value = converted.substr(from, end - from);
        if (slot[r] < 0) {
            slot[r] = int(out.Columns.size());
            out.Columns.emplace_back(fieldMap[r].Column, value);
        } else {
            out.Columns[size_t(slot[r])].second.assign(value);
        }
        from = end + 1;
    }
    return TMarcParse::Ok;
}
