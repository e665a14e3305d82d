// The first day on a fresh database, through the windows a librarian uses:
// the first book is catalogued under one of the shipped classes, and a
// reader whose name holds a character beyond GBK is stored with the
// initials of her whole name (from the dictionary the build ships) and
// found by them in the reader list.
#include "CatalogueFixture.h"

#include "ADODB.h"
#include "DBCtrls.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/catalogue/uBookData.h"
#include "app/catalogue/uBookDataEdit.h"
#include "app/catalogue/uReaderData.h"
#include "app/catalogue/uReaderDataEdit.h"
#include "app/core/uGlobal.h"
#include "gridlib/edits/DBCtrlsEh.h"

#include <filesystem>
#include <memory>

namespace {

class FirstDayTest : public CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        BusinessDate = EncodeDate(2024, 9, 2);
        InDay = 30;
    }
    template <class T>
    std::unique_ptr<T> open() {
        std::unique_ptr<T> f(new T(nullptr));
        ShowAndActivate(f.get());
        ProcessEvents();
        return f;
    }
};

struct FirstBookRow {
    const char* name;
    const char* sortCode;
    const char* title;
};

class FirstBook : public FirstDayTest, public ::testing::WithParamInterface<FirstBookRow> {};

// Nothing is added to the class table: the classes are the shipped ones.
TEST_P(FirstBook, isCataloguedUnderAShippedClassOfAFreshDatabase) {
    const FirstBookRow& row = GetParam();
    auto list = open<TFrmBookData>();
    script.ExpectForm("TFrmBookDataEdit", mrNone, {}, [&row](TCustomForm* f) {
        auto* e = static_cast<TFrmBookDataEdit*>(f);
        SendText(e->EditCode, "B0001");
        SendClick(e->EditSort);
        SendText(e->EditSort, row.sortCode);
        SendClick(e->EditName);
        SendText(e->EditName, row.title);
        SendClick(e->BtSaveExit);
    });
    SendClick(list->BtAdd);
    const std::string code = row.sortCode;
    EXPECT_EQ(Rows("select Code, Name, SortCode, SortNum, Scode from Bookinfo"),
              (std::vector<std::string>{"B0001|" + std::string(row.title) + "|" + code + "|1|" + code + "/1"}));
}

const FirstBookRow firstBooks[] = {
    {"firstClass", "A", "共产党宣言"},
    {"literature", "I", "红楼梦"},
    {"lastClass", "Z", "辞海"},
};
INSTANTIATE_TEST_SUITE_P(Rows, FirstBook, ::testing::ValuesIn(firstBooks), RowName());

TEST_F(FirstDayTest, readerNamedBeyondGbkIsFoundByTheInitialsOfHerWholeName) {
    std::string dictionary = BUILD_DIR;
    dictionary += "/program/Ime.DCT";
    ASSERT_TRUE(FileExists(dictionary)) << "the build made no " << dictionary;
    std::filesystem::copy_file(dictionary, dir_ + "Ime.DCT", std::filesystem::copy_options::overwrite_existing);
    Exec("insert into ReaderType (Code, CeQty) values ('学生', 5)");
    Exec("insert into Readerinfo (Code, Name, Py, SortCode) values ('R001', '王五', 'ww', '学生')");
    auto list = open<TFrmReaderData>();
    script.ExpectForm("TFrmReaderDataEdit", mrNone, {}, [](TCustomForm* f) {
        auto* e = static_cast<TFrmReaderDataEdit*>(f);
        SendText(e->EditCode, "R002");
        SendText(e->EditName, "王𠮷");
        SendText(e->EditSort, "学生");
        SendClick(e->BtSaveExit);
    });
    SendClick(list->BtAdd);
    EXPECT_EQ(Rows("select Name, Py from Readerinfo where Code = 'R002'"), (std::vector<std::string>{"王𠮷|wj"}));

    SendText(list->Editcode, "wj");
    SendKey(list->Editcode, VK_RETURN);
    std::vector<std::string> found;
    for (list->ADOqData->First(); !list->ADOqData->Eof(); list->ADOqData->Next())
        found.push_back(list->ADOqData->FieldByName("Code")->AsString());
    EXPECT_EQ(found, (std::vector<std::string>{"R002"}));
}

} // namespace
