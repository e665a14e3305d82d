// The ordering lists' rules; see OrderRules.h.
#include "app/catalogue/OrderRules.h"

namespace {
// Builds the bound pattern for a contains match. It puts LikeEscaped's form of the typed text
// between two % wildcards, so with the criterion's escape '\\' clause the typed text counts
// literally.
std::string contains(const std::string& typed) { return "%" + LikeEscaped(typed) + "%"; }
} // namespace

// The first criterion gets a leading space and later ones get " and ", because OrderListSql
// appends Text straight after "where". Values are appended in the order of their ? marks, which
// keeps the placeholders and the bound values aligned.
void TOrderWhere::Add(const std::string& text, std::initializer_list<Variant> values) {
    where_.Text += where_.Text.empty() ? " " : " and ";
    where_.Text += text;
    where_.Values.insert(where_.Values.end(), values);
}

void TOrderWhere::Contains(const char* column, const std::string& typed) {
    // An empty box adds neither text nor value. If every box is empty, Text stays empty and
    // OrderListSql leaves out the where.
    if (!typed.empty()) Add(std::string(column) + " like ? escape '\\'", {contains(typed)});
}

void TOrderWhere::Equals(const char* column, const std::string& typed) {
    if (!typed.empty()) Add(std::string(column) + " = ?", {typed});
}

// where.Text must begin with a space, as Add and OrderSearchSql write it, because it is glued
// directly after "where". An empty Text gives the whole table with no bound values.
TBoundSql OrderListSql(const std::string& table, const TBoundSql& where) {
    const std::string select = "select * from " + table;
    if (where.Text.empty()) return {select + " order by code", {}};
    return {select + " where" + where.Text + " order by code", where.Values};
}

TBoundSql OrderSearchSql(const std::string& table, std::initializer_list<const char*> columns,
                         const std::string& typed) {
    TBoundSql where;
    if (!typed.empty()) {
        // Columns are joined with " or ", unlike TOrderWhere's " and ", and each column binds its
        // own copy of the pattern. For example, three columns and typed "ab" give three ? marks
        // and three "%ab%" values.
        for (const char* column : columns) {
            where.Text += where.Text.empty() ? " " : " or ";
            where.Text += std::string(column) + " like ? escape '\\'";
            where.Values.push_back(contains(typed));
        }
    }
    return OrderListSql(table, where);
}

bool OrderCodeTaken(TADOConnection* c, const std::string& table, const std::string& code) {
    // An empty code is never reported as taken, even if rows with an empty code exist.
    if (code.empty()) return false;
    TRowLookup row(c, "select Code from " + table + " where code=?", {code});
    return !row.Empty();
}

// Execute's result is returned as the deleted count. For example, RegQty 5 with BeBuy 6 is
// deleted, while RegQty 0 with BeBuy 2 stays.
int ClearFullyReceivedOrders(TADOConnection* c, const std::string& table) {
    // BeBuy rises by itself with every copy that comes, so a line can pass
    // its RegQty; both default to 0, and a line ordering nothing stays.
    return c->Execute("delete from " + table + " where RegQty>0 and BeBuy>=RegQty");
}

TBoundSql BookShortSearchSql(const std::string& typed) {
    return OrderSearchSql("BookShort", {"code", "Name", "YName"}, typed);
}

// Criteria and their bound values follow the order of the calls here. Only the ISBN is an exact
// match.
TBoundSql BookShortConditionWhere(const TBookShortCondition& c) {
    TOrderWhere w;
    w.Contains("code", c.Code);
    w.Contains("Name", c.Name);
    w.Contains("YName", c.YName);
    w.Contains("Publisher", c.Publisher);
    w.Equals("BookIsbn", c.Isbn);
    w.Contains("Sortcode", c.Sort);
    w.Contains("Translator", c.Translator);
    w.Contains("Writer", c.Writer);
    return w.Where();
}

TBoundSql BookShortConditionSql(const TBookShortCondition& c) {
    return OrderListSql("BookShort", BookShortConditionWhere(c));
}
