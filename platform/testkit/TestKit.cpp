// The drivers on Qt's window-system interface. QTest's QWindow functions
// queue nothing and skip no step: each event enters QGuiApplication as the
// platform plugin would hand it over, where a window blocked by a modal one
// drops it, keys go to the window's focus widget (or the open popup) and a
// pressed button keeps the mouse on the widget that took the press.
#include "TestKit.h"
#include "ExtCtrls.h"
#include "MouseDrag.h"
#include "StdCtrls.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "Activation_p.h"
#include "BoxTypeahead_p.h"
#include "Controls_p.h"
#include "Canvas_p.h"
#include "Forms_p.h"
#include "Menus_p.h"

namespace {

// How long a driver waits for the window system. Generous, because a wait
// that holds returns at once and only one that never would uses it all,
// while a loaded machine and its X server take seconds over what a quiet
// one does at once.
constexpr int kWindowSystemDeadlineMs = 60000;

std::string Describe(const QWidget* w) {
    if (!w) return "(none)";
    std::string s = w->metaObject()->className();
    if (!w->objectName().isEmpty()) s += " " + FromQt(w->objectName());
    if (w->isWindow() && !w->windowTitle().isEmpty()) s += " [" + FromQt(w->windowTitle()) + "]";
    return s;
}

std::string Describe(const TControl* c) {
    std::string s = c->ClassName();
    if (!c->Name().empty()) s += " " + c->Name();
    return s;
}

// Whether Qt keeps input from win while modal is open: a window is free
// only when it is the modal window or belongs to it (a child or a popup of
// its own).
bool BlockedBy(QWindow* win, QWindow* modal) {
    // A popup (a menu a modal window opened) holds the input grab itself.
    if (win->type() == Qt::Popup) return false;
    for (QWindow* w = win; w; w = w->transientParent() ? w->transientParent() : w->parent())
        if (w == modal) return false;
    return true;
}

// The window a person would see the widget in, when it can take input at
// all; otherwise fails the test with why and returns nullptr.
QWindow* ReachableWindow(QWidget* w, const std::string& what) {
    if (!w) {
        ADD_FAILURE() << what << ": no widget";
        return nullptr;
    }
    QWidget* top = w->window();
    QWindow* win = top->windowHandle();
    if (!win || !top->isVisible() || !win->isVisible()) {
        ADD_FAILURE() << what << ": its window " << Describe(top) << " is not shown";
        return nullptr;
    }
    if (!w->isVisible()) {
        ADD_FAILURE() << what << " is hidden";
        return nullptr;
    }
    if (!w->isEnabled()) {
        ADD_FAILURE() << what << " is disabled";
        return nullptr;
    }
    if (QWindow* modal = QGuiApplication::modalWindow(); modal && BlockedBy(win, modal)) {
        // Qt drops the event anyway; saying so names the window in the way.
        ADD_FAILURE() << what << ": its window " << Describe(top) << " is blocked by the modal window ["
                      << FromQt(modal->title()) << "]";
        return nullptr;
    }
    return win;
}

// Waits until win is the focus window: a real display reports activation
// late.
bool BecomesFocusWindow(QWindow* win) {
    if (QGuiApplication::focusWindow() == win) return true;
    return QTest::qWaitFor([win] { return QGuiApplication::focusWindow() == win; }, kWindowSystemDeadlineMs);
}

QWindow* KeyWindow(QWidget* w, const std::string& what) {
    QWindow* win = ReachableWindow(w, what);
    if (!win) return nullptr;
    if (!BecomesFocusWindow(win)) {
        QWindow* f = QGuiApplication::focusWindow();
        ADD_FAILURE() << what << ": its window " << Describe(w->window())
                      << " is not the focus window (the keyboard is with "
                      << (f ? "[" + FromQt(f->title()) + "]" : std::string("no window")) << ")";
        return nullptr;
    }
    return win;
}

QString KeyText(Word vk, TShiftState shift) {
    if (shift.Contains(ssCtrl) || shift.Contains(ssAlt)) return {};
    if (vk >= 'A' && vk <= 'Z') return QChar(shift.Contains(ssShift) ? vk : vk + 32);
    if (vk >= '0' && vk <= '9') return QChar(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return QChar('0' + vk - VK_NUMPAD0);
    switch (vk) {
    case VK_ADD: return "+";
    case VK_SUBTRACT: return "-";
    case VK_SPACE: return " ";
    case VK_RETURN: return "\r";
    case VK_ESCAPE: return QChar(27);
    case VK_BACK: return QChar(8);
    case VK_TAB: return "\t";
    default: return {};
    }
}

// The buttons shown pressed at this moment.
std::vector<QPointer<QAbstractButton>> ButtonsDown() {
    std::vector<QPointer<QAbstractButton>> down;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isDown() && b->isVisible()) down.emplace_back(b);
    return down;
}

// A button's accelerator (Alt and its caption's letter) shows the button
// pressed and clicks it a moment later, from a timer. A person sees the
// click happen before the next key, so a key is not done until every button
// it pressed (down now, not before) is up again (clicked, or gone with its
// window).
void WaitForButtonsUp(const std::vector<QPointer<QAbstractButton>>& before) {
    if (QApplication::mouseButtons() != Qt::NoButton) return;
    std::vector<QPointer<QAbstractButton>> pressed;
    for (const auto& b : ButtonsDown())
        if (std::find(before.begin(), before.end(), b) == before.end()) pressed.push_back(b);
    if (pressed.empty()) return;
    const bool up = QTest::qWaitFor(
        [&] {
            return std::all_of(pressed.begin(), pressed.end(), [](const QPointer<QAbstractButton>& b) {
                return !b || !b->isDown();
            });
        },
        kWindowSystemDeadlineMs);
    if (!up) ADD_FAILURE() << "a button the key pressed never came up: its click never came";
}

void PressKey(QWindow* win, Word vk, TShiftState shift) {
    Qt::KeyboardModifiers mods = ModifiersOf(shift);
    if (vk >= VK_NUMPAD0 && vk <= VK_DIVIDE) mods |= Qt::KeypadModifier;
    const auto before = ButtonsDown();
    QTest::sendKeyEvent(QTest::Click, win, Qt::Key(VKToQtKey(vk)), KeyText(vk, shift), mods);
    WaitForButtonsUp(before);
}

// The widget that takes target's keys once target has the focus.
QWidget* KeyWidget(TWinControl* target) {
    QWidget* w = TControlPrivate::get(target)->widget;
    return w && w->focusProxy() ? w->focusProxy() : w;
}

// Gives target the focus as the program would; false (test failed) when it
// cannot take it.
bool FocusFor(TWinControl* target, const std::string& what) {
    QWidget* w = KeyWidget(target);
    if (!ReachableWindow(w, what)) return false;
    if (!target->CanFocus()) {
        ADD_FAILURE() << what << " cannot take the focus";
        return false;
    }
    target->SetFocus();
    return true;
}

Qt::MouseButton QtButton(TMouseButton b) {
    return b == mbRight ? Qt::RightButton : b == mbMiddle ? Qt::MiddleButton : Qt::LeftButton;
}

enum class Mouse { Click, DoubleClick, Press, Move, Release };

// The window the pointer rests over since the last move. A window system
// tells a window that the pointer came in or went out, and the toolkit then
// tells the widgets under it (their enter and leave); a synthetic move
// alone reaches no widget's enter.
QPointer<QWindow> g_pointerWindow;

void PointerInto(QWindow* win, QPoint local) {
    if (win == g_pointerWindow) return;
    if (g_pointerWindow) {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(g_pointerWindow, &leave);
    }
    g_pointerWindow = win;
    if (win) {
        const QPointF at(local);
        QEnterEvent enter(at, at, QPointF(win->mapToGlobal(local)));
        QCoreApplication::sendEvent(win, &enter);
    }
}

// Delivers a mouse action at pos of w through w's window. Fails (sending
// nothing) when a person could not point there: the window is not shown or
// blocked, w is hidden or disabled, or another widget covers that point.
void MouseAt(QWidget* w, QPoint pos, Mouse action, Qt::MouseButton button, Qt::KeyboardModifiers mods,
             const std::string& what) {
    QWindow* win = ReachableWindow(w, what);
    if (!win) return;
    QWidget* top = w->window();
    const QPoint at = w->mapTo(top, pos);
    if (action != Mouse::Move && action != Mouse::Release) {
        if (!w->rect().contains(pos)) {
            ADD_FAILURE() << what << ": (" << pos.x() << ", " << pos.y() << ") lies outside it (" << w->width() << " x "
                          << w->height() << ")";
            return;
        }
        QWidget* hit = top->childAt(at);
        if (!hit) hit = top;
        if (hit != w && !w->isAncestorOf(hit)) {
            ADD_FAILURE() << what << ": at (" << pos.x() << ", " << pos.y() << ") the mouse would hit "
                          << Describe(hit);
            return;
        }
    }
    switch (action) {
    case Mouse::Click: QTest::mouseClick(win, button, mods, at); break;
    case Mouse::DoubleClick: QTest::mouseDClick(win, button, mods, at); break;
    case Mouse::Press: QTest::mousePress(win, button, mods, at); break;
    // The keys held (Alt, Shift, Ctrl) travel with every move.
    case Mouse::Move:
        PointerInto(win, at);
        QTest::mouseEvent(QTest::MouseMove, win, Qt::NoButton, mods, at);
        break;
    case Mouse::Release: QTest::mouseRelease(win, button, mods, at); break;
    }
    ProcessEvents();
}

void MouseOn(TControl* target, int x, int y, Mouse action, TMouseButton button, TShiftState shift) {
    QWidget* w = TControlPrivate::get(target)->mouseTarget();
    // Only a click has a default point. A drag's press, moves and release
    // go where they are told: a move above or left of the control (a bar
    // dragged up a row) has negative coordinates and must arrive there.
    if (action == Mouse::Click || action == Mouse::DoubleClick) {
        if (x < 0 && w) x = w->width() / 2;
        if (y < 0 && w) y = w->height() / 2;
    }
    MouseAt(w, QPoint(x, y), action, QtButton(button), ModifiersOf(shift), Describe(target));
}

} // namespace

