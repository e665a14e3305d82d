// Data-aware controls over TFieldDataLink. A control puts the data set in
// edit state only when the user starts changing it (a key that edits, a
// click on a check box), and a refused edit (read-only data set or field)
// swallows the key instead of changing the text.
#include "DBCtrls.h"

#include "DB.h"
#include "DialogSeam.h"
#include "FieldRange.h"
#include "FieldTyping.h"
#include "Gbk.h"
#include "SysUtils.h"
#include "Jpeg.h"
#include "Sound.h"
#include "ScopeExit.h"

#include <algorithm>
#include <cstdlib>

// ------------------------------------------------------------ link

TDBControlLink::TDBControlLink(TComponent* control) : link_(new TFieldDataLink) { link_->SetControl(control); }
// Owns the TFieldDataLink made in the constructor. The controls below clear their handlers on it
// in their own destructor bodies, which run before this member is destroyed.
TDBControlLink::~TDBControlLink() { delete link_; }
TDataSource* TDBControlLink::DataSource() const { return link_->DataSource(); }
void TDBControlLink::SetDataSource(TDataSource* v) { link_->SetDataSource(v); }
std::string TDBControlLink::DataField() const { return link_->FieldName(); }
void TDBControlLink::SetDataField(const std::string& v) { link_->SetFieldName(v); }
TField* TDBControlLink::Field() const { return link_->Field(); }

// Printable characters (code 32 and up, DEL included) and backspace (8) count as edits. Other
// control codes, such as Enter (13) or Escape (27), leave the data set alone.
static bool EditingKey(char32_t k) { return k >= 32 || k == 8; }

// ------------------------------------------------------------ typing

namespace {
// Shows a modal warning box with only an OK button, through the single TDialogSeam instance.
void tellTyping(const std::string& text) { TDialogSeam::Instance().MessageBox(text, "提示", MB_OK | MB_ICONWARNING); }
} // namespace

// Returns true, after warning, only for a numeric field given a printable character that
// IsValidChar rejects. Control codes, DEL (127), non-numeric fields and accepted characters return
// false, so the caller lets the key through.
bool RefuseTypedChar(TField* f, char32_t key) {
    if (!dynamic_cast<TNumericField*>(f) || key < 32 || key == 127 || f->IsValidChar(key)) return false;
    tellTyping("此处只能输入数字!");
    return true;
}

// Refuses only text that parses completely as a number lying outside the field's range. Empty
// text, half-typed text such as "-" or "1e" (strtod stops early), and values inside the range
// pass. Example: with a range of 0 to 255, "300" is refused, while "30" and "3x" pass here.
bool RefuseTypedNumber(TField* f, const std::string& text) {
    // A range the program set on the field stays the field's own check,
    // made and worded when the value is written.
    auto* n = dynamic_cast<TNumericField*>(f);
    // A MinValue or MaxValue other than zero counts as a range set by the program, so this check
    // stays out of its way.
    if (!n || n->MinValue() != 0 || n->MaxValue() != 0) return false;
    double lo = 0, hi = 0;
    // When FieldValueRange yields false there is no range to check against.
    if (!FieldValueRange(f, lo, hi)) return false;
    const std::string t = Trim(text);
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    // end must reach the end of the string, so trailing characters make the text count as not a
    // number. Both bounds are inclusive.
    if (t.empty() || end != t.c_str() + t.size() || (v >= lo && v <= hi)) return false;
    tellTyping("输入的数值超出范围,只能在" + FloatToStr(lo) + "到" + FloatToStr(hi) + "之间!");
    return true;
}

// For a numeric field without OnSetText, every character must pass IsValidChar, and the whole text
// must parse as a number once the locale's decimal separator becomes '.'. If either test fails,
// the user is warned and Abort stops the write before SetText. The range check then runs on that
// normalized text.
void SetTypedFieldText(TField* f, const std::string& text) {
    // A field that converts its text itself (OnSetText) judges it itself.
    if (dynamic_cast<TNumericField*>(f) && !f->OnSetText) {
        const std::string t = Trim(text);
        bool number = true;
        // Walks the trimmed text one UTF-8 code point at a time, with Utf8Next advancing at. The
        // walk stops at the first character the field rejects.
        for (size_t at = 0; at < t.size() && number;) number = f->IsValidChar(Utf8Next(t, at));
        std::string plain = t;
        // strtod is given '.', so the separator is swapped first. Example: with ',' as the
        // separator, "3,5" becomes "3.5" and parses fully.
        std::replace(plain.begin(), plain.end(), char(FormatSettings.DecimalSeparator), '.');
        char* end = nullptr;
        std::strtod(plain.c_str(), &end);
        // Empty text is not refused and goes on to SetText; RefuseTypedNumber also lets empty text
        // through.
        if (!t.empty() && (!number || end != plain.c_str() + plain.size())) {
            tellTyping("此处只能输入数字!");
            Abort();
        }
        if (RefuseTypedNumber(f, plain)) Abort();
    }
    // The field receives the untrimmed text as typed.
    f->SetText(text);
}

