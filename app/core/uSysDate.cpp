// The business-date dialog; see uSysDate.h.
#include "app/core/uSysDate.h"

#include "Build.h"
#include "Buttons.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/core/uGlobal.h"

#include <memory>

namespace {
// The colour InitForm gives the form and its panel.
const TColor Cream = RGB(255, 242, 222);
} // namespace

TFrmSysDate::TFrmSysDate(TComponent* AOwner) : TFrmBaseD(AOwner) {
    SetName("FrmSysDate");
    SetCaption("业务日期");
    SetClientWidth(260);
    SetClientHeight(130);

    TBuild b(this);
    Panel1 = b.Add<TPanel>("Panel1").Caption("").At(0, 0, 260, 84);
    auto panel = b.In(Panel1);
    Label1 = panel.Add<TLabel>("Label1").Caption("请确认业务日期：").At(24, 18, 120, 12);
    DTPDate = panel.Add<TDateTimePicker>("DTPDate")
                  .At(24, 40, 210, 22)
                  .TabOrder(0)
                  .OnKeyDown([this](TObject*, Word& key, TShiftState) {
                      // Enter in the picker is swallowed and only moves focus to the confirm
                      // button, so a second Enter confirms.
                      if (key != VK_RETURN) return;
                      key = 0;
                      BitBtn1->SetFocus();
                  });
    BitBtn1 =
        b.Add<TBitBtn>("BitBtn1").Caption("确认").At(92, 94, 75, 25).TabOrder(1).OnClick(&TFrmSysDate::BitBtn1Click);
    // Closing by any route, the caption button included, still stores the picker's day.
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

void TFrmSysDate::InitForm() {
    // The base runs first, so the colour, caption and date set below are the ones that stay.
    TFrmBaseD::InitForm();
    SetColor(Cream);
    Panel1->SetColor(Cream);
    SetCaption("业务日期");
    // The picker opens on the system date.
    DTPDate->SetDate(Date());
    SetActiveControl(DTPDate);
}

void TFrmSysDate::BitBtn1Click(TObject*) {
    // Int keeps only the whole-day part, so a picker value at 14:30 becomes that day's midnight.
    BusinessDate = Int(DTPDate->Date());
    // mrOk ends the modal loop; the close then runs FormClose, which stores the same day again.
    SetModalResult(mrOk);
}

void TFrmSysDate::FormClose(TObject*, TCloseAction&) { BusinessDate = Int(DTPDate->Date()); }

void AskBusinessDate() {
    // Owned by Application, yet freed by the unique_ptr as soon as ShowModal returns.
    std::unique_ptr<TFrmSysDate> form(new TFrmSysDate(Application));
    form->ShowModal();
}
