// The statistics by class through the real windows: every class of the
// level with its loans (a six-character top-level key counts as well as a
// four-character one), the footer sum, children of a typed class, an
// unknown class said instead of run, the dates kept after a dialog, the
// holdings by state, and the chart with its kinds and columns.
#include "QueryFixture.h"

#include "Buttons.h"
#include "Chart.h"
#include "ComCtrls.h"
#include "DB.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/queries/uBorrowStatChart.h"
#include "app/core/uGlobal.h"
#include "app/queries/uQryBookDataS.h"
#include "app/queries/uQryBorrowS.h"
#include "app/queries/uQryBorrowqS.h"
#include "app/queries/uQryMagzDataS.h"
#include "app/catalogue/uSortSet.h"
#include "gridlib/grid/DBGridEh.h"

#include <functional>
#include <memory>

namespace {

class StatisticsTest : public QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        LoanFixture();
        Exec("insert into Type (sKey, SortCode, SortName, ParentKey) values "
             "('000001', 'A', '文学', '00'), ('0000010000', 'A1', '小说', '000001'), "
             "('0000010001', 'A2', '诗歌', '000001'), ('0002', 'B1', '历史', '00')");
    }
    std::string footer(TMDIBaseQuery* w, const std::string& field) {
        TDBGridEh* g = w->DBGridEh1;
        for (int i = 0; i < g->Columns()->Count(); ++i)
            if (SameText(g->Columns()->Items(i)->FieldName(), field))
                return g->GetFooterValue(0, g->Columns()->Items(i));
        return "?";
    }
};

TEST_F(StatisticsTest, loansByTopLevelClassWithTheFooterSum) {
    std::unique_ptr<TFrmQryBorrowS> w(new TFrmQryBorrowS(Application));
    ShowAndActivate(w.get());
    EXPECT_EQ(Column(w->ADOQueryBill, "Sortcode"), (std::vector<std::string>{"A", "B1"}));
    EXPECT_EQ(Column(w->ADOQueryBill, "BookQty"), (std::vector<std::string>{"2", "0"}));
    EXPECT_EQ(Column(w->ADOQueryBill, "BeQty"), (std::vector<std::string>{"1", "0"}));
    EXPECT_EQ(Column(w->ADOQueryBill, "NotQty"), (std::vector<std::string>{"1", "0"}));
    EXPECT_EQ(footer(w.get(), "BookQty"), "2");
    EXPECT_EQ(w->LbCaption->Caption(), "借书日期: 从2011-05-01 到 2011-05-15");
    SaveFormPng(w.get(), std::string(BUILD_DIR) + "/test-output/screens/loan-statistics-footer.png");
    const std::string pdf = PdfTarget("loan-statistics.pdf");
    w->N1Click(nullptr);
    const auto pages = PdfPages(pdf);
    ListInIndex("loan-statistics.pdf", "loans by top-level class with its title", int(pages.size()),
                "图书借阅分类统计");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("图书借阅分类统计"), std::string::npos);
    EXPECT_NE(pages[0].find("测试图书馆"), std::string::npos);
}

TEST_F(StatisticsTest, childrenOfATypedClassAndAnUnknownCodeListsTheClassesWithoutParent) {
    std::unique_ptr<TFrmQryBorrowS> w(new TFrmQryBorrowS(Application));
    ShowAndActivate(w.get());
    w->DateFrom->SetDate(EncodeDate(2011, 4, 1));
    SendText(w->EditSort, "A");
    EXPECT_EQ(w->EditSort->Hint(), "000001");
    SendClick(w->BtFind);
    EXPECT_EQ(Column(w->ADOQueryBill, "Sortcode"), (std::vector<std::string>{"A1", "A2"}));
    EXPECT_EQ(Column(w->ADOQueryBill, "BookQty"), (std::vector<std::string>{"2", "0"}));
    EXPECT_EQ(w->LbCaption->Caption(), "借书日期: 从2011-04-01 到 2011-05-15");
    // No class has the code: its key is empty, and the classes whose
    // parent is empty (none here) are listed, without a message.
    SendText(w->EditSort, "Z");
    EXPECT_EQ(w->EditSort->Hint(), "");
    SendClick(w->BtFind);
    EXPECT_EQ(Column(w->ADOQueryBill, "Sortcode"), (std::vector<std::string>{}));
    EXPECT_TRUE(script.Shown().empty());
    // Back from a dialog the chosen dates stay.
    script.ExpectForm("TFrmBorrowStatChart", mrCancel);
    SendClick(w->BtChart);
    EXPECT_EQ(w->DateFrom->Date(), EncodeDate(2011, 4, 1));
}

