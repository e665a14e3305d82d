// The reader rules; see ReaderRules.h.
#include "app/catalogue/ReaderRules.h"

namespace {

// These are the two loan tables. The open-loan guard and the loan delete walk exactly these, while
// a code rename also covers the two write-off tables.
const char* const LoanTables[] = {"Borrowinfo", "Borrowinfo1"};

std::string contains(const std::string& typed) { return "%" + LikeEscaped(typed) + "%"; }
std::string startsWith(const std::string& typed) { return LikeEscaped(typed) + "%"; }

// One criterion: its text joins the condition with " and " unless first.
void append(TBoundSql& where, const std::string& text, std::initializer_list<Variant> values) {
    where.Text += where.Text.empty() ? " " : " and ";
    where.Text += text;
    where.Values.insert(where.Values.end(), values);
}

} // namespace

TBoundSql ReaderQuickSearchSql(const std::string& typed) {
    // Neither branch adds an order by, unlike a filled condition in ReaderConditionSql.
    if (typed.empty()) return {"select * from Readerinfo", {}};
    // Five ? marks take five values in order: code and name are contained, and the three input
    // codes start with the typed text.
    return {"select * from Readerinfo where code like ? escape '\\' or Name like ? escape '\\' or Py like ? escape "
            "'\\' or Wb like ? escape '\\' or Wbh like ? escape '\\'",
            {contains(typed), contains(typed), startsWith(typed), startsWith(typed), startsWith(typed)}};
}

TBoundSql ReaderConditionWhere(const TReaderCondition& c) {
    TBoundSql where;
    if (!c.Code.empty()) append(where, "code like ? escape '\\'", {contains(c.Code)});
    if (!c.Name.empty())
        append(where,
               "(Name like ? escape '\\' or Py like ? escape '\\' or Wb like ? escape '\\' or Wbh like ? escape '\\')",
               {contains(c.Name), startsWith(c.Name), startsWith(c.Name), startsWith(c.Name)});
    // Reader type and department are exact matches, bound as typed, so partial text finds nothing.
    if (!c.Sort.empty()) append(where, "Sortcode = ?", {c.Sort});
    if (!c.Department.empty()) append(where, "Department = ?", {c.Department});
    // Parenthesised so the three telephone alternatives stay one criterion in the " and " chain;
    // the same pattern is bound three times.
    if (!c.Tel.empty())
        append(where, "(TelDay like ? escape '\\' or Telnight like ? escape '\\' or HandTel like ? escape '\\')",
               {contains(c.Tel), contains(c.Tel), contains(c.Tel)});
    if (!c.Addr.empty()) append(where, "Addr like ? escape '\\'", {contains(c.Addr)});
    return where;
}

TBoundSql ReaderConditionSql(const TReaderCondition& c) {
    TBoundSql where = ReaderConditionWhere(c);
    // An empty condition lists every reader unordered; a filled one is ordered by code.
    if (where.Text.empty()) return {"select * from Readerinfo", {}};
    return {"select * from Readerinfo where" + where.Text + " order by code", where.Values};
}

bool ReaderHasOpenLoans(TADOConnection* c, const std::string& code) {
    // Returns at the first table with an open loan; book loans are checked before periodical ones.
    for (const char* table : LoanTables) {
        TRowLookup row(c, std::string("select Id from ") + table + " where Rcode=? and State='未还'", {code});
        if (!row.Empty()) return true;
    }
    return false;
}

void RenameReaderCode(TADOConnection* c, const std::string& oldCode, const std::string& newCode) {
    if (oldCode.empty() || oldCode == newCode) return;
    // Only the Rcode column moves. Each of the four tables gets its update whether or not it holds
    // rows for oldCode.
    for (const char* table : {"Borrowinfo", "Borrowinfo1", "BookReject", "MagzReject"})
        c->Execute(std::string("update ") + table + " set Rcode=? where Rcode=?", {newCode, oldCode});
}

void DeleteReaderLoans(TADOConnection* c, const std::string& code) {
    for (const char* table : LoanTables) c->Execute(std::string("delete from ") + table + " where Rcode=?", {code});
}

bool ReaderCodeTaken(TADOConnection* c, const std::string& code, const std::string& selfCode) {
    if (code.empty()) return false;
    // code<>? leaves out the reader being edited. A new reader passes "", which excludes only
    // empty codes, and those never equal the non-empty code checked here.
    TRowLookup row(c, "select code from Readerinfo where code=? and code<>?", {code, selfCode});
    return !row.Empty();
}
