/*
 * Bill structure table: an in-memory table carrying master sections, one per field, that give each
 * field its caption, visibility, nullability, lookup, default and width, plus find sections for
 * searches. Sections are matched to fields by alias, letter case aside (ASCII letters only).
 * BuildGridColumns turns the sections into grid columns and SaveGridLayoutToRctStr reorders them
 * and takes back widths; new records get the sections' defaults and the next line number in
 * ItemField, and deletes close the numbering. Loading and saving a structure do nothing and report
 * false, so sections come only through WriteProperties and ReadProperty.
 */
#include "vq/data/VqRctStr.h"

#include <algorithm>

#include "Dialogs.h"
#include "SysUtils.h"
#include "vq/data/VqTextUtils.h"
#include "vq/grid/VQDBGrid.h"

namespace {

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

bool SameName(const std::string& a, const std::string& b) { return Upper(a) == Upper(b); }

std::string Trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

bool IsNumericField(const TField* f) {
    switch (f->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftFloat:
    case ftCurrency:
    case ftBCD: return true;
    default: return false;
    }
}

} // namespace

// ---- sections

std::string TMstSection::Alias() const {
    // Splits at the first lowercase " as ": "a.Code as ItemCode" gives "ItemCode"; " AS " is not
    // found, and then the whole FieldName is the alias.
    const auto p = FieldName.find(" as ");
    return p == std::string::npos ? FieldName : FieldName.substr(p + 4);
}

std::string TMstSection::Source() const {
    // The blank before "as" stays: the lookup SQL has always had it.
    const auto p = FieldName.find(" as ");
    // "a.Code as ItemCode" gives "a.Code ".
    if (p != std::string::npos) return FieldName.substr(0, p + 1);
    // Without " as ", the text inside the lookup's brackets: "Goods[GoodsName]" gives "GoodsName";
    // without a closing bracket, everything after the opening one.
    const auto open = LookUp.find('[');
    if (open != std::string::npos) {
        const auto close = LookUp.find(']', open);
        return LookUp.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    }
    return FieldName;
}

std::string TMstSection::LookupTable() const { return LookUp.substr(0, LookUp.find('[')); }

TMstSection* TMstSections::Add() {
    items_.emplace_back();
    return &items_.back();
}

void TMstSections::Delete(int index) {
    if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
}

void TMstSections::Exchange(int a, int b) {
    if (a < 0 || b < 0 || a >= Count() || b >= Count()) return;
    std::swap(items_[size_t(a)], items_[size_t(b)]);
}

TFindsection* TFindsections::Add() {
    items_.emplace_back();
    return &items_.back();
}

// When aliases repeat, the first section wins; -1 when none matches.
int IndexOfSection(const TMstSections& sections, const std::string& name) {
    for (int i = 0; i < sections.Count(); ++i)
        if (SameName(sections.Items(i)->Alias(), name)) return i;
    return -1;
}

// ---- the table

TVQRctStr::TVQRctStr(TComponent* AOwner) : TVqMemTable(AOwner) {}

void TVQRctStr::ClearStructure() {
    mstSections_.Clear();
    findSections_.Clear();
    MstTableName.clear();
    MstCondition.clear();
    GenCondition.clear();
    mstSql_.clear();
    SQLMstSQL.clear();
    GenMstSQL.clear();
}

// The structures live in the shared data module's system database, which
// this system never assigns: nothing is read or written, and the code of
// the last loaded structure stays as it was.
bool TVQRctStr::LoadStructure(const std::string&) { return false; }
bool TVQRctStr::SaveStructure(const std::string&) { return false; }
bool TVQRctStr::ReadStructure(TDataSet*) { return false; }
int TVQRctStr::OpenStructureQuery(const std::string&, TDataSet*) { return 0; }

void TVQRctStr::PrepareFromStructure(const std::string& billCode, bool) {
    if (billCode.empty()) ShowMessage("RctStr 不能为空");
}

bool TVQRctStr::SaveToMasterTable(const std::string&, bool) { return false; }

