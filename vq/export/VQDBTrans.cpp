/*
 * Writes a data set out as delimited text, an HTML table or a dBase file, and draws it page by
 * page on a printer canvas. The text and HTML writers walk the columns of a TVQExportSource record
 * by record, and TLineFile turns each line from UTF-8 into GBK as it is written. The dBase writer
 * walks DataSet's own fields twice, first to size its text columns and then to write them. Each
 * file writer writes to the scratch name of a TVQAtomicFile, and Commit renames it only after the
 * writer has closed it, so a throw at any point leaves the old target in place.
 */
#include "VQDBTrans.h"

#include <shapefil.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>

#include "Classes.h"
#include "Gbk.h"
#include "Graphics.h"
#include "Printers.h"
#include "ScopeExit.h"
#include "vq/grid/VQDBGrid.h"

namespace {

// True only for a dot after the last slash with at least one character after it: "out.csv" yes,
// "a.b/out" and "out." no.
bool HasExtension(const std::string& name) {
    const auto dot = name.rfind('.');
    const auto slash = name.rfind('/');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash) && dot + 1 < name.size();
}

// A name that already has any extension is kept as it is, so "list.csv" stays a .csv even from the
// text writer.
std::string WithExtension(const std::string& name, const std::string& ext) {
    return HasExtension(name) ? name : name + ext;
}

// list.txt -> list.mem; a name without a dot gets ".mem" appended.
std::string SideFileName(const std::string& name) {
    // A dot inside a directory name does not count: "a.b/list" becomes "a.b/list.mem".
    const auto dot = name.rfind('.');
    const auto slash = name.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name + ".mem";
    return name.substr(0, dot) + ".mem";
}

// If the file fails to open, the write is skipped and good() is false, so an unopenable path and a
// short write both throw, naming shownName rather than the scratch path.
void WriteAll(const std::string& path, const std::string& bytes, const std::string& shownName) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (f) f.write(bytes.data(), std::streamsize(bytes.size()));
    if (!f.good()) throw EVQExportError("无法写入文件 " + shownName);
}

// Shared by the text and HTML writers, whose setup errors are TVQDBToTextError while the other
// writers throw EVQExportError.
void CheckSource(const TVQExportSource& src) {
    if (!src.DataSet || !src.DataSet->Active()) throw TVQDBToTextError("Dataset is not active");
}

// A streaming line writer into the scratch file: the export never holds
// more than one line.
class TLineFile {
public:
    // Throws at once if the scratch file cannot be opened, before any record is read.
    explicit TLineFile(const std::string& path, std::string shownName)
        : f_(path, std::ios::binary | std::ios::trunc), shown_(std::move(shownName)) {
        if (!f_) throw EVQExportError("无法写入文件 " + shown_);
    }
    // Each line is turned into GBK and ended with CR LF.
    void Line(const std::string& utf8) {
        const std::string g = Utf8ToGbk(utf8);
        f_.write(g.data(), std::streamsize(g.size()));
        f_.write("\r\n", 2);
    }
    // A failed write earlier sets failbit, which stays set, so this check after close catches lost
    // lines as well as a failed flush.
    void Close() {
        f_.close();
        if (f_.fail()) throw EVQExportError("无法写入文件 " + shown_);
    }

private:
    std::ofstream f_;
    std::string shown_;
};

} // namespace

// Example: a"b becomes "a""b", and an empty value becomes "", so every cell is quoted, empty or
// not.
std::string QuoteText(const std::string& s) {
    std::string r = "\"";
    for (char c : s) {
        if (c == '"') r += '"';
        r += c;
    }
    return r + "\"";
}

// Only these four characters change; every other byte passes through as it is.
std::string HtmlEscape(const std::string& s) {
    std::string r;
    r.reserve(s.size());
    for (char c : s) {
        switch (c) {
        case '&': r += "&amp;"; break;
        case '<': r += "&lt;"; break;
        case '>': r += "&gt;"; break;
        case '"': r += "&quot;"; break;
        default: r += c;
        }
    }
    return r;
}

