// The overdue lists and the class statistics as a librarian meets them:
// opened from the main window's menu (modal, as the program opens them),
// after a login on a business date, with the library's fine per day from
// its settings. The overdue list shows each open loan's days overdue and
// fine as of that day, on screen and on paper; the class statistics count
// every copy and every loan, a class number the tree does not hold
// included, so that their totals are the catalogue's.
// Money columns (the holdings' sums, the intake lists' prices) show,
// print and export their amounts with two decimals, added up to the cent;
// the exported workbook gives the money format to those columns only.
#include "QueryFixture.h"

#include "Buttons.h"
#include "DB.h"
#include "Menus.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "app/core/uGlobal.h"
#include "app/core/uMain.h"
#include "app/queries/uQryBookDataS.h"
#include "app/queries/uQryBorrowList.h"
#include "app/queries/uQryBorrowS.h"
#include "ComCtrls.h"
#include "gridlib/grid/DBGridEh.h"
#include "support/MainWindowStart.h"
#include "vq_export/ExportFixture.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

class MenuQueryTest : public QueryFixture {
protected:
    TFrmMain* main = nullptr;

    void SetUp() override {
        QueryFixture::SetUp();
        Exec("delete from AcctInfo");
        Exec("insert into AcctInfo (CorpName, IfFine, IfExcced, PerFine, PerFine1) "
             "values ('测试图书馆', 1, 0, 0.5, 0.3)");
    }
    void TearDown() override {
        delete main;
        ProcessEvents();
        QueryFixture::TearDown();
    }
    // The main window after a login as Admin on the business date `day`.
    void openMain(TDateTime day) { ASSERT_TRUE(StartMainWindow(script, main, "Admin", day)); }
    // Chooses the menu command; `action` runs on the modal window it opens
    // (of class `form`), which then closes.
    void fromMenu(const std::string& item, const std::string& form, std::function<void(TCustomForm*)> action) {
        script.ExpectForm(form, mrCancel, {}, std::move(action));
        ChooseMenuItem(main, main->Item(item));
        EXPECT_TRUE(script.Unused().empty()) << form << " did not open";
    }
    // "field|field|..." of each row as the grid shows it.
    static std::vector<std::string> shownRows(TDataSet* ds, const std::vector<std::string>& fields) {
        std::vector<std::string> rows;
        for (ds->First(); !ds->Eof(); ds->Next()) {
            std::string row;
            for (size_t i = 0; i < fields.size(); ++i)
                row += (i ? "|" : "") + ds->FieldByName(fields[i])->DisplayText();
            rows.push_back(row);
        }
        ds->First();
        return rows;
    }
    static std::string footer(TMDIBaseQuery* w, const std::string& field) {
        TDBGridEh* g = w->DBGridEh1;
        for (int i = 0; i < g->Columns()->Count(); ++i)
            if (SameText(g->Columns()->Items(i)->FieldName(), field))
                return g->GetFooterValue(0, g->Columns()->Items(i));
        return "?";
    }
    // Prints the window's grid through 打印 ▸ 打印报表 into a PDF; its pages.
    std::vector<std::string> printed(TMDIBaseQuery* w, const std::string& name, const std::string& what,
                                     const std::string& everyPage) {
        const std::string pdf = PdfTarget(name);
        SendClick(w->BtPrint);
        ClickMenuItem("打印报表");
        const auto pages = PdfPages(pdf);
        ListInIndex(name, what, int(pages.size()), everyPage);
        return pages;
    }
};

// Days overdue and fines: the business day less the due day, times the
// fine per day of the settings (books 0.5, periodicals 0.3).
struct OverdueRow {
    const char* name;
    const char* menuItem;
    const char* form;
    const char* loans; // inserted, all open
    std::vector<std::string> shown; // Code|ExceedDay|ExceedFund, past due on 2011-05-15
    std::vector<std::string> onPaper;
};

class OverdueLists : public MenuQueryTest, public ::testing::WithParamInterface<OverdueRow> {};

