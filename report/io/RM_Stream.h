// The primitive encodings of every engine file: little-endian numbers,
// strings with a 16-bit length and a closing 0 byte, string lists, and the
// picture record. Text is UTF-8 in memory and GBK in the stream; these are
// the only places that convert.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BuildCeilings.h"
#include "Classes.h"
#include "Graphics.h"

class TPicture;

using TRMLines = std::vector<std::string>;

// The version of the stream being read or written (43 when writing).
extern uint8_t RMStreamVersion;
constexpr uint8_t RMCurrentVersion = 43;

uint8_t RMReadByte(TStream& s);
bool RMReadBoolean(TStream& s);
uint16_t RMReadWord(TStream& s);
int32_t RMReadInteger(TStream& s);
double RMReadDouble(TStream& s);
void RMWriteByte(TStream& s, uint8_t v);
void RMWriteBoolean(TStream& s, bool v);
void RMWriteWord(TStream& s, uint16_t v);
void RMWriteInteger(TStream& s, int32_t v);
void RMWriteDouble(TStream& s, double v);
// Every number a file gives for what is drawn is held here, where it is
// read, so no step that builds, lays out or draws it has to guard it: a
// damaged file draws oddly, never past what the arithmetic holds.
//
// Paper and margins in thousandths of a millimetre: ten metres, past any
// paper.
constexpr int RMLongestPaper = 10000000;
// A position, size, gap or offset in pixels: as far as the longest paper
// reaches (ten metres at 96 pixels an inch). Nothing past it is on a
// page, a band or object that size builds and draws in bounded time, and
// every sum and difference the engine forms stays an int.
constexpr int RMFarthest = BuildCeilings::FarthestPixels;
static_assert(RMFarthest == int(RMLongestPaper / 1000.0 / 25.4 * 96.0));
// And a centimetre at the least: a shorter side is no paper a printer
// takes, and a page needs room on it for what it prints.
constexpr int RMShortestPaper = 10000;
// Space between characters or lines in pixels: ten thousand already puts
// the next one off any page, and a line's width, its spacing times its
// characters, stays inside an int.
constexpr int RMWidestSpacing = 10000;
// A frame or line in pixels, a letter in points, columns of a band,
// digits of a money box, a bar code's zoom (its narrow bar in pixels) and
// ratio (wide bar to narrow): each past what any design uses.
constexpr int RMWidestFrame = 1000;
constexpr int RMLargestZoom = 1000;
constexpr int RMLargestFont = 2000;
constexpr int RMMostColumns = 100;
constexpr int RMMostDigits = 100;
// A position, size or gap held to ±RMFarthest.
int32_t RMReadExtent(TStream& s);
// An integer held to [low, high].
int32_t RMReadIntIn(TStream& s, int32_t low, int32_t high);
// A number held to [low, high]; one that is not a number is `otherwise`.
double RMHeld(double v, double low, double high, double otherwise);
// An angle in degrees within one turn, sign kept; not a number or an
// infinity is 0.
double RMHeldAngle(double degrees);
// A 16-bit boolean: 0 or -1.
bool RMReadWordBool(TStream& s);
void RMWriteWordBool(TStream& s, bool v);

std::string RMReadString(TStream& s);
void RMWriteString(TStream& s, const std::string& utf8);
// Reads lines until the byte after a line is 0; an empty list is 00 00 00
// and its closing 0 is consumed too.
TRMLines RMReadMemo(TStream& s);
void RMWriteMemo(TStream& s, const TRMLines& lines);
// The forms of streams before version 23: text up to a 0 byte.
std::string RMReadOldString(TStream& s);
TRMLines RMReadOldMemo(TStream& s);
std::string RMReadVersionedString(TStream& s);
TRMLines RMReadVersionedMemo(TStream& s);

// Picture kinds in the stream.
enum TRMPictureKind : uint8_t { pkNone = 0, pkBitmap = 1, pkMetafile = 2, pkIcon = 3, pkJpeg = 4 };

// The bytes of a picture as the file holds them. Kinds the engine cannot
// decode (a Windows metafile, a damaged image) are kept as they are so a
// load and save loses nothing.
struct TRMPictureData {
    uint8_t Kind = pkNone;
    std::string Bytes;
    bool Empty() const { return Kind == pkNone || Bytes.empty(); }
    // Sniffs the content: BM, FFD8, ICO header, WMF/EMF magic.
    static uint8_t KindOf(const std::string& bytes);
    // A decoded graphic, or nullptr when the bytes are not a kind the
    // platform reads.
    std::unique_ptr<TGraphic> Decode() const;
};

// withBlobType: picture objects carry one more byte after the kind.
void RMWritePicture(TStream& s, const TRMPictureData& p, bool withBlobType, uint8_t blobType = 0);
TRMPictureData RMReadPicture(TStream& s, bool withBlobType, uint8_t* blobType = nullptr);

// Writes a placeholder for an absolute end position and returns where it
// is; RMPatchEnd writes the current end there and moves back to the end.
int64_t RMReserveEnd(TStream& s);
void RMPatchEnd(TStream& s, int64_t at);

// Exactly n bytes (EReadError past the end).
std::string RMReadBytes(TStream& s, int64_t n);
