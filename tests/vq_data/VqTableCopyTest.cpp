// The import's readers over files made here: .xlsx written by openpyxl
// (and a large one by libxlsxwriter), a committed .xls fixture, .dbf
// written with shapelib. The spreadsheet's failure message goes through
// the dialog seam.
#include "vq/data/VqTableCopy.h"

#include "DialogSeam.h"
#include "Gbk.h"
#include "SysUtils.h"
#include "support/TestNames.h"
#include "vq/VqMemTable.h"

#include <gtest/gtest.h>
#include <shapefil.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>

namespace {

// Debian's openpyxl, whatever python3 comes first on the PATH.
constexpr const char* kPython = "/usr/bin/python3";

// Each test gets its own temporary directory and a fresh table owned by the fixture; whatever the
// seam script reports through OnFailure is recorded with ADD_FAILURE, which is non-fatal, so the
// rest of the test's checks still run.
class SheetImport : public ::testing::Test {
protected:
    TSeamScript script;
    std::string dir_;
    std::unique_ptr<TVqMemTable> table_;

    void SetUp() override {
        script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        // The trailing delimiter lets every helper build a file path as dir_ + name.
        dir_ = IncludeTrailingPathDelimiter(GetTempFileName() + "_sheets");
        ForceDirectories(dir_);
        table_ = std::make_unique<TVqMemTable>(nullptr);
    }
    // Writes an .xlsx whose first sheet holds rows (Python literals); a
    // cell "f:FORMULA=VALUE" becomes a formula whose cached value is VALUE.
    std::string xlsx(const std::string& name, const std::string& rowsLiteral) {
        const std::string path = dir_ + name;
        // This local script shadows the fixture's dialog script inside this method, and every call
        // writes the same make.py, so each workbook overwrites the previous generator.
        const std::string script = dir_ + "make.py";
        // openpyxl saves to path.tmp and stores formulas without a cached result, so the zip is
        // copied entry by entry and sheet1.xml gets VALUE written into each formula's empty or
        // missing v element; the three replacements cover the three forms that element can take.
        // Cached values are keyed by formula text, so two cells with the same formula get the last
        // value given. Strings are forced to type 's' so that a text such as '=1+1' is not turned
        // into a formula.
        std::ofstream(script)
            << "import openpyxl, datetime, zipfile, re, shutil\n"
               "wb = openpyxl.Workbook(); ws = wb.active\n"
               "formulas = {}\n"
               "for r, row in enumerate(" +
                   rowsLiteral +
                   ", start=1):\n"
                   "    for c, v in enumerate(row, start=1):\n"
                   "        if v is None: continue\n"
                   "        if isinstance(v, str) and v.startswith('f:'):\n"
                   "            f, val = v[2:].split('=')\n"
                   "            ws.cell(r, c, '=' + f); formulas[f] = val\n"
                   "        else:\n"
                   "            cell = ws.cell(r, c, v)\n"
                   "            if isinstance(v, str): cell.data_type = 's'\n"
                   "wb.save('" +
                   path +
                   ".tmp')\n"
                   "zin = zipfile.ZipFile('" +
                   path + ".tmp'); zout = zipfile.ZipFile('" + path +
                   "', 'w', zipfile.ZIP_DEFLATED)\n"
                   "for item in zin.infolist():\n"
                   "    data = zin.read(item.filename)\n"
                   "    if item.filename == 'xl/worksheets/sheet1.xml':\n"
                   "        s = data.decode()\n"
                   "        for f, val in formulas.items():\n"
                   "            s = s.replace('<f>' + f + '</f><v></v>', '<f>' + f + '</f><v>' + val + '</v>')\n"
                   "            s = s.replace('<f>' + f + '</f><v />', '<f>' + f + '</f><v>' + val + '</v>')\n"
                   "            s = s.replace('<f>' + f + '</f></c>', '<f>' + f + '</f><v>' + val + '</v></c>')\n"
                   "        data = s.encode()\n"
                   "    zout.writestr(item, data)\n"
                   "zout.close()\n";
        const std::string cmd = std::string(kPython) + " " + script;
        // EXPECT rather than ASSERT keeps the test running so that the import's own checks still
        // report.
        EXPECT_EQ(std::system(cmd.c_str()), 0) << "openpyxl could not write " << path;
        return path;
    }
    std::vector<std::string> fieldNames() const {
        std::vector<std::string> names;
        // Names come in field index order, which is the order the import created them.
        for (int i = 0; i < table_->FieldCount(); ++i) names.push_back(table_->Fields().Fields(i)->FieldName());
        return names;
    }
    // Row r (from 1) of field name; "<null>" for a null.
    std::string value(int r, const std::string& name) {
        // The cursor is walked from the first record, so r = 1 is the first record; this leaves
        // the table positioned on row r.
        table_->First();
        for (int i = 1; i < r; ++i) table_->Next();
        TField* f = table_->FieldByName(name);
        return f->IsNull() ? "<null>" : f->AsString();
    }
};

// Six header columns: 书名 twice, a blank '   ' caption in column 4, then 定价 and 登记日期. The last
// row's formula cell E2+E3 carries the cached value 47.5, which is 35.5 + 12.
const char* kBooks = "[['书名', '书名', '作者', '   ', '定价', '登记日期'],"
                     " ['红楼梦', '上册', '曹雪芹', 'x', 35.5, datetime.date(2003, 1, 31)],"
                     " ['=1+1', None, '  空格  ', None, 12, 'f:E2+E3=47.5']]";

TEST_F(SheetImport, xlsxHeaderRowNamesTextFieldsAndBlankHeaderSkipsItsColumn) {
    // The arguments are the header row, the first column, how many columns past the first to read
    // (5 gives columns 1 to 6), and the record count.
    ExcelToMemTable(xlsx("books.xlsx", kBooks), 1, 1, 5, 2, table_.get());
    // The second 书名 becomes 书名1, and the blank-captioned column is dropped, so six columns give
    // five fields.
    EXPECT_EQ(fieldNames(), (std::vector<std::string>{"书名", "书名1", "作者", "定价", "登记日期"}));
    EXPECT_EQ(table_->FieldByName("书名")->DataType(), ftString);
    // 100 is the width a text field gets when none of its cells is longer; see the 150-character
    // case below.
    EXPECT_EQ(table_->FieldByName("书名")->Size(), 100);
    EXPECT_EQ(table_->RecordCount(), 2);
    EXPECT_EQ(value(1, "书名"), "红楼梦");
    // Numbers arrive as their text, so 35.5 reads back as "35.5".
    EXPECT_EQ(value(1, "定价"), "35.5");
    EXPECT_TRUE(script.Shown().empty());
}

// The wizard converts registration dates from serial day numbers.
TEST_F(SheetImport, xlsxDateCellGivesItsSerialDayNumber) {
    ExcelToMemTable(xlsx("books.xlsx", kBooks), 1, 1, 5, 2, table_.get());
    EXPECT_EQ(value(1, "登记日期"), "37652");
    // This ties the expected 37652 to the program's own date encoding rather than to a literal
    // alone.
    EXPECT_EQ(EncodeDate(2003, 1, 31), 37652);
}

// Cells were read as formula text, so a computed cell imported "=E2+E3".
TEST_F(SheetImport, formulaCellGivesItsValueNotTheFormula) {
    ExcelToMemTable(xlsx("books.xlsx", kBooks), 1, 1, 5, 2, table_.get());
    // Record 2 is sheet row 3, whose formula cell holds the cached 47.5.
    EXPECT_EQ(value(2, "登记日期"), "47.5");
}

TEST_F(SheetImport, textStartingWithEqualsStaysTextAndCellsAreNotTrimmed) {
    ExcelToMemTable(xlsx("books.xlsx", kBooks), 1, 1, 5, 2, table_.get());
    // '=1+1' was written as a string cell, so it must come back as text; the None gap reads as
    // null and the spaces around 空格 survive.
    EXPECT_EQ(value(2, "书名"), "=1+1");
    EXPECT_EQ(value(2, "书名1"), "<null>");
    EXPECT_EQ(value(2, "作者"), "  空格  ");
}

// A third equal header used to fail the whole import.
TEST_F(SheetImport, repeatedHeadersAreNumberedOneTwo) {
    ExcelToMemTable(xlsx("dup.xlsx", "[['书名', '书名', '书名'], ['a', 'b', 'c']]"), 1, 1, 2, 1, table_.get());
    EXPECT_EQ(fieldNames(), (std::vector<std::string>{"书名", "书名1", "书名2"}));
    EXPECT_EQ(value(1, "书名2"), "c");
}

TEST_F(SheetImport, columnCountTwoStillReadsTheThirdColumn) {
    // Two columns past the first gives columns 1 to 3, so 'd' is left out.
    ExcelToMemTable(xlsx("three.xlsx", "[['a', 'b', 'c', 'd'], [1, 2, 3, 4]]"), 1, 1, 2, 1, table_.get());
    EXPECT_EQ(fieldNames(), (std::vector<std::string>{"a", "b", "c"}));
}

// The first-column box of the wizard used to have no effect.
TEST_F(SheetImport, firstColumnIsHonoured) {
    // Starting at column 3 with one more column gives c and d, and a and b are not read.
    ExcelToMemTable(xlsx("three.xlsx", "[['a', 'b', 'c', 'd'], [1, 2, 3, 4]]"), 1, 3, 1, 1, table_.get());
    EXPECT_EQ(fieldNames(), (std::vector<std::string>{"c", "d"}));
    EXPECT_EQ(value(1, "c"), "3");
}

// Texts were cut silently at 100 characters.
TEST_F(SheetImport, longCellWidensItsFieldInsteadOfBeingCut) {
    const std::string longText(150, 'k');
    // Zero columns past the first reads column 1 alone; its 150 characters give a field of size
    // 150.
    ExcelToMemTable(xlsx("long.xlsx", "[['摘要'], ['" + longText + "']]"), 1, 1, 0, 1, table_.get());
    EXPECT_EQ(table_->FieldByName("摘要")->Size(), 150);
    EXPECT_EQ(value(1, "摘要"), longText);
}

TEST_F(SheetImport, headerInALaterRowStartsThere) {
    // The header is taken from row 3, so 围城 in row 4 is the first record and rows 1 and 2 are
    // ignored.
    ExcelToMemTable(xlsx("later.xlsx", "[['标题'], [], ['书名'], ['围城']]"), 3, 1, 0, 1, table_.get());
    EXPECT_EQ(value(1, "书名"), "围城");
}

TEST_F(SheetImport, xlsFixtureReadsNamesValuesAndDates) {
    // The committed .xls has the same layout as kBooks; 12 must read as "12" and the date as the
    // same serial 37652.
    ExcelToMemTable(SOURCE_DIR "/tests/vq_data/fixtures/books.xls", 1, 1, 5, 2, table_.get());
    EXPECT_EQ(fieldNames(), (std::vector<std::string>{"书名", "书名1", "作者", "定价", "登记日期"}));
    EXPECT_EQ(value(1, "书名"), "红楼梦");
    EXPECT_EQ(value(1, "定价"), "35.5");
    EXPECT_EQ(value(1, "登记日期"), "37652");
    EXPECT_EQ(value(2, "书名"), "=1+1");
    EXPECT_EQ(value(2, "定价"), "12");
    EXPECT_TRUE(script.Shown().empty());
}

TEST_F(SheetImport, unreadableFileSaysSoAndLeavesTheTableEmpty) {
    const std::string path = dir_ + "notasheet.xlsx";
    // Plain text under an .xlsx name cannot be opened as a workbook.
    AtomicWriteFile(path, "just text");
    // The expected text is queued together with the button that answers it; Unused() being empty
    // afterwards proves the dialog was actually shown.
    script.ExpectMessage("没有发现Excel,或是设置有误!", IDOK);
    ExcelToMemTable(path, 1, 1, 5, 2, table_.get());
    EXPECT_FALSE(table_->Active());
    EXPECT_EQ(table_->FieldDefs().Count(), 0);
    EXPECT_TRUE(script.Unused().empty());
}

// A workbook whose sheet breaks off in the middle of a cell: the reader
// names the damage, the import says it, nothing is half loaded.
TEST_F(SheetImport, sheetCutOffMidwayIsRefusedWithItsCause) {
    const std::string good = xlsx("cut.xlsx", "[['书名'], ['红楼梦'], ['水浒传']]");
    const std::string path = dir_ + "cut-broken.xlsx";
    const std::string py = dir_ + "cut.py";
    // '<row r="3"' is 10 bytes, so keeping 12 more bytes from its start stops two bytes into row
    // 3's tag, and 水浒传 is lost mid-element.
    std::ofstream(py) << "import zipfile\n"
                         "zin = zipfile.ZipFile('" + good + "'); zout = zipfile.ZipFile('" + path +
                             "', 'w', zipfile.ZIP_DEFLATED)\n"
                             "for item in zin.infolist():\n"
                             "    data = zin.read(item.filename)\n"
                             "    if item.filename == 'xl/worksheets/sheet1.xml':\n"
                             "        data = data[:data.index(b'<row r=\"3\"') + 12]\n"
                             "    zout.writestr(item, data)\n"
                             "zout.close()\n";
    ASSERT_EQ(std::system((std::string(kPython) + " " + py).c_str()), 0);
    try {
        // ReadSheet alone must throw the reader's own cause, which the import then shows after its
        // 该Excel文件无法导入： prefix.
        ReadSheet(path);
        ADD_FAILURE() << "a cut sheet was read";
    } catch (const EVqSheetError& e) {
        EXPECT_STREQ(e.what(), "表格的 XML 已损坏");
    }
    script.ExpectMessage("该Excel文件无法导入：表格的 XML 已损坏", IDOK);
    ExcelToMemTable(path, 1, 1, 1, 2, table_.get());
    EXPECT_FALSE(table_->Active());
    EXPECT_TRUE(script.Unused().empty());
}

// 200,000 rows of books as a spreadsheet program writes them: shared
// strings, numbers, a few MB of zip that inflate nine times over. The
// bounds on what a workbook may inflate to, and on what a sheet may hold,
// leave such a workbook room to spare.
TEST_F(SheetImport, twoHundredThousandRowsOfBooksImportWhole) {
    constexpr int kRows = 200000;
    const std::string path = dir_ + "large.xlsx";
    // Written with libxlsxwriter instead of openpyxl to produce 200,000 rows of shared strings
    // quickly; rows are zero-based here, so row 0 is the header.
    lxw_workbook* wb = workbook_new(path.c_str());
    ASSERT_NE(wb, nullptr);
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    const char* headers[] = {"条码", "书名", "作者", "出版社", "定价"};
    for (int c = 0; c < 5; ++c) worksheet_write_string(ws, 0, lxw_col_t(c), headers[c], nullptr);
    for (int i = 0; i < kRows; ++i) {
        const lxw_row_t r = lxw_row_t(i + 1);
        char code[16];
        // Codes run from B0000000 to B0199999; 16 bytes hold the 8 characters and the terminator.
        std::snprintf(code, sizeof code, "B%07d", i);
        worksheet_write_string(ws, r, 0, code, nullptr);
        worksheet_write_string(ws, r, 1, ("图书名称" + std::to_string(i)).c_str(), nullptr);
        worksheet_write_string(ws, r, 2, ("作者" + std::to_string(i % 500)).c_str(), nullptr);
        worksheet_write_string(ws, r, 3, ("出版社" + std::to_string(i % 300)).c_str(), nullptr);
        // Prices are 10 + i % 90 + 0.5: for i = 0 that gives 10.5, and for i = 199999, where i %
        // 90 = 19, it gives 29.5.
        worksheet_write_number(ws, r, 4, 10 + i % 90 + 0.5, nullptr);
    }
    // The file is only written when the workbook is closed, so this has to succeed before the
    // import reads it.
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);

