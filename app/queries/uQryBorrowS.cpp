// The loan statistics by class; see uQryBorrowS.h.
#include "app/queries/uQryBorrowS.h"

#include "Build.h"
#include "Buttons.h"
#include "app/queries/ClassBox.h"
#include "ComCtrls.h"
#include "app/queries/ConditionFields.h"
#include "ExtCtrls.h"
#include "app/queries/QueryConditions.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "gridlib/grid/DBGridEh.h"
#include "app/queries/uBorrowStatChart.h"
#include "app/core/uGlobal.h"

#include <memory>

TFrmQryBorrowS::TFrmQryBorrowS(TComponent* AOwner) : TFrmQryBorrowS(AOwner, false) {}

TFrmQryBorrowS::TFrmQryBorrowS(TComponent* AOwner, bool periodicals)
    : TMDIBaseQuery(AOwner), Periodicals(periodicals) {
    SetName(periodicals ? "FrmQryBorrowqS" : "FrmQryBorrowS");
    SetCaption(periodicals ? "期刊借阅分类统计" : "图书借阅分类统计");
    // The result uses a static cursor, set before any query runs; the chart later reads this same
    // dataset.
    ADOQueryBill->SetCursorType(ctStatic);
    TBuild b(this);
    // BtChart goes just right of BtExit, at its left plus its width plus 2, so an exit button at
    // 200 that is 75 wide puts the chart button at 277. It is kept out of the tab order.
    BtChart = b.In(ToolBar1)
                  .Add<TBitBtn>("BtChart")
                  .Caption("统计图(&T)")
                  .At(BtExit->Left() + BtExit->Width() + 2, BtExit->Top(), 80, BtExit->Height())
                  .TabStop(false)
                  .OnClick(&TFrmQryBorrowS::BtChartClick);
    // The panel is raised to 56 so that the input row at 6 and the caption moved to 36 both fit.
    Panel1->SetHeight(56);
    auto p = b.In(Panel1);
    p.Add<TLabel>("LbFrom").Caption("借书日期：从").At(10, 10);
    DateFrom = p.Add<TDateTimePicker>("DateFrom").At(90, 6, 110, 21);
    p.Add<TLabel>("LbTo").Caption("到").At(208, 10);
    DateTo = p.Add<TDateTimePicker>("DateTo").At(226, 6, 110, 21);
    p.Add<TLabel>("LbSort").Caption("类别：").At(350, 10);
    EditSort = p.Add<TEdit>("EditSort")
                   .At(390, 6, 120, 21)
                   .OnChange(&TFrmQryBorrowS::EditSortChange)
                   .OnKeyDown(&TFrmQryBorrowS::EditSortKeyDown);
    SpeedButton1 = p.Add<TSpeedButton>("SpeedButton1")
                       .Caption("...")
                       .Hint("点击按钮或按+/F5键选择设定数据")
                       .At(512, 5, 22, 23)
                       .OnClick(&TFrmQryBorrowS::SpeedButton1Click);
    LbCaption->SetTop(36);
    DBGridEh1->Columns()->Clear();
    // These five field names must match the columns ClassLoanStatsSql returns; BtChartClick charts
    // Sortcode, SortName and one of the three counts.
    AddColumns(DBGridEh1, {{"Sortcode", "分类编号", 97},
                           {"SortName", "分类名称", 168},
                           {"BookQty", "借书数", 111},
                           {"BeQty", "已还数", 103},
                           {"NotQty", "未还数", 103}});
}

void TFrmQryBorrowS::InitForm() {
    TMDIBaseQuery::InitForm();
    // Once: coming back from the picker, the chart or the preview keeps the
    // operator's dates and list.
    if (started_) return;
    started_ = true;
    DateFrom->SetDate(MonthStart(BusinessDate));
    DateTo->SetDate(BusinessDate);
    // ReportTitle follows the flag so that printouts carry the book or periodical title.
    ReportTitle = Periodicals ? "期刊借阅分类统计" : "图书借阅分类统计";
    SumFooters({"BookQty", "BookSum"});
    BtFindClick(BtFind);
}

void TFrmQryBorrowS::BtFindClick(TObject*) {
    // The dates are read once, so the caption and the query always describe the same range.
    const TDateTime from = DateFrom->Date(), to = DateTo->Date();
    // A code no class has leaves an empty key, and the classes whose
    // parent is empty are listed, as for any other key.
    const std::string parent = EditSort->Text().empty() ? std::string("00") : EditSort->Hint();
    // The caption is set before the query runs and names the loan-date range.
    SetConditionCaption(DateRangeCaption("借书日期", from, to));
    // As in the holdings window, an empty box lists the top level ("00"), and otherwise the key in
    // Hint is used.
    RunQuery(ClassLoanStatsSql(Periodicals, parent, from, to));
}

void TFrmQryBorrowS::SpeedButton1Click(TObject*) { PickClassInto(this, EditSort); }

// Each edit stores the class key for the text in Hint, which BtFindClick reads on the next run.
void TFrmQryBorrowS::EditSortChange(TObject*) { EditSort->SetHint(ClassKeyOf(EditSort->Text())); }

void TFrmQryBorrowS::EditSortKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
    if (Key == VK_F5 || Key == VK_ADD) {
        // Key is zeroed so that F5 or + opens the picker without also reaching the edit.
        Key = 0;
        SpeedButton1Click(SpeedButton1);
        return;
    }
    FormKeyDown(Sender, Key, Shift);
}

void TFrmQryBorrowS::BtChartClick(TObject*) {
    // With no open result there is nothing to chart, so the click does nothing.
    if (!ADOQueryBill->Active()) return;
    // The unique_ptr owns the chart form and frees it when this handler returns after the modal
    // window closes.
    std::unique_ptr<TFrmBorrowStatChart> chart(new TFrmBorrowStatChart(this));
    // The chart is bound to this window's own dataset, so it draws the rows now in the grid.
    chart->DsChart->SetDataSet(ADOQueryBill);
    chart->LabelField = "Sortcode";
    chart->NameField = "SortName";
    // The chart starts on BookQty, which matches its combo opening at index 0 (借书数).
    chart->ValueField = "BookQty";
    chart->ShowModal();
}
