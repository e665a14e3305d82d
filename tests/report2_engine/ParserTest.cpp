// The second engine's expressions: a table of expressions with their
// values, what the callbacks receive, and the malformed forms that must be
// refused rather than evaluated on missing operands.
#include <gtest/gtest.h>

#include "support/TestNames.h"

#include "SysUtils.h"
#include "report2/script/FR_Parser.h"

namespace {

struct ExprRow {
    const char* name;
    const char* expression;
    const char* value; // the result as text
};

class ParserValues : public testing::TestWithParam<ExprRow> {};

TEST_P(ParserValues, evaluate) {
    TfrParser p;
    p.OnGetValue = [](const std::string& name, Variant& v) {
        if (name == "X") v = 6;
        else if (name == "Y") v = 2;
        else if (name == "boom") throw Exception("the other branch was evaluated");
    };
    EXPECT_EQ(VarToStr(p.Evaluate(GetParam().expression)), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ParserValues,
    testing::Values(ExprRow{"empty", "", "0"}, ExprRow{"precedence", "2+3*4", "14"},
                    ExprRow{"parentheses", "(2+3)*4", "20"}, ExprRow{"unaryMinus", "-2+3", "1"},
                    ExprRow{"negatedGroup", "-(2+3)", "-5"},
                    ExprRow{"andBindsTighterThanComparison", "1 > 0 AND 2 > 1", "0"},
                    ExprRow{"groupedComparisons", "(1 > 0) AND (2 > 1)", "1"}, ExprRow{"realDivision", "7 / 2", "3.5"},
                    ExprRow{"mod", "7 MOD 3", "1"}, ExprRow{"notZero", "NOT 0", "1"}, ExprRow{"notFive", "not 5", "0"},
                    ExprRow{"intSnaps", "INT(2.9999999999999)", "3"}, ExprRow{"intTruncates", "INT(-2.5)", "-2"},
                    ExprRow{"frac", "FRAC(3.25)", "0.25"}, ExprRow{"roundHalfDown", "ROUND(2.5)", "2"},
                    ExprRow{"roundHalfUp", "ROUND(3.5)", "4"}, ExprRow{"doubledQuote", "'it''s'", "it's"},
                    ExprRow{"commaDecimal", "1,5 + 1", "2.5"}, ExprRow{"pointDecimal", "1.5 + 1", "2.5"},
                    ExprRow{"ifTakesSecond", "IF(1 = 1, 'yes', [boom])", "yes"},
                    ExprRow{"ifTruncatesItsCondition", "IF(0.5, [boom], 'no')", "no"},
                    ExprRow{"copy", "COPY('abcdef', 2, 3)", "bcd"},
                    // Positions count GBK bytes; a cut character stays out.
                    ExprRow{"copyCountsGbkBytes", "COPY('中文书名', 3, 4)", "文书"},
                    ExprRow{"copyLeavesHalfCharactersOut", "COPY('中文书名', 2, 5)", "文书"},
                    ExprRow{"names", "x * y - 1", "11"}, ExprRow{"notEqual", "x <> y", "1"},
                    ExprRow{"lessOrEqual", "y <= 2", "1"}, ExprRow{"textJoin", "'图' + '书'", "图书"},
                    ExprRow{"str", "STR(5) + 'x'", "5x"}, ExprRow{"trueIsBoolean", "TRUE", "True"},
                    ExprRow{"negatedParenthesised", "x * (-y)", "-12"},
                    // What the expression builder offers: NOT after AND or OR.
                    ExprRow{"andNot", "x AND NOT 0", "6"}, ExprRow{"orNot", "0 OR NOT 0", "1"},
                    ExprRow{"andNotTrue", "TRUE AND NOT TRUE", "0"},
                    ExprRow{"deepNesting", "1+(2+(3+(4+(5+(6+(7+(8+(9+10))))))))", "55"},
                    ExprRow{"semicolonEnds", "1 + 1 ; garbage", "2"}),
    RowName());

TEST(Parser, bracketedNamesKeepTheirCaseAndBareNamesArriveUpperCased) {
    TfrParser p;
    std::vector<std::string> asked;
    p.OnGetValue = [&](const std::string& name, Variant& v) {
        asked.push_back(name);
        v = 1;
    };
    p.Evaluate("[Books.\"Book Title\"] + total + [2*3]");
    EXPECT_EQ(asked, (std::vector<std::string>{"Books.\"Book Title\"", "TOTAL", "2*3"}));
}

TEST(Parser, callsGoToTheFunctionCallbackWithTheirArgumentTexts) {
    TfrParser p;
    std::vector<std::string> seen;
    p.OnFunction = [&](const std::string& name, const Variant& a, const Variant& b, const Variant& c, Variant& r) {
        seen = {name, VarToStr(a), VarToStr(b), VarToStr(c)};
        r = 42;
    };
    EXPECT_EQ(p.Evaluate("sum([Price], MasterData1) + 1").AsInteger(), 43);
    EXPECT_EQ(seen, (std::vector<std::string>{"SUM", "[Price]", " MasterData1", ""}));
    p.Evaluate("arr[2]");
    EXPECT_EQ(seen, (std::vector<std::string>{"GETARRAY", "arr", " 2", ""}));
    // Without a handler a call gives the text "0".
    TfrParser bare;
    EXPECT_EQ(VarToStr(bare.Evaluate("NOSUCH(1)")), "0");
}

TEST(Parser, keywordsAndOperatorsBecomeOpcodes) {
    TfrParser p;
    EXPECT_EQ(p.CompileToPostfix("a >= b"), "a b \x01");
    EXPECT_EQ(p.CompileToPostfix("2+3*4"), "2 3 4 *+");
    EXPECT_EQ(p.CompileToPostfix("f(1, 2) AND 'x'"), "f(1, 2)'x' \x05");
}

struct BadRow {
    const char* name;
    const char* expression;
};

class ParserRefuses : public testing::TestWithParam<BadRow> {};

// An operator without its operand is refused, never evaluated on whatever
// a stack slot held.
TEST_P(ParserRefuses, missingOperands) {
    TfrParser p;
    p.OnGetValue = [](const std::string&, Variant& v) { v = 1; };
    EXPECT_THROW(p.Evaluate(GetParam().expression), EParserError);
}

INSTANTIATE_TEST_SUITE_P(Rows, ParserRefuses,
                         testing::Values(BadRow{"danglingOperator", "1 +"}, BadRow{"unclosedCall", "f(1, 2"}),
                         RowName());

// A sign right after an operator was refused as that operator's missing
// operand ("x * -y", "a + -b"), where the first engine computes it: it
// belongs to the operand after it.
struct SignedRow {
    const char* name;
    const char* expression;
    const char* value;
};

class ParserSigns : public testing::TestWithParam<SignedRow> {};

TEST_P(ParserSigns, belongToTheOperandAfterThem) {
    TfrParser p;
    p.OnGetValue = [](const std::string&, Variant& v) { v = 3; };
    EXPECT_EQ(VarToStr(p.Evaluate(GetParam().expression)), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Rows, ParserSigns,
                         testing::Values(SignedRow{"timesNegative", "x * -y", "-9"},
                                         SignedRow{"plusNegative", "a + -b", "0"},
                                         SignedRow{"minusNegative", "1 - -1", "2"},
                                         SignedRow{"dividedByNegative", "6 / -2", "-3"},
                                         SignedRow{"negativeTimesNegative", "-2 * -x", "6"},
                                         SignedRow{"minusNegativeInParentheses", "(1 - -(2 - -1))", "4"},
                                         SignedRow{"comparedWithNegative", "IF(x > -1, 'y', 'n')", "y"}),
                         RowName());

TEST(Parser, modByZeroIsAnError) {
    TfrParser p;
    EXPECT_ANY_THROW(p.Evaluate("7 MOD 0"));
}

// A division by zero printed 0, as if it were the quotient; MOD by zero
// said so in English.
TEST(Parser, divisionByZeroIsAFaultInChinese) {
    TfrParser p;
    for (const char* e : {"10 / 0", "7 MOD 0", "1 + 5 / (2 - 2)"}) {
        try {
            p.Evaluate(e);
            ADD_FAILURE() << e;
        } catch (const EParserError& x) {
            EXPECT_EQ(x.Message, "表达式错误: 除数为零") << e;
        }
    }
}

} // namespace