// ------------------------------------------------------------------ text

std::string DataSetToTextFile(TVQDatasetToText* exporter, const TVQExportSource& src, const std::string& fileName) {
    CheckSource(src);
    // With no exporter the delimiter is a tab.
    const char delim = exporter ? exporter->Delimiter : '\t';
    const std::string name = WithExtension(fileName, ".txt");
    TVQAtomicFile out(name);
    // lines is declared after out, so on a throw its stream closes before out's destructor removes
    // the scratch file.
    TLineFile lines(out.TempName(), name);
    TMemoryStream side;
    TDataSet* ds = src.DataSet;
    ds->First();
    while (!ds->Eof()) {
        std::string line;
        for (size_t c = 0; c < src.Columns.size(); ++c) {
            TField* f = src.Columns[c].Field;
            std::string text;
            // A blob's bytes are appended to the in-memory side stream, and the cell holds how
            // many were added. Blobs of 100 and 250 bytes in two records give cells "100" and
            // "250" and 350 side bytes, so a reader finds a blob by adding up the counts before
            // it. A blob-typed field that is not a TBlobField adds nothing and writes "0".
            if (f && IsBlobType(f->DataType())) {
                const int64_t before = side.Size();
                if (auto* b = dynamic_cast<TBlobField*>(f)) b->SaveToStream(&side);
                text = std::to_string(side.Size() - before);
            } else if (f) {
                text = f->AsString();
            }
            if (c) line += delim;
            line += QuoteText(text);
        }
        lines.Line(line);
        ds->Next();
    }
    // Closed and checked before any rename, so a write error leaves the target untouched.
    lines.Close();
    const std::string sideName = SideFileName(name);
    // The side file is written only if some blob had bytes, and both renames happen after both
    // files are complete.
    if (side.Size() > 0) {
        TVQAtomicFile sideOut(sideName);
        WriteAll(sideOut.TempName(), side.Bytes(), sideName);
        out.Commit();
        sideOut.Commit();
    } else {
        out.Commit();
        // An older export's blob bytes would no longer match these counts.
        std::remove(sideName.c_str());
    }
    return name;
}

// A null grid throws before any data set is touched; otherwise the grid's visible columns are the
// source.
std::string DataSetToTextFile(TVQDatasetToText* exporter, TVQCustomDBGrid* grid, const std::string& fileName) {
    if (!grid) throw TVQDBToTextError("网格参数不存在");
    return DataSetToTextFile(exporter, grid->ExportSource(), fileName);
}

// ------------------------------------------------------------------ HTML

