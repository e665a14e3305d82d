// The database layer against SQLite used directly, on a generated library of
// 200,000 books, 20,000 readers and 1,000,000 loans (made once and
// reused): walking a 100,000-row query, a lending save of ten loans in one
// transaction, and a top-20 code-prefix lookup.
#include <benchmark/benchmark.h>

// The raw side of each comparison calls the engine itself.
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include <unistd.h>

#include "ADODB.h"
#include "JetSql.h"
#include "SysUtils.h"
#include "BenchDatabase.h"
#include "side/RawWalk.h"
#include "tools/LargeLibrary.h"

namespace {

const char* const kPassword = "mopu284617";

void check(int rc, sqlite3* db) { CheckLargeLibraryStep(rc, db); }

const std::string& dbPath() {
    static const std::string path = GeneratedLargeLibrary();
    return path;
}

std::string connectionString() {
    return std::string("Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=") + dbPath() +
           ";Mode=ReadWrite;Jet OLEDB:Database Password=" + kPassword;
}

TADOConnection& connection() {
    static TADOConnection* c = [] {
        auto* conn = new TADOConnection;
        conn->SetConnectionString(connectionString());
        conn->Open();
        return conn;
    }();
    return *c;
}

sqlite3* rawDb() {
    static sqlite3* db = [] {
        connection();
        sqlite3* d = nullptr;
        // Opened as the layer opens its connections, so only the layer's own work differs.
        sqlite3_open_v2(dbPath().c_str(), &d, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
        sqlite3_busy_timeout(d, 5000);
        return d;
    }();
    return db;
}

const char* const kWalkSql = "select * from Borrowinfo where Id <= 100000";

// Every column of every row into a value the program could keep.
void BM_WalkRaw(benchmark::State& state) {
    sqlite3* db = rawDb();
    for (auto _ : state) {
        const RawWalk w = WalkRaw(db, JetToSqlite(kWalkSql));
        benchmark::DoNotOptimize(w.bytes);
        state.counters["rows"] = double(w.rows);
    }
}
BENCHMARK(BM_WalkRaw)->Unit(benchmark::kMillisecond);

size_t walkLayer(TADOConnection& conn) {
    TADOQuery q;
    q.SetConnection(&conn);
    q.SQL()->SetText(kWalkSql);
    q.Open();
    size_t rows = 0, bytes = 0;
    int n = q.FieldCount();
    for (q.First(); !q.Eof(); q.Next()) {
        for (int i = 0; i < n; ++i) {
            Variant v = q.Fields()[i]->Value();
            bytes += v.Type() == varString ? 1 : 0;
        }
        ++rows;
    }
    benchmark::DoNotOptimize(bytes);
    return rows;
}

void BM_WalkLayer(benchmark::State& state) {
    TADOConnection& conn = connection();
    for (auto _ : state) state.counters["rows"] = double(walkLayer(conn));
}
BENCHMARK(BM_WalkLayer)->Unit(benchmark::kMillisecond);

// The first walk of a process: the same walk in a fresh copy of this
// program (main's --walk-once), timed there from the query's open to its
// last row; the warm walk above is what it compares with.
void BM_WalkLayerFreshProcess(benchmark::State& state) {
    connection();
    // popen runs its command through the shell, where /proc/self/exe is the
    // shell itself: the copy is named by this program's own path.
    char self[4096];
    const ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
    if (len <= 0) {
        state.SkipWithError("this program's path is unknown");
        return;
    }
    const std::string command = "'" + std::string(self, size_t(len)) + "' --walk-once";
    for (auto _ : state) {
        FILE* child = popen(command.c_str(), "r");
        double seconds = 0;
        if (!child || std::fscanf(child, "%lf", &seconds) != 1) state.SkipWithError("the walking copy failed");
        if (child) pclose(child);
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_WalkLayerFreshProcess)->UseManualTime()->Unit(benchmark::kMillisecond);

// The statements of one lending bill of ten loans, as the desk writes them.
std::vector<std::string> lendingStatements(int round) {
    std::vector<std::string> out;
    char code[16], reader[16];
    std::snprintf(reader, sizeof reader, "R%05d", round % 20000);
    for (int k = 0; k < 10; ++k) {
        std::snprintf(code, sizeof code, "B%06d", (round * 10 + k) % 200000);
        out.push_back(std::string("insert into Borrowinfo(Code,Rcode,State,BorrowDate,ReturnDate,Operator) values('") +
                      code + "','" + reader + "','未还','2024-05-01','2024-05-31','张三')");
        out.push_back(std::string("update Bookinfo set "
                                  "isout='外借',times=times+1,Borrowman='读者',BorrowDate='2024-05-01' where Code='") +
                      code + "'");
    }
    out.push_back(
        std::string("update Readerinfo set BookQty=BookQty+10,Times=Times+10,BorrowDate=#2024-05-01# where Code='") +
        reader + "'");
    return out;
}

void BM_LendingSaveRaw(benchmark::State& state) {
    sqlite3* db = rawDb();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> sql;
        for (const std::string& s : lendingStatements(round++)) sql.push_back(JetToSqlite(s));
        state.ResumeTiming();
        check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
        for (const std::string& s : sql) {
            sqlite3_stmt* st;
            check(sqlite3_prepare_v2(db, s.c_str(), -1, &st, nullptr), db);
            check(sqlite3_step(st), db);
            sqlite3_finalize(st);
        }
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    }
}
BENCHMARK(BM_LendingSaveRaw)->Unit(benchmark::kMillisecond);

void BM_LendingSaveLayer(benchmark::State& state) {
    TADOConnection& conn = connection();
    TADOCommand cmd;
    cmd.SetConnection(&conn);
    int round = 100000;
    for (auto _ : state) {
        state.PauseTiming();
        auto statements = lendingStatements(round++);
        state.ResumeTiming();
        conn.BeginTrans();
        for (const std::string& s : statements) {
            cmd.SetCommandText(s);
            cmd.Execute();
        }
        conn.CommitTrans();
    }
}
BENCHMARK(BM_LendingSaveLayer)->Unit(benchmark::kMillisecond);

// The same bill as the desk now writes it: each statement's text fixed,
// its codes, dates and names bound.
void BM_LendingSaveLayerBound(benchmark::State& state) {
    TADOConnection& conn = connection();
    int round = 200000;
    const TDateTime borrowed = EncodeDate(2024, 5, 1), due = EncodeDate(2024, 5, 31);
    for (auto _ : state) {
        state.PauseTiming();
        char code[16], reader[16];
        std::snprintf(reader, sizeof reader, "R%05d", round % 20000);
        std::vector<std::string> codes;
        for (int k = 0; k < 10; ++k) {
            std::snprintf(code, sizeof code, "B%06d", (round * 10 + k) % 200000);
            codes.push_back(code);
        }
        ++round;
        state.ResumeTiming();
        TTransaction tx(&conn);
        for (const std::string& k : codes) {
            conn.Execute("insert into Borrowinfo(Code,Rcode,State,BorrowDate,ReturnDate,Operator) "
                         "values(?,?,'未还',?,?,?)",
                         {k, reader, borrowed, due, "张三"});
            conn.Execute("update Bookinfo set isout='外借',times=times+1,Borrowman=?,BorrowDate=? where Code=?",
                         {"读者", borrowed, k});
        }
        conn.Execute("update Readerinfo set BookQty=BookQty+10,Times=Times+10,BorrowDate=? where Code=?",
                     {borrowed, reader});
        tx.Commit();
    }
}
BENCHMARK(BM_LendingSaveLayerBound)->Unit(benchmark::kMillisecond);

// The catalogue lookup dialog's query (top 20 by code prefix, with the due
// date of an open loan).
void BM_PrefixTop20Layer(benchmark::State& state) {
    TADOConnection& conn = connection();
    int k = 0;
    for (auto _ : state) {
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "B%03d", (k++ * 37) % 200);
        TADOQuery q;
        q.SetConnection(&conn);
        q.SQL()->SetText(
            std::string("select top 20 a.Code,a.Name,a.Sortcode,a.isout,a.islimit,b.ReturnDate from Bookinfo a "
                        "left join (select Code,ReturnDate from Borrowinfo where State='未还') b on a.Code=b.Code "
                        "where a.code like '") +
            prefix + "%' order by a.code");
        q.Open();
        benchmark::DoNotOptimize(q.RecordCount());
    }
}
BENCHMARK(BM_PrefixTop20Layer)->Unit(benchmark::kMillisecond);

void BM_PrefixTop20SimpleLayer(benchmark::State& state) {
    TADOConnection& conn = connection();
    int k = 0;
    for (auto _ : state) {
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "B%03d", (k++ * 37) % 200);
        TADOQuery q;
        q.SetConnection(&conn);
        q.SQL()->SetText(std::string("select top 20 * from Bookinfo where Code like '") + prefix + "%' order by Code");
        q.Open();
        benchmark::DoNotOptimize(q.RecordCount());
    }
}
BENCHMARK(BM_PrefixTop20SimpleLayer)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--walk-once") {
        TADOConnection& conn = connection();
        const auto start = std::chrono::steady_clock::now();
        walkLayer(conn);
        std::printf("%.9f\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
