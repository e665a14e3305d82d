// An older file's call numbers brought to the form the spine reads, once,
// as the program opens it: spellings of one number on several titles
// (K2/1, K2/01, "K2 / 1") all became K2/1 without a word, and a later save
// of one of them moved it, whichever was saved first. One title keeps the
// number, every other moves to the number it holds alone or gets a fresh
// one, and the person is told which, in a box and in a record beside the
// database that lists every one, written once the moves are saved.
#include "CatalogueFixture.h"

#include "ADODB.h"
#include "Buttons.h"
#include "DBCtrls.h"
#include "Gbk.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/admin/SchemaUpgrade.h"
#include "app/catalogue/uBookData.h"
#include "app/catalogue/uBookDataEdit.h"
#include "app/core/uDMData.h"
#include "app/core/uMain.h"
#include "gridlib/edits/DBCtrlsEh.h"
#include "support/MainWindowStart.h"
#include "support/OtherProgram.h"

#include <string>
#include <utility>
#include <vector>

namespace {

class CallNumberUpgrade : public CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        // K2 runs to 24 in the catalogue: a fresh number there is K2/25.
        Exec("insert into Bookinfo (Code, Name, SortCode, SortNum, Scode) values ('K024','其他书','K2','24','K2/24')");
    }
    void TearDown() override {
        delete main;
        ProcessEvents();
        CatalogueFixture::TearDown();
    }
    // A copy as an older release stored it: "Code|Name|ISBN|SortCode|SortNum|Scode".
    void store(const std::string& copy) {
        std::vector<std::string> f;
        for (size_t from = 0;;) {
            const size_t bar = copy.find('|', from);
            f.push_back(copy.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
            if (bar == std::string::npos) break;
            from = bar + 1;
        }
        Exec("insert into Bookinfo (Code, Name, BookIsbn, SortCode, SortNum, Scode) values ('" + f[0] + "','" + f[1] +
             "','" + f[2] + "','" + f[3] + "','" + f[4] + "','" + f[5] + "')");
    }
    // The file as a release before the spine form left it (or, version 1,
    // one that read an ISBN by its first digits), opened again as the
    // program opens it at start.
    void openAsOlderFile(int version = 0) {
        Exec("pragma user_version=" + std::to_string(version));
        reopen();
    }
    // 乙书 on K2/01 beside 甲书 on K2/1 in an older file, brought as far as a
    // start goes that stops once the moves are saved, before their record
    // is written.
    void stopAfterTheMoves() {
        for (const char* copy : {"B1|乙书||K2|01|K2/01", "B2|甲书||K2|1|K2/1"}) store(copy);
        Exec("pragma user_version=0");
        TADOConnection c;
        c.SetConnectionString(ConnectionStringFor(dbFile_));
        c.Open();
        SettleStoredCallNumbers(&c);
    }
    // What the box says of the copies renumbered.
    std::string toldInTheBox(const std::vector<std::string>& told) const {
        std::string box = "升级数据库时,有 " + std::to_string(told.size()) +
                          " 册图书的索书号与其他书目的索书号相同,已重新编号:";
        for (const std::string& line : told) box += "\n" + line;
        return box + "\n变更记录已保存在文件 " + recordFile() + " 中。";
    }
    // Each copy of codes opened with 修改 from the list, its price changed
    // and saved, as Admin logged in: no copy's number moves, and no box.
    void priceChangesMoveNothing(const std::vector<std::string>& codes) {
        const std::vector<std::string> upgraded = filed();
        ASSERT_TRUE(StartMainWindow(script, main, "Admin", EncodeDate(2025, 3, 10)));
        ChooseMenuItem(main, main->Item("NBookSet"));
        auto* list = dynamic_cast<TFrmBookData*>(main->ActiveMDIChild());
        ASSERT_NE(list, nullptr);
        for (const std::string& code : codes) {
            SendClick(list->Editcode);
            SendKey(list->Editcode, 'A', TShiftState() << ssCtrl);
            SendTextToFocus(list, code);
            SendKeyToFocus(list, VK_RETURN);
            ASSERT_EQ(list->ADOqData->RecordCount(), 1) << code;
            script.ExpectForm("TFrmBookDataEdit", mrNone, {}, [&](TCustomForm* f) {
                auto* e = static_cast<TFrmBookDataEdit*>(f);
                SendClick(e->EditPrice);
                SendKey(e->EditPrice, 'A', TShiftState() << ssCtrl);
                SendText(e->EditPrice, "30");
                SendClick(e->BtSaveExit);
            });
            SendClick(list->BtEdit);
            EXPECT_TRUE(script.Unused().empty()) << code;
            EXPECT_EQ(Scalar("select BookPrice=30 from Bookinfo where Code='" + code + "'"), "1") << code;
            EXPECT_EQ(filed(), upgraded) << "after saving " << code;
        }
    }
    void reopen() {
        dm.reset();
        DMData = nullptr;
        dm.reset(new TDMData(nullptr));
        ASSERT_TRUE(dm->Opened());
    }
    std::vector<std::string> filed() {
        return Rows("select Code, SortCode, SortNum, Scode from Bookinfo where Code<>'K024' order by Code");
    }
    std::string recordFile() const { return dir_ + "Data/" + RenumberedRecordName; }
    // The record's lines after its heading, without the blank line ending it.
    std::vector<std::string> recorded() {
        const std::string text = GbkToUtf8(ReadFileBytes(recordFile()));
        std::vector<std::string> lines;
        for (size_t from = 0; from < text.size();) {
            const size_t end = text.find("\r\n", from);
            lines.push_back(text.substr(from, end - from));
            from = end == std::string::npos ? text.size() : end + 2;
        }
        EXPECT_GE(lines.size(), 2u);
        if (lines.size() < 2) return {};
        EXPECT_NE(lines.front().find("以下图书的索书号与其他书目的索书号相同,已重新编号:"), std::string::npos)
            << lines.front();
        EXPECT_EQ(lines.back(), "");
        return {lines.begin() + 1, lines.end() - 1};
    }
    TFrmMain* main = nullptr;
};

