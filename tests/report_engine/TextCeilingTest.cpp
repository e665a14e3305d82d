// Every way a text grows in a build counts against the text ceiling: lines
// a script adds to a memo, a memo repeating a value, a date format whose
// letters each stand for a date, digits written as Chinese capitals; and a
// build's error box quotes only the start of the text that failed.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "BuildCeilings.h"
#include "DesignPage.h"
#include "DialogSeam.h"
#include "SysUtils.h"
#include "report/model/RM_Report.h"

namespace {

// The ceiling lowered to a megabyte for a test, and the date and time
// written as the program writes them; both put back however it ends.
struct SmallCeiling {
    size_t was = std::exchange(BuildCeilings::MostText, size_t(1) << 20);
    TFormatSettings settings = FormatSettings;
    SmallCeiling() {
        FormatSettings.ShortDateFormat = "yyyy-MM-dd";
        FormatSettings.DateSeparator = '-';
        FormatSettings.LongTimeFormat = "hh:nn:ss";
        FormatSettings.TimeSeparator = ':';
    }
    ~SmallCeiling() {
        BuildCeilings::MostText = was;
        FormatSettings = settings;
    }
};

const char* const kPast = "文本超过 1 MB, 已停止生成.";

// ---------------------------------------------------------------- in a script

struct Growth {
    const char* name;
    const char* script;
    int length; // Length(S) after the script, GBK bytes; -1: the ceiling stops it
};
void PrintTo(const Growth& c, std::ostream* os) { *os << c.name; }
class ReportTextGrowth : public ::testing::TestWithParam<Growth> {};

// A script makes its text up to the ceiling; past it the script stops with
// the ceiling's message. A memo's lines are one text, a line break two
// bytes between them. A format letter "c" writes the date and the time,
// nineteen bytes; SmallToBig writes each digit as a character of three.
TEST_P(ReportTextGrowth, isMadeUpToTheCeilingAndStopsPastIt) {
    SmallCeiling small;
    TRMReport report;
    AddMemo(report, report.Pages[0], 0, 100, "书", 200); // Memo1
    report.RunScript({GetParam().script});
    if (GetParam().length < 0) {
        EXPECT_EQ(report.ScriptError, kPast);
        return;
    }
    EXPECT_EQ(report.ScriptError, "");
    EXPECT_EQ(VarToStr(report.Calc("Length(S)")), std::to_string(GetParam().length));
}

INSTANTIATE_TEST_SUITE_P(
    ReportScript, ReportTextGrowth,
    ::testing::Values(
        Growth{"memoLinesAddedToTheCeiling",
               "begin S := StringOfChar('a', 524287); Memo1.Memo.Clear; Memo1.Memo.Add(S); Memo1.Memo.Add(S) end",
               524287},
        Growth{"memoLinesAddedAByteOver",
               "begin S := StringOfChar('a', 524288); Memo1.Memo.Clear; Memo1.Memo.Add(S); Memo1.Memo.Add(S) end", -1},
        Growth{"memoLineAddedInALoop",
               "begin S := StringOfChar('a', 65536); Memo1.Memo.Clear; i := 0;"
               " while i < 100 do begin Memo1.Memo.Add(S); i := i + 1 end end",
               -1},
        Growth{"memoLinesSetInALoop",
               "begin S := StringOfChar('a', 65536); Memo1.Memo.Clear; i := 0;"
               " while i < 100 do begin Memo1.Memo[i] := S; i := i + 1 end end",
               -1},
        Growth{"dateFormatToTheCeiling",
               "S := FormatDateTime(StringOfChar('c', 55188), StrToDate('2026-12-15') + StrToTime('07:30:11'))", 55188 * 19},
        Growth{"dateFormatPastTheCeiling",
               "S := FormatDateTime(StringOfChar('c', 55189), StrToDate('2026-12-15') + StrToTime('07:30:11'))", -1},
        Growth{"capitalDigitsToTheCeiling", "S := SmallToBig(StringOfChar('1', 349525))", 349525 * 2},
        Growth{"capitalDigitsPastTheCeiling", "S := SmallToBig(StringOfChar('1', 349526))", -1}),
    [](const auto& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- a memo's own text

struct Repeated {
    const char* name;
    int lines, perLine; // "[S]" so many times a line, on so many lines
    bool past;
};
void PrintTo(const Repeated& c, std::ostream* os) { *os << c.name; }
class ReportMemoText : public ::testing::TestWithParam<Repeated> {};

// A memo that repeats a value of 8 KB: its lines are one text, held to the
// ceiling as a script's are. Past it the build stops under 错误 with the
// ceiling's message and keeps no page; up to it the memo prints whole.
TEST_P(ReportMemoText, isHeldToTheCeilingWithItsLinesTogether) {
    SmallCeiling small;
    const Repeated& c = GetParam();
    TRMReport report;
    report.ShowProgress = false;
    TRMPage* page = report.Pages[0];
    AddBand(report, page, bkMasterData, 100, 30, "1")->OnBeforePrint = {"S := StringOfChar('a', 8192)"};
    auto* m = AddMemo(report, page, 0, 100, "", 200);
    std::string line;
    for (int i = 0; i < c.perLine; ++i) line += "[S]";
    m->Memo.assign(size_t(c.lines), line);
    TSeamScript seam;
    seam.OnFailure = [](const std::string& msg) { ADD_FAILURE() << msg; };
    if (c.past) seam.ExpectMessage(kPast, IDOK, "错误");
    EXPECT_EQ(report.PrepareReport(), !c.past);
    EXPECT_TRUE(seam.Unused().empty());
    if (c.past) {
        EXPECT_EQ(report.EMFPages.Count(), 0);
        return;
    }
    ASSERT_EQ(report.EMFPages.Count(), 1);
    TRMPage* built = report.EMFPages.UnpackPage(0);
    ASSERT_EQ(built->Objects.size(), 1u);
    EXPECT_EQ(built->Objects[0]->Memo, TRMLines(size_t(c.lines), std::string(size_t(8192 * c.perLine), 'a')));
    report.EMFPages.FreeUnpacked(0);
}

INSTANTIATE_TEST_SUITE_P(ReportBuild, ReportMemoText,
                         ::testing::Values(Repeated{"aValueOnLineAfterLine", 200, 1, true},
                                           Repeated{"aValueManyTimesOnALine", 1, 200, true},
                                           Repeated{"aValueOnLinesUnderTheCeiling", 100, 1, false}),
                         [](const auto& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- the error box

struct FailingText {
    const char* name;
    TRMLines memo;
};
void PrintTo(const FailingText& c, std::ostream* os) { *os << c.name; }
class ReportErrorBox : public ::testing::TestWithParam<FailingText> {};

size_t characters(const std::string& t) {
    size_t n = 0;
    for (unsigned char ch : t) n += (ch & 0xC0) != 0x80;
    return n;
}

// The box of a build that fails in a memo of megabytes quotes only the
// start of its text, a few hundred characters, with the report, the object
// and what failed: quoting the whole text took minutes and put the box's
// button far below the screen.
TEST_P(ReportErrorBox, quotesOnlyTheStartOfTheText) {
    TRMReport report;
    report.ShowProgress = false;
    report.SetName("BookReport");
    TRMPage* page = report.Pages[0];
    AddBand(report, page, bkMasterData, 100, 30, "1");
    auto* m = AddMemo(report, page, 0, 100, "", 200);
    m->Memo = GetParam().memo;
    const std::string name = m->Name, start = m->Memo[0].substr(0, 60);
    TSeamScript seam;
    seam.OnFailure = [](const std::string& msg) { ADD_FAILURE() << msg; };
    seam.ExpectMessage("计算时发生错误", IDOK, "错误");
    EXPECT_FALSE(report.PrepareReport());
    ASSERT_EQ(seam.Shown().size(), 1u);
    const std::string box = seam.Shown()[0].Text;
    EXPECT_LE(characters(box), 1000u);
    EXPECT_EQ(box.rfind("计算时发生错误\r" + start, 0), 0u) << box.substr(0, 200);
    EXPECT_NE(box.find("报表: BookReport"), std::string::npos);
    EXPECT_NE(box.find("对象: " + name), std::string::npos);
    EXPECT_NE(box.find("未知函数“NoSuchFunction”"), std::string::npos) << box;
}

TRMLines manyLines() {
    TRMLines l;
    for (int i = 1; i <= 20000; ++i) l.push_back("第" + std::to_string(i) + "行");
    l.push_back("[NoSuchFunction(1)]");
    return l;
}

INSTANTIATE_TEST_SUITE_P(ReportBuild, ReportErrorBox,
                         ::testing::Values(FailingText{"oneLineOfTenMegabytes",
                                                       {std::string(10 << 20, 'a') + "[NoSuchFunction(1)]"}},
                                           FailingText{"twentyThousandLines", manyLines()}),
                         [](const auto& i) { return std::string(i.param.name); });

} // namespace
