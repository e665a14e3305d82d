// The book catalogue's statements; see BookRules.h.
#include "app/catalogue/BookRules.h"

#include "Gbk.h"
#include "SysUtils.h"
#include "app/catalogue/Catalogue.h"
#include "app/core/uGlobal.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {

// Appends one criterion joined by "and"; "like ? escape '\'" patterns are
// built by the caller.
struct TWhere {
    TBoundSql s;
    void add(const std::string& text, std::initializer_list<Variant> values) {
        if (!s.Text.empty()) s.Text += " and ";
        s.Text += text;
        s.Values.insert(s.Values.end(), values);
    }
};

std::string contains(const std::string& t) { return "%" + LikeEscaped(t) + "%"; }
std::string beginsWith(const std::string& t) { return LikeEscaped(t) + "%"; }

} // namespace

TBoundSql BookSearchWhere(const std::string& text, const std::string& sortText, bool withCode) {
    TBoundSql where;
    if (!text.empty()) {
        where.Text = "(Name like ? escape '\\' or Scode=? or Py like ? escape '\\' or Wb like ? escape '\\' or "
                     "Wbh like ? escape '\\')";
        where.Values = {contains(text), text, beginsWith(text), beginsWith(text), beginsWith(text)};
        if (withCode) {
            where.Text.insert(1, "Code like ? escape '\\' or ");
            where.Values.insert(where.Values.begin(), contains(text));
        }
    } else if (!sortText.empty()) {
        where.Text = "SortCode like ? escape '\\'";
        where.Values = {contains(sortText)};
    }
    return where;
}

TBoundSql BookConditionWhere(const TBookCondition& c) {
    TWhere w;
    const std::string like = " like ? escape '\\'";
    if (!c.Code.empty()) w.add("Code" + like, {contains(c.Code)});
    if (!c.Name.empty())
        w.add("(Name" + like + " or Py" + like + " or Wb" + like + " or Wbh" + like + ")",
              {contains(c.Name), beginsWith(c.Name), beginsWith(c.Name), beginsWith(c.Name)});
    const std::pair<const char*, const std::string*> containing[] = {
        {"YName", &c.YName}, {"Scode", &c.Scode}, {"Publisher", &c.Publisher}, {"BookIsbn", &c.Isbn},
        {"Sortcode", &c.Sort}, {"Writer", &c.Writer}, {"Translator", &c.Translator}};
    for (auto [column, value] : containing)
        if (!value->empty()) w.add(std::string(column) + like, {contains(*value)});
    if (!c.Posi.empty()) w.add("BookPosi=?", {c.Posi});
    if (c.State == "在馆")
        w.add("((IsOut is null) or (IsOut<>'外借' and IsOut<>'报废'))", {});
    else if (c.State == "外借" || c.State == "报废")
        w.add("IsOut=?", {c.State});
    if (!c.Remarks.empty()) w.add("Remarks" + like, {contains(c.Remarks)});
    if (!c.Remarks1.empty()) w.add("Remarks1" + like, {contains(c.Remarks1)});
    if (c.OnlyNew) w.add("DateDiff(\"y\", RegDate, ?)<=?", {Variant(c.Today), c.InDay});
    if (c.Range) w.add("Code>=? and Code<=?", {c.From, c.To});
    return w.s;
}

TBoundSql BookListSql(const std::string& table, const TBoundSql& where) {
    TBoundSql s;
    s.Text = "select * from " + table + (where.Text.empty() ? "" : " where " + where.Text) + " order by Id";
    s.Values = where.Values;
    return s;
}

bool BookCodeTaken(TADOConnection* c, const std::string& code, int64_t selfId) {
    TRowLookup row(c, "SELECT Code FROM Bookinfo WHERE Code=? and Id<>?", {code, Variant(selfId)});
    return !row.Empty();
}

