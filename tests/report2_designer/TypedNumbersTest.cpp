// Every box of the designer that takes a number, given each spelling of
// the shared table as a person types it: taken as typed when it is a plain
// number within what the box holds, kept after a save and a load (or in
// the settings), and otherwise refused in Chinese under 错误 with nothing
// changed. The boxes: the page options' custom paper size, left margin,
// column count and column gap, the tool bars' font size and frame width,
// the designer options' editor font sizes, the display format's decimals
// and the page's Columns row in the inspector.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>

#include "DialogSeam.h"
#include "Registry.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "designkit/DesignKit.h"
#include "report2/designer/FR_DesignerForm.h"
#include "report2/designer/FR_FormatEditors.h"
#include "report2/designer/FR_Insp.h"
#include "report2/designer/FR_OptionsDialogs.h"
#include "report2/print/FR_Printer.h"
#include "DesignerWindowFixture.h"
#include "support/TypedNumbers.h"

namespace {

// Over whatever the box holds, as a person does: all of it chosen and
// deleted, then the keys.
void typeOver(TWinControl* box, const std::string& text) {
    SendClick(box);
    SendKey(box, 'A', TShiftState{ssCtrl});
    SendKey(box, VK_DELETE);
    SendText(box, text);
}

TfrMemoView* Memo1(TfrReport& r) { return dynamic_cast<TfrMemoView*>(r.ObjectByName("Memo1")); }

// Memo1 (at 100, 200, 96 x 20) chosen with a click.
void chooseMemo1(TfrDesignerForm* d) {
    SendClick(d->PageBox, 110, 210);
    ASSERT_EQ(d->Surface.SelectedCount(), 1);
}

double settingOf(const char* name) {
    const std::string s = Trim(TRegIniFile(RegistryKeyRoot()).ReadString(EditorFontSection(), name, "10"));
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    return end && *end == 0 && !s.empty() ? v : std::nan("");
}

std::string refusal(const std::string& typed) { return designkit::RefusedValueText(typed); }

// The inspector's row of that name reached with the arrow keys, and its
// editor button pressed.
void pressRowEditor(TfrDesignerForm* d, const std::string& name) {
    TfrInspForm* insp = d->Inspector;
    const int row = insp->IndexOfRow(name);
    ASSERT_GE(row, 0) << name;
    SendClick(insp->Edit);
    for (int n = 0; n < 100 && insp->CurrentRow() < row; ++n) SendKey(insp->Edit, VK_DOWN);
    for (int n = 0; n < 100 && insp->CurrentRow() > row; ++n) SendKey(insp->Edit, VK_UP);
    ASSERT_EQ(insp->CurrentRow(), row);
    ASSERT_TRUE(insp->EditorButton->Visible()) << name;
    SendClick(insp->EditorButton);
}

// 页面设置 brought up from the menu, one of its boxes typed over on its tab
// and OK pressed; a refusal leaves it open, and it is closed without a
// change.
void throughPageOptions(TfrDesignerForm* d, TSeamScript& script, TEdit* TfrPgoptForm::*box, int tab,
                        const std::string& typed, const std::string* said) {
    script.ExpectForm("TfrPgoptForm", mrCancel, {}, [&](TCustomForm* e) {
        auto* p = dynamic_cast<TfrPgoptForm*>(e);
        ASSERT_TRUE(p);
        p->PageControl1->SetActivePageIndex(tab);
        TEdit* edit = p->*box;
        ASSERT_TRUE(edit->Enabled());
        typeOver(edit, typed);
        ASSERT_EQ(edit->Text(), typed);
        if (said) script.ExpectMessage(*said, IDOK, "错误");
        SendClick(p->BtnOk);
        if (said) {
            EXPECT_TRUE(e->Visible()) << "the dialog waits for a number it can take";
        }
    });
    ChooseMenuItem(d, d->N25);
}

// A tool bar box typed over with Memo1 chosen, then Return.
void throughToolbar(TfrDesignerForm* d, TSeamScript& script, TComboBox* box, const std::string& typed,
                    const std::string* said) {
    chooseMemo1(d);
    typeOver(box, typed);
    ASSERT_EQ(box->GetText(), typed) << "nothing is completed";
    if (said) script.ExpectMessage(*said, IDOK, "错误");
    SendKey(box, VK_RETURN);
}

// The designer options' editor tab, the fixed font chosen, a size box
// typed over and OK pressed.
void throughOptions(TfrDesignerForm* d, TSeamScript& script, TComboBox* TfrDesOptionsForm::*box,
                    const std::string& typed, const std::string* said) {
    script.ExpectForm("TfrDesOptionsForm", mrCancel, {}, [&](TCustomForm* e) {
        auto* o = dynamic_cast<TfrDesOptionsForm*>(e);
        ASSERT_TRUE(o);
        o->PageControl1->SetActivePageIndex(1);
        SendClick(o->ERB2);
        TComboBox* size = o->*box;
        typeOver(size, typed);
        ASSERT_EQ(size->GetText(), typed) << "nothing is completed";
        if (said) script.ExpectMessage(*said, IDOK, "错误");
        SendClick(o->BtnOk);
        if (said) {
            EXPECT_TRUE(e->Visible());
        }
    });
    ChooseMenuItem(d, d->N14);
}

struct NumberBox {
    const char* name;
    TypedRange range;
    // The report as the box finds it, beyond MasterData1 and Memo1.
    void (*prepare)(TfrReport&);
    // The box's number as the report, or the settings, hold it.
    double (*held)(TfrReport&);
    // What the report holds of a number the box takes (its own units and
    // grain), where it is not the number itself.
    double (*kept)(double);
    bool inSettings;
    // The box brought up on the designer, typed over and taken; said is
    // what a refusal says, null when the number is taken.
    void (*enter)(TfrDesignerForm*, TSeamScript&, const std::string& typed, const std::string* said);
    std::string (*said)(const std::string& typed);
};
void PrintTo(const NumberBox& b, std::ostream* os) { *os << b.name; }

void nothing(TfrReport&) {}
double same(double v) { return v; }

// A custom paper of 200 x 250 mm with margins of a pixel.
void customPaper(TfrReport& r) {
    TfrPage* p = r.Pages[0];
    p->ApplyPaper(frCustomPaper, 2000, 2500, -1, 0);
    p->Margins = TRect(1, 1, 1, 1);
}

const NumberBox kBoxes[] = {
    // Millimetres, from a centimetre to the longest paper a template keeps.
    {"pageOptionsPaperWidth",
     {10, 10000, true, 250},
     customPaper,
     [](TfrReport& r) { return r.Pages[0]->PaperWidth / 10.0; },
     same,
     false,
     [](TfrDesignerForm* d, TSeamScript& s, const std::string& t, const std::string* said) {
         throughPageOptions(d, s, &TfrPgoptForm::E1, 0, t, said);
     },
     refusal},
    {"pageOptionsPaperHeight",
     {10, 10000, true, 250},
     customPaper,
     [](TfrReport& r) { return r.Pages[0]->PaperHeight / 10.0; },
     same,
     false,
     [](TfrDesignerForm* d, TSeamScript& s, const std::string& t, const std::string* said) {
         throughPageOptions(d, s, &TfrPgoptForm::E2, 0, t, said);
     },
     refusal},
    {"pageOptionsColumns",
     {1, 100, false, 3},
     nothing,
     [](TfrReport& r) { return double(r.Pages[0]->Columns); },
     same,
     false,
     [](TfrDesignerForm* d, TSeamScript& s, const std::string& t, const std::string* said) {
         throughPageOptions(d, s, &TfrPgoptForm::Edit1, 3, t, said);
     },
     [](const std::string&) { return std::string("栏数必须是 1 到 100 之间的整数."); }},
    // Millimetres kept as whole pixels (18 pixels are 5 mm): on the custom
    // paper of 200 mm with a right margin of a pixel, a left one up to
    // 199 mm leaves a column to print on.
    {"pageOptionsLeftMargin",
     {0, 199, true, 25},
     customPaper,
     [](TfrReport& r) { return double(r.Pages[0]->Margins.Left); },
     [](double mm) { return double(designkit::RoundEven(mm * 18.0 / 5.0)); },
     false,
     [](TfrDesignerForm* d, TSeamScript& s, const std::string& t, const std::string* said) {
         throughPageOptions(d, s, &TfrPgoptForm::E3, 2, t, said);
     },
     refusal},
    // Millimetres kept as whole pixels (18 pixels are 5 mm), up to a
    // million of them.
    {"pageOptionsColumnGap",
     {0, 277777, true, 5},
     nothing,
     [](TfrReport& r) { return double(r.Pages[0]->ColumnGap); },
     [](double mm) { return double(designkit::RoundEven(mm * 18.0 / 5.0)); },
     false,
     [](TfrDesignerForm* d, TSeamScript& s, const std::string& t, const std::string* said) {
         throughPageOptions(d, s, &TfrPgoptForm::E7, 3, t, said);
     },
     refusal},
    {"toolbarFontSize",
     {1, 2000, false, 13},
     nothing,
     [](TfrReport& r) { return double(Memo1(r)->Font.Size()); },
     same,
     false,
     [](TfrDesignerForm* d, TSeamScript& s, const std::string& t, const std::string* said) {
         throughToolbar(d, s, d->Panel3->C3, t, said);
     },
     refusal},
    // Pixels, kept as a float.
    {"toolbarFrameWidth",
     {0, 1000, true, 2.5},
     nothing,
     [](TfrReport& r) { return double(Memo1(r)->FrameWidth); },
     [](double px) { return double(float(px)); },
     false,
     [](TfrDesignerForm* d, TSeamScript& s, const std::string& t, const std::string* said) {
         throughToolbar(d, s, d->Panel1->C4, t, said);
     },
     refusal},
    {"optionsTextFontSize",
     {4, 96, false, 12},
     nothing,
     [](TfrReport&) { return settingOf("TextFontSize"); },
     same,
     true,
     [](TfrDesignerForm* d, TSeamScript& s, const std::string& t, const std::string* said) {
         throughOptions(d, s, &TfrDesOptionsForm::TextFontSizeCB, t, said);
     },
     [](const std::string&) { return std::string("字体大小必须是 4 到 96 之间的整数."); }},
    {"optionsScriptFontSize",
     {4, 96, false, 12},
     nothing,
     [](TfrReport&) { return settingOf("ScriptFontSize"); },
     same,
     true,
     [](TfrDesignerForm* d, TSeamScript& s, const std::string& t, const std::string* said) {
         throughOptions(d, s, &TfrDesOptionsForm::ScriptFontSizeCB, t, said);
     },
     [](const std::string&) { return std::string("字体大小必须是 4 到 96 之间的整数."); }},
    // The page's Columns row in the inspector, nothing chosen.
    {"inspectorPageColumns",
     {1, 100, false, 3},
     nothing,
     [](TfrReport& r) { return double(r.Pages[0]->Columns); },
     same,
     false,
     [](TfrDesignerForm* d, TSeamScript& s, const std::string& t, const std::string* said) {
         SendClick(d->PageBox, 400, 400);
         ASSERT_EQ(d->Surface.SelectedCount(), 0);
         TfrInspForm* insp = d->Inspector;
         const int row = insp->IndexOfRow("Columns");
         ASSERT_GE(row, 0);
         SendClick(insp->Edit);
         for (int n = 0; n < 100 && insp->CurrentRow() < row; ++n) SendKey(insp->Edit, VK_DOWN);
         for (int n = 0; n < 100 && insp->CurrentRow() > row; ++n) SendKey(insp->Edit, VK_UP);
         ASSERT_EQ(insp->CurrentRow(), row);
         typeOver(insp->Edit, t);
         ASSERT_EQ(insp->Edit->Text(), t);
         if (said) s.ExpectMessage(*said, IDOK, "错误");
         SendKey(insp->Edit, VK_RETURN);
     },
     refusal},
    // Memo1 shows numbers with 2 decimals; the code keeps a byte of them.
    {"displayFormatDecimals",
     {0, 255, false, 4},
     [](TfrReport& r) { Memo1(r)->Format = (1 << 24) | (2 << 8) | '.'; },
     [](TfrReport& r) { return double((Memo1(r)->Format >> 8) & 0xFF); },
     same,
     false,
     [](TfrDesignerForm* d, TSeamScript& s, const std::string& t, const std::string* said) {
         chooseMemo1(d);
         s.ExpectForm("TfrFmtForm", mrCancel, {}, [&](TCustomForm* e) {
             auto* f = dynamic_cast<TfrFmtForm*>(e);
             ASSERT_TRUE(f);
             ASSERT_TRUE(f->DecEdit->Enabled());
             typeOver(f->DecEdit, t);
             if (said) s.ExpectMessage(*said, IDOK, "错误");
             SendClick(f->BtnOk);
             if (said) {
                 EXPECT_TRUE(e->Visible());
             }
         });
         pressRowEditor(d, "DisplayFormat");
     },
     [](const std::string&) { return std::string("小数位必须是 0 到 255 之间的整数."); }},
};

class TypedIntoEveryBox : public DesignerWindow,
                          public testing::WithParamInterface<std::tuple<NumberBox, TypedSpelling>> {};

TEST_P(TypedIntoEveryBox, isTakenAsTypedOrRefusedInChinese) {
    const auto& [box, spelling] = GetParam();
    const std::string typed = spelling.typed(box.range);
    const std::optional<double> taken = spelling.taken(box.range);
    dynamic_cast<TfrMemoView*>(find("Memo1"))->Font.SetSize(10);
    box.prepare(*report);
    report->WriteReportFile(file);
    report = std::make_unique<TfrReport>(nullptr);
    CurrentReport = report.get();
    ASSERT_TRUE(report->ReadReportFile(file));
    const double before = box.held(*report);
    script.ExpectForm("TfrDesignerForm", mrCancel, {}, [&](TCustomForm* f) {
        TfrDesignerForm* d = designer(f);
        const std::string said = box.said(typed);
        box.enter(d, script, typed, taken ? nullptr : &said);
        if (taken) {
            EXPECT_DOUBLE_EQ(box.held(*report), box.kept(*taken)) << "“" << typed << "”";
            if (d->IsReportModified()) SendKey(d->PageBox, 'S', TShiftState{ssCtrl});
            return;
        }
        ASSERT_FALSE(script.Shown().empty());
        EXPECT_EQ(script.Shown().back().Caption, "错误");
        EXPECT_EQ(script.Shown().back().Text, said);
        const double now = box.held(*report);
        EXPECT_TRUE(now == before || (std::isnan(now) && std::isnan(before))) << now << " was " << before;
        if (d->IsReportModified()) script.ExpectMessage(question(), IDNO);
    });
    frDesignReport(report.get());
    EXPECT_TRUE(script.Unused().empty());
    if (taken && !box.inSettings) {
        TfrReport again(nullptr);
        CurrentReport = &again;
        ASSERT_TRUE(again.ReadReportFile(file));
        EXPECT_DOUBLE_EQ(box.held(again), box.kept(*taken)) << "after a save and a load";
        CurrentReport = report.get();
    }
}

INSTANTIATE_TEST_SUITE_P(Boxes, TypedIntoEveryBox,
                         testing::Combine(testing::ValuesIn(kBoxes), testing::ValuesIn(TypedSpellings())),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

} // namespace
