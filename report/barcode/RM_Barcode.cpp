// The barcode component: properties, module widths, the numeric-text rule
// and the rotated drawing. What each symbology's bars are lives in
// BarcodeSymbols.cpp; this unit only sizes and paints them.
#include "report/barcode/RM_Barcode.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <numbers>

#include "System.h"
#include "report/io/RM_Stream.h"

namespace {

// Rounds half to even, as the drawing and width rules ask.
int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// The symbologies up to bcCode39Extended and those from bcCodeCodabar to bcCodeUPC_Supp5, in enum
// order, have their wide-to-narrow ratio held to a range by PrepareModuleWidths; other types take
// the ratio as set, apart from bcCode_2_5_matrix, which has its own lower bound.
bool RatioClamped(TRMBarcodeType t) { return t <= bcCode39Extended || (t >= bcCodeCodabar && t <= bcCodeUPC_Supp5); }

// Wider than any printable module, small enough that a symbol's summed
// width stays far inside int.
constexpr int kMaxModuleWidth = 1000;

// Replaces only the first "%s" in the format with the name; both formats passed here contain one.
std::string ReplaceClassName(const char* format, const std::string& name) {
    std::string s = format;
    s.replace(s.find("%s"), 2, name);
    return s;
}

} // namespace

TRMBarcode::TRMBarcode(TComponent* AOwner) : TComponent(AOwner) {}

void TRMBarcode::SetHeight(int v) {
    if (v == height_) return;
    height_ = v;
    NotifyChange();
}

// Any write, even of the same text, marks the symbol as not encoded, so the next EncodeBars
// encodes Text as it stands instead of the input it remembered.
void TRMBarcode::SetText(const std::string& v) {
    encoded_ = false;
    if (v == text_) return;
    text_ = v;
    NotifyChange();
}

void TRMBarcode::SetTop(int v) {
    if (v == top_) return;
    top_ = v;
    NotifyChange();
}

void TRMBarcode::SetLeft(int v) {
    if (v == left_) return;
    left_ = v;
    NotifyChange();
}

void TRMBarcode::SetModul(int v) {
    if (v < 1 || v > 49) return;
    modul_ = v;
    NotifyChange();
}

void TRMBarcode::SetRatio(double v) {
    if (v == ratio_) return;
    ratio_ = v;
    NotifyChange();
}

void TRMBarcode::SetTyp(TRMBarcodeType v) {
    if (v == typ_) return;
    typ_ = v;
    NotifyChange();
}

void TRMBarcode::SetChecksum(bool v) {
    if (v == checksum_) return;
    checksum_ = v;
    NotifyChange();
}

void TRMBarcode::SetAngle(double v) {
    if (v == angle_) return;
    angle_ = v;
    NotifyChange();
}

void TRMBarcode::NotifyChange() {
    if (OnChange) OnChange(this);
}

void TRMBarcode::PrepareModuleWidths() {
    // The held ratio is written back through SetRatio, so it stays stored and notifies; a NaN
    // ratio becomes the lower bound.
    if (typ_ == bcCode_2_5_matrix || RatioClamped(typ_)) {
        double low = typ_ == bcCode_2_5_matrix ? 2.25 : 2.0;
        double r = ratio_;
        if (std::isnan(r) || r < low) r = low;
        if (r > 3.0) r = 3.0;
        SetRatio(r);
    }
    // Example: Modul 3 with bcCode_2_5_matrix at ratio 2.0 is held to 2.25, and wide =
    // nearbyint(6.75) = 7, giving widths {3, 7, 10, 14}, where 7 * 3 / 2 truncates to 10.
    double wide = std::nearbyint(modul_ * ratio_);
    // Unclamped types take any ratio; a wide element of zero or negative
    // width, or of billions of pixels, draws nothing sensible.
    if (!(wide >= 1)) wide = 1;
    if (wide > kMaxModuleWidth) wide = kMaxModuleWidth;
    int w1 = static_cast<int>(wide);
    widths_ = {modul_, w1, w1 * 3 / 2, w1 * 2};
}

