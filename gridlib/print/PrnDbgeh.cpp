// Grid printing: the layout of one printout (page box, column widths and
// bands, titles, rows placed page by page with equal heights across bands,
// footers with page sums), the header and footer macros, and the preview
// and direct-print entry points.
#include "gridlib/print/PrnDbgeh.h"

#include <algorithm>
#include <cmath>

#include "Forms.h"
#include "ScopeExit.h"
#include "SysUtils.h"
#include "gridlib/grid/DBGridEh.h"
#include "gridlib/print/PrViewEh.h"
#include "gridlib/print/PrnSetupEh.h"

namespace {

int roundHalfEven(double v) { return int(std::nearbyint(v)); }

// ExpandMacros pairs these with its values by position, so the two orders must match. "&[Page]"
// cannot match inside "&[Pages]", because the character after PAGE differs.
const char* const kMacros[] = {"&[Page]", "&[ShortDate]", "&[Date]", "&[LongDate]", "&[Time]", "&[Pages]"};

// Joins the lines with "\n" and adds no trailing break. An empty list gives an empty string.
std::string listText(const TStrings* l) {
    std::string s;
    for (int i = 0; i < l->Count(); ++i) {
        if (i) s += "\n";
        s += l->Strings(i);
    }
    return s;
}

// Replaces every occurrence of macro (ignoring letter case) by value; an
// occurrence preceded by the escape '&' stays as written.
std::string replaceMacro(const std::string& s, const std::string& macro, const std::string& value) {
    // Matching runs on upper-cased copies, but the pieces copied to out come from s, so text
    // between macros keeps its case. For example, "Page &[page]" with "&[Page]" and "3" gives
    // "Page 3". In "&&[Page]" the hit follows an '&', so the output stays "&&[Page]".
    const std::string up = AnsiUpperCase(s), key = AnsiUpperCase(macro);
    std::string out;
    size_t from = 0;
    while (true) {
        size_t p = up.find(key, from);
        if (p == std::string::npos) {
            out += s.substr(from);
            return out;
        }
        out += s.substr(from, p - from);
        if (p > 0 && s[p - 1] == '&')
            out += s.substr(p, key.size());
        else
            out += value;
        // The search resumes after the hit, so this call never searches the text it put in for
        // value.
        from = p + key.size();
    }
}

} // namespace

// ================================================================ TPageParams / TPageColontitle

void TPageParams::Assign(TPersistent* Source) {
    // Only the four margins are copied. Any other source goes to the base Assign.
    if (auto* s = dynamic_cast<TPageParams*>(Source)) {
        BottomMargin = s->BottomMargin;
        LeftMargin = s->LeftMargin;
        RightMargin = s->RightMargin;
        TopMargin = s->TopMargin;
        return;
    }
    TPersistent::Assign(Source);
}

// The three text lists and the font are owned here for the object's whole life, which is why
// Assign copies into them instead of replacing them.
TPageColontitle::TPageColontitle()
    : center_(std::make_unique<TStringList>()), left_(std::make_unique<TStringList>()),
      right_(std::make_unique<TStringList>()), font_(std::make_unique<TFont>()) {}

void TPageColontitle::Assign(TPersistent* Source) {
    if (auto* s = dynamic_cast<TPageColontitle*>(Source)) {
        left_->Assign(s->left_.get());
        center_->Assign(s->center_.get());
        right_->Assign(s->right_.get());
        font_->Assign(s->font_.get());
        return;
    }
    TPersistent::Assign(Source);
}

// ================================================================ TPrintDBGridEh

TPrintDBGridEh::TPrintDBGridEh(TComponent* AOwner)
    : TComponent(AOwner), page_(std::make_unique<TPageParams>()), header_(std::make_unique<TPageColontitle>()),
      footer_(std::make_unique<TPageColontitle>()), title_(std::make_unique<TStringList>()),
      before_(std::make_unique<TStringList>()), after_(std::make_unique<TStringList>()) {}

// Drops the registration made in SetDBGridEh, so the grid does not notify a component that no
// longer exists.
TPrintDBGridEh::~TPrintDBGridEh() {
    if (grid_) grid_->RemoveFreeNotification(this);
}

// Moves the free notification from the old grid to the new one. Notification then clears grid_
// when that grid is freed.
void TPrintDBGridEh::SetDBGridEh(TCustomDBGridEh* v) {
    if (grid_) grid_->RemoveFreeNotification(this);
    grid_ = v;
    if (v) v->FreeNotification(this);
}

void TPrintDBGridEh::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == grid_) grid_ = nullptr;
}

// Converts the four margins: times 0.3937 into Inches, times 2.54 back. A margin of 2 becomes
// 0.7874 on switching to Inches. During loading only the unit changes, and the margins stay as
// read.
void TPrintDBGridEh::SetUnits(TMeasureUnits v) {
    if (v == units_) return;
    units_ = v;
    if (ComponentState().Contains(csLoading)) return;
    const double f = v == Inches ? 0.3937 : 2.54;
    for (Currency* m : {&page_->LeftMargin, &page_->RightMargin, &page_->TopMargin, &page_->BottomMargin})
        *m = Currency::FromDouble(m->ToDouble() * f);
}

std::string TPrintDBGridEh::ExpandMacros(const std::string& text, int page, int pages) {
    // Now is read once, so all date and time macros in one text agree. "&[ShortDate]" and
    // "&[Date]" both get the short date format.
    const TDateTime now = Now();
    const std::string values[] = {IntToStr(page),
                                  FormatDateTime(FormatSettings.ShortDateFormat, now),
                                  FormatDateTime(FormatSettings.ShortDateFormat, now),
                                  FormatDateTime(FormatSettings.LongDateFormat, now),
                                  FormatDateTime(FormatSettings.LongTimeFormat, now),
                                  IntToStr(pages)};
    std::string s = text;
    // Each macro is replaced in kMacros order over the whole text so far. For example, "&[Page] /
    // &[Pages]" on page 2 of 7 becomes "2 / 7".
    for (int i = 0; i < 6; ++i) s = replaceMacro(s, kMacros[i], values[i]);
    return s;
}

