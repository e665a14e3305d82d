// The library's basic controls; see VqStdCtrls.h.
#include "vq/controls/VqStdCtrls.h"

#include "Forms.h"
#include "ImgList.h"
#include "vq/controls/VqStdUtils.h"

#include <algorithm>
#include <vector>

// The callers zero Key before calling this, so when the control has no parent form the key is
// still consumed but the focus does not move.
void VqSelectNext(TWinControl* control, bool forward) {
    if (TCustomForm* form = GetParentForm(control)) form->SelectNext(control, forward, true);
}

// ------------------------------------------------------------ check box

TVQCheckBox::TVQCheckBox(TComponent* AOwner) : TCheckBox(AOwner) { AddControlHook(this, this); }

// Undoes the AddControlHook made in the constructor. The two calls always come as a pair on the
// same object.
TVQCheckBox::~TVQCheckBox() { RemoveControlHook(this, this); }

// The box is a 13-pixel square centred vertically. With taLeftJustify it sits against the right
// edge, since the caption is on its left; any other alignment puts it at x = 0. Example: in a
// 100×17 left-justified control, top = (17 − 13) / 2 = 2, so the box is (87, 2, 100, 15).
TRect TVQCheckBox::BoxRect() const {
    constexpr int size = 13;
    const int top = (Height() - size) / 2;
    const int left = Alignment() == taLeftJustify ? Width() - size : 0;
    return Rect(left, top, left + size, top + size);
}

// Painted over the toolkit's own box, after it: the strip the box stands in
// is cleared first so no part of the raised look shows around it.
void TVQCheckBox::AfterPaint(TControl*, TCanvas* c) {
    // A 2-pixel margin around the box is filled with the control's colour to hide the toolkit's
    // box. Example: box (0, 2, 13, 15) clears (−2, 0, 15, 17).
    const TRect b = BoxRect();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(Rect(b.Left - 2, b.Top - 2, b.Right + 2, b.Bottom + 2));
    // Rectangle fills with the brush and outlines with the pen. The brush gives the window colour
    // inside when enabled and the button face when disabled.
    c->Brush()->SetColor(Enabled() ? clWindow : clBtnFace);
    c->Pen()->SetColor(clBtnShadow);
    c->Pen()->SetWidth(1);
    c->Rectangle(b);
    const TColor mark = Enabled() ? clWindowText : clGrayText;
    // Grayed is tested first and returns early, so a grayed box shows only a 7×7 square, inset 3
    // pixels, and never a tick.
    if (State() == cbGrayed) {
        c->Brush()->SetColor(clGrayText);
        c->FillRect(Rect(b.Left + 3, b.Top + 3, b.Right - 3, b.Bottom - 3));
        return;
    }
    // Unchecked leaves the box empty.
    if (!Checked()) return;
    c->Pen()->SetColor(mark);
    // The tick goes through box-relative points (3,5), (5,7) and (10,2). It is drawn three times,
    // each one pixel lower, which makes a 3-pixel-thick stroke.
    for (int i = 0; i < 3; ++i)
        c->Polyline({{b.Left + 3, b.Top + 5 + i}, {b.Left + 5, b.Top + 7 + i}, {b.Left + 10, b.Top + 2 + i}});
}

// The inherited handler runs first. If it already zeroed Key (for example through OnKeyDown), none
// of the cases below match. Setting Key = 0 marks the key handled for whatever runs after this
// method.
void TVQCheckBox::KeyDown(Word& Key, TShiftState Shift) {
    TCheckBox::KeyDown(Key, Shift);
    switch (Key) {
    case VK_DOWN:
    case VK_RETURN:
        Key = 0;
        VqSelectNext(this, true);
        break;
    case VK_UP:
        Key = 0;
        VqSelectNext(this, false);
        break;
    case VK_ADD:
    // Ctrl toggles but leaves Key unchanged, so later handling still sees it. Keypad "+" is
    // consumed. A disabled control is not toggled, but "+" is still swallowed.
    case VK_CONTROL:
        if (Enabled()) SetChecked(!Checked());
        if (Key == VK_ADD) Key = 0;
        break;
    default: break;
    }
}

// ------------------------------------------------------------ bit button

TVQBitBtn::TVQBitBtn(TComponent* AOwner) : TBitBtn(AOwner) { AddControlHook(this, this); }

// Pairs with the AddControlHook made in the constructor.
TVQBitBtn::~TVQBitBtn() { RemoveControlHook(this, this); }

// down_ follows the pressed look. It is set by a left-button press or Space going down. It is
// cleared by button release, loss of focus or Space going up. The button repaints only when the
// flag actually changes.
void TVQBitBtn::HookMessage(TControl*, THookMessage Msg, Word Key, bool) {
    const bool was = down_;
    if (Msg == hmLButtonDown || (Msg == hmKeyDown && Key == VK_SPACE)) down_ = true;
    if (Msg == hmLButtonUp || Msg == hmKillFocus || (Msg == hmKeyUp && Key == VK_SPACE)) down_ = false;
    if (was != down_) Invalidate();
}

