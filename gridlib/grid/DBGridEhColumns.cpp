// The column model of the data grid: columns with their assigned-or-default
// properties, titles, footers and their sum items, the title tree of
// multi-level captions, and the cell text routines painting and printing
// share.
#include <algorithm>
#include <cmath>

#include "FieldTyping.h"
#include "ImgList.h"
#include "Menus.h"
#include "SysUtils.h"
#include "ScopeExit.h"
#include "gridlib/grid/DBGridEh.h"
#include "gridlib/grid/DBLookupGridsEh.h"

namespace {

// Maps a field's alignment to the drawing alignment. Any value other than right or centre, left
// included, falls through to left justify.
TAlignment fromField(TFieldAlignment a) {
    switch (a) {
    case faRightJustify: return taRightJustify;
    case faCenter: return taCenter;
    default: return taLeftJustify;
    }
}

// The inverse mapping. The column uses it when it writes its alignment back into the field under
// UseFieldProperties.
TFieldAlignment toField(TAlignment a) {
    switch (a) {
    case taRightJustify: return faRightJustify;
    case taCenter: return faCenter;
    default: return faLeftJustify;
    }
}

// Copies src into dst without firing dst's change notification.
void quietAssign(TFont* dst, TFont* src, bool& guard) {
    // The guard is raised and OnChange is detached for the copy, so the owner's fontChanged
    // handler does not take a default refresh for a user assignment. ScopeExit puts both back even
    // if Assign throws.
    guard = true;
    auto saved = dst->OnChange;
    dst->OnChange = nullptr;
    ScopeExit restore([&] {
        dst->OnChange = saved;
        guard = false;
    });
    dst->Assign(src);
}

// Compares the five attributes a default copy carries. Font getters call it to skip the copy when
// the default already matches, so a plain read does not reassign the font each time.
bool sameFont(const TFont* a, const TFont* b) {
    return a->Name() == b->Name() && a->Height() == b->Height() && a->Style() == b->Style() &&
           a->Color() == b->Color() && a->Orientation() == b->Orientation();
}

// Returns the length of a UTF-8 sequence from its lead byte. 0xxxxxxx gives 1, 110xxxxx gives 2,
// 1110xxxx gives 3 and 11110xxx gives 4. A continuation or invalid byte counts as one, so a scan
// always moves forward. For example, 0xC3 shifted right by 5 is 6, so it gives 2.
int utf8CharLen(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c >> 5) == 6) return 2;
    if ((c >> 4) == 14) return 3;
    if ((c >> 3) == 30) return 4;
    return 1;
}

// Byte offsets of the character starts of s, plus s.size().
std::vector<size_t> charStarts(const std::string& s) {
    std::vector<size_t> v;
    // For example, "aé" in bytes 61 C3 A9 gives starts 0 and 1 here. The end marker 3 is then
    // pushed after the loop, so a prefix of k characters is always the substring up to v[k].
    for (size_t i = 0; i < s.size(); i += size_t(utf8CharLen((unsigned char)s[i]))) v.push_back(i);
    v.push_back(s.size());
    return v;
}

} // namespace

// ================================================================ THeadTreeNode

THeadTreeNode::THeadTreeNode(const std::string& caption, int width, int height, THeadTreeNode* parent)
    : BandHeight(height), ParentNode(parent), Caption(caption), SpanWidth(width) {
    // Sibling lists are circular rings, so a node that points to itself is an only child. Add and
    // Union splice nodes into and out of these rings.
    NextSibling = this;
}

THeadTreeNode::~THeadTreeNode() {
    // Only a node without a parent frees its subtree. Inner nodes are deleted by their parent's
    // FreeAllChild, which has already emptied them, so their own destructors must not free again.
    if (!ParentNode) FreeAllChild();
}

// Walks the ring from FirstChild until it comes back round to it. The null test stops a ring that
// is not closed.
std::vector<THeadTreeNode*> THeadTreeNode::Children() const {
    std::vector<THeadTreeNode*> v;
    if (!FirstChild) return v;
    THeadTreeNode* n = FirstChild;
    do {
        v.push_back(n);
        n = n->NextSibling;
    } while (n && n != FirstChild);
    return v;
}

// Children() returns a copy taken before any delete, so the loop never follows the NextSibling of
// a node already deleted. FirstChild is cleared last so the node reads as childless.
void THeadTreeNode::FreeAllChild() {
    for (THeadTreeNode* n : Children()) {
        n->FreeAllChild();
        delete n;
    }
    FirstChild = nullptr;
}

// Searches this node's ring, then goes depth first into each member's children. Called on the
// root, which is a ring of one, it covers the whole tree.
bool THeadTreeNode::Find(THeadTreeNode* node) const {
    const THeadTreeNode* n = this;
    do {
        if (n == node) return true;
        if (n->FirstChild && n->FirstChild->Find(node)) return true;
        n = n->NextSibling;
    } while (n && n != this);
    return false;
}

// Splices the new node into after's ring right behind it, with the same parent. It throws when
// after is null or not in this tree.
THeadTreeNode* THeadTreeNode::Add(THeadTreeNode* after, const std::string& caption, int width, int height) {
    if (!after || !Find(after)) throw Exception("Node not in Tree");
    auto* n = new THeadTreeNode(caption, width, height, after->ParentNode);
    n->NextSibling = after->NextSibling;
    after->NextSibling = n;
    return n;
}

// Appends at the end of the ring by walking to the member whose NextSibling is FirstChild.
// Repeated calls therefore keep the order of the calls, which is column order in CreateFieldTree.
THeadTreeNode* THeadTreeNode::AddChild(THeadTreeNode* node, const std::string& caption, int width, int height) {
    if (!node || !Find(node)) throw Exception("Node not in Tree");
    if (!node->FirstChild) {
        node->FirstChild = new THeadTreeNode(caption, width, height, node);
        return node->FirstChild;
    }
    THeadTreeNode* last = node->FirstChild;
    while (last->NextSibling != node->FirstChild) last = last->NextSibling;
    return Add(last, caption, width, height);
}

// Puts the run from..to of one level under a new node u that takes the run's place in that level.
// It throws when from is not in the tree, or when to is not at or after from in the same ring.
THeadTreeNode* THeadTreeNode::Union(THeadTreeNode* from, THeadTreeNode* to, const std::string& caption, int height) {
    if (!from || !Find(from)) throw Exception("Node not in Tree");
    THeadTreeNode* parent = from->ParentNode;
    // A node without a parent is treated as a level of its own.
    std::vector<THeadTreeNode*> sibs = parent ? parent->Children() : std::vector<THeadTreeNode*>{from};
    auto fi = std::find(sibs.begin(), sibs.end(), from);
    auto ti = std::find(sibs.begin(), sibs.end(), to);
    if (ti == sibs.end() || ti < fi) throw Exception("ATo not in level");
    auto* u = new THeadTreeNode(caption, 0, height, parent);
    // The new cell takes the line width of the last node in the run.
    u->ColLineWidth = to->ColLineWidth;
    // inside holds the run in order. rest holds the level with u standing where from stood.
    std::vector<THeadTreeNode*> inside(fi, ti + 1);
    std::vector<THeadTreeNode*> rest;
    for (auto it = sibs.begin(); it != sibs.end(); ++it) {
        if (it == fi) rest.push_back(u);
        if (it >= fi && it <= ti) continue;
        rest.push_back(*it);
    }
    // The new cell is as wide as its columns with the lines between them.
    int span = 0;
    for (size_t i = 0; i < inside.size(); ++i) {
        // Each moved node gives up the height of the new band, so the total title height stays the
        // same. For example, a 40-pixel leaf under a 20-pixel upper cell keeps 20.
        inside[i]->BandHeight -= height;
        inside[i]->ParentNode = u;
        // The moved nodes are closed into a ring of their own under u.
        inside[i]->NextSibling = inside[(i + 1) % inside.size()];
        span += inside[i]->SpanWidth + u->ColLineWidth;
    }
    // For example, widths 50 and 60 with 1-pixel lines give a sum of 51 + 61 = 112. Dropping the
    // trailing line leaves 111, which is 50 + 1 + 60.
    u->SpanWidth = u->ColLineWidth > 0 ? span - u->ColLineWidth : span;
    u->FirstChild = inside.front();
    // The remaining level is relinked into a ring, and the parent's FirstChild points at its first
    // member in level order.
    for (size_t i = 0; i < rest.size(); ++i) rest[i]->NextSibling = rest[(i + 1) % rest.size()];
    if (parent) parent->FirstChild = rest.front();
    return u;
}