// Found whatever its letter case, as it is replaced: "&[pages]" once
// printed 1 on every page.
bool TPrintDBGridEh::UsesPagesMacro() const {
    // One hit in any of the six lists (left, centre and right of both header and footer) makes run
    // do its counting pass.
    const std::string key = AnsiUpperCase("&[Pages]");
    for (TPageColontitle* t : {header_.get(), footer_.get()})
        for (TStrings* l : {t->LeftText(), t->CenterText(), t->RightText()})
            if (AnsiUpperCase(listText(l)).find(key) != std::string::npos) return true;
    return false;
}

// ---------------------------------------------------------------- the layout

struct TPrintDBGridEh::Render {
    // Holds the state of one printout and is built fresh by RenderGridPages. run fills in the
    // geometry, then body lays out the pages: once silently when counting, once drawing.
    TPrintDBGridEh* self;
    TCustomDBGridEh* grid;
    TVirtualPrinter* pr;
    TDataSet* ds;
    TCanvas* c = nullptr;
    bool counting = false;
    int pageCount = 1; // pages of the counting pass
    int pages = 1;     // "&[Pages]"
    int pX = 600, pY = 600;
    // scaleX and scaleY turn 96-dpi screen pixels into device pixels (6.25 at 600 dpi). fit is the
    // pghFitGridToPageWidth shrink factor, and it also scales fonts, insets and pens.
    double scaleX = 1, scaleY = 1, fit = 1;
    int left = 0, top = 0, right = 0, bottom = 0;
    int hPad = 0, vPad = 0, lineExtra = 0, lineWidth = 1;
    std::vector<TColumnEh*> cols;
    std::vector<int> cw;
    std::vector<std::pair<int, int>> bands; // first, last index into cols
    // tableTop and tableBottom bound the area between header and footer. rowsTop is where rows
    // start on every page, below the Title text and the column titles.
    int headerH = 0, footerH = 0, tableTop = 0, tableBottom = 0;
    int defaultRowH = 0, titleH = 0, titleTextH = 0, rowsTop = 0;
    bool wrap = false;
    // True while the current page has no band on it yet. The first band uses that page; every
    // later band starts one with newPage.
    bool freshPage = true;
    int Y = 0;
    struct Row {
        TBookmark bookmark;
        // Footer rows carry an empty bookmark, so position leaves the dataset where it is for
        // them.
        int footer = -1; // footer row number, -1 for a data row
    };
    std::vector<Row> rows;
    // Values are fixed-point in 1/10000 units, so 12.345 is held as 123450.
    std::vector<std::vector<int64_t>> sums; // [footer row][printed column]

    // Converts points to device pixels at pY. For example, 10 pt at 600 dpi with fit 1 gives
    // 83.33, so the height is -83. printFontName_, when set, replaces the face of every font.
    void setFont(TFont* src) {
        c->Font()->Assign(src);
        c->Font()->SetPixelsPerInch(pY);
        const int px = std::max(1, roundHalfEven(src->Size() * pY / 72.0 * fit));
        c->Font()->SetHeight(-px);
        if (!self->printFontName_.empty()) c->Font()->SetName(self->printFontName_);
    }
    // Converts screen pixels to device pixels. At 600 dpi, sx(13) is 81.25, which rounds to 81.
    int sx(double v) const { return roundHalfEven(v * scaleX * fit); }
    int sy(double v) const { return roundHalfEven(v * scaleY * fit); }

    // Writes (or measures) text in r; returns the measured height.
    int text(TRect r, bool fill, int dx, int dy, const std::string& t, TAlignment align, int layout, bool wrapText,
             bool ellipsis, int lm, int rm, bool measure) {
        // dx and dy inset the box on each side, and lm and rm add to the left and right insets.
        // Negative lm and rm widen the box past r.
        TRect tr{r.Left + dx + lm, r.Top + dy, r.Right - dx - rm, r.Bottom - dy};
        unsigned fmt = DT_NOPREFIX | DT_EXPANDTABS;
        if (wrapText) fmt |= DT_WORDBREAK;
        if (align == taRightJustify) fmt |= DT_RIGHT;
        if (align == taCenter) fmt |= DT_CENTER;
        // The counting pass only measures, never draws. An empty text is measured as a space so an
        // empty cell still counts one line. A zero width is widened to 1 so DT_CALCRECT has room.
        // The result includes 2*dy.
        if (measure || counting) {
            TRect m = tr;
            if (m.Right <= m.Left) m.Right = m.Left + 1;
            c->DrawText(t.empty() ? " " : t, -1, m, fmt | DT_CALCRECT);
            return m.Height() + 2 * dy;
        }
        if (fill) c->FillRect(r);
        if (ellipsis) fmt |= DT_END_ELLIPSIS;
        // layout 1 centres the text block vertically in r. Any other nonzero value puts it at the
        // bottom, less dy.
        if (layout != 0) {
            TRect m = tr;
            c->DrawText(t, -1, m, fmt | DT_CALCRECT);
            const int h = m.Height();
            tr.Top = layout == 1 ? r.Top + r.Height() / 2 - h / 2 : r.Bottom - dy - h;
        }
        // RestoreDC and the saved brush style leave the caller's clip and brush as they were.
        const int saved = c->SaveDC();
        c->IntersectClipRect(r);
        const TBrushStyle bs = c->Brush()->Style();
        c->Brush()->SetStyle(bsClear);
        c->DrawText(t, -1, tr, fmt);
        c->Brush()->SetStyle(bs);
        c->RestoreDC(saved);
        return 0;
    }

    void line(int x1, int y1, int x2, int y2) {
        if (counting) return;
        c->MoveTo(x1, y1);
        c->LineTo(x2, y2);
    }

