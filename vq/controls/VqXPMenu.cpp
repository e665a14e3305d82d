// The flat menu painter; see VqXPMenu.h.
#include "vq/controls/VqXPMenu.h"

#include "Buttons.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "vq/controls/VqXPControls.h"
#include "ImgList.h"
#include "Menus.h"
#include "SysUtils.h"

#include <algorithm>
#include <cmath>

namespace {

int clamp255(int v) { return std::clamp(v, 0, 255); }

} // namespace

TColor XPDarken(TColor c, int d) {
    const TColor rgb = ColorToRGB(c);
    // Red and blue drop by d and green by d - 2, each clamped to 0..255. A negative d lightens
    // instead, as the shortcut text in DrawItem uses with -40. Example: grey 100 with d = 30 gives
    // red and blue 70 and green 72.
    return RGB(clamp255(GetRValue(rgb) - d), clamp255(GetGValue(rgb) - d + 2), clamp255(GetBValue(rgb) - d));
}

TColor XPLighten(TColor c, int p) {
    p = std::min(p, 100);
    const TColor rgb = ColorToRGB(c);
    // Each channel moves p percent of its distance to 255, and a p above 100 is treated as 100,
    // which gives white. Example: a channel of 100 with p = 68 gives 100 + round(155 × 0.68 =
    // 105.4) = 205.
    auto ch = [p](int v) { return clamp255(v + int(std::lround((255 - v) * p / 100.0))); };
    return RGB(ch(GetRValue(rgb)), ch(GetGValue(rgb)), ch(GetBValue(rgb)));
}

TColor XPGrey(TColor c, int l) {
    const TColor rgb = ColorToRGB(c);
    // Averages the three channels, adds l and caps the result at 240, so the grey never reaches
    // white. Example: (30, 60, 90) with l = 50 gives 60 + 50 = 110.
    const int v = std::min(240, (GetRValue(rgb) + GetGValue(rgb) + GetBValue(rgb)) / 3 + l);
    return RGB(v, v, v);
}

TColor XPReadable(TColor c, TColor fontColor) {
    const TColor rgb = ColorToRGB(c);
    // A colour counts as light when its red and blue average above 150 or its green is above 200;
    // the font colour is then readable on it, and otherwise the background lightened 90 percent is
    // returned. Example: (200, 50, 120) averages 160, so it returns fontColor.
    if ((GetRValue(rgb) + GetBValue(rgb)) / 2 > 150 || GetGValue(rgb) > 200) return fontColor;
    return XPLighten(c, 90);
}

namespace {

// Every pixel of b through f; a run of equal pixels is worked out once.
template <class F>
void mapPixels(TBitmap* b, F f) {
    TCanvas* c = b->Canvas();
    for (int y = 0; y < b->Height(); ++y) {
        // The cache holds only the last input colour and resets at every row, so only runs along a
        // row are shared. Colours are compared after ColorToRGB, so a system colour and its RGB
        // value count as equal.
        TColor last = clNone, mapped = clNone;
        for (int x = 0; x < b->Width(); ++x) {
            const TColor px = ColorToRGB(c->Pixels(x, y));
            if (px != last) {
                last = px;
                mapped = f(px);
            }
            c->SetPixels(x, y, mapped);
        }
    }
}

// A real tool bar's button as ToolbarDrawButton sees it. A separator or
// divider paints as the gap before a button: an empty button after it.
void DrawRealToolButton(TVQXPMenu* xp, TToolBar* bar, TToolButton* button, TCanvas* canvas, const TRect& r,
                        bool hot, bool& defaultDraw) {
    // Only Color, ShowCaptions and Images come from the real bar; every other TVQXPToolBar field
    // keeps whatever the type starts with.
    TVQXPToolBar b;
    b.Color = bar->Color();
    b.ShowCaptions = bar->ShowCaptions();
    b.Images = bar->Images();
    TVQXPToolButton t;
    const TToolButtonStyle style = button->Style();
    if (style == tbsSeparator || style == tbsDivider) {
        // A zero-size rect at r's top-left makes the button's own fill and frames cover nothing.
        // ToolbarDrawButton then paints SeparatorRect in the bar colour, and draws a line only
        // when the tag is above 0.
        t.Rect = TRect{r.Left, r.Top, r.Left, r.Top};
        t.AfterSeparator = true;
        t.SeparatorRect = r;
        t.SeparatorTag = button->Tag();
    } else {
        t.Rect = r;
        t.Hot = hot;
        t.Down = button->Down();
        // Checked is set only for tbsCheck buttons that are down, while Down is carried for every
        // style.
        t.Checked = style == tbsCheck && button->Down();
        t.Enabled = button->Enabled();
        t.DropDown = style == tbsDropDown;
        t.ImageIndex = button->ImageIndex();
        t.Caption = button->Caption();
    }
    xp->ToolbarDrawButton(canvas, b, t, defaultDraw);
}

} // namespace

