/*
 * Loads and saves the report's data dictionary in three stored forms, resolves names to dictionary
 * variables or data-set fields, works out variable values, and builds the lists the designer
 * offers. ReadFromStream fills the three TfrVariables lists. IsVariable resolves a name and stores
 * each field it finds in cache_; GetValue and FieldOf read only that cache, so a field name gives
 * Null or false until IsVariable has seen it. GetValue evaluates a variable's text through
 * EngineParser, and all nested calls within one outer evaluation share useValues_. The listing
 * functions search the current report's owner and the application's components through
 * CollectComponentNames and FindComponentByPath.
 */
#include "report2/model/FR_Dictionary.h"

#include <algorithm>

#include "Application.h"
#include "BuildCeilings.h"
#include "DB.h"
#include "Gbk.h"
#include "ScopeExit.h"
#include "SysUtils.h"
#include "report2/build/FR_Band.h"
#include "report2/model/FR_DataSet.h"
#include "report2/model/FR_Report.h"
#include "report2/script/FR_Globals.h"
#include "report2/script/FR_Parser.h"

// Entry 1 is never handed out by ReadFromStream: a kind-2 entry with number 1 takes its own second
// string instead.
const std::vector<std::string>& SystemVariableNames() {
    static const std::vector<std::string> names = {"PAGE#",   "",        "DATE",     "TIME",      "LINE#",
                                                   "LINETHROUGH#", "COLUMN#", "CURRENT#", "TOTALPAGES"};
    return names;
}

// The field cache is left alone, so names cached before still resolve until ClearCache.
void TfrDataDictionary::Clear() {
    Variables.Clear();
    FieldAliases.Clear();
    BandDatasources.Clear();
}

namespace {
// A count, then that many name/value string pairs; a negative count is taken as a damaged stream.
void readList(TStream& s, TfrVariables& list) {
    int32_t n = StreamReadInt(s);
    if (n < 0) throw EReadError("读取数据出错");
    for (int32_t i = 0; i < n; ++i) {
        std::string name = ReadStringByVersion(s);
        list.SetVariable(name, ReadStringByVersion(s));
    }
}

// Null or empty values are written as empty text, so they read back as empty strings rather than
// Null.
void writeList(TStream& s, const TfrVariables& list) {
    StreamWriteInt(s, list.Count());
    for (int i = 0; i < list.Count(); ++i) {
        WriteTextToStream(s, list.GetName(i));
        const Variant v = list.GetValue(i);
        WriteTextToStream(s, v.IsNull() || v.IsEmpty() ? std::string() : v.AsString());
    }
}

// Null and empty variants count as the empty string here, for every search and comparison on
// values.
std::string valueText(const TfrVariables& list, int i) {
    Variant v = list.GetValue(i);
    return v.IsNull() || v.IsEmpty() ? std::string() : v.AsString();
}

// A length byte, then that many GBK bytes converted to UTF-8, so at most 255 bytes; only the
// oldest form uses it.
std::string shortString(TStream& s) { return GbkToUtf8(StreamReadBytes(s, StreamReadByte(s))); }
} // namespace

