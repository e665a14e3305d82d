// Spreadsheet and dBase readers, the dictionary-labelled query and the
// shared data module's failure values; see VqTableCopy.h.
//
// .xlsx is a zip of XML parts: libzip opens the archive, zlib inflates
// each part as it is read, and libxml2's streaming reader walks the parts,
// so a sheet is read once, in one pass, whatever its size. Cells carry their last computed value beside any
// formula: the value is read, never the formula text. .xls goes through
// libfreexl, .dbf through shapelib.
#include "vq/data/VqTableCopy.h"

#include "Dialogs.h"
#include "Gbk.h"
#include "ScopeExit.h"
#include "SysUtils.h"
#include "vq/VqMemTable.h"

#include <freexl.h>
#include <libxml/parser.h>
#include <libxml/xmlreader.h>
#include <shapefil.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

// ------------------------------------------------------------------ sheet

// Rows and columns from 1 to the largest sheet's: a cell of the block then
// lies within an int of the block's first, whatever numbers the caller's
// block holds.
TVqSheet::TVqSheet(const TVqSheetBlock& block)
    : block_{std::max(1, block.FirstRow), std::min(block.LastRow, XlsxMaxRows), std::max(1, block.FirstCol),
             std::min(block.LastCol, XlsxMaxCols)} {}

// Rows and columns are kept from the block's first, so a block far down
// or right costs no empty rows or cells before it.
TVqSheetCell TVqSheet::Cell(int row, int col) const {
    if (!block_.Contains(row, col)) return {};
    const size_t ri = size_t(row - block_.FirstRow), ci = size_t(col - block_.FirstCol);
    if (ri >= rows_.size()) return {};
    const auto& r = rows_[ri];
    if (ci >= r.size()) return {};
    const Span& c = r[ci];
    if (!c.present) return {};
    return {true, std::string_view(c.data, c.length)};
}

// Room for need spans in spans, want if the limit allows: the capacity a
// vector takes, not the cells it holds, is what a file can make the sheet
// pay for, so capacity is what counts against SheetCellLimit.
void TVqSheet::makeRoom(std::vector<Span>& spans, size_t need, size_t want) {
    if (spans.capacity() >= need) return;
    const size_t left = SheetCellLimit - cellsTaken_ + spans.capacity();
    if (need > left) throw EVqSheetRefused("工作表的单元格超过 " + std::to_string(SheetCellLimit) + " 个，不予读取");
    want = std::min(std::max(need, want), left);
    cellsTaken_ += want - spans.capacity();
    spans.reserve(want);
}

// Needs a cell inside the block.
TVqSheet::Span& TVqSheet::slot(int row, int col) {
    const size_t ri = size_t(row - block_.FirstRow), ci = size_t(col - block_.FirstCol);
    if (rows_.size() <= ri) {
        // Rows come in order: grow like a vector, not one row at a time.
        if (rows_.capacity() <= ri) rows_.reserve(std::max(ri + 1, 2 * rows_.capacity()));
        rows_.resize(ri + 1);
    }
    auto& r = rows_[ri];
    // A new row takes the width of the one above it at once.
    if (r.size() <= ci) makeRoom(r, ci + 1, ri > 0 ? rows_[ri - 1].size() : size_t(0));
    if (r.size() <= ci) r.resize(ci + 1);
    return r[ci];
}

// Text lies in blocks of kBlock; what a block cannot take starts the next,
// so the blocks taken, not the text kept, count against SheetTextLimit.
TVqSheet::Span TVqSheet::keep(std::string_view text) {
    static_assert(SheetTextLimit <= UINT32_MAX, "a span's length is 32 bits");
    constexpr size_t kBlock = 32 * 1024;
    // An empty text needs no block, and may come before there is one.
    if (text.empty()) return {"", 0, true};
    if (blockSize_ - blockUsed_ < text.size()) {
        // A text longer than a block gets a block of its own.
        const size_t size = std::max(kBlock, text.size());
        if (size > TextRoom())
            throw EVqSheetRefused("表格中的文字超过 " + std::to_string(SheetTextLimit >> 20) + " MB，不予读取");
        // Every byte of a block is written before it is read.
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
        textTaken_ += size;
        blockSize_ = size;
        blockUsed_ = 0;
    }
    char* at = blocks_.back().get() + blockUsed_;
    std::memcpy(at, text.data(), text.size());
    blockUsed_ += text.size();
    return {at, uint32_t(text.size()), true};
}

void TVqSheet::Set(int row, int col, std::string_view text) {
    if (!block_.Contains(row, col)) return;
    const Span s = keep(text);
    slot(row, col) = s;
}

void TVqSheet::Reserve(int rows) {
    // A sheet's own claim of its size is only a hint: a damaged or hostile
    // one must not make the reader take much before the first cell.
    const int inBlock = std::min(rows, block_.LastRow) - block_.FirstRow + 1;
    if (inBlock > 0) rows_.reserve(std::min(size_t(inBlock), size_t(1) << 16));
}

int TVqSheet::AddShared(std::string_view text) {
    makeRoom(shared_, shared_.size() + 1, 2 * shared_.size());
    shared_.push_back(keep(text));
    return int(shared_.size()) - 1;
}

void TVqSheet::SetShared(int row, int col, int index) {
    if (!block_.Contains(row, col) || index < 0 || index >= int(shared_.size())) return;
    slot(row, col) = shared_[size_t(index)];
}

namespace {

// Numbers as the spreadsheet shows them in its formula bar: 15 significant
// digits, no trailing zeros, no exponent for everyday magnitudes.
std::string numberText(double v) {
    char buf[40];
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) {
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v));
        return std::string(buf, end);
    }
    // As printf's "%.15g" (the standard defines it so), without its cost.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    return std::string(buf, end);
}

// ------------------------------------------------------------------ .xlsx

