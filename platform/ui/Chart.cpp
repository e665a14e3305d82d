// The chart: its series and their points here, the drawing in the chart
// module (ChartBackend.h, Qt Charts), opened at the first chart drawn. Each
// Draw hands the module a plan of the series, which it paints onto the
// canvas's painter (or, for a canvas without one such as the recorder,
// into an image first), so screen, printer and bitmap output share one path
// and hold no Qt state between paints.
#include "Chart.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

#include "DB.h"
#include "Dialogs.h"
#include "Printers.h"
#include "QueueCall.h"
#include "ScopeExit.h"
#include "SysUtils.h"
#include "Canvas_p.h"
#include "ChartBackend.h"
#include "PlatformModule.h"

namespace {

// The palette points take when they bring no colour of their own: 24
// colours, each far from the others (100 apart in RGB at the least) and
// from a white or grey ground (120), so that the 22 top classes of the
// shipped tree and 未归类 each have a slice of their own colour and none
// vanishes into the background. The first are those charts have always
// begun with.
constexpr TColor kPalette[] = {clRed,          clGreen,           clYellow,          clBlue,           clFuchsia,
                               clTeal,         clNavy,            clMaroon,          clLime,           clOlive,
                               clPurple,       clAqua,            clGray,            RGB(255, 128, 0), RGB(30, 144, 255),
                               RGB(250, 128, 114), RGB(186, 85, 211), RGB(0, 255, 127), RGB(127, 255, 0), RGB(64, 192, 64),
                               RGB(64, 64, 192), RGB(192, 64, 64), RGB(192, 192, 64), clBlack};

// Keeps chart series as lists of points (value, label, colour), filled by Add or read from a
// dataset field, and a chart holding series pointers that is kept in step with each series's
// back-pointer. Every change to a series invalidates its chart. Draw opens the chart module
// through ChartBackend, builds a TChartPlan of the active series at 96 dpi, and has the module
// render it either straight onto the canvas painter or into an image that is then copied to the
// canvas. Layout renders the same plan offscreen to report the boxes of legend entries, marks and
// axis labels, while CreateBitmap, SaveToBitmapFile and Print all go through Draw. Palette indices
// wrap, so index 25 takes the second colour.
TColor PaletteColor(int i) { return kPalette[size_t(i) % std::size(kPalette)]; }

// fromStdString reads the bytes as UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }

} // namespace

// ------------------------------------------------------------------ series

TChartSeries::TChartSeries(TComponent* AOwner) : TComponent(AOwner) {}

// The series detaches from both its chart and its data source, so neither keeps a pointer to it.
TChartSeries::~TChartSeries() {
    if (chart_) chart_->RemoveSeries(this);
    if (dataSource_) dataSource_->RemoveFreeNotification(this);
}

// RemoveSeries clears chart_ and AddSeries sets it, so passing null simply detaches the series.
void TChartSeries::SetParentChart(TChart* chart) {
    if (chart == chart_) return;
    if (chart_) chart_->RemoveSeries(this);
    if (chart) chart->AddSeries(this);
}

// A series without a chart changes silently; only a chart gets repainted.
void TChartSeries::Changed() {
    if (chart_) chart_->Invalidate();
}

void TChartSeries::SetTitle(const std::string& v) {
    title_ = v;
    Changed();
}
void TChartSeries::SetSeriesColor(TColor v) {
    color_ = v;
    Changed();
}
void TChartSeries::SetActive(bool v) {
    active_ = v;
    Changed();
}

void TChartSeries::SetDataSource(TDataSet* ds) {
    if (ds == dataSource_) return;
    if (dataSource_) dataSource_->RemoveFreeNotification(this);
    dataSource_ = ds;
    // The free notification lets Notification drop the dataset when it is destroyed. The points
    // are reloaded at once.
    if (ds) ds->FreeNotification(this);
    CheckDataSource();
}

// Changing a field name does not reload the points; CheckDataSource or RefreshData does.
void TChartSeries::SetXLabelsSource(const std::string& field) { xLabels_ = field; }
void TChartSeries::SetYValuesSource(const std::string& field) { yValues_ = field; }

void TChartSeries::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == dataSource_) {
        dataSource_ = nullptr;
        // The points loaded from the dataset are discarded along with it.
        points_.clear();
        Changed();
    }
}