// Rebuilds the tree under this node from the grid's columns. There is one leaf per column in
// leaves, indexed by data column, and captions split by "|" are then merged into upper cells.
void THeadTreeNode::CreateFieldTree(TCustomDBGridEh* grid, std::vector<THeadTreeNode*>& leaves) {
    static const std::string kDelims = "|";
    FreeAllChild();
    TDBGridColumnsEh* cols = grid->Columns();
    leaves.assign(size_t(cols->Count()), nullptr);
    const bool colLines = grid->Options().Contains(dgColLines);
    const int lineW = colLines ? 1 : 0;
    for (int i = 0; i < cols->Count(); ++i) {
        TColumnEh* c = cols->Items(i);
        // The grid's own width: auto-fit sizes the grid columns, and a hidden
        // column (-1 with lines) plus its line adds nothing to a span.
        const int w = c->Visible() ? grid->ColWidths(grid->DataToRawColumn(i)) : colLines ? -1 : 0;
        THeadTreeNode* leaf = AddChild(this, c->Title()->Caption(), w, grid->TitleRowHeightPx());
        leaf->LeafColumn = c;
        // Leaves whose column shows a sort marker keep 16 pixels of text indent for it.
        leaf->TextIndent = c->Title()->SortMarker() != smNoneEh ? 16 : 0;
        leaf->ColLineWidth = lineW;
        leaves[size_t(i)] = leaf;
    }
    // Each pass lifts the first word shared by a run of neighbours into an
    // upper cell, then starts again, until no caption has a second word.
    // A run never crosses into another upper cell: neighbours that share a
    // word but stand under different cells stay apart.
    auto stripFirstWord = [](std::string& caption) {
        // p is the 1-based start of the second word. Erasing p - 1 bytes drops the first word and
        // its delimiters. For example, "Sales|Q1" gives p = 7, and erasing 6 bytes leaves "Q1".
        // With no second word the caption is emptied.
        const int p = WordStartPos(2, caption, kDelims);
        caption.erase(0, p > 0 ? size_t(p - 1) : caption.size());
    };
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t i = 0; i < leaves.size(); ++i) {
            // Only captions that still have two or more words take part, so a leaf's last word
            // always stays in the leaf.
            if (WordStartPos(2, leaves[i]->Caption, kDelims) == 0) continue;
            const std::string word = NthWord(1, leaves[i]->Caption, kDelims);
            size_t j = i;
            // A run extends while the next leaf has the same parent and the same first word. Every
            // leaf in the run but the last is stripped inside the loop.
            while (j + 1 < leaves.size() && leaves[j + 1]->ParentNode == leaves[i]->ParentNode &&
                   NthWord(1, leaves[j + 1]->Caption, kDelims) == word) {
                stripFirstWord(leaves[j]->Caption);
                ++j;
            }
            stripFirstWord(leaves[j]->Caption);
            // For example, "Sales|Q1" and "Sales|Q2" become "Q1" and "Q2" under a 20-pixel "Sales"
            // cell. A lone "Sales|Q1" with no matching neighbour still gets a one-leaf upper cell.
            // "A|B|C" beside "A|B|D" takes two passes: first A, then B inside A.
            Union(leaves[i], leaves[j], word, 20);
            changed = true;
            // Union rewires the rings, so the scan restarts from the first leaf instead of going
            // on with stale neighbours.
            break;
        }
    }
}

// Visits every descendant in pre-order, parent before its children. The node the call starts from
// is not passed to proc.
void THeadTreeNode::DoForAllNode(const std::function<void(TCustomDBGridEh*, THeadTreeNode*)>& proc,
                                 TCustomDBGridEh* grid) {
    for (THeadTreeNode* n : Children()) {
        proc(grid, n);
        n->DoForAllNode(proc, grid);
    }
}

// Returns the 1-based byte position of the nth word, or 0 if there are fewer words. A word starts
// at a non-delimiter that stands at the text start or after a delimiter. For example, "|a||b" with
// n = 2 returns 5.
int WordStartPos(int n, const std::string& text, const std::string& delims) {
    int count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool delim = delims.find(text[i]) != std::string::npos;
        const bool prevDelim = i == 0 || delims.find(text[i - 1]) != std::string::npos;
        if (!delim && prevDelim && ++count == n) return int(i) + 1;
    }
    return 0;
}

