// The combo box with key items, its drop-down list, and the placement of
// drop-downs beside their edits.
#include "DBCtrlsEh.h"

#include "Clipbrd.h"
#include "Gbk.h"
#include "ImgList.h"
#include "Screen.h"
#include "ScopeExit.h"
#include "SysUtils.h"

#include <algorithm>
#include <chrono>

namespace {

// Milliseconds on a steady clock, so changes to the wall clock do not break the two-second gap
// that the list's type-ahead search measures.
uint64_t nowMs() {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Characters of UTF-8 text (edits count the caret in characters).
int charCount(const std::string& s) {
    // Counts every byte that is not a continuation byte (10xxxxxx), so "né", which is three bytes,
    // gives 2.
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Returns the bytes before the lead byte of character number `chars`. For "néa" and 2 it gives
// "né"; for 0 it gives ""; when `chars` is at least the character count it gives the whole string.
std::string charPrefix(const std::string& s, int chars) {
    size_t i = 0;
    int n = 0;
    while (i < s.size()) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (n == chars) break;
            ++n;
        }
        ++i;
    }
    return s.substr(0, i);
}

// True only when none of Shift, Ctrl or Alt is held.
bool noShiftKey(TShiftState s) { return !s.Contains(ssShift) && !s.Contains(ssCtrl) && !s.Contains(ssAlt); }

} // namespace

// ------------------------------------------------------------ placement --

TDropDownPlace PlaceDropDownRect(const TRect& edit, int W, int H, TDropDownAlign Align, const TRect& work) {
    // Chooses above or below the edit, then left or right, clamping the size to the work area.
    // VerticalSide is 2 for above and 3 for below. HorizontalSide is 0 when the right edge is
    // pinned and 1 when the left edge is.
    TDropDownPlace p;
    int top = edit.Top, bottom = edit.Bottom, editW = edit.Right - edit.Left;
    // Goes above when the list does not fit below but fits above, or when it fits neither way and
    // there is more room above. Example: edit 700..720, H 200, work 0..768 gives 920 > 768 and 500
    // >= 0, so Y is 500.
    bool above = (work.Bottom < bottom + H && top - H >= work.Top) ||
                 (top - H < work.Top && work.Bottom - bottom < top - work.Top);
    if (above) {
        if (top - H < work.Top) H = top - work.Top;
        p.Y = top - H;
        p.VerticalSide = 2;
    } else {
        if (work.Bottom < bottom + H) H = work.Bottom - bottom;
        p.Y = bottom;
        p.VerticalSide = 3;
    }
    int X = edit.Left;
    // daRight lines up the right edges and daCenter centres the list on the edit. A list wider
    // than the work area is first cut to the work area's width.
    if (Align == daRight) X = edit.Left + editW - W;
    else if (Align == daCenter) X = edit.Left - (W - editW) / 2;
    if (W > work.Right - work.Left) W = work.Right - work.Left;
    // A list that overflows the right edge is pushed left, and one that overflows the left edge is
    // pushed right. Either way the side reported is the edge it now rests against.
    if (X + W > work.Right) {
        X = work.Right - W;
        p.HorizontalSide = 0;
    } else if (X < work.Left) {
        X = work.Left;
        p.HorizontalSide = 1;
    } else {
        p.HorizontalSide = Align == daRight ? 0 : 1;
    }
    p.X = X;
    p.Width = W;
    p.Height = H;
    return p;
}

TPoint PlaceDropDown(TControl* Edit, TControl* DropDown, TDropDownAlign Align) {
    // The edit's rectangle in screen coordinates, which is what the work area uses.
    TPoint o = Edit->ClientToScreen(TPoint{0, 0});
    TRect edit = Rect(o.X, o.Y, o.X + Edit->Width(), o.Y + Edit->Height());
    TDropDownPlace p = PlaceDropDownRect(edit, DropDown->Width(), DropDown->Height(), Align, Screen->WorkAreaRect());
    DropDown->SetBounds(p.X, p.Y, p.Width, p.Height);
    // A list keeps whole rows: above the edit, its bottom stays on the edit.
    if (p.VerticalSide == 2 && DropDown->Height() != p.Height) {
        p.Y = edit.Top - DropDown->Height();
        DropDown->SetBounds(p.X, p.Y, DropDown->Width(), DropDown->Height());
    }
    // The two side codes are sent one at a time so the list's size grip can move to the corner
    // away from the edit.
    DropDown->Perform(SizeGripSideMessage, p.VerticalSide);
    DropDown->Perform(SizeGripSideMessage, p.HorizontalSide);
    return TPoint{p.X, p.Y};
}

