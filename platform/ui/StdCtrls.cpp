// The standard controls on their Qt widgets. Each keeps the class library's
// behaviour where Qt differs: OnChange also for text set by code, Checked
// setters firing OnClick, radio buttons grouped by parent, owner-drawn list
// items painted through TCanvas.
#include "StdCtrls.h"
#include "CharLimit_p.h"
#include "CodeCombo.h"
#include "ComboGlyph.h"
#include "OwnFrame.h"
#include "OwnerDrawCombo.h"
#include "RecentValues.h"

#include <QAbstractItemView>
#include <QAction>
#include <QIcon>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>
#include <QPixmap>
#include <QButtonGroup>
#include <QCheckBox>
#include <QChildEvent>
#include <QStyleOptionComboBox>
#include <QComboBox>
#include <QCompleter>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QValidator>
#include <vector>

#include "Canvas_p.h"
#include "Controls_p.h"
#include "StdCtrls_p.h"

namespace {

template <class W>
W* Widget(const TControl* c) {
    return static_cast<W*>(TControlPrivate::get(c)->widget.data());
}

// An item list the control follows: every change of the list re-fills the
// widget; the widget's own changes (typing) never touch the list.
class FollowedList : public TStringList {
public:
    std::function<void()> changed;

protected:
    void Changed() override {
        TStringList::Changed();
        if (changed && UpdateCount() == 0) changed();
    }
};

class LabelPrivate : public TControlPrivate {
public:
    LabelPrivate() : TControlPrivate(NewWidget<QLabel>()) {
        label()->setFocusPolicy(Qt::NoFocus);
        label()->setTextFormat(Qt::PlainText);
        label()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        fillBackground = false;
    }
    QLabel* label() const { return static_cast<QLabel*>(widget.data()); }
    bool autoSize = true;
    TAlignment alignment = taLeftJustify;
    TTextLayout layout = tlTop;
    TWinControl* focusControl = nullptr;
    void align() {
        Qt::Alignment a = alignment == taCenter         ? Qt::AlignHCenter
                          : alignment == taRightJustify ? Qt::AlignRight
                                                        : Qt::AlignLeft;
        a |= layout == tlCenter ? Qt::AlignVCenter : layout == tlBottom ? Qt::AlignBottom : Qt::AlignTop;
        label()->setAlignment(a);
    }
};

class MemoPrivate : public EditPrivate {
public:
    MemoPrivate() : EditPrivate(NewWidget<QPlainTextEdit>()) {}
    QPlainTextEdit* edit() const { return static_cast<QPlainTextEdit*>(widget.data()); }
    // Presses and double-clicks land on the text area inside the frame.
    QWidget* mouseTarget() const override { return edit()->viewport(); }
    FollowedList lines;
    bool syncing = false;
    bool wantReturns = true;
    bool wantTabs = false;
    TScrollStyle bars = ssNone;
    TAlignment alignment = taLeftJustify;
};

// A combo box that says when its list opens and closes, however that
// happens (the arrow, F4, Alt+Down, the code).
class FollowedCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> opening, closed;
    // Paints the closed box's item over the field (in the widget given)
    // when its owner draws it; false when it does not.
    std::function<bool(QWidget* on, const QRect& field, const QRect& clip)> paintItem;
    // How far into an editable box's field the item's picture reaches.
    int editIndent = -1;
    // The box picks codes typed whole (SetComboPicksTypedCode).
    bool picksCodes = false;
    // A new code begins: the list opened or closed, or the box took the
    // keyboard.
    void restartCode() { typed.clear(); }
    void showPopup() override {
        if (opening) opening();
        if (picksCodes) restartCode();
        QComboBox::showPopup();
        // The list's window exists once it has been shown.
        if (QWidget* popup = view()->window(); popup != window()) {
            popup->removeEventFilter(this);
            popup->installEventFilter(this);
        }
        if (!isEditable()) forgetUnseenRow();
    }
    void hidePopup() override {
        QComboBox::hidePopup();
        if (picksCodes) restartCode();
        if (closed) closed();
    }

protected:
    void focusInEvent(QFocusEvent* e) override {
        QComboBox::focusInEvent(e);
        if (picksCodes) restartCode();
    }
    // The closed box: a key typed into a box of codes goes on the code.
    // Space still opens the list.
    void keyPressEvent(QKeyEvent* k) override {
        if (picksCodes && !isEditable() && k->key() != Qt::Key_Space && printable(k)) {
            chooseCodeRow(typedCodeRow(k->text()));
            return;
        }
        if (picksCodes && !isEditable() && takesBackKey(k)) {
            if (!typed.isEmpty()) chooseCodeRow(codeRowWithoutLastKey());
            return;
        }
        QComboBox::keyPressEvent(k);
    }
    void paintEvent(QPaintEvent* e) override {
        if (isEditable() || editIndent < 0 || !paintItem) {
            QComboBox::paintEvent(e);
            return;
        }
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        opt.currentText.clear();
        opt.currentIcon = QIcon();
        {
            QPainter p(this);
            style()->drawComplexControl(QStyle::CC_ComboBox, &opt, &p, this);
        }
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        paintItem(this, field, field);
    }
    // An editable box's field is its line edit, which the toolkit makes
    // anew when the box turns editable: the item is painted over it after
    // it has painted itself.
    void childEvent(QChildEvent* e) override {
        QComboBox::childEvent(e);
        // Only a polished child is whole enough to be told apart.
        if (e->polished() && editIndent >= 0) follow(qobject_cast<QLineEdit*>(e->child()));
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        // The toolkit's list takes Return as a shortcut before it sees the
        // key itself.
        if (o == view() && (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) && !isEditable() &&
            isEnter(static_cast<QKeyEvent*>(e)))
            forgetUnseenRow();
        if (o == view() && e->type() == QEvent::KeyPress && typedInList(static_cast<QKeyEvent*>(e))) return true;
        if (o == view() && e->type() == QEvent::KeyPress && enterOnNoRow(static_cast<QKeyEvent*>(e))) return true;
        if (o == view() && e->type() == QEvent::KeyPress && !isEditable()) enterListAtTop(static_cast<QKeyEvent*>(e));
        if (o == view()->window() && o != window() && e->type() == QEvent::MouseButtonPress)
            pressOutsideList(static_cast<QMouseEvent*>(e));
        auto* line = qobject_cast<QLineEdit*>(o);
        if (!line || line != lineEdit() || e->type() != QEvent::Paint || editIndent <= 0 || !paintItem)
            return QComboBox::eventFilter(o, e);
        static_cast<QObject*>(line)->event(e);
        paintItem(line, line->rect(), QRect(0, 0, editIndent, line->height()));
        return true;
    }

    // An open list: what is typed finds an item. In a pick-only box the
    // item found is the box's choice at once, as a click on it would make
    // it (the box's handlers run). The toolkit would only move the list's
    // highlight, which a click elsewhere then drops, leaving the box as it
    // was while the person saw the item chosen. Text that no item begins
    // with chooses nothing and takes the highlight back to the choice, so
    // that Enter too leaves the choice as it was: the toolkit leaves the
    // highlight where it stood (on the first row, unseen, or on the row the
    // pointer passed), and Enter took that row. In a box of codes the
    // typing goes on the code, and Backspace takes back its last character.
    bool typedInList(QKeyEvent* k) {
        const bool codes = picksCodes && !isEditable();
        if (codes && takesBackKey(k)) {
            if (!typed.isEmpty()) showCodeRow(codeRowWithoutLastKey());
            return true;
        }
        if (!printable(k)) return false;
        const QString text = k->text();
        if (codes) {
            showCodeRow(typedCodeRow(text));
            return true;
        }
        const bool fresh = !typedAt.isValid() || typedAt.elapsed() > QApplication::keyboardInputInterval();
        typedAt.start();
        typed = fresh ? text : typed + text;
        const int row = rowTyped(fresh);
        view()->setCurrentIndex(model()->index(row >= 0 ? row : choice(), modelColumn(), rootModelIndex()));
        if (row >= 0 && !isEditable() && row != currentIndex()) {
            setCurrentIndex(row);
            emit activated(row);
        }
        return true;
    }

