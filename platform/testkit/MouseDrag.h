// A drag made of steps, as a hand makes it on a design surface.
#pragma once

#include "TestKit.h"

// A press at from, steps moves along the straight line to to (the last
// one at to) and the release there, every event with the keys of shift
// held; the moves also hold the button.
void SendDrag(TControl* target, TPoint from, TPoint to, int steps = 4, TShiftState shift = {},
              TMouseButton button = mbLeft);
