// What bands, sub-reports and memos give the designer: their drawing on
// the design surface, their popup items (opened and clicked as a person
// does) and the memo's in-place editor and format command.
#include <gtest/gtest.h>

#include <utility>

#include "DesignPage.h"
#include "Forms.h"
#include "Menus.h"
#include "ScopeExit.h"
#include "StdCtrls.h"
#include "TestKit.h"
#include "report/model/RM_Register.h"
#include "report/model/RM_Report.h"
#include "report/preview/RM_FmtEdit.h"

namespace {

std::vector<TMetafileRecord> designDrawn(TRMView& v) {
    TMetafile mf;
    TMetafileCanvas c(&mf);
    const bool was = std::exchange(RMPreparedMode, false);
    v.Draw(&c);
    RMPreparedMode = was;
    return c.Records();
}

const TMetafileRecord* textRecord(const std::vector<TMetafileRecord>& recs, const std::string& text) {
    for (auto& r : recs)
        if (r.Kind == mrText && r.Text == text) return &r;
    return nullptr;
}

// A master data band of two band columns on A4 with 10 mm margins: it
// spans the page, is framed in light blue, shows each band column dotted
// from the printable left edge, and names its kind, itself and its data
// source; no tab while band titles are off.
TEST(DesignBand, dataBandSpansThePageFramedWithColumnsAndCaption) {
    TRMReport r;
    TRMPage* p = r.Pages[0];
    p->MarginLeft = 10000;
    TRMBandView* b = AddBand(r, p, bkMasterData, 100, 40, "RMBooks");
    b->SetBounds(50, 100, 300, 40);
    b->Columns = 2;
    b->ColumnWidth = 250;
    b->ColumnGap = 30;
    auto recs = designDrawn(*b);
    EXPECT_EQ(b->Left, 0);
    EXPECT_EQ(b->Width, 794); // A4's 210 mm at 96 dpi
    int frames = 0;
    std::vector<TRect> columns;
    for (auto& rec : recs) {
        if (rec.Kind == mrRectangle && rec.PenColor == TColor(0xFF8080) && rec.PenStyle == psSolid) {
            ++frames;
            EXPECT_EQ(rec.Bounds, TRect(0, 100, 794, 140));
        }
        if (rec.Kind == mrRectangle && rec.PenStyle == psDot && rec.PenColor == clBlack)
            columns.push_back(rec.Bounds);
    }
    EXPECT_EQ(frames, 1);
    // 10 mm is 38 pixels.
    EXPECT_EQ(columns, (std::vector<TRect>{TRect(38, 100, 288, 140), TRect(318, 100, 568, 140)}));
    const TMetafileRecord* caption = textRecord(recs, "主项数据:" + b->Name);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->Points[0], TPoint(14, 102));
    EXPECT_EQ(caption->FontName, "宋体");
    const TMetafileRecord* source = textRecord(recs, "RMBooks");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Points[0].Y, 102);
    EXPECT_GT(source->Points[0].X, 600);
    EXPECT_EQ(b->GetClipRgn(false), TRect(0, 100, 795, 141)); // the object's own area
}

// With band titles on, a horizontal band's caption stands in an 18-pixel
// tab above it, which belongs to the band's area; a cross band's tab is at
// its left, as long as its caption needs (at least 100), the caption
// turned upright.
TEST(DesignBand, titleTabsStandOutsideTheBand) {
    ScopeExit titlesOff([] { RMShowBandTitles = false; });
    RMShowBandTitles = true;
    TRMReport r;
    TRMPage* p = r.Pages[0];
    TRMBandView* h = AddBand(r, p, bkPageHeader, 100, 40);
    auto recs = designDrawn(*h);
    const TMetafileRecord* caption = textRecord(recs, "页标头:" + h->Name);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->Points[0].X, 4);
    EXPECT_GE(caption->Points[0].Y, 82);
    EXPECT_LT(caption->Points[0].Y, 100);
    bool tab = false;
    for (auto& rec : recs)
        tab |= rec.Kind == mrFillRect && rec.BrushColor == clBtnFace && rec.Bounds == TRect(0, 82, 794, 100);
    EXPECT_TRUE(tab);
    EXPECT_EQ(h->GetClipRgn(false), TRect(0, 82, 794, 140));

    TRMBandView* v = AddBand(r, p, bkCrossData, 0, 0);
    v->SetBounds(300, 0, 80, 0);
    recs = designDrawn(*v);
    EXPECT_EQ(v->Top, 0);
    EXPECT_EQ(v->Height, 1123); // A4's 297 mm
    caption = textRecord(recs, "交叉表数据:" + v->Name);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->FontOrientation, 900);
    EXPECT_GE(v->GetCaptionHeight(), 100);
    EXPECT_EQ(v->GetClipRgn(false).Left, 282);
}

