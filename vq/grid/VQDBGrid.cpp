// The data grid, its columns, headings, link, selection, title menu and
// find box. Every row shown is one window row of the link's buffer, read by
// setting ActiveRecord for the paint of that row; nothing here walks the
// data set except the title menu's "全部选定" and the exports.
#include "VQDBGrid.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <unordered_map>

#include "Dialogs.h"
#include "FieldTyping.h"
#include "Forms.h"
#include "Gbk.h"
#include "RecentValues.h"
#include "ScopeExit.h"
#include "Sound.h"
#include "VQDBGDlg.h"
#include "SysUtils.h"
#include "vq/controls/VqPads.h"
#include "vq/grid/VQGridIme.h"
#include "vq/controls/VqQueryDate.h"
#include "vq/controls/VqStdUtils.h"
#include "vq/data/VqFieldLookup.h"
#include "vq/export/VQWordExport.h"

using enum TVQDBGridOption;

namespace {

constexpr int kIndicatorWidth = 20;
constexpr int kHeadingGap = 5;

// All text measurement uses the canvas that TDBGridRows gives for a font, not the grid's own
// canvas.
TCanvas* MeasureCanvas(const TFont* font) { return TDBGridRows::MeasureCanvas(font); }

// Anything other than right or centre justification maps to left.
TAlignment FromFieldAlignment(TFieldAlignment a) {
    switch (a) {
    case faRightJustify: return taRightJustify;
    case faCenter: return taCenter;
    default: return taLeftJustify;
    }
}

// Only ASCII A–Z are lowered. Every other byte, including those of multibyte characters, is
// compared exactly.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

bool SameTextCI(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

// The heights of the headings measured in one title font, by wrap width
// and caption. Laying the captions out was most of what building the
// headings cost, and a list opens with the same captions at the same
// widths every time: a height is measured once per process.
using HeadingHeights = std::unordered_map<std::string, int>;

// One height map per distinct font look, held in a function-local static. Every grid in the
// process whose title font has the same look shares the same measurements, and at most 16 looks
// are kept.
HeadingHeights& HeadingHeightsIn(const TFont* font) {
    static TRecentValues<TFontLook, HeadingHeights> byFont(16);
    return byFont.Get(font->Look(), [] { return HeadingHeights(); });
}

// A heading's own height: its caption wrapped to (width - 4) pixels + 5.
int CaptionHeight(const std::string& caption, int width, const TFont* font, HeadingHeights& measured) {
    // An empty caption takes no height, so the root node and empty captions add nothing to a
    // stack.
    if (caption.empty()) return 0;
    // The wrap width is at least 1, so a hidden or very narrow column (width 4 or less) still
    // measures.
    const int wrap = std::max(1, width - 4);
    // The key is the wrap width, a NUL, then the caption. The NUL keeps wrap 12 with caption "3x"
    // apart from wrap 123 with caption "x".
    std::string key = std::to_string(wrap);
    key += '\0';
    key += caption;
    if (auto it = measured.find(key); it != measured.end()) return it->second;
    // Captions are few; a grid fed ever new titles starts over.
    if (measured.size() >= 4096) measured.clear();
    TRect r{0, 0, wrap, 0};
    // DT_CALCRECT only measures; DrawText returns the height of the wrapped text. For example, two
    // lines of 14 pixels give 28 + 5 = 33.
    const int h =
        MeasureCanvas(font)->DrawText(caption, -1, r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_CENTER) + kHeadingGap;
    measured.emplace(std::move(key), h);
    return h;
}

// The first "_"-separated word and the rest; rest is empty without "_".
void SplitFirstWord(const std::string& s, std::string& first, std::string& rest) {
    // Splits at the first '_'. For example, "A_B_C" gives "A" and "B_C", while "A" and "A_" both
    // give "A" with an empty rest, so a trailing '_' ends the nesting.
    const auto p = s.find('_');
    if (p == std::string::npos) {
        first = s;
        rest.clear();
    } else {
        first = s.substr(0, p);
        rest = s.substr(p + 1);
    }
}

} // namespace

// ------------------------------------------------------------ TVQCustomGrid

TVQCustomGrid::TVQCustomGrid(TComponent* AOwner) : TCustomGrid(AOwner) {
    // 30 is above the 25-pixel limit in LayoutChanged, so the DB grid keeps this row height
    // instead of measuring it from the font.
    SetDefaultRowHeight(30);
    SetBounds(0, 0, 5 * DefaultColWidth(), 5 * DefaultRowHeight());
}

void TVQCustomGrid::KeyPress(char32_t& Key) {
    // A typed '+' is dropped before the base grid sees it. The DB grid uses the + key (VK_ADD) for
    // selection and for the edit button.
    if (Key == U'+') {
        Key = 0;
        return;
    }
    TCustomGrid::KeyPress(Key);
}

// The class library's grid draws the lines between fixed cells black and
// the others silver; here every line that the options ask for is drawn
// again in LineColor, over the same pixels (the cells never cover them).
void TVQCustomGrid::Paint() {
    // The base grid paints the cells and its own lines first; the loop below only repaints the
    // line pixels.
    TCustomGrid::Paint();
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const TGridAxisDrawInfo& h = info.Horz;
    const TGridAxisDrawInfo& v = info.Vert;
    const TGridOptions o = Options();
    TCanvas* c = Canvas();
    std::vector<TPoint> pts;
    std::vector<int> counts;
    // Walks the cells from first, adding each cell's extent, and puts a line in the middle of the
    // line width after each cell. For example, with extents 64 and line width 1, the first
    // vertical line sits at area.Left + 64.
    auto lines = [&](const TGridAxisDrawInfo& a, int first, const TRect& area, bool vertical) {
        // A zero line width or an empty area draws nothing.
        if (a.EffectiveLineWidth <= 0 || area.Right <= area.Left || area.Bottom <= area.Top) return;
        int pos = vertical ? area.Left : area.Top;
        const int stop = vertical ? area.Right : area.Bottom;
        // The walk stops at the area's far edge, so cells scrolled out of view get no lines.
        for (int i = first; i < a.GridCellCount && pos < stop; ++i) {
            pos += a.GetExtent(i);
            const int at = pos + a.EffectiveLineWidth / 2;
            pts.push_back(vertical ? TPoint{at, area.Top} : TPoint{area.Left, at});
            pts.push_back(vertical ? TPoint{at, area.Bottom} : TPoint{area.Right, at});
            counts.push_back(2);
            pos += a.EffectiveLineWidth;
        }
    };
    const bool fh = o.Contains(goFixedHorzLine), fv = o.Contains(goFixedVertLine);
    const bool ch = o.Contains(goHorzLine), cv = o.Contains(goVertLine);
    // There are four regions: the fixed corner, the fixed rows over the scrolling columns, the
    // fixed columns beside the scrolling rows, and the data cells. Scrolling regions start
    // counting at LeftCol or TopRow, and only the data region uses the non-fixed line options.
    const struct {
        TRect area;
        int firstCol, firstRow;
        bool horz, vert;
    } areas[] = {{{0, 0, h.FixedBoundary, v.FixedBoundary}, 0, 0, fh, fv},
                 {{h.FixedBoundary, 0, h.GridBoundary, v.FixedBoundary}, LeftCol(), 0, fh, fv},
                 {{0, v.FixedBoundary, h.FixedBoundary, v.GridBoundary}, 0, TopRow(), fh, fv},
                 {{h.FixedBoundary, v.FixedBoundary, h.GridBoundary, v.GridBoundary}, LeftCol(), TopRow(), ch, cv}};
    for (const auto& a : areas) {
        if (a.vert) lines(h, a.firstCol, a.area, true);
        if (a.horz) lines(v, a.firstRow, a.area, false);
    }
    // No line was requested, so the pen is left untouched.
    if (pts.empty()) return;
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetMode(pmCopy);
    // A single pen width, the wider of the two axes, serves both directions.
    c->Pen()->SetWidth(std::max(h.EffectiveLineWidth, v.EffectiveLineWidth));
    c->Pen()->SetColor(lineColor_);
    // All segments go out in one call, each as a two-point polyline.
    c->PolyPolyline(pts, counts);
}

// ------------------------------------------------------------ TVQTitleCore

std::string TVQTitleCore::DefaultCaption() const {
    // Falls back to the stored field name when there is no open data set or no such field.
    if (TField* f = column_->Field()) return f->DisplayName();
    return column_->FieldName();
}

// The cvTitleCaption flag decides whether the stored caption or the field's name is shown.
std::string TVQTitleCore::GetCaption() const { return assigned(cvTitleCaption) ? caption_ : DefaultCaption(); }

void TVQTitleCore::SetCaption(const std::string& v) {
    // In write-through mode the caption goes to the field's DisplayLabel, and only while the link
    // is active. The title stores nothing and its flag stays unset, yet a relayout still follows.
    if (column_->writesThrough()) {
        if (TField* f = column_->Field(); f && column_->linkActive()) f->SetDisplayLabel(v);
        column_->changed();
        return;
    }
    // Setting the same assigned caption again skips the relayout.
    if (assigned(cvTitleCaption) && caption_ == v) return;
    caption_ = v;
    column_->assigned_ << cvTitleCaption;
    column_->changed();
}

void TVQTitleCore::SetAlignment(TAlignment v) {
    alignment_ = v;
    column_->assigned_ << cvTitleAlignment;
    column_->changed();
}

void TVQTitleCore::SetColor(TColor v) {
    color_ = v;
    column_->assigned_ << cvTitleColor;
    column_->changed();
}

// A title that belongs to a grid uses the grid's title font; otherwise it uses the column's font.
TFont* TVQTitleCore::Font() const {
    TVQCustomDataGrid* g = grid();
    return g ? g->TitleFont() : column_->Font();
}

// Clears all four title flags, so caption, alignment, colour and font follow the field and the
// grid again.
void TVQTitleCore::RestoreDefaults() {
    column_->assigned_ >> cvTitleColor;
    column_->assigned_ >> cvTitleCaption;
    column_->assigned_ >> cvTitleAlignment;
    column_->assigned_ >> cvTitleFont;
    caption_.clear();
    alignment_ = taLeftJustify;
    color_ = clBtnFace;
    column_->changed();
}

// An unassigned title colour follows the grid's FixedColor, or clBtnFace when there is no grid.
TColor TVQColumnTitle::Color() const {
    if (assigned(cvTitleColor)) return color_;
    TVQCustomDataGrid* g = grid();
    return g ? g->FixedColor() : clBtnFace;
}

// ------------------------------------------------------------ TVQColumnCore

TVQColumnCore::~TVQColumnCore() = default;

void TVQColumnCore::SetFieldName(const std::string& v) {
    // The argument makes no difference in TVQColumn::changed, which always relays out the whole
    // grid.
    fieldName_ = v;
    changed(true);
}

TField* TVQColumnCore::Field() const {
    TDataSet* ds = hostDataSet();
    // Returns null when there is no data set, when it is closed, or when the name is empty; the
    // name is then looked up each call.
    return ds && ds->Active() && !fieldName_.empty() ? ds->FindField(fieldName_) : nullptr;
}

int TVQColumnCore::fieldTextWidth(TField* f) const {
    // Width is DisplayWidth digits of "0" plus 4. For example, a "0" 7 pixels wide and
    // DisplayWidth 10 give 74.
    return MeasureCanvas(Font())->TextWidth("0") * f->DisplayWidth() + 4;
}

void TVQColumnCore::SetWidth(int v) {
    // -1 is the width GetWidth reports for a column that is not showing, so writing it back stores
    // nothing.
    if (v == -1) return;
    if (generated_) {
        // A generated column also tells its field how wide it shows.
        if (TField* f = Field()) {
            // avg is at least 1 so the division below cannot be by zero.
            const int avg = std::max(1, MeasureCanvas(Font())->TextWidth("0"));
            // Reverses fieldTextWidth with rounding. For example, v = 74 and avg = 7 give (74 + 3
            // - 3) / 7 = 10, the DisplayWidth that produced 74.
            f->SetDisplayWidth(std::max(1, (v + avg / 2 - 3) / avg));
        }
    }
    // A width equal to the default is stored only if one was stored before. A column still at its
    // default keeps following changes to its field and title.
    if (v != DefaultWidth() || assigned_.Contains(cvWidth)) {
        width_ = v;
        assigned_ << cvWidth;
    }
    changed();
}

TAlignment TVQColumnCore::Alignment() const {
    // Precedence: an assigned alignment, then the field's alignment, then left.
    if (assigned_.Contains(cvAlignment)) return alignment_;
    if (TField* f = Field()) return FromFieldAlignment(f->Alignment());
    return taLeftJustify;
}

void TVQColumnCore::SetAlignment(TAlignment v) {
    // In write-through mode the field's alignment changes and the column keeps nothing.
    if (writesThrough()) {
        if (TField* f = Field())
            f->SetAlignment(v == taRightJustify ? faRightJustify : v == taCenter ? faCenter : faLeftJustify);
    } else {
        alignment_ = v;
        assigned_ << cvAlignment;
    }
    changed();
}

TColor TVQColumnCore::Color() const {
    if (assigned_.Contains(cvColor)) return color_;
    TVQCustomGrid* g = hostGrid();
    // An unassigned colour follows the grid's Color, or clWindow when there is no grid.
    return g ? g->Color() : clWindow;
}

void TVQColumnCore::SetColor(TColor v) {
    color_ = v;
    assigned_ << cvColor;
    changed();
}

TFont* TVQColumnCore::Font() const {
    TVQCustomGrid* g = hostGrid();
    return g ? g->Font() : MeasureCanvas(nullptr)->Font();
}

bool TVQColumnCore::ReadOnly() const {
    // An assigned value wins, including false on a read-only grid. Otherwise a read-only grid,
    // then the field's own ReadOnly, decide.
    if (assigned_.Contains(cvReadOnly)) return readOnly_;
    if (hostReadOnly()) return true;
    TField* f = Field();
    return f && f->ReadOnly();
}

void TVQColumnCore::SetReadOnly(bool v) {
    if (writesThrough()) {
        if (TField* f = Field(); f && linkActive()) f->SetReadOnly(v);
    } else if (v != ReadOnly() || assigned_.Contains(cvReadOnly)) {
        readOnly_ = v;
        assigned_ << cvReadOnly;
    }
    changed();
}

std::vector<std::string>* TVQColumnCore::GetPickList() {
    // Created on first use, so callers always get a list. RestoreDefaults and SetPickList(nullptr)
    // drop it, and the next call returns an empty one.
    if (!pickList_) pickList_ = std::make_unique<std::vector<std::string>>();
    return pickList_.get();
}

void TVQColumnCore::SetButtonStyle(TVQColumnButtonStyle v) {
    buttonStyle_ = v;
    // Lets the column pick a default glyph before the relayout.
    buttonStyleSet();
    changed();
}

void TVQColumnCore::SetPopupMenu(TPopupMenu* v) {
    if (v == popupMenu_) return;
    popupMenu_ = v;
    // FreeNotification makes the grid's Notification hear of the menu's removal and clear it from
    // every column.
    if (TVQCustomGrid* g = hostGrid(); g && v) v->FreeNotification(g);
}

void TVQColumnCore::RestoreDefaults() {
    restoreTitleDefaults();
    // The title defaults come first; clearing assigned_ afterwards also drops the column's own
    // flags.
    assigned_ = {};
    pickList_.reset();
    buttonStyle_ = TVQColumnButtonStyle::cbsAuto;
    changed(true);
}

// ------------------------------------------------------------ TVQColumn

TVQColumn::TVQColumn(TVQDBGridColumns* owner, bool stored)
    : TVQListedColumn(owner, !stored), glyph_(std::make_unique<TBitmap>()) {}

void TVQColumn::SetGlyph(TBitmap* v) {
    // A non-null bitmap is copied with Assign, so the caller keeps its own. Null leaves a fresh
    // empty bitmap.
    if (v)
        glyph_->Assign(v);
    else
        glyph_ = std::make_unique<TBitmap>();
    changed();
}

void TVQColumn::buttonStyleSet() {
    // Only an ellipsis button with no glyph gets a default; a glyph already set is kept.
    if (buttonStyle_ != TVQColumnButtonStyle::cbsEllipsis || !glyph_->Empty()) return;
    TField* f = Field();
    if (!f) return;
    // The resource is chosen by field class: a date-time field, a memo field, or anything else.
    const char* name = dynamic_cast<TDateTimeField*>(f) ? "VQDATEBMP"
                       : dynamic_cast<TMemoField*>(f)   ? "VQMEMOBMP"
                                                        : "VQBUTTONBMP";
    LoadButtonGlyph(name, glyph_.get());
}

TVQColumn::~TVQColumn() = default;

int TVQColumn::DefaultWidth() const {
    TVQCustomDBGrid* g = Grid();
    // Without a grid the width is 64; without a field, the grid's DefaultColWidth; otherwise the
    // wider of the field text and the title text.
    if (!g) return 64;
    TField* f = Field();
    if (!f) return g->DefaultColWidth();
    int w = fieldTextWidth(f);
    if (g->Options().Contains(dgTitles)) {
        // The title counts only its last heading word: the heading above
        // spans the group.
        std::string caption = title_->GetCaption();
        // For example, "Pay_Tax" counts only "Tax".
        if (auto p = caption.rfind('_'); p != std::string::npos) caption = caption.substr(p + 1);
        w = std::max(w, MeasureCanvas(title_->Font())->TextWidth(caption) + 4);
    }
    return w;
}

int TVQColumn::GetWidth() const {
    // -1 marks a column that is not showing; LayoutChanged gives such a column a width of -1.
    if (!Showing()) return -1;
    return assigned_.Contains(cvWidth) ? width_ : DefaultWidth();
}

void TVQColumn::SetVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    changed(true);
}

