// The periodical rules; see PeriodicalRules.h.
#include "app/catalogue/PeriodicalRules.h"

#include "app/catalogue/OrderRules.h"
#include "SysUtils.h"

namespace {

std::string contains(const std::string& typed) { return "%" + LikeEscaped(typed) + "%"; }
// Builds a prefix pattern for the input-code columns (Py, Wb, Wbh): the escaped text with only a
// trailing %, so "ab" binds "ab%".
std::string startsWith(const std::string& typed) { return LikeEscaped(typed) + "%"; }

// Joins criteria the same way as TOrderWhere::Add: a leading space for the first, " and " before
// the others, with values appended in placeholder order.
void append(TBoundSql& where, const std::string& text, std::initializer_list<Variant> values) {
    where.Text += where.Text.empty() ? " " : " and ";
    where.Text += text;
    where.Values.insert(where.Values.end(), values);
}

void appendContains(TBoundSql& where, const char* column, const std::string& typed) {
    if (typed.empty()) return;
    append(where, std::string(column) + " like ? escape '\\'", {contains(typed)});
}

void appendEquals(TBoundSql& where, const char* column, const std::string& typed) {
    if (typed.empty()) return;
    append(where, std::string(column) + " = ?", {typed});
}

// select and order are glued directly, so order must start with a space. where.Text brings its own
// leading space after "where".
TBoundSql withWhere(const char* select, const TBoundSql& where, const char* order) {
    if (where.Text.empty()) return {std::string(select) + order, {}};
    return {std::string(select) + " where" + where.Text + order, where.Values};
}

} // namespace

TBoundSql MagzQuickSearchSql(const std::string& typed, const std::string& sortCode) {
    TBoundSql where;
    // The typed text wins: when it is filled, the class text is ignored. The six ? marks take six
    // values in order. Scode is the only exact match and is bound as the raw text, not as a
    // pattern.
    if (!typed.empty()) {
        where = {" code like ? escape '\\' or Name like ? escape '\\' or Scode=? or Py like ? escape '\\' or Wb "
                 "like ? escape '\\' or Wbh like ? escape '\\'",
                 {contains(typed), contains(typed), typed, startsWith(typed), startsWith(typed), startsWith(typed)}};
    } else if (!sortCode.empty()) {
        // Only reached when typed is empty. If the class text is empty too, where stays empty and
        // every copy is listed.
        appendContains(where, "SortCode", sortCode);
    }
    return withWhere("select * from Magzinfo", where, " order by code");
}

TBoundSql MagzConditionWhere(const TMagzCondition& c) {
    TBoundSql where;
    appendContains(where, "code", c.Code);
    // The four name alternatives are parenthesised so their "or" stays one criterion inside the "
    // and " chain. The title is contained, while the three input codes only start with the text.
    if (!c.Name.empty())
        append(where,
               "(Name like ? escape '\\' or Py like ? escape '\\' or Wb like ? escape '\\' or Wbh like ? escape '\\')",
               {contains(c.Name), startsWith(c.Name), startsWith(c.Name), startsWith(c.Name)});
    appendContains(where, "Scode", c.Scode);
    appendContains(where, "Publisher", c.Publisher);
    // The ISBN is a contains match here, unlike the equality used in the subscription condition.
    appendContains(where, "BookIsbn", c.Isbn);
    appendContains(where, "Sortcode", c.Sort);
    appendContains(where, "Writer", c.Writer);
    appendEquals(where, "BookPosi", c.Posi);
    appendEquals(where, "Orderyear", c.Year);
    appendEquals(where, "PeriodNo", c.PeriodNo);
    // The in-library state also admits a null IsOut, since a null compared with <> would drop the
    // row. Any State other than the three texts adds nothing.
    if (c.State == "在馆")
        append(where, "(IsOut is null or (IsOut <> '外借' and IsOut <> '报废'))", {});
    else if (c.State == "外借" || c.State == "报废")
        append(where, "IsOut = ?", {c.State});
    appendContains(where, "Remarks", c.Remarks);
    // Always added, even when every box is empty. So Text is never empty, withWhere always writes
    // a where, and the Current choice filters every search.
    append(where, c.Current ? "IsNew = true" : "IsNew = false", {});
    return where;
}

TBoundSql MagzConditionSql(const TMagzCondition& c) {
    return withWhere("select * from Magzinfo", MagzConditionWhere(c), " order by code");
}

const std::vector<const char*>& MagzCopiedColumns() {
    // A function-local static, built on the first call; the same vector is returned by reference
    // on every later call.
    static const std::vector<const char*> columns = {
        "Name",      "Scode",     "SortCode",  "Publisher", "Writer",   "PubDate",  "BookPrice", "AvePrice", "BookPage",
        "BookIsbn",  "Attach",    "language",  "Print",     "Size",     "Grade",    "Supplier",  "RegDate",  "Remarks",
        "BookPosi",  "IsLimit",   "Pubfreq",   "PubNo",     "PeriodNo", "ZPeriodNo", "Orderyear", "PeriodSt", "SortNum"};
    return columns;
}