// A sub-report is a white box framed in black with its name inside.
TEST(DesignBand, subReportIsAWhiteBoxWithItsName) {
    TRMSubReportView s;
    s.Name = "SubReport1";
    s.SetBounds(20, 30, 200, 40);
    auto recs = designDrawn(s);
    bool box = false;
    for (auto& rec : recs)
        box |= rec.Kind == mrRectangle && rec.PenColor == clBlack && rec.BrushColor == clWhite &&
               rec.BrushStyle == bsSolid && rec.Bounds == TRect(20, 30, 220, 70);
    EXPECT_TRUE(box);
    const TMetafileRecord* name = textRecord(recs, "SubReport1");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->Points[0], TPoint(22, 32));
    EXPECT_TRUE(name->Clipped);
}

// The designer the popup items report to, on a page of its own.
struct CountingDesigner : TRMReportDesigner {
    TRMPage* page = nullptr;
    int undo = 0, done = 0;
    int ShowModal() override { return 1; }
    TRMPage* GetDesignPage() override { return page; }
    void RecordChangeForUndo() override { ++undo; }
    void ChangeDone() override { ++done; }
};

// The object's popup menu, opened on a form as the designer opens it.
struct OpenPopup {
    TForm form{nullptr};
    TPopupMenu popup{&form};
    explicit OpenPopup(TRMView& v) {
        form.SetBounds(100, 100, 300, 200);
        ShowAndActivate(&form);
        v.DefinePopupMenu(&popup);
        TPoint at = form.ClientToScreen(TPoint(20, 20));
        popup.Popup(at.X, at.Y);
    }
    ~OpenPopup() {
        if (MenuOpen()) SendKeyToMenu(VK_ESCAPE);
    }
};

struct PopupCase {
    const char* name;
    TRMBandKind kind;
    std::vector<std::string> captions; // separators left out
};
void PrintTo(const PopupCase& c, std::ostream* os) { *os << c.name; }
class DesignBandPopup : public ::testing::TestWithParam<PopupCase> {};

TEST_P(DesignBandPopup, offersTheOptionsOfItsKind) {
    TRMReport r;
    TRMBandView* b = AddBand(r, r.Pages[0], GetParam().kind, 100, 40);
    OpenPopup m(*b);
    EXPECT_EQ(OpenMenuCaptions(), GetParam().captions);
}

INSTANTIATE_TEST_SUITE_P(
    DesignBand, DesignBandPopup,
    ::testing::Values(PopupCase{"title", bkTitle, {"伸展", "强迫换页", "分隔", "打印子Band不可见"}},
                      PopupCase{"pageHeader", bkPageHeader, {"伸展", "在第一页", "打印子Band不可见"}},
                      PopupCase{"pageFooter", bkPageFooter, {"在第一页", "在最后一页"}},
                      PopupCase{"masterData",
                                bkMasterData,
                                {"伸展", "强迫换页", "为空时打印", "分隔", "打印子Band不可见", "自动增加空行"}},
                      PopupCase{"subDetailData",
                                bkSubDetailData,
                                {"伸展", "强迫换页", "分隔", "打印子Band不可见", "自动增加空行"}},
                      PopupCase{"groupHeader", bkGroupHeader,
                                {"伸展", "强迫换页", "分隔", "显示所有页", "打印子Band不可见"}},
                      PopupCase{"overlay", bkOverlay, {"打印子Band不可见"}},
                      PopupCase{"crossHeader", bkCrossHeader, {"伸展", "显示所有页", "打印子Band不可见"}}),
    [](const auto& i) { return std::string(i.param.name); });

// 强迫换页 writes into every selected object of the page; 打印子Band不可见
// into the band alone; each is one undoable change.
TEST(DesignBand, popupTogglesReachTheSelectionOrTheBandAlone) {
    TRMReport r;
    TRMPage* p = r.Pages[0];
    TRMBandView* a = AddBand(r, p, bkMasterData, 100, 40);
    TRMBandView* b = AddBand(r, p, bkMasterFooter, 200, 40);
    TRMBandView* c = AddBand(r, p, bkMasterHeader, 20, 40);
    a->Selected = b->Selected = true;
    CountingDesigner d;
    d.page = p;
    TRMReportDesigner* was = std::exchange(CurDesigner, &d);
    ScopeExit back([&] { CurDesigner = was; });
    {
        OpenPopup m(*a);
        ClickMenuItem("强迫换页");
    }
    EXPECT_TRUE(a->Flags & bfFormNewPage);
    EXPECT_TRUE(b->Flags & bfFormNewPage);
    EXPECT_FALSE(c->Flags & bfFormNewPage);
    {
        OpenPopup m(*a);
        ClickMenuItem("打印子Band不可见");
    }
    EXPECT_TRUE(a->Flags & bfPrintChildIfInvisible);
    EXPECT_FALSE(b->Flags & bfPrintChildIfInvisible);
    EXPECT_EQ(d.undo, 2);
    EXPECT_EQ(d.done, 2);
}

