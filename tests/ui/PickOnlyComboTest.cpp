// A pick-only combo box chooses the item that typing reaches in its open
// list, as a click on that item would: its change handler runs (a login
// dialog then shows the operator's name), and a click elsewhere, which
// closes the list, keeps the choice and still lands where it was aimed,
// however quick the click. Text that no item begins with chooses nothing,
// wherever the pointer rests. Clicks and keys go through the window system.
#include <gtest/gtest.h>

#include "CodeCombo.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "TestKit.h"
#include "support/TestNames.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>

#include "Controls_p.h" // the box's list, a window of its own

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

class PickOnlyCombo : public ::testing::Test {
protected:
    void SetUp() override {
        // The letters of a word a person types come within the keyboard's
        // interval, and join; a busy machine may stall longer between two
        // of the test's keys, so the interval is made longer than any
        // stall (the tests of a pause set a short one of their own).
        typingInterval = QGuiApplication::styleHints()->keyboardInputInterval();
        QGuiApplication::styleHints()->setKeyboardInputInterval(60000);
        form = std::make_unique<TForm>(nullptr);
        form->SetName("FrmLogin");
        form->SetClientWidth(300);
        form->SetClientHeight(170);
        box = new TComboBox(form.get());
        box->SetName("CmbId");
        box->SetParent(form.get());
        box->SetBounds(110, 18, 160, 20);
        box->SetStyle(csDropDownList);
        for (const char* code : {"Admin", "clerk", "reader"}) box->Items()->Add(code);
        name = new TEdit(form.get());
        name->SetName("EditName");
        name->SetParent(form.get());
        name->SetBounds(110, 50, 160, 21);
        name->SetReadOnly(true);
        box->OnChange = [this](TObject*) {
            static const std::map<std::string, std::string> names{
                {"Admin", "系统管理员"}, {"clerk", "柜台员"}, {"reader", "读者"}};
            const auto it = names.find(box->Text());
            name->SetText(it == names.end() ? "" : it->second);
        };
        box->OnSelect = [this](TObject*) { ++selected; };
        ok = new TButton(form.get());
        ok->SetName("BitBtn1");
        ok->SetParent(form.get());
        ok->SetCaption("确定");
        ok->SetBounds(60, 132, 75, 25);
        ok->OnClick = [this](TObject*) { clicks.push_back(box->Text()); };
        ShowAndActivate(form.get());
        box->SetFocus();
        ProcessEvents();
    }
    void TearDown() override {
        form.reset();
        ProcessEvents();
        QGuiApplication::styleHints()->setKeyboardInputInterval(typingInterval);
    }
    QAbstractItemView* openList() {
        SendClick(box);
        QAbstractItemView* view = static_cast<QComboBox*>(WidgetOf(box))->view();
        EXPECT_TRUE(WaitUntil([&] { return view->isVisible(); }, "the click to open the list"));
        return view;
    }
    // The rows the open list shows highlighted.
    std::vector<int> highlighted(QAbstractItemView* view) const {
        std::vector<int> rows;
        for (const QModelIndex& i : view->selectionModel()->selectedIndexes()) rows.push_back(i.row());
        return rows;
    }
    void typeIntoList(QAbstractItemView* view, const std::string& letters) {
        for (char c : letters) SendKeyToWidget(view, Word(std::toupper(static_cast<unsigned char>(c))));
    }
    // A person's click on 确定: the button goes down, and comes up a moment
    // later.
    void slowClickOnOk() {
        SendMouseDown(ok, ok->Width() / 2, ok->Height() / 2);
        SendMouseUp(ok, ok->Width() / 2, ok->Height() / 2);
    }

    int typingInterval = 0;
    std::unique_ptr<TForm> form;
    TComboBox* box = nullptr;
    TEdit* name = nullptr;
    TButton* ok = nullptr;
    int selected = 0;
    std::vector<std::string> clicks;
};