void TVQColumn::SetPickList(const std::vector<std::string>* v) {
    // Null drops the list; anything else is copied into the column's own list.
    if (!v)
        pickList_.reset();
    else
        *GetPickList() = *v;
}

void TVQColumn::changed(bool) {
    // Every column change, whatever its argument, rebuilds the whole grid layout.
    if (TVQCustomDBGrid* g = Grid()) g->LayoutChanged();
}

// ------------------------------------------------------------ TVQDBGridColumns

void VQCheckColumnIndex(int i, int count) {
    // Throws EListError with the bad index for any i outside 0 to count - 1.
    if (i < 0 || i >= count) throw EListError(Format("List index out of bounds (%d)", i));
}

// Columns added here are stored, so a customised set keeps them through LayoutChanged.
TVQColumn* TVQDBGridColumns::Add() { return add(std::make_unique<TVQColumn>(this, true)); }

void TVQDBGridColumns::SetState(TVQDBGridColumnsState v) {
    if (v == State()) return;
    // vcsCustomized makes one stored column per field; any other state clears the columns.
    if (v == vcsCustomized)
        RebuildColumns();
    else
        Clear();
}

void TVQDBGridColumns::RebuildColumns() {
    // Every field gets a column here, including invisible fields, unlike the generated columns in
    // LayoutChanged.
    items_.clear();
    if (TDataSet* ds = grid_->DataSet(); ds && ds->Active())
        for (TField* f : ds->Fields()) {
            items_.push_back(std::make_unique<TVQColumn>(this, true));
            items_.back()->fieldName_ = f->FieldName();
        }
    grid_->LayoutChanged();
}

// ------------------------------------------------------------ TVQGridDataLink

TVQGridDataLink::TVQGridDataLink(TVQCustomDBGrid* grid) : TDBGridLink(grid) {}

void TVQGridDataLink::ActiveChanged() {
    TDBGridLink::ActiveChanged();
    // The modified flag is cleared so text typed for the old data is never written into the new.
    SetModified(false);
}
void TVQGridDataLink::DataSetChanged() {
    TDBGridLink::DataSetChanged();
    SetModified(false);
}

// ------------------------------------------------------------ TVQBookmarkList

TDataSet* TVQBookmarkList::dataSet() const {
    // Throws when the grid's link is inactive, so every caller below needs an open data set.
    if (!grid_->gridLink().Active()) throw EDatabaseError("Cannot perform this operation on a closed dataset");
    return grid_->DataSet();
}

bool TVQBookmarkList::Find(const TBookmark& b, int& index) const {
    // The last key's result is reused. Every change to the list sets cacheIndex_ to -1, which
    // turns the cache off.
    if (b == cacheKey_ && cacheIndex_ >= 0) {
        index = cacheIndex_;
        return cacheFound_;
    }
    TDataSet* ds = grid_->DataSet();
    // Binary search over bookmarks kept in CompareBookmarks order. When not found, lo is the
    // insertion point: searching b2 in [b1, b3] gives index 1 and false.
    int lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        // The list stays sorted only because every insertion goes in at the index Find returns.
        const int cmp = ds->CompareBookmarks(items_[size_t(mid)], b);
        if (cmp < 0)
            lo = mid + 1;
        else if (cmp > 0)
            hi = mid - 1;
        else {
            lo = mid;
            found = true;
            break;
        }
    }
    index = lo;
    cacheKey_ = b;
    cacheIndex_ = lo;
    cacheFound_ = found;
    return found;
}

bool TVQBookmarkList::CurrentRowSelected() const {
    TDataSet* ds = dataSet();
    // An empty list or an empty data set answers false without asking for a bookmark.
    if (items_.empty() || ds->IsEmpty()) return false;
    int i;
    return Find(ds->GetBookmark(), i);
}

void TVQBookmarkList::SetCurrentRowSelected(bool v) {
    TDataSet* ds = dataSet();
    const TBookmark b = ds->GetBookmark();
    // No current record gives an empty bookmark; nothing changes.
    if (b.empty()) return;
    int i;
    const bool found = Find(b, i);
    // Already in the requested state: no change and no repaint.
    if (found == v) return;
    if (v)
        items_.insert(items_.begin() + i, b);
    else
        items_.erase(items_.begin() + i);
    // Indices have shifted, so the cached result is dropped.
    cacheIndex_ = -1;
    cacheKey_.clear();
    // Only the current row is repainted.
    grid_->InvalidateRow(grid_->Row());
}

void TVQBookmarkList::Clear() {
    if (items_.empty()) return;
    items_.clear();
    cacheIndex_ = -1;
    cacheKey_.clear();
    grid_->Invalidate();
}

void TVQBookmarkList::Delete() {
    TDataSet* ds = dataSet();
    // Controls are disabled for the walk. Records are deleted from the last bookmark to the first,
    // skipping bookmarks no longer valid, and the list is emptied after.
    TDisableControls still(ds);
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (!ds->BookmarkValid(*it)) continue;
        ds->GotoBookmark(*it);
        ds->Delete();
    }
    items_.clear();
    cacheIndex_ = -1;
    cacheKey_.clear();
}

// ------------------------------------------------------------ TFindEdit

TFindEdit::TFindEdit(TVQCustomDBGrid* grid) : TEdit(grid->Owner()), grid_(grid) {
    // Owned by the grid's owner; OpenFindBox gives it the grid's parent.
    SetName(grid->Name() + "FindBox");
    SetAutoSelect(false);
    // Every change of text runs findStep, so the search follows each typed letter.
    OnChange = [this](TObject*) { grid_->findStep(); };
}

void TFindEdit::KeyDown(Word& Key, TShiftState Shift) {
    switch (Key) {
    // Editing keys stay in the box: a Delete reaching the grid would
    // delete records.
    case VK_HOME:
    // These keys are handled by the edit alone.
    case VK_END:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_DELETE:
    case VK_BACK:
    case VK_INSERT: TEdit::KeyDown(Key, Shift); return;
    case VK_RETURN:
    // Return and Escape come back through KeyPress as characters 13 and 27.
    case VK_ESCAPE: return; // handled as characters
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    // Record moves go to the grid while the box keeps focus. The grid gets a copy of the key, and
    // the key is always consumed here.
    case VK_NEXT: {
        Word k = Key;
        grid_->KeyDown(k, {});
        Key = 0;
        return;
    }
    default: TEdit::KeyDown(Key, Shift);
    }
}

void TFindEdit::KeyPress(char32_t& Key) {
    if (Key == U'\r') {
        // endMode_ 1 (Return) keeps the found record; 2 (Escape) makes closeFindBox go back to
        // where the search began.
        endMode_ = 1;
        Key = 0;
        grid_->closeFindBox();
        return;
    }
    if (Key == 27) {
        endMode_ = 2;
        Key = 0;
        grid_->closeFindBox();
        return;
    }
    // A printable character the field would refuse beeps and is dropped before it reaches the box.
    if (Key != 8 && Key >= 32) {
        TField* f = grid_->SelectedField();
        if (f && !f->IsValidChar(Key)) {
            MessageBeep(0);
            Key = 0;
            return;
        }
    }
    TEdit::KeyPress(Key);
}

void TFindEdit::DoExit() {
    TEdit::DoExit();
    // Leaving the box closes it with endMode_ still 0, so the record found stays current.
    if (Visible()) grid_->closeFindBox();
}

// ------------------------------------------------------------ TVQCustomDataGrid

TDataSet* TVQColumnCore::hostDataSet() const {
    TVQCustomDataGrid* g = hostGrid();
    return g ? g->DataSet() : nullptr;
}

bool TVQColumnCore::hostReadOnly() const {
    TVQCustomDataGrid* g = hostGrid();
    return g && g->ReadOnly();
}

bool TVQColumnCore::linkActive() const {
    TVQCustomDataGrid* g = hostGrid();
    return g && g->gridLink().Active();
}

TVQCustomDataGrid::TVQCustomDataGrid(TComponent* AOwner)
    : TVQCustomGrid(AOwner), ime_(std::make_unique<TVQGridIme>(this)), titleFont_(std::make_unique<TFont>()),
      selectedRows_(std::make_unique<TVQBookmarkList>(this)) {
    // Base drawing is off; DrawCell paints every cell.
    TCustomGrid::SetDefaultDrawing(false);
    // The title font starts as a copy of the grid font and then changes separately.
    titleFont_->Assign(Font());
}

TVQCustomDataGrid::~TVQCustomDataGrid() = default;

TVQDBGridOptions TVQCustomDataGrid::DefaultOptions() {
    return TVQDBGridOptions{dgEditing,  dgTitles, dgIndicator,     dgColumnResize, dgColLines,
                            dgRowLines, dgTabs,   dgConfirmDelete, dgCancelOnExit};
}

void TVQCustomDataGrid::SetDataSource(TDataSource* v) {
    // Bookmarks belong to the old data set, so the selection goes first.
    selectedRows_->Clear();
    gridLink().SetDataSource(v);
    LinkActive(gridLink().Active());
}

void TVQCustomDataGrid::SetOptions(TVQDBGridOptions v) {
    // Row select removes the editing options before the comparison, so turning it on also turns
    // them off.
    if (v.Contains(dgRowSelect)) {
        v >> dgEditing;
        v >> dgAlwaysShowEditor;
    }
    if (v == dbOptions_) return;
    // Leaving multi-select drops the selection.
    if (!v.Contains(dgMultiSelect)) selectedRows_->Clear();
    dbOptions_ = v;
    LayoutChanged();
}

