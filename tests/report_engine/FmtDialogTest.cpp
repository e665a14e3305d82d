// The display-format dialog: what it shows for a code and the code it
// gives back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogSeam.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "report/preview/RM_FmtEdit.h"

namespace {

TEST(RMFmtForm, numberCodeShowsItsFormDecimalsAndSeparator) {
    TRMFmtForm f(nullptr);
    f.FormatCode = (1 << 24) | (1 << 16) | (2 << 8) | ',';
    ShowAndActivate(&f);
    EXPECT_EQ(f.lstCat->ItemIndex(), 1);
    EXPECT_EQ(f.lstType->ItemIndex(), 1);
    EXPECT_EQ(f.lstType->Items()->Strings(1), "1234,50");
    EXPECT_EQ(f.edtDec->Text(), "2");
    EXPECT_EQ(f.edtSpl->Text(), ",");
    EXPECT_FALSE(f.edtForamt->Enabled());
    std::string screens = std::string(BUILD_DIR) + "/test-output/screens/";
    ForceDirectories(screens);
    EXPECT_TRUE(SaveFormPng(&f, screens + "report-format-dialog.png"));
    // An empty separator is a comma; decimals past their byte are refused
    // rather than held to it, and the dialog waits.
    f.edtSpl->SetText("");
    f.edtDec->SetText("300");
    TSeamScript seam;
    seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    seam.ExpectMessage("小数位必须是 0 到 255 之间的整数.", IDOK, "错误");
    SendClick(f.btnOK);
    EXPECT_TRUE(seam.Unused().empty());
    EXPECT_NE(f.ModalResult(), mrOk);
    f.edtDec->SetText("255");
    SendClick(f.btnOK);
    EXPECT_EQ(f.ModalResult(), mrOk);
    EXPECT_EQ(f.FormatCode, (1 << 24) | (1 << 16) | (255 << 8) | ',');
}

// A boolean's forms are the engine's boolean formats, then the custom one.
TEST(RMFmtForm, booleanFormsAreTheEnginesBooleanFormats) {
    TRMFmtForm f(nullptr);
    f.FormatCode = (4 << 24) | (3 << 16);
    ShowAndActivate(&f);
    ASSERT_EQ(f.lstCat->ItemIndex(), 4);
    std::vector<std::string> forms;
    for (int i = 0; i < f.lstType->Items()->Count(); ++i) forms.push_back(f.lstType->Items()->Strings(i));
    EXPECT_EQ(forms, (std::vector<std::string>{"0;1", "否;是", "_;x", "假;真", "自定义"}));
    EXPECT_EQ(f.lstType->ItemIndex(), 3);
    EXPECT_FALSE(f.edtForamt->Enabled());
}

TEST(RMFmtForm, dateFirstFormGivesKindTwoFormZero) {
    TRMFmtForm f(nullptr);
    f.FormatText = "yyyy";
    ShowAndActivate(&f);
    SendKey(f.lstCat, VK_DOWN);
    SendKey(f.lstCat, VK_DOWN); // 日期
    ASSERT_EQ(f.lstCat->ItemIndex(), 2);
    EXPECT_EQ(f.lstType->Items()->Strings(0), "98.11.15");
    EXPECT_FALSE(f.edtDec->Enabled());
    SendClick(f.btnOK);
    EXPECT_EQ(f.FormatCode, (2 << 24) | ',');
    EXPECT_EQ(f.FormatText, "yyyy"); // not a custom form: the text stays
}

TEST(RMFmtForm, customTimeFormKeepsTheTypedText) {
    TRMFmtForm f(nullptr);
    f.FormatCode = (3 << 24) | (4 << 16);
    ShowAndActivate(&f);
    ASSERT_TRUE(f.edtForamt->Enabled());
    f.edtForamt->SetText("");
    SendText(f.edtForamt, "hh时nn分");
    SendClick(f.btnOK);
    EXPECT_EQ(f.FormatText, "hh时nn分");
    EXPECT_EQ(f.FormatCode >> 16, (3 << 8) | 4);
}

} // namespace
