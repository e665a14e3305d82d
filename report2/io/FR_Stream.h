// The second engine's stream forms on top of the shared codec: the version
// of the stream being read (`StreamVersion`) chooses between the counted
// forms (23 and later) and the zero-ended ones, and every writer refuses
// text or lists longer than the format's 16-bit counts instead of cutting
// them, so a save either keeps everything or says what it could not keep.
// Also here: the stored font-style code and the small text services the
// engine's readers share.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "Graphics.h"
#include "StreamCodec.h"

using TfrLines = std::vector<std::string>;

// The version of the stream being read; the writers always write 24.
extern int StreamVersion;
constexpr int frCurrentVersion = 24;

std::string ReadTextFromStream(TStream& s);
void WriteTextToStream(TStream& s, const std::string& text);
TfrLines ReadLinesFromStream(TStream& s);
void WriteLinesToStream(TStream& s, const TfrLines& lines);
std::string ReadTextOldFormat(TStream& s);
TfrLines ReadLinesOldFormat(TStream& s);
std::string ReadStringByVersion(TStream& s);
TfrLines ReadLinesByVersion(TStream& s);

// A record of a prepared page is written here whole and then goes to the
// page in one piece: the many small fields of a record cost more written
// one by one into the page's stream than the values cost to make. It also
// leaves a page untouched by a record that failed half-way. Positions are
// those of the page the record goes to (a picture's record stores where its
// data ends), so the buffer is told where it will stand.
class TfrRecordStream final : public TStream {
public:
    std::string ClassName() const override { return "TfrRecordStream"; }
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, int origin) override;
    int64_t Size() override { return base_ + int64_t(size_); }
    void SetSize(int64_t size) override;
    // Empties the buffer, which now stands at base in its page.
    void Start(int64_t base) {
        base_ = base;
        size_ = pos_ = 0;
    }
    std::string_view Bytes() const { return {buf_.get(), size_}; }

    // The forms of FR_Stream's writers, appended at the end.
    void PutByte(uint8_t v) { *room(1) = char(v); }
    void PutWord(uint16_t v) {
        char* p = room(2);
        p[0] = char(v);
        p[1] = char(v >> 8);
    }
    void PutInt(int32_t v) {
        const uint32_t u = uint32_t(v);
        char* p = room(4);
        p[0] = char(u);
        p[1] = char(u >> 8);
        p[2] = char(u >> 16);
        p[3] = char(u >> 24);
    }
    void PutText(const std::string& utf8);
    void PutLines(const TfrLines& lines);
    bool AtEnd() const { return pos_ == size_; }

private:
    // n bytes of room at the position (which is at the end), taken.
    // The stream writers below call it only for a stream of this type; a
    // compiler that inlines one into a writer of another stream reads this
    // on a path the type test never lets run, and would warn of it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
    char* room(size_t n) {
        if (pos_ + n > cap_) grow(pos_ + n);
        char* p = buf_.get() + pos_;
        pos_ += n;
        if (pos_ > size_) size_ = pos_;
        return p;
    }
#pragma GCC diagnostic pop
    void grow(size_t need);
    // Writes the GBK counted form of utf8 at the end; false, with nothing
    // written, when it is longer than a count holds.
    bool putCounted(const std::string& utf8);
    std::unique_ptr<char[]> buf_;
    size_t cap_ = 0, size_ = 0, pos_ = 0;
    int64_t base_ = 0;
};

inline TfrRecordStream* asRecordStream(TStream& s) {
    return typeid(s) == typeid(TfrRecordStream) ? static_cast<TfrRecordStream*>(&s) : nullptr;
}

inline uint8_t ReadByteFromStream(TStream& s) { return StreamReadByte(s); }
inline uint16_t ReadWordFromStream(TStream& s) { return StreamReadWord(s); }
inline int32_t ReadIntFromStream(TStream& s) { return StreamReadInt(s); }
inline void WriteByteToStream(TStream& s, uint8_t v) {
    if (TfrRecordStream* r = asRecordStream(s)) r->PutByte(v);
    else StreamWriteByte(s, v);
}
inline void WriteWordToStream(TStream& s, uint16_t v) {
    if (TfrRecordStream* r = asRecordStream(s)) r->PutWord(v);
    else StreamWriteWord(s, v);
}
inline void WriteIntToStream(TStream& s, int32_t v) {
    if (TfrRecordStream* r = asRecordStream(s)) r->PutInt(v);
    else StreamWriteInt(s, v);
}
// Every number a template or prepared page gives for what is drawn is
// held here, where it is read, so no step that builds, aligns or draws it
// has to guard it: a damaged file lays out oddly, never past what the
// arithmetic holds.
//
// A position, size, gap, margin or offset in pixels: a million is past any
// page, and within it every sum and difference the engine forms stays an
// int.
constexpr int frFarthest = 1000000;
// Paper in tenths of a millimetre: ten metres, past any paper.
constexpr int frLongestPaper = 100000;
// A letter in points, space between letters or lines in pixels, columns
// of a page or band: each past what any design uses.
constexpr int frLargestFont = 2000;
constexpr int frWidestSpacing = 10000;
constexpr int frMostColumns = 100;
// An integer held to [low, high].
inline int32_t ReadIntInFromStream(TStream& s, int32_t low, int32_t high) {
    const int32_t v = StreamReadInt(s);
    return v < low ? low : v > high ? high : v;
}
// A position, size, gap or margin held to ±frFarthest.
inline int32_t ReadExtentFromStream(TStream& s) { return ReadIntInFromStream(s, -frFarthest, frFarthest); }
// Booleans of report and page settings: 16 bits, 0 or -1.
inline bool ReadBoolFromStream(TStream& s) { return StreamReadWord(s) != 0; }
inline void WriteBoolToStream(TStream& s, bool v) { StreamWriteWord(s, v ? 0xFFFF : 0); }

// The stored style code: 1 italic, 2 bold, 4 underline, 8 strike-out.
TFontStyles CodeToFontStyle(int code);
int FontStyleToCode(TFontStyles style);

// Both "," and "." are taken as the decimal point; blanks at the ends are
// dropped; anything else raises EConvertError.
double StrToFloatAnySeparator(const std::string& text);
// The text without one pair of surrounding double quotes.
std::string UnquoteText(const std::string& text);
// Items between ";": a ";" at the very end adds no empty item, two in a row
// add one. pos is a 0-based byte offset, moved past the item's ";".
std::string NextSemicolonItem(const std::string& text, size_t& pos);
std::vector<std::string> SplitBySemicolon(const std::string& text);

// A list as one text, each line followed by CR LF; and back, splitting at
// CR LF, CR or LF (a final line end adds no empty line).
std::string JoinLines(const TfrLines& lines);
TfrLines SplitLines(const std::string& text);