TGridOptions TVQCustomDataGrid::editorGridOptions() const {
    TGridOptions o;
    if (dbOptions_.Contains(dgTabs)) o << goTabs;
    if (dbOptions_.Contains(dgRowSelect)) o << goRowSelect;
    if (dbOptions_.Contains(dgEditing)) o << goEditing;
    if (dbOptions_.Contains(dgAlwaysShowEditor)) o << goAlwaysShowEditor;
    return o;
}

bool TVQCustomDataGrid::walkKey(Word& Key, TShiftState Shift) {
    // Only Tab and Return walk fields. Alt+Tab, or Tab without dgTabs, reports handled and does
    // nothing. Tab is consumed after the step, while Return keeps its key.
    if (Key != VK_TAB && Key != VK_RETURN) return false;
    if (Key == VK_TAB && (Shift.Contains(ssAlt) || !dbOptions_.Contains(dgTabs))) return true;
    stepField(Shift.Contains(ssShift));
    if (Key == VK_TAB) Key = 0;
    return true;
}

void TVQCustomDataGrid::clickSelect(TShiftState Shift) {
    // Ctrl+click toggles the clicked record; a plain click selects only it. Either way any Shift
    // range ends.
    if (!dbOptions_.Contains(dgMultiSelect) || DataSet()->IsEmpty()) return;
    selecting_ = false;
    if (Shift.Contains(ssCtrl))
        selectedRows_->SetCurrentRowSelected(!selectedRows_->CurrentRowSelected());
    else {
        selectedRows_->Clear();
        selectedRows_->SetCurrentRowSelected(true);
    }
}

TDataSet* TVQCustomDataGrid::DataSet() const {
    // No data source means no data set, even if the link holds one.
    return gridLink().DataSource() ? gridLink().DataSet() : nullptr;
}

void TVQCustomDataGrid::EndLayout() {
    // Only the call that brings layoutLock_ to zero relays out; calls made at zero do nothing.
    if (layoutLock_ > 0 && --layoutLock_ == 0) LayoutChanged();
}

TVqIMEPad* TVQCustomDataGrid::ImePad() const { return ime_->Pad(); }

std::string TVQCustomDataGrid::GetEditText(int ACol, int ARow) {
    return TDBGridRows::EditText(gridLink(), cellField(ACol, ARow), ACol == Col() && ARow == Row(), editText_);
}

void TVQCustomDataGrid::SetEditText(int ACol, int ARow, const std::string& Value) {
    // The cell is repainted only when the typed text was kept.
    if (TDBGridRows::KeepTyped(gridLink(), cellField(ACol, ARow), Value, editText_)) InvalidateCell(ACol, ARow);
}

std::string TVQCustomDataGrid::GetEditMask(int ACol, int ARow) {
    return TDBGridRows::EditMask(cellField(ACol, ARow));
}

int TVQCustomDataGrid::GetEditLimit() { return TDBGridRows::EditLimit(cellField(Col(), Row())); }

bool TVQCustomDataGrid::CanEditShow() {
    // No editor while layout is locked, while the link is inactive, or with row select. A Boolean
    // cell never gets one.
    if (layoutLock_ || !gridLink().Active() || dbOptions_.Contains(dgRowSelect)) return false;
    TField* f = cellField(Col(), Row());
    return f && f->DataType() != ftBoolean && TCustomGrid::CanEditShow();
}

void TVQCustomDataGrid::LinkActive(bool Active) {
    // The editor is hidden before the relayout when the link closes; it reopens only with
    // dgAlwaysShowEditor.
    if (!Active) HideEditor();
    selectedRows_->Clear();
    LayoutChanged();
    if (Active && dbOptions_.Contains(dgAlwaysShowEditor)) ShowEditor();
}

bool TVQCustomDataGrid::ctrlJumpClearsSelection(Word key) {
    // Returns true for Ctrl jumps so KeyDown posts typed text first. With multi-select, such a
    // jump also clears the selection.
    switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
        if (dbOptions_.Contains(dgMultiSelect)) selectedRows_->Clear();
        return true;
    default: return false;
    }
}

// A first Escape discards the typed text. A second, with nothing typed, cancels the record's edit
// or insert.
void TVQCustomDataGrid::cancelTyped() {
    TDataSet* ds = DataSet();
    if (gridLink().Modified()) {
        gridLink().SetModified(false);
        InvalidateEditor();
    } else if (ds && (ds->State() == dsEdit || ds->State() == dsInsert)) {
        ds->Cancel();
    }
}

// Walks the whole lookup data set and collects result texts and key values in the same order.
// PickListChosen can then map a list index to a key. The position is restored afterwards. A
// missing key field gives empty Variants, and a missing result field gives an empty list.
std::vector<std::string> TVQCustomDataGrid::lookupItems(TField* f, std::vector<Variant>* keys) {
    std::vector<std::string> items;
    if (keys) keys->clear();
    TDataSet* lds = f->LookupDataSet();
    TField* kf = lds->FindField(f->LookupKeyFields());
    if (TField* rf = lds->FindField(f->LookupResultField())) {
        const TBookmark b = lds->GetBookmark();
        TDisableControls still(lds);
        for (lds->First(); !lds->Eof(); lds->Next()) {
            items.push_back(rf->AsString());
            if (keys) keys->push_back(kf ? kf->Value() : Variant());
        }
        if (!b.empty()) lds->GotoBookmark(b);
    }
    return items;
}

void TVQCustomDataGrid::openInputHelp(TField* f) {
    // A read-only grid or a cell without a field opens nothing; time and date-time fields get the
    // date picker.
    if (readOnly_ || !f) return;
    if (f->DataType() == ftTime || f->DataType() == ftDateTime)
        SelectFieldDate(f, this);
    else
        ShowFieldLookup(this);
}

void TVQCustomDataGrid::takeImeCode(TVQColumnCore* c, bool clearEmpty) {
    std::string code;
    // With clearEmpty false, an empty code is not written. The IME state is cleared in every case.
    if (c && c->IMEControl && ime_->ChosenCode(this, OnCellImeCode, code) && (clearEmpty || !code.empty())) {
        TField* f = c->Field();
        TDataSet* ds = DataSet();
        // A browsing record is put into edit mode first. If that fails the field is not written,
        // though the editor still shows the code.
        if (f && ds && (ds->State() == dsEdit || ds->State() == dsInsert || gridLink().Edit())) f->SetAsString(code);
        if (TInplaceEdit* editor = InplaceEditor()) editor->SetText(code);
        // The editor shows what the field now holds: nothing is left to write.
        gridLink().SetModified(false);
    }
    ime_->Clear();
}

void TVQCustomDataGrid::Notification(TComponent* component, TOperation operation) {
    TVQCustomGrid::Notification(component, operation);
    if (operation != opRemove) return;
    // A menu being removed is cleared from every column that used it.
    for (int i = 0; i < columnCount(); ++i)
        if (TVQColumnCore* c = columnCore(i); c->PopupMenu() == component) c->SetPopupMenu(nullptr);
}

TVQColumnCore* TVQCustomDataGrid::popupColumnAt(int X, int Y) const {
    TVQColumnCore* c = cellColumn(MouseCoord(X, Y));
    // Only a column whose menu auto-pops counts.
    return c && c->PopupMenu() && c->PopupMenu()->AutoPopup() ? c : nullptr;
}

// The column's menu comes up on the release; neither the grid's own menu
// nor a parent's shows over that column.
bool TVQCustomDataGrid::DoContextPopup(TPoint MousePos) { return popupColumnAt(MousePos.X, MousePos.Y) != nullptr; }

void TVQCustomDataGrid::popupColumnMenu(TVQColumnCore* c, int X, int Y) {
    TDBGridRows::PopupMenuAt(*this, c->PopupMenu(), X, Y);
}

void TVQCustomDataGrid::drawDataCell(const TRect& r, TField* f, TGridDrawState state, bool generated) {
    // Only generated columns (vcsDefault) raise OnDrawDataCell.
    if (generated && OnDrawDataCell) OnDrawDataCell(this, r, f, state);
}

void TVQCustomDataGrid::drawValue(TCanvas* c, const TRect& r, TField* f, bool box, const std::string& text,
                                  TAlignment align, int rightMargin, TColor back, bool focusFrame) {
    // Fills with whatever brush the caller set.
    c->FillRect(r);
    if (box) {
        // A 13-pixel box centred in the cell: a 64x20 cell gives x = Left + 25 and y = Top + 3. A
        // null field shows an empty box.
        const int x = r.Left + (r.Width() - 13) / 2, y = r.Top + (r.Height() - 13) / 2;
        c->Pen()->SetColor(clBlack);
        c->Pen()->SetWidth(1);
        c->Brush()->SetColor(clWindow);
        c->Rectangle(x, y, x + 13, y + 13);
        if (!f->IsNull() && f->AsBoolean()) {
            c->Pen()->SetWidth(2);
            c->MoveTo(x + 3, y + 6);
            c->LineTo(x + 5, y + 9);
            c->LineTo(x + 10, y + 3);
            c->Pen()->SetWidth(1);
        }
        // The brush goes back to the cell colour for the focus frame.
        c->Brush()->SetColor(back);
    } else {
        // Text starts 2 pixels in from the left edge.
        writeCellText(c, r, text, align, 2, rightMargin);
    }
    if (focusFrame) c->DrawFocusRect(r);
}

// Vertically centred, margin pixels in from the aligned side.
void TVQCustomDataGrid::writeCellText(TCanvas* c, const TRect& r, const std::string& text, TAlignment align,
                                      int margin, int rightMargin) {
    // Right-aligned text ends rightMargin from the right edge; centred text ignores both margins.
    // For example, a cell 0..64 wide with text 20 wide and rightMargin 3 puts x at 41.
    const int w = c->TextWidth(text);
    int x = r.Left + margin;
    if (align == taRightJustify)
        x = r.Right - w - rightMargin;
    else if (align == taCenter)
        x = r.Left + (r.Width() - w) / 2;
    const int y = r.Top + (r.Height() - c->TextHeight(text)) / 2;
    c->TextRect(r, x, y, text);
}

// ------------------------------------------------------------ TVQCustomDBGrid

TVQCustomDBGrid::TVQCustomDBGrid(TComponent* AOwner)
    : TVQCustomDataGrid(AOwner), dataLink_(std::make_unique<TVQGridDataLink>(this)),
      columns_(std::make_unique<TVQDBGridColumns>(this)) {
    SetScrollBars(ssBoth);
    // The root holds the top headings. drawTitle stops climbing at the root, so its caption is
    // never painted.
    headRoot_.Caption = "根接点";
    headRoot_.Height = 10;
    LayoutChanged();
}

TVQCustomDBGrid::~TVQCustomDBGrid() {
    // The editor goes first. Setting inLayout_ keeps layout and row reactions out while the data
    // source is detached.
    DestroyEditor();
    inLayout_ = true;
    dataLink_->SetDataSource(nullptr);
}

void TVQCustomDBGrid::SetReadOnly(bool v) {
    readOnly_ = v;
    // Turning read-only on hides an open editor at once.
    if (v) HideEditor();
    LayoutChanged();
}

void TVQCustomDBGrid::SetTitleFont(const TFont* v) {
    // Assign takes a non-const font, hence the cast; the grid keeps its own copy.
    titleFont_->Assign(const_cast<TFont*>(v));
    LayoutChanged();
}

void TVQCustomDBGrid::SetFrozenCols(int v) {
    // Negative counts become 0.
    frozenCols_ = std::max(0, v);
    LayoutChanged();
}

TVQColumn* TVQCustomDBGrid::columnAt(int gridCol) const {
    // Grid column to column: subtract the indicator. The indicator column and columns past the
    // list give null.
    const int i = gridCol - indicatorOffset_;
    return i >= 0 && i < columns_->Count() ? columns_->items_[size_t(i)].get() : nullptr;
}

int TVQCustomDBGrid::GridColumnOf(const TVQColumn* c) const { return c ? c->Index() + indicatorOffset_ : -1; }

// This is -1 when the current column is the indicator.
int TVQCustomDBGrid::SelectedIndex() const { return Col() - indicatorOffset_; }

void TVQCustomDBGrid::SetSelectedIndex(int v) { moveToColumn(v + indicatorOffset_); }

TField* TVQCustomDBGrid::SelectedField() const {
    TVQColumn* c = columnAt(Col());
    return c ? c->Field() : nullptr;
}

TVQColumn* TVQCustomDBGrid::FindColumnByFieldName(const std::string& name) const {
    // The first case-insensitive match wins.
    for (const auto& c : columns_->items_)
        if (SameTextCI(c->FieldName(), name)) return c.get();
    return nullptr;
}

TVQColumn* TVQCustomDBGrid::FindColumnByCaption(const std::string& text) const {
    for (const auto& c : columns_->items_)
        if (SameTextCI(c->Title()->GetCaption(), text)) return c.get();
    return nullptr;
}

TVQExportSource TVQCustomDBGrid::ExportSource() const {
    TVQExportSource s;
    s.DataSet = DataSet();
    for (const auto& c : columns_->items_) {
        // Only visible columns are exported. The width is the grid's current column width, or the
        // column's own width when the grid has none or it is 0 or less.
        if (!c->Visible()) continue;
        const int gc = GridColumnOf(c.get());
        const int w = gc < ColCount() ? ColWidths(gc) : c->GetWidth();
        s.Columns.push_back({c->Title()->GetCaption(), c->Field(), w > 0 ? w : c->GetWidth()});
    }
    return s;
}

