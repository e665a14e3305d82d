// The import's spreadsheet reader over hostile workbooks. The first byte
// of an input chooses the form: 0 modulo 4, the rest is the sheet part of
// an otherwise sound workbook, 2 its shared strings (the zip made here, so
// mutations reach the XML and its cell references rather than dying in the
// zip's checksums); odd, the rest is the whole file. Each workbook is read
// whole and for a small block, as the import wizard reads it.
#include "vq/data/VqTableCopy.h"

#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

const char* kWorkbook =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
const char* kRels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                    "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>";
const char* kStrings = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"3\">"
                       "<si><t>书名</t></si><si><r><t>红</t></r><r><t>楼梦</t></r></si>"
                       "<si><t>围城</t><rPh><t>wei</t></rPh></si></sst>";
// The sheet over fuzzed shared strings: their first two, and an inline one.
const char* kSheet = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                     "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>作者</t>"
                     "</is></c></row><row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c></row></sheetData></worksheet>";

// A scratch file of this process, removed when it ends.
struct Scratch {
    std::string name;
    explicit Scratch(const char* ext) : name("/tmp/quillory-fuzz-" + std::to_string(getpid()) + ext) {}
    ~Scratch() { std::remove(name.c_str()); }
};

bool add(zip_t* z, const char* name, const void* data, size_t size) {
    zip_source_t* s = zip_source_buffer(z, data, size, 0);
    if (!s) return false;
    if (zip_file_add(z, name, s, ZIP_FL_OVERWRITE) < 0) {
        zip_source_free(s);
        return false;
    }
    return true;
}

bool wrap(const std::string& file, std::string_view sheet, std::string_view strings) {
    int error = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) return false;
    const bool ok = add(z, "xl/workbook.xml", kWorkbook, std::char_traits<char>::length(kWorkbook)) &&
                    add(z, "xl/_rels/workbook.xml.rels", kRels, std::char_traits<char>::length(kRels)) &&
                    add(z, "xl/sharedStrings.xml", strings.data(), strings.size()) &&
                    add(z, "xl/worksheets/sheet1.xml", sheet.data(), sheet.size());
    if (!ok) {
        zip_discard(z);
        return false;
    }
    return zip_close(z) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const Scratch xlsxFile(".xlsx"), rawFile(".bin");
    const std::string& xlsx = xlsxFile.name;
    const std::string& raw = rawFile.name;
    std::string file;
    if (data[0] % 2 == 0) {
        const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
        if (!(data[0] % 4 == 0 ? wrap(xlsx, rest, kStrings) : wrap(xlsx, kSheet, rest))) return 0;
        file = xlsx;
    } else {
        FILE* f = std::fopen(raw.c_str(), "wb");
        if (!f) return 0;
        std::fwrite(data + 1, 1, size - 1, f);
        std::fclose(f);
        file = raw;
    }
    try {
        const TVqSheet whole = ReadSheet(file);
        (void)whole.Cell(whole.RowCount(), 1);
        const TVqSheet block = ReadSheet(file, {2, 30, 1, 21});
        for (int r = 1; r <= block.RowCount(); ++r) (void)block.Cell(r, 1).text.size();
    } catch (const Exception&) {
        // A refusal is the reader doing its work.
    }
    return 0;
}