// The bevel's two outer rings become the face and a one-pixel frame; what
// lies inside (glyph and caption) stays as the button drew it.
void TVQBitBtn::AfterPaint(TControl*, TCanvas* c) {
    // Rings 1 to 3 are framed in button face over the inherited bevel, then ring 0 gets the flat
    // frame. Example: on a 75×25 button the rings are (1,1,74,24), (2,2,73,23) and (3,3,72,22).
    const TRect r = Rect(0, 0, Width(), Height());
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clBtnFace);
    for (int i = 1; i <= 3; ++i) {
        TRect ring = Rect(r.Left + i, r.Top + i, r.Right - i, r.Bottom - i);
        c->FrameRect(ring);
    }
    // A copy is taken because Frame3D takes its rectangle by reference and shrinks it.
    TRect outer = r;
    if (down_)
        Frame3D(c, outer, clBtnShadow, clBtnHighlight, 1);
    else {
        c->Brush()->SetColor(clBtnShadow);
        c->FrameRect(outer);
    }
}

// Unlike the check box, the keys are handled before the inherited handler. Enter, Left and Right
// therefore never reach TGroupBox.
void TVQGroupBox::KeyDown(Word& Key, TShiftState Shift) {
    if (Key == VK_RETURN || Key == VK_RIGHT) {
        Key = 0;
        VqSelectNext(this, true);
        return;
    }
    if (Key == VK_LEFT) {
        Key = 0;
        VqSelectNext(this, false);
        return;
    }
    TGroupBox::KeyDown(Key, Shift);
}

// ------------------------------------------------------------- list box

namespace {
// The width of the check column at the left of each row. drawItem centres the box in it and
// MouseDown hit-tests clicks against it, so both follow this one value.
constexpr int kCheckStrip = 15;
}

// Owner-drawn fixed rows send every row through drawItem at ItemHeight. The height is fitted once
// here and again on each font change.
TVQListBox::TVQListBox(TComponent* AOwner) : TListBox(AOwner) {
    SetStyle(lbOwnerDrawFixed);
    OnDrawItem = [this](TWinControl*, int index, TRect rect, TOwnerDrawState state) { drawItem(index, rect, state); };
    fitItemHeight();
}

// Rows as tall as the font's letters with ascender and descender.
void TVQListBox::fitItemHeight() {
    // The text is measured through a throwaway 1×1 bitmap's canvas, which is given the control's
    // font, rather than through the control's own canvas.
    TBitmap probe;
    probe.SetSize(1, 1);
    probe.Canvas()->SetFont(Font());
    SetItemHeight(probe.Canvas()->TextHeight("Wg"));
}

void TVQListBox::FontChanged() {
    TListBox::FontChanged();
    fitItemHeight();
}

// Returns null for any index outside Items. Otherwise states_ grows on demand to index + 1, with
// default entries (unchecked, enabled). Example: with 5 items and an empty states_, record(3)
// resizes it to 4.
TVQListBox::ItemState* TVQListBox::record(int index) {
    if (index < 0 || index >= Items()->Count()) return nullptr;
    if (size_t(index) >= states_.size()) states_.resize(size_t(index) + 1);
    return &states_[size_t(index)];
}

// The const overload never grows the vector. An item without an entry yields null, and the getters
// then return the same defaults as ItemState.
const TVQListBox::ItemState* TVQListBox::record(int index) const {
    if (index < 0 || index >= Items()->Count() || size_t(index) >= states_.size()) return nullptr;
    return &states_[size_t(index)];
}

TCheckBoxState TVQListBox::GetState(int index) const {
    const ItemState* r = record(index);
    return r ? r->state : cbUnchecked;
}

// Does nothing, and does not repaint, for an out-of-range index or an unchanged state.
void TVQListBox::SetState(int index, TCheckBoxState v) {
    ItemState* r = record(index);
    if (!r || r->state == v) return;
    r->state = v;
    Invalidate();
}

bool TVQListBox::GetItemEnabled(int index) const {
    const ItemState* r = record(index);
    return r ? r->enabled : true;
}

// Repaints whenever the item exists, even if the flag is unchanged.
void TVQListBox::SetItemEnabled(int index, bool v) {
    if (ItemState* r = record(index)) {
        r->enabled = v;
        Invalidate();
    }
}

// Image indexes are stored as decimal strings and parsed back with atoi. Unlike states, they are
// not bounded by the item count. A negative index returns 0 without growing the list.
int TVQListBox::GetImageIndex(int index) {
    if (index < 0) return 0;
    while (imageIndexes_.size() <= size_t(index)) imageIndexes_.push_back("0");
    return std::atoi(imageIndexes_[size_t(index)].c_str());
}

// A negative index is ignored. Example: SetImageIndex(7, 3) on an empty list adds seven "0"
// entries, then "3" at position 7.
void TVQListBox::SetImageIndex(int index, int value) {
    if (index < 0) return;
    while (imageIndexes_.size() <= size_t(index)) imageIndexes_.push_back("0");
    imageIndexes_[size_t(index)] = std::to_string(value);
    Invalidate();
}

