// The call-number rule against the catalogue's size: each look-up it runs
// stands on an index (in the shipped schema, and in an older file once the
// program has opened it), the next number of a class comes from one
// query, and call numbers an older release stored in other spellings are
// brought to the form the look-ups find.
#include "CatalogueFixture.h"

#include "ADODB.h"
#include "SysUtils.h"
#include "app/admin/SchemaUpgrade.h"
#include "app/catalogue/BookRules.h"
#include "app/catalogue/Catalogue.h"
#include "app/core/uDMData.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

class CallNumberLookups : public CatalogueFixture {
protected:
    TADOConnection* connection() { return DMData->ADOConnection1; }

    // The engine's plan of a statement, one line a step.
    std::vector<std::string> plan(const TBoundSql& s) {
        TADOQuery q;
        q.SetConnection(connection());
        q.SetStatement({"explain query plan " + s.Text, s.Values});
        q.Open();
        std::vector<std::string> steps;
        for (; !q.Eof(); q.Next()) steps.push_back(q.FieldByName("detail")->AsString());
        return steps;
    }
};

// A look-up of the rule and the index it must stand on.
struct LookupRow {
    const char* name;
    std::function<TBoundSql()> statement;
    const char* index;
};

const LookupRow lookupRows[] = {
    {"copiesHoldingANumber", [] { return CallNumberCopiesSql("K2/1", 7); }, "Bookinfo_Scode"},
    {"copiesOfAnIsbn13", [] { return IsbnCopiesSql("Bookinfo", "9787500022220", 7); }, "BookinfoKeys_IsbnKey"},
    {"copiesOfAnIsbnOutsideTheBookland", [] { return IsbnCopiesSql("Bookinfo", "9791234567896", 7); },
     "BookinfoKeys_IsbnKey"},
    {"copiesOfAShortIsbn", [] { return IsbnCopiesSql("Bookinfo", "75000", 7); }, "BookinfoKeys_IsbnKey"},
    {"recordsOfAnIsbn", [] { return IsbnCopiesSql("BookinfoPre", "9787500022220", 0); }, "BookinfoPreKeys_IsbnKey"},
    {"copiesOfATitleByName", [] { return NameCopiesSql("无号书", 7); }, "BookinfoKeys_TitleKey"},
    {"largestNumberOfAClass", [] { return LargestRunningNumberSql("K2", 7); }, "Bookinfo_SortNumber"},
};

// What a file of an older release lacks: the indexes of the look-ups, and
// the tables of keys with their triggers (it had indexes of ISBN digits).
void makeOlder(const std::function<void(const std::string&)>& exec) {
    for (const char* index : {"Bookinfo_Name", "Bookinfo_SortNumber"}) exec(std::string("drop index ") + index);
    for (const std::string table : {"Bookinfo", "BookinfoPre"}) {
        for (const char* trigger : {"_KeysAdded", "_KeysChanged", "_KeysRemoved"})
            exec("drop trigger " + table + trigger);
        exec("drop table " + table + "Keys");
        exec("create index " + table + "_IsbnDigits on " + table + " (replace(upper(BookIsbn),'-',''))");
    }
}

class CallNumberLookup : public CallNumberLookups, public ::testing::WithParamInterface<LookupRow> {
protected:
    // Every step searches the index named, none reads the table whole or
    // sorts what it found.
    void expectIndexed() {
        const std::vector<std::string> steps = plan(GetParam().statement());
        std::string shown;
        for (const std::string& step : steps) shown += "\n  " + step;
        bool indexed = false;
        for (const std::string& step : steps) {
            EXPECT_NE(step.rfind("SCAN", 0), 0u) << shown;
            EXPECT_EQ(step.find("TEMP B-TREE"), std::string::npos) << shown;
            if (step.find(std::string("INDEX ") + GetParam().index + " ") != std::string::npos) indexed = true;
        }
        EXPECT_TRUE(indexed) << "not on " << GetParam().index << ":" << shown;
    }
};

TEST_P(CallNumberLookup, standsOnAnIndexInTheShippedSchema) { expectIndexed(); }

// A file made before these indexes: the program makes them as it opens it.
TEST_P(CallNumberLookup, standsOnAnIndexInAnOlderFileOnceOpened) {
    makeOlder([this](const std::string& sql) { Exec(sql); });
    UpgradeSchema(connection());
    expectIndexed();
}

// Statistics the file took while its copies' keys were not written yet
// (every key alike, as the generated large library's are): the engine read
// the whole index of keys for every look-up.
TEST_P(CallNumberLookup, standsOnAnIndexWhateverTheFileStatisticsSay) {
    for (int i = 0; i < 50; ++i) {
        const std::string n = std::to_string(i);
        Exec("insert into Bookinfo (Code, Name, BookIsbn, SortCode, SortNum, Scode) values ('S" + n + "','书" + n +
             "','7-5000-" + n + "','K2','" + n + "','K2/" + n + "')");
    }
    Exec("insert into BookinfoPre (Name, BookIsbn) select Name, BookIsbn from Bookinfo");
    Exec("analyze");
    UpgradeSchema(connection());
    ASSERT_FALSE(BookKeysUnknown(connection()));
    expectIndexed();
}

