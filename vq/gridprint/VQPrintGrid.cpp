// The grid print component's life cycle, layout and band handlers. The
// layout puts each span page's column titles in a title band hanging under
// the page header, its rows in a data band over the data set, and under
// those either a group or a filler band that tops the page up with empty
// ruled rows; the handlers choose which span page's titles print and count
// pages within span pages for the page functions.
#include "VQPrintGrid.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "DB.h"
#include "Forms.h"
#include "Printers.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "vq/grid/VQDBGrid.h"
#include "vq/gridprint/QrFunctions.h"
#include "vq/gridprint/QrTextExport.h"
#include "vq/gridprint/QrPreview.h"

namespace vq::gridprint {

namespace {

// Doubles as "no colour set": a background colour equal to it leaves the label, cell or sum
// transparent, and any other colour makes it opaque.
constexpr TColor kWhite = TColor(0xFFFFFF);
constexpr int kScreenDpi = 96;

// Halves to even, as every measure of the layout rounds.
int Round(double v) { return int(std::nearbyint(v)); }

// Rounds to screen pixels at 96 per inch. For example, 210 mm gives 210 / 25.4 × 96 = 793.7, which
// rounds to 794.
int MmToPixels(double mm) { return Round(mm / 25.4 * kScreenDpi); }

// The height an auto-sized printable takes in the font.
int TextHeight(const TFont& f) { return QrTextHeight(f.Name(), f.Size(), "W") + 1; }
int TextWidth(const TFont& f, const std::string& text) { return QrTextWidth(f.Name(), f.Size(), text, f.Style()); }

// Copies all four font properties, so a printable never keeps part of the component's default
// font.
void ApplyFont(TQRPrintable* p, const TFont& f) {
    p->FontName = f.Name();
    p->FontSize = f.Size();
    p->FontStyle = f.Style();
    p->FontColor = f.Color();
}

// Right and centre map across; every other field alignment prints left-justified.
TAlignment FromField(TFieldAlignment a) {
    return a == faRightJustify ? taRightJustify : a == faCenter ? taCenter : taLeftJustify;
}

std::vector<std::string> Lines(const TStringList& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list.Strings(i));
    return out;
}

// A line of spaces counts as blank. This keeps an expression made only of spaces from creating a
// band entry.
bool Blank(const std::string& s) { return Trim(s).empty(); }

// Set only once a report is built and printing starts, and cleared by the clean-up. A PrintReport
// call made while another runs returns at once.
bool g_printBusy = false;

// One column of the printed source: a grid column, a field, or a layout
// line resolved to one of them.
struct SourceColumn {
    // Width is in pixels: a grid column's own width, a field's DisplayWidth times the width of "X"
    // plus one, or the width from a ColumnsLayout line.
    std::string FieldName;
    std::string Caption;
    TAlignment TitleAlignment = taCenter;
    TAlignment Alignment = taLeftJustify;
    int Width = 0;
};

}  // namespace

// One hook shared by every instance. When it is set, a preview hands the prepared pages to it
// instead of opening the built-in preview window.
TGridPreviewHook& GridPreviewHook() {
    static TGridPreviewHook hook;
    return hook;
}

// "<<" opens the left part, "||" the centre and ">>" the right, and each part runs to the next
// mark. For example, "<<Page||Title>>Date" gives Left "Page", Centre "Title", Right "Date". Text
// before any mark goes to Left.
THeadFootParts SplitHeadFootLine(const std::string& line) {
    const std::string s = Trim(line);
    THeadFootParts parts;
    auto markAt = [&](std::size_t i) -> std::string* {
        // A mark is two characters, so the last character can never start one.
        if (i + 1 >= s.size()) return nullptr;
        const std::string two = s.substr(i, 2);
        if (two == "<<") return &parts.Left;
        if (two == "||") return &parts.Centre;
        if (two == ">>") return &parts.Right;
        return nullptr;
    };
    std::size_t i = 0;
    while (i < s.size()) {
        if (std::string* part = markAt(i)) {
            std::size_t j = i + 2;
            while (j < s.size() && !markAt(j)) ++j;
            *part = s.substr(i + 2, j - i - 2);
            i = j;
        } else {
            parts.Left += s[i++];
        }
    }
    parts.Left = Trim(parts.Left);
    parts.Centre = Trim(parts.Centre);
    parts.Right = Trim(parts.Right);
    // A line that is all blank still yields one expression, a quoted space. It then takes a line's
    // height in the band instead of vanishing.
    if (parts.Left.empty() && parts.Centre.empty() && parts.Right.empty()) parts.Left = "' '";
    return parts;
}

const std::string& TVQPrintGrid::ColumnsLayoutHint() {
    static const std::string hint =
        "ColumnsLayout属性主要用于手工设置字段的显示顺序和宽度\r"
        "格式为：字段名,显示宽度 ;如果定义此值，则打印时将按照此顺序和宽度打印\r"
        "如果不定义，则按DBGird实际显示,动态设置字段顺序和宽度";
    return hint;
}

// Every font starts in the same face: the body fonts at 9 points and the two page titles at 12.
TVQPrintGrid::TVQPrintGrid(TComponent* owner) : TComponent(owner) {
    for (TFont* f : {&PageHeadFont, &PageFootFont, &GridHeadExprFont, &GridFootExprFont, &GridHeadFont, &DataFont,
                     &GroupFont, &SumFont}) {
        f->SetName("宋体");
        f->SetSize(9);
    }
    for (TFont* f : {&PageTitle1Font, &PageTitle2Font}) {
        f->SetName("宋体");
        f->SetSize(12);
    }
    // The default grid foot line prints the page number. It adds a note only when SPANPAGENUM is
    // over 1.
    GridFootExpr.Add("'第 '+PAGENUM+' 页'+IF(SPANPAGENUM>1,' (续页)',' ')");
}

