// A sub-report moved in the designer by the keys a person uses (Ctrl+C,
// Ctrl+X, Ctrl+V, Delete, Ctrl+Z and the page tabs) keeps showing a page of
// its own: never its own page, a missing one, one leading back to its own
// page, or one another sub-report shows, since the engine prints such a
// page once. Delete and Cut take the page the sub-report showed in the
// same undo step; a paste brings a copy of the page its copy showed. Each
// case is saved with Ctrl+S and built again from the file, where every
// sub-report prints its page's rows once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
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
#include "report2_designer/DesignerWindowFixture.h"
#include "support/Report2Start.h"

namespace {

TfrSubReportView* AsSub(TfrView* v) { return v && v->Typ == gtSubReport ? static_cast<TfrSubReportView*>(v) : nullptr; }

std::vector<TfrSubReportView*> SubReports(TfrReport& report) {
    std::vector<TfrSubReportView*> subs;
    for (int p = 0; p < report.Pages.Count(); ++p)
        for (auto& o : report.Pages[p]->Views)
            if (TfrSubReportView* s = AsSub(o.get())) subs.push_back(s);
    return subs;
}

int PageOf(TfrReport& report, const TfrView* v) {
    for (int p = 0; p < report.Pages.Count(); ++p)
        for (auto& o : report.Pages[p]->Views)
            if (o.get() == v) return p;
    return -1;
}

// Whether the page at index to is from, or is shown from it through
// sub-reports.
bool Leads(TfrReport& report, int from, int to) {
    std::vector<int> seen{from}, todo{from};
    while (!todo.empty()) {
        const int p = todo.back();
        todo.pop_back();
        if (p == to) return true;
        for (auto& o : report.Pages[p]->Views)
            if (TfrSubReportView* s = AsSub(o.get());
                s && s->SubPage >= 0 && s->SubPage < report.Pages.Count() &&
                std::find(seen.begin(), seen.end(), s->SubPage) == seen.end()) {
                seen.push_back(s->SubPage);
                todo.push_back(s->SubPage);
            }
    }
    return false;
}

// What is wrong with the report's sub-reports, or "" when nothing is: each
// shows a page that stands, is not its own and leads not back to it, that
// no other shows; and every page but the first is shown by one.
std::string Fault(TfrReport& report) {
    std::map<int, std::string> shownBy;
    for (TfrSubReportView* s : SubReports(report)) {
        const int host = PageOf(report, s);
        if (s->SubPage < 0 || s->SubPage >= report.Pages.Count())
            return s->Name + " shows page " + std::to_string(s->SubPage) + " of " +
                   std::to_string(report.Pages.Count());
        if (s->SubPage == host) return s->Name + " shows its own page";
        if (Leads(report, s->SubPage, host)) return s->Name + "'s page leads back to its own";
        if (shownBy.count(s->SubPage)) return s->Name + " and " + shownBy[s->SubPage] + " show one page";
        shownBy[s->SubPage] = s->Name;
    }
    for (int p = 1; p < report.Pages.Count(); ++p)
        if (!shownBy.count(p)) return "page " + std::to_string(p) + " is shown by no sub-report";
    return "";
}

// Every text of every built page, in order.
std::vector<std::string> BuiltTexts(TfrReport& report) {
    std::vector<std::string> out;
    for (int i = 0; i < report.EMFPages.Count(); ++i) {
        report.EMFPages.ReadPageObjects(i);
        for (auto& v : report.EMFPages[i].Page->Views)
            for (std::string l : v->Memo) {
                l.erase(std::remove(l.begin(), l.end(), frParagraphMark), l.end());
                if (!l.empty()) out.push_back(l);
            }
    }
    return out;
}

// How often each text stands in the list.
std::map<std::string, int> Counted(const std::vector<std::string>& texts) {
    std::map<std::string, int> n;
    for (const std::string& t : texts) ++n[t];
    return n;
}

TfrBandView* AddBandTo(TfrPage* page, const std::string& name, int type, int top, int height,
                       const std::string& source) {
    auto* b = static_cast<TfrBandView*>(page->Add(CreateReportObject(gtBand, "")));
    b->SetBandType(type);
    b->Name = name;
    b->SetBounds(0, top, 700, height);
    b->FormatStr = source;
    return b;
}

TfrView* AddTextTo(TfrPage* page, const std::string& name, int left, int top, const std::string& line) {
    TfrView* m = page->Add(CreateReportObject(gtMemo, ""));
    m->Name = name;
    m->SetBounds(left, top, 200, 18);
    m->Memo = {line};
    return m;
}

TfrSubReportView* AddSubTo(TfrPage* page, const std::string& name, int left, int top, int shows) {
    auto* s = static_cast<TfrSubReportView*>(page->Add(CreateReportObject(gtSubReport, "")));
    s->Name = name;
    s->SetBounds(left, top, 200, 30);
    s->SubPage = shows;
    return s;
}

// A report file in the test's own folder, its designer driven by a script.
// The list page (page 1) holds three records, each "子行" and its number,
// shown by SubReport1 on the first page's one-record band; with nested,
// each record also shows page 2 (three "孙行" records) through Inner.
class SubReportClipboard : public DesignerOnOwnFile {
protected:
    SubReportClipboard() : DesignerOnOwnFile("fr-subclip-") {}
    // The report written to the file and read back as the designer gets it.
    void makeReport(bool nested) {
        report = std::make_unique<TfrReport>(nullptr);
        CurrentReport = report.get();
        TfrPage* first = report->Pages[report->Pages.Add()];
        AddBandTo(first, "Host", btMasterData, 0, 60, "1");
        AddSubTo(first, "SubReport1", 100, 10, 1);
        TfrPage* list = report->Pages[report->Pages.Add()];
        AddBandTo(list, "Rows", btMasterData, 0, 40, "3");
        AddTextTo(list, "Row", 20, 0, "子行[LINE#]");
        if (nested) {
            AddSubTo(list, "Inner", 300, 5, 2);
            TfrPage* inner = report->Pages[report->Pages.Add()];
            AddBandTo(inner, "InnerRows", btMasterData, 0, 20, "3");
            AddTextTo(inner, "InnerRow", 20, 0, "孙行[LINE#]");
        }
        reload();
    }
    void reload() {
        report->WriteReportFile(file);
        report = std::make_unique<TfrReport>(nullptr);
        CurrentReport = report.get();
        ASSERT_TRUE(report->ReadReportFile(file));
    }
    // The saved file built afresh: every text printed.
    std::vector<std::string> built() {
        TfrReport again(nullptr);
        CurrentReport = &again;
        EXPECT_TRUE(again.ReadReportFile(file));
        again.ShowProgress = false;
        EXPECT_TRUE(again.BuildReport());
        std::vector<std::string> texts = BuiltTexts(again);
        CurrentReport = report.get();
        return texts;
    }
    static TfrDesignerForm* designer(TCustomForm* f) { return dynamic_cast<TfrDesignerForm*>(f); }

public:
    static void key(TfrDesignerForm* d, Word k, TShiftState shift = {}) { SendKey(d->PageBox, k, shift); }
    static void ctrl(TfrDesignerForm* d, Word k) { key(d, k, TShiftState{ssCtrl}); }
    static void showTab(TfrDesignerForm* d, int i) {
        const TRect tab = d->Tab1->TabRect(i);
        SendClick(d->Tab1, tab.Left + 5, tab.Top + 5);
    }
    // A click in the middle of the object, on the page it stands on.
    static void clickOn(TfrDesignerForm* d, const TfrView* v) {
        SendClick(d->PageBox, v->Left + v->Width / 2, v->Top + v->Height / 2);
    }

protected:
};

struct MoveCase {
    const char* name;
    bool nested;
    // The keys after SubReport1 was clicked on the first page.
    std::function<void(TfrDesignerForm*)> keys;
    int pages;            // the report's pages afterwards
    int rowsPrinted;      // how often each "子行" record prints
    int innerRowsPrinted; // how often each "孙行" record prints
};
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class MovedSubReport : public SubReportClipboard, public testing::WithParamInterface<MoveCase> {};

// The tabs follow the pages at every step, so a page that went is gone
// from them at once.
void ExpectTabs(TfrDesignerForm* d, int n) {
    EXPECT_EQ(d->Tab1->TabCount(), n);
    EXPECT_EQ(CurrentReport->Pages.Count(), n);
}

TEST_P(MovedSubReport, showsAPageOfItsOwnAndPrintsItsRowsOnce) {
    const MoveCase& c = GetParam();
    makeReport(c.nested);
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        ASSERT_TRUE(d);
        TfrView* sub = report->ObjectByName("SubReport1");
        clickOn(d, sub);
        ASSERT_TRUE(sub->Selected);
        c.keys(d);
        EXPECT_EQ(Fault(*report), "");
        ExpectTabs(d, c.pages);
        ctrl(d, 'S');
        EXPECT_FALSE(d->IsReportModified());
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
    const auto n = Counted(built());
    for (int i = 1; i <= 3; ++i) {
        const auto rows = n.find("子行" + std::to_string(i));
        EXPECT_EQ(rows == n.end() ? 0 : rows->second, c.rowsPrinted) << "子行" << i;
        const auto inner = n.find("孙行" + std::to_string(i));
        EXPECT_EQ(inner == n.end() ? 0 : inner->second, c.innerRowsPrinted) << "孙行" << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    SubReportClipboard, MovedSubReport,
    testing::Values(
        // Copied and pasted beside itself: the paste shows a copy of the
        // list page, and both print.
        MoveCase{"copyPaste", false,
                 [](TfrDesignerForm* d) {
                     SubReportClipboard::ctrl(d, 'C');
                     SubReportClipboard::ctrl(d, 'V');
                 },
                 3, 2, 0},
        // Pasted onto the page it shows: a copy of that page, printed for
        // each of the list's records as well.
        MoveCase{"pastedOntoThePageItShows", false,
                 [](TfrDesignerForm* d) {
                     SubReportClipboard::ctrl(d, 'C');
                     SubReportClipboard::showTab(d, 1);
                     ASSERT_EQ(d->CurrentPageIndex, 1);
                     SubReportClipboard::ctrl(d, 'V');
                 },
                 3, 4, 0},
        MoveCase{"copyDeletePaste", false,
                 [](TfrDesignerForm* d) {
                     SubReportClipboard::ctrl(d, 'C');
                     SubReportClipboard::key(d, VK_DELETE);
                     ExpectTabs(d, 1);
                     SubReportClipboard::ctrl(d, 'V');
                 },
                 2, 1, 0},
        MoveCase{"twoPastesOfOneCopy", false,
                 [](TfrDesignerForm* d) {
                     SubReportClipboard::ctrl(d, 'C');
                     SubReportClipboard::key(d, VK_DELETE);
                     SubReportClipboard::ctrl(d, 'V');
                     SubReportClipboard::ctrl(d, 'V');
                 },
                 3, 2, 0},
        MoveCase{"cutThenPaste", false,
                 [](TfrDesignerForm* d) {
                     SubReportClipboard::ctrl(d, 'X');
                     ExpectTabs(d, 1);
                     SubReportClipboard::ctrl(d, 'V');
                 },
                 2, 1, 0},
        // Undoing the paste takes the page it brought.
        MoveCase{"cutPasteUndo", false,
                 [](TfrDesignerForm* d) {
                     SubReportClipboard::ctrl(d, 'X');
                     SubReportClipboard::ctrl(d, 'V');
                     SubReportClipboard::ctrl(d, 'Z');
                 },
                 1, 0, 0},
        MoveCase{"deleteThenUndo", false,
                 [](TfrDesignerForm* d) {
                     SubReportClipboard::key(d, VK_DELETE);
                     ExpectTabs(d, 1);
                     SubReportClipboard::ctrl(d, 'Z');
                 },
                 2, 1, 0},
        // The page the sub-report shows holds one of its own: both pages
        // go with it and come back as copies.
        MoveCase{"nestedCopyDeletePaste", true,
                 [](TfrDesignerForm* d) {
                     SubReportClipboard::ctrl(d, 'C');
                     SubReportClipboard::key(d, VK_DELETE);
                     ExpectTabs(d, 1);
                     SubReportClipboard::ctrl(d, 'V');
                 },
                 3, 1, 3},
        MoveCase{"nestedCopyPaste", true,
                 [](TfrDesignerForm* d) {
                     SubReportClipboard::ctrl(d, 'C');
                     SubReportClipboard::ctrl(d, 'V');
                 },
                 5, 2, 6}),
    [](const auto& info) { return std::string(info.param.name); });

// A preview between a paste and its undo (Ctrl+P, Esc, Ctrl+Z): the build
// leaves the design's pages and objects where they stand, so the undo
// still finds the pasted sub-report and the pages it brought, and the
// saved design prints every row as often as before the paste.
struct PreviewCase {
    const char* name;
    bool nested;
    int pages;            // the report's pages before the paste, and after its undo
    int pagesPasted;      // and with the paste
    int innerRowsPrinted; // how often each "孙行" record prints
};
void PrintTo(const PreviewCase& c, std::ostream* os) { *os << c.name; }

class UndoneAfterAPreview : public SubReportClipboard, public testing::WithParamInterface<PreviewCase> {};

TEST_P(UndoneAfterAPreview, takesThePasteAndThePagesItBroughtBack) {
    const PreviewCase& c = GetParam();
    makeReport(c.nested);
    report->ShowProgress = false;
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        ASSERT_TRUE(d);
        TfrView* sub = report->ObjectByName("SubReport1");
        clickOn(d, sub);
        ctrl(d, 'C');
        ctrl(d, 'V');
        ExpectTabs(d, c.pagesPasted);
        std::vector<TfrPage*> pages;
        for (int i = 0; i < report->Pages.Count(); ++i) pages.push_back(report->Pages[i]);
        script.ExpectForm("TfrPreviewForm", mrCancel, {}, [](TCustomForm* preview) { SendKey(preview, VK_ESCAPE); });
        ctrl(d, 'P');
        ASSERT_EQ(report->Pages.Count(), c.pagesPasted);
        for (int i = 0; i < report->Pages.Count(); ++i)
            EXPECT_EQ(report->Pages[i], pages[size_t(i)]) << "page " << i << " stands where it stood";
        EXPECT_EQ(report->ObjectByName("SubReport1"), sub) << "and so do its objects";
        ctrl(d, 'Z');
        EXPECT_EQ(Fault(*report), "");
        ExpectTabs(d, c.pages);
        ctrl(d, 'S');
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
    const auto n = Counted(built());
    for (int i = 1; i <= 3; ++i) {
        const auto rows = n.find("子行" + std::to_string(i));
        EXPECT_EQ(rows == n.end() ? 0 : rows->second, 1) << "子行" << i;
        const auto inner = n.find("孙行" + std::to_string(i));
        EXPECT_EQ(inner == n.end() ? 0 : inner->second, c.innerRowsPrinted) << "孙行" << i;
    }
}

INSTANTIATE_TEST_SUITE_P(SubReportClipboard, UndoneAfterAPreview,
                         testing::Values(PreviewCase{"aListPage", false, 2, 3, 0},
                                         // The pasted page holds a sub-report of its own: both
                                         // pages it brought go.
                                         PreviewCase{"aListPageWithItsOwnSubReport", true, 3, 5, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Copied in one report and pasted into another of one page: the paste
// brings the page it showed.
TEST_F(SubReportClipboard, pastedIntoAOnePageReportBringsItsPage) {
    makeReport(false);
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        clickOn(d, report->ObjectByName("SubReport1"));
        ctrl(d, 'C');
    });
    frDesignReport(report.get());
    report = std::make_unique<TfrReport>(nullptr);
    CurrentReport = report.get();
    AddBandTo(report->Pages[report->Pages.Add()], "Host", btMasterData, 0, 60, "1");
    reload();
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        ctrl(d, 'V');
        ASSERT_EQ(report->Pages.Count(), 2);
        ExpectTabs(d, 2);
        auto* pasted = AsSub(report->ObjectByName("SubReport1"));
        ASSERT_TRUE(pasted);
        EXPECT_EQ(pasted->SubPage, 1);
        ASSERT_TRUE(report->Pages[1]->ObjectByName("Row"));
        EXPECT_EQ(report->Pages[1]->ObjectByName("Row")->Memo, TfrLines{"子行[LINE#]"});
        ctrl(d, 'S');
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(built(), (std::vector<std::string>{"子行1", "子行2", "子行3"}));
}

// Random clicks, selections, cuts, copies, pastes, deletions, undos, redos
// and page changes, from a fixed seed: after every step each sub-report
// shows a page of its own and no page is left that none shows.
TEST_F(SubReportClipboard, aRandomWalkOfClipboardKeysKeepsEverySubReportOnAPageOfItsOwn) {
    makeReport(true);
    std::mt19937 random(20261214);
    std::ostringstream walk;
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        for (int step = 0; step < 300; ++step) {
            const auto pick = [&](int n) { return int(random() % unsigned(n)); };
            switch (pick(10)) {
            case 0:
            case 1: {
                TfrPage* page = report->Pages[d->CurrentPageIndex];
                if (page->Views.empty()) break;
                TfrView* v = page->Views[size_t(pick(int(page->Views.size())))].get();
                walk << " click " << v->Name;
                clickOn(d, v);
                break;
            }
            case 2: walk << " ^A"; ctrl(d, 'A'); break;
            case 3: walk << " ^C"; ctrl(d, 'C'); break;
            case 4: walk << " ^X"; ctrl(d, 'X'); break;
            case 5: walk << " Del"; key(d, VK_DELETE); break;
            case 6: walk << " ^V"; ctrl(d, 'V'); break;
            case 7: walk << " ^Z"; ctrl(d, 'Z'); break;
            case 8: walk << " ^Y"; ctrl(d, 'Y'); break;
            case 9: {
                // A tab a person sees: those past the bar's end are not.
                std::vector<int> shown;
                for (int i = 0; i < d->Tab1->TabCount(); ++i)
                    if (d->Tab1->TabRect(i).Right <= d->Tab1->Width()) shown.push_back(i);
                if (shown.empty()) break;
                const int tab = shown[size_t(pick(int(shown.size())))];
                walk << " tab" << tab;
                showTab(d, tab);
                break;
            }
            }
            const std::string fault = Fault(*report);
            ASSERT_EQ(fault, "") << "after step " << step << ":" << walk.str();
            ASSERT_EQ(d->Tab1->TabCount(), report->Pages.Count()) << "after step " << step << ":" << walk.str();
            ASSERT_EQ(report->Pages[d->CurrentPageIndex], d->Surface.Page()) << "after step " << step;
        }
        script.ExpectMessage("?", IDNO);
    });
    frDesignReport(report.get());
}

} // namespace