namespace {

// A title without the blanks around it: those below "!" and U+3000.
std::string trimmedTitle(const std::string& name) {
    static const std::string blank = "\xE3\x80\x80";
    size_t begin = 0, end = name.size();
    for (;;) {
        if (begin < end && static_cast<unsigned char>(name[begin]) <= ' ')
            ++begin;
        else if (end - begin >= 3 && name.compare(begin, 3, blank) == 0)
            begin += 3;
        else
            break;
    }
    for (;;) {
        if (end > begin && static_cast<unsigned char>(name[end - 1]) <= ' ')
            --end;
        else if (end - begin >= 3 && name.compare(end - 3, 3, blank) == 0)
            end -= 3;
        else
            break;
    }
    return name.substr(begin, end - begin);
}

bool sameTitle(const std::string& nameA, const std::string& isbnA, const std::string& nameB,
               const std::string& isbnB) {
    const std::string a = IsbnKey(isbnA), b = IsbnKey(isbnB);
    if (!a.empty() && !b.empty()) return a == b;
    return TitleKey(nameA) == TitleKey(nameB);
}

// Walks the rows of a statement.
template <class Row>
void eachRow(TADOConnection* c, const TBoundSql& statement, Row row) {
    TADOQuery q;
    q.SetConnection(c);
    q.SetStatement(statement);
    q.Open();
    for (; !q.Eof(); q.Next()) row(q);
}

// A call number as stored, read as the spine reads it; nullopt for one
// that is not class "/" running number of the copy's class.
std::optional<TShelfMark> storedMark(const std::string& sortCode, const std::string& scode) {
    const std::optional<TSpineNumber> n = SpineNumber(scode);
    const std::string sort = SpineText(sortCode);
    if (!n || (!sort.empty() && !SameText(sort, n->Class))) return std::nullopt;
    return TShelfMark{sort.empty() ? n->Class : sort, n->Number, n->Scode()};
}

struct TTitleCopy {
    int64_t Id = 0;
    TShelfMark Mark;
};

// The copies other than selfId of the title (name, isbn) that hold a call
// number, earliest first: by ISBN when it has one, else by name.
std::vector<TTitleCopy> titleCopies(TADOConnection* c, const std::string& name, const std::string& isbn,
                                    int64_t selfId) {
    std::vector<TTitleCopy> copies;
    const std::string key = IsbnKey(isbn);
    const std::string title = TitleKey(name);
    if (key.empty() && title.empty()) return copies;
    const TBoundSql statement = key.empty() ? NameCopiesSql(name, selfId) : IsbnCopiesSql("Bookinfo", key, selfId);
    eachRow(c, statement, [&](TADOQuery& q) {
        // A row whose keys are not written yet comes too: its own decide.
        if (key.empty() ? TitleKey(q.FieldByName("Name")->AsString()) != title
                        : IsbnKey(q.FieldByName("BookIsbn")->AsString()) != key)
            return;
        if (auto mark = storedMark(q.FieldByName("SortCode")->AsString(), q.FieldByName("Scode")->AsString()))
            copies.push_back({q.FieldByName("Id")->AsLargeInt(), *mark});
    });
    std::sort(copies.begin(), copies.end(), [](const TTitleCopy& a, const TTitleCopy& b) { return a.Id < b.Id; });
    return copies;
}

} // namespace

TBoundSql CallNumberCopiesSql(const std::string& scode, int64_t selfId) {
    return {"select Id, Name, BookIsbn from Bookinfo where Scode=? and Id<>?", {scode, Variant(selfId)}};
}

namespace {

// The rows of table (Bookinfo, BookinfoPre) other than selfId whose key
// column of the table's keys is key, or not written yet. Two searches of
// the key's index, not one with "or": the engine reads the statistics a
// file may hold from before its keys were written (every key alike), and
// would then read the whole index for the "or".
TBoundSql keyedCopiesSql(const std::string& table, const char* keyColumn, const std::string& key, int64_t selfId) {
    const std::string rows = "select b.Id, b.Name, b.BookIsbn, b.SortCode, b.SortNum, b.Scode from " + table +
                             "Keys k join " + table + " b on b.Id=k.Id where k." + keyColumn;
    return {rows + "=? and k.Id<>? union all " + rows + " is null and k.Id<>?",
            {key, Variant(selfId), Variant(selfId)}};
}

} // namespace

TBoundSql IsbnCopiesSql(const std::string& table, const std::string& key, int64_t selfId) {
    return keyedCopiesSql(table, "IsbnKey", key, selfId);
}

TBoundSql NameCopiesSql(const std::string& name, int64_t selfId) {
    return keyedCopiesSql("Bookinfo", "TitleKey", TitleKey(name), selfId);
}

TBoundSql LargestRunningNumberSql(const std::string& sortCode, int64_t selfId) {
    // Digit strings without leading zeros: the longest is the largest, and
    // among those of one length the last in text order. The index on
    // (SortCode, length(SortNum), SortNum) hands the first row over.
    return {"select SortNum from Bookinfo where SortCode=? and SortNum glob '[1-9]*' and SortNum not glob "
            "'*[^0-9]*' and Id<>? order by length(SortNum) desc, SortNum desc limit 1",
            {sortCode, Variant(selfId)}};
}

