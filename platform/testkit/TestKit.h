// The test kit: keys and clicks for tests, delivered through the window
// system as a person's would be. Every driver hands its events to the
// target's QWindow through Qt's window-system interface (QTest's window
// functions), so modal blocking, the focus window, popup grabs and mouse
// capture apply exactly as they do for someone at the keyboard. A driver
// never falls back to handing an event straight to a widget: when the
// target could not be reached by a person (its window hidden or blocked,
// not the focus window for keys, the control hidden, disabled or covered
// at that point) the driver fails the running test and sends nothing.
// Only tests (and benchmarks) link this library; the program does not.
//
//   ShowAndActivate(form);
//   SendText(form->EditCode, "B001");
//   SendKey(form->EditCode, VK_RETURN);       // Enter, as typed
//   SendClick(form->BtSave);                  // fails if a dialog blocks it
//   SaveFormPng(form, BUILD_DIR "/test-output/screens/desk.png");
#pragma once

#include "Controls.h"
#include "DialogSeam.h"
#include "Forms.h"
#include "Graphics.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

class QPoint;
class QWidget;
class TComboBox;
class TMenuItem;

// Handles pending events (posted deletes, layouts, paints) and returns.
void ProcessEvents();
// Handles events until done() holds, for as long as a loaded machine and
// its X server may take (a minute); the failure names what was awaited.
// What the window system decides (a window mapped, exposed or made active,
// a paint, a geometry) comes when it comes: a test waits for it here
// instead of taking one call to have brought it.
//   ASSERT_TRUE(WaitUntil([&] { return draws > 0; }, "the list paints its rows"));
[[nodiscard]] ::testing::AssertionResult WaitUntil(const std::function<bool()>& done, const std::string& what);
// Holds every timer of the program (TTimer) while in scope: none fires by
// itself, and the test takes each step it means to with StepTimers, so that
// what it checks never rests on how soon a busy machine gets round to a
// tick (an auto-scroll that took one more step before the look, a pause
// that ran out between two keys).
class THeldTimers {
public:
    THeldTimers();
    ~THeldTimers();
    THeldTimers(const THeldTimers&) = delete;
    THeldTimers& operator=(const THeldTimers&) = delete;

private:
    bool was_;
};
// Each enabled timer `owner` owns takes one step, as its interval passing
// would; the number that did.
int StepTimers(TComponent* owner);
// Shows the form and makes its window the active one, waiting until the
// window system says it is and has exposed it; fails the test when it never
// becomes active (for example because a modal window blocks it).
void ShowAndActivate(TCustomForm* form);

// Focuses target as the program would (SetFocus) and presses and releases vk
// with shift on its window, so the key pipeline, shortcuts and the
// Default/Cancel buttons run. A form as target takes the key wherever its
// focus is. Fails when target cannot take the focus or its window is not
// the focus window.
void SendKey(TWinControl* target, Word vk, TShiftState shift = {});
// Presses the key, or types the text one key per character, wherever the
// keyboard is in the window that holds `in` (for an MDI child, the frame's
// window), as a person types without clicking first. Fails when that window
// is not the focus window.
void SendKeyToFocus(TControl* in, Word vk, TShiftState shift = {});
void SendTextToFocus(TControl* in, const std::string& text);
// Types text (UTF-8) into target, one key press per character.
void SendText(TWinControl* target, const std::string& text);
// Keys typed ahead, each with the shift it is pressed with: pressed now, in
// the window that holds `in` (it must have the keyboard), but taken by the
// program only when it next looks at its events, one after another and as
// fast as a scanner types, as the window system queues what is typed while
// the program is busy. Each key reaches that same window even when another
// (a box the keys before it opened) has taken the keyboard by then, as the
// window system brings keys typed before the keyboard moved. Returns at
// once, taking nothing itself.
void TypeAhead(TControl* in, const std::vector<std::pair<Word, TShiftState>>& keys);
// Whether the window that holds `in` is shown and has the keyboard, waiting
// for it as WaitUntil does: a real display reports activation late.
bool TakesKeys(TControl* in);
// A press and release at (x, y) of the control (its centre by default).
void SendClick(TControl* target, int x = -1, int y = -1, TMouseButton button = mbLeft);
void SendDoubleClick(TControl* target, int x = -1, int y = -1);
// One step of a drag on the control's client area, for handlers that follow
// the mouse (capture applies: a move outside still goes to the control that
// took the press). (x, y) is taken as the control stands at that step, and
// may lie above or left of it (negative).
void SendMouseDown(TControl* target, int x, int y, TMouseButton button = mbLeft, TShiftState shift = {});
void SendMouseMove(TControl* target, int x, int y, TShiftState shift = {});
void SendMouseUp(TControl* target, int x, int y, TMouseButton button = mbLeft, TShiftState shift = {});
// One notch of the mouse wheel over (x, y) of the control (delta 120 away
// from the user, -120 towards), delivered to the window under the pointer.
void SendWheel(TControl* target, int x, int y, int delta);
// The keyboard leaves the program, as when a person activates another
// program: a window of no form takes it and goes, leaving none of the
// program's windows active. ShowAndActivate brings it back.
void SendApplicationDeactivate();
// The pointer leaves every window and rests on none, as between two tests:
// a move that ends where the last test left it would be no move at all
// (the window system reports none), so each test's first move must start
// from elsewhere.
void ParkPointer();
// The close box of the form's window, as the window manager reports it
// (the form's OnCloseQuery and OnClose run as for a person).
void SendCloseBox(TCustomForm* form);
// The window's frame dragged until the form stands at rect (its Left,
// Top, Width and Height), as the window manager moves and sizes it: the
// window system tells the window afterwards.
void SendWindowGeometry(TCustomForm* form, const TRect& rect);
// A click on a plain Qt widget the program made (a drop-down's list, a
// menu, a file dialog's list), at pos in that widget's coordinates; a key
// to such a widget's window (a file dialog of the toolkit's own).
void SendClickToWidget(QWidget* widget, const QPoint& pos, TMouseButton button = mbLeft);
void SendKeyToWidget(QWidget* widget, Word vk, TShiftState shift = {});
// A drop-down box's open list (its arrow clicked, F4): the pointer comes to
// rest over a row (counted from 0), which the list then highlights; a key
// pressed while it is open, which its window takes. Each fails the test
// when the list is not open.
void PointAtOpenListRow(TComboBox* box, int row);
// A click on a row of the open list, the pointer come to rest on it first.
void ClickOpenListRow(TComboBox* box, int row);
void SendKeyToOpenList(TComboBox* box, Word vk);
// The Enter of the number pad, which the window system tells from Return.
void SendKeypadEnterToOpenList(TComboBox* box);