TVQPrintGrid::~TVQPrintGrid() { SetActive(false); }

// The grid and the data set are alternatives: setting one clears the other, while setting null
// leaves the other as it was. FreeNotification makes the removal reach Notification.
void TVQPrintGrid::SetDBGrid(TVQCustomDBGrid* grid) {
    grid_ = grid;
    if (grid) {
        dataSet_ = nullptr;
        grid->FreeNotification(this);
    }
}

void TVQPrintGrid::SetDataSet(TDataSet* dataSet) {
    dataSet_ = dataSet;
    if (dataSet) {
        grid_ = nullptr;
        dataSet->FreeNotification(this);
    }
}

// With a grid, the data comes through its data source, and a grid without one gives null.
// Otherwise it is the data set set directly.
TDataSet* TVQPrintGrid::SourceDataSet() const {
    if (grid_) return grid_->DataSource() ? grid_->DataSource()->DataSet() : nullptr;
    return dataSet_;
}

// Drops every stored reference to a component being removed, including the master data set and
// both panels, so none is left dangling.
void TVQPrintGrid::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == grid_) grid_ = nullptr;
    if (component == dataSet_) dataSet_ = nullptr;
    if (component == MasterDataSet) MasterDataSet = nullptr;
    if (component == GridHeadPanel) GridHeadPanel = nullptr;
    if (component == GridFootPanel) GridFootPanel = nullptr;
}

// A build that returns false falls through to the reset, so activation leaves no report behind. An
// exception from BuildReport passes on to the caller.
void TVQPrintGrid::SetActive(bool value) {
    if (value == Active()) return;
    if (value && BuildReport()) return;
    report_.reset();
}

// Made once per build. The printer gets the sheet both in pixels and in tenths of a millimetre
// (210 mm → 2100). The detail band is created at zero height because the rows print in sub-detail
// bands; the title prefers PageTitle2.
void TVQPrintGrid::CreateReport() {
    if (report_) return;
    report_ = std::make_unique<TQuickRep>();
    const double w = Page.SheetWidthMm(), l = Page.SheetLengthMm();
    report_->Printer().SetPageSize(MmToPixels(w), MmToPixels(l), Round(w * 10), Round(l * 10));
    report_->TopMargin = MmToPixels(Page.TopMargin);
    report_->BottomMargin = MmToPixels(Page.BottomMargin);
    report_->LeftMargin = MmToPixels(Page.LeftMargin);
    report_->RightMargin = MmToPixels(Page.RightMargin);
    report_->PrintLastPageFooter = PrintLastPageFooter;
    report_->Title = !PageTitle2.empty() ? PageTitle2 : PageTitle1;
    report_->CreateBand(rbDetail)->Height = 0;
    BuildPageHeader();
}

// Each non-empty part becomes its own auto-sized expression aligned to the band, so all three
// share one top. SplitHeadFootLine leaves at least one part non-empty, so height always ends as
// one text height of the font.
void TVQPrintGrid::AddLineParts(TQRBand* band, const std::string& line, const TFont& font, int top, bool opaque,
                                int& height) {
    const THeadFootParts parts = SplitHeadFootLine(line);
    const std::pair<const std::string*, TAlignment> order[] = {
        {&parts.Left, taLeftJustify}, {&parts.Centre, taCenter}, {&parts.Right, taRightJustify}};
    for (const auto& [text, alignment] : order) {
        if (text->empty()) continue;
        auto* e = band->Add<TQRExpr>(0, top, 0, 0);
        e->Expression = *text;
        ApplyFont(e, font);
        e->AutoSize = true;
        e->AlignToBand = true;
        e->Alignment = alignment;
        e->Transparent = !opaque;
        e->Height = TextHeight(font);
        height = e->Height;
    }
}

// Stacks the page head lines from the top and leaves a 5-pixel gap under them. With no lines the
// band stays at zero height.
void TVQPrintGrid::BuildPageHeader() {
    TQRBand* band = report_->PageHeader();
    if (!band) {
        band = report_->CreateBand(rbPageHeader);
        band->Height = 0;
    }
    if (PageHeadExpr.Count() == 0) return;
    int y = 0;
    for (const std::string& line : Lines(PageHeadExpr)) {
        int h = 0;
        AddLineParts(band, line, PageHeadFont, y, true, h);
        y += h;
    }
    if (y > 0) y += 5;
    band->Height = y;
}

// Starts at the band's current height, so lines go under whatever BuildSummaryBand already put
// into the page footer.
void TVQPrintGrid::BuildPageFooter() {
    TQRBand* band = report_->PageFooter();
    if (!band) {
        band = report_->CreateBand(rbPageFooter);
        band->Height = 0;
    }
    if (PageFootExpr.Count() == 0) return;
    int y = band->Height;
    for (const std::string& line : Lines(PageFootExpr)) {
        int h = 0;
        AddLineParts(band, line, PageFootFont, y, true, h);
        y += h;
    }
    band->Height = y;
}

