// The condition dialogs' shared pieces; see ConditionFields.h.
#include "app/queries/ConditionFields.h"

#include "ADODB.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/core/uDMData.h"
#include "app/lookup/uFindBook.h"
#include "app/lookup/uFindReader.h"

#include <memory>

// Keeps the year and month and sets the day to 1, so 2011-05-15 gives 2011-05-01; EncodeDate gives
// that day at midnight.
TDateTime MonthStart(TDateTime date) {
    Word y, m, d;
    DecodeDate(date, y, m, d);
    return EncodeDate(y, m, 1);
}

namespace {
void fill(TComboBox* box, const char* sql, const char* field) {
    // The list is cleared before the data module check, so without one the box ends empty rather
    // than keeping old entries.
    box->Items()->Clear();
    if (!DMData) return;
    TRowLookup rows(DMData->ADOConnection1, sql);
    TADOQuery& q = rows.Query();
    // Each row adds its field's text, in the statement's order.
    for (q.First(); !q.Eof(); q.Next()) box->Items()->Add(q.FieldByName(field)->AsString());
}

template <class Finder>
void pickInto(TComponent* owner, TEdit* box) {
    // The finder is owned here and freed once its modal dialog has closed.
    std::unique_ptr<Finder> find(new Finder(owner));
    // The finder starts from the box's current text.
    find->ChosenCode = box->Text();
    find->ShowModal();
    // An empty choice leaves the box's text unchanged.
    if (!find->ChosenCode.empty()) box->SetText(find->ChosenCode);
    if (box->CanFocus()) box->SetFocus();
}
} // namespace

void FillDepartments(TComboBox* box) { fill(box, "select * from Readerdept order by Code", "Code"); }

void FillOperators(TComboBox* box) { fill(box, "select UseName from SystemUser", "UseName"); }

void PickReaderInto(TComponent* owner, TEdit* box) { pickInto<TFrmFindReader>(owner, box); }

void PickBookInto(TComponent* owner, TEdit* box) { pickInto<TFrmFindBook>(owner, box); }