// With AllowGrayed the cycle is unchecked → grayed → checked → unchecked. Without it the item
// flips between unchecked and checked. OnClickCheck fires only for items that pass this guard.
void TVQListBox::ToggleClickCheck(int index) {
    if (index < 0 || index >= Items()->Count() || !GetItemEnabled(index)) return;
    switch (GetState(index)) {
    case cbUnchecked: SetState(index, allowGrayed_ ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(index, cbUnchecked); break;
    case cbGrayed: SetState(index, cbChecked); break;
    }
    if (OnClickCheck) OnClickCheck(this);
}

// ItemIndex is −1 when nothing is selected, and ToggleClickCheck rejects it. Space and keypad "+"
// are consumed; Ctrl is left for later handlers.
void TVQListBox::KeyDown(Word& Key, TShiftState Shift) {
    TListBox::KeyDown(Key, Shift);
    if (Key == VK_RETURN) {
        Key = 0;
        VqSelectNext(this, true);
    } else if (Key == VK_SPACE || Key == VK_ADD || Key == VK_CONTROL) {
        if (Enabled()) ToggleClickCheck(ItemIndex());
        if (Key != VK_CONTROL) Key = 0;
    }
}

// ItemAtPos is asked with true, so a point below the last row gives −1 instead of a past-the-end
// index. Only a left click inside the check strip toggles.
void TVQListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TListBox::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    const int index = ItemAtPos(Point(X, Y), true);
    if (index >= 0 && X < kCheckStrip) ToggleClickCheck(index);
}

// A double click toggles the current item wherever the row was hit, not only in the check strip.
void TVQListBox::DblClick() {
    TListBox::DblClick();
    ToggleClickCheck(ItemIndex());
}

// The whole row is filled first, in the highlight colour when selected. The check strip is then
// refilled in the control colour, so the selection never covers the box.
void TVQListBox::drawItem(int index, TRect rect, TOwnerDrawState state) {
    TCanvas* c = Canvas();
    const bool selected = state.Contains(odSelected);
    c->Brush()->SetColor(selected ? clHighlight : Color());
    c->FillRect(rect);
    TRect text = rect;
    if (style_.Contains(lbsCheckBox)) {
        // The 13-pixel box is centred in the 15-pixel strip. Example: a 16-pixel row at Left 0
        // gives Bounds(1, top + 1, 13, 13).
        TRect box = Bounds(rect.Left + (kCheckStrip - 13) / 2, rect.Top + (rect.Height() - 13) / 2, 13, 13);
        unsigned flags = DFCS_BUTTONCHECK;
        const TCheckBoxState st = GetState(index);
        if (st == cbChecked) flags |= DFCS_CHECKED;
        // Grayed replaces the flags instead of adding to them: a three-state checked button draws
        // the dimmed check.
        if (st == cbGrayed) flags = DFCS_BUTTON3STATE | DFCS_CHECKED;
        // The box looks inactive when either the whole list or this one item is disabled.
        if (!Enabled() || !GetItemEnabled(index)) flags |= DFCS_INACTIVE;
        c->Brush()->SetColor(Color());
        c->FillRect(Rect(rect.Left, rect.Top, rect.Left + kCheckStrip, rect.Bottom));
        c->DrawFrameControl(box, DFC_BUTTON, flags);
        // The flat look draws a one-pixel shadow frame over the 3D box drawn by DrawFrameControl.
        if (flat_) {
            c->Brush()->SetColor(clBtnShadow);
            c->FrameRect(Bounds(box.Left, box.Top, 13, 13));
        }
        text.Left += kCheckStrip;
    }
    // Images are drawn only with lbsBitmap and an image list set. Each is centred vertically, and
    // the text then starts after the image's width.
    if (style_.Contains(lbsBitmap) && images_) {
        images_->Draw(c, text.Left, text.Top + (text.Height() - images_->Height()) / 2, GetImageIndex(index),
                      Enabled() && GetItemEnabled(index));
        text.Left += images_->Width();
    }
    c->Brush()->SetStyle(bsClear);
    c->Font()->Assign(Font());
    // A disabled item is grey even when selected. Otherwise selected rows use the highlight text
    // colour and all others use the font colour.
    c->Font()->SetColor(!GetItemEnabled(index) ? clGrayText : selected ? clHighlightText : Font()->Color());
    TRect tr = text;
    tr.Left += 2;
    c->DrawText(Items()->Strings(index), -1, tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    // The brush style is restored to solid for the fills of the next row.
    c->Brush()->SetStyle(bsSolid);
}

// ---------------------------------------------------------------- label

TVQLabel::TVQLabel(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 65, 17); }

// Bounds are adjusted before invalidating, so the repaint uses the new size.
void TVQLabel::SetText(const std::string& v) {
    TGraphicControl::SetText(v);
    adjustSize();
    Invalidate();
}

// Turning AutoSize on resizes at once. Turning it off keeps the current bounds.
void TVQLabel::SetAutoSize(bool v) {
    autoSize_ = v;
    adjustSize();
}

