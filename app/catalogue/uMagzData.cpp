// The periodical catalogue; see uMagzData.h.
#include "app/catalogue/uMagzData.h"

#include "ADODB.h"
#include "Build.h"
#include "Buttons.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "app/catalogue/PeriodicalRules.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "gridlib/data/DBSumLst.h"
#include "gridlib/edits/DBCtrlsEh.h"
#include "app/core/uGlobal.h"
#include "app/catalogue/uImportData.h"
#include "app/catalogue/uMagzCond.h"
#include "app/catalogue/uMagzDataEdit.h"
#include "app/catalogue/uSortSet.h"

#include <memory>

// Builds the periodical list window: a quick-search strip (code or title box, class box, class
// picker, search button), a bottom strip with the price total, the copy count and the Excel
// import, and a sum list kept off. Every path that changes the rows listed, or may have changed
// them, ends in refreshCounters: reload, requeryById, the import, a cancelled condition dialog and
// a delete that did not happen. Adding and editing run the periodical editor and then requery,
// finding the row again by the Id held in LocateCode. A delete is refused for a copy whose IsOut
// says it is on loan.
TFrmMagzData::TFrmMagzData(TComponent* AOwner) : TMDIBaseData(AOwner) {
    SetName("FrmMagzData");
    SetCaption("期刊编目");
    Panel2->SetCaption("期刊编目");
    BtFind->SetCaption(" 查询(&F)");

    TBuild b(this);
    auto top = b.In(Panel1);
    top.Add<TLabel>("LbCode").Caption("条形码/名称/索刊号:").At(10, 11);
    // Entering either quick-search box empties the other, so a search runs on one of code and
    // class.
    Editcode = top.Add<TEdit>("Editcode")
                   .At(126, 7, 140, 21)
                   .Hint("支持拼音五笔码查询,输入后回车")
                   .OnEnter([this](TObject*) { EditSort->SetText(""); })
                   .OnKeyPress(&TFrmMagzData::EditcodeKeyPress);
    top.Add<TLabel>("LbSort").Caption("分类号:").At(276, 11);
    EditSort = top.Add<TEdit>("EditSort")
                   .At(322, 7, 90, 21)
                   .OnEnter([this](TObject*) { Editcode->SetText(""); })
                   .OnKeyPress(&TFrmMagzData::EditcodeKeyPress);
    SbtSort = top.Add<TSpeedButton>("SbtSort").Caption("...").At(414, 7, 22, 21).Hint("选择类别").OnClick(
        &TFrmMagzData::SbtSortClick);
    SbtFind = top.Add<TSpeedButton>("SbtFind").Caption("查询").At(442, 6, 60, 23).OnClick(&TFrmMagzData::SbtFindClick);

    auto bottom = b.In(Panel3);
    bottom.Add<TLabel>("LbPrice").Caption("价格合计:").At(10, 10);
    // The counters are shown only: read-only and skipped by Tab.
    EditPrice = bottom.Add<TDBNumberEditEh>("EditPrice").At(70, 6, 100, 21).TabStop(false);
    EditPrice->SetDecimalPlaces(4);
    bottom.Add<TLabel>("LbPriceUnit").Caption("元").At(174, 10);
    bottom.Add<TLabel>("LbQty").Caption("共计:").At(200, 10);
    EditQty = bottom.Add<TDBNumberEditEh>("EditQty").At(236, 6, 70, 21).TabStop(false);
    EditQty->SetDecimalPlaces(0);
    bottom.Add<TLabel>("LbQtyUnit").Caption("本").At(310, 10);
    BtExcel = bottom.Add<TButton>("BtExcel").Caption("Excel导入(&X)").At(340, 3, 86, 24).OnClick(&TFrmMagzData::BtExcelClick);
    for (TDBNumberEditEh* e : {EditPrice, EditQty}) e->SetReadOnly(true);

    DBSumList1 = b.Add<TDBSumList>("DBSumList1");
    DBSumList1->SetDataSet(ADOqData);
    DBSumList1->SumCollection()->Add()->SetFieldName("BookPrice");
    // Kept off: walking the rows to add them up would read the whole list
    // before its first screen; the counters ask the engine (refreshCounters).
    DBSumList1->SetActive(false);
}

void TFrmMagzData::InitForm() {
    // The layout and the list's first rows see one state of the file, and
    // the opening takes its lock once.
    TReadTransaction reads(ADOqData->Connection());
    TMDIBaseData::InitForm();
    // Opens on the first 1000 rows in code order.
    reload({"select top 1000 * from Magzinfo order by Code", {}});
    ReportFile = "MagzData.rmf";
    HelpTopic = "tszl.htm";
}

void TFrmMagzData::BtExcelClick(TObject*) {
    // The target is Magzinfo's import; the list reloads its own counters afterwards.
    OpenImportWizard(DBGrid1, "Share", "MagzInfo", "");
    refreshCounters();
}

