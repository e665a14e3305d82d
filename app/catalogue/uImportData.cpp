// The import wizard; see uImportData.h.
//
// Pages, and what moves between them:
//
//   ImportType ──下一步 (file read)──► PreData ──下一步──► SetField ──下一步──► import, close
//        ▲                               │   ▲                │
//        └───────────上一步──────────────┘   └─────上一步─────┘
//
// Going back never reads the file again: what was read stays in the
// import table until the next 下一步 on the source page.
#include "app/catalogue/uImportData.h"

#include "ADODB.h"
#include "Build.h"
#include "ComCtrls.h"
#include "DB.h"
#include "DatabaseErrorText.h"
#include "ScopeExit.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Gbk.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/catalogue/BookRules.h"
#include "app/catalogue/Catalogue.h"
#include "app/core/uDMData.h"
#include "app/core/uGlobal.h"
#include "vq/VqMemTable.h"
#include "vq/controls/VqEdits.h"
#include "vq/controls/VqStdCtrls.h"
#include "vq/data/VqTableCopy.h"
#include "vq/data/VqTextUtils.h"
#include "vq/grid/VQDBGrid.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <optional>
#include <set>
#include <thread>

// The process and the computer an import runs in, to tell an import still
// running at another program from one whose program has ended.
#include <signal.h>
#include <unistd.h>

namespace {

constexpr const char* kImportType = "ImportType";
constexpr const char* kPreData = "PreData";
constexpr const char* kSetField = "SetField";
constexpr const char* kDigits = "0123456789";

// Grids and lists the program has always shown these fields of: the
// stock and order position columns are the list's own bookkeeping.
bool neverImported(const std::string& field) {
    return AnsiSameText(field, "ItemIndex") || AnsiSameText(field, "StockIndex");
}

bool blank(const std::string& s) { return Trim(s).empty(); }

// One mapping row that names a column of the target.
struct Mapped {
    std::string column; // the target's own spelling
    TFieldType type = ftString;
    int size = 0;
    std::string prefix;
    TField* source = nullptr; // nullptr: the source has no such column
    std::string fallback;
    bool regDate = false;
};

// The text a mapping row gives for the current source record: the source
// value (a registration date's day serial written as a date), the prefix
// before it, the default when that leaves nothing. False when a
// registration date is neither a day serial nor a date.
bool mappedText(const Mapped& m, std::string& out) {
    std::string v = m.source && !m.source->IsNull() ? m.source->AsString() : std::string();
    if (m.regDate && !blank(v)) {
        const std::string t = Trim(v);
        int serial = 0;
        TDateTime day;
        if (TryStrToInt(t, serial))
            v = FormatDateTime("yyyy-mm-dd", TDateTime(serial));
        else if (TryStrToDate(t, day))
            v = FormatDateTime("yyyy-mm-dd", day);
        else
            return false;
    }
    v = m.prefix + v;
    if (blank(v)) v = m.fallback;
    out = v;
    return true;
}

bool isTrue(const std::string& t, bool& value) {
    if (t == "是" || t == "1") return value = true, true;
    if (t == "否" || t == "0") return value = false, true;
    if (AnsiSameText(t, "T") || AnsiSameText(t, "Y")) return value = true, true;
    if (AnsiSameText(t, "F") || AnsiSameText(t, "N")) return value = false, true;
    return TryStrToBool(t, value);
}

// The text within a column of `size` characters, the measure the editors'
// boxes hold a column to (0: no limit); `cut` tells whether it lost any.
std::string withinColumn(const std::string& text, int size, bool& cut) {
    cut = size > 0 && Utf8Length(text) > size;
    return cut ? Utf8Copy(text, 1, size) : text;
}

// The text as a value of the column's type: text within the column's width
// (`cut` set when it had to be cut), whole numbers, money as the exact
// decimal, dates, yes/no. False when the column cannot hold it.
bool typedValue(const Mapped& m, const std::string& text, Variant& out, bool& cut) {
    const std::string t = Trim(text);
    cut = false;
    switch (m.type) {
    case ftString:
    case ftWideString:
    case ftFixedChar:
        out = withinColumn(text, m.size, cut);
        return true;
    case ftMemo:
    case ftFmtMemo: out = text; return true;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftAutoInc: {
        int64_t n = 0;
        if (!TryStrToInt64(t, n)) return false;
        out = static_cast<long long>(n);
        return true;
    }
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd: {
        Currency c;
        if (!TryStrToCurr(t, c)) return false;
        out = c;
        return true;
    }
    case ftDate:
    case ftDateTime:
    case ftTimeStamp: {
        TDateTime d;
        if (!TryStrToDate(t, d) && !TryStrToDateTime(t, d)) return false;
        out = d;
        return true;
    }
    case ftBoolean: {
        bool b = false;
        if (!isTrue(t, b)) return false;
        out = b;
        return true;
    }
    default: return false; // pictures and other binary columns take no text
    }
}

// A workbook by its first bytes: a zip (.xlsx) or a compound file (.xls).
bool looksLikeWorkbook(const std::string& file) {
    std::string head(8, '\0');
    std::ifstream in(file, std::ios::binary);
    in.read(head.data(), 8);
    head.resize(size_t(in.gcount()));
    return head.compare(0, 4, "PK\x03\x04") == 0 || head == std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
}

bool wholeRecordBlank(TDataSet* source) {
    for (int i = 0; i < source->FieldCount(); ++i) {
        TField* f = source->Fields().Fields(i);
        if (!f->IsNull() && !blank(f->AsString())) return false;
    }
    return true;
}

// The tables the lists import into: the key column a row is found by, and
// the window the list is, as a person knows it.
struct ImportTarget {
    const char* table;
    const char* key;
    const char* caption;
};

const ImportTarget* importTarget(const std::string& table) {
    static const ImportTarget targets[] = {
        {"BookInfo", "Code", "图书编目"},  {"BookInfoPre", "Name", "图书预编"}, {"ReaderInfo", "Code", "读者管理"},
        {"MagzInfo", "Code", "期刊编目"}, {"Bookshort", "Code", "图书征订"},   {"MagzOrder", "Code", "期刊征订"},
    };
    for (const ImportTarget& t : targets)
        if (AnsiSameText(table, t.table)) return &t;
    return nullptr;
}

} // namespace