void ProcessEvents() {
    Application.get();
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents(QEventLoop::AllEvents);
    }
}

::testing::AssertionResult WaitUntil(const std::function<bool()>& done, const std::string& what) {
    Application.get();
    if (QTest::qWaitFor(done, kWindowSystemDeadlineMs)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "waited " << kWindowSystemDeadlineMs / 1000 << " s in vain for " << what;
}

namespace {

// Whether the window system has shown the widget's window and painted it
// once; a hidden window never will.
bool Exposed(QWidget* w) {
    QWidget* top = w->window();
    QWindow* win = top->windowHandle();
    return win && top->isVisible() && win->isExposed() && top->testAttribute(Qt::WA_Mapped);
}

} // namespace

void ShowAndActivate(TCustomForm* form) {
    form->Show();
    QWidget* top = WidgetOf(form)->window();
    ActivateTopLevel(top);
    QWindow* win = top->windowHandle();
    ProcessEvents();
    if (!win || !QTest::qWaitForWindowActive(win, kWindowSystemDeadlineMs))
        ADD_FAILURE() << "form " << Describe(form) << ": its window " << Describe(top) << " never became active";
    // The keyboard can reach a window before its first paint has: the
    // tests' own Repaint paints nothing until then.
    else if (!QTest::qWaitFor([top] { return Exposed(top); }, kWindowSystemDeadlineMs))
        ADD_FAILURE() << "form " << Describe(form) << ": its window " << Describe(top) << " was never exposed";
}

void SendKey(TWinControl* target, Word vk, TShiftState shift) {
    const std::string what = Describe(target);
    if (auto* form = dynamic_cast<TCustomForm*>(target)) {
        SendKeyToFocus(form, vk, shift);
        return;
    }
    if (!FocusFor(target, what)) return;
    if (QWindow* win = KeyWindow(KeyWidget(target), what)) PressKey(win, vk, shift);
    ProcessEvents();
}

void SendKeyToFocus(TControl* in, Word vk, TShiftState shift) {
    if (QWindow* win = KeyWindow(WidgetOf(in), "the window of " + Describe(in))) PressKey(win, vk, shift);
    ProcessEvents();
}

namespace {

// One key press per character, each with the text it types.
void TypeInto(QWindow* window, const std::string& text) {
    QPointer<QWindow> win = window;
    for (char32_t c : ToQt(text).toUcs4()) {
        if (!win) break;
        QString s = QString::fromUcs4(&c, 1);
        int qk = c < 128 ? int(QChar(c).toUpper().unicode()) : int(Qt::Key_unknown);
        QTest::sendKeyEvent(QTest::Click, win, Qt::Key(qk), s, Qt::NoModifier);
    }
}

} // namespace

void SendTextToFocus(TControl* in, const std::string& text) {
    if (QWindow* win = KeyWindow(WidgetOf(in), "the window of " + Describe(in))) TypeInto(win, text);
    ProcessEvents();
}

void TypeAhead(TControl* in, const std::vector<std::pair<Word, TShiftState>>& keys) {
    QPointer<QWindow> win = KeyWindow(WidgetOf(in), "the window of " + Describe(in));
    if (!win) return;
    for (const auto& [vk, shift] : keys) {
        // One call a key, queued behind whatever waits already: the program
        // takes each when its message loop (or a box's) comes to it.
        QMetaObject::invokeMethod(
            qApp,
            [win, vk = vk, shift = shift] {
                const Qt::KeyboardModifiers mods = ModifiersOf(shift);
                const int key = VKToQtKey(vk);
                const QString text = KeyText(vk, shift);
                if (win && shift.Contains(ssShift)) qt_handleKeyEvent(win, QEvent::KeyPress, Qt::Key_Shift, {});
                if (win) qt_handleKeyEvent(win, QEvent::KeyPress, key, mods, text);
                if (win) qt_handleKeyEvent(win, QEvent::KeyRelease, key, mods, text);
                if (win && shift.Contains(ssShift))
                    qt_handleKeyEvent(win, QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
            },
            Qt::QueuedConnection);
    }
}

bool TakesKeys(TControl* in) {
    QWidget* top = WidgetOf(in)->window();
    QWindow* win = top->windowHandle();
    return win && top->isVisible() && BecomesFocusWindow(win);
}

void SendText(TWinControl* target, const std::string& text) {
    const std::string what = Describe(target);
    if (!FocusFor(target, what)) return;
    if (QWindow* win = KeyWindow(KeyWidget(target), what)) TypeInto(win, text);
    ProcessEvents();
}

void SendClick(TControl* target, int x, int y, TMouseButton button) { MouseOn(target, x, y, Mouse::Click, button, {}); }

void SendDoubleClick(TControl* target, int x, int y) { MouseOn(target, x, y, Mouse::DoubleClick, mbLeft, {}); }

void SendMouseDown(TControl* target, int x, int y, TMouseButton button, TShiftState shift) {
    MouseOn(target, x, y, Mouse::Press, button, shift);
}

void SendMouseMove(TControl* target, int x, int y, TShiftState shift) {
    MouseOn(target, x, y, Mouse::Move, mbLeft, shift);
}

void SendMouseUp(TControl* target, int x, int y, TMouseButton button, TShiftState shift) {
    MouseOn(target, x, y, Mouse::Release, button, shift);
}

void SendDrag(TControl* target, TPoint from, TPoint to, int steps, TShiftState shift, TMouseButton button) {
    SendMouseDown(target, from.X, from.Y, button, shift);
    TShiftState held = shift;
    held << (button == mbRight ? ssRight : button == mbMiddle ? ssMiddle : ssLeft);
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i)
        SendMouseMove(target, from.X + (to.X - from.X) * i / steps, from.Y + (to.Y - from.Y) * i / steps, held);
    SendMouseUp(target, to.X, to.Y, button, shift);
}

void SendWheel(TControl* target, int x, int y, int delta) {
    QWidget* w = TControlPrivate::get(target)->mouseTarget();
    const std::string what = Describe(target);
    QWindow* win = ReachableWindow(w, what);
    if (!win) return;
    const QPoint at = w->mapTo(w->window(), QPoint(x, y));
    QWheelEvent e(QPointF(at), QPointF(w->mapToGlobal(QPoint(x, y))), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(win, &e);
    ProcessEvents();
}

void SendApplicationDeactivate() {
    auto* elsewhere = new QWindow;
    elsewhere->setFlags(Qt::Window | Qt::FramelessWindowHint);
    elsewhere->setGeometry(0, 0, 1, 1);
    elsewhere->show();
    elsewhere->requestActivate();
    if (!QTest::qWaitForWindowActive(elsewhere, kWindowSystemDeadlineMs)) ADD_FAILURE() << "no window outside the program took the keyboard";
    delete elsewhere;
    ProcessEvents();
}

void ParkPointer() {
    // A window of no form, never shown, far off every screen: the move
    // lands in it and nothing of the program sees it, while the pointer's
    // last place becomes that point.
    QWindow nowhere;
    nowhere.setGeometry(-10000, -10000, 1, 1);
    PointerInto(nullptr, QPoint());
    QTest::mouseMove(&nowhere, QPoint(0, 0));
    ProcessEvents();
}

void SendCloseBox(TCustomForm* form) {
    QWidget* top = WidgetOf(form)->window();
    // QWindow::close hands the request to the platform window, which
    // delivers it as the window system's close event.
    if (QWindow* win = ReachableWindow(top, "the close box of " + Describe(form))) win->close();
    ProcessEvents();
}

void SendWindowGeometry(TCustomForm* form, const TRect& rect) {
    QWidget* top = WidgetOf(form)->window();
    QWindow* win = ReachableWindow(top, "the frame of " + Describe(form));
    if (!win) return;
    const QRect wanted(rect.Left, rect.Top, rect.Width(), rect.Height());
    win->setGeometry(wanted);
    // A real window system answers later: wait until the window has heard.
    if (!QTest::qWaitFor([&] { return top->geometry() == wanted; }, kWindowSystemDeadlineMs))
        ADD_FAILURE() << Describe(form) << ": the window system never gave it the geometry asked for";
    ProcessEvents();
}

void SendClickToWidget(QWidget* widget, const QPoint& pos, TMouseButton button) {
    MouseAt(widget, pos, Mouse::Click, QtButton(button), Qt::NoModifier, Describe(widget));
}

void SendKeyToWidget(QWidget* widget, Word vk, TShiftState shift) {
    if (QWindow* win = KeyWindow(widget, Describe(widget))) PressKey(win, vk, shift);
    ProcessEvents();
}

namespace {

// The box's widget while its list is open; null (test failed) otherwise.
QComboBox* WithOpenList(TComboBox* box) {
    auto* combo = qobject_cast<QComboBox*>(WidgetOf(box));
    if (!combo || !QTest::qWaitFor([combo] { return combo->view()->isVisible(); }, kWindowSystemDeadlineMs)) {
        ADD_FAILURE() << Describe(box) << ": its list is not open";
        return nullptr;
    }
    return combo;
}

} // namespace

namespace {

// The pointer's action at the middle of a row of the box's open list.
void MouseAtOpenListRow(TComboBox* box, int row, Mouse action, Qt::MouseButton button) {
    QComboBox* combo = WithOpenList(box);
    if (!combo) return;
    QAbstractItemView* list = combo->view();
    const QModelIndex index = combo->model()->index(row, combo->modelColumn(), combo->rootModelIndex());
    const QRect shown = list->visualRect(index);
    if (!index.isValid() || !list->viewport()->rect().contains(shown.center())) {
        ADD_FAILURE() << Describe(box) << ": its open list shows no row " << row;
        return;
    }
    MouseAt(list->viewport(), shown.center(), action, button, Qt::NoModifier, Describe(box) + "'s list");
}

} // namespace

void PointAtOpenListRow(TComboBox* box, int row) { MouseAtOpenListRow(box, row, Mouse::Move, Qt::NoButton); }

void ClickOpenListRow(TComboBox* box, int row) {
    PointAtOpenListRow(box, row);
    MouseAtOpenListRow(box, row, Mouse::Click, Qt::LeftButton);
}

void SendKeyToOpenList(TComboBox* box, Word vk) {
    if (QComboBox* combo = WithOpenList(box)) SendKeyToWidget(combo->view(), vk);
}

void SendKeypadEnterToOpenList(TComboBox* box) {
    QComboBox* combo = WithOpenList(box);
    if (!combo) return;
    if (QWindow* win = KeyWindow(combo->view(), Describe(box) + "'s list"))
        QTest::sendKeyEvent(QTest::Click, win, Qt::Key_Enter, "\r", Qt::KeypadModifier);
    ProcessEvents();
}

namespace {

QMenu* OpenMenu() {
    auto open = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); };
    // A menu that never opens is told by each caller, with what it wanted.
    if (!open()) (void)QTest::qWaitFor([&] { return open() != nullptr; }, kWindowSystemDeadlineMs);
    return open();
}

} // namespace

