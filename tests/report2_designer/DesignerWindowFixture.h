// The second designer's window on a report file: a master data band and
// the text "书名" in Memo1 at (100, 200), 96 x 20, written and read back as
// the designer gets it, the settings in a file of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <unistd.h>

#include "DialogSeam.h"
#include "Registry.h"
#include "TestKit.h"
#include "report2/designer/FR_DesignHistory.h"
#include "report2/designer/FR_DesignerForm.h"
#include "report2/model/FR_Report.h"
#include "report2/model/FR_Startup.h"
#include "support/Report2Start.h"

// The designer as these tests know it: a window of 1000 x 720, not
// maximized, with the frame bar switched on and without the insert-fields
// pane unless asked for, as a person may have left it.
inline void keepDesignerAt1000By720(bool withFieldsPane = false) {
    TRegIniFile ini(RegistryKeyRoot());
    ini.WriteBool("ToolBar\\Panel1", "isVisible", true);
    ini.WriteBool("Form\\TfrDesignerForm", "Maximized", false);
    ini.WriteInteger("Form\\TfrDesignerForm", "XPosition", 0);
    ini.WriteInteger("Form\\TfrDesignerForm", "YPosition", 0);
    ini.WriteInteger("Form\\TfrDesignerForm", "Width", 1000);
    ini.WriteInteger("Form\\TfrDesignerForm", "Height", 720);
    if (!withFieldsPane) ini.WriteBool("Form\\TfrInsFieldsForm", "isVisible", false);
}

inline std::string fileBytes(const std::string& name) {
    TMemoryStream m;
    m.LoadFromFile(name);
    return m.Bytes();
}

// The designer on a report the test writes itself into a file of its own
// (named after the prefix and the test), with the settings beside it; the
// clipboard is emptied after each test, since it outlives the designer.
class DesignerOnOwnFile : public testing::Test {
protected:
    explicit DesignerOnOwnFile(std::string prefix) : prefix_(std::move(prefix)) {}
    void SetUp() override {
        StartReport2OnTheVirtualPrinter();
        frDesignerStartup();
        std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(test.begin(), test.end(), '/', '-');
        file = (std::filesystem::temp_directory_path() /
                (prefix_ + test + "-" + std::to_string(::getpid()) + ".frf"))
                   .string();
        settings = file + ".settings";
        SetRegistryFileForTesting(settings);
        keepDesignerAt1000By720();
        script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    }
    void TearDown() override {
        std::filesystem::remove(file);
        SetRegistryFileForTesting("");
        std::filesystem::remove(settings);
        CurrentReport = nullptr;
        report.reset();
        ClearDesignerClipboard();
        frDesignerShutdown();
        frShutdown();
    }

    std::string file, settings;
    std::unique_ptr<TfrReport> report;
    TSeamScript script;

private:
    std::string prefix_;
};

class DesignerWindow : public testing::Test {
protected:
    void SetUp() override {
        StartReport2OnTheVirtualPrinter();
        frDesignerStartup();
        std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(test.begin(), test.end(), '/', '-');
        file = (std::filesystem::temp_directory_path() /
                ("fr-designer-" + test + "-" + std::to_string(::getpid()) + ".frf"))
                   .string();
        settings = file + ".settings";
        SetRegistryFileForTesting(settings);
        keepDesignerAt1000By720();
        report = std::make_unique<TfrReport>(nullptr);
        CurrentReport = report.get();
        report->Pages.Add();
        TfrPage* p = report->Pages[0];
        auto* band = static_cast<TfrBandView*>(p->Add(CreateReportObject(gtBand, "")));
        band->SetBandType(btMasterData);
        band->Name = "MasterData1";
        band->SetBounds(0, 120, 700, 40);
        TfrView* memo = p->Add(CreateReportObject(gtMemo, ""));
        memo->Name = "Memo1";
        memo->SetBounds(100, 200, 96, 20);
        memo->Memo = {"书名"};
        report->WriteReportFile(file);
        report = std::make_unique<TfrReport>(nullptr);
        CurrentReport = report.get();
        ASSERT_TRUE(report->ReadReportFile(file));
        script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    }
    void TearDown() override {
        std::filesystem::remove(file);
        SetRegistryFileForTesting("");
        std::filesystem::remove(settings);
        CurrentReport = nullptr;
        report.reset();
        frDesignerShutdown();
        frShutdown();
    }
    TfrView* find(const std::string& name) { return report->ObjectByName(name); }
    // A second text, Memo2, to the right of Memo1 and clear of it.
    TfrView* addSecondText() {
        TfrView* second = report->Pages[0]->Add(CreateReportObject(gtMemo, ""));
        second->Name = "Memo2";
        second->SetBounds(300, 200, 60, 20);
        return second;
    }
    // Memo1 in 9-point Arial and Memo2 in 12-point Courier New.
    void twoTextsInTwoFonts() {
        auto* first = dynamic_cast<TfrMemoView*>(find("Memo1"));
        first->Font.SetName("Arial");
        first->Font.SetSize(9);
        auto* second = dynamic_cast<TfrMemoView*>(addSecondText());
        second->Font.SetName("Courier New");
        second->Font.SetSize(12);
    }
    static TfrDesignerForm* designer(TCustomForm* f) { return dynamic_cast<TfrDesignerForm*>(f); }
    static TRect rectOf(const TfrView* v) { return Bounds(v->Left, v->Top, v->Width, v->Height); }
    std::string question() const { return "保存变动 到 " + std::filesystem::path(file).filename().string() + "?"; }

    std::string file, settings;
    std::unique_ptr<TfrReport> report;
    TSeamScript script;
};
