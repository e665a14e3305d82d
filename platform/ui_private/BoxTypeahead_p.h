// Keys typed ahead of a message box at a window that takes a scanner's
// codes (MB_TYPEAHEAD): the box takes only the person's answers, and every
// other key typed while it is up, or while it was coming, goes on to the
// window once it has closed, in the order typed. The rules are in
// BoxTypeahead.cpp; the seam opens the boxes (DialogSeam.cpp).
#pragma once

#include <functional>
#include <string>

class QMessageBox;
class QWidget;

// Lives across the box's exec; box and opener (the window that had the
// keyboard before the box) outlive it. onReady(keys) runs each time the box
// takes answers again after it held keys, with the keys held so far
// written out ("B001{Return}").
class BoxTypeahead {
public:
    BoxTypeahead(QMessageBox* box, QWidget* opener, std::function<void(const std::string& keys)> onReady);
    // The box has closed: the held keys go on from the message loop.
    ~BoxTypeahead();
    // True when the box is answered before it shows: it asks nothing, and
    // keys typed while it was coming closed it. The caller then does not
    // show it.
    bool Answered() const { return answered_; }
    BoxTypeahead(const BoxTypeahead&) = delete;
    BoxTypeahead& operator=(const BoxTypeahead&) = delete;

    // How long after the last key held a key can be the person's answer,
    // and how long a button's letter waits for a next key of a code.
    static constexpr int kPauseMs = 150;

    // The time the boxes go by, in milliseconds from any start. Unset, the
    // steady clock, whose waits a timer ends. A test's stands still until
    // the test moves it and then calls TimeMoved, which does what came due
    // (buttons that take answers again, a key that waited its time). Set it
    // while no box is up.
    static void SetClock(std::function<long long()> now);
    static void TimeMoved();

private:
    QMessageBox* box_;
    bool answered_;
};