void TVQLabel::SetTransparent(bool v) {
    transparent_ = v;
    Invalidate();
}

void TVQLabel::SetAlignment(TAlignment v) {
    alignment_ = v;
    Invalidate();
}

void TVQLabel::SetShowAccelChar(bool v) {
    showAccelChar_ = v;
    Invalidate();
}

void TVQLabel::SetTextStyle(TVQTextStyle v) {
    textStyle_ = v;
    Invalidate();
}

void TVQLabel::SetShadowColor(TColor v) {
    shadowColor_ = v;
    Invalidate();
}

// The depth is part of the auto size, so changing it can resize the label.
void TVQLabel::SetShadowDepth(int v) {
    shadowDepth_ = v;
    adjustSize();
    Invalidate();
}

void TVQLabel::SetFrameStyle(TVQFrameStyle v) {
    frameStyle_ = v;
    Invalidate();
}

void TVQLabel::FontChanged() {
    TGraphicControl::FontChanged();
    adjustSize();
}

// Keeps Left and Top, and sets the size to the text plus shadowDepth_ + 1 in each direction. An
// empty caption is measured as " " so a blank label keeps one line's height. Example: text 40×13
// with depth 1 gives 42×15.
void TVQLabel::adjustSize() {
    if (!autoSize_) return;
    TBitmap probe;
    probe.SetSize(1, 1);
    probe.Canvas()->SetFont(Font());
    const std::string text = Caption().empty() ? " " : Caption();
    SetBounds(Left(), Top(), probe.Canvas()->TextWidth(text) + shadowDepth_ + 1,
              probe.Canvas()->TextHeight(text) + shadowDepth_ + 1);
}

void TVQLabel::Paint() {
    TCanvas* c = Canvas();
    const TRect r = ClientRect();
    if (!transparent_) {
        c->Brush()->SetColor(Color());
        c->FillRect(r);
    }
    c->Font()->Assign(Font());
    c->Brush()->SetStyle(bsClear);
    // A single line centred vertically. The alignment only chooses the horizontal flag.
    unsigned fmt = DT_EXPANDTABS | DT_SINGLELINE | DT_VCENTER |
                   (alignment_ == taCenter         ? DT_CENTER
                    : alignment_ == taRightJustify ? DT_RIGHT
                                                   : DT_LEFT);
    // Without ShowAccelChar an "&" is drawn literally instead of underlining the next letter.
    if (!showAccelChar_) fmt |= DT_NOPREFIX;
    // Draws the caption shifted by (dx, dy) in the given colour. The copies are layered in call
    // order, so the last one drawn ends up on top.
    auto at = [&](int dx, int dy, TColor color) {
        TRect t = r;
        OffsetRect(t, dx, dy);
        c->Font()->SetColor(color);
        c->DrawText(Caption(), -1, t, fmt);
    };
    const int d = shadowDepth_;
    switch (textStyle_) {
    // Raised puts a shadow copy down-right and a highlight copy up-left. Recessed swaps the two
    // colours. tsShadow draws one copy. tsNone and tsFrame draw no copies.
    case tsRaised:
        at(d, d, clBtnShadow);
        at(-d, -d, clBtnHighlight);
        break;
    case tsRecessed:
        at(d, d, clBtnHighlight);
        at(-d, -d, clBtnShadow);
        break;
    case tsShadow: at(d, d, shadowColor_); break;
    default: break;
    }
    // The real text goes last, on top of any copies, in grey when the label is disabled.
    at(0, 0, Enabled() ? Font()->Color() : clGrayText);
    c->Brush()->SetStyle(bsSolid);
    // The frame lines use the font colour.
    c->Pen()->SetColor(Font()->Color());
    if (frameStyle_.Contains(fsTop)) {
        // LineTo leaves out its end point, so each line covers r.Left to r.Right − 1. The bottom
        // and right lines sit at Bottom − 1 and Right − 1 so they stay inside the client area.
        c->MoveTo(r.Left, r.Top);
        c->LineTo(r.Right, r.Top);
    }
    if (frameStyle_.Contains(fsBottom)) {
        c->MoveTo(r.Left, r.Bottom - 1);
        c->LineTo(r.Right, r.Bottom - 1);
    }
    if (frameStyle_.Contains(fsLeft)) {
        c->MoveTo(r.Left, r.Top);
        c->LineTo(r.Left, r.Bottom);
    }
    if (frameStyle_.Contains(fsRight)) {
        c->MoveTo(r.Right - 1, r.Top);
        c->LineTo(r.Right - 1, r.Bottom);
    }
}

// LinkControl is only tested for null. Hovering writes textStyle_ and the font style directly, and
// MouseLeave resets them to tsNone and a plain font, not to the earlier values.
void TVQLabel::MouseEnter() {
    TGraphicControl::MouseEnter();
    if (!linkControl_) return;
    textStyle_ = tsRaised;
    Font()->SetStyle({fsBold, fsUnderline});
    Invalidate();
}

