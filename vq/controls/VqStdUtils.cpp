// Text, font and drawing helpers; see VqStdUtils.h.
#include "vq/controls/VqStdUtils.h"

#include "Gbk.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// A screen-like canvas to measure fonts on.
TCanvas* measureCanvas() {
    // One static bitmap serves every call and is kept for the life of the process, so all
    // measurements share its canvas; each caller selects its own font on it first, and the canvas
    // keeps whichever font was selected last.
    static TBitmap bitmap;
    // Sized only while empty, so the 8 x 8 size is set on the first call and never again; text is
    // only measured on this canvas, never drawn.
    if (bitmap.Empty()) bitmap.SetSize(8, 8);
    return bitmap.Canvas();
}

} // namespace

int DoubleByteTextWidth(TCanvas* canvas, const std::string& text) {
    // GBK is used only to find character boundaries; each piece is turned back into UTF-8 because
    // that is what TextWidth is given.
    const std::string gbk = Utf8ToGbk(text);
    int width = 0;
    for (size_t i = 0; i < gbk.size();) {
        // GbkCharBytes gives the byte count of the character starting at i, and i advances by that
        // count. For "A" followed by one double-byte character, the loop runs twice, with n = 1
        // and then n = 2.
        const size_t n = size_t(GbkCharBytes(gbk, i));
        width += canvas->TextWidth(GbkToUtf8(gbk.substr(i, n)));
        i += n;
    }
    return width;
}

void SwapWords(uint16_t& a, uint16_t& b) { std::swap(a, b); }

TTextMetric GetFontMetrics(TFont* font) {
    // The metrics come from the shared measuring canvas, not from any caller's canvas, so the
    // result depends on the font alone.
    TCanvas* c = measureCanvas();
    c->SetFont(font);
    TTextMetric tm;
    c->GetTextMetrics(tm);
    return tm;
}

int FontLineHeight(TFont* font) {
    const int h = GetFontMetrics(font).tmHeight;
    // nearbyint follows the current rounding mode, which is to nearest with ties to even by
    // default. For example, 16 gives 16 + 2.0 = 18, 12 gives 13.5 and rounds to 14, and 20 gives
    // 22.5 and rounds to 22.
    return int(std::nearbyint(h + h / 8.0));
}

int FontAvgCharWidth(TFont* font) { return GetFontMetrics(font).tmAveCharWidth; }

void BroadcastToSiblings(TControl* control, unsigned msg, intptr_t param) {
    // A null control or one without a parent sends nothing. The control's own pointer travels as
    // the first message parameter.
    TWinControl* parent = control ? control->Parent() : nullptr;
    if (!parent) return;
    for (int i = 0; i < parent->ControlCount(); ++i)
        parent->Controls(i)->Perform(msg, reinterpret_cast<intptr_t>(control), param);
}

void DrawButtonFace(TCanvas* canvas, const TRect& r, bool pressed) {
    canvas->Brush()->SetColor(clBtnFace);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(r);
    TRect edge = r;
    // Frame3D takes the top-left colour first, so raised gets a highlight on the top-left and
    // shadow on the bottom-right, and pressed swaps them.
    if (pressed)
        Frame3D(canvas, edge, clBtnShadow, clBtnHighlight, 1);
    else
        Frame3D(canvas, edge, clBtnHighlight, clBtnShadow, 1);
}

