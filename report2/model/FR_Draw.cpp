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
#include "report2/model/FR_Class.h"
#include "report2/model/FR_Report.h"
#include "report2/model/FR_TextLayout.h"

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
    std::string key = c->Font()->Name();
    for (long long n : {(long long)c->Font()->Style().Bits(), (long long)c->Font()->Height(), (long long)width,
                        (long long)wordBreak, (long long)charExtra})
        key += '\x1f' + std::to_string(n);
    key += '\x1f' + line;
    auto found = kept.find(key);
    if (found != kept.end()) return found->second;
    if (kept.size() >= 20000) kept.clear();
    return kept.emplace(std::move(key), WrapLine(c, line, width, wordBreak, charExtra)).first->second;
}

} // namespace

// ------------------------------------------------------------ TfrView

void TfrView::BeginDraw(TCanvas* canvas) {
    Canvas = canvas;
    CurrentView = this;
}

void TfrView::ScaleBounds() {
    saved_ = {Left, Top, Width, Height, GapX, GapY, FrameWidth};
    if (!PrintingMode) {
        ScaleX = ScaleY = 1;
        OffsX = OffsY = 0;
    }
    const double fw = saved_.FrameWidth;
    Left = roundEven(saved_.Left * ScaleX) + OffsX;
    Top = roundEven(saved_.Top * ScaleY) + OffsY;
    Width = roundEven(ScaleX * saved_.Width);
    Height = roundEven(ScaleY * saved_.Height);
    const int a1 = roundEven((fw * ScaleX - 1) / 2), a2 = roundEven(fw * ScaleX / 2),
              a3 = roundEven((fw * ScaleY - 1) / 2), a4 = roundEven(fw * ScaleY / 2);
    FrameWidth = float(fw * ScaleX);
    GapX = roundEven(saved_.GapX * ScaleX) + a2;
    GapY = roundEven(saved_.GapY * ScaleY) + a4 / 2;
    int right = roundEven((saved_.Left + saved_.Width) * ScaleX + OffsX);
    int bottom = roundEven((saved_.Top + saved_.Height) * ScaleY + OffsY);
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

int TfrView::scaledRight() const { return roundEven((saved_.Left + saved_.Width) * ScaleX + OffsX); }
int TfrView::scaledBottom() const { return roundEven((saved_.Top + saved_.Height) * ScaleY + OffsY); }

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
    MeasuredTextHeight = int(out.size()) * LineHeight + 2 * (rotated ? GapX : GapY);
    return out;
}

void TfrMemoView::Draw(TCanvas* canvas) {
    BeginDraw(canvas);
    Memo1 = Memo;
    TfrLines lines;
    if (!Memo1.empty()) {
        HasLineMarks = false;
        for (const std::string& l : Memo1)
            if (l.find(frParagraphMark) != std::string::npos) HasLineMarks = true;
        if (HasLineMarks && Memo1.back() == std::string(1, frParagraphMark)) Memo1.pop_back();
        lines = MeasureText();
    }
    ScaleBounds();
    if (!Exporting) {
        DrawBackground();
        DrawFrame();
    }
    if (!lines.empty()) drawText(lines);
    RestoreBounds();
}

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
        int y = top + GapY;
        for (const std::string& raw : lines) {
            if (ClipLines && y + step > DRect.Bottom - 1) break;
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
                if (CurrentReport) CurrentReport->ExportText(DRect, x, y, this, sides, text);
            } else {
                TextOutSpaced(Canvas, x, y, text, charExtra, spare);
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
    int x = left + GapX;
    for (const std::string& raw : lines) {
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
            if (CurrentReport) CurrentReport->ExportText(DRect, x, y, this, 0, text);
        } else {
            TextOutSpaced(Canvas, x, y, text, charExtra, spare);
        }
        ++LinesDrawn;
        x += step;
    }
    Canvas->Font()->SetOrientation(0);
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
    }
    DrawFrame();
    RestoreBounds();
}

void TfrPictureView::LoadFromBlob(TField* field) {
    PictureBytes.clear();
    PictureKind = frpkNone;
    auto* blob = dynamic_cast<TBlobField*>(field);
    if (!blob || blob->IsNull()) return;
    TMemoryStream m;
    blob->SaveToStream(&m);
    std::string bytes = m.Bytes();
    // A stored icon starts with its reserved word 0 and type 1; everything
    // else that loads is a bitmap or, by its own first bytes, a JPEG.
    const bool icon = bytes.size() > 4 && bytes.compare(0, 4, std::string("\0\0\1\0", 4)) == 0;
    const uint8_t kind = icon ? frpkIcon : frpkBitmap;
    if (!pictureGraphic(kind, bytes)) return;
    PictureBytes = std::move(bytes);
    PictureKind = kind;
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
