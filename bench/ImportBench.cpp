// The import wizard on 10,000 spreadsheet rows of books (eight mapped
// columns, into an empty catalogue): the whole of it (the workbook read
// into the import table, then every row looked up by its code and
// inserted), the import alone, and beside them the same rows written by
// SQLite itself with one prepared look-up and one prepared insert reused
// for every row, in one transaction: the floor any import stands on.
// Beside them, 200,000 rows read into the import table from a workbook as
// libxlsxwriter writes one (9.4 MB; its sheet inflates 7.5 times, its
// shared strings 12.7 times): the reader's bounds on inflating and on
// what a sheet holds cost it nothing it would notice. A workbook damaged
// after its first row, which the reader refuses at the damage. Captions
// alike, as many as the import table holds and as many as a sheet does,
// and a text shared by a million cells, refused for its copies.
// And the catalogue's size: 10,000 copies with ISBNs and call numbers
// imported into the generated large library and into an empty catalogue,
// side by side (a row should cost about the same in both), 新增 of one
// copy in the large library's largest class, and the look-ups of a title
// the library holds there: by its ISBN spelt otherwise (套录, a new copy)
// and, without an ISBN, by its name.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <xlsxwriter.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ADODB.h"
#include "BenchDatabase.h"
#include "DialogSeam.h"
#include "SysUtils.h"
#include "app/catalogue/BookRules.h"
#include "app/catalogue/uImportData.h"
#include "vq/VqMemTable.h"
#include "vq/data/VqTableCopy.h"

