// The import's dBase reader over hostile tables: every input is a .dbf
// file loaded into an in-memory table as the import wizard loads it.
#include "vq/VqMemTable.h"
#include "vq/data/VqTableCopy.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// A scratch file of this process, removed when it ends.
struct Scratch {
    std::string name = "/tmp/quillory-fuzz-" + std::to_string(getpid()) + ".dbf";
    ~Scratch() { std::remove(name.c_str()); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Scratch scratch;
    const std::string& file = scratch.name;
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    TVqMemTable table(nullptr);
    try {
        CopyTableToMemTable(file, &table);
        for (table.First(); !table.Eof(); table.Next())
            for (int i = 0; i < table.FieldCount(); ++i) (void)table.Fields().Fields(i)->AsString();
    } catch (const Exception&) {
        // A refusal is the reader doing its work.
    }
    return 0;
}
