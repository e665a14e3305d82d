// A call made later from the message loop, after the events already
// waiting: for work a window starts once it is up (a printout that fills a
// preview), which must not run inside the call that showed it.
#pragma once

#include <functional>

class TControl;

// Runs fn after the events already waiting, from the message loop, never
// inside this call; dropped when context is destroyed first.
void QueueCall(TControl* context, std::function<void()> fn);
