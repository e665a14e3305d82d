// Operators and rights on a real database through the real windows: a new
// operator's 35 rows, "全选" then "授权(&R)", the boxes following the current
// operator by keyboard, renaming that carries the rights rows, quotes in
// typed values, the protected Admin, an operator's row changed at another
// desk while it is edited, the window left open while another desk takes
// the right to grant rights or gives an operator's code to a new one, and
// the password change, also two at once.
#include "AdminFixture.h"
#include "support/OtherProgram.h"

#include "ADODB.h"
#include "Buttons.h"
#include "ComCtrls.h"
#include "DBGrids.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/admin/uChangePassword.h"
#include "app/core/uDMData.h"
#include "app/core/uGlobal.h"
#include "app/admin/uRightSet.h"
#include "app/admin/useradd.h"
#include "app/core/uLogin.h"
#include "Clipbrd.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

std::function<void(TCustomForm*)> fillEditor(const std::string& code, const std::string& name, int duty,
                                             const std::string& password) {
    return [=](TCustomForm* f) {
        auto* e = static_cast<TFrmUseradd*>(f);
        e->EditCode->SetText(code);
        e->Editname->SetText(name);
        e->ComboBox1->SetItemIndex(duty);
        e->Editpassword->SetText(password);
        e->EditPassword1->SetText(password);
        e->BitBtn1->Click();
    };
}

class RightsAdminTest : public AdminFixture {
protected:
    void TearDown() override {
        delete form;
        AdminFixture::TearDown();
    }
    void open() {
        form = new TFrmRightSet(nullptr);
        ShowAndActivate(form);
        ProcessEvents();
    }
    void addOperatorThroughEditor(const std::string& code) {
        script.ExpectForm("TFrmUseradd", mrNone, {}, fillEditor(code, code + "名", 0, "pw"));
        script.ExpectMessage("是否确定完成!", IDYES);
        form->ToolButton1Click(form->ToolButton1);
    }
    // Rows of an operator as "ModuleId|flag" with flag 1 or 0.
    std::vector<std::string> rights(const std::string& code) {
        return Rows("select ModuleId, iif(Ifcheck, 1, 0) from UserModule where Usecode=" + QuotedStr(code) +
                    " order by ModuleId");
    }
    static std::vector<std::string> all(int governed, int other = 0) {
        std::vector<std::string> rows;
        for (int id = 0; id < ModuleCount; ++id)
            rows.push_back(std::to_string(id) + "|" + std::to_string(id == 8 || id == 11 ? other : governed));
        return rows;
    }
    void insertOperator(const std::string& code, int flag) {
        Exec("insert into SystemUser (UseCode, UseName, Duty, Passwords) values (" + QuotedStr(code) +
             ", 'n', '操作员', '')");
        for (int id = 0; id < ModuleCount; ++id)
            Exec("insert into UserModule (Usecode, ModuleId, Ifcheck) values (" + QuotedStr(code) + ", " +
                 std::to_string(id) + ", " + std::to_string(flag) + ")");
    }
    std::vector<bool> boxStates() const {
        std::vector<bool> s;
        for (const TRightBox& b : RightBoxes()) s.push_back(form->Box(b.ModuleId)->Checked());
        return s;
    }
    TFrmRightSet* form = nullptr;
};

TEST_F(RightsAdminTest, windowShowsThirtyThreeBoxesOnFivePagesAndTheSystemPage) {
    open();
    EXPECT_EQ(form->Caption(), "权限设置");
    EXPECT_EQ(RightBoxes().size(), 33u);
    EXPECT_EQ(form->PageControl1->PageCount(), 5);
    EXPECT_EQ(form->PageControl1->ActivePage()->Caption(), "系统管理");
    EXPECT_EQ(form->Box(8), nullptr);
    EXPECT_EQ(form->Box(11), nullptr);
    EXPECT_EQ(form->Box(34)->Caption(), "图书预编");
    EXPECT_EQ(form->ShownOperator(), "Admin");
    // For a look by eye.
    EXPECT_TRUE(SaveFormPng(form, BUILD_DIR "/test-output/screens/rights-window.png"));
}

TEST_F(RightsAdminTest, newOperatorGetsThirtyFiveRowsAllFalse) {
    open();
    addOperatorThroughEditor("bob");
    EXPECT_EQ(Rows("select UseCode, UseName, Duty, Passwords from SystemUser where UseCode='bob'"),
              std::vector<std::string>{"bob|bob名|操作员|pw"});
    EXPECT_EQ(rights("bob"), all(0));
    EXPECT_EQ(form->ShownOperator(), "bob");
    EXPECT_EQ(boxStates(), std::vector<bool>(33, false));
    EXPECT_TRUE(script.Unused().empty());
}

TEST_F(RightsAdminTest, cancelledAddInsertsNoRows) {
    open();
    script.ExpectForm("TFrmUseradd", mrNone, {},
                      [](TCustomForm* f) { static_cast<TFrmUseradd*>(f)->BitBtn2->Click(); });
    form->ToolButton1Click(form->ToolButton1);
    EXPECT_EQ(Scalar("select count(*) from UserModule where Usecode<>'Admin'"), "0");
    EXPECT_EQ(Scalar("select count(*) from SystemUser"), "1");
}

TEST_F(RightsAdminTest, selectAllThenAuthoriseMakesEveryGovernedRowTrue) {
    open();
    addOperatorThroughEditor("bob");
    form->Btall->Click();
    form->ToolButton4->Click();
    EXPECT_EQ(rights("bob"), all(1, 0));
    form->Btclear->Click();
    form->ToolButton4->Click();
    EXPECT_EQ(rights("bob"), all(0, 0));
}

// A grant is stored as 1, as the shipped rows and the column's 0/1 rule
// have it; it was stored as -1, so that a sum of the flags counted grants
// negative.
TEST_F(RightsAdminTest, grantedRightIsStoredAsOne) {
    open();
    addOperatorThroughEditor("bob");
    SendClick(form->Btall);
    SendClick(form->ToolButton4);
    EXPECT_EQ(Rows("select Ifcheck + 0, count(*) from UserModule where Usecode='bob' group by 1 order by 1"),
              (std::vector<std::string>{"0|2", "1|33"}));
    EXPECT_EQ(Scalar("select sum(Ifcheck) from UserModule where Usecode='bob'"), "33");
}

