// Circulation rules and the statements of the desks' saves. Every code,
// name, date and amount reaches SQL as a bound value: barcodes and reader
// names are typed or scanned text and may hold a quote or a "%".
#include "app/circulation/Circulation.h"

#include "SysUtils.h"

namespace {

// The two table sets, in TCircTables field order; periodicals use Magzinfo and the "1"-suffixed
// loan table and reader columns, so every query below reaches the right tables through CircTables
// alone.
const TCircTables kBookTables{"Borrowinfo", "Bookinfo", "BookQty", "Overdue", "times", "CeQty"};
const TCircTables kMagzTables{"Borrowinfo1", "Magzinfo", "BookQty1", "Overdue1", "times1", "CeQty1"};

// Builds the message of a save conflict: code "A01" with "已经报废" gives "此书(A01)已经报废,本次存盘已全部取消！".
std::string ItemConflictText(const std::string& code, const char* what) {
    return "此书(" + code + ")" + what + ",本次存盘已全部取消！";
}

// The first line the save writes: the one a bill-wide refusal names.
const TBillLine* firstSaved(const TBill& bill, std::initializer_list<const char*> states) {
    // Walks the lines in bill order and returns the first whose state is any of `states`. The
    // result is the first saved line, not the first line of the first state. It is null when no
    // line will be written.
    for (const TBillLine& line : bill.Lines)
        for (const char* s : states)
            if (line.State == s) return &line;
    return nullptr;
}

// A reader deleted, or given another code, after the scan stops the whole
// bill: its loans would belong to no reader.
void checkReaderExists(TADOConnection* c, const TBill& bill, std::initializer_list<const char*> states) {
    // A bill with no line of these states writes no loan, so the reader is not looked up and the
    // bill is never refused here.
    const TBillLine* first = firstSaved(bill, states);
    if (!first) return;
    if (TRowLookup(c, "select Code from Readerinfo where Code=?", {bill.Reader}).Empty())
        throw ELoanConflict(first->Code, "读者" + bill.ReaderName + "(" + bill.Reader + ")已不存在,本次存盘已全部取消！");
}

// A suspension made after the scan stops the whole bill.
void checkReaderActive(TADOConnection* c, const TBill& bill, std::initializer_list<const char*> states) {
    const TBillLine* first = firstSaved(bill, states);
    if (!first) return;
    // Any nonzero Isstop counts as suspended. A null Isstop fails the SQL comparison, so that
    // reader passes.
    TRowLookup stopped(c, "select Code from Readerinfo where Code=? and Isstop<>0", {bill.Reader});
    if (!stopped.Empty()) throw ELoanConflict(first->Code, ItemConflictText(first->Code, "的读者已经被停用"));
}

// A reader type's column for the reader; null when the reader has no type.
Variant readerTypeValue(TADOConnection* c, const std::string& reader, const std::string& column) {
    // Column names cannot be bound values, so callers pass only fixed names: the tables' TypeLimit
    // or "RenewTime". The inner join gives no row when the reader's Sortcode matches no type.
    TRowLookup type(c,
                    "select t." + column +
                        " as v from Readerinfo r inner join ReaderType t on r.Sortcode=t.Code "
                        "where r.Code=?",
                    {reader});
    // Null means "no limit": both saves then skip their limit test.
    if (type.Empty() || type["v"]->IsNull()) return Null();
    return Variant(type["v"]->AsInteger());
}

} // namespace

// Any kind other than Book gets the periodical tables.
const TCircTables& CircTables(TItemKind kind) { return kind == TItemKind::Book ? kBookTables : kMagzTables; }

int OverdueDays(TDateTime due, TDateTime returnedOn) {
    // A loan due on or after the return has no overdue days. Otherwise fractions are cut: due at
    // serial 10.0 and returned at 12.5 gives Trunc(2.5) = 2 days.
    if (due.Val >= returnedOn.Val) return 0;
    return int(Trunc(returnedOn.Val - due.Val));
}

Currency OverdueFine(int days, Currency perDay, bool chargeFines) {
    // With fines off, the result is 0 whatever the days. Otherwise, 3 days at 0.50 give 1.50.
    if (!chargeFines) return Currency();
    return Currency(days) * perDay;
}

