// The field link, the data-aware edit base and the number box. The edit
// keeps no value of its own: the link holds it (unbound) or the field does
// (bound); the window only shows it, as display text unfocused and as edit
// text focused.
#include "DBCtrlsEh.h"

#include "ExtCtrls.h"
#include "FieldTyping.h"
#include "Gbk.h"
#include "ImgList.h"
#include "Menus.h"
#include "OwnFrame.h"
#include "RecentValues.h"
#include "Sound.h"
#include "SysConst.h"
#include "SysUtils.h"
#include "ScopeExit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// ------------------------------------------------------------ the link --

TFieldDataLinkEh::TFieldDataLinkEh() = default;

// An unbound link counts as active without any data set; a bound one needs the data link active
// and a field actually resolved.
bool TFieldDataLinkEh::Active() const { return independent_ || (TDataLink::Active() && Field()); }

// An unbound link can always be written. A bound one defers to its field, and it is false while no
// field has resolved.
bool TFieldDataLinkEh::CanModify() const {
    if (independent_) return true;
    return Field() && Field()->CanModify();
}

// Independence is re-evaluated after each real change of source, so clearing both the source and
// the field name turns the link unbound.
void TFieldDataLinkEh::SetDataSource(TDataSource* ds) {
    if (ds == DataSource()) return;
    TDataLink::SetDataSource(ds);
    updateIndependent();
}

void TFieldDataLinkEh::SetFieldName(const std::string& name) {
    if (name == FieldName()) return;
    TField* before = Field();
    TFieldDataLink::SetFieldName(name);
    // With no field before or after the rename, reresolve sends the editing and record notices
    // itself, so the control still re-reads for the new name.
    if (!before && !Field()) reresolve();
    updateIndependent();
}

// The link is unbound exactly when it has neither a data source nor a field name. Each switch
// clears the own value to Null, so an earlier unbound value cannot reappear after a round trip
// through binding.
void TFieldDataLinkEh::updateIndependent() {
    bool ind = DataSource() == nullptr && FieldName().empty();
    if (ind == independent_) return;
    independent_ = ind;
    ownValue_ = Null();
    reresolve();
}

// An unbound link resolves no field, even when the base class could find one.
TField* TFieldDataLinkEh::ResolveField() { return independent_ ? nullptr : TFieldDataLink::ResolveField(); }

// After the field is looked up again, a link that still has no field sends the editing and record
// notices directly. The control then re-reads and shows the own value or empty text.
void TFieldDataLinkEh::reresolve() {
    TField* before = Field();
    UpdateField();
    if (!before && !Field()) {
        EditingChanged();
        RecordChanged(nullptr);
    }
}

// Unbound, edit mode is entered locally unless read-only, with no data set involved. Bound, the
// data set is asked only when the field can be modified and editing has not begun. The result is
// the edit state afterwards, so callers learn whether typing may go on.
bool TFieldDataLinkEh::Edit() {
    if (independent_) {
        if (!Editing() && !ReadOnly()) SetEditing(true);
    } else if (CanModify() && !Editing()) {
        // The data set's state change re-announces the record; the text
        // being typed must survive it.
        enteringEdit_ = true;
        // The flag is cleared even if the data set refuses the edit and throws; otherwise every
        // later record notice would be swallowed.
        ScopeExit restore([&] { enteringEdit_ = false; });
        TDataLink::Edit();
    }
    return Editing();
}

// Unbound, the string becomes the own value and a record notice makes the control re-read it.
// Bound, the text goes to the field.
void TFieldDataLinkEh::SetText(const std::string& s) {
    if (independent_) {
        ownValue_ = Variant(s);
        RecordChanged(nullptr);
    } else {
        TFieldDataLink::SetText(s);
    }
}

// Same split as SetText, but the variant is stored as it is instead of as a string.
void TFieldDataLinkEh::SetValue(const Variant& v) {
    if (independent_) {
        ownValue_ = v;
        RecordChanged(nullptr);
    } else {
        TFieldDataLink::SetValue(v);
    }
}

// An unbound link has no record to post, so the write-back path through UpdateData runs directly.
void TFieldDataLinkEh::UpdateRecord() {
    if (independent_)
        UpdateData();
    else
        TDataLink::UpdateRecord();
}

// Opening or closing the data set changes which field exists, so the field is looked up before the
// control refreshes its buttons.
void TFieldDataLinkEh::ActiveChanged() {
    reresolve();
    if (OnActiveChange) OnActiveChange(Control());
}

void TFieldDataLinkEh::EditingChanged() {
    if (independent_) return; // an unbound link keeps its own edit mode
    TFieldDataLink::EditingChanged();
}

// Only a request for this link's own field is taken. Setting *field to null tells the caller it
// was handled, and this happens only when the window could take focus.
void TFieldDataLinkEh::FocusControl(TField** field) {
    if (!field || !*field || *field != Field()) return;
    auto* w = dynamic_cast<TWinControl*>(Control());
    if (w && w->CanFocus()) {
        *field = nullptr;
        w->SetFocus();
    }
}

// A layout change can rebuild the data set's field objects, so the field is looked up again.
void TFieldDataLinkEh::LayoutChanged() { reresolve(); }

// Record notices are dropped while Edit is switching the data set into edit mode, so the text
// being typed is not replaced by the stored value.
void TFieldDataLinkEh::RecordChanged(TField* field) {
    if (enteringEdit_) return;
    TFieldDataLink::RecordChanged(field);
}

// Unbound, the control's write-back runs only for a modified value, which stores the text as the
// own value through SetText. The link then leaves edit mode and clears the modified mark either
// way.
void TFieldDataLinkEh::UpdateData() {
    if (independent_) {
        if (Modified() && OnUpdateData) OnUpdateData(Control());
        SetEditing(false, false);
        SetModified(false);
        return;
    }
    TFieldDataLink::UpdateData();
}

// ------------------------------------------------------- the edit base --

TCustomDBEditEh::TCustomDBEditEh(TComponent* AOwner) : TMaskEdit(AOwner), link_(new TFieldDataLinkEh) {
    link_->SetControl(this);
    link_->OnDataChange = [this](TObject*) { DataChange(); };
    link_->OnEditingChange = [this](TObject*) { EditingChanged(); };
    link_->OnUpdateData = [this](TObject*) { UpdateData(); };
    link_->OnActiveChange = [this](TObject*) { UpdateEditButtonsState(); };
    editButton_ = CreateEditButton();
    editButton_->OnInternalChange = [this](TEditButtonEh*) { LayoutEditButtons(); };
    editButtons_ = std::make_unique<TEditButtonsEh>();
    editButtons_->OnInternalChange = [this](TEditButtonEh*) { LayoutEditButtons(); };
    editImage_ = std::make_unique<TEditImageEh>(this);
    if (FlatEditButtonWidth == 0) FlatEditButtonWidth = CalcFlatButtonWidth();
    UpdateReadOnlyState();
    AddControlHook(this, this);
    updateHeight();
}