std::string ImportKeyColumn(const std::string& targetTable) {
    const ImportTarget* t = importTarget(targetTable);
    return t ? t->key : "";
}

namespace {
// " (第 3,7 条)", at most twenty numbers.
std::string rowNumbers(const std::vector<int>& rows) {
    if (rows.empty()) return "";
    std::string text = "(第 ";
    for (size_t i = 0; i < rows.size() && i < 20; ++i) text += (i ? "," : "") + IntToStr(rows[i]);
    return text + (rows.size() > 20 ? ",... 条)" : " 条)");
}

std::string unfinishedText(const TUnfinishedImport& u) {
    return "只导入了前 " + IntToStr(u.Reached) + " 条(共 " + IntToStr(u.Total) + " 条)";
}
} // namespace

std::string ImportResultMessage(const TImportResult& r) {
    std::string text = std::string(r.StoppedAt ? "导入未完成" : "导入完成") + ": 新增 " + IntToStr(r.Inserted) +
                       " 条, 更新 " + IntToStr(r.Updated) + " 条。";
    // What an import that did not finish wrote is what this one found there.
    if (r.Earlier) text += "\n上次导入该文件时程序中断," + unfinishedText(*r.Earlier) + "。";
    if (r.SkippedExisting)
        text += "\n跳过 " + IntToStr(r.SkippedExisting) + " 条关键字段重复的记录(已存在,未选择覆盖)。";
    if (r.SkippedBlankKey)
        text += "\n跳过 " + IntToStr(r.SkippedBlankKey) + " 条关键字段为空的记录" + rowNumbers(r.BlankKeyRows) + "。";
    if (r.Failed)
        text += "\n跳过 " + IntToStr(r.Failed) + " 条无法写入的记录" + rowNumbers(r.FailedRows) +
                "(数据与字段类型不符或被数据库拒绝)。";
    if (r.Cut)
        text += "\n" + IntToStr(r.Cut) + " 条记录的文字超过字段的长度,已截断" + rowNumbers(r.CutRows) + "。";
    if (r.Renumbered) {
        text += "\n" + IntToStr(r.Renumbered) + " 条记录的索书号已是其他书目的索书号,已另行编号" +
                rowNumbers(r.RenumberedRows) + ":";
        for (const auto& [row, note] : r.RenumberedNotes)
            text += "\n  第 " + IntToStr(row) + " 条: " + CallNumberNoteText(note);
        if (size_t(r.Renumbered) > r.RenumberedNotes.size()) text += "\n  ...";
    }
    if (r.Exhausted)
        text += "\n跳过 " + IntToStr(r.Exhausted) + " 条无法编索书号的记录" + rowNumbers(r.ExhaustedRows) + ": " +
                r.ExhaustedText;
    if (r.Unfiled)
        text +=
            "\n跳过 " + IntToStr(r.Unfiled) + " 条索书号有误的记录" + rowNumbers(r.UnfiledRows) + ": " + r.UnfiledText;
    if (r.StoppedAt) text += "\n导入在第 " + IntToStr(r.StoppedAt) + " 条处中断,此后的记录没有导入: " + r.StoppedText;
    return text;
}

// ---------------------------------------------- imports that did not finish

