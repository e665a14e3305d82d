// The field classes: conversion between the typed accessors and the Variant
// kept by the data set, edit and display text, range and character checks.
// Not here: where values are kept (DataSet.cpp) or how they reach a database.
#include "DB.h"
#include "FieldRange.h"

#include <cmath>

#include "SysConst.h"
#include "SysUtils.h"

namespace {

// Names indexed by the integer value of TFieldType, so their order has to follow the enum.
// FieldTypeName turns any value outside these 38 entries into "Unknown", and
// TBlobField::FormatText shows these names as its "(...)" marker.
const char* const kTypeNames[] = {
    "Unknown",    "String",    "SmallInt",  "Integer",    "Word",      "Boolean",     "Float",   "Currency",
    "BCD",        "Date",      "Time",      "DateTime",   "Bytes",     "VarBytes",    "AutoInc", "Blob",
    "Memo",       "Graphic",   "FmtMemo",   "ParadoxOle", "DBaseOle",  "TypedBinary", "Cursor",  "FixedChar",
    "WideString", "LargeInt",  "ADT",       "Array",      "Reference", "DataSet",     "OraBlob", "OraClob",
    "Variant",    "Interface", "IDispatch", "Guid",       "TimeStamp", "FMTBcd"};

// Cuts UTF-8 text after `chars` characters.
std::string cutChars(const std::string& s, int chars) {
    // A count of zero or less means no limit, which is the case for a string field whose size was
    // never set.
    if (chars <= 0) return s;
    size_t i = 0;
    int n = 0;
    while (i < s.size()) {
        // The count is checked before the next character is stepped over, so the cut always falls
        // on a character boundary. For "héllo" with chars 2: 'h' gives i=1 and n=1, the two-byte
        // 'é' gives i=3 and n=2, and the next pass returns the first three bytes, "hé".
        if (n == chars) return s.substr(0, i);
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length of its sequence: below 0x80 it is one byte, below 0xE0
        // two, below 0xF0 three, and otherwise four.
        i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        ++n;
    }
    // Text with no more than `chars` characters comes back whole.
    return s;
}

// Null and Empty both mean "no value" to every getter below and to SetAsVariant.
bool isNullish(const Variant& v) { return v.IsNull() || v.IsEmpty(); }

} // namespace

const char* FieldTypeName(TFieldType t) {
    int i = int(t);
    return i >= 0 && i < int(std::size(kTypeNames)) ? kTypeNames[i] : "Unknown";
}

bool IsBlobType(TFieldType t) {
    switch (t) {
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary: return true;
    default: return false;
    }
}

// Always throws. The message is prefixed with the component's name when it has one, for example
// "Orders: Field 'X' not found".
void DatabaseError(const std::string& message, const TComponent* component) {
    if (component && !component->Name().empty()) throw EDatabaseError(component->Name() + ": " + message);
    throw EDatabaseError(message);
}

// ------------------------------------------------------------------ TField

TField::TField(TComponent* owner, TFieldType type) : TComponent(owner), dataType_(type) {}

// Takes the field out of its data set's list so the list does not keep a pointer to a destroyed
// field.
TField::~TField() {
    if (dataSet_) dataSet_->removeField(this);
}

// Moving a field is refused while either the old or the new data set is open. dataSet_ is cleared
// before addField, so a field that fails to join ds is left with no data set rather than pointing
// at one that does not list it.
void TField::SetDataSet(TDataSet* ds) {
    if (ds == dataSet_) return;
    if ((dataSet_ && dataSet_->Active()) || (ds && ds->Active()))
        DatabaseError("Cannot perform this operation on an open dataset", ds ? ds : dataSet_);
    if (dataSet_) dataSet_->removeField(this);
    dataSet_ = nullptr;
    if (ds) {
        ds->addField(this);
        dataSet_ = ds;
    }
}