// Adds whole days to the serial value and keeps the time of day: 10.25 plus 30 days gives 40.25.
TDateTime DueDate(TDateTime from, int loanDays) { return TDateTime(from.Val + loanDays); }

std::string SqlDate(TDateTime d) { return DateToStr(d); }

std::string DueDateRefusal(TDateTime loanDate, TDateTime due) {
    // Compares whole days only. A due date on the loan's own day passes even if its time is
    // earlier.
    if (Trunc(due.Val) >= Trunc(loanDate.Val)) return "";
    return "应还日期不能早于借书日期(" + SqlDate(loanDate) + ")!";
}

TBorrowVerdict CheckBorrow(TADOConnection* c, TItemKind kind, const TBorrowScan& scan, TItemInfo& item) {
    const TCircTables& t = CircTables(kind);
    // These two tests need no look-up. A count equal to the limit already refuses: 5 loans against
    // a limit of 5 give LimitReached.
    if (scan.LoanCount >= scan.LoanLimit) return TBorrowVerdict::LimitReached;
    if (scan.InBill) return TBorrowVerdict::AlreadyInBill;
    {
        TRowLookup it(c, std::string("select * from ") + t.Items + " where code=?", {scan.Code});
        if (it.Empty()) return TBorrowVerdict::NoSuchItem;
        // Refused only when both the item is marked "限制" and the reader is a limited one.
        if (it.Text("islimit") == CircWord::Restricted && scan.ReaderIsLimit) return TBorrowVerdict::Restricted;
        if (it.Text("isOut") == CircWord::WrittenOff) return TBorrowVerdict::WrittenOff;
        // Resets `item` so periodical fields from an earlier scan cannot remain on a book's line.
        item = TItemInfo{};
        item.Name = it.Text("Name");
        item.Publisher = it.Text("Publisher");
        item.Sortcode = it.Text("Sortcode");
        item.Price = it["BookPrice"]->AsCurrency();
        if (kind == TItemKind::Periodical) {
            item.Writer = it.Text("Writer");
            item.Orderyear = it.Text("Orderyear");
            item.PeriodNo = it.Text("PeriodNo");
            item.ZPeriodNo = it.Text("ZPeriodNo");
            item.PeriodSt = it.Text("PeriodSt");
        }
    }
    const std::string loans = std::string("select * from ") + t.Loans + " where code=?";
    {
        // An item on loan always leads to the reservation question, before any reservation by
        // others is looked at.
        TRowLookup open(c, loans + " and State='未还'", {scan.Code});
        if (!open.Empty()) {
            item.OpenLoanDue = open.Text("ReturnDate");
            return TBorrowVerdict::AskReserve;
        }
    }
    // Another reader's reservation blocks an item that is on the shelf. The reader's own
    // reservation does not block it.
    if (!TRowLookup(c, loans + " and State='预约' and Rcode<>?", {scan.Code, scan.Reader}).Empty())
        return TBorrowVerdict::ReservedByOther;
    // Any loan row of this reader, in any state, asks before lending: a returned loan, or the
    // reader's own reservation.
    if (!TRowLookup(c, loans + " and Rcode=?", {scan.Code, scan.Reader}).Empty()) return TBorrowVerdict::AskLendAgain;
    return TBorrowVerdict::Lend;
}

std::string BorrowRefusalText(TBorrowVerdict v, int loanLimit) {
    switch (v) {
    case TBorrowVerdict::LimitReached: return "借书数量超出" + IntToStr(loanLimit) + "本,不能再借!";
    case TBorrowVerdict::NoSuchItem: return "无此编号图书,请重新输入!";
    case TBorrowVerdict::Restricted: return "此读者被限制借出此书!";
    case TBorrowVerdict::WrittenOff: return "此书已经报废,不能借出!";
    case TBorrowVerdict::ReservedByOther: return "此书已经被他人预约,不能借出!";
    // AlreadyInBill, AskLendAgain, Lend and AskReserve reach here and get "".
    default: return "";
    }
}

