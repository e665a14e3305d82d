// The grid base, the in-place editor, TDrawGrid and TStringGrid. Geometry is
// recomputed from the extents on every use (nothing is cached but the
// extents themselves), so painting and hit tests never disagree. The data
// grid on top lives in DBGrids.cpp.
#include "Grids.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>   // the in-place editor's widget
#include <QListWidget> // the editor's drop-down list
#include <QMenu>       // the editor's context menu, whose paste the grid may take over
#include <QPainter>
#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit> // the editor's word-wrap mode
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QPointer>
#include <QStyleOptionButton>
#include <QTimer> // auto-scroll while dragging outside the cells
#include <QWidget>

#include <algorithm>
#include <climits>

#include "Clipbrd.h"
#include "Mask.h"
#include "ScopeExit.h"
#include "CharLimit_p.h"
#include "Controls_p.h"

namespace {

// Message carried by every EInvalidGridOperation raised for a column or row index outside the
// grid's counts.
const char* const kIndexOutOfRange = "Grid index out of range";

// Accepts 0 through count - 1 only; with count 5, index 5 or -1 throws, so callers need no checks
// of their own before touching per-column or per-row storage.
void CheckIndex(int index, int count) {
    if (index < 0 || index >= count) throw EInvalidGridOperation(kIndexOutOfRange);
}

// Cells of a grid rectangle, normalised so Left <= Right and Top <= Bottom.
TGridRect Normalized(TGridCoord a, TGridCoord b) {
    // Either corner may come first: (3,4) and (1,6) give Left 1, Top 4, Right 3, Bottom 6. The
    // selection is kept as two corners (current and anchor), and this turns them into a rectangle.
    return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

// Inclusive on all four edges, as grid rectangles name their last cell rather than one past it.
bool InGridRect(int c, int r, const TGridRect& g) { return c >= g.Left && c <= g.Right && r >= g.Top && r <= g.Bottom; }

// Strict comparisons treat Right and Bottom as exclusive, so rectangles that only share an edge
// (a.Right == b.Left) do not intersect and a neighbouring cell is not redrawn.
bool Intersects(const TRect& a, const TRect& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// A cell's share of its axis: extent plus line, never negative (-1 + 1
// line = 0 hides the line too).
int Step(const TGridAxisDrawInfo& axis, int cell) {
    // A 64 px column with 1 px lines steps 65 px; -5 with a 1 px line clamps to 0 instead of
    // pulling later cells back over earlier ones.
    return std::max(0, axis.GetExtent(cell) + axis.EffectiveLineWidth);
}

} // namespace

// ------------------------------------------------------------ private parts

// The editor's line edit with room for a button at its right edge. The
// button is only painted here; presses on it reach TInplaceEdit::MouseDown
// like any other, so a real click and a test's click take one path.
class TGridLineEdit : public QLineEdit {
public:
    // Zero means no button: paintEvent then draws only the line edit.
    int buttonWidth = 0;
    // Only changes the look (sunken or raised); presses are handled by TInplaceEdit::MouseDown.
    bool buttonDown = false;
    // Pixels right of the button, kept for the derived editor's buttons.
    int buttonRight = 0;
    // Label painted on the button, set by TInplaceEdit::layoutButton from the edit style.
    QString buttonText;
    // Runs in place of the line edit's own paste from its context menu.
    std::function<void()> paste;
    // Shown over the text area in word-wrap mode; the line edit keeps the
    // text (what the grid reads and hears of), this one shows and edits it.
    QPlainTextEdit* memo = nullptr;

    // The text box covers the text area only, leaving both buttons uncovered: width 100, button 16
    // and 10 px of outer buttons give a 74 px wide box at the left.
    void placeMemo() {
        if (memo) memo->setGeometry(0, 0, std::max(0, width() - buttonWidth - buttonRight), height());
    }

protected:
    // The word-wrap box follows every resize of the line edit, so it never covers the buttons or
    // leaves text area bare.
    void resizeEvent(QResizeEvent* e) override {
        QLineEdit::resizeEvent(e);
        placeMemo();
    }
    // Builds the standard menu and, when a paste function is set, rewires the paste entry: the
    // entry is found by object name or by a label ending in a tab plus the platform's paste
    // shortcut. The menu deletes itself when closed, and popup does not block.
    void contextMenuEvent(QContextMenuEvent* e) override {
        QMenu* menu = createStandardContextMenu();
        const QString pasteKeys = QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        for (QAction* a : menu->actions()) {
            if (!paste || (a->objectName() != QLatin1String("edit-paste") && !a->text().endsWith(pasteKeys))) continue;
            // All receivers of the entry go, so the line edit's own paste cannot run alongside the
            // grid's.
            QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
            QObject::connect(a, &QAction::triggered, this, [this] { paste(); });
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(e->globalPos());
    }
    // The button is drawn over the line edit's right edge after its own painting, at the same
    // rectangle TInplaceEdit::ButtonRect hit-tests: width 100, button 16, no outer buttons gives x
    // 84 to 100.
    void paintEvent(QPaintEvent* e) override {
        QLineEdit::paintEvent(e);
        if (buttonWidth <= 0) return;
        QPainter p(this);
        QStyleOptionButton opt;
        opt.initFrom(this);
        opt.rect = QRect(width() - buttonRight - buttonWidth, 0, buttonWidth, height());
        opt.text = buttonText;
        opt.state |= buttonDown ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawControl(QStyle::CE_PushButton, &opt, &p, this);
    }
};

// The editor's private part: the control's, and the editor's state.
struct TInplaceEditPrivate : TControlPrivate {
    // The control's widget is a TGridLineEdit, which the TInplaceEdit constructor casts back into
    // edit.
    TInplaceEditPrivate() : TControlPrivate(NewWidget<TGridLineEdit>()) {}
    // Valid only for controls built with this private part; the cast is not checked.
    static TInplaceEditPrivate* get(const TInplaceEdit* e) {
        return static_cast<TInplaceEditPrivate*>(TControlPrivate::get(e));
    }
    // Set once in the TInplaceEdit constructor and used by every editor method thereafter.
    TGridLineEdit* edit = nullptr;
    // Parented to the top-level window so the list may hang below the grid;
    // the window may go first, hence the guard.
    QPointer<QListWidget> list;
    // The grid that shows this editor; null while detached. TCustomGrid::UpdateEdit sets it after
    // creating the editor and DestroyEditor clears it before deleting, and each editor path that
    // calls the grid checks it first.
    TCustomGrid* grid_ = nullptr;
    // Fetched from the grid for the current cell by UpdateContents; anything but esSimple gets a
    // button.
    TEditStyle editStyle_ = esSimple;
    // Filled only for esPickList cells; empty otherwise, which keeps DropDown from opening.
    std::vector<std::string> pickList_;
    // Upper bound on list rows shown; DropDown treats anything below 1 as 1 and never shows more
    // rows than items.
    int dropDownRows_ = 7;
    // Zero lets DropDown derive the row height from the style and font; a positive value is raised
    // to the font's height if smaller.
    int listItemHeight_ = 0;
    // Row of the last accepted pick; every CloseUp first resets it to -1, so it is -1 after a
    // cancel or an empty choice.
    int chosen_ = -1;
    std::string editMask_;
    // A negative value makes both text holders read-only; TCustomGrid::UpdateEdit turns exactly -1
    // into CanEditModify false.
    int maxLength_ = 0;
    // Pixels reserved right of the button and kept clear of text.
    int outerButtons_ = 0;
    // At least 1 once set through SetButtonWidth.
    int buttonWidth_ = 16;
    // Set while the editor loads its own text, so textEdited does not echo that load back to the
    // grid as an edit.
    bool loading_ = false;
    // What was asked for; the wrap box only shows while no input mask is set, which multiLine
    // checks through the box's visibility.
    bool wordWrap_ = false;
    // While one of the two text holders copies the other's text.
    bool syncing_ = false;
    // True only while the wrap box exists and is shown; every text, selection and caret method
    // picks its widget by this.
    bool multiLine() const { return wordWrap_ && edit->memo && !edit->memo->isHidden(); }
    // Presses on the word-wrap editor's text reach the editor's own mouse
    // handling first, as presses on the line edit do (an open list closes,
    // a double click is the grid's); the text box then places the caret.
    bool eventFilter(QObject* o, QEvent* e) override;
};

// Events of other objects go to the control's usual filter. Only presses, double clicks and
// releases on the wrap box's viewport are copied as line-edit events, and false is returned so the
// box still handles the original.
bool TInplaceEditPrivate::eventFilter(QObject* o, QEvent* e) {
    if (!edit || !edit->memo || o != edit->memo->viewport()) return TControlPrivate::eventFilter(o, e);
    const QEvent::Type t = e->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonDblClick && t != QEvent::MouseButtonRelease)
        return false;
    auto* me = static_cast<QMouseEvent*>(e);
    // Positions are mapped into the line edit so a press is hit-tested in the same coordinates as
    // one on the line edit itself.
    const QPointF at = edit->memo->viewport()->mapTo(edit, me->position().toPoint());
    QMouseEvent onEdit(t, at, me->scenePosition(), me->globalPosition(), me->button(), me->buttons(),
                       me->modifiers());
    TControlPrivate::eventFilter(edit, &onEdit);
    return false;
}

// Watches the client widget: its size settles after the control's own
// resize (the scroll area lays it out), and the grid's layout needs it.
// The grid lets go of it before its own parts are destroyed.
struct TGridClientWatch : QObject {
    // Null once the grid's destructor starts; the filter then ignores resizes.
    TCustomGrid* grid = nullptr;
    bool eventFilter(QObject*, QEvent* e) override;
};

// The grid's private part: the custom control's, and the grid's state.
struct TCustomGridPrivate : CustomControlPrivate {
    static TCustomGridPrivate* get(const TCustomGrid* g) {
        return static_cast<TCustomGridPrivate*>(TControlPrivate::get(g));
    }
    // The grid's protected hook, reached by the watch as a friend.
    static void clientResized(TCustomGrid* g) { g->ClientResized(); }
    // Installed on the client widget by the grid's constructor.
    TGridClientWatch clientWatch;
    // Ticks every 60 ms while selecting or dragging a column or row; see timerTick.
    QTimer timer;
    // Last pointer position from MouseDown or MouseMove, replayed by timerTick while the pointer
    // rests.
    TPoint lastMouse;
    // The focused cell. (1,1) is the first scrolling cell with the default single fixed column and
    // row.
    TGridCoord current_{1, 1};
    // The selection's other corner; Selection normalises current_ and anchor_. With goRowSelect
    // its X is the last column.
    TGridCoord anchor_{1, 1};
    // First scrolling column and row shown after the fixed band; always within fixed count and
    // maxTopLeft.
    TGridCoord topLeft_{1, 1};
    TGridState gridState_ = gsNormal;
    // Created on first need by UpdateEdit, deleted by DestroyEditor.
    TInplaceEdit* inplaceEdit_ = nullptr;
    // Cell whose text the editor holds; -1 means none is loaded, which makes the next UpdateEdit
    // load the current cell.
    int inplaceCol_ = -1;
    int inplaceRow_ = -1;
    // Defaults: 5 by 5 cells with one fixed column and row.
    int colCount_ = 5;
    int rowCount_ = 5;
    int fixedCols_ = 1;
    int fixedRows_ = 1;
    int defaultColWidth_ = 64;
    int defaultRowHeight_ = 24;
    int gridLineWidth_ = 1;
    std::vector<int> colWidths_; // empty while every column has the default
    std::vector<int> rowHeights_;
    // Empty while every column is a tab stop; filled only when one is turned off.
    std::vector<bool> tabStops_;
    TColor fixedColor_ = clBtnFace;
    TGridOptions options_{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
    bool defaultDrawing_ = true;
    // Whether the user asked for the editor (F2, Enter, typing, a click on the current cell);
    // CanEditShow needs it.
    bool editorMode_ = false;
    // Cached by UpdateEdit from the editor's MaxLength at each load.
    bool canEditModify_ = true;
    // Column or row being sized.
    int sizingIndex_ = 0;
    // Where the sizing line is drawn now, in client pixels.
    int sizingPos_ = 0;
    // Distance from the pointer to the line at the press, so the line does not jump to the
    // pointer.
    int sizingOfs_ = 0;
    // The column or row being dragged.
    int moveIndex_ = 0;
    // Where it would drop; drawSizingLine marks this cell's far side.
    int movePos_ = 0;
    bool flatBorder_ = false;
};

// A client resize calls the grid's ClientResized through DispatchSafely; events are never
// consumed.
bool TGridClientWatch::eventFilter(QObject*, QEvent* e) {
    if (grid && e->type() == QEvent::Resize)
        DispatchSafely(grid, [this] { TCustomGridPrivate::get(grid)->clientResized(grid); });
    return false;
}

// ------------------------------------------------------------ TInplaceEdit

TInplaceEdit::TInplaceEdit(TComponent* AOwner)
    : TWinControl(AOwner, new TInplaceEditPrivate) {
    // Keeps a typed pointer to the widget the private part created.
    ed()->edit = static_cast<TGridLineEdit*>(d_->widget.data());
    ed()->edit->setFrame(false);
    // 2 px of air either side of the text; layoutButton later widens the right margin.
    ed()->edit->setTextMargins(2, 0, 2, 0);
    d_->clickOnRelease = false;
    SetTabStop(false);
    // Hidden until Move places it over a cell.
    SetVisible(false);
    // textChanged fires for programmatic setText as well as typing, which is how CloseUp and
    // ShowEditorChar reach SetEditText; loading_ in textEdited filters only the editor's own
    // loads. While the wrap box shows, the text is mirrored into it with the caret at the end.
    QObject::connect(ed()->edit, &QLineEdit::textChanged, ed()->edit, [this](const QString& t) {
        TInplaceEditPrivate* d = ed();
        if (d->multiLine() && !d->syncing_) {
            d->syncing_ = true;
            ScopeExit done([d] { d->syncing_ = false; });
            d->edit->memo->setPlainText(t);
            d->edit->memo->moveCursor(QTextCursor::End);
        }
        textEdited();
    });
    // The context menu's paste takes the same route as Ctrl+V, so the grid's EditorPaste gets the
    // first say.
    ed()->edit->paste = [this] { DispatchSafely(this, [this] { pasteFromClipboard(); }); };
}

TInplaceEditPrivate* TInplaceEdit::ed() const { return TInplaceEditPrivate::get(this); }

TCustomGrid* TInplaceEdit::Grid() const { return ed()->grid_; }
const std::string& TInplaceEdit::EditMask() const { return ed()->editMask_; }
void TInplaceEdit::SetEditMask(const std::string& v) { ed()->editMask_ = v; }
int TInplaceEdit::MaxLength() const { return ed()->maxLength_; }
TEditStyle TInplaceEdit::EditStyle() const { return ed()->editStyle_; }
const std::vector<std::string>& TInplaceEdit::PickList() const { return ed()->pickList_; }

// The list is parented to the top-level window, not to the editor, so it has to go explicitly; if
// the window went first the guard is null and the delete does nothing.
TInplaceEdit::~TInplaceEdit() { delete ed()->list; }

// Empty for esSimple. Otherwise a full-height strip buttonWidth_ wide whose right edge sits
// outerButtons_ from the editor's right: width 100, outer 10, button 16 gives Left 74, Right 90.
TRect TInplaceEdit::ButtonRect() const {
    if (ed()->editStyle_ == esSimple) return {};
    const int right = Width() - ed()->outerButtons_;
    return {right - ed()->buttonWidth_, 0, right, Height()};
}

int TInplaceEdit::ButtonWidth() const { return ed()->buttonWidth_; }

void TInplaceEdit::SetButtonWidth(int px) {
    // Widths below 1 become 1; an unchanged width does no layout.
    px = std::max(1, px);
    if (px == ed()->buttonWidth_) return;
    ed()->buttonWidth_ = px;
    layoutButton();
}

bool TInplaceEdit::ButtonDown() const { return ed()->edit->buttonDown; }

void TInplaceEdit::SetButtonDown(bool v) {
    if (v == ed()->edit->buttonDown) return;
    ed()->edit->buttonDown = v;
    // Only the look changes; a repaint shows the new state.
    ed()->edit->update();
}

int TInplaceEdit::OuterButtonsWidth() const { return ed()->outerButtons_; }

void TInplaceEdit::SetOuterButtonsWidth(int px) {
    // Negative widths become 0.
    px = std::max(0, px);
    if (px == ed()->outerButtons_) return;
    ed()->outerButtons_ = px;
    layoutButton();
}

// Pushes the private state to the widget: the button size and label, and a right text margin
// clearing both buttons (button 16 plus outer 10 plus 2 px air is 28).
void TInplaceEdit::layoutButton() {
    const bool button = ed()->editStyle_ != esSimple;
    ed()->edit->buttonWidth = button ? ed()->buttonWidth_ : 0;
    ed()->edit->buttonRight = ed()->outerButtons_;
    // The ellipsis style is labelled with three dots, the drop-down styles with a single glyph.
    ed()->edit->buttonText = ed()->editStyle_ == esEllipsis ? QStringLiteral("...") : QString(QChar(0x25BE));
    ed()->edit->setTextMargins(2, 0, (button ? ed()->buttonWidth_ : 0) + ed()->outerButtons_ + 2, 0);
    ed()->edit->placeMemo();
    ed()->edit->update();
}

// A pick list toggles its own list; ellipsis and drop-down buttons are the grid's to handle
// through EditButtonClick.
void TInplaceEdit::buttonClicked() {
    if (!ed()->grid_) return;
    if (ed()->editStyle_ == esPickList) {
        if (ListVisible())
            CloseUp(false);
        else
            DropDown();
    } else if (ed()->editStyle_ == esEllipsis || ed()->editStyle_ == esDropDown) {
        ed()->grid_->EditButtonClick();
    }
}

// A left press inside the button (right and bottom exclusive) acts at once and goes no further.
// Any other press first closes an open list without accepting it.
void TInplaceEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    const TRect b = ButtonRect();
    if (Button == mbLeft && !IsRectEmpty(b) && X >= b.Left && X < b.Right && Y >= b.Top && Y < b.Bottom) {
        buttonClicked();
        return;
    }
    if (ListVisible()) CloseUp(false);
    TWinControl::MouseDown(Button, Shift, X, Y);
}

// Null-safe through the guarded pointer.
bool TInplaceEdit::ListVisible() const { return ed()->list && ed()->list->isVisible(); }

// -1 while the list is closed.
int TInplaceEdit::ItemIndex() const { return ListVisible() ? ed()->list->currentRow() : -1; }

// Opens only for a shown pick-list editor with items and no open list, so DropDown twice is
// harmless.
void TInplaceEdit::DropDown() {
    if (ed()->editStyle_ != esPickList || ed()->pickList_.empty() || !Visible() || ListVisible()) return;
    QWidget* top = ed()->edit->window();
    // The list is rebuilt when missing or when the editor now lives in another window, since it
    // hangs from the top-level window.
    if (!ed()->list || ed()->list->parentWidget() != top) {
        delete ed()->list;
        ed()->list = new QListWidget(top);
        // The editor keeps the focus: the list is driven from its keys.
        ed()->list->setFocusPolicy(Qt::NoFocus);
        ed()->list->setSelectionMode(QAbstractItemView::SingleSelection);
        // A click selects the item and accepts it; DispatchSafely wraps the call like the editor's
        // other callbacks.
        QObject::connect(ed()->list, &QListWidget::itemClicked, ed()->list, [this](QListWidgetItem* item) {
            DispatchSafely(this, [this, item] {
                ed()->list->setCurrentItem(item);
                CloseUp(true);
            });
        });
    }
    ed()->list->clear();
    // Entries equal to the current text are preselected; with duplicates the last one wins.
    const std::string text = GetText();
    int current = -1;
    ed()->list->setFont(ed()->edit->font());
    // Every row holds a whole line of the editor's font with a little air:
    // the style's own hint can be shorter than the text on some platforms.
    const QFontMetrics fm(ed()->edit->font());
    const int fixedH = ed()->listItemHeight_;
    // A set item height is kept unless the font needs more: text never
    // overlaps the next item.
    const int rowH = fixedH > 0 ? std::max(fixedH, fm.height()) : std::max(ed()->list->sizeHintForRow(0), fm.height() + 4);
    // A set item height gets a 2 px style-sheet border, which the height below allows for with 4
    // px instead of the frame width.
    ed()->list->setStyleSheet(fixedH > 0 ? QStringLiteral("QListWidget { border: 2px solid palette(mid); }") : QString());
    for (size_t i = 0; i < ed()->pickList_.size(); ++i) {
        auto* item = new QListWidgetItem(ToQt(ed()->pickList_[i]), ed()->list);
        item->setSizeHint(QSize(fm.horizontalAdvance(item->text()) + 8, rowH));
        if (ed()->pickList_[i] == text) current = int(i);
    }
    if (current >= 0) ed()->list->setCurrentRow(current);
    // 10 items with 7 rows give 7; 3 items give 3; 0 or negative rows still give 1.
    const int rows = std::min<int>(int(ed()->pickList_.size()), std::max(1, ed()->dropDownRows_));
    // Seven 20 px rows with a set height give 7 * 20 + 4 = 144 px.
    const int h = rows * rowH + (fixedH > 0 ? 4 : 2 * ed()->list->frameWidth());
    // The list starts under the editor's bottom-left corner, in window coordinates.
    QPoint at = ed()->edit->mapTo(top, QPoint(0, ed()->edit->height()));
    // Above the editor when there is no room below it in the window.
    if (at.y() + h > top->height() && at.y() - ed()->edit->height() - h >= 0) at.ry() -= ed()->edit->height() + h;
    // As wide as the editor but at least 60 px.
    ed()->list->setGeometry(at.x(), at.y(), std::max(ed()->edit->width(), 60), h);
    ed()->list->show();
    // Above the window's other children, which may otherwise cover it.
    ed()->list->raise();
}

// No effect while the list is closed; an index out of range clears the list's current row.
void TInplaceEdit::SetItemIndex(int i) {
    if (!ListVisible()) return;
    ed()->list->setCurrentRow(i >= 0 && i < ed()->list->count() ? i : -1);
}

int TInplaceEdit::ChosenIndex() const { return ed()->chosen_; }
int TInplaceEdit::DropDownRows() const { return ed()->dropDownRows_; }
void TInplaceEdit::SetDropDownRows(int v) { ed()->dropDownRows_ = v; }
int TInplaceEdit::ListItemHeight() const { return ed()->listItemHeight_; }
void TInplaceEdit::SetListItemHeight(int h) { ed()->listItemHeight_ = std::max(0, h); }

// Screen coordinates; empty while the list is closed.
TRect TInplaceEdit::ListRect() const {
    if (!ListVisible()) return {};
    const QPoint g = ed()->list->mapToGlobal(QPoint(0, 0));
    return {g.x(), g.y(), g.x() + ed()->list->width(), g.y() + ed()->list->height()};
}

// The row is read before hiding. Cancelling, or accepting with no row, leaves chosen_ at -1.
void TInplaceEdit::CloseUp(bool Accept) {
    if (!ListVisible()) return;
    const int row = ed()->list->currentRow();
    ed()->chosen_ = -1;
    ed()->list->hide();
    if (!Accept || !ed()->grid_ || row < 0 || row >= int(ed()->pickList_.size())) return;
    ed()->chosen_ = row;
    // The text goes into a cell that can take it; the grid hears of the
    // choice either way (a lookup cell writes its key, not this text).
    if (ed()->grid_->CanEditModify()) {
        // Through setText, not SetText: the change must reach SetEditText.
        ed()->edit->setText(ToQt(ed()->pickList_[size_t(row)]));
        // The new text ends fully selected, as after a fresh load.
        SelectAll();
    }
    // The grid hears of every accepted choice, even in a cell whose text was left alone.
    ed()->grid_->PickListChosen();
}

// The line edit holds the text even in word-wrap mode, so this is right in both modes.
std::string TInplaceEdit::GetText() const { return FromQt(ed()->edit->text()); }

// Loads without telling the grid: loading_ makes textEdited drop the change signal.
void TInplaceEdit::SetText(const std::string& v) {
    ed()->loading_ = true;
    ed()->edit->setText(WithinCharLimit(ed()->edit, ToQt(v)));
    ed()->loading_ = false;
}

// Any negative limit makes both text holders read-only; the limit itself goes to SetCharLimit.
void TInplaceEdit::SetMaxLength(int v) {
    ed()->maxLength_ = v;
    SetCharLimit(ed()->edit, v);
    ed()->edit->setReadOnly(v < 0);
    if (ed()->edit->memo) ed()->edit->memo->setReadOnly(v < 0);
}

// Selects in whichever widget is showing the text.
void TInplaceEdit::SelectAll() {
    if (ed()->multiLine())
        ed()->edit->memo->selectAll();
    else
        ed()->edit->selectAll();
}

// In word-wrap mode the caret goes to the end of the box's text.
void TInplaceEdit::Deselect() {
    if (ed()->multiLine()) {
        ed()->edit->memo->moveCursor(QTextCursor::End);
        return;
    }
    // After the text, not at the end of a mask's blanks.
    ed()->edit->deselect();
    ed()->edit->setCursorPosition(int(ed()->edit->text().size()));
}

namespace {

// Text positions in characters against the toolkit's UTF-16 units.
int unitsOfChars(const QString& s, int chars) {
    int u = 0;
    for (int n = 0; n < chars && u < s.size(); ++n) u += s.at(u).isHighSurrogate() && u + 1 < s.size() ? 2 : 1;
    return u;
}

// The inverse: for 'a', a pair, 'b', 3 units are 2 characters, and 2 units (inside the pair) also
// give 2, as the pair is stepped over whole.
int charsOfUnits(const QString& s, int units) {
    int n = 0;
    for (int u = 0; u < units && u < s.size(); ++n) u += s.at(u).isHighSurrogate() && u + 1 < s.size() ? 2 : 1;
    return n;
}

} // namespace

namespace {

// The selection of whichever widget edits the text, in UTF-16 units:
// start, end, and the caret.
struct EditSelection {
    // start <= end; caret is where the cursor sits, which is start for a backward selection.
    int start, end, caret;
};

// With nothing selected all three are the cursor position, so the SelStart and SelLength math
// needs no special case.
EditSelection selectionOf(const TInplaceEditPrivate* d) {
    if (d->multiLine()) {
        const QTextCursor c = d->edit->memo->textCursor();
        return {c.selectionStart(), c.selectionEnd(), c.position()};
    }
    const QLineEdit* le = d->edit;
    if (!le->hasSelectedText()) return {le->cursorPosition(), le->cursorPosition(), le->cursorPosition()};
    return {le->selectionStart(), le->selectionEnd(), le->cursorPosition()};
}

// Needs a non-empty selection running from 0 to the line edit's full length, so empty text never
// counts as wholly selected.
bool wholeTextSelected(const TInplaceEditPrivate* d) {
    const EditSelection s = selectionOf(d);
    return s.end > s.start && s.start == 0 && s.end == d->edit->text().size();
}

} // namespace

// In characters, not UTF-16 units.
int TInplaceEdit::SelStart() const {
    return charsOfUnits(ed()->edit->text(), selectionOf(ed()).start);
}

// A surrogate pair counts as one character.
int TInplaceEdit::SelLength() const {
    const EditSelection sel = selectionOf(ed());
    const QString t = ed()->edit->text();
    return charsOfUnits(t, sel.end) - charsOfUnits(t, sel.start);
}

// Negative starts and lengths count as 0, and offsets past the end stop at the text's end: Start
// 2, Length 99 on 5 characters selects characters 2 to 5.
void TInplaceEdit::SetSel(int Start, int Length) {
    TGridLineEdit* le = ed()->edit;
    const QString t = le->text();
    const int a = unitsOfChars(t, std::max(0, Start)), b = unitsOfChars(t, std::max(0, Start) + std::max(0, Length));
    if (ed()->multiLine()) {
        QTextCursor c = le->memo->textCursor();
        // Anchored at the far end with the cursor at the start, matching the line edit's backward
        // selection.
        c.setPosition(b);
        c.setPosition(a, QTextCursor::KeepAnchor);
        le->memo->setTextCursor(c);
        return;
    }
    if (b > a) {
        // Selected backwards: the caret stays at the start.
        le->setSelection(b, a - b);
    } else {
        le->deselect();
        le->setCursorPosition(a);
    }
}

// With a selection, only the whole text counts as at the edge, so arrows after a select-all leave
// for the grid under goAlwaysShowEditor.
bool TInplaceEdit::CaretAtLeft() const {
    const EditSelection s = selectionOf(ed());
    if (s.end > s.start) return wholeTextSelected(ed());
    return s.caret == 0;
}

// As CaretAtLeft, with the caret at the text's length.
bool TInplaceEdit::CaretAtRight() const {
    const EditSelection s = selectionOf(ed());
    if (s.end > s.start) return wholeTextSelected(ed());
    return s.caret == ed()->edit->text().size();
}

bool TInplaceEdit::WordWrap() const { return ed()->wordWrap_; }

// The wrap box is made once, on the first request without a mask, and is then only shown or
// hidden; a mask keeps it hidden because on is then false.
void TInplaceEdit::SetWordWrap(bool v) {
    TInplaceEditPrivate* d = ed();
    d->wordWrap_ = v;
    TGridLineEdit* le = d->edit;
    const bool on = v && le->inputMask().isEmpty();
    if (on && !le->memo) {
        auto* memo = new QPlainTextEdit(le);
        memo->setFrameShape(QFrame::NoFrame);
        memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        // Chinese runs have no spaces: a long one breaks where it must.
        memo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo->document()->setDocumentMargin(2);
        // With no menu of its own the box defers right clicks to its parent, the line edit, whose
        // menu has the grid's paste.
        memo->setContextMenuPolicy(Qt::NoContextMenu);
        memo->hide();
        le->memo = memo;
        // Keys pass through the control as they do for the line edit, and
        // presses on the text as they do on the line edit.
        d->bridge(memo);
        // Mouse input of a plain-text box arrives on its viewport, so that is where the filter
        // sits.
        memo->viewport()->installEventFilter(d);
        // Copies the box's text into the line edit, which in turn tells the grid through
        // textChanged; syncing_ stops that handler from writing the text back into the box.
        QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [d, le, memo] {
            if (d->syncing_) return;
            d->syncing_ = true;
            ScopeExit done([d] { d->syncing_ = false; });
            le->setText(memo->toPlainText());
            // The line edit's limit cut the text: show what was kept.
            if (le->text() != memo->toPlainText()) {
                // The caret is kept but clamped to the text that survived.
                const int caret = std::min<int>(memo->textCursor().position(), int(le->text().size()));
                memo->setPlainText(le->text());
                QTextCursor c = memo->textCursor();
                c.setPosition(caret);
                memo->setTextCursor(c);
            }
        });
    }
    QPlainTextEdit* memo = le->memo;
    // Nothing to do without a box, or when it is already shown for on or hidden for off.
    if (!memo || on == !memo->isHidden()) return;
    // Remembered so the focus can follow the text to whichever widget now shows it.
    const bool focused = le->hasFocus() || memo->hasFocus();
    if (on) {
        const int caret = le->cursorPosition();
        // A whole-text selection survives the switch as a whole-text selection; otherwise only the
        // caret carries over.
        const bool all = le->hasSelectedText() && le->selectedText().size() == le->text().size();
        // The box's load must not copy back into the line edit.
        d->syncing_ = true;
        memo->setPlainText(le->text());
        d->syncing_ = false;
        memo->setReadOnly(le->isReadOnly());
        le->placeMemo();
        memo->lower();
        memo->show();
        // Focus requests for the line edit go to the box while it shows.
        le->setFocusProxy(memo);
        if (all)
            memo->selectAll();
        else
            SetSel(charsOfUnits(le->text(), caret), 0);
    } else {
        le->setFocusProxy(nullptr);
        memo->hide();
    }
    // The focus changes hands inside the control, which is neither left
    // nor entered: the reason says so to the control's focus handling.
    if (focused) (on ? static_cast<QWidget*>(memo) : le)->setFocus(Qt::PopupFocusReason);
}

namespace {

// Lines of the word-wrap editor's blocks before block b, and in it.
int wrappedLines(QPlainTextEdit* memo, const QTextBlock& b) {
    // Asking for the block's bounding rectangle forces its layout, so the line count below is
    // current.
    memo->document()->documentLayout()->blockBoundingRect(b); // lays it out
    return std::max(1, b.layout() ? b.layout()->lineCount() : 1);
}

} // namespace

// 1 outside word-wrap mode. Otherwise the wrapped lines of all blocks; an empty block counts as
// one line.
int TInplaceEdit::LineCount() const {
    if (!ed()->multiLine()) return 1;
    QPlainTextEdit* memo = ed()->edit->memo;
    int n = 0;
    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next()) n += wrappedLines(memo, b);
    return n;
}