const std::vector<std::string>& CallNumberIndexStatements() {
    static const std::vector<std::string> statements = [] {
        std::vector<std::string> all = {
            "create index if not exists Bookinfo_Name on Bookinfo (Name)",
            "create index if not exists Bookinfo_SortNumber on Bookinfo (SortCode, length(SortNum), SortNum)"};
        // As db/schema.sql makes them; the digits an older release indexed
        // by an expression of their own are read through the keys now.
        for (const std::string t : {"Bookinfo", "BookinfoPre"}) {
            const std::string keys = t + "Keys";
            for (const std::string& statement : {
                     "create table if not exists " + keys + " (Id INTEGER PRIMARY KEY, IsbnKey TEXT, TitleKey TEXT)",
                     "create index if not exists " + keys + "_IsbnKey on " + keys + " (IsbnKey)",
                     "create index if not exists " + keys + "_TitleKey on " + keys + " (TitleKey)",
                     "create trigger if not exists " + t + "_KeysAdded after insert on " + t +
                         " begin insert or replace into " + keys + " (Id) values (new.Id); end",
                     "create trigger if not exists " + t + "_KeysChanged after update of Id, BookIsbn, Name on " +
                         t +
                         " when new.Id is not old.Id or new.BookIsbn is not old.BookIsbn or new.Name is not "
                         "old.Name begin delete from " +
                         keys + " where Id=old.Id; insert or replace into " + keys + " (Id) values (new.Id); end",
                     "create trigger if not exists " + t + "_KeysRemoved after delete on " + t + " begin delete from " +
                         keys + " where Id=old.Id; end",
                     "drop index if exists " + t + "_IsbnDigits"})
                all.push_back(statement);
        }
        return all;
    }();
    return statements;
}

namespace {

const char* const keyedTables[] = {"Bookinfo", "BookinfoPre"};

} // namespace

bool BookKeysUnknown(TADOConnection* c) {
    for (const std::string table : keyedTables)
        if (!TRowLookup(c, "select 1 from " + table + "Keys where IsbnKey is null limit 1").Empty()) return true;
    return false;
}

void ForgetBookKeys(TADOConnection* c) {
    for (const std::string table : keyedTables) {
        c->Execute("delete from " + table + "Keys");
        c->Execute("insert into " + table + "Keys (Id) select Id from " + table);
    }
}

int FillBookKeys(TADOConnection* c) {
    int filled = 0;
    for (const std::string table : keyedTables) {
        const std::string keys = table + "Keys";
        struct TUnknown {
            int64_t Id;
            std::string Name, Isbn;
        };
        std::vector<TUnknown> unknown;
        eachRow(c,
                {"select k.Id, b.Name, b.BookIsbn from " + keys + " k join " + table +
                     " b on b.Id=k.Id where k.IsbnKey is null",
                 {}},
                [&](TADOQuery& q) {
                    unknown.push_back({q.FieldByName("Id")->AsLargeInt(), q.FieldByName("Name")->AsString(),
                                       q.FieldByName("BookIsbn")->AsString()});
                });
        for (const TUnknown& row : unknown)
            c->Execute("update " + keys + " set IsbnKey=?, TitleKey=? where Id=?",
                       {IsbnKey(row.Isbn), TitleKey(row.Name), Variant(static_cast<long long>(row.Id))});
        filled += int(unknown.size());
    }
    return filled;
}

TBoundSql SameIsbnWhere(TADOConnection* c, const std::string& table, const std::string& isbn) {
    const std::string key = IsbnKey(isbn);
    TBoundSql where{"Id in (", {}};
    if (!key.empty()) {
        std::vector<int64_t> ids;
        eachRow(c, IsbnCopiesSql(table, key, 0), [&](TADOQuery& q) {
            if (IsbnKey(q.FieldByName("BookIsbn")->AsString()) == key) ids.push_back(q.FieldByName("Id")->AsLargeInt());
        });
        std::sort(ids.begin(), ids.end());
        for (int64_t id : ids) {
            where.Text += where.Values.empty() ? "?" : ",?";
            where.Values.emplace_back(static_cast<long long>(id));
        }
    }
    if (where.Values.empty()) return {"1=0", {}};
    where.Text += ")";
    return where;
}

std::optional<std::string> CallNumberHolder(TADOConnection* c, const std::string& scode, const std::string& name,
                                            const std::string& isbn, int64_t selfId) {
    const std::string number = SpineText(scode);
    if (number.empty()) return std::nullopt;
    std::optional<std::string> holder;
    eachRow(c, CallNumberCopiesSql(number, selfId), [&](TADOQuery& q) {
        const std::string otherName = q.FieldByName("Name")->AsString();
        if (!holder && !sameTitle(otherName, q.FieldByName("BookIsbn")->AsString(), name, isbn))
            holder = trimmedTitle(otherName);
    });
    return holder;
}

bool CallNumberOfAnotherTitle(TADOConnection* c, const std::string& scode, const std::string& name,
                              const std::string& isbn, int64_t selfId) {
    return CallNumberHolder(c, scode, name, isbn, selfId).has_value();
}