// Rights this window stored as -1 read as granted, and the file, opened
// again, holds them as 1.
TEST_F(RightsAdminTest, rightsStoredAsMinusOneReadAsGrantedAndBecomeOneAsTheFileOpens) {
    insertOperator("b1", -1);
    dm.reset();
    dm.reset(new TDMData(nullptr));
    ASSERT_TRUE(dm->Opened());
    EXPECT_EQ(Rows("select Ifcheck + 0, count(*) from UserModule where Usecode='b1' group by 1 order by 1"),
              std::vector<std::string>{"1|35"});
    open();
    ASSERT_TRUE(DMData->AdoQueryUser->Locate("UseCode", Variant(std::string("b1"))));
    EXPECT_EQ(form->ShownOperator(), "b1");
    EXPECT_EQ(boxStates(), std::vector<bool>(33, true));
}

// The boxes used to reload only on a mouse click: after moving with the
// keyboard, "授权(&R)" wrote the previous operator's boxes onto the new one.
TEST_F(RightsAdminTest, keyboardMoveOfTheCurrentOperatorReloadsTheBoxes) {
    insertOperator("b1", -1);
    insertOperator("b2", 0);
    open();
    ASSERT_EQ(form->ShownOperator(), "Admin");
    SendKey(form->DBGrid1, VK_DOWN);
    ASSERT_EQ(DMData->AdoQueryUser->FieldByName("UseCode")->AsString(), "b1");
    EXPECT_EQ(form->ShownOperator(), "b1");
    EXPECT_EQ(boxStates(), std::vector<bool>(33, true));
    SendKey(form->DBGrid1, VK_DOWN);
    EXPECT_EQ(form->ShownOperator(), "b2");
    EXPECT_EQ(boxStates(), std::vector<bool>(33, false));
    form->ToolButton4->Click();
    EXPECT_EQ(rights("b2"), all(0));
    EXPECT_EQ(rights("b1"), all(1, 1));
}

TEST_F(RightsAdminTest, operatorWithoutRowsShowsNoBoxesOfThePreviousOne) {
    insertOperator("b1", -1);
    Exec("insert into SystemUser (UseCode, UseName, Duty, Passwords) values ('b2', 'n', '操作员', '')");
    open();
    SendKey(form->DBGrid1, VK_DOWN);
    ASSERT_EQ(boxStates(), std::vector<bool>(33, true));
    SendKey(form->DBGrid1, VK_DOWN);
    EXPECT_EQ(form->ShownOperator(), "b2");
    EXPECT_EQ(boxStates(), std::vector<bool>(33, false));
}

// Renaming used to leave the rights rows under the old code.
TEST_F(RightsAdminTest, renamingAnOperatorRenamesItsRightsRows) {
    insertOperator("bob", -1);
    open();
    ASSERT_TRUE(DMData->AdoQueryUser->Locate("UseCode", Variant(std::string("bob"))));
    script.ExpectForm("TFrmUseradd", mrNone, {}, [](TCustomForm* f) {
        auto* e = static_cast<TFrmUseradd*>(f);
        EXPECT_EQ(e->EditCode->Text(), "bob");
        EXPECT_EQ(e->EditPassword1->Text(), "");
        e->EditCode->SetText("rob");
        e->EditPassword1->SetText(e->Editpassword->Text());
        e->BitBtn1->Click();
    });
    script.ExpectMessage("是否确定完成!", IDYES);
    form->ToolButton2Click(form->ToolButton2);
    EXPECT_EQ(rights("rob"), all(1, 1));
    EXPECT_EQ(rights("bob"), std::vector<std::string>{});
    EXPECT_EQ(Scalar("select count(*) from SystemUser where UseCode='bob'"), "0");
}

TEST_F(RightsAdminTest, quoteInTypedCodeAndNameIsStoredAsTyped) {
    open();
    script.ExpectForm("TFrmUseradd", mrNone, {}, fillEditor("o'hara", "x','y", 1, "p'w"));
    script.ExpectMessage("是否确定完成!", IDYES);
    form->ToolButton1Click(form->ToolButton1);
    EXPECT_EQ(Rows("select UseCode, UseName, Duty, Passwords from SystemUser where UseName='x'',''y'"),
              std::vector<std::string>{"o'hara|x','y|管理员|p'w"});
    EXPECT_EQ(rights("o'hara"), all(0));
    form->Btall->Click();
    form->ToolButton4->Click();
    EXPECT_EQ(rights("o'hara"), all(1, 0));
}

TEST_F(RightsAdminTest, duplicateCodeIsRefused) {
    open();
    script.ExpectForm("TFrmUseradd", mrNone, {}, [](TCustomForm* f) {
        fillEditor("admin", "again", 0, "")(f);
        static_cast<TFrmUseradd*>(f)->BitBtn2->Click();
    });
    script.ExpectMessage("是否确定完成!", IDYES);
    script.ExpectMessage("用户编码重复，请重新输入", IDOK);
    form->ToolButton1Click(form->ToolButton1);
    EXPECT_EQ(Scalar("select count(*) from SystemUser"), "1");
}

TEST_F(RightsAdminTest, adminSuperUserCannotBeDeletedButAnotherOperatorCan) {
    insertOperator("bob", 0);
    open();
    script.ExpectMessage("是否确定删除!", IDYES);
    script.ExpectMessage("此用户不能删除！", IDOK);
    form->ToolButton3Click(form->ToolButton3);
    EXPECT_EQ(Scalar("select count(*) from SystemUser where UseCode='Admin'"), "1");

    ASSERT_TRUE(DMData->AdoQueryUser->Locate("UseCode", Variant(std::string("bob"))));
    script.ExpectMessage("是否确定删除!", IDYES);
    form->ToolButton3Click(form->ToolButton3);
    EXPECT_EQ(Scalar("select count(*) from SystemUser where UseCode='bob'"), "0");
    EXPECT_EQ(rights("bob"), std::vector<std::string>{});
    EXPECT_TRUE(script.Unused().empty());
}

// Esc did nothing once the keyboard was in the list or on a page of boxes,
// so after a tool button was clicked the window would not close from the
// keyboard.
TEST_F(RightsAdminTest, escapeClosesTheWindowAfterAToolButtonWasClicked) {
    open();
    SendClick(form->DBGrid1);
    SendClick(form->ToolButton4);
    ASSERT_TRUE(form->Visible());
    SendKeyToFocus(form, VK_ESCAPE);
    EXPECT_FALSE(form->Visible());
    ShowAndActivate(form);
    TCheckBox* shown = nullptr;
    for (const TRightBox& b : RightBoxes())
        if (!shown && form->Box(b.ModuleId)->Parent() == form->PageControl1->ActivePage()) shown = form->Box(b.ModuleId);
    ASSERT_NE(shown, nullptr);
    SendClick(shown);
    SendKeyToFocus(form, VK_ESCAPE);
    EXPECT_FALSE(form->Visible());
}