// ------------------------------------------------------- the popup list --

TPopupListboxEh::TPopupListboxEh(TComponent* AOwner) : TListBox(AOwner) {
    // The list never takes focus from the combo, which keeps handling the keys and passes on the
    // ones the list needs.
    SetTabStop(false);
    grip_ = new TSizeGripEh(this);
    grip_->SetParent(this);
    grip_->SetTriangleShape(true);
}

void TPopupListboxEh::SetImages(TImageList* v) {
    images_ = v;
    if (v) {
        // An image list needs owner drawing so each row can show its image. Without one, the list
        // goes back to standard drawing and the handler is dropped.
        SetStyle(lbOwnerDrawFixed);
        OnDrawItem = [this](TWinControl*, int i, TRect r, TOwnerDrawState st) { drawItem(i, r, st); };
    } else {
        SetStyle(lbStandard);
        OnDrawItem = nullptr;
    }
}

// Fills the row first, so a row with an index out of range still gets its background. The image at
// the row's index is centred vertically, and the text starts after the image's width plus a small
// gap.
void TPopupListboxEh::drawItem(int Index, TRect R, TOwnerDrawState State) {
    TCanvas* c = Canvas();
    bool selected = State.Contains(odSelected);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(selected ? clHighlight : Color());
    c->Font()->Assign(Font());
    if (selected) c->Font()->SetColor(clHighlightText);
    c->FillRect(R);
    if (Index < 0 || Index >= Items()->Count()) return;
    int iw = images_ ? images_->Width() : 0;
    if (images_ && Index < images_->Count())
        images_->Draw(c, R.Left + 2, R.Top + (R.Height() - images_->Height()) / 2, Index, true);
    c->TextRect(Rect(R.Left + iw + 4, R.Top, R.Right, R.Bottom), R.Left + iw + 5, R.Top, Items()->Strings(Index));
}

// The list's frame lies inside what the platform reports as its client
// area: rows get the height less a 2-pixel frame above and below, or they
// would not all fit and a scroll bar would show.
int TPopupListboxEh::BorderHeight() const { return std::max(4, Height() - ClientHeight()); }

// Measures "Wg" with the list's font on an off-screen bitmap, giving a row height that covers both
// ascenders and descenders.
int TPopupListboxEh::FontHeight() const {
    TBitmap b;
    b.Canvas()->Font()->Assign(Font());
    return b.Canvas()->TextHeight("Wg");
}

void TPopupListboxEh::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // Calls made while the snapping below runs go straight to the base class, so the row
    // arithmetic is applied only once per outside call.
    if (inSetBounds_) {
        TListBox::SetBounds(ALeft, ATop, AWidth, AHeight);
        return;
    }
    inSetBounds_ = true;
    ScopeExit done([this] { inSetBounds_ = false; });
    int ih = ItemHeight() > 0 ? ItemHeight() : FontHeight();
    int border = BorderHeight();
    // Snaps the height to whole rows and keeps at least one. Example: item height 16, border 4 and
    // a request of 170 give (170-4)/16 = 10 rows and a height of 164.
    rowCount_ = std::max(1, (AHeight - border) / ih);
    TListBox::SetBounds(ALeft, ATop, std::max(AWidth, kScrollArrowWidth), border + rowCount_ * ih);
}

// Turns a row count into a height. SetBounds then snaps that height back to whole rows, so
// rowCount_ ends up equal to max(1, N).
void TPopupListboxEh::SetRowCount(int N) {
    int ih = ItemHeight() > 0 ? ItemHeight() : FontHeight();
    SetBounds(Left(), Top(), Width(), std::max(1, N) * ih + BorderHeight());
}

