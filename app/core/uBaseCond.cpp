// The condition dialog base; see uBaseCond.h.
#include "app/core/uBaseCond.h"

#include "Build.h"
#include "Buttons.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/core/uGlobal.h"

namespace {
// The same cream is applied to both the form and the panel.
constexpr TColor Cream = RGB(255, 242, 222);
}

TFrmBaseCond::TFrmBaseCond(TComponent* AOwner) : TFrmBaseD(AOwner) {
    SetName("FrmBaseCond");
    SetBorderStyle(bsDialog);
    SetCaption("查询条件");
    SetColor(Cream);
    SetClientWidth(400);
    SetClientHeight(230);

    TBuild b(this);
    Label1 = b.Add<TLabel>("Label1").Caption("请输入查询条件(空格为所有):").At(12, 10, 300, 14);
    Panel1 = b.Add<TPanel>("Panel1").Caption("").Set(&TPanel::SetBevelOuter, bvLowered).At(10, 30, 380, 150);
    // The OK button carries the OK modal result, so pressing it closes the modal dialog unless its
    // handler resets the result, as RefuseConfirm does.
    auto [ok, cancel] = b.OkCancel<TButton>({"BtConfirm", "确定", 214, mrOk}, {"BtCancel", "取消", 306}, 192, 80, 25);
    // The OK button: Enter on a control that does not move on confirms.
    BtConfirm = ok.Default();
    BtCancel = cancel.OnClick(&TFrmBaseCond::BtCancelClick);
}

void TFrmBaseCond::InitForm() {
    TFrmBaseD::InitForm();
    // Colours are reapplied on every show, because InitForm runs from FormShow.
    SetColor(Cream);
    Panel1->SetColor(Cream);
}

void TFrmBaseCond::FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
    // The base handler runs first, so Esc still closes before Enter is turned into Tab.
    TFrmBaseD::FormKeyDown(Sender, Key, Shift);
    if (Key == VK_RETURN) Key = VK_TAB;
}

void TFrmBaseCond::BtCancelClick(TObject*) { Close(); }

void TFrmBaseCond::AddDateRange(const char* caption, TDateTimePicker*& from, TDateTimePicker*& to) {
    auto p = TBuild(this).In(Panel1);
    p.Add<TLabel>("LbFrom").Caption(caption).At(10, 14);
    // Routing the picker's key handler to the form lets Esc and Enter inside it reach FormKeyDown.
    from = p.Add<TDateTimePicker>("DateFrom").At(90, 10, 110, 21).OnKeyDown(KeyDownHandler());
    p.Add<TLabel>("LbTo").Caption("到").At(210, 14);
    to = p.Add<TDateTimePicker>("DateTo").At(230, 10, 110, 21).OnKeyDown(KeyDownHandler());
}

TEdit* TFrmBaseCond::AddCodeBox(int top, const char* labelName, const char* caption,
                                const char* editName, const char* buttonName, TSpeedButton*& button,
                                TNotifyEvent onClick) {
    auto p = TBuild(this).In(Panel1);
    p.Add<TLabel>(labelName).Caption(caption).At(10, top + 4);
    TEdit* edit = p.Add<TEdit>(editName).At(90, top, 226, 21).OnKeyDown(KeyDownHandler());
    // The button sits just right of the edit, which ends at x 316, and is one pixel higher and two
    // taller than the 21-high edit, so it spans its full height.
    button = p.Add<TSpeedButton>(buttonName).Caption("...").At(318, top - 1, 22, 23).OnClick(std::move(onClick));
    return edit;
}

void TFrmBaseCond::RefuseConfirm(const std::string& text, TWinControl* focus) {
    // Clearing the modal result undoes the OK result set by the button, so ShowModal keeps
    // running.
    SetModalResult(mrNone);
    ShowInfoBox(text);
    // Focus moves only to a control that can take it.
    if (focus && focus->CanFocus()) focus->SetFocus();
}

bool TFrmBaseCond::RefuseReversedRange(TDateTimePicker* from, TDateTimePicker* to) {
    // int() drops the time of day, so only whole days are compared: 45000.75 and 45000.2 both
    // become 45000 and are not refused.
    if (int(from->Date()) <= int(to->Date())) return false;
    RefuseConfirm("起始日期不能大于终止日期", from);
    return true;
}

bool TFrmBaseCond::RefuseOutOfRange(TCustomEdit* box) {
    const std::string text = Trim(box->Text());
    int value = 0;
    // Empty text means no condition at all. Any text TryStrToInt rejects is refused, for example
    // 3000000000, which is above 2147483647.
    if (text.empty() || TryStrToInt(text, value)) return false;
    RefuseConfirm("数值太大，请重新输入!", box);
    return true;
}
