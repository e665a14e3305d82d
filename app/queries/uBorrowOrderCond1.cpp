// The item ranking's condition dialog; see uBorrowOrderCond1.h.
#include "app/queries/uBorrowOrderCond1.h"

#include "Build.h"
#include "ComCtrls.h"
#include "app/queries/ConditionFields.h"
#include "ExtCtrls.h"
#include "app/queries/QueryConditions.h"
#include "StdCtrls.h"
#include "gridlib/edits/DBCtrlsEh.h"
#include "app/core/uGlobal.h"

TFrmBorrowOrderCond1::TFrmBorrowOrderCond1(TComponent* AOwner) : TFrmBaseCond(AOwner) {
    SetName("FrmBorrowOrderCond1");
    // OK runs BtConfirmClick, which checks the inputs and then fills From, To, MinLoans, Caption
    // and ThresholdLine for the ranking window to read.
    BtConfirm->OnClick = [this](TObject* s) { BtConfirmClick(s); };

    TBuild b(this);
    auto p = b.In(Panel1);
    p.Add<TLabel>("LbFrom").Caption("借书日期：从").At(10, 14);
    DateFrom = p.Add<TDateTimePicker>("DateFrom").At(90, 10, 110, 21).OnKeyDown(KeyDownHandler());
    p.Add<TLabel>("LbTo").Caption("到").At(210, 14);
    DateTo = p.Add<TDateTimePicker>("DateTo").At(230, 10, 110, 21).OnKeyDown(KeyDownHandler());
    p.Add<TLabel>("LbQty").Caption("借阅次数  大于等于：").At(10, 54);
    EditQty = p.Add<TDBNumberEditEh>("EditQty")
                  .At(130, 50, 100, 21)
                  .OnKeyDown(KeyDownHandler())
                  .OnExit(&TFrmBorrowOrderCond1::EditQtyExit);
    // With no decimal places the box takes whole numbers only, which matches MinLoans being an
    // int.
    EditQty->SetDecimalPlaces(0);
}

void TFrmBorrowOrderCond1::InitForm() {
    TFrmBaseCond::InitForm();
    // The range starts at the first day of the business month and ends on the business date, so a
    // business date in mid-month yields the first of that month through that day.
    DateFrom->SetDate(MonthStart(BusinessDate));
    DateTo->SetDate(BusinessDate);
    EditQty->SetValue(0);
    SetActiveControl(DateFrom);
}

void TFrmBorrowOrderCond1::EditQtyExit(TObject*) {
    // An emptied box is set back to 0, so a blank threshold counts as 0 loans instead of leaving
    // text that cannot be read as a number.
    if (EditQty->Text().empty()) EditQty->SetValue(0);
}

void TFrmBorrowOrderCond1::BtConfirmClick(TObject*) {
    // Each check returns before anything is assigned, so a refused OK leaves From, To, MinLoans
    // and both lines exactly as the last accepted OK left them.
    if (RefuseReversedRange(DateFrom, DateTo)) return;
    if (RefuseOutOfRange(EditQty)) return;
    From = DateFrom->Date();
    To = DateTo->Date();
    // The threshold is taken from the box's text through ThresholdValue, not from its numeric
    // value.
    MinLoans = ThresholdValue(EditQty->Text());
    Caption = DateRangeCaption("借书日期", From, To);
    ThresholdLine = ItemThresholdLine(MinLoans);
}
