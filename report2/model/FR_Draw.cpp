// Drawing report objects on a canvas: the template geometry scaled and
// offset onto the target, background and frame, the text object's lines
// (measured and wrapped once at 96 pixels per inch, drawn at the target's
// scale), lines and pictures. Screen, printer, PDF and the recording
// canvas all go through these.
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ControlHook.h"
#include "Controls.h"
#include "Graphics.h"
#include "DB.h"
#include "Jpeg.h"
#include "TextLayout.h"
#include "report2/build/FR_Band.h"
#include "report2/model/FR_Class.h"
#include "report2/model/FR_Designer.h"
#include "report2/model/FR_Page.h"
#include "report2/model/FR_Report.h"
#include "report2/model/FR_TextLayout.h"
#include "report2/script/FR_Globals.h"
#include "ScopeExit.h"
#include "SysUtils.h"

namespace {

// Halves to even; a value past what an int holds (a scale or size a
// damaged file gave) stops at the limit instead of wrapping.
int roundEven(double v) {
    if (!(v == v)) return 0;
    return int(std::clamp(std::nearbyint(v), double(INT_MIN), double(INT_MAX)));
}

// The graphic of a picture's bytes: JPEG data is known by its first bytes
// whatever kind it was stored as. Nothing for a metafile, which the program
// cannot draw, or for bytes that do not load.
std::unique_ptr<TGraphic> pictureGraphic(uint8_t kind, const std::string& bytes) {
    if (bytes.empty() || kind == frpkMetafile || kind == frpkNone) return nullptr;
    std::unique_ptr<TGraphic> g;
    const bool jpeg = bytes.size() > 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xD8;
    if (jpeg) g = std::make_unique<TJPEGImage>();
    else if (kind == frpkIcon) g = std::make_unique<TIcon>();
    else g = std::make_unique<TBitmap>();
    try {
        TMemoryStream m;
        m.WriteBuffer(bytes);
        m.SetPosition(0);
        g->LoadFromStream(m);
    } catch (const Exception&) {
        return nullptr;
    }
    if (g->Width() <= 0 || g->Height() <= 0) return nullptr;
    return g;
}

TCanvas* measureCanvas() { return frMeasureCanvas(); }

// A size past any page (a file may give INT_MIN) is held to one.
int fontPixels(int size) { return -roundEven(std::clamp(size, -10000, 10000) * 96.0 / 72); }

// A line wrapped on the measuring canvas always breaks the same way for the
// same font, width and spacing, and the designer draws every text again at
// each repaint: the breaks are kept, up to a bound, instead of measured
// again character by character.
const std::vector<std::string>& WrapOnMeasureCanvas(TCanvas* c, const std::string& line, int width, bool wordBreak,
                                                    int charExtra) {
    static std::unordered_map<std::string, std::vector<std::string>> kept;
    // A line of megabytes, which a build makes, is wrapped each time: kept,
    // it and its key would hold as much again for every width and font.
    constexpr size_t kLongestKept = 1024;
    if (line.size() > kLongestKept) {
        static std::vector<std::string> once;
        once = WrapLine(c, line, width, wordBreak, charExtra);
        return once;
    }
    std::string key = c->Font()->Name();
    for (long long n : {(long long)c->Font()->Style().Bits(), (long long)c->Font()->Height(), (long long)width,
                        (long long)wordBreak, (long long)charExtra})
        key += '\x1f' + std::to_string(n);
    key += '\x1f' + line;
    auto found = kept.find(key);
    if (found != kept.end()) return found->second;
    if (kept.size() >= 20000) kept.clear();
    bool cut = false;
    std::vector<std::string> lines = WrapLine(c, line, width, wordBreak, charExtra, &cut);
    // A wrap a build's end cut short is not the text's.
    if (cut) {
        static std::vector<std::string> partial;
        partial = std::move(lines);
        return partial;
    }
    return kept.emplace(std::move(key), std::move(lines)).first->second;
}

} // namespace

// ------------------------------------------------------------ TfrView

void TfrView::BeginDraw(TCanvas* canvas) {
    Canvas = canvas;
    CurrentView = this;
    if (BandAlign != baNone) applyBandAlign();
}

namespace {
// The page an object is aligned on: the one the designer shows while
// designing, the one being built or drawn while printing.
TfrPage* alignmentPage() {
    if (!PrintingMode) return CurrentDesigner ? CurrentDesigner->Page : nullptr;
    return CurrentPage;
}

bool isCrossBandType(int t) { return t >= btCrossHeader && t <= btCrossFooter; }
} // namespace

TfrBandView* TfrView::FindOwningBand() const {
    TfrPage* page = CurrentDesigner ? CurrentDesigner->Page : nullptr;
    if (!page) return nullptr;
    TfrBandView* found = nullptr;
    for (auto& o : page->Views)
        if (o->Typ == gtBand && o.get() != this && Left >= o->Left && Left <= o->Left + o->Width && Top >= o->Top &&
            Top <= o->Top + o->Height)
            found = static_cast<TfrBandView*>(o.get());
    return found;
}