std::vector<std::string> OpenMenuCaptions() {
    std::vector<std::string> out;
    if (QMenu* m = OpenMenu())
        for (QAction* a : m->actions())
            if (!a->isSeparator() && a->isVisible()) out.push_back(FromQt(a->text()));
    return out;
}

TRect OpenMenuRect() {
    QMenu* m = OpenMenu();
    if (!m) return {};
    QRect g = m->geometry();
    return TRect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
}

bool MenuOpen() {
    ProcessEvents();
    return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr;
}

void SendKeyToMenu(Word vk) {
    QMenu* m = OpenMenu();
    if (!m || !m->isVisible()) {
        ADD_FAILURE() << "no menu is open for the key";
        return;
    }
    // The window system hands a popup's owner the keyboard on its own time.
    if (!QGuiApplication::focusWindow())
        (void)QTest::qWaitFor([] { return QGuiApplication::focusWindow() != nullptr; }, kWindowSystemDeadlineMs);
    QWindow* win = QGuiApplication::focusWindow();
    if (!win) {
        ADD_FAILURE() << "no window takes keys";
        return;
    }
    PressKey(win, vk, {});
    ProcessEvents();
}

void ClickMenuItem(const std::string& caption) {
    QMenu* m = OpenMenu();
    if (!m) {
        ADD_FAILURE() << "no menu is open to choose " << caption;
        return;
    }
    for (QAction* a : m->actions())
        if (a->isVisible() && FromQt(a->text()) == caption) {
            MouseAt(m, m->actionGeometry(a).center(), Mouse::Click, Qt::LeftButton, Qt::NoModifier,
                    "the menu item " + caption);
            return;
        }
    ADD_FAILURE() << "the open menu has no item " << caption;
}

