// The operator editor; see useradd.h.
#include "app/admin/useradd.h"

#include "ADODB.h"
#include "Build.h"
#include "Buttons.h"
#include "ExtCtrls.h"
#include "KeyViolation.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/core/uDMData.h"
#include "app/core/uGlobal.h"
#include "app/admin/OperatorRights.h"
#include "app/admin/uRightSet.h"
#include "app/core/uLogin.h"

namespace {
constexpr TColor Cream = RGB(255, 242, 222);
}

TFrmUseradd::TFrmUseradd(TComponent* AOwner) : TForm(AOwner) {
    SetName("FrmUseradd");
    SetPosition(poScreenCenter);
    SetBorderStyle(bsDialog);
    SetColor(Cream);
    SetClientWidth(300);
    SetClientHeight(250);
    TFont font;
    font.SetName("宋体");
    font.SetSize(9);
    font.SetCharset(GB2312_CHARSET);
    SetFont(&font);

    TBuild b(this);
    Panel1 = b.Add<TPanel>("Panel1").Caption("").At(8, 8, 284, 190);
    auto panel = b.In(Panel1);
    const TFieldColumn column{20, 96, 160, 21, 3, 70, 14};
    auto edit = [&](const char* labelName, const char* caption, const char* name, int top) {
        return panel.Field<TEdit>(column, labelName, caption, name, top).OnKeyPress(&TFrmUseradd::EditCodeKeyPress);
    };
    EditCode = edit("Label1", "用户代码：", "EditCode", 16);
    Editname = edit("Label2", "用户名称：", "Editname", 50);
    ComboBox1 = panel.Field<TComboBox>(column, "Label3", "职 务：", "ComboBox1", 84)
                    .Set(&TComboBox::SetStyle, csDropDownList)
                    .OnKeyPress(&TFrmUseradd::EditCodeKeyPress);
    for (const char* duty : {"操作员", "管理员", "超级用户"}) ComboBox1->Items()->Add(duty);
    Editpassword = edit("Label4", "密 码：", "Editpassword", 118).PasswordChar('*');
    EditPassword1 =
        edit("Label5", "密码确认：", "EditPassword1", 152).PasswordChar('*').OnExit(&TFrmUseradd::EditPassword1Exit);

    auto [ok, cancel] = b.OkCancel<TBitBtn>({"BitBtn1", "确定", 110}, {"BitBtn2", "取消", 204}, 212, 80, 27);
    BitBtn1 = ok.OnClick(&TFrmUseradd::BitBtn1Click);
    BitBtn2 = cancel.OnClick(&TFrmUseradd::BitBtn2Click);

    // Held to their columns, as the data-aware editors' boxes are. Not the
    // password boxes: a box that drops what does not fit would keep a
    // password the person never chose (the login takes all of it), and
    // would cut a longer one stored before; a longer one is refused on
    // 确定 instead.
    for (auto [box, column] : {std::pair{EditCode, "UseCode"}, std::pair{Editname, "UseName"}})
        box->SetMaxLength(ColumnSize("SystemUser", column));

    ADOCommand1 = b.Add<TADOCommand>("ADOCommand1");
    ADOCommand1->SetConnection(DMData->ADOConnection1);
    ADOQuery1 = b.Add<TADOQuery>("ADOQuery1");
    ADOQuery1->SetConnection(DMData->ADOConnection1);

    // Whichever comes first of show and activation; a message box of the
    // editor's own does not run it again.
    OnShow = [this](TObject* s) { FormActivate(s); };
    OnActivate = [this](TObject* s) { FormActivate(s); };
    OnClose = [this](TObject*, TCloseAction&) { activated_ = false; };
}

void TFrmUseradd::FormActivate(TObject*) {
    if (activated_) return;
    activated_ = true;
    SetColor(Cream);
    Panel1->SetColor(Cream);
    if (UserEditMode == 0) {
        if (EditCode->CanFocus()) EditCode->SetFocus();
        return;
    }
    TADOQuery* users = DMData->AdoQueryUser;
    read_ = {users->FieldByName("UseCode")->AsString(), users->FieldByName("UseName")->AsString(),
             users->FieldByName("Duty")->AsString(), users->FieldByName("Passwords")->AsString()};
    EditCode->SetText(read_.Code);
    Editname->SetText(read_.Name);
    ComboBox1->SetItemIndex(ComboBox1->Items()->IndexOf(read_.Duty));
    Editpassword->SetText(read_.Password);
    if (read_.Duty == "超级用户") ComboBox1->SetEnabled(false);
    if (EditCode->Text() == "Admin") EditCode->SetEnabled(false);
}

void TFrmUseradd::EditPassword1Exit(TObject*) {
    if (Editpassword->Text() != EditPassword1->Text()) ShowInfoBox("用户密码不一致，请重新输入");
}

void TFrmUseradd::EditCodeKeyPress(TObject* Sender, char32_t& Key) {
    if (Key != U'\r') return;
    Key = 0;
    SelectNext(dynamic_cast<TWinControl*>(Sender), true, true);
}

