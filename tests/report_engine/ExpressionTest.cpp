// Expressions with their values, the function library and the Chinese
// number words.
#include <gtest/gtest.h>

#include <cstring>

#include "report/model/RM_Report.h"

namespace {

struct ExprCase {
    const char* name;
    const char* expr;
    const char* expected; // the value as text
};
void PrintTo(const ExprCase& c, std::ostream* os) { *os << c.name; }

class Expressions : public ::testing::TestWithParam<ExprCase> {};

// Each case gets a fresh report with report variable X = 5 and two dictionary variables, where
// Twice is itself an expression over Price: "[Twice]" gives 12.5 * 2 = 25, and "X + 1" gives 6.
TEST_P(Expressions, evaluate) {
    TRMReport r;
    r.Variables["X"] = 5;
    r.Dictionary.Variables = {{"Price", "12.5"}, {"Twice", "[Price] * 2"}};
    const ExprCase& c = GetParam();
    // The value goes through VarToStr before it is compared, so every expected value in the table
    // is text, including "0" and "1" for the numeric and truth results.
    EXPECT_EQ(VarToStr(r.Calc(c.expr)), c.expected) << c.expr;
}

// Notes on some rows: the IF row passes only if the branch not chosen, a division by zero, is
// never evaluated. COPY('图书馆', 3, 2) must give 书, the second character, so each Chinese character
// there spans two positions. CNUMBER of 100000000 must not carry a trailing ten-thousands word.
// RMRound takes 2.5 to 3.
const ExprCase kExpr[] = {
    {"emptyIsZero", "", "0"},
    {"blankIsZero", "   ", "0"},
    {"priorities", "1 + 2 * 3", "7"},
    {"parentheses", "(1 + 2) * 3", "9"},
    {"unaryMinusAfterTimes", "2 * -3", "-6"},
    {"divisionGivesFraction", "7 / 2", "3.5"},
    {"modulo", "7 mod 3", "1"},
    {"comparisonGivesOne", "3 > 2", "1"},
    {"orBindsLikeTimes", "(1 = 1) or (2 = 3)", "1"},
    {"textJoins", "'a' + 'b'", "ab"},
    {"quoteInText", "'it''s'", "it's"},
    {"ifIsLazy", "IF(1 = 1, 'yes', 1 / 0)", "yes"},
    {"copyCountsCharacters", "COPY('图书馆', 3, 2)", "书"},
    {"pos", "POS('b', 'abc')", "2"},
    {"namecase", "NAMECASE('abc')", "Abc"},
    {"trueIsOne", "TRUE", "1"},
    {"reportVariable", "X + 1", "6"},
    {"dictionaryVariable", "[Twice]", "25"},
    {"maxnumOfEqualTakesFirst", "MAXNUM(2, 2)", "2"},
    {"strToFloatEmpty", "STRTOFLOAT('')", "0"},
    {"cnumberTwelve", "CNUMBER(12)", "十二"},
    {"cnumber105", "CNUMBER(105)", "一百零五"},
    {"cnumberTenThousand", "CNUMBER(100000)", "十万"},
    {"cnumberMillion", "CNUMBER(1000000)", "一百万"},
    {"cnumberHalf", "CNUMBER(0.5)", "点五"},
    {"cnumberNegative", "CNUMBER(-3)", "负三"},
    {"cnumberDecimals", "CNUMBER(1.05)", "一点零五"},
    {"cnumberHundredMillionHasNoWan", "CNUMBER(100000000)", "一亿"},
    {"money100", "CurrToBigNum(100)", "壹佰圆整"},
    {"money105", "CurrToBigNum(105)", "壹佰零伍圆整"},
    {"money10", "CurrToBigNum(10)", "拾圆整"},
    {"money10001", "CurrToBigNum(10001)", "壹万零壹圆整"},
    {"money1010", "CurrToBigNum(1010)", "壹仟零壹拾圆整"},
    {"moneyCents", "CurrToBigNum(12.34)", "拾贰圆叁角肆分"},
    {"moneyHalf", "CurrToBigNum(0.5)", "伍角整"},
    {"moneyZero", "CurrToBigNum(0)", "零整"},
    {"moneyNegative", "CurrToBigNum(-5)", "负伍圆整"},
    {"smallToBig", "SmallToBig(1024)", "壹零贰肆"},
    {"smallToBigWithPoint", "SmallToBig('12.5')", "壹贰点伍"},
    {"singleDigitTens", "SinglNumToBig(1234.5, 2)", "叁"},
    {"singleDigitBeyond", "SinglNumToBig(1234, 5)", ""},
    {"monthLong13", "MonthToEnglishLong(13)", ""},
    {"roundHalfAway", "RMRound(2.5, 0)", "3"},
    {"roundSmall", "RMRound(0.3, 0)", "0"},
    {"roundTwo", "RMRound(3.14159, 2)", "3.14"},
};
// The lambda names each instantiated test after the row's name field, so a failure reads
// Report/Expressions.evaluate/<name> and not a bare index.
INSTANTIATE_TEST_SUITE_P(Report, Expressions, ::testing::ValuesIn(kExpr),
                         [](const auto& i) { return std::string(i.param.name); });

// A and B refer to each other, so evaluating [A] loops back to itself. Calc must return without
// throwing, and the loop must leave at least one entry in BuildErrors.
TEST(Expressions, variableThatNamesItselfGivesNullInsteadOfRecursing) {
    TRMReport r;
    r.Dictionary.Variables = {{"A", "[B] + 1"}, {"B", "[A]"}};
    Variant v;
    EXPECT_NO_THROW(v = r.Calc("[A]"));
    EXPECT_FALSE(r.BuildErrors.empty());
}

// A division by zero printed 0, as if it were the quotient.
TEST(Expressions, divisionByZeroIsAFault) {
    TRMReport r;
    // All three must throw ERMExpressionError with the same message, including the zero that is
    // only reached through the parenthesised subtraction. If Calc returns normally, ADD_FAILURE
    // records the expression.
    for (const char* e : {"5 / 0", "7 mod 0", "1 + 5 / (2 - 2)"}) {
        try {
            r.Calc(e);
            ADD_FAILURE() << e;
        } catch (const ERMExpressionError& x) {
            EXPECT_EQ(x.Message, "表达式错误: 除数为零") << e;
        }
    }
}

// Only a non-empty message is demanded here; the exact wording of this same case is checked in
// ExpressionCheckWords.
TEST(Expressions, unbalancedParenthesisSaysWhat) {
    TRMReport r;
    try {
        r.Calc("(1 + 2");
        FAIL();
    } catch (const ERMExpressionError& e) {
        EXPECT_FALSE(e.Message.empty());
    }
}

// The variable is stored as PRICE but written [Price], so the bracket lookup must not depend on
// case. The text after '#' formats only that bracket.
TEST(Expressions, memoTextExpandsBracketsWithFormats) {
    TRMReport r;
    r.Variables["PRICE"] = 1234.5;
    TRMMemoView m;
    EXPECT_EQ(r.ExpandVariables("价格 [Price #N0.00] 元", &m), "价格 1234.50 元");
    // A backslash before '[' keeps the bracket as literal text and is itself dropped from the
    // output.
    EXPECT_EQ(r.ExpandVariables("\\[不是表达式]", &m), "[不是表达式]");
    // The view's FormatCode applies to a bracket that has no format of its own; with this code,
    // the same 1234.5 prints as "1,234.5".
    m.FormatCode = 0x01020200 | '.';
    EXPECT_EQ(r.ExpandVariables("[Price]", &m), "1,234.5");
}

} // namespace