void TfrView::applyBandAlign() {
    TfrPage* page = alignmentPage();
    if (!page || page->Type != ptReport) return;
    const int L = page->LeftLimit(), R = page->RightLimit();
    // Neighbours stand in the same row: the same top, reaching at least as
    // low. While a band prints this object its top is the band's plus its
    // own, the others' their own within their bands (the none band's are
    // the page's).
    const int bandTop = PrintingMode && CurrentBand ? CurrentBand->Top : 0;
    auto inRow = [&](const TfrView* c) {
        if (c == this || c->Typ == gtBand) return false;
        const bool onPage = c->ParentBand && c->ParentBand->BandType == btNone;
        const int top = onPage ? Top : Top - bandTop;
        return c->Top == top && c->Top + c->Height >= top + Height;
    };
    auto leftNeighbour = [&]() -> TfrView* {
        TfrView* best = nullptr;
        for (auto& o : page->Views)
            if (inRow(o.get()) && o->BandAlign == baLeft && o->Left < Left && (!best || o->Left >= best->Left))
                best = o.get();
        return best;
    };
    auto rightNeighbour = [&]() -> TfrView* {
        TfrView* best = nullptr;
        for (auto& o : page->Views)
            if (inRow(o.get()) && o->BandAlign == baRight && o->Left > Left && (!best || o->Left < best->Left))
                best = o.get();
        return best;
    };
    switch (BandAlign) {
    case baLeft:
    case baRest: {
        TfrView* n = leftNeighbour();
        Left = n ? n->Left + n->Width : L;
        if (BandAlign == baRest) {
            TfrView* r = rightNeighbour();
            // A neighbour already past the other side leaves no room, not
            // a negative width.
            Width = std::max(0, r ? r->Left - Left - 1 : R - Left);
        }
        break;
    }
    case baRight: {
        TfrView* n = rightNeighbour();
        Left = n ? n->Left - Width - 1 : R - Width;
        break;
    }
    case baCenter:
        Left = L + (R - L - Width) / 2;
        break;
    case baWidth:
        if (!PrintingMode) {
            TfrBandView* band = FindOwningBand();
            if (band && isCrossBandType(band->GetBandType())) {
                Left = band->Left;
                Width = band->Width;
            } else {
                Left = L;
                Width = R - L;
            }
        } else if (!CurrentBand) {
            Left = L;
            Width = R - L - 1;
        }
        break;
    case baBottom:
    case baTop:
        if (!PrintingMode)
            if (TfrBandView* band = FindOwningBand())
                Top = BandAlign == baTop ? band->Top : band->Top + band->Height - Height;
        break;
    default:
        break;
    }
}

TfrView::Place TfrView::alignInBand() {
    const Place was{Left, Top, Width, Height};
    TfrBand* band = CurrentBand;
    if (!band) return was;
    if (BandAlign == baBottom) Top = band->Top + (band->NeededHeight >= 0 ? band->NeededHeight : band->Height) - Height;
    else if (BandAlign == baTop) Top = band->Top;
    else if (BandAlign == baWidth && isCrossBandType(band->BandType)) Width = band->Width;
    return was;
}

void TfrPages::PrepareAlignedObjects() {
    TfrPage* was = CurrentPage;
    for (auto& page : pages_) {
        CurrentPage = page.get();
        for (auto& v : page->Views)
            if (v->BandAlign != baNone) v->BeginDraw(frMeasureCanvas());
    }
    CurrentPage = was;
    CurrentView = nullptr;
}

namespace {
// A place on the target canvas. A page drawn into a rectangle far larger
// than the page (a damaged file's page of a pixel, drawn on a sheet)
// scales its objects past any canvas: they stop at a quarter of what an
// int holds, so that the edges, sums and the pixel past an edge that
// drawing forms from them never wrap.
constexpr double kFarthestOnCanvas = double(1 << 29);
int placed(double v) { return roundEven(std::clamp(v, -kFarthestOnCanvas, kFarthestOnCanvas)); }
} // namespace