// A class code typed that no class has said "无此类别" and listed nothing.
TEST_F(StatisticsTest, holdingsOfAnUnknownClassCodeListTheClassesWithAnEmptyParent) {
    Exec("insert into Type (sKey, SortCode, SortName, ParentKey) values ('0009', 'Q', '未归类', '')");
    Exec("update Bookinfo set SortCode='Q' where Code='B1'");
    std::unique_ptr<TFrmQryBookDataS> w(new TFrmQryBookDataS(Application));
    ShowAndActivate(w.get());
    SendText(w->EditSort, "NOSUCH");
    SendClick(w->BtFind);
    EXPECT_TRUE(script.Shown().empty());
    EXPECT_EQ(Column(w->ADOQueryBill, "Sortcode"), (std::vector<std::string>{"Q"}));
    EXPECT_EQ(Column(w->ADOQueryBill, "BookQty"), (std::vector<std::string>{"1"}));
}

TEST_F(StatisticsTest, holdingsByState) {
    Exec("update Bookinfo set IsOut='外借' where Code='B2'");
    Exec("update Bookinfo set IsOut='' where Code='B1'");
    std::unique_ptr<TFrmQryBookDataS> w(new TFrmQryBookDataS(Application));
    ShowAndActivate(w.get());
    EXPECT_EQ(Column(w->ADOQueryBill, "BookQty"), (std::vector<std::string>{"2", "1"}));
    EXPECT_EQ(footer(w.get(), "BookSum"), "￥60.00");
    w->CmbState->SetText("在馆");
    SendClick(w->BtFind);
    EXPECT_EQ(Column(w->ADOQueryBill, "BookQty"), (std::vector<std::string>{"1", "1"}));
    w->CmbState->SetText("外借");
    SendClick(w->BtFind);
    EXPECT_EQ(Column(w->ADOQueryBill, "BookQty"), (std::vector<std::string>{"1", "0"}));
    EXPECT_EQ(footer(w.get(), "BookQty"), "1");
}

// The 状态 list opened, a letter no state begins with typed into it, then
// Enter: the filter stays empty and every book is counted. Enter used to
// take the row the list had left highlighted, the first one unseen or the
// one the pointer had passed, and count only the books in that state.
struct StateTypedCase {
    const char* name;
    int pointerOnRow; // -1: the pointer stays on the box's arrow
};

class StateTypedInOpenList : public StatisticsTest, public ::testing::WithParamInterface<StateTypedCase> {};

TEST_P(StateTypedInOpenList, letterNoStateBeginsWithKeepsTheFilter) {
    Exec("update Bookinfo set IsOut='外借' where Code='B2'");
    Exec("update Bookinfo set IsOut='' where Code='B1'");
    std::unique_ptr<TFrmQryBookDataS> w(new TFrmQryBookDataS(Application));
    ShowAndActivate(w.get());
    ASSERT_EQ(Column(w->ADOQueryBill, "BookQty"), (std::vector<std::string>{"2", "1"}));
    SendClick(w->CmbState, w->CmbState->Width() - 6, w->CmbState->Height() / 2);
    if (GetParam().pointerOnRow >= 0) PointAtOpenListRow(w->CmbState, GetParam().pointerOnRow);
    SendKeyToOpenList(w->CmbState, 'X');
    SendKeyToOpenList(w->CmbState, VK_RETURN);
    SendClick(w->BtFind);
    EXPECT_EQ(w->CmbState->Text(), "");
    EXPECT_EQ(Column(w->ADOQueryBill, "BookQty"), (std::vector<std::string>{"2", "1"}));
    EXPECT_EQ(footer(w.get(), "BookQty"), "3");
}

