// The periodical write-off editor; see uMagzRejectDataEdit.h.
#include "app/catalogue/uMagzRejectDataEdit.h"

#include "ADODB.h"
#include "Build.h"
#include "Buttons.h"
#include "DBCtrls.h"
#include "ExtCtrls.h"
#include "app/catalogue/PeriodicalRules.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "gridlib/edits/DBCtrlsEh.h"
#include "app/lookup/uFindMagz.h"
#include "app/lookup/uFindReader.h"
#include "app/core/uGlobal.h"

#include <memory>

namespace {
// Shared by the reader and copy code boxes and by their two "..." buttons, all of which open the
// same kind of picker.
const char* const PickerHint = "点击按钮或按+/F5键选择设定数据";
}

// Rows sit 28 px apart (10, 38, 66 … 234). The data-aware boxes are bound to DSEdit, each to its
// own field: RCode, Code, Remarks, RejectDate and Finesum. The reader name and the five copy
// detail boxes are plain, read-only TEdits that Tab skips; only showReader and showCopy fill them.
TFrmMagzRejectDataEdit::TFrmMagzRejectDataEdit(TComponent* AOwner) : TFrmBaseDataEdit(AOwner) {
    SetName("FrmMagzRejectDataEdit");
    SetClientHeight(345);
    Panel1->SetHeight(290);
    for (TButton* b : {BtSaveAdd, BtSaveExit, BtCancelExit}) b->SetTop(308);
    // FormShow replaces this text with a statement of its own before the query is opened.
    AdoqEdit->SQL()->SetText("select * from Magzreject");

    TBuild b(this);
    auto panel = b.In(Panel1);
    const TFieldColumn column{40, 120, 180, 21, 3, 76, 14};
    // Differs from column only in its third value (156 against 180), on the two rows whose "..."
    // button sits at x 278.
    const TFieldColumn shortColumn{40, 120, 156, 21, 3, 76, 14};
    DTPRejectDate = panel.Field<TDBDateTimeEditEh>(column, "LbRejectDate", "报废日期:", "DTPRejectDate", 10);
    EditRcode = panel.Field<TDBEdit>(shortColumn, "LbRcode", "读者编号:", "EditRcode", 38)
                    .Hint(PickerHint)
                    .OnExit(&TFrmMagzRejectDataEdit::EditRcodeExit)
                    .OnKeyDown(&TFrmMagzRejectDataEdit::EditRcodeKeyDown);
    SpeedButton3 = panel.Add<TSpeedButton>("SpeedButton3").Caption("...").At(278, 38, 22, 21).Hint(PickerHint).OnClick(
        &TFrmMagzRejectDataEdit::SpeedButton3Click);
    EditRName = panel.Field<TEdit>(column, "LbRName", "读者姓名:", "EditRName", 66).ReadOnly().TabStop(false);
    EditBCode = panel.Field<TDBEdit>(shortColumn, "LbBCode", "期刊编号:", "EditBCode", 94)
                    .Hint(PickerHint)
                    .OnExit(&TFrmMagzRejectDataEdit::EditBCodeExit)
                    .OnKeyDown(&TFrmMagzRejectDataEdit::EditBCodeKeyDown);
    SpeedButton1 = panel.Add<TSpeedButton>("SpeedButton1").Caption("...").At(278, 94, 22, 21).Hint(PickerHint).OnClick(
        &TFrmMagzRejectDataEdit::SpeedButton1Click);
    EditBName = panel.Field<TEdit>(column, "LbBName", "期刊名称:", "EditBName", 122).ReadOnly().TabStop(false);
    EditPublisher = panel.Field<TEdit>(column, "LbPublisher", "编辑部:", "EditPublisher", 150).ReadOnly().TabStop(false);
    EditYear = panel.Field<TEdit>({40, 120, 60, 21, 3, 76, 14}, "LbYear", "订购年:", "EditYear", 178).ReadOnly().TabStop(false);
    EditNo = panel.Field<TEdit>({190, 240, 60, 21, 3, 40, 14}, "LbNo", "期号:", "EditNo", 178).ReadOnly().TabStop(false);
    EditRejectsum = panel.Field<TDBNumberEditEh>(column, "LbRejectsum", "报废金额:", "EditRejectsum", 206);
    // The amount takes BookPrice as a currency value, so four decimals are shown.
    EditRejectsum->SetDecimalPlaces(4);
    EditRejectsum->SetAlignment(taRightJustify);
    DBEdit1 = panel.Field<TDBEdit>(column, "LbRemarks", "备  注:", "DBEdit1", 234);
    for (auto [box, field] :
         {std::pair<TDBEdit*, const char*>{EditRcode, "RCode"}, {EditBCode, "Code"}, {DBEdit1, "Remarks"}}) {
        box->SetDataSource(DSEdit);
        box->SetDataField(field);
    }
    DTPRejectDate->SetDataSource(DSEdit);
    DTPRejectDate->SetDataField("RejectDate");
    EditRejectsum->SetDataSource(DSEdit);
    EditRejectsum->SetDataField("Finesum");
}