void DataSetToHTMLFile(TVQDataSetToHTML* exporter, const TVQExportSource& src, const std::string& fileName) {
    CheckSource(src);
    TVQDataSetToHTML defaults;
    // With a null exporter, the locally built object supplies an empty Header and Footer and no
    // handler.
    TVQDataSetToHTML* ex = exporter ? exporter : &defaults;
    TVQAtomicFile out(fileName);
    TLineFile lines(out.TempName(), fileName);
    TDataSet* ds = src.DataSet;
    // A non-empty Header replaces the built-in page head entirely, so it must open html and body
    // itself.
    if (ex->Header.empty()) {
        lines.Line("<html>");
        // The bytes below are GB18030 (GBK wherever GBK holds the
        // character): say so, or a browser guesses.
        lines.Line("<head> <meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb18030\"> <title> DataSet "
                   "</title> </head>");
        lines.Line("<body>");
    } else {
        for (const auto& l : ex->Header) lines.Line(l);
    }
    // The rows attribute is RecordCount, read before the walk.
    lines.Line("<table border = \"1\" rows = \"" + std::to_string(ds->RecordCount()) +
               "\" bordercolor=\"#000000\" cellspacing=\"0\" cellpadding=\"2\">");
    lines.Line("<tr>");
    for (size_t c = 0; c < src.Columns.size(); ++c) {
        std::string attrs;
        // Captions are escaped before the handler sees them; the title row is row 1.
        std::string text = HtmlEscape(src.Columns[c].Caption);
        const std::string fieldName = src.Columns[c].Field ? src.Columns[c].Field->FieldName() : std::string();
        if (ex->OnFormatCell) ex->OnFormatCell(ex, 1, int(c) + 1, fieldName, attrs, text);
        lines.Line("<th " + attrs + " >" + text + " </th>");
    }
    lines.Line("</tr>");
    // Record rows are numbered from 2 for the handler, matching the header's CellRow.
    int row = 2;
    ds->First();
    while (!ds->Eof()) {
        lines.Line("<tr>");
        for (size_t c = 0; c < src.Columns.size(); ++c) {
            TField* f = src.Columns[c].Field;
            std::string attrs;
            std::string text;
            // Null and field-less cells stay empty; currency fields use the money format with two
            // decimals instead of AsString.
            if (f && !f->IsNull()) {
                if (f->DataType() == ftCurrency)
                    text = CurrToStrF(f->AsCurrency(), ffCurrency, 2);
                else
                    text = f->AsString();
            }
            // An empty cell becomes a non-breaking space, which is not escaped, and that is what
            // the handler receives.
            text = text.empty() ? "&nbsp;" : HtmlEscape(text);
            if (ex->OnFormatCell) ex->OnFormatCell(ex, row, int(c) + 1, f ? f->FieldName() : "", attrs, text);
            lines.Line("<td nowrap " + attrs + " >" + text + " </td>");
        }
        lines.Line("</tr>");
        ds->Next();
        ++row;
    }
    lines.Line("</table>");
    // As with Header, a non-empty Footer must close body and html itself.
    if (ex->Footer.empty()) {
        lines.Line("</body>");
        lines.Line("</html>");
    } else {
        for (const auto& l : ex->Footer) lines.Line(l);
    }
    lines.Close();
    out.Commit();
}

void DataSetToHTMLFile(TVQDataSetToHTML* exporter, TVQCustomDBGrid* grid, const std::string& fileName) {
    if (!grid) throw TVQDBToTextError("网格参数不存在");
    DataSetToHTMLFile(exporter, grid->ExportSource(), fileName);
}

// ------------------------------------------------------------------ dBase

namespace {

// One dBase column per exported field: kind is the dBase type letter, width and decimals its size
// in bytes, and name its unique name of at most 10 GBK bytes. memo and time mark text columns that
// keep a fixed width and are left out of the width pass.
struct TDbfColumn {
    TField* field;
    char kind; // 'C', 'N', 'L', 'D'
    int width;
    int decimals;
    std::string name; // GBK bytes
    bool memo = false;
    bool time = false;
};

// Cuts to at most n GBK bytes without splitting a character.
std::string GbkCut(const std::string& gbk, size_t n) {
    // Stops before a character that would go past n: with two-byte characters and n of 5, i
    // reaches 4 and the cut keeps 4 bytes.
    size_t i = 0;
    while (i < gbk.size()) {
        const size_t step = size_t(GbkCharBytes(gbk, i));
        if (i + step > n) break;
        i += step;
    }
    return gbk.substr(0, i);
}

// Names are stored in used with only ASCII letters upper-cased, so "Amount" and "AMOUNT" collide
// while GBK bytes are compared as they are.
std::string UniqueName(const std::string& fieldName, std::set<std::string>& used) {
    const std::string gbk = Utf8ToGbk(fieldName);
    std::string base = GbkCut(gbk, 10);
    auto upper = [](std::string s) {
        for (char& c : s)
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        return s;
    };
    // An empty cut name skips straight to numbering and becomes "1" if that is free.
    if (!base.empty() && used.insert(upper(base)).second) return base;
    // On a clash the name is shortened to make room for the number: "CustomerNameA" and
    // "CustomerNameB" both cut to "CustomerNa", so the second becomes "CustomerN1".
    for (int n = 1;; ++n) {
        const std::string suffix = std::to_string(n);
        std::string cand = GbkCut(gbk, 10 - suffix.size()) + suffix;
        if (used.insert(upper(cand)).second) return cand;
    }
}

// Four decimals, matching the N(20,4) columns that float and money fields get.
std::string Fixed4(Currency v) {
    std::string s = CurrToStrF(v, ffFixed, 4);
    return s;
}

} // namespace

