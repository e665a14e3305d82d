// The data sources data bands of the second engine run over: ranges of a
// table, records counted by a user data source, the table given directly or
// through a data source, and a data source without either.
#include <gtest/gtest.h>

#include "db/ListDataSet.h"
#include "support/TestNames.h"

#include "report2/model/FR_DataSet.h"

namespace {

// owner is declared before rows so it exists when rows is built. It owns frBooks, which reads the
// n records numbered 1 to n in No.
struct Table {
    TComponent owner{nullptr};
    TListDataSet rows{&owner};
    TfrDBDataSet* fr;
    explicit Table(int n) {
        rows.FieldDefs().Add("No", ftInteger);
        for (int i = 1; i <= n; ++i) rows.AddRow({i});
        rows.Open();
        fr = new TfrDBDataSet(&owner);
        fr->SetName("frBooks");
        fr->SetDataSet(&rows);
    }
    int current() { return rows.FieldByName("No")->AsInteger(); }
    // The records one run sees, as a data band drives it.
    std::vector<int> run() {
        // The sequence BeginRun, MoveFirst, the AtEnd test, MoveNext, then EndRun is the order a
        // data band drives a source.
        std::vector<int> seen;
        fr->BeginRun();
        for (fr->MoveFirst(); !fr->AtEnd(); fr->MoveNext()) seen.push_back(current());
        fr->EndRun();
        return seen;
    }
};

struct RangeRow {
    const char* name;
    int startAt;
    TfrRangeBegin begin;
    TfrRangeEnd end;
    int count;
    std::vector<int> seen;
    int after; // the record the table stands on after the run
};

class DataSourceRanges : public testing::TestWithParam<RangeRow> {};

TEST_P(DataSourceRanges, ofATable) {
    const RangeRow& r = GetParam();
    Table t(5);
    // startAt is 1-based: First and then MoveBy(startAt - 1), so 3 stands on record 3 before the
    // run.
    t.rows.First();
    t.rows.MoveBy(r.startAt - 1);
    t.fr->RangeBegin = r.begin;
    t.fr->RangeEnd = r.end;
    t.fr->RangeEndCount = r.count;
    EXPECT_EQ(t.run(), r.seen);
    EXPECT_EQ(t.current(), r.after);
}

// Take "threeRecords": the count of 3 yields 1, 2, 3 and leaves the table on 4. A count of 9 stops
// at the table's last record, 5, and a count of 0 yields nothing and stays on 1.
INSTANTIATE_TEST_SUITE_P(
    Rows, DataSourceRanges,
    testing::Values(RangeRow{"all", 3, rbFirst, reLast, 0, {1, 2, 3, 4, 5}, 5},
                    RangeRow{"fromTheCurrentRecord", 3, rbCurrent, reLast, 0, {3, 4, 5}, 3},
                    RangeRow{"upToTheCurrentRecord", 2, rbFirst, reCurrent, 0, {1, 2}, 2},
                    RangeRow{"theCurrentRecordAlone", 4, rbCurrent, reCurrent, 0, {4}, 4},
                    RangeRow{"threeRecords", 1, rbFirst, reCount, 3, {1, 2, 3}, 4},
                    RangeRow{"moreThanTheTableHas", 1, rbFirst, reCount, 9, {1, 2, 3, 4, 5}, 5},
                    RangeRow{"aCountOfNone", 1, rbFirst, reCount, 0, {}, 1}),
    RowName());

TEST(DataSource, aCountingSourceGivesItsRecordsAndNoNextForTheLastMove) {
    TfrUserDataset d(nullptr);
    d.RangeEnd = reCount;
    d.RangeEndCount = 3;
    int firsts = 0, nexts = 0, records = 0;
    d.OnFirst = [&](TObject*) { ++firsts; };
    d.OnNext = [&](TObject*) { ++nexts; };
    // The move after the third record reaches the count without firing OnNext, so there are two
    // nexts for three records.
    for (d.MoveFirst(); !d.AtEnd(); d.MoveNext()) ++records;
    EXPECT_EQ(records, 3);
    EXPECT_EQ(firsts, 1);
    EXPECT_EQ(nexts, 2);
}

TEST(DataSource, aUserSourceRunsUntilItsEventSaysEnd) {
    TfrUserDataset d(nullptr);
    int records = 0;
    // The source has no count, so only this event ends the run. It does so once RecNo reaches 4,
    // after four records.
    d.OnCheckEOF = [&](TObject*, bool& eof) { eof = d.RecNo >= 4; };
    for (d.MoveFirst(); !d.AtEnd(); d.MoveNext()) ++records;
    EXPECT_EQ(records, 4);
}

TEST(DataSource, theTableComesDirectlyOrThroughADataSourceNotBoth) {
    Table t(2);
    TDataSource src(&t.owner);
    src.SetDataSet(&t.rows);
    // Setting a data source clears the direct data set, yet SourceDataSet still reaches the table
    // through src. Setting the data set clears the data source.
    t.fr->SetDataSource(&src);
    EXPECT_EQ(t.fr->DataSet(), nullptr);
    EXPECT_EQ(t.fr->SourceDataSet(), &t.rows);
    t.fr->SetDataSet(&t.rows);
    EXPECT_EQ(t.fr->DataSource(), nullptr);
    EXPECT_EQ(t.run(), (std::vector<int>{1, 2}));
}

TEST(DataSource, withoutATableEveryOperationSaysWhichSourceCannotOpen) {
    TfrDBDataSet d(nullptr);
    d.SetName("frReaders");
    try {
        // With neither a table nor a data source, BeginRun throws EDatabaseError naming the
        // source.
        d.BeginRun();
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message, "Unable to open dataset frReaders");
    }
}

TEST(DataSource, aTableThatGoesAwayIsForgotten) {
    TfrDBDataSet d(nullptr);
    {
        TListDataSet rows(nullptr);
        d.SetDataSet(&rows);
        EXPECT_EQ(d.DataSet(), &rows);
    }
    // rows is destroyed at the end of the block, and the source then reports no data set.
    EXPECT_EQ(d.DataSet(), nullptr);
}

TEST(DataSource, closesTheTableAtTheEndOnlyWhenAsked) {
    Table t(3);
    // The table starts closed. The run still reads 1, 2, 3, and with CloseDataSource set the table
    // is closed after EndRun.
    t.rows.Close();
    t.fr->CloseDataSource = true;
    EXPECT_EQ(t.run(), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(t.rows.Active());
}

} // namespace