// ------------------------------------------------------------ edit

TDBEdit::TDBEdit(TComponent* AOwner) : TEdit(AOwner), data_(this) {
    // The lambdas capture this, which is why the destructor clears them before the link outlives
    // the edit's body.
    TFieldDataLink* l = data_.Link();
    l->OnDataChange = [this](TObject*) { dataChange(); };
    // The edit becomes read-only only when a field is bound and the link cannot modify it. With no
    // field it stays writable.
    l->OnEditingChange = [this](TObject*) { SetReadOnly(!data_.Link()->CanModify() && Field()); };
    l->OnUpdateData = [this](TObject*) {
        // When the link updates the record, the edit's text goes into the field through SetText.
        if (Field()) Field()->SetText(Text());
    };
    l->OnActiveChange = [this](TObject*) { dataChange(); };
}

TDBEdit::~TDBEdit() {
    TFieldDataLink* l = data_.Link();
    // Clearing these first means no notification reaches the edit while it is being torn down.
    l->OnDataChange = l->OnEditingChange = l->OnUpdateData = l->OnActiveChange = nullptr;
}

// Shows the field's Text (its editable form) while the edit is focused and modifiable, DisplayText
// otherwise, and nothing when no field is bound. loading_ stays set meanwhile, so Change does not
// take the reload for a user edit and call Modify.
void TDBEdit::dataChange() {
    loading_ = true;
    TField* f = Field();
    std::string text = !f ? std::string() : Focused() && data_.Link()->CanModify() ? f->Text() : f->DisplayText();
    // Unchanged text keeps the caret and selection (entering edit state
    // re-reads the record while the user is typing).
    if (text != Text()) SetText(text);
    // String-like fields cap typing at the field's Size. Other types keep their current MaxLength.
    if (f && f->Size() > 0 &&
        (f->DataType() == ftString || f->DataType() == ftFixedChar || f->DataType() == ftWideString))
        if (MaxLength() != f->Size()) SetMaxLength(f->Size());
    // The text now matches the field, so no change is pending.
    SetModified(false);
    loading_ = false;
}

// Escape with a pending change reverts through Reset and eats the key. Delete and Shift+Insert
// change the text without a KeyPress, so they must enter edit state here; if Edit is refused, the
// key is eaten.
void TDBEdit::KeyDown(Word& Key, TShiftState Shift) {
    TEdit::KeyDown(Key, Shift);
    if (!Field()) return;
    if (Key == VK_ESCAPE && data_.Link()->Modified()) {
        data_.Link()->Reset();
        SelectAll();
        Key = 0;
    } else if (Key == VK_DELETE || (Key == VK_INSERT && Shift.Contains(ssShift))) {
        if (!data_.Link()->Edit()) Key = 0;
    }
}

// For a numeric field, the typed character replaces the selection in a copy of the text, and that
// result is what gets judged. Example: with text "12", the "2" selected (start 1, length 1) and
// '9' typed, the text checked is "19". Keys that pass then put the data set into edit, and a
// refused Edit beeps and drops the key.
void TDBEdit::KeyPress(char32_t& Key) {
    TEdit::KeyPress(Key);
    // Keys already eaten, and control codes other than backspace, pass through untouched.
    if (!Key || !Field() || !EditingKey(Key)) return;
    // Positions are characters; a number's text is ASCII, so bytes too.
    if (Key >= 32 && dynamic_cast<TNumericField*>(Field())) {
        std::string after = Text();
        // A negative selection counts as 0, and a start past the end is clamped, so replace stays
        // within the string.
        const size_t from = std::min(size_t(std::max(SelStart(), 0)), after.size());
        std::string typed;
        Utf8Append(typed, Key);
        after.replace(from, std::min(size_t(std::max(SelLength(), 0)), after.size() - from), typed);
        if (RefuseTypedChar(Field(), Key) || RefuseTypedNumber(Field(), after)) {
            Key = 0;
            return;
        }
    }
    if (!data_.Link()->Edit()) {
        Key = 0;
        MessageBeep(0);
    }
}

