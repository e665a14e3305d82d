// Reading bibliographic records in the ISO 2709 exchange structure with
// UNIMARC tags, as the MARC import takes them: GBK bytes, one record per
// line or records ending in 0x1D. Offsets and lengths in a record are byte
// counts of the GBK text, so a record is sliced as raw bytes and each value
// is decoded from GBK only after it was cut out.
// Not here: the dialog and the database writes (uMarcIn).
#pragma once

#include "System.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One record of a MARC file: its number in the file (1-based, counting
// every line or 0x1D-ended piece, blank ones included, so it matches the
// line number of a one-record-per-line file) and its raw bytes.
struct TMarcChunk {
    int Number = 0;
    std::string_view Bytes;
};

// The records of a file's bytes, split at line breaks and at the record
// terminator 0x1D (both forms of file, and a mix, read the same).
std::vector<TMarcChunk> SplitMarcRecords(std::string_view file);

class TStream;

// The records of a MARC file one at a time, split as SplitMarcRecords
// splits them: a file is read in blocks, so only the record at hand and one
// block are in memory however large the file is.
class TMarcReader {
public:
    // Over bytes the caller keeps alive.
    explicit TMarcReader(std::string_view bytes);
    // Over a file; raises EFOpenError when it cannot be opened.
    explicit TMarcReader(const std::string& fileName, size_t blockBytes = size_t(1) << 16);
    ~TMarcReader();
    TMarcReader(const TMarcReader&) = delete;
    TMarcReader& operator=(const TMarcReader&) = delete;
    // The next record, false after the last; its bytes stay valid until the
    // next call.
    bool Next(TMarcChunk& chunk);
    // Whether a line break ended any record read so far.
    bool SawLineBreak() const { return lineBreak_; }

private:
    void refill();
    std::unique_ptr<TStream> file_;
    size_t block_ = 0;
    std::string buf_;
    std::string_view data_;
    size_t start_ = 0, scan_ = 0; // in data_
    int64_t base_ = 0;            // the file offset of data_[0]
    bool eof_ = true, finished_ = false, lineBreak_ = false;
    int number_ = 0;
};

// The columns of BookinfoPre one record fills, in UTF-8, cut to the
// columns' widths in GBK bytes at a character boundary, but for BookIsbn,
// which is left whole for the import to keep within its column as the
// catalogue keeps an ISBN (IsbnWithinColumn); a subfield the record does
// not have is absent. Price is separate: see MarcPrice.
struct TMarcBook {
    std::vector<std::pair<std::string, std::string>> Columns; // column -> value
    std::optional<Currency> Price;
    // The value of a column, "" when absent.
    std::string Value(const std::string& column) const;
};

enum class TMarcParse { Ok, Blank, Damaged };

// Parses one record (its text converted from GBK in one pass, each value
// cut to its column on the GBK bytes): the 24-byte leader is skipped, blanks and control
// bytes are trimmed from both ends, the directory runs to the first 0x1E
// and holds floor(length / 12) entries (an incomplete last entry is
// passed over). A later field of the same tag overwrites only the
// subfields it has. Blank: nothing but blanks. Damaged: an entry whose
// length or start is not a number, or a field outside the record (the
// record is never read past its end); out is then unspecified.
TMarcParse ParseMarcRecord(std::string_view record, TMarcBook& out);

// The price of 010 $d: the digits and the first point are kept, every
// other character dropped; nothing left, a lone point, or more than a
// currency can hold give no price.
std::optional<Currency> MarcPrice(std::string_view value);
