// Numbers typed into the second designer's boxes as a person types them:
// the text bar's size box (字体大小), the frame bar's width box (框线宽),
// the page's margin rows in the inspector and the margins of 页面设置 take
// what the template gives back after a save and a load, and refuse in
// Chinese under 错误 what it could not keep, what is no number, and margins
// that leave the page no room; the box shows again what it holds.
#include <gtest/gtest.h>

#include <string>

#include "DialogSeam.h"
#include "TestKit.h"
#include "report2/designer/FR_DesignerForm.h"
#include "report2/designer/FR_Insp.h"
#include "report2/designer/FR_OptionsDialogs.h"
#include "DesignerWindowFixture.h"

namespace {

std::string refusalOf(const std::string& typed) {
    return "“" + typed + "”不是有效的数值,或超出了位置和大小所能容纳的范围,未作修改。";
}

// Over whatever the box holds, as a person does: all of it chosen and
// deleted, then the keys.
void typeOver(TWinControl* box, const std::string& text) {
    SendClick(box);
    SendKey(box, 'A', TShiftState{ssCtrl});
    SendKey(box, VK_DELETE);
    SendText(box, text);
}

// Where the number goes: the size box or the width box with Memo1 chosen,
// or the page's LeftMargin or TopMargin row (in pixels) with nothing chosen.
enum class Box { FontSize, FrameWidth, LeftMarginRow, TopMarginRow };

struct TypedCase {
    const char* name;
    Box box;
    const char* typed;
    bool taken;
    // What the property holds once taken, and after a save and a load.
    double expected;
    // What the box or row shows afterwards.
    const char* shown;
};
void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

class TypedIntoABox : public DesignerWindow, public testing::WithParamInterface<TypedCase> {
protected:
    static double held(TfrReport& r, Box box) {
        auto* memo = dynamic_cast<TfrMemoView*>(r.ObjectByName("Memo1"));
        switch (box) {
        case Box::FontSize: return memo->Font.Size();
        case Box::FrameWidth: return memo->FrameWidth;
        case Box::LeftMarginRow: return r.Pages[0]->Margins.Left;
        case Box::TopMarginRow: return r.Pages[0]->Margins.Top;
        }
        return 0;
    }
};

// Memo1 is a 10-point text with a frame 1 pixel wide, on A4 (758 x 1071
// pixels) with no margins of its own: the virtual printer's 18 pixels
// stand in for each, so a left margin leaves room up to 739 pixels and a
// top one up to 1052.
TEST_P(TypedIntoABox, isTakenAsTheTemplateGivesItBackOrRefusedInChinese) {
    const TypedCase& c = GetParam();
    dynamic_cast<TfrMemoView*>(find("Memo1"))->Font.SetSize(10);
    ASSERT_EQ(report->Pages[0]->PaperSize, 9);
    ASSERT_EQ(report->Pages[0]->Margins, TRect(0, 0, 0, 0));
    const double before = held(*report, c.box);
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        const bool row = c.box == Box::LeftMarginRow || c.box == Box::TopMarginRow;
        SendClick(d->PageBox, row ? 400 : 110, row ? 400 : 210);
        ASSERT_EQ(d->Surface.SelectedCount(), row ? 0 : 1);
        TComboBox* box = c.box == Box::FontSize ? d->Panel3->C3 : d->Panel1->C4;
        TfrInspForm* insp = d->Inspector;
        const int at = insp->IndexOfRow(c.box == Box::LeftMarginRow ? "LeftMargin" : "TopMargin");
        const auto shown = [&] { return row ? insp->Row(at).Text : box->GetText(); };
        if (row) {
            ASSERT_GE(at, 0);
            SendClick(insp->Edit);
            for (int n = 0; n < 100 && insp->CurrentRow() < at; ++n) SendKey(insp->Edit, VK_DOWN);
            for (int n = 0; n < 100 && insp->CurrentRow() > at; ++n) SendKey(insp->Edit, VK_UP);
            ASSERT_EQ(insp->CurrentRow(), at);
            typeOver(insp->Edit, c.typed);
            ASSERT_EQ(insp->Edit->Text(), c.typed);
        } else {
            EXPECT_EQ(box->GetText(), c.box == Box::FontSize ? "10" : "1");
            typeOver(box, c.typed);
            // Nothing completed from the list.
            ASSERT_EQ(box->GetText(), c.typed);
        }
        if (!c.taken) script.ExpectMessage("不是有效的数值", IDOK, "错误");
        SendKey(row ? static_cast<TWinControl*>(insp->Edit) : box, VK_RETURN);
        EXPECT_EQ(shown(), c.shown);
        if (!c.taken) {
            ASSERT_FALSE(script.Texts().empty());
            EXPECT_EQ(script.Texts().back(), refusalOf(c.typed));
            EXPECT_EQ(held(*report, c.box), before);
            EXPECT_FALSE(d->UndoB->Enabled()) << "nothing was changed";
            EXPECT_FALSE(d->IsReportModified());
            return;
        }
        EXPECT_EQ(held(*report, c.box), c.expected);
        SendKey(d->PageBox, 'S', TShiftState{ssCtrl});
        EXPECT_FALSE(d->IsReportModified());
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
    if (!c.taken) return;
    TfrReport again(nullptr);
    CurrentReport = &again;
    ASSERT_TRUE(again.ReadReportFile(file));
    EXPECT_EQ(held(again, c.box), c.expected);
    CurrentReport = report.get();
}

// The template keeps a font size up to 2000 points and a frame width up to
// a thousand pixels, in thousandths of a pixel past 10.
INSTANTIATE_TEST_SUITE_P(
    Typed, TypedIntoABox,
    testing::Values(TypedCase{"sizeZero", Box::FontSize, "0", false, 0, "10"},
                    TypedCase{"sizeOne", Box::FontSize, "1", true, 1, "1"},
                    TypedCase{"sizeNegative", Box::FontSize, "-5", false, 0, "10"},
                    TypedCase{"sizeWord", Box::FontSize, "abc", false, 0, "10"},
                    TypedCase{"sizeEmpty", Box::FontSize, "", false, 0, "10"},
                    TypedCase{"sizeThousand", Box::FontSize, "1000", true, 1000, "1000"},
                    TypedCase{"sizePastAThousand", Box::FontSize, "1001", true, 1001, "1001"},
                    TypedCase{"sizeLargestInteger", Box::FontSize, "2147483647", false, 0, "10"},
                    TypedCase{"sizeSmallestInteger", Box::FontSize, "-2147483648", false, 0, "10"},
                    TypedCase{"sizePastTheIntegers", Box::FontSize, "2147483648", false, 0, "10"},
                    TypedCase{"sizeMillionWithExponent", Box::FontSize, "1e6", false, 0, "10"},
                    TypedCase{"sizeWithExponent", Box::FontSize, "3E02", false, 0, "10"},
                    TypedCase{"sizeThreeHundred", Box::FontSize, "300", true, 300, "300"},
                    TypedCase{"sizeLargestKept", Box::FontSize, "2000", true, 2000, "2000"},
                    TypedCase{"sizePastTheLargestKept", Box::FontSize, "2001", false, 0, "10"},
                    TypedCase{"sizeMinusOne", Box::FontSize, "-1", false, 0, "10"},
                    TypedCase{"sizeByNameThisBoxDoesNotList", Box::FontSize, "小五", false, 0, "10"},
                    TypedCase{"sizeInFullWidthDigits", Box::FontSize, "１２", false, 0, "10"},
                    TypedCase{"sizeInHex", Box::FontSize, "0x10", false, 0, "10"},
                    TypedCase{"sizeInDollarHex", Box::FontSize, "$10", false, 0, "10"},
                    TypedCase{"sizeWithPlus", Box::FontSize, "+10", false, 0, "10"},
                    TypedCase{"sizeWithBlanksAround", Box::FontSize, " 12 ", true, 12, "12"},
                    TypedCase{"sizeWithSmallExponent", Box::FontSize, "1e1", false, 0, "10"},
                    TypedCase{"widthZero", Box::FrameWidth, "0", true, 0, "0"},
                    TypedCase{"widthOne", Box::FrameWidth, "1", true, 1, "1"},
                    TypedCase{"widthNegative", Box::FrameWidth, "-5", false, 0, "1"},
                    TypedCase{"widthWord", Box::FrameWidth, "abc", false, 0, "1"},
                    TypedCase{"widthEmpty", Box::FrameWidth, "", false, 0, "1"},
                    TypedCase{"widthThousand", Box::FrameWidth, "1000", true, 1000, "1000"},
                    TypedCase{"widthPastAThousand", Box::FrameWidth, "1001", false, 0, "1"},
                    TypedCase{"widthLargestInteger", Box::FrameWidth, "2147483647", false, 0, "1"},
                    TypedCase{"widthSmallestInteger", Box::FrameWidth, "-2147483648", false, 0, "1"},
                    TypedCase{"widthPastTheIntegers", Box::FrameWidth, "2147483648", false, 0, "1"},
                    TypedCase{"widthMillionWithExponent", Box::FrameWidth, "1e6", false, 0, "1"},
                    TypedCase{"widthWithExponent", Box::FrameWidth, "3E02", false, 0, "1"},
                    TypedCase{"widthWithSmallExponent", Box::FrameWidth, "1e1", false, 0, "1"},
                    TypedCase{"widthMinusOne", Box::FrameWidth, "-1", false, 0, "1"},
                    TypedCase{"widthByName", Box::FrameWidth, "小五", false, 0, "1"},
                    TypedCase{"widthInFullWidthDigits", Box::FrameWidth, "１２", false, 0, "1"},
                    TypedCase{"widthInHex", Box::FrameWidth, "0x10", false, 0, "1"},
                    TypedCase{"widthInDollarHex", Box::FrameWidth, "$10", false, 0, "1"},
                    TypedCase{"widthWithPlus", Box::FrameWidth, "+10", false, 0, "1"},
                    TypedCase{"widthWithBlanksAround", Box::FrameWidth, " 10 ", true, 10, "10"},
                    TypedCase{"widthThreeHundred", Box::FrameWidth, "300", true, 300, "300"},
                    TypedCase{"widthLargestKept", Box::FrameWidth, "999.999", true, double(999.999f), "999.999"},
                    TypedCase{"widthInTenThousandths", Box::FrameWidth, "12.3456", true, double(12.346f), "12.346"},
                    TypedCase{"widthWithDecimalComma", Box::FrameWidth, "2,5", false, 0, "1"},
                    TypedCase{"widthWithThousandsComma", Box::FrameWidth, "1,000", false, 0, "1"},
                    TypedCase{"leftMarginWithThousandsComma", Box::LeftMarginRow, "1,000", false, 0, "0"},
                    TypedCase{"leftMarginZero", Box::LeftMarginRow, "0", true, 0, "0"},
                    TypedCase{"leftMarginOne", Box::LeftMarginRow, "1", true, 1, "1"},
                    TypedCase{"leftMarginNegative", Box::LeftMarginRow, "-5", false, 0, "0"},
                    TypedCase{"leftMarginWord", Box::LeftMarginRow, "abc", false, 0, "0"},
                    TypedCase{"leftMarginEmpty", Box::LeftMarginRow, "", false, 0, "0"},
                    TypedCase{"leftMarginThousand", Box::LeftMarginRow, "1000", false, 0, "0"},
                    TypedCase{"leftMarginPastAThousand", Box::LeftMarginRow, "1001", false, 0, "0"},
                    TypedCase{"leftMarginLargestInteger", Box::LeftMarginRow, "2147483647", false, 0, "0"},
                    TypedCase{"leftMarginSmallestInteger", Box::LeftMarginRow, "-2147483648", false, 0, "0"},
                    TypedCase{"leftMarginPastTheIntegers", Box::LeftMarginRow, "2147483648", false, 0, "0"},
                    TypedCase{"leftMarginMillionWithExponent", Box::LeftMarginRow, "1e6", false, 0, "0"},
                    TypedCase{"leftMarginWithExponent", Box::LeftMarginRow, "3E02", false, 0, "0"},
                    TypedCase{"leftMarginWithSmallExponent", Box::LeftMarginRow, "1e1", false, 0, "0"},
                    TypedCase{"leftMarginMinusOne", Box::LeftMarginRow, "-1", false, 0, "0"},
                    TypedCase{"leftMarginByName", Box::LeftMarginRow, "小五", false, 0, "0"},
                    TypedCase{"leftMarginInFullWidthDigits", Box::LeftMarginRow, "１２", false, 0, "0"},
                    TypedCase{"leftMarginInHex", Box::LeftMarginRow, "0x10", false, 0, "0"},
                    TypedCase{"leftMarginInDollarHex", Box::LeftMarginRow, "$10", false, 0, "0"},
                    TypedCase{"leftMarginWithPlus", Box::LeftMarginRow, "+10", false, 0, "0"},
                    TypedCase{"leftMarginWithBlanksAround", Box::LeftMarginRow, " 10 ", true, 10, "10"},
                    TypedCase{"leftMarginThreeHundred", Box::LeftMarginRow, "300", true, 300, "300"},
                    TypedCase{"leftMarginLeavingAColumn", Box::LeftMarginRow, "739", true, 739, "739"},
                    TypedCase{"leftMarginLeavingNoRoom", Box::LeftMarginRow, "740", false, 0, "0"},
                    TypedCase{"topMarginPastAThousand", Box::TopMarginRow, "1001", true, 1001, "1001"},
                    TypedCase{"topMarginLeavingARow", Box::TopMarginRow, "1052", true, 1052, "1052"},
                    TypedCase{"topMarginLeavingNoRoom", Box::TopMarginRow, "1053", false, 0, "0"},
                    TypedCase{"topMarginMillionWithExponent", Box::TopMarginRow, "1e6", false, 0, "0"}),
    [](const auto& i) { return std::string(i.param.name); });

struct MarginCase {
    const char* name;
    const char* typed;
    bool taken;
    // The page's margins in pixels once taken, and after a save and a load.
    TRect expected;
};
void PrintTo(const MarginCase& c, std::ostream* os) { *os << c.name; }

class TypedPageMargin : public DesignerWindow, public testing::WithParamInterface<MarginCase> {};

// 页面设置's left margin, in millimetres (18 pixels are 5 mm), on A4 with
// margins of 10 mm (36 pixels) and a column gap of 5 mm (18 pixels): what
// it takes comes back from the template; text that is no plain number, a
// negative margin, one out of reach and one that leaves no room across
// the paper are refused in Chinese, the dialog stays open, the box shows
// the page's margin again and every margin and the gap stay as they were.
TEST_P(TypedPageMargin, isTakenAsTheTemplateGivesItBackOrRefusedInChinese) {
    const MarginCase& c = GetParam();
    report->Pages[0]->Margins = TRect(36, 36, 36, 36);
    report->Pages[0]->ColumnGap = 18;
    ASSERT_EQ(report->Pages[0]->PaperSize, 9);
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        script.ExpectForm("TfrPgoptForm", mrCancel, {}, [&](TCustomForm* e) {
            auto* p = dynamic_cast<TfrPgoptForm*>(e);
            ASSERT_TRUE(p);
            p->PageControl1->SetActivePageIndex(2);
            EXPECT_EQ(p->E3->Text(), "10");
            typeOver(p->E3, c.typed);
            ASSERT_EQ(p->E3->Text(), c.typed);
            if (c.taken) {
                SendClick(p->BtnOk);
                return;
            }
            script.ExpectMessage("不是有效的数值", IDOK, "错误");
            SendClick(p->BtnOk);
            ASSERT_TRUE(e->Visible()) << "the dialog waits for a margin it can take";
            EXPECT_EQ(script.Shown().back().Caption, "错误");
            EXPECT_EQ(script.Texts().back(), refusalOf(c.typed));
            EXPECT_EQ(p->E3->Text(), "10");
            EXPECT_EQ(report->Pages[0]->Margins, TRect(36, 36, 36, 36));
            // Pressed again, OK takes the margins the page had.
            SendClick(p->BtnOk);
            EXPECT_EQ(e->ModalResult(), mrOk);
        });
        ChooseMenuItem(f, d->N25);
        EXPECT_TRUE(d->LastDialogOK);
        EXPECT_EQ(report->Pages[0]->Margins, c.taken ? c.expected : TRect(36, 36, 36, 36));
        EXPECT_EQ(report->Pages[0]->ColumnGap, 18);
        SendKey(d->PageBox, 'S', TShiftState{ssCtrl});
        EXPECT_FALSE(d->IsReportModified());
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
    TfrReport again(nullptr);
    CurrentReport = &again;
    ASSERT_TRUE(again.ReadReportFile(file));
    EXPECT_EQ(again.Pages[0]->Margins, c.taken ? c.expected : TRect(36, 36, 36, 36));
    EXPECT_EQ(again.Pages[0]->ColumnGap, 18);
    CurrentReport = report.get();
}

// A4 is 758 pixels across; with a right margin of 36 the left one leaves
// room up to 721 pixels (200.4 mm reads as 721.44).
INSTANTIATE_TEST_SUITE_P(
    Typed, TypedPageMargin,
    testing::Values(MarginCase{"zero", "0", true, TRect(0, 36, 36, 36)},
                    MarginCase{"one", "1", true, TRect(4, 36, 36, 36)},
                    MarginCase{"negative", "-5", false, {}},
                    MarginCase{"minusOne", "-1", false, {}},
                    MarginCase{"word", "abc", false, {}},
                    MarginCase{"empty", "", false, {}},
                    MarginCase{"byName", "小五", false, {}},
                    MarginCase{"inFullWidthDigits", "１２", false, {}},
                    MarginCase{"inHex", "0x10", false, {}},
                    MarginCase{"inDollarHex", "$10", false, {}},
                    MarginCase{"withPlus", "+10", false, {}},
                    MarginCase{"withBlanksAround", " 15 ", true, TRect(54, 36, 36, 36)},
                    MarginCase{"withSmallExponent", "1e1", false, {}},
                    MarginCase{"thousand", "1000", false, {}},
                    MarginCase{"pastAThousand", "1001", false, {}},
                    MarginCase{"largestInteger", "2147483647", false, {}},
                    MarginCase{"smallestInteger", "-2147483648", false, {}},
                    MarginCase{"pastTheIntegers", "2147483648", false, {}},
                    MarginCase{"millionWithExponent", "1e6", false, {}},
                    MarginCase{"withExponent", "3E02", false, {}},
                    MarginCase{"threeHundred", "300", false, {}},
                    MarginCase{"leavingAColumn", "200.4", true, TRect(721, 36, 36, 36)},
                    MarginCase{"leavingNoRoom", "200.5", false, {}}),
    [](const auto& i) { return std::string(i.param.name); });

} // namespace
