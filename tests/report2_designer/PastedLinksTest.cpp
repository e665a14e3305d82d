// A paste renames what it copies when the names are taken, and the pasted
// objects name one another: a data band its child band, a group header its
// data band. Driven by the keys a person uses, every paste keeps those
// links on the copies, so each row the pasted copy prints comes with its
// child row and under its group header: in the designer's preview at once
// (Ctrl+P), after Ctrl+Z and Ctrl+Y, and built again from the saved file.
// 删除页 on a page takes the pages only its sub-reports showed, which
// would otherwise print as pages of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "DialogSeam.h"
#include "Registry.h"
#include "TestKit.h"
#include "report2/designer/FR_DesignerForm.h"
#include "report2/model/FR_Report.h"
#include "report2/model/FR_Startup.h"
#include "report2/model/FR_TextLayout.h"
#include "report2/preview/FR_Preview.h"
#include "report2_designer/DesignerWindowFixture.h"
#include "support/BadExpressions.h"
#include "support/Report2Start.h"

namespace {

std::vector<std::string> BuiltTexts(TfrEMFPages& pages) {
    std::vector<std::string> out;
    for (int i = 0; i < pages.Count(); ++i) {
        pages.ReadPageObjects(i);
        for (auto& v : pages[i].Page->Views)
            for (std::string l : v->Memo) {
                l.erase(std::remove(l.begin(), l.end(), frParagraphMark), l.end());
                if (!l.empty()) out.push_back(l);
            }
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
    // Each row's child row follows it before the next row of its list.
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

TfrBandView* AddBand(TfrPage* page, const std::string& name, int type, int top, int height, const std::string& source) {
    auto* b = static_cast<TfrBandView*>(page->Add(CreateReportObject(gtBand, "")));
    b->SetBandType(type);
    b->Name = name;
    b->SetBounds(0, top, 700, height);
    b->FormatStr = source;
    return b;
}

TfrView* AddText(TfrPage* page, const std::string& name, int left, int top, const std::string& line) {
    TfrView* m = page->Add(CreateReportObject(gtMemo, ""));
    m->Name = name;
    m->SetBounds(left, top, 150, 18);
    m->Memo = {line};
    return m;
}

TfrSubReportView* AddSub(TfrPage* page, const std::string& name, int left, int top, int shows) {
    auto* s = static_cast<TfrSubReportView*>(page->Add(CreateReportObject(gtSubReport, "")));
    s->Name = name;
    s->SetBounds(left, top, 150, 16);
    s->SubPage = shows;
    return s;
}

TfrDesignerForm* Designer(TCustomForm* f) { return dynamic_cast<TfrDesignerForm*>(f); }
void Ctrl(TfrDesignerForm* d, Word k) { SendKey(d->PageBox, k, TShiftState{ssCtrl}); }
void ShowTab(TfrDesignerForm* d, int i) {
    const TRect tab = d->Tab1->TabRect(i);
    SendClick(d->Tab1, tab.Left + 5, tab.Top + 5);
}
void ClickOn(TfrDesignerForm* d, const TfrView* v) {
    SendClick(d->PageBox, v->Left + v->Width / 2, v->Top + v->Height / 2);
}
// A click on the band's strip, left of anything on it.
void ClickBand(TfrDesignerForm* d, const TfrView* band) { SendClick(d->PageBox, 5, band->Top + band->Height / 2); }

// A report file of the test's own. Page 0: the one-record band Host with
// SubReport1 showing the list (page 1), where the group header Grp
// (Master Rows) prints "组" over each record of the band Rows ("内" and the
// record's number, ChildBand RowChild), whose child band prints "子".
// Page 2, Other, prints on its own: a one-record band OtherHost at 300,
// nothing above it; page 3 is empty and prints on its own as well. With
// nested, Rows holds Inner showing page 4: two
// records "孙" and the number, each with its child row "末".
class PastedLinks : public DesignerOnOwnFile {
protected:
    PastedLinks() : DesignerOnOwnFile("fr-links-") {}
    void makeReport(bool nested) {
        report = std::make_unique<TfrReport>(nullptr);
        CurrentReport = report.get();
        TfrPage* first = report->Pages[report->Pages.Add()];
        AddBand(first, "Host", btMasterData, 0, 60, "1");
        AddSub(first, "SubReport1", 100, 10, 1);
        TfrPage* list = report->Pages[report->Pages.Add()];
        AddBand(list, "Grp", btGroupHeader, 0, 20, "[LINE#]")->Master = "Rows";
        AddText(list, "GrpText", 100, 0, "组");
        AddBand(list, "Rows", btMasterData, 40, 20, "3")->ChildBand = "RowChild";
        AddText(list, "RowText", 100, 40, "内[LINE#]");
        AddBand(list, "RowChild", btChild, 80, 20, "");
        AddText(list, "ChildText", 100, 80, "子");
        TfrPage* other = report->Pages[report->Pages.Add()];
        AddBand(other, "OtherHost", btMasterData, 300, 60, "1");
        report->Pages.Add();
        if (nested) {
            AddSub(list, "Inner", 300, 42, 4);
            TfrPage* inner = report->Pages[report->Pages.Add()];
            AddBand(inner, "InnerRows", btMasterData, 0, 20, "2")->ChildBand = "InnerChild";
            AddText(inner, "InnerText", 100, 0, "孙[LINE#]");
            AddBand(inner, "InnerChild", btChild, 40, 20, "");
            AddText(inner, "InnerChildText", 100, 40, "末");
        }
        report->WriteReportFile(file);
        report = std::make_unique<TfrReport>(nullptr);
        CurrentReport = report.get();
        ASSERT_TRUE(report->ReadReportFile(file));
        report->ShowProgress = false;
    }
    // What the designer's preview built from the report as it stands.
    std::vector<std::string> previewed(TfrDesignerForm* d) {
        std::vector<std::string> texts;
        script.ExpectForm("TfrPreviewForm", mrCancel, {}, [&](TCustomForm* f) {
            auto* preview = dynamic_cast<TfrPreviewForm*>(f);
            ASSERT_TRUE(preview && preview->Pages);
            texts = BuiltTexts(*preview->Pages);
        });
        Ctrl(d, 'P');
        return texts;
    }
    // The saved file built afresh.
    std::vector<std::string> built() {
        TfrReport again(nullptr);
        CurrentReport = &again;
        EXPECT_TRUE(again.ReadReportFile(file));
        again.ShowProgress = false;
        EXPECT_TRUE(again.BuildReport());
        std::vector<std::string> texts = BuiltTexts(again.EMFPages);
        CurrentReport = report.get();
        return texts;
    }

};

struct LinkCase {
    const char* name;
    bool nested;
    // Keys from the first page with nothing selected; the last is a paste.
    std::function<void(TfrDesignerForm*, TfrReport&)> keys;
    int runs;       // how often the list prints afterwards
    int runsUndone; // and with the last paste undone
};
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

// Checked as the keys left it, or with the last paste undone and checked,
// then redone.
enum class After { Done, UndoneAndRedone };
std::string AfterName(After a) { return a == After::Done ? "done" : "undoneAndRedone"; }

class PastedList : public PastedLinks, public testing::WithParamInterface<std::tuple<LinkCase, After>> {};

// The last pasted sub-report on the page at index.
TfrView* LastSub(TfrReport& r, int page) {
    TfrView* last = nullptr;
    for (auto& o : r.Pages[page]->Views)
        if (o->Typ == gtSubReport) last = o.get();
    return last;
}

TEST_P(PastedList, printsEveryRowWithItsChildRowUnderItsGroup) {
    const auto& [c, after] = GetParam();
    makeReport(c.nested);
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = Designer(f);
        ASSERT_TRUE(d);
        EXPECT_EQ(RowFault(previewed(d), 1, c.nested), "");
        c.keys(d, *report);
        if (after == After::UndoneAndRedone) {
            Ctrl(d, 'Z');
            EXPECT_EQ(RowFault(previewed(d), c.runsUndone, c.nested), "") << "undone";
            Ctrl(d, 'Y');
        }
        EXPECT_EQ(RowFault(previewed(d), c.runs, c.nested), "") << "previewed";
        Ctrl(d, 'S');
        EXPECT_FALSE(d->IsReportModified());
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(RowFault(built(), c.runs, c.nested), "") << "built from the saved file";
}

void CopySub(TfrDesignerForm* d, TfrReport& r) {
    ClickOn(d, r.ObjectByName("SubReport1"));
    Ctrl(d, 'C');
}

INSTANTIATE_TEST_SUITE_P(
    PastedLinks, PastedList,
    testing::Combine(
        testing::Values(
            // Beside itself: the copy of the list page has its bands renamed.
            LinkCase{"copyPaste", false,
                     [](TfrDesignerForm* d, TfrReport& r) {
                         CopySub(d, r);
                         Ctrl(d, 'V');
                     },
                     2, 1},
            // Cut, the page goes; the second paste renames.
            LinkCase{"cutPasteTwice", false,
                     [](TfrDesignerForm* d, TfrReport& r) {
                         ClickOn(d, r.ObjectByName("SubReport1"));
                         Ctrl(d, 'X');
                         Ctrl(d, 'V');
                         Ctrl(d, 'V');
                     },
                     2, 1},
            LinkCase{"pastedTwice", false,
                     [](TfrDesignerForm* d, TfrReport& r) {
                         CopySub(d, r);
                         Ctrl(d, 'V');
                         Ctrl(d, 'V');
                     },
                     3, 2},
            // Onto the band of the page that prints on its own.
            LinkCase{"pastedOntoAnotherPage", false,
                     [](TfrDesignerForm* d, TfrReport& r) {
                         CopySub(d, r);
                         ShowTab(d, 2);
                         ClickBand(d, r.ObjectByName("OtherHost"));
                         Ctrl(d, 'V');
                     },
                     2, 1},
            // The list page's own bands, texts and all, pasted onto the
            // empty page.
            LinkCase{"bandsPastedOntoAnotherPage", false,
                     [](TfrDesignerForm* d, TfrReport&) {
                         ShowTab(d, 1);
                         Ctrl(d, 'A');
                         Ctrl(d, 'C');
                         ShowTab(d, 3);
                         Ctrl(d, 'V');
                     },
                     2, 1},
            // Both pages copied; the inner one's bands as well.
            LinkCase{"nestedCopyPaste", true,
                     [](TfrDesignerForm* d, TfrReport& r) {
                         CopySub(d, r);
                         Ctrl(d, 'V');
                     },
                     2, 1},
            // The copy of a copy: its links name the bands the first paste
            // renamed.
            LinkCase{"pastedCopyCopiedAndPasted", false,
                     [](TfrDesignerForm* d, TfrReport& r) {
                         CopySub(d, r);
                         Ctrl(d, 'V');
                         TfrView* pasted = LastSub(r, 0);
                         ASSERT_NE(pasted, r.ObjectByName("SubReport1"));
                         // Moved off the original, so that a click finds it alone.
                         pasted->Left = 400;
                         ClickOn(d, pasted);
                         Ctrl(d, 'C');
                         Ctrl(d, 'V');
                     },
                     3, 2}),
        testing::Values(After::Done, After::UndoneAndRedone)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + AfterName(std::get<1>(info.param));
    });

// A data band pasted onto a page without the child band it names: the link
// is cleared rather than left naming a band of another page; pasted back
// onto its own page, where that child band stands, it keeps it.
TEST_F(PastedLinks, aLinkToABandThePasteDidNotBringStaysOnlyWhereThatBandStands) {
    makeReport(false);
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = Designer(f);
        ShowTab(d, 1);
        ClickBand(d, report->ObjectByName("Rows"));
        Ctrl(d, 'C');
        ShowTab(d, 2);
        Ctrl(d, 'V');
        TfrBandView* onOther = nullptr;
        for (auto& o : report->Pages[2]->Views)
            if (o->Typ == gtBand && o->Selected) onOther = static_cast<TfrBandView*>(o.get());
        ASSERT_TRUE(onOther);
        EXPECT_NE(onOther->Name, "Rows");
        EXPECT_EQ(onOther->ChildBand, "");
        ShowTab(d, 1);
        Ctrl(d, 'V');
        TfrBandView* onList = nullptr;
        for (auto& o : report->Pages[1]->Views)
            if (o->Typ == gtBand && o->Selected) onList = static_cast<TfrBandView*>(o.get());
        ASSERT_TRUE(onList);
        EXPECT_NE(onList->Name, "Rows");
        EXPECT_EQ(onList->ChildBand, "RowChild");
        script.ExpectMessage("?", IDNO);
    });
    frDesignReport(report.get());
}

// 删除页 on the first page, whose SubReport1 alone showed the list (and
// through it the nested page): both go with it instead of printing as
// pages of their own; Other and the empty page are left, Other first. A paste of the sub-report copied before shows a copy
// of the list, never the first page.
TEST_F(PastedLinks, deletingAPageTakesThePagesOnlyItsSubReportsShowed) {
    makeReport(true);
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = Designer(f);
        TfrPage* other = report->Pages[2];
        CopySub(d, *report);
        script.ExpectMessage("删除该页吗?", IDYES);
        SendClick(d->PgB2);
        ASSERT_EQ(report->Pages.Count(), 2);
        EXPECT_EQ(report->Pages[0], other);
        EXPECT_EQ(d->Tab1->TabCount(), 2);
        EXPECT_EQ(previewed(d), (std::vector<std::string>{}));
        ClickBand(d, report->ObjectByName("OtherHost"));
        Ctrl(d, 'V');
        auto* pasted = static_cast<TfrSubReportView*>(LastSub(*report, 0));
        ASSERT_TRUE(pasted);
        EXPECT_GT(pasted->SubPage, 0);
        EXPECT_EQ(report->Pages.Count(), 4);
        EXPECT_EQ(RowFault(previewed(d), 1, true), "");
        Ctrl(d, 'S');
    });
    frDesignReport(report.get());
    EXPECT_EQ(RowFault(built(), 1, true), "");
}