// Returns the word from its start to the next delimiter or the end, with pos set to its start. For
// a missing word it returns an empty string and pos is 0.
std::string NthWordAndPos(int n, const std::string& text, const std::string& delims, int& pos) {
    pos = WordStartPos(n, text, delims);
    if (pos == 0) return {};
    const size_t start = size_t(pos - 1);
    const size_t end = text.find_first_of(delims, start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Convenience form that discards the position.
std::string NthWord(int n, const std::string& text, const std::string& delims) {
    int pos = 0;
    return NthWordAndPos(n, text, delims, pos);
}

// ================================================================ TColumnTitleEh

TColumnTitleEh::TColumnTitleEh(TColumnEh* column) : column_(column), font_(std::make_unique<TFont>()) {
    // A change made from outside marks the title font as assigned. Quiet default copies are
    // filtered out in fontChanged.
    font_->OnChange = [this](TObject*) { fontChanged(); };
}

// The handler is detached so destroying the font cannot call back into the title.
TColumnTitleEh::~TColumnTitleEh() { font_->OnChange = nullptr; }

// Copies only the properties the source column marks as assigned, so the source's defaults stay
// defaults here. Hint and image index are always copied.
void TColumnTitleEh::Assign(TPersistent* Source) {
    auto* s = dynamic_cast<TColumnTitleEh*>(Source);
    if (!s) {
        TPersistent::Assign(Source);
        return;
    }
    // The flags live in the owning column's assigned_ mask, which column and title share.
    const unsigned a = s->column_->assigned_;
    if (a & TColumnEh::avTitleAlignment) SetAlignment(s->Alignment());
    if (a & TColumnEh::avTitleColor) SetColor(s->Color());
    if (a & TColumnEh::avTitleCaption) SetCaption(s->Caption());
    if (a & TColumnEh::avTitleFont) SetFont(s->Font());
    if (a & TColumnEh::avTitleButton) SetTitleButton(s->TitleButton());
    if (a & TColumnEh::avTitleEndEllipsis) SetEndEllipsis(s->EndEllipsis());
    if (a & TColumnEh::avTitleToolTips) SetToolTips(s->ToolTips());
    if (a & TColumnEh::avTitleOrientation) SetOrientation(s->Orientation());
    hint_ = s->hint_;
    imageIndex_ = s->imageIndex_;
}

// The default caption is the field's display name when bound, and otherwise the stored field name.
std::string TColumnTitleEh::DefaultCaption() const {
    if (TField* f = column_->Field()) return f->DisplayName();
    return column_->FieldName();
}

std::string TColumnTitleEh::Caption() const {
    return column_->assigned(TColumnEh::avTitleCaption) ? caption_ : DefaultCaption();
}

// With UseFieldProperties and a live field, the caption goes into the field's display label and
// the title keeps none of its own. The grid is then laid out again.
void TColumnTitleEh::SetCaption(const std::string& v) {
    TCustomDBGridEh* g = column_->Grid();
    if (column_->UseFieldProperties() && g && g->DataLink()->Active() && column_->Field()) {
        column_->Field()->SetDisplayLabel(v);
        g->LayoutChanged();
        return;
    }
    // An equal value already assigned is a no-op. An equal value that was only a default still
    // becomes assigned.
    if (column_->assigned(TColumnEh::avTitleCaption) && v == caption_) return;
    caption_ = v;
    column_->assigned_ |= TColumnEh::avTitleCaption;
    column_->changed();
}

// The lookup order is the assigned value, then centre for multi-level titles, then the grid's
// column defaults. A column without a grid gets left.
TAlignment TColumnTitleEh::Alignment() const {
    if (column_->assigned(TColumnEh::avTitleAlignment)) return alignment_;
    TCustomDBGridEh* g = column_->Grid();
    // Multi-level titles centre their words unless told otherwise.
    if (g && g->UseMultiTitle()) return taCenter;
    return g ? g->ColumnDefValues().Title.Alignment : taLeftJustify;
}

void TColumnTitleEh::SetAlignment(TAlignment v) {
    if (column_->assigned(TColumnEh::avTitleAlignment) && v == alignment_) return;
    alignment_ = v;
    column_->assigned_ |= TColumnEh::avTitleAlignment;
    column_->changed();
}

// An unassigned title colour follows the grid's fixed colour, and clBtnFace without a grid.
TColor TColumnTitleEh::Color() const {
    if (column_->assigned(TColumnEh::avTitleColor)) return color_;
    TCustomDBGridEh* g = column_->Grid();
    return g ? g->FixedColor() : clBtnFace;
}

void TColumnTitleEh::SetColor(TColor v) {
    if (column_->assigned(TColumnEh::avTitleColor) && v == color_) return;
    color_ = v;
    column_->assigned_ |= TColumnEh::avTitleColor;
    column_->changed();
}

// Each read of an unassigned font first copies the current default in, so grid font changes show
// without any notification. The const_cast is there because that refresh writes the cached font.
TFont* TColumnTitleEh::Font() const {
    if (!column_->assigned(TColumnEh::avTitleFont)) const_cast<TColumnTitleEh*>(this)->RefreshDefaultFont();
    return font_.get();
}

// Copies into the owned font. Its OnChange then marks the title font assigned through fontChanged.
void TColumnTitleEh::SetFont(TFont* v) { font_->Assign(v); }

// The default source is the grid's title font, or the column's font when there is no grid. The
// copy is quiet so it does not count as an assignment.
void TColumnTitleEh::RefreshDefaultFont() {
    if (column_->assigned(TColumnEh::avTitleFont)) return;
    TCustomDBGridEh* g = column_->Grid();
    TFont* def = g ? g->TitleFont() : column_->Font();
    if (!sameFont(font_.get(), def)) quietAssign(font_.get(), def, settingFont_);
}

// settingFont_ is true only during quietAssign, so every other change marks the font assigned and
// reports a column change.
void TColumnTitleEh::fontChanged() {
    if (settingFont_) return;
    column_->assigned_ |= TColumnEh::avTitleFont;
    column_->changed();
}

bool TColumnTitleEh::EndEllipsis() const {
    if (column_->assigned(TColumnEh::avTitleEndEllipsis)) return endEllipsis_;
    TCustomDBGridEh* g = column_->Grid();
    return g && g->ColumnDefValues().Title.EndEllipsis;
}

void TColumnTitleEh::SetEndEllipsis(bool v) {
    if (column_->assigned(TColumnEh::avTitleEndEllipsis) && v == endEllipsis_) return;
    endEllipsis_ = v;
    column_->assigned_ |= TColumnEh::avTitleEndEllipsis;
    column_->changed();
}

// The image index has no flag in the assigned mask, so any different value just reports a change.
void TColumnTitleEh::SetImageIndex(int v) {
    if (v == imageIndex_) return;
    imageIndex_ = v;
    column_->changed();
}

TTextOrientationEh TColumnTitleEh::Orientation() const {
    if (column_->assigned(TColumnEh::avTitleOrientation)) return orientation_;
    TCustomDBGridEh* g = column_->Grid();
    return g ? g->ColumnDefValues().Title.Orientation : tohHorizontal;
}

void TColumnTitleEh::SetOrientation(TTextOrientationEh v) {
    if (column_->assigned(TColumnEh::avTitleOrientation) && v == orientation_) return;
    orientation_ = v;
    column_->assigned_ |= TColumnEh::avTitleOrientation;
    column_->changed();
}

bool TColumnTitleEh::TitleButton() const {
    if (column_->assigned(TColumnEh::avTitleButton)) return titleButton_;
    TCustomDBGridEh* g = column_->Grid();
    return g && g->ColumnDefValues().Title.TitleButton;
}

void TColumnTitleEh::SetTitleButton(bool v) {
    if (column_->assigned(TColumnEh::avTitleButton) && v == titleButton_) return;
    titleButton_ = v;
    column_->assigned_ |= TColumnEh::avTitleButton;
    column_->changed();
}

bool TColumnTitleEh::ToolTips() const {
    if (column_->assigned(TColumnEh::avTitleToolTips)) return toolTips_;
    TCustomDBGridEh* g = column_->Grid();
    return g && g->ColumnDefValues().Title.ToolTips;
}

void TColumnTitleEh::SetToolTips(bool v) {
    toolTips_ = v;
    column_->assigned_ |= TColumnEh::avTitleToolTips;
}

// Stores the marker and keeps the grid's ordered list of marked columns in step with it. Without a
// grid or while loading, only the marker is stored.
void TColumnTitleEh::SetSortMarker(TSortMarkerEh v) {
    if (v == sortMarker_) return;
    sortMarker_ = v;
    TCustomDBGridEh* g = column_->Grid();
    if (!g || g->loading()) return;
    std::vector<TColumnEh*>& marked = g->sortMarkedList();
    const auto self = std::find(marked.begin(), marked.end(), column_);
    if (!g->OptionsEh().Contains(dghMultiSortMarking)) {
        if (v == smNoneEh) {
            // In single-mark mode, clearing this mark empties the list.
            marked.clear();
        } else {
            // One marked column at a time: the others lose their marks.
            for (int i = 0; i < column_->Collection()->Count(); ++i) {
                auto* o = static_cast<TColumnEh*>(column_->Collection()->Items(i));
                if (o != column_ && o->Title()->SortMarker() != smNoneEh) o->Title()->SetSortMarker(smNoneEh);
            }
            // The others were cleared above, possibly emptying the list through their own calls,
            // so the list is set to this column alone.
            marked.assign(1, column_);
        }
    } else if (v == smNoneEh) {
        // The numbers after this one close up.
        if (self != marked.end()) marked.erase(self);
    } else if (self == marked.end()) {
        // In multi-mark mode a new mark is appended, so its sort index is the new count. A column
        // already listed keeps its place when its direction flips.
        marked.push_back(column_);
    }
    g->Invalidate();
}

// Returns the 1-based position in the grid's marked list, or 0 when unmarked. Without a grid or
// while loading, it returns the stored value.
int TColumnTitleEh::SortIndex() const {
    TCustomDBGridEh* g = column_->Grid();
    if (!g || g->loading()) return column_->SortIndexInternal;
    const auto& m = g->SortMarkedColumns();
    auto it = std::find(m.begin(), m.end(), column_);
    return it == m.end() ? 0 : int(it - m.begin()) + 1;
}

// Negative values clamp to 0. Outside loading, it swaps places with the column holding position v.
// For example, [A,B,C] with C set to 1 gives [C,B,A]. An unmarked column, 0, the same index or one
// beyond the count changes nothing.
void TColumnTitleEh::SetSortIndex(int v) {
    v = std::max(v, 0);
    TCustomDBGridEh* g = column_->Grid();
    if (!g || g->loading()) {
        column_->SortIndexInternal = v;
        return;
    }
    const int old = SortIndex();
    std::vector<TColumnEh*>& marked = g->sortMarkedList();
    if (v == old || old == 0 || v == 0 || v > int(marked.size())) return;
    std::swap(marked[old - 1], marked[v - 1]);
    column_->changed();
}

// Cycles none, down, up. With KeepOthers, up goes back to none. Otherwise the other marks are
// cleared first and up wraps to down. The list is copied because clearing marks edits it.
void TColumnTitleEh::StepSortMarker(bool KeepOthers) {
    if (!KeepOthers)
        if (TCustomDBGridEh* g = column_->Grid()) {
            const std::vector<TColumnEh*> others = g->SortMarkedColumns();
            for (TColumnEh* o : others)
                if (o != column_) o->Title()->SetSortMarker(smNoneEh);
        }
    switch (sortMarker_) {
    case smNoneEh: SetSortMarker(smDownEh); break;
    case smDownEh: SetSortMarker(smUpEh); break;
    case smUpEh: SetSortMarker(KeepOthers ? smNoneEh : smDownEh); break;
    }
}

// Allows 16 pixels for the arrow, plus the index text width when two or more columns are marked.
// Narrow columns shed space. For example, w 24 with room 16 drops to 10. With room 8 and 8-pixel
// digits, it then falls to 10 - 10 = 0.
int TColumnTitleEh::SortMarkerWidth() const {
    const int index = SortIndex();
    if (index == 0) return 0;
    int w = 16, digits = 0;
    TCustomDBGridEh* g = column_->Grid();
    if (g && g->SortMarkedColumns().size() >= 2) {
        digits = g->SortIndexTextWidth(column_, index);
        w += digits;
    }
    const int room = column_->Width() - 4;
    if (w > room) w -= 14;
    if (w > room) w -= digits + 2;
    return w;
}

// Clears only the title's flags. With the font flag gone, RefreshDefaultFont copies the default
// font back in.
void TColumnTitleEh::RestoreDefaults() {
    column_->assigned_ &= ~(TColumnEh::avTitleColor | TColumnEh::avTitleCaption | TColumnEh::avTitleAlignment |
                            TColumnEh::avTitleFont | TColumnEh::avTitleButton | TColumnEh::avTitleEndEllipsis |
                            TColumnEh::avTitleToolTips | TColumnEh::avTitleOrientation);
    RefreshDefaultFont();
    column_->changed();
}

// ================================================================ TColumnFooterEh

TColumnFooterEh::TColumnFooterEh(TCollection* collection, TColumnEh* column)
    : TCollectionItem(collection), column_(column), font_(std::make_unique<TFont>()) {
    // A footer made by a footers collection takes that collection's column. The constructor
    // argument serves the column's own single footer, which has no collection.
    if (auto* fs = dynamic_cast<TColumnFootersEh*>(collection)) column_ = fs->Column();
    font_->OnChange = [this](TObject*) { fontChanged(); };
    // Only a footer inside a collection, whose column has a grid, asks the grid to repaint its
    // footers.
    if (collection && column_)
        if (TCustomDBGridEh* g = column_->Grid()) g->InvalidateFooters();
}

TColumnFooterEh::~TColumnFooterEh() {
    font_->OnChange = nullptr;
    if (sumItem_) {
        TDBSum* s = sumItem_;
        sumItem_ = nullptr;
        delete s;
    }
}

// The alignment, colour and font copies depend on this footer's own set flags. End ellipsis, value
// type, field name, value and word wrap are always copied, so the sum item is rebuilt to match.
void TColumnFooterEh::Assign(TPersistent* Source) {
    auto* s = dynamic_cast<TColumnFooterEh*>(Source);
    if (!s) {
        TCollectionItem::Assign(Source);
        return;
    }
    if (alignmentSet_) SetAlignment(s->Alignment());
    if (colorSet_) SetColor(s->Color());
    if (fontSet_) SetFont(s->Font());
    SetEndEllipsis(s->EndEllipsis());
    SetValueType(s->ValueType());
    SetFieldName(s->FieldName());
    SetValue(s->Value());
    SetWordWrap(s->WordWrap());
}

// Footer changes are reported through the owning column. A footer without a column reports
// nothing.
void TColumnFooterEh::changed() {
    if (column_) column_->changed();
}

// An unset alignment follows the column's field, and is left when there is no field.
TAlignment TColumnFooterEh::Alignment() const {
    if (alignmentSet_) return alignment_;
    TField* f = column_ ? column_->Field() : nullptr;
    return f ? fromField(f->Alignment()) : taLeftJustify;
}

void TColumnFooterEh::SetAlignment(TAlignment v) {
    if (alignmentSet_ && v == alignment_) return;
    alignment_ = v;
    alignmentSet_ = true;
    changed();
}

// An unset colour follows the grid's footer colour, and clWindow without a grid.
TColor TColumnFooterEh::Color() const {
    if (colorSet_) return color_;
    TCustomDBGridEh* g = column_ ? column_->Grid() : nullptr;
    return g ? g->FooterColor() : clWindow;
}

void TColumnFooterEh::SetColor(TColor v) {
    if (colorSet_ && v == color_) return;
    color_ = v;
    colorSet_ = true;
    changed();
}

// As with the title, reading an unset font refreshes it from its default first.
TFont* TColumnFooterEh::Font() const {
    if (!fontSet_) const_cast<TColumnFooterEh*>(this)->RefreshDefaultFont();
    return font_.get();
}

void TColumnFooterEh::SetFont(TFont* v) { font_->Assign(v); }

// The default source is the grid's footer font, or the column font without a grid. A footer
// without a column keeps whatever it holds.
void TColumnFooterEh::RefreshDefaultFont() {
    if (fontSet_ || !column_) return;
    TCustomDBGridEh* g = column_->Grid();
    TFont* def = g ? g->FooterFont() : column_->Font();
    if (!sameFont(font_.get(), def)) quietAssign(font_.get(), def, settingFont_);
}

void TColumnFooterEh::fontChanged() {
    if (settingFont_) return;
    fontSet_ = true;
    if (column_) column_->changed(true);
}

void TColumnFooterEh::SetEndEllipsis(bool v) {
    endEllipsis_ = v;
    changed();
}

// The field name decides which field a sum or average reads, so the column's sum items are
// rebuilt.
void TColumnFooterEh::SetFieldName(const std::string& v) {
    fieldName_ = v;
    if (column_) column_->RefreshFooters();
    changed();
}

void TColumnFooterEh::SetValue(const std::string& v) {
    value_ = v;
    changed();
}

// The value type decides whether a sum item exists at all, so a real change rebuilds the items.
void TColumnFooterEh::SetValueType(TFooterValueType v) {
    if (v == valueType_) return;
    valueType_ = v;
    if (column_) column_->RefreshFooters();
    changed();
}

void TColumnFooterEh::SetWordWrap(bool v) {
    wordWrap_ = v;
    changed();
}

// Clears the three set flags and copies the default font back. The column's change report is told
// whether a font had been set.
void TColumnFooterEh::RestoreDefaults() {
    const bool hadFont = fontSet_;
    alignmentSet_ = colorSet_ = fontSet_ = false;
    RefreshDefaultFont();
    if (column_) column_->changed(hadFont);
}

// Keeps at most one sum item per footer in the grid's sum collection. Sum and average read the
// footer's field name, or the column's field name when that is empty. Count reads no field. Other
// value types drop the item. For example, fvtSum on column "Amount" with no footer field sets up
// goSum on "Amount".
void TColumnFooterEh::UpdateSumItem() {
    TCustomDBGridEh* g = column_ ? column_->Grid() : nullptr;
    if (!g) return;
    auto setUp = [&](TDBSum* s) {
        switch (valueType_) {
        case fvtSum:
        case fvtAvg:
            s->SetGroupOperation(valueType_ == fvtSum ? goSum : goAvg);
            s->SetFieldName(fieldName_.empty() ? column_->FieldName() : fieldName_);
            break;
        case fvtCount:
            s->SetGroupOperation(goCount);
            s->SetFieldName("");
            break;
        default: break;
        }
    };
    const bool needs = valueType_ == fvtSum || valueType_ == fvtAvg || valueType_ == fvtCount;
    if (sumItem_) {
        if (needs) {
            setUp(sumItem_);
        } else {
            TDBSum* s = sumItem_;
            sumItem_ = nullptr;
            delete s;
        }
        return;
    }
    if (!needs) return;
    // The new item is created and set up between BeginUpdate and EndUpdate, so the collection is
    // notified only after setUp has run.
    TDBSumCollection* coll = g->SumList()->SumCollection();
    coll->BeginUpdate();
    ScopeExit restore([&] { coll->EndUpdate(); });
    sumItem_ = coll->Add();
    setUp(sumItem_);
}

// The factory reads column_ when it runs rather than at construction, so every item it makes
// belongs to this collection's column.
TColumnFootersEh::TColumnFootersEh(TColumnEh* column)
    // Items are made whole before they join: joining reports a change.
    : TCollection([this](TCollection*) { return new TColumnFooterEh(nullptr, column_); }), column_(column) {}

// ================================================================ TColumnEh

TColumnEh::TColumnEh(TCollection* collection)
    : TCollectionItem(collection), font_(std::make_unique<TFont>()), title_(std::make_unique<TColumnTitleEh>(this)),
      footer_(std::make_unique<TColumnFooterEh>(nullptr, this)), footers_(std::make_unique<TColumnFootersEh>(this)) {
    // A font change from outside marks the column font as assigned. RefreshDefaultFont then gives
    // the font and its title and footers their starting defaults.
    font_->OnChange = [this](TObject*) { fontChanged(); };
    RefreshDefaultFont();
}

// Closes the grid's dropped-down data grid when it is this column's. The drop-down grid is deleted
// here only when nothing else owns it.
TColumnEh::~TColumnEh() {
    font_->OnChange = nullptr;
    if (TCustomDBGridEh* g = Grid()) {
        if (g->DroppedDataGrid() == dropDownGrid_ && dropDownGrid_) g->CloseUpDataGrid(false);
        // A column that goes takes its sort mark with it.
        std::vector<TColumnEh*>& marked = g->sortMarkedList();
        marked.erase(std::remove(marked.begin(), marked.end(), this), marked.end());
    }
    if (dropDownGrid_ && !dropDownGrid_->Owner()) delete dropDownGrid_;
    footers_.reset();
    footer_.reset();
}

// A column has a grid only while its collection is a grid column collection.
TCustomDBGridEh* TColumnEh::Grid() const {
    auto* c = dynamic_cast<TDBGridColumnsEh*>(Collection());
    return c ? c->Grid() : nullptr;
}

// Runs between BeginUpdate and EndUpdate so the collection reports once. RestoreDefaults goes
// first, so properties the source left unassigned end up as defaults here and not as leftovers.
void TColumnEh::Assign(TPersistent* Source) {
    auto* s = dynamic_cast<TColumnEh*>(Source);
    if (!s) {
        TCollectionItem::Assign(Source);
        return;
    }
    if (Collection()) Collection()->BeginUpdate();
    ScopeExit restore([&] {
        if (Collection()) Collection()->EndUpdate();
    });
    RestoreDefaults();
    SetFieldName(s->FieldName());
    if (s->assigned(avColor)) SetColor(s->Color());
    if (s->assigned(avWidth)) SetWidth(s->Width());
    if (s->assigned(avFont)) SetFont(s->Font());
    if (s->assigned(avAlignment)) SetAlignment(s->Alignment());
    if (s->assigned(avReadOnly)) SetReadOnly(s->ReadOnly());
    if (s->assigned(avWordWrap)) SetWordWrap(s->WordWrap());
    // Effective values are written through their setters and so become
    // assigned here.
    SetEndEllipsis(s->EndEllipsis());
    SetToolTips(s->ToolTips());
    SetAlwaysShowEditButton(s->AlwaysShowEditButton());
    SetAutoDropDown(s->AutoDropDown());
    SetDblClickNextVal(s->DblClickNextVal());
    SetDropDownSizing(s->DropDownSizing());
    SetDropDownShowTitles(s->DropDownShowTitles());
    if (s->assigned(avLookupDisplayFields)) SetLookupDisplayFields(s->LookupDisplayFields());
    imageList_ = s->imageList_;
    popupMenu_ = s->popupMenu_;
    AutoFitBaseWidth = s->AutoFitBaseWidth;
    autoFitColWidth_ = s->autoFitColWidth_;
    if (s->assigned(avCheckboxes)) SetCheckboxes(s->Checkboxes());
    SetVisible(s->Visible());
    buttonStyle_ = s->buttonStyle_;
    dropDownRows_ = s->dropDownRows_;
    dropDownWidth_ = s->dropDownWidth_;
    increment_ = s->increment_;
    minWidth_ = s->minWidth_;
    maxWidth_ = s->maxWidth_;
    notInKeyListIndex_ = s->notInKeyListIndex_;
    if (s->pickList_) PickList()->Assign(s->pickList_.get());
    if (s->keyList_) KeyList()->Assign(s->keyList_.get());
    title_->Assign(s->title_.get());
    footer_->Assign(s->footer_.get());
    footers_->Assign(s->footers_.get());
    OnGetCellParams = s->OnGetCellParams;
    OnUpdateData = s->OnUpdateData;
    OnNotInList = s->OnNotInList;
    OnEditButtonClick = s->OnEditButtonClick;
    OnEditButtonDown = s->OnEditButtonDown;
    editButtons_.Assign(s->editButtons_);
    // The drop-down box settings are copied whole only when either column has a drop-down grid.
    // The two fit flags are always copied.
    if (s->dropDownGrid_ || dropDownGrid_) dropDownBox_.Assign(&s->dropDownBox_);
    dropDownBox_.AutoFitColWidths = s->dropDownBox_.AutoFitColWidths;
    dropDownBox_.UseMultiTitle = s->dropDownBox_.UseMultiTitle;
}

// With an active link, the field is resolved now and its own name spelling is stored. Otherwise
// only the name is kept, and Field() resolves it later.
void TColumnEh::SetFieldName(const std::string& v) {
    std::string name = v;
    field_ = nullptr;
    TCustomDBGridEh* g = Grid();
    if (g && g->DataLink()->Active()) {
        if (TDataSet* ds = g->DataLink()->DataSet())
            if (TField* f = ds->FindField(v)) {
                field_ = f;
                name = f->FieldName();
            }
    }
    fieldName_ = name;
    RefreshFooters();
    // The share a fitting grid gives the column starts from its width now.
    AutoFitBaseWidth = Width();
    changed();
}

// Returns the cached field only while the data set still finds that same field by name. Otherwise
// it looks the name up again and caches the result, or returns null without a data set.
TField* TColumnEh::Field() const {
    if (field_) {
        // The field may have gone with its data set's close, so it is not
        // read until the data set, which holds only live fields, names it.
        TCustomDBGridEh* g = Grid();
        TDataSet* ds = g && g->DataSource() ? g->DataSource()->DataSet() : nullptr;
        if (ds && ds->FindField(fieldName_) == field_) return field_;
        field_ = nullptr;
    }
    if (fieldName_.empty()) return nullptr;
    TCustomDBGridEh* g = Grid();
    TDataSet* ds = g && g->DataSource() ? g->DataSource()->DataSet() : nullptr;
    if (!ds) return nullptr;
    field_ = ds->FindField(fieldName_);
    // The stored name takes the field's own spelling. The const_cast is there because this lazy
    // lookup runs in a const getter.
    if (field_) const_cast<TColumnEh*>(this)->fieldName_ = field_->FieldName();
    return field_;
}

void TColumnEh::SetField(TField* v) {
    field_ = v;
    if (v) fieldName_ = v->FieldName();
    RefreshFooters();
}

// Without a grid it gives 64. With a field, it takes DisplayWidth times the width of "0" in the
// column font, widened to the caption width plus 4 unless titles are multi-level, then adds 4. For
// example, 10 × 7 = 70, caption 80 + 4 = 84, so 88. Without a field it gives 64.
int TColumnEh::DefaultWidth() const {
    TCustomDBGridEh* g = Grid();
    TField* f = Field();
    if (!g) return 64;
    // The 1×1 bitmap only supplies a canvas to measure text with.
    TBitmap bmp;
    bmp.SetSize(1, 1);
    TCanvas* c = bmp.Canvas();
    int w;
    if (f) {
        c->Font()->Assign(Font());
        w = f->DisplayWidth() * c->TextWidth("0");
        c->Font()->Assign(title_->Font());
        const int tw = c->TextWidth(title_->Caption()) + 4;
        if (!g->UseMultiTitle() && tw > w) w = tw;
        w += 4;
    } else {
        w = 64;
    }
    return w;
}

int TColumnEh::Width() const { return assigned(avWidth) ? width_ : DefaultWidth(); }

// -1 returns the column to its default width. Other values clamp to MaxWidth and then MinWidth,
// where 0 or less means no limit, so MinWidth wins when the two cross. For example, with max 100
// and min 40, 150 becomes 100.
void TColumnEh::SetWidth(int v) {
    if (v == -1) {
        assigned_ &= ~avWidth;
        changed();
        return;
    }
    if (maxWidth_ > 0 && v > maxWidth_) v = maxWidth_;
    if (minWidth_ > 0 && v < minWidth_) v = minWidth_;
    if (assigned(avWidth) && v == width_) return;
    width_ = v;
    assigned_ |= avWidth;
    changed();
}

// Clamps the same way and marks the width assigned, but reports no change.
void TColumnEh::setFittedWidth(int v) {
    if (maxWidth_ > 0 && v > maxWidth_) v = maxWidth_;
    if (minWidth_ > 0 && v < minWidth_) v = minWidth_;
    width_ = v;
    assigned_ |= avWidth;
}

// Raising the minimum above the current width widens the column through SetWidth.
void TColumnEh::SetMinWidth(int v) {
    minWidth_ = v;
    if (v > 0 && Width() < v) SetWidth(v);
}

// Lowering the maximum below the current width narrows the column through SetWidth.
void TColumnEh::SetMaxWidth(int v) {
    maxWidth_ = v;
    if (v > 0 && Width() > v) SetWidth(v);
}

// When the grid fits its columns and is not loading, the width goes back to AutoFitBaseWidth.
void TColumnEh::SetAutoFitColWidth(bool v) {
    autoFitColWidth_ = v;
    TCustomDBGridEh* g = Grid();
    if (g && g->AutoFitColWidths() && !g->loading()) SetWidth(AutoFitBaseWidth);
    changed();
}

void TColumnEh::SetVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    changed(true);
}

TAlignment TColumnEh::Alignment() const {
    if (assigned(avAlignment)) return alignment_;
    TField* f = Field();
    return f ? fromField(f->Alignment()) : taLeftJustify;
}

// Under UseFieldProperties with a live field, the alignment is written into the field and the
// column keeps none of its own.
void TColumnEh::SetAlignment(TAlignment v) {
    TCustomDBGridEh* g = Grid();
    if (UseFieldProperties() && g && g->DataLink()->Active() && Field()) {
        Field()->SetAlignment(toField(v));
        g->Invalidate();
        return;
    }
    if (assigned(avAlignment) && v == alignment_) return;
    alignment_ = v;
    assigned_ |= avAlignment;
    changed();
}

// An unassigned colour follows the grid's colour, and clWindow without a grid.
TColor TColumnEh::Color() const {
    if (assigned(avColor)) return color_;
    TCustomDBGridEh* g = Grid();
    return g ? g->Color() : clWindow;
}

void TColumnEh::SetColor(TColor v) {
    if (assigned(avColor) && v == color_) return;
    color_ = v;
    assigned_ |= avColor;
    changed();
}

// An unassigned font follows the grid font, copied quietly on each read so that it does not become
// assigned.
TFont* TColumnEh::Font() const {
    if (!assigned(avFont)) {
        TCustomDBGridEh* g = Grid();
        if (g && !sameFont(font_.get(), g->Font()))
            quietAssign(font_.get(), g->Font(), const_cast<TColumnEh*>(this)->settingFont_);
    }
    return font_.get();
}

void TColumnEh::SetFont(TFont* v) { font_->Assign(v); }

// The title's default font is the column font when there is no grid, so a user change refreshes
// the title as well.
void TColumnEh::fontChanged() {
    if (settingFont_) return;
    assigned_ |= avFont;
    title_->RefreshDefaultFont();
    changed();
}

// Pushes the default down to the title, the single footer and every footer in the collection. Each
// one skips the copy if its own font is set.
void TColumnEh::RefreshDefaultFont() {
    if (!assigned(avFont)) {
        TCustomDBGridEh* g = Grid();
        if (g && !sameFont(font_.get(), g->Font())) quietAssign(font_.get(), g->Font(), settingFont_);
    }
    title_->RefreshDefaultFont();
    footer_->RefreshDefaultFont();
    for (int i = 0; i < footers_->Count(); ++i) footers_->Items(i)->RefreshDefaultFont();
}

// Unassigned, a column is read-only when either the grid or the field is.
bool TColumnEh::ReadOnly() const {
    if (assigned(avReadOnly)) return readOnly_;
    TCustomDBGridEh* g = Grid();
    TField* f = Field();
    return (g && g->ReadOnly()) || (f && f->ReadOnly());
}

void TColumnEh::SetReadOnly(bool v) {
    TCustomDBGridEh* g = Grid();
    // Under UseFieldProperties with a live field, the flag goes into the field and no change is
    // reported.
    if (UseFieldProperties() && g && g->DataLink()->Active() && Field()) {
        Field()->SetReadOnly(v);
        return;
    }
    if (assigned(avReadOnly) && v == readOnly_) return;
    readOnly_ = v;
    assigned_ |= avReadOnly;
    changed();
}

// Unassigned, only string, wide string and memo fields wrap.
bool TColumnEh::WordWrap() const {
    if (assigned(avWordWrap)) return wordWrap_;
    TField* f = Field();
    return f && (f->DataType() == ftString || f->DataType() == ftMemo || f->DataType() == ftFmtMemo ||
                 f->DataType() == ftWideString);
}

void TColumnEh::SetWordWrap(bool v) {
    wordWrap_ = v;
    assigned_ |= avWordWrap;
    changed();
}

// The getter returns the member when assigned, and otherwise the grid's column default, which is
// false without a grid. The setter is a no-op only for an equal value that is already assigned.
#define DEF_BOOL_PROP(Name, member, flag, defexpr)                                                                     \
    bool TColumnEh::Name() const {                                                                                     \
        if (assigned(flag)) return member;                                                                             \
        TCustomDBGridEh* g = Grid();                                                                                   \
        return g && (defexpr);                                                                                         \
    }                                                                                                                  \
    void TColumnEh::Set##Name(bool v) {                                                                                \
        if (assigned(flag) && v == member) return;                                                                     \
        member = v;                                                                                                    \
        assigned_ |= flag;                                                                                             \
        changed();                                                                                                     \
    }