// 0-based, from the selection's start: if block one wraps to 3 lines and the caret is on the
// second line of block two, the result is 3 + 1 = 4.
int TInplaceEdit::CaretLine() const {
    if (!ed()->multiLine()) return 0;
    QPlainTextEdit* memo = ed()->edit->memo;
    const int pos = selectionOf(ed()).start;
    const QTextBlock at = memo->document()->findBlock(pos);
    int line = 0;
    for (QTextBlock b = memo->document()->begin(); b.isValid() && b != at; b = b.next()) line += wrappedLines(memo, b);
    if (!at.isValid()) return line;
    wrappedLines(memo, at);
    const QTextLine l = at.layout()->lineForTextPosition(pos - at.position());
    return line + (l.isValid() ? l.lineNumber() : 0);
}

bool TInplaceEdit::KeepsLineKey(Word Key) const {
    if (wholeTextSelected(ed())) return false;
    if (Key == VK_UP) return CaretLine() > 0;
    return CaretLine() < LineCount() - 1;
}

// An empty rectangle, such as a cell scrolled out of view, hides the editor instead.
void TInplaceEdit::Move(const TRect& r) {
    if (IsRectEmpty(r)) {
        HideEditor();
        return;
    }
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
    const bool wasVisible = Visible();
    SetVisible(true);
    layoutButton();
    BoundsChanged();
    // Focus is taken only when the grid is focused or the editor was just shown, and only while
    // focus is in the grid or its editor, so a repositioning never steals focus from another
    // control.
    if (ed()->grid_ && (ed()->grid_->Focused() || !wasVisible) && ed()->grid_->IsActiveControl() && CanFocus()) SetFocus();
}