// ---------------------------------------------------------------- links by kind

// The list a copy comes from, alone on a report's one page: the group
// header Grp (Master Rows) prints "组" over the three records of Rows ("内"
// and the record's number, ChildBand RowChild, whose child band prints
// "子").
void WriteList(const std::string& file) {
    TfrReport made(nullptr);
    CurrentReport = &made;
    TfrPage* list = made.Pages[made.Pages.Add()];
    AddBand(list, "Grp", btGroupHeader, 0, 20, "[LINE#]")->Master = "Rows";
    AddText(list, "GrpText", 100, 0, "组");
    AddBand(list, "Rows", btMasterData, 40, 20, "3")->ChildBand = "RowChild";
    AddText(list, "RowText", 100, 40, "内[LINE#]");
    AddBand(list, "RowChild", btChild, 80, 20, "");
    AddText(list, "ChildText", 100, 80, "子");
    made.WriteReportFile(file);
    CurrentReport = nullptr;
}

// The report pasted into: its one-record data band is named RowChild and
// prints "外"; a child band named Rows stands on the page too, so that a
// pasted child band is left out.
void WriteHost(const std::string& file) {
    TfrReport made(nullptr);
    CurrentReport = &made;
    TfrPage* page = made.Pages[made.Pages.Add()];
    AddBand(page, "RowChild", btMasterData, 300, 20, "1");
    AddText(page, "Outer", 100, 300, "外");
    AddBand(page, "Rows", btChild, 400, 20, "");
    made.WriteReportFile(file);
    CurrentReport = nullptr;
}