TVQXPMenu::TVQXPMenu(TComponent* AOwner) : TComponent(AOwner), font_(std::make_unique<TFont>()) {
    font_->SetColor(clMenuText);
    selectFontColor_ = font_->Color();
    // Every kind from the first enumerator to the last is switched on, so a new component styles
    // every container and control kind by default.
    for (int i = xccForm; i <= xccPageScroller; ++i) xpContainers_ << TXPContainer(i);
    for (int i = xcMainMenu; i <= xcGroupBox; ++i) xpControls_ << TXPControl(i);
    // trueXPStyle_ is set false first, so the call below goes through its true branch and loads
    // the button palette and arc.
    trueXPStyle_ = false;
    SetControlUseTrueXPStyle(true);
}

TVQXPMenu::~TVQXPMenu() {
    // When active, the hooks on the owner's menus and tool bars are removed before the subclasses
    // are deleted, so no hook is left pointing at this object.
    if (active_) walk(Owner(), false);
    removeSubClasses();
}

void TVQXPMenu::SetActive(bool v) {
    if (v == active_) return;
    active_ = v;
    // Switching on walks the menus and tool bars first and then subclasses the qualifying
    // controls.
    walk(Owner(), v);
    // Switching off leaves the subclasses in place: each lets go of its
    // control at the control's next message.
    if (v) subclassControls(Owner());
}

void TVQXPMenu::SetControlUseTrueXPStyle(bool v) {
    // Only true loads the twelve button colours and the arc of 5. False keeps whatever colours
    // were there and only clears the flag.
    if (v)
        btn_ = {RGB(0, 60, 115),    RGB(255, 178, 49),  RGB(140, 174, 231), RGB(255, 251, 247),
                RGB(231, 231, 222), RGB(231, 231, 222), RGB(239, 235, 231), RGB(0, 162, 0),
                RGB(74, 105, 140),  RGB(214, 231, 255), RGB(198, 199, 181), RGB(140, 162, 247)};
    if (v) btnRoundArc_ = 5;
    trueXPStyle_ = v;
}

void TVQXPMenu::SetXPContainers(TXPContainers v) {
    // When active and the set changes, everything made under the old set is torn down and rebuilt
    // under the new one. active_ is false while the old hooks and subclasses go, and xpContainers_
    // must hold the new set before subclassControls, because containerQualifies reads it.
    if (v != xpContainers_ && active_) {
        active_ = false;
        walk(Owner(), false);
        removeSubClasses();
        active_ = true;
        xpContainers_ = v;
        walk(Owner(), true);
        subclassControls(Owner());
    }
    xpContainers_ = v;
}

void TVQXPMenu::SetXPControls(TXPControls v) {
    // Same teardown and rebuild as SetXPContainers, driven by the control kinds; controlQualifies
    // reads xpControls_, so it is assigned before subclassing.
    if (v != xpControls_ && active_) {
        active_ = false;
        walk(Owner(), false);
        removeSubClasses();
        active_ = true;
        xpControls_ = v;
        walk(Owner(), true);
        subclassControls(Owner());
    }
    xpControls_ = v;
}

TControlSubClass* TVQXPMenu::SubClassOf(const TControl* control) const {
    // A linear search over the set by control pointer; it returns null when the control has no
    // subclass.
    for (TControlSubClass* s : subclasses_)
        if (s->Control() == control) return s;
    return nullptr;
}

void TVQXPMenu::removeSubClasses() {
    // Iterating a copy keeps the loop valid even if deleting a subclass changes subclasses_.
    const std::set<TControlSubClass*> all = subclasses_;
    for (TControlSubClass* s : all) delete s;
    subclasses_.clear();
}

// The first matching test decides, so the order matters. The mask-edit names and TMemo are tested
// before TCustomEdit, which would match them too, and TBitBtn is tested before TButton. A control
// of no listed kind never qualifies.
bool TVQXPMenu::controlQualifies(TControl* c) const {
    const std::string name = c->ClassName();
    const TXPControls& k = xpControls_;
    if (dynamic_cast<TComboBox*>(c)) return k.Contains(xcCombo);
    if (name == "TMaskEdit" || name == "TDBEdit") return k.Contains(xcMaskEdit);
    if (dynamic_cast<TMemo*>(c)) return k.Contains(xcMemo);
    if (dynamic_cast<TCustomEdit*>(c)) return k.Contains(xcEdit);
    if (dynamic_cast<TCheckBox*>(c)) return k.Contains(xcCheckBox);
    if (dynamic_cast<TRadioButton*>(c)) return k.Contains(xcRadioButton);
    if (name == "TBitBtn") return k.Contains(xcBitBtn);
    if (name == "TButton" || name == "TUpDown") return k.Contains(xcButton);
    if (dynamic_cast<TSpeedButton*>(c)) return k.Contains(xcSpeedButton);
    if (dynamic_cast<TPanel*>(c)) return k.Contains(xcPanel);
    if (dynamic_cast<TGroupBox*>(c)) return k.Contains(xcGroupBox);
    return false;
}