// Each non-blank title is centred and moves the band down by 1.25 times its label's height (16 →
// 20). A grid head panel replaces the grid head expressions entirely. Otherwise each expression
// line sits a quarter text height below its slot, and 3 pixels close the band.
void TVQPrintGrid::BuildTitleBand(TQRBand* band) {
    if (!report_) return;
    for (const auto& [title, font] : {std::pair<const std::string*, const TFont*>{&PageTitle1, &PageTitle1Font},
                                      {&PageTitle2, &PageTitle2Font}}) {
        if (Blank(*title)) continue;
        auto* label = band->Add<TQRLabel>(0, band->Height, 0, TextHeight(*font));
        label->Caption = *title;
        ApplyFont(label, *font);
        label->AutoSize = true;
        label->AlignToBand = true;
        label->Alignment = taCenter;
        // Round halves to even, so 18 × 1.25 = 22.5 gives 22.
        band->Height += Round(label->Height * 1.25);
    }
    if (GridHeadPanel) {
        PanelToBand(GridHeadPanel, GridHeadPanelStartY, band, GridHeadPanelEndY);
        return;
    }
    if (GridHeadExpr.Count() == 0) return;
    int y = band->Height;
    for (const std::string& line : Lines(GridHeadExpr)) {
        int h = 0;
        AddLineParts(band, line, GridHeadExprFont, y + Round(TextHeight(GridHeadExprFont) * 0.25), false, h);
        y += h;
    }
    band->Height = y + 3;
}

// Mirrors the grid head: a foot panel wins, otherwise the foot expression lines are stacked below
// what the band already holds.
void TVQPrintGrid::BuildSummaryBand(TQRBand* band) {
    if (!report_) return;
    if (GridFootPanel) {
        PanelToBand(GridFootPanel, GridFootPanelStartY, band, GridFootPanelEndY);
        return;
    }
    if (GridFootExpr.Count() == 0) return;
    int y = band->Height;
    for (const std::string& line : Lines(GridFootExpr)) {
        int h = 0;
        AddLineParts(band, line, GridFootExprFont, y + Round(TextHeight(GridFootExprFont) * 0.25), false, h);
        y += h;
    }
    band->Height = y + 3;
}

// What one build keeps while it walks the columns.
struct TVQPrintGrid::Build {
    TVQPrintGrid& pg;
    TQuickRep& rep;
    TDataSet* data;
    bool master;
    std::vector<SourceColumn> columns;
    // The previous span page's title band. The next span page chains its title as this band's
    // child.
    TQRBand* lastTitle = nullptr;
    // The current span page's bands.
    TQRBand* title = nullptr;
    TQRSubDetail* rows = nullptr;
    TQRGroup* group = nullptr;
    TQRSubDetail* filler = nullptr;
    // Height of the page titles placed in the rows' header band in master mode. Column titles
    // start below it.
    int titleHeight = 0;
    int groupTitleHeight = 0;
    // Sum of span.Width (cell width less one) over the span page's columns. Neighbouring cells
    // overlap by a pixel so their rules coincide; columns of 80 and 100 give 180.
    int gridRight = 0;
    // The last title-group label, total and page sum, each with its expression. A following column
    // with the same non-empty text widens that printable instead of adding a new one.
    TQRPrintable* groupLabel = nullptr;
    std::string groupCaption;
    TQRExpr* lastTotal = nullptr;
    std::string totalExpr;
    TQRExpr* lastPageSum = nullptr;
    std::string pageSumExpr;
    // The page footer's height before any push, recorded at the first span page; -1 until then.
    int pageFooterBase = -1;

    void StartSpanPage(int k);
    void BuildColumn(const SourceColumn& col, const TSpanColumn& span);
    void FinishSpanPage();
    TQRExpr* SumCell(TQRBand* host, const std::string& expression, const TSpanColumn& span, TAlignment alignment,
                     int height, const std::string& fieldName);
};