    // Four columns past the first reads all five.
    ExcelToMemTable(path, 1, 1, 4, kRows, table_.get());
    EXPECT_TRUE(script.Shown().empty());
    ASSERT_EQ(table_->RecordCount(), kRows);
    EXPECT_EQ(value(1, "条码"), "B0000000");
    EXPECT_EQ(value(1, "定价"), "10.5");
    // Last() reaches the final record directly, whereas value() would step through Next 199,999
    // times; 199999 % 500 = 499 and 199999 % 300 = 199 give the expected author and press.
    table_->Last();
    EXPECT_EQ(table_->FieldByName("条码")->AsString(), "B0199999");
    EXPECT_EQ(table_->FieldByName("书名")->AsString(), "图书名称199999");
    EXPECT_EQ(table_->FieldByName("作者")->AsString(), "作者499");
    EXPECT_EQ(table_->FieldByName("出版社")->AsString(), "出版社199");
    EXPECT_EQ(table_->FieldByName("定价")->AsString(), "29.5");
}

// A repeated caption takes the first numbered name no field has yet,
// letter case aside, whatever the other captions are; as many alike as
// the table holds still make one.
struct CaptionNamesRow {
    const char* name;
    std::vector<std::string> captions;
    std::vector<std::string> fields;
};

// Produces n captions; when numbered is set, the first keeps its name and the rest get suffixes 1
// to n-1, so alike("书名", 3, true) gives 书名, 书名1, 书名2.
std::vector<std::string> alike(const std::string& caption, int n, bool numbered) {
    std::vector<std::string> v{caption};
    for (int i = 1; i < n; ++i) v.push_back(numbered ? caption + std::to_string(i) : caption);
    return v;
}

