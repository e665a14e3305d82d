// Templates that a file may carry but the designer would not make: bands
// that start pages asking for a page of their own, sub-reports nested in
// sub-reports running over pages, bands taller than a page, and heights
// far past any page. Each builds a report of a sensible number of pages
// with every row in it, or stops with a message.
#include "PreparedPages.h"

#include <limits>

#include "BuildCeilings.h"
#include "DialogSeam.h"
#include "Graphics.h"
#include "report2/build/FR_Band.h"

namespace {

using Texts = std::vector<std::string>;

class PageRunLimits : public Report2Test {
protected:
    void SetUp() override {
        Report2Test::SetUp();
        report = new TfrReport(&owner);
        report->SetName("边界报表");
        report->ShowProgress = false;
        page = addPage();
    }
    TfrPage* addPage() {
        TfrPage* p = report->Pages[report->Pages.Add()];
        p->MarginsOn = true;
        p->Margins.Left = p->Margins.Top = p->Margins.Right = p->Margins.Bottom = 40;
        return p;
    }
    TfrBandView* band(TfrPage* on, int type, int top, int height, const std::string& source = "") {
        return AddBand(on, type, top, height, source);
    }
    TfrMemoView* text(TfrPage* on, int left, int top, const std::string& line, int width = 200, int height = 18) {
        auto* m = static_cast<TfrMemoView*>(on->Add(CreateReportObject(gtMemo, "")));
        m->Name = "Memo" + std::to_string(report->Pages.Count()) + "_" + std::to_string(on->Count());
        m->SetBounds(left, top, width, height);
        m->Memo = {line};
        return m;
    }
    // A sub-report object on host, printing page index sub.
    void subReport(TfrPage* host, int left, int top, int sub) {
        auto* s = static_cast<TfrSubReportView*>(host->Add(CreateReportObject(gtSubReport, "")));
        s->Name = "SubReport" + std::to_string(host->Count()) + "_" + std::to_string(sub);
        s->SetBounds(left, top, 300, 20);
        s->SubPage = sub;
    }
    std::vector<Texts> pageTexts() {
        std::vector<Texts> out;
        for (const auto& p : PlacedObjects(*report)) {
            out.emplace_back();
            for (const Placed& o : p) out.back().push_back(o.Text);
        }
        return out;
    }
    Texts allTexts() {
        Texts all;
        for (const Texts& p : pageTexts()) all.insert(all.end(), p.begin(), p.end());
        return all;
    }
    // The room of an A4 page between margins of 40 at 96 pixels an inch, on
    // the design page as the report holds it now: a build reads the design
    // back when it ends, so the page SetUp made is gone after one.
    int room() const { return report->Pages[0]->PrinterMetrics[pmPageH] - 80; }

