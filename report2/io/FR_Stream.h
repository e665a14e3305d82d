// The second engine's stream forms on top of the shared codec: the version
// of the stream being read (`StreamVersion`) chooses between the counted
// forms (23 and later) and the zero-ended ones, and every writer refuses
// text or lists longer than the format's 16-bit counts instead of cutting
// them, so a save either keeps everything or says what it could not keep.
// Also here: the stored font-style code and the small text services the
// engine's readers share.
#pragma once

#include <cstdint>
#include <string>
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

inline uint8_t ReadByteFromStream(TStream& s) { return StreamReadByte(s); }
inline uint16_t ReadWordFromStream(TStream& s) { return StreamReadWord(s); }
inline int32_t ReadIntFromStream(TStream& s) { return StreamReadInt(s); }
inline void WriteByteToStream(TStream& s, uint8_t v) { StreamWriteByte(s, v); }
inline void WriteWordToStream(TStream& s, uint16_t v) { StreamWriteWord(s, v); }
inline void WriteIntToStream(TStream& s, int32_t v) { StreamWriteInt(s, v); }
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