    // Enter in an open list whose highlight is on no row (nothing chosen,
    // and the typing reached nothing) closes the list, choosing nothing: the
    // toolkit would keep the list open and the keyboard in it.
    bool enterOnNoRow(QKeyEvent* k) {
        if (!isEnter(k) || view()->currentIndex().isValid()) return false;
        hidePopup();
        return true;
    }
    static bool isEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

    // A list with no row highlighted moves as a list does from its top:
    // End to the last row, PageDown a page down. The toolkit takes any
    // move from no current row to the first row, so both landed on the
    // first operator. The first row becomes current, unseen, and the
    // toolkit then moves from there.
    void enterListAtTop(const QKeyEvent* k) {
        if ((k->key() != Qt::Key_End && k->key() != Qt::Key_PageDown) || view()->currentIndex().isValid()) return;
        for (int row = 0; row < count(); ++row) {
            const QModelIndex item = model()->index(row, modelColumn(), rootModelIndex());
            if (!(item.flags() & Qt::ItemIsEnabled)) continue;
            view()->selectionModel()->setCurrentIndex(item, QItemSelectionModel::NoUpdate);
            return;
        }
    }

    // A pick-only list highlights the row that Return takes. Opened with
    // nothing chosen, it highlights none, yet the toolkit makes its first
    // row current, unseen, as the list takes the keyboard, and Return (or
    // the pad's Enter) took that row: a login chose the first operator
    // nobody had chosen, and Down went to the second row. A current row
    // that is not highlighted is forgotten, so that Return chooses nothing
    // and Down highlights the first row. Once the list has a current row of
    // its own choosing (none), the toolkit leaves it so.
    void forgetUnseenRow() {
        const QModelIndex current = view()->currentIndex();
        if (current.isValid() && view()->selectionModel()->isSelected(current)) return;
        view()->setCurrentIndex(QModelIndex());
    }

    // The item the box holds: in an editable box only while its text is
    // that item's. -1 when none.
    int choice() const {
        const int row = currentIndex();
        return row >= 0 && (!isEditable() || currentText() == itemText(row)) ? row : -1;
    }

    // The row the typing reaches, searched from the choice on as a list
    // searches from its current row: the first enabled item whose text
    // begins with what was typed (regardless of case). A new search, or one
    // key typed again and again, starts after the choice, so the same
    // letter steps through the items that begin with it. -1 when none does.
    int rowTyped(bool fresh) const {
        if (count() == 0) return -1;
        const bool oneKeyRepeated = typed.count(typed.back()) == typed.size();
        const QString wanted = oneKeyRepeated ? typed.left(1) : typed;
        int from = std::max(0, choice());
        if (choice() >= 0 && (fresh || oneKeyRepeated)) from = (from + 1) % count();
        const QModelIndexList hits = model()->match(model()->index(from, modelColumn(), rootModelIndex()),
                                                    Qt::DisplayRole, wanted, -1, Qt::MatchStartsWith | Qt::MatchWrap);
        for (const QModelIndex& hit : hits)
            if (hit.flags() & Qt::ItemIsEnabled) return hit.row();
        return -1;
    }
    // What has been typed into the open list so far: keys that follow one
    // another within the keyboard's interval extend one search. In a box
    // of codes: the code typed so far, in the list or in the closed box.
    QString typed;
    QElapsedTimer typedAt;

    static bool printable(const QKeyEvent* k) {
        const QString text = k->text();
        return !text.isEmpty() && text.at(0).isPrint() &&
               !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    }

    static bool takesBackKey(const QKeyEvent* k) {
        return k->key() == Qt::Key_Backspace &&
               !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier));
    }

    // The code typed so far with text added, and the row it chooses
    // (codeRow). A code nobody has chooses nobody, whatever was chosen
    // before: falling back to the earlier choice let "Axe" typed after
    // Admin log in as Admin.
    int typedCodeRow(const QString& text) {
        if (typed.isEmpty()) choiceBeforeCode = currentIndex();
        typed += text;
        return codeRow();
    }
    // The code typed so far without its last character, as Backspace takes
    // it back: "Bobb" becomes Bob's code again, not Bobby's. With the whole
    // code taken back, the box holds again what it held before the code
    // began.
    int codeRowWithoutLastKey() {
        const bool pair =
            typed.size() > 1 && typed.back().isLowSurrogate() && typed.at(typed.size() - 2).isHighSurrogate();
        typed.chop(pair ? 2 : 1);
        if (typed.isEmpty()) return choiceBeforeCode < count() ? choiceBeforeCode : -1;
        return codeRow();
    }
    // The enabled item that is the code typed (regardless of case), else the
    // first that begins with it; -1 when none does.
    int codeRow() const {
        int first = -1;
        for (int row = 0; row < count(); ++row) {
            const QModelIndex item = model()->index(row, modelColumn(), rootModelIndex());
            if (!(item.flags() & Qt::ItemIsEnabled)) continue;
            const QString code = item.data(Qt::DisplayRole).toString();
            if (code.compare(typed, Qt::CaseInsensitive) == 0) return row;
            if (first < 0 && code.startsWith(typed, Qt::CaseInsensitive)) first = row;
        }
        return first;
    }
    int choiceBeforeCode = -1;
    // In the open list: the row is highlighted (none for -1, so that Enter
    // closes the list choosing nobody) and becomes the box's choice.
    void showCodeRow(int row) {
        view()->setCurrentIndex(model()->index(row, modelColumn(), rootModelIndex()));
        chooseCodeRow(row);
    }

    // The row becomes the box's choice as a click on it would make it (the
    // box's handlers run); -1 leaves the box empty.
    void chooseCodeRow(int row) {
        if (row == currentIndex()) return;
        setCurrentIndex(row);
        if (row >= 0) emit activated(row);
    }

    // A press outside the open list (and outside the box) closes the list
    // and then lands where it was aimed, as a person expects of a click on
    // a button while a list is open. The toolkit does not pass it on where
    // the window system keeps the pointer for the list; the press is
    // handed to the window under it once the list has gone. A quick click
    // (a tap on a touchpad, a script) brings its release before then: the
    // release is held back and follows the press, so the click lands whole.
    void pressOutsideList(QMouseEvent* m) {
        const QPoint at = m->globalPosition().toPoint();
        QWidget* popup = view()->window();
        if (popup->rect().contains(popup->mapFromGlobal(at)) || rect().contains(mapFromGlobal(at))) return;
        const Qt::MouseButton button = m->button();
        const Qt::KeyboardModifiers mods = m->modifiers();
        auto* held = new HeldRelease(button, this);
        QMetaObject::invokeMethod(
            this,
            [at, button, mods, held] {
                const bool released = held->released;
                delete held;
                if (QApplication::activePopupWidget()) return;
                QWidget* under = QApplication::widgetAt(at);
                QWindow* win = under ? under->window()->windowHandle() : nullptr;
                if (!win) return;
                // A window a modal one blocks takes no press.
                if (QWidget* modal = QApplication::activeModalWidget(); modal && under->window() != modal) return;
                const QPointF local = win->mapFromGlobal(QPointF(at));
                QMouseEvent press(QEvent::MouseButtonPress, local, local, QPointF(at), button, button, mods);
                QCoreApplication::sendEvent(win, &press);
                if (!released) return;
                QMouseEvent release(QEvent::MouseButtonRelease, local, local, QPointF(at), button, Qt::NoButton, mods);
                QCoreApplication::sendEvent(win, &release);
            },
            Qt::QueuedConnection);
    }

    // Holds back, while it lives, the release of one button on its way to
    // any window, and says whether one came.
    class HeldRelease : public QObject {
    public:
        HeldRelease(Qt::MouseButton button, QObject* parent) : QObject(parent), button(button) {
            qApp->installEventFilter(this);
        }
        bool released = false;

    protected:
        bool eventFilter(QObject* o, QEvent* e) override {
            if (released || !o->isWindowType() || e->type() != QEvent::MouseButtonRelease ||
                static_cast<QMouseEvent*>(e)->button() != button)
                return false;
            released = true;
            return true;
        }

    private:
        Qt::MouseButton button;
    };

