// The report expression language: its grammar and conversions on a table of
// cases, the function library, and the aggregates fed record by record as
// the master band does.
#include "vq/gridprint/QrEvaluator.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/TestNames.h"
#include "vq/VqMemTable.h"

using namespace vq::gridprint;

namespace {

// A library of its own, so the rows do not depend on what the program
// registers at start-up: two page functions with fixed answers and one
// function that checks its arguments.
TQRFunctionLibrary& TestLibrary() {
    // Built once, on the first call, by the lambda, and then shared by every test in this file.
    static TQRFunctionLibrary lib = [] {
        TQRFunctionLibrary l;
        // PAGENUM answers 3 only when called without arguments; PAGENUM(1) relies on the error
        // branch.
        l.Add({"PAGENUM", "", "QryRpt", "3", MakeQrFunction([](const std::vector<TQREvResult>& a) {
                   return a.empty() ? TQREvResult::Int(3) : TQREvResult::Error();
               })});
        l.Add({"SPANPAGENUM", "", "QryRpt", "3", MakeQrFunction([](const std::vector<TQREvResult>&) {
                   return TQREvResult::Int(2);
               })});
        // Twice accepts exactly one integer argument, so Twice('x') is an error.
        l.Add({"Twice", "", "QryRpt", "2N", MakeQrFunction([](const std::vector<TQREvResult>& a) {
                   if (a.size() != 1 || a[0].Kind != resInt) return TQREvResult::Error();
                   return TQREvResult::Int(2 * a[0].IntResult);
               })});
        return l;
    }();
    return lib;
}

// The name Books lets "books.Price" resolve, so data set names match ignoring case. After First
// the current record is 红楼梦, 3, 12.5.
std::unique_ptr<TVqMemTable> Books() {
    auto t = std::make_unique<TVqMemTable>(nullptr);
    t->SetName("Books");
    t->FieldDefs().Add("书名", ftString, 20);
    t->FieldDefs().Add("Qty", ftInteger);
    t->FieldDefs().Add("Price", ftFloat);
    t->Open();
    struct R {
        const char* name;
        int qty;
        double price;
    };
    for (const R& r : {R{"红楼梦", 3, 12.5}, R{"水浒传", 7, 0.25}, R{"西游记", 2, 100}}) {
        t->Append();
        t->FieldByName("书名")->SetAsString(r.name);
        t->FieldByName("Qty")->SetAsInteger(r.qty);
        t->FieldByName("Price")->SetAsFloat(r.price);
        t->Post();
    }
    t->First();
    return t;
}

struct GrammarRow {
    const char* name;
    const char* expression;
    TQREvResultType kind;
    const char* text;  // AsText() of the result; ignored for errors
};

class QrGrammar : public ::testing::TestWithParam<GrammarRow> {};

TEST_P(QrGrammar, evaluatesToTheKindAndText) {
    const GrammarRow& r = GetParam();
    auto books = Books();
    TQREvaluator ev(&TestLibrary());
    ev.SetDataSets({books.get()});
    const TQREvResult v = ev.Calculate(r.expression);
    ASSERT_EQ(v.Kind, r.kind) << r.expression << " -> " << v.StrResult;
    if (r.kind != resError) {
        EXPECT_EQ(v.AsText(), r.text);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, QrGrammar,
    ::testing::Values(
        GrammarRow{"quotedLiteral", "'第 3 页'", resString, "第 3 页"},
        GrammarRow{"doubledQuoteIsOneQuote", "'it''s'", resString, "it's"},
        GrammarRow{"doubleQuotedLiteral", "\"a'b\"", resString, "a'b"},
        GrammarRow{"textPlusIntegerJoins", "'第 '+3+' 页'", resString, "第 3 页"},
        GrammarRow{"integerPlusTextJoins", "3+'页'", resString, "3页"},
        GrammarRow{"integerArithmeticStaysInteger", "1+2*3-4", resInt, "3"},
        GrammarRow{"parenthesesGroup", "(1+2)*3", resInt, "9"},
        GrammarRow{"divisionGivesFloat", "7/2", resDouble, "3.5"},
        GrammarRow{"divisionByZeroIsError", "1/0", resError, ""},
        GrammarRow{"unaryMinus", "-2*-3", resInt, "6"},
        GrammarRow{"floatLiteral", "0.5+1", resDouble, "1.5"},
        GrammarRow{"comparisonGivesBoolean", "2>1", resBool, "True"},
        GrammarRow{"notEqual", "2<>2", resBool, "False"},
        GrammarRow{"lessOrEqualMixesIntAndFloat", "2<=2.0", resBool, "True"},
        GrammarRow{"textComparison", "'abc'='abc'", resBool, "True"},
        GrammarRow{"ifTakesSecondWhenTrue", "IF(1<2,'是','否')", resString, "是"},
        GrammarRow{"ifTakesThirdWhenFalse", "if(1>2,'是','否')", resString, "否"},
        GrammarRow{"ifDoesNotEvaluateTheOtherBranch", "IF(TRUE,1,1/0)", resInt, "1"},
        GrammarRow{"ifNeedsBooleanCondition", "IF(1,2,3)", resError, ""},
        GrammarRow{"andOrNot", "NOT (1>2) AND (1=1 OR 1=2)", resBool, "True"},
        GrammarRow{"defaultFooterLine", "'第 '+PAGENUM+' 页'+IF(SPANPAGENUM>1,' (续页)',' ')", resString,
                   "第 3 页 (续页)"},
        GrammarRow{"functionNamesIgnoreCase", "twice(21)", resInt, "42"},
        GrammarRow{"functionWithWrongArgumentIsError", "Twice('x')", resError, ""},
        GrammarRow{"pageFunctionWithArgumentIsError", "PAGENUM(1)", resError, ""},
        GrammarRow{"fieldOfCurrentRecord", "Qty*2", resInt, "6"},
        GrammarRow{"chineseFieldName", "书名+'!'", resString, "红楼梦!"},
        GrammarRow{"dataSetQualifiedField", "books.Price", resDouble, "12.5"},
        GrammarRow{"unknownNameIsError", "NoSuchField", resError, ""},
        GrammarRow{"textMinusNumberIsError", "'a'-1", resError, ""},
        GrammarRow{"unclosedQuoteIsError", "'abc", resError, ""},
        GrammarRow{"missingParenthesisIsError", "(1+2", resError, ""},
        GrammarRow{"trailingTokenIsError", "1 2", resError, ""},
        GrammarRow{"emptyExpressionIsError", "", resError, ""},
        GrammarRow{"nestedAggregateIsError", "SUM(SUM(Qty))", resError, ""}),
    RowName());

// Each 页 takes three UTF-8 bytes. The join is cut to 255 characters, 765 bytes, so the appended
// 'x' is lost too.
TEST(QrEvaluator, cutsLongTextsAt255CharactersNotBytes) {
    TQREvaluator ev(&TestLibrary());
    std::string chinese;
    for (int i = 0; i < 300; ++i) chinese += "页";
    const TQREvResult v = ev.Calculate("'" + chinese + "'+'x'");
    ASSERT_EQ(v.Kind, resString);
    EXPECT_EQ(v.StrResult, chinese.substr(0, 255 * 3));
}

// Prepare parses once and UpdateAggregates adds only the current record, as a master band would.
// Value reads without adding. AVERAGE is 12 / 3 = 4, and SUM(Qty*Price) is 37.5 + 1.75 + 200 =
// 239.25. After ResetAggregates, one update counts only the first record, so SUM gives 3.
TEST(QrEvaluator, aggregatesCountOnlyWhatTheMasterReports) {
    auto books = Books();
    struct Agg {
        const char* expression;
        const char* afterThree;
    };
    // 3+7+2 = 12 copies; prices 12.5, 0.25 and 100.
    for (const Agg& a : {Agg{"SUM(Qty)", "12"}, Agg{"COUNT()", "3"}, Agg{"MAX(Price)", "100"},
                         Agg{"MIN(Price)", "0.25"}, Agg{"AVERAGE(Qty)", "4"}, Agg{"SUM(Qty*Price)", "239.25"},
                         Agg{"'合计: '+SUM(Qty)", "合计: 12"}}) {
        SCOPED_TRACE(a.expression);
        TQREvaluator ev(&TestLibrary());
        ev.SetDataSets({books.get()});
        ASSERT_TRUE(ev.Prepare(a.expression)) << ev.ParseError();
        EXPECT_TRUE(ev.IsAggregate());
        books->First();
        while (!books->Eof()) {
            ev.UpdateAggregates();
            books->Next();
        }
        // Evaluating twice must not count the rows again.
        EXPECT_EQ(ev.Value().AsText(), a.afterThree);
        EXPECT_EQ(ev.Value().AsText(), a.afterThree);
        ev.ResetAggregates();
        books->First();
        ev.UpdateAggregates();
        EXPECT_NE(ev.Value().AsText(), a.afterThree) << "reset must start a new run";
    }
}

// Calculate never feeds a record, so the aggregates have seen no rows. AVERAGE gives 0 instead of
// dividing 0 by 0.
TEST(QrEvaluator, emptyAggregatesGiveZeroNotADivisionFault) {
    TQREvaluator ev(&TestLibrary());
    auto books = Books();
    ev.SetDataSets({books.get()});
    EXPECT_EQ(ev.Calculate("SUM(Qty)").AsText(), "0");
    EXPECT_EQ(ev.Calculate("AVERAGE(Qty)").AsText(), "0");
    EXPECT_EQ(ev.Calculate("COUNT()").AsText(), "0");
}

// SUM over a text field parses fine; the error appears only once a record is added.
TEST(QrEvaluator, sumOfTextIsAnError) {
    auto books = Books();
    TQREvaluator ev(&TestLibrary());
    ev.SetDataSets({books.get()});
    ASSERT_TRUE(ev.Prepare("SUM(书名)"));
    ev.UpdateAggregates();
    EXPECT_EQ(ev.Value().Kind, resError);
}

// Names compare ignoring case. The second Add returns false and leaves the first entry and its
// function in place.
TEST(QrFunctionLibrary, keepsTheFirstRegistrationOfAName) {
    TQRFunctionLibrary lib;
    EXPECT_TRUE(lib.Add({"PAGENUM", "first", "QryRpt", "3", MakeQrFunction([](auto&) { return TQREvResult::Int(1); })}));
    EXPECT_FALSE(lib.Add({"pagenum", "second", "QryRpt", "3", MakeQrFunction([](auto&) { return TQREvResult::Int(2); })}));
    ASSERT_EQ(lib.Entries().size(), 1u);
    EXPECT_EQ(lib.Find("PageNum")->Description, "first");
    TQREvaluator ev(&lib);
    EXPECT_EQ(ev.Calculate("PAGENUM").IntResult, 1);
}

}  // namespace
