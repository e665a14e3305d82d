// The loan query; see uQryBorrow.h.
#include "app/queries/uQryBorrow.h"

#include "Build.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "app/queries/uBorrowCond.h"

// False selects the book view and loan table; TFrmQryBorrow1 passes true.
TFrmQryBorrow::TFrmQryBorrow(TComponent* AOwner) : TFrmQryBorrow(AOwner, false) {}

TFrmQryBorrow::TFrmQryBorrow(TComponent* AOwner, bool periodicals)
    : TMDIBaseQuery(AOwner), Periodicals(periodicals) {
    SetName(periodicals ? "FrmQryBorrow1" : "FrmQryBorrow");
    SetCaption("借书查询");
    TBuild b(this);
    ChkDest = b.In(Panel1)
                  .Add<TCheckBox>("ChkDest")
                  .Caption("有预约")
                  .At(10, 20, 80, 17)
                  .OnClick(&TFrmQryBorrow::ChkDestClick);
}

void TFrmQryBorrow::InitForm() {
    TMDIBaseQuery::InitForm();
    HelpTopic = "040301.html";
}

// Statement is rebuilt from ChkDest and WhereText on every call. For books with the box checked,
// the statement starts "select * from QryBorrow where Code in (select code from Borrowinfo where
// State='预约')  and ", and WithCondition then appends the condition.
TBoundSql TFrmQryBorrow::Statement() const {
    const std::string view = Periodicals ? "QryBorrow1" : "QryBorrow";
    const std::string loans = Periodicals ? "Borrowinfo1" : "Borrowinfo";
    if (ChkDest->Checked())
        return WithCondition("select * from " + view + " where Code in (select code from " + loans +
                                 " where State='预约')  and ",
                             WhereText);
    return WithCondition("select * from " + view + " where ", WhereText);
}

void TFrmQryBorrow::TakeCondition(const TFrmBorrowCond& dialog) {
    // The dialog's bound Where is kept in WhereText, so ChkDestClick can rerun it later without
    // the dialog.
    WhereText = dialog.Where;
    SetConditionCaption(dialog.Caption);
    // The statement follows the check box as it stands when the condition arrives.
    RunQuery(Statement());
}

// Each click asks for a fresh condition through TFrmBorrowCond instead of reusing the last one.
void TFrmQryBorrow::BtFindClick(TObject*) { AskCondition<TFrmBorrowCond>(this); }

void TFrmQryBorrow::ChkDestClick(TObject*) {
    // No condition yet: nothing to run (a statement ending in "where").
    if (WhereText.Text.empty()) return;
    RunQuery(Statement());
}
