// The book catalogue list; see uBookData.h.
#include "app/catalogue/uBookData.h"

#include "ADODB.h"
#include "app/catalogue/BookRules.h"
#include "Build.h"
#include "Buttons.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "gridlib/data/DBSumLst.h"
#include "gridlib/edits/DBCtrlsEh.h"
#include "app/catalogue/uBookCond.h"
#include "app/catalogue/uBookDataEdit.h"
#include "app/core/uGlobal.h"
#include "app/catalogue/uImportData.h"
#include "app/catalogue/uSortSet.h"

#include <memory>

// Delegates to the other constructor with the catalogue table Bookinfo and the form name; that
// constructor takes another table and name.
TFrmBookData::TFrmBookData(TComponent* AOwner) : TFrmBookData(AOwner, "Bookinfo", "FrmBookData") {}

TFrmBookData::TFrmBookData(TComponent* AOwner, std::string table, const std::string& name)
    : TMDIBaseData(AOwner), Table(std::move(table)) {
    // The name is the final one from the start: the book list and the
    // pre-catalogue are open side by side under one owner.
    SetName(name);
    SetCaption("图书编目");
    Panel2->SetCaption("图书编目");
    BtFind->SetCaption(" 查询(&F)");

    TBuild b(this);
    auto top = b.In(Panel1);
    LbSearch = top.Add<TLabel>("LbSearch").Caption("条形码/名称/索书号:").At(8, 11);
    Editcode = top.Add<TEdit>("Editcode")
                   .At(130, 7, 150, 21)
                   .Hint("支持简拼/五笔码查询,输入后回车")
                   .OnEnter(&TFrmBookData::EditcodeEnter)
                   .OnKeyPress(&TFrmBookData::EditcodeKeyPress)
                   .OnKeyDown(KeyDownHandler());
    LbSort = top.Add<TLabel>("LbSort").Caption("分类号:").At(296, 11);
    EditSort = top.Add<TEdit>("EditSort")
                   .At(344, 7, 100, 21)
                   .OnEnter(&TFrmBookData::EditSortEnter)
                   .OnKeyPress(&TFrmBookData::EditcodeKeyPress)
                   .OnKeyDown(KeyDownHandler());
    SbtSort = top.Add<TSpeedButton>("SbtSort").Caption("...").Hint("选择类别").At(446, 7, 22, 21).OnClick(
        &TFrmBookData::SbtSortClick);
    SbtFind = top.Add<TSpeedButton>("SbtFind").Caption("查询").At(476, 6, 60, 23).OnClick(&TFrmBookData::SbtFindClick);

    auto bottom = b.In(Panel3);
    bottom.Add<TLabel>("LbQty").Caption("共计:").At(8, 8);
    EditQty = bottom.Add<TDBNumberEditEh>("EditQty")
                  .At(44, 4, 70, 21)
                  .ReadOnly()
                  .TabStop(false)
                  .Set(&TDBNumberEditEh::SetDecimalPlaces, 0);
    bottom.Add<TLabel>("LbBen").Caption("本").At(118, 8);
    bottom.Add<TLabel>("LbPrice").Caption("价格合计:").At(150, 8);
    EditPrice = bottom.Add<TDBNumberEditEh>("EditPrice")
                    .At(210, 4, 100, 21)
                    .ReadOnly()
                    .TabStop(false)
                    .Set(&TDBNumberEditEh::SetDecimalPlaces, 4);
    bottom.Add<TLabel>("LbYuan").Caption("元").At(314, 8);
    BtExcel = bottom.Add<TButton>("BtExcel").Caption("Excel导入(&X)").At(350, 3, 86, 24).OnClick(&TFrmBookData::BtExcelClick);

    DBSumList1 = new TDBSumList(this);
    DBSumList1->SetName("DBSumList1");
    DBSumList1->SetDataSet(ADOqData);
    TDBSum* sum = DBSumList1->SumCollection()->Add();
    sum->SetFieldName("BookPrice");
    sum->SetGroupOperation(goSum);
    // Kept off: walking the rows to add them up would read the whole list
    // before its first screen; the counters ask the engine (RefreshCounters).
    DBSumList1->SetActive(false);
}

void TFrmBookData::InitForm() {
    // The layout and the list's first rows see one state of the file, and
    // the opening takes its lock once.
    TReadTransaction reads(ADOqData->Connection());
    TMDIBaseData::InitForm();
    ADOqData->Close();
    // The opening shows only the first 1000 rows by Id. Searches and conditions replace this
    // statement through LoadList.
    ADOqData->SQL()->SetText("select top 1000 * from " + Table + " order by Id");
    ADOqData->Open();
    // Runs after Open because the totals are read from ADOqData's current statement.
    RefreshCounters();
    ReportFile = "BookData.rmf";
    HelpTopic = "tszl.htm";
}

void TFrmBookData::RefreshCounters() {
    // The engine counts and adds up: the list's record count and an active
    // sum list would both read the whole catalogue before its first screen.
    const TListTotals totals = ListTotals(ADOqData, "BookPrice");
    EditQty->SetValue(Variant(totals.Count));
    EditPrice->SetValue(Variant(totals.Sum));
}

// Entering one search box empties the other, so a search uses either the text or the class, never
// a value left over in the other box.
void TFrmBookData::EditcodeEnter(TObject*) { EditSort->SetText(""); }

