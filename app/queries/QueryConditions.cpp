// The query windows' conditions; see QueryConditions.h.
#include "app/queries/QueryConditions.h"

#include "SysUtils.h"

#include <algorithm>

namespace {

Variant day(TDateTime d) { return Variant(TDateTime(int(d))); }

std::string contains(const std::string& typed) { return "%" + LikeEscaped(typed) + "%"; }

// Appends " and <sql>" with its value when text is not empty.
void addLike(TBoundSql& where, const char* column, const std::string& text) {
    if (text.empty()) return;
    where.Text += std::string(" and ") + column + " like ? escape '\\'";
    where.Values.emplace_back(contains(text));
}

void addEqual(TBoundSql& where, const char* column, const std::string& text) {
    if (text.empty()) return;
    where.Text += std::string(" and ") + column + " = ?";
    where.Values.emplace_back(text);
}

TBoundSql dateRange(const char* column, TDateTime from, TDateTime to) {
    return {std::string(" ") + column + ">=? and " + column + "<=? ", {day(from), day(to)}};
}

const char* loans(bool periodicals) { return periodicals ? "Borrowinfo1" : "Borrowinfo"; }

} // namespace

TBoundSql BorrowWhere(const TLoanCondition& c) {
    TBoundSql where = dateRange("BorrowDate", c.From, c.To);
    addLike(where, "Rcode", c.Reader);
    addLike(where, "Code", c.Item);
    addEqual(where, "Department", c.Department);
    if (c.State == TLoanCondition::Open) where.Text += " and State='未还'";
    if (c.State == TLoanCondition::Returned) where.Text += " and State='已还'";
    return where;
}

TBoundSql LentWhere(const TLoanCondition& c) {
    TBoundSql where = dateRange("ReturnDate", c.From, c.To);
    addLike(where, "Rcode", c.Reader);
    addEqual(where, "Department", c.Department);
    addLike(where, "Code", c.Item);
    return where;
}

TBoundSql OperatorWhere(const TLoanCondition& c) {
    TBoundSql where = dateRange("BorrowDate", c.From, c.To);
    addLike(where, "Operator", c.Operator);
    addLike(where, "Code", c.Item);
    return where;
}

std::string DateRangeCaption(const std::string& prefix, TDateTime from, TDateTime to) {
    return prefix + ": 从" + DateToStr(from) + " 到 " + DateToStr(to);
}

TQueryCondition NextCondition(const TQueryCondition& previous, bool confirmed, const TQueryCondition& fromDialog) {
    return confirmed ? fromDialog : previous;
}

TBoundSql WithCondition(const std::string& statement, const TBoundSql& where) {
    return {statement + " " + where.Text, where.Values};
}

int ThresholdValue(const std::string& text) {
    int v = 0;
    if (!TryStrToInt(Trim(text), v) || v < 0) return 0;
    return v;
}

TBoundSql ReaderRankingSql(bool periodicals, TDateTime from, TDateTime to, int minLoans, int minOverdue) {
    const std::string onLoan = periodicals ? "BookQty1" : "BookQty";
    const std::string overdue = periodicals ? "Overdue1" : "Overdue";
    // Both thresholds always stand, 0 for an empty box, so the statement
    // is whole whatever the operator left empty.
    // OrderId is the rank in the statement's order, fixed as the rows are
    // fetched, so sorting the result by a title later keeps each rank.
    return {"select a.code,a.Name,a.Sortcode,a.BorrowDate,b.BorrowQty,a." + onLoan + ",a." + overdue +
                ",row_number() over (order by a." + onLoan + " desc, a.code) as OrderId"
                "  from Readerinfo a left join (select Rcode,count(*) as BorrowQty from " + loans(periodicals) +
                " where BorrowDate>=? and BorrowDate<=? Group by Rcode) as b on a.code=b.Rcode  where "
                "iif(isnull(b.BorrowQty),0,b.BorrowQty) >= ? and iif(isnull(a." +
                overdue + "),0,a." + overdue + ") >= ? order by OrderId",
            {day(from), day(to), minLoans, minOverdue}};
}

TBoundSql ItemRankingSql(bool periodicals, TDateTime from, TDateTime to, int minLoans) {
    const std::string columns = periodicals
                                    ? "a.code,a.Name,a.Orderyear,a.BookIsbn,a.PeriodNo,a.ZPeriodNo,a.PeriodSt,"
                                      "a.BorrowDate,a.times,b.BorrowQty"
                                    : "a.code,a.Name,a.CodeSet,a.BookIsbn,a.YName,a.Sortcode,a.BorrowDate,a.times,"
                                      "b.BorrowQty";
    const std::string items = periodicals ? " from Magzinfo a" : " from Bookinfo a";
    return {"select " + columns + ",row_number() over (order by b.BorrowQty desc, a.code) as OrderId" + items +
                "  left join (select code,count(*) as BorrowQty from " + loans(periodicals) +
                " where BorrowDate>=? and BorrowDate<=? Group by code) as b on a.code=b.code  where "
                "iif(isnull(b.BorrowQty),0,b.BorrowQty) >= ? order by OrderId",
            {day(from), day(to), minLoans}};
}

