// A grid over the 1,000,000 loans of the generated library (tools/
// LargeLibrary.h, shared with DbLayerBench): its first screen, and the open
// followed by the last row, each beside the same on a Qt table view over a
// Qt SQL query model, as a Qt developer would write it; and reading the
// whole result into a data set beside the raw step loop over the same
// statement. Run with QT_QPA_PLATFORM=offscreen.
#include <benchmark/benchmark.h>

// The peers call the engine and the toolkit themselves.
#include <sqlite3.h>

#include <QApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>

#include <memory>
#include <string>

#include "ADODB.h"
#include "BenchDatabase.h"
#include "side/RawWalk.h"
#include "Forms.h"
#include "JetSql.h"
#include "TestKit.h"
#include "gridlib/grid/DBGridEh.h"
#include "tools/LargeLibrary.h"

namespace {

const char* const kPassword = "mopu284617";

const std::string& dbPath() {
    static const std::string path = GeneratedLargeLibrary();
    return path;
}
const char* const kAllLoans = "select * from Borrowinfo";

TADOConnection& connection() {
    static TADOConnection* c = [] {
        auto* conn = new TADOConnection;
        conn->SetConnectionString(std::string("Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=") +
                                  dbPath() + ";Mode=ReadWrite;Jet OLEDB:Database Password=" + kPassword);
        conn->Open();
        return conn;
    }();
    return *c;
}

// Our side: a form with a grid over a query of every loan.
struct OurScreen {
    TForm form{nullptr};
    TADOQuery* q;
    TDataSource* src;
    TDBGridEh* grid;
    OurScreen() {
        Application->Title();
        form.SetBounds(0, 0, 820, 620);
        q = new TADOQuery(&form);
        q->SetConnection(&connection());
        q->SQL()->SetText(kAllLoans);
        src = new TDataSource(&form);
        src->SetDataSet(q);
        grid = new TDBGridEh(&form);
        grid->SetParent(&form);
        grid->SetBounds(0, 0, 800, 600);
        grid->SetDataSource(src);
        ShowAndActivate(&form);
        ProcessEvents();
    }
};

// The peer: a table view of the same size over its own connection.
struct QtScreen {
    QSqlDatabase db;
    QTableView view;
    QtScreen() {
        connection();
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peer"));
        db.setDatabaseName(QString::fromStdString(dbPath()));
        db.open();
        view.resize(800, 600);
        view.show();
        ProcessEvents();
    }
};

void BM_GridFirstScreen(benchmark::State& state) {
    OurScreen s;
    double read = 0;
    for (auto _ : state) {
        s.q->Open();
        s.grid->Repaint();
        state.PauseTiming();
        read = s.q->IsSequenced() ? 1 : 0;
        s.q->Close();
        state.ResumeTiming();
    }
    // 1 when the first screen had to read the whole result.
    state.counters["readAll"] = read;
}
BENCHMARK(BM_GridFirstScreen)->Unit(benchmark::kMillisecond);

void BM_GridFirstScreenQt(benchmark::State& state) {
    static QtScreen s;
    for (auto _ : state) {
        auto model = std::make_unique<QSqlQueryModel>();
        model->setQuery(QSqlQuery(QString::fromUtf8(kAllLoans), s.db));
        s.view.setModel(model.get());
        s.view.repaint();
        state.PauseTiming();
        s.view.setModel(nullptr);
        model.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GridFirstScreenQt)->Unit(benchmark::kMillisecond);

void BM_GridOpenThenLast(benchmark::State& state) {
    OurScreen s;
    for (auto _ : state) {
        s.q->Open();
        s.q->Last();
        s.grid->Repaint();
        state.PauseTiming();
        s.q->Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GridOpenThenLast)->Unit(benchmark::kMillisecond);

void BM_GridOpenThenLastQt(benchmark::State& state) {
    static QtScreen s;
    for (auto _ : state) {
        auto model = std::make_unique<QSqlQueryModel>();
        model->setQuery(QSqlQuery(QString::fromUtf8(kAllLoans), s.db));
        s.view.setModel(model.get());
        while (model->canFetchMore()) model->fetchMore();
        s.view.scrollToBottom();
        s.view.repaint();
        state.PauseTiming();
        s.view.setModel(nullptr);
        model.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GridOpenThenLastQt)->Unit(benchmark::kMillisecond);

// The whole result into memory: every column of every row.
void BM_ReadAllLayer(benchmark::State& state) {
    TADOConnection& c = connection();
    for (auto _ : state) {
        TADOQuery q;
        q.SetConnection(&c);
        q.SQL()->SetText(kAllLoans);
        q.Open();
        benchmark::DoNotOptimize(q.RecordCount());
        state.PauseTiming();
        q.Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadAllLayer)->Unit(benchmark::kMillisecond);

void BM_ReadAllRaw(benchmark::State& state) {
    connection();
    sqlite3* db = nullptr;
    sqlite3_open_v2(dbPath().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    const std::string sql = JetToSqlite(kAllLoans);
    for (auto _ : state) {
        const RawWalk w = WalkRaw(db, sql);
        benchmark::DoNotOptimize(w.bytes);
        state.counters["rows"] = double(w.rows);
    }
    sqlite3_close(db);
}
BENCHMARK(BM_ReadAllRaw)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
