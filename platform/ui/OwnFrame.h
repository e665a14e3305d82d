// An edit that paints its own border (the second grid library's flat look)
// asks the toolkit to leave its frame off; the edit then paints the border
// over its outermost pixels, which a one-line edit keeps clear of text.
#pragma once

#include "StdCtrls.h"

// Own: the toolkit draws no frame, whatever BorderStyle says; the edit
// keeps its BorderStyle and paints the border itself. Not own: the frame is
// the toolkit's again.
void SetOwnEditFrame(TCustomEdit* edit, bool own);