class LinksByKind : public PastedLinks {
protected:
    void copyFromList(const std::function<void(TfrDesignerForm*)>& choose) {
        WriteList(file);
        report = std::make_unique<TfrReport>(nullptr);
        CurrentReport = report.get();
        ASSERT_TRUE(report->ReadReportFile(file));
        script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
            choose(Designer(f));
            Ctrl(Designer(f), 'C');
        });
        frDesignReport(report.get());
        WriteHost(file);
        report = std::make_unique<TfrReport>(nullptr);
        CurrentReport = report.get();
        ASSERT_TRUE(report->ReadReportFile(file));
        report->ShowProgress = false;
    }
    // The selected band pasted onto the host's page.
    TfrBandView* pasted(int type) {
        for (auto& o : report->Pages[0]->Views)
            if (o->Typ == gtBand && o->Selected && static_cast<TfrBandView*>(o.get())->GetBandType() == type)
                return static_cast<TfrBandView*>(o.get());
        return nullptr;
    }
};

// The list's bands and texts pasted, with the keys a person uses, into the
// report whose own data band has the child band's name: the child band is
// left out, and said so, as the page has one already. Rows' link to it
// then stays on nothing rather than on the data band of that name, whose
// one record prints once; the pasted rows print without a child row. The
// child band's text, left without its band, prints once where it lies.
TEST_F(LinksByKind, aChildBandLinkNeverStaysOnADataBandOfItsName) {
    copyFromList([](TfrDesignerForm* d) { Ctrl(d, 'A'); });
    const auto judge = [](const std::vector<std::string>& texts) {
        EXPECT_EQ(Count(texts, "外"), 1);
        for (const char* row : {"内1", "内2", "内3"}) EXPECT_EQ(Count(texts, row), 1) << row;
        EXPECT_EQ(Count(texts, "子"), 1);
    };
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = Designer(f);
        script.ExpectMessage("此页已有子带区, 没有粘贴: RowChild", IDOK, "错误");
        Ctrl(d, 'V');
        TfrBandView* rows = pasted(btMasterData);
        ASSERT_TRUE(rows);
        EXPECT_NE(rows->Name, "Rows");
        EXPECT_EQ(rows->ChildBand, "");
        judge(previewed(d));
        Ctrl(d, 'S');
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
    judge(built());
}

