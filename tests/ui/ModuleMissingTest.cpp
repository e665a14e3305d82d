// Printing and charts come from modules beside the program, opened the
// first time they are needed. When one cannot be opened the person is told
// once, with the loader's reason, and the rest goes on: the PDF printer
// still prints, a chart shows its ground. The modules are hidden here by
// pointing the search at a folder without them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Chart.h"
#include "Forms.h"
#include "Graphics.h"
#include "PlatformModule.h"
#include "Printers.h"
#include "SysUtils.h"
#include "TestKit.h"

namespace {

std::string PdfText(const std::string& path) {
    std::string text;
    if (FILE* p = popen(("pdftotext -enc UTF-8 '" + path + "' - 2>/dev/null").c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
        pclose(p);
    }
    return text;
}

// Pixels of colour in the shown control.
int CountColour(TControl* control, TColor colour) {
    TBitmap shot;
    if (!GrabShown(control, &shot)) return -1;
    int n = 0;
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x) n += shot.Canvas()->Pixels(x, y) == colour;
    return n;
}

struct ModuleMissing : ::testing::Test {
    TSeamScript script;
    const std::string out = std::string(BUILD_DIR) + "/test-output/printer/";
    const std::string noModules = std::string(BUILD_DIR) + "/test-output/no-modules";
    void SetUp() override {
        script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        ForceDirectories(out);
        ForceDirectories(noModules);
        SetPlatformModuleFolder(noModules);
    }
    void TearDown() override { SetPlatformModuleFolder(""); }
};

TEST_F(ModuleMissing, withoutThePrintingModuleThePdfPrinterStillPrintsAfterOneMessage) {
    script.ExpectMessage("无法载入打印组件 quillory-print.so，只能打印到 PDF 文件。\n" + noModules +
                             "/quillory-print.so: cannot open shared object file",
                         IDOK);
    TPrinter printer;
    EXPECT_EQ(printer.Printers(), std::vector<std::string>{"PDF"});
    EXPECT_TRUE(printer.IsPdfPrinter());
    printer.Refresh();
    EXPECT_FALSE(printer.QueueInfo(0).Known);

    const std::string pdf = out + "without-module.pdf";
    std::remove(pdf.c_str());
    printer.SetFileName(pdf);
    printer.BeginDoc();
    printer.Canvas()->Font()->SetSize(20);
    printer.Canvas()->TextOut(300, 300, "借阅清单");
    printer.EndDoc();
    EXPECT_NE(PdfText(pdf).find("借阅清单"), std::string::npos);
    EXPECT_EQ(script.Texts().size(), 1u) << "one message, however often the queues are asked for";
    EXPECT_TRUE(script.Unused().empty());
}

TEST_F(ModuleMissing, withoutTheChartModuleAChartShowsItsGroundAndSaysWhyOnce) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 420, 320);
    TChart chart(&form);
    chart.SetParent(&form);
    chart.SetBounds(10, 10, 400, 300);
    chart.SetColor(clWhite);
    TPieSeries pie(&form);
    pie.SetParentChart(&chart);
    pie.Add(30, "文学", clRed);
    pie.Add(70, "科技", clBlue);

    script.ExpectMessage("无法载入图表组件 quillory-chart.so，图表无法显示。\n" + noModules +
                             "/quillory-chart.so: cannot open shared object file",
                         IDOK);
    ShowAndActivate(&form);
    ProcessEvents();
    chart.Repaint();
    ProcessEvents();
    EXPECT_EQ(script.Texts().size(), 1u) << "one message, however often the chart is painted";
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(CountColour(&chart, clRed), 0);
    EXPECT_EQ(CountColour(&chart, clWhite), 400 * 300);

    // Found again, the same chart draws its slices, and nothing more is said.
    SetPlatformModuleFolder("");
    chart.Repaint();
    ProcessEvents();
    EXPECT_GT(CountColour(&chart, clRed), 1000);
    EXPECT_GT(CountColour(&chart, clBlue), 1000);
    EXPECT_EQ(script.Texts().size(), 1u);
}

} // namespace