TOpenLoan FindOpenLoan(TADOConnection* c, TItemKind kind, const std::string& code, const std::string& reader) {
    std::string sql = std::string("select * from ") + CircTables(kind).Loans + " where code=?";
    std::vector<Variant> values{code};
    // With no reader code, the open loan of any reader is found.
    if (!reader.empty()) {
        sql += " and Rcode=?";
        values.push_back(reader);
    }
    TRowLookup q(c, TBoundSql{sql + " and state='未还'", values});
    TOpenLoan loan;
    // With no open loan, the returned value keeps Found false and the default fields.
    if (q.Empty()) return loan;
    loan.Found = true;
    loan.Reader = q.Text("Rcode");
    loan.ReturnDate = q["ReturnDate"]->AsDateTime();
    loan.RenewTimes = q["RenewTimes"]->AsInteger();
    return loan;
}

TRenewVerdict CheckRenew(TADOConnection* c, TItemKind kind, const std::string& code, const std::string& reader,
                         TDateTime today, int renewLimit, int& renewTimes) {
    const std::string loans = std::string("select * from ") + CircTables(kind).Loans + " where code=?";
    {
        // Ordered by BorrowDate so the earliest reservation decides. If it is the reader's own
        // (compared without case), later reservations by others do not stop the renewal.
        TRowLookup res(c, loans + " and state='预约' order by BorrowDate", {code});
        if (!res.Empty() && !AnsiSameText(res.Text("RCode"), reader)) return TRenewVerdict::ReservedByOther;
    }
    TRowLookup open(c, loans + " and state='未还'", {code});
    if (open.Empty()) return TRenewVerdict::NotLent;
    // Set before the remaining tests, so the caller has the renewals even when the verdict is
    // Overdue or LimitReached.
    renewTimes = open["RenewTimes"]->AsInteger();
    // Due strictly before `today`, time included; a loan due later today may still be renewed.
    if (open["ReturnDate"]->AsDateTime().Val < today.Val) return TRenewVerdict::Overdue;
    // With a limit of 2, a loan renewed once passes (1+1=2) and one renewed twice gets
    // LimitReached (3>2).
    if (renewTimes + 1 > renewLimit) return TRenewVerdict::LimitReached;
    return TRenewVerdict::Renew;
}

void SaveBorrowBill(TADOConnection* c, const TBill& bill) {
    const TCircTables& t = CircTables(bill.Kind);
    if (!c->Connected()) c->Open();
    TTransaction tx(c);
    checkReaderExists(c, bill, {CircWord::NewLoan, CircWord::Reserved});
    checkReaderActive(c, bill, {CircWord::NewLoan, CircWord::Reserved});
    // Read once, before the lines; the count it is tested against is re-read after each insert.
    const Variant limit = readerTypeValue(c, bill.Reader, t.TypeLimit);
    for (const TBillLine& line : bill.Lines) {
        if (line.State == CircWord::NewLoan) {
            // Drops the reader's own reservation of the item first, so a reservation turns into
            // the loan and does not stay waiting.
            c->Execute(std::string("delete from ") + t.Loans + " where Rcode=? and Code=? and State='预约'",
                       {bill.Reader, line.Code});
            // The item must still exist and not be written off, and no desk
            // may have lent it since the scan: all checked here, under the
            // write lock, before anything of the line is written.
            if (c->Execute(std::string("update ") + t.Items +
                               " set isout='外借',times=times+1,Borrowman=?,BorrowDate=? where Code=? and "
                               "ifnull(isout,'')<>'报废'",
                           {bill.ReaderName, line.BorrowDate, line.Code}) == 0) {
                // The update matched nothing: the item either is gone or is written off, and this
                // look-up picks the message.
                const bool exists =
                    !TRowLookup(c, std::string("select Code from ") + t.Items + " where Code=?", {line.Code}).Empty();
                throw ELoanConflict(line.Code, ItemConflictText(line.Code, exists ? "已经报废" : "已不存在"));
            }
            c->Execute(std::string("update Readerinfo set ") + t.ReaderQty + "=" + t.ReaderQty + "+1 where Code=?",
                       {bill.Reader});
            // The insert selects its row only while no open loan exists, so a loan another desk
            // made since the scan inserts nothing and the save is refused.
            if (c->Execute(std::string("insert into ") + t.Loans +
                               "(Code,Rcode,State,BorrowDate,ReturnDate,Operator) select ?,?,'未还',?,?,? where not "
                               "exists (select 1 from " +
                               t.Loans + " where Code=? and State='未还')",
                           {line.Code, bill.Reader, line.BorrowDate, line.ReturnDate, bill.Operator, line.Code}) != 1)
                throw ELoanConflict(line.Code, ItemConflictText(line.Code, "已经被借出"));
            // Counted after this line's insert: with a limit of 3, a fourth open loan yields a row
            // from "having count(*)>3" and the bill is refused.
            if (!limit.IsNull() && !TRowLookup(c,
                                               std::string("select count(*) from ") + t.Loans +
                                                   " where Rcode=? and State='未还' having count(*)>?",
                                               {bill.Reader, limit})
                                        .Empty())
                throw ELoanConflict(line.Code, ItemConflictText(line.Code, "超出此读者的借书数量"));
        } else if (line.State == CircWord::Reserved) {
            // A reservation line is inserted without a due date and without further checks.
            c->Execute(std::string("insert into ") + t.Loans +
                           "(Code,Rcode,State,BorrowDate,Operator) values(?,?,'预约',?,?)",
                       {line.Code, bill.Reader, line.BorrowDate, bill.Operator});
        }
    }
    // Runs once per bill, after all lines, whatever states they hold.
    c->Execute(std::string("update Readerinfo set ") + t.ReaderTimes + "=" + t.ReaderTimes +
                   "+1,BorrowDate=? where Code=?",
               {bill.BusinessDate, bill.Reader});
    tx.Commit();
}

