// New report and templates: the new-report dialog lists the blank report
// first and then the templates of the template folder (no folders, nothing
// else), shows a template's description when it is clicked and takes OK
// only while an item is chosen on the tab showing; a report made from a
// template builds the template's output; Save as a template writes into
// the template folder and leaves the report's name, recent files and
// unsaved change alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "DialogSeam.h"
#include "Graphics.h"
#include "Printers.h"
#include "Registry.h"
#include "TestKit.h"
#include "report_designer/Designing.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/designer/RM_NewReport.h"
#include "report/model/RM_Designer.h"
#include "report/model/RM_Report.h"
#include "support/ListViewClicks.h"
#include "support/ReportOutput.h"

namespace {

namespace fs = std::filesystem;

// A temp folder per test, named with the process id; the constructor removes any earlier copy
// first, so every run starts empty.
struct Folder {
    fs::path dir;
    explicit Folder(const std::string& name) {
        dir = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Folder() { fs::remove_all(dir); }
    std::string path(const std::string& file) const { return (dir / file).string(); }
};

// A template whose title band prints text, with its description.
void MakeTemplate(const std::string& file, const std::string& text, const TRMLines& description) {
    TRMReport r;
    TRMPage* page = r.Pages[0];
    // The title band spans y 60 to 100, so the memo at y 70 sits inside it and prints with it.
    auto* band = static_cast<TRMBandView*>(page->Add(std::make_unique<TRMBandView>()));
    band->SetBandType(bkTitle);
    band->CreateUniqueName(&r);
    band->SetBounds(0, 60, 700, 40);
    auto* memo = static_cast<TRMMemoView*>(page->Add(std::make_unique<TRMMemoView>()));
    memo->Name = "Heading";
    memo->SetBounds(60, 70, 300, 20);
    memo->Memo = {text};
    memo->Font.Name = "宋体";
    // SaveTemplate writes the report and its description lines into the template file.
    r.SaveTemplate(file, description);
}

void ClickTab(TTabControl* tabs, int index) {
    // The click lands at the centre of the tab's rectangle.
    const TRect r = tabs->TabRect(index);
    SendClick(tabs, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

struct Designing {
    TRMReport report;
    DesignerScript script;
    void run(const std::function<void(TRMDesignerForm*)>& drive) {
        script.design(report, drive);
        // Each test's scripted dialogs must all be used by the time the designer closes.
        EXPECT_TRUE(script.Unused().empty());
    }
};

TEST(DesignerNewReport, listsTheBlankReportFirstThenTheFoldersTemplatesAndTakesOkOnlyForAChoiceOnTheTabShowing) {
    Folder f("new-report-list");
    MakeTemplate(f.path("Readers.rmt"), "读者名单", {"读者名单模板", "按类别"});
    MakeTemplate(f.path("Books.rmt"), "图书清单", {"图书清单模板"});
    // A folder named like a template and a text file are both added; the list must show neither of
    // them.
    fs::create_directories(f.dir / "Old.rmt");
    std::ofstream(f.path("notes.txt")) << "not a template";
    TSeamScript script;
    script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    script.ExpectForm("TRMTemplForm", mrCancel, {}, [](TCustomForm* form) {
        auto* t = dynamic_cast<TRMTemplForm*>(form);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->Caption(), "新建报表");
        // Books comes second even though it was written after Readers; the blank report always
        // comes first.
        EXPECT_EQ(Captions(t->lstTemplates), (std::vector<std::string>{"空白报表", "Books", "Readers"}));
        EXPECT_FALSE(t->btnOK->Enabled());
        ClickItem(t->lstTemplates, "Readers");
        EXPECT_TRUE(t->btnOK->Enabled());
        // The description box holds the template's description one line per entry, in the saved
        // order.
        ASSERT_EQ(t->memDescription->Lines()->Count(), 2);
        EXPECT_EQ(t->memDescription->Lines()->Strings(0), "读者名单模板");
        EXPECT_EQ(t->memDescription->Lines()->Strings(1), "按类别");
        SaveFormPng(t, BUILD_DIR "/test-output/screens/report-designer-new-report.png");
        ClickTab(t->TabControl1, 1);
        // On the other tab the template list hides, and OK is disabled until something is chosen
        // there.
        EXPECT_FALSE(t->btnOK->Enabled());
        EXPECT_FALSE(t->lstTemplates->Visible());
        ClickTab(t->TabControl1, 0);
        // Returning to the first tab does not bring back the earlier choice, so OK stays disabled.
        EXPECT_FALSE(t->btnOK->Enabled());
    });
    TRMTemplForm dlg;
    // Execute lists the given folder and returns the result that the script gave the form.
    EXPECT_EQ(dlg.Execute(f.dir.string()), mrCancel);
    EXPECT_TRUE(script.Unused().empty());
}

TEST(DesignerNewReport, aMissingTemplateFolderListsOnlyTheBlankReport) {
    TSeamScript script;
    script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    script.ExpectForm("TRMTemplForm", mrCancel, {}, [](TCustomForm* form) {
        auto* t = dynamic_cast<TRMTemplForm*>(form);
        ASSERT_TRUE(t);
        EXPECT_EQ(Captions(t->lstTemplates), (std::vector<std::string>{"空白报表"}));
    });
    TRMTemplForm dlg;
    dlg.Execute((fs::temp_directory_path() / "no-such-template-folder").string());
    EXPECT_TRUE(script.Unused().empty());
}

TEST(DesignerNewReport, aReportMadeFromATemplateAsksAboutTheChangedOneFirstAndPrintsTheTemplatesText) {
    Folder f("new-report-from-template");
    MakeTemplate(f.path("Notice.rmt"), "新书通报", {"每月新书"});
    TForm owner(nullptr);
    // Owned by the form, the component sets the template folder for the designer that the test
    // runs.
    auto* comp = new TRMDesigner(&owner);
    comp->TemplateDir = f.dir.string();
    Designing t;
    auto* m = t.report.Pages[0]->Add(std::make_unique<TRMMemoView>());
    m->Name = "Memo1";
    m->SetBounds(100, 100, 96, 20);
    t.run([&](TRMDesignerForm* d) {
        SendClick(d->Page1, 105, 105);
        // Ctrl+Right moves Memo1, so the report has an unsaved change before Ctrl+N.
        SendKey(d->Page1, VK_RIGHT, TShiftState{ssCtrl});
        ASSERT_TRUE(d->IsReportModified());
        // Cancel at the question keeps the changed report.
        t.script.ExpectForm("TRMTemplForm", mrOk, {}, [](TCustomForm* form) {
            ClickItem(static_cast<TRMTemplForm*>(form)->lstTemplates, "Notice");
        });
        t.script.ExpectMessage("?", IDCANCEL);
        SendKey(d->Page1, 'N', TShiftState{ssCtrl});
        EXPECT_TRUE(t.report.FindObject("Memo1"));
        t.script.ExpectForm("TRMTemplForm", mrCancel, {}, [](TCustomForm* form) {
            // The last argument makes this a double-click on Notice; although the form's scripted
            // result is Cancel, the test expects the report to be made from Notice.
            ClickItem(static_cast<TRMTemplForm*>(form)->lstTemplates, "Notice", true);
        });
        t.script.ExpectMessage("?", IDNO);
        SendKey(d->Page1, 'N', TShiftState{ssCtrl});
        EXPECT_FALSE(t.report.FindObject("Memo1"));
        EXPECT_TRUE(t.report.FindObject("Heading"));
        EXPECT_EQ(d->Caption(), "设计器 - 未命名");
        EXPECT_FALSE(d->padUndo->Enabled());
        // The new report is unnamed, has no history and is unmodified.
        EXPECT_FALSE(d->IsReportModified());
    });
    const std::string pdf = ReportsFolder() + "designerFromTemplate.pdf";
    remove(pdf.c_str());
    t.report.ShowProgress = false;
    ASSERT_TRUE(t.report.PrepareReport());
    // The report prints to the PDF printer, and pdftotext then checks that the template's text is
    // in the output.
    Printer()->SetPrinterIndex(Printer()->PdfPrinterIndex());
    Printer()->SetFileName(pdf);
    t.report.ShowPrintDialog = false;
    ASSERT_TRUE(t.report.PrintPreparedReport());
    IndexReport("designerFromTemplate.pdf", "Notice.rmt (made in the test)", 1, "新书通报");
    EXPECT_NE(CommandOutput("pdftotext -layout '" + pdf + "' -").find("新书通报"), std::string::npos);
}

TEST(DesignerNewReport, saveAsTemplateWritesIntoTheTemplateFolderAndLeavesTheReportsNameAndItsChange) {
    Folder f("save-as-template");
    Folder elsewhere("save-as-template-chosen");
    TForm owner(nullptr);
    auto* comp = new TRMDesigner(&owner);
    comp->TemplateDir = f.dir.string();
    Designing t;
    auto* m = t.report.Pages[0]->Add(std::make_unique<TRMMemoView>());
    m->Name = "Memo1";
    m->SetBounds(100, 100, 96, 20);
    const std::string file = f.path("List.rmf");
    t.report.SaveToFile(file);
    ASSERT_TRUE(t.report.LoadFromFile(file));
    t.run([&](TRMDesignerForm* d) {
        SendClick(d->Page1, 105, 105);
        SendKey(d->Page1, VK_RIGHT, TShiftState{ssCtrl});
        const auto recent = d->RecentFiles;
        // The save dialog returns a path in another folder, but the template is written into the
        // template folder under that file name.
        t.script.ExpectFile(TSeamKind::SaveDialog, elsewhere.path("Monthly.rmt"));
        t.script.ExpectForm("TRMTemplNewForm", mrOk, {{"memComment", "每月清单"}}, [](TCustomForm* form) {
            SaveFormPng(form, BUILD_DIR "/test-output/screens/report-designer-new-template.png");
        });
        ChooseMenuItem(d, d->padFileSaveAs);
        EXPECT_TRUE(fs::exists(f.path("Monthly.rmt")));
        EXPECT_FALSE(fs::exists(elsewhere.path("Monthly.rmt")));
        EXPECT_EQ(d->FileName, file);
        EXPECT_EQ(d->Caption(), "设计器 - List.rmf");
        // Saving as a template leaves the report's file name, the caption, the recent files and
        // the modified state as they were.
        EXPECT_EQ(d->RecentFiles, recent);
        EXPECT_TRUE(d->IsReportModified());
        // The change is still unsaved: closing asks.
        t.script.ExpectMessage("?", IDNO);
    });
    TRMReport back;
    TRMLines description;
    ASSERT_TRUE(back.LoadTemplate(f.path("Monthly.rmt"), &description, nullptr, true));
    EXPECT_EQ(description, (TRMLines{"每月清单"}));
    TRMView* moved = back.FindObject("Memo1");
    ASSERT_TRUE(moved);
    // The template holds Memo1 as moved by Ctrl+Right, to the right of its saved place at 100.
    EXPECT_GT(moved->Left, 100);
}

TEST(DesignerNewReport, thePictureChosenForATemplateIsSavedWithItAndShownWhenItIsClicked) {
    Folder f("template-picture");
    const std::string icon = f.path("icon.bmp");
    {
        TBitmap bmp;
        // A 16 by 8 bitmap; its width of 16 is what the dialogs are checked against.
        bmp.SetSize(16, 8);
        bmp.Canvas()->Brush()->SetColor(clRed);
        bmp.Canvas()->FillRect(TRect(0, 0, 16, 8));
        bmp.SaveToFile(icon);
    }
    TForm owner(nullptr);
    auto* comp = new TRMDesigner(&owner);
    comp->TemplateDir = f.dir.string();
    Designing t;
    t.run([&](TRMDesignerForm* d) {
        t.script.ExpectFile(TSeamKind::SaveDialog, f.path("Pictured.rmt"));
        t.script.ExpectForm("TRMTemplNewForm", mrOk, {{"memComment", "有图的模板"}}, [&](TCustomForm* form) {
            // The open dialog is scripted inside the form callback, just before btnBrowse opens
            // it.
            t.script.ExpectFile(TSeamKind::OpenDialog, icon);
            SendClickTo(form, "btnBrowse");
            EXPECT_EQ(static_cast<TRMTemplNewForm*>(form)->imgPicture->Picture()->Width(), 16);
        });
        ChooseMenuItem(d, d->padFileSaveAs);
        int shownWidth = 0;
        t.script.ExpectForm("TRMTemplForm", mrCancel, {}, [&](TCustomForm* form) {
            auto* tf = static_cast<TRMTemplForm*>(form);
            // Clicking the new template shows its stored picture, so shownWidth records what the
            // list displays.
            ClickItem(tf->lstTemplates, "Pictured");
            shownWidth = tf->imgPicture->Picture()->Width();
        });
        SendKey(d->Page1, 'N', TShiftState{ssCtrl});
        EXPECT_EQ(shownWidth, 16);
    });
    TRMReport back;
    std::string picture;
    ASSERT_TRUE(back.LoadTemplate(f.path("Pictured.rmt"), nullptr, &picture, false));
    TMemoryStream file;
    file.LoadFromFile(icon);
    // The template keeps the picture file's bytes unchanged.
    EXPECT_EQ(picture, file.Bytes());
}

TEST(DesignerNewReport, aWizardChosenOnItsTabMakesTheReport) {
    RMRegisterReportWizard({"图书清单向导", [](TRMReport* r) {
                                r->NewReport();
                                // A registered wizard builds the report itself; it adds a page
                                // when NewReport leaves none.
                                if (r->Pages.Count() == 0) r->Pages.Add();
                                auto* m = r->Pages[0]->Add(std::make_unique<TRMMemoView>());
                                m->Name = "FromWizard";
                                m->SetBounds(40, 40, 96, 20);
                            }});
    Designing t;
    t.run([&](TRMDesignerForm* d) {
        t.script.ExpectForm("TRMTemplForm", mrCancel, {}, [](TCustomForm* form) {
            auto* tf = static_cast<TRMTemplForm*>(form);
            ClickTab(tf->TabControl1, 1);
            EXPECT_TRUE(tf->lstWizards->Visible());
            // On the wizard tab OK stays disabled until a wizard is chosen; the form is then
            // closed by clicking OK.
            EXPECT_FALSE(tf->btnOK->Enabled());
            ClickItem(tf->lstWizards, "图书清单向导");
            ASSERT_TRUE(tf->btnOK->Enabled());
            SendClickTo(tf, "btnOK");
        });
        SendKey(d->Page1, 'N', TShiftState{ssCtrl});
        EXPECT_TRUE(t.report.FindObject("FromWizard"));
        EXPECT_EQ(d->Caption(), "设计器 - 未命名");
    });
}

} // namespace
