// The ordering lists' shared window; see uOrderListData.h.
#include "app/catalogue/uOrderListData.h"

#include "ADODB.h"
#include "Build.h"
#include "Buttons.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "app/catalogue/OrderRules.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/core/uGlobal.h"
#include "app/catalogue/uOrderDataEdit.h"

#include <memory>

// table_ is kept for the list's statement in InitForm and for the clearing in BtClearClick;
// caption goes to both the window and its header panel.
TFrmOrderListData::TFrmOrderListData(TComponent* AOwner, const std::string& table, const char* caption)
    : TMDIBaseData(AOwner), table_(table) {
    SetCaption(caption);
    Panel2->SetCaption(caption);
    BtFind->SetCaption(" 查询(&F)");

    TBuild b(this);
    auto top = b.In(Panel1);
    top.Add<TLabel>("LbCode").Caption("登记编号/名称:").At(10, 11);
    // Enter in this box runs the same search as the 查询 button, through EditcodeKeyPress.
    Editcode = top.Add<TEdit>("Editcode").At(100, 7, 150, 21).OnKeyPress(&TFrmOrderListData::EditcodeKeyPress);
    SbtFind = top.Add<TSpeedButton>("SbtFind").Caption("查询").At(256, 6, 60, 23).OnClick(&TFrmOrderListData::SbtFindClick);
    BtClear = top.Add<TSpeedButton>("BtClear").Caption("清除购齐(&Q)").At(324, 6, 90, 23).OnClick(
        &TFrmOrderListData::BtClearClick);
}

void TFrmOrderListData::InitForm() {
    // The layout and the list's first rows see one state of the file, and
    // the opening takes its lock once.
    TReadTransaction reads(ADOqData->Connection());
    TMDIBaseData::InitForm();
    ADOqData->Close();
    // Every line of table_ in code order; a search later replaces this statement through Reload.
    ADOqData->SQL()->SetText("select * from " + table_ + " order by Code");
    ADOqData->Open();
}

void TFrmOrderListData::Reload(const TBoundSql& statement) {
    ADOqData->Close();
    ADOqData->SetStatement(statement);
    ADOqData->Open();
}

void TFrmOrderListData::EditcodeKeyPress(TObject*, char32_t& Key) {
    if (Key != '\r') return;
    // Zeroing Key keeps the Enter from going on to the box once the search is started.
    Key = 0;
    SbtFindClick(SbtFind);
}

void TFrmOrderListData::SbtFindClick(TObject*) { Reload(SearchSql(Editcode->Text())); }

void TFrmOrderListData::BtClearClick(TObject*) {
    if (Application->MessageBox("是否删除全部已购齐的征订记录？", "询问", MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    ClearFullyReceivedOrders(ADOqData->Connection(), table_);
    // The code of the row the list is on after the clearing becomes the place to return to; an
    // empty list gives "" and so no row to find.
    LocateCode = ADOqData->IsEmpty() ? std::string() : ADOqData->FieldByName("Code")->AsString();
    RequeryAndLocate();
}

void TFrmOrderListData::runEditor(int mode) {
    // The editor is freed when runEditor returns, after its modal show.
    std::unique_ptr<TFrmOrderDataEdit> editor(CreateEditor());
    editor->EditMode = uint8_t(mode);
    editor->KeyField = "Code";
    // Mode 1 adds a new line and needs no key; any other mode edits the current row, found by its
    // code.
    if (mode != 1) editor->KeyValue = ADOqData->FieldByName("Code")->AsString();
    editor->ShowModal();
    // With no successful save LastSavedCode is "", so LocateCode keeps the row the caller stored
    // and the list returns there.
    if (!editor->LastSavedCode.empty()) LocateCode = editor->LastSavedCode;
}

void TFrmOrderListData::BtAddClick(TObject*) {
    // Stored before the add so a cancelled editor leaves the list on the same row; an empty list
    // keeps the earlier LocateCode.
    if (!ADOqData->IsEmpty()) LocateCode = ADOqData->FieldByName("Code")->AsString();
    runEditor(1);
    RequeryAndLocate();
}

void TFrmOrderListData::BtEditClick(TObject*) {
    // Edit on an empty list does nothing.
    if (ADOqData->IsEmpty()) return;
    LocateCode = ADOqData->FieldByName("Code")->AsString();
    runEditor(2);
    RequeryAndLocate();
}