DEF_BOOL_PROP(EndEllipsis, endEllipsis_, avEndEllipsis, g->ColumnDefValues().EndEllipsis)
DEF_BOOL_PROP(ToolTips, toolTips_, avToolTips, g->ColumnDefValues().ToolTips)
DEF_BOOL_PROP(AlwaysShowEditButton, alwaysShowEditButton_, avAlwaysShowEditButton,
              g->ColumnDefValues().AlwaysShowEditButton)
DEF_BOOL_PROP(AutoDropDown, autoDropDown_, avAutoDropDown, g->ColumnDefValues().AutoDropDown)
DEF_BOOL_PROP(DblClickNextVal, dblClickNextVal_, avDblClickNextVal, g->ColumnDefValues().DblClickNextVal)
DEF_BOOL_PROP(DropDownShowTitles, dropDownShowTitles_, avDropDownShowTitles, g->ColumnDefValues().DropDownShowTitles)
DEF_BOOL_PROP(DropDownSizing, dropDownSizing_, avDropDownSizing, g->ColumnDefValues().DropDownSizing)
#undef DEF_BOOL_PROP

bool TColumnEh::Checkboxes() const {
    // Unassigned, boolean fields show checkboxes.
    if (assigned(avCheckboxes)) return checkboxes_;
    TField* f = Field();
    return f && f->DataType() == ftBoolean;
}