void TfrView::ScaleBounds() {
    saved_ = {Left, Top, Width, Height, GapX, GapY, FrameWidth};
    if (!PrintingMode) {
        ScaleX = ScaleY = 1;
        OffsX = OffsY = 0;
    }
    const double fw = saved_.FrameWidth;
    Left = placed(saved_.Left * ScaleX) + OffsX;
    Top = placed(saved_.Top * ScaleY) + OffsY;
    Width = placed(ScaleX * saved_.Width);
    Height = placed(ScaleY * saved_.Height);
    const int a1 = placed((fw * ScaleX - 1) / 2), a2 = placed(fw * ScaleX / 2), a3 = placed((fw * ScaleY - 1) / 2),
              a4 = placed(fw * ScaleY / 2);
    FrameWidth = float(fw * ScaleX);
    GapX = placed(saved_.GapX * ScaleX) + a2;
    GapY = placed(saved_.GapY * ScaleY) + a4 / 2;
    int right = placed((double(saved_.Left) + saved_.Width) * ScaleX + OffsX);
    int bottom = placed((double(saved_.Top) + saved_.Height) * ScaleY + OffsY);
    int left = Left, top = Top;
    if (FrameTyp & 1) right -= a2;
    if (FrameTyp & 2) bottom -= a4;
    if (FrameTyp & 4) left += a1;
    if (FrameTyp & 8) top += a3;
    DRect = TRect{left, top, right + 1, bottom + 1};
}

void TfrView::RestoreBounds() {
    Left = saved_.Left;
    Top = saved_.Top;
    Width = saved_.Width;
    Height = saved_.Height;
    GapX = saved_.GapX;
    GapY = saved_.GapY;
    FrameWidth = saved_.FrameWidth;
}

int TfrView::scaledRight() const { return placed((double(saved_.Left) + saved_.Width) * ScaleX + OffsX); }
int TfrView::scaledBottom() const { return placed((double(saved_.Top) + saved_.Height) * ScaleY + OffsY); }

void TfrView::DrawBackground() {
    if (PrintingMode && FillColor == frClNone) return;
    const TColor color = FillColor == frClNone ? TColor(0xFFFFFF) : FillColor;
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(color);
    if (PrintingMode)
        Canvas->FillRect(TRect{Left, Top, scaledRight(), scaledBottom()});
    else
        Canvas->FillRect(DRect);
}

void TfrView::drawFrameLine(int x1, int y1, int x2, int y2) {
    const int w = std::max(1, roundEven(FrameWidth));
    const bool vertical = x1 == x2;
    if (FrameStyle == 5) {
        // Double: a line each side of the nominal one, the fill between.
        Canvas->Pen()->SetColor(FrameColor);
        const int d = roundEven(FrameWidth);
        Canvas->MoveTo(x1 - (vertical ? d : 0), y1 - (vertical ? 0 : d));
        Canvas->LineTo(x2 - (vertical ? d : 0), y2 - (vertical ? 0 : d));
        Canvas->Pen()->SetColor(FillColor == frClNone ? TColor(0xFFFFFF) : FillColor);
        Canvas->MoveTo(x1, y1);
        Canvas->LineTo(x2, y2);
        Canvas->Pen()->SetColor(FrameColor);
        Canvas->MoveTo(x1 + (vertical ? d : 0), y1 + (vertical ? 0 : d));
        Canvas->LineTo(x2 + (vertical ? d : 0), y2 + (vertical ? 0 : d));
        return;
    }
    if (FrameStyle != 0 && w > 1) {
        // A dashed or dotted pen is one pixel wide: w lines side by side.
        Canvas->Pen()->SetWidth(1);
        for (int i = 0; i < w; ++i) {
            const int o = i - w / 2;
            Canvas->MoveTo(x1 + (vertical ? o : 0), y1 + (vertical ? 0 : o));
            Canvas->LineTo(x2 + (vertical ? o : 0), y2 + (vertical ? 0 : o));
        }
        Canvas->Pen()->SetWidth(w);
        return;
    }
    Canvas->MoveTo(x1, y1);
    Canvas->LineTo(x2, y2);
}

void TfrView::DrawFrame() {
    if (PrintingMode && (FrameTyp & 15) == 0) return;
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Pen()->SetStyle(psSolid);
    if (!PrintingMode && Width > 0 && Height > 0) {
        // Corner marks show where an unframed object lies.
        const int L = Left, T = Top, R = Left + Width, B = Top + Height;
        Canvas->Pen()->SetColor(TColor(0));
        Canvas->Pen()->SetWidth(1);
        Canvas->Polyline({{L, T + 3}, {L, T}, {L + 4, T}});
        Canvas->Polyline({{L, B - 3}, {L, B}, {L + 4, B}});
        Canvas->Polyline({{R - 3, T}, {R, T}, {R, T + 4}});
        Canvas->Polyline({{R - 3, B}, {R, B}, {R, B - 4}});
    }
    if ((FrameTyp & 15) == 0) return;
    Canvas->Pen()->SetColor(FrameColor);
    Canvas->Pen()->SetWidth(std::max(1, roundEven(FrameWidth)));
    static const TPenStyle styles[] = {psSolid, psDash, psDot, psDashDot, psDashDotDot, psSolid};
    Canvas->Pen()->SetStyle(styles[FrameStyle < 6 ? FrameStyle : 0]);
    const int r = scaledRight(), b = scaledBottom();
    if (FrameTyp & 1) drawFrameLine(r, Top, r, b);
    if (FrameTyp & 4) drawFrameLine(Left, Top, Left, b);
    if (FrameTyp & 2) drawFrameLine(Left, b, r, b);
    if (FrameTyp & 8) drawFrameLine(Left, Top, r, Top);
}

