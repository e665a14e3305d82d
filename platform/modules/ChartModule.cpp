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
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// A series drawn with axes and the plan's series it was drawn from, for its
// marks.
struct Marked {
    QAbstractSeries* Drawn;
    const TChartPlan::Series* Planned;
};

// The caller owns the result; the bar and line series whose marks are to
// be added once the chart is laid out go to `marked`.
QChart* BuildChart(const TChartPlan& plan, std::vector<Marked>& marked) {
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
                // A slice of nothing stands at its neighbour's edge: its
                // mark would lie on the neighbour's.
                slice->setLabelVisible(s.MarksVisible && p.Value != 0);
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
            bars->append(set);
            chart->addSeries(bars);
            if (s.MarksVisible) marked.push_back({bars, &s});
            needAxes = true;
            break;
        }
        case TChartPlan::Line: {
            auto* line = new QLineSeries();
            line->setName(s.Title);
            for (size_t i = 0; i < s.Points.size(); ++i) line->append(double(i), s.Points[i].Value);
            line->setPen(QPen(s.Color, 2));
            line->setPointsVisible(true);
            chart->addSeries(line);
            if (s.MarksVisible) marked.push_back({line, &s});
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

// The marks of bar and line points, which say what the plan's marks say
// (the toolkit's own labels give only the value): each a box over its
// point, lifted above the marks placed before it that it would cover. A
// point of no value has none, as a pie's slice of nothing has none.
void AddMarks(QChart* chart, QGraphicsScene& scene, const QFont& font, const std::vector<Marked>& marked) {
    const QFontMetricsF metrics(font);
    const qreal gap = 2, pad = 3;
    std::vector<QRectF> placed;
    for (const Marked& m : marked)
        for (size_t i = 0; i < m.Planned->Points.size(); ++i) {
            const TChartPlan::Point& p = m.Planned->Points[i];
            if (p.Value == 0 || p.Mark.isEmpty()) continue;
            const QPointF at = chart->mapToPosition(QPointF(double(i), p.Value), m.Drawn);
            const QSizeF size(metrics.horizontalAdvance(p.Mark) + 2 * pad, metrics.height() + 2);
            QRectF box(QPointF(at.x() - size.width() / 2, at.y() - 2 * gap - size.height()), size);
            for (bool moved = true; moved;) {
                moved = false;
                for (const QRectF& other : placed)
                    if (box.intersects(other.adjusted(-gap, -gap, gap, gap))) {
                        box.moveBottom(other.top() - gap - 1);
                        moved = true;
                    }
            }
            placed.push_back(box);
            auto* frame = new QGraphicsRectItem(box);
            frame->setBrush(QColor(255, 255, 225));
            frame->setPen(QPen(Qt::gray, 1));
            frame->setZValue(10);
            auto* text = new QGraphicsSimpleTextItem(p.Mark, frame);
            text->setFont(font);
            text->setBrush(Qt::black);
            text->setPos(box.left() + pad, box.top() + 1);
            scene.addItem(frame);
        }
}

class ChartsBackend : public TChartBackend {
public:
    void Render(const TChartPlan& plan, QPainter* p, const QRectF& target) override {
        std::vector<Marked> marked;
        std::unique_ptr<QChart> chart(BuildChart(plan, marked));
        QGraphicsScene scene;
        scene.addItem(chart.get());
        chart->setGeometry(QRectF(QPointF(0, 0), target.size()));
        scene.setSceneRect(QRectF(QPointF(0, 0), target.size()));
        if (!marked.empty()) {
            // Laid out now, so that a point's value maps to its place.
            chart->layout()->activate();
            AddMarks(chart.get(), scene, plan.Font, marked);
        }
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