std::string ReaderThresholdLine(int minLoans, int minOverdue) {
    return "借阅本数>=" + IntToStr(minLoans) + " 逾期本数>=" + IntToStr(minOverdue);
}

std::string ItemThresholdLine(int minLoans) { return "借阅次数>=" + IntToStr(minLoans); }

TBoundSql DailyListSql(TDailyList list, bool periodicals, TDateTime d) {
    const std::string view = periodicals ? "QryBorrow1" : "QryBorrow";
    switch (list) {
    case TDailyList::Loans: return {"select * from " + view + " where  BorrowDate=?", {day(d)}};
    case TDailyList::Returns: return {"select * from " + view + " where State='已还' and ReturnDate=?", {day(d)}};
    case TDailyList::Intake:
        return {std::string("select * from ") + (periodicals ? "Magzinfo" : "Bookinfo") + " where RegDate=?", {day(d)}};
    case TDailyList::WriteOffs:
        return {std::string("select * from ") + (periodicals ? "QryReject1" : "QryReject") + " where RejectDate=?",
                {day(d)}};
    }
    return {};
}

TBoundSql OverdueQuerySql(bool periodicals, bool pastDue, TDateTime d, const std::string& department, Currency perDay,
                          bool chargeFines) {
    // The view's columns in its order, but the two a return fills in: an
    // open loan's stored ones are still 0, so they are counted here as the
    // desk would count them on day d.
    const char* before = "Id,Code,BName,Rcode,RName,State,BorrowDate,ReturnDate,RenewDate,RenewTimes,";
    const char* after = periodicals ? ",IsPay,Operator,Orderyear,PeriodNo,ZPeriodNo,Writer,PeriodSt,Publisher,BookIsbn,"
                                      "SortCode,BookPrice,Department,RSortcode,TelDay,TelNight,HandTel"
                                    : ",IsPay,Operator,CodeSet,BookIsbn,SortCode,Publisher,Writer,BookPrice,Department,"
                                      "RSortcode,TelDay,TelNight,HandTel";
    const std::string days = "iif(ReturnDate<?,DateDiff('d',ReturnDate,?),0)";
    // In ten-thousandths and divided once, so the fine is the exact amount
    // (a double holds it as closely as it holds any money).
    const int64_t perDayRaw = chargeFines ? perDay.Raw() : 0;
    TBoundSql s{std::string("select ") + before + days + " as ExceedDay,(" + days + "*?)/10000.0 as ExceedFund" +
                    after + " from " + (periodicals ? "QryBorrow1" : "QryBorrow") +
                    " where State='未还' and ReturnDate" + (pastDue ? "<" : "=") + "?",
                {day(d), day(d), day(d), day(d), perDayRaw, day(d)}};
    if (!department.empty()) {
        s.Text += "  and  Department=?";
        s.Values.emplace_back(department);
    }
    return s;
}

TBoundSql OverdueRowsSql(bool periodicals, bool pastDue, TDateTime d, const std::string& department) {
    // One row per loan, as in the view: its item and reader are each found
    // by a unique code. The reader is joined only for the department.
    TBoundSql s{std::string("select a.Id from ") + loans(periodicals) + " a" +
                    (department.empty() ? "" : " join Readerinfo c on a.Rcode = c.Code") +
                    " where a.State='未还' and a.ReturnDate" + (pastDue ? "<" : "=") + "?",
                {day(d)}};
    if (!department.empty()) {
        s.Text += " and c.Department=?";
        s.Values.emplace_back(department);
    }
    return s;
}

std::string DayCaption(TDateTime d) { return "日期: " + DateToStr(d); }

