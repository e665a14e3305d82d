/*
 * Paints a design page's surface: the ground colour with its grid dots, and the overlay of marks,
 * outlines, track rectangle, line preview and split line over it. PaintGround keeps one 8 x 8 tile
 * bitmap for the 4 and 8 grids and builds it again only when the step or ground colour changes;
 * other steps are plotted dot by dot. PaintOverlay keeps no state and reads everything from the
 * TOverlay it is given.
 */
#include "designkit/DesignPageBox.h"

#include "Region.h"

namespace designkit {

namespace {
// Colours are stored with red in the low byte.
constexpr TColor kBlack = TColor(0);
constexpr TColor kWhite = TColor(0xFFFFFF);
constexpr TColor kGrey = TColor(0x808080);
// Teal as colours are stored (blue in the high byte).
constexpr TColor kTeal = TColor(0x808000);
} // namespace

TDesignPageBox::TDesignPageBox(TComponent* owner) : TLayeredBox(owner) {}

TDesignPageBox::~TDesignPageBox() = default;

void TDesignPageBox::PaintGround(TCanvas* c, const TRegion& area, int g, bool show, TColor ground) {
    // The tile has a dot at (0,0), which gives one dot every 8 pixels. For grid 4 it also has dots
    // at (4,0), (0,4) and (4,4), one every 4.
    if (show && (g == 4 || g == 8)) {
        // The tile is built again only when it is missing or its step or ground colour differs
        // from the one asked for.
        if (!gridPattern_ || gridPatternStep_ != g || gridPatternGround_ != ground) {
            gridPattern_ = std::make_unique<TBitmap>();
            gridPattern_->SetSize(8, 8);
            gridPattern_->Canvas()->Brush()->SetColor(ground);
            gridPattern_->Canvas()->FillRect(TRect(0, 0, 8, 8));
            gridPattern_->Canvas()->SetPixels(0, 0, kBlack);
            if (g == 4)
                for (TPoint p : {TPoint{4, 0}, TPoint{0, 4}, TPoint{4, 4}})
                    gridPattern_->Canvas()->SetPixels(p.X, p.Y, kBlack);
            gridPatternStep_ = g;
            gridPatternGround_ = ground;
        }
        // The bitmap is on the brush only for this fill, so later brush fills use a plain colour
        // again.
        c->Brush()->SetBitmap(gridPattern_.get());
        FillRegion(c, area);
        c->Brush()->SetBitmap(nullptr);
        return;
    }
    c->Brush()->SetColor(ground);
    FillRegion(c, area);
    // A step of zero or less draws no dots, which also keeps the division and the loops below from
    // running with g <= 0.
    if (!show || g <= 0) return;
    const TRect box = area.BoundsRect();
    // Dots start at the grid line at or before the box's edge; with g = 10 and Left = 23 the first
    // x is 20. Contains keeps dots inside the region.
    for (int y = (box.Top / g) * g; y < box.Bottom; y += g)
        for (int x = (box.Left / g) * g; x < box.Right; x += g)
            if (area.Contains({x, y})) c->SetPixels(x, y, kBlack);
}

void TDesignPageBox::PaintOverlay(TCanvas* c, const TOverlay& o, TColor outlineColor) {
    // A clear brush makes Rectangle draw outlines only.
    c->Brush()->SetStyle(bsClear);
    c->Pen()->SetWidth(1);
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetColor(outlineColor);
    for (const TRect& r : o.Outlines) c->Rectangle(r);
    if (o.Track) {
        // Normalising lets a band dragged up or left still draw. The + 1 takes in the right and
        // bottom edge pixels.
        const TRect t = Normalised(o.TrackRect);
        c->Pen()->SetColor(kGrey);
        c->Rectangle(t.Left, t.Top, t.Right + 1, t.Bottom + 1);
    }
    if (o.LinePreview) {
        const TRect& t = o.TrackRect;
        c->Pen()->SetColor(kBlack);
        // The width is rounded, and is at least 1: 0.4 gives 1 and 2.5 gives 3.
        c->Pen()->SetWidth(std::max(1, int(std::lround(o.LineWidth))));
        c->MoveTo(t.Left, t.Top);
        // The preview is kept vertical or horizontal, along the axis the drag went farther; a tie
        // goes vertical. A drag 10 across and 30 down draws down.
        if (std::abs(t.Bottom - t.Top) >= std::abs(t.Right - t.Left))
            c->LineTo(t.Left, t.Bottom);
        else
            c->LineTo(t.Right, t.Top);
        // The width goes back to 1 for the split line and the marks.
        c->Pen()->SetWidth(1);
    }
    if (o.Split) {
        c->Pen()->SetColor(kGrey);
        c->MoveTo(o.SplitLine.Left, o.SplitLine.Top);
        c->LineTo(o.SplitLine.Left, o.SplitLine.Bottom);
    }
    c->Brush()->SetStyle(bsSolid);
    for (const THandle& h : o.Handles) {
        c->Brush()->SetColor(h.Teal ? kTeal : kBlack);
        // Each mark is a 5 x 5 dark square (teal when h.Teal) centred on At, with a 3 x 3 white
        // centre.
        c->FillRect(TRect(h.At.X - 2, h.At.Y - 2, h.At.X + 3, h.At.Y + 3));
        c->Brush()->SetColor(kWhite);
        c->FillRect(TRect(h.At.X - 1, h.At.Y - 1, h.At.X + 2, h.At.Y + 2));
    }
}

} // namespace designkit
