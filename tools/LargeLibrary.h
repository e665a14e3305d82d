// A generated library of 200,000 books (two copies a title, each with its
// call number and, but for every fiftieth title, its ISBN), 20,000 readers
// and 1,000,000 loans on the shipped schema, for the benchmarks and for
// the end-to-end stories run on a large library
// (scripts/make-large-library.sh). Made under another
// name and renamed, so a run cut short never leaves half a library behind;
// a file already there is kept.
#pragma once

// The rows go in through the engine itself: a million loans in seconds.
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>

#include "ADODB.h"
#include "SysUtils.h"

// The file in `folder` of a library made from `madeFrom` (the script and
// the code that make it): "<name>-<key>.dat", the key a hash of madeFrom,
// so that a library left by an older generator, schema or checkout is
// never taken for this one's. Files of that name with another key are
// removed: nothing would use them again.
inline std::string KeyedLibraryFile(const std::string& folder, const std::string& name, const std::string& madeFrom) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : madeFrom) h = (h ^ c) * 1099511628211ull;
    char key[17];
    std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(h));
    const std::string dir = IncludeTrailingPathDelimiter(folder);
    ForceDirectories(dir);
    const std::string file = name + "-" + key + ".dat";
    for (const std::string& f : ListFiles(dir))
        if (f != file && f.rfind(name + "-", 0) == 0 && f.size() == file.size() && EndsText(".dat", f)) DeleteFile(dir + f);
    return dir + file;
}

// The generated library's file in `folder`, keyed by the schema script and
// by this header, the generator, read from the source tree at sourceDir.
inline std::string LargeLibraryFile(const std::string& folder, const std::string& schemaScript,
                                    const std::string& sourceDir) {
    return KeyedLibraryFile(folder, "large-library", schemaScript + ReadFileBytes(sourceDir + "/tools/LargeLibrary.h"));
}