void TfrView::Draw(TCanvas* canvas) {
    BeginDraw(canvas);
    ScaleBounds();
    DrawBackground();
    DrawFrame();
    RestoreBounds();
}

void TfrView::ExportObject() {
    if (CurrentReport) CurrentReport->ExportData(this);
}

// --------------------------------------------------------------- text

void TfrMemoView::ExportObject() {
    TfrView::ExportObject();
    Exporting = true;
    try {
        Draw(measureCanvas());
    } catch (...) {
        Exporting = false;
        throw;
    }
    Exporting = false;
}

void TfrMemoView::setDrawFont(TCanvas* canvas) {
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->SetName(Font.Name());
    canvas->Font()->SetStyle(Font.Style());
    canvas->Font()->SetColor(Font.Color());
    canvas->Font()->SetCharset(Font.Charset());
    if (PrintDevice)
        canvas->Font()->SetSize(Font.Size());
    else
        canvas->Font()->SetHeight(ScaleY == 1 ? fontPixels(Font.Size())
                                              : -roundEven(std::trunc(std::clamp(Font.Size(), -10000, 10000) * 96.0 /
                                                                      72 * ScaleY)));
}

TfrLines TfrMemoView::MeasureText() {
    TCanvas* c = measureCanvas();
    c->Font()->SetName(Font.Name());
    c->Font()->SetStyle(Font.Style());
    c->Font()->SetHeight(fontPixels(Font.Size()));
    const bool rotated = Alignment & frtaRotated;
    c->Font()->SetOrientation(0);
    const int available = rotated ? Height - 2 * GapY : Width - 2 * GapX;
    TfrLines out;
    for (const std::string& line : Memo1) {
        if (HasLineMarks) {
            out.push_back(line);
        } else if (Flags & flWordWrap) {
            for (const std::string& l : WrapOnMeasureCanvas(c, line, available, Flags & flWordBreak, CharSpacing))
                out.push_back(l);
        } else {
            out.push_back(rotated ? line : line + frParagraphMark);
        }
    }
    LineHeight = LineSpacing - fontPixels(Font.Size());
    // Thousands of lines of a spaced font come to more than an int holds:
    // the height is held where the build's sums of heights are held.
    MeasuredTextHeight = int(std::clamp<int64_t>(int64_t(out.size()) * LineHeight + 2 * (rotated ? GapX : GapY),
                                                 -(int64_t(1) << 30), int64_t(1) << 30));
    return out;
}

int TfrMemoView::CalcWidth(const TfrLines& lines, TCanvas* canvas) {
    setDrawFont(canvas);
    const int charExtra = roundEven(CharSpacing * ScaleX);
    int widest = 0;
    for (std::string line : lines) {
        line.erase(std::remove(line.begin(), line.end(), frParagraphMark), line.end());
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        widest = std::max(widest, TextWidthSpaced(canvas, line, charExtra));
    }
    const double scale = ScaleX > 0 ? ScaleX : 1;
    return roundEven(widest / scale + FrameWidth + 2 * GapX + 1);
}

void TfrMemoView::Draw(TCanvas* canvas) {
    const bool autoWidth = PrintingMode && (Flags & flAutoSize) && !Memo.empty();
    if (autoWidth) {
        // The frame follows the text: a right-aligned or justified text
        // keeps its right edge.
        const int w = CalcWidth(Memo, canvas);
        if (Alignment & frtaRotated) {
            Height = w;
        } else {
            if (Alignment & frtaRight) Left += Width - w;
            Width = w;
        }
    }
    BeginDraw(canvas);
    Memo1 = Memo;
    TfrLines lines;
    if (!Memo1.empty()) {
        HasLineMarks = false;
        for (const std::string& l : Memo1)
            if (l.find(frParagraphMark) != std::string::npos) HasLineMarks = true;
        if (HasLineMarks && Memo1.back() == std::string(1, frParagraphMark)) Memo1.pop_back();
        // Measured on room to spare, so that the width just found does not
        // wrap the text it was found for.
        const int width = Width;
        if (autoWidth) Width += 100;
        lines = MeasureText();
        Width = width;
    }
    ScaleBounds();
    if (!Exporting) {
        DrawBackground();
        DrawFrame();
        if (Flags & flUnderlines) drawUnderlines();
    }
    if (!lines.empty()) drawText(lines);
    RestoreBounds();
}

