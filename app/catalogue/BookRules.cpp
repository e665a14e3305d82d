// The book catalogue's statements; see BookRules.h.
#include "app/catalogue/BookRules.h"

#include "SysUtils.h"
#include "app/catalogue/Catalogue.h"
#include "app/core/uGlobal.h"

#include <algorithm>
#include <optional>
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

// Rows whose `column`, without the blanks around it, is value (trimmed,
// non-empty): ranges the column's index serves, which the caller narrows
// with TrimCallNumber. Stored numbers are trimmed; a blank before or after
// one typed in an older version is still found.
TBoundSql trimmedEquals(const std::string& column, const std::string& value) {
    const std::string blank = "\xE3\x80\x80", afterBlank = "\xE3\x80\x81";
    TBoundSql s;
    s.Text = "((" + column + ">=? and " + column + "<?) or (" + column + ">=? and " + column + "<?) or (" + column +
             ">'' and " + column + "<'!') or (" + column + ">=? and " + column + "<?))";
    s.Values = {value, value + "!", value + blank, value + afterBlank, blank, afterBlank};
    return s;
}

bool sameTitle(const std::string& nameA, const std::string& isbnA, const std::string& nameB,
               const std::string& isbnB) {
    const std::string a = IsbnKey(isbnA), b = IsbnKey(isbnB);
    if (!a.empty() && !b.empty()) return a == b;
    return SameText(Trim(nameA), Trim(nameB));
}

// A LIKE pattern every spelling of the ISBN of key matches: the digits an
// ISBN-10 and its ISBN-13 share, in order, whatever stands between them.
// It narrows the rows to look at; IsbnKey decides.
std::string isbnPattern(const std::string& key) {
    const std::string shared = key.size() == 13 && key.compare(0, 3, "978") == 0 ? key.substr(3, 9) : key;
    std::string pattern = "%";
    for (char ch : shared) pattern.append(1, ch).append("%");
    return pattern;
}

struct TIsbnCopy {
    int64_t Id = 0;
    TShelfMark Mark;
};

// The copies other than selfId whose ISBN is key's and that hold a call
// number, earliest first (the marks trimmed).
std::vector<TIsbnCopy> isbnCopies(TADOConnection* c, const std::string& key, int64_t selfId, const TIsbnIndex* index) {
    std::vector<TIsbnCopy> copies;
    auto read = [&](const TBoundSql& statement) {
        TADOQuery q;
        q.SetConnection(c);
        q.SetStatement(statement);
        q.Open();
        for (; !q.Eof(); q.Next()) {
            const int64_t id = q.FieldByName("Id")->AsLargeInt();
            if (id == selfId || IsbnKey(q.FieldByName("BookIsbn")->AsString()) != key) continue;
            TShelfMark mark{TrimCallNumber(q.FieldByName("SortCode")->AsString()),
                            TrimCallNumber(q.FieldByName("SortNum")->AsString()),
                            TrimCallNumber(q.FieldByName("Scode")->AsString())};
            if (!mark.Scode.empty()) copies.push_back({id, mark});
        }
    };
    static const std::string columns = "select Id, BookIsbn, SortCode, SortNum, Scode from Bookinfo where ";
    if (index) {
        std::vector<int64_t> ids = index->Find(key);
        ids.erase(std::remove(ids.begin(), ids.end(), selfId), ids.end());
        for (size_t from = 0; from < ids.size(); from += 500) {
            TBoundSql s{columns + "Id in (", {}};
            for (size_t i = from; i < ids.size() && i < from + 500; ++i) {
                s.Text += i == from ? "?" : ",?";
                s.Values.emplace_back(static_cast<long long>(ids[i]));
            }
            s.Text += ")";
            read(s);
        }
        std::sort(copies.begin(), copies.end(), [](const TIsbnCopy& a, const TIsbnCopy& b) { return a.Id < b.Id; });
        return copies;
    }
    read({columns + "BookIsbn like ? and Id<>? order by Id", {isbnPattern(key), Variant(selfId)}});
    return copies;
}

} // namespace

