// What TChart asks of the chart module (PlatformModule.h): a chart given
// as plain values (what Chart.cpp reads off its series) drawn on a
// painter. Behind it, Qt Charts; only standard and Qt Gui types cross.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

struct TChartPlan {
    enum Kind { Pie, Bar, Line };
    struct Point {
        double Value = 0;
        QString Label; // the category
        QString Mark;  // what the point's mark says
        QColor Color;
    };
    // Active series only, in their order.
    struct Series {
        Kind SeriesKind = Bar;
        QString Title;
        QColor Color;
        bool MarksVisible = true;
        std::vector<Point> Points;
    };
    QColor Background;
    QStringList Title; // no lines: no title
    QFont TitleFont;
    QColor TitleColor;
    bool LegendVisible = true;
    QFont Font; // legend, marks and axes
    std::vector<Series> AllSeries;
};

// Where the chart put its texts, in the coordinates of the target it was
// laid out in: each legend entry (its swatch's colour, swatch and text
// together), each mark's box, each category label of the axis. A text is
// as drawn, so an elided one shows its dots.
struct TChartDrawn {
    struct Item {
        QString Text;
        QRectF Box;
        QColor Color;
    };
    std::vector<Item> Legend, Marks, AxisLabels;
};

class TChartBackend {
public:
    virtual ~TChartBackend() = default;
    // Lays the chart out at target's size and paints it there; the
    // painter's state is as it was afterwards. drawn, when given, is told
    // where the texts went.
    virtual void Render(const TChartPlan& plan, QPainter* painter, const QRectF& target, TChartDrawn* drawn) = 0;
};

// The chart module's backend, opened on the first call; nullptr, with the
// reason in `why`, when the module cannot be opened (each later call gives
// the same answer without trying again).
TChartBackend* ChartBackend(std::string& why);