class CaptionNames : public SheetImport, public ::testing::WithParamInterface<CaptionNamesRow> {};

TEST_P(CaptionNames, areTheFirstNumberedNamesNotTaken) {
    const CaptionNamesRow& row = GetParam();
    std::string header, cells;
    // Builds Python list literals: a header of the captions and one data row of 'x' per caption,
    // where the trailing comma is valid Python.
    for (const std::string& c : row.captions) {
        header += "'" + c + "', ";
        cells += "'x', ";
    }
    // One less than the caption count, because the third argument counts columns past the first.
    ExcelToMemTable(xlsx("captions.xlsx", "[[" + header + "], [" + cells + "]]"), 1, 1, int(row.captions.size()) - 1, 1,
                    table_.get());
    EXPECT_TRUE(script.Shown().empty());
    EXPECT_EQ(fieldNames(), row.fields);
    EXPECT_EQ(table_->RecordCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CaptionNames,
    ::testing::Values(CaptionNamesRow{"threeAlike", {"书名", "书名", "书名"}, {"书名", "书名1", "书名2"}},
                      CaptionNamesRow{"aNumberedNameTakenByACaption", {"A", "A1", "A", "A"}, {"A", "A1", "A2", "A3"}},
                      CaptionNamesRow{"aNumberedNameTakenLater", {"A", "A", "A1"}, {"A", "A1", "A11"}},
                      CaptionNamesRow{"letterCaseAside", {"isbn", "ISBN", "Isbn1"}, {"isbn", "ISBN1", "Isbn11"}},
                      CaptionNamesRow{"asManyAlikeAsATableHolds", alike("书名", MemTableFieldLimit, false),
                                      alike("书名", MemTableFieldLimit, true)}),
    RowName());

// 取消 while a workbook is read, heard through the reading's progress: the
// reading stops at its next step, the table is left closed as after a
// refusal, and nothing is said. Read to its end, the progress comes to
// the whole, never going back.
struct StoppedReadingRow {
    const char* name;
    bool xls;
    // Stop is said once the progress passes this many thousandths (-1: at
    // once); none: never.
    std::optional<int64_t> stopPast;
};

class StoppedReading : public SheetImport, public ::testing::WithParamInterface<StoppedReadingRow> {};

TEST_P(StoppedReading, leavesTheTableClosedAndSaysNothing) {
    const StoppedReadingRow& row = GetParam();
    // The .xlsx case generates a header plus 3000 rows through a Python list comprehension inside
    // the literal.
    const std::string path = row.xls ? std::string(SOURCE_DIR "/tests/vq_data/fixtures/books.xls")
                                     : xlsx("many.xlsx", "[['书名', '作者']] + [['书%d' % i, '作者%d' % i] for i "
                                                         "in range(3000)]");
    const int rows = row.xls ? 2 : 3000;
    std::vector<int64_t> heard;
    // Progress is reported in thousandths out of a total of 1000; the callback answers true to go
    // on, so with -1 the first report, whose done is at least 0, already says stop.
    const bool read = ExcelToMemTable(path, 1, 1, 1, rows, table_.get(), [&](int64_t done, int64_t total) {
        EXPECT_EQ(total, 1000);
        heard.push_back(done);
        return !row.stopPast || done <= *row.stopPast;
    });
    EXPECT_TRUE(script.Shown().empty());
    ASSERT_FALSE(heard.empty());
    // Reports must never go back, so the whole sequence is non-decreasing.
    EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()));
    if (!row.stopPast) {
        EXPECT_TRUE(read);
        // Read to its end, the last report is exactly the whole and every row is a record.
        EXPECT_EQ(heard.back(), 1000);
        EXPECT_EQ(table_->RecordCount(), rows);
        return;
    }
    EXPECT_FALSE(read);
    EXPECT_GT(heard.back(), *row.stopPast);
    // Only the report that was answered with stop may lie past the threshold; a second one means
    // the reading carried on.
    EXPECT_EQ(std::count_if(heard.begin(), heard.end(), [&](int64_t d) { return d > *row.stopPast; }), 1)
        << "the reading went on after it was told to stop";
    EXPECT_FALSE(table_->Active());
    EXPECT_EQ(table_->FieldDefs().Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, StoppedReading,
                         ::testing::Values(StoppedReadingRow{"whileTheWorkbookIsRead", false, -1},
                                           StoppedReadingRow{"whileAnXlsIsRead", true, -1},
                                           StoppedReadingRow{"whileTheRecordsAreMade", false, 700},
                                           StoppedReadingRow{"readToTheEnd", false, std::nullopt},
                                           StoppedReadingRow{"anXlsReadToTheEnd", true, std::nullopt}),
                         RowName());