namespace {

constexpr int kRows = 10000;
const char* const kHeaders[] = {"条码", "书名", "作者", "出版社", "ISBN", "分类号", "定价", "登记日期"};
const char* const kColumns[] = {"Code", "Name", "Writer", "Publisher", "BookIsbn", "SortCode", "BookPrice", "RegDate"};
constexpr int kWidth = 8;

// The workbook, written once by openpyxl.
const std::string& workbook() {
    static const std::string path = [] {
        const std::string file = GetTempFileName() + "_import10000.xlsx";
        const std::string py = file + ".py";
        std::ofstream(py) << "import openpyxl, datetime\n"
                             "wb = openpyxl.Workbook(write_only=True); ws = wb.create_sheet()\n"
                             "ws.append(['条码', '书名', '作者', '出版社', 'ISBN', '分类号', '定价', '登记日期'])\n"
                             "for i in range(10000):\n"
                             "    ws.append(['B%06d' % i, '图书名称%d' % i, '作者%d' % (i % 500), '出版社%d' % (i % 300),\n"
                             "               '7-5053-%d' % i, 'TP%d' % (i % 90), 10 + (i % 90) + 0.5,\n"
                             "               datetime.date(2020, 1, 1) + datetime.timedelta(days=i % 1500)])\n"
                             "wb.save('" +
                                 file + "')\n";
        if (std::system(("/usr/bin/python3 " + py).c_str()) != 0) std::abort();
        return file;
    }();
    return path;
}

struct Library {
    std::string file;
    TADOConnection c;
    Library() {
        file = GetTempFileName() + ".dat";
        CreateDatabaseFile(file, ShippedDatabaseScript());
        c.SetConnectionString(ConnectionStringFor(file));
        c.Open();
    }
    ~Library() {
        c.Close();
        DeleteFile(file);
    }
};

void readSheet(TVqMemTable& source) { ExcelToMemTable(workbook(), 1, 1, kWidth, kRows, &source); }

constexpr int kLargeRows = 200000;

// The large workbook, written once: the same eight columns, strings shared.
const std::string& largeWorkbook() {
    static const std::string path = [] {
        const std::string file = GetTempFileName() + "_import200000.xlsx";
        lxw_workbook* wb = workbook_new(file.c_str());
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        for (int c = 0; c < kWidth; ++c) worksheet_write_string(ws, 0, lxw_col_t(c), kHeaders[c], nullptr);
        char text[48];
        for (int i = 0; i < kLargeRows; ++i) {
            const lxw_row_t r = lxw_row_t(i + 1);
            std::snprintf(text, sizeof text, "B%07d", i);
            worksheet_write_string(ws, r, 0, text, nullptr);
            std::snprintf(text, sizeof text, "图书名称%d", i);
            worksheet_write_string(ws, r, 1, text, nullptr);
            std::snprintf(text, sizeof text, "作者%d", i % 500);
            worksheet_write_string(ws, r, 2, text, nullptr);
            std::snprintf(text, sizeof text, "出版社%d", i % 300);
            worksheet_write_string(ws, r, 3, text, nullptr);
            std::snprintf(text, sizeof text, "978-7-5053-%05d-%d", i % 100000, i % 10);
            worksheet_write_string(ws, r, 4, text, nullptr);
            std::snprintf(text, sizeof text, "TP%d", i % 90);
            worksheet_write_string(ws, r, 5, text, nullptr);
            worksheet_write_number(ws, r, 6, 10 + i % 90 + 0.5, nullptr);
            worksheet_write_number(ws, r, 7, 43831 + i % 1500, nullptr);
        }
        if (workbook_close(wb) != LXW_NO_ERROR) std::abort();
        return file;
    }();
    return path;
}

void BM_ImportTableFromSheet200000(benchmark::State& state) {
    largeWorkbook();
    for (auto _ : state) {
        TVqMemTable source(nullptr);
        ExcelToMemTable(largeWorkbook(), 1, 1, kWidth, kLargeRows, &source);
        if (source.RecordCount() != kLargeRows) state.SkipWithError("not every row was read");
    }
    state.SetItemsProcessed(state.iterations() * kLargeRows);
}
BENCHMARK(BM_ImportTableFromSheet200000)->Unit(benchmark::kMillisecond);

// A workbook of 1.2 MB whose first cell turns to noise: letters and
// control characters, which no XML text may hold, at random so that they
// cannot be packed. Read to its end, one parser error a character, such a
// workbook was refused only after 99 s; the reader stops at the first.
const std::string& damagedWorkbook() {
    static const std::string path = [] {
        const std::string file = GetTempFileName() + "_damaged.xlsx";
        const std::string py = file + ".py";
        std::ofstream(py) << "import zipfile, random\n"
                             "ns = 'xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"'\n"
                             "r = random.Random(65)\n"
                             "kinds = bytes(c for c in range(1, 32) if c not in (9, 10, 13)) + b'abcdefgh'\n"
                             "noise = bytes(r.choice(kinds) for _ in range(1700000))\n"
                             "z = zipfile.ZipFile('" + file + "', 'w', zipfile.ZIP_DEFLATED)\n"
                             "z.writestr('xl/workbook.xml', '<workbook ' + ns + ' xmlns:r=\"http://schemas.openxmlformats."
                             "org/officeDocument/2006/relationships\"><sheets><sheet name=\"S\" sheetId=\"1\" "
                             "r:id=\"rId1\"/></sheets></workbook>')\n"
                             "z.writestr('xl/_rels/workbook.xml.rels', '<Relationships xmlns=\"http://schemas."
                             "openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
                             "Target=\"worksheets/sheet1.xml\"/></Relationships>')\n"
                             "z.writestr('xl/worksheets/sheet1.xml', ('<worksheet ' + ns + '><sheetData><row r=\"1\">"
                             "<c r=\"A1\" t=\"inlineStr\"><is><t>').encode() + noise)\n"
                             "z.close()\n";
        if (std::system(("/usr/bin/python3 " + py).c_str()) != 0) std::abort();
        return file;
    }();
    return path;
}

void BM_RefuseDamagedWorkbook(benchmark::State& state) {
    damagedWorkbook();
    for (auto _ : state) {
        try {
            ReadSheet(damagedWorkbook());
            state.SkipWithError("the damaged workbook was read");
        } catch (const EVqSheetRefused&) {
        }
    }
}
BENCHMARK(BM_RefuseDamagedWorkbook)->Unit(benchmark::kMillisecond);

// One caption over every column of a workbook, then rows of one cell a
// column: 256 alike (the most the import table holds) over 1,000 rows,
// read into the import table, and 16,384 alike (a sheet's widest), which
// the import refuses for their count. The captions were numbered apart in
// time cubic in their count: 16,384 took more than two minutes before the
// table refused them, in English, said as no workbook at all.
const std::string& alikeCaptionsWorkbook(int captions, int rows) {
    static std::map<std::pair<int, int>, std::string> made;
    std::string& path = made[{captions, rows}];
    if (!path.empty()) return path;
    path = GetTempFileName() + "_alike" + std::to_string(captions) + ".xlsx";
    lxw_workbook* wb = workbook_new(path.c_str());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    for (int c = 0; c < captions; ++c) {
        worksheet_write_string(ws, 0, lxw_col_t(c), "书名", nullptr);
        for (int r = 1; r <= rows; ++r) worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), "红楼梦", nullptr);
    }
    if (workbook_close(wb) != LXW_NO_ERROR) std::abort();
    return path;
}

