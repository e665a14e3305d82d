// Keys typed ahead of a box; see BoxTypeahead_p.h.
//
// A scanner types a code and its Enter, a few milliseconds a key, at
// whatever has the keyboard, with nobody looking at the screen; a person
// answers a box after reading it. Left to the toolkit, a scanner's Enter
// answered the box it met (是否预约？ stored a reservation nobody asked for),
// the code's other keys went into the box and were lost, and the keys typed
// in the instant before a box took the keyboard reached the window behind
// it, which the box blocks, and were dropped without a word.
//
// One queue serves every such box, so that keys keep their order across a
// box, across the keys it hands on, and across a box those keys open:
//
// - While a box is up, and until what it held has gone on, a key for any
//   window but the box is held: it was typed before the box had the
//   keyboard, or after it closed but behind what is held. The toolkit
//   drops a key for a window that a box blocks without giving it to anyone;
//   only the shortcut check it makes first shows the key, so it is taken
//   there.
// - At the box a key is the person's answer only when it is one of the
//   box's own (Enter, Space, Esc, Tab, the arrows, a button's letter, or
//   any key with Ctrl, Alt or Meta), no code is being typed (text held
//   since the last Enter held) and nothing was held in the last kPauseMs.
//   A button's letter then waits kPauseMs more for a next key: a code may
//   begin with it. Every other key is held.
// - Once a code's Enter has been held, the next key is the person's unless
//   more keys follow at a scanner's speed: a button's letter, Enter or Esc
//   right after it waits kPauseMs for a next key like a letter does, and
//   with none it answers the box, whose buttons take answers first. A
//   person reads the box and answers within a moment of the scan; had the
//   key been held, a held Enter would reach the desk and save its bill.
// - A pause of kPauseMs ends any code being typed: a key held by mistake
//   right after a scan would otherwise leave the box holding every later
//   letter and Esc while its buttons show that it takes them.
// - The Enter that ends a held code closes a box with a single button: it
//   asks nothing, and the person is plainly at work. Such a box opened by a
//   held key on its way, with a code held behind that key, is not shown at
//   all: its code's Enter came while it was coming. A question stays up
//   until the person answers it.
// - Once the last box has closed and the program is back in its message
//   loop (the code that showed the box has gone on: a refusal ended, a
//   desk cleared), the held keys go on in the order typed, each to the
//   window that has the keyboard then: a modal window shown since, else
//   the opener. Keys typed meanwhile queue behind them.
// - What the code behind a box opens next (a list after a save) waits for
//   the held keys when it asks to (CallAfterHeldKeys): the keys were typed
//   at the window behind the box, and would otherwise go into that window
//   and be taken there.
//
// While a box does not take answers its buttons are disabled, so that the
// person sees why a key did not answer it.
//
// The queue's states (its filter is installed in all but the first):
//
//   idle --Open--> box up: keys held --Close--> handing on --queue empty--> idle
//                    ^                              |                  (Finish: the calls
//                    +---Open (a key handed on)-----+                   waiting for it run)
//
// Invariant: no key is handed on while a box is up, the keys go on in the
// order they were held, and a call waiting for them runs only once the
// queue is idle.
//
// Time is read from one clock, the steady one or a test's (SetClock), and
// one timer wakes the queue at its nearest deadline: the end of the pause
// after the last key held, while a box waits for it, or of the wait of a
// key for a next one. A test's clock arms no timer: the test says when it
// has moved (TimeMoved).
#include "BoxTypeahead_p.h"
#include "Controls_p.h"
#include "QueueCall.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace {

struct Held {
    int key;
    Qt::KeyboardModifiers modifiers;
    quint32 scanCode, virtualKey, nativeModifiers;
    QString text;

    static Held Of(const QKeyEvent* k) {
        return {k->key(), k->modifiers(), k->nativeScanCode(), k->nativeVirtualKey(), k->nativeModifiers(), k->text()};
    }
    bool IsEnter() const { return key == Qt::Key_Return || key == Qt::Key_Enter; }
    // A character of a code; Tab, Enter and Esc type control characters.
    bool IsText() const { return !text.isEmpty() && text.at(0).isPrint(); }
};