void SaveRenewBill(TADOConnection* c, const TBill& bill) {
    const TCircTables& t = CircTables(bill.Kind);
    if (!c->Connected()) c->Open();
    TTransaction tx(c);
    checkReaderExists(c, bill, {CircWord::Renewed});
    checkReaderActive(c, bill, {CircWord::Renewed});
    const Variant limit = readerTypeValue(c, bill.Reader, "RenewTime");
    for (const TBillLine& line : bill.Lines) {
        // Lines in any other state are already settled and are skipped.
        if (line.State != CircWord::Renewed) continue;
        // Another desk may have returned or renewed the loan since the
        // scan: the limit is tested against the renewals as they are now.
        std::string sql = std::string("update ") + t.Loans +
                          " set Renewdate=? , ReturnDate=?,RenewTimes=RenewTimes+1 where Code=? and State='未还' and "
                          "Rcode=?";
        // The values follow the placeholders' order: renew date, due date, code, reader.
        std::vector<Variant> values{line.RenewDate, line.ReturnDate, line.Code, bill.Reader};
        if (!limit.IsNull()) {
            // A null RenewTimes counts as 0. With a limit of 2, a loan renewed once is updated and
            // one renewed twice matches nothing.
            sql += " and ifnull(RenewTimes,0)<?";
            values.push_back(limit);
        }
        if (c->Execute(sql, values) == 0) {
            // Tells the two causes of a zero-row update apart: a loan still open must have hit the
            // renewal limit; otherwise it was returned.
            const bool open = FindOpenLoan(c, bill.Kind, line.Code, bill.Reader).Found;
            throw ELoanConflict(line.Code, ItemConflictText(line.Code, open ? "已经达到续借次数" : "已经归还"));
        }
        // Counts each renewal as another use of the item.
        c->Execute(std::string("update ") + t.Items + " set times=times+1 where Code=?", {line.Code});
    }
    tx.Commit();
}