void ChooseMenuItem(TCustomForm* form, TMenuItem* item) {
    std::vector<TMenuItem*> path;
    for (TMenuItem* i = item; i && i->Parent(); i = i->Parent()) path.insert(path.begin(), i);
    if (path.empty()) {
        ADD_FAILURE() << "the menu item has no place in a menu";
        return;
    }
    QWidget* top = WidgetOf(form);
    QMenuBar* bar = top ? top->findChild<QMenuBar*>() : nullptr;
    QAction* first = MenuItemAction(path.front());
    if (!bar || !first || !bar->actions().contains(first)) {
        ADD_FAILURE() << "the form's menu bar has no item " << path.front()->Caption();
        return;
    }
    MouseAt(bar, bar->actionGeometry(first).center(), Mouse::Click, Qt::LeftButton, Qt::NoModifier,
            "the menu bar item " + path.front()->Caption());
    ProcessEvents();
    // Each deeper level is an item of the menu the one before it opened; a
    // disabled or hidden one cannot be chosen, as for a person.
    for (size_t level = 1; level < path.size(); ++level) {
        QMenu* m = OpenMenu();
        QAction* a = MenuItemAction(path[level]);
        if (!m || !a || !m->actions().contains(a) || !a->isVisible() || !a->isEnabled()) {
            ADD_FAILURE() << "the open menu offers no item " << path[level]->Caption();
            return;
        }
        MouseAt(m, m->actionGeometry(a).center(), Mouse::Click, Qt::LeftButton, Qt::NoModifier,
                "the menu item " + path[level]->Caption());
        ProcessEvents();
    }
}