TCustomDBEditEh::~TCustomDBEditEh() {
    RemoveControlHook(this, this);
    // The link must not call back into a half-destroyed edit.
    link_->OnDataChange = nullptr;
    link_->OnEditingChange = nullptr;
    link_->OnUpdateData = nullptr;
    link_->OnActiveChange = nullptr;
    // The source is detached only after the callbacks are cleared, because changing the source can
    // itself send editing and record notices through reresolve.
    link_->SetDataSource(nullptr);
}

std::unique_ptr<TEditButtonEh> TCustomDBEditEh::CreateEditButton() { return std::make_unique<TEditButtonEh>(this); }

// The change handler belongs to the button object, so a replacement button needs it attached again
// before layout.
void TCustomDBEditEh::RecreateEditButton() {
    editButton_ = CreateEditButton();
    editButton_->OnInternalChange = [this](TEditButtonEh*) { LayoutEditButtons(); };
    LayoutEditButtons();
}

// The main button works only while the edit is enabled and the link is active, which means bound
// to a resolved field or unbound.
bool TCustomDBEditEh::ButtonEnabled() const { return Enabled() && link_->Active(); }

TAlignment TCustomDBEditEh::DefaultAlignment() const {
    if (Field()) return TAlignment(Field()->Alignment());
    return taLeftJustify;
}

// An alignment set on the edit wins from then on; until then the field's alignment is followed,
// and DataChange re-applies it for each record.
TAlignment TCustomDBEditEh::Alignment() const { return alignmentStored_ ? alignment_ : DefaultAlignment(); }

void TCustomDBEditEh::SetAlignment(TAlignment v) {
    if (alignmentStored_ && alignment_ == v) return;
    alignment_ = v;
    alignmentStored_ = true;
    TCustomEdit::SetAlignment(v);
    Invalidate();
}

// Flat mode changes the border allowance in AdjustHeight and the button widths and separators, so
// both height and layout are redone.
void TCustomDBEditEh::SetFlat(bool v) {
    if (flat_ == v) return;
    flat_ = v;
    SetOwnEditFrame(this, flat_);
    updateHeight();
    LayoutEditButtons();
}

void TCustomDBEditEh::SetAutoSize(bool v) {
    if (autoSize_ == v) return;
    autoSize_ = v;
    updateHeight();
}

void TCustomDBEditEh::updateHeight() {
    if (autoSize_ && BorderStyle() == bsSingle) AdjustHeight();
}

namespace {

// The text height of a font, measured once per distinct font: every edit
// of every window measures its own, and nearly all share one font.
int FontTextHeight(const TFont* font) {
    // Holds up to 16 font looks. Fonts that look alike share one entry, so the measurement is not
    // repeated for each new edit.
    static TRecentValues<TFontLook, int> measured(16);
    return measured.Get(font->Look(), [&] {
        // A 1x1 bitmap gives a canvas to select the font into, so text metrics can be read without
        // any window.
        TBitmap probe;
        probe.SetSize(1, 1);
        probe.Canvas()->Font()->Assign(const_cast<TFont*>(font));
        TTextMetric tm;
        probe.Canvas()->GetTextMetrics(tm);
        return int(tm.tmHeight);
    });
}

} // namespace

// The height is the borders plus the taller of the font's text height and, when enabled, the image
// list height. A font height of 13 gives 21 on a sunken edit and 19 on a flat one. A 16-pixel
// image with UseImageHeight on makes the sunken edit 24.
void TCustomDBEditEh::AdjustHeight() {
    // One-pixel system borders: 8 for a sunken 3D frame, 6 for a flat one.
    const int borders = flat_ ? 6 : 8;
    int content = FontTextHeight(Font());
    if (editImage_->UseImageHeight() && editImage_->Images() && editImage_->Images()->Height() > content)
        content = editImage_->Images()->Height();
    SetHeight(borders + content);
}

void TCustomDBEditEh::FontChanged() {
    TMaskEdit::FontChanged();
    updateHeight();
}

void TCustomDBEditEh::MouseEnter() {
    TMaskEdit::MouseEnter();
    // Hovering counts toward the active border, which the flat frame and the button hot state
    // follow.
    mouseInControl_ = true;
    updateBorderActive();
}

void TCustomDBEditEh::MouseLeave() {
    TMaskEdit::MouseLeave();
    mouseInControl_ = false;
    updateBorderActive();
}

// Paints only for a flat edit with a single border. The outer ring becomes a sunken edge while the
// border is active and a plain frame otherwise. The ring one pixel in is always framed in button
// face colour.
void TCustomDBEditEh::AfterPaint(TControl*, TCanvas* c) {
    if (!flat_ || BorderStyle() != bsSingle) return;
    TRect r = Rect(0, 0, Width(), Height());
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clBtnFace);
    if (borderActive_)
        c->DrawEdge(r, BDR_SUNKENOUTER, BF_RECT);
    else
        c->FrameRect(r);
    r = Rect(1, 1, Width() - 1, Height() - 1);
    c->Brush()->SetColor(clBtnFace);
    c->FrameRect(r);
}

void TCustomDBEditEh::SetAlwaysShowBorder(bool v) {
    if (alwaysShowBorder_ == v) return;
    alwaysShowBorder_ = v;
    updateBorderActive();
}

void TCustomDBEditEh::SetReadOnly(bool v) {
    // The window's read-only state is recomputed from this flag together with the link's own
    // ability to modify.
    readOnlyFlag_ = v;
    EditingChanged();
}

void TCustomDBEditEh::EditingChanged() { UpdateReadOnlyState(); }

// For example, a bound edit on a field that cannot be modified stays read-only even while the flag
// is false.
void TCustomDBEditEh::UpdateReadOnlyState() { TMaskEdit::SetReadOnly(!link_->CanModify() || readOnlyFlag_); }

void TCustomDBEditEh::SetDataSource(TDataSource* v) {
    link_->SetDataSource(v);
    // Re-reads the value at once, so the new source's current record shows without waiting for a
    // notice.
    DataChange();
    Invalidate();
}

void TCustomDBEditEh::SetDataField(const std::string& v) {
    link_->SetFieldName(v);
    // The field name decides whether the link is active, which is what enables the main button.
    UpdateEditButtonsState();
    Invalidate();
}