void TChartSeries::CheckDataSource() {
    // With no source or no Y field, the current points are left untouched; an inactive dataset
    // empties them.
    if (!dataSource_ || yValues_.empty()) return;
    points_.clear();
    if (!dataSource_->Active()) {
        Changed();
        return;
    }
    TField* yf = dataSource_->FieldByName(yValues_);
    TField* xf = xLabels_.empty() ? nullptr : dataSource_->FieldByName(xLabels_);
    // The bookmark lets the dataset return to the current record once the walk from First to Eof
    // is done.
    TBookmark mark = dataSource_->GetBookmark();
    {
        TDisableControls still(dataSource_);
        dataSource_->First();
        while (!dataSource_->Eof()) {
            // Loaded points use clDefault, so their colour comes from ValueColor's fallbacks.
            points_.push_back({yf->AsFloat(), xf ? xf->AsString() : std::string(), clDefault});
            dataSource_->Next();
        }
        // The dataset moves back only when the bookmark is still valid; otherwise it stays at Eof.
        if (!mark.empty() && dataSource_->BookmarkValid(mark)) dataSource_->GotoBookmark(mark);
    }
    Changed();
}

int TChartSeries::Add(double value, const std::string& label, TColor color) {
    points_.push_back({value, label, color});
    Changed();
    // Returns the index of the new point.
    return int(points_.size()) - 1;
}

void TChartSeries::Delete(int index) {
    if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", index));
    points_.erase(points_.begin() + index);
    Changed();
}

void TChartSeries::Clear() {
    points_.clear();
    Changed();
}

double TChartSeries::YValue(int index) const {
    if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", index));
    return points_[size_t(index)].value;
}

const std::string& TChartSeries::XLabel(int index) const {
    if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", index));
    return points_[size_t(index)].label;
}

void TChartSeries::SetXLabel(int index, const std::string& label) {
    if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", index));
    points_[size_t(index)].label = label;
    Changed();
}

TColor TChartSeries::ValueColor(int index) const {
    // at() throws std::out_of_range for a bad index. The order is: the point's own colour, then
    // the series colour except for pies, then the palette by index, so pie slices stay distinct
    // even when the series has a colour.
    const Point& p = points_.at(size_t(index));
    if (p.color != clDefault) return p.color;
    if (SeriesKind() != skPie && color_ != clDefault) return color_;
    return PaletteColor(index);
}

double TChartSeries::Total() const {
    double t = 0;
    // Absolute values are summed, so negative points still count toward the percentages.
    for (auto& p : points_) t += std::abs(p.value);
    return t;
}

std::string TChartSeries::MarkText(int index) const {
    const Point& p = points_.at(size_t(index));
    double total = Total();
    // Values 30, -10 and 60 give a total of 100, so index 1 shows 10 percent. A total of zero
    // shows 0 instead of dividing.
    std::string percent = FormatFloat("##0.## %", total == 0 ? 0.0 : std::abs(p.value) * 100.0 / total);
    std::string value = FormatFloat("#,##0.###", p.value);
    switch (marks_.Style) {
    case smsValue: return value;
    case smsPercent: return percent;
    case smsLabel:
    case smsLegend: return p.label.empty() ? value : p.label;
    case smsLabelPercent: return p.label + " " + percent;
    case smsLabelValue: return p.label + " " + value;
    case smsPercentTotal: return percent + " of " + FormatFloat("#,##0.###", total);
    case smsLabelPercentTotal: return p.label + " " + percent + " of " + FormatFloat("#,##0.###", total);
    // The point's index stands in for an X value.
    case smsXValue: return std::to_string(index);
    }
    return value;
}

// ------------------------------------------------------------------ chart

TChartTitle::TChartTitle() : text_(std::make_unique<TStringList>()), font_(std::make_unique<TFont>()) {
    font_->SetColor(clBlue);
}

// The widget behind the control needs the application object first.
TChart::TChart(TComponent* AOwner) : TCustomControl((EnsureGuiApplication(), AOwner)) { SetColor(clBtnFace); }

TChart::~TChart() {
    // The chart clears each series' back-pointer without deleting the series, so a series
    // destroyed later does not call back into the freed chart.
    for (auto* s : series_) s->chart_ = nullptr;
}

TChartSeries* TChart::Series(int index) const {
    if (index < 0 || index >= SeriesCount()) throw EListError(Format("List index out of bounds (%d)", index));
    return series_[size_t(index)];
}