TEST_F(PickOnlyCombo, itemTypedInTheOpenListIsChosenAndKeptByAClickElsewhere) {
    QAbstractItemView* view = openList();
    ASSERT_TRUE(view->isVisible()) << "the click did not open the list";
    typeIntoList(view, "clerk");
    // Chosen while the list is still open, as a click on the item would.
    EXPECT_EQ(box->Text(), "clerk");
    EXPECT_EQ(box->ItemIndex(), 1);
    EXPECT_EQ(name->Text(), "柜台员");
    EXPECT_EQ(selected, 1);
    slowClickOnOk();
    ASSERT_TRUE(WaitUntil([&] { return !view->isVisible(); }, "the list to close"));
    EXPECT_FALSE(box->DroppedDown());
    EXPECT_EQ(box->Text(), "clerk");
    EXPECT_EQ(name->Text(), "柜台员");
    // The click that closed the list pressed the button it was aimed at,
    // which found the choice made.
    EXPECT_EQ(clicks, std::vector<std::string>{"clerk"});
}

TEST_F(PickOnlyCombo, typingWithTheListClosedChoosesAsBefore) {
    SendText(box, "r");
    EXPECT_EQ(box->Text(), "reader");
    EXPECT_EQ(name->Text(), "读者");
}

// A tap on a touchpad (or a script) brings the press and the release of
// its click together: the click lands whole, on the first try, as a slower
// click does.
TEST_F(PickOnlyCombo, quickClickOnAButtonWhileTheListIsOpenLandsWhole) {
    QAbstractItemView* view = openList();
    ASSERT_TRUE(view->isVisible()) << "the click did not open the list";
    typeIntoList(view, "clerk");
    SendClick(ok);
    ASSERT_TRUE(WaitUntil([&] { return !view->isVisible(); }, "the list to close"));
    EXPECT_FALSE(box->DroppedDown());
    EXPECT_EQ(clicks, std::vector<std::string>{"clerk"});
}

// What is typed into the open list, with the choice made before and the
// row the pointer rests on (-1: none, the pointer left where the click that
// opened the list put it).
struct TypedInListCase {
    const char* name;
    int chosenBefore;
    int pointerOnRow;
    const char* typed;
    const char* chosen; // what the box holds afterwards
};

class TypedInOpenList : public PickOnlyCombo, public ::testing::WithParamInterface<TypedInListCase> {};

// Text no item begins with used to choose the list's highlighted row: the
// first item, or the one under the pointer.
TEST_P(TypedInOpenList, choosesOnlyAnItemTheTypingReaches) {
    const TypedInListCase& c = GetParam();
    box->SetItemIndex(c.chosenBefore);
    ProcessEvents();
    const std::string before = box->Text(), nameBefore = name->Text();
    QAbstractItemView* view = openList();
    ASSERT_TRUE(view->isVisible()) << "the click did not open the list";
    if (c.pointerOnRow >= 0) PointAtOpenListRow(box, c.pointerOnRow);
    typeIntoList(view, c.typed);
    EXPECT_EQ(box->Text(), c.chosen);
    // Only a choice that changed is told, as a click on its item tells it.
    EXPECT_EQ(selected, before == c.chosen ? 0 : 1);
    if (before == c.chosen) {
        EXPECT_EQ(name->Text(), nameBefore);
    }
    slowClickOnOk();
    ASSERT_TRUE(WaitUntil([&] { return !view->isVisible(); }, "the list to close"));
    EXPECT_EQ(box->Text(), c.chosen);
    EXPECT_EQ(clicks, std::vector<std::string>{c.chosen});
}

// Enter after text that reached nothing closes the list and keeps what the
// box held, chosen or not: the keyboard is never left in the list.
TEST_P(TypedInOpenList, enterAfterTheTypingClosesTheListWithWhatItReached) {
    const TypedInListCase& c = GetParam();
    box->SetItemIndex(c.chosenBefore);
    ProcessEvents();
    QAbstractItemView* view = openList();
    ASSERT_TRUE(view->isVisible()) << "the click did not open the list";
    if (c.pointerOnRow >= 0) PointAtOpenListRow(box, c.pointerOnRow);
    typeIntoList(view, c.typed);
    SendKeyToWidget(view, VK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return !view->isVisible(); }, "the list to close"));
    EXPECT_FALSE(box->DroppedDown());
    EXPECT_EQ(box->Text(), c.chosen);
}