void TCustomDBEditEh::DataChange() {
    DataChanged();
    // The field's alignment may have changed with the record or the link,
    // unless one was set on the edit itself.
    TCustomEdit::SetAlignment(Alignment());
    UpdateEditButtonsState();
}

void TCustomDBEditEh::SetEditTextRaw(const std::string& S) { TMaskEdit::SetText(S); }

// While focused on a writable field, the field's edit text is shown, unformatted. Otherwise its
// display text is shown; a memo shows its full string either way. Because the reload is not a user
// change, the modified mark is cleared at the end.
void TCustomDBEditEh::DataChanged() {
    if (TField* f = Field()) {
        if (editFocused_ && link_->CanModify())
            InternalSetText(f->DataType() == ftMemo ? f->AsString() : f->Text());
        else
            SetEditTextRaw(f->DataType() == ftMemo ? f->AsString() : f->DisplayText());
    } else if (link_->DataIndependent()) {
        SetEditTextRaw(VarToStr(link_->OwnValue()));
    } else {
        SetEditTextRaw("");
    }
    UpdateReadOnlyState();
    SetModified(false);
}

Variant TCustomDBEditEh::GetVariantValue() const { return Variant(GetText()); }

// With no field, every character is accepted.
bool TCustomDBEditEh::IsValidChar(char32_t Key) const { return Field() ? Field()->IsValidChar(Key) : true; }

void TCustomDBEditEh::InternalSetText(const std::string& S) { SetEditTextRaw(S); }

void TCustomDBEditEh::InternalSetValue(const Variant& V) { InternalSetText(VarToStr(V)); }

namespace {
// The four steps of a Value or Text assignment around the showing step.
template <class Show>
void assignAndWrite(TCustomDBEditEh* e, TFieldDataLinkEh* link, bool inUpdateData, Show show) {
    // A bound edit puts the data set into edit mode before the value is shown, so the write that
    // follows has a record to go into.
    if (!link->DataIndependent() && e->DataSource() && e->DataSource()->DataSet()) e->DataSource()->DataSet()->Edit();
    show();
    // Inside an OnUpdateData handler the write is already under way, and writing again would
    // re-enter it.
    if (inUpdateData) return;
    // If the write throws, the link is reset before the exception leaves, so the control drops the
    // refused value; Dismiss skips this after a successful write.
    ScopeExit refused([&] { link->Reset(); });
    e->UpdateData();
    refused.Dismiss();
}
} // namespace

void TCustomDBEditEh::SetVariantValue(const Variant& V) {
    assignAndWrite(this, link_.get(), inUpdateData_, [&] { InternalSetValue(V); });
}

void TCustomDBEditEh::SetText(const std::string& S) {
    assignAndWrite(this, link_.get(), inUpdateData_, [&] { InternalSetText(S); });
}

// A handler that sets handled takes over the write and skips WriteTextToField. While it runs,
// inUpdateData_ makes SetText and SetVariantValue only show their value. If the handler throws,
// the flag is restored and no write happens.
void TCustomDBEditEh::fireUpdateData() {
    bool handled = false;
    inUpdateData_ = true;
    {
        ScopeExit restore([&] { inUpdateData_ = false; });
        if (OnUpdateData) OnUpdateData(this, handled);
    }
    if (!handled) WriteTextToField();
}

void TCustomDBEditEh::UpdateData() {
    // The mask is validated only while the user is editing; a write driven by code outside focus
    // skips it.
    if (editFocused_) ValidateEdit();
    fireUpdateData();
}

void TCustomDBEditEh::WriteTextToField() {
    if (link_->DataIndependent())
        link_->SetText(EditText());
    else
        link_->SetText(GetText());
}

// The mask edit asks before it changes the text; entering edit through the link decides, and false
// refuses the change.
bool TCustomDBEditEh::EditCanModify() { return link_->Edit(); }

void TCustomDBEditEh::resetLink() { link_->Reset(); }

void TCustomDBEditEh::KeyDown(Word& Key, TShiftState Shift) {
    TMaskEdit::KeyDown(Key, Shift);
    if (Key == 0) return;
    // Key and modifiers are packed like a shortcut value: Shift adds 0x2000, Ctrl 0x4000 and Alt
    // 0x8000. For example, Ctrl+A is 0x41 | 0x4000 = 0x4041. The main button is index 0 and extra
    // button i is i + 1.
    int sc = Key | (Shift.Contains(ssShift) ? 0x2000 : 0) | (Shift.Contains(ssCtrl) ? 0x4000 : 0) |
             (Shift.Contains(ssAlt) ? 0x8000 : 0);
    int found = -1;
    if (editButton_->ShortCut == sc) found = 0;
    for (int i = 0; found < 0 && i < editButtons_->Count(); ++i)
        if (editButtons_->Items(i)->ShortCut == sc) found = i + 1;
    // The main button also needs ButtonEnabled; an extra button needs only an existing control. A
    // match presses then clicks it and consumes the key.
    if (found >= 0 && found < ButtonControlCount() && (found > 0 || ButtonEnabled())) {
        bool autoRepeat = false;
        ButtonControl(found)->FireOnDown(false, autoRepeat);
        ButtonControl(found)->Click();
        Key = 0;
        return;
    }
    if (Key == 'A' && Shift == TShiftState{ssCtrl}) SelectAll();
    // Delete and Shift+Insert change the text without a KeyPress, so edit mode is entered here.
    if ((Key == VK_DELETE || (Key == VK_INSERT && Shift.Contains(ssShift))) && !readOnlyFlag_) link_->Edit();
}

void TCustomDBEditEh::KeyUp(Word& Key, TShiftState Shift) {
    typedCharacters_.clear();
    TMaskEdit::KeyUp(Key, Shift);
}

void TCustomDBEditEh::KeyPress(char32_t& Key) {
    typedCharacters_.clear();
    // Keeps the last printable character typed, as UTF-8. Each key press and key up clears it
    // first.
    if (Key >= 32) Utf8Append(typedCharacters_, Key);
    TMaskEdit::KeyPress(Key);
    if (Key == 0) return;
    // Characters from 32 to 255 that the field rejects beep and are dropped before they can start
    // an edit.
    if (Field() && Key >= 32 && Key <= 255 && !IsValidChar(Key)) {
        MessageBeep(0);
        Key = 0;
        return;
    }
    // Printable characters, backspace (8), Ctrl+V (22) and Ctrl+X (24) start editing. Escape (27)
    // resets the link to the stored value and selects all. Tab and line feed are swallowed.
    if ((Key >= 32 || Key == 8 || Key == 22 || Key == 24) && !readOnlyFlag_) {
        link_->Edit();
    } else if (Key == 27) {
        link_->Reset();
        SelectAll();
        Key = 0;
    } else if (Key == 9 || Key == 10) {
        Key = 0;
    }
}

