// A query over more rows than a window shows: the open reads the first
// block, the rest is read while the program is idle or as soon as something
// needs it. Whatever the moment the rest is read, the data set behaves as
// one that had every row from the start, and no half-read statement keeps
// another desk from saving.
#include "AdoFixture.h"

#include <cstdio>

#include "IdleWork.h"
#include "support/OtherProgram.h"

namespace {

constexpr int kRows = 10000;

std::string code(int i) {
    char b[16];
    std::snprintf(b, sizeof b, "B%05d", i);
    return b;
}

class ReadInSlices : public AdoTest {
protected:
    TADOQuery q;
    void SetUp() override {
        AdoTest::SetUp();
        conn.BeginTrans();
        for (int i = 0; i < kRows; ++i)
            conn.Execute("insert into Bookinfo(Code,Name,BookPrice) values(?,?,?)",
                         {code(i), "书" + std::to_string(i), i % 100});
        conn.CommitTrans();
        q.SetConnection(&conn);
        q.SQL()->SetText("select Code, BookPrice from Bookinfo order by Code");
        q.Open();
        // Every test starts with most of the result still unread.
        ASSERT_FALSE(q.IsSequenced());
    }
    void TearDown() override {
        q.Close();
        AdoTest::TearDown();
    }
    std::string current() const { return q.FieldByName("Code")->AsString(); }
    // What the message loop does while the person looks at the screen.
    static void waitIdle() {
        while (IdleWork::RunSlices()) {}
    }
};

TEST_F(ReadInSlices, theFirstRowsAreThereAtOnce) {
    EXPECT_EQ(current(), code(0));
    EXPECT_EQ(q.RecNo(), 1);
    EXPECT_TRUE(q.Bof());
    EXPECT_FALSE(q.Eof());
}

TEST_F(ReadInSlices, recordCountReadsTheWholeResult) {
    EXPECT_EQ(q.RecordCount(), kRows);
    EXPECT_TRUE(q.IsSequenced());
    EXPECT_EQ(current(), code(0));
}

TEST_F(ReadInSlices, lastGoesToTheLastRowOfTheWholeResult) {
    q.Last();
    EXPECT_EQ(current(), code(kRows - 1));
    EXPECT_EQ(q.RecNo(), kRows);
    EXPECT_TRUE(q.Eof());
    q.Next();
    EXPECT_EQ(current(), code(kRows - 1));
}

TEST_F(ReadInSlices, steppingAcrossTheEdgesOfTheSlicesAndBackSeesEveryRowInTurn) {
    const int far = 7000; // past the first block and a slice after it
    for (int i = 1; i < far; ++i) {
        q.Next();
        ASSERT_EQ(current(), code(i));
    }
    for (int i = far - 2; i >= 0; --i) {
        q.Prior();
        ASSERT_EQ(current(), code(i));
        ASSERT_EQ(q.RecNo(), i + 1);
    }
    EXPECT_TRUE(q.Bof() || q.RecNo() == 1);
}

TEST_F(ReadInSlices, aBookmarkTakenBeforeTheRestIsReadStillFindsItsRow) {
    q.MoveBy(1500);
    const TBookmark mark = q.GetBookmark();
    q.Last();
    q.GotoBookmark(mark);
    EXPECT_EQ(current(), code(1500));
    EXPECT_EQ(q.RecNo(), 1501);
}

TEST_F(ReadInSlices, aFilterAskedHalfwayFiltersTheWholeResult) {
    q.MoveBy(100);
    q.SetFilter("BookPrice = 7");
    q.SetFiltered(true);
    EXPECT_EQ(q.RecordCount(), kRows / 100);
    q.First();
    EXPECT_EQ(current(), code(7));
    q.Last();
    EXPECT_EQ(current(), code(kRows - 93));
}

TEST_F(ReadInSlices, aSortAskedHalfwaySortsTheWholeResultAndKeepsTheRow) {
    q.MoveBy(10);
    q.SetSort("Code DESC");
    EXPECT_EQ(current(), code(10));
    EXPECT_EQ(q.RecNo(), kRows - 10);
    q.First();
    EXPECT_EQ(current(), code(kRows - 1));
}

TEST_F(ReadInSlices, locateFindsARowNotReadYet) {
    EXPECT_TRUE(q.Locate("Code", code(9000)));
    EXPECT_EQ(current(), code(9000));
    EXPECT_EQ(q.RecNo(), 9001);
}

TEST_F(ReadInSlices, theIdleLoopReadsTheRestAndTellsTheControls) {
    TDataSource source(nullptr);
    source.SetDataSet(&q);
    int changes = 0;
    source.OnDataChange = [&](TObject*, TField*) { ++changes; };
    q.MoveBy(3);
    changes = 0;
    waitIdle();
    EXPECT_TRUE(q.IsSequenced());
    EXPECT_GE(changes, 1);
    EXPECT_EQ(current(), code(3));
    EXPECT_EQ(q.RecordCount(), kRows);
}

TEST_F(ReadInSlices, aDataSetClosedHalfwayLetsGoOfTheFile) {
    q.Close();
    TOtherProgram other(connectionString(path));
    ASSERT_TRUE(other.Opened()) << other.Status();
    EXPECT_EQ(other.Run("update Bookinfo set BookPrice=500 where Code='B00000'"), "ok");
    other.End();
    q.Open();
    EXPECT_EQ(q.FieldByName("BookPrice")->AsInteger(), 500);
    EXPECT_EQ(q.RecordCount(), kRows);
}

TEST_F(ReadInSlices, anotherDeskSavesWhileTheSetIsReadAndTheSetShowsOneState) {
    TOtherProgram other(connectionString(path));
    ASSERT_TRUE(other.Opened()) << other.Status();
    other.Send("update Bookinfo set BookPrice=BookPrice+1000");
    waitIdle();
    EXPECT_EQ(other.Reply(), "ok");
    // Every row as it was when the set was opened.
    q.First();
    EXPECT_EQ(q.FieldByName("BookPrice")->AsInteger(), 0);
    q.Last();
    EXPECT_EQ(q.FieldByName("BookPrice")->AsInteger(), 99);
    EXPECT_FALSE(q.Locate("BookPrice", 1000));
    q.Requery();
    q.Last();
    EXPECT_EQ(q.FieldByName("BookPrice")->AsInteger(), 1099);
}

// A long command, with a result still half read and no idle time for its
// rest: another desk's save waited for the read lock until it gave up
// ("database is locked"), however long the command ran.
TEST_F(ReadInSlices, aBusyProgramDoesNotHoldOffAnotherDesksSaveWithAHalfReadResult) {
    TOtherProgram other(connectionString(path));
    ASSERT_TRUE(other.Opened()) << other.Status();
    // The desk gives up sooner than its usual 5 seconds, so that the
    // command need not run that long.
    ASSERT_EQ(other.Run("PRAGMA busy_timeout=1500"), "ok");
    other.Send("update Bookinfo set BookPrice=BookPrice+1000");
    // The command: this thread stays busy until the desk has its answer,
    // with no idle time to read the rest, past the desk's wait had the
    // save to wait for the read.
    EXPECT_EQ(other.Reply(), "ok");
    // The set still shows every row as it was when it was opened.
    EXPECT_EQ(q.RecordCount(), kRows);
    int n = 0;
    for (q.First(); !q.Eof(); q.Next(), ++n) {
        ASSERT_EQ(current(), code(n));
        ASSERT_EQ(q.FieldByName("BookPrice")->AsInteger(), n % 100);
    }
    EXPECT_EQ(n, kRows);
    q.Requery();
    q.Last();
    EXPECT_EQ(q.FieldByName("BookPrice")->AsInteger(), 1099);
}

// A window reads its few small tables together: they see one state, and
// another desk's save waits only until they end, not for the person.
TEST_F(ReadInSlices, readsTogetherSeeOneStateAndLetAnotherDeskSaveWhenTheyEnd) {
    q.Close();
    TOtherProgram other(connectionString(path));
    ASSERT_TRUE(other.Opened()) << other.Status();
    {
        TReadTransaction reads(&conn);
        EXPECT_EQ(scalar("select BookPrice from Bookinfo where Code='B00001'"), "1");
        other.Send("update Bookinfo set BookPrice=BookPrice+1000");
        EXPECT_EQ(scalar("select max(BookPrice) from Bookinfo"), "99");
        // A result bigger than its first block, still being read as they end.
        q.Open();
        ASSERT_FALSE(q.IsSequenced());
    }
    waitIdle();
    EXPECT_EQ(other.Reply(), "ok");
    EXPECT_EQ(q.RecordCount(), kRows);
    q.Last();
    EXPECT_EQ(q.FieldByName("BookPrice")->AsInteger(), 99);
    EXPECT_EQ(scalar("select BookPrice from Bookinfo where Code='B00001'"), "1001");
}

TEST_F(ReadInSlices, readsTogetherInsideASaveLeaveTheSaveToItsCaller) {
    q.Close();
    {
        TTransaction save(&conn);
        conn.Execute("insert into Bookinfo(Code,Name) values('A00000','新书')");
        {
            TReadTransaction reads(&conn);
            EXPECT_EQ(scalar("select Name from Bookinfo where Code='A00000'"), "新书");
        }
        EXPECT_TRUE(conn.InTransaction());
        // Destroyed uncommitted: the save is undone, as if nothing had read.
    }
    EXPECT_EQ(scalar("select count(*) from Bookinfo where Code='A00000'"), "0");
    {
        TTransaction save(&conn);
        conn.Execute("insert into Bookinfo(Code,Name) values('A00001','另一本')");
        { TReadTransaction reads(&conn); }
        save.Commit();
    }
    EXPECT_EQ(scalar("select Name from Bookinfo where Code='A00001'"), "另一本");
}

TEST_F(ReadInSlices, aSaveOnTheSameConnectionWaitsForTheReadingToEnd) {
    conn.Execute("insert into Bookinfo(Code,Name) values('A00000','新书')");
    EXPECT_TRUE(q.IsSequenced());
    EXPECT_EQ(q.RecordCount(), kRows);
    EXPECT_EQ(current(), code(0));
}

TEST_F(ReadInSlices, editingReadsTheRestFirstAndSavesTheRow) {
    q.MoveBy(5);
    q.Edit();
    EXPECT_TRUE(q.IsSequenced());
    q.FieldByName("BookPrice")->SetAsInteger(77);
    q.Post();
    EXPECT_EQ(scalar("select BookPrice from Bookinfo where Code='B00005'"), "77");
    EXPECT_EQ(q.RecordCount(), kRows);
}

} // namespace