std::string TRMBarcode::EncodeBars() {
    PrepareModuleWidths();
    if (static_cast<int>(typ_) < 0 || static_cast<int>(typ_) >= BarcodeTypeCount)
        throw Exception(ReplaceClassName("%s: wrong BarcodeType", ClassName()));
    if (BarcodeTypeTable[typ_].Num) {
        auto blank = [](char ch) { return static_cast<unsigned char>(ch) <= ' '; };
        size_t first = 0, last = text_.size();
        while (first < last && blank(text_[first])) ++first;
        while (last > first && blank(text_[last - 1])) --last;
        text_ = text_.substr(first, last - first);
        for (char ch : text_)
            if (ch < '0' || ch > '9') throw Exception("Barcode must be numeric");
    }
    // Width, DrawBars and every repaint encode again; the text stored last
    // time already carries its check digit and must not get another.
    bool same = encoded_ && text_ == encodedTo_ && typ_ == encodedTyp_ && checksum_ == encodedChecksum_ &&
                checkSumMethod_ == encodedMethod_;
    std::string input = same ? encodedFrom_ : text_;
    // If Encode throws, nothing below runs and the remembered encoding stays as it was.
    barcode::Encoded e = barcode::Encode(typ_, input, checksum_, checkSumMethod_, ClassName());
    text_ = e.Text;
    encoded_ = true;
    encodedFrom_ = input;
    encodedTo_ = e.Text;
    encodedTyp_ = typ_;
    encodedChecksum_ = checksum_;
    encodedMethod_ = checkSumMethod_;
    return e.Bars;
}

// The bar alphabet is three runs of four: '0'-'3' are spaces, '5'-'8' bars and 'A'-'D' short bars,
// each indexing widths w0..w3; for example '6' is a bar of width w1.
TRMBarWidth TRMBarcode::BarWidthOf(char ch) const {
    if (ch >= '0' && ch <= '3') return {widths_[ch - '0'], 0};
    if (ch >= '5' && ch <= '8') return {widths_[ch - '5'], 1};
    if (ch >= 'A' && ch <= 'D') return {widths_[ch - 'A'], 2};
    throw Exception(ReplaceClassName("%s: internal Error", ClassName()));
}

int TRMBarcode::Width() {
    std::string bars = EncodeBars();
    long long sum = 0;
    for (char ch : bars) sum += BarWidthOf(ch).Width;
    // The sum is taken in long long and capped at INT_MAX, so a very long text cannot wrap to a
    // negative width.
    return static_cast<int>(std::min<long long>(sum, INT_MAX));
}

void TRMBarcode::SetWidth(int v) {
    int w = Width();
    // Example: Modul 2, a 200-pixel symbol and v = 300 give 2 * 300 / 200 = 3; a v below Width /
    // Modul gives 0, which SetModul ignores.
    if (w > 0) SetModul(static_cast<int>(static_cast<long long>(modul_) * v / w));
}

