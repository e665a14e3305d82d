// The item ranking; see uQryBorrowOrder1.h.
#include "app/queries/uQryBorrowOrder1.h"

#include "Build.h"
#include "ExtCtrls.h"
#include "app/queries/QueryConditions.h"
#include "StdCtrls.h"
#include "app/queries/uBorrowOrderCond1.h"

TFrmQryBorrowOrder1::TFrmQryBorrowOrder1(TComponent* AOwner) : TFrmQryBorrowOrder1(AOwner, false) {}

TFrmQryBorrowOrder1::TFrmQryBorrowOrder1(TComponent* AOwner, bool periodicals)
    : TMDIBaseQuery(AOwner), Periodicals(periodicals) {
    // Name follows the flag; the periodical twin's form name is FrmQryBorrowOrderq1.
    SetName(periodicals ? "FrmQryBorrowOrderq1" : "FrmQryBorrowOrder1");
    SetCaption("借书排行榜");
    TBuild b(this);
    // The label shows "条件:" until TakeCondition puts the dialog's threshold line in its place.
    LbCaption1 = b.In(Panel1).Add<TLabel>("LbCaption1").Caption("条件:").At(10, 22);
}

void TFrmQryBorrowOrder1::InitForm() {
    TMDIBaseQuery::InitForm();
    HelpTopic = "040301.html";
}

void TFrmQryBorrowOrder1::TakeCondition(const TFrmBorrowOrderCond1& dialog) {
    SetConditionCaption(dialog.Caption);
    LbCaption1->SetCaption(dialog.ThresholdLine);
    // WhereText holds the full item ranking statement, built from the loan dates and MinLoans
    // only.
    WhereText = ItemRankingSql(Periodicals, dialog.From, dialog.To, dialog.MinLoans);
    RunQuery(WhereText);
}

// Each click opens TFrmBorrowOrderCond1 again, so a new ranking needs a new condition.
void TFrmQryBorrowOrder1::BtFindClick(TObject*) { AskCondition<TFrmBorrowOrderCond1>(this); }