void TKeptNumbers::Add(const std::string& scode, const std::string& sortCode, const std::string& sortNum) {
    const std::string given = SpineText(scode);
    const std::optional<TSpineNumber> n = SpineNumber(given.empty() ? sortCode + "/" + sortNum : given);
    if (n) scodes_.insert(UpperCase(n->Scode()));
}

bool TKeptNumbers::Holds(const std::string& scode) const { return scodes_.count(UpperCase(scode)) > 0; }

namespace {

size_t characters(const std::string& s) { return size_t(Utf8Length(s)); }

// brought as the spine reads it: the class, and the number from Scode (or
// from SortNum when Scode is blank) in that class. Raises
// ECallNumberMalformed for a number that is none, too wide, or another
// class's; a number of another class the copy holds already (held) is
// left as it stands, as the spine reads it.
TShelfMark spineMark(const TShelfMark& brought, bool held = false) {
    std::string sort = SpineText(brought.SortCode);
    const std::string scode = SpineText(brought.Scode);
    if (scode.empty()) {
        const std::optional<TSpineNumber> n = SpineNumber(sort + "/" + SpineText(brought.SortNum));
        if (sort.empty() || !n || characters(n->Scode()) > CallNumberWidth) return {sort, "", ""};
        return {sort, n->Number, n->Scode()};
    }
    const std::optional<TSpineNumber> n = SpineNumber(scode);
    if (!n) throw ECallNumberMalformed(brought.Scode);
    if (sort.empty()) sort = n->Class;
    if (!SameText(n->Class, sort)) {
        if (held) return {sort, brought.SortNum, scode};
        throw ECallNumberMalformed(brought.Scode, sort);
    }
    const std::string filed = sort + "/" + n->Number;
    if (characters(filed) > CallNumberWidth) throw ECallNumberMalformed(brought.Scode);
    return {sort, n->Number, filed};
}

// Step 3 of CatalogueCallNumber: one more than the largest running number
// of class sortCode among the copies other than selfId, passing over any
// that another title than (name, isbn) or `kept` holds.
TShelfMark freshCallNumber(TADOConnection* c, const std::string& sortCode, const std::string& name,
                           const std::string& isbn, int64_t selfId, const TKeptNumbers* kept) {
    TRowLookup largest(c, LargestRunningNumberSql(sortCode, selfId));
    std::string number = NextRunningNumber(largest.Empty() ? std::string("0") : largest.Text("SortNum"));
    // Each turn passes over a number another title or a later row holds,
    // and the numbers run out at the column's width: the loop ends.
    for (;;) {
        const std::string scode = sortCode + "/" + number;
        if (characters(scode) > CallNumberWidth) throw ECallNumberExhausted(sortCode);
        if (!(kept && kept->Holds(scode)) && !CallNumberOfAnotherTitle(c, scode, name, isbn, selfId))
            return {sortCode, number, scode};
        number = NextRunningNumber(number);
    }
}

// Step 1 of CatalogueCallNumber: the number the title has in the
// catalogue, brought itself when it is one of the title's.
std::optional<TShelfMark> titleCallNumber(TADOConnection* c, const TShelfMark& brought, bool inClass,
                                          const std::string& name, const std::string& isbn, int64_t selfId) {
    std::vector<std::string> passed; // numbers looked at already: each is looked up once
    std::optional<TShelfMark> earliest;
    for (const TTitleCopy& copy : titleCopies(c, name, isbn, selfId)) {
        if (inClass && !SameText(copy.Mark.SortCode, brought.SortCode)) continue;
        if (std::any_of(passed.begin(), passed.end(),
                        [&](const std::string& p) { return SameText(p, copy.Mark.Scode); }))
            continue;
        passed.push_back(copy.Mark.Scode);
        if (CallNumberOfAnotherTitle(c, copy.Mark.Scode, name, isbn, selfId)) continue;
        if (!brought.Scode.empty() && SameText(copy.Mark.Scode, brought.Scode)) return brought;
        if (!earliest) earliest = copy.Mark;
    }
    return earliest;
}

} // namespace

TShelfMark CatalogueCallNumber(TADOConnection* c, const TShelfMark& broughtAsGiven, bool inClass,
                               const std::string& name, const std::string& isbn, int64_t selfId,
                               const TKeptNumbers* kept, bool held) {
    const TShelfMark brought = spineMark(broughtAsGiven, held);
    if (auto held = titleCallNumber(c, brought, inClass, name, isbn, selfId)) return *held;
    if (!brought.Scode.empty() && !CallNumberOfAnotherTitle(c, brought.Scode, name, isbn, selfId)) return brought;
    if (brought.SortCode.empty()) return {"", "", ""};
    return freshCallNumber(c, brought.SortCode, name, isbn, selfId, kept);
}