void TDBEdit::Change() {
    // Only user edits mark the link modified; reloads made by dataChange are skipped through
    // loading_.
    if (!loading_ && Field()) data_.Link()->Modify();
    TEdit::Change();
}

void TDBEdit::DoExit() {
    // A pending change is written before focus leaves. Afterwards the text is reloaded so it shows
    // what the field now holds.
    if (Field() && data_.Link()->Modified()) data_.Link()->UpdateRecord();
    TEdit::DoExit();
    if (Field()) dataChange();
}

// ------------------------------------------------------------ text

TDBText::TDBText(TComponent* AOwner) : TLabel(AOwner), data_(this) {
    SetAutoSize(false);
    // The caption follows the field's DisplayText and is empty with no field. The same handler
    // serves both data changes and the data set opening or closing.
    data_.Link()->OnDataChange = [this](TObject*) { SetCaption(Field() ? Field()->DisplayText() : std::string()); };
    data_.Link()->OnActiveChange = data_.Link()->OnDataChange;
}

// ------------------------------------------------------------ memo

TDBMemo::TDBMemo(TComponent* AOwner) : TMemo(AOwner), data_(this) {
    TFieldDataLink* l = data_.Link();
    l->OnDataChange = [this](TObject*) { dataChange(); };
    l->OnActiveChange = l->OnDataChange;
    l->OnUpdateData = [this](TObject*) {
        // The memo stores its text with SetAsString rather than SetText.
        if (Field()) Field()->SetAsString(Text());
    };
}

TDBMemo::~TDBMemo() {
    TFieldDataLink* l = data_.Link();
    l->OnDataChange = l->OnActiveChange = l->OnUpdateData = nullptr;
}

// loading_ keeps Change from marking the link modified while the field's text is being loaded.
void TDBMemo::dataChange() {
    loading_ = true;
    SetText(Field() ? Field()->AsString() : std::string());
    loading_ = false;
}

void TDBMemo::KeyPress(char32_t& Key) {
    TMemo::KeyPress(Key);
    // Enter (carriage return) also counts as an edit in a memo, since it starts a new line.
    if (!Key || !Field() || !(EditingKey(Key) || Key == '\r')) return;
    if (!data_.Link()->Edit()) Key = 0;
}

void TDBMemo::Change() {
    if (!loading_ && Field()) data_.Link()->Modify();
    TMemo::Change();
}

void TDBMemo::DoExit() {
    // Writes a pending change on leaving. Unlike TDBEdit, the memo does not reload its text
    // afterwards.
    if (Field() && data_.Link()->Modified()) data_.Link()->UpdateRecord();
    TMemo::DoExit();
}

// ------------------------------------------------------------ check box

TDBCheckBox::TDBCheckBox(TComponent* AOwner) : TCheckBox(AOwner), data_(this) {
    TFieldDataLink* l = data_.Link();
    l->OnDataChange = [this](TObject*) { dataChange(); };
    l->OnActiveChange = l->OnDataChange;
    // Boolean fields take Checked directly. Any other field takes valueChecked_ or valueUnchecked_
    // as text.
    l->OnUpdateData = [this](TObject*) {
        TField* f = Field();
        if (!f) return;
        if (f->DataType() == ftBoolean)
            f->SetAsBoolean(Checked());
        else
            f->SetAsString(Checked() ? valueChecked_ : valueUnchecked_);
    };
}

TDBCheckBox::~TDBCheckBox() {
    TFieldDataLink* l = data_.Link();
    l->OnDataChange = l->OnActiveChange = l->OnUpdateData = nullptr;
}

// A null field shows grayed when AllowGrayed is on and unchecked otherwise. A non-null field is
// checked when it is true, or when its text is one of the valueChecked_ entries.
void TDBCheckBox::dataChange() {
    loading_ = true;
    TField* f = Field();
    bool on = false;
    if (f && !f->IsNull()) {
        if (f->DataType() == ftBoolean) {
            on = f->AsBoolean();
        } else {
            // ValueChecked may list several spellings: "True;Yes;是".
            std::string text = f->AsString(), list = valueChecked_ + ";";
            // A ';' is appended so the last entry is also found, and each match must be exact.
            // Example: "True;Yes" matches "Yes" but not "yes".
            for (size_t start = 0, p; (p = list.find(';', start)) != std::string::npos; start = p + 1)
                if (list.substr(start, p - start) == text) on = true;
        }
    }
    SetState(f && f->IsNull() && AllowGrayed() ? cbGrayed : on ? cbChecked : cbUnchecked);
    loading_ = false;
}

