// The engine's numbered texts and its shared helpers: string table and
// localization, font-size names, text and number helpers, component and
// field look-up, control enabling, window positions and named pictures.
#include <gtest/gtest.h>

#include "TestKit.h"

#include "Forms.h"
#include "Jpeg.h"
#include "Menus.h"
#include "Metafile.h"
#include "Registry.h"
#include "ScopeExit.h"
#include "StdCtrls.h"
#include "db/ListDataSet.h"
#include "report/model/RM_Register.h"
#include "report/model/RM_Report.h"
#include "report/model/RM_Utils.h"
#include "report/preview/RM_FmtEdit.h"
#include "report/preview/RM_Preview.h"
#include "report/print/RM_PrintDialog.h"
#include "report/print/RM_Printer.h"
#include "report/toolkit/RM_Common.h"

namespace {

struct TextCase {
    const char* name;
    int id;
    const char* text;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
class EngineTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(EngineTexts, loadStr) { EXPECT_EQ(RMLoadStr(GetParam().id), GetParam().text); }

const TextCase kTexts[] = {
    {"fontName", 47444, "宋体"},
    {"fontSize", 47445, "9"},
    {"charset", 47337, "134"},
    {"chineseSizes", 47483, "1"},
    {"ok", 47000, "确认"},
    {"errorCaption", 47206, "错误"},
    {"firstBandName", 47077, "标题"},
    {"lastBandName", 47099, "无"},
    {"firstPaper", 47008, "Letter, 8 1/2 x 11\""},
    {"a4Paper", 47016, "A4 210 x 297 mm"},
    {"customPaper", 47074, "自定义"},
    {"extraPaper", 47490, "16开(18.4 x 26 厘米)"},
    {"systemVariable", 47119, "总页数(需要选择'两遍报表')"},
    {"dateFormat", 47176, "yyyy'年'mm'月'dd'日'"},
    {"functionDescription", 47420, "RMRound(<Value1>, <Value2>)|四舍五入"},
    {"printDialogCaption", 45040, "打印"},
    {"dictionaryWrongFile", 47500, "不是VodidiVerovev数据字典文件!"},
    {"propertyCaption", 50001, "Active=激活"},
    {"noSuchText", 45999, ""},
};
INSTANTIATE_TEST_SUITE_P(Report, EngineTexts, ::testing::ValuesIn(kTexts),
                         [](const auto& i) { return std::string(i.param.name); });

// After blanking five ids, four of them fall back to built-in values while 47000 stays empty, so
// the fallback holds only for those four ids. A non-empty text set later wins over any fallback.
TEST(EngineTexts, fourTextsHaveDefaultsWhenTheTableGivesNothing) {
    // ResetTexts runs when the scope ends, even if an expectation fails, so later tests in the
    // same process see the table's texts again.
    ScopeExit back([] { RMGetLocale()->ResetTexts(); });
    for (int id : {47337, 47444, 47445, 47483, 47000}) RMGetLocale()->SetText(id, "");
    EXPECT_EQ(RMLoadStr(47337), "1");
    EXPECT_EQ(RMLoadStr(47444), "MS Sans Serif");
    EXPECT_EQ(RMLoadStr(47445), "8");
    EXPECT_EQ(RMLoadStr(47483), "0");
    EXPECT_EQ(RMLoadStr(47000), "");
    RMGetLocale()->SetText(47000, "OK");
    EXPECT_EQ(RMLoadStr(47000), "OK");
}

// The engine's messages are its numbered texts: a replaced text is what
// the user is shown.
TEST(EngineTexts, messagesComeFromTheNumberedTexts) {
    TRMLocale* l = RMGetLocale();
    ScopeExit reset([&] { l->ResetTexts(); });
    l->SetText(47345, "unsupported version");
    l->SetText(47206, "Error");
    TRMReport r;
    TMemoryStream s;
    // The stream holds a single byte. LoadFromStream is expected to refuse it with the message and
    // caption set just above.
    const std::string newer(1, char(44));
    s.Write(newer.data(), newer.size());
    s.SetPosition(0);
    // The seam answers the one expected box with IDOK and reports any other box through OnFailure.
    // An empty Unused() afterwards means the expected box was really shown.
    TSeamScript script;
    script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    script.ExpectMessage("unsupported version", IDOK, "Error");
    EXPECT_FALSE(r.LoadFromStream(s));
    EXPECT_TRUE(script.Unused().empty());
    // LastError keeps the same words the box showed.
    EXPECT_EQ(r.LastError, "unsupported version");
}

// The names the engine shows for papers, band kinds and the stretch item
// are its numbered texts; the printer list names the papers afresh each
// time it is built.
TEST(EngineTexts, namesComeFromTheNumberedTexts) {
    // With 23 kinds, the ids 47077 plus the kind run from 47077 to 47099, which are the
    // firstBandName and lastBandName rows of kTexts.
    ASSERT_EQ(RMBandKindNames().size(), 23u);
    for (int kind = bkTitle; kind <= bkNone; ++kind) EXPECT_EQ(RMBandKindNames()[kind], RMLoadStr(47077 + kind));
    EXPECT_EQ(RMBandKindNames()[bkMasterData], "主项数据");

    TRMLocale* l = RMGetLocale();
    // Resetting the texts alone is not enough, because the printer list keeps the names it built.
    // It is refreshed too, or later tests would still see the replaced paper names.
    ScopeExit reset([&] {
        l->ResetTexts();
        RMPrinters()->Refresh();
    });
    // Printer 1's paper with code 9. The paper table's entry at index 8 is checked below to carry
    // the same replaced text.
    auto a4 = [] {
        const TRMPrinterInfo& v = RMPrinters()->GetPrinterInfo(1);
        return v.Papers[size_t(v.GetPaperIndex(9))].Name;
    };
    auto firstExtra = [] {
        const TRMPrinterInfo& v = RMPrinters()->GetPrinterInfo(1);
        return v.Papers[size_t(v.FirstExtraPaper)].Name;
    };
    EXPECT_EQ(a4(), "A4 210 x 297 mm");
    l->SetText(47016, "A4");
    l->SetText(47490, "16K");
    l->SetText(47190, "Stretch");
    // The list names its papers when it is built, so the replaced texts appear only after this
    // refresh.
    RMPrinters()->Refresh();
    EXPECT_EQ(a4(), "A4");
    EXPECT_EQ(firstExtra(), "16K");
    // The paper table shows the replaced text without any refresh.
    EXPECT_EQ(RMPaperTable()[8].Name, "A4");
    TRMMemoView m;
    TPopupMenu popup(nullptr);
    // Calling the TRMView version directly skips TRMMemoView's override, so only the two shared
    // items are counted. Item 1 takes its caption from 47190.
    m.TRMView::DefinePopupMenu(&popup); // the items every object has
    ASSERT_EQ(popup.Items()->Count(), 2);
    EXPECT_EQ(popup.Items()->Items(1)->Caption(), "Stretch");
    // Resetting and then refreshing brings back the first names, so a refresh takes whichever
    // texts are current.
    l->ResetTexts();
    RMPrinters()->Refresh();
    EXPECT_EQ(a4(), "A4 210 x 297 mm");
    EXPECT_EQ(firstExtra(), "16开(18.4 x 26 厘米)");
}

// The format tables and the default character set are the table's texts,
// read once: a text replaced later does not change them.
TEST(EngineTexts, formatTablesAndCharsetAreReadOnce) {
    using V = std::vector<std::string>;
    EXPECT_EQ(RMBoolFormats(), (V{"0;1", "否;是", "_;x", "假;真"}));
    EXPECT_EQ(RMDateFormats(), (V{"yy.mm.dd", "yyyy.mm.dd", "yyyy'年'mm'月'dd'日'", "yyyy MM dd", "yyyy/mm/dd",
                                  "dddd yyyy MM dd", "dddd yyyy'年'M'月'd'日'"}));
    EXPECT_EQ(RMTimeFormats(), (V{"hh:nn:ss", "h:nn:ss", "hh:nn", "h:nn"}));
    EXPECT_EQ(RMDefaultCharset(), 134);
    // A default-constructed TRMFont takes the same default charset of 134.
    EXPECT_EQ(TRMFont{}.Charset, 134);
    ScopeExit reset([] { RMGetLocale()->ResetTexts(); });
    // These replace the text behind RMBoolFormats()[1] and the charset text. Neither result
    // changes, because both were read before.
    RMGetLocale()->SetText(47170, "N;Y");
    RMGetLocale()->SetText(47337, "1");
    EXPECT_EQ(RMBoolFormats()[1], "否;是");
    EXPECT_EQ(RMDefaultCharset(), 134);
}

// A format code's form picks its entry of those tables; past the table's
// end the format text is the format.
TEST(EngineTexts, formatCodesTakeTheirFormatFromTheTables) {
    // The value is 5 March 2024, 14:05:09.
    const Variant day = TDateTime(EncodeDate(2024, 3, 5) + EncodeTime(14, 5, 9, 0));
    // The top byte of the code picks the table (2 dates, 3 times, 4 booleans) and the next byte
    // picks the entry. For example, 0x02040000 is date entry 4, "yyyy/mm/dd", giving "2024/03/05".
    // 0x02070000 is past the seven date entries, so "yyyy" itself is used. 0x04030000 is "假;真", so
    // false gives "假".
    struct Case {
        int code;
        Variant value;
        const char* text;
        const char* expected;
    } cases[] = {
        {0x02000000, day, "", "24.03.05"},
        {0x02040000, day, "", "2024/03/05"},
        {0x02070000, day, "yyyy", "2024"},
        {0x03020000, day, "", "14:05"},
        {0x03040000, day, "nn", "05"},
        {0x04010000, true, "", "是"},
        {0x04030000, false, "", "假"},
        {0x04040000, true, "N;Y", "Y"},
    };
    // The code is streamed in hex so a failing row names its code as it is written in the table.
    for (auto& c : cases) EXPECT_EQ(RMFormatValue(c.value, c.code, c.text), c.expected) << std::hex << c.code;
}

// RMSetStrProp sets the property named by a string to the numbered text, on a control or on the
// form itself.
TEST(EngineTexts, setStrPropKeepsTheDesignedTextWhenThereIsNone) {
    TForm form(nullptr);
    auto* label = new TLabel(&form);
    label->SetCaption("OK");
    // 45999 has no text (the noSuchText row), so the designed "OK" stays instead of being blanked.
    RMSetStrProp(label, "Caption", 45999);
    EXPECT_EQ(label->Caption(), "OK");
    RMSetStrProp(label, "Caption", 47000);
    EXPECT_EQ(label->Caption(), "确认");
    RMSetStrProp(label, "Hint", 47001);
    EXPECT_EQ(label->Hint(), "取消");
    RMSetStrProp(&form, "Caption", 45040);
    EXPECT_EQ(form.Caption(), "打印");
}

// Replacing the table's texts replaces what the dialogs show; the status
// of a printer queue is worded from the table too.
TEST(EngineTexts, dialogsShowTheTablesTexts) {
    ScopeExit back([] { RMGetLocale()->ResetTexts(); });
    {
        // This dialog lives in its own scope and is gone before any text is replaced. The second
        // dialog, built after the replacements, shows that a dialog reads its texts when it is
        // constructed.
        TRMPrintDialogForm d(nullptr, 2, 1);
        EXPECT_EQ(d.Caption(), "打印");
        EXPECT_EQ(d.BtnOK->Caption(), "确认");
        EXPECT_EQ(d.CmbPrintAll->Items()->Strings(1), "奇数页");
        // The dialog's font name is text 47444, the fontName row.
        EXPECT_EQ(d.Font()->Name(), "宋体");
    }
    RMGetLocale()->SetText(45040, "Print");
    RMGetLocale()->SetText(47000, "OK");
    RMGetLocale()->SetText(45054, "Odd pages");
    RMGetLocale()->SetText(47131, "Number");
    RMGetLocale()->SetText(47444, "Arial");
    TRMPrintDialogForm d(nullptr, 2, 1);
    EXPECT_EQ(d.Caption(), "Print");
    EXPECT_EQ(d.BtnOK->Caption(), "OK");
    EXPECT_EQ(d.CmbPrintAll->Items()->Strings(1), "Odd pages");
    EXPECT_EQ(d.Font()->Name(), "Arial");
    // The format form shares text 47000 for its OK button, and its category list takes item 1 from
    // 47131.
    TRMFmtForm f(nullptr);
    EXPECT_EQ(f.lstCat->Items()->Strings(1), "Number");
    EXPECT_EQ(f.btnOK->Caption(), "OK");
    RMGetLocale()->SetText(45390, "Page setup");
    RMGetLocale()->SetText(45393, "Portrait");
    TRMPageSetupForm ps(nullptr);
    EXPECT_EQ(ps.Caption(), "Page setup");
    EXPECT_EQ(ps.rdbPortrait->Caption(), "Portrait");
    // The cancel caption was not replaced, so it keeps the table's text for 47001.
    EXPECT_EQ(ps.btnCancel->Caption(), "取消");
    RMGetLocale()->SetText(45000, "Find");
    TRMPreviewSearchForm sf(nullptr);
    EXPECT_EQ(sf.Caption(), "Find");
    EXPECT_EQ(sf.btnOK->Caption(), "OK");

    // A status alone gives just its word. With waiting jobs, the "打印:" prefix is followed by the
    // count worded through text 46856. Replacing that text with "%d waiting" puts the count into
    // %d while the prefix stays.
    EXPECT_EQ(RMPrinterStatusText(16, 0), "缺纸");
    EXPECT_EQ(RMPrinterStatusText(3, 2), "打印:有2篇文档正在等待打印");
    RMGetLocale()->SetText(46856, "%d waiting");
    EXPECT_EQ(RMPrinterStatusText(0, 2), "打印:2 waiting");
}

// The designer's size box: 13 named sizes, then numbers.
struct SizeBox {
    TForm form{nullptr};
    // The box is created with the form as its owner and is never deleted here.
    TComboBox* box = new TComboBox(&form);
    SizeBox() {
        box->SetParent(&form);
        // The 13 names come first, then the 19 numbers. So "72", the last number, sits at index 13
        // + 18 = 31, which the test below checks.
        for (const char* n : RMChineseFontSizeNames) box->Items()->Add(n);
        for (const char* n : {"5", "6", "7", "8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26",
                              "28", "36", "48", "72"})
            box->Items()->Add(n);
    }
};

TEST(EngineFontSizes, standardSizesShowTheirChineseNames) {
    // Chinese names are offered only while this flag is on; the chineseSizes row gives its text as
    // "1".
    ASSERT_TRUE(RMChineseFontSizes);
    SizeBox f;
    RMSetFontSize(f.box, 12);
    EXPECT_EQ(f.box->GetText(), "小四");
    EXPECT_EQ(RMGetFontSize(f.box), 12);
    RMSetFontSize(f.box, 42);
    EXPECT_EQ(f.box->GetText(), "初号");
    EXPECT_EQ(RMGetFontSize(f.box), 42);
    // 13 has no entry, so it is shown as typed text with no item selected, and it still reads back
    // as 13.
    RMSetFontSize(f.box, 13);
    EXPECT_EQ(f.box->GetText(), "13");
    EXPECT_EQ(f.box->ItemIndex(), -1);
    EXPECT_EQ(RMGetFontSize(f.box), 13);
    RMSetFontSize(f.box, 72);
    EXPECT_EQ(f.box->ItemIndex(), 31);
    EXPECT_EQ(RMGetFontSize(f.box), 72);
    f.box->SetItemIndex(-1);
    f.box->SetText("大号");
    // A text that is neither a listed name nor a number reads as 0.
    EXPECT_EQ(RMGetFontSize(f.box), 0);
}

// The size a memo's text is shrunk to, to fit its object: the largest from
// the floor up to the designed size that fits, found in a few
// measurements. Stepping down one point at a time from 2,000 points took
// some two thousand, on every redraw of a page.
struct FittingSizeCase {
    const char* name;
    int size, smallest;
    int fitsUpTo; // the largest size that fits
    int expected;
    // The upper bound on the number of calls to the fit probe.
    int mostMeasurements;
};
void PrintTo(const FittingSizeCase& c, std::ostream* os) { *os << c.name; }
class EngineFittingSize : public ::testing::TestWithParam<FittingSizeCase> {};
TEST_P(EngineFittingSize, isTheLargestThatFitsFoundInAFewMeasurements) {
    const FittingSizeCase& c = GetParam();
    int measured = 0;
    // The probe counts its calls and says a size fits when it is at most fitsUpTo. This stands in
    // for measuring text.
    const int size = RMLargestFittingSize(c.size, c.smallest, [&](int s) {
        ++measured;
        // If nothing above the floor fits, the floor is returned unmeasured. The
        // nothingAboveTheFloorFits row returns 5 with fitsUpTo 0.
        EXPECT_GT(s, c.smallest) << "the floor is taken unmeasured";
        EXPECT_LE(s, c.size);
        return s <= c.fitsUpTo;
    });
    EXPECT_EQ(size, c.expected);
    EXPECT_LE(measured, c.mostMeasurements);
}
// Sizes 2 to 2000 are 1999 candidates, so halving the range needs about 11 measurements, under the
// bound of 12. A design at or below the floor measures nothing and keeps its own size, even 3
// under a floor of 5. With 6 over a floor of 5, one failed measurement gives 5.
const FittingSizeCase kFittingSizes[] = {
    {"fitsAsDesigned", 12, 1, 40, 12, 1},
    {"fromTwoThousandPoints", 2000, 1, 37, 37, 12},
    {"justBelowTheDesignedSize", 2000, 1, 1999, 1999, 12},
    {"nothingAboveTheFloorFits", 2000, 5, 0, 5, 12},
    {"theFloorItself", 6, 5, 5, 5, 1},
    {"designedAtTheFloor", 5, 5, 0, 5, 0},
    {"designedBelowTheFloor", 3, 5, 0, 3, 0},
};
INSTANTIATE_TEST_SUITE_P(Report, EngineFittingSize, ::testing::ValuesIn(kFittingSizes),
                         [](const auto& i) { return std::string(i.param.name); });

struct RemoveQuotesCase {
    const char* name;
    const char* text;
    const char* expected;
};
void PrintTo(const RemoveQuotesCase& c, std::ostream* os) { *os << c.name; }
class EngineRemoveQuotes : public ::testing::TestWithParam<RemoveQuotesCase> {};
TEST_P(EngineRemoveQuotes, removeQuotes) { EXPECT_EQ(RMRemoveQuotes(GetParam().text), GetParam().expected); }
// Quotes are removed only from a pair around at least one character. Two quotes alone, or an
// opening quote with no closing one, stay as they are.
const RemoveQuotesCase kQuotes[] = {
    {"quoted", "\"书名\"", "书名"},     {"twoQuotesAlone", "\"\"", "\"\""}, {"oneCharacter", "\"a\"", "a"},
    {"openOnly", "\"abc", "\"abc"},     {"plain", "Title", "Title"},         {"empty", "", ""},
};
INSTANTIATE_TEST_SUITE_P(Report, EngineRemoveQuotes, ::testing::ValuesIn(kQuotes),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(EngineHelpers, numbersAndTexts) {
    // The comma is read as the decimal point and the surrounding spaces are dropped.
    EXPECT_DOUBLE_EQ(RMStrToFloat(" 1,5 "), 1.5);
    // RMRound takes the digits first. Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3.
    EXPECT_DOUBLE_EQ(RMRound(2, 3.14159), 3.14);
    EXPECT_DOUBLE_EQ(RMRound(0, 2.5), 3);
    EXPECT_DOUBLE_EQ(RMRound(0, -2.5), -3);
    EXPECT_DOUBLE_EQ(RMRound(0, 0.3), 0);
    // Empty items between separators are kept, but a trailing separator adds no item, and empty
    // text gives no items at all.
    EXPECT_EQ(RMSplitSemicolonList("a;;b"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(RMSplitSemicolonList("书名;价格;"), (std::vector<std::string>{"书名", "价格"}));
    EXPECT_TRUE(RMSplitSemicolonList("").empty());
    // pos is advanced past each item and its separator, so repeated calls walk the list.
    size_t pos = 0;
    EXPECT_EQ(RMGetNextItem("x;y", pos), "x");
    EXPECT_EQ(RMGetNextItem("x;y", pos), "y");
    EXPECT_EQ(RMReverseString("abc"), "cba");
    EXPECT_EQ(RMGetWindowsVersion(), "");
}

TEST(EngineHelpers, textHeightFollowsTheFont) {
    TFont small, large;
    small.SetName("宋体");
    small.SetSize(9);
    large.SetName("宋体");
    large.SetSize(18);
    int h = RMGetTextHeight("图书a", &small);
    EXPECT_GT(h, 8);
    // Only the ordering is checked: the 18-point font must measure taller than the 9-point one.
    EXPECT_GT(RMGetTextHeight("图书a", &large), h);
}

// A window with a query and a band data source, and another form.
struct Windows {
    TForm main{nullptr};
    TForm other{nullptr};
    // Each data set is owned by its form; the other form's data set is found below only with that
    // form's name in front.
    TListDataSet* books = new TListDataSet(&main);
    TListDataSet* readers = new TListDataSet(&other);
    TRMDBDataSet* rmBooks = new TRMDBDataSet(&main);
    Windows() {
        main.SetName("FrmMainTest");
        other.SetName("FrmOtherTest");
        books->SetName("Books");
        books->FieldDefs().Add("Title", ftString, 40);
        // A field name with a dot in it, used to check that a dot inside quotes belongs to the
        // field.
        books->FieldDefs().Add("A.B", ftString, 10);
        readers->SetName("Readers");
        readers->FieldDefs().Add("Name", ftString, 20);
        rmBooks->SetName("RMBooks");
        // The band source wraps Books, so a text naming RMBooks resolves to Books.
        rmBooks->SetDataSet(books);
    }
};

TEST(EngineLookup, componentsOfTheOwnerByNameAndOfOtherFormsWithTheirForm) {
    Windows w;
    TStringList l;
    // Only TDataSet components pass the filter, so RMBooks is not listed. The owner's data set is
    // listed by its bare name and the other form's as Form.Name.
    RMGetComponents(&w.main, [](const TComponent* c) { return dynamic_cast<const TDataSet*>(c) != nullptr; }, &l,
                    nullptr);
    std::vector<std::string> got;
    for (int i = 0; i < l.Count(); ++i) got.push_back(l.Strings(i));
    EXPECT_EQ(got, (std::vector<std::string>{"Books", "FrmOtherTest.Readers"}));
    // The second call leaves one entry, not three, so each call replaces the list's contents. Only
    // the count is checked for the data set passed last.
    RMGetComponents(&w.main, [](const TComponent* c) { return dynamic_cast<const TDataSet*>(c) != nullptr; }, &l,
                    w.books);
    EXPECT_EQ(l.Count(), 1);
}

struct ParseCase {
    const char* name;
    const char* text;
    bool passBooks; // the data set passed in
    const char* dataSet; // "" for none
    const char* field;
};
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }
class EngineParseDataField : public ::testing::TestWithParam<ParseCase> {};

TEST_P(EngineParseDataField, resolves) {
    Windows w;
    const ParseCase& c = GetParam();
    TDataSet* ds = c.passBooks ? w.books : nullptr;
    // field starts as "stale" to show that every call overwrites it, even with "" when nothing
    // resolves.
    std::string field = "stale";
    // ds is in and out. A passed data set is kept when the text names none, replaced by a named
    // one, and cleared when the named data set does not exist (the missingDataSet row).
    RMParseDataField(&w.main, c.text, ds, field);
    EXPECT_EQ(ds ? ds->Name() : std::string(), c.dataSet);
    EXPECT_EQ(field, c.field);
}
const ParseCase kParse[] = {
    {"fieldOfThePassedDataSet", "Title", true, "Books", "Title"},
    {"dataSetAndQuotedField", "Books.\"Title\"", false, "Books", "Title"},
    {"dotInsideQuotesBelongsToTheField", "Books.\"A.B\"", false, "Books", "A.B"},
    {"bandSourceStandsForItsDataSet", "RMBooks.\"Title\"", false, "Books", "Title"},
    {"formAndDataSet", "FrmOtherTest.Readers.\"Name\"", false, "Readers", "Name"},
    {"missingField", "Books.\"Author\"", false, "Books", ""},
    {"missingDataSet", "Nothing.\"Title\"", true, "", ""},
};
INSTANTIATE_TEST_SUITE_P(Report, EngineParseDataField, ::testing::ValuesIn(kParse),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(EngineLookup, findComponentLooksUnderTheCurrentReportsOwner) {
    Windows w;
    TRMReport r(&w.main);
    // CurReport is shared by everything in the process, so its earlier value is put back when the
    // scope ends.
    TRMReport* was = CurReport;
    ScopeExit back([&] { CurReport = was; });
    CurReport = &r;
    EXPECT_EQ(RMFindComponent("Books"), w.books);
    EXPECT_EQ(RMFindComponent("FrmOtherTest.Readers"), w.readers);
    // With no current report there is no owner to search, so even a name that exists is not found.
    CurReport = nullptr;
    EXPECT_EQ(RMFindComponent("Books"), nullptr);
}

TEST(EngineLookup, fieldValuesGiveTypedEmptyValuesForNulls) {
    TListDataSet ds(nullptr);
    ds.FieldDefs().Add("Title", ftString, 20);
    ds.FieldDefs().Add("OnLoan", ftBoolean);
    ds.FieldDefs().Add("Price", ftFloat);
    // The first row is all nulls. The second row, reached by Next after Open, holds real values.
    ds.AddRow({Null(), Null(), Null()});
    ds.AddRow({std::string("红楼梦"), true, 35.5});
    ds.Open();
    Variant title = RMGetFieldValue(ds.FieldByName("Title"));
    EXPECT_TRUE(VarIsStr(title) && VarToStr(title).empty());
    Variant onLoan = RMGetFieldValue(ds.FieldByName("OnLoan"));
    EXPECT_EQ(VarType(onLoan), varBoolean);
    // A null boolean field gives a typed false, and a null float gives 0 rather than Null.
    EXPECT_EQ(VarToStr(onLoan), VarToStr(Variant(false)));
    Variant price = RMGetFieldValue(ds.FieldByName("Price"));
    EXPECT_FALSE(VarIsNull(price));
    EXPECT_EQ(VarToStr(price), "0");
    ds.Next();
    EXPECT_EQ(VarToStr(RMGetFieldValue(ds.FieldByName("Title"))), "红楼梦");
    // With an OnGetText handler set, the handler's text is what RMGetFieldValue returns.
    ds.FieldByName("Price")->OnGetText = [](TField*, std::string& t, bool) { t = "￥35.50"; };
    EXPECT_EQ(VarToStr(RMGetFieldValue(ds.FieldByName("Price"))), "￥35.50");
}

TEST(EngineWindows, enablingGreysLabelsAndColoursEdits) {
    TForm form(nullptr);
    auto* label = new TLabel(&form);
    label->SetParent(&form);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    // Disabling greys a label's font and paints an edit in the button-face colour; enabling
    // restores the window-text and window colours.
    RMEnableControls({label, edit}, false);
    EXPECT_FALSE(label->Enabled());
    EXPECT_EQ(label->Font()->Color(), clGrayText);
    EXPECT_EQ(edit->Color(), clBtnFace);
    RMEnableControls({label, edit}, true);
    EXPECT_TRUE(edit->Enabled());
    EXPECT_EQ(label->Font()->Color(), clWindowText);
    EXPECT_EQ(edit->Color(), clWindow);

    auto* group = new TGroupBox(&form);
    group->SetParent(&form);
    auto* inner = new TEdit(&form);
    inner->SetParent(group);
    // RMEnableChildControls reaches the edit inside the group box. That edit gets
    // clInactiveBorder, a different colour from the one RMEnableControls gives.
    RMEnableChildControls(&form, false);
    EXPECT_FALSE(inner->Enabled());
    EXPECT_EQ(inner->Color(), clInactiveBorder);
    EXPECT_FALSE(edit->Enabled());
}

class RMPositionTestForm : public TForm {
public:
    using TForm::TForm;
    // The fixed class name gives the fixed "Form\RMPositionTestForm" section that the registry
    // reads below.
    std::string ClassName() const override { return "RMPositionTestForm"; }
};

TEST(EngineWindows, formPositionComesBackAndAMaximizedFormComesBackNormal) {
    // The registry goes to a file that is removed first, so no values from an earlier run remain.
    // The default is restored when the scope ends.
    std::string reg = std::string(BUILD_DIR) + "/test-output/engine-utils-registry.ini";
    remove(reg.c_str());
    SetRegistryFileForTesting(reg);
    ScopeExit back([] { SetRegistryFileForTesting(""); });
    {
        RMPositionTestForm f(nullptr);
        f.SetBounds(120, 90, 400, 300);
        // This saves left 120, top 90, width 400, height 300 and a Maximized of false.
        RMSaveFormPosition(&f);
    }
    TRegIniFile ini(RMRegRootKey);
    EXPECT_EQ(ini.ReadInteger("Form\\RMPositionTestForm", "XPosition", -1), 120);
    EXPECT_FALSE(ini.ReadBool("Form\\RMPositionTestForm", "Maximized", true));
    RMPositionTestForm g(nullptr);
    g.SetBounds(0, 0, 200, 100);
    g.SetWindowState(wsMaximized);
    RMRestoreFormPosition(&g);
    EXPECT_EQ(g.WindowState(), wsNormal);
    // The whole rectangle comes back: 120 + 400 = 520 and 90 + 300 = 390. A saved non-maximized
    // state turns the maximized form normal.
    EXPECT_EQ(g.BoundsRect(), TRect(120, 90, 520, 390));

    // Once Maximized is stored as true, restoring leaves the form maximized.
    ini.WriteBool("Form\\RMPositionTestForm", "Maximized", true);
    g.SetWindowState(wsMaximized);
    RMRestoreFormPosition(&g);
    EXPECT_EQ(g.WindowState(), wsMaximized);
}

TEST(EnginePictures, namedPicturesAreDrawnAndUnknownNamesAreEmpty) {
    for (const char* n : {"RM_SCRIPT", "RM_HIGHLIGHT", "RM_PENCIL", "RM_INSPPANEL1", "RM_INSPPANEL2", "RM_FLD1",
                          "RM_FLD2", "RM_TOOLSINSFIELDS", "RM_BARCODEOBJECT", "RM_TRUETYPE_FNT", "RM_DEVICE_FNT",
                          "RM_FONTCOLOR", "RM_FILLCOLOR", "RM_LINECOLOR", "RM_HIGHLIGHTCOLOR", "RM_DROPDOWN",
                          "RM_EMPTY", "RM_BAND"}) {
        auto b = RMLoadBitmap(n);
        EXPECT_FALSE(b->Empty()) << n;
        EXPECT_EQ(b->Height(), 16) << n;
    }
    // An unknown name gives an empty bitmap, not a null pointer, since the result is used
    // directly.
    EXPECT_TRUE(RMLoadBitmap("RM_NOSUCHPICTURE")->Empty());
}

// The engine's band picture is made once and kept.
TEST(EnginePictures, bandBitmapIsSharedAndIsTheBandPicture) {
    TBitmap* b = RMGetBandBitmap();
    ASSERT_NE(b, nullptr);
    // Every call gives the same object.
    EXPECT_EQ(b, RMGetBandBitmap());
    EXPECT_EQ(b->Width(), 16);
    EXPECT_EQ(b->Height(), 16);
    auto fresh = RMLoadBitmap("RM_BAND");
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(b->Canvas()->Pixels(x, y), fresh->Canvas()->Pixels(x, y)) << x << "," << y;
}

// Pictures are stretched into the rectangle; for a printer a bitmap turns
// 24-bit in place and any other picture but a metafile goes as pixels,
// while a metafile is replayed as it is.
TEST(EnginePictures, drawGraphicStretchesAndGivesPrintersPlainPixels) {
    // Each call builds a fresh 4x2 red 32-bit bitmap, because drawing for a printer changes the
    // passed bitmap in place.
    auto red = [] {
        auto b = std::make_unique<TBitmap>();
        b->SetPixelFormat(pf32bit);
        b->SetSize(4, 2);
        b->Canvas()->Brush()->SetColor(clRed);
        b->Canvas()->FillRect(TRect(0, 0, 4, 2));
        return b;
    };
    TJPEGImage jpeg;
    jpeg.Assign(red().get());
    TMetafile vector;
    {
        // The canvas's scope ends before the size is set and before the metafile is drawn.
        TMetafileCanvas mc(&vector);
        mc.MoveTo(0, 0);
        mc.LineTo(4, 2);
    }
    vector.SetWidth(4);
    vector.SetHeight(2);
    const TRect r(10, 20, 50, 40);
    for (bool printer : {false, true}) {
        SCOPED_TRACE(printer);
        auto bitmap = red();
        TMetafile mf;
        {
            TMetafileCanvas c(&mf);
            RMDrawGraphic(&c, r, bitmap.get(), printer);
            RMDrawGraphic(&c, r, &jpeg, printer);
            RMDrawGraphic(&c, r, &vector, printer);
            // A null graphic adds no record; only two images and one line are counted below.
            RMDrawGraphic(&c, r, nullptr, printer);
        }
        EXPECT_EQ(bitmap->PixelFormat(), printer ? pf24bit : pf32bit);
        std::vector<const TMetafileRecord*> images, lines;
        for (auto& rec : mf.Records()) {
            if (rec.Kind == mrImage) images.push_back(&rec);
            if (rec.Kind == mrLine) lines.push_back(&rec);
        }
        // The two image records come from the bitmap and the JPEG, each stretched to r.
        ASSERT_EQ(images.size(), 2u);
        for (auto* i : images) {
            EXPECT_EQ(i->Bounds, r);
            ASSERT_TRUE(i->Image);
            // In a TColor, red is 0x0000FF in the low three bytes; pixel (1,1) of each image must
            // be red.
            EXPECT_EQ(ColorToRGB(i->Image->Canvas()->Pixels(1, 1)) & 0xFFFFFF, 0x0000FF);
        }
        EXPECT_EQ(lines.size(), 1u) << "the metafile is replayed, not turned into pixels";
    }
}

// A rotated font is a new font with the same attributes, turned; the
// original stays as it was.
TEST(EngineFonts, rotatedFontIsATurnedCopy) {
    TFont f;
    f.SetName("黑体");
    f.SetSize(14);
    f.SetStyle(TFontStyles{fsBold});
    f.SetColor(clRed);
    f.SetCharset(TFontCharset(134));
    // Orientation is in tenths of a degree, so 90 gives 900 and 270 gives 2700. The result is a
    // separate object the caller owns.
    auto r = RMCreateRotatedFont(&f, 90);
    ASSERT_NE(r.get(), &f);
    EXPECT_EQ(r->Orientation(), 900);
    EXPECT_EQ(r->Name(), "黑体");
    EXPECT_EQ(r->Size(), 14);
    EXPECT_EQ(r->Style(), f.Style());
    EXPECT_EQ(r->Color(), clRed);
    EXPECT_EQ(r->Charset(), f.Charset());
    EXPECT_EQ(f.Orientation(), 0);
    EXPECT_EQ(RMCreateRotatedFont(&f, 270)->Orientation(), 2700);
}

// Pixels per metre in the bitmap's header: 3780 is 96 dpi (over 39 it read
// as 97), 3937 is 100; no bitmap keeps 96.
TEST(EnginePictures, bitmapResolutionComesFromItsHeader) {
    auto withPixelsPerMetre = [](int32_t ppm) {
        TBitmap b;
        b.SetSize(2, 2);
        TMemoryStream m;
        b.SaveToStream(m);
        char* h = m.Memory();
        // Offsets 24 and 28 of the info header, after the 14-byte file header, are the horizontal
        // and vertical pixels per metre. Each value is written low byte first.
        for (int at : {14 + 24, 14 + 28})
            for (int k = 0; k < 4; ++k) h[at + k] = char(ppm >> (8 * k));
        m.SetPosition(0);
        auto out = std::make_unique<TBitmap>();
        out->LoadFromStream(m);
        return out;
    };
    int x = 0, y = 0;
    RMGetBitmapPixelsPerInch(withPixelsPerMetre(3780).get(), x, y);
    EXPECT_EQ(x, 96);
    EXPECT_EQ(y, 96);
    // 3937 × 0.0254 = 99.9998, and 3780 × 0.0254 = 96.012, so these read as 100 and 96.
    RMGetBitmapPixelsPerInch(withPixelsPerMetre(3937).get(), x, y);
    EXPECT_EQ(x, 100);
    // A null bitmap gives 96 for both directions.
    RMGetBitmapPixelsPerInch(nullptr, x, y);
    EXPECT_EQ(y, 96);
}

} // namespace