TEST_P(OverdueLists, showTheDaysOverdueAndTheFineOfTheBusinessDate) {
    const OverdueRow& row = GetParam();
    Exec(row.loans);
    openMain(EncodeDate(2011, 5, 15));
    std::vector<std::string> shown, pages;
    fromMenu(row.menuItem, row.form, [&](TCustomForm* f) {
        auto* w = static_cast<TFrmQryBorrowList*>(f);
        shown = shownRows(w->ADOQueryBill, {"Code", "ExceedDay", "ExceedFund"});
        pages = printed(w, std::string(row.name) + "-overdue-fines.pdf", "overdue list with its days and fines",
                        "日期: 2011-05-15");
        SaveFormPng(w, std::string(BUILD_DIR) + "/test-output/screens/" + row.name + "-overdue-fines.png");
    });
    // In the order of the view; the days decide none.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, row.shown);
    // The list is wider than the sheet: the days and fines follow on a page
    // of their own.
    ASSERT_GE(pages.size(), 2u);
    std::string all;
    for (const std::string& page : pages) all += page;
    for (const std::string& text : row.onPaper) EXPECT_NE(all.find(text), std::string::npos) << text;
    // The stored columns are the return's: an open loan keeps its 0.
    EXPECT_EQ(Scalar("select count(*) from Borrowinfo where State='未还' and (ExceedDay<>0 or ExceedFund<>0)"), "0");
    EXPECT_EQ(Scalar("select count(*) from Borrowinfo1 where State='未还' and (ExceedDay<>0 or ExceedFund<>0)"), "0");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OverdueLists,
    ::testing::Values(
        OverdueRow{"books", "NQryExcced", "TFrmQryBorrowList",
                   "insert into Borrowinfo (Code, Rcode, State, BorrowDate, ReturnDate) values "
                   "('B2', 'R12', '未还', '2011-04-05', '2011-05-05'), "
                   "('B3', 'R120', '未还', '2011-03-26', '2011-04-25')",
                   {"B2|10|￥5.00", "B3|20|￥10.00"},
                   {"￥5.00", "￥10.00"}},
        OverdueRow{"periodicals", "NQryExceed1", "TFrmQryBorrowList1",
                   "insert into Borrowinfo1 (Code, Rcode, State, BorrowDate, ReturnDate) values "
                   "('M1', 'R12', '未还', '2011-04-17', '2011-05-01')",
                   {"M1|14|￥4.20"},
                   {"￥4.20"}}),
    RowName());

TEST_F(MenuQueryTest, overdueListOfAFinelessLibraryShowsTheDaysAndNoFine) {
    Exec("update AcctInfo set IfFine=0");
    Exec("insert into Borrowinfo (Code, Rcode, State, BorrowDate, ReturnDate) values "
         "('B2', 'R12', '未还', '2011-04-05', '2011-05-05')");
    openMain(EncodeDate(2011, 5, 15));
    std::vector<std::string> pastDue, dueToday;
    fromMenu("NQryExcced", "TFrmQryBorrowList", [&](TCustomForm* f) {
        auto* w = static_cast<TFrmQryBorrowList*>(f);
        pastDue = shownRows(w->ADOQueryBill, {"Code", "ExceedDay", "ExceedFund"});
        // Due on the day itself: listed under 今日到期, not yet overdue.
        TypeDate(w->DTPDate, EncodeDate(2011, 5, 5));
        SendClick(w->Rbt2);
        dueToday = shownRows(w->ADOQueryBill, {"Code", "ExceedDay", "ExceedFund"});
    });
    EXPECT_EQ(pastDue, (std::vector<std::string>{"B2|10|￥0.00"}));
    EXPECT_EQ(dueToday, (std::vector<std::string>{"B2|0|￥0.00"}));
}

// The overdue list from the keyboard: it opens with the keyboard in its
// date box (the day is what a librarian changes), Tab goes through its
// boxes in their order to the department, and a department typed there
// counts once the chosen button is pressed again (Space). One loan past due
// of a reader of each department.
struct OverdueKeysRow {
    const char* name;
    const char* menuItem;
    const char* form;
    const char* loans;
};

class OverdueKeys : public MenuQueryTest, public ::testing::WithParamInterface<OverdueKeysRow> {};

