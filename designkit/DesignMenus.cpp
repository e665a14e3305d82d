/*
 * Builds the designer's menu items and its main window, and draws menus itself so that a command
 * can show the picture of a tool-bar button. AddMenuItem makes, names and attaches one item, and
 * OpenDesignerWindow sets up the form and returns its empty main menu. TGlyphMenus keeps a list of
 * item-to-button links and hooks measure and draw handlers onto a whole item tree. Both handlers
 * go through widths(), so every item of one sub-menu gets the same width and the same shortcut
 * column. Links are looked up at draw time, so Link can be called before or after Install.
 */
#include "designkit/DesignMenus.h"

#include <algorithm>

#include "Buttons.h"
#include "Graphics.h"

namespace designkit {

// Both owner and parent must be live, because the item is owned by owner and appended to parent. A
// key of 0 leaves the shortcut unset, and an empty run leaves OnClick unset.
TMenuItem* AddMenuItem(TComponent* owner, TMenuItem* parent, const char* name, const std::string& caption,
                       TShortCut key, std::function<void()> run) {
    auto* it = new TMenuItem(owner);
    it->SetName(name);
    it->SetCaption(caption);
    if (key) it->SetShortCut(key);
    // run is moved into the handler, which drops the sender and calls it with no arguments.
    if (run) it->OnClick = [run = std::move(run)](TObject*) { run(); };
    parent->Add(it);
    return it;
}

// The bounds are set before the window state, which gives the form a 1000 x 720 size outside the
// maximised state. KeyPreview lets keyDown see keys before the focused control does.
TMainMenu* OpenDesignerWindow(TForm* form, TKeyEvent keyDown, TCloseQueryEvent closeQuery) {
    form->SetBounds(0, 0, 1000, 720);
    form->SetWindowState(wsMaximized);
    form->SetKeyPreview(true);
    form->OnKeyDown = std::move(keyDown);
    form->OnCloseQuery = std::move(closeQuery);
    auto* menu = new TMainMenu(form);
    menu->SetName("MainMenu1");
    return menu;
}

} // namespace designkit

namespace designkit {

namespace {

// The caption as shown: "&" marks the key and "&&" stands for "&".
std::string shownCaption(const std::string& caption) {
    // Single '&' marks are dropped and '&&' becomes '&'; for example "Save && &Close" becomes
    // "Save & Close". A lone '&' at the end is dropped too.
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') out += '&', ++i;
            continue;
        }
        out += caption[i];
    }
    return out;
}

std::string shortcutText(const TMenuItem* item) {
    // An item whose shortcut is 0 gives an empty text, which adds nothing to the shortcut width
    // and draws nothing.
    return item->ShortCut() ? ShortCutToText(item->ShortCut()) : std::string();
}

// Only the low 24 bits are used. The colour counts as dark when its three byte channels sum below
// 576, that is an average under 192; 0x808080 sums to 384 and is dark, while 0xFFFFFF sums to 765
// and is not.
bool dark(TColor c) {
    const int rgb = int(c) & 0xFFFFFF;
    return (rgb & 0xFF) + ((rgb >> 8) & 0xFF) + ((rgb >> 16) & 0xFF) < 3 * 192;
}

// The button's picture at (x, y), its see-through colour left out; a
// disabled one as an engraving of its dark pixels.
void paintGlyph(TCanvas* c, TBitmap* glyph, int x, int y, bool enabled) {
    // A missing or empty bitmap leaves the picture place blank.
    if (!glyph || glyph->Empty()) return;
    TCanvas* g = glyph->Canvas();
    // Only the top-left 16 x 16 of a larger picture is drawn.
    const int w = std::min(glyph->Width(), 16), h = std::min(glyph->Height(), 16);
    // The bottom-left pixel's colour is taken as the see-through colour, and every pixel of that
    // colour is skipped.
    const TColor key = g->Pixels(0, glyph->Height() - 1);
    // An enabled picture takes one pass (pass 1) that copies its pixels. A disabled one takes two:
    // pass 0 puts a highlight pixel one down and right of each dark pixel, then pass 1 puts a
    // shadow pixel on the pixel itself, over any highlight that overlaps. Light pixels of a
    // disabled picture are not drawn.
    for (int pass = enabled ? 1 : 0; pass < 2; ++pass)
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                const TColor p = g->Pixels(i, j);
                if (p == key) continue;
                if (enabled)
                    c->SetPixels(x + i, y + j, p);
                else if (dark(p))
                    pass == 0 ? c->SetPixels(x + i + 1, y + j + 1, clBtnHighlight)
                              : c->SetPixels(x + i, y + j, clBtnShadow);
            }
}

// Pen and brush share the colour, so the radio dot is a filled 6 x 6 ellipse at offsets (5,5) to
// (11,11). The tick is three polylines one pixel apart, from (4,7) down to (6,9) and up to (12,3),
// which gives a stroke three pixels thick.
void paintCheck(TCanvas* c, int x, int y, bool radio, TColor colour) {
    c->Pen()->SetColor(colour);
    c->Brush()->SetColor(colour);
    if (radio) {
        c->Ellipse(x + 5, y + 5, x + 11, y + 11);
        return;
    }
    for (int k = 0; k < 3; ++k) {
        c->MoveTo(x + 4, y + 7 + k);
        c->LineTo(x + 6, y + 9 + k);
        c->LineTo(x + 12, y + 3 + k);
    }
}

} // namespace

