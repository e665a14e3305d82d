// Display formats of text values: the packed format code turned into text,
// and the inline formats a text object's expression may carry.
#include "EngineFixture.h"

#include "SysUtils.h"
#include "report2/script/FR_Globals.h"
#include "report2/script/FR_Parser.h"
#include "support/TestNames.h"

namespace {

// Packs a display format as the rows pass it: the kind goes in the top byte, the sub-kind in the
// next, the decimals in the next and the separator character in the low byte. For example, code(1,
// 1, 2, ',') is 0x0101022C.
int32_t code(int kind, int sub, int decimals = 2, char separator = '.') {
    return (kind << 24) | (sub << 16) | (decimals << 8) | uint8_t(separator);
}

// Each row gets its test name from name through RowName(). formatText is the picture or texts a
// format may carry, used here with sub-kind 4, and text is what FormatValue must return.
struct FormatRow {
    const char* name;
    Variant value;
    int32_t format;
    const char* formatText;
    const char* text;
};

class DisplayFormats : public testing::TestWithParam<FormatRow> {};

TEST_P(DisplayFormats, give) {
    const FormatRow& r = GetParam();
    EXPECT_EQ(TfrReport::FormatValue(r.value, r.format, r.formatText), r.text);
}

// The last rows cover the edges: text under a number format comes back unchanged, and a null value
// or blank text gives empty text.
INSTANTIATE_TEST_SUITE_P(
    Rows, DisplayFormats,
    testing::Values(FormatRow{"numberPicture", 1234.5, code(1, 0), "", "1234.5"},
                    FormatRow{"numberFixed", 1234.5, code(1, 1), "", "1234.50"},
                    FormatRow{"numberThousands", 1234.5, code(1, 2), "", "1,234.5"},
                    FormatRow{"numberWithSeparators", 1234.5, code(1, 3), "", "1,234.50"},
                    FormatRow{"numberCommaSeparator", 1234.5, code(1, 1, 2, ','), "", "1234,50"},
                    FormatRow{"numberOwnPicture", 1234.5, code(1, 4), "#,##0.00", "1,234.50"},
                    FormatRow{"numberOfText", Variant("未知"), code(1, 1), "", "未知"},
                    FormatRow{"booleanYesNo", true, code(4, 1), "", "是"},
                    FormatRow{"booleanFalse", false, code(4, 1), "", "否"},
                    FormatRow{"booleanOwnTexts", 1, code(4, 4), "无;有", "有"},
                    FormatRow{"dateDotted", Variant(EncodeDate(2003, 4, 5)), code(2, 1), "", "2003.04.05"},
                    FormatRow{"dateChinese", Variant(EncodeDate(2003, 4, 5)), code(2, 2), "", "2003年04月05日"},
                    FormatRow{"timeShort", Variant(EncodeTime(14, 5, 0, 0)), code(3, 2), "", "14:05"},
                    FormatRow{"textAsItIs", Variant("书名"), code(0, 0), "", "书名"},
                    FormatRow{"nullIsEmpty", Null(), code(1, 1), "", ""},
                    FormatRow{"blankTextIsEmpty", Variant("  "), code(4, 1), "", ""}),
    RowName());

class InlineFormat : public Report2Test {
protected:
    // ScriptVariables is cleared first so values left by another test cannot answer a name. The
    // parser's OnGetValue sends every name to the report, and CurrentView points at memo so that
    // flags set on memo reach SubstituteValue.
    void SetUp() override {
        Report2Test::SetUp();
        report = std::make_unique<TfrReport>(nullptr);
        CurrentReport = report.get();
        EngineParser->OnGetValue = [this](const std::string& n, Variant& v) { report->GetVariableValue(n, v); };
        memo.Name = "Memo1";
        CurrentView = &memo;
        ScriptVariables->Clear();
        ScriptVariables->SetVariable("AMOUNT", 1234.5);
        ScriptVariables->SetVariable("ZERO", 0);
        ScriptVariables->SetVariable("ZEROTEXT", "0");
        ScriptVariables->SetVariable("LENT", true);
        ScriptVariables->SetVariable("DAY", Variant(EncodeDate(2003, 4, 5)));
    }
    // The globals are cleared before the report and memo are destroyed, so neither global is left
    // pointing at a destroyed object.
    void TearDown() override {
        CurrentView = nullptr;
        CurrentReport = nullptr;
        report.reset();
        Report2Test::TearDown();
    }
    std::string show(const std::string& expression) {
        std::string t;
        report->SubstituteValue(expression, t);
        return t;
    }
    std::unique_ptr<TfrReport> report;
    TfrMemoView memo;
};

// After '#', N takes decimals and a separator, or a picture; D takes a date picture; and B takes
// false and true texts split by ';'. A bare '#0.2' acts as N does.
TEST_F(InlineFormat, formatsAfterTheHashMark) {
    EXPECT_EQ(show("AMOUNT #N0.2"), "1234.50");
    EXPECT_EQ(show("AMOUNT #0.2"), "1234.50");
    EXPECT_EQ(show("AMOUNT #N0,2"), "1234,50");
    EXPECT_EQ(show("AMOUNT #N#,##0.00"), "1,234.50");
    EXPECT_EQ(show("DAY #Ddd.mm.yyyy"), "05.04.2003");
    EXPECT_EQ(show("LENT #B否;是"), "是");
    // Without an inline format the object's own code applies: text.
    EXPECT_EQ(show("AMOUNT"), "1234.5");
}

// Only a numeric zero is hidden: the text "0" is still shown as it is.
TEST_F(InlineFormat, hideZerosEmptiesNumbersButNotText) {
    memo.Flags |= flHideZeros;
    EXPECT_EQ(show("ZERO"), "");
    EXPECT_EQ(show("ZEROTEXT"), "0");
    EXPECT_EQ(show("AMOUNT"), "1234.5");
}

} // namespace
