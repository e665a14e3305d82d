// The publisher list; see uBookPubData.h.
#include "app/catalogue/uBookPubData.h"

#include "ADODB.h"
#include "Build.h"
#include "Buttons.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/catalogue/uBookPubDataEdit.h"
#include "app/core/uGlobal.h"

#include <memory>

TFrmBookPubData::TFrmBookPubData(TComponent* AOwner) : TMDIBaseData(AOwner) {
    SetName("FrmBookPubData");
    SetCaption("出版社");
    Panel2->SetCaption("出版社");
    // Both buttons are hidden; the search row added below takes the place of the find button.
    BtFind->SetVisible(false);
    BtPrint->SetVisible(false);
    TBuild b(this);
    auto top = b.In(Panel1);
    top.Add<TLabel>("LbCode").Caption("出版社/Isbn:").At(10, 11);
    Editcode = top.Add<TEdit>("Editcode")
                   .At(86, 7, 160, 21)
                   .Hint("支持拼音五笔码查询,输入后回车")
                   .OnKeyPress(&TFrmBookPubData::EditcodeKeyPress);
    SbtFind = top.Add<TSpeedButton>("SbtFind").Caption("查询").At(252, 6, 60, 23).OnClick(&TFrmBookPubData::SbtFindClick);
}

void TFrmBookPubData::InitForm() {
    // The layout and the list's first rows see one state of the file, and
    // the opening takes its lock once.
    TReadTransaction reads(ADOqData->Connection());
    TMDIBaseData::InitForm();
    // The data set is closed before its text is replaced, then reopened on every publisher ordered
    // by ISBN prefix.
    ADOqData->Close();
    ADOqData->SQL()->SetText("select * from BookPub order by Isbn");
    ADOqData->Open();
    ReportFile = "BookPubData.rmf";
    HelpTopic = "tszl.htm";
}

void TFrmBookPubData::EditcodeKeyPress(TObject*, char32_t& Key) {
    if (Key != '\r') return;
    // Enter is swallowed so it does not reach the edit box, and it runs the search instead.
    Key = 0;
    SbtFindClick(SbtFind);
}

void TFrmBookPubData::SbtFindClick(TObject*) {
    const std::string typed = Editcode->Text();
    ADOqData->Close();
    // An empty box lists every publisher again, as InitForm does.
    if (typed.empty()) {
        ADOqData->SetStatement({"select * from BookPub order by Isbn", {}});
    } else {
        // The typed text is escaped for LIKE, so % and _ match themselves. For example, typing
        // 7-02 gives %7-02% for a name containing it, an exact match on Isbn, and 7-02% for the
        // Py, Wb and Wbh input codes.
        const std::string part = "%" + LikeEscaped(typed) + "%", start = LikeEscaped(typed) + "%";
        ADOqData->SetStatement({"select * from BookPub where code like ? escape '\\' or Isbn=? or Py like ? escape "
                                "'\\' or Wb like ? escape '\\' or Wbh like ? escape '\\' order by Isbn",
                                {part, typed, start, start, start}});
    }
    ADOqData->Open();
}

bool TFrmBookPubData::CanDelete() {
    // An empty list has no row to check, so the delete is allowed.
    if (ADOqData->IsEmpty()) return true;
    // Books refer to their publisher by its name (Code), so any Bookinfo row that still names this
    // publisher blocks the delete.
    TRowLookup book(ADOqData->Connection(), "select Code from Bookinfo where Publisher=?",
                    {ADOqData->FieldByName("Code")->AsString()});
    if (book.Empty()) return true;
    ShowInfoBox("该出版社还有图书数据,不能删除!");
    return false;
}

// Mode 1 adds a publisher; any other mode edits the current row, keyed by its name. LocateCode
// changes only if something was saved, otherwise it keeps the value the caller set.
void TFrmBookPubData::runEditor(int mode) {
    std::unique_ptr<TFrmBookPubDataEdit> editor(new TFrmBookPubDataEdit(this));
    editor->EditMode = uint8_t(mode);
    editor->KeyField = "Code";
    if (mode != 1) editor->KeyValue = ADOqData->FieldByName("Code")->AsString();
    editor->ShowModal();
    if (!editor->LastSavedCode.empty()) LocateCode = editor->LastSavedCode;
}

void TFrmBookPubData::BtAddClick(TObject*) {
    // LocateCode is preset to the current row, so the list returns there when the editor saves
    // nothing.
    if (!ADOqData->IsEmpty()) LocateCode = ADOqData->FieldByName("Code")->AsString();
    runEditor(1);
    RequeryAndLocate();
}

void TFrmBookPubData::BtEditClick(TObject*) {
    // With no row there is nothing to edit.
    if (ADOqData->IsEmpty()) return;
    LocateCode = ADOqData->FieldByName("Code")->AsString();
    runEditor(2);
    RequeryAndLocate();
}
