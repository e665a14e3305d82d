// A form panel as the grid report's head content: the controls of a strip
// of it copied into a band at their places, the texts each kind of control
// gives, and the text lines the RTF export makes of them.
#include <gtest/gtest.h>

#include "ExtCtrls.h"
#include "Forms.h"
#include "Gbk.h"
#include "StdCtrls.h"
#include "vq_gridprint/GridPrintFixture.h"

using namespace vq::gridprint;

namespace {

struct PanelForm {
    TForm form{nullptr};
    TPanel* panel = new TPanel(&form);
    PanelForm() {
        panel->SetParent(&form);
        panel->SetBounds(0, 0, 400, 120);
    }
    template <class T>
    T* Add(int left, int top, int width, int height) {
        T* c = new T(&form);
        c->SetParent(panel);
        c->SetBounds(left, top, width, height);
        return c;
    }
};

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
    pg.PanelToBand(f.panel, 10, &band, 30);
    EXPECT_EQ(band.Height, 27);
    ASSERT_EQ(Texts(band), (std::vector<std::string>{"中"}));
    EXPECT_EQ(band.Printables[0]->Top, 7 + 10);
    EXPECT_EQ(band.Printables[0]->Left, 30);
    TQRBand none(rbChild);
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
    pg.PanelToBand(f.panel, 0, &band, 0);
    EXPECT_EQ(band.Height, f.panel->Height()) << "the whole panel";
    EXPECT_EQ(Texts(band), (std::vector<std::string>{"√ 可借", "□ 预约", "⊙ 男", "○ 女", "R001", "类型 教师"}));
}

TEST(GridPanel, textLinesStartEachTextAtItsColumn) {
    PanelForm f;
    const int unit = QrTextHeight(f.panel->Font()->Name(), f.panel->Font()->Size(), "H");
    f.Add<TLabel>(0, 4, 60, 16)->SetCaption("书名:");
    f.Add<TEdit>(10 * unit, 0, 120, 21)->SetText("红楼梦");
    auto* second = f.Add<TLabel>(0, 90, 60, 16);
    second->SetCaption("第二行");
    TVQPrintGrid pg(nullptr);
    TStringList lines;
    lines.Add("旧的一行");
    pg.PanelExprsToBand(f.panel, 0, lines, 0);
    ASSERT_GT(second->Top(), 21) << "the second line starts below the edit";
    ASSERT_EQ(lines.Count(), 2) << lines.Text();
    // Position 12 (1-based), after " 书名:" and blanks.
    EXPECT_EQ(Utf8ToGbk(lines.Strings(0)), Utf8ToGbk(" 书名:") + std::string(5, ' ') + Utf8ToGbk("红楼梦"));
    EXPECT_EQ(lines.Strings(1), " 第二行");
}

TEST(GridPanel, aHeadPanelStandsInsteadOfTheHeadLines) {
    PanelForm f;
    f.Add<TLabel>(10, 10, 100, 16)->SetCaption("借阅统计表");
    auto data = GridTable(1, 2);
    TVQPrintGrid pg(nullptr);
    PlainPage(pg);
    pg.SetDataSet(data.get());
    pg.GridHeadExpr.Add("'不印这一行'");
    pg.GridHeadPanel = f.panel;
    pg.SetActive(true);
    ASSERT_TRUE(pg.Active());
    pg.Report()->Prepare();
    std::vector<std::string> texts;
    for (const TMetafileRecord* r : pg.Report()->Printer().Page(0)->TextRecords()) texts.push_back(r->Text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "借阅统计表"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "不印这一行"), texts.end());
    pg.SetActive(false);
}

}  // namespace
