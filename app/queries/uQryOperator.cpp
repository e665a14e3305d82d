// The operator query; see uQryOperator.h.
#include "app/queries/uQryOperator.h"

#include "app/queries/uOperCond.h"

TFrmQryOperator::TFrmQryOperator(TComponent* AOwner) : TFrmQryOperator(AOwner, false) {}

// The flag sets the form name here and the view in Statement. This window adds no controls of its
// own.
TFrmQryOperator::TFrmQryOperator(TComponent* AOwner, bool periodicals)
    : TMDIBaseQuery(AOwner), Periodicals(periodicals) {
    SetName(periodicals ? "FrmQryOperator1" : "FrmQryOperator");
    SetCaption("操作员查询");
}

void TFrmQryOperator::InitForm() {
    TMDIBaseQuery::InitForm();
    HelpTopic = "040301.html";
}

// The text ends in "where ", so the dialog's WhereText is the whole filter. There is no State
// test, unlike uQryLent, so loans in every state qualify.
TBoundSql TFrmQryOperator::Statement() const {
    return WithCondition(std::string("select * from ") + (Periodicals ? "QryBorrow1" : "QryBorrow") + " where ",
                         WhereText);
}

// WhereText is stored before RunQuery because Statement reads it rather than the dialog.
void TFrmQryOperator::TakeCondition(const TFrmOperCond& dialog) {
    WhereText = dialog.Where;
    SetConditionCaption(dialog.Caption);
    RunQuery(Statement());
}

void TFrmQryOperator::BtFindClick(TObject*) { AskCondition<TFrmOperCond>(this); }