std::optional<TCallNumberNote> CallNumberGaveWay(TADOConnection* c, const TShelfMark& brought,
                                                 const TShelfMark& given, const std::string& name,
                                                 const std::string& isbn, int64_t selfId) {
    std::string number;
    try {
        number = spineMark(brought, true).Scode;
    } catch (const ECallNumberMalformed&) {
        return std::nullopt;
    }
    if (number.empty() || SameText(number, given.Scode)) return std::nullopt;
    const std::optional<std::string> holder = CallNumberHolder(c, number, name, isbn, selfId);
    if (!holder) return std::nullopt;
    return TCallNumberNote{number, *holder, given.Scode};
}

std::string CallNumberNoteText(const TCallNumberNote& note) {
    return "索书号 " + note.Brought + " 已是《" + note.HeldBy + "》的索书号,本书的索书号为 " +
           (note.Given.empty() ? std::string("(无)") : note.Given) + "。";
}

TShelfMark DueCallNumber(TADOConnection* c, const TShelfMark& held, const std::string& name, const std::string& isbn,
                         int64_t selfId, const TSettling& settling, std::optional<TCallNumberNote>* note) {
    // The rows written before this one in the writer's transaction are
    // keyed, so a run of writes looks each up on the index alone.
    FillBookKeys(c);
    TShelfMark brought = held;
    // Moved to another class by a write that brought no number: the number
    // it held was the old class's.
    const bool moved = settling.FormerClass && !SameText(SpineText(*settling.FormerClass), SpineText(held.SortCode));
    if (moved) brought.SortNum = brought.Scode = "";
    TShelfMark given = spineMark(brought, !settling.Brought);
    if (!given.Scode.empty() || settling.NumberUnnumbered || moved) {
        given = CatalogueCallNumber(c, brought, moved, name, isbn, selfId, settling.Kept, !settling.Brought);
    } else if (auto titles = titleCallNumber(c, given, false, name, isbn, selfId)) {
        given = *titles;
    }
    if (note) *note = CallNumberGaveWay(c, brought, given, name, isbn, selfId);
    return given;
}

TShelfMark SettleCallNumber(TADOConnection* c, int64_t copyId, const TSettling& settling,
                            std::optional<TCallNumberNote>* note) {
    TRowLookup copy(c, "select Name, BookIsbn, SortCode, SortNum, Scode from Bookinfo where Id=?", {Variant(copyId)});
    if (copy.Empty()) return {};
    const TShelfMark held{copy.Text("SortCode"), copy.Text("SortNum"), copy.Text("Scode")};
    const TShelfMark given = DueCallNumber(c, held, copy.Text("Name"), copy.Text("BookIsbn"), copyId, settling, note);
    if (given != held)
        c->Execute("update Bookinfo set SortCode=?, SortNum=?, Scode=? where Id=?",
                   {given.SortCode, given.SortNum, given.Scode, Variant(copyId)});
    return given;
}

void BookSaveSideUpdates(TADOConnection* c, bool adding, const std::string& oldCode, const std::string& code,
                         const std::string& name, const std::string& isbn) {
    if (!adding && !oldCode.empty() && oldCode != code) {
        c->Execute("update Borrowinfo set Code=? where Code=?", {code, oldCode});
        c->Execute("update BookReject set Code=? where Code=?", {code, oldCode});
    }
    if (adding) {
        if (isbn.empty())
            c->Execute("update BookShort set BeBuy=BeBuy+1 where Name=?", {name});
        else
            c->Execute("update BookShort set BeBuy=BeBuy+1 where Name=? or BookIsbn=?", {name, isbn});
    }
}

