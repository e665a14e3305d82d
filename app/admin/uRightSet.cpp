// The rights window; see uRightSet.h.
#include "app/admin/uRightSet.h"

#include "ADODB.h"
#include "Build.h"
#include "Buttons.h"
#include "ComCtrls.h"
#include "DBGrids.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/core/uDMData.h"
#include "app/core/uGlobal.h"
#include "app/admin/useradd.h"

#include <algorithm>
#include <functional>
#include <memory>

std::array<bool, ModuleCount> RightFlags{};
int UserEditMode = 0;

namespace {
const char* const UsersSql = "select * from SystemUser order by UseCode";
const char* const SystemPage = "系统管理";
} // namespace

const std::vector<TRightBox>& RightBoxes() {
    static const std::vector<TRightBox> boxes = {
        {"基础资料", "ChkBook", "图书编目", 0},
        {"基础资料", "ChkBookSort", "图书类别", 1},
        {"基础资料", "ChkBookword", "图书词库", 2},
        {"基础资料", "ChkReader", "读者管理", 3},
        {"基础资料", "ChkReaderSort", "读者类别", 4},
        {"基础资料", "ChkReaderword", "读者词库", 5},
        {"基础资料", "ChkBookReject", "图书报废", 6},
        {"基础资料", "ChkBookShort", "图书征订", 7},
        {"基础资料", "ChkMagz", "期刊编目", 23},
        {"基础资料", "ChkMagzOrder", "期刊征订", 24},
        {"基础资料", "ChkMagzReject", "期刊报废", 25},
        {"基础资料", "ChkBookPre", "图书预编", 34},
        {"借还管理", "ChkBorrow", "借还图书", 9},
        {"借还管理", "ChkFine", "图书罚款", 10},
        {"借还管理", "ChkBorrowM", "借还期刊", 26},
        {"借还管理", "ChkFineM", "期刊罚款", 27},
        {"图书报表", "ChkQryBorrow", "借书查询", 12},
        {"图书报表", "ChkQryLent", "还书查询", 13},
        {"图书报表", "ChkQryBorrowlist", "逾期列表", 14},
        {"图书报表", "ChkQryBorrowOrder", "借阅排名", 15},
        {"图书报表", "ChkQryDay", "每日盘点", 16},
        {"图书报表", "ChkQryOper", "操作员查询", 22},
        {"期刊报表", "ChkQryBorrowq", "借书查询", 28},
        {"期刊报表", "ChkQryLentq", "还书查询", 29},
        {"期刊报表", "ChkQryBorrowListq", "逾期列表", 30},
        {"期刊报表", "ChkQryBorrowOrderq", "借阅排名", 31},
        {"期刊报表", "ChkQryDayq", "每日盘点", 32},
        {"期刊报表", "ChkQryOperq", "操作员查询", 33},
        {"系统管理", "ChkOperator", "操作员权限", 17},
        {"系统管理", "ChkParameter", "系统设置", 18},
        {"系统管理", "ChkBackup", "数据备份", 19},
        {"系统管理", "ChkRestore", "数据恢复", 20},
        {"系统管理", "ChkClear", "数据清理", 21},
    };
    return boxes;
}

