// Export, clipboard and import of the data grid's selection.
#include "DBGridEhImpExp.h"

#include "Clipbrd.h"
#include "DB.h"
#include "Dialogs.h"
#include "Forms.h"
#include "Gbk.h"
#include "RtfWriter.h"
#include "Screen.h"
#include "ScopeExit.h"
#include "SysUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>

// A semicolon by default. The CSV writer below puts its own Separator member between cells, not
// this variable itself.
char CsvSeparator = ';';

namespace {

// The walk keeps the grid's record and puts it back, also on failure.
struct PositionGuard {
    // The data set whose position is kept. Controls stay disabled from construction until
    // destruction, so the grid does not repaint on every record move.
    TDataSet* ds;
    // Empty when the data set was empty or not browsing at construction. In that case restoreNow
    // never moves.
    TBookmark at;
    // Cleared by restoreNow and by callers whose walk deletes or appends records, so the
    // destructor then leaves the position where the walk ended.
    bool restore;
    PositionGuard(TDataSet* d, bool r) : ds(d), restore(r) {
        ds->DisableControls();
        // A bookmark is taken only in browse state. While a record is being edited or inserted, no
        // position is kept.
        if (!ds->IsEmpty() && ds->State() == dsBrowse) at = ds->GetBookmark();
    }
    // Goes back only if the bookmark is still valid, because the walk may have deleted that
    // record. Dropping the flag keeps the destructor from moving a second time.
    void restoreNow() {
        if (restore && !at.empty() && ds->BookmarkValid(at)) ds->GotoBookmark(at);
        restore = false;
    }
    // Runs during unwinding too, so an error while moving back is swallowed rather than thrown
    // from a destructor. EnableControls always pairs with the constructor's DisableControls.
    ~PositionGuard() {
        try {
            restoreNow();
        } catch (...) {
        }
        ds->EnableControls();
    }
};

// A null grid or data source gives null, and every caller returns early on it.
TDataSet* gridDataSet(TCustomDBGridEh* g) {
    TDataSource* src = g ? g->DataSource() : nullptr;
    return src ? src->DataSet() : nullptr;
}

// Clamps the rectangle to the column list and skips hidden columns. For example, LeftCol -1 and
// RightCol 5 over 3 columns visits indexes 0 to 2 and keeps the visible ones.
std::vector<TColumnEh*> rectangleColumns(TCustomDBGridEh* g) {
    std::vector<TColumnEh*> out;
    TDBGridEhSelectionRect* r = g->Selection()->Rect();
    for (int i = std::max(0, r->LeftCol()); i <= r->RightCol() && i < g->Columns()->Count(); ++i)
        if (g->Columns()->Items(i)->Visible()) out.push_back(g->Columns()->Items(i));
    return out;
}

// Keeps the selection's own order and membership, without filtering.
std::vector<TColumnEh*> selectedColumns(TCustomDBGridEh* g) {
    std::vector<TColumnEh*> out;
    TDBGridEhSelectionCols* c = g->Selection()->Columns();
    for (int i = 0; i < c->Count(); ++i) out.push_back(c->Items(i));
    return out;
}

// The field a value goes to: a lookup column stores its key.
TField* valueField(TColumnEh* c) {
    // For a lookup column, the data set's key field named by KeyFields takes the value. With no
    // data set or no key names it is null, which callers treat as a cell with no place to read or
    // write.
    TField* f = c->Field();
    if (f && f->FieldKind() == fkLookup) {
        TDataSet* ds = f->DataSet();
        return ds && !f->KeyFields().empty() ? ds->FindField(f->KeyFields()) : nullptr;
    }
    return f;
}

// Little-endian, low byte first, mirroring readInt32. For example, 258 becomes the bytes 02 01 00
// 00.
std::string putInt32(int32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[size_t(i)] = char((uint32_t(v) >> (8 * i)) & 0xFF);
    return s;
}

// Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -0.5 gives 0.
int64_t roundHalfEven(double v) {
    double r = std::nearbyint(v); // the default rounding mode is to nearest, ties to even
    return int64_t(r);
}

} // namespace

// ================================================================ export

TDBGridEhExport::TDBGridEhExport() : cellFont_(new TFont) { CellParams.Font = cellFont_.get(); }
TDBGridEhExport::~TDBGridEhExport() = default;

// The whole export is built in memory before the file is opened, so an export that throws leaves
// an existing file untruncated.
void TDBGridEhExport::ExportFile(const std::string& FileName, bool ExportAll) {
    std::string out;
    ExportStream(out, ExportAll);
    std::ofstream f(FileName, std::ios::binary | std::ios::trunc);
    if (!f) throw EFCreateError("无法创建文件 \"" + FileName + "\"");
    f.write(out.data(), std::streamsize(out.size()));
}

void TDBGridEhExport::ExportStream(std::string& Out, bool ExportAll) {
    // Output goes into the caller's string through out_ for the whole walk. Each subclass's Put
    // calls are written there.
    out_ = &Out;
    TDataSet* ds = gridDataSet(Grid);
    // ExportAll replaces whatever the user selected with every record and every visible column.
    TDBGridEhSelectionType kind = ExportAll ? gstAll : Grid->Selection()->Kind();
    // With nothing to export, not even BeginOutput runs and the string stays empty. The RTF writer
    // relies on that.
    if (kind == gstNon || !ds || !ds->Active()) return;
    PositionGuard guard(ds, true);
    footerRows_ = Grid->FooterRowCount();
    // FooterTotals holds one fixed-point total per footer row and column, at index row × columns +
    // column. With 2 footer rows and 3 columns there are 6 totals, and row 1, column 2 is at 5.
    // BeginOutput runs before the title row.
    auto start = [&](std::vector<TColumnEh*> cols) {
        Columns = std::move(cols);
        FooterTotals.assign(size_t(footerRows_) * Columns.size(), 0);
        BeginOutput();
        if (Grid->Options().Contains(dgTitles)) PutTitleRow();
    };
    switch (kind) {
    case gstRecordBookmarks: {
        // Each selected record is summed and written in the list's order, one move per bookmark.
        start(Grid->VisibleColumns());
        // The list is kept in the order the rows are shown.
        TBookmarkListEh* rows = Grid->Selection()->Rows();
        for (int i = 0; i < rows->Count(); ++i) {
            ds->GotoBookmark(rows->BookmarkAt(i));
            SumFooterValues();
            PutRecordRow();
        }
        break;
    }
    // Walks from the top row down to and including the bottom row, since the bookmark is compared
    // after the row is written. The walk also stops at the end of the data set.
    case gstRectangle: {
        start(rectangleColumns(Grid));
        TDBGridEhSelectionRect* r = Grid->Selection()->Rect();
        TBookmark bottom = r->BottomRow();
        ds->GotoBookmark(r->TopRow());
        while (!ds->Eof()) {
            PutRecordRow();
            SumFooterValues();
            if (ds->GetBookmark() == bottom) break;
            ds->Next();
        }
        break;
    }
    // Every record from the first one, with either the selected columns or all visible ones.
    case gstColumns:
    case gstAll:
        start(kind == gstColumns ? selectedColumns(Grid) : Grid->VisibleColumns());
        for (ds->First(); !ds->Eof(); ds->Next()) {
            PutRecordRow();
            SumFooterValues();
        }
        break;
    default: break;
    }
    // Footer rows come after all records, so their totals cover exactly the exported rows.
    for (int row = 0; row < footerRows_; ++row) PutFooterRow(row);
    // The record is put back before EndOutput. That also disarms the guard, so its destructor does
    // not move again.
    guard.restoreNow();
    EndOutput();
}

