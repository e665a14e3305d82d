// The book write-off editor; see uBookRejectDataEdit.h.
#include "app/catalogue/uBookRejectDataEdit.h"

#include "ADODB.h"
#include "app/catalogue/BookRules.h"
#include "Build.h"
#include "Buttons.h"
#include "DBCtrls.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "gridlib/edits/DBCtrlsEh.h"
#include "app/lookup/uFindBook.h"
#include "app/lookup/uFindReader.h"
#include "app/core/uGlobal.h"

#include <memory>

// Builds the editor's boxes on Panel1 with TBuild. AdoCommSave is created on the same connection
// as AdoqEdit.
TFrmBookRejectDataEdit::TFrmBookRejectDataEdit(TComponent* AOwner) : TFrmBaseDataEdit(AOwner) {
    SetName("FrmBookRejectDataEdit");
    // This fetches every write-off and serves add mode. In edit mode FormShow replaces it with a
    // statement that fetches one row by rowid.
    AdoqEdit->SQL()->SetText("select * from BookReject");
    AdoCommSave = new TADOCommand(this);
    AdoCommSave->SetName("AdoCommSave");
    AdoCommSave->SetConnection(AdoqEdit->Connection());

    TBuild b(this);
    auto panel = b.In(Panel1);
    const TFieldColumn column{40, 120, 200};
    DTPRejectDate = panel.Field<TDBDateTimeEditEh>(column, "LbRejectDate", "报废日期:", "DTPRejectDate", 12);
    EditRcode = panel.Field<TDBEdit>({40, 120, 176}, "LbRcode", "读者编号:", "EditRcode", 40)
                    .OnExit(&TFrmBookRejectDataEdit::EditRcodeExit)
                    .OnKeyDown(&TFrmBookRejectDataEdit::EditRcodeKeyDown);
    // SpeedButton3 is wired to SpeedButton2Click, the reader lookup. EditRcodeKeyDown also clicks
    // this button for F5 and +.
    SpeedButton3 = panel.Add<TSpeedButton>("SpeedButton3")
                       .Caption("...")
                       .Hint("点击按钮或按+/F5键选择设定数据")
                       .At(298, 40, 22, 21)
                       .OnClick(&TFrmBookRejectDataEdit::SpeedButton2Click);
    // The name box is not bound to a field, so it is filled by hand from Readerinfo.
    // TabStop(false) makes Tab go from the reader code straight to the book code.
    EditRName = panel.Field<TEdit>(column, "LbRName", "读者姓名:", "EditRName", 68).ReadOnly().TabStop(false);
    EditBCode = panel.Field<TDBEdit>({40, 120, 176}, "LbBCode", "图书编号:", "EditBCode", 96)
                    .OnExit(&TFrmBookRejectDataEdit::EditBCodeExit)
                    .OnKeyDown(&TFrmBookRejectDataEdit::EditBCodeKeyDown);
    SpeedButton1 = panel.Add<TSpeedButton>("SpeedButton1")
                       .Caption("...")
                       .Hint("点击按钮或按+/F5键选择设定数据")
                       .At(298, 96, 22, 21)
                       .OnClick(&TFrmBookRejectDataEdit::SpeedButton1Click);
    EditBName = panel.Field<TEdit>(column, "LbBName", "中文名称:", "EditBName", 124).ReadOnly().TabStop(false);
    EditPublisher = panel.Field<TEdit>(column, "LbPublisher", "出版社:", "EditPublisher", 152).ReadOnly().TabStop(false);
    EditRejectsum = panel.Field<TDBNumberEditEh>(column, "LbRejectsum", "报废金额:", "EditRejectsum", 180);
    EditRejectsum->SetDecimalPlaces(4);
    DBEdit1 = panel.Field<TDBEdit>(column, "LbRemarks", "备  注:", "DBEdit1", 208);
    // Only the three TDBEdit boxes share this loop. The date and amount boxes are of other types
    // and are bound one by one below.
    const std::pair<TDBEdit*, const char*> bound[] = {{EditRcode, "RCode"}, {EditBCode, "Code"}, {DBEdit1, "Remarks"}};
    for (auto [e, f] : bound) {
        e->SetDataSource(DSEdit);
        e->SetDataField(f);
    }
    DTPRejectDate->SetDataSource(DSEdit);
    DTPRejectDate->SetDataField("RejectDate");
    EditRejectsum->SetDataSource(DSEdit);
    EditRejectsum->SetDataField("Finesum");
    // These three boxes take the form's shared key handler. EditRcode and EditBCode keep their own
    // handlers, which hand only Escape on to FormKeyDown.
    for (TWinControl* box : std::initializer_list<TWinControl*>{DTPRejectDate, EditRejectsum, DBEdit1})
        box->OnKeyDown = KeyDownHandler();
}

