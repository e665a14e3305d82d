// The import's readers over files that claim more than they hold: a cell
// far beyond any sheet, a column of sixteen letters, a row number past the
// format, a zip whose directory declares a part of gigabytes, a part whose
// few compressed bytes inflate to hundreds of megabytes, a dBase header
// that counts records the file does not have. Each is refused with the
// import's message, or read for what is really there, at once and in
// little memory. The workbooks are zipped by python3 from parts written
// here, so the damage is exactly the one named.
#include "vq/data/VqTableCopy.h"

#include "DialogSeam.h"
#include "Gbk.h"
#include "SysUtils.h"
#include "support/AddressSpaceLimit.h"
#include "support/TestNames.h"
#include "vq/VqMemTable.h"

#include <gtest/gtest.h>
#include <shapefil.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

class HostileFiles : public ::testing::Test {
protected:
    TSeamScript script;
    std::string dir_;
    std::unique_ptr<TVqMemTable> table_;

    void SetUp() override {
        script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        dir_ = IncludeTrailingPathDelimiter(GetTempFileName() + "_hostile");
        ForceDirectories(dir_);
        table_ = std::make_unique<TVqMemTable>(nullptr);
    }
    // A part of a workbook that inflates enormously: head, then mebibytes
    // MiB of one letter (which deflate packs about a thousand to one),
    // then tail.
    struct Bomb {
        std::string part, head, tail;
        int mebibytes = 0;
    };
    // A workbook of one sheet whose <sheetData> is rowsXml, inline strings
    // only; with a bomb, its part replaces the one of that name or joins.
    std::string workbook(const std::string& name, const std::string& rowsXml, const Bomb* bomb = nullptr) {
        const std::string path = dir_ + name;
        const std::string sheet = dir_ + name + ".sheet.xml";
        std::ofstream(sheet) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                "<sheetData>"
                             << rowsXml << "</sheetData></worksheet>";
        std::string bombArgs;
        if (bomb) {
            std::ofstream(dir_ + name + ".head", std::ios::binary) << bomb->head;
            std::ofstream(dir_ + name + ".tail", std::ios::binary) << bomb->tail;
            bombArgs = " '" + bomb->part + "' '" + dir_ + name + ".head' '" + dir_ + name + ".tail' " +
                       std::to_string(bomb->mebibytes);
        }
        const std::string py = dir_ + name + ".py";
        std::ofstream(py)
            << "import zipfile, sys\n"
               "parts = {'[Content_Types].xml': '<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
               "content-types\"/>',\n"
               "  'xl/workbook.xml': '<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/"
               "2006/main\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
               "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>',\n"
               "  'xl/_rels/workbook.xml.rels': '<Relationships xmlns=\"http://schemas.openxmlformats.org/"
               "package/2006/relationships\"><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>"
               "</Relationships>',\n"
               "  'xl/worksheets/sheet1.xml': open(sys.argv[2], 'rb').read()}\n"
               "bomb = sys.argv[3] if len(sys.argv) > 3 else None\n"
               "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED, compresslevel=9)\n"
               "for name, data in parts.items():\n"
               "    if name != bomb: z.writestr(name, data)\n"
               "if bomb:\n"
               "    with z.open(bomb, 'w') as f:\n"
               "        f.write(open(sys.argv[4], 'rb').read())\n"
               "        letters = b'a' * (1 << 20)\n"
               "        for _ in range(int(sys.argv[6])): f.write(letters)\n"
               "        f.write(open(sys.argv[5], 'rb').read())\n"
               "z.close()\n";
        const std::string cmd = "/usr/bin/python3 " + py + " '" + path + "' '" + sheet + "'" + bombArgs;
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        return path;
    }
    static std::string cell(const std::string& ref, const std::string& text) {
        return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
    }
    // Row `row` holding the captions 列1 to 列n from column A on.
    static std::string captions(int row, int n) {
        std::string xml = "<row r=\"" + std::to_string(row) + "\">";
        for (int c = 1; c <= n; ++c) xml += "<c t=\"inlineStr\"><is><t>列" + std::to_string(c) + "</t></is></c>";
        return xml + "</row>";
    }
    // The two books every workbook here starts with.
    static std::string books() {
        return "<row r=\"1\">" + cell("A1", "书名") + cell("B1", "作者") + "</row><row r=\"2\">" +
               cell("A2", "红楼梦") + cell("B2", "曹雪芹") + "</row><row r=\"3\">" + cell("A3", "围城") +
               cell("B3", "钱锺书") + "</row>";
    }
    std::vector<std::string> column(const std::string& name) {
        std::vector<std::string> v;
        for (table_->First(); !table_->Eof(); table_->Next()) {
            TField* f = table_->FieldByName(name);
            v.push_back(f->IsNull() ? "<null>" : f->AsString());
        }
        return v;
    }
    void expectRefused(const std::string& path, const std::string& cause) {
        try {
            ReadSheet(path);
            ADD_FAILURE() << "the damaged workbook was read";
        } catch (const EVqSheetError& e) {
            EXPECT_EQ(std::string(e.what()), cause);
        }
        script.ExpectMessage(SheetRefusedMessage(cause), IDOK);
        ExcelToMemTable(path, 1, 1, 1, 2, table_.get());
        EXPECT_FALSE(table_->Active());
        EXPECT_TRUE(script.Unused().empty()) << "the import said nothing";
    }
    // A workbook whose one shared text, the bytes of textFile, shows in
    // every cell of `rows` rows of `cols` columns under a header row 列1,
    // 列2, ...: what a spreadsheet keeps once and the import copies.
    std::string sharedTextWorkbook(const std::string& name, const std::string& text, int rows, int cols) {
        const std::string path = dir_ + name;
        std::ofstream(dir_ + name + ".text", std::ios::binary) << text;
        const std::string py = dir_ + name + ".py";
        std::ofstream(py)
            << "import zipfile, sys\n"
               "text, rows, cols = open(sys.argv[2], 'rb').read(), int(sys.argv[3]), int(sys.argv[4])\n"
               "ns = 'xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"'\n"
               "head = ''.join('<c t=\"inlineStr\"><is><t>列%d</t></is></c>' % (c + 1) for c in range(cols))\n"
               "body = ('<row>' + '<c t=\"s\"><v>0</v></c>' * cols + '</row>') * rows\n"
               "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
               "z.writestr('xl/workbook.xml', '<workbook ' + ns + ' xmlns:r=\"http://schemas.openxmlformats.org/"
               "officeDocument/2006/relationships\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/>"
               "</sheets></workbook>')\n"
               "z.writestr('xl/_rels/workbook.xml.rels', '<Relationships xmlns=\"http://schemas.openxmlformats.org/"
               "package/2006/relationships\"><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>"
               "</Relationships>')\n"
               "z.writestr('xl/worksheets/sheet1.xml', '<worksheet ' + ns + '><sheetData><row>' + head + '</row>' + "
               "body + '</sheetData></worksheet>')\n"
               "z.writestr('xl/sharedStrings.xml', b'<sst ' + ns.encode() + b'><si><t>' + text + b'</t></si></sst>')\n"
               "z.close()\n";
        const std::string cmd = "/usr/bin/python3 " + py + " '" + path + "' '" + dir_ + name + ".text' " +
                                std::to_string(rows) + " " + std::to_string(cols);
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        return path;
    }
    // The bytes of text the table holds, all records and fields.
    size_t tableTextBytes() {
        size_t n = 0;
        for (table_->First(); !table_->Eof(); table_->Next())
            for (int i = 0; i < table_->FieldCount(); ++i) n += table_->Fields().Fields(i)->AsString().size();
        return n;
    }
};