bool TVQCustomDBGrid::ExportToWord(const std::string& heading, const std::string& footer, TVQCustomDBGrid* source) {
    if (!source) return false;
    // A separate RTF path with its own dialog, which proposes the grid's name plus ".rtf". A
    // cancelled dialog or a failed write gives false, and the failure is shown.
    TSaveDialog dlg(nullptr);
    dlg.SetDefaultExt("rtf");
    dlg.SetFilter("RTF 文档 (*.rtf)|*.rtf");
    dlg.SetOptions(TOpenOptions{ofOverwritePrompt});
    dlg.SetFileName(source->Name() + ".rtf");
    if (!dlg.Execute()) return false;
    try {
        ExportGridToRtf(source, heading, footer, dlg.FileName());
    } catch (const Exception& e) {
        Application->MessageBox(e.Message, "提示", MB_OK | MB_ICONWARNING);
        return false;
    }
    return true;
}

// ---- layout

void TVQCustomDBGrid::setGridOptions() {
    TGridOptions o = editorGridOptions();
    if (dbOptions_.Contains(dgColLines)) o << goFixedVertLine << goVertLine;
    if (dbOptions_.Contains(dgRowLines)) o << goFixedHorzLine << goHorzLine;
    // Column resizing also allows moving columns.
    if (dbOptions_.Contains(dgColumnResize)) o << goColSizing << goColMoving;
    TCustomGrid::SetOptions(o);
}

int TVQCustomDBGrid::VisibleDataRowCount() const {
    // Rows that fit: (client height - title row - line) / (row height + line), at least 1. For
    // example, (300 - 40 - 1) / (21 + 1) gives 11.
    const int lw = dbOptions_.Contains(dgRowLines) ? GridLineWidth() : 0;
    int avail = ClientRect().Height();
    if (titleOffset_ && RowCount() > 0) avail -= RowHeights(0) + lw;
    const int step = std::max(1, DefaultRowHeight() + lw);
    return std::max(1, avail / step);
}

// Rebuilds axes, options, widths, heights and headings from the columns,
// the options and the fonts, then puts the current row on the active
// record.
void TVQCustomDBGrid::LayoutChanged() {
    // Returns at once inside a layout, while locked, or before columns_ exists.
    if (inLayout_ || layoutLock_ || !columns_) return;
    inLayout_ = true;
    {
        // inLayout_ is reset even if something below throws.
        ScopeExit restore([&] { inLayout_ = false; });
        // The selected column is kept as a data index, so it survives a change of indicator.
        const int keepIndex = SelectedIndex();
        indicatorOffset_ = dbOptions_.Contains(dgIndicator) ? 1 : 0;
        titleOffset_ = dbOptions_.Contains(dgTitles) ? 1 : 0;
        TDataSet* ds = dataLink_->Active() ? DataSet() : nullptr;
        if (columns_->State() == vcsDefault) {
            // Generated columns follow the data set's visible fields; a
            // column whose field is still there keeps its settings.
            std::vector<std::unique_ptr<TVQColumn>> old = std::move(columns_->items_);
            // Old columns are matched to fields by name. Any old column not matched is destroyed
            // with old at the end of this block.
            columns_->items_.clear();
            if (ds)
                for (TField* f : ds->Fields()) {
                    // Invisible fields get no generated column.
                    if (!f->Visible()) continue;
                    auto it = std::find_if(old.begin(), old.end(), [&](const auto& c) {
                        return c && SameTextCI(c->FieldName(), f->FieldName());
                    });
                    if (it != old.end()) {
                        columns_->items_.push_back(std::move(*it));
                        continue;
                    }
                    columns_->items_.push_back(std::make_unique<TVQColumn>(columns_.get(), false));
                    columns_->items_.back()->fieldName_ = f->FieldName();
                }
        } else {
            // A customised set keeps only its stored columns.
            auto& items = columns_->items_;
            // Generated (not stored) columns are dropped.
            items.erase(std::remove_if(items.begin(), items.end(), [](const auto& c) { return !c->Stored(); }),
                        items.end());
        }
        setGridOptions();
        // There is always at least one column beyond the indicator, even with no data columns.
        const int cols = std::max(indicatorOffset_ + 1, columns_->Count() + indicatorOffset_);
        if (ColCount() < cols) SetColCount(cols);
        // Frozen columns: the first FrozenCols showing data columns, and any
        // hidden ones among them, join the fixed band.
        int frozen = 0;
        // Counts data columns up to the frozenCols_-th visible one. For example, with frozenCols_
        // 2 and columns visible, hidden, visible, frozen becomes 3.
        for (int seen = 0; frozen < columns_->Count() && seen < frozenCols_; ++frozen)
            if (columns_->items_[size_t(frozen)]->Visible()) ++seen;
        // At least one column stays outside the fixed band.
        const int fixed = std::min(indicatorOffset_ + frozen, cols - 1);
        // Lowering FixedCols before ColCount shrinks, and raising it after ColCount grows, keeps
        // it below ColCount at every step.
        if (FixedCols() > fixed) SetFixedCols(fixed);
        SetColCount(cols);
        if (FixedCols() != fixed) SetFixedCols(fixed);
        const int lw = dbOptions_.Contains(dgRowLines) ? GridLineWidth() : 0;
        if (DefaultRowHeight() <= 25) SetDefaultRowHeight(MeasureCanvas(Font())->TextHeight("Wg") + 3 + lw);
        if (DefaultRowHeight() < 20) SetDefaultRowHeight(20);
        if (indicatorOffset_) SetColWidths(0, kIndicatorWidth);
        for (int i = 0; i < columns_->Count(); ++i) {
            TVQColumn* c = columns_->items_[size_t(i)].get();
            // Hidden columns get width -1.
            SetColWidths(i + indicatorOffset_, c->Visible() ? c->GetWidth() : -1);
            TField* f = c->Field();
            // A column is a tab stop only if it is visible, writable in the column and the field,
            // not calculated, and its own TabStop is set.
            SetTabStops(i + indicatorOffset_,
                        c->Visible() && !c->ReadOnly() && f && !f->Calculated() && !f->ReadOnly() && c->TabStop());
        }
        // With no columns, the single placeholder column takes the default width.
        if (columns_->Count() == 0 && ColCount() > indicatorOffset_) SetColWidths(indicatorOffset_, DefaultColWidth());
        // The rows are counted once now and again after the headings set the title row height,
        // which changes how many rows fit.
        updateRowCount();
        if (titleOffset_) {
            buildHeadings();
            updateRowCount();
        }
        // The kept column is clamped into the scrolling range and moved to without editing or
        // events.
        const int target = std::clamp(keepIndex + indicatorOffset_, FixedCols(), ColCount() - 1);
        if (target != Col() && target >= FixedCols()) MoveCurrent(target, Row(), true, false);
        lastCol_ = Col();
        updateActive();
    }
    // Scroll range and repaint come after inLayout_ is reset.
    UpdateScrollRange();
    Invalidate();
}

// The "_" tree: adjacent visible columns whose captions share a first word
// go under one heading with that word, level by level until no caption
// has a "_" left. A column's leaf shows the last word.
void TVQCustomDBGrid::buildHeadings() {
    // The tree is rebuilt from scratch on every layout and every column resize.
    headRoot_.Children.clear();
    struct Item {
        std::unique_ptr<TVQHeadNode> node;
        // Starts as the full caption and loses one word per level.
        std::string rest; // caption still to split
    };
    std::vector<Item> items;
    int pos = 0;
    for (const auto& c : columns_->items_) {
        if (!c->Visible()) continue;
        auto n = std::make_unique<TVQHeadNode>();
        n->Column = c.get();
        // First and Last are positions among visible columns, not grid columns.
        n->First = n->Last = pos++;
        // A hidden column's -1 width counts as 0.
        n->Width = std::max(0, ColWidths(GridColumnOf(c.get())));
        items.push_back({std::move(n), c->Title()->GetCaption()});
    }
    const int lineW = dbOptions_.Contains(dgColLines) ? GridLineWidth() : 0;
    HeadingHeights& heights = HeadingHeightsIn(titleFont_.get());
    // Groups one level of siblings; returns the nodes of this level.
    std::function<std::vector<std::unique_ptr<TVQHeadNode>>(std::vector<Item>)> group = [&](std::vector<Item> level) {
        std::vector<std::unique_ptr<TVQHeadNode>> out;
        // Only neighbours are grouped. For example, "Pay_Base", "Pay_Tax", "Name" give heading
        // "Pay" over "Base" and "Tax", then leaf "Name". "A_x", "B", "A_y" give two separate "A"
        // headings.
        for (size_t i = 0; i < level.size();) {
            std::string first, rest;
            SplitFirstWord(level[i].rest, first, rest);
            // A caption with no further '_' becomes a leaf showing its remaining word.
            if (rest.empty()) {
                level[i].node->Caption = level[i].rest;
                out.push_back(std::move(level[i].node));
                ++i;
                continue;
            }
            size_t j = i + 1;
            while (j < level.size()) {
                std::string f2, r2;
                SplitFirstWord(level[j].rest, f2, r2);
                // A run ends at the first caption with no '_' or a different first word.
                if (r2.empty() || f2 != first) break;
                ++j;
            }
            auto head = std::make_unique<TVQHeadNode>();
            head->Caption = first;
            head->First = level[i].node->First;
            head->Last = level[j - 1].node->Last;
            std::vector<Item> members;
            for (size_t k = i; k < j; ++k) {
                // Group width is the member widths plus the lines between them: 64 + 64 + 1 gives
                // 129.
                head->Width += level[k].node->Width + (k > i ? lineW : 0);
                std::string f2, r2;
                SplitFirstWord(level[k].rest, f2, r2);
                members.push_back({std::move(level[k].node), r2});
            }
            head->Children = group(std::move(members));
            // Parent links are set after the children are moved into place.
            for (auto& ch : head->Children) ch->Parent = head.get();
            out.push_back(std::move(head));
            i = j;
        }
        return out;
    };
    headRoot_.Children = group(std::move(items));
    for (auto& ch : headRoot_.Children) ch->Parent = &headRoot_;
    // Heights: a set is as high as its highest stack; leaves fill their
    // set, a heading keeps what its children's set leaves.
    std::function<int(TVQHeadNode&)> stack = [&](TVQHeadNode& n) {
        // A stack is the node's caption height plus the tallest stack beneath it.
        int children = 0;
        for (auto& ch : n.Children) children = std::max(children, stack(*ch));
        n.Height = CaptionHeight(n.Caption, n.Width, titleFont_.get(), heights);
        return n.Height + children;
    };
    // A leaf takes the whole set height. A heading takes the set height minus its children's
    // tallest stack, and that stack becomes its children's set. For example, set 60 with
    // children's stack 30 gives the heading 30 and its children 30.
    std::function<void(TVQHeadNode&, int)> assign = [&](TVQHeadNode& parent, int setHeight) {
        for (auto& ch : parent.Children) {
            if (ch->Children.empty()) {
                ch->Height = setHeight;
            } else {
                int childSet = 0;
                // Stacks are measured again at each level; cached caption heights keep this cheap.
                for (auto& g : ch->Children) childSet = std::max(childSet, stack(*g));
                ch->Height = setHeight - childSet;
                assign(*ch, childSet);
            }
        }
    };
    int total = 0;
    for (auto& ch : headRoot_.Children) total = std::max(total, stack(*ch));
    // The title row is at least one line of title text plus 1 pixel: "Wg" 16 high gives at least
    // 21.
    const int single = MeasureCanvas(titleFont_.get())->TextHeight("Wg") + 4;
    total = std::max(total, single + 1);
    assign(headRoot_, total);
    SetRowHeights(0, total - 1);
}

void TVQCustomDBGrid::updateRowCount() {
    TDBGridRows::Fit(*this, *dataLink_, titleOffset_, VisibleDataRowCount(), inLayout_);
}

void TVQCustomDBGrid::updateActive() {
    // Skipped while inactive and while an update is running.
    if (!dataLink_->Active() || inUpdate_) return;
    TDBGridRows::FollowActiveRecord(*this, *dataLink_, titleOffset_, dbOptions_.Contains(dgAlwaysShowEditor), true,
                                    inLayout_);
}

// A sequenced data set: range 1 .. count + visible rows - 1, page = the
// visible rows, position = RecNo; others: 0..4, at 0, 2 or 4.
void TVQCustomDBGrid::UpdateScrollRange() {
    // The base sets its range first; only a vertical bar is changed here.
    TCustomGrid::UpdateScrollRange();
    const TScrollStyle bars = ScrollBars();
    if (bars != ssVertical && bars != ssBoth) return;
    TDataSet* ds = dataLink_ && dataLink_->Active() ? DataSet() : nullptr;
    // Returns early when TDBGridRows has set the range itself.
    if (TDBGridRows::ScrollRangeWithoutRecNo(*this, ds)) return;
    const int page = VisibleDataRowCount();
    // For example, 100 records with 10 visible rows give a range of 1..109 and a page of 10.
    SetScrollRange(sbVertical, 1, ds->RecordCount() + page - 1, page);
    // During an insert the thumb keeps its place.
    if (ds->State() != dsInsert) SetScrollPos(sbVertical, ds->RecNo());
}

// ---- data link reactions

void TVQCustomDBGrid::DataChanged() {
    TDBGridRows::Refresh(*this, *dataLink_, titleOffset_, VisibleDataRowCount(), dbOptions_.Contains(dgAlwaysShowEditor),
                         inLayout_, inUpdate_);
}

