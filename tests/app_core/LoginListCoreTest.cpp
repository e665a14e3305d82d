// The login's operator list opened and closed without typing, at the start
// and in 更换操作员, by keys and clicks through the window system, then 确定
// with the password box left empty. Opened with nobody chosen, the list
// highlighted no row, yet Return or the pad's Enter took its first row,
// Admin, whose shipped password is empty: 确定 logged the superuser in.
// With nobody chosen 确定 now logs nobody in and gives the keyboard back to
// the operator box.
#include "CoreFixture.h"
#include "support/MainWindowStart.h"
#include "support/TestNames.h"

#include "Buttons.h"
#include "ComCtrls.h"
#include "Menus.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "app/core/uDMData.h"
#include "app/core/uGlobal.h"
#include "app/core/uLogin.h"
#include "app/core/uMain.h"


#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

enum class Where { AtStart, ChangeOfOperator };
enum class OpenBy { Click, AltDown, F4 };
enum class CloseBy { Return, KeypadEnter, Escape, ClickOnZhang };

// The list as the database returns it, by code: Admin, clerk and zhang,
// none of them with a password, then zhao, who is logged in before
// 更换操作员.
const char* const Listed[] = {"Admin", "clerk", "zhang"};

struct OpenListLoginRow {
    std::string name;
    Where where;
    OpenBy open;
    int chosenBefore; // -1 none, else a row of Listed
    CloseBy close;
    int loggedIn; // -1 nobody
};

// Return and Enter take the row the list highlights, the choice or none;
// Escape keeps the choice; a click takes its row.
std::vector<OpenListLoginRow> Rows() {
    std::vector<OpenListLoginRow> rows;
    const std::pair<Where, const char*> wheres[] = {{Where::AtStart, "atStart"},
                                                    {Where::ChangeOfOperator, "inChangeOfOperator"}};
    const std::pair<OpenBy, const char*> opens[] = {
        {OpenBy::Click, "OpenedByClick"}, {OpenBy::AltDown, "OpenedByAltDown"}, {OpenBy::F4, "OpenedByF4"}};
    const std::pair<int, const char*> befores[] = {{-1, "NobodyChosen"}, {1, "ClerkChosen"}};
    const std::pair<CloseBy, const char*> closes[] = {{CloseBy::Return, "Return"},
                                                      {CloseBy::KeypadEnter, "KeypadEnter"},
                                                      {CloseBy::Escape, "Escape"},
                                                      {CloseBy::ClickOnZhang, "ClickOnZhang"}};
    for (const auto& [where, whereName] : wheres)
        for (const auto& [open, openName] : opens)
            for (const auto& [before, beforeName] : befores)
                for (const auto& [close, closeName] : closes)
                    rows.push_back({std::string(whereName) + openName + beforeName + closeName, where, open, before,
                                    close, close == CloseBy::ClickOnZhang ? 2 : before});
    return rows;
}

// Admin, clerk, zhang and zhao listed; the data module open.
class LoginList : public CoreFixture {
protected:
    TSeamScript script;
    std::unique_ptr<TDMData> dm;
    TFrmMain* main = nullptr;

    void SetUp() override {
        CoreFixture::SetUp();
        script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        AppTitle = ProductName;
        Exec("insert into SystemUser (UseCode, UseName, Duty, Passwords) values "
             "('clerk', '柜台员', '操作员', ''), ('zhang', '张三', '操作员', ''), ('zhao', '赵六', '操作员', 'pw')");
        dm.reset(new TDMData(nullptr));
        ASSERT_TRUE(dm->Opened());
        LoginCode.clear();
    }
    void TearDown() override {
        delete main;
        ProcessEvents();
        dm.reset();
        CoreFixture::TearDown();
    }
};

class LoginListCoreTest : public LoginList, public ::testing::WithParamInterface<OpenListLoginRow> {
protected:
    // What the dialog showed after 确定 with nobody chosen.
    struct AfterOk {
        bool stayedOpen = false;
        std::string box = "untouched", name = "untouched";
        bool keyboardInBox = false;
    };

    // The row's keys and clicks on the login dialog, then 确定 with the
    // password box empty; a dialog still open is then cancelled.
    std::function<void(TCustomForm*)> pickAndOk(AfterOk& after) {
        return [this, &after](TCustomForm* f) {
            const OpenListLoginRow& r = GetParam();
            auto* login = static_cast<TFrmLogin*>(f);
            ASSERT_TRUE(TakesKeys(login));
            ASSERT_EQ(login->CmbId->Items()->Count(), 4);
            ASSERT_EQ(login->CmbId->Items()->Strings(0), Listed[0]);
            if (r.chosenBefore >= 0) {
                SendText(login->CmbId, Listed[r.chosenBefore]);
                ASSERT_EQ(login->CmbId->Text(), Listed[r.chosenBefore]);
            }
            switch (r.open) {
            case OpenBy::Click: SendClick(login->CmbId); break;
            case OpenBy::AltDown: SendKey(login->CmbId, VK_DOWN, TShiftState{ssAlt}); break;
            case OpenBy::F4: SendKey(login->CmbId, VK_F4); break;
            }
            ASSERT_TRUE(WaitUntil([login] { return login->CmbId->DroppedDown(); }, "the list to open"));
            switch (r.close) {
            case CloseBy::Return: SendKeyToOpenList(login->CmbId, VK_RETURN); break;
            case CloseBy::KeypadEnter: SendKeypadEnterToOpenList(login->CmbId); break;
            case CloseBy::Escape: SendKeyToOpenList(login->CmbId, VK_ESCAPE); break;
            case CloseBy::ClickOnZhang: ClickOpenListRow(login->CmbId, 2); break;
            }
            ASSERT_TRUE(WaitUntil([login] { return !login->CmbId->DroppedDown(); }, "the list to close"));
            SendClick(login->BitBtn1);
            after.stayedOpen = login->ModalResult() == mrNone;
            if (!after.stayedOpen) return;
            after.box = login->CmbId->Text();
            after.name = login->EditName->Text();
            after.keyboardInBox = login->CmbId->Focused();
            SendClick(login->BitBtn2);
        };
    }
};