namespace {

// The update of the columns the person changed, made only while the row
// still holds what the editor read; no text when nothing changed.
TBoundSql OperatorEditSql(const TOperatorRow& read, const TOperatorRow& typed) {
    TBoundSql sql{"update SystemUser set ", {}};
    auto set = [&sql](const char* column, const std::string& was, const std::string& now) {
        if (now == was) return;
        sql.Text += std::string(sql.Values.empty() ? "" : ",") + column + "=?";
        sql.Values.push_back(now);
    };
    set("UseCode", read.Code, typed.Code);
    set("UseName", read.Name, typed.Name);
    set("Duty", read.Duty, typed.Duty);
    set("Passwords", read.Password, typed.Password);
    if (sql.Values.empty()) return {};
    // Byte for byte: the columns' own comparison ignores letter case, and a
    // name changed from "bob" to "Bob" elsewhere is a change all the same.
    sql.Text += " where UseCode=? collate binary and ifnull(UseName,'')=? collate binary and "
                "ifnull(Duty,'')=? collate binary and ifnull(Passwords,'')=? collate binary";
    for (const std::string* v : {&read.Code, &read.Name, &read.Duty, &read.Password}) sql.Values.push_back(*v);
    return sql;
}

} // namespace

void TFrmUseradd::BitBtn1Click(TObject*) {
    if (Application->MessageBox("是否确定完成!", "确认", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // Blanks around a code are never part of it: "Admin " is Admin again.
    const std::string code = Trim(EditCode->Text());
    const std::string name = Editname->Text();
    const std::string duty = ComboBox1->Text();
    const std::string password = Editpassword->Text();
    if (code.empty() || name.empty() || duty.empty()) {
        ShowInfoBox("用户数据不完整，请重新输入");
        if (Editpassword->CanFocus()) Editpassword->SetFocus();
        return;
    }
    if (password != EditPassword1->Text()) {
        ShowInfoBox("密码不一致，请重新输入");
        if (Editpassword->CanFocus()) Editpassword->SetFocus();
        return;
    }
    if (!PasswordFitsColumn(password)) {
        ShowInfoBox("密码不能超过" + std::to_string(PasswordColumnSize()) + "个字符，请重新输入");
        if (Editpassword->CanFocus()) Editpassword->SetFocus();
        return;
    }
    auto codeTaken = [this] {
        ShowInfoBox("用户编码重复，请重新输入");
        if (EditCode->CanFocus()) EditCode->SetFocus();
    };
    std::string refusal;
    try {
        if (UserEditMode == 0) {
            ADOQuery1->SetStatement({"select * from SystemUser where Usecode=? order by UseCode", {code}});
            ADOQuery1->Open();
            bool taken = !ADOQuery1->IsEmpty();
            ADOQuery1->Close();
            if (taken) {
                codeTaken();
                return;
            }
            refusal = saveNew({code, name, duty, password});
        } else {
            refusal = saveEdit({code, name, duty, password});
        }
    } catch (const EKeyViolation&) {
        // Another desk stored the code after the check above.
        codeTaken();
        return;
    } catch (const EDatabaseError&) {
        ShowInfoBox("存盘失败！");
        return;
    }
    // Said once the transaction is over: the file is never locked while a
    // box waits for the person.
    if (!refusal.empty()) {
        ShowInfoBox(refusal);
        return;
    }
    SavedCode = code;
    SetModalResult(mrOk);
    Close();
}

std::string TFrmUseradd::saveNew(const TOperatorRow& typed) {
    TADOConnection* conn = DMData->ADOConnection1;
    TTransaction tx(conn);
    if (!MayGrantRights(conn, OperatorCode)) return RightToGrantGoneMessage(OperatorCode);
    ADOCommand1->SetCommandText("insert into SystemUser(UseCode,UseName,Duty,Passwords) "
                                "values(:UseCode,:UseName,:Duty,:Passwords)");
    TParameters* p = ADOCommand1->Parameters();
    p->ParamByName("UseCode")->SetValue(typed.Code);
    p->ParamByName("UseName")->SetValue(typed.Name);
    p->ParamByName("Duty")->SetValue(typed.Duty);
    p->ParamByName("Passwords")->SetValue(typed.Password);
    ADOCommand1->Execute();
    // A new operator starts without rights, whatever rows an operator of
    // the same code, deleted elsewhere, left behind: beside them the new
    // rows would leave the code two rows for each module.
    WriteRights(conn, typed.Code, TRights{});
    StampNewOperator(conn, typed.Code);
    tx.Commit();
    return {};
}

std::string TFrmUseradd::saveEdit(const TOperatorRow& typed) {
    const TBoundSql sql = OperatorEditSql(read_, typed);
    if (sql.Text.empty()) return {};
    TADOConnection* conn = DMData->ADOConnection1;
    TTransaction tx(conn);
    if (!MayGrantRights(conn, OperatorCode)) return RightToGrantGoneMessage(OperatorCode);
    const std::string changed = "用户(" + read_.Code + ")已在别处修改，本次存盘已取消！";
    // The row read may have been deleted and its code taken by a new
    // operator holding the very values read.
    if (Edited && OperatorIdentity(conn, read_.Code) != Edited) return changed;
    if (conn->Execute(sql) != 1) return changed;
    if (typed.Code != read_.Code) {
        // Rows left under the new code belong to no operator (one holding
        // it would have stopped the update above at the key); beside the
        // rows that follow the operator, the withholding ones would take
        // his rights. Not when the code changes only in letter case: the
        // column finds his own rows under it.
        conn->Execute("delete from UserModule where Usecode=? and Usecode<>?", {typed.Code, read_.Code});
        conn->Execute("Update UserModule set Usecode=? where Usecode=?", {typed.Code, read_.Code});
    }
    tx.Commit();
    return {};
}

void TFrmUseradd::BitBtn2Click(TObject*) {
    SavedCode.clear();
    Close();
}
