// The base window classes through small derived windows on the test
// database: InitForm on every show and Esc, Enter as Tab in condition
// dialogs, what a lookup returns, and the record editor's transactional
// save (side updates and the row together or not at all).
#include "AdminFixture.h"

#include "ADODB.h"
#include "ComCtrls.h"
#include "DBGrids.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/core/uBaseCond.h"
#include "app/core/uBaseD.h"
#include "app/core/uBaseDataEdit.h"
#include "app/core/uDMData.h"
#include "app/lookup/uFindCode.h"

namespace {

// Overrides InitForm only to count its runs. It still calls the base first, so the window is set
// up as usual and the count shows each time the base setup ran.
struct CountingWindow : TFrmBaseD {
    using TFrmBaseD::TFrmBaseD;
    void InitForm() override {
        TFrmBaseD::InitForm();
        ++inits;
    }
    int inits = 0;
};

using BaseWindowsAdminTest = AdminFixture;

// Show, Hide and Show again must give two InitForm runs, so the setup runs on each show and not
// once at construction. Enter must leave the root window open while Esc hides it. The hide is
// checked only after ProcessEvents has run the queued events.
TEST_F(BaseWindowsAdminTest, rootWindowInitialisesOnEveryShowAndClosesOnEsc) {
    std::unique_ptr<CountingWindow> w(new CountingWindow(nullptr));
    EXPECT_EQ(w->BorderStyle(), bsSingle);
    EXPECT_EQ(w->Position(), poScreenCenter);
    EXPECT_EQ(w->Font()->Name(), "宋体");
    EXPECT_EQ(w->Font()->Size(), 9);
    EXPECT_EQ(w->Font()->Charset(), GB2312_CHARSET);
    w->Show();
    w->Hide();
    w->Show();
    EXPECT_EQ(w->inits, 2);
    // key is a Word passed by reference because FormKeyDown may rewrite it. A root window must
    // neither close on Enter nor need the key changed.
    Word key = VK_RETURN;
    w->FormKeyDown(w.get(), key, {});
    EXPECT_TRUE(w->Visible());
    key = VK_ESCAPE;
    w->FormKeyDown(w.get(), key, {});
    ProcessEvents();
    EXPECT_FALSE(w->Visible());
}

// The condition dialog writes VK_TAB back into the caller's key when it gets VK_RETURN, so Enter
// moves on like Tab. The confirm button closes through its mrOk ModalResult, while cancel closes
// through its click handler.
TEST_F(BaseWindowsAdminTest, conditionDialogTurnsEnterIntoTabAndCancelCloses) {
    std::unique_ptr<TFrmBaseCond> d(new TFrmBaseCond(nullptr));
    d->Show();
    EXPECT_EQ(d->Caption(), "查询条件");
    EXPECT_EQ(d->Color(), RGB(255, 242, 222));
    EXPECT_EQ(d->Panel1->Color(), RGB(255, 242, 222));
    EXPECT_EQ(d->Label1->Caption(), "请输入查询条件(空格为所有):");
    EXPECT_EQ(d->BtConfirm->ModalResult(), mrOk);
    Word key = VK_RETURN;
    d->FormKeyDown(d.get(), key, {});
    EXPECT_EQ(key, Word(VK_TAB));
    d->BtCancelClick(d->BtCancel);
    ProcessEvents();
    EXPECT_FALSE(d->Visible());
}

// Sets the lookup's query text from the case and opens it in the constructor, before Show. The
// dialog therefore has its rows, or none, from the start.
struct UserLookup : TFrmFindCode {
    UserLookup(const std::string& sql) : TFrmFindCode(nullptr) {
        ADOQuery1->SQL()->SetText(sql);
        ADOQuery1->Open();
    }
};

// expectedCode and expectedName are what ChosenCode and ChosenName must hold after confirm,
// including the sentinels set by the test when nothing is taken.
struct LookupCase {
    const char* name;
    const char* sql;
    const char* expectedCode;
    const char* expectedName;
};

class Lookup : public AdminFixture, public ::testing::WithParamInterface<LookupCase> {};

// ChosenCode and ChosenName are first set to sentinels, which shows which ones confirm overwrites.
// Two columns set both from the current row. A query without a Name column changes only the code,
// and an empty result changes neither.
TEST_P(Lookup, confirmReturnsTheCurrentRow) {
    const LookupCase& c = GetParam();
    std::unique_ptr<UserLookup> d(new UserLookup(c.sql));
    d->Show();
    EXPECT_EQ(d->SearchMode, 0);
    EXPECT_EQ(d->TbCaption->Caption(), "按编码查找");
    d->ChosenCode = "before";
    d->ChosenName = "earlier";
    d->BtConfirmClick(d->BtConfirm);
    EXPECT_EQ(d->ChosenCode, c.expectedCode);
    EXPECT_EQ(d->ChosenName, c.expectedName);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Lookup,
    ::testing::Values(
        LookupCase{"twoColumns", "select UseCode as code, UseName as Name from SystemUser", "Admin", "管理员"},
        LookupCase{"singleColumnKeepsTheName", "select UseCode as code from SystemUser", "Admin", "earlier"},
        LookupCase{"emptyListChangesNothing", "select UseCode as code, UseName as Name from SystemUser where 1=0",
                   "before", "earlier"}),
    RowName());

// Cancel must empty both choices, even when they were already set, and close ADOQuery1, so the
// caller finds no leftover choice or open query.
TEST_F(BaseWindowsAdminTest, lookupCancelClearsTheChoiceAndClosesTheQuery) {
    std::unique_ptr<UserLookup> d(new UserLookup("select UseCode as code, UseName as Name from SystemUser"));
    d->Show();
    d->ChosenCode = "x";
    d->ChosenName = "y";
    d->BtCancelClick(d->BtCancel);
    EXPECT_EQ(d->ChosenCode, "");
    EXPECT_EQ(d->ChosenName, "");
    EXPECT_FALSE(d->ADOQuery1->Active());
}

// An operator editor whose side update and validation the test controls.
struct UserEditor : TFrmBaseDataEdit {
    // The editor works on the whole SystemUser table. EditMode, KeyField and KeyValue, set before
    // Show, choose between editing a keyed row and inserting a new one.
    UserEditor() : TFrmBaseDataEdit(nullptr) { AdoqEdit->SQL()->SetText("select * from SystemUser"); }
    // valid lets each test decide whether validation passes without touching the fields.
    bool ValidateRecord() override { return valid; }
    // Adds a UserModule row with ModuleId 99 for the record's UseCode, then throws when told to.
    // Counting ModuleId 99 rows afterwards shows whether the side row was kept with the record or
    // rolled back with it.
    void BeforePost() override {
        DMData->ADOConnection1->Execute("insert into UserModule (Usecode, ModuleId, Ifcheck) values (" +
                                        QuotedStr(AdoqEdit->FieldByName("UseCode")->AsString()) + ", 99, 1)");
        if (failInBeforePost) throw EDatabaseError("side update failed");
    }
    void fill(const std::string& code) {
        AdoqEdit->FieldByName("UseCode")->SetAsString(code);
        AdoqEdit->FieldByName("UseName")->SetAsString(code + "名");
    }
    bool valid = true;
    bool failInBeforePost = false;
};

// EditMode 2 with KeyValue "admin" opens the stored row "Admin" in dsEdit. Save-and-add writes the
// new name, switches EditMode to 1 and starts a blank insert. The second save adds new1, so the
// two saves leave two ModuleId 99 rows.
TEST_F(BaseWindowsAdminTest, saveAndAddLeavesTheEditorAddingAFreshRow) {
    auto* e = new UserEditor;
    e->EditMode = 2;
    e->KeyField = "UseCode";
    e->KeyValue = "admin";
    e->Show();
    ASSERT_EQ(e->AdoqEdit->State(), dsEdit);
    EXPECT_EQ(e->AdoqEdit->FieldByName("UseCode")->AsString(), "Admin");
    e->AdoqEdit->FieldByName("UseName")->SetAsString("改名");
    e->BtSaveAddClick(e->BtSaveAdd);
    EXPECT_EQ(e->EditMode, 1);
    EXPECT_EQ(e->AdoqEdit->State(), dsInsert);
    EXPECT_EQ(e->AdoqEdit->FieldByName("UseCode")->AsString(), "");
    EXPECT_EQ(Scalar("select UseName from SystemUser where UseCode='Admin'"), "改名");
    e->fill("new1");
    e->BtSaveExitClick(e->BtSaveExit);
    ProcessEvents();
    EXPECT_EQ(Rows("select UseCode, UseName from SystemUser where UseCode='new1'"),
              std::vector<std::string>{"new1|new1名"});
    EXPECT_EQ(Scalar("select count(*) from UserModule where ModuleId=99"), "2");
}

// A throw inside BeforePost shows the failure message and raises EAbort to the caller. It keeps
// neither the record nor its side row and leaves no open transaction. The dataset stays in
// dsInsert, so the entered values can be saved again.
TEST_F(BaseWindowsAdminTest, failureInsideBeforePostLeavesNeitherTheSideUpdateNorTheRow) {
    std::unique_ptr<UserEditor> e(new UserEditor);
    e->EditMode = 1;
    e->Show();
    e->fill("bad");
    e->failInBeforePost = true;
    script.ExpectMessage("存盘失败！", IDOK, "信息");
    EXPECT_THROW(e->SaveRecord(), EAbort);
    EXPECT_EQ(Scalar("select count(*) from SystemUser where UseCode='bad'"), "0");
    EXPECT_EQ(Scalar("select count(*) from UserModule where ModuleId=99"), "0");
    EXPECT_FALSE(DMData->ADOConnection1->InTransaction());
    EXPECT_EQ(e->AdoqEdit->State(), dsInsert);
    EXPECT_TRUE(script.Unused().empty());
}

// A false ValidateRecord also ends in EAbort, but shows no message at all and posts nothing.
TEST_F(BaseWindowsAdminTest, failedValidationStopsSilently) {
    std::unique_ptr<UserEditor> e(new UserEditor);
    e->EditMode = 1;
    e->Show();
    e->fill("nope");
    e->valid = false;
    EXPECT_THROW(e->SaveRecord(), EAbort);
    EXPECT_TRUE(script.Shown().empty());
    EXPECT_EQ(Scalar("select count(*) from SystemUser where UseCode='nope'"), "0");
    EXPECT_EQ(e->AdoqEdit->State(), dsInsert);
}

} // namespace