void TVQPrintGrid::Build::StartSpanPage(int k) {
    title = rep.CreateBand(rbChild);
    title->Height = 0;
    // Every span page's title band is in the chain, but only the one whose index equals
    // spanPageCounter_ prints.
    title->BeforePrint = [this_ = &pg, k](TQRBand&, bool& print) { print = this_->spanPageCounter_ == k; };
    // The first title hangs under the detail band in master mode, so it repeats per master record;
    // otherwise it hangs under the page header.
    if (k == 0)
        (master ? rep.Detail() : rep.PageHeader())->ChildBand = title;
    else
        lastTitle->ChildBand = title;
    lastTitle = title;

    rows = rep.CreateBand<TQRSubDetail>(rbSubDetail);
    rows->DataSet = data;
    rows->Height = 0;
    TVQPrintGrid* self = &pg;
    TQRSubDetail* band = rows;
    // Counts the row, then steps forward to see whether it was the last record. If so, fillerRows_
    // is what the page still lacks, e.g. RowsPerPage 30 and 12 rows on the page give 18. Otherwise
    // it steps back. Each span page prints every record, so progress divides by span pages ×
    // records: with 2 × 50, the 25th print shows 25%.
    rows->AfterPrint = [self, band](TQRBand&, bool) {
        TGridPageState& g = GridPageState();
        ++self->rowsOnPage_;
        TDataSet* ds = band->DataSet;
        ds->Next();
        if (ds->Eof()) {
            self->fillerRows_ = self->RowsPerPage - self->rowsOnPage_;
        } else {
            ds->Prior();
            self->fillerRows_ = 0;
        }
        ++self->recordsPrinted_;
        if (!self->MasterDataSet && self->recordTotal_ > 0)
            self->report_->Printer().SetProgress(self->recordsPrinted_ * 100 /
                                                 ((g.LastSpanPage + 1) * self->recordTotal_));
    };
    rows->FooterBand = rep.CreateBand(rbChild);
    rows->FooterBand->Height = 0;
    // The next span page's count starts at its first page header, so the
    // foot lines of this span page's last page still count this one; and
    // only once its footer has printed, so a footer pushed onto a page of
    // its own is still on this span page, not a continuation.
    rows->FooterBand->AfterPrint = [self](TQRBand&, bool) { ++self->spanPageCounter_; };
    titleHeight = 0;
    // A later span page needs a header band to force its new page. A master report needs one to
    // carry its page titles, which then print before the rows.
    if (k >= 1 || master) {
        rows->HeaderBand = rep.CreateBand(rbChild);
        rows->HeaderBand->Height = 0;
        if (k >= 1) rows->HeaderBand->BeforePrint = [self](TQRBand&, bool&) { self->report_->NewPage(); };
        if (master) {
            pg.BuildTitleBand(rows->HeaderBand);
            titleHeight = rows->HeaderBand->Height;
        }
    }

    group = nullptr;
    filler = nullptr;
    groupTitleHeight = 0;
    if (!pg.GroupExpr.empty()) {
        group = rep.CreateBand<TQRGroup>(rbGroupHeader);
        group->Expression = pg.GroupExpr;
        group->Height = 0;
        rows->Groups = {group};
        if (!Blank(pg.GroupTitleExpr)) {
            // The group header is 1.5 times the expression's height with the expression centred,
            // so 16 gives a 24-pixel band with the text at 4.
            auto* e = group->Add<TQRExpr>(0, 0, 0, TextHeight(pg.GroupFont));
            e->Expression = pg.GroupTitleExpr;
            ApplyFont(e, pg.GroupFont);
            e->AutoSize = true;
            group->Height = Round(e->Height * 1.5);
            groupTitleHeight = group->Height;
            e->Top = (group->Height - e->Height) / 2;
        }
        group->FooterBand = rep.CreateBand(rbGroupFooter);
        group->FooterBand->Height = 0;
        int y = 0;
        // A default font sets the quarter-line gap between the lines, while the lines themselves
        // print in GroupFont.
        const TFont defaultFont;
        for (const std::string& line : Lines(pg.GroupSumExpr)) {
            // Group sum lines go into the rows' footer band, not the group footer, tied to the
            // rows so they add up over them.
            auto* e = rows->FooterBand->Add<TQRExpr>(0, 0, 0, 0);
            e->Top = y + Round(TextHeight(defaultFont) * 0.25);
            e->Expression = line;
            ApplyFont(e, pg.GroupFont);
            e->AutoSize = true;
            e->Height = TextHeight(pg.GroupFont);
            e->Master = rows;
            e->Transparent = k != 0;
            y += Round(e->Height * 1.25);
        }
        rows->FooterBand->Height = y;
    } else {
        // Without grouping, a sub-detail under the rows prints empty ruled rows until the page
        // holds RowsPerPage rows.
        filler = rep.CreateBand<TQRSubDetail>(rbSubDetail);
        filler->Master = rows;
        filler->Height = 0;
        filler->FooterBand = rep.CreateBand(rbChild);
        filler->FooterBand->Height = 0;
        TQRSubDetail* fill = filler;
        // It works in three states. On a full page, one pass prints at zero height after saving
        // the band's designed height, and zeroes the total footer at end of data. With no filler
        // rows left, nothing prints. Otherwise one empty row prints at the saved height.
        filler->BeforePrint = [self, fill, band](TQRBand& b, bool& print) {
            if (self->rowsOnPage_ == self->RowsPerPage) {
                print = true;
                if (b.Height > 0) self->fillerHeight_ = b.Height;
                b.Height = 0;
                self->fillerRows_ = 1;
                if (self->SumTotalColumn.Count() > 0 && band->DataSet->Eof()) fill->FooterBand->Height = 0;
            } else if (self->fillerRows_ <= 0) {
                print = false;
            } else {
                print = true;
                b.Height = self->fillerHeight_;
            }
        };
        // At end of data with a grand total, the filler stops one row early, so the total row
        // takes the place of the last empty row.
        filler->AfterPrint = [self, band](TQRBand&, bool) {
            if (self->fillerRows_ > 0) --self->fillerRows_;
            if (self->rowsOnPage_ == self->RowsPerPage) self->rowsOnPage_ = 0;
            if (self->SumTotalColumn.Count() > 0 && self->fillerRows_ == 1 && band->DataSet->Eof())
                self->fillerRows_ = 0;
        };
        // More filler records exist while rows remain to fill or the page is full.
        filler->NeedData = [self](bool& more) {
            more = self->fillerRows_ > 0 || self->rowsOnPage_ == self->RowsPerPage;
        };
        // Page sums print only with SumOnEachPage; otherwise the footer takes no height.
        filler->FooterBand->BeforePrint = [self](TQRBand& b, bool& print) {
            print = self->SumOnEachPage;
            if (!print) b.Height = 0;
        };
        // After each page's sums the row count restarts, and a new page starts unless the data has
        // ended.
        filler->FooterBand->AfterPrint = [self, band](TQRBand&, bool) {
            self->rowsOnPage_ = 0;
            if (!band->DataSet->Eof()) self->report_->NewPage();
        };
    }
    // Merging of title groups and sums never reaches across span pages.
    groupLabel = nullptr;
    groupCaption.clear();
    lastTotal = nullptr;
    totalExpr.clear();
    lastPageSum = nullptr;
    pageSumExpr.clear();
    gridRight = 0;
}