TBoundSql SameIsbnWhere(TADOConnection* c, const std::string& table, const std::string& isbn) {
    const std::string key = IsbnKey(isbn);
    TBoundSql where{"Id in (", {}};
    if (!key.empty()) {
        TADOQuery q;
        q.SetConnection(c);
        q.SetStatement({"select Id, BookIsbn from " + table + " where BookIsbn like ? order by Id", {isbnPattern(key)}});
        q.Open();
        for (; !q.Eof(); q.Next()) {
            if (IsbnKey(q.FieldByName("BookIsbn")->AsString()) != key) continue;
            where.Text += where.Values.empty() ? "?" : ",?";
            where.Values.emplace_back(static_cast<long long>(q.FieldByName("Id")->AsLargeInt()));
        }
    }
    if (where.Values.empty()) return {"1=0", {}};
    where.Text += ")";
    return where;
}

std::optional<std::string> CallNumberHolder(TADOConnection* c, const std::string& scode, const std::string& name,
                                            const std::string& isbn, int64_t selfId) {
    const std::string number = TrimCallNumber(scode);
    if (number.empty()) return std::nullopt;
    TBoundSql s = trimmedEquals("Scode", number);
    s.Text = "select Name, BookIsbn, Scode from Bookinfo where Id<>? and " + s.Text + " order by Id";
    s.Values.insert(s.Values.begin(), Variant(selfId));
    TADOQuery q;
    q.SetConnection(c);
    q.SetStatement(s);
    q.Open();
    for (; !q.Eof(); q.Next()) {
        if (!SameText(TrimCallNumber(q.FieldByName("Scode")->AsString()), number)) continue;
        const std::string otherName = q.FieldByName("Name")->AsString();
        if (!sameTitle(otherName, q.FieldByName("BookIsbn")->AsString(), name, isbn)) return Trim(otherName);
    }
    return std::nullopt;
}

bool CallNumberOfAnotherTitle(TADOConnection* c, const std::string& scode, const std::string& name,
                              const std::string& isbn, int64_t selfId) {
    return CallNumberHolder(c, scode, name, isbn, selfId).has_value();
}

TIsbnIndex::TIsbnIndex(TADOConnection* c) {
    TADOQuery q;
    q.SetConnection(c);
    q.SQL()->SetText("select Id, BookIsbn from Bookinfo where BookIsbn is not null and BookIsbn<>''");
    q.Open();
    for (; !q.Eof(); q.Next()) Add(q.FieldByName("Id")->AsLargeInt(), q.FieldByName("BookIsbn")->AsString());
}