void TfrMemoView::drawUnderlines() {
    setDrawFont(Canvas);
    const int fontHeight = Canvas->Font()->Height();
    const int step = roundEven(LineSpacing * ScaleY) - fontHeight;
    if (step <= 0) return;
    Canvas->Pen()->SetColor(FrameColor);
    Canvas->Pen()->SetWidth(std::max(1, roundEven(FrameWidth)));
    Canvas->Pen()->SetStyle(psSolid);
    for (int i = 0; i < Height / step; ++i) {
        const int y = Top + GapY + i * step + roundEven(2 * ScaleY) - fontHeight;
        Canvas->MoveTo(Left, y);
        Canvas->LineTo(Left + Width - 1, y);
    }
}

namespace {
// A place a canvas can still be asked to draw at, with room to spare for
// the width or height of what is drawn there.
bool reachable(long long at) { return at > INT_MIN / 2 && at < INT_MAX / 2; }
} // namespace

void TfrMemoView::drawText(const TfrLines& lines) {
    setDrawFont(Canvas);
    const int charExtra = roundEven(CharSpacing * ScaleX);
    const int textHeight = roundEven(MeasuredTextHeight * ScaleY);
    const bool rotated = Alignment & frtaRotated;
    const int vertical = Alignment & 24;
    const int horizontal = Alignment & 3;
    const int fontHeight = Canvas->Font()->Height();
    LinesDrawn = 0;
    if (!rotated) {
        int top = Top;
        if (vertical == frtaMiddle) top += (DRect.Height() - textHeight) / 2;
        else if (vertical == frtaDown) top = DRect.Bottom - textHeight - 1;
        const int step = roundEven(LineSpacing * ScaleY) - fontHeight;
        // Lines go on in 64 bits and stop where no canvas reaches: a text
        // of many lines drawn at a large scale (a page one pixel high put on
        // a sheet) ran its place past the integer limit.
        long long y = (long long)top + GapY;
        for (const std::string& raw : lines) {
            if (ClipLines && y + step > DRect.Bottom - 1) break;
            if (!reachable(y)) break;
            std::string text = raw;
            const bool paragraphEnd = text.empty() || text.back() == frParagraphMark;
            if (!text.empty() && text.back() == frParagraphMark) text.pop_back();
            // Text set from the left needs no measuring.
            auto w = [&] { return TextWidthSpaced(Canvas, text, charExtra); };
            const int width = DRect.Width();
            int x = Left + GapX, spare = 0;
            if (horizontal == frtaRight) x = Left + width - 1 - GapX - w();
            else if (horizontal == frtaCenter) x = Left + GapX + (width - 2 * GapX - w()) / 2;
            else if (horizontal == frtaJustify && !paragraphEnd && CountBlanks(text) > 0 && !Exporting)
                spare = std::max(0, width - 2 * GapX - w());
            if (Exporting) {
                // A frame drawn round several lines belongs to all of them:
                // the first has no bottom side, the last no top side.
                int sides = FrameTyp;
                if (lines.size() > 1) {
                    if (&raw != &lines.front()) sides &= ~8;
                    if (&raw != &lines.back()) sides &= ~2;
                }
                if (CurrentReport) CurrentReport->ExportText(DRect, x, int(y), this, sides, text);
            } else {
                // Right-to-left reading: the line is one embedded
                // right-to-left run, so its neutral characters (stops,
                // brackets) take the side a right-to-left reader expects.
                TextOutSpaced(Canvas, x, int(y), (Flags & flRTLReading) ? "\u202B" + text + "\u202C" : text, charExtra,
                              spare);
            }
            ++LinesDrawn;
            y += step;
        }
        return;
    }
    // Turned text reads upwards; lines go from left to right.
    Canvas->Font()->SetOrientation(900);
    int left = Left;
    if (vertical == frtaMiddle) left += (DRect.Width() - textHeight) / 2;
    else if (vertical == frtaDown) left = DRect.Right - textHeight;
    const int step = roundEven(LineSpacing * ScaleX) - fontHeight;
    long long x = (long long)left + GapX;
    for (const std::string& raw : lines) {
        if (!reachable(x)) break;
        std::string text = raw;
        const bool paragraphEnd = text.empty() || text.back() == frParagraphMark;
        if (!text.empty() && text.back() == frParagraphMark) text.pop_back();
        auto w = [&] { return TextWidthSpaced(Canvas, text, charExtra); };
        const int height = DRect.Height();
        int y = DRect.Bottom - GapY, spare = 0;
        if (horizontal == frtaRight) y = w() + Top + GapY;
        else if (horizontal == frtaCenter) y = DRect.Bottom - GapY - (height - 2 * GapY - w()) / 2 - 1;
        else if (horizontal == frtaJustify && !paragraphEnd && CountBlanks(text) > 0 && !Exporting)
            spare = std::max(0, height - 2 * GapY - w());
        if (Exporting) {
            if (CurrentReport) CurrentReport->ExportText(DRect, int(x), y, this, 0, text);
        } else {
            TextOutSpaced(Canvas, int(x), y, text, charExtra, spare);
        }
        ++LinesDrawn;
        x += step;
    }
    Canvas->Font()->SetOrientation(0);
}