inline void CheckLargeLibraryStep(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

// The class of title t of the generated library: every tenth title is a
// novel (I247.5, a class of 20,000 copies, as a real library's largest
// are), the others spread over TP0 to TP89.
inline std::string LargeLibraryClass(int title) {
    return title % 10 == 0 ? std::string("I247.5") : "TP" + std::to_string(title % 90);
}

// The ISBN of title t of the generated library as a copy spells it:
// spelling 0 the hyphenated ISBN-13, 1 its thirteen digits, 2 the
// hyphenated ISBN-10; every fiftieth title has none ("").
inline std::string LargeLibraryIsbn(int title, int spelling) {
    if (title % 50 == 49) return "";
    char nine[16];
    std::snprintf(nine, sizeof nine, "7%08d", title);
    int sum10 = 0, sum13 = 9 + 7 * 3 + 8;
    for (int k = 0; k < 9; ++k) {
        sum10 += (nine[k] - '0') * (10 - k);
        sum13 += (nine[k] - '0') * (k % 2 ? 1 : 3);
    }
    const int check10 = (11 - sum10 % 11) % 11;
    const char ten = check10 == 10 ? 'X' : char('0' + check10);
    const char thirteen = char('0' + (10 - sum13 % 10) % 10);
    const std::string n(nine);
    switch (spelling % 3) {
    case 0: return "978-" + n.substr(0, 1) + "-" + n.substr(1, 4) + "-" + n.substr(5, 4) + "-" + thirteen;
    case 1: return "978" + n + thirteen;
    default: return n.substr(0, 1) + "-" + n.substr(1, 4) + "-" + n.substr(5, 4) + "-" + ten;
    }
}

inline void GenerateLargeLibrary(const std::string& path, const std::string& schemaScript) {
    if (FileExists(path)) return;
    std::string tmp = path + ".tmp";
    DeleteFile(tmp);
    CreateDatabaseFile(tmp, schemaScript);
    sqlite3* db = nullptr;
    CheckLargeLibraryStep(sqlite3_open(tmp.c_str(), &db), db);
    CheckLargeLibraryStep(sqlite3_exec(db, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr), db);
    std::mt19937 rng(42);
    char buf[64];
    {
        sqlite3_stmt* st;
        CheckLargeLibraryStep(
            sqlite3_prepare_v2(
                db,
                "INSERT INTO Bookinfo(Code,Name,Writer,Publisher,SortCode,BookPrice,RegDate,IsOut,Times,BookIsbn,"
                "SortNum,Scode) VALUES(?,?,?,?,?,?,?,?,0,?,?,?)",
                -1, &st, nullptr),
            db);
        // Two copies a title; the running numbers of each class in turn.
        std::map<std::string, int> numbered;
        std::string sortNum;
        for (int i = 0; i < 200000; ++i) {
            const int title = i / 2;
            std::snprintf(buf, sizeof buf, "B%06d", i);
            sqlite3_bind_text(st, 1, buf, -1, SQLITE_TRANSIENT);
            std::string name = "图书名称" + std::to_string(title);
            sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            std::string writer = "作者" + std::to_string(i % 5000);
            sqlite3_bind_text(st, 3, writer.c_str(), -1, SQLITE_TRANSIENT);
            std::string pub = "出版社" + std::to_string(i % 300);
            sqlite3_bind_text(st, 4, pub.c_str(), -1, SQLITE_TRANSIENT);
            const std::string sort = LargeLibraryClass(title);
            sqlite3_bind_text(st, 5, sort.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 6, 10 + (i % 900) / 10.0);
            std::snprintf(buf, sizeof buf, "20%02d-%02d-%02d", 10 + i % 14, 1 + i % 12, 1 + i % 28);
            sqlite3_bind_text(st, 7, buf, -1, SQLITE_TRANSIENT);
            if (i % 10 == 0)
                sqlite3_bind_text(st, 8, "外借", -1, SQLITE_STATIC);
            else
                sqlite3_bind_null(st, 8);
            // Each copy of a title spells its ISBN its own way.
            const std::string isbn = LargeLibraryIsbn(title, i % 2 + title % 2);
            if (isbn.empty())
                sqlite3_bind_null(st, 9);
            else
                sqlite3_bind_text(st, 9, isbn.c_str(), -1, SQLITE_TRANSIENT);
            if (i % 2 == 0) sortNum = std::to_string(++numbered[sort]);
            sqlite3_bind_text(st, 10, sortNum.c_str(), -1, SQLITE_TRANSIENT);
            const std::string scode = sort + "/" + sortNum;
            sqlite3_bind_text(st, 11, scode.c_str(), -1, SQLITE_TRANSIENT);
            CheckLargeLibraryStep(sqlite3_step(st), db);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
    {
        sqlite3_stmt* st;
        CheckLargeLibraryStep(sqlite3_prepare_v2(db, "INSERT INTO Readerinfo(Code,Name,SortCode,Department) VALUES(?,?,?,?)", -1, &st,
                                 nullptr),
              db);
        for (int i = 0; i < 20000; ++i) {
            std::snprintf(buf, sizeof buf, "R%05d", i);
            sqlite3_bind_text(st, 1, buf, -1, SQLITE_TRANSIENT);
            std::string name = "读者" + std::to_string(i);
            sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, "学生", -1, SQLITE_STATIC);
            std::string dept = "系" + std::to_string(i % 40);
            sqlite3_bind_text(st, 4, dept.c_str(), -1, SQLITE_TRANSIENT);
            CheckLargeLibraryStep(sqlite3_step(st), db);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
    {
        sqlite3_stmt* st;
        CheckLargeLibraryStep(sqlite3_prepare_v2(
                  db,
                  "INSERT INTO Borrowinfo(Code,Rcode,State,BorrowDate,ReturnDate,ExceedDay,ExceedFund,IsPay,Operator) "
                  "VALUES(?,?,?,?,?,?,?,?,?)",
                  -1, &st, nullptr),
              db);
        for (int i = 0; i < 1000000; ++i) {
            std::snprintf(buf, sizeof buf, "B%06d", int(rng() % 200000));
            sqlite3_bind_text(st, 1, buf, -1, SQLITE_TRANSIENT);
            std::snprintf(buf, sizeof buf, "R%05d", int(rng() % 20000));
            sqlite3_bind_text(st, 2, buf, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, i % 20 == 0 ? "未还" : "已还", -1, SQLITE_STATIC);
            std::snprintf(buf, sizeof buf, "20%02d-%02d-%02d", 10 + i % 14, 1 + i % 12, 1 + i % 28);
            sqlite3_bind_text(st, 4, buf, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 5, buf, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 6, i % 7);
            sqlite3_bind_double(st, 7, (i % 7) * 0.1);
            sqlite3_bind_int(st, 8, i % 2);
            sqlite3_bind_text(st, 9, "张三", -1, SQLITE_STATIC);
            CheckLargeLibraryStep(sqlite3_step(st), db);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
    CheckLargeLibraryStep(sqlite3_exec(db, "COMMIT; ANALYZE", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
    RenameFile(tmp, path);
}

