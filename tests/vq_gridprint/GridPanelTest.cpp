// A form panel as the grid report's head content: the controls of a strip
// of it copied into a band at their places, the texts each kind of control
// gives, and the text lines the RTF export makes of them.
#include <gtest/gtest.h>

#include <cmath>

#include "ExtCtrls.h"
#include "Forms.h"
#include "Gbk.h"
#include "StdCtrls.h"
#include "vq_gridprint/GridPrintFixture.h"

using namespace vq::gridprint;

namespace {

// Each test builds its controls on a 400 by 120 panel at the form's origin; the form is passed as
// owner of the panel and of every control that Add makes.
struct PanelForm {
    TForm form{nullptr};
    TPanel* panel = new TPanel(&form);
    PanelForm() {
        panel->SetParent(&form);
        panel->SetBounds(0, 0, 400, 120);
    }
    // Creates a control of type T, parents it to the panel and places it, so its Left and Top are
    // panel coordinates, the ones PanelToBand and PanelExprsToBand measure from.
    template <class T>
    T* Add(int left, int top, int width, int height) {
        T* c = new T(&form);
        c->SetParent(panel);
        c->SetBounds(left, top, width, height);
        return c;
    }
};

// Only TQRLabel printables give a text here, in the band's own order; a printable of any other
// kind is passed over, so the result compares the captions alone.
std::vector<std::string> Texts(TQRBand& band) {
    std::vector<std::string> out;
    for (auto& p : band.Printables)
        if (auto* l = dynamic_cast<TQRLabel*>(p.get())) out.push_back(l->Caption);
    return out;
}

TEST(GridPanel, aStripOfThePanelLandsInTheBandAtItsPlace) {
    PanelForm f;
    const char* texts[] = {"早", "中", "晚"};
    const int tops[] = {5, 20, 40};
    for (int i = 0; i < 3; ++i) f.Add<TLabel>(30, tops[i], 60, 16)->SetCaption(texts[i]);
    TVQPrintGrid pg(nullptr);
    TQRBand band(rbChild);
    band.Height = 7;
    // The strip runs from panel y 10 to y 30. The label at 20 starts inside it and is taken. The
    // label at 5 starts above it and the one at 40 below it, so neither is taken, though the one
    // at 5 reaches down to 21.
    pg.PanelToBand(f.panel, 10, &band, 30);
    // The band grows by the strip's height: 7 + (30 - 10) = 27.
    EXPECT_EQ(band.Height, 27);
    ASSERT_EQ(Texts(band), (std::vector<std::string>{"中"}));
    // A control is placed under what the band already held: the old height 7 plus its top within
    // the strip, 20 - 10 = 10.
    EXPECT_EQ(band.Printables[0]->Top, 7 + 10);
    EXPECT_EQ(band.Printables[0]->Left, 30);
    TQRBand none(rbChild);
    // Start 30 and end 10 give a strip of negative height.
    pg.PanelToBand(f.panel, 30, &none, 10);
    EXPECT_TRUE(none.Printables.empty()) << "an end above the start takes nothing";
    EXPECT_EQ(none.Height, 20);
}

TEST(GridPanel, eachKindOfControlGivesItsText) {
    PanelForm f;
    auto* checked = f.Add<TCheckBox>(0, 0, 80, 18);
    checked->SetCaption("可借");
    checked->SetChecked(true);
    f.Add<TCheckBox>(0, 20, 80, 18)->SetCaption("预约");
    auto* chosen = f.Add<TRadioButton>(0, 40, 80, 18);
    chosen->SetCaption("男");
    chosen->SetChecked(true);
    f.Add<TRadioButton>(100, 40, 80, 18)->SetCaption("女");
    f.Add<TEdit>(0, 60, 80, 21)->SetText("R001");
    auto* group = f.Add<TRadioGroup>(0, 85, 200, 30);
    group->SetCaption("类型");
    group->Items()->Add("学生");
    group->Items()->Add("教师");
    group->SetItemIndex(1);
    f.Add<TLabel>(200, 0, 80, 16)->SetVisible(false);
    TVQPrintGrid pg(nullptr);
    TQRBand band(rbChild);
    band.Height = 0;
    // Start and end both 0 take the whole panel, so the band's height becomes the panel's 120.
    pg.PanelToBand(f.panel, 0, &band, 0);
    EXPECT_EQ(band.Height, f.panel->Height()) << "the whole panel";
    // A checked check box gives "√" and an unchecked one "□"; a checked radio button gives "⊙" and
    // an unchecked one "○". A radio group gives its caption and its chosen item, here ItemIndex 1,
    // "教师". The hidden label gives nothing.
    EXPECT_EQ(Texts(band), (std::vector<std::string>{"√ 可借", "□ 预约", "⊙ 男", "○ 女", "R001", "类型 教师"}));
}

TEST(GridPanel, textLinesStartEachTextAtItsColumn) {
    PanelForm f;
    // Column positions are counted in units of the height of "H" in the panel's font, so the edit
    // at 10 units starts in column 10.
    const int unit = QrTextHeight(f.panel->Font()->Name(), f.panel->Font()->Size(), "H");
    f.Add<TLabel>(0, 4, 60, 16)->SetCaption("书名:");
    f.Add<TEdit>(10 * unit, 0, 120, 21)->SetText("红楼梦");
    auto* second = f.Add<TLabel>(0, 90, 60, 16);
    second->SetCaption("第二行");
    TVQPrintGrid pg(nullptr);
    TStringList lines;
    lines.Add("旧的一行");
    // The line added before the call is not among the two lines the call leaves.
    pg.PanelExprsToBand(f.panel, 0, lines, 0);
    // The label at 4 and the edit at 0 share the first line; the second label must lie below the
    // edit's bottom at 21 to start a line of its own.
    ASSERT_GT(second->Top(), 21) << "the second line starts below the edit";
    ASSERT_EQ(lines.Count(), 2) << lines.Text();
    // Position 12 (1-based), after " 书名:" and blanks.
    EXPECT_EQ(Utf8ToGbk(lines.Strings(0)), Utf8ToGbk(" 书名:") + std::string(5, ' ') + Utf8ToGbk("红楼梦"));
    // Each line opens with one blank before its first text.
    EXPECT_EQ(lines.Strings(1), " 第二行");
}

TEST(GridPanel, aHeadPanelStandsInsteadOfTheHeadLines) {
    PanelForm f;
    f.Add<TLabel>(10, 10, 100, 16)->SetCaption("借阅统计表");
    auto data = GridTable(1, 2);
    TVQPrintGrid pg(nullptr);
    PlainPage(pg);
    pg.SetDataSet(data.get());
    // This head expression would print if the head panel did not take the place of the head lines.
    pg.GridHeadExpr.Add("'不印这一行'");
    pg.GridHeadPanel = f.panel;
    pg.SetActive(true);
    ASSERT_TRUE(pg.Active());
    // Prepare lays out the pages, so Page(0) holds the text the printer would draw.
    pg.Report()->Prepare();
    std::vector<std::string> texts;
    for (const TMetafileRecord* r : pg.Report()->Printer().Page(0)->TextRecords()) texts.push_back(r->Text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "借阅统计表"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "不印这一行"), texts.end());
    pg.SetActive(false);
}