// An operator code as typed into 用户新增: blanks around it are not part of
// it, a code of blanks is none, and the box holds what the column holds
// (20 characters). "Admin " used to be stored beside Admin, three blanks
// as a code, and 10,000 characters whole.
struct TypedOperatorCase {
    const char* name;
    std::string typed;
    std::string stored; // "" when refused
    const char* refusal;
};

class TypedOperatorCode : public AdminFixture, public ::testing::WithParamInterface<TypedOperatorCase> {};

TEST_P(TypedOperatorCode, isTrimmedRefusedWhenEmptyAndHeldToItsColumn) {
    const TypedOperatorCase& c = GetParam();
    std::unique_ptr<TFrmRightSet> rights(new TFrmRightSet(nullptr));
    script.ExpectMessage("是否确定完成!", IDYES);
    if (*c.refusal) script.ExpectMessage(c.refusal, IDOK);
    script.ExpectForm("TFrmUseradd", mrNone, {}, [&c](TCustomForm* f) {
        auto* e = static_cast<TFrmUseradd*>(f);
        SendText(e->EditCode, c.typed);
        SendText(e->Editname, "新人");
        SendKey(e->ComboBox1, VK_DOWN);
        SendText(e->Editpassword, "pw");
        SendText(e->EditPassword1, "pw");
        SendClick(e->BitBtn1);
        // Refused: the editor stays open until cancelled.
        if (e->ModalResult() == mrNone) SendClick(e->BitBtn2);
    });
    script.ExpectForm("TFrmRightSet", mrNone, {}, [&rights](TCustomForm*) {
        SendClick(rights->ToolButton1);
        SendClick(rights->ToolButton5);
    });
    rights->ShowModal();
    EXPECT_TRUE(script.Unused().empty());
    const std::vector<std::string> stored =
        c.stored.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.stored + "|操作员"};
    EXPECT_EQ(Rows("select UseCode, Duty from SystemUser where UseName='新人'"), stored);
    EXPECT_EQ(Scalar("select count(*) from UserModule where Usecode<>'Admin'"), c.stored.empty() ? "0" : "35");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TypedOperatorCode,
    ::testing::Values(TypedOperatorCase{"plain", "bob", "bob", ""},
                      TypedOperatorCase{"blanksAround", "  bob ", "bob", ""},
                      TypedOperatorCase{"onlyBlanks", "   ", "", "用户数据不完整，请重新输入"},
                      TypedOperatorCase{"adminWithATrailingBlank", "Admin ", "", "用户编码重复，请重新输入"},
                      TypedOperatorCase{"longerThanTheColumn", std::string(300, '7') + "x",
                                        std::string(20, '7'), ""}),
    RowName());

// The 职务 list opened in the operator editor, the pointer resting on
// 超级用户 and a letter no duty begins with typed into it: the duty stays
// as it was. It used to become the row under the pointer: an edited
// operator was stored as 超级用户, a new one with a duty nobody chose.
struct DutyTypedCase {
    const char* name;
    bool editing;   // 修改 on bob (操作员), else 新增
    Word closeWith; // the key that closes the list
    const char* refusal;
};

class DutyTypedInOpenList : public AdminFixture, public ::testing::WithParamInterface<DutyTypedCase> {};

TEST_P(DutyTypedInOpenList, letterNoDutyBeginsWithKeepsTheDuty) {
    const DutyTypedCase& c = GetParam();
    Exec("insert into SystemUser (UseCode, UseName, Duty, Passwords) values ('bob', 'n', '操作员', '')");
    std::unique_ptr<TFrmRightSet> rights(new TFrmRightSet(nullptr));
    script.ExpectMessage("是否确定完成!", IDYES);
    if (*c.refusal) script.ExpectMessage(c.refusal, IDOK);
    script.ExpectForm("TFrmUseradd", mrNone, {}, [&c](TCustomForm* f) {
        auto* e = static_cast<TFrmUseradd*>(f);
        // The list takes the keyboard from the editor's window once that has it.
        ASSERT_TRUE(TakesKeys(e));
        if (!c.editing) {
            SendText(e->EditCode, "amy");
            SendText(e->Editname, "新人");
        }
        SendClick(e->ComboBox1);
        ASSERT_EQ(e->ComboBox1->Items()->Strings(2), "超级用户");
        PointAtOpenListRow(e->ComboBox1, 2);
        SendKeyToOpenList(e->ComboBox1, 'X');
        SendKeyToOpenList(e->ComboBox1, c.closeWith);
        SendClick(e->BitBtn1);
        // Refused: the editor stays open until cancelled.
        if (e->ModalResult() == mrNone) SendClick(e->BitBtn2);
    });
    script.ExpectForm("TFrmRightSet", mrNone, {}, [&rights, &c](TCustomForm*) {
        ASSERT_TRUE(DMData->AdoQueryUser->Locate("UseCode", Variant(std::string("bob"))));
        SendClick(c.editing ? rights->ToolButton2 : rights->ToolButton1);
        SendClick(rights->ToolButton5);
    });
    rights->ShowModal();
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(Rows("select UseCode, Duty from SystemUser where UseCode<>'Admin' order by UseCode"),
              std::vector<std::string>{"bob|操作员"});
}

INSTANTIATE_TEST_SUITE_P(Rows, DutyTypedInOpenList,
                         ::testing::Values(DutyTypedCase{"editedListClosedByEscape", true, VK_ESCAPE, ""},
                                           DutyTypedCase{"editedListClosedByEnter", true, VK_RETURN, ""},
                                           DutyTypedCase{"newListClosedByEscape", false, VK_ESCAPE,
                                                         "用户数据不完整，请重新输入"}),
                         RowName());

// ------------------------------------------------- a row changed elsewhere

// 修改 of bob in 操作员及权限, the window having read the operators before
// another desk changed bob's row. The editor wrote back all four columns as
// the window had read them: the password bob changed meanwhile was his old
// one again, and another administrator's change was overwritten. Now a
// save that finds the row changed says so and writes nothing, and one
// that finds it as read writes only what the person changed (a password
// nobody touched stays null, not "").
struct ChangedElsewhereCase {
    const char* name;
    const char* meanwhile; // what another desk wrote meanwhile ("" nothing)
    const char* newName;   // typed over 用户名称 ("" left as it was)
    bool nextDuty;         // 职务 moved one down, to 管理员
    bool refused;
    const char* row; // bob's row afterwards: code, name, duty, password
};

class OperatorChangedElsewhere : public AdminFixture, public ::testing::WithParamInterface<ChangedElsewhereCase> {};