// Every part is inflated here, not by libzip, so that the compressed bytes
// behind the inflated ones are known at each step. Parts of real workbooks
// inflate to 7 to 21 times their compressed bytes, the most repetitive
// (rows of one styled blank cell) included, since every cell names its
// place; deflate can reach about 1,000. A part past kInflateRatio is made
// to exhaust its reader and is refused as it streams, before the memory
// its bytes would take is taken. Below kInflateFloor bytes no part is
// judged: a short sheet of one row copied down may compress further, and
// costs nothing.
constexpr uint64_t kInflateRatio = 100;
constexpr uint64_t kInflateFloor = uint64_t(1) << 20;

// One part of the archive, inflated as it is read. Only the two ways a
// workbook's package may store a part are known: stored and deflated.
// Read raises EVqSheetError when the part inflates past the ratio, past
// the size the zip declares for it, ends short of that size, or fails its
// checksum; the bytes handed out before a failure are the part's own.
class PartStream {
public:
    // Needs a part the archive has (st from zip_stat).
    PartStream(zip_t* archive, const zip_stat_t& st, const std::string& name)
        : name_(name), declared_((st.valid & ZIP_STAT_SIZE) ? st.size : UINT64_MAX),
          crc_((st.valid & ZIP_STAT_CRC) ? int64_t(st.crc) : -1) {
        if (!(st.valid & ZIP_STAT_COMP_METHOD) || (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE))
            throw EVqSheetRefused("表格中的 " + name + " 的压缩方式无法读取");
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            throw EVqSheetRefused("表格中的 " + name + " 已加密，无法读取");
        deflated_ = st.comp_method == ZIP_CM_DEFLATE;
        file_ = zip_fopen_index(archive, st.index, ZIP_FL_COMPRESSED);
        if (!file_) throw EVqSheetError("无法读取表格中的 " + name);
        // Raw deflate: the zip's own header and checksum are not zlib's.
        if (deflated_ && inflateInit2(&z_, -MAX_WBITS) != Z_OK) {
            zip_fclose(file_);
            throw EVqSheetError("无法读取表格中的 " + name);
        }
    }
    ~PartStream() {
        if (deflated_) inflateEnd(&z_);
        zip_fclose(file_);
    }
    PartStream(const PartStream&) = delete;
    PartStream& operator=(const PartStream&) = delete;

    // The part's stored bytes read so far.
    uint64_t Consumed() const { return compressed_; }

    // Up to size bytes of the part into out; 0 only at its end.
    size_t Read(char* out, size_t size) {
        if (ended_ || size == 0) return 0;
        size = std::min(size, size_t(1) << 30);
        size_t produced = 0;
        if (!deflated_) {
            const zip_int64_t n = zip_fread(file_, out, size);
            if (n < 0) throw damaged();
            produced = size_t(n);
            compressed_ += produced;
            ended_ = n == 0;
        } else {
            z_.next_out = reinterpret_cast<Bytef*>(out);
            z_.avail_out = uInt(size);
            while (z_.avail_out == size && !ended_) {
                if (z_.avail_in == 0) {
                    const zip_int64_t n = zip_fread(file_, in_, sizeof in_);
                    // The compressed data ends before the deflate stream does.
                    if (n <= 0) throw damaged();
                    z_.next_in = reinterpret_cast<Bytef*>(in_);
                    z_.avail_in = uInt(n);
                }
                const int rc = inflate(&z_, Z_NO_FLUSH);
                if (rc == Z_STREAM_END)
                    ended_ = true;
                else if (rc != Z_OK)
                    throw damaged();
            }
            produced = size - z_.avail_out;
            compressed_ = z_.total_in;
        }
        inflated_ += produced;
        if (inflated_ > declared_) throw damaged();
        if (inflated_ > kInflateFloor && inflated_ / kInflateRatio > compressed_)
            throw EVqSheetRefused("表格中的 " + name_ + " 解压后超过压缩数据的 " + std::to_string(kInflateRatio) +
                                " 倍，不予读取");
        if (crc_ >= 0) crc32_ = crc32(crc32_, reinterpret_cast<const Bytef*>(out), uInt(produced));
        if (ended_ && ((declared_ != UINT64_MAX && inflated_ != declared_) || (crc_ >= 0 && crc32_ != uLong(crc_))))
            throw damaged();
        return produced;
    }

private:
    EVqSheetRefused damaged() const { return EVqSheetRefused("表格中的 " + name_ + " 已损坏"); }

    std::string name_;
    uint64_t declared_;
    int64_t crc_;
    bool deflated_ = false, ended_ = false;
    zip_file_t* file_ = nullptr;
    z_stream z_{};
    uint64_t inflated_ = 0, compressed_ = 0;
    uLong crc32_ = 0;
    char in_[16 * 1024];
};

// The parts read whole are the workbook's two small index parts (the sheet
// and its strings stream through RunSax); a real one is a few KB. The XML
// reader takes its size as an int, too.
constexpr size_t kWholePartLimit = size_t(64) << 20;

// One part read whole; "" when the archive has none. The size the zip's
// directory declares is only a claim: the part grows as its bytes inflate,
// so a file of 5 KB declaring 4 GB costs what it holds, and a part larger
// than a real one could be, or not of the size declared, is refused as
// damaged.
std::string readZipEntry(zip_t* archive, const std::string& name) {
    zip_stat_t st;
    if (zip_stat(archive, name.c_str(), 0, &st) != 0) return {};
    const std::string damaged = "表格中的 " + name + " 已损坏";
    if ((st.valid & ZIP_STAT_SIZE) && st.size > kWholePartLimit) throw EVqSheetRefused(damaged);
    PartStream part(archive, st, name);
    std::string bytes;
    char chunk[16 * 1024];
    while (const size_t n = part.Read(chunk, sizeof chunk)) {
        if (bytes.size() + n > kWholePartLimit) throw EVqSheetRefused(damaged);
        bytes.append(chunk, n);
    }
    return bytes;
}