TFrmRightSet::TFrmRightSet(TComponent* AOwner) : TFrmBaseD(AOwner) {
    SetName("FrmRightSet");
    SetCaption("权限设置");
    // Esc closes from wherever the keyboard is, the tool bar, the list or
    // a page of boxes, as from the other windows.
    SetKeyPreview(true);
    SetClientWidth(640);
    SetClientHeight(400);

    TBuild b(this);
    ToolBar1 = b.Add<TToolBar>("ToolBar1")
                   .Set(&TToolBar::SetShowCaptions, true)
                   .Set(&TToolBar::SetButtonWidth, 64)
                   .Set(&TToolBar::SetButtonHeight, 26);
    auto tools = b.In(ToolBar1);
    ToolButton1 = tools.Add<TToolButton>("ToolButton1").Caption("新增(&A)").OnClick(&TFrmRightSet::ToolButton1Click);
    ToolButton2 = tools.Add<TToolButton>("ToolButton2").Caption(" 修改(&M)").OnClick(&TFrmRightSet::ToolButton2Click);
    ToolButton3 = tools.Add<TToolButton>("ToolButton3").Caption("删除(&D)").OnClick(&TFrmRightSet::ToolButton3Click);
    ToolButton4 = tools.Add<TToolButton>("ToolButton4").Caption("授权(&R)").OnClick(&TFrmRightSet::ToolButton4Click);
    ToolButton5 = tools.Add<TToolButton>("ToolButton5").Caption("退出(&E)").OnClick(&TFrmRightSet::ToolButton5Click);

    DataSource1 = b.Add<TDataSource>("DataSource1");
    DataSource1->SetDataSet(DMData->AdoQueryUser);

    DBGrid1 = b.Add<TDBGrid>("DBGrid1")
                  .At(6, 36, 260, 356)
                  .ReadOnly()
                  .Set(&TDBGrid::SetOptions, TDBGridOptions{dgTitles, dgIndicator, dgColumnResize, dgColLines,
                                                            dgRowLines, dgRowSelect, dgAlwaysShowSelection})
                  .Columns({{"UseCode", "用户编码", 67, taLeftJustify},
                            {"UseName", "用户名称", 102, taLeftJustify},
                            {"Duty", "职务", 68, taLeftJustify}})
                  .Set(&TDBGrid::SetDataSource, DataSource1)
                  .OnCellClick([this](TColumn*) { DBGrid1CellClick(DBGrid1); });

    PageControl1 = b.Add<TPageControl>("PageControl1").At(274, 36, 360, 320);
    int row = 0;
    std::string page;
    for (const TRightBox& r : RightBoxes()) {
        if (page != r.Page) {
            page = r.Page;
            TTabSheet* sheet = b.In(nullptr)
                                   .Add<TTabSheet>("TabSheet" + std::to_string(sheets_.size() + 1))
                                   .Set(&TTabSheet::SetPageControl, PageControl1)
                                   .Caption(r.Page);
            sheets_.push_back(sheet);
            row = 0;
        }
        boxes_[size_t(r.ModuleId)] = b.In(sheets_.back())
                                         .Add<TCheckBox>(r.Name)
                                         .Caption(r.Caption)
                                         .At(20 + (row % 2) * 160, 16 + (row / 2) * 28, 140, 20);
        ++row;
    }

    Btall = b.Add<TSpeedButton>("Btall").Caption("全选").At(440, 364, 90, 26).OnClick(&TFrmRightSet::BtallClick);
    Btclear = b.Add<TSpeedButton>("Btclear").Caption("全清").At(540, 364, 90, 26).OnClick(&TFrmRightSet::BtclearClick);

    ADOQuery1 = b.Add<TADOQuery>("ADOQuery1");
    ADOQuery1->SetConnection(DMData->ADOConnection1);

    // A mouse click alone is not enough: moving with the keyboard changes
    // the operator too, and "授权(&R)" must never write one operator's boxes
    // onto another.
    DataSource1->OnDataChange = [this](TObject*, TField* field) {
        if (!field) loadRights();
    };
}

TFrmRightSet::~TFrmRightSet() { DataSource1->OnDataChange = nullptr; }

TCheckBox* TFrmRightSet::Box(int moduleId) const {
    return moduleId >= 0 && moduleId < ModuleCount ? boxes_[size_t(moduleId)] : nullptr;
}

void TFrmRightSet::showSystemPage() {
    for (TTabSheet* s : sheets_)
        if (s->Caption() == SystemPage) PageControl1->SetActivePage(s);
}

void TFrmRightSet::requeryUsers() {
    TADOQuery* users = DMData->AdoQueryUser;
    users->Close();
    users->SQL()->SetText(UsersSql);
    users->Open();
    users->First();
}

void TFrmRightSet::InitForm() {
    TFrmBaseD::InitForm();
    SetCaption("权限设置");
    requeryUsers();
    showSystemPage();
    DBGrid1CellClick(DBGrid1);
}

void TFrmRightSet::DBGrid1CellClick(TObject*) { loadRights(); }

// The boxes show the rights by the rule the main window applies them by;
// an id without a row reads false: an operator never shows the boxes of
// the one shown before.
void TFrmRightSet::loadRights() {
    TADOQuery* users = DMData->AdoQueryUser;
    RightFlags.fill(false);
    shownCode_.clear();
    shownIdentity_.reset();
    if (users->Active() && !users->IsEmpty()) {
        shownCode_ = users->FieldByName("UseCode")->AsString();
        RightFlags = ReadRights(ADOQuery1->Connection(), shownCode_);
        shownIdentity_ = OperatorIdentity(ADOQuery1->Connection(), shownCode_);
    }
    for (int id = 0; id < ModuleCount; ++id)
        if (TCheckBox* b = boxes_[size_t(id)]) b->SetChecked(RightFlags[size_t(id)]);
}

void TFrmRightSet::BtallClick(TObject*) {
    for (TCheckBox* b : boxes_)
        if (b) b->SetChecked(true);
}

void TFrmRightSet::BtclearClick(TObject*) {
    for (TCheckBox* b : boxes_)
        if (b) b->SetChecked(false);
}

