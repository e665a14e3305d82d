// One test over every window of the program: each is built as the program
// builds it and checked by CheckWindow (WindowCheck.h): component names
// unique and carried by their widgets, every control inside its parent's
// client area, tab order in reading order within each parent, and every
// handler the window's builder bound still bound.
#include <gtest/gtest.h>

#include "Forms.h"
#include "TestKit.h"
#include "WindowCheck.h"

#include "app/core/about.h"
#include "app/admin/uBackupExit.h"
#include "app/labels/uBarHelp.h"
#include "app/core/uBaseCond.h"
#include "app/core/uBaseDataEdit.h"
#include "app/catalogue/uBookCond.h"
#include "app/catalogue/uBookData.h"
#include "app/catalogue/uBookDataEdit.h"
#include "app/circulation/uBookDest.h"
#include "app/catalogue/uBookRejectData.h"
#include "app/catalogue/uBookRejectDataEdit.h"
#include "app/circulation/uBookExccedlist.h"
#include "app/circulation/uBorrowBill.h"
#include "app/circulation/uBorrowBill1.h"
#include "app/catalogue/uBookPubDataEdit.h"
#include "app/admin/uChangePassword.h"
#include "app/admin/uClearData.h"
#include "app/core/uDMData.h"
#include "app/lookup/uFindBook.h"
#include "app/lookup/uFindBookSet.h"
#include "app/lookup/uFindCode.h"
#include "app/circulation/uFindHuanDate.h"
#include "app/lookup/uFindMagz.h"
#include "app/lookup/uFindPublish.h"
#include "app/lookup/uFindReaderSort.h"
#include "app/catalogue/uFirstData.h"
#include "app/lookup/uFindReader.h"
#include "app/lookup/uFindSupplier.h"
#include "app/core/uGlobal.h"
#include "app/catalogue/uBookPubData.h"
#include "app/core/uLogin.h"
#include "app/catalogue/uMagzCond.h"
#include "app/catalogue/uMagzData.h"
#include "app/catalogue/uBookMemo.h"
#include "app/catalogue/uBookMemo1.h"
#include "app/catalogue/uBookShortCond.h"
#include "app/catalogue/uBookShortData.h"
#include "app/catalogue/uBookShortDataEdit.h"
#include "app/catalogue/uMagzOrderCond.h"
#include "app/catalogue/uMagzOrderData.h"
#include "app/catalogue/uMagzRejectData.h"
#include "app/catalogue/uReaderData.h"
#include "app/catalogue/uReaderTypeData.h"
#include "app/catalogue/uMagzDataEdit.h"
#include "app/catalogue/uMagzMemo.h"
#include "app/catalogue/uMagzOrderDataEdit.h"
#include "app/catalogue/uMagzRejectDataEdit.h"
#include "app/labels/uPrintBar.h"
#include "app/labels/uPrintReaderCard.h"
#include "app/catalogue/uReaderCond.h"
#include "app/catalogue/uReaderDataEdit.h"
#include "app/core/uMDIBase.h"
#include "app/core/uMDIBaseData.h"
#include "app/circulation/uMagzDest.h"
#include "app/circulation/uMagzExccedlist.h"
#include "app/core/uMain.h"
#include "app/core/uMainIDE.h"
#include "app/catalogue/uMarcIn.h"
#include "app/catalogue/uBookPreData.h"
#include "app/catalogue/uBookDataPreEdit.h"
#include "app/catalogue/uImportData.h"
#include "app/admin/uParameter.h"
#include "app/catalogue/uReaderFirstData.h"
#include "app/catalogue/uReaderTypeDataEdit.h"
#include "app/circulation/uReaderDetail.h"
#include "app/admin/uRightSet.h"
#include "app/core/uShortCut.h"
#include "app/core/uShowProcMess.h"
#include "app/catalogue/uSortSet.h"
#include "app/core/uStartup.h"
#include "app/core/uSysDate.h"
#include "app/admin/useradd.h"
#include "app/core/uBaseQuery.h"
#include "app/core/uSetInterface.h"
#include "app/queries/uBorrowCond.h"
#include "app/queries/uLentCond.h"
#include "app/queries/uOperCond.h"
#include "app/queries/uBorrowOrderCond.h"
#include "app/queries/uBorrowOrderCond1.h"
#include "app/queries/uQryBorrow.h"
#include "app/queries/uQryBorrow1.h"
#include "app/queries/uQryLent.h"
#include "app/queries/uQryLent1.h"
#include "app/queries/uQryOperator.h"
#include "app/queries/uQryOperator1.h"
#include "app/queries/uQryBorrowOrder.h"
#include "app/queries/uQryBorrowOrderq.h"
#include "app/queries/uQryBorrowOrder1.h"
#include "app/queries/uQryBorrowOrderq1.h"
#include "app/queries/uQryDayBorrow.h"
#include "app/queries/uQryDayBorrow1.h"
#include "app/queries/uQryDayLent.h"
#include "app/queries/uQryDayLent1.h"
#include "app/queries/uQryDayIn.h"
#include "app/queries/uQryDayIn1.h"
#include "app/queries/uQryDayReject.h"
#include "app/queries/uQryDayReject1.h"
#include "app/queries/uQryBorrowList.h"
#include "app/queries/uQryBorrowList1.h"
#include "app/queries/uQryBorrowS.h"
#include "app/queries/uQryBorrowqS.h"
#include "app/queries/uQryBookDataS.h"
#include "app/queries/uQryMagzDataS.h"
#include "app/core/uBaseChart.h"
#include "app/queries/uBorrowStatChart.h"
#include "app/circulation/uReaderfine.h"
#include "app/circulation/uReaderfine1.h"