void TRMBarcode::DrawBars(const std::string& bars, TCanvas* canvas, int length) {
    double theta = angle_ / 180.0 * std::numbers::pi;
    // A negative length counts as 0, which draws no bars at all.
    const int w = std::min({Width(), RMFarthest, std::max(length, 0)});
    int h = height_;
    double s = std::sin(theta), c = std::cos(theta);

    int ox = left_, oy = top_;
    // Each quadrant of the angle shifts the origin so that the rotated box starts at (Left, Top);
    // for example, at 90 degrees s is 1, and oy moves down by w so the bars run up from there.
    if (s >= 0 && c >= 0) {
        oy += RoundEven(w * s);
    } else if (s >= 0) {
        ox += -RoundEven(w * c);
        oy += RoundEven(w * s - h * c);
    } else if (c >= 0) {
        ox += -RoundEven(h * s);
    } else {
        ox += -RoundEven(w * c) - RoundEven(h * s);
        oy += -RoundEven(h * c);
    }
    // x is along the bars and y across them; x stays int64_t until it is rounded.
    auto rotate = [&](int64_t x, int y) {
        return TPoint{RoundEven(double(x) * c + y * s) + ox, RoundEven(-double(x) * s + y * c) + oy};
    };

    canvas->Pen()->SetWidth(1);
    // Bars past the farthest a page reaches lie off any page, those past
    // the length off the label: a long text stops there instead of
    // summing its place past an int.
    int64_t x = 0;
    for (char ch : bars) {
        if (x >= w) break;
        TRMBarWidth bw = BarWidthOf(ch);
        TColor colour = bw.Kind == 0 ? color_ : colorBar_;
        canvas->Pen()->SetColor(colour);
        canvas->Brush()->SetColor(colour);
        // For example, a Height of 50 gives short bars 20 pixels high, starting from the same edge
        // as full bars.
        int bh = bw.Kind == 2 ? height_ * 2 / 5 : height_;
        // end is the last pixel column of the element, inclusive, cut at w.
        const int64_t end = std::min<int64_t>(x + bw.Width, w) - 1;
        canvas->Polygon({rotate(x, 0), rotate(x, bh), rotate(end, bh), rotate(end, 0)});
        x += bw.Width;
    }
}

void TRMBarcode::PaintBarcode(TCanvas* canvas, int length) {
    TFont font;
    TPen pen;
    TBrush brush;
    font.Assign(canvas->Font());
    pen.Assign(canvas->Pen());
    brush.Assign(canvas->Brush());
    struct Restore {
        TCanvas* canvas;
        TFont* font;
        TPen* pen;
        TBrush* brush;
        // The destructor restores the caller's font, pen and brush even when EncodeBars throws
        // inside PaintBarcode.
        ~Restore() {
            canvas->SetFont(font);
            canvas->SetPen(pen);
            canvas->SetBrush(brush);
        }
    } restore{canvas, &font, &pen, &brush};
    DrawBars(EncodeBars(), canvas, length);
}

void PaintBarcodeLabel(TRMBarcode& barcode, TCanvas* canvas, int q, int r, bool humanReadable) {
    int angle = RoundEven(barcode.Angle());
    bool upright = angle == 90 || angle == 270;
    int band = humanReadable ? 14 : 0;
    // Example: angle 0 with q = 200, r = 60 and the text shown gives bars 46 pixels high across
    // the full 200-pixel length.
    int v = (upright ? q : r) - band;
    barcode.SetLeft(0);
    barcode.SetTop(0);
    barcode.SetHeight(v);
    // At 180 degrees the bars sit at the bottom (Top 14 in that example), leaving the text band at
    // the top, where it reads as under the upside-down symbol.
    if (angle == 180) barcode.SetTop(r - v);
    if (angle == 270) barcode.SetLeft(q - v);
    barcode.PaintBarcode(canvas, upright ? r : q);
    if (!humanReadable) return;

    TFont saved;
    saved.Assign(canvas->Font());
    TFont* f = canvas->Font();
    f->SetName("Courier New");
    f->SetHeight(12);
    f->SetColor(clBlack);
    f->SetStyle({});
    // A whole turn reads the same; a file's angle may be any int.
    f->SetOrientation(angle % 360 * 10);
    TBrushStyle brushStyle = canvas->Brush()->Style();
    canvas->Brush()->SetStyle(bsClear);
    const std::string& text = barcode.Text();
    int t = canvas->TextWidth(text);
    int x, y;
    switch (angle) {
    case 0:
        // Example: q = 200 and a text 80 pixels wide give x = 60 and y = 48.
        x = (q - t) / 2;
        y = r - 12;
        break;
    case 90:
        x = q - 12;
        y = r - (r - t) / 2;
        break;
    case 180:
        x = q - (q - t) / 2;
        y = 12;
        break;
    // 270 degrees, and any angle not matched above, takes this placement.
    default:
        x = 12;
        y = (r - t) / 2;
        break;
    }
    canvas->TextOut(x, y, text);
    canvas->Brush()->SetStyle(brushStyle);
    canvas->SetFont(&saved);
}