// ---------------------------------------------------------------- band

namespace {
// The designer's band fill: an 8 x 8 checkerboard of white and silver.
TBitmap* bandPattern() {
    static TBitmap* bitmap = [] {
        auto* b = new TBitmap;
        b->SetWidth(8);
        b->SetHeight(8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) b->Canvas()->SetPixels(x, y, (x + y) % 2 ? TColor(0xC0C0C0) : TColor(0xFFFFFF));
        return b;
    }();
    return bitmap;
}

void setSmallFont(TCanvas* c) {
    c->Font()->SetName("Arial");
    c->Font()->SetSize(8);
    c->Font()->SetStyle({});
    c->Font()->SetColor(TColor(0));
    c->Font()->SetCharset(EngineCharset);
    c->Font()->SetOrientation(0);
}

std::string bandTypeName(int t) {
    const std::vector<std::string>& names = BandTypeNames();
    return t >= 0 && t < int(names.size()) ? names[size_t(t)] : std::string();
}
} // namespace

int TfrBandView::TitleWidth() const {
    TCanvas* c = measureCanvas();
    setSmallFont(c);
    return std::max(100, c->TextWidth(bandTypeName(GetBandType())) + 8);
}

namespace {

// Where the tab's own place (the 18 pixels before the band) is taken by
// the band before it or lies off the page, the tab moves into the band
// just far enough to clear them: it covers no other band's strip and stays
// readable, at the cost of the band's own corner. The first row the tab
// may take, in the page's unscaled pixels (0: any).
int tabClearance(const TfrBandView* band, TfrPage* page, bool vertical) {
    int clear = 0;
    if (!page) return clear;
    const int own = vertical ? band->Left : band->Top;
    for (auto& o : page->Views) {
        if (o.get() == band || o->Typ != gtBand) continue;
        auto* other = static_cast<TfrBandView*>(o.get());
        if (isCrossBandType(other->GetBandType()) != vertical) continue;
        const int start = vertical ? other->Left : other->Top, end = start + (vertical ? other->Width : other->Height);
        if (start < own) clear = std::max(clear, end + 1);
    }
    return clear;
}

// The tab that names the band, filled with the button face: above a band,
// left of a cross band; with its edges, or (the part with the name only)
// without them.
void paintTab(TCanvas* c, const TRect& tab, bool vertical, const std::string& name, bool edges = true) {
    setSmallFont(c);
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetWidth(1);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(tab);
    if (!edges) {
        c->Brush()->SetStyle(bsClear);
        if (vertical) {
            c->Font()->SetOrientation(900);
            c->TextOut(tab.Left + 3, tab.Top + 4 + c->TextWidth(name), name);
            c->Font()->SetOrientation(0);
        } else {
            c->TextOut(tab.Left + 4, tab.Top + 1, name);
        }
    } else if (vertical) {
        c->Pen()->SetColor(clBtnShadow);
        c->MoveTo(tab.Left, tab.Bottom - 2);
        c->LineTo(tab.Right, tab.Bottom - 2);
        c->Pen()->SetColor(TColor(0));
        c->MoveTo(tab.Left, tab.Bottom - 1);
        c->LineTo(tab.Right, tab.Bottom - 1);
        c->Pen()->SetColor(clBtnHighlight);
        c->MoveTo(tab.Left, tab.Top);
        c->LineTo(tab.Left, tab.Bottom);
        c->Brush()->SetStyle(bsClear);
        c->Font()->SetOrientation(900);
        c->TextOut(tab.Left + 3, tab.Top + 4 + c->TextWidth(name), name);
        c->Font()->SetOrientation(0);
    } else {
        c->Pen()->SetColor(clBtnShadow);
        c->MoveTo(tab.Right - 2, tab.Top);
        c->LineTo(tab.Right - 2, tab.Bottom);
        c->Pen()->SetColor(TColor(0));
        c->MoveTo(tab.Right - 1, tab.Top);
        c->LineTo(tab.Right - 1, tab.Bottom);
        c->Brush()->SetStyle(bsClear);
        c->TextOut(tab.Left + 4, tab.Top + 1, name);
    }
    c->Brush()->SetStyle(bsSolid);
}

} // namespace

TRect TfrBandView::TitleTab(TfrPage* page) const {
    const bool vertical = isCrossBandType(GetBandType());
    int left = Left, top = Top;
    // Drawn, a band spans the page (cross bands its height).
    if (page && page->Type == ptReport) (vertical ? top : left) = 0;
    const int w = TitleWidth(), clear = tabClearance(this, page, vertical);
    if (vertical) {
        const int x = std::min(left, std::max(left - 18, clear));
        return TRect(x, top, x + 18, top + w);
    }
    const int y = std::min(top, std::max(top - 18, clear));
    return TRect(left, y, left + w, y + 18);
}

