// The book catalogue's statements; see BookRules.h.
#include "app/catalogue/BookRules.h"

#include "SysUtils.h"
#include "app/catalogue/Catalogue.h"
#include "app/core/uGlobal.h"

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

bool CallNumberOfAnotherTitle(TADOConnection* c, const std::string& scode, const std::string& name,
                              const std::string& isbn, int64_t selfId) {
    if (Trim(scode).empty()) return false;
    TADOQuery q;
    q.SetConnection(c);
    q.SetStatement({"select Name, BookIsbn from Bookinfo where Scode=? and Id<>?", {scode, Variant(selfId)}});
    q.Open();
    for (; !q.Eof(); q.Next()) {
        const std::string otherIsbn = Trim(q.FieldByName("BookIsbn")->AsString());
        const bool sameTitle = !Trim(isbn).empty() && !otherIsbn.empty()
                                   ? SameText(otherIsbn, Trim(isbn))
                                   : SameText(Trim(q.FieldByName("Name")->AsString()), Trim(name));
        if (!sameTitle) return true;
    }
    return false;
}

TShelfMark CatalogueCallNumber(TADOConnection* c, const TShelfMark& brought, bool inClass, const std::string& name,
                               const std::string& isbn, int64_t selfId) {
    auto unheld = [&](const std::string& scode) { return !CallNumberOfAnotherTitle(c, scode, name, isbn, selfId); };
    if (!Trim(isbn).empty()) {
        TADOQuery q;
        q.SetConnection(c);
        TBoundSql copies{"select SortCode, SortNum, Scode from Bookinfo where BookIsbn=? and Id<>? and "
                         "trim(ifnull(Scode, ''))<>''",
                         {Trim(isbn), Variant(selfId)}};
        if (inClass) {
            copies.Text += " and SortCode=?";
            copies.Values.emplace_back(brought.SortCode);
        }
        copies.Text += " order by Id";
        q.SetStatement(copies);
        q.Open();
        std::optional<TShelfMark> earliest;
        for (; !q.Eof(); q.Next()) {
            const TShelfMark held{q.FieldByName("SortCode")->AsString(), q.FieldByName("SortNum")->AsString(),
                                  q.FieldByName("Scode")->AsString()};
            if (!unheld(held.Scode)) continue;
            if (SameText(Trim(held.Scode), Trim(brought.Scode))) return brought;
            if (!earliest) earliest = held;
        }
        if (earliest) return *earliest;
    }
    if (!Trim(brought.Scode).empty() && unheld(brought.Scode)) return brought;
    if (Trim(brought.SortCode).empty()) return {brought.SortCode, "", ""};
    std::vector<std::string> used;
    TADOQuery q;
    q.SetConnection(c);
    q.SetStatement({"select SortNum from Bookinfo where SortCode=? and Id<>?", {brought.SortCode, Variant(selfId)}});
    q.Open();
    for (; !q.Eof(); q.Next()) used.push_back(q.FieldByName("SortNum")->AsString());
    for (;;) {
        const TCallNumber next = NextBookCallNumber(brought.SortCode, used);
        if (unheld(next.Scode)) return {brought.SortCode, next.SortNum, next.Scode};
        used.push_back(next.SortNum);
    }
}

TShelfMark SettleCallNumber(TADOConnection* c, int64_t copyId) {
    TRowLookup copy(c, "select Name, BookIsbn, SortCode, SortNum, Scode from Bookinfo where Id=?", {Variant(copyId)});
    if (copy.Empty()) return {};
    const TShelfMark held{copy.Text("SortCode"), copy.Text("SortNum"), copy.Text("Scode")};
    const TShelfMark given = CatalogueCallNumber(c, held, false, copy.Text("Name"), copy.Text("BookIsbn"), copyId);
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

TTransferResult TransferToCatalogue(TADOConnection* c, int64_t preId, const std::string& code, bool keepRecord) {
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
    const TShelfMark given = SettleCallNumber(c, c->LastInsertRowId());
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