void TVQCustomDBGrid::EditingChanged() {
    // The indicator glyph depends on the edit state.
    if (indicatorOffset_) InvalidateCell(0, Row());
    if (!dataLink_->Editing()) dataLink_->Reset();
}

void TVQCustomDBGrid::RecordChanged(TField* Field) {
    // Field changes are ignored during a layout.
    if (!inLayout_) TDBGridRows::FieldChanged(*this, *dataLink_, Field, SelectedField(), inUpdate_);
}

void TVQCustomDBGrid::Scroll(int Distance) {
    if (inLayout_) return;
    const int lw = dbOptions_.Contains(dgRowLines) ? GridLineWidth() : 0;
    const int visible = VisibleDataRowCount();
    TDBGridRows::Scrolled(*this, *dataLink_, Distance, titleOffset_, visible, DefaultRowHeight() + lw,
                          dbOptions_.Contains(dgAlwaysShowEditor), inLayout_, inUpdate_);
    // The indicator's marks of selected rows moved with the pixels too.
    if (Distance && std::abs(Distance) < visible && indicatorOffset_) InvalidateCol(0);
}

void TVQCustomDBGrid::imeTextChanged() {
    ime_->TextChanged(this, InplaceEditor(), OnCellTextChange, [this] { imeCandidatePicked(); });
}

void TVQCustomDBGrid::imeCandidatePicked() {
    // clearEmpty is true here, so a picked empty code also clears the field.
    takeImeCode(CurrentColumn(), true);
    if (TInplaceEdit* editor = InplaceEditor(); editor && editor->CanFocus()) editor->SetFocus();
}

void TVQCustomDBGrid::UpdateData() {
    // The current column's field receives editText_ through SetTypedFieldText, by way of
    // TDBGridRows::WriteTyped.
    TVQColumn* c = columnAt(Col());
    TField* f = c ? c->Field() : nullptr;
    TDBGridRows::WriteTyped(*dataLink_, f, inUpdate_, [&] { SetTypedFieldText(f, editText_); });
}

// ---- editing

TField* TVQCustomDBGrid::cellField(int ACol, int) const {
    TVQColumn* c = columnAt(ACol);
    return c ? c->Field() : nullptr;
}

// A cell outside the grid (negative row) has no column.
TVQColumnCore* TVQCustomDBGrid::cellColumn(TGridCoord cell) const { return cell.Y >= 0 ? columnAt(cell.X) : nullptr; }
int TVQCustomDBGrid::columnCount() const { return columns_ ? columns_->Count() : 0; }
// No bounds check; callers loop below columnCount().
TVQColumnCore* TVQCustomDBGrid::columnCore(int i) const { return columns_->items_[size_t(i)].get(); }

// cbsAuto: a lookup field or a pick list drops a list; cbsEllipsis shows
// the button.
TEditStyle TVQCustomDBGrid::GetEditStyle(int ACol, int) {
    TVQColumn* c = columnAt(ACol);
    if (!c) return esSimple;
    switch (c->ButtonStyle()) {
    case TVQColumnButtonStyle::cbsEllipsis: return esEllipsis;
    case TVQColumnButtonStyle::cbsAuto: {
        // A lookup field drops its list only where its key can change.
        if (TField* f = c->Field(); f && f->Lookup()) {
            // The list drops only where the key field can change. Only an explicitly assigned
            // read-only blocks it; the lookup field's own state does not matter, since the key is
            // what gets written.
            TField* key = DataSet() ? DataSet()->FindField(f->KeyFields()) : nullptr;
            const bool readOnlyColumn = c->AssignedValues().Contains(cvReadOnly) && c->ReadOnly();
            if (key && key->CanModify() && !readOnlyColumn && !readOnly_ && dataLink_->Active() &&
                !dataLink_->ReadOnly())
                return esPickList;
        }
        // Otherwise a non-empty pick list on a writable column drops a list.
        return !c->GetPickList()->empty() && !c->ReadOnly() ? esPickList : esSimple;
    }
    default: return esSimple;
    }
}

std::vector<std::string> TVQCustomDBGrid::GetPickList(int ACol, int) {
    TVQColumn* c = columnAt(ACol);
    if (!c) return {};
    TField* f = c->Field();
    // A column with no pick list reads the lookup data set each time the list opens, and stores
    // the keys in lookupKeys_ for PickListChosen.
    if (c->GetPickList()->empty() && f && f->Lookup() && f->LookupDataSet()) return lookupItems(f, &lookupKeys_);
    return *c->GetPickList();
}

void TVQCustomDBGrid::EditButtonClick() {
    if (OnEditButtonClick) {
        // With a handler set, a read-only grid gets nothing, and the input help is not opened.
        if (!readOnly_) OnEditButtonClick(this);
        return;
    }
    // A read-only grid would open a nested data set's sub-grid; this
    // platform's data sets have no nested ones.
    openInputHelp(SelectedField());
}

// A lookup cell's list writes the chosen row's key into the key field; a
// pick list's text is already in the cell.
void TVQCustomDBGrid::PickListChosen() {
    TVQColumn* c = columnAt(Col());
    TField* f = c ? c->Field() : nullptr;
    // A plain pick list only writes the typed text.
    if (!f || !f->Lookup()) {
        UpdateData();
        return;
    }
    const int i = InplaceEditor() ? InplaceEditor()->ChosenIndex() : -1;
    TField* key = DataSet() ? DataSet()->FindField(f->KeyFields()) : nullptr;
    // An index outside lookupKeys_, or a missing or fixed key field, writes nothing.
    if (i < 0 || size_t(i) >= lookupKeys_.size() || !key || !key->CanModify()) return;
    // A browsing record is put into edit mode; if that fails, nothing is written.
    if (!dataLink_->Editing() && !dataLink_->Edit()) return;
    key->SetValue(lookupKeys_[size_t(i)]);
    InvalidateEditor();
}

TInplaceEdit* TVQCustomDBGrid::CreateEditor() { return new TVQDBGridInplaceEdit(this); }

// ------------------------------------------------------------ TVQDBGridInplaceEdit

TVQDBGridInplaceEdit::TVQDBGridInplaceEdit(TVQCustomDBGrid* grid) : TInplaceEdit(grid), grid_(grid) {
    // The editor background is clInfoBk, and UpdateContents sets it again for each cell.
    SetColor(clInfoBk);
    // The hook paints the ellipsis button after each editor paint; the destructor removes it.
    AddControlHook(this, &buttonPainter_);
}

TVQDBGridInplaceEdit::~TVQDBGridInplaceEdit() { RemoveControlHook(this, &buttonPainter_); }

void TVQDBGridInplaceEdit::ButtonPainter::AfterPaint(TControl* control, TCanvas* canvas) {
    auto* editor = static_cast<TVQDBGridInplaceEdit*>(control);
    if (editor->EditStyle() != esEllipsis) return;
    const TRect r = editor->ButtonRect();
    const bool down = editor->ButtonDown();
    DrawButtonFace(canvas, r, down);
    TVQColumn* c = editor->grid_->CurrentColumn();
    TBitmap* glyph = c ? c->Glyph() : nullptr;
    if (!glyph || glyph->Empty()) return;
    glyph->SetTransparent(true);
    // A pressed button shifts the glyph one pixel right and down.
    const int shift = down ? 1 : 0;
    canvas->Draw(r.Left + (r.Width() - glyph->Width()) / 2 + shift, r.Top + (r.Height() - glyph->Height()) / 2 + shift,
                 glyph);
}

void TVQDBGridInplaceEdit::UpdateContents() {
    TInplaceEdit::UpdateContents();
    SetColor(clInfoBk);
    SetListItemHeight(11);
    // Each cell starts a new list search.
    searchText_.clear();
    if (TVQColumn* c = grid_->CurrentColumn()) {
        SetFont(c->Font());
        // Font and list rows follow the current column.
        SetDropDownRows(int(c->DropDownRows));
    }
}

void TVQDBGridInplaceEdit::KeyPress(char32_t& Key) {
    // With the list closed, characters go to normal editing.
    if (!ListVisible()) {
        TInplaceEdit::KeyPress(Key);
        return;
    }
    // Backspace and Escape clear the search text and are consumed.
    if (Key == 8 || Key == 27) {
        searchText_.clear();
        Key = 0;
        return;
    }
    // Other control characters are neither used nor passed on.
    if (Key < 32) return;
    const uint64_t now = uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now().time_since_epoch())
                                      .count());
    // A pause over 2 seconds starts a new search.
    if (now - lastTyped_ > 2000) searchText_.clear();
    lastTyped_ = now;
    // The search text stops growing at 32 characters, though each further key is still consumed.
    if (searchText_.size() < 32) searchText_ += Key;
    Key = 0;
    // The first item that begins with the text typed, case ignored.
    std::string utf8;
    for (char32_t ch : searchText_) Utf8Append(utf8, ch);
    // Compared upper-cased as UTF-8 prefixes: typing "ab" selects an item "ABC".
    const std::string typed = AnsiUpperCase(utf8);
    const std::vector<std::string>& items = PickList();
    for (size_t i = 0; i < items.size(); ++i)
        if (AnsiUpperCase(items[i]).compare(0, typed.size(), typed) == 0) {
            SetItemIndex(int(i));
            break;
        }
}

void TVQDBGridInplaceEdit::KeyDown(Word& Key, TShiftState Shift) {
    const TEditStyle style = EditStyle();
    // Numpad + with no modifiers acts as a click on the ellipsis button.
    if (style == esEllipsis && Key == VK_ADD && Shift.Empty()) {
        grid_->EditButtonClick();
        Key = 0;
        return;
    }
    // Numpad + or Down opens a closed pick list; Alt+Down is left to the base.
    if (style == esPickList && !ListVisible() && (Key == VK_ADD || Key == VK_DOWN) && !Shift.Contains(ssAlt)) {
        DropDown();
        Key = 0;
        return;
    }
    // With the list open, every key goes to the list.
    if (ListVisible()) {
        TInplaceEdit::KeyDown(Key, Shift);
        return;
    }
    // Return (without Ctrl or Alt) and Ctrl+F go to the grid instead of the edit.
    if (Key == VK_RETURN && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt)) {
        grid_->EditorKeyDown(Key, Shift);
        Key = 0;
        return;
    }
    if (Key == 'F' && Shift == TShiftState{ssCtrl}) {
        grid_->EditorKeyDown(Key, Shift);
        Key = 0;
        return;
    }
    // Left in an empty editor moves to the previous visible column, and the base still handles the
    // key after.
    if (Key == VK_LEFT && Shift.Empty() && GetText().empty()) {
        // An empty cell: Left goes back a column.
        for (int c = grid_->Col() - 1; c >= grid_->FixedCols(); --c)
            if (grid_->ColWidths(c) > 0) {
                grid_->moveToColumn(c);
                break;
            }
    }
    TInplaceEdit::KeyDown(Key, Shift);
}

void TVQDBGridInplaceEdit::KeyUp(Word& Key, TShiftState Shift) {
    TInplaceEdit::KeyUp(Key, Shift);
    TVQColumn* c = grid_->CurrentColumn();
    // Only typing keys in an IME-controlled column update the IME.
    if (TVQGridIme::TypingKey(Key) && c && c->IMEControl) grid_->imeTextChanged();
}

void TVQDBGridInplaceEdit::DoEnter() {
    TInplaceEdit::DoEnter();
    // No handler, no hint. A column with neither a pick list nor an ellipsis sends an empty hint.
    if (!grid_->OnHotKeyHint) return;
    std::string hint;
    if (TVQColumn* c = grid_->CurrentColumn()) {
        if (!c->GetPickList()->empty()) hint = " [↓键]:弹出下拉框 ";
        if (c->ButtonStyle() == TVQColumnButtonStyle::cbsEllipsis)
            hint += " [+键]: 功能相当于点击右边按钮(如弹出对话框选择等)";
    }
    grid_->OnHotKeyHint(grid_, hint);
}

bool TVQCustomDBGrid::CanEditModify() {
    // Besides checking, this puts a browsing record into edit mode; its result is whether that
    // worked.
    if (readOnly_ || !dataLink_->Active() || dataLink_->ReadOnly()) return false;
    TVQColumn* c = columnAt(Col());
    TField* f = c ? c->Field() : nullptr;
    // Blob fields are never edited in the cell.
    if (!c || c->ReadOnly() || !f || !f->CanModify() || IsBlobType(f->DataType())) return false;
    if (dataLink_->Editing()) return true;
    return dataLink_->Edit();
}

bool TVQCustomDBGrid::CanEditAcceptKey(char32_t Key) {
    TVQColumn* c = columnAt(Col());
    TField* f = c ? c->Field() : nullptr;
    return dataLink_->Active() && f && f->IsValidChar(Key);
}

// The column-exit check: OnColExit may refuse with a text, shown under
// "提示"; a refusal keeps both the column and the record.
bool TVQCustomDBGrid::columnExitAllowed() {
    // A call made from inside OnColExit passes at once.
    if (inColExit_ || !OnColExit) return true;
    inColExit_ = true;
    bool can = true;
    std::string err;
    {
        ScopeExit restore([&] { inColExit_ = false; });
        OnColExit(this, can, err);
    }
    // A refusal without a text stays silent.
    if (!can && !err.empty()) Application->MessageBox(err, "提示", MB_OK | MB_ICONINFORMATION);
    return can;
}