TTransferResult TransferToCatalogue(TADOConnection* c, int64_t preId, const std::string& code, bool keepRecord,
                                    std::optional<TCallNumberNote>* note) {
    // The columns a record and a copy share; the abstract and the input
    // codes go too, so the copy is found by its pinyin at once.
    static const std::string columns =
        "Name, YName, CodeSet, Scode, SortCode, Publisher, Writer, PubDate, BookPrice, AvePrice, BookPage, "
        "BookIsbn, Translator, Attach, language, Print, Size, Grade, Supplier, RegDate, Remarks, BookPosi, "
        "SortNum, PubNum, IsLimit, Remarks1";
    TTransaction transaction(c);
    // Checked inside the transaction that writes the copy.
    if (BookCodeTaken(c, code, 0)) return TTransferResult::DuplicateCode;
    TRowLookup record(c, "select Name, SortCode, SortNum, Scode from BookinfoPre where Id=?", {Variant(preId)});
    if (record.Empty()) return TTransferResult::NoRecord;
    std::string py, wbh, wb;
    const std::string name = record.Text("Name");
    const TShelfMark recorded{record.Text("SortCode"), record.Text("SortNum"), record.Text("Scode")};
    if (!name.empty()) LookupInputCodes(name, py, wbh, wb);
    std::string insert = "insert into Bookinfo (Code, ";
    insert.append(columns).append(", Py, Wbh, Wb) select ?, ").append(columns);
    insert.append(", ?, ?, ? from BookinfoPre where Id=?");
    c->Execute(insert, {code, py, wbh, wb, Variant(preId)});
    const TShelfMark given = SettleCallNumber(c, c->LastInsertRowId(), {}, note);
    if (!keepRecord)
        c->Execute("delete from BookinfoPre where Id=?", {Variant(preId)});
    else if (given != recorded)
        c->Execute("update BookinfoPre set SortCode=?, SortNum=?, Scode=? where Id=?",
                   {given.SortCode, given.SortNum, given.Scode, Variant(preId)});
    transaction.Commit();
    return TTransferResult::Done;
}

int DeletePreCatalogue(TADOConnection* c, const TBoundSql& condition, int64_t lastListedId) {
    if (!condition.Text.empty()) return c->Execute({"delete from BookinfoPre where " + condition.Text, condition.Values});
    return c->Execute("delete from BookinfoPre where Id<=?", {Variant(lastListedId)});
}

void RestoreCopyState(TADOConnection* c, const std::string& code) {
    TRowLookup loan(c, "select Code from Borrowinfo where Code=? and State='未还'", {code});
    c->Execute("update Bookinfo set IsOut=? where Code=?", {std::string(loan.Empty() ? "" : "外借"), code});
}

void WriteOffSideUpdates(TADOConnection* c, const std::string& code, const std::string& formerCode) {
    c->Execute("update Bookinfo set IsOut='报废' where Code=?", {code});
    if (formerCode.empty() || SameText(formerCode, code)) return;
    // The row being saved still carries the former code until it is posted.
    TADOQuery others;
    others.SetConnection(c);
    others.SetStatement({"select count(*) as n from BookReject where Code=?", {formerCode}});
    others.Open();
    if (others.FieldByName("n")->AsInteger() <= 1) RestoreCopyState(c, formerCode);
}

void DeleteWriteOffs(TADOConnection* c, const std::string& code) {
    RestoreCopyState(c, code);
    c->Execute("delete from BookReject where Code=?", {code});
}

namespace {

// A copy as SpineFormStoredCallNumbers reads and files it, its keys read
// once.
struct TStoredCopy {
    int64_t Id = 0;
    std::string Code, Name, Isbn, IsbnKey, TitleKey;
    TShelfMark Stored, Spine;
};

// sameTitle, on keys read already.
bool sameTitle(const TStoredCopy& a, const TStoredCopy& b) {
    if (!a.IsbnKey.empty() && !b.IsbnKey.empty()) return a.IsbnKey == b.IsbnKey;
    return a.TitleKey == b.TitleKey;
}

// The number a copy stores as the spine reads it: the class taken from the
// number where the copy had none, SortNum the number's running number; a
// number that is no call number of the copy's class only read as the spine
// reads it, and a bare running number without its leading zeros.
TShelfMark spineFormOf(const TShelfMark& stored) {
    TShelfMark spine{SpineText(stored.SortCode), stored.SortNum, stored.Scode};
    const std::optional<TSpineNumber> number = SpineNumber(stored.Scode);
    // The running number alone, read as a number of some class.
    const std::optional<TSpineNumber> running = SpineNumber("0/" + stored.SortNum);
    if (number && (spine.SortCode.empty() || SameText(number->Class, spine.SortCode)) &&
        characters(number->Scode()) <= CallNumberWidth) {
        if (spine.SortCode.empty()) spine.SortCode = number->Class;
        spine.SortNum = number->Number;
        spine.Scode = spine.SortCode + "/" + number->Number;
    } else {
        if (number) spine.Scode = SpineText(stored.Scode);
        if (running) spine.SortNum = running->Number;
    }
    return spine;
}

// The copies of one spine number that must give it up: every copy of
// another title than the one that keeps it. The title keeps it whose copy
// already stores exactly the spine form, the earliest such; else the
// title of the earliest copy. copies are in the order of their Id.
std::vector<size_t> givingWay(const std::vector<TStoredCopy>& all, const std::vector<size_t>& copies) {
    size_t keeper = copies.front();
    for (size_t i : copies)
        if (all[i].Stored.Scode == all[i].Spine.Scode) {
            keeper = i;
            break;
        }
    std::vector<size_t> out;
    for (size_t i : copies)
        if (!sameTitle(all[i], all[keeper])) out.push_back(i);
    return out;
}

// Up to two different values seen: enough to tell "none", "only this one"
// and "another too".
class TTwoKinds {
public:
    void Add(const std::string& v) {
        if (count_ == 0 || (count_ == 1 && v != first_)) {
            if (count_ == 0) first_ = v;
            ++count_;
        }
    }
    // Whether every value seen is v.
    bool OnlyOrNone(const std::string& v) const { return count_ == 0 || (count_ == 1 && first_ == v); }

private:
    std::string first_;
    int count_ = 0;
};

// Who holds a spine number once the copies giving it up have gone: the
// ISBN keys of its copies that have one, the titles of those that have
// none, and the titles of all.
struct TNumberHolders {
    TTwoKinds Keys, TitlesWithoutKey, Titles;
    // Whether no copy of another title than copy's holds it (sameTitle).
    bool OnlyTitleOf(const TStoredCopy& copy) const {
        if (copy.IsbnKey.empty()) return Titles.OnlyOrNone(copy.TitleKey);
        return Keys.OnlyOrNone(copy.IsbnKey) && TitlesWithoutKey.OnlyOrNone(copy.TitleKey);
    }
};

// The work of SpineFormStoredCallNumbers, every look-up of it on a table
// made once, so that each copy costs the same however many there are.
class TSpineFormRewrite {
public:
    TSpineFormRewrite(TADOConnection* c, std::vector<TRenumberedCopy>* renumbered,
                      const std::function<void(int, int)>& progress)
        : c_(c), renumbered_(renumbered), progress_(progress) {}