// The parser's own limits stay: without them one comment, attribute or
// CDATA section of a part could make it buffer up to a gigabyte, while a
// workbook's longest text is a cell's 32,767 characters.
constexpr int kXmlOptions = XML_PARSE_NONET;

// A streaming walk over one XML part.
class XmlWalk {
public:
    explicit XmlWalk(const std::string& xml)
        : reader_(xmlReaderForMemory(xml.data(), int(xml.size()), nullptr, "UTF-8",
                                     kXmlOptions | XML_PARSE_NOERROR | XML_PARSE_NOWARNING)) {
        if (!reader_) throw EVqSheetError("表格的 XML 无法读取");
    }
    ~XmlWalk() { xmlFreeTextReader(reader_); }
    XmlWalk(const XmlWalk&) = delete;
    XmlWalk& operator=(const XmlWalk&) = delete;

    bool Next() {
        const int r = xmlTextReaderRead(reader_);
        if (r < 0) throw EVqSheetRefused("表格的 XML 已损坏");
        return r == 1;
    }
    bool IsStart(const char* local) const { return type() == XML_READER_TYPE_ELEMENT && name() == local; }
    bool IsEnd(const char* local) const { return type() == XML_READER_TYPE_END_ELEMENT && name() == local; }
    bool IsEmptyElement() const { return xmlTextReaderIsEmptyElement(reader_) == 1; }
    bool IsText() const {
        return type() == XML_READER_TYPE_TEXT || type() == XML_READER_TYPE_SIGNIFICANT_WHITESPACE ||
               type() == XML_READER_TYPE_CDATA;
    }
    std::string Value() const {
        const xmlChar* v = xmlTextReaderConstValue(reader_);
        return v ? reinterpret_cast<const char*>(v) : "";
    }
    std::string Attr(const char* local) const {
        xmlChar* v = xmlTextReaderGetAttribute(reader_, BAD_CAST local);
        if (!v) {
            // Namespaced attributes (r:id) by their local name.
            for (int ok = xmlTextReaderMoveToFirstAttribute(reader_); ok == 1;
                 ok = xmlTextReaderMoveToNextAttribute(reader_)) {
                const xmlChar* n = xmlTextReaderConstLocalName(reader_);
                if (n && std::string(reinterpret_cast<const char*>(n)) == local) {
                    std::string s = Value();
                    xmlTextReaderMoveToElement(reader_);
                    return s;
                }
            }
            xmlTextReaderMoveToElement(reader_);
            return {};
        }
        std::string s(reinterpret_cast<const char*>(v));
        xmlFree(v);
        return s;
    }
    // The text inside the current element up to its end.
    std::string InnerText(const char* local) {
        if (IsEmptyElement()) return {};
        std::string text;
        while (Next() && !IsEnd(local))
            if (IsText()) text += Value();
        return text;
    }

private:
    int type() const { return xmlTextReaderNodeType(reader_); }
    std::string name() const {
        const xmlChar* n = xmlTextReaderConstLocalName(reader_);
        return n ? reinterpret_cast<const char*>(n) : "";
    }
    xmlTextReaderPtr reader_;
};

std::string activeSheetPart(zip_t* archive) {
    const std::string workbook = readZipEntry(archive, "xl/workbook.xml");
    if (workbook.empty()) throw EVqSheetError("文件不是 Excel 工作簿");
    int activeTab = 0;
    std::vector<std::string> sheetIds;
    {
        XmlWalk w(workbook);
        while (w.Next()) {
            if (w.IsStart("workbookView")) {
                const std::string a = w.Attr("activeTab");
                if (!a.empty()) activeTab = std::max(0, std::atoi(a.c_str()));
            } else if (w.IsStart("sheet")) {
                sheetIds.push_back(w.Attr("id"));
            }
        }
    }
    if (sheetIds.empty()) throw EVqSheetError("工作簿中没有工作表");
    if (activeTab >= int(sheetIds.size())) activeTab = 0;
    const std::string rels = readZipEntry(archive, "xl/_rels/workbook.xml.rels");
    XmlWalk w(rels);
    while (w.Next()) {
        if (!w.IsStart("Relationship") || w.Attr("Id") != sheetIds[size_t(activeTab)]) continue;
        std::string target = w.Attr("Target");
        if (!target.empty() && target[0] == '/') return target.substr(1);
        return "xl/" + target;
    }
    throw EVqSheetError("工作簿中找不到工作表");
}

// How far a reading of a workbook has come: the stored bytes of the parts
// it streams, as they are taken in.
struct ReadSteps {
    const TVqReadProgress* progress = nullptr;
    int64_t total = 0;
    int64_t before = 0; // the bytes of the parts read whole already
    bool cancelled = false;
    // Whether to go on, the current part having given up `consumed`.
    bool Go(uint64_t consumed) {
        if (!progress || !*progress) return true;
        cancelled = !(*progress)(std::min(before + int64_t(consumed), total), total);
        return !cancelled;
    }
};

// The two big parts (shared strings and the sheet) go through libxml2's
// SAX parser: no node objects and no strings per element, which is what
// makes a large sheet read in a few times the time of its CSV. Callbacks
// never throw across the C parser: they record the fault and stop it.
struct SaxRun {
    xmlParserCtxtPtr ctxt = nullptr;
    TVqSheet* sheet = nullptr;
    std::string fault;
    void Stop(std::string why) {
        if (fault.empty()) fault = std::move(why);
        xmlStopParser(ctxt);
    }
    // Runs step; what it raises (the sheet refusing to grow, memory running
    // out) becomes the fault.
    template <class Step>
    void Guarded(Step&& step) {
        try {
            step();
        } catch (const Exception& e) {
            Stop(e.Message);
        } catch (const std::bad_alloc&) {
            Stop("内存不足，表格无法读取");
        }
    }
    // A text gathered piece by piece before the sheet keeps it counts
    // against the sheet's room as it grows, not only once it is kept.
    void Gather(std::string& text, const xmlChar* ch, int len) {
        if (text.size() + size_t(len) > sheet->TextRoom()) {
            Stop("表格中的文字超过 " + std::to_string(SheetTextLimit >> 20) + " MB，不予读取");
            return;
        }
        Guarded([&] { text.append(reinterpret_cast<const char*>(ch), size_t(len)); });
    }
};