// Every column starts from fresh parameters, so a change one column's event makes does not carry
// into the next. Row and Col -1 mark a cell that is not on screen. The grid's event runs first,
// then the column's event, and PutCell gets whatever they left.
void TDBGridEhExport::PutRecordRow() {
    for (TColumnEh* c : Columns) {
        CellParams.Row = -1;
        CellParams.Col = -1;
        CellParams.State = TGridDrawState();
        cellFont_->Assign(c->Font());
        CellParams.Background = c->Color();
        CellParams.Alignment = c->Alignment();
        CellParams.Text = Grid->CellDisplayText(c);
        CellParams.CheckboxState = c->CheckboxState();
        CellParams.ReadOnly = false;
        if (Grid->OnGetCellParams) Grid->OnGetCellParams(Grid, c, cellFont_.get(), CellParams.Background, {});
        if (c->OnGetCellParams) c->OnGetCellParams(c, false, &CellParams);
        PutCell(c, CellParams);
    }
}

void TDBGridEhExport::SumFooterValues() {
    // Sums in ten-thousandths. A Sum footer adds the value × 10000 rounded half-even and skips
    // nulls; a Count footer adds 10000 for every record, nulls included. For example, values
    // 1.23456 and 2 give 12346 + 20000 = 32346, shown as 3.2346.
    TDataSet* ds = gridDataSet(Grid);
    for (int row = 0; row < footerRows_; ++row)
        for (size_t i = 0; i < Columns.size(); ++i) {
            TColumnEh* c = Columns[i];
            TColumnFooterEh* f = c->FooterOfRow(row);
            // A footer without its own field name sums the column's field. A field that cannot be
            // found leaves its total at 0.
            TField* field = ds->FindField(f->FieldName().empty() ? c->FieldName() : f->FieldName());
            if (!field) continue;
            int64_t& total = FooterTotals[size_t(row) * Columns.size() + i];
            if (f->ValueType() == fvtSum && !field->IsNull()) total += roundHalfEven(field->AsFloat() * 10000.0);
            else if (f->ValueType() == fvtCount) total += 10000;
        }
}

// The total is turned back into a number by dividing by 10000. For example, a count total of 30000
// prints as 3.
std::string TDBGridEhExport::FooterValueText(int Row, int Pos) const {
    TColumnEh* c = Columns[size_t(Pos)];
    TColumnFooterEh* f = c->FooterOfRow(Row);
    double v = double(FooterTotals[size_t(Row) * Columns.size() + size_t(Pos)]) / 10000.0;
    // The text depends on the field's type; types not listed give an empty cell.
    if (f->ValueType() == fvtCount) return FloatToStr(v);
    TDataSet* ds = gridDataSet(Grid);
    TField* field = ds ? ds->FindField(f->FieldName().empty() ? c->FieldName() : f->FieldName()) : nullptr;
    if (!field) return "";
    switch (field->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
        if (!field->DisplayFormat().empty()) return FormatFloat(field->DisplayFormat(), v);
        // Without a display format, an integer field's sum is rounded half-even. For example, a
        // total of 25000 is 2.5 and prints as 2.
        return std::to_string(roundHalfEven(v));
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
        if (!field->DisplayFormat().empty()) return FormatFloat(field->DisplayFormat(), v);
        // Currency sums pass the integer total itself rather than the double quotient, and use the
        // locale's currency decimals.
        if (field->DataType() == ftCurrency ||
            (dynamic_cast<TFloatField*>(field) && static_cast<TFloatField*>(field)->Currency()))
            return CurrToStrF(Currency::FromRaw(FooterTotals[size_t(Row) * Columns.size() + size_t(Pos)]), ffCurrency,
                              FormatSettings.CurrencyDecimals);
        return FloatToStr(v);
    default: return "";
    }
}

// Sum and Count texts come from this export's own totals. Other footer kinds ask the grid. The
// grid's footer event runs last and may change the text, colours, alignment and font.
void TDBGridEhExport::FooterCell(int Row, int Pos, std::string& Text, TAlignment& Alignment, TColor& Background,
                                 TFont* Font) {
    TColumnEh* c = Columns[size_t(Pos)];
    TColumnFooterEh* f = c->FooterOfRow(Row);
    Font->Assign(f->Font());
    Background = f->Color();
    Alignment = f->Alignment();
    Text = f->ValueType() == fvtSum || f->ValueType() == fvtCount ? FooterValueText(Row, Pos)
                                                                   : Grid->GetFooterValue(Row, c);
    if (Grid->OnGetFooterParams)
        Grid->OnGetFooterParams(Grid, c->Index(), Row, c, Font, Background, Alignment, {}, Text);
}

void TDBGridEhExport::PutFooterRow(int Row) {
    // One font serves the whole row, since FooterCell assigns the footer's font into it before
    // each cell.
    TFont font;
    for (size_t i = 0; i < Columns.size(); ++i) {
        std::string text;
        TAlignment al;
        TColor bg;
        FooterCell(Row, int(i), text, al, bg, &font);
        PutFooterCell(int(i), Row, text, al, bg, &font, Columns[i]);
    }
}

// ----------------------------------------------------------- text, CSV --

