// The query windows' "导出Excel": the second grid library's grid written as
// a workbook under the name the save dialog gave, read back with openpyxl.
#include "GridFixture.h"

#include "gridlib/grid/DBGridEh.h"
#include "vq/export/VQExcelExport.h"
#include "vq_export/ExportFixture.h"

namespace {

// The script loads the written workbook's active sheet and prints its size, then one line per cell
// (coordinate, repr of the value, Python type name, bold or "-", number format), then each column
// width. The tests search this output for whole lines, so each print format has to match the
// expected strings exactly.
const char* kCells = R"PY(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
print("dims", ws.max_row, ws.max_column)
for row in ws.iter_rows():
    for c in row:
        print(c.coordinate, repr(c.value), type(c.value).__name__, "bold" if c.font.b else "-", c.number_format)
for k, d in sorted(ws.column_dimensions.items()):
    print("width", k, d.width)
)PY";

// Hides the base fixture's grid and puts a TDBGridEh on the same form, bound to the fixture's data
// source. A seam script answers the windows that the export opens, and each test lists in advance
// the windows it expects.
class GridEhExportTest : public VQDBGridTest {
protected:
    void SetUp() override {
        VQDBGridTest::SetUp();
        grid->SetVisible(false);
        eh = new TDBGridEh(form);
        eh->SetName("DBGridEh1");
        eh->SetParent(form);
        eh->SetBounds(0, 0, 500, 300);
        // Stored columns out of field order, the second one hidden.
        AddEh("Name", "书名", 120);
        // The export must leave this column out. The expected sheet has 3 columns, Name, Amount
        // and OnLoan, in the order AddEh was called.
        AddEh("Code", "条码", 60)->SetVisible(false);
        AddEh("Amount", "金额", 66);
        AddEh("OnLoan", "在借", 40);
        eh->SetDataSource(src);
        script = std::make_unique<TSeamScript>();
        // A script mismatch is reported as a failure of the running test.
        script->OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    }
    void TearDown() override {
        // Any expectation still unused means the export never showed a window the test scripted.
        EXPECT_TRUE(script->Unused().empty()) << "an expected window did not show";
        script.reset();
        VQDBGridTest::TearDown();
    }
    // Appends the column after the existing ones, so the sheet's column order is the order of
    // these calls.
    TColumnEh* AddEh(const std::string& field, const std::string& caption, int width) {
        TColumnEh* c = eh->Columns()->Add();
        c->SetFieldName(field);
        c->Title()->SetCaption(caption);
        c->SetWidth(width);
        return c;
    }
    TDBGridEh* eh = nullptr;
    std::unique_ptr<TSeamScript> script;
};

TEST_F(GridEhExportTest, writesTheVisibleColumnsUnderTheChosenName) {
    const std::string file = OutputDir("exports") + "/query-grid.xlsx";
    // Removes any earlier output, so the later checks only see what this run wrote.
    std::filesystem::remove(file);
    // Leaves the cursor on record 4 before the export. The final check shows the export still ends
    // on record 1.
    table->SetRecNo(4);
    // The scripted save dialog answers with this path, and the export writes the workbook there.
    script->ExpectFile(TSeamKind::SaveDialog, file);
    EXPECT_TRUE(TVQExcelExport::ExportDBGridEh("", "", eh));
    const std::string x = RunPython(kCells, file);
    // 7 rows is the header plus six records; 3 is the visible column count.
    EXPECT_NE(x.find("dims 7 3"), std::string::npos) << x;
    // 金额 is money in the grid (a currency field), so money in the sheet.
    for (const char* line : {"A1 '书名' str bold General", "B1 '金额' str bold General", "C1 '在借' str bold General",
                             "A2 '红楼梦' str - @", "B2 10 int - #,##0.00_ ", "C2 True bool - General",
                             "A7 '聊斋志异' str - @", "B7 60 int - #,##0.00_ ", "C7 False bool - General",
                             "width A 20", "width B 11"})
        EXPECT_NE(x.find(line), std::string::npos) << line << "\n" << x;
    // The grid shows the first record afterwards, as after every export.
    EXPECT_EQ(table->RecNo(), 1);
}

TEST_F(GridEhExportTest, cancelledSaveDialogWritesNothing) {
    const std::string file = OutputDir("exports") + "/query-grid-cancelled.xlsx";
    std::filesystem::remove(file);
    // The final false makes the dialog report a cancel, so the export returns false before
    // writing.
    script->ExpectFile(TSeamKind::SaveDialog, file, false);
    EXPECT_FALSE(TVQExcelExport::ExportDBGridEh("", "", eh));
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(GridEhExportTest, closedDataSetSaysWhyAndWritesNothing) {
    const std::string file = OutputDir("exports") + "/query-grid-closed.xlsx";
    std::filesystem::remove(file);
    // With the table closed, the save dialog is still answered. The export then shows a failure
    // message, which the script acknowledges with IDOK, and returns false without creating the
    // file.
    table->Close();
    script->ExpectFile(TSeamKind::SaveDialog, file);
    script->ExpectMessage("导出Excel失败：数据集没有打开", IDOK);
    EXPECT_FALSE(TVQExcelExport::ExportDBGridEh("", "", eh));
    EXPECT_FALSE(std::filesystem::exists(file));
}

} // namespace