INSTANTIATE_TEST_SUITE_P(Rows, TypedInOpenList,
                         ::testing::Values(TypedInListCase{"noMatchWithNothingChosen", -1, -1, "Nobody", ""},
                                           TypedInListCase{"noMatchWithThePointerOnAnotherRow", -1, 2, "Nobody", ""},
                                           TypedInListCase{"noMatchKeepsTheChoice", 1, -1, "x", "clerk"},
                                           TypedInListCase{"noMatchKeepsTheChoiceUnderThePointer", 1, 0, "x", "clerk"},
                                           TypedInListCase{"prefixChoosesItsItemUnderThePointerOfAnother", -1, 0, "re",
                                                           "reader"},
                                           TypedInListCase{"prefixAfterAChoiceChoosesItsItem", 2, 1, "ad", "Admin"},
                                           TypedInListCase{"textBeyondAnItemKeepsIt", 1, 2, "clx", "clerk"}),
                         RowName());

// A box of codes, as the login's operator list: what is typed since the
// list opened (or the box took the keyboard) is one code, however slowly
// it is typed. Typed again, the code chosen stays chosen: the typing used
// to search from the item after the choice, so T1 typed while T1 was
// chosen chose T12. A code nobody has chooses nobody: typed slowly, each
// key began a search of its own, and "Axe" chose Admin by its "A"; and
// whatever was chosen before, which "Axe" used to fall back to. Backspace
// takes back the last character: it did nothing, so "Bobb" and Backspace
// left Bobby chosen.
struct TypedCodeCase {
    const char* name;
    int chosenBefore; // Admin, T1, T12, clerk, Bob, Bobby; -1 none
    bool inOpenList;  // else into the closed box
    bool slowly;      // a pause longer than the keyboard's interval before each key
    const char* typed; // '\b' stands for Backspace
    const char* chosen;
};

class TypedCode : public PickOnlyCombo, public ::testing::WithParamInterface<TypedCodeCase> {
protected:
    void SetUp() override {
        PickOnlyCombo::SetUp();
        box->Items()->Clear();
        for (const char* code : {"Admin", "T1", "T12", "clerk", "Bob", "Bobby"}) box->Items()->Add(code);
        SetComboPicksTypedCode(box);
        interval = QGuiApplication::styleHints()->keyboardInputInterval();
        // A short interval, so that a pause longer than it is short too.
        QGuiApplication::styleHints()->setKeyboardInputInterval(1);
    }
    void TearDown() override {
        QGuiApplication::styleHints()->setKeyboardInputInterval(interval);
        PickOnlyCombo::TearDown();
    }
    int interval = 0;
};