void TPopupListboxEh::Resize() {
    TListBox::Resize();
    if (grip_) grip_->SnapToCorner();
    // Every resize sets the flag, including the ones the combo makes itself. The combo clears it
    // after showing the list, so it stays set only when the user drags the grip.
    UserResized = true;
}

void TPopupListboxEh::KeyPress(char32_t& Key) {
    // Backspace and Escape start the search over. A printable key more than 2000 ms after the
    // previous one also starts a new search, and the search text is capped at 32 characters.
    if (Key == 8 || Key == 27) {
        searchText_.clear();
    } else if (Key >= 32) {
        uint64_t now = nowMs();
        if (now - lastKeyTime_ > 2000) searchText_.clear();
        lastKeyTime_ = now;
        if (charCount(searchText_) < 32) Utf8Append(searchText_, Key);
        int n = charCount(searchText_);
        // Selects the first item whose leading characters match the search text, ignoring case.
        // The key is then consumed, so the base list does not run its own search.
        for (int i = 0; i < Items()->Count(); ++i)
            if (AnsiSameText(charPrefix(Items()->Strings(i), n), searchText_)) {
                SetItemIndex(i);
                break;
            }
        Key = 0;
    }
    TListBox::KeyPress(Key);
}

void TPopupListboxEh::MouseMove(TShiftState Shift, int X, int Y) {
    TListBox::MouseMove(Shift, X, Y);
    // Moving the mouse with no button down follows the pointer, selecting the row under it.
    if (Shift.Contains(ssLeft) || Shift.Contains(ssRight) || Shift.Contains(ssMiddle)) return;
    int i = ItemAtPos(TPoint{X, Y}, true);
    if (i >= 0 && i != ItemIndex()) SetItemIndex(i);
}

bool TPopupListboxEh::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    if (TListBox::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
    // When the base class does not handle the wheel, the list scrolls one row per event, down for
    // a negative delta, and never above the first row. The event is reported as handled either
    // way.
    SetTopIndex(std::max(0, TopIndex() + (WheelDelta < 0 ? 1 : -1)));
    return true;
}

void TPopupListboxEh::WndProc(TMessage& Message) {
    if (Message.Msg == SizeGripSideMessage) {
        grip_->MoveToSide(int(Message.WParam));
        return;
    }
    if (Message.Msg == WM_CHAR) {
        // Characters are handled by the type-ahead search and never reach the base window
        // procedure.
        char32_t k = char32_t(Message.WParam);
        KeyPress(k);
        return;
    }
    if (Message.Msg == WM_KEYDOWN) {
        // The keys the combo box passes on while the list is shown.
        int n = Items()->Count(), i = ItemIndex(), page = std::max(1, rowCount_ - 1);
        switch (Message.WParam) {
        case VK_UP: i = i <= 0 ? 0 : i - 1; break;
        case VK_DOWN: i = std::min(n - 1, i + 1); break;
        case VK_PRIOR: i = std::max(0, i - page); break;
        case VK_NEXT: i = std::min(n - 1, i < 0 ? page : i + page); break;
        case VK_HOME: i = 0; break;
        case VK_END: i = n - 1; break;
        default: TListBox::WndProc(Message); return;
        }
        // In an empty list, Down and End compute -1, so nothing is selected.
        if (n > 0) SetItemIndex(i);
        return;
    }
    TListBox::WndProc(Message);
}

// ------------------------------------------------------------ the combo --

TCustomDBComboBoxEh::TCustomDBComboBoxEh(TComponent* AOwner)
    : TCustomDBEditEh(AOwner), items_(new TStringList), keyItems_(new TStringList) {
    // Both lists recount and look up the current text on every change. A change to the keys also
    // reloads the value, because the same stored value may now map to a different item.
    RecreateEditButton();
    items_->OnChange = [this](TObject*) { itemsChanged(); };
    keyItems_->OnChange = [this](TObject*) {
        itemsChanged();
        DataChange();
    };
}

// The handlers capture this. Clearing them keeps the string lists from calling into the combo once
// its destruction has begun.
TCustomDBComboBoxEh::~TCustomDBComboBoxEh() {
    items_->OnChange = nullptr;
    keyItems_->OnChange = nullptr;
}

