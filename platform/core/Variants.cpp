// Variant storage and the conversion rules. Strings convert to numbers with
// "." as the decimal separator; dates convert to text as "yyyy-MM-dd" (with
// the time when there is one), like every other date in the program.
#include "Variants.h"

#include <cmath>
#include <new>

#include "SysUtils.h"

struct Variant::ArrayData {
    int low = 0;
    std::vector<Variant> items;
};

namespace {

// Each conversion that has no rule for the source type ends here, so a failed conversion always
// surfaces as EVariantError rather than as a default value.
[[noreturn]] void invalidConversion() { throw EVariantError("Invalid variant type conversion"); }

// Covers only the integer tags; varBoolean also keeps its value in i_ but is deliberately left
// out, so callers test it separately where True must read as -1.
bool isIntegerType(int t) {
    switch (t) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64: return true;
    default: return false;
    }
}

} // namespace

Variant::Variant(const char* v) : type_(varString), s_(v ? v : "") {}

// The caller must already have set type_, since IsArray picks which union member is constructed in
// place; copying an array shares the same ArrayData, and the mutating paths (operator[],
// VarArrayRedim) clone it before writing.
void Variant::copyOwned(const Variant& o) {
    if (o.IsArray())
        new (&arr_) std::shared_ptr<ArrayData>(o.arr_);
    else
        new (&s_) std::string(o.s_);
}

// Moves the live member into this object's raw storage, then destroys the source member by hand so
// that nothing owned is left constructed in o.
void Variant::moveOwned(Variant& o) noexcept {
    if (o.IsArray()) {
        new (&arr_) std::shared_ptr<ArrayData>(std::move(o.arr_));
        o.arr_.~shared_ptr();
    } else {
        new (&s_) std::string(std::move(o.s_));
        o.s_.~basic_string();
    }
    o.i_ = 0;
}

// Destroys whichever member is live, chosen by the current type_, so it must run before type_
// changes.
void Variant::dropOwned() noexcept {
    if (IsArray())
        arr_.~shared_ptr();
    else
        s_.~basic_string();
    i_ = 0;
}

// o.type_ is cleared only after moveOwned, because moveOwned reads o's type to decide which member
// to move; clearing it first would move the wrong member.
void Variant::assignOwned(Variant&& o) noexcept {
    if (owns()) dropOwned();
    type_ = o.type_;
    i_ = o.i_;
    if (o.owns()) moveOwned(o);
    o.type_ = varEmpty;
}

// Integer tags are checked before the switch so that every width shares one case.
std::string Variant::AsString() const {
    if (isIntegerType(type_)) return IntToStr(i_);
    switch (type_) {
    case varEmpty: return "";
    case varString: return s_;
    case varBoolean: return i_ ? "True" : "False";
    case varSingle:
    case varDouble: return FloatToStr(d_);
    case varCurrency: return CurrToStr(Currency::FromRaw(i_));
    case varDate: return DateTimeToStr(TDateTime(d_));
    default: invalidConversion();
    }
}

double Variant::AsDouble() const {
    if (isIntegerType(type_)) return double(i_);
    switch (type_) {
    case varEmpty: return 0;
    // True converts to -1, not 1, both here and in AsInt64 and AsCurrency.
    case varBoolean: return i_ ? -1 : 0;
    case varSingle:
    case varDouble:
    case varDate: return d_;
    case varCurrency: return Currency::FromRaw(i_).ToDouble();
    case varString: {
        double v;
        // Text is parsed with "." as the decimal separator; text that is not a number throws
        // instead of giving 0.
        if (!TryStrToFloat(s_, v)) invalidConversion();
        return v;
    }
    default: invalidConversion();
    }
}

int64_t Variant::AsInt64() const {
    if (isIntegerType(type_)) return i_;
    switch (type_) {
    case varEmpty: return 0;
    case varBoolean: return i_ ? -1 : 0;
    case varCurrency: return ::Round(Currency::FromRaw(i_).ToDouble());
    case varString: {
        // Integer parsing is tried first, so "9007199254740993" keeps every digit instead of
        // passing through a double.
        int64_t v;
        if (TryStrToInt64(s_, v)) return v;
        double d;
        if (!TryStrToFloat(s_, d)) invalidConversion();
        // Round ties to even, so "2.5" gives 2 and "3.5" gives 4.
        return ::Round(d);
    }
    default: {
        double d = AsDouble();
        // The range is checked before Round casts to int64_t, so NaN, infinities and values near
        // 2^63 throw instead of converting.
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18) invalidConversion();
        return ::Round(d);
    }
    }
}