void TVQLabel::MouseLeave() {
    TGraphicControl::MouseLeave();
    if (!linkControl_) return;
    textStyle_ = tsNone;
    Font()->SetStyle({});
    Invalidate();
}

void TVQLabel::Click() {
    TGraphicControl::Click();
    // After a click the link looks recessed until the mouse leaves.
    if (linkControl_) SetTextStyle(tsRecessed);
}

// --------------------------------------------------------------- button

TVQCustomButton::TVQCustomButton(TComponent* AOwner) : TCustomControl(AOwner), glyph_(std::make_unique<TBitmap>()) {
    // Defaults to 32×22 with no tab stop.
    SetBounds(0, 0, 32, 22);
    SetColor(clBtnFace);
    SetTabStop(false);
}

TVQCustomButton::~TVQCustomButton() = default;

void TVQCustomButton::SetText(const std::string& v) {
    TCustomControl::SetText(v);
    Invalidate();
}

// A non-null bitmap is copied into the owned one. A null bitmap swaps in a new empty bitmap, so
// glyph_ is never null and Paint's Empty() test stays valid.
void TVQCustomButton::SetGlyph(TBitmap* v) {
    if (v)
        glyph_->Assign(v);
    else
        glyph_ = std::make_unique<TBitmap>();
    Invalidate();
}

void TVQCustomButton::SetButtonStyle(TVQButtonStyle v) {
    style_ = v;
    Invalidate();
}

void TVQCustomButton::SetLayout(TVQGlyphLayout v) {
    layout_ = v;
    Invalidate();
}

TRect TVQCustomButton::MainRect() const {
    // The main part is the client area minus the arrow width, clamped at 0. Example: 32 wide with
    // an arrow gives a main part of 0..23 and an arrow of 23..32.
    return Rect(0, 0, std::max(0, ClientWidth() - ArrowWidth()), ClientHeight());
}

TRect TVQCustomButton::ArrowRect() const { return Rect(MainRect().Right, 0, ClientWidth(), ClientHeight()); }

void TVQCustomButton::Click() {
    // main_ is false after a press on the arrow part or in sbsButtonMenu, which blocks the click.
    // It starts true, so a Click before any press goes through.
    if (Visible() && Enabled() && main_) TCustomControl::Click();
}

void TVQCustomButton::MouseEnter() {
    TCustomControl::MouseEnter();
    // Only an enabled button becomes hot, but it repaints in either case.
    if (Enabled()) hot_ = true;
    Invalidate();
}

void TVQCustomButton::MouseLeave() {
    TCustomControl::MouseLeave();
    hot_ = false;
    Invalidate();
}

// State is set before the inherited call runs. Example: on the 32-wide button, a press at X = 25
// lands on the arrow, so main_ becomes false.
void TVQCustomButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft && Enabled()) {
        pressed_ = true;
        hot_ = true;
        main_ = style_ != sbsButtonMenu && X < MainRect().Right;
        Invalidate();
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TVQCustomButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft || !Enabled()) return;
    pressed_ = false;
    // The menu opens at the button's bottom-left corner, converted to screen coordinates through
    // the parent. Without a parent it opens at (0, 0).
    if (hot_ && !main_ && PopupMenu()) {
        const TPoint p = Parent() ? Parent()->ClientToScreen(Point(Left(), Top() + Height())) : Point(0, 0);
        PopupMenu()->SetPopupComponent(this);
        PopupMenu()->Popup(p.X, p.Y);
    }
    // A release outside the client area also ends the hot look.
    if (!PtInRect(ClientRect(), Point(X, Y))) hot_ = false;
    Invalidate();
}

void TVQCustomButton::EnabledChanged() {
    TCustomControl::EnabledChanged();
    if (!Enabled()) hot_ = false;
    Invalidate();
}

void TVQCustomButton::FontChanged() {
    TCustomControl::FontChanged();
    Invalidate();
}

// When disabled, the caption is drawn in highlight at r, then in shadow offset up-left by engrave,
// which gives an etched look. When enabled it is drawn once in the font colour.
void TVQCustomButton::drawCaption(TCanvas* c, const TRect& r, unsigned fmt, int engrave) {
    c->Brush()->SetStyle(bsClear);
    c->Font()->Assign(Font());
    TRect t = r;
    if (!Enabled()) {
        c->Font()->SetColor(clBtnHighlight);
        c->DrawText(Caption(), -1, t, fmt);
        OffsetRect(t, -engrave, -engrave);
        c->Font()->SetColor(clBtnShadow);
    }
    c->DrawText(Caption(), -1, t, fmt);
    c->Brush()->SetStyle(bsSolid);
}

