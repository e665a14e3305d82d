/*
 * Holds the parts both report designers share, whatever their object model: hit tests on selection
 * marks and the size cursors over them, resize modes and their edge arithmetic, grid steps, group
 * scaling, the overlay's covered region, and the reading of typed numbers. SingleHandleCursor
 * gives a cursor, and ResizeModeAt turns that cursor and the press point into a mode. ApplyResize
 * then applies that mode to each drag step. Typed text passes PlainNumber before any platform
 * conversion. TypedPixels and TypedWhole raise EConvertError carrying RefusedValueText.
 */
#include "designkit/DesignKit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <climits>
#include <iterator>

#include "Application.h"
#include "SysUtils.h"

namespace designkit {

bool IsSizeCursor(TCursor c) { return c == crSizeNWSE || c == crSizeNESW || c == crSizeNS || c == crSizeWE; }

// True from at-e to at+e+1, one more on the high side: e = 2 and at = 10 accept 8 to 13.
static bool Near(int p, int at, int e) { return p >= at - e && p <= at + e + 1; }

bool NearPoint(int x, int y, int hx, int hy, int e) { return Near(x, hx, e) && Near(y, hy, e); }

// nearbyint follows the current rounding mode; in the default mode 2.5 gives 2 and 3.5 gives 4.
int RoundEven(double v) { return int(std::nearbyint(v)); }

TRect Normalised(TRect r) {
    if (r.Left > r.Right) std::swap(r.Left, r.Right);
    if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
    return r;
}

std::string BandBaseName(int bandType) {
    static const char* const kNames[] = {
        "Report title",     "Report summary", "Page header",   "Page footer",   "Master header",    "Master data",
        "Master footer",    "Detail header",  "Detail data",   "Detail footer", "Subdetail header", "Subdetail data",
        "Subdetail footer", "Overlay",        "Column header", "Column footer", "Group header",     "Group footer",
        "Cross header",     "Cross data",     "Cross footer",  "Child"};
    std::string base = bandType >= 0 && bandType < int(std::size(kNames)) ? kNames[bandType] : "Band";
    // Only the first blank goes: "Master data" loses it at index 6, and the 'd' moved there
    // becomes 'D'.
    if (size_t sp = base.find(' '); sp != std::string::npos) {
        base.erase(sp, 1);
        if (sp < base.size()) base[sp] = char(std::toupper(uint8_t(base[sp])));
    }
    return base;
}

TRect DotRect(TPoint p) { return TRect(p.X - 3, p.Y - 3, p.X + 4, p.Y + 4); }

namespace {
constexpr int kParked = 10000;
}

void ParkOffPage(TRect& r) { OffsetRect(r, -kParked, -kParked); }

TPoint StatusCorner(const TRect& r) {
    // No page reaches half the distance to the parking place.
    if (r.Left < -kParked / 2 && r.Top < -kParked / 2) return {r.Left + kParked, r.Top + kParked};
    return {r.Left, r.Top};
}

bool GridStep(int& dx, int& dy, int grid, bool snap) {
    if (!snap) return dx != 0 || dy != 0;
    // If both axes are under one step, nothing moves. Otherwise each axis is cut toward zero, so
    // grid 10 turns dx 23, dy 7 into 20, 0, and turns -23 into -20.
    if (std::abs(dx) < grid && std::abs(dy) < grid) return false;
    dx -= dx % grid;
    dy -= dy % grid;
    return true;
}

void TruncateToGrid(int& x, int& y, int grid) {
    x = grid * (x / grid);
    y = grid * (y / grid);
}

TCursor SingleHandleCursor(const TRect& box, int x, int y) {
    const int l = box.Left, t = box.Top, r = box.Right, b = box.Bottom;
    const int w = r - l, h = b - t;
    const int e = 2;
    if (NearPoint(x, y, l, t, e) || NearPoint(x, y, r, b, e)) return crSizeNWSE;
    // A box with zero width or height answers only on its two diagonal marks, the only ones
    // SelectionHandles draws for it.
    if (w != 0 && h != 0) {
        if (NearPoint(x, y, r, t, e) || NearPoint(x, y, l, b, e)) return crSizeNESW;
        if (NearPoint(x, y, l + w / 2, t, e) || NearPoint(x, y, l + w / 2, b, e)) return crSizeNS;
        if (NearPoint(x, y, l, t + h / 2, e) || NearPoint(x, y, r, t + h / 2, e)) return crSizeWE;
    }
    return crDefault;
}

uint8_t ResizeModeAt(TCursor cursor, const TRect& box, int x, int y) {
    auto at = [&](int hx, int hy) { return NearPoint(x, y, hx, hy, 3); };
    const int l = box.Left, t = box.Top, w = box.Width(), h = box.Height();
    // The cursor already names the pair of marks. Only the first mark is tested, and any other
    // point counts as its opposite.
    if (cursor == crSizeNWSE) return at(l, t) ? 1 : 2;
    if (cursor == crSizeNESW) return at(l + w, t) ? 3 : 4;
    if (cursor == crSizeWE) return at(l, t + h / 2) ? 5 : 6;
    if (cursor == crSizeNS) return at(l + w / 2, t) ? 7 : 8;
    return 0;
}

void ApplyResize(uint8_t mode, int& left, int& top, int& width, int& height, int dx, int dy) {
    switch (mode) {
    // Left and top move while width and height shrink by the same amount, so right and bottom
    // stay: left 10, width 50, dx 5 give left 15, width 45.
    case 1: left += dx, width -= dx, top += dy, height -= dy; break;
    case 2: width += dx, height += dy; break;
    case 3: top += dy, width += dx, height -= dy; break;
    case 4: left += dx, width -= dx, height += dy; break;
    case 5: left += dx, width -= dx; break;
    case 6: width += dx; break;
    case 7: top += dy, height -= dy; break;
    case 8: height += dy; break;
    default: break;
    }
}

double GroupScale(int savedExtent, int extent) { return savedExtent ? double(extent) / savedExtent : 1.0; }

void ScaleIntoGroup(const TRect& s, int groupLeft, int groupTop, double kx, double ky, int& left, int& top,
                    int& width, int& height) {
    const double nx = (s.Left - groupLeft) * kx, nw = kx * s.Width();
    const double ny = (s.Top - groupTop) * ky, nh = ky * s.Height();
    left = RoundEven(nx) + groupLeft;
    // Width is the difference of two rounded edges, not a rounded width, so shared edges stay
    // shared: offset 5, width 5, kx 1.5 give offset 8, width 7, and a neighbour at offset 10
    // starts at 15.
    width = RoundEven(nx + nw) - RoundEven(nx);
    top = RoundEven(ny) + groupTop;
    height = RoundEven(ny + nh) - RoundEven(ny);
}

TRegion OverlayArea(const TOverlay& o) {
    TRegion r;
    for (const THandle& h : o.Handles) r += DotRect(h.At);
    for (const TRect& b : o.Outlines) r += TRect(b.Left - 1, b.Top - 1, b.Right + 1, b.Bottom + 1);
    if (o.Track || o.LinePreview) {
        const TRect t = Normalised(o.TrackRect);
        // A line preview widens the margin to its rounded pen width plus one.
        const int pen = o.LinePreview ? int(std::lround(o.LineWidth)) + 1 : 1;
        r += TRect(t.Left - pen, t.Top - pen, t.Right + pen + 1, t.Bottom + pen + 1);
    }
    if (o.Split) r += TRect(o.SplitLine.Left - 1, o.SplitLine.Top, o.SplitLine.Left + 2, o.SplitLine.Bottom + 1);
    return r;
}

bool WithinReach(double place, double size) {
    const auto held = [](double v) { return std::isfinite(v) && std::fabs(v) <= kFarthestPixel; };
    // The sum is checked too: 800000 and 300000 are each within reach, but their sum is not.
    return held(place) && held(size) && held(place + size);
}

bool SizeRow(const std::string& row) {
    return EndsText("Width", row) || EndsText("Height", row) || EndsText("Margin", row) || EndsText("Gap", row);
}

bool PlainNumber(const std::string& text, bool fraction) {
    const std::string t = Trim(text);
    size_t i = t.size() > 0 && t[0] == '-' ? 1 : 0;
    bool digits = false, separator = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9')
            digits = true;
        else if (fraction && !separator && c == '.')
            separator = true;
        else
            return false;
    }
    // At least one digit must appear, so "-", "." and "-." are refused while "5." passes.
    return digits;
}

