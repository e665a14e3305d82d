// Makes the generated large library (LargeLibrary.h):
//
//   MakeLargeLibrary <database file>
//   MakeLargeLibrary --in <folder>
//
// The second form keeps it in the folder under a name keyed by the schema
// and the generator (LargeLibraryFile), made again when either changed, and
// prints its path. scripts/make-large-library.sh builds and runs it; the
// file is not shipped.
#include <cstdio>
#include <string>

#include "tools/LargeLibrary.h"

int main(int argc, char** argv) {
    const bool inFolder = argc == 3 && std::string(argv[1]) == "--in";
    if (argc != 2 && !inFolder) {
        std::fprintf(stderr, "usage: MakeLargeLibrary <database file> | --in <folder>\n");
        return 2;
    }
    std::string script;
    for (const char* f : {"/db/schema.sql", "/db/views.sql", "/db/rows.sql"})
        script += ReadFileBytes(std::string(SOURCE_DIR) + f) + "\n";
    try {
        const std::string path = inFolder ? LargeLibraryFile(argv[2], script, SOURCE_DIR) : std::string(argv[1]);
        GenerateLargeLibrary(path, script);
        if (inFolder) std::printf("%s\n", path.c_str());
    } catch (const Exception& e) {
        std::fprintf(stderr, "MakeLargeLibrary: %s\n", e.Message.c_str());
        return 1;
    }
    return 0;
}