public:
    void follow(QLineEdit* line) {
        if (!line) return;
        line->removeEventFilter(this);
        line->installEventFilter(this);
        // The line edit keeps 2 pixels of its own before the text.
        line->setTextMargins(std::max(0, editIndent - 2), 0, 0, 0);
    }
};

class ComboPrivate;

// Paints a combo box's list items through OnDrawItem when the box has one.
class ComboDelegate : public QStyledItemDelegate {
public:
    ComboPrivate* d = nullptr;
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& opt, const QModelIndex& index) const override;
};

class ComboPrivate : public TControlPrivate {
public:
    ComboPrivate() : TControlPrivate(NewWidget<FollowedCombo>()) {
        delegate = new ComboDelegate;
        delegate->d = this;
        canvas = new TCanvas;
    }
    ~ComboPrivate() override {
        delete delegate;
        delete canvas;
    }
    ComboDelegate* delegate;
    TCanvas* canvas;
    QComboBox* combo() const { return static_cast<QComboBox*>(widget.data()); }
    // The text field selects a word on a double click and passes nothing
    // up; the box hears of it all the same.
    bool sharesDoubleClicks(const QWidget* w) const override { return w && w == combo()->lineEdit(); }
    FollowedList items;
    TComboBoxStyle style = csDropDown;
    bool filling = false;
    int maxLength = 0;
    int itemHeight = 16;
    bool autoComplete = true;
    // The toolkit gives every new text field of the box a completer.
    void applyAutoComplete() {
        if (!autoComplete && combo()->lineEdit()) combo()->setCompleter(nullptr);
    }
};

class ListPrivate;

class ListDelegate : public QStyledItemDelegate {
public:
    ListPrivate* d = nullptr;
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& opt, const QModelIndex& index) const override;
};

class ListPrivate : public TControlPrivate {
public:
    ListPrivate() : TControlPrivate(NewWidget<QListWidget>()) {
        delegate = new ListDelegate;
        delegate->d = this;
        canvas = new TCanvas;
    }
    ~ListPrivate() override { delete delegate; }
    QListWidget* list() const { return static_cast<QListWidget*>(widget.data()); }
    // Presses, moves and releases over the items reach MouseDown and the
    // others in the items' coordinates (ItemAtPos, ItemRect).
    QWidget* mouseTarget() const override { return list()->viewport(); }
    FollowedList items;
    TListBoxStyle style = lbStandard;
    int itemHeight = 16;
    bool filling = false;
    ListDelegate* delegate;
};

void ListDelegate::paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const {
    auto* lb = static_cast<TListBox*>(d->q);
    if (d->style == lbStandard || !lb->OnDrawItem) {
        QStyledItemDelegate::paint(p, opt, index);
        return;
    }
    TOwnerDrawState state;
    if (opt.state & QStyle::State_Selected) state << odSelected;
    if (opt.state & QStyle::State_HasFocus) state << odFocused;
    if (!(opt.state & QStyle::State_Enabled)) state << odDisabled;
    QRect r = opt.rect;
    CanvasPainterScope scope(d->canvas, p, d->list()->viewport()->rect());
    d->canvas->Font()->Assign(lb->Font());
    d->canvas->Brush()->SetColor((opt.state & QStyle::State_Selected) ? clHighlight : lb->Color());
    int row = index.row();
    DispatchSafely(lb, [&] { lb->OnDrawItem(lb, row, Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1), state); });
}

QSize ListDelegate::sizeHint(const QStyleOptionViewItem& opt, const QModelIndex& index) const {
    QSize s = QStyledItemDelegate::sizeHint(opt, index);
    if (d->style == lbStandard) return s;
    int h = d->itemHeight;
    auto* lb = static_cast<TListBox*>(d->q);
    if (d->style == lbOwnerDrawVariable && lb->OnMeasureItem) {
        int row = index.row();
        DispatchSafely(lb, [&] { lb->OnMeasureItem(lb, row, h); });
    }
    return QSize(s.width(), h);
}

void RefillList(ListPrivate* d) {
    d->filling = true;
    int cur = d->list()->currentRow();
    d->list()->clear();
    for (int i = 0; i < d->items.Count(); ++i) d->list()->addItem(ToQt(d->items.Strings(i)));
    if (cur >= 0 && cur < d->list()->count()) d->list()->setCurrentRow(cur);
    d->filling = false;
}

void RefillCombo(ComboPrivate* d) {
    d->filling = true;
    QString text = d->combo()->currentText();
    int cur = d->combo()->currentIndex();
    d->combo()->clear();
    for (int i = 0; i < d->items.Count(); ++i) d->combo()->addItem(ToQt(d->items.Strings(i)));
    if (d->style == csDropDownList)
        d->combo()->setCurrentIndex(cur < d->combo()->count() ? cur : -1);
    else {
        d->combo()->setCurrentIndex(-1);
        d->combo()->setEditText(text);
    }
    d->filling = false;
}

} // namespace

// ------------------------------------------------------------ TLabel

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner, new LabelPrivate) { SetBounds(0, 0, 65, 13); }

static LabelPrivate* LD(const TLabel* l) { return static_cast<LabelPrivate*>(TControlPrivate::get(l)); }

// A label's size for its text. Measuring polishes the label (style,
// palette and font resolved for it) and lays its text out, long before the
// window shows, and windows put the same captions in the same fonts on
// their labels again and again: a size is measured once per process and
// found again by what it depends on.
static QSize LabelSize(QLabel* l) {
    struct Look {
        QString text;
        QFont font;
        const QStyle* style;
        Qt::Alignment alignment;
        int indent, margin, frameStyle;
        QMargins contents;
        bool buddy;
        bool operator==(const Look&) const = default;
    };
    // Captions are few; labels fed ever new texts start over.
    static TRecentValues<Look, QSize> measured(512);
    return measured.Get({l->text(), l->font(), l->style(), l->alignment(), l->indent(), l->margin(), l->frameStyle(),
                         l->contentsMargins(), l->buddy() != nullptr},
                        [&] { return l->sizeHint(); });
}

static void FitLabel(TLabel* l) {
    auto* d = LD(l);
    if (!d->autoSize || d->label()->wordWrap()) return;
    const QSize s = LabelSize(d->label());
    l->SetBounds(l->Left(), l->Top(), s.width(), s.height());
}

// The "&" marks stay only while there is a control to take the focus: the
// window system then underlines the letter and answers Alt+letter, where a
// label without one would show the marks as they are.
static void ShowLabelText(TLabel* l) {
    auto* d = LD(l);
    if (d->label()->property("textHeld").toBool()) return;
    QString t = ToQt(d->text);
    if (!d->focusControl) t.replace("&&", "\x01").remove('&').replace("\x01", "&");
    d->label()->setText(t);
    FitLabel(l);
}