void TDBGridEhExportAsText::ExportStream(std::string& Out, bool ExportAll) {
    // Reset on each export, so an exporter used twice does not start its second output with a line
    // break.
    AtFirstRow = true;
    TDBGridEhExport::ExportStream(Out, ExportAll);
}

void TDBGridEhExportAsText::StartRow() {
    // The line break goes before every row but the first, so the text ends without one.
    if (!AtFirstRow) Put("\r\n");
    AtFirstRow = false;
    AtFirstCell = true;
}

void TDBGridEhExportAsText::StartCell() {
    // A tab goes before every cell but the first in its row.
    if (!AtFirstCell) Put("\t");
    AtFirstCell = false;
}

// Other programs read a tab or a line end inside a cell as the table's own.
std::string TDBGridEhExportAsText::CellText(const std::string& text) const {
    // For example, "a\tb" and "a\r\nb" become "a b" and "a  b".
    std::string s = text;
    for (char& ch : s)
        if (ch == '\t' || ch == '\r' || ch == '\n') ch = ' ';
    return s;
}

void TDBGridEhExportAsText::PutTitleRow() {
    // The captions go through the same cleaning as cell text.
    StartRow();
    for (TColumnEh* c : Columns) {
        StartCell();
        Put(CellText(c->Title()->Caption()));
    }
}

void TDBGridEhExportAsText::PutRecordRow() {
    // The base walks the columns and calls the virtual PutCell for each, which adds the tabs.
    StartRow();
    TDBGridEhExport::PutRecordRow();
}

void TDBGridEhExportAsText::PutCell(TColumnEh*, TColCellParamsEh& Params) {
    StartCell();
    Put(CellText(Params.Text));
}

void TDBGridEhExportAsText::PutFooterRow(int Row) {
    // Footer cells are written like record cells: a new line, then tab-separated texts from
    // PutFooterCell.
    StartRow();
    TDBGridEhExport::PutFooterRow(Row);
}

void TDBGridEhExportAsText::PutFooterCell(int, int, const std::string& Text, TAlignment, TColor, TFont*, TColumnEh*) {
    StartCell();
    Put(CellText(Text));
}

void TDBGridEhExportAsCSV::StartCell() {
    // Rows still begin with CR LF from the text writer; only the cell separator changes.
    if (!AtFirstCell) Put(std::string(1, Separator));
    AtFirstCell = false;
}

// Every cell is quoted and inner quotes are doubled, so He said "hi" becomes "He said ""hi""".
// Tabs and line ends stay inside the quotes.
std::string TDBGridEhExportAsCSV::CellText(const std::string& text) const {
    std::string s = "\"";
    for (char ch : text) {
        if (ch == '"') s += '"';
        s += ch;
    }
    return s + "\"";
}

// -------------------------------------------------------------- VCLDBIF --

void TDBGridEhExportAsVCLDBIF::BeginOutput() {
    // The header is a 7-byte signature, a version byte 1, a 4-byte column count, then two bytes
    // per column: a visibility flag and a 0 that ends an empty name. The importer reads it in that
    // order.
    Put("VCLDBIF");
    Put(std::string(1, '\1'));
    Put(putInt32(int32_t(Columns.size())));
    for (TColumnEh* c : Columns) {
        Put(std::string(1, c->Visible() ? '\1' : '\0'));
        Put(std::string(1, '\0'));
    }
}

// Tag 0 ends the stream; the importer sets EndOfInput on it.
void TDBGridEhExportAsVCLDBIF::EndOutput() { Put(std::string(1, '\0')); }

// Each cell is one tag byte plus its data: 1 no value, 2 null, 3 an int32, 4 an 8-byte double in
// host byte order, 5 GBK text and 6 raw bytes, both with a 4-byte length. For example, text "ab"
// is 05 02 00 00 00 61 62. A lookup column writes its key field.
void TDBGridEhExportAsVCLDBIF::PutCell(TColumnEh* Column, TColCellParamsEh&) {
    TField* f = valueField(Column);
    if (!f) {
        Put(std::string(1, '\1'));
        return;
    }
    if (f->IsNull()) {
        Put(std::string(1, '\2'));
        return;
    }
    switch (f->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
        Put(std::string(1, '\3') + putInt32(f->AsInteger()));
        break;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
    case ftFMTBcd: {
        double d = f->AsFloat();
        std::string b(8, '\0');
        std::memcpy(b.data(), &d, 8);
        Put(std::string(1, '\4') + b);
        break;
    }
    // Large integers and booleans travel as text here, not as numbers.
    case ftString:
    case ftBoolean:
    case ftMemo:
    case ftFixedChar:
    case ftLargeint:
    case ftGuid:
    case ftWideString: {
        // Lengths count bytes: text travels as GBK, as on disk.
        std::string s = Utf8ToGbk(f->AsString());
        Put(std::string(1, '\5') + putInt32(int32_t(s.size())) + s);
        break;
    }
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic: {
        std::string s = f->AsString();
        Put(std::string(1, '\6') + putInt32(int32_t(s.size())) + s);
        break;
    }
    default: Put(std::string(1, '\1')); break;
    }
}

// ------------------------------------------------------------------ RTF --

TDBGridEhExportAsRTF::TDBGridEhExportAsRTF() = default;
TDBGridEhExportAsRTF::~TDBGridEhExportAsRTF() = default;

// ColorToRGB resolves system colours first. The low byte, then the next two, become the three
// components given to the writer's colour table, whose index is the number used by \cf, \cb and
// \clcfpat.
int TDBGridEhExportAsRTF::colorIndex(TColor c) {
    TColor rgb = ColorToRGB(c);
    return rtf_->ColorIndex(uint8_t(rgb & 0xFF), uint8_t((rgb >> 8) & 0xFF), uint8_t((rgb >> 16) & 0xFF));
}

std::string TDBGridEhExportAsRTF::styledText(TFont* font, const std::string& text, TColor background) {
    // RTF sizes count half-points, so a 10-point font gives \fs20. The space after \cb ends the
    // last control word before the escaped text.
    std::string w = "\\fs" + std::to_string(font->Size() * 2);
    TFontStyles st = font->Style();
    if (st.Contains(fsBold)) w += "\\b";
    if (st.Contains(fsItalic)) w += "\\i";
    if (st.Contains(fsStrikeOut)) w += "\\strike";
    if (st.Contains(fsUnderline)) w += "\\ul";
    w += "\\f" + std::to_string(rtf_->FontIndex(font->Name()));
    w += "\\cf" + std::to_string(colorIndex(font->Color()));
    w += "\\cb" + std::to_string(colorIndex(background)) + " ";
    return w + RtfEscape(text);
}

