// The chart module: a TChartPlan laid out and painted by Qt Charts, behind
// TChartBackend. Built as a shared module beside the program and opened the
// first time a chart is drawn (PlatformModule.h), so that Qt Charts and the
// OpenGL libraries it pulls in are not loaded at start-up. The chart is
// built again at every paint: a plan is small, and nothing is kept in step.
#include "ChartBackend.h"
#include "PlatformModule.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsScene>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The caller owns the result.
QChart* BuildChart(const TChartPlan& plan) {
    auto* chart = new QChart();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setBackgroundBrush(plan.Background);
    if (!plan.Title.isEmpty()) {
        chart->setTitle(plan.Title.join('\n'));
        chart->setTitleFont(plan.TitleFont);
        chart->setTitleBrush(plan.TitleColor);
    }
    chart->legend()->setVisible(plan.LegendVisible);
    chart->legend()->setFont(plan.Font);
    chart->legend()->setAlignment(Qt::AlignRight);

    QStringList categories;
    double maxValue = 0, minValue = 0;
    for (const TChartPlan::Series& s : plan.AllSeries)
        for (size_t i = 0; i < s.Points.size(); ++i) {
            if (s.SeriesKind != TChartPlan::Pie && categories.size() <= qsizetype(i)) categories << s.Points[i].Label;
            maxValue = std::max(maxValue, s.Points[i].Value);
            minValue = std::min(minValue, s.Points[i].Value);
        }
    bool needAxes = false;
    for (const TChartPlan::Series& s : plan.AllSeries) {
        switch (s.SeriesKind) {
        case TChartPlan::Pie: {
            auto* pie = new QPieSeries();
            for (const TChartPlan::Point& p : s.Points) {
                auto* slice = pie->append(p.Mark, std::abs(p.Value));
                slice->setBrush(p.Color);
                slice->setPen(QPen(Qt::black, 1));
                slice->setLabelVisible(s.MarksVisible);
                slice->setLabelFont(plan.Font);
            }
            pie->setPieSize(0.6);
            chart->addSeries(pie);
            // The legend names the points by their labels, the slices by
            // their marks.
            auto markers = chart->legend()->markers(pie);
            for (qsizetype i = 0; i < markers.size() && size_t(i) < s.Points.size(); ++i)
                markers[i]->setLabel(s.Points[size_t(i)].Label);
            break;
        }
        case TChartPlan::Bar: {
            auto* bars = new QBarSeries();
            auto* set = new QBarSet(s.Title);
            for (const TChartPlan::Point& p : s.Points) set->append(p.Value);
            set->setBrush(s.Color);
            set->setPen(QPen(Qt::black, 1));
            set->setLabelFont(plan.Font);
            set->setLabelColor(Qt::black);
            bars->append(set);
            bars->setLabelsVisible(s.MarksVisible);
            bars->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
            chart->addSeries(bars);
            needAxes = true;
            break;
        }
        case TChartPlan::Line: {
            auto* line = new QLineSeries();
            line->setName(s.Title);
            for (size_t i = 0; i < s.Points.size(); ++i) line->append(double(i), s.Points[i].Value);
            line->setPen(QPen(s.Color, 2));
            line->setPointsVisible(true);
            line->setPointLabelsVisible(s.MarksVisible);
            line->setPointLabelsFont(plan.Font);
            line->setPointLabelsFormat("@yPoint");
            chart->addSeries(line);
            needAxes = true;
            break;
        }
        }
    }
    if (needAxes) {
        auto* axisX = new QBarCategoryAxis();
        axisX->append(categories);
        axisX->setLabelsFont(plan.Font);
        auto* axisY = new QValueAxis();
        axisY->setLabelsFont(plan.Font);
        axisY->setRange(minValue, maxValue <= minValue ? minValue + 1 : maxValue * 1.1);
        axisY->applyNiceNumbers();
        axisY->setLabelFormat("%g");
        chart->addAxis(axisX, Qt::AlignBottom);
        chart->addAxis(axisY, Qt::AlignLeft);
        for (auto* qs : chart->series()) {
            if (qs->type() == QAbstractSeries::SeriesTypePie) continue;
            qs->attachAxis(axisX);
            qs->attachAxis(axisY);
        }
    }
    return chart;
}

class ChartsBackend : public TChartBackend {
public:
    void Render(const TChartPlan& plan, QPainter* p, const QRectF& target) override {
        std::unique_ptr<QChart> chart(BuildChart(plan));
        QGraphicsScene scene;
        scene.addItem(chart.get());
        chart->setGeometry(QRectF(QPointF(0, 0), target.size()));
        scene.setSceneRect(QRectF(QPointF(0, 0), target.size()));
        p->save();
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setRenderHint(QPainter::TextAntialiasing, true);
        scene.render(p, target, scene.sceneRect());
        p->restore();
        scene.removeItem(chart.get());
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) void* QuilloryModuleBackend() {
    static ChartsBackend backend;
    return static_cast<TChartBackend*>(&backend);
}
