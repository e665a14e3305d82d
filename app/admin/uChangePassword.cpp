// The password change; see uChangePassword.h.
#include "app/admin/uChangePassword.h"
#include "app/core/uLogin.h"

#include "ADODB.h"
#include "Build.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/core/uDMData.h"
#include "app/core/uGlobal.h"

namespace {
constexpr TColor Cream = RGB(255, 242, 222);
}

TFrmChangePassword::TFrmChangePassword(TComponent* AOwner) : TFrmBaseD(AOwner) {
    SetName("FrmChangePassword");
    SetBorderStyle(bsDialog);
    SetClientWidth(280);
    SetClientHeight(170);

    TBuild b(this);
    Panel1 = b.Add<TPanel>("Panel1").Caption("").At(8, 8, 264, 114);
    struct Row {
        TEdit** field;
        const char* name;
        const char* caption;
        int top;
    };
    auto panel = b.In(Panel1);
    const TFieldColumn column{20, 96, 146, 21, 3, 70, 14};
    for (Row r : {Row{&EditOld, "EditOld", "旧密码:", 14}, Row{&EditNew, "EditNew", "新密码:", 46},
                  Row{&EditNew1, "EditNew1", "确认密码:", 78}}) {
        const std::string label = std::string("Lb") + r.name;
        *r.field = panel.Field<TEdit>(column, label.c_str(), r.caption, r.name, r.top)
                       .PasswordChar('*')
                       .OnKeyDown(&TFrmChangePassword::EditOldKeyDown);
    }
    auto [save, close] = b.OkCancel<TButton>({"BtSave", "确定", 104}, {"BtClose", "取消", 192}, 134, 76, 25);
    BtSave = save.OnClick(&TFrmChangePassword::BtSaveClick);
    BtClose = close.OnClick(&TFrmChangePassword::BtCloseClick);

    ADOQueryPass = b.Add<TADOQuery>("ADOQueryPass");
    ADOQueryPass->SetConnection(DMData->ADOConnection1);
}

void TFrmChangePassword::InitForm() {
    TFrmBaseD::InitForm();
    SetColor(Cream);
    Panel1->SetColor(Cream);
    SetCaption("更改口令");
    TRowLookup row(DMData->ADOConnection1, "select Passwords from SystemUser where Usecode=?", {OperatorCode});
    // Keeps the stored password as it stood when the window opened, or none when no row has the
    // code. BtSaveClick uses it to tell a mistyped old password from one changed elsewhere.
    passwordRead_ = row.Empty() ? std::nullopt : std::optional<Variant>(row["Passwords"]->Value());
}

void TFrmChangePassword::BtSaveClick(TObject*) {
    // The two new boxes are compared byte for byte before anything reaches the database.
    if (EditNew->Text() != EditNew1->Text()) {
        ShowMessage("两次输入密码不一致，请重新输入!");
        if (EditNew->CanFocus()) EditNew->SetFocus();
        return;
    }
    if (!PasswordFitsColumn(EditNew->Text())) {
        ShowMessage("密码不能超过" + std::to_string(PasswordColumnSize()) + "个字符，请重新输入!");
        if (EditNew->CanFocus()) EditNew->SetFocus();
        return;
    }
    bool replaced = false;
    try {
        // Returns false both when the old password no longer matches and when no row has the code.
        replaced = ReplacePassword(DMData->ADOConnection1, OperatorCode, EditOld->Text(), EditNew->Text());
    } catch (const EDatabaseError&) {
        ShowInfoBox("存盘失败！");
        return;
    }
    if (replaced) {
        Close();
        return;
    }
    // The old password the person typed stood when the window opened: a
    // change made elsewhere since then replaced it.
    const bool changedElsewhere = passwordRead_ && PasswordMatches(*passwordRead_, EditOld->Text());
    ShowInfoBox(changedElsewhere ? "密码已在别处更改，本次更改没有保存!" : "旧密码输入错误，请重新输入!");
    if (EditOld->CanFocus()) EditOld->SetFocus();
}

bool ReplacePassword(TADOConnection* c, const std::string& code, const std::string& old, const std::string& now) {
    // One statement checks and writes, so no other desk's change can come
    // between the two. Byte for byte, as PasswordMatches compares: the
    // column's own comparison ignores letter case.
    return c->Execute("update SystemUser set Passwords=? where Usecode=? and ifnull(Passwords,'')=? collate binary",
                      {now, code, old}) == 1;
}

void TFrmChangePassword::BtCloseClick(TObject*) { Close(); }

void TFrmChangePassword::EditOldKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
    // All three boxes share this handler; the form's own key handling runs first.
    FormKeyDown(Sender, Key, Shift);
    // The last box confirms: the person has typed all there is to type.
    if (Key == VK_RETURN && Sender == EditNew1) {
        // Clearing Key keeps the Return from being handled again after the save.
        Key = 0;
        BtSave->Click();
        return;
    }
    if (Key == VK_RETURN) {
        // In the first two boxes, Return moves on to the next control in tab order, as Tab would.
        SelectNext(dynamic_cast<TWinControl*>(Sender), true, true);
        Key = 0;
    }
}
