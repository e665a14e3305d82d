// Fine collection through the real window: a reader loaded with Enter, a
// loan picked with a double-click, days deducted, the payment written to
// exactly that loan with the messages and the running total; and the
// refusals (nothing picked, a rate of 0, more deducted than due, the loan
// of a reader no longer loaded). The amounts as plain rules first.
#include "QueryFixture.h"

#include "Buttons.h"
#include "DB.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/circulation/FineCollection.h"
#include "app/core/uGlobal.h"
#include "app/circulation/uReaderfine.h"
#include "app/circulation/uReaderfine1.h"
#include "gridlib/edits/DBCtrlsEh.h"
#include "gridlib/grid/DBGridEh.h"

#include <memory>

namespace {

struct AmountRow {
    const char* name;
    int overdue, deducted;
    Currency perDay, due, real;
    const char* refusal;
};

class FineAmountCases : public ::testing::TestWithParam<AmountRow> {};

TEST_P(FineAmountCases, dueDeductedAndRefusal) {
    const AmountRow& r = GetParam();
    const TFineAmounts a = FineAmounts(r.overdue, r.deducted, r.perDay);
    EXPECT_EQ(a.Due, r.due);
    EXPECT_EQ(a.Real, r.real);
    EXPECT_EQ(FineRefusal("R1", "B1", a), r.refusal);
}

const Currency half = Currency::FromRaw(5000);
INSTANTIATE_TEST_SUITE_P(Rules, FineAmountCases,
                         ::testing::Values(AmountRow{"sixDaysAtHalf", 6, 0, half, Currency(3), Currency(3), ""},
                                           AmountRow{"twoDaysDeducted", 6, 2, half, Currency(3), Currency(2), ""},
                                           AmountRow{"rateZero", 6, 0, Currency(), Currency(), Currency(),
                                                     "应罚金额不能为空或零！"},
                                           AmountRow{"moreDeductedThanDue", 6, 7, half, Currency(3),
                                                     Currency::FromRaw(-5000), "扣减金额不能大于应罚金额！"}),
                         RowName());

TEST(FineRules, readerAndItemAreAskedForFirst) {
    const TFineAmounts a = FineAmounts(6, 0, half);
    EXPECT_EQ(FineRefusal(" ", "B1", a), "会员卡号必须填写！");
    EXPECT_EQ(FineRefusal("R1", "", a), "书籍编码必须填写！");
}

class FineWindowTest : public QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        LoanFixture();
        PerFine = half;
        PerFine1 = Currency(1);
        Exec("update Borrowinfo set ExceedDay=6, ExceedFund=3, IsPay=0 where Code='B3'");
        Exec("update Borrowinfo set Rcode='R3' where Code='B2' and State='已还'");
        form.reset(new TFrmReaderFine(Application));
        ShowAndActivate(form.get());
    }
    void TearDown() override {
        form.reset();
        QueryFixture::TearDown();
    }
    void load(const std::string& reader) {
        SendText(form->EditCode, reader);
        SendKey(form->EditCode, VK_RETURN);
    }
    // Double-clicks the grid row of the loan with this item code.
    void pick(const std::string& code) {
        ASSERT_TRUE(form->AdoqFine->Locate("Code", Variant(code), 0));
        TDBGridEh* g = form->DBGridEh1;
        const TRect r = g->CellRect(1 + g->IndicatorOffset(), g->Row());
        SendDoubleClick(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    std::unique_ptr<TFrmReaderFine> form;
};

TEST_F(FineWindowTest, unknownReaderIsSaidAndTheBoxEmptied) {
    script.ExpectMessage("没有此读者,请重新输入!", IDOK);
    load("R9");
    EXPECT_EQ(form->EditCode->Text(), "");
}

TEST_F(FineWindowTest, paymentWithDeductedDaysMarksTheLoanAndAddsToTheTotal) {
    load("R3");
    EXPECT_EQ(form->EditName->Text(), "王五");
    EXPECT_EQ(Column(form->AdoqFine, "Code"), (std::vector<std::string>{"B2", "B3"}));
    pick("B3");
    EXPECT_EQ(form->EditBCode->Text(), "B3");
    EXPECT_EQ(form->EditExceedFund->Text(), "3.00");
    SendText(form->EditMinDay, "2");
    SendKey(form->EditMinDay, VK_RETURN);
    EXPECT_EQ(form->EditMinFund->Text(), "1.00");
    EXPECT_EQ(form->EditRealFund->Text(), "2.00");
    script.ExpectMessage("罚款成功!", IDOK);
    SendClick(form->BtSave);
    EXPECT_EQ(Rows("select IsPay, ExceedFund from Borrowinfo where Code='B3'"), (std::vector<std::string>{"True|2"}));
    EXPECT_EQ(Column(form->AdoqFine, "Code"), (std::vector<std::string>{"B2"}));
    EXPECT_EQ(form->EditTotal->Text(), "2.00");
    EXPECT_EQ(form->EditBCode->Text(), "");
    // B2: 3 days at 0.5.
    pick("B2");
    script.ExpectMessage("罚款成功!", IDOK);
    SendClick(form->BtSave);
    EXPECT_EQ(form->EditTotal->Text(), "3.50");
}

TEST_F(FineWindowTest, payingWithoutPickingALoanIsRefused) {
    load("R3");
    script.ExpectMessage("书籍编码必须填写！", IDOK);
    SendClick(form->BtSave);
    EXPECT_EQ(Scalar("select count(*) from Borrowinfo where IsPay=1"), "0");
}

TEST_F(FineWindowTest, rateOfZeroIsRefused) {
    PerFine = Currency();
    load("R3");
    pick("B3");
    script.ExpectMessage("应罚金额不能为空或零！", IDOK);
    SendClick(form->BtSave);
    EXPECT_EQ(Rows("select IsPay, ExceedFund from Borrowinfo where Code='B3'"), (std::vector<std::string>{"False|3"}));
}

TEST_F(FineWindowTest, moreDaysDeductedThanOverdueIsRefused) {
    load("R3");
    pick("B3");
    SendText(form->EditMinDay, "9");
    script.ExpectMessage("扣减金额不能大于应罚金额！", IDOK);
    SendClick(form->BtSave);
    EXPECT_EQ(Rows("select IsPay, ExceedFund from Borrowinfo where Code='B3'"), (std::vector<std::string>{"False|3"}));
}

TEST_F(FineWindowTest, loadingAnotherReaderClearsThePickedLoanAndTheTotal) {
    load("R3");
    pick("B3");
    script.ExpectMessage("罚款成功!", IDOK);
    SendClick(form->BtSave);
    pick("B2");
    form->EditCode->SetText("");
    load("R12");
    EXPECT_EQ(form->EditBCode->Text(), "");
    EXPECT_EQ(form->EditTotal->Text(), "");
    // Nothing of R3's is paid in R12's name.
    script.ExpectMessage("书籍编码必须填写！", IDOK);
    SendClick(form->BtSave);
    EXPECT_EQ(Rows("select IsPay from Borrowinfo where Code='B2' and State='已还'"), (std::vector<std::string>{"False"}));
}

TEST_F(FineWindowTest, loanPaidMeanwhileReportsFailure) {
    load("R3");
    pick("B3");
    Exec("update Borrowinfo set IsPay=1 where Code='B3'");
    script.ExpectMessage("存盘失败！", IDOK);
    SendClick(form->BtSave);
    EXPECT_EQ(form->EditTotal->Text(), "");
    EXPECT_EQ(form->EditBCode->Text(), "B3");
}

// The settings take a rate of four decimals; the window rounded it and
// every amount made with it to two.
TEST_F(FineWindowTest, aFourDecimalRateAndItsAmountsShowAsStored) {
    PerFine = Currency::FromRaw(1234);
    load("R3");
    pick("B3");
    EXPECT_EQ(form->Editprice->Text(), "0.1234");
    EXPECT_EQ(form->EditExceedFund->Text(), "0.7404");
    SendText(form->EditMinDay, "1");
    SendKey(form->EditMinDay, VK_RETURN);
    EXPECT_EQ(form->EditMinFund->Text(), "0.1234");
    EXPECT_EQ(form->EditRealFund->Text(), "0.617");
    script.ExpectMessage("罚款成功!", IDOK);
    SendClick(form->BtSave);
    EXPECT_EQ(Rows("select ExceedFund from Borrowinfo where Code='B3'"), (std::vector<std::string>{"0.617"}));
    EXPECT_EQ(form->EditTotal->Text(), "0.617");
}

TEST_F(FineWindowTest, moreDaysDeductedThanOverdueNeverShowANegativeRealFine) {
    load("R3");
    pick("B3");
    SendText(form->EditMinDay, "9");
    SendKey(form->EditMinDay, VK_RETURN);
    EXPECT_EQ(form->EditMinFund->Text(), "4.50");
    EXPECT_EQ(form->EditRealFund->Text(), "0.00");
}

// Readers often leave a mobile number only; the box stayed empty for them.
TEST_F(FineWindowTest, phoneBoxShowsTheReadersNumber) {
    Exec("update Readerinfo set TelDay='010-62345678' where Code='R3'");
    Exec("update Readerinfo set TelDay=null, HandTel='13912345678' where Code='R12'");
    load("R3");
    EXPECT_EQ(form->EditTel->Text(), "010-62345678");
    form->EditCode->SetText("");
    load("R12");
    EXPECT_EQ(form->EditTel->Text(), "13912345678");
}

// Money in the payment boxes shows as money beside the grid's amount,
// where it read "3" and "2.7"; days stay whole. The picture is the one a
// person would see.
TEST_F(FineWindowTest, pickedLoanShowsItsAmountsAsMoneyBesideTheGrid) {
    PerFine = Currency::FromRaw(4500);
    load("R3");
    pick("B3");
    EXPECT_EQ(form->AdoqFine->FieldByName("ExceedFund")->DisplayText(), "￥3.00");
    EXPECT_EQ(form->EditBCode->Text(), "B3");
    EXPECT_EQ(form->EditBName->Text(), "书三");
    EXPECT_EQ(form->EditExceedDay->Text(), "6");
    EXPECT_EQ(form->Editprice->Text(), "0.45");
    EXPECT_EQ(form->EditExceedFund->Text(), "2.70");
    EXPECT_EQ(form->EditMinFund->Text(), "0.00");
    EXPECT_EQ(form->EditRealFund->Text(), "2.70");
    script.ExpectMessage("罚款成功!", IDOK);
    SendClick(form->BtSave);
    EXPECT_EQ(form->EditTotal->Text(), "2.70");
    pick("B2");
    EXPECT_TRUE(SaveFormPng(form.get(), std::string(BUILD_DIR) + "/test-output/screens/fine-window.png"));
}

struct DeductionRow {
    const char* name;
    const char* typed;
    const char* deducted; // the deduction shown once the box is left
    const char* message;  // at the payment
    const char* stored;   // IsPay|ExceedFund of the loan afterwards
};

class FineDeduction : public FineWindowTest, public ::testing::WithParamInterface<DeductionRow> {};

// B3: 6 days over at 0.5, so 3.00 is due. What the days box shows is what
// is deducted, or the payment says why it cannot be; a text the box could
// not read was once taken as no deduction and the whole fine collected.
TEST_P(FineDeduction, deductedDaysAreWhatTheBoxShowsOrThePaymentSaysWhy) {
    const DeductionRow& r = GetParam();
    load("R3");
    pick("B3");
    SendText(form->EditMinDay, r.typed);
    SendKey(form->EditMinDay, VK_RETURN);
    EXPECT_EQ(form->EditMinFund->Text(), r.deducted);
    script.ExpectMessage(r.message, IDOK);
    SendClick(form->BtSave);
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(Rows("select IsPay, ExceedFund from Borrowinfo where Code='B3'"), (std::vector<std::string>{r.stored}));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FineDeduction,
    ::testing::Values(DeductionRow{"none", "", "0.00", "罚款成功!", "True|3"},
                      DeductionRow{"twoDays", "2", "1.00", "罚款成功!", "True|2"},
                      // The box takes no second decimal: it shows "2." and
                      // deducts the two days it shows.
                      DeductionRow{"twoAndAHalfTyped", "2.5", "1.00", "罚款成功!", "True|2"},
                      DeductionRow{"thousandDays", "1000", "500.00", "扣减金额不能大于应罚金额！", "False|3"},
                      DeductionRow{"beyondAnInteger", "99999999999", "49999999999.50",
                                   "扣减金额不能大于应罚金额！", "False|3"}),
    RowName());

// What the days box holds (a number, or nothing) as days deducted; a part
// of a day or days below none are refused, a count however large is taken.
struct DaysRow {
    const char* name;
    Variant box;
    int64_t days;
    const char* refusal;
};

class DeductedDaysRule : public ::testing::TestWithParam<DaysRow> {};

TEST_P(DeductedDaysRule, boxValueToDays) {
    const DaysRow& r = GetParam();
    int64_t days = -1;
    EXPECT_EQ(DeductedDays(r.box, days), r.refusal);
    EXPECT_EQ(days, r.days);
}

INSTANTIATE_TEST_SUITE_P(Rules, DeductedDaysRule,
                         ::testing::Values(DaysRow{"empty", Null(), 0, ""}, DaysRow{"two", Variant(2.0), 2, ""},
                                           DaysRow{"beyondAnInteger", Variant(99999999999.0), 99999999999, ""},
                                           DaysRow{"halfDay", Variant(2.5), 0, "扣减天数必须是不小于0的整数！"},
                                           DaysRow{"belowNone", Variant(-1.0), 0, "扣减天数必须是不小于0的整数！"}),
                         RowName());

TEST(FineRules, aDeductionBeyondMoneyIsMoreThanAnyFine) {
    const TFineAmounts a = FineAmounts(6, int64_t(9e18), half);
    EXPECT_LT(a.Real, Currency());
    EXPECT_EQ(FineRefusal("R1", "B1", a), "扣减金额不能大于应罚金额！");
}

TEST_F(QueryFixture, periodicalFinesUseThePeriodicalRateAndShowYearAndIssue) {
    LoanFixture();
    PerFine1 = Currency(1);
    std::unique_ptr<TFrmReaderFine1> w(new TFrmReaderFine1(Application));
    ShowAndActivate(w.get());
    SendText(w->EditCode, "R120");
    SendKey(w->EditCode, VK_RETURN);
    ASSERT_FALSE(w->AdoqFine->IsEmpty());
    TDBGridEh* g = w->DBGridEh1;
    const TRect r = g->CellRect(1 + g->IndicatorOffset(), g->Row());
    SendDoubleClick(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    EXPECT_EQ(w->Edityear->Text(), "2011");
    EXPECT_EQ(w->EditNo->Text(), "3");
    EXPECT_EQ(w->EditExceedFund->Text(), "2.00");
    script.ExpectMessage("罚款成功!", IDOK);
    SendClick(w->BtSave);
    EXPECT_EQ(Rows("select IsPay, ExceedFund from Borrowinfo1"), (std::vector<std::string>{"True|2"}));
}

} // namespace