std::unique_ptr<TEditButtonEh> TCustomDBComboBoxEh::CreateEditButton() {
    return std::make_unique<TVisibleEditButtonEh>(this);
}

TStrings* TCustomDBComboBoxEh::Items() const { return items_.get(); }
TStrings* TCustomDBComboBoxEh::KeyItems() const { return keyItems_.get(); }

void TCustomDBComboBoxEh::updateItemsCount() {
    // Key mode is on whenever any keys exist. Only as many items as there are keys can be chosen,
    // so 5 items with 3 keys leave 3 items.
    itemCount_ = items_->Count();
    keyItemsMode_ = keyItems_->Count() > 0;
    if (keyItemsMode_) {
        itemCount_ = std::min(itemCount_, keyItems_->Count());
        // In key mode the text always comes from the chosen item, so the old free text is dropped.
        SetEditTextRaw("");
    }
    UpdateReadOnlyState();
}

void TCustomDBComboBoxEh::itemsChanged() {
    updateItemsCount();
    locateItemByText();
    // A length limit would cut item texts, which the user does not type in key mode, so it is
    // removed.
    if (keyItemsMode_ && MaxLength() > 0) SetMaxLength(0);
}

void TCustomDBComboBoxEh::showItem() {
    // Keeps the edit's image and, when the list is open, the list's selection on the same index.
    // The value -1 shows neither.
    EditImage()->SetImageIndex(itemIndex_);
    if (listVisible_) list_->SetItemIndex(itemIndex_);
}

void TCustomDBComboBoxEh::locateItemByText() {
    int i = items_->IndexOf(GetText());
    // A text found only beyond the selectable count counts as no item.
    itemIndex_ = i < itemCount_ ? i : -1;
    showItem();
}

void TCustomDBComboBoxEh::SetItemIndex(int I) {
    if (I == itemIndex_) return;
    if (I >= 0 && I < itemCount_) {
        itemIndex_ = I;
        // In text mode keyValue_ is not set from the keys; only an index out of range sets it to
        // Null.
        if (keyItemsMode_) keyValue_ = Variant(keyItems_->Strings(I));
    } else {
        itemIndex_ = -1;
        keyValue_ = Null();
    }
    showItem();
    // Setting the text may look up the item again by text, and that finds the first item with that
    // text. The index chosen here is put back afterwards.
    int keep = itemIndex_;
    SetEditTextRaw(itemIndex_ >= 0 ? items_->Strings(itemIndex_) : std::string());
    itemIndex_ = keep;
}

int TCustomDBComboBoxEh::FindItemIndex(const std::string& Text, bool Partial) const {
    // Compares the first n characters of each selectable item, ignoring case, and returns the
    // first match. With Partial set, an empty Text matches item 0.
    int n = charCount(Text);
    for (int i = 0; i < itemCount_; ++i) {
        std::string entry = items_->Strings(i);
        if (Partial) entry = charPrefix(entry, n);
        if (AnsiSameText(entry, Text)) return i;
    }
    return -1;
}

bool TCustomDBComboBoxEh::LocateText(const std::string& Text, bool Partial) {
    int old = itemIndex_;
    if (!EditCanModify()) return false;
    try {
        int i = FindItemIndex(Text, Partial);
        if (i >= 0) {
            SetItemIndex(i);
            // Selects the part of the item that was not typed, so the next key replaces it. Typing
            // "ap" against "Apple" selects characters 2 to 5.
            int len = charCount(GetText()), typed = std::min(len, charCount(Text));
            SetSelStart(typed);
            SetSelLength(len - typed);
        } else if (!keyItemsMode_) {
            SetItemIndex(-1);
        }
    } catch (const Exception&) {
        SetItemIndex(old);
        return false;
    }
    // Returns true only when the chosen item actually changed.
    return itemIndex_ != old;
}