TEST_P(TypedCode, choosesTheCodeTypedWholeOrTheFirstItemItBeginsWithOrNobody) {
    const TypedCodeCase& c = GetParam();
    box->SetItemIndex(c.chosenBefore);
    ProcessEvents();
    QAbstractItemView* view = c.inOpenList ? openList() : nullptr;
    if (c.inOpenList) {
        ASSERT_TRUE(view->isVisible()) << "the click did not open the list";
    }
    QElapsedTimer sinceKey;
    for (const char* k = c.typed; *k; ++k) {
        if (c.slowly && sinceKey.isValid()) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return sinceKey.elapsed() > QApplication::keyboardInputInterval(); }));
        }
        if (c.inOpenList)
            SendKeyToWidget(view, *k == '\b' ? Word(VK_BACK) : Word(std::toupper(static_cast<unsigned char>(*k))));
        else if (*k == '\b')
            SendKey(box, VK_BACK);
        else
            SendText(box, std::string(1, *k));
        sinceKey.start();
    }
    EXPECT_EQ(box->Text(), c.chosen);
    EXPECT_EQ(box->ItemIndex(), box->Items()->IndexOf(c.chosen));
    slowClickOnOk();
    if (view) {
        EXPECT_TRUE(WaitUntil([&] { return !view->isVisible(); }, "the list to close"));
    }
    EXPECT_EQ(clicks, std::vector<std::string>{c.chosen});
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TypedCode,
    ::testing::Values(
        TypedCodeCase{"sameCodeAgainInTheList", 1, true, false, "T1", "T1"},
        TypedCodeCase{"sameCodeAgainInTheClosedBox", 1, false, false, "T1", "T1"},
        TypedCodeCase{"sameCodeAgainInOtherLetters", 1, true, false, "t1", "T1"},
        TypedCodeCase{"oneLetterChoosesTheFirstItsCodesBeginWith", 1, true, false, "T", "T1"},
        TypedCodeCase{"longerCodeAfterTheShorter", 1, false, false, "T12", "T12"},
        TypedCodeCase{"shorterCodeAfterTheLonger", 2, true, false, "T1", "T1"},
        TypedCodeCase{"codeTypedSlowlyInTheList", -1, true, true, "T12", "T12"},
        TypedCodeCase{"codeTypedSlowlyInTheClosedBox", -1, false, true, "T12", "T12"},
        TypedCodeCase{"codeOfNobodyTypedSlowlyChoosesNobody", -1, true, true, "Axe", ""},
        TypedCodeCase{"codeOfNobodyTypedSlowlyInTheClosedBox", -1, false, true, "Axe", ""},
        TypedCodeCase{"codeOfNobodyLeavesNobodyOfTheOperatorChosenBefore", 1, true, false, "Axe", ""},
        TypedCodeCase{"codeOfNobodyInTheClosedBoxLeavesNobodyOfTheChoice", 3, false, true, "Axe", ""},
        TypedCodeCase{"codeOfNobodyAfterTheOperatorItsFirstLetterReaches", 0, true, false, "Axe", ""},
        TypedCodeCase{"codeOfNobodyInTheClosedBoxAfterItsFirstLettersOperator", 0, false, false, "Axe", ""},
        TypedCodeCase{"backspaceTakesBackTheLastLetterInTheList", -1, true, false, "Bobb\b", "Bob"},
        TypedCodeCase{"backspaceTakesBackTheLastLetterInTheClosedBox", -1, false, false, "Bobb\b", "Bob"},
        TypedCodeCase{"backspaceAfterACodeOfNobodyChoosesWhatItsRestReaches", 0, true, false, "T1x\b", "T1"},
        TypedCodeCase{"backspaceOverTheWholeCodeGivesBackTheChoiceBefore", 5, true, true, "Ax\b\b", "Bobby"},
        TypedCodeCase{"backspaceWithNothingTypedKeepsTheChoice", 5, false, false, "\b", "Bobby"}),
    RowName());

// The list opened without typing, and closed by a key or a click: the row
// the list highlights is the row Return takes, and with nobody chosen no
// row is highlighted. Opened with nobody chosen, the list showed no
// highlight while the toolkit kept its first row current, unseen: Return
// or the pad's Enter took that row, and Down went to the second.
enum class OpenBy { Click, AltDown, F4 };
enum class CloseBy { Return, KeypadEnter, Escape, ClickOnRow2, DownThenReturn };

struct OpenListCase {
    std::string name;
    OpenBy open;
    int chosenBefore; // -1 none
    CloseBy close;
    int chosen; // the row the box holds afterwards, -1 none
};

// What each way of closing leaves chosen: Return and Enter take the
// highlighted row, which is the choice or none; Escape keeps the choice; a
// click takes its row; Down highlights the row after the highlighted one,
// or the first when none is.
std::vector<OpenListCase> OpenListCases() {
    std::vector<OpenListCase> rows;
    const std::pair<OpenBy, const char*> opens[] = {
        {OpenBy::Click, "byClick"}, {OpenBy::AltDown, "byAltDown"}, {OpenBy::F4, "byF4"}};
    const std::pair<int, const char*> befores[] = {{-1, "NobodyChosen"}, {1, "ClerkChosen"}};
    const std::pair<CloseBy, const char*> closes[] = {{CloseBy::Return, "Return"},
                                                      {CloseBy::KeypadEnter, "KeypadEnter"},
                                                      {CloseBy::Escape, "Escape"},
                                                      {CloseBy::ClickOnRow2, "ClickOnReader"},
                                                      {CloseBy::DownThenReturn, "DownThenReturn"}};
    for (const auto& [open, openName] : opens)
        for (const auto& [before, beforeName] : befores)
            for (const auto& [close, closeName] : closes) {
                const int chosen = close == CloseBy::ClickOnRow2      ? 2
                                   : close == CloseBy::DownThenReturn ? before + 1
                                                                      : before;
                rows.push_back({std::string(openName) + beforeName + closeName, open, before, close, chosen});
            }
    return rows;
}

