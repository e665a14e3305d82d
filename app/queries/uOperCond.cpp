// The operator query's condition dialog; see uOperCond.h.
#include "app/queries/uOperCond.h"

#include "Build.h"
#include "Buttons.h"
#include "ComCtrls.h"
#include "app/queries/ConditionFields.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "app/core/uGlobal.h"

TFrmOperCond::TFrmOperCond(TComponent* AOwner) : TFrmBaseCond(AOwner) {
    SetName("FrmOperCond");
    BtConfirm->OnClick = [this](TObject* s) { BtConfirmClick(s); };

    TBuild b(this);
    auto p = b.In(Panel1);
    // The pair is labelled with loan dates; InitForm fills them with the first day of the business
    // month and the business date.
    AddDateRange("借书日期：从", DateFrom, DateTo);
    p.Add<TLabel>("LbOper").Caption("操作员：").At(10, 44);
    CbxOper = p.Add<TComboBox>("CbxOper").At(90, 40, 226, 21).OnKeyDown(KeyDownHandler());
    // The item box goes on the row at 70, and its button fills EditBcode from the book picker.
    EditBcode = AddCodeBox(70, "LbBcode", "图书编号：", "EditBcode", "SpeedButton2", SpeedButton2,
                           [this](TObject* s) { SpeedButton2Click(s); });
}

void TFrmOperCond::InitForm() {
    TFrmBaseCond::InitForm();
    DateFrom->SetDate(MonthStart(BusinessDate));
    DateTo->SetDate(BusinessDate);
    FillOperators(CbxOper);
    SetActiveControl(DateFrom);
}

// Only Operator and Item are set among the text fields; Reader and Department keep whatever
// TLoanCondition starts them with.
TLoanCondition TFrmOperCond::Condition() const {
    TLoanCondition c;
    c.From = DateFrom->Date();
    c.To = DateTo->Date();
    c.Operator = CbxOper->Text();
    c.Item = EditBcode->Text();
    return c;
}

void TFrmOperCond::BtConfirmClick(TObject*) {
    if (RefuseReversedRange(DateFrom, DateTo)) return;
    const TLoanCondition c = Condition();
    // OperatorWhere turns the condition into its bound form, and that text then goes to WhereText.
    Where = OperatorWhere(c);
    Caption = DateRangeCaption("借书日期", c.From, c.To);
    WhereText = Where.Text;
}

void TFrmOperCond::SpeedButton2Click(TObject*) { PickBookInto(this, EditBcode); }
