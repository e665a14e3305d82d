// The print setup dialog.
#include "gridlib/print/PrnSetupEh.h"

#include <algorithm>

#include "Application.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Printers.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "gridlib/print/PrnDbgeh.h"

namespace {

// Creates a control owned by owner, so it is freed with the form, and shown inside parent. An
// empty text leaves the control's text as created, as for lbUnits, whose text RunPrintSetupDialog
// sets later.
template <class T>
T* make(TWinControl* parent, TComponent* owner, const std::string& name, int l, int t, int w, int h,
        const std::string& text = "") {
    auto* c = new T(owner);
    c->SetName(name);
    c->SetParent(parent);
    c->SetBounds(l, t, w, h);
    if (!text.empty()) c->SetText(text);
    return c;
}

// A margin as typed: a number, rounded to four decimals, never negative.
bool parseMargin(const std::string& s, Currency& out) {
    double v;
    // Spaces around the number are allowed. On refusal, out is left as it was.
    if (!TryStrToFloat(Trim(s), v)) return false;
    // A negative margin is not refused but clamped: "-2.5" becomes 0.
    out = Currency::FromDouble(std::max(0.0, v));
    return true;
}

// Says why a margin is refused: the text is no number.
void reportMargin(const std::string& text) {
    // The error is shown rather than thrown, so the caller goes on and can keep the dialog open or
    // let focus leave the box.
    Application->ShowException(EConvertError("'" + text + "' 不是有效的浮点数"));
}

} // namespace

// Every control is built in code with the form as owner, so destroying the dialog frees them all.
TfPrnDBGridEhSetupDialog::TfPrnDBGridEhSetupDialog(TComponent* AOwner) : TForm(AOwner) {
    SetName("fPrnDBGridEhSetupDialog");
    SetText("打印机设置");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(360);
    SetClientHeight(300);
    auto* gb = make<TGroupBox>(this, this, "gbPrintFields", 8, 8, 344, 84, " 页边距");
    const char* labels[] = {"上", "下", "左", "右"};
    TEdit** edits[] = {&seUpMargin, &seLowMargin, &seLeftMargin, &seRightMargin};
    const char* names[] = {"seUpMargin", "seLowMargin", "seLeftMargin", "seRightMargin"};
    for (int i = 0; i < 4; ++i) {
        // There are two columns and two rows. For example, i=1 (lower) sits at l=170, t=20 and i=2
        // (left) at l=10, t=48. Each edit starts 24 pixels right of its label.
        const int l = 10 + (i % 2) * 160, t = 20 + (i / 2) * 28;
        // The labels are named Label5 to Label8.
        make<TLabel>(gb, this, Format("Label%d", i + 5), l, t + 3, 20, 18, labels[i]);
        // Writing through edits[i] fills the matching member, so seUpMargin and the rest are set
        // once the loop ends. Each edit starts at "0".
        TEdit* edit = *edits[i] = make<TEdit>(gb, this, names[i], l + 24, t, 80, 22, "0");
        // Told as the box is left, not only on OK; a closing dialog has
        // nothing more to say.
        edit->OnExit = [this, edit](TObject*) {
            Currency m;
            // The parsed value is thrown away. Here only the message matters, and the close query
            // does the parse that counts.
            if (Visible() && ModalResult() == mrNone && !parseMargin(edit->GetText(), m))
                reportMargin(edit->GetText());
        };
    }
    lbUnits = make<TLabel>(this, this, "lbUnits", 12, 96, 330, 18);
    cbFitWidthToPage = make<TCheckBox>(this, this, "cbFitWidthToPage", 12, 118, 160, 20, "自动调整列宽");
    rgFitingType = make<TRadioGroup>(this, this, "rgFitingType", 180, 114, 172, 66, "自动适应列宽");
    rgFitingType->Items()->Add("调整整个表格");
    rgFitingType->Items()->Add("改变列宽");
    rgFitingType->SetItemIndex(0);
    // The fitting type only applies when fitting to the page width is checked, so it starts
    // disabled, and the checkbox's click keeps the two in step.
    rgFitingType->SetEnabled(false);
    cbFitWidthToPage->OnClick = [this](TObject*) { rgFitingType->SetEnabled(cbFitWidthToPage->Checked()); };
    cbOptimalColWidths = make<TCheckBox>(this, this, "cbOptimalColWidths", 12, 142, 160, 20, "自动选择理想列宽");
    cbAutoStretch = make<TCheckBox>(this, this, "cbAutoStretch", 12, 166, 160, 20, "行长度自动延伸");
    cbColored = make<TCheckBox>(this, this, "cbColored", 12, 190, 160, 20, "颜色");
    make<TLabel>(this, this, "lbPrintFont", 12, 222, 70, 18, "打印字体");
    ePrintFont = make<TEdit>(this, this, "ePrintFont", 84, 218, 200, 22);
    FontDialog1 = new TFontDialog(this);
    FontDialog1->SetName("FontDialog1");
    PrinterSetupDialog1 = new TPrinterSetupDialog(this);
    PrinterSetupDialog1->SetName("PrinterSetupDialog1");
    bPrintFont = make<TButton>(this, this, "bPrintFont", 288, 218, 26, 22, "...");
    bPrintFont->OnClick = [this](TObject*) {
        // The font dialog opens on the typed name. The edit takes the chosen name back only when
        // the dialog is confirmed.
        FontDialog1->Font()->SetName(Trim(ePrintFont->GetText()));
        if (FontDialog1->Execute()) ePrintFont->SetText(FontDialog1->Font()->Name());
    };
    bPrinterSetupDialog = make<TButton>(this, this, "bPrinterSetupDialog", 12, 262, 90, 28, "打印设置");
    // The dialog's target printer is set by RunPrintSetupDialog before showing.
    bPrinterSetupDialog->OnClick = [this](TObject*) { PrinterSetupDialog1->Execute(); };
    bOk = make<TButton>(this, this, "bOk", 180, 262, 80, 28, "确定(&O)");
    // Enter presses OK and Escape presses Cancel. Both set ModalResult, which ends ShowModal after
    // OnCloseQuery agrees.
    bOk->SetDefault(true);
    bOk->SetModalResult(mrOk);
    bCancel = make<TButton>(this, this, "bCancel", 270, 262, 80, 28, "取消(&C)");
    bCancel->SetCancel(true);
    bCancel->SetModalResult(mrCancel);
}