// Example: MstSQL "Select * from T where b=2", top "top 10", condition "a=1" give "Select top 10
// * from T where a=1 and  b=2": top goes after the first six characters, the length of "Select",
// the condition right after the first WHERE in any letter case. Without a WHERE, " Where a=1" is
// appended.
std::string TVQRctStr::MasterQueryText(const std::string& condition, const std::string& top) const {
    std::string sql = MstSQL();
    if (!top.empty()) sql.insert(std::min<size_t>(6, sql.size()), " " + top + " ");
    if (!condition.empty()) {
        const auto where = Upper(sql).find("WHERE");
        if (where == std::string::npos)
            sql += " Where " + condition;
        else
            sql.insert(where + 5, " " + condition + " and ");
    }
    return sql;
}

void TVQRctStr::OpenMasterQuery(const std::string& condition, TADOQuery* query, const std::string& top) {
    if (!query) return;
    query->Close();
    query->SQL()->SetText(MasterQueryText(condition, top));
    query->Open();
}

// Columns are rebuilt from scratch in section order; a null structure means this table's own
// sections, while the fields always come from the grid's data set.
void TVQRctStr::BuildGridColumns(TVQCustomDBGrid* grid, TVQRctStr* structure) {
    if (!grid) return;
    TVQRctStr* s = structure ? structure : this;
    TDataSet* ds = grid->DataSet();
    grid->Columns()->Clear();
    for (int i = 0; i < s->MstSections().Count(); ++i) {
        const TMstSection& sec = *s->MstSections().Items(i);
        // The operator's missing rights are the module's list: nothing is
        // withheld without it.
        const std::string alias = sec.Alias();
        TField* f = ds ? ds->FindField(alias) : nullptr;
        // A section without a field in the data set is reported and gets no column, nor is any
        // field made required for it; with no data set every section is reported.
        if (!f) {
            ShowMessage(alias + "不存在!!");
            continue;
        }
        if (sec.Visible) {
            TVQColumn* c = grid->Columns()->Add();
            c->SetFieldName(f->FieldName());
            c->Title()->SetCaption(sec.CFieldName);
            c->SetReadOnly(sec.IsReadOnly);
            const bool itemName = SameName(f->FieldName(), "ItemName");
            c->IMEControl = itemName;
            if (!sec.CanNull) c->Title()->Font()->SetColor(clNavy);
            if (sec.displaySize > 0) c->SetWidth(sec.displaySize);
            // Read-only here is the column's, as just set from the section, or the structure
            // table's own.
            const bool modifiable = !c->ReadOnly() && !s->ReadOnly();
            // Ellipsis for a writable column with an action or a date-time field, and for any memo
            // column, writable or not.
            if ((modifiable && !sec.ActionType.empty()) ||
                (modifiable && f->DataType() == ftDateTime) || f->DataType() == ftMemo)
                c->SetButtonStyle(TVQColumnButtonStyle::cbsEllipsis);
            // ItemName is made writable only after the button style was chosen from the section's
            // read-only flag.
            if (itemName) c->SetReadOnly(false);
            if (SameName(f->FieldName(), "ItemIndex")) {
                c->SetAlignment(taCenter);
                c->Font()->SetSize(12);
                c->Font()->SetStyle(TFontStyles{fsBold});
                c->SetReadOnly(true);
            }
        }
        // Applies to hidden sections too: their fields are required even without a column.
        if (!sec.CanNull) f->SetRequired(true);
    }
    const int n = grid->Columns()->Count();
    if (n > 0) {
        TVQColumn* last = grid->Columns()->Items(n - 1);
        const int w = last->GetWidth();
        last->SetWidth(w - 1);
        last->SetWidth(w);
    }
}

