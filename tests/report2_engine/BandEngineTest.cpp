// Reports of the second engine built into prepared pages and read back page
// by page: where each band lands, what its texts say, page and column
// breaks, groups, data levels, aggregates, band columns, bands split over
// pages, scripts that break pages, and what a build leaves behind.
#include "PreparedPages.h"

#include "DialogSeam.h"
#include "SysUtils.h"
#include "db/ListDataSet.h"
#include "report2/build/FR_Band.h"
#include "report2/model/FR_DataSet.h"
#include "report2/model/FR_TextLayout.h"

namespace {

class BandEngine : public Report2Test {
protected:
    void SetUp() override {
        Report2Test::SetUp();
        books = new TListDataSet(&owner);
        books->SetName("Books");
        books->FieldDefs().Add("Title", ftString, 40);
        books->FieldDefs().Add("Category", ftString, 20);
        books->FieldDefs().Add("Price", ftFloat);
        ds = new TfrDBDataSet(&owner);
        ds->SetName("BooksDS");
        ds->SetDataSet(books);
        report = new TfrReport(&owner);
        report->SetName("图书报表");
        report->ShowProgress = false;
        page = report->Pages[report->Pages.Add()];
        page->MarginsOn = true;
        page->Margins.Left = page->Margins.Top = page->Margins.Right = page->Margins.Bottom = 40;
    }
    void addBooks(std::initializer_list<std::tuple<const char*, const char*, double>> rows) {
        for (auto& [title, category, price] : rows) books->AddRow({title, category, price});
        books->Open();
    }
    TfrBandView* band(int type, int top, int height, const std::string& source = "") {
        return AddBand(page, type, top, height, source);
    }
    TfrMemoView* text(int left, int top, const std::string& line, int width = 300, int height = 18) {
        auto* m = static_cast<TfrMemoView*>(page->Add(CreateReportObject(gtMemo, "")));
        m->Name = "Memo" + std::to_string(page->Count());
        m->SetBounds(left, top, width, height);
        m->Memo = {line};
        return m;
    }
    // Every text object of every prepared page, in the order written.
    std::vector<std::vector<Placed>> pages() { return PlacedObjects(*report); }
    static std::vector<std::string> texts(const std::vector<Placed>& page) {
        std::vector<std::string> t;
        for (const Placed& p : page) t.push_back(p.Text);
        return t;
    }
    // The design page as the report holds it.
    TfrPage* designPage() const { return report->Pages[0]; }
    int pageHeight() const { return designPage()->PrinterMetrics[pmPageH]; }

