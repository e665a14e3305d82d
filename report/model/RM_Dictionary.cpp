/*
 * Keeps three name/value lists (variables with their categories, field and data set aliases, data
 * source aliases), reads and writes them in the report stream and in dictionary files, answers
 * names during a build and fills the designer's lists. Loading runs readCurrent or readOld and
 * then afterRead, which normalises the category marker and prunes stale aliases. During a build
 * ResolveField stores field references in fieldCache_ for CachedField and GetValue. GetValue's
 * nested calls share evaluating_ and useValues_. Names match case-insensitively through SameText,
 * and cache keys are upper-cased.
 */
#include "report/model/RM_Dictionary.h"

#include <algorithm>

#include "BuildCeilings.h"
#include "DB.h"
#include "Dialogs.h"
#include "Forms.h"
#include "Gbk.h"
#include "ScopeExit.h"
#include "SysUtils.h"
#include "report/io/RM_Stream.h"
#include "report/model/RM_Report.h"
#include "report/model/RM_Utils.h"
#include "report/script/RM_Parser.h"

namespace {
const char* const kDictSig = "VodidiVerovev Dictionary File\x1A";

// The system variables of the old layout, by their number.
const char* const kOldSystemNames[] = {"Page#",     "ApplicationPath#", "Date#",    "Time#",   "DateTime#",
                                       "Line#",     "LineThough#",      "Column#",  "Current#", "TotalPages#"};

// Linear search where the first case-insensitive match wins, so a later duplicate is never
// returned; the pointer points into the vector and is invalid once it grows.
const TRMVariable* findIn(const std::vector<TRMVariable>& list, const std::string& name) {
    for (auto& v : list)
        if (SameText(v.Name, name)) return &v;
    return nullptr;
}

// A name with the value of the list entry, appended when missing.
void setIn(std::vector<TRMVariable>& list, const std::string& name, const std::string& value) {
    // Only the first match is updated and keeps its own spelling: setting "TOTAL" changes an
    // existing "Total" entry rather than adding one.
    for (auto& v : list)
        if (SameText(v.Name, name)) {
            v.Value = value;
            return;
        }
    list.push_back({name, value});
}

// The first entry name whose value is the alias, or the alias itself.
std::string realName(const std::vector<TRMVariable>& list, const std::string& alias) {
    // Reverse lookup by value: with duplicate alias values, the first entry's name is returned.
    for (auto& v : list)
        if (SameText(v.Value, alias)) return v.Name;
    return alias;
}

// The old layout's short string: a length byte and the bytes.
std::string readShortString(TStream& s) {
    // The length byte limits the string to 255 bytes; the bytes are converted from GBK to UTF-8.
    uint8_t n = RMReadByte(s);
    return GbkToUtf8(RMReadBytes(s, n));
}

// Takes the names by value and sorts that copy case-insensitively with AnsiCompareText; duplicates
// stay.
void replaceSorted(TStrings* list, std::vector<std::string> names) {
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return AnsiCompareText(a, b) < 0; });
    list->Clear();
    for (auto& n : names) list->Add(n);
}
} // namespace

// nullptr for a dictionary without a report; the parse, find and list helpers receive it as it is.
TComponent* TRMDataDictionary::componentOwner() const { return report_ ? report_->Owner() : nullptr; }

void TRMDataDictionary::Clear() {
    Variables.clear();
    FieldAliases.clear();
    DataSourceAliases.clear();
}

const TRMVariable* TRMDataDictionary::FindVariable(const std::string& name) const {
    for (auto& v : Variables)
        if (!v.Name.empty() && v.Name[0] != ' ' && SameText(v.Name, name)) return &v;
    return nullptr;
}
bool TRMDataDictionary::IsVariable(const std::string& name) const { return FindVariable(name) != nullptr; }

void TRMDataDictionary::SetVariable(const std::string& name, const std::string& value) {
    setIn(Variables, name, value);
}

// ---------------------------------------------------------------- streams

void TRMDataDictionary::LoadFromStream(TStream& s) { LoadFromStream(s, RMStreamVersion); }

// Clear runs first, so a stream load replaces the lists instead of merging; a negative version
// selects the old layout, and afterRead runs in both cases.
void TRMDataDictionary::LoadFromStream(TStream& s, int version) {
    Clear();
    Version = version;
    if (Version < 0)
        readOld(s);
    else
        readCurrent(s, false);
    afterRead();
}