bool TVQXPMenu::containerQualifies(TControl* p) const {
    // A control with no parent never qualifies, and containers of unlisted kinds never qualify
    // either. The first match decides here too.
    if (!p) return false;
    const std::string name = p->ClassName();
    const TXPContainers& k = xpContainers_;
    if (dynamic_cast<TToolBar*>(p)) return k.Contains(xccToolbar);
    if (dynamic_cast<TPanel*>(p)) return k.Contains(xccPanel);
    if (dynamic_cast<TScrollBox*>(p)) return k.Contains(xccScrollBox);
    if (dynamic_cast<TGroupBox*>(p)) return k.Contains(xccGroupBox);
    if (dynamic_cast<TTabSheet*>(p) || name == "TdxTabSheet") return k.Contains(xccTabSheet);
    if (name == "TFrame" || name == "TDBCtrlPanel") return k.Contains(xccFrame);
    if (dynamic_cast<TCustomForm*>(p)) return k.Contains(xccForm);
    return false;
}

void TVQXPMenu::subclassControls(TComponent* root) {
    if (!root) return;
    for (int i = 0; i < root->ComponentCount(); ++i) {
        TComponent* comp = root->Components(i);
        // Both the control's kind and its parent's kind must be switched on, and neither may carry
        // the tag 999.
        if (auto* c = dynamic_cast<TControl*>(comp); c && controlQualifies(c) && containerQualifies(c->Parent()) &&
                                                     c->Tag() != 999 && c->Parent()->Tag() != 999) {
            // An existing subclass is reused, so repeated passes create no duplicates. The control
            // is invalidated either way, so it repaints in the current style.
            if (!SubClassOf(c)) subclasses_.insert(new TControlSubClass(this, c));
            c->Invalidate();
        }
        // Only forms and classes named exactly TFrame are descended into; a class derived from
        // TFrame under another name is not.
        if (dynamic_cast<TCustomForm*>(comp) || comp->ClassName() == "TFrame") subclassControls(comp);
    }
}

void TVQXPMenu::SetOverrideOwnerDraw(bool v) {
    overrideOwnerDraw_ = v;
    // Re-walking with install hands over items that kept their own handlers while the override was
    // off. Switching the override off does not give them back, because items already hooked are
    // skipped.
    if (active_) walk(Owner(), true);
}

void TVQXPMenu::walk(TComponent* root, bool install) {
    if (!root) return;
    for (int i = 0; i < root->ComponentCount(); ++i) {
        TComponent* c = root->Components(i);
        if (auto* menu = dynamic_cast<TMainMenu*>(c)) {
            // Only main menus honour the 999 tag here; popup menus and tool bars are taken
            // whenever their kind is switched on.
            if (menu->Tag() == 999 || !xpControls_.Contains(xcMainMenu)) continue;
            menu->SetOwnerDraw(install);
            for (int k = 0; k < menu->Items()->Count(); ++k) hookItem(menu->Items()->Items(k), install);
        } else if (auto* popup = dynamic_cast<TPopupMenu*>(c)) {
            if (!xpControls_.Contains(xcPopupMenu)) continue;
            popup->SetOwnerDraw(install);
            for (int k = 0; k < popup->Items()->Count(); ++k) hookItem(popup->Items()->Items(k), install);
        } else if (auto* bar = dynamic_cast<TToolBar*>(c)) {
            if (!xpControls_.Contains(xcToolbar)) continue;
            if (install) {
                bar->SetFlat(true);
                // The handler captures this, which is why the destructor and SetActive(false) walk
                // again to clear it. Uninstalling clears only the handler and leaves the bar flat.
                bar->OnCustomDrawButton = [this](TToolBar* b, TToolButton* button, TCanvas* canvas, const TRect& r,
                                                 bool hot, bool& defaultDraw) {
                    DrawRealToolButton(this, b, button, canvas, r, hot, defaultDraw);
                };
            } else {
                bar->OnCustomDrawButton = nullptr;
            }
            // Each tool button is invalidated so the bar repaints with or without the custom
            // drawing.
            for (int k = 0; k < bar->ControlCount(); ++k) bar->Controls(k)->Invalidate();
        } else if (dynamic_cast<TCustomForm*>(c)) {
            walk(c, install);
        }
    }
}