TQRExpr* TVQPrintGrid::Build::SumCell(TQRBand* host, const std::string& expression, const TSpanColumn& span,
                                      TAlignment alignment, int height, const std::string& fieldName) {
    // One pixel wider than the column so its rules overlap the neighbours'. Top -1 lifts it onto
    // the rule above.
    auto* e = host->Add<TQRExpr>(span.Left, -1, span.Width + 1, height);
    // A sum of a column prints as the column's own figures do: a money
    // column's "0.00" gives its total two decimals too.
    if (TField* f = data->FindField(fieldName);
        f && !f->DisplayFormat().empty() && UpperCase(expression).find(UpperCase(fieldName)) != std::string::npos)
        e->Mask = f->DisplayFormat();
    // The column's alignment is set first, so SplitSumAlignment starts from it.
    std::string text = expression;
    e->Alignment = alignment;
    text = SplitSumAlignment(text, e->Alignment);
    // An empty sum becomes a quoted space, so the cell still prints its frame.
    e->Expression = Trim(text).empty() ? "' '" : text;
    ApplyFont(e, pg.SumFont);
    e->Master = rows;
    // The sum restarts after it prints, so the next page or group adds up from zero.
    e->ResetAfterPrint = true;
    if (pg.SumBColor != kWhite) {
        e->Color = pg.SumBColor;
        e->Transparent = false;
    }
    return e;
}

void TVQPrintGrid::Build::BuildColumn(const SourceColumn& col, const TSpanColumn& span) {
    // Column titles move into the group header only when both a group and a group title are set,
    // so they repeat under each group title.
    const bool grouped = !Blank(pg.GroupExpr) && !Blank(pg.GroupTitleExpr);
    TQRBand* host = !grouped ? (master ? rows->HeaderBand : title) : group;
    const int width = span.Width + 1;
    // A row is RowSpace + 1 text heights, e.g. RowSpace 1 and 15 pixels give 30.
    const int h = Round((pg.RowSpace + 1) * TextHeight(pg.GridHeadFont));
    const bool titleGroups = pg.TitleGroup.Count() > 0 && !pg.textMode_;

    // Titles start below any page or group title already in the host band.
    auto* label = host->Add<TQRLabel>(span.Left, grouped ? groupTitleHeight : titleHeight, width, h);
    label->Caption = col.Caption;
    label->Alignment = col.TitleAlignment;
    ApplyFont(label, pg.GridHeadFont);
    if (pg.GridHeadBColor != kWhite) {
        label->Color = pg.GridHeadBColor;
        label->Transparent = false;
    }
    label->FrameLeft = label->FrameRight = pg.PrintGridLine;
    label->FrameTop = label->FrameBottom = true;
    // One row of titles is h - 1 because frames overlap; title groups take two rows. For example,
    // h 20 with title groups under a 40-pixel master title gives 39 + 40 = 79.
    host->Height = (titleGroups ? 2 * h - 1 : h - 1) + (master && host == rows->HeaderBand ? titleHeight : 0) +
                   (host == group ? groupTitleHeight : 0);

    if (titleGroups) {
        const auto caption = FindColumnLine(Lines(pg.TitleGroup), col.FieldName);
        // A column with no title-group entry gets a label two rows tall and ends the current run
        // of grouped columns.
        if (!caption) {
            label->Height = 2 * h;
            groupLabel = nullptr;
            groupCaption.clear();
        } else if (groupLabel && !caption->empty() && *caption == groupCaption) {
            groupLabel->Width += label->Width - 1;
            label->Top += h;
            if (!pg.PrintGridLine) label->FrameTop = false;
        } else {
            auto* g = host->Add<TQRLabel>(label->Left, label->Top, label->Width, h);
            g->Caption = *caption;
            g->Alignment = taCenter;
            ApplyFont(g, pg.GridHeadFont);
            g->Color = label->Color;
            g->Transparent = label->Transparent;
            g->FrameLeft = g->FrameRight = pg.PrintGridLine;
            g->FrameTop = true;
            label->Top += h;
            groupLabel = g;
            groupCaption = *caption;
        }
    }

    const int dh = Round((pg.RowSpace + 1) * TextHeight(pg.DataFont));
    auto* cell = rows->Add<TQRDBText>(span.Left, -1, width, dh);
    cell->DataSet = data;
    cell->FieldName = col.FieldName;
    ApplyFont(cell, pg.DataFont);
    cell->Alignment = col.Alignment;
    gridRight += width - 1;
    if (pg.PrintGridLine) {
        cell->FrameLeft = cell->FrameRight = cell->FrameBottom = true;
        // In text mode a row draws only its bottom rule, so each row adds one rule line under
        // itself instead of rules above and below.
        cell->FrameTop = !pg.textMode_;
    }
    if (span.Fixed && pg.FixedColor != kWhite) {
        cell->Color = pg.FixedColor;
        cell->Transparent = false;
    }
    // A text longer than its column wraps, and the row grows to hold it.
    cell->AutoStretch = true;
    // Rows overlap by a pixel, so the band is one less than a row.
    rows->Height = dh - 1;

    // Filler cells copy the data cell's frames and colours so empty rows look like data rows.
    // Their bottom rule follows PrintGridLine alone.
    if (filler) {
        auto* f = filler->Add<TQRLabel>(span.Left, -1, width, dh);
        f->Caption = " ";
        ApplyFont(f, pg.DataFont);
        f->Transparent = cell->Transparent;
        f->Color = cell->Color;
        f->FrameLeft = cell->FrameLeft;
        f->FrameRight = cell->FrameRight;
        f->FrameTop = cell->FrameTop;
        f->FrameBottom = pg.PrintGridLine;
        filler->Height = dh - 1;
    }

    const int sh = Round((pg.RowSpace + 1) * TextHeight(pg.SumFont));
    // A grand-total row is built only when group sums do not take its place. Columns without an
    // entry get a blank cell that stops any merge.
    if (pg.SumTotalColumn.Count() > 0 && (Blank(pg.GroupExpr) || pg.GroupSumExpr.Count() == 0)) {
        const auto found = FindColumnLine(Lines(pg.SumTotalColumn), col.FieldName);
        if (found && lastTotal && !found->empty() && *found == totalExpr) {
            lastTotal->Width += width - 1;
        } else {
            TQRExpr* e = SumCell(rows->FooterBand, found.value_or(""), span, cell->Alignment, sh, col.FieldName);
            if (pg.PrintGridLine) {
                e->FrameLeft = e->FrameRight = e->FrameBottom = true;
                e->FrameTop = !pg.textMode_;
            } else {
                e->FrameTop = e->FrameBottom = true;
            }
            lastTotal = found ? e : nullptr;
            totalExpr = found.value_or("");
            rows->FooterBand->Height = sh;
        }
    }
    // Page sums go to the group footer when grouping, otherwise to the filler's footer, which
    // prints them per page.
    if (pg.SumPageColumn.Count() > 0 && (pg.SumOnEachPage || !Blank(pg.GroupExpr))) {
        TQRBand* sumHost = !pg.GroupExpr.empty() ? group->FooterBand : filler->FooterBand;
        const auto found = FindColumnLine(Lines(pg.SumPageColumn), col.FieldName);
        if (found && lastPageSum && !found->empty() && *found == pageSumExpr) {
            lastPageSum->Width += width - 1;
        } else {
            TQRExpr* e = SumCell(sumHost, found.value_or(""), span, cell->Alignment, sh, col.FieldName);
            e->FrameLeft = e->FrameRight = pg.PrintGridLine;
            e->FrameTop = e->FrameBottom = true;
            lastPageSum = found ? e : nullptr;
            pageSumExpr = found.value_or("");
            sumHost->Height = sh - 1;
        }
    }
}