// The edit claims Escape only while the link holds an unsaved change.
bool TCustomDBEditEh::WantEscape() const { return link_->Modified(); }

void TCustomDBEditEh::Change() {
    // The link is marked modified before the change handlers run, so they already see a pending
    // edit.
    link_->Modify();
    SetModified(true);
    TMaskEdit::Change();
}

void TCustomDBEditEh::DoEnter() {
    if (!editFocused_) {
        editFocused_ = true;
        // Gaining focus re-reads the field in edit form, except when DoExit is pulling focus back
        // after a refused write, where the typed text must stay.
        if (!refocusing_) resetLink();
    }
    TMaskEdit::DoEnter();
    updateBorderActive();
}

void TCustomDBEditEh::DoExit() {
    // The typed text stays for correction: taking the focus back must
    // not re-read the field.
    ScopeExit refused([&] {
        editFocused_ = true;
        refocusing_ = true;
        if (CanFocus()) SetFocus();
        refocusing_ = false;
        SelectAll();
    });
    // If the write throws, the guard keeps editFocused_ set, takes focus back, selects the text,
    // and lets the exception leave.
    link_->UpdateRecord();
    refused.Dismiss();
    // After a successful write, the edit leaves edit form and the reset link shows the display
    // text again.
    if (editFocused_) {
        editFocused_ = false;
        resetLink();
    }
    TMaskEdit::DoExit();
    updateBorderActive();
}

void TCustomDBEditEh::updateBorderActive() {
    // Repaints and button updates happen only when the combined state flips, not on every hover or
    // focus event.
    bool active = Focused() || editFocused_ || mouseInControl_ || alwaysShowBorder_;
    if (active == borderActive_) return;
    borderActive_ = active;
    if (flat_) Invalidate();
    UpdateEditButtonsState();
}

void TCustomDBEditEh::Resize() {
    TMaskEdit::Resize();
    LayoutEditButtons();
}

void TCustomDBEditEh::EnabledChanged() {
    TMaskEdit::EnabledChanged();
    UpdateEditButtonsState();
}

// Index 0 is the main button and i + 1 is extra button i. A bad index throws from at().
TEditButtonControlEh* TCustomDBEditEh::ButtonControl(int i) const { return buttonControls_.at(size_t(i)).first; }

// Each button has a pair: a button control and a one-pixel separator shape to its left. The pool
// is trimmed or grown to one pair per button, then laid out right to left from the client edge.
void TCustomDBEditEh::LayoutEditButtons() {
    size_t n = size_t(editButtons_->Count()) + 1;
    // Once any pair exists, this shortcut no longer applies, and a hidden main button keeps its
    // control with zero width.
    if (n == 1 && buttonControls_.empty() && !editButton_->Visible()) {
        buttonsWidth_ = 0; // the common case builds no child controls at all
        return;
    }
    // Surplus pairs are removed from the end, so index i keeps matching button i.
    while (buttonControls_.size() > n) {
        delete buttonControls_.back().first;
        delete buttonControls_.back().second;
        buttonControls_.pop_back();
    }
    while (buttonControls_.size() < n) {
        auto* b = new TEditButtonControlEh(this);
        b->SetParent(this);
        b->SetBounds(0, 0, 10, 17);
        auto* s = new TShape(this);
        s->SetParent(this);
        b->OnDown = [this](TObject* c, bool top, bool& rep, bool& handled) { EditButtonDown(c, top, rep, handled); };
        b->OnClick = [this](TObject* c) { EditButtonClick(c); };
        b->OnMouseMove = [this](TObject* c, TShiftState sh, int x, int y) { EditButtonMouseMove(c, sh, x, y); };
        b->OnMouseUp = [this](TObject* c, TMouseButton mb, TShiftState sh, int x, int y) {
            EditButtonMouseUp(c, mb, sh, x, y);
        };
        buttonControls_.emplace_back(b, s);
    }
    int clientH = ClientHeight(), clientW = ClientWidth();
    int buttonHeight = clientH;
    std::vector<int> widths(n), sepWidths(n);
    for (size_t i = 0; i < n; ++i) {
        TEditButtonEh* set = i == 0 ? editButton_.get() : editButtons_->Items(int(i) - 1);
        auto [b, s] = buttonControls_[i];
        b->SetVisible(set->Visible());
        b->SetButtonStyle(set->Style());
        b->SetNumGlyphs(set->NumGlyphs());
        b->SetHint(set->Hint());
        b->SetFlat(flat_);
        // A hidden button takes 0. Otherwise it takes its own width if set, else the flat width in
        // flat mode or the scroll arrow width.
        int w = !set->Visible() ? 0 : set->Width() > 0 ? set->Width() : flat_ ? FlatEditButtonWidth : kScrollArrowWidth;
        if (set->Visible()) {
            // A button stays as tall as it is wide when one and a half widths fit in the client
            // height, else it fills the height. For example, width 10 in height 21 gives 10 (15 <
            // 21), while width 17 gives 21 (26 >= 21). All buttons share the smallest such height.
            int h = int(std::nearbyint(w * 3 / 2.0)) < clientH ? w : clientH;
            buttonHeight = std::min(buttonHeight, h);
        }
        widths[i] = w;
        sepWidths[i] = flat_ && set->Visible() ? 1 : 0;
        s->SetVisible(sepWidths[i] > 0);
    }
    int x = clientW;
    // The main button, index 0, is placed last and so sits leftmost. For example, with client
    // width 100 in flat mode and two 15-wide buttons: the extra button is at 85 with its separator
    // at 84, and the main button is at 69 with its separator at 68. buttonsWidth_ is then 32.
    for (size_t k = n; k-- > 0;) {
        auto [b, s] = buttonControls_[k];
        x -= widths[k];
        b->SetBounds(x, 0, widths[k], buttonHeight);
        TEditButtonEh* set = k == 0 ? editButton_.get() : editButtons_->Items(int(k) - 1);
        SetButtonFace(b, set->Style(), set->Glyph(), widths[k], buttonHeight, Color(), flat_, borderActive_, Enabled());
        x -= sepWidths[k];
        s->SetBounds(x, 0, sepWidths[k], buttonHeight);
    }
    buttonsWidth_ = clientW - x;
    // The text is kept clear of the image strip on the left and the buttons on the right.
    SetTextMargins(imageWidth_, buttonsWidth_);
    UpdateEditButtonsState();
}

