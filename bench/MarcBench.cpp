// The MARC import of 10,000 records: the parse alone, the parse with the
// database writes (one transaction, as the import runs), and the raw side
// of the comparison: the same parse with one prepared insert on SQLite
// itself, in one transaction. Records per second. And a file of 100,000
// records read record by record from the disk by a program that does only
// that, beside yaz-marcdump -n (installed by scripts/install-deps.sh)
// parsing the same file: two whole processes, each with its own peak
// memory.
#include <benchmark/benchmark.h>

// The raw side calls the engine itself.
#include <sqlite3.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ADODB.h"
#include "Gbk.h"
#include "SysUtils.h"
#include "BenchDatabase.h"
#include "app/catalogue/Marc.h"
#include "app/core/uDMData.h"
#include "app/catalogue/uMarcIn.h"

namespace {

constexpr int kRecords = 10000;

std::string record(int i) {
    std::string directory, data;
    auto field = [&](const char* tag, const std::string& body) {
        const std::string bytes = Utf8ToGbk(body) + "\x1E";
        char entry[16];
        std::snprintf(entry, sizeof entry, "%s%04zu%05zu", tag, bytes.size(), data.size());
        directory += entry;
        data += bytes;
    };
    const std::string n = std::to_string(i);
    field("010", "\x1F"
                 "a7-5053-" +
                     n +
                     "\x1F"
                     "dCNY" +
                     std::to_string(10 + i % 90) + ".50");
    field("101", "\x1F"
                 "achi");
    field("200", "\x1F"
                 "a图书名称" +
                     n +
                     "\x1F"
                     "f作者" +
                     std::to_string(i % 500) +
                     "\x1F"
                     "g译者");
    field("210", "\x1F"
                 "c出版社" +
                     std::to_string(i % 300) +
                     "\x1F"
                     "d2011");
    field("215", "\x1F"
                 "a" +
                     std::to_string(100 + i % 700) +
                     "页\x1F"
                     "d26cm");
    field("330", "\x1F"
                 "a内容提要：本书介绍了第" +
                     n + "号主题的基本概念与方法。");
    field("690", "\x1F"
                 "aTP" +
                     std::to_string(i % 90) +
                     "\x1F"
                     "v4");
    // The record's length and the data's start, as a standard file has them.
    char leader[32];
    std::snprintf(leader, sizeof leader, "%05zunam  22%05zu   450 ", 24 + directory.size() + 1 + data.size() + 1,
                  24 + directory.size() + 1);
    return leader + directory + "\x1E" + data + "\x1D";
}

const std::string& file() {
    static const std::string bytes = [] {
        std::string all;
        for (int i = 0; i < kRecords; ++i) all += record(i) + "\r\n";
        return all;
    }();
    return bytes;
}

void BM_MarcParse10000(benchmark::State& state) {
    for (auto _ : state) {
        int ok = 0;
        for (const TMarcChunk& c : SplitMarcRecords(file())) {
            TMarcBook book;
            ok += ParseMarcRecord(c.Bytes, book) == TMarcParse::Ok;
        }
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_MarcParse10000)->Unit(benchmark::kMillisecond);

void BM_MarcImport10000(benchmark::State& state) {
    const std::string db = GetTempFileName() + ".dat";
    CreateDatabaseFile(db, ShippedDatabaseScript());
    TADOConnection c;
    c.SetConnectionString(ConnectionStringFor(db));
    c.Open();
    for (auto _ : state) {
        const TMarcImportResult r = ImportMarc(&c, file(), EncodeDate(2026, 1, 1));
        benchmark::DoNotOptimize(r.Imported);
        state.PauseTiming();
        c.Execute("delete from BookinfoPre");
        state.ResumeTiming();
    }
    c.Close();
    DeleteFile(db);
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_MarcImport10000)->Unit(benchmark::kMillisecond);

void BM_MarcRawInsert10000(benchmark::State& state) {
    static const char* const columns[] = {"BookIsbn", "Grade",    "language", "Name",   "YName",
                                          "Writer",   "Translator", "Publisher", "PubDate", "BookPage",
                                          "Size",     "Attach",   "Remarks1", "SortCode", "PubNum"};
    const std::string db = GetTempFileName() + ".dat";
    CreateDatabaseFile(db, ShippedDatabaseScript());
    sqlite3* raw = nullptr;
    sqlite3_open_v2(db.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    std::string sql = "INSERT INTO BookinfoPre (RegDate, BookPrice", marks = "?, ?";
    for (const char* c : columns) {
        sql += std::string(", ") + c;
        marks += ", ?";
    }
    sql += ") VALUES (" + marks + ")";
    for (auto _ : state) {
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, sql.c_str(), -1, &st, nullptr);
        int ok = 0;
        for (const TMarcChunk& c : SplitMarcRecords(file())) {
            TMarcBook book;
            if (ParseMarcRecord(c.Bytes, book) != TMarcParse::Ok) continue;
            sqlite3_bind_text(st, 1, "2026-01-01", -1, SQLITE_STATIC);
            if (book.Price)
                sqlite3_bind_double(st, 2, double(book.Price->Raw()) / 10000);
            else
                sqlite3_bind_null(st, 2);
            int i = 3;
            for (const char* column : columns) {
                const std::string v = book.Value(column);
                if (v.empty())
                    sqlite3_bind_null(st, i++);
                else
                    sqlite3_bind_text(st, i++, v.c_str(), int(v.size()), SQLITE_TRANSIENT);
            }
            ok += sqlite3_step(st) == SQLITE_DONE;
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(ok);
        state.PauseTiming();
        sqlite3_exec(raw, "DELETE FROM BookinfoPre", nullptr, nullptr, nullptr);
        state.ResumeTiming();
    }
    sqlite3_close(raw);
    DeleteFile(db);
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_MarcRawInsert10000)->Unit(benchmark::kMillisecond);

constexpr int kFileRecords = 100000;

// The records one after another, as a cataloguing system exports them; in
// the build folder, made again when the records change.
const std::string& largeFile() {
    static const std::string path = [] {
        std::string all;
        for (int i = 0; i < kFileRecords; ++i) all += record(i);
        const std::string p = KeyedLibraryFile(BenchDataDir(), "marc", all);
        if (!FileExists(p)) AtomicWriteFile(p, all);
        return p;
    }();
    return path;
}

// Runs a program to its end, its output thrown away, and returns its own
// peak resident size in KB, or -1 when it did not succeed. Both sides are
// whole processes started the same way, without a shell, so that each
// pays its own start and the comparison is of like with like; PeakOf
// (bench/side/PeakOf.cpp) starts them, so that this process's size does
// not count as theirs.
long runWhole(const std::vector<std::string>& argv) {
    std::vector<char*> args{const_cast<char*>(PEAK_OF)};
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_adddup2(&io, out[1], 1);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, PEAK_OF, &io, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&io);
    close(out[1]);
    std::string said;
    char buf[64];
    for (ssize_t n; started == 0 && (n = read(out[0], buf, sizeof buf)) > 0;) said.append(buf, size_t(n));
    close(out[0]);
    if (started != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::atol(said.c_str());
}

// The parse as a program of its own (bench/side/MarcParseFile.cpp): the
// reader and parser, nothing else of the system.
void BM_MarcParseFile100000(benchmark::State& state) {
    const std::string& path = largeFile();
    long peak = 0;
    for (auto _ : state) {
        peak = runWhole({MARC_PARSE_FILE, path, std::to_string(kFileRecords)});
        if (peak < 0) state.SkipWithError("records were not parsed");
    }
    state.counters["peakKB"] = double(peak);
    state.SetItemsProcessed(state.iterations() * kFileRecords);
}
BENCHMARK(BM_MarcParseFile100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_YazMarcdump100000(benchmark::State& state) {
    const std::string& path = largeFile();
    long peak = 0;
    for (auto _ : state) {
        peak = runWhole({"yaz-marcdump", "-n", path});
        if (peak < 0) state.SkipWithError("yaz-marcdump failed (scripts/install-deps.sh)");
    }
    state.counters["peakKB"] = double(peak);
    state.SetItemsProcessed(state.iterations() * kFileRecords);
}
BENCHMARK(BM_YazMarcdump100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
