// The class box; see ClassBox.h.
#include "app/queries/ClassBox.h"

#include "ADODB.h"
#include "StdCtrls.h"
#include "app/core/uDMData.h"
#include "app/catalogue/uSortSet.h"

#include <memory>

std::string ClassKeyOf(const std::string& sortCode) {
    // An empty code, or no data module, gives "" without running a query.
    if (sortCode.empty() || !DMData) return "";
    // The code is bound as a value, so a quote typed in it is matched as text; no matching row
    // gives "".
    TRowLookup row(DMData->ADOConnection1, "select * from type where sortcode=?", {sortCode});
    return row.Empty() ? std::string() : row.Text("sKey");
}

void PickClassInto(TComponent* owner, TEdit* box) {
    // The picker is owned here and freed when the function returns.
    std::unique_ptr<TFrmSortSet> picker(new TFrmSortSet(owner));
    picker->ShowModal();
    // An empty chosen code, as after cancelling, leaves both the box's text and its hint as they
    // were.
    if (!picker->ChosenSortCode.empty()) {
        box->SetText(picker->ChosenSortCode);
        box->SetHint(picker->ChosenSKey);
    }
    if (box->CanFocus()) box->SetFocus();
}