void TVQXPMenu::hookItem(TMenuItem* item, bool install) {
    if (install) {
        // An item already in drawHooked_ is left alone, so calling this again on every paint costs
        // only set lookups.
        if (item->Tag() != 999 && !drawHooked_.count(item)) {
            // An item's own handler is kept unless overrideOwnerDraw_ is set. Only handlers set
            // here are recorded, so uninstalling never clears one the item brought itself.
            if (!item->OnDrawItem || overrideOwnerDraw_) {
                item->OnDrawItem = [this](TObject* s, TCanvas* c, TRect r, bool sel) { DrawItem(s, c, r, sel); };
                drawHooked_.insert(item);
            }
            if (!item->OnMeasureItem || overrideOwnerDraw_) {
                item->OnMeasureItem = [this](TObject* s, TCanvas* c, int& w, int& h) { MeasureItem(s, c, w, h); };
                measureHooked_.insert(item);
            }
        }
    } else {
        if (drawHooked_.erase(item)) item->OnDrawItem = nullptr;
        if (measureHooked_.erase(item)) item->OnMeasureItem = nullptr;
    }
    // Sub-items are visited whatever happened above, so children of an item tagged 999 are still
    // hooked.
    for (int k = 0; k < item->Count(); ++k) hookItem(item->Items(k), install);
}

bool TVQXPMenu::isTopLevel(TMenuItem* item) const {
    TMenu* menu = item->GetParentMenu();
    // An item is top-level only when it is a direct child of a main menu's Items, so every popup
    // item counts as a dropdown item.
    return menu && dynamic_cast<TMainMenu*>(menu) && item->Parent() == menu->Items();
}

// Runs at the start of every DrawItem and ToolbarDrawButton, so colour property changes show on
// the next paint. The system-colour branch also resets the font colour to clMenuText.
void TVQXPMenu::DerivePalette() {
    Palette& p = palette_;
    // Every screen here shows at least 16 bits a pixel: the high-colour
    // branch always applies.
    if (useSystemColors_) {
        font_->SetColor(clMenuText);
        p.selectText = clMenuText;
        p.face = XPLighten(clBtnFace, 86);
        p.iconColumn = XPLighten(clBtnFace, 16);
        p.selectFill = XPLighten(clHighlight, 68);
        p.selectFrame = clHighlight;
        p.bar = clBtnFace;
        p.disabled = XPLighten(clBtnShadow, 10);
        p.separator = XPLighten(clBtnShadow, 25);
        p.checkFrame = clHighlight;
        p.checkedFill = XPLighten(clHighlight, 80);
        p.checkedHotFill = XPLighten(clHighlight, 50);
    } else {
        p.face = color_;
        p.iconColumn = iconBackColor_;
        p.selectFill = XPLighten(selectColor_, 68);
        p.checkedFill = XPLighten(selectColor_, 80);
        p.checkedHotFill = XPLighten(selectColor_, 50);
        p.selectFrame = selectBorderColor_;
        p.selectText = selectFontColor_;
        p.bar = menuBarColor_;
        p.disabled = disabledColor_;
        p.checkFrame = checkedColor_;
        p.separator = separatorColor_;
    }
}

void TVQXPMenu::MeasureItem(TObject* Sender, TCanvas* ACanvas, int& Width, int& Height) {
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (!active_ || !item) return;
    const bool separator = item->IsLine();
    std::string text = separator ? "" : item->Caption();
    const std::string shortcut = Trim(ShortCutToText(item->ShortCut()));
    // "WWW" stands for the gap between caption and shortcut. A separator measures only the
    // shortcut, since its caption is dropped.
    if (!shortcut.empty()) text += shortcut + "WWW";
    ACanvas->SetFont(font_.get());
    int w = ACanvas->TextWidth(text) + 5;
    // Only one ampersand's width is taken off, however many the text holds. Example: "&Open" with
    // shortcut Ctrl+O measures "&OpenCtrl+OWWW" + 5 - width("&").
    if (text.find('&') != std::string::npos) w -= ACanvas->TextWidth("&");
    const bool topLevel = isTopLevel(item);
    int glyphW = 0, glyphH = 0;
    TMenu* menu = item->GetParentMenu();
    if (item->ImageIndex() != -1 && menu && menu->Images()) {
        glyphW = menu->Images()->Width();
        glyphH = menu->Images()->Height();
    }
    // Dropdown items always reserve at least the icon column, while top-level items reserve a
    // glyph width only when they have an image.
    if (!topLevel) glyphW = std::max(glyphW, iconWidth_);
    if (glyphW > 0) w += glyphW;
    // Room for the raised item's shadow; and, where the system's menu bar
    // would pad each item, room for the blank and the 3 pixels the caption
    // is drawn in by.
    if (topLevel) w += 8 + ACanvas->TextWidth(" ") + 3;
    // Width and Height only grow, so larger values passed in are kept.
    if (w > Width) Width = w;
    if (separator) {
        Height = 4;
        return;
    }
    const int th = ACanvas->TextHeight("W");
    // Example: a text height of 16 gives 16 + 12 = 28, unless the glyph height plus 6 is larger.
    int h = th + int(std::lround(0.75 * th));
    h = std::max(h, glyphH + 6);
    if (h > Height) Height = h;
}

