// Undo and redo of the designer by object ID, and its clipboard of object
// streams: steps of kinds insert, delete, change and order, the cap of
// 100, steps of another page, deletes the restrictions hold back, child
// band links, and copy and paste between designer windows.
#include "DesignFixture.h"

namespace {

using History = DesignTest;

// Undo and redo find the memo by its ID, so the pointer m stays valid and keeps its ID through
// both; recording a new step after an undo must empty the redo list.
TEST_F(History, aMoveIsUndoneAndRedoneAndANewMoveEndsTheRedo) {
    TfrView* m = add(gtMemo, 40, 40, 96, 18, "Memo1");
    const uint32_t id = m->ID;
    // The press at (50, 45) falls inside the memo, which spans 40 to 136 across and 40 to 58 down,
    // so the 40-pixel drag in each direction moves it from (40, 40) to (80, 80).
    drag(50, 45, 90, 85);
    ASSERT_EQ(m->Left, 80);
    ASSERT_TRUE(history.Undo(page, 0));
    EXPECT_EQ(TPoint(m->Left, m->Top), TPoint(40, 40));
    EXPECT_EQ(m->ID, id);
    EXPECT_EQ(history.RedoCount(), 1);
    ASSERT_TRUE(history.Redo(page, 0));
    EXPECT_EQ(TPoint(m->Left, m->Top), TPoint(80, 80));
    // Undoing again leaves one redo step; the later 20-pixel drag records a new step that discards
    // it, so one undo and no redo remain.
    ASSERT_TRUE(history.Undo(page, 0));
    surface.UnselectAll();
    drag(50, 45, 70, 45);
    EXPECT_EQ(history.RedoCount(), 0);
    EXPECT_EQ(history.UndoCount(), 1);
}

// Each Ctrl+Right moves the memo one pixel and records one step: 101 steps take Left from 0 to
// 101, the cap of 100 drops the first, so undoing everything stops at Left 1, not 0.
TEST_F(History, theHundredAndFirstStepDropsTheOldest) {
    TfrView* m = add(gtMemo, 0, 0, 96, 18, "Memo1");
    surface.SelectOnly(m);
    for (int i = 0; i < 101; ++i) surface.ArrowKey(1, 0, TShiftState{ssCtrl});
    EXPECT_EQ(m->Left, 101);
    EXPECT_EQ(history.UndoCount(), 100);
    // Undo returns false once no step for this page is left, which ends the loop.
    while (history.Undo(page, 0)) {}
    EXPECT_EQ(m->Left, 1);
    EXPECT_EQ(history.RedoCount(), 100);
}

// B and D sit at indices 1 and 3; undo must reinsert them at those indices, so both the name order
// and the ID order match the list taken before the delete.
TEST_F(History, undoOfADeletePutsTheObjectsBackInTheirPlacesWithTheirIds) {
    TfrView* a = add(gtMemo, 0, 0, 10, 10, "A");
    TfrView* b = add(gtMemo, 20, 0, 10, 10, "B");
    TfrView* c = add(gtMemo, 40, 0, 10, 10, "C");
    TfrView* d = add(gtMemo, 60, 0, 10, 10, "D");
    const std::vector<uint32_t> ids{a->ID, b->ID, c->ID, d->ID};
    b->Selected = d->Selected = true;
    surface.DeleteSelected();
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "C"}));
    ASSERT_TRUE(history.Undo(page, 0));
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C", "D"}));
    std::vector<uint32_t> after;
    for (auto& v : page->Views) after.push_back(v->ID);
    EXPECT_EQ(after, ids);
    ASSERT_TRUE(history.Redo(page, 0));
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "C"}));
}

// Kept's own restriction shields it, so the delete step must record only Gone; recording Kept too
// would make the undo insert a second Kept.
TEST_F(History, undoOfADeleteTheRestrictionsHeldBackBringsNothingBackTwice) {
    add(gtMemo, 0, 0, 10, 10, "Kept")->Restrictions = restrictNoDelete;
    add(gtMemo, 20, 0, 10, 10, "Gone");
    surface.SelectAll();
    surface.DeleteSelected();
    EXPECT_EQ(names(), (std::vector<std::string>{"Kept"}));
    ASSERT_TRUE(history.Undo(page, 0));
    EXPECT_EQ(names(), (std::vector<std::string>{"Kept", "Gone"}));

    // With deletion barred for the whole designer nothing is removed and no empty step is
    // recorded: the undo count stays 0 after the earlier step was undone.
    DesignerRestrictions = drDontDeleteObj;
    surface.SelectAll();
    surface.DeleteSelected();
    EXPECT_EQ(page->Count(), 2);
    EXPECT_EQ(history.UndoCount(), 0);
}