struct TwinRow {
    const char* name;
    std::vector<std::string> stored; // in the order of their Id
    std::vector<std::string> filed;  // "Code|SortCode|SortNum|Scode", by code
    std::vector<std::string> told;   // each copy renumbered, in the order of its Id
    int version = 0;                 // the file's, before it is opened
};

const TwinRow twinRows[] = {
    {"spineSpellingKeepsItOverAnEarlierCopy",
     {"B1|乙书||K2|01|K2/01", "B2|甲书||K2|1|K2/1", "B3|丙书||K2|1|K2 / 1"},
     {"B1|K2|25|K2/25", "B2|K2|1|K2/1", "B3|K2|26|K2/26"},
     {"图书编号 B1《乙书》: K2/01 改为 K2/25", "图书编号 B3《丙书》: K2 / 1 改为 K2/26"}},
    {"runningNumberWithAZeroBeforeIt",
     {"C1|丁书||I247.5|010|I247.5/010", "C2|戊书||I247.5|10|I247.5/10"},
     {"C1|I247.5|11|I247.5/11", "C2|I247.5|10|I247.5/10"},
     {"图书编号 C1《丁书》: I247.5/010 改为 I247.5/11"}},
    {"noSpineSpellingTheEarliestKeepsIt",
     {"B1|乙书||K2|01|K2/01", "B3|丙书||K2|1|K2 / 1"},
     {"B1|K2|1|K2/1", "B3|K2|25|K2/25"},
     {"图书编号 B3《丙书》: K2 / 1 改为 K2/25"}},
    {"sameNumberAlreadyTheEarliestKeepsIt",
     {"B1|乙书||K2|1|K2/1", "B2|甲书||K2|1|K2/1"},
     {"B1|K2|1|K2/1", "B2|K2|25|K2/25"},
     {"图书编号 B2《甲书》: K2/1 改为 K2/25"}},
    {"fullWidthAndALineBreak",
     {"B1|乙书||K2|1|\xEF\xBC\xAB\xEF\xBC\x92\xEF\xBC\x8F\xEF\xBC\x91", "B2|甲书||K2|1|K2/\n1"},
     {"B1|K2|1|K2/1", "B2|K2|25|K2/25"},
     {"图书编号 B2《甲书》: K2/ 1 改为 K2/25"}},
    // The copies of a title share the fresh number; copies of one title, by
    // ISBN or by name, are no twins at all.
    {"copiesOfATitleShareTheirFreshNumber",
     {"B1|乙书|978-7-5000-0009-9|K2|01|K2/01", "B2|甲书||K2|1|K2/1", "B3|乙书|7-5000-0009-X|K2|1|K2 / 1"},
     {"B1|K2|25|K2/25", "B2|K2|1|K2/1", "B3|K2|25|K2/25"},
     {"图书编号 B1《乙书》: K2/01 改为 K2/25", "图书编号 B3《乙书》: K2 / 1 改为 K2/25"}},
    {"copiesOfOneTitleAreNoTwins",
     {"B1|乙书||K2|01|K2/01", "B2|乙书\xC2\xA0||K2|1|K2 / 1", "B3|丙书|978-7-5000-0009-9|K2|1|K2/ 1",
      "B4|丁书|7-5000-0009-X|K2|01|K2/01"},
     {"B1|K2|1|K2/1", "B2|K2|1|K2/1", "B3|K2|25|K2/25", "B4|K2|25|K2/25"},
     {"图书编号 B3《丙书》: K2/ 1 改为 K2/25", "图书编号 B4《丁书》: K2/01 改为 K2/25"}},
    // A title that holds a number alone keeps it: its copies that give way
    // move there, not to a fresh number its copy on K2/7 was moved to, by
    // the title's rule, at its next save, without a word.
    {"aTitleMovesToTheNumberItHoldsAlone",
     {"B1|乙书||K2|01|K2/01", "B2|甲书||K2|1|K2/1", "B3|乙书||K2|7|K2/7", "B4|乙书||K2|01|K2/01"},
     {"B1|K2|7|K2/7", "B2|K2|1|K2/1", "B3|K2|7|K2/7", "B4|K2|7|K2/7"},
     {"图书编号 B1《乙书》: K2/01 改为 K2/7", "图书编号 B4《乙书》: K2/01 改为 K2/7"}},
    // The number a title keeps over another's spelling of it is its own once
    // the other gives way; a number another title shares is none.
    {"aNumberTheTitleKeepsIsItsOwn",
     {"B1|乙书||K2|01|K2/01", "B2|甲书||K2|1|K2/1", "B3|乙书||K2|7|K2/7", "B4|丙书||K2|07|K2/07",
      "B5|丙书||K2|1|K2 / 1"},
     {"B1|K2|7|K2/7", "B2|K2|1|K2/1", "B3|K2|7|K2/7", "B4|K2|25|K2/25", "B5|K2|25|K2/25"},
     {"图书编号 B1《乙书》: K2/01 改为 K2/7", "图书编号 B4《丙书》: K2/07 改为 K2/25",
      "图书编号 B5《丙书》: K2 / 1 改为 K2/25"}},
    // Two books whose ISBNs follow their edition were one title by its
    // digit 2 and shared K2/3; the file made by that reading parts them.
    {"titlesAnEditionNumberJoinedArePartedOnce",
     {"B1|新书甲|第2版 9787500033332|K2|3|K2/3", "B2|新书乙|第2版 9787500044443|K2|3|K2/3"},
     {"B1|K2|3|K2/3", "B2|K2|25|K2/25"},
     {"图书编号 B2《新书乙》: K2/3 改为 K2/25"},
     1},
};