bool MagzCodeTaken(TADOConnection* c, const std::string& code, int64_t selfId) {
    if (code.empty()) return false;
    // Id<>? leaves out the copy being edited, so saving a copy under its own unchanged code is not
    // a clash.
    TRowLookup row(c, "select Id from Magzinfo where Code=? and Id<>?", {code, selfId});
    return !row.Empty();
}

void RenameMagzCode(TADOConnection* c, const std::string& oldCode, const std::string& newCode) {
    // An empty oldCode means a new copy with no rows to move, and equal codes mean nothing
    // changed. Only the loan and write-off tables are updated; Magzinfo itself is not touched
    // here.
    if (oldCode.empty() || oldCode == newCode) return;
    c->Execute("update Borrowinfo1 set Code=? where Code=?", {newCode, oldCode});
    c->Execute("update MagzReject set Code=? where Code=?", {newCode, oldCode});
}

// issn is bound twice, once for the emptiness test and once for the match, in the order of the ?
// marks. The name alone can still match several subscriptions.
void CountSubscriptionReceived(TADOConnection* c, const std::string& name, const std::string& issn) {
    // An empty ISSN matches nothing: it would count the copy on every
    // subscription whose ISSN was left empty.
    c->Execute("update MagzOrder set BeBuy=BeBuy+1 where Name=? or (?<>'' and BookIsbn=?)", {name, issn, issn});
}

bool WriteOffMagz(TADOConnection* c, const std::string& code) {
    // Execute's count of updated rows tells whether any copy had that code; every row with the
    // code is marked.
    return c->Execute("update Magzinfo set IsOut='报废' where Code=?", {code}) > 0;
}

void RestoreMagzState(TADOConnection* c, const std::string& code) {
    // An open loan is a Borrowinfo1 row of this copy with State '未还'. With none, IsOut becomes the
    // empty string, not null, which MagzConditionWhere's in-library test also accepts.
    TRowLookup loan(c, "select Id from Borrowinfo1 where Code=? and State='未还'", {code});
    c->Execute("update Magzinfo set IsOut=? where Code=?", {std::string(loan.Empty() ? "" : "外借"), code});
}

void DeleteMagzWriteOffs(TADOConnection* c, const std::string& code) {
    // RestoreMagzState reads only the loan table, so the restored state does not depend on the
    // write-off rows being deleted first.
    RestoreMagzState(c, code);
    c->Execute("delete from MagzReject where Code=?", {code});
}

bool MoveMagzWriteOff(TADOConnection* c, const std::string& oldCode, const std::string& newCode, int64_t rejectRowId) {
    // Codes are compared without regard to case (CompareText), so changing "ab" to "AB" restores
    // nothing and only marks the copy again. rowid<>? leaves out the write-off being edited, so
    // only other write-offs keep the old copy written off.
    if (!oldCode.empty() && CompareText(oldCode, newCode) != 0) {
        TRowLookup other(c, "select Code from MagzReject where Code=? and rowid<>?", {oldCode, rejectRowId});
        if (other.Empty()) RestoreMagzState(c, oldCode);
    }
    // Runs in every case, so saving an unchanged write-off marks its copy again.
    return WriteOffMagz(c, newCode);
}

TBoundSql MagzRejectSearchSql(const std::string& copy, const std::string& reader) {
    TBoundSql where;
    // The copy code takes precedence; the reader code is used only when the copy box is empty. If
    // both are empty, every row of QryReject1 is listed.
    if (!copy.empty())
        appendContains(where, "code", copy);
    else
        appendContains(where, "Rcode", reader);
    return withWhere("select * from QryReject1", where, " order by code");
}

TBoundSql MagzOrderSearchSql(const std::string& typed) { return OrderSearchSql("MagzOrder", {"code", "Name"}, typed); }

TBoundSql MagzOrderConditionWhere(const TMagzOrderCondition& c) {
    TOrderWhere w;
    w.Contains("code", c.Code);
    w.Contains("Name", c.Name);
    w.Contains("Publisher", c.Publisher);
    // The ISBN must be equal, as in the book orders; every other box is a contains match.
    w.Equals("BookIsbn", c.Isbn);
    w.Contains("Sortcode", c.Sort);
    w.Contains("PostNo", c.PostNo);
    w.Contains("PubNo", c.PubNo);
    w.Contains("Pubfreq", c.Pubfreq);
    w.Contains("Tel", c.Tel);
    w.Contains("LinkMan", c.LinkMan);
    w.Contains("Writer", c.Writer);
    return w.Where();
}

TBoundSql MagzOrderConditionSql(const TMagzOrderCondition& c) {
    return OrderListSql("MagzOrder", MagzOrderConditionWhere(c));
}