// Each grid column's section is swapped into the column's position. Example: sections A, B, C and
// columns C, A: column 0 swaps C to the front (C, B, A), column 1 swaps A into place 1 (C, A, B).
// A column past the section count only gives its section a width.
void TVQRctStr::SaveGridLayoutToRctStr(TVQCustomDBGrid* grid, TVQRctStr* structure, const std::string& billCode,
                                       bool) {
    if (!grid) return;
    TVQRctStr* s = structure ? structure : this;
    int matched = 0;
    for (int i = 0; i < grid->Columns()->Count(); ++i) {
        TVQColumn* c = grid->Columns()->Items(i);
        const int j = IndexOfSection(s->MstSections(), c->FieldName());
        if (j < 0) continue;
        int pos = j;
        if (i < s->MstSections().Count()) {
            s->MstSections().Exchange(i, j);
            pos = i;
        }
        TMstSection* sec = s->MstSections().Items(pos);
        // Whether to hide a hidden column for good is the module's question;
        // without it the section's visibility stays. A hidden column has no
        // width to give (-1): its section keeps the one it had.
        const int w = c->GetWidth();
        if (w >= 0) sec->displaySize = w;
        ++matched;
    }
    if (matched > 0) s->SaveStructure(billCode);
}

// Following lookups asks the shared data module's business database for the
// columns the other sections want; without the module no row ever comes
// back, which the rules below handle as "not found".
void TVQRctStr::SetTextWithLookups(TField* field, const std::string& text) {
    // A null field is ignored; numeric fields and fields without a section take the text as is.
    if (!field) return;
    auto take = [&] { field->SetAsString(text); };
    if (IsNumericField(field)) return take();
    const int si = IndexOfSection(mstSections_, field->FieldName());
    if (si < 0) return take();
    const TMstSection& sec = *mstSections_.Items(si);
    const std::string table = sec.LookupTable();
    const bool hasAction = !sec.ActionType.empty();
    // A field with an action given its current text does nothing at all: no dependent is cleared
    // and nothing is set.
    if (hasAction && text == field->AsString()) return;
    // Lookups are followed when the lookup names a table other than the section's own, or when the
    // section has an action.
    const bool follow = (!table.empty() && !SameName(table, sec.TableName)) || hasAction;
    if (!follow) return take();
    std::vector<int> wanting;
    // A section wants this field when its LookupKey names it, whole or as the trimmed part before
    // '[', as "ItemCode [x]" does for field ItemCode.
    for (int i = 0; i < mstSections_.Count(); ++i) {
        if (i == si) continue;
        const TMstSection& x = *mstSections_.Items(i);
        const auto open = x.LookupKey.find('[');
        if (open != std::string::npos) {
            if (SameName(Trimmed(x.LookupKey.substr(0, open)), field->FieldName())) wanting.push_back(i);
        } else if (!x.LookupKey.empty() && SameName(x.LookupKey, field->FieldName())) {
            wanting.push_back(i);
        }
    }
    if (wanting.empty()) return take();
    // Non-empty text in one of the four code fields is taken without clearing dependents; empty
    // text in them still clears.
    if (!text.empty()) {
        const std::string name = Upper(field->FieldName());
        // The item picker that would follow is the module's as well.
        if (name == "ITEMCODE" || name == "CCODE" || name == "SCODE" || name == "SITEMCODE") return take();
    }
    // Each dependent field is cleared, then its OnSetText runs with the cleared text so its own
    // dependents follow, except for ItemName; sections without a field are passed over.
    for (int i : wanting) {
        TField* xf = FindField(mstSections_.Items(i)->Alias());
        if (!xf) continue;
        xf->Clear();
        if (xf->OnSetText && !SameName(xf->FieldName(), "ItemName")) xf->OnSetText(xf, xf->AsString());
    }
    take();
}

// Autoincrement and blob fields and fields without a section are left alone; every other boolean
// field starts false even without a default.
void TVQRctStr::ApplyDefaults() {
    for (int i = 0; i < FieldCount(); ++i) {
        TField* f = Fields().Fields(i);
        if (f->DataType() == ftAutoInc || IsBlobType(f->DataType())) continue;
        const int si = IndexOfSection(mstSections_, f->FieldName());
        if (si < 0) continue;
        const bool boolean = f->DataType() == ftBoolean;
        if (boolean) f->SetAsBoolean(false);
        std::string v = mstSections_.Items(si)->DefaultValue;
        if (v.empty()) continue;
        // Quotes are removed wherever they are, then blanks trimmed: "' abc '" gives "abc", and a
        // default of only quotes is set as "".
        v.erase(std::remove(v.begin(), v.end(), '\''), v.end());
        v = Trimmed(v);
        // "1" or "true" in any letter case gives true; any other default gives false.
        if (boolean) {
            f->SetAsBoolean(v == "1" || SameName(v, "True"));
            continue;
        }
        // Only date and date-time fields take the literal "系统时间" as today's date; any other field
        // stores it as text.
        if ((f->DataType() == ftDateTime || f->DataType() == ftDate) && v == "系统时间")
            f->SetAsDateTime(Date());
        else
            f->SetAsString(v);
        if (f->OnSetText) f->OnSetText(f, f->AsString());
    }
}