void TfrBandView::Draw(TCanvas* canvas) {
    FrameWidth = 1;
    const int t = GetBandType();
    const bool vertical = isCrossBandType(t);
    TfrPage* page = alignmentPage();
    // A band is drawn as a strip across the whole page (down it for a
    // cross band); what is stored stays as it was, so that a report saved
    // without a change is the same file.
    const int left = Left, top = Top, width = Width, height = Height;
    ScopeExit back([&] { SetBounds(left, top, width, height); });
    if (page && page->Type == ptReport) {
        if (vertical) {
            Top = 0;
            Height = page->PrinterMetrics[pmPageH];
        } else {
            Left = 0;
            Width = page->PrinterMetrics[pmPageW];
        }
    }
    const int w = TitleWidth();
    const int clear = tabClearance(this, page, vertical);
    BeginDraw(canvas);
    ScaleBounds();
    TCanvas* c = Canvas;
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetBitmap(bandPattern());
    c->FillRect(DRect);
    c->Brush()->SetBitmap(nullptr);
    setSmallFont(c);
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetWidth(1);
    c->Pen()->SetColor(clBtnFace);
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(Left, Top, Left + Width + 1, Top + Height + 1);
    if (Columns > 1) {
        const int L = page ? page->LeftLimit() : 0;
        c->Pen()->SetColor(TColor(0));
        c->Pen()->SetStyle(psDot);
        for (int i = 0; i < Columns; ++i) {
            const int x = L + i * (ColumnWidth + ColumnGap);
            c->Rectangle(x, Top, x + ColumnWidth, Top + Height + 1);
        }
        c->Pen()->SetStyle(psSolid);
    }
    if (vertical) {
        const int x = std::min(Left, std::max(Left - 18, roundEven(clear * ScaleX) + OffsX));
        paintTab(c, TRect(x, Top, x + 18, Top + w), true, bandTypeName(t));
    } else {
        const int y = std::min(Top, std::max(Top - 18, roundEven(clear * ScaleY) + OffsY));
        paintTab(c, TRect(Left, y, Left + w, y + 18), false, bandTypeName(t));
    }
    RestoreBounds();
}

TRect TfrBandView::TitleNameArea(TfrPage* page) const {
    TRect r = TitleTab(page);
    TCanvas* c = measureCanvas();
    setSmallFont(c);
    const int length = c->TextWidth(bandTypeName(GetBandType())) + 8;
    if (isCrossBandType(GetBandType()))
        r.Bottom = std::min(r.Bottom, r.Top + length);
    else
        r.Right = std::min(r.Right, r.Left + length);
    return r;
}

void DrawBandTabs(TfrPage* page, TCanvas* canvas) {
    if (!page) return;
    for (auto& o : page->Views)
        if (o->Typ == gtBand) {
            auto* band = static_cast<TfrBandView*>(o.get());
            const int t = band->GetBandType();
            paintTab(canvas, band->TitleNameArea(page), isCrossBandType(t), bandTypeName(t), false);
        }
}

// ----------------------------------------------------------- sub-report

void TfrSubReportView::Draw(TCanvas* canvas) {
    BeginDraw(canvas);
    FrameWidth = 1;
    ScaleBounds();
    TCanvas* c = Canvas;
    setSmallFont(c);
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetWidth(1);
    c->Pen()->SetColor(TColor(0));
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(TColor(0xFFFFFF));
    c->Rectangle(Left, Top, Left + Width + 1, Top + Height + 1);
    c->Brush()->SetStyle(bsClear);
    c->TextRect(DRect, Left + 2, Top + 2, Name);
    c->Brush()->SetStyle(bsSolid);
    RestoreBounds();
}

// ---------------------------------------------------------------- line

void TfrLineView::Draw(TCanvas* canvas) {
    BeginDraw(canvas);
    if (Height < Width) {
        Height = 0;
        FrameTyp = 8;
    } else {
        Width = 0;
        FrameTyp = 4;
    }
    ScaleBounds();
    DrawFrame();
    RestoreBounds();
}

// ------------------------------------------------------------- picture