// ----------------------------------------------------------------- dBase

class DbfImport : public SheetImport {};

TEST_F(DbfImport, fieldsAndRecordsComeOverWithTheirTypes) {
    const std::string path = dir_ + "books.dbf";
    // Field names and texts are passed through Utf8ToGbk, so the reader has to turn GBK bytes back
    // into 书名 and 红楼梦.
    DBFHandle h = DBFCreateEx(path.c_str(), "LDID/77");
    ASSERT_NE(h, nullptr);
    DBFAddNativeFieldType(h, Utf8ToGbk("书名").c_str(), 'C', 20, 0);
    // A numeric field with 2 decimals must become ftCurrency, while QTY with 0 decimals becomes
    // ftInteger.
    DBFAddNativeFieldType(h, "PRICE", 'N', 10, 2);
    DBFAddNativeFieldType(h, "QTY", 'N', 4, 0);
    DBFAddNativeFieldType(h, "LENT", 'L', 1, 0);
    DBFAddNativeFieldType(h, "REGDATE", 'D', 8, 0);
    DBFWriteStringAttribute(h, 0, 0, Utf8ToGbk("红楼梦").c_str());
    DBFWriteDoubleAttribute(h, 0, 1, 35.5);
    DBFWriteIntegerAttribute(h, 0, 2, 3);
    DBFWriteLogicalAttribute(h, 0, 3, 'T');
    char regDate[] = "20030131";
    // A date field holds its 8 characters as YYYYMMDD, written raw here.
    DBFWriteAttributeDirectly(h, 0, 4, regDate);
    DBFWriteStringAttribute(h, 1, 0, "Go");
    // Record 2 has a null price and a null date; PRICE must read as null rather than zero.
    DBFWriteNULLAttribute(h, 1, 1);
    DBFWriteIntegerAttribute(h, 1, 2, 0);
    DBFWriteLogicalAttribute(h, 1, 3, 'F');
    DBFWriteNULLAttribute(h, 1, 4);
    DBFClose(h);

    EXPECT_FALSE(CopyTableToMemTable(path, table_.get()));
    EXPECT_EQ(fieldNames(), (std::vector<std::string>{"书名", "PRICE", "QTY", "LENT", "REGDATE"}));
    EXPECT_EQ(table_->FieldByName("书名")->DataType(), ftString);
    EXPECT_EQ(table_->FieldByName("PRICE")->DataType(), ftCurrency);
    EXPECT_EQ(table_->FieldByName("QTY")->DataType(), ftInteger);
    EXPECT_EQ(table_->FieldByName("LENT")->DataType(), ftBoolean);
    EXPECT_EQ(table_->FieldByName("REGDATE")->DataType(), ftDate);
    ASSERT_EQ(table_->RecordCount(), 2);
    table_->First();
    EXPECT_EQ(table_->FieldByName("书名")->AsString(), "红楼梦");
    // Currency's raw value is scaled by 10000, so 35.5 is 355000.
    EXPECT_EQ(table_->FieldByName("PRICE")->AsCurrency(), Currency::FromRaw(355000));
    EXPECT_EQ(table_->FieldByName("QTY")->AsInteger(), 3);
    EXPECT_TRUE(table_->FieldByName("LENT")->AsBoolean());
    EXPECT_EQ(table_->FieldByName("REGDATE")->AsDateTime(), EncodeDate(2003, 1, 31));
    table_->Next();
    EXPECT_TRUE(table_->FieldByName("PRICE")->IsNull());
    EXPECT_FALSE(table_->FieldByName("LENT")->AsBoolean());
}