TEST_P(OverdueKeys, startInTheDateBoxAndReachTheDepartmentByTab) {
    const OverdueKeysRow& row = GetParam();
    LoanFixture();
    Exec(row.loans);
    openMain(EncodeDate(2011, 5, 15));
    std::vector<std::string> order, before, after;
    fromMenu(row.menuItem, row.form, [&](TCustomForm* f) {
        auto* w = static_cast<TFrmQryBorrowList*>(f);
        ASSERT_TRUE(TakesKeys(w));
        auto focused = [w] {
            TWinControl* c = w->ActiveControl();
            return c ? c->Name() : std::string("(none)");
        };
        before = shownRows(w->ADOQueryBill, {"Rcode"});
        order.push_back(focused());
        for (int i = 0; i < 6 && order.back() != "CmbDepartment"; ++i) {
            SendKeyToFocus(w, VK_TAB);
            order.push_back(focused());
        }
        SendTextToFocus(w, "二班");
        SendKeyToFocus(w, VK_TAB, TShiftState{ssShift});
        SendKeyToFocus(w, VK_TAB, TShiftState{ssShift});
        ASSERT_EQ(focused(), "Rbt1");
        SendKeyToFocus(w, VK_SPACE);
        after = shownRows(w->ADOQueryBill, {"Rcode"});
    });
    EXPECT_EQ(order, (std::vector<std::string>{"DTPDate", "Rbt1", "Rbt2", "CmbDepartment"}));
    EXPECT_EQ(before.size(), 2u);
    // R120 is the reader of 二班.
    EXPECT_EQ(after, (std::vector<std::string>{"R120"}));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OverdueKeys,
    ::testing::Values(OverdueKeysRow{"books", "NQryExcced", "TFrmQryBorrowList",
                                     "insert into Borrowinfo (Code, Rcode, State, BorrowDate, ReturnDate) values "
                                     "('B2', 'R12', '未还', '2011-04-05', '2011-05-05'), "
                                     "('B3', 'R120', '未还', '2011-03-26', '2011-04-25')"},
                      OverdueKeysRow{"periodicals", "NQryExceed1", "TFrmQryBorrowList1",
                                     "insert into Borrowinfo1 (Code, Rcode, State, BorrowDate, ReturnDate) values "
                                     "('M1', 'R120', '未还', '2011-04-17', '2011-05-01'), "
                                     "('M1', 'R3', '未还', '2011-04-17', '2011-05-02')"}),
    RowName());

// Class numbers as a MARC import stores them: a full number under a class
// of the tree (A1.3/45 under A1), one no class begins (X9), none at all,
// and one under a top-level class with no subclass for it (A3.2 under A).
class ClassTotals : public MenuQueryTest {
protected:
    void SetUp() override {
        MenuQueryTest::SetUp();
        LoanFixture();
        Exec("insert into Type (sKey, SortCode, SortName, ParentKey) values "
             "('000001', 'A', '文学', '00'), ('0000010000', 'A1', '小说', '000001'), "
             "('0000010001', 'A2', '诗歌', '000001'), ('0002', 'B1', '历史', '00')");
        Exec("insert into Bookinfo (Code, Name, SortCode, BookPrice) values "
             "('B4', '书四', 'A1.3/45', 12.5), ('B5', '书五', 'X9', 7), ('B6', '书六', null, 8), "
             "('B7', '书七', 'A3.2', 5)");
        Exec("insert into Borrowinfo (Code, Rcode, State, BorrowDate, ReturnDate) values "
             "('B4', 'R3', '已还', '2011-05-06', '2011-05-09'), ('B5', 'R3', '未还', '2011-05-07', '2011-06-07')");
    }
};

TEST_F(ClassTotals, holdingsCountEveryCopyOfTheCatalogue) {
    openMain(EncodeDate(2011, 5, 15));
    std::vector<std::string> top, underA;
    std::string qty, sum, childQty;
    fromMenu("NQryBookSort", "TFrmQryBookDataS", [&](TCustomForm* f) {
        auto* w = static_cast<TFrmQryBookDataS*>(f);
        top = shownRows(w->ADOQueryBill, {"Sortcode", "SortName", "BookQty", "BookSum"});
        qty = footer(w, "BookQty");
        sum = footer(w, "BookSum");
        SaveFormPng(w, std::string(BUILD_DIR) + "/test-output/screens/class-statistics-every-copy.png");
        SendText(w->EditSort, "A");
        SendClick(w->BtFind);
        underA = shownRows(w->ADOQueryBill, {"Sortcode", "SortName", "BookQty", "BookSum"});
        childQty = footer(w, "BookQty");
    });
    EXPECT_EQ(top, (std::vector<std::string>{"A|文学|4|￥47.50", "B1|历史|1|￥30.00", "|未归类|2|￥15.00"}));
    // The catalogue's own count and value.
    EXPECT_EQ(qty, Scalar("select count(*) from Bookinfo"));
    EXPECT_EQ(qty, "7");
    EXPECT_EQ(sum, "￥92.50");
    // Under A its subclasses, and the copy classed in A itself: as many as A
    // counts at the top.
    EXPECT_EQ(underA, (std::vector<std::string>{"A1|小说|3|￥42.50", "A2|诗歌|0|￥0.00", "|未归入下级分类|1|￥5.00"}));
    EXPECT_EQ(childQty, "4");
}

