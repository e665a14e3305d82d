// The designer's undo and redo histories and its clipboard: changes come
// back as they were, in their places and drawing order, within 100 steps
// and on their own page; copies paste with fresh names where the mouse is.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "report/designer/RM_DesignHistory.h"
#include "report/model/RM_Report.h"

namespace {

// A report with two pages, a surface on page 0 and one history; each undo record from the surface
// is stored with the current page index, and modified counts the history's change notices.
struct Designer {
    TRMReport report;
    TRMDesignHistory history;
    TRMDesignSurface s;
    int pageIndex = 0;
    int modified = 0;
    // The surface starts on page 0 before the body adds the second page.
    Designer() : s(report.Pages[0]) {
        report.Pages.Add();
        // Both callbacks capture this, so a Designer must stay where it was built.
        s.OnRecordUndo = [this](TRMUndoKind k) { history.RecordUndo(k, s.Page(), pageIndex); };
        history.OnModified = [this] { ++modified; };
    }
    void goToPage(int i) {
        pageIndex = i;
        s.SetPage(report.Pages[i]);
    }
    // Adds a 40 by 20 memo at (l, t) on the current page with a name unique in the report; as the
    // tests show, these run Memo1, Memo2, … in order of creation.
    TRMMemoView* memo(int l, int t, const std::string& text = "") {
        auto* m = static_cast<TRMMemoView*>(s.Page()->Add(std::make_unique<TRMMemoView>()));
        m->CreateUniqueName(&report);
        m->SetBounds(l, t, 40, 20);
        m->Memo = {text};
        return m;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto& o : s.Page()->Objects) out.push_back(o->Name);
        return out;
    }
    // Both act on the current page with its index and return false when no entry applies.
    bool undo() { return history.Undo(s.Page(), pageIndex); }
    bool redo() { return history.Redo(s.Page(), pageIndex); }
};

TEST(History, aMoveComesBackWithUndoGoesAgainWithRedoAndANewChangeDropsRedo) {
    Designer d;
    TRMMemoView* m = d.memo(40, 40);
    d.s.SelectOnly(m);
    // Ctrl with an arrow moves the selection by one pixel (40 to 41) and records one undo entry.
    d.s.ArrowKey(1, 0, TShiftState{ssCtrl});
    EXPECT_EQ(m->Left, 41);
    EXPECT_EQ(d.history.UndoCount(), 1);
    ASSERT_TRUE(d.undo());
    // The object is read again from the page rather than through the pointer taken before the
    // undo.
    m = static_cast<TRMMemoView*>(d.s.Page()->Objects[0].get());
    EXPECT_EQ(m->Left, 40);
    EXPECT_EQ(d.history.RedoCount(), 1);
    ASSERT_TRUE(d.redo());
    EXPECT_EQ(d.s.Page()->Objects[0]->Left, 41);
    d.s.SelectOnly(d.s.Page()->Objects[0].get());
    d.undo();
    EXPECT_EQ(d.history.RedoCount(), 1);
    d.s.SelectOnly(d.s.Page()->Objects[0].get());
    // A new change after an undo empties the redo list, so the redo that was waiting is lost.
    d.s.ArrowKey(0, 1, TShiftState{ssCtrl});
    EXPECT_EQ(d.history.RedoCount(), 0);
    EXPECT_FALSE(d.redo());
}

TEST(History, deletedObjectsComeBackAtTheirPlacesInTheDrawingOrder) {
    Designer d;
    for (int i = 0; i < 5; ++i) d.memo(10 * i, 10 * i, "t" + std::to_string(i));
    const auto before = d.names();
    // Indices 1, 2 and 4 are Memo2, Memo3 and Memo5, so Memo1 and Memo4 remain after the delete.
    for (int i : {1, 2, 4}) d.s.Page()->Objects[size_t(i)]->Selected = true;
    d.s.DeleteSelection(true);
    EXPECT_EQ(d.names(), (std::vector<std::string>{"Memo1", "Memo4"}));
    ASSERT_TRUE(d.undo());
    EXPECT_EQ(d.names(), before);
    // Memo5 is back at index 4, text included.
    EXPECT_EQ(static_cast<TRMMemoView*>(d.s.Page()->Objects[4].get())->Memo, TRMLines{"t4"});
    ASSERT_TRUE(d.redo());
    EXPECT_EQ(d.names(), (std::vector<std::string>{"Memo1", "Memo4"}));
}