void TfrPictureView::Draw(TCanvas* canvas) {
    BeginDraw(canvas);
    ScaleBounds();
    DrawBackground();
    std::unique_ptr<TGraphic> g = pictureGraphic(PictureKind, PictureBytes);
    if (g) {
        TRect r = DRect;
        const int pw = g->Width(), ph = g->Height();
        if (Flags & 1) {
            if (Flags & 4) {
                const double kx = double(saved_.Width) / pw, ky = double(saved_.Height) / ph;
                if (kx >= ky) r.Right = r.Left + roundEven(pw * ky * ScaleX);
                else r.Bottom = r.Top + roundEven(ph * kx * ScaleY);
                if (Flags & 2) {
                    const int dx = (DRect.Width() - r.Width()) / 2, dy = (DRect.Height() - r.Height()) / 2;
                    r = TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
                }
            }
        } else {
            const int w = roundEven(pw * ScaleX), h = roundEven(ph * ScaleY);
            int x = DRect.Left, y = DRect.Top;
            if (Flags & 2) {
                x += (DRect.Width() - w) / 2;
                y += (DRect.Height() - h) / 2;
            }
            r = TRect{x, y, x + w, y + h};
        }
        Canvas->StretchDraw(r, g.get());
    } else if (!PrintingMode) {
        // An empty picture still shows where it stands in the design.
        setSmallFont(Canvas);
        Canvas->Brush()->SetStyle(bsClear);
        Canvas->TextRect(DRect, Left + 20, Top + 3, "[图片]");
        Canvas->Brush()->SetStyle(bsSolid);
    }
    DrawFrame();
    RestoreBounds();
}

TSize TfrPictureView::PictureSize() const {
    const std::unique_ptr<TGraphic> g = pictureGraphic(PictureKind, PictureBytes);
    return g ? TSize{g->Width(), g->Height()} : TSize{0, 0};
}

void TfrPictureView::takePictureBytes(std::string bytes) {
    PictureBytes.clear();
    PictureKind = frpkNone;
    // A stored icon starts with its reserved word 0 and type 1; everything
    // else that loads is a bitmap or, by its own first bytes, a JPEG.
    const bool icon = bytes.size() > 4 && bytes.compare(0, 4, std::string("\0\0\1\0", 4)) == 0;
    const uint8_t kind = icon ? frpkIcon : frpkBitmap;
    if (!pictureGraphic(kind, bytes)) return;
    PictureBytes = std::move(bytes);
    PictureKind = kind;
}

void TfrPictureView::LoadFromBlob(TField* field) {
    auto* blob = dynamic_cast<TBlobField*>(field);
    if (!blob || blob->IsNull()) {
        takePictureBytes({});
        return;
    }
    TMemoryStream m;
    blob->SaveToStream(&m);
    takePictureBytes(m.Bytes());
}

bool TfrPictureView::KnowsMethod(const std::string& n) const { return n == "LOADFROMFILE" || TfrView::KnowsMethod(n); }

Variant TfrPictureView::CallMethod(const std::string& name, const Variant& p1, const Variant& p2, const Variant& p3) {
    Variant r = TfrView::CallMethod(name, p1, p2, p3);
    if (name != "LOADFROMFILE") return r;
    const std::string text = p1.IsNull() || p1.IsEmpty() ? std::string() : p1.AsString();
    const Variant file = EngineEvaluate ? EngineEvaluate(text) : Variant(text);
    const std::string path = file.IsNull() || file.IsEmpty() ? std::string() : file.AsString();
    std::string bytes;
    if (!path.empty() && FileExists(path)) {
        try {
            TMemoryStream m;
            m.LoadFromFile(path);
            bytes = m.Bytes();
        } catch (const Exception&) {
            bytes.clear();
        }
    }
    takePictureBytes(std::move(bytes));
    return r;
}

void TfrControl::Draw(TCanvas* canvas) {
    BeginDraw(canvas);
    if (Control) Control->SetBounds(Control->Left(), Control->Top(), Width, Height);
    ScaleBounds();
    PaintControl();
    RestoreBounds();
}

// The designer shows the control's real look: painted off the form onto a
// button-face bitmap one pixel larger, then put at the object's place.
void TfrControl::PaintControl() {
    TBitmap face;
    face.SetSize(Width + 1, Height + 1);
    face.Canvas()->Brush()->SetColor(clBtnFace);
    face.Canvas()->FillRect(Rect(0, 0, Width + 1, Height + 1));
    if (Control) {
        Control->SetBounds(0, 0, Control->Width(), Control->Height());
        PaintControlTo(Control, face.Canvas(), 0, 0);
    }
    Canvas->Draw(Left, Top, &face);
}

void TfrNonVisualControl::Draw(TCanvas* canvas) {
    Width = Height = 28;
    BeginDraw(canvas);
    ScaleBounds();
    FillColor = clBtnFace;
    DrawBackground();
    PaintControl();
    RestoreBounds();
}

// The engine has no picture for the component, so only the raised edge.
void TfrNonVisualControl::PaintControl() {
    TRect r = DRect;
    Canvas->DrawEdge(r, EDGE_RAISED, BF_RECT);
}

// One bitmap at 96 pixels per inch, scale 1, so a text breaks into the same
// lines on every target.
TCanvas* frMeasureCanvas() {
    static TBitmap* bitmap = [] {
        auto* b = new TBitmap;
        b->SetWidth(8);
        b->SetHeight(8);
        return b;
    }();
    return bitmap->Canvas();
}
