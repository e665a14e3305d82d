// The primitive encodings both report engines' files are made of:
// little-endian numbers, the counted string (16-bit GBK byte count, the
// bytes, a closing 0 byte), the string list (16-bit line count, each line
// counted, 13 between lines and 0 after the last; an empty list is
// 00 00 00), the older zero-ended forms, and end positions patched after a
// record's body. Text is UTF-8 in memory and GBK in the stream; these are
// the only conversions. Each engine keeps its own version rules on top.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Classes.h"
#include "System.h"

// A string or list longer than the 16-bit counts of the format can hold.
class EStreamLimit : public EWriteError {
public:
    using EWriteError::EWriteError;
};

// What a writer does with text the format cannot hold: cut it to the
// limit (files of the first engine have always been written so), or refuse
// with EStreamLimit before writing anything of that value.
enum class TStreamOverflow { Truncate, Refuse };

constexpr size_t StreamMaxCount = 0xFFFF;

uint8_t StreamReadByte(TStream& s);
uint16_t StreamReadWord(TStream& s);
int16_t StreamReadSmallInt(TStream& s);
int32_t StreamReadInt(TStream& s);
double StreamReadDouble(TStream& s);
void StreamWriteByte(TStream& s, uint8_t v);
void StreamWriteWord(TStream& s, uint16_t v);
void StreamWriteSmallInt(TStream& s, int16_t v);
void StreamWriteInt(TStream& s, int32_t v);
void StreamWriteDouble(TStream& s, double v);

// Counted string; a read past the end raises EReadError.
std::string StreamReadCountedString(TStream& s);
void StreamWriteCountedString(TStream& s, const std::string& utf8,
                              TStreamOverflow overflow = TStreamOverflow::Refuse);

// String list. The reader takes the count only to tell the empty list and
// then reads lines until the separator after one is 0, as files written by
// older programs with a wrong count still load.
std::vector<std::string> StreamReadLines(TStream& s);
void StreamWriteLines(TStream& s, const std::vector<std::string>& lines,
                      TStreamOverflow overflow = TStreamOverflow::Refuse);

// The older forms: a string is its bytes up to a 0 byte; a list is a run in
// which 13 ends each line and 0 the list, the text before the 0 becoming a
// last line only when not empty. The first engine's old lists dropped line
// feeds, the second's keep them as ordinary characters.
std::string StreamReadZeroEnded(TStream& s);
std::vector<std::string> StreamReadOldLines(TStream& s, bool keepLineFeeds);

// Writes a placeholder for an absolute end position and returns where it
// is; StreamPatchEnd writes the current position there and moves back to
// the end.
int64_t StreamReserveEnd(TStream& s);
void StreamPatchEnd(TStream& s, int64_t at);

// Exactly n bytes (EReadError past the end, a negative n reads nothing).
std::string StreamReadBytes(TStream& s, int64_t n);