void TFrmBookRejectDataEdit::InitForm() {
    TFrmBaseDataEdit::InitForm();
    SetCaption("图书报废");
}

void TFrmBookRejectDataEdit::FormShow(TObject* Sender) {
    // A copy can have several write-offs, so its Code does not single out the row. The row is
    // reopened by EditRejectId before the base FormShow runs.
    if (EditMode != 1) {
        // The listed write-off itself: a copy may have several.
        AdoqEdit->Close();
        AdoqEdit->SetStatement({"select * from BookReject where rowid=?", {Variant(EditRejectId)}});
        KeyField = "Code";
        AdoqEdit->Open();
        KeyValue = AdoqEdit->FieldByName("Code")->AsString();
    }
    TFrmBaseDataEdit::FormShow(Sender);
    // In add mode the date defaults to BusinessDate. BtSaveAddClick does the same for each
    // following new row.
    if (EditMode == 1) AdoqEdit->FieldByName("RejectDate")->SetAsDateTime(BusinessDate);
    // Both codes start at the loaded code. So showCopy(loadedCode_) below stops at its equality
    // test and only fills the title and publisher, leaving the saved amount as it was. In add mode
    // both are empty, so ValidateRecord checks any code typed.
    loadedCode_ = EditMode == 1 ? std::string() : AdoqEdit->FieldByName("Code")->AsString();
    shownCode_ = loadedCode_;
    if (EditMode != 1) {
        showCopy(loadedCode_, false);
        TRowLookup reader(AdoqEdit->Connection(), "select Name from Readerinfo where Code=?",
                          {AdoqEdit->FieldByName("RCode")->AsString()});
        EditRName->SetText(reader.Empty() ? std::string() : reader.Text("Name"));
    }
    if (EditRcode->CanFocus()) EditRcode->SetFocus();
}

// The title and publisher are refreshed on every call, and the amount only when the code changes.
// For example, a row is loaded with copy A and amount 12.5. Leaving the box on A keeps 12.5.
// Typing B, priced 30, sets 30. Going back to A then sets A's price, because shownCode_ is now B.
void TFrmBookRejectDataEdit::showCopy(const std::string& code, bool warnUnknown) {
    TRowLookup copy(AdoqEdit->Connection(), "select Name, Publisher, BookPrice from Bookinfo where Code=?", {code});
    EditBName->SetText(copy.Empty() ? std::string() : copy.Text("Name"));
    EditPublisher->SetText(copy.Empty() ? std::string() : copy.Text("Publisher"));
    if (code == shownCode_) return;
    shownCode_ = code;
    if (copy.Empty()) {
        // When the copy is unknown, the amount is cleared rather than left at another copy's
        // price. An empty code clears it silently.
        AdoqEdit->FieldByName("Finesum")->Clear();
        // Nothing would be written off: say so before the save.
        if (warnUnknown && !code.empty()) ShowInfoBox("无此图书!");
        return;
    }
    AdoqEdit->FieldByName("Finesum")->SetAsFloat(copy["BookPrice"]->AsFloat());
}

void TFrmBookRejectDataEdit::EditRcodeExit(TObject*) {
    // An unknown reader code only blanks the name; it raises no message.
    TRowLookup reader(AdoqEdit->Connection(), "select Name from Readerinfo where Code=?", {EditRcode->Text()});
    EditRName->SetText(reader.Empty() ? std::string() : reader.Text("Name"));
}

void TFrmBookRejectDataEdit::EditBCodeExit(TObject*) { showCopy(EditBCode->Text(), true); }

void TFrmBookRejectDataEdit::EditRcodeKeyDown(TObject*, Word& Key, TShiftState) {
    // Escape closes through the form's handler. Enter moves on to the book code. F5 and + open the
    // reader lookup. Handled keys are zeroed so that the box does not act on them as well.
    if (Key == VK_ESCAPE) {
        FormKeyDown(this, Key, {});
    } else if (Key == VK_RETURN) {
        Key = 0;
        if (EditBCode->CanFocus()) EditBCode->SetFocus();
    } else if (Key == VK_F5 || Key == VK_ADD) {
        Key = 0;
        SpeedButton3->Click();
    }
}