// Closes the list even when already hidden. If the editor had focus, focus goes back to the grid
// so it does not fall elsewhere.
void TInplaceEdit::HideEditor() {
    CloseUp(false);
    if (!Visible()) return;
    const bool hadFocus = Focused();
    SetVisible(false);
    if (hadFocus && ed()->grid_ && ed()->grid_->CanFocus()) ed()->grid_->SetFocus();
}

// Reloads everything for the grid's current cell. loading_ spans every step so none of the
// clearing, masking or loading reaches the grid as an edit, and the mask is set before the text so
// the text is entered under it.
void TInplaceEdit::UpdateContents() {
    if (!ed()->grid_) return;
    CloseUp(false);
    ed()->editStyle_ = ed()->grid_->GetEditStyle(ed()->grid_->Col(), ed()->grid_->Row());
    ed()->pickList_ = ed()->editStyle_ == esPickList ? ed()->grid_->GetPickList(ed()->grid_->Col(), ed()->grid_->Row())
                                                 : std::vector<std::string>{};
    layoutButton();
    ed()->loading_ = true;
    ed()->edit->clear();
    ed()->editMask_ = ed()->grid_->GetEditMask(ed()->grid_->Col(), ed()->grid_->Row());
    ed()->edit->setInputMask(ed()->editMask_.empty() ? QString() : ToQt(QtInputMaskFor(ed()->editMask_)));
    SetMaxLength(ed()->grid_->GetEditLimit());
    ed()->edit->setText(ToQt(ed()->grid_->GetEditText(ed()->grid_->Col(), ed()->grid_->Row())));
    ed()->loading_ = false;
}

// Every change is written to the grid as it happens, not on leaving the cell.
void TInplaceEdit::textEdited() {
    if (ed()->loading_ || !ed()->grid_) return;
    ed()->grid_->EditorTextChanged(GetText());
}

// The grid may take the paste by returning true from EditorPaste; otherwise read-only editors and
// cells the grid will not let change refuse it.
void TInplaceEdit::pasteFromClipboard() {
    if (ed()->grid_ && ed()->grid_->EditorPaste(Clipboard()->AsText())) return;
    if (ed()->edit->isReadOnly() || (ed()->grid_ && !ed()->grid_->CanEditModify())) return;
    if (ed()->multiLine())
        ed()->edit->memo->paste();
    else
        ed()->edit->paste();
}

// Order: the grid's EditorKeyDownFirst may swallow a key; then paste keys; then list navigation
// while the list is open; then the button shortcuts; then navigation keys go to the grid; whatever
// is left fires the grid's OnKeyDown.
void TInplaceEdit::KeyDown(Word& Key, TShiftState Shift) {
    if (!ed()->grid_) {
        TWinControl::KeyDown(Key, Shift);
        return;
    }
    ed()->grid_->EditorKeyDownFirst(Key, Shift);
    if (!Key) return;
    // Exactly Ctrl+V or Shift+Insert, with no other modifier.
    const bool pasteKeys = (Key == 'V' && Shift == TShiftState{ssCtrl}) || (Key == VK_INSERT && Shift == TShiftState{ssShift});
    if (pasteKeys) {
        pasteFromClipboard();
        Key = 0;
        return;
    }
    // The caret-edge keys only leave the editor when it is always shown.
    const bool always = ed()->grid_->Options().Contains(goAlwaysShowEditor);
    const bool ctrl = Shift.Contains(ssCtrl);
    if (ListVisible()) {
        const int n = ed()->list->count();
        const int row = ed()->list->currentRow();
        switch (Key) {
        case VK_UP:
        case VK_DOWN:
            if (Shift.Contains(ssAlt))
                CloseUp(true);
            else
                ed()->list->setCurrentRow(std::clamp(row + (Key == VK_UP ? -1 : 1), 0, n - 1));
            Key = 0;
            return;
        case VK_PRIOR:
        case VK_NEXT:
        case VK_HOME:
        case VK_END:
            // Page Up and Home jump to the first item, Page Down and End to the last.
            ed()->list->setCurrentRow(Key == VK_PRIOR || Key == VK_HOME ? 0 : n - 1);
            Key = 0;
            return;
        case VK_RETURN:
        case VK_ESCAPE:
            CloseUp(Key == VK_RETURN);
            Key = 0;
            return;
        // Tab cancels the list and then goes on to the grid below like any other Tab.
        case VK_TAB: CloseUp(false); break;
        default: break;
        }
    }
    if (ed()->editStyle_ == esPickList && Shift.Contains(ssAlt) && (Key == VK_DOWN || Key == VK_UP)) {
        DropDown();
        Key = 0;
        return;
    }
    if (ed()->editStyle_ == esDropDown && Shift.Contains(ssAlt) && (Key == VK_DOWN || Key == VK_UP)) {
        ed()->grid_->EditButtonClick();
        Key = 0;
        return;
    }
    if (ed()->editStyle_ == esEllipsis && ctrl && Key == VK_RETURN) {
        ed()->grid_->EditButtonClick();
        Key = 0;
        return;
    }
    bool toGrid = false;
    switch (Key) {
    case VK_UP:
    // In word-wrap mode Up and Down move between lines while there is one to move to; see
    // KeepsLineKey.
    case VK_DOWN: toGrid = !(ed()->multiLine() && KeepsLineKey(Key)); break;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_ESCAPE: toGrid = true; break;
    // Plain Insert is the grid's; Insert with Shift plus another modifier is swallowed on cells
    // that cannot change.
    case VK_INSERT:
        if (Shift.Empty())
            toGrid = true;
        else if (Shift.Contains(ssShift) && !ed()->grid_->CanEditModify())
            Key = 0;
        break;
    case VK_LEFT:
    // Left and Home leave for the grid only when the editor is always shown and either Ctrl is
    // down or the caret is already at the left edge.
    case VK_HOME: toGrid = always && (ctrl || CaretAtLeft()); break;
    case VK_RIGHT:
    case VK_END: toGrid = always && (ctrl || CaretAtRight()); break;
    // Alt+Tab is left alone; other Tabs are the grid's.
    case VK_TAB: toGrid = !Shift.Contains(ssAlt); break;
    case VK_DELETE:
        // Delete is swallowed on cells that cannot change.
        if (!ed()->grid_->CanEditModify()) Key = 0;
        break;
    default: break;
    }
    if (toGrid) {
        ed()->grid_->EditorKeyDown(Key, Shift);
        Key = 0;
        return;
    }
    // Keys still live fire the grid's OnKeyDown with the grid as sender.
    if (Key && ed()->grid_->OnKeyDown) ed()->grid_->OnKeyDown(ed()->grid_, Key, Shift);
}

// The grid's EditorKeyPress may rewrite or swallow the key first. Printable keys the grid refuses
// are dropped; backspace (8) and printable keys are dropped on cells that cannot change.
void TInplaceEdit::KeyPress(char32_t& Key) {
    if (!ed()->grid_) return;
    ed()->grid_->EditorKeyPress(Key);
    if (Key >= 32 && !ed()->grid_->CanEditAcceptKey(Key)) Key = 0;
    if (Key && (Key == 8 || Key >= 32) && !ed()->grid_->CanEditModify()) Key = 0;
    // Enter toggles between selecting all and a caret at the end; it never reaches the widget.
    if (Key == '\r') {
        if (wholeTextSelected(ed()))
            Deselect();
        else
            SelectAll();
        Key = 0;
    }
    // Tab and Escape were handled in KeyDown; here they would only reach the widget.
    if (Key == '\t' || Key == 27) Key = 0;
}

void TInplaceEdit::KeyUp(Word& Key, TShiftState Shift) {
    if (ed()->grid_) ed()->grid_->EditorKeyUp(Key, Shift);
}

void TInplaceEdit::DblClick() {
    if (ed()->grid_) ed()->grid_->EditorDblClick();
}

// The list closes before the base exit and before the grid decides whether to hide the editor.
void TInplaceEdit::DoExit() {
    CloseUp(false);
    TWinControl::DoExit();
    if (ed()->grid_) ed()->grid_->EditorExit();
}

// ------------------------------------------------------------ TCustomGrid

TCustomGrid::TCustomGrid(TComponent* AOwner) : TCustomGrid(AOwner, new TCustomGridPrivate) {}

TCustomGrid::TCustomGrid(TComponent* AOwner, TCustomGridPrivate* dd) : TCustomControl(AOwner, dd) {
    gd()->clientWatch.grid = this;
    // The watch only sees resizes of a client widget that exists at construction.
    if (QWidget* client = ClientWidgetOf(this)) client->installEventFilter(&gd()->clientWatch);
    d_->clickOnRelease = false;
    SetTabStop(true);
    SetBorderStyle(bsSingle);
    SetScrollBars(ssBoth);
    // Starts at the default 5 columns of 64 px by 5 rows of 24 px: 320 by 120.
    SetBounds(0, 0, gd()->colCount_ * gd()->defaultColWidth_, gd()->rowCount_ * gd()->defaultRowHeight_);
    // 60 ms between auto-scroll steps while selecting or dragging.
    gd()->timer.setInterval(60);
    QObject::connect(&gd()->timer, &QTimer::timeout, &gd()->timer,
                     [this] { DispatchSafely(this, [this] { timerTick(); }); });
}

int TCustomGrid::ColCount() const { return gd()->colCount_; }
int TCustomGrid::RowCount() const { return gd()->rowCount_; }
int TCustomGrid::FixedCols() const { return gd()->fixedCols_; }
int TCustomGrid::FixedRows() const { return gd()->fixedRows_; }
int TCustomGrid::DefaultColWidth() const { return gd()->defaultColWidth_; }
int TCustomGrid::DefaultRowHeight() const { return gd()->defaultRowHeight_; }
int TCustomGrid::GridLineWidth() const { return gd()->gridLineWidth_; }
TColor TCustomGrid::FixedColor() const { return gd()->fixedColor_; }
bool TCustomGrid::DefaultDrawing() const { return gd()->defaultDrawing_; }
// A repaint shows the change at once.
void TCustomGrid::SetDefaultDrawing(bool v) {
    gd()->defaultDrawing_ = v;
    Invalidate();
}
TGridOptions TCustomGrid::Options() const { return gd()->options_; }
int TCustomGrid::Col() const { return gd()->current_.X; }
int TCustomGrid::Row() const { return gd()->current_.Y; }
int TCustomGrid::LeftCol() const { return gd()->topLeft_.X; }
int TCustomGrid::TopRow() const { return gd()->topLeft_.Y; }
TGridState TCustomGrid::GridState() const { return gd()->gridState_; }
bool TCustomGrid::EditorMode() const { return gd()->editorMode_; }
TInplaceEdit* TCustomGrid::InplaceEditor() const { return gd()->inplaceEdit_; }
// Reflects the last load of the editor, not the cell under the current position.
bool TCustomGrid::CanEditModify() { return gd()->canEditModify_; }
bool TCustomGrid::WantTabs() const { return gd()->options_.Contains(goTabs); }
bool TCustomGrid::WantReturns() const { return gd()->options_.Contains(goEditing); }

// The next UpdateEdit then loads the current cell afresh.
void TCustomGrid::ForgetEditorCell() { gd()->inplaceCol_ = gd()->inplaceRow_ = -1; }

// Moves the current column and anchor column directly, with no SelectCell, no scrolling and no
// editor update; only a repaint.
void TCustomGrid::SetFrozenCol(int ACol) {
    gd()->current_.X = ACol;
    gd()->anchor_.X = ACol;
    Invalidate();
}