void TVQDataSetToDBF::ExportToFile(const std::string& fileName) {
    // Warnings hold only the notes from this call.
    Warnings.clear();
    if (!DataSet || !DataSet->Active()) throw EVQExportError("导出DBF失败：数据集没有打开");
    const std::string name = WithExtension(fileName, ".dbf");
    TDataSet* ds = DataSet;
    // Held until return, so controls stay disabled through both walks and are re-enabled on any
    // throw.
    TVQDisabledControls disabled(ds);
    std::vector<TDbfColumn> cols;
    std::set<std::string> used;
    // Only fields that get a column reach cols, so a column's index in cols, not in Fields, is its
    // dBase field number.
    for (TField* f : ds->Fields()) {
        // Starts as C with width 1; the assignments below rebuild the whole struct, resetting memo
        // and time to false.
        TDbfColumn c{f, 'C', 1, 0, {}};
        switch (f->DataType()) {
        case ftString:
        case ftFixedChar:
        case ftWideString:
        case ftGuid: c.width = std::clamp(f->Size(), 1, 254); break;
        case ftSmallint:
        case ftWord: c = {f, 'N', 6, 0, {}}; break;
        case ftInteger:
        case ftAutoInc: c = {f, 'N', 11, 0, {}}; break;
        case ftLargeint: c = {f, 'N', 20, 0, {}}; break;
        case ftFloat:
        case ftCurrency:
        case ftBCD: c = {f, 'N', 20, 4, {}}; break;
        case ftBoolean: c = {f, 'L', 1, 0, {}}; break;
        case ftDate:
        case ftDateTime: c = {f, 'D', 8, 0, {}}; break;
        // Times get no dBase type of their own: they go in a C(8) column holding the field's text.
        case ftTime:
            c.width = 8;
            c.time = true;
            break;
        case ftMemo:
        case ftFmtMemo:
            c.width = 254;
            c.memo = true;
            Warnings.push_back(f->FieldName() + ": 备注字段按 254 字节文本导出");
            break;
        // continue skips the push_back, so the field is left out.
        default: Warnings.push_back(f->FieldName() + ": 图形或二进制字段不能导出"); continue;
        }
        cols.push_back(c);
    }
    // Text columns as wide as their longest GBK value: a field's Size counts
    // characters, and a Chinese character is two bytes in the file.
    bool anyText = false;
    // The width pass walks the records only if some ordinary text column exists.
    for (const auto& c : cols) anyText |= c.kind == 'C' && !c.time && !c.memo;
    if (anyText) {
        ds->First();
        while (!ds->Eof()) {
            for (auto& c : cols)
                if (c.kind == 'C' && !c.time && !c.memo && !c.field->IsNull())
                    c.width = std::clamp(int(Utf8ToGbk(c.field->AsString()).size()), c.width, 254);
            ds->Next();
        }
    }
    // Names are assigned after typing, so fields that were left out take no name and do not use up
    // numbers.
    for (auto& c : cols) c.name = UniqueName(c.field->FieldName(), used);

    TVQAtomicFile out(name, ".dbf");
    // Language driver 0x7A: the Chinese (GBK) code page.
    DBFHandle h = DBFCreateEx(out.TempName().c_str(), "LDID/122");
    if (!h) throw EVQExportError("导出DBF失败：无法创建文件 " + name);
    {
        // The handle is closed before out.Commit, and on a throw before out removes the scratch
        // file, so both the rename and the removal act on a closed file.
        ScopeExit closeFile([&] { DBFClose(h); });
        for (const auto& c : cols)
            if (DBFAddNativeFieldType(h, c.name.c_str(), c.kind, c.width, c.decimals) < 0)
                throw EVQExportError("导出DBF失败：无法建立字段 " + c.field->FieldName());
        // rec is the zero-based record number the library expects; records are appended in walk
        // order.
        int rec = 0;
        bool cut = false;
        ds->First();
        while (!ds->Eof()) {
            for (size_t i = 0; i < cols.size(); ++i) {
                const TDbfColumn& c = cols[i];
                TField* f = c.field;
                const int fi = int(i);
                int ok = 1;
                if (f->IsNull()) {
                    // Blanks are what dBase readers take for an empty number
                    // or date; the library's own null marks ("****",
                    // "00000000") read back elsewhere as 0 and the year -1.
                    if (c.kind == 'L') {
                        ok = DBFWriteNULLAttribute(h, rec, fi);
                    } else {
                        std::string blank(size_t(c.width), ' ');
                        ok = DBFWriteAttributeDirectly(h, rec, fi, blank.data());
                    }
                } else if (c.kind == 'C') {
                    // Plain text, time and memo columns all come here and are cut at a character
                    // boundary to the column width; any cut raises one warning for the whole file.
                    std::string g = Utf8ToGbk(f->AsString());
                    if (g.size() > size_t(c.width)) {
                        g = GbkCut(g, size_t(c.width));
                        cut = true;
                    }
                    ok = DBFWriteStringAttribute(h, rec, fi, g.c_str());
                } else if (c.kind == 'N') {
                    // Exact digits, right-aligned as dBase keeps numbers:
                    // the library's numeric writer would go through a double.
                    std::string digits;
                    // Integers are printed exactly through AsLargeInt; float fields go through
                    // Currency first, so they get four decimals like money.
                    if (c.decimals == 0)
                        digits = std::to_string(f->AsLargeInt());
                    else
                        digits =
                            Fixed4(f->DataType() == ftFloat ? Currency::FromDouble(f->AsFloat()) : f->AsCurrency());
                    // A value wider than the column is refused rather than cut: a 21-character
                    // value in N(20,4) throws.
                    if (digits.size() > size_t(c.width))
                        throw EVQExportError("导出DBF失败：字段 " + f->FieldName() + " 的数值太大");
                    // Padded on the left to the full width: 42 in N(11,0) becomes nine spaces then
                    // "42", the eleven bytes the direct writer takes.
                    digits.insert(0, size_t(c.width) - digits.size(), ' ');
                    ok = DBFWriteAttributeDirectly(h, rec, fi, digits.data());
                } else if (c.kind == 'L') {
                    ok = DBFWriteLogicalAttribute(h, rec, fi, f->AsBoolean() ? 'T' : 'F');
                } else if (c.kind == 'D') {
                    Word y, m, d;
                    // Date-times lose their time here; the column holds year, month and day as
                    // eight zero-padded digits.
                    DecodeDate(f->AsDateTime(), y, m, d);
                    {
                        std::string dt = Format("%.4d%.2d%.2d", int(y), int(m), int(d));
                        ok = DBFWriteAttributeDirectly(h, rec, fi, dt.data());
                    }
                }
                // The library writers return zero on failure, and every branch sets ok, including
                // a null L column.
                if (!ok) throw EVQExportError("导出DBF失败：字段 " + f->FieldName() + " 的值写不进去");
            }
            ++rec;
            ds->Next();
        }
        // Added once after the walk, however many values were cut.
        if (cut) Warnings.push_back("有文本超过 254 字节，已截断");
    }
    // Comes after the closing scope, so the DBF is closed before it is renamed into place.
    out.Commit();
}