bool IsModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock: return true;
    default: return false;
    }
}

bool IsButtonLetter(const QMessageBox* box, int key) {
    const auto buttons = box->buttons();
    return std::any_of(buttons.begin(), buttons.end(), [key](const QAbstractButton* b) {
        const QKeySequence s = b->shortcut();
        return !s.isEmpty() && s[0].key() == key;
    });
}

// The keys a box answers or moves between its buttons with.
bool IsBoxKey(const QMessageBox* box, int key) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: return true;
    default: return IsButtonLetter(box, key);
    }
}

// The keys that name an answer: a button's letter, and Enter and Esc,
// which name the default and the escape button.
bool IsAnswerKey(const QMessageBox* box, int key) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: return true;
    default: return IsButtonLetter(box, key);
    }
}

class KeyQueue : public QObject {
public:
    static KeyQueue& Instance() {
        // Goes with the application, whose event filter it is.
        static QPointer<KeyQueue> queue;
        if (!queue) queue = new KeyQueue(qApp);
        return *queue;
    }

    // False when the box is answered already: it asks nothing, and a code
    // held behind the key that opened it was typed while it was coming.
    bool Open(QMessageBox* box, QWidget* opener, std::function<void(const std::string&)> onReady) {
        if (!installed_) {
            qApp->installEventFilter(this);
            installed_ = true;
        }
        if (queue_.empty() && boxes_.empty()) opener_ = opener;
        auto b = std::make_unique<Box>();
        b->box = box;
        // See StandsBehind.
        box->setWindowModality(Qt::WindowModal);
        b->onReady = std::move(onReady);
        boxes_.push_back(std::move(b));
        if (!TakesAnswers()) StopAnswers(*boxes_.back());
        Arm();
        return box->buttons().size() != 1 || !QueueHoldsACode();
    }

    void Close(QMessageBox* box) {
        boxes_.erase(std::remove_if(boxes_.begin(), boxes_.end(), [box](const auto& b) { return b->box == box; }),
                     boxes_.end());
        // A letter still waiting answered nothing: the box went another way.
        if (boxes_.empty()) TakePendingLetter();
        ScheduleDelivery();
        Arm();
    }

    // No box is up and nothing held waits to go on.
    bool Idle() const { return boxes_.empty() && queue_.empty() && !deliveryPosted_; }

    // fn runs from the message loop once the queue is idle; dropped when
    // context goes first.
    void AfterHeldKeys(QObject* context, std::function<void()> fn) {
        waiting_.push_back({context, std::move(fn)});
    }

    void SetClock(std::function<qint64()> now) {
        now_ = std::move(now);
        // A time read from the other clock means nothing on this one.
        lastHeld_.reset();
        pendingUntil_ = Now();
        Arm();
    }

    // The test's clock has moved: what came due is done.
    void TimeMoved() { Tick(); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e == passing_) {
            passing_ = nullptr;
            return false;
        }
        // A window sees each of its keys and clicks before any of its controls.
        auto* win = qobject_cast<QWindow*>(o);
        if (!win) return false;
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride: return Key(win, static_cast<QKeyEvent*>(e));
        default: return StandsBehind(win) ? Behind(e) : false;
        }
    }