void TVQPrintGrid::Build::FinishSpanPage() {
    // Continuous means the rows run on without a fixed page length: grouped, or with neither
    // per-page sums nor a set RowsPerPage. The grid's foot then follows the last row, and the page
    // footer is built once.
    const bool continuous = !pg.GroupExpr.empty() || (!pg.SumOnEachPage && pg.RowsPerPage < 1);
    if (continuous) {
        TQRBand* foot = rows->FooterBand;
        pg.BuildSummaryBand(foot);
        foot->Height += 20;
        if (pg.PrintGridLine) {
            auto* line = foot->Add<TQRShape>(0, -1, gridRight + 1, 1);
            line->Shape = qrsHorLine;
            line->PenColor = TColor(0x808080);
        }
        if (!rep.PageFooter()) pg.BuildPageFooter();
        // The grid's foot ends the list on the page of its last row: alone
        // on a page it would make a page without a row or a sum.
        rows->KeepFooterWithLastRow = true;
        return;
    }
    // The page footer is created once, on the first span page: the grid foot first, with the page
    // foot lines stacked under it.
    if (!rep.PageFooter()) {
        rep.CreateBand(rbPageFooter)->Height = 0;
        pg.BuildSummaryBand(rep.PageFooter());
        pg.BuildPageFooter();
    }
    // The footer is pushed down once, by what the rows leave free; a later
    // span page sets the same push again rather than adding to it.
    if (pageFooterBase < 0) pageFooterBase = rep.PageFooter()->Height;
    // Room between the margins, the page header and the footer's base height. The title band and
    // the page-sum footer are then taken from it.
    const int available = rep.Printer().PageHeight() - MmToPixels(pg.Page.TopMargin) -
                          MmToPixels(pg.Page.BottomMargin) - rep.PageHeader()->Height - pageFooterBase;
    const int free = available - title->Height - filler->FooterBand->Height;
    // At least one row a page, even under a header that leaves no room:
    // with none, every row would stand on a page without its page sums.
    if (pg.RowsPerPage < 1) pg.RowsPerPage = rows->Height > 0 ? std::max(1, free / rows->Height - 1) : 1;
    // The grand total stands under the last page's rows: the footer leaves
    // it room, or it would go alone onto a page of its own.
    const int total = pg.SumTotalColumn.Count() > 0 ? rows->FooterBand->Height : 0;
    // The footer grows by the space the rows and total leave, so it stands at the page bottom. For
    // example, free 600, 25 rows of 20 and a 20-pixel total leave 80.
    const int left = free - pg.RowsPerPage * rows->Height - total;
    rep.PageFooter()->Height = pageFooterBase + std::max(0, left);
}