class OlderFileTwins : public CallNumberUpgrade, public ::testing::WithParamInterface<TwinRow> {};

TEST_P(OlderFileTwins, giveUpTheNumberOneTitleKeepsAndThePersonIsToldOnce) {
    const TwinRow& r = GetParam();
    for (const std::string& copy : r.stored) store(copy);
    script.ExpectMessage(toldInTheBox(r.told), IDOK);
    openAsOlderFile(r.version);
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(filed(), r.filed);
    EXPECT_EQ(recorded(), r.told);
    EXPECT_EQ(Scalar("pragma user_version"), "2");

    // Told once: the next start says nothing and moves nothing.
    reopen();
    EXPECT_EQ(filed(), r.filed);
    EXPECT_EQ(recorded(), r.told);
}

INSTANTIATE_TEST_SUITE_P(Rows, OlderFileTwins, ::testing::ValuesIn(twinRows), RowName());

// Spellings of one title's number are no twins: nothing to tell, and no
// record is written.
TEST_F(CallNumberUpgrade, oneTitlesSpellingsAreFiledWithoutAWord) {
    store("B1|乙书||K2|01|K2/01");
    store("B2|乙书||K2|1|K2 / 1");
    openAsOlderFile();
    EXPECT_EQ(filed(), (std::vector<std::string>{"B1|K2|1|K2/1", "B2|K2|1|K2/1"}));
    EXPECT_FALSE(FileExists(recordFile()));
}

