// The reader ranking; see uQryBorrowOrder.h.
#include "app/queries/uQryBorrowOrder.h"

#include "Build.h"
#include "ExtCtrls.h"
#include "app/queries/QueryConditions.h"
#include "StdCtrls.h"
#include "app/queries/uBorrowOrderCond.h"

TFrmQryBorrowOrder::TFrmQryBorrowOrder(TComponent* AOwner) : TFrmQryBorrowOrder(AOwner, false) {}

TFrmQryBorrowOrder::TFrmQryBorrowOrder(TComponent* AOwner, bool periodicals)
    : TMDIBaseQuery(AOwner), Periodicals(periodicals) {
    // Name follows the flag; the periodical twin's form name is FrmQryBorrowOrderq.
    SetName(periodicals ? "FrmQryBorrowOrderq" : "FrmQryBorrowOrder");
    SetCaption("读者排行榜");
    TBuild b(this);
    // LbCaption1 starts as "条件:" and is replaced by the dialog's threshold line on each
    // TakeCondition.
    LbCaption1 = b.In(Panel1).Add<TLabel>("LbCaption1").Caption("条件:").At(10, 22);
}

void TFrmQryBorrowOrder::InitForm() {
    TMDIBaseQuery::InitForm();
    HelpTopic = "040301.html";
}

void TFrmQryBorrowOrder::TakeCondition(const TFrmBorrowOrderCond& dialog) {
    SetConditionCaption(dialog.Caption);
    LbCaption1->SetCaption(dialog.ThresholdLine);
    // Here WhereText holds the whole ranking statement, not just a condition. It is built from the
    // dialog's dates and both of its thresholds.
    WhereText = ReaderRankingSql(Periodicals, dialog.From, dialog.To, dialog.MinLoans, dialog.MinOverdue);
    // The statement runs as soon as the condition arrives.
    RunQuery(WhereText);
}

void TFrmQryBorrowOrder::BtFindClick(TObject*) { AskCondition<TFrmBorrowOrderCond>(this); }
