// The publisher editor; see uBookPubDataEdit.h.
#include "app/catalogue/uBookPubDataEdit.h"

#include "ADODB.h"
#include "Build.h"
#include "DBCtrls.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/core/uGlobal.h"

namespace {
// The same message is used by the check on leaving a box and by the check in the save.
const char* const DuplicatePrefix = "该出版社Isbn已有重复！请重新录入";
}

TFrmBookPubDataEdit::TFrmBookPubDataEdit(TComponent* AOwner) : TFrmBaseDataEdit(AOwner) {
    SetName("FrmBookPubDataEdit");
    // The form shrinks to its two fields: the panel is 110 pixels high and the three buttons sit
    // at 132 beneath it.
    SetClientHeight(170);
    Panel1->SetHeight(110);
    for (TButton* b : {BtSaveAdd, BtSaveExit, BtCancelExit}) b->SetTop(132);
    AdoqEdit->SQL()->SetText("select * from BookPub");

    TBuild b(this);
    auto panel = b.In(Panel1);
    const TFieldColumn column{40, 100, 280, 21, 3, 56, 14};
    EditCode = panel.Field<TDBEdit>(column, "LbCode", "出版社:", "EditCode", 24).TabOrder(0);
    EditIsbn = panel.Field<TDBEdit>(column, "LbIsbn", "Isbn:", "EditIsbn", 60).TabOrder(1);
    for (auto [edit, field] : {std::pair{EditCode, "Code"}, std::pair{EditIsbn, "Isbn"}}) {
        edit->SetDataSource(DSEdit);
        edit->SetDataField(field);
        // Both boxes share one exit handler, so the prefix check runs whichever of them the person
        // leaves.
        edit->OnExit = [this](TObject* s) { EditCodeExit(s); };
    }
}

void TFrmBookPubDataEdit::InitForm() {
    TFrmBaseDataEdit::InitForm();
    SetCaption("图书类别");
}

void TFrmBookPubDataEdit::FormShow(TObject* Sender) {
    TFrmBaseDataEdit::FormShow(Sender);
    // The name is the key, so it can be typed only for a new publisher.
    EditCode->SetReadOnly(EditMode != 1);
    SetActiveControl(EditCode);
}

bool TFrmBookPubDataEdit::prefixTaken() {
    const std::string prefix = Trim(EditIsbn->Text());
    // Trim makes a prefix of spaces count as empty too, so it is never reported as taken.
    if (prefix.empty()) return false;
    // In edit mode the row's own prefix is no duplicate.
    const std::string self = EditMode == 1 ? std::string() : KeyValue;
    // In add mode self is empty, so the query looks at every publisher with a name. When editing,
    // the row's own name is excluded, so only another publisher holding the same prefix counts.
    TRowLookup row(AdoqEdit->Connection(), "SELECT Isbn FROM BookPub WHERE Isbn=? and Code<>?", {prefix, self});
    return !row.Empty();
}

void TFrmBookPubDataEdit::EditCodeExit(TObject*) {
    if (!prefixTaken()) return;
    ShowInfoBox(DuplicatePrefix);
    // Only a new publisher's name is emptied. In edit mode the name is the read-only key, so the
    // message alone warns.
    if (EditMode == 1) AdoqEdit->FieldByName("Code")->SetAsString("");
}

bool TFrmBookPubDataEdit::ValidateRecord() {
    if (Trim(AdoqEdit->FieldByName("Code")->AsString()).empty()) {
        ShowInfoBox("名称必须填写！");
        return false;
    }
    // This is checked again because a save can happen without either box ever being left.
    if (prefixTaken()) {
        ShowInfoBox(DuplicatePrefix);
        return false;
    }
    return true;
}

void TFrmBookPubDataEdit::BeforePost() {
    const std::string name = AdoqEdit->FieldByName("Code")->AsString();
    if (name.empty()) return;
    std::string py, wbh, wb;
    // These input codes are the Py, Wbh and Wb columns that the publisher list's search matches by
    // their start.
    LookupInputCodes(name, py, wbh, wb);
    AdoqEdit->FieldByName("PY")->SetAsString(py);
    AdoqEdit->FieldByName("WBH")->SetAsString(wbh);
    AdoqEdit->FieldByName("WB")->SetAsString(wb);
}

void TFrmBookPubDataEdit::SaveRecord() {
    // The name is read before the base save. LastSavedCode is set only if that save returns rather
    // than throws.
    const std::string code = AdoqEdit->FieldByName("Code")->AsString();
    TFrmBaseDataEdit::SaveRecord();
    LastSavedCode = code;
}

void TFrmBookPubDataEdit::BtSaveAddClick(TObject* Sender) {
    TFrmBaseDataEdit::BtSaveAddClick(Sender);
    // The name box is made writable and focused for the next publisher, since FormShow locks it
    // outside add mode.
    EditCode->SetReadOnly(false);
    if (EditCode->CanFocus()) EditCode->SetFocus();
}
