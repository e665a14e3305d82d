// The pre-catalogue list; see uBookPreData.h.
#include "app/catalogue/uBookPreData.h"

#include "ADODB.h"
#include "app/catalogue/BookRules.h"
#include "app/catalogue/Catalogue.h"
#include "Build.h"
#include "ComCtrls.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/catalogue/uBookCond.h"
#include "app/catalogue/uBookDataPreEdit.h"
#include "app/core/uGlobal.h"
#include "app/catalogue/uImportData.h"
#include "app/catalogue/uMarcIn.h"

#include <algorithm>
#include <memory>
#include <optional>

TFrmBookPreData::TFrmBookPreData(TComponent* AOwner) : TFrmBookData(AOwner, "BookinfoPre", "FrmBookPreData") {
    SetCaption("图书预编");
    Panel2->SetCaption("图书预编");

    TBuild b(this);
    auto bottom = b.In(Panel3);
    // BtExcel is moved so the MARC and transfer buttons fit to its right in the bottom panel:
    // BtExcel spans 350 to 430, BtMarc 436 to 516, Btzk 522 to 602, and ChkZk starts at 610.
    BtExcel->SetBounds(350, 3, 80, 24);
    BtMarc = bottom.Add<TButton>("BtMarc").Caption("Marc导入(&C)").At(436, 3, 80, 24).OnClick(&TFrmBookPreData::BtMarcClick);
    Btzk = bottom.Add<TButton>("Btzk").Caption("转库(&Z)").At(522, 3, 80, 24).OnClick(&TFrmBookPreData::BtzkClick);
    // ChkZk starts checked, so by default BtzkClick passes true as TransferToCatalogue's keep flag
    // and afterwards relists at the same record.
    ChkZk = bottom.Add<TCheckBox>("ChkZk").Caption("保留副本").Checked().At(610, 7, 80, 17);
    BtDelAll = b.In(ToolBar1)
                   .Add<TToolButton>("BtDelAll")
                   .Caption("批量删除(&B)")
                   .Hint("删除显示的全部记录,快捷键[Alt+B]")
                   .OnClick(&TFrmBookPreData::BtDelAllClick);
}

void TFrmBookPreData::InitForm() {
    TFrmBookData::InitForm();
    ReportFile = "BookDataPre.rmf";
    // The condition starts empty, meaning unfiltered, until LoadList records the condition of a
    // list actually loaded.
    CurrentCondition = {};
}

bool TFrmBookPreData::CanDelete() { return true; }

void TFrmBookPreData::LoadList(const TBoundSql& where) {
    TFrmBookData::LoadList(where);
    // The condition is recorded after the base load, so BtDelAllClick deletes by the same
    // condition the list shows.
    CurrentCondition = where;
}

TBoundSql TFrmBookPreData::SearchWhere(const std::string& text, const std::string& sortText) const {
    return BookSearchWhere(text, sortText, false);
}

void TFrmBookPreData::PrepareCondition(TFrmBookCond* cond) {
    // A name the condition dialog lacks, or whose component is not a control, is passed over by
    // the null check on the dynamic_cast.
    for (const char* name : {"ChkCode", "EditFrom", "LbTo", "EditTo", "LbCode", "EditCode", "LbState", "CmbState"})
        if (auto* c = dynamic_cast<TControl*>(cond->FindComponent(name))) c->SetEnabled(false);
}

TFrmBookDataEdit* TFrmBookPreData::NewEditor() { return new TFrmBookPreDataEdit(this); }

void TFrmBookPreData::BtExcelClick(TObject*) {
    // The counters are refreshed afterwards, so they match what the import left in the table.
    OpenImportWizard(DBGrid1, "Share", "BookInfoPre", "");
    RefreshCounters();
}

void TFrmBookPreData::BtMarcClick(TObject*) {
    std::unique_ptr<TFrmMarcIn> marc(new TFrmMarcIn(this));
    marc->ShowModal();
    // The dialog is freed before the requery, so the list reloads only after the import window is
    // gone.
    marc.reset();
    ADOqData->Requery();
    RefreshCounters();
}

void TFrmBookPreData::reloadAt(const std::string& id) {
    // LocateCode is set before the requery, so that locateId can bring the cursor back to the row
    // with this Id.
    LocateCode = id;
    ADOqData->Requery();
    locateId();
    RefreshCounters();
}

void TFrmBookPreData::BtzkClick(TObject*) {
    // An empty list has nothing to transfer. A blank barcode is refused before any database work.
    if (ADOqData->IsEmpty()) return;
    const std::string code = Trim(InputBox("请输入图书编号(条码号)", "", ""));
    if (code.empty()) {
        ShowInfoBox("图书编号(条码号)不能为空!");
        return;
    }
    // The Id is read before the transfer, because the transfer may remove this row.
    const int64_t id = ADOqData->FieldByName("Id")->AsLargeInt();
    TTransferResult result;
    std::optional<TCallNumberNote> note;
    try {
        // note receives any call number that gave way. ECallNumberRefused shows its own message
        // and a database error shows a general failure; either way the list is left unreloaded.
        result = TransferToCatalogue(ADOqData->Connection(), id, code, ChkZk->Checked(), &note);
    } catch (const ECallNumberRefused& e) {
        ShowInfoBox(e.Message);
        return;
    } catch (const EDatabaseError&) {
        ShowInfoBox("存盘失败！");
        return;
    }
    // A barcode that is already in use ends the transfer with a message and no reload.
    if (result == TTransferResult::DuplicateCode) {
        ShowInfoBox("图书编号有重复,请重新录入!");
        return;
    }
    if (note) ShowInfoBox(CallNumberNoteText(*note));
    // A record kept shows the number its copy was given.
    if (ChkZk->Checked()) {
        reloadAt(IntToStr(id));
        return;
    }
    // The record went: the list shows the one after it.
    ADOqData->Next();
    if (ADOqData->Eof()) ADOqData->Prior();
    reloadAt(ADOqData->FieldByName("Id")->AsString());
}

int64_t TFrmBookPreData::lastListedId() {
    // The walk visits every loaded row and leaves the cursor at the end. For example, Ids 3, 12
    // and 8 give 12.
    TDisableControls still(ADOqData);
    int64_t last = 0;
    for (ADOqData->First(); !ADOqData->Eof(); ADOqData->Next())
        last = std::max(last, ADOqData->FieldByName("Id")->AsLargeInt());
    return last;
}

void TFrmBookPreData::BtDelAllClick(TObject*) {
    // Along with the remembered condition of the list, this passes the largest Id listed, which is
    // 0 for an empty list.
    if (Application->MessageBox("是否删除显示的全部记录？", "询问", MB_OKCANCEL | MB_ICONQUESTION) == IDOK)
        DeletePreCatalogue(ADOqData->Connection(), CurrentCondition, lastListedId());
    // The requery and the counter refresh run whether or not the question was confirmed.
    ADOqData->Requery();
    RefreshCounters();
}