bool Is(const xmlChar* name, const char* local) { return std::strcmp(reinterpret_cast<const char*>(name), local) == 0; }

// The value of attribute local among SAX2's (localname, prefix, URI,
// value, end) quintuples; null when absent.
const xmlChar* AttrValue(int count, const xmlChar** attrs, const char* local, size_t& len) {
    for (int i = 0; i < count; ++i) {
        const xmlChar** a = attrs + 5 * i;
        if (Is(a[0], local)) {
            len = size_t(a[4] - a[3]);
            return a[3];
        }
    }
    return nullptr;
}

// Streams one part of the archive through the SAX parser, which pulls it
// from the zip as it goes: neither the inflated part nor a copy of it is
// ever held whole. (Pulling is several times cheaper than pushing pieces
// into the parser, which searches each piece for complete tags first.)
// False when the archive has no such part.
template <class State>
bool RunSax(zip_t* archive, const std::string& name, State& state, xmlSAXHandler& h, ReadSteps& steps) {
    zip_stat_t st;
    if (zip_stat(archive, name.c_str(), 0, &st) != 0) return false;
    struct Source {
        PartStream part;
        const SaxRun* run;
        ReadSteps* steps;
        std::string fault;
    } src{{archive, st, name}, &state, &steps, {}};
    h.initialized = XML_SAX2_MAGIC;
    // A damaged part is refused at its first error. Left to itself the
    // parser goes on to the part's end, raising (and, without a handler,
    // printing) an error for every byte after it: a workbook of 1.2 MB took
    // minutes. It is not halted from inside its report, whose caller may
    // still be stepping over the damaged bytes; it is given no more input
    // and ends with what it holds. Errors below fatal leave the document
    // readable and are passed over, as they always were.
    h.serror = [](void* ctx, auto error) {
        auto& s = *static_cast<State*>(ctx);
        if (error && error->level == XML_ERR_FATAL && s.fault.empty()) s.fault = "表格的 XML 已损坏";
    };
    auto read = [](void* ctx, char* buffer, int len) -> int {
        auto* s = static_cast<Source*>(ctx);
        if (!s->run->fault.empty() || !s->steps->Go(s->part.Consumed())) return 0;
        try {
            return int(s->part.Read(buffer, size_t(std::max(0, len))));
        } catch (const Exception& e) {
            s->fault = e.Message;
            return -1;
        }
    };
    state.ctxt = xmlCreateIOParserCtxt(&h, &state, read, nullptr, &src, XML_CHAR_ENCODING_NONE);
    if (!state.ctxt) throw EVqSheetError("表格的 XML 无法读取");
    std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> guard(state.ctxt, xmlFreeParserCtxt);
    xmlCtxtUseOptions(state.ctxt, kXmlOptions);
    const int rc = xmlParseDocument(state.ctxt);
    const bool wellFormed = state.ctxt->wellFormed != 0;
    state.ctxt = nullptr;
    if (steps.cancelled) throw EVqSheetCancelled("表格的读取已取消");
    steps.before += int64_t(src.part.Consumed());
    // Every fault found while streaming is the workbook's damage or one of
    // the ceilings.
    if (!src.fault.empty()) throw EVqSheetRefused(src.fault);
    if (!state.fault.empty()) throw EVqSheetRefused(state.fault);
    if (rc != 0 || !wellFormed) throw EVqSheetRefused("表格的 XML 已损坏");
    return true;
}

struct StringsSax : SaxRun {
    std::string text;
    int phonetic = 0;
    bool inSi = false, inT = false;
};

// The shared strings go straight into the sheet, once each; cells then
// refer to them by number.
void sharedStrings(zip_t* archive, TVqSheet& sheet, ReadSteps& steps) {
    StringsSax st;
    st.sheet = &sheet;
    xmlSAXHandler h{};
    h.startElementNs = [](void* ctx, const xmlChar* name, const xmlChar*, const xmlChar*, int, const xmlChar**, int,
                          int, const xmlChar**) {
        auto& s = *static_cast<StringsSax*>(ctx);
        if (!s.fault.empty()) return;
        if (Is(name, "si")) {
            s.inSi = true;
            s.text.clear();
            s.phonetic = 0;
        } else if (Is(name, "rPh")) {
            // Phonetic runs are reading aids, not cell text.
            ++s.phonetic;
        } else if (Is(name, "t")) {
            s.inT = s.inSi && s.phonetic == 0;
        }
    };
    h.endElementNs = [](void* ctx, const xmlChar* name, const xmlChar*, const xmlChar*) {
        auto& s = *static_cast<StringsSax*>(ctx);
        if (!s.fault.empty()) return;
        if (Is(name, "t"))
            s.inT = false;
        else if (Is(name, "rPh"))
            --s.phonetic;
        else if (Is(name, "si")) {
            s.Guarded([&] { s.sheet->AddShared(s.text); });
            s.text.clear();
            s.inSi = false;
        }
    };
    h.characters = [](void* ctx, const xmlChar* ch, int len) {
        auto& s = *static_cast<StringsSax*>(ctx);
        if (s.inT && s.fault.empty()) s.Gather(s.text, ch, len);
    };
    h.cdataBlock = h.characters;
    RunSax(archive, "xl/sharedStrings.xml", st, h, steps);
}