void TVQXPMenu::drawCheck(TCanvas* c, const TRect& r, bool selected, bool radio, bool enabled) {
    const Palette& p = palette_;
    // A selected item's check is filled with the hot colour.
    c->Brush()->SetColor(selected ? p.checkedHotFill : p.checkedFill);
    c->Pen()->SetColor(enabled ? p.checkFrame : p.disabled);
    // A radio item is only a filled, framed ellipse with no check lines.
    if (radio) {
        c->Ellipse(r);
        return;
    }
    c->Rectangle(r);
    c->Pen()->SetColor(enabled ? clBlack : p.disabled);
    const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
    // The five segments, in black (or the disabled colour), form the check mark relative to the 10
    // x 10 box.
    const int lines[5][4] = {{L + 1, T + 5, L + 4, B - 2},
                             {L + 2, T + 5, L + 4, B - 3},
                             {L + 2, T + 4, L + 5, B - 3},
                             {L + 4, B - 3, R + 2, T - 1},
                             {L + 4, B - 2, R - 2, T + 3}};
    for (const auto& l : lines) {
        c->MoveTo(l[0], l[1]);
        c->LineTo(l[2], l[3]);
    }
}

void TVQXPMenu::DrawItem(TObject* Sender, TCanvas* ACanvas, TRect ARect, bool Selected) {
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (!active_ || !item) return;
    TCanvas* c = ACanvas;
    // The rectangle is taken one pixel taller before anything is drawn.
    ARect.Bottom += 1;
    DerivePalette();
    const Palette& p = palette_;
    const bool separator = item->IsLine();
    const bool topLevel = isTopLevel(item);
    const bool enabled = item->Enabled();
    c->SetFont(font_.get());
    const std::string text = " " + item->Caption();

    TRect icon = Rect(ARect.Left, ARect.Top, ARect.Left + iconWidth_, ARect.Bottom);
    // A 10 x 10 box centred in the icon column; for a 24 x 22 column it starts 7 pixels right and
    // 6 down.
    TRect check = Bounds(icon.Left + (icon.Width() - 10) / 2, icon.Top + (icon.Height() - 10) / 2, 10, 10);
    if (topLevel) check.Top -= 1;
    TRect textRect = ARect;
    textRect.Left = ARect.Left + (topLevel ? 4 : iconWidth_);
    if (topLevel) textRect = ARect;

    c->Brush()->SetStyle(bsSolid);
    if (topLevel) {
        c->Brush()->SetColor(p.bar);
        c->FillRect(ARect);
    } else if (gradient_) {
        // The gradient runs 2 pixels past the item's right edge.
        DrawGradient(c, TRect{ARect.Left, ARect.Top, ARect.Right + 2, ARect.Bottom});
    } else {
        c->Brush()->SetColor(p.face);
        c->FillRect(ARect);
        c->Brush()->SetColor(p.iconColumn);
        c->FillRect(icon);
    }
    TColor textColor = enabled ? font_->Color() : disabledColor_;
    // With drawSelect_ off, nothing is highlighted. A disabled dropdown item gets no highlight
    // either.
    if (Selected && drawSelect_) {
        if (topLevel) {
            DrawRaised(c, ARect, menuBarColor_, true);
            if (useSystemColors_) textColor = XPReadable(p.iconColumn, font_->Color());
        } else if (enabled) {
            TRect sel = ARect;
            // The highlight is inset one pixel at the top and bottom.
            sel.Top += 1;
            sel.Bottom -= 1;
            c->Brush()->SetColor(p.selectFill);
            c->FillRect(sel);
            c->Brush()->SetColor(p.selectFrame);
            c->FrameRect(sel);
            textColor = p.selectText;
        }
    }
    if (item->Checked()) drawCheck(c, check, Selected, item->RadioItem(), enabled);
    if (TMenu* menu = item->GetParentMenu();
        menu && menu->Images() && item->ImageIndex() >= 0 && item->ImageIndex() < menu->Images()->Count()) {
        TImageList* images = menu->Images();
        TBitmap glyph;
        images->GetBitmap(item->ImageIndex(), &glyph);
        // An image narrower than the icon column is centred in it, one pixel left of centre; for a
        // 24-pixel column and a 16-pixel image that is icon.Left + 3.
        const int gx = topLevel ? ARect.Left + 1
                                : images->Width() < iconWidth_ ? icon.Left + (iconWidth_ - images->Width()) / 2 - 1
                                                               : ARect.Left + 2;
        DrawGlyph(c, gx, ARect.Top + 3, &glyph, enabled, Selected, item->Checked(), topLevel);
    }
    if (separator) {
        c->Pen()->SetColor(p.separator);
        // Example: a 5-pixel rect gives 2.5, which lround makes 3.
        const int y = ARect.Top + int(std::lround((ARect.Bottom - ARect.Top) / 2.0));
        c->MoveTo(textRect.Left + 7, y);
        c->LineTo(textRect.Right, y);
    } else {
        textRect.Left += 3;
        c->Brush()->SetStyle(bsClear);
        c->Font()->SetColor(textColor);
        TRect t = textRect;
        const int th = c->TextHeight("W");
        // The text is centred vertically by the height of "W".
        t.Top += (t.Height() - th) / 2;
        // The default item stands embossed: four darker copies behind it,
        // each darkened from what lies under its own corner.
        if (item->Default() && enabled) {
            struct Shade {
                int dx, dy, darken;
                bool wider;
            };
            for (const Shade& e : {Shade{1, 0, 30, false}, Shade{1, 2, 30, true}, Shade{0, 1, 40, false},
                                   Shade{1, 1, 60, true}}) {
                TRect o{t.Left + e.dx, t.Top + e.dy, t.Right + e.dx + (e.wider ? 1 : 0), t.Bottom + e.dy};
                // Each copy's colour is read from the canvas pixel under its own top-left corner
                // before that copy is drawn, so a copy can pick up what an earlier copy left
                // there.
                c->Font()->SetColor(XPDarken(c->Pixels(o.Left, o.Top), e.darken));
                c->DrawText(text, -1, o, DT_LEFT | DT_SINGLELINE);
            }
            c->Font()->SetColor(textColor);
        }
        // Left-aligned on the bar too: the right end of a bar item is its
        // raised shadow's.
        c->DrawText(text, -1, t, DT_LEFT | DT_SINGLELINE);
        const std::string shortcut = ShortCutToText(item->ShortCut());
        if (!shortcut.empty()) {
            // A negative amount lightens, so the shortcut is paler than the caption. It is
            // right-aligned 10 pixels in from the right edge, with a trailing blank.
            c->Font()->SetColor(XPDarken(textColor, -40));
            TRect s = t;
            s.Right -= 10;
            c->DrawText(shortcut + " ", -1, s, DT_RIGHT | DT_SINGLELINE);
        }
        c->Brush()->SetStyle(bsSolid);
    }
    // Items added since the walk are drawn the same way.
    if (TMenuItem* parent = item->Parent())
        for (int k = 0; k < parent->Count(); ++k) hookItem(parent->Items(k), true);
}

