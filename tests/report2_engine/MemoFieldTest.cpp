// A text object whose text names a memo field prints each record's memo as
// it stands: its lines one under the other (the object growing to hold
// them when stretched), brackets inside it left as written, no display
// format applied to it, and nothing for an empty memo.
#include "PreparedPages.h"

#include "db/ListDataSet.h"
#include "report2/build/FR_Band.h"
#include "report2/model/FR_DataSet.h"

namespace {

class MemoField : public Report2Test {
protected:
    void SetUp() override {
        Report2Test::SetUp();
        books = new TListDataSet(&owner);
        books->SetName("Books");
        books->FieldDefs().Add("Title", ftString, 40);
        books->FieldDefs().Add("Notes", ftMemo);
        books->AddRow({"三国演义", "东汉末年\r\n群雄并起 [魏蜀吴]\r\n"});
        books->AddRow({"史记", Null()});
        books->AddRow({"红楼梦", "12.5"});
        books->Open();
        source = new TfrDBDataSet(&owner);
        source->SetName("BooksDS");
        source->SetDataSet(books);
        report = new TfrReport(&owner);
        report->ShowProgress = false;
        page = report->Pages[report->Pages.Add()];
        page->MarginsOn = true;
        page->Margins.Left = page->Margins.Top = page->Margins.Right = page->Margins.Bottom = 40;
        AddBand(page, btMasterData, 100, 20, "BooksDS")->SetStretched(true);
        AddText(*page, 40, 100, 100, 20, {"[Books.Title]"});
    }
    TComponent owner{nullptr};
    TListDataSet* books = nullptr;
    TfrDBDataSet* source = nullptr;
    TfrReport* report = nullptr;
    TfrPage* page = nullptr;
};

TEST_F(MemoField, eachRecordsMemoPrintsAsItStands) {
    auto* notes = AddText(*page, 160, 100, 300, 20, {"[Books.\"Notes\"]"});
    notes->SetStretched(true);
    // A number format with two decimals would show "12.50".
    notes->Format = (1 << 24) | (1 << 16) | (2 << 8) | '.';
    ASSERT_TRUE(report->BuildReport());
    const auto p = PlacedObjects(*report);
    ASSERT_EQ(p.size(), 1u);
    const std::vector<Placed> want = {{"三国演义", 40, 40},
                                      {"东汉末年\n群雄并起 [魏蜀吴]", 160, 40},
                                      // The band grew for the memo's two lines.
                                      {"史记", 40, 40 + 2 * 15 + 2},
                                      {"", 160, 40 + 2 * 15 + 2},
                                      {"红楼梦", 40, 40 + 2 * 15 + 2 + 20},
                                      {"12.5", 160, 40 + 2 * 15 + 2 + 20}};
    EXPECT_EQ(p[0], want);
}

// A memo field of the band's own data set, named without it, in an object
// that does not grow: the page keeps all its lines (drawing clips them).
TEST_F(MemoField, aFieldOfTheBandsDataSetNamedAlone) {
    AddText(*page, 160, 100, 300, 20, {"[Notes]"});
    ASSERT_TRUE(report->BuildReport());
    const auto p = PlacedObjects(*report);
    ASSERT_EQ(p.size(), 1u);
    ASSERT_EQ(p[0].size(), 6u);
    EXPECT_EQ(p[0][1].Text, "东汉末年\n群雄并起 [魏蜀吴]");
    EXPECT_EQ(p[0][3].Text, "");
    EXPECT_EQ(p[0][5].Text, "12.5");
}

} // namespace