struct DamagedSheetRow {
    const char* name;
    const char* extraRow; // after the books
    const char* cause;
};

class DamagedSheets : public HostileFiles, public ::testing::WithParamInterface<DamagedSheetRow> {};

// A 2 KB workbook with one cell at row 400,000,000 took gigabytes; a
// column of sixteen letters let an allocation failure escape the import.
TEST_P(DamagedSheets, cellReferencesBeyondTheSheetAreRefusedWithTheImportMessage) {
    const DamagedSheetRow& row = GetParam();
    expectRefused(workbook(std::string(row.name) + ".xlsx", books() + row.extraRow), row.cause);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DamagedSheets,
    ::testing::Values(
        DamagedSheetRow{"rowFourHundredMillion", "<row r=\"400000000\"><c r=\"A400000000\"><v>1</v></c></row>",
                        "行号有误: 400000000"},
        DamagedSheetRow{"cellPastTheLastRow", "<row r=\"4\"><c r=\"A1048577\"><v>1</v></c></row>",
                        "单元格引用有误: A1048577"},
        DamagedSheetRow{"sixteenLetterColumn", "<row r=\"4\"><c r=\"AAAAAAAAAAAAAAAA4\"><v>1</v></c></row>",
                        "单元格引用有误: AAAAAAAAAAAAAAAA4"},
        DamagedSheetRow{"columnPastXFD", "<row r=\"4\"><c r=\"XFE4\"><v>1</v></c></row>", "单元格引用有误: XFE4"},
        DamagedSheetRow{"rowNumberOverflowingAnInt", "<row r=\"99999999999\"><c><v>1</v></c></row>",
                        "行号有误: 99999999999"},
        DamagedSheetRow{"unnumberedCellsPastTheLastColumn",
                        "<row r=\"4\"><c r=\"XFD4\"><v>1</v></c><c><v>2</v></c></row>", "单元格超出了工作表的范围"}),
    RowName());

// A legal cell in the sheet's last row and column, far outside the block
// the wizard asks for, is not kept: the sheet holds the block alone.
TEST_F(HostileFiles, cellsOutsideTheWizardsBlockCostNothing) {
    const std::string path =
        workbook("far.xlsx", books() + "<row r=\"1048576\">" + cell("XFD1048576", "远") + "</row>");
    const TVqSheet block = ReadSheet(path, {1, 3, 1, 2});
    EXPECT_EQ(block.RowCount(), 3);
    EXPECT_FALSE(block.Cell(1048576, 16384).present);
    EXPECT_EQ(ReadSheet(path).Cell(1048576, 16384).text, "远") << "the whole sheet still has it";

    ExcelToMemTable(path, 1, 1, 1, 2, table_.get());
    EXPECT_EQ(column("书名"), (std::vector<std::string>{"红楼梦", "围城"}));
    EXPECT_TRUE(script.Shown().empty());
}