TEST_F(DbfImport, missingFileReachesTheCaller) {
    // A missing file is thrown to the caller as EDatabaseError, not shown in a dialog.
    EXPECT_THROW(CopyTableToMemTable(dir_ + "none.dbf", table_.get()), EDatabaseError);
}

TEST(SharedDataModule, routinesGiveTheirFailureValuesWithoutIt) {
    Variant v = 5;
    // With no shared data module, QueryValues gives 0 and leaves v at 5, and the copy to SQL
    // Server gives false.
    EXPECT_EQ(QueryValues("select 1", v, true), 0);
    EXPECT_EQ(v.AsInteger(), 5);
    EXPECT_FALSE(CopyTableToSqlServer(nullptr, "T"));
}

} // namespace

namespace {

// The sheet keeps its texts end to end; these cases catch a cell that
// points at the wrong stretch once rows arrive out of order, a shared text
// that is not the one numbered, and an empty text taken for no cell.
TEST(SheetStore, cellsKeepTheirTextsWhateverOrderRowsArriveIn) {
    // AddShared returns the number of the text it stores, and SetShared places a text by that
    // number; rows are filled out of order on purpose, with row 2 before row 1 and row 3 last.
    TVqSheet sheet;
    const int title = sheet.AddShared("红楼梦");
    const int author = sheet.AddShared("曹雪芹");
    sheet.Set(2, 1, "35.5");
    sheet.SetShared(1, 3, author);
    // A cell set to an empty text counts as present, unlike (1,2), which was never set.
    sheet.Set(1, 1, "");
    sheet.SetShared(2, 4, title);
    sheet.Set(1, 5, "=1+1");
    sheet.SetShared(3, 2, title);
    sheet.Set(2, 2, "上册");
    sheet.SetShared(1, 9, 7); // no such shared text: the cell stays empty

    struct Row {
        int row, col;
        bool present;
        const char* text;
    };
    const Row rows[] = {{1, 1, true, ""},     {1, 2, false, ""},    {1, 3, true, "曹雪芹"}, {1, 5, true, "=1+1"},
                        {2, 1, true, "35.5"}, {2, 2, true, "上册"}, {2, 3, false, ""},      {2, 4, true, "红楼梦"},
                        {3, 2, true, "红楼梦"}, {1, 9, false, ""},  {4, 1, false, ""},      {0, 1, false, ""}};
    for (const Row& r : rows) {
        const TVqSheetCell cell = sheet.Cell(r.row, r.col);
        EXPECT_EQ(cell.present, r.present) << r.row << "," << r.col;
        EXPECT_EQ(cell.text, r.text) << r.row << "," << r.col;
    }
    // The row count is the highest row given a cell, here 3.
    EXPECT_EQ(sheet.RowCount(), 3);
}

} // namespace