bool TCustomDBComboBoxEh::CompleteTypedText(const std::string& Typed) {
    // The combo needs either a field or a data-independent link, and it must be editable.
    if ((!link_->DataIndependent() && !Field()) || !EditCanModify()) return false;
    int len = charCount(GetText());
    // Backspace in key mode does not delete text. It widens the selection by one character to the
    // left from the end. Example: length 5 with 3 selected gives SelStart 1 and SelLength 4. When
    // everything is selected, only the last character stays selected.
    if (Typed == "\b") {
        int selLen = SelLength();
        if (selLen >= len) {
            SetSelStart(std::max(0, len - 1));
            SetSelLength(len > 0 ? 1 : 0);
        } else {
            int l = std::min(len, selLen + 1);
            SetSelStart(len - l);
            SetSelLength(l);
        }
        return false;
    }
    // The search text is everything before the selection, which is what has been typed so far,
    // followed by the new characters, matched as a prefix.
    return LocateText(charPrefix(GetText(), SelStart()) + Typed, true);
}

void TCustomDBComboBoxEh::StepItem(bool Up) {
    if (!EditCanModify()) return;
    // Up from no item goes to the last item, and Down from no item goes to the first. Both stop at
    // the ends without wrapping. With no items nothing moves.
    int i = itemIndex_;
    if (Up) {
        if (i > 0) --i;
        else if (i == -1) i = itemCount_ - 1;
    } else if (i < itemCount_ - 1) {
        ++i;
    }
    if (i == itemIndex_) return;
    SetItemIndex(i);
    SelectAll();
}

void TCustomDBComboBoxEh::Clear() {
    // In key mode the text cannot be cleared by itself, so the value is set to Null instead.
    if (keyItemsMode_)
        SetValue(Null());
    else
        SetEditTextRaw("");
}

TAlignment TCustomDBComboBoxEh::DefaultAlignment() const {
    return keyItemsMode_ ? taLeftJustify : TCustomDBEditEh::DefaultAlignment();
}

bool TCustomDBComboBoxEh::IsValidChar(char32_t Key) const {
    // In key mode every character is accepted, because it feeds the item search and is not
    // inserted as text.
    return keyItemsMode_ || TCustomDBEditEh::IsValidChar(Key);
}

void TCustomDBComboBoxEh::UpdateReadOnlyState() {
    // In key mode the text control is always read-only; typing is turned into item lookups by
    // KeyPress.
    TMaskEdit::SetReadOnly(!link_->CanModify() || ReadOnly() || keyItemsMode_);
}

Variant TCustomDBComboBoxEh::GetVariantValue() const {
    // In key mode the value is the key of the chosen item, or the last value that was set, even
    // when no key matched it.
    return keyItemsMode_ ? keyValue_ : TCustomDBEditEh::GetVariantValue();
}

void TCustomDBComboBoxEh::InternalSetValue(const Variant& V) {
    if (!keyItemsMode_) {
        TCustomDBEditEh::InternalSetValue(V);
        locateItemByText();
        return;
    }
    keyValue_ = V;
    int i = -1;
    // Null and Empty values match no key. A key found only beyond the selectable count shows an
    // empty text, but keyValue_ still holds V.
    if (!V.IsNull() && !V.IsEmpty()) i = keyItems_->IndexOf(VarToStr(V));
    if (i >= itemCount_) i = -1;
    SetEditTextRaw(i >= 0 ? items_->Strings(i) : std::string());
    // The index is assigned after the text, so any lookup that setting the text triggers is
    // overridden by the key's index.
    itemIndex_ = i;
    showItem();
}

void TCustomDBComboBoxEh::InternalSetText(const std::string& S) {
    if (!keyItemsMode_) {
        TCustomDBEditEh::InternalSetText(S);
        locateItemByText();
        return;
    }
    int i = items_->IndexOf(S);
    // In key mode a text that is not a selectable item is ignored, and the text, value and index
    // all stay as they were.
    if (i < 0 || i >= itemCount_) return;
    keyValue_ = Variant(keyItems_->Strings(i));
    SetEditTextRaw(S);
    itemIndex_ = i;
    showItem();
}