void TFrmMagzRejectDataEdit::InitForm() {
    TFrmBaseDataEdit::InitForm();
    SetCaption("期刊报废");
}

// In add mode (EditMode 1), "where 1=0" opens an empty result that has the table's columns, so
// Append has a row shape to start from. Otherwise the statement selects the single row
// RejectRowId. This method opens the query itself, after the base form's FormShow.
void TFrmMagzRejectDataEdit::FormShow(TObject* Sender) {
    if (EditMode == 1)
        AdoqEdit->SetStatement({"select * from MagzReject where 1=0", {}});
    else
        AdoqEdit->SetStatement({"select * from MagzReject where rowid=?", {RejectRowId}});
    TFrmBaseD::FormShow(Sender);
    AdoqEdit->Open();
    if (EditMode == 1) {
        AdoqEdit->Append();
        AdoqEdit->FieldByName("RejectDate")->SetAsDateTime(BusinessDate);
        // An empty OldCode makes ValidateRecord look up every code typed for a new write-off.
        OldCode.clear();
    } else {
        AdoqEdit->Edit();
        // ValidateRecord lets this code through without a lookup. SaveRecord passes it to
        // MoveMagzWriteOff as the copy named before.
        OldCode = AdoqEdit->FieldByName("Code")->AsString();
        // The stored amount stays: it is what was charged then.
        showCopy(false);
        showReader();
    }
    SetActiveControl(EditRcode);
}

// The name comes from the code now in the box; a code with no Readerinfo row empties the name box.
void TFrmMagzRejectDataEdit::showReader() {
    TRowLookup reader(AdoqEdit->Connection(), "select Name from Readerinfo where code=?", {EditRcode->Text()});
    EditRName->SetText(reader.Empty() ? std::string() : reader.Text("Name"));
}

// shownCopy_ is set before the lookup, so an unknown code also counts as shown and is not looked
// up again on the next exit. With withPrice, the copy's BookPrice becomes Finesum, and an unknown
// copy or a null price clears the amount.
void TFrmMagzRejectDataEdit::showCopy(bool withPrice) {
    const std::string code = EditBCode->Text();
    shownCopy_ = code;
    TRowLookup copy(AdoqEdit->Connection(), "select * from Magzinfo where code=?", {code});
    const bool found = !copy.Empty();
    EditBName->SetText(found ? copy.Text("Name") : std::string());
    EditPublisher->SetText(found ? copy.Text("Writer") : std::string());
    EditYear->SetText(found ? copy.Text("Orderyear") : std::string());
    EditNo->SetText(found ? copy.Text("PeriodNo") : std::string());
    if (!withPrice) return;
    TField* amount = AdoqEdit->FieldByName("Finesum");
    if (found && !copy["BookPrice"]->IsNull())
        amount->SetAsCurrency(copy["BookPrice"]->AsCurrency());
    else
        amount->Clear();
}

void TFrmMagzRejectDataEdit::EditRcodeExit(TObject*) { showReader(); }

// Enter moves on to the copy code box; F5 or the keypad plus opens the reader picker. Setting Key
// to 0 keeps the key from reaching the box, so a plus sign is not typed.
void TFrmMagzRejectDataEdit::EditRcodeKeyDown(TObject*, Word& Key, TShiftState) {
    if (Key == VK_RETURN) {
        Key = 0;
        if (EditBCode->CanFocus()) EditBCode->SetFocus();
    } else if (Key == VK_F5 || Key == VK_ADD) {
        Key = 0;
        SpeedButton3Click(SpeedButton3);
    }
}

