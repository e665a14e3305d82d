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

} // namespace