void TVQXPMenu::DrawRaised(TCanvas* c, const TRect& r, TColor barColor, bool menuItem) {
    const Palette& p = palette_;
    c->Brush()->SetStyle(bsSolid);
    // The rect is filled with the selection colour before the outline.
    c->Brush()->SetColor(p.selectFill);
    c->FillRect(r);
    c->Pen()->SetColor(p.selectFrame);
    c->Pen()->SetWidth(1);
    const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
    auto outline = [&](int right) {
        // Left, top and right: the bottom stays open onto the menu below.
        c->MoveTo(L, B);
        c->LineTo(L, T);
        c->LineTo(right, T);
        c->LineTo(right, B);
    };
    if (!menuItem) {
        // Outside menus the outline stops 3 pixels short of the right edge, with a 2-pixel strip
        // beyond it: bar colour for the top 2 rows and bar colour darkened by 70 below.
        outline(R - 3);
        c->Brush()->SetColor(XPDarken(barColor, 70));
        c->FillRect(TRect{R - 2, T + 2, R, B});
        c->Brush()->SetColor(barColor);
        c->FillRect(TRect{R - 2, T, R, T + 2});
        return;
    }
    outline(R - 8);
    const TColor b = p.bar;
    const struct {
        int left, top, right, d;
    } shadow[] = {{R - 7, T, R, 10}, {R - 7, T + 3, R - 2, 30}, {R - 7, T + 5, R - 3, 60}, {R - 7, T + 6, R - 5, 100}};
    for (const auto& s : shadow) {
        c->Brush()->SetColor(XPDarken(b, s.d));
        c->FillRect(TRect{s.left, s.top, s.right, B});
    }
    auto poly = [&](TColor col, std::initializer_list<TPoint> pts) {
        c->Pen()->SetColor(col);
        c->Polyline(std::vector<TPoint>(pts));
    };
    // These polylines in bar colour and its darker shades shape the shadow's top corner.
    poly(b, {{R - 5, T + 1}, {R - 1, T + 1}, {R - 1, T + 6}});
    poly(b, {{R - 3, T + 2}, {R - 2, T + 2}, {R - 2, T + 3}, {R - 3, T + 3}});
    poly(XPDarken(b, 10), {{R - 6, T + 3}, {R - 3, T + 3}, {R - 3, T + 6}, {R - 4, T + 6}, {R - 4, T + 3}});
    poly(XPDarken(b, 30), {{R - 5, T + 5}, {R - 4, T + 5}, {R - 4, T + 9}});
    poly(XPDarken(b, 40), {{R - 6, T + 5}, {R - 6, T + 7}});
}