void TDBGridEhExportAsRTF::ExportStream(std::string& Out, bool ExportAll) {
    // Unicode escapes with GBK fallbacks: the document says so in its header.
    rtf_ = std::make_unique<TRtfWriter>("{\\rtf0\\ansi\\ansicpg936\\uc2");
    // Black and white take the table's first entries, ahead of any colour the cells add.
    rtf_->AddColor(0, 0, 0);
    rtf_->AddColor(255, 255, 255);
    // The button-face colour is also entered into the table before the body is written; its index
    // is not kept.
    colorIndex(clBtnFace);
    std::string body;
    TDBGridEhExport::ExportStream(body, ExportAll);
    // With nothing exported, the body is just the closing brace, so the document still closes.
    if (body.empty()) body = "}";
    // The header is assembled after the walk because writing the body adds fonts and colours to
    // the writer's tables.
    std::string doc = rtf_->Document(); // header, tables, (empty body), "}"
    doc.resize(doc.size() - 1);        // the walk wrote the closing brace
    Out += doc + body;
    // The writer lives only for one export. colorIndex and styledText need it, so they are valid
    // only inside this method.
    rtf_.reset();
}

// Closes the document, since the final brace of the writer's own document is dropped.
void TDBGridEhExportAsRTF::EndOutput() { Put("}"); }

void TDBGridEhExportAsRTF::putRow(std::vector<Cell>& cells, const std::string& margin) {
    // The row's cells take their right edges in twips from the exported columns' widths, so cells
    // must not outnumber Columns.
    std::string r = "\\trowd\\trgaph40\r\n";
    int ppi = Screen->PixelsPerInch();
    int edge = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        Cell& c = cells[i];
        // Borders are drawn only on the sides a cell flags. Title blocks clear the inner ones.
        if (c.Left) r += "\\clbrdrl\\brdrs\\brdrcf0\r\n";
        if (c.Top) r += "\\clbrdrt\\brdrs\\brdrcf0\r\n";
        if (c.Bottom) r += "\\clbrdrb\\brdrs\\brdrcf0\r\n";
        if (c.Right) r += "\\clbrdrr\\brdrs\\brdrcf0\r\n";
        r += "\\clshdng10000\\clcfpat" + std::to_string(colorIndex(c.Background));
        // Edges accumulate: pixels / ppi × 1440, truncated per column. For example, widths 64 and
        // 96 at 96 ppi give \cellx960 and \cellx2400.
        edge += int(double(Columns[i]->Width()) / ppi * 1440);
        r += "\\cellx" + std::to_string(edge) + "\r\n";
    }
    r += "{\\trrh0\r\n";
    for (Cell& c : cells) {
        const char* al = c.Alignment == taRightJustify ? "\\qr" : c.Alignment == taCenter ? "\\qc" : "\\ql";
        // A cell merged into its neighbour's title keeps no text of its own.
        if (c.Empty) {
            r += std::string("\\pard\\intbl{\\qc") + styledText(c.Font.get(), "", c.Background) + "\\cell}\r\n";
            continue;
        }
        // margin is the space before and after the paragraph, in twips, passed as text.
        r += std::string("\\pard\\intbl{") + al + "\\sb" + margin + "\\sa" + margin;
        r += styledText(c.Font.get(), c.Text, c.Background);
        r += "\\cell}\r\n";
    }
    r += "\\pard\\intbl\\row}\r\n";
    Put(r);
}

// Multi-level titles: one row per level of the title tree, top level
// first. A node spanning several columns or levels is one block of cells
// with its text in the top-left one and no borders inside the block.
void TDBGridEhExportAsRTF::PutTitleRow() {
    // Multi-level titles take their own path. Otherwise there is one row of column titles, with 12
    // twips of spacing on a flat grid and 24 otherwise.
    if (Grid->UseMultiTitle() && !Columns.empty()) {
        putTitleLevels();
        return;
    }
    std::vector<Cell> cells(Columns.size());
    for (size_t i = 0; i < Columns.size(); ++i) {
        TColumnTitleEh* t = Columns[i]->Title();
        cells[i].Text = t->Caption();
        cells[i].Alignment = t->Alignment();
        cells[i].Background = t->Color();
        cells[i].Font = std::make_unique<TFont>();
        cells[i].Font->Assign(t->Font());
    }
    putRow(cells, Grid->Flat() ? "12" : "24");
}