void TFrmBookRejectDataEdit::EditBCodeKeyDown(TObject*, Word& Key, TShiftState) {
    // Works the same way as EditRcodeKeyDown, except that Enter moves to the amount and F5 or +
    // opens the book lookup.
    if (Key == VK_ESCAPE) {
        FormKeyDown(this, Key, {});
    } else if (Key == VK_RETURN) {
        Key = 0;
        if (EditRejectsum->CanFocus()) EditRejectsum->SetFocus();
    } else if (Key == VK_F5 || Key == VK_ADD) {
        Key = 0;
        SpeedButton1->Click();
    }
}

void TFrmBookRejectDataEdit::SpeedButton1Click(TObject*) {
    std::unique_ptr<TFrmFindBook> find(new TFrmFindBook(this));
    find->ShowModal();
    // An empty ChosenCode, which is what a closed lookup gives, leaves the code as it was. A
    // chosen code goes through showCopy, so it may set the amount.
    if (!find->ChosenCode.empty()) {
        AdoqEdit->FieldByName("Code")->SetAsString(find->ChosenCode);
        showCopy(find->ChosenCode, true);
    }
    if (EditBCode->CanFocus()) EditBCode->SetFocus();
}

void TFrmBookRejectDataEdit::SpeedButton2Click(TObject*) {
    std::unique_ptr<TFrmFindReader> find(new TFrmFindReader(this));
    find->ShowModal();
    if (!find->ChosenCode.empty()) {
        AdoqEdit->FieldByName("RCode")->SetAsString(find->ChosenCode);
        // EditRcodeExit is reused to refresh the reader's name.
        EditRcodeExit(EditRcode);
    }
    if (EditRcode->CanFocus()) EditRcode->SetFocus();
}

bool TFrmBookRejectDataEdit::ValidateRecord() {
    const std::string code = Trim(AdoqEdit->FieldByName("Code")->AsString());
    if (code.empty()) {
        ShowInfoBox("图书编号必须填写！");
        return false;
    }
    // A copy newly named must exist, or the write-off would take nothing out
    // of service; a saved write-off whose copy has left the catalogue since
    // can still be corrected.
    if (!SameText(code, loadedCode_)) {
        TRowLookup copy(AdoqEdit->Connection(), "select Code from Bookinfo where Code=?", {code});
        if (copy.Empty()) {
            ShowInfoBox("无此图书!");
            return false;
        }
    }
    return true;
}

void TFrmBookRejectDataEdit::SaveRecord() {
    // A box whose key saved the record (Alt+S) still holds its text.
    AdoqEdit->UpdateRecord();
    if (!ValidateRecord()) Abort();
    TADOConnection* conn = AdoqEdit->Connection();
    if (!conn->Connected()) conn->Open();
    const std::string code = AdoqEdit->FieldByName("Code")->AsString();
    try {
        TTransaction tx(conn);
        // The side updates get both the new code and the former one, so moving a write-off to
        // another copy settles both copies inside the same transaction as the post.
        WriteOffSideUpdates(conn, code, loadedCode_);
        AdoqEdit->Post();
        tx.Commit();
    } catch (...) {
        ShowInfoBox("存盘失败！");
        // Abort leaves the editor open with the row unsaved. LastSavedCode and loadedCode_ below
        // change only after a commit.
        Abort();
    }
    LastSavedCode = code;
    // After a save, the saved code counts as the loaded one. A later save of this row neither
    // checks it again nor treats it as a move.
    loadedCode_ = code;
}

void TFrmBookRejectDataEdit::BtSaveAddClick(TObject* Sender) {
    TFrmBaseDataEdit::BtSaveAddClick(Sender);
    // The next row is a new one. With empty codes its copy is checked, no former copy gets its
    // state back, and the first copy named sets the amount. The unbound boxes are cleared by hand.
    loadedCode_.clear();
    shownCode_.clear();
    EditBName->SetText("");
    EditPublisher->SetText("");
    EditRName->SetText("");
    AdoqEdit->FieldByName("RejectDate")->SetAsDateTime(BusinessDate);
    if (EditRcode->CanFocus()) EditRcode->SetFocus();
}