private:
    static constexpr qint64 kPause = BoxTypeahead::kPauseMs;

    struct Box {
        QPointer<QMessageBox> box;
        std::function<void(const std::string&)> onReady;
        // Its buttons are disabled until the pause after the last key held.
        bool stopped = false;
        // The button that had the focus when the box stopped taking answers.
        QPointer<QWidget> focus;
    };

    struct Waiting {
        QPointer<QObject> context;
        std::function<void()> fn;
    };

    bool Key(QWindow* win, QKeyEvent* k) {
        // A menu takes its keys as they come, whoever opened it.
        if (IsModifierKey(k->key()) || win->type() == Qt::Popup) return false;
        Box* top = boxes_.empty() ? nullptr : boxes_.back().get();
        if (top && OfTheBox(*top, win)) return win == top->box->windowHandle() ? AtTheBox(*top, k) : false;
        return ForAnotherWindow(win, k);
    }

    // The box's own windows: the box, and a tip or menu of its.
    static bool OfTheBox(const Box& b, const QWindow* win) {
        const QWindow* own = b.box ? b.box->windowHandle() : nullptr;
        return own && (win == own || own->isAncestorOf(win, QWindow::IncludeTransients) ||
                       win->type() == Qt::ToolTip || win->type() == Qt::Popup);
    }

    // A window behind the box that is up. The toolkit drops a key for a
    // window that a box blocks without giving it to anyone, so the box
    // blocks no window of the toolkit's (modal to a window of its own,
    // which it has not) and keeps the windows behind it from input here
    // instead: their keys are held, and their clicks, wheels and closes go
    // nowhere, as the toolkit's modality would have them.
    bool StandsBehind(const QWindow* win) const {
        const Box* top = boxes_.empty() ? nullptr : boxes_.back().get();
        return top && top->box && top->box->isVisible() && !OfTheBox(*top, win);
    }

    bool Behind(QEvent* e) {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::FocusIn:
            // A click behind the box, or the keyboard given to a window
            // there: the box in front takes it, as for a window it blocks.
            QTimer::singleShot(0, boxes_.back()->box.data(), [box = boxes_.back()->box] {
                if (box && box->isVisible()) {
                    box->raise();
                    box->activateWindow();
                }
            });
            return e->type() != QEvent::FocusIn;
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: return true;
        case QEvent::Close: e->ignore(); return true;
        default: return false;
        }
    }

    explicit KeyQueue(QObject* parent) : QObject(parent) {
        clock_.start();
        wake_.setSingleShot(true);
        // A coarse timer may fire a little early; Tick then waits again.
        wake_.setTimerType(Qt::PreciseTimer);
        connect(&wake_, &QTimer::timeout, this, [this] { Tick(); });
    }

    qint64 Now() const { return now_ ? now_() : clock_.elapsed(); }

    bool AtTheBox(Box& b, QKeyEvent* k) {
        if (k->type() == QEvent::ShortcutOverride) return false;
        // The release of a key the box did not take is not the box's either:
        // a Space let go would click the button that has the focus.
        if (k->type() == QEvent::KeyRelease) return notTaken_.erase(k->key()) > 0;
        // A key this soon after a waiting key: the waiting one began a code.
        TakePendingLetter();
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        EndCodeAfterPause();
        const Held key = Held::Of(k);
        if (!codeOpen_ && IsBoxKey(b.box, k->key())) {
            if (TakesAnswers() && !IsButtonLetter(b.box, k->key())) return false;
            if (TakesAnswers() || (codeEnded_ && IsAnswerKey(b.box, k->key()))) {
                WaitForNextKey(key);
                notTaken_.insert(k->key());
                return true;
            }
        }
        Hold(key);
        notTaken_.insert(k->key());
        return true;
    }

    bool ForAnotherWindow(QWindow* win, QKeyEvent* k) {
        switch (k->type()) {
        case QEvent::ShortcutOverride:
            // The one sight of a key for a window a box blocks; for any
            // other window its press follows, and is the same key.
            TakePendingLetter();
            Hold(Held::Of(k));
            overridden_ = {win, k->key()};
            k->accept();
            return true;
        case QEvent::KeyPress:
            if (overridden_.window == win && overridden_.key == k->key()) {
                overridden_ = {};
                return true;
            }
            TakePendingLetter();
            Hold(Held::Of(k));
            return true;
        default: return true;
        }
    }

    bool TakesAnswers() const { return !lastHeld_ || Now() - *lastHeld_ >= kPause; }

    // A code is typed at a scanner's speed: a pause ends it.
    void EndCodeAfterPause() {
        if (codeOpen_ && TakesAnswers()) codeOpen_ = false;
    }

    void Hold(const Held& k) {
        EndCodeAfterPause();
        queue_.push_back(k);
        lastHeld_ = Now();
        const bool endsCode = k.IsEnter() && codeOpen_;
        codeEnded_ = endsCode;
        if (k.IsText())
            codeOpen_ = true;
        else if (k.IsEnter())
            codeOpen_ = false;
        if (!boxes_.empty()) {
            Box& top = *boxes_.back();
            StopAnswers(top);
            // A box with a single button asks nothing: the Enter of a code typed
            // while it is up or coming closes it, once the key has been dealt with.
            if (endsCode && top.box && top.box->buttons().size() == 1)
                QTimer::singleShot(0, top.box.data(), [box = top.box] {
                    if (box) box->close();
                });
        }
        Arm();
    }

    bool QueueHoldsACode() const {
        bool text = false;
        for (const Held& k : queue_) {
            if (k.IsEnter() && text) return true;
            if (k.IsText()) text = true;
        }
        return false;
    }

    void WaitForNextKey(const Held& k) {
        pending_ = k;
        pendingUntil_ = Now() + kPause;
        Arm();
    }

    void TakePendingLetter() {
        if (!pending_) return;
        const Held k = *pending_;
        pending_.reset();
        Hold(k);
    }

    // The waiting key had no key after it: the person's answer.
    void LetterWaited() {
        // A next key already waiting in the window system was typed in time.
        QCoreApplication::processEvents();
        if (!pending_) return;
        Box* top = boxes_.empty() ? nullptr : boxes_.back().get();
        QPointer<QWindow> win = top && top->box && top->box->isVisible() ? top->box->windowHandle() : nullptr;
        if (!win) {
            TakePendingLetter();
            return;
        }
        // The answer goes to buttons that take it, as the person sees them.
        if (top->stopped) TakeAnswersAgain(*top);
        const Held k = *pending_;
        pending_.reset();
        Send(win, k, QEvent::KeyPress);
        if (win) Send(win, k, QEvent::KeyRelease);
    }

    // The deadlines that came: the pause after the last key held has
    // passed, and a key has waited its time for a next one.
    void Tick() {
        if (TakesAnswers())
            for (const auto& b : boxes_)
                if (b->stopped) TakeAnswersAgain(*b);
        if (pending_ && Now() >= pendingUntil_) LetterWaited();
        Arm();
    }

    // Wakes the queue at its nearest deadline, or not at all.
    void Arm() {
        std::optional<qint64> at;
        if (pending_) at = pendingUntil_;
        const bool stopped = std::any_of(boxes_.begin(), boxes_.end(), [](const auto& b) { return b->stopped; });
        if (stopped && lastHeld_) at = std::min(at.value_or(*lastHeld_ + kPause), *lastHeld_ + kPause);
        if (!at || now_) {
            wake_.stop();
            return;
        }
        wake_.start(int(std::max<qint64>(1, *at - Now())));
    }

    void StopAnswers(Box& b) {
        b.stopped = true;
        SetTakesAnswers(b, false);
    }

    void SetTakesAnswers(Box& b, bool takes) {
        if (!b.box) return;
        if (!takes)
            if (auto* f = qobject_cast<QAbstractButton*>(b.box->focusWidget()); f && f->isEnabled()) b.focus = f;
        for (QAbstractButton* button : b.box->buttons()) button->setEnabled(takes);
        if (!takes) return;
        // Disabling took the focus from the buttons; it goes back to the one
        // that had it, or to the answer Enter gives.
        QWidget* focus = b.focus ? b.focus.data() : b.box->defaultButton();
        if (focus) focus->setFocus();
        b.focus = nullptr;
    }

    void TakeAnswersAgain(Box& b) {
        b.stopped = false;
        SetTakesAnswers(b, true);
        if (b.onReady) b.onReady(Written());
    }

    std::string Written() const {
        QString out;
        for (const Held& k : queue_)
            out += k.IsText() ? k.text : "{" + QKeySequence(k.key).toString(QKeySequence::PortableText) + "}";
        return out.toStdString();
    }

    void ScheduleDelivery() {
        if (!boxes_.empty() || deliveryPosted_) return;
        if (queue_.empty()) {
            Finish();
            return;
        }
        deliveryPosted_ = true;
        QTimer::singleShot(0, this, [this] { Deliver(); });
    }

    // The held keys, in the order typed, each to the window that has the
    // keyboard at its turn and reaching its focused control as the window
    // system would bring it. A key that opens a box stops the round; keys
    // typed at that box queue behind the rest, which go on once it closes.
    void Deliver() {
        deliveryPosted_ = false;
        while (boxes_.empty() && !queue_.empty()) {
            const Held k = queue_.front();
            queue_.pop_front();
            QWidget* to = QApplication::activeModalWidget();
            if (!to && opener_ && opener_->isVisible()) to = opener_;
            if (!to) to = QApplication::activeWindow();
            QPointer<QWindow> win = to ? to->window()->windowHandle() : nullptr;
            if (win) Send(win, k, QEvent::KeyPress);
            if (win) Send(win, k, QEvent::KeyRelease);
        }
        ScheduleDelivery();
    }

    void Send(QWindow* win, const Held& k, QEvent::Type type) {
        QKeyEvent event(type, k.key, k.modifiers, k.scanCode, k.virtualKey, k.nativeModifiers, k.text);
        passing_ = &event;
        QCoreApplication::sendEvent(win, &event);
        passing_ = nullptr;
    }

    void Finish() {
        if (installed_) qApp->removeEventFilter(this);
        installed_ = false;
        codeOpen_ = false;
        codeEnded_ = false;
        lastHeld_.reset();
        overridden_ = {};
        notTaken_.clear();
        opener_ = nullptr;
        wake_.stop();
        // From the message loop: the code that closed the last box, or
        // handed on the last key, finishes first.
        if (!waiting_.empty()) QTimer::singleShot(0, this, [this] { RunWaiting(); });
    }

    // Each call runs while the queue is idle; one that finds it busy again
    // (a call before it held keys) waits for the next Finish.
    void RunWaiting() {
        while (Idle() && !waiting_.empty()) {
            Waiting w = std::move(waiting_.front());
            waiting_.pop_front();
            if (w.context) w.fn();
        }
    }

    std::vector<std::unique_ptr<Box>> boxes_; // the innermost last
    std::deque<Held> queue_;
    QPointer<QWidget> opener_;
    std::function<qint64()> now_; // a test's clock; unset, clock_
    QElapsedTimer clock_;
    QTimer wake_;
    std::optional<qint64> lastHeld_;
    bool codeOpen_ = false;
    bool codeEnded_ = false;      // the last key held was the Enter of a code
    std::optional<Held> pending_; // a key waiting for a next key
    qint64 pendingUntil_ = 0;
    std::set<int> notTaken_; // keys pressed at the box that it did not take
    // A key held at its shortcut check, whose press may follow.
    struct Overridden {
        QPointer<QWindow> window;
        int key = 0;
    } overridden_;
    QEvent* passing_ = nullptr; // a held key on its way, which the filter lets by
    bool deliveryPosted_ = false;
    bool installed_ = false;
    std::deque<Waiting> waiting_; // calls waiting for the queue to be idle
};

} // namespace

BoxTypeahead::BoxTypeahead(QMessageBox* box, QWidget* opener, std::function<void(const std::string&)> onReady)
    : box_(box), answered_(!KeyQueue::Instance().Open(box, opener, std::move(onReady))) {}

BoxTypeahead::~BoxTypeahead() { KeyQueue::Instance().Close(box_); }

void BoxTypeahead::SetClock(std::function<long long()> now) {
    KeyQueue::Instance().SetClock(now ? std::function<qint64()>([now = std::move(now)] { return qint64(now()); })
                                      : std::function<qint64()>());
}

void BoxTypeahead::TimeMoved() { KeyQueue::Instance().TimeMoved(); }

void CallAfterHeldKeys(TControl* context, std::function<void()> fn) {
    KeyQueue& queue = KeyQueue::Instance();
    if (queue.Idle()) {
        fn();
        return;
    }
    queue.AfterHeldKeys(WidgetOf(context), [context, fn = std::move(fn)] { DispatchSafely(context, fn); });
}
