// The book ordering list; see uBookShortData.h.
#include "app/catalogue/uBookShortData.h"

#include "ADODB.h"
#include "app/catalogue/OrderRules.h"
#include "app/catalogue/uBookShortCond.h"
#include "app/catalogue/uBookShortDataEdit.h"

#include <memory>

// The shared order list is given the BookShort table and the window's caption.
TFrmBookShortData::TFrmBookShortData(TComponent* AOwner) : TFrmOrderListData(AOwner, "BookShort", "图书征订") {
    SetName("FrmBookShortData");
}

void TFrmBookShortData::InitForm() {
    TFrmOrderListData::InitForm();
    ReportFile = "BookShortData.rmf";
    HelpTopic = "tszl.htm";
}

TBoundSql TFrmBookShortData::SearchSql(const std::string& typed) const { return BookShortSearchSql(typed); }

TFrmOrderDataEdit* TFrmBookShortData::CreateEditor() { return new TFrmBookShortDataEdit(this); }

// The base find runs first. Cancelling the dialog leaves the list unchanged, and OK reloads it
// with the statement built from Condition. unique_ptr frees the dialog either way.
void TFrmBookShortData::BtFindClick(TObject* Sender) {
    TMDIBaseData::BtFindClick(Sender);
    std::unique_ptr<TFrmBookShortCond> dialog(new TFrmBookShortCond(this));
    if (dialog->ShowModal() != mrOk) return;
    Reload(BookShortConditionSql(dialog->Condition));
}
