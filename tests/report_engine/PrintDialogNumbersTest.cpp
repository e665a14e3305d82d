// Every box of the print dialog that takes a number, given each spelling
// of the shared table as a person types it: taken as typed when it is a
// plain number within what a print can use, otherwise refused in Chinese
// under 错误 with the dialog left up. The boxes: copies (1 to 999), the
// scale in whole percent (1 to 1000) and the two offsets in centimetres
// (no farther than the longest paper, 1000 cm, either way).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>

#include "DialogSeam.h"
#include "StdCtrls.h"
#include "TestKit.h"
#include "report/model/RM_Class.h"
#include "report/print/RM_PrintDialog.h"
#include "support/TypedNumbers.h"

namespace {

struct PrintBox {
    const char* name;
    TypedRange range;
    TEdit* TRMPrintDialogForm::*box;
    // What OK took from the box, and what it takes of a number typed.
    double (*taken)(const TRMPrintDialogForm&);
    double (*asTaken)(double typed);
    const char* refusal;
};
void PrintTo(const PrintBox& b, std::ostream* os) { *os << b.name; }

double same(double v) { return v; }
double centimetresAsPixels(double cm) { return RMToPixels(cm * 10); }

const char* const kOffsets = "打印偏移必须是 -1000 到 1000 之间的数(厘米).";

const PrintBox kBoxes[] = {
    {"copies",
     {1, 999, false, 3},
     &TRMPrintDialogForm::EdtCopies,
     [](const TRMPrintDialogForm& d) { return double(d.Copies); },
     same,
     "打印份数必须是 1 到 999 之间的整数."},
    {"scale",
     {1, 1000, false, 90},
     &TRMPrintDialogForm::EdtScale,
     [](const TRMPrintDialogForm& d) { return double(d.Scale); },
     same,
     "缩放比例必须是 1 到 1000 之间的整数."},
    {"offsetTop",
     {-1000, 1000, true, 1.5},
     &TRMPrintDialogForm::EdtOffsetTop,
     [](const TRMPrintDialogForm& d) { return double(d.OffsetTop); },
     centimetresAsPixels,
     kOffsets},
    {"offsetLeft",
     {-1000, 1000, true, 1.5},
     &TRMPrintDialogForm::EdtOffsetLeft,
     [](const TRMPrintDialogForm& d) { return double(d.OffsetLeft); },
     centimetresAsPixels,
     kOffsets},
};

class TypedIntoThePrintDialog : public testing::TestWithParam<std::tuple<PrintBox, TypedSpelling>> {};

TEST_P(TypedIntoThePrintDialog, isTakenAsTypedOrRefusedInChinese) {
    const auto& [box, spelling] = GetParam();
    const std::string typed = spelling.typed(box.range);
    const std::optional<double> taken = spelling.taken(box.range);
    TSeamScript seam;
    seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    seam.ExpectForm("TRMPrintDialogForm", mrCancel, {}, [&](TCustomForm* f) {
        auto& d = *static_cast<TRMPrintDialogForm*>(f);
        TEdit* edit = d.*box.box;
        SendClick(edit);
        SendKey(edit, 'A', TShiftState{ssCtrl});
        SendKey(edit, VK_DELETE);
        SendText(edit, typed);
        ASSERT_EQ(edit->Text(), typed) << "every key typed stands in the box";
        if (!taken) seam.ExpectMessage(box.refusal, IDOK, "错误");
        SendClick(d.BtnOK);
        if (!taken) {
            EXPECT_TRUE(f->Visible()) << "the dialog waits for a number it can take";
            EXPECT_EQ(d.ModalResult(), mrNone);
        }
    });
    TRMPrintDialogForm d(nullptr, 3, 1);
    EXPECT_EQ(d.ShowModal(), taken ? mrOk : mrCancel) << "“" << typed << "”";
    EXPECT_TRUE(seam.Unused().empty());
    if (taken) {
        EXPECT_DOUBLE_EQ(box.taken(d), box.asTaken(*taken)) << "“" << typed << "”";
    }
}

INSTANTIATE_TEST_SUITE_P(Boxes, TypedIntoThePrintDialog,
                         testing::Combine(testing::ValuesIn(kBoxes), testing::ValuesIn(TypedSpellings())),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

} // namespace