    TComponent owner{nullptr};
    TfrReport* report = nullptr;
    TfrPage* page = nullptr;
};

// A band that is shown while a page starts (its header, footer, overlay,
// column header or column footer) and asks for a new page after it, by its
// flag or by its script, does not start pages from inside the start of one:
// the three records print on one page with the band once.
struct StartingBand {
    int Type;
    int Top;
    bool ByScript;
};
void PrintTo(const StartingBand& b, std::ostream* os) { *os << b.Type << (b.ByScript ? " script" : " flag"); }

class BandsThatStartAPage : public PageRunLimits, public testing::WithParamInterface<StartingBand> {};

TEST_P(BandsThatStartAPage, doNotBreakThePageTheyStart) {
    const StartingBand s = GetParam();
    auto* b = band(page, s.Type, s.Top, 20);
    if (s.ByScript)
        b->Script = {"begin NewPage end"};
    else
        b->Flags |= bfFormNewPage;
    text(page, 40, s.Top, "带");
    band(page, btMasterData, 100, 20, "3");
    text(page, 40, 100, "行[LINE#]");
    ASSERT_TRUE(report->BuildReport());
    const auto p = pageTexts();
    ASSERT_EQ(p.size(), 1u);
    Texts t = p[0];
    std::sort(t.begin(), t.end());
    EXPECT_EQ(t, (Texts{"带", "行1", "行2", "行3"}));
}

INSTANTIATE_TEST_SUITE_P(Report2, BandsThatStartAPage,
                         testing::Values(StartingBand{btPageHeader, 0, false}, StartingBand{btPageFooter, 1000, false},
                                         StartingBand{btOverlay, 500, false}, StartingBand{btColumnHeader, 30, false},
                                         StartingBand{btColumnFooter, 200, false},
                                         StartingBand{btPageHeader, 0, true}, StartingBand{btPageFooter, 1000, true}));

// A page header that asks for a new page after it still heads every page a
// long list breaks onto.
TEST_F(PageRunLimits, aPageHeaderAskingForANewPageHeadsEveryPage) {
    band(page, btPageHeader, 0, 20)->Flags |= bfFormNewPage;
    text(page, 40, 0, "页头");
    band(page, btMasterData, 30, 20, "80");
    text(page, 40, 30, "行[LINE#]");
    ASSERT_TRUE(report->BuildReport());
    const auto p = pageTexts();
    ASSERT_EQ(p.size(), size_t((80 + room() / 20 - 2) / (room() / 20 - 1)));
    Texts rows;
    for (const Texts& t : p) {
        ASSERT_FALSE(t.empty());
        EXPECT_EQ(t[0], "页头");
        rows.insert(rows.end(), t.begin() + 1, t.end());
    }
    ASSERT_EQ(rows.size(), 80u);
    for (int i = 0; i < 80; ++i) EXPECT_EQ(rows[size_t(i)], "行" + std::to_string(i + 1));
}

// Three pages nested by sub-reports, the innermost with 60 rows, more than
// a page holds: every row prints, in order, over the pages the host breaks.
TEST_F(PageRunLimits, nestedSubReportsPrintEveryRowAfterAPageBreak) {
    band(page, btMasterData, 0, 30, "1");
    text(page, 40, 0, "外层", 100);
    subReport(page, 200, 5, 1);
    TfrPage* middle = addPage();
    band(middle, btMasterData, 0, 30, "1");
    text(middle, 40, 0, "中层", 100);
    subReport(middle, 200, 5, 2);
    TfrPage* inner = addPage();
    band(inner, btMasterData, 0, 20, "60");
    text(inner, 40, 0, "行[LINE#]", 100);
    ASSERT_TRUE(report->BuildReport());
    EXPECT_EQ(report->EMFPages.Count(), 2);
    Texts want{"外层", "中层"};
    for (int i = 1; i <= 60; ++i) want.push_back("行" + std::to_string(i));
    EXPECT_EQ(allTexts(), want);
}

// A sub-report held by a band that starts the page (a page header, or no
// band at all) cannot break the page it starts; its 60 rows, more than a
// page holds, still all print once, in order, going on on the next page
// after that page's own start, and the records follow them.
struct StartingHost {
    int Type; // btNone: the sub-report stands outside every band
    const char* Text;
};
void PrintTo(const StartingHost& h, std::ostream* os) { *os << h.Type; }

class SubReportsOfAStartingBand : public PageRunLimits, public testing::WithParamInterface<StartingHost> {};

TEST_P(SubReportsOfAStartingBand, printEveryRowOverTheFollowingPages) {
    const StartingHost h = GetParam();
    if (h.Type != btNone) band(page, h.Type, 40, 30);
    text(page, 40, 40, h.Text, 100);
    subReport(page, 200, 45, 1);
    band(page, btMasterData, 100, 20, "3");
    text(page, 40, 100, "行[LINE#]", 100);
    TfrPage* sub = addPage();
    band(sub, btMasterData, 0, 20, "60");
    text(sub, 40, 0, "子[LINE#]", 100);
    ASSERT_TRUE(report->BuildReport());
    const auto pages = pageTexts();
    ASSERT_EQ(pages.size(), 2u);
    Texts rows, records;
    for (const Texts& p : pages)
        for (const std::string& t : p) {
            if (t.rfind("子", 0) == 0) rows.push_back(t);
            if (t.rfind("行", 0) == 0) records.push_back(t);
        }
    Texts want;
    for (int i = 1; i <= 60; ++i) want.push_back("子" + std::to_string(i));
    EXPECT_EQ(rows, want);
    EXPECT_EQ(records, (Texts{"行1", "行2", "行3"}));
    // The rows the first page could not hold come first on the second.
    EXPECT_EQ(std::count(pages[1].begin(), pages[1].end(), "行1"), 1);
    EXPECT_LT(std::find(pages[1].begin(), pages[1].end(), "子60") - pages[1].begin(),
              std::find(pages[1].begin(), pages[1].end(), "行1") - pages[1].begin());
}

INSTANTIATE_TEST_SUITE_P(Report2, SubReportsOfAStartingBand,
                         testing::Values(StartingHost{btNone, "页上"}, StartingHost{btPageHeader, "页头"}));

// A page header whose sub-report holds more than a page heads every page
// of a long list: each time it starts, its rows go on over the next page,
// every record still prints once, and the build ends.
TEST_F(PageRunLimits, aPageHeaderWithASubReportLongerThanAPageEndsWithEveryRecord) {
    band(page, btPageHeader, 40, 30);
    text(page, 40, 40, "页头", 100);
    subReport(page, 200, 45, 1);
    band(page, btMasterData, 100, 20, "200");
    text(page, 40, 100, "行[LINE#]", 100);
    TfrPage* sub = addPage();
    band(sub, btMasterData, 0, 20, "60");
    text(sub, 40, 0, "子[LINE#]", 100);
    ASSERT_TRUE(report->BuildReport());
    Texts records;
    for (const std::string& t : allTexts())
        if (t.rfind("行", 0) == 0) records.push_back(t);
    ASSERT_EQ(records.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(records[size_t(i)], "行" + std::to_string(i + 1));
    // Every two pages print at least the records the second one holds
    // below the header's rows.
    EXPECT_LE(report->EMFPages.Count(), 40);
}

// A sub-report whose band is taller than an empty page prints that band
// once at the top of a page, cut at its end, and the build goes on: two
// host records, two pages.
TEST_F(PageRunLimits, aSubReportBandTallerThanAPagePrintsOnceAndGoesOn) {
    band(page, btMasterData, 0, 30, "2");
    text(page, 40, 0, "主[LINE#]", 100);
    subReport(page, 200, 0, 1);
    TfrPage* sub = addPage();
    band(sub, btMasterData, 0, room() + 300, "1");
    text(sub, 40, 0, "子");
    ASSERT_TRUE(report->BuildReport());
    EXPECT_EQ(pageTexts(), (std::vector<Texts>{{"主1", "子"}, {"主2", "子"}}));
}

// A band taller than a page that may not split breaks once, to an empty
// page, and prints there: no page is left empty.
TEST_F(PageRunLimits, aBandTallerThanAPageBreaksOnceAndPrintsOnTheFreshPage) {
    band(page, btPageHeader, 0, 20);
    text(page, 40, 0, "页头");
    band(page, btReportTitle, 30, 20);
    text(page, 40, 30, "标题");
    band(page, btMasterData, 60, 1200, "2");
    text(page, 40, 60, "记录[LINE#]");
    ASSERT_TRUE(report->BuildReport());
    EXPECT_EQ(pageTexts(), (std::vector<Texts>{{"标题", "页头"}, {"页头", "记录1"}, {"页头", "记录2"}}));
}

// A band that may split, holding a picture taller than a page: each record
// prints its picture cut at the first page it stands on, none left empty.
TEST_F(PageRunLimits, aSplitBandWithAPictureTallerThanAPageLeavesNoPageEmpty) {
    band(page, btMasterData, 0, 3000, "2")->Flags |= bfBreaked;
    auto* pic = page->Add(CreateReportObject(gtPicture, ""));
    pic->Name = "Picture1";
    pic->SetBounds(40, 0, 100, 3000);
    ASSERT_TRUE(report->BuildReport());
    const auto p = PlacedObjects(*report);
    ASSERT_EQ(p.size(), 2u);
    for (const auto& objects : p) {
        ASSERT_EQ(objects.size(), 1u);
        EXPECT_EQ(objects[0].Top, 40);
    }
}

// Heights far past any page, as a damaged or hostile file gives them, make
// a report of a few pages, split or not.
TEST_F(PageRunLimits, aBandOfAnAbsurdHeightMakesAFewPages) {
    for (bool breaked : {false, true}) {
        SCOPED_TRACE(breaked);
        report->Pages.Clear();
        page = addPage();
        band(page, btGroupHeader, 0, 20, "1");
        band(page, btMasterData, 30, 20, "3");
        text(page, 40, 30, "行[LINE#]");
        auto* footer = band(page, btGroupFooter, 60, 1329791000);
        footer->Flags |= bfStretched | (breaked ? bfBreaked : 0);
        TfrMemoView* m = text(page, 40, 60, "脚", 200, 1329791000);
        m->Flags |= 1;
        ASSERT_TRUE(report->BuildReport());
        EXPECT_LE(report->EMFPages.Count(), 3);
        const Texts all = allTexts();
        EXPECT_EQ(std::count(all.begin(), all.end(), "脚"), 1) << testing::PrintToString(all);
    }
}

// Columns and positions beyond a page are held to it: a page of a million
// columns and a band of a million band columns still build.
TEST_F(PageRunLimits, columnCountsBeyondAPageStillBuild) {
    page->Columns = 1000000;
    page->ColumnGap = 2000000000;
    auto* b = band(page, btMasterData, 0, 20, "5");
    b->Columns = 1000000;
    b->ColumnWidth = 2000000000;
    b->ColumnGap = 2000000000;
    text(page, 2000000000, 0, "行[LINE#]");
    ASSERT_TRUE(report->BuildReport());
    EXPECT_LE(report->EMFPages.Count(), 5);
}

// A build that passes the most pages a report may have stops with a
// message that says so, and leaves no pages behind.
TEST_F(PageRunLimits, aBuildPastThePageLimitStopsWithAMessage) {
    const int limit = BuildCeilings::MostPages;
    BuildCeilings::MostPages = 20;
    band(page, btMasterData, 0, 20, "100")->Flags |= bfFormNewPage;
    text(page, 40, 0, "行[LINE#]");
    TSeamScript seam;
    seam.ExpectMessage("超过 20 页", IDOK, "错误");
    const bool built = report->BuildReport();
    BuildCeilings::MostPages = limit;
    EXPECT_FALSE(built);
    EXPECT_TRUE(seam.Unused().empty());
    EXPECT_EQ(report->EMFPages.Count(), 0);
}

// Margins and places a damaged template gives, read into the range the
// engine's arithmetic keeps (within a million pixels): the template builds
// its rows, objects aligned in their bands included, and its pages draw.
// First the file the sanitizer build stopped on, kept among the fuzz
// target's seeds (its right margin near the integer limit), then the
// integer limits in every margin and place a template writes.
void ExpectHeldAndBuilt(TfrReport& r) {
    constexpr int kFarthest = 1000000;
    for (int i = 0; i < r.Pages.Count(); ++i) {
        const TfrPage* p = r.Pages[i];
        for (int m : {p->Margins.Left, p->Margins.Top, p->Margins.Right, p->Margins.Bottom, p->ColumnGap})
            EXPECT_LE(std::llabs(m), kFarthest) << p->Name;
        for (const auto& v : p->Views)
            for (int n : {v->Left, v->Top, v->Width, v->Height, v->GapX, v->GapY})
                EXPECT_LE(std::llabs(n), kFarthest) << v->Name;
    }
    ASSERT_TRUE(r.BuildReport());
    EXPECT_GE(r.EMFPages.Count(), 1);
    EXPECT_LE(r.EMFPages.Count(), 10);
    TBitmap sheet;
    sheet.SetSize(200, 280);
    for (int i = 0; i < r.EMFPages.Count() && i < 3; ++i) {
        r.EMFPages[i].Visible = true;
        r.EMFPages.DrawPage(i, sheet.Canvas(), TRect(0, 0, 200, 280));
    }
}

TEST_F(PageRunLimits, aTemplateWithARightMarginNearTheIntegerLimitIsReadWithinThePage) {
    TSeamScript seam;
    TSeamAnswer any;
    any.Result = IDOK;
    any.Repeat = true;
    seam.Expect(any);
    TFileStream f(SOURCE_DIR "/fuzz/corpus/Report2BuildFuzz/damaged-template-margin.frt", fmOpenRead);
    TMemoryStream m;
    m.WriteBuffer(f.ReadRest());
    m.SetPosition(0);
    TfrReport r(&owner);
    r.ShowProgress = false;
    ASSERT_TRUE(r.ReadReport(m));
    ASSERT_GE(r.Pages.Count(), 1);
    ExpectHeldAndBuilt(r);
}

class DamagedTemplateNumbers : public PageRunLimits, public ::testing::WithParamInterface<int32_t> {};

TEST_P(DamagedTemplateNumbers, areHeldWhereTheTemplateIsRead) {
    const int32_t n = GetParam();
    page->Margins.Left = page->Margins.Top = page->Margins.Right = page->Margins.Bottom = n;
    page->ColumnGap = n;
    band(page, btMasterData, 30, 20, "3");
    TfrMemoView* aligned = text(page, 40, 30, "行[LINE#]");
    aligned->BandAlign = baRight;
    TfrMemoView* far = text(page, 300, 30, "远");
    far->Left = far->Width = far->GapX = far->GapY = n;
    TMemoryStream m;
    report->WriteReport(m);
    m.SetPosition(0);
    TfrReport r(&owner);
    r.ShowProgress = false;
    ASSERT_TRUE(r.ReadReport(m));
    ExpectHeldAndBuilt(r);
}

INSTANTIATE_TEST_SUITE_P(Report2, DamagedTemplateNumbers,
                         ::testing::Values(std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(),
                                           std::numeric_limits<int32_t>::max() - 40));

// A build that ends in a thrown error (an expression cut short inside a
// total) leaves the engine as a build that failed with a message does: no
// longer printing, pointing at no band of the pages it ran over, and the
// design as it was. The next build, of a template with an object aligned
// in its band, runs on pages of its own and prints its rows.
TEST_F(PageRunLimits, aBuildThatThrowsLeavesNothingBehindForTheNext) {
    band(page, btMasterData, 30, 20, "2");
    text(page, 40, 30, "[SUM([LINE#");
    const bool printing = PrintingMode;
    // The call left open stops the build under the error box.
    TSeamScript seam;
    seam.ExpectMessage("表达式错误: 缺少“)”", IDOK, "错误");
    EXPECT_FALSE(report->BuildReport());
    EXPECT_TRUE(seam.Unused().empty());
    EXPECT_EQ(PrintingMode, printing);
    EXPECT_EQ(CurrentBand, nullptr);
    EXPECT_EQ(CurrentPage, nullptr);
    ASSERT_EQ(report->Pages.Count(), 1);
    ASSERT_EQ(report->Pages[0]->Views.size(), 2u) << "the design is given back";
    EXPECT_EQ(report->Pages[0]->Views[0]->Top, 30);

    TfrReport next(&owner);
    next.ShowProgress = false;
    TfrPage* p = next.Pages[next.Pages.Add()];
    AddBand(p, btMasterData, 30, 20, "2");
    auto* m = static_cast<TfrMemoView*>(p->Add(CreateReportObject(gtMemo, "")));
    m->Name = "Aligned";
    m->SetBounds(40, 30, 200, 18);
    m->Memo = {"行[LINE#]"};
    m->BandAlign = baRight;
    ASSERT_TRUE(next.BuildReport());
    Texts all;
    for (const auto& pg : PlacedObjects(next))
        for (const Placed& o : pg) all.push_back(o.Text);
    EXPECT_EQ(all, (Texts{"行1", "行2"}));
}

} // namespace
