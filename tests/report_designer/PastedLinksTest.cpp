// A paste renames what it copies when the names are taken, and the pasted
// objects name one another: a data band its child band, a group header its
// data band, a total its data band, a text its master text. Driven by the
// keys a person uses, every paste keeps those links on the copies, so each
// row the pasted copy prints comes with its child row and under its group
// header: in the designer's preview at once (Ctrl+P), after Ctrl+Z and
// Ctrl+Y, and built again from the saved file. 删除页 on a page takes the
// pages only its sub-reports showed, which would otherwise print as pages
// of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

#include "DialogSeam.h"
#include "TestKit.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/model/RM_Report.h"
#include "report_designer/Designing.h"
#include "support/BadExpressions.h"

namespace {

std::vector<std::string> BuiltTexts(TRMReport& report) {
    std::vector<std::string> out;
    for (int i = 0; i < report.EMFPages.Count(); ++i) {
        TRMPage* p = report.EMFPages.UnpackPage(i);
        for (auto& o : p->Objects)
            for (const std::string& l : o->Memo)
                if (!l.empty()) out.push_back(l);
        report.EMFPages.FreeUnpacked(i);
    }
    return out;
}

int Count(const std::vector<std::string>& texts, const std::string& t) {
    return int(std::count(texts.begin(), texts.end(), t));
}

// What is wrong with the printed rows, or "": the list prints runs times,
// each time its rows "内1".."内3" under its group header "组", each row
// followed by its child row "子" before the next row; with nested, each of
// those rows shows two rows "孙1", "孙2" each followed by "末".
std::string RowFault(const std::vector<std::string>& texts, int runs, bool nested) {
    std::string all;
    for (const std::string& t : texts) all += t + " ";
    for (size_t i = 0; i < texts.size(); ++i)
        if (texts[i] == "内1" && (i == 0 || texts[i - 1] != "组")) return "内1 without its group header: " + all;
    for (int i = 1; i <= 3; ++i)
        if (Count(texts, "内" + std::to_string(i)) != runs) return "内" + std::to_string(i) + " miscounted: " + all;
    const auto paired = [&](const std::string& row, const std::string& child) -> std::string {
        bool open = false;
        for (const std::string& t : texts) {
            if (t.rfind(row, 0) == 0) {
                if (open) return "a " + row + " row without its " + child + ": " + all;
                open = true;
            } else if (t == child) {
                if (!open) return "a " + child + " row without its " + row + ": " + all;
                open = false;
            }
        }
        return open ? "the last " + row + " row without its " + child + ": " + all : "";
    };
    if (std::string f = paired("内", "子"); !f.empty()) return f;
    if (nested) {
        for (int j = 1; j <= 2; ++j)
            if (Count(texts, "孙" + std::to_string(j)) != 3 * runs) return "孙 miscounted: " + all;
        if (std::string f = paired("孙", "末"); !f.empty()) return f;
    } else if (Count(texts, "孙1") != 0) {
        return "孙 prints: " + all;
    }
    return "";
}

TRMBandView* AddBand(TRMPage* page, const std::string& name, TRMBandKind kind, int top, int height,
                     const std::string& source) {
    auto* b = static_cast<TRMBandView*>(page->Add(std::make_unique<TRMBandView>()));
    b->SetBandType(kind);
    b->Name = name;
    b->SetBounds(0, top, 700, height);
    b->SetDataSet(source);
    return b;
}

TRMMemoView* AddText(TRMPage* page, const std::string& name, int left, int top, const std::string& line) {
    auto* m = static_cast<TRMMemoView*>(page->Add(std::make_unique<TRMMemoView>()));
    m->Name = name;
    m->SetBounds(left, top, 120, 18);
    m->Memo = {line};
    return m;
}

void Ctrl(TRMDesignerForm* d, Word k) { SendKey(d->Page1, k, TShiftState{ssCtrl}); }
void ShowTab(TRMDesignerForm* d, int index) {
    const TRect tab = d->Tab1->TabRect(index);
    SendClick(d->Tab1, tab.Left + tab.Width() / 2, tab.Top + tab.Height() / 2);
}
// Ctrl+V with the pointer at (x, y) on the page.
void PasteAt(TRMDesignerForm* d, int x, int y) {
    SendMouseMove(d->Page1, x, y);
    Ctrl(d, 'V');
}

// A report file of the test's own. Page 0: the one-record band Host with
// SubReport1 (at 100,60) showing the list (page 1), where the group header
// Grp (Master Rows) prints "组" over the three-record band Rows ("内" and
// the record's number, ChildBand RowChild), whose child band prints "子".
// Page 2 holds a one-record band of its own at 300 and prints on its own,
// page 3 is empty and does too. With nested, Rows holds Inner showing page
// 4: two records "孙" and the number, each with its child row "末".
struct PastedLinks : testing::Test {
    void SetUp() override {
        std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(test.begin(), test.end(), '/', '-');
        file = (std::filesystem::temp_directory_path() /
                ("rm-links-" + test + "-" + std::to_string(::getpid()) + ".rmf"))
                   .string();
    }
    void TearDown() override { std::filesystem::remove(file); }
    void makeReport(bool nested) {
        {
            TRMReport made;
            for (int i = 0; i < 3; ++i) made.Pages.Add();
            AddBand(made.Pages[0], "Host", bkMasterData, 20, 160, "1");
            AddSubReport(made.Pages[0], "SubReport1", 1, 60);
            TRMPage* list = made.Pages[1];
            AddBand(list, "Grp", bkGroupHeader, 20, 20, "[LINE#]")->Master = "Rows";
            AddText(list, "GrpText", 100, 20, "组");
            AddBand(list, "Rows", bkMasterData, 60, 20, "3")->ChildBand = "RowChild";
            AddText(list, "RowText", 100, 60, "内[LINE#]");
            AddBand(list, "RowChild", bkChild, 100, 20, "");
            AddText(list, "ChildText", 100, 100, "子");
            AddBand(made.Pages[2], "OtherHost", bkMasterData, 300, 60, "1");
            if (nested) {
                AddSubReport(list, "Inner", 4, 60)->Left = 300;
                TRMPage* inner = made.Pages.Add();
                AddBand(inner, "InnerRows", bkMasterData, 20, 20, "2")->ChildBand = "InnerChild";
                AddText(inner, "InnerText", 100, 20, "孙[LINE#]");
                AddBand(inner, "InnerChild", bkChild, 60, 20, "");
                AddText(inner, "InnerChildText", 100, 60, "末");
            }
            made.SaveToFile(file);
        }
        ASSERT_TRUE(report.LoadFromFile(file));
        report.ShowProgress = false;
    }
    // What the designer's preview built from the report as it stands.
    std::vector<std::string> previewed(TRMDesignerForm* d) {
        std::vector<std::string> texts;
        script.ExpectForm("TRMPreviewForm", mrCancel, {}, [&](TCustomForm*) { texts = BuiltTexts(report); });
        Ctrl(d, 'P');
        return texts;
    }
    // The saved file built afresh.
    std::vector<std::string> built() {
        TRMReport again;
        again.ShowProgress = false;
        EXPECT_TRUE(again.LoadFromFile(file));
        EXPECT_TRUE(again.PrepareReport());
        return BuiltTexts(again);
    }