double TypedPixels(const std::string& row, const std::string& text, const std::function<double(double)>& toPixels,
                   bool whole, const TKeptLength& kept) {
    const bool size = SizeRow(row);
    const std::string t = Trim(text);
    TFormatSettings fs = FormatSettings;
    fs.DecimalSeparator = '.';
    double typed = 0;
    if (!PlainNumber(t, true) || !TryStrToFloat(t, typed, fs)) throw EConvertError(RefusedValueText(text));
    // The value is converted, then rounded, then tested for reach, so the limits judge the pixels
    // that would be stored.
    double px = toPixels(typed);
    if (whole) px = std::round(px);
    if (!WithinReach(px, 0) || std::fabs(px) > kept.Farthest || (size && px < 0))
        throw EConvertError(RefusedValueText(text));
    // AsStored runs after every check, so the value returned is the one the file gives back.
    return kept.AsStored ? kept.AsStored(px) : px;
}

int TypedWhole(const std::string& text, int low, int high) {
    int64_t typed = 0;
    // Read as 64 bits so that a value past int's range fails the low/high test before the
    // narrowing cast.
    if (!PlainNumber(text, false) || !TryStrToInt64(Trim(text), typed) || typed < low || typed > high)
        throw EConvertError(RefusedValueText(text));
    return int(typed);
}