void TCustomDBEditEh::UpdateEditButtonsState() {
    // The separator pen takes the edit's own colour while the border is inactive, which hides it
    // against the background.
    for (auto [b, s] : buttonControls_) {
        b->SetEnabled(ButtonEnabled());
        b->SetHot(borderActive_);
        s->Pen()->SetColor(borderActive_ ? clBtnFace : Color());
    }
}

void TCustomDBEditEh::ButtonDown(bool IsDownButton) {
    (void)IsDownButton;
    // An up-down button or an open drop-down ignores the press. openedByPress_ tells
    // EditButtonClick that the click ending this press must not close what it just opened.
    if (editButton_->Style() == ebsUpDownEh || droppedDown_) return;
    DropDown();
    openedByPress_ = true;
}

void TCustomDBEditEh::DropDown() {
    // Here dropping down only shows the main button held down.
    if (!buttonControls_.empty()) ButtonControl(0)->SetHeldDown(true);
}

void TCustomDBEditEh::CloseUp(bool Accept) {
    (void)Accept;
    // Any drag from the button into the drop-down stops before the button is released.
    track_.Cancel();
    if (!buttonControls_.empty()) ButtonControl(0)->SetHeldDown(false);
}

// A release posted for a control makes the next press on it return at once in EditButtonDown.
void TCustomDBEditEh::PostReleaseButton(TObject* Control) { releaseButton_.Post(this, Control); }

// Focus moves to the edit first. The main button asks OnButtonDown and an extra button asks its
// own OnDown. An unhandled press opens the button's drop-down menu if it has one; otherwise, for
// the main button only, it calls ButtonDown with the bottom half as the down button.
void TCustomDBEditEh::EditButtonDown(TObject* Control, bool TopButton, bool& AutoRepeat, bool& Handled) {
    if (CanFocus() && !Focused()) SetFocus();
    Handled = false;
    if (releaseButton_.Take(Control)) return;
    int index = -1;
    for (size_t i = 0; i < buttonControls_.size(); ++i)
        if (buttonControls_[i].first == Control) index = int(i);
    if (index < 0) return;
    TEditButtonEh* set = index == 0 ? editButton_.get() : editButtons_->Items(index - 1);
    if (index == 0) {
        if (OnButtonDown) OnButtonDown(Control, TopButton, AutoRepeat, Handled);
    } else if (set->OnDown) {
        set->OnDown(Control, TopButton, AutoRepeat, Handled);
    }
    if (Handled) return;
    if (set->DropdownMenu) {
        PopupButtonMenu(set->DropdownMenu, this, ButtonControl(index), releaseButton_);
    } else if (index == 0) {
        ButtonDown(!TopButton);
    }
}

void TCustomDBEditEh::EditButtonClick(TObject* Control) {
    bool handled = false;
    bool isMain = !buttonControls_.empty() && buttonControls_[0].first == Control;
    if (isMain) {
        if (OnButtonClick) OnButtonClick(Control, handled);
    } else {
        for (size_t i = 1; i < buttonControls_.size(); ++i)
            if (buttonControls_[i].first == Control && editButtons_->Items(int(i) - 1)->OnClick)
                editButtons_->Items(int(i) - 1)->OnClick(Control, handled);
    }
    // An unhandled click on the main button closes an open drop-down unless this same press opened
    // it. The flag is cleared on every click, so the next one closes.
    if (!handled && droppedDown_ && !openedByPress_ && isMain) CloseUp(false);
    openedByPress_ = false;
}

void TCustomDBEditEh::EditButtonMouseMove(TObject* Control, TShiftState Shift, int X, int Y) {
    // Only left-button drags on the main button are tracked, so a press can slide into the
    // drop-down.
    if (!Shift.Contains(ssLeft) || buttonControls_.empty() || Control != buttonControls_[0].first) return;
    TrackDropDownMouse(buttonControls_[0].first, X, Y);
}

void TCustomDBEditEh::EditButtonMouseUp(TObject* Control, TMouseButton Button, TShiftState Shift, int X, int Y) {
    (void)Shift;
    auto* c = dynamic_cast<TControl*>(Control);
    if (Button != mbLeft || !c) return;
    if (ReleaseDropDownMouse(c, X, Y)) return;
    // A release outside the button's own bounds clears openedByPress_, so the next click on the
    // button closes the drop-down.
    if (X < 0 || Y < 0 || X >= c->Width() || Y >= c->Height()) openedByPress_ = false;
}

// A press anywhere else closes an open drop-down without accepting.
void TCustomDBEditEh::CancelModeFrom(TControl* Sender) {
    TControl* d = OpenDropDown();
    // The edit's own text and buttons, and the drop-down with its parts,
    // keep it open: they deal with the press.
    if (!d || IsPartOf(Sender, this) || IsPartOf(Sender, d)) return;
    CloseUp(false);
}

TRect TCustomDBEditEh::DropDownPressArea() const {
    TControl* d = OpenDropDown();
    // With no drop-down open, the area is an empty rectangle.
    return d ? d->ClientRect() : TRect{};
}

bool TCustomDBEditEh::TrackDropDownMouse(TControl* Source, int X, int Y) {
    // Only a move made before tracking starts hands over the drop-down and its area.
    TControl* d = track_.Tracking() ? nullptr : OpenDropDown();
    return track_.Move(Source, d, d ? DropDownPressArea() : TRect{}, X, Y);
}

bool TCustomDBEditEh::ReleaseDropDownMouse(TControl* Source, int X, int Y) {
    if (!track_.Release(Source, X, Y)) return false;
    // The press ended in the drop-down: the next click on the button closes.
    openedByPress_ = false;
    return true;
}

// ---------------------------------------------------------- the image --

void TEditImageEh::Assign(const TEditImageEh& other) {
    SetImages(other.images_);
    SetImageIndex(other.imageIndex_);
    SetVisible(other.visible_);
    SetWidth(other.width_);
}

// Each setter ignores an unchanged value and otherwise notifies the owning edit through changed().
void TEditImageEh::SetImages(TImageList* v) {
    if (v == images_) return;
    images_ = v;
    changed();
}

void TEditImageEh::SetImageIndex(int v) {
    if (v == imageIndex_) return;
    imageIndex_ = v;
    changed();
}

void TEditImageEh::SetUseImageHeight(bool v) {
    if (v == useImageHeight_) return;
    useImageHeight_ = v;
    changed();
}

void TEditImageEh::SetVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    changed();
}

void TEditImageEh::SetWidth(int v) {
    if (v == width_) return;
    width_ = v;
    changed();
}