namespace {

struct PostfixCase {
    const char* name;
    const char* expr;
    const char* postfix;
};
void PrintTo(const PostfixCase& c, std::ostream* os) { *os << c.name; }

class Postfix : public ::testing::TestWithParam<PostfixCase> {};

// The postfix text is what scripts and conditions keep and run: operands
// in evaluation order with a blank after each, calls as written, one
// character per operator.
TEST_P(Postfix, compilesToTheOperatorCodes) {
    // CompileToPostfix is static: compiling needs no report or parser instance, only the
    // expression text.
    EXPECT_EQ(TRMParser::CompileToPostfix(GetParam().expr), GetParam().postfix) << GetParam().expr;
}

// "8 - 2 - 1" becomes "8 2 -1 -", which shows equal priorities associate to the left. Everything
// after ';' is dropped. A call or a bracketed, indexed or quoted name stays one operand with its
// text as written.
const PostfixCase kPostfix[] = {
    {"timesBeforePlus", "2+3*4", "2 3 4 *+"},
    {"parenthesesFirst", "(2+3)*4", "2 3 +4 *"},
    {"equalPrioritiesFromTheLeft", "8 - 2 - 1", "8 2 -1 -"},
    {"modIsThirteen", "7 mod 3", "7 3 \r"},
    {"notIsTwelve", "NOT 0", "0 \x0c"},
    {"twoCharacterComparisons", "a <> b", "a b \x03"},
    {"greaterOrEqual", "a >= b", "a b \x01"},
    {"lessOrEqual", "a <= b", "a b \x02"},
    {"orAndAreWordsOfAnyCase", "a Or b and c", "a b \x04" "c \x05"},
    {"intIsAPrefixOperator", "INT(x) * 2", "x \x06" "2 *"},
    {"roundIsFourteen", "ROUND(x)", "x \x0e"},
    {"callStandsAsWritten", "IF(1, 'a', X) + 1", "IF(1, 'a', X)1 +"},
    {"bracketKeepsItsText", "[Price] * 2", "[Price] 2 *"},
    {"arrayElementIsOneOperand", "A[2] + 1", "A[2] 1 +"},
    {"literalKeepsDoubledQuotes", "'It''s'", "'It''s' "},
    {"semicolonEndsIt", "3 + 4 ; 5", "3 4 +"},
    {"unaryMinusIsNine", "-a", "a \x09"},
    {"prefixMinusAfterTimesBindsToItsOperand", "2 * -3", "2 3 \x09*"},
    {"notAfterAndBindsToItsOperand", "a AND NOT b", "a b \x0c\x05"},
    {"percentPrefixIsKept", "%dX + 1", "%dX 1 +"},
    {"quotedNameRunsOverBlanks", "Table.\"Book Name\" = 'x'", "Table.\"Book Name\" 'x' ="},
};
INSTANTIATE_TEST_SUITE_P(Report, Postfix, ::testing::ValuesIn(kPostfix),
                         [](const auto& i) { return std::string(i.param.name); });

// Empty or blank postfix gives 0, and a comma is accepted as a decimal separator (1,5 + 1.5 = 3).
// INT and FRAC treat 2.9999999999999 as the whole number 3, and INT(-2.5) is -2, so INT cuts
// toward zero. ROUND(2.5) + ROUND(3.5) must total 6, unlike RMRound(2.5, 0), which gives 3.
TEST(Postfix, evaluatesWithTheValueRules) {
    TRMReport r;
    TRMParser& p = r.Parser;
    EXPECT_EQ(VarToStr(p.EvaluatePostfix("")), "0");
    EXPECT_EQ(VarToStr(p.EvaluatePostfix("   ")), "0");
    EXPECT_EQ(VarToStr(p.EvaluatePostfix(TRMParser::CompileToPostfix("1,5 + 1.5"))), "3");
    EXPECT_EQ(VarToStr(p.EvaluatePostfix(TRMParser::CompileToPostfix("INT(2.9999999999999)"))), "3");
    EXPECT_EQ(VarToStr(p.EvaluatePostfix(TRMParser::CompileToPostfix("FRAC(2.9999999999999)"))), "0");
    EXPECT_EQ(VarToStr(p.EvaluatePostfix(TRMParser::CompileToPostfix("INT(-2.5)"))), "-2");
    EXPECT_EQ(VarToStr(p.EvaluatePostfix(TRMParser::CompileToPostfix("ROUND(2.5) + ROUND(3.5)"))), "6");
    EXPECT_EQ(VarToStr(p.EvaluatePostfix(TRMParser::CompileToPostfix("COPY('abcdef', 2, 3)"))), "bcd");
    EXPECT_EQ(VarToStr(p.EvaluatePostfix(TRMParser::CompileToPostfix("1 - -1"))), "2");
    EXPECT_EQ(VarToStr(p.EvaluatePostfix(TRMParser::CompileToPostfix("1 AND NOT 0"))), "1");
    EXPECT_EQ(VarToStr(p.EvaluatePostfix(TRMParser::CompileToPostfix("NOT 5"))), "0");
    EXPECT_EQ(VarToStr(p.EvaluatePostfix(TRMParser::CompileToPostfix("STR(12) + 'a'"))), "12a");
}

// OnGetValue receives bare names upper-cased and bracketed names exactly as typed, with the flag
// telling the two apart. zzz sits in the branch IF does not take, so it is never asked for.
TEST(Postfix, namesReachTheOwnerUpperCasedAndBracketsAsWritten) {
    TRMParser p;
    std::vector<std::string> asked;
    p.OnGetValue = [&](const std::string& name, bool bracketed) {
        asked.push_back(bracketed ? "[" + name + "]" : name);
        return Variant(1);
    };
    p.Calc("abc + [Tbl.\"Book name\"] + IF(1, 2, zzz)");
    EXPECT_EQ(asked, (std::vector<std::string>{"ABC", "[Tbl.\"Book name\"]"}));
}

TEST(Postfix, theValueStackIsBoundedAndChecked) {
    TRMParser p;
    // Thirteen values wait on the stack before the first addition.
    std::string deep = "1";
    // Twelve wrappings give thirteen 1s: "1+(1+(...1))". Every "+" waits for its parenthesis, so
    // all thirteen are pushed before the first addition.
    for (int i = 0; i < 12; ++i) deep = "1+(" + deep + ")";
    std::string shallow = "1";
    // Nine wrappings give ten 1s, which sum to 10 and must fit on the stack.
    for (int i = 0; i < 9; ++i) shallow = "1+(" + shallow + ")";
    EXPECT_EQ(VarToStr(p.Calc(shallow)), "10");
    EXPECT_THROW(p.Calc(deep), ERMExpressionError);
    // "1 +" leaves the addition one operand short, and "*" has none at all; both must be refused
    // rather than reading past the stack.
    EXPECT_THROW(p.EvaluatePostfix("1 +"), ERMExpressionError);
    EXPECT_THROW(p.EvaluatePostfix("*"), ERMExpressionError);
    EXPECT_THROW(p.Calc("(1 + 2"), ERMExpressionError);
}

// The syntax check of a script's expressions: a part that does not parse,
// however deep inside a call, an index or an operator it sits, makes the
// check say so, and what was read of the expression before it is given
// back (the sanitizer build's leak check holds the second half).
struct CheckCase {
    const char* name;
    const char* expr;
};
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class ExpressionCheck : public ::testing::TestWithParam<CheckCase> {};

// Check returns its message instead of throwing. rfind(..., 0) == 0 is a prefix test: the message
// must begin with the error lead.
TEST_P(ExpressionCheck, refusesWhatDoesNotParse) {
    TRMParser p;
    const std::string said = p.Check(GetParam().expr);
    EXPECT_EQ(said.rfind("表达式错误", 0), 0u) << GetParam().expr << ": " << said;
}

const CheckCase kCheck[] = {
    {"sumWithoutItsRightSide", "1+"},
    {"callWhoseArgumentEndsEarly", "STR(1+)"},
    {"callWhoseSecondArgumentEndsEarly", "COPY('图书', 1+, 2)"},
    {"indexThatEndsEarly", "A[2*]"},
    {"comparisonWithoutItsRightSide", "STR(1) >= "},
    {"notWithoutOperand", "NOT"},
    {"negatedCallWhoseArgumentEndsEarly", "-MAXNUM(1, (2+))"},
    {"textLeftOpenInACall", "UPPERCASE('abc)"},
    {"somethingAfterTheExpression", "IF(1, 2, 3) )"},
};
INSTANTIATE_TEST_SUITE_P(Report, ExpressionCheck, ::testing::ValuesIn(kCheck),
                         [](const auto& i) { return std::string(i.param.name); });

// What the check says is Chinese from end to end: the reason, then the
// expression it was found in, as typed. It answered "operand expected in
// 1+", "missing \"]\"" and "unterminated text" inside the Chinese lead.
struct CheckWordsCase {
    const char* name;
    const char* expr;
    const char* said;
};
void PrintTo(const CheckWordsCase& c, std::ostream* os) { *os << c.name; }

class ExpressionCheckWords : public ::testing::TestWithParam<CheckWordsCase> {};

// Only ASCII letters count. Bytes of multi-byte characters lie outside 'a'–'z' and 'A'–'Z' whether
// char is signed or not, so Chinese text never trips it.
bool HasLatinWord(const std::string& s) {
    for (char c : s)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    return false;
}

TEST_P(ExpressionCheckWords, sayWhatIsWrongInChinese) {
    const CheckWordsCase& c = GetParam();
    TRMParser p;
    const std::string said = p.Check(c.expr);
    EXPECT_EQ(said, c.said);
    // Besides the expression, no word of another language.
    std::string words = said;
    // Removes every copy of the user's own expression, so letters typed by the user, such as
    // "Books", are not counted. The *c.expr guard matters: find of an empty string returns 0 every
    // time, and the loop would never end.
    for (size_t at; (at = words.find(c.expr)) != std::string::npos && *c.expr;) words.erase(at, strlen(c.expr));
    EXPECT_FALSE(HasLatinWord(words)) << said;
}

// The last row shows the ten-byte cut. In UTF-8, "'9借阅" is 1 + 1 + 3 + 3 = 8 bytes, and adding 图
// would make 11. So the quote stops before 图 rather than splitting it.
const CheckWordsCase kCheckWords[] = {
    {"operandMissingAtTheEnd", "1+", "表达式错误: 缺少运算对象（1+）"},
    {"operandMissingBeforeAnOperator", "1+*2", "表达式错误: “*2”前缺少运算对象（1+*2）"},
    {"bracketNotClosed", "[Books", "表达式错误: 缺少“]”（[Books）"},
    {"parenthesisNotClosed", "(1 + 2", "表达式错误: 缺少“)”（(1 + 2）"},
    {"textNotClosed", "'abc", "表达式错误: 字符串缺少结尾的单引号（'abc）"},
    {"somethingAfterTheExpression", "1 2", "表达式错误: 多余的“2”（1 2）"},
    // Ten bytes of what follows are quoted, never half a character.
    {"somethingChineseAfterTheExpression", "1 '9借阅图书'", "表达式错误: 多余的“'9借阅”（1 '9借阅图书'）"},
};
INSTANTIATE_TEST_SUITE_P(Report, ExpressionCheckWords, ::testing::ValuesIn(kCheckWords),
                         [](const auto& i) { return std::string(i.param.name); });

// A script statement whose expression is missing said "Expression
// expected".
TEST(ExpressionCheckWordsInAScript, aMissingExpressionIsSaidInChinese) {
    TRMInterpreter in;
    TRMCode code;
    // After the place ("第 1 行第 6 列: "), which the editor reads to put
    // the caret.
    auto said = [&](const TRMLines& script) {
        // CompileScript returns its error as text, prefixed with the place.
        const std::string e = in.CompileScript(script, code);
        // Only the first ": " is cut. The second case's message contains ": " itself, but the
        // place's separator comes earlier, so the message survives whole.
        const size_t colon = e.find(": ");
        return colon == std::string::npos ? e : e.substr(colon + 2);
    };
    EXPECT_EQ(said({"x :="}), "缺少表达式");
    EXPECT_EQ(said({"x := 1+"}), "表达式错误: 缺少运算对象（1+）");
}

} // namespace
