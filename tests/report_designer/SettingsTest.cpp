// The designer's settings: what a fresh settings file gives, what the
// options dialog changes and keeps for the next start, the unit stepped on
// the status bar kept too, and the toolbar switches of the Tools menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "report_designer/Designing.h"
#include "DialogSeam.h"
#include "Registry.h"
#include "TestKit.h"
#include "report/designer/RM_DesOptions.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/model/RM_Report.h"
#include "report/toolkit/RM_Common.h"

namespace {

// The tests drive a designer opened by DesignerScript, then read the settings file through
// TRegIniFile, so each one checks both the live form and what was written back. Opened builds a
// report with one memo and runs a drive callback inside design. Tests about the next start open a
// second Opened after the first has closed, and it reads what the first stored. The listener in
// RegistryPerTest removes the file when each test starts, so every test begins from defaults.
const char* const kSection = "Form\\RMDesignerForm";

struct Opened {
    TRMReport report;
    DesignerScript script;
    Opened() {
        auto* m = report.Pages[0]->Add(std::make_unique<TRMMemoView>());
        m->CreateUniqueName(&report);
        m->SetBounds(100, 100, 96, 20);
    }
    void run(const std::function<void(TRMDesignerForm*)>& drive) {
        script.design(report, [&](TRMDesignerForm* d) { drive(d); });
        // Unused lists the scripted forms and messages that never appeared, so a dialog expected
        // but never opened fails the test here.
        EXPECT_TRUE(script.Unused().empty());
    }
};

TEST(DesignerSettings, aFreshSettingsFileGivesTheGridOfFourPixelsShownAndSnappingInPixels) {
    Opened o;
    o.run([&](TRMDesignerForm* d) {
        EXPECT_EQ(d->Surface.GridSize, 4);
        EXPECT_TRUE(d->GridShow());
        EXPECT_TRUE(d->GB1->Down());
        EXPECT_TRUE(d->Surface.GridAlign);
        EXPECT_TRUE(d->GB2->Down());
        EXPECT_EQ(d->Units(), 0);
        EXPECT_EQ(d->StatusBar1->Panels()->Items(0)->Text(), "象素");
        EXPECT_EQ(d->PagePosition, 5);
        EXPECT_TRUE(RMShowBandTitles);
        EXPECT_TRUE(d->UseTableName);
        EXPECT_FALSE(d->EditAfterInsert());
        EXPECT_FALSE(RMGetLocale()->LocalPropNames);
        EXPECT_TRUE(d->Inspector->Visible());
        EXPECT_EQ(d->Inspector->SplitPos(), 75);
    });
    // Read after run returns, so these are the values the designer stored from a fresh file, not
    // only the ones it showed.
    TRegIniFile ini(RMRegRootKey);
    EXPECT_EQ(ini.ReadInteger(kSection, "GridSize", -1), 4);
    EXPECT_EQ(ini.ReadInteger(kSection, "Units", -1), 0);
    EXPECT_EQ(ini.ReadInteger("Form\\TRMInspForm", "SplitPos", -1), 75);
}

TEST(DesignerSettings, aStoredGridOfNoPixelsReadsAsFour) {
    // Written before the designer opens so that it reads a stored zero. The check below shows the
    // zero coming back as 4.
    TRegIniFile(RMRegRootKey).WriteInteger(kSection, "GridSize", 0);
    Opened o;
    o.run([&](TRMDesignerForm* d) { EXPECT_EQ(d->Surface.GridSize, 4); });
}

TEST(DesignerSettings, theOptionsDialogChangesTheDesignerAndTheNextStartShowsItsChoices) {
    Opened o;
    o.run([&](TRMDesignerForm* d) {
        // Registered before ChooseMenuItem below, since the dialog opens inside that menu command
        // and the callback drives it while it is up.
        o.script.ExpectForm("TRMDesOptionsForm", mrNone, {}, [&](TCustomForm* f) {
            auto* opt = dynamic_cast<TRMDesOptionsForm*>(f);
            ASSERT_TRUE(opt);
            EXPECT_TRUE(opt->RB1->Checked());
            EXPECT_TRUE(opt->RB6->Checked());
            EXPECT_TRUE(opt->RB9->Checked());
            EXPECT_TRUE(opt->CB1->Checked());
            SaveFormPng(f, BUILD_DIR "/test-output/screens/report-designer-options.png");
            // A radio button takes a click on its circle or its text.
            SendClick(opt->RB3, 8, 8);
            // The checks after the dialog closes show what these clicks do: RB3 gives a grid of
            // 18, RB7 millimetres, and clearing CB1 hides the grid.
            SendClick(opt->RB7, 8, 8);
            SendClick(opt->CB1);
            SendClick(opt->CB5);
            // The moving box has its caption in a label beside it.
            SendClick(opt->LabelMoving, 10, 5);
            SendClick(opt->BtnOk);
        });
        ChooseMenuItem(d, d->padOptions);
        // These reflect the dialog's choices on the running designer, before any restart.
        EXPECT_EQ(d->Surface.GridSize, 18);
        EXPECT_EQ(d->Units(), 1);
        EXPECT_EQ(d->StatusBar1->Panels()->Items(0)->Text(), "MM");
        EXPECT_FALSE(d->GridShow());
        EXPECT_FALSE(d->GB1->Down());
        EXPECT_FALSE(RMShowBandTitles);
        EXPECT_TRUE(d->Surface.ShowContentsWhileMoving);
    });
    TRegIniFile ini(RMRegRootKey);
    EXPECT_EQ(ini.ReadInteger(kSection, "GridSize", -1), 18);
    EXPECT_EQ(ini.ReadInteger(kSection, "Units", -1), 1);
    EXPECT_FALSE(ini.ReadBool(kSection, "GridShow", true));
    EXPECT_FALSE(ini.ReadBool(kSection, "BandTitles", true));
    // Selection 1 is what the click on the moving box's label leaves stored.
    EXPECT_EQ(ini.ReadInteger(kSection, "Selection", -1), 1);
    // A second designer in the same test reads the file the first one wrote, since the file is
    // only removed when the test starts and ends.
    Opened again;
    again.run([&](TRMDesignerForm* d) {
        EXPECT_EQ(d->Surface.GridSize, 18);
        again.script.ExpectForm("TRMDesOptionsForm", mrNone, {}, [&](TCustomForm* f) {
            auto* opt = dynamic_cast<TRMDesOptionsForm*>(f);
            EXPECT_TRUE(opt->RB3->Checked());
            EXPECT_TRUE(opt->RB7->Checked());
            EXPECT_FALSE(opt->CB1->Checked());
            EXPECT_TRUE(opt->CB6->Checked());
            SendClick(opt->RB1, 8, 8);
            // Cancel drops the RB1 click, so the grid of 18 stays.
            SendClick(opt->BtnCancel);
        });
        ChooseMenuItem(d, d->padOptions);
        EXPECT_EQ(d->Surface.GridSize, 18); // Cancel
    });
}

TEST(DesignerSettings, theEditorFontsAreTheDialogsOwnAndKeptOnOkOnly) {
    Opened o;
    o.run([&](TRMDesignerForm* d) {
        o.script.ExpectForm("TRMDesOptionsForm", mrNone, {}, [&](TCustomForm* f) {
            auto* opt = dynamic_cast<TRMDesOptionsForm*>(f);
            opt->PageControl1->SetActivePage(opt->Tab2);
            SaveFormPng(f, BUILD_DIR "/test-output/screens/report-designer-options-editor.png");
            EXPECT_TRUE(opt->RBDefaultFont->Checked());
            EXPECT_FALSE(opt->TextFontSize->Enabled());
            SendClick(opt->RBFixedFont, 8, 8);
            EXPECT_TRUE(opt->TextFontSize->Enabled());
            // Ctrl+A selects the size already there, so the typed 14 replaces it rather than
            // adding to it.
            SendKey(opt->TextFontSize, 'A', TShiftState{ssCtrl});
            SendText(opt->TextFontSize, "14");
            SendClick(opt->BtnOk);
        });
        ChooseMenuItem(d, d->padOptions);
    });
    TRegIniFile ini(RMRegRootKey);
    // The size is stored as text, and UseDefaultFont as false once the fixed font is chosen.
    EXPECT_EQ(ini.ReadString("Form\\TRMDesignerForm", "TextFontSize", ""), "14");
    EXPECT_FALSE(ini.ReadBool("Form\\TRMDesignerForm", "UseDefaultFont", true));
}

TEST(DesignerSettings, theUnitSteppedOnTheStatusBarIsKeptForTheNextStart) {
    {
        Opened o;
        o.run([&](TRMDesignerForm* d) {
            // Each double click steps the unit once: from pixels to millimetres, then to inches,
            // which the next start shows.
            SendDoubleClick(d->StatusBar1, 30, 5);
            SendDoubleClick(d->StatusBar1, 30, 5);
        });
    }
    Opened again;
    again.run([&](TRMDesignerForm* d) { EXPECT_EQ(d->StatusBar1->Panels()->Items(0)->Text(), "英寸"); });
}

TEST(DesignerSettings, theToolsMenuHidesAToolbarAndTheInspectorAndTheNextStartKeepsTheInspectorHidden) {
    {
        Opened o;
        o.run([&](TRMDesignerForm* d) {
            // Pan6 hides the align toolbar and Pan5 the inspector. Only the inspector's hidden
            // state is checked in the file and after the restart.
            ChooseMenuItem(d, d->Pan6);
            EXPECT_FALSE(d->ToolbarAlign->Visible());
            ChooseMenuItem(d, d->Pan5);
            EXPECT_FALSE(d->Inspector->Visible());
        });
    }
    EXPECT_FALSE(TRegIniFile(RMRegRootKey).ReadBool("Form\\TRMInspForm", "isVisible", true));
    Opened again;
    again.run([&](TRMDesignerForm* d) { EXPECT_FALSE(d->Inspector->Visible()); });
}

} // namespace
