// The library's edit with its embedded button; see VqEdits.h.
#include "vq/controls/VqEdits.h"

#include "Forms.h"
#include "SysUtils.h"
#include "vq/controls/VqCalendar.h"
#include "vq/controls/VqPads.h"
#include "vq/controls/VqStdCtrls.h"
#include "vq/controls/VqStdUtils.h"
#include "vq/data/VqFieldLookup.h"
#include "vq/data/VqSelect.h"

namespace {

// The shared pad clears the one reference to itself when its owner frees
// it, so the next edit makes a new one instead of using a dead pad.
TVQNumPad* g_numPad = nullptr;

// Each of the three pad subclasses differs from its base only in this destructor. It clears the
// global pointer only while that pointer still names this object, so a newer pad is never cleared
// by an older one's destruction.
class TSharedNumPad : public TVQNumPad {
public:
    using TVQNumPad::TVQNumPad;
    ~TSharedNumPad() override {
        if (g_numPad == this) g_numPad = nullptr;
    }
};

// The date pad shared by every date edit. It is created by the first date edit whose button is
// clicked, with that edit as owner.
TVQDatePad* g_datePad = nullptr;

class TSharedDatePad : public TVQDatePad {
public:
    using TVQDatePad::TVQDatePad;
    ~TSharedDatePad() override {
        if (g_datePad == this) g_datePad = nullptr;
    }
};

// The candidate list shared by the edits. KeyUp creates it and DoExit deletes it, so the
// destructor below is what turns this back to null after either deletion.
TVqIMEPad* g_imePad = nullptr;

class TSharedIMEPad : public TVqIMEPad {
public:
    using TVqIMEPad::TVqIMEPad;
    ~TSharedIMEPad() override {
        if (g_imePad == this) g_imePad = nullptr;
    }
};

} // namespace

// Each accessor returns null until its pad is first created, and again after that pad is freed.
TVQNumPad* SharedNumPad() { return g_numPad; }
TVQDatePad* SharedDatePad() { return g_datePad; }
TVqIMEPad* SharedImePad() { return g_imePad; }

// ------------------------------------------------------------- button

TVQEditButton::TVQEditButton(TVQEdit* edit) : TGraphicControl(edit), edit_(edit), glyph_(std::make_unique<TBitmap>()) {
    SetCursor(crHandPoint);
    SetHint(HotKeyHintButton);
    SetShowHint(true);
}

TVQEditButton::~TVQEditButton() = default;

// A null bitmap is replaced by an empty one. That makes ButtonRect empty, makes Layout give zero
// width and makes Paint draw nothing.
void TVQEditButton::SetGlyph(TBitmap* v) {
    if (v)
        glyph_->Assign(v);
    else
        glyph_ = std::make_unique<TBitmap>();
    Layout();
}

TRect TVQEditButton::ButtonRect() const {
    // An empty rectangle tells callers there is no button to hit or to avoid.
    if (!Visible() || glyph_->Empty()) return {};
    return BoundsRect();
}

void TVQEditButton::Layout() {
    // The width is the glyph's width plus 3 pixels. For example, a 16-pixel glyph gives a 19-pixel
    // button at x = ClientWidth - 19, spanning the edit's full client height. Resize calls this so
    // the button stays at the right edge.
    const int w = glyph_->Empty() ? 0 : glyph_->Width() + 3;
    SetBounds(edit_->ClientWidth() - w, 0, w, edit_->ClientHeight());
    Invalidate();
}

void TVQEditButton::Paint() {
    if (glyph_->Empty()) return;
    TCanvas* c = Canvas();
    const TRect r = ClientRect();
    DrawButtonFace(c, r, down_);
    glyph_->SetTransparent(true);
    // While the button is down, the centred glyph moves 1 pixel right and down. For example, a
    // 16x16 glyph in a 19x20 face sits at (1, 2), and at (2, 3) while pressed.
    const int shift = down_ ? 1 : 0;
    c->Draw((r.Width() - glyph_->Width()) / 2 + shift, (r.Height() - glyph_->Height()) / 2 + shift, glyph_.get());
}

void TVQEditButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || glyph_->Empty()) return;
    down_ = true;
    // The window system moves the focus before it hands on the press, so
    // an open pad has already closed on losing it to this press: the click
    // that follows is the person closing the pad, and must not reopen it.
    closesPad_ = edit_->padClosedUnderButton_;
    // The mark is consumed here, so only this one press is taken as closing the pad.
    edit_->padClosedUnderButton_ = false;
    Invalidate();
}

void TVQEditButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    // A click needs a left press on this button first. A release that began elsewhere does
    // nothing.
    if (Button != mbLeft || !down_) return;
    down_ = false;
    Invalidate();
    if (closesPad_) {
        closesPad_ = false;
        return;
    }
    edit_->ButtonClick();
}

// --------------------------------------------------------------- edit

TVQEdit::TVQEdit(TComponent* AOwner) : TEdit(AOwner) {
    // The button stays hidden until SetDataType picks a type with a glyph. The hook makes
    // AfterPaint run and is removed in the destructor.
    button_ = new TVQEditButton(this);
    button_->SetParent(this);
    button_->SetVisible(false);
    AddControlHook(this, this);
}

void TVQEdit::AfterPaint(TControl*, TCanvas* c) {
    // The frame lines are drawn only when the edit has no single border. Each line runs one pixel
    // past its end point because LineTo leaves out the last pixel.
    if (BorderStyle() == bsSingle) return;
    const int right = Width() - 1, bottom = Height() - 1;
    c->Pen()->SetColor(lineColor_);
    c->Pen()->SetWidth(1);
    c->Pen()->SetStyle(psSolid);
    auto line = [c](int x1, int y1, int x2, int y2) {
        c->MoveTo(x1, y1);
        c->LineTo(x2, y2);
    };
    if (frameStyle_.Contains(fsTop)) line(0, 0, right + 1, 0);
    if (frameStyle_.Contains(fsBottom)) line(0, bottom, right + 1, bottom);
    if (frameStyle_.Contains(fsLeft)) line(0, 0, 0, bottom + 1);
    if (frameStyle_.Contains(fsRight)) line(right, 0, right, bottom + 1);
}

TVQEdit::~TVQEdit() {
    RemoveControlHook(this, this);
    // A shared pad that outlives this edit must not call back into it.
    if (g_numPad && g_numPad->Caller() == this) {
        g_numPad->SetCaller(nullptr);
        g_numPad->OnAccept = g_numPad->OnCancel = g_numPad->OnValueChange = nullptr;
    }
    if (g_datePad && g_datePad->Caller() == this) {
        g_datePad->SetCaller(nullptr);
        g_datePad->OnAccept = g_datePad->OnCancel = g_datePad->OnValueChange = nullptr;
    }
}