void LoadButtonGlyph(const std::string& name, TBitmap* b) {
    static const char* const names[] = {"VQCALBMP", "VQDATEBMP", "VQFINDBMP", "VQMEMOBMP", "VQBUTTONBMP"};
    // std::find compares each const char* against the std::string by content. A name not in the
    // list leaves b at 0 x 0.
    const auto* known = std::find(std::begin(names), std::end(names), name);
    if (known == std::end(names)) {
        b->SetSize(0, 0);
        return;
    }
    b->SetSize(12, 12);
    TCanvas* c = b->Canvas();
    // The whole picture starts fuchsia, and fuchsia is made the transparent colour at the end, so
    // only the black and red shapes show.
    c->Brush()->SetColor(clFuchsia);
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(Rect(0, 0, 12, 12));
    c->Pen()->SetColor(clBlack);
    c->Brush()->SetColor(clBlack);
    if (name == "VQCALBMP") {
        c->Brush()->SetStyle(bsClear);
        c->Rectangle(2, 0, 10, 12);
        c->Brush()->SetStyle(bsSolid);
        c->FillRect(Rect(3, 1, 9, 4));
        // y takes 6 and 9 and x takes 3, 5 and 7, giving six dots in two rows of three; the
        // calendar's loop uses x = 2, 5 and 8 instead.
        for (int y = 6; y <= 9; y += 3)
            for (int x = 3; x <= 7; x += 2) c->SetPixels(x, y, clBlack);
    } else if (name == "VQDATEBMP") {
        c->Brush()->SetStyle(bsClear);
        c->Rectangle(0, 1, 12, 12);
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(clRed);
        c->FillRect(Rect(1, 2, 11, 4));
        for (int y = 6; y <= 9; y += 3)
            for (int x = 2; x <= 9; x += 3) c->SetPixels(x, y, clBlack);
    } else if (name == "VQFINDBMP") {
        // x takes 2, 5 and 8, giving three 2 x 2 squares on rows 8 and 9.
        for (int x = 2; x <= 8; x += 3) c->FillRect(Rect(x, 8, x + 2, 10));
    } else if (name == "VQMEMOBMP") {
        c->Brush()->SetStyle(bsClear);
        c->Rectangle(1, 0, 11, 12);
        c->Brush()->SetStyle(bsSolid);
        // y takes 3, 5, 7 and 9, giving four one-pixel lines; the last ends at 7 instead of 9, so
        // it is shorter.
        for (int y = 3; y <= 9; y += 2) c->FillRect(Rect(3, y, y == 9 ? 7 : 9, y + 1));
    } else {
        // x takes 1, 5 and 9, giving three 2 x 2 dots on rows 5 and 6.
        for (int x = 1; x <= 9; x += 4) c->FillRect(Rect(x, 5, x + 2, 7));
    }
    b->SetTransparentMode(tmFixed);
    b->SetTransparentColor(clFuchsia);
}

void DrawTextFormat(TCanvas* canvas, const std::string& text, int length, unsigned format, TRect r) {
    canvas->DrawText(text, length, r, format);
}

void StretchBitmap(TCanvas* canvas, TBitmap* bitmap, TColor transparent, TRect src, int x, int y, int w, int h) {
    if (!bitmap || bitmap->Empty()) return;
    // An empty or inverted src falls back to the whole bitmap. Likewise w or h below 1 takes the
    // bitmap's own width or height, so passing 0, 0 draws at natural size.
    if (src.Width() < 1 || src.Height() < 1) src = Rect(0, 0, bitmap->Width(), bitmap->Height());
    if (w < 1) w = bitmap->Width();
    if (h < 1) h = bitmap->Height();
    const TRect dest = Bounds(x, y, w, h);
    if (transparent == clTransparentNone) {
        canvas->CopyRect(dest, bitmap->Canvas(), src);
        return;
    }
    TColor key = transparent;
    // A monochrome bitmap always keys on white, whatever colour was passed.
    if (bitmap->Monochrome())
        key = clWhite;
    else if (transparent == clTransparentDefault)
        key = bitmap->Canvas()->Pixels(0, bitmap->Height() - 1);
    canvas->BrushCopy(dest, bitmap, src, key);
}

void DrawBitmapInRect(TCanvas* canvas, int x, int y, int w, int h, TColor transparent, TBitmap* bitmap,
                      const TRect& src) {
    // Only reorders the arguments for StretchBitmap, so the same defaults and transparency rules
    // apply.
    StretchBitmap(canvas, bitmap, transparent, src, x, y, w, h);
}