INSTANTIATE_TEST_SUITE_P(Rows, CallNumberLookup, ::testing::ValuesIn(lookupRows), RowName());

// The next number of a class read from its copies by one query: one more
// than the largest running number, the numbers compared as numbers.
struct NextNumberRow {
    const char* name;
    std::vector<std::string> held; // the class's SortNum values
    std::optional<std::string> next;
};

class NextNumberInTheCatalogue : public CallNumberLookups, public ::testing::WithParamInterface<NextNumberRow> {};

TEST_P(NextNumberInTheCatalogue, isOneMoreThanTheLargest) {
    int i = 0;
    for (const std::string& n : GetParam().held) {
        const std::string copy = "X" + std::to_string(++i);
        Exec("insert into Bookinfo (Code, Name, SortCode, SortNum, Scode) values ('" + copy + "','书" + copy +
             "','K2','" + n + "','K2/" + n + "')");
    }
    // Another class beginning the same counts for nothing.
    Exec("insert into Bookinfo (Code, Name, SortCode, SortNum, Scode) values ('Y1','别类书','K21','500','K21/500')");
    if (!GetParam().next) {
        EXPECT_THROW(CatalogueCallNumber(connection(), {"K2", "", ""}, true, "新书", "", 0), ECallNumberExhausted);
        return;
    }
    const TShelfMark given = CatalogueCallNumber(connection(), {"K2", "", ""}, true, "新书", "", 0);
    EXPECT_EQ(given, (TShelfMark{"K2", *GetParam().next, "K2/" + *GetParam().next}));
}

INSTANTIATE_TEST_SUITE_P(Rows, NextNumberInTheCatalogue,
                         ::testing::Values(NextNumberRow{"emptyClass", {}, "1"}, NextNumberRow{"zero", {"0"}, "1"},
                                           NextNumberRow{"one", {"1"}, "2"},
                                           NextNumberRow{"gaps", {"1", "2", "7"}, "8"},
                                           NextNumberRow{"tenAfterNine", {"9", "10"}, "11"},
                                           NextNumberRow{"longerIsLarger", {"998", "99", "1000"}, "1001"},
                                           NextNumberRow{"nineDigitsGoOn", {"999999999"}, "1000000000"},
                                           NextNumberRow{"largestThatFits", {"9999999999999999"}, "10000000000000000"},
                                           NextNumberRow{"oneTooWide", {"99999999999999999"}, std::nullopt},
                                           NextNumberRow{"notANumberPassedOver", {"x7", "5"}, "6"}),
                         RowName());

// Call numbers an older release stored as typed: K2/01, "K2 / 2", a number
// without its class or 书次号, full-width, a line break. A look-up by the
// number as the spine reads it missed them, so another title could take
// K2/1 beside 甲书. Opening the file brings them to that form once.
TEST_F(CallNumberLookups, numbersStoredInOtherSpellingsAreReadAsTheSpineReadsThem) {
    Exec("insert into Bookinfo (Code, Name, SortCode, SortNum, Scode) values "
         "('L1','甲书','K2','01','K2/01'), ('L2','乙书','K2','','K2 / 2'), ('L3','丙书','','','K2/3'), "
         "('L4','丁书',' K2\xE3\x80\x80','4','\xEF\xBC\xAB\xEF\xBC\x92\xEF\xBC\x8F\xEF\xBC\x94'), "
         "('L5','戊书','K2','5','K2/' || char(10) || '5'), ('L6','己书','K2','','待编'), "
         "('L7','庚书','K2','007','I24 /7'), ('L8','辛书','K2','8','K2/8')");
    Exec("pragma user_version=0");
    dm.reset();
    DMData = nullptr;
    dm.reset(new TDMData(nullptr));
    ASSERT_TRUE(dm->Opened());
    EXPECT_EQ(Rows("select Code, SortCode, SortNum, Scode from Bookinfo order by Code"),
              (std::vector<std::string>{"L1|K2|1|K2/1", "L2|K2|2|K2/2", "L3|K2|3|K2/3", "L4|K2|4|K2/4", "L5|K2|5|K2/5",
                                        "L6|K2||待编", "L7|K2|7|I24/7", "L8|K2|8|K2/8"}));
    EXPECT_EQ(CallNumberHolder(connection(), "K2/1", "新书", "", 0), std::optional<std::string>("甲书"));
    EXPECT_EQ(Scalar("pragma user_version"), "2");
}

// Spellings of one book an older file holds, which the look-up by the
// ISBN's digits missed: opened, the file has every copy keyed, and a new
// copy of the book, spelt plainly, finds each of them.
struct StoredSpellingRow {
    const char* name;
    const char* stored;
};

