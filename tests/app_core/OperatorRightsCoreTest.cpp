// The main window's menus and 权限设置's boxes read an operator's rights
// by one rule, also where a code has more than one row for a module. Rows
// left over for a code that has no operator stayed when 新增 added that
// code: its 35 new rows came beside them, the main window granted a right
// that any row granted, 权限设置 ticked what the last row said, and the
// new operator had every menu while no box was ticked.
#include "MainWindowFixture.h"
#include "support/TestNames.h"

#include "Buttons.h"
#include "ComCtrls.h"
#include "DBGrids.h"
#include "Menus.h"
#include "StdCtrls.h"
#include "app/admin/OperatorRights.h"
#include "app/admin/uRightSet.h"
#include "app/admin/useradd.h"

#include <set>
#include <string>
#include <vector>

namespace {

// Rows of UserModule put in before the program starts, for the code ghost
// (no operator) or dup (an operator), as (module id, flag) in the order
// written; and the rights ghost or dup has afterwards.
struct LeftoverRightsRow {
    const char* name;
    bool added; // ghost added through 新增; else dup, an operator already
    std::vector<std::pair<int, int>> rows;
    std::set<int> granted;
};

// Every module id with the flag given, in id order.
std::vector<std::pair<int, int>> allIds(int flag) {
    std::vector<std::pair<int, int>> rows;
    for (int id = 0; id < ModuleCount; ++id) rows.emplace_back(id, flag);
    return rows;
}

std::vector<std::pair<int, int>> operator+(std::vector<std::pair<int, int>> a,
                                           const std::vector<std::pair<int, int>>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::set<int> allGovernedBut(std::set<int> but) {
    std::set<int> ids;
    for (const TModuleRight& r : ModuleRights())
        if (!but.count(r.ModuleId)) ids.insert(r.ModuleId);
    return ids;
}

class LeftoverRights : public MainWindowFixture, public ::testing::WithParamInterface<LeftoverRightsRow> {
protected:
    void Seed() override {
        const LeftoverRightsRow& r = GetParam();
        const std::string code = r.added ? "ghost" : "dup";
        if (!r.added)
            Exec("insert into SystemUser (UseCode, UseName, Duty, Passwords) values ('dup', '双份', '操作员', '')");
        for (const auto& [id, flag] : r.rows)
            Exec("insert into UserModule (Usecode, ModuleId, Ifcheck) values ('" + code + "', " + std::to_string(id) +
                 ", " + std::to_string(flag) + ")");
    }

    // The governed module ids whose menu item is enabled.
    std::set<int> enabledItems() const {
        std::set<int> ids;
        for (const TModuleRight& r : ModuleRights())
            if (main->Item(r.MenuItem)->Enabled()) ids.insert(r.ModuleId);
        return ids;
    }
};

TEST_P(LeftoverRights, mainMenusAndTheRightsBoxesAgree) {
    const LeftoverRightsRow& r = GetParam();
    const std::string code = r.added ? "ghost" : "dup";
    std::set<int> ticked;
    bool shownTheOperator = false;
    if (r.added) {
        script.ExpectForm("TFrmUseradd", mrNone, {}, [](TCustomForm* f) {
            auto* e = static_cast<TFrmUseradd*>(f);
            SendText(e->EditCode, "ghost");
            SendText(e->Editname, "新人");
            SendKey(e->ComboBox1, VK_DOWN);
            SendClick(e->BitBtn1);
        });
        script.ExpectMessage("是否确定完成!", IDYES);
    }
    script.ExpectForm("TFrmRightSet", mrNone, {}, [&](TCustomForm* f) {
        auto* rights = static_cast<TFrmRightSet*>(f);
        if (r.added) {
            SendClick(rights->ToolButton1);
        } else {
            SendKey(rights->DBGrid1, VK_DOWN);
        }
        shownTheOperator = rights->ShownOperator() == code;
        for (const TRightBox& b : RightBoxes())
            if (rights->Box(b.ModuleId)->Checked()) ticked.insert(b.ModuleId);
        SendClick(rights->ToolButton5);
    });
    ChooseMenuItem(main, main->Item("NOperatorRight"));
    ProcessEvents();
    ASSERT_TRUE(shownTheOperator) << "权限设置 did not show " << code;

    script.ExpectForm("TFrmLogin", mrNone, {}, LogInAs(code));
    ChooseMenuItem(main, main->Item("NChangeOperator"));
    ProcessEvents();
    ASSERT_EQ(OperatorCode, code);
    EXPECT_TRUE(script.Unused().empty());

    EXPECT_EQ(ticked, r.granted) << "权限设置's boxes";
    EXPECT_EQ(enabledItems(), r.granted) << "the main window's menus";
    if (r.added) {
        // 新增 gave the code its own 35 rows, all withholding, in place of
        // the leftovers.
        EXPECT_EQ(Scalar("select count(*) || '|' || sum(Ifcheck <> 0) from UserModule where Usecode='ghost'"), "35|0");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LeftoverRights,
    ::testing::Values(
        LeftoverRightsRow{"leftoversGrantingEveryModuleBeforeAdd", true, allIds(1), {}},
        LeftoverRightsRow{"leftoversWithholdingEveryModuleBeforeAdd", true, allIds(0), {}},
        LeftoverRightsRow{
            "leftoversGrantingSomeModulesBeforeAdd", true, {{9, 1}, {26, 1}, {17, 1}, {3, 0}, {40, 1}, {9, 1}}, {}},
        LeftoverRightsRow{"duplicateWithholdingWrittenAfterAGrant", false,
                          allIds(1) + std::vector<std::pair<int, int>>{{9, 0}, {26, 0}}, allGovernedBut({9, 26})},
        LeftoverRightsRow{"duplicateGrantWrittenAfterAWithholding", false,
                          std::vector<std::pair<int, int>>{{9, 0}, {26, 0}} + allIds(1), allGovernedBut({9, 26})},
        LeftoverRightsRow{
            "duplicateGrantsOfOneModule", false, allIds(0) + std::vector<std::pair<int, int>>{{9, 1}}, {}},
        LeftoverRightsRow{"duplicatesThatAgree", false, allIds(1) + allIds(1), allGovernedBut({})}),
    RowName());

// The rights an operator's rows give, as both windows read them: the
// boxes of 权限设置 for the code (reached with the keyboard) and the main
// window's menus once the code logs in by 更换操作员.
class RightsBothWindows : public MainWindowFixture {
protected:
    std::set<int> enabledItems() const {
        std::set<int> ids;
        for (const TModuleRight& r : ModuleRights())
            if (main->Item(r.MenuItem)->Enabled()) ids.insert(r.ModuleId);
        return ids;
    }
    // The ticked boxes of the code in 权限设置, opened as the logged-in
    // operator opens it; {-1} when it does not open or does not show the
    // code.
    std::set<int> tickedBoxes(const std::string& code) {
        std::set<int> ticked{-1};
        if (!main->Item("NOperatorRight")->Enabled()) return ticked;
        script.ExpectForm("TFrmRightSet", mrNone, {}, [&](TCustomForm* f) {
            auto* rights = static_cast<TFrmRightSet*>(f);
            for (int i = 0; i < 5 && rights->ShownOperator() != code; ++i) SendKey(rights->DBGrid1, VK_DOWN);
            if (rights->ShownOperator() == code) {
                ticked.clear();
                for (const TRightBox& b : RightBoxes())
                    if (rights->Box(b.ModuleId)->Checked()) ticked.insert(b.ModuleId);
            }
            SendClick(rights->ToolButton5);
        });
        ChooseMenuItem(main, main->Item("NOperatorRight"));
        ProcessEvents();
        return ticked;
    }
    // Logs the code in by 更换操作员; whether it took.
    bool logIn(const std::string& code) {
        script.ExpectForm("TFrmLogin", mrNone, {}, LogInAs(code));
        ChooseMenuItem(main, main->Item("NChangeOperator"));
        ProcessEvents();
        return OperatorCode == code && script.Unused().empty();
    }
};

// A rights row whose id is no whole number from 0 to 34 as stored stands
// for no module. It was read as one: a null id or a text as 0 (图书编目),
// 4294967305 as 9 (借还图书), a fraction as the number before its point;
// so it granted that module to an operator without its row, or took it
// from one whose row grants it.
struct NoModuleRow {
    const char* name;
    const char* id; // as written in SQL
    int flag;
    bool ownRowsGrantAll; // else the operator has no other row
};

class RowsOfNoModule : public RightsBothWindows, public ::testing::WithParamInterface<NoModuleRow> {
protected:
    void Seed() override {
        const NoModuleRow& r = GetParam();
        Exec("insert into SystemUser (UseCode, UseName, Duty, Passwords) values ('dup', '双份', '操作员', '')");
        if (r.ownRowsGrantAll)
            for (int id = 0; id < ModuleCount; ++id)
                Exec("insert into UserModule (Usecode, ModuleId, Ifcheck) values ('dup', " + std::to_string(id) +
                     ", 1)");
        Exec("insert into UserModule (Usecode, ModuleId, Ifcheck) values ('dup', " + std::string(r.id) + ", " +
             std::to_string(r.flag) + ")");
    }
};

TEST_P(RowsOfNoModule, neitherGrantNorWithholdAnyModule) {
    const NoModuleRow& r = GetParam();
    const std::set<int> expected = r.ownRowsGrantAll ? allGovernedBut({}) : std::set<int>{};
    EXPECT_EQ(tickedBoxes("dup"), expected) << "权限设置's boxes";
    ASSERT_TRUE(logIn("dup"));
    EXPECT_EQ(enabledItems(), expected) << "the main window's menus";
}

INSTANTIATE_TEST_SUITE_P(Rows, RowsOfNoModule,
                         ::testing::Values(NoModuleRow{"nullIdGranting", "NULL", 1, false},
                                           NoModuleRow{"nullIdWithholding", "NULL", 0, true},
                                           NoModuleRow{"textIdGranting", "'abc'", 1, false},
                                           NoModuleRow{"idPast32BitsGranting", "4294967305", 1, false},
                                           NoModuleRow{"idPast32BitsWithholding", "4294967305", 0, true},
                                           NoModuleRow{"fractionGranting", "9.5", 1, false},
                                           NoModuleRow{"fractionWithholding", "26.25", 0, true}),
                         RowName());

// Who may open 操作员及权限 (grant rights): whoever the rows grant it to,
// and never nobody. A stray row ('admin', 17, 0) beside Admin's own took it
// from Admin, the only operator of a new library, and nobody could put it
// back from inside the program. When no operator holds it by the rows, it
// stays with the operators whose rows grant it, else goes to the super
// users (超级用户, as Admin is), else to every operator.
struct RightToGrantRow {
    const char* name;
    std::vector<std::string> seed; // beside Admin (超级用户, every right) and clerk (操作员, none)
    std::set<std::string> holders; // of Admin and clerk
};

class RightToGrantRights : public RightsBothWindows, public ::testing::WithParamInterface<RightToGrantRow> {
protected:
    void Seed() override {
        Exec("insert into SystemUser (UseCode, UseName, Duty, Passwords) values ('clerk', '柜台员', '操作员', '')");
        for (int id = 0; id < ModuleCount; ++id)
            Exec("insert into UserModule (Usecode, ModuleId, Ifcheck) values ('clerk', " + std::to_string(id) + ", 0)");
        for (const std::string& sql : GetParam().seed) Exec(sql);
    }
};

TEST_P(RightToGrantRights, restsWithSomebody) {
    const RightToGrantRow& r = GetParam();
    for (const char* code : {"Admin", "clerk"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(logIn(code));
        const bool holds = r.holders.count(code) > 0;
        EXPECT_EQ(main->Item("NOperatorRight")->Enabled(), holds) << "操作员及权限 in the menu";
        // Everything else stays as the rows have it.
        const std::set<int> others = code == std::string("Admin") ? allGovernedBut({RightsModule}) : std::set<int>{};
        std::set<int> enabled = enabledItems();
        enabled.erase(RightsModule);
        EXPECT_EQ(enabled, others);
        if (!holds) continue;
        for (const char* shown : {"Admin", "clerk"}) {
            const std::set<int> ticked = tickedBoxes(shown);
            ASSERT_NE(ticked, std::set<int>{-1}) << "权限设置 did not show " << shown;
            EXPECT_EQ(ticked.count(RightsModule) > 0, r.holders.count(shown) > 0) << "权限设置's box of " << shown;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RightToGrantRights,
    ::testing::Values(RightToGrantRow{"rowsAsShipped", {}, {"Admin"}},
                      RightToGrantRow{"strayWithholdingRowOfTheOnlyHolder",
                                      {"insert into UserModule (Usecode, ModuleId, Ifcheck) values ('admin', 17, 0)"},
                                      {"Admin"}},
                      RightToGrantRow{"noRowGrantsItAndAdminIsTheSuperUser",
                                      {"update UserModule set Ifcheck=0 where ModuleId=17"},
                                      {"Admin"}},
                      RightToGrantRow{"clerkHoldsItAlone",
                                      {"update UserModule set Ifcheck=0 where Usecode='Admin' and ModuleId=17",
                                       "update UserModule set Ifcheck=1 where Usecode='clerk' and ModuleId=17"},
                                      {"clerk"}},
                      RightToGrantRow{"strayWithholdingRowOfClerkTheOnlyHolder",
                                      {"update UserModule set Ifcheck=0 where Usecode='Admin' and ModuleId=17",
                                       "update UserModule set Ifcheck=1 where Usecode='clerk' and ModuleId=17",
                                       "insert into UserModule (Usecode, ModuleId, Ifcheck) values ('CLERK', 17, 0)"},
                                      {"clerk"}},
                      RightToGrantRow{"onlyADeletedOperatorsRowGrantsIt",
                                      {"update UserModule set Ifcheck=0 where ModuleId=17",
                                       "insert into UserModule (Usecode, ModuleId, Ifcheck) values ('ghost', 17, 1)"},
                                      {"Admin"}},
                      RightToGrantRow{"noRowGrantsItAndNobodyIsASuperUser",
                                      {"update UserModule set Ifcheck=0 where ModuleId=17",
                                       "update SystemUser set Duty='管理员' where UseCode='Admin'"},
                                      {"Admin", "clerk"}}),
    RowName());

// Admin, left without the right by a stray row, opens 操作员及权限 and
// presses 授权 on himself: his 35 rows replace the stray one, and the
// rows alone give him the right again.
class StrayRowRepaired : public RightsBothWindows {
protected:
    void Seed() override { Exec("insert into UserModule (Usecode, ModuleId, Ifcheck) values ('admin', 17, 0)"); }
};

TEST_F(StrayRowRepaired, byAdminFromInsideTheProgram) {
    ASSERT_TRUE(main->Item("NOperatorRight")->Enabled());
    bool shownAdmin = false;
    script.ExpectForm("TFrmRightSet", mrNone, {}, [&](TCustomForm* f) {
        auto* rights = static_cast<TFrmRightSet*>(f);
        shownAdmin = rights->ShownOperator() == "Admin" && rights->Box(RightsModule)->Checked();
        SendClick(rights->ToolButton4);
        SendClick(rights->ToolButton5);
    });
    ChooseMenuItem(main, main->Item("NOperatorRight"));
    ProcessEvents();
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_TRUE(shownAdmin);
    EXPECT_EQ(Scalar("select count(*) || '|' || sum(Ifcheck <> 0) from UserModule where Usecode='Admin'"), "35|35");
    EXPECT_EQ(Scalar("select count(*) from UserModule where Usecode='admin' collate binary"), "0");
}

} // namespace