// A disabled glyph keeps only its outline: every pixel of the picture's
// ink (not its background, taken from the top-left pixel, and not white or
// silver) becomes a highlight copy one pixel right and down under a
// shadow copy in place, on the button's face.
void TVQCustomButton::drawEmbossed(TCanvas* c, int x, int y) {
    const int w = glyph_->Width(), h = glyph_->Height();
    TCanvas* g = glyph_->Canvas();
    const TColor back = ColorToRGB(g->Pixels(0, 0));
    // The mask holds one flag per glyph pixel, row-major at j × w + i.
    std::vector<bool> ink(size_t(w * h));
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const TColor p = ColorToRGB(g->Pixels(i, j));
            ink[size_t(j * w + i)] = p != back && p != ColorToRGB(clWhite) && p != ColorToRGB(clSilver);
        }
    // Drawn through a picture whose untouched pixels stay clear.
    TBitmap out;
    // The bitmap is one pixel larger each way to make room for the offset highlight copy.
    out.SetSize(w + 1, h + 1);
    const TColor clear = ColorToRGB(clFuchsia);
    out.Canvas()->Brush()->SetColor(clear);
    out.Canvas()->FillRect(Rect(0, 0, w + 1, h + 1));
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (ink[size_t(j * w + i)]) out.Canvas()->SetPixels(i + 1, j + 1, ColorToRGB(clBtnHighlight));
    // The shadow pass runs after the highlight pass, so where the two overlap the shadow wins.
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (ink[size_t(j * w + i)]) out.Canvas()->SetPixels(i, j, ColorToRGB(clBtnShadow));
    // A fixed transparent colour makes the fuchsia fill clear, rather than a colour taken from the
    // picture.
    out.SetTransparentMode(tmFixed);
    out.SetTransparentColor(clear);
    out.SetTransparent(true);
    c->Draw(x, y, &out);
}

void TVQCustomButton::Paint() {
    TCanvas* c = Canvas();
    c->Brush()->SetColor(Color());
    c->FillRect(ClientRect());
    TRect main = MainRect(), arrow = ArrowRect();
    auto raised = [&](TRect r) { Frame3D(c, r, clBtnHighlight, clBtnShadow, 1); };
    auto sunken = [&](TRect r) { Frame3D(c, r, clBtnShadow, clBtnHighlight, 1); };
    // Hot and not pressed: both parts raised. Hot and pressed: the pressed part sunken and the
    // other raised. Pressed but no longer hot: raised. Idle or disabled: no frame.
    if (Enabled()) {
        if (hot_ && !pressed_) {
            raised(main);
            if (ArrowWidth()) raised(arrow);
        } else if (hot_ && pressed_) {
            if (main_) {
                sunken(main);
                if (ArrowWidth()) raised(arrow);
            } else {
                raised(main);
                if (ArrowWidth()) sunken(arrow);
            }
        } else if (pressed_) {
            raised(main);
            if (ArrowWidth()) raised(arrow);
        }
    }
    if (ArrowWidth()) {
        // Each line is two pixels shorter than the one above. LineTo leaves out the end point, so
        // the rows are 5, 3 and 1 pixels wide, forming a down-pointing triangle. When disabled, a
        // highlight copy is drawn first and a shadow copy one pixel above it.
        const int x = arrow.Left + 2, y = arrow.Top + arrow.Height() / 2 - 1;
        auto mark = [&](int dy, TColor color) {
            c->Pen()->SetColor(color);
            for (int i = 0; i < 3; ++i) {
                c->MoveTo(x + i, y + i + dy);
                c->LineTo(x + 5 - i, y + i + dy);
            }
        };
        if (Enabled())
            mark(0, Font()->Color());
        else {
            mark(0, clBtnHighlight);
            mark(-1, clBtnShadow);
        }
    }
    const bool hasGlyph = !glyph_->Empty();
    const bool hasText = !Caption().empty();
    // The content moves one pixel down-right only while the main part is held.
    const int shift = (hot_ && pressed_ && main_) ? 1 : 0;
    OffsetRect(main, shift, shift);
    auto drawGlyph = [&](int x, int y) {
        if (!hasGlyph) return;
        if (!Enabled()) {
            drawEmbossed(c, x, y);
            return;
        }
        glyph_->SetTransparent(true);
        c->Draw(x, y, glyph_.get());
    };
    const int gw = hasGlyph ? glyph_->Width() : 0, gh = hasGlyph ? glyph_->Height() : 0;
    if (!hasText) {
        // A glyph alone is centred in the main part. Text alone is centred with a 2-pixel etch.
        // Both together follow the layout with a 1-pixel etch.
        drawGlyph(main.Left + (main.Width() - gw) / 2, main.Top + (main.Height() - gh) / 2);
    } else if (!hasGlyph) {
        drawCaption(c, main, DT_CENTER | DT_VCENTER | DT_SINGLELINE, 2);
    } else {
        c->Font()->Assign(Font());
        const int th = c->TextHeight(Caption());
        const int tw = c->TextWidth(Caption());
        switch (layout_) {
        case GlyphTop:
            // Top layout: the glyph is 4 pixels below the top and the caption sits 2 pixels above
            // the bottom. Bottom layout mirrors this.
            drawGlyph(main.Left + (main.Width() - gw) / 2, main.Top + 4);
            drawCaption(c, Rect(main.Left, main.Bottom - th - 2, main.Right, main.Bottom - 2),
                        DT_CENTER | DT_SINGLELINE, 1);
            break;
        case GlyphBottom:
            drawGlyph(main.Left + (main.Width() - gw) / 2, main.Bottom - gh - 4);
            drawCaption(c, Rect(main.Left, main.Top + 2, main.Right, main.Top + 2 + th), DT_CENTER | DT_SINGLELINE, 1);
            break;
        case GlyphLeft:
            drawGlyph(main.Left + 5, main.Top + (main.Height() - gh) / 2);
            // Left layout: the glyph starts at 5 and the caption at gw + 10, leaving a 5-pixel
            // gap. Right layout puts the text at 5 and the glyph at tw + 10.
            drawCaption(c, Rect(main.Left + gw + 10, main.Top, main.Right, main.Bottom),
                        DT_LEFT | DT_VCENTER | DT_SINGLELINE, 1);
            break;
        case GlyphRight:
            drawCaption(c, Rect(main.Left + 5, main.Top, main.Right, main.Bottom), DT_LEFT | DT_VCENTER | DT_SINGLELINE,
                        1);
            drawGlyph(main.Left + tw + 10, main.Top + (main.Height() - gh) / 2);
            break;
        }
    }
}