// "BC12" -> column 55, row 12. False for anything that is not a cell of
// a workbook's largest sheet, so a reference's digits can never overflow.
bool parseRef(const char* ref, size_t n, int& row, int& col) {
    col = 0;
    size_t i = 0;
    for (; i < n && std::isalpha(uint8_t(ref[i])); ++i) {
        col = col * 26 + (std::toupper(uint8_t(ref[i])) - 'A' + 1);
        if (col > XlsxMaxCols) return false;
    }
    if (i == 0 || i == n) return false;
    row = 0;
    for (; i < n; ++i) {
        if (!std::isdigit(uint8_t(ref[i]))) return false;
        row = row * 10 + (ref[i] - '0');
        if (row > XlsxMaxRows) return false;
    }
    return row > 0 && col > 0;
}

// A row's number, 1 to the format's last row; false otherwise.
bool parseRow(const char* text, size_t n, int& row) {
    int v = 0;
    const auto [end, ec] = std::from_chars(text, text + n, v);
    if (ec != std::errc() || end != text + n || v < 1 || v > XlsxMaxRows) return false;
    row = v;
    return true;
}

// A number cell's text as the spreadsheet shows it, made in place; a plain
// integer of fewer than 15 digits is already that.
void numberCell(std::string& value) {
    bool plain = !value.empty() && value.size() < 15 && (value[0] != '0' || value.size() == 1);
    for (size_t i = value[0] == '-' ? 1 : 0; plain && i < value.size(); ++i) plain = std::isdigit(uint8_t(value[i]));
    if (plain && value != "-") return;
    double d = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), d);
    if (ec == std::errc() && end == value.data() + value.size()) value = numberText(d);
}

struct SheetSax : SaxRun {
    int row = 0, nextCol = 1;
    int cellRow = 0, cellCol = 0;
    char type[8] = {};
    bool inCell = false, inV = false, inIs = false, inT = false, hasValue = false;
    std::string value;
};

// The stored bytes of a part, 0 when the archive has none or does not say.
int64_t storedSize(zip_t* archive, const std::string& name) {
    zip_stat_t st;
    if (zip_stat(archive, name.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_COMP_SIZE)) return 0;
    return int64_t(std::min<zip_uint64_t>(st.comp_size, INT64_MAX / 2));
}

TVqSheet readXlsx(const std::string& fileName, const TVqSheetBlock& block, const TVqReadProgress& progress) {
    int error = 0;
    std::unique_ptr<zip_t, void (*)(zip_t*)> archive(zip_open(fileName.c_str(), ZIP_RDONLY, &error), zip_discard);
    if (!archive) throw EVqSheetError("文件不是 Excel 工作簿: " + fileName);
    const std::string part = activeSheetPart(archive.get());
    ReadSteps steps;
    steps.progress = &progress;
    steps.total = storedSize(archive.get(), "xl/sharedStrings.xml") + storedSize(archive.get(), part);
    TVqSheet sheet(block);
    sharedStrings(archive.get(), sheet, steps);
    SheetSax sax;
    sax.sheet = &sheet;
    xmlSAXHandler h{};
    h.startElementNs = [](void* ctx, const xmlChar* name, const xmlChar*, const xmlChar*, int, const xmlChar**,
                          int nAttrs, int, const xmlChar** attrs) {
        auto& s = *static_cast<SheetSax*>(ctx);
        if (!s.fault.empty()) return;
        size_t len = 0;
        if (Is(name, "dimension")) {
            // "A1:T10001": room for the whole block at once.
            if (const xmlChar* ref = AttrValue(nAttrs, attrs, "ref", len)) {
                const std::string_view v(reinterpret_cast<const char*>(ref), len);
                const size_t colon = v.find(':');
                int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
                if (colon != std::string_view::npos && parseRef(v.data(), colon, r1, c1) &&
                    parseRef(v.data() + colon + 1, v.size() - colon - 1, r2, c2) && r2 >= r1 && c2 >= c1)
                    s.Guarded([&] { s.sheet->Reserve(r2); });
            }
        } else if (Is(name, "row")) {
            if (const xmlChar* r = AttrValue(nAttrs, attrs, "r", len)) {
                if (!parseRow(reinterpret_cast<const char*>(r), len, s.row)) {
                    s.Stop("行号有误: " + std::string(reinterpret_cast<const char*>(r), len));
                    return;
                }
            } else if (++s.row > XlsxMaxRows) {
                s.Stop("行数超出了工作表的范围");
                return;
            }
            s.nextCol = 1;
        } else if (Is(name, "c")) {
            s.cellRow = s.row;
            s.cellCol = s.nextCol;
            if (const xmlChar* r = AttrValue(nAttrs, attrs, "r", len);
                r && !parseRef(reinterpret_cast<const char*>(r), len, s.cellRow, s.cellCol)) {
                s.Stop("单元格引用有误: " + std::string(reinterpret_cast<const char*>(r), len));
                return;
            }
            // A cell before any row, or one column too many.
            if (s.cellRow < 1 || s.cellCol > XlsxMaxCols) {
                s.Stop("单元格超出了工作表的范围");
                return;
            }
            s.nextCol = s.cellCol + 1;
            s.type[0] = 0;
            if (const xmlChar* t = AttrValue(nAttrs, attrs, "t", len)) {
                const size_t n = std::min(len, sizeof s.type - 1);
                std::memcpy(s.type, t, n);
                s.type[n] = 0;
            }
            s.inCell = true;
            s.hasValue = false;
            s.value.clear();
        } else if (s.inCell && Is(name, "v")) {
            // <f> holds the formula: skipped, its value is in <v>.
            s.inV = true;
            s.value.clear();
        } else if (s.inCell && Is(name, "is")) {
            s.inIs = true;
            s.value.clear();
        } else if (s.inIs && Is(name, "t")) {
            s.inT = true;
        }
    };
    h.endElementNs = [](void* ctx, const xmlChar* name, const xmlChar*, const xmlChar*) {
        auto& s = *static_cast<SheetSax*>(ctx);
        if (!s.fault.empty()) return;
        if (Is(name, "v")) {
            if (s.inV) s.hasValue = true;
            s.inV = false;
        } else if (Is(name, "t")) {
            s.inT = false;
        } else if (Is(name, "is")) {
            if (s.inIs) s.hasValue = true;
            s.inIs = false;
        } else if (Is(name, "c")) {
            s.inCell = false;
            if (!s.hasValue) return;
            const std::string_view type = s.type;
            std::string& v = s.value;
            if (type == "s") {
                int index = -1;
                const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), index);
                if (ec != std::errc() || index < 0 || index >= s.sheet->SharedCount()) {
                    s.Stop("共享字符串编号有误");
                    return;
                }
                s.Guarded([&] { s.sheet->SetShared(s.cellRow, s.cellCol, index); });
                return;
            }
            s.Guarded([&] {
                if (type == "b") {
                    v = v == "1" ? "TRUE" : "FALSE";
                } else if (type.empty() || type == "n") {
                    numberCell(v);
                }
                s.sheet->Set(s.cellRow, s.cellCol, v);
            });
        }
    };
    h.characters = [](void* ctx, const xmlChar* ch, int len) {
        auto& s = *static_cast<SheetSax*>(ctx);
        if ((s.inV || s.inT) && s.fault.empty()) s.Gather(s.value, ch, len);
    };
    h.cdataBlock = h.characters;
    if (!RunSax(archive.get(), part, sax, h, steps)) throw EVqSheetError("工作簿中找不到工作表 " + part);
    return sheet;
}