// Numbers a person types into the wizard are cut at the sheet's limits:
// a first row near the largest int once overflowed the block's end.
TEST_F(HostileFiles, wizardNumbersNearTheLargestIntReadNothingAndRaiseNothing) {
    const std::string path = workbook("books.xlsx", books());
    ExcelToMemTable(path, 2147483647, 2147483647, 2147483647, 2147483647, table_.get());
    EXPECT_FALSE(table_->Active());
    ExcelToMemTable(path, 1, 1, 2147483647, 2, table_.get());
    EXPECT_EQ(column("作者"), (std::vector<std::string>{"曹雪芹", "钱锺书"}));
    EXPECT_TRUE(script.Shown().empty());
}

// The import's table is a cell for every field of every record, filled
// or not. A workbook of 903 bytes, 20 captions and one cell in the sheet's
// last row made 1,048,575 records (907 MB, 30 s) without a word; with 100
// captions it passed 4 GB. The records times the fields are counted before
// the first record is made, and past the sheet's cell ceiling the import
// is refused naming the size, within far less memory than the table would
// take. The edges: no caption, one, many; no record, one; the sheet's last
// row and column; the wizard's numbers at the largest int.
struct TableSizeRow {
    const char* name;
    int captions;                      // 列1, 列2, ... in row 1
    const char* more;                  // the sheet's further rows
    int firstRow, firstCol, cols, rows; // the wizard's numbers
    int fields, records;               // of the table made; -1 records: none made
    const char* last;                  // the first field of the last record; "" not looked at
    const char* refusal;               // the cause shown; "" when nothing is shown
};

class ImportTableSize : public HostileFiles, public ::testing::WithParamInterface<TableSizeRow> {};

TEST_P(ImportTableSize, isCountedAsRecordsTimesFieldsBeforeTheFirstRecordIsMade) {
    const TableSizeRow& row = GetParam();
    const std::string path =
        workbook(std::string(row.name) + ".xlsx", (row.captions ? captions(1, row.captions) : "") + row.more);
    if (*row.refusal) script.ExpectMessage(SheetRefusedMessage(row.refusal), IDOK);
    bool read = false;
    {
        AddressSpaceLimit limit(size_t(256) << 20);
        read = ExcelToMemTable(path, row.firstRow, row.firstCol, row.cols, row.rows, table_.get());
    }
    EXPECT_EQ(script.Texts(),
              *row.refusal ? std::vector<std::string>{SheetRefusedMessage(row.refusal)} : std::vector<std::string>{});
    EXPECT_EQ(read, !*row.refusal);
    if (row.records < 0) {
        EXPECT_FALSE(table_->Active());
        EXPECT_EQ(table_->FieldDefs().Count(), 0);
        return;
    }
    ASSERT_TRUE(table_->Active());
    EXPECT_EQ(table_->FieldCount(), row.fields);
    EXPECT_EQ(table_->RecordCount(), row.records);
    if (*row.last) {
        table_->Last();
        TField* f = table_->Fields().Fields(0);
        EXPECT_EQ(f->IsNull() ? "<null>" : f->AsString(), row.last);
    }
}

constexpr int kLargestInt = 2147483647;
#define LAST_ROW_CELL "<row r=\"1048576\"><c r=\"A1048576\" t=\"inlineStr\"><is><t>远</t></is></c></row>"

INSTANTIATE_TEST_SUITE_P(
    Rows, ImportTableSize,
    ::testing::Values(
        TableSizeRow{"noCaption", 0, "<row r=\"2\"><c r=\"A2\"><v>1</v></c></row>", 1, 1, 19, 30, 0, -1, "", ""},
        TableSizeRow{"oneCaptionNoRecord", 1, "", 1, 1, 0, 0, 1, 0, "", ""},
        TableSizeRow{"oneCaptionOneRecord", 1, "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>红楼梦</t></is></c></row>",
                     1, 1, 0, 1, 1, 1, "红楼梦", ""},
        TableSizeRow{"manyCaptionsRecordsPastTheSheetsEnd", 20, "", 1, 1, 19, 30, 20, 30, "<null>", ""},
        TableSizeRow{"headerInTheLastRowAndColumn", 0,
                     "<row r=\"1048576\"><c r=\"XFD1048576\" t=\"inlineStr\"><is><t>远</t></is></c></row>", 1048576,
                     16384, kLargestInt, kLargestInt, 1, 0, "", ""},
        TableSizeRow{"recordInTheLastRowAndColumn", 0,
                     "<row r=\"1048575\"><c r=\"XFD1048575\" t=\"inlineStr\"><is><t>书名</t></is></c></row>"
                     "<row r=\"1048576\"><c r=\"XFD1048576\" t=\"inlineStr\"><is><t>远</t></is></c></row>",
                     1048575, 16384, 0, kLargestInt, 1, 1, "远", ""},
        TableSizeRow{"headerAtTheLargestInt", 1, "", kLargestInt, kLargestInt, kLargestInt, kLargestInt, 0, -1, "", ""},
        TableSizeRow{"headerInRowNought", 20, "", 0, 0, 19, 30, 0, -1, "", ""},
        TableSizeRow{"twentyCaptionsToTheLastRow", 20, LAST_ROW_CELL, 1, 1, 19, 1048575, 0, -1, "",
                     "表格有 1048575 行、20 列，共 20971500 个单元格，超过 16777216 个，不予读取"},
        TableSizeRow{"twentyCaptionsRowsTypedAsTheLargestInt", 20, LAST_ROW_CELL, 1, 1, 19, kLargestInt, 0, -1, "",
                     "表格有 1048575 行、20 列，共 20971500 个单元格，超过 16777216 个，不予读取"},
        TableSizeRow{"hundredCaptionsToTheLastRow", 100, LAST_ROW_CELL, 1, 1, 99, 1048575, 0, -1, "",
                     "表格有 1048575 行、100 列，共 104857500 个单元格，超过 16777216 个，不予读取"},
        // 97 x 172,961 is one cell more than the ceiling.
        TableSizeRow{"oneCellPastTheCeiling", 97, "", 1, 1, 96, 172961, 0, -1, "",
                     "表格有 172961 行、97 列，共 16777217 个单元格，超过 16777216 个，不予读取"}),
    RowName());