bool TVQPrintGrid::BuildReport() {
    TDataSet* data = SourceDataSet();
    // No report without active data. An empty data set stops the build unless it is a detail of a
    // master.
    if (!data || !data->Active() || (data->IsEmpty() && !MasterDataSet)) return false;
    if (MasterDataSet && !MasterDataSet->Active()) return false;
    data->First();
    try {
        // -1 marks an unknown count, which turns off the progress display.
        recordTotal_ = data->RecordCount();
    } catch (const Exception&) {
        recordTotal_ = -1;
    }

    std::vector<SourceColumn> columns;
    std::vector<int> sourceIndex;
    std::vector<std::string> names;
    int sourceCount = 0;
    // Source column names by index, for resolving layout lines to columns.
    if (grid_) {
        sourceCount = grid_->Columns()->Count();
        for (int i = 0; i < sourceCount; ++i) names.push_back(grid_->Columns()->Items(i)->FieldName());
    } else {
        sourceCount = data->FieldCount();
        for (int i = 0; i < sourceCount; ++i) names.push_back(data->Fields().Fields(i)->FieldName());
    }
    if (sourceCount <= 0) return false;
    // Field widths are in characters: "X" 7 pixels wide makes charW 8, so DisplayWidth 10 gives 80
    // pixels.
    const int charW = TextWidth(DataFont, "X") + 1;
    auto describe = [&](int i, SourceColumn& c) {
        if (grid_) {
            TVQColumn* gc = grid_->Columns()->Items(i);
            c.FieldName = gc->FieldName();
            c.Caption = gc->Title()->Caption();
            c.TitleAlignment = gc->Title()->Alignment();
            c.Alignment = gc->Alignment();
            c.Width = gc->Width();
        } else {
            TField* f = data->Fields().Fields(i);
            c.FieldName = f->FieldName();
            c.Caption = f->DisplayLabel();
            c.TitleAlignment = taCenter;
            c.Alignment = FromField(f->Alignment());
            c.Width = f->DisplayWidth() * charW;
        }
    };
    // A layout sets the columns' order and widths. Lines that do not resolve are skipped.
    if (ColumnsLayout.Count() > 0) {
        for (int line = 0; line < ColumnsLayout.Count(); ++line) {
            const auto resolved = ResolveLayoutLine(ColumnsLayout.Strings(line), names);
            if (!resolved) continue;
            SourceColumn c;
            describe(int(std::find(names.begin(), names.end(), resolved->FieldName) - names.begin()), c);
            c.Width = resolved->Width;
            columns.push_back(c);
            sourceIndex.push_back(line);
        }
    } else {
        // Without a layout, the visible columns print in source order.
        for (int i = 0; i < sourceCount; ++i) {
            const bool visible = grid_ ? grid_->Columns()->Items(i)->Visible() : data->Fields().Fields(i)->Visible();
            if (!visible) continue;
            SourceColumn c;
            describe(i, c);
            columns.push_back(c);
            sourceIndex.push_back(i);
        }
    }
    if (columns.empty()) return false;

    const TPGOrientation savedOrientation = Page.Orientation;
    // A FixedCols larger than the column count fixes none.
    const int fixedCols = sourceCount < FixedCols ? 0 : FixedCols;
    int fixedCount = 0;
    for (int i : sourceIndex)
        if (i < fixedCols) ++fixedCount;
    rowsOnPage_ = 0;
    fillerRows_ = 0;

    // The page turns to landscape before the report takes its size.
    std::vector<int> widths;
    for (const SourceColumn& c : columns) widths.push_back(c.Width);
    // Only with a chosen paper size. A4 with 20 mm margins leaves 794 - 76 - 76 = 642 pixels, so
    // columns summing to 700 turn the page to landscape.
    if (AutoPageVertToHorz && Page.Orientation == poPortrait && Page.PaperSize != qrpDefault) {
        const int across = MmToPixels(Page.SheetWidthMm()) - MmToPixels(Page.LeftMargin) - MmToPixels(Page.RightMargin);
        int sum = 0;
        for (int w : widths)
            if ((sum += w) > across) {
                Page.Orientation = poLandscape;
                break;
            }
    }
    CreateReport();
    // The property keeps the user's choice; only the report was sized in landscape.
    Page.Orientation = savedOrientation;
    TQuickRep& rep = *report_;
    rep.DataSets = {data};
    if (MasterDataSet) rep.DataSets.push_back(MasterDataSet);
    // In master mode each master record starts again at span page 0. It starts a new page when
    // there are several span pages or MasterForceNewPage is set.
    if (MasterDataSet) {
        rep.DataSet = MasterDataSet;
        rep.Detail()->BeforePrint = [this](TQRBand&, bool&) {
            TGridPageState& g = GridPageState();
            g.CurrentSpanPage = 0;
            spanPageCounter_ = 0;
            if (g.LastSpanPage > 0 || MasterForceNewPage) report_->NewPage();
        };
    } else {
        // Without a master the titles go into the page header, so they repeat on every page.
        BuildTitleBand(rep.PageHeader());
    }
    InstallReportHandlers();

    // A text export with ExportTxtColsPerRow fixed sets the width to that many "X" widths, e.g.
    // 132 × 7 = 924 pixels.
    const int pageWidth =
        textMode_ && ExportTxtColsPerRow != 0 ? TextWidth(DataFont, "X") * ExportTxtColsPerRow : rep.DetailWidth();
    const auto spans = SplitSpanPages(widths, fixedCount, pageWidth, AllowSpanPage, ZoomToPageWidth);
    GridPageState().LastSpanPage = int(spans.size()) - 1;
    GridPageState().MasterMode = MasterDataSet != nullptr;

    Build b{*this, rep, data, MasterDataSet != nullptr, columns};
    // Each span page builds its own title, rows and foot bands over the same data.
    for (std::size_t k = 0; k < spans.size(); ++k) {
        b.StartSpanPage(int(k));
        for (const TSpanColumn& s : spans[k]) b.BuildColumn(columns[std::size_t(s.Column)], s);
        b.FinishSpanPage();
    }
    return true;
}

