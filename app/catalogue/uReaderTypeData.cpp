// The reader-type list; see uReaderTypeData.h.
#include "app/catalogue/uReaderTypeData.h"

#include "ADODB.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "SysUtils.h"
#include "app/core/uGlobal.h"
#include "app/catalogue/uReaderTypeDataEdit.h"

#include <memory>

// Panel1 and the find and print buttons are hidden, so the list only adds, edits and deletes.
TFrmReaderTypeData::TFrmReaderTypeData(TComponent* AOwner) : TMDIBaseData(AOwner) {
    SetName("FrmReaderTypeData");
    SetCaption("读者类别");
    Panel2->SetCaption("读者类别");
    Panel1->SetVisible(false);
    BtFind->SetVisible(false);
    BtPrint->SetVisible(false);
    ReportFile = "ReadertypeData.rmf";
}

// Reloads every type ordered by Code. Display values "限制;不限制" make each boolean flag show the
// first word for true and the second for false; the dynamic_cast skips a flag column that is
// missing or not boolean.
void TFrmReaderTypeData::open() {
    ADOqData->Close();
    ADOqData->SQL()->SetText("select * from Readertype order by Code");
    ADOqData->Open();
    for (const char* flag : {"IsLimit", "IsLimit1"})
        if (auto* f = dynamic_cast<TBooleanField*>(ADOqData->FindField(flag))) f->SetDisplayValues("限制;不限制");
}

void TFrmReaderTypeData::InitForm() {
    // The layout and the list's first rows see one state of the file, and
    // the opening takes its lock once.
    TReadTransaction reads(ADOqData->Connection());
    TMDIBaseData::InitForm();
    open();
    HelpTopic = "tszl.htm";
}

// An empty list passes. Otherwise the current type may go only when no Readerinfo row has it as
// Sortcode.
bool TFrmReaderTypeData::CanDelete() {
    if (ADOqData->IsEmpty()) return true;
    TRowLookup reader(ADOqData->Connection(), "select Code from Readerinfo where Sortcode=?",
                      {ADOqData->FieldByName("Code")->AsString()});
    if (reader.Empty()) return true;
    ShowInfoBox("该类型还有读者数据,不能删除!");
    return false;
}

// Mode 1 adds, so no key is passed; any other mode edits the current row's Code. LocateCode moves
// only when the editor saved something; otherwise the caller's value stays.
void TFrmReaderTypeData::runEditor(int mode) {
    std::unique_ptr<TFrmReaderTypeDataEdit> editor(new TFrmReaderTypeDataEdit(this));
    editor->EditMode = uint8_t(mode);
    editor->KeyField = "Code";
    if (mode != 1) editor->KeyValue = ADOqData->FieldByName("Code")->AsString();
    editor->ShowModal();
    if (!editor->LastSavedCode.empty()) LocateCode = editor->LastSavedCode;
}

void TFrmReaderTypeData::BtAddClick(TObject*) {
    // Remembering the current row first lets a cancelled add come back to it after the requery.
    if (!ADOqData->IsEmpty()) LocateCode = ADOqData->FieldByName("Code")->AsString();
    runEditor(1);
    RequeryAndLocate();
}

void TFrmReaderTypeData::BtEditClick(TObject*) {
    if (ADOqData->IsEmpty()) return;
    LocateCode = ADOqData->FieldByName("Code")->AsString();
    runEditor(2);
    RequeryAndLocate();
}