void TDBGridEhExportAsRTF::putTitleLevels() {
    const size_t n = Columns.size();
    // Running heights are the bands the grid measured for its wrapped
    // captions, so a cell taller than its neighbours' levels spans as many
    // rows here as it does on screen.
    THeadTreeNode* root = Grid->HeadTree();
    // The grid measures every node's band height first; node[i] starts at each exported column's
    // leaf.
    Grid->SetTitleNodeHeights(root);
    std::vector<THeadTreeNode*> node(n);
    std::vector<int> height(n, 0);
    for (size_t i = 0; i < n; ++i) {
        node[i] = Grid->LeafFieldArr(Columns[i]->Index());
        if (node[i]) height[i] = node[i]->BandHeight;
    }
    // The matrix of nodes, row 0 the leaves: each pass lifts the columns
    // whose running height is the lowest one node up the tree.
    std::vector<std::vector<THeadTreeNode*>> matrix;
    // Row k of the matrix holds each column's node after k lifts. For example, leaf A (height 20)
    // under group G (20) beside leaf B (40) gives rows [A,B] then [G,B], so B's cell spans both
    // levels. A pass that lifts nothing ends the walk, and its row is kept only if it is the
    // first.
    for (bool first = true;; first = false) {
        int lowest = INT_MAX;
        for (size_t i = 0; i < n; ++i)
            if (node[i]) lowest = std::min(lowest, height[i]);
        std::vector<THeadTreeNode*> row = node;
        bool moved = false;
        for (size_t i = 0; i < n; ++i)
            if (node[i] && height[i] == lowest && node[i]->ParentNode) {
                node[i] = node[i]->ParentNode;
                height[i] += node[i]->BandHeight;
                moved = true;
            }
        if (first || moved) matrix.push_back(std::move(row));
        if (!moved) break;
    }
    const int levels = int(matrix.size());
    // Each level's cells; a block's inner cells are cleared and lose the
    // borders between them.
    std::vector<std::vector<Cell>> rows(static_cast<size_t>(levels));
    for (auto& row : rows) row.resize(n);
    // Goes from the top level down, so each node claims its block at its highest row. A block
    // reaches down while the rows below hold the same node and right while the next columns do.
    for (int r = levels - 1; r >= 0; --r)
        for (size_t c = 0; c < n; ++c) {
            Cell& cell = rows[size_t(r)][c];
            THeadTreeNode* at = matrix[size_t(r)][c];
            // Cells already inside a block, and columns without a tree node, are left as they are.
            if (cell.Empty || !at) continue;
            int below = r;
            while (below > 0 && matrix[size_t(below - 1)][c] == at) --below;
            size_t right = c;
            while (right + 1 < n && matrix[size_t(r)][right + 1] == at) ++right;
            for (int rr = below; rr <= r; ++rr)
                for (size_t cc = c; cc <= right; ++cc) {
                    Cell& b = rows[size_t(rr)][cc];
                    // Only the top-left cell keeps the caption. Borders go on the block's outer
                    // sides, Top on its highest level and Bottom on its lowest.
                    b.Empty = rr != r || cc != c;
                    b.Left = cc == c;
                    b.Right = cc == right;
                    b.Top = rr == r;
                    b.Bottom = rr == below;
                }
            cell.Text = at->Caption;
        }
    const int ppi = Screen->PixelsPerInch();
    // Half the grid's title margin in twips, less 20. For example, margin 10 at 96 ppi gives 5 /
    // 96 × 1440 = 75, minus 20, which is 55.
    const std::string margin = std::to_string(int(double(Grid->VTitleMargin()) / 2 / ppi * 1440 - 20));
    // The top level is written first, so the leaves come last, just above the records.
    for (int r = levels - 1; r >= 0; --r) {
        std::vector<Cell>& cells = rows[size_t(r)];
        for (size_t c = 0; c < n; ++c) {
            Cell& cell = cells[c];
            cell.Alignment = taCenter;
            cell.Font = std::make_unique<TFont>();
            // The leaves in their column's title colours, the levels above
            // in the grid's.
            TColumnTitleEh* t = Columns[c]->Title();
            cell.Font->Assign(r == 0 ? t->Font() : Grid->TitleFont());
            // The background follows the same rule as the font: leaf colour from the column title,
            // levels above in the grid's fixed colour.
            cell.Background = r == 0 ? t->Color() : Grid->FixedColor();
        }
        putRow(cells, margin);
    }
}

// Sets the shared cell parameters as the base does, but copies each result, font included, into
// its own cell, because the row is written as a whole after the loop.
void TDBGridEhExportAsRTF::PutRecordRow() {
    std::vector<Cell> cells(Columns.size());
    size_t i = 0;
    // The base fills the cell parameters per column; keep each one.
    for (TColumnEh* c : Columns) {
        CellParams.State = TGridDrawState();
        cellFont_->Assign(c->Font());
        CellParams.Background = c->Color();
        CellParams.Alignment = c->Alignment();
        CellParams.Text = Grid->CellDisplayText(c);
        CellParams.CheckboxState = c->CheckboxState();
        if (Grid->OnGetCellParams) Grid->OnGetCellParams(Grid, c, cellFont_.get(), CellParams.Background, {});
        if (c->OnGetCellParams) c->OnGetCellParams(c, false, &CellParams);
        cells[i].Text = CellParams.Text;
        cells[i].Alignment = CellParams.Alignment;
        cells[i].Background = CellParams.Background;
        cells[i].Font = std::make_unique<TFont>();
        cells[i].Font->Assign(cellFont_.get());
        ++i;
    }
    putRow(cells, Grid->Flat() ? "12" : "24");
}

void TDBGridEhExportAsRTF::PutFooterRow(int Row) {
    std::vector<Cell> cells(Columns.size());
    for (size_t i = 0; i < Columns.size(); ++i) {
        cells[i].Font = std::make_unique<TFont>();
        // FooterCell fills each cell's text, alignment, background and its own font directly.
        FooterCell(Row, int(i), cells[i].Text, cells[i].Alignment, cells[i].Background, cells[i].Font.get());
    }
    putRow(cells, Grid->Flat() ? "12" : "24");
}

// ================================================================ import

TField* TDBGridEhImport::TargetField(TColumnEh* Column) const { return valueField(Column); }