// ---------------------------------------------------------------- panel

TVQPanel::TVQPanel(TComponent* AOwner) : TPanel(AOwner), picture_(std::make_unique<TPicture>()) {
    // Any change to the picture repaints the panel.
    picture_->OnChange = [this](TObject*) { Invalidate(); };
}

TVQPanel::~TVQPanel() = default;

void TVQPanel::SetPicture(TPicture* v) {
    picture_->Assign(v);
    Invalidate();
}

void TVQPanel::SetSplitter(bool v) {
    splitter_ = v;
    // Realign is needed because AlignControls reserves pixels based on Splitter.
    Realign();
    Invalidate();
}

int TVQPanel::absentEdges() const {
    if (!splitter_) return 0;
    switch (Align()) {
    case alTop:
    case alBottom:
    case alLeft:
    case alRight: break;
    default: return 0;
    }
    // Each absent part counts 1. Example: alTop with no outer bevel, border 0 and a raised inner
    // bevel gives 2.
    return (BevelOuter() == bvNone) + (BorderWidth() == 0) + (BevelInner() == bvNone);
}

// The lines that stand for the absent edges take room on the sizing edge.
void TVQPanel::AlignControls(TRect& r) {
    // Example: alLeft with 2 absent edges moves the children's right limit 2 pixels in.
    const int n = absentEdges();
    switch (Align()) {
    case alTop: r.Bottom -= n; break;
    case alBottom: r.Top += n; break;
    case alLeft: r.Right -= n; break;
    case alRight: r.Left += n; break;
    default: break;
    }
    TPanel::AlignControls(r);
}

namespace {

int edgeWidth(const TPanel* p) {
    // Any bevel other than bvNone takes BevelWidth, matching bevel(), which also insets for
    // bvSpace. Example: border 2 with both bevels 1 wide gives 4.
    return p->BorderWidth() + (p->BevelOuter() != bvNone ? p->BevelWidth() : 0) +
           (p->BevelInner() != bvNone ? p->BevelWidth() : 0);
}

void bevel(TCanvas* c, TRect& r, TBevelCut cut, int width) {
    // Frame3D and InflateRect both shrink r in place, so each later part starts inside the one
    // before.
    if (cut == bvNone) return;
    if (cut == bvLowered)
        Frame3D(c, r, clBtnShadow, clBtnHighlight, width);
    else if (cut == bvRaised)
        Frame3D(c, r, clBtnHighlight, clBtnShadow, width);
    else
        InflateRect(r, -width, -width);
}

} // namespace