// Shapes and pictures of the head and foot panels print with the report:
// a shape as a rectangle or an ellipse in its own colours behind the texts
// of its band, a picture at its own size, centred or stretched, each at
// its place on the panel measured from the band's top.
TEST(GridPanel, shapesAndPicturesOfThePanelsPrintAtTheirPlaces) {
    PanelForm head;
    head.Add<TLabel>(100, 12, 100, 16)->SetCaption("借阅统计表");
    auto* ring = head.Add<TShape>(20, 8, 60, 30);
    ring->SetShape(stEllipse);
    ring->Brush()->SetColor(clYellow);
    ring->Pen()->SetColor(clRed);
    ring->Pen()->SetWidth(2);
    auto* box = head.Add<TShape>(90, 5, 150, 26);
    box->SetShape(stRoundRect);
    box->Brush()->SetStyle(bsClear);
    auto* logo = head.Add<TImage>(300, 4, 40, 20);
    logo->Picture()->Bitmap()->SetSize(8, 6);
    logo->SetStretch(true);
    PanelForm foot;
    auto* stamp = foot.Add<TImage>(10, 2, 30, 30);
    stamp->Picture()->Bitmap()->SetSize(10, 10);
    stamp->SetCenter(true);
    auto* square = foot.Add<TShape>(300, 10, 20, 20);
    square->SetShape(stSquare);
    square->SetVisible(false);

    auto data = GridTable(1, 2);
    TVQPrintGrid pg(nullptr);
    PlainPage(pg);
    pg.Page.LeftMargin = 10;
    pg.SetDataSet(data.get());
    pg.GridHeadPanel = head.panel;
    pg.GridFootPanel = foot.panel;
    pg.SetActive(true);
    ASSERT_TRUE(pg.Active());
    pg.Report()->Prepare();
    const TMetafile& page = *pg.Report()->Printer().Page(0);
    const int left = int(std::lround(10 / 25.4 * 96)), top = int(std::lround(10 / 25.4 * 96));

    // The head panel fills the page header from its top.
    std::vector<const TMetafileRecord*> figures, pictures;
    int firstText = -1, index = 0;
    for (const TMetafileRecord& r : page.Records()) {
        if (r.Kind == mrEllipse || r.Kind == mrRectangle) figures.push_back(&r);
        if (r.Kind == mrImage) pictures.push_back(&r);
        if (r.Kind == mrText && firstText < 0) firstText = index;
        ++index;
    }
    ASSERT_EQ(figures.size(), 2u) << "an invisible shape prints nothing";
    EXPECT_EQ(figures[0]->Kind, mrEllipse);
    // The ellipse keeps its panel box, 60 by 30 at (20, 8), moved by the margins: from (58, 46) to
    // (118, 76).
    EXPECT_EQ(figures[0]->Bounds, (TRect{left + 20, top + 8, left + 80, top + 38}));
    EXPECT_EQ(figures[0]->BrushColor, clYellow);
    EXPECT_EQ(figures[0]->PenColor, clRed);
    EXPECT_EQ(figures[0]->PenWidth, 2);
    EXPECT_EQ(figures[1]->Kind, mrRectangle) << "a rounded rectangle prints as a rectangle";
    EXPECT_EQ(figures[1]->Bounds, (TRect{left + 90, top + 5, left + 240, top + 31}));
    EXPECT_EQ(figures[1]->BrushStyle, bsClear);
    // The pointer difference is the rectangle's index in Records(); a smaller index than the first
    // text means it is drawn first, under the label.
    EXPECT_LT(figures[1] - page.Records().data(), firstText) << "shapes lie behind the label";

    ASSERT_EQ(pictures.size(), 2u);
    // Stretched, the 8 by 6 bitmap fills the control's 40 by 20 box.
    EXPECT_EQ(pictures[0]->Bounds, (TRect{left + 300, top + 4, left + 340, top + 24})) << "stretched over its box";
    ASSERT_TRUE(pictures[0]->Image);
    // The foot panel lands in the band under the rows, its picture centred
    // in its 30 pixels.
    const TMetafileRecord* lastRow = nullptr;
    for (const TMetafileRecord* r : page.TextRecords())
        if (r->Text == "r2c0") lastRow = r;
    ASSERT_NE(lastRow, nullptr);
    // Centred, the 10 by 10 bitmap sits in its 30-pixel box at 10 + (30 - 10) / 2 = 20 from the
    // panel's edge.
    EXPECT_EQ(pictures[1]->Bounds.Left, left + 10 + 10);
    EXPECT_EQ(pictures[1]->Bounds.Width(), 10);
    EXPECT_EQ(pictures[1]->Bounds.Height(), 10);
    // The foot band follows the data rows, so its picture starts below the clip of the last row,
    // "r2c0".
    EXPECT_GT(pictures[1]->Bounds.Top, lastRow->Clip.Bottom) << "below the rows";
    pg.SetActive(false);
}

}  // namespace

