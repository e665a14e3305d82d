// The second engine's report takes the variables the program's templates
// print, as the first engine's does: a build prints the library's name, and
// so does its designer's preview (Ctrl+P), while a name of the report's own
// still goes to the handler the report had before.
#include <gtest/gtest.h>

#include "DialogSeam.h"
#include "TestKit.h"
#include "app/core/ReportVariables.h"
#include "app/core/uGlobal.h"
#include "report2/designer/FR_DesignerForm.h"
#include "report2/designer/FR_DesignerStartup.h"
#include "report2_engine/PreparedPages.h"

#include <memory>
#include <string>
#include <vector>

namespace {

class SecondEngineVariables : public Report2Test {
protected:
    void SetUp() override {
        Report2Test::SetUp();
        frDesignerStartup();
        script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        CorpName = "实验中学图书馆";
        report = std::make_unique<TfrReport>(nullptr);
        CurrentReport = report.get();
        report->ShowProgress = false;
        TfrPage* page = report->Pages[report->Pages.Add()];
        AddBand(page, btReportTitle, 0, 40);
        AddText(*page, 100, 10, 400, 20, {"[馆名]：[本期]"});
        // A name of the report's own.
        report->OnGetValue = [](const std::string& name, Variant& v) {
            if (name == "本期") v = std::string("第3期");
        };
        GiveReportVariables(*report);
    }
    void TearDown() override {
        CurrentReport = nullptr;
        report.reset();
        frDesignerShutdown();
        Report2Test::TearDown();
    }
    std::vector<std::vector<Placed>> builtTexts() {
        auto pages = PlacedObjects(*report);
        for (auto& objects : pages)
            for (Placed& o : objects) o.Left = o.Top = 0;
        return pages;
    }

    TSeamScript script;
    std::unique_ptr<TfrReport> report;
};

const std::vector<std::vector<Placed>> kPrinted = {{{"实验中学图书馆：第3期", 0, 0}}};

TEST_F(SecondEngineVariables, aBuildPrintsTheLibrarysName) {
    ASSERT_TRUE(report->BuildReport());
    EXPECT_EQ(builtTexts(), kPrinted);
    EXPECT_TRUE(script.Shown().empty());
}

TEST_F(SecondEngineVariables, theDesignersPreviewPrintsTheLibrarysName) {
    bool previewed = false;
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* designer) {
        script.ExpectForm("TfrPreviewForm", mrCancel, {}, [&](TCustomForm*) { previewed = true; });
        SendKey(designer, 'P', TShiftState{ssCtrl});
    });
    frDesignReport(report.get());
    EXPECT_TRUE(previewed);
    EXPECT_EQ(builtTexts(), kPrinted);
    EXPECT_TRUE(script.Unused().empty());
}

} // namespace