TEST_F(ClassTotals, loanStatisticsCountEveryLoanOfTheDays) {
    openMain(EncodeDate(2011, 5, 15));
    std::vector<std::string> top;
    std::string qty;
    fromMenu("NQryBorrows", "TFrmQryBorrowS", [&](TCustomForm* f) {
        auto* w = static_cast<TFrmQryBorrowS*>(f);
        top = shownRows(w->ADOQueryBill, {"Sortcode", "SortName", "BookQty", "BeQty", "NotQty"});
        qty = footer(w, "BookQty");
    });
    // 2011-05-01 to the business date: B1 open, B2 and B4 returned (A);
    // B5 open (X9, no class).
    EXPECT_EQ(top, (std::vector<std::string>{"A|文学|3|2|1", "B1|历史|0|0|0", "|未归类|1|0|1"}));
    EXPECT_EQ(qty, Scalar("select count(*) from Borrowinfo where State in ('已还','未还') and "
                          "BorrowDate between '2011-05-01' and '2011-05-15'"));
}

// A long overdue list: the count under the grid and the rows it reads in
// the background agree.
TEST_F(MenuQueryTest, longOverdueListCountsEveryLoan) {
    Exec("with recursive n(i) as (select 0 union all select i+1 from n where i<4999) "
         "insert into Borrowinfo (Code, Rcode, State, BorrowDate, ReturnDate) "
         "select printf('C%04d', i), 'R12', '未还', '2011-04-01', '2011-05-01' from n");
    openMain(EncodeDate(2011, 5, 15));
    std::string count;
    int rows = 0;
    fromMenu("NQryExcced", "TFrmQryBorrowList", [&](TCustomForm* f) {
        auto* w = static_cast<TFrmQryBorrowList*>(f);
        count = w->LbQty->Caption();
        rows = w->ADOQueryBill->RecordCount();
    });
    EXPECT_EQ(count, "5000");
    EXPECT_EQ(rows, 5000);
}

// 59 copies at 12.30 are worth 725.70, which prices added up as plain
// numbers make 725.699999999999; 0.10 and 0.20 are worth 0.30; a price of
// 0.10 is money, not "0.1". Each money column shows its amounts with two
// decimals in the grid (the cells as it paints them), in its footer and on
// paper, and the workbook the window exports holds the same amounts, read
// back with openpyxl.
const char* kWorkbookCells = R"PY(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
titles = [c.value for c in ws[1]]
for c, title in enumerate(titles, 1):
    for r in range(2, ws.max_row + 1):
        print("%s\t%r" % (title, ws.cell(row=r, column=c).value))
)PY";

struct MoneyRow {
    const char* name;
    const char* menuItem;
    const char* form;
    std::vector<std::string> fields; // the money columns, by field
    std::vector<std::string> titles; // and by title
    std::vector<std::string> shown;  // each row's cells, "|" between
    const char* footer;              // of the first field; "" when none
    std::vector<std::vector<std::string>> exported; // per field, per row
};

class MoneyColumns : public MenuQueryTest, public ::testing::WithParamInterface<MoneyRow> {
protected:
    void SetUp() override {
        MenuQueryTest::SetUp();
        Exec("insert into Type (sKey, SortCode, SortName, ParentKey) values "
             "('0001', 'A', '文学', '00'), ('0002', 'B', '历史', '00')");
        for (const std::string items : {"Bookinfo", "Magzinfo"}) {
            Exec("with recursive n(i) as (select 1 union all select i+1 from n where i<59) insert into " + items +
                 " (Code, Name, SortCode, BookPrice, AvePrice, RegDate) "
                 "select printf('A%02d', i), '书', 'A', 12.3, 12.3, '2011-05-01' from n");
            Exec("insert into " + items + " (Code, Name, SortCode, BookPrice, AvePrice, RegDate) values "
                 "('X1', '书', 'B', 0.1, 0.07, '2011-05-15'), ('X2', '书', 'B', 0.2, 0.15, '2011-05-15')");
        }
    }
};

