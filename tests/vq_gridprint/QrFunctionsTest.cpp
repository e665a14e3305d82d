// The report functions as an expression calls them, on the cases their
// users rely on: capital amounts, money, dates moved by months, times
// carried over the hour, blanks and zeros put in front, rounding to even,
// and the page numbers within span pages.
#include "vq/gridprint/QrFunctions.h"

#include <gtest/gtest.h>

#include "support/TestNames.h"

using namespace vq::gridprint;

namespace {

// Builds the function library on the first call, with the grid report functions registered, and
// returns the same instance after that. Every Eval call and the registration test share it. The
// lambda runs once, under the usual rules for initialising a static local.
TQRFunctionLibrary& Library() {
    static TQRFunctionLibrary lib = [] {
        TQRFunctionLibrary l;
        RegisterGridReportFunctions(l);
        return l;
    }();
    return lib;
}

// Each call makes a fresh evaluator bound to the shared library and evaluates the whole expression
// text in one go. No data sets are attached here, so the rows can use only literals and functions.
TQREvResult Eval(const std::string& expression) {
    TQREvaluator ev(&Library());
    return ev.Calculate(expression);
}

// One row of the function table. It holds a label, the expression, the result kind it must give
// and the expected AsText() of that result.
struct FunctionRow {
    const char* name;
    const char* expression;
    TQREvResultType kind;
    const char* text;  // AsText() of the result; ignored for errors
};

class QrFunction : public ::testing::TestWithParam<FunctionRow> {};

// The kind is checked with ASSERT, so a row with the wrong kind stops before its text is compared,
// and the failure message shows StrResult. For error rows only the kind is checked, which is why
// their text is left empty.
TEST_P(QrFunction, givesTheKindAndText) {
    const FunctionRow& r = GetParam();
    const TQREvResult v = Eval(r.expression);
    ASSERT_EQ(v.Kind, r.kind) << r.expression << " -> " << v.StrResult;
    if (r.kind != resError) {
        EXPECT_EQ(v.AsText(), r.text) << r.expression;
    }
}

// Worked rows: DATEDIFF from 2003-01-01 to 2003-03-01 is 31+28 = 59 days.
// CALCDATE('2003-01-31',0,1,0) has no 31 February, so it runs three days into March, giving
// 2003-03-03. With a year added, 2004 has a 29 February, so it runs two days over, and the extra
// day gives 2004-03-03. CALCTIME carries 10:59:30 plus 30 s to 11:00:00 and wraps 00:00:10 minus
// 20 s to 23:59:50. CHR(321) gives A because 321−256 = 65. PADLEFT('王𠮷',6) adds two blanks, since
// each character counts as two: 6−4 = 2.
INSTANTIATE_TEST_SUITE_P(
    Rows, QrFunction,
    ::testing::Values(
        FunctionRow{"rmbdxCapitalAmount", "RMBDX(123.45)", resString, " 仟 佰 拾 万￥仟壹佰贰拾叁元肆角伍分"},
        FunctionRow{"rmbdxOfZeroIsEmpty", "RMBDX(0)", resString, ""},
        FunctionRow{"rmbdxOfOneHundredMillionIsEmpty", "RMBDX(100000000)", resString, ""},
        FunctionRow{"rmbdxOfTenDigitsFillsEveryPosition", "RMBDX(10000000)", resString,
                    "壹仟零佰零拾零万零仟零佰零拾零元零角零分"},
        FunctionRow{"rmbdxOfNegativeIsEmpty", "RMBDX(-5)", resString, ""},
        FunctionRow{"rmbdxOfText", "RMBDX('1')", resError, ""},
        FunctionRow{"rmbThousands", "RMB(1234.5)", resString, "￥1,234.50"},
        FunctionRow{"rmbNegative", "RMB(-3)", resString, "￥-3.00"},
        FunctionRow{"rmbOfTextIsError", "RMB('x')", resError, ""},
        FunctionRow{"longDate", "LongDate('2003-01-05')", resString, "2003年01月05日"},
        FunctionRow{"longDateOfNoDate", "LongDate('x')", resString, "    年  月  日"},
        FunctionRow{"longDate1", "LongDate1('2003-01-05')", resString, "2003-01-05"},
        FunctionRow{"longDate1OfNoDate", "LongDate1('')", resString, "          "},
        FunctionRow{"currencySymbol", "CURRENCY", resString, "￥"},
        FunctionRow{"strToInt", "STRTOINT('42')", resInt, "42"},
        FunctionRow{"strToIntOfText", "STRTOINT('4x')", resError, ""},
        FunctionRow{"strToNumOfEmptyIsZero", "STRTONUM('')", resDouble, "0"},
        FunctionRow{"strToNum", "STRTONUM('2.5')", resDouble, "2.5"},
        FunctionRow{"dateDiff", "DATEDIFF('2003-01-01','2003-03-01')", resDouble, "59"},
        FunctionRow{"dateDiffOfNoDate", "DATEDIFF('x','2003-03-01')", resError, ""},
        FunctionRow{"formatDateTime", "FORMATDATETIME('2003-01-05 09:05:00','yyyy\"年\"m\"月\" hh:nn')", resString,
                    "2003年1月 09:05"},
        FunctionRow{"calcDateMonthRunsIntoNext", "CALCDATE('2003-01-31',0,1,0)", resString, "2003-03-03"},
        FunctionRow{"calcDateBackTwelveMonths", "CALCDATE('2003-01-31',0,-12,0)", resString, "2002-01-31"},
        FunctionRow{"calcDateDaysAfterMonths", "CALCDATE('2003-01-31',1,1,1)", resString, "2004-03-03"},
        FunctionRow{"calcDateBefore1900IsError", "CALCDATE('1899-12-31',0,0,0)", resError, ""},
        FunctionRow{"calcDateBeyond2079IsError", "CALCDATE('2079-06-06',1,0,0)", resError, ""},
        FunctionRow{"extractDay", "EXTRACTDAY('2003-01-05')", resInt, "5"},
        FunctionRow{"extractMonth", "EXTRACTMONTH('2003-01-05')", resInt, "1"},
        FunctionRow{"extractYear", "EXTRACTYEAR('2003-01-05')", resInt, "2003"},
        FunctionRow{"dayOfWeekOfSundayIsOne", "DAYOFWEEK('2026-12-13')", resInt, "1"},
        FunctionRow{"dayStringOneIsSunday", "DAYSTRING(1)", resString, "星期日"},
        FunctionRow{"dayStringOutOfRange", "DAYSTRING(8)", resError, ""},
        FunctionRow{"monthStringOutOfRange", "MONTHSTRING(0)", resError, ""},
        FunctionRow{"calcTimeCarriesToHour", "CALCTIME('10:59:30',0,0,30)", resString, "11:00:00"},
        FunctionRow{"calcTimeBackOverMidnight", "CALCTIME('00:00:10',0,0,-20)", resString, "23:59:50"},
        FunctionRow{"calcTimeManyMinutes", "CALCTIME('10:00:00',0,150,0)", resString, "12:30:00"},
        FunctionRow{"trimBlanksOnly", "TRIM('  a b  ')", resString, "a b"},
        FunctionRow{"strLenCountsChineseTwice", "STRLEN('中文')", resInt, "4"},
        FunctionRow{"stretchStr", "STRETCHSTR('ab',2)", resString, "a  b"},
        FunctionRow{"stretchStrBetweenChineseCharacters", "STRETCHSTR('中文',1)", resString, "中 文"},
        FunctionRow{"chr", "CHR(65)", resString, "A"},
        FunctionRow{"chrUsesLowByte", "CHR(321)", resString, "A"},
        FunctionRow{"absOfInteger", "ABS(-3)", resInt, "3"},
        FunctionRow{"absOfFloat", "ABS(-2.5)", resDouble, "2.5"},
        FunctionRow{"padLeftZero", "PADLEFTZERO('7',3)", resString, "007"},
        FunctionRow{"padLeftOfInteger", "PADLEFT(12,5)", resString, "   12"},
        FunctionRow{"padRightNeverCuts", "PADRIGHT('ab',1)", resString, "ab"},
        FunctionRow{"padRightCountsChineseTwice", "PADRIGHT('中',4)+'|'", resString, "中  |"},
        FunctionRow{"padRightCountsACharacterBeyondGbkTwice", "PADRIGHT('𠮷',4)+'|'", resString, "𠮷  |"},
        FunctionRow{"padLeftCountsACharacterBeyondGbkTwice", "PADLEFT('王𠮷',6)", resString, "  王𠮷"},
        FunctionRow{"padLeftZeroOfFloatIsError", "PADLEFTZERO(1.5,3)", resError, ""},
        FunctionRow{"insertStr", "INSERTSTR('第%s页','3')", resString, "第3页"},
        FunctionRow{"insertStrLeavesOtherPercentSignsAlone", "INSERTSTR('%d%s%n','x')", resString, "%dx%n"},
        FunctionRow{"roundToOneDecimal", "ROUND(126.12,1)", resDouble, "126.1"},
        FunctionRow{"roundToTens", "ROUND(126.12,-1)", resDouble, "130"},
        FunctionRow{"roundHalfToEven", "ROUND(2.5,0)", resDouble, "2"},
        FunctionRow{"roundOfIntegerIsError", "ROUND(12,1)", resError, ""},
        FunctionRow{"wrongArgumentCountIsError", "TRIM('a','b')", resError, ""}),
    RowName());

// The library must hold 31 entries in registration order, with the four page functions first,
// RMBDX fifth and ROUND last, each tagged with vendor QryRpt. ROUND's description must end in a
// blank. Registering twice into a fresh library still gives 31 entries, so a repeated registration
// adds no duplicates.
TEST(QrFunctionLibrary, registersPageFunctionsFirstThenTheOthersForOneVendor) {
    const auto& e = Library().Entries();
    ASSERT_EQ(e.size(), 31u);
    EXPECT_EQ(e[0].Name, "PAGENUM");
    EXPECT_EQ(e[1].Name, "PAGECOUNT");
    EXPECT_EQ(e[2].Name, "SPANPAGENUM");
    EXPECT_EQ(e[3].Name, "SPANPAGECOUNT");
    EXPECT_EQ(e[4].Name, "RMBDX");
    EXPECT_EQ(e[30].Name, "ROUND");
    for (const auto& f : e) EXPECT_EQ(f.Vendor, "QryRpt") << f.Name;
    EXPECT_EQ(Library().Find("ROUND")->Description.back(), ' ');
    TQRFunctionLibrary twice;
    RegisterGridReportFunctions(twice);
    RegisterGridReportFunctions(twice);
    EXPECT_EQ(twice.Entries().size(), 31u);
}

// One page row. It holds a label, the TGridPageState to install, an expression, and the text that
// expression must give under that state. The state's field order is listed in the comment above
// the instantiation.
struct PageRow {
    const char* name;
    TGridPageState state;
    const char* expression;
    const char* text;
};

class PageFunction : public ::testing::TestWithParam<PageRow> {};

// GridPageState() is shared state that the page functions read. The test installs the row's state,
// evaluates, then resets it to the default so later tests see no pages left over. EXPECT is used
// rather than ASSERT, so the reset always runs. Worked rows: 12 total pages over LastSpanPage 2,
// which is three span pages, give PAGECOUNT 4. One total page gives at least 1. In master mode,
// report page 5 shows as 3.
TEST_P(PageFunction, numbersPagesWithinSpanPages) {
    const PageRow& r = GetParam();
    GridPageState() = r.state;
    EXPECT_EQ(Eval(r.expression).AsText(), r.text);
    GridPageState() = {};
}

// Fields: CurrentSpanPage, LastSpanPage, PagesInSpanPage, TotalPages,
// ReportPageNumber, MasterMode.
INSTANTIATE_TEST_SUITE_P(
    Rows, PageFunction,
    ::testing::Values(
        PageRow{"oneSpanPageUsesReportPage", {0, 0, 3, 1, 3, false}, "PAGENUM+'/'+SPANPAGECOUNT", "3/1"},
        PageRow{"secondPartRestartsAtOne", {1, 1, 1, 8, 5, false}, "PAGENUM+'/'+SPANPAGENUM", "1/2"},
        PageRow{"firstPartShowsSpanOne", {0, 1, 2, 8, 2, false}, "PAGENUM+'/'+SPANPAGENUM", "2/1"},
        PageRow{"pageCountDividedBySpanPages", {0, 2, 1, 12, 1, false}, "PAGECOUNT", "4"},
        PageRow{"pageCountAtLeastOne", {0, 2, 1, 1, 1, false}, "PAGECOUNT", "1"},
        PageRow{"masterModeHalvesPageNumber", {0, 1, 0, 1, 5, true}, "PAGENUM", "3"},
        PageRow{"defaultFooterOnContinuation", {1, 1, 2, 1, 6, false},
                "'第 '+PAGENUM+' 页'+IF(SPANPAGENUM>1,' (续页)',' ')", "第 2 页 (续页)"},
        PageRow{"defaultFooterOnFirstPart", {0, 1, 2, 1, 2, false},
                "'第 '+PAGENUM+' 页'+IF(SPANPAGENUM>1,' (续页)',' ')", "第 2 页 "}),
    RowName());

// The page functions take no arguments, so passing one must give an error result rather than
// ignoring it.
TEST(PageFunction, withAnArgumentIsAnError) {
    EXPECT_EQ(Eval("PAGENUM(1)").Kind, resError);
    EXPECT_EQ(Eval("SPANPAGECOUNT(1)").Kind, resError);
}

}  // namespace