#include <functional>
#include <memory>

#include "support/ProgramFolder.h"
#include "support/TestNames.h"

namespace {

// One window of the program: the name its test instance goes by, how to build it, and the
// exceptions CheckWindow is to allow. Every row in the table below gives only the first two, so
// rules is value-initialised and each window is held to the default checks.
struct WindowRow {
    const char* name;
    // Builds the window with the given owner and hands it back as a plain form; it is called only
    // inside the test body, so no window exists before its fixture has opened the data module.
    std::function<TCustomForm*(TComponent*)> make;
    TWindowCheck rules;
};

// Turns a window class into a factory, so the table below can be a static array of rows without
// constructing any form when the array itself is initialised; each form is built in its own test,
// after SetUp.
template <class T>
std::function<TCustomForm*(TComponent*)> make() {
    // The new T comes back through an implicit upcast to TCustomForm*; the owner is passed
    // straight to T's constructor.
    return [](TComponent* owner) { return new T(owner); };
}

// Every window of the program. A new window joins this table; a tab order
// that a window fixes against reading order is named in its row's rules
// with the reason.
const WindowRow windows[] = {
    {"about", make<Taboutform>()},
    {"backupExit", make<TFrmBackupExit>()},
    {"barHelp", make<TFrmBarHelp>()},
    {"baseCondition", make<TFrmBaseCond>()},
    {"baseDataEdit", make<TFrmBaseDataEdit>()},
    {"bookReservations", make<TFrmBookDest>()},
    {"magzReservations", make<TFrmMagzDest>()},
    {"bookOverdue", make<TFrmBookExceedList>()},
    {"magzOverdue", make<TFrmMagzExceedList>()},
    {"deskBase", make<TMDIBase>()},
    {"bookDesk", make<TFrmBorrowBill>()},
    {"magzDesk", make<TFrmBorrowBill1>()},
    {"changePassword", make<TFrmChangePassword>()},
    {"findCode", make<TFrmFindCode>()},
    {"findBook", make<TFrmFindBook>()},
    {"findMagz", make<TFrmFindMagz>()},
    {"findReader", make<TFrmFindReader>()},
    {"findSupplier", make<TFrmFindSupplier>()},
    {"findDueDate", make<TFrmFindHuanDate>()},
    {"login", make<TFrmLogin>()},
    {"main", make<TFrmMain>()},
    {"navigation", make<TFrmMainIDE>()},
    {"readerDetail", make<TFrmReaderDetail>()},
    {"rights", make<TFrmRightSet>()},
    {"operatorEditor", make<TFrmUseradd>()},
    {"shortcuts", make<TFrmShortCut>()},
    {"progress", make<TFrmShowProcMess>()},
    {"startup", make<TFrmStartup>()},
    {"businessDate", make<TFrmSysDate>()},
    {"clearData", make<TFrmClearData>()},
    {"settings", make<TFrmParameter>()},
    {"classTree", make<TFrmSortSet>()},
    {"classEditor", make<TFrmSortSetEdit>()},
    {"marcImport", make<TFrmMarcIn>()},
    {"importWizard", make<TFrmImportData>()},
    {"bookWordLists", make<TFrmFirstData>()},
    {"readerWordLists", make<TFrmReaderFirstData>()},
    {"findPublisher", make<TFrmFindPublish>()},
    {"publisherEditor", make<TFrmBookPubDataEdit>()},
    {"findReaderType", make<TFrmFindReaderSort>()},
    {"readerTypeEditor", make<TFrmReaderTypeDataEdit>()},
    {"listBase", make<TMDIBaseData>()},
    {"readerEditor", make<TFrmReaderDataEdit>()},
    {"readerCondition", make<TFrmReaderCond>()},
    {"readerCards", make<TFrmPrintReaderCard>()},
    {"labels", make<TFrmPrintBar>()},
    {"periodicalEditor", make<TFrmMagzDataEdit>()},
    {"periodicalContents", make<TFrmMagzMemo>()},
    {"periodicalWriteOffEditor", make<TFrmMagzRejectDataEdit>()},
    {"subscriptionEditor", make<TFrmMagzOrderDataEdit>()},
    {"orderingEditor", make<TFrmBookShortDataEdit>()},
    {"bookSynopsis", make<TFrmBookMemo>()},
    {"bookAbstract", make<TFrmBookMemo1>()},
    {"readerList", make<TFrmReaderData>()},
    {"readerTypeList", make<TFrmReaderTypeData>()},
    {"publisherList", make<TFrmBookPubData>()},
    {"periodicalList", make<TFrmMagzData>()},
    {"periodicalCondition", make<TFrmMagzCond>()},
    {"subscriptionList", make<TFrmMagzOrderData>()},
    {"subscriptionCondition", make<TFrmMagzOrderCond>()},
    {"orderingList", make<TFrmBookShortData>()},
    {"orderingCondition", make<TFrmBookShortCond>()},
    {"periodicalWriteOffList", make<TFrmMagzRejectData>()},
    {"queryBase", make<TMDIBaseQuery>()},
    {"layoutEditor", make<TFrmSetInterface>()},
    {"loanCondition", make<TFrmBorrowCond>()},
    {"returnCondition", make<TFrmLentCond>()},
    {"operatorCondition", make<TFrmOperCond>()},
    {"readerRankingCondition", make<TFrmBorrowOrderCond>()},
    {"itemRankingCondition", make<TFrmBorrowOrderCond1>()},
    {"loanQuery", make<TFrmQryBorrow>()},
    {"magzLoanQuery", make<TFrmQryBorrow1>()},
    {"returnQuery", make<TFrmQryLent>()},
    {"magzReturnQuery", make<TFrmQryLent1>()},
    {"operatorQuery", make<TFrmQryOperator>()},
    {"magzOperatorQuery", make<TFrmQryOperator1>()},
    {"readerRanking", make<TFrmQryBorrowOrder>()},
    {"magzReaderRanking", make<TFrmQryBorrowOrderq>()},
    {"itemRanking", make<TFrmQryBorrowOrder1>()},
    {"magzRanking", make<TFrmQryBorrowOrderq1>()},
    {"dayLoans", make<TFrmQryDayBorrow>()},
    {"magzDayLoans", make<TFrmQryDayBorrow1>()},
    {"dayReturns", make<TFrmQryDayLent>()},
    {"magzDayReturns", make<TFrmQryDayLent1>()},
    {"dayIntake", make<TFrmQryDayIn>()},
    {"magzDayIntake", make<TFrmQryDayIn1>()},
    {"dayWriteOffs", make<TFrmQryDayReject>()},
    {"magzDayWriteOffs", make<TFrmQryDayReject1>()},
    {"overdueQuery", make<TFrmQryBorrowList>()},
    {"magzOverdueQuery", make<TFrmQryBorrowList1>()},
    {"loanStatistics", make<TFrmQryBorrowS>()},
    {"magzLoanStatistics", make<TFrmQryBorrowqS>()},
    {"holdings", make<TFrmQryBookDataS>()},
    {"magzHoldings", make<TFrmQryMagzDataS>()},
    {"chart", make<TFrmBaseChart>()},
    {"loanChart", make<TFrmBorrowStatChart>()},
    {"bookFines", make<TFrmReaderFine>()},
    {"magzFines", make<TFrmReaderFine1>()},
    {"bookList", make<TFrmBookData>()},
    {"bookEditor", make<TFrmBookDataEdit>()},
    {"bookCondition", make<TFrmBookCond>()},
    {"bookCopyChooser", make<TFrmFindBookSet>()},
    {"bookWriteOffs", make<TFrmBookRejectData>()},
    {"bookWriteOffEditor", make<TFrmBookRejectDataEdit>()},
    {"preCatalogueList", make<TFrmBookPreData>()},
    {"preCatalogueEditor", make<TFrmBookPreDataEdit>()},
};

// One instance per table row; each gets a fresh program folder and data module and drops them
// again afterwards, so no window starts from a module an earlier window used.
class Window : public ::testing::TestWithParam<WindowRow> {
protected:
    void SetUp() override {
        // The folder is made before the data module and reset after it in TearDown, so its
        // lifetime encloses the module's.
        folder_ = std::make_unique<TestProgramFolder>("appwindows");
        // DatabasePath is a global; clearing it before the data module is built means whatever
        // that constructor reads from it starts empty rather than carrying a value from an earlier
        // test.
        DatabasePath.clear();
        // Any step of the seam script that goes wrong is reported as a non-fatal gtest failure of
        // the running test instead of being lost.
        script_.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        dm_.reset(new TDMData(nullptr));
        // A fatal failure here ends SetUp, and gtest then skips the test body, so no window is
        // built against a data module that did not open.
        ASSERT_TRUE(dm_->Opened());
    }
    void TearDown() override {
        // Pending events run first, while the data module still exists, so anything queued by the
        // window just destroyed does not run against a freed module.
        ProcessEvents();
        dm_.reset();
        // The global pointer is nulled once the module is gone, so no later code finds it pointing
        // at freed memory.
        DMData = nullptr;
        // The folder goes last, after everything that might still use its files.
        folder_.reset();
    }
    // Declared, and so built, before folder_ and dm_; members are destroyed in reverse order, so
    // the script outlives both.
    TSeamScript script_;
    std::unique_ptr<TestProgramFolder> folder_;
    std::unique_ptr<TDMData> dm_;
};

TEST_P(Window, isBuiltSoundly) {
    // The form gets Application as its component owner and is also held by the unique_ptr, which
    // deletes it when the test body ends, before TearDown runs.
    std::unique_ptr<TCustomForm> form(GetParam().make(Application));
    // CheckWindow gives back the list of problems it found; comparing it to an empty vector makes
    // gtest print every problem of a failing window at once, not just a count.
    EXPECT_EQ(CheckWindow(form.get(), GetParam().rules), std::vector<std::string>{});
}

// One instance per row of windows, named through RowName(); gtest requires those names to be
// unique and made only of letters, digits and underscores, so a new row needs a fresh name of that
// form.
INSTANTIATE_TEST_SUITE_P(App, Window, ::testing::ValuesIn(windows), RowName());

} // namespace
