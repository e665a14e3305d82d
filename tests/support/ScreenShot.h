// What a person sees on screen, read back by an independent tool
// (ImageMagick) rather than from the program's own bitmaps.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Screen.h"
#include "support/ReportOutput.h"

struct Shot {
    int Width = 0, Height = 0;
    std::vector<TColor> Pixels;
    TColor At(int x, int y) const { return Pixels[size_t(y * Width + x)]; }
};

// The screen within area, kept as screens/<name>.png; empty when the shot
// could not be taken or read back.
inline Shot ShootScreen(const TRect& area, const std::string& name) {
    const std::string png = OutputFolder("screens") + name + ".png";
    const std::string raw = OutputFolder("screens") + name + ".rgb";
    Shot s;
    if (!SaveScreenPng(area, png)) return s;
    CommandOutput("convert '" + png + "' -depth 8 'rgb:" + raw + "'");
    std::ifstream in(raw, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(raw.c_str());
    s.Width = area.Right - area.Left;
    s.Height = area.Bottom - area.Top;
    if (bytes.size() != size_t(s.Width * s.Height * 3)) return Shot{};
    for (size_t i = 0; i < bytes.size(); i += 3)
        s.Pixels.push_back(TColor(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8 | uint8_t(bytes[i + 2]) << 16));
    return s;
}

// Where control stands on the screen.
inline TRect ScreenRect(TControl* c) {
    const TPoint at = c->ClientToScreen(TPoint(0, 0));
    return Bounds(at.X, at.Y, c->Width(), c->Height());
}
