// The designer window's tool-bar buttons as a person sees them: a picture
// on every button and no word, each its own, with its words in the hint;
// the built-page bar shows words and pictures both. A pictured button
// still runs its command when pressed. What stood on the screen is read
// back by ImageMagick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DialogSeam.h"
#include "TestKit.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/model/RM_Report.h"
#include "report/preview/RM_Preview.h"
#include "report_designer/Designing.h"
#include "support/ReportOutput.h"
#include "support/ScreenShot.h"

namespace {

// Whether the glyph stands whole within area of the shot (all of it when
// empty), its see-through pixels (the colour of its bottom-left one) left
// out of the match.
bool pictureShown(const Shot& s, TBitmap* g, TRect area = {}) {
    if (IsRectEmpty(area)) area = TRect(0, 0, s.Width, s.Height);
    TCanvas* c = g->Canvas();
    const TColor key = c->Pixels(0, g->Height() - 1);
    for (int y = std::max(0, area.Top); y + g->Height() <= std::min(s.Height, area.Bottom); ++y)
        for (int x = std::max(0, area.Left); x + g->Width() <= std::min(s.Width, area.Right); ++x) {
            bool same = true;
            for (int j = 0; same && j < g->Height(); ++j)
                for (int i = 0; same && i < g->Width(); ++i) {
                    const TColor p = c->Pixels(i, j);
                    same = p == key || p == s.At(x + i, y + j);
                }
            if (same) return true;
        }
    return false;
}

bool samePixels(TBitmap* a, TBitmap* b) {
    if (a->Width() != b->Width() || a->Height() != b->Height()) return false;
    for (int y = 0; y < a->Height(); ++y)
        for (int x = 0; x < a->Width(); ++x)
            if (a->Canvas()->Pixels(x, y) != b->Canvas()->Pixels(x, y)) return false;
    return true;
}

// Three texts side by side, the design every check below opens.
struct ThreeTexts {
    TRMReport report;
    DesignerScript script;
    std::vector<TRMMemoView*> memos;
    ThreeTexts() {
        for (int i = 0; i < 3; ++i) {
            auto* m = static_cast<TRMMemoView*>(report.Pages[0]->Add(std::make_unique<TRMMemoView>()));
            m->CreateUniqueName(&report);
            m->SetBounds(60 + 150 * i, 60 + 20 * i, 100 + 10 * i, 20);
            memos.push_back(m);
        }
    }
    void run(const std::function<void(TRMDesignerForm*)>& drive) {
        script.design(report, [&](TRMDesignerForm* d) {
            drive(d);
            if (report.Modified) script.ExpectMessage("?", IDNO);
        });
        EXPECT_TRUE(script.Unused().empty());
    }
};

void selectAll(TRMDesignerForm* d, const std::vector<TRMMemoView*>& memos) {
    SendClick(d->Page1, 450, 400);
    for (size_t i = 0; i < memos.size(); ++i) {
        const int x = memos[i]->Left + 5, y = memos[i]->Top + 5;
        const TShiftState shift = i ? TShiftState{ssShift} : TShiftState{};
        SendMouseDown(d->Page1, x, y, mbLeft, shift);
        SendMouseUp(d->Page1, x, y, mbLeft, shift);
    }
    ASSERT_EQ(d->Surface.SelectionCount(), int(memos.size()));
}

struct Pictured {
    const char* name;
    const char* hint;
};

// Every button of the standard, text, border, alignment, size, object and
// extra-tool bars, with the hint its words go to.
const Pictured kButtons[] = {
    {"BtnFileNew", "新建报表"},
    {"btnFileOpen", "打开报表..."},
    {"btnFileSave", "保存报表"},
    {"btnPrint", "打印(&P)..."},
    {"btnPreview", "预览报表"},
    {"btnCut", "剪切"},
    {"btnCopy", "复制"},
    {"btnPaste", "粘贴"},
    {"btnRedo", "重做取消的操作"},
    {"btnUndo", "取消最后一次操作"},
    {"btnBringToFront", "放在最前面"},
    {"btnSendToBack", "放到最后面"},
    {"btnSelectAll", "全选"},
    {"btnAddPage", "添加页"},
    {"btnAddForm", "添加对话框"},
    {"btnDeletePage", "删除页"},
    {"btnPageSetup", "页面设置"},
    {"GB1", "栅格"},
    {"GB2", "栅格对齐"},
    {"GB3", "匹配栅格"},
    {"btnExit", "关闭设计器"},
    {"btnFontBold", "粗体"},
    {"btnFontItalic", "斜体"},
    {"btnFontUnderline", "下划线"},
    {"btnHighlight", "条件高亮度"},
    {"btnTextLeft", "左对齐"},
    {"btnTextCenter", "中间对齐"},
    {"btnTextRight", "右对齐"},
    {"btnTextJustify", "宽度对齐"},
    {"btnTextTop", "顶端对齐"},
    {"btnTextVCenter", "垂向中间对齐"},
    {"btnTextBottom", "底端对齐"},
    {"btnFrameTop", "顶框线"},
    {"btnFrameLeft", "左框线"},
    {"btnFrameBottom", "底框线"},
    {"btnFrameRight", "右框线"},
    {"btnFrameAll", "有框线"},
    {"btnFrameNone", "无框线"},
    {"btnSetFrameStyle", "线型"},
    {"btnAlignLeft", "左端对齐"},
    {"btnAlignHCenter", "水平居中"},
    {"btnAlignRight", "右端对齐"},
    {"btnAlignTop", "顶端对齐"},
    {"btnAlignVCenter", "垂直居中"},
    {"btnAlignBottom", "底端对齐"},
    {"btnAlignHSE", "水平平均分布各列"},
    {"btnAlignVSE", "垂直平均分布各列"},
    {"btnAlignHWCenter", "窗口水平居中"},
    {"btnAlignVWCenter", "窗口垂直居中"},
    {"btnAlignLeftRight", "水平首尾相连"},
    {"btnAlignTopBottom", "垂直首尾相连"},
    {"btnSetWidthToMin", "缩放宽度到最小"},
    {"btnSetWidthToMax", "缩放宽度到最大"},
    {"btnSetHeightToMin", "缩放高度到最小"},
    {"btnSetHeightToMax", "缩放高度到最大"},
    {"OB1", "选择对象"},
    {"OBMemo", "插入文本框"},
    {"OBBand", "插入边条"},
    {"OBCalcMemo", "插入汇总框"},
    {"OBPicture", "插入图片"},
    {"OBSubReport", "插入子报表"},
    {"OBLine", "画线"},
    {"OBMoney", "插入中国式财务控制"},
    {"OBRegion", ""},
    {"btnInsertFields", "插入数据字段"},
};

TEST(ToolbarPictures, everyBarButtonShowsItsOwnPictureOnScreenNoWordAndItsHint) {
    ThreeTexts t;
    t.run([&](TRMDesignerForm* d) {
        // Three texts selected: the text, border, alignment and size bars
        // all take part.
        selectAll(d, t.memos);
        SaveFormPng(d, BUILD_DIR "/test-output/screens/report-designer-toolbar-pictures.png");
        const TRect dock = ScreenRect(d->Dock971);
        const Shot bars = ShootScreen(dock, "report-designer-toolbars");
        ASSERT_FALSE(bars.Pixels.empty());
        std::vector<TToolbarButton97*> seen;
        int onScreen = 0;
        for (const Pictured& p : kButtons) {
            SCOPED_TRACE(p.name);
            TToolbarButton97* b = d->ToolButton(p.name);
            ASSERT_TRUE(b);
            EXPECT_EQ(b->Caption(), "") << "a picture, not a word";
            EXPECT_EQ(b->Hint(), p.hint);
            ASSERT_TRUE(b->Glyph() && !b->Glyph()->Empty());
            EXPECT_EQ(b->Glyph()->Width(), 16);
            EXPECT_EQ(b->Glyph()->Height(), 16);
            for (TToolbarButton97* other : seen)
                EXPECT_FALSE(samePixels(b->Glyph(), other->Glyph())) << "looks like " << other->Name();
            seen.push_back(b);
            // A greyed button draws its picture embossed: only the enabled
            // ones show it as drawn.
            if (!b->Enabled()) continue;
            TRect on = ScreenRect(b);
            OffsetRect(on, -dock.Left, -dock.Top);
            EXPECT_GE(b->Width(), 16 + 4) << "room for the picture";
            EXPECT_TRUE(pictureShown(bars, b->Glyph(), on)) << "the picture stands on the button";
            ++onScreen;
        }
        // The clipboard, undo and redo may be greyed; the rest are not.
        EXPECT_GE(onScreen, int(std::size(kButtons)) - 5);
    });
}

TEST(ToolbarPictures, aPicturedButtonPressedRunsItsCommand) {
    ThreeTexts t;
    t.run([&](TRMDesignerForm* d) {
        selectAll(d, t.memos);
        SendClick(d->ToolButton("btnAlignTop"));
        for (TRMMemoView* m : t.memos) EXPECT_EQ(m->Top, 60) << m->Name;
        SendClick(d->ToolButton("btnSetWidthToMax"));
        for (TRMMemoView* m : t.memos) EXPECT_EQ(m->Width, 120) << m->Name;
        SendClick(d->ToolButton("btnFontBold"));
        for (TRMMemoView* m : t.memos) EXPECT_EQ(m->Font.Style, 2) << m->Name;
        SendClick(d->ToolButton("btnFrameAll"));
        for (TRMMemoView* m : t.memos) EXPECT_TRUE(m->TopFrame.Visible && m->LeftFrame.Visible) << m->Name;
        // The grid switch latches up and takes the grid away.
        ASSERT_TRUE(d->GB1->Down());
        SendClick(d->GB1);
        EXPECT_FALSE(d->GB1->Down());
        EXPECT_FALSE(d->GridShow());
    });
}

// Editing a built page from the preview: the built-page bar's buttons
// show their words beside their pictures, 60 pixels wide or wider where
// the word would be cut.
TEST(ToolbarPictures, theBuiltPageBarShowsWordsAndPicturesBoth) {
    TRMReport report;
    DesignerScript script;
    report.ShowProgress = false;
    report.ModifyPrepared = true;
    auto* band = static_cast<TRMBandView*>(report.Pages[0]->Add(std::make_unique<TRMBandView>()));
    band->SetBandType(bkTitle);
    band->CreateUniqueName(&report);
    band->SetBounds(0, 60, 700, 40);
    ASSERT_TRUE(report.PrepareReport());
    TRMPreviewForm w(nullptr, &report);
    ShowAndActivate(&w);
    script.ExpectForm("TRMDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        auto* d = dynamic_cast<TRMDesignerForm*>(f);
        ASSERT_TRUE(d);
        ASSERT_TRUE(d->ToolbarModifyPrepared->Visible());
        SaveFormPng(d, BUILD_DIR "/test-output/screens/report-designer-built-page-bar.png");
        std::vector<TToolbarButton97*> seen;
        for (const auto& [name, caption] : {std::pair{"btnModifyPreviedFirst", "首页"},
                                            std::pair{"btnModifyPreviedPrev", "上一页"},
                                            std::pair{"btnModifyPreviedNext", "下一页"},
                                            std::pair{"btnModifyPreviedLast", "尾页"},
                                            std::pair{"btnAutoSave", "自动保存"}}) {
            SCOPED_TRACE(name);
            TToolbarButton97* b = d->ToolButton(name);
            ASSERT_TRUE(b);
            EXPECT_EQ(b->Caption(), caption);
            // 自动保存 takes what its word needs beyond the 60.
            if (std::string(name) == "btnAutoSave")
                EXPECT_GT(b->Width(), 60);
            else
                EXPECT_EQ(b->Width(), 60);
            ASSERT_TRUE(b->Glyph() && !b->Glyph()->Empty());
            for (TToolbarButton97* other : seen) EXPECT_FALSE(samePixels(b->Glyph(), other->Glyph()));
            seen.push_back(b);
            if (b->Enabled()) {
                EXPECT_TRUE(pictureShown(ShootScreen(ScreenRect(b), "report-designer-button"), b->Glyph()));
            }
        }
        std::remove((OutputFolder("screens") + "report-designer-button.png").c_str());
    });
    SendKeyToFocus(&w, 'E', TShiftState{ssCtrl});
    EXPECT_TRUE(script.Unused().empty());
}

} // namespace
