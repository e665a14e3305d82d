// Every query window prints its list through the built-in PDF printer: the
// library's name and the condition line on every page (the window's own
// title too where it has one), and a row of its result in the text that
// pdftotext reads back. The files go to the print folder and its index.
#include "QueryFixture.h"

#include "Buttons.h"
#include "StdCtrls.h"
#include "app/queries/uBorrowCond.h"
#include "app/queries/uBorrowOrderCond.h"
#include "app/queries/uBorrowOrderCond1.h"
#include "app/core/uGlobal.h"
#include "app/queries/uLentCond.h"
#include "app/queries/uOperCond.h"
#include "app/queries/uQryBookDataS.h"
#include "app/queries/uQryBorrow.h"
#include "app/queries/uQryBorrow1.h"
#include "app/queries/uQryBorrowList.h"
#include "app/queries/uQryBorrowList1.h"
#include "app/queries/uQryBorrowOrder.h"
#include "app/queries/uQryBorrowOrder1.h"
#include "app/queries/uQryBorrowOrderq.h"
#include "app/queries/uQryBorrowOrderq1.h"
#include "app/queries/uQryBorrowS.h"
#include "app/queries/uQryBorrowqS.h"
#include "app/queries/uQryDayBorrow.h"
#include "app/queries/uQryDayBorrow1.h"
#include "app/queries/uQryDayIn.h"
#include "app/queries/uQryDayIn1.h"
#include "app/queries/uQryDayLent.h"
#include "app/queries/uQryDayLent1.h"
#include "app/queries/uQryDayReject.h"
#include "app/queries/uQryDayReject1.h"
#include "app/queries/uQryLent.h"
#include "app/queries/uQryLent1.h"
#include "app/queries/uQryMagzDataS.h"
#include "app/queries/uQryOperator.h"
#include "app/queries/uQryOperator1.h"

#include <functional>
#include <memory>

namespace {

// One query window per row. make builds the window with the given owner, and the remaining fields
// are the texts the printed pages are searched for.
struct PrintRow {
    const char* name;
    std::function<TMDIBaseQuery*(TComponent*)> make;
    const char* dialog;    // the condition dialog the find button opens, confirmed as it comes; "" for none
    const char* condition; // the condition line on every page
    const char* title;     // the report title on every page; "" for none
    const char* row;       // a text of the result on the first page
};
// Lets gtest show the row's name in failure messages instead of the struct's raw bytes.
void PrintTo(const PrintRow& r, std::ostream* os) { *os << r.name; }

// Wraps each window's constructor in a plain function, so that each row can hold its window type
// as a std::function.
template <class W>
TMDIBaseQuery* make(TComponent* owner) {
    return new W(owner);
}

class QueryPrint : public QueryFixture, public ::testing::WithParamInterface<PrintRow> {};

// Fills the shared loans and adds rows dated on the business date, then opens the window. If the
// row names a dialog, the condition is confirmed through it. The window prints through its N1Click
// handler into a PDF, and each page's text is checked.
TEST_P(QueryPrint, everyPageCarriesTheLibraryAndTheCondition) {
    const PrintRow& r = GetParam();
    LoanFixture();
    // Registration and reject dates on 2011-05-15 give the daily intake and write-off windows a
    // row on the business date.
    Exec("update Bookinfo set RegDate='2011-05-15' where Code='B1'");
    Exec("update Magzinfo set RegDate='2011-05-15' where Code='M1'");
    Exec("insert into BookReject (Code, RejectDate) values ('B3', '2011-05-15')");
    Exec("insert into MagzReject (Code, RejectDate) values ('M1', '2011-05-15')");
    // Overdue on the business date, and lent and returned on it.
    Exec("insert into Borrowinfo (Code, Rcode, State, BorrowDate, ReturnDate) values "
         "('B3', 'R120', '未还', '2011-04-01', '2011-05-01'), ('B2', 'R3', '已还', '2011-05-15', '2011-05-15')");
    // These are the periodical counterparts of the book loans just inserted. Without them, the
    // periodical overdue and daily windows would find nothing on the business date.
    Exec("insert into Borrowinfo1 (Code, Rcode, State, BorrowDate, ReturnDate) values "
         "('M1', 'R3', '未还', '2011-04-01', '2011-05-01'), ('M1', 'R12', '已还', '2011-05-15', '2011-05-15')");
    // The class code A1 matches the books' SortCode, so the statistics windows produce an "A1"
    // row. QueryFixture::SetUp deleted the database's own classes.
    Exec("insert into Type (sKey, SortCode, SortName, ParentKey) values ('0000', 'A1', '文学', '00')");
    // Application owns the window, but the unique_ptr deletes it when the test ends.
    std::unique_ptr<TMDIBaseQuery> w(r.make(Application));
    ShowAndActivate(w.get());
    // ExpectForm has to be registered before the click, because the dialog opens inside SendClick.
    // The handler clicks BtConfirm and the dialog returns mrOk.
    if (*r.dialog) {
        script.ExpectForm(r.dialog, mrOk, {}, [](TCustomForm* f) { SendClick(FindControl(f, "BtConfirm")); });
        SendClick(w->BtFind);
    }
    // An empty result would print no row, and the find of r.row would then fail with a less
    // telling message.
    ASSERT_FALSE(w->ADOQueryBill->IsEmpty()) << "nothing to print";
    const std::string file = std::string("query-") + r.name + ".pdf";
    // The printer must target the file before N1Click prints.
    const std::string pdf = PdfTarget(file);
    w->N1Click(nullptr);
    const auto pages = PdfPages(pdf);
    // The file is listed in the index before any assertion, so it is indexed even when a check
    // below fails.
    ListInIndex(file, std::string(w->Caption()) + ", printed from its window", int(pages.size()), r.condition);
    ASSERT_GE(pages.size(), 1u);
    // The holdings rows have an empty condition. For them std::string::find("") returns 0 on every
    // page, so this equality is the only check of their condition.
    EXPECT_EQ(w->ConditionCaption, r.condition);
    EXPECT_NE(pages[0].find(r.row), std::string::npos) << pages[0];
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_NE(pages[i].find("测试图书馆"), std::string::npos) << i;
        EXPECT_NE(pages[i].find(r.condition), std::string::npos) << i << pages[i];
        // Without a title, a page must not contain "分类统计", the phrase in the two loan statistics
        // titles.
        if (*r.title)
            EXPECT_NE(pages[i].find(r.title), std::string::npos) << i;
        else
            EXPECT_EQ(pages[i].find("分类统计"), std::string::npos) << i << ": a title of another window";
    }
}

