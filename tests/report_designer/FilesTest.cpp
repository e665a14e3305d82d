// The designer's files: the recent files read up to the first gap, moved to
// the top when opened again and cut at nine, as many shown as the designer
// component allows; a file that does not load leaves everything as it was;
// a report without a name asks where to save; a save the program's handler
// refuses keeps the window asking; New asks about unsaved changes first.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "report_designer/Designing.h"
#include "DialogSeam.h"
#include "Registry.h"
#include "TestKit.h"
#include "report/designer/RM_DesOptions.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/model/RM_Designer.h"
#include "report/model/RM_Report.h"
#include "report/toolkit/RM_Common.h"

namespace {

namespace fs = std::filesystem;

// Report files in a folder of their own, each with one text object named
// after the file.
struct Files {
    // A separate folder per test and process, removed with everything in it when the helper goes
    // out of scope.
    fs::path dir;
    explicit Files(const std::string& name) {
        dir = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    ~Files() { fs::remove_all(dir); }
    // Names the single text object after `base`, so a loaded report can be identified with
    // FindObject(base).
    std::string make(const std::string& base) {
        TRMReport r;
        auto* m = r.Pages[0]->Add(std::make_unique<TRMMemoView>());
        m->Name = base;
        m->SetBounds(100, 100, 96, 20);
        const std::string path = (dir / (base + ".rmf")).string();
        r.SaveToFile(path);
        return path;
    }
};

struct Designing {
    TRMReport report;
    DesignerScript script;
    // Drives the designer over `report`, then checks that every dialog or message the script
    // expected was actually shown.
    void run(const std::function<void(TRMDesignerForm*)>& drive) {
        script.design(report, [&](TRMDesignerForm* d) { drive(d); });
        EXPECT_TRUE(script.Unused().empty());
    }
};

// Writes entries as "File<n>" under "Last Open Files". Gaps in the numbering are allowed, so the
// reading rule can be tested.
void SeedRecent(const std::vector<std::pair<int, std::string>>& entries) {
    TRegIniFile ini(RMRegRootKey);
    for (const auto& [n, f] : entries) ini.WriteString("Last Open Files", "File" + std::to_string(n), f);
}

// File3 is missing, so reading stops there and D, stored as File4, is never listed. Only menu
// items 0 and 1 are shown.
TEST(DesignerFiles, theRecentFilesAreReadUpToTheFirstGap) {
    Files files("recent-gap");
    const std::string a = files.make("A"), b = files.make("B"), d4 = files.make("D");
    SeedRecent({{1, a}, {2, b}, {4, d4}});
    Designing t;
    t.run([&](TRMDesignerForm* d) {
        EXPECT_EQ(d->RecentFiles, (std::vector<std::string>{a, b}));
        EXPECT_TRUE(d->itmFileFile[1]->Visible());
        EXPECT_FALSE(d->itmFileFile[2]->Visible());
    });
}

// Choosing item 3 (the fourth, E) turns {A, B, C, E} into {E, A, B, C} and loads E. The caption
// shows only the file name, and the undo history starts empty.
TEST(DesignerFiles, reopeningTheFourthRecentFileMovesItToTheTopAndLoadsIt) {
    Files files("recent-move");
    const std::string a = files.make("A"), b = files.make("B"), c = files.make("C"), e = files.make("E");
    SeedRecent({{1, a}, {2, b}, {3, c}, {4, e}});
    Designing t;
    t.run([&](TRMDesignerForm* d) {
        ChooseMenuItem(d, d->itmFileFile[3]);
        EXPECT_EQ(d->RecentFiles, (std::vector<std::string>{e, a, b, c}));
        EXPECT_TRUE(t.report.FindObject("E"));
        EXPECT_EQ(d->Caption(), "设计器 - E.rmf");
        EXPECT_FALSE(d->padUndo->Enabled());
    });
    // Kept for the next start.
    EXPECT_EQ(TRegIniFile(RMRegRootKey).ReadString("Last Open Files", "File1", ""), e);
}

// With nine seeded and a tenth opened, the tenth goes to the top, the ninth seeded file falls off,
// and F8 (seeded[7]) becomes the last. The component's open-file count of 4 shows only four of the
// nine menu items.
TEST(DesignerFiles, aTenthFileDropsTheOldestAndTheComponentShowsFourOfTheNine) {
    Files files("recent-ten");
    std::vector<std::pair<int, std::string>> seeded;
    for (int i = 1; i <= 9; ++i) seeded.push_back({i, files.make("F" + std::to_string(i))});
    SeedRecent(seeded);
    const std::string tenth = files.make("Tenth");
    TForm owner(nullptr);
    auto* comp = new TRMDesigner(&owner);
    comp->SetOpenFileCount(4);
    Designing t;
    t.run([&](TRMDesignerForm* d) {
        t.script.ExpectFile(TSeamKind::OpenDialog, tenth);
        SendKey(d->Page1, 'O', TShiftState{ssCtrl});
        ASSERT_EQ(d->RecentFiles.size(), 9u);
        EXPECT_EQ(d->RecentFiles.front(), tenth);
        EXPECT_EQ(d->RecentFiles.back(), seeded[7].second); // F9 dropped
        for (int i = 0; i < 9; ++i) EXPECT_EQ(d->itmFileFile[i]->Visible(), i < 4) << i;
        // Menu captions are numbered with an accelerator, beginning "&1 ".
        EXPECT_EQ(d->itmFileFile[0]->Caption().substr(0, 3), "&1 ");
    });
}

// The junk file goes through the open dialog. After the format error is acknowledged, the caption,
// the file name and the recent list are unchanged.
TEST(DesignerFiles, aFileThatDoesNotLoadLeavesTheReportItsNameAndTheRecentFiles) {
    Files files("open-bad");
    const std::string good = files.make("Good");
    const std::string bad = (files.dir / "Bad.rmf").string();
    {
        TFileStream junk(bad, fmCreate);
        junk.Write("not a report at all", 19);
    }
    SeedRecent({{1, good}});
    ASSERT_TRUE(fs::exists(bad));
    Designing t;
    ASSERT_TRUE(t.report.LoadFromFile(good));
    t.run([&](TRMDesignerForm* d) {
        t.script.ExpectFile(TSeamKind::OpenDialog, bad);
        t.script.ExpectMessage("不支持的rmf格式", IDOK);
        SendKey(d->Page1, 'O', TShiftState{ssCtrl});
        EXPECT_EQ(d->Caption(), "设计器 - Good.rmf");
        EXPECT_EQ(d->FileName, good);
        EXPECT_EQ(d->RecentFiles, (std::vector<std::string>{good}));
        // The report and the surface are as they were.
        TRMView* m = t.report.FindObject("Good");
        ASSERT_TRUE(m);
        // The click at (105,105) hits the memo placed at (100,100), which shows the design surface
        // still holds the old report.
        SendClick(d->Page1, 105, 105);
        EXPECT_TRUE(m->Selected);
    });
    EXPECT_EQ(t.report.FileName, good);
}

// Ctrl+Right nudges the selected memo so the report has a change to save.
TEST(DesignerFiles, aReportWithoutANameAsksWhereToSaveAndNeverWritesAnEmptyPath) {
    Files files("save-unnamed");
    Designing t;
    t.report.FileName = "";
    auto* m = t.report.Pages[0]->Add(std::make_unique<TRMMemoView>());
    m->Name = "Memo1";
    m->SetBounds(100, 100, 96, 20);
    const std::string target = (files.dir / "Chosen").string();
    t.run([&](TRMDesignerForm* d) {
        SendClick(d->Page1, 105, 105);
        SendKey(d->Page1, VK_RIGHT, TShiftState{ssCtrl});
        // The first save dialog is dismissed: nothing is written (no bare ".rmf" in the working
        // folder), and the report stays modified.
        t.script.ExpectFile(TSeamKind::SaveDialog, "", false);
        SendKey(d->Page1, 'S', TShiftState{ssCtrl});
        EXPECT_TRUE(t.report.Modified);
        EXPECT_FALSE(fs::exists(".rmf"));
        // A path chosen without an extension gets ".rmf" appended, becomes the file name, and
        // heads the recent list.
        t.script.ExpectFile(TSeamKind::SaveDialog, target);
        SendKey(d->Page1, 'S', TShiftState{ssCtrl});
        EXPECT_FALSE(t.report.Modified);
        EXPECT_EQ(d->FileName, target + ".rmf");
        EXPECT_EQ(d->RecentFiles.front(), target + ".rmf");
    });
    EXPECT_TRUE(fs::exists(target + ".rmf"));
}

// The component's save handler sets `saved` to false. The close question's Yes calls it once and
// the window stays open, still modified. The later No closes it.
TEST(DesignerFiles, aSaveTheHandlerRefusesKeepsTheWindowAsking) {
    TForm owner(nullptr);
    auto* comp = new TRMDesigner(&owner);
    int calls = 0;
    comp->OnSaveReport = [&](TRMReport*, std::string&, bool, bool& saved) {
        ++calls;
        saved = false;
    };
    Designing t;
    auto* m = t.report.Pages[0]->Add(std::make_unique<TRMMemoView>());
    m->Name = "Memo1";
    m->SetBounds(100, 100, 96, 20);
    t.script.design(t.report, mrNone, [&](TRMDesignerForm* d) {
        SendClick(d->Page1, 105, 105);
        SendKey(d->Page1, VK_RIGHT, TShiftState{ssCtrl});
        t.script.ExpectMessage("保存变动?", IDYES);
        SendCloseBox(d);
        ASSERT_EQ(calls, 1);
        EXPECT_TRUE(d->Visible());
        EXPECT_TRUE(t.report.Modified);
        t.script.ExpectMessage("保存变动?", IDNO);
        SendCloseBox(d);
    });
    EXPECT_GE(calls, 1);
    EXPECT_TRUE(t.script.Unused().empty());
}

// The file cannot be written (its folder is gone): the close question's
// Yes says so in Chinese and the window stays, the report unsaved.
TEST(DesignerFiles, aFileThatCannotBeWrittenIsSaidInChineseAndTheWindowStays) {
    // The target's folder "gone" is never created, so writing fails.
    Files files("save-unwritable");
    const std::string target = (files.dir / "gone" / "Report.rmf").string();
    Designing t;
    auto* m = t.report.Pages[0]->Add(std::make_unique<TRMMemoView>());
    m->Name = "Memo1";
    m->SetBounds(100, 100, 96, 20);
    t.report.FileName = target;
    t.script.design(t.report, mrNone, [&](TRMDesignerForm* d) {
        SendClick(d->Page1, 105, 105);
        SendKey(d->Page1, VK_RIGHT, TShiftState{ssCtrl});
        t.script.ExpectMessage("Report.rmf?", IDYES);
        t.script.ExpectMessage("无法保存文件", IDOK, "错误");
        SendCloseBox(d);
        // The full error text quotes the path between Chinese quotation marks.
        EXPECT_EQ(t.script.Texts().back(), "无法保存文件“" + target + "”,请检查文件夹是否存在、是否可以写入。");
        EXPECT_TRUE(d->Visible());
        EXPECT_TRUE(t.report.Modified);
        t.script.ExpectMessage("Report.rmf?", IDNO);
        SendCloseBox(d);
    });
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(t.script.Unused().empty());
}

// Cancel on New's question keeps Memo1. No replaces the report with one empty page, an empty undo
// history and the unnamed caption.
TEST(DesignerFiles, newAsksAboutUnsavedChangesAndGivesABlankPageWithAnEmptyHistory) {
    Designing t;
    auto* m = t.report.Pages[0]->Add(std::make_unique<TRMMemoView>());
    m->Name = "Memo1";
    m->SetBounds(100, 100, 96, 20);
    t.run([&](TRMDesignerForm* d) {
        SendClick(d->Page1, 105, 105);
        SendKey(d->Page1, VK_RIGHT, TShiftState{ssCtrl});
        t.script.ExpectMessage("?", IDCANCEL);
        SendClick(d->ToolButton("BtnFileNew"));
        EXPECT_TRUE(t.report.FindObject("Memo1"));
        t.script.ExpectMessage("?", IDNO);
        SendClick(d->ToolButton("BtnFileNew"));
        EXPECT_FALSE(t.report.FindObject("Memo1"));
        EXPECT_EQ(t.report.Pages.Count(), 1);
        EXPECT_FALSE(d->padUndo->Enabled());
        EXPECT_EQ(d->Caption(), "设计器 - 未命名");
        // Undo finds nothing to put back on the new page.
        SendKey(d->Page1, 'Z', TShiftState{ssCtrl});
        EXPECT_TRUE(t.report.Pages[0]->Objects.empty());
    });
}

// A report never saved reads "未命名" in the caption, after New as at the
// start, and the Save as dialog proposes no name; the engine keeps its
// "Untitled" and the component's New handler is given that name.
TEST(DesignerFiles, aReportNeverSavedReadsAsUnnamedWhileTheEngineKeepsUntitled) {
    // The component's New handler is given the engine's "Untitled", while the caption reads 未命名.
    TForm owner(nullptr);
    auto* comp = new TRMDesigner(&owner);
    std::vector<std::string> given;
    comp->OnNewReport = [&](TRMReport*, std::string& name) { given.push_back(name); };
    Designing t;
    ASSERT_EQ(t.report.FileName, "Untitled");
    t.run([&](TRMDesignerForm* d) {
        EXPECT_EQ(d->Caption(), "设计器 - 未命名");
        SendClick(d->ToolButton("BtnFileNew"));
        EXPECT_EQ(given, (std::vector<std::string>{"Untitled"}));
        EXPECT_EQ(d->Caption(), "设计器 - 未命名");
        // The save-as dialog is dismissed. The recorded dialog shows no name was proposed.
        t.script.ExpectFile(TSeamKind::SaveDialog, "", false);
        ChooseMenuItem(d, d->padFileSaveAs);
        ASSERT_FALSE(t.script.Shown().empty());
        EXPECT_EQ(t.script.Shown().back().Kind, TSeamKind::SaveDialog);
        EXPECT_EQ(t.script.Shown().back().FormName, "") << "no name proposed";
    });
    EXPECT_EQ(t.report.FileName, "Untitled");
}

// Cancel discards the edited author and leaves the report unmodified. OK writes the company and
// the two-line comment back and marks the report modified.
TEST(DesignerFiles, theReportPropertiesAreWrittenBackOnOkOnlyAndMarkTheReportChanged) {
    Designing t;
    t.report.ReportInfo.Title = "图书清单";
    t.report.ReportInfo.Author = "馆员";
    t.run([&](TRMDesignerForm* d) {
        t.script.ExpectForm("TRMReportProperty", mrNone, {}, [&](TCustomForm* f) {
            auto* p = dynamic_cast<TRMReportProperty*>(f);
            ASSERT_TRUE(p);
            EXPECT_EQ(p->edtTitle->Text(), "图书清单");
            SendText(p->edtAuthor, "甲");
            SendClick(p->BtnCancel);
        });
        ChooseMenuItem(d, d->padFileProperty);
        EXPECT_EQ(t.report.ReportInfo.Author, "馆员");
        EXPECT_FALSE(t.report.Modified);
        t.script.ExpectForm("TRMReportProperty", mrNone, {}, [&](TCustomForm* f) {
            auto* p = dynamic_cast<TRMReportProperty*>(f);
            // Ctrl+A selects the existing company text, so the typed text replaces it.
            SendKey(p->edtCompany, 'A', TShiftState{ssCtrl});
            SendText(p->edtCompany, "城东图书馆");
            SendText(p->memComment, "第一行");
            SendKey(p->memComment, VK_RETURN);
            SendText(p->memComment, "第二行");
            SendClick(p->BtnOk);
        });
        ChooseMenuItem(d, d->padFileProperty);
        EXPECT_EQ(t.report.ReportInfo.Company, "城东图书馆");
        EXPECT_EQ(t.report.ReportInfo.Title, "图书清单");
        EXPECT_NE(t.report.ReportInfo.Comment.find("第一行"), std::string::npos);
        EXPECT_NE(t.report.ReportInfo.Comment.find("第二行"), std::string::npos);
        EXPECT_TRUE(t.report.Modified);
        t.script.ExpectMessage("?", IDNO);
    });
}

struct ShortRow {
    const char* name;
    const char* form;
};

class DesignerShortenPath : public ::testing::TestWithParam<ShortRow> {};

// Each shorter form is what a width just wide enough for it gives.
TEST_P(DesignerShortenPath, givesTheFirstFormThatFits) {
    // Each expected form is measured in the designer's font, and that width is handed to
    // ShortenPath. Leading folders are replaced by "..." one by one, then the root goes, then only
    // the name remains.
    const std::string path = "/home/librarian/reports/2026/BookData.rmf";
    Designing t;
    t.run([&](TRMDesignerForm* d) {
        TBitmap b;
        b.SetSize(8, 8);
        b.Canvas()->SetFont(d->Font());
        const std::string form = GetParam().form;
        EXPECT_EQ(d->ShortenPath(path, b.Canvas()->TextWidth(form)), form);
    });
}

INSTANTIATE_TEST_SUITE_P(Forms, DesignerShortenPath,
                         ::testing::Values(ShortRow{"whole", "/home/librarian/reports/2026/BookData.rmf"},
                                           ShortRow{"firstFolderGone", "/.../librarian/reports/2026/BookData.rmf"},
                                           ShortRow{"twoGone", "/.../reports/2026/BookData.rmf"},
                                           ShortRow{"threeGone", "/.../2026/BookData.rmf"},
                                           ShortRow{"allGone", "/.../BookData.rmf"},
                                           ShortRow{"noRoot", ".../BookData.rmf"}, ShortRow{"nameOnly", "BookData.rmf"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