namespace {

std::string thisComputer() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

// The records of the imports this program is running now: its own process
// number may be one an ended program had.
std::set<int64_t>& runningHere() {
    static std::set<int64_t> running;
    return running;
}

bool journalKept(TADOConnection* c) {
    return !TRowLookup(c, "select 1 from sqlite_master where type='table' and name='ImportJournal'").Empty();
}

// An import another program of this computer is running, or this one. Of
// another computer's nothing can be known; the caller decides.
bool stillRunning(TADOQuery& row, const std::string& computer) {
    if (row.FieldByName("Host")->AsString() != computer) return false;
    const int64_t pid = row.FieldByName("Pid")->AsLargeInt();
    if (pid == getpid()) return runningHere().count(row.FieldByName("Id")->AsLargeInt()) > 0;
    return pid > 0 && (kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

TUnfinishedImport unfinishedAt(TADOQuery& row) {
    return {row.FieldByName("Id")->AsLargeInt(),        row.FieldByName("FileName")->AsString(),
            row.FieldByName("TargetTable")->AsString(), row.FieldByName("Started")->AsDateTime(),
            row.FieldByName("Reached")->AsInteger(),    row.FieldByName("Total")->AsInteger()};
}

// The record of one import while it runs, written inside its portions'
// transactions.
class ImportJournal {
public:
    ImportJournal(TADOConnection* c, std::string sheet, std::string table, int total)
        : c_(c), sheet_(std::move(sheet)), table_(std::move(table)), total_(total) {}
    ~ImportJournal() {
        if (id_) runningHere().erase(id_);
    }
    ImportJournal(const ImportJournal&) = delete;
    ImportJournal& operator=(const ImportJournal&) = delete;

    // In the first portion: takes over the records an earlier import of
    // the sheet into the table left (the latest into earlier) and begins
    // this one's.
    void Begin(std::optional<TUnfinishedImport>& earlier) {
        if (sheet_.empty()) return;
        c_->Execute("create table if not exists ImportJournal (Id integer primary key autoincrement, "
                    "FileName text, TargetTable text, Operator text, Host text, Pid integer, Started datetime, "
                    "Reached integer, Total integer, Told integer default 0)");
        const std::string computer = thisComputer();
        std::vector<int64_t> ended;
        {
            TRowLookup rows(c_,
                            "select * from ImportJournal where FileName=? collate binary and TargetTable=? "
                            "order by Id",
                            {sheet_, table_});
            TADOQuery& q = rows.Query();
            for (q.First(); !q.Eof(); q.Next()) {
                if (stillRunning(q, computer)) continue;
                earlier = unfinishedAt(q);
                ended.push_back(q.FieldByName("Id")->AsLargeInt());
            }
        }
        for (int64_t id : ended) c_->Execute("delete from ImportJournal where Id=?", {Variant(id)});
        c_->Execute("insert into ImportJournal (FileName, TargetTable, Operator, Host, Pid, Started, Reached, Total) "
                    "values (?,?,?,?,?,?,0,?)",
                    {sheet_, table_, OperatorCode, computer, Variant(int64_t(getpid())), Variant(Now()), total_});
        id_ = c_->LastInsertRowId();
        runningHere().insert(id_);
    }
    // Before a portion commits: the rows up to reached are in with it.
    void Reached(int reached) {
        if (id_) c_->Execute("update ImportJournal set Reached=? where Id=?", {reached, Variant(id_)});
    }
    // Before the last portion commits, or, outside any transaction, once
    // the person has been told where the import stopped.
    void End() {
        if (id_) c_->Execute("delete from ImportJournal where Id=?", {Variant(id_)});
    }

private:
    TADOConnection* c_;
    std::string sheet_, table_;
    int total_;
    int64_t id_ = 0;
};

} // namespace

std::vector<TUnfinishedImport> UnfinishedImports(TADOConnection* c) {
    std::vector<TUnfinishedImport> found;
    if (!journalKept(c)) return found;
    const std::string computer = thisComputer();
    TRowLookup rows(c, "select * from ImportJournal where Told=0 and Host=? collate binary order by Id", {computer});
    TADOQuery& q = rows.Query();
    for (q.First(); !q.Eof(); q.Next())
        if (!stillRunning(q, computer)) found.push_back(unfinishedAt(q));
    return found;
}

void SayUnfinishedImports(TADOConnection* c) {
    std::vector<TUnfinishedImport> found;
    try {
        found = UnfinishedImports(c);
        if (found.empty()) return;
        // Told once: the next import of the sheet says it again.
        for (const TUnfinishedImport& u : found)
            c->Execute("update ImportJournal set Told=1 where Id=?", {Variant(u.Id)});
    } catch (const Exception&) {
        if (found.empty()) return;
    }
    std::string text = "以下数据导入没有完成,程序在导入时中断:";
    for (const TUnfinishedImport& u : found)
        text += "\n" + u.FileName + " 导入" +
                (importTarget(u.TargetTable) ? importTarget(u.TargetTable)->caption : u.TargetTable) + "(" +
                FormatDateTime("yyyy-mm-dd hh:nn", u.Started) + " 开始): " + unfinishedText(u) + "。";
    ShowInfoBox(text + "\n请再次导入这些文件,导入其余的记录。");
}

TImportResult UpsertByKey(TADOConnection* c, const std::string& table, const std::string& key, TDataSet* source,
                          TDataSet* mapping, bool overwrite, const std::function<void(int, int)>& progress,
                          TDateTime registered, const TImportPortion& portion, const std::string& sheet) {
    TImportResult result;
    // The table name goes into the statements as it is, so only the
    // wizard's own targets are taken.
    if (ImportKeyColumn(table).empty()) throw EDatabaseError("不能导入到表 " + table);

    // The target's columns, their types and widths.
    TADOQuery meta;
    meta.SetConnection(c);
    meta.SQL()->SetText("select * from " + table + " where 1=0");
    meta.Open();
    TField* keyField = meta.FindField(key);
    if (!keyField) throw EDatabaseError("表 " + table + " 没有关键字段 " + key);
    // The key's name as the table spells it outlives meta's fields, which
    // its Close frees before the rows are read.
    const std::string keyColumn = keyField->FieldName();

    // A target with a name and its input codes gets the codes the editors'
    // saves give that name; the codes follow the name, never the sheet.
    struct CodeColumn {
        std::string column;
        int size = 0;
    };
    std::vector<CodeColumn> codeColumns;
    TField* nameField = meta.FindField("Name");
    for (const char* name : {"Py", "Wbh", "Wb"})
        if (TField* f = meta.FindField(name)) codeColumns.push_back({f->FieldName(), f->Size()});
    if (!nameField || codeColumns.size() != 3) codeColumns.clear();
    std::optional<TInputCodeDictionary> dictionary;
    if (!codeColumns.empty()) dictionary.emplace();
    auto isCodeColumn = [&](const std::string& column) {
        return std::any_of(codeColumns.begin(), codeColumns.end(),
                           [&](const CodeColumn& code) { return code.column == column; });
    };

    std::vector<Mapped> columns;
    int keyIndex = -1;
    for (mapping->First(); !mapping->Eof(); mapping->Next()) {
        TField* target = meta.FindField(mapping->FieldByName("FieldName")->AsString());
        if (!target || isCodeColumn(target->FieldName())) continue;
        Mapped m;
        m.column = target->FieldName();
        m.type = target->DataType();
        m.size = target->Size();
        m.prefix = mapping->FieldByName("PreValue")->AsString();
        const std::string from = mapping->FieldByName("SFieldName")->AsString();
        m.source = from.empty() || !source->Active() ? nullptr : source->FindField(from);
        m.fallback = mapping->FieldByName("DefaultValue")->AsString();
        m.regDate = AnsiSameText(m.column, "RegDate");
        // A column named twice takes the later row, as writing them in
        // order would.
        auto same = std::find_if(columns.begin(), columns.end(), [&](const Mapped& o) { return o.column == m.column; });
        if (same != columns.end()) {
            *same = m;
        } else {
            columns.push_back(m);
        }
    }
    int nameIndex = -1;
    // The call-number columns of the catalogue: what a sheet writes there is
    // a number brought from outside, which the catalogue's rule settles as
    // it settles a transferred one, read as the spine reads it.
    int sortCodeIndex = -1, sortNumIndex = -1, scodeIndex = -1, isbnIndex = -1;
    const bool catalogue = AnsiSameText(table, "BookInfo");
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].column == keyColumn) keyIndex = int(i);
        if (nameField && columns[i].column == nameField->FieldName()) nameIndex = int(i);
        if (!catalogue) continue;
        if (AnsiSameText(columns[i].column, "SortCode")) sortCodeIndex = int(i);
        if (AnsiSameText(columns[i].column, "SortNum")) sortNumIndex = int(i);
        if (AnsiSameText(columns[i].column, "Scode")) scodeIndex = int(i);
        if (AnsiSameText(columns[i].column, "BookIsbn")) isbnIndex = int(i);
    }
    if (keyIndex < 0 || !columns[size_t(keyIndex)].source) {
        result.KeyMapped = false;
        return result;
    }
    TField* regDateField = registered.Val != 0 ? meta.FindField("RegDate") : nullptr;
    const std::string regDateColumn = regDateField ? regDateField->FieldName() : std::string();
    meta.Close();
    auto isCallNumber = [&](size_t i) {
        return int(i) == sortCodeIndex || int(i) == sortNumIndex || int(i) == scodeIndex;
    };

    const int total = source->Active() ? source->RecordCount() : 0;
    // Walking the records must not repaint a grid showing them at every one.
    if (source->Active()) source->DisableControls();
    ScopeExit shown([&] {
        if (source->Active()) source->EnableControls();
    });
    // The numbers the sheet brings, kept for their rows: a number made for
    // a row whose own gives way passes them.
    TKeptNumbers kept;
    if (catalogue && (scodeIndex >= 0 || sortNumIndex >= 0) && source->Active()) {
        auto cell = [&](int index) {
            std::string text;
            if (index >= 0) mappedText(columns[size_t(index)], text);
            return text;
        };
        for (source->First(); !source->Eof(); source->Next())
            kept.Add(cell(scodeIndex), cell(sortCodeIndex), cell(sortNumIndex));
    }

    // The write lock is taken in portions, each row whole, and let go
    // between them: a desk saving meanwhile waits one portion, not the
    // whole import. The counts stand as of the last portion written, so a
    // portion that cannot be written is not counted.
    TImportResult asWritten = result;
    bool open = false, anyWritten = false;
    auto portionStart = std::chrono::steady_clock::now();
    ScopeExit rollback([&] {
        try {
            if (open) c->RollbackTrans();
        } catch (const Exception&) {}
    });
    auto begin = [&] {
        c->BeginTrans();
        open = true;
        portionStart = std::chrono::steady_clock::now();
    };
    int done = 0;
    ImportJournal journal(c, sheet, table, total);
    auto commit = [&](bool last) {
        if (last)
            journal.End();
        else
            journal.Reached(done);
        c->CommitTrans();
        open = false;
        asWritten = result;
        anyWritten = true;
    };
    begin();
    journal.Begin(result.Earlier);
    int portionFirstRow = 1;
    auto fail = [&] {
        ++result.Failed;
        result.FailedRows.push_back(done);
    };
    auto noteCut = [&](bool cut) {
        if (!cut) return;
        ++result.Cut;
        result.CutRows.push_back(done);
    };
    // The columns a row writes and their values, in the mapping's order.
    std::vector<std::string> written;
    std::vector<Variant> values;
    if (source->Active()) source->First();
    try {
        for (; source->Active() && !source->Eof(); source->Next()) {
            if (std::chrono::steady_clock::now() - portionStart >= portion.Hold) {
                commit(false);
                std::this_thread::sleep_for(portion.Pause);
                portionFirstRow = done + 1;
                begin();
            }
            ++done;
            if (progress) progress(done, total);
            // Rows past the end of the data (a sheet read to its estimated
            // row count) are no records at all.
            if (wholeRecordBlank(source)) continue;

            const Mapped& keyMap = columns[size_t(keyIndex)];
            std::string keyText;
            Variant keyValue;
            if (!mappedText(keyMap, keyText)) {
                fail();
                continue;
            }
            if (blank(keyText)) {
                ++result.SkippedBlankKey;
                result.BlankKeyRows.push_back(done);
                continue;
            }
            // A key cut to its column would name another record: the row is
            // refused instead.
            bool keyCut = false;
            if (!typedValue(keyMap, Trim(keyText), keyValue, keyCut) || keyCut) {
                fail();
                continue;
            }
            // The first row that carries the key, looked up on the key's
            // index: a key repeated in the source finds the row its first
            // occurrence made.
            std::optional<int64_t> found;
            {
                TRowLookup row(c, "select min(rowid) as ImportRowId from " + table + " where " + keyColumn + "=?",
                               {keyValue});
                if (!row["ImportRowId"]->IsNull()) found = row["ImportRowId"]->AsLargeInt();
            }
            if (found && !overwrite) {
                ++result.SkippedExisting;
                continue;
            }

            written.clear();
            values.clear();
            auto add = [&](const std::string& column, const Variant& value) {
                written.push_back(column);
                values.push_back(value);
            };
            bool ok = true;
            bool dated = false;
            bool cut = false;
            bool classWritten = false, numbered = false, scodeWritten = false;
            // The copy as the sheet gives it, for its call number.
            TShelfMark mark;
            std::string name, isbn;
            for (size_t i = 0; i < columns.size() && ok; ++i) {
                Variant v;
                if (int(i) == keyIndex) {
                    v = keyValue;
                } else {
                    std::string text;
                    if (!mappedText(columns[i], text)) {
                        ok = false;
                        break;
                    }
                    Mapped m = columns[i];
                    if (isCallNumber(i)) {
                        text = SpineText(text);
                        // Cut, a number would be another: the rule refuses one
                        // too wide instead.
                        if (int(i) == scodeIndex) m.size = 0;
                    }
                    // Blank values never overwrite what the row holds.
                    if (blank(text)) continue;
                    // An ISBN's digits are kept whole, whatever else goes.
                    if (int(i) == isbnIndex && m.size > 0)
                        if (auto whole = IsbnWithinColumn(text, size_t(m.size))) text = *whole;
                    bool cutHere = false;
                    if (!typedValue(m, text, v, cutHere)) {
                        ok = false;
                        break;
                    }
                    cut = cut || cutHere;
                    classWritten = classWritten || int(i) == sortCodeIndex;
                    numbered = numbered || int(i) == scodeIndex || int(i) == sortNumIndex;
                    scodeWritten = scodeWritten || int(i) == scodeIndex;
                }
                if (int(i) == sortCodeIndex) mark.SortCode = v.AsString();
                if (int(i) == sortNumIndex) mark.SortNum = v.AsString();
                if (int(i) == scodeIndex) mark.Scode = v.AsString();
                if (int(i) == nameIndex) name = v.AsString();
                if (int(i) == isbnIndex) isbn = v.AsString();
                add(columns[i].column, v);
                if (columns[i].regDate) dated = true;
                if (int(i) == nameIndex && dictionary) {
                    std::string codes[3];
                    dictionary->Build(v.AsString(), codes[0], codes[1], codes[2]);
                    for (size_t k = 0; k < 3; ++k) {
                        // The codes follow the name: cutting them loses
                        // nothing the sheet gave, so it goes unsaid.
                        bool codeCut = false;
                        add(codeColumns[k].column, withinColumn(codes[k], codeColumns[k].size, codeCut));
                    }
                }
            }
            if (!ok) {
                fail();
                continue;
            }
            // A running number without a call number is the sheet's number:
            // the one the copy held is outdated by it.
            if (numbered && !scodeWritten) add("Scode", std::string());
            // Every copy of the catalogue written is settled: an overwritten
            // copy may now be of another title or class, and a copy without a
            // number in the sheet takes the one its title has. Only a number
            // the sheet gives is numbered afresh when it must give way.
            TSettling settling;
            settling.NumberUnnumbered = numbered;
            settling.Brought = numbered;
            settling.Kept = &kept;
            std::optional<TCallNumberNote> note;
            // An overwritten copy is written, then numbered, as one: a number
            // that cannot be filed takes back the row's write.
            const bool guarded = catalogue && found;
            if (guarded) c->Execute("savepoint ImportRow");
            try {
                if (found) {
                    if (classWritten && !numbered)
                        settling.FormerClass =
                            TRowLookup(c, "select SortCode from Bookinfo where rowid=?", {Variant(*found)})
                                .Text("SortCode");
                    std::string sets;
                    for (const std::string& column : written) sets += (sets.empty() ? "" : ",") + column + "=?";
                    values.emplace_back(static_cast<long long>(*found));
                    c->Execute("update " + table + " set " + sets + " where rowid=?", values);
                    if (catalogue) SettleCallNumber(c, *found, settling, &note);
                } else {
                    // A new copy is registered on the business day, as the
                    // editors register it, so the day's intake lists it.
                    if (!regDateColumn.empty() && !dated) add(regDateColumn, TDateTime(int(registered)));
                    // A new copy is numbered before it is written, and
                    // written once.
                    if (catalogue) {
                        const TShelfMark given = DueCallNumber(c, mark, name, isbn, 0, settling, &note);
                        const std::pair<const char*, const std::string*> filed[] = {
                            {"SortCode", &given.SortCode}, {"SortNum", &given.SortNum}, {"Scode", &given.Scode}};
                        for (const auto& [column, value] : filed) {
                            const auto at = std::find_if(written.begin(), written.end(),
                                                         [&](const std::string& w) { return AnsiSameText(w, column); });
                            if (at != written.end()) {
                                values[size_t(at - written.begin())] = *value;
                            } else if (!value->empty()) {
                                add(column, *value);
                            }
                        }
                    }
                    std::string names, marks;
                    for (const std::string& column : written) {
                        names += (names.empty() ? "" : ",") + column;
                        marks += marks.empty() ? "?" : ",?";
                    }
                    c->Execute("insert into " + table + " (" + names + ") values (" + marks + ")", values);
                }
                if (note) {
                    ++result.Renumbered;
                    result.RenumberedRows.push_back(done);
                    if (result.RenumberedNotes.size() < 5) result.RenumberedNotes.emplace_back(done, *note);
                }
                if (guarded) c->Execute("release ImportRow");
                if (found)
                    ++result.Updated;
                else
                    ++result.Inserted;
                noteCut(cut);
            } catch (const ECallNumberRefused& e) {
                if (guarded) {
                    c->Execute("rollback to ImportRow");
                    c->Execute("release ImportRow");
                }
                const bool exhausted = dynamic_cast<const ECallNumberExhausted*>(&e) != nullptr;
                int& count = exhausted ? result.Exhausted : result.Unfiled;
                std::vector<int>& rows = exhausted ? result.ExhaustedRows : result.UnfiledRows;
                std::string& reason = exhausted ? result.ExhaustedText : result.UnfiledText;
                ++count;
                rows.push_back(done);
                if (reason.empty()) reason = e.Message;
            } catch (const EDatabaseError&) {
                if (guarded) {
                    c->Execute("rollback to ImportRow");
                    c->Execute("release ImportRow");
                }
                fail();
            }
        }
        commit(true);
    } catch (const EDatabaseError& e) {
        // Nothing written yet: the import did nothing, and says so as before.
        if (!anyWritten) throw;
        if (open) {
            open = false;
            try {
                c->RollbackTrans();
            } catch (const Exception&) {}
        }
        result = asWritten;
        result.StoppedAt = portionFirstRow;
        result.StoppedText = ErrorText(e);
        // The closing message says where it stopped; a record the file
        // will not let go now says it again at the next start.
        try {
            journal.End();
        } catch (const Exception&) {}
    }
    return result;
}

