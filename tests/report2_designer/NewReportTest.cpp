// New reports and templates in the second designer: the template dialog
// lists the ".frt" files of its folder by name and shows a template's
// description and picture when it is clicked; New from a template asks
// about the changed report first and gives a fresh, untitled report; New
// gives a blank one; Save as a template writes into the template folder
// and leaves the report's name and unsaved change; the preview builds the
// report as it stands, prints from its print dialog, and the designer
// comes back with its history; the about box.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "DialogSeam.h"
#include "Graphics.h"
#include "Printers.h"
#include "Registry.h"
#include "TestKit.h"
#include "report2/designer/FR_DesignerForm.h"
#include "report2/designer/FR_NewReport.h"
#include "report2/model/FR_Report.h"
#include "report2/model/FR_Startup.h"
#include "support/Report2Start.h"
#include "support/ListViewClicks.h"
#include "support/ReportOutput.h"
#include "DesignerWindowFixture.h"

namespace {

namespace fs = std::filesystem;

// The engine on the virtual printer, a folder of the test's own for the
// templates, the settings in a file of the test's own, and a report with
// Memo1 at (100, 100) to design.
class NewReport : public testing::Test {
protected:
    void SetUp() override {
        StartReport2OnTheVirtualPrinter();
        frDesignerStartup();
        std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(test.begin(), test.end(), '/', '-');
        dir = fs::temp_directory_path() / ("fr-new-report-" + test + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        SetRegistryFileForTesting(path("settings"));
        keepDesignerAt1000By720();
        report = std::make_unique<TfrReport>(nullptr);
        CurrentReport = report.get();
        report->Pages.Add();
        TfrView* memo = report->Pages[0]->Add(CreateReportObject(gtMemo, ""));
        memo->Name = "Memo1";
        memo->SetBounds(100, 100, 96, 20);
        memo->Memo = {"书名"};
        script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    }
    void TearDown() override {
        SetRegistryFileForTesting("");
        CurrentReport = nullptr;
        report.reset();
        frDesignerShutdown();
        frShutdown();
        fs::remove_all(dir);
    }
    std::string path(const std::string& file) const { return (dir / file).string(); }
    // A template whose title band prints text in Heading at (60, 70).
    void makeTemplate(const std::string& file, const std::string& text, const TfrLines& description,
                      const std::string& picture = "") {
        TfrReport r(nullptr);
        r.Pages.Add();
        TfrPage* p = r.Pages[0];
        auto* band = static_cast<TfrBandView*>(p->Add(CreateReportObject(gtBand, "")));
        band->SetBandType(btReportTitle);
        band->Name = "ReportTitle1";
        band->SetBounds(0, 60, 700, 40);
        TfrView* memo = p->Add(CreateReportObject(gtMemo, ""));
        memo->Name = "Heading";
        memo->SetBounds(60, 70, 300, 20);
        memo->Memo = {text};
        r.WriteTemplateFile(file, description, picture);
    }
    // Runs drive in the designer on report; closing it answers No to any
    // question left.
    void design(const std::function<void(TfrDesignerForm*)>& drive) {
        script.ExpectForm("TfrDesignerForm", mrCancel, {},
                          [&](TCustomForm* f) { drive(dynamic_cast<TfrDesignerForm*>(f)); });
        frDesignReport(report.get());
        EXPECT_TRUE(script.Unused().empty());
    }
    static std::string bitmapBytes(int w, int h) {
        TBitmap bmp;
        bmp.SetSize(w, h);
        bmp.Canvas()->Brush()->SetColor(clRed);
        bmp.Canvas()->FillRect(TRect(0, 0, w, h));
        TMemoryStream m;
        bmp.SaveToStream(m);
        return m.Bytes();
    }

    fs::path dir;
    std::unique_ptr<TfrReport> report;
    TSeamScript script;
};

// What the template dialog lists: the ".frt" files by name without their
// last extension, never a folder or another file; OK only for a choice.
struct ListRow {
    const char* name;
    std::vector<std::string> files, folders;
    std::vector<std::string> listed;
};

class TemplateList : public NewReport, public testing::WithParamInterface<ListRow> {};

TEST_P(TemplateList, listsTheFoldersTemplatesByName) {
    for (const std::string& f : GetParam().files)
        if (fs::path(f).extension() == ".frt")
            makeTemplate(path(f), "标题", {f});
        else
            std::ofstream(path(f)) << "not a template";
    for (const std::string& f : GetParam().folders) fs::create_directories(dir / f);
    script.ExpectForm("TfrTemplForm", mrCancel, {}, [&](TCustomForm* form) {
        auto* t = dynamic_cast<TfrTemplForm*>(form);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->Caption(), "新建报表");
        EXPECT_EQ(Captions(t->lstTemplates), GetParam().listed);
        EXPECT_FALSE(t->btnOK->Enabled());
        EXPECT_EQ(t->memDescription->Lines()->Count(), 0);
    });
    TfrTemplForm dlg;
    EXPECT_EQ(dlg.Execute(dir.string()), mrCancel);
    EXPECT_TRUE(script.Unused().empty());
}

INSTANTIATE_TEST_SUITE_P(Folders, TemplateList,
                         testing::Values(ListRow{"templatesOnly",
                                                 {"Readers.frt", "Books.frt", "notes.txt", "List.frf"},
                                                 {"Old.frt"},
                                                 {"Books", "Readers"}},
                                         ListRow{"severalDots", {"loans.2026.frt"}, {}, {"loans.2026"}},
                                         ListRow{"noTemplates", {"notes.txt"}, {}, {}}),
                         [](const testing::TestParamInfo<ListRow>& i) { return std::string(i.param.name); });

TEST_F(NewReport, clickingATemplateShowsItsDescriptionAndPicture) {
    makeTemplate(path("Readers.frt"), "读者名单", {"读者名单模板", "按类别"}, bitmapBytes(16, 8));
    makeTemplate(path("Books.frt"), "图书清单", {"图书清单模板"});
    script.ExpectForm("TfrTemplForm", mrCancel, {}, [&](TCustomForm* form) {
        auto* t = static_cast<TfrTemplForm*>(form);
        ClickItem(t->lstTemplates, "Readers");
        EXPECT_TRUE(t->btnOK->Enabled());
        ASSERT_EQ(t->memDescription->Lines()->Count(), 2);
        EXPECT_EQ(t->memDescription->Lines()->Strings(1), "按类别");
        EXPECT_EQ(t->imgPicture->Picture()->Width(), 16);
        SaveFormPng(t, OutputFolder("screens") + "report2-designer-new-report.png");
        // Another template shows its own, and no picture when it has none.
        ClickItem(t->lstTemplates, "Books");
        ASSERT_EQ(t->memDescription->Lines()->Count(), 1);
        EXPECT_EQ(t->memDescription->Lines()->Strings(0), "图书清单模板");
        EXPECT_EQ(t->imgPicture->Picture()->Width(), 0);
        // A double click takes it.
        ClickItem(t->lstTemplates, "Books", true);
    });
    TfrTemplForm dlg;
    EXPECT_EQ(dlg.Execute(dir.string()), mrOk);
    EXPECT_EQ(dlg.TemplateFile, path("Books.frt"));
    EXPECT_TRUE(script.Unused().empty());
}

// Ctrl+N on a changed report: Cancel at the question keeps it; No takes
// the template under "未命名" with nothing to undo. The report from the
// template is previewed with Ctrl+P and printed from the preview's print
// dialog: the PDF holds the template's text. Back in the designer the
// move made before the preview is still undone by Ctrl+Z.
TEST_F(NewReport, aTemplateReplacesTheChangedReportAfterTheQuestionAndPrintsFromThePreview) {
    makeTemplate(path("Notice.frt"), "新书通报", {"每月新书"});
    TemplateDir = dir.string();
    const std::string pdf = OutputFolder("reports2") + "designer2-from-template.pdf";
    DeleteFile(pdf);
    Printer()->SetPrinterIndex(Printer()->PdfPrinterIndex());
    Printer()->SetFileName(pdf);
    report->ShowProgress = false;
    design([&](TfrDesignerForm* d) {
        SendClick(d->PageBox, 105, 105);
        SendKey(d->PageBox, VK_RIGHT, TShiftState{ssCtrl});
        ASSERT_TRUE(d->IsReportModified());
        script.ExpectForm("TfrTemplForm", mrOk, {},
                          [](TCustomForm* f) { ClickItem(static_cast<TfrTemplForm*>(f)->lstTemplates, "Notice"); });
        script.ExpectMessage("保存变动 到 未命名?", IDCANCEL);
        SendKey(d->PageBox, 'N', TShiftState{ssCtrl});
        EXPECT_TRUE(report->ObjectByName("Memo1"));
        EXPECT_TRUE(d->IsReportModified());
        script.ExpectForm("TfrTemplForm", mrCancel, {}, [](TCustomForm* f) {
            ClickItem(static_cast<TfrTemplForm*>(f)->lstTemplates, "Notice", true);
        });
        script.ExpectMessage("保存变动 到 未命名?", IDNO);
        SendKey(d->PageBox, 'N', TShiftState{ssCtrl});
        EXPECT_FALSE(report->ObjectByName("Memo1"));
        TfrView* heading = report->ObjectByName("Heading");
        ASSERT_TRUE(heading);
        EXPECT_EQ(d->Caption(), "设计器 - 未命名");
        EXPECT_FALSE(d->UndoB->Enabled());
        EXPECT_FALSE(d->IsReportModified());

        SendClick(d->PageBox, 65, 75);
        SendKey(d->PageBox, VK_RIGHT, TShiftState{ssCtrl});
        EXPECT_EQ(heading->Left, 61);
        script.ExpectForm("TfrPreviewForm", mrCancel, {}, [&](TCustomForm* preview) {
            SaveFormPng(preview, OutputFolder("screens") + "report2-designer-preview.png");
            script.ExpectForm("TfrPrintForm", mrOk, {}, [](TCustomForm* p) { SendClickTo(p, "Button1"); });
            SendKey(preview, 'P', TShiftState{ssCtrl});
        });
        SendKey(d->PageBox, 'P', TShiftState{ssCtrl});
        EXPECT_EQ(d->Caption(), "设计器 - 未命名");
        EXPECT_TRUE(d->IsReportModified());
        EXPECT_EQ(d->CurrentPageIndex, 0);
        SendKey(d->PageBox, 'Z', TShiftState{ssCtrl});
        heading = report->ObjectByName("Heading");
        ASSERT_TRUE(heading);
        EXPECT_EQ(heading->Left, 60);
        script.ExpectMessage("保存变动 到 未命名?", IDNO);
    });
    const std::string text = CommandOutput("pdftotext -layout '" + pdf + "' -");
    EXPECT_NE(text.find("新书通报"), std::string::npos) << text;
    IndexOutput(OutputFolder("reports2"), "shows", "designer2-from-template.pdf", "设计器中由模板新建并预览打印", 1,
                "新书通报");
}

// The New button gives one empty page after the question.
TEST_F(NewReport, theNewButtonGivesABlankReportOfOnePage) {
    report->Pages.Add();
    design([&](TfrDesignerForm* d) {
        SendClick(d->PageBox, 105, 105);
        SendKey(d->PageBox, VK_RIGHT, TShiftState{ssCtrl});
        script.ExpectMessage("保存变动 到 未命名?", IDNO);
        SendClick(d->FileBtn1, 5, 5);
        ASSERT_EQ(report->Pages.Count(), 1);
        EXPECT_EQ(report->Pages[0]->Views.size(), 0u);
        EXPECT_FALSE(report->ObjectByName("Memo1"));
        EXPECT_EQ(d->Tab1->Tabs().size(), 1u);
        EXPECT_FALSE(d->UndoB->Enabled());
        EXPECT_FALSE(d->IsReportModified());
    });
}

// Save as with the template type: the description dialog, then the file in
// the template folder with the chosen picture; the report keeps its name
// and its unsaved change, so closing still asks.
TEST_F(NewReport, saveAsTemplateWritesIntoTheTemplateFolderAndKeepsTheReportsChange) {
    fs::create_directories(dir / "templates");
    TemplateDir = path("templates");
    const std::string icon = path("icon.bmp");
    {
        std::ofstream out(icon, std::ios::binary);
        out << bitmapBytes(16, 8);
    }
    const std::string file = path("List.frf");
    report->WriteReportFile(file);
    ASSERT_TRUE(report->ReadReportFile(file));
    design([&](TfrDesignerForm* d) {
        SendClick(d->PageBox, 105, 105);
        SendKey(d->PageBox, VK_RIGHT, TShiftState{ssCtrl});
        script.ExpectFile(TSeamKind::SaveDialog, path("Monthly.frt"));
        script.ExpectForm("TfrTemplNewForm", mrOk, {{"Memo1", "每月清单"}}, [&](TCustomForm* form) {
            EXPECT_EQ(form->Caption(), "新建报表模板");
            script.ExpectFile(TSeamKind::OpenDialog, icon);
            SendClickTo(form, "Button1");
            EXPECT_EQ(static_cast<TfrTemplNewForm*>(form)->imgPicture->Picture()->Width(), 16);
            SaveFormPng(form, OutputFolder("screens") + "report2-designer-new-template.png");
        });
        ChooseMenuItem(d, d->N17);
        EXPECT_TRUE(fs::exists(path("templates/Monthly.frt")));
        EXPECT_FALSE(fs::exists(path("Monthly.frt")));
        EXPECT_EQ(d->Caption(), "设计器 - List.frf");
        EXPECT_TRUE(d->IsReportModified());
        // A cancelled description writes nothing.
        script.ExpectFile(TSeamKind::SaveDialog, path("Other.frt"));
        script.ExpectForm("TfrTemplNewForm", mrCancel);
        ChooseMenuItem(d, d->N17);
        EXPECT_FALSE(fs::exists(path("templates/Other.frt")));
        script.ExpectMessage("保存变动 到 List.frf?", IDNO);
    });
    TfrReport back(nullptr);
    TfrLines description;
    std::string picture;
    ASSERT_TRUE(back.ReadTemplateFile(path("templates/Monthly.frt"), description, picture, false));
    EXPECT_EQ(description, (TfrLines{"每月清单"}));
    EXPECT_EQ(picture, bitmapBytes(16, 8));
    ASSERT_TRUE(back.ReadTemplateFile(path("templates/Monthly.frt"), description, picture, true));
    TfrView* moved = back.ObjectByName("Memo1");
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->Left, 101);
}

TEST_F(NewReport, theAboutBoxShowsTheVersionAndClosesWithItsButton) {
    design([&](TfrDesignerForm* d) {
        script.ExpectForm("TfrAboutForm", mrNone, {}, [](TCustomForm* form) {
            EXPECT_EQ(form->Caption(), "关于Zelvora");
            auto* about = static_cast<TfrAboutForm*>(form);
            EXPECT_EQ(about->Label2->Caption(), "Version 2.45");
            SaveFormPng(form, OutputFolder("screens") + "report2-designer-about.png");
            SendClickTo(form, "Button1");
            EXPECT_EQ(form->ModalResult(), mrOk);
        });
        ChooseMenuItem(d, d->N34);
    });
}

} // namespace