void TfrDataDictionary::ReadFromStream(TStream& s) {
    // Cleared first, so a throw partway through leaves the lists partly filled; ReadFromFile reads
    // into a separate dictionary for that reason.
    Clear();
    const int16_t form = StreamReadSmallInt(s);
    if (form == -2 || form == -1) {
        readList(s, Variables);
        readList(s, FieldAliases);
        readList(s, BandDatasources);
        if (form == -1) {
            // The older writer kept placeholders: a data set alias left
            // empty, and data sources without alias.
            for (int i = FieldAliases.Count() - 1; i >= 0; --i) {
                std::string ds, field;
                if (valueText(FieldAliases, i).empty() && !SplitDataSetField(FieldAliases.GetName(i), ds, field))
                    FieldAliases.Delete(i);
            }
            for (int i = BandDatasources.Count() - 1; i >= 0; --i)
                if (valueText(BandDatasources, i).empty()) BandDatasources.Delete(i);
        }
    } else {
        s.Seek(-2, soFromCurrent);
        TfrVariables values;
        int32_t n = StreamReadInt(s);
        if (n < 0) throw EReadError("读取数据出错");
        // Each entry is a kind byte, a number and three short strings a, b, c, stored under " " +
        // c. Kind 2 takes the system variable name at that number (number 1 takes b; out of range
        // gives ""). Kind 1 takes a."b", so a = Books and b = Title give Books."Title". Other
        // kinds give "".
        for (int32_t i = 0; i < n; ++i) {
            uint8_t kind = StreamReadByte(s);
            int32_t number = StreamReadInt(s);
            std::string a = shortString(s), b = shortString(s), c = shortString(s);
            std::string value;
            if (kind == 2)
                value = number == 1 ? b : (number >= 0 && number < int(SystemVariableNames().size()) ? SystemVariableNames()[size_t(number)] : "");
            else if (kind == 1)
                value = a + ".\"" + b + "\"";
            values.SetVariable(" " + c, value);
        }
        // Variable lines in order: a line without a leading blank is stored with an empty value,
        // and a blank-led line takes the value built for it above, or "" when none was built.
        for (const std::string& line : ReadLinesByVersion(s)) {
            if (line.empty() || line[0] != ' ')
                Variables.SetVariable(line, "");
            else
                Variables.SetVariable(line, values.GetVariable(line).IsNull() ? Variant("") : values.GetVariable(line));
        }
    }
    // Only the first name is checked, and an empty first name skips the toggle. Toggling turns "
    // Sales" into "Sales" and "Total" into " Total", so the first entry becomes a category.
    if (Variables.Count() > 0 && !Variables.GetName(0).empty() && Variables.GetName(0)[0] != ' ') {
        TfrVariables toggled;
        for (int i = 0; i < Variables.Count(); ++i) {
            std::string n = Variables.GetName(i);
            n = !n.empty() && n[0] == ' ' ? n.substr(1) : " " + n;
            toggled.SetVariable(n, Variables.GetValue(i));
        }
        Variables.Assign(toggled);
    }
}

void TfrDataDictionary::WriteToStream(TStream& s) {
    // Always writes the current form, whatever form was read.
    StreamWriteSmallInt(s, -2);
    writeList(s, Variables);
    writeList(s, FieldAliases);
    writeList(s, BandDatasources);
}

void TfrDataDictionary::ReadFromFile(const std::string& fileName) {
    TMemoryStream m;
    // Refused before it is read when it is no file of ours (a pipe would
    // hold the program, a device or a huge file fill the memory).
    if (std::string whyNot; !m.TryLoadFromFile(fileName, whyNot, BuildCeilings::MostFileBytes))
        throw EFOpenError("不能打开文件：" + fileName + "\r" + whyNot);
    // Read into a separate dictionary, so a throw leaves this one's lists as they were;
    // DisabledDatasets is not stored in the file and is kept.
    TfrDataDictionary read;
    // Skips the version byte that WriteToFile puts first; its value is not checked.
    StreamReadByte(m);
    read.ReadFromStream(m);
    Variables.Assign(read.Variables);
    FieldAliases.Assign(read.FieldAliases);
    BandDatasources.Assign(read.BandDatasources);
}

void TfrDataDictionary::WriteToFile(const std::string& fileName) {
    TMemoryStream m;
    StreamWriteByte(m, frCurrentVersion);
    WriteToStream(m);
    AtomicWriteFile(fileName, m.Bytes());
}

// Scans from the end, flipping the quoted state at each double quote; the first dot met outside
// quotes is the split. Books."A.B" gives Books and A.B, and db.Books.Title gives db.Books and
// Title.
bool TfrDataDictionary::SplitDataSetField(const std::string& text, std::string& dataSet, std::string& field) {
    bool quoted = false;
    for (size_t i = text.size(); i-- > 0;) {
        if (text[i] == '"') quoted = !quoted;
        if (text[i] == '.' && !quoted) {
            dataSet = text.substr(0, i);
            field = UnquoteText(text.substr(i + 1));
            return true;
        }
    }
    return false;
}

bool TfrDataDictionary::DataSetAllowed(const std::string& name) const {
    for (const std::string& d : DisabledDatasets) {
        if (SameText(d, name)) return false;
        // The prefix is the entry without its star, so "Orders*" blocks both "Orders2" and
        // "Orders", and an entry of just "*" blocks every name.
        if (!d.empty() && d.back() == '*' && name.compare(0, d.size() - 1, d, 0, d.size() - 1) == 0) return false;
    }
    return true;
}

