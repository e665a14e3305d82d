// The loan query's condition dialog; see uBorrowCond.h.
#include "app/queries/uBorrowCond.h"

#include "Build.h"
#include "Buttons.h"
#include "ComCtrls.h"
#include "app/queries/ConditionFields.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/core/uGlobal.h"

TFrmBorrowCond::TFrmBorrowCond(TComponent* AOwner) : TFrmBaseCond(AOwner) {
    SetName("FrmBorrowCond");
    // The client height of 250 makes room for the panel grown to 170 and for both buttons moved
    // down to 212, below the added rows.
    SetClientHeight(250);
    Panel1->SetHeight(170);
    BtConfirm->SetTop(212);
    BtCancel->SetTop(212);
    // Confirm runs BtConfirmClick, which checks the dates and then builds Where and Caption from
    // the boxes.
    BtConfirm->OnClick = [this](TObject* s) { BtConfirmClick(s); };

    TBuild b(this);
    auto p = b.In(Panel1);
    AddDateRange("借书日期：从", DateFrom, DateTo);
    // Each code box gets a speed button that opens its look-up, and the look-up writes the chosen
    // code back into that box.
    EditRcode = AddCodeBox(40, "LbRcode", "读者编号：", "EditRcode", "SpeedButton1", SpeedButton1,
                           [this](TObject* s) { SpeedButton1Click(s); });
    EditBcode = AddCodeBox(70, "LbBcode", "图书编号：", "EditBcode", "SpeedButton2", SpeedButton2,
                           [this](TObject* s) { SpeedButton2Click(s); });
    p.Add<TLabel>("LbDept").Caption("部  门：").At(10, 104);
    // Refilled from Readerdept in InitForm; whatever text it holds, typed or picked, is matched
    // exactly.
    CmbDepartment = p.Add<TComboBox>("CmbDepartment").At(90, 100, 226, 21).OnKeyDown(KeyDownHandler());
    auto states = p.Across(90, 134, 20, 10);
    Rb1 = states.Next(states.Add<TRadioButton>("Rb1").Caption("全部"), 70);
    Rb2 = states.Next(states.Add<TRadioButton>("Rb2").Caption("未还"), 70);
    Rb3 = states.Next(states.Add<TRadioButton>("Rb3").Caption("已还"), 70);
    // All is checked at the start, so an untouched dialog adds no state condition.
    Rb1->SetChecked(true);
}

void TFrmBorrowCond::InitForm() {
    TFrmBaseCond::InitForm();
    // The range runs from the first day of the business date's month to the business date:
    // 2011-05-15 gives 2011-05-01 to 2011-05-15.
    DateFrom->SetDate(MonthStart(BusinessDate));
    DateTo->SetDate(BusinessDate);
    FillDepartments(CmbDepartment);
    SetActiveControl(DateFrom);
}

TLoanCondition TFrmBorrowCond::Condition() const {
    TLoanCondition c;
    c.From = DateFrom->Date();
    c.To = DateTo->Date();
    c.Reader = EditRcode->Text();
    c.Item = EditBcode->Text();
    c.Department = CmbDepartment->Text();
    // Rb2 is tested before Rb3, and when neither is checked the state is All.
    c.State = Rb2->Checked() ? TLoanCondition::Open : Rb3->Checked() ? TLoanCondition::Returned : TLoanCondition::All;
    return c;
}

void TFrmBorrowCond::BtConfirmClick(TObject*) {
    // A reversed range stops here and leaves Where and Caption as they were.
    if (RefuseReversedRange(DateFrom, DateTo)) return;
    const TLoanCondition c = Condition();
    Where = BorrowWhere(c);
    Caption = DateRangeCaption("借书日期", c.From, c.To);
    // WhereText gets only the statement text; the bound values are carried by Where alone.
    WhereText = Where.Text;
}

void TFrmBorrowCond::SpeedButton1Click(TObject*) { PickReaderInto(this, EditRcode); }

void TFrmBorrowCond::SpeedButton2Click(TObject*) { PickBookInto(this, EditBcode); }
