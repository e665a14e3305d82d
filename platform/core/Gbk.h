// GBK and UTF-8 helpers. Text lives as UTF-8 in memory; the files the
// program shares with older installations are GBK (code page 936), and
// several fields are limited in GBK bytes (a Chinese character is two), so
// lengths and slices are measured here without ever splitting a character.
// The "GBK" written here is GB18030, which holds every character: a
// character GBK holds keeps its GBK bytes (so every file written before
// stays as it was), any other takes its GB18030 form, most of them four
// bytes (the rarer characters of names among them).
// Not here: file reading and writing (Classes.h, SysUtils.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Conversions never throw: malformed input bytes become '?'.
std::string Utf8ToGbk(std::string_view utf8);
// Room Utf8ToGbkInto needs for a UTF-8 text of n bytes: a character takes
// at most twice its UTF-8 bytes (U+0080..U+07FF outside GBK: two become
// four).
constexpr size_t GbkRoomFor(size_t utf8Bytes) { return 2 * utf8Bytes; }
// The same bytes written at out, which has room for GbkRoomFor(utf8.size())
// bytes; returns how many were written.
size_t Utf8ToGbkInto(std::string_view utf8, char* out);
std::string GbkToUtf8(std::string_view gbk);
// The same text written at out, which has room for 3 * gbk.size() bytes (no
// character takes more than three UTF-8 bytes per byte it reads from);
// returns how many were written.
size_t GbkToUtf8Into(std::string_view gbk, char* out);
// Text read from a file the program keeps in GBK: GBK, unless the bytes
// start with a UTF-8 byte-order mark (a file someone saved from a modern
// editor), which is then dropped and the rest taken as UTF-8.
std::string FileTextToUtf8(std::string_view bytes);

// Bytes the UTF-8 text takes in GBK (ASCII 1, GBK's Chinese 2, the others
// 4, a malformed byte 1).
int GbkByteLength(std::string_view utf8);
// Columns the text takes where every character has a cell of its own (a
// text file, a character printer): one for an ASCII character (and a
// malformed byte), two for any other, so a Chinese character beyond GBK,
// four bytes on disk, is as wide as one of GBK's two.
int DisplayColumns(std::string_view utf8);
// The same for text already in GBK (GB18030) bytes.
int GbkDisplayColumns(std::string_view gbk);
// The longest prefix of utf8 that takes at most n GBK bytes.
std::string GbkLeftBytes(std::string_view utf8, int n);
// The characters covering GBK bytes [start1, start1 + count) (1-based), with
// a character cut by either end left out, returned as UTF-8.
std::string GbkCopyBytes(std::string_view utf8, int start1, int count);
// Compares two UTF-8 texts by the bytes of their GBK forms (pinyin order
// for the common Chinese characters), ASCII letters folded when
// ignoreCase; -1, 0 or 1. Converts nothing.
int CompareGbk(std::string_view a, std::string_view b, bool ignoreCase);
// True for the first byte of a GBK double-byte character (0x81..0xFE).
bool IsDBCSLeadByte(uint8_t b);
// Bytes of the character starting at gbk[i]: 1, 2, or 4 for a four-byte
// GB18030 form (a lead byte, a digit, a lead byte, a digit).
int GbkCharBytes(std::string_view gbk, size_t i);

// Characters (code points) in UTF-8 text; malformed bytes count one each.
int Utf8Length(std::string_view utf8);
// Decodes the code point at byte offset pos and advances pos past it;
// returns U+FFFD for a malformed byte (advancing one byte).
char32_t Utf8Next(std::string_view utf8, size_t& pos);
void Utf8Append(std::string& out, char32_t cp);
// `count` characters from 1-based character `index`.
std::string Utf8Copy(std::string_view utf8, int index, int count);
// True when the text is well-formed UTF-8.
bool IsValidUtf8(std::string_view s);