TCustomGrid::~TCustomGrid() {
    // The private part lives on until the control's own end; nothing in it
    // may call back into the grid from here on.
    gd()->clientWatch.grid = nullptr;
    gd()->timer.stop();
    DestroyEditor();
}

TCustomGridPrivate* TCustomGrid::gd() const { return TCustomGridPrivate::get(this); }

// The editor's grid pointer is cleared first, so anything the editor does while being deleted
// (losing focus, closing the list) finds no grid to call.
void TCustomGrid::DestroyEditor() {
    if (!gd()->inplaceEdit_) return;
    TInplaceEdit* e = gd()->inplaceEdit_;
    gd()->inplaceEdit_ = nullptr;
    TInplaceEditPrivate::get(e)->grid_ = nullptr;
    delete e;
}

// ---- axis geometry

void TCustomGrid::calcAxis(TGridAxisDrawInfo& a) const {
    // Worked: 5 columns of 64, 1 px lines, 1 fixed, first scrolling column 1, client width 200.
    // FixedBoundary 65; column 1 ends at 130, column 2 at 195, column 3 would end at 260 > 201, so
    // GridBoundary is cut to 200, LastFullVisibleCell 2, FullVisBoundary 195.
    a.FixedBoundary = 0;
    for (int i = 0; i < a.FixedCellCount && i < a.GridCellCount; ++i) a.FixedBoundary += Step(a, i);
    a.GridBoundary = a.FixedBoundary;
    a.FullVisBoundary = a.FixedBoundary;
    // The first scrolling cell counts as fully visible even when wider than the view.
    a.LastFullVisibleCell = a.FirstGridCell;
    for (int i = a.FirstGridCell; i < a.GridCellCount; ++i) {
        a.GridBoundary += Step(a, i);
        // The last cell's trailing line may fall just outside the view: the extra line width lets
        // a cell ending exactly at the edge count as whole.
        if (a.GridBoundary > a.GridExtent + a.EffectiveLineWidth) {
            a.GridBoundary = a.GridExtent;
            break;
        }
        a.LastFullVisibleCell = i;
        a.FullVisBoundary = a.GridBoundary;
    }
}

void TCustomGrid::CalcDrawInfo(TGridDrawInfo& info) const {
    const TRect cr = ClientRect();
    auto& h = info.Horz;
    // An axis's line width counts when either its fixed or its scrolling lines are on, so fixed
    // and scrolling cells line up.
    h.EffectiveLineWidth =
        (gd()->options_.Contains(goFixedVertLine) || gd()->options_.Contains(goVertLine)) ? gd()->gridLineWidth_ : 0;
    h.FixedCellCount = gd()->fixedCols_;
    h.FirstGridCell = gd()->topLeft_.X;
    h.GridCellCount = gd()->colCount_;
    h.GridExtent = cr.Width();
    // Extents come through ColWidths and RowHeights, so per-cell and default sizes both apply.
    h.GetExtent = [this](int i) { return ColWidths(i); };
    calcAxis(h);
    auto& v = info.Vert;
    v.EffectiveLineWidth =
        (gd()->options_.Contains(goFixedHorzLine) || gd()->options_.Contains(goHorzLine)) ? gd()->gridLineWidth_ : 0;
    v.FixedCellCount = gd()->fixedRows_;
    v.FirstGridCell = gd()->topLeft_.Y;
    v.GridCellCount = gd()->rowCount_;
    v.GridExtent = cr.Height();
    v.GetExtent = [this](int i) { return RowHeights(i); };
    calcAxis(v);
}

// The largest first scrolling cell that still fills the view to the last
// cell; cells of no extent do not count.
int TCustomGrid::maxTopLeft(const TGridAxisDrawInfo& a) const {
    // Walks back from the last cell while the cells still fit. Worked with the columns above: room
    // 200 + 1 - 65 = 136; column 4 leaves 71, column 3 leaves 6, column 2 would go below 0, so the
    // result is 3.
    int room = a.GridExtent + a.EffectiveLineWidth - a.FixedBoundary;
    int result = a.GridCellCount - 1;
    for (int i = a.GridCellCount - 1; i >= a.FixedCellCount; --i) {
        room -= Step(a, i);
        if (room < 0) break;
        result = i;
    }
    while (result > a.FixedCellCount && a.GetExtent(result) <= 0 && result < a.GridCellCount - 1) ++result;
    return std::max(a.FixedCellCount, std::min(result, a.GridCellCount - 1));
}

// Fixed cells always have a start. Scrolling cells before the first shown have none, as do cells
// starting at or past GridBoundary: with the columns above, column 3 starts at 195 and succeeds,
// column 4 would start at 260 and fails.
bool TCustomGrid::cellStart(const TGridAxisDrawInfo& a, int cell, int& start) const {
    if (cell < a.FixedCellCount) {
        start = 0;
        for (int i = 0; i < cell; ++i) start += Step(a, i);
        return true;
    }
    if (cell < a.FirstGridCell) return false;
    start = a.FixedBoundary;
    for (int i = a.FirstGridCell; i < cell; ++i) {
        start += Step(a, i);
        if (start >= a.GridBoundary) return false;
    }
    return start < a.GridExtent;
}

// Pixels covered by cells and lines, cut to the client width.
int TCustomGrid::GridWidth() const {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    return info.Horz.GridBoundary;
}

int TCustomGrid::GridHeight() const {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    return info.Vert.GridBoundary;
}

TRect TCustomGrid::CellRect(int ACol, int ARow) const { return BoxRect(ACol, ARow, ACol, ARow); }

// Corners may come in either order; any corner outside the counts gives an empty rectangle, as do
// blocks with no visible cells.
TRect TCustomGrid::BoxRect(int ALeft, int ATop, int ARight, int ABottom) const {
    if (ARight < ALeft) std::swap(ALeft, ARight);
    if (ABottom < ATop) std::swap(ATop, ABottom);
    if (ALeft < 0 || ATop < 0 || ARight >= gd()->colCount_ || ABottom >= gd()->rowCount_) return {};
    TGridDrawInfo info;
    CalcDrawInfo(info);
    auto span = [this](const TGridAxisDrawInfo& a, int first, int last, int& lo, int& hi) {
        // Clip the block to the visible cells of the axis.
        if (last >= a.FixedCellCount && first < a.FixedCellCount && a.FirstGridCell > first) {
            if (last < a.FirstGridCell) last = a.FixedCellCount - 1;
        }
        // A block starting in scrolled-out cells begins at the first one shown: columns 1 to 5
        // with column 3 first shown become 3 to 5.
        if (first >= a.FixedCellCount && first < a.FirstGridCell) first = a.FirstGridCell;
        if (last < first) return false;
        if (!cellStart(a, first, lo)) return false;
        int endCell = last;
        int s = 0;
        while (endCell >= first && !cellStart(a, endCell, s)) --endCell;
        if (endCell < first) return false;
        hi = s + std::max(0, a.GetExtent(endCell));
        hi = std::min(hi, a.GridBoundary);
        // A zero-width rectangle is still returned for a hidden last cell.
        return hi > lo || a.GetExtent(endCell) <= 0;
    };
    int l = 0, r = 0, t = 0, b = 0;
    if (!span(info.Horz, ALeft, ARight, l, r) || !span(info.Vert, ATop, ABottom, t, b)) return {};
    return {l, t, r, b};
}

TGridCoord TCustomGrid::MouseCoord(int X, int Y) const {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    // Pixels of the line after a cell belong to that cell: with 64 px columns and 1 px lines, x 64
    // hits column 0 and x 65 the first scrolling column. Cells with no step can never be hit.
    auto hit = [](const TGridAxisDrawInfo& a, int pos) {
        if (pos < 0 || pos >= a.GridBoundary) return -1;
        int start = 0;
        for (int i = 0; i < a.FixedCellCount && i < a.GridCellCount; ++i) {
            int end = start + Step(a, i);
            if (pos < end) return i;
            start = end;
        }
        for (int i = a.FirstGridCell; i < a.GridCellCount; ++i) {
            int end = start + Step(a, i);
            if (pos < end) return i;
            start = end;
        }
        return -1;
    };
    TGridCoord c{hit(info.Horz, X), hit(info.Vert, Y)};
    // Both axes must hit, or the answer is (-1,-1).
    if (c.X < 0 || c.Y < 0) return {-1, -1};
    return c;
}

void TCustomGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const {
    TGridCoord c = MouseCoord(X, Y);
    ACol = c.X;
    ARow = c.Y;
}

// Whole scrolling columns shown: 2 - 1 + 1 = 2 in the example above, and at least 1 while the
// first column is within the count.
int TCustomGrid::VisibleColCount() const {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    if (gd()->topLeft_.X >= gd()->colCount_) return 0;
    return info.Horz.LastFullVisibleCell - gd()->topLeft_.X + 1;
}

int TCustomGrid::VisibleRowCount() const {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    if (gd()->topLeft_.Y >= gd()->rowCount_) return 0;
    return info.Vert.LastFullVisibleCell - gd()->topLeft_.Y + 1;
}

// ---- extents and counts

int TCustomGrid::ColWidths(int ACol) const {
    // Indexes outside the stored widths get the default rather than an exception.
    if (ACol >= 0 && ACol < int(gd()->colWidths_.size())) return gd()->colWidths_[size_t(ACol)];
    return gd()->defaultColWidth_;
}

// The index is checked; an unchanged width does nothing; the first width that differs fills the
// vector with the default for every column.
void TCustomGrid::SetColWidths(int ACol, int v) {
    CheckIndex(ACol, gd()->colCount_);
    if (v == ColWidths(ACol)) return;
    if (gd()->colWidths_.empty()) gd()->colWidths_.assign(size_t(gd()->colCount_), gd()->defaultColWidth_);
    gd()->colWidths_[size_t(ACol)] = v;
    ColWidthsChanged();
}

int TCustomGrid::RowHeights(int ARow) const {
    if (ARow >= 0 && ARow < int(gd()->rowHeights_.size())) return gd()->rowHeights_[size_t(ARow)];
    return gd()->defaultRowHeight_;
}

void TCustomGrid::SetRowHeights(int ARow, int v) {
    CheckIndex(ARow, gd()->rowCount_);
    if (v == RowHeights(ARow)) return;
    if (gd()->rowHeights_.empty()) gd()->rowHeights_.assign(size_t(gd()->rowCount_), gd()->defaultRowHeight_);
    gd()->rowHeights_[size_t(ARow)] = v;
    RowHeightsChanged();
}

// Columns outside the stored flags are tab stops.
bool TCustomGrid::TabStops(int ACol) const {
    if (ACol >= 0 && ACol < int(gd()->tabStops_.size())) return gd()->tabStops_[size_t(ACol)];
    return true;
}

// Turning on a stop while all are on stores nothing; the first stop turned off fills the vector
// with true.
void TCustomGrid::SetTabStops(int ACol, bool v) {
    CheckIndex(ACol, gd()->colCount_);
    if (gd()->tabStops_.empty()) {
        if (v) return;
        gd()->tabStops_.assign(size_t(gd()->colCount_), true);
    }
    gd()->tabStops_[size_t(ACol)] = v;
}

// Discards every per-column width, including those set one by one.
void TCustomGrid::SetDefaultColWidth(int v) {
    gd()->colWidths_.clear();
    gd()->defaultColWidth_ = v;
    ColWidthsChanged();
}

void TCustomGrid::SetDefaultRowHeight(int v) {
    gd()->rowHeights_.clear();
    gd()->defaultRowHeight_ = v;
    RowHeightsChanged();
}

// Both painting and scroll range depend on the line width.
void TCustomGrid::SetGridLineWidth(int v) {
    if (v == gd()->gridLineWidth_) return;
    gd()->gridLineWidth_ = v;
    InvalidateGrid();
    UpdateScrollRange();
}

void TCustomGrid::SetFixedColor(TColor v) {
    if (v == gd()->fixedColor_) return;
    gd()->fixedColor_ = v;
    InvalidateGrid();
}

// Order matters little, but the editor is reloaded last, after the geometry it is placed by has
// changed.
void TCustomGrid::ColWidthsChanged() {
    UpdateScrollRange();
    InvalidateGrid();
    InvalidateEditor();
}

void TCustomGrid::RowHeightsChanged() {
    UpdateScrollRange();
    InvalidateGrid();
    InvalidateEditor();
}

void TCustomGrid::SetColCount(int v) {
    // Counts below 1 become 1; fixed columns drop to one less than the count, so at least one
    // scrolling column remains.
    if (v < 1) v = 1;
    if (v == gd()->colCount_) return;
    if (gd()->fixedCols_ >= v) gd()->fixedCols_ = v - 1;
    ChangeSize(v, gd()->rowCount_);
}

void TCustomGrid::SetRowCount(int v) {
    if (v < 1) v = 1;
    if (v == gd()->rowCount_) return;
    if (gd()->fixedRows_ >= v) gd()->fixedRows_ = v - 1;
    ChangeSize(gd()->colCount_, v);
}

// Per-cell vectors resize only if already filled, new entries taking the default. The current
// cell, anchor and first shown cell are clamped into the scrolling range: current (4,4) with 3
// columns and rows becomes (2,2). SizeChanged hears the old counts last.
void TCustomGrid::ChangeSize(int NewColCount, int NewRowCount) {
    const int oldCols = gd()->colCount_, oldRows = gd()->rowCount_;
    auto resize = [](std::vector<int>& a, int n, int def) {
        if (!a.empty()) a.resize(size_t(n), def);
    };
    resize(gd()->colWidths_, NewColCount, gd()->defaultColWidth_);
    resize(gd()->rowHeights_, NewRowCount, gd()->defaultRowHeight_);
    if (!gd()->tabStops_.empty()) gd()->tabStops_.resize(size_t(NewColCount), true);
    gd()->colCount_ = NewColCount;
    gd()->rowCount_ = NewRowCount;
    auto clampCoord = [this](TGridCoord& c) {
        c.X = std::clamp(c.X, gd()->fixedCols_, gd()->colCount_ - 1);
        c.Y = std::clamp(c.Y, gd()->fixedRows_, gd()->rowCount_ - 1);
    };
    clampCoord(gd()->current_);
    clampCoord(gd()->anchor_);
    clampCoord(gd()->topLeft_);
    // Row selection keeps the anchor on the last column whatever the count.
    if (gd()->options_.Contains(goRowSelect)) gd()->anchor_.X = gd()->colCount_ - 1;
    InvalidateGrid();
    UpdateScrollRange();
    SizeChanged(oldCols, oldRows);
}

// Throws for negative counts and for counts leaving no scrolling column. The current cell, anchor
// and first shown column all jump to the first scrolling column, without SelectCell.
void TCustomGrid::SetFixedCols(int v) {
    if (v < 0) throw EInvalidGridOperation(kIndexOutOfRange);
    if (v >= gd()->colCount_) throw EInvalidGridOperation("Fixed column count must be less than column count");
    gd()->fixedCols_ = v;
    gd()->current_.X = gd()->anchor_.X = gd()->topLeft_.X = v;
    if (gd()->options_.Contains(goRowSelect)) gd()->anchor_.X = gd()->colCount_ - 1;
    InvalidateGrid();
    UpdateScrollRange();
}

