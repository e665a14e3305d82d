// The return query; see uQryLent.h.
#include "app/queries/uQryLent.h"

#include "Build.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "app/queries/uLentCond.h"

TFrmQryLent::TFrmQryLent(TComponent* AOwner) : TFrmQryLent(AOwner, false) {}

// The public constructor passes false here, and TFrmQryLent1 passes true. The flag picks the form
// name now and the view in Statement later. ChkDest sits in Panel1 and reruns the query from its
// click.
TFrmQryLent::TFrmQryLent(TComponent* AOwner, bool periodicals) : TMDIBaseQuery(AOwner), Periodicals(periodicals) {
    SetName(periodicals ? "FrmQryLent1" : "FrmQryLent");
    SetCaption("还书查询");
    TBuild b(this);
    ChkDest = b.In(Panel1)
                  .Add<TCheckBox>("ChkDest")
                  .Caption("未交罚款")
                  .At(10, 20, 90, 17)
                  .OnClick(&TFrmQryLent::ChkDestClick);
}

void TFrmQryLent::InitForm() {
    TMDIBaseQuery::InitForm();
    HelpTopic = "040301.html";
}

// The text handed to WithCondition always ends in "and ", so the dialog's WhereText completes it.
// For example, books with ChkDest checked give "select * from QryBorrow where State='已还' and
// IsPay=false and ExceedFund<>0 and " followed by the condition.
TBoundSql TFrmQryLent::Statement() const {
    const std::string view = Periodicals ? "QryBorrow1" : "QryBorrow";
    const std::string unpaid = ChkDest->Checked() ? "IsPay=false and ExceedFund<>0 and " : "";
    return WithCondition("select * from " + view + " where State='已还' and " + unpaid, WhereText);
}

// The dialog's Where is kept in WhereText so that a later ChkDest click can rebuild the statement
// without asking again.
void TFrmQryLent::TakeCondition(const TFrmLentCond& dialog) {
    WhereText = dialog.Where;
    SetConditionCaption(dialog.Caption);
    RunQuery(Statement());
}

void TFrmQryLent::BtFindClick(TObject*) { AskCondition<TFrmLentCond>(this); }

void TFrmQryLent::ChkDestClick(TObject*) {
    // Until a condition has been taken, ticking the box runs nothing. The box only takes effect
    // with the next condition.
    if (WhereText.Text.empty()) return;
    RunQuery(Statement());
}
