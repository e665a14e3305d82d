// The schema upgrade of an opened database; see SchemaUpgrade.h.
#include "app/admin/SchemaUpgrade.h"

#include "ADODB.h"
#include "Gbk.h"
#include "SysUtils.h"
#include "app/catalogue/BookRules.h"
#include "app/core/uGlobal.h"
#include "app/core/uShowProcMess.h"
#include "ComCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

#include <memory>

namespace {

constexpr size_t kCodesShown = 10;

// The version of a file whose call numbers are stored as the spine reads
// them (1), and whose titles are told apart by the one number of an ISBN's
// shape their ISBN text holds (2: IsbnKey): a file before it has its keys
// made anew and its numbers rewritten once, so that titles an older key
// joined by a year or an edition number before the ISBN are parted.
// db/schema.sql makes new files at it.
constexpr int kSpineFormVersion = 2;

// The record of renumbered copies while it waits to be written beside the
// database: kept in the file by the transaction that moves the copies, so
// that it exists exactly when the moves do, and removed by the one that
// writes it out. A row for each copy, in the order they are told; the
// heading of its upgrade on the first copy of each.
constexpr const char* kPendingRecord = "RenumberedRecord";

std::string indexOf(const std::string& table) { return table + "_Code"; }

std::string caption(const std::string& table) { return SameText(table, "Magzinfo") ? "期刊编号" : "图书编号"; }

bool hasTable(TADOConnection* c, const std::string& name) {
    return !TRowLookup(c, "select 1 from sqlite_master where type='table' and name=? collate nocase", {Variant(name)})
                .Empty();
}

// A stored number on one line: a line break a cell left in it would cut
// the line it is told on.
std::string oneLine(std::string text) {
    for (char& ch : text)
        if (static_cast<unsigned char>(ch) < ' ') ch = ' ';
    return text;
}

std::string renumberedLine(const TRenumberedCopy& copy) {
    return "图书编号 " + copy.Code + "《" + copy.Name + "》: " + oneLine(copy.Stored) + " 改为 " + copy.Given;
}

// Keeps the record of the copies renumbered in the file, inside the
// caller's transaction, for recordRenumbered to write out once it commits.
void keepRecord(TADOConnection* c, const std::vector<TRenumberedCopy>& renumbered) {
    c->Execute(std::string("create table if not exists ") + kPendingRecord +
               " (Id INTEGER PRIMARY KEY, Heading MEMO TEXT, Code TEXT, Name TEXT, Stored TEXT, Given TEXT)");
    const std::string heading = FormatDateTime("yyyy-mm-dd hh:nn", Now()) + " 升级数据库 " + c->DatabasePath() +
                                " 时,以下图书的索书号与其他书目的索书号相同,已重新编号:";
    for (size_t i = 0; i < renumbered.size(); ++i) {
        const TRenumberedCopy& copy = renumbered[i];
        c->Execute(std::string("insert into ") + kPendingRecord +
                       " (Heading, Code, Name, Stored, Given) values (?, ?, ?, ?, ?)",
                   {i == 0 ? Variant(heading) : Variant(), copy.Code, copy.Name, copy.Stored, copy.Given});
    }
}

// Writes the record the file keeps (keepRecord) at the end of the one
// beside the database, which the person keeps (GB18030, as every text the
// program writes), and removes it from the file; returns what the person
// is told (RenumberedCopiesMessage), "" when no record waits. One
// transaction holds the file's write lock from the reading of the record
// to its removal, so two desks starting at once write it once; a start
// stopped after writing the text and before the removal leaves the text
// at the end of the record, and the next start adds it no second time.
// Raises what writing the file or the database raises, writing nothing.
std::string recordRenumbered(TADOConnection* c) {
    if (!hasTable(c, kPendingRecord)) return "";
    TTransaction transaction(c);
    std::vector<TRenumberedCopy> renumbered;
    std::string text;
    {
        TADOQuery q;
        q.SetConnection(c);
        q.SQL()->SetText(std::string("select Heading, Code, Name, Stored, Given from ") + kPendingRecord +
                         " order by Id");
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            TRenumberedCopy copy{q.FieldByName("Code")->AsString(), q.FieldByName("Name")->AsString(),
                                 q.FieldByName("Stored")->AsString(), q.FieldByName("Given")->AsString()};
            if (!q.FieldByName("Heading")->IsNull())
                text += (text.empty() ? "" : "\r\n") + q.FieldByName("Heading")->AsString() + "\r\n";
            text += renumberedLine(copy) + "\r\n";
            renumbered.push_back(std::move(copy));
        }
    }
    const std::string file = ExtractFilePath(c->DatabasePath()) + RenumberedRecordName;
    if (!renumbered.empty()) {
        const std::string bytes = Utf8ToGbk(text + "\r\n");
        const std::string kept = FileExists(file) ? ReadFileBytes(file) : std::string();
        if (!kept.ends_with(bytes)) AtomicWriteFile(file, kept + bytes);
    }
    c->Execute(std::string("drop table ") + kPendingRecord);
    transaction.Commit();
    return RenumberedCopiesMessage(renumbered, file);
}