void TColumnEh::SetCheckboxes(bool v) {
    if (assigned(avCheckboxes) && v == checkboxes_) return;
    checkboxes_ = v;
    assigned_ |= avCheckboxes;
    changed();
}

void TColumnEh::SetButtonStyle(TColumnButtonStyleEh v) {
    if (v == buttonStyle_) return;
    buttonStyle_ = v;
    changed();
}

void TColumnEh::SetNotInKeyListIndex(int v) {
    if (v == notInKeyListIndex_) return;
    notInKeyListIndex_ = v;
    if (TCustomDBGridEh* g = Grid()) g->Invalidate();
}

// The list is created on first use. The const overloads go through these, so even a read creates
// it.
TStrings* TColumnEh::PickList() {
    if (!pickList_) pickList_ = std::make_unique<TStringList>();
    return pickList_.get();
}

TStrings* TColumnEh::KeyList() {
    if (!keyList_) keyList_ = std::make_unique<TStringList>();
    return keyList_.get();
}

const TStrings* TColumnEh::PickList() const { return const_cast<TColumnEh*>(this)->PickList(); }
const TStrings* TColumnEh::KeyList() const { return const_cast<TColumnEh*>(this)->KeyList(); }

void TColumnEh::SetPopupMenu(TPopupMenu* v) {
    popupMenu_ = v;
    if (TCustomDBGridEh* g = Grid(); g && v) v->FreeNotification(g);
}

