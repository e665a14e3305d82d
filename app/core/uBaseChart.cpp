// The statistics chart window; see uBaseChart.h.
#include "app/core/uBaseChart.h"

#include "Build.h"
#include "Buttons.h"
#include "Chart.h"
#include "DB.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"

TFrmBaseChart::TFrmBaseChart(TComponent* AOwner) : TFrmBaseD(AOwner) {
    SetName("FrmBaseChart");
    SetCaption("统计图");
    SetClientWidth(640);
    SetClientHeight(460);

    TBuild b(this);
    DsChart = b.Add<TDataSource>("DsChart");
    Panel1 = b.Add<TPanel>("Panel1").Align(alTop).Height(36).Caption("");
    auto bar = b.In(Panel1).Across(8, 6, 24, 4);
    SbtType1 = bar.Next(bar.Add<TSpeedButton>("SbtType1").Caption("饼形").OnClick(&TFrmBaseChart::SbtType1Click), 60);
    SbtType2 = bar.Next(bar.Add<TSpeedButton>("SbtType2").Caption("柱形").OnClick(&TFrmBaseChart::SbtType2Click), 60);
    SbtType3 = bar.Next(bar.Add<TSpeedButton>("SbtType3").Caption("线形").OnClick(&TFrmBaseChart::SbtType3Click), 60);
    LbItem = b.In(Panel1).Add<TLabel>("LbItem").Caption("统计项目：").At(220, 11);
    CmbItem = b.In(Panel1)
                  .Add<TComboBox>("CmbItem")
                  .At(290, 7, 110, 21)
                  .OnChange(&TFrmBaseChart::CmbItemChange)
                  .OnKeyDown(KeyDownHandler());
    // A drop-down list lets the user pick only the listed items and not type free text.
    CmbItem->SetStyle(csDropDownList);
    BtExit = b.In(Panel1)
                 .Add<TBitBtn>("BtExit")
                 .Caption("退出(&E)")
                 .At(552, 5, 80, 26)
                 .Cancel()
                 .OnClick(&TFrmBaseChart::BtExitClick);
    DBChart = b.Add<TDBChart>("DBChart").Align(alClient);
    DBChart->SetColor(clWhite);
}

void TFrmBaseChart::drawAs(int kind) {
    // Only one series is ever on the chart. Each switch builds a fresh series owned by this form.
    DBChart->RemoveAllSeries();
    TChartSeries* s = nullptr;
    switch (kind) {
    // Kind 3, and any value other than 1 or 2, draws a line.
    case 1: s = PieSeries = new TPieSeries(this); break;
    case 2: s = BarSeries = new TBarSeries(this); break;
    default: s = LineSeries = new TLineSeries(this); break;
    }
    s->Marks().Visible = true;
    s->Marks().Style = smsLabelPercent;
    // Binds the series to the data set, with labels taken from LabelField and values from
    // ValueField, attaches it to the chart, and then loads the points.
    s->SetDataSource(DsChart->DataSet());
    s->SetXLabelsSource(LabelField);
    s->SetYValuesSource(ValueField);
    s->SetParentChart(DBChart);
    s->CheckDataSource();
    TDataSet* data = DsChart->DataSet();
    // With no open data, only the kind is recorded. The title and the point names both need the
    // data set's fields.
    if (!data || !data->Active()) {
        ChartKind = kind;
        return;
    }
    // The legend of bars and of a line names the series: by the item
    // chosen, else by the column's label.
    s->SetTitle(!CmbItem->Text().empty() ? CmbItem->Text() : data->FieldByName(ValueField)->DisplayLabel());
    if (!NameField.empty()) nameUnlabelled(s, data);
    ChartKind = kind;
}

// The points come one per record, in the data set's order; its position
// is kept.
void TFrmBaseChart::nameUnlabelled(TChartSeries* s, TDataSet* data) {
    TField* name = data->FieldByName(NameField);
    // The bookmark keeps the caller's current record. Disabling controls stops bound controls from
    // following the walk.
    TBookmark mark = data->GetBookmark();
    TDisableControls still(data);
    int i = 0;
    // The walk stops at whichever runs out first, records or points, so record i pairs with point
    // i.
    for (data->First(); !data->Eof() && i < s->Count(); data->Next(), ++i)
        if (s->XLabel(i).empty()) s->SetXLabel(i, name->AsString());
    // Returns to the saved record only if its bookmark is still valid.
    if (!mark.empty() && data->BookmarkValid(mark)) data->GotoBookmark(mark);
}

void TFrmBaseChart::FormShow(TObject* Sender) {
    TFrmBaseD::FormShow(Sender);
    // Every show starts as a pie, whatever ChartKind held before; InitForm has already run in the
    // base FormShow.
    drawAs(1);
}

void TFrmBaseChart::SbtType1Click(TObject*) { drawAs(1); }

void TFrmBaseChart::SbtType2Click(TObject*) { drawAs(2); }

void TFrmBaseChart::SbtType3Click(TObject*) { drawAs(3); }

void TFrmBaseChart::BtExitClick(TObject*) { Close(); }