INSTANTIATE_TEST_SUITE_P(Rows, StateTypedInOpenList,
                         ::testing::Values(StateTypedCase{"pointerOnTheArrow", -1},
                                           StateTypedCase{"pointerOnAnotherRow", 1}),
                         RowName());

TEST_F(StatisticsTest, chartDrawsAPieFirstAndKeepsItsKindWhenTheColumnChanges) {
    std::unique_ptr<TFrmQryBorrowS> w(new TFrmQryBorrowS(Application));
    ShowAndActivate(w.get());
    int kind = 0, points = 0;
    std::string field, firstKind, mark;
    script.ExpectForm("TFrmBorrowStatChart", mrCancel, {}, [&](TCustomForm* f) {
        auto* c = static_cast<TFrmBorrowStatChart*>(f);
        firstKind = c->DBChart->Series(0)->ClassName();
        mark = c->DBChart->Series(0)->MarkText(0);
        SendClick(c->SbtType2);
        SendKey(c->CmbItem, VK_DOWN);
        SendKey(c->CmbItem, VK_DOWN);
        kind = c->ChartKind;
        field = c->ValueField;
        points = c->DBChart->Series(0)->Count();
        SaveFormPng(c, std::string(BUILD_DIR) + "/test-output/screens/loan-statistics-chart.png");
    });
    SendClick(w->BtChart);
    EXPECT_EQ(firstKind, "TPieSeries");
    EXPECT_EQ(mark, "A 100 %");
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(field, "NotQty");
    EXPECT_EQ(points, 2);
}

// The loans of a book whose number no class begins stand as 未归类, with
// no code: the chart's slice and its legend read only " 33.33 %". The bars'
// and the line's legend was a square naming nothing, and their marks said
// the count alone.
TEST_F(StatisticsTest, chartNamesTheUnclassifiedPointAndTheSeriesItDraws) {
    Exec("insert into Bookinfo (Code, Name, SortCode, BookPrice) values ('B9', '书九', 'X9', 5)");
    Exec("insert into Borrowinfo (Code, Rcode, State, BorrowDate, ReturnDate, ExceedDay, ExceedFund, IsPay, Operator) "
         "values ('B9', 'R3', '未还', '2011-05-06', '2011-06-05', 0, 0, 0, '管理员')");
    std::unique_ptr<TFrmQryBorrowS> w(new TFrmQryBorrowS(Application));
    ShowAndActivate(w.get());
    ASSERT_EQ(Column(w->ADOQueryBill, "Sortcode"), (std::vector<std::string>{"A", "B1", ""}));
    ASSERT_EQ(Column(w->ADOQueryBill, "BookQty"), (std::vector<std::string>{"2", "0", "1"}));
    std::vector<std::string> labels, marks, titles, barMarks;
    std::vector<std::string> printed;
    script.ExpectForm("TFrmBorrowStatChart", mrCancel, {}, [&](TCustomForm* f) {
        auto* c = static_cast<TFrmBorrowStatChart*>(f);
        TChartSeries* pie = c->DBChart->Series(0);
        for (int i = 0; i < pie->Count(); ++i) labels.push_back(pie->XLabel(i)), marks.push_back(pie->MarkText(i));
        SendClick(c->SbtType2);
        TChartSeries* bars = c->DBChart->Series(0);
        titles.push_back(bars->Title());
        for (int i = 0; i < bars->Count(); ++i) barMarks.push_back(bars->MarkText(i));
        const std::string pdf = PdfTarget("loan-statistics-chart-bars.pdf");
        c->DBChart->Print();
        printed = PdfPages(pdf);
        SaveFormPng(c, std::string(BUILD_DIR) + "/test-output/screens/loan-statistics-chart-bars.png");
        SendClick(c->SbtType3);
        titles.push_back(c->DBChart->Series(0)->Title());
        SendKey(c->CmbItem, VK_DOWN);
        SendKey(c->CmbItem, VK_DOWN);
        titles.push_back(c->DBChart->Series(0)->Title());
        SaveFormPng(c, std::string(BUILD_DIR) + "/test-output/screens/loan-statistics-chart-line.png");
    });
    SendClick(w->BtChart);
    EXPECT_EQ(labels, (std::vector<std::string>{"A", "B1", "未归类"}));
    EXPECT_EQ(marks, (std::vector<std::string>{"A 66.67 %", "B1 0 %", "未归类 33.33 %"}));
    EXPECT_EQ(barMarks, marks);
    EXPECT_EQ(titles, (std::vector<std::string>{"借书数", "借书数", "未还数"}));
    ASSERT_EQ(printed.size(), 1u);
    for (const char* shown : {"借书数", "A 66.67 %", "未归类 33.33 %"})
        EXPECT_NE(printed[0].find(shown), std::string::npos) << shown << " in\n" << printed[0];
}