namespace {
// Reverse lookup: the name of the first entry whose value matches the text case-blind, or the text
// itself when none does, so a name without an alias passes through unchanged.
std::string keyOfValue(const TfrVariables& list, const std::string& value) {
    for (int i = 0; i < list.Count(); ++i)
        if (SameText(valueText(list, i), value)) return list.GetName(i);
    return value;
}
} // namespace

std::string TfrDataDictionary::AliasToRealName(const std::string& alias) const { return keyOfValue(FieldAliases, alias); }

std::string TfrDataDictionary::AliasToRealDataSource(const std::string& alias) const {
    return keyOfValue(BandDatasources, alias);
}

std::string TfrDataDictionary::AliasToRealFieldName(const std::string& alias) const {
    // Keeps what follows the last dot of the real name, so an alias of "Books.Title" gives
    // "Title".
    std::string real = AliasToRealName(alias);
    size_t dot = real.rfind('.');
    return dot == std::string::npos ? real : real.substr(dot + 1);
}

// Field aliases are searched before data-source aliases; an unknown name or an empty alias gives
// the name back.
std::string TfrDataDictionary::RealNameToAlias(const std::string& name) const {
    std::string r;
    if (FieldAliases.IndexOf(name) >= 0)
        r = valueText(FieldAliases, FieldAliases.IndexOf(name));
    else if (BandDatasources.IndexOf(name) >= 0)
        r = valueText(BandDatasources, BandDatasources.IndexOf(name));
    return r.empty() ? name : r;
}

std::vector<std::string> TfrDataDictionary::ListCategories() const {
    std::vector<std::string> out;
    for (int i = 0; i < Variables.Count(); ++i) {
        const std::string n = Variables.GetName(i);
        if (!n.empty() && n[0] == ' ') out.push_back(n.substr(1));
    }
    return out;
}

// A category's variables are the entries after its blank-led name up to the next blank-led name;
// an unknown category gives none.
std::vector<std::string> TfrDataDictionary::ListVariables(const std::string& category) const {
    std::vector<std::string> out;
    int i = Variables.IndexOf(" " + category);
    if (i < 0) return out;
    for (++i; i < Variables.Count(); ++i) {
        const std::string n = Variables.GetName(i);
        if (!n.empty() && n[0] == ' ') break;
        out.push_back(n);
    }
    return out;
}

// ------------------------------------------------------------ data fields

TComponent* FindComponentByPath(TComponent* owner, const std::string& name) {
    // Only a bare name is looked up under owner. A dotted name looks its first part up among the
    // application's components, and the rest is resolved again from there.
    const size_t dot = name.find('.');
    if (dot == std::string::npos) return owner ? owner->FindComponent(name) : nullptr;
    TComponent* form = Application ? Application->FindComponent(name.substr(0, dot)) : nullptr;
    return form ? FindComponentByPath(form, name.substr(dot + 1)) : nullptr;
}

Variant FieldValueToVariant(TField* field) {
    TDataSet* ds = field->DataSet();
    if (ds && !ds->Active()) ds->Open();
    if (field->OnGetText || field->DataType() == ftLargeint) return field->DisplayText();
    if (field->IsNull()) {
        switch (field->DataType()) {
        case ftString:
        case ftWideString:
        case ftMemo: return std::string();
        case ftBoolean: return false;
        default: return 0;
        }
    }
    return field->Value();
}

// Linear search compared case-blind; the first matching key wins.
const TfrDataDictionary::CacheItem* TfrDataDictionary::cached(const std::string& name) const {
    for (auto& [key, item] : cache_)
        if (SameText(key, name)) return &item;
    return nullptr;
}

// "ds.field" with the field part in double quotes or not, the data set
// found among the components of the report's owner.
bool TfrDataDictionary::resolveField(const std::string& reference, CacheItem& item) const {
    std::string ds, field;
    if (!SplitDataSetField(reference, ds, field)) return false;
    // Without a current report the owner is nullptr, so only dotted "Form.Name" data sets can be
    // found. A FindField that throws counts as a field not found.
    auto* owner = CurrentReport ? dynamic_cast<TComponent*>(CurrentReport->Owner()) : nullptr;
    auto* dataSet = dynamic_cast<TDataSet*>(FindComponentByPath(owner, ds));
    if (!dataSet) return false;
    try {
        if (!dataSet->FindField(field)) return false;
    } catch (const Exception&) {
        return false;
    }
    item = {dataSet, field};
    return true;
}