TEST(History, bringingToFrontIsUndoneAsTheWholeOrder) {
    Designer d;
    for (int i = 0; i < 4; ++i) d.memo(10 * i, 10 * i);
    const auto before = d.names();
    d.s.Page()->Objects[0]->Selected = true;
    d.s.Page()->Objects[2]->Selected = true;
    // The selected Memo1 and Memo3 move to the end in their old order: Memo1…Memo4 becomes Memo2,
    // Memo4, Memo1, Memo3.
    d.s.BringToFront();
    EXPECT_EQ(d.names(), (std::vector<std::string>{"Memo2", "Memo4", "Memo1", "Memo3"}));
    ASSERT_TRUE(d.undo());
    EXPECT_EQ(d.names(), before);
    ASSERT_TRUE(d.redo());
    EXPECT_EQ(d.names(), (std::vector<std::string>{"Memo2", "Memo4", "Memo1", "Memo3"}));
    // After the redo, index 3 is Memo3, and sending it to the back puts it first.
    d.s.Page()->Objects[3]->Selected = true;
    d.s.SendToBack();
    EXPECT_EQ(d.names().front(), "Memo3");
}

TEST(History, theHundredAndFirstChangeDropsTheOldest) {
    Designer d;
    TRMMemoView* m = d.memo(40, 40);
    d.s.SelectOnly(m);
    // 101 moves take Left from 40 to 141, but the history holds only the last 100 of them.
    for (int i = 0; i < 101; ++i) d.s.ArrowKey(1, 0, TShiftState{ssCtrl});
    EXPECT_EQ(m->Left, 141);
    EXPECT_EQ(d.history.UndoCount(), 100);
    while (d.undo()) {
    }
    // Undoing all 100 stops at 41, because the entry of the first move was dropped.
    EXPECT_EQ(d.s.Page()->Objects[0]->Left, 41); // the first step stays
    EXPECT_EQ(d.history.RedoCount(), 100);
}

TEST(History, anEntryOfAnotherPageWaitsForItsPage) {
    Designer d;
    TRMMemoView* m = d.memo(40, 40);
    d.s.SelectOnly(m);
    d.s.ArrowKey(1, 0, TShiftState{ssCtrl});
    // Page 1 has no entry, so the undo fails there and page 0's entry stays in the history.
    d.goToPage(1);
    EXPECT_FALSE(d.undo());
    EXPECT_EQ(d.history.UndoCount(), 1);
    d.goToPage(0);
    EXPECT_TRUE(d.undo());
    EXPECT_EQ(d.s.Page()->Objects[0]->Left, 40);
}

TEST(History, anEntryWhoseObjectIsGoneIsSkipped) {
    Designer d;
    TRMMemoView* a = d.memo(40, 40);
    TRMMemoView* b = d.memo(100, 40);
    a->Selected = b->Selected = true;
    d.s.ArrowKey(1, 0, TShiftState{ssCtrl});
    // With a removed from the page, the undo restores only b to 100 and does not bring a back.
    d.s.Page()->Delete(a); // replaced outside the history
    ASSERT_TRUE(d.undo());
    ASSERT_EQ(d.s.Page()->Objects.size(), 1u);
    EXPECT_EQ(d.s.Page()->Objects[0]->Left, 100);
}

TEST(History, undoOfADeleteARestrictionHeldBackBringsNothingBackTwice) {
    Designer d;
    TRMMemoView* kept = d.memo(10, 10);
    d.memo(60, 10);
    // rsDontDelete keeps Memo1 through the delete, so the undo brings back only Memo2 and Memo1 is
    // not there twice.
    kept->Restrictions = rsDontDelete;
    for (auto& o : d.s.Page()->Objects) o->Selected = true;
    d.s.DeleteSelection(true);
    EXPECT_EQ(d.names(), (std::vector<std::string>{"Memo1"}));
    ASSERT_TRUE(d.undo());
    EXPECT_EQ(d.names(), (std::vector<std::string>{"Memo1", "Memo2"}));
}

