// The progress window; see uShowProcMess.h.
#include "app/core/uShowProcMess.h"

#include "Build.h"
#include "ComCtrls.h"
#include "StdCtrls.h"

TFrmShowProcMess::TFrmShowProcMess(TComponent* AOwner) : TFrmBaseD(AOwner) {
    SetName("FrmShowProcMess");
    // Empty border icons leave no system menu or close button in the caption bar, so the caller,
    // not a click, decides when the window goes.
    SetBorderIcons(TBorderIcons{});
    SetCaption("");
    SetColor(clSkyBlue);
    SetClientWidth(360);
    SetClientHeight(90);

    TBuild b(this);
    TFont bold;
    // The label gets its own bold copy of the form's font, so the form's font keeps its style.
    bold.Assign(Font());
    bold.SetStyle(TFontStyles{fsBold});
    Lb = b.Add<TLabel>("Lb").Font(&bold).Caption("正在备份数据，请梢候... ...").At(20, 18, 320, 14);
    // Set to 0 to 100, so the caller moves the bar as a percentage of the work done.
    PB = b.Add<TProgressBar>("PB").Set(&TProgressBar::SetMin, 0).Set(&TProgressBar::SetMax, 100).At(20, 48, 320, 18);
}
