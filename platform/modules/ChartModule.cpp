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
#include <QGraphicsLineItem>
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
#include <functional>
#include <memory>
#include <numbers>

namespace {

// A series drawn with axes and the plan's series it was drawn from, for its
// marks.
struct Marked {
    QAbstractSeries* Drawn;
    const TChartPlan::Series* Planned;
};

// A pie drawn and the plan's series it was drawn from.
struct DrawnPie {
    QPieSeries* Drawn;
    const TChartPlan::Series* Planned;
};

// What BuildChart made that is laid out once the chart has its size.
struct Built {
    std::vector<Marked> MarkedSeries;
    std::vector<DrawnPie> Pies;
    QBarCategoryAxis* Categories = nullptr;
    QStringList CategoryLabels;
};

constexpr qreal kGap = 2, kPad = 3;
// Below this the legend's and the marks' text no longer shrinks.
constexpr int kSmallestPixels = 9;

int pixelsOf(const QFont& f) { return f.pixelSize() > 0 ? f.pixelSize() : int(std::lround(f.pointSizeF() * 96 / 72)); }

QFont smaller(const QFont& f) {
    QFont g = f;
    g.setPixelSize(std::max(kSmallestPixels, pixelsOf(f) - 1));
    return g;
}

// The caller owns the result. The toolkit's own legend and labels are off:
// the legend, the category labels and every mark are placed here (Layout),
// where their room is known.
QChart* BuildChart(const TChartPlan& plan, Built& built) {
    auto* chart = new QChart();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setBackgroundBrush(plan.Background);
    if (!plan.Title.isEmpty()) {
        chart->setTitle(plan.Title.join('\n'));
        chart->setTitleFont(plan.TitleFont);
        chart->setTitleBrush(plan.TitleColor);
    }
    chart->legend()->setVisible(false);

    double maxValue = 0, minValue = 0;
    for (const TChartPlan::Series& s : plan.AllSeries)
        for (size_t i = 0; i < s.Points.size(); ++i) {
            if (s.SeriesKind != TChartPlan::Pie && built.CategoryLabels.size() <= qsizetype(i))
                built.CategoryLabels << s.Points[i].Label;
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
                slice->setLabelVisible(false);
            }
            pie->setPieSize(0.6);
            chart->addSeries(pie);
            built.Pies.push_back({pie, &s});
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
            if (s.MarksVisible) built.MarkedSeries.push_back({bars, &s});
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
            if (s.MarksVisible) built.MarkedSeries.push_back({line, &s});
            needAxes = true;
            break;
        }
        }
    }
    if (needAxes) {
        auto* axisX = new QBarCategoryAxis();
        axisX->append(built.CategoryLabels);
        axisX->setLabelsVisible(false);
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
        built.Categories = axisX;
    }
    return chart;
}

// A text in a box of the scene: a mark (framed) or a plain label.
void AddText(QGraphicsScene& scene, const QRectF& box, const QString& text, const QFont& font, bool framed,
             qreal rotation = 0) {
    auto* item = new QGraphicsSimpleTextItem(text);
    item->setFont(font);
    item->setBrush(Qt::black);
    item->setZValue(11);
    if (rotation != 0) {
        // Turned to read upwards: the text's top-left corner is the box's
        // bottom-left.
        item->setRotation(rotation);
        item->setPos(box.left(), box.bottom());
    } else {
        item->setPos(box.left() + (framed ? kPad : 0), box.top() + (framed ? 1 : 0));
    }
    if (framed) {
        auto* frame = new QGraphicsRectItem(box);
        frame->setBrush(QColor(255, 255, 225));
        frame->setPen(QPen(Qt::gray, 1));
        frame->setZValue(10);
        scene.addItem(frame);
    }
    scene.addItem(item);
}

QSizeF MarkSize(const QFontMetricsF& metrics, const QString& text) {
    return {metrics.horizontalAdvance(text) + 2 * kPad, metrics.height() + 2};
}

// ------------------------------------------------------------------ legend

// One entry for each slice of a pie, one for each other series.
std::vector<TChartDrawn::Item> LegendEntries(const TChartPlan& plan) {
    std::vector<TChartDrawn::Item> entries;
    for (const TChartPlan::Series& s : plan.AllSeries) {
        if (s.SeriesKind == TChartPlan::Pie)
            for (const TChartPlan::Point& p : s.Points) entries.push_back({p.Label, {}, p.Color});
        else
            entries.push_back({s.Title, {}, s.Color});
    }
    return entries;
}