TEST(Clipboard, pastingTwicePlacesEachGroupAtTheMouseWithFreshNames) {
    Designer d;
    TRMMemoView* a = d.memo(40, 40, "甲");
    TRMMemoView* b = d.memo(100, 60, "乙");
    d.memo(300, 300); // left out of the copy
    a->Selected = b->Selected = true;
    RMCopySelection(d.s.Page(), 0);
    // The third memo was not selected, so the copy is not a whole page.
    EXPECT_FALSE(RMDesignClipboard().CopiedWholePage);
    auto first = RMPasteClipboard(d.s, 0, 200, 200);
    ASSERT_EQ(first.size(), 2u);
    // The first copied object goes to the mouse point and the second keeps its offset (60, 20)
    // from the first: (200, 200) and (260, 220).
    EXPECT_EQ(first[0]->Rect(), Bounds(200, 200, 40, 20));
    EXPECT_EQ(first[1]->Rect(), Bounds(260, 220, 40, 20));
    auto second = RMPasteClipboard(d.s, 0, 400, 100);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0]->Rect(), Bounds(400, 100, 40, 20));
    std::vector<std::string> names = d.names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
    // Three originals and two pastes of two give seven objects, and no name appears twice.
    EXPECT_EQ(names.size(), 7u);
    EXPECT_EQ(static_cast<TRMMemoView*>(second[1])->Memo, TRMLines{"乙"});
    EXPECT_EQ(d.s.SelectionCount(), 2);
    // The pasted ones are one inserted entry: undo takes them away.
    d.history.RecordUndo(ukInserted, d.s.Page(), 0);
    ASSERT_TRUE(d.undo());
    EXPECT_EQ(d.s.Page()->Objects.size(), 5u);
}

TEST(Clipboard, aWholePageKeepsItsPlacesOnAnotherPageAndAOnceOnlyBandIsDropped) {
    Designer d;
    auto* header = static_cast<TRMBandView*>(d.s.Page()->Add(std::make_unique<TRMBandView>()));
    header->SetBandType(bkPageHeader);
    header->CreateUniqueName(&d.report);
    header->SetBounds(0, 20, 700, 40);
    d.memo(40, 100);
    // Selecting the band and the memo makes the copy a whole page.
    d.s.SelectAllInContext();
    RMCopySelection(d.s.Page(), 0);
    EXPECT_TRUE(RMDesignClipboard().CopiedWholePage);
    d.goToPage(1);
    auto pasted = RMPasteClipboard(d.s, 1, 500, 500);
    ASSERT_EQ(pasted.size(), 2u);
    // A whole page keeps its original places; the mouse point (500, 500) is ignored.
    EXPECT_EQ(pasted[0]->Rect(), Bounds(0, 20, 700, 40));
    EXPECT_EQ(pasted[1]->Rect(), Bounds(40, 100, 40, 20));
    // Again on the same page: the header is there already.
    pasted = RMPasteClipboard(d.s, 1, 500, 500);
    ASSERT_EQ(pasted.size(), 1u);
    EXPECT_EQ(pasted[0]->ObjectType, rmgtMemo);
}

// A sub-report copied while it showed no page of its report (its page
// number past the report's pages) carries none: pasted where that number
// names a page, it shows none, not a page another sub-report owns.
TEST(Clipboard, aSubReportCopiedWithoutAPageShowsNoneWherePasted) {
    Designer d;
    auto* sub = static_cast<TRMSubReportView*>(d.s.Page()->Add(std::make_unique<TRMSubReportView>()));
    sub->CreateUniqueName(&d.report);
    sub->SetBounds(40, 40, 100, 20);
    // Page number 2 is past the report's two pages (0 and 1), so the copy carries no page.
    sub->SubPage = 2;
    sub->Selected = true;
    RMCopySelection(d.s.Page(), 0);
    EXPECT_TRUE(RMDesignClipboard().Pages.empty());
    // A third page now makes 2 a real page number.
    d.report.Pages.Add();
    // The carried pages are read before the paste and then handed, with the pasted objects, to
    // RMPasteCarriedPages, which returns nothing here.
    std::vector<TRMPageCopy> copies = RMReadCarriedPages();
    auto pasted = RMPasteClipboard(d.s, 0, 200, 200);
    ASSERT_EQ(pasted.size(), 1u);
    EXPECT_TRUE(RMPasteCarriedPages(d.s.Page(), pasted, std::move(copies)).empty());
    // The pasted sub-report shows no page (-1) instead of the page that number now names.
    EXPECT_EQ(static_cast<TRMSubReportView*>(pasted[0])->SubPage, -1);
}

} // namespace