void BM_ImportTableOf256AlikeCaptions(benchmark::State& state) {
    const std::string& file = alikeCaptionsWorkbook(256, 1000);
    for (auto _ : state) {
        TVqMemTable source(nullptr);
        ExcelToMemTable(file, 1, 1, 255, 1000, &source);
        if (source.FieldCount() != 256 || source.RecordCount() != 1000) state.SkipWithError("the sheet was not read");
    }
}
BENCHMARK(BM_ImportTableOf256AlikeCaptions)->Unit(benchmark::kMillisecond);

// Each refusal's box is answered through the seam.
bool refusedWithABox(const std::string& file, int cols, int rows) {
    TSeamScript seam;
    TSeamAnswer box;
    box.Kind = TSeamKind::MessageBox;
    box.Result = IDOK;
    seam.Expect(box);
    TVqMemTable source(nullptr);
    return !ExcelToMemTable(file, 1, 1, cols, rows, &source) && seam.Unused().empty();
}

void BM_RefuseSheetOf16384AlikeCaptions(benchmark::State& state) {
    const std::string& file = alikeCaptionsWorkbook(XlsxMaxCols, 0);
    for (auto _ : state)
        if (!refusedWithABox(file, XlsxMaxCols - 1, 0)) state.SkipWithError("the captions were taken");
}
BENCHMARK(BM_RefuseSheetOf16384AlikeCaptions)->Unit(benchmark::kMillisecond);

// A text of 1 MB that 50,000 rows of 20 cells share, a workbook of 249 KB:
// each cell was measured to the widest field's width before the copies
// were counted against the sheet's ceiling, more than 348 s before the
// wizard said a word. The copies count as they are measured now.
void BM_RefuseSharedTextOfAMegabyteInAMillionCells(benchmark::State& state) {
    const std::string file = BENCH_SOURCE_DIR "/tests/vq_data/fixtures/sheet-shared-text-1mb-in-1000000-cells.xlsx";
    for (auto _ : state)
        if (!refusedWithABox(file, 19, 50000)) state.SkipWithError("the copies were taken");
}
BENCHMARK(BM_RefuseSharedTextOfAMegabyteInAMillionCells)->Unit(benchmark::kMillisecond);

void mapping(TVqMemTable& m) {
    for (const char* f : {"FieldName", "CFieldName", "PreValue", "SFieldName", "DefaultValue"})
        m.FieldDefs().Add(f, ftString, 30, false);
    m.CreateTable();
    m.Open();
    for (int i = 0; i < kWidth; ++i) {
        m.Append();
        m.FieldByName("FieldName")->SetAsString(kColumns[i]);
        m.FieldByName("SFieldName")->SetAsString(kHeaders[i]);
        m.Post();
    }
}