void TEditImageEh::changed() {
    // An image with no owning edit only stores its settings.
    if (edit_) edit_->EditImageChanged();
}

void TCustomDBEditEh::EditImageChanged() {
    TEditImageEh* im = editImage_.get();
    bool shown = im->Visible() && im->Images();
    // The strip is the image's own width, or the list's width, plus 4; it is 0 when hidden or
    // without a list. For example, a 16-pixel list and Width 0 give 20.
    imageWidth_ = !shown ? 0 : (im->Width() > 0 ? im->Width() : im->Images()->Width()) + 4;
    SetTextMargins(imageWidth_, buttonsWidth_);
    // A taller picture may make the edit taller (as a new window would be).
    updateHeight();
    if (!shown) {
        if (imageBox_) imageBox_->SetVisible(false);
        return;
    }
    // The paint box is created the first time an image shows; later it is hidden instead of
    // destroyed.
    if (!imageBox_) {
        imageBox_ = new TPaintBox(this);
        imageBox_->SetParent(this);
        imageBox_->OnPaint = [this](TObject*) {
            TEditImageEh* e = editImage_.get();
            // A negative image index keeps the strip reserved but draws nothing in it.
            if (!e->Visible() || !e->Images() || e->ImageIndex() < 0) return;
            // Centred in the strip less 2 pixels left and right, 1 top and bottom.
            TRect r = Rect(2, 1, imageWidth_ - 2, ClientHeight() - 1);
            // For example, with a 20-wide strip and a 16-pixel image, x = 2 + (16 - 16) / 2 = 2.
            int x = r.Left + (r.Width() - e->Images()->Width()) / 2;
            int y = r.Top + (r.Height() - e->Images()->Height()) / 2;
            e->Images()->Draw(imageBox_->Canvas(), x, y, e->ImageIndex(), Enabled());
        };
    }
    TRect r = ImageRect();
    imageBox_->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    imageBox_->SetVisible(true);
    imageBox_->Invalidate();
}

TRect TCustomDBEditEh::ButtonsRect() const {
    return Rect(ClientWidth() - buttonsWidth_, 0, ClientWidth(), ClientHeight());
}

TRect TCustomDBEditEh::ImageRect() const { return Rect(0, 0, imageWidth_, ClientHeight()); }

// ------------------------------------------------------ the number box --

namespace {

// A negative count gives an empty string.
std::string zeros(int n) { return std::string(size_t(std::max(0, n)), '0'); }

[[noreturn]] void notAFloat(const std::string& t) { throw EConvertError(Format(SInvalidFloat, t)); }

} // namespace

TCustomDBNumberEditEh::TCustomDBNumberEditEh(TComponent* AOwner) : TCustomDBEditEh(AOwner) {
    // A maximum length of 0 removes the limit, so long formatted numbers are not cut off.
    SetMaxLength(0);
    // Shows the empty or unbound state at once, with editFormat_ derived before any value arrives.
    DataChange();
}

TAlignment TCustomDBNumberEditEh::DefaultAlignment() const {
    if (Field()) return TAlignment(Field()->Alignment());
    // Without a field, numbers default to the right.
    return taRightJustify;
}

// Limits how many digits IsValidChar accepts after the decimal separator.
void TCustomDBNumberEditEh::SetDecimalPlaces(unsigned v) {
    if (v == decimalPlaces_) return;
    decimalPlaces_ = v;
    DataChange();
    Invalidate();
}

// A format set on the edit wins. Otherwise a numeric or date-time field's format is used, and with
// neither the format is empty.
std::string TCustomDBNumberEditEh::DisplayFormat() const {
    if (displayFormatStored_) return displayFormat_;
    if (Field() && (dynamic_cast<TNumericField*>(Field()) || Field()->DataType() == ftDateTime))
        return Field()->DisplayFormat();
    return "";
}

void TCustomDBNumberEditEh::SetDisplayFormat(const std::string& v) {
    if (displayFormatStored_ && displayFormat_ == v) return;
    displayFormat_ = v;
    displayFormatStored_ = true;
    Invalidate();
    DataChange();
}

bool TCustomDBNumberEditEh::IsCurrency() const {
    if (currencyStored_) return currency_;
    if (auto* f = dynamic_cast<TFloatField*>(Field())) return f->Currency();
    return false;
}

void TCustomDBNumberEditEh::SetCurrency(bool v) {
    if (currencyStored_ && currency_ == v) return;
    currency_ = v;
    currencyStored_ = true;
    Invalidate();
    DataChange();
}

// A stored limit wins, then a numeric field's limit, else 0.
double TCustomDBNumberEditEh::MinValue() const {
    if (minStored_) return min_;
    if (auto* f = dynamic_cast<TNumericField*>(Field())) return f->MinValue();
    return 0;
}

double TCustomDBNumberEditEh::MaxValue() const {
    if (maxStored_) return max_;
    if (auto* f = dynamic_cast<TNumericField*>(Field())) return f->MaxValue();
    return 0;
}

void TCustomDBNumberEditEh::SetMinValue(double v) {
    if (minStored_ && min_ == v) return;
    min_ = v;
    if (link_->DataIndependent()) UpdateData();
    minStored_ = true;
}

void TCustomDBNumberEditEh::SetMaxValue(double v) {
    if (maxStored_ && max_ == v) return;
    max_ = v;
    if (link_->DataIndependent()) UpdateData();
    maxStored_ = true;
}

// Uses the stored limits. Equal limits mean no limit, which covers the default of 0 and 0. When
// min > max, a max of 0 leaves only the lower bound: min 5 turns 3 into 5. A min of 0 leaves only
// the upper bound: max -5 turns 3 into -5. Any other inverted pair passes the value through.
double TCustomDBNumberEditEh::ClampValue(double x) const {
    if (min_ == max_) return x;
    if (min_ < max_) return std::clamp(x, min_, max_);
    if (max_ == 0) return x < min_ ? min_ : x;
    if (min_ == 0) return x > max_ ? max_ : x;
    return x;
}