void TFrmBookData::EditSortEnter(TObject*) { Editcode->SetText(""); }

// Enter runs the search. Setting Key to 0 consumes it so the edit does not process it further;
// both search boxes share this handler.
void TFrmBookData::EditcodeKeyPress(TObject*, char32_t& Key) {
    if (Key == '\r') {
        Key = 0;
        SbtFind->Click();
    }
}

void TFrmBookData::LoadList(const TBoundSql& where) {
    ADOqData->Close();
    ADOqData->SetStatement(BookListSql(Table, where));
    ADOqData->Open();
}

TBoundSql TFrmBookData::SearchWhere(const std::string& text, const std::string& sortText) const {
    // Passes true as BookSearchWhere's third argument for this list.
    return BookSearchWhere(text, sortText, true);
}

// Does nothing here. BtFindClick calls it on the new dialog before ShowModal, so it is the place
// to preset the dialog's boxes.
void TFrmBookData::PrepareCondition(TFrmBookCond*) {}

void TFrmBookData::SbtFindClick(TObject*) {
    LoadList(SearchWhere(Editcode->Text(), EditSort->Text()));
    RefreshCounters();
}

void TFrmBookData::BtExcelClick(TObject*) {
    OpenImportWizard(DBGrid1, "Share", "BookInfo", "");
    RefreshCounters();
}

void TFrmBookData::SbtSortClick(TObject*) {
    std::string code;
    // A chosen class runs the search at once; focus returns to the class box whether or not a
    // class was picked.
    if (PickClass(this, code)) {
        EditSort->SetText(code);
        SbtFind->Click();
    }
    if (EditSort->CanFocus()) EditSort->SetFocus();
}

void TFrmBookData::BtFindClick(TObject* Sender) {
    TMDIBaseData::BtFindClick(Sender);
    // A new dialog is made for each search. Cancel keeps the current list, but the counters are
    // refreshed either way.
    std::unique_ptr<TFrmBookCond> cond(new TFrmBookCond(this));
    PrepareCondition(cond.get());
    if (cond->ShowModal() == mrOk) LoadList(cond->Where);
    RefreshCounters();
}

void TFrmBookData::locateId() {
    // LocateCode holds an Id as text; text that is not a number becomes 0 through StrToIntDef.
    if (!LocateCode.empty()) ADOqData->Locate("Id", Variant(StrToIntDef(LocateCode, 0)), 0);
}

TFrmBookDataEdit* TFrmBookData::NewEditor() { return new TFrmBookDataEdit(this); }

// Mode 2 passes KeyColumn and the row's Id to the editor; other modes leave KeyField and EditId as
// the editor set them. Returns LastSavedId as the editor left it.
std::string TFrmBookData::RunEditor(uint8_t mode, int id) {
    std::unique_ptr<TFrmBookDataEdit> editor(NewEditor());
    editor->EditMode = mode;
    if (mode == 2) {
        editor->KeyField = KeyColumn;
        editor->EditId = id;
    }
    editor->ShowModal();
    return editor->LastSavedId;
}

void TFrmBookData::runEditor(uint8_t mode) {
    // Only mode 2 reads the current row's Id. A saved Id replaces LocateCode, or else the Id
    // remembered before the editor opened stays.
    const std::string saved = RunEditor(mode, mode == 2 ? ADOqData->FieldByName("Id")->AsInteger() : 0);
    if (!saved.empty()) LocateCode = saved;
}

void TFrmBookData::BtAddClick(TObject* Sender) {
    // The current Id is remembered first, so if nothing is saved the list goes back to that row
    // after the refresh.
    if (!ADOqData->IsEmpty()) LocateCode = ADOqData->FieldByName("Id")->AsString();
    runEditor(1);
    TMDIBaseData::BtAddClick(Sender);
    RefreshCounters();
    locateId();
}

void TFrmBookData::BtEditClick(TObject* Sender) {
    if (ADOqData->IsEmpty()) return;
    LocateCode = ADOqData->FieldByName("Id")->AsString();
    runEditor(2);
    TMDIBaseData::BtEditClick(Sender);
    RefreshCounters();
    if (!KeyColumn.empty()) locateId();
}

bool TFrmBookData::CanDelete() {
    if (ADOqData->IsEmpty()) return true;
    // Looks up the current Id in Bookinfo. The delete is refused only while IsOut is '外借', and an
    // empty list passes the guard.
    TRowLookup out(ADOqData->Connection(), "select Id from Bookinfo where Id=? and IsOut='外借'",
                   {Variant(ADOqData->FieldByName("Id")->AsInteger())});
    if (out.Empty()) return true;
    ShowInfoBox("该书籍正在外借,不能删除!");
    return false;
}

void TFrmBookData::BtDeleteClick(TObject*) {
    // Abort ends the handler once the guard has refused and shown its message.
    if (!CanDelete()) Abort();
    if (DeleteCurrentRow()) {
        // After the delete, the dataset's current row is the one it moved to; its Id is taken
        // before Requery so locateId can return to it.
        LocateCode = ADOqData->IsEmpty() ? std::string() : ADOqData->FieldByName("Id")->AsString();
        ADOqData->Requery();
        locateId();
    }
    RefreshCounters();
}
