// The floor the data layer is measured against: every column of every
// row of a statement into a value the program could keep, straight from
// SQLite.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <string>

struct RawWalk {
    size_t rows = 0;
    size_t bytes = 0;  // what the walk kept, so that no read is optimised away
};

inline RawWalk WalkRaw(sqlite3* db, const std::string& sql) {
    RawWalk w;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER: w.bytes += size_t(sqlite3_column_int64(st, i) & 1); break;
            case SQLITE_FLOAT: w.bytes += size_t(sqlite3_column_double(st, i) > 0); break;
            case SQLITE_TEXT: {
                std::string s(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                              size_t(sqlite3_column_bytes(st, i)));
                w.bytes += s.size();
                break;
            }
            default: break;
            }
        }
        ++w.rows;
    }
    sqlite3_finalize(st);
    return w;
}