    // Runs after every NewPage as well as in run, so each page starts with the same pen, brush and
    // font. c is re-read from the printer on every call.
    void canvasSetup() {
        c = pr->GetCanvas();
        // A recording canvas has no device extent: start from the page, so
        // that cell clips intersect with something.
        c->SetClipRect({0, 0, pr->GetPageWidth(), pr->GetPageHeight()});
        c->Pen()->SetWidth(std::max(1, int(lineWidth * fit)));
        c->Pen()->SetColor(clBlack);
        c->Pen()->SetStyle(psSolid);
        c->Brush()->SetStyle(bsClear);
        c->Brush()->SetColor(clWhite);
        setFont(grid->Font());
    }

    // The header fills from top down and the footer from bottom up. Each non-empty list is
    // measured on its own, and the tallest sets the height. The result adds a gap and the rules,
    // and run takes it off the table area.
    int colontitle(bool isHeader, bool measure) {
        TPageColontitle* t = isHeader ? self->header_.get() : self->footer_.get();
        setFont(t->Font());
        int h = 0;
        const TRect r = isHeader ? TRect{left, top, right, tableTop} : TRect{left, tableBottom, right, bottom};
        const TAlignment aligns[] = {taLeftJustify, taCenter, taRightJustify};
        TStrings* lists[] = {t->LeftText(), t->CenterText(), t->RightText()};
        for (int i = 0; i < 3; ++i) {
            if (lists[i]->Count() == 0) continue;
            // Uses the printer's current page number, so this must run after NewPage for the page
            // it labels.
            const std::string s = ExpandMacros(listText(lists[i]), pr->GetPageNumber(), pages);
            const int mh =
                text({r.Left, r.Top, r.Right, r.Top + 100000}, false, 0, 0, s, aligns[i], 0, false, false, 0, 0, true);
            h = std::max(h, mh);
            if (!measure && !counting) {
                TRect dr = r;
                if (isHeader)
                    dr.Bottom = dr.Top + mh;
                else
                    dr.Top = dr.Bottom - mh;
                text(dr, false, 0, 0, s, aligns[i], 0, false, false, 0, 0, false);
            }
        }
        // The gap is 1/20 inch: 30 pixels at 600 dpi.
        if (h > 0) h += pY / 20;
        int rule = 0;
        // The rule sits 1/20 inch from the table side of the region. A double line adds a second
        // rule 1/30 inch farther from the table.
        if (t->LineType != pcltNon) rule = pY / 20 + (t->LineType == pcltDoubleLine ? pY / 30 : 0);
        if (!measure && t->LineType != pcltNon) {
            const int y = isHeader ? r.Bottom - pY / 20 : r.Top + pY / 20;
            line(left, y, right, y);
            if (t->LineType == pcltDoubleLine) {
                const int y2 = isHeader ? y - pY / 30 : y + pY / 30;
                line(left, y2, right, y2);
            }
        }
        return h + rule;
    }

    // When counting, only the page count rises. Otherwise the new page gets its canvas set up and
    // its header and footer drawn.
    void newPage() {
        if (counting) {
            ++pageCount;
            return;
        }
        pr->NewPage();
        canvasSetup();
        colontitle(true, false);
        colontitle(false, false);
    }

    // ---- the printed columns and their widths
    void chooseColumns() {
        // A rectangle selection prints the visible columns in its index range. A column selection
        // prints its columns in its own order. Anything else prints all visible columns.
        TDBGridEhSelection* sel = grid->Selection();
        if (sel->Kind() == gstRectangle) {
            for (int i = sel->Rect()->LeftCol(); i <= sel->Rect()->RightCol(); ++i)
                if (grid->Columns()->Items(i)->Visible()) cols.push_back(grid->Columns()->Items(i));
        } else if (sel->Kind() == gstColumns) {
            for (int i = 0; i < sel->Columns()->Count(); ++i) cols.push_back(sel->Columns()->Items(i));
        } else {
            cols = grid->VisibleColumns();
        }
    }

    void chooseRows() {
        TDBGridEhSelection* sel = grid->Selection();
        // Bookmark selections print in the selection's order. A rectangle selection walks from its
        // top row until it reaches the bottom row's bookmark or the dataset ends.
        if (sel->Kind() == gstRecordBookmarks) {
            for (int i = 0; i < sel->Rows()->Count(); ++i) rows.push_back({sel->Rows()->BookmarkAt(i)});
        } else if (sel->Kind() == gstRectangle) {
            ds->GotoBookmark(sel->Rect()->TopRow());
            const TBookmark last = sel->Rect()->BottomRow();
            while (!ds->Eof()) {
                rows.push_back({ds->GetBookmark()});
                if (ds->GetBookmark() == last) break;
                ds->Next();
            }
        } else {
            ds->First();
            while (!ds->Eof()) {
                rows.push_back({ds->GetBookmark()});
                ds->Next();
            }
        }
        // One row per grid footer row is added after the last data row, so footers print where the
        // data ends.
        for (int n = 0; n < grid->FooterRowCount(); ++n) rows.push_back({"", n});
    }

