// The metafile: records kept as a display list, played back scaled, and
// stored in a small binary format of our own ("QMF1").
#include "Metafile.h"

#include <QBuffer>
#include <QImage>
#include <cstring>

#include "Canvas_p.h"

// ------------------------------------------------------------ the store

// A record packed: its kind, what it carries (flags), its point count,
// then its bounds, its points, and only the parts it has. Numbers are
// kept as differences from a near neighbour (a point from the one
// before, the first from the bounds, the clip from the bounds) in as
// few bytes as they need, so a line of a list costs a few bytes, not a
// hundred. Pen, brush and font are a style of the store's, named only
// when they change.
class TMetafileStore {
public:
    // Appends r at the end of bytes_; records come back only in the order added, through Next with
    // a cursor that starts at zero.
    void Add(const TMetafileRecord& r);
    // Unpacks the record at the cursor into r and moves on; false at the end.
    bool Next(TMetafileCursor& at, TMetafileRecord& r) const;
    // Kept apart from bytes_ so callers can count records without decoding any.
    std::size_t Count() const { return count_; }
    // Assigning a fresh store also empties styles_ and images_ and puts last_ back to UINT32_MAX,
    // so the next Add writes its style index again.
    void Clear() { *this = TMetafileStore(); }
    void Reserve(std::size_t bytes) { bytes_.reserve(bytes); }

private:
    // The pen, brush and font fields of a record; records whose fields all match share one entry
    // of styles_ and carry only its index.
    struct Style {
        TColor PenColor;
        int PenWidth;
        TPenStyle PenStyle;
        TPenMode PenMode;
        TColor BrushColor;
        TBrushStyle BrushStyle;
        std::string FontName;
        int FontHeight;
        TFontStyles FontStyle;
        TColor FontColor;
        int FontOrientation;
        bool Of(const TMetafileRecord& r) const {
            return PenColor == r.PenColor && PenWidth == r.PenWidth && PenStyle == r.PenStyle &&
                   PenMode == r.PenMode && BrushColor == r.BrushColor && BrushStyle == r.BrushStyle &&
                   FontHeight == r.FontHeight && FontStyle.Bits() == r.FontStyle.Bits() && FontColor == r.FontColor &&
                   FontOrientation == r.FontOrientation && FontName == r.FontName;
        }
    };
    // Flag bits, each saying that an optional part follows in the head. A record with none of them
    // packs only kind, flags, point count, bounds and points.
    enum : std::uint8_t {
        kNewStyle = 1,
        kParams = 2,
        kColor = 4,
        kText = 8,
        kClipped = 16,
        kClip = 32,
        kImage = 64,
    };
    // Writes v in 7-bit groups, low first; returns the bytes written.
    static std::size_t PutCount(char* out, std::uint64_t v) {
        // Example: 300 is written as 0xAC (the low seven bits 0x2C plus the continue bit), then
        // 0x02. A 64-bit value takes at most ten bytes.
        std::size_t n = 0;
        while (v >= 0x80) out[n++] = static_cast<char>(v | 0x80), v >>= 7;
        out[n++] = static_cast<char>(v);
        return n;
    }
    // A signed difference, small either way round, in as few bytes.
    static std::size_t PutDiff(char* out, std::int64_t v) {
        // Zigzag: 0, -1, 1, -2 become 0, 1, 2, 3, so a small difference of either sign needs one
        // byte.
        return PutCount(out, (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
    }
    // Reads 7-bit groups until a byte with the high bit clear, moving at past them.
    std::uint64_t Count(std::size_t& at) const {
        std::uint64_t v = 0;
        for (int shift = 0;; shift += 7) {
            const auto b = static_cast<unsigned char>(bytes_[at++]);
            v |= std::uint64_t(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
    }
    std::int64_t Diff(std::size_t& at) const {
        const std::uint64_t v = Count(at);
        // Undoes the zigzag: 3 gives 1 ^ -1 = -2, and 2 gives 1 ^ 0 = 1.
        return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
    }
    // The difference's other end: a 32-bit number again, as it was.
    static std::int32_t From(std::int64_t base, std::int64_t diff) { return static_cast<std::int32_t>(base + diff); }
    // Tries the previous record's style first, then the eight newest entries, newest first. A
    // style last seen before those eight is appended again as a new entry. last_ starts at
    // UINT32_MAX, so the first check fails on an empty store.
    std::uint32_t StyleOf(const TMetafileRecord& r) {
        // A page draws with a handful of pens and fonts, mostly the last.
        if (last_ < styles_.size() && styles_[last_].Of(r)) return last_;
        // With 20 styles, from is 12 and the loop checks entries 19 down to 12.
        const std::size_t from = styles_.size() > 8 ? styles_.size() - 8 : 0;
        for (std::size_t i = styles_.size(); i-- > from;)
            if (styles_[i].Of(r)) return std::uint32_t(i);
        styles_.push_back({r.PenColor, r.PenWidth, r.PenStyle, r.PenMode, r.BrushColor, r.BrushStyle, r.FontName,
                           r.FontHeight, r.FontStyle, r.FontColor, r.FontOrientation});
        return std::uint32_t(styles_.size() - 1);
    }

    std::string bytes_;
    std::vector<Style> styles_;
    // Bitmaps of mrImage records, indexed in the order their records were added.
    std::vector<std::shared_ptr<TBitmap>> images_;
    // The style index of the previous record; Next keeps the same index in its cursor.
    std::uint32_t last_ = UINT32_MAX;
    std::size_t count_ = 0;
};

void TMetafileStore::Add(const TMetafileRecord& r) {
    const std::uint32_t style = StyleOf(r);
    std::uint8_t flags = 0;
    // The first record always writes its style, since last_ starts at UINT32_MAX; later ones write
    // it only when it changes.
    if (style != last_) flags |= kNewStyle;
    if (r.Param1 != 0 || r.Param2 != 0) flags |= kParams;
    if (r.Color != clNone) flags |= kColor;
    if (!r.Text.empty()) flags |= kText;
    if (r.Clipped) flags |= kClipped;
    if (r.Clip.Left != 0 || r.Clip.Top != 0 || r.Clip.Right != 0 || r.Clip.Bottom != 0) flags |= kClip;
    if (r.Image) flags |= kImage;
    // Everything but the points and the text fits in a record's head.
    char head[160];
    std::size_t n = 0;
    // The write order here must match the read order in Next exactly.
    head[n++] = static_cast<char>(r.Kind);
    head[n++] = static_cast<char>(flags);
    n += PutCount(head + n, r.Points.size());
    if (flags & kNewStyle) n += PutCount(head + n, style);
    const TRect& b = r.Bounds;
    n += PutDiff(head + n, b.Left);
    n += PutDiff(head + n, b.Top);
    // Right and Bottom are stored as width and height, computed in 64 bits. For example, bounds
    // (10, 20, 110, 35) store 10, 20, 100, 15.
    n += PutDiff(head + n, std::int64_t(b.Right) - b.Left);
    n += PutDiff(head + n, std::int64_t(b.Bottom) - b.Top);
    if (flags & kParams) n += PutDiff(head + n, r.Param1), n += PutDiff(head + n, r.Param2);
    if (flags & kColor) n += PutDiff(head + n, r.Color);
    if (flags & kClip) {
        // The clip is stored relative to the bounds, so a clip equal to the bounds costs four zero
        // bytes.
        n += PutDiff(head + n, std::int64_t(r.Clip.Left) - b.Left);
        n += PutDiff(head + n, std::int64_t(r.Clip.Top) - b.Top);
        n += PutDiff(head + n, std::int64_t(r.Clip.Right) - b.Right);
        n += PutDiff(head + n, std::int64_t(r.Clip.Bottom) - b.Bottom);
    }
    // The image's index is the current size of images_, which equals its position after the push
    // below.
    if (flags & kImage) n += PutCount(head + n, images_.size());
    if (flags & kText) n += PutCount(head + n, r.Text.size());
    bytes_.append(head, n);
    // The first point is stored relative to the bounds' top-left corner, each later one relative
    // to the point before. For example, bounds at (10, 20) with points (10, 20) and (110, 20)
    // store 0, 0, 100, 0; 100 zigzags to 200, which takes two bytes.
    TPoint from{b.Left, b.Top};
    for (const TPoint& p : r.Points) {
        // Two diffs of at most ten bytes each.
        char pair[20];
        std::size_t k = PutDiff(pair, std::int64_t(p.X) - from.X);
        k += PutDiff(pair + k, std::int64_t(p.Y) - from.Y);
        bytes_.append(pair, k);
        from = p;
    }
    if (flags & kText) bytes_.append(r.Text);
    if (flags & kImage) images_.push_back(r.Image);
    last_ = style;
    ++count_;
}

bool TMetafileStore::Next(TMetafileCursor& c, TMetafileRecord& r) const {
    // A cursor at the end of bytes_ means every record has been read.
    if (c.At >= bytes_.size()) return false;
    std::size_t at = c.At;
    r.Kind = TMetafileRecordKind(static_cast<unsigned char>(bytes_[at++]));
    const auto flags = static_cast<std::uint8_t>(bytes_[at++]);
    r.Points.resize(std::size_t(Count(at)));
    // Without kNewStyle the record uses the style left in the cursor by an earlier record.
    if (flags & kNewStyle) c.Style = std::uint32_t(Count(at));
    const Style& s = styles_[c.Style];
    r.PenColor = s.PenColor, r.PenWidth = s.PenWidth, r.PenStyle = s.PenStyle, r.PenMode = s.PenMode;
    r.BrushColor = s.BrushColor, r.BrushStyle = s.BrushStyle;
    r.FontName = s.FontName, r.FontHeight = s.FontHeight, r.FontStyle = s.FontStyle, r.FontColor = s.FontColor;
    r.FontOrientation = s.FontOrientation;
    TRect& b = r.Bounds;
    b.Left = From(0, Diff(at));
    b.Top = From(0, Diff(at));
    b.Right = From(b.Left, Diff(at));
    b.Bottom = From(b.Top, Diff(at));
    // Optional parts are reset when absent, because callers such as Draw reuse one record object
    // for every record.
    r.Param1 = r.Param2 = 0;
    if (flags & kParams) r.Param1 = From(0, Diff(at)), r.Param2 = From(0, Diff(at));
    // clNone when absent, which matches Add setting kColor only for other colours.
    r.Color = flags & kColor ? From(0, Diff(at)) : clNone;
    r.Clipped = (flags & kClipped) != 0;
    r.Clip = TRect{};
    if (flags & kClip) {
        r.Clip.Left = From(b.Left, Diff(at));
        r.Clip.Top = From(b.Top, Diff(at));
        r.Clip.Right = From(b.Right, Diff(at));
        r.Clip.Bottom = From(b.Bottom, Diff(at));
    }
    r.Image.reset();
    // The record shares the bitmap with the store through the shared_ptr.
    if (flags & kImage) r.Image = images_[std::size_t(Count(at))];
    // The text length sits in the head, but the text bytes follow the points.
    const std::size_t textLength = flags & kText ? std::size_t(Count(at)) : 0;
    TPoint from{b.Left, b.Top};
    for (TPoint& p : r.Points) {
        p.X = From(from.X, Diff(at));
        p.Y = From(from.Y, Diff(at));
        from = p;
    }
    r.Text.assign(bytes_.data() + at, textLength);
    at += textLength;
    // The cursor moves only once the whole record is read.
    c.At = at;
    return true;
}

void MetafileStoreAdd(TMetafileStore* store, const TMetafileRecord& r) { store->Add(r); }

namespace {

// Sizes the vector to Count, then decodes each record into its slot in order.
std::vector<TMetafileRecord> Unpack(const TMetafileStore& store) {
    std::vector<TMetafileRecord> out(store.Count());
    TMetafileCursor at;
    for (TMetafileRecord& r : out) store.Next(at, r);
    return out;
}

}  // namespace

TMetafile::TMetafile() : store_(std::make_unique<TMetafileStore>()) {}
TMetafile::~TMetafile() = default;

bool TMetafile::Empty() const { return store_->Count() == 0; }

// Decodes once and caches; the cache is cleared whenever the store is replaced, which also ends
// the life of references handed out earlier.
const std::vector<TMetafileRecord>& TMetafile::Records() const {
    if (!unpacked_) {
        records_ = Unpack(*store_);
        unpacked_ = true;
    }
    return records_;
}

// A null source empties the metafile. Another TMetafile has its store copied (the bitmaps are
// shared through their shared_ptrs) along with its frame and sizes. Any other source goes to
// TPersistent::Assign.
void TMetafile::Assign(TPersistent* Source) {
    if (!Source) {
        Clear();
        return;
    }
    if (auto* m = dynamic_cast<TMetafile*>(Source)) {
        if (m == this) return;
        *store_ = *m->store_;
        // The copied store is decoded again on the next Records call.
        records_.clear();
        unpacked_ = false;
        width_ = m->width_;
        height_ = m->height_;
        mmWidth_ = m->mmWidth_;
        mmHeight_ = m->mmHeight_;
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

// 2540 hundredths of a millimetre per 96 pixels. For example, 96 px gives 2540, and 100 px gives
// 2645 after integer division.
int TMetafile::MMWidth() const { return mmWidth_ ? mmWidth_ : width_ * 2540 / 96; }
int TMetafile::MMHeight() const { return mmHeight_ ? mmHeight_ : height_ * 2540 / 96; }

void TMetafile::Clear() {
    store_->Clear();
    records_.clear();
    // An empty cache matches an empty store, so nothing needs decoding.
    unpacked_ = true;
    width_ = height_ = mmWidth_ = mmHeight_ = 0;
    Changed();
}

// Packs the records into a new store; TakeStore fills Width and Height only if they are 0.
void TMetafile::SetRecords(std::vector<TMetafileRecord> records) {
    auto store = std::make_unique<TMetafileStore>();
    for (const TMetafileRecord& r : records) store->Add(r);
    TakeStore(std::move(store));
}

// When a frame dimension is 0, it becomes the right or bottom edge of the union of all record
// bounds, with negative values raised to 0. For example, Width 200 and Height 0 with records
// reaching bottom 150 give Height 150.
void TMetafile::TakeStore(std::unique_ptr<TMetafileStore> store) {
    store_ = std::move(store);
    records_.clear();
    unpacked_ = false;
    if (width_ == 0 || height_ == 0) {
        TRect all;
        TMetafileCursor at;
        TMetafileRecord r;
        while (store_->Next(at, r)) UnionRect(all, all, r.Bounds);
        if (width_ == 0) width_ = std::max(0, all.Right);
        if (height_ == 0) height_ = std::max(0, all.Bottom);
    }
    Changed();
}

// The pointers point into records_ and stay valid until the records change.
std::vector<const TMetafileRecord*> TMetafile::TextRecords() const {
    std::vector<const TMetafileRecord*> out;
    for (auto& r : Records())
        if (r.Kind == mrText) out.push_back(&r);
    return out;
}

namespace {

// Maps the metafile's frame onto the target rectangle.
struct Mapper {
    // Example: a frame of 200×100 onto target (10, 10, 410, 110) gives sx 2 and sy 1, and maps
    // point (50, 30) to (110, 40).
    TRect target;
    double sx, sy;
    int X(int x) const { return target.Left + int(std::lround(x * sx)); }
    int Y(int y) const { return target.Top + int(std::lround(y * sy)); }
    TPoint P(TPoint p) const { return {X(p.X), Y(p.Y)}; }
    TRect R(const TRect& r) const { return {X(r.Left), Y(r.Top), X(r.Right), Y(r.Bottom)}; }
};

void ApplyStyle(TCanvas* c, const TMetafileRecord& r, const Mapper& m) {
    c->Pen()->SetColor(r.PenColor);
    // Pen width is scaled by the smaller factor, with a floor of 1. For example, width 3 at sx 2
    // and sy 0.5 gives lround(1.5) = 2.
    c->Pen()->SetWidth(std::max(1, int(std::lround(r.PenWidth * std::min(m.sx, m.sy)))));
    c->Pen()->SetStyle(r.PenStyle);
    c->Pen()->SetMode(r.PenMode);
    c->Brush()->SetColor(r.BrushColor);
    c->Brush()->SetStyle(r.BrushStyle);
    c->Font()->SetName(r.FontName);
    // Font height is scaled by sy only. A result of 0 becomes 1 or -1 with the original sign, so
    // FontHeight -8 at sy 0.05 gives -1.
    int h = int(std::lround(r.FontHeight * m.sy));
    c->Font()->SetHeight(h == 0 ? (r.FontHeight < 0 ? -1 : 1) : h);
    c->Font()->SetStyle(r.FontStyle);
    c->Font()->SetColor(r.FontColor);
    c->Font()->SetOrientation(r.FontOrientation);
}

// Points and bounds are mapped before the switch. Kinds that need two points draw nothing when the
// record has a different number.
void Play(TCanvas* c, const TMetafileRecord& r, const Mapper& m) {
    auto pts = r.Points;
    for (auto& p : pts) p = m.P(p);
    TRect b = m.R(r.Bounds);
    switch (r.Kind) {
    case mrLine:
        if (pts.size() == 2) {
            c->MoveTo(pts[0].X, pts[0].Y);
            c->LineTo(pts[1].X, pts[1].Y);
        }
        break;
    case mrPolyline: c->Polyline(pts); break;
    case mrPolygon: c->Polygon(pts); break;
    case mrFillRect: c->FillRect(b); break;
    case mrFrameRect: c->FrameRect(b); break;
    case mrRectangle:
        if (pts.size() == 2) c->Rectangle(pts[0].X, pts[0].Y, pts[1].X, pts[1].Y);
        break;
    case mrEllipse:
        if (pts.size() == 2) c->Ellipse(pts[0].X, pts[0].Y, pts[1].X, pts[1].Y);
        break;
    case mrRoundRect:
        if (pts.size() == 2)
            c->RoundRect(pts[0].X, pts[0].Y, pts[1].X, pts[1].Y, int(std::lround(r.Param1 * m.sx)),
                         int(std::lround(r.Param2 * m.sy)));
        break;
    case mrFocusRect: c->DrawFocusRect(b); break;
    case mrPixel:
        if (!pts.empty()) c->SetPixels(pts[0].X, pts[0].Y, r.Color);
        break;
    case mrText:
        if (!pts.empty()) {
            // A Param1 of 0 makes the text background transparent; ApplyStyle resets the brush for
            // the next record.
            if (r.Param1 == 0) c->Brush()->SetStyle(bsClear);
            c->TextOut(pts[0].X, pts[0].Y, r.Text);
        }
        break;
    case mrImage: {
        TCopyMode old = c->CopyMode();
        // Param1 holds the copy mode, which is restored after the record.
        c->SetCopyMode(TCopyMode(uint32_t(r.Param1)));
        if (r.Image && !r.Image->Empty())
            CanvasDrawImage(c, BitmapImage(r.Image.get()), b, r.Param2 != 0, r.Color);
        else if (r.Param1 != int(cmSrcCopy))
            c->CopyRect(b, nullptr, TRect{});
        c->SetCopyMode(old);
        break;
    }
    // Param1 and Param2 go to the canvas unchanged, without scaling.
    case mrEdge: c->DrawEdge(b, unsigned(r.Param1), unsigned(r.Param2)); break;
    case mrFrameControl: c->DrawFrameControl(b, unsigned(r.Param1), unsigned(r.Param2)); break;
    }
}

} // namespace

// Returns without drawing when the frame has no area, which also avoids dividing by zero. Font,
// pen, brush, pen position and the DC state are saved, because ApplyStyle overwrites them for
// every record; all are restored at the end.
void TMetafile::Draw(TCanvas* canvas, const TRect& r) {
    if (Empty() || width_ <= 0 || height_ <= 0) return;
    Mapper m{r, double(r.Width()) / width_, double(r.Height()) / height_};
    TFont font;
    TPen pen;
    TBrush brush;
    font.SetPixelsPerInch(canvas->Font()->PixelsPerInch());
    font.Assign(canvas->Font());
    pen.Assign(canvas->Pen());
    brush.Assign(canvas->Brush());
    TPoint penPos = canvas->PenPos();
    int saved = canvas->SaveDC();
    TMetafileCursor at;
    TMetafileRecord rec;
    // Decodes record by record through the store, so drawing never fills the Records() cache.
    while (store_->Next(at, rec)) {
        ApplyStyle(canvas, rec, m);
        if (rec.Clipped) {
            // Each clipped record gets its own save level, so its clip does not reach later
            // records.
            int inner = canvas->SaveDC();
            canvas->IntersectClipRect(m.R(rec.Clip));
            Play(canvas, rec, m);
            canvas->RestoreDC(inner);
        } else {
            Play(canvas, rec, m);
        }
    }
    canvas->RestoreDC(saved);
    canvas->Font()->Assign(&font);
    canvas->Pen()->Assign(&pen);
    canvas->Brush()->Assign(&brush);
    canvas->SetPenPos(penPos);
}

// ---------------------------------------------------------- stream format

namespace {

constexpr char kMagic[4] = {'Q', 'M', 'F', '1'};

// Integers are written as their four raw bytes in the machine's byte order.
struct Writer {
    std::string out;
    void I(int32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }
    // Strings are prefixed with their length.
    void S(const std::string& s) {
        I(int32_t(s.size()));
        out += s;
    }
};

// Every read checks that its bytes lie within the input, and throws otherwise.
struct Reader {
    const std::string& in;
    size_t at = 0;
    int32_t I() {
        if (at + 4 > in.size()) throw EInvalidGraphic("Metafile is not valid");
        int32_t v;
        std::memcpy(&v, in.data() + at, 4);
        at += 4;
        return v;
    }
    std::string S() {
        int32_t n = I();
        if (n < 0 || at + size_t(n) > in.size()) throw EInvalidGraphic("Metafile is not valid");
        std::string s = in.substr(at, size_t(n));
        at += size_t(n);
        return s;
    }
};

} // namespace

// Writes the magic, the frame, the millimetre sizes and the count, then every record in full, with
// its own style rather than a shared one, in the field order LoadFromStream reads.
void TMetafile::SaveToStream(TStream& stream) {
    Writer w;
    w.out.append(kMagic, 4);
    w.I(width_);
    w.I(height_);
    w.I(mmWidth_);
    w.I(mmHeight_);
    w.I(int32_t(store_->Count()));
    TMetafileCursor at;
    TMetafileRecord r;
    while (store_->Next(at, r)) {
        w.I(r.Kind);
        w.I(int32_t(r.Points.size()));
        for (auto& p : r.Points) {
            w.I(p.X);
            w.I(p.Y);
        }
        w.I(r.Bounds.Left);
        w.I(r.Bounds.Top);
        w.I(r.Bounds.Right);
        w.I(r.Bounds.Bottom);
        w.I(r.Param1);
        w.I(r.Param2);
        w.S(r.Text);
        w.I(r.Color);
        w.I(r.PenColor);
        w.I(r.PenWidth);
        w.I(r.PenStyle);
        w.I(r.PenMode);
        w.I(r.BrushColor);
        w.I(r.BrushStyle);
        w.S(r.FontName);
        w.I(r.FontHeight);
        w.I(int32_t(r.FontStyle.Bits()));
        w.I(r.FontColor);
        w.I(r.FontOrientation);
        w.I(r.Clipped);
        w.I(r.Clip.Left);
        w.I(r.Clip.Top);
        w.I(r.Clip.Right);
        w.I(r.Clip.Bottom);
        // The image encoded as BMP; an empty string when the record has no image or an empty one.
        std::string png;
        if (r.Image && !r.Image->Empty()) {
            QByteArray bytes;
            QBuffer buf(&bytes);
            buf.open(QIODevice::WriteOnly);
            BitmapImage(r.Image.get()).save(&buf, "BMP");
            png.assign(bytes.constData(), size_t(bytes.size()));
        }
        w.S(png);
    }
    stream.WriteBuffer(w.out.data(), int64_t(w.out.size()));
}

// Reads from the stream's position to its end.
void TMetafile::LoadFromStream(TStream& stream) {
    int64_t n = stream.Size() - stream.Position();
    std::string in(size_t(std::max<int64_t>(0, n)), '\0');
    if (n > 0) stream.ReadBuffer(in.data(), n);
    if (in.size() < 4 || std::memcmp(in.data(), kMagic, 4) != 0) throw EInvalidGraphic("Metafile is not valid");
    Reader rd{in, 4};
    int w = rd.I(), h = rd.I(), mw = rd.I(), mh = rd.I();
    int count = rd.I();
    if (count < 0) throw EInvalidGraphic("Metafile is not valid");
    auto recs = std::make_unique<TMetafileStore>();
    for (int i = 0; i < count; ++i) {
        TMetafileRecord r;
        int kind = rd.I();
        if (kind < mrLine || kind > mrFrameControl) throw EInvalidGraphic("Metafile is not valid");
        r.Kind = TMetafileRecordKind(kind);
        int np = rd.I();
        // Rejects at once a point count whose eight bytes per point could not fit in the input.
        if (np < 0 || size_t(np) * 8 > in.size()) throw EInvalidGraphic("Metafile is not valid");
        for (int k = 0; k < np; ++k) {
            int x = rd.I();
            int y = rd.I();
            r.Points.push_back({x, y});
        }
        r.Bounds.Left = rd.I();
        r.Bounds.Top = rd.I();
        r.Bounds.Right = rd.I();
        r.Bounds.Bottom = rd.I();
        r.Param1 = rd.I();
        r.Param2 = rd.I();
        r.Text = rd.S();
        r.Color = rd.I();
        r.PenColor = rd.I();
        r.PenWidth = rd.I();
        // Out-of-range values are folded into range by modulo and masks rather than rejected.
        r.PenStyle = TPenStyle(unsigned(rd.I()) % 7);
        r.PenMode = TPenMode(rd.I() & 15);
        r.BrushColor = rd.I();
        r.BrushStyle = TBrushStyle(rd.I() & 7);
        r.FontName = rd.S();
        r.FontHeight = rd.I();
        unsigned bits = unsigned(rd.I());
        // Each set bit s of the saved word adds font style s.
        for (int s = fsBold; s <= fsStrikeOut; ++s)
            if (bits & (1u << s)) r.FontStyle << TFontStyle(s);
        r.FontColor = rd.I();
        r.FontOrientation = rd.I();
        r.Clipped = rd.I() != 0;
        r.Clip.Left = rd.I();
        r.Clip.Top = rd.I();
        r.Clip.Right = rd.I();
        r.Clip.Bottom = rd.I();
        std::string img = rd.S();
        // Image bytes that do not decode as BMP fail the whole load.
        if (!img.empty()) {
            QImage q;
            if (!q.loadFromData(reinterpret_cast<const uchar*>(img.data()), int(img.size()), "BMP"))
                throw EInvalidGraphic("Metafile is not valid");
            r.Image = std::make_shared<TBitmap>();
            SetBitmapImage(r.Image.get(), q);
        }
        // Packing again lets StyleOf share the styles that the stream spelled out per record.
        recs->Add(r);
    }
    // The metafile changes only after every record has been read, so a throw leaves it as it was.
    store_ = std::move(recs);
    records_.clear();
    unpacked_ = false;
    width_ = w;
    height_ = h;
    mmWidth_ = mw;
    mmHeight_ = mh;
    Changed();
}

// --------------------------------------------------------- recording canvas

TMetafileCanvas::TMetafileCanvas(TMetafile* metafile, TCanvas* referenceDevice)
    : metafile_(metafile), store_(std::make_unique<TMetafileStore>()) {
    // The destructor disconnects the canvas from store_ before handing store_ away.
    CanvasSetStore(this, store_.get());
    // Only the dpi is taken from the reference device.
    if (referenceDevice) d()->dpi = referenceDevice->d()->dpi;
}

TMetafileCanvas::~TMetafileCanvas() {
    CanvasSetStore(this, nullptr);
    // Without a metafile, what was recorded is discarded with the canvas.
    if (!metafile_) return;
    // Records read from the canvas stay where they are, now the metafile's,
    // so what pointed at them still does.
    const bool read = !records_.empty();
    // The remaining records are decoded first, so the vector covers the whole store when it moves.
    if (read) Records();
    // TakeStore clears the metafile's cache, so the records are moved in only after this call.
    metafile_->TakeStore(std::move(store_));
    if (read) {
        metafile_->records_ = std::move(records_);
        metafile_->unpacked_ = true;
    }
}

const std::vector<TMetafileRecord>& TMetafileCanvas::Records() const {
    // Only what was drawn since the last call is unpacked.
    while (records_.size() < store_->Count()) store_->Next(unpacked_, records_.emplace_back());
    // emplace_back can reallocate, so pointers from an earlier Records or TextRecords call do not
    // survive a later call that decodes new records.
    return records_;
}

std::vector<const TMetafileRecord*> TMetafileCanvas::TextRecords() const {
    std::vector<const TMetafileRecord*> out;
    for (auto& r : Records())
        if (r.Kind == mrText) out.push_back(&r);
    return out;
}

std::size_t TMetafileCanvas::RecordCount() const { return store_->Count(); }

// The cursor is reset too, or the next Records call would read from a stale position.
void TMetafileCanvas::Clear() {
    store_->Clear();
    records_.clear();
    unpacked_ = TMetafileCursor{};
}

// Only the packed bytes are reserved; styles_, images_ and records_ grow as needed.
void TMetafileCanvas::Reserve(std::size_t count) {
    // A line or a short text packs into a few dozen bytes.
    store_->Reserve(count * 64);
}
