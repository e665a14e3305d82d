// The catalogue's key rules and the MARC reader, as plain functions: class
// keys, call numbers, the publisher of an ISBN, MARC prices, records cut
// from GBK bytes, files read record by record.
#include <gtest/gtest.h>

#include <unistd.h>

#include "Classes.h"
#include "Gbk.h"
#include "SysUtils.h"
#include "app/catalogue/Catalogue.h"
#include "app/catalogue/Marc.h"

#include "support/MarcRecords.h"
#include "support/TestNames.h"

#include <map>
#include <optional>

namespace {

// ---------------------------------------------------------------- class keys

struct ClassKeyRow {
    const char* name;
    std::string parent;
    std::vector<std::string> siblings;
    std::optional<std::string> expected;
};

class NextClassKeyRule : public ::testing::TestWithParam<ClassKeyRow> {};

TEST_P(NextClassKeyRule, givesOneMoreThanTheLargestSibling) {
    EXPECT_EQ(NextClassKey(GetParam().parent, GetParam().siblings), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, NextClassKeyRule,
    ::testing::Values(ClassKeyRow{"firstChild", "0005", {}, "00050000"},
                      ClassKeyRow{"afterFortyOne", "0005", {"00050000", "00050041", "00050007"}, "00050042"},
                      ClassKeyRow{"afterNine", "0005", {"00050009"}, "00050010"},
                      ClassKeyRow{"underTheRoot", "00", {}, "000000"},
                      // A string maximum would give "0002" again and the insert would fail.
                      ClassKeyRow{
                          "legacyFourCharacterSiblingsCountByNumber", "00", {"0001", "0002", "000001"}, "000003"},
                      ClassKeyRow{"nonDigitKeysPassedOver", "0005", {"0005000x", "00050003"}, "00050004"},
                      ClassKeyRow{"levelFull", "0005", {"00059999"}, std::nullopt}),
    RowName());

// ---------------------------------------------------------------- call numbers

TEST(CallNumber, bookTakesOneMoreThanTheLargestNumberOfTheClass) {
    const TCallNumber n = NextBookCallNumber("TP31", {"1", "2", "7"});
    EXPECT_EQ(n.SortNum, "8");
    EXPECT_EQ(n.Scode, "TP31/8");
}

TEST(CallNumber, firstCopyOfAClassIsOne) {
    const TCallNumber n = NextBookCallNumber("S", {});
    EXPECT_EQ(n.SortNum, "1");
    EXPECT_EQ(n.Scode, "S/1");
}

TEST(CallNumber, nonNumericSortNumIsPassedOverInsteadOfStoppingTheNumbering) {
    EXPECT_EQ(NextBookCallNumber("A", {"3", "x7", "", " 5 "}).SortNum, "6");
}

// The running numbers of a class at the edges: read at any width, and a
// class whose next number no longer fits the call-number column (20
// characters) is refused. A number of ten digits and more was passed over,
// so a class holding 1000000000 was given it again and again.
struct SequenceRow {
    const char* name;
    const char* sortCode;
    std::vector<std::string> used;
    std::optional<std::string> next; // nullopt: refused
};

class NextBookNumberAtTheEdges : public ::testing::TestWithParam<SequenceRow> {};

TEST_P(NextBookNumberAtTheEdges, isOneMoreThanTheLargestAtAnyWidth) {
    const SequenceRow& r = GetParam();
    if (!r.next) {
        try {
            NextBookCallNumber(r.sortCode, r.used);
            ADD_FAILURE() << "numbered on";
        } catch (const ECallNumberExhausted& e) {
            EXPECT_NE(e.Message.find(std::string("分类号 ") + r.sortCode + " 的书次号已无法续编"), std::string::npos)
                << e.Message;
        }
        return;
    }
    const TCallNumber n = NextBookCallNumber(r.sortCode, r.used);
    EXPECT_EQ(n.SortNum, *r.next);
    EXPECT_EQ(n.Scode, std::string(r.sortCode) + "/" + *r.next);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, NextBookNumberAtTheEdges,
    ::testing::Values(
        SequenceRow{"zeroIsFollowedByOne", "K2", {"0"}, "1"},
        SequenceRow{"oneIsFollowedByTwo", "K2", {"1"}, "2"},
        SequenceRow{"leadingZerosReadAsTheNumber", "K2", {"0009", "7"}, "10"},
        SequenceRow{"blanksAroundANumberFullWidthToo", "K2", {" 5\t", "\xE3\x80\x80" "8\xE3\x80\x80"}, "9"},
        SequenceRow{"nineDigitsGoOnToTen", "K2", {"999999999"}, "1000000000"},
        SequenceRow{"tenDigitsAreReadToo", "K2", {"999999999", "1000000000"}, "1000000001"},
        SequenceRow{"tenNines", "K2", {"9999999999"}, "10000000000"},
        SequenceRow{"comparedAsNumbersNotAsText", "K2", {"99999999999", "123456789012"}, "123456789013"},
        SequenceRow{"largestThatFitsTheColumn", "K2", {"9999999999999999"}, "10000000000000000"},
        SequenceRow{"oneTooWideIsRefused", "K2", {"99999999999999999"}, std::nullopt},
        SequenceRow{"largest64BitValueIsRefused", "K2", {"9223372036854775807"}, std::nullopt},
        SequenceRow{"beyond64BitsIsRefusedNotWrapped", "K2", {"99999999999999999999999"}, std::nullopt},
        SequenceRow{"longerClassRefusedSooner", "TP311.13", {"99999999999"}, std::nullopt}),
    RowName());

// Call numbers compare and are stored as the spine reads them: the blanks
// nobody sees there dropped wherever they stand, full-width forms folded.
// A blank inside a number, a line break from a cell, a no-break space or a
// full-width slash made another number of one that reads the same.
struct TrimRow {
    const char* name;
    std::string typed, stored;
};

class CallNumberBlanks : public ::testing::TestWithParam<TrimRow> {};

TEST_P(CallNumberBlanks, areDropped) { EXPECT_EQ(SpineText(GetParam().typed), GetParam().stored); }

INSTANTIATE_TEST_SUITE_P(
    Rows, CallNumberBlanks,
    ::testing::Values(TrimRow{"after", "K2/1 ", "K2/1"}, TrimRow{"before", " K2/10", "K2/10"},
                      TrimRow{"both", "  K2/3  ", "K2/3"}, TrimRow{"tabs", "\tK2/3\t", "K2/3"},
                      TrimRow{"fullWidth", "\xE3\x80\x80K2/4\xE3\x80\x80", "K2/4"},
                      TrimRow{"mixed", " \xE3\x80\x80\tK2/5 \xE3\x80\x80", "K2/5"},
                      TrimRow{"insideDroppedToo", "K2 /5", "K2/5"}, TrimRow{"onlyBlanks", " \xE3\x80\x80", ""},
                      TrimRow{"aroundTheSlash", "K2 / 1", "K2/1"}, TrimRow{"afterTheSlash", "K2/ 1", "K2/1"},
                      TrimRow{"lineFeedOfACell", "K2/\n1", "K2/1"}, TrimRow{"carriageReturn", "K2/1\r", "K2/1"},
                      TrimRow{"crLf", "K2\r\n/1", "K2/1"}, TrimRow{"noBreakSpaceBefore", "\xC2\xA0K2/1", "K2/1"},
                      TrimRow{"noBreakSpaceAfter", "K2/1\xC2\xA0", "K2/1"},
                      TrimRow{"narrowNoBreakSpace", "K2\xE2\x80\xAF/1", "K2/1"},
                      TrimRow{"zeroWidthSpace",
                              "K2/\xE2\x80\x8B"
                              "1",
                              "K2/1"},
                      TrimRow{"ideographicSpaceInside", "K2\xE3\x80\x80/1", "K2/1"},
                      TrimRow{"fullWidthSlash",
                              "K2\xEF\xBC\x8F"
                              "1",
                              "K2/1"},
                      TrimRow{"fullWidthLettersAndDigits", "\xEF\xBC\xAB\xEF\xBC\x92/\xEF\xBC\x91", "K2/1"},
                      TrimRow{"fullWidthPoint",
                              "TP311\xEF\xBC\x8E"
                              "13/5",
                              "TP311.13/5"},
                      TrimRow{"chineseKept", "中国史/1", "中国史/1"},
                      // Marks that show nothing at all read as nothing, as a
                      // zero-width space does: a pasted number kept one and
                      // was refused as no call number.
                      TrimRow{"zeroWidthJoiner",
                              "K2/\xE2\x80\x8D"
                              "1",
                              "K2/1"},
                      TrimRow{"wordJoiner", "K2\xE2\x81\xA0/1", "K2/1"},
                      TrimRow{"softHyphen",
                              "K2/\xC2\xAD"
                              "1",
                              "K2/1"},
                      TrimRow{"directionMark", "\xE2\x80\x8FK2/1", "K2/1"}),
    RowName());

// A call number split into its class and running number, the running
// number without its leading zeros; what is not class "/" digits is none.
struct SpineRow {
    const char* name;
    std::string scode;
    std::optional<std::pair<std::string, std::string>> split; // class, number
};

class CallNumberAsTheSpineReadsIt : public ::testing::TestWithParam<SpineRow> {};

TEST_P(CallNumberAsTheSpineReadsIt, isClassAndRunningNumber) {
    const std::optional<TSpineNumber> n = SpineNumber(GetParam().scode);
    ASSERT_EQ(n.has_value(), GetParam().split.has_value());
    if (!n) return;
    EXPECT_EQ(n->Class, GetParam().split->first);
    EXPECT_EQ(n->Number, GetParam().split->second);
    EXPECT_EQ(n->Scode(), GetParam().split->first + "/" + GetParam().split->second);
}

using Split = std::pair<std::string, std::string>;

INSTANTIATE_TEST_SUITE_P(
    Rows, CallNumberAsTheSpineReadsIt,
    ::testing::Values(
        SpineRow{"plain", "K2/1", Split{"K2", "1"}}, SpineRow{"oneLeadingZero", "K2/01", Split{"K2", "1"}},
        SpineRow{"twoLeadingZeros", "K2/001", Split{"K2", "1"}}, SpineRow{"zero", "K2/0", Split{"K2", "0"}},
        SpineRow{"zeros", "K2/000", Split{"K2", "0"}}, SpineRow{"tenKeepsItsZero", "K2/010", Split{"K2", "10"}},
        SpineRow{"blanks", " K2 / 01 ", Split{"K2", "1"}},
        SpineRow{"fullWidth", "\xEF\xBC\xAB\xEF\xBC\x92\xEF\xBC\x8F\xEF\xBC\x90\xEF\xBC\x91", Split{"K2", "1"}},
        SpineRow{"largestTheColumnHolds", "K2/99999999999999999", Split{"K2", "99999999999999999"}},
        SpineRow{"classWithAPoint", "TP311.13/5", Split{"TP311.13", "5"}}, SpineRow{"dash", "K2-1", std::nullopt},
        SpineRow{"noNumber", "K2/", std::nullopt}, SpineRow{"noClass", "/1", std::nullopt},
        SpineRow{"letterInTheNumber", "K2/1a", std::nullopt}, SpineRow{"classAlone", "K2", std::nullopt},
        SpineRow{"empty", "", std::nullopt}),
    RowName());

// The spellings of one book's ISBN compare as one: with or without
// hyphens, as its ISBN-10, and typed in full-width digits by an input
// method, which read as no ISBN at all.
struct IsbnRow {
    const char* name;
    std::string isbn, key;
};

class IsbnSpellings : public ::testing::TestWithParam<IsbnRow> {};

TEST_P(IsbnSpellings, compareAsTheirIsbn13) { EXPECT_EQ(IsbnKey(GetParam().isbn), GetParam().key); }

INSTANTIATE_TEST_SUITE_P(
    Rows, IsbnSpellings,
    ::testing::Values(IsbnRow{"hyphenated13", "978-7-5000-2222-0", "9787500022220"},
                      IsbnRow{"scanned13", "9787500022220", "9787500022220"},
                      IsbnRow{"hyphenated10", "7-5000-2222-0", "9787500022220"},
                      IsbnRow{"plain10", "7500022220", "9787500022220"},
                      IsbnRow{"withBlanksAndPrefix", " ISBN 7 5000 2222 0 ", "9787500022220"},
                      // 0-306-40615-2 is 978-0-306-40615-7.
                      IsbnRow{"tenWhoseCheckDigitChanges", "0-306-40615-2", "9780306406157"},
                      IsbnRow{"tenEndingInX", "7-302-02314-X", "9787302023142"},
                      IsbnRow{"lowerCaseX", "7-302-02314-x", "9787302023142"}, IsbnRow{"noDigits", "暂无", ""},
                      IsbnRow{"fullWidth13",
                              "\xEF\xBC\x99\xEF\xBC\x97\xEF\xBC\x98\xEF\xBC\x97\xEF\xBC\x95\xEF\xBC\x90"
                              "\xEF\xBC\x90\xEF\xBC\x90\xEF\xBC\x92\xEF\xBC\x92\xEF\xBC\x92\xEF\xBC\x92"
                              "\xEF\xBC\x90",
                              "9787500022220"},
                      IsbnRow{"fullWidthHyphenated10",
                              "\xEF\xBC\x97\xEF\xBC\x8D\xEF\xBC\x95\xEF\xBC\x90\xEF\xBC\x90"
                              "\xEF\xBC\x90\xEF\xBC\x8D\xEF\xBC\x92\xEF\xBC\x92\xEF\xBC\x92"
                              "\xEF\xBC\x92\xEF\xBC\x8D\xEF\xBC\x90",
                              "9787500022220"},
                      IsbnRow{"fullWidthX", "7-302-02314-\xEF\xBC\xB8", "9787302023142"},
                      // Spellings a library stores, each one book.
                      IsbnRow{"dots", "978.7.5000.2222.0", "9787500022220"},
                      IsbnRow{"noBreakSpace", "978-7-5000\xC2\xA0" "2222-0", "9787500022220"},
                      IsbnRow{"lineBreak", "978-7-5000-\n2222-0", "9787500022220"},
                      IsbnRow{"tabs", "978\t7\t5000\t2222\t0", "9787500022220"},
                      IsbnRow{"fullWidthLabel", "\xEF\xBC\xA9\xEF\xBC\xB3\xEF\xBC\xA2\xEF\xBC\xAE 7-5000-2222-0",
                              "9787500022220"},
                      IsbnRow{"softHyphen", "978-7-5000\xC2\xAD" "2222-0", "9787500022220"},
                      IsbnRow{"zeroWidthJoiner", "978-7-5000-2222\xE2\x80\x8D-0", "9787500022220"},
                      // Text around the number is no part of it: the label's
                      // 13 or 10, the class a CIP line gives after it, a
                      // price behind it.
                      IsbnRow{"labelledIsbn13", "ISBN-13: 978-7-5000-2222-0", "9787500022220"},
                      IsbnRow{"labelledIsbn10", "ISBN-10: 7-5000-2222-0", "9787500022220"},
                      IsbnRow{"labelledWithoutAColon", "ISBN13 9787500022220", "9787500022220"},
                      IsbnRow{"cipLine", "ISBN 978-7-5000-2222-0/K\xC2\xB7" "12", "9787500022220"},
                      IsbnRow{"cipLineOfAnIsbn10", "7-5000-2222-0/K\xC2\xB7" "12", "9787500022220"},
                      IsbnRow{"priceAfterAnIsbn13", "978-7-5000-2222-0 25.00", "9787500022220"},
                      IsbnRow{"priceAfterAnIsbn10", "ISBN 7-5000-2222-0 25.00元", "9787500022220"},
                      IsbnRow{"priceAfterAnXInWords", "7-302-02314-X 定价:25元", "9787302023142"},
                      IsbnRow{"labelAfterTheNumber", "9787500022220(ISBN)", "9787500022220"}),
    RowName());

// A text that holds other numbers beside the ISBN is read for the one of
// an ISBN's shape: its first digits were the key, so a year, a price or an
// edition before the number, or a label's 13 after an unusual dash, made
// the key 2013, 2800, 13 or 2, and two books printed the same year, or
// both second editions, were one title. A text that holds no such number,
// or more than one, has no key: its copies compare by their titles.
INSTANTIATE_TEST_SUITE_P(
    AmongOtherNumbers, IsbnSpellings,
    ::testing::Values(IsbnRow{"yearBefore", "2013年 978-7-5099-0044-4", "9787509900444"},
                      IsbnRow{"priceBefore", "28.00元 978-7-5099-0047-5", "9787509900475"},
                      IsbnRow{"editionBefore", "第2版 9787500033332", "9787500033332"},
                      IsbnRow{"yearJoinedByABlank", "2013 978-7-5099-0044-4", "9787509900444"},
                      IsbnRow{"labelWithANonBreakingHyphen", "ISBN\xE2\x80\x91" "13: 978-7-5000-2222-0",
                              "9787500022220"},
                      IsbnRow{"labelWithAnEnDash", "ISBN\xE2\x80\x93" "13: 978-7-5000-2222-0", "9787500022220"},
                      IsbnRow{"labelInParentheses", "ISBN (13): 978-7-5000-2222-0", "9787500022220"},
                      IsbnRow{"labelJoinedByAHyphen", "ISBN-13-978-7-5000-2222-0", "9787500022220"},
                      IsbnRow{"labelledIsbn10InBlanks", "ISBN 10 7 5000 2222 0", "9787500022220"},
                      IsbnRow{"editionAlone", "第2版", ""}, IsbnRow{"yearAlone", "2013年", ""},
                      IsbnRow{"twelveDigits", "978-7-5000-2222", ""},
                      IsbnRow{"thirteenNotBeginning978", "2013-7500-2222-0", ""},
                      IsbnRow{"twoNumbers", "9787500022220 9787500033332", ""},
                      IsbnRow{"twoNumbersApart", "ISBN 978-7-5000-2222-0 / ISBN 978-7-5000-3333-2", ""}),
    RowName());

// Titles without an ISBN compare by their names as the person reads them:
// a no-break space after one, or its letters typed full-width, made it
// another title, whose copy got a number of its own.
struct TitleRow {
    const char* name;
    std::string a, b;
    bool same;
};

class TitleSpellings : public ::testing::TestWithParam<TitleRow> {};

TEST_P(TitleSpellings, compareAsThePersonReadsThem) {
    EXPECT_EQ(TitleKey(GetParam().a) == TitleKey(GetParam().b), GetParam().same);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TitleSpellings,
    ::testing::Values(TitleRow{"asTyped", "数据结构", "数据结构", true},
                      TitleRow{"trailingNoBreakSpace", "数据结构\xC2\xA0", "数据结构", true},
                      TitleRow{"blanksAroundOfAnyKind", "\xE3\x80\x80\t数据结构 \xE2\x80\xAF", "数据结构", true},
                      TitleRow{"fullWidthLetters", "\xEF\xBC\xB3\xEF\xBC\xB1\xEF\xBC\xAC入门", "SQL入门", true},
                      TitleRow{"letterCase", "sql入门", "SQL入门", true},
                      TitleRow{"zeroWidthSpaceInside", "数据\xE2\x80\x8B结构", "数据结构", true},
                      TitleRow{"blankInsideOfAnyKind", "数据\xE3\x80\x80结构", "数据 结构", true},
                      TitleRow{"blankInsideIsNotNothing", "数据 结构", "数据结构", false},
                      TitleRow{"anotherTitle", "数据结构", "数据结构习题", false}),
    RowName());

// An ISBN wider than its column (20 characters) lost its check digit when
// cut, and with it the book: `ISBN 978-7-5000-2222-0` became another
// title. What is no part of the number goes first; the key stays whole.
struct IsbnColumnRow {
    const char* name;
    std::string typed;
    std::optional<std::string> stored;
};

class IsbnInItsColumn : public ::testing::TestWithParam<IsbnColumnRow> {};

TEST_P(IsbnInItsColumn, keepsTheBookWhole) {
    const std::optional<std::string> stored = IsbnWithinColumn(GetParam().typed);
    EXPECT_EQ(stored, GetParam().stored);
    if (stored) {
        EXPECT_EQ(IsbnKey(*stored), IsbnKey(GetParam().typed));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, IsbnInItsColumn,
    ::testing::Values(
        IsbnColumnRow{"fitsAsTyped", "978-7-5000-2222-0", "978-7-5000-2222-0"},
        IsbnColumnRow{"twentyFitAsTyped", "ISBN 7-5000-2222-0  ", "ISBN 7-5000-2222-0  "},
        IsbnColumnRow{"labelAndBlanksGo", "ISBN 978-7-5000-2222-0", "978-7-5000-2222-0"},
        IsbnColumnRow{"labelWithAColonGoes", "ISBN: 978-7-5000-2222-0", "978-7-5000-2222-0"},
        IsbnColumnRow{
            "fullWidthLabelledFolded",
            "ISBN\xEF\xBC\x9A"
            "\xEF\xBC\x99\xEF\xBC\x97\xEF\xBC\x98\xEF\xBC\x8D\xEF\xBC\x97\xEF\xBC\x8D\xEF\xBC\x95\xEF\xBC\x90\xEF\xBC"
            "\x90\xEF\xBC\x90\xEF\xBC\x8D\xEF\xBC\x92\xEF\xBC\x92\xEF\xBC\x92\xEF\xBC\x92\xEF\xBC\x8D\xEF\xBC\x90",
            "978-7-5000-2222-0"},
        IsbnColumnRow{"digitsWhenTheRestStillDoesNotFit", "ISBN 978-7-5000-2222-0 定价二十五元整 精装本",
                      "9787500022220"},
        IsbnColumnRow{"tenKeepsItsX", "ISBN 7-302-02314-X 平装本(第二版)印刷", "730202314X"},
        // The CIP line's class joined the digits: 978750002222012.
        IsbnColumnRow{"cipLineKeepsItsNumber", "ISBN 978-7-5000-2222-0/K\xC2\xB7" "12", "9787500022220"},
        IsbnColumnRow{"labelledIsbn13", "ISBN-13: 978-7-5000-2222-0", "978-7-5000-2222-0"},
        // Without its blanks a price would join the number.
        IsbnColumnRow{"priceAfterTheNumber", "ISBN 7-5000-2222-0 25.00", "7500022220"},
        IsbnColumnRow{"noIsbnTheColumnCanHold", "1234567890123456789012345", std::nullopt},
        // The first digits of a text too wide were kept in place of its
        // number: 2013, 2800.
        IsbnColumnRow{"yearBeforeTheNumber", "2013年 978-7-5099-0044-4", "978-7-5099-0044-4"},
        IsbnColumnRow{"priceBeforeTheNumber", "28.00元 978-7-5099-0047-5", "978-7-5099-0047-5"},
        IsbnColumnRow{"noNumberFitsAsTyped", "暂无 第2版", "暂无 第2版"},
        IsbnColumnRow{"noNumberTooWide", "2013年 第2版 定价28.00元 平装本", std::nullopt},
        IsbnColumnRow{"twoNumbersTooWide", "9787500022220 9787500033332", std::nullopt}),
    RowName());

TEST(CallNumber, periodicalReadsTheNumberAfterTheSlashOfItsOwnClassOnly) {
    const TCallNumber n = NextPeriodicalCallNumber("D6", {"D6/1", "D6/2", "D6/7", "D61/3", "D6/x9"});
    EXPECT_EQ(n.SortNum, "8");
    EXPECT_EQ(n.Scode, "D6/8");
}

// ---------------------------------------------------------------- ISBN prefix

TEST(IsbnPrefix, firstPrefixHeldByExactlyOnePublisherWins) {
    const std::map<std::string, std::vector<std::string>> prefixes = {
        {"7-50", {"甲", "乙"}}, {"7-505", {}}, {"7-5053", {"电子工业出版社"}}, {"7-5053-", {"别的"}}};
    std::vector<std::string> asked;
    const std::string found = PublisherFromIsbn("7-5053-1234-5", [&](const std::string& p) {
        asked.push_back(p);
        auto it = prefixes.find(p);
        return it == prefixes.end() ? std::vector<std::string>{} : it->second;
    });
    EXPECT_EQ(found, "电子工业出版社");
    EXPECT_EQ(asked, (std::vector<std::string>{"7-50", "7-505", "7-5053"}));
}

TEST(IsbnPrefix, noSinglePublisherGivesNothing) {
    EXPECT_EQ(PublisherFromIsbn("7-1", [](const std::string&) { return std::vector<std::string>{"x"}; }), "");
    EXPECT_EQ(PublisherFromIsbn("7-5053-1", [](const std::string&) { return std::vector<std::string>{}; }), "");
}

// ---------------------------------------------------------------- MARC

struct PriceRow {
    const char* name;
    std::string text;
    std::optional<Currency> expected;
};

class MarcPriceRule : public ::testing::TestWithParam<PriceRow> {};

TEST_P(MarcPriceRule, keepsTheDigitsAndTheFirstPoint) { EXPECT_EQ(MarcPrice(GetParam().text), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Rows, MarcPriceRule,
                         ::testing::Values(PriceRow{"currencyWord", "CNY25.50", Currency::FromRaw(255000)},
                                           PriceRow{"secondPointDropped", "25.50.00", Currency::FromRaw(255000)},
                                           PriceRow{"noDigits", "abc", std::nullopt},
                                           PriceRow{"lonePoint", ".", std::nullopt},
                                           PriceRow{"wholeYuan", "￥38元", Currency(38)},
                                           PriceRow{"tooLargeForAPrice", "123456789012345678", std::nullopt}),
                         RowName());

TMarcBook parsed(const std::string& bytes, TMarcParse expect = TMarcParse::Ok) {
    TMarcBook book;
    EXPECT_EQ(ParseMarcRecord(bytes, book), expect);
    return book;
}

TEST(MarcRecord, fillsTheMappedColumnsFromGbkBytes) {
    const TMarcBook b = parsed(MarcRecord({{"010", {{'a', "7-5053-1234-5"}, {'b', "精装"}, {'d', "CNY25.50"}}},
                                       {"101", {{'a', "chi"}}},
                                       {"200", {{'a', "数据结构"}, {'e', "C语言版"}, {'f', "严蔚敏"}, {'g', "吴伟民"}}},
                                       {"210", {{'c', "清华大学出版社"}, {'d', "1997"}}},
                                       {"215", {{'a', "335页"}, {'d', "26cm"}, {'e', "光盘1张"}}},
                                       {"330", {{'a', "本书介绍数据结构。"}}},
                                       {"690", {{'a', "TP311.12"}, {'v', "4"}}}}));
    const std::map<std::string, std::string> expected = {{"BookIsbn", "7-5053-1234-5"},
                                                         {"Grade", "精装"},
                                                         {"language", "chi"},
                                                         {"Name", "数据结构"},
                                                         {"YName", "C语言版"},
                                                         {"Writer", "严蔚敏"},
                                                         {"Translator", "吴伟民"},
                                                         {"Publisher", "清华大学出版社"},
                                                         {"PubDate", "1997"},
                                                         {"BookPage", "335页"},
                                                         {"Size", "26cm"},
                                                         {"Attach", "光盘1张"},
                                                         {"Remarks1", "本书介绍数据结构。"},
                                                         {"SortCode", "TP311.12"},
                                                         {"PubNum", "4"}};
    const std::map<std::string, std::string> got(b.Columns.begin(), b.Columns.end());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(b.Price, Currency::FromRaw(255000));
}

TEST(MarcRecord, lastFieldWithoutTerminatorIsReadInFull) {
    std::string bytes = MarcRecord({{"200", {{'a', "书名"}}}, {"690", {{'a', "I247.5"}}}}, false);
    bytes.pop_back(); // the field terminator of 690 too
    EXPECT_EQ(parsed(bytes).Value("SortCode"), "I247.5");
}

TEST(MarcRecord, laterFieldOverwritesOnlyTheSubfieldsItHas) {
    const TMarcBook b = parsed(MarcRecord({{"200", {{'a', "第一"}, {'f', "作者"}}}, {"200", {{'a', "第二"}}}}));
    EXPECT_EQ(b.Value("Name"), "第二");
    EXPECT_EQ(b.Value("Writer"), "作者");
}

TEST(MarcRecord, incompleteDirectoryEntryIsPassedOver) {
    // Two whole entries and 2, 6 or 7 bytes of a third: 26, 30 and 31 bytes.
    const std::string whole = MarcRecord({{"200", {{'a', "甲"}}}, {"690", {{'a', "K"}}}});
    const size_t dirEnd = whole.find('\x1E');
    for (const std::string tail : {"20", "210000", "2100003"}) {
        const std::string bytes = whole.substr(0, dirEnd) + tail + whole.substr(dirEnd);
        // The extra bytes shift nothing: starts count from after the directory.
        const TMarcBook b = parsed(bytes);
        EXPECT_EQ(b.Value("Name"), "甲") << tail;
        EXPECT_EQ(b.Value("SortCode"), "K") << tail;
    }
}

TEST(MarcRecord, fieldOutsideTheRecordIsDamagedNotReadPastItsEnd) {
    parsed(MarcWithFieldStart(MarcRecord({{"200", {{'a', "甲"}}}}), "200", "00900"), TMarcParse::Damaged);
}

TEST(MarcRecord, nonNumericLengthIsDamaged) {
    std::string bytes = MarcRecord({{"200", {{'a', "甲"}}}});
    bytes[bytes.find("200", 24) + 3] = 'x';
    parsed(bytes, TMarcParse::Damaged);
}

TEST(MarcRecord, valueLongerThanItsColumnIsCutAtACharacterBoundary) {
    // Writer holds 30 GBK bytes: 15 characters, never half of one.
    const TMarcBook b = parsed(MarcRecord({{"200", {{'f', "一二三四五六七八九十一二三四五六七"}}}}));
    EXPECT_EQ(b.Value("Writer"), "一二三四五六七八九十一二三四五");
}

TEST(MarcRecord, blankLineIsBlank) { parsed(" \r", TMarcParse::Blank); }

TEST(MarcFile, splitsAtLineBreaksAndAtRecordTerminators) {
    const std::string a = MarcRecord({{"200", {{'a', "甲"}}}}), b = MarcRecord({{"200", {{'a', "乙"}}}});
    // The chunks are views into the file's bytes, which outlive them.
    const std::string lineFile = a + "\r\n\r\n" + b + "\n";
    const std::vector<TMarcChunk> lines = SplitMarcRecords(lineFile);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].Number, 1);
    EXPECT_EQ(lines[2].Number, 3);
    EXPECT_EQ(parsed(std::string(lines[2].Bytes)).Value("Name"), "乙");
    // A standard file: records one after another, no line breaks.
    const std::string packedFile = a + b;
    const std::vector<TMarcChunk> packed = SplitMarcRecords(packedFile);
    ASSERT_EQ(packed.size(), 2u);
    EXPECT_EQ(parsed(std::string(packed[1].Bytes)).Value("Name"), "乙");
}

} // namespace

namespace {

// A file read in blocks of every small size, so that each break, each
// record terminator and each terminator followed by a line break falls on
// a block's edge at least once.
struct MarcBlockRow {
    const char* name;
    size_t blockBytes;
};

class MarcFileStreamed : public ::testing::TestWithParam<MarcBlockRow> {};

TEST_P(MarcFileStreamed, splitsAsTheWholeFileSplits) {
    const std::string a = MarcRecord({{"200", {{'a', "甲"}}}}), b = MarcRecord({{"200", {{'a', "乙"}}}});
    // Lines, a blank line, records packed one after another, a terminator
    // with CR LF after it, and a last record with no break after it.
    const std::string bytes = a + "\r\n\r\n" + b + a + "\r\n" + b + "\n" + a;
    const std::string path = std::string(BUILD_DIR) + "/marc-streamed-" + std::to_string(getpid()) + "-" +
                             std::to_string(GetParam().blockBytes) + ".iso";
    AtomicWriteFile(path, bytes);
    TMarcReader reader(path, GetParam().blockBytes);
    std::vector<std::pair<int, std::string>> got;
    for (TMarcChunk c; reader.Next(c);) got.emplace_back(c.Number, std::string(c.Bytes));
    DeleteFile(path);
    // a's and b's own bytes end in 0x1D, which the split takes off.
    const std::string ra = a.substr(0, a.size() - 1), rb = b.substr(0, b.size() - 1);
    const std::vector<std::pair<int, std::string>> expected = {{1, ra}, {2, "\r"}, {3, rb}, {4, ra}, {5, rb}, {6, ra}};
    EXPECT_EQ(got, expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, MarcFileStreamed,
                         ::testing::Values(MarcBlockRow{"oneByte", 1}, MarcBlockRow{"twoBytes", 2},
                                           MarcBlockRow{"threeBytes", 3}, MarcBlockRow{"sevenBytes", 7},
                                           MarcBlockRow{"wholeFile", 1 << 16}),
                         RowName());

TEST(MarcFileStreamed, aFileThatCannotBeOpenedIsRefused) {
    EXPECT_THROW(TMarcReader(std::string(BUILD_DIR) + "/no-such-marc-file.iso"), EFOpenError);
}

} // namespace