void TRMDataDictionary::readCurrent(TStream& s, bool merge) {
    // Above version 30 a leading word precedes the lists; it is read and discarded (SaveToStream
    // writes 1 there).
    if (Version > 30) RMReadWord(s);
    // The order of the lists must match SaveToStream: variables, field aliases, data source
    // aliases, each with a count.
    for (auto* list : {&Variables, &FieldAliases, &DataSourceAliases}) {
        int n = RMReadInteger(s);
        // Each entry takes at least six bytes: a count beyond what the
        // stream holds is a damaged file, not a reason to allocate.
        if (n < 0 || n > (s.Size() - s.Position()) / 6) throw EReadError("读取数据出错");
        for (int i = 0; i < n; ++i) {
            std::string name = RMReadString(s);
            std::string value = RMReadString(s);
            // Merging updates a name already present or appends it; a plain load appends entries
            // as stored, duplicates included.
            if (merge)
                setIn(*list, name, value);
            else
                list->push_back({std::move(name), std::move(value)});
        }
    }
}

void TRMDataDictionary::readOld(TStream& s) {
    // Entries of the old layout carry their own values; the names list that
    // follows gives the order, taking each kept value by its name.
    std::vector<TRMVariable> kept;
    int n = RMReadInteger(s);
    // An old entry takes at least eight bytes: the kind byte, the four-byte number and three
    // length bytes.
    if (n < 0 || n > (s.Size() - s.Position()) / 8) throw EReadError("读取数据出错");
    for (int i = 0; i < n; ++i) {
        uint8_t kind = RMReadByte(s);
        int32_t number = RMReadInteger(s);
        std::string s1 = readShortString(s), s2 = readShortString(s), s3 = readShortString(s);
        std::string value;
        // Kind 2 is a system variable: number 1 takes s2, and 0–9 otherwise take the table name,
        // e.g. 3 gives "Time#". Kind 1 builds a field reference, e.g. s1 "Orders" and s2 "Qty"
        // give Orders."Qty". Any other kind leaves the value empty.
        if (kind == 2)
            value = number == 1 ? s2 : number >= 0 && number < 10 ? kOldSystemNames[number] : "";
        else if (kind == 1)
            value = s1 + ".\"" + s2 + "\"";
        // Kept under " " + s3 so that the blank-prefixed names of the memo find it.
        setIn(kept, " " + s3, value);
    }
    for (const std::string& name : RMReadVersionedMemo(s)) {
        // Only blank-prefixed names look up a kept value; any other name gets an empty value.
        const TRMVariable* k = !name.empty() && name[0] == ' ' ? findIn(kept, name) : nullptr;
        Variables.push_back({name, k ? k->Value : std::string()});
    }
}

// Example of the turn-around: [" Sum", "Totals"]… is only flipped when the first name is plain, so
// ["Totals", " Sum"] becomes [" Totals", "Sum"], and names losing the blank are cut to 255
// characters.
void TRMDataDictionary::afterRead() {
    // Old dictionaries marked variables, not categories, with the blank: a
    // list that starts with a plain name is turned around.
    if (!Variables.empty() && !Variables[0].Name.empty() && Variables[0].Name[0] != ' ')
        for (auto& v : Variables)
            v.Name = !v.Name.empty() && v.Name[0] == ' ' ? v.Name.substr(1, 255) : " " + v.Name;
    // Also true for the old layout's -1. A field alias with an empty value survives only when
    // RMParseDataField yields a field name; a parse exception counts as no field.
    if (Version < 30) {
        // Hidden fields that no longer exist, and data sources without an
        // alias, were kept by older designers: they are dropped.
        TComponent* owner = componentOwner();
        std::erase_if(FieldAliases, [&](const TRMVariable& v) {
            if (!v.Value.empty()) return false;
            TDataSet* ds = nullptr;
            std::string field;
            try {
                RMParseDataField(owner, v.Name, ds, field);
            } catch (const Exception&) {
                field.clear();
            }
            return field.empty();
        });
        std::erase_if(DataSourceAliases, [](const TRMVariable& v) { return v.Value.empty(); });
    }
}