void TDBCheckBox::Click() {
    // Clicks raised while dataChange sets the state are not the user's, so they are ignored.
    if (loading_) return;
    if (Field()) {
        TCheckBoxState wanted = State();
        if (!data_.Link()->Edit()) {
            // Not editable: put the box back as the field says.
            dataChange();
            return;
        }
        // Entering edit state re-reads the record; keep the user's click.
        loading_ = true;
        SetState(wanted);
        loading_ = false;
        // This only marks the change; the field receives it through UpdateRecord when focus
        // leaves.
        data_.Link()->Modify();
    }
    TCheckBox::Click();
}

void TDBCheckBox::DoExit() {
    if (Field() && data_.Link()->Modified()) data_.Link()->UpdateRecord();
    TCheckBox::DoExit();
}

// ------------------------------------------------------------ combo box

TDBComboBox::TDBComboBox(TComponent* AOwner) : TComboBox(AOwner), data_(this) {
    TFieldDataLink* l = data_.Link();
    l->OnDataChange = [this](TObject*) { dataChange(); };
    l->OnActiveChange = l->OnDataChange;
    l->OnUpdateData = [this](TObject*) {
        if (Field()) Field()->SetText(Text());
    };
}

TDBComboBox::~TDBComboBox() {
    TFieldDataLink* l = data_.Link();
    l->OnDataChange = l->OnActiveChange = l->OnUpdateData = nullptr;
}

void TDBComboBox::dataChange() {
    loading_ = true;
    // Shows the field's Text, or nothing when no field is bound.
    SetText(Field() ? Field()->Text() : std::string());
    loading_ = false;
}

void TDBComboBox::DoExit() {
    // The combo has no key or change hook, so edit state is entered only on exit and only when its
    // text differs from the field's. If Edit is refused, the text stays shown but is not written.
    if (Field() && Text() != Field()->Text() && data_.Link()->Edit()) {
        data_.Link()->Modify();
        data_.Link()->UpdateRecord();
    }
    TComboBox::DoExit();
}

// ------------------------------------------------------------ image

TDBImage::TDBImage(TComponent* AOwner) : TImage(AOwner), data_(this) {
    data_.Link()->OnDataChange = [this](TObject*) { dataChange(); };
    data_.Link()->OnActiveChange = data_.Link()->OnDataChange;
}

void TDBImage::dataChange() {
    TField* f = Field();
    // Null fields, fields shorter than 4 bytes and unbound controls clear the picture. This length
    // test also guarantees that bytes[1] exists below.
    std::string bytes = f && !f->IsNull() ? f->AsString() : std::string();
    if (bytes.size() < 4) {
        Picture()->SetGraphic(nullptr);
        return;
    }
    TMemoryStream stream;
    stream.Write(bytes.data(), int64_t(bytes.size()));
    // Rewound so the loader reads from the first byte.
    stream.Seek(0, soFromBeginning);
    // A picture that does not decode shows nothing rather than failing the
    // whole record display.
    try {
        // Bytes starting FF D8, the JPEG start-of-image marker, load as JPEG; anything else loads
        // as a bitmap.
        if ((unsigned char)bytes[0] == 0xFF && (unsigned char)bytes[1] == 0xD8) {
            TJPEGImage jpeg;
            jpeg.LoadFromStream(stream);
            Picture()->SetGraphic(&jpeg);
        } else {
            TBitmap bmp;
            bmp.LoadFromStream(stream);
            Picture()->SetGraphic(&bmp);
        }
    } catch (const Exception&) {
        Picture()->SetGraphic(nullptr);
    }
}

// ------------------------------------------------------------ radio group

TDBRadioGroup::TDBRadioGroup(TComponent* AOwner) : TRadioGroup(AOwner), data_(this), values_(new TStringList) {
    TFieldDataLink* l = data_.Link();
    l->OnDataChange = [this](TObject*) { dataChange(); };
    l->OnActiveChange = l->OnDataChange;
    l->OnUpdateData = [this](TObject*) {
        // With no item selected, the field receives empty text.
        if (Field()) Field()->SetText(ItemIndex() >= 0 ? valueOf(ItemIndex()) : std::string());
    };
}

TDBRadioGroup::~TDBRadioGroup() {
    TFieldDataLink* l = data_.Link();
    l->OnDataChange = l->OnActiveChange = l->OnUpdateData = nullptr;
    delete values_;
}

TStrings* TDBRadioGroup::Values() const { return values_; }

// An item's value is its Values entry when Values has that many entries, else its caption.
// Example: items A, B, C with Values "1", "2" give 1, 2 and C.
std::string TDBRadioGroup::valueOf(int i) const {
    return i < values_->Count() ? values_->Strings(i) : Items()->Strings(i);
}

