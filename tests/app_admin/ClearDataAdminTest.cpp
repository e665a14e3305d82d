// Data clearing through the real dialog: the question before anything is
// deleted, each scope's statements, the counters the loans-only scope
// resets, and a failure that leaves everything as it was.
#include "AdminFixture.h"

#include "Buttons.h"
#include "ComCtrls.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/admin/uClearData.h"
#include "app/core/uGlobal.h"

#include <memory>

namespace {

// SetUp fixes BusinessDate at 2011-05-15, which makes the dialog's default range 2011-03-31 to
// 2011-04-30. It inserts the rows before creating the dialog, so the dialog opens on the seeded
// data.
class ClearDataAdminTest : public AdminFixture {
protected:
    void SetUp() override {
        AdminFixture::SetUp();
        BusinessDate = EncodeDate(2011, 5, 15);
        Exec("insert into Readerinfo (Code, Name, BookQty, BookQty1) values ('R1', '甲', 2, 1)");
        Exec("insert into Bookinfo (Code, Name, IsOut, Borrowman) values ('B1', '书一', '外借', '甲')");
        Exec("insert into Bookinfo (Code, Name, IsOut) values ('B2', '书二', '报废')");
        Exec("insert into Magzinfo (Code, Name, IsOut, Borrowman) values ('M1', '刊一', '外借', '甲')");
        // B1 is still out and B7 has another state; both are dated inside the range. The returned
        // B3, B4, B5 and B6 fall on 03-31, 04-01, 04-30 and 05-01, so they sit on or just outside
        // each end of the range.
        Exec("insert into Borrowinfo (Code, Rcode, State, ReturnDate) values "
             "('B1', 'R1', '未还', '2011-04-10'), ('B3', 'R1', '已还', '2011-03-31'), "
             "('B4', 'R1', '已还', '2011-04-01'), ('B5', 'R1', '已还', '2011-04-30'), "
             "('B6', 'R1', '已还', '2011-05-01'), ('B7', 'R1', '预约', '2011-04-10')");
        Exec("insert into Borrowinfo1 (Code, Rcode, State, ReturnDate) values "
             "('M1', 'R1', '未还', '2011-04-10'), ('M2', 'R1', '已还', '2011-04-20')");
        form.reset(new TFrmClearData(nullptr));
        ShowAndActivate(form.get());
        ProcessEvents();
    }
    void TearDown() override {
        form.reset();
        AdminFixture::TearDown();
    }
    std::unique_ptr<TFrmClearData> form;
};

// From 2011-05-15, "to" is the last day of the previous month, 2011-04-30, and "from" is 30 days
// before it, 2011-03-31.
TEST(ClearDates, startOnTheLastDayOfThePreviousMonthAndThirtyDaysBefore) {
    TDateTime from, to;
    DefaultClearDates(EncodeDate(2011, 5, 15), from, to);
    EXPECT_EQ(to, EncodeDate(2011, 4, 30));
    EXPECT_EQ(from, EncodeDate(2011, 3, 31));
}

// With the range narrowed to 04-01..04-30, B4 and B5 are deleted. B3 (before the range) and B6
// (after it) stay, and B1 and B7 stay because they are not returned. In Borrowinfo1 the returned
// M2 goes and M1 stays. The dialog hides after the success message.
TEST_F(ClearDataAdminTest, returnedLoansOfTheRangeGoBothEndsIncluded) {
    EXPECT_EQ(form->DateFrom->Date(), EncodeDate(2011, 3, 31));
    EXPECT_EQ(form->DateTo->Date(), EncodeDate(2011, 4, 30));
    form->DateFrom->SetDate(EncodeDate(2011, 4, 1));
    script.ExpectMessage("是否确定清理数据", IDOK);
    script.ExpectMessage("清理成功!", IDOK);
    SendClick(form->BitBtn1);
    EXPECT_EQ(Rows("select Code from Borrowinfo order by Code"), (std::vector<std::string>{"B1", "B3", "B6", "B7"}));
    EXPECT_EQ(Rows("select Code from Borrowinfo1 order by Code"), (std::vector<std::string>{"M1"}));
    EXPECT_FALSE(form->Visible());
}

// A return stored with its time of day lies after the bare date of the
// range's last day as text, and was kept.
TEST_F(ClearDataAdminTest, returnOnTheLastDayWithATimeOfDayIsCleared) {
    // With the default range ending 04-30, B8 at 17:45 on that day must go, while B9 at midnight
    // of 05-01 must stay along with B6.
    Exec("insert into Borrowinfo (Code, Rcode, State, ReturnDate) values "
         "('B8', 'R1', '已还', '2011-04-30 17:45:10'), ('B9', 'R1', '已还', '2011-05-01 00:00:00')");
    script.ExpectMessage("是否确定清理数据", IDOK);
    script.ExpectMessage("清理成功!", IDOK);
    SendClick(form->BitBtn1);
    EXPECT_EQ(Rows("select Code from Borrowinfo order by Code"),
              (std::vector<std::string>{"B1", "B6", "B7", "B9"}));
}

// "清理成功!" after deleting nothing was a failure reported as success.
TEST_F(ClearDataAdminTest, reversedRangeIsRefusedBeforeTheQuestion) {
    // When "from" is after "to", only the refusal is shown and the question never comes. All six
    // loans remain, and the dialog stays open with focus back on DateFrom.
    form->DateFrom->SetDate(EncodeDate(2011, 4, 30));
    form->DateTo->SetDate(EncodeDate(2011, 4, 1));
    script.ExpectMessage("起始日期不能大于终止日期", IDOK, "信息");
    SendClick(form->BitBtn1);
    EXPECT_EQ(script.Texts(), (std::vector<std::string>{"起始日期不能大于终止日期"}));
    EXPECT_EQ(Scalar("select count(*) from Borrowinfo"), "6");
    EXPECT_TRUE(form->Visible());
    EXPECT_TRUE(form->DateFrom->Focused());
}

// Answering IDCANCEL for the broadest scope (Radio1) must leave loans, books and readers all
// untouched, and the dialog open.
TEST_F(ClearDataAdminTest, cancelledQuestionDeletesNothing) {
    const std::string books = Scalar("select count(*) from Bookinfo");
    SendClick(form->Radio1);
    script.ExpectMessage("是否确定清理数据", IDCANCEL);
    SendClick(form->BitBtn1);
    EXPECT_EQ(Scalar("select count(*) from Borrowinfo"), "6");
    EXPECT_EQ(Scalar("select count(*) from Bookinfo"), books);
    EXPECT_EQ(Scalar("select count(*) from Readerinfo where Code='R1'"), "1");
    EXPECT_TRUE(form->Visible());
}

// Radio2 empties both loan tables and sets R1's BookQty and BookQty1 to 0. It clears IsOut and
// Borrowman on B1 and M1, while B2, never lent, keeps its own IsOut value.
TEST_F(ClearDataAdminTest, allLoansScopeResetsReaderCountersAndBorrowers) {
    SendClick(form->Radio2);
    script.ExpectMessage("是否确定清理数据", IDOK);
    script.ExpectMessage("清理成功!", IDOK);
    SendClick(form->BitBtn1);
    EXPECT_EQ(Scalar("select count(*) from Borrowinfo"), "0");
    EXPECT_EQ(Scalar("select count(*) from Borrowinfo1"), "0");
    EXPECT_EQ(Rows("select BookQty, BookQty1 from Readerinfo where Code='R1'"), (std::vector<std::string>{"0|0"}));
    EXPECT_EQ(Rows("select Code, IsOut, Borrowman from Bookinfo where Code in ('B1','B2') order by Code"),
              (std::vector<std::string>{"B1||", "B2|报废|"}));
    EXPECT_EQ(Rows("select IsOut, Borrowman from Magzinfo where Code='M1'"), (std::vector<std::string>{"|"}));
}

// Radio1 empties books, magazines, readers, reader types and both loan tables. Type, Bookpub,
// BookinfoPre and the Admin user are compared against counts taken before the click.
TEST_F(ClearDataAdminTest, everythingScopeKeepsClassesPublishersAndPreCatalogue) {
    // One class of the test's own, the table's only one, under a key the
    // classes the database comes with would already hold.
    Exec("delete from Type");
    Exec("insert into Type (sKey, ParentKey, SortCode, SortName) values ('000000', '00', 'A', '甲')");
    const std::string pubs = Scalar("select count(*) from Bookpub");
    const std::string pre = Scalar("select count(*) from BookinfoPre");
    SendClick(form->Radio1);
    script.ExpectMessage("是否确定清理数据", IDOK);
    script.ExpectMessage("清理成功!", IDOK);
    SendClick(form->BitBtn1);
    for (const char* t : {"Bookinfo", "Magzinfo", "Readerinfo", "ReaderType", "Borrowinfo", "Borrowinfo1"})
        EXPECT_EQ(Scalar(std::string("select count(*) from ") + t), "0") << t;
    EXPECT_EQ(Scalar("select count(*) from Type"), "1");
    EXPECT_EQ(Scalar("select count(*) from Bookpub"), pubs);
    EXPECT_EQ(Scalar("select count(*) from BookinfoPre"), pre);
    EXPECT_EQ(Scalar("select count(*) from SystemUser where UseCode='Admin'"), "1");
}

} // namespace