// Polls for a modal message box: the box runs its own loop, so the answer
// comes from a timer inside it.
class TMessageBoxAnswer::Watch : public QTimer {};

TMessageBoxAnswer::TMessageBoxAnswer(Word vk) : TMessageBoxAnswer(std::vector<std::pair<Word, TShiftState>>{{vk, {}}}) {}

TMessageBoxAnswer::TMessageBoxAnswer(std::vector<std::pair<Word, TShiftState>> keys)
    : keys_(std::move(keys)), watch_(new Watch) {
    watch_->setInterval(20);
    QObject::connect(watch_, &QTimer::timeout, [this] {
        QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !text_.empty()) return;
        text_ = FromQt(box->text());
        for (const auto& [vk, shift] : keys_) {
            if (!box || !box->isVisible()) break;
            SendKeyToWidget(box, vk, shift);
        }
    });
    watch_->start();
}

TMessageBoxAnswer::~TMessageBoxAnswer() { delete watch_; }

namespace {

// The boxes' clock that a test stopped, if any.
TBoxClock* g_boxClock = nullptr;

// A person waits for what a box does next: with the boxes' clock stopped,
// by letting a pause pass on it.
void PersonWaits() {
    if (g_boxClock) g_boxClock->Advance(TBoxClock::PauseMs());
}

} // namespace