// ------------------------------------------------------------------ window

TFrmImportData::TFrmImportData(TComponent* AOwner) : TFrmDlgBase(AOwner) {
    SetName("FrmImportData");
    SetCaption("数据导入");
    SetBorderStyle(bsDialog);
    SetClientWidth(620);
    SetClientHeight(440);
    OnShow = [this](TObject* s) { FormShow(s); };
    // Closing while a file is read asks the reading to stop; the window
    // closes once it has.
    OnCloseQuery = [this](TObject*, bool& canClose) {
        if (!reading_) return;
        cancelled_ = closeWanted_ = true;
        canClose = false;
    };

    TBuild b(this);
    auto* bottom = b.Add<TPanel>("PnlBottom").Align(alBottom).Height(44).Caption("").Get();
    auto bar = b.In(bottom);
    Process = bar.Add<TProgressBar>("Process").At(12, 14, 250, 16);
    BtnPre = bar.Add<TVQBitBtn>("BtnPre").Caption("<<上一步").At(300, 9, 96, 26).OnClick(&TFrmImportData::BtnPreClick);
    BtnNext =
        bar.Add<TVQBitBtn>("BtnNext").Caption("下一步>>").At(404, 9, 96, 26).OnClick(&TFrmImportData::BtnNextClick);
    BtnCancel =
        bar.Add<TVQBitBtn>("BtnCancel").Caption("取消").At(508, 9, 96, 26).OnClick(&TFrmImportData::BtnCancelClick);

    Notebook = b.Add<TNotebook>("Notebook").Align(alClient);
    for (const char* page : {kImportType, kPreData, kSetField}) Notebook->Pages()->Add(page);
    for (int i = 0; i < 3; ++i) Notebook->Page(i)->SetName(std::string("Page") + Notebook->Pages()->Strings(i));
    // Reading order: the page, then the buttons under it.
    Notebook->SetTabOrder(bottom->TabOrder());

    // Source page.
    auto src = b.In(Notebook->Page(0));
    LbFile = src.Add<TVQLabel>("LbFile").Caption("选择源文件:").At(24, 28);
    EdtFile = src.Add<TVQEdit>("EdtFile").At(110, 24, 470, 21).TabOrder(0);
    EdtFile->SetDataType(edtFind);
    EdtFile->OnButtonClick = [this](TObject* s) { EdtFileButtonClick(s); };
    auto* kinds = src.Add<TGroupBox>("GbSource").Caption("源文件类型").At(24, 64, 556, 56).TabOrder(1).Get();
    auto k = b.In(kinds);
    RbBtnExcel = k.Add<TRadioButton>("RbBtnExcel").Caption("Excel").At(16, 22, 70, 20).Checked();
    RbBtnWord = k.Add<TRadioButton>("RbBtnWord").Caption("Word").At(96, 22, 70, 20).Enabled(false);
    RbBtnHtml = k.Add<TRadioButton>("RbBtnHtml").Caption("HTML").At(176, 22, 70, 20).Enabled(false);
    RbBtnTxt = k.Add<TRadioButton>("RbBtnTxt").Caption("Txt").At(256, 22, 60, 20).Enabled(false);
    RbBtndbf = k.Add<TRadioButton>("RbBtndbf").Caption("DBF").At(326, 22, 60, 20);
    RBtnDefault = k.Add<TRadioButton>("RBtnDefault").Caption("本系统格式").At(396, 22, 110, 20);
    auto* sheet = src.Add<TGroupBox>("GbSheet").Caption("Excel参数").At(24, 136, 556, 96).TabOrder(2).Get();
    auto p = b.In(sheet);
    const TFieldColumn left{16, 96, 80};
    const TFieldColumn right{296, 376, 80};
    auto digits = [](TVQEdit* e, const char* text) {
        e->SetValidChars(kDigits);
        e->SetText(text);
        return e;
    };
    EdtFirstRow = digits(p.Field<TVQEdit>(left, "LbFirstRow", "开始行：", "EdtFirstRow", 24).TabOrder(0), "1");
    EdtRows = digits(p.Field<TVQEdit>(right, "LbRows", "估计行数:", "EdtRows", 24).TabOrder(1), "30");
    EdtFirstCol = digits(p.Field<TVQEdit>(left, "LbFirstCol", "开始列：", "EdtFirstCol", 56).TabOrder(2), "1");
    EdtCols = digits(p.Field<TVQEdit>(right, "LbCols", "估计列数：", "EdtCols", 56).TabOrder(3), "20");

    tblImportData = b.Add<TVqMemTable>("tblImportData");
    dsImportData = b.Add<TDataSource>("dsImportData");
    dsImportData->SetDataSet(tblImportData);
    tblSetFields = b.Add<TVqMemTable>("tblSetFields");
    for (auto [name, size] : {std::pair{"FieldName", 30}, {"CFieldName", 30}, {"PreValue", 20}, {"SFieldName", 30},
                              {"DefaultValue", 30}})
        tblSetFields->FieldDefs().Add(name, ftString, size, false);
    tblSetFields->CreateTable();
    tblSetFields->Open();
    dsSetFields = b.Add<TDataSource>("dsSetFields");
    dsSetFields->SetDataSet(tblSetFields);

    // Preview page.
    dbgImportdata = b.In(Notebook->Page(1))
                        .Add<TVQDBGrid>("dbgImportdata")
                        .Align(alClient)
                        .ReadOnly()
                        .Set(&TVQDBGrid::SetDataSource, dsImportData);

    // Mapping page.
    auto map = b.In(Notebook->Page(2));
    auto* tools = map.Add<TPanel>("PnlSetTools").Align(alTop).Height(36).Caption("").Get();
    auto t = b.In(tools);
    BtnSave = t.Add<TVQBitBtn>("BtnSave").Caption("保存模板").At(12, 5, 90, 26).OnClick(&TFrmImportData::BtnSaveClick);
    BtnDelete =
        t.Add<TVQBitBtn>("BtnDelete").Caption("删除模板").At(110, 5, 90, 26).OnClick(&TFrmImportData::BtnDeleteClick);
    ckbUpdate = t.Add<TVQCheckBox>("ckbUpdate").Caption("覆盖").At(220, 8, 80, 20);
    dbgSetFields = map.Add<TVQDBGrid>("dbgSetFields")
                       .Align(alClient)
                       .Set(&TVQDBGrid::SetDataSource, dsSetFields)
                       .Columns({{"FieldName", "字段名称", 100},
                                 {"CFieldName", "字段描述", 150},
                                 {"PreValue", "前导码", 90},
                                 {"SFieldName", "导入字段", 150},
                                 {"DefaultValue", "默认值", 120}});
    // The mapping has one row per target column: no rows added or removed.
    TVQDBGridOptions options = dbgSetFields->Options();
    options >> TVQDBGridOption::dgAllowAdd >> TVQDBGridOption::dgAllowDelete << TVQDBGridOption::dgEditing;
    // Tab leaves the grids for the wizard's buttons; Enter and the arrows
    // move between cells.
    options >> TVQDBGridOption::dgTabs;
    dbgSetFields->SetOptions(options);
    dbgImportdata->SetOptions(dbgImportdata->Options() >> TVQDBGridOption::dgTabs);
    dbgSetFields->Columns()->Items(0)->SetVisible(false);

    OpenDialog1 = b.Add<TOpenDialog>("OpenDialog1");
}