struct LegendLayout {
    QFont Font;
    int Rows = 0, Columns = 0;
    qreal Line = 0, ColumnWidth = 0;
    QSizeF Size() const { return {Columns * ColumnWidth, Rows * Line}; }
};

constexpr qreal kSwatch = 10, kSwatchGap = 4, kColumnGap = 12;

// Every entry shows, whole: the entries fill columns as high as the room,
// and the font shrinks while the columns would take more than a third of
// the width.
LegendLayout LayOutLegend(const std::vector<TChartDrawn::Item>& entries, const QFont& font, const QSizeF& room) {
    LegendLayout l;
    l.Font = font;
    const int n = int(entries.size());
    if (n == 0) return l;
    for (;;) {
        const QFontMetricsF m(l.Font);
        l.Line = std::max(kSwatch, m.height()) + 3;
        l.Rows = std::max(1, std::min(n, int(room.height() / l.Line)));
        l.Columns = (n + l.Rows - 1) / l.Rows;
        l.Rows = (n + l.Columns - 1) / l.Columns;
        qreal widest = 0;
        for (const auto& e : entries) widest = std::max(widest, m.horizontalAdvance(e.Text));
        l.ColumnWidth = kSwatch + kSwatchGap + std::ceil(widest) + kColumnGap;
        if (l.Size().width() <= room.width() / 3 || pixelsOf(l.Font) <= kSmallestPixels) return l;
        l.Font = smaller(l.Font);
    }
}

void DrawLegend(QGraphicsScene& scene, std::vector<TChartDrawn::Item>& entries, const LegendLayout& l,
                const QPointF& at) {
    const QFontMetricsF m(l.Font);
    for (size_t i = 0; i < entries.size(); ++i) {
        const int col = int(i) / l.Rows, row = int(i) % l.Rows;
        const QPointF topLeft(at.x() + col * l.ColumnWidth, at.y() + row * l.Line);
        auto* swatch = new QGraphicsRectItem(
            QRectF(topLeft.x(), topLeft.y() + (l.Line - kSwatch) / 2, kSwatch, kSwatch));
        swatch->setBrush(entries[i].Color);
        swatch->setPen(QPen(Qt::black, 1));
        scene.addItem(swatch);
        const QRectF text(topLeft.x() + kSwatch + kSwatchGap, topLeft.y() + (l.Line - m.height()) / 2,
                          m.horizontalAdvance(entries[i].Text), m.height());
        AddText(scene, text, entries[i].Text, l.Font, false);
        entries[i].Box = QRectF(topLeft.x(), text.top(), text.right() - topLeft.x(), text.height());
    }
}

// ------------------------------------------------------------------ marks

// The marks of bar and line points, which say what the plan's marks say
// (the toolkit's own labels give only the value): each a box over its
// point, lifted just clear of the marks placed before it that it would
// cover (to the lowest place that covers none). A
// point of no value has none, as a pie's slice of nothing has none.
void AddMarks(QChart* chart, QGraphicsScene& scene, const QFont& font, const std::vector<Marked>& marked,
              std::vector<TChartDrawn::Item>& drawn) {
    const QFontMetricsF metrics(font);
    for (const Marked& m : marked)
        for (size_t i = 0; i < m.Planned->Points.size(); ++i) {
            const TChartPlan::Point& p = m.Planned->Points[i];
            if (p.Value == 0 || p.Mark.isEmpty()) continue;
            const QPointF at = chart->mapToPosition(QPointF(double(i), p.Value), m.Drawn);
            const QSizeF size = MarkSize(metrics, p.Mark);
            const QRectF natural(QPointF(at.x() - size.width() / 2, at.y() - 2 * kGap - size.height()), size);
            // The lowest of the places over the point, and just above each
            // mark placed before, that covers no mark.
            std::vector<qreal> bottoms{natural.bottom()};
            for (const TChartDrawn::Item& other : drawn)
                if (other.Box.top() - kGap - 1 < natural.bottom()) bottoms.push_back(other.Box.top() - kGap - 1);
            std::sort(bottoms.begin(), bottoms.end(), std::greater<>());
            QRectF box = natural;
            for (qreal bottom : bottoms) {
                box.moveBottom(bottom);
                if (std::none_of(drawn.begin(), drawn.end(), [&](const TChartDrawn::Item& other) {
                        return box.intersects(other.Box.adjusted(-kGap, -kGap, kGap, kGap));
                    }))
                    break;
            }
            drawn.push_back({p.Mark, box, QColor()});
            AddText(scene, box, p.Mark, font, true);
        }
}