void TColumnEh::SetImageList(TImageList* v) {
    imageList_ = v;
    if (TCustomDBGridEh* g = Grid(); g && v) v->FreeNotification(g);
    if (TCustomDBGridEh* g = Grid()) g->Invalidate();
}

void TColumnEh::SetLookupDisplayFields(const std::string& v) {
    lookupDisplayFields_ = v;
    assigned_ |= avLookupDisplayFields;
    changed();
}

// A row inside the footers collection gets that footer. Negative and out-of-range rows get the
// single footer.
TColumnFooterEh* TColumnEh::FooterOfRow(int row) const {
    if (row >= 0 && row < footers_->Count()) return footers_->Items(row);
    return footer_.get();
}

// Sum items live in the grid's collection, so nothing is built without a grid.
void TColumnEh::RefreshFooters() {
    if (!Grid()) return;
    footer_->UpdateSumItem();
    for (int i = 0; i < footers_->Count(); ++i) footers_->Items(i)->UpdateSumItem();
}

// Clears every assigned flag, the title's included. The font is copied back only if it had been
// assigned.
void TColumnEh::RestoreDefaults() {
    const bool fontWas = assigned(avFont);
    assigned_ = 0;
    title_->RestoreDefaults();
    if (fontWas) RefreshDefaultFont();
    changed();
}

// ---- values

TColumnEhValueType TColumnEh::GetColumnType() const {
    // A key list wins over all else. It gives checkboxes with two or more keys and no pick list,
    // an image list when one is set, and otherwise a key pick list. Then come boolean checkboxes,
    // lookup fields and pick lists. For example, keys "Y" and "N" with Checkboxes on and no pick
    // list give ctCheckboxes.
    TField* f = Field();
    if (!f) return ctCommon;
    if (keyList_ && keyList_->Count() > 0) {
        if (Checkboxes() && keyList_->Count() >= 2 && (!pickList_ || pickList_->Count() == 0)) return ctCheckboxes;
        if (imageList_) return ctKeyImageList;
        return ctKeyPickList;
    }
    if (Checkboxes() && f->DataType() == ftBoolean) return ctCheckboxes;
    if (f->Lookup()) return ctLookupField;
    if (pickList_ && pickList_->Count() > 0) return ctPickList;
    return ctCommon;
}

namespace {
// KeyList entries may list several keys separated by ";": "Y;y;1".
bool keyEntryMatches(const std::string& entry, const std::string& value) {
    // Splits on ";" and compares each piece whole. For example, "Y;y;1" matches "y". A trailing
    // ";" adds an empty key that matches an empty value.
    size_t start = 0;
    while (true) {
        size_t p = entry.find(';', start);
        std::string k = entry.substr(start, p == std::string::npos ? std::string::npos : p - start);
        if (k == value) return true;
        if (p == std::string::npos) return false;
        start = p + 1;
    }
}
// The key written when an entry is chosen is the part before the first ";", or the whole entry.
std::string firstKey(const std::string& entry) {
    size_t p = entry.find(';');
    return p == std::string::npos ? entry : entry.substr(0, p);
}
} // namespace

