// An import in a program of its own, as the wizard runs one, for the tests
// of an import that never finishes: the program is killed part-way, as a
// desk that crashes or loses its power.
//
//   import_runner <database> <sheet> <table> <key> <row>
//
// Reads the whole sheet (its first row names the target's columns, each
// mapped onto the column of its name) and imports it into table, found by
// key, each row a portion of its own. As the import comes to record <row>
// it prints "at <row>" on a line of its own and waits, in the middle of
// that row's portion, for whoever started it to end it. Ends with 0 when
// the import finished before that row, 2 on wrong use or an unreadable
// sheet, 3 when the import raised.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ADODB.h"
#include "SysUtils.h"
#include "app/catalogue/uImportData.h"
#include "app/core/uDMData.h"
#include "app/core/uGlobal.h"
#include "vq/VqMemTable.h"
#include "vq/data/VqTableCopy.h"

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: import_runner <database> <sheet> <table> <key> <row>\n");
        return 2;
    }
    const std::string database = argv[1], sheet = argv[2], table = argv[3], key = argv[4];
    const int stopAt = std::atoi(argv[5]);
    OperatorCode = "Admin";
    TADOConnection c;
    c.SetConnectionString(ConnectionStringFor(database));
    c.Open();

    const TVqSheet whole = ReadSheet(sheet);
    int columns = 0;
    while (whole.Cell(1, columns + 1).present) ++columns;
    TVqMemTable source(nullptr), mapping(nullptr);
    if (columns == 0 || !ExcelToMemTable(sheet, 1, 1, columns - 1, whole.RowCount() - 1, &source)) return 2;
    for (const char* f : {"FieldName", "CFieldName", "PreValue", "SFieldName", "DefaultValue"})
        mapping.FieldDefs().Add(f, ftString, 30, false);
    mapping.CreateTable();
    mapping.Open();
    for (int i = 0; i < source.FieldCount(); ++i) {
        mapping.Append();
        mapping.FieldByName("FieldName")->SetAsString(source.Fields().Fields(i)->FieldName());
        mapping.FieldByName("SFieldName")->SetAsString(source.Fields().Fields(i)->FieldName());
        mapping.Post();
    }
    try {
        UpsertByKey(
            &c, table, key, &source, &mapping, false,
            [stopAt](int done, int) {
                if (done != stopAt) return;
                std::printf("at %d\n", done);
                std::fflush(stdout);
                for (;;) pause();
            },
            TDateTime(), TImportPortion{std::chrono::milliseconds(0), std::chrono::milliseconds(0)},
            ExpandFileName(sheet));
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.Message.c_str());
        return 3;
    }
    return 0;
}
