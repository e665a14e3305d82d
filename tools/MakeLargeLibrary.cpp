// Makes the generated large library (LargeLibrary.h) at the path given:
//
//   MakeLargeLibrary <database file>
//
// scripts/make-large-library.sh builds and runs it; the file is not shipped.
#include <cstdio>

#include "tools/LargeLibrary.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeLargeLibrary <database file>\n");
        return 2;
    }
    std::string script;
    for (const char* f : {"/db/schema.sql", "/db/views.sql", "/db/rows.sql"})
        script += ReadFileBytes(std::string(SOURCE_DIR) + f) + "\n";
    try {
        GenerateLargeLibrary(argv[1], script);
    } catch (const Exception& e) {
        std::fprintf(stderr, "MakeLargeLibrary: %s\n", e.Message.c_str());
        return 1;
    }
    return 0;
}
