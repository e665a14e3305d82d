// Platform-only side of the control hierarchy: the private part each control
// keeps (its widget, parent, children, align, font and colour state) and the
// event bridge that turns Qt events into the controls' virtual methods.
// Brings Qt in; only platform/ui code includes it.
#pragma once

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "Controls.h"

class TDialogKeyHandler;


// Lifetime: the control owns its widget. Qt would delete child widgets with
// their parent, so a dying control first hands its child controls' widgets
// back (unparents them); every control's widget dies only with its control.
class TControlPrivate : public QObject {
public:
    explicit TControlPrivate(QWidget* w);
    ~TControlPrivate() override;
    // The private part of any control (nullptr for nullptr); a subclass's
    // own part is reached with its own typed get (TFormPrivate::get).
    static TControlPrivate* get(const TControl* c) { return c ? c->d_ : nullptr; }
    // Entry points the widgets use to reach protected virtuals.
    static void paint(TCustomControl* c);
    static void paint(TGraphicControl* c);
    static void scroll(TCustomControl* c, TScrollBarKind kind, TScrollCode code, int pos);

    // The widget holding the whole control and the one its children go into
    // (a scroll area's viewport, a form's client area, a group box's inside).
    virtual QWidget* outer() const { return widget; }
    virtual QWidget* client() const { return widget; }
    // The widget receiving mouse events in client coordinates.
    virtual QWidget* mouseTarget() const { return client(); }
    // A part of the control other than mouseTarget that keeps double clicks
    // to itself, though they are the control's too (an editable combo
    // box's text field).
    virtual bool sharesDoubleClicks(const QWidget* w) const { return false; }

    // Installs the event bridge on w (and remembers it as belonging to q).
    void bridge(QWidget* w);
    bool eventFilter(QObject* o, QEvent* e) override;
    // The whole key pipeline of TWinControl; true when e was consumed here.
    bool keyPressed(QWidget* target, QKeyEvent* e);
    bool keyReleased(QWidget* target, QKeyEvent* e);
    void applyColor();
    void applyFont();
    // The widget must be given qf (it does not already show it, or the
    // control's own font must not follow the parent's through the toolkit).
    bool fontNeedsSetting(const QFont& qf) const;
    // Both at once, in one palette write: a control joining its parent
    // takes its colour and its font's colour together.
    void applyColorAndFont();
    // True while the palette waits for the widget's polish, its first
    // showing or measuring (deferred); a waiting palette is written whole,
    // colour and font's colour, when it stops.
    bool paletteWaits();
    void parentFontChanged();
    void parentColorChanged();

    TControl* q = nullptr;
    // q is a windowed control (set by TWinControl's constructor, as a cast
    // in TControl's could not tell yet).
    bool isWinControl = false;
    QPointer<QWidget> widget;
    TWinControl* parent = nullptr;
    std::vector<TControl*> children;
    TAlign align = alNone;
    bool visible = true;
    bool enabled = true;
    TColor color = clBtnFace;
    bool parentColor = false;
    // Paint the background with color (off for transparent labels).
    bool fillBackground = true;
    std::unique_ptr<TFont> font;
    bool parentFont = true;
    bool inheritingFont = false;
    // A font change waits for applyColorAndFont (SetParent).
    bool holdFont = false;
    // The palette is not written yet: Qt resolves a palette again on each
    // write and on each new parent and passes it down to every child, so
    // it is written once, when the widget is polished; a window built and
    // freed unseen never pays for it.
    bool paletteDeferred = true;
    std::string text;
    std::string hint;
    bool showHint = false;
    TCursor cursor = crDefault;
    TPopupMenu* popupMenu = nullptr;
    int tabOrder = 0;
    bool tabStop = false;
    // Mouse release inside fires Click (controls without a native click).
    bool clickOnRelease = true;
    // Keys left after the pipeline go to the widget's own editing.
    bool passKeysToWidget = true;
    // Enter on the focused control presses it (buttons).
    bool enterClicks = false;
    // The form's Default / Cancel button (Enter / Esc press it).
    bool isDefault = false;
    bool isCancel = false;
    // Answers Enter, Esc and accelerators for a control that is no push
    // button (DialogKeys.h); not owned.
    TDialogKeyHandler* dialogKeys = nullptr;
    // Last press was the second of a double click: no Click on release.
    bool inDoubleClick = false;
    // Controls whose parent area is a child of ours get their own order.
    std::vector<TWinControl*> tabOrderList;
    bool capture = false;
    // The capture went without the control releasing it: it hears so.
    void loseCapture();
    TDragMode dragMode = dmManual;
    // A window of its own over its parent's window (SetDropDownWindow).
    bool dropDownWindow = false;
    bool aligning = false;
    // Set while the control's destructor frees the child controls that go
    // with it: their widgets are left to go with its own, all at once.
    bool freeingChildren = false;
    TCanvas* canvas = nullptr;
};