void TFrmImportData::FormShow(TObject* Sender) {
    TFrmBase::FormShow(Sender);
    Notebook->SetActivePage(kImportType);
    TemplateFile = ExeDir() + "bmp/" + (Grid && Grid->Owner() ? Grid->Owner()->Name() : std::string()) + "-" +
                   (Grid ? Grid->Name() : std::string());
    LoadImportTemplate();
    if (EdtFile->CanFocus()) EdtFile->SetFocus();
}

void TFrmImportData::LoadImportTemplate() {
    tblSetFields->EmptyTable();
    if (FileExists(TemplateFile)) {
        try {
            tblSetFields->LoadFromFile(TemplateFile);
            tblSetFields->First();
            return;
        } catch (const Exception& e) {
            tblSetFields->EmptyTable();
            ShowInfoBox("导入模板无法读取,已改用默认设置: " + e.Message);
        }
    }
    TDataSet* data = Grid && Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
    if (!data) return;
    tblSetFields->DisableControls();
    for (int i = 0; i < data->FieldCount(); ++i) {
        TField* f = data->Fields().Fields(i);
        if (neverImported(f->FieldName())) continue;
        TVQColumn* column = Grid->FindColumnByFieldName(f->FieldName());
        if (!column) continue;
        tblSetFields->Append();
        tblSetFields->FieldByName("FieldName")->SetAsString(f->FieldName());
        tblSetFields->FieldByName("CFieldName")->SetAsString(column->Title()->GetCaption());
        tblSetFields->Post();
    }
    tblSetFields->First();
    tblSetFields->EnableControls();
}