bool RunPrintSetupDialog(TPrintDBGridEh* print, TPrinter* printer) {
    // There is no owner. The dialog lives on the stack and is destroyed, with its controls, when
    // this function returns.
    TfPrnDBGridEhSetupDialog dlg(nullptr);
    if (!printer) printer = Printer();
    dlg.PrinterSetupDialog1->SetTarget(printer);
    // With no printers installed, the printer button cannot be used.
    dlg.bPrinterSetupDialog->SetEnabled(!printer->Printers().empty());
    TPageParams* pg = print->Page();
    // The format shows at most four decimals without trailing zeros: 2 shows as "2" and 1.25 as
    // "1.25", the same precision parseMargin keeps.
    auto show = [](Currency c) { return FormatFloat("0.####", c.ToDouble()); };
    dlg.seUpMargin->SetText(show(pg->TopMargin));
    dlg.seLowMargin->SetText(show(pg->BottomMargin));
    dlg.seLeftMargin->SetText(show(pg->LeftMargin));
    dlg.seRightMargin->SetText(show(pg->RightMargin));
    dlg.lbUnits->SetText(print->Units() == MM ? "单位：厘米" : "单位：英寸");
    const TPrintDBGridEhOptions o = print->Options();
    dlg.cbFitWidthToPage->SetChecked(o.Contains(pghFitGridToPageWidth));
    // The enabled state is set directly so that it matches the loaded checkbox.
    dlg.rgFitingType->SetEnabled(o.Contains(pghFitGridToPageWidth));
    dlg.rgFitingType->SetItemIndex(o.Contains(pghFitingByColWidths) ? 1 : 0);
    dlg.cbOptimalColWidths->SetChecked(o.Contains(pghOptimalColWidths));
    dlg.cbAutoStretch->SetChecked(o.Contains(pghRowAutoStretch));
    dlg.cbColored->SetChecked(o.Contains(pghColored));
    dlg.ePrintFont->SetText(print->PrintFontName());
    // The close query fills m through its by-reference capture.
    Currency m[4];
    // A margin that is no number keeps the dialog open.
    dlg.OnCloseQuery = [&](TObject*, bool& canClose) {
        // Cancel and Escape close without any check. Only the first refused margin is reported.
        if (dlg.ModalResult() != mrOk) return;
        TEdit* edits[] = {dlg.seUpMargin, dlg.seLowMargin, dlg.seLeftMargin, dlg.seRightMargin};
        for (int i = 0; i < 4; ++i)
            if (!parseMargin(edits[i]->GetText(), m[i])) {
                canClose = false;
                reportMargin(edits[i]->GetText());
                return;
            }
    };
    if (dlg.ShowModal() != mrOk) return false;
    TEdit* edits[] = {dlg.seUpMargin, dlg.seLowMargin, dlg.seLeftMargin, dlg.seRightMargin};
    // m is refilled from the edits' final text. Any refusal returns false before anything is
    // written.
    for (int i = 0; i < 4; ++i)
        if (!parseMargin(edits[i]->GetText(), m[i])) return false;
    // The page margins change only after all four have parsed, so the page is left untouched
    // unless all are accepted.
    pg->TopMargin = m[0];
    pg->BottomMargin = m[1];
    pg->LeftMargin = m[2];
    pg->RightMargin = m[3];
    // n starts empty and replaces the whole option set. Only these five options come back from the
    // dialog.
    TPrintDBGridEhOptions n;
    if (dlg.cbFitWidthToPage->Checked()) n << pghFitGridToPageWidth;
    // Fitting by column widths is recorded from the radio group even when fitting to the page
    // width is unchecked.
    if (dlg.rgFitingType->ItemIndex() == 1) n << pghFitingByColWidths;
    if (dlg.cbOptimalColWidths->Checked()) n << pghOptimalColWidths;
    if (dlg.cbAutoStretch->Checked()) n << pghRowAutoStretch;
    if (dlg.cbColored->Checked()) n << pghColored;
    print->SetOptions(n);
    print->SetPrintFontName(Trim(dlg.ePrintFont->GetText()));
    return true;
}