void TChart::AddSeries(TChartSeries* s) {
    // Null is ignored, and so is a series already on this chart; a series on another chart is
    // moved here.
    if (!s || s->chart_ == this) return;
    if (s->chart_) s->chart_->RemoveSeries(s);
    series_.push_back(s);
    s->chart_ = this;
    Invalidate();
}

void TChart::RemoveSeries(TChartSeries* s) {
    auto it = std::find(series_.begin(), series_.end(), s);
    if (it == series_.end()) return;
    series_.erase(it);
    s->chart_ = nullptr;
    Invalidate();
}

void TChart::RemoveAllSeries() {
    while (!series_.empty()) RemoveSeries(series_.back());
}

void TChart::FreeAllSeries() {
    // A copy is taken because RemoveAllSeries empties series_. Each series is detached before it
    // is deleted, so its destructor finds no chart.
    std::vector<TChartSeries*> all = series_;
    RemoveAllSeries();
    for (auto* s : all) delete s;
}

void TDBChart::RefreshData() {
    // Every series reloads from its own data source before one repaint.
    for (int i = 0; i < SeriesCount(); ++i) Series(i)->CheckDataSource();
    Invalidate();
}

TChartBackend* ChartBackend(std::string& why) {
    static TChartBackend* backend = nullptr;
    static std::string failure;
    static int openedIn = -1;
    // The module is opened once per module generation, failure included; the failure text is kept
    // and handed back on every call.
    if (openedIn != PlatformModuleGeneration()) {
        openedIn = PlatformModuleGeneration();
        failure.clear();
        backend = static_cast<TChartBackend*>(OpenPlatformModule(kChartModuleFile, failure));
    }
    why = failure;
    return backend;
}

namespace {

// The chart as the module draws it: its active series, their points'
// colours after the palette, and the fonts at dpi.
TChartPlan PlanOf(TChart* c, const std::vector<TChartSeries*>& series, int dpi) {
    TChartPlan plan;
    plan.Background = ToQColor(c->Color());
    TChartTitle* title = c->Title();
    if (title->Visible)
        for (int i = 0; i < title->Text()->Count(); ++i) plan.Title << Q(title->Text()->Strings(i));
    if (!plan.Title.isEmpty()) {
        TFont tf;
        tf.Assign(title->Font());
        plan.TitleFont = ToQFont(tf, dpi);
        plan.TitleColor = ToQColor(title->Font()->Color());
    }
    plan.LegendVisible = c->Legend()->Visible;
    plan.Font = ToQFont(*c->Font(), dpi);
    // Colours are assigned by position in the full list, including inactive series, so hiding one
    // series does not shift the colours of the others.
    for (size_t k = 0; k < series.size(); ++k) {
        TChartSeries* s = series[k];
        if (!s->Active()) continue;
        TChartPlan::Series& out = plan.AllSeries.emplace_back();
        out.SeriesKind = s->SeriesKind() == TChartSeries::skPie  ? TChartPlan::Pie
                         : s->SeriesKind() == TChartSeries::skBar ? TChartPlan::Bar
                                                                  : TChartPlan::Line;
        out.Title = Q(s->Title());
        out.Color = ToQColor(s->SeriesColor() != clDefault ? s->SeriesColor() : PaletteColor(int(k)));
        out.MarksVisible = s->Marks().Visible;
        for (int i = 0; i < s->Count(); ++i)
            out.Points.push_back({s->YValue(i), Q(s->XLabel(i)), Q(s->MarkText(i)), ToQColor(s->ValueColor(i))});
    }
    return plan;
}

// Without the module a chart shows its ground, and the person is told
// once, after the paint that found it missing.
int toldIn = -1; // the module generation the person was told in

void TellChartsUnavailable(TControl* chart, const std::string& why) {
    // This is checked again inside the queued call because several paints may queue calls before
    // the first one runs.
    if (toldIn == PlatformModuleGeneration()) return;
    QueueCall(chart, [why] {
        if (toldIn == PlatformModuleGeneration()) return;
        toldIn = PlatformModuleGeneration();
        ShowMessage(std::string("无法载入图表组件 ") + kChartModuleFile + "，图表无法显示。\n" + why);
    });
}

} // namespace