// Checks in order: the cache, then the dictionary, then "ds.field" with aliases translated.
bool TfrDataDictionary::IsVariable(const std::string& name) {
    if (cached(name)) return true;
    CacheItem item;
    const int dict = Variables.IndexOf(name);
    // Blank-led names are categories, never variables. A dictionary variable is true even when its
    // value is an expression; when its value resolves as a field, the variable's own name is
    // cached as that field, so GetValue then reads the field instead of evaluating the text.
    if (dict >= 0 && !name.empty() && name[0] != ' ') {
        const std::string value = valueText(Variables, dict);
        if (value.find('.') != std::string::npos && resolveField(value, item)) cache_.push_back({name, item});
        return true;
    }
    std::string ds, field;
    if (!SplitDataSetField(name, ds, field)) return false;
    // Aliases stand for the real data set and field.
    const std::string realDs = AliasToRealName(ds);
    std::string realField = field;
    // Finds an entry whose alias equals the field and whose key starts with the real data set and
    // a dot. With FieldAliases {Books = B, Books.Title = Name}, "B.Name" gives realDs Books and
    // realField Title.
    for (int i = 0; i < FieldAliases.Count(); ++i) {
        const std::string key = FieldAliases.GetName(i);
        if (SameText(valueText(FieldAliases, i), field) && key.size() > realDs.size() &&
            SameText(key.substr(0, realDs.size()), realDs) && key[realDs.size()] == '.') {
            realField = UnquoteText(key.substr(realDs.size() + 1));
            break;
        }
    }
    // The field is quoted so that field names holding dots pass SplitDataSetField intact.
    if (!resolveField(realDs + ".\"" + realField + "\"", item)) return false;
    cache_.push_back({name, item});
    return true;
}

// True only for names cached as fields; a dictionary variable that holds an expression gives
// false.
bool TfrDataDictionary::FieldOf(const std::string& name, TDataSet*& dataSet, std::string& field) {
    const CacheItem* c = IsVariable(name) ? cached(name) : nullptr;
    if (!c) return false;
    dataSet = c->DataSet;
    field = c->Field;
    return true;
}

Variant TfrDataDictionary::GetValue(const std::string& name) {
    if (const CacheItem* c = cached(name)) {
        if (!c->DataSet->Active()) c->DataSet->Open();
        // A field that is no longer in its data set gives Null.
        if (TField* f = c->DataSet->FindField(c->Field)) return FieldValueToVariant(f);
        return Null();
    }
    const int dict = Variables.IndexOf(name);
    if (dict < 0) return Null();
    // A script variable overrides only dictionary variables; cached fields have already returned
    // above.
    if (ScriptVariables && ScriptVariables->IndexOf(name) >= 0) return ScriptVariables->GetVariable(name);
    const std::string value = valueText(Variables, dict);
    // With an empty value or no parser, the stored text is returned unevaluated.
    if (value.empty() || !EngineParser) return Variables.GetValue(dict);
    // A chain of variables each naming the one before twice did twice the
    // work at each link: thirty links outlasted any build.
    const std::string key = UpperCase(name);
    // Values found below the outermost level are reused for the rest of that evaluation. With A =
    // B + B and B = C + C, B is evaluated once at depth 2, stored, and found the second time. The
    // outermost value itself is not stored, because working_ is 1 there.
    if (auto known = useValues_.find(key); known != useValues_.end()) return known->second;
    // However the work of a variable grows, the build's clock and Cancel
    // reach it.
    if (BuildInterrupted()) throw EParserError("报表生成已停止.");
    ++working_;
    // Runs on a throw as well; when the outermost evaluation ends the map is emptied, so the next
    // top-level call works everything out afresh.
    ScopeExit done([this] {
        if (--working_ == 0) useValues_.clear();
    });
    Variant v = EngineParser->Evaluate(value);
    if (working_ > 1) useValues_[key] = v;
    return v;
}