void TFrmImportData::EdtFileButtonClick(TObject*) {
    OpenDialog1->SetTitle("选择源文件");
    OpenDialog1->SetFilter("Excel文件 (*.xls;*.xlsx)|*.xls;*.xlsx|dBase文件 (*.dbf)|*.dbf|所有文件 (*.*)|*.*");
    if (OpenDialog1->Execute()) EdtFile->SetText(OpenDialog1->FileName());
}

bool TFrmImportData::loadOwnExport(const std::string& file) {
    int rows = 0, columns = 0;
    try {
        const TVqSheet sheet = ReadSheet(file, {}, readProgress());
        rows = std::max(0, sheet.RowCount() - 1);
        // The export packs its columns from the first: the last caption
        // ends them.
        for (int col = 1, blanks = 0; blanks < 16; ++col) {
            if (blank(std::string(sheet.Cell(1, col).text))) {
                ++blanks;
            } else {
                columns = col;
                blanks = 0;
            }
        }
    } catch (const EVqSheetCancelled&) {
        return false;
    } catch (const EVqSheetRefused& e) {
        // A workbook, but one the reader will not take: say why.
        ShowInfoBox(SheetRefusedMessage(e.Message));
        return false;
    } catch (const Exception&) {
        columns = 0;
    }
    if (columns == 0) {
        ShowInfoBox("文件不是本系统导出的Excel文件：" + file);
        return false;
    }
    // A refused sheet leaves the table closed: nothing of it is mapped.
    if (!ExcelToMemTable(file, 1, 1, columns - 1, rows, tblImportData, readProgress()) || !tblImportData->Active())
        return false;
    tblSetFields->CheckBrowseMode();
    tblSetFields->DisableControls();
    for (tblSetFields->First(); !tblSetFields->Eof(); tblSetFields->Next()) {
        TField* source = tblSetFields->FieldByName("SFieldName");
        if (!blank(source->AsString())) continue;
        TField* column = tblImportData->FindField(tblSetFields->FieldByName("CFieldName")->AsString());
        if (!column) continue;
        tblSetFields->Edit();
        source->SetAsString(column->FieldName());
        tblSetFields->Post();
    }
    tblSetFields->First();
    tblSetFields->EnableControls();
    return true;
}

