// The room a window of work opens in: the main window's area for its
// child windows. Lists, the lending desks and the query windows open to
// fill it, so that a librarian sees as many rows and columns as the
// screen has room for without first maximising every window.
#pragma once

#include "Controls.h"

class TCustomForm;

// A multiple-document frame's area for its child windows, in its client
// coordinates: the client area less the bars aligned to its edges (the
// status bar).
TRect WorkAreaOf(TCustomForm* frame);
// That of the program's main window; empty when the program has no
// multiple-document main window.
TRect MainWorkArea();

// Gives form the size of MainWorkArea (its outer size, title and frame
// included). A form made while there is no main window (one shown on its
// own) keeps the size it was designed with.
void SizeToWorkArea(TCustomForm* form);
