// The preview's commands that hand the pages back to the report: page
// setup (the platform's page dialog with the first page's margins, then
// the report built again), saving through an export filter chosen by its
// file type, and editing a built page in the designer on a copy, with
// "保存变动?" asked before the page changes.
#include "PreparedPages.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "DialogSeam.h"
#include "Printers.h"
#include "Registry.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "report2/designer/FR_DesignerForm.h"
#include "report2/model/FR_ExportFilter.h"
#include "report2/preview/FR_Preview.h"
#include "support/ReportOutput.h"

namespace {

// A radio button is pressed on its caption, where a person aims.
void clickRadio(TComponent* form, const char* name) {
    SendClick(static_cast<TControl*>(form->FindComponent(name)), 12, 10);
}

std::string fileText(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class PreviewCommands : public Report2Test {
protected:
    void SetUp() override {
        Report2Test::SetUp();
        const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        folder = (std::filesystem::temp_directory_path() / ("fr-preview-" + test + "-" + std::to_string(getpid())))
                     .string() +
                 "/";
        std::filesystem::create_directories(folder);
        SetRegistryFileForTesting(folder + "settings");
        report = std::make_unique<TfrReport>(nullptr);
        report->ModalPreview = false;
        report->ShowProgress = false;
        report->PreviewButtons |= 1 << pbPageSetup;
        // Two report pages with margins of 10 mm (36 pixels) that apply,
        // the top one 40 pixels (11.11 mm).
        for (int k = 0; k < 2; ++k) {
            TfrPage* page = report->Pages[report->Pages.Add()];
            page->MarginsOn = false;
            page->Margins = TRect(36, 40, 36, 36);
            AddBand(page, btReportTitle, 0, 30);
            AddText(*page, 40, 0, 300, 20, {k == 0 ? "借阅清单" : "借阅汇总"});
            if (k == 0) {
                AddBand(page, btMasterData, 40, 20, "50");
                AddText(*page, 40, 40, 300, 20, {"第[LINE#]行"});
            }
        }
        ASSERT_TRUE(report->BuildReport());
        TfrPreviewForm::LastZoom = 0.5;
        TfrPreviewForm::LastZoomMode = pzDefault;
        savedOrientation = Printer()->Orientation();
        savedPaper = Printer()->PaperIndex();
    }
    void TearDown() override {
        form.reset();
        report.reset();
        Printer()->SetOrientation(savedOrientation);
        Printer()->SetPaperIndex(savedPaper);
        SetRegistryFileForTesting("");
        std::filesystem::remove_all(folder);
        Report2Test::TearDown();
    }
    TfrPreviewForm* open() {
        form = std::make_unique<TfrPreviewForm>(nullptr);
        form->SetClientWidth(800);
        form->SetClientHeight(600);
        form->ShowReport(report.get());
        ProcessEvents();
        return form.get();
    }
    // The texts of prepared page i as the window holds it.
    std::vector<std::string> texts(int i) {
        std::vector<std::string> out;
        form->Pages->ReadPageObjects(i);
        for (auto& v : (*form->Pages)[i].Page->Views) {
            std::string t;
            for (const std::string& l : v->Memo) t += l;
            t.erase(std::remove(t.begin(), t.end(), frParagraphMark), t.end());
            out.push_back(t);
        }
        return out;
    }
    std::string folder;
    std::unique_ptr<TfrReport> report;
    std::unique_ptr<TfrPreviewForm> form;
    TPrinterOrientation savedOrientation = poPortrait;
    int savedPaper = 0;
};

// The dialog shows the first page's left margin of 36 pixels as 10 mm;
// 15 mm typed and landscape chosen go on every report page as 54 pixels,
// the top margin left as shown stays 40 pixels (not a pixel less), and
// the report is built again and shown from its first page.
TEST_F(PreviewCommands, pageSetupPutsTheMarginsOnEveryReportPageAndBuildsAgain) {
    TfrPreviewForm* f = open();
    ASSERT_TRUE(f->PageSetupBtn->Visible());
    ASSERT_TRUE(f->PageSetupBtn->Enabled());
    const int portraitPages = f->PageCount();
    SendKey(f, VK_NEXT, TShiftState{ssCtrl});
    ASSERT_EQ(f->CurrentPage, 2);
    TSeamScript seam;
    std::string shown;
    TSeamAnswer a;
    a.Kind = TSeamKind::PrintDialog;
    a.Result = 1;
    a.Action = [&](TCustomForm* d) {
        shown = static_cast<TEdit*>(d->FindComponent("EdtLeft"))->Text();
        SaveFormPng(d, OutputFolder("screens") + "report2-page-setup.png");
        SendKeyTo(d, "EdtLeft", 'A', TShiftState{ssCtrl});
        SendTextTo(d, "EdtLeft", "15");
        clickRadio(d, "RbLandscape");
    };
    seam.Expect(a);
    SendClick(f->PageSetupBtn);
    EXPECT_TRUE(seam.Unused().empty());
    EXPECT_EQ(shown, "10");
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(report->Pages[i]->Margins, TRect(54, 40, 36, 36)) << i;
        EXPECT_EQ(report->Pages[i]->Orientation, 1) << i;
    }
    ASSERT_GT(f->PageCount(), 0);
    EXPECT_EQ((*f->Pages)[0].Margins.Left, 54);
    EXPECT_EQ((*f->Pages)[0].Orientation, 1);
    // Turned, a page holds fewer lines.
    EXPECT_GT(f->PageCount(), portraitPages);
    EXPECT_EQ(f->CurrentPage, 1);
    EXPECT_EQ(f->Label1->Caption(), "页 1/" + std::to_string(f->PageCount()));
}

TEST_F(PreviewCommands, pageSetupCancelledChangesNothing) {
    TfrPreviewForm* f = open();
    const int pages = f->PageCount();
    const TPrinterOrientation orientation = Printer()->Orientation();
    TSeamScript seam;
    TSeamAnswer a;
    a.Kind = TSeamKind::PrintDialog;
    a.Result = 0;
    a.Action = [](TCustomForm* d) {
        SendTextTo(d, "EdtLeft", "5");
        clickRadio(d, "RbLandscape");
    };
    seam.Expect(a);
    SendClick(f->PageSetupBtn);
    EXPECT_TRUE(seam.Unused().empty());
    EXPECT_EQ(report->Pages[0]->Margins, TRect(36, 40, 36, 36));
    EXPECT_EQ(report->Pages[0]->Orientation, 0);
    EXPECT_EQ(f->PageCount(), pages);
    EXPECT_EQ(Printer()->Orientation(), orientation);
}

// Pages read from a prepared-report file have no design behind them.
TEST_F(PreviewCommands, pageSetupIsOffForPagesReadFromAFile) {
    report->SavePrepared(folder + "list.frp");
    report = std::make_unique<TfrReport>(nullptr);
    report->ModalPreview = false;
    report->PreviewButtons |= 1 << pbPageSetup;
    ASSERT_TRUE(report->LoadPrepared(folder + "list.frp"));
    TfrPreviewForm* f = open();
    EXPECT_TRUE(f->PageSetupBtn->Visible());
    EXPECT_FALSE(f->PageSetupBtn->Enabled());
}

// A text filter of the program's own: each printed line.
class TextFilter : public TfrExportFilter {
public:
    void OnText(const TRect&, int, int, TfrView*, int, const std::string& text) override {
        Stream->WriteBuffer(text + "\n");
    }
};

// The save dialog offers the prepared report and every registered filter;
// the type chosen by the name decides, and a name without an extension
// takes the preselected type's.
TEST_F(PreviewCommands, saveExportsThroughTheFilterOfTheTypeChosen) {
    TextFilter text;
    ASSERT_TRUE(RegisterExportFilter(&text, "文本文件 (*.txt)", "*.txt"));
    TfrPreviewForm* f = open();
    const int pages = f->PageCount();
    TSeamScript seam;
    seam.ExpectFile(TSeamKind::SaveDialog, folder + "借阅.txt");
    SendKey(f, 'S', TShiftState{ssCtrl});
    const std::string lines = fileText(folder + "借阅.txt");
    EXPECT_EQ(lines.rfind("借阅清单\n第1行\n第2行\n", 0), 0u) << lines;
    EXPECT_NE(lines.find("第50行\n借阅汇总\n"), std::string::npos);
    EXPECT_EQ(f->PageCount(), pages);
    EXPECT_EQ(report->EMFPages.Count(), 0);

    // Without an extension: the prepared report, preselected while no
    // filter is preselected; then the filter that is.
    seam.ExpectFile(TSeamKind::SaveDialog, folder + "第二份");
    SendKey(f, 'S', TShiftState{ssCtrl});
    EXPECT_TRUE(FileExists(folder + "第二份.frp"));
    text.Default = true;
    seam.ExpectFile(TSeamKind::SaveDialog, folder + "第三份");
    SendKey(f, 'S', TShiftState{ssCtrl});
    EXPECT_TRUE(FileExists(folder + "第三份.txt"));
    EXPECT_TRUE(seam.Unused().empty());
    UnregisterExportFilter(&text);
}

// The designer edits a copy of the current built page; the change reaches
// the page only after Yes, and the report still builds from its design.
class EditBuiltPage : public PreviewCommands {
protected:
    void SetUp() override {
        PreviewCommands::SetUp();
        frDesignerStartup();
    }
    void TearDown() override {
        form.reset();
        frDesignerShutdown();
        PreviewCommands::TearDown();
    }
    // Deletes the page's first text (the title at 40 + margins) in the
    // designer; the question is answered with answer.
    void deleteTheTitle(TSeamScript& seam, int answer) {
        seam.ExpectForm("TfrDesignerForm", mrOk, {}, [answer, &seam](TCustomForm* d) {
            auto* designer = dynamic_cast<TfrDesignerForm*>(d);
            ASSERT_TRUE(designer);
            EXPECT_FALSE(designer->N15->Enabled());
            TfrView* title = designer->Surface.Page()->View(0);
            SendClick(designer->PageBox, title->Left + 5, title->Top + 5);
            ASSERT_TRUE(title->Selected);
            SendKey(designer->PageBox, VK_DELETE);
            EXPECT_TRUE(designer->IsReportModified());
            SaveFormPng(d, OutputFolder("screens") + "report2-edit-built-page.png");
            seam.ExpectMessage("保存变动?", answer, "确认");
        });
    }
};

TEST_F(EditBuiltPage, yesKeepsTheChangeAndTheDesignStillBuilds) {
    // As a designer's preview would have them: they outlast the page's
    // designer.
    bool hookCalled = false;
    EditorHooks.Memo = [&](TfrView*) { return hookCalled = true; };
    TfrPreviewForm* f = open();
    const int pages = f->PageCount();
    const std::vector<std::string> second = texts(1);
    ASSERT_EQ(texts(0).front(), "借阅清单");
    TSeamScript seam;
    deleteTheTitle(seam, IDYES);
    SendKey(f, 'E', TShiftState{ssCtrl});
    EXPECT_TRUE(seam.Unused().empty());
    ASSERT_EQ(f->PageCount(), pages);
    EXPECT_EQ(texts(0).front(), "第1行");
    EXPECT_EQ(texts(1), second);
    // The design is as it was.
    ASSERT_EQ(report->Pages.Count(), 2);
    EXPECT_EQ(report->Pages[0]->Count(), 4);
    EXPECT_EQ(report->Pages[0]->View(1)->Memo, TfrLines{"借阅清单"});
    form.reset();
    ASSERT_TRUE(report->BuildReport());
    EXPECT_EQ(report->EMFPages.Count(), pages);
    EXPECT_EQ(PlacedObjects(*report)[0].front().Text, "借阅清单");
    ASSERT_TRUE(EditorHooks.Memo);
    EXPECT_TRUE(EditorHooks.Memo(nullptr));
    EditorHooks = TfrEditorHooks{};
}

TEST_F(EditBuiltPage, noOrADoubleClickWithoutChangeLeavesThePage) {
    TfrPreviewForm* f = open();
    TSeamScript seam;
    deleteTheTitle(seam, IDNO);
    SendKey(f, 'E', TShiftState{ssCtrl});
    EXPECT_TRUE(seam.Unused().empty());
    EXPECT_EQ(texts(0).front(), "借阅清单");

    // A double click on a page opens it; closed unchanged, nothing is asked.
    seam.ExpectForm("TfrDesignerForm", mrOk);
    const TRect r = f->PageRects()[0];
    SendDoubleClick(f->PBox, r.Left + 40 + f->OffsetX, r.Top + 40 + f->OffsetY);
    EXPECT_TRUE(seam.Unused().empty());
    EXPECT_EQ(seam.Shown().size(), 3u);
    EXPECT_EQ(texts(0).front(), "借阅清单");
}

} // namespace