// The old lookup data set is unregistered before the new one registers, so only the current one
// can trigger the clearing done in Notification.
void TField::SetLookupDataSet(TDataSet* ds) {
    if (ds == lookupDataSet_) return;
    if (lookupDataSet_) lookupDataSet_->RemoveFreeNotification(this);
    lookupDataSet_ = ds;
    if (ds) ds->FreeNotification(this);
}

void TField::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    // Drops the lookup pointer when that data set is being destroyed, so it is not left dangling.
    if (operation == opRemove && component == lookupDataSet_) lookupDataSet_ = nullptr;
}

// A linear search of the data set's list; -1 when the field has no data set or is not in the list.
int TField::Index() const { return dataSet_ ? dataSet_->Fields().IndexOf(this) : -1; }

// The target index is clamped to 0..count-1, so with 5 fields SetIndex(9) moves the field to
// position 4. Erasing and then inserting at `index` leaves the field at exactly that position.
// Listeners are told through deLayoutChange.
void TField::SetIndex(int index) {
    if (!dataSet_) return;
    auto& list = dataSet_->Fields().list_;
    int cur = Index();
    if (index < 0) index = 0;
    if (index >= int(list.size())) index = int(list.size()) - 1;
    // cur is -1 when the data set does not list this field; in that case nothing moves.
    if (cur < 0 || cur == index) return;
    list.erase(list.begin() + cur);
    list.insert(list.begin() + index, this);
    dataSet_->DataEvent(deLayoutChange);
}

// An explicit width wins. Otherwise text fields use their size, or 20 when no size is set, and
// other types use fixed widths.
int TField::DisplayWidth() const {
    if (displayWidth_ > 0) return displayWidth_;
    switch (dataType_) {
    case ftString:
    case ftFixedChar:
    case ftWideString: return size_ > 0 ? size_ : 20;
    case ftBoolean: return 5;
    case ftDate: return 10;
    case ftTime: return 10;
    case ftDateTime: return 18;
    case ftSmallint: return 6;
    default: return 10;
    }
}

TFieldAlignment TField::Alignment() const { return alignment_; }

void TField::missingDataSet() const { DatabaseError("Field '" + fieldName_ + "' has no dataset"); }

// Every write ends here. The data set stores the value, and a field with no data set throws.
void TField::SetData(const Variant& v) {
    if (!dataSet_) DatabaseError("Field '" + fieldName_ + "' has no dataset");
    dataSet_->SetFieldValue(this, v);
}

// A Null or Empty value is stored as Null without calling Convert, so no subclass's Convert ever
// sees a null value.
void TField::SetAsVariant(const Variant& v) { SetData(isNullish(v) ? Null() : Convert(v)); }

bool TField::IsNull() const { return isNullish(GetValue()); }

// A field with no data set has no old value, so this returns Null.
Variant TField::OldValue() const {
    if (!dataSet_) return Null();
    return dataSet_->GetOldFieldValue(this);
}

Variant TField::NewValue() const { return GetValue(); }

// The base form ignores displayText. The subclasses below override this to apply their formats.
std::string TField::FormatText(const Variant& v, bool) const { return VarToStr(v); }

// Null gives "". Otherwise this is the edit form (displayText false) produced by FormatText.
std::string TField::AsString() const {
    Variant v = GetValue();
    if (isNullish(v)) return "";
    return FormatText(v, false);
}

void TField::SetAsString(const std::string& s) { SetAsVariant(Variant(s)); }

void TField::ConvertError(const std::string& kind) const {
    DatabaseError("Cannot access field '" + fieldName_ + "' as type " + kind, dataSet_);
}