void TCustomGrid::SetFixedRows(int v) {
    if (v < 0) throw EInvalidGridOperation(kIndexOutOfRange);
    if (v >= gd()->rowCount_) throw EInvalidGridOperation("Fixed row count must be less than row count");
    gd()->fixedRows_ = v;
    gd()->current_.Y = gd()->anchor_.Y = gd()->topLeft_.Y = v;
    InvalidateGrid();
    UpdateScrollRange();
}

void TCustomGrid::SetOptions(TGridOptions v) {
    if (v == gd()->options_) return;
    // Row selection and an always-shown editor exclude each other; row selection wins.
    if (v.Contains(goRowSelect)) v >> goAlwaysShowEditor;
    gd()->options_ = v;
    // With editor mode off, the options alone decide: always-shown turns editor mode on through
    // ShowEditor, otherwise the editor is hidden and its text saved.
    if (!gd()->editorMode_) {
        if (v.Contains(goAlwaysShowEditor))
            ShowEditor();
        else
            HideEditor();
    }
    // The current cell moves to the first scrolling column and the anchor to the last column of
    // the same row.
    if (v.Contains(goRowSelect)) {
        gd()->current_.X = gd()->fixedCols_;
        gd()->anchor_ = {gd()->colCount_ - 1, gd()->current_.Y};
    }
    InvalidateGrid();
    UpdateScrollRange();
}

// ---- position and selection

TGridRect TCustomGrid::Selection() const { return Normalized(gd()->current_, gd()->anchor_); }

// Left and Top become the current cell, Right and Bottom the anchor, as given: the rectangle is
// not normalised. No SelectCell and no editor update; the view scrolls to show the current cell.
void TCustomGrid::SetSelection(const TGridRect& r) {
    TGridRect old = Selection();
    gd()->current_ = {r.Left, r.Top};
    gd()->anchor_ = {r.Right, r.Bottom};
    if (gd()->options_.Contains(goRowSelect)) {
        gd()->current_.X = gd()->fixedCols_;
        gd()->anchor_.X = gd()->colCount_ - 1;
    }
    ClampInView(gd()->current_);
    selectionMoved(old);
}

// Goes through FocusCell so SelectCell, the editor and Click all run; an unchanged column does
// nothing.
void TCustomGrid::SetCol(int v) {
    if (v == gd()->current_.X) return;
    FocusCell(v, gd()->current_.Y, true);
}

void TCustomGrid::SetRow(int v) {
    if (v == gd()->current_.Y) return;
    FocusCell(gd()->current_.X, v, true);
}

void TCustomGrid::SetLeftCol(int v) {
    if (v != gd()->topLeft_.X) MoveTopLeft(v, gd()->topLeft_.Y);
}

void TCustomGrid::SetTopRow(int v) {
    if (v != gd()->topLeft_.Y) MoveTopLeft(gd()->topLeft_.X, v);
}

// The base grid accepts every cell; TDrawGrid asks its handler.
bool TCustomGrid::SelectCell(int, int) { return true; }

// Order: move, then bring the editor to the new cell, then tell the user.
void TCustomGrid::FocusCell(int ACol, int ARow, bool MoveAnchor) {
    MoveCurrent(ACol, ARow, MoveAnchor, true);
    UpdateEdit();
    Click();
}

// Indexes are checked before SelectCell is asked; a veto leaves the position, selection and editor
// untouched.
void TCustomGrid::MoveCurrent(int ACol, int ARow, bool MoveAnchorToo, bool Show) {
    if (ACol < 0 || ARow < 0 || ACol >= gd()->colCount_ || ARow >= gd()->rowCount_)
        throw EInvalidGridOperation(kIndexOutOfRange);
    if (!SelectCell(ACol, ARow)) return;
    const TGridRect oldSel = Selection();
    const TGridCoord oldCurrent = gd()->current_;
    gd()->current_ = {ACol, ARow};
    // Without an always-shown editor, the editor is hidden and its text saved before the cell
    // changes.
    if (!gd()->options_.Contains(goAlwaysShowEditor)) HideEditor();
    // The anchor follows unless a range is being extended with range selection on.
    if (MoveAnchorToo || !gd()->options_.Contains(goRangeSelect)) {
        gd()->anchor_ = gd()->current_;
        if (gd()->options_.Contains(goRowSelect)) gd()->anchor_.X = gd()->colCount_ - 1;
    }
    if (gd()->options_.Contains(goRowSelect)) gd()->current_.X = gd()->fixedCols_;
    // The current cell's invariant (class comment): inside the counts and
    // outside the fixed band, the anchor inside the counts.
    RT_ASSERT(gd()->current_.X >= gd()->fixedCols_ && gd()->current_.X < gd()->colCount_ && gd()->current_.Y >= gd()->fixedRows_ &&
              gd()->current_.Y < gd()->rowCount_);
    RT_ASSERT(gd()->anchor_.X >= 0 && gd()->anchor_.X < gd()->colCount_ && gd()->anchor_.Y >= 0 &&
              gd()->anchor_.Y < gd()->rowCount_);
    // The old and new selection and both focus cells are repainted below.
    if (Show) ClampInView(gd()->current_);
    selectionMoved(oldSel);
    InvalidateCell(oldCurrent.X, oldCurrent.Y);
    InvalidateCell(gd()->current_.X, gd()->current_.Y);
}

void TCustomGrid::MoveAnchor(const TGridCoord& NewAnchor) {
    // Without range selection, or with editing on, there is no separate anchor: moving it moves
    // the current cell.
    if (!gd()->options_.Contains(goRangeSelect) || gd()->options_.Contains(goEditing)) {
        MoveCurrent(NewAnchor.X, NewAnchor.Y, true, true);
        return;
    }
    const TGridRect oldSel = Selection();
    gd()->anchor_ = NewAnchor;
    if (gd()->options_.Contains(goRowSelect)) gd()->anchor_.X = gd()->colCount_ - 1;
    // The view follows the coordinate asked for, not the row-selection anchor, so the pointer's
    // column stays in view.
    ClampInView(NewAnchor);
    selectionMoved(oldSel);
}

void TCustomGrid::selectionMoved(const TGridRect& oldSel) {
    const TGridRect sel = Selection();
    if (sel == oldSel) return;
    // Only the cells that changed state need paint; the union is simpler
    // and costs one more strip at most.
    invalidateGridRect(oldSel);
    invalidateGridRect(sel);
}

void TCustomGrid::ClampInView(const TGridCoord& Coord) {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    int left = gd()->topLeft_.X, top = gd()->topLeft_.Y;
    // Fixed cells never scroll. A cell before the first shown becomes the first; the first shown
    // cell never moves the view, even when wider than it; a fully shown cell needs nothing.
    auto clampAxis = [](const TGridAxisDrawInfo& a, int cell, int first, int& newFirst) {
        if (cell < a.FixedCellCount) return;
        if (cell < first) {
            newFirst = cell;
            return;
        }
        if (cell <= a.LastFullVisibleCell && a.GridBoundary > 0 && cell < a.GridCellCount &&
            !(a.LastFullVisibleCell == first && cell == first))
            return;
        if (cell == first) return;
        // Walk back from the cell until the scrolling area is full.
        int room = a.GridExtent + a.EffectiveLineWidth - a.FixedBoundary;
        int f = cell;
        room -= Step(a, cell);
        while (f - 1 >= a.FixedCellCount && room - Step(a, f - 1) >= 0) {
            --f;
            room -= Step(a, f);
        }
        // The view never moves backwards here; only forward to bring the cell in.
        newFirst = std::max(f, first);
    };
    clampAxis(info.Horz, Coord.X, gd()->topLeft_.X, left);
    clampAxis(info.Vert, Coord.Y, gd()->topLeft_.Y, top);
    if (left != gd()->topLeft_.X || top != gd()->topLeft_.Y) MoveTopLeft(left, top);
}

void TCustomGrid::MoveTopLeft(int ALeft, int ATop) {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    // Clamped between the fixed count and maxTopLeft, so the last cells never leave empty space
    // behind them; an unchanged result does nothing.
    ALeft = std::clamp(ALeft, gd()->fixedCols_, std::max(gd()->fixedCols_, maxTopLeft(info.Horz)));
    ATop = std::clamp(ATop, gd()->fixedRows_, std::max(gd()->fixedRows_, maxTopLeft(info.Vert)));
    if (ALeft == gd()->topLeft_.X && ATop == gd()->topLeft_.Y) return;
    const TGridCoord old = gd()->topLeft_;
    gd()->topLeft_ = {ALeft, ATop};
    topLeftMoved(old);
}

// Scrolls the pixels of the scrolling area by the distance of the cells
// that left or entered the view; a jump larger than the view repaints.
void TCustomGrid::topLeftMoved(const TGridCoord& old) {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    // Pixels between the old and new first cells, negative when scrolling forward (contents move
    // left or up): from column 1 to 3 with 65 px steps gives -130. Summing stops once past the
    // view, since the area is then repainted.
    auto distance = [](const TGridAxisDrawInfo& a, int from, int to) {
        int d = 0;
        const int lo = std::min(from, to), hi = std::max(from, to);
        const int limit = a.GridExtent - a.FixedBoundary;
        for (int i = lo; i < hi && d <= limit; ++i) d += Step(a, i);
        return from < to ? -d : d;
    };
    const int dx = distance(info.Horz, old.X, gd()->topLeft_.X);
    const int dy = distance(info.Vert, old.Y, gd()->topLeft_.Y);
    const int areaW = info.Horz.GridExtent - info.Horz.FixedBoundary;
    const int areaH = info.Vert.GridExtent - info.Vert.FixedBoundary;
    // Jumps of a whole view or more, and moves on both axes at once, repaint everything instead.
    if (std::abs(dx) >= areaW || std::abs(dy) >= areaH || (dx && dy))
        InvalidateGrid();
    else
        ScrollData(dx, dy);
    // The row-selection focus frame spans the shown part of the row, so it moves with the view.
    if (gd()->options_.Contains(goRowSelect)) invalidateGridRect(Selection());
    UpdateScrollRange();
    TopLeftChanged();
    // The editor is reloaded and moved onto its cell's new position.
    InvalidateEditor();
}

// Only the scrolling area moves; the fixed bands stay put and the uncovered strip is repainted by
// the widget's scroll.
void TCustomGrid::ScrollData(int DX, int DY) {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    QWidget* w = ClientWidgetOf(this);
    if (!w) return;
    if (DX) {
        QRect area(info.Horz.FixedBoundary, 0, info.Horz.GridExtent - info.Horz.FixedBoundary, info.Vert.GridExtent);
        w->scroll(DX, 0, area);
    }
    if (DY) {
        QRect area(0, info.Vert.FixedBoundary, info.Horz.GridExtent, info.Vert.GridExtent - info.Vert.FixedBoundary);
        w->scroll(0, DY, area);
    }
}

void TCustomGrid::TopLeftChanged() {
    if (OnTopLeftChanged) OnTopLeftChanged(this);
}

// Bars count scrolling cells from the first after the fixed band. With a maximum first row of 3, 1
// fixed row, first row 1 and 2 rows fully shown: range 0 to 3, page 2, position 0.
void TCustomGrid::UpdateScrollRange() {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const TScrollStyle bars = ScrollBars();
    if (bars == ssVertical || bars == ssBoth) {
        const int maxTop = maxTopLeft(info.Vert);
        const int visible = std::max(1, info.Vert.LastFullVisibleCell - gd()->topLeft_.Y + 1);
        SetScrollRange(sbVertical, 0, std::max(0, maxTop - gd()->fixedRows_) + visible - 1, visible);
        SetScrollPos(sbVertical, gd()->topLeft_.Y - gd()->fixedRows_);
    }
    if (bars == ssHorizontal || bars == ssBoth) {
        const int maxLeft = maxTopLeft(info.Horz);
        const int visible = std::max(1, info.Horz.LastFullVisibleCell - gd()->topLeft_.X + 1);
        SetScrollRange(sbHorizontal, 0, std::max(0, maxLeft - gd()->fixedCols_) + visible - 1, visible);
        SetScrollPos(sbHorizontal, gd()->topLeft_.X - gd()->fixedCols_);
    }
}

// Focus moves to the grid first. A page is the fully shown cells less one, at least one. Thumb
// positions count from the first scrolling cell; MoveTopLeft clamps every target.
void TCustomGrid::ScrollBarChanged(TScrollBarKind Kind, TScrollCode Code, int Pos) {
    if (CanFocus() && !IsActiveControl()) SetFocus();
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const bool vert = Kind == sbVertical;
    const auto& a = vert ? info.Vert : info.Horz;
    const int first = vert ? gd()->topLeft_.Y : gd()->topLeft_.X;
    const int fixed = vert ? gd()->fixedRows_ : gd()->fixedCols_;
    const int page = std::max(1, a.LastFullVisibleCell - first);
    int target = first;
    switch (Code) {
    case scLineUp: target = first - 1; break;
    case scLineDown: target = first + 1; break;
    case scPageUp: target = first - page; break;
    case scPageDown: target = first + page; break;
    case scTop: target = fixed; break;
    case scBottom: target = maxTopLeft(a); break;
    case scTrack:
        // Dragging the thumb only scrolls live with goThumbTracking; otherwise the final position
        // arrives separately.
        if (!gd()->options_.Contains(goThumbTracking)) return;
        target = fixed + Pos;
        break;
    case scPosition: target = fixed + Pos; break;
    default: return;
    }
    if (vert)
        MoveTopLeft(gd()->topLeft_.X, target);
    else
        MoveTopLeft(target, gd()->topLeft_.Y);
    // The bar is refreshed even when the clamp left the view where it was, so a thumb dragged too
    // far snaps back.
    UpdateScrollRange();
}

// ---- invalidation

void TCustomGrid::invalidateGridRect(const TGridRect& r) {
    TRect box = BoxRect(r.Left, r.Top, r.Right, r.Bottom);
    if (IsRectEmpty(box)) return;
    // Lines around the cells belong to them for repainting (focus frames).
    InflateRect(box, gd()->gridLineWidth_, gd()->gridLineWidth_);
    TCustomControl::InvalidateRect(box);
}

void TCustomGrid::InvalidateRect(const TGridRect& r) { invalidateGridRect(r); }

void TCustomGrid::InvalidateCell(int ACol, int ARow) { invalidateGridRect({ACol, ARow, ACol, ARow}); }

// Every row, fixed ones included.
void TCustomGrid::InvalidateCol(int ACol) { invalidateGridRect({ACol, 0, ACol, gd()->rowCount_ - 1}); }

void TCustomGrid::InvalidateRow(int ARow) { invalidateGridRect({0, ARow, gd()->colCount_ - 1, ARow}); }

// The whole control, not just the cells.
void TCustomGrid::InvalidateGrid() { Invalidate(); }

// ---- painting

