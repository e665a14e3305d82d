// The reader list; see uReaderData.h.
#include "app/catalogue/uReaderData.h"

#include "ADODB.h"
#include "Build.h"
#include "Buttons.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "app/catalogue/ReaderRules.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "gridlib/edits/DBCtrlsEh.h"
#include "report/model/RM_Report.h"
#include "app/core/uGlobal.h"
#include "app/catalogue/uImportData.h"
#include "app/labels/uPrintReaderCard.h"
#include "app/catalogue/uReaderCond.h"
#include "app/catalogue/uReaderDataEdit.h"

#include <memory>

// Adds to the base window the top search row, the bottom card button and reader count, and the
// Excel import tool button.
TFrmReaderData::TFrmReaderData(TComponent* AOwner) : TMDIBaseData(AOwner) {
    SetName("FrmReaderData");
    SetCaption("读者管理");
    Panel2->SetCaption("读者管理");
    BtFind->SetCaption(" 查询(&F)");

    TBuild b(this);
    auto top = b.In(Panel1);
    top.Add<TLabel>("LbCode").Caption("编号/姓名:").At(10, 11);
    Editcode = top.Add<TEdit>("Editcode")
                   .At(80, 7, 160, 21)
                   .Hint("支持简拼/五笔码查询,输入后回车")
                   .OnKeyPress(&TFrmReaderData::EditcodeKeyPress);
    SbtFind = top.Add<TSpeedButton>("SbtFind").Caption("查询").At(246, 6, 60, 23).OnClick(&TFrmReaderData::SbtFindClick);
    auto bottom = b.In(Panel3);
    SBtCard = bottom.Add<TSpeedButton>("SBtCard").Caption("打印借书证(&C)").At(10, 5, 104, 23).OnClick(
        &TFrmReaderData::SBtCardClick);
    bottom.Add<TLabel>("LbQty").Caption("共计:").At(120, 10);
    // The count box is only shown: not a tab stop, read-only, whole numbers.
    EditQty = bottom.Add<TDBNumberEditEh>("EditQty").At(156, 6, 80, 21).TabStop(false);
    EditQty->SetDecimalPlaces(0);
    EditQty->SetReadOnly(true);
    bottom.Add<TLabel>("LbQtyUnit").Caption("人").At(240, 10);
    BtExcel = b.In(ToolBar1).Add<TToolButton>("BtExcel").Caption("从Excel导入(&X)").OnClick(&TFrmReaderData::BtExcelClick);
}

void TFrmReaderData::InitForm() {
    // The layout and the list's first rows see one state of the file, and
    // the opening takes its lock once.
    TReadTransaction reads(ADOqData->Connection());
    TMDIBaseData::InitForm();
    ADOqData->Close();
    // Only the first 1000 readers by code; the quick search and the condition dialog replace this
    // statement, so right after opening the count shows at most 1000.
    ADOqData->SQL()->SetText("select top 1000 * from Readerinfo order by Code");
    ADOqData->Open();
    // The report layout and help page used by the base window.
    ReportFile = "ReaderData.rmf";
    HelpTopic = "tszl.htm";
    showCount();
}

void TFrmReaderData::BtExcelClick(TObject*) {
    OpenImportWizard(DBGrid1, "Share", "ReaderInfo", "");
    // The count is read again from the list as it stands after the wizard closes.
    showCount();
}

// The rows the list holds now, not the size of Readerinfo.
void TFrmReaderData::showCount() { EditQty->SetValue(Variant(ADOqData->RecordCount())); }

void TFrmReaderData::EditcodeKeyPress(TObject*, char32_t& Key) {
    if (Key != '\r') return;
    Key = 0;
    SbtFindClick(SbtFind);
}

void TFrmReaderData::SbtFindClick(TObject*) {
    ADOqData->Close();
    // The typed text goes to ReaderQuickSearchSql untrimmed.
    ADOqData->SetStatement(ReaderQuickSearchSql(Editcode->Text()));
    ADOqData->Open();
    showCount();
}

