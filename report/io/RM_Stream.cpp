/*
 * Wraps the shared stream codec for the engine's primitive values and adds what the engine reads
 * on top of it. That covers clamped readers, readers that choose the pre-23 or the current string
 * form by RMStreamVersion, picture sniffing and decoding, and the picture record. The record is a
 * kind byte, a blob byte when asked for, and an absolute end position reserved before the bytes
 * and patched after them, so a reader can seek past whatever the bytes hold.
 */
#include "report/io/RM_Stream.h"
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Gbk.h"
#include "Graphics.h"
#include "Jpeg.h"
#include "Metafile.h"
#include "StreamCodec.h"
#include "SysUtils.h"

uint8_t RMStreamVersion = RMCurrentVersion;

// The encodings are the shared codec's; the first engine's files keep
// cutting over-long text rather than refusing it.
uint8_t RMReadByte(TStream& s) { return StreamReadByte(s); }
bool RMReadBoolean(TStream& s) { return StreamReadByte(s) != 0; }
uint16_t RMReadWord(TStream& s) { return StreamReadWord(s); }
int32_t RMReadInteger(TStream& s) { return StreamReadInt(s); }
double RMReadDouble(TStream& s) { return StreamReadDouble(s); }
void RMWriteByte(TStream& s, uint8_t v) { StreamWriteByte(s, v); }
void RMWriteBoolean(TStream& s, bool v) { StreamWriteByte(s, v ? 1 : 0); }
void RMWriteWord(TStream& s, uint16_t v) { StreamWriteWord(s, v); }
void RMWriteInteger(TStream& s, int32_t v) { StreamWriteInt(s, v); }
void RMWriteDouble(TStream& s, double d) { StreamWriteDouble(s, d); }
int32_t RMReadExtent(TStream& s) { return RMReadIntIn(s, -RMFarthest, RMFarthest); }
// The value is clamped after reading: a damaged extent of 2147483647 comes back as RMFarthest.
int32_t RMReadIntIn(TStream& s, int32_t low, int32_t high) { return std::clamp(RMReadInteger(s), low, high); }
double RMHeld(double v, double low, double high, double otherwise) {
    return std::isnan(v) ? otherwise : std::clamp(v, low, high);
}
// fmod keeps the sign: -450 gives -90, and 720 gives 0.
double RMHeldAngle(double degrees) { return std::isfinite(degrees) ? std::fmod(degrees, 360.0) : 0.0; }
bool RMReadWordBool(TStream& s) { return StreamReadWord(s) != 0; }
// True goes out as 0xFFFF, and the reader takes any nonzero word as true.
void RMWriteWordBool(TStream& s, bool v) { StreamWriteWord(s, v ? 0xFFFF : 0); }

std::string RMReadString(TStream& s) { return StreamReadCountedString(s); }
void RMWriteString(TStream& s, const std::string& utf8) {
    StreamWriteCountedString(s, utf8, TStreamOverflow::Truncate);
}
TRMLines RMReadMemo(TStream& s) { return StreamReadLines(s); }
void RMWriteMemo(TStream& s, const TRMLines& lines) { StreamWriteLines(s, lines, TStreamOverflow::Truncate); }
std::string RMReadOldString(TStream& s) { return StreamReadZeroEnded(s); }
TRMLines RMReadOldMemo(TStream& s) { return StreamReadOldLines(s, false); }

std::string RMReadVersionedString(TStream& s) { return RMStreamVersion < 23 ? RMReadOldString(s) : RMReadString(s); }
TRMLines RMReadVersionedMemo(TStream& s) { return RMStreamVersion < 23 ? RMReadOldMemo(s) : RMReadMemo(s); }

uint8_t TRMPictureData::KindOf(const std::string& b) {
    // Bytes past the end read as 0, so a short buffer fails the checks instead of reading out of
    // range.
    auto at = [&](size_t i) { return i < b.size() ? uint8_t(b[i]) : 0; };
    if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') return pkBitmap;
    if (at(0) == 0xFF && at(1) == 0xD8) return pkJpeg;
    if (at(0) == 0 && at(1) == 0 && at(2) == 1 && at(3) == 0) return pkIcon;
    // Placeable WMF, plain WMF, EMF.
    if ((at(0) == 0xD7 && at(1) == 0xCD && at(2) == 0xC6 && at(3) == 0x9A) ||
        (at(0) == 1 && at(1) == 0 && at(2) == 9 && at(3) == 0) ||
        (at(0) == 1 && at(1) == 0 && at(2) == 0 && at(3) == 0 && at(40) == ' ' && at(41) == 'E'))
        return pkMetafile;
    return pkNone;
}

std::unique_ptr<TGraphic> TRMPictureData::Decode() const {
    if (Bytes.empty()) return nullptr;
    std::unique_ptr<TGraphic> g;
    switch (KindOf(Bytes)) {
    case pkBitmap: g = std::make_unique<TBitmap>(); break;
    case pkJpeg: g = std::make_unique<TJPEGImage>(); break;
    case pkIcon: g = std::make_unique<TIcon>(); break;
    default: return nullptr; // metafiles of other programs stay bytes
    }
    // A load that throws leaves the picture undecoded: the result is nullptr, and the bytes are
    // kept.
    try {
        TMemoryStream m;
        m.WriteBuffer(Bytes);
        m.SetPosition(0);
        g->LoadFromStream(m);
    } catch (const Exception&) {
        return nullptr;
    }
    return g;
}

int64_t RMReserveEnd(TStream& s) { return StreamReserveEnd(s); }
void RMPatchEnd(TStream& s, int64_t at) { StreamPatchEnd(s, at); }

void RMWritePicture(TStream& s, const TRMPictureData& p, bool withBlobType, uint8_t blobType) {
    // Empty bytes are written as kind none, so a reader never meets a kind with nothing behind it.
    uint8_t kind = p.Bytes.empty() ? uint8_t(pkNone) : p.Kind;
    RMWriteByte(s, kind);
    if (withBlobType) RMWriteByte(s, blobType);
    int64_t at = RMReserveEnd(s);
    if (kind != pkNone) s.WriteBuffer(p.Bytes);
    RMPatchEnd(s, at);
}

TRMPictureData RMReadPicture(TStream& s, bool withBlobType, uint8_t* blobType) {
    TRMPictureData p;
    p.Kind = RMReadByte(s);
    uint8_t bt = 0;
    // The blob byte exists only in streams after version 28.
    if (withBlobType && RMStreamVersion > 28) bt = RMReadByte(s);
    if (blobType) *blobType = bt;
    int32_t end = RMReadInteger(s);
    int64_t here = s.Position();
    // The end must lie between the current position and the stream's end; otherwise the read
    // fails.
    if (end < here || end > s.Size()) throw EReadError("读取数据出错");
    // Only kinds 1 to 4 keep their bytes. Any other kind becomes none, and its bytes are skipped
    // by the seek below.
    if (p.Kind != pkNone && p.Kind <= pkJpeg) {
        p.Bytes.resize(size_t(end - here));
        if (!p.Bytes.empty()) s.ReadBuffer(p.Bytes.data(), int64_t(p.Bytes.size()));
    } else {
        p.Kind = pkNone;
    }
    s.SetPosition(end);
    return p;
}

std::string RMReadBytes(TStream& s, int64_t n) { return StreamReadBytes(s, n); }