// Keeps only the '#', ',', '.' and '0' of the first section, skipping quoted text. For example,
// "#,##0.00 'kr'" gives "#,##0.00". An E+ exponent's zeros are consumed, so "0.00E+00" gives
// "0.00".
std::string TCustomDBNumberEditEh::DeriveEditFormat(const std::string& f) {
    std::string out;
    char quote = 0;
    bool afterE = false, special = false;
    int expZeros = 0;
    for (char c : f) {
        if (quote) {
            if (c == quote)
                quote = 0;
            else if (c == '"' || c == '\'')
                quote = c;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
            continue;
        }
        if (special) {
            special = false;
            if (c == '0') {
                // A fourth exponent zero ends the whole derivation, not just the exponent.
                if (++expZeros >= 4) break;
                special = true;
                continue;
            }
        }
        if (afterE && c == '+') {
            afterE = false;
            special = true;
            continue;
        }
        afterE = false;
        if (c == 'E' || c == 'e') {
            afterE = true;
            continue;
        }
        if (c == ';') break;
        if (c == '#' || c == ',' || c == '.' || c == '0') out += c;
    }
    return out;
}

// Trims the text, drops thousand separators, and maps both '.' and ',' to the decimal separator
// unless one of them is the thousand separator. With ',' as decimal and '.' as thousands,
// "1.234,5" becomes "1234,5"; with ' ' as thousands, "3.5" becomes "3,5".
std::string TCustomDBNumberEditEh::NormalizeNumberText(const std::string& s) {
    const char dec = FormatSettings.DecimalSeparator, th = FormatSettings.ThousandSeparator;
    std::string t = Trim(s);
    if (dec != th) t.erase(std::remove(t.begin(), t.end(), th), t.end());
    if (dec != '.' && th != '.') std::replace(t.begin(), t.end(), '.', dec);
    if (dec != ',' && th != ',') std::replace(t.begin(), t.end(), ',', dec);
    return t;
}

// Only the integer digits before the decimal separator or an exponent are grouped, and the sign is
// kept in front. With ',' as decimal and '.' as thousands, "-1234567,89" becomes "-1.234.567,89".
// The i > 0 test stops "123456" from getting a leading separator.
std::string TCustomDBNumberEditEh::InsertThousandSeparators(const std::string& s, bool group) {
    std::string sign, body = s;
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
        sign = body.substr(0, 1);
        body.erase(0, 1);
    }
    size_t end = body.find_first_of(std::string(1, FormatSettings.DecimalSeparator) + "Ee");
    if (end == std::string::npos) end = body.size();
    std::string intPart = body.substr(0, end), rest = body.substr(end), grouped;
    int taken = 0;
    for (size_t i = intPart.size(); i-- > 0;) {
        grouped.insert(grouped.begin(), intPart[i]);
        if (group && ++taken % 3 == 0 && i > 0) grouped.insert(grouped.begin(), FormatSettings.ThousandSeparator);
    }
    return sign + grouped + rest;
}

// Checks at most 63 characters against sign, digits, optional separator and digits, then an
// optional exponent with at least one digit. A lone separator counts as 0, while a lone sign or
// "1e" fails. The mantissa is rewritten with '.' before parsing, and a result that overflows, as
// in "1e999", is rejected.
bool TCustomDBNumberEditEh::IsValidFloatText(const std::string& text, double& v) {
    const char dec = FormatSettings.DecimalSeparator;
    std::string t = text.substr(0, 63);
    for (char c : t)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != 'E' && c != 'e' && c != dec)
            return false;
    // sign? digits* (sep digits*)? ((E|e) sign? digits+)?, with a digit or
    // the separator in the mantissa.
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t mantStart = i;
    bool digits = false, sep = false;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, digits = true;
    if (i < t.size() && t[i] == dec) {
        sep = true;
        ++i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, digits = true;
    }
    if (!digits && !sep) return false;
    size_t mantEnd = i;
    std::string exp;
    if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
        ++i;
        size_t expStart = i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        size_t expDigits = i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
        if (i == expDigits) return false;
        exp = "e" + t.substr(expStart, i - expStart);
    }
    if (i != t.size()) return false;
    std::string mant = t.substr(0, mantStart) + t.substr(mantStart, mantEnd - mantStart);
    std::replace(mant.begin(), mant.end(), dec, '.');
    if (!digits) {
        v = 0;
        return true;
    }
    v = std::strtod((mant + exp).c_str(), nullptr);
    return std::isfinite(v);
}

// Tests the text as it would be after the key replaced the selection. Anything above 127 is
// refused. With 2 decimal places, typing '4' after "1,23" gives three decimals and is refused;
// with 0 places, a bare trailing separator is still allowed.
bool TCustomDBNumberEditEh::IsValidChar(char32_t Key) const {
    if (Key > 127) return false;
    std::string t = GetText();
    int start = std::clamp(SelStart(), 0, int(t.size()));
    int len = std::clamp(SelLength(), 0, int(t.size()) - start);
    t.replace(size_t(start), size_t(len), 1, char(Key));
    t = NormalizeNumberText(t);
    size_t p = t.find(FormatSettings.DecimalSeparator);
    if (p != std::string::npos) {
        size_t e = t.find_first_of("Ee", p);
        size_t n = (e != std::string::npos ? e : t.size()) - p - 1;
        if (n > decimalPlaces_) return false;
    }
    double v = 0;
    if (!IsValidFloatText(t, v)) return false;
    // When both limits stored on the edit make the range non-negative, a negative result is
    // refused.
    if (min_ >= 0 && max_ > 0 && v < 0) return false;
    return true;
}

std::string TCustomDBNumberEditEh::formatDisplayValue(double x) const {
    std::string df = DisplayFormat();
    // A display format wins, then currency, then plain float text.
    if (!df.empty()) return FormatFloat(df, x);
    if (IsCurrency()) {
        // Money keeps four decimals, ties to even, before the locale's format.
        Currency c = Currency::FromRaw(int64_t(std::nearbyint(x * 10000.0)));
        return CurrToStrF(c, ffCurrency, FormatSettings.CurrencyDecimals);
    }
    return FloatToStr(x);
}

std::string TCustomDBNumberEditEh::GetDisplayText() const {
    if (numberValue_.IsNull() || numberValue_.IsEmpty()) return "";
    return formatDisplayValue(numberValue_.AsDouble());
}

// The previous flag is restored rather than cleared, so nested calls keep Change quiet until the
// outermost one ends.
void TCustomDBNumberEditEh::setOwnText(const std::string& s) {
    bool was = settingText_;
    settingText_ = true;
    ScopeExit restore([&] { settingText_ = was; });
    SetEditTextRaw(s);
}

// Null or Empty clears both text and value. Otherwise the number is stored and the link marked
// modified. It is shown in edit form while focused on a writable link, through reformatEditText
// for grouping, and as display text otherwise.
void TCustomDBNumberEditEh::InternalSetValue(const Variant& V) {
    if (V.IsNull() || V.IsEmpty()) {
        setOwnText("");
        numberValue_ = Null();
        return;
    }
    double x = V.AsDouble();
    numberValue_ = Variant(x);
    link_->Modify();
    if (EditFocused() && link_->CanModify())
        reformatEditText(editFormat_.empty() ? FloatToStr(x) : FormatFloat(editFormat_, x));
    else
        setOwnText(GetDisplayText());
}

