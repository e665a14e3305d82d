// The reader-type editor; see uReaderTypeDataEdit.h.
#include "app/catalogue/uReaderTypeDataEdit.h"

#include "ADODB.h"
#include "Build.h"
#include "DBCtrls.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "gridlib/edits/DBCtrlsEh.h"
#include "app/core/uGlobal.h"

namespace {
// Shared by the check on leaving the name box and the one in ValidateRecord.
const char* const DuplicateName = "该类别已有重码！请重新录入";
// The five numeric limits clamped by BeforePost; the two check-box flags are not in it.
const char* const limitFields[] = {"CeQty", "LimitDay", "RenewTime", "CeQty1", "LimitDay1"};
} // namespace

TFrmReaderTypeDataEdit::TFrmReaderTypeDataEdit(TComponent* AOwner) : TFrmBaseDataEdit(AOwner) {
    SetName("FrmReaderTypeDataEdit");
    AdoqEdit->SQL()->SetText("select * from ReaderType");

    TBuild b(this);
    auto panel = b.In(Panel1);
    const TFieldColumn column{40, 120, 120, 21, 3, 76, 14};
    EditCode = panel.Field<TDBEdit>(column, "LbCode", "类别名称:", "EditCode", 16);
    EditCode->SetDataSource(DSEdit);
    EditCode->SetDataField("Code");
    EditCode->OnExit = [this](TObject* s) { EditCodeExit(s); };
    // One number box: where its pointer is stored, its control name, label caption, bound field
    // and top.
    struct Box {
        TDBNumberEditEh** edit;
        const char* name;
        const char* caption;
        const char* field;
        int top;
    };
    // The tops step by 32 from 48, so the five boxes stack evenly below the name box.
    for (Box x : {Box{&EditLimitDay, "EditLimitDay", "借书天数:", "LimitDay", 48},
                  Box{&EditCeQty, "EditCeQty", "借书册数:", "CeQty", 80},
                  Box{&DBNumberEditEh1, "DBNumberEditEh1", "续借次数:", "RenewTime", 112},
                  Box{&DBNumberEditEh4, "DBNumberEditEh4", "借刊天数:", "LimitDay1", 144},
                  Box{&DBNumberEditEh2, "DBNumberEditEh2", "借刊册数:", "CeQty1", 176}}) {
        // The label takes the box's name with "Lb" before it, e.g. "LbEditLimitDay".
        const std::string label = std::string("Lb") + x.name;
        *x.edit = panel.Field<TDBNumberEditEh>(column, label.c_str(), x.caption, x.name, x.top);
        (*x.edit)->SetDataSource(DSEdit);
        (*x.edit)->SetDataField(x.field);
        (*x.edit)->SetDecimalPlaces(0);
    }
    // Both flags sit side by side below the last number box at 176.
    Chklimit = panel.Add<TDBCheckBox>("Chklimit").Caption("限制借书").At(120, 210, 100, 20);
    DBCheckBox1 = panel.Add<TDBCheckBox>("DBCheckBox1").Caption("限制借刊").At(240, 210, 100, 20);
    for (auto [box, field] : {std::pair{Chklimit, "IsLimit"}, std::pair{DBCheckBox1, "IsLimit1"}}) {
        box->SetDataSource(DSEdit);
        box->SetDataField(field);
    }
}

void TFrmReaderTypeDataEdit::InitForm() {
    TFrmBaseDataEdit::InitForm();
    SetCaption("读者类别");
}

// A new row starts with both restrictions off rather than null. It runs on an add-mode show and
// after each save-and-add.
void TFrmReaderTypeDataEdit::newRowDefaults() {
    AdoqEdit->FieldByName("IsLimit")->SetAsBoolean(false);
    AdoqEdit->FieldByName("IsLimit1")->SetAsBoolean(false);
}

// The name box is writable only in add mode (1).
void TFrmReaderTypeDataEdit::FormShow(TObject* Sender) {
    TFrmBaseDataEdit::FormShow(Sender);
    EditCode->SetReadOnly(EditMode != 1);
    if (EditMode == 1) newRowDefaults();
    // A saved type's name is fixed: its rules are what an edit changes.
    SetActiveControl(EditMode == 1 ? static_cast<TWinControl*>(EditCode) : EditLimitDay);
}

// Only add mode can clash, because an edited type keeps its name. The typed text is trimmed, and
// an empty name counts as free; ValidateRecord rejects it on its own.
bool TFrmReaderTypeDataEdit::nameTaken() {
    if (EditMode != 1) return false;
    const std::string name = Trim(EditCode->Text());
    if (name.empty()) return false;
    TRowLookup row(AdoqEdit->Connection(), "select Code from ReaderType where Code=?", {name});
    return !row.Empty();
}

void TFrmReaderTypeDataEdit::EditCodeExit(TObject*) {
    if (!nameTaken()) return;
    ShowInfoBox(DuplicateName);
    // Both the field and the box are emptied, so the clashing name is neither posted nor left on
    // screen.
    AdoqEdit->FieldByName("Code")->SetAsString("");
    EditCode->SetText("");
}

// The empty check comes first, so an empty name gets the "must be filled" message, not the
// duplicate one.
bool TFrmReaderTypeDataEdit::ValidateRecord() {
    if (Trim(AdoqEdit->FieldByName("Code")->AsString()).empty()) {
        ShowInfoBox("类型名称必须填写！");
        return false;
    }
    if (nameTaken()) {
        ShowInfoBox(DuplicateName);
        return false;
    }
    return true;
}

// Null limits stay null. A negative one becomes 0: e.g. LimitDay -3 is posted as 0.
void TFrmReaderTypeDataEdit::BeforePost() {
    for (const char* f : limitFields) {
        TField* field = AdoqEdit->FieldByName(f);
        if (!field->IsNull() && field->AsInteger() < 0) field->SetAsInteger(0);
    }
}

void TFrmReaderTypeDataEdit::SaveRecord() {
    TFrmBaseDataEdit::SaveRecord();
    // This is read after the base save, so it names the row just posted; the list window locates
    // that row with it.
    LastSavedCode = AdoqEdit->FieldByName("Code")->AsString();
}

// After the base save-and-add, the next row gets the flag defaults, and the name box is unlocked
// and focused as in add mode.
void TFrmReaderTypeDataEdit::BtSaveAddClick(TObject* Sender) {
    TFrmBaseDataEdit::BtSaveAddClick(Sender);
    newRowDefaults();
    EditCode->SetReadOnly(false);
    if (EditCode->CanFocus()) EditCode->SetFocus();
}