void TChart::Draw(TCanvas* canvas, const TRect& r) {
    if (IsRectEmpty(r)) return;
    int dpi = canvas->d()->dpi;
    // A printer page is large in pixels; the chart is laid out at screen
    // size and scaled so that text keeps its proportion to the plot.
    double scale = dpi > 96 ? dpi / 96.0 : 1.0;
    std::string why;
    TChartBackend* charts = ChartBackend(why);
    if (!charts) {
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(r);
        TellChartsUnavailable(this, why);
        return;
    }
    // The plan uses 96 dpi fonts because the painter scale supplies the extra resolution. An
    // 800×600 rect at 192 dpi is laid out as 400×300.
    const TChartPlan plan = PlanOf(this, series_, 96);
    QRectF logical(0, 0, r.Width() / scale, r.Height() / scale);
    // A recording canvas takes the image route even when it has a painter.
    QPainter* p = canvas->d()->recording() ? nullptr : canvas->d()->painter();
    if (p) {
        p->save();
        // IntersectClip keeps whatever clip the painter already has.
        p->setClipRect(QRect(r.Left, r.Top, r.Width(), r.Height()), Qt::IntersectClip);
        p->translate(r.Left, r.Top);
        p->scale(scale, scale);
        charts->Render(plan, p, logical, nullptr);
        p->restore();
        return;
    }
    // The image is first filled with the chart colour, then ended before it is copied onto the
    // canvas.
    QImage img(r.Width(), r.Height(), QImage::Format_RGB32);
    img.fill(ToQColor(Color()));
    QPainter ip(&img);
    ip.scale(scale, scale);
    charts->Render(plan, &ip, logical, nullptr);
    ip.end();
    CanvasDrawImage(canvas, img, r, false, clNone);
}

TChartLayout TChart::Layout(int w, int h) {
    TChartLayout layout;
    layout.Background = Color();
    std::string why;
    TChartBackend* charts = ChartBackend(why);
    // Without the module, or with a non-positive size, only the background is filled in.
    if (!charts || w <= 0 || h <= 0) return layout;
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(ToQColor(Color()));
    QPainter ip(&img);
    TChartDrawn drawn;
    charts->Render(PlanOf(this, series_, 96), &ip, QRectF(0, 0, w, h), &drawn);
    ip.end();
    auto items = [](const std::vector<TChartDrawn::Item>& from) {
        std::vector<TChartLayout::Item> to;
        for (const TChartDrawn::Item& i : from) {
            const QRect r = i.Box.toAlignedRect();
            // QRect's right and bottom edges are inclusive, so one is added to each to make
            // TRect's exclusive edges. Red goes in the low byte and blue in the third; an invalid
            // colour becomes clNone.
            to.push_back({i.Text.toStdString(), Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1),
                          i.Color.isValid() ? TColor(i.Color.red() | i.Color.green() << 8 | i.Color.blue() << 16)
                                            : clNone});
        }
        return to;
    };
    layout.Legend = items(drawn.Legend);
    layout.Marks = items(drawn.Marks);
    layout.AxisLabels = items(drawn.AxisLabels);
    return layout;
}

std::unique_ptr<TBitmap> TChart::CreateBitmap(int w, int h) {
    auto b = std::make_unique<TBitmap>();
    // A zero or negative size falls back to the control's own size.
    b->SetSize(w > 0 ? w : Width(), h > 0 ? h : Height());
    Draw(b->Canvas(), Rect(0, 0, b->Width(), b->Height()));
    return b;
}

void TChart::SaveToBitmapFile(const std::string& fileName) { CreateBitmap()->SaveToFile(fileName); }

void TChart::Print() {
    TPrinter* printer = Printer();
    int w = std::max(1, Width()), h = std::max(1, Height());
    int pw = printer->PageWidth(), ph = printer->PageHeight();
    int margin = pw / 20;
    // The margin is 1/20 of the page width on every side, and fit keeps the aspect ratio. A
    // 400×300 chart on a 4800×6400 page gets margin 240 and fit min(10.8, 19.73) = 10.8, which is
    // 4320×3240.
    double fit = std::min(double(pw - 2 * margin) / w, double(ph - 2 * margin) / h);
    printer->BeginDoc();
    // If Draw throws, the print job is aborted; on success the guard is dismissed before EndDoc.
    ScopeExit abort([printer] { printer->Abort(); });
    Draw(printer->Canvas(), Bounds(margin, margin, int(w * fit), int(h * fit)));
    abort.Dismiss();
    printer->EndDoc();
}

void TChart::Paint() { Draw(Canvas(), ClientRect()); }