void TRMDataDictionary::SaveToStream(TStream& s) const {
    // Always writes 1 in the leading word, which readCurrent skips only when the version is above
    // 30.
    RMWriteWord(s, 1);
    for (auto* list : {&Variables, &FieldAliases, &DataSourceAliases}) {
        RMWriteInteger(s, int32_t(list->size()));
        for (auto& v : *list) {
            RMWriteString(s, v.Name);
            RMWriteString(s, v.Value);
        }
    }
}

// ---------------------------------------------------------------- files

void TRMDataDictionary::SaveToFile(const std::string& fileName) const {
    // ".rmd" is added only when the name has no extension at all.
    std::string f = ExtractFileExt(fileName).empty() ? fileName + ".rmd" : fileName;
    TMemoryStream m;
    // The global RMStreamVersion is set to 43 and stays so after the save; the header is the
    // version 43 followed by the signature.
    RMStreamVersion = 43;
    RMWriteInteger(m, 43);
    RMWriteString(m, kDictSig);
    SaveToStream(m);
    m.SaveToFile(f);
}

bool TRMDataDictionary::LoadFromFile(const std::string& fileName) { return readFile(fileName, false); }
bool TRMDataDictionary::MergeFromFile(const std::string& fileName) { return readFile(fileName, true); }

bool TRMDataDictionary::readFile(const std::string& fileName, bool merge) {
    if (fileName.empty()) return false;
    std::string f = fileName;
    // The name as given is tried first; ".rmd" is appended only when that file is missing and the
    // name has no extension.
    if (!FileExists(f) && ExtractFileExt(f).empty()) f += ".rmd";
    if (!FileExists(f)) return false;
    TMemoryStream m;
    // Files larger than BuildCeilings::MostFileBytes, or unreadable ones, fail with a message
    // carrying the reason.
    if (std::string whyNot; !m.TryLoadFromFile(f, whyNot, BuildCeilings::MostFileBytes)) {
        Application->MessageBox("不能打开文件：" + f + "\r" + whyNot, RMLoadStr(47206), MB_OK | MB_ICONERROR);
        return false;
    }
    // Read into a copy: a file that ends early leaves the dictionary as it
    // was, not half replaced.
    std::vector<TRMVariable> vars = Variables, fields = FieldAliases, sources = DataSourceAliases;
    const int wasVersion = Version;
    const uint8_t wasStreamVersion = RMStreamVersion;
    // Runs on every exit path, including success, so the global stream version is the caller's
    // again afterwards.
    ScopeExit restoreStreamVersion([&] { RMStreamVersion = wasStreamVersion; });
    try {
        int v = RMReadInteger(m);
        // Files of version 42 and later carry the signature after the version; a mismatch returns
        // before Clear, so the lists are untouched.
        if (v >= 42 && RMReadString(m) != kDictSig) {
            Application->MessageBox(RMLoadStr(47500), RMLoadStr(47206), MB_OK | MB_ICONERROR);
            return false;
        }
        // The global is a byte: 300 becomes 255 and -5 becomes 0, while Version keeps the value
        // unclamped.
        RMStreamVersion = uint8_t(std::clamp(v, 0, 255));
        Version = v;
        // Merging keeps the current lists and readCurrent updates them through setIn.
        if (!merge) Clear();
        readCurrent(m, merge);
        afterRead();
        return true;
    } catch (const Exception&) {
        Variables = std::move(vars);
        FieldAliases = std::move(fields);
        DataSourceAliases = std::move(sources);
        Version = wasVersion;
        return false;
    }
}

// ---------------------------------------------------------------- values

const TRMCacheItem* TRMDataDictionary::CachedField(const std::string& name) const {
    // Keys are upper-cased, so lookup is case-insensitive; an empty cache returns at once.
    if (fieldCache_.empty()) return nullptr;
    auto it = fieldCache_.find(UpperCase(name));
    return it == fieldCache_.end() ? nullptr : &it->second;
}