void TCustomDBComboBoxEh::DataChanged() {
    if (TField* f = Field()) {
        // The field's size becomes the length limit for string fields, but only when no limit is
        // set and only in text mode.
        if ((f->DataType() == ftString || f->DataType() == ftWideString) && MaxLength() == 0 && !keyItemsMode_)
            SetMaxLength(f->Size());
        // An editable focused combo, and any combo in key mode, loads the field's Text as its
        // value. Otherwise it only shows DisplayText. A Null field in key mode gives a Null value,
        // not an empty key.
        if ((EditFocused() && link_->CanModify()) || keyItemsMode_)
            InternalSetValue(f->IsNull() && keyItemsMode_ ? Null() : Variant(f->Text()));
        else
            SetEditTextRaw(f->DisplayText());
    } else if (link_->DataIndependent()) {
        if (keyItemsMode_)
            InternalSetValue(link_->OwnValue());
        else
            SetEditTextRaw(VarToStr(link_->OwnValue()));
    } else {
        SetEditTextRaw("");
    }
    // The read-only state is refreshed, and the edit counts as unmodified because its contents
    // came from the data.
    UpdateReadOnlyState();
    SetModified(false);
}

void TCustomDBComboBoxEh::WriteTextToField() {
    // A field always gets the value as text. A data-independent link in key mode gets the key
    // value itself, and in text mode it gets the visible text.
    if (!link_->DataIndependent() || keyItemsMode_) {
        Variant v = GetValue();
        if (keyItemsMode_ && link_->DataIndependent())
            link_->SetValue(v);
        else
            link_->SetText(VarToStr(v));
    } else {
        link_->SetText(GetText());
    }
}

void TCustomDBComboBoxEh::UpdateData() {
    // Before the base class writes the data, the not-in-list handler is told about a text that
    // matches no item.
    if (OnNotInList && itemIndex_ == -1) {
        bool recheck = false;
        OnNotInList(this, GetText(), recheck);
    }
    TCustomDBEditEh::UpdateData();
}

void TCustomDBComboBoxEh::Change() {
    TCustomDBEditEh::Change();
    // The completion below moves the text and the selection, and that fires Change again. The flag
    // stops that nested call from locating and completing a second time.
    if (completing_) return;
    locateItemByText();
    // Completion runs only in text mode, and only for the character KeyPress recorded just before
    // the text changed.
    if (keyItemsMode_ || pendingChar_ == 0) return;
    // Text mode, right after a typed character went in.
    char32_t c = pendingChar_;
    pendingChar_ = 0;
    completing_ = true;
    ScopeExit done([this] { completing_ = false; });
    int len = charCount(GetText());
    // With the caret at the end, no selection, and a key other than Backspace, the typed text is
    // completed to the first item it starts. Otherwise an exact match is looked for, and the
    // selection is restored from the caret's position.
    if (SelStart() == len && SelLength() == 0 && c != 8) {
        CompleteTypedText("");
    } else {
        int p = SelStart();
        if (LocateText(GetText(), false)) {
            SetSelStart(p);
            SetSelLength(charCount(GetText()) - p);
        }
    }
}

void TCustomDBComboBoxEh::KeyDown(Word& Key, TShiftState Shift) {
    // While the list is open, paging and arrow keys, and Ctrl with Home or End, go to the list.
    // The exception is a key that matches a shortcut of an edit button.
    if (listVisible_ && (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN ||
                         ((Key == VK_HOME || Key == VK_END) && Shift.Contains(ssCtrl)))) {
        // Builds the key with modifier bits (0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt) so it can be
        // compared with the buttons' ShortCut values.
        int sc = Key | (Shift.Contains(ssShift) ? 0x2000 : 0) | (Shift.Contains(ssCtrl) ? 0x4000 : 0) |
                 (Shift.Contains(ssAlt) ? 0x8000 : 0);
        bool isShortCut = EditButton()->ShortCut == sc;
        for (int i = 0; i < EditButtons()->Count(); ++i) isShortCut |= EditButtons()->Items(i)->ShortCut == sc;
        if (!isShortCut) {
            list_->Perform(WM_KEYDOWN, Key, 0);
            Key = 0;
            return;
        }
    }
    TCustomDBEditEh::KeyDown(Key, Shift);
    if (Key == 0) return;
    // With the list closed, Up and Down step through the items. In word-wrap mode they do so only
    // when all the text is selected; otherwise the key is left for the edit.
    if ((Key == VK_UP || Key == VK_DOWN) && !listVisible_ && EditCanModify() && !ReadOnly() &&
        (!wordWrap_ || SelLength() == charCount(GetText()))) {
        StepItem(Key == VK_UP);
        Key = 0;
        return;
    }
    // Delete clears the key value unless the field is required.
    if (Key == VK_DELETE && keyItemsMode_ && (!Field() || !Field()->Required()) && EditCanModify() && !ReadOnly())
        InternalSetValue(Null());
}

