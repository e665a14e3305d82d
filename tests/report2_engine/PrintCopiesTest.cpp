// The print dialog's copies, given each spelling of the shared table as a
// person types it: taken as typed when it is a plain whole number from 1
// to 999, otherwise refused in Chinese under 错误 with the dialog left up,
// so that no spelling prints a count nobody typed (0x10 as 16 copies, 0 or
// -5 as one).
#include "PreparedPages.h"

#include <optional>
#include <string>

#include "DialogSeam.h"
#include "Printers.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "report2/preview/FR_Preview.h"
#include "support/ReportOutput.h"
#include "support/TypedNumbers.h"

namespace {

const char* const kRefusal = "打印份数必须是 1 到 999 之间的整数.";
const TypedRange kCopies{1, 999, false, 3};

void typeOver(TWinControl* box, const std::string& text) {
    SendClick(box);
    SendKey(box, 'A', TShiftState{ssCtrl});
    SendKey(box, VK_DELETE);
    SendText(box, text);
}

class TypedCopies : public Report2Test, public testing::WithParamInterface<TypedSpelling> {};

TEST_P(TypedCopies, areTakenAsTypedOrRefusedInChinese) {
    const TypedSpelling& spelling = GetParam();
    const std::string typed = spelling.typed(kCopies);
    const std::optional<double> taken = spelling.taken(kCopies);
    TSeamScript seam;
    seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    seam.ExpectForm("TfrPrintForm", mrCancel, {}, [&](TCustomForm* f) {
        auto& d = *static_cast<TfrPrintForm*>(f);
        typeOver(d.E1, typed);
        ASSERT_EQ(d.E1->Text(), typed) << "every key typed stands in the box";
        if (!taken) seam.ExpectMessage(kRefusal, IDOK, "错误");
        SendClick(d.Button1);
        if (!taken) {
            EXPECT_TRUE(f->Visible()) << "the dialog waits for a number it can take";
        }
    });
    TfrPrintForm d(nullptr);
    EXPECT_EQ(d.ShowModal(), taken ? mrOk : mrCancel) << "“" << typed << "”";
    EXPECT_TRUE(seam.Unused().empty());
    if (taken) {
        int n = 0; d.ReadCopies(n); EXPECT_EQ(n, int(*taken)) << "“" << typed << "”";
    }
}

INSTANTIATE_TEST_SUITE_P(Spellings, TypedCopies, testing::ValuesIn(TypedSpellings()),
                         [](const auto& info) { return std::string(info.param.name); });

// The same through the preview's Ctrl+P: a count refused leaves the dialog
// up and prints nothing, and the count then typed is what prints.
class PrintCopies : public Report2Test {};

TEST_F(PrintCopies, refusedInThePreviewsPrintDialogAndTheCountThenTypedPrints) {
    TfrReport report(nullptr);
    report.Pages.Add();
    report.ModalPreview = false;
    report.ShowProgress = false;
    const int k =
        AddPreparedPage(report, report.Pages[0], [](TfrPage& p) { AddText(p, 100, 100, 300, 40, {"借阅清单\x01"}); });
    report.EMFPages[k].PrinterMetrics[pmPageW] = 595;
    report.EMFPages[k].PrinterMetrics[pmPageH] = 842;
    const std::string pdf = OutputFolder("reports2") + "print-copies-retyped.pdf";
    DeleteFile(pdf);
    Printer()->SetPrinterIndex(Printer()->PdfPrinterIndex());
    Printer()->SetFileName(pdf);
    TfrPreviewForm form(nullptr);
    form.ShowReport(&report);
    ShowAndActivate(&form);
    TSeamScript seam;
    seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    seam.ExpectForm("TfrPrintForm", mrCancel, {}, [&](TCustomForm* f) {
        auto& d = *static_cast<TfrPrintForm*>(f);
        for (const char* refused : {"0x10", "0", "-5"}) {
            typeOver(d.E1, refused);
            seam.ExpectMessage(kRefusal, IDOK, "错误");
            SendClick(d.Button1);
            EXPECT_TRUE(f->Visible()) << refused;
        }
        EXPECT_FALSE(FileExists(pdf));
        typeOver(d.E1, "2");
        SendClick(d.Button1);
    });
    SendKey(&form, 'P', TShiftState{} << ssCtrl);
    EXPECT_TRUE(seam.Unused().empty());
    const std::string text = CommandOutput("pdftotext -layout '" + pdf + "' -");
    size_t first = text.find("借阅清单");
    ASSERT_NE(first, std::string::npos) << text;
    size_t second = text.find("借阅清单", first + 1);
    ASSERT_NE(second, std::string::npos) << text;
    EXPECT_EQ(text.find("借阅清单", second + 1), std::string::npos) << "two copies";
}

} // namespace