void TFrmReaderData::BtFindClick(TObject* Sender) {
    // The base's find first, then the condition dialog; a cancelled dialog keeps the list as it
    // was.
    TMDIBaseData::BtFindClick(Sender);
    std::unique_ptr<TFrmReaderCond> dialog(new TFrmReaderCond(this));
    if (dialog->ShowModal() == mrOk) {
        ADOqData->Close();
        ADOqData->SetStatement(ReaderConditionSql(dialog->Condition));
        ADOqData->Open();
    }
    showCount();
}

void TFrmReaderData::runEditor(int mode) {
    std::unique_ptr<TFrmReaderDataEdit> editor(new TFrmReaderDataEdit(this));
    editor->EditMode = uint8_t(mode);
    editor->KeyField = "Code";
    if (mode != 1) editor->KeyValue = ADOqData->FieldByName("Code")->AsString();
    editor->ShowModal();
    // A "" LastSavedCode means nothing was saved, so the list goes back to the row the caller
    // stored.
    if (!editor->LastSavedCode.empty()) LocateCode = editor->LastSavedCode;
}

void TFrmReaderData::BtAddClick(TObject*) {
    // Taken before the add so a cancelled editor returns the list to the same row.
    if (!ADOqData->IsEmpty()) LocateCode = ADOqData->FieldByName("Code")->AsString();
    runEditor(1);
    RequeryAndLocate();
    showCount();
}

void TFrmReaderData::BtEditClick(TObject*) {
    if (ADOqData->IsEmpty()) return;
    LocateCode = ADOqData->FieldByName("Code")->AsString();
    runEditor(2);
    RequeryAndLocate();
    showCount();
}

bool TFrmReaderData::CanDelete() {
    // An empty list has no reader to block.
    if (ADOqData->IsEmpty()) return true;
    if (!ReaderHasOpenLoans(ADOqData->Connection(), ADOqData->FieldByName("Code")->AsString())) return true;
    ShowInfoBox("该读者还有未还图书,不能删除!");
    return false;
}

void TFrmReaderData::BeforeDelete() {
    // Runs inside BtDeleteClick's transaction, before the reader row itself is deleted.
    DeleteReaderLoans(ADOqData->Connection(), ADOqData->FieldByName("Code")->AsString());
}

void TFrmReaderData::BtDeleteClick(TObject*) {
    // Abort ends the click by a silent exception, before any prompt.
    if (!CanDelete()) Abort();
    if (Application->MessageBox("是否删除此记录,连同读者借书数据一起删除？", "询问", MB_OKCANCEL | MB_ICONQUESTION) ==
        IDOK) {
        TADOConnection* conn = ADOqData->Connection();
        // The transaction begins on the connection, so a closed connection is opened first.
        if (!conn->Connected()) conn->Open();
        try {
            // The loan rows and the reader row go in one transaction, committed only after both
            // deletes return.
            TTransaction tx(conn);
            if (!ADOqData->IsEmpty()) {
                BeforeDelete();
                ADOqData->Delete();
            }
            tx.Commit();
        } catch (const EDatabaseError&) {
            ShowInfoBox("删除出错！");
            // After the message, Abort skips the re-locating and the count.
            Abort();
        }
        // The code of the row the list is on after the delete; an empty list gives "".
        LocateCode = ADOqData->IsEmpty() ? std::string() : ADOqData->FieldByName("Code")->AsString();
        RequeryAndLocate();
    }
    showCount();
}

void TFrmReaderData::SBtCardClick(TObject*) {
    std::unique_ptr<TFrmPrintReaderCard> cards(new TFrmPrintReaderCard(this));
    // The card dialog works over the readers as currently listed, search results included.
    cards->RMDBDataSet1->SetDataSet(ADOqData);
    cards->ShowModal();
}