TEST_P(OperatorChangedElsewhere, isSaidAndKeptOrOnlyWhatThePersonChangedIsWritten) {
    const ChangedElsewhereCase& c = GetParam();
    Exec("insert into SystemUser (UseCode, UseName, Duty, Passwords) values ('bob', 'n', '操作员', null)");
    std::unique_ptr<TFrmRightSet> rights(new TFrmRightSet(nullptr));
    script.ExpectMessage("是否确定完成!", IDYES);
    if (c.refused) script.ExpectMessage("用户(bob)已在别处修改，本次存盘已取消！", IDOK);
    script.ExpectForm("TFrmUseradd", mrNone, {}, [&c](TCustomForm* f) {
        auto* e = static_cast<TFrmUseradd*>(f);
        if (*c.newName) {
            SendClick(e->Editname);
            e->Editname->SelectAll();
            SendText(e->Editname, c.newName);
        }
        if (c.nextDuty) SendKey(e->ComboBox1, VK_DOWN);
        SendClick(e->BitBtn1);
        // Refused: the editor stays open until cancelled.
        if (e->ModalResult() == mrNone) SendClick(e->BitBtn2);
    });
    script.ExpectForm("TFrmRightSet", mrNone, {}, [&](TCustomForm*) {
        ASSERT_TRUE(DMData->AdoQueryUser->Locate("UseCode", Variant(std::string("bob"))));
        if (*c.meanwhile) Exec(c.meanwhile);
        SendClick(rights->ToolButton2);
        SendClick(rights->ToolButton5);
    });
    rights->ShowModal();
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(Rows("select UseCode, UseName, Duty, ifnull(Passwords, '<null>') from SystemUser where UseCode<>'Admin'"),
              std::vector<std::string>{c.row});
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OperatorChangedElsewhere,
    ::testing::Values(
        ChangedElsewhereCase{"passwordChangedAtAnotherDesk",
                             "update SystemUser set Passwords='new' where UseCode='bob'", "鲍勃", false, true,
                             "bob|n|操作员|new"},
        ChangedElsewhereCase{"nameChangedByAnotherAdministrator",
                             "update SystemUser set UseName='罗伯特' where UseCode='bob'", "", true, true,
                             "bob|罗伯特|操作员|<null>"},
        ChangedElsewhereCase{"nameChangedInLetterCaseOnly", "update SystemUser set UseName='N' where UseCode='bob'",
                             "鲍勃", false, true, "bob|N|操作员|<null>"},
        ChangedElsewhereCase{"nothingMeanwhileWritesOnlyTheName", "", "鲍勃", false, false, "bob|鲍勃|操作员|<null>"}),
    RowName());

// ------------------------------------------- 授权 of an operator changed elsewhere

// 授权 of bob in 操作员及权限, the window having read the operators before
// another desk deleted or renamed him. It said nothing, wrote 35 rows for
// a code no operator has, and left the renamed operator the rights he had,
// while the person thought them changed. Now it is refused as 修改 refuses
// a row changed elsewhere, nothing is written, and the list is read again.
struct GrantElsewhereCase {
    const char* name;
    std::vector<std::string> meanwhile; // what another desk wrote
    bool refused;
    const char* listedNow;         // the operator list afterwards, by code
    std::vector<std::string> rows; // code|rows|granted, Admin's aside
};

class GrantAfterChangeElsewhere : public AdminFixture, public ::testing::WithParamInterface<GrantElsewhereCase> {};

TEST_P(GrantAfterChangeElsewhere, isRefusedAndWritesNoRowsForACodeNobodyHas) {
    const GrantElsewhereCase& c = GetParam();
    Exec("insert into SystemUser (UseCode, UseName, Duty, Passwords) values ('bob', 'n', '操作员', '')");
    for (int id = 0; id < ModuleCount; ++id)
        Exec("insert into UserModule (Usecode, ModuleId, Ifcheck) values ('bob', " + std::to_string(id) + ", 0)");
    std::unique_ptr<TFrmRightSet> rights(new TFrmRightSet(nullptr));
    if (c.refused) script.ExpectMessage("用户(bob)已在别处修改，本次存盘已取消！", IDOK);
    std::string listed;
    script.ExpectForm("TFrmRightSet", mrNone, {}, [&](TCustomForm*) {
        SendKey(rights->DBGrid1, VK_DOWN);
        ASSERT_EQ(rights->ShownOperator(), "bob");
        for (const std::string& sql : c.meanwhile) Exec(sql);
        SendClick(rights->Btall);
        SendClick(rights->ToolButton4);
        TADOQuery* users = DMData->AdoQueryUser;
        for (users->First(); !users->Eof(); users->Next())
            listed += (listed.empty() ? "" : ",") + users->FieldByName("UseCode")->AsString();
        SendClick(rights->ToolButton5);
    });
    rights->ShowModal();
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(Rows("select Usecode, count(*), sum(Ifcheck <> 0) from UserModule where Usecode <> 'Admin' "
                   "group by Usecode order by Usecode"),
              c.rows);
    EXPECT_EQ(listed, c.listedNow);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, GrantAfterChangeElsewhere,
    ::testing::Values(GrantElsewhereCase{"deleted",
                                         {"delete from UserModule where Usecode='bob'",
                                          "delete from SystemUser where UseCode='bob'"},
                                         true,
                                         "Admin",
                                         {}},
                      GrantElsewhereCase{"renamed",
                                         {"update SystemUser set UseCode='rob' where UseCode='bob'",
                                          "update UserModule set Usecode='rob' where Usecode='bob'"},
                                         true,
                                         "Admin,rob",
                                         {"rob|35|0"}},
                      GrantElsewhereCase{"renamedInLetterCaseOnly",
                                         {"update SystemUser set UseCode='Bob' where UseCode='bob'",
                                          "update UserModule set Usecode='Bob' where Usecode='bob'"},
                                         true,
                                         "Admin,Bob",
                                         {"Bob|35|0"}},
                      GrantElsewhereCase{"passwordChanged",
                                         {"update SystemUser set Passwords='new' where UseCode='bob'"},
                                         false,
                                         "Admin,bob",
                                         {"bob|35|33"}},
                      GrantElsewhereCase{"nothingMeanwhile", {}, false, "Admin,bob", {"bob|35|33"}}),
    RowName());

// --------------------------------------------- renaming onto leftover rows

// 修改 renames bob, who holds every right, onto a code under which rows
// were left (an operator deleted at another desk, rows copied in). His rows
// came beside them, and the leftovers that withhold took his rights
// without a word. Now the renamed operator has his 35 rows and no others.
struct RenameLeftoversCase {
    const char* name;
    const char* newCode;
    const char* leftoverCode;
    std::vector<std::pair<int, int>> leftovers; // (module id, flag)
};

std::vector<std::pair<int, int>> everyId(int flag) {
    std::vector<std::pair<int, int>> rows;
    for (int id = 0; id < ModuleCount; ++id) rows.emplace_back(id, flag);
    return rows;
}