void TIsbnIndex::Add(int64_t id, const std::string& isbn) {
    const std::string key = IsbnKey(isbn);
    if (key.empty()) return;
    std::vector<int64_t>& ids = ids_[key];
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

std::vector<int64_t> TIsbnIndex::Find(const std::string& key) const {
    const auto found = key.empty() ? ids_.end() : ids_.find(key);
    return found == ids_.end() ? std::vector<int64_t>{} : found->second;
}

namespace {

// Step 1 of CatalogueCallNumber: the number the title has in the
// catalogue, brought itself when it is one of the title's.
std::optional<TShelfMark> titleCallNumber(TADOConnection* c, const TShelfMark& brought, bool inClass,
                                          const std::string& name, const std::string& isbn, int64_t selfId,
                                          const TIsbnIndex* index) {
    const std::string key = IsbnKey(isbn);
    if (key.empty()) return std::nullopt;
    std::optional<TShelfMark> earliest;
    for (const TIsbnCopy& copy : isbnCopies(c, key, selfId, index)) {
        if (inClass && !SameText(copy.Mark.SortCode, brought.SortCode)) continue;
        if (CallNumberOfAnotherTitle(c, copy.Mark.Scode, name, isbn, selfId)) continue;
        if (SameText(copy.Mark.Scode, brought.Scode)) return brought;
        if (!earliest) earliest = copy.Mark;
    }
    return earliest;
}

TShelfMark trimmed(const TShelfMark& m) {
    return {TrimCallNumber(m.SortCode), TrimCallNumber(m.SortNum), TrimCallNumber(m.Scode)};
}

} // namespace

TShelfMark CatalogueCallNumber(TADOConnection* c, const TShelfMark& broughtAsGiven, bool inClass,
                               const std::string& name, const std::string& isbn, int64_t selfId,
                               const TIsbnIndex* index) {
    const TShelfMark brought = trimmed(broughtAsGiven);
    if (auto held = titleCallNumber(c, brought, inClass, name, isbn, selfId, index)) return *held;
    auto unheld = [&](const std::string& scode) { return !CallNumberOfAnotherTitle(c, scode, name, isbn, selfId); };
    if (!brought.Scode.empty() && unheld(brought.Scode)) return brought;
    if (brought.SortCode.empty()) return {brought.SortCode, "", ""};
    std::vector<std::string> used;
    TADOQuery q;
    q.SetConnection(c);
    TBoundSql inSort = trimmedEquals("SortCode", brought.SortCode);
    inSort.Text = "select SortCode, SortNum from Bookinfo where Id<>? and " + inSort.Text;
    inSort.Values.insert(inSort.Values.begin(), Variant(selfId));
    q.SetStatement(inSort);
    q.Open();
    for (; !q.Eof(); q.Next())
        if (SameText(TrimCallNumber(q.FieldByName("SortCode")->AsString()), brought.SortCode))
            used.push_back(q.FieldByName("SortNum")->AsString());
    // Each turn passes over a number a copy of another title holds, and
    // the numbers run out at the column's width: the loop ends.
    for (;;) {
        const TCallNumber next = NextBookCallNumber(brought.SortCode, used);
        if (unheld(next.Scode)) return {brought.SortCode, next.SortNum, next.Scode};
        used.push_back(next.SortNum);
    }
}

std::optional<TCallNumberNote> CallNumberGaveWay(TADOConnection* c, const TShelfMark& brought,
                                                 const TShelfMark& given, const std::string& name,
                                                 const std::string& isbn, int64_t selfId) {
    const std::string number = TrimCallNumber(brought.Scode);
    if (number.empty() || SameText(number, given.Scode)) return std::nullopt;
    const std::optional<std::string> holder = CallNumberHolder(c, number, name, isbn, selfId);
    if (!holder) return std::nullopt;
    return TCallNumberNote{number, *holder, given.Scode};
}

std::string CallNumberNoteText(const TCallNumberNote& note) {
    return "索书号 " + note.Brought + " 已是《" + note.HeldBy + "》的索书号,本书的索书号为 " +
           (note.Given.empty() ? std::string("(无)") : note.Given) + "。";
}

TShelfMark SettleCallNumber(TADOConnection* c, int64_t copyId, bool numberUnnumbered, const TIsbnIndex* index,
                            std::optional<TCallNumberNote>* note) {
    TRowLookup copy(c, "select Name, BookIsbn, SortCode, SortNum, Scode from Bookinfo where Id=?", {Variant(copyId)});
    if (copy.Empty()) return {};
    const TShelfMark held{copy.Text("SortCode"), copy.Text("SortNum"), copy.Text("Scode")};
    const std::string name = copy.Text("Name"), isbn = copy.Text("BookIsbn");
    TShelfMark given = trimmed(held);
    if (!given.Scode.empty() || numberUnnumbered) {
        given = CatalogueCallNumber(c, held, false, name, isbn, copyId, index);
    } else if (auto titles = titleCallNumber(c, given, false, name, isbn, copyId, index)) {
        given = *titles;
    }
    if (note) *note = CallNumberGaveWay(c, held, given, name, isbn, copyId);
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
    const TShelfMark given = SettleCallNumber(c, c->LastInsertRowId(), true, nullptr, note);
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