// ------------------------------------------------------------------- .xls

TDateTime isoDate(const std::string& text) {
    int y = 0, m = 0, d = 0, hh = 0, mm = 0, ss = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &y, &m, &d, &hh, &mm, &ss) >= 3)
        return EncodeDate(Word(y), Word(m), Word(d)) + (hh * 3600 + mm * 60 + ss) / 86400.0;
    if (std::sscanf(text.c_str(), "%d:%d:%d", &hh, &mm, &ss) == 3) return (hh * 3600 + mm * 60 + ss) / 86400.0;
    return 0;
}

// libfreexl has been seen reading past its buffers on some damaged .xls
// files (under the address sanitizer); those files it refuses when they
// are opened or their sheet selected, before any cell is read, so every
// step here stops at the first refusal. Only the cells of the block are
// asked for.
TVqSheet readXls(const std::string& fileName, const TVqSheetBlock& block, const TVqReadProgress& progress) {
    const void* handle = nullptr;
    if (freexl_open(fileName.c_str(), &handle) != FREEXL_OK) {
        if (handle) freexl_close(handle);
        throw EVqSheetError("文件不是 Excel 工作簿: " + fileName);
    }
    std::unique_ptr<const void, int (*)(const void*)> guard(handle, freexl_close);
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK) throw EVqSheetError("工作簿中没有工作表");
    unsigned rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &cols) != FREEXL_OK) throw EVqSheetError("工作表无法读取");
    if (rows > unsigned(XlsMaxRows) || cols > unsigned(XlsMaxCols)) throw EVqSheetRefused("工作表的大小有误");
    TVqSheet sheet(block);
    const unsigned lastRow = std::min(rows, unsigned(std::max(0, block.LastRow)));
    const unsigned lastCol = std::min(unsigned(cols), unsigned(std::max(0, block.LastCol)));
    const unsigned firstRow = unsigned(std::max(1, block.FirstRow)) - 1;
    for (unsigned r = firstRow; r < lastRow; ++r) {
        if (progress && !progress(int64_t(r - firstRow), int64_t(lastRow - firstRow)))
            throw EVqSheetCancelled("表格的读取已取消");
        for (unsigned c = unsigned(std::max(1, block.FirstCol)) - 1; c < lastCol; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK)
                throw EVqSheetRefused("工作表的单元格无法读取，文件已损坏");
            std::string text;
            switch (cell.type) {
            case FREEXL_CELL_INT: text = std::to_string(cell.value.int_value); break;
            case FREEXL_CELL_DOUBLE: text = numberText(cell.value.double_value); break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT: text = cell.value.text_value ? cell.value.text_value : ""; break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                // The import expects the serial day number a date cell holds.
                text = numberText(isoDate(cell.value.text_value ? cell.value.text_value : ""));
                break;
            default: continue;
            }
            sheet.Set(int(r) + 1, int(c) + 1, std::move(text));
        }
    }
    return sheet;
}

} // namespace

TVqSheet ReadSheet(const std::string& fileName, const TVqSheetBlock& block, const TVqReadProgress& progress) {
    if (!FileExists(fileName)) throw EVqSheetError("文件不存在: " + fileName);
    std::string head(8, '\0');
    {
        std::ifstream f(fileName, std::ios::binary);
        f.read(head.data(), 8);
        head.resize(size_t(f.gcount()));
    }
    if (head.compare(0, 2, "PK") == 0) return readXlsx(fileName, block, progress);
    if (head == std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) return readXls(fileName, block, progress);
    throw EVqSheetError("文件不是 Excel 工作簿: " + fileName);
}

// -------------------------------------------------------------- to table

std::string_view SheetTextForField(std::string_view text, int width) {
    // No character takes more GBK bytes than twice its UTF-8 ones: a text
    // that short fits without being walked.
    if (width > 0 && text.size() <= size_t(width) / 2) return text;
    return text.substr(0, GbkLeftBytes(text, width).size());
}