bool TFrmImportData::loadSource() {
    const std::string file = Trim(EdtFile->Text());
    if (RBtnDefault->Checked()) {
        if (!loadOwnExport(file)) return false;
    } else if (RbBtnExcel->Checked()) {
        // Said plainly: the reader's own message blames a missing
        // spreadsheet program for a text file picked by mistake.
        if (!looksLikeWorkbook(file)) {
            ShowInfoBox("文件不是Excel文件：" + file);
            return false;
        }
        // The reader has said why it read nothing: the page stays, so the
        // person can pick another file or other numbers.
        if (!ExcelToMemTable(file, StrToIntDef(EdtFirstRow->Text(), 1), StrToIntDef(EdtFirstCol->Text(), 1),
                             StrToIntDef(EdtCols->Text(), 20), StrToIntDef(EdtRows->Text(), 30), tblImportData,
                             readProgress()))
            return false;
    } else if (RbBtndbf->Checked()) {
        try {
            CopyTableToMemTable(file, tblImportData);
        } catch (const Exception& e) {
            // The table may still hold an earlier file, or part of this one.
            tblImportData->Close();
            tblImportData->FieldDefs().Clear();
            ShowInfoBox(e.Message);
            return false;
        }
    }
    loadedFile_ = ExpandFileName(file);
    // The preview starts at the sheet's first rows, not where the reading
    // stopped.
    if (tblImportData->Active()) tblImportData->First();
    std::vector<std::string> names;
    for (int i = 0; i < tblImportData->FieldCount(); ++i)
        names.push_back(tblImportData->Fields().Fields(i)->FieldName());
    if (TVQColumn* pick = dbgSetFields->FindColumnByFieldName("SFieldName")) pick->SetPickList(&names);
    for (int i = 0; i < dbgImportdata->Columns()->Count(); ++i) dbgImportdata->Columns()->Items(i)->SetWidth(130);
    return true;
}

