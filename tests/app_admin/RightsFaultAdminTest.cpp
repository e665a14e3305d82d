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
