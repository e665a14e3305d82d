// Every box of the designer that takes a number, given each spelling of
// the shared table as a person types it: taken as typed when it is a plain
// number within what the box holds, kept after a save and a load (or in
// the settings), and otherwise refused in Chinese under 错误 with nothing
// changed. The boxes: 页面设置's left margin, column gap, custom paper
// width and column count, the tool bar's frame width and font size, the
// frame dialog's width, the designer options' editor font sizes, the
// display format's decimals and the page's Columns row in the inspector.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include <unistd.h>

#include "DialogSeam.h"
#include "Registry.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "designkit/DesignKit.h"
#include "report/designer/RM_DesOptions.h"
#include "report/designer/RM_DesignerForm.h"
#include "report/designer/RM_FrameProp.h"
#include "report/model/RM_Report.h"
#include "report/model/RM_Utils.h"
#include "report/preview/RM_FmtEdit.h"
#include "report/print/RM_PrintDialog.h"
#include "report/toolkit/RM_Common.h"
#include "report_designer/Designing.h"
#include "report_designer/InspectorRows.h"
#include "support/TypedNumbers.h"

namespace {

const char* const kEditorSection = "Form\\TRMDesignerForm";

// Over whatever the box holds, as a person does: all of it chosen and
// deleted, then the keys.
void typeOver(TWinControl* box, const std::string& text) {
    SendClick(box);
    SendKey(box, 'A', TShiftState{ssCtrl});
    SendKey(box, VK_DELETE);
    SendText(box, text);
}

TRMMemoView* Memo1(TRMReport& r) { return static_cast<TRMMemoView*>(r.FindObject("Memo1")); }

// Memo1 (at 60, 60, 100 x 20) chosen with a click.
void chooseMemo1(TRMDesignerForm* d) {
    SendClick(d->Page1, 110, 70);
    ASSERT_EQ(d->Surface.SelectionCount(), 1);
}

double settingOf(const char* name) {
    const std::string s = Trim(TRegIniFile(RMRegRootKey).ReadString(kEditorSection, name, "10"));
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    return end && *end == 0 && !s.empty() ? v : std::nan("");
}

std::string refusal(const std::string& typed) { return designkit::RefusedValueText(typed); }

// 页面设置 brought up from the menu, one of its boxes typed over and OK
// pressed; a refusal leaves it open, and it is closed without a change.
void throughPageSetup(TRMDesignerForm* d, DesignerScript& script, TRMSpinEdit* TRMPageSetupForm::*box,
                      TTabSheet* TRMPageSetupForm::*sheet, const std::string& typed, const std::string* said) {
    script.ExpectForm("TRMPageSetupForm", mrCancel, {}, [&](TCustomForm* f) {
        auto* form = dynamic_cast<TRMPageSetupForm*>(f);
        ASSERT_TRUE(form);
        form->PageControl1->SetActivePage(form->*sheet);
        TRMSpinEdit* edit = form->*box;
        ASSERT_TRUE(edit->Enabled());
        typeOver(edit, typed);
        ASSERT_EQ(edit->Text(), typed) << "every key typed stands in the box";
        if (said) script.ExpectMessage(*said, IDOK, "错误");
        SendClickTo(f, "btnOK");
        if (said) {
            EXPECT_TRUE(f->Visible()) << "the dialog waits for a number it can take";
        }
    });
    ChooseMenuItem(d, d->padPageSetup);
}

std::string textOf(TWinControl* box) {
    if (auto* combo = dynamic_cast<TComboBox*>(box)) return combo->GetText();
    return static_cast<TEdit*>(box)->Text();
}

// A tool bar box typed over with Memo1 chosen, then Return.
void throughToolbar(TRMDesignerForm* d, DesignerScript& script, TWinControl* box, const std::string& typed,
                    const std::string* said) {
    chooseMemo1(d);
    typeOver(box, typed);
    ASSERT_EQ(textOf(box), typed) << "nothing is completed or dropped";
    if (said) script.ExpectMessage(*said, IDOK, "错误");
    SendKey(box, VK_RETURN);
}

// The designer options' editor tab, the fixed font chosen, a size box
// typed over and OK pressed.
void throughOptions(TRMDesignerForm* d, DesignerScript& script, TComboBox* TRMDesOptionsForm::*box,
                    const std::string& typed, const std::string* said) {
    script.ExpectForm("TRMDesOptionsForm", mrCancel, {}, [&](TCustomForm* f) {
        auto* opt = dynamic_cast<TRMDesOptionsForm*>(f);
        ASSERT_TRUE(opt);
        opt->PageControl1->SetActivePage(opt->Tab2);
        SendClick(opt->RBFixedFont, 8, 8);
        TComboBox* size = opt->*box;
        typeOver(size, typed);
        ASSERT_EQ(size->GetText(), typed) << "nothing is completed";
        if (said) script.ExpectMessage(*said, IDOK, "错误");
        SendClick(opt->BtnOk);
        if (said) {
            EXPECT_TRUE(f->Visible());
        }
    });
    ChooseMenuItem(d, d->padOptions);
}

struct NumberBox {
    const char* name;
    TypedRange range;
    // The report as the box finds it, beyond Memo1.
    void (*prepare)(TRMReport&);
    // The box's number as the report, or the settings, hold it.
    double (*held)(TRMReport&);
    bool inSettings;
    // The box brought up on the designer, typed over and taken; said is
    // what a refusal says, null when the number is taken.
    void (*enter)(TRMDesignerForm*, DesignerScript&, const std::string& typed, const std::string* said);
    std::string (*said)(const std::string& typed);
};

void PrintTo(const NumberBox& b, std::ostream* os) { *os << b.name; }

void nothing(TRMReport&) {}

const NumberBox kBoxes[] = {
    // Centimetres, as far as the longest paper a page keeps.
    {"pageSetupColumnGap",
     {0, 1000, true, 2.5},
     nothing,
     [](TRMReport& r) { return r.Pages[0]->ColumnGap / 10000.0; },
     false,
     [](TRMDesignerForm* d, DesignerScript& s, const std::string& t, const std::string* said) {
         throughPageSetup(d, s, &TRMPageSetupForm::edtColGap, &TRMPageSetupForm::TabSheet3, t, said);
     },
     refusal},
    // On A4 with the right margin at 1.5 cm, 19.5 cm are left across: a
    // whole number of centimetres up to 19 leaves a column to print on.
    // Past that and within the longest paper the page has no room; past
    // the longest paper the number is none a margin takes.
    {"pageSetupLeftMargin",
     {0, 19, true, 2.5},
     nothing,
     [](TRMReport& r) { return r.Pages[0]->MarginLeft / 10000.0; },
     false,
     [](TRMDesignerForm* d, DesignerScript& s, const std::string& t, const std::string* said) {
         throughPageSetup(d, s, &TRMPageSetupForm::edtLeft, &TRMPageSetupForm::TabSheet2, t, said);
     },
     [](const std::string& typed) {
         const bool digits = !typed.empty() && typed.find_first_not_of("0123456789") == std::string::npos;
         if (digits && std::stod(typed) > 19.5 && std::stod(typed) <= 1000) return std::string("页边距超出纸张大小。");
         return refusal(typed);
     }},
    // A custom paper of 20 x 25 cm without margins: a side from a
    // centimetre to the longest paper.
    {"pageSetupPaperWidth",
     {1, 1000, true, 25},
     [](TRMReport& r) {
         TRMPage* p = r.Pages[0];
         p->PaperWidth = 200000;
         p->PaperHeight = 250000;
         p->MarginLeft = p->MarginTop = p->MarginRight = p->MarginBottom = 0;
     },
     [](TRMReport& r) { return r.Pages[0]->PaperWidth / 10000.0; },
     false,
     [](TRMDesignerForm* d, DesignerScript& s, const std::string& t, const std::string* said) {
         throughPageSetup(d, s, &TRMPageSetupForm::edtWidth, &TRMPageSetupForm::TabSheet1, t, said);
     },
     refusal},
    {"pageSetupColumns",
     {1, 100, false, 3},
     nothing,
     [](TRMReport& r) { return double(r.Pages[0]->Columns); },
     false,
     [](TRMDesignerForm* d, DesignerScript& s, const std::string& t, const std::string* said) {
         throughPageSetup(d, s, &TRMPageSetupForm::edtColCount, &TRMPageSetupForm::TabSheet3, t, said);
     },
     [](const std::string&) { return std::string("栏数必须是 1 到 100 之间的整数."); }},
    // Pixels, in the thousandths a file keeps them in.
    {"toolbarFrameWidth",
     {0, 1000, true, 2.5},
     nothing,
     [](TRMReport& r) { return Memo1(r)->TopFrame.Width; },
     false,
     [](TRMDesignerForm* d, DesignerScript& s, const std::string& t, const std::string* said) {
         throughToolbar(d, s, d->FrameWidthEdit, t, said);
     },
     refusal},
    {"toolbarFontSize",
     {1, 2000, false, 13},
     nothing,
     [](TRMReport& r) { return double(Memo1(r)->Font.Size); },
     false,
     [](TRMDesignerForm* d, DesignerScript& s, const std::string& t, const std::string* said) {
         throughToolbar(d, s, d->FontSizeBox, t, said);
     },
     refusal},
    // The frame dialog's widths run from 0 to 10 on its arrows.
    {"frameDialogWidth",
     {0, 10, false, 3},
     nothing,
     [](TRMReport& r) { return Memo1(r)->LeftFrame.Width; },
     false,
     [](TRMDesignerForm* d, DesignerScript& s, const std::string& t, const std::string* said) {
         chooseMemo1(d);
         s.ExpectForm("TRMFormFrameProp", mrCancel, {}, [&](TCustomForm* f) {
             auto* p = dynamic_cast<TRMFormFrameProp*>(f);
             ASSERT_TRUE(p);
             typeOver(p->Sides[0].WidthEdit, t);
             ASSERT_EQ(p->Sides[0].WidthEdit->Text(), t);
             if (said) s.ExpectMessage(*said, IDOK, "错误");
             SendClick(p->BtnOk);
             if (said) {
                 EXPECT_TRUE(f->Visible());
             }
         });
         WalkToRow(d->Inspector, "FrameTyp");
         SendClick(d->Inspector->EditorButton);
     },
     [](const std::string&) { return std::string("边框宽度必须是 0 到 10 之间的整数."); }},
    {"optionsTextFontSize",
     {4, 96, false, 12},
     nothing,
     [](TRMReport&) { return settingOf("TextFontSize"); },
     true,
     [](TRMDesignerForm* d, DesignerScript& s, const std::string& t, const std::string* said) {
         throughOptions(d, s, &TRMDesOptionsForm::TextFontSize, t, said);
     },
     [](const std::string&) { return std::string("字体大小必须是 4 到 96 之间的整数."); }},
    {"optionsScriptFontSize",
     {4, 96, false, 12},
     nothing,
     [](TRMReport&) { return settingOf("ScriptFontSize"); },
     true,
     [](TRMDesignerForm* d, DesignerScript& s, const std::string& t, const std::string* said) {
         throughOptions(d, s, &TRMDesOptionsForm::ScriptFontSize, t, said);
     },
     [](const std::string&) { return std::string("字体大小必须是 4 到 96 之间的整数."); }},
    // The page's Columns row in the inspector, nothing chosen.
    {"inspectorPageColumns",
     {1, 100, false, 3},
     nothing,
     [](TRMReport& r) { return double(r.Pages[0]->Columns); },
     false,
     [](TRMDesignerForm* d, DesignerScript& s, const std::string& t, const std::string* said) {
         ASSERT_EQ(d->Surface.SelectionCount(), 0);
         WalkToRow(d->Inspector, "Columns");
         typeOver(d->Inspector->Edit, t);
         ASSERT_EQ(d->Inspector->Edit->Text(), t);
         if (said) s.ExpectMessage(*said, IDOK, "错误");
         SendKey(d->Inspector->Edit, VK_RETURN);
     },
     refusal},
    // Memo1 shows numbers with 2 decimals; the code keeps a byte of them.
    {"displayFormatDecimals",
     {0, 255, false, 4},
     [](TRMReport& r) { Memo1(r)->FormatCode = (1 << 24) | (2 << 8) | '.'; },
     [](TRMReport& r) { return double((Memo1(r)->FormatCode >> 8) & 0xFF); },
     false,
     [](TRMDesignerForm* d, DesignerScript& s, const std::string& t, const std::string* said) {
         chooseMemo1(d);
         s.ExpectForm("TRMFmtForm", mrCancel, {}, [&](TCustomForm* f) {
             auto* fmt = dynamic_cast<TRMFmtForm*>(f);
             ASSERT_TRUE(fmt);
             ASSERT_TRUE(fmt->edtDec->Enabled());
             typeOver(fmt->edtDec, t);
             if (said) s.ExpectMessage(*said, IDOK, "错误");
             SendClick(fmt->btnOK);
             if (said) {
                 EXPECT_TRUE(f->Visible());
             }
         });
         // The text's own item of the page's context menu.
         SendClick(d->Page1, 110, 70, mbRight);
         ClickMenuItem(RMLoadStr(47191));
     },
     [](const std::string&) { return std::string("小数位必须是 0 到 255 之间的整数."); }},
};

class TypedIntoEveryBox : public testing::TestWithParam<std::tuple<NumberBox, TypedSpelling>> {};

TEST_P(TypedIntoEveryBox, isTakenAsTypedOrRefusedInChinese) {
    const auto& [box, spelling] = GetParam();
    const std::string typed = spelling.typed(box.range);
    const std::optional<double> taken = spelling.taken(box.range);
    const std::string file =
        (std::filesystem::temp_directory_path() /
         (std::string("typed-number-") + box.name + "-" + spelling.name + "-" + std::to_string(::getpid()) + ".rmf"))
            .string();
    {
        TRMReport made;
        auto* memo = static_cast<TRMMemoView*>(made.Pages[0]->Add(std::make_unique<TRMMemoView>()));
        memo->Name = "Memo1";
        memo->SetBounds(60, 60, 100, 20);
        memo->Font.Size = 10;
        box.prepare(made);
        made.SaveToFile(file);
    }
    TRMReport report;
    ASSERT_TRUE(report.LoadFromFile(file));
    const double before = box.held(report);
    DesignerScript script;
    script.design(report, [&](TRMDesignerForm* d) {
        const std::string said = box.said(typed);
        box.enter(d, script, typed, taken ? nullptr : &said);
        if (taken) {
            EXPECT_DOUBLE_EQ(box.held(report), *taken) << "“" << typed << "”";
            if (d->IsReportModified()) ChooseMenuItem(d, d->padFileSave);
            return;
        }
        ASSERT_FALSE(script.Shown().empty());
        EXPECT_EQ(script.Shown().back().Caption, "错误");
        EXPECT_EQ(script.Shown().back().Text, said);
        const double now = box.held(report);
        EXPECT_TRUE(now == before || (std::isnan(now) && std::isnan(before))) << now << " was " << before;
        if (d->IsReportModified()) script.ExpectMessage("?", IDNO);
    });
    EXPECT_TRUE(script.Unused().empty());
    if (taken && !box.inSettings) {
        TRMReport again;
        ASSERT_TRUE(again.LoadFromFile(file));
        EXPECT_DOUBLE_EQ(box.held(again), *taken) << "after a save and a load";
    }
    std::filesystem::remove(file);
}

INSTANTIATE_TEST_SUITE_P(Boxes, TypedIntoEveryBox,
                         testing::Combine(testing::ValuesIn(kBoxes), testing::ValuesIn(TypedSpellings())),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

} // namespace