// The loan statistics over the shipped class tree's 22 top classes, every
// one lent, and a book no class takes (未归类): the chart window's pie
// named A to T in its legend and no more, its marks lay on each other,
// and R's slice was white on the window's white.
TEST_F(StatisticsTest, chartOfTheShippedClassesNamesAndColoursEveryClassApart) {
    const std::string letters = "ABCDEFGHIJKNOPQRSTUVXZ";
    Exec("delete from Type; delete from Borrowinfo; delete from Bookinfo");
    std::string types, books, loans;
    for (size_t i = 0; i < letters.size(); ++i) {
        const std::string c(1, letters[i]), key = (i < 10 ? "00000" : "0000") + std::to_string(i);
        types += std::string(types.empty() ? "" : ", ") + "('" + key + "', '00', '" + c + "', '类" + c + "')";
        for (size_t n = 0; n <= (i * 7) % 5; ++n) {
            const std::string code = c + std::to_string(n);
            books += std::string(books.empty() ? "" : ", ") + "('" + code + "', '书', '" + c + "1', 10)";
            loans += std::string(loans.empty() ? "" : ", ") + "('" + code +
                     "', 'R12', '未还', '2011-05-02', '2011-06-01', 0, 0, 0, '管理员')";
        }
    }
    Exec("insert into Type (sKey, ParentKey, SortCode, SortName) values " + types);
    Exec("insert into Bookinfo (Code, Name, SortCode, BookPrice) values " + books + ", ('W1', '书', 'W9', 5)");
    Exec("insert into Borrowinfo (Code, Rcode, State, BorrowDate, ReturnDate, ExceedDay, ExceedFund, IsPay, Operator) "
         "values " + loans + ", ('W1', 'R12', '未还', '2011-05-02', '2011-06-01', 0, 0, 0, '管理员')");
    std::unique_ptr<TFrmQryBorrowS> w(new TFrmQryBorrowS(Application));
    ShowAndActivate(w.get());
    std::vector<std::string> legend, marks;
    std::vector<TColor> colours;
    TColor ground = clNone;
    std::vector<std::string> overlaps;
    script.ExpectForm("TFrmBorrowStatChart", mrCancel, {}, [&](TCustomForm* f) {
        auto* c = static_cast<TFrmBorrowStatChart*>(f);
        const TChartLayout drawn = c->DBChart->Layout(c->DBChart->Width(), c->DBChart->Height());
        ground = drawn.Background;
        for (const auto& e : drawn.Legend) legend.push_back(e.Text), colours.push_back(e.Color);
        for (const auto& m : drawn.Marks) marks.push_back(m.Text);
        std::vector<TChartLayout::Item> all = drawn.Legend;
        all.insert(all.end(), drawn.Marks.begin(), drawn.Marks.end());
        for (size_t i = 0; i < all.size(); ++i)
            for (size_t j = i + 1; j < all.size(); ++j) {
                const TRect &a = all[i].Box, &b = all[j].Box;
                if (a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom)
                    overlaps.push_back(all[i].Text + " / " + all[j].Text);
            }
        SaveFormPng(c, std::string(BUILD_DIR) + "/test-output/screens/loan-statistics-chart-classes.png");
    });
    SendClick(w->BtChart);
    std::vector<std::string> classes;
    for (char c : letters) classes.push_back(std::string(1, c));
    classes.push_back("未归类");
    EXPECT_EQ(legend, classes);
    EXPECT_EQ(marks.size(), 23u);
    EXPECT_EQ(overlaps, std::vector<std::string>{});
    for (size_t i = 0; i < colours.size(); ++i) {
        const int dr = GetRValue(colours[i]) - GetRValue(ground), dg = GetGValue(colours[i]) - GetGValue(ground),
                  db = GetBValue(colours[i]) - GetBValue(ground);
        EXPECT_GE(dr * dr + dg * dg + db * db, 120 * 120) << legend[i] << " on the ground";
    }
}