// The group header pasted alone into that report, whose Rows is a child
// band: its master names a data band or nothing.
TEST_F(LinksByKind, aGroupsMasterNeverStaysOnABandThatIsNoDataBand) {
    copyFromList([](TfrDesignerForm* d) { ClickBand(d, CurrentReport->ObjectByName("Grp")); });
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        Ctrl(Designer(f), 'V');
        TfrBandView* grp = pasted(btGroupHeader);
        ASSERT_TRUE(grp);
        EXPECT_EQ(grp->Master, "");
        script.ExpectMessage("?", IDNO);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

// ---------------------------------------------------------------- totals

// Foot under Rows on the list page of makeReport, with texts naming Rows
// in their totals: "合" and [COUNT(Rows)], "和" and [SUM([LINE#], Rows)].
void AddFoot(TfrReport& r) {
    TfrPage* list = r.Pages[1];
    AddBand(list, "Foot", btMasterFooter, 120, 20, "");
    AddText(list, "Counted", 100, 120, "合[COUNT(Rows)]");
    AddText(list, "Summed", 300, 120, "和[SUM([LINE#], Rows)]");
}

// Each total as printed.
std::vector<std::string> Totals(const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    for (const std::string& t : texts)
        if (t.rfind("合", 0) == 0 || t.rfind("和", 0) == 0) out.push_back(t);
    std::sort(out.begin(), out.end());
    return out;
}

// A copy of the list pasted beside it, its bands renamed: the copy's totals
// follow Rows' new name and count their own rows, in the preview and built
// from the saved file.
TEST_F(PastedLinks, aTotalNamingItsBandInItsTextFollowsTheRename) {
    makeReport(false);
    AddFoot(*report);
    report->WriteReportFile(file);
    report = std::make_unique<TfrReport>(nullptr);
    CurrentReport = report.get();
    ASSERT_TRUE(report->ReadReportFile(file));
    report->ShowProgress = false;
    const std::vector<std::string> expected{"合3", "合3", "和6", "和6"};
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = Designer(f);
        CopySub(d, *report);
        Ctrl(d, 'V');
        EXPECT_EQ(Totals(previewed(d)), expected);
        Ctrl(d, 'S');
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(Totals(built()), expected);
}

// How many totals "合3" printed in the highlight's fill.
const TColor kLit = TColor(0x00FFFF);
int LitTotals(TfrEMFPages& pages) {
    int n = 0;
    for (int i = 0; i < pages.Count(); ++i) {
        pages.ReadPageObjects(i);
        for (auto& v : pages[i].Page->Views) {
            std::string t = v->Memo.empty() ? std::string() : v->Memo[0];
            t.erase(std::remove(t.begin(), t.end(), frParagraphMark), t.end());
            if (t == "合3" && v->FillColor == kLit) ++n;
        }
    }
    return n;
}

// The count's highlight names Rows as its text does: on the copy it follows
// Rows' new name, so each run lights its own total, in the preview and
// built from the saved file, rather than stopping the build.
TEST_F(PastedLinks, aHighlightNamingItsBandFollowsTheRename) {
    makeReport(false);
    AddFoot(*report);
    auto* counted = static_cast<TfrMemoView*>(report->ObjectByName("Counted"));
    counted->HighlightStr = "COUNT(Rows) = 3";
    counted->Highlight.FillColor = kLit;
    report->WriteReportFile(file);
    report = std::make_unique<TfrReport>(nullptr);
    CurrentReport = report.get();
    ASSERT_TRUE(report->ReadReportFile(file));
    report->ShowProgress = false;
    int litInPreview = -1;
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = Designer(f);
        CopySub(d, *report);
        Ctrl(d, 'V');
        script.ExpectForm("TfrPreviewForm", mrCancel, {}, [&](TCustomForm* p) {
            auto* preview = dynamic_cast<TfrPreviewForm*>(p);
            ASSERT_TRUE(preview && preview->Pages);
            litInPreview = LitTotals(*preview->Pages);
        });
        Ctrl(d, 'P');
        Ctrl(d, 'S');
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(litInPreview, 2);
    TfrReport again(nullptr);
    CurrentReport = &again;
    ASSERT_TRUE(again.ReadReportFile(file));
    again.ShowProgress = false;
    ASSERT_TRUE(again.BuildReport());
    EXPECT_EQ(LitTotals(again.EMFPages), 2) << "built from the saved file";
    CurrentReport = report.get();
}

// A text whose total names a band the page lacks, pasted alone onto a
// page without it: the build stops naming that band.
TEST_F(PastedLinks, aTotalOfABandThePageLacksIsNamed) {
    makeReport(false);
    AddFoot(*report);
    report->WriteReportFile(file);
    report = std::make_unique<TfrReport>(nullptr);
    CurrentReport = report.get();
    ASSERT_TRUE(report->ReadReportFile(file));
    report->ShowProgress = false;
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = Designer(f);
        ShowTab(d, 1);
        ClickOn(d, report->ObjectByName("Counted"));
        Ctrl(d, 'C');
        ShowTab(d, 2);
        ClickBand(d, report->ObjectByName("OtherHost"));
        Ctrl(d, 'V');
        // No preview follows a build that stopped.
        script.ExpectMessage("计算时发生错误", IDOK, "错误");
        Ctrl(d, 'P');
        ASSERT_FALSE(script.Shown().empty());
        EXPECT_EQ(LastParagraph(script.Shown().back().Text), "表达式错误: 没有名为“Rows”的数据带区");
        script.ExpectMessage("?", IDNO);
    });
    frDesignReport(report.get());
}

