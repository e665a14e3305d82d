// The reservation lists; see uBookDest.h.
#include "app/circulation/uBookDest.h"

#include "ADODB.h"
#include "Build.h"
#include "DBGrids.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/core/uDMData.h"
#include "app/core/uGridLayout.h"
#include "app/circulation/uMagzDest.h"
#include "app/circulation/uReaderDetail.h"

#include <memory>

// The public constructor always builds the book list. Any other kind must go through the protected
// constructor.
TFrmBookDest::TFrmBookDest(TComponent* AOwner) : TFrmBookDest(AOwner, TItemKind::Book) {}

// The kind chooses the form name, the search labels and hint, the item column captions, and
// whether the year and period columns are added.
TFrmBookDest::TFrmBookDest(TComponent* AOwner, TItemKind kind) : TFrmBaseD(AOwner), Kind(kind) {
    const bool book = kind == TItemKind::Book;
    SetName(book ? "FrmBookDest" : "FrmMagzDest");
    SetCaption("预约记录");
    SetBorderStyle(bsDialog);
    SetBorderIcons(TBorderIcons{biMaximize});
    SetClientWidth(640);
    SetClientHeight(400);

    TBuild b(this);
    AdoqDest = b.Add<TADOQuery>("AdoqDest").Set(&TADOQuery::SetCursorType, ctStatic);
    AdoComm = b.Add<TADOCommand>("AdoComm");
    // Without the data module, the query and the command are both left with no connection.
    TADOConnection* conn = DMData ? DMData->ADOConnection1 : nullptr;
    AdoqDest->SetConnection(conn);
    AdoComm->SetConnection(conn);
    DataSource1 = b.Add<TDataSource>("DataSource1");
    DataSource1->SetDataSet(AdoqDest);

    Panel1 = b.Add<TPanel>("Panel1").Caption("").Align(alTop).Height(36);
    auto panel = b.In(Panel1);
    panel.Add<TLabel>("LbCode").Caption(book ? "图书编号\\名称" : "期刊编号\\名称").At(10, 11);
    EditCode = panel.Add<TEdit>("EditCode")
                   .At(100, 7, 160, 21)
                   .Hint(book ? "输入图书编号/名称,回车!" : "输入期刊编号/名称,回车!")
                   .OnKeyDown(&TFrmBookDest::EditCodeKeyDown);
    auto buttons = panel.Across(290, 5, 25, 6);
    BtDelete = buttons.Add<TButton>({"BtDelete", "删除记录", "", 80, &TFrmBookDest::BtDeleteClick})
                   .OnKeyDown(KeyDownHandler());
    BtLook =
        buttons.Add<TButton>({"BtLook", "联系信息", "", 80, &TFrmBookDest::BtLookClick}).OnKeyDown(KeyDownHandler());
    BtClose =
        buttons.Add<TButton>({"BtClose", "关闭", "", 80, &TFrmBookDest::BtCloseClick}).OnKeyDown(KeyDownHandler());

    // The grid is read-only with whole-row selection. A double-click opens the same contact card
    // as the contact button.
    DBGrid1 = b.Add<TDBGrid>("DBGrid1")
                  .Align(alClient)
                  .ReadOnly()
                  .Set(&TDBGrid::SetOptions, TDBGridOptions{dgTitles, dgIndicator, dgColumnResize, dgColLines,
                                                            dgRowLines, dgRowSelect, dgAlwaysShowSelection})
                  .Set(&TDBGrid::SetDataSource, DataSource1)
                  .OnDblClick(&TFrmBookDest::BtLookClick)
                  .OnKeyDown(KeyDownHandler())
                  .Columns({{"Rcode", "读者编号", 80},
                            {"ReaderName", "读者姓名", 80},
                            {"BorrowDate", "预约日期", 85},
                            {"Code", book ? "图书编号" : "期刊编号", 100},
                            {"BookName", book ? "图书名称" : "期刊名称", 200}});
    // Periodicals get their year and period columns after the five shared ones.
    if (!book) AddColumns(DBGrid1, {{"Orderyear", "年度", 50}, {"PeriodNo", "期号", 50}});
}

void TFrmBookDest::InitForm() {
    TFrmBaseD::InitForm();
    SetColor(RGB(242, 228, 185));
    Panel1->SetColor(RGB(242, 228, 185));
    DBGrid1->SetFixedColor(RGB(255, 216, 134));
}

// Callers set the statement here before showing the form. The search box reuses this to replace
// the rows.
void TFrmBookDest::OpenList(const TBoundSql& sql) {
    AdoqDest->SetStatement(sql);
    AdoqDest->Open();
}

void TFrmBookDest::EditCodeKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
    if (Key == VK_RETURN) {
        // Zeroing Key keeps the Enter from reaching any other handler. The search text is passed
        // untrimmed to ReservationSearchSql.
        Key = 0;
        OpenList(ReservationSearchSql(Kind, EditCode->Text()));
        return;
    }
    // Keys other than Enter go to the form's shared key handling.
    FormKeyDown(Sender, Key, Shift);
}

void TFrmBookDest::BtDeleteClick(TObject*) {
    // Nothing is done while the list is closed or has no rows.
    if (!AdoqDest->Active() || AdoqDest->IsEmpty()) return;
    // The State condition limits the delete to rows still in the reserved state. The Id is bound
    // as a parameter from the current row.
    AdoComm->SetCommandText(std::string("delete from ") + CircTables(Kind).Loans + " where Id=:Id and State='预约'");
    AdoComm->Parameters()->ParamByName("Id")->SetValue(AdoqDest->FieldByName("Id")->AsInteger());
    AdoComm->Execute();
    // Closing and reopening reruns the same statement, so the deleted row drops out and the cursor
    // moves to another row.
    AdoqDest->Close();
    AdoqDest->Open();
    // The delete asks nothing, so the keyboard must not stay on the button:
    // the next Enter there would delete the next reader's reservation too.
    if (DBGrid1->CanFocus()) DBGrid1->SetFocus();
}

void TFrmBookDest::BtLookClick(TObject*) {
    // The contact card is for the reader of the current row. Nothing happens on a closed or empty
    // list.
    if (!AdoqDest->Active() || AdoqDest->IsEmpty()) return;
    ShowReaderDetail(AdoqDest->FieldByName("Rcode")->AsString());
}

void TFrmBookDest::BtCloseClick(TObject*) { Close(); }

void ShowReservationList(TItemKind kind, const TBoundSql& sql) {
    // The kind picks the window class. The unique_ptr frees the form once ShowModal returns.
    std::unique_ptr<TFrmBookDest> list(kind == TItemKind::Book ? new TFrmBookDest(Application)
                                                               : new TFrmMagzDest(Application));
    // The rows are opened before showing, so the window appears already filled.
    list->OpenList(sql);
    list->ShowModal();
}