// Runs after the base class's after-open steps; currency and BCD fields get the display format
// given, others keep theirs.
void TVQRctStr::DoAfterOpen() {
    TVqMemTable::DoAfterOpen();
    for (int i = 0; i < FieldCount(); ++i) {
        TField* f = Fields().Fields(i);
        if (f->DataType() == ftCurrency || f->DataType() == ftBCD) f->SetDisplayFormat("#.##0.00");
    }
}

// New lines: the defaults, then the line number after the last.
void TVQRctStr::DoOnNewRecord() {
    TVqMemTable::DoOnNewRecord();
    ApplyDefaults();
    // With 3 records counted, the new line gets 4; an ItemField naming no field is passed over.
    if (!ItemField.empty())
        if (TField* f = FindField(ItemField)) f->SetAsInteger(RecordCount() + 1);
}

void TVQRctStr::DoAfterDelete() {
    TVqMemTable::DoAfterDelete();
    if (!ItemField.empty() && !renumbering_) Renumber();
}

// Lines keep their order; only the numbers close the gap. In place, one
// pass: the numbers only ever go down, so an index on them keeps its order.
void TVQRctStr::Renumber() {
    // Example: lines numbered 1, 2, 4, 5 after a delete become 1, 2, 3, 4; lines already right are
    // not edited, and a null number is rewritten too.
    TField* f = FindField(ItemField);
    if (!f) return;
    renumbering_ = true;
    ScopeExit done([&] { renumbering_ = false; });
    // The position held before the pass; when that record number no longer exists the cursor goes
    // to the last record, and an empty table stays as it is.
    const int at = RecNo();
    {
        TDisableControls quiet(this);
        int n = 1;
        for (First(); !Eof(); Next(), ++n) {
            if (f->IsNull() || f->AsInteger() != n) {
                Edit();
                f->SetAsInteger(n);
                Post();
            }
        }
        if (at > 0 && at <= RecordCount()) SetRecNo(at);
        else if (RecordCount() > 0) Last();
    }
}

// ------------------------------------------------------------ streaming

namespace {

// A static object whose constructor registers a factory under "TVQRctStr" before main runs, so a
// stream naming that class can create one.
struct RctStrStreamClass {
    RctStrStreamClass() {
        RegisterVQStreamClass("TVQRctStr", [](TComponent* owner) { return new TVQRctStr(owner); });
    }
} registerRctStr;

} // namespace

void TVQRctStr::WriteProperties(TVQWriter& w) const {
    w.WriteString("MstTableName", MstTableName);
    w.WriteString("MstCondition", MstCondition);
    w.WriteString("GenCondition", GenCondition);
    // SQLMstSQL is written under the name "MstSQL", and ReadProperty reads that name back into it;
    // mstSql_ is not streamed.
    w.WriteString("MstSQL", SQLMstSQL);
    w.WriteString("GenMstSQL", GenMstSQL);
    w.WriteString("ItemField", ItemField);
    w.WriteString("ConditionRemark", ConditionRemark);
    w.WriteCollection("MstSections", mstSections_.Count(), [this](int i, TVQWriter& iw) {
        const TMstSection& m = *mstSections_.Items(i);
        iw.WriteString("FieldName", m.FieldName);
        iw.WriteString("TableName", m.TableName);
        iw.WriteString("CFieldName", m.CFieldName);
        iw.WriteString("LookUp", m.LookUp);
        iw.WriteBoolean("IsReadOnly", m.IsReadOnly);
        iw.WriteString("DefaultValue", m.DefaultValue);
        iw.WriteString("MaxValue", m.MaxValue);
        iw.WriteString("MinValue", m.MinValue);
        iw.WriteBoolean("Visible", m.Visible);
        iw.WriteBoolean("CanNull", m.CanNull);
        iw.WriteString("LookupKey", m.LookupKey);
        iw.WriteString("ActionType", m.ActionType);
        iw.WriteInteger("displaySize", m.displaySize);
        iw.WriteString("RightField", m.RightField);
        iw.WriteString("DBControl", m.DBControl);
    });
    auto& finds = const_cast<TFindsections&>(findSections_);
    w.WriteCollection("FindSections", finds.Count(), [&finds](int i, TVQWriter& iw) {
        const TFindsection& f = *finds.Items(i);
        iw.WriteString("FieldName", f.FieldName);
        iw.WriteString("TableName", f.TableName);
        iw.WriteString("CFieldName", f.CFieldName);
        iw.WriteString("logicChar", f.logicChar);
        iw.WriteString("FieldValue", f.FieldValue);
        iw.WriteString("OperateChar", f.OperateChar);
        iw.WriteString("FieldType", f.FieldType);
        iw.WriteString("InPutType", f.InPutType);
    });
}