class OpenedList : public PickOnlyCombo, public ::testing::WithParamInterface<OpenListCase> {};

TEST_P(OpenedList, returnTakesTheHighlightedRowAndNobodyWhenNoneIs) {
    const OpenListCase& c = GetParam();
    box->SetItemIndex(c.chosenBefore);
    ProcessEvents();
    ASSERT_TRUE(TakesKeys(form.get()));
    switch (c.open) {
    case OpenBy::Click: SendClick(box); break;
    case OpenBy::AltDown: SendKey(box, VK_DOWN, TShiftState{ssAlt}); break;
    case OpenBy::F4: SendKey(box, VK_F4); break;
    }
    QAbstractItemView* view = static_cast<QComboBox*>(WidgetOf(box))->view();
    ASSERT_TRUE(WaitUntil([&] { return view->isVisible(); }, "the list to open"));
    EXPECT_EQ(highlighted(view), c.chosenBefore < 0 ? std::vector<int>{} : std::vector<int>{c.chosenBefore});
    switch (c.close) {
    case CloseBy::Return: SendKeyToOpenList(box, VK_RETURN); break;
    case CloseBy::KeypadEnter: SendKeypadEnterToOpenList(box); break;
    case CloseBy::Escape: SendKeyToOpenList(box, VK_ESCAPE); break;
    case CloseBy::ClickOnRow2: ClickOpenListRow(box, 2); break;
    case CloseBy::DownThenReturn:
        SendKeyToOpenList(box, VK_DOWN);
        EXPECT_EQ(highlighted(view), std::vector<int>{c.chosen});
        SendKeyToOpenList(box, VK_RETURN);
        break;
    }
    ASSERT_TRUE(WaitUntil([&] { return !view->isVisible(); }, "the list to close"));
    EXPECT_EQ(box->ItemIndex(), c.chosen);
    const char* const names[] = {"系统管理员", "柜台员", "读者"};
    EXPECT_EQ(name->Text(), c.chosen < 0 ? "" : names[c.chosen]);
    // The keyboard is back in the box, not left in a list that has gone.
    EXPECT_TRUE(box->Focused());
}

INSTANTIATE_TEST_SUITE_P(Rows, OpenedList, ::testing::ValuesIn(OpenListCases()), RowName());

// A list longer than a page, opened with nothing chosen: PageDown goes a
// page down from its top, as it does from the first row highlighted, and
// End to the last row. Both went to the first row. Longer than any screen:
// where the list shows every row it can, a page is the screen's height.
TEST_F(PickOnlyCombo, pageDownAndEndInALongListWithNothingHighlightedMoveFromItsTop) {
    box->Items()->Clear();
    for (int i = 0; i < 300; ++i) box->Items()->Add("code" + std::to_string(1000 + i));
    ProcessEvents();
    QAbstractItemView* view = static_cast<QComboBox*>(WidgetOf(box))->view();
    auto open = [&] {
        SendClick(box);
        EXPECT_TRUE(WaitUntil([&] { return view->isVisible(); }, "the list to open"));
        EXPECT_EQ(highlighted(view), std::vector<int>{});
    };
    auto close = [&] {
        SendKeyToOpenList(box, VK_ESCAPE);
        EXPECT_TRUE(WaitUntil([&] { return !view->isVisible(); }, "the list to close"));
        EXPECT_EQ(box->ItemIndex(), -1);
    };
    open();
    SendKeyToOpenList(box, VK_DOWN);
    ASSERT_EQ(highlighted(view), std::vector<int>{0});
    SendKeyToOpenList(box, VK_NEXT);
    const std::vector<int> pageFromTheTop = highlighted(view);
    close();
    ASSERT_EQ(pageFromTheTop.size(), 1u);
    ASSERT_GT(pageFromTheTop[0], 0);
    ASSERT_LT(pageFromTheTop[0], 299);
    for (const auto& [key, reached] : {std::pair<Word, std::vector<int>>{VK_NEXT, pageFromTheTop},
                                       std::pair<Word, std::vector<int>>{VK_END, {299}}}) {
        SCOPED_TRACE(key == VK_END ? "End" : "PageDown");
        open();
        SendKeyToOpenList(box, key);
        EXPECT_EQ(highlighted(view), reached);
        close();
    }
}

} // namespace