bool TVQCustomDBGrid::moveToColumn(int gridCol) {
    gridCol = std::clamp(gridCol, FixedCols(), ColCount() - 1);
    if (gridCol == Col()) return true;
    // Typed text is written before the exit check.
    UpdateData();
    const int before = Col();
    if (!columnExitAllowed()) return false;
    // If OnColExit moved the column itself, this move is abandoned.
    if (Col() != before) return false;
    if (!dbOptions_.Contains(dgAlwaysShowEditor)) HideEditor();
    MoveCurrent(gridCol, Row(), true, true);
    // OnColEnter fires only when the column really differs from the last one entered.
    if (Col() != lastCol_) {
        lastCol_ = Col();
        if (OnColEnter) OnColEnter(this);
    }
    InvalidateEditor();
    return true;
}

// Up/Down and the other record moves, with Shift extending a range from an
// anchor (only with dgMultiSelect).
void TVQCustomDBGrid::moveRecordBy(int distance, TShiftState shift) {
    if (!dataLink_->Active() || distance == 0) return;
    TDataSet* ds = DataSet();
    const bool multi = dbOptions_.Contains(dgMultiSelect);
    // A range extends only with Shift, multi-select on and a non-empty data set.
    const bool extend = multi && shift.Contains(ssShift) && !ds->IsEmpty();
    // Typed text is written and the column exit checked before any move; a refusal stays put.
    if (EditorMode() || dataLink_->Modified()) {
        UpdateData();
        if (!columnExitAllowed()) return;
    }
    if (extend) {
        // The first Shift move anchors at the current record and selects it.
        if (!selecting_) {
            selectionAnchor_ = ds->GetBookmark();
            selecting_ = true;
            selectedRows_->SetCurrentRowSelected(true);
        }
    } else if (multi) {
        // A plain move with multi-select on drops the selection.
        selecting_ = false;
        selectedRows_->Clear();
    }
    // Appending is possible only moving down, on an editable grid and data set.
    const bool canAppend = !readOnly_ && dbOptions_.Contains(dgEditing) && ds->CanModify() && distance > 0;
    // A new record with nothing typed in it.
    const bool untouchedNew = ds->State() == dsInsert && !ds->Modified() && !dataLink_->Modified();
    // Moving down from an untouched new last record does nothing, so no second record is appended.
    if (distance > 0 && untouchedNew && ds->Eof()) return;
    // Moving up from an untouched new record cancels it instead of moving.
    if (distance < 0 && untouchedNew) {
        ds->Cancel();
        return;
    }
    const TBookmark left = ds->IsEmpty() ? TBookmark() : ds->GetBookmark();
    const int moved = ds->MoveBy(distance);
    if (moved == 0 && distance > 0 && ds->Eof() && canAppend) {
        // Moving down at the end appends only with dgAllowAdd. The editor is hidden and the first
        // scrolling column chosen either way.
        if (dbOptions_.Contains(dgAllowAdd)) ds->Append();
        HideEditor();
        moveToColumn(FixedCols());
        return;
    }
    if (extend && moved) {
        // Away from the anchor selects the record reached; back towards it
        // unselects the record left.
        const TBookmark now = ds->GetBookmark();
        // For example, with the anchor at record 5 and a Shift+Down walk to 7, records 5–7 are
        // selected. Shift+Up from 7 lands on 6. Record 7 is after the anchor and the move goes
        // back, so record 7 is unselected.
        auto sign = [](int v) { return (v > 0) - (v < 0); };
        const int fromAnchor = sign(ds->CompareBookmarks(left, selectionAnchor_));
        const bool towards = fromAnchor != 0 && sign(ds->CompareBookmarks(now, left)) == -fromAnchor;
        if (!towards) {
            selectedRows_->SetCurrentRowSelected(true);
        } else {
            // Steps back to the record left to unselect it, then returns.
            ds->GotoBookmark(left);
            selectedRows_->SetCurrentRowSelected(false);
            ds->GotoBookmark(now);
        }
        Invalidate();
    }
}

// Tab and Return stepping: the next usable column in the direction of travel; past the row's end,
// the neighbouring record.
void TVQCustomDBGrid::stepField(bool back) {
    if (!dataLink_->Active()) return;
    TDataSet* ds = DataSet();
    const int first = FixedCols();
    const int last = ColCount() - 1;
    // Usable means visible (positive width) and a tab stop.
    auto usable = [&](int c) { return ColWidths(c) > 0 && TabStops(c); };
    const int step = back ? -1 : 1;
    for (int c = Col() + step; c >= first && c <= last; c += step)
        if (usable(c)) {
            moveToColumn(c);
            return;
        }
    // Forward from the last record tries moveRecordBy(1), which may append. Back from the first
    // record does nothing.
    if (back ? ds->Bof() || ds->RecNo() <= 1 : ds->Eof() || ds->RecNo() >= ds->RecordCount()) {
        if (!back) moveRecordBy(1, {});
        return;
    }
    moveRecordBy(step, {});
    // After the record move, the first usable column from the row's start (forward) or end (back).
    int target = back ? last : first;
    while (target >= first && target <= last && !usable(target)) target -= step;
    if (target >= first && target <= last) moveToColumn(target);
}

bool TVQCustomDBGrid::DeleteRecords() {
    // Needs a writable grid, dgAllowDelete and an active link.
    if (readOnly_ || !dbOptions_.Contains(dgAllowDelete) || !dataLink_->Active()) return false;
    TDataSet* ds = DataSet();
    if (ds->IsEmpty() || !ds->CanModify()) return false;
    // The question defaults to Cancel.
    if (dbOptions_.Contains(dgConfirmDelete) &&
        Application->MessageBox("您是否确定删除?", "询问", MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) != IDOK)
        return false;
    // With selected rows, every still-valid selected bookmark is deleted from a copy of the list.
    // The selection is cleared after, even on an exception. Otherwise only the current record
    // goes.
    if (dbOptions_.Contains(dgMultiSelect) && selectedRows_->Count() > 0) {
        const std::vector<TBookmark> marks(selectedRows_->items_.begin(), selectedRows_->items_.end());
        ds->DisableControls();
        ScopeExit restore([&] {
            ds->EnableControls();
            selectedRows_->Clear();
        });
        for (const TBookmark& b : marks) {
            if (!ds->BookmarkValid(b)) continue;
            ds->GotoBookmark(b);
            ds->Delete();
        }
    } else {
        ds->Delete();
    }
    return true;
}

// ---- keyboard and mouse

void TVQCustomDBGrid::KeyDown(Word& Key, TShiftState Shift) {
    // The base handler runs first and may consume the key.
    TCustomControl::KeyDown(Key, Shift);
    if (!Key || !dataLink_->Active()) return;
    TDataSet* ds = DataSet();
    const bool ctrl = Shift.Contains(ssCtrl);
    const bool rowSelect = dbOptions_.Contains(dgRowSelect);
    const bool multi = dbOptions_.Contains(dgMultiSelect);
    // Next column with a positive width in the given direction; -1 if none.
    auto nextVisible = [&](int from, int step) {
        for (int c = from + step; c >= FixedCols() && c < ColCount(); c += step)
            if (ColWidths(c) > 0) return c;
        return -1;
    };
    if (ctrl) {
        // Ctrl jumps write typed text first.
        if (ctrlJumpClearsSelection(Key)) UpdateData();
        switch (Key) {
        case VK_RETURN:
            // Ctrl+Return toggles the current record's selection.
            if (multi && !ds->IsEmpty()) selectedRows_->SetCurrentRowSelected(!selectedRows_->CurrentRowSelected());
            break;
        case VK_UP:
        // To the window's top row. For example, with the active buffer row at 4, this is
        // MoveBy(-4).
        case VK_PRIOR: ds->MoveBy(-dataLink_->ActiveRecord()); break;
        case VK_DOWN:
        // To the window's last buffered row. For example, 10 rows with active row 4 give
        // MoveBy(5).
        case VK_NEXT: ds->MoveBy(dataLink_->RecordCount() - 1 - dataLink_->ActiveRecord()); break;
        case VK_HOME: ds->First(); break;
        case VK_END: ds->Last(); break;
        case VK_LEFT: moveToColumn(FixedCols()); break;
        case VK_RIGHT: moveToColumn(ColCount() - 1); break;
        case VK_DELETE: DeleteRecords(); break;
        case 'F': {
            TField* f = SelectedField();
            const bool dateKind =
                f && (f->DataType() == ftDate || f->DataType() == ftTime || f->DataType() == ftDateTime);
            // Date and time fields open no find box, though Ctrl+F is still consumed.
            if (!dateKind) OpenFindBox();
            break;
        }
        // Other Ctrl keys are left unconsumed.
        default: return;
        }
        Key = 0;
        return;
    }
    switch (Key) {
    case VK_UP: moveRecordBy(-1, Shift); break;
    case VK_DOWN: moveRecordBy(1, Shift); break;
    // Page moves clear the selection and ignore Shift.
    case VK_PRIOR:
        if (multi) selectedRows_->Clear();
        moveRecordBy(-VisibleDataRowCount(), {});
        break;
    case VK_NEXT:
        if (multi) selectedRows_->Clear();
        moveRecordBy(VisibleDataRowCount(), {});
        break;
    case VK_HOME:
        // With row select or a single column, Home and End go to the first and last record;
        // otherwise to the first and last visible column.
        if (rowSelect || columns_->Count() == 1) {
            if (multi) selectedRows_->Clear();
            UpdateData();
            ds->First();
        } else if (int c = nextVisible(FixedCols() - 1, 1); c >= 0) {
            moveToColumn(c);
        }
        break;
    case VK_END:
        if (rowSelect || columns_->Count() == 1) {
            if (multi) selectedRows_->Clear();
            UpdateData();
            ds->Last();
        } else if (int c = nextVisible(ColCount(), -1); c >= 0) {
            moveToColumn(c);
        }
        break;
    case VK_LEFT:
        // With row select, Left and Right move records.
        if (rowSelect)
            moveRecordBy(-1, {});
        else if (int c = nextVisible(Col(), -1); c >= 0)
            moveToColumn(c);
        break;
    case VK_RIGHT:
        if (rowSelect)
            moveRecordBy(1, {});
        else if (int c = nextVisible(Col(), 1); c >= 0)
            moveToColumn(c);
        break;
    case VK_TAB:
    // walkKey decides which of Tab and Return is consumed.
    case VK_RETURN: walkKey(Key, Shift); return;
    case VK_ESCAPE:
        cancelTyped();
        if (!dbOptions_.Contains(dgAlwaysShowEditor)) HideEditor();
        selectedRows_->Clear();
        break;
    case VK_INSERT:
        // Insert needs no modifiers, a writable grid, dgEditing, dgAllowAdd and a modifiable data
        // set.
        if (!Shift.Empty() || readOnly_ || !dbOptions_.Contains(dgEditing) || !dbOptions_.Contains(dgAllowAdd) ||
            !ds->CanModify())
            return;
        selectedRows_->Clear();
        UpdateData();
        ds->Insert();
        break;
    case VK_DELETE:
        // With the editor showing, Delete belongs to the editor's text.
        if (EditorMode() && InplaceEditor() && InplaceEditor()->Visible()) return;
        DeleteRecords();
        break;
    case VK_ADD:
        // Numpad + toggles the current record's selection.
        if (multi && !ds->IsEmpty()) selectedRows_->SetCurrentRowSelected(!selectedRows_->CurrentRowSelected());
        break;
    case VK_F2: SetEditorMode(true); break;
    // Unhandled keys are left unconsumed.
    default: return;
    }
    Key = 0;
}

void TVQCustomDBGrid::KeyPress(char32_t& Key) {
    // A space in a Boolean cell ticks it: there is no editor over a check
    // box.
    if (Key == U' ' && dataLink_->Active()) {
        TVQColumn* c = columnAt(Col());
        TField* f = c ? c->Field() : nullptr;
        if (f && f->DataType() == ftBoolean && CanEditModify()) {
            // A null value becomes true.
            f->SetAsBoolean(f->IsNull() ? true : !f->AsBoolean());
            Key = 0;
            return;
        }
    }
    // Return with typed text lets the base handle it, then writes the text.
    if (Key == U'\r' && EditorMode() && dataLink_->Modified()) {
        TVQCustomGrid::KeyPress(Key);
        UpdateData();
        return;
    }
    // A letter in a number cell is refused in words, as a box refuses it,
    // rather than dropped without a word.
    if (Key >= 32 && dataLink_->Active() && dbOptions_.Contains(dgEditing) &&
        !readOnly_ && !dataLink_->ReadOnly()) {
        TVQColumn* c = columnAt(Col());
        TField* f = c ? c->Field() : nullptr;
        // A refused character is consumed here.
        if (f && !c->ReadOnly() && f->CanModify() && RefuseTypedChar(f, Key)) {
            Key = 0;
            return;
        }
    }
    TVQCustomGrid::KeyPress(Key);
}

void TVQCustomDBGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Both title states are reset at every press.
    titleClickCol_ = -1;
    titleRightClick_ = false;
    if (!dataLink_->Active()) {
        TVQCustomGrid::MouseDown(Button, Shift, X, Y);
        return;
    }
    const TGridCoord cell = MouseCoord(X, Y);
    if (Button == mbRight && cell.Y >= 0 && cell.Y < titleOffset_) {
        // Remembered for the release, which opens the title menu.
        titleRightClick_ = true;
        // A right press on a title does no base handling, so the current cell does not move.
        if (CanFocus() && !IsActiveControl()) SetFocus();
        return;
    }
    TGridState st;
    int idx, pos, ofs;
    // Sizing is checked before anything else, so a press on a column border resizes.
    const bool sizing = CalcSizingState(X, Y, st, idx, pos, ofs);
    if (sizing || cell.X < 0 || cell.Y < titleOffset_) {
        // A left title press (not on the indicator) is remembered; MouseUp turns it into a title
        // click.
        if (!sizing && cell.X >= indicatorOffset_ && cell.Y >= 0 && cell.Y < titleOffset_) titleClickCol_ = cell.X;
        UpdateData();
        TVQCustomGrid::MouseDown(Button, Shift, X, Y);
        return;
    }
    HideEdit();
    if (CanFocus() && !IsActiveControl()) SetFocus();
    // If focus cannot be taken, the press is ignored.
    if (!IsActiveControl()) return;
    TDataSet* ds = DataSet();
    if (cell.X < indicatorOffset_) {
        // The indicator toggles the record's selection.
        const int distance = cell.Y - titleOffset_ - dataLink_->ActiveRecord();
        if (distance) {
            UpdateData();
            ds->MoveBy(distance);
        }
        // Only the left button toggles the selection.
        if (dbOptions_.Contains(dgMultiSelect) && Button == mbLeft && !ds->IsEmpty())
            selectedRows_->SetCurrentRowSelected(!selectedRows_->CurrentRowSelected());
        InvalidateCol(0);
        return;
    }
    // Taken before moving, so the Boolean tick and editor show only on a second click of the
    // current cell.
    const bool wasCurrent = cell.X == Col() && cell.Y == Row();
    const int distance = cell.Y - titleOffset_ - dataLink_->ActiveRecord();
    if (distance) {
        UpdateData();
        // A refused column exit keeps the current record.
        if (!columnExitAllowed()) return;
        ds->MoveBy(distance);
    }
    clickSelect(Shift);
    // A refused column move stops the press here.
    if (cell.X >= FixedCols() && !moveToColumn(cell.X)) return;
    if (Button == mbLeft) {
        // A click on a Boolean cell ticks it.
        TVQColumn* c = columnAt(Col());
        TField* f = c ? c->Field() : nullptr;
        // A single click on the current Boolean cell ticks it. Otherwise the editor opens on the
        // current cell, or on any cell with dgAlwaysShowEditor. A double click only repaints.
        if (wasCurrent && f && f->DataType() == ftBoolean && !Shift.Contains(ssDouble) && CanEditModify())
            f->SetAsBoolean(f->IsNull() ? true : !f->AsBoolean());
        else if ((wasCurrent || dbOptions_.Contains(dgAlwaysShowEditor)) && !Shift.Contains(ssDouble))
            ShowEditor();
        else
            InvalidateEditor();
    }
    // Goes to TCustomControl, not the grid base, so the base grid's own click handling does not
    // run for data cells.
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TVQCustomDBGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // The release of a title right-click opens the title menu at screen coordinates.
    if (titleRightClick_ && Button == mbRight) {
        titleRightClick_ = false;
        const TPoint p = ClientToScreen({X, Y});
        ShowTitleMenu(p.X, p.Y);
        return;
    }
    const int titleCol = titleClickCol_;
    titleClickCol_ = -1;
    // Sizing is read before the base release ends it.
    const bool wasSizing = GridState() == gsColSizing || GridState() == gsRowSizing;
    TVQCustomGrid::MouseUp(Button, Shift, X, Y);
    // A right release on a data cell opens that column's menu, if it has one that auto-pops.
    if (!wasSizing && Button == mbRight) {
        if (TVQColumnCore* c = popupColumnAt(X, Y)) popupColumnMenu(c, X, Y);
        return;
    }
    if (wasSizing || Button != mbLeft) return;
    const TGridCoord cell = MouseCoord(X, Y);
    // A title click fires only when the release is on the same title cell.
    if (titleCol >= 0) {
        if (cell.X == titleCol && cell.Y >= 0 && cell.Y < titleOffset_ && OnTitleClick)
            OnTitleClick(columnAt(titleCol));
        return;
    }
    // OnCellClick gets the current column, which MouseDown already moved to.
    if (cell.X >= indicatorOffset_ && cell.Y >= titleOffset_ && OnCellClick) OnCellClick(columnAt(Col()));
}

void TVQCustomDBGrid::DblClick() {
    // A double click on a title is two title clicks, not an edit.
    TVQCustomGrid::DblClick();
}

bool TVQCustomDBGrid::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    // The wheel moves records, not pixels.
    return TDBGridRows::Wheel(*this, *dataLink_, Shift, WheelDelta, MousePos, [this](int d) { moveRecordBy(d, {}); });
}

void TVQCustomDBGrid::TimedScroll(bool Left, bool Right, bool Up, bool Down) {
    if (!dataLink_->Active()) return;
    if (Up) moveRecordBy(-1, {});
    if (Down) moveRecordBy(1, {});
    // Column steps stay within the scrolling range.
    if (Left && Col() > FixedCols()) moveToColumn(Col() - 1);
    if (Right && Col() < ColCount() - 1) moveToColumn(Col() + 1);
}

void TVQCustomDBGrid::ScrollBarChanged(TScrollBarKind Kind, TScrollCode Code, int Pos) {
    // Horizontal bars and an inactive link get the base behaviour.
    if (Kind != sbVertical || !dataLink_->Active()) {
        TVQCustomGrid::ScrollBarChanged(Kind, Code, Pos);
        return;
    }
    if (CanFocus() && !IsActiveControl()) SetFocus();
    TDataSet* ds = DataSet();
    UpdateData();
    // A line off the window: the arrows scroll by a row past its edge.
    const int lineUp = -dataLink_->ActiveRecord() - 1, lineDown = dataLink_->RecordCount() - dataLink_->ActiveRecord();
    const bool thumb = Code == scPosition || (Code == scTrack && TCustomGrid::Options().Contains(goThumbTracking));
    if (!TDBGridRows::MoveByScrollBar(ds, Code, lineUp, lineDown, VisibleDataRowCount()) && thumb) {
        // A sequenced data set treats Pos as a record number, clamped to First or Last at the
        // ends. Otherwise the five positions are 0 first, 1 page up, 3 page down, 4 last, and 2 no
        // move.
        if (ds->IsSequenced()) {
            if (Pos >= ds->RecordCount())
                ds->Last();
            else if (Pos <= 1)
                ds->First();
            else
                ds->SetRecNo(Pos);
        } else if (Pos <= 0)
            ds->First();
        else if (Pos == 1)
            ds->MoveBy(-VisibleDataRowCount());
        else if (Pos == 3)
            ds->MoveBy(VisibleDataRowCount());
        else if (Pos >= 4)
            ds->Last();
    }
    // The thumb is put back on the record reached.
    UpdateScrollRange();
}

// Fixed and frozen columns cannot be dragged, and nothing can be dropped among them.
bool TVQCustomDBGrid::BeginColumnDrag(int& Origin, int&, TPoint) { return Origin >= FixedCols(); }

bool TVQCustomDBGrid::CheckColumnDrag(int&, int& Destination, TPoint) { return Destination >= FixedCols(); }

void TVQCustomDBGrid::ColumnMoved(int FromIndex, int ToIndex) {
    titleClickCol_ = -1;
    auto& items = columns_->items_;
    const int from = FromIndex - indicatorOffset_, to = ToIndex - indicatorOffset_;
    // Indices off the column list (such as the indicator) leave the list unchanged but still
    // relayout.
    if (from >= 0 && from < int(items.size()) && to >= 0 && to < int(items.size()) && from != to) {
        auto c = std::move(items[size_t(from)]);
        items.erase(items.begin() + from);
        items.insert(items.begin() + to, std::move(c));
    }
    LayoutChanged();
    // The event gets grid column indices, indicator included.
    if (OnColumnMoved) OnColumnMoved(this, FromIndex, ToIndex);
}

void TVQCustomDBGrid::ColWidthsChanged() {
    if (!inLayout_) {
        for (int i = 0; i < columns_->Count(); ++i) {
            const int w = ColWidths(i + indicatorOffset_);
            TVQColumn* c = columns_->items_[size_t(i)].get();
            // A width the user dragged is stored as assigned, so it survives later layouts.
            if (w > 0 && w != c->GetWidth()) {
                c->width_ = w;
                c->assigned_ << cvWidth;
            }
        }
        if (titleOffset_) {
            // The group widths change, so headings are rebuilt. inLayout_ keeps reactions such as
            // LayoutChanged and ClientResized out meanwhile.
            inLayout_ = true;
            buildHeadings();
            inLayout_ = false;
        }
    }
    TVQCustomGrid::ColWidthsChanged();
}

void TVQCustomDBGrid::ClientResized() {
    TVQCustomGrid::ClientResized();
    // dataLink_ is checked because it is null until this class's constructor has made it.
    if (!inLayout_ && dataLink_) {
        updateRowCount();
        updateActive();
        UpdateScrollRange();
        Invalidate();
    }
}

void TVQCustomDBGrid::DoEnter() {
    // The grid's hint is shown only when its editor is not visible.
    if (OnHotKeyHint && !(InplaceEditor() && InplaceEditor()->Visible()))
        OnHotKeyHint(this, " [+键]: 选择当前记录  [CTRL键] + [F键]: 查找当前列 ");
    TVQCustomGrid::DoEnter();
}

void TVQCustomDBGrid::DoExit() {
    // Focus moving into the grid's own editor does not count as leaving.
    const bool toEditor = InplaceEditor() && InplaceEditor()->Focused();
    if (!toEditor && dataLink_->Active()) {
        TDataSet* ds = DataSet();
        // With dgCancelOnExit, an untouched new record is discarded; otherwise typed text is
        // written.
        if (dbOptions_.Contains(dgCancelOnExit) && ds->State() == dsInsert && !ds->Modified() && !dataLink_->Modified())
            ds->Cancel();
        else
            UpdateData();
    }
    TVQCustomGrid::DoExit();
}

void TVQCustomDBGrid::FontChanged() {
    TVQCustomGrid::FontChanged();
    LayoutChanged();
}

// ---- title menu

std::function<void(TVQCustomDBGrid*)> TVQCustomDBGrid::DefaultExportDialog;
// Shared by every grid in the process; InstallGridTitleMenu sets both.
std::function<void(TVQCustomDBGrid*)> TVQCustomDBGrid::DefaultChartDialog;

namespace {
// The tag picks the action in TitleMenuAction. "-" entries are separators, and tag 6 has no
// action.
struct TitleMenuEntry {
    int tag;
    const char* caption;
};
constexpr TitleMenuEntry kTitleMenu[] = {
    {0, "输入及显示控制"}, {1, "数据转入转出"}, {2, "数据定位"}, {3, "全部选定"}, {4, "清除所选"}, {10, "-"},
    {5, "保存设置"},       {6, "恢复设置"},     {7, "-"},        {8, "数据输出"}, {9, "数据图表"},
};
} // namespace

void TVQCustomDBGrid::ShowTitleMenu(int X, int Y) {
    // Created once and owned by the grid.
    if (!titleMenu_) {
        titleMenu_ = new TPopupMenu(this);
        titleMenu_->SetName(Name() + "TitleMenu");
    }
    // Made anew at each opening.
    titleMenu_->Items()->Clear();
    // Rebuilt on every opening, so the enabled states follow the current options.
    for (const auto& e : kTitleMenu) {
        auto* item = new TMenuItem(titleMenu_);
        item->SetCaption(e.caption);
        item->SetTag(e.tag);
        const int tag = e.tag;
        // Select all and clear selection need dgMultiSelect.
        if (tag == 3 || tag == 4) item->SetEnabled(dbOptions_.Contains(dgMultiSelect));
        item->OnClick = [this, tag](TObject*) { TitleMenuAction(tag); };
        titleMenu_->Items()->Add(item);
    }
    titleMenu_->SetPopupComponent(this);
    titleMenu_->Popup(X, Y);
}

void TVQCustomDBGrid::TitleMenuAction(int tag) {
    switch (tag) {
    case 0:
    case 1:
        // Tags 0 and 1 both open the column dialog. OnColumnDialog, when set, takes over for both
        // and is not told the tag.
        if (OnColumnDialog)
            OnColumnDialog(this);
        else
            ShowGridColumnDialog(this, tag);
        break;
    case 2: OpenFindBox(); break;
    case 3: SelectAll(); break;
    case 4: selectedRows_->Clear(); break;
    case 5:
        if (OnSaveTitleClick) OnSaveTitleClick(this);
        break;
    case 8:
        // The grid's own handler comes first, then the process-wide default.
        if (OnExportDialog)
            OnExportDialog(this);
        else if (DefaultExportDialog)
            DefaultExportDialog(this);
        break;
    case 9:
        if (OnChartDialog)
            OnChartDialog(this);
        else if (DefaultChartDialog)
            DefaultChartDialog(this);
        break;
    default: break; // "恢复设置": nothing says what it restores
    }
}

void TVQCustomDBGrid::SelectAll() {
    if (!dbOptions_.Contains(dgMultiSelect) || !dataLink_->Active()) return;
    TDataSet* ds = DataSet();
    // Bof and Eof together mean no records.
    if (!ds || (ds->Bof() && ds->Eof()) || ds->IsEmpty()) return;
    // A record being typed has no bookmark to come back to, and the walk
    // below would post it anyway: post it first (the cell's text with it),
    // as any move off it does, so it is selected with the others.
    UpdateData();
    // Posts the record, so every record has a bookmark for the walk.
    ds->CheckBrowseMode();
    TVQDisabledControls disabled(ds);
    const TBookmark back = ds->GetBookmark();
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const TBookmark b = ds->GetBookmark();
        int i;
        // Find gives the insertion point, keeping the list sorted; records already selected are
        // skipped.
        if (!selectedRows_->Find(b, i)) {
            selectedRows_->items_.insert(selectedRows_->items_.begin() + i, b);
            selectedRows_->cacheIndex_ = -1;
            selectedRows_->cacheKey_.clear();
        }
    }
    // Returns to the record that was current.
    ds->GotoBookmark(back);
    Invalidate();
}