int Variant::AsInteger() const {
    int64_t v = AsInt64();
    if (v > 2147483647LL || v < -2147483648LL) throw EVariantError("Arithmetic overflow");
    return int(v);
}

Currency Variant::AsCurrency() const {
    // Integers become whole currency units, so 5 becomes 5.0000, not a raw amount of 5.
    if (isIntegerType(type_)) return Currency(int64_t(i_));
    switch (type_) {
    case varEmpty: return Currency();
    case varBoolean: return Currency(i_ ? -1 : 0);
    case varCurrency: return Currency::FromRaw(i_);
    case varString: {
        Currency c;
        if (!TryStrToCurr(s_, c)) invalidConversion();
        return c;
    }
    // FromDouble throws EInvalidOp on NaN or infinity and EOverflow when the scaled value leaves
    // the int64 range.
    default: return Currency::FromDouble(AsDouble());
    }
}

TDateTime Variant::AsDateTime() const {
    if (type_ == varString) {
        TDateTime d;
        if (!TryStrToDateTime(s_, d)) invalidConversion();
        return d;
    }
    // Any type other than a string is read as a number and used as the date serial.
    return TDateTime(AsDouble());
}

bool Variant::AsBoolean() const {
    if (isIntegerType(type_) || type_ == varBoolean) return i_ != 0;
    switch (type_) {
    case varEmpty: return false;
    case varCurrency: return i_ != 0;
    case varString: {
        bool b;
        if (!TryStrToBool(s_, b)) invalidConversion();
        return b;
    }
    // Floats and dates are true when nonzero.
    default: return AsDouble() != 0;
    }
}

Variant& Variant::operator[](int index) {
    if (!IsArray()) throw EVariantError("Variant is not an array");
    // Copy on write: while another Variant shares this array, it is cloned before a mutable
    // reference is handed out, so writes never show through the other copies.
    if (arr_.use_count() > 1) arr_ = std::make_shared<ArrayData>(*arr_);
    // Indices are relative to the low bound: with low 1, index 3 maps to items[2].
    int k = index - arr_->low;
    if (k < 0 || k >= int(arr_->items.size())) throw EVariantError("Variant or safe array index out of bounds");
    return arr_->items[size_t(k)];
}

// The read-only access never clones, so shared storage stays shared.
const Variant& Variant::operator[](int index) const {
    if (!IsArray()) throw EVariantError("Variant is not an array");
    int k = index - arr_->low;
    if (k < 0 || k >= int(arr_->items.size())) throw EVariantError("Variant or safe array index out of bounds");
    return arr_->items[size_t(k)];
}

int Variant::LowBound() const {
    if (!IsArray()) throw EVariantError("Variant is not an array");
    return arr_->low;
}

int Variant::HighBound() const {
    if (!IsArray()) throw EVariantError("Variant is not an array");
    // An empty array yields low - 1, for example -1 when low is 0.
    return arr_->low + int(arr_->items.size()) - 1;
}

bool operator==(const Variant& a, const Variant& b) { return VariantsEqual(a, b); }

int VarType(const Variant& v) { return v.Type(); }
bool VarIsNull(const Variant& v) { return v.IsNull(); }
bool VarIsEmpty(const Variant& v) { return v.IsEmpty(); }
// Clear means either Empty or Null.
bool VarIsClear(const Variant& v) { return v.IsEmpty() || v.IsNull(); }
bool VarIsArray(const Variant& v) { return v.IsArray(); }
bool VarIsStr(const Variant& v) { return v.Type() == varString || v.Type() == varOleStr; }
bool VarIsOrdinal(const Variant& v) { return isIntegerType(v.Type()) || v.Type() == varBoolean; }
bool VarIsFloat(const Variant& v) {
    return v.Type() == varSingle || v.Type() == varDouble || v.Type() == varCurrency || v.Type() == varDate;
}
// Unlike VarIsFloat, this counts Boolean and leaves out Date.
bool VarIsNumeric(const Variant& v) {
    return isIntegerType(v.Type()) || v.Type() == varBoolean || v.Type() == varSingle || v.Type() == varDouble ||
           v.Type() == varCurrency;
}

