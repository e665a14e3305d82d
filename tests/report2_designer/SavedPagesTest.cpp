// A template numbers a page in one byte, so it holds 256 pages: the
// designer saves a report of 256 pages, says under 警告 when a page added
// goes past them, and says under 错误 why Ctrl+S cannot save such a
// report, leaving the file as it was.
#include <gtest/gtest.h>

#include <string>

#include "DialogSeam.h"
#include "TestKit.h"
#include "report2/designer/FR_DesignerForm.h"
#include "DesignerWindowFixture.h"

namespace {

// The way a person adds a page: 添加页 asks for the page's options first,
// 添加对话框 adds a dialog page at once.
struct AddCase {
    const char* name;
    bool dialogPage;
};
void PrintTo(const AddCase& c, std::ostream* os) { *os << c.name; }

class SavedPages : public DesignerWindow, public testing::WithParamInterface<AddCase> {
protected:
    void add(TfrDesignerForm* d) {
        if (GetParam().dialogPage) {
            SendClick(d->PgB4);
            return;
        }
        script.ExpectForm("TfrPgoptForm", mrOk);
        SendClick(d->PgB1);
    }
    int pagesInFile() {
        TfrReport again(nullptr);
        CurrentReport = &again;
        const bool read = again.ReadReportFile(file);
        CurrentReport = report.get();
        return read ? again.Pages.Count() : -1;
    }
};

TEST_P(SavedPages, theTwoHundredFiftySixthIsSavedAndOnePastItIsWarnedOfAndRefusedInChinese) {
    while (report->Pages.Count() < 255) report->Pages.Add();
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        // The 256th page: a file holds it, nothing is said.
        add(d);
        ASSERT_EQ(report->Pages.Count(), 256);
        for (const TSeamRecord& r : script.Shown()) EXPECT_NE(r.Kind, TSeamKind::MessageBox) << r.Text;
        SendKey(d->PageBox, 'S', TShiftState{ssCtrl});
        EXPECT_FALSE(d->IsReportModified());
        EXPECT_EQ(pagesInFile(), 256);
        const std::string saved = fileBytes(file);

        script.ExpectMessage("报表已有 257 页, 超过 256 页的报表无法保存.", IDOK, "警告");
        add(d);
        ASSERT_EQ(report->Pages.Count(), 257);
        ASSERT_FALSE(script.Shown().empty());
        EXPECT_EQ(script.Shown().back().Caption, "警告");
        EXPECT_EQ(script.Texts().back(), "报表已有 257 页, 超过 256 页的报表无法保存.");

        script.ExpectMessage("报表超过 256 页, 无法保存.", IDOK, "错误");
        SendKey(d->PageBox, 'S', TShiftState{ssCtrl});
        EXPECT_EQ(script.Shown().back().Caption, "错误");
        EXPECT_EQ(script.Texts().back(), "报表超过 256 页, 无法保存.");
        EXPECT_TRUE(d->IsReportModified()) << "nothing was saved";
        EXPECT_EQ(fileBytes(file), saved);
        script.ExpectMessage(question(), IDNO);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(pagesInFile(), 256);
}

INSTANTIATE_TEST_SUITE_P(Added, SavedPages, testing::Values(AddCase{"reportPage", false}, AddCase{"dialogPage", true}),
                         [](const auto& i) { return std::string(i.param.name); });

} // namespace