// ---- find box

void TVQCustomDBGrid::OpenFindBox() {
    TDataSet* ds = dataLink_->Active() ? DataSet() : nullptr;
    TVQColumn* col = columnAt(Col());
    // No active data, no records, no field in the current column, or no parent: beep and no box.
    if (!ds || ds->IsEmpty() || !col || !col->Field() || !Parent()) {
        MessageBeep(0);
        return;
    }
    if (!findBox_) {
        // Created once; the grid's parent holds it so it can lie over the grid.
        findBox_ = new TFindEdit(this);
        findBox_->SetParent(Parent());
    }
    findBox_->SetFont(titleFont_.get());
    // Placed over the current column's title, bottom-aligned, at least 40 pixels wide, in the
    // parent's coordinates.
    const TRect cell = CellRect(Col(), 0);
    const int h = findBox_->Height();
    findBox_->SetBounds(Left() + cell.Left, Top() + cell.Bottom - h, std::max(40, cell.Width()), h);
    // Saved so Escape can return here.
    findBookmark_ = ds->GetBookmark();
    findBox_->endMode_ = 0;
    // The handler is detached while clearing, so emptying the box starts no search.
    findBox_->OnChange = nullptr;
    findBox_->SetText("");
    findBox_->OnChange = [this](TObject*) { findStep(); };
    findBox_->SetColor(clInfoBk);
    findBox_->Show();
    findBox_->BringToFront();
    findBox_->SetFocus();
}

// Locates the first record whose current-column text begins with the box's
// text, letter case ignored; a lookup field is found through its lookup
// data set. Beeps only when nothing matches.
void TVQCustomDBGrid::findStep() {
    TDataSet* ds = DataSet();
    TField* f = SelectedField();
    if (!ds || !f || !findBox_) return;
    const std::string text = findBox_->Text();
    // Empty text searches nothing and does not beep.
    if (text.empty()) return;
    bool found = false;
    try {
        if (f->Lookup() && f->LookupDataSet()) {
            TDataSet* lds = f->LookupDataSet();
            const std::string result = f->LookupResultField();
            // Of several result fields, only the first name before ';' is searched.
            const std::string firstResult = result.substr(0, result.find(';'));
            if (lds->Locate(firstResult, Variant(text), loCaseInsensitive | loPartialKey)) {
                // The matched lookup record's key values then locate the record exactly on the key
                // fields.
                const Variant keys = lds->FieldValues(f->LookupKeyFields());
                found = ds->Locate(f->KeyFields(), keys, 0);
            }
        } else {
            found = ds->Locate(f->FieldName(), Variant(text), loCaseInsensitive | loPartialKey);
        }
    } catch (const Exception&) {
        // Any exception counts as no match.
        found = false;
    }
    if (!found) MessageBeep(0);
}

void TVQCustomDBGrid::closeFindBox() {
    if (!findBox_ || !findBox_->Visible()) return;
    TDataSet* ds = DataSet();
    // Only Escape goes back, and only to a bookmark still valid.
    if (findBox_->endMode_ == 2 && ds && ds->Active() && !findBookmark_.empty() && ds->BookmarkValid(findBookmark_))
        ds->GotoBookmark(findBookmark_);
    findBookmark_.clear();
    findBox_->Hide();
    findBox_->SelectAll();
    findBox_->endMode_ = 0;
    Invalidate();
    // Focus returns to the grid.
    if (CanFocus()) SetFocus();
}

// ---- painting

void TVQCustomDBGrid::drawIndicator(const TRect& r, int dataRow) {
    TCanvas* c = Canvas();
    c->Brush()->SetColor(FixedColor());
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(r);
    // Receipt mode draws no raised edge.
    if (!dbOptions_.Contains(dgReceiptMode)) {
        TRect e = r;
        c->DrawEdge(e, BDR_RAISEDINNER, BF_RECT);
    }
    // The title cell (dataRow -1) and rows past the buffer get only the background.
    if (!dataLink_->Active() || dataRow < 0 || dataRow >= dataLink_->RecordCount()) return;
    const int saved = dataLink_->ActiveRecord();
    bool multiSelected = false;
    // The active record is switched briefly to test the row's selection, then restored.
    if (dbOptions_.Contains(dgMultiSelect) && selectedRows_->Count()) {
        dataLink_->SetActiveRecord(dataRow);
        multiSelected = selectedRows_->CurrentRowSelected();
        dataLink_->SetActiveRecord(saved);
    }
    const bool current = dataRow == saved;
    if (!current && !multiSelected) return;
    // The mark sits 9 pixels in from the right, centred vertically.
    const int cx = r.Right - 9, cy = r.Top + r.Height() / 2 + 1;
    // A selected record shows a black dot instead of the current-record glyph.
    if (multiSelected) {
        c->Pen()->SetColor(clBlack);
        c->Pen()->SetStyle(psSolid);
        c->Pen()->SetWidth(1);
        c->Brush()->SetColor(clBlack);
        c->Ellipse(cx - 3, cy - 3, cx + 3, cy + 3);
        return;
    }
    TDBGridRows::DrawRecordGlyph(c, cx, cy, DataSet()->State(), clBlack, clBlack, clBlack);
}

// A title cell: its own (last) caption word at the bottom, as high as its
// leaf; the headings above it across their whole span.
void TVQCustomDBGrid::drawTitle(int ACol, const TRect& r, TGridDrawState state) {
    TCanvas* c = Canvas();
    TVQColumn* col = columnAt(ACol);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(FixedColor());
    c->FillRect(r);
    // A title cell with no column is left blank.
    if (!col) {
        if (!dbOptions_.Contains(dgReceiptMode)) {
            TRect e = r;
            c->DrawEdge(e, BDR_RAISEDINNER, BF_RECT);
        }
        return;
    }
    // Find the leaf of this column.
    std::function<const TVQHeadNode*(const TVQHeadNode&)> find =
        [&](const TVQHeadNode& n) -> const TVQHeadNode* {
        // Depth-first search for the leaf holding this column.
        for (const auto& ch : n.Children) {
            if (ch->Column == col) return ch.get();
            if (const TVQHeadNode* f = find(*ch)) return f;
        }
        return nullptr;
    };
    const TVQHeadNode* leaf = find(headRoot_);
    const bool receipt = dbOptions_.Contains(dgReceiptMode);
    c->SetFont(titleFont_.get());
    auto paintBox = [&](TRect box, const std::string& caption, bool clipped) {
        c->Brush()->SetColor(FixedColor());
        c->FillRect(box);
        TRect t = box;
        t.Left += 1;
        t.Right -= 1;
        // Wrapped text centred vertically by hand: DT_VCENTER holds for
        // single lines only.
        TRect m = t;
        // Measured first and shifted down by half the spare height. For example, a 40-pixel box
        // with 16-pixel text moves the text down 12.
        const int h = c->DrawText(caption, -1, m, DT_CALCRECT | DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
        t.Top += std::max(0, (t.Height() - h) / 2);
        c->Brush()->SetStyle(bsClear);
        c->DrawText(caption, -1, t, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
        c->Brush()->SetStyle(bsSolid);
        if (!receipt) {
            TRect e = box;
            c->DrawEdge(e, BDR_RAISEDINNER, clipped ? (BF_TOP | BF_RIGHT | BF_BOTTOM) : BF_RECT);
        } else {
            // Receipt mode draws only a line along the box's bottom, in the grid's line colour.
            c->Pen()->SetColor(LineColor());
            c->MoveTo(box.Left, box.Bottom - 1);
            c->LineTo(box.Right, box.Bottom - 1);
        }
    };
    // A column missing from the tree paints its whole caption over the cell.
    if (!leaf) {
        paintBox(r, col->Title()->GetCaption(), false);
        return;
    }
    // SaveDC and RestoreDC undo the clip below.
    const int saveDC = c->SaveDC();
    // Headings of scrolling columns never paint over the fixed band.
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const bool fixedCell = ACol < FixedCols();
    // Scrolling cells are clipped from the fixed boundary rightwards.
    TRect clip{fixedCell ? 0 : info.Horz.FixedBoundary, r.Top, ClientWidth(), r.Bottom};
    c->IntersectClipRect(clip);
    const int lineW = dbOptions_.Contains(dgColLines) ? GridLineWidth() : 0;
    // The leaf's box sits at the bottom, as high as the leaf, and never above the cell.
    TRect own{r.Left, r.Bottom - leaf->Height, r.Right, r.Bottom};
    if (own.Top < r.Top) own.Top = r.Top;
    paintBox(own, leaf->Caption, false);
    // Visible-column position of this column, for the spans above.
    int myPos = leaf->First;
    int bottom = own.Top;
    // Each heading up to the root is painted over its whole span from this column's position.
    // Every member column paints it the same way, so the parts line up.
    for (const TVQHeadNode* h = leaf->Parent; h && h != &headRoot_; h = h->Parent) {
        int left = r.Left, right = r.Right;
        // Widths of the span's other members, from the columns themselves.
        int pos = 0;
        for (const auto& cc : columns_->items_) {
            if (!cc->Visible()) continue;
            const int w = std::max(0, ColWidths(GridColumnOf(cc.get()))) + lineW;
            if (pos >= h->First && pos < myPos) left -= w;
            if (pos > myPos && pos <= h->Last) right += w;
            ++pos;
        }
        // Each heading's box stacks directly above the one below.
        TRect box{left, bottom - h->Height, right, bottom};
        if (box.Top < r.Top) box.Top = r.Top;
        paintBox(box, h->Caption, false);
        bottom = box.Top;
    }
    c->RestoreDC(saveDC);
    (void)state;
}

void TVQCustomDBGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
    TCanvas* c = Canvas();
    if (ARow < titleOffset_) {
        if (ACol < indicatorOffset_) {
            drawIndicator(ARect, -1);
            return;
        }
        drawTitle(ACol, ARect, AState);
        return;
    }
    const int dataRow = ARow - titleOffset_;
    if (ACol < indicatorOffset_) {
        drawIndicator(ARect, dataRow);
        return;
    }
    TVQColumn* col = columnAt(ACol);
    // No column, an inactive link, or a row past the buffer gets only the background colour.
    if (!col || !dataLink_->Active() || dataRow >= dataLink_->RecordCount()) {
        c->Brush()->SetColor(col ? col->Color() : Color());
        c->Brush()->SetStyle(bsSolid);
        c->FillRect(ARect);
        return;
    }
    const int saved = dataLink_->ActiveRecord();
    // The link's active record is switched so the field reads this row; ScopeExit puts it back.
    dataLink_->SetActiveRecord(dataRow);
    ScopeExit restore([&] { dataLink_->SetActiveRecord(saved); });
    TField* f = col->Field();
    const int dataCol = ACol - indicatorOffset_;
    const bool frozen = ACol < FixedCols();
    std::string text = f ? f->DisplayText() : std::string();
    // The focused cell shows unposted typed text instead of the field's value.
    if (f && AState.Contains(gdFocused) && dataLink_->Modified() && col == columnAt(Col())) text = editText_;
    c->SetFont(col->Font());
    TColor back = col->Color();
    TColor fore = col->Font()->Color();
    const bool multiSelected =
        dbOptions_.Contains(dgMultiSelect) && selectedRows_->Count() && selectedRows_->CurrentRowSelected();
    bool highlight = false;
    // Frozen cells are never highlighted. Multi-selected rows highlight unless dgSelectedBar gives
    // them a light bar. Otherwise a selected cell highlights when the grid is active (or
    // dgAlwaysShowSelection is set), for the whole row only with row select.
    if (!frozen) {
        if (multiSelected)
            highlight = !dbOptions_.Contains(dgSelectedBar);
        else
            highlight = AState.Contains(gdSelected) &&
                        (IsActiveControl() || dbOptions_.Contains(dgAlwaysShowSelection)) &&
                        (dbOptions_.Contains(dgRowSelect) || dataRow == saved);
    }
    if (highlight) {
        back = clHighlight;
        fore = clHighlightText;
    } else if (multiSelected && dbOptions_.Contains(dgSelectedBar) && !frozen) {
        back = cl3DLight;
        fore = clBlack;
    }
    // The handler may change the text and the colour. A changed colour also makes the text bold on
    // a cl3DLight background.
    if (OnGetCellTextStyle) {
        TColor asked = fore;
        std::string shown = text;
        OnGetCellTextStyle(this, col->FieldName(), shown, asked);
        if (asked != fore) {
            c->Font()->SetStyle(c->Font()->Style() + TFontStyles{fsBold});
            back = cl3DLight;
            fore = asked;
        }
        text = shown;
    }
    if (!Enabled()) fore = clGrayText;
    // Frozen cells always use the grid colour and black text, whatever was chosen above.
    if (frozen) {
        back = Color();
        fore = clBlack;
    }
    c->Brush()->SetColor(back);
    c->Brush()->SetStyle(bsSolid);
    c->Font()->SetColor(fore);
    // With defaultDrawing_ off, only the events below paint the value.
    if (defaultDrawing_)
        drawValue(c, ARect, f, f && f->DataType() == ftBoolean, text, col->Alignment(), 3, back,
                  AState.Contains(gdFocused) && !dbOptions_.Contains(dgRowSelect) && IsActiveControl());
    // The events run after the default painting, so they draw over it.
    drawDataCell(ARect, f, AState, columns_->State() == vcsDefault);
    if (OnDrawColumnCell) OnDrawColumnCell(this, ARect, dataCol, col, AState);
}