void TCustomDBNumberEditEh::InternalSetText(const std::string& S) {
    if (S.empty()) {
        InternalSetValue(Null());
        return;
    }
    // StrToFloat throws on text that is not a number after normalizing, and nothing is stored
    // then.
    InternalSetValue(Variant(StrToFloat(NormalizeNumberText(S))));
}

Variant TCustomDBNumberEditEh::GetVariantValue() const { return numberValue_; }

// The parsed number is written, not the shown text, so grouping and currency marks never reach the
// field.
void TCustomDBNumberEditEh::WriteTextToField() { link_->SetValue(numberValue_); }

void TCustomDBNumberEditEh::DataChanged() {
    // The edit format follows the display format, and its ',' turns on grouping while typing.
    // Currency without a format uses ",#." plus the currency decimals, so 2 decimals give ",#.00".
    // With neither, the format is empty, FloatToStr is used, and nothing is grouped.
    if (!DisplayFormat().empty() || !IsCurrency())
        editFormat_ = DeriveEditFormat(DisplayFormat());
    else
        editFormat_ = ",#." + zeros(FormatSettings.CurrencyDecimals);
    if (TField* f = Field())
        InternalSetValue(f->IsNull() ? Null() : Variant(f->AsFloat()));
    else if (link_->DataIndependent())
        InternalSetValue(link_->OwnValue());
    else
        InternalSetValue(Null());
    UpdateReadOnlyState();
    SetModified(false);
}

void TCustomDBNumberEditEh::reformatEditText(const std::string& s) {
    std::string t = s;
    // A lone "-" is left as it is, so a sign can start the number.
    if (!t.empty() && t != "-") t = NormalizeNumberText(t);
    t = InsertThousandSeparators(t, editFormat_.find(',') != std::string::npos);
    std::string current = GetText();
    if (t == current) return;
    int caret = SelStart();
    setOwnText(t);
    // The caret moves by the growth in length. Typing a fourth 9 into "999" gives "9999" with the
    // caret at 4, which regroups to "9,999", so the caret moves to 5.
    if (Focused()) SetSelStart(std::max(0, caret + int(t.size()) - int(s.size())));
}

void TCustomDBNumberEditEh::parseEditText() {
    std::string t = NormalizeNumberText(GetText());
    // Emptied text means Null, not 0.
    if (t.empty()) {
        numberValue_ = Null();
        setOwnText("");
        return;
    }
    double v = 0;
    // Text that is not a number throws a conversion error naming it; the value shown stays until
    // the text changes.
    if (!IsValidFloatText(t, v)) notAFloat(t);
    numberValue_ = Variant(ClampValue(v));
}

void TCustomDBNumberEditEh::Change() {
    TCustomDBEditEh::Change();
    // Text set by code is already formatted. During a paste, WndProc reformats once after the
    // whole paste lands.
    if (settingText_ || pasting_) return;
    reformatEditText(GetText());
    parseEditText();
}

void TCustomDBNumberEditEh::KeyPress(char32_t& Key) {
    TCustomDBEditEh::KeyPress(Key);
    // Either '.' or ',' typed becomes the locale's decimal separator before validation.
    if (Key == ',' || Key == '.') Key = char32_t(FormatSettings.DecimalSeparator);
    if (Key >= 32 && Key != 127 && !IsValidChar(Key)) Key = 0;
    if (Key >= 32 && Key != 127 && Key <= 127) {
        // A number the field cannot hold is refused as it is typed, in words,
        // not at the post in the engine's.
        std::string t = GetText();
        const int start = std::clamp(SelStart(), 0, int(t.size()));
        const int len = std::clamp(SelLength(), 0, int(t.size()) - start);
        t.replace(size_t(start), size_t(len), 1, char(Key));
        // Tests the whole resulting text against the field, so a number too large for it is
        // refused at the key.
        if (RefuseTypedNumber(Field(), NormalizeNumberText(t))) Key = 0;
    }
    if (Key == 27) {
        link_->Reset();
        Key = 0;
    }
}

void TCustomDBNumberEditEh::StepValue(bool Up) {
    // A zero step, or a link that cannot enter edit, leaves the value alone.
    if (increment_ == 0 || !EditCanModify()) return;
    Variant v = GetValue();
    // An empty value becomes the step itself, whichever way. Otherwise, with value 5 and step 0.5,
    // down gives 4.5, which ClampValue may still move.
    double next = v.IsNull() || v.IsEmpty() ? increment_ : v.AsDouble() + increment_ * (Up ? 1 : -1);
    InternalSetValue(Variant(ClampValue(next)));
    if (EditFocused()) SelectAll();
}

void TCustomDBNumberEditEh::KeyDown(Word& Key, TShiftState Shift) {
    TCustomDBEditEh::KeyDown(Key, Shift);
    // Up and Down arrows step the value and are consumed, so they do not also move the caret.
    if ((Key == VK_UP || Key == VK_DOWN) && !ReadOnly()) {
        StepValue(Key == VK_UP);
        Key = 0;
    }
}

bool TCustomDBNumberEditEh::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    if (TCustomDBEditEh::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
    // Only a bare wheel, with no modifier held, steps, and only once the link has entered edit.
    // Positive deltas step up.
    if (!Shift.Empty() || ReadOnly() || !link_->Edit()) return false;
    StepValue(WheelDelta > 0);
    return true;
}

void TCustomDBNumberEditEh::ButtonDown(bool IsDownButton) {
    if (EditButton()->Style() == ebsUpDownEh) {
        // The top half steps up and the bottom half steps down.
        if (!ReadOnly()) StepValue(!IsDownButton);
        return;
    }
    TCustomDBEditEh::ButtonDown(IsDownButton);
}

void TCustomDBNumberEditEh::WndProc(TMessage& Message) {
    if (Message.Msg != WM_PASTE) {
        TCustomDBEditEh::WndProc(Message);
        return;
    }
    // A paste that leaves no number is undone without a word.
    std::string before = GetText();
    // pasting_ stops Change from reformatting and parsing partial text while the paste is applied.
    pasting_ = true;
    try {
        link_->Edit();
        TCustomDBEditEh::WndProc(Message);
        pasting_ = false;
        reformatEditText(GetText());
        parseEditText();
    } catch (...) {
        pasting_ = false;
        setOwnText(before);
        SelectAll();
        if (CanFocus()) SetFocus();
    }
}
