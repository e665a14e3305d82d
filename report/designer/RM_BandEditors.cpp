#include "report/designer/RM_BandEditors.h"

#include <algorithm>

#include "report/model/RM_Utils.h"

TRMBandTypesForm::TRMBandTypesForm(TRMDesignSurface& surface, bool subReportPage) : TForm(nullptr) {
    SetName("RMBandTypesForm");
    SetCaption("插入边条");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    const std::vector<std::string>& names = RMBandKindNames();
    // Measured in the dialog's font.
    TBitmap measure;
    measure.SetSize(8, 8);
    measure.Canvas()->SetFont(Font());
    auto textWidth = [&](const std::string& t) { return measure.Canvas()->TextWidth(t); };
    int w = 0;
    for (size_t k = 0; k < names.size() && k <= bkNone; ++k) w = std::max(w, textWidth(names[k]));
    w += 20;
    const int groupLeft = 8;
    GroupBox = new TGroupBox(this);
    GroupBox->SetParent(this);
    GroupBox->SetBounds(groupLeft, 8, 2 * w + 54, 20 + 20 * 11 + 12);
    SetClientWidth(GroupBox->Width() + 2 * groupLeft);
    SetClientHeight(GroupBox->Top() + GroupBox->Height() + 44);
    for (int k = 0; k <= bkChild; ++k) {
        auto* b = new TRadioButton(this);
        b->SetName("RB" + std::to_string(k));
        b->SetParent(GroupBox);
        b->SetCaption(k < int(names.size()) ? names[size_t(k)] : std::to_string(k));
        const int width = textWidth(b->Caption()) + 20;
        if (k <= 10)
            b->SetBounds(12, 20 + 20 * k, width, 17);
        else
            b->SetBounds(w + 42, 20 + 20 * (k - 11), width, 17);
        b->SetTag(k);
        const auto kind = TRMBandKind(k);
        bool enabled = (k >= bkMasterHeader && k <= bkSubDetailFooter) || k == bkGroupHeader || k == bkGroupFooter ||
                       k == bkChild || !surface.BandTypeExists(kind);
        if (subReportPage && (k <= bkPageFooter || (k >= bkColumnHeader && k <= bkGroupFooter))) enabled = false;
        b->SetEnabled(enabled);
        b->OnClick = [this, kind](TObject*) { Chosen = kind; };
        Buttons.push_back(b);
    }
    for (TRadioButton* b : Buttons)
        if (b->Enabled()) {
            b->SetChecked(true);
            Chosen = TRMBandKind(b->Tag());
            break;
        }
    BtnOk = new TButton(this);
    BtnOk->SetName("BtnOk");
    BtnOk->SetParent(this);
    BtnOk->SetCaption(RMLoadStr(47000));
    BtnOk->SetModalResult(mrOk);
    BtnOk->SetDefault(true);
    BtnCancel = new TButton(this);
    BtnCancel->SetName("BtnCancel");
    BtnCancel->SetParent(this);
    BtnCancel->SetCaption(RMLoadStr(47001));
    BtnCancel->SetModalResult(mrCancel);
    BtnCancel->SetCancel(true);
    const int top = GroupBox->Top() + GroupBox->Height() + 10;
    BtnOk->SetBounds(ClientWidth() - 75 - 75 - 10, top, 75, 25);
    BtnCancel->SetBounds(ClientWidth() - 75 - 5, top, 75, 25);
}

bool RMChooseBandType(TRMDesignSurface& surface, bool subReportPage, TRMBandKind& kind) {
    TRMBandTypesForm f(surface, subReportPage);
    if (f.ShowModal() != mrOk || f.Chosen == bkNone) return false;
    kind = f.Chosen;
    return true;
}