// Each getter returns the zero value of its type for a null field (0, 0.0, a default Currency or
// TDateTime, false) instead of throwing. Each setter wraps its value in a Variant and goes through
// SetAsVariant, so the subclass's Convert checks still apply.
int TField::AsInteger() const {
    Variant v = GetValue();
    return isNullish(v) ? 0 : v.AsInteger();
}
void TField::SetAsInteger(int v) { SetAsVariant(Variant(v)); }
int64_t TField::AsLargeInt() const {
    Variant v = GetValue();
    return isNullish(v) ? 0 : v.AsInt64();
}
void TField::SetAsLargeInt(int64_t v) { SetAsVariant(Variant(static_cast<long long>(v))); }
double TField::AsFloat() const {
    Variant v = GetValue();
    return isNullish(v) ? 0.0 : v.AsDouble();
}
void TField::SetAsFloat(double v) { SetAsVariant(Variant(v)); }
Currency TField::AsCurrency() const {
    Variant v = GetValue();
    return isNullish(v) ? Currency() : v.AsCurrency();
}
void TField::SetAsCurrency(Currency v) { SetAsVariant(Variant(v)); }
TDateTime TField::AsDateTime() const {
    Variant v = GetValue();
    return isNullish(v) ? TDateTime() : VarToDateTime(v);
}
void TField::SetAsDateTime(TDateTime v) { SetAsVariant(Variant(v)); }
bool TField::AsBoolean() const {
    Variant v = GetValue();
    return isNullish(v) ? false : v.AsBoolean();
}
void TField::SetAsBoolean(bool v) { SetAsVariant(Variant(v)); }

// An OnGetText handler replaces formatting entirely, including for null values. A null non-blob
// field gives "". Blob fields still go to FormatText, so they can show their "(...)" marker.
std::string TField::GetText(bool displayText) const {
    if (OnGetText) {
        std::string text;
        OnGetText(const_cast<TField*>(this), text, displayText);
        return text;
    }
    Variant v = GetValue();
    if (isNullish(v) && !IsBlob()) return "";
    return FormatText(v, displayText);
}

// An OnSetText handler replaces the normal text conversion entirely.
void TField::SetText(const std::string& s) {
    if (OnSetText)
        OnSetText(this, s);
    else
        SetAsString(s);
}

// Only data and internal-calc fields can be written. Fields of any other kind are read-only
// whatever the data set allows.
bool TField::CanModify() const {
    if (readOnly_ || !dataSet_) return false;
    if (fieldKind_ != fkData && fieldKind_ != fkInternalCalc) return false;
    return dataSet_->CanModify();
}

void TField::FocusControl() {
    if (!dataSet_ || !dataSet_->Active()) return;
    TField* f = this;
    // The event receives the address of a local variable, which is valid only until this method
    // returns.
    dataSet_->DataEvent(deFocusControl, reinterpret_cast<intptr_t>(&f));
}

// ------------------------------------------------------------ TStringField

Variant TStringField::Convert(const Variant& v) const {
    // A boolean becomes the text "True" or "False"; any other value goes through VarToStr. The
    // result is then cut to size_ characters.
    std::string s = v.Type() == varBoolean ? (v.AsBoolean() ? "True" : "False") : VarToStr(v);
    return Variant(cutChars(s, size_));
}

// Skips SetAsVariant's null check and Convert. The text is only cut to size_ characters.
void TStringField::SetAsString(const std::string& s) { SetData(Variant(cutChars(s, size_))); }

// Empty text reads as 0. Any other text that is not an integer throws EConvertError.
int TStringField::AsInteger() const {
    std::string s = AsString();
    if (s.empty()) return 0;
    int v;
    if (!TryStrToInt(s, v)) throw EConvertError(Format(SInvalidInteger, s));
    return v;
}

double TStringField::AsFloat() const {
    std::string s = AsString();
    if (s.empty()) return 0;
    return StrToFloat(s);
}

// Trims the text and compares in upper case. Only a first letter of T or Y means true, so "yes"
// and "TRUE" are true, while "1" and "no" are false.
bool TStringField::AsBoolean() const {
    std::string s = UpperCase(Trim(AsString()));
    if (s.empty()) return false;
    return s[0] == 'T' || s[0] == 'Y';
}

// ----------------------------------------------------------- number fields

