// The loan statistics' chart; see uBorrowStatChart.h.
#include "app/queries/uBorrowStatChart.h"

#include "StdCtrls.h"

TFrmBorrowStatChart::TFrmBorrowStatChart(TComponent* AOwner) : TFrmBaseChart(AOwner) {
    SetName("FrmBorrowStatChart");
    for (const char* item : {"借书数", "已还数", "未还数"}) CmbItem->Items()->Add(item);
    CmbItem->SetItemIndex(0);
}

void TFrmBorrowStatChart::CmbItemChange(TObject*) {
    const std::string item = CmbItem->Text();
    // Any text other than the two named items falls back to BookQty, and that includes 借书数 and an
    // empty text.
    ValueField = item == "已还数" ? "BeQty" : item == "未还数" ? "NotQty" : "BookQty";
    // Passing the current ChartKind redraws the new column as the same kind of chart.
    drawAs(ChartKind);
}