void TVQXPMenu::DrawGradient(TCanvas* c, const TRect& r) {
    c->Brush()->SetStyle(bsSolid);
    int k = 0;
    for (int x = r.Left; x < r.Right; ++x) {
        // The first column takes k = 1. After that, columns within the icon column plus 5 add 3
        // and later ones add 1, up to 96. With iconWidth_ 24, k reaches 85 after 29 columns and 96
        // eleven columns later.
        k = std::min(96, k + (x > r.Left && x < r.Left + iconWidth_ + 5 ? 3 : 1));
        c->Brush()->SetColor(XPLighten(palette_.iconColumn, k));
        c->FillRect(TRect{x, r.Top, x + 1, r.Bottom});
    }
}

void TVQXPMenu::DrawGlyph(TCanvas* c, int x, int y, TBitmap* glyph, bool enabled, bool selected, bool checked,
                          bool topLevel) {
    if (!glyph || glyph->Empty()) return;
    TBitmap g;
    // The work is done on a copy, so the image list's bitmap is never changed.
    g.Assign(glyph);
    const int w = g.Width(), h = g.Height();
    // The glyph's background is the colour of its bottom-left pixel.
    const TColor back = ColorToRGB(g.Canvas()->Pixels(0, h - 1));
    const bool plain = enabled && !checked;
    // A selected plain dropdown glyph moves one pixel up and left, and its shadow below sits 2
    // pixels from that, one pixel below and right of the unselected position.
    if (selected && plain && !topLevel) {
        --x;
        --y;
    }
    auto keepBack = [back](auto f) {
        return [back, f](TColor px) { return px == back ? px : f(px); };
    };
    // Pixels in the background colour are never mapped, so they stay exactly the transparent key
    // set below. An enabled, checked glyph falls through every branch and is drawn unchanged.
    if (plain && !selected) {
        mapPixels(&g, keepBack([this](TColor px) { return XPLighten(px, dimLevel_); }));
    } else if (!enabled) {
        // A disabled glyph is greyed whether or not it is selected.
        mapPixels(&g, keepBack([this](TColor px) { return XPLighten(XPGrey(px, grayLevel_), 40); }));
    } else if (selected && plain) {
        const TColor shade = XPDarken(palette_.selectFill, 50);
        for (int gy = 0; gy < h; ++gy)
            for (int gx = 0; gx < w; ++gx)
                if (ColorToRGB(glyph->Canvas()->Pixels(gx, gy)) != back) c->SetPixels(x + gx + 2, y + gy + 2, shade);
    }
    g.SetTransparentColor(back);
    g.SetTransparentMode(tmFixed);
    g.SetTransparent(true);
    c->Draw(x, y, &g);
}

// ------------------------------------------------------------ tool bars

