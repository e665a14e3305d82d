// The daily lists' shared part; see uQryDayList.h.
#include "app/queries/uQryDayList.h"

#include "Build.h"
#include "Buttons.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "app/queries/MoneyColumns.h"
#include "StdCtrls.h"
#include "app/core/uGlobal.h"

// Each of the eight daily windows passes its own form name, caption, list kind and periodicals
// flag. The date picker is placed in Panel1, and the caption label is moved down to top 14.
TFrmQryDayList::TFrmQryDayList(TComponent* AOwner, const char* name, const char* caption, TDailyList list,
                               bool periodicals)
    : TMDIBaseQuery(AOwner), List(list), Periodicals(periodicals) {
    SetName(name);
    SetCaption(caption);
    TBuild b(this);
    DTPDate = b.In(Panel1).Add<TDateTimePicker>("DTPDate").At(60, 10, 110, 21);
    LbCaption->SetTop(14);
}

// The base InitForm runs first, then the help topic is set. Only the first call sets the picker to
// BusinessDate and runs the list.
void TFrmQryDayList::InitForm() {
    TMDIBaseQuery::InitForm();
    HelpTopic = "040301.html";
    // The day picked stays when the window shows again after a dialog.
    if (started_) return;
    started_ = true;
    DTPDate->SetDate(BusinessDate);
    BtFindClick(BtFind);
}

// The condition caption and the statement are both built from the picked day, so they always
// describe the same date. ShowMoneyAsMoney runs after the query.
void TFrmQryDayList::BtFindClick(TObject*) {
    const TDateTime day = DTPDate->Date();
    ConditionCaption = DayCaption(day);
    RunQuery(DailyListSql(List, Periodicals, day));
    ShowMoneyAsMoney(ADOQueryBill);
}