std::vector<std::string> SaveReturnBill(TADOConnection* c, const TBill& bill) {
    const TCircTables& t = CircTables(bill.Kind);
    std::vector<std::string> returned;
    if (!c->Connected()) c->Open();
    TTransaction tx(c);
    // Only the reader's existence is checked: a suspended reader can still return items.
    checkReaderExists(c, bill, {CircWord::NewReturn});
    for (const TBillLine& line : bill.Lines) {
        if (line.State != CircWord::NewReturn) continue;
        // A copy written off as lost and then brought back closes its loan
        // but keeps its write-off: it is out of service, not on the shelf,
        // until the write-off is deleted.
        c->Execute(std::string("update ") + t.Items + " set Borrowman='' where Code=?", {line.Code});
        c->Execute(std::string("update ") + t.Items + " set IsOut='' where Code=? and ifnull(IsOut,'')<>'报废'",
                   {line.Code});
        // Decremented before the loan is closed. If the close below fails, the throw rolls this
        // back with the rest of the bill.
        c->Execute(std::string("update Readerinfo set ") + t.ReaderQty + "=" + t.ReaderQty + "-1 where Code=?",
                   {bill.Reader});
        // Each late line adds one to the reader's overdue count, not one per overdue day.
        if (line.ExceedDay > 0)
            c->Execute(std::string("update Readerinfo set ") + t.ReaderOverdue + "=" + t.ReaderOverdue +
                           "+1 where Code=?",
                       {bill.Reader});
        // A loan another desk returned meanwhile must not lower the
        // reader's count a second time.
        if (c->Execute(std::string("update ") + t.Loans +
                           " set State='已还',ReturnDate=?,ExceedDay=?,ExceedFund=? where Code=? and State='未还' and "
                           "Rcode=?",
                       {line.ReturnDate, line.ExceedDay, line.ExceedFund, line.Code, bill.Reader}) == 0)
            throw ELoanConflict(line.Code, ItemConflictText(line.Code, "已经归还"));
        // Recorded only after the loan closed, so the list holds exactly the lines written, in
        // bill order.
        returned.push_back(line.Code);
    }
    tx.Commit();
    return returned;
}

namespace {

// " a.Code=? or a.Code=?" with the codes as its values.
std::string codeAlternatives(const std::vector<std::string>& codes, std::vector<Variant>& values) {
    // Appends one value per code, in the same order as the placeholders it writes.
    std::string list;
    for (const std::string& k : codes) {
        list += list.empty() ? " a.Code=?" : " or a.Code=?";
        values.push_back(k);
    }
    return list;
}

// Left joins keep reservations whose item or reader row is gone, with null names. Periodicals add
// Orderyear and PeriodNo.
std::string ReservationSelect(TItemKind kind) {
    if (kind == TItemKind::Book)
        return "select a.Id, a.Code,b.name as BookName,a.Rcode,c.Name as ReaderName,a.BorrowDate from (Borrowinfo a "
               "left join Bookinfo b on a.Code=b.Code) left join Readerinfo c on a.RCode=c.Code ";
    return "select a.Id, a.Code,b.name as BookName,a.Rcode,c.Name as ReaderName,a.BorrowDate,b.Orderyear,b.PeriodNo "
           "from (Borrowinfo1 a left join Magzinfo b on a.Code=b.Code) left join Readerinfo c on a.RCode=c.Code ";
}

} // namespace

bool HasWaitingReservations(TADOConnection* c, TItemKind kind, const std::vector<std::string>& codes) {
    // Nothing returned means no query and no waiting reservation.
    if (codes.empty()) return false;
    TBoundSql s;
    // The alias "a" matches the "a.Code" that codeAlternatives writes.
    s.Text = std::string("select * from ") + CircTables(kind).Loans + " a  where State='预约' and (" +
             codeAlternatives(codes, s.Values) + ")";
    return !TRowLookup(c, s).Empty();
}

TBoundSql ReservationListSql(TItemKind kind, const std::string& reader) {
    // An empty reader code lists every reader's reservations.
    if (reader.empty()) return {ReservationSelect(kind) + "where a.State='预约' order by a.BorrowDate", {}};
    return {ReservationSelect(kind) + "where a.Rcode=? and a.State='预约' order by a.BorrowDate", {reader}};
}

TBoundSql ReservationsOfCodesSql(TItemKind kind, const std::vector<std::string>& codes) {
    TBoundSql s;
    s.Text = ReservationSelect(kind) + "where a.State='预约' and (" + codeAlternatives(codes, s.Values) +
             ") order by a.BorrowDate";
    return s;
}

TBoundSql ReservationSearchSql(TItemKind kind, const std::string& text) {
    // The text is bound twice: once as an exact code, and once, escaped, as a part of the name.
    return {ReservationSelect(kind) +
                "where a.State='预约' and (a.code=? or b.Name like ? escape '\\')  order by a.BorrowDate",
            {text, "%" + LikeEscaped(text) + "%"}};
}

TBoundSql OverdueListSql(TItemKind kind, TDateTime today) {
    // Reads QryBorrow or QryBorrow1. A loan due on `today` itself is not yet listed, since the
    // test is strict.
    return {std::string("select * from ") + (kind == TItemKind::Book ? "QryBorrow" : "QryBorrow1") +
                " where State='未还' and ReturnDate<?",
            {today}};
}