    std::string file;
    TRMReport report;
    DesignerScript script;
};

struct LinkCase {
    const char* name;
    bool nested;
    // Keys from the first page with nothing selected; the last is a paste.
    std::function<void(TRMDesignerForm*)> keys;
    int runs;       // how often the list prints afterwards
    int runsUndone; // and with the last paste undone
};
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

// Checked as the keys left it, or with the last paste undone and checked,
// then redone.
enum class After { Done, UndoneAndRedone };

class PastedList : public PastedLinks, public testing::WithParamInterface<std::tuple<LinkCase, After>> {};

TEST_P(PastedList, printsEveryRowWithItsChildRowUnderItsGroup) {
    const auto& [c, after] = GetParam();
    makeReport(c.nested);
    script.design(report, [&](TRMDesignerForm* d) {
        EXPECT_EQ(RowFault(previewed(d), 1, c.nested), "");
        c.keys(d);
        if (after == After::UndoneAndRedone) {
            Ctrl(d, 'Z');
            EXPECT_EQ(RowFault(previewed(d), c.runsUndone, c.nested), "") << "undone";
            Ctrl(d, 'Y');
        }
        EXPECT_EQ(RowFault(previewed(d), c.runs, c.nested), "") << "previewed";
        Ctrl(d, 'S');
        EXPECT_FALSE(d->IsReportModified());
    });
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(RowFault(built(), c.runs, c.nested), "") << "built from the saved file";
}

// SubReport1 clicked and copied; the paste goes into Host, beside it.
void CopySub(TRMDesignerForm* d) {
    SendClick(d->Page1, 110, 70);
    Ctrl(d, 'C');
}

// This engine prints a page for each sub-report that shows it, so a copy
// pasted while its page stands as copied shows that page itself; the cases
// are those where the paste brings a copy of the page beside a page
// holding the names.
INSTANTIATE_TEST_SUITE_P(
    PastedLinks, PastedList,
    testing::Combine(
        testing::Values(
            // Cut, the page goes; the second paste renames the copy of
            // the list page it brings.
            LinkCase{"cutPasteTwice", false,
                     [](TRMDesignerForm* d) {
                         SendClick(d->Page1, 110, 70);
                         Ctrl(d, 'X');
                         PasteAt(d, 100, 60);
                         PasteAt(d, 300, 100);
                     },
                     2, 1},
            // The list changed after the copy: the paste shows a copy of
            // the list as it was copied, renamed beside the original.
            LinkCase{"itsPageChangedThenPasted", false,
                     [](TRMDesignerForm* d) {
                         CopySub(d);
                         ShowTab(d, 1);
                         SendClick(d->Page1, 110, 68);
                         SendKey(d->Page1, VK_RIGHT, TShiftState{ssCtrl});
                         ShowTab(d, 0);
                         PasteAt(d, 300, 100);
                     },
                     2, 1},
            // The list page's own bands, texts and all, pasted onto the
            // empty page.
            LinkCase{"bandsPastedOntoAnotherPage", false,
                     [](TRMDesignerForm* d) {
                         ShowTab(d, 1);
                         Ctrl(d, 'A');
                         Ctrl(d, 'C');
                         ShowTab(d, 3);
                         PasteAt(d, 100, 20);
                     },
                     2, 1},
            // Both pages copied, deleted and pasted twice: the second
            // paste renames the bands of both copies.
            LinkCase{"nestedCopyDeletePasteTwice", true,
                     [](TRMDesignerForm* d) {
                         CopySub(d);
                         SendKey(d->Page1, VK_DELETE);
                         PasteAt(d, 100, 60);
                         PasteAt(d, 300, 100);
                     },
                     2, 1},
            // The renamed copy, still selected after its paste, cut and
            // pasted twice: its links name the bands the earlier paste
            // renamed, and the last paste renames them again.
            LinkCase{"aRenamedCopyCutAndPastedTwice", false,
                     [](TRMDesignerForm* d) {
                         CopySub(d);
                         SendKey(d->Page1, VK_DELETE);
                         PasteAt(d, 100, 60);
                         PasteAt(d, 300, 60);
                         Ctrl(d, 'X');
                         PasteAt(d, 300, 60);
                         PasteAt(d, 300, 120);
                     },
                     3, 2}),
        testing::Values(After::Done, After::UndoneAndRedone)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == After::Done ? "_done" : "_undoneAndRedone");
    });