void TLabel::SetText(const std::string& v) {
    LD(this)->text = v;
    ShowLabelText(this);
}
bool TLabel::AutoSize() const { return LD(this)->autoSize; }
void TLabel::SetAutoSize(bool v) {
    LD(this)->autoSize = v;
    FitLabel(this);
}
bool TLabel::Transparent() const { return !LD(this)->fillBackground; }
void TLabel::SetTransparent(bool v) {
    LD(this)->fillBackground = !v;
    LD(this)->applyColor();
}
TAlignment TLabel::Alignment() const { return LD(this)->alignment; }
void TLabel::SetAlignment(TAlignment v) {
    LD(this)->alignment = v;
    LD(this)->align();
}
TTextLayout TLabel::Layout() const { return LD(this)->layout; }
void TLabel::SetLayout(TTextLayout v) {
    LD(this)->layout = v;
    LD(this)->align();
}
bool TLabel::WordWrap() const { return LD(this)->label()->wordWrap(); }
void TLabel::SetWordWrap(bool v) { LD(this)->label()->setWordWrap(v); }
TWinControl* TLabel::FocusControl() const { return LD(this)->focusControl; }
void TLabel::SetFocusControl(TWinControl* v) {
    LD(this)->focusControl = v;
    LD(this)->label()->setBuddy(v ? WidgetOf(v) : nullptr);
    ShowLabelText(this);
}
void TLabel::FontChanged() {
    TGraphicControl::FontChanged();
    FitLabel(this);
}

// ------------------------------------------------------------ character limit

namespace {

qsizetype CharCount(const QString& s) {
    qsizetype n = 0;
    for (qsizetype i = 0; i < s.size(); ++i, ++n)
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ++i;
    return n;
}

// The first `chars` characters of s.
QString LeftChars(const QString& s, qsizetype chars) {
    qsizetype i = 0;
    for (qsizetype n = 0; i < s.size() && n < chars; ++n)
        i += s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate() ? 2 : 1;
    return s.left(i);
}

// An edit that would hold more characters than its limit refuses the
// change whole (the toolkit undoes it), as a full box refuses a key.
class CharLimitValidator : public QValidator {
public:
    CharLimitValidator(int chars, QObject* parent) : QValidator(parent), limit(chars) {}
    State validate(QString& input, int&) const override { return CharCount(input) > limit ? Invalid : Acceptable; }
    int limit;
};

} // namespace

void SetCharLimit(QLineEdit* line, int chars) {
    auto* own = dynamic_cast<const CharLimitValidator*>(line->validator());
    if (chars <= 0) {
        if (own) {
            line->setValidator(nullptr);
            delete own;
        }
        return;
    }
    line->setMaxLength(32767);
    if (own)
        const_cast<CharLimitValidator*>(own)->limit = chars;
    else
        line->setValidator(new CharLimitValidator(chars, line));
    if (CharCount(line->text()) > chars) line->setText(LeftChars(line->text(), chars));
}

int CharLimit(const QLineEdit* line) {
    auto* own = dynamic_cast<const CharLimitValidator*>(line->validator());
    return own ? own->limit : 0;
}

QString WithinCharLimit(const QLineEdit* line, const QString& text) {
    const int limit = CharLimit(line);
    return limit > 0 ? LeftChars(text, limit) : text;
}

// ------------------------------------------------------------ edits

static EditPrivate* ED(const TControl* c) { return static_cast<EditPrivate*>(TControlPrivate::get(c)); }

TCustomEdit::TCustomEdit(TComponent* AOwner, TControlPrivate* dd) : TWinControl(AOwner, dd) {
    d_->parentColor = false;
    d_->color = clWindow;
    d_->applyColor();
    d_->widget->setFocusPolicy(Qt::StrongFocus);
}

static QLineEdit* LineOf(const TControl* c) { return qobject_cast<QLineEdit*>(TControlPrivate::get(c)->widget.data()); }
static QPlainTextEdit* PlainOf(const TControl* c) {
    return qobject_cast<QPlainTextEdit*>(TControlPrivate::get(c)->widget.data());
}

std::string TCustomEdit::GetText() const {
    if (auto* e = LineOf(this)) return FromQt(e->text());
    if (auto* p = PlainOf(this)) return FromQt(p->toPlainText());
    return {};
}

void TCustomEdit::SetText(const std::string& v) {
    if (auto* e = LineOf(this)) {
        const QString text = WithinCharLimit(e, ToQt(v));
        if (e->text() != text) e->setText(text);
    } else if (auto* p = PlainOf(this)) {
        p->setPlainText(ToQt(v));
    }
}

bool TCustomEdit::ReadOnly() const {
    if (auto* e = LineOf(this)) return e->isReadOnly();
    if (auto* p = PlainOf(this)) return p->isReadOnly();
    return false;
}
void TCustomEdit::SetReadOnly(bool v) {
    if (auto* e = LineOf(this)) e->setReadOnly(v);
    if (auto* p = PlainOf(this)) p->setReadOnly(v);
}
int TCustomEdit::MaxLength() const {
    auto* e = LineOf(this);
    return e ? CharLimit(e) : 0;
}
void TCustomEdit::SetMaxLength(int v) {
    if (auto* e = LineOf(this)) SetCharLimit(e, v);
}
int TCustomEdit::SelStart() const {
    if (auto* e = LineOf(this)) return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
    if (auto* p = PlainOf(this)) return p->textCursor().selectionStart();
    return 0;
}
void TCustomEdit::SetSelStart(int v) {
    if (auto* e = LineOf(this)) e->setCursorPosition(v);
    if (auto* p = PlainOf(this)) {
        QTextCursor c = p->textCursor();
        c.setPosition(v);
        p->setTextCursor(c);
    }
}
int TCustomEdit::SelLength() const {
    if (auto* e = LineOf(this)) return int(e->selectedText().size());
    if (auto* p = PlainOf(this)) return int(p->textCursor().selectedText().size());
    return 0;
}
void TCustomEdit::SetSelLength(int v) {
    if (auto* e = LineOf(this)) e->setSelection(SelStart(), v);
    if (auto* p = PlainOf(this)) {
        QTextCursor c = p->textCursor();
        c.setPosition(c.selectionStart());
        c.setPosition(c.position() + v, QTextCursor::KeepAnchor);
        p->setTextCursor(c);
    }
}
std::string TCustomEdit::SelText() const {
    if (auto* e = LineOf(this)) return FromQt(e->selectedText());
    if (auto* p = PlainOf(this)) return FromQt(p->textCursor().selectedText());
    return {};
}
void TCustomEdit::SetSelText(const std::string& v) {
    if (auto* e = LineOf(this)) e->insert(ToQt(v));
    if (auto* p = PlainOf(this)) p->insertPlainText(ToQt(v));
}
void TCustomEdit::SelectAll() {
    if (auto* e = LineOf(this)) e->selectAll();
    if (auto* p = PlainOf(this)) p->selectAll();
}
void TCustomEdit::Clear() { SetText(""); }
void TCustomEdit::ClearSelection() { SetSelText(""); }
void TCustomEdit::CopyToClipboard() { Perform(WM_COPY); }
void TCustomEdit::CutToClipboard() { Perform(WM_CUT); }
void TCustomEdit::PasteFromClipboard() { Perform(WM_PASTE); }
bool TCustomEdit::Modified() const {
    if (auto* e = LineOf(this)) return e->isModified();
    if (auto* p = PlainOf(this)) return p->document()->isModified();
    return false;
}
void TCustomEdit::SetModified(bool v) {
    if (auto* e = LineOf(this)) e->setModified(v);
    if (auto* p = PlainOf(this)) p->document()->setModified(v);
}
TBorderStyle TCustomEdit::BorderStyle() const { return ED(this)->border; }
void TCustomEdit::SetBorderStyle(TBorderStyle v) {
    ED(this)->border = v;
    if (auto* e = LineOf(this)) e->setFrame(v != bsNone && !ED(this)->ownFrame);
    if (auto* p = PlainOf(this))
        p->setFrameStyle(v == bsNone ? QFrame::NoFrame : int(QFrame::StyledPanel) | int(QFrame::Sunken));
}
TEditCharCase TCustomEdit::CharCase() const { return ED(this)->charCase; }
void TCustomEdit::SetCharCase(TEditCharCase v) {
    ED(this)->charCase = v;
    SetText(GetText());
}
TAlignment TCustomEdit::Alignment() const {
    auto* e = LineOf(this);
    if (!e) return taLeftJustify;
    Qt::Alignment a = e->alignment() & Qt::AlignHorizontal_Mask;
    return a == Qt::AlignRight ? taRightJustify : a == Qt::AlignHCenter ? taCenter : taLeftJustify;
}
void TCustomEdit::SetAlignment(TAlignment v) {
    auto* e = LineOf(this);
    if (!e) return;
    Qt::Alignment h = v == taRightJustify ? Qt::AlignRight : v == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    e->setAlignment(h | Qt::AlignVCenter);
}
void TCustomEdit::SetTextMargins(int Left, int Right) {
    if (auto* e = LineOf(this)) e->setTextMargins(std::max(0, Left), 0, std::max(0, Right), 0);
}
bool TCustomEdit::AutoSelect() const { return ED(this)->autoSelect; }
void TCustomEdit::SetAutoSelect(bool v) { ED(this)->autoSelect = v; }