TBoxClock::TBoxClock() {
    Application.get();
    g_boxClock = this;
    BoxTypeahead::SetClock([this] { return now_; });
}

TBoxClock::~TBoxClock() {
    BoxTypeahead::SetClock(nullptr);
    g_boxClock = nullptr;
}

void TBoxClock::Advance(int ms) {
    const auto before = ButtonsDown();
    now_ += ms;
    BoxTypeahead::TimeMoved();
    ProcessEvents();
    WaitForButtonsUp(before);
}

int TBoxClock::PauseMs() { return BoxTypeahead::kPauseMs; }

// Polls like TMessageBoxAnswer's, and hears each box shown: a box that
// closes at once (a scanner's Enter) may be gone before the next poll.
class TScannedBoxAnswer::Watch : public QTimer {
public:
    std::function<void(QMessageBox*)> shown;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && shown)
            if (auto* box = qobject_cast<QMessageBox*>(o)) shown(box);
        return false;
    }
};

TScannedBoxAnswer::TScannedBoxAnswer(std::vector<std::pair<Word, TShiftState>> scanned, Word answer)
    : scanned_(std::move(scanned)), answer_(answer), aheadTaken_(std::make_shared<bool>(false)), watch_(new Watch) {
    // Queued behind every key typed ahead so far, so it runs once they have
    // all reached the program.
    QMetaObject::invokeMethod(qApp, [taken = aheadTaken_] { *taken = true; }, Qt::QueuedConnection);
    watch_->shown = [this](QMessageBox* box) {
        if (!text_.empty()) return;
        text_ = FromQt(box->text());
        // Only this box is answered: one that opens after it is not.
        QObject::connect(box, &QDialog::finished, watch_, [this] { firstDone_ = true; });
    };
    qApp->installEventFilter(watch_);
    watch_->setInterval(20);
    QObject::connect(watch_, &QTimer::timeout, [this] {
        QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        if (!typed_) {
            typed_ = true;
            for (const auto& [vk, shift] : scanned_) {
                if (!box || !box->isVisible() || firstDone_) break;
                SendKeyToWidget(box, vk, shift);
            }
            return;
        }
        if (!*aheadTaken_) return;
        const auto buttons = box->buttons();
        if (!std::all_of(buttons.begin(), buttons.end(), [](QAbstractButton* b) { return b->isEnabled(); })) {
            PersonWaits();
            return;
        }
        if (!firstDone_ && answer_) {
            // On its way (a letter waits, a click shows) once pressed.
            if (!answered_)
                SendKeyToWidget(box, answer_);
            else
                PersonWaits();
            answered_ = true;
            return;
        }
        ADD_FAILURE() << "the box [" << FromQt(box->text()) << "] stayed up after what was typed at it";
        SendKeyToWidget(box, VK_ESCAPE);
    });
    watch_->start();
}