void TVQXPMenu::ToolbarDrawButton(TCanvas* c, const TVQXPToolBar& bar, const TVQXPToolButton& b, bool& DefaultDraw) {
    // Setting DefaultDraw false stops the tool bar's own painting, so this routine paints the
    // whole button.
    DefaultDraw = false;
    DerivePalette();
    const TColor hot = useSystemColors_ ? palette_.selectFill : XPLighten(selectColor_, 68);
    const TColor barColor = XPLighten(bar.Color, 16);
    TRect r = b.Rect;
    c->Brush()->SetStyle(bsSolid);
    if (!bar.Transparent) {
        c->Brush()->SetColor(barColor);
        c->FillRect(r);
    }
    bool fill = false, frame = false;
    if (b.Hot) {
        // Hot wins over every other state. A hot button that is also checked, down or selected
        // takes the stronger checked-hot fill.
        c->Brush()->SetColor(b.Checked || b.Down || b.Selected ? palette_.checkedHotFill : hot);
        fill = frame = true;
    } else if (b.Checked) {
        c->Brush()->SetColor(palette_.checkedFill);
        fill = frame = true;
    } else if (b.Indeterminate) {
        // An indeterminate button is filled but not framed.
        c->Brush()->SetColor(hot);
        fill = true;
    } else if (b.HasMenuItem) {
        c->Brush()->SetColor(barColor);
        fill = !bar.Transparent;
    }
    // The fill starts one pixel below the top, matching the frames.
    if (fill) c->FillRect(TRect{r.Left, r.Top + 1, r.Right, r.Bottom});
    if (frame) {
        c->Pen()->SetColor(palette_.selectFrame);
        c->Pen()->SetWidth(1);
        auto outline = [&](int left, int right) {
            c->Brush()->SetStyle(bsClear);
            c->Rectangle(left, r.Top + 1, right, r.Bottom);
            c->Brush()->SetStyle(bsSolid);
        };
        if (b.DropDown) {
            // A drop-down button is framed as two boxes, split 14 pixels from its right edge.
            outline(r.Left, r.Right - 14);
            outline(r.Right - 14, r.Right);
        } else {
            outline(r.Left, r.Right);
        }
    }
    if (b.DropDown) {
        // A black arrow of three lines, 5, 3 and 1 pixels wide.
        c->Pen()->SetColor(clBlack);
        // The arrow's top line sits one pixel above the vertical middle.
        const int y = r.Top + r.Height() / 2 - 1;
        for (int i = 0; i < 3; ++i) {
            c->MoveTo(r.Right - 10 + i, y + i);
            c->LineTo(r.Right - 10 + 5 - i, y + i);
        }
    }
    // The glyph area: a drop-down button loses 12 pixels at the right.
    TRect glyphArea = r;
    if (b.DropDown) glyphArea.Right -= 12;
    TImageList* images = bar.Images;
    if (b.Hot && bar.HotImages && b.ImageIndex >= 0 && b.ImageIndex < bar.HotImages->Count()) images = bar.HotImages;
    if (!b.Enabled && bar.DisabledImages && b.ImageIndex >= 0 && b.ImageIndex < bar.DisabledImages->Count())
        images = bar.DisabledImages;
    int glyphWidth = 0;
    if (images && b.ImageIndex >= 0 && b.ImageIndex < images->Count()) {
        glyphWidth = images->Width();
        // Example: a 40-pixel area and a 16-pixel image give (40 - 16 + 1) / 2 = 12.
        const int x = bar.List ? glyphArea.Left + 3 : glyphArea.Left + (glyphArea.Width() - glyphWidth + 1) / 2;
        images->Draw(c, x, glyphArea.Top + 2, b.ImageIndex, b.Enabled);
    }
    if (bar.ShowCaptions && !b.Caption.empty()) {
        c->SetFont(font_.get());
        // The disabled colour wins over the selected text colour.
        c->Font()->SetColor(!b.Enabled ? palette_.disabled : b.Selected ? palette_.selectText : clBtnText);
        c->Brush()->SetStyle(bsClear);
        const int th = c->TextHeight(b.Caption), tw = c->TextWidth(b.Caption);
        // Without the list style the caption is centred at the bottom, 6 pixels up; a list button
        // with a menu item is centred both ways. Any other list button puts it 3 pixels right of
        // the glyph.
        if (!bar.List || b.HasMenuItem)
            c->TextOut(glyphArea.Left + (glyphArea.Width() - tw) / 2, bar.List ? glyphArea.Top + (glyphArea.Height() - th) / 2
                                                                               : glyphArea.Bottom - th - 6,
                       b.Caption);
        else
            c->TextOut(glyphArea.Left + glyphWidth + 3, glyphArea.Top + (glyphArea.Height() - th) / 2, b.Caption);
        c->Brush()->SetStyle(bsSolid);
    }
    if (b.AfterSeparator) {
        const TRect& s = b.SeparatorRect;
        if (!bar.Transparent) {
            c->Brush()->SetColor(barColor);
            c->FillRect(s);
        }
        // Only a tag above 0 draws the line, darkened by 30 from the bar's own colour rather than
        // the lightened fill.
        if (b.SeparatorTag > 0) {
            c->Pen()->SetColor(XPDarken(bar.Color, 30));
            const int mid = s.Left + s.Width() / 2;
            c->MoveTo(mid, s.Top + 2);
            c->LineTo(mid, s.Bottom - 1);
        }
    }
}

// A grip of three-pixel lines on every even row from top + 5 to
// bottom - 5, the first darkened by 30 and each further line 7 more.
void TVQXPMenu::BandPaint(TCanvas* c, TColor color, const TRect& r, int& Options) {
    DerivePalette();
    // Options is cleared before anything is painted.
    Options = 0;
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(XPLighten(color, 6));
    c->FillRect(r);
    int d = 30;
    // The first row is rounded up to even, so a Top of 0 starts at 6. With a Bottom of 30 the
    // lines fall on 6 through 24, darkened from 30 to 93.
    for (int y = r.Top + 5 + ((r.Top + 5) & 1); y <= r.Bottom - 5; y += 2, d += 7) {
        c->Pen()->SetColor(XPDarken(color, d));
        c->MoveTo(r.Left + 3, y);
        c->LineTo(r.Left + 6, y);
    }
}
