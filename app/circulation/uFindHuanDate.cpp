// The due-date picker; see uFindHuanDate.h.
#include "app/circulation/uFindHuanDate.h"

#include "Build.h"
#include "ComCtrls.h"
#include "SysUtils.h"

TFrmFindHuanDate::TFrmFindHuanDate(TComponent* AOwner) : TFrmBaseD(AOwner) {
    SetName("FrmFindHuanDate");
    SetCaption("选择应还日期");
    SetBorderStyle(bsDialog);
    SetClientWidth(260);
    SetClientHeight(200);
    MonthCalendar1 = TBuild(this)
                         .Add<TMonthCalendar>("MonthCalendar1")
                         .Align(alClient)
                         .OnDblClick(&TFrmFindHuanDate::Choose)
                         .OnKeyDown(KeyDownHandler());
}

void TFrmFindHuanDate::InitForm() {
    TFrmBaseD::InitForm();
    TDateTime d;
    // A preset that does not parse as a date, such as an empty text, makes the calendar start on
    // today.
    MonthCalendar1->SetDate(TryStrToDate(ChosenDate, d) ? d : Date());
    SetActiveControl(MonthCalendar1);
}

void TFrmFindHuanDate::Choose() {
    // The date is written back as text in the local date format, and mrOk ends the modal show.
    ChosenDate = DateToStr(MonthCalendar1->Date());
    SetModalResult(mrOk);
}