std::string VarToStr(const Variant& v) {
    // Arrays give an empty string here rather than throwing, as AsString would.
    if (v.IsNull() || v.IsEmpty() || v.IsArray()) return "";
    return v.AsString();
}

// Arrays still reach VarToStr and so come back as "", not as ifNull.
std::string VarToStrDef(const Variant& v, const std::string& ifNull) {
    if (v.IsNull() || v.IsEmpty()) return ifNull;
    return VarToStr(v);
}

TDateTime VarToDateTime(const Variant& v) { return v.AsDateTime(); }

// The flag bits are masked off for the name, and varArray adds a prefix: varArray | varVariant
// gives "Array Variant".
std::string VarTypeAsText(int t) {
    std::string base;
    switch (t & varTypeMask) {
    case varEmpty: base = "Empty"; break;
    case varNull: base = "Null"; break;
    case varSmallint: base = "Smallint"; break;
    case varInteger: base = "Integer"; break;
    case varSingle: base = "Single"; break;
    case varDouble: base = "Double"; break;
    case varCurrency: base = "Currency"; break;
    case varDate: base = "Date"; break;
    case varOleStr: base = "OleStr"; break;
    case varBoolean: base = "Boolean"; break;
    case varVariant: base = "Variant"; break;
    case varShortInt: base = "ShortInt"; break;
    case varByte: base = "Byte"; break;
    case varWord: base = "Word"; break;
    case varLongWord: base = "LongWord"; break;
    case varInt64: base = "Int64"; break;
    case varString: base = "String"; break;
    default: base = "Unknown"; break;
    }
    if (t & varArray) base = "Array " + base;
    return base;
}

Variant VarAsType(const Variant& v, int varType) {
    // An array converts only to its own full type, flags included, and that case reaches the
    // default branch and is returned as is.
    if (v.IsArray() && varType != v.Type()) invalidConversion();
    switch (varType) {
    case varEmpty: return Variant();
    case varNull: return Null();
    case varSmallint: {
        int x = v.AsInteger();
        // AsInteger has already rejected anything outside 32 bits; this narrows the range further
        // to 16 bits.
        if (x < -32768 || x > 32767) throw EVariantError("Arithmetic overflow");
        return Variant(int16_t(x));
    }
    case varInteger: return Variant(v.AsInteger());
    case varInt64: return Variant((long long)v.AsInt64());
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord: {
        // The value is held as int64 and only the tag is rewritten to the requested width.
        Variant r((long long)v.AsInt64());
        r.type_ = varType;
        return r;
    }
    case varSingle: return Variant(float(v.AsDouble()));
    case varDouble: return Variant(v.AsDouble());
    case varCurrency: return Variant(v.AsCurrency());
    case varDate: return Variant(v.AsDateTime());
    case varBoolean: return Variant(v.AsBoolean());
    case varString:
    case varOleStr: return Variant(v.AsString());
    case varVariant: return v;
    default:
        if (varType == v.Type()) return v;
        invalidConversion();
    }
}

Variant VarArrayCreate(int low, int high, int varType) {
    // high == low - 1 is allowed and makes an empty array.
    if (high < low - 1) throw EVariantError("Variant array bounds error");
    auto data = std::make_shared<Variant::ArrayData>();
    data->low = low;
    data->items.resize(size_t(high - low + 1));
    Variant v;
    // v starts Empty with no live member, so the shared pointer is constructed in place before
    // type_ marks it as an array; only the base type bits of varType are kept.
    new (&v.arr_) std::shared_ptr<Variant::ArrayData>(std::move(data));
    v.type_ = varArray | (varType & varTypeMask);
    return v;
}

Variant VarArrayOf(std::initializer_list<Variant> values) { return VarArrayOf(std::vector<Variant>(values)); }

Variant VarArrayOf(const std::vector<Variant>& values) {
    // Bounds run from 0 to size - 1, so an empty list gives an empty array with high bound -1.
    Variant v = VarArrayCreate(0, int(values.size()) - 1, varVariant);
    // The new data is not shared yet, so operator[] writes without cloning.
    for (size_t i = 0; i < values.size(); ++i) v[int(i)] = values[i];
    return v;
}