// Returns the pick text at the index of the first key entry matching the field's text. When none
// matches, it uses the NotInKeyListIndex entry. A checkbox column shows no text.
std::string TColumnEh::DisplayText() const {
    TField* f = Field();
    if (!f) return {};
    switch (GetColumnType()) {
    case ctKeyPickList: {
        const std::string v = f->AsString();
        for (int i = 0; i < keyList_->Count(); ++i)
            if (keyEntryMatches(keyList_->Strings(i), v))
                return pickList_ && i < pickList_->Count() ? pickList_->Strings(i) : std::string();
        if (notInKeyListIndex_ >= 0 && pickList_ && notInKeyListIndex_ < pickList_->Count())
            return pickList_->Strings(notInKeyListIndex_);
        return {};
    }
    case ctCheckboxes: return {};
    default: break;
    }
    TCustomDBGridEh* g = Grid();
    if (f->IsBlob() && !(f->DataType() == ftMemo && g && g->DrawMemoText())) return f->DisplayText();
    return f->DisplayText();
}

// 1 is checked, 0 unchecked and 2 neither. No field or a null value gives 2. With two or more
// keys, entry 0 means checked, entry 1 unchecked, and any other value gives 2.
int TColumnEh::CheckboxState() const {
    TField* f = Field();
    if (!f || f->IsNull()) return 2;
    if (keyList_ && keyList_->Count() >= 2) {
        const std::string v = f->AsString();
        if (keyEntryMatches(keyList_->Strings(0), v)) return 1;
        if (keyEntryMatches(keyList_->Strings(1), v)) return 0;
        return 2;
    }
    return f->AsBoolean() ? 1 : 0;
}

// State 2 writes null. With keys, the first key of entry 0 or 1 is written as text. Otherwise a
// boolean value is written.
void TColumnEh::SetCheckboxState(int v) {
    TField* f = Field();
    if (!f) return;
    if (keyList_ && keyList_->Count() >= 2) {
        if (v == 2)
            UpdateDataValues("", Null(), false);
        else
            UpdateDataValues(firstKey(keyList_->Strings(v == 1 ? 0 : 1)), Null(), true);
        return;
    }
    if (v == 2)
        UpdateDataValues("", Null(), false);
    else
        UpdateDataValues("", Variant(v == 1), false);
}

// Every test must pass. With TryEdit, a data set not yet editing is put into edit mode and the
// result of that decides.
bool TColumnEh::CanModify(bool TryEdit) {
    TCustomDBGridEh* g = Grid();
    TField* f = Field();
    if (!g || !f || ReadOnly() || !f->CanModify() || !g->DataLink()->Active() || g->DataLink()->ReadOnly())
        return false;
    // A blob cannot take a cell's text: typing would replace a whole memo
    // with one line. A memo shown as text (DrawMemoText) or a field that
    // converts the text itself (OnSetText) can.
    if (f->IsBlob() && !f->OnSetText && !(f->DataType() == ftMemo && g->DrawMemoText())) return false;
    if (!g->CanUpdateCurrentRecord()) return false;
    if (g->DataLink()->Editing()) return true;
    return TryEdit ? g->DataLink()->Edit() : true;
}

// Works on copies so OnUpdateData can rewrite the text, the value or the mode, or set handled to
// skip the write entirely.
void TColumnEh::UpdateDataValues(const std::string& Text, const Variant& Value, bool UseText) {
    TField* f = Field();
    if (!f) return;
    std::string text = Text;
    Variant value = Value;
    bool useText = UseText;
    bool handled = false;
    if (OnUpdateData) OnUpdateData(this, text, value, useText, handled);
    if (handled) return;
    if (useText)
        SetTypedFieldText(f, text);
    else
        f->SetValue(value);
}

// Steps the value by one entry in list columns, flips a checkbox, or adds to a number. It does
// nothing unless the column can be modified, which puts the data set into edit mode.
void TColumnEh::SetNextFieldValue(double Increment) {
    TField* f = Field();
    if (!f || !CanModify(true)) return;
    switch (GetColumnType()) {
    case ctKeyPickList:
    case ctPickList: {
        TStrings* list = GetColumnType() == ctKeyPickList ? KeyList() : PickList();
        const int n = list->Count();
        if (n == 0) return;
        int cur = -1;
        const std::string v = f->AsString();
        for (int i = 0; i < n; ++i)
            if (GetColumnType() == ctKeyPickList ? keyEntryMatches(list->Strings(i), v) : list->Strings(i) == v) {
                cur = i;
                break;
            }
        // For example, with 3 entries and a value not in the list, cur is -1. A positive step
        // gives 0, and a negative one gives -2, which wraps to 2.
        int next = cur + (Increment > 0 ? 1 : -1);
        // Past either end wraps; through the one write path, so OnUpdateData
        // sees the wrap as any other step.
        if (next >= n) next = 0;
        if (next < 0) next = n - 1;
        UpdateDataValues(GetColumnType() == ctKeyPickList ? firstKey(list->Strings(next)) : list->Strings(next), Null(),
                         true);
        break;
    }
    case ctCheckboxes: {
        const int s = CheckboxState();
        // A positive step makes checked unchecked and anything else checked. A negative step makes
        // unchecked checked and anything else unchecked, so the null state 2 leaves by either.
        SetCheckboxState(Increment > 0 ? (s == 1 ? 0 : 1) : (s == 0 ? 1 : 0));
        break;
    }
    default:
        switch (f->DataType()) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftLargeint:
        case ftFloat:
        case ftCurrency:
        case ftBCD:
            // A null number starts at 0. Otherwise the value grows by Increment times the column's
            // increment. For example, 5 + 1 × 0.5 gives 5.5.
            if (f->IsNull())
                UpdateDataValues("", Variant(0), false);
            else
                UpdateDataValues("", Variant(f->AsFloat() + Increment * increment_), false);
            break;
        default: break;
        }
    }
}

// ================================================================ TDBGridColumnsEh

TDBGridColumnsEh::TDBGridColumnsEh(TCustomDBGridEh* grid, ItemFactory factory)
    : TCollection(factory ? std::move(factory) : ItemFactory([](TCollection*) { return new TColumnEh(nullptr); })),
      grid_(grid) {}

TColumnEh* TDBGridColumnsEh::Add() {
    // Adding a stored column replaces the default ones; one change report.
    BeginUpdate();
    TColumnEh* c = nullptr;
    {
        ScopeExit restore([&] { EndUpdate(); });
        // Deleting from the end keeps the lower indexes valid while the loop runs.
        for (int i = Count() - 1; i >= 0; --i)
            if (!Items(i)->Stored()) Delete(i);
        c = static_cast<TColumnEh*>(TCollection::Add());
        c->stored_ = true;
    }
    return c;
}

// Sets the field and name directly, so the setter's footer rebuild and width capture do not run.
// The column is marked as not stored.
TColumnEh* TDBGridColumnsEh::addDefaultColumn(TField* field) {
    auto* c = static_cast<TColumnEh*>(TCollection::Add());
    c->stored_ = false;
    c->field_ = field;
    c->fieldName_ = field ? field->FieldName() : std::string();
    c->RefreshDefaultFont();
    return c;
}

// A null list removes every default column. Otherwise default columns are matched to fields by
// name, unmatched ones are deleted, and each field j is moved to position j or added. For example,
// defaults [A,B,C] with fields [C,A]: B goes, giving [A,C], then C moves to 0, giving [C,A].
void TDBGridColumnsEh::syncDefaultColumns(const std::vector<TField*>* fields) {
    if (!fields) {
        for (int i = Count() - 1; i >= 0; --i)
            if (!Items(i)->Stored()) Delete(i);
        return;
    }
    // By name: a column's remembered field may be one a reopened data set
    // has freed.
    auto bound = [](const TColumnEh* c, const TField* f) { return c->FieldName() == f->FieldName(); };
    for (int i = Count() - 1; i >= 0; --i) {
        TColumnEh* c = Items(i);
        if (c->Stored()) continue;
        bool kept = false;
        for (TField* f : *fields) kept = kept || bound(c, f);
        if (!kept) Delete(i);
    }
    for (size_t j = 0; j < fields->size(); ++j) {
        TField* f = (*fields)[j];
        TColumnEh* c = nullptr;
        // The search starts at j because the positions before it already hold earlier fields.
        for (int k = int(j); k < Count() && !c; ++k)
            if (!Items(k)->Stored() && bound(Items(k), f)) c = Items(k);
        if (c)
            c->field_ = f;
        else
            c = addDefaultColumn(f);
        // Extra columns past the field count are trimmed after this loop.
        if (c->Index() != int(j)) c->SetIndex(int(j));
    }
    while (Count() > int(fields->size())) Delete(Count() - 1);
}