bool TNumericField::IsValidChar(char32_t c) const {
    // Checks single keystrokes only, not where they fall, so "1-2" passes here and fails later in
    // Convert.
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

// Both bounds at 0 means no range is set. With MinValue 1 and MaxValue 10, the value 11 raises
// SFieldRangeError.
void TNumericField::CheckRange(double v) const {
    if ((minValue_ != 0 || maxValue_ != 0) && (v < minValue_ || v > maxValue_))
        DatabaseError(Format(SFieldRangeError, v, minValue_, maxValue_));
}

// Only numeric fields can have a range. Explicit bounds win; otherwise the bounds come from the
// storage type. A word field with no MinValue or MaxValue gets 0..65535.
bool FieldValueRange(const TField* f, double& lo, double& hi) {
    auto* n = dynamic_cast<const TNumericField*>(f);
    if (!n) return false;
    lo = n->MinValue();
    hi = n->MaxValue();
    if (lo != 0 || hi != 0) return true;
    switch (f->DataType()) {
    case ftSmallint: lo = -32768, hi = 32767; return true;
    case ftWord: lo = 0, hi = 65535; return true;
    // A large integer has no range, so Convert skips the range check for it.
    case ftLargeint: return false;
    default:
        // Any other integer field gets the signed 32-bit range. Float-based numeric fields get no
        // range here.
        if (!dynamic_cast<const TIntegerField*>(f)) return false;
        lo = -2147483648.0, hi = 2147483647.0;
        return true;
    }
}

bool TIntegerField::IsValidChar(char32_t c) const { return (c >= '0' && c <= '9') || c == '+' || c == '-'; }

// Text is trimmed and parsed as a 64-bit integer. Floats, currency and dates are rounded. Any
// other type is read as an integer.
Variant TIntegerField::Convert(const Variant& v) const {
    int64_t n;
    if (VarIsStr(v)) {
        std::string s = Trim(VarToStr(v));
        if (!TryStrToInt64(s, n)) DatabaseError(Format(SInvalidInteger, s));
    } else if (VarIsFloat(v) || v.Type() == varCurrency || v.Type() == varDate) {
        n = Round(v.AsDouble());
    } else {
        n = v.AsInt64();
    }
    double lo = 0, hi = 0;
    // The range is checked on the 64-bit value before narrowing, so 40000 typed into a smallint
    // field raises a range error instead of wrapping.
    if (FieldValueRange(this, lo, hi) && (double(n) < lo || double(n) > hi))
        DatabaseError(Format(SFieldRangeError, double(n), lo, hi));
    // Large integers keep all 64 bits. Every other integer field is stored as int.
    if (dataType_ == ftLargeint) return Variant(static_cast<long long>(n));
    return Variant(int(n));
}

// Blank text clears the field instead of raising a conversion error. The float, currency, boolean
// and date SetAsString methods below do the same.
void TIntegerField::SetAsString(const std::string& s) {
    if (Trim(s).empty()) {
        Clear();
        return;
    }
    SetAsVariant(Variant(s));
}

// The raw digits, with no formats applied; GetText goes through FormatText, which does apply them.
std::string TIntegerField::AsString() const {
    Variant v = GetValue();
    return isNullish(v) ? "" : IntToStr(static_cast<long long>(v.AsInt64()));
}

std::string TIntegerField::FormatText(const Variant& v, bool displayText) const {
    // DisplayFormat is used for display text, and also for editing when EditFormat is empty. So
    // DisplayFormat "#,##0" with no EditFormat formats both.
    const std::string& fmt = displayText || EditFormat().empty() ? DisplayFormat() : EditFormat();
    if (fmt.empty()) return IntToStr(static_cast<long long>(v.AsInt64()));
    return FormatFloat(fmt, double(v.AsInt64()));
}

// Text has to parse as a float. Only explicit MinValue/MaxValue bounds are checked, because
// CheckRange does not use FieldValueRange.
Variant TFloatField::Convert(const Variant& v) const {
    double d;
    if (VarIsStr(v)) {
        std::string s = Trim(VarToStr(v));
        if (!TryStrToFloat(s, d)) DatabaseError(Format(SInvalidFloat, s));
    } else {
        d = v.AsDouble();
    }
    CheckRange(d);
    return Variant(d);
}

void TFloatField::SetAsString(const std::string& s) {
    if (Trim(s).empty()) {
        Clear();
        return;
    }
    SetAsVariant(Variant(s));
}

std::string TFloatField::AsString() const {
    Variant v = GetValue();
    if (isNullish(v)) return "";
    // A value stored as Currency is printed with currency conversion instead of going through
    // double.
    if (v.Type() == varCurrency) return CurrToStr(v.AsCurrency());
    return FloatToStr(v.AsDouble());
}

// Currency values stay in Currency arithmetic. With currency_ set, display text uses the currency
// form and editing uses the fixed form, both with CurrencyDecimals decimals. Otherwise the general
// form is used with precision_ significant digits.
std::string TFloatField::FormatText(const Variant& v, bool displayText) const {
    const std::string& fmt = displayText || EditFormat().empty() ? DisplayFormat() : EditFormat();
    if (v.Type() == varCurrency) {
        ::Currency c = v.AsCurrency();
        if (!fmt.empty()) return FormatCurr(fmt, c);
        if (currency_) return CurrToStrF(c, displayText ? ffCurrency : ffFixed, FormatSettings.CurrencyDecimals);
        return CurrToStr(c);
    }
    double d = v.AsDouble();
    if (!fmt.empty()) return FormatFloat(fmt, d);
    if (currency_)
        return FloatToStrF(d, displayText ? ffCurrency : ffFixed, precision_, FormatSettings.CurrencyDecimals);
    return FloatToStrF(d, ffGeneral, precision_, 0);
}

// Integer values become Currency directly, with no trip through double; other non-text values go
// through FromDouble.
Variant TCurrencyField::Convert(const Variant& v) const {
    ::Currency c;
    if (VarIsStr(v)) {
        std::string s = Trim(VarToStr(v));
        if (!TryStrToCurr(s, c)) DatabaseError(Format(SInvalidFloat, s));
    } else if (v.Type() == varCurrency) {
        c = v.AsCurrency();
    } else if (VarIsOrdinal(v)) {
        c = ::Currency(static_cast<long long>(v.AsInt64()));
    } else {
        c = ::Currency::FromDouble(v.AsDouble());
    }
    CheckRange(c.ToDouble());
    return Variant(c);
}

void TCurrencyField::SetAsString(const std::string& s) {
    if (Trim(s).empty()) {
        Clear();
        return;
    }
    SetAsVariant(Variant(s));
}

// ---------------------------------------------------------- TBooleanField

namespace {
// "Yes;No" gives "Yes" and "No". "Yes" with no ';' gives an empty false text. An empty setting
// gives "True" and "False".
void boolTexts(const std::string& displayValues, std::string& t, std::string& f) {
    if (displayValues.empty()) {
        t = "True";
        f = "False";
        return;
    }
    size_t p = displayValues.find(';');
    t = displayValues.substr(0, p);
    f = p == std::string::npos ? "" : displayValues.substr(p + 1);
}
} // namespace

// The configured words are tried first, then the built-in ones. With DisplayValues "Ja;Nein",
// "nein" is false and "-1" is true.
Variant TBooleanField::Convert(const Variant& v) const {
    if (VarIsStr(v)) {
        std::string s = Trim(VarToStr(v)), t, f;
        boolTexts(displayValues_, t, f);
        if (AnsiSameText(s, t)) return Variant(true);
        if (AnsiSameText(s, f)) return Variant(false);
        if (SameText(s, "True") || s == "1" || s == "-1") return Variant(true);
        if (SameText(s, "False") || s == "0") return Variant(false);
        // DatabaseError always throws, so control never falls through to the non-text path.
        DatabaseError(Format(SInvalidBoolean, s));
    }
    return Variant(v.AsBoolean());
}

void TBooleanField::SetAsString(const std::string& s) {
    if (Trim(s).empty()) {
        Clear();
        return;
    }
    SetAsVariant(Variant(s));
}

// The same words are used for display and for editing.
std::string TBooleanField::FormatText(const Variant& v, bool) const {
    std::string t, f;
    boolTexts(displayValues_, t, f);
    return v.AsBoolean() ? t : f;
}

// --------------------------------------------------------- date and time

Variant TDateTimeField::Convert(const Variant& v) const {
    // A text parse failure raises EConvertError, not EDatabaseError as the number fields do. A
    // date field keeps the whole-day part and a time field keeps only the fraction, so 45000.75
    // becomes 45000.0 or 0.75.
    TDateTime d;
    if (VarIsStr(v)) {
        std::string s = Trim(VarToStr(v));
        bool ok = dataType_ == ftTime ? TryStrToTime(s, d) : TryStrToDateTime(s, d);
        if (!ok)
            throw EConvertError(Format(dataType_ == ftTime   ? SInvalidTime
                                       : dataType_ == ftDate ? SInvalidDate
                                                             : SInvalidDateTime,
                                       s));
    } else {
        d = VarToDateTime(v);
    }
    if (dataType_ == ftDate) d = TDateTime(std::floor(d.Val));
    if (dataType_ == ftTime) d = TDateTime(d.Val - std::floor(d.Val));
    return Variant(d);
}

void TDateTimeField::SetAsString(const std::string& s) {
    if (Trim(s).empty()) {
        Clear();
        return;
    }
    SetAsVariant(Variant(s));
}

// DisplayFormat applies only to display text. Edit text always uses the short date and time forms.
std::string TDateTimeField::FormatText(const Variant& v, bool displayText) const {
    TDateTime d = VarToDateTime(v);
    if (displayText && !DisplayFormat().empty()) return FormatDateTime(DisplayFormat(), d);
    switch (dataType_) {
    case ftDate: return DateToStr(d);
    case ftTime: return TimeToStr(d);
    default: return DateTimeToStr(d);
    }
}

// ------------------------------------------------------------------ blobs

std::string TBlobField::AsString() const {
    Variant v = GetValue();
    return isNullish(v) ? "" : VarToStr(v);
}

Variant TBlobField::Convert(const Variant& v) const { return Variant(VarToStr(v)); }

// Memos show their text when editing. Everything else shows the type name in parentheses,
// upper-cased when there is content, so "(Blob)" when empty and "(BLOB)" when not.
std::string TBlobField::FormatText(const Variant& v, bool displayText) const {
    if (!displayText && (dataType_ == ftMemo || dataType_ == ftFmtMemo)) return VarToStr(v);
    std::string name = FieldTypeName(dataType_);
    if (!isNullish(v) && !VarToStr(v).empty()) name = UpperCase(name);
    return "(" + name + ")";
}

// Reads from position 0 whatever the stream's current position. An empty stream stores Null.
void TBlobField::LoadFromStream(TStream* s) {
    s->SetPosition(0);
    std::string bytes = s->ReadRest();
    SetAsVariant(bytes.empty() ? Null() : Variant(bytes));
}

// A null field writes zero bytes.
void TBlobField::SaveToStream(TStream* s) const {
    std::string bytes = IsNull() ? std::string() : VarToStr(GetValue());
    s->WriteBuffer(bytes);
}

// The stream closes when f goes out of scope, after the load has finished.
void TBlobField::LoadFromFile(const std::string& path) {
    TFileStream f(path, fmOpenRead);
    LoadFromStream(&f);
}

void TBlobField::SaveToFile(const std::string& path) const {
    TFileStream f(path, fmCreate);
    SaveToStream(&f);
}

// --------------------------------------------------------------- factories

TField* CreateFieldOfType(TFieldType type, TComponent* owner) {
    switch (type) {
    case ftString:
    case ftFixedChar:
    case ftWideString: return new TStringField(owner, type);
    case ftSmallint: return new TSmallintField(owner);
    case ftInteger: return new TIntegerField(owner);
    case ftWord: return new TWordField(owner);
    case ftAutoInc: return new TAutoIncField(owner);
    case ftLargeint: return new TLargeintField(owner);
    case ftBoolean: return new TBooleanField(owner);
    case ftFloat: return new TFloatField(owner);
    case ftCurrency: return new TCurrencyField(owner);
    case ftBCD:
    case ftFMTBcd: return new TBCDField(owner);
    case ftDate: return new TDateField(owner);
    case ftTime: return new TTimeField(owner);
    case ftDateTime:
    case ftTimeStamp: return new TDateTimeField(owner);
    case ftMemo:
    case ftFmtMemo: return new TMemoField(owner);
    case ftGraphic: return new TGraphicField(owner);
    case ftBlob:
    case ftBytes:
    case ftVarBytes:
    case ftTypedBinary:
    case ftParadoxOle:
    case ftDBaseOle: return new TBlobField(owner, type);
    default: DatabaseError(std::string("Field type ") + FieldTypeName(type) + " not supported");
    }
}

TField* TFieldDef::CreateField(TComponent* owner) const {
    TField* f = CreateFieldOfType(DataType, owner);
    f->SetFieldName(Name);
    // Text fields always take the definition's size, even 0. Other types take it only when it is
    // positive.
    if (DataType == ftString || DataType == ftFixedChar || DataType == ftWideString || Size > 0) f->SetSize(Size);
    f->SetRequired(Required);
    if (auto* ff = dynamic_cast<TFloatField*>(f); ff && Precision > 0 && DataType == ftFloat)
        ff->SetPrecision(Precision);
    return f;
}

// -------------------------------------------------------- lists of fields

TField* TFields::FindField(const std::string& name) const {
    // Names are compared without regard to case, and the first match wins.
    for (TField* f : list_)
        if (AnsiSameText(f->FieldName(), name)) return f;
    return nullptr;
}

// Throws a message naming the owning data set instead of returning null.
TField* TFields::FieldByName(const std::string& name) const {
    TField* f = FindField(name);
    if (!f) DatabaseError("Field '" + name + "' not found", owner_);
    return f;
}

int TFields::IndexOf(const TField* f) const {
    for (size_t i = 0; i < list_.size(); ++i)
        if (list_[i] == f) return int(i);
    return -1;
}

TFieldDef& TFieldDefs::Add(const std::string& name, TFieldType type, int size, bool required) {
    TFieldDef d;
    d.Name = name;
    d.DataType = type;
    d.Size = size;
    d.Required = required;
    // FieldNo is 1-based and comes from the definition's position at the time it is added.
    d.FieldNo = int(defs_.size()) + 1;
    defs_.push_back(d);
    return defs_.back();
}

// Case-insensitive search; the first match wins.
int TFieldDefs::IndexOf(const std::string& name) const {
    for (size_t i = 0; i < defs_.size(); ++i)
        if (AnsiSameText(defs_[i].Name, name)) return int(i);
    return -1;
}

TFieldDef* TFieldDefs::Find(const std::string& name) {
    int i = IndexOf(name);
    return i < 0 ? nullptr : &defs_[size_t(i)];
}

// Duplicate names are not checked, so IndexOf and Find see only the first one.
TIndexDef& TIndexDefs::Add(const std::string& name, const std::string& fields, TIndexOptions options) {
    TIndexDef d;
    d.Name = name;
    d.Fields = fields;
    d.Options = options;
    defs_.push_back(d);
    return defs_.back();
}

int TIndexDefs::IndexOf(const std::string& name) const {
    for (size_t i = 0; i < defs_.size(); ++i)
        if (AnsiSameText(defs_[i].Name, name)) return int(i);
    return -1;
}

TIndexDef* TIndexDefs::Find(const std::string& name) {
    int i = IndexOf(name);
    return i < 0 ? nullptr : &defs_[size_t(i)];
}