// Copying records no step, so only the delete is undone, and a second undo returns false.
TEST_F(History, cutAndOneUndoRestoreTheObjectsOnce) {
    add(gtMemo, 0, 0, 10, 10, "A");
    add(gtMemo, 20, 0, 10, 10, "B");
    surface.SelectAll();
    CopySelection(page);
    surface.DeleteSelected();
    EXPECT_EQ(DesignerClipboard().size(), 2u);
    EXPECT_EQ(page->Count(), 0);
    ASSERT_TRUE(history.Undo(page, 0));
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(history.Undo(page, 0));
}

// The step belongs to page 0; undo with page 1 current returns false and keeps the step for the
// later call with page 0.
TEST_F(History, aStepOfAnotherPageWaitsUntilItsPageIsCurrent) {
    TfrView* m = add(gtMemo, 0, 0, 10, 10, "A");
    surface.SelectOnly(m);
    surface.ArrowKey(1, 0, TShiftState{ssCtrl});
    report->Pages.Add();
    EXPECT_FALSE(history.Undo(report->Pages[1], 1));
    EXPECT_EQ(m->Left, 1);
    EXPECT_TRUE(history.Undo(page, 0));
    EXPECT_EQ(m->Left, 0);
}

// A click with the insert tool at (100, 100) places a memo named Memo1; redo must recreate it
// under the same ID and name.
TEST_F(History, undoOfAnInsertRemovesTheObjectAndRedoBringsItBackUnderItsId) {
    surface.Tool = dtInsert;
    click(100, 100);
    ASSERT_EQ(page->Count(), 1);
    const uint32_t id = page->View(0)->ID;
    ASSERT_TRUE(history.Undo(page, 0));
    EXPECT_EQ(page->Count(), 0);
    ASSERT_TRUE(history.Redo(page, 0));
    ASSERT_EQ(page->Count(), 1);
    EXPECT_EQ(page->View(0)->ID, id);
    EXPECT_EQ(page->View(0)->Name, "Memo1");
}

// The master names its child band by text, so the delete step must carry that link for undo to
// restore "Child1" and redo to blank it again.
TEST_F(History, deletingAChildBandClearsTheLinksToItAndUndoRestoresThem) {
    TfrBandView* master = addBand(btMasterData, 0, 20, "MasterData1");
    TfrBandView* child = addBand(btChild, 40, 20, "Child1");
    master->ChildBand = "Child1";
    surface.SelectOnly(child);
    surface.DeleteSelected();
    EXPECT_EQ(master->ChildBand, "");
    ASSERT_TRUE(history.Undo(page, 0));
    EXPECT_EQ(master->ChildBand, "Child1");
    ASSERT_TRUE(history.Redo(page, 0));
    EXPECT_EQ(master->ChildBand, "");
}

// B, third in the list, goes to the front; undo places it back by ID after A, while Fixed, left
// out of undo, stays at index 2.
TEST_F(History, orderStepsRestoreTheOrderByIdAroundObjectsLeftOutOfUndo) {
    add(gtMemo, 0, 0, 10, 10, "A");
    add(gtMemo, 0, 0, 10, 10, "Fixed")->Flags |= TfrView::flNoUndo;
    TfrView* b = add(gtMemo, 0, 0, 10, 10, "B");
    add(gtMemo, 0, 0, 10, 10, "C");
    surface.SelectOnly(b);
    surface.SendToBack();
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "A", "Fixed", "C"}));
    ASSERT_TRUE(history.Undo(page, 0));
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "Fixed", "C"}));
    ASSERT_TRUE(history.Redo(page, 0));
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "A", "Fixed", "C"}));

    // B and A, now at indices 0 and 1, move to the end together and keep their relative order.
    surface.SelectOnly(page->View(0));
    page->View(1)->Selected = true;
    surface.BringToFront();
    EXPECT_EQ(names(), (std::vector<std::string>{"Fixed", "C", "B", "A"}));
}

// A change to an object flagged flNoUndo records no step but still reports one modification.
TEST_F(History, objectsLeftOutOfUndoAreNotRecorded) {
    TfrView* m = add(gtMemo, 0, 0, 10, 10, "A");
    m->Flags |= TfrView::flNoUndo;
    int modified = 0;
    history.OnModified = [&] { ++modified; };
    surface.SelectOnly(m);
    surface.ArrowKey(1, 0, TShiftState{ssCtrl});
    EXPECT_EQ(history.UndoCount(), 0);
    EXPECT_EQ(modified, 1);
}