// Values are kept in blocks of two sizes; whatever their sizes and wherever
// a block ends, every value comes back whole, and again from the blocks a
// second opening takes over from the first.
TEST_F(AdoTest, textsOfEverySizeComeBackWholeAcrossTheEdgesOfTheirBlocks) {
    conn.Execute("create table Texts (Id INTEGER, Body MEMO)");
    const size_t kSizes[] = {0, 1, 4000, 100000, 200000, 262139, 262140, 262141, 262144, 700000, 2100000};
    std::vector<std::string> bodies;
    conn.BeginTrans();
    for (int round = 0; round < 3; ++round)
        for (size_t n : kSizes) {
            // Small values between, so that each large one meets a block at
            // another fill.
            for (int k = 0; k < 500 * (round + 1); ++k)
                bodies.push_back(std::string(size_t(k % 40), char('a' + k % 26)));
            bodies.push_back(std::string(n, char('A' + bodies.size() % 26)));
        }
    for (size_t i = 0; i < bodies.size(); ++i)
        conn.Execute("insert into Texts(Id,Body) values(?,?)", {int(i), bodies[i]});
    conn.CommitTrans();
    ASSERT_GT(bodies.size(), size_t(10000));
    TADOQuery q;
    q.SetConnection(&conn);
    q.SQL()->SetText("select Id, Body from Texts order by Id");
    for (int opening = 0; opening < 2; ++opening) {
        q.Open();
        size_t i = 0;
        for (q.First(); !q.Eof(); q.Next(), ++i) {
            ASSERT_LT(i, bodies.size());
            ASSERT_EQ(q.Fields()[0]->AsInteger(), int(i));
            ASSERT_EQ(q.Fields()[1]->AsString(), bodies[i]) << "row " << i;
        }
        EXPECT_EQ(i, bodies.size());
        // And back from the end, over every edge again.
        for (q.Last(); !q.Bof(); q.Prior()) ASSERT_EQ(q.Fields()[1]->AsString(), bodies[--i]) << "row " << i;
        EXPECT_EQ(i, size_t(0));
        q.Close();
    }
}

// The order of a result past half a million rows outgrows a block and takes
// memory of its own; every row stays in its place, and again when the same
// memory serves the next opening.
TEST_F(AdoTest, aResultPastHalfAMillionRowsKeepsEveryRowInItsPlace) {
    constexpr int kMany = 600000;
    TADOQuery q;
    q.SetConnection(&conn);
    q.SQL()->SetText("with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
                     std::to_string(kMany) + ") select i from n");
    for (int opening = 0; opening < 2; ++opening) {
        q.Open();
        EXPECT_EQ(q.RecordCount(), kMany);
        q.Last();
        EXPECT_EQ(q.Fields()[0]->AsInteger(), kMany);
        q.MoveBy(-(kMany / 6));
        EXPECT_EQ(q.Fields()[0]->AsInteger(), kMany - kMany / 6);
        EXPECT_EQ(q.RecNo(), kMany - kMany / 6);
        q.First();
        q.MoveBy(70000);
        EXPECT_EQ(q.Fields()[0]->AsInteger(), 70001);
        q.Close();
    }
}