void TCustomEdit::Change() {
    if (OnChange) OnChange(this);
}

void TCustomEdit::DoEnter() {
    if (ED(this)->autoSelect && LineOf(this)) LineOf(this)->selectAll();
    TWinControl::DoEnter();
}

TEdit::TEdit(TComponent* AOwner) : TCustomEdit(AOwner, new EditPrivate(NewWidget<QLineEdit>())) {
    auto* e = LineOf(this);
    QObject::connect(e, &QLineEdit::textChanged, e, [this, e](const QString& t) {
        auto* d = ED(this);
        if (d->charCase != ecNormal && !d->settingText) {
            QString c = d->charCase == ecUpperCase ? t.toUpper() : t.toLower();
            if (c != t) {
                d->settingText = true;
                int pos = e->cursorPosition();
                e->setText(c);
                e->setCursorPosition(pos);
                d->settingText = false;
            }
        }
        if (d->settingText) return;
        DispatchSafely(this, [this] { Change(); });
    });
    SetBounds(0, 0, 121, 21);
}
namespace {
// Echoes the edit's own password character instead of the style's dot.
class PasswordCharStyle : public QProxyStyle {
public:
    explicit PasswordCharStyle(char c) : ch(c) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override {
        if (hint == SH_LineEdit_PasswordCharacter) return int(uchar(ch));
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
    char ch;
};
} // namespace

char TEdit::PasswordChar() const {
    auto* e = LineOf(this);
    if (e->echoMode() != QLineEdit::Password) return 0;
    auto* style = dynamic_cast<PasswordCharStyle*>(e->style());
    return style ? style->ch : '*';
}
void TEdit::SetPasswordChar(char v) {
    auto* e = LineOf(this);
    if (v) {
        auto* style = new PasswordCharStyle(v);
        style->setParent(e);
        QStyle* old = e->style();
        e->setStyle(style);
        if (dynamic_cast<PasswordCharStyle*>(old) && old->parent() == e) delete old;
    }
    e->setEchoMode(v ? QLineEdit::Password : QLineEdit::Normal);
}

// ------------------------------------------------------------ memo

static MemoPrivate* MD(const TMemo* m) { return static_cast<MemoPrivate*>(TControlPrivate::get(m)); }

TMemo::TMemo(TComponent* AOwner) : TCustomEdit(AOwner, new MemoPrivate) {
    auto* d = MD(this);
    d->edit()->setTabChangesFocus(true);
    d->edit()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->edit()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->lines.changed = [d] {
        if (d->syncing) return;
        d->syncing = true;
        QString text;
        for (int i = 0; i < d->lines.Count(); ++i) {
            if (i) text += '\n';
            text += ToQt(d->lines.Strings(i));
        }
        d->edit()->setPlainText(text);
        d->syncing = false;
    };
    QObject::connect(d->edit(), &QPlainTextEdit::textChanged, d->edit(), [this, d] {
        if (!d->syncing) {
            d->syncing = true;
            d->lines.BeginUpdate();
            d->lines.Clear();
            QString t = d->edit()->toPlainText();
            if (!t.isEmpty())
                for (const QString& l : t.split('\n')) d->lines.Add(FromQt(l));
            d->lines.EndUpdate();
            d->syncing = false;
        }
        DispatchSafely(this, [this] { Change(); });
    });
    SetBounds(0, 0, 185, 89);
}
TMemo::~TMemo() { MD(this)->lines.changed = nullptr; }
// The control's own text: lines joined by CR LF, with no break after the
// last one (Lines()->Text() adds one, as a list's text does).
std::string TMemo::GetText() const {
    return FromQt(MD(this)->edit()->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n")));
}
void TMemo::SetText(const std::string& v) { MD(this)->lines.SetText(v); }
TStrings* TMemo::Lines() const { return &MD(this)->lines; }
bool TMemo::WordWrap() const { return MD(this)->edit()->lineWrapMode() != QPlainTextEdit::NoWrap; }
void TMemo::SetWordWrap(bool v) {
    MD(this)->edit()->setLineWrapMode(v ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}
TScrollStyle TMemo::ScrollBars() const { return MD(this)->bars; }
void TMemo::SetScrollBars(TScrollStyle v) {
    auto* d = MD(this);
    d->bars = v;
    d->edit()->setHorizontalScrollBarPolicy(v == ssHorizontal || v == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                             : Qt::ScrollBarAlwaysOff);
    d->edit()->setVerticalScrollBarPolicy(v == ssVertical || v == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                         : Qt::ScrollBarAlwaysOff);
}
TAlignment TMemo::Alignment() const { return MD(this)->alignment; }
void TMemo::SetAlignment(TAlignment v) { MD(this)->alignment = v; }
bool TMemo::WantReturns() const { return MD(this)->wantReturns; }
void TMemo::SetWantReturns(bool v) { MD(this)->wantReturns = v; }
bool TMemo::WantTabs() const { return MD(this)->wantTabs; }
void TMemo::SetWantTabs(bool v) {
    MD(this)->wantTabs = v;
    MD(this)->edit()->setTabChangesFocus(!v);
}

// ------------------------------------------------------------ buttons

TButton::TButton(TComponent* AOwner) : TButton(AOwner, new TControlPrivate(NewWidget<QPushButton>())) {}

TButton::TButton(TComponent* AOwner, TControlPrivate* dd) : TWinControl(AOwner, dd) {
    d_->clickOnRelease = false;
    d_->enterClicks = true;
    d_->fillBackground = false;
    d_->widget->setFocusPolicy(Qt::StrongFocus);
    if (auto* b = qobject_cast<QAbstractButton*>(d_->widget.data()))
        QObject::connect(b, &QAbstractButton::clicked, b, [this] { DispatchSafely(this, [this] { Click(); }); });
    if (auto* pb = qobject_cast<QPushButton*>(d_->widget.data())) pb->setAutoDefault(false);
    SetBounds(0, 0, 75, 25);
}

void TButton::SetText(const std::string& v) {
    d_->text = v;
    if (auto* b = qobject_cast<QAbstractButton*>(d_->widget.data())) b->setText(ToQt(v));
}
bool TButton::Default() const { return d_->isDefault; }
void TButton::SetDefault(bool v) {
    d_->isDefault = v;
    if (auto* pb = qobject_cast<QPushButton*>(d_->widget.data())) pb->setDefault(v);
}
bool TButton::Cancel() const { return d_->isCancel; }
void TButton::SetCancel(bool v) { d_->isCancel = v; }
TModalResult TButton::ModalResult() const { return modalResult_; }
void TButton::SetModalResult(TModalResult v) { modalResult_ = v; }

void TButton::Click() {
    if (TCustomForm* f = GetParentForm()) f->SetModalResult(modalResult_);
    TWinControl::Click();
}

// ------------------------------------------------------------ check/radio

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner, new TControlPrivate(NewWidget<QCheckBox>())) {
    d_->clickOnRelease = false;
    d_->fillBackground = false;
    auto* b = Widget<QCheckBox>(this);
    b->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(b, &QCheckBox::stateChanged, b, [this](int) { DispatchSafely(this, [this] { Click(); }); });
    SetBounds(0, 0, 97, 17);
}
void TCheckBox::SetText(const std::string& v) {
    d_->text = v;
    Widget<QCheckBox>(this)->setText(ToQt(v));
}
bool TCheckBox::Checked() const { return Widget<QCheckBox>(this)->checkState() == Qt::Checked; }
void TCheckBox::SetChecked(bool v) { Widget<QCheckBox>(this)->setCheckState(v ? Qt::Checked : Qt::Unchecked); }
TCheckBoxState TCheckBox::State() const {
    switch (Widget<QCheckBox>(this)->checkState()) {
    case Qt::Checked: return cbChecked;
    case Qt::PartiallyChecked: return cbGrayed;
    default: return cbUnchecked;
    }
}
void TCheckBox::SetState(TCheckBoxState v) {
    Widget<QCheckBox>(this)->setCheckState(v == cbChecked  ? Qt::Checked
                                           : v == cbGrayed ? Qt::PartiallyChecked
                                                           : Qt::Unchecked);
}
bool TCheckBox::AllowGrayed() const { return Widget<QCheckBox>(this)->isTristate(); }
void TCheckBox::SetAllowGrayed(bool v) { Widget<QCheckBox>(this)->setTristate(v); }
TAlignment TCheckBox::Alignment() const {
    return Widget<QCheckBox>(this)->layoutDirection() == Qt::RightToLeft ? taLeftJustify : taRightJustify;
}
void TCheckBox::SetAlignment(TAlignment v) {
    Widget<QCheckBox>(this)->setLayoutDirection(v == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

TRadioButton::TRadioButton(TComponent* AOwner) : TWinControl(AOwner, new TControlPrivate(NewWidget<QRadioButton>())) {
    d_->clickOnRelease = false;
    d_->fillBackground = false;
    auto* b = Widget<QRadioButton>(this);
    b->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(b, &QRadioButton::toggled, b, [this](bool on) {
        if (on) DispatchSafely(this, [this] { Click(); });
    });
    SetBounds(0, 0, 113, 17);
}
void TRadioButton::SetText(const std::string& v) {
    d_->text = v;
    Widget<QRadioButton>(this)->setText(ToQt(v));
}
bool TRadioButton::Checked() const { return Widget<QRadioButton>(this)->isChecked(); }
void TRadioButton::SetChecked(bool v) {
    if (v && Parent()) {
        for (int i = 0; i < Parent()->ControlCount(); ++i)
            if (auto* r = dynamic_cast<TRadioButton*>(Parent()->Controls(i)); r && r != this) {
                QSignalBlocker block(WidgetOf(r));
                Widget<QRadioButton>(r)->setChecked(false);
            }
    }
    Widget<QRadioButton>(this)->setChecked(v);
}

// ------------------------------------------------------------ group box

namespace {
class GroupPrivate : public TControlPrivate {
public:
    GroupPrivate() : TControlPrivate(NewWidget<QGroupBox>()) {
        inner = new QWidget(widget);
        widget->installEventFilter(this);
    }
    QWidget* client() const override { return inner; }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == widget && e->type() == QEvent::Resize) placeInner();
        return TControlPrivate::eventFilter(o, e);
    }
    void placeInner() {
        QFontMetrics fm(widget->font());
        int top = fm.height();
        inner->setGeometry(2, top, std::max(0, widget->width() - 4), std::max(0, widget->height() - top - 2));
    }
    QWidget* inner;
};
} // namespace

TGroupBox::TGroupBox(TComponent* AOwner) : TWinControl(AOwner, new GroupPrivate) {
    d_->tabStop = false;
    SetBounds(0, 0, 185, 105);
    static_cast<GroupPrivate*>(d_)->placeInner();
}
void TGroupBox::SetText(const std::string& v) {
    d_->text = v;
    Widget<QGroupBox>(this)->setTitle(ToQt(v));
}

// ------------------------------------------------------------ combo box

static ComboPrivate* CD(const TComboBox* c) { return static_cast<ComboPrivate*>(TControlPrivate::get(c)); }

void ComboDelegate::paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const {
    auto* cb = static_cast<TComboBox*>(d->q);
    if (!cb->OnDrawItem) {
        QStyledItemDelegate::paint(p, opt, index);
        return;
    }
    TOwnerDrawState state;
    if (opt.state & QStyle::State_Selected) state << odSelected;
    if (opt.state & QStyle::State_HasFocus) state << odFocused;
    if (!(opt.state & QStyle::State_Enabled)) state << odDisabled;
    QWidget* view = d->combo()->view()->viewport();
    CanvasPainterScope scope(d->canvas, p, view->rect());
    d->canvas->Font()->Assign(cb->Font());
    const bool selected = opt.state & QStyle::State_Selected;
    d->canvas->Brush()->SetColor(selected ? clHighlight : cb->Color());
    d->canvas->Font()->SetColor(selected ? clHighlightText : clWindowText);
    const QRect r = opt.rect;
    const int row = index.row();
    DispatchSafely(cb, [&] { cb->OnDrawItem(cb, row, Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1), state); });
}

QSize ComboDelegate::sizeHint(const QStyleOptionViewItem& opt, const QModelIndex& index) const {
    QSize s = QStyledItemDelegate::sizeHint(opt, index);
    auto* cb = static_cast<TComboBox*>(d->q);
    if (cb->OnDrawItem) s.setHeight(d->itemHeight);
    return s;
}

TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner, new ComboPrivate) {
    auto* d = CD(this);
    d->parentColor = false;
    d->color = clWindow;
    d->applyColor();
    d->clickOnRelease = false;
    d->combo()->setEditable(true);
    d->bridge(d->combo()->lineEdit());
    d->combo()->setInsertPolicy(QComboBox::NoInsert);
    d->combo()->setFocusPolicy(Qt::StrongFocus);
    d->items.changed = [d] { RefillCombo(d); };
    auto* fc = static_cast<FollowedCombo*>(d->combo());
    d->combo()->view()->installEventFilter(fc);
    fc->opening = [this, d] {
        DispatchSafely(this, [this] {
            if (OnDropDown) OnDropDown(this);
        });
        // Only a box that draws its items leaves the toolkit's own look.
        if (OnDrawItem && d->combo()->itemDelegate() != d->delegate) d->combo()->setItemDelegate(d->delegate);
    };
    fc->closed = [this] {
        DispatchSafely(this, [this] {
            if (OnCloseUp) OnCloseUp(this);
        });
    };
    QObject::connect(d->combo(), &QComboBox::currentTextChanged, d->combo(), [this, d](const QString&) {
        if (d->filling) return;
        DispatchSafely(this, [this] {
            if (OnChange) OnChange(this);
        });
    });
    QObject::connect(d->combo(), QOverload<int>::of(&QComboBox::activated), d->combo(), [this, d](int) {
        if (d->filling) return;
        DispatchSafely(this, [this] {
            if (OnSelect) OnSelect(this);
            Click();
        });
    });
    SetBounds(0, 0, 145, 21);
}
TComboBox::~TComboBox() {
    CD(this)->items.changed = nullptr;
    // A list still open is shut as the box goes: nobody is told any more.
    auto* fc = static_cast<FollowedCombo*>(CD(this)->combo());
    fc->opening = nullptr;
    fc->closed = nullptr;
}
TCanvas* TComboBox::Canvas() const { return CD(this)->canvas; }
std::string TComboBox::GetText() const { return FromQt(CD(this)->combo()->currentText()); }
void TComboBox::SetText(const std::string& v) {
    auto* d = CD(this);
    if (d->style == csDropDownList)
        d->combo()->setCurrentIndex(d->combo()->findText(ToQt(v)));
    else
        d->combo()->setEditText(ToQt(v));
}
TStrings* TComboBox::Items() const { return &CD(this)->items; }
int TComboBox::ItemIndex() const {
    auto* d = CD(this);
    if (d->style != csDropDownList && d->combo()->currentIndex() >= 0 &&
        d->combo()->currentText() != d->combo()->itemText(d->combo()->currentIndex()))
        return -1;
    return d->combo()->currentIndex();
}
void TComboBox::SetItemIndex(int v) {
    auto* d = CD(this);
    if (v < -1 || v >= d->combo()->count()) v = -1;
    d->combo()->setCurrentIndex(v);
    if (v < 0 && d->combo()->isEditable()) d->combo()->setEditText("");
}
TComboBoxStyle TComboBox::Style() const { return CD(this)->style; }
void TComboBox::SetStyle(TComboBoxStyle v) {
    auto* d = CD(this);
    d->style = v;
    d->combo()->setEditable(v != csDropDownList && v != csOwnerDrawFixed && v != csOwnerDrawVariable);
    if (d->combo()->lineEdit()) {
        d->bridge(d->combo()->lineEdit());
        SetCharLimit(d->combo()->lineEdit(), d->maxLength);
        d->applyAutoComplete();
    }
}
bool TComboBox::AutoComplete() const { return CD(this)->autoComplete; }
void TComboBox::SetAutoComplete(bool v) {
    auto* d = CD(this);
    d->autoComplete = v;
    if (!v)
        d->applyAutoComplete();
    else if (d->combo()->lineEdit() && !d->combo()->completer()) {
        // As the toolkit completes an editable box of its own.
        auto* c = new QCompleter(d->combo()->model(), d->combo()->lineEdit());
        c->setCaseSensitivity(Qt::CaseInsensitive);
        c->setCompletionMode(QCompleter::InlineCompletion);
        d->combo()->setCompleter(c);
    }
}
int TComboBox::DropDownCount() const { return CD(this)->combo()->maxVisibleItems(); }
void TComboBox::SetDropDownCount(int v) { CD(this)->combo()->setMaxVisibleItems(v); }
int TComboBox::MaxLength() const { return CD(this)->maxLength; }
void TComboBox::SetMaxLength(int v) {
    auto* d = CD(this);
    d->maxLength = v;
    if (d->combo()->lineEdit()) SetCharLimit(d->combo()->lineEdit(), v);
}
bool TComboBox::Sorted() const { return CD(this)->items.Sorted(); }
void TComboBox::SetSorted(bool v) { CD(this)->items.SetSorted(v); }
bool TComboBox::DroppedDown() const { return CD(this)->combo()->view()->isVisible(); }
void TComboBox::SetDroppedDown(bool v) {
    if (v) {
        CD(this)->combo()->showPopup();
    } else {
        CD(this)->combo()->hidePopup();
    }
}
void TComboBox::SelectAll() {
    if (auto* e = CD(this)->combo()->lineEdit()) e->selectAll();
}
int TComboBox::SelStart() const {
    auto* e = CD(this)->combo()->lineEdit();
    return !e ? 0 : e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
}
void TComboBox::SetSelStart(int v) {
    if (auto* e = CD(this)->combo()->lineEdit()) e->setCursorPosition(v);
}
std::string TComboBox::SelText() const {
    auto* e = CD(this)->combo()->lineEdit();
    return e ? FromQt(e->selectedText()) : std::string();
}
void TComboBox::SetSelText(const std::string& v) {
    if (auto* e = CD(this)->combo()->lineEdit()) e->insert(ToQt(v));
}
void TComboBox::Clear() {
    CD(this)->items.Clear();
    SetText("");
}
void SetComboEditGlyph(TComboBox* box, const TBitmap* glyph) {
    QLineEdit* edit = CD(box)->combo()->lineEdit();
    if (!edit) return;
    for (QAction* a : edit->actions())
        if (a->objectName() == "editGlyph") {
            edit->removeAction(a);
            delete a;
        }
    if (!glyph || glyph->Empty()) return;
    QImage img = BitmapImage(glyph).convertToFormat(QImage::Format_ARGB32);
    const QRgb key = img.pixel(0, img.height() - 1);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == key) img.setPixel(x, y, qRgba(0, 0, 0, 0));
    auto* a = new QAction(QIcon(QPixmap::fromImage(img)), QString(), edit);
    a->setObjectName("editGlyph");
    edit->addAction(a, QLineEdit::LeadingPosition);
}
int TComboBox::ItemHeight() const { return CD(this)->itemHeight; }
void TComboBox::SetItemHeight(int v) { CD(this)->itemHeight = v; }

