// Money in the query windows as a librarian meets it, opened from the main
// menu: the holdings statistics add prices up, the daily intake lists show
// them. 59 copies at 12.30 are worth 725.70, which prices added up as plain
// numbers make 725.699999999999; 0.10 and 0.20 are worth 0.30; a price of
// 0.10 is money, not "0.1". Each money column shows its amounts with two
// decimals in the grid, in its footer and on paper, and the workbook the
// window exports holds the same amounts (read back with openpyxl).
#include "QueryFixture.h"

#include "Menus.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "app/core/uBaseQuery.h"
#include "app/core/uMain.h"
#include "gridlib/grid/DBGridEh.h"
#include "support/MainWindowStart.h"
#include "vq_export/ExportFixture.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Every cell of the workbook's first sheet below the title row, as
// "title<TAB>value", the value as Python writes the number back.
const char* kCells = R"PY(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
titles = [c.value for c in ws[1]]
for c, title in enumerate(titles, 1):
    for r in range(2, ws.max_row + 1):
        print("%s\t%r" % (title, ws.cell(row=r, column=c).value))
)PY";

struct MoneyRow {
    const char* name;
    const char* menuItem;
    const char* form;
    std::vector<std::string> fields; // the money columns, by field
    std::vector<std::string> titles; // and by title
    std::vector<std::string> shown;  // each row's cells, "|" between
    const char* footer;              // of the first field; "" when none
    std::vector<std::vector<std::string>> exported; // per field, per row
};

class MoneyColumns : public QueryFixture, public ::testing::WithParamInterface<MoneyRow> {
protected:
    TFrmMain* main = nullptr;

    void SetUp() override {
        QueryFixture::SetUp();
        Exec("delete from AcctInfo");
        Exec("insert into AcctInfo (CorpName, IfFine, IfExcced, PerFine, PerFine1) "
             "values ('测试图书馆', 1, 0, 0.5, 0.3)");
        Exec("insert into Type (sKey, SortCode, SortName, ParentKey) values "
             "('0001', 'A', '文学', '00'), ('0002', 'B', '历史', '00')");
        for (const char* items : {"Bookinfo", "Magzinfo"}) {
            Exec(std::string("with recursive n(i) as (select 1 union all select i+1 from n where i<59) "
                             "insert into ") +
                 items +
                 " (Code, Name, SortCode, BookPrice, AvePrice, RegDate) "
                 "select printf('A%02d', i), '书', 'A', 12.3, 12.3, '2011-05-01' from n");
            Exec(std::string("insert into ") + items +
                 " (Code, Name, SortCode, BookPrice, AvePrice, RegDate) values "
                 "('X1', '书', 'B', 0.1, 0.07, '2011-05-15'), ('X2', '书', 'B', 0.2, 0.15, '2011-05-15')");
        }
    }
    void TearDown() override {
        delete main;
        ProcessEvents();
        QueryFixture::TearDown();
    }

    static TColumnEh* columnOf(TDBGridEh* g, const std::string& field) {
        for (int i = 0; i < g->Columns()->Count(); ++i)
            if (SameText(g->Columns()->Items(i)->FieldName(), field)) return g->Columns()->Items(i);
        return nullptr;
    }
};

TEST_P(MoneyColumns, showTwoDecimalsOfTheExactSumAndExportTheSameAmount) {
    const MoneyRow& row = GetParam();
    ASSERT_TRUE(StartMainWindow(script, main, "Admin", EncodeDate(2011, 5, 15)));
    const std::string book = std::string(row.name) + "-money.xlsx";
    const std::string workbook = PrintDir() + book;
    std::filesystem::remove(workbook);
    const std::string pdf = PdfTarget(std::string(row.name) + "-money.pdf");
    std::vector<std::string> shown, cellsShown;
    std::string footer;
    std::vector<std::string> pages;
    script.ExpectForm(row.form, mrCancel, {}, [&](TCustomForm* f) {
        auto* w = static_cast<TMDIBaseQuery*>(f);
        TDBGridEh* g = w->DBGridEh1;
        std::vector<TColumnEh*> columns;
        for (const std::string& field : row.fields) {
            columns.push_back(columnOf(g, field));
            ASSERT_NE(columns.back(), nullptr) << field;
        }
        TDataSet* ds = w->ADOQueryBill;
        for (ds->First(); !ds->Eof(); ds->Next()) {
            std::string cells;
            for (size_t i = 0; i < columns.size(); ++i) {
                cellsShown.push_back(g->CellDisplayText(columns[i]));
                cells += (i ? "|" : "") + cellsShown.back();
            }
            shown.push_back(cells);
        }
        ds->First();
        footer = g->GetFooterValue(0, columns[0]);
        SendClick(w->BtPrint);
        ClickMenuItem("打印报表");
        pages = PdfPages(pdf);
        script.ExpectFile(TSeamKind::SaveDialog, workbook);
        SendClick(w->BtPrint);
        ClickMenuItem("导出Excel");
    });
    ChooseMenuItem(main, main->Item(row.menuItem));
    ASSERT_TRUE(script.Unused().empty()) << row.form << " did not open, or did not export";
    ListInIndex(std::string(row.name) + "-money.pdf", "money columns with two decimals", int(pages.size()),
                "测试图书馆");
    ListInIndex(book, "workbook of the money columns, amounts as shown", 0, "");

    EXPECT_EQ(shown, row.shown);
    EXPECT_EQ(footer, row.footer);
    std::string paper;
    for (const std::string& p : pages) paper += p;
    for (const std::string& cell : cellsShown) EXPECT_NE(paper.find(cell), std::string::npos) << cell << " not on paper";
    const std::string out = RunPython(kCells, workbook);
    for (size_t i = 0; i < row.titles.size(); ++i) {
        std::vector<std::string> cells;
        const std::string key = row.titles[i] + "\t";
        for (size_t from = 0, end; (end = out.find('\n', from)) != std::string::npos; from = end + 1)
            if (out.compare(from, key.size(), key) == 0)
                cells.push_back(out.substr(from + key.size(), end - from - key.size()));
        EXPECT_EQ(cells, row.exported[i]) << row.titles[i] << "\n" << out;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, MoneyColumns,
    ::testing::Values(
        MoneyRow{"bookHoldings", "NQryBookSort", "TFrmQryBookDataS", {"BookSum"}, {"金额"},
                 {"￥725.70", "￥0.30"}, "￥726.00", {{"725.7", "0.3"}}},
        MoneyRow{"periodicalHoldings", "NQryMagzSort", "TFrmQryMagzDataS", {"BookSum"}, {"金额"},
                 {"￥725.70", "￥0.30"}, "￥726.00", {{"725.7", "0.3"}}},
        MoneyRow{"bookIntake", "NDayIn", "TFrmQryDayIn", {"BookPrice", "AvePrice"}, {"价格", "成本价"},
                 {"￥0.10|￥0.07", "￥0.20|￥0.15"}, "", {{"0.1", "0.2"}, {"0.07", "0.15"}}},
        MoneyRow{"periodicalIntake", "N37", "TFrmQryDayIn1", {"BookPrice", "AvePrice"}, {"价格", "成本价"},
                 {"￥0.10|￥0.07", "￥0.20|￥0.15"}, "", {{"0.1", "0.2"}, {"0.07", "0.15"}}}),
    RowName());

} // namespace