void TCustomGrid::drawLines(const TGridAxisDrawInfo& horz, const TGridAxisDrawInfo& vert, bool doHorz, bool doVert,
                            int firstCol, int firstRow, const TRect& area, TColor lineColor, TColor fillColor) {
    TCanvas* c = Canvas();
    if (area.Right <= area.Left || area.Bottom <= area.Top) return;
    auto lines = [&](const TGridAxisDrawInfo& a, int first, int from, int to, bool vertical, bool wanted) {
        if (a.EffectiveLineWidth <= 0) return;
        std::vector<TPoint> pts;
        std::vector<int> counts;
        int pos = vertical ? area.Left : area.Top;
        const int stop = vertical ? area.Right : area.Bottom;
        for (int i = first; i < a.GridCellCount && pos < stop; ++i) {
            pos += a.GetExtent(i);
            const int at = pos + a.EffectiveLineWidth / 2;
            if (vertical) {
                pts.push_back({at, from});
                pts.push_back({at, to});
            } else {
                pts.push_back({from, at});
                pts.push_back({to, at});
            }
            counts.push_back(2);
            pos += a.EffectiveLineWidth;
        }
        if (pts.empty()) return;
        c->Pen()->SetStyle(psSolid);
        c->Pen()->SetMode(pmCopy);
        c->Pen()->SetWidth(a.EffectiveLineWidth);
        c->Pen()->SetColor(wanted ? lineColor : fillColor);
        c->PolyPolyline(pts, counts);
    };
    lines(horz, firstCol, area.Top, area.Bottom, true, doVert);
    lines(vert, firstRow, area.Left, area.Right, false, doHorz);
}

// Walks cells from the area's corner. Cells of no extent or outside the clip are skipped; the
// focused-and-edited cell is not painted because the editor covers it. Fixed cells never get the
// focused or selected states.
void TCustomGrid::drawCells(int firstCol, int firstRow, const TRect& area, const TGridDrawInfo& info, TColor color,
                            TGridDrawState includeState, const TRect& clip) {
    TCanvas* c = Canvas();
    const bool focusedGrid = IsActiveControl();
    const TGridRect sel = Selection();
    const bool editing =
        gd()->options_.Contains(goEditing) && gd()->editorMode_ && gd()->inplaceEdit_ && gd()->inplaceEdit_->Visible();
    int top = area.Top;
    for (int row = firstRow; row < gd()->rowCount_ && top < area.Bottom; ++row) {
        const int h = RowHeights(row);
        const int bottom = top + h;
        int left = area.Left;
        for (int col = firstCol; col < gd()->colCount_ && left < area.Right; ++col) {
            const int w = ColWidths(col);
            const TRect where{left, top, left + w, bottom};
            if (w > 0 && h > 0 && Intersects(where, clip)) {
                TGridDrawState state = includeState;
                const bool isFixed = includeState.Contains(gdFixed);
                const bool isFocused = !isFixed && focusedGrid && col == gd()->current_.X && row == gd()->current_.Y;
                if (isFocused) state << gdFocused;
                if (!isFixed && InGridRect(col, row, sel)) state << gdSelected;
                if (!(isFocused && editing)) {
                    if (gd()->defaultDrawing_) {
                        c->SetFont(Font());
                        // The focused cell keeps the plain colour unless goDrawFocusSelected or
                        // row selection asks for highlight on it too.
                        if (state.Contains(gdSelected) &&
                            (!state.Contains(gdFocused) || gd()->options_.Contains(goDrawFocusSelected) ||
                             gd()->options_.Contains(goRowSelect))) {
                            c->Brush()->SetColor(clHighlight);
                            c->Font()->SetColor(clHighlightText);
                        } else {
                            c->Brush()->SetColor(color);
                        }
                        c->Brush()->SetStyle(bsSolid);
                        c->FillRect(where);
                    }
                    // DrawCell runs after the background, so derived grids paint over the fill.
                    DrawCell(col, row, where, state);
                    if (gd()->defaultDrawing_ && isFixed) {
                        TRect edge = where;
                        unsigned flags = 0;
                        if (gd()->options_.Contains(goFixedVertLine)) flags |= BF_RIGHT;
                        if (gd()->options_.Contains(goFixedHorzLine)) flags |= BF_BOTTOM;
                        if (flags) c->DrawEdge(edge, BDR_RAISEDINNER, flags | BF_TOPLEFT);
                    }
                    // No frame with an always-shown editor, whose widget marks the cell, nor with
                    // row selection, which gets one frame around the whole row in Paint.
                    if (gd()->defaultDrawing_ && isFocused &&
                        !(gd()->options_.Contains(goEditing) && gd()->options_.Contains(goAlwaysShowEditor)) &&
                        !gd()->options_.Contains(goRowSelect))
                        c->DrawFocusRect(where);
                }
            }
            // Advances by extent plus line; the max stops a negative width from moving the next
            // cell back over this one.
            left = std::max(left, where.Right + info.Horz.EffectiveLineWidth);
        }
        top = std::max(top, bottom + info.Vert.EffectiveLineWidth);
    }
}

// Lines are drawn first, then the four cell regions (corner, fixed rows, fixed columns, scrolling
// cells), then the row-selection frame, the background beyond the cells, and any sizing or drop
// line last so it lies on top.
void TCustomGrid::Paint() {
    TCanvas* c = Canvas();
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const auto& h = info.Horz;
    const auto& v = info.Vert;
    const TRect clip = c->ClipRect();
    TColor lineColor = clSilver;
    // Scrolling lines are silver, or gray on a silver background where silver would vanish;
    // ColorToRGB resolves system colours before comparing.
    if (ColorToRGB(Color()) == clSilver) lineColor = clGray;

    const TRect fixedFixed{0, 0, h.FixedBoundary, v.FixedBoundary};
    const TRect fixedRows{h.FixedBoundary, 0, h.GridBoundary, v.FixedBoundary};
    const TRect fixedCols{0, v.FixedBoundary, h.FixedBoundary, v.GridBoundary};
    const TRect cells{h.FixedBoundary, v.FixedBoundary, h.GridBoundary, v.GridBoundary};
    const bool fh = gd()->options_.Contains(goFixedHorzLine), fv = gd()->options_.Contains(goFixedVertLine);
    drawLines(h, v, fh, fv, 0, 0, fixedFixed, clBlack, gd()->fixedColor_);
    drawLines(h, v, fh, fv, gd()->topLeft_.X, 0, fixedRows, clBlack, gd()->fixedColor_);
    drawLines(h, v, fh, fv, 0, gd()->topLeft_.Y, fixedCols, clBlack, gd()->fixedColor_);
    drawLines(h, v, gd()->options_.Contains(goHorzLine), gd()->options_.Contains(goVertLine), gd()->topLeft_.X,
              gd()->topLeft_.Y, cells, lineColor, Color());

    drawCells(0, 0, fixedFixed, info, gd()->fixedColor_, {gdFixed}, clip);
    drawCells(gd()->topLeft_.X, 0, fixedRows, info, gd()->fixedColor_, {gdFixed}, clip);
    drawCells(0, gd()->topLeft_.Y, fixedCols, info, gd()->fixedColor_, {gdFixed}, clip);
    drawCells(gd()->topLeft_.X, gd()->topLeft_.Y, cells, info, Color(), {}, clip);

    if (gd()->defaultDrawing_ && gd()->options_.Contains(goRowSelect) && IsActiveControl()) {
        const TGridRect sel = Selection();
        // The frame starts at the first shown column, as the fixed columns are not part of the
        // selection's highlight.
        TRect box = BoxRect(std::max(sel.Left, gd()->topLeft_.X), sel.Top, sel.Right, sel.Bottom);
        if (!IsRectEmpty(box)) c->DrawFocusRect(box);
    }

    c->Brush()->SetColor(Color());
    c->Brush()->SetStyle(bsSolid);
    // Right of the last column down the whole height, then below the last row up to the cells'
    // width, so the bottom-right corner is filled once.
    if (h.GridBoundary < h.GridExtent) c->FillRect({h.GridBoundary, 0, h.GridExtent, v.GridExtent});
    if (v.GridBoundary < v.GridExtent) c->FillRect({0, v.GridBoundary, h.GridBoundary, v.GridExtent});
    drawSizingLine();
}

// The sizing or drop line of a mouse operation in progress: a dotted line
// across the grid, drawn as part of the paint so that no XOR drawing
// outside a paint is needed.
void TCustomGrid::drawSizingLine() {
    // Only mouse operations in progress draw a line.
    if (gd()->gridState_ != gsColSizing && gd()->gridState_ != gsRowSizing && gd()->gridState_ != gsColMoving &&
        gd()->gridState_ != gsRowMoving)
        return;
    TGridDrawInfo info;
    CalcDrawInfo(info);
    TCanvas* c = Canvas();
    c->Pen()->SetStyle(psDot);
    c->Pen()->SetWidth(1);
    c->Pen()->SetColor(clBlack);
    if (gd()->gridState_ == gsColSizing) {
        c->MoveTo(gd()->sizingPos_, 0);
        c->LineTo(gd()->sizingPos_, info.Vert.GridBoundary);
    } else if (gd()->gridState_ == gsRowSizing) {
        c->MoveTo(0, gd()->sizingPos_);
        c->LineTo(info.Horz.GridBoundary, gd()->sizingPos_);
    } else if (gd()->gridState_ == gsColMoving) {
        // The drop line sits on the target's far side from the origin: dragging column 2 onto
        // column 4 marks column 4's right edge; onto column 1, column 1's left edge.
        TRect r = CellRect(gd()->movePos_, 0);
        int x = gd()->movePos_ > gd()->moveIndex_ ? r.Right : r.Left;
        c->MoveTo(x, 0);
        c->LineTo(x, info.Vert.GridBoundary);
    } else {
        TRect r = CellRect(0, gd()->movePos_);
        int y = gd()->movePos_ > gd()->moveIndex_ ? r.Bottom : r.Top;
        c->MoveTo(0, y);
        c->LineTo(info.Horz.GridBoundary, y);
    }
    c->Pen()->SetStyle(psSolid);
}

// ---- the editor

bool TCustomGrid::IsActiveControl() const {
    if (Focused()) return true;
    return gd()->inplaceEdit_ && gd()->inplaceEdit_->Focused();
}

// Hook for grids needing another editor class; the grid is set on the result by UpdateEdit.
TInplaceEdit* TCustomGrid::CreateEditor() { return new TInplaceEdit(this); }

// Editing must be on, row selection off, editor mode on, and either the editor always shown or
// focus in the grid or its editor.
bool TCustomGrid::CanEditShow() {
    return gd()->options_.Contains(goEditing) && !gd()->options_.Contains(goRowSelect) && gd()->editorMode_ &&
           (gd()->options_.Contains(goAlwaysShowEditor) || IsActiveControl());
}

// Creates the editor on first need. A cell change first saves the old cell's text through
// HideEdit, then loads the new one; the editor is then placed on the current cell's rectangle.
void TCustomGrid::UpdateEdit() {
    if (!CanEditShow()) return;
    if (!gd()->inplaceEdit_) {
        gd()->inplaceEdit_ = CreateEditor();
        TInplaceEditPrivate::get(gd()->inplaceEdit_)->grid_ = this;
        gd()->inplaceEdit_->SetParent(this);
        gd()->inplaceEdit_->SetFont(Font());
    }
    auto load = [this] {
        gd()->inplaceCol_ = gd()->current_.X;
        gd()->inplaceRow_ = gd()->current_.Y;
        gd()->inplaceEdit_->UpdateContents();
        // The editor's limit of -1 marks the cell as unchangeable for the key and paste filters.
        gd()->canEditModify_ = gd()->inplaceEdit_->MaxLength() != -1;
        gd()->inplaceEdit_->SelectAll();
    };
    if (gd()->inplaceCol_ == -1)
        load();
    else if (gd()->inplaceCol_ != gd()->current_.X || gd()->inplaceRow_ != gd()->current_.Y) {
        HideEdit();
        load();
    }
    // Checked again, as loading runs grid hooks that may change what CanEditShow sees.
    if (CanEditShow()) gd()->inplaceEdit_->Move(CellRect(gd()->current_.X, gd()->current_.Y));
}

// Writes the editor's text back to the cell it was loaded from, not to the current cell.
void TCustomGrid::UpdateText() {
    if (gd()->inplaceEdit_ && gd()->inplaceCol_ != -1 && gd()->inplaceRow_ != -1)
        SetEditText(gd()->inplaceCol_, gd()->inplaceRow_, gd()->inplaceEdit_->GetText());
}

// Saves, forgets the loaded cell and hides, but leaves editor mode as it is, so the next
// UpdateEdit may show the editor again.
void TCustomGrid::HideEdit() {
    if (!gd()->inplaceEdit_) return;
    UpdateText();
    gd()->inplaceCol_ = gd()->inplaceRow_ = -1;
    gd()->inplaceEdit_->HideEditor();
}

void TCustomGrid::ShowEditor() {
    gd()->editorMode_ = true;
    UpdateEdit();
}

void TCustomGrid::HideEditor() {
    gd()->editorMode_ = false;
    HideEdit();
}

// The editor's text is replaced by the single typed character with the caret after it, instead of
// the usual select-all load.
void TCustomGrid::ShowEditorChar(char32_t ch) {
    ShowEditor();
    if (gd()->inplaceEdit_ && gd()->inplaceEdit_->Visible()) {
        // Typed text goes in as if keyed in the editor, so SetEditText sees it.
        auto* line = static_cast<QLineEdit*>(WidgetOf(gd()->inplaceEdit_));
        line->setText(QString::fromUcs4(&ch, 1));
        gd()->inplaceEdit_->Deselect();
    }
}

void TCustomGrid::SetEditorMode(bool v) {
    if (v == gd()->editorMode_) return;
    if (v) {
        ShowEditor();
        // Turning editor mode on by property leaves the caret at the end rather than the text
        // selected.
        if (gd()->inplaceEdit_) gd()->inplaceEdit_->Deselect();
    } else {
        HideEditor();
    }
}

// No save first: edits already reached SetEditText as they were typed through EditorTextChanged.
void TCustomGrid::InvalidateEditor() {
    gd()->inplaceCol_ = gd()->inplaceRow_ = -1;
    UpdateEdit();
}

// Focus left the editor for something other than the grid; an always-shown editor stays.
void TCustomGrid::EditorExit() {
    if (!Focused() && !gd()->options_.Contains(goAlwaysShowEditor)) HideEdit();
}

// Each change goes to the loaded cell at once; nothing is written when no cell is loaded.
void TCustomGrid::EditorTextChanged(const std::string& text) {
    if (gd()->inplaceCol_ != -1 && gd()->inplaceRow_ != -1) SetEditText(gd()->inplaceCol_, gd()->inplaceRow_, text);
}

// ---- moving columns and rows

void TCustomGrid::MoveColumn(int FromIndex, int ToIndex) {
    CheckIndex(FromIndex, gd()->colCount_);
    CheckIndex(ToIndex, gd()->colCount_);
    if (FromIndex == ToIndex) return;
    if (!gd()->colWidths_.empty()) {
        int w = gd()->colWidths_[size_t(FromIndex)];
        gd()->colWidths_.erase(gd()->colWidths_.begin() + FromIndex);
        gd()->colWidths_.insert(gd()->colWidths_.begin() + ToIndex, w);
    }
    if (!gd()->tabStops_.empty()) {
        bool t = gd()->tabStops_[size_t(FromIndex)];
        gd()->tabStops_.erase(gd()->tabStops_.begin() + FromIndex);
        gd()->tabStops_.insert(gd()->tabStops_.begin() + ToIndex, t);
    }
    // Moving column 1 to 3: 1 becomes 3, 2 becomes 1, 3 becomes 2, 4 stays. Moving 3 to 1 shifts 1
    // and 2 up by one.
    auto follow = [&](int& x) {
        if (x == FromIndex)
            x = ToIndex;
        else if (FromIndex < ToIndex && x > FromIndex && x <= ToIndex)
            --x;
        else if (FromIndex > ToIndex && x >= ToIndex && x < FromIndex)
            ++x;
    };
    follow(gd()->current_.X);
    // Under row selection the anchor stays on the last column.
    if (!gd()->options_.Contains(goRowSelect)) follow(gd()->anchor_.X);
    if (gd()->inplaceCol_ != -1) follow(gd()->inplaceCol_);
    // ColumnMoved runs before the repaint and editor reload, so derived data is already in its new
    // place when the editor reads it.
    ColumnMoved(FromIndex, ToIndex);
    if (!gd()->colWidths_.empty()) ColWidthsChanged();
    InvalidateGrid();
    InvalidateEditor();
}

