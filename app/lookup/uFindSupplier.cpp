// The supplier lookup; see uFindSupplier.h.
#include "app/lookup/uFindSupplier.h"

#include "ADODB.h"
#include "app/core/uGridLayout.h"
#include "DBGrids.h"
#include "ExtCtrls.h"

TFrmFindSupplier::TFrmFindSupplier(TComponent* AOwner) : TFrmFindCode(AOwner) {
    SetName("FrmFindSupplier");
    // One designed column over Code, headed as the supplier's name; hiding Panel2 leaves the grid
    // without a search row.
    AddDesignedColumn(DBGrid1, "Code", "供应商名称", 0);
    Panel2->SetVisible(false);
}

void TFrmFindSupplier::InitForm() {
    TFrmFindCode::InitForm();
    SetCaption("选择供应商");
    // The query is closed before its text is set, so each InitForm reopens it with this statement,
    // ordered by code.
    ADOQuery1->Close();
    ADOQuery1->SQL()->SetText("select * from Booksupplier order by code");
    ADOQuery1->Open();
    // The focus moves to the grid only when the grid can take it.
    if (DBGrid1->CanFocus()) SetActiveControl(DBGrid1);
}