bool TRMDataDictionary::GetValue(const std::string& name, Variant& value) {
    value = Null();
    // A resolved field comes first: its data set is opened if inactive, and a field that has
    // vanished still gives true with Null.
    if (const TRMCacheItem* c = CachedField(name)) {
        if (!c->DataSet->Active()) c->DataSet->Open();
        if (TField* f = c->DataSet->FindField(c->FieldName)) value = RMGetFieldValue(f);
        return true;
    }
    const TRMVariable* dv = FindVariable(name);
    if (!dv) return false;
    // Lookup order after the dictionary check: engine-wide variables, then the report's variables,
    // both under the name as given.
    if (const Variant* g = RMVariables().Find(name)) return value = *g, true;
    if (report_)
        if (const Variant* r = report_->Variables.Find(name)) return value = *r, true;
    std::string u = UpperCase(name);
    // A name already being evaluated is a cycle: it is recorded in BuildErrors and answered as
    // Null with true, so the outer evaluation continues.
    if (evaluating_.count(u)) {
        if (report_) report_->BuildErrors.push_back("变量循环引用: " + name);
        return true;
    }
    // Blank text gives Null; without a report the raw text is returned unevaluated.
    if (Trim(dv->Value).empty()) return true;
    if (!report_) return value = dv->Value, true;
    // A chain of variables each naming the one before twice did twice the
    // work at each link: forty links outlasted any build.
    if (auto known = useValues_.find(u); known != useValues_.end()) return value = known->second, true;
    // However the work of a variable grows, the build's clock and Cancel
    // reach it.
    if (RMBuildStopping()) throw ERMExpressionError(report_->ErrorText.empty() ? "报表生成已停止." : report_->ErrorText);
    // Only the outermost call clears useValues_ at its end, and it never stores its own value, so
    // memoised values last for one top-level use.
    const bool outermost = evaluating_.empty();
    evaluating_.insert(u);
    // Also runs when Calc throws, so evaluating_ and the memo are reset even on an error or a
    // stop.
    ScopeExit done([&] {
        evaluating_.erase(u);
        if (outermost) useValues_.clear();
    });
    // The text is copied: evaluating may assign to this very variable.
    const std::string text = dv->Value;
    value = report_->Calc(text);
    if (!outermost) useValues_[u] = value;
    return true;
}

bool TRMDataDictionary::resolveReference(const std::string& name, const std::string& reference) {
    // The current band's data set is the default; RMParseDataField may replace ds from the
    // reference.
    TDataSet* ds = report_ ? RMGetBandDataSet(report_) : nullptr;
    std::string field;
    try {
        RMParseDataField(componentOwner(), reference, ds, field);
    } catch (const Exception&) {
        return false;
    }
    if (!ds || field.empty()) return false;
    // Overwrites any earlier entry for the name; ClearCache is the only place the cache is
    // emptied.
    fieldCache_[UpperCase(name)] = {ds, field};
    return true;
}

// A variable is always known; its value becomes a cached field when it
// reads as a field reference. Any other name with a "." is taken as
// DataSet.Field, the data set and field possibly given by their aliases.
bool TRMDataDictionary::ResolveField(const std::string& name) {
    if (CachedField(name)) return true;
    if (const TRMVariable* v = FindVariable(name)) {
        // The resolve result is ignored: a variable counts as known even when its value names no
        // field.
        if (v->Value.find('.') != std::string::npos) resolveReference(name, v->Value);
        return true;
    }
    // A dot inside quotes does not split, so a quoted field name may contain dots.
    const size_t dot = RMLastDotOutsideQuotes(name);
    std::string reference = name;
    if (dot != std::string::npos) {
        std::string dsPart = GetRealDataSetName(name.substr(0, dot));
        std::string fieldPart = RMRemoveQuotes(name.substr(dot + 1));
        const std::string upperDs = UpperCase(dsPart);
        // Example: entry {"Orders.Qty", "Quantity"} and name "Orders.Quantity" give fieldPart
        // "Qty" and reference Orders."Qty"; without a matching alias the part is used as written.
        for (auto& a : FieldAliases)
            if (SameText(a.Value, fieldPart) && UpperCase(a.Name).starts_with(upperDs)) {
                fieldPart = a.Name.substr(a.Name.rfind('.') + 1);
                break;
            }
        reference = dsPart + ".\"" + fieldPart + "\"";
    }
    return resolveReference(name, reference);
}

// ---------------------------------------------------------------- names

bool TRMDataDictionary::IsDataSetEnabled(const std::string& name) const {
    // Case-insensitive: "Temp*" disables "TEMPORDERS", and a lone "*" disables every data set.
    for (const std::string& d : DisabledDataSets) {
        if (SameText(d, name)) return false;
        if (!d.empty() && d.back() == '*') {
            std::string prefix = d.substr(0, d.size() - 1);
            if (name.size() >= prefix.size() && SameText(name.substr(0, prefix.size()), prefix)) return false;
        }
    }
    return true;
}