#undef LAST_ROW_CELL

// ----------------------------------------------------------------- dBase

std::string dbfOfThreeBooks(const std::string& path) {
    DBFHandle h = DBFCreateEx(path.c_str(), "LDID/77");
    DBFAddNativeFieldType(h, "NAME", 'C', 12, 0);
    DBFAddNativeFieldType(h, "QTY", 'N', 4, 0);
    const char* names[] = {"Fortress", "Dream", "Outlaws"};
    for (int i = 0; i < 3; ++i) {
        DBFWriteStringAttribute(h, i, 0, names[i]);
        DBFWriteIntegerAttribute(h, i, 1, i + 1);
    }
    DBFClose(h);
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void putLE32(std::string& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

// A 3 KB table declaring 185 million records looped while memory grew.
TEST_F(HostileFiles, dbfDeclaringMillionsOfRecordsGivesTheOnesItHolds) {
    const std::string path = dir_ + "claims.dbf";
    std::string bytes = dbfOfThreeBooks(path);
    putLE32(bytes, 4, 185000000);
    writeBytes(path, bytes);
    CopyTableToMemTable(path, table_.get());
    EXPECT_EQ(column("NAME"), (std::vector<std::string>{"Fortress", "Dream", "Outlaws"}));
}

// Cut inside the third record: two whole records are there.
TEST_F(HostileFiles, dbfCutInsideARecordGivesTheWholeOnes) {
    const std::string path = dir_ + "cut.dbf";
    std::string bytes = dbfOfThreeBooks(path);
    const size_t header = uint8_t(bytes[8]) | uint8_t(bytes[9]) << 8;
    const size_t record = uint8_t(bytes[10]) | uint8_t(bytes[11]) << 8;
    writeBytes(path, bytes.substr(0, header + 2 * record + 5));
    CopyTableToMemTable(path, table_.get());
    EXPECT_EQ(column("NAME"), (std::vector<std::string>{"Fortress", "Dream"}));
}

TEST_F(HostileFiles, dbfWhoseHeaderRunsPastTheFileIsRefused) {
    const std::string path = dir_ + "header.dbf";
    std::string bytes = dbfOfThreeBooks(path);
    bytes[8] = char(0xFF);
    bytes[9] = char(0x7F);
    writeBytes(path, bytes);
    try {
        CopyTableToMemTable(path, table_.get());
        ADD_FAILURE() << "the damaged table was read";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("dBase 表"), std::string::npos) << e.what();
    }
}

// A table of more fields than the import table holds was refused by the
// table in English, which the wizard showed as it stood.
TEST_F(HostileFiles, dbfWithMoreFieldsThanTheImportTableHoldsIsRefusedWithTheirCount) {
    const std::string path = dir_ + "wide.dbf";
    DBFHandle h = DBFCreateEx(path.c_str(), "LDID/77");
    ASSERT_NE(h, nullptr);
    for (int i = 1; i <= 257; ++i)
        ASSERT_GE(DBFAddNativeFieldType(h, ("F" + std::to_string(i)).c_str(), 'C', 1, 0), 0) << i;
    DBFWriteStringAttribute(h, 0, 0, "x");
    DBFClose(h);
    try {
        CopyTableToMemTable(path, table_.get());
        ADD_FAILURE() << "the table was read";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(std::string(e.what()), "dBase 表有 257 个字段，超过 256 个，不予读取: " + path);
    }
    EXPECT_FALSE(table_->Active());
}

// A damaged header naming two fields alike (or one not at all) made two
// columns share one store: reading them escaped as std::bad_variant_access.
struct DbfNameRow {
    const char* name;
    const char* secondField; // what the second field's name becomes
};

class HostileDbfNames : public HostileFiles, public ::testing::WithParamInterface<DbfNameRow> {};

TEST_P(HostileDbfNames, dbfWithoutOneNamePerFieldIsRefused) {
    const std::string path = dir_ + "names.dbf";
    std::string bytes = dbfOfThreeBooks(path);
    // The second field's descriptor: 32 bytes after the first, name first.
    const size_t at = 32 + 32;
    for (size_t i = 0; i < 11; ++i) bytes[at + i] = '\0';
    const std::string n = GetParam().secondField;
    for (size_t i = 0; i < n.size(); ++i) bytes[at + i] = n[i];
    writeBytes(path, bytes);
    try {
        CopyTableToMemTable(path, table_.get());
        ADD_FAILURE() << "the damaged table was read";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("dBase 表已损坏"), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileDbfNames,
                         ::testing::Values(DbfNameRow{"twoFieldsOfOneName", "NAME"},
                                           DbfNameRow{"oneNameInTwoCases", "name"},
                                           DbfNameRow{"fieldWithoutAName", ""}),
                         RowName());

// ------------------------------------------------------- declared sizes

// The zip's directory and the part's own header declare `value` for the
// part `name` in the field at `field` of the part's own header (14: its
// checksum, 22: its size); its data stays as it was.
void declarePartField(const std::string& path, const std::string& name, size_t field, uint32_t value) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string bytes = s.str();
    int patched = 0;
    for (size_t at = bytes.find(name); at != std::string::npos; at = bytes.find(name, at + 1)) {
        // The directory's entry holds the same fields two bytes further on.
        if (at >= 46 && bytes.compare(at - 46, 4, "PK\1\2") == 0) putLE32(bytes, at - 46 + field + 2, value), ++patched;
        if (at >= 30 && bytes.compare(at - 30, 4, "PK\3\4") == 0) putLE32(bytes, at - 30 + field, value), ++patched;
    }
    ASSERT_EQ(patched, 2) << name;
    writeBytes(path, bytes);
}

void declarePartSize(const std::string& path, const std::string& name, uint32_t size) {
    declarePartField(path, name, 22, size);
}

struct DeclaredPartRow {
    const char* name;
    const char* part; // the part declaring 4 GB; "" for the fixture as it is
    const char* cause;
};

class DeclaredParts : public HostileFiles, public ::testing::WithParamInterface<DeclaredPartRow> {};

// A workbook of 5 KB whose zip directory declared a part of 4 GB made the
// import take and fill 4 GB before refusing it, and with less memory to
// be had std::bad_alloc escaped the reader. Read here with little room.
TEST_P(DeclaredParts, aPartDeclaringGigabytesIsRefusedWithoutTakingThem) {
    const DeclaredPartRow& row = GetParam();
    std::string path;
    if (*row.part) {
        path = workbook(std::string(row.name) + ".xlsx", books());
        declarePartSize(path, row.part, 0xF8000000u);
    } else {
        path = SOURCE_DIR "/tests/vq_data/fixtures/declared-4gb-workbook.xlsx";
    }
    AddressSpaceLimit limit(size_t(512) << 20);
    expectRefused(path, row.cause);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DeclaredParts,
    ::testing::Values(DeclaredPartRow{"workbookPart", "xl/workbook.xml", "表格中的 xl/workbook.xml 已损坏"},
                      DeclaredPartRow{"relationshipsPart", "xl/_rels/workbook.xml.rels",
                                      "表格中的 xl/_rels/workbook.xml.rels 已损坏"},
                      DeclaredPartRow{"fixtureWithItsNamesDamagedToo", "", "表格中的 xl/workbook.xml 已损坏"}),
    RowName());

// ------------------------------------------------------ inflated parts

struct InflatedPartRow {
    const char* name;
    const char* part;
    int mebibytes; // of letters, under the 64 MiB of a part read whole
    const char* head;
    const char* tail;
    const char* cause; // "" when the workbook reads as if the part were small
};

class InflatedParts : public HostileFiles, public ::testing::WithParamInterface<InflatedPartRow> {};

// A workbook of 612 KB whose shared strings inflated to 600 MB took 75 s
// and 1.2 GB before the import could answer: the parts streamed through
// the XML parser had no bound at all, and those read whole one of 64 MB.
// Every part here is kept whole by the reader (a text, a cell, the part
// itself), so under a limit of 64 MiB the refusal shows it stopped long
// before.
TEST_P(InflatedParts, aPartInflatingFarPastItsCompressedBytesIsRefusedBeforeItsMemoryIsTaken) {
    const InflatedPartRow& row = GetParam();
    const Bomb bomb{row.part, row.head, row.tail, row.mebibytes};
    const std::string path = workbook(std::string(row.name) + ".xlsx", books(), &bomb);
    AddressSpaceLimit limit(size_t(64) << 20);
    if (*row.cause) {
        expectRefused(path, row.cause);
        return;
    }
    ExcelToMemTable(path, 1, 1, 1, 2, table_.get());
    EXPECT_EQ(column("书名"), (std::vector<std::string>{"红楼梦", "围城"}));
    EXPECT_TRUE(script.Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, InflatedParts,
    ::testing::Values(
        InflatedPartRow{"sharedStrings", "xl/sharedStrings.xml", 128,
                        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>",
                        "</t></si></sst>", "表格中的 xl/sharedStrings.xml 解压后超过压缩数据的 100 倍，不予读取"},
        InflatedPartRow{"sheet", "xl/worksheets/sheet1.xml", 128,
                        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>",
                        "</t></is></c></row></sheetData></worksheet>",
                        "表格中的 xl/worksheets/sheet1.xml 解压后超过压缩数据的 100 倍，不予读取"},
        InflatedPartRow{"workbook", "xl/workbook.xml", 48,
                        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                        "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets><!--",
                        "--></workbook>", "表格中的 xl/workbook.xml 解压后超过压缩数据的 100 倍，不予读取"},
        InflatedPartRow{"relationships", "xl/_rels/workbook.xml.rels", 48,
                        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                        "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/><!--",
                        "--></Relationships>",
                        "表格中的 xl/_rels/workbook.xml.rels 解压后超过压缩数据的 100 倍，不予读取"},
        // The import has no use for cell formats: the part is never opened.
        InflatedPartRow{"styles", "xl/styles.xml", 128,
                        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><!--",
                        "--></styleSheet>", ""}),
    RowName());

// A damaged part was read to its end, one parser error for every byte
// after the damage: a workbook of 1.2 MB was refused only after 99 s. The
// part is refused at its first error. Here 8 MiB of one letter follow the
// damage, far past the ratio a part may inflate to: a reader going on
// after the damage meets them and names them instead.
struct DamagedPartRow {
    const char* name;
    const char* part;
    const char* head; // up to the damage
    const char* damage;
    const char* tail;
};

class DamagedParts : public HostileFiles, public ::testing::WithParamInterface<DamagedPartRow> {};

TEST_P(DamagedParts, areReadNoFurtherThanTheirFirstError) {
    const DamagedPartRow& row = GetParam();
    const Bomb bomb{row.part, std::string(row.head) + row.damage, row.tail, 8};
    expectRefused(workbook(std::string(row.name) + ".xlsx", books(), &bomb), "表格的 XML 已损坏");
}

#define SHEET_HEAD                                                                                                    \
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"                       \
    "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>书名</t></is></c></row>"                                          \
    "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>"
#define SHEET_TAIL "</t></is></c></row></sheetData></worksheet>"
#define STRINGS_HEAD "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>"
#define STRINGS_TAIL "</t></si></sst>"

INSTANTIATE_TEST_SUITE_P(
    Rows, DamagedParts,
    ::testing::Values(
        DamagedPartRow{"controlCharacterInASheet", "xl/worksheets/sheet1.xml", SHEET_HEAD, "\x01", SHEET_TAIL},
        DamagedPartRow{"brokenUtf8InASheet", "xl/worksheets/sheet1.xml", SHEET_HEAD, "\xC3(", SHEET_TAIL},
        DamagedPartRow{"bareAmpersandInASheet", "xl/worksheets/sheet1.xml", SHEET_HEAD, "& ", SHEET_TAIL},
        DamagedPartRow{"unclosedElementInASheet", "xl/worksheets/sheet1.xml", SHEET_HEAD, "</is>", SHEET_TAIL},
        DamagedPartRow{"controlCharacterInSharedStrings", "xl/sharedStrings.xml", STRINGS_HEAD, "\x01",
                       STRINGS_TAIL}),
    RowName());

#undef SHEET_HEAD
#undef SHEET_TAIL
#undef STRINGS_HEAD
#undef STRINGS_TAIL

// A legal sheet of 3,000 rows, each with one cell in the last column:
// 120 KB of XML, compressed as any sheet is, yet read whole it took a row
// of 16,384 cells each, 750 MB. The limit's 256 MB fit under the address
// space given; the 750 MB do not. The block the wizard reads is not
// touched by it.
TEST_F(HostileFiles, aSheetNeedingMoreCellsThanTheLimitIsRefusedBeforeTakingThem) {
    std::string rows;
    for (int r = 4; r < 3004; ++r) {
        const std::string n = std::to_string(r);
        rows += "<row r=\"" + n + "\"><c r=\"XFD" + n + "\"><v>" + n + "</v></c></row>";
    }
    const std::string path = workbook("wide.xlsx", books() + rows);
    AddressSpaceLimit limit(size_t(384) << 20);
    try {
        ReadSheet(path);
        ADD_FAILURE() << "the sheet was read";
    } catch (const EVqSheetError& e) {
        EXPECT_STREQ(e.what(), "工作表的单元格超过 16777216 个，不予读取");
    }
    ExcelToMemTable(path, 1, 1, 1, 2, table_.get());
    EXPECT_EQ(column("作者"), (std::vector<std::string>{"曹雪芹", "钱锺书"}));
    EXPECT_TRUE(script.Shown().empty());
}

// The sheet's texts stop at 256 MB, however they arrive: 300 texts of
// 1 MB were all kept.
TEST(SheetStore, textsPastTheLimitAreRefusedAndTheCellsBeforeStay) {
    TVqSheet sheet;
    const std::string mebibyte(size_t(1) << 20, 'x');
    int kept = 0;
    try {
        for (; kept < 300; ++kept) sheet.AddShared(mebibyte);
        ADD_FAILURE() << "300 MB of text was kept";
    } catch (const EVqSheetError& e) {
        EXPECT_STREQ(e.what(), "表格中的文字超过 256 MB，不予读取");
    }
    EXPECT_LE(kept, 256);
    EXPECT_GT(kept, 250) << "the blocks the texts lie in cost more than the texts";
    EXPECT_EQ(sheet.SharedCount(), kept);
    sheet.SetShared(1, 1, kept - 1);
    EXPECT_EQ(sheet.Cell(1, 1).text.size(), mebibyte.size());
}

// A sheet whose first text was empty took the end of a list of no blocks
// for the place to keep it.
TEST_F(HostileFiles, anEmptyTextBeforeAnyOtherIsKeptAsEmpty) {
    const std::string path =
        workbook("empty-first.xlsx", "<row r=\"1\">" + cell("A1", "") + cell("B1", "作者") + "</row>");
    const TVqSheet sheet = ReadSheet(path);
    EXPECT_TRUE(sheet.Cell(1, 1).present);
    EXPECT_EQ(sheet.Cell(1, 1).text, "");
    EXPECT_EQ(sheet.Cell(1, 2).text, "作者");
}

// Every part is inflated by the reader itself, which must check what the
// zip's own reading checked: a sheet whose bytes do not give the checksum
// the zip declares has been damaged since it was written.
TEST_F(HostileFiles, aPartFailingItsChecksumIsRefused) {
    const std::string path = workbook("checksum.xlsx", books());
    declarePartField(path, "xl/worksheets/sheet1.xml", 14, 0x12345678u);
    expectRefused(path, "表格中的 xl/worksheets/sheet1.xml 已损坏");
}

// ------------------------------------------------------- shared texts

// A workbook of 106 KB whose one shared text of 9 MB shows in 300 cells:
// the import copied it into every cell and converted every copy to GBK,
// 2.8 GB and a minute and a half with the wizard's numbers (20 columns,
// 30 rows). Each cell now holds the head of the text its field takes
// (the text is letters, its comments dropped), and the whole import fits
// in less than a gigabyte.
TEST_F(HostileFiles, aSharedTextInHundredsOfCellsIsCutAtTheFieldsWidthBeforeItIsCopied) {
    const std::string path = SOURCE_DIR "/tests/vq_data/fixtures/sheet-shared-text-in-300-cells.xlsx";
    AddressSpaceLimit limit(size_t(768) << 20);
    ExcelToMemTable(path, 1, 1, 20, 30, table_.get());
    EXPECT_EQ(script.Texts(), std::vector<std::string>{});
    ASSERT_TRUE(table_->Active());
    ASSERT_EQ(table_->FieldCount(), 12);
    EXPECT_EQ(table_->FieldByName("列1")->Size(), SheetFieldWidthLimit);
    EXPECT_EQ(table_->RecordCount(), 30);
    table_->First();
    EXPECT_EQ(table_->FieldByName("列12")->AsString(), std::string(size_t(SheetFieldWidthLimit), 'a'));
    EXPECT_EQ(tableTextBytes(), 300 * size_t(SheetFieldWidthLimit));
}

// The widest field ends a text at whole characters: one of four GBK bytes
// (U+20000, beyond GBK) that the end would split stays out whole.
struct WidestFieldRow {
    const char* name;
    int letters;       // 'x's before the character
    const char* last;  // after them
    int keptLetters;   // 'x's the field keeps
    bool keepsLast;
    int width;         // the field's, in GBK bytes: the longest text it keeps
};

class WidestField : public HostileFiles, public ::testing::WithParamInterface<WidestFieldRow> {};

TEST_P(WidestField, cutsATextAtWholeCharactersOfItsWidth) {
    const WidestFieldRow& row = GetParam();
    const std::string text = std::string(size_t(row.letters), 'x') + row.last;
    ExcelToMemTable(sharedTextWorkbook("widest.xlsx", text, 2, 1), 1, 1, 0, 2, table_.get());
    EXPECT_TRUE(script.Shown().empty());
    EXPECT_EQ(table_->FieldByName("列1")->Size(), row.width);
    table_->First();
    EXPECT_EQ(table_->FieldByName("列1")->AsString(),
              std::string(size_t(row.keptLetters), 'x') + (row.keepsLast ? row.last : ""));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WidestField,
    ::testing::Values(WidestFieldRow{"fourByteCharacterEndingExactlyAtTheWidth", SheetFieldWidthLimit - 4,
                                     "\xF0\xA0\x80\x80", SheetFieldWidthLimit - 4, true, SheetFieldWidthLimit},
                      WidestFieldRow{"fourByteCharacterStraddlingTheWidth", SheetFieldWidthLimit - 2,
                                     "\xF0\xA0\x80\x80", SheetFieldWidthLimit - 2, false, SheetFieldWidthLimit - 2},
                      WidestFieldRow{"chineseCharacterOneByteTooMany", SheetFieldWidthLimit - 1, "书",
                                     SheetFieldWidthLimit - 1, false, SheetFieldWidthLimit - 1},
                      WidestFieldRow{"lettersExactlyAtTheWidth", SheetFieldWidthLimit, "", SheetFieldWidthLimit,
                                     true, SheetFieldWidthLimit}),
    RowName());

// What a field of each width keeps of a text, in GBK bytes: 书 takes two,
// U+20000 four.
struct FieldHeadRow {
    const char* name;
    const char* text;
    int width;
    const char* kept;
};

class FieldHead : public ::testing::TestWithParam<FieldHeadRow> {};

TEST_P(FieldHead, keepsWholeCharactersWithinTheWidth) {
    const FieldHeadRow& row = GetParam();
    EXPECT_EQ(SheetTextForField(row.text, row.width), row.kept);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FieldHead,
    ::testing::Values(FieldHeadRow{"widthNoneKeepsNothing", "红楼梦", 0, ""},
                      FieldHeadRow{"widthNoneOfAnEmptyText", "", 0, ""},
                      FieldHeadRow{"widthOneKeepsOneLetter", "ab", 1, "a"},
                      FieldHeadRow{"widthOneKeepsNoHalfOfAChineseCharacter", "红楼", 1, ""},
                      FieldHeadRow{"chineseExactlyAtTheWidth", "红楼梦", 6, "红楼梦"},
                      FieldHeadRow{"chineseOneByteShort", "红楼梦", 5, "红楼"},
                      FieldHeadRow{"fourByteCharacterStraddlingTheCut", "ab\xF0\xA0\x80\x80" "c", 4, "ab"},
                      FieldHeadRow{"fourByteCharacterEndingAtTheCut", "ab\xF0\xA0\x80\x80" "c", 6,
                                   "ab\xF0\xA0\x80\x80"},
                      FieldHeadRow{"shortTextWhole", "围城", 100, "围城"}),
    RowName());

// What the import says of a file it cannot use. A workbook it refuses
// names its cause; every refusal read "没有发现Excel,或是设置有误!", which
// blames a missing spreadsheet program. That message stays for a file
// that is no workbook at all.
//
// The import table holds 256 fields: a sheet with more captions was
// refused by the table in English, which the import swallowed into the
// message for a file that is no workbook, after numbering its captions in
// time cubic in their count when they were alike (16,384 took more than
// two minutes). A text of 1 MB shown in a million cells (a workbook of
// 249 KB) was measured cell by cell to the widest field's width before the
// copies were counted: more than 348 s before a word.
struct ImportMessageRow {
    const char* name;
    enum Kind {
        PlainText,
        ZipWithoutWorkbook,
        CellsPastTheCeiling,
        TextPastTheCeiling,
        CaptionsPastTheTable,
        AlikeCaptionsPastTheTable,
        TextInAMillionCells
    } kind;
    int cols, rows; // the wizard's numbers
    int roomMiB;    // of address space: less than what is refused would take
    const char* shown;
};

class ImportMessages : public HostileFiles, public ::testing::WithParamInterface<ImportMessageRow> {};

TEST_P(ImportMessages, sayWhyTheWorkbookIsRefused) {
    const ImportMessageRow& row = GetParam();
    std::string path;
    switch (row.kind) {
    case ImportMessageRow::PlainText:
        path = dir_ + "notes.xlsx";
        writeBytes(path, "书名,作者\n围城,钱锺书\n");
        break;
    case ImportMessageRow::ZipWithoutWorkbook:
        path = dir_ + "nobook.xlsx";
        ASSERT_EQ(std::system(("/usr/bin/python3 -c \"import zipfile; zipfile.ZipFile('" + path +
                               "', 'w').writestr('readme.txt', 'x')\"")
                                  .c_str()),
                  0);
        break;
    case ImportMessageRow::CellsPastTheCeiling: {
        // One cell in the last column of 3,000 rows: rows of 16,384 cells.
        std::string rows;
        for (int r = 4; r < 3004; ++r)
            rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"XFD" + std::to_string(r) + "\"><v>1</v></c></row>";
        path = workbook("wide.xlsx", books() + rows);
        break;
    }
    case ImportMessageRow::TextPastTheCeiling:
        // 2,100 cells sharing a text of the widest field's bytes: 275 MB
        // of copies.
        path = sharedTextWorkbook("copies.xlsx", std::string(size_t(SheetFieldWidthLimit), 'k'), 100, 21);
        break;
    case ImportMessageRow::CaptionsPastTheTable:
        path = SOURCE_DIR "/tests/vq_data/fixtures/sheet-257-captions.xlsx";
        break;
    case ImportMessageRow::AlikeCaptionsPastTheTable: {
        std::string row = "<row r=\"1\">";
        for (int c = 0; c < XlsxMaxCols; ++c) row += "<c t=\"inlineStr\"><is><t>书名</t></is></c>";
        path = workbook("alike.xlsx", row + "</row>");
        break;
    }
    case ImportMessageRow::TextInAMillionCells:
        path = SOURCE_DIR "/tests/vq_data/fixtures/sheet-shared-text-1mb-in-1000000-cells.xlsx";
        break;
    }
    AddressSpaceLimit limit(size_t(row.roomMiB) << 20);
    script.ExpectMessage(row.shown, IDOK);
    ExcelToMemTable(path, 1, 1, row.cols, row.rows, table_.get());
    EXPECT_TRUE(script.Unused().empty()) << "the import said nothing";
    EXPECT_FALSE(table_->Active());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ImportMessages,
    ::testing::Values(
        ImportMessageRow{"plainTextIsNoWorkbook", ImportMessageRow::PlainText, 20, 30, 64, "没有发现Excel,或是设置有误!"},
        ImportMessageRow{"zipWithoutAWorkbookIsNoWorkbook", ImportMessageRow::ZipWithoutWorkbook, 20, 30, 64,
                         "没有发现Excel,或是设置有误!"},
        ImportMessageRow{"cellsPastTheCeiling", ImportMessageRow::CellsPastTheCeiling, 16383, 3003, 384,
                         "该Excel文件无法导入：工作表的单元格超过 16777216 个，不予读取"},
        ImportMessageRow{"copiedTextPastTheCeiling", ImportMessageRow::TextPastTheCeiling, 20, 100, 128,
                         "该Excel文件无法导入：表格的单元格合计文字超过 256 MB，不予读取"},
        ImportMessageRow{"captionsPastTheTable", ImportMessageRow::CaptionsPastTheTable, 256, 2, 64,
                         "该Excel文件无法导入：表格的标题行有 257 列，超过 256 列，不予读取"},
        ImportMessageRow{"sixteenThousandAlikeCaptions", ImportMessageRow::AlikeCaptionsPastTheTable, 16383, 0, 64,
                         "该Excel文件无法导入：表格的标题行有 16384 列，超过 256 列，不予读取"},
        ImportMessageRow{"textOfAMegabyteInAMillionCells", ImportMessageRow::TextInAMillionCells, 19, 50000, 256,
                         "该Excel文件无法导入：表格的单元格合计文字超过 256 MB，不予读取"}),
    RowName());

} // namespace