// Selects the item whose value equals the field's Text. With duplicates the last match wins, and
// no match or no field selects nothing (-1).
void TDBRadioGroup::dataChange() {
    loading_ = true;
    int index = -1;
    if (TField* f = Field())
        for (int i = 0; i < Items()->Count(); ++i)
            if (valueOf(i) == f->Text()) index = i;
    SetItemIndex(index);
    loading_ = false;
}

// Keeps the user's pick across Edit's re-read of the record, as the check box does. The value is
// then written to the record at once through UpdateRecord.
void TDBRadioGroup::Click() {
    if (loading_) return;
    if (Field()) {
        int wanted = ItemIndex();
        if (!data_.Link()->Edit()) {
            dataChange();
            return;
        }
        loading_ = true;
        SetItemIndex(wanted);
        loading_ = false;
        data_.Link()->Modify();
        data_.Link()->UpdateRecord();
    }
    TRadioGroup::Click();
}

// ------------------------------------------------------------ lookup combo

TDBLookupComboBox::TDBLookupComboBox(TComponent* AOwner) : TComboBox(AOwner), data_(this) {
    // A drop-down list allows no free text, so the items stay parallel to keys_.
    SetStyle(csDropDownList);
    TFieldDataLink* l = data_.Link();
    l->OnDataChange = [this](TObject*) { dataChange(); };
    l->OnActiveChange = l->OnDataChange;
    l->OnUpdateData = [this](TObject*) {
        if (Field()) {
            int i = ItemIndex();
            // Writes the selected item's key. With no selection, the field is cleared.
            if (i >= 0 && i < int(keys_.size()))
                Field()->SetText(keys_[size_t(i)]);
            else
                Field()->Clear();
        }
    };
    OnSelect = [this](TObject*) { picked(); };
}

TDBLookupComboBox::~TDBLookupComboBox() {
    TFieldDataLink* l = data_.Link();
    l->OnDataChange = l->OnActiveChange = l->OnUpdateData = nullptr;
}

// Rebuilds keys_ and Items in parallel from every record of the list data set: keyField_'s Text
// becomes the key and listField_'s DisplayText the caption. This needs an active list data set and
// both field names, or the list stays empty. It ends by reselecting the bound field's key.
void TDBLookupComboBox::ReloadList() {
    keys_.clear();
    Items()->BeginUpdate();
    {
        // EndUpdate runs even if reading the list throws, which balances the BeginUpdate.
        ScopeExit endUpdate([this] { Items()->EndUpdate(); });
        Items()->Clear();
        TDataSet* ds = listSource_ ? listSource_->DataSet() : nullptr;
        if (ds && ds->Active() && !keyField_.empty() && !listField_.empty()) {
            TField* key = ds->FieldByName(keyField_);
            TField* text = ds->FieldByName(listField_);
            // The record position is saved so the walk leaves the list data set where it was. A
            // RecNo of 0 or less is not restored.
            int saved = ds->RecNo();
            TDisableControls still(ds);
            for (ds->First(); !ds->Eof(); ds->Next()) {
                keys_.push_back(key->Text());
                Items()->Add(text->DisplayText());
            }
            if (saved > 0) ds->SetRecNo(saved);
        }
    }
    dataChange();
}

std::string TDBLookupComboBox::KeyValue() const {
    int i = ItemIndex();
    return i >= 0 && i < int(keys_.size()) ? keys_[size_t(i)] : std::string();
}

// Selects the first item whose key equals v; an unknown key selects nothing. loading_ keeps picked
// from taking this for a user choice.
void TDBLookupComboBox::SetKeyValue(const std::string& v) {
    loading_ = true;
    auto it = std::find(keys_.begin(), keys_.end(), v);
    SetItemIndex(it == keys_.end() ? -1 : int(it - keys_.begin()));
    loading_ = false;
}

void TDBLookupComboBox::dataChange() {
    // A null field looks for the empty key, which selects nothing unless a listed key is empty.
    if (TField* f = Field()) SetKeyValue(f->IsNull() ? std::string() : f->Text());
}

// Keeps the chosen key across Edit's re-read of the record, then writes it at once.
void TDBLookupComboBox::picked() {
    if (loading_ || !Field()) return;
    std::string wanted = KeyValue();
    if (!data_.Link()->Edit()) {
        dataChange();
        return;
    }
    SetKeyValue(wanted);
    data_.Link()->Modify();
    data_.Link()->UpdateRecord();
}