// After the upgrade the title that held the exact text K2/1 was moved to
// K2/25 by a price change in 修改, while a twin kept K2/1.
TEST_F(CallNumberUpgrade, laterPriceChangeKeepsEveryNumber) {
    for (const char* copy : {"B1|乙书||K2|01|K2/01", "B2|甲书||K2|1|K2/1", "B3|丙书||K2|1|K2 / 1"}) store(copy);
    script.ExpectMessage("已重新编号", IDOK);
    openAsOlderFile();
    ASSERT_EQ(filed(), (std::vector<std::string>{"B1|K2|25|K2/25", "B2|K2|1|K2/1", "B3|K2|26|K2/26"}));
    priceChangesMoveNothing({"B2", "B1", "B3"});
}

// 乙书's copy on K2/01 was given K2/25 while its copy on K2/7 stayed: at
// that copy's next price change it became K2/25, in neither the box nor
// the record.
TEST_F(CallNumberUpgrade, titlesOwnNumberHoldsAtTheNextPriceChange) {
    for (const char* copy : {"B1|乙书||K2|01|K2/01", "B2|甲书||K2|1|K2/1", "B3|乙书||K2|7|K2/7"}) store(copy);
    script.ExpectMessage(toldInTheBox({"图书编号 B1《乙书》: K2/01 改为 K2/7"}), IDOK);
    openAsOlderFile();
    ASSERT_EQ(filed(), (std::vector<std::string>{"B1|K2|7|K2/7", "B2|K2|1|K2/1", "B3|K2|7|K2/7"}));
    priceChangesMoveNothing({"B3", "B1"});
}

// The record was written before the moves were saved: when the save then
// failed (here another desk was reading the file), the next start moved the
// copies again and added the same lines to the record a second time.
TEST_F(CallNumberUpgrade, recordWaitsForTheMovesToBeSaved) {
    for (const char* copy : {"B1|乙书||K2|01|K2/01", "B2|甲书||K2|1|K2/1"}) store(copy);
    Exec("pragma user_version=0");
    const std::vector<std::string> before = filed();
    {
        TOtherProgram reader(ConnectionStringFor(dbFile_));
        ASSERT_TRUE(reader.Opened()) << reader.Status();
        ASSERT_EQ(reader.Run("begin"), "ok");
        ASSERT_EQ(reader.Run("select count(*) from Bookinfo"), "ok");
        TADOConnection c;
        c.SetConnectionString(ConnectionStringFor(dbFile_));
        c.Open();
        std::string note = "(not set)";
        UpgradeSchema(&c, &note);
        EXPECT_EQ(note, "");
        EXPECT_FALSE(FileExists(recordFile()));
    }
    EXPECT_EQ(filed(), before);
    const std::vector<std::string> told = {"图书编号 B1《乙书》: K2/01 改为 K2/25"};
    script.ExpectMessage(toldInTheBox(told), IDOK);
    reopen();
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(filed(), (std::vector<std::string>{"B1|K2|25|K2/25", "B2|K2|1|K2/1"}));
    EXPECT_EQ(recorded(), told);
}

