// The Jet-dialect translator on the statements the windows compose: the exact
// text it gives, that SQLite accepts that text against the shipped schema,
// and that the rewritten forms mean what they meant.
#include "JetSql.h"
#include "System.h"
#include "TestDb.h"

#include <gtest/gtest.h>

#include "support/TestNames.h"

namespace {

// One statement as a window composes it in the Jet dialect, with the exact SQLite text the
// translator must return; a row with skip set is still compared as text but is never run on the
// shipped schema.
struct Case {
    const char* name;
    const char* jet;
    const char* sqlite;
    const char* skip = nullptr; // why the text is not run on the shipped schema
};

// Shared skip reason for rows that name tables, such as tSupplier, which the shipped schema lacks.
const char* const kAbsentModule = "table of a module this system does not carry";


// Rules the rows pin down: a #...# date becomes a quoted, zero-padded ISO string (#5/1/2024# gives
// '2024-05-01', 8:05:00 gives 08:05:00); isnull(x) becomes (x IS NULL); left, right, mid, len,
// ucase and lcase map to substr, length, upper and lower; true and false become 1 and 0; TOP n
// moves to a LIMIT n at the end of its own select, before a closing semicolon or its closing
// parenthesis; text inside quotes or brackets is left alone.
const Case kCases[] = {
    {"LoanQueryDateRange",
     "select * from QryBorrow where  BorrowDate>=#2024-05-01# and BorrowDate<=#2024-05-31#  and Rcode like '%R1%' and "
     "Code like '%B0%' and Department = '一车间' and State='未还'",
     "select * from QryBorrow where  BorrowDate>='2024-05-01' and BorrowDate<='2024-05-31'  and Rcode like '%R1%' and "
     "Code like '%B0%' and Department = '一车间' and State='未还'"},
    {"UnpaddedDateLiteralIsPadded", "select * from Bookinfo where RegDate=#2024-5-1#",
     "select * from Bookinfo where RegDate='2024-05-01'"},
    {"EngineOrderDateLiteral", "select * from QryReject where RejectDate=#5/1/2024#",
     "select * from QryReject where RejectDate='2024-05-01'"},
    {"DateLiteralWithTime", "select * from Borrowinfo where BorrowDate<#2024-05-01 8:05:00#",
     "select * from Borrowinfo where BorrowDate<'2024-05-01 08:05:00'"},
    {"RenewalUpdate",
     "update Borrowinfo set Renewdate=#2024-05-10# , ReturnDate=#2024-06-09#,RenewTimes=RenewTimes+1 where Code='B001' "
     "and State='未还'",
     "update Borrowinfo set Renewdate='2024-05-10' , ReturnDate='2024-06-09',RenewTimes=RenewTimes+1 where Code='B001' "
     "and State='未还'"},
    {"OverdueList", "select * from QryBorrow1 where State='未还' and ReturnDate<#2024-05-20#  and  Department='一车间'",
     "select * from QryBorrow1 where State='未还' and ReturnDate<'2024-05-20'  and  Department='一车间'"},
    {"ClearingDeleteByDate",
     "Delete from borrowInfo where State='已还' and ReturnDate>=#2020-01-01# and ReturnDate<=#2020-12-31#",
     "Delete from borrowInfo where State='已还' and ReturnDate>='2020-01-01' and ReturnDate<='2020-12-31'"},
    {"LoanInsertKeepsQuotedDates",
     "insert into Borrowinfo(Code,Rcode,State,BorrowDate,ReturnDate,Operator) "
     "values('B001','R001','未还','2024-05-01','2024-05-31','张三')",
     "insert into Borrowinfo(Code,Rcode,State,BorrowDate,ReturnDate,Operator) "
     "values('B001','R001','未还','2024-05-01','2024-05-31','张三')"},
    {"ItemUpdateOnLoan",
     "update Bookinfo set isout='外借',times=times+1,Borrowman='李四',BorrowDate='2024-05-01' where Code='B001'",
     "update Bookinfo set isout='外借',times=times+1,Borrowman='李四',BorrowDate='2024-05-01' where Code='B001'"},
    {"LoginWithEmptyPassword", "select * from SystemUser where Usecode='Admin' and (Passwords='' or Isnull(Passwords))",
     "select * from SystemUser where Usecode='Admin' and (Passwords='' or (Passwords IS NULL))"},
    {"HoldingsStatisticsTopLevel",
     "select a.Sortcode,a.Sortname,iif(isnull(b.BookQty),0,b.BookQty) as BookQty,iif(isnull(b.BookSum),0,b.BookSum) as "
     "BookSum  from (select * from type where Parentkey='00') a left join (select left(b.sKey,4) as sKey, count(*) as "
     "BookQty,sum(b.BookPrice) as BookSum from  QryBookInfo b  where ((b.IsOut is null) or (Isout <> '外借' and "
     "b.Isout <> '报废'))  Group by left(b.sKey,4)) b on a.sKey=b.sKey   ",
     "select a.Sortcode,a.Sortname,iif((b.BookQty IS NULL),0,b.BookQty) as BookQty,iif((b.BookSum IS "
     "NULL),0,b.BookSum) as BookSum  from (select * from type where Parentkey='00') a left join (select "
     "substr(b.sKey,1,4) as sKey, count(*) as BookQty,sum(b.BookPrice) as BookSum from  QryBookInfo b  where ((b.IsOut "
     "is null) or (Isout <> '外借' and b.Isout <> '报废'))  Group by substr(b.sKey,1,4)) b on a.sKey=b.sKey   "},
    {"HoldingsStatisticsChildrenIsnullState",
     "select a.Sortcode,a.Sortname,iif(isnull(b.BookQty),0,b.BookQty) as BookQty,iif(isnull(b.BookSum),0,b.BookSum) as "
     "BookSum  from (select * from type where Parentkey='0005') a left join (select left(b.sKey,8) as sKey, count(*) "
     "as BookQty,sum(b.BookPrice) as BookSum from  QryMagzInfo b   where b.sKey like '0005%'  and (isnull(b.IsOut) or "
     "(Isout <> '外借' and b.Isout <> '报废'))  Group by left(b.sKey,8)) b on a.sKey=b.sKey   ",
     "select a.Sortcode,a.Sortname,iif((b.BookQty IS NULL),0,b.BookQty) as BookQty,iif((b.BookSum IS "
     "NULL),0,b.BookSum) as BookSum  from (select * from type where Parentkey='0005') a left join (select "
     "substr(b.sKey,1,8) as sKey, count(*) as BookQty,sum(b.BookPrice) as BookSum from  QryMagzInfo b   where b.sKey "
     "like '0005%'  and ((b.IsOut IS NULL) or (Isout <> '外借' and b.Isout <> '报废'))  Group by substr(b.sKey,1,8)) b "
     "on a.sKey=b.sKey   "},
    {"LoanStatisticsGluedGroupBy",
     "select a.Sortcode,a.Sortname,iif(isnull(b.BookQty),0,b.BookQty) as BookQty,iif(isnull(b.beQty),0,b.beQty) as "
     "BeQty,iif(isnull(b.NotQty),0,b.NotQty) as NotQty   from (select * from type where Parentkey='00') a left join  "
     "(select left(sKey,4) as sKey,sum(BookQty) as BookQty,sum(beQty) as BeQty,sum(NotQty) as NotQty from  "
     "QryBorrowSort  where  BorrowDate>=#2024-05-01# and BorrowDate<=#2024-05-31#  Group by left(sKey,4)) b on "
     "a.sKey=b.sKey ",
     "select a.Sortcode,a.Sortname,iif((b.BookQty IS NULL),0,b.BookQty) as BookQty,iif((b.beQty IS NULL),0,b.beQty) as "
     "BeQty,iif((b.NotQty IS NULL),0,b.NotQty) as NotQty   from (select * from type where Parentkey='00') a left join  "
     "(select substr(sKey,1,4) as sKey,sum(BookQty) as BookQty,sum(beQty) as BeQty,sum(NotQty) as NotQty from  "
     "QryBorrowSort  where  BorrowDate>='2024-05-01' and BorrowDate<='2024-05-31'  Group by substr(sKey,1,4)) b on "
     "a.sKey=b.sKey "},
    {"ReaderRankingDerivedTableWithAs",
     "select a.code,a.Name,a.Sortcode,a.BorrowDate,b.BorrowQty,a.BookQty,a.Overdue  from Readerinfo a left join "
     "(select Rcode,count(*) as BorrowQty from Borrowinfo where  BorrowDate>=#2024-05-01# and BorrowDate<=#2024-05-31# "
     "Group by Rcode) as b on a.code=b.Rcode  where  iif(isnull(b.BorrowQty),0,b.BorrowQty) >= 1 and "
     "iif(isnull(a.Overdue),0,a.Overdue) >= 0 order by a.BookQty desc",
     "select a.code,a.Name,a.Sortcode,a.BorrowDate,b.BorrowQty,a.BookQty,a.Overdue  from Readerinfo a left join "
     "(select Rcode,count(*) as BorrowQty from Borrowinfo where  BorrowDate>='2024-05-01' and BorrowDate<='2024-05-31' "
     "Group by Rcode) as b on a.code=b.Rcode  where  iif((b.BorrowQty IS NULL),0,b.BorrowQty) >= 1 and iif((a.Overdue "
     "IS NULL),0,a.Overdue) >= 0 order by a.BookQty desc"},
    {"ReservationsNestedLeftJoins",
     "select a.Id, a.Code,b.name as BookName,a.Rcode,c.Name as ReaderName,a.BorrowDate from (Borrowinfo a left join "
     "Bookinfo b on a.Code=b.Code) left join Readerinfo c on a.RCode=c.Code where a.State='预约' order by a.BorrowDate",
     "select a.Id, a.Code,b.name as BookName,a.Rcode,c.Name as ReaderName,a.BorrowDate from (Borrowinfo a left join "
     "Bookinfo b on a.Code=b.Code) left join Readerinfo c on a.RCode=c.Code where a.State='预约' order by "
     "a.BorrowDate"},
    {"DeskBillGluedOr",
     "select "
     "a.code,a.Rcode,a.BorrowDate,a.ReturnDate,a.RenewTimes,a.RenewDate,a.State,b.Name,b.Bookprice,b.Publisher,b."
     "Sortcode  from Borrowinfo a left join Bookinfo b on a.code=b.code  where (a.State='新借'or a.State='未还') and "
     "Rcode='R001'",
     "select "
     "a.code,a.Rcode,a.BorrowDate,a.ReturnDate,a.RenewTimes,a.RenewDate,a.State,b.Name,b.Bookprice,b.Publisher,b."
     "Sortcode  from Borrowinfo a left join Bookinfo b on a.code=b.code  where (a.State='新借'or a.State='未还') and "
     "Rcode='R001'"},
    {"InSubSelect",
     "select * from QryBorrow where Code in (select code from Borrowinfo where State='预约')  and  "
     "BorrowDate>=#2024-05-01# and BorrowDate<=#2024-05-31# ",
     "select * from QryBorrow where Code in (select code from Borrowinfo where State='预约')  and  "
     "BorrowDate>='2024-05-01' and BorrowDate<='2024-05-31' "},
    {"FineListBooleanFalse",
     "select a.Id,a.Code,b.Name,a.BorrowDate,a.ReturnDate,a.ExceedDay,a.ExceedFund from Borrowinfo a left join "
     "bookinfo b on a.code=b.code  where a.RCode='R001' and a.State='已还' and a.IsPay=false and a.ExceedFund<>0",
     "select a.Id,a.Code,b.Name,a.BorrowDate,a.ReturnDate,a.ExceedDay,a.ExceedFund from Borrowinfo a left join "
     "bookinfo b on a.code=b.code  where a.RCode='R001' and a.State='已还' and a.IsPay=0 and a.ExceedFund<>0"},
    {"FinePaymentBooleanTrue",
     "update Borrowinfo set ispay=true,ExceedFund=1.5 where RCode='R001' and State='已还' and IsPay=false and Id=12",
     "update Borrowinfo set ispay=1,ExceedFund=1.5 where RCode='R001' and State='已还' and IsPay=0 and Id=12"},
    {"LayoutKeyRow", "select * from TableStructure where TableCode='Bookinfo' and IsKey=true ",
     "select * from TableStructure where TableCode='Bookinfo' and IsKey=1 "},
    {"RightsInsertMinusOne", "insert into UserModule(Usecode,ModuleId,Ifcheck) values('U01',3,-1)",
     "insert into UserModule(Usecode,ModuleId,Ifcheck) values('U01',3,-1)"},
    {"UpgradeTop", "Select top 100000 * FROM Bookinfo order by Code",
     "Select * FROM Bookinfo order by Code LIMIT 100000"},
    {"CatalogueTopWithOrGroup",
     "select top 1000 * from bookinfo where  code like '%T%' or Name like '%T%' or Scode='T' or Py like 'T%' or Wb "
     "like 'T%' or Wbh like 'T%' order by Id",
     "select * from bookinfo where  code like '%T%' or Name like '%T%' or Scode='T' or Py like 'T%' or Wb like 'T%' or "
     "Wbh like 'T%' order by Id LIMIT 1000"},
    {"NewBooksDateDiff",
     "select top 1000 * from Bookinfo where  code like '%B%' and DateDiff(\"y\", RegDate, '2024-05-01')<=30 order by "
     "Id",
     "select * from Bookinfo where  code like '%B%' and CAST(julianday(date('2024-05-01')) - julianday(date(RegDate)) "
     "AS INTEGER)<=30 order by Id LIMIT 1000"},
    {"BookLookupTopWithDerivedTable",
     "select top 20 a.Code,a.Name,a.Sortcode,a.isout,a.islimit,b.ReturnDate from Bookinfo a left join (select "
     "Code,ReturnDate from Borrowinfo where State='未还') b on a.Code=b.Code where a.code like 'B0%' order by a.code",
     "select a.Code,a.Name,a.Sortcode,a.isout,a.islimit,b.ReturnDate from Bookinfo a left join (select Code,ReturnDate "
     "from Borrowinfo where State='未还') b on a.Code=b.Code where a.code like 'B0%' order by a.code LIMIT 20"},
    {"TopInsideSubSelect",
     "select * from Readerinfo where Code in (select top 5 Rcode from Borrowinfo order by BorrowDate desc) order by "
     "Code",
     "select * from Readerinfo where Code in (select Rcode from Borrowinfo order by BorrowDate desc LIMIT 5) order by "
     "Code"},
    {"TopOneWithDoubleBlank", "Select Top 1  * From Bookinfo Where Code='B001'",
     "Select * From Bookinfo Where Code='B001' LIMIT 1"},
    {"TopZeroGivesNoRows", "Select Top 0 * From Readerinfo", "Select * From Readerinfo LIMIT 0"},
    {"TopAfterDistinct", "select distinct top 3 Publisher from Bookinfo",
     "select distinct Publisher from Bookinfo LIMIT 3"},
    {"TopBeforeClosingSemicolon", "select top 2 Code from Bookinfo order by Code desc;",
     "select Code from Bookinfo order by Code desc LIMIT 2;"},
    {"TopInsideExists",
     "select Code from Readerinfo r where exists (select top 1 * from Borrowinfo b where b.Rcode=r.Code)",
     "select Code from Readerinfo r where exists (select * from Borrowinfo b where b.Rcode=r.Code LIMIT 1)"},
    {"BracketedNameStays", "select [top] from (select 1 as [top])", "select [top] from (select 1 as [top])"},
    {"UnclosedCallLeftForSqliteToReport", "select left(Name,2 from Bookinfo", "select left(Name,2 from Bookinfo",
     "the statement is malformed on purpose"},
    {"ChineseAliasesWithoutAs", "Select top 20 SCode 编号,SName 名称 From tSupplier where SCode like 'A%'",
     "Select SCode 编号,SName 名称 From tSupplier where SCode like 'A%' LIMIT 20", kAbsentModule},
    {"ClassLengthAndMaxOverText", "select * from Type where ParentKey='00' or len(ParentKey)=4 order by sKey",
     "select * from Type where ParentKey='00' or length(ParentKey)=4 order by sKey"},
    {"MaxOverTextPassesThrough", "select Max(sKey) from Type where ParentKey='0005'",
     "select Max(sKey) from Type where ParentKey='0005'"},
    {"NewIssueFlag", "select top 1000 * from Magzinfo where  code like '%M%' and IsNew =true order by Code",
     "select * from Magzinfo where  code like '%M%' and IsNew =1 order by Code LIMIT 1000"},
    {"HashAndTopInsideTextStay", "select * from Bookinfo where Name='#top 10# true' and Remarks like '%isnull(x)%'",
     "select * from Bookinfo where Name='#top 10# true' and Remarks like '%isnull(x)%'"},
    {"DoubledQuoteInsideText", "update Readerinfo set Name='O''Neil #1#' where Code='R''1'",
     "update Readerinfo set Name='O''Neil #1#' where Code='R''1'"},
    {"ColumnNamedLikeAFunctionAfterDot", "select a.left, a.true from (select 1 as \"left\", 2 as \"true\") a",
     "select a.left, a.true from (select 1 as \"left\", 2 as \"true\") a", "SQLite itself reads a.true as the keyword"},
    {"RightMidUcaseLcase", "select right(Code,3), mid(Code,2,2), mid(Code,2), ucase(Name), lcase(Name) from Bookinfo",
     "select substr(Code,-(3),3), substr(Code,2,2), substr(Code,2), upper(Name), lower(Name) from Bookinfo"},
    {"DateDiffInDays", "select DateDiff('d', BorrowDate, #2024-06-01#) from Borrowinfo",
     "select CAST(julianday(date('2024-06-01')) - julianday(date(BorrowDate)) AS INTEGER) from Borrowinfo"},
    {"NamedPlaceholdersStay", "select * from Bookinfo where Code=:Code and Name like :名称 escape '\\'",
     "select * from Bookinfo where Code=:Code and Name like :名称 escape '\\'"},
    {"QuestionMarksAreNumberedOutsideText", "update Bookinfo set Name=? where Code=? and Remarks<>'?:x'",
     "update Bookinfo set Name=?1 where Code=?2 and Remarks<>'?:x'"},
    {"RepeatedArgumentBindsTheSameValue", "select right(?, ?), Code from Bookinfo where Code=?",
     "select substr(?1,-(?2), ?2), Code from Bookinfo where Code=?3"},
    {"PlaceholderInsideDateDiff", "select DateDiff('d', ?, ReturnDate) from Borrowinfo where Rcode=?",
     "select CAST(julianday(date(ReturnDate)) - julianday(date(?1)) AS INTEGER) from Borrowinfo where Rcode=?2"},
};

class JetTranslation : public ::testing::TestWithParam<Case> {};

// JetPlaceholders gives one entry per placeholder in statement order: the name for a :Name and an
// empty string for a ?.
TEST(JetPlaceholders, listsNamesAndMarksOutsideQuotesBracketsAndDates) {
    // Colons and marks inside brackets, quotes and #...# dates are skipped, and a repeated :X is
    // listed each time it occurs, so the result has four entries with X twice.
    EXPECT_EQ(JetPlaceholders("select [a:b], '?', \":c\" from T where x=:X and y=? and d=#10:30# and z=:X or w=?"),
              (std::vector<std::string>{"X", "", "X", ""}));
    // A colon inside a quoted time is not a placeholder, so the list is empty.
    EXPECT_TRUE(JetPlaceholders("select * from T where t='12:30'").empty());
}

// The ? marks are numbered by their order in the Jet text, which matters when a rewrite moves or
// repeats an argument: in right(?, ?) the second mark appears twice as ?2 and binds one value, and
// in DateDiff('d', ?, ReturnDate) the swapped operands leave the mark as ?1 even though it now
// comes after ReturnDate.
TEST_P(JetTranslation, givesExactText) { EXPECT_EQ(JetToSqlite(GetParam().jet), GetParam().sqlite); }

// Each row becomes one test, named through RowName().
INSTANTIATE_TEST_SUITE_P(Statements, JetTranslation, ::testing::ValuesIn(kCases),
                         RowName());

// Keeps only the rows with no skip reason; the others are checked as text alone.
std::vector<Case> runnable() {
    std::vector<Case> out;
    for (const Case& c : kCases)
        if (!c.skip) out.push_back(c);
    return out;
}

class JetTranslationRuns : public ::testing::TestWithParam<Case> {};

// Only checks that SQLite accepts the translated text on a fresh database with the shipped schema;
// the rows returned are not compared.
TEST_P(JetTranslationRuns, onShippedSchema) {
    TestDb db;
    EXPECT_NO_THROW(db.rows(JetToSqlite(GetParam().jet)));
}

// runnable() is evaluated when the tests are registered, so setting skip on a row is enough to
// take it out of this suite.
INSTANTIATE_TEST_SUITE_P(Statements, JetTranslationRuns, ::testing::ValuesIn(runnable()),
                         RowName());

// A statement's trailing ORDER BY goes only where the order cannot change
// which rows there are or what a placeholder binds.
struct OrderCase {
    const char* name;
    // The statement still in the Jet dialect; JetWithoutOrderBy works before translation.
    const char* jet;
    // Text that differs from the input only in the removed clause, including the blank that stays
    // where the clause began.
    const char* expected;
};

// The ORDER BY goes when it is trailing, whatever the case of its words or the blanks between
// them. It stays when it is inside parentheses or quotes, when TOP or LIMIT makes the order decide
// which rows come back, and when it holds a placeholder, since removing it would change what the
// following marks bind.
const OrderCase kOrder[] = {
    {"TrailingOrderGoes", "select * from Bookinfo where Code like ? order by Id", "select * from Bookinfo where Code like ? "},
    {"OrderWordsInAnyCase", "select * from Bookinfo ORDER  By Id desc, Name", "select * from Bookinfo "},
    {"OrderInsideASubSelectStays", "select * from (select * from Bookinfo order by Id) where Id>3",
     "select * from (select * from Bookinfo order by Id) where Id>3"},
    {"OrderWithinQuotesStays", "select * from Bookinfo where Name='x order by y'",
     "select * from Bookinfo where Name='x order by y'"},
    {"TopKeepsItsOrder", "select top 1000 * from Bookinfo order by Id", "select top 1000 * from Bookinfo order by Id"},
    {"LimitKeepsItsOrder", "select * from Bookinfo order by Id limit 5", "select * from Bookinfo order by Id limit 5"},
    {"PlaceholderInTheOrderStays", "select * from Bookinfo order by iif(Code=?, 0, 1)",
     "select * from Bookinfo order by iif(Code=?, 0, 1)"},
    {"NoOrder", "select * from Bookinfo where Id=:Id", "select * from Bookinfo where Id=:Id"},
};

class JetOrderDropped : public ::testing::TestWithParam<OrderCase> {};

TEST_P(JetOrderDropped, givesExactText) { EXPECT_EQ(JetWithoutOrderBy(GetParam().jet), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Statements, JetOrderDropped, ::testing::ValuesIn(kOrder), RowName());

// Only a bare "*" gives way to the columns an aggregate needs.
const OrderCase kSelecting[] = {
    {"StarGivesWay", "select * from Bookinfo where Code like ?", "select BookPrice from Bookinfo where Code like ?"},
    {"StarBehindTop", "SELECT TOP 1000 * FROM Bookinfo ORDER BY Id", "SELECT TOP 1000 BookPrice FROM Bookinfo ORDER BY Id"},
    {"DistinctStays", "select distinct * from Bookinfo", "select distinct * from Bookinfo"},
    {"NamedColumnsStay", "select Code, BookPrice from Bookinfo", "select Code, BookPrice from Bookinfo"},
    {"QualifiedStarStays", "select b.* from Bookinfo b", "select b.* from Bookinfo b"},
    {"StarAndMoreStays", "select *, 1 as x from Bookinfo", "select *, 1 as x from Bookinfo"},
};

class JetSelectList : public ::testing::TestWithParam<OrderCase> {};

// The given column replaces only a bare * select list, even after TOP; DISTINCT *, b.* and * with
// more columns stay as they are, because each of them would change the rows or columns returned.
TEST_P(JetSelectList, givesExactText) {
    EXPECT_EQ(JetSelectingOnly(GetParam().jet, "BookPrice"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Statements, JetSelectList, ::testing::ValuesIn(kSelecting), RowName());

// message is the whole EDatabaseError text: a description, then ": " and the entire Jet statement.
struct BadCase {
    const char* name;
    const char* jet;
    const char* message;
};


// Dates are checked for validity, not only shape: month 13, 29 February in 2023 (not a leap year)
// and a word all fail. isnull and iif are rejected with the wrong number of arguments, DateDiff
// rejects the "w" interval, and TOP ... PERCENT is refused outright.
const BadCase kBad[] = {
    {"UnclosedText", "select * from Bookinfo where Code='B1",
     "Unterminated string in SQL statement: select * from Bookinfo where Code='B1"},
    {"UnclosedDate", "select * from Bookinfo where RegDate=#2024-05-01",
     "Unterminated date literal in SQL statement: select * from Bookinfo where RegDate=#2024-05-01"},
    {"MonthThirteen", "select * from Bookinfo where RegDate=#2024-13-01#",
     "Invalid date literal #2024-13-01#: select * from Bookinfo where RegDate=#2024-13-01#"},
    {"NoLeapDay", "select * from Bookinfo where RegDate=#2023-02-29#",
     "Invalid date literal #2023-02-29#: select * from Bookinfo where RegDate=#2023-02-29#"},
    {"NotADate", "select * from Bookinfo where RegDate=#today#",
     "Invalid date literal #today#: select * from Bookinfo where RegDate=#today#"},
    {"IsnullTwoArguments", "select isnull(a,b) from Bookinfo",
     "Wrong number of arguments to isnull(): select isnull(a,b) from Bookinfo"},
    {"IifTwoArguments", "select iif(a,b) from Bookinfo",
     "Wrong number of arguments to iif(): select iif(a,b) from Bookinfo"},
    {"DateDiffWeekday", "select DateDiff(\"w\", a, b) from Bookinfo",
     "Unsupported DateDiff interval \"w\": select DateDiff(\"w\", a, b) from Bookinfo"},
    {"TopPercent", "select top 10 percent * from Bookinfo",
     "TOP ... PERCENT is not supported: select top 10 percent * from Bookinfo"},
};

class JetTranslationError : public ::testing::TestWithParam<BadCase> {};

TEST_P(JetTranslationError, raisesDatabaseErrorWithStatement) {
    try {
        JetToSqlite(GetParam().jet);
        // Reached only if the translation returned; an exception of another type escapes the catch
        // and the framework reports it as a failure.
        FAIL() << "no exception";
    } catch (const EDatabaseError& e) {
        // The message is compared in full, so the statement must follow the description exactly.
        EXPECT_EQ(e.Message, GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(Statements, JetTranslationError, ::testing::ValuesIn(kBad),
                         RowName());

// The rewritten forms keep their meaning on real rows, not only their shape.
class JetMeaning : public ::testing::Test {
protected:
    // A tree of four-character first-level keys, as older databases hold,
    // in place of the classes the database comes with: the statements
    // below count its classes alone.
    void SetUp() override {
        // Clearing the shipped classes leaves only these three, so the counts below depend on
        // these rows alone: 0001 (A) and 0002 (T) are first level, and 00020001 (TP) sits under
        // 0002.
        db.exec("delete from Type");
        db.exec("insert into Type(sKey,ParentKey,SortCode,SortName) "
                "values('0001','00','A','马列'),('0002','00','T','工业'),"
                "('00020001','0002','TP','计算机')");
        // B001 is in stock and was registered in April, B002 is lent ('外借'), and b003, with a
        // lower-case code, is scrapped ('报废').
        db.exec("insert into Bookinfo(Code,Name,SortCode,BookPrice,RegDate,IsOut) values"
                "('B001','数据库','TP',20.5,'2024-04-15',null),('B002','网络','TP',10,'2024-05-01','外借'),"
                "('b003','马克思','A',30,'2023-01-01','报废')");
        db.exec("insert into Readerinfo(Code,Name) values('R001','张三'),('R002','李四')");
        // Three rows: B001 returned, B002 not yet returned, and a reservation of B001 whose
        // ReturnDate is null.
        db.exec("insert into Borrowinfo(Code,Rcode,State,BorrowDate,ReturnDate) values"
                "('B001','R001','已还','2024-05-02','2024-05-20'),('B002','R001','未还','2024-05-03','2024-06-02'),"
                "('B001','R002','预约','2024-05-21',null)");
    }
    // Translates the statement and returns its single value.
    std::string q(const char* jet) { return db.one(JetToSqlite(jet)); }
    TestDb db;
};

TEST_F(JetMeaning, dateLiteralMatchesStoredDay) {
    // #2024-5-1# becomes '2024-05-01' and equals B002's stored day; the April range takes in B001
    // alone.
    EXPECT_EQ(q("select count(*) from Bookinfo where RegDate=#2024-5-1#"), "1");
    EXPECT_EQ(q("select count(*) from Bookinfo where RegDate>=#2024-04-01# and RegDate<=#2024-04-30#"), "1");
}

TEST_F(JetMeaning, dateDiffCountsWholeDays) {
    // B001, registered 2024-04-15, lies exactly 30 days before 2024-05-15, and B002 lies 14 days
    // before it, so both pass at 30 and only B002 passes at 29; b003 is far older.
    EXPECT_EQ(db.rows(JetToSqlite(
                  "select Code from Bookinfo where DateDiff(\"y\", RegDate, '2024-05-15')<=30 order by Code")),
              (std::vector<std::string>{"B001", "B002"}));
    EXPECT_EQ(db.rows(JetToSqlite(
                  "select Code from Bookinfo where DateDiff(\"y\", RegDate, '2024-05-15')<=29 order by Code")),
              (std::vector<std::string>{"B002"}));
    // 2024 is a leap year, so from 28 February to 1 March is two whole days.
    EXPECT_EQ(q("select DateDiff(\"d\", #2024-02-28#, #2024-03-01#)"), "2");
}

TEST_F(JetMeaning, isnullAndIifGiveZeroForMissingRows) {
    // Only B001 is neither lent nor scrapped, and its class TP has key 00020001, whose first four
    // characters are T's key 0002; this gives T|1. A's only book is scrapped, so A finds no group
    // in the left join, and iif(isnull(...)) turns the missing count into 0.
    EXPECT_EQ(db.rows(JetToSqlite(
                  "select a.SortCode,iif(isnull(b.BookQty),0,b.BookQty) as BookQty from (select * from type where "
                  "Parentkey='00') a left join (select left(b.sKey,4) as sKey, count(*) as BookQty from  QryBookInfo b "
                  " where (isnull(b.IsOut) or (Isout <> '外借' and b.Isout <> '报废'))  Group by left(b.sKey,4)) b on "
                  "a.sKey=b.sKey order by a.SortCode")),
              (std::vector<std::string>{"A|0", "T|1"}));
}

TEST_F(JetMeaning, topInSubSelectLimitsOnlyThatSelect) {
    // The reservation of 2024-05-21 is the latest BorrowDate, so the inner select yields B001
    // alone. b003 joins through the OR, which shows that the LIMIT 1 stayed inside the
    // parentheses; if it had applied to the outer select, only one row would come back.
    EXPECT_EQ(db.rows(JetToSqlite("select Code from Bookinfo where Code in (select top 1 Code from Borrowinfo order by "
                                  "BorrowDate desc) or Code='b003' order by Code")),
              (std::vector<std::string>{"B001", "b003"}));
}

// 'B003' finds the row stored as 'b003', because Code compares without regard to case on the
// shipped schema.
TEST_F(JetMeaning, textEqualityIgnoresCase) { EXPECT_EQ(q("select Name from Bookinfo where Code='B003'"), "马克思"); }

TEST_F(JetMeaning, loanStatisticsCountLoansNotReservations) {
    // Both May loans fall under T: B001 was returned and B002 was not, so T shows 2 in all and 1
    // in each of the other two counts. The reservation of 2024-05-21 is within the range but adds
    // nothing, and A, which has no loans, shows zeros.
    EXPECT_EQ(db.rows(JetToSqlite(
                  "select a.Sortcode,iif(isnull(b.BookQty),0,b.BookQty) as BookQty,iif(isnull(b.beQty),0,b.beQty) as "
                  "BeQty,iif(isnull(b.NotQty),0,b.NotQty) as NotQty   from (select * from type where Parentkey='00') a "
                  "left join  (select left(sKey,4) as sKey,sum(BookQty) as BookQty,sum(beQty) as BeQty,sum(NotQty) as "
                  "NotQty from  QryBorrowSort  where  BorrowDate>=#2024-05-01# and BorrowDate<=#2024-05-31#  Group by "
                  "left(sKey,4)) b on a.sKey=b.sKey order by a.Sortcode")),
              (std::vector<std::string>{"A|0|0|0", "T|2|1|1"}));
}

} // namespace