// A label of the panel and the page title print in a copy of their font:
// its style and colour too, not only its face and size.
TEST(GridPanel, labelsAndTitlesPrintInTheirFontsStyleAndColour) {
    PanelForm head;
    auto* label = head.Add<TLabel>(10, 4, 100, 16);
    label->SetCaption("借阅统计表");
    label->Font()->SetStyle(TFontStyles() << fsBold << fsItalic);
    label->Font()->SetColor(clRed);

    auto data = GridTable(1, 2);
    TVQPrintGrid pg(nullptr);
    PlainPage(pg);
    pg.SetDataSet(data.get());
    pg.PageTitle1 = "馆藏清单";
    pg.PageTitle1Font.SetStyle(TFontStyles() << fsBold);
    pg.PageTitle1Font.SetColor(clBlue);
    pg.GridHeadPanel = head.panel;
    pg.SetActive(true);
    ASSERT_TRUE(pg.Active());
    pg.Report()->Prepare();
    const TMetafile& page = *pg.Report()->Printer().Page(0);
    const TMetafileRecord* title = nullptr;
    const TMetafileRecord* caption = nullptr;
    // Only text records are looked at, and the last record with each text is the one checked.
    for (const TMetafileRecord& r : page.Records()) {
        if (r.Kind != mrText) continue;
        if (r.Text == "馆藏清单") title = &r;
        if (r.Text == "借阅统计表") caption = &r;
    }
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->FontStyle.Contains(fsBold));
    EXPECT_EQ(title->FontColor, clBlue);
    ASSERT_TRUE(caption);
    EXPECT_TRUE(caption->FontStyle.Contains(fsBold));
    EXPECT_TRUE(caption->FontStyle.Contains(fsItalic));
    EXPECT_EQ(caption->FontColor, clRed);
}