void TFrmMagzData::refreshCounters() {
    // The engine counts and adds up: the list's record count and an active
    // sum list would both read the whole result before its first screen.
    const TListTotals totals = ListTotals(ADOqData, "BookPrice");
    EditPrice->SetValue(Variant(totals.Sum));
    EditQty->SetValue(Variant(totals.Count));
}

void TFrmMagzData::reload(const TBoundSql& statement) {
    // Closed before the statement is swapped, then opened on the new one.
    ADOqData->Close();
    ADOqData->SetStatement(statement);
    ADOqData->Open();
    refreshCounters();
}

void TFrmMagzData::EditcodeKeyPress(TObject*, char32_t& Key) {
    // Enter runs the quick search; zeroing the key consumes it.
    if (Key != '\r') return;
    Key = 0;
    SbtFindClick(SbtFind);
}

void TFrmMagzData::SbtSortClick(TObject*) {
    {
        std::unique_ptr<TFrmSortSet> picker(new TFrmSortSet(this));
        picker->ShowModal();
        if (!picker->ChosenSortCode.empty()) EditSort->SetText(picker->ChosenSortCode);
    }
    // The code box is emptied so the search falls to the class just chosen.
    Editcode->SetText("");
    if (EditSort->CanFocus()) EditSort->SetFocus();
    SbtFindClick(SbtFind);
}

void TFrmMagzData::SbtFindClick(TObject*) { reload(MagzQuickSearchSql(Editcode->Text(), EditSort->Text())); }

void TFrmMagzData::BtFindClick(TObject* Sender) {
    // The base handler runs first. A cancelled dialog leaves the rows as they were and refreshes
    // the counters only.
    TMDIBaseData::BtFindClick(Sender);
    std::unique_ptr<TFrmMagzCond> dialog(new TFrmMagzCond(this));
    if (dialog->ShowModal() == mrOk)
        reload(MagzConditionSql(dialog->Condition));
    else
        refreshCounters();
}

void TFrmMagzData::requeryById() {
    // Requery reruns the current statement. The row is then found by the Id held as text in
    // LocateCode; text that is not a number is looked up as Id 0.
    ADOqData->Requery();
    if (!LocateCode.empty()) ADOqData->Locate("Id", Variant(int64_t(StrToInt64Def(LocateCode, 0))), {});
    refreshCounters();
}

void TFrmMagzData::runEditor(int mode) {
    std::unique_ptr<TFrmMagzDataEdit> editor(new TFrmMagzDataEdit(this));
    // Mode 1 adds; any other mode edits the current row, whose Id and current or back issue state
    // are handed over.
    editor->EditMode = uint8_t(mode);
    editor->KeyField = KeyColumn;
    if (mode != 1) {
        editor->EditId = ADOqData->FieldByName("Id")->AsInteger();
        // A null IsNew counts as a back issue.
        const bool current = !ADOqData->FieldByName("IsNew")->IsNull() && ADOqData->FieldByName("IsNew")->AsBoolean();
        (current ? editor->Rbx : editor->Rbg)->SetChecked(true);
    }
    editor->ShowModal();
    // The cursor moves to the saved copy only when the editor saved one; otherwise it returns to
    // the row remembered before the editor opened.
    if (!editor->LastSavedId.empty()) LocateCode = editor->LastSavedId;
}

void TFrmMagzData::BtAddClick(TObject*) {
    // On an empty list LocateCode keeps whatever it held.
    if (!ADOqData->IsEmpty()) LocateCode = ADOqData->FieldByName("Id")->AsString();
    runEditor(1);
    requeryById();
}

void TFrmMagzData::BtEditClick(TObject*) {
    if (ADOqData->IsEmpty()) return;
    LocateCode = ADOqData->FieldByName("Id")->AsString();
    runEditor(2);
    requeryById();
}

bool TFrmMagzData::CanDelete() {
    // An empty list has no row to check, so the delete is left to go on.
    if (ADOqData->IsEmpty()) return true;
    TRowLookup loan(ADOqData->Connection(), "select Id from Magzinfo where Id=? and IsOut='外借'",
                    {ADOqData->FieldByName("Id")->AsVariant()});
    if (loan.Empty()) return true;
    ShowInfoBox("该书籍正在外借,不能删除!");
    return false;
}

void TFrmMagzData::BtDeleteClick(TObject*) {
    // Abort ends the click silently after the loan message.
    if (!CanDelete()) Abort();
    if (DeleteCurrentRow()) {
        // After a delete the row the data set stands on is remembered, or nothing when the list
        // emptied.
        LocateCode = ADOqData->IsEmpty() ? std::string() : ADOqData->FieldByName("Id")->AsString();
        requeryById();
    } else {
        refreshCounters();
    }
}