TEST_P(MoneyColumns, showTwoDecimalsOfTheExactSumAndExportTheSameAmount) {
    const MoneyRow& row = GetParam();
    const std::string workbook = PrintDir() + row.name + "-money.xlsx";
    std::filesystem::remove(workbook);
    openMain(EncodeDate(2011, 5, 15));
    std::vector<std::string> shown, cellsShown, pages;
    std::string sum;
    fromMenu(row.menuItem, row.form, [&](TCustomForm* f) {
        auto* w = static_cast<TMDIBaseQuery*>(f);
        TDBGridEh* g = w->DBGridEh1;
        std::vector<TColumnEh*> columns;
        for (const std::string& field : row.fields)
            for (int i = 0; i < g->Columns()->Count(); ++i)
                if (SameText(g->Columns()->Items(i)->FieldName(), field)) columns.push_back(g->Columns()->Items(i));
        ASSERT_EQ(columns.size(), row.fields.size());
        TDataSet* ds = w->ADOQueryBill;
        for (ds->First(); !ds->Eof(); ds->Next()) {
            std::string cells;
            for (size_t i = 0; i < columns.size(); ++i) {
                cellsShown.push_back(g->CellDisplayText(columns[i]));
                cells += (i ? "|" : "") + cellsShown.back();
            }
            shown.push_back(cells);
        }
        ds->First();
        sum = footer(w, row.fields[0]);
        pages = printed(w, std::string(row.name) + "-money.pdf", "money columns with two decimals", "测试图书馆");
        script.ExpectFile(TSeamKind::SaveDialog, workbook);
        SendClick(w->BtPrint);
        ClickMenuItem("导出Excel");
    });
    ListInIndex(std::string(row.name) + "-money.xlsx", "workbook of the money columns, amounts as shown", 0, "");

    EXPECT_EQ(shown, row.shown);
    EXPECT_EQ(sum, row.footer);
    std::string paper;
    for (const std::string& p : pages) paper += p;
    for (const std::string& cell : cellsShown) EXPECT_NE(paper.find(cell), std::string::npos) << cell << " not on paper";
    const std::string out = RunPython(kWorkbookCells, workbook);
    for (size_t i = 0; i < row.titles.size(); ++i) {
        std::vector<std::string> cells;
        const std::string key = row.titles[i] + "\t";
        for (size_t from = 0, end; (end = out.find('\n', from)) != std::string::npos; from = end + 1)
            if (out.compare(from, key.size(), key) == 0)
                cells.push_back(out.substr(from + key.size(), end - from - key.size()));
        EXPECT_EQ(cells, row.exported[i]) << row.titles[i] << "\n" << out;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, MoneyColumns,
    ::testing::Values(
        MoneyRow{"bookHoldings", "NQryBookSort", "TFrmQryBookDataS", {"BookSum"}, {"金额"},
                 {"￥725.70", "￥0.30"}, "￥726.00", {{"725.7", "0.3"}}},
        MoneyRow{"periodicalHoldings", "NQryMagzSort", "TFrmQryMagzDataS", {"BookSum"}, {"金额"},
                 {"￥725.70", "￥0.30"}, "￥726.00", {{"725.7", "0.3"}}},
        MoneyRow{"bookIntake", "NDayIn", "TFrmQryDayIn", {"BookPrice", "AvePrice"}, {"价格", "成本价"},
                 {"￥0.10|￥0.07", "￥0.20|￥0.15"}, "", {{"0.1", "0.2"}, {"0.07", "0.15"}}},
        MoneyRow{"periodicalIntake", "N37", "TFrmQryDayIn1", {"BookPrice", "AvePrice"}, {"价格", "成本价"},
                 {"￥0.10|￥0.07", "￥0.20|￥0.15"}, "", {{"0.1", "0.2"}, {"0.07", "0.15"}}}),
    RowName());

// A return 14 days late: the days are a count, the fine is money. The
// workbook a window exports gives the money format to the columns its grid
// shows as money and to no other: 罚款金额 as money, 逾期天数 a plain whole
// number (a count in money format would read 14.00). Read back with
// openpyxl: each column's title, the value and the cell's number format.
const char* kWorkbookFormats = R"PY(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
titles = [c.value for c in ws[1]]
for c, title in enumerate(titles, 1):
    for r in range(2, ws.max_row + 1):
        cell = ws.cell(row=r, column=c)
        print("%s\t%r\t%s" % (title, cell.value, cell.number_format))
)PY";

