// The reader ranking's condition dialog; see uBorrowOrderCond.h.
#include "app/queries/uBorrowOrderCond.h"

#include "Build.h"
#include "ComCtrls.h"
#include "app/queries/ConditionFields.h"
#include "ExtCtrls.h"
#include "app/queries/QueryConditions.h"
#include "StdCtrls.h"
#include "gridlib/edits/DBCtrlsEh.h"
#include "app/core/uGlobal.h"

TFrmBorrowOrderCond::TFrmBorrowOrderCond(TComponent* AOwner) : TFrmBaseCond(AOwner) {
    SetName("FrmBorrowOrderCond");
    BtConfirm->OnClick = [this](TObject* s) { BtConfirmClick(s); };

    TBuild b(this);
    auto p = b.In(Panel1);
    p.Add<TLabel>("LbFrom").Caption("借书日期：从").At(10, 14);
    DateFrom = p.Add<TDateTimePicker>("DateFrom").At(90, 10, 110, 21).OnKeyDown(KeyDownHandler());
    p.Add<TLabel>("LbTo").Caption("到").At(210, 14);
    DateTo = p.Add<TDateTimePicker>("DateTo").At(230, 10, 110, 21).OnKeyDown(KeyDownHandler());
    p.Add<TLabel>("LbQty1").Caption("借阅本数 大于等于：").At(10, 54);
    // The loans threshold; when the box is left, EditQtyExit puts 0 back into it if it was
    // emptied.
    EditQty1 = p.Add<TDBNumberEditEh>("EditQty1")
                   .At(130, 50, 100, 21)
                   .OnKeyDown(KeyDownHandler())
                   .OnExit(&TFrmBorrowOrderCond::EditQtyExit);
    p.Add<TLabel>("LbQty2").Caption("逾期本数 大于等于：").At(10, 88);
    EditQty2 = p.Add<TDBNumberEditEh>("EditQty2")
                   .At(130, 84, 100, 21)
                   .OnKeyDown(KeyDownHandler())
                   .OnExit(&TFrmBorrowOrderCond::EditQtyExit);
    // No decimal places, since both thresholds are whole counts.
    for (TDBNumberEditEh* e : {EditQty1, EditQty2}) e->SetDecimalPlaces(0);
}

void TFrmBorrowOrderCond::InitForm() {
    TFrmBaseCond::InitForm();
    DateFrom->SetDate(MonthStart(BusinessDate));
    DateTo->SetDate(BusinessDate);
    // Both thresholds start at 0, which every reader meets, so confirming at once ranks all
    // readers.
    EditQty1->SetValue(0);
    EditQty2->SetValue(0);
    SetActiveControl(DateFrom);
}

void TFrmBorrowOrderCond::EditQtyExit(TObject* Sender) {
    // Both boxes share this handler; Sender is whichever box lost the focus, and only these two
    // boxes are wired to it.
    auto* box = static_cast<TDBNumberEditEh*>(Sender);
    if (box->Text().empty()) box->SetValue(0);
}

void TFrmBorrowOrderCond::BtConfirmClick(TObject*) {
    // Each check stops the confirm when it fails, leaving every result field as it was: the dates
    // are checked first, then each box.
    if (RefuseReversedRange(DateFrom, DateTo)) return;
    if (RefuseOutOfRange(EditQty1)) return;
    if (RefuseOutOfRange(EditQty2)) return;
    From = DateFrom->Date();
    To = DateTo->Date();
    // ThresholdValue trims the text and turns empty, non-numeric or negative text into 0: " 3 "
    // gives 3 and "-2" gives 0.
    MinLoans = ThresholdValue(EditQty1->Text());
    MinOverdue = ThresholdValue(EditQty2->Text());
    Caption = DateRangeCaption("借书日期", From, To);
    // MinLoans 2 and MinOverdue 0 give "借阅本数>=2 逾期本数>=0", the second of the window's two label
    // lines.
    ThresholdLine = ReaderThresholdLine(MinLoans, MinOverdue);
}