// ------------------------------------------------------------ what the designer offers

namespace {
TComponent* reportOwner() { return CurrentReport ? dynamic_cast<TComponent*>(CurrentReport->Owner()) : nullptr; }

void sortNames(std::vector<std::string>& names) {
    // Case-blind, locale-aware ordering.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return AnsiCompareText(a, b) < 0; });
}
} // namespace

// Owner's components come first, under bare names. Then each other named application component
// contributes its children as "Holder.Name". Unnamed components and skip are left out, and owner
// is never listed twice.
std::vector<std::string> CollectComponentNames(TComponent* owner, const std::function<bool(const TComponent*)>& isOfClass,
                                               const TComponent* skip) {
    std::vector<std::string> out;
    auto listOf = [&](TComponent* holder) {
        for (int i = 0; i < holder->ComponentCount(); ++i) {
            TComponent* c = holder->Components(i);
            if (c == skip || c->Name().empty() || !isOfClass(c)) continue;
            out.push_back(holder == owner ? c->Name() : holder->Name() + "." + c->Name());
        }
    };
    if (owner) listOf(owner);
    if (Application)
        for (int i = 0; i < Application->ComponentCount(); ++i) {
            TComponent* holder = Application->Components(i);
            if (holder != owner && !holder->Name().empty()) listOf(holder);
        }
    return out;
}

TComponent* FindReportComponent(const std::string& name) { return FindComponentByPath(reportOwner(), name); }

std::vector<std::string> ListDataSetFields(TDataSet* dataSet) {
    std::vector<std::string> out;
    if (!dataSet) return out;
    // Any Exception while asking for the names gives an empty list.
    try {
        TStringList names;
        dataSet->GetFieldNames(&names);
        for (int i = 0; i < names.Count(); ++i) out.push_back(names.Strings(i));
    } catch (const Exception&) {
    }
    return out;
}

std::vector<std::string> TfrDataDictionary::ListDataSets() const {
    std::vector<std::string> out;
    for (const std::string& name :
         CollectComponentNames(reportOwner(), [](const TComponent* c) { return dynamic_cast<const TDataSet*>(c); })) {
        if (!DataSetAllowed(name)) continue;
        // Once FieldAliases has entries it acts as a whitelist: a data set without an entry under
        // its exact name is hidden.
        if (FieldAliases.Count() == 0) {
            out.push_back(name);
        } else if (const int i = FieldAliases.IndexOf(name); i >= 0) {
            const std::string alias = valueText(FieldAliases, i);
            out.push_back(alias.empty() ? name : alias);
        }
    }
    sortNames(out);
    return out;
}

std::vector<std::string> TfrDataDictionary::ListFields(const std::string& dataSet) const {
    std::string real = dataSet;
    TDataSet* ds = nullptr;
    // The name is tried as a component first and then as an alias; an Exception from either lookup
    // gives no fields.
    try {
        ds = dynamic_cast<TDataSet*>(FindReportComponent(real));
        if (!ds) {
            real = AliasToRealName(dataSet);
            ds = dynamic_cast<TDataSet*>(FindReportComponent(real));
        }
    } catch (const Exception&) {
        ds = nullptr;
    }
    std::vector<std::string> out;
    for (const std::string& f : ListDataSetFields(ds)) {
        const int i = FieldAliases.IndexOf(real + "." + f);
        if (i < 0)
            out.push_back(f);
        else if (const std::string alias = valueText(FieldAliases, i); !alias.empty())
            out.push_back(alias);
    }
    return out;
}

std::vector<std::string> TfrDataDictionary::ListBandDataSources() const {
    std::vector<std::string> out;
    // Unlike ListDataSets, DisabledDatasets is not applied here; BandDatasources acts as the
    // whitelist once it has entries.
    for (const std::string& name :
         CollectComponentNames(reportOwner(), [](const TComponent* c) { return dynamic_cast<const TfrDataset*>(c); })) {
        if (BandDatasources.Count() == 0) {
            out.push_back(name);
        } else if (const int i = BandDatasources.IndexOf(name); i >= 0) {
            const std::string alias = valueText(BandDatasources, i);
            out.push_back(alias.empty() ? name : alias);
        }
    }
    sortNames(out);
    return out;
}