std::string TRMDataDictionary::GetRealDataSetName(const std::string& alias) const {
    return realName(FieldAliases, alias);
}

std::string TRMDataDictionary::GetRealDataSourceName(const std::string& alias) const {
    return realName(DataSourceAliases, alias);
}

std::string TRMDataDictionary::GetRealFieldName(const std::string& alias) const {
    // Example: with {"Orders.Qty", "Quantity"}, the alias "Quantity" maps to "Orders.Qty" and then
    // to "Qty".
    std::string n = GetRealDataSetName(alias);
    size_t dot = n.rfind('.');
    return dot == std::string::npos ? n : n.substr(dot + 1);
}

std::string TRMDataDictionary::GetAliasName(const std::string& name) const {
    const TRMVariable* f = findIn(FieldAliases, name);
    // Field aliases are searched first; an empty alias value falls through and the name itself is
    // returned.
    if (f && !f->Value.empty()) return f->Value;
    const TRMVariable* d = findIn(DataSourceAliases, name);
    if (d && !d->Value.empty()) return d->Value;
    return name;
}

// ---------------------------------------------------------------- lists

void TRMDataDictionary::GetDataSetList(TStrings* list) const {
    TStringList found;
    RMGetComponents(componentOwner(), [](const TComponent* c) { return dynamic_cast<const TDataSet*>(c) != nullptr; },
                    &found, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < found.Count(); ++i) {
        const std::string n = found.Strings(i);
        if (!IsDataSetEnabled(n)) continue;
        // With no field aliases, every enabled data set is listed; once any exist, only data sets
        // with an entry are listed, shown by their alias when it is set.
        if (FieldAliases.empty()) {
            names.push_back(n);
        } else if (const TRMVariable* a = findIn(FieldAliases, n)) {
            names.push_back(a->Value.empty() ? n : a->Value);
        }
    }
    replaceSorted(list, std::move(names));
}

void TRMDataDictionary::GetFieldList(const std::string& dataSet, TStrings* list) const {
    TComponent* owner = componentOwner();
    std::string real = dataSet;
    TDataSet* ds = nullptr;
    try {
        // The name is tried as a component first, then as an alias; any exception leaves the list
        // empty.
        ds = dynamic_cast<TDataSet*>(RMFindComponentIn(owner, dataSet));
        if (!ds) {
            real = GetRealDataSetName(dataSet);
            ds = dynamic_cast<TDataSet*>(RMFindComponentIn(owner, real));
        }
    } catch (const Exception&) {
        ds = nullptr;
    }
    TStringList fields;
    if (ds) RMGetFieldNames(ds, &fields);
    list->Clear();
    for (int i = 0; i < fields.Count(); ++i) {
        const std::string f = fields.Strings(i);
        // Aliases are keyed "DataSet.Field" by the real data set name; an entry with an empty
        // value hides the field.
        const TRMVariable* a = findIn(FieldAliases, real + "." + f);
        if (!a)
            list->Add(f);
        else if (!a->Value.empty())
            list->Add(a->Value);
    }
}

void TRMDataDictionary::GetDataSourceList(TStrings* list) const {
    TStringList found;
    RMGetComponents(
        componentOwner(), [](const TComponent* c) { return dynamic_cast<const TRMDataset*>(c) != nullptr; }, &found,
        nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < found.Count(); ++i) {
        const std::string n = found.Strings(i);
        // Same rule as the data sets: once any data source alias exists, data sources without an
        // entry are left out.
        if (DataSourceAliases.empty()) {
            names.push_back(n);
        } else if (const TRMVariable* a = findIn(DataSourceAliases, n)) {
            names.push_back(a->Value.empty() ? n : a->Value);
        }
    }
    replaceSorted(list, std::move(names));
}

void TRMDataDictionary::GetCategoryList(TStrings* list) const {
    list->Clear();
    for (auto& v : Variables)
        if (!v.Name.empty() && v.Name[0] == ' ') list->Add(v.Name.substr(1));
}

void TRMDataDictionary::GetCategoryVariables(const std::string& category, TStrings* list) const {
    list->Clear();
    size_t i = 0;
    while (i < Variables.size() && !SameText(Variables[i].Name, " " + category)) ++i;
    for (++i; i < Variables.size(); ++i) {
        const std::string& n = Variables[i].Name;
        if (n.empty() || n[0] == ' ') break;
        list->Add(n);
    }
}