void BM_ImportWizardSheet10000(benchmark::State& state) {
    Library lib;
    TVqMemTable map(nullptr);
    mapping(map);
    for (auto _ : state) {
        TVqMemTable source(nullptr);
        readSheet(source);
        const TImportResult r = UpsertByKey(&lib.c, "BookInfo", "Code", &source, &map, false);
        if (r.Inserted != kRows) state.SkipWithError("not every row was imported");
        state.PauseTiming();
        lib.c.Execute("delete from Bookinfo");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ImportWizardSheet10000)->Unit(benchmark::kMillisecond);

void BM_ImportRows10000(benchmark::State& state) {
    Library lib;
    TVqMemTable map(nullptr);
    mapping(map);
    TVqMemTable source(nullptr);
    readSheet(source);
    for (auto _ : state) {
        const TImportResult r = UpsertByKey(&lib.c, "BookInfo", "Code", &source, &map, false);
        if (r.Inserted != kRows) state.SkipWithError("not every row was imported");
        state.PauseTiming();
        lib.c.Execute("delete from Bookinfo");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ImportRows10000)->Unit(benchmark::kMillisecond);

// The same rows as text, bound to a look-up and an insert prepared once.
void BM_PlainPreparedUpserts10000(benchmark::State& state) {
    Library lib;
    lib.c.Close();
    std::vector<std::vector<std::string>> rows;
    {
        TVqMemTable source(nullptr);
        readSheet(source);
        for (source.First(); !source.Eof(); source.Next()) {
            std::vector<std::string> row;
            for (const char* h : kHeaders) row.push_back(source.FieldByName(h)->AsString());
            // The day serial as the date text the column holds.
            row[7] = FormatDateTime("yyyy-mm-dd", TDateTime(StrToInt(row[7])));
            rows.push_back(row);
        }
    }
    sqlite3* db = nullptr;
    sqlite3_open(lib.file.c_str(), &db);
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* find = nullptr;
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "SELECT rowid FROM Bookinfo WHERE Code=?", -1, &find, nullptr);
        sqlite3_prepare_v2(db,
                           "INSERT INTO Bookinfo (Code, Name, Writer, Publisher, BookIsbn, SortCode, BookPrice, RegDate) "
                           "VALUES (?,?,?,?,?,?,?,?)",
                           -1, &insert, nullptr);
        for (const auto& row : rows) {
            sqlite3_bind_text(find, 1, row[0].c_str(), int(row[0].size()), SQLITE_STATIC);
            const bool found = sqlite3_step(find) == SQLITE_ROW;
            sqlite3_reset(find);
            if (found) continue;
            for (int i = 0; i < kWidth; ++i) {
                if (i == 6)
                    sqlite3_bind_double(insert, i + 1, std::stod(row[i]));
                else
                    sqlite3_bind_text(insert, i + 1, row[i].c_str(), int(row[i].size()), SQLITE_STATIC);
            }
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(find);
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        sqlite3_exec(db, "DELETE FROM Bookinfo", nullptr, nullptr, nullptr);
        state.ResumeTiming();
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PlainPreparedUpserts10000)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------- at a library's size

// A copy of the generated large library (200,000 copies with ISBNs and
// call numbers, tools/LargeLibrary.h) for one benchmark to write into, or
// an empty catalogue on the same schema; deleted afterwards.
struct CatalogueFile {
    std::string file;
    TADOConnection c;
    explicit CatalogueFile(bool large) {
        file = GetTempFileName() + (large ? "_large.dat" : "_empty.dat");
        if (large)
            AtomicWriteFile(file, ReadFileBytes(GeneratedLargeLibrary()));
        else
            CreateDatabaseFile(file, ShippedDatabaseScript());
        c.SetConnectionString(ConnectionStringFor(file));
        c.Open();
    }
    ~CatalogueFile() {
        c.Close();
        DeleteFile(file);
    }
};

const char* const kSheetColumns[] = {"Code", "Name", "Writer", "BookIsbn", "SortCode", "Scode", "BookPrice"};

// The sheet a library imports: 10,000 copies, half of titles the large
// library holds (their ISBNs spelt as its copies spell them, a number of
// their own brought by every other one), half of new titles, every other
// one bringing the first number of its class, which another title holds.
void catalogueSheet(TVqMemTable& sheet, TVqMemTable& map) {
    for (const char* f : kSheetColumns) sheet.FieldDefs().Add(f, ftString, 40, false);
    sheet.CreateTable();
    sheet.Open();
    for (int k = 0; k < kRows; ++k) {
        const int title = k % 2 == 0 ? (k * 7) % 100000 : 100000 + k;
        const std::string sort = LargeLibraryClass(k % 2 == 0 ? title : k / 2);
        char code[16];
        std::snprintf(code, sizeof code, "N%06d", k);
        std::string isbn, scode;
        if (k % 2 == 0) {
            isbn = LargeLibraryIsbn(title, k % 3);
            if (k % 4 == 0) scode = sort + "/" + std::to_string(1000000 + k);
        } else {
            isbn = "979-1-" + std::to_string(100000 + k) + "-" + std::to_string(k % 10);
            if (k % 4 == 1) scode = sort + "/1";
        }
        sheet.Append();
        sheet.FieldByName("Code")->SetAsString(code);
        sheet.FieldByName("Name")->SetAsString((k % 2 == 0 ? "图书名称" : "新书名称") + std::to_string(title));
        sheet.FieldByName("Writer")->SetAsString("作者" + std::to_string(k % 500));
        sheet.FieldByName("BookIsbn")->SetAsString(isbn);
        sheet.FieldByName("SortCode")->SetAsString(sort);
        sheet.FieldByName("Scode")->SetAsString(scode);
        sheet.FieldByName("BookPrice")->SetAsString(std::to_string(10 + k % 90) + ".5");
        sheet.Post();
    }
    for (const char* f : {"FieldName", "CFieldName", "PreValue", "SFieldName", "DefaultValue"})
        map.FieldDefs().Add(f, ftString, 30, false);
    map.CreateTable();
    map.Open();
    for (const char* column : kSheetColumns) {
        map.Append();
        map.FieldByName("FieldName")->SetAsString(column);
        map.FieldByName("SFieldName")->SetAsString(column);
        map.Post();
    }
}

void importInto(benchmark::State& state, bool large) {
    CatalogueFile catalogue(large);
    TVqMemTable sheet(nullptr), map(nullptr);
    catalogueSheet(sheet, map);
    for (auto _ : state) {
        const TImportResult r = UpsertByKey(&catalogue.c, "BookInfo", "Code", &sheet, &map, false);
        if (r.Inserted != kRows) state.SkipWithError("not every row was imported");
        state.PauseTiming();
        catalogue.c.Execute("delete from Bookinfo where Code>='N' and Code<'O'");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The floor under both: the same rows inserted by SQLite itself, one
// prepared insert, in portions as long as the import's, with nothing
// looked up. What a row costs more in the large library here is the
// file's, not the rule's: its indexes' pages are many and far apart.
void plainInsertsInto(benchmark::State& state, bool large) {
    CatalogueFile catalogue(large);
    std::vector<std::vector<std::string>> rows;
    {
        TVqMemTable sheet(nullptr), map(nullptr);
        catalogueSheet(sheet, map);
        for (sheet.First(); !sheet.Eof(); sheet.Next()) {
            std::vector<std::string> row;
            for (const char* column : kSheetColumns) row.push_back(sheet.FieldByName(column)->AsString());
            rows.push_back(row);
        }
    }
    catalogue.c.Close();
    sqlite3* db = nullptr;
    sqlite3_open(catalogue.file.c_str(), &db);
    const std::string insert = "INSERT INTO Bookinfo (Code, Name, Writer, BookIsbn, SortCode, Scode, BookPrice) "
                               "VALUES (?,?,?,?,?,?,?)";
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, insert.c_str(), -1, &st, nullptr);
        auto portionStart = std::chrono::steady_clock::now();
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const auto& row : rows) {
            if (std::chrono::steady_clock::now() - portionStart >= TImportPortion().Hold) {
                sqlite3_exec(db, "COMMIT; BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
                portionStart = std::chrono::steady_clock::now();
            }
            for (int i = 0; i < 7; ++i)
                sqlite3_bind_text(st, i + 1, row[size_t(i)].c_str(), int(row[size_t(i)].size()), SQLITE_STATIC);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(st);
        state.PauseTiming();
        sqlite3_exec(db, "DELETE FROM Bookinfo WHERE Code>='N' AND Code<'O'", nullptr, nullptr, nullptr);
        state.ResumeTiming();
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_PlainInsertsIntoTheLargeLibrary10000(benchmark::State& state) { plainInsertsInto(state, true); }
BENCHMARK(BM_PlainInsertsIntoTheLargeLibrary10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlainInsertsIntoAnEmptyCatalogue10000(benchmark::State& state) { plainInsertsInto(state, false); }
BENCHMARK(BM_PlainInsertsIntoAnEmptyCatalogue10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportIntoTheLargeLibrary10000(benchmark::State& state) { importInto(state, true); }
BENCHMARK(BM_ImportIntoTheLargeLibrary10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportIntoAnEmptyCatalogue10000(benchmark::State& state) { importInto(state, false); }
BENCHMARK(BM_ImportIntoAnEmptyCatalogue10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// 新增 of one copy of a new title in the large library's largest class
// (I247.5, 20,000 copies), as the book editor's save runs it: the code
// checked, the call number settled and told, the row written, the side
// updates, in one transaction.
void BM_NewCopyInTheLargestClass(benchmark::State& state) {
    CatalogueFile catalogue(true);
    TADOConnection* c = &catalogue.c;
    int n = 0;
    for (auto _ : state) {
        const std::string code = "M" + std::to_string(++n), name = "新到图书" + std::to_string(n);
        const std::string isbn = "979-2-" + std::to_string(100000 + n) + "-0";
        TTransaction tx(c);
        if (BookCodeTaken(c, code, 0)) state.SkipWithError("the code is taken");
        const TShelfMark brought{"I247.5", "", ""};
        const TShelfMark given = CatalogueCallNumber(c, brought, true, name, isbn, 0);
        benchmark::DoNotOptimize(CallNumberGaveWay(c, brought, given, name, isbn, 0));
        c->Execute("insert into Bookinfo (Code, Name, BookIsbn, SortCode, SortNum, Scode) values (?,?,?,?,?,?)",
                   {code, name, isbn, given.SortCode, given.SortNum, given.Scode});
        BookSaveSideUpdates(c, true, "", code, name, isbn);
        tx.Commit();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NewCopyInTheLargestClass)->Unit(benchmark::kMillisecond);

// The look-ups read only: the generated library itself, not a copy.
TADOConnection& largeLibrary() {
    static TADOConnection c;
    if (!c.Connected()) {
        c.SetConnectionString(ConnectionStringFor(GeneratedLargeLibrary()));
        c.Open();
    }
    return c;
}

// 套录 by a title's ISBN typed as its thirteen digits, where its copies
// spell it hyphenated or as its ISBN-10: the two copies found.
void BM_CopyCataloguingLookupInTheLargeLibrary(benchmark::State& state) {
    TADOConnection* c = &largeLibrary();
    int title = 0;
    for (auto _ : state) {
        title = (title + 7919) % 100000;
        if (title % 50 == 49) ++title;
        const TBoundSql same = SameIsbnWhere(c, "Bookinfo", LargeLibraryIsbn(title, 1));
        if (same.Values.size() != 2) state.SkipWithError("the title's copies were not both found");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CopyCataloguingLookupInTheLargeLibrary)->Unit(benchmark::kMicrosecond);

// The call number of a new copy of a title without an ISBN, found by the
// title's name among the large library's copies.
void BM_TitleWithoutIsbnLookupInTheLargeLibrary(benchmark::State& state) {
    TADOConnection* c = &largeLibrary();
    int title = 49;
    for (auto _ : state) {
        title = (title + 50 * 37) % 100000;
        const TShelfMark given =
            CatalogueCallNumber(c, {LargeLibraryClass(title), "", ""}, true, "图书名称" + std::to_string(title), "", 0);
        if (given.Scode.empty()) state.SkipWithError("no number");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TitleWithoutIsbnLookupInTheLargeLibrary)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
