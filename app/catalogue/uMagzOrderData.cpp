// The subscription list; see uMagzOrderData.h.
#include "app/catalogue/uMagzOrderData.h"

#include "ADODB.h"
#include "app/catalogue/PeriodicalRules.h"
#include "app/catalogue/uMagzOrderCond.h"
#include "app/catalogue/uMagzOrderDataEdit.h"

#include <memory>

// The shared ordering list gets the MagzOrder table and the caption shown.
TFrmMagzOrderData::TFrmMagzOrderData(TComponent* AOwner) : TFrmOrderListData(AOwner, "MagzOrder", "期刊征订") {
    SetName("FrmMagzOrderData");
}

void TFrmMagzOrderData::InitForm() {
    TFrmOrderListData::InitForm();
    ReportFile = "MagzOrderData.rmf";
    HelpTopic = "tszl.htm";
}

// The typed text goes to MagzOrderSearchSql, which matches codes or titles containing it.
TBoundSql TFrmMagzOrderData::SearchSql(const std::string& typed) const { return MagzOrderSearchSql(typed); }

TFrmOrderDataEdit* TFrmMagzOrderData::CreateEditor() { return new TFrmMagzOrderDataEdit(this); }

void TFrmMagzOrderData::BtFindClick(TObject* Sender) {
    // The base find handler runs before the dialog. Cancelling leaves the listed rows unchanged.
    TMDIBaseData::BtFindClick(Sender);
    std::unique_ptr<TFrmMagzOrderCond> dialog(new TFrmMagzOrderCond(this));
    if (dialog->ShowModal() != mrOk) return;
    // The list is reloaded with the statement built from what was typed.
    Reload(MagzOrderConditionSql(dialog->Condition));
}