class RenameOntoLeftoverRows : public RightsAdminTest, public ::testing::WithParamInterface<RenameLeftoversCase> {};

TEST_P(RenameOntoLeftoverRows, keepsEveryRightOfTheOperator) {
    const RenameLeftoversCase& c = GetParam();
    insertOperator("bob", 1);
    for (const auto& [id, flag] : c.leftovers)
        Exec("insert into UserModule (Usecode, ModuleId, Ifcheck) values (" + QuotedStr(c.leftoverCode) + ", " +
             std::to_string(id) + ", " + std::to_string(flag) + ")");
    open();
    SendKey(form->DBGrid1, VK_DOWN);
    ASSERT_EQ(form->ShownOperator(), "bob");
    script.ExpectMessage("是否确定完成!", IDYES);
    script.ExpectForm("TFrmUseradd", mrNone, {}, [&c](TCustomForm* f) {
        auto* e = static_cast<TFrmUseradd*>(f);
        SendClick(e->EditCode);
        e->EditCode->SelectAll();
        SendText(e->EditCode, c.newCode);
        SendClick(e->BitBtn1);
        if (e->ModalResult() == mrNone) SendClick(e->BitBtn2);
    });
    SendClick(form->ToolButton2);
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(Rows("select UseCode from SystemUser where UseCode<>'Admin'"), std::vector<std::string>{c.newCode});
    EXPECT_EQ(rights(c.newCode), all(1, 1));
    SendKey(form->DBGrid1, VK_DOWN);
    ASSERT_EQ(form->ShownOperator(), c.newCode);
    EXPECT_EQ(boxStates(), std::vector<bool>(33, true));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RenameOntoLeftoverRows,
    ::testing::Values(RenameLeftoversCase{"leftoversWithholdingEveryModule", "rob", "rob", everyId(0)},
                      RenameLeftoversCase{"leftoversInOtherLetterCase", "rob", "ROB", {{9, 0}, {26, 0}, {17, 0}}},
                      RenameLeftoversCase{"leftoversOfNoModuleAndOfSome", "rob", "rob", {{9, 0}, {40, 0}, {9, 1}}},
                      RenameLeftoversCase{"letterCaseOnlyKeepsTheOwnRows", "Bob", "", {}}),
    RowName());

// --------------------------------------------------- the right to grant rights

// 授权 with 操作员权限 cleared for an operator: refused when he holds the
// right to grant rights and nobody else holds it by his rows, for nobody
// could then give it back from inside the program. Admin used to be able
// to take it from himself, the last who had it.
struct WithholdRightToGrantCase {
    const char* name;
    std::vector<std::string> seed;
    const char* cleared; // whose 操作员权限 box is cleared
    bool refused;
    std::vector<std::string> rows; // code|flag of module 17 afterwards
};

class WithholdingTheRightToGrant : public RightsAdminTest,
                                   public ::testing::WithParamInterface<WithholdRightToGrantCase> {};