void TVQPrintGrid::InstallReportHandlers() {
    TQuickRep& rep = *report_;
    // Resets every counter at the start of each run, since a two-pass print prepares the report
    // twice.
    rep.BeforePrint = [this](TQuickRep&, bool&) {
        TGridPageState& g = GridPageState();
        g.PagesInSpanPage = 0;
        g.CurrentSpanPage = 0;
        spanPageCounter_ = 0;
        fillerHeight_ = 0;
        recordsPrinted_ = 0;
        rowsOnPage_ = 0;
        fillerRows_ = 0;
    };
    rep.PageHeader()->BeforePrint = [this](TQRBand&, bool&) {
        TGridPageState& g = GridPageState();
        // PagesInSpanPage restarts when the span page changes and counts that span page's pages.
        // The report's page number is kept for the page functions.
        if (g.CurrentSpanPage != spanPageCounter_) g.PagesInSpanPage = 0;
        g.CurrentSpanPage = spanPageCounter_;
        ++g.PagesInSpanPage;
        g.ReportPageNumber = report_->PageNumber();
    };
}

void TVQPrintGrid::PrintReport(bool preview) {
    if (g_printBusy) return;
    // Text mode is off so the build keeps title groups and top rules.
    textMode_ = false;
    const int savedRows = RowsPerPage;
    try {
        SetActive(true);
    } catch (const Exception&) {
        SetActive(false);
        RowsPerPage = savedRows;
        Application->MessageBox("建立报表时，发生错误！", "错误", MB_OK);
        return;
    }
    if (!Active()) return;
    g_printBusy = true;
    TDataSet* data = SourceDataSet();
    data->DisableControls();
    // Runs on every path once the report is built: it rewinds the data, restores RowsPerPage and
    // clears the busy flag.
    auto cleanUp = [&] {
        SetActive(false);
        data->First();
        data->EnableControls();
        RowsPerPage = savedRows;
        g_printBusy = false;
    };
    TGridPageState& g = GridPageState();
    g.TotalPages = 1;
    std::vector<std::string> texts = Lines(GridFootExpr);
    for (const TStringList* l : {&GridHeadExpr, &GroupSumExpr, &PageHeadExpr, &PageFootExpr, &SumPageColumn,
                                 &SumTotalColumn})
        for (const std::string& s : Lines(*l)) texts.push_back(s);
    texts.push_back(GroupTitleExpr);
    // The expressions of every printed line are checked. When NeedsPageCount reports that one
    // needs the page total, a first Prepare runs only to count pages into TotalPages.
    TwoPassReport = NeedsPageCount(texts);
    try {
        if (TwoPassReport) {
            auto notice = std::make_unique<TForm>(Application);
            notice->SetName("GridPrintNotice");
            notice->SetCaption("信息");
            notice->SetClientWidth(180);
            notice->SetClientHeight(70);
            notice->SetPosition(poScreenCenter);
            notice->SetBorderStyle(bsDialog);
            auto* text = new TLabel(notice.get());
            text->SetParent(notice.get());
            text->SetBounds(35, 13, 140, 16);
            text->SetCaption("正在预处理报表...");
            notice->Show();
            // Lets the notice paint before the long first pass blocks.
            Application->ProcessMessages();
            report_->Prepare();
            g.TotalPages = report_->Printer().PageCount();
        }
    } catch (const Exception&) {
        cleanUp();
        Application->MessageBox("预处理报表时，发生错误！", "错误", MB_OK);
        return;
    }
    try {
        // Three ways out: the built-in preview, the preview hook, or printing with progress.
        if (preview && !GridPreviewHook()) {
            // The pages are made inside the preview, which shows them as
            // they come and can stop the run.
            TfrmNetScapePreview window(Application, &report_->Printer(), report_->Title);
            std::exception_ptr failure;
            window.Generate([this, &window, &failure] {
                report_->OnPageAvailable = [&window](int pages) { return window.PageAvailable(pages); };
                try {
                    report_->Prepare();
                } catch (...) {
                    // The error is kept and the window closes once made. The error is rethrown
                    // after ShowModal, so clean-up still runs.
                    failure = std::current_exception();
                    window.CloseWhenMade();
                }
                // Cleared so the report does not call a window that is about to be destroyed.
                report_->OnPageAvailable = nullptr;
            });
            window.ShowModal();
            if (failure) std::rethrow_exception(failure);
        } else if (preview) {
            report_->Prepare();
            GridPreviewHook()(report_->Printer(), report_->Title);
        } else {
            report_->Prepare();
            PrintWithProgress(report_->Printer(), report_->Title);
        }
    } catch (...) {
        cleanUp();
        throw;
    }
    cleanUp();
}

void TVQPrintGrid::ExportText(const std::string& fileName) {
    if (Trim(fileName).empty()) return;
    // Set before activation so the build leaves out title groups and top rules.
    textMode_ = true;
    SetActive(true);
    if (!Active()) return;
    TGridPageState& g = GridPageState();
    g.PagesInSpanPage = 0;
    g.CurrentSpanPage = 0;
    spanPageCounter_ = 0;
    TDataSet* data = SourceDataSet();
    data->DisableControls();
    // Its destructor deactivates the report and restores the data on return or exception. The
    // filter is declared later, so it is destroyed first.
    struct CleanUp {
        TVQPrintGrid* pg;
        TDataSet* data;
        ~CleanUp() {
            pg->SetActive(false);
            data->First();
            data->EnableControls();
        }
    } cleanUp{this, data};
    TsQRAsciiExportFilter filter(fileName);
    report_->Filter = &filter;
    // One column of the text grid is the width of "X", kept at least one pixel;
    // ExportTxtColsPerRow uses the same unit.
    report_->ExportCharWidth = std::max(1, TextWidth(DataFont, "X"));
    report_->Prepare();
}

}  // namespace vq::gridprint