// An empty ChosenCode means nothing was picked, and the field is left as it was. The pick is
// written to the field, which the bound box then shows.
void TFrmMagzRejectDataEdit::SpeedButton3Click(TObject*) {
    std::unique_ptr<TFrmFindReader> lookup(new TFrmFindReader(this));
    lookup->ShowModal();
    if (!lookup->ChosenCode.empty()) {
        AdoqEdit->FieldByName("RCode")->SetAsString(lookup->ChosenCode);
        showReader();
    }
    if (EditRcode->CanFocus()) EditRcode->SetFocus();
}

// Example: a row loaded with copy "M01" keeps its amount when the box is left as "M01"; typing
// "M02" calls showCopy(true), which takes M02's price and makes "M02" the shown copy.
void TFrmMagzRejectDataEdit::EditBCodeExit(TObject*) {
    // Leaving the box without changing the copy keeps the amount typed or
    // stored; another copy brings its own price.
    if (EditBCode->Text() == shownCopy_) return;
    showCopy(true);
}

void TFrmMagzRejectDataEdit::EditBCodeKeyDown(TObject*, Word& Key, TShiftState) {
    if (Key == VK_RETURN) {
        Key = 0;
        if (EditRejectsum->CanFocus()) EditRejectsum->SetFocus();
    } else if (Key == VK_F5 || Key == VK_ADD) {
        Key = 0;
        SpeedButton1Click(SpeedButton1);
    }
}

// The box text is set as well as the field because showCopy reads the code from the box.
void TFrmMagzRejectDataEdit::SpeedButton1Click(TObject*) {
    std::unique_ptr<TFrmFindMagz> lookup(new TFrmFindMagz(this));
    lookup->ShowModal();
    if (!lookup->ChosenCode.empty()) {
        AdoqEdit->FieldByName("Code")->SetAsString(lookup->ChosenCode);
        EditBCode->SetText(lookup->ChosenCode);
        showCopy(true);
    }
    if (EditBCode->CanFocus()) EditBCode->SetFocus();
}

// The comparison with OldCode ignores case, so "m01" typed over a stored "M01" skips the lookup.
// In add mode OldCode is empty, and since an empty code was already refused, the lookup always
// runs.
bool TFrmMagzRejectDataEdit::ValidateRecord() {
    const std::string code = Trim(EditBCode->Text());
    if (code.empty()) {
        ShowInfoBox("图书编号必须填写！");
        return false;
    }
    // A copy newly named must exist; a saved write-off whose copy has left
    // the catalogue since can still be corrected.
    if (SameText(code, OldCode)) return true;
    TRowLookup copy(AdoqEdit->Connection(), "select Code from Magzinfo where Code=?", {code});
    if (copy.Empty()) {
        ShowInfoBox("无此期刊编号!");
        return false;
    }
    return true;
}

// An invalid record raises Abort before anything is written.
void TFrmMagzRejectDataEdit::SaveRecord() {
    if (!ValidateRecord()) Abort();
    TADOConnection* conn = AdoqEdit->Connection();
    if (!conn->Connected()) conn->Open();
    // Moving the copy's state and posting the row share one transaction; Commit is reached only
    // when both succeed. Any exception shows the failure message and aborts the save.
    try {
        TTransaction tx(conn);
        const std::string code = AdoqEdit->FieldByName("Code")->AsString();
        // A new write-off passes an empty previous code, so no earlier copy gets its state back.
        MoveMagzWriteOff(conn, EditMode == 1 ? std::string() : OldCode, code, RejectRowId);
        AdoqEdit->Post();
        tx.Commit();
    } catch (...) {
        ShowInfoBox("存盘失败！");
        Abort();
    }
    LastSavedCode = AdoqEdit->FieldByName("Code")->AsString();
    // After a save, the row's current code counts as its previous one for the next save of the
    // same row.
    OldCode = LastSavedCode;
}

// Once the base class has saved and started a new row, the date is set again. OldCode and
// shownCopy_ are cleared so the next copy code is checked and priced, and the unbound detail boxes
// are emptied by hand.
void TFrmMagzRejectDataEdit::BtSaveAddClick(TObject* Sender) {
    TFrmBaseDataEdit::BtSaveAddClick(Sender);
    AdoqEdit->FieldByName("RejectDate")->SetAsDateTime(BusinessDate);
    OldCode.clear();
    shownCopy_.clear();
    for (TEdit* e : {EditRName, EditBName, EditPublisher, EditYear, EditNo}) e->SetText("");
    if (EditRcode->CanFocus()) EditRcode->SetFocus();
}