// A pie's marks stand beside it, on the side of their slice, each joined
// to its slice by a line. As the bars' marks are lifted clear of those
// placed before, each mark here moves clear of the one placed before it on
// its side, in the order of their slices' heights; a side that then runs
// past the plot is pushed back up the same way. The pie shrinks until the
// widest mark fits beside it, and the font until each side's marks fit
// the plot's height.
void AddPieMarks(QChart* chart, QGraphicsScene& scene, QFont font, const DrawnPie& pie,
                 std::vector<TChartDrawn::Item>& drawn) {
    const QRectF plot = chart->plotArea();
    const QPointF centre = plot.center();
    struct Mark {
        QString Text;
        qreal Angle; // radians from twelve o'clock, clockwise
        QRectF Box;
    };
    std::vector<Mark> marks;
    const auto slices = pie.Drawn->slices();
    for (qsizetype i = 0; i < slices.size() && size_t(i) < pie.Planned->Points.size(); ++i) {
        const TChartPlan::Point& p = pie.Planned->Points[size_t(i)];
        if (!pie.Planned->MarksVisible || p.Value == 0 || p.Mark.isEmpty()) continue;
        const qreal degrees = slices[i]->startAngle() + slices[i]->angleSpan() / 2;
        marks.push_back({p.Mark, degrees * std::numbers::pi / 180, {}});
    }
    const qreal reach = 12; // from the pie's edge to its marks
    qreal radius = 0;
    for (;;) {
        const QFontMetricsF metrics(font);
        qreal widest = 0;
        for (const Mark& m : marks) widest = std::max(widest, MarkSize(metrics, m.Text).width());
        radius = std::min(std::min(plot.width(), plot.height()) * 0.4, plot.width() / 2 - widest - reach - 4);
        radius = std::min(radius, plot.height() / 2 - metrics.height() / 2);
        int left = 0, right = 0;
        for (const Mark& m : marks) (std::sin(m.Angle) >= 0 ? right : left)++;
        const bool fits = std::max(left, right) * (metrics.height() + 2 + kGap) <= plot.height();
        if ((fits && radius >= plot.height() / 6) || pixelsOf(font) <= kSmallestPixels) break;
        font = smaller(font);
    }
    radius = std::max<qreal>(radius, 8);
    pie.Drawn->setPieSize(2 * radius / std::min(plot.width(), plot.height()));
    const QFontMetricsF metrics(font);
    for (bool rightSide : {false, true}) {
        std::vector<Mark*> side;
        for (Mark& m : marks)
            if ((std::sin(m.Angle) >= 0) == rightSide) {
                const QPointF anchor = centre + (radius + reach) * QPointF(std::sin(m.Angle), -std::cos(m.Angle));
                const QSizeF size = MarkSize(metrics, m.Text);
                m.Box = QRectF(QPointF(rightSide ? anchor.x() + 2 : anchor.x() - 2 - size.width(),
                                       anchor.y() - size.height() / 2),
                               size);
                side.push_back(&m);
            }
        std::sort(side.begin(), side.end(), [](const Mark* a, const Mark* b) { return a->Box.top() < b->Box.top(); });
        for (size_t k = 0; k < side.size(); ++k) {
            if (side[k]->Box.top() < plot.top()) side[k]->Box.moveTop(plot.top());
            if (k > 0 && side[k]->Box.top() < side[k - 1]->Box.bottom() + kGap + 1)
                side[k]->Box.moveTop(side[k - 1]->Box.bottom() + kGap + 1);
        }
        for (size_t k = side.size(); k-- > 0;) {
            const qreal floor = k + 1 < side.size() ? side[k + 1]->Box.top() - kGap - 1 : plot.bottom();
            if (side[k]->Box.bottom() > floor) side[k]->Box.moveBottom(floor);
        }
    }
    // Moved up or down, a mark may come to lie over the pie: it moves out
    // along its row until it clears the circle its marks stand on.
    for (Mark& m : marks) {
        const qreal dy = m.Box.top() > centre.y()      ? m.Box.top() - centre.y()
                         : m.Box.bottom() < centre.y() ? centre.y() - m.Box.bottom()
                                                       : 0;
        const qreal ring = radius + reach;
        const qreal dx = dy < ring ? std::sqrt(ring * ring - dy * dy) : 0;
        if (std::sin(m.Angle) >= 0)
            m.Box.moveLeft(std::max(m.Box.left(), centre.x() + dx + 2));
        else
            m.Box.moveRight(std::min(m.Box.right(), centre.x() - dx - 2));
    }
    for (const Mark& m : marks) {
        const QPointF edge = centre + radius * QPointF(std::sin(m.Angle), -std::cos(m.Angle));
        const bool right = std::sin(m.Angle) >= 0;
        auto* line = new QGraphicsLineItem(
            QLineF(edge, QPointF(right ? m.Box.left() : m.Box.right(), m.Box.center().y())));
        line->setPen(QPen(Qt::gray, 1));
        line->setZValue(9);
        scene.addItem(line);
        AddText(scene, m.Box, m.Text, font, true);
        drawn.push_back({m.Text, m.Box, QColor()});
    }
}