    // ---- cells
    std::string footerText(int n, int ci) {
        // Sum and count footers print from sums, which cover the data rows placed before the
        // footer in this pass. Other footers take the grid's own value.
        TColumnEh* col = cols[size_t(ci)];
        TColumnFooterEh* f = col->FooterOfRow(n);
        if (f->ValueType() != fvtSum && f->ValueType() != fvtCount) return grid->GetFooterValue(n, col);
        const double v = double(sums[size_t(n)][size_t(ci)]) / 10000.0;
        // Counts are whole units: 12 rows are held as 120000 and print as 12.
        if (f->ValueType() == fvtCount) return FloatToStr(v);
        // The footer's field name is used, or the column's when the footer's is empty. If the
        // dataset has no such field, the cell prints empty.
        TField* field = ds->FindField(f->FieldName().empty() ? col->FieldName() : f->FieldName());
        if (!field) return {};
        const std::string& fmt = field->DisplayFormat();
        switch (field->DataType()) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftAutoInc:
        // Integer fields round the sum to a whole number unless the field has a display format.
        case ftLargeint: return fmt.empty() ? IntToStr(int64_t(std::nearbyint(v))) : FormatFloat(fmt, v);
        case ftFloat:
        case ftCurrency:
        case ftBCD:
        case ftFMTBcd: {
            if (!fmt.empty()) return FormatFloat(fmt, v);
            auto* ff = dynamic_cast<TFloatField*>(field);
            // Currency fields, and float fields flagged as currency, use the currency format with
            // the settings' decimal count.
            if (field->DataType() == ftCurrency || (ff && ff->Currency()))
                return FloatToStrF(v, ffCurrency, 15, FormatSettings.CurrencyDecimals);
            return FloatToStr(v);
        }
        default: return {};
        }
    }

    // Draws (or measures) the cell of printed column ci in r for row.
    int cell(int ci, const TRect& r, const Row& row, bool measure) {
        TColumnEh* col = cols[size_t(ci)];
        const bool colored = self->options_.Contains(pghColored);
        std::string t;
        TAlignment align;
        TColor bg = clWhite;
        bool ellipsis = false;
        // For a data row, the grid's OnGetCellParams may change the font and background first.
        // Then the column's handler may change background, text and alignment.
        if (row.footer < 0) {
            setFont(col->Font());
            bg = colored ? col->Color() : clWhite;
            if (grid->OnGetCellParams) grid->OnGetCellParams(grid, col, c->Font(), bg, {});
            TColCellParamsEh params;
            params.Background = bg;
            params.Font = c->Font();
            params.Alignment = col->Alignment();
            params.Text = col->DisplayText();
            if (col->OnGetCellParams) col->OnGetCellParams(col, false, &params);
            bg = params.Background;
            t = params.Text;
            align = params.Alignment;
            ellipsis = col->EndEllipsis();
            // Checkbox columns draw a frame control: 13 screen pixels square, capped at the cell
            // size less its insets. State 1 draws it checked; state 2 draws the third state. When
            // measuring, these columns fall through to the text measure.
            if (!measure && !counting && col->GetColumnType() == ctCheckboxes) {
                if (bg != clWhite) {
                    c->Brush()->SetStyle(bsSolid);
                    c->Brush()->SetColor(bg);
                    c->FillRect(r);
                }
                const int st = col->CheckboxState();
                const int w = std::min(sx(13), r.Width() - 2 * hPad), h = std::min(sy(13), r.Height() - 2 * vPad);
                TRect box{r.Left + (r.Width() - w) / 2, r.Top + (r.Height() - h) / 2, 0, 0};
                box.Right = box.Left + w;
                box.Bottom = box.Top + h;
                unsigned state = DFCS_BUTTONCHECK;
                if (st == 1) state |= DFCS_CHECKED;
                if (st == 2) state |= DFCS_BUTTON3STATE | DFCS_CHECKED;
                c->DrawFrameControl(box, DFC_BUTTON, state);
                return 0;
            }
        } else {
            TColumnFooterEh* f = col->FooterOfRow(row.footer);
            setFont(f->Font());
            bg = colored ? f->Color() : clWhite;
            align = f->Alignment();
            t = footerText(row.footer, ci);
            if (grid->OnGetFooterParams)
                grid->OnGetFooterParams(grid, col->Index(), row.footer, col, c->Font(), bg, align, {}, t);
            ellipsis = f->EndEllipsis();
        }
        // Measuring wraps only with pghRowAutoStretch. Drawing wraps whenever wrap is set, so
        // multi-line default rows also wrap.
        const bool wrapNow = measure ? self->options_.Contains(pghRowAutoStretch) : wrap;
        if (!measure && !counting && bg != clWhite) {
            c->Brush()->SetStyle(bsSolid);
            c->Brush()->SetColor(bg);
            c->FillRect(r);
            c->Brush()->SetStyle(bsClear);
        }
        const int h = text(r, false, hPad, vPad, t, align, 0, wrapNow, ellipsis, 0, 0, measure);
        return measure ? h : 0;
    }

    // Moves the dataset to the row's record so the column's display text and the fields read that
    // record.
    void position(const Row& row) {
        if (row.footer < 0 && !row.bookmark.empty()) ds->GotoBookmark(row.bookmark);
    }

    // ---- titles
    void measureTitles() {
        // "Wg" spans ascender to descender, giving the line height of the tallest title font among
        // the printed columns.
        int h1 = 0;
        for (TColumnEh* col : cols) {
            setFont(col->Title()->Font());
            h1 = std::max(h1, c->TextHeight("Wg"));
        }
        if (cols.empty()) {
            setFont(grid->TitleFont());
            h1 = c->TextHeight("Wg");
        }
        if (grid->UseMultiTitle() && grid->HeadTree()->FirstChild) {
            titleH = measureTitleTree();
        } else {
            titleH = h1 + 2 * vPad;
            // With title lines or a title height set, the height is vPad + lines × line height +
            // scaled height + lineExtra. At 600 dpi, 2 lines of 60 with vPad 12 and lineExtra 6
            // give 138.
            if (grid->TitleLines() > 0 || grid->TitleHeight() > 0)
                titleH = vPad + std::max(1, grid->TitleLines()) * h1 + sy(grid->TitleHeight()) + lineExtra;
        }
        titleTextH = 0;
        if (self->title_->Count() > 0) {
            setFont(grid->TitleFont());
            int total = 0;
            for (int w : cw) total += w;
            titleTextH = text({left, 0, left + std::min(total, right - left), 100000}, false, hPad, vPad,
                              listText(self->title_.get()), taCenter, 0, true, false, 0, 0, true);
        }
    }

    // The grid's title tree at the printed widths: a leaf takes its
    // column's printed width (0 when the column is not printed), an upper
    // cell the sum of its children's. Levels are as high as their wrapped
    // captions, and every subtree under one cell ends on the same line.
    // Returns the height of the whole title.
    int measureTitleTree() {
        THeadTreeNode* root = grid->HeadTree();
        // Resets every node first, so nodes of unprinted columns keep width 0 instead of a width
        // left from an earlier printout.
        root->DoForAllNode([](TCustomDBGridEh*, THeadTreeNode* n) { n->PrintSpanWidth = 0; }, grid);
        for (size_t i = 0; i < cols.size(); ++i)
            if (THeadTreeNode* leaf = grid->LeafFieldArr(cols[i]->Index())) leaf->PrintSpanWidth = cw[i];
        std::function<int(THeadTreeNode*)> widths = [&](THeadTreeNode* n) {
            if (!n->FirstChild) return n->PrintSpanWidth;
            n->PrintSpanWidth = 0;
            for (THeadTreeNode* ch : n->Children()) n->PrintSpanWidth += widths(ch);
            return n->PrintSpanWidth;
        };
        widths(root);
        // Among p's children, h is the largest subtree height plus own caption height. Each
        // child's own band is h less its subtree, so all subtrees end on one line. For example,
        // leaf A of 40 beside B (subtree 80, own 40) gives h 120, A 120, B 40.
        std::function<int(THeadTreeNode*)> heights = [&](THeadTreeNode* p) {
            const std::vector<THeadTreeNode*> children = p->Children();
            std::vector<int> sub(children.size(), 0);
            int h = 0;
            for (size_t i = 0; i < children.size(); ++i) {
                THeadTreeNode* n = children[i];
                if (n->FirstChild) sub[i] = heights(n);
                if (n->LeafColumn)
                    setFont(n->LeafColumn->Title()->Font());
                else if (i == 0)
                    setFont(grid->TitleFont());
                // A cell with no printed width takes no room.
                int own = 0;
                const std::string t = n->Caption.empty() ? " " : n->Caption;
                if (n->PrintSpanWidth <= 0) {
                    own = 0;
                } else if (n->LeafColumn && n->LeafColumn->Title()->Orientation() == tohVertical) {
                    own = WriteVerticalText(c, {}, false, 0, 0, t, taLeftJustify, tlBottom, false, true) + sy(4);
                } else {
                    // Wraps at the cell width less 4 screen pixels, then adds the grid's scaled
                    // VTitleMargin.
                    TRect m{0, 0, std::max(1, n->PrintSpanWidth - sx(4)), 0};
                    c->DrawText(t, -1, m, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
                    own = m.Height() + sy(grid->VTitleMargin());
                }
                h = std::max(h, sub[i] + own);
            }
            for (size_t i = 0; i < children.size(); ++i) children[i]->PrintBandHeight = h - sub[i];
            return h;
        };
        return heights(root);
    }

    // A column title's caption; a vertical one runs upwards from the bottom.
    void titleCaption(const TRect& r, TColumnEh* col, const std::string& caption, TAlignment align, TTextLayout layout,
                      int dx, int dy, bool wrapText, int lm, int rm) {
        if (col->Title()->Orientation() == tohVertical) {
            if (!counting) WriteVerticalText(c, r, false, dx, dy, caption, align, tlBottom, false, false);
            return;
        }
        text(r, false, dx, dy, caption, align, layout, wrapText, col->Title()->EndEllipsis(), lm, rm, false);
    }

    void box(const TRect& r) {
        line(r.Left, r.Top, r.Right, r.Top);
        line(r.Left, r.Top, r.Left, r.Bottom);
        line(r.Right, r.Top, r.Right, r.Bottom);
        line(r.Left, r.Bottom, r.Right, r.Bottom);
    }

    void drawTitles(int first, int last) {
        const bool colored = self->options_.Contains(pghColored);
        int bandW = 0;
        for (int i = first; i <= last; ++i) bandW += cw[size_t(i)];
        // Titles are drawn upwards from where the rows start: column titles end at titleBottom,
        // and the Title text sits above them.
        const int titleBottom = rowsTop + Y;
        const int titleTop = titleBottom - titleH;
        // The Title text over the whole table: each band shows its part.
        if (titleTextH > 0) {
            // before and after are the printed widths left and right of the band. Subtracting them
            // from the insets stretches the text over the whole table, and the clip shows only the
            // band's part.
            int before = 0, after = 0;
            for (int i = 0; i < first; ++i) before += cw[size_t(i)];
            for (size_t i = size_t(last) + 1; i < cw.size(); ++i) after += cw[i];
            setFont(grid->TitleFont());
            TRect r{left, titleTop - titleTextH, left + bandW, titleTop};
            if (colored && !counting) {
                c->Brush()->SetStyle(bsSolid);
                c->Brush()->SetColor(grid->FixedColor());
                c->FillRect(r);
            }
            text(r, false, 0, vPad, listText(self->title_.get()), taCenter, 0, true, false, hPad - before, hPad - after,
                 false);
            // There is no bottom edge here; the column title cells below draw it.
            line(r.Left, r.Top, r.Right, r.Top);
            line(r.Left, r.Top, r.Left, r.Bottom);
            line(r.Right, r.Top, r.Right, r.Bottom);
        }
        auto fillTitle = [&](const TRect& r) {
            if (colored && !counting) {
                c->Brush()->SetStyle(bsSolid);
                c->Brush()->SetColor(grid->FixedColor());
                c->FillRect(r);
                c->Brush()->SetStyle(bsClear);
            }
        };
        auto captionOf = [&](TColumnEh* col, const std::string& caption) {
            // If the grid has title images and the column has an image index, the caption is left
            // out.
            return grid->TitleImages() && col->Title()->ImageIndex() != -1 ? std::string() : caption;
        };
        if (!grid->UseMultiTitle() || !grid->HeadTree()->FirstChild) {
            int x = left;
            for (int i = first; i <= last; ++i) {
                TColumnEh* col = cols[size_t(i)];
                TRect r{x, titleTop, x + cw[size_t(i)], titleBottom};
                setFont(col->Title()->Font());
                fillTitle(r);
                titleCaption(r, col, captionOf(col, col->Title()->Caption()), col->Title()->Alignment(), tlTop, hPad,
                             vPad, false, 0, 0);
                box(r);
                x += cw[size_t(i)];
            }
            return;
        }
        // Multi-level: each leaf stands on the bottom as high as its band;
        // above it the upper cells, each drawn once per band, from the first
        // column of the band that lies under it. A cell cut by the band's
        // edge keeps its caption centred over the whole cell.
        THeadTreeNode* root = grid->HeadTree();
        const int bandRight = left + bandW;
        std::vector<THeadTreeNode*> drawn;
        int x = left;
        for (int i = first; i <= last; ++i) {
            TColumnEh* col = cols[size_t(i)];
            THeadTreeNode* leaf = grid->LeafFieldArr(col->Index());
            // A column with no leaf in the tree leaves its width blank in the title.
            if (!leaf) {
                x += cw[size_t(i)];
                continue;
            }
            TRect r{x, titleBottom - leaf->PrintBandHeight, x + cw[size_t(i)], titleBottom};
            setFont(col->Title()->Font());
            fillTitle(r);
            titleCaption(r, col, captionOf(col, leaf->Caption), taCenter, tlCenter, 0, lineExtra, true, hPad, hPad);
            box(r);
            THeadTreeNode* child = leaf;
            int childLeft = r.Left, childTop = r.Top;
            // Walks up to the root's children and draws each ancestor once per band. Meeting one
            // already drawn means all higher ancestors are drawn too. drawn is local, so a group
            // split over two bands is drawn in each.
            for (THeadTreeNode* g = leaf->ParentNode; g && g != root; child = g, g = g->ParentNode) {
                if (std::find(drawn.begin(), drawn.end(), g) != drawn.end()) break;
                drawn.push_back(g);
                int before = 0;
                for (THeadTreeNode* ch : g->Children()) {
                    if (ch == child) break;
                    before += ch->PrintSpanWidth;
                }
                // gLeft is the group's true left edge and may lie left of the band. d and o are
                // the parts cut off at each edge. Returning them through hPad-d and hPad-o centres
                // the caption on the whole group: a group starting 100 pixels left of the band
                // gets d 100.
                const int gLeft = childLeft - before;
                const int d = std::max(0, left - gLeft);
                TRect gr{gLeft + d, childTop - g->PrintBandHeight, gLeft + g->PrintSpanWidth, childTop};
                const int o = std::max(0, gr.Right - bandRight);
                gr.Right -= o;
                setFont(grid->TitleFont());
                fillTitle(gr);
                text(gr, false, 0, lineExtra, g->Caption, taCenter, tlCenter, true, false, hPad - d, hPad - o, false);
                box(gr);
                // Keeps the unclipped left edge, so higher groups are placed from their true
                // position.
                childLeft = gLeft;
                childTop = gr.Top;
            }
            x += cw[size_t(i)];
        }
    }

    // ---- rows
    void addSums(const Row& row) {
        // A count adds one unit per data row, nulls included. A sum adds the value scaled to
        // 1/10000, skipping nulls.
        if (row.footer >= 0) return;
        for (size_t n = 0; n < sums.size(); ++n)
            for (size_t ci = 0; ci < cols.size(); ++ci) {
                TColumnFooterEh* f = cols[ci]->FooterOfRow(int(n));
                if (f->ValueType() != fvtSum && f->ValueType() != fvtCount) continue;
                TField* field = ds->FindField(f->FieldName().empty() ? cols[ci]->FieldName() : f->FieldName());
                if (!field) continue;
                if (f->ValueType() == fvtCount)
                    sums[n][ci] += 10000;
                else if (!field->IsNull())
                    sums[n][ci] += int64_t(std::nearbyint(field->AsFloat() * 10000.0));
            }
    }

    // Uses the default height, or with pghRowAutoStretch the tallest measured cell at its printed
    // width.
    int rowHeight(const Row& row) {
        position(row);
        int h = defaultRowH;
        if (self->options_.Contains(pghRowAutoStretch))
            for (size_t ci = 0; ci < cols.size(); ++ci)
                h = std::max(h, cell(int(ci), {0, 0, cw[ci], 100000}, row, true));
        return h;
    }

    // Places rows from `from` down from y; returns their heights.
    std::vector<int> measureRows(size_t from, int y, int limit) {
        std::vector<int> hs;
        // Stops at the first row that does not fit, so later rows are never pulled forward. The
        // sums then include exactly the rows placed.
        for (size_t i = from; i < rows.size(); ++i) {
            const int h = rowHeight(rows[i]);
            if (y + h > limit) break;
            y += h;
            addSums(rows[i]);
            hs.push_back(h);
        }
        return hs;
    }

    // Prints the same rows once per band, each band on its own page. Abort is checked before every
    // band and raises EAbort, which passes through RenderGridPages after its cleanup.
    int printBands(size_t from, const std::vector<int>& hs) {
        int lastBottom = rowsTop + Y;
        for (auto [first, last] : bands) {
            if (pr->GetAborted()) throw EAbort("");
            if (freshPage)
                freshPage = false;
            else
                newPage();
            drawTitles(first, last);
            int y = rowsTop + Y;
            for (size_t k = 0; k < hs.size(); ++k) {
                const Row& row = rows[from + k];
                position(row);
                int x = left;
                const int h = hs[k];
                for (int ci = first; ci <= last; ++ci) {
                    // Cells are cut at tableBottom, which only the lone over-tall row reaches.
                    TRect r{x, y, x + cw[size_t(ci)], std::min(y + h, tableBottom)};
                    if (!counting) {
                        const int saved = c->SaveDC();
                        c->IntersectClipRect(r);
                        cell(ci, r, row, false);
                        c->RestoreDC(saved);
                    }
                    // Each cell draws its bottom and right edges. The band's first column adds the
                    // left edge, and the titles give the top.
                    line(r.Left, r.Bottom, r.Right, r.Bottom);
                    line(r.Right, r.Top, r.Right, r.Bottom);
                    if (ci == first) line(r.Left, r.Top, r.Left, r.Bottom);
                    x += cw[size_t(ci)];
                }
                y = std::min(y + h, tableBottom);
            }
            lastBottom = y;
        }
        return lastBottom - tableTop;
    }

    // Runs once per pass, so the sums and page state start over each time.
    void body() {
        Y = 0;
        freshPage = true;
        for (auto& s : sums) std::fill(s.begin(), s.end(), 0);
        size_t next = 0;
        if (rows.empty()) {
            // Titles only.
            printBands(0, {});
            return;
        }
        while (next < rows.size()) {
            // Each round fills one page. The next round opens a page through newPage, because
            // freshPage is false by then.
            std::vector<int> hs = measureRows(next, rowsTop + Y, tableBottom);
            if (hs.empty()) {
                if (Y > 0 || !freshPage) {
                    // Nothing more fits below what this page holds: go on
                    // on a fresh page.
                    if (Y > 0) {
                        Y = 0;
                        hs = measureRows(next, rowsTop, tableBottom);
                    }
                }
                if (hs.empty()) {
                    // A row taller than the page prints alone, cut at the
                    // table's bottom, and the printout goes on.
                    addSums(rows[next]);
                    // A row too tall for any page gets the whole table height, and its cells are
                    // clipped there.
                    hs.push_back(tableBottom - rowsTop - Y);
                }
            }
            printBands(next, hs);
            next += hs.size();
            Y = 0;
        }
    }

    // Widths measured from what is printed: the title (its last level with
    // multi-level titles), every printed row's text and the footers.
    std::vector<int> optimalWidths() {
        // Widths are measured before fit, on one line each, plus both insets, and are at least 10
        // pixels.
        std::vector<int> w(cols.size(), 10);
        auto widthOf = [&](const std::string& t) {
            TRect m{0, 0, 100000, 100000};
            c->DrawText(t, -1, m, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | DT_SINGLELINE);
            return m.Width() + 2 * hPad;
        };
        for (size_t ci = 0; ci < cols.size(); ++ci) {
            TColumnEh* col = cols[ci];
            std::string cap = col->Title()->Caption();
            // With multi-level titles, only the part after the last '|' is measured: "Year|Q1"
            // measures "Q1".
            if (grid->UseMultiTitle())
                if (size_t p = cap.rfind('|'); p != std::string::npos) cap = cap.substr(p + 1);
            setFont(col->Title()->Font());
            w[ci] = std::max(w[ci], widthOf(cap));
        }
        for (const Row& row : rows) {
            position(row);
            for (size_t ci = 0; ci < cols.size(); ++ci) {
                TColumnEh* col = cols[ci];
                if (row.footer < 0) {
                    setFont(col->Font());
                    w[ci] = std::max(w[ci], widthOf(col->DisplayText()));
                } else {
                    setFont(col->FooterOfRow(row.footer)->Font());
                    // Footers are measured with the grid's footer value, not with the printed
                    // sums.
                    w[ci] = std::max(w[ci], widthOf(grid->GetFooterValue(row.footer, col)));
                }
            }
        }
        return w;
    }

    void run() {
        pX = pr->GetXDpi();
        pY = pr->GetYDpi();
        const int sX = 96, sY = 96;
        scaleX = double(std::max(sX, pX)) / std::min(sX, pX);
        scaleY = double(std::max(sY, pY)) / std::min(sY, pY);
        // Margins count from the paper edge, but the canvas starts at the printable area. With a
        // 1-inch margin at 600 dpi and an offset of 100, left is 500.
        const int offX = (pr->GetFullPageWidth() - pr->GetPageWidth()) / 2;
        const int offY = (pr->GetFullPageHeight() - pr->GetPageHeight()) / 2;
        // With MM, each margin is divided by 2.54 before multiplying by the dpi: 2.54 at 600 dpi
        // gives 600 pixels.
        const double u = self->units_ == MM ? 2.54 : 1.0;
        TPageParams* pg = self->page_.get();
        left = roundHalfEven(pX * pg->LeftMargin.ToDouble() / u) - offX;
        top = roundHalfEven(pY * pg->TopMargin.ToDouble() / u) - offY;
        right = pr->GetPageWidth() + offX - roundHalfEven(pX * pg->RightMargin.ToDouble() / u);
        bottom = pr->GetPageHeight() + offY - roundHalfEven(pY * pg->BottomMargin.ToDouble() / u);
        // The horizontal inset is 2 screen pixels (12 at 600 dpi). Flat grids get a vertical inset
        // of one screen pixel instead of two.
        hPad = roundHalfEven(2 * scaleX);
        vPad = grid->Flat() ? roundHalfEven(scaleY) : roundHalfEven(2 * scaleY);
        lineExtra = grid->Flat() ? roundHalfEven(scaleY / 2) : roundHalfEven(scaleY);
        lineWidth = std::max(1, (pX + pY) / 200);
        chooseColumns();
        // Must come before chooseRows and the widths, because both measure with c.
        canvasSetup();
        chooseRows();
        std::vector<int> w;
        int total = 0;
        if (self->options_.Contains(pghOptimalColWidths)) {
            w = optimalWidths();
            for (int x : w) total += x;
        } else {
            for (TColumnEh* col : cols) {
                // Uses the grid width plus one, scaled: 64 screen pixels give 406.25, which rounds
                // to 406.
                w.push_back(roundHalfEven((col->Width() + 1) * scaleX));
                total += w.back();
            }
        }
        const int avail = right - left - lineWidth;
        const bool fitOpt = self->options_.Contains(pghFitGridToPageWidth);
        // Scales only the widths, proportionally and rounding down, so fonts keep their size. For
        // example, 1000 and 3000 fitted into 3000 give 750 and 2250.
        if (fitOpt && self->options_.Contains(pghFitingByColWidths) && avail < total && total > 0) {
            int sum = 0;
            for (int& x : w) {
                x = int(int64_t(x) * avail / total);
                sum += x;
            }
            if (sum > avail && !w.empty()) w.back() -= sum - avail;
        } else if (fitOpt && total + lineWidth > right - left && total > 0) {
            // Shrink the whole drawing: widths, fonts, insets and lines by
            // one factor, so the table keeps its look at the page's width.
            fit = double(right - left - lineWidth) / total;
            // For example, 6000 into 3000 gives fit 0.5, which halves fonts, insets and pens
            // through setFont, sx, sy and canvasSetup.
            for (int& x : w) x = int(x * fit);
        }
        hPad = std::max(1, int(hPad * fit));
        vPad = std::max(1, int(vPad * fit));
        // Caps each column at the printable width, so any single column fits a band alone.
        for (int x : w) cw.push_back(std::min(x, right - left));
        int x = left + lineWidth;
        int bandStart = 0;
        // Adds columns to a band until one would pass right; that column starts the next band
        // unless it is already first. Widths 1500, 1500 and 1000 with a pen of 6 and right at 3000
        // give bands {0,0} and {1,2}.
        for (size_t i = 0; i < cw.size(); ++i) {
            x += cw[i];
            if (x > right && int(i) != bandStart) {
                bands.push_back({bandStart, int(i) - 1});
                bandStart = int(i);
                x = left + lineWidth + cw[i];
            }
        }
        if (!cw.empty()) bands.push_back({bandStart, int(cw.size()) - 1});
        // With no printed columns, one empty band still makes the titles and pages run.
        if (bands.empty()) bands.push_back({0, -1});
        sums.assign(size_t(grid->FooterRowCount()), std::vector<int64_t>(cols.size(), 0));
        // Sets up again because fit may have changed the pen width.
        canvasSetup();
        tableTop = top; // the header is measured against the page's top
        tableBottom = bottom;
        headerH = colontitle(true, true);
        footerH = colontitle(false, true);
        tableTop = top + headerH;
        tableBottom = bottom - footerH;
        setFont(grid->Font());
        const int th = c->TextHeight("Wg");
        if (grid->RowHeight() != 0 || grid->RowLines() != 0)
            defaultRowH = std::max(1, grid->RowLines()) * th + sy(grid->RowHeight()) + 2 * vPad;
        else
            defaultRowH = th + 2 * vPad;
        // Rows taller than one line wrap their text even without pghRowAutoStretch.
        wrap = defaultRowH > th + 2 * vPad || self->options_.Contains(pghRowAutoStretch);
        measureTitles();
        rowsTop = tableTop + titleTextH + titleH;
        // "&[Pages]" needs the total before page 1 is drawn, so a silent pass counts pages first.
        // Without the macro, pages stays 1.
        if (self->UsesPagesMacro()) {
            counting = true;
            pageCount = 1;
            body();
            counting = false;
            pages = pageCount;
        }
        // BeginDoc already opened page 1, so its canvas, header and footer are set up here.
        canvasSetup();
        colontitle(true, false);
        colontitle(false, false);
        body();
    }
};