void TCustomGrid::MoveRow(int FromIndex, int ToIndex) {
    CheckIndex(FromIndex, gd()->rowCount_);
    CheckIndex(ToIndex, gd()->rowCount_);
    if (FromIndex == ToIndex) return;
    if (!gd()->rowHeights_.empty()) {
        int h = gd()->rowHeights_[size_t(FromIndex)];
        gd()->rowHeights_.erase(gd()->rowHeights_.begin() + FromIndex);
        gd()->rowHeights_.insert(gd()->rowHeights_.begin() + ToIndex, h);
    }
    auto follow = [&](int& y) {
        if (y == FromIndex)
            y = ToIndex;
        else if (FromIndex < ToIndex && y > FromIndex && y <= ToIndex)
            --y;
        else if (FromIndex > ToIndex && y >= ToIndex && y < FromIndex)
            ++y;
    };
    follow(gd()->current_.Y);
    follow(gd()->anchor_.Y);
    if (gd()->inplaceRow_ != -1) follow(gd()->inplaceRow_);
    RowMoved(FromIndex, ToIndex);
    if (!gd()->rowHeights_.empty()) RowHeightsChanged();
    InvalidateGrid();
    InvalidateEditor();
}

// Moves the column to the end, then drops the last column; a one-column grid keeps its single
// column, as the count never goes below 1.
void TCustomGrid::DeleteColumn(int ACol) {
    MoveColumn(ACol, gd()->colCount_ - 1);
    SetColCount(gd()->colCount_ - 1);
}

void TCustomGrid::DeleteRow(int ARow) {
    MoveRow(ARow, gd()->rowCount_ - 1);
    SetRowCount(gd()->rowCount_ - 1);
}

// ---- keyboard

void TCustomGrid::KeyDown(Word& Key, TShiftState Shift) {
    TCustomControl::KeyDown(Key, Shift);
    if (!Key || !CanGridAcceptKey(Key, Shift)) return;
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const bool rowSelect = gd()->options_.Contains(goRowSelect);
    // A page is the fully shown cells less one: with columns 1 and 2 fully shown from column 1,
    // one column.
    const int pageWidth = std::max(1, info.Horz.LastFullVisibleCell - gd()->topLeft_.X);
    const int pageHeight = std::max(1, info.Vert.LastFullVisibleCell - gd()->topLeft_.Y);
    TGridCoord newTopLeft = gd()->topLeft_;
    // Shift+arrows extend the range from its moving corner, the anchor.
    const bool extending = Shift.Contains(ssShift) && Key != VK_TAB && gd()->options_.Contains(goRangeSelect) &&
                           !gd()->options_.Contains(goEditing) && !rowSelect;
    // Shift+arrows move the anchor rather than the current cell, so the current cell stays put
    // while the range grows.
    TGridCoord newCurrent = extending ? gd()->anchor_ : gd()->current_;
    bool handled = true;
    if (Shift.Contains(ssCtrl)) {
        switch (Key) {
        // Ctrl+Up and Ctrl+Down scroll without moving the current cell.
        case VK_UP: --newTopLeft.Y; break;
        case VK_DOWN: ++newTopLeft.Y; break;
        case VK_LEFT:
            if (!rowSelect) {
                newCurrent.X -= pageWidth;
                newTopLeft.X -= pageWidth;
            }
            break;
        case VK_RIGHT:
            if (!rowSelect) {
                newCurrent.X += pageWidth;
                newTopLeft.X += pageWidth;
            }
            break;
        // Ctrl+Page Up and Page Down jump to the first and last fully shown rows.
        case VK_PRIOR: newCurrent.Y = gd()->topLeft_.Y; break;
        case VK_NEXT: newCurrent.Y = info.Vert.LastFullVisibleCell; break;
        case VK_HOME:
            newCurrent.X = gd()->fixedCols_;
            newCurrent.Y = gd()->fixedRows_;
            break;
        case VK_END:
            newCurrent.X = gd()->colCount_ - 1;
            newCurrent.Y = gd()->rowCount_ - 1;
            break;
        default: handled = false; break;
        }
    } else {
        switch (Key) {
        case VK_UP: --newCurrent.Y; break;
        case VK_DOWN: ++newCurrent.Y; break;
        case VK_LEFT:
            if (rowSelect)
                --newTopLeft.X;
            else
                --newCurrent.X;
            break;
        case VK_RIGHT:
            if (rowSelect)
                ++newTopLeft.X;
            else
                ++newCurrent.X;
            break;
        case VK_NEXT:
            newCurrent.Y += pageHeight;
            newTopLeft.Y += pageHeight;
            break;
        case VK_PRIOR:
            newCurrent.Y -= pageHeight;
            newTopLeft.Y -= pageHeight;
            break;
        case VK_HOME:
            if (rowSelect)
                newCurrent.Y = gd()->fixedRows_;
            else
                newCurrent.X = gd()->fixedCols_;
            break;
        case VK_END:
            if (rowSelect)
                newCurrent.Y = gd()->rowCount_ - 1;
            else
                newCurrent.X = gd()->colCount_ - 1;
            break;
        case VK_TAB:
            if (!Shift.Contains(ssAlt) && gd()->options_.Contains(goTabs)) {
                const bool back = Shift.Contains(ssShift);
                TGridCoord c = gd()->current_;
                // Steps cell by cell, wrapping from a row's last column to the next row's first
                // scrolling column and from the last row to the first scrolling row, skipping
                // columns without a tab stop, until it comes back to the start: with 5 columns and
                // 1 fixed, forward from (4,2) gives (1,3).
                do {
                    if (back) {
                        if (--c.X < gd()->fixedCols_) {
                            c.X = gd()->colCount_ - 1;
                            if (--c.Y < gd()->fixedRows_) c.Y = gd()->rowCount_ - 1;
                        }
                    } else {
                        if (++c.X >= gd()->colCount_) {
                            c.X = gd()->fixedCols_;
                            if (++c.Y >= gd()->rowCount_) c.Y = gd()->fixedRows_;
                        }
                    }
                } while (!(c == gd()->current_) && !TabStops(c.X));
                newCurrent = c;
            } else {
                handled = false;
            }
            break;
        // F2 turns editor mode on; the position stays, as nothing here changed it.
        case VK_F2: SetEditorMode(true); break;
        default: handled = false; break;
        }
    }
    if (!handled) return;
    // Clamp into the grid and scroll before moving the current cell.
    const int maxLeft = maxTopLeft(info.Horz), maxTop = maxTopLeft(info.Vert);
    newTopLeft.X = std::clamp(newTopLeft.X, gd()->fixedCols_, std::max(gd()->fixedCols_, maxLeft));
    newTopLeft.Y = std::clamp(newTopLeft.Y, gd()->fixedRows_, std::max(gd()->fixedRows_, maxTop));
    newCurrent.X = std::clamp(newCurrent.X, gd()->fixedCols_, gd()->colCount_ - 1);
    newCurrent.Y = std::clamp(newCurrent.Y, gd()->fixedRows_, gd()->rowCount_ - 1);
    if (!(newTopLeft == gd()->topLeft_)) MoveTopLeft(newTopLeft.X, newTopLeft.Y);
    if (extending) {
        if (!(newCurrent == gd()->anchor_)) {
            MoveAnchor(newCurrent);
            Click();
        }
    } else if (!(newCurrent == gd()->current_)) {
        { MoveCurrent(newCurrent.X, newCurrent.Y, true, true); }
        UpdateEdit();
        Click();
    }
    // A Tab the grid used is swallowed, so focus does not leave the grid.
    if (Key == VK_TAB) Key = 0;
}

void TCustomGrid::KeyPress(char32_t& Key) {
    TCustomControl::KeyPress(Key);
    if (!Key) return;
    // Without an always-shown editor, Enter toggles editor mode; the text is saved when it turns
    // off.
    if (!gd()->options_.Contains(goAlwaysShowEditor) && Key == '\r') {
        if (gd()->editorMode_)
            HideEditor();
        else
            ShowEditor();
        Key = 0;
        return;
    }
    if (gd()->options_.Contains(goEditing) && !gd()->editorMode_ && (Key == 8 || Key >= 32) && CanEditShow() == false) {
        // CanEditShow needs EditorMode; decide on the other conditions.
        gd()->editorMode_ = true;
        const bool ok = CanEditShow();
        gd()->editorMode_ = false;
        // Typing a printable key or backspace into a cell not being edited opens the editor with
        // that character as its whole text: typing 'a' leaves 'a' with the caret after it.
        if (ok && CanEditModify() && CanEditAcceptKey(Key)) {
            ShowEditorChar(Key);
            Key = 0;
        }
    }
}

// ---- mouse

bool TCustomGrid::CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos, int& SizingOfs) {
    State = gsNormal;
    Index = -1;
    if (!gd()->options_.Contains(goColSizing) && !gd()->options_.Contains(goRowSizing)) return false;
    TGridDrawInfo info;
    CalcDrawInfo(info);
    auto findZone = [&](const TGridAxisDrawInfo& a, int pos) {
        const int lw = a.EffectiveLineWidth;
        const int half = lw >= 7 ? 0 : (7 - lw) / 2;
        const int zone = lw >= 7 ? lw : 7;
        int line = a.FixedBoundary;
        int start = 0;
        // Lines after fixed cells are not sizing zones; the scrolling ones are.
        line = 0;
        for (int i = 0; i < a.FixedCellCount; ++i) line += Step(a, i);
        (void)start;
        for (int i = a.FirstGridCell; i < a.GridCellCount; ++i) {
            line += Step(a, i);
            // Lines past the view end the search.
            if (line - lw > a.GridExtent) break;
            const int zoneStart = line - lw - half;
            if (pos >= zoneStart && pos < zoneStart + zone) {
                Index = i;
                SizingPos = line - lw;
                SizingOfs = SizingPos - pos;
                return true;
            }
        }
        return false;
    };
    if (gd()->options_.Contains(goColSizing) && Y >= 0 && Y < info.Vert.FixedBoundary && X >= info.Horz.FixedBoundary) {
        if (findZone(info.Horz, X)) State = gsColSizing;
    } else if (gd()->options_.Contains(goRowSizing) && X >= 0 && X < info.Horz.FixedBoundary &&
               Y >= info.Vert.FixedBoundary) {
        if (findZone(info.Vert, Y)) State = gsRowSizing;
    }
    return State != gsNormal;
}

