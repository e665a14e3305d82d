// The MARC import through the real dialog: a GBK file made here, with a
// blank line and a damaged record among good ones, becomes pre-catalogue
// rows, and the closing message names what was skipped.
#include "CatalogueFixture.h"

#include "Buttons.h"
#include "Gbk.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/catalogue/uMarcIn.h"
#include "support/MarcRecords.h"

#include <memory>

namespace {

std::string record(const std::string& name, const std::string& sortCode, const std::string& price) {
    return MarcRecord({{"010", {{'a', "7-111"}, {'d', price}}}, {"200", {{'a', name}, {'f', "作者"}}},
                       {"690", {{'a', sortCode}}}});
}

class MarcInCatalogueTest : public CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        Exec("delete from BookinfoPre");
        form.reset(new TFrmMarcIn(nullptr));
        ShowAndActivate(form.get());
        ProcessEvents();
    }
    void TearDown() override {
        form.reset();
        CatalogueFixture::TearDown();
    }
    std::unique_ptr<TFrmMarcIn> form;
};

TEST_F(MarcInCatalogueTest, importsGoodRecordsAndNamesTheLinesItSkipped) {
    const std::string damaged = MarcWithFieldStart(record("坏", "X", "1"), "200", "99999");
    const std::string file = dir_ + "books.iso";
    AtomicWriteFile(file, record("红楼梦", "I242.4", "CNY25.50") + "\r\n\r\n" + damaged + "\r\n" +
                              record("三国演义", "I242.3", "abc") + "\r\n");
    SendText(form->EditFile, file);
    script.ExpectMessage("共导入 2 条记录。\n跳过 1 条损坏的记录(第 3 行)。", IDOK);
    SendClick(form->BtConfirm);
    EXPECT_EQ(Rows("select Name, Writer, SortCode, BookIsbn, BookPrice, Scode, Py from BookinfoPre order by Id"),
              (std::vector<std::string>{"红楼梦|作者|I242.4|7-111|25.5||", "三国演义|作者|I242.3|7-111|||"}));
    // The computer's date, not the business date, and no time of day.
    EXPECT_EQ(Scalar("select count(*) from BookinfoPre where RegDate='" + FormatDateTime("yyyy-mm-dd", Date()) + "'"),
              "2");
    EXPECT_FALSE(form->Visible());
}

// 010 $a was cut to its column's 20 bytes: "ISBN 978-7-5000-2222-0" lost its
// check digit, and the record its book. The number is kept whole, and
// what is no part of it goes first.
TEST_F(MarcInCatalogueTest, isbnPastItsColumnKeepsItsNumber) {
    const std::string file = dir_ + "isbns.iso";
    auto book = [](const std::string& isbn, const std::string& name) {
        return MarcRecord({{"010", {{'a', isbn}}}, {"200", {{'a', name}}}, {"690", {{'a', "K2"}}}});
    };
    AtomicWriteFile(file, book("ISBN 978-7-5000-2222-0", "甲") + "\r\n" +
                              book("ISBN 978-7-5000-2222-0/K\xC2\xB7" "12", "乙") + "\r\n" +
                              book("7-5000-2222-0", "丙") + "\r\n");
    SendText(form->EditFile, file);
    script.ExpectMessage("共导入 3 条记录。", IDOK);
    SendClick(form->BtConfirm);
    EXPECT_EQ(Rows("select Name, BookIsbn from BookinfoPre order by Id"),
              (std::vector<std::string>{"甲|978-7-5000-2222-0", "乙|9787500022220", "丙|7-5000-2222-0"}));
}

TEST_F(MarcInCatalogueTest, emptyFileNameIsSaidAndTheDialogStays) {
    script.ExpectMessage("请选择要导入的Marc文件!", IDOK);
    SendClick(form->BtConfirm);
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(Scalar("select count(*) from BookinfoPre"), "0");
}

TEST_F(MarcInCatalogueTest, browseButtonPutsTheChosenFileInTheBox) {
    script.ExpectFile(TSeamKind::OpenDialog, "/tmp/some.iso");
    SendClick(form->SbtFile);
    EXPECT_EQ(form->EditFile->Text(), "/tmp/some.iso");
    EXPECT_EQ(script.Shown().back().Text, "选择Marc文件");
}

// A file saved as UTF-8 would import as garbled GBK: it is refused whole.
TEST_F(MarcInCatalogueTest, utf8FileIsRefusedAndNothingImported) {
    const std::string file = dir_ + "utf8.iso";
    AtomicWriteFile(file, GbkToUtf8(record("红楼梦", "I242.4", "25") + "\n" + record("三国演义", "I242.3", "30") + "\n"));
    SendText(form->EditFile, file);
    script.ExpectMessage("文件不是GBK编码的Marc文件，没有导入任何记录!", IDOK);
    SendClick(form->BtConfirm);
    EXPECT_EQ(Scalar("select count(*) from BookinfoPre"), "0");
    EXPECT_TRUE(form->Visible());
}

// Records ended by 0x1D alone, no line breaks: the skipped one is named by
// its place among the records.
TEST_F(MarcInCatalogueTest, fileWithoutLineBreaksNamesSkippedRecordsNotLines) {
    const std::string damaged = MarcWithFieldStart(record("坏", "X", "1"), "200", "99999");
    const std::string file = dir_ + "one-line.iso";
    AtomicWriteFile(file, record("红楼梦", "I242.4", "25") + damaged + record("三国演义", "I242.3", "30"));
    SendText(form->EditFile, file);
    script.ExpectMessage("共导入 2 条记录。\n跳过 1 条损坏的记录(第 2 条)。", IDOK);
    SendClick(form->BtConfirm);
    EXPECT_EQ(Scalar("select count(*) from BookinfoPre"), "2");
}

} // namespace

namespace {

// The file is read as it is imported: a byte no GBK text has, found far
// past the first block, still refuses the whole file and leaves none of the
// records before it.
TEST_F(MarcInCatalogueTest, byteNotInGbkLateInALargeFileImportsNothing) {
    std::string bytes;
    for (int i = 0; i < 2000; ++i) bytes += record("红楼梦", "I242.4", "25") + "\r\n";
    ASSERT_GT(bytes.size(), size_t(1) << 17);
    bytes += record("三国演义", "I242.3", "30") + "\x80" + "\r\n";
    const std::string file = dir_ + "late.iso";
    AtomicWriteFile(file, bytes);
    SendText(form->EditFile, file);
    script.ExpectMessage("文件不是GBK编码的Marc文件，没有导入任何记录!", IDOK);
    SendClick(form->BtConfirm);
    EXPECT_EQ(Scalar("select count(*) from BookinfoPre"), "0");
    EXPECT_TRUE(form->Visible());
}

} // namespace