// ------------------------------------------------------------ printer

int TVQDatasetToPrinter::PrintOn(TCanvas* c, int pageWidth, int pageHeight, int xDpi, int yDpi,
                                 const std::function<void()>& newPage) {
    TDataSet* ds = Source.DataSet;
    if (!ds || !ds->Active()) throw EVQExportError("打印失败：数据集没有打开");
    // Pixels per millimetre: at 600 dpi hScale is about 23.6, so a LeftMargin of 10 starts text at
    // 236 pixels.
    const double hScale = xDpi / 25.4, vScale = yDpi / 25.4;
    const int left = int(LeftMargin * hScale), top = int(TopMargin * vScale);
    // The bottom margin equals the top one.
    const int bottomMargin = top;
    TFont body, title;
    body.SetName("Arial");
    body.SetSize(10);
    title.SetName("Arial");
    title.SetSize(16);
    title.SetStyle({fsBold});
    c->SetFont(&body);
    // The body font's height plus a quarter, rounded.
    const int lineHeight = int(c->TextHeight("W") * 1.25 + 0.5);
    // Screen pixels of the grid's columns, at the printer's resolution.
    auto width = [&](int screen) { return int(screen * xDpi / 96.0 + 0.5); };
    // A clear brush keeps TextOut from filling a background behind the text.
    c->Brush()->SetStyle(bsClear);
    int y = 0, pages = 1;
    // Centres each line on the page width and moves y down one line; y is shared with head, foot
    // and the record loop.
    auto centred = [&](const std::vector<std::string>& lines) {
        for (const std::string& l : lines) {
            c->TextOut((pageWidth - c->TextWidth(l)) / 2, y, l);
            y += lineHeight;
        }
    };
    // Resets y to the top margin, so it must run at the start of every page; a field's
    // DisplayLabel is used instead of the column caption.
    auto head = [&] {
        y = top;
        c->SetFont(&body);
        centred(Header);
        // Two lines of space follow the header lines even when Header is empty.
        y += 2 * lineHeight;
        if (!Title.empty()) {
            c->SetFont(&title);
            c->TextOut((pageWidth - c->TextWidth(Title)) / 2, y, Title);
            y += 2 * lineHeight;
        }
        c->SetFont(&body);
        c->Font()->SetStyle({fsBold});
        int x = left;
        for (const TVQExportColumn& col : Source.Columns) {
            c->TextOut(x, y, col.Field ? col.Field->DisplayLabel() : col.Caption);
            x += width(col.Width);
        }
        c->Font()->SetStyle({});
        y += lineHeight;
    };
    auto foot = [&] {
        // The footer starts 10 pixels above the bottom margin and runs downward from there.
        y = pageHeight - bottomMargin - 10;
        c->SetFont(&body);
        centred(Footer);
    };
    TVQDisabledControls disabled(ds);
    head();
    for (ds->First(); !ds->Eof(); ds->Next()) {
        int x = left;
        for (const TVQExportColumn& col : Source.Columns) {
            if (col.Field) c->TextOut(x, y, col.Field->AsString());
            x += width(col.Width);
        }
        y += lineHeight;
        // Checked after each record: the page breaks when one more line would cross the bottom
        // margin.
        if (pageHeight - bottomMargin < y + lineHeight) {
            foot();
            if (newPage) newPage();
            // pages counts page starts, so the return value includes the first page.
            ++pages;
            head();
        }
    }
    // The last page's footer; earlier footers are drawn at each break.
    foot();
    return pages;
}

void TVQDatasetToPrinter::Print() {
    if (!Source.DataSet || !Source.DataSet->Active()) throw EVQExportError("打印失败：数据集没有打开");
    TPrinter* p = Printer();
    // An existing printer title is kept; Title only fills an empty one.
    if (p->Title().empty()) p->SetTitle(Title);
    p->BeginDoc();
    // Runs on every way out; if the printer still reports printing, as when PrintOn throws before
    // EndDoc, the document is aborted.
    ScopeExit abort([&] {
        if (p->Printing()) p->Abort();
    });
    PrintOn(p->Canvas(), p->PageWidth(), p->PageHeight(), p->XDpi(), p->YDpi(), [&] {
        // No new page is started once the job has been aborted.
        if (!p->Aborted()) p->NewPage();
    });
    p->EndDoc();
}