struct ReturnsRow {
    const char* name;
    const char* menuItem;
    const char* form;
    const char* condition; // the condition dialog the window opens with; "" for none
    const char* loans;     // inserted
    const char* fine;      // the fine as the grid shows it
    const char* exported;  // and as the workbook holds it
};

class ReturnsWorkbook : public MenuQueryTest, public ::testing::WithParamInterface<ReturnsRow> {};

TEST_P(ReturnsWorkbook, formatsTheFineAsMoneyAndTheDaysOverdueAsAPlainCount) {
    const ReturnsRow& row = GetParam();
    Exec(row.loans);
    const std::string workbook = PrintDir() + row.name + "-returns.xlsx";
    std::filesystem::remove(workbook);
    openMain(EncodeDate(2011, 5, 15));
    std::string days, fine;
    // The return query asks for its condition before it opens: this
    // month's returns.
    if (*row.condition) script.ExpectForm(row.condition, mrNone, {}, [](TCustomForm* d) { SendClickTo(d, "BtConfirm"); });
    fromMenu(row.menuItem, row.form, [&](TCustomForm* f) {
        auto* w = static_cast<TMDIBaseQuery*>(f);
        TDBGridEh* g = w->DBGridEh1;
        for (int i = 0; i < g->Columns()->Count(); ++i) {
            TColumnEh* c = g->Columns()->Items(i);
            if (SameText(c->FieldName(), "ExceedDay")) days = g->CellDisplayText(c);
            if (SameText(c->FieldName(), "ExceedFund")) fine = g->CellDisplayText(c);
        }
        script.ExpectFile(TSeamKind::SaveDialog, workbook);
        SendClick(w->BtPrint);
        ClickMenuItem("导出Excel");
    });
    ListInIndex(std::string(row.name) + "-returns.xlsx", "a late return: the fine as money, the days a count", 0, "");
    EXPECT_EQ(days, "14");
    EXPECT_EQ(fine, row.fine);
    const std::string out = RunPython(kWorkbookFormats, workbook);
    EXPECT_NE(out.find("逾期天数\t14\tGeneral\n"), std::string::npos) << out;
    EXPECT_NE(out.find(std::string("罚款金额\t") + row.exported + "\t#,##0.00_ \n"), std::string::npos) << out;
}

const char* const kBookReturn = "insert into Borrowinfo (Code, Rcode, State, BorrowDate, ReturnDate, ExceedDay, ExceedFund) "
                                "values ('B2', 'R12', '已还', '2011-03-17', '2011-05-15', 14, 7)";
const char* const kPeriodicalReturn =
    "insert into Borrowinfo1 (Code, Rcode, State, BorrowDate, ReturnDate, ExceedDay, ExceedFund) "
    "values ('M1', 'R12', '已还', '2011-04-01', '2011-05-15', 14, 4.2)";

INSTANTIATE_TEST_SUITE_P(
    Windows, ReturnsWorkbook,
    ::testing::Values(ReturnsRow{"bookDailyReturns", "NDayLent", "TFrmQryDayLent", "", kBookReturn, "￥7.00", "7"},
                      ReturnsRow{"periodicalDailyReturns", "N40", "TFrmQryDayLent1", "", kPeriodicalReturn, "￥4.20",
                                 "4.2"},
                      ReturnsRow{"bookReturnQuery", "NQtyLent", "TFrmQryLent", "TFrmLentCond", kBookReturn, "￥7.00",
                                 "7"},
                      ReturnsRow{"periodicalReturnQuery", "NQryLent1", "TFrmQryLent1", "TFrmLentCond",
                                 kPeriodicalReturn, "￥4.20", "4.2"}),
    RowName());

} // namespace
