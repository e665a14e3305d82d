// The program's own templates in the designer: each one opened and saved
// unchanged comes back byte for byte, and the book list's is shown for
// the eye.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "report_designer/Designing.h"
#include "DialogSeam.h"
#include "TestKit.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/model/RM_Report.h"
#include "support/ReportOutput.h"

namespace {

// The function-local static runs the template maker only on the first call, into a folder named
// with the process id, so every case shares one set of files.
std::string TemplatesDir() {
    static std::string dir = [] {
        std::string d = std::string(BUILD_DIR) + "/test-tmp-designer-templates-" + std::to_string(getpid()) + "/";
        CommandOutput("QT_QPA_PLATFORM=offscreen " BUILD_DIR "/tools/MakeReportTemplates " + d + " --force");
        return d;
    }();
    return dir;
}

// Reads the whole file so templates can be compared as raw bytes.
std::string Bytes(const std::string& file) {
    TMemoryStream m;
    m.LoadFromFile(file);
    return m.Bytes();
}

class TemplateInDesigner : public ::testing::TestWithParam<const char*> {};

// The test works on a copy, so the generated file stays as the reference. Ctrl+S saves the copy in
// the designer, and the copy must then match the original byte for byte. It is removed afterwards
// unless an ASSERT stopped the test first.
TEST_P(TemplateInDesigner, savedUnchangedItKeepsEveryByte) {
    const std::string file = TemplatesDir() + GetParam();
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    const std::string copy = file + ".designed-" + std::to_string(getpid()) + ".rmf";
    std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
    TRMReport report;
    ASSERT_TRUE(report.LoadFromFile(copy));
    DesignerScript script;
    script.design(report, [&](TRMDesignerForm* d) {
        SendKey(d->Page1, 'S', TShiftState{ssCtrl});
        // Only the book list's template is also saved as a screenshot.
        if (std::string(GetParam()) == "BookData.rmf")
            SaveFormPng(d, BUILD_DIR "/test-output/screens/report-designer-book-list.png");
    });
    EXPECT_EQ(Bytes(copy), Bytes(file));
    std::filesystem::remove(copy);
}

INSTANTIATE_TEST_SUITE_P(, TemplateInDesigner,
                         ::testing::Values("BookData.rmf", "BookDataPre.rmf", "BookPubData.rmf", "BookShortData.rmf",
                                           "BookRejectData.rmf", "MagzData.rmf", "MagzOrderData.rmf",
                                           "MagzRejectData.rmf", "ReaderData.rmf", "ReadertypeData.rmf",
                                           "PrintBar.rmf", "PrintLab.rmf", "ReaderCard.rmf", "ReaderCardB.rmf"),
                         [](const auto& info) {
                             // Names each case by the file name up to its first dot, so
                             // "BookData.rmf" becomes BookData.
                             std::string n = info.param;
                             return n.substr(0, n.find('.'));
                         });

} // namespace
