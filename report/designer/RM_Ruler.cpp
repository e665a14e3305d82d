/*
 * Draws a ruler control for the design surface. scaleOf turns the unit setting into a tick
 * spacing, a label step and a choice of whether half marks show. Ticks walks tick indexes from the
 * page's start, moves each by the scroll offset and keeps those inside the control. Paint fills
 * the face and the white band, then draws those ticks, their labels and the guide mark. Each
 * setter stores its value and repaints only when the value changed, and MouseMove moves the guide
 * under the pointer.
 */
#include "report/designer/RM_Ruler.h"

#include <cmath>

namespace {

constexpr double kPixelsPerInch = 96.0;

// One unit setting's layout: the ticks between labels, the pixels and label units per tick, and
// whether the middle tick of a label step is drawn half long.
struct Scale {
    int ticksPerLabel;
    double pixelsPerTick;
    double unitsPerTick;
    bool halfMarks;
};

// Millimetres: a tick every 96/2.54/5 ≈ 7.56 px, and tick 5 is labelled 10000, shown as "10k".
// Inches: 12 px ticks, with label 1 at tick 8. Otherwise: 10 ticks of 9.6 px, so tick 10 is
// labelled 96.
Scale scaleOf(int units) {
    switch (units) {
    case 1: return {5, kPixelsPerInch / 2.54 / 5, 2000, false}; // 2 mm a tick, labels in thousandths
    case 2: return {8, kPixelsPerInch / 8, 0.125, true};
    default: {
        const int perLabel = int(std::lround(kPixelsPerInch / 10));
        return {perLabel, kPixelsPerInch / perLabel, kPixelsPerInch / perLabel, true};
    }
    }
}

// Values of 10000 and more show as rounded thousands with "k": 12500 gives "13k".
std::string labelOf(double v) {
    std::string s = v >= 10000 ? std::to_string(std::lround(v / 1000)) + "k" : std::to_string(std::lround(v));
    return s.substr(0, 10);
}

} // namespace

TRMDesignerRuler::TRMDesignerRuler(TComponent* owner) : TGraphicControl(owner) {}

void TRMDesignerRuler::SetOrientation(int v) {
    if (v == orientation_) return;
    orientation_ = v;
    Invalidate();
}

void TRMDesignerRuler::SetUnits(int v) {
    if (v == units_) return;
    units_ = v;
    Invalidate();
}

void TRMDesignerRuler::Scroll(int delta) {
    const int was = offset_;
    // The offset never goes below 0: at offset 20, a delta of -50 leaves 0.
    offset_ = std::max(0, offset_ + delta);
    if (offset_ != was) Invalidate();
}

void TRMDesignerRuler::ShowGuide(int pos) {
    if (pos == guide_) return;
    guide_ = pos;
    Invalidate();
}

int TRMDesignerRuler::BandOffset() const {
    // Centres a band of lround(96 × 0.1354) = 13 pixels across the control: a horizontal ruler 25
    // pixels high gets offset 6.
    return (thickness() - int(std::lround(kPixelsPerInch * 0.1354))) / 2;
}

int TRMDesignerRuler::BandThickness() const { return std::max(0, thickness() - 2 * BandOffset()); }

std::vector<TRMDesignerRuler::Tick> TRMDesignerRuler::Ticks() const {
    const Scale s = scaleOf(units_);
    const int t = BandThickness();
    std::vector<Tick> out;
    for (int i = 0;; ++i) {
        const int q = int(std::lround(i * s.pixelsPerTick));
        // Stops at the first tick past the visible end, which lies offset pixels further along the
        // page than the control's length.
        if (q >= length() + offset_) break;
        Tick tick;
        tick.At = q - offset_;
        if (i % s.ticksPerLabel == 0) {
            tick.Length = t;
            tick.Label = labelOf(i * s.unitsPerTick);
        } else if (s.halfMarks && i % (s.ticksPerLabel / 2) == 0) {
            tick.Length = t / 2;
        } else {
            tick.Length = t / 4;
        }
        // A tick scrolled off before the start is dropped unless it carries a label, whose text
        // can still reach into view.
        if (tick.At >= 0 || !tick.Label.empty()) out.push_back(tick);
    }
    return out;
}

void TRMDesignerRuler::Paint() {
    TCanvas* c = Canvas();
    const int band = BandOffset();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(TRect(0, 0, Width(), Height()));
    c->Brush()->SetColor(clWindow);
    if (orientation_ == 0)
        c->FillRect(TRect(0, band, Width(), Height() - band));
    else
        c->FillRect(TRect(band, 0, Width() - band, Height()));
    c->Font()->SetName("Small Fonts");
    c->Font()->SetSize(6);
    c->Font()->SetStyle({});
    c->Font()->SetColor(clBtnText);
    c->Pen()->SetColor(clBtnText);
    c->Pen()->SetWidth(1);
    c->Brush()->SetStyle(bsClear);
    const int bandEnd = (orientation_ == 0 ? Height() : Width()) - band;
    for (const Tick& k : Ticks()) {
        // A tick at 0 or before is not drawn; only its label is.
        if (k.At > 0) {
            if (orientation_ == 0) {
                c->MoveTo(k.At, band);
                c->LineTo(k.At, band + k.Length);
            } else {
                c->MoveTo(band, k.At);
                c->LineTo(band + k.Length, k.At);
            }
        }
        if (k.Label.empty()) continue;
        if (orientation_ == 0) {
            c->TextOut(k.At + 2, bandEnd - c->TextHeight("0"), k.Label);
        } else {
            // Stacked, one character under the other.
            int y = k.At + 2;
            const int w = c->TextWidth("0"), h = c->TextHeight("0");
            for (char ch : k.Label) {
                c->TextOut(bandEnd - w - 2, y, std::string(1, ch));
                y += h - 2;
            }
        }
    }
    if (guide_ >= 0) {
        // The guide of the page position, where it shows on the ruler.
        const int at = std::max(guide_ - offset_, 0);
        c->Pen()->SetColor(clBlack);
        if (orientation_ == 0) {
            c->MoveTo(at, band);
            c->LineTo(at, band + int(std::lround(kPixelsPerInch * 0.1354)));
        } else {
            c->MoveTo(band, at);
            c->LineTo(band + int(std::lround(kPixelsPerInch * 0.1458)), at);
        }
    }
    c->Brush()->SetStyle(bsSolid);
}

void TRMDesignerRuler::MouseMove(TShiftState shift, int x, int y) {
    TGraphicControl::MouseMove(shift, x, y);
    // The control coordinate plus the scroll offset is the page position the guide marks.
    ShowGuide((orientation_ == 0 ? x : y) + offset_);
}