// The class picker of each statistics window, opened the three ways the
// hint names: F5 or "+" in the class box, or the button beside it. The
// chosen class fills the box (its key in the hint), the key opening the
// picker types nothing, and the next find lists that class's children.
struct PickerRow {
    const char* name;
    std::function<TMDIBaseQuery*(TComponent*)> make;
    Word key; // 0: the button
};
void PrintTo(const PickerRow& r, std::ostream* os) { *os << r.name; }

class StatisticsPicker : public StatisticsTest, public ::testing::WithParamInterface<PickerRow> {
protected:
    std::unique_ptr<TMDIBaseQuery> w;
    TEdit* box = nullptr;
    void SetUp() override {
        StatisticsTest::SetUp();
        w.reset(GetParam().make(Application));
        ShowAndActivate(w.get());
        box = dynamic_cast<TEdit*>(w->FindComponent("EditSort"));
        ASSERT_NE(box, nullptr);
    }
    void TearDown() override {
        w.reset();
        StatisticsTest::TearDown();
    }
    void openPicker() {
        if (GetParam().key)
            SendKey(box, GetParam().key);
        else
            SendClick(dynamic_cast<TControl*>(w->FindComponent("SpeedButton1")));
    }
};

TEST_P(StatisticsPicker, choiceFillsTheBoxAndTheNextFindListsItsChildren) {
    SendClick(box);
    script.ExpectForm("TFrmSortSet", mrNone, {}, [](TCustomForm* f) {
        auto* picker = static_cast<TFrmSortSet*>(f);
        picker->Tvtemp->SetSelected(picker->FindParentNode("000001"));
        SendClick(picker->TbtOk);
    });
    openPicker();
    EXPECT_TRUE(script.Unused().empty()) << "the picker did not open";
    EXPECT_EQ(box->Text(), "A");
    EXPECT_EQ(box->Hint(), "000001");
    EXPECT_TRUE(box->Focused());
    SendClick(w->BtFind);
    EXPECT_EQ(Column(w->ADOQueryBill, "Sortcode"), (std::vector<std::string>{"A1", "A2"}));
}

TEST_P(StatisticsPicker, pickerClosedWithoutAChoiceKeepsTheBox) {
    SendText(box, "B1");
    script.ExpectForm("TFrmSortSet", mrCancel);
    openPicker();
    EXPECT_TRUE(script.Unused().empty()) << "the picker did not open";
    EXPECT_EQ(box->Text(), "B1");
    EXPECT_EQ(box->Hint(), "0002");
}

INSTANTIATE_TEST_SUITE_P(
    Windows, StatisticsPicker,
    ::testing::Values(
        PickerRow{"bookLoansF5", [](TComponent* o) -> TMDIBaseQuery* { return new TFrmQryBorrowS(o); }, VK_F5},
        PickerRow{"periodicalLoansPlus", [](TComponent* o) -> TMDIBaseQuery* { return new TFrmQryBorrowqS(o); },
                  VK_ADD},
        PickerRow{"bookHoldingsButton", [](TComponent* o) -> TMDIBaseQuery* { return new TFrmQryBookDataS(o); }, 0},
        PickerRow{"periodicalHoldingsF5", [](TComponent* o) -> TMDIBaseQuery* { return new TFrmQryMagzDataS(o); },
                  VK_F5}),
    RowName());

} // namespace