TScannedBoxAnswer::~TScannedBoxAnswer() { delete watch_; }

class TTimedBoxKeys::Watch : public QTimer {};

TTimedBoxKeys::TTimedBoxKeys(TBoxClock& clock, std::vector<TTimedKey> keys)
    : clock_(clock), keys_(std::move(keys)), watch_(new Watch) {
    watch_->setInterval(20);
    QObject::connect(watch_, &QTimer::timeout, [this] {
        QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        if (!text_.empty()) {
            ADD_FAILURE() << "a box [" << FromQt(box->text()) << "] opened after [" << text_ << "]";
            box->reject();
            return;
        }
        text_ = FromQt(box->text());
        for (const TTimedKey& k : keys_) {
            if (k.afterMs > 0) clock_.Advance(k.afterMs);
            if (!box || !box->isVisible()) return;
            SendKeyToWidget(box, k.vk, k.shift);
        }
        for (int i = 0; i < 10 && box && box->isVisible(); ++i) clock_.Advance(TBoxClock::PauseMs());
        if (!box || !box->isVisible()) return;
        ADD_FAILURE() << "the box [" << text_ << "] stayed up after what was typed at it";
        // Not with a key: a box that holds every key would stay up for ever.
        box->reject();
    });
    watch_->start();
}

TTimedBoxKeys::~TTimedBoxKeys() { delete watch_; }

class TModalFormAnswer::Watch : public QTimer {};

TModalFormAnswer::TModalFormAnswer(std::string form, std::function<void(TCustomForm*)> look, Word vk)
    : form_(std::move(form)), look_(std::move(look)), vk_(vk), watch_(new Watch) {
    watch_->setInterval(20);
    QObject::connect(watch_, &QTimer::timeout, [this] {
        QWidget* top = QApplication::activeModalWidget();
        auto* form = top ? dynamic_cast<TCustomForm*>(ControlOfWidget(top)) : nullptr;
        if (answered_ || !form || (form->Name() != form_ && form->ClassName() != form_)) return;
        answered_ = true;
        if (!TakesKeys(form)) {
            ADD_FAILURE() << "the form " << Describe(form) << " never took the keyboard";
            return;
        }
        look_(form);
        SendKeyToFocus(form, vk_);
    });
    watch_->start();
}

TModalFormAnswer::~TModalFormAnswer() { delete watch_; }

std::vector<std::pair<Word, TShiftState>> ScannedKeys(const std::string& code) {
    std::vector<std::pair<Word, TShiftState>> keys;
    for (char c : code) {
        const bool capital = c >= 'A' && c <= 'Z';
        keys.push_back({Word(c >= 'a' && c <= 'z' ? c - 32 : c), capital ? TShiftState{ssShift} : TShiftState{}});
    }
    keys.push_back({VK_RETURN, {}});
    return keys;
}

THeldTimers::THeldTimers() : was_(TTimer::SetHeld(true)) {}
THeldTimers::~THeldTimers() { TTimer::SetHeld(was_); }