void TCustomDBComboBoxEh::KeyPress(char32_t& Key) {
    // Enter closes the list and takes the highlighted item, and Escape closes it without taking
    // it. Either key is then consumed.
    if (listVisible_ && (Key == 13 || Key == 27)) {
        CloseUp(Key == 13);
        Key = 0;
    }
    // pendingChar_ is set only at the end of this method, in text mode, so Change sees only the
    // character from this key press.
    pendingChar_ = 0;
    TCustomDBEditEh::KeyPress(Key);
    if (Key == 0) return;
    if (Key == 8 && keyItemsMode_ && !ReadOnly()) {
        CompleteTypedText("\b");
        Key = 0;
    } else if (Key >= 32) {
        // With AutoDrop set, a printable key opens the list. In key mode the key is then matched
        // against the items instead of being inserted.
        if (dropDownBox_.AutoDrop && !listVisible_) DropDown();
        if (keyItemsMode_ && !ReadOnly()) {
            CompleteTypedText(GetTypedCharacters());
            Key = 0;
        }
    }
    if (!keyItemsMode_ && (Key >= 32 || Key == 8)) pendingChar_ = Key;
}

bool TCustomDBComboBoxEh::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    if (listVisible_) {
        // While the list is open, the wheel scrolls the list one row per event without changing
        // the item.
        list_->SetTopIndex(std::max(0, list_->TopIndex() + (WheelDelta < 0 ? 1 : -1)));
        return true;
    }
    if (TCustomDBEditEh::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
    // The wheel steps through the items only with no modifier held and only when the combo is
    // editable. A positive delta steps up.
    if (!noShiftKey(Shift) || ReadOnly() || !EditCanModify()) return false;
    StepItem(WheelDelta > 0);
    return true;
}

void TCustomDBComboBoxEh::ButtonDown(bool IsDownButton) {
    if (EditButton()->Style() == ebsUpDownEh) {
        // The up-down button style steps through the items instead of opening a list.
        if (EditCanModify()) StepItem(!IsDownButton);
        return;
    }
    TCustomDBEditEh::ButtonDown(IsDownButton);
}

void TCustomDBComboBoxEh::WndProc(TMessage& Message) {
    if (Message.Msg == WM_PASTE && keyItemsMode_) {
        // In key mode, pasting does not insert the clipboard text. The text is looked up as a
        // typed prefix instead.
        std::string t = Clipboard()->AsText();
        if (!t.empty()) CompleteTypedText(t);
        return;
    }
    TCustomDBEditEh::WndProc(Message);
}

void TCustomDBComboBoxEh::DropDown() {
    if (listVisible_) return;
    TCustomDBEditEh::DropDown();
    // The list window is created on first use and kept. Colour, font, images, items and selection
    // are copied in again on every drop.
    if (!list_) {
        list_ = NewDropDownWindow<TPopupListboxEh>(this);
        list_->OnMouseUp = [this](TObject*, TMouseButton b, TShiftState, int x, int y) { listMouseUp(b, x, y); };
    }
    list_->SetColor(Color());
    list_->Font()->Assign(Font());
    TImageList* images = EditImage()->Images();
    list_->SetImages(images);
    int ih = list_->FontHeight();
    // When UseImageHeight is set, rows are at least one pixel taller than the images.
    if (images && EditImage()->UseImageHeight() && ih < images->Height() + 1) ih = images->Height() + 1;
    list_->SetItemHeight(ih);
    list_->Items()->Assign(items_.get());
    list_->SetItemIndex(itemIndex_);
    int w = Width();
    // A width of -1 sizes the list to the widest selectable item text, plus padding, the image
    // width and the frame. A scroll arrow width is added when there are more items than rows. Any
    // other positive width is used as it is.
    if (dropDownBox_.Width == -1) {
        TBitmap b;
        b.Canvas()->Font()->Assign(Font());
        int widest = 0;
        for (int i = 0; i < itemCount_; ++i) widest = std::max(widest, b.Canvas()->TextWidth(items_->Strings(i)));
        int client = widest + 5 + (images ? images->Width() + 4 : 0);
        w = client + (list_->Width() - list_->ClientWidth());
        if (items_->Count() > dropDownBox_.Rows) w += kScrollArrowWidth;
    } else if (dropDownBox_.Width > 0) {
        w = dropDownBox_.Width;
    }
    // The list is never narrower than the combo.
    if (w < Width()) w = Width();
    list_->SetBounds(list_->Left(), list_->Top(), w, list_->Height());
    // Shows up to Rows rows, fewer when there are fewer items, and always at least one.
    list_->SetRowCount(std::max(1, std::min(dropDownBox_.Rows, items_->Count())));
    PlaceDropDown(this, list_, dropDownBox_.Align);
    list_->SetVisible(true);
    list_->SizeGrip()->ShowGrip(dropDownBox_.Sizable);
    listVisible_ = true;
    // Cleared after the setup above, so that only a drag by the user sets it again.
    list_->UserResized = false;
    droppedDown_ = true;
}

