// Numbers typed into the designer's toolbar boxes as a person types them:
// the font size box and the frame width box take what the file gives back
// after a save and a load, and refuse in Chinese under 错误 what it could
// not keep or what is no number, changing nothing and showing again what
// the text holds; the built-page box takes any page number, however far
// past the pages, as the first or the last page.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "ComCtrls.h"
#include "DialogSeam.h"
#include "report/print/RM_PrintDialog.h"
#include "report/toolkit/RM_Common.h"
#include "TestKit.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/model/RM_Report.h"
#include "report/preview/RM_Preview.h"
#include "report_designer/Designing.h"

namespace {

// Which box the number goes into.
enum class Box { FontSize, FrameWidth };

struct TypedCase {
    const char* name;
    Box box;
    const char* typed;
    bool taken;
    // What Memo1 holds once taken, and after a save and a load.
    double expected;
    // What the box shows afterwards.
    const char* shown;
};
void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

class TypedIntoABox : public ::testing::TestWithParam<TypedCase> {};

double held(TRMReport& report, Box box) {
    auto* m = static_cast<TRMMemoView*>(report.FindObject("Memo1"));
    return box == Box::FontSize ? m->Font.Size : m->TopFrame.Width;
}

// Memo1, a 10-point text with frames 1 pixel wide, is chosen and the number
// typed over what the box shows, then Enter.
TEST_P(TypedIntoABox, isTakenAsTheFileGivesItBackOrRefusedInChinese) {
    const TypedCase& c = GetParam();
    const std::string file = (std::filesystem::temp_directory_path() /
                              (std::string("typed-box-") + c.name + "-" + std::to_string(::getpid()) + ".rmf"))
                                 .string();
    TRMReport report;
    auto* memo = static_cast<TRMMemoView*>(report.Pages[0]->Add(std::make_unique<TRMMemoView>()));
    memo->CreateUniqueName(&report);
    memo->SetBounds(60, 60, 100, 20);
    memo->Font.Size = 10;
    report.SaveToFile(file);
    ASSERT_TRUE(report.LoadFromFile(file));
    DesignerScript script;
    script.design(report, [&](TRMDesignerForm* d) {
        SendClick(d->Page1, 110, 70);
        ASSERT_EQ(d->Surface.SelectionCount(), 1);
        TWinControl* box = c.box == Box::FontSize ? static_cast<TWinControl*>(d->FontSizeBox) : d->FrameWidthEdit;
        const auto text = [&] { return c.box == Box::FontSize ? d->FontSizeBox->GetText() : d->FrameWidthEdit->Text(); };
        EXPECT_EQ(text(), c.box == Box::FontSize ? "10" : "1");
        SendClick(box);
        SendKey(box, 'A', TShiftState{ssCtrl});
        SendKey(box, VK_DELETE);
        SendText(box, c.typed);
        // Nothing completed from the list, nothing dropped.
        ASSERT_EQ(text(), c.typed);
        if (!c.taken) script.ExpectMessage("不是有效的数值", IDOK, "错误");
        SendKey(box, VK_RETURN);
        EXPECT_EQ(text(), c.shown);
        if (!c.taken) {
            ASSERT_FALSE(script.Texts().empty());
            EXPECT_EQ(script.Texts().back(),
                      std::string("“") + c.typed + "”不是有效的数值,或超出了位置和大小所能容纳的范围,未作修改。");
            EXPECT_EQ(held(report, c.box), c.box == Box::FontSize ? 10 : 1);
            EXPECT_FALSE(d->padUndo->Enabled()) << "nothing was changed";
            EXPECT_FALSE(report.Modified);
            return;
        }
        EXPECT_EQ(held(report, c.box), c.expected);
        EXPECT_TRUE(d->padUndo->Enabled());
        ChooseMenuItem(d, d->padFileSave);
    });
    EXPECT_TRUE(script.Unused().empty());
    if (c.taken) {
        TRMReport again;
        ASSERT_TRUE(again.LoadFromFile(file));
        EXPECT_EQ(held(again, c.box), c.expected);
    }
    std::filesystem::remove(file);
}

// A file keeps a font size up to 2000 points, and a frame width up to a
// thousand pixels in thousandths of a pixel. Blanks around a number are no
// part of it; any other spelling a conversion might read (hex, a plus
// sign, an exponent, full-width digits) is no number a person means.
INSTANTIATE_TEST_SUITE_P(
    Typed, TypedIntoABox,
    ::testing::Values(TypedCase{"sizeZero", Box::FontSize, "0", false, 0, "10"},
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
                      TypedCase{"sizeByName", Box::FontSize, "小五", true, 9, "小五"},
                      TypedCase{"sizeMinusOne", Box::FontSize, "-1", false, 0, "10"},
                      TypedCase{"sizeInFullWidthDigits", Box::FontSize, "１２", false, 0, "10"},
                      TypedCase{"sizeInHex", Box::FontSize, "0x10", false, 0, "10"},
                      TypedCase{"sizeInDollarHex", Box::FontSize, "$10", false, 0, "10"},
                      TypedCase{"sizeWithPlus", Box::FontSize, "+10", false, 0, "10"},
                      TypedCase{"sizeWithBlanksAround", Box::FontSize, " 13 ", true, 13, "13"},
                      TypedCase{"sizeWithSmallExponent", Box::FontSize, "1e1", false, 0, "10"},
                      TypedCase{"widthZero", Box::FrameWidth, "0", true, 0, "0"},
                      TypedCase{"widthOne", Box::FrameWidth, "1", true, 1, "1"},
                      TypedCase{"widthNegative", Box::FrameWidth, "-5", false, 0, "1"},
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
                      TypedCase{"widthWithPlus", Box::FrameWidth, "+10", false, 0, "1"},
                      TypedCase{"widthThreeHundred", Box::FrameWidth, "300", true, 300, "300"},
                      TypedCase{"widthLargestKept", Box::FrameWidth, "999.999", true, 999.999, "999.999"},
                      TypedCase{"widthInTenThousandths", Box::FrameWidth, "12.3456", true, 12.346, "12.346"},
                      TypedCase{"widthWord", Box::FrameWidth, "abc", false, 0, "1"},
                      TypedCase{"widthInFullWidthDigits", Box::FrameWidth, "１２", false, 0, "1"},
                      TypedCase{"widthInHex", Box::FrameWidth, "0x10", false, 0, "1"},
                      TypedCase{"widthInDollarHex", Box::FrameWidth, "$10", false, 0, "1"},
                      TypedCase{"widthWithBlanksAround", Box::FrameWidth, " 10 ", true, 10, "10"}),
    [](const auto& info) { return std::string(info.param.name); });

struct MarginCase {
    const char* name;
    const char* typed;
    // What the box holds once the keys are in: every key typed.
    const char* held;
    bool taken;
    // The page's left margin in thousandths of a millimetre once taken,
    // and after a save and a load.
    int expected;
    // What a refusal says, when not that the text is no number it takes.
    const char* said = nullptr;
};
void PrintTo(const MarginCase& c, std::ostream* os) { *os << c.name; }

class TypedPageMargin : public ::testing::TestWithParam<MarginCase> {};

// 页面设置's left margin, in centimetres, on A4 with a left margin of 15 mm,
// the others of 10 mm and a column gap of 5 mm: what it takes comes back
// from the file; a negative margin and text that is no plain number are
// refused in Chinese under 错误, as are margins that leave no room to
// print on; the dialog stays open with the page's margin in the box (a
// margin that leaves no room stays to be mended), and every margin and
// the gap stay as they were.
TEST_P(TypedPageMargin, isTakenAsTheFileGivesItBackOrRefusedInChinese) {
    const MarginCase& c = GetParam();
    const std::string file = (std::filesystem::temp_directory_path() /
                              (std::string("typed-margin-") + c.name + "-" + std::to_string(::getpid()) + ".rmf"))
                                 .string();
    const auto margins = [](TRMReport& r) {
        const TRMPage* p = r.Pages[0];
        return std::vector<int>{p->MarginLeft, p->MarginTop, p->MarginRight, p->MarginBottom, p->ColumnGap};
    };
    const std::vector<int> before{15000, 10000, 10000, 10000, 5000};
    TRMReport report;
    TRMPage* page = report.Pages[0];
    ASSERT_EQ(page->PaperWidth, 210000);
    page->MarginLeft = before[0];
    page->MarginTop = before[1];
    page->MarginRight = before[2];
    page->MarginBottom = before[3];
    page->ColumnGap = before[4];
    report.SaveToFile(file);
    ASSERT_TRUE(report.LoadFromFile(file));
    ASSERT_EQ(margins(report), before);
    std::vector<int> expected = before;
    if (c.taken) expected[0] = c.expected;
    DesignerScript script;
    script.design(report, [&](TRMDesignerForm* d) {
        script.ExpectForm("TRMPageSetupForm", mrCancel, {}, [&](TCustomForm* f) {
            auto* form = dynamic_cast<TRMPageSetupForm*>(f);
            ASSERT_TRUE(form);
            form->PageControl1->SetActivePage(form->TabSheet2);
            TRMSpinEdit* box = form->edtLeft;
            EXPECT_EQ(box->Text(), "1.5");
            SendClick(box);
            SendKey(box, 'A', TShiftState{ssCtrl});
            SendKey(box, VK_DELETE);
            SendText(box, c.typed);
            ASSERT_EQ(box->Text(), c.held);
            const std::string said =
                c.said ? c.said
                       : std::string("“") + c.held + "”不是有效的数值,或超出了位置和大小所能容纳的范围,未作修改。";
            if (!c.taken) script.ExpectMessage(said, IDOK, "错误");
            SendClickTo(f, "btnOK");
            if (c.taken) return;
            ASSERT_TRUE(f->Visible()) << "the dialog waits for a margin it can take";
            ASSERT_FALSE(script.Shown().empty());
            EXPECT_EQ(script.Shown().back().Caption, "错误");
            EXPECT_EQ(script.Texts().back(), said);
            EXPECT_EQ(box->Text(), c.said ? c.held : "1.5");
            EXPECT_EQ(margins(report), before);
            if (c.said) {
                SendClick(box);
                SendKey(box, 'A', TShiftState{ssCtrl});
                SendText(box, "1.5");
            }
            // Pressed again, OK takes the margins the page had.
            SendClickTo(f, "btnOK");
            EXPECT_EQ(f->ModalResult(), mrOk);
        });
        ChooseMenuItem(d, d->padPageSetup);
        EXPECT_EQ(margins(report), expected);
        EXPECT_TRUE(report.Modified);
        ChooseMenuItem(d, d->padFileSave);
    });
    EXPECT_TRUE(script.Unused().empty());
    TRMReport again;
    ASSERT_TRUE(again.LoadFromFile(file));
    EXPECT_EQ(margins(again), expected);
    std::filesystem::remove(file);
}

// A4 is 210 mm, 794 pixels, across; a right margin of 10 mm is 38 of
// them: a left margin of 199.8 mm (755 pixels) leaves a pixel to print
// on, one of 199.9 mm (756) none, which a file would not keep. No margin
// of a page is longer than the longest paper, ten metres: past it the
// thousandths of a millimetre would spill out of the 32 bits a file keeps
// them in, and 2147483648 cm came back as -1 cm.
INSTANTIATE_TEST_SUITE_P(
    Typed, TypedPageMargin,
    ::testing::Values(MarginCase{"zero", "0", "0", true, 0}, MarginCase{"one", "1", "1", true, 10000},
                      MarginCase{"largestKept", "19.98", "19.98", true, 199800},
                      MarginCase{"leavingNoRoom", "19.99", "19.99", false, 0, "页边距超出纸张大小。"},
                      MarginCase{"theLongestPaper", "1000", "1000", false, 0, "页边距超出纸张大小。"},
                      MarginCase{"pastTheLongestPaper", "1000.01", "1000.01", false, 0},
                      MarginCase{"largestInteger", "2147483647", "2147483647", false, 0},
                      MarginCase{"pastTheIntegers", "2147483648", "2147483648", false, 0},
                      MarginCase{"minusOne", "-1", "-1", false, 0}, MarginCase{"word", "abc", "abc", false, 0},
                      MarginCase{"empty", "", "", false, 0}, MarginCase{"byName", "小五", "小五", false, 0},
                      MarginCase{"inFullWidthDigits", "１２", "１２", false, 0},
                      MarginCase{"inHex", "0x10", "0x10", false, 0}, MarginCase{"inDollarHex", "$10", "$10", false, 0},
                      MarginCase{"withPlus", "+10", "+10", false, 0},
                      MarginCase{"withBlanksAround", " 10 ", " 10 ", true, 100000},
                      MarginCase{"withSmallExponent", "1e1", "1e1", false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Three built pages, each with a title band: the designer opened from the
// preview on the second of them.
struct ThreeBuiltPages {
    TRMReport report;
    DesignerScript script;
    ThreeBuiltPages() {
        report.ShowProgress = false;
        report.ModifyPrepared = true;
        for (int p = 0; p < 3; ++p) {
            if (p) report.Pages.Add();
            auto* band = static_cast<TRMBandView*>(report.Pages[p]->Add(std::make_unique<TRMBandView>()));
            band->SetBandType(bkTitle);
            band->CreateUniqueName(&report);
            band->SetBounds(0, 60, 700, 40);
        }
        EXPECT_TRUE(report.PrepareReport());
        EXPECT_EQ(report.EMFPages.Count(), 3);
    }
};

struct PageCase {
    const char* name;
    const char* typed;
    // The page number the box shows afterwards (the second page stays for
    // what is no number).
    const char* shown;
};
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class TypedPageNumber : public ::testing::TestWithParam<PageCase> {};

TEST_P(TypedPageNumber, goesToThatPageOrTheFirstOrLastBeyondThem) {
    const PageCase& c = GetParam();
    ThreeBuiltPages t;
    TRMPreviewForm w(nullptr, &t.report);
    ShowAndActivate(&w);
    t.script.ExpectForm("TRMDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        auto* d = dynamic_cast<TRMDesignerForm*>(f);
        ASSERT_TRUE(d);
        SendClick(d->ToolButton("btnModifyPreviedNext"));
        ASSERT_EQ(d->edtPreparedPage->Text(), "2");
        SendKeyTo(d, "edtPreparedPage", 'A', TShiftState{ssCtrl});
        SendKeyTo(d, "edtPreparedPage", VK_DELETE);
        SendTextTo(d, "edtPreparedPage", c.typed);
        ASSERT_EQ(d->edtPreparedPage->Text(), c.typed);
        SendKeyTo(d, "edtPreparedPage", VK_RETURN);
        EXPECT_EQ(d->edtPreparedPage->Text(), c.shown);
        EXPECT_EQ(d->PreparedPageNo + 1, std::stoi(c.shown));
    });
    SendKeyToFocus(&w, 'E', TShiftState{ssCtrl});
    EXPECT_TRUE(t.script.Unused().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Typed, TypedPageNumber,
    ::testing::Values(PageCase{"zero", "0", "1"}, PageCase{"one", "1", "1"}, PageCase{"negative", "-5", "1"},
                      PageCase{"word", "abc", "2"}, PageCase{"empty", "", "2"}, PageCase{"thousand", "1000", "3"},
                      PageCase{"largestInteger", "2147483647", "3"},
                      PageCase{"smallestInteger", "-2147483648", "1"},
                      PageCase{"pastTheIntegers", "2147483648", "3"},
                      PageCase{"withExponent", "3E02", "2"}, PageCase{"lastPage", "3", "3"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