// OnBeforePrint fires even when there is nothing to print.
void TPrintDBGridEh::RenderGridPages(TVirtualPrinter* printer) {
    if (OnBeforePrint) OnBeforePrint(this);
    TDataSet* ds = grid_ && grid_->DataSource() ? grid_->DataSource()->DataSet() : nullptr;
    if (!ds || !ds->Active()) return;
    // A printout processes no window messages, so neither the grid nor this
    // component can be freed under it; the flag lets owners refuse to close
    // when a caller's event handler runs one from within.
    printing_ = true;
    Render r{this, grid_, printer, ds};
    const TBookmark back = ds->GetBookmark();
    printer->SetTitle("表格信息");
    printer->BeginDoc();
    // Detaches controls while the rows are walked, so the grid does not follow each move.
    ds->DisableControls();
    bool ok = false;
    {
        // Runs on success and on any exception, EAbort included. It restores the record if its
        // bookmark is still valid and ends the document. On failure, lastPageCount_ is read after
        // EndDoc, and is 0 when the counting pass failed.
        ScopeExit finish([&] {
            if (!back.empty() && ds->BookmarkValid(back)) ds->GotoBookmark(back);
            ds->EnableControls();
            if (ok) lastPageCount_ = printer->GetPageNumber();
            printer->EndDoc();
            printing_ = false;
            if (!ok) lastPageCount_ = r.counting ? 0 : printer->GetPageNumber();
        });
        r.run();
        ok = true;
    }
    // Reached only when run completed.
    if (OnAfterPrint) OnAfterPrint(this);
}