    TComponent owner{nullptr};
    TListDataSet* books = nullptr;
    TfrDBDataSet* ds = nullptr;
    TfrReport* report = nullptr;
    TfrPage* page = nullptr;
};

using Texts = std::vector<std::string>;

// Title at the top limit, then header, records and footer one below the
// other at the page's current height; LINE# counts the records.
TEST_F(BandEngine, bandsFollowEachOtherDownThePage) {
    addBooks({{"三国演义", "文学", 25.5}, {"史记", "历史", 30}, {"红楼梦", "文学", 44.5}});
    band(btReportTitle, 0, 30);
    text(40, 0, "图书清单");
    band(btMasterHeader, 40, 20);
    text(40, 40, "书名");
    band(btMasterData, 70, 20, "BooksDS");
    text(60, 70, "[LINE#] [Books.Title]");
    band(btMasterFooter, 100, 20);
    text(40, 100, "合计 [SUM([Books.Price])]");
    ASSERT_TRUE(report->BuildReport());
    const auto p = pages();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(texts(p[0]), (Texts{"图书清单", "书名", "1 三国演义", "2 史记", "3 红楼梦", "合计 100"}));
    const int tops[] = {40, 70, 90, 110, 130, 150};
    for (size_t i = 0; i < p[0].size(); ++i) EXPECT_EQ(p[0][i].Top, tops[i]) << p[0][i].Text;
    EXPECT_EQ(p[0][2].Left, 60);
}

// A two-pass build knows the page total: every page has its header at the
// top limit and its footer at the bottom limit, and records fill the room
// between them.
TEST_F(BandEngine, pageBreaksRepeatHeaderAndFooterWithTheTotal) {
    report->TwoPass = true;
    band(btPageHeader, 0, 20);
    text(40, 0, "第[PAGE#]页");
    band(btMasterData, 30, 20, "60");
    text(40, 30, "[LINE#]");
    band(btPageFooter, 900, 20);
    text(40, 900, "第 [PAGE#] 页 共 [TOTALPAGES] 页");
    ASSERT_TRUE(report->BuildReport());
    const int bottom = pageHeight() - 40 - 20;
    const int perPage = (bottom - 60) / 20;
    const int total = (60 + perPage - 1) / perPage;
    const auto p = pages();
    ASSERT_EQ(int(p.size()), total);
    int line = 1;
    for (int i = 0; i < total; ++i) {
        SCOPED_TRACE(i);
        ASSERT_GE(p[size_t(i)].size(), 2u);
        EXPECT_EQ(p[size_t(i)].front().Text, "第" + std::to_string(i + 1) + "页");
        EXPECT_EQ(p[size_t(i)].front().Top, 40);
        EXPECT_EQ(p[size_t(i)].back().Text,
                  "第 " + std::to_string(i + 1) + " 页 共 " + std::to_string(total) + " 页");
        EXPECT_EQ(p[size_t(i)].back().Top, bottom);
        for (size_t k = 1; k + 1 < p[size_t(i)].size(); ++k) {
            EXPECT_EQ(p[size_t(i)][k].Text, std::to_string(line++));
            EXPECT_EQ(p[size_t(i)][k].Top, 60 + int(k - 1) * 20);
        }
    }
    EXPECT_EQ(line, 61);
}

// A group footer shows the last record of its group and the group's own
// totals; LINE# starts again in every group.
TEST_F(BandEngine, groupsBreakOnTheirConditionWithTheirOwnTotals) {
    addBooks({{"三国演义", "文学", 25.5},
              {"红楼梦", "文学", 44.5},
              {"史记", "历史", 30},
              {"C++程序设计", "计算机", 58},
              {"数据库原理", "计算机", 42}});
    band(btGroupHeader, 0, 20, "[Books.Category]");
    text(40, 0, "[Books.Category]");
    auto* data = band(btMasterData, 30, 20, "BooksDS");
    data->Name = "MasterData1";
    text(60, 30, "[LINE#]. [Books.Title]");
    band(btGroupFooter, 60, 20);
    text(40, 60, "[Books.Category] 小计 [SUM([Books.Price])] 共 [COUNT(MasterData1)] 本");
    ASSERT_TRUE(report->BuildReport());
    const auto p = pages();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(texts(p[0]), (Texts{"文学", "1. 三国演义", "2. 红楼梦", "文学 小计 70 共 2 本", "历史", "1. 史记",
                                  "历史 小计 30 共 1 本", "计算机", "1. C++程序设计", "2. 数据库原理",
                                  "计算机 小计 100 共 2 本"}));
}

struct AggregateCase {
    const char* name;
    std::vector<double> prices;
    const char* shown;
};

class Aggregates : public BandEngine, public testing::WithParamInterface<AggregateCase> {};

// MAX and MIN start from the first value (so negative prices have a
// maximum below 0), AVG divides by the records it summed, and over no
// records every aggregate shows 0.
TEST_P(Aggregates, overTheRecordsOfTheirDataBand) {
    for (double price : GetParam().prices) books->AddRow({"书", "类", price});
    books->Open();
    band(btMasterData, 0, 20, "BooksDS");
    band(btReportSummary, 30, 20);
    text(40, 30, "[SUM([Books.Price])]|[AVG([Books.Price])]|[MIN([Books.Price])]|[MAX([Books.Price])]|[COUNT()]");
    ASSERT_TRUE(report->BuildReport());
    const auto p = pages();
    ASSERT_EQ(p.size(), 1u);
    ASSERT_FALSE(p[0].empty());
    EXPECT_EQ(p[0].back().Text, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Report2, Aggregates,
                         testing::Values(AggregateCase{"positive", {25.5, 30, 44.5}, "100|33.3333333333333|25.5|44.5|3"},
                                         AggregateCase{"negative", {-5, -2, -9}, "-16|-5.33333333333333|-9|-2|3"},
                                         AggregateCase{"none", {}, "0|0|0|0|0"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A master record prints with its details; without details it is left out
// unless the band prints when its subset is empty.
TEST_F(BandEngine, detailsPrintUnderTheirMaster) {
    band(btMasterData, 0, 20, "2");
    text(40, 0, "M[LINE#]");
    band(btDetailData, 30, 20, "3");
    text(60, 30, "D[LINE#]");
    ASSERT_TRUE(report->BuildReport());
    EXPECT_EQ(texts(pages()[0]), (Texts{"M1", "D1", "D2", "D3", "M2", "D1", "D2", "D3"}));
}

TEST_F(BandEngine, aMasterWithoutDetailsPrintsOnlyWhenItsSubsetMayBeEmpty) {
    books->Open();
    band(btMasterData, 0, 20, "2")->Name = "Master";
    text(40, 0, "M[LINE#]");
    band(btDetailData, 30, 20, "BooksDS");
    text(60, 30, "[Books.Title]");
    band(btReportSummary, 60, 20);
    text(40, 60, "完");
    ASSERT_TRUE(report->BuildReport());
    EXPECT_EQ(texts(pages()[0]), (Texts{"完"}));
    // A build reads the design back, so objects are looked up again.
    report->ObjectByName("Master")->Flags |= bfPrintIfSubsetEmpty;
    ASSERT_TRUE(report->BuildReport());
    EXPECT_EQ(texts(pages()[0]), (Texts{"M1", "M2", "完"}));
}

// Three band columns: three records side by side, the fourth below the
// first, and the next band below the unfinished row.
TEST_F(BandEngine, bandColumnsPrintRecordsSideBySide) {
    auto* data = band(btMasterData, 0, 20, "4");
    data->Columns = 3;
    data->ColumnWidth = 100;
    data->ColumnGap = 20;
    text(40, 0, "[LINE#]", 90);
    band(btReportSummary, 30, 20);
    text(40, 30, "完");
    ASSERT_TRUE(report->BuildReport());
    const auto p = pages();
    ASSERT_EQ(p[0].size(), 5u);
    const int want[][2] = {{40, 40}, {160, 40}, {280, 40}, {40, 60}, {40, 80}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(p[0][i].Left, want[i][0]) << i;
        EXPECT_EQ(p[0][i].Top, want[i][1]) << i;
    }
}

// Two page columns: a break in the first goes on at the top of the second,
// a break in the last starts a new page.
TEST_F(BandEngine, pageColumnsFillLeftThenRight) {
    page->Columns = 2;
    page->ColumnGap = 20;
    band(btMasterData, 0, 100, "21");
    text(40, 0, "[LINE#]", 90);
    ASSERT_TRUE(report->BuildReport());
    const int perColumn = (pageHeight() - 80) / 100;
    const int width = (designPage()->PrinterMetrics[pmPageW] - 80 - 20) / 2;
    const auto p = pages();
    ASSERT_EQ(int(p.size()), (21 + 2 * perColumn - 1) / (2 * perColumn));
    ASSERT_GT(int(p[0].size()), perColumn);
    EXPECT_EQ(p[0][size_t(perColumn - 1)].Left, 40);
    EXPECT_EQ(p[0][size_t(perColumn)].Left, 40 + width + 20);
    EXPECT_EQ(p[0][size_t(perColumn)].Top, 40);
    EXPECT_EQ(p[1][0].Text, std::to_string(2 * perColumn + 1));
    EXPECT_EQ(p[1][0].Left, 40);
}

// A band that may split prints what fits, then the rest of its text at the
// top of the next page; every line once, in order.
TEST_F(BandEngine, aBreakedBandSplitsItsTextOverPages) {
    auto* b = band(btMasterData, 0, 20, "1");
    b->Flags |= bfBreaked | bfStretched;
    TfrMemoView* m = text(40, 0, "", 400, 20);
    m->Memo.clear();
    for (int i = 1; i <= 80; ++i) m->Memo.push_back("第" + std::to_string(i) + "行");
    ASSERT_TRUE(report->BuildReport());
    const auto p = pages();
    ASSERT_GE(p.size(), 2u);
    std::string all;
    for (const auto& pg : p) {
        ASSERT_EQ(pg.size(), 1u);
        EXPECT_EQ(pg[0].Top, 40);
        all += (all.empty() ? "" : "\n") + pg[0].Text;
    }
    std::string want;
    for (int i = 1; i <= 80; ++i) want += (i > 1 ? "\n" : "") + ("第" + std::to_string(i) + "行");
    EXPECT_EQ(all, want);
}

// An object taller than an empty page cannot move on by breaking: it
// prints cut and the build ends.
TEST_F(BandEngine, anObjectTallerThanAPageDoesNotBreakForEver) {
    auto* b = band(btMasterData, 0, 3000, "2");
    b->Flags |= bfBreaked;
    auto* pic = page->Add(CreateReportObject(gtPicture, ""));
    pic->Name = "Picture1";
    pic->SetBounds(40, 0, 100, 3000);
    ASSERT_TRUE(report->BuildReport());
    EXPECT_LE(report->EMFPages.Count(), 6);
}

// NEWPAGE twice in a band's script: two breaks before the band prints.
TEST_F(BandEngine, newPageInAScriptBreaksBeforeTheBand) {
    band(btReportTitle, 0, 20);
    text(40, 0, "开始");
    auto* b = band(btReportSummary, 30, 20);
    b->Script = {"begin NewPage; NewPage end"};
    text(40, 30, "结束 [PAGE#]");
    ASSERT_TRUE(report->BuildReport());
    const auto p = pages();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(texts(p[2]), (Texts{"结束 3"}));
    EXPECT_EQ(p[2][0].Top, 40);
}

// A script that hides an object changes this build only; the design keeps
// the object as it was.
TEST_F(BandEngine, scriptsLeaveTheDesignAsItWas) {
    auto* b = band(btMasterData, 0, 20, "2");
    text(40, 0, "甲");
    text(200, 0, "乙")->Name = "Second";
    b->Script = {"Second.Visible := False"};
    ASSERT_TRUE(report->BuildReport());
    EXPECT_EQ(texts(pages()[0]), (Texts{"甲", "甲"}));
    auto* second = report->ObjectByName("Second");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->Visible);
    EXPECT_EQ(second->Top, 0);
}

// A build leaves the design's pages and objects where they stand, as they
// were whatever its scripts changed: whoever holds one across a build (the
// designer and its undo history, a program's window, a test) still holds
// the design, and the next build starts from it again.
TEST_F(BandEngine, aBuildLeavesTheDesignsPagesAndObjectsWhereTheyStand) {
    auto* b = band(btMasterData, 0, 20, "2");
    auto* row = text(40, 0, "行[LINE#]");
    row->Name = "Row";
    b->Script = {"begin Row.Left := 300; Height := 40 end"};
    std::vector<TfrView*> objects;
    for (auto& v : page->Views) objects.push_back(v.get());
    const uint32_t id = row->ID;
    ASSERT_TRUE(report->BuildReport());
    const auto first = pages();
    ASSERT_EQ(report->Pages.Count(), 1);
    EXPECT_EQ(report->Pages[0], page);
    std::vector<TfrView*> after;
    for (auto& v : page->Views) after.push_back(v.get());
    EXPECT_EQ(after, objects);
    EXPECT_EQ(row->ID, id);
    EXPECT_EQ(row->Left, 40);
    EXPECT_EQ(b->Height, 20);
    EXPECT_EQ(row->Memo, TfrLines{"行[LINE#]"});
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(texts(first[0]), (Texts{"行1", "行2"}));
    ASSERT_TRUE(report->BuildReport());
    EXPECT_EQ(pages(), first);
}

// An error while a text is evaluated stops the build with one message that
// names the report, the object and the error; no pages are left.
TEST_F(BandEngine, aBuildErrorIsShownOnceAndLeavesNoPages) {
    band(btMasterData, 0, 20, "3");
    text(40, 0, "[10 mod 0]")->Name = "BadMemo";
    TSeamScript seam;
    seam.ExpectMessage("计算时发生错误", IDOK, "错误");
    EXPECT_FALSE(report->BuildReport());
    EXPECT_TRUE(seam.Unused().empty());
    ASSERT_EQ(seam.Texts().size(), 1u);
    EXPECT_NE(seam.Texts()[0].find("对象: BadMemo"), std::string::npos);
    EXPECT_NE(seam.Texts()[0].find("报表: 图书报表"), std::string::npos);
    EXPECT_EQ(report->EMFPages.Count(), 0);
}

// Without PrintIfEmpty a page over no records makes no prepared page.
TEST_F(BandEngine, anEmptyPageIsLeftOutUnlessItPrintsIfEmpty) {
    books->Open();
    band(btReportTitle, 0, 20);
    text(40, 0, "标题");
    band(btMasterData, 30, 20, "BooksDS");
    report->PrintIfEmpty = false;
    EXPECT_FALSE(report->BuildReport());
    EXPECT_EQ(report->EMFPages.Count(), 0);
    report->PrintIfEmpty = true;
    ASSERT_TRUE(report->BuildReport());
    EXPECT_EQ(report->EMFPages.Count(), 1);
}

// A second page that prints on the previous one goes on where the first
// ended.
TEST_F(BandEngine, aPageMayContinueOnThePreviousOne) {
    band(btMasterData, 0, 20, "2");
    text(40, 0, "一[LINE#]");
    TfrPage* second = report->Pages[report->Pages.Add()];
    second->MarginsOn = true;
    second->Margins = page->Margins;
    second->PrintToPrevPage = true;
    page = second;
    band(btMasterData, 0, 20, "2");
    text(40, 0, "二[LINE#]");
    ASSERT_TRUE(report->BuildReport());
    const auto p = pages();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(texts(p[0]), (Texts{"一1", "一2", "二1", "二2"}));
    EXPECT_EQ(p[0][2].Top, 80);
}

// A sub-report prints its own page's records inside the band that holds
// it, below the object's top, and the host goes on below the longer of the
// two.
TEST_F(BandEngine, aSubReportPrintsItsPageInsideTheBand) {
    band(btMasterData, 0, 30, "2");
    text(40, 0, "M[LINE#]", 100);
    auto* sub = static_cast<TfrSubReportView*>(page->Add(CreateReportObject(gtSubReport, "")));
    sub->Name = "SubReport1";
    sub->SetBounds(200, 5, 300, 20);
    sub->SubPage = 1;
    band(btReportSummary, 40, 20);
    text(40, 40, "完");
    TfrPage* second = report->Pages[report->Pages.Add()];
    second->MarginsOn = true;
    second->Margins = page->Margins;
    page = second;
    band(btMasterData, 40, 20, "3");
    text(40, 40, "S[LINE#]", 100);
    ASSERT_TRUE(report->BuildReport());
    const auto p = pages();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(texts(p[0]), (Texts{"M1", "S1", "S2", "S3", "M2", "S1", "S2", "S3", "完"}));
    // The first record's band at 40, its sub-report rows from 40 + 5 down.
    EXPECT_EQ(p[0][0].Top, 40);
    EXPECT_EQ(p[0][1].Top, 45);
    EXPECT_EQ(p[0][3].Top, 85);
    EXPECT_EQ(p[0][4].Top, 105);
    EXPECT_EQ(p[0][8].Top, 170);
}

} // namespace
