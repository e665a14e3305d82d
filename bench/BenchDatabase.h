// Databases for the benchmark programs: the shipped schema, views and rows,
// and the large libraries made once and reused between runs. They live in
// the build folder, keyed by what they are made from (KeyedLibraryFile), so
// that no other checkout's library, nor one an older build made, is taken
// for this one's.
#pragma once

#include <string>

#include "ADODB.h"
#include "SysUtils.h"
#include "app/catalogue/BookRules.h"
#include "app/core/uDMData.h"
#include "tools/LargeLibrary.h"

// The folder of what the benchmarks make, in the build folder.
inline std::string BenchDataDir() { return std::string(BENCH_BUILD_DIR) + "/bench-data/"; }

// A program folder of the benchmark's own there.
inline std::string BenchProgramDir(const std::string& name) { return BenchDataDir() + name + "-program/"; }

// The statements of the shipped database, found from the source tree.
inline std::string ShippedDatabaseScript() {
    std::string script;
    for (const char* f : {"/db/schema.sql", "/db/views.sql", "/db/rows.sql"})
        script += ReadFileBytes(std::string(BENCH_SOURCE_DIR) + f) + "\n";
    return script;
}

// The shipped database with `rows` after it, named after `name`, made
// unless an earlier run left it; made under another name and renamed, so a
// run cut short never leaves half a library to be reused. Returns its path.
inline std::string MakeLargeLibrary(const std::string& name, const std::string& rows) {
    const std::string script = ShippedDatabaseScript() + rows;
    const std::string dbPath = KeyedLibraryFile(BenchDataDir(), name, script);
    if (FileExists(dbPath)) return dbPath;
    const std::string tmp = dbPath + ".tmp";
    DeleteFile(tmp);
    CreateDatabaseFile(tmp, script);
    RenameFile(tmp, dbPath);
    return dbPath;
}

// The generated library of tools/LargeLibrary.h, made unless an earlier run
// left it, its copies keyed as the program keys a file it opens (the
// generator writes its rows by the engine itself). Returns its path.
inline std::string GeneratedLargeLibrary() {
    const std::string script = ShippedDatabaseScript();
    const std::string dbPath = LargeLibraryFile(BenchDataDir(), script, BENCH_SOURCE_DIR);
    GenerateLargeLibrary(dbPath, script);
    TADOConnection c;
    c.SetConnectionString(ConnectionStringFor(dbPath));
    c.Open();
    if (BookKeysUnknown(&c)) {
        TTransaction keying(&c);
        FillBookKeys(&c);
        keying.Commit();
    }
    return dbPath;
}

// The program folder the data module reads: "ConSQL.ini" naming the file,
// and the data module open on it.
inline void UseLargeLibrary(const std::string& dbPath, const std::string& programDir) {
    ForceDirectories(programDir);
    AtomicWriteFile(programDir + "ConSQL.ini", "[Server]\r\nPath=" + dbPath + "\r\n");
    SetExeDirForTesting(programDir);
    if (!DMData) new TDMData(nullptr);
}
