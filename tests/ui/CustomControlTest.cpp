// A custom control's frame, client area and scroll bars sit where the
// toolkit's own scroll area puts them, in every mix of bars and border: the
// control lays them out itself, so a panel need not build bars it never
// shows, and must look no different for it.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWidget>

#include "Controls_p.h"
#include "Forms.h"
#include "TestKit.h"

namespace {

struct FrameCase {
    const char* name;
    TScrollStyle bars;
    TBorderStyle border;
};

class CustomControlFrame : public ::testing::TestWithParam<FrameCase> {};

// A bar's rectangle in the coordinates of the widget holding the control,
// or an empty one where no bar shows.
QRect BarRect(QWidget* in, QWidget* outer, Qt::Orientation o) {
    for (QScrollBar* b : outer->findChildren<QScrollBar*>())
        if (b->orientation() == o && b->isVisibleTo(outer)) return QRect(b->mapTo(in, QPoint(0, 0)), b->size());
    return {};
}

TEST_P(CustomControlFrame, placesClientAndBarsAsAScrollAreaWould) {
    const FrameCase& c = GetParam();
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    TCustomControl control(&form);
    control.SetParent(&form);
    control.SetBounds(10, 20, 200, 120);
    control.SetBorderStyle(c.border);
    control.SetScrollBars(c.bars);

    // The reference: a scroll area given the same frame and bars.
    QWidget* host = ClientWidgetOf(&form);
    QAbstractScrollArea reference(host);
    reference.setFrameStyle(c.border == bsNone ? QFrame::NoFrame : int(QFrame::Panel) | int(QFrame::Sunken));
    reference.setLineWidth(c.border == bsNone ? 0 : 2);
    const bool h = c.bars == ssHorizontal || c.bars == ssBoth;
    const bool v = c.bars == ssVertical || c.bars == ssBoth;
    reference.setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    reference.setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    reference.setGeometry(10, 20, 200, 120);

    ShowAndActivate(&form);
    ProcessEvents();
    QWidget* outer = WidgetOf(&control);
    ASSERT_EQ(outer->geometry(), reference.geometry());
    EXPECT_EQ(ClientWidgetOf(&control)->geometry(), reference.viewport()->geometry());
    const QSize client = reference.viewport()->size();
    EXPECT_EQ(control.ClientRect(), Rect(0, 0, client.width(), client.height()));
    EXPECT_EQ(BarRect(host, outer, Qt::Horizontal), BarRect(host, &reference, Qt::Horizontal));
    EXPECT_EQ(BarRect(host, outer, Qt::Vertical), BarRect(host, &reference, Qt::Vertical));
    EXPECT_EQ(BarRect(host, outer, Qt::Horizontal).isEmpty(), !h);
    EXPECT_EQ(BarRect(host, outer, Qt::Vertical).isEmpty(), !v);
}

INSTANTIATE_TEST_SUITE_P(Rows, CustomControlFrame,
                         ::testing::Values(FrameCase{"plain", ssNone, bsNone}, FrameCase{"framed", ssNone, bsSingle},
                                           FrameCase{"horizontal", ssHorizontal, bsNone},
                                           FrameCase{"framedVertical", ssVertical, bsSingle},
                                           FrameCase{"both", ssBoth, bsNone},
                                           FrameCase{"framedBoth", ssBoth, bsSingle}),
                         [](const auto& info) { return std::string(info.param.name); });

// Code measuring a control before its window first shows (a grid counting
// its visible rows) sees the client a new scroll area has.
TEST(CustomControlFrame, anUnshownControlsClientIsANewScrollAreasViewport) {
    TCustomControl control(nullptr);
    QAbstractScrollArea reference;
    reference.setFrameStyle(QFrame::NoFrame);
    reference.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    reference.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QSize client = reference.viewport()->size();
    EXPECT_EQ(control.ClientRect(), Rect(0, 0, client.width(), client.height()));
    control.SetBounds(0, 0, 150, 90);
    // Sized while hidden, the control hears of it at once; so does the
    // reference here.
    const QSize was = reference.size();
    reference.setGeometry(0, 0, 150, 90);
    QResizeEvent resized(reference.size(), was);
    QCoreApplication::sendEvent(&reference, &resized);
    EXPECT_EQ(control.ClientRect(), Rect(0, 0, reference.viewport()->width(), reference.viewport()->height()));
}

// A control that scrolls hears its bars: a click on the vertical bar's
// lower end is a line down, reported with the bar's new position.
class Scroller : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    std::vector<std::pair<TScrollCode, int>> heard;

protected:
    void ScrollBarChanged(TScrollBarKind kind, TScrollCode code, int pos) override {
        if (kind == sbVertical) heard.push_back({code, pos});
    }
};

TEST(CustomControlBars, aClickOnABarReachesTheControl) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    Scroller control(&form);
    control.SetParent(&form);
    control.SetBounds(10, 10, 200, 150);
    control.SetScrollBars(ssVertical);
    control.SetScrollRange(sbVertical, 0, 100, 10);
    ShowAndActivate(&form);
    QScrollBar* bar = nullptr;
    for (QScrollBar* b : WidgetOf(&control)->findChildren<QScrollBar*>())
        if (b->orientation() == Qt::Vertical) bar = b;
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    SendClickToWidget(bar, QPoint(bar->width() / 2, bar->height() - 3));
    ASSERT_FALSE(control.heard.empty());
    EXPECT_EQ(control.heard.front().first, scLineDown);
    EXPECT_EQ(control.heard.front().second, 1);
    EXPECT_EQ(control.GetScrollPos(sbVertical), 1);
}

} // namespace
