// Money in report expressions: an amount read from a currency field stays
// exact through arithmetic with whole numbers, sums and the money
// functions, so 1.335 prints as ￥1.34 and three fines add up to the cent.
#include <gtest/gtest.h>

#include <memory>

#include "support/TestNames.h"
#include "vq/VqMemTable.h"
#include "vq/gridprint/QrEvaluator.h"
#include "vq/gridprint/QrFunctions.h"

using namespace vq::gridprint;

namespace {

// The same once-built library as in the functions test. Each test file has its own copy, inside
// its own anonymous namespace.
TQRFunctionLibrary& Library() {
    static TQRFunctionLibrary lib = [] {
        TQRFunctionLibrary l;
        RegisterGridReportFunctions(l);
        return l;
    }();
    return lib;
}

// Fines of 1.335, 1 and 1: as doubles their sum is a hair under 3.335.
std::unique_ptr<TVqMemTable> Fines() {
    // The table is made with no owner and a single currency field. FromRaw(13350) is the 1.335
    // fine the first rows expect, so raw values count ten-thousandths.
    auto t = std::make_unique<TVqMemTable>(nullptr);
    t->FieldDefs().Add("Fine", ftCurrency);
    t->Open();
    for (Currency c : {Currency::FromRaw(13350), Currency(1), Currency(1)}) {
        t->Append();
        t->FieldByName("Fine")->SetAsCurrency(c);
        t->Post();
    }
    // Leaves the cursor on the first row, so single-value expressions read the 1.335 fine.
    t->First();
    return t;
}

struct MoneyRow {
    const char* name;
    const char* expression;
    TQREvResultType kind;
    const char* text;
};

class MoneyExpression : public ::testing::TestWithParam<MoneyRow> {};

// Each row gets fresh fines and a fresh evaluator, so no row sees another's state. Fine*3 must
// give exactly 4.005 as currency. Multiplying by the float 0.5 turns the result into the double
// 0.6675.
TEST_P(MoneyExpression, staysExactOnTheFirstFine) {
    const MoneyRow& r = GetParam();
    auto fines = Fines();
    TQREvaluator ev(&Library());
    ev.SetDataSets({fines.get()});
    const TQREvResult v = ev.Calculate(r.expression);
    ASSERT_EQ(v.Kind, r.kind) << r.expression << " -> " << v.AsText() << v.StrResult;
    if (r.kind != resError) {
        EXPECT_EQ(v.AsText(), r.text);
    }
}

// RMB and RMBDX round 1.335 up to 1.34. ROUND(Fine+24,-1) takes 25.335 to 30 and keeps the
// currency kind. PADLEFT pads the five-character text "1.335" with two blanks to reach width 7.
INSTANTIATE_TEST_SUITE_P(
    Rows, MoneyExpression,
    ::testing::Values(MoneyRow{"fieldIsAnAmount", "Fine", resCurrency, "1.335"},
                      MoneyRow{"plusWholeNumber", "Fine+1", resCurrency, "2.335"},
                      MoneyRow{"timesWholeNumber", "Fine*3", resCurrency, "4.005"},
                      MoneyRow{"negated", "-Fine", resCurrency, "-1.335"},
                      MoneyRow{"timesFloatIsFloat", "Fine*0.5", resDouble, "0.6675"},
                      MoneyRow{"divisionByZeroIsError", "Fine/0", resError, ""},
                      MoneyRow{"comparesWithWholeNumbers", "Fine>1", resBool, "True"},
                      MoneyRow{"rmbRoundsTheAmount", "RMB(Fine)", resString, "￥1.34"},
                      MoneyRow{"capitalsRoundTheAmount", "RMBDX(Fine)", resString,
                               " 仟 佰 拾 万 仟 佰￥拾壹元叁角肆分"},
                      MoneyRow{"roundKeepsAnAmount", "ROUND(Fine,2)", resCurrency, "1.34"},
                      MoneyRow{"roundToTens", "ROUND(Fine+24,-1)", resCurrency, "30"},
                      MoneyRow{"absKeepsAnAmount", "ABS(-Fine)", resCurrency, "1.335"},
                      MoneyRow{"padsItsText", "PADLEFT(Fine,7)", resString, "  1.335"}),
    RowName());

struct MoneyAggregateRow {
    const char* name;
    const char* expression;
    TQREvResultType kind;
    const char* text;
};

class MoneyAggregate : public ::testing::TestWithParam<MoneyAggregateRow> {};

TEST_P(MoneyAggregate, overAllFinesIsExact) {
    const MoneyAggregateRow& r = GetParam();
    auto fines = Fines();
    TQREvaluator ev(&Library());
    ev.SetDataSets({fines.get()});
    ASSERT_TRUE(ev.Prepare(r.expression)) << ev.ParseError();
    for (fines->First(); !fines->Eof(); fines->Next()) ev.UpdateAggregates();
    const TQREvResult v = ev.Value();
    ASSERT_EQ(v.Kind, r.kind) << v.AsText();
    EXPECT_EQ(v.AsText(), r.text);
}

// RMB(SUM(Fine)) must print ￥3.34. That holds only because the sum stays exactly 3.335 rather than
// the double that falls just under it.
INSTANTIATE_TEST_SUITE_P(Rows, MoneyAggregate,
                         ::testing::Values(MoneyAggregateRow{"sum", "SUM(Fine)", resCurrency, "3.335"},
                                           MoneyAggregateRow{"sumInYuan", "RMB(SUM(Fine))", resString, "￥3.34"},
                                           MoneyAggregateRow{"averageToTheTenThousandth", "AVERAGE(Fine)",
                                                             resCurrency, "1.1117"},
                                           MoneyAggregateRow{"largest", "MAX(Fine)", resCurrency, "1.335"},
                                           MoneyAggregateRow{"sumPlusCount", "SUM(Fine)+COUNT()", resCurrency,
                                                             "6.335"}),
                         RowName());

}  // namespace