// A null item is ignored. Linking an item again replaces its button instead of adding a second
// entry, and a null button makes ButtonOf answer as if the item were unlinked.
void TGlyphMenus::Link(TMenuItem* item, TSpeedButton* button) {
    if (!item) return;
    for (auto& l : links_)
        if (l.first == item) {
            l.second = button;
            return;
        }
    links_.emplace_back(item, button);
}

TSpeedButton* TGlyphMenus::ButtonOf(const TMenuItem* item) const {
    for (const auto& l : links_)
        if (l.first == item) return l.second;
    return nullptr;
}

// Installing again reassigns the same handlers. The handlers capture this, so the TGlyphMenus must
// live as long as the menu may be measured or drawn.
void TGlyphMenus::Install(TMenu* menu, TMenuItem* parent) {
    menu->SetOwnerDraw(true);
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        // Each handler captures its own item instead of reading the sender.
        item->OnMeasureItem = [this, item](TObject*, TCanvas* c, int& w, int& h) { measure(item, c, w, h); };
        item->OnDrawItem = [this, item](TObject*, TCanvas* c, TRect r, bool selected) { draw(item, c, r, selected); };
        if (item->Count() > 0) Install(menu, item);
    }
}

// Visible, non-separator siblings under the same parent are measured, so all items of one sub-menu
// agree. An item with no parent gets 31 and 15. The 31 covers the 21 pixels before the caption (1
// + 16 + 4) plus 10. With a widest caption of 60, caption is 91 and shortcuts start at Left + 97.
void TGlyphMenus::widths(const TMenuItem* item, TCanvas* c, int& caption, int& shortcut) const {
    caption = shortcut = 0;
    const TMenuItem* parent = item->Parent();
    for (int i = 0; parent && i < parent->Count(); ++i) {
        const TMenuItem* n = parent->Items(i);
        if (n->IsLine() || !n->Visible()) continue;
        caption = std::max(caption, c->TextWidth(shownCaption(n->Caption())));
        shortcut = std::max(shortcut, c->TextWidth(shortcutText(n)));
    }
    caption += 31;
    shortcut += 15;
}

void TGlyphMenus::measure(TMenuItem* item, TCanvas* c, int& width, int& height) const {
    if (item->IsLine()) {
        // A separator sets only its height and leaves width as the caller passed it.
        height = 10;
        return;
    }
    int caption = 0, shortcut = 0;
    widths(item, c, caption, shortcut);
    width = caption + shortcut;
    // The height is at least 19, and taller for larger fonts; "Wg" measures both ascent and
    // descent.
    height = std::max(19, c->TextHeight("Wg") + 4);
}

void TGlyphMenus::draw(TMenuItem* item, TCanvas* c, TRect r, bool selected) const {
    c->Brush()->SetStyle(bsSolid);
    // Separators never take the highlight colour.
    c->Brush()->SetColor(selected && !item->IsLine() ? clHighlight : clMenu);
    c->FillRect(r);
    if (item->IsLine()) {
        // Etched.
        c->Pen()->SetColor(clBtnShadow);
        // The shadow line at Top + 4 and the highlight line below it sit in the middle of the
        // 10-pixel separator.
        c->MoveTo(r.Left, r.Top + 4);
        c->LineTo(r.Right, r.Top + 4);
        c->Pen()->SetColor(clBtnHighlight);
        c->MoveTo(r.Left, r.Top + 5);
        c->LineTo(r.Right, r.Top + 5);
        return;
    }
    const bool enabled = item->Enabled();
    const TColor text = selected ? clHighlightText : clMenuText;
    // The 16-pixel place is centred vertically; on a 19-pixel item iy is Top + 1.
    const int ix = r.Left + 1, iy = r.Top + (r.Height() - 16) / 2;
    // A check mark wins over a linked picture. It is grey while disabled.
    if (item->Checked())
        paintCheck(c, ix, iy, item->RadioItem(), enabled ? text : clGrayText);
    else if (TSpeedButton* b = ButtonOf(item))
        paintGlyph(c, b->Glyph(), ix, iy, enabled);
    int caption = 0, shortcut = 0;
    // The widths are worked out again on each draw, so the shortcut column lines up with what
    // measure reported.
    widths(item, c, caption, shortcut);
    const std::string shown = shownCaption(item->Caption()), keys = shortcutText(item);
    const int x = ix + 16 + 4, y = r.Top + (r.Height() - c->TextHeight("Wg")) / 2;
    // The clear brush keeps text from painting over the highlight fill.
    c->Brush()->SetStyle(bsClear);
    // dx shifts the text both right and down, so out(1, ...) draws a copy one pixel down-right.
    auto out = [&](int dx, TColor colour) {
        c->Font()->SetColor(colour);
        c->TextOut(x + dx, y + dx, shown);
        if (!keys.empty()) c->TextOut(r.Left + caption + 6 + dx, y + dx, keys);
    };
    // A disabled selected item is drawn flat in grey. An unselected one gets a highlight copy
    // under the grey text, which embosses it.
    if (enabled)
        out(0, text);
    else if (selected)
        out(0, clGrayText);
    else {
        out(1, clBtnHighlight);
        out(0, clGrayText);
    }
    // The brush goes back to solid for whatever draws next on this canvas.
    c->Brush()->SetStyle(bsSolid);
}

} // namespace designkit
