// The counters under the book list ("共计:" … "本", "价格合计:" … "元") on a
// catalogue larger than the rows a list reads at its opening: each search
// a person makes shows the number of copies it found and the sum of their
// prices, worked out here by hand, and the same figures a walk over the
// whole list gives once it is read to its end.
#include "CatalogueFixture.h"

#include "Buttons.h"
#include "StdCtrls.h"
#include "app/catalogue/uBookData.h"
#include "gridlib/edits/DBCtrlsEh.h"

#include <memory>

namespace {

// 2,500 copies "B0000".."B2499" of class TP31 at 12.35 (a price no double
// holds exactly), 600 copies "C000".."C599" of class I24 with no price, and
// three of class I24 at 0.0001, 99999.9999 and 7.
template <class Run>
void fillCatalogue(Run run) {
    run("with recursive n(i) as (select 0 union all select i+1 from n where i<2499) "
        "insert into Bookinfo (Code, Name, SortCode, BookPrice) select printf('B%04d', i), '书' || i, 'TP31', 12.35 "
        "from n");
    run("with recursive n(i) as (select 0 union all select i+1 from n where i<599) "
        "insert into Bookinfo (Code, Name, SortCode) select printf('C%03d', i), '刊' || i, 'I24' from n");
    run("insert into Bookinfo (Code, Name, SortCode, BookPrice) values ('D1','丁一','I24',0.0001), "
        "('D2','丁二','I24',99999.9999), ('D3','丁三','I24',7)");
}

struct CountersCase {
    const char* name;
    const char* code;  // typed into the search box, then Enter
    const char* sort;  // typed into the class box, then Enter
    int count;
    const char* sum;
};

const CountersCase kCases[] = {
    // Both boxes empty: the whole catalogue, 2500 × 12.35 + 0.0001 + 99999.9999 + 7.
    {"wholeCatalogue", "", "", 3103, "130882"},
    {"oneClass", "", "I24", 603, "100007"},
    {"codesContainingB00", "B00", "", 100, "1235"},
    {"nothingFound", "无此书", "", 0, "0"},
};

class BookListCountersTest : public CatalogueFixture, public ::testing::WithParamInterface<CountersCase> {
protected:
    void TearDown() override {
        list.reset();
        CatalogueFixture::TearDown();
    }
    std::unique_ptr<TFrmBookData> list;
};

TEST_P(BookListCountersTest, searchShowsTheCountAndPriceSumOfWhatItFound) {
    fillCatalogue([this](const std::string& sql) { Exec(sql); });
    list.reset(new TFrmBookData(nullptr));
    ShowAndActivate(list.get());
    ProcessEvents();
    // The opening shows the first thousand copies: all of them at 12.35.
    EXPECT_EQ(list->EditQty->Value().AsInteger(), 1000);
    EXPECT_EQ(list->EditPrice->Value().AsCurrency(), StrToCurr("12350"));

    const CountersCase& c = GetParam();
    TEdit* box = *c.sort ? list->EditSort : list->Editcode;
    SendClick(box);
    SendText(box, *c.sort ? c.sort : c.code);
    SendKey(box, VK_RETURN);
    EXPECT_EQ(list->EditQty->Value().AsInteger(), c.count);
    EXPECT_EQ(list->EditPrice->Value().AsCurrency(), StrToCurr(c.sum));

    int rows = 0;
    Currency sum;
    for (list->ADOqData->First(); !list->ADOqData->Eof(); list->ADOqData->Next()) {
        ++rows;
        sum = sum + list->ADOqData->FieldByName("BookPrice")->AsCurrency();
    }
    EXPECT_EQ(rows, c.count);
    EXPECT_EQ(list->ADOqData->RecordCount(), c.count);
    EXPECT_EQ(sum, StrToCurr(c.sum));
}

INSTANTIATE_TEST_SUITE_P(Searches, BookListCountersTest, ::testing::ValuesIn(kCases), RowName());

// The opening reads the layout, the list and its counters together; once
// the list is on screen another desk saves at once, and a search shows it.
TEST_F(CatalogueFixture, anotherDeskSavesAsSoonAsTheBookListIsOnScreen) {
    fillCatalogue([this](const std::string& sql) { Exec(sql); });
    std::unique_ptr<TFrmBookData> list(new TFrmBookData(nullptr));
    ShowAndActivate(list.get());
    ProcessEvents();
    ASSERT_EQ(list->EditQty->Value().AsInteger(), 1000);
    // Another connection: it would wait out its lock timeout and fail
    // while this one still held the file.
    Exec("update Bookinfo set BookPrice=20 where SortCode='TP31'");
    SendClick(list->Editcode);
    SendText(list->Editcode, "B00");
    SendKey(list->Editcode, VK_RETURN);
    EXPECT_EQ(list->EditQty->Value().AsInteger(), 100);
    EXPECT_EQ(list->EditPrice->Value().AsCurrency(), StrToCurr("2000"));
}

} // namespace