// The list's bands and texts copied with a total counting Rows and a text
// whose master text is RowText, pasted onto the empty page: the copies name
// the copies. Rows alone pasted there: its child band stands on no page it
// could print with, and the link is cleared; pasted back onto the list,
// where that child band stands, it keeps it.
TEST_F(PastedLinks, everyLinkByNameFollowsThePasteOrStaysOnlyWhereItsObjectStands) {
    {
        TRMReport made;
        made.Pages.Add();
        made.Pages.Add();
        AddBand(made.Pages[0], "Rows", bkMasterData, 60, 20, "3")->ChildBand = "RowChild";
        AddText(made.Pages[0], "RowText", 100, 60, "内[LINE#]");
        AddText(made.Pages[0], "Same", 300, 60, "[LINE#]")->MasterMemoView = "RowText";
        AddBand(made.Pages[0], "RowChild", bkChild, 100, 20, "");
        auto* total = static_cast<TRMCalcMemoView*>(made.Pages[0]->Add(std::make_unique<TRMCalcMemoView>()));
        total->Name = "Total";
        total->SetBounds(100, 100, 120, 18);
        total->DataBand = "Rows";
        made.SaveToFile(file);
    }
    ASSERT_TRUE(report.LoadFromFile(file));
    script.design(report, [&](TRMDesignerForm* d) {
        Ctrl(d, 'A');
        Ctrl(d, 'C');
        ShowTab(d, 1);
        PasteAt(d, 100, 20);
        TRMPage* copy = report.Pages[1];
        ASSERT_EQ(copy->Objects.size(), 5u);
        TRMBandView *rows = nullptr, *child = nullptr;
        TRMMemoView *rowText = nullptr, *same = nullptr;
        TRMCalcMemoView* total = nullptr;
        for (auto& o : copy->Objects) {
            if (auto* b = dynamic_cast<TRMBandView*>(o.get())) (b->BandType() == bkChild ? child : rows) = b;
            if (auto* t = dynamic_cast<TRMCalcMemoView*>(o.get()))
                total = t;
            else if (auto* m = dynamic_cast<TRMMemoView*>(o.get()))
                (m->Memo == TRMLines{"[LINE#]"} ? same : rowText) = m;
        }
        ASSERT_TRUE(rows && child && rowText && same && total);
        EXPECT_NE(rows->Name, "Rows");
        EXPECT_EQ(rows->ChildBand, child->Name);
        EXPECT_EQ(same->MasterMemoView, rowText->Name);
        EXPECT_EQ(total->DataBand, rows->Name);

        ShowTab(d, 0);
        SendClick(d->Page1, 5, 70);
        ASSERT_TRUE(report.Pages[0]->FindObject("Rows")->Selected);
        Ctrl(d, 'C');
        ShowTab(d, 2);
        PasteAt(d, 100, 200);
        ASSERT_EQ(report.Pages[2]->Objects.size(), 1u);
        EXPECT_EQ(static_cast<TRMBandView*>(report.Pages[2]->Objects[0].get())->ChildBand, "");
        ShowTab(d, 0);
        PasteAt(d, 100, 200);
        auto* again = dynamic_cast<TRMBandView*>(report.Pages[0]->Objects.front().get());
        for (auto& o : report.Pages[0]->Objects)
            if (o->Selected) again = dynamic_cast<TRMBandView*>(o.get());
        ASSERT_TRUE(again);
        EXPECT_NE(again->Name, "Rows");
        EXPECT_EQ(again->ChildBand, "RowChild");
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
}

// 删除页 on the first page, whose SubReport1 alone showed the list (and
// through it the nested page): both go with it instead of printing as
// pages of their own; page 2 and the empty page are left, page 2 first. A
// paste of the sub-report copied before shows a copy of the list, never
// the first page.
TEST_F(PastedLinks, deletingAPageTakesThePagesOnlyItsSubReportsShowed) {
    makeReport(true);
    TRMPage* other = report.Pages[2];
    script.design(report, [&](TRMDesignerForm* d) {
        CopySub(d);
        script.ExpectMessage("删除该页吗?", IDYES);
        SendClick(d->ToolButton("btnDeletePage"));
        ASSERT_EQ(report.Pages.Count(), 2);
        EXPECT_EQ(report.Pages[0], other);
        EXPECT_EQ(d->Tab1->Tabs().size(), 2u);
        EXPECT_EQ(previewed(d), (std::vector<std::string>{}));
        PasteAt(d, 300, 310);
        TRMSubReportView* pasted = nullptr;
        for (auto& o : report.Pages[0]->Objects)
            if (auto* s = dynamic_cast<TRMSubReportView*>(o.get())) pasted = s;
        ASSERT_TRUE(pasted);
        EXPECT_GT(pasted->SubPage, 0);
        EXPECT_EQ(report.Pages.Count(), 4);
        EXPECT_EQ(RowFault(previewed(d), 1, true), "");
        Ctrl(d, 'S');
    });
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(RowFault(built(), 1, true), "");
}

// ---------------------------------------------------------------- links by kind

TRMCalcMemoView* AddCount(TRMPage* page, const std::string& name, int top, const std::string& band) {
    auto* c = static_cast<TRMCalcMemoView*>(page->Add(std::make_unique<TRMCalcMemoView>()));
    c->Name = name;
    c->SetBounds(100, top, 120, 18);
    c->DBCalcType = rmdcCount;
    c->DataBand = band;
    c->Memo = {"计"};
    return c;
}

// The list a copy comes from, on a page of its own: the group header Grp
// (Master Rows) prints "组" over the three records of Rows ("内" and the
// record's number, ChildBand RowChild, whose child band prints "子"), and
// the footer Foot counts Rows in the total Total ("计" and the count).
void WriteList(const std::string& file) {
    TRMReport made;
    TRMPage* list = made.Pages[0];
    AddBand(list, "Grp", bkGroupHeader, 20, 20, "[LINE#]")->Master = "Rows";
    AddText(list, "GrpText", 100, 20, "组");
    AddBand(list, "Rows", bkMasterData, 60, 20, "3")->ChildBand = "RowChild";
    AddText(list, "RowText", 100, 60, "内[LINE#]");
    AddBand(list, "RowChild", bkChild, 100, 20, "");
    AddText(list, "ChildText", 100, 100, "子");
    AddBand(list, "Foot", bkMasterFooter, 140, 20, "");
    AddCount(list, "Total", 140, "Rows");
    made.SaveToFile(file);
}

// The report pasted into: its one-record data band is named RowChild and
// prints "外"; a child band named Rows stands on the page too, so that a
// pasted child band is left out.
void WriteHost(const std::string& file) {
    TRMReport made;
    TRMPage* page = made.Pages[0];
    AddBand(page, "RowChild", bkMasterData, 300, 20, "1");
    AddText(page, "Outer", 100, 300, "外");
    AddBand(page, "Rows", bkChild, 400, 20, "");
    made.SaveToFile(file);
}

// The list's bands and texts pasted, with the keys a person uses, above
// the band of the report whose own data band has the child band's name:
// the child band is left out, and said so, as the page has one already.
// Rows' link to it then stays on nothing rather than on the data band of
// that name. The pasted rows, now the page's first data band (the one this
// engine runs), print without a child row, and the data band named
// RowChild nowhere; the group header and the total follow the renamed Rows.
// The child band's text, left without its band, prints once where it lies.
TEST_F(PastedLinks, aChildBandLinkNeverStaysOnADataBandOfItsName) {
    WriteList(file);
    ASSERT_TRUE(report.LoadFromFile(file));
    script.design(report, [&](TRMDesignerForm* d) {
        Ctrl(d, 'A');
        Ctrl(d, 'C');
    });
    const std::string host = file + ".host.rmf";
    WriteHost(host);
    TRMReport into;
    into.ShowProgress = false;
    ASSERT_TRUE(into.LoadFromFile(host));
    const auto judge = [](const std::vector<std::string>& texts) {
        EXPECT_EQ(Count(texts, "外"), 0);
        for (const char* row : {"内1", "内2", "内3", "计3"}) EXPECT_EQ(Count(texts, row), 1) << row;
        EXPECT_EQ(Count(texts, "子"), 1);
        EXPECT_EQ(Count(texts, "组"), 3);
    };
    script.design(into, [&](TRMDesignerForm* d) {
        script.ExpectMessage("此页已有子带区, 没有粘贴: RowChild", IDOK, "错误");
        PasteAt(d, 100, 20);
        TRMBandView* rows = nullptr;
        for (auto& o : into.Pages[0]->Objects)
            if (auto* b = dynamic_cast<TRMBandView*>(o.get()); b && o->Selected && b->BandType() == bkMasterData)
                rows = b;
        ASSERT_TRUE(rows);
        EXPECT_NE(rows->Name, "Rows");
        EXPECT_EQ(rows->ChildBand, "");
        std::vector<std::string> texts;
        script.ExpectForm("TRMPreviewForm", mrCancel, {}, [&](TCustomForm*) { texts = BuiltTexts(into); });
        Ctrl(d, 'P');
        judge(texts);
        Ctrl(d, 'S');
    });
    EXPECT_TRUE(script.Unused().empty());
    TRMReport again;
    again.ShowProgress = false;
    ASSERT_TRUE(again.LoadFromFile(host));
    ASSERT_TRUE(again.PrepareReport());
    judge(BuiltTexts(again));
    std::filesystem::remove(host);
}

struct KindCase {
    const char* name;
    // The object copied alone from the list, and its link.
    const char* copied;
    std::string (*link)(TRMView*);
};
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class LinkByKind : public PastedLinks, public testing::WithParamInterface<KindCase> {};

// Pasted alone into the report whose Rows is a child band: a group
// header's master and a total's data band name a data band or nothing.
TEST_P(LinkByKind, staysOnlyOnADataBand) {
    const KindCase& c = GetParam();
    WriteList(file);
    ASSERT_TRUE(report.LoadFromFile(file));
    script.design(report, [&](TRMDesignerForm* d) {
        TRMView* v = report.FindObject(c.copied);
        ASSERT_TRUE(v);
        SendClick(d->Page1, v->Left + 5, v->Top + v->Height / 2);
        ASSERT_TRUE(v->Selected);
        Ctrl(d, 'C');
    });
    const std::string host = file + ".host.rmf";
    WriteHost(host);
    TRMReport into;
    ASSERT_TRUE(into.LoadFromFile(host));
    script.design(into, [&](TRMDesignerForm* d) {
        PasteAt(d, 100, 20);
        TRMView* pasted = nullptr;
        for (auto& o : into.Pages[0]->Objects)
            if (o->Selected) pasted = o.get();
        ASSERT_TRUE(pasted);
        EXPECT_EQ(c.link(pasted), "");
        script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
    std::filesystem::remove(host);
}

INSTANTIATE_TEST_SUITE_P(
    PastedLinks, LinkByKind,
    testing::Values(KindCase{"groupMaster", "Grp", [](TRMView* v) { return static_cast<TRMBandView*>(v)->Master; }},
                    KindCase{"totalDataBand", "Total",
                             [](TRMView* v) { return static_cast<TRMCalcMemoView*>(v)->DataBand; }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- totals

// The list page of makeReport, with Foot under Rows: a total counting Rows
// ("计" and the count) and texts naming Rows in their totals ("合" and
// [COUNT(Rows)], "和" and [SUM([LINE#], Rows)]); rows records in Rows.
void AddFoot(TRMReport& r, int rows) {
    TRMPage* list = r.Pages[1];
    static_cast<TRMBandView*>(list->FindObject("Rows"))->SetDataSet(std::to_string(rows));
    AddBand(list, "Foot", bkMasterFooter, 140, 20, "");
    AddCount(list, "Total", 140, "Rows");
    AddText(list, "Counted", 260, 140, "合[COUNT(Rows)]");
    AddText(list, "Summed", 400, 140, "和[SUM([LINE#], Rows)]");
}

struct TotalCase {
    const char* name;
    int rows;
    // Keys from the first page with nothing selected; the last is a paste
    // that leaves two sub-reports showing the list or a copy of it.
    void (*keys)(TRMDesignerForm*);
};
void PrintTo(const TotalCase& c, std::ostream* os) { *os << c.name; }

class PastedTotals : public PastedLinks, public testing::WithParamInterface<TotalCase> {
protected:
    // Each total as printed, in the order printed.
    static std::vector<std::string> totals(const std::vector<std::string>& texts) {
        std::vector<std::string> out;
        for (const std::string& t : texts)
            if (t.rfind("计", 0) == 0 || t.rfind("合", 0) == 0 || t.rfind("和", 0) == 0) out.push_back(t);
        return out;
    }
};

// Two sub-reports show the list, or the list and a copy with its bands
// renamed: each run of the list counts its own rows, whatever way its
// totals name Rows, in the preview and built from the saved file.
TEST_P(PastedTotals, eachRunCountsItsOwnRows) {
    const TotalCase& c = GetParam();
    makeReport(false);
    AddFoot(report, c.rows);
    report.SaveToFile(file);
    ASSERT_TRUE(report.LoadFromFile(file));
    const std::string n = std::to_string(c.rows), sum = std::to_string(c.rows * (c.rows + 1) / 2);
    const std::vector<std::string> each{"计" + n, "合" + n, "和" + sum};
    std::vector<std::string> expected = each;
    expected.insert(expected.end(), each.begin(), each.end());
    std::sort(expected.begin(), expected.end());
    const auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    script.design(report, [&](TRMDesignerForm* d) {
        c.keys(d);
        EXPECT_EQ(sorted(totals(previewed(d))), expected) << "previewed";
        Ctrl(d, 'S');
    });
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(sorted(totals(built())), expected) << "built from the saved file";
}

INSTANTIATE_TEST_SUITE_P(PastedLinks, PastedTotals,
                         testing::Values(
                             // The paste shows the list itself: it runs once per sub-report.
                             TotalCase{"bothShowTheList", 3,
                                       [](TRMDesignerForm* d) {
                                           CopySub(d);
                                           PasteAt(d, 300, 100);
                                       }},
                             // Runs longer than a page take turns page by page.
                             TotalCase{"bothShowTheListOverPages", 80,
                                       [](TRMDesignerForm* d) {
                                           CopySub(d);
                                           PasteAt(d, 300, 100);
                                       }},
                             // The second paste brings a copy of the list with Rows renamed.
                             TotalCase{"aCopyWithRowsRenamed", 3,
                                       [](TRMDesignerForm* d) {
                                           SendClick(d->Page1, 110, 70);
                                           Ctrl(d, 'X');
                                           PasteAt(d, 100, 60);
                                           PasteAt(d, 300, 100);
                                       }}),
                         [](const auto& info) { return std::string(info.param.name); });

// How many totals "合3" printed in the highlight's fill.
const TColor kLit = TColor(0x00FFFF);
int LitTotals(TRMReport& report) {
    int n = 0;
    for (int i = 0; i < report.EMFPages.Count(); ++i) {
        TRMPage* p = report.EMFPages.UnpackPage(i);
        for (auto& o : p->Objects)
            if (o->Memo == TRMLines{"合3"} && o->FillColor == kLit) ++n;
        report.EMFPages.FreeUnpacked(i);
    }
    return n;
}

// The count's highlight names Rows as its text does: on the copy with Rows
// renamed it follows the new name, so each run lights its own total, in
// the preview and built from the saved file, rather than stopping the
// build.
TEST_F(PastedLinks, aHighlightNamingItsBandFollowsTheRename) {
    makeReport(false);
    AddFoot(report, 3);
    auto* counted = static_cast<TRMMemoView*>(report.FindObject("Counted"));
    counted->HighlightStr = "COUNT(Rows) = 3";
    counted->HighlightFill = kLit;
    report.SaveToFile(file);
    ASSERT_TRUE(report.LoadFromFile(file));
    int litInPreview = -1;
    script.design(report, [&](TRMDesignerForm* d) {
        // Cut and pasted twice: the second paste brings a copy of the list
        // with Rows renamed.
        SendClick(d->Page1, 110, 70);
        Ctrl(d, 'X');
        PasteAt(d, 100, 60);
        PasteAt(d, 300, 100);
        script.ExpectForm("TRMPreviewForm", mrCancel, {}, [&](TCustomForm*) { litInPreview = LitTotals(report); });
        Ctrl(d, 'P');
        Ctrl(d, 'S');
    });
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(litInPreview, 2);
    TRMReport again;
    again.ShowProgress = false;
    ASSERT_TRUE(again.LoadFromFile(file));
    ASSERT_TRUE(again.PrepareReport());
    EXPECT_EQ(LitTotals(again), 2) << "built from the saved file";
}

// A text whose total names a band the page lacks, pasted alone onto a
// page without it: the build stops naming that band.
TEST_F(PastedLinks, aTotalOfABandThePageLacksIsNamed) {
    makeReport(false);
    AddFoot(report, 3);
    report.SaveToFile(file);
    ASSERT_TRUE(report.LoadFromFile(file));
    script.design(report, [&](TRMDesignerForm* d) {
        ShowTab(d, 1);
        SendClick(d->Page1, 270, 148);
        ASSERT_TRUE(report.FindObject("Counted")->Selected);
        Ctrl(d, 'C');
        ShowTab(d, 2);
        PasteAt(d, 100, 310);
        // No preview follows a build that stopped.
        script.ExpectMessage("计算时发生错误", IDOK, "错误");
        Ctrl(d, 'P');
        ASSERT_FALSE(script.Shown().empty());
        EXPECT_EQ(LastParagraph(script.Shown().back().Text), "表达式错误: 没有名为“Rows”的数据带区");
        script.ExpectMessage("?", IDNO);
    });
}

// ---------------------------------------------------------------- 删除页

// 删除页 on the first page while a sub-report on another page shows the
// list: the list stays, shown by that sub-report, and the page left first
// is one no sub-report shows, so the list prints once, inside it.
TEST_F(PastedLinks, deletingTheFirstPageLeavesItToAPageOfTheReportsOwn) {
    {
        TRMReport made;
        for (int i = 0; i < 2; ++i) made.Pages.Add();
        AddBand(made.Pages[0], "First", bkMasterData, 20, 40, "1");
        AddText(made.Pages[0], "FirstText", 100, 20, "首");
        TRMPage* list = made.Pages[1];
        AddBand(list, "Grp", bkGroupHeader, 20, 20, "[LINE#]")->Master = "Rows";
        AddText(list, "GrpText", 100, 20, "组");
        AddBand(list, "Rows", bkMasterData, 60, 20, "3")->ChildBand = "RowChild";
        AddText(list, "RowText", 100, 60, "内[LINE#]");
        AddBand(list, "RowChild", bkChild, 100, 20, "");
        AddText(list, "ChildText", 100, 100, "子");
        AddBand(made.Pages[2], "OtherHost", bkMasterData, 20, 160, "1");
        AddSubReport(made.Pages[2], "SubReport1", 1, 60);
        made.SaveToFile(file);
    }
    ASSERT_TRUE(report.LoadFromFile(file));
    report.ShowProgress = false;
    TRMPage *list = report.Pages[1], *other = report.Pages[2];
    script.design(report, [&](TRMDesignerForm* d) {
        script.ExpectMessage("删除该页吗?", IDYES);
        SendClick(d->ToolButton("btnDeletePage"));
        ASSERT_EQ(report.Pages.Count(), 2);
        EXPECT_EQ(report.Pages[0], other);
        EXPECT_EQ(report.Pages[1], list);
        EXPECT_EQ(static_cast<TRMSubReportView*>(report.FindObject("SubReport1"))->SubPage, 1);
        EXPECT_EQ(RowFault(previewed(d), 1, false), "");
        Ctrl(d, 'S');
    });
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(RowFault(built(), 1, false), "");
}

// Random clicks, selections, cuts, copies, pastes, deletions, undos, redos,
// page changes and 删除页 from a fixed seed: after every step no
// sub-report shows the report's first page, and a tab stands for each page.
class RandomWalk : public PastedLinks, public testing::WithParamInterface<unsigned> {};

TEST_P(RandomWalk, neverLeavesASubReportShowingTheFirstPage) {
    makeReport(true);
    std::mt19937 random(GetParam());
    std::ostringstream walk;
    // A child band pasted where one stands is left out, and said so.
    TSeamAnswer refused;
    refused.Caption = "错误";
    refused.Text = "此页已有子带区";
    refused.Result = IDOK;
    refused.Repeat = true;
    script.Expect(refused);
    script.design(report, [&](TRMDesignerForm* d) {
        const auto pick = [&](int n) { return int(random() % unsigned(n)); };
        for (int step = 0; step < 120; ++step) {
            // A click lands on an object a person can see; on odd steps on a
            // sub-report, which carries pages from page to page.
            switch (pick(12)) {
            case 0:
            case 1:
            case 11: {
                TRMPage* page = d->Surface.Page();
                if (!page) break;
                std::vector<TRMView*> seen;
                for (auto& o : page->Objects)
                    if (o->Left >= 0 && o->Top >= 0 && o->Left + 4 < d->Page1->Width() &&
                        o->Top + 4 < d->Page1->Height() && (step % 2 == 0 || dynamic_cast<TRMSubReportView*>(o.get())))
                        seen.push_back(o.get());
                if (seen.empty()) break;
                TRMView* v = seen[size_t(pick(int(seen.size())))];
                walk << " click " << v->Name;
                SendClick(d->Page1, v->Left + std::min(v->Width, 8) / 2, v->Top + std::min(v->Height, 8) / 2);
                break;
            }
            case 2:
                walk << " ^A";
                Ctrl(d, 'A');
                break;
            case 3:
                walk << " ^C";
                Ctrl(d, 'C');
                break;
            case 4:
                walk << " ^X";
                Ctrl(d, 'X');
                break;
            case 5:
                walk << " Del";
                SendKey(d->Page1, VK_DELETE);
                break;
            case 6:
                walk << " ^V";
                PasteAt(d, 20 + pick(400), 20 + pick(300));
                break;
            case 7:
                walk << " ^Z";
                Ctrl(d, 'Z');
                break;
            case 8:
                walk << " ^Y";
                Ctrl(d, 'Y');
                break;
            case 9: {
                std::vector<int> seen;
                for (int i = 0; i < int(d->Tab1->Tabs().size()); ++i)
                    if (d->Tab1->TabRect(i).Right <= d->Tab1->Width()) seen.push_back(i);
                if (seen.empty()) break;
                const int tab = seen[size_t(pick(int(seen.size())))];
                walk << " tab" << tab;
                ShowTab(d, tab);
                break;
            }
            case 10: {
                // The first page's tab, then 删除页, asked only while there
                // is a page to keep.
                TToolbarButton97* button = d->ToolButton("btnDeletePage");
                if (!button->Enabled() || report.Pages.Count() < 2) break;
                walk << " tab0 删除页";
                ShowTab(d, 0);
                script.ExpectMessage("删除该页吗?", IDYES);
                SendClick(button);
                break;
            }
            }
            const auto at = [&] { return "after step " + std::to_string(step) + ":" + walk.str(); };
            for (int p = 0; p < report.Pages.Count(); ++p)
                for (auto& o : report.Pages[p]->Objects)
                    if (auto* sub = dynamic_cast<TRMSubReportView*>(o.get())) {
                        ASSERT_NE(sub->SubPage, 0) << sub->Name << " on page " << p << " " << at();
                    }
            ASSERT_EQ(int(d->Tab1->Tabs().size()), report.Pages.Count()) << at();
        }
        if (d->IsReportModified()) script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomWalk, testing::Values(20261215u, 7u, 65u),
                         [](const auto& info) { return "seed" + std::to_string(info.param); });

} // namespace