int VarArrayLowBound(const Variant& v, int dim) {
    // Arrays here have one dimension, so any dim other than 1 throws.
    if (dim != 1 || !v.IsArray()) throw EVariantError("Variant array bounds error");
    return v.LowBound();
}

int VarArrayHighBound(const Variant& v, int dim) {
    if (dim != 1 || !v.IsArray()) throw EVariantError("Variant array bounds error");
    return v.HighBound();
}

int VarArrayDimCount(const Variant& v) { return v.IsArray() ? 1 : 0; }

void VarArrayRedim(Variant& v, int highBound) {
    if (!v.IsArray()) throw EVariantError("Variant is not an array");
    if (highBound < v.LowBound() - 1) throw EVariantError("Variant array bounds error");
    // The storage is cloned first so that other Variants sharing it keep their length; the low
    // bound stays, items above the new high bound are dropped and new slots start as default
    // Variants.
    if (v.arr_.use_count() > 1) v.arr_ = std::make_shared<Variant::ArrayData>(*v.arr_);
    v.arr_->items.resize(size_t(highBound - v.arr_->low + 1));
}

namespace {

// Numbers compare as numbers; a string against a number compares as a
// number when the text is one. Returns false in `comparable` otherwise.
int compareValues(const Variant& a, const Variant& b, bool& comparable) {
    comparable = true;
    // Clear values sort first: Null, then Empty, then everything else.
    bool aClear = VarIsClear(a), bClear = VarIsClear(b);
    if (aClear || bClear) {
        if (aClear && bClear) {
            if (a.Type() == b.Type()) return 0;
            return a.IsNull() ? -1 : 1; // Null sorts before Empty
        }
        return aClear ? -1 : 1;
    }
    if (a.IsArray() || b.IsArray()) {
        if (!(a.IsArray() && b.IsArray())) {
            comparable = false;
            // An array against a non-array cannot be compared, and the array sorts last.
            return a.IsArray() ? 1 : -1;
        }
        int na = a.ArrayCount(), nb = b.ArrayCount();
        // Arrays compare element by element from their own low bounds, so their bounds may differ;
        // when one is a prefix of the other, the shorter sorts first.
        for (int i = 0; i < na && i < nb; ++i) {
            int c = compareValues(a[a.LowBound() + i], b[b.LowBound() + i], comparable);
            if (!comparable || c != 0) return c;
        }
        return na < nb ? -1 : (na > nb ? 1 : 0);
    }
    bool aStr = VarIsStr(a), bStr = VarIsStr(b);
    if (aStr && bStr) return AnsiCompareStr(a.AsString(), b.AsString());
    if (a.Type() == varCurrency && b.Type() == varCurrency) {
        Currency x = a.AsCurrency(), y = b.AsCurrency();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Integer pairs compare as int64 so that large values do not lose precision in a double.
    if (isIntegerType(a.Type()) && isIntegerType(b.Type())) {
        int64_t x = a.AsInt64(), y = b.AsInt64();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    double x, y;
    if (aStr) {
        // A non-numeric string on side a marks the pair as not comparable and sorts after; b is
        // not parsed in that case.
        if (!TryStrToFloat(a.AsString(), x)) {
            comparable = false;
            return 1;
        }
    } else {
        x = a.AsDouble();
    }
    if (bStr) {
        if (!TryStrToFloat(b.AsString(), y)) {
            comparable = false;
            return -1;
        }
    } else {
        y = b.AsDouble();
    }
    return x < y ? -1 : (x > y ? 1 : 0);
}

} // namespace

bool VariantsEqual(const Variant& a, const Variant& b) {
    bool comparable;
    int c = compareValues(a, b, comparable);
    // Pairs that cannot be compared are never equal, so "abc" against 5 is false while "5" against
    // 5 is true.
    return comparable && c == 0;
}

int VarCompareValue(const Variant& a, const Variant& b) {
    bool comparable;
    int c = compareValues(a, b, comparable);
    if (!comparable) {
        // Text that is no number against a number: order by the texts.
        int t = AnsiCompareStr(VarToStr(a), VarToStr(b));
        return t < 0 ? -1 : (t > 0 ? 1 : 0);
    }
    // The result is normalised to -1, 0 or 1, because AnsiCompareStr may return any sign-carrying
    // value.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