// Add removes every default column when a stored one arrives, so checking the first column is
// enough.
bool TDBGridColumnsEh::HasStoredColumns() const { return Count() > 0 && Items(0)->Stored(); }

// Builds one stored column per visible field, in data set order. Clear and the adds fall within
// one update.
void TDBGridColumnsEh::RebuildColumns() {
    BeginUpdate();
    ScopeExit restore([&] { EndUpdate(); });
    Clear();
    TDataSet* ds = grid_ && grid_->DataSource() ? grid_->DataSource()->DataSet() : nullptr;
    if (ds)
        for (TField* f : ds->Fields())
            if (f->Visible()) Add()->SetFieldName(f->FieldName());
}

void TDBGridColumnsEh::RestoreDefaults() {
    BeginUpdate();
    for (int i = 0; i < Count(); ++i) Items(i)->RestoreDefaults();
    EndUpdate();
}

void TDBGridColumnsEh::Update(TCollectionItem* item) {
    TCollection::Update(item);
    // Every item change, not only a whole-collection one, is passed on to the grid.
    if (grid_) grid_->columnsChanged(item);
}

// ================================================================ cell text routines

std::string ShortenTextToWidth(TCanvas* canvas, const std::string& text, int width) {
    // Text that fits is returned unchanged, without dots.
    if (canvas->TextWidth(text) <= width) return text;
    const std::string dots = "...";
    const std::vector<size_t> starts = charStarts(text);
    // The search runs over character counts and cuts at charStarts, so a multi-byte character is
    // never split. When nothing fits, only "..." is returned.
    const int chars = int(starts.size()) - 1;
    // The longest prefix (at most chars - 2 characters) that fits with the
    // dots, by bisection over the character count.
    int lo = 0, hi = std::max(0, chars - 2);
    while (lo < hi) {
        // mid rounds up, so setting lo to mid always moves forward and the loop ends.
        const int mid = (lo + hi + 1) / 2;
        if (canvas->TextWidth(text.substr(0, starts[size_t(mid)]) + dots) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return text.substr(0, starts[size_t(lo)]) + dots;
}

namespace {

unsigned alignmentFormat(TAlignment alignment) {
    // DT_NOPREFIX keeps "&" literal instead of underlining. Tabs are expanded.
    const unsigned base = DT_NOPREFIX | DT_EXPANDTABS;
    switch (alignment) {
    case taRightJustify: return base | DT_RIGHT;
    case taCenter: return base | DT_CENTER;
    default: return base | DT_LEFT;
    }
}

} // namespace

void WriteTextInRect(TCanvas* canvas, const TRect& rect, bool /*fill*/, int dx, int dy, const std::string& text,
                     TAlignment alignment, TTextLayout layout, bool wordWrap, bool endEllipsis, int leftMargin,
                     int rightMargin, bool rightToLeft) {
    // Two paths. One single clipped line, or wrapped text drawn through DrawText with alignment,
    // layout and margins.
    if (!wordWrap) {
        // One line from the top inset; the layout and the margins play no
        // part here.
        std::string t = text;
        // Line breaks and tabs become spaces, so TextRect draws one line.
        for (char& ch : t)
            if (ch == '\r' || ch == '\n' || ch == '\t') ch = ' ';
        if (endEllipsis) t = ShortenTextToWidth(canvas, t, rect.Width() - dx);
        const int w = canvas->TextWidth(t);
        int x;
        switch (alignment) {
        // Right-aligned text keeps 3 pixels from the right edge. Centred text ignores dx.
        case taRightJustify: x = rect.Right - w - 3; break;
        case taCenter: x = rect.Left + rect.Width() / 2 - w / 2; break;
        default: x = rect.Left + dx; break;
        }
        canvas->TextRect(rect, x, rect.Top + dy, t);
        return;
    }
    // Wrapped text always stands on a solid background, whatever the brush
    // style, and is placed down the rectangle by its measured height.
    const TBrushStyle oldStyle = canvas->Brush()->Style();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(rect);
    canvas->Brush()->SetStyle(bsClear);
    ScopeExit restoreBrush([&] { canvas->Brush()->SetStyle(oldStyle); });
    unsigned fmt = alignmentFormat(alignment) | DT_WORDBREAK;
    if (endEllipsis) fmt |= DT_END_ELLIPSIS;
    if (rightToLeft) fmt |= DT_RTLREADING;
    // The text box is inset by dx on both sides plus the margins, and by dy at top and bottom.
    TRect t{rect.Left + dx + leftMargin, rect.Top + dy, rect.Right - dx - rightMargin, rect.Bottom - dy};
    if (t.Right <= t.Left) return;
    int h = 0;
    // DT_CALCRECT measures the wrapped height into the copy m without drawing. For example, with a
    // box 100 high and text 30 high, centring moves the top down by 50 - 15 = 35.
    if (layout != tlTop) {
        TRect m = t;
        canvas->DrawText(text, -1, m, fmt | DT_CALCRECT);
        h = m.Height();
    }
    if (layout == tlCenter)
        t.Top += t.Height() / 2 - h / 2;
    else if (layout == tlBottom)
        t.Top = t.Bottom - h;
    if (dx > 0) t.Bottom += 1;
    // The clip is saved and restored around the draw, so text cannot leave the cell and later
    // drawing sees the old clip.
    const int saved = canvas->SaveDC();
    ScopeExit restoreClip([&] { canvas->RestoreDC(saved); });
    canvas->IntersectClipRect(rect);
    canvas->DrawText(text, -1, t, fmt);
}

// Draws the text turned by 900 tenths of a degree, restoring the font's orientation afterwards. It
// returns the extent along the text, and with measureOnly it returns that extent without drawing.
int WriteVerticalText(TCanvas* canvas, const TRect& rect, bool /*fill*/, int dx, int dy, const std::string& text,
                      TAlignment alignment, TTextLayout layout, bool /*endEllipsis*/, bool measureOnly) {
    TFont* font = canvas->Font();
    const int oldOrientation = font->Orientation();
    ScopeExit horizontal([&] { font->SetOrientation(oldOrientation); });
    font->SetOrientation(900);
    // The text's extent along its direction: its width plus the overhang,
    // which the platform's metrics report as none.
    const int extent = canvas->TextWidth(text);
    if (measureOnly) return extent;
    const int th = canvas->TextHeight(text);
    const int L = rect.Left, T = rect.Top, R = rect.Right, B = rect.Bottom;
    int x;
    switch (alignment) {
    // The rotated text runs upward from the point given, so y is where it ends at the bottom. For
    // example, with T = 0, B = 100 and extent 40, top gives 40, centre gives 100 - 50 + 20 = 70,
    // and bottom gives 100 - dy.
    case taRightJustify: x = R - th; break;
    case taCenter: x = L + (R - L) / 2 - th / 2; break;
    default: x = L + dx; break;
    }
    int y;
    switch (layout) {
    case tlTop: y = T + extent; break;
    case tlCenter: y = B - (B - T) / 2 + extent / 2; break;
    default: y = B - dy; break;
    }
    canvas->TextRect(rect, x, y, text);
    return extent;
}

void DrawImageClipped(TImageList* images, TGraphic* graphic, TCanvas* canvas, const TRect& rect, int imageIndex,
                      int offset, TAlignment alignment) {
    // The image list is used when present, and the graphic only without one. With neither, nothing
    // is drawn.
    if (!images && !graphic) return;
    const int w = images ? images->Width() : graphic->Width();
    const int h = images ? images->Height() : graphic->Height();
    int x;
    switch (alignment) {
    case taRightJustify: x = offset + rect.Right - w; break;
    // For example, a 16-pixel image centred in a cell from 0 to 20 lands at offset + 2. The image
    // is always centred vertically.
    case taCenter: x = offset + (rect.Left + rect.Right - w) / 2; break;
    default: x = offset + rect.Left; break;
    }
    const int y = (rect.Top + rect.Bottom - h) / 2;
    auto draw = [&] {
        if (images)
            images->Draw(canvas, x, y, imageIndex, true);
        else
            canvas->Draw(x, y, graphic);
    };
    // An image that lies fully inside the cell is drawn without touching the clip.
    if (x >= rect.Left && y >= rect.Top && x + w <= rect.Right && y + h <= rect.Bottom) {
        draw();
        return;
    }
    // Larger than its cell: cut at the cell's edges, the earlier clip back
    // afterwards.
    const int saved = canvas->SaveDC();
    ScopeExit restore([&] { canvas->RestoreDC(saved); });
    canvas->IntersectClipRect(rect);
    draw();
}