void TDBGridEhImport::ImportFile(const std::string& FileName, bool ImportAll) {
    // The file is read whole as bytes; its format is left to the subclass's readers.
    std::ifstream f(FileName, std::ios::binary);
    if (!f) throw EFOpenError("无法打开文件 \"" + FileName + "\"");
    std::string in((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ImportStream(in, ImportAll);
}

// Skips the value silently when the column, its target field or the data set cannot be changed.
void TDBGridEhImport::StoreValue(TColumnEh* Column, const Variant& Value, bool AsText) {
    if (!Column || !Column->CanModify(false)) return;
    TField* f = TargetField(Column);
    if (!f) return;
    TDataSet* ds = f->DataSet();
    if (!ds->CanModify()) return;
    try {
        // Starts editing if needed. If Edit leaves the data set in another state, nothing is
        // stored.
        if (ds->State() != dsEdit && ds->State() != dsInsert) ds->Edit();
        if (ds->State() != dsEdit && ds->State() != dsInsert) return;
        // AsText goes through the field's text conversion; otherwise the typed value is set
        // directly.
        if (AsText)
            f->SetText(VarToStr(Value));
        else
            f->SetValue(Value);
    } catch (const Exception& e) {
        if (IgnoreErrors) return;
        // Yes skips this value, No stops the whole import with EAbort, and All skips this one and
        // every later error in this import.
        int r = MessageDlg("Error during insert value:\n" + e.Message + "\n\nIgnore error?", mtError,
                           {mbYes, mbNo, mbAll}, 0);
        if (r == mrNo) throw EAbort("");
        if (r == mrAll) IgnoreErrors = true;
    }
}

// Each pass makes one new record and fills it from the next input row. In insert mode Next moves
// past it, so the following insert lands after it.
void TDBGridEhImport::InsertRecords(bool appendMode) {
    TDataSet* ds = gridDataSet(Grid);
    while (!EndOfInput) {
        size_t before = pos_;
        if (appendMode)
            ds->Append();
        else
            ds->Insert();
        bool consumed = GetRecordRow();
        ds->Post();
        if (!appendMode) ds->Next();
        // Input that gives no record must not make records for ever.
        if (!consumed && pos_ == before) break;
    }
}

// The reading state is reset on each import, ignore-errors included.
void TDBGridEhImport::ImportStream(const std::string& In, bool ImportAll) {
    in_ = &In;
    pos_ = 0;
    EndOfInput = false;
    IgnoreErrors = false;
    TDataSet* ds = gridDataSet(Grid);
    if (!ds || !ds->Active()) return;
    // An import of all rows clears the selection, so its kind is read afresh below, and starts at
    // the first record and the first visible column.
    if (ImportAll) {
        Grid->Selection()->Clear();
        ds->First();
        std::vector<TColumnEh*> vis = Grid->VisibleColumns();
        if (!vis.empty()) Grid->SetSelectedIndex(vis.front()->Index());
    }
    // At the end of the data, new rows are appended. A record already being inserted makes every
    // branch insert, and then the position is not put back.
    bool appendMode = ds->Eof();
    bool insertMode = ds->State() == dsInsert;
    PositionGuard guard(ds, !insertMode);
    // EndInput runs on every exit from here, thrown errors included.
    ScopeExit ended([this] { EndInput(); });
    TDBGridEhSelectionType kind = Grid->Selection()->Kind();
    // Reads one input row into the current record, then lets next decide whether another record
    // follows.
    auto walk = [&](auto next) {
        while (!EndOfInput) {
            GetRecordRow();
            if (!next()) break;
        }
    };
    switch (kind) {
    case gstNon: {
        // Without a selection, cells go to the focused column and the visible ones to its right.
        for (int i = std::max(0, Grid->SelectedIndex()); i < Grid->Columns()->Count(); ++i)
            if (Grid->Columns()->Items(i)->Visible()) Columns.push_back(Grid->Columns()->Items(i));
        ReadPrefix();
        if (insertMode) {
            InsertRecords(appendMode);
            break;
        }
        // Goes back to the starting record and disarms the guard, so the position stays where the
        // import ends.
        guard.restoreNow();
        // Existing records are overwritten one per input row until the records or the input run
        // out. Rows still left are appended only when the grid allows appending.
        while (!ds->Eof() && !EndOfInput) {
            GetRecordRow();
            ds->Next();
        }
        if (Grid->AllowedOperations().Contains(alopAppendEh)) {
            guard.restore = false;
            InsertRecords(true);
        }
        break;
    }
    case gstRecordBookmarks: {
        // One input row per selected record, in the list's order; input rows beyond them are
        // dropped.
        Columns = Grid->VisibleColumns();
        ReadPrefix();
        if (insertMode) {
            InsertRecords(appendMode);
            break;
        }
        TBookmarkListEh* rows = Grid->Selection()->Rows();
        for (int i = 0; i < rows->Count() && !EndOfInput; ++i) {
            ds->GotoBookmark(rows->BookmarkAt(i));
            GetRecordRow();
        }
        break;
    }
    case gstRectangle: {
        // Cells go only to the rectangle's columns, from its top row to its bottom row or the end
        // of the data.
        Columns = rectangleColumns(Grid);
        ReadPrefix();
        if (insertMode) {
            InsertRecords(appendMode);
            break;
        }
        TBookmark bottom = Grid->Selection()->Rect()->BottomRow();
        ds->GotoBookmark(Grid->Selection()->Rect()->TopRow());
        walk([&] {
            if (ds->GetBookmark() == bottom) return false;
            ds->Next();
            return !ds->Eof();
        });
        break;
    }
    case gstColumns:
    case gstAll: {
        // From the first record on, one input row per record, with no appending past the last one.
        Columns = kind == gstColumns ? selectedColumns(Grid) : Grid->VisibleColumns();
        ReadPrefix();
        if (insertMode) {
            InsertRecords(appendMode);
            break;
        }
        ds->First();
        walk([&] {
            ds->Next();
            return !ds->Eof();
        });
        break;
    }
    }
    // Posts the edit StoreValue opened on the last record touched.
    if (ds->State() == dsEdit) ds->Post();
}

// ---------------------------------------------------------------- text --

// Line ends: CR LF as written by this grid, LF as most programs here
// write, and a lone CR as older ones do.
int TDBGridEhImportAsText::checkState() {
    // Kinds: 0 an ordinary character, 1 a tab, 2 a line end, 3 the end of input. For example,
    // "a\r\nb" gives 0, 2 (CR and LF taken together), 0, then 3.
    if (pos_ >= in_->size()) {
        currentKind_ = 3;
        EndOfInput = true;
        return currentKind_;
    }
    currentChar_ = (*in_)[pos_++];
    if (currentChar_ == '\t') {
        currentKind_ = 1;
    } else if (currentChar_ == '\r') {
        if (pos_ < in_->size() && (*in_)[pos_] == '\n') ++pos_;
        currentKind_ = 2;
    } else if (currentChar_ == '\n') {
        currentKind_ = 2;
    } else {
        currentKind_ = 0;
    }
    return currentKind_;
}

int TDBGridEhImportAsText::readCellText() {
    // The cell starts with the character already read and grows until a tab, line end or end of
    // input. A tab is consumed, so the kind left is what follows it. For example, "ab\tc" gives
    // "ab" with 'c' read.
    cellText_ = std::string(1, currentChar_);
    while (checkState() == 0) cellText_ += currentChar_;
    if (currentKind_ == 1) checkState();
    return currentKind_;
}

// Reads the first character, so GetRecordRow starts with a known kind. Empty input ends the import
// at once.
void TDBGridEhImportAsText::ReadPrefix() { checkState(); }

void TDBGridEhImportAsText::storeText(TColumnEh* c) {
    if (!c || !c->CanModify(false)) return;
    TField* f = c->Field();
    // A lookup cell is found by its shown text in the lookup table, and that entry's key is
    // stored. With no match the field keeps its value.
    if (f && f->FieldKind() == fkLookup) {
        if (f->KeyFields().empty() || !f->LookupDataSet()) return;
        TDataSet* lk = f->LookupDataSet();
        // An entry spelled exactly (ignoring case) wins over one that only
        // starts with the text.
        bool found = lk->Locate(f->LookupResultField(), Variant(cellText_), loCaseInsensitive) ||
                     lk->Locate(f->LookupResultField(), Variant(cellText_), loCaseInsensitive | loPartialKey);
        if (!found) return;
        StoreValue(c, lk->FieldByName(f->LookupKeyFields())->Value(), false);
        return;
    }
    // The text's position in the pick list chooses the key list entry. Text not in the list, or a
    // key list too short, stores null.
    if (c->GetColumnType() == ctKeyPickList) {
        int i = c->PickList()->IndexOf(cellText_);
        if (i < 0 || i >= c->KeyList()->Count())
            StoreValue(c, Null(), false);
        else
            StoreValue(c, Variant(c->KeyList()->Strings(i)), true);
        return;
    }
    StoreValue(c, Variant(cellText_), true);
}

bool TDBGridEhImportAsText::GetRecordRow() {
    // Gives false only at the end of input, which is what stops InsertRecords.
    if (currentKind_ == 3) return false;
    size_t i = 0;
    if (currentKind_ == 0) {
        readCellText();
        if (!Columns.empty()) storeText(Columns[0]);
        i = 1;
    }
    // For example, "x\t\ty\n" gives the cells "x", "" and "y": a tab right after a tab is an empty
    // cell, and it still stores an empty text.
    while (currentKind_ == 0 || currentKind_ == 1) {
        if (currentKind_ == 1) {
            cellText_.clear();
            checkState();
        } else {
            readCellText();
        }
        // Cells beyond the chosen columns are read and dropped.
        if (i < Columns.size()) storeText(Columns[i]);
        ++i;
    }
    // Reads past the line end, so the next row starts with its first kind known.
    checkState();
    return true;
}

// ------------------------------------------------------------- VCLDBIF --

void TDBGridEhImportAsVCLDBIF::need(size_t n) const {
    // Every reader below checks with need before advancing, so pos_ never passes the end and the
    // subtraction cannot wrap.
    if (in_->size() - pos_ < n)
        throw Exception("TDBGridEhImportAsVCLDBIF.ReadPrefix: Invalid VCLDBIF format");
}

// Mirrors putInt32: bytes 02 01 00 00 give 258.
int32_t TDBGridEhImportAsVCLDBIF::readInt32() {
    need(4);
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(static_cast<unsigned char>((*in_)[pos_ + size_t(i)])) << (8 * i);
    pos_ += 4;
    return int32_t(v);
}

void TDBGridEhImportAsVCLDBIF::ReadPrefix() {
    // Twelve bytes: the 7-byte signature, the version byte, which is skipped, and the 4-byte
    // column count.
    need(12);
    if (in_->compare(0, 7, "VCLDBIF") != 0)
        throw Exception("TDBGridEhImportAsVCLDBIF.ReadPrefix: Invalid VCLDBIF format");
    pos_ = 8;
    columnCount_ = readInt32();
    // Every column takes at least its two header bytes.
    if (columnCount_ < 1 || size_t(columnCount_) > (in_->size() - pos_) / 2)
        throw Exception("TDBGridEhImportAsVCLDBIF.ReadPrefix: Invalid VCLDBIF format");
    // Each column header is a flag byte and a name ending in a NUL, which is skipped whole.
    for (int i = 0; i < columnCount_; ++i) {
        need(1);
        ++pos_; // the visible flag
        size_t z = in_->find('\0', pos_);
        if (z == std::string::npos) throw Exception("TDBGridEhImportAsVCLDBIF.ReadPrefix: Invalid VCLDBIF format");
        pos_ = z + 1;
    }
    // Reads one value ahead, so GetRecordRow always finds the next cell in lastValue_.
    readValue();
}

void TDBGridEhImportAsVCLDBIF::readValue() {
    if (EndOfInput) return;
    need(1);
    unsigned char tag = static_cast<unsigned char>((*in_)[pos_++]);
    // Cleared first: tag 1 leaves an empty value, which GetRecordRow skips, while tag 2 stores a
    // null.
    lastValue_ = Variant();
    switch (tag) {
    // After tag 0, readValue reads nothing more, so pos_ stops moving.
    case 0: EndOfInput = true; break;
    case 2: lastValue_ = Null(); break;
    case 3: lastValue_ = Variant(int(readInt32())); break;
    case 4: {
        need(8);
        double d;
        std::memcpy(&d, in_->data() + pos_, 8);
        pos_ += 8;
        lastValue_ = Variant(d);
        break;
    }
    case 5:
    case 6: {
        int32_t len = readInt32();
        // A negative length is rejected before the cast, so it cannot turn into a huge size for
        // need.
        if (len < 0) throw Exception("TDBGridEhImportAsVCLDBIF.ReadPrefix: Invalid VCLDBIF format");
        need(size_t(len));
        std::string s = in_->substr(pos_, size_t(len));
        pos_ += size_t(len);
        // Tag 5 text is turned back from GBK to UTF-8, mirroring the writer; tag 6 bytes are kept
        // as they are.
        lastValue_ = Variant(tag == 5 ? GbkToUtf8(s) : s);
        break;
    }
    default: break; // 1 and unknown tags: no value
    }
}

bool TDBGridEhImportAsVCLDBIF::GetRecordRow() {
    // Each column stores the value read ahead and then reads the next. Values for columns beyond
    // the selection are consumed and dropped.
    size_t before = pos_;
    for (int i = 0; i < columnCount_; ++i) {
        TColumnEh* c = size_t(i) < Columns.size() ? Columns[size_t(i)] : nullptr;
        if (!lastValue_.IsEmpty() && c) StoreValue(c, lastValue_, false);
        readValue();
    }
    // False once the end tag has been read, since nothing more is consumed. That stops
    // InsertRecords.
    return pos_ != before;
}

// ============================================================= clipboard

void CopyGridToClipboard(TCustomDBGridEh* Grid, bool ExportAll) {
    // The clipboard stays open across four separate exports, each walking the data set itself. The
    // scope guard closes it and re-enables controls even if an export throws.
    TDataSet* ds = gridDataSet(Grid);
    if (!ds) return;
    TClipboard* cb = Clipboard();
    cb->Open();
    ds->DisableControls();
    ScopeExit done([&] {
        cb->Close();
        ds->EnableControls();
    });
    // CSV and RTF get a closing NUL. VCLDBIF gets none: its own tag 0 ends it, and its binary data
    // may hold zeros.
    auto bytes = [](const std::string& s, bool zero) {
        std::vector<unsigned char> v(s.begin(), s.end());
        if (zero) v.push_back(0);
        return v;
    };
    // The text format carries no NUL: the platform's text setter ends it.
    cb->SetAsText(ExportGridToString<TDBGridEhExportAsText>(Grid, ExportAll));
    cb->SetBuffer("Csv", bytes(ExportGridToString<TDBGridEhExportAsCSV>(Grid, ExportAll), true));
    cb->SetBuffer("Rich Text Format", bytes(ExportGridToString<TDBGridEhExportAsRTF>(Grid, ExportAll), true));
    cb->SetBuffer("VCLDBIF", bytes(ExportGridToString<TDBGridEhExportAsVCLDBIF>(Grid, ExportAll), false));
}

namespace {
// Declared ahead so ClearGridSelection can use it. It clears without asking.
void clearSelection(TCustomDBGridEh* Grid, TDataSet* ds, TDBGridEhSelectionType kind);
}

// Only an active data set with a selection, or with All, is touched.
void ClearGridSelection(TCustomDBGridEh* Grid, bool All) {
    TDataSet* ds = gridDataSet(Grid);
    if (!ds || !ds->Active()) return;
    TDBGridEhSelectionType kind = All ? gstAll : Grid->Selection()->Kind();
    if (kind == gstNon) return;
    if (Grid->Options().Contains(dgConfirmDelete)) {
        // Every mass change asks, the deletion of everything included.
        std::string q = kind == gstRectangle || kind == gstColumns ? "清除选中的单元格吗？"
                        : kind == gstRecordBookmarks && Grid->Selection()->Rows()->Count() < 2
                            ? "删除记录吗？"
                            : "删除所有选中的记录吗？";
        if (MessageDlg(q, mtConfirmation, {mbOK, mbCancel}, 0) == mrCancel) return;
    }
    clearSelection(Grid, ds, kind);
}

namespace {
void clearSelection(TCustomDBGridEh* Grid, TDataSet* ds, TDBGridEhSelectionType kind) {
    // Each column is cleared only where the column, its value field and that field's data set
    // allow changes. Editing starts on the current record as needed.
    auto clearCells = [&](const std::vector<TColumnEh*>& cols) {
        for (TColumnEh* c : cols) {
            if (!c->CanModify(false)) continue;
            TField* f = valueField(c);
            if (!f || !f->DataSet()->CanModify()) continue;
            if (ds->State() != dsEdit && ds->State() != dsInsert) ds->Edit();
            if (ds->State() == dsEdit || ds->State() == dsInsert) f->Clear();
        }
    };
    // Only cell clearing puts the record back; deleting branches disarm the guard.
    PositionGuard guard(ds, kind == gstRectangle || kind == gstColumns);
    switch (kind) {
    case gstRecordBookmarks: {
        guard.restore = false;
        // The bookmarks are copied out before any delete, and each is checked, so records already
        // gone are skipped.
        std::vector<TBookmark> marks;
        TBookmarkListEh* rows = Grid->Selection()->Rows();
        for (int i = 0; i < rows->Count(); ++i) marks.push_back(rows->BookmarkAt(i));
        for (const TBookmark& b : marks)
            if (ds->BookmarkValid(b)) {
                ds->GotoBookmark(b);
                ds->Delete();
            }
        Grid->Selection()->Clear();
        break;
    }
    case gstRectangle: {
        std::vector<TColumnEh*> cols = rectangleColumns(Grid);
        TBookmark bottom = Grid->Selection()->Rect()->BottomRow();
        ds->GotoBookmark(Grid->Selection()->Rect()->TopRow());
        while (!ds->Eof()) {
            clearCells(cols);
            if (ds->GetBookmark() == bottom) break;
            ds->Next();
        }
        break;
    }
    case gstColumns:
        // The selected columns are fetched again for every record.
        for (ds->First(); !ds->Eof(); ds->Next()) clearCells(selectedColumns(Grid));
        break;
    case gstAll:
        guard.restore = false;
        // Deletes from the first record on until the data set is empty.
        ds->First();
        // Stops when a delete does not lower the count (a data set that
        // refuses or re-adds the record).
        while (!ds->IsEmpty()) {
            int before = ds->RecordCount();
            ds->Delete();
            if (ds->RecordCount() >= before) break;
        }
        Grid->Selection()->Clear();
        break;
    default: break;
    }
    // Posts the edit opened on the last record cleared.
    if (ds->State() == dsEdit) ds->Post();
}
} // namespace

// The clipboard is filled first. If the question is cancelled, the data stays but the clipboard
// still holds the copy.
void CutGridToClipboard(TCustomDBGridEh* Grid, bool ExportAll) {
    CopyGridToClipboard(Grid, ExportAll);
    ClearGridSelection(Grid, ExportAll);
}

void PasteGridFromClipboard(TCustomDBGridEh* Grid, bool ImportAll) {
    TClipboard* cb = Clipboard();
    // The typed format is preferred, since it keeps nulls, numbers and lookup keys; plain text is
    // the fallback.
    if (cb->HasFormat("VCLDBIF")) {
        std::vector<unsigned char> b = cb->GetBuffer("VCLDBIF");
        ImportIntoGrid<TDBGridEhImportAsVCLDBIF>(Grid, std::string(b.begin(), b.end()), ImportAll);
    } else if (cb->HasFormat(CF_TEXT)) {
        std::string t = cb->AsText();
        // Text stops at its first NUL, so a terminator never ends up as cell text.
        size_t z = t.find('\0');
        if (z != std::string::npos) t.resize(z);
        ImportIntoGrid<TDBGridEhImportAsText>(Grid, t, ImportAll);
    }
}

// Each hook works on the current selection, never on the whole grid.
TDBGridEhEditActionHooks MakeDBGridEhImpExpHooks() {
    TDBGridEhEditActionHooks h;
    h.Copy = [](TCustomDBGridEh* g) { CopyGridToClipboard(g, false); };
    h.Cut = [](TCustomDBGridEh* g) { CutGridToClipboard(g, false); };
    h.Paste = [](TCustomDBGridEh* g) { PasteGridFromClipboard(g, false); };
    // The grid has asked already when it clears cells itself.
    h.ClearCells = [](TCustomDBGridEh* g) {
        // Goes straight to clearSelection, skipping the confirmation ClearGridSelection would
        // show.
        TDataSet* ds = gridDataSet(g);
        if (ds && ds->Active() && g->Selection()->Kind() != gstNon) clearSelection(g, ds, g->Selection()->Kind());
    };
    return h;
}
