// A call made later from the message loop, after the events already
// waiting: for work a window starts once it is up (a printout that fills a
// preview), which must not run inside the call that showed it.
#pragma once

#include <functional>

class TControl;

// Runs fn after the events already waiting, from the message loop, never
// inside this call; dropped when context is destroyed first.
void QueueCall(TControl* context, std::function<void()> fn);

// Runs fn once every key that a box keeping typed keys (MB_TYPEAHEAD) held
// has gone on, and what those keys opened has closed; at once, inside this
// call, when no key is held. For a window opened after such a box: keys a
// scanner typed at the box belong to the window behind it, and would
// otherwise go into the new window. Dropped when context is destroyed
// first; an exception fn throws later goes to Application->HandleException.
void CallAfterHeldKeys(TControl* context, std::function<void()> fn);