// A memo's popup: format, font and clearing before the base's item, its
// text options after; a check item sets its option on every selected
// object; 清除内容 empties text and scripts where contents may be edited.
TEST(DesignMemo, popupItemsSetOptionsAndClearContents) {
    TRMReport r;
    TRMPage* p = r.Pages[0];
    TRMMemoView* a = AddMemo(r, p, 20, 20, "书名", 200);
    TRMMemoView* b = AddMemo(r, p, 20, 60, "作者", 200);
    TRMMemoView* locked = AddMemo(r, p, 20, 100, "定价", 200);
    a->Selected = b->Selected = locked->Selected = true;
    locked->Restrictions = 4; // its contents may not be edited
    a->OnBeforePrint = {"a := 1;"};
    CountingDesigner d;
    d.page = p;
    TRMReportDesigner* was = std::exchange(CurDesigner, &d);
    ScopeExit back([&] { CurDesigner = was; });
    {
        OpenPopup m(*a);
        EXPECT_EQ(OpenMenuCaptions(), (std::vector<std::string>{"变量格式...", "字体...", "清除内容", "伸展", "自动折行",
                                                                "自动大小", "只能是文本", "压缩重复值", "隐藏零值",
                                                                "下划线"}));
        ClickMenuItem("下划线");
    }
    EXPECT_TRUE(a->Flags & flUnderlines);
    EXPECT_TRUE(b->Flags & flUnderlines);
    {
        OpenPopup m(*a);
        ClickMenuItem("清除内容");
    }
    EXPECT_TRUE(a->Memo.empty());
    EXPECT_TRUE(a->OnBeforePrint.empty());
    EXPECT_TRUE(b->Memo.empty());
    EXPECT_EQ(locked->Memo, TRMLines{"定价"});
    EXPECT_EQ(d.undo, 2);
    EXPECT_EQ(d.done, 2);
}

// 变量格式... opens the display-format dialog on the memo's format; the
// format chosen there goes to every selected object that may be modified.
TEST(DesignMemo, formatCommandGivesTheChosenFormatToTheSelection) {
    TRMReport r;
    TRMPage* p = r.Pages[0];
    TRMMemoView* a = AddMemo(r, p, 20, 20, "[Date]", 200);
    TRMMemoView* b = AddMemo(r, p, 20, 60, "[Time]", 200);
    TRMMemoView* fixed = AddMemo(r, p, 20, 100, "[Now]", 200);
    a->Selected = b->Selected = fixed->Selected = true;
    fixed->Restrictions = 8; // may not be modified
    const int fixedFormat = fixed->FormatCode;
    CountingDesigner d;
    d.page = p;
    TRMReportDesigner* was = std::exchange(CurDesigner, &d);
    ScopeExit back([&] { CurDesigner = was; });
    TSeamScript seam;
    seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    seam.ExpectForm("TRMFmtForm", mrOk, {}, [](TCustomForm* f) {
        auto* fmt = static_cast<TRMFmtForm*>(f);
        SendKey(fmt->lstCat, VK_DOWN);
        SendKey(fmt->lstCat, VK_DOWN); // 日期, its first form
        SendClick(fmt->btnOK);
    });
    {
        OpenPopup m(*a);
        ClickMenuItem("变量格式...");
    }
    EXPECT_TRUE(seam.Unused().empty());
    EXPECT_EQ(a->FormatCode, (2 << 24) | ',');
    EXPECT_EQ(b->FormatCode, (2 << 24) | ',');
    EXPECT_EQ(fixed->FormatCode, fixedFormat);
    EXPECT_EQ(d.undo, 1);
}

// The in-place editor: a borderless box over the memo in its font and
// lines; what is typed there becomes the memo's lines.
TEST(DesignMemo, inplaceEditorTakesTypedLinesBack) {
    TRMReport r;
    TRMMemoView* m = AddMemo(r, r.Pages[0], 20, 30, "书名", 200);
    m->Font.Size = 12;
    ASSERT_TRUE(m->HasInplaceEditor());
    TForm surface(nullptr);
    surface.SetBounds(100, 100, 400, 300);
    ShowAndActivate(&surface);
    std::unique_ptr<TWinControl> editor(m->CreateInplaceEditor(&surface));
    ASSERT_NE(editor, nullptr);
    auto* box = dynamic_cast<TMemo*>(editor.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Text(), "书名");
    EXPECT_FALSE(box->WordWrap());
    EXPECT_EQ(box->BorderStyle(), bsNone);
    EXPECT_EQ(box->Font()->Size(), 12);
    EXPECT_EQ(box->Left(), 20);
    EXPECT_EQ(box->Top(), 30);
    EXPECT_TRUE(TakesKeys(box));
    SendKeyToFocus(&surface, VK_END);
    SendTextToFocus(&surface, "简介");
    SendKeyToFocus(&surface, VK_RETURN);
    SendTextToFocus(&surface, "ISBN");
    m->EndInplaceEdit(editor.get());
    EXPECT_EQ(m->Memo, (TRMLines{"书名简介", "ISBN"}));
}

} // namespace