bool TVQEdit::IsValidChar(char32_t c) const {
    // Enter and Esc are always refused. Backspace is always allowed, and with no validChars_ every
    // other character is allowed too.
    if (c == '\r' || c == 27) return false;
    if (validChars_.empty() || c == 8) return true;
    // The code point is encoded as UTF-8 and looked up as a substring of validChars_. For example,
    // U+00E9 becomes the two bytes C3 A9.
    std::string utf8;
    if (c < 0x80) {
        utf8 = char(c);
    } else if (c < 0x800) {
        utf8 = {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
    } else if (c < 0x10000) {
        utf8 = {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
    } else {
        utf8 = {char(0xF0 | (c >> 18)), char(0x80 | ((c >> 12) & 0x3F)), char(0x80 | ((c >> 6) & 0x3F)),
                char(0x80 | (c & 0x3F))};
    }
    return validChars_.find(utf8) != std::string::npos;
}

void TVQEdit::SetDataType(TVQEditDataType v) {
    dataType_ = v;
    // A pick list leaves the button as it is and a plain text edit hides it. The other types load
    // the glyph named for their type, and the button shows only while the edit is enabled.
    if (v == edtPickList) return;
    if (v == edtText) {
        button_->SetVisible(false);
        return;
    }
    TBitmap glyph;
    LoadButtonGlyph(v == edtNumber ? "VQCALBMP" : v == edtDate ? "VQDATEBMP" : "VQFINDBMP", &glyph);
    button_->SetGlyph(&glyph);
    button_->SetVisible(Enabled());
}

void TVQEdit::findByInput() {
    // The lookup needs both an input type and a field.
    if (inPutType_.empty() || inPutField_.empty()) return;
    // A lookup that fails leaves the text as it was and says nothing: the
    // person may type the value instead.
    try {
        // This type is compared without regard to case. An empty pick leaves the text unchanged.
        if (SameText(inPutType_, "BPYWB")) {
            ShowImeNameList("I" + inPutField_, nullptr, "");
            if (!ImeLastPick.empty()) SetText(ImeLastPick);
            return;
        }
        std::string value;
        if (PickConditionValue(inPutField_, inPutType_, value)) SetText(value);
    } catch (const std::exception&) {
    }
}

void TVQEdit::ButtonClick() {
    // An edit that cannot be modified ignores the button. An assigned OnButtonClick replaces all
    // of the built-in behaviour.
    if (!EditCanModify()) return;
    if (OnButtonClick) {
        OnButtonClick(this);
        return;
    }
    if (dataType_ == edtFind) {
        findByInput();
        return;
    }
    if (dataType_ == edtDate) {
        if (!g_datePad) {
            g_datePad = new TSharedDatePad(this);
            g_datePad->SetName("VqDatePad");
        }
        // A click while the pad is already open for this edit closes it. The text is saved only on
        // opening, so a closing click keeps the text from before the pad.
        const bool open = g_datePad->Visible() && g_datePad->Caller() == this;
        if (!open) savedText_ = Text();
        g_datePad->SetCaller(this);
        // The pad is shared, so its handlers are rebound to this edit on every click. The
        // destructor clears them.
        g_datePad->OnAccept = [this](TObject*) { AcceptPopup(); };
        g_datePad->OnCancel = [this](TObject*) {
            // This must run before CancelPopup, which clears droppedDown_, so that a close caused
            // by lost focus is still marked.
            notePadClosing(g_datePad->ClosingOnExit());
            CancelPopup();
        };
        g_datePad->OnValueChange = [this](TObject*) {
            // While the pad is dropped down, each change is copied into the text at once.
            if (droppedDown_) SetText(g_datePad->CalDate()->AsText());
        };
        ShowPopup(!open);
        return;
    }
    if (dataType_ != edtNumber) return;
    if (!g_numPad) {
        g_numPad = new TSharedNumPad(this);
        g_numPad->SetName("VqNumPad");
    }
    const bool open = g_numPad->Visible() && g_numPad->Caller() == this;
    if (!open) savedText_ = Text();
    g_numPad->SetCaller(this);
    g_numPad->OnAccept = [this](TObject*) { AcceptPopup(); };
    g_numPad->OnCancel = [this](TObject*) {
        notePadClosing(g_numPad->ClosingOnExit());
        CancelPopup();
    };
    g_numPad->OnValueChange = [this](TObject*) {
        if (droppedDown_) SetText(g_numPad->DisplayText());
    };
    ShowPopup(!open);
}

void TVQEdit::ShowPopup(bool show) {
    // Hiding restores the saved text and gives the focus back to the edit.
    TCustomControl* pad = dataType_ == edtDate ? static_cast<TCustomControl*>(g_datePad) : g_numPad;
    if (!pad) return;
    if (!show) {
        CancelPopup();
        pad->Hide();
        if (CanFocus()) SetFocus();
        return;
    }
    TCustomForm* form = ::GetParentForm(this);
    if (!form) return;
    if (dataType_ == edtDate) {
        g_datePad->SetParent(form);
        droppedDown_ = true;
        // In this edit's client coordinates, so the pad opens at (-2, ClientHeight + 1).
        g_datePad->Popup(-3, ClientHeight());
        return;
    }
    g_numPad->SetParent(form);
    double v = 0;
    // A number pad starts from the trimmed text. For example, " 12.5 " gives 12.5, and text that
    // does not parse gives 0.
    g_numPad->SetValue(TryStrToFloat(Trim(Text()), v) ? v : 0);
    // The number pad is placed from the edit's point (Width - 3, ClientHeight) after converting it
    // to the form's client coordinates.
    const TPoint at = form->ScreenToClient(ClientToScreen(Point(Width() - 3, ClientHeight())));
    droppedDown_ = true;
    g_numPad->Popup(at.X, at.Y);
}

void TVQEdit::AcceptPopup() {
    if (dataType_ == edtDate) {
        if (g_datePad && droppedDown_) {
            droppedDown_ = false;
            const TDateTime d = g_datePad->CalDate()->AsDateTime();
            // A date that is not positive clears the text.
            SetText(d > 0 ? DateToStr(d) : "");
        }
        droppedDown_ = false;
        return;
    }
    if (g_numPad && droppedDown_) {
        droppedDown_ = false;
        SetText(FloatToStr(g_numPad->Value()));
    }
    droppedDown_ = false;
}

// The mark is set only when the pad was dropped down for this edit.
void TVQEdit::notePadClosing(bool onExit) { padClosedOnExit_ = onExit && droppedDown_; }

// The window system has already moved the focus here when a press reaches
// the form, so a pad that closed on losing it lost it to this press.
void TVQEdit::CancelModeFrom(TControl* Sender) {
    TEdit::CancelModeFrom(Sender);
    // The mark survives only for a press on this edit's own button. Any other press drops it.
    padClosedUnderButton_ = padClosedOnExit_ && Sender == button_;
    padClosedOnExit_ = false;
}

void TVQEdit::CancelPopup() {
    // The saved text comes back only if the pad was dropped, so a second cancel does nothing.
    if (droppedDown_) SetText(savedText_);
    droppedDown_ = false;
}

void TVQEdit::KeyDown(Word& Key, TShiftState Shift) {
    // A key press means no pending button press closed the pad.
    padClosedOnExit_ = padClosedUnderButton_ = false;
    TEdit::KeyDown(Key, Shift);
    // With the candidate list shown, Enter first lets OnImeCode replace the text with a code. An
    // empty code keeps the typed text.
    if (Key == VK_RETURN && imePadVisible_ && OnImeCode) {
        std::string code;
        OnImeCode(this, Text(), code);
        if (!code.empty()) SetText(code);
    }
    // Down and Enter pass true to VqSelectNext and Up passes false. Each key is consumed, so TEdit
    // does nothing more with it.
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
        if (button_->Visible()) {
            Key = 0;
            ButtonClick();
        }
        break;
    default: break;
    }
}

void TVQEdit::KeyPress(char32_t& Key) {
    TEdit::KeyPress(Key);
    // Any '+' character is swallowed while the button shows, because numeric-pad plus opens the
    // pad in KeyDown.
    if (Key == '+' && button_->Visible()) Key = 0;
    if (Key && !IsValidChar(Key)) Key = 0;
}

void TVQEdit::KeyUp(Word& Key, TShiftState Shift) {
    TEdit::KeyUp(Key, Shift);
    // The list appears only while imePadVisible_ is set, after a real key other than Enter, and
    // with some text.
    if (!imePadVisible_ || Key == 0 || Key == VK_RETURN || Text().empty()) return;
    TCustomForm* form = ::GetParentForm(this);
    if (!form) return;
    if (!g_imePad) {
        g_imePad = new TSharedIMEPad(this);
        g_imePad->SetName("VqImePad");
    }
    TVqIMEPad* pad = g_imePad;
    if (OnImeTextChange) OnImeTextChange(this, Text(), pad);
    // OnImeTextChange may free the list; its destructor then clears g_imePad.
    if (!g_imePad) return;
    // The list stands in the form, under the edit's bottom-left corner.
    g_imePad->SetParent(form);
    const TPoint at = form->ScreenToClient(ClientToScreen(Point(0, ClientHeight())));
    g_imePad->Popup(at.X, at.Y);
}

void TVQEdit::DoEnter() {
    // focusColouring_ stops ColorChanged from taking the focus colour as the colour to restore. If
    // the edit is already clInfoBk, the earlier restore colour is kept.
    focusColouring_ = true;
    if (Color() != clInfoBk) restoreColor_ = Color();
    SetColor(clInfoBk);
    focusColouring_ = false;
    TEdit::DoEnter();
    SelectAll();
    if (OnHotKeyHint) OnHotKeyHint(this, button_->Visible() ? HotKeyHintButton : "");
}

void TVQEdit::DoExit() {
    padClosedOnExit_ = padClosedUnderButton_ = false;
    // The candidate list goes with the focus, unless the focus went to the
    // list itself (a press on a candidate, which the list's owner reads).
    if (g_imePad) {
        TCustomForm* form = ::GetParentForm(this);
        if (!form || form->ActiveControl() != g_imePad) {
            // Deleting the list also nulls g_imePad through TSharedIMEPad's destructor.
            delete g_imePad;
        }
    }
    focusColouring_ = true;
    SetColor(restoreColor_);
    focusColouring_ = false;
    TEdit::DoExit();
    if (OnHotKeyHint) OnHotKeyHint(this, "");
}

void TVQEdit::ColorChanged() {
    TEdit::ColorChanged();
    // A colour the program assigns while the edit has the focus is the one
    // to return to when the focus leaves.
    if (!focusColouring_ && Color() != clInfoBk) restoreColor_ = Color();
}

void TVQEdit::DblClick() {
    // A double-click does the same as a click on the visible button.
    TEdit::DblClick();
    if (button_->Visible()) ButtonClick();
}

void TVQEdit::Resize() {
    TEdit::Resize();
    button_->Layout();
}

void TVQEdit::EnabledChanged() {
    TEdit::EnabledChanged();
    // Only types that show a button follow the enabled state. Text and pick-list edits keep the
    // button as it is.
    if (dataType_ != edtText && dataType_ != edtPickList) button_->SetVisible(Enabled());
}
