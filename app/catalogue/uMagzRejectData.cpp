// The periodical write-off list; see uMagzRejectData.h.
#include "app/catalogue/uMagzRejectData.h"

#include "ADODB.h"
#include "Build.h"
#include "Buttons.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "app/catalogue/PeriodicalRules.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/lookup/uFindMagz.h"
#include "app/lookup/uFindReader.h"
#include "app/core/uGlobal.h"
#include "app/catalogue/uMagzRejectDataEdit.h"

#include <memory>

// The base Find button is hidden; searching goes through the copy and reader boxes on the top
// panel.
TFrmMagzRejectData::TFrmMagzRejectData(TComponent* AOwner) : TMDIBaseData(AOwner) {
    SetName("FrmMagzRejectData");
    SetCaption("期刊报废");
    Panel2->SetCaption("期刊报废");
    BtFind->SetVisible(false);

    TBuild b(this);
    auto top = b.In(Panel1);
    top.Add<TLabel>("LbBook").Caption("期刊编号:").At(10, 11);
    // Entering either box empties the other, so a search carries only one of the two codes. Enter
    // in either box runs the search.
    EditBook = top.Add<TEdit>("EditBook")
                   .At(70, 7, 110, 21)
                   .OnEnter([this](TObject*) { EditReader->SetText(""); })
                   .OnKeyPress(&TFrmMagzRejectData::EditBookKeyPress);
    // The picker fills the copy box only when a copy was chosen.
    SbtBook = top.Add<TSpeedButton>("SbtBook").Caption("...").At(182, 7, 22, 21).Hint("选择期刊").OnClick(
        &TFrmMagzRejectData::SbtBookClick);
    top.Add<TLabel>("LbReader").Caption("读者编号:").At(216, 11);
    EditReader = top.Add<TEdit>("EditReader")
                     .At(276, 7, 110, 21)
                     .OnEnter([this](TObject*) { EditBook->SetText(""); })
                     .OnKeyPress(&TFrmMagzRejectData::EditBookKeyPress);
    SbtReader = top.Add<TSpeedButton>("SbtReader").Caption("...").At(388, 7, 22, 21).Hint("选择读者").OnClick(
        &TFrmMagzRejectData::SbtReaderClick);
    SbtFind = top.Add<TSpeedButton>("SbtFind").Caption("查询").At(420, 6, 60, 23).OnClick(
        &TFrmMagzRejectData::SbtFindClick);
}

void TFrmMagzRejectData::InitForm() {
    // The layout and the list's first rows see one state of the file, and
    // the opening takes its lock once.
    TReadTransaction reads(ADOqData->Connection());
    TMDIBaseData::InitForm();
    // The base statement is replaced with the write-off query ordered by code. It is closed first
    // so that the reopen runs the new text.
    ADOqData->Close();
    ADOqData->SQL()->SetText("select * from QryReject1 order by Code");
    ADOqData->Open();
    ReportFile = "MagzRejectData.rmf";
    HelpTopic = "tszl.htm";
}

void TFrmMagzRejectData::EditBookKeyPress(TObject*, char32_t& Key) {
    // Only Enter acts. Zeroing Key keeps the box from receiving the keystroke.
    if (Key != '\r') return;
    Key = 0;
    SbtFindClick(SbtFind);
}

void TFrmMagzRejectData::SbtBookClick(TObject*) {
    std::unique_ptr<TFrmFindMagz> lookup(new TFrmFindMagz(this));
    lookup->ShowModal();
    // An empty ChosenCode, as when the picker closes without a choice, leaves the typed copy code
    // as it was.
    if (!lookup->ChosenCode.empty()) EditBook->SetText(lookup->ChosenCode);
}

void TFrmMagzRejectData::SbtReaderClick(TObject*) {
    std::unique_ptr<TFrmFindReader> lookup(new TFrmFindReader(this));
    lookup->ShowModal();
    if (!lookup->ChosenCode.empty()) EditReader->SetText(lookup->ChosenCode);
}

// Both boxes' texts are passed; MagzRejectSearchSql decides how an empty one is treated.
void TFrmMagzRejectData::SbtFindClick(TObject*) {
    ADOqData->Close();
    ADOqData->SetStatement(MagzRejectSearchSql(EditBook->Text(), EditReader->Text()));
    ADOqData->Open();
}

// Mode 1 is add and 2 is edit, as the callers pass them. LocateCode is overwritten only when the
// editor saved, so after a cancelled editor the list returns to the row recorded before it opened.
void TFrmMagzRejectData::runEditor(int mode) {
    std::unique_ptr<TFrmMagzRejectDataEdit> editor(new TFrmMagzRejectDataEdit(this));
    editor->EditMode = uint8_t(mode);
    editor->KeyField = "Code";
    // The very row listed: one copy may have several write-offs.
    if (mode != 1) editor->RejectRowId = ADOqData->FieldByName("RejectId")->AsInteger();
    editor->ShowModal();
    if (!editor->LastSavedCode.empty()) LocateCode = editor->LastSavedCode;
}

void TFrmMagzRejectData::BtAddClick(TObject*) {
    // The current row's code is remembered before adding, so the requery returns to it if nothing
    // is saved.
    if (!ADOqData->IsEmpty()) LocateCode = ADOqData->FieldByName("Code")->AsString();
    runEditor(1);
    RequeryAndLocate();
}

void TFrmMagzRejectData::BtEditClick(TObject*) {
    // On an empty list, edit does nothing.
    if (ADOqData->IsEmpty()) return;
    LocateCode = ADOqData->FieldByName("Code")->AsString();
    runEditor(2);
    RequeryAndLocate();
}

void TFrmMagzRejectData::BtDeleteClick(TObject*) {
    // Deletion proceeds only when the user answers OK.
    if (Application->MessageBox("是否删除此记录？", "询问", MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    TADOConnection* conn = ADOqData->Connection();
    // The connection is opened if needed before the transaction begins on it.
    if (!conn->Connected()) conn->Open();
    try {
        TTransaction tx(conn);
        // This removes every write-off of the current row's copy, not only the listed one. On an
        // empty list the transaction commits with nothing done.
        if (!ADOqData->IsEmpty()) DeleteMagzWriteOffs(conn, ADOqData->FieldByName("Code")->AsString());
        tx.Commit();
    } catch (const EDatabaseError&) {
        ShowInfoBox("删除出错！");
        Abort();
    }
    // The code is read from the dataset as it was before the requery.
    LocateCode = ADOqData->IsEmpty() ? std::string() : ADOqData->FieldByName("Code")->AsString();
    RequeryAndLocate();
}
