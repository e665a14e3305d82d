// The book write-off list; see uBookRejectData.h.
#include "app/catalogue/uBookRejectData.h"

#include "ADODB.h"
#include "app/catalogue/BookRules.h"
#include "Build.h"
#include "Buttons.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "app/catalogue/uBookRejectDataEdit.h"
#include "app/lookup/uFindBook.h"
#include "app/lookup/uFindReader.h"

#include <memory>

TFrmBookRejectData::TFrmBookRejectData(TComponent* AOwner) : TMDIBaseData(AOwner) {
    SetName("FrmBookRejectData");
    SetCaption("图书报废");
    Panel2->SetCaption("图书报废");
    // The find button is hidden; the book and reader boxes with their own search button replace
    // it.
    BtFind->SetVisible(false);

    TBuild b(this);
    auto top = b.In(Panel1);
    top.Add<TLabel>("LbBook").Caption("图书编号:").At(8, 11);
    EditBook = top.Add<TEdit>("EditBook")
                   .At(66, 7, 120, 21)
                   .OnEnter([this](TObject*) { EditReader->SetText(""); })
                   .OnKeyPress(&TFrmBookRejectData::EditBookKeyPress)
                   .OnKeyDown(KeyDownHandler());
    SbtBook = top.Add<TSpeedButton>("SbtBook").Caption("...").Hint("选择图书").At(188, 7, 22, 21).OnClick(
        &TFrmBookRejectData::SbtBookClick);
    top.Add<TLabel>("LbReader").Caption("读者编号:").At(226, 11);
    EditReader = top.Add<TEdit>("EditReader")
                     .At(284, 7, 120, 21)
                     .OnEnter([this](TObject*) { EditBook->SetText(""); })
                     .OnKeyPress(&TFrmBookRejectData::EditBookKeyPress)
                     .OnKeyDown(KeyDownHandler());
    SbtReader = top.Add<TSpeedButton>("SbtReader").Caption("...").Hint("选择读者").At(406, 7, 22, 21).OnClick(
        &TFrmBookRejectData::SbtReaderClick);
    SbtFind = top.Add<TSpeedButton>("SbtFind").Caption("查询").At(440, 6, 60, 23).OnClick(
        &TFrmBookRejectData::SbtFindClick);
}

void TFrmBookRejectData::InitForm() {
    // The layout and the list's first rows see one state of the file, and
    // the opening takes its lock once.
    TReadTransaction reads(ADOqData->Connection());
    TMDIBaseData::InitForm();
    ADOqData->Close();
    ADOqData->SQL()->SetText("select * from QryReject order by Code");
    ADOqData->Open();
    ReportFile = "BookRejectData.rmf";
    HelpTopic = "tszl.htm";
}

void TFrmBookRejectData::EditBookKeyPress(TObject*, char32_t& Key) {
    if (Key != '\r') return;
    Key = 0;
    // Enter is swallowed, and the search runs through the search button's own handler.
    SbtFind->Click();
}

void TFrmBookRejectData::SbtFindClick(TObject*) {
    // With both boxes empty, every write-off is listed by book code.
    TBoundSql s{"select * from QryReject order by Code", {}};
    // A book code takes precedence over a reader code. For example, book 0012 gives Code like
    // %0012%, and the reader box is ignored.
    if (!EditBook->Text().empty())
        s = {"select * from QryReject where Code like ? escape '\\' order by Code", {"%" + LikeEscaped(EditBook->Text()) + "%"}};
    else if (!EditReader->Text().empty())
        s = {"select * from QryReject where RCode like ? escape '\\' order by Code",
             {"%" + LikeEscaped(EditReader->Text()) + "%"}};
    ADOqData->Close();
    ADOqData->SetStatement(s);
    ADOqData->Open();
}

void TFrmBookRejectData::SbtBookClick(TObject*) {
    std::unique_ptr<TFrmFindBook> find(new TFrmFindBook(this));
    find->ShowModal();
    // Closing the picker without a choice leaves the box as it was.
    if (!find->ChosenCode.empty()) EditBook->SetText(find->ChosenCode);
}

void TFrmBookRejectData::SbtReaderClick(TObject*) {
    std::unique_ptr<TFrmFindReader> find(new TFrmFindReader(this));
    find->ShowModal();
    if (!find->ChosenCode.empty()) EditReader->SetText(find->ChosenCode);
}

// DeleteWriteOffs is called with the current row's book code before the list's own delete.
void TFrmBookRejectData::BeforeDelete() { DeleteWriteOffs(ADOqData->Connection(), ADOqData->FieldByName("Code")->AsString()); }

void TFrmBookRejectData::runEditor(uint8_t mode) {
    std::unique_ptr<TFrmBookRejectDataEdit> editor(new TFrmBookRejectDataEdit(this));
    editor->EditMode = mode;
    // Only an edit points the editor at a row, through KeyColumn, the book code and the row's
    // RejectId; an add starts with none of them.
    if (mode == 2) {
        editor->KeyField = KeyColumn;
        editor->KeyValue = ADOqData->FieldByName("Code")->AsString();
        editor->EditRejectId = ADOqData->FieldByName("RejectId")->AsLargeInt();
    }
    editor->ShowModal();
    // LocateCode changes only when the editor saved something; otherwise it stays at the row
    // preset by the caller.
    if (!editor->LastSavedCode.empty()) LocateCode = editor->LastSavedCode;
}

void TFrmBookRejectData::BtAddClick(TObject* Sender) {
    // LocateCode is preset to the current row, so the cursor returns there when nothing is saved.
    if (!ADOqData->IsEmpty()) LocateCode = ADOqData->FieldByName("Code")->AsString();
    runEditor(1);
    // The base add runs only after the editor has closed. The cursor is then put back on
    // LocateCode, ignoring case, so b001 finds B001.
    TMDIBaseData::BtAddClick(Sender);
    ADOqData->Locate("code", Variant(LocateCode), loCaseInsensitive);
}

void TFrmBookRejectData::BtEditClick(TObject* Sender) {
    if (ADOqData->IsEmpty()) return;
    LocateCode = ADOqData->FieldByName("Code")->AsString();
    runEditor(2);
    TMDIBaseData::BtEditClick(Sender);
    // With no key column set, the relocation after the base edit is skipped.
    if (!KeyColumn.empty()) ADOqData->Locate("code", Variant(LocateCode), loCaseInsensitive);
}