// ---------------------------------------------------------------- 删除页

// 删除页 on the first page while a sub-report on another page shows the
// list: the list stays, shown by that sub-report, and the page left first
// is one no sub-report shows, so the list prints once, inside it.
TEST_F(PastedLinks, deletingTheFirstPageLeavesItToAPageOfTheReportsOwn) {
    report = std::make_unique<TfrReport>(nullptr);
    CurrentReport = report.get();
    TfrPage* firstPage = report->Pages[report->Pages.Add()];
    AddBand(firstPage, "First", btMasterData, 0, 40, "1");
    AddText(firstPage, "FirstText", 100, 0, "首");
    TfrPage* listPage = report->Pages[report->Pages.Add()];
    AddBand(listPage, "Grp", btGroupHeader, 0, 20, "[LINE#]")->Master = "Rows";
    AddText(listPage, "GrpText", 100, 0, "组");
    AddBand(listPage, "Rows", btMasterData, 40, 20, "3")->ChildBand = "RowChild";
    AddText(listPage, "RowText", 100, 40, "内[LINE#]");
    AddBand(listPage, "RowChild", btChild, 80, 20, "");
    AddText(listPage, "ChildText", 100, 80, "子");
    TfrPage* otherPage = report->Pages[report->Pages.Add()];
    AddBand(otherPage, "OtherHost", btMasterData, 0, 60, "1");
    AddSub(otherPage, "SubReport1", 100, 10, 1);
    report->WriteReportFile(file);
    report = std::make_unique<TfrReport>(nullptr);
    CurrentReport = report.get();
    ASSERT_TRUE(report->ReadReportFile(file));
    report->ShowProgress = false;
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = Designer(f);
        TfrPage *list = report->Pages[1], *other = report->Pages[2];
        script.ExpectMessage("删除该页吗?", IDYES);
        SendClick(d->PgB2);
        ASSERT_EQ(report->Pages.Count(), 2);
        EXPECT_EQ(report->Pages[0], other);
        EXPECT_EQ(report->Pages[1], list);
        EXPECT_EQ(static_cast<TfrSubReportView*>(report->ObjectByName("SubReport1"))->SubPage, 1);
        EXPECT_EQ(RowFault(previewed(d), 1, false), "");
        Ctrl(d, 'S');
    });
    frDesignReport(report.get());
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
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = Designer(f);
        const auto pick = [&](int n) { return int(random() % unsigned(n)); };
        for (int step = 0; step < 120; ++step) {
            switch (pick(12)) {
            case 0:
            case 1:
            case 11: {
                // A click lands on an object a person can see; on odd steps
                // on a sub-report, which carries pages from page to page.
                TfrPage* page = report->Pages[d->CurrentPageIndex];
                std::vector<TfrView*> seen;
                for (auto& o : page->Views)
                    if (o->Left >= 0 && o->Top >= 0 && o->Left + o->Width / 2 < d->PageBox->Width() &&
                        o->Top + o->Height / 2 < d->PageBox->Height() && (step % 2 == 0 || o->Typ == gtSubReport))
                        seen.push_back(o.get());
                if (seen.empty()) break;
                TfrView* v = seen[size_t(pick(int(seen.size())))];
                walk << " click " << v->Name;
                if (v->Typ == gtBand)
                    ClickBand(d, v);
                else
                    ClickOn(d, v);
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
                SendKey(d->PageBox, VK_DELETE);
                break;
            case 6:
                walk << " ^V";
                Ctrl(d, 'V');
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
                for (int i = 0; i < d->Tab1->TabCount(); ++i)
                    if (d->Tab1->TabRect(i).Right <= d->Tab1->Width()) seen.push_back(i);
                if (seen.empty()) break;
                const int tab = seen[size_t(pick(int(seen.size())))];
                walk << " tab" << tab;
                ShowTab(d, tab);
                break;
            }
            case 10: {
                // The first page's tab, then 删除页.
                if (!d->PgB2->Enabled()) break;
                walk << " tab0 删除页";
                ShowTab(d, 0);
                script.ExpectMessage("删除该页吗?", IDYES);
                SendClick(d->PgB2);
                break;
            }
            }
            const auto at = [&] { return "after step " + std::to_string(step) + ":" + walk.str(); };
            for (int p = 0; p < report->Pages.Count(); ++p)
                for (auto& o : report->Pages[p]->Views)
                    if (o->Typ == gtSubReport) {
                        ASSERT_NE(static_cast<TfrSubReportView*>(o.get())->SubPage, 0)
                            << o->Name << " on page " << p << " " << at();
                    }
            ASSERT_EQ(d->Tab1->TabCount(), report->Pages.Count()) << at();
        }
        if (d->IsReportModified()) script.ExpectMessage("?", IDNO);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomWalk, testing::Values(20261215u, 7u, 65u),
                         [](const auto& info) { return "seed" + std::to_string(info.param); });

} // namespace