bool TypedNumber(const std::string& text, bool fraction, double low, double high, double& v) {
    if (!PlainNumber(text, fraction)) return false;
    const std::string t = Trim(text);
    TFormatSettings fs = FormatSettings;
    fs.DecimalSeparator = '.';
    double typed = 0;
    // isfinite refuses infinity and NaN; NaN would pass both range comparisons, since each
    // comparison with it is false.
    if (!TryStrToFloat(t, typed, fs) || !std::isfinite(typed) || typed < low || typed > high) return false;
    v = typed;
    return true;
}

std::string WholeRangeText(const std::string& what, int low, int high) {
    return what + "必须是 " + std::to_string(low) + " 到 " + std::to_string(high) + " 之间的整数.";
}

bool EditorFontPoints(const std::string& text, int& points) {
    double typed = 0;
    if (!TypedNumber(text, false, kLeastEditorFont, kLargestEditorFont, typed)) return false;
    points = int(typed);
    return true;
}

std::string PlainDigits(double v, int decimals) {
    std::string s = FloatToStrF(v, ffFixed, 15, decimals);
    // Zeros are stripped only when a separator is found, so 300 keeps its zeros. 2.500 gives 2.5,
    // and 3.000 loses the bare separator to give 3.
    const size_t point = s.find(FormatSettings.DecimalSeparator);
    if (point == std::string::npos) return s;
    s.erase(s.find_last_not_of('0') + 1);
    if (s.size() == point + 1) s.erase(point);
    // A negative value that rounds to zero can leave "-0" after stripping; it shows as 0.
    return s == "-0" ? "0" : s;
}

std::string RefusedValueText(const std::string& typed) {
    return "“" + typed + "”不是有效的数值,或超出了位置和大小所能容纳的范围,未作修改。";
}

void ShowRefusedValue(const std::string& typed) {
    Application->MessageBox(RefusedValueText(typed), "错误", MB_OK | MB_ICONERROR);
}

bool WriteDesignFile(const std::string& name, const std::function<void()>& write) {
    try {
        write();
        return true;
    } catch (const EFCreateError&) {
    } catch (const EFOpenError&) {
    }
    // Reached only after a create or open failure was caught; a normal return leaves at the line
    // above the catch clauses.
    Application->MessageBox("无法保存文件“" + name + "”,请检查文件夹是否存在、是否可以写入。", "错误",
                            MB_OK | MB_ICONERROR);
    return false;
}

} // namespace designkit