void TVQPanel::Paint() {
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    // The nearest panel with a picture, and where this panel's client area
    // lies in that panel's tiling.
    TGraphic* tile = nullptr;
    int offX = 0, offY = 0;
    // Walks up through the TVQPanel ancestors, starting with this panel. Each step subtracts the
    // panel's position in its parent. At the first panel with a non-empty picture, that panel's
    // edge width is added. A parent that is not a TVQPanel ends the walk with no tile.
    for (TControl* p = this; p; p = p->Parent()) {
        auto* panel = dynamic_cast<TVQPanel*>(p);
        if (!panel) break;
        if (panel->picture_->Graphic() && !panel->picture_->Graphic()->Empty()) {
            tile = panel->picture_->Graphic();
            offX += edgeWidth(panel);
            offY += edgeWidth(panel);
            break;
        }
        offX -= p->Left();
        offY -= p->Top();
    }
    // The background is filled with Color first, so anything not covered by tiles shows the
    // panel's colour.
    c->Brush()->SetColor(Color());
    c->FillRect(r);
    if (tile) {
        // Example: with a 16-wide tile and offX = −28 (a child at Left 30 inside an owner whose
        // edge is 2), startX = ((−12) + 16) % 16 = 4, then 4 − 16 = −12. Tiles land at −12, 4, 20
        // and so on, in line with the owner's own tiles.
        const int tw = tile->Width(), th = tile->Height();
        // Tiles start at the picture owner's client origin inside its edges.
        int startX = ((offX % tw) + tw) % tw;
        int startY = ((offY % th) + th) % th;
        if (startX > 0) startX -= tw;
        if (startY > 0) startY -= th;
        for (int y = startY; y < r.Bottom; y += th)
            for (int x = startX; x < r.Right; x += tw) c->Draw(x, y, tile);
    }
    // Along the sizing edge an absent edge is drawn as a one-pixel line, so
    // that the edge a person drags always shows.
    const bool lines = absentEdges() > 0;
    // lines being set means Align is one of the four edges, so the default branch below stands for
    // alRight.
    const bool farSide = Align() == alBottom || Align() == alRight;
    auto line = [&](TRect& at, TColor color) {
        TRect l = at;
        switch (Align()) {
        case alTop:
            l.Top = l.Bottom - 1;
            at.Bottom -= 1;
            break;
        case alBottom:
            l.Bottom = l.Top + 1;
            at.Top += 1;
            break;
        case alLeft:
            l.Left = l.Right - 1;
            at.Right -= 1;
            break;
        default:
            l.Right = l.Left + 1;
            at.Left += 1;
            break;
        }
        c->Brush()->SetColor(color);
        c->FillRect(l);
    };
    // Panels aligned bottom or right swap the colours. Example: alTop with a raised inner bevel
    // gets clBtnHighlight, while alBottom gets clBtnShadow.
    auto lit = [farSide](bool highlight) { return (highlight != farSide) ? clBtnHighlight : clBtnShadow; };
    // Outer line, outer bevel, border line, border inset, inner line, inner bevel: each absent
    // part uses one pixel, matching the count AlignControls reserves.
    if (lines && BevelOuter() == bvNone) line(r, lit(BevelInner() == bvRaised));
    bevel(c, r, BevelOuter(), BevelWidth());
    if (lines && BorderWidth() == 0) line(r, clBtnFace);
    // The border band itself is skipped, not painted, so the tiles or background show through it.
    InflateRect(r, -BorderWidth(), -BorderWidth());
    if (lines && BevelInner() == bvNone) line(r, lit(BevelOuter() != bvLowered));
    bevel(c, r, BevelInner(), BevelWidth());
    if (!Caption().empty()) {
        c->Font()->Assign(Font());
        c->Brush()->SetStyle(bsClear);
        unsigned fmt = DT_VCENTER | DT_SINGLELINE | DT_EXPANDTABS |
                       (Alignment() == taCenter         ? DT_CENTER
                        : Alignment() == taRightJustify ? DT_RIGHT
                                                        : DT_LEFT);
        c->DrawText(Caption(), -1, r, fmt);
        c->Brush()->SetStyle(bsSolid);
    }
    // OnPaint runs after all of the panel's own drawing.
    if (OnPaint) OnPaint(this);
}

bool TVQPanel::onSizingEdge(int X, int Y) const {
    if (!splitter_) return false;
    // The grab band is border + 2 pixels wide, or 3 pixels with no border. Example: alTop, height
    // 50, border 4 gives Y >= 44.
    const int band = BorderWidth() > 0 ? BorderWidth() + 2 : 3;
    switch (Align()) {
    case alTop: return Y >= Height() - band;
    case alBottom: return Y < band;
    case alLeft: return X >= Width() - band;
    case alRight: return X < band;
    default: return false;
    }
}

void TVQPanel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TPanel::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !onSizingEdge(X, Y)) return;
    sizing_ = true;
    // The start is kept in screen coordinates because sizing a bottom- or right-aligned panel
    // moves its origin. Client coordinates would drift during the drag.
    sizeStart_ = ClientToScreen(Point(X, Y));
    startExtent_ = (Align() == alTop || Align() == alBottom) ? Height() : Width();
}

void TVQPanel::MouseMove(TShiftState Shift, int X, int Y) {
    TPanel::MouseMove(Shift, X, Y);
    if (!sizing_) {
        const bool edge = onSizingEdge(X, Y);
        // When not dragging, only the cursor changes.
        SetCursor(!edge ? crDefault : (Align() == alTop || Align() == alBottom) ? crSizeNS : crSizeWE);
        return;
    }
    const TPoint p = ClientToScreen(Point(X, Y));
    const int dx = p.X - sizeStart_.X, dy = p.Y - sizeStart_.Y;
    switch (Align()) {
    // The extent never drops below 1. Example: alBottom starting at 100 and dragged 20 up (dy =
    // −20) becomes 120. The parent realigns so the siblings take the new layout.
    case alTop: SetHeight(std::max(1, startExtent_ + dy)); break;
    case alBottom: SetHeight(std::max(1, startExtent_ - dy)); break;
    case alLeft: SetWidth(std::max(1, startExtent_ + dx)); break;
    case alRight: SetWidth(std::max(1, startExtent_ - dx)); break;
    default: break;
    }
    if (Parent()) Parent()->Realign();
}

void TVQPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TPanel::MouseUp(Button, Shift, X, Y);
    // Any button's release ends sizing.
    sizing_ = false;
}