namespace {
// The rows of class a: b.sKey is a.sKey or a descendant's key.
const char* const underClass = "left(b.sKey,len(a.sKey))=a.sKey and (len(b.sKey)-len(a.sKey)) % 4 = 0 ";

// The nearest class of every class number the items carry: the class whose
// code is the longest beginning of the number. A number that is a class's
// code stays under that class; a full number from a MARC record
// ("TP312.8/45") goes under TP312, or TP31, TP3, T, whichever the tree has.
// A number no class begins gets no key.
std::string nearestClass(const char* items) {
    return std::string("with recursive codes(code) as (select distinct SortCode from ") + items +
           " where SortCode <> ''), "
           "prefixes(code, n) as (select code, length(code) from codes "
           "union all select code, n - 1 from prefixes where n > 1), "
           // SQLite takes t.sKey from the row of the longest prefix.
           "nearest(code, sKey, n) as (select p.code, t.sKey, max(p.n) from prefixes p "
           "join Type t on t.SortCode = substr(p.code, 1, p.n) group by p.code), ";
}

// The classes of one level, each with the sums of byClass rows under it,
// then one row for the items that belong to the level's parent but to none
// of its classes, so that the level adds up to what the catalogue holds:
// "未归类" at the top level (a number no class begins, or none), and under
// a class the items of that class itself, "未归入下级分类". Shown only when
// there are such items; for a parent no class has ("") there is no row.
// `sums` names the byClass columns to add up; those also in `money` hold
// ten-thousandths of a yuan, whole numbers that add up exactly, and come
// out as the amount.
TBoundSql classLevel(const std::string& with, const std::vector<Variant>& withValues, const std::string& parentKey,
                     const std::vector<std::string>& sums, const std::vector<std::string>& money = {}) {
    TBoundSql s{with, withValues};
    std::string names, classSums, restSums;
    for (const std::string& c : sums) {
        const bool amount = std::find(money.begin(), money.end(), c) != money.end();
        // Divided once, at the end: the amount is then the number nearest
        // the exact sum, which shows and exports as that sum to the cent.
        names += amount ? "," + c + "/10000.0 as " + c : "," + c;
        classSums += ",iif(isnull(sum(b." + c + ")),0,sum(b." + c + ")) as " + c;
        restSums += ",sum(b." + c + ") as " + c;
    }
    s.Text += "select Sortcode,Sortname" + names + " from (select 0 as g,a.sKey as k,a.Sortcode as Sortcode,"
              "a.Sortname as Sortname" + classSums +
              " from (select * from type where Parentkey=?) a left join byClass b on " + underClass +
              "group by a.sKey,a.Sortcode,a.Sortname";
    s.Values.emplace_back(parentKey);
    if (!parentKey.empty()) {
        const bool top = parentKey == "00";
        s.Text += std::string(" union all select 1,'','',") + (top ? "'未归类'" : "'未归入下级分类'") + restSums +
                  " from byClass b where ";
        if (!top) {
            s.Text += "left(b.sKey,len(?))=? and (len(b.sKey)-len(?)) % 4 = 0 and ";
            for (int i = 0; i < 3; ++i) s.Values.emplace_back(parentKey);
        }
        s.Text += std::string("not exists (select 1 from type a where a.Parentkey=? and ") + underClass +
                  ") having count(*) > 0";
        s.Values.emplace_back(parentKey);
    }
    s.Text += ") order by g,k";
    return s;
}
} // namespace

TBoundSql ClassLoanStatsSql(bool periodicals, const std::string& parentKey, TDateTime from, TDateTime to) {
    const char* items = periodicals ? "Magzinfo" : "Bookinfo";
    // Every loan of the days counts, of whatever item: one whose number no
    // class begins, or whose copy is gone from the catalogue, counts as
    // unclassified.
    const std::string with = nearestClass(items) +
                             "loans(SortCode, State) as (select b.SortCode, a.State from " + loans(periodicals) +
                             " a left join " + items +
                             " b on a.Code = b.Code where a.State in ('已还', '未还') and a.BorrowDate>=? and "
                             "a.BorrowDate<=?), "
                             "byClass(sKey, BookQty, BeQty, NotQty) as (select n.sKey, count(*), "
                             "sum(iif(l.State='已还',1,0)), sum(iif(l.State='未还',1,0)) from loans l "
                             "left join nearest n on l.SortCode = n.code collate nocase group by n.sKey) ";
    return classLevel(with, {day(from), day(to)}, parentKey, {"BookQty", "BeQty", "NotQty"});
}

TBoundSql ClassHoldingsSql(bool periodicals, const std::string& parentKey, const std::string& state) {
    std::string where;
    if (state == "在馆")
        where = " where (b.IsOut is null or (b.IsOut <> '外借' and b.IsOut <> '报废'))";
    else if (state == "外借" || state == "报废")
        where = " where b.IsOut = '" + state + "'";
    const char* items = periodicals ? "Magzinfo" : "Bookinfo";
    const std::string with = nearestClass(items) +
                             "byClass(sKey, BookQty, BookSum) as (select n.sKey, count(*), "
                             "sum(cast(round(b.BookPrice*10000) as integer)) from " +
                             items + " b left join nearest n on b.SortCode = n.code collate nocase" + where +
                             " group by n.sKey) ";
    return classLevel(with, {}, parentKey, {"BookQty", "BookSum"}, {"BookSum"});
}
