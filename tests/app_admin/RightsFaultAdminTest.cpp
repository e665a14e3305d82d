// Fault injection for the rights writes: a statement that fails on demand
// (a trigger) half-way through "授权(&R)" or an operator rename must leave
// the rows exactly as they were; another desk holding the file's write
// lock makes every operator and password write fail, which is said in
// Chinese, the engine's words and the statement kept from the box.
#include "AdminFixture.h"
#include "support/OtherProgram.h"

#include "ADODB.h"
#include "Buttons.h"
#include "ComCtrls.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/admin/uChangePassword.h"
#include "app/core/uDMData.h"
#include "app/core/uGlobal.h"
#include "app/admin/uRightSet.h"
#include "app/admin/useradd.h"

#include <functional>
#include <memory>

namespace {

class RightsFaultAdminTest : public AdminFixture {
protected:
    void SetUp() override {
        AdminFixture::SetUp();
        Exec("insert into SystemUser (UseCode, UseName, Duty, Passwords) values ('bob', 'n', '操作员', '')");
        for (int id = 0; id < ModuleCount; ++id)
            Exec("insert into UserModule (Usecode, ModuleId, Ifcheck) values ('bob', " + std::to_string(id) + ", -1)");
        form = new TFrmRightSet(nullptr);
        ShowAndActivate(form);
        ProcessEvents();
        ASSERT_TRUE(DMData->AdoQueryUser->Locate("UseCode", Variant(std::string("bob"))));
    }
    void TearDown() override {
        delete form;
        AdminFixture::TearDown();
    }
    std::string rightsOf(const std::string& code) {
        return Scalar("select count(*) || '/' || sum(iif(Ifcheck, 1, 0)) from UserModule where Usecode=" +
                      QuotedStr(code));
    }
    TFrmRightSet* form = nullptr;
};

TEST_F(RightsFaultAdminTest, authoriseFailingHalfWayKeepsTheOldRights) {
    Exec("create trigger fail_at_20 before insert on UserModule when new.ModuleId = 20 "
         "begin select raise(abort, 'injected'); end");
    form->Btclear->Click();
    script.ExpectMessage("存盘失败！", IDOK);
    form->ToolButton4Click(form->ToolButton4);
    EXPECT_EQ(script.Texts(), std::vector<std::string>{"存盘失败！"});
    EXPECT_EQ(rightsOf("bob"), "35/35");
    EXPECT_FALSE(DMData->ADOConnection1->InTransaction());
}

TEST_F(RightsFaultAdminTest, renameFailingOnTheRightsRowsKeepsTheOperatorsCode) {
    Exec("create trigger fail_rename before update on UserModule "
         "begin select raise(abort, 'injected'); end");
    script.ExpectForm("TFrmUseradd", mrCancel, {}, [](TCustomForm* f) {
        auto* e = static_cast<TFrmUseradd*>(f);
        e->EditCode->SetText("rob");
        e->EditPassword1->SetText(e->Editpassword->Text());
        e->BitBtn1->Click();
    });
    script.ExpectMessage("是否确定完成!", IDYES);
    script.ExpectMessage("存盘失败！", IDOK);
    form->ToolButton2Click(form->ToolButton2);
    EXPECT_EQ(Scalar("select count(*) from SystemUser where UseCode='bob'"), "1");
    EXPECT_EQ(Scalar("select count(*) from SystemUser where UseCode='rob'"), "0");
    EXPECT_EQ(rightsOf("bob"), "35/35");
    EXPECT_FALSE(DMData->ADOConnection1->InTransaction());
}

// 新增 of amy through the tool button, the editor filled by keys; a
// refused save is cancelled. Whether the editor closed as saved.
bool addAmyThroughTheEditor(TFrmRightSet* form, TSeamScript& script, const std::string& refusal,
                            const std::function<void(TFrmUseradd*)>& before = {}) {
    bool saved = false;
    script.ExpectMessage("是否确定完成!", IDYES);
    if (!refusal.empty()) script.ExpectMessage(refusal, IDOK);
    script.ExpectForm("TFrmUseradd", mrNone, {}, [&](TCustomForm* f) {
        auto* e = static_cast<TFrmUseradd*>(f);
        if (before) before(e);
        SendText(e->EditCode, "amy");
        SendText(e->Editname, "新人");
        SendKey(e->ComboBox1, VK_DOWN);
        SendText(e->Editpassword, "pw");
        SendText(e->EditPassword1, "pw");
        SendClick(e->BitBtn1);
        saved = e->ModalResult() != mrNone;
        if (!saved) SendClick(e->BitBtn2);
    });
    SendClick(form->ToolButton1);
    return saved;
}

// The operator and its rights rows were written in two transactions: a
// failure (or a kill) between them left an operator without rights rows,
// said as 存盘失败！ although the operator was stored, and the next try
// said 用户编码重复.
TEST_F(RightsFaultAdminTest, addFailingOnTheRightsRowsStoresNothingAndTheNextTryStoresAll) {
    Exec("create trigger fail_rights before insert on UserModule when new.Usecode = 'amy' and new.ModuleId = 20 "
         "begin select raise(abort, 'injected'); end");
    EXPECT_FALSE(addAmyThroughTheEditor(form, script, "存盘失败！"));
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(Scalar("select count(*) from SystemUser where UseCode='amy'"), "0");
    EXPECT_EQ(Scalar("select count(*) from UserModule where Usecode='amy'"), "0");
    EXPECT_FALSE(DMData->ADOConnection1->InTransaction());

    Exec("drop trigger fail_rights");
    EXPECT_TRUE(addAmyThroughTheEditor(form, script, ""));
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(Rows("select UseCode, UseName, Duty, Passwords from SystemUser where UseCode='amy'"),
              std::vector<std::string>{"amy|新人|操作员|pw"});
    EXPECT_EQ(rightsOf("amy"), "35/0");
    EXPECT_EQ(form->ShownOperator(), "amy");
}

// Another desk takes the write lock the moment the editor has saved. The
// rights rows used to be written after that, in a transaction of their
// own, which the lock then failed: 存盘失败！ with the operator stored.
TEST_F(RightsFaultAdminTest, lockTakenAtAnotherDeskRightAfterTheSaveLeavesTheOperatorWhole) {
    TOtherProgram other(ConnectionStringFor(dbFile_));
    ASSERT_TRUE(other.Opened()) << other.Status();
    std::string locked;
    EXPECT_TRUE(addAmyThroughTheEditor(form, script, "", [&](TFrmUseradd* e) {
        e->OnClose = [&, was = e->OnClose](TObject* sender, TCloseAction& action) {
            if (was) was(sender, action);
            locked = other.Run("begin immediate");
        };
    }));
    EXPECT_EQ(locked, "ok");
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(other.Run("rollback"), "ok");
    EXPECT_EQ(rightsOf("amy"), "35/0");
    EXPECT_EQ(form->ShownOperator(), "amy");
}

// Two administrators add the same code at once: the other desk stores it
// after this one's check found it free. The insert finds it taken, and
// that is said as the check says it; it was 存盘失败！.
TEST_F(RightsFaultAdminTest, codeStoredAtAnotherDeskAfterTheCheckIsSaidToBeTaken) {
    bool stored = false;
    EXPECT_FALSE(addAmyThroughTheEditor(form, script, "用户编码重复，请重新输入", [&](TFrmUseradd* e) {
        // The check's query closes once it has looked: the other desk
        // stores the code then, in another letter case.
        e->ADOQuery1->AfterClose = [&](TDataSet*) {
            if (stored) return;
            stored = true;
            Exec("insert into SystemUser (UseCode, UseName, Duty, Passwords) values ('AMY', '别人', '管理员', 'x')");
        };
    }));
    EXPECT_TRUE(stored);
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(Rows("select UseCode, UseName from SystemUser where UseCode='amy'"),
              std::vector<std::string>{"AMY|别人"});
    EXPECT_EQ(Scalar("select count(*) from UserModule where Usecode='amy'"), "0");
    EXPECT_FALSE(DMData->ADOConnection1->InTransaction());
}

// Each write of 操作员及权限 and 更换口令 while another desk holds the write
// lock: it waits for the lock as long as any save does, then fails. The
// box showed "database is locked" and the statement.
class WhileAnotherDeskWrites;

struct LockedWrite {
    const char* name;
    std::function<void(WhileAnotherDeskWrites*)> run;
};

class WhileAnotherDeskWrites : public RightsFaultAdminTest, public ::testing::WithParamInterface<LockedWrite> {
public:
    using RightsFaultAdminTest::form;
    using RightsFaultAdminTest::script;