void TFrmRightSet::ToolButton4Click(TObject*) {
    if (shownCode_.empty()) return;
    for (int id = 0; id < ModuleCount; ++id)
        if (TCheckBox* b = boxes_[size_t(id)]) RightFlags[size_t(id)] = b->Checked();
    TADOConnection* conn = DMData->ADOConnection1;
    std::string refusal;
    bool gone = false;
    const bool wrote = saveOrSay([&] {
        // Checked under the write lock the transaction takes, so that no
        // other desk changes what was checked before the rows are written.
        TTransaction tx(conn);
        refusal = refusalAtWrite(conn, gone);
        if (!refusal.empty()) return;
        if (!RightFlags[RightsModule] && withholdsTheLastRightToGrant(conn)) {
            refusal = "不能取消用户(" + shownCode_ + ")的操作员权限，否则没有用户可以授权！";
            return;
        }
        // A grant is 1, as the column's rule and the shipped rows have it;
        // the -1 this window once wrote still reads as granted.
        WriteRights(conn, shownCode_, RightFlags);
        tx.Commit();
    });
    // Said once the transaction is over: the file is never locked while a
    // box waits for the person.
    if (wrote) sayRefusal(refusal, gone);
}

std::string TFrmRightSet::refusalAtWrite(TADOConnection* conn, bool& gone) const {
    gone = false;
    // Taken at another desk while this window stayed open: the window is
    // no way round the right that governs it.
    if (!MayGrantRights(conn, OperatorCode)) return RightToGrantGoneMessage(OperatorCode);
    // Renamed or deleted at another desk since the list was read, its code
    // perhaps taken by a new operator: rows under this code would grant
    // nobody or the wrong operator, and the one shown, under his new code,
    // would keep the old rights while the person thought them changed.
    gone = !shownIdentity_ || OperatorIdentity(conn, shownCode_) != shownIdentity_;
    return gone ? "用户(" + shownCode_ + ")已在别处修改，本次存盘已取消！" : "";
}

void TFrmRightSet::sayRefusal(const std::string& refusal, bool gone) {
    if (refusal.empty()) return;
    ShowInfoBox(refusal);
    if (!gone) return;
    requeryUsers();
    showSystemPage();
    loadRights();
}

// Whether the shown operator holds the right to grant rights and nobody
// else would hold it by the rows once his withhold it: the right would
// then go to whoever RightsHolders falls back on, or stay with him after
// all, and either way not as the person asked.
bool TFrmRightSet::withholdsTheLastRightToGrant(TADOConnection* conn) const {
    const TRightsHolders holders = RightsHolders(conn);
    auto isShown = [this](const std::string& code) { return SameText(code, shownCode_); };
    return std::any_of(holders.Held.begin(), holders.Held.end(), isShown) &&
           std::all_of(holders.ByRows.begin(), holders.ByRows.end(), isShown);
}

bool TFrmRightSet::saveOrSay(const std::function<void()>& write) {
    try {
        write();
        return true;
    } catch (const EDatabaseError&) {
        // The engine's words and the statement mean nothing at the desk.
        ShowInfoBox("存盘失败！");
        return false;
    }
}

void TFrmRightSet::ToolButton1Click(TObject*) {
    UserEditMode = 0;
    std::string saved;
    {
        std::unique_ptr<TFrmUseradd> editor(new TFrmUseradd(Application));
        editor->SetCaption("用户新增");
        editor->ShowModal();
        saved = editor->SavedCode;
    }
    // The editor stored the operator with its rights rows.
    if (saved.empty()) return;
    requeryUsers();
    DMData->AdoQueryUser->Locate("UseCode", Variant(saved), loCaseInsensitive);
    showSystemPage();
    loadRights();
}

void TFrmRightSet::ToolButton2Click(TObject*) {
    TADOQuery* users = DMData->AdoQueryUser;
    if (!users->Active() || users->IsEmpty()) return;
    UserEditMode = 1;
    {
        std::unique_ptr<TFrmUseradd> editor(new TFrmUseradd(Application));
        editor->SetCaption("用户修改");
        editor->Edited = shownIdentity_;
        editor->ShowModal();
    }
    requeryUsers();
    showSystemPage();
    loadRights();
}

void TFrmRightSet::ToolButton3Click(TObject*) {
    TADOQuery* users = DMData->AdoQueryUser;
    if (!users->Active() || users->IsEmpty()) return;
    if (Application->MessageBox("是否确定删除!", "确认", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    const std::string code = users->FieldByName("UseCode")->AsString();
    if (users->FieldByName("Duty")->AsString() == "超级用户" && code == "Admin") {
        ShowInfoBox("此用户不能删除！");
        return;
    }
    TADOConnection* conn = DMData->ADOConnection1;
    std::string refusal;
    bool gone = false;
    if (!saveOrSay([&] {
            TTransaction tx(conn);
            refusal = refusalAtWrite(conn, gone);
            if (!refusal.empty()) return;
            conn->Execute("delete  from  UserModule  where UseCode=?", {code});
            conn->Execute("delete  from  SystemUser  where UseCode=?", {code});
            tx.Commit();
        }))
        return;
    if (!refusal.empty()) {
        sayRefusal(refusal, gone);
        return;
    }
    requeryUsers();
    showSystemPage();
    loadRights();
}

void TFrmRightSet::ToolButton5Click(TObject*) { Close(); }