// The focus stays on the button pressed, so that 下一步 can be pressed
// again; the grids are a Shift+Tab away.
void TFrmImportData::BtnNextClick(TObject*) {
    const std::string page = Notebook->ActivePage();
    if (page == kImportType) {
        const std::string file = Trim(EdtFile->Text());
        if (file.empty() || !FileExists(file)) return;
        bool loaded = false;
        {
            TReading reading(this);
            loaded = loadSource();
        }
        // 取消 pressed after the reader last asked: the person still asked
        // for nothing to be read.
        if (cancelled_ && loaded) {
            tblImportData->Close();
            tblImportData->FieldDefs().Clear();
            loaded = false;
        }
        if (closeWanted_) {
            Close();
            return;
        }
        if (loaded) Notebook->SetActivePage(kPreData);
    } else if (page == kPreData) {
        Notebook->SetActivePage(kSetField);
    } else if (ImportToTable()) {
        Close();
    }
}

void TFrmImportData::BtnPreClick(TObject*) {
    const std::string page = Notebook->ActivePage();
    if (page == kSetField) {
        tblSetFields->CheckBrowseMode();
        Notebook->SetActivePage(kPreData);
    } else if (page == kPreData) {
        Notebook->SetActivePage(kImportType);
    }
}

void TFrmImportData::BtnSaveClick(TObject*) {
    tblSetFields->CheckBrowseMode();
    try {
        ForceDirectories(ExtractFilePath(TemplateFile));
        tblSetFields->SaveToFile(TemplateFile, mtfSaveData);
    } catch (const Exception& e) {
        ShowInfoBox("模板保存失败: " + e.Message);
    }
    tblSetFields->First();
}

void TFrmImportData::BtnDeleteClick(TObject*) {
    tblSetFields->CheckBrowseMode();
    if (FileExists(TemplateFile) && !DeleteFile(TemplateFile)) {
        ShowInfoBox("模板删除失败: " + TemplateFile);
        return;
    }
    LoadImportTemplate();
}

void TFrmImportData::BtnCancelClick(TObject*) {
    if (reading_) {
        cancelled_ = true;
        return;
    }
    Close();
}

// While a file is read the wizard takes only 取消: another 下一步 or a
// page changed would start on a table half made.
TFrmImportData::TReading::TReading(TFrmImportData* w)
    : w_(w), held_{w->Notebook, w->BtnPre, w->BtnNext}, focused_(w->ActiveControl()) {
    w_->reading_ = true;
    w_->cancelled_ = w_->closeWanted_ = false;
    w_->shownAt_ = {};
    for (size_t i = 0; i < held_.size(); ++i) {
        enabled_[i] = held_[i]->Enabled();
        held_[i]->SetEnabled(false);
    }
    w_->Process->SetPosition(0);
    Screen->SetCursor(crHourGlass);
}

TFrmImportData::TReading::~TReading() {
    Screen->SetCursor(crDefault);
    for (size_t i = 0; i < held_.size(); ++i) held_[i]->SetEnabled(enabled_[i]);
    // The keyboard goes back where it was, 下一步 as a rule: disabled, it
    // had passed on to 取消, which a second Space would have pressed.
    if (focused_ && focused_->CanFocus()) focused_->SetFocus();
    w_->Process->SetPosition(0);
    w_->reading_ = false;
}

// The bar moves and the window answers a few times a second: letting input
// through at every step would cost more than the step.
TVqReadProgress TFrmImportData::readProgress() {
    return [this](int64_t done, int64_t total) {
        const auto now = std::chrono::steady_clock::now();
        if (now - shownAt_ >= std::chrono::milliseconds(100)) {
            shownAt_ = now;
            Process->SetMax(1000);
            Process->SetPosition(total > 0 ? int(1000 * std::clamp<int64_t>(done, 0, total) / total) : 0);
            Application->ProcessMessages();
        }
        // Esc or the close box asked the modal wizard to close: it does once
        // the reading has stopped.
        if (ModalResult() != mrNone) cancelled_ = closeWanted_ = true;
        return !cancelled_;
    };
}

bool TFrmImportData::ImportToTable() {
    tblSetFields->CheckBrowseMode();
    const std::string key = ImportKeyColumn(TargetTable);
    if (key.empty() || ImportMode != "Share") return false;
    TImportResult result;
    Process->SetPosition(0);
    Screen->SetCursor(crHourGlass);
    try {
        // The bar moves in steps of one hundredth: painting it for every
        // row would cost more than the row.
        int shown = -1;
        result = UpsertByKey(DMData->ADOConnection1, TargetTable, key, tblImportData, tblSetFields,
                             ckbUpdate->Checked(), [&](int done, int total) {
                                 const int step = total > 0 ? done * 100 / total : 100;
                                 if (step == shown) return;
                                 shown = step;
                                 Process->SetMax(total);
                                 Process->SetPosition(done);
                                 Process->Repaint();
                             },
                             BusinessDate, {}, loadedFile_);
    } catch (const Exception& e) {
        Screen->SetCursor(crDefault);
        ShowInfoBox("导入失败,没有写入任何数据: " + ErrorText(e));
        return false;
    }
    Screen->SetCursor(crDefault);
    if (!result.KeyMapped) {
        std::string caption = key;
        for (tblSetFields->First(); !tblSetFields->Eof(); tblSetFields->Next())
            if (AnsiSameText(tblSetFields->FieldByName("FieldName")->AsString(), key)) {
                caption = tblSetFields->FieldByName("CFieldName")->AsString();
                break;
            }
        tblSetFields->First();
        ShowInfoBox("请为关键字段“" + caption + "”指定导入字段,否则无法导入!");
        return false;
    }
    ShowInfoBox(ImportResultMessage(result));
    if (Grid && Grid->DataSource() && Grid->DataSource()->DataSet()) {
        TDataSet* data = Grid->DataSource()->DataSet();
        data->Close();
        data->Open();
    }
    return true;
}

void OpenImportWizard(TVQDBGrid* grid, const std::string& mode, const std::string& targetTable,
                      const std::string& extra) {
    auto* wizard = new TFrmImportData(Application);
    wizard->Grid = grid;
    wizard->ImportMode = mode;
    wizard->TargetTable = targetTable;
    wizard->Extra = extra;
    // The wizard frees itself when it closes.
    wizard->ShowModal();
}