TEST_P(WithholdingTheRightToGrant, isRefusedFromTheLastWhoHoldsIt) {
    const WithholdRightToGrantCase& c = GetParam();
    insertOperator("clerk", 0);
    for (const std::string& sql : c.seed) Exec(sql);
    const std::string cleared = c.cleared;
    // He clears his own box: one who does not hold the right may write no
    // rights at all.
    OperatorCode = cleared;
    if (c.refused) script.ExpectMessage("不能取消用户(" + cleared + ")的操作员权限，否则没有用户可以授权！", IDOK);
    open();
    for (int i = 0; i < 3 && form->ShownOperator() != cleared; ++i) SendKey(form->DBGrid1, VK_DOWN);
    ASSERT_EQ(form->ShownOperator(), cleared);
    ASSERT_TRUE(form->Box(RightsModule)->Checked());
    SendClick(form->Box(RightsModule));
    ASSERT_FALSE(form->Box(RightsModule)->Checked());
    SendClick(form->ToolButton4);
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(Rows("select Usecode, Ifcheck + 0 from UserModule where ModuleId=17 order by Usecode collate binary"),
              c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WithholdingTheRightToGrant,
    ::testing::Values(
        WithholdRightToGrantCase{"adminTheOnlyHolder", {}, "Admin", true, {"Admin|1", "clerk|0"}},
        WithholdRightToGrantCase{"adminHoldingItDespiteAStrayRow",
                                 {"insert into UserModule (Usecode, ModuleId, Ifcheck) values ('admin', 17, 0)"},
                                 "Admin",
                                 true,
                                 {"Admin|1", "admin|0", "clerk|0"}},
        WithholdRightToGrantCase{"clerkTheOnlyHolder",
                                 {"update UserModule set Ifcheck=0 where Usecode='Admin' and ModuleId=17",
                                  "update UserModule set Ifcheck=1 where Usecode='clerk' and ModuleId=17"},
                                 "clerk",
                                 true,
                                 {"Admin|0", "clerk|1"}},
        WithholdRightToGrantCase{"adminWhileClerkHoldsIt",
                                 {"update UserModule set Ifcheck=1 where Usecode='clerk' and ModuleId=17"},
                                 "Admin",
                                 false,
                                 {"Admin|0", "clerk|1"}}),
    RowName());

// ------------------------------------------- rights windows left open

// 操作员及权限 left open while another desk (another program on the file)
// changes who may do what: every write the window makes is checked against
// the file as it is at that moment, not as it was when the window read it.

class RightsLeftOpen;

// What the person does in the window left open.
struct LeftOpenAction {
    const char* name;
    std::function<void(RightsLeftOpen*)> run;
};

class RightsLeftOpen : public RightsAdminTest {
public:
    using RightsAdminTest::form;
    // Moves the list down to the operator, as a person does with the keys.
    void select(const std::string& code) {
        for (int i = 0; i < 5 && form->ShownOperator() != code; ++i) SendKey(form->DBGrid1, VK_DOWN);
        ASSERT_EQ(form->ShownOperator(), code);
    }
    // Rows and the rights granted among them, as "35/33".
    std::string rightsOf(const std::string& code) {
        return Scalar("select count(*) || '/' || ifnull(sum(iif(Ifcheck, 1, 0)), 0) from UserModule where Usecode=" +
                      QuotedStr(code));
    }
    std::string state() {
        return Scalar("select group_concat(x, ';') from (select UseCode||'/'||UseName||'/'||Duty||'/'||"
                      "ifnull(Passwords,'') as x from SystemUser union all select Usecode||'/'||ModuleId||'/'||"
                      "iif(Ifcheck,1,0) from UserModule)");
    }
    // The boxes the person was shown, apart from the confirmations asked.
    std::vector<std::string> said() {
        std::vector<std::string> texts;
        for (const TSeamRecord& shown : script.Shown())
            if (shown.Kind == TSeamKind::MessageBox && shown.Text.rfind("是否确定", 0) != 0)
                texts.push_back(shown.Text);
        return texts;
    }

    // The actions, each through the buttons and the operator editor.
    void authorise(const std::string& code) {
        select(code);
        SendClick(form->Btall);
        SendClick(form->ToolButton4);
    }
    // The editor saves: refused, it stays open and is cancelled.
    void editorSaves(TToolButton* button, const std::function<void(TFrmUseradd*)>& fill) {
        script.ExpectMessage("是否确定完成!", IDYES);
        script.ExpectForm("TFrmUseradd", mrNone, {}, [fill](TCustomForm* f) {
            auto* e = static_cast<TFrmUseradd*>(f);
            fill(e);
            SendClick(e->BitBtn1);
            if (e->ModalResult() == mrNone) SendClick(e->BitBtn2);
        });
        SendClick(button);
    }
    void add(const std::string& code) {
        editorSaves(form->ToolButton1, [code](TFrmUseradd* e) {
            SendText(e->EditCode, code);
            SendText(e->Editname, code + "名");
            SendKey(e->ComboBox1, VK_DOWN);
            SendText(e->Editpassword, "pw");
            SendText(e->EditPassword1, "pw");
        });
    }
    void rename(const std::string& code, const std::string& name) {
        select(code);
        editorSaves(form->ToolButton2, [name](TFrmUseradd* e) {
            SendClick(e->Editname);
            e->Editname->SelectAll();
            SendText(e->Editname, name);
            SendText(e->EditPassword1, e->Editpassword->Text());
        });
    }
    void remove(const std::string& code) {
        select(code);
        script.ExpectMessage("是否确定删除!", IDYES);
        SendClick(form->ToolButton3);
    }

    // Another desk (another program on the file) runs the statements
    // meanwhile, then the person does `action` in the window left open:
    // refused, saying refusal, and the file stays as the other desk left
    // it.
    void refusedAfterAnotherDesk(const std::vector<std::string>& meanwhile, const std::string& refusal,
                                 const LeftOpenAction& action) {
        TOtherProgram other(ConnectionStringFor(dbFile_));
        ASSERT_TRUE(other.Opened()) << other.Status();
        for (const std::string& sql : meanwhile) ASSERT_EQ(other.Run(sql), "ok") << sql;
        const std::string before = state();
        script.ExpectMessage(refusal, IDOK);
        action.run(this);
        EXPECT_TRUE(script.Unused().empty());
        EXPECT_EQ(said(), std::vector<std::string>{refusal});
        EXPECT_EQ(state(), before);
        EXPECT_FALSE(DMData->ADOConnection1->InTransaction());
    }
};

// ------------------------------------------------- the writer's own right

// clerk, logged in, holds every right and opened 操作员及权限; at another
// desk Admin then took all his rights. In the window he had left open he
// gave himself 33 of 35 back, 操作员权限 among them, and could add, change
// and delete operators, without a word. Now each write finds he no longer
// holds the right to grant rights, says so and writes nothing.
class RightToGrantTakenElsewhere : public RightsLeftOpen, public ::testing::WithParamInterface<LeftOpenAction> {};

TEST_P(RightToGrantTakenElsewhere, refusesEveryWriteOfTheWindowLeftOpen) {
    insertOperator("bob", 0);
    insertOperator("clerk", 1);
    OperatorCode = "clerk";
    open();
    refusedAfterAnotherDesk({"update UserModule set Ifcheck=0 where Usecode='clerk'"},
                            "用户(clerk)已没有操作员权限，本次存盘已取消！", GetParam());
    EXPECT_EQ(rightsOf("clerk"), "35/0");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RightToGrantTakenElsewhere,
    ::testing::Values(LeftOpenAction{"authoriseHimselfEverything", [](RightsLeftOpen* t) { t->authorise("clerk"); }},
                      LeftOpenAction{"authoriseAnother", [](RightsLeftOpen* t) { t->authorise("bob"); }},
                      LeftOpenAction{"addAnOperator", [](RightsLeftOpen* t) { t->add("amy"); }},
                      LeftOpenAction{"renameAnOperator", [](RightsLeftOpen* t) { t->rename("bob", "鲍勃"); }},
                      LeftOpenAction{"deleteAnOperator", [](RightsLeftOpen* t) { t->remove("bob"); }}),
    RowName());

// Another of his rights taken leaves him the right to grant rights: his
// 授权 is written, and the right the other desk took is his again.
TEST_F(RightsLeftOpen, anotherRightTakenElsewhereLeavesTheWindowItsWrites) {
    insertOperator("clerk", 1);
    OperatorCode = "clerk";
    open();
    TOtherProgram other(ConnectionStringFor(dbFile_));
    ASSERT_TRUE(other.Opened()) << other.Status();
    ASSERT_EQ(other.Run("update UserModule set Ifcheck=0 where Usecode='clerk' and ModuleId=9"), "ok");
    authorise("clerk");
    EXPECT_EQ(said(), std::vector<std::string>{});
    EXPECT_EQ(rightsOf("clerk"), "35/35");
}

// -------------------------------------- a code taken by a new operator

// bob, added in this window, is shown; at another desk he is deleted and
// a new operator stored under his code, with his name, duty and password,
// in the row number the file gives again. 授权, 删除 and 修改 in the window
// left open went to the new operator, since only the code was compared.
// Now each finds the operator shown is gone, says so as for one renamed or
// deleted, writes nothing, and the list is read again.
class CodeTakenByANewOperator : public RightsLeftOpen, public ::testing::WithParamInterface<LeftOpenAction> {};

TEST_P(CodeTakenByANewOperator, isNotTheOperatorTheWindowShows) {
    open();
    add("bob");
    ASSERT_TRUE(script.Unused().empty());
    ASSERT_EQ(form->ShownOperator(), "bob");
    const std::string rowBefore = Scalar("select rowid from SystemUser where UseCode='bob'");
    refusedAfterAnotherDesk(
        {"delete from UserModule where Usecode='bob'", "delete from SystemUser where UseCode='bob'",
         "insert into SystemUser (UseCode, UseName, Duty, Passwords) values ('bob', 'bob名', '操作员', 'pw')",
         "with recursive m(id) as (select 0 union all select id + 1 from m where id < 34) "
         "insert into UserModule (Usecode, ModuleId, Ifcheck) select 'bob', id, 0 from m"},
        "用户(bob)已在别处修改，本次存盘已取消！", GetParam());
    // The new operator's row has the number the deleted one had.
    EXPECT_EQ(Scalar("select rowid from SystemUser where UseCode='bob'"), rowBefore);
    EXPECT_EQ(rightsOf("bob"), "35/0");
    EXPECT_EQ(form->ShownOperator(), "Admin");
}

INSTANTIATE_TEST_SUITE_P(Rows, CodeTakenByANewOperator,
                         ::testing::Values(LeftOpenAction{"authorise", [](RightsLeftOpen* t) { t->authorise("bob"); }},
                                           LeftOpenAction{"delete", [](RightsLeftOpen* t) { t->remove("bob"); }},
                                           LeftOpenAction{"rename",
                                                          [](RightsLeftOpen* t) { t->rename("bob", "鲍勃"); }}),
                         RowName());

// The operator added in this window and changed by nobody takes 授权 as
// before.
TEST_F(RightsLeftOpen, operatorNobodyChangedTakesTheRights) {
    open();
    add("bob");
    authorise("bob");
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(said(), std::vector<std::string>{});
    EXPECT_EQ(rightsOf("bob"), "35/33");
}

// ------------------------------------------------------------ password change

// Enter in 确认密码 walked on to the button and a second Enter was needed; a
// refused change gives the keyboard to the box the message names.
TEST_F(AdminFixture, passwordChangeConfirmsWithEnterInTheLastBoxAndRefusalsPutTheKeyboardBack) {
    Exec("update SystemUser set Passwords='abc' where UseCode='Admin'");
    OperatorCode = "Admin";
    TFrmChangePassword* f = new TFrmChangePassword(nullptr);
    bool closed = false;
    f->OnDestroy = [&](TObject*) { closed = true; };
    ShowAndActivate(f);
    auto type = [f](const std::string& old, const std::string& now, const std::string& again) {
        for (TEdit* e : {f->EditOld, f->EditNew, f->EditNew1}) e->SetText("");
        SendClick(f->EditOld);
        SendTextToFocus(f, old);
        SendKeyToFocus(f, VK_RETURN);
        SendTextToFocus(f, now);
        SendKeyToFocus(f, VK_RETURN);
        SendTextToFocus(f, again);
        SendKeyToFocus(f, VK_RETURN);
    };
    script.ExpectMessage("两次输入密码不一致，请重新输入!", IDOK);
    type("abc", "new", "neu");
    EXPECT_TRUE(f->EditNew->Focused());
    script.ExpectMessage("旧密码输入错误，请重新输入!", IDOK);
    type("abd", "new", "new");
    EXPECT_TRUE(f->EditOld->Focused());
    EXPECT_EQ(Scalar("select Passwords from SystemUser where UseCode='Admin'"), "abc");
    type("abc", "new", "new");
    EXPECT_EQ(Scalar("select Passwords from SystemUser where UseCode='Admin'"), "new");
    EXPECT_FALSE(f->Visible());
    EXPECT_TRUE(script.Unused().empty());
    if (!closed) delete f;
}

// Two 更换口令 of one operator open at once (two desks where he is logged
// in): the first saved changes the password; the second, whose old
// password no longer stands, says so and writes nothing. Both used to be
// told nothing went wrong, and the first desk's password was lost.
TEST_F(AdminFixture, secondOfTwoPasswordChangesSaysThePasswordWasChangedElsewhere) {
    Exec("update SystemUser set Passwords='abc' where UseCode='Admin'");
    OperatorCode = "Admin";
    std::unique_ptr<TFrmChangePassword> first(new TFrmChangePassword(nullptr));
    std::unique_ptr<TFrmChangePassword> second(new TFrmChangePassword(nullptr));
    ShowAndActivate(first.get());
    ShowAndActivate(second.get());
    auto change = [](TFrmChangePassword* f, const std::string& now) {
        ShowAndActivate(f);
        SendText(f->EditOld, "abc");
        SendText(f->EditNew, now);
        SendText(f->EditNew1, now);
        SendClick(f->BtSave);
    };
    change(second.get(), "second");
    EXPECT_FALSE(second->Visible());
    EXPECT_EQ(Scalar("select Passwords from SystemUser where UseCode='Admin'"), "second");
    script.ExpectMessage("密码已在别处更改，本次更改没有保存!", IDOK);
    change(first.get(), "first");
    EXPECT_EQ(script.Texts(), std::vector<std::string>{"密码已在别处更改，本次更改没有保存!"});
    EXPECT_TRUE(first->Visible());
    EXPECT_TRUE(first->EditOld->Focused());
    EXPECT_EQ(Scalar("select Passwords from SystemUser where UseCode='Admin'"), "second");
}

struct PasswordCase {
    const char* name;
    const char* stored; // nullptr: NULL in the database
    const char* oldText;
    const char* newText;
    const char* newAgain;
    const char* message;  // "" when none
    const char* expected; // stored afterwards ("<null>" for NULL)
};

class PasswordChange : public AdminFixture, public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(PasswordChange, storesOrRefuses) {
    const PasswordCase& c = GetParam();
    Exec("update SystemUser set Passwords=" + (c.stored ? QuotedStr(c.stored) : std::string("NULL")) +
         " where UseCode='Admin'");
    if (*c.message) script.ExpectMessage(c.message, IDOK);
    std::unique_ptr<TFrmChangePassword> f(new TFrmChangePassword(nullptr));
    ShowAndActivate(f.get());
    EXPECT_EQ(f->Caption(), "更改口令");
    f->EditOld->SetText(c.oldText);
    f->EditNew->SetText(c.newText);
    f->EditNew1->SetText(c.newAgain);
    f->BtSave->Click();
    EXPECT_EQ(Scalar("select iif(Passwords is null, '<null>', Passwords) from SystemUser where UseCode='Admin'"),
              c.expected);
    EXPECT_EQ(script.Texts(), *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PasswordChange,
    ::testing::Values(PasswordCase{"emptyOldMatchesEmpty", "", "", "new", "new", "", "new"},
                      PasswordCase{"emptyOldMatchesNull", nullptr, "", "new", "new", "", "new"},
                      PasswordCase{"blanksAroundOldCount", "abc", " abc ", " n ", " n ", "旧密码输入错误，请重新输入!",
                                   "abc"},
                      PasswordCase{"oldLetterCaseCounts", "abc", "ABC", "n", "n", "旧密码输入错误，请重新输入!", "abc"},
                      PasswordCase{"newStoredAsTypedWithBlanks", "abc", "abc", " n ", " n ", "", " n "},
                      PasswordCase{"wrongOld", "abc", "abd", "n", "n", "旧密码输入错误，请重新输入!", "abc"},
                      PasswordCase{"newBoxesDiffer", "abc", "abc", "n", "n ", "两次输入密码不一致，请重新输入!", "abc"},
                      PasswordCase{"quoteInOldCannotChangeTheStatement", "abc", "x' or '1'='1", "n", "n",
                                   "旧密码输入错误，请重新输入!", "abc"},
                      PasswordCase{"quoteInNewIsStored", "", "", "a'b", "a'b", "", "a'b"}),
    RowName());

// ------------------------------------------------------ the password's column

// The password column holds 20 characters. 更换口令 stored a password of any
// length and the login took it; 修改 then cut it to 20 and the password
// the person chose was refused at the login. Every window that sets a
// password now refuses a longer one and stores nothing; 20 is stored whole.
class PasswordColumn : public AdminFixture {
protected:
    void SetUp() override {
        AdminFixture::SetUp();
        Exec("update SystemUser set Passwords='old' where UseCode='Admin'");
    }
    // Types the text as a person does: by key, or, when it is long, pasted.
    static void enter(TEdit* box, const std::string& text) {
        SendClick(box);
        if (text.size() <= 40) {
            SendText(box, text);
            return;
        }
        Clipboard()->SetAsText(text);
        SendKey(box, 'V', TShiftState() << ssCtrl);
    }
    std::string stored() { return Scalar("select Passwords from SystemUser where UseCode='Admin'"); }
    // The login dialog as the program runs it: Admin chosen, the password
    // typed (or pasted), 确定 clicked; whether Admin logged in. A refusal
    // must say so.
    bool logsIn(const std::string& password, bool expected) {
        if (!expected) script.ExpectMessage("输入错误，请重新输入!", IDOK);
        script.ExpectForm("TFrmLogin", mrNone, {}, [&](TCustomForm* f) {
            auto* login = static_cast<TFrmLogin*>(f);
            login->CmbId->SetItemIndex(login->CmbId->Items()->IndexOf("Admin"));
            enter(login->EditPassword, password);
            SendClick(login->BitBtn1);
            if (login->ModalResult() == mrNone) SendClick(login->BitBtn2);
        });
        LoginCode.clear();
        std::string code;
        RunLogin(code);
        EXPECT_TRUE(script.Unused().empty());
        return code == "Admin";
    }
    static std::string password(size_t chars) {
        std::string p;
        for (size_t i = 0; i < chars; ++i) p += char('a' + i % 26);
        return p;
    }
};

struct PasswordLengthCase {
    const char* name;
    size_t chars;
    bool stored;
};

class PasswordChangeLength : public PasswordColumn, public ::testing::WithParamInterface<PasswordLengthCase> {};

TEST_P(PasswordChangeLength, longerThanTheColumnIsRefusedAndTheOldStillLogsIn) {
    const PasswordLengthCase& c = GetParam();
    const std::string typed = password(c.chars);
    std::unique_ptr<TFrmChangePassword> f(new TFrmChangePassword(nullptr));
    if (!c.stored) script.ExpectMessage("密码不能超过20个字符，请重新输入!", IDOK);
    script.ExpectForm("TFrmChangePassword", mrNone, {}, [&](TCustomForm*) {
        enter(f->EditOld, "old");
        enter(f->EditNew, typed);
        enter(f->EditNew1, typed);
        SendClick(f->BtSave);
        if (f->ModalResult() == mrNone) {
            EXPECT_TRUE(f->EditNew->Focused());
            SendClick(f->BtClose);
        }
    });
    f->ShowModal();
    EXPECT_TRUE(script.Unused().empty());
    if (c.stored) {
        EXPECT_EQ(stored(), typed);
        EXPECT_TRUE(logsIn(typed, true));
        EXPECT_FALSE(logsIn("old", false));
    } else {
        EXPECT_EQ(stored(), "old");
        EXPECT_TRUE(logsIn("old", true));
        EXPECT_FALSE(logsIn(typed, false));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, PasswordChangeLength,
                         ::testing::Values(PasswordLengthCase{"exactlyTheColumn", 20, true},
                                           PasswordLengthCase{"oneMore", 21, false},
                                           PasswordLengthCase{"thirty", 30, false},
                                           PasswordLengthCase{"tenThousand", 10000, false}),
                         RowName());

// 修改 in 操作员及权限: the password box shows the stored password whole and
// a password longer than the column, the one stored before or one typed,
// is refused the same way and nothing is stored.
struct OperatorPasswordCase {
    const char* name;
    size_t storedChars;
    size_t typedChars; // 0: the stored one confirmed, as 修改 asks
    bool saved;
};

class OperatorEditPassword : public PasswordColumn, public ::testing::WithParamInterface<OperatorPasswordCase> {};

TEST_P(OperatorEditPassword, isNeverCutAndALongerOneIsRefused) {
    const OperatorPasswordCase& c = GetParam();
    const std::string before = password(c.storedChars);
    Exec("update SystemUser set Passwords=" + QuotedStr(before) + " where UseCode='Admin'");
    const std::string typed = c.typedChars ? std::string(c.typedChars, 'z') : before;
    std::unique_ptr<TFrmRightSet> rights(new TFrmRightSet(nullptr));
    script.ExpectMessage("是否确定完成!", IDYES);
    if (!c.saved) script.ExpectMessage("密码不能超过20个字符，请重新输入", IDOK);
    script.ExpectForm("TFrmUseradd", mrNone, {}, [&](TCustomForm* f) {
        auto* e = static_cast<TFrmUseradd*>(f);
        EXPECT_EQ(e->EditCode->Text(), "Admin");
        EXPECT_EQ(e->Editpassword->Text(), before);
        if (c.typedChars) {
            SendClick(e->Editpassword);
            e->Editpassword->SelectAll();
            SendText(e->Editpassword, typed);
        }
        enter(e->EditPassword1, typed);
        SendClick(e->BitBtn1);
        if (e->ModalResult() == mrNone) {
            EXPECT_TRUE(e->Editpassword->Focused());
            SendClick(e->BitBtn2);
        }
    });
    script.ExpectForm("TFrmRightSet", mrNone, {}, [&](TCustomForm*) {
        ASSERT_TRUE(DMData->AdoQueryUser->Locate("UseCode", Variant(std::string("Admin"))));
        SendClick(rights->ToolButton2);
        SendClick(rights->ToolButton5);
    });
    rights->ShowModal();
    EXPECT_TRUE(script.Unused().empty());
    const std::string now = c.saved ? typed : before;
    EXPECT_EQ(stored(), now);
    EXPECT_TRUE(logsIn(now, true));
}

INSTANTIATE_TEST_SUITE_P(Rows, OperatorEditPassword,
                         ::testing::Values(OperatorPasswordCase{"storedTwentyConfirmed", 20, 0, true},
                                           OperatorPasswordCase{"typedTwenty", 5, 20, true},
                                           OperatorPasswordCase{"storedLongerConfirmed", 43, 0, false},
                                           OperatorPasswordCase{"typedThirty", 5, 30, false}),
                         RowName());

} // namespace