void createCodeIndex(TADOConnection* c, const std::string& table, bool unique) {
    c->Execute("drop index if exists " + indexOf(table));
    c->Execute(std::string(unique ? "create unique index " : "create index ") + indexOf(table) + " on " + table +
               " (Code)");
}

} // namespace

const std::vector<std::string>& UniqueCodeTables() {
    static const std::vector<std::string> tables = {"Bookinfo", "Magzinfo"};
    return tables;
}

bool CodeIsUnique(TADOConnection* c, const std::string& table) {
    TRowLookup index(c, "select sql from sqlite_master where type='index' and name=? collate nocase",
                     {Variant(indexOf(table))});
    return !index.Empty() && Pos("UNIQUE", UpperCase(index.Text("sql"))) > 0;
}

TDuplicateCodes DuplicateCodes(TADOConnection* c, const std::string& table) {
    TDuplicateCodes found{table, {}};
    // NULL codes never collide in a unique index; empty ones do.
    TADOQuery q;
    q.SetConnection(c);
    q.SQL()->SetText("select min(Code) as Code, count(*) as N from " + table +
                     " where Code is not null group by Code having count(*)>1 order by min(Code)");
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        found.Codes.emplace_back(q.FieldByName("Code")->AsString(), q.FieldByName("N")->AsInteger());
    return found;
}

void SettleStoredCallNumbers(TADOConnection* c, const std::function<void(int, int)>& progress) {
    for (const char* table : {"Bookinfo", "BookinfoPre", "Magzinfo"})
        c->Execute(std::string("create index if not exists ") + table + "_BookIsbn on " + table + " (BookIsbn)");
    const bool keyed = hasTable(c, "BookinfoKeys") && hasTable(c, "BookinfoPreKeys");
    for (const std::string& index : CallNumberIndexStatements()) c->Execute(index);
    // The file's version says whether its call numbers are stored as the
    // spine reads them, and its keys made by this release's reading: a
    // look-up by the number finds only those. A file before it, or one
    // whose rows came from another file, has its keys made anew. The keys
    // another tool's writes left unknown are written. Left for the next
    // opening when it cannot be written now: the record of the copies
    // renumbered is kept in the same transaction as their moves.
    try {
        const bool older = TRowLookup(c, "pragma user_version")["user_version"]->AsInteger() < kSpineFormVersion;
        if (!keyed || older || BookKeysUnknown(c)) {
            TTransaction transaction(c);
            if (older && progress) progress(0, 1);
            if (!keyed || older) ForgetBookKeys(c);
            FillBookKeys(c);
            if (older) {
                std::vector<TRenumberedCopy> renumbered;
                SpineFormStoredCallNumbers(c, &renumbered, progress);
                if (!renumbered.empty()) keepRecord(c, renumbered);
                c->Execute("pragma user_version=" + std::to_string(kSpineFormVersion));
            }
            transaction.Commit();
        }
    } catch (const Exception&) {}
}

std::string RecordRenumberedCopies(TADOConnection* c) { return recordRenumbered(c); }