    std::string state() {
        return Scalar("select group_concat(x, ';') from (select UseCode||'/'||UseName||'/'||Duty||'/'||"
                      "ifnull(Passwords,'') as x from SystemUser union all select Usecode||'/'||ModuleId||'/'||"
                      "iif(Ifcheck,1,0) from UserModule)");
    }
    // The operator editor opened by the tool button, bob's name typed over
    // (or a new operator's values typed), 确定: refused, it is cancelled.
    void editorSaves(TToolButton* button, bool adding) {
        script.ExpectMessage("是否确定完成!", IDYES);
        script.ExpectMessage("存盘失败！", IDOK);
        script.ExpectForm("TFrmUseradd", mrNone, {}, [adding](TCustomForm* f) {
            auto* e = static_cast<TFrmUseradd*>(f);
            if (adding) SendText(e->EditCode, "amy");
            SendClick(e->Editname);
            e->Editname->SelectAll();
            SendText(e->Editname, "新名");
            if (adding) SendKey(e->ComboBox1, VK_DOWN);
            SendClick(e->BitBtn1);
            if (e->ModalResult() == mrNone) SendClick(e->BitBtn2);
        });
        SendClick(button);
    }
};

TEST_P(WhileAnotherDeskWrites, theWriteSaysSaveFailedAndWritesNothing) {
    const std::string before = state();
    TOtherProgram other(ConnectionStringFor(dbFile_));
    ASSERT_TRUE(other.Opened()) << other.Status();
    ASSERT_EQ(other.Run("begin immediate"), "ok");
    GetParam().run(this);
    EXPECT_TRUE(script.Unused().empty());
    // The box says the failure in its whole text: nothing of the engine's.
    std::vector<std::string> messages;
    for (const TSeamRecord& shown : script.Shown())
        if (shown.Kind == TSeamKind::MessageBox && shown.Text.find("是否确定") != 0) messages.push_back(shown.Text);
    EXPECT_EQ(messages, std::vector<std::string>{"存盘失败！"});
    EXPECT_EQ(other.Run("rollback"), "ok");
    EXPECT_EQ(state(), before);
    EXPECT_FALSE(DMData->ADOConnection1->InTransaction());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WhileAnotherDeskWrites,
    ::testing::Values(LockedWrite{"authorise",
                                  [](WhileAnotherDeskWrites* t) {
                                      t->script.ExpectMessage("存盘失败！", IDOK);
                                      t->form->Btclear->Click();
                                      SendClick(t->form->ToolButton4);
                                  }},
                      LockedWrite{"edit",
                                  [](WhileAnotherDeskWrites* t) { t->editorSaves(t->form->ToolButton2, false); }},
                      LockedWrite{"add", [](WhileAnotherDeskWrites* t) { t->editorSaves(t->form->ToolButton1, true); }},
                      LockedWrite{"remove",
                                  [](WhileAnotherDeskWrites* t) {
                                      t->script.ExpectMessage("是否确定删除!", IDYES);
                                      t->script.ExpectMessage("存盘失败！", IDOK);
                                      SendClick(t->form->ToolButton3);
                                  }},
                      LockedWrite{"passwordChange",
                                  [](WhileAnotherDeskWrites* t) {
                                      OperatorCode = "bob";
                                      std::unique_ptr<TFrmChangePassword> f(new TFrmChangePassword(nullptr));
                                      ShowAndActivate(f.get());
                                      t->script.ExpectMessage("存盘失败！", IDOK);
                                      SendText(f->EditNew, "new");
                                      SendText(f->EditNew1, "new");
                                      SendClick(f->BtSave);
                                      EXPECT_TRUE(f->Visible());
                                  }}),
    RowName());

} // namespace