// The popup menu open now: the captions of the items a person sees on it
// (separators and hidden items left out); empty when no menu opens within
// WaitUntil's time.
std::vector<std::string> OpenMenuCaptions();
// Whether a popup menu is open at this moment (no waiting).
bool MenuOpen();
// Where the open popup menu lies on the screen; empty when none opens
// within WaitUntil's time.
TRect OpenMenuRect();
// A key while a popup menu is open, to the window the platform gives keys
// to then (the menu's own, or the one under it that passes them on).
void SendKeyToMenu(Word vk);
// Clicks the shown item of the open menu that has this caption.
void ClickMenuItem(const std::string& caption);
// Chooses a command of the form's main menu as a person does: a click on
// its menu bar entry, then on each item down to this one. Fails the test
// when an item on the way is not there to click.
void ChooseMenuItem(TCustomForm* form, TMenuItem* item);

// While it lives, answers the program's real message boxes (the ones no
// scripted answer took): the first that opens is read and then answered
// with vk, pressed in its own window.
class TMessageBoxAnswer {
public:
    explicit TMessageBoxAnswer(Word vk);
    // The same with keys pressed one after another in the box's window, as
    // a person or a scanner types at it, each with the shift it is pressed
    // with; keys left when the box has closed are not pressed.
    explicit TMessageBoxAnswer(std::vector<std::pair<Word, TShiftState>> keys);
    ~TMessageBoxAnswer();
    TMessageBoxAnswer(const TMessageBoxAnswer&) = delete;
    TMessageBoxAnswer& operator=(const TMessageBoxAnswer&) = delete;
    // The text of the box answered; "" while none has opened.
    const std::string& Text() const { return text_; }

private:
    std::vector<std::pair<Word, TShiftState>> keys_;
    std::string text_;
    class Watch;
    Watch* watch_;
};
// The clock of the boxes that keep typed keys (MB_TYPEAHEAD), stopped while
// it lives: keys pressed at a box come at one instant, as fast as any
// scanner types, until the test lets time pass. While one lives, the box
// drivers below let time pass themselves wherever a person waits (for a
// box's buttons to take answers, for a letter pressed to answer).
class TBoxClock {
public:
    TBoxClock();
    ~TBoxClock();
    TBoxClock(const TBoxClock&) = delete;
    TBoxClock& operator=(const TBoxClock&) = delete;
    // Lets ms pass: the boxes do what came due, and a button a key pressed
    // has come up (clicked) before this returns.
    void Advance(int ms);
    // How long after the last key a box held a key can be the person's.
    static int PauseMs();

private:
    long long now_ = 0;
};

