// Where a small picture (an icon, a glyph) shows in what a control
// painted: every pixel of it but its see-through colour must be there.
#pragma once

#include <algorithm>

#include "Graphics.h"

// The top left corner of the first place within area (in shot's
// coordinates) that shows picture; (-1, -1) when none does.
inline TPoint FindPicture(TBitmap& shot, TBitmap* picture, const TRect& area) {
    const TColor clear = ColorToRGB(picture->TransparentColor());
    const int w = picture->Width(), h = picture->Height();
    for (int y = std::max(0, area.Top); y + h <= std::min(area.Bottom, shot.Height()); ++y)
        for (int x = std::max(0, area.Left); x + w <= std::min(area.Right, shot.Width()); ++x) {
            bool all = true;
            for (int py = 0; py < h && all; ++py)
                for (int px = 0; px < w && all; ++px) {
                    const TColor c = ColorToRGB(picture->Canvas()->Pixels(px, py));
                    if (c != clear) all = ColorToRGB(shot.Canvas()->Pixels(x + px, y + py)) == c;
                }
            if (all) return {x, y};
        }
    return {-1, -1};
}