// Names read here must match the ones WriteProperties writes; any other has its value read and
// dropped so the reader stays at the next property.
void TVQRctStr::ReadProperty(const std::string& name, TVQReader& r) {
    std::string* text = name == "MstTableName"      ? &MstTableName
                        : name == "MstCondition"    ? &MstCondition
                        : name == "GenCondition"    ? &GenCondition
                        : name == "MstSQL"          ? &SQLMstSQL
                        : name == "GenMstSQL"       ? &GenMstSQL
                        : name == "ItemField"       ? &ItemField
                        : name == "ConditionRemark" ? &ConditionRemark
                                                    : nullptr;
    if (text) {
        *text = r.ReadString();
        return;
    }
    if (name == "MstSections") {
        mstSections_.Clear();
        r.ReadCollection([this](int i, const std::string& prop, TVQReader& ir) {
            while (mstSections_.Count() <= i) mstSections_.Add();
            TMstSection& m = *mstSections_.Items(i);
            if (prop == "IsReadOnly") m.IsReadOnly = ir.ReadBoolean();
            else if (prop == "Visible") m.Visible = ir.ReadBoolean();
            else if (prop == "CanNull") m.CanNull = ir.ReadBoolean();
            else if (prop == "displaySize") m.displaySize = int(ir.ReadInteger());
            else if (std::string* t = prop == "FieldName"      ? &m.FieldName
                                      : prop == "TableName"    ? &m.TableName
                                      : prop == "CFieldName"   ? &m.CFieldName
                                      : prop == "LookUp"       ? &m.LookUp
                                      : prop == "DefaultValue" ? &m.DefaultValue
                                      : prop == "MaxValue"     ? &m.MaxValue
                                      : prop == "MinValue"     ? &m.MinValue
                                      : prop == "LookupKey"    ? &m.LookupKey
                                      : prop == "ActionType"   ? &m.ActionType
                                      : prop == "RightField"   ? &m.RightField
                                      : prop == "DBControl"    ? &m.DBControl
                                                               : nullptr)
                *t = ir.ReadString();
            else
                ir.ReadValue();
        });
        return;
    }
    if (name == "FindSections") {
        findSections_.Clear();
        r.ReadCollection([this](int i, const std::string& prop, TVQReader& ir) {
            while (findSections_.Count() <= i) findSections_.Add();
            TFindsection& f = *findSections_.Items(i);
            if (std::string* t = prop == "FieldName"     ? &f.FieldName
                                 : prop == "TableName"   ? &f.TableName
                                 : prop == "CFieldName"  ? &f.CFieldName
                                 : prop == "logicChar"   ? &f.logicChar
                                 : prop == "FieldValue"  ? &f.FieldValue
                                 : prop == "OperateChar" ? &f.OperateChar
                                 : prop == "FieldType"   ? &f.FieldType
                                 : prop == "InPutType"   ? &f.InPutType
                                                         : nullptr)
                *t = ir.ReadString();
            else
                ir.ReadValue();
        });
        return;
    }
    r.ReadValue();
}