    int Run() {
        read();
        if (progress_) progress_(0, int(all_.size()));
        // Spellings that read as one number on the spine, K2/1, K2/01 and
        // "K2 / 1", become one number: of one title still.
        gives_.assign(all_.size(), false);
        for (const auto& [number, copies] : byNumber_) {
            if (copies.size() < 2) continue;
            for (size_t i : givingWay(all_, copies)) gives_[i] = true;
        }
        for (const auto& [number, copies] : byNumber_) {
            TNumberHolders& holders = holders_[number];
            for (size_t i : copies) {
                if (gives_[i]) continue;
                const TStoredCopy& copy = all_[i];
                if (copy.IsbnKey.empty())
                    holders.TitlesWithoutKey.Add(copy.TitleKey);
                else
                    holders.Keys.Add(copy.IsbnKey);
                holders.Titles.Add(copy.TitleKey);
            }
        }
        for (size_t i = 0; i < all_.size(); ++i) {
            const TStoredCopy& copy = all_[i];
            if (gives_[i]) continue;
            if (!(copy.Spine == copy.Stored)) file(copy, copy.Spine);
            step();
        }
        // The copies giving way, earliest first, once all other numbers
        // stand: a fresh number passes them all.
        for (size_t i = 0; i < all_.size(); ++i) {
            if (!gives_[i]) continue;
            renumber(i);
            step();
        }
        if (progress_ && done_ % kProgressStep != 0) progress_(done_, int(all_.size()));
        return changed_;
    }

private:
    void read() {
        eachRow(c_, {"select Id, Code, Name, BookIsbn, SortCode, SortNum, Scode from Bookinfo order by Id", {}},
                [&](TADOQuery& q) {
                    TStoredCopy copy;
                    copy.Id = q.FieldByName("Id")->AsLargeInt();
                    copy.Code = q.FieldByName("Code")->AsString();
                    copy.Name = q.FieldByName("Name")->AsString();
                    copy.Isbn = q.FieldByName("BookIsbn")->AsString();
                    copy.IsbnKey = IsbnKey(copy.Isbn);
                    copy.TitleKey = TitleKey(copy.Name);
                    copy.Stored = {q.FieldByName("SortCode")->AsString(), q.FieldByName("SortNum")->AsString(),
                                   q.FieldByName("Scode")->AsString()};
                    copy.Spine = spineFormOf(copy.Stored);
                    all_.push_back(std::move(copy));
                });
        for (size_t i = 0; i < all_.size(); ++i) {
            const TStoredCopy& copy = all_[i];
            if (SpineNumber(copy.Spine.Scode)) byNumber_[UpperCase(copy.Spine.Scode)].push_back(i);
            if (!copy.IsbnKey.empty()) byKey_[copy.IsbnKey].push_back(i);
            byTitle_[copy.TitleKey].push_back(i);
        }
    }

    void step() {
        if (++done_ % kProgressStep == 0 && progress_) progress_(done_, int(all_.size()));
    }