void TCustomDBComboBoxEh::listMouseUp(TMouseButton Button, int X, int Y) {
    if (Button != mbLeft) return;
    // A release inside the list's client area accepts the highlighted item, and one outside
    // cancels.
    CloseUp(X >= 0 && Y >= 0 && X < list_->ClientWidth() && Y < list_->ClientHeight());
}

void TCustomDBComboBoxEh::CloseUp(bool Accept) {
    if (!listVisible_) return;
    list_->SetVisible(false);
    // A size the user dragged is kept for later drops. It replaces the automatic width of -1.
    if (list_->UserResized) {
        dropDownBox_.Rows = list_->RowCount();
        dropDownBox_.Width = list_->Width();
    }
    listVisible_ = false;
    if (Accept && !ReadOnly() && EditCanModify()) {
        SetItemIndex(list_->ItemIndex());
        if (Focused()) SelectAll();
    }
    droppedDown_ = false;
    TCustomDBEditEh::CloseUp(Accept);
}

void TCustomDBComboBoxEh::DoExit() {
    if (listVisible_) CloseUp(false);
    TCustomDBEditEh::DoExit();
}

void TCustomDBComboBoxEh::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomDBEditEh::MouseDown(Button, Shift, X, Y);
    // In key mode, a left press on the text itself opens the list. A press on the buttons, a
    // double click, or a press while the list is open does not.
    if (Button != mbLeft || !keyItemsMode_ || Shift.Contains(ssDouble) || !ButtonEnabled() || listVisible_) return;
    TRect b = ButtonsRect();
    if (X >= b.Left && X < b.Right && Y >= b.Top && Y < b.Bottom) return;
    if (!Focused() && CanFocus()) SetFocus();
    // The flag tells the Click that follows this press not to close the list it just opened.
    openedByPress_ = true;
    DropDown();
}

// The list only while it is shown, otherwise null.
TControl* TCustomDBComboBoxEh::OpenDropDown() const { return listVisible_ ? list_ : nullptr; }

// A press on the text (it opened the list) dragged into the list goes on
// there, as one on the button does.
void TCustomDBComboBoxEh::MouseMove(TShiftState Shift, int X, int Y) {
    if (Shift.Contains(ssLeft) && TrackDropDownMouse(this, X, Y)) return;
    TCustomDBEditEh::MouseMove(Shift, X, Y);
}

void TCustomDBComboBoxEh::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft && ReleaseDropDownMouse(this, X, Y)) return;
    TCustomDBEditEh::MouseUp(Button, Shift, X, Y);
}

void TCustomDBComboBoxEh::Click() {
    TCustomDBEditEh::Click();
    // In key mode, clicking the combo while the list is open closes the list without taking an
    // item, unless the same press opened it. The flag is reset after every click.
    if (keyItemsMode_ && ButtonEnabled() && droppedDown_ && !openedByPress_) CloseUp(false);
    openedByPress_ = false;
}