class OlderFileSpelling : public CallNumberLookups, public ::testing::WithParamInterface<StoredSpellingRow> {};

TEST_P(OlderFileSpelling, isFoundByItsKeyOnceOpened) {
    dm.reset();
    DMData = nullptr;
    makeOlder([this](const std::string& sql) { Exec(sql); });
    Exec(std::string("insert into Bookinfo (Code, Name, BookIsbn, SortCode, SortNum, Scode) values "
                     "('K006','新书甲','978-7-5000-1111-3','K2','6','K2/6'), ('K007','新书丁','") +
         GetParam().stored + "','K2','7','K2/7')");
    Exec(std::string("insert into BookinfoPre (Name, BookIsbn) values ('新书丁','") + GetParam().stored + "')");
    dm.reset(new TDMData(nullptr));
    ASSERT_TRUE(dm->Opened());
    EXPECT_FALSE(BookKeysUnknown(connection()));
    const TShelfMark given = CatalogueCallNumber(connection(), {"K2", "", ""}, true, "新书丁", "9787500022220", 0);
    EXPECT_EQ(given, (TShelfMark{"K2", "7", "K2/7"}));
    EXPECT_EQ(SameIsbnWhere(connection(), "BookinfoPre", "9787500022220").Values.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Rows, OlderFileSpelling,
                         ::testing::Values(StoredSpellingRow{"dots", "978.7.5000.2222.0"},
                                           StoredSpellingRow{"noBreakSpace", "978-7-5000\xC2\xA0" "2222-0"},
                                           StoredSpellingRow{"lineBreak", "978-7-5000-\n2222-0"},
                                           StoredSpellingRow{"tabs", "978\t7\t5000\t2222\t0"},
                                           StoredSpellingRow{"fullWidthLabel",
                                                             "\xEF\xBC\xA9\xEF\xBC\xB3\xEF\xBC\xA2\xEF\xBC\xAE"
                                                             "7-5000-2222-0"},
                                           StoredSpellingRow{"isbn13Label", "ISBN-13: 978-7-5000-2222-0"},
                                           StoredSpellingRow{"cipClass", "7-5000-2222-0/K\xC2\xB7" "12"}),
                         RowName());

// Another tool writes the catalogue while the program runs (a copy added,
// its ISBN or its title changed): its keys are unknown until the program
// writes them, and a look-up finds the copy as it now stands, never by what
// it was.
struct OtherToolRow {
    const char* name;
    const char* write; // on the copy K007 of 新书丁, ISBN 978-7-5000-2222-0, keyed
    const char* isbn;  // the new copy's
    const char* title; // the new copy's
    const char* given; // the new copy's number: K2/9 is the next of the class
};

class WrittenByAnotherTool : public CallNumberLookups, public ::testing::WithParamInterface<OtherToolRow> {};

TEST_P(WrittenByAnotherTool, isFoundAsItNowStands) {
    Exec("insert into Bookinfo (Code, Name, BookIsbn, SortCode, SortNum, Scode) values "
         "('K006','新书甲','978-7-5000-1111-3','K2','6','K2/6'), ('K007','新书丁','978-7-5000-2222-0','K2','7','K2/7'), "
         "('K008','无号书','','K2','8','K2/8')");
    UpgradeSchema(connection());
    ASSERT_FALSE(BookKeysUnknown(connection()));
    Exec(GetParam().write);
    const TShelfMark given =
        CatalogueCallNumber(connection(), {"K2", "", ""}, true, GetParam().title, GetParam().isbn, 0);
    EXPECT_EQ(given.Scode, GetParam().given);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WrittenByAnotherTool,
    ::testing::Values(
        OtherToolRow{"isbnChangedIsNotFoundByTheFormerOne",
                     "update Bookinfo set BookIsbn='7-5000-3333-X' where Code='K007'", "9787500022220", "新书丁",
                     "K2/9"},
        OtherToolRow{"isbnChangedIsFoundByTheNewOne", "update Bookinfo set BookIsbn='7-5000-3333-X' where Code='K007'",
                     "978-7-5000-3333-2", "新书丁", "K2/7"},
        OtherToolRow{"titleChangedIsFoundByTheNewOne",
                     "update Bookinfo set BookIsbn='', Name='另一书\xC2\xA0' where Code='K007'", "", "另一书", "K2/7"},
        OtherToolRow{"titleChangedIsNotFoundByTheFormerOne",
                     "update Bookinfo set BookIsbn='', Name='另一书' where Code='K007'", "", "新书丁", "K2/9"},
        OtherToolRow{"copyAddedIsFound",
                     "insert into Bookinfo (Code, Name, BookIsbn, SortCode, SortNum, Scode) values "
                     "('K110','新书庚','978.7.5000.4444.4','K2','10','K2/10')",
                     "9787500044444", "新书庚", "K2/10"}),
    RowName());

} // namespace