// The next control built (its TControl part) is placed on parent right
// after it is built (TBuild): its widget is made a child of the parent's
// at once. Cleared by that control, or with nullptr.
void PlaceNextControlIn(TWinControl* parent);

// Starts the application (and so the window system) if need be: widgets
// may only be made after it.
void EnsureApplication();
// Every control widget is made through this, since a control's widget is
// made before the control's own constructor runs.
// The widget a control being built goes into (PlaceNextControlIn), or
// nullptr.
QWidget* PlacementWidget();
// w is the widget of a control being built straight under its parent's,
// not yet known to its control (ControlOfWidget leads to the parent).
bool WidgetAwaitsItsControl(const QWidget* w);
template <class W, class... A>
W* NewWidget(A&&... args) {
    EnsureApplication();
    // A control about to be placed (PlaceNextControlIn) has its widget made
    // under the parent's at once: the toolkit sets up a widget's parent
    // most cheaply before the widget has any state of its own to pass
    // the parent's font and palette to. Sized as a widget made on its own
    // is, until the control sizes it.
    if constexpr (std::is_constructible_v<W, A..., QWidget*>) {
        if (QWidget* p = PlacementWidget()) {
            W* w = new W(std::forward<A>(args)..., p);
            if (w->geometry() == QRect(0, 0, 100, 30)) w->setGeometry(QRect(0, 0, 640, 480));
            return w;
        }
    }
    return new W(std::forward<A>(args)...);
}

class QScrollBar;

// The widget of a custom control: a frame around a viewport, the client
// area the control paints, and up to two scroll bars that only report, they
// move nothing. The bars are made when first asked for: most custom
// controls (every panel) never show one, and a window builds dozens.
class CustomArea : public QFrame {
public:
    CustomArea();
    TCustomControl* control = nullptr;
    QWidget* viewport() const { return viewport_; }
    QScrollBar* horizontalScrollBar() { return bar(Qt::Horizontal); }
    QScrollBar* verticalScrollBar() { return bar(Qt::Vertical); }
    void setBarsShown(bool horizontal, bool vertical);
    void paintClient(QPaintEvent* e);
    void wheelOnClient(QWheelEvent* e);
    void barAction(TScrollBarKind kind, QScrollBar* bar, int action);
    void layoutChildren();
    QSize sizeHint() const override { return QSize(256, 192); }
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QScrollBar* bar(Qt::Orientation o);
    QWidget* viewport_ = nullptr;
    QScrollBar* bars_[2] = {nullptr, nullptr};
    bool shown_[2] = {false, false};
    QRect corner_;
    bool inResize_ = false;
};

// A custom control's private part. A control derived from TCustomControl
// (a grid) brings a larger one through the protected constructor.
class CustomControlPrivate : public TControlPrivate {
public:
    CustomControlPrivate();
    CustomArea* area() const { return static_cast<CustomArea*>(widget.data()); }
    QWidget* client() const override { return area() ? area()->viewport() : nullptr; }
    TScrollStyle bars = ssNone;
    TBorderStyle border = bsNone;
    // Set while a paint event runs: the rectangle it redraws.
    QRect paintRect;
    bool painting = false;
};

// The control a widget belongs to, looking up through its parents.
TControl* ControlOfWidget(QWidget* w);
// Makes w lead ControlOfWidget to c (nullptr: to nothing of its own). A
// control's own widgets are entered by the control; an entry goes when the
// control goes or when the widget is destroyed while the control's event
// bridge watches it.
void SetControlOfWidget(const QWidget* w, TControl* c);
// Takes the hooks' filter off a control's window (outer) now, telling its
// hooks that the control goes: for a control whose window is left to be
// deleted with its parent's.
void DropHookFilter(const QWidget* outer);
QWidget* WidgetOf(const TControl* c);
QWidget* ClientWidgetOf(const TControl* c);

// Key translation both ways (0 / Qt::Key_unknown when there is none).
Word QtKeyToVK(int qtKey, Qt::KeyboardModifiers mods);
int VKToQtKey(Word vk);
TShiftState ShiftOf(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons);
Qt::KeyboardModifiers ModifiersOf(TShiftState shift);
// "&Save" -> "&Save" (Qt shares the ampersand rule); "&&" stays literal.
QString ToQt(const std::string& s);
std::string FromQt(const QString& s);