// These condition lines are shared by the rows and span 2011-05-01 to the business date.
const char* const kLoans = "借书日期: 从2011-05-01 到 2011-05-15";
const char* const kReturns = "还书日期: 从2011-05-01 到 2011-05-15";
const char* const kDay = "日期: 2011-05-15";

INSTANTIATE_TEST_SUITE_P(
    Windows, QueryPrint,
    ::testing::Values(
        PrintRow{"bookLoans", make<TFrmQryBorrow>, "TFrmBorrowCond", kLoans, "", "B1"},
        PrintRow{"periodicalLoans", make<TFrmQryBorrow1>, "TFrmBorrowCond", kLoans, "", "M1"},
        PrintRow{"bookReturns", make<TFrmQryLent>, "TFrmLentCond", kReturns, "", "B2"},
        PrintRow{"periodicalReturns", make<TFrmQryLent1>, "TFrmLentCond", kReturns, "", "M1"},
        PrintRow{"bookOperators", make<TFrmQryOperator>, "TFrmOperCond", kLoans, "", "B1"},
        PrintRow{"periodicalOperators", make<TFrmQryOperator1>, "TFrmOperCond", kLoans, "", "M1"},
        PrintRow{"bookReaderRanking", make<TFrmQryBorrowOrder>, "TFrmBorrowOrderCond", kLoans, "", "R12"},
        PrintRow{"periodicalReaderRanking", make<TFrmQryBorrowOrderq>, "TFrmBorrowOrderCond", kLoans, "", "R120"},
        PrintRow{"bookItemRanking", make<TFrmQryBorrowOrder1>, "TFrmBorrowOrderCond1", kLoans, "", "B2"},
        PrintRow{"periodicalItemRanking", make<TFrmQryBorrowOrderq1>, "TFrmBorrowOrderCond1", kLoans, "", "M1"},
        PrintRow{"bookOverdue", make<TFrmQryBorrowList>, "", kDay, "", "B3"},
        PrintRow{"periodicalOverdue", make<TFrmQryBorrowList1>, "", kDay, "", "M1"},
        PrintRow{"bookLoanStatistics", make<TFrmQryBorrowS>, "", kLoans, "图书借阅分类统计", "A1"},
        PrintRow{"periodicalLoanStatistics", make<TFrmQryBorrowqS>, "", kLoans, "期刊借阅分类统计", "A1"},
        PrintRow{"bookHoldings", make<TFrmQryBookDataS>, "", "", "", "A1"},
        PrintRow{"periodicalHoldings", make<TFrmQryMagzDataS>, "", "", "", "A1"},
        PrintRow{"bookIntake", make<TFrmQryDayIn>, "", kDay, "", "B1"},
        PrintRow{"periodicalIntake", make<TFrmQryDayIn1>, "", kDay, "", "M1"},
        PrintRow{"bookDailyLoans", make<TFrmQryDayBorrow>, "", kDay, "", "B2"},
        PrintRow{"periodicalDailyLoans", make<TFrmQryDayBorrow1>, "", kDay, "", "M1"},
        PrintRow{"bookDailyReturns", make<TFrmQryDayLent>, "", kDay, "", "B2"},
        PrintRow{"periodicalDailyReturns", make<TFrmQryDayLent1>, "", kDay, "", "M1"},
        PrintRow{"bookWriteOffs", make<TFrmQryDayReject>, "", kDay, "", "B3"},
        PrintRow{"periodicalWriteOffs", make<TFrmQryDayReject1>, "", kDay, "", "M1"}),
    RowName());

} // namespace
