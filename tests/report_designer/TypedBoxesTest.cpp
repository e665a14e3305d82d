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

#include "DialogSeam.h"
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
        // The size box completes "1" to its item "10"; the rest goes.
        if (text() != c.typed) SendKey(box, VK_DELETE);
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
// thousand pixels in thousandths of a pixel. The width box lets no letter
// in.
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
                      TypedCase{"widthWithExponent", Box::FrameWidth, "3E02", true, 300, "300"},
                      TypedCase{"widthThreeHundred", Box::FrameWidth, "300", true, 300, "300"},
                      TypedCase{"widthLargestKept", Box::FrameWidth, "999.999", true, 999.999, "999.999"},
                      TypedCase{"widthInTenThousandths", Box::FrameWidth, "12.3456", true, 12.346, "12.346"}),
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