// A box a scanner types at, and the person who then answers it. The first
// real message box that opens has `scanned` pressed in its own window, one
// key after another as fast as a scanner types (keys left when it has
// closed are not pressed). Then, once every key typed ahead (TypeAhead)
// before this object was made has reached the program, and the box takes
// answers (its buttons enabled, as the person sees them), `answer` is
// pressed there. With no answer (0) the box must have closed by itself by
// then, and so must every box that opens after it while this object lives:
// one still up fails the test and is closed with Esc.
class TScannedBoxAnswer {
public:
    explicit TScannedBoxAnswer(std::vector<std::pair<Word, TShiftState>> scanned, Word answer = 0);
    ~TScannedBoxAnswer();
    TScannedBoxAnswer(const TScannedBoxAnswer&) = delete;
    TScannedBoxAnswer& operator=(const TScannedBoxAnswer&) = delete;
    // The text of the box; "" while none has opened.
    const std::string& Text() const { return text_; }

private:
    std::vector<std::pair<Word, TShiftState>> scanned_;
    Word answer_;
    std::string text_;
    bool typed_ = false;
    bool firstDone_ = false;
    bool answered_ = false;
    std::shared_ptr<bool> aheadTaken_;
    class Watch;
    Watch* watch_;
};
// The keys a scanner sends for an ASCII code (capitals with Shift) and the
// Enter that ends it.
std::vector<std::pair<Word, TShiftState>> ScannedKeys(const std::string& code);

// A key pressed at a box afterMs after the key before it (or after the box
// opened), on the boxes' clock.
struct TTimedKey {
    int afterMs;
    Word vk;
    TShiftState shift;
};
// What a scanner and then a person type at a box, in time: the first real
// message box that opens has `keys` pressed in its own window, the clock
// moved on before each by its afterMs (keys left when the box has closed
// are not pressed). Then time passes, a pause at a time, until the box has
// closed; one still up after ten pauses fails the test and is closed, and
// so is any box that opens after it while this object lives.
class TTimedBoxKeys {
public:
    TTimedBoxKeys(TBoxClock& clock, std::vector<TTimedKey> keys);
    ~TTimedBoxKeys();
    TTimedBoxKeys(const TTimedBoxKeys&) = delete;
    TTimedBoxKeys& operator=(const TTimedBoxKeys&) = delete;
    // The text of the box; "" while none has opened.
    const std::string& Text() const { return text_; }

private:
    TBoxClock& clock_;
    std::vector<TTimedKey> keys_;
    std::string text_;
    class Watch;
    Watch* watch_;
};

// While it lives, looks at the first real modal form (shown with no script)
// whose Name or class name is `form`, as a person does once it has the
// keyboard: `look` runs on it from inside its modal loop, then vk is
// pressed in its window.
class TModalFormAnswer {
public:
    TModalFormAnswer(std::string form, std::function<void(TCustomForm*)> look, Word vk = VK_ESCAPE);
    ~TModalFormAnswer();
    TModalFormAnswer(const TModalFormAnswer&) = delete;
    TModalFormAnswer& operator=(const TModalFormAnswer&) = delete;
    // Whether the form has been looked at and the key pressed.
    bool Answered() const { return answered_; }

private:
    std::string form_;
    std::function<void(TCustomForm*)> look_;
    Word vk_;
    bool answered_ = false;
    class Watch;
    Watch* watch_;
};
// Handles events until done() holds, as a person waits for what they
// watch; false (the test failed) when it has not held after a minute.
bool WaitUntil(const std::function<bool()>& done);

// The same, finding the control by component name under root; a missing
// name fails the test.
void SendKeyTo(TComponent* root, const std::string& name, Word vk, TShiftState shift = {});
void SendTextTo(TComponent* root, const std::string& name, const std::string& text);
void SendClickTo(TComponent* root, const std::string& name);

// Renders the form as it would show on screen into a PNG file, with the
// pop-up menu open over it; true when written.
bool SaveFormPng(TCustomForm* form, const std::string& path);
// The control's client area as the window system shows it now, as last
// painted (nothing is painted afresh for it): pixels a missed repaint left
// behind show here. False when the window system gives none.
bool GrabShown(TControl* target, TBitmap* into);
// The characters of text that neither the control's font nor a font the
// system falls back to from it can draw, which show as empty boxes; empty
// when every one shows.
std::string CharactersWithoutGlyph(const TControl* control, const std::string& text);
// Renders the program's windows as they stand on the screen within area
// (screen coordinates) into a PNG file, the ones that float above others
// (tool windows, drop-downs, a drag's outline) on top; true when written.
bool SaveScreenPng(const TRect& area, const std::string& path);