namespace {

// One field the import table takes from a column of the sheet.
struct SheetColumn {
    int col;
    std::string name;
    int width = 100;
};

// A repeated caption takes the first of its name with 1, 2, ... appended
// that no field has yet, names compared as the table compares them
// (letter case aside). Each caption's numbering goes on from where it
// stopped before, since the names only ever grow: thousands of one
// caption cost no more than thousands of different ones.
void nameApart(std::vector<SheetColumn>& columns) {
    std::unordered_set<std::string> taken;
    std::unordered_map<std::string, int> numbered;
    for (SheetColumn& c : columns) {
        const std::string header = c.name;
        if (taken.insert(AnsiUpperCase(header)).second) continue;
        int& n = numbered[AnsiUpperCase(header)];
        do {
            c.name = header + std::to_string(++n);
        } while (!taken.insert(AnsiUpperCase(c.name)).second);
    }
}

// A reading's progress in thousandths: the sheet's reading takes the first
// half, the measuring a tenth and the records the rest.
constexpr int64_t kWhole = 1000;

// The part [from, from + span) of the whole that one step of a reading
// stands for; raises EVqSheetCancelled when the whole says to stop.
class ProgressShare {
public:
    ProgressShare(const TVqReadProgress& whole, int64_t from, int64_t span) : whole_(whole), from_(from), span_(span) {}
    void operator()(int64_t done, int64_t total) const {
        if (!whole_) return;
        const int64_t part = total > 0 ? span_ * std::clamp<int64_t>(done, 0, total) / total : span_;
        if (!whole_(from_ + part, kWhole)) throw EVqSheetCancelled("表格的读取已取消");
    }
    // For a reader that asks rather than raises.
    TVqReadProgress Asking() const {
        if (!whole_) return {};
        return [this](int64_t done, int64_t total) {
            try {
                (*this)(done, total);
                return true;
            } catch (const EVqSheetCancelled&) {
                return false;
            }
        };
    }

private:
    const TVqReadProgress& whole_;
    int64_t from_, span_;
};

} // namespace

bool ExcelToMemTable(const std::string& fileName, int firstRow, int firstCol, int colCount, int rowCount,
                     TVQCustomMemTable* table, const TVqReadProgress& progress) {
    table->Close();
    table->FieldDefs().Clear();
    // The block the wizard asks for, cut at the largest sheet there is: its
    // numbers are typed by a person and may be anything. Rows are counted
    // from the header in 64 bits, since the header itself may be the
    // largest int; the record numbered i lies in row firstRow + i.
    const int lastRow = int(std::clamp<long long>((long long)firstRow + std::max(0, rowCount), 0, XlsxMaxRows));
    const int records = int(std::max<long long>(0, (long long)lastRow - firstRow));
    auto rowOf = [&](int record) { return int((long long)firstRow + record); };
    const int first = std::max(1, firstCol);
    const int lastCol = int(std::clamp<long long>(first + (long long)std::max(0, colCount), 0, XlsxMaxCols));
    // Whatever stops the reading, no part of the sheet is left for the
    // caller to take as the whole of it.
    auto abandon = [&](const std::string& message) {
        if (table->Active()) {
            if (table->State() != dsBrowse) table->Cancel();
            table->Close();
        }
        table->FieldDefs().Clear();
        if (!message.empty()) ShowMessage(message);
        return false;
    };
    const ProgressShare reading(progress, 0, kWhole / 2), measuring(progress, kWhole / 2, kWhole / 10),
        making(progress, kWhole / 2 + kWhole / 10, kWhole - kWhole / 2 - kWhole / 10);
    try {
        const TVqSheet sheet = ReadSheet(fileName, {std::max(1, firstRow), lastRow, first, lastCol}, reading.Asking());
        std::vector<SheetColumn> columns;
        for (int col = first; col <= lastCol; ++col) {
            std::string header(SheetTextForField(sheet.Cell(firstRow, col).text, SheetFieldWidthLimit));
            if (!Trim(header).empty()) columns.push_back({col, std::move(header)});
        }
        // Said here, with its count: the table's own refusal is in English
        // and says nothing of the sheet.
        if (columns.size() > size_t(MemTableFieldLimit))
            throw EVqSheetRefused("表格的标题行有 " + std::to_string(columns.size()) + " 列，超过 " +
                                  std::to_string(MemTableFieldLimit) + " 列，不予读取");
        nameApart(columns);
        // Every record holds a cell for every field, filled or not: a few
        // captions over a block reaching the sheet's last row make a table
        // of gigabytes from a file of a few hundred bytes.
        const size_t cells = size_t(records) * columns.size();
        if (cells > SheetCellLimit)
            throw EVqSheetRefused("表格有 " + std::to_string(records) + " 行、" + std::to_string(columns.size()) +
                                  " 列，共 " + std::to_string(cells) + " 个单元格，超过 " +
                                  std::to_string(SheetCellLimit) + " 个，不予读取");
        // Wide enough for the longest cell, so that no text a spreadsheet
        // program wrote is cut; measured on the head a field could hold,
        // so a text of megabytes is walked no further than that. A text the
        // sheet keeps once becomes a copy in every record that shows it:
        // the copies count against the sheet's ceiling as they are
        // measured, so a text shown a million times is walked only until
        // the ceiling is passed. The head measured is the text each cell
        // takes, since its field is at least as wide.
        size_t tableText = 0;
        for (int i = 1; i <= records; ++i) {
            for (SheetColumn& c : columns) {
                const std::string_view head = SheetTextForField(sheet.Cell(rowOf(i), c.col).text, SheetFieldWidthLimit);
                tableText += head.size();
                if (tableText > SheetTextLimit)
                    throw EVqSheetRefused("表格的单元格合计文字超过 " + std::to_string(SheetTextLimit >> 20) +
                                          " MB，不予读取");
                c.width = std::max(c.width, GbkByteLength(head));
            }
            if (i % 4096 == 0) measuring(i, records);
        }
        for (const SheetColumn& c : columns) table->FieldDefs().Add(c.name, ftString, c.width, false);
        if (columns.empty()) return true;
        table->CreateTable();
        table->Open();
        std::vector<TField*> fields;
        for (const SheetColumn& c : columns) fields.push_back(table->FieldByName(c.name));
        for (int i = 1; i <= records; ++i) {
            table->Append();
            for (size_t k = 0; k < columns.size(); ++k) {
                const std::string text(SheetTextForField(sheet.Cell(rowOf(i), columns[k].col).text, columns[k].width));
                if (!Trim(text).empty()) fields[k]->SetValue(text);
            }
            table->Post();
            if (i % 256 == 0 || i == records) making(i, records);
        }
    } catch (const EVqSheetCancelled&) {
        return abandon("");
    } catch (const EVqSheetRefused& e) {
        return abandon(SheetRefusedMessage(e.Message));
    } catch (const Exception&) {
        return abandon(SheetFailedMessage);
    } catch (const std::bad_alloc&) {
        return abandon(SheetRefusedMessage("内存不足，表格无法读取"));
    }
    return true;
}