void SetComboPicksTypedCode(TComboBox* box) {
    auto* fc = static_cast<FollowedCombo*>(CD(box)->combo());
    fc->picksCodes = true;
    fc->restartCode();
}

// ------------------------------------------------------------ font lists

void SetComboDroppedWidth(TComboBox* box, int width) { CD(box)->combo()->view()->setMinimumWidth(width); }

void SetComboEditDrawn(TComboBox* box, int indent) {
    ComboPrivate* d = CD(box);
    auto* fc = static_cast<FollowedCombo*>(d->combo());
    fc->editIndent = indent;
    fc->paintItem = [box, d](QWidget* on, const QRect& field, const QRect& clip) {
        const int row = box->ItemIndex();
        if (!box->OnDrawItem || row < 0) return false;
        // A box that only picks shows its item chosen while it has the
        // keys, as the list shows the item under the cursor.
        const bool chosen = !d->combo()->isEditable() && d->combo()->hasFocus();
        TOwnerDrawState state{odComboBoxEdit};
        if (chosen) state << odSelected << odFocused;
        if (!d->combo()->isEnabled()) state << odDisabled;
        QPainter p(on);
        p.setClipRect(clip);
        CanvasPainterScope scope(d->canvas, &p, on->rect());
        d->canvas->Font()->Assign(box->Font());
        d->canvas->Brush()->SetColor(chosen ? clHighlight : box->Color());
        d->canvas->Font()->SetColor(chosen ? clHighlightText : box->Font()->Color());
        DispatchSafely(box, [&] {
            box->OnDrawItem(box, row, Rect(field.left(), field.top(), field.right() + 1, field.bottom() + 1), state);
        });
        return true;
    };
    fc->follow(d->combo()->lineEdit());
    fc->update();
    if (d->combo()->lineEdit()) d->combo()->lineEdit()->update();
}