int StepTimers(TComponent* owner) {
    std::vector<TTimer*> running;
    for (int i = 0; i < owner->ComponentCount(); ++i)
        if (auto* t = dynamic_cast<TTimer*>(owner->Components(i)); t && t->Enabled()) running.push_back(t);
    // Taken first: a step may start or stop another timer.
    for (TTimer* t : running) t->Tick();
    return int(running.size());
}

bool WaitUntil(const std::function<bool()>& done) {
    if (QTest::qWaitFor(done, 60000)) return true;
    ADD_FAILURE() << "what the test waited for did not come within a minute";
    return false;
}

void SendKeyTo(TComponent* root, const std::string& name, Word vk, TShiftState shift) {
    if (auto* c = dynamic_cast<TWinControl*>(FindControl(root, name)))
        SendKey(c, vk, shift);
    else
        ADD_FAILURE() << "no focusable control named " << name;
}

void SendTextTo(TComponent* root, const std::string& name, const std::string& text) {
    if (auto* c = dynamic_cast<TWinControl*>(FindControl(root, name)))
        SendText(c, text);
    else
        ADD_FAILURE() << "no focusable control named " << name;
}

void SendClickTo(TComponent* root, const std::string& name) {
    if (TControl* c = FindControl(root, name))
        SendClick(c);
    else
        ADD_FAILURE() << "no control named " << name;
}

bool GrabShown(TControl* target, TBitmap* into) {
    ProcessEvents();
    QWidget* w = TControlPrivate::get(target)->mouseTarget();
    QWidget* top = w->window();
    QScreen* screen = top->screen();
    if (!screen) return false;
    // A busy X server exposes a new window late, and grabbing before its
    // first paint has reached the server reads black.
    if (top->isVisible() && !QTest::qWaitFor([top] { return Exposed(top); }, kWindowSystemDeadlineMs)) return false;
    top->repaint();
    const QPoint at = w->mapTo(top, QPoint(0, 0));
    const QPixmap shown = screen->grabWindow(top->winId(), at.x(), at.y(), w->width(), w->height());
    if (shown.isNull()) return false;
    SetBitmapImage(into, shown.toImage().convertToFormat(QImage::Format_RGB32));
    return true;
}

bool SaveScreenPng(const TRect& area, const std::string& path) {
    ProcessEvents();
    QRect r(area.Left, area.Top, area.Right - area.Left, area.Bottom - area.Top);
    if (r.isEmpty()) return false;
    QPixmap shot(r.size());
    shot.fill(QColor(0, 128, 128));
    QPainter painter(&shot);
    // Ordinary windows first, then the ones that float above them (tool
    // windows, drop-downs, menus, a drag's outline): the order a screen stacks
    // them in whatever the window system.
    for (bool above : {false, true})
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible() || !top->geometry().intersects(r)) continue;
            bool floats = top->testAttribute(Qt::WA_ShowWithoutActivating) || top->windowType() == Qt::ToolTip ||
                          top->windowType() == Qt::Popup;
            if (floats != above) continue;
            painter.drawPixmap(top->geometry().topLeft() - r.topLeft(), top->grab());
        }
    painter.end();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    return shot.save(ToQt(path), "PNG");
}

bool SaveFormPng(TCustomForm* form, const std::string& path) {
    QWidget* w = WidgetOf(form);
    if (auto* top = FormD(form)->top(); top && !FormD(form)->sub) w = top;
    ProcessEvents();
    QPixmap shot = w->grab();
    // Drop-down windows of the form's controls (a calendar, a list) are
    // windows of their own: paint them over the form where they show.
    QPainter painter(&shot);
    QPoint origin = w->mapToGlobal(QPoint(0, 0));
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == w || !top->isVisible() || !top->testAttribute(Qt::WA_ShowWithoutActivating)) continue;
        QWidget* p = top->parentWidget();
        while (p && p != w) p = p->parentWidget();
        if (p == w) painter.drawPixmap(top->geometry().topLeft() - origin, top->grab());
    }
    // So is an open pop-up menu, which belongs to no window.
    if (QWidget* pop = QApplication::activePopupWidget(); pop && pop->isVisible() && pop->parentWidget() == nullptr)
        painter.drawPixmap(pop->geometry().topLeft() - origin, pop->grab());
    painter.end();
    // A clean build has no screens folder until some test makes one, and
    // tests run in any order.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    return shot.save(ToQt(path), "PNG");
}

std::string CharactersWithoutGlyph(const TControl* control, const std::string& text) {
    const QFontMetrics metrics(WidgetOf(control)->font());
    QString missing;
    for (char32_t c : QString::fromStdString(text).toUcs4())
        if (!metrics.inFontUcs4(c)) missing += QString::fromUcs4(&c, 1);
    return missing.toStdString();
}