// Exceptions, EAbort included, reach the caller.
void TPrintDBGridEh::PrintDirect() { RenderGridPages(SharedVirtualPrinter()); }

void TPrintDBGridEh::ShowPreview() {
    TDataSet* ds = grid_ && grid_->DataSource() ? grid_->DataSource()->DataSet() : nullptr;
    if (!ds || !ds->Active()) {
        if (OnBeforePrint) OnBeforePrint(this);
        return;
    }
    TPrinterPreview* pp = GetPreviewPrinter();
    // One printout at a time in the one preview window.
    if (pp->GetPrinting()) return;
    // The preview's setup button runs the caller's handler if one is set, and SetupAndPreview
    // otherwise.
    if (OnPrinterSetupDialog)
        pp->PendingSetupDialog = OnPrinterSetupDialog;
    else
        pp->PendingSetupDialog = [this](TObject*) { SetupAndPreview(); };
    pp->PrintDBGridEh = this;
    TPreviewFormEh* form = PreviewForm();
    // An open window is re-rendered in place, and an abort from Stop ends only this printout.
    if (form->Visible()) {
        try {
            RenderGridPages(pp);
        } catch (EAbort&) {}
        return;
    }
    form->PreviewEh1->SetPageNumber(1);
    // ShowRendering runs the render in the window's modal loop and returns when the window closes.
    form->ShowRendering([this, pp] { RenderGridPages(pp); });
}

bool TPrintDBGridEh::ShowSetupDialog() { return RunPrintSetupDialog(this); }

void TPrintDBGridEh::SetupAndPreview() {
    // From the preview: its printer button sets up the preview's printer,
    // the one the pages are laid out for and printed on.
    if (!RunPrintSetupDialog(this, GetPreviewPrinter()->OwnPrinter())) return;
    // The window is open already: rebuild its pages in place.
    TPrinterPreview* pp = GetPreviewPrinter();
    pp->PendingSetupDialog = [this](TObject*) { SetupAndPreview(); };
    pp->PrintDBGridEh = this;
    // Stop raises EAbort inside the render, which ends only this rebuild.
    try {
        RenderGridPages(pp);
    } catch (EAbort&) {}
}