// A start that stopped once the moves were saved, before it wrote their
// record: the next start writes it and tells, once.
TEST_F(CallNumberUpgrade, recordOfAStartStoppedAfterTheMovesIsWrittenByTheNext) {
    stopAfterTheMoves();
    const std::vector<std::string> moved = {"B1|K2|25|K2/25", "B2|K2|1|K2/1"};
    EXPECT_EQ(filed(), moved);
    EXPECT_FALSE(FileExists(recordFile()));
    const std::vector<std::string> told = {"图书编号 B1《乙书》: K2/01 改为 K2/25"};
    script.ExpectMessage(toldInTheBox(told), IDOK);
    reopen();
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(recorded(), told);
    // Told once: the next start says nothing and adds nothing.
    reopen();
    EXPECT_EQ(filed(), moved);
    EXPECT_EQ(recorded(), told);
}

// A start that stopped after adding the record to the file beside the
// database, before it took the record out of the database (the database
// as it was then put back): the next start adds it no second time.
TEST_F(CallNumberUpgrade, recordAddedBeforeAStartStoppedIsNotAddedAgain) {
    stopAfterTheMoves();
    const std::string waiting = ReadFileBytes(dbFile_);
    const std::vector<std::string> told = {"图书编号 B1《乙书》: K2/01 改为 K2/25"};
    script.ExpectMessage(toldInTheBox(told), IDOK);
    reopen();
    ASSERT_EQ(recorded(), told);
    dm.reset();
    DMData = nullptr;
    AtomicWriteFile(dbFile_, waiting);
    // Nobody was told when it stopped before its box.
    script.ExpectMessage(toldInTheBox(told), IDOK);
    reopen();
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(recorded(), told);
    EXPECT_EQ(filed(), (std::vector<std::string>{"B1|K2|25|K2/25", "B2|K2|1|K2/1"}));
}

// The rewrite read and wrote every copy in one transaction, showing
// nothing: 754 s on a file of 200,000 copies. It says how far it has come,
// from its start to every copy done.
TEST_F(CallNumberUpgrade, rewriteSaysHowFarItHasCome) {
    store("B1|乙书||K2|01|K2/01");
    store("B2|甲书||K2|1|K2/1");
    TADOConnection c;
    c.SetConnectionString(ConnectionStringFor(dbFile_));
    c.Open();
    {
        TTransaction adding(&c);
        for (int i = 1; i <= 600; ++i)
            c.Execute("insert into Bookinfo (Code, Name, SortCode, SortNum, Scode) values (?, ?, 'TP3', ?, ?)",
                      {"C" + std::to_string(i), "书" + std::to_string(i), "0" + std::to_string(i),
                       "TP3/0" + std::to_string(i)});
        adding.Commit();
    }
    c.Execute("pragma user_version=0");
    const int all = std::stoi(Scalar("select count(*) from Bookinfo"));
    std::vector<std::pair<int, int>> heard;
    UpgradeSchema(&c, nullptr, [&](int done, int total) { heard.emplace_back(done, total); });
    ASSERT_GE(heard.size(), 4u);
    EXPECT_EQ(heard.front(), std::make_pair(0, 1));
    EXPECT_EQ(heard[1], std::make_pair(0, all));
    EXPECT_EQ(heard.back(), std::make_pair(all, all));
    for (size_t i = 2; i < heard.size(); ++i) {
        EXPECT_EQ(heard[i].second, all);
        EXPECT_GT(heard[i].first, heard[i - 1].first);
    }
    EXPECT_EQ(Scalar("select Scode from Bookinfo where Code='C10'"), "TP3/10");
    // A file brought up to date has nothing to rewrite, and says nothing.
    heard.clear();
    UpgradeSchema(&c, nullptr, [&](int done, int total) { heard.emplace_back(done, total); });
    EXPECT_TRUE(heard.empty());
}

} // namespace