TFontFamilyInfo FontFamilyInfo(const std::string& family) {
    TFontFamilyInfo info;
    const QString f = ToQt(family);
    info.Type = QFontDatabase::isSmoothlyScalable(f) ? 4 : 1;
    info.FixedPitch = QFontDatabase::isFixedPitch(f);
    const auto systems = QFontDatabase::writingSystems(f);
    if (systems.contains(QFontDatabase::SimplifiedChinese))
        info.Charset = GB2312_CHARSET;
    else if (systems.contains(QFontDatabase::Symbol) && !systems.contains(QFontDatabase::Latin))
        info.Charset = SYMBOL_CHARSET;
    return info;
}

// ------------------------------------------------------------ list box

static ListPrivate* LBD(const TListBox* l) { return static_cast<ListPrivate*>(TControlPrivate::get(l)); }

TListBox::TListBox(TComponent* AOwner) : TWinControl(AOwner, new ListPrivate) {
    auto* d = LBD(this);
    d->parentColor = false;
    d->color = clWindow;
    d->applyColor();
    d->list()->setFocusPolicy(Qt::StrongFocus);
    d->list()->setItemDelegate(d->delegate);
    // A click on an item is reported by the list (below), not by the release.
    d->clickOnRelease = false;
    d->items.changed = [d] { RefillList(d); };
    d->bridge(d->list()->viewport());
    QObject::connect(d->list(), &QListWidget::itemClicked, d->list(), [this, d](QListWidgetItem*) {
        if (d->filling) return;
        DispatchSafely(this, [this] { Click(); });
    });
    SetBounds(0, 0, 121, 97);
}
TListBox::~TListBox() { LBD(this)->items.changed = nullptr; }
TStrings* TListBox::Items() const { return &LBD(this)->items; }
int TListBox::ItemIndex() const { return LBD(this)->list()->currentRow(); }
void TListBox::SetItemIndex(int v) { LBD(this)->list()->setCurrentRow(v); }
bool TListBox::MultiSelect() const {
    return LBD(this)->list()->selectionMode() == QAbstractItemView::ExtendedSelection;
}
void TListBox::SetMultiSelect(bool v) {
    LBD(this)->list()->setSelectionMode(v ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}
bool TListBox::Selected(int i) const {
    auto* it = LBD(this)->list()->item(i);
    if (!it) throw EListError("List index out of bounds (" + std::to_string(i) + ")");
    return it->isSelected();
}
void TListBox::SetSelected(int i, bool v) {
    auto* it = LBD(this)->list()->item(i);
    if (!it) throw EListError("List index out of bounds (" + std::to_string(i) + ")");
    it->setSelected(v);
}
int TListBox::SelCount() const { return int(LBD(this)->list()->selectedItems().size()); }
bool TListBox::Sorted() const { return LBD(this)->items.Sorted(); }
void TListBox::SetSorted(bool v) { LBD(this)->items.SetSorted(v); }
TListBoxStyle TListBox::Style() const { return LBD(this)->style; }
void TListBox::SetStyle(TListBoxStyle v) {
    LBD(this)->style = v;
    LBD(this)->list()->doItemsLayout();
}
int TListBox::ItemHeight() const { return LBD(this)->itemHeight; }
void TListBox::SetItemHeight(int v) {
    LBD(this)->itemHeight = v;
    LBD(this)->list()->doItemsLayout();
}
int TListBox::TopIndex() const {
    auto* l = LBD(this)->list();
    QListWidgetItem* it = l->itemAt(2, 2);
    return it ? l->row(it) : 0;
}
void TListBox::SetTopIndex(int v) {
    auto* l = LBD(this)->list();
    if (auto* it = l->item(v)) l->scrollToItem(it, QAbstractItemView::PositionAtTop);
}
int TListBox::Columns() const { return 0; }
void TListBox::SetColumns(int) {}
TCanvas* TListBox::Canvas() const { return d_->canvas; }
TRect TListBox::ItemRect(int i) const {
    auto* l = LBD(this)->list();
    QRect r = l->visualItemRect(l->item(i));
    return Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}
int TListBox::ItemAtPos(TPoint p, bool Existing) const {
    auto* l = LBD(this)->list();
    QListWidgetItem* it = l->itemAt(p.X, p.Y);
    if (it) return l->row(it);
    return Existing ? -1 : l->count();
}
void TListBox::Clear() { LBD(this)->items.Clear(); }

// ------------------------------------------------------------ scroll bar

TScrollBar::TScrollBar(TComponent* AOwner)
    : TWinControl(AOwner, new TControlPrivate(NewWidget<QScrollBar>(Qt::Horizontal))) {
    auto* b = Widget<QScrollBar>(this);
    b->setRange(0, 100);
    b->setPageStep(1);
    b->setFocusPolicy(Qt::StrongFocus);
    d_->clickOnRelease = false;
    QObject::connect(b, &QScrollBar::actionTriggered, b, [this, b](int action) {
        TScrollCode code = scPosition;
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: code = scLineDown; break;
        case QAbstractSlider::SliderSingleStepSub: code = scLineUp; break;
        case QAbstractSlider::SliderPageStepAdd: code = scPageDown; break;
        case QAbstractSlider::SliderPageStepSub: code = scPageUp; break;
        case QAbstractSlider::SliderMove: code = scTrack; break;
        default: break;
        }
        int pos = b->sliderPosition();
        DispatchSafely(this, [&] {
            if (OnScroll) OnScroll(this, code, pos);
        });
        b->setSliderPosition(pos);
    });
    QObject::connect(b, &QScrollBar::valueChanged, b, [this](int) {
        DispatchSafely(this, [this] {
            if (OnChange) OnChange(this);
        });
    });
    SetBounds(0, 0, 121, 17);
}
TScrollBarKind TScrollBar::Kind() const {
    return Widget<QScrollBar>(this)->orientation() == Qt::Horizontal ? sbHorizontal : sbVertical;
}
void TScrollBar::SetKind(TScrollBarKind v) {
    Widget<QScrollBar>(this)->setOrientation(v == sbHorizontal ? Qt::Horizontal : Qt::Vertical);
}
int TScrollBar::Min() const { return Widget<QScrollBar>(this)->minimum(); }
void TScrollBar::SetMin(int v) { Widget<QScrollBar>(this)->setMinimum(v); }
int TScrollBar::Max() const { return Widget<QScrollBar>(this)->maximum(); }
void TScrollBar::SetMax(int v) { Widget<QScrollBar>(this)->setMaximum(v); }
int TScrollBar::Position() const { return Widget<QScrollBar>(this)->value(); }
void TScrollBar::SetPosition(int v) { Widget<QScrollBar>(this)->setValue(v); }
int TScrollBar::PageSize() const { return Widget<QScrollBar>(this)->pageStep(); }
void TScrollBar::SetPageSize(int v) { Widget<QScrollBar>(this)->setPageStep(v); }
int TScrollBar::SmallChange() const { return Widget<QScrollBar>(this)->singleStep(); }
void TScrollBar::SetSmallChange(int v) { Widget<QScrollBar>(this)->setSingleStep(v); }
int TScrollBar::LargeChange() const { return Widget<QScrollBar>(this)->pageStep(); }
void TScrollBar::SetLargeChange(int v) { Widget<QScrollBar>(this)->setPageStep(v); }
void TScrollBar::SetParams(int APosition, int AMin, int AMax) {
    auto* b = Widget<QScrollBar>(this);
    b->setRange(AMin, AMax);
    b->setValue(APosition);
}

void SetOwnEditFrame(TCustomEdit* edit, bool own) {
    ED(edit)->ownFrame = own;
    if (auto* e = LineOf(edit)) e->setFrame(ED(edit)->border != bsNone && !own);
    edit->Invalidate();
}