// The editor's text is saved first. If the grid cannot become the focus holder, capture is
// released and only the base handler runs. Double clicks start nothing.
void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    HideEdit();
    if (CanFocus() && !IsActiveControl()) SetFocus();
    if (!IsActiveControl()) {
        SetMouseCapture(false);
        TCustomControl::MouseDown(Button, Shift, X, Y);
        return;
    }
    gd()->lastMouse = {X, Y};
    if (Button == mbLeft && !Shift.Contains(ssDouble)) {
        TGridState st;
        int idx, pos, ofs;
        // Sizing zones win over the cells under them.
        if (CalcSizingState(X, Y, st, idx, pos, ofs)) {
            gd()->gridState_ = st;
            gd()->sizingIndex_ = idx;
            gd()->sizingPos_ = pos;
            gd()->sizingOfs_ = ofs;
            SetMouseCapture(true);
            Invalidate();
        } else {
            TGridCoord cell = MouseCoord(X, Y);
            if (cell.X >= 0 && cell.Y >= 0) {
                // Column dragging starts from the fixed rows over a scrolling column, and only if
                // BeginColumnDrag agrees.
                if (gd()->options_.Contains(goColMoving) && cell.Y < gd()->fixedRows_ && cell.X >= gd()->fixedCols_) {
                    gd()->moveIndex_ = gd()->movePos_ = cell.X;
                    if (BeginColumnDrag(gd()->moveIndex_, gd()->movePos_, {X, Y})) {
                        gd()->gridState_ = gsColMoving;
                        SetMouseCapture(true);
                        gd()->timer.start();
                        Invalidate();
                    }
                } else if (gd()->options_.Contains(goRowMoving) && cell.X < gd()->fixedCols_ && cell.Y >= gd()->fixedRows_) {
                    gd()->moveIndex_ = gd()->movePos_ = cell.Y;
                    if (BeginRowDrag(gd()->moveIndex_, gd()->movePos_, {X, Y})) {
                        gd()->gridState_ = gsRowMoving;
                        SetMouseCapture(true);
                        gd()->timer.start();
                        Invalidate();
                    }
                } else if (cell.X >= gd()->fixedCols_ && cell.Y >= gd()->fixedRows_) {
                    // With editing on, a press never starts a drag selection: on the current cell
                    // it shows the editor, elsewhere it moves there and loads the editor.
                    if (gd()->options_.Contains(goEditing)) {
                        if (cell == gd()->current_)
                            ShowEditor();
                        else {
                            MoveCurrent(cell.X, cell.Y, true, true);
                            UpdateEdit();
                        }
                        Click();
                    } else {
                        // Otherwise a drag selection starts, with capture and the auto-scroll
                        // timer; Shift extends from the current cell.
                        gd()->gridState_ = gsSelecting;
                        SetMouseCapture(true);
                        gd()->timer.start();
                        if (Shift.Contains(ssShift))
                            MoveAnchor(cell);
                        else
                            MoveCurrent(cell.X, cell.Y, true, true);
                    }
                }
            }
        }
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomGrid::MouseMove(TShiftState Shift, int X, int Y) {
    gd()->lastMouse = {X, Y};
    TGridDrawInfo info;
    CalcDrawInfo(info);
    switch (gd()->gridState_) {
    case gsSelecting: {
        TGridCoord cell = MouseCoord(X, Y);
        // The anchor follows the pointer over scrolling cells up to one past the last fully shown,
        // so a partly shown cell can be reached.
        if (cell.X >= gd()->fixedCols_ && cell.Y >= gd()->fixedRows_ && cell.X <= info.Horz.LastFullVisibleCell + 1 &&
            cell.Y <= info.Vert.LastFullVisibleCell + 1 && !(cell == gd()->anchor_))
            MoveAnchor(cell);
        break;
    }
    case gsColSizing:
    case gsRowSizing:
        // The line follows the pointer, kept at the offset it had at the press.
        gd()->sizingPos_ = (gd()->gridState_ == gsColSizing ? X : Y) + gd()->sizingOfs_;
        Invalidate();
        break;
    case gsColMoving: moveAndScroll(info, X, MouseCoord(X, Y).X, true, {X, Y}); break;
    case gsRowMoving: moveAndScroll(info, Y, MouseCoord(X, Y).Y, false, {X, Y}); break;
    default: {
        TGridState st;
        int idx, pos, ofs;
        CalcSizingState(X, Y, st, idx, pos, ofs);
        // Outside any operation the cursor shows whether a press would start sizing.
        SetCursor(st == gsColSizing ? crHSplit : st == gsRowSizing ? crVSplit : crDefault);
        break;
    }
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

// While dragging a column or row: the drop position follows the pointer;
// before the first or after the last visible cell the view scrolls one cell.
void TCustomGrid::moveAndScroll(const TGridDrawInfo& info, int mouse, int cellHit, bool cols, const TPoint& pt) {
    // Info was taken before any scrolling here; the new last fully shown cell is recomputed after
    // a forward scroll.
    const auto& a = cols ? info.Horz : info.Vert;
    const int first = cols ? gd()->topLeft_.X : gd()->topLeft_.Y;
    int target = cellHit;
    // Over the fixed band the view scrolls back one cell (while any scrolling cell is hidden
    // before it) and the first shown cell becomes the target.
    if (mouse < a.FixedBoundary) {
        if (first > a.FixedCellCount) {
            if (cols)
                MoveTopLeft(first - 1, gd()->topLeft_.Y);
            else
                MoveTopLeft(gd()->topLeft_.X, first - 1);
        }
        target = cols ? gd()->topLeft_.X : gd()->topLeft_.Y;
    } else if (mouse >= a.FullVisBoundary || target < 0) {
        if (a.LastFullVisibleCell < a.GridCellCount - 1) {
            if (cols)
                MoveTopLeft(first + 1, gd()->topLeft_.Y);
            else
                MoveTopLeft(gd()->topLeft_.X, first + 1);
        }
        TGridDrawInfo now;
        CalcDrawInfo(now);
        target = cols ? now.Horz.LastFullVisibleCell : now.Vert.LastFullVisibleCell;
    }
    // Targets in the fixed band, or unchanged, do nothing; CheckColumnDrag or CheckRowDrag decides
    // whether the drop position moves.
    if (target < a.FixedCellCount || target == gd()->movePos_) return;
    int origin = gd()->moveIndex_, dest = target;
    const bool ok = cols ? CheckColumnDrag(origin, dest, pt) : CheckRowDrag(origin, dest, pt);
    if (ok) {
        gd()->movePos_ = dest;
        Invalidate();
    }
}

void TCustomGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // The state is read before anything can reset it.
    const TGridState st = gd()->gridState_;
    {
        // The drag ends on every way out, a throwing handler included.
        ScopeExit endDrag([this] {
            gd()->gridState_ = gsNormal;
            gd()->timer.stop();
        });
        switch (st) {
        case gsSelecting:
            // A last move takes in the release position before the selection ends.
            MouseMove(Shift, X, Y);
            gd()->timer.stop();
            gd()->gridState_ = gsNormal;
            UpdateEdit();
            Click();
            break;
        case gsColSizing:
        case gsRowSizing: {
            gd()->gridState_ = gsNormal;
            // The new size runs from the cell's start to the line: a column starting at 65 with
            // the line at 150 becomes 85 px. A cell not shown, or a size of 1 or less, leaves the
            // size unchanged.
            const TRect cell = st == gsColSizing ? CellRect(gd()->sizingIndex_, 0) : CellRect(0, gd()->sizingIndex_);
            const int start = st == gsColSizing ? cell.Left : cell.Top;
            const int size = gd()->sizingPos_ - start;
            if (!IsRectEmpty(cell) && size > 1) {
                if (st == gsColSizing)
                    SetColWidths(gd()->sizingIndex_, size);
                else
                    SetRowHeights(gd()->sizingIndex_, size);
            }
            Invalidate();
            UpdateEdit();
            break;
        }
        case gsColMoving:
        case gsRowMoving: {
            gd()->timer.stop();
            gd()->gridState_ = gsNormal;
            int origin = gd()->moveIndex_, dest = gd()->movePos_;
            // EndColumnDrag or EndRowDrag decides the final move; dropping on the origin does
            // nothing.
            const bool ok = st == gsColMoving ? EndColumnDrag(origin, dest, {X, Y}) : EndRowDrag(origin, dest, {X, Y});
            if (ok && origin != dest) {
                if (st == gsColMoving)
                    MoveColumn(origin, dest);
                else
                    MoveRow(origin, dest);
            }
            Invalidate();
            UpdateEdit();
            break;
        }
        // Presses that started no operation still bring the editor to the current cell.
        default: UpdateEdit(); break;
        }
    }
    SetMouseCapture(false);
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

// Capture and timer are released in every state; a repaint is needed only to clear a drawn sizing
// or drop line.
void TCustomGrid::CancelMode() {
    gd()->timer.stop();
    SetMouseCapture(false);
    if (gd()->gridState_ != gsNormal) {
        gd()->gridState_ = gsNormal;
        Invalidate();
    }
}

// Selecting: the anchor creeps toward the side the pointer left. Dragging: the last move is
// replayed so the view keeps scrolling while the pointer rests. Any other state stops the timer.
void TCustomGrid::timerTick() {
    if (gd()->gridState_ == gsSelecting) {
        TGridDrawInfo info;
        CalcDrawInfo(info);
        const TPoint p = gd()->lastMouse;
        TimedScroll(p.X < info.Horz.FixedBoundary, p.X >= info.Horz.FullVisBoundary, p.Y < info.Vert.FixedBoundary,
                    p.Y >= info.Vert.FullVisBoundary);
    } else if (gd()->gridState_ == gsColMoving || gd()->gridState_ == gsRowMoving) {
        MouseMove({}, gd()->lastMouse.X, gd()->lastMouse.Y);
    } else {
        gd()->timer.stop();
    }
}

// At most one cell per tick on each axis, never past the scrolling range; MoveAnchor scrolls the
// anchor into view.
void TCustomGrid::TimedScroll(bool Left, bool Right, bool Up, bool Down) {
    if (!Left && !Right && !Up && !Down) return;
    TGridCoord a = gd()->anchor_;
    if (Left && a.X > gd()->fixedCols_) --a.X;
    if (Right && a.X < gd()->colCount_ - 1) ++a.X;
    if (Up && a.Y > gd()->fixedRows_) --a.Y;
    if (Down && a.Y < gd()->rowCount_ - 1) ++a.Y;
    if (!(a == gd()->anchor_)) MoveAnchor(a);
}

// The base handler goes first; otherwise each wheel event moves the current row one step, down for
// negative deltas, and the wheel is always reported as handled.
bool TCustomGrid::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
    if (WheelDelta < 0 && gd()->current_.Y < gd()->rowCount_ - 1)
        FocusCell(gd()->current_.X, gd()->current_.Y + 1, true);
    else if (WheelDelta > 0 && gd()->current_.Y > gd()->fixedRows_)
        FocusCell(gd()->current_.X, gd()->current_.Y - 1, true);
    return true;
}

// ---- focus and size

void TCustomGrid::DoEnter() {
    TCustomControl::DoEnter();
    invalidateGridRect(Selection());
    if (!(gd()->inplaceEdit_ && gd()->inplaceEdit_->Focused())) UpdateEdit();
}

void TCustomGrid::DoExit() {
    TCustomControl::DoExit();
    invalidateGridRect(Selection());
    // The editor stays when always shown or when focus went into the editor itself; any drag in
    // progress is cancelled.
    if (!gd()->options_.Contains(goAlwaysShowEditor) && !(gd()->inplaceEdit_ && gd()->inplaceEdit_->Focused())) HideEdit();
    CancelMode();
}

void TCustomGrid::Resize() { TCustomControl::Resize(); }

// The flag is kept even with no border, but only a border gets a sunken panel frame, 1 px flat or
// 2 px otherwise.
void TCustomGrid::SetFlatBorder(bool Flat) {
    gd()->flatBorder_ = Flat;
    if (BorderStyle() == bsNone) return;
    gd()->area()->setFrameStyle(int(QFrame::Panel) | int(QFrame::Sunken));
    gd()->area()->setLineWidth(Flat ? 1 : 2);
}

bool TCustomGrid::FlatBorder() const { return gd()->flatBorder_; }

// Runs after the client widget settles its size: scroll ranges follow, and a shown editor moves to
// its cell's new rectangle.
void TCustomGrid::ClientResized() {
    UpdateScrollRange();
    if (gd()->inplaceEdit_ && gd()->inplaceEdit_->Visible())
        gd()->inplaceEdit_->Move(CellRect(gd()->current_.X, gd()->current_.Y));
}

void TCustomGrid::FontChanged() {
    TCustomControl::FontChanged();
    // The editor keeps the grid's font.
    if (gd()->inplaceEdit_) gd()->inplaceEdit_->SetFont(Font());
}

// ------------------------------------------------------------ TDrawGrid

void TDrawGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
    // All cell painting belongs to the handler.
    if (OnDrawCell) OnDrawCell(this, ACol, ARow, ARect, AState);
}

// Empty unless the handler fills it.
std::string TDrawGrid::GetEditText(int ACol, int ARow) {
    std::string v;
    if (OnGetEditText) OnGetEditText(this, ACol, ARow, v);
    return v;
}

// Without a handler the edited text goes nowhere.
void TDrawGrid::SetEditText(int ACol, int ARow, const std::string& Value) {
    if (OnSetEditText) OnSetEditText(this, ACol, ARow, Value);
}

std::string TDrawGrid::GetEditMask(int ACol, int ARow) {
    std::string v;
    if (OnGetEditMask) OnGetEditMask(this, ACol, ARow, v);
    return v;
}

// The handler may set ok false to veto the move.
bool TDrawGrid::SelectCell(int ACol, int ARow) {
    bool ok = true;
    if (OnSelectCell) OnSelectCell(this, ACol, ARow, ok);
    return ok;
}

void TDrawGrid::ColumnMoved(int FromIndex, int ToIndex) {
    if (OnColumnMoved) OnColumnMoved(this, FromIndex, ToIndex);
}

void TDrawGrid::RowMoved(int FromIndex, int ToIndex) {
    if (OnRowMoved) OnRowMoved(this, FromIndex, ToIndex);
}

void TDrawGrid::TopLeftChanged() { TCustomGrid::TopLeftChanged(); }

// ------------------------------------------------------------ TStringGrid

TStringGrid::TStringGrid(TComponent* AOwner) : TDrawGrid(AOwner) {}

// Indexes are checked against the counts; storage grows on demand to reach the cell, so rows may
// have different lengths.
TStringGrid::Cell* TStringGrid::cellAt(int ACol, int ARow) {
    CheckIndex(ACol, ColCount());
    CheckIndex(ARow, RowCount());
    if (int(rows_.size()) <= ARow) rows_.resize(size_t(ARow) + 1);
    auto& row = rows_[size_t(ARow)];
    if (int(row.size()) <= ACol) row.resize(size_t(ACol) + 1);
    return &row[size_t(ACol)];
}

// Returns null for cells never stored, without growing anything.
const TStringGrid::Cell* TStringGrid::cellAt(int ACol, int ARow) const {
    CheckIndex(ACol, ColCount());
    CheckIndex(ARow, RowCount());
    if (ARow >= int(rows_.size()) || ACol >= int(rows_[size_t(ARow)].size())) return nullptr;
    return &rows_[size_t(ARow)][size_t(ACol)];
}

std::string TStringGrid::Cells(int ACol, int ARow) const {
    const Cell* c = cellAt(ACol, ARow);
    return c ? c->text : std::string();
}

void TStringGrid::SetCells(int ACol, int ARow, const std::string& v) {
    cellAt(ACol, ARow)->text = v;
    InvalidateCell(ACol, ARow);
    const TCustomGridPrivate* g = TCustomGridPrivate::get(this);
    // An editor showing this cell with other text reloads it; one already showing the same text
    // keeps its caret and selection.
    if (ACol == g->inplaceCol_ && ARow == g->inplaceRow_ && InplaceEditor() && InplaceEditor()->GetText() != v)
        InvalidateEditor();
}

TObject* TStringGrid::Objects(int ACol, int ARow) const {
    const Cell* c = cellAt(ACol, ARow);
    return c ? c->object : nullptr;
}

void TStringGrid::SetObjects(int ACol, int ARow, TObject* v) { cellAt(ACol, ARow)->object = v; }

// One entry per row, fixed rows included.
std::vector<std::string> TStringGrid::Cols(int ACol) const {
    std::vector<std::string> out;
    for (int r = 0; r < RowCount(); ++r) out.push_back(Cells(ACol, r));
    return out;
}

// Values past the last row are ignored; rows past the values are left as they are.
void TStringGrid::SetCols(int ACol, const std::vector<std::string>& v) {
    for (int r = 0; r < int(v.size()) && r < RowCount(); ++r) SetCells(ACol, r, v[size_t(r)]);
}

std::vector<std::string> TStringGrid::Rows(int ARow) const {
    std::vector<std::string> out;
    for (int c = 0; c < ColCount(); ++c) out.push_back(Cells(c, ARow));
    return out;
}

void TStringGrid::SetRows(int ARow, const std::vector<std::string>& v) {
    for (int c = 0; c < int(v.size()) && c < ColCount(); ++c) SetCells(c, ARow, v[size_t(c)]);
}

void TStringGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
    // Text sits 2 px in from the cell's corner; the handler then may paint over it.
    if (DefaultDrawing()) Canvas()->TextRect(ARect, ARect.Left + 2, ARect.Top + 2, Cells(ACol, ARow));
    TDrawGrid::DrawCell(ACol, ARow, ARect, AState);
}

// The cell's text, which the handler may replace.
std::string TStringGrid::GetEditText(int ACol, int ARow) {
    std::string v = Cells(ACol, ARow);
    if (OnGetEditText) OnGetEditText(this, ACol, ARow, v);
    return v;
}

// Storage and repaint only change with the text; the handler hears every call.
void TStringGrid::SetEditText(int ACol, int ARow, const std::string& Value) {
    if (Cells(ACol, ARow) != Value) {
        cellAt(ACol, ARow)->text = Value;
        InvalidateCell(ACol, ARow);
    }
    TDrawGrid::SetEditText(ACol, ARow, Value);
}

// Each row is padded to cover both indexes before its cell moves, matching how MoveColumn moves
// widths.
void TStringGrid::ColumnMoved(int FromIndex, int ToIndex) {
    for (auto& row : rows_) {
        if (int(row.size()) <= std::max(FromIndex, ToIndex)) row.resize(size_t(std::max(FromIndex, ToIndex)) + 1);
        Cell c = row[size_t(FromIndex)];
        row.erase(row.begin() + FromIndex);
        row.insert(row.begin() + ToIndex, c);
    }
    TDrawGrid::ColumnMoved(FromIndex, ToIndex);
}

void TStringGrid::RowMoved(int FromIndex, int ToIndex) {
    // Padded to cover both indexes; a row's cells move with it.
    if (int(rows_.size()) <= std::max(FromIndex, ToIndex)) rows_.resize(size_t(std::max(FromIndex, ToIndex)) + 1);
    auto r = std::move(rows_[size_t(FromIndex)]);
    rows_.erase(rows_.begin() + FromIndex);
    rows_.insert(rows_.begin() + ToIndex, std::move(r));
    TDrawGrid::RowMoved(FromIndex, ToIndex);
}

// Drops storage past the new counts; growth waits for cellAt. Shrinking and growing back leaves
// the returning cells empty.
void TStringGrid::SizeChanged(int, int) {
    if (int(rows_.size()) > RowCount()) rows_.resize(size_t(RowCount()));
    for (auto& row : rows_)
        if (int(row.size()) > ColCount()) row.resize(size_t(ColCount()));
}