    void file(const TStoredCopy& copy, const TShelfMark& mark) {
        c_->Execute("update Bookinfo set SortCode=?, SortNum=?, Scode=? where Id=?",
                    {mark.SortCode, mark.SortNum, mark.Scode, Variant(static_cast<long long>(copy.Id))});
        ++changed_;
    }

    // The copies of copy's title as CatalogueCallNumber finds them: by its
    // ISBN when it has one, else by its name.
    const std::vector<size_t>& titleCopies(const TStoredCopy& copy) {
        return copy.IsbnKey.empty() ? byTitle_[copy.TitleKey] : byKey_[copy.IsbnKey];
    }
    // What the title's own number depends on: the copies found by its
    // ISBN or name, and who counts as another title on a number (sameTitle).
    static std::string titleOf(const TStoredCopy& copy) {
        return copy.IsbnKey.empty() ? "T" + copy.TitleKey : "I" + copy.IsbnKey + "\n" + copy.TitleKey;
    }

    // The number copy's title holds on a copy that keeps its number and
    // shares it with no other title, of the earliest such copy; looked for
    // once for each title.
    std::optional<TShelfMark> ownNumber(const TStoredCopy& copy) {
        const auto [known, fresh] = ownNumbers_.try_emplace(titleOf(copy));
        if (!fresh) return known->second;
        for (size_t j : titleCopies(copy)) {
            if (gives_[j]) continue;
            const TStoredCopy& other = all_[j];
            const std::optional<TShelfMark> mark = storedMark(other.Spine.SortCode, other.Spine.Scode);
            if (!mark) continue;
            if (holders_[UpperCase(mark->Scode)].OnlyTitleOf(copy)) {
                known->second = *mark;
                break;
            }
        }
        return known->second;
    }

    // The number an earlier copy of copy's title that gave way took, the
    // earliest such.
    std::optional<TShelfMark> takenBefore(const TStoredCopy& copy) const {
        std::optional<size_t> earliest;
        auto consider = [&](const std::unordered_map<std::string, size_t>& taken, const std::string& key) {
            const auto it = taken.find(key);
            if (it != taken.end() && (!earliest || it->second < *earliest)) earliest = it->second;
        };
        if (copy.IsbnKey.empty()) {
            consider(takenByTitle_, copy.TitleKey);
        } else {
            consider(takenByKey_, copy.IsbnKey);
            consider(takenByTitleWithoutKey_, copy.TitleKey);
        }
        if (!earliest) return std::nullopt;
        return taken_[*earliest];
    }

    void renumber(size_t i) {
        const TStoredCopy& copy = all_[i];
        std::optional<TShelfMark> mark = ownNumber(copy);
        if (!mark) mark = takenBefore(copy);
        try {
            if (!mark) mark = freshCallNumber(c_, copy.Spine.SortCode, copy.Name, copy.Isbn, copy.Id, nullptr);
        } catch (const ECallNumberExhausted&) {
            // A class that cannot go on keeps the copy's number as it was
            // stored, for its next save to settle.
            return;
        }
        const size_t order = taken_.size();
        taken_.push_back(*mark);
        if (copy.IsbnKey.empty())
            takenByTitleWithoutKey_.try_emplace(copy.TitleKey, order);
        else
            takenByKey_.try_emplace(copy.IsbnKey, order);
        takenByTitle_.try_emplace(copy.TitleKey, order);
        file(copy, *mark);
        if (renumbered_) renumbered_->push_back({copy.Code, copy.Name, copy.Stored.Scode, mark->Scode});
    }

    static constexpr int kProgressStep = 256;

    TADOConnection* c_;
    std::vector<TRenumberedCopy>* renumbered_;
    const std::function<void(int, int)>& progress_;
    std::vector<TStoredCopy> all_; // in the order of their Id
    std::vector<bool> gives_;
    // Copies by spine number (upper case, as the column compares), by ISBN
    // key and by title key, each in the order of their Id.
    std::unordered_map<std::string, std::vector<size_t>> byNumber_, byKey_, byTitle_;
    std::unordered_map<std::string, TNumberHolders> holders_;
    std::unordered_map<std::string, std::optional<TShelfMark>> ownNumbers_;
    // The numbers the copies that gave way took, in their order, and the
    // first of them by the taker's ISBN key, by the title of a taker
    // without one, and by title.
    std::vector<TShelfMark> taken_;
    std::unordered_map<std::string, size_t> takenByKey_, takenByTitleWithoutKey_, takenByTitle_;
    int changed_ = 0, done_ = 0;
};

} // namespace

int SpineFormStoredCallNumbers(TADOConnection* c, std::vector<TRenumberedCopy>* renumbered,
                               const std::function<void(int, int)>& progress) {
    return TSpineFormRewrite(c, renumbered, progress).Run();
}
