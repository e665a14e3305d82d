// The MARC file parse as a program of its own, for MarcBench to run as a
// whole process beside another MARC tool's: reads the file record by
// record and parses each, as the import does, and writes nothing.
//
//   MarcParseFile <file> <records expected>
//
// Exits 0 when exactly that many records parsed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/catalogue/Marc.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: MarcParseFile <file> <records expected>\n");
        return 2;
    }
    long ok = 0;
    TMarcReader reader{std::string(argv[1])};
    for (TMarcChunk c; reader.Next(c);) {
        TMarcBook book;
        ok += ParseMarcRecord(c.Bytes, book) == TMarcParse::Ok;
    }
    return ok == std::atol(argv[2]) ? 0 : 1;
}