TEST_P(LoginListCoreTest, okLogsInOnlyTheOperatorTheListShowedChosen) {
    const OpenListLoginRow& r = GetParam();
    AfterOk after;
    std::string result;
    if (r.where == Where::AtStart) {
        script.ExpectForm("TFrmLogin", mrNone, {}, pickAndOk(after));
        RunLogin(result);
    } else {
        ASSERT_TRUE(StartMainWindow(script, main, "zhao", EncodeDate(2025, 3, 10), "pw"));
        script.ExpectForm("TFrmLogin", mrNone, {}, pickAndOk(after));
        ChooseMenuItem(main, main->Item("NChangeOperator"));
        ProcessEvents();
        result = OperatorCode == "zhao" ? "" : OperatorCode;
        EXPECT_EQ(main->StatusBar1->Panels()->Items(1)->Text(),
                  r.loggedIn < 0 ? "管理员：赵六" : "管理员：" + OperatorName);
    }
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(result, r.loggedIn < 0 ? "" : Listed[r.loggedIn]);
    if (r.loggedIn < 0) {
        EXPECT_TRUE(after.stayedOpen) << "确定 closed the dialog with nobody chosen";
        EXPECT_EQ(after.box, "");
        EXPECT_EQ(after.name, "");
        // Nothing said: 确定 with nobody chosen puts the keyboard back in
        // the operator box, where the code is typed.
        EXPECT_TRUE(after.keyboardInBox) << "the keyboard is not in the operator box";
        EXPECT_EQ(script.Shown().size(), r.where == Where::AtStart ? 1u : 3u);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, LoginListCoreTest, ::testing::ValuesIn(Rows()), RowName());

// A key pressed in the list opened with nobody chosen moves as a list's
// keys move from its top, and Return then takes the row it reached: End
// the last, PageDown a page down (the last here: four rows are less than
// a page), Home, PageUp, Up and Down the first. End and PageDown went to
// the first row, Admin, as every key did.
struct ListKeyRow {
    std::string name;
    Where where;
    Word key;
    int reached; // row of the list: Admin, clerk, zhang, zhao
};

std::vector<ListKeyRow> ListKeyRows() {
    std::vector<ListKeyRow> rows;
    const std::pair<Where, const char*> wheres[] = {{Where::AtStart, "atStart"},
                                                    {Where::ChangeOfOperator, "inChangeOfOperator"}};
    const std::tuple<Word, const char*, int> keys[] = {{VK_HOME, "Home", 0},    {VK_END, "End", 3},
                                                       {VK_PRIOR, "PageUp", 0}, {VK_NEXT, "PageDown", 3},
                                                       {VK_UP, "Up", 0},        {VK_DOWN, "Down", 0}};
    for (const auto& [where, whereName] : wheres)
        for (const auto& [key, keyName, reached] : keys)
            rows.push_back({std::string(whereName) + keyName, where, key, reached});
    return rows;
}

class LoginListKeys : public LoginList, public ::testing::WithParamInterface<ListKeyRow> {};

TEST_P(LoginListKeys, moveFromTheTopOfAListWithNothingHighlighted) {
    const ListKeyRow& r = GetParam();
    const char* const all[] = {"Admin", "clerk", "zhang", "zhao"};
    const char* const names[] = {"管理员", "柜台员", "张三", "赵六"};
    std::string chosen = "untouched", name = "untouched";
    auto keyThenReturn = [&](TCustomForm* f) {
        auto* login = static_cast<TFrmLogin*>(f);
        ASSERT_TRUE(TakesKeys(login));
        ASSERT_EQ(login->CmbId->Items()->Count(), 4);
        for (int i = 0; i < 4; ++i) ASSERT_EQ(login->CmbId->Items()->Strings(i), all[i]);
        ASSERT_EQ(login->CmbId->Text(), "");
        SendClick(login->CmbId);
        ASSERT_TRUE(WaitUntil([login] { return login->CmbId->DroppedDown(); }, "the list to open"));
        SendKeyToOpenList(login->CmbId, r.key);
        SendKeyToOpenList(login->CmbId, VK_RETURN);
        ASSERT_TRUE(WaitUntil([login] { return !login->CmbId->DroppedDown(); }, "the list to close"));
        chosen = login->CmbId->Text();
        name = login->EditName->Text();
        SendClick(login->BitBtn2);
    };
    std::string result = "untouched";
    if (r.where == Where::AtStart) {
        script.ExpectForm("TFrmLogin", mrNone, {}, keyThenReturn);
        RunLogin(result);
    } else {
        ASSERT_TRUE(StartMainWindow(script, main, "zhao", EncodeDate(2025, 3, 10), "pw"));
        script.ExpectForm("TFrmLogin", mrNone, {}, keyThenReturn);
        ChooseMenuItem(main, main->Item("NChangeOperator"));
        ProcessEvents();
        result = OperatorCode == "zhao" ? "" : OperatorCode;
    }
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(chosen, all[r.reached]);
    EXPECT_EQ(name, names[r.reached]);
    EXPECT_EQ(result, "") << "取消 logged somebody in";
}

INSTANTIATE_TEST_SUITE_P(Rows, LoginListKeys, ::testing::ValuesIn(ListKeyRows()), RowName());

} // namespace
