// The spreadsheet import when its table fails while the records are being
// made: memory running out, or the table refusing a record. A record of the
// table fails on demand here, through the table's own post events. The
// import said why and left the table open with the records made so far,
// and the wizard went on with part of the sheet as if it were the whole.
#include "vq/data/VqTableCopy.h"

#include "DialogSeam.h"
#include "SysUtils.h"
#include "support/TestNames.h"
#include "vq/VqMemTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <new>

namespace {

struct FailingRecordRow {
    const char* name;
    enum Fault { OutOfMemory, TableError } fault;
    bool afterPost; // the record fails once posted, else before
    int record;     // which fails, from 1
    const char* shown;
};

class ImportFault : public ::testing::TestWithParam<FailingRecordRow> {
protected:
    TSeamScript script;
    std::string dir_;
    std::unique_ptr<TVqMemTable> table_;

    void SetUp() override {
        script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        dir_ = IncludeTrailingPathDelimiter(GetTempFileName() + "_fault");
        ForceDirectories(dir_);
        table_ = std::make_unique<TVqMemTable>(nullptr);
    }
    // Four books under the captions 书名 and 作者, as openpyxl writes them.
    std::string books() {
        const std::string path = dir_ + "books.xlsx";
        const std::string py = dir_ + "books.py";
        std::ofstream(py) << "import openpyxl\n"
                             "wb = openpyxl.Workbook(); ws = wb.active\n"
                             "for row in [['书名', '作者'], ['红楼梦', '曹雪芹'], ['围城', '钱锺书'], "
                             "['水浒传', '施耐庵'], ['西游记', '吴承恩']]:\n"
                             "    ws.append(row)\n"
                             "wb.save('"
                          << path << "')\n";
        EXPECT_EQ(std::system(("/usr/bin/python3 " + py).c_str()), 0);
        return path;
    }
};

TEST_P(ImportFault, closesTheTableWithItsMessage) {
    const FailingRecordRow& row = GetParam();
    const std::string path = books();
    int posted = 0;
    auto fail = [&](TDataSet*) {
        if (++posted < row.record) return;
        if (row.fault == FailingRecordRow::OutOfMemory) throw std::bad_alloc();
        DatabaseError("the record cannot be kept");
    };
    (row.afterPost ? table_->AfterPost : table_->BeforePost) = fail;
    script.ExpectMessage(row.shown, IDOK);
    EXPECT_FALSE(ExcelToMemTable(path, 1, 1, 1, 4, table_.get()));
    EXPECT_EQ(script.Texts(), std::vector<std::string>{row.shown});
    EXPECT_FALSE(table_->Active()) << "part of the sheet was left in the table";
    EXPECT_EQ(table_->FieldDefs().Count(), 0);

    // The same table takes the whole sheet once nothing fails.
    table_->BeforePost = nullptr;
    table_->AfterPost = nullptr;
    EXPECT_TRUE(ExcelToMemTable(path, 1, 1, 1, 4, table_.get()));
    EXPECT_EQ(table_->RecordCount(), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ImportFault,
    ::testing::Values(
        FailingRecordRow{"outOfMemoryInTheFirstRecord", FailingRecordRow::OutOfMemory, false, 1,
                         "该Excel文件无法导入：内存不足，表格无法读取"},
        FailingRecordRow{"outOfMemoryInTheThirdRecord", FailingRecordRow::OutOfMemory, false, 3,
                         "该Excel文件无法导入：内存不足，表格无法读取"},
        FailingRecordRow{"outOfMemoryOnceTheLastIsPosted", FailingRecordRow::OutOfMemory, true, 4,
                         "该Excel文件无法导入：内存不足，表格无法读取"},
        FailingRecordRow{"tableRefusingTheThirdRecord", FailingRecordRow::TableError, false, 3,
                         "没有发现Excel,或是设置有误!"}),
    RowName());

} // namespace