std::vector<TDuplicateCodes> UpgradeSchema(TADOConnection* c, std::string* renumberedNote,
                                           const std::function<void(int, int)>& progress) {
    SettleStoredCallNumbers(c, progress);
    // Left for the next opening when it cannot be written now, and then
    // told by it.
    try {
        const std::string note = RecordRenumberedCopies(c);
        if (renumberedNote) *renumberedNote = note;
    } catch (const Exception&) {}
    std::vector<TDuplicateCodes> kept;
    for (const std::string& table : UniqueCodeTables()) {
        if (CodeIsUnique(c, table)) continue;
        TDuplicateCodes found = DuplicateCodes(c, table);
        if (!found.Codes.empty()) {
            kept.push_back(std::move(found));
            continue;
        }
        TTransaction tx(c);
        createCodeIndex(c, table, true);
        tx.Commit();
    }
    // A right granted as -1 (as 权限设置 once wrote it) becomes the 1 of the
    // column's rule. Looked for first: most files have none, and an update
    // would wait on another desk's lock for nothing. Left for the next
    // opening when it cannot be written now: -1 reads as granted all the
    // same.
    try {
        if (!TRowLookup(c, "select 1 from UserModule where Ifcheck=-1 limit 1").Empty())
            c->Execute("update UserModule set Ifcheck=1 where Ifcheck=-1");
    } catch (const EDatabaseError&) {}
    return kept;
}

void CallNumbersToSettle(TADOConnection* c) { c->Execute("pragma user_version=0"); }

void RelaxCodeIndex(TADOConnection* c, const std::string& table) { createCodeIndex(c, table, false); }

std::string DuplicateCodesMessage(const std::vector<TDuplicateCodes>& found) {
    std::string text;
    for (const TDuplicateCodes& t : found) {
        if (t.Codes.empty()) continue;
        text += "\n" + caption(t.Table) + ": ";
        for (size_t i = 0; i < t.Codes.size() && i < kCodesShown; ++i)
            text += (i ? ", " : "") + t.Codes[i].first + "(" + IntToStr(t.Codes[i].second) + ")";
        if (t.Codes.size() > kCodesShown) text += " 等" + IntToStr(int(t.Codes.size())) + "个";
    }
    return text.empty() ? text : "数据库中有重复的编号,请修改后重新进入系统:" + text;
}

std::string RenumberedCopiesMessage(const std::vector<TRenumberedCopy>& renumbered, const std::string& record) {
    if (renumbered.empty()) return "";
    std::string text = "升级数据库时,有 " + IntToStr(int(renumbered.size())) +
                       " 册图书的索书号与其他书目的索书号相同,已重新编号:";
    for (size_t i = 0; i < renumbered.size() && i < kCodesShown; ++i) text += "\n" + renumberedLine(renumbered[i]);
    if (renumbered.size() > kCodesShown) text += "\n等" + IntToStr(int(renumbered.size())) + "册";
    return text + "\n变更记录已保存在文件 " + record + " 中。";
}

void UpgradeOpenedDatabase(TADOConnection* c) {
    std::vector<TDuplicateCodes> kept;
    std::string renumbered;
    // The rewrite of an older file's call numbers reads and writes every
    // copy: the progress window shows how far it has come.
    std::unique_ptr<TFrmShowProcMess> shown;
    auto progress = [&shown](int done, int total) {
        if (!shown) {
            shown.reset(new TFrmShowProcMess(Application));
            shown->Lb->SetCaption("正在升级数据库,请稍候... ...");
            shown->Show();
        }
        shown->PB->SetPosition(total > 0 ? int(int64_t(done) * 100 / total) : 0);
        Application->ProcessMessages();
    };
    try {
        kept = UpgradeSchema(c, &renumbered, progress);
    } catch (const Exception&) {
        // A file this release cannot change (read-only share, older
        // layout) still opens: its saves keep the codes unique.
        return;
    }
    shown.reset();
    if (!renumbered.empty()) ShowInfoBox(renumbered);
    const std::string message = DuplicateCodesMessage(kept);
    if (!message.empty()) ShowInfoBox(message);
}