// ------------------------------------------------------------- categories

// The category labels under the plot, whole: side by side while each fits
// its category's width, else turned to read upwards, the plot giving up
// the height of the longest.
struct CategoryLayout {
    bool Turned = false;
    qreal Height = 0;
};

CategoryLayout LayOutCategories(const QStringList& labels, const QFont& font, qreal plotWidth) {
    const QFontMetricsF m(font);
    qreal widest = 0;
    for (const QString& l : labels) widest = std::max(widest, m.horizontalAdvance(l));
    const qreal slot = labels.isEmpty() ? plotWidth : plotWidth / labels.size();
    if (widest <= slot - 4) return {false, m.height() + 6};
    return {true, widest + 8};
}

void DrawCategories(QChart* chart, QGraphicsScene& scene, const Built& built, const QFont& font,
                    const CategoryLayout& layout, std::vector<TChartDrawn::Item>& drawn) {
    QAbstractSeries* series = nullptr;
    for (auto* s : chart->series())
        if (s->type() != QAbstractSeries::SeriesTypePie) series = s;
    if (!series) return;
    const QFontMetricsF m(font);
    const qreal top = chart->plotArea().bottom() + 4;
    for (qsizetype i = 0; i < built.CategoryLabels.size(); ++i) {
        const QString& text = built.CategoryLabels[i];
        const qreal x = chart->mapToPosition(QPointF(double(i), 0), series).x();
        const qreal w = m.horizontalAdvance(text), h = m.height();
        QRectF box = layout.Turned ? QRectF(x - h / 2, top, h, w) : QRectF(x - w / 2, top, w, h);
        AddText(scene, box, text, font, false, layout.Turned ? -90 : 0);
        drawn.push_back({text, box, QColor()});
    }
}

class ChartsBackend : public TChartBackend {
public:
    void Render(const TChartPlan& plan, QPainter* p, const QRectF& target, TChartDrawn* drawn) override {
        TChartDrawn here;
        TChartDrawn& out = drawn ? *drawn : here;
        Built built;
        std::unique_ptr<QChart> chart(BuildChart(plan, built));
        QGraphicsScene scene;
        scene.addItem(chart.get());
        chart->setGeometry(QRectF(QPointF(0, 0), target.size()));
        scene.setSceneRect(QRectF(QPointF(0, 0), target.size()));
        // Laid out once for the title's and the axes' room, then again with
        // the room the legend and the category labels take.
        chart->layout()->activate();
        QMarginsF margins(8, 8, 8, 8);
        LegendLayout legend;
        if (plan.LegendVisible) {
            out.Legend = LegendEntries(plan);
            const QRectF plot = chart->plotArea();
            const qreal high = target.height() - plot.top() - 8;
            legend = LayOutLegend(out.Legend, plan.Font, QSizeF(target.width(), std::max<qreal>(high, 1)));
            margins.setRight(margins.right() + legend.Size().width());
        }
        CategoryLayout categories;
        if (built.Categories) {
            const qreal plotWidth = chart->plotArea().width() - (margins.right() - 8);
            categories = LayOutCategories(built.CategoryLabels, plan.Font, plotWidth);
            margins.setBottom(margins.bottom() + categories.Height);
        }
        chart->setMargins(margins.toMargins());
        chart->layout()->activate();
        const QRectF plot = chart->plotArea();
        if (plan.LegendVisible && !out.Legend.empty()) {
            const QSizeF size = legend.Size();
            const qreal x = target.width() - 8 - size.width() + kColumnGap / 2;
            const qreal y = std::max(plot.top(), std::min(plot.center().y() - size.height() / 2,
                                                          target.height() - 4 - size.height()));
            DrawLegend(scene, out.Legend, legend, QPointF(x, std::max<qreal>(y, 0)));
        }
        if (built.Categories) DrawCategories(chart.get(), scene, built, plan.Font, categories, out.AxisLabels);
        for (const DrawnPie& pie : built.Pies) AddPieMarks(chart.get(), scene, plan.Font, pie, out.Marks);
        AddMarks(chart.get(), scene, plan.Font, built.MarkedSeries, out.Marks);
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