bool CopyTableToMemTable(const std::string& fileName, TVQCustomMemTable* table) {
    DBFHandle dbf = FileExists(fileName) ? DBFOpen(fileName.c_str(), "rb") : nullptr;
    if (!dbf) throw EDatabaseError("无法打开 dBase 表: " + fileName);
    std::unique_ptr<DBFInfo, void (*)(DBFHandle)> guard(dbf, DBFClose);
    // The header's record count is only a claim: the records are the whole
    // ones that follow the header in the file.
    std::error_code ec;
    const auto fileSize = std::filesystem::file_size(fileName, ec);
    if (ec || dbf->nRecordLength < 1 || dbf->nHeaderLength < 32 || uintmax_t(dbf->nHeaderLength) > fileSize ||
        dbf->nRecords < 0)
        throw EDatabaseError("dBase 表已损坏: " + fileName);
    const int records =
        int(std::min<uintmax_t>(uintmax_t(dbf->nRecords), (fileSize - uintmax_t(dbf->nHeaderLength)) /
                                                               uintmax_t(dbf->nRecordLength)));
    // Each field needs a name of its own: a damaged header's blank or
    // repeated names would make two columns one, holding either's values.
    std::set<std::string> names;
    for (int i = 0; i < DBFGetFieldCount(dbf); ++i) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        DBFGetFieldInfo(dbf, i, name, nullptr, nullptr);
        const std::string utf8 = GbkToUtf8(name);
        if (Trim(utf8).empty() || !names.insert(AnsiUpperCase(utf8)).second)
            throw EDatabaseError("dBase 表已损坏: " + fileName);
    }
    // Said here, with its count: the table's own refusal is in English and
    // says nothing of the file.
    if (DBFGetFieldCount(dbf) > MemTableFieldLimit)
        throw EDatabaseError("dBase 表有 " + std::to_string(DBFGetFieldCount(dbf)) + " 个字段，超过 " +
                             std::to_string(MemTableFieldLimit) + " 个，不予读取: " + fileName);
    table->Close();
    table->FieldDefs().Clear();
    struct Source {
        int index;
        char native;
        TFieldType type;
        std::string name;
    };
    std::vector<Source> fields;
    for (int i = 0; i < DBFGetFieldCount(dbf); ++i) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0, decimals = 0;
        DBFGetFieldInfo(dbf, i, name, &width, &decimals);
        const char native = DBFGetNativeFieldType(dbf, i);
        TFieldType type = ftString;
        int size = 0;
        switch (native) {
        case 'N':
        case 'F': type = decimals > 0 ? ftCurrency : width < 10 ? ftInteger : ftLargeint; break;
        case 'L': type = ftBoolean; break;
        case 'D': type = ftDate; break;
        default:
            type = ftString;
            size = std::max(1, width);
            break;
        }
        const std::string utf8 = GbkToUtf8(name);
        table->FieldDefs().Add(utf8, type, size, false);
        fields.push_back({i, native, type, utf8});
    }
    table->CreateTable();
    table->Open();
    for (int r = 0; r < records; ++r) {
        if (DBFIsRecordDeleted(dbf, r)) continue;
        table->Append();
        // A value the field cannot take leaves no half-made record behind.
        ScopeExit unfinished([&] { table->Cancel(); });
        for (const Source& f : fields) {
            if (DBFIsAttributeNULL(dbf, r, f.index)) continue;
            TField* field = table->FieldByName(f.name);
            switch (f.type) {
            case ftCurrency: field->SetValue(StrToCurr(Trim(DBFReadStringAttribute(dbf, r, f.index)))); break;
            case ftInteger: field->SetValue(DBFReadIntegerAttribute(dbf, r, f.index)); break;
            case ftLargeint:
                field->SetValue(static_cast<long long>(StrToInt64(Trim(DBFReadStringAttribute(dbf, r, f.index)))));
                break;
            case ftBoolean: {
                const char c = DBFReadLogicalAttribute(dbf, r, f.index)[0];
                field->SetValue(c == 'T' || c == 't' || c == 'Y' || c == 'y');
                break;
            }
            case ftDate: {
                // Dates are stored as "YYYYMMDD".
                const std::string d = Trim(DBFReadStringAttribute(dbf, r, f.index));
                TDateTime date = 0;
                if (d.size() == 8 &&
                    TryEncodeDate(Word(std::atoi(d.substr(0, 4).c_str())), Word(std::atoi(d.substr(4, 2).c_str())),
                                  Word(std::atoi(d.substr(6, 2).c_str())), date))
                    field->SetValue(date);
                break;
            }
            default: field->SetValue(TrimRight(GbkToUtf8(DBFReadStringAttribute(dbf, r, f.index)))); break;
            }
        }
        unfinished.Dismiss();
        table->Post();
    }
    table->First();
    return false;
}

bool CopyTableToSqlServer(TDataSet*, const std::string&) { return false; }

int QueryValues(const std::string&, Variant&, bool) { return 0; }

void StartBusinessTransaction() {}
void CommitBusinessTransaction() {}
void RollbackBusinessTransaction() {}

void TVQADOQuery::DoAfterOpen() {
    TADOQuery::DoAfterOpen();
    if (!Active()) return;
    for (int i = 0; i < FieldCount(); ++i) {
        TField* f = Fields().Fields(i);
        if (f->DataType() == ftCurrency || f->DataType() == ftBCD) f->SetDisplayFormat("0.00");
    }
}