// OnModified is set after the move, so the counts show one call each for the undo and the redo.
TEST_F(History, undoAndRedoMarkTheReportModified) {
    TfrView* m = add(gtMemo, 0, 0, 10, 10, "A");
    surface.SelectOnly(m);
    surface.ArrowKey(1, 0, TShiftState{ssCtrl});
    int modified = 0;
    history.OnModified = [&] { ++modified; };
    ASSERT_TRUE(history.Undo(page, 0));
    EXPECT_EQ(modified, 1);
    ASSERT_TRUE(history.Redo(page, 0));
    EXPECT_EQ(modified, 2);
}

// ---------------------------------------------------------------- clipboard

TEST_F(History, aCopiedObjectIsItsTypeItsCountedClassNameAndItsRecord) {
    // The expected bytes are built by hand: a leading zero byte, two bytes, the class name, a zero
    // byte, then the memo's record as WriteToStream writes it.
    TfrView* m = add(gtMemo, 30, 40, 96, 18, "Memo1");
    m->Memo = {"[书名]"};
    surface.SelectOnly(m);
    CopySelection(page);
    ASSERT_EQ(DesignerClipboard().size(), 1u);
    TMemoryStream body;
    m->WriteToStream(body);
    const std::string expected =
        std::string(1, '\0') + std::string("\x0B\x00", 2) + "TfrMemoView" + std::string(1, '\0') + body.Bytes();
    EXPECT_EQ(DesignerClipboard()[0], expected);
}

// Names continue after the report's Memo1 and Memo2. The group's top-left lands at the view's
// top-left and Memo2 keeps its offset from Memo1: (50 - 30, 100 - 40) = (20, 60).
TEST_F(History, aPasteInALaterDesignerGetsUniqueNamesAtTheTopLeftOfTheView) {
    add(gtMemo, 30, 40, 96, 18, "Memo1");
    add(gtMemo, 50, 100, 96, 18, "Memo2");
    surface.SelectAll();
    CopySelection(page);

    report->Pages.Add();
    TfrDesignSurface later(report->Pages[1]);
    later.GridSize = 8;
    std::vector<TfrView*> pasted = PasteClipboard(later);
    ASSERT_EQ(pasted.size(), 2u);
    EXPECT_EQ(pasted[0]->Name, "Memo3");
    EXPECT_EQ(pasted[1]->Name, "Memo4");
    EXPECT_EQ(TPoint(pasted[0]->Left, pasted[0]->Top), TPoint(0, 0));
    EXPECT_EQ(TPoint(pasted[1]->Left, pasted[1]->Top), TPoint(20, 60));
    EXPECT_TRUE(pasted[1]->Selected);

    // With the surface origin at (-100, -50) the view's top-left is page point (100, 50), which
    // the grid of 8 brings to (96, 48).
    later.SurfaceLeft = -100;
    later.SurfaceTop = -50;
    pasted = PasteClipboard(later);
    EXPECT_EQ(TPoint(pasted[0]->Left, pasted[0]->Top), TPoint(96, 48));
}

// Only one band is pasted, named Band1; the page header is dropped without an error and the child
// band with the one message naming Child1.
TEST_F(History, aBandThatStandsOnceOnAPageIsDroppedAndDataBandsPasteEveryTime) {
    addBand(btPageHeader, 0, 20, "PageHeader1");
    addBand(btMasterData, 40, 20, "MasterData1");
    addBand(btChild, 80, 20, "Child1");
    surface.SelectAll();
    CopySelection(page);
    std::vector<TfrView*> pasted = PasteClipboard(surface);
    ASSERT_EQ(pasted.size(), 1u);
    EXPECT_EQ(pasted[0]->Name, "Band1");
    EXPECT_EQ(errors, (std::vector<std::string>{"此页已有子带区, 没有粘贴: Child1"}));
}

// With a band selected the paste goes to the band's top, 200, and the band loses its selection.
TEST_F(History, aPasteWithABandSelectedGoesToTheBandsTop) {
    TfrView* m = add(gtMemo, 30, 40, 96, 18, "Memo1");
    TfrBandView* band = addBand(btMasterData, 200, 40, "MasterData1");
    surface.SelectOnly(m);
    CopySelection(page);
    surface.SelectOnly(band);
    std::vector<TfrView*> pasted = PasteClipboard(surface);
    ASSERT_EQ(pasted.size(), 1u);
    EXPECT_EQ(pasted[0]->Top, 200);
    EXPECT_FALSE(band->Selected);
}

// With creating objects barred, PasteClipboard returns nothing and the page keeps its single memo.
TEST_F(History, nothingIsPastedWhileCreatingObjectsIsRestricted) {
    add(gtMemo, 30, 40, 96, 18, "Memo1");
    surface.SelectAll();
    CopySelection(page);
    DesignerRestrictions = drDontCreateObj;
    EXPECT_TRUE(PasteClipboard(surface).empty());
    EXPECT_EQ(page->Count(), 1);
}

} // namespace
