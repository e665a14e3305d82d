/*
 * Supplies the toolbar kit's shared hook service, cached button glyph images, the TToolbarButton97
 * button and the TEdit97 flat edit. Callbacks registered by id are dispatched by kind from a
 * window watch and from button mouse moves, and each button registers one so it can drop its hot
 * state. TButtonGlyph turns a glyph strip, a mask or an image-list entry into per-state images,
 * which are built on first paint and kept in size-shared TGlyphList slots of a global TGlyphCache;
 * it then lays out and draws the glyph, caption and arrow. Buttons share one global hot button,
 * one polling timer and one dither bitmap, and draw off screen when opaque or raised. Flat edits
 * register a class test, so any flat edit can tell whether another one holds the focus.
 */
#include "report/toolkit/RM_TB97Ctls.h"

#include <algorithm>
#include <map>
#include <set>

#include "Forms.h"
#include "HintHook.h"
#include "ScopeExit.h"
#include "WindowWatch.h"

const char* const Toolbar97VersionText = "Toolbar97 version 1.78";

// ------------------------------------------------------------ hook service

namespace {
// One entry per distinct id: refs counts how many times the id is registered, and installs holds
// one flag per registration, popped newest first on unregister.
struct HookRec {
    const void* id;
    THookCallback proc;
    std::vector<THookProcKind> kinds;
    int refs = 1;
    // Per registration: whether it installed the hooks (not while designing).
    std::vector<bool> installs;
};
// Created on first call and shared by every registration and dispatch.
std::vector<HookRec>& hooks() {
    static std::vector<HookRec> h;
    return h;
}

// The kit's two hooks: the window watch (activation, forms shown, hidden,
// moved, going) and the mouse-move hook, each with its use count.
int gUses[2] = {0, 0};
// Maps a kind to its use-count slot: mouse moves to 1, every other kind to the window watch at 0.
int hookOf(THookProcKind k) { return k == hkMouseMove ? 1 : 0; }
// Only its address is used, as the window watch's id.
const int gWatchId = 0;

// Counts one use per distinct hook among the kinds, so several window-watch kinds in one
// registration add a single use. Only the first use of hook 0 adds the window watch; the
// mouse-move hook is only counted, and the shown code dispatches its events from
// TToolbarButton97::MouseMove.
void installHooks(const std::vector<THookProcKind>& kinds) {
    std::set<int> hs;
    for (auto k : kinds) hs.insert(hookOf(k));
    for (int h : hs)
        if (gUses[h]++ == 0 && h == 0)
            AddWindowWatch(&gWatchId, [](TWindowWatchKind kind, TCustomForm* form) {
                switch (kind) {
                case wwApplicationActive: RMHookDispatch(hkActivateApp, nullptr, 1); break;
                case wwApplicationInactive: RMHookDispatch(hkActivateApp, nullptr, 0); break;
                case wwFormShowChanged:
                    RMHookDispatch(hkWindowPosChanged, form, 0,
                                   form->Visible() && form->WindowState() != wsMinimized ? SWP_SHOWWINDOW
                                                                                         : SWP_HIDEWINDOW);
                    break;
                case wwFormMoved: RMHookDispatch(hkWindowPosChanged, form, 0, 0); break;
                }
            });
}

// Mirrors installHooks; the gUses test keeps a count from going below zero, and the watch goes
// only when hook 0's count reaches zero.
void removeHooks(const std::vector<THookProcKind>& kinds) {
    std::set<int> hs;
    for (auto k : kinds) hs.insert(hookOf(k));
    for (int h : hs)
        if (gUses[h] > 0 && --gUses[h] == 0 && h == 0) RemoveWindowWatch(&gWatchId);
}
} // namespace

// A repeat id only bumps refs and pushes its own install flag, and the proc passed again is
// ignored. Registrations made while designing install nothing, so their matching unregister
// removes nothing.
void RegisterHookCallback(const void* id, THookCallback proc, std::vector<THookProcKind> kinds, bool designing) {
    for (auto& h : hooks())
        if (h.id == id) {
            // Its kinds stay those of the first registration.
            ++h.refs;
            if (!designing) installHooks(h.kinds);
            h.installs.push_back(!designing);
            return;
        }
    if (!designing) installHooks(kinds);
    // The new entry starts with one reference and one install flag.
    hooks().push_back({id, std::move(proc), std::move(kinds), 1, {!designing}});
}

// Undoes the most recent registration of the id: its install flag decides whether hook uses are
// released, and the entry goes when refs reaches zero. An unknown id does nothing.
void UnregisterHookCallback(const void* id) {
    auto& hs = hooks();
    for (auto it = hs.begin(); it != hs.end(); ++it)
        if (it->id == id) {
            // installs has one flag per live reference, so it is non-empty while the entry exists.
            bool installed = it->installs.back();
            it->installs.pop_back();
            if (installed) removeHooks(it->kinds);
            // Returns right after erasing, so the invalidated iterator is not used again.
            if (--it->refs == 0) hs.erase(it);
            return;
        }
}

// True while any registration made outside design time uses the hook serving this kind;
// hkActivateApp and hkWindowPosChanged share the window-watch count.
bool HookInstalled(THookProcKind kind) { return gUses[hookOf(kind)] > 0; }

// Calls each registered proc whose kinds include this kind, in registration order; an exception
// from one callback is swallowed so the later ones still run.
void RMHookDispatch(THookProcKind kind, TControl* window, intptr_t wParam, intptr_t lParam) {
    // A copy: a callback may unregister itself or others.
    auto snapshot = hooks();
    // Because of the copy, an entry removed during the loop is still called for this event, and
    // one added during it is not.
    for (auto& h : snapshot) {
        if (std::find(h.kinds.begin(), h.kinds.end(), kind) == h.kinds.end()) continue;
        try {
            h.proc(kind, window, wParam, lParam);
        } catch (...) {}
    }
}

// The application counts as active while the screen has an active form.
bool IsApplicationActive() { return Screen->ActiveForm() != nullptr; }

// When set, Click asks it for the parent's dock position to place the dropdown menu.
std::function<int(const TControl*)> DockPositionQuery;

// ------------------------------------------------------------ glyphs

namespace {
// Created by the first TButtonGlyph or by GetStateImage, and reset by a glyph's destructor once
// the cache is empty.
std::unique_ptr<TGlyphCache> gCache;

// Masks to the low 24 bits, so colours compare by RGB alone.
uint32_t rgbOf(TColor c) { return ColorToRGB(c) & 0xFFFFFF; }
uint32_t pixelOf(TBitmap* b, int x, int y) { return rgbOf(b->Canvas()->Pixels(x, y)); }

// The source must be at least the list's cell size; a larger image is cropped to its top-left cell
// by replace.
void checkImageSize(TBitmap* image, int w, int h) {
    if (image->Width() < w || image->Height() < h) throw EInvalidOperation("Invalid image size");
}
} // namespace

TGlyphCache* GlyphCache() { return gCache.get(); }

// Reuses the lowest freed slot, else appends one; a reused slot keeps its old bitmap until replace
// overwrites it.
int TGlyphList::ReserveIndex() {
    for (size_t i = 0; i < used_.size(); ++i)
        if (!used_[i]) {
            used_[i] = true;
            return int(i);
        }
    used_.push_back(true);
    images_.push_back(nullptr);
    return int(used_.size()) - 1;
}

// transparent holds width*height flags, row by row; only the top-left cell of image is copied.
void TGlyphList::replace(int index, TBitmap* image, const std::vector<bool>& transparent) {
    // Transparent pixels take a colour that no opaque pixel has, which the
    // drawing then leaves out.
    auto b = std::make_unique<TBitmap>();
    b->SetSize(width_, height_);
    TCanvas* c = b->Canvas();
    c->CopyRect(TRect(0, 0, width_, height_), image->Canvas(), TRect(0, 0, width_, height_));
    std::set<uint32_t> opaque;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (!transparent[size_t(y * width_ + x)]) opaque.insert(pixelOf(b.get(), x, y));
    // Steps down from a fixed colour until no opaque pixel uses it, so no opaque pixel can be
    // dropped as transparent.
    uint32_t key = 0xFF00FF;
    while (opaque.count(key)) --key;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (transparent[size_t(y * width_ + x)]) c->SetPixels(x, y, TColor(key));
    // Fixed mode makes drawing skip exactly the chosen key rather than a colour read from the
    // bitmap.
    b->SetTransparentMode(tmFixed);
    b->SetTransparentColor(TColor(key));
    b->SetTransparent(true);
    images_[size_t(index)] = std::move(b);
}

// White mask pixels mark transparency; a missing or empty mask leaves every pixel opaque, and so
// does a mask smaller than the cell beyond its edge. Throws EInvalidOperation before reserving a
// slot when the image is too small.
int TGlyphList::AddImage(TBitmap* image, TBitmap* mask) {
    checkImageSize(image, width_, height_);
    std::vector<bool> clear(size_t(width_ * height_), false);
    if (mask && !mask->Empty())
        for (int y = 0; y < std::min(height_, mask->Height()); ++y)
            for (int x = 0; x < std::min(width_, mask->Width()); ++x)
                clear[size_t(y * width_ + x)] = pixelOf(mask, x, y) == 0xFFFFFF;
    int i = ReserveIndex();
    replace(i, image, clear);
    ++count_;
    return i;
}

// Pixels equal to maskColor become transparent; clDefault takes the cell's bottom-left pixel.
// Example: a 16x16 cell whose pixel at (0,15) is silver loses every silver pixel.
int TGlyphList::AddImageMasked(TBitmap* image, TColor maskColor) {
    checkImageSize(image, width_, height_);
    uint32_t key = maskColor == clDefault ? pixelOf(image, 0, height_ - 1) : rgbOf(maskColor);
    std::vector<bool> clear(size_t(width_ * height_));
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) clear[size_t(y * width_ + x)] = pixelOf(image, x, y) == key;
    int i = ReserveIndex();
    replace(i, image, clear);
    ++count_;
    return i;
}

// Out-of-range or already free indices are ignored, so a second release does not lower count_
// again; the bitmap stays until the slot is reused.
void TGlyphList::ReleaseIndex(int index) {
    if (index < 0 || index >= int(used_.size()) || !used_[size_t(index)]) return;
    used_[size_t(index)] = false;
    --count_;
}

// An invalid index or an empty slot draws nothing.
void TGlyphList::Draw(TCanvas* c, int x, int y, int index) const {
    if (index >= 0 && index < int(images_.size()) && images_[size_t(index)]) c->Draw(x, y, images_[size_t(index)].get());
}

// Unlike Draw, at() throws for an index out of range; pixels in the list's key colour read back as
// clNone.
TColor TGlyphList::Pixel(int index, int x, int y) const {
    TBitmap* b = images_.at(size_t(index)).get();
    TColor c = b->Canvas()->Pixels(x, y);
    return rgbOf(c) == rgbOf(b->TransparentColor()) ? clNone : c;
}

// Searches newest first and creates a list only when none has this exact size, so all callers
// asking for one size share one list.
TGlyphList* TGlyphCache::ListForSize(int width, int height) {
    for (auto it = lists_.rbegin(); it != lists_.rend(); ++it)
        if ((*it)->Width() == width && (*it)->Height() == height) return it->get();
    lists_.push_back(std::make_unique<TGlyphList>(width, height));
    return lists_.back().get();
}

// Drops a list only once it holds no images; a null or still used list stays.
void TGlyphCache::ReleaseList(TGlyphList* list) {
    if (!list || list->Count() != 0) return;
    std::erase_if(lists_, [list](auto& l) { return l.get() == list; });
}

// The cache is made on demand and torn down by the last glyph that finds it empty.
TButtonGlyph::TButtonGlyph() {
    if (!gCache) gCache = std::make_unique<TGlyphCache>();
    // A changed image list's images are built again on the next paint.
    link_.OnChange = [this](TObject*) { SourceChanged(); };
}

// Releasing the state images first lets their lists leave the cache before the emptiness test.
TButtonGlyph::~TButtonGlyph() {
    if (images_) images_->UnRegisterChanges(&link_);
    ReleaseStateImages();
    if (gCache && gCache->IsEmpty()) gCache.reset();
}

// lists_[0] holds the disabled image and lists_[1] those of all other states; each slot is freed
// and reset to -1 so GetStateImage builds it again.
void TButtonGlyph::ReleaseStateImages() {
    for (int k = 0; k < 2; ++k) {
        if (!lists_[k]) continue;
        for (int& slot : slots_[k]) {
            lists_[k]->ReleaseIndex(slot);
            slot = -1;
        }
        if (gCache) gCache->ReleaseList(lists_[k]);
        lists_[k] = nullptr;
    }
}

// For a new glyph bitmap the bottom-left pixel becomes the strip's transparent colour, or clNone
// when empty; any change drops the built images and notifies the owner, which for a button
// repaints it.
void TButtonGlyph::SourceChanged(bool glyphChanged) {
    if (glyphChanged) transparent_ = glyph_.Empty() ? clNone : glyph_.Canvas()->Pixels(0, glyph_.Height() - 1);
    ReleaseStateImages();
    if (OnChange) OnChange();
}

// The cell count is derived before the change notice, so images rebuilt on the next paint split
// the strip by the new count.
void TButtonGlyph::SetGlyphBitmap(TBitmap* b) {
    ReleaseStateImages();
    glyph_.Assign(b);
    DeriveGlyphCount();
    SourceChanged(true);
}

void TButtonGlyph::SetMaskBitmap(TBitmap* b) {
    ReleaseStateImages();
    mask_.Assign(b);
    SourceChanged();
}

// A strip of square cells counts its cells, up to 5; anything else is one cell. Example: 64x16
// gives 4, while 96x16 (six cells) and 40x16 give 1.
void TButtonGlyph::DeriveGlyphCount() {
    int w = glyph_.Width(), h = glyph_.Height();
    int n = w > 0 && h > 0 && w % h == 0 && w / h <= 5 ? w / h : 1;
    SetGlyphCount(n);
}

// An image list always means one cell, and counts outside 1..5 also fall back to 1.
void TButtonGlyph::SetGlyphCount(int n) {
    ReleaseStateImages();
    count_ = images_ || n < 1 || n > 5 ? 1 : n;
    SourceChanged();
}

// Detaches only when the link is attached to the old list. Re-deriving the count makes it 1 while
// a list is set and drops the built images.
void TButtonGlyph::SetImages(TImageList* list) {
    if (images_ && link_.Sender == images_) images_->UnRegisterChanges(&link_);
    images_ = list;
    if (list) list->RegisterChanges(&link_);
    DeriveGlyphCount();
}

// Without an image list the index does not change the images, so no rebuild is asked for.
void TButtonGlyph::SetImageIndex(int index) {
    imageIndex_ = index;
    if (images_) SourceChanged();
}

void TButtonGlyph::SetOldDisabledStyle(bool v) {
    oldStyle_ = v;
    SourceChanged();
}

// One cell: the list's image size, or the strip width divided by the cell count.
TSize TButtonGlyph::cellSize() const {
    if (images_) return {images_->Width(), images_->Height()};
    return {glyph_.Width() / count_, glyph_.Height()};
}

// Returns the slot of the state's cached image and sets list to the list holding it, building the
// image on first request; -1 means there is no source. Enabled states beyond the strip's cell
// count share the up cell's slot.
int TButtonGlyph::GetStateImage(TToolbarButtonState state, TGlyphList*& list) {
    if (state != tbsDisabled && int(state) >= count_) state = tbsUp;
    int k = state == tbsDisabled ? 0 : 1;
    list = lists_[k];
    if (slots_[k][state] != -1) return slots_[k][state];
    if (images_ ? imageIndex_ < 0 || imageIndex_ >= images_->Count() : glyph_.Empty()) return -1;
    TSize cs = cellSize();
    if (!gCache) gCache = std::make_unique<TGlyphCache>();
    // The disabled list's size is one pixel larger each way, matching the images buildImage makes
    // for it.
    if (!lists_[k]) lists_[k] = gCache->ListForSize(cs.cx + (k == 0), cs.cy + (k == 0));
    list = lists_[k];
    slots_[k][state] = buildImage(state, list);
    return slots_[k][state];
}

int TButtonGlyph::buildImage(TToolbarButtonState state, TGlyphList* list) {
    const int w = cellSize().cx, h = cellSize().cy;
    const bool hasMask = !images_ && !mask_.Empty();
    // The source cell and its transparent pixels, where they are known: a
    // mask says so, and an image list's image drawn on black and on white
    // differs there.
    TBitmap cell;
    cell.SetSize(w, h);
    std::vector<bool> clear(size_t(w * h), false);
    // Disabled uses the strip's second cell when there is more than one, else the first; other
    // states use their own cell.
    int src = state == tbsDisabled ? (count_ > 1 ? 1 : 0) : int(state);
    if (images_) {
        TBitmap onWhite;
        onWhite.SetSize(w, h);
        for (TBitmap* b : {&cell, &onWhite}) {
            b->Canvas()->Brush()->SetColor(b == &cell ? clBlack : clWhite);
            b->Canvas()->FillRect(TRect(0, 0, w, h));
            images_->Draw(b->Canvas(), 0, 0, imageIndex_);
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) clear[size_t(y * w + x)] = pixelOf(&cell, x, y) != pixelOf(&onWhite, x, y);
    } else {
        // Copies cell src of the strip; the mask strip is read at the same cell offset.
        cell.Canvas()->CopyRect(TRect(0, 0, w, h), glyph_.Canvas(), TRect(src * w, 0, src * w + w, h));
        if (hasMask)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) clear[size_t(y * w + x)] = pixelOf(&mask_, src * w + x, y) == 0xFFFFFF;
    }
    // Enabled states: with known transparency the flags become a white-on-black mask; otherwise
    // the cell's bottom-left pixel is the key.
    if (state != tbsDisabled) {
        if (images_ || hasMask) {
            TBitmap mask;
            mask.SetSize(w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) mask.Canvas()->SetPixels(x, y, clear[size_t(y * w + x)] ? clWhite : clBlack);
            return list->AddImage(&cell, &mask);
        }
        return list->AddImageMasked(&cell, clDefault);
    }
    // Disabled images are a pixel wider and higher; the new column and row
    // are transparent.
    TBitmap target;
    target.SetSize(w + 1, h + 1);
    TBitmap mask;
    mask.SetSize(w + 1, h + 1);
    mask.Canvas()->Brush()->SetColor(clWhite);
    mask.Canvas()->FillRect(TRect(0, 0, w + 1, h + 1));
    // The strip's transparent colour from SourceChanged, used where no mask or image list says
    // which pixels are clear.
    const uint32_t transparent = rgbOf(transparent_);
    if (count_ > 1) {
        // The strip's own disabled cell, its white and grey in the
        // system's highlight and shadow.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t p = pixelOf(&cell, x, y);
                TColor c = p == 0xFFFFFF ? clBtnHighlight : p == 0x808080 ? clBtnShadow : TColor(p);
                target.Canvas()->SetPixels(x, y, c);
                bool isClear = hasMask ? clear[size_t(y * w + x)] : p == transparent;
                mask.Canvas()->SetPixels(x, y, isClear ? clWhite : clBlack);
            }
        return list->AddImage(&target, &mask);
    }
    // Embossed from the up cell: the ink in the shadow colour over a copy
    // in the highlight colour one pixel down and to the right. The new
    // style inks all but the transparent, white and silver pixels; the old
    // one only the black pixels.
    std::vector<bool> ink(size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t p = pixelOf(&cell, x, y);
            // Without a mask or list isClear stays false, and the new style leaves out the strip's
            // transparent colour through the test on transparent instead.
            bool isClear = (images_ || hasMask) ? clear[size_t(y * w + x)] : false;
            if (oldStyle_)
                ink[size_t(y * w + x)] = !isClear && p == 0x000000;
            else
                ink[size_t(y * w + x)] =
                    !(isClear || p == 0xFFFFFF || p == 0xC0C0C0 || (!images_ && !hasMask && p == transparent));
        }
    // The face colour fills all of target and then serves as AddImageMasked's key, so every
    // uninked pixel, with the extra column and row, draws as clear.
    target.Canvas()->Brush()->SetColor(clBtnFace);
    target.Canvas()->FillRect(TRect(0, 0, w + 1, h + 1));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (ink[size_t(y * w + x)]) target.Canvas()->SetPixels(x + 1, y + 1, clBtnHighlight);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (ink[size_t(y * w + x)]) target.Canvas()->SetPixels(x, y, clBtnShadow);
    return list->AddImageMasked(&target, clBtnFace);
}

// Draws nothing when the glyph has no source for the state.
void TButtonGlyph::DrawGlyphImage(TCanvas* c, TPoint pos, TToolbarButtonState state) {
    TGlyphList* list = nullptr;
    int i = GetStateImage(state, list);
    if (i >= 0) list->Draw(c, pos.X, pos.Y, i);
}

// Places glyph, caption and arrow in client and returns their positions shifted by client's origin
// and offset. A margin or spacing of -1 is automatic: with both automatic the free space splits in
// three. Example: horizontal, 60 wide, a 16-wide glyph and 24-wide text: total 40, margin and
// spacing (60-40)/3 = 6, glyph at 6, text at 28, arrow at 53 after its extra pixel.
TButtonGlyph::Layout TButtonGlyph::CalcLayout(TCanvas* c, const TRect& client, TPoint offset, bool showGlyph,
                                              bool showText, const std::string& caption, bool wordWrap,
                                              TButtonLayout layout, int margin, int spacing, bool dropdownArrow,
                                              int arrowWidth) const {
    const TPoint size(client.Width(), client.Height());
    TPoint gs(0, 0);
    if (showGlyph) {
        if (images_)
            gs = TPoint(images_->Width(), images_->Height());
        else if (!glyph_.Empty())
            gs = TPoint(glyph_.Width() / count_, glyph_.Height());
    }
    const bool hasGlyph = gs.X && gs.Y;
    const TPoint as = dropdownArrow ? TPoint(arrowWidth, 3) : TPoint(0, 0);
    bool horiz = layout == blGlyphLeft || layout == blGlyphRight;
    // Glyph above or below needs a glyph; without one the text is laid out as glyph-left.
    if (!horiz && !hasGlyph) {
        layout = blGlyphLeft;
        horiz = true;
    }
    TPoint ts(0, 0);
    if (showText && !caption.empty()) {
        // The measuring width is the client width, less the arrow in a horizontal layout;
        // DT_CALCRECT sets the final text size.
        TRect tr(0, 0, size.X - (horiz ? as.X : 0), 0);
        unsigned f = DT_CALCRECT | (wordWrap ? DT_WORDBREAK : DT_SINGLELINE);
        if (wordWrap) {
            // For wrapping, the glyph and its spacing (4 if automatic) and two margins (the
            // margin, else the spacing, else 4) come off the width first. Example: 80 wide,
            // 16-wide glyph, both -1: 80-20-8 = 52 to wrap in.
            if (horiz && hasGlyph) tr.Right -= gs.X + (spacing == -1 ? 4 : spacing);
            tr.Right -= 2 * (margin != -1 ? margin : spacing != -1 ? spacing : 4);
        }
        c->DrawText(caption, -1, tr, f);
        ts = TPoint(tr.Width(), tr.Height());
    }
    TPoint gp(0, 0), tp(0, 0), ap(0, 0);
    // Across the layout's axis each part is centred, the +1 rounding an odd leftover up; in a
    // vertical layout the arrow follows the glyph.
    if (horiz) {
        gp.Y = (size.Y - gs.Y + 1) / 2;
        tp.Y = (size.Y - ts.Y + 1) / 2;
    } else {
        gp.X = (size.X - gs.X - as.X + 1) / 2;
        tp.X = (size.X - ts.X + 1) / 2;
        ap.X = gp.X + gs.X;
    }
    // With no text or no glyph there is nothing to space, so spacing becomes 0 even from -1,
    // leaving only the margin automatic.
    if (ts.X == 0 || ts.Y == 0 || !hasGlyph) spacing = 0;
    const int S = horiz ? size.X : size.Y;
    const int total = (horiz ? gs.X + ts.X + as.X : gs.Y + ts.Y);
    if (margin == -1 && spacing == -1) {
        margin = (S - total) / 3;
        spacing = margin;
    } else if (margin == -1) {
        margin = (S - (total + spacing) + 1) / 2;
    } else if (spacing == -1) {
        spacing = (S - (margin + (horiz ? gs.X + as.X : gs.Y)) - (horiz ? ts.X : ts.Y)) / 2;
    }
    switch (layout) {
    case blGlyphLeft:
        gp.X = margin;
        tp.X = gp.X + gs.X + spacing;
        ap.X = tp.X + ts.X;
        break;
    case blGlyphRight:
        ap.X = size.X - margin - as.X;
        gp.X = ap.X - gs.X;
        tp.X = gp.X - spacing - ts.X;
        break;
    case blGlyphTop:
        gp.Y = margin;
        tp.Y = gp.Y + gs.Y + spacing;
        break;
    case blGlyphBottom:
        gp.Y = size.Y - margin - gs.Y;
        tp.Y = gp.Y - spacing - ts.Y;
        break;
    }
    // The arrow sits one pixel past where the layout puts it and is centred, 3 pixels high, on the
    // glyph, or on the text when there is no glyph.
    ap.X += 1;
    ap.Y = hasGlyph ? gp.Y + (gs.Y - 3) / 2 : tp.Y + (ts.Y - 3) / 2;
    const int dx = client.Left + offset.X, dy = client.Top + offset.Y;
    Layout out;
    out.glyph = TPoint(gp.X + dx, gp.Y + dy);
    out.arrow = TPoint(ap.X + dx, ap.Y + dy);
    out.caption = TRect(tp.X + dx, tp.Y + dy, tp.X + dx + ts.X, tp.Y + dy + ts.Y);
    return out;
}

void TButtonGlyph::DrawContent(TCanvas* c, const TRect& client, TPoint offset, TToolbarButtonState state,
                               bool showGlyph, bool showText, const std::string& caption, bool wordWrap,
                               TAlignment alignment, TButtonLayout layout, int margin, int spacing,
                               bool dropdownArrow, int arrowWidth) {
    // The layout is computed once and each requested part is drawn at its place.
    Layout l = CalcLayout(c, client, offset, showGlyph, showText, caption, wordWrap, layout, margin, spacing,
                          dropdownArrow, arrowWidth);
    if (showGlyph) DrawGlyphImage(c, l.glyph, state);
    if (showText) DrawCaptionText(c, caption, l.caption, wordWrap, alignment, state);
    if (dropdownArrow) DrawDropdownArrow(c, l.arrow.X, l.arrow.Y, arrowWidth, state);
}

// Text is drawn with a clear brush so the face shows through; the font colour is put back
// afterwards, and the brush style is set to solid rather than restored.
void TButtonGlyph::DrawCaptionText(TCanvas* c, const std::string& caption, TRect r, bool wordWrap,
                                   TAlignment alignment, TToolbarButtonState state) {
    unsigned fmt = (alignment == taLeftJustify ? DT_LEFT : alignment == taRightJustify ? DT_RIGHT : DT_CENTER) |
                   DT_VCENTER | (wordWrap ? DT_WORDBREAK : DT_SINGLELINE);
    c->Brush()->SetStyle(bsClear);
    TColor saved = c->Font()->Color();
    if (state == tbsDisabled) {
        // Etched: the highlight a pixel down and right under the shadow.
        TRect hr(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1);
        c->Font()->SetColor(clBtnHighlight);
        c->DrawText(caption, -1, hr, fmt);
        c->Font()->SetColor(clBtnShadow);
    }
    c->DrawText(caption, -1, r, fmt);
    c->Font()->SetColor(saved);
    c->Brush()->SetStyle(bsSolid);
}

// A 5-wide, 3-high down-pointing triangle centred on x plus half the width; disabled draws a
// highlight copy one pixel down and right, then the shadow over it.
void TButtonGlyph::DrawDropdownArrow(TCanvas* c, int x, int y, int width, TToolbarButtonState state) {
    const int cx = x + width / 2;
    auto triangle = [c](TColor color, TPoint a, TPoint b, TPoint d) {
        c->Pen()->SetColor(color);
        c->Brush()->SetColor(color);
        c->Brush()->SetStyle(bsSolid);
        c->Polygon({a, b, d});
    };
    if (state == tbsDisabled) {
        triangle(clBtnHighlight, TPoint(cx - 1, y + 1), TPoint(cx + 3, y + 1), TPoint(cx + 1, y + 3));
        triangle(clBtnShadow, TPoint(cx - 2, y), TPoint(cx + 2, y), TPoint(cx, y + 2));
    } else {
        triangle(c->Font()->Color(), TPoint(cx - 2, y), TPoint(cx + 2, y), TPoint(cx, y + 2));
    }
}

// ------------------------------------------------------------ button

namespace {
// The one button tracked as hot, shared by every button; null when none is.
TToolbarButton97* gHot = nullptr;
// Shared 8x8 dither for latched faces, made on first use and dropped when the system colours
// change or the last button goes.
std::unique_ptr<TBitmap> gDither;
// The colours the dither was made in.
TColor gDitherFace = 0, gDitherHighlight = 0;
// Shared timer that polls whether the mouse is still over the hot button; it exists while any
// button does.
std::unique_ptr<TTimer> gHotTimer;
// The last button destroyed frees the dither and the timer.
int gLiveButtons = 0;
} // namespace

TTimer* TToolbarButton97::HotTimer() { return gHotTimer.get(); }

// Alternates highlight and face pixels in a checkerboard, recording both colours so SysColorChange
// can tell when it is stale.
TBitmap* ToolbarDitherPattern() {
    if (!gDither) {
        gDither = std::make_unique<TBitmap>();
        gDitherFace = ColorToRGB(clBtnFace);
        gDitherHighlight = ColorToRGB(clBtnHighlight);
        gDither->SetSize(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                gDither->Canvas()->SetPixels(x, y, (x % 2) == (y % 2) ? clBtnHighlight : clBtnFace);
    }
    return gDither.get();
}

TToolbarButton97* TToolbarButton97::HotButton() { return gHot; }

// Starts at 22x23; glyph changes repaint. While designing, the callback is registered but installs
// no hooks.
TToolbarButton97::TToolbarButton97(TComponent* owner) : TGraphicControl(owner) {
    SetBounds(0, 0, 22, 23);
    SetColor(clBtnFace);
    glyph_.OnChange = [this] { Redraw(); };
    if (!gHotTimer) {
        gHotTimer = std::make_unique<TTimer>(nullptr);
        gHotTimer->SetEnabled(false);
        gHotTimer->SetInterval(125);
    }
    ++gLiveButtons;
    RegisterHookCallback(
        this,
        [this](THookProcKind kind, TControl* window, intptr_t w, intptr_t) {
            if (gHot != this) return;
            // Deactivation (wParam 0) ends the hot state unless the border is to stay while
            // inactive.
            if (kind == hkActivateApp && w == 0 && !ShowBorderWhenInactive) LeaveHot();
            // A move over another control: the mouse has left this one.
            if (kind == hkMouseMove && window != this) LeaveHot();
        },
        {hkActivateApp, hkMouseMove}, ComponentState().Contains(csDesigning));
    SetDialogKeyHandler(this, &dialogKeys_);
}

// Detaches everything that could call back into the button before the shared dither and timer may
// be freed.
TToolbarButton97::~TToolbarButton97() {
    SetDialogKeyHandler(this, nullptr);
    SetAction(nullptr);
    stopHotTracking();
    UnregisterHookCallback(this);
    if (--gLiveButtons == 0) {
        gDither.reset();
        gHotTimer.reset();
    }
}

// Called by the shared timer while this button is hot.
void TToolbarButton97::HotTimerTick() {
    if (!MouseIsOver(this)) LeaveHot();
}

// A combo adds its arrow part (arrow width plus 2) to the width and turning it off takes that
// away, never below 1; while loading the width is left as it is. Example: 22 wide with a 9-wide
// arrow becomes 33.
void TToolbarButton97::SetDropdownCombo(bool v) {
    if (v == combo_) return;
    combo_ = v;
    if (!ComponentState().Contains(csLoading)) {
        int part = arrowWidth_ + 2;
        int w = Width() + (v ? part : -part);
        SetWidth(w > 0 ? w : 1);
    }
    Redraw();
}

namespace {
// Whether the button's window could take the focus: it and its parents up
// to the form are shown and enabled.
bool parentCanFocus(const TControl* b) {
    // A button with no parent cannot take keys; the walk stops at the first form.
    if (!b->Parent()) return false;
    for (const TControl* c = b->Parent(); c; c = c->Parent()) {
        if (!c->Visible() || !c->Enabled()) return false;
        if (dynamic_cast<const TCustomForm*>(c)) break;
    }
    return true;
}
} // namespace

// Return clicks a Default button and Escape a Cancel button, only with no modifier keys and when
// the button and its parents up to the form are shown and enabled; true means the key was used.
bool TToolbarButton97::DialogKeys::DialogKey(Word key, TShiftState shift) {
    bool mine = (key == VK_RETURN && b->Default) || (key == VK_ESCAPE && b->Cancel);
    if (!mine || !shift.Empty() || !parentCanFocus(b) || !b->Enabled() || !b->Visible())
        return false;
    b->Click();
    return true;
}

// An accelerator in the caption clicks the button, except when only the glyph is shown.
bool TToolbarButton97::DialogKeys::DialogChar(char32_t ch) {
    if (!IsAccel(ch, b->Caption()) || !parentCanFocus(b) || !b->Enabled() || !b->Visible() ||
        b->DisplayMode == dmGlyphOnly)
        return false;
    b->Click();
    return true;
}

// Unhooks from the old action before linking the new one; the client callback clears the link when
// the action goes and otherwise copies its properties again.
void TToolbarButton97::SetAction(TAction* a) {
    if (a == action_) return;
    if (action_) action_->RemoveClient(this);
    action_ = a;
    if (!a) return;
    a->AddClient(this, [this](bool gone) {
        if (gone)
            action_ = nullptr;
        else
            actionChanged();
    });
    actionChanged();
}

void TToolbarButton97::fireClick() {
    // A linked action runs when the button has no click handler of its own.
    if (action_ && !OnClick)
        action_->Execute();
    else
        TGraphicControl::Click();
}

void TToolbarButton97::actionChanged() {
    SetCaption(action_->Caption());
    SetEnabled(action_->Enabled());
    SetVisible(action_->Visible());
    SetHint(action_->Hint());
    // Without a group SetDown keeps the button up anyway, so there only an unchecked action is
    // passed on.
    if (GroupIndex || !action_->Checked()) SetDown(action_->Checked());
    if (glyph_.ImageIndex() != action_->ImageIndex()) glyph_.SetImageIndex(action_->ImageIndex());
}

// The arrow is at least 7 wide; in combo mode the button's width follows the change.
void TToolbarButton97::SetDropdownArrowWidth(int v) {
    v = std::max(7, v);
    if (v == arrowWidth_) return;
    if (combo_ && !ComponentState().Contains(csLoading)) SetWidth(Width() + v - arrowWidth_);
    arrowWidth_ = v;
    Redraw();
}

// Values below -1 are ignored; -1 means automatic placement in CalcLayout.
void TToolbarButton97::SetMargin(int v) {
    if (v < -1) return;
    margin_ = v;
    Redraw();
}

void TToolbarButton97::SetGlyph(TBitmap* b) {
    glyph_.SetGlyphBitmap(b);
}

void TToolbarButton97::SetGlyphMask(TBitmap* b) { glyph_.SetMaskBitmap(b); }

// Clamped to 1..5, the most cells the glyph splits a strip into.
void TToolbarButton97::SetNumGlyphs(int n) {
    n = std::clamp(n, 1, 5);
    if (n != glyph_.GlyphCount()) glyph_.SetGlyphCount(n);
}

// The index is set before the list, so the rebuild after the list change uses it; the old list's
// free notification is removed only when the list changes.
void TToolbarButton97::SetImages(TImageList* images, int index) {
    if (glyph_.Images() && glyph_.Images() != images) glyph_.Images()->RemoveFreeNotification(this);
    glyph_.SetImageIndex(index);
    glyph_.SetImages(images);
    // A list that goes is forgotten.
    if (images) images->FreeNotification(this);
}

void TToolbarButton97::SetDropdownMenu(TPopupMenu* menu) {
    if (menu == menu_) return;
    const bool used = UsesDropdown();
    if (menu_) menu_->RemoveFreeNotification(this);
    menu_ = menu;
    if (menu) menu->FreeNotification(this);
    // Repaints only when whether a dropdown is used changes and an arrow or combo part shows it.
    if (used != UsesDropdown() && (DropdownArrow || combo_)) Redraw();
}

// Forgets an image list or menu being destroyed, so the button no longer refers to it.
void TToolbarButton97::Notification(TComponent* component, TOperation operation) {
    TGraphicControl::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == glyph_.Images()) glyph_.SetImages(nullptr);
    if (component == menu_) menu_ = nullptr;
}

// Drops the dither when its recorded colours no longer match, and rebuilds the glyph image for the
// current state at once.
void TToolbarButton97::SysColorChange() {
    TGraphicControl::SysColorChange();
    if (gDither && (gDitherFace != ColorToRGB(clBtnFace) || gDitherHighlight != ColorToRGB(clBtnHighlight)))
        gDither.reset();
    glyph_.ReleaseStateImages();
    TGlyphList* list = nullptr;
    glyph_.GetStateImage(Enabled() ? state_ : tbsDisabled, list);
    Redraw();
}

// The argument is ignored; every redraw invalidates the whole button.
void TToolbarButton97::Redraw(bool) { Invalidate(); }

// Buttons with no group are never down. Going down latches the button and raises any other down
// button of its group on the parent.
void TToolbarButton97::SetDown(bool v) {
    if (GroupIndex == 0) v = false;
    if (v == down_) return;
    if (down_ && !v && !AllowAllUp && !inClick_) {
        // A group's down button goes up only through another one, unless
        // all may be up.
    }
    down_ = v;
    // A disabled button keeps tbsDisabled; EnabledChanged restores the state from down_ later.
    if (Enabled()) state_ = v ? tbsLatched : tbsUp;
    if (v) releaseGroupSiblings();
    Redraw();
}

// Sets siblings' fields directly rather than through SetDown, so this does not recurse.
void TToolbarButton97::releaseGroupSiblings() {
    if (!GroupIndex || !Parent()) return;
    for (int i = 0; i < Parent()->ControlCount(); ++i) {
        auto* b = dynamic_cast<TToolbarButton97*>(Parent()->Controls(i));
        if (b && b != this && b->GroupIndex == GroupIndex && b->down_) {
            b->down_ = false;
            if (b->Enabled()) b->state_ = tbsUp;
            b->Redraw();
        }
    }
}

// The face leaves out the arrow part of a combo that uses a dropdown.
bool TToolbarButton97::PointInFace(int x, int y) const {
    int w = ClientWidth() - (combo_ && UsesDropdown() ? arrowWidth_ + 2 : 0);
    return x >= 0 && x < w && y >= 0 && y < ClientHeight();
}

// Only the hot button stops the shared timer.
void TToolbarButton97::stopHotTracking() {
    if (gHot != this) return;
    gHotTimer->SetEnabled(false);
    gHot = nullptr;
}

// A disabled or already entered button is left alone; flat and five-cell buttons repaint to show
// the hot look.
void TToolbarButton97::EnterHot() {
    if (!Enabled() || mouseIn_) return;
    mouseIn_ = true;
    if (state_ == tbsUp) state_ = tbsHot;
    if (Flat || NumGlyphs() == 5) Redraw(down_ || NumGlyphs() == 5);
    if (OnMouseEnter) OnMouseEnter(this);
}

void TToolbarButton97::LeaveHot() {
    // Held while a mouse button is down, so dragging off a pressed face keeps tracking; a pressed
    // state reverts only outside a click.
    if (!Enabled() || !mouseIn_ || mouseDown_) return;
    mouseIn_ = false;
    stopHotTracking();
    TToolbarButtonState old = state_;
    if (state_ == tbsHot || (state_ == tbsPressed && !inClick_)) state_ = down_ && GroupIndex ? tbsLatched : tbsUp;
    if (Flat || NumGlyphs() == 5 || (state_ != old && old != tbsHot)) Redraw();
    if (OnMouseExit) OnMouseExit(this);
}

void TToolbarButton97::MouseEnter() {
    TGraphicControl::MouseEnter();
    becomeHot();
}

// Takes over from the previous hot button, which leaves first; when the application is inactive
// and the border is not kept, no button becomes hot. The shared timer is pointed at this button.
void TToolbarButton97::becomeHot() {
    if (gHot != this) {
        if (gHot) gHot->LeaveHot();
        if (ShowBorderWhenInactive || IsApplicationActive()) {
            gHot = this;
            gHotTimer->OnTimer = [this](TObject*) { HotTimerTick(); };
            gHotTimer->SetEnabled(true);
            EnterHot();
        }
    }
}

void TToolbarButton97::MouseLeave() {
    TGraphicControl::MouseLeave();
    LeaveHot();
}

// Disabled buttons only pass the event on; others enter the hot state. For the left button,
// menuDown_ marks a press that opens the dropdown: anywhere on a plain dropdown button, only on
// the arrow part of a combo. Example: 33 wide with a 9-wide arrow, presses at x >= 22.
void TToolbarButton97::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
    if (!Enabled()) {
        TGraphicControl::MouseDown(b, s, x, y);
        return;
    }
    if (b != mbLeft) {
        EnterHot();
        TGraphicControl::MouseDown(b, s, x, y);
        return;
    }
    EnterHot();
    menuDown_ = UsesDropdown() && (!combo_ || x >= Width() - arrowWidth_ - 2);
    // menuDown_ stays true only while this call runs, including the Click that shows the menu.
    ScopeExit restore([&] { menuDown_ = false; });
    if (!down_) {
        state_ = tbsPressed;
        Redraw();
    } else if (AllowAllUp) {
        Redraw();
    }
    // A menu press is handled entirely inside Click, so it does not start a tracked press.
    if (!menuDown_) mouseDown_ = true;
    TGraphicControl::MouseDown(b, s, x, y);
    if (menuDown_) {
        Click();
    } else if (Repeating) {
        Click();
        if (!repeat_) repeat_ = std::make_unique<TTimer>(nullptr);
        repeat_->SetEnabled(false);
        repeat_->SetInterval(RepeatDelay);
        repeat_->OnTimer = [this](TObject*) { repeatTick(); };
        repeat_->SetEnabled(true);
    }
}

void TToolbarButton97::repeatTick() {
    // The first tick switches from the delay to the repeat rate; ticking stops once the press ends
    // or repeating is turned off.
    repeat_->SetInterval(RepeatInterval);
    if (Repeating && mouseDown_) {
        Click();
    } else {
        repeat_->SetEnabled(false);
    }
}

void TToolbarButton97::MouseMove(TShiftState s, int x, int y) {
    TGraphicControl::MouseMove(s, x, y);
    // Reporting the move makes any other hot button leave.
    RMHookDispatch(hkMouseMove, this);
    if (!mouseDown_ && x >= 0 && y >= 0 && x < Width() && y < Height()) becomeHot();
    if (!mouseDown_) return;
    TToolbarButtonState old = state_;
    // During a tracked press the face shows pressed only while the pointer is over it; a latched
    // button stays latched.
    if (down_)
        state_ = tbsLatched;
    else
        state_ = PointInFace(x, y) ? tbsPressed : tbsUp;
    // Coming back over the face restarts a stopped repeat timer.
    if (repeat_ && PointInFace(x, y) && !repeat_->Enabled()) repeat_->SetEnabled(true);
    if (old != state_) Redraw();
}

// Any release ends repeating. A left release inside the button sets swallowClick_ so the next
// Click call, other than the one made here, is dropped; a release after a double click does not
// set it.
void TToolbarButton97::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
    repeat_.reset();
    if (b == mbRight && Enabled()) {
        mouseDown_ = false;
        LeaveHot();
    }
    TGraphicControl::MouseUp(b, s, x, y);
    bool inside = x >= 0 && y >= 0 && x < Width() && y < Height();
    if (b == mbLeft) {
        swallowClick_ = inside && !afterDouble_ && Enabled();
        afterDouble_ = false;
    }
    if (b == mbLeft && mouseDown_) {
        mouseDown_ = false;
        if (PointInFace(x, y) && !Repeating) {
            bool swallow = swallowClick_;
            swallowClick_ = false;
            Click();
            swallowClick_ = swallow;
        } else {
            // A release off the face turns a press back into latched, hot or up.
            if (state_ == tbsPressed) state_ = down_ && GroupIndex ? tbsLatched : (mouseIn_ ? tbsHot : tbsUp);
            Redraw();
            if (!PointInFace(x, y)) LeaveHot();
        }
    }
}

// The double click is noted for the following release and passed on only for a down button.
void TToolbarButton97::DblClick() {
    afterDouble_ = true;
    if (down_) TGraphicControl::DblClick();
}

void TToolbarButton97::EnabledChanged() {
    TGraphicControl::EnabledChanged();
    // Disabling ends hot tracking, pressing and repeating; enabling restores the state from down_.
    if (!Enabled()) {
        state_ = tbsDisabled;
        mouseIn_ = mouseDown_ = false;
        stopHotTracking();
        repeat_.reset();
    } else if (state_ == tbsDisabled) {
        state_ = down_ && GroupIndex ? tbsLatched : tbsUp;
    }
    Redraw();
}

// A pending swallow drops this one call. Repeating clicks outside the menu fire without the press
// bookkeeping. Otherwise a group button toggles as AllowAllUp allows, then either the click fires,
// setting the form's modal result, or the dropdown menu pops up.
void TToolbarButton97::Click() {
    if (swallowClick_ && !inClick_) {
        swallowClick_ = false;
        return;
    }
    if (!Enabled()) return;
    if (Repeating && !menuDown_) {
        fireClick();
        return;
    }
    inClick_ = true;
    // Runs on every exit from here, returns and exceptions alike: clears inClick_, lifts a press,
    // repaints and leaves the hot state.
    struct Finally {
        TToolbarButton97* b;
        ~Finally() {
            b->inClick_ = false;
            if (b->state_ == tbsPressed) b->state_ = tbsUp;
            b->Redraw();
            b->LeaveHot();
        }
    } fin{this};
    if (GroupIndex && !menuDown_) {
        // A latched group button goes up again only when all may be up.
        if (!down_)
            SetDown(true);
        else if (AllowAllUp)
            SetDown(false);
    }
    // A plain dropdown button shows its menu on every click; a combo only when its arrow part was
    // pressed.
    bool showMenu = UsesDropdown() && (!combo_ || menuDown_);
    if (state_ == tbsUp || state_ == tbsHot) state_ = tbsPressed;
    if (!showMenu) {
        if (ModalResult)
            if (auto* f = GetParentForm()) f->SetModalResult(ModalResult);
        fireClick();
        return;
    }
    // A plain dropdown button also fires its click before the menu; a combo's arrow does not.
    if (!combo_) fireClick();
    SetMouseCapture(false);
    // OnDropdown can cancel the menu or keep the button's own area from only closing it.
    bool show = menu_ != nullptr, removeClicks = true;
    if (OnDropdown) OnDropdown(this, show, removeClicks);
    if (!menu_ || !show) return;
    // The menu opens below the button; beside it when the toolbar stands
    // on a left or right dock, away from the dock's edge.
    TPopupAlignment savedAlignment = menu_->Alignment();
    ScopeExit restore([&] { menu_->SetAlignment(savedAlignment); });
    TPoint at(0, Height());
    TPopupAlignment alignment = paLeft;
    // With no query the dock counts as none and the menu opens below. On a left dock it opens at
    // the button's right edge; on a right dock it is right-aligned at the left edge.
    int dock = DockPositionQuery && Parent() ? DockPositionQuery(Parent()) : DockPositionNone;
    if (dock == dpLeft) {
        at = TPoint(Width(), 0);
    } else if (dock == dpRight) {
        at = TPoint(0, 0);
        alignment = paRight;
    }
    menu_->SetAlignment(alignment);
    menu_->SetPopupComponent(this);
    // The press that closes the menu on this button only closes it.
    if (removeClicks) {
        TPoint tl = ClientToScreen(TPoint(0, 0));
        menu_->SetCloseClickArea(TRect(tl.X, tl.Y, tl.X + Width(), tl.Y + Height()));
    }
    TPoint p = ClientToScreen(at);
    menu_->Popup(p.X, p.Y);
}

void TToolbarButton97::Paint() {
    // An opaque or raised button is drawn off screen and copied in one go;
    // a transparent flat one straight over what its parent painted.
    const bool useBuffer = Opaque || !Flat;
    TBitmap buffer;
    TCanvas* c = Canvas();
    if (useBuffer) {
        buffer.SetSize(Width(), Height());
        c = buffer.Canvas();
        c->Brush()->SetColor(Color());
        c->FillRect(TRect(0, 0, Width(), Height()));
    }
    c->SetFont(Font());
    TRect r(0, 0, Width(), Height());
    // A disabled button paints tbsDisabled whatever state_ holds.
    const TToolbarButtonState state = Enabled() ? state_ : tbsDisabled;
    const bool downFace = state == tbsPressed || state == tbsLatched;
    const bool comboShown = combo_ && UsesDropdown();
    // While a combo's arrow is pressed the face stays up; only the arrow part sinks.
    const bool drawDown = state == tbsLatched || (state == tbsPressed && !(comboShown && menuDown_));
    // The border always shows while designing; otherwise never with NoBorder, and on a flat button
    // only when down or hovered while enabled.
    const bool drawBorder = ComponentState().Contains(csDesigning) ||
                            (!NoBorder && (!Flat || downFace || (mouseIn_ && state != tbsDisabled)));
    auto edge = [&](TRect e, bool down) {
        if (Flat)
            c->DrawEdge(e, down ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
        else
            c->DrawEdge(e, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_SOFT);
    };
    if (comboShown) {
        if (drawBorder) edge(TRect(r.Right - arrowWidth_ - 2, r.Top, r.Right - 2, r.Bottom), downFace && menuDown_);
        r.Right -= arrowWidth_ + 2;
    }
    if (drawBorder) edge(r, drawDown);
    // Content sits inside the border: 1 pixel for flat, 2 for raised.
    if (!NoBorder) {
        int in = Flat ? 1 : 2;
        r = TRect(r.Left + in, r.Top + in, r.Right - in, r.Bottom - in);
    }
    TPoint offset(0, 0);
    // Down faces shift their content one pixel right and down.
    if (drawDown) {
        // The dither shows on a latched face unless a flat button is hovered, its menu is opening
        // or HighlightWhenDown is off.
        if (state == tbsLatched && !(Flat && mouseIn_) && !menuDown_ && HighlightWhenDown) {
            // The latched face is dithered.
            TBitmap* d = ToolbarDitherPattern();
            for (int y = r.Top; y < r.Bottom; y += 8)
                for (int x = r.Left; x < r.Right; x += 8) {
                    // Tiles at the right and bottom edges copy only the part that fits.
                    int w = std::min(8, r.Right - x), h = std::min(8, r.Bottom - y);
                    c->CopyRect(TRect(x, y, x + w, y + h), d->Canvas(), TRect(0, 0, w, h));
                }
        }
        offset = TPoint(1, 1);
    }
    // The inline arrow is for a non-combo button using a dropdown; a combo draws its arrow in its
    // own part below.
    glyph_.DrawContent(c, r, offset, state, DisplayMode != dmTextOnly, DisplayMode != dmGlyphOnly, Caption(), WordWrap,
                       Alignment, Layout, margin_, Spacing, DropdownArrow && !combo_ && UsesDropdown(), arrowWidth_);
    if (comboShown)
        TButtonGlyph::DrawDropdownArrow(c, Width() - arrowWidth_ - 2, Height() / 2 - 1, arrowWidth_, state);
    if (useBuffer) Canvas()->Draw(0, 0, &buffer);
}

// ------------------------------------------------------------ flat edit

namespace {
// The tests of each registered flat edit kind; IsFlatEditClass asks them in turn.
std::vector<TFlatEditTest>& flatEditClasses() {
    static std::vector<TFlatEditTest> v;
    return v;
}
// The first TEdit97 registers isEdit97 and the last one destroyed removes it.
int gLiveEdits = 0;
bool isEdit97(const TControl* c) { return dynamic_cast<const TEdit97*>(c) != nullptr; }
} // namespace

// Duplicates are kept, and each unregister removes only the first match.
void RegisterFlatEditClass(TFlatEditTest isInstance) { flatEditClasses().push_back(isInstance); }

void UnregisterFlatEditClass(TFlatEditTest isInstance) {
    auto& v = flatEditClasses();
    if (auto it = std::find(v.begin(), v.end(), isInstance); it != v.end()) v.erase(it);
}

bool IsFlatEditClass(const TControl* c) {
    // Null is never a flat edit.
    if (!c) return false;
    for (TFlatEditTest t : flatEditClasses())
        if (t(c)) return true;
    return false;
}

// Borderless, with 3-pixel text margins and a height of 19; borderHook_ is attached here and
// detached in the destructor.
TEdit97::TEdit97(TComponent* owner) : TEdit(owner) {
    SetBorderStyle(bsNone);
    SetTextMargins(3, 3);
    SetHeight(19);
    AddControlHook(this, &borderHook_);
    if (gLiveEdits++ == 0) RegisterFlatEditClass(isEdit97);
}

TEdit97::~TEdit97() {
    RemoveControlHook(this, &borderHook_);
    if (--gLiveEdits == 0) UnregisterFlatEditClass(isEdit97);
}

// The height is the font's text height plus 6 pixels.
void TEdit97::FitHeightToFont() {
    TBitmap probe;
    probe.Canvas()->SetFont(Font());
    TTextMetric tm;
    probe.Canvas()->GetTextMetrics(tm);
    SetHeight(tm.tmHeight + 6);
}

bool TEdit97::BorderShown() const {
    // Under the mouse the border lights only while no flat edit has the
    // focus: the one being typed in keeps the only lit border.
    if (ComponentState().Contains(csDesigning)) return Enabled();
    return Focused() || (mouseIn_ && !IsFlatEditClass(Screen->ActiveControl()));
}

// Hidden: two face-coloured rings and a window-coloured one inside, so the edit looks flat. Shown:
// a sunken outer edge with its inner top and left painted over in face colour, the inner sunken
// edge on the bottom and right only, then a window-coloured ring.
void TEdit97::DrawBorder(TCanvas* c) const {
    TRect r(0, 0, Width(), Height());
    auto frame = [c](const TRect& f, TColor color) {
        c->Brush()->SetColor(color);
        c->FrameRect(f);
    };
    if (!BorderShown()) {
        frame(r, clBtnFace);
        InflateRect(r, -1, -1);
        frame(r, clBtnFace);
        InflateRect(r, -1, -1);
        frame(r, clWindow);
        return;
    }
    c->DrawEdge(r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(TRect(r.Left, r.Top, r.Left + 1, r.Bottom - 1));
    c->FillRect(TRect(r.Left, r.Top, r.Right - 1, r.Top + 1));
    TRect inner = r;
    c->DrawEdge(inner, BDR_SUNKENINNER, BF_BOTTOMRIGHT);
    InflateRect(r, -1, -1);
    frame(r, clWindow);
}

// Repaints the whole edit so the border follows the new state.
void TEdit97::drawBorder() { Invalidate(); }

// Skips a hidden control when visibility is to be checked, and paints only when client or
// non-client content is asked for, with children when PRF_CHILDREN is set.
void HandleWMPrint(TControl* control, TCanvas* canvas, int x, int y, unsigned flags) {
    if ((flags & PRF_CHECKVISIBLE) && !control->Visible()) return;
    if (flags & (PRF_CLIENT | PRF_NONCLIENT)) PaintControlTo(control, canvas, x, y, (flags & PRF_CHILDREN) != 0);
}

void TEdit97::MouseEnter() {
    TEdit::MouseEnter();
    mouseIn_ = true;
    drawBorder();
}

void TEdit97::MouseLeave() {
    TEdit::MouseLeave();
    mouseIn_ = false;
    drawBorder();
}

void TEdit97::DoEnter() {
    TEdit::DoEnter();
    drawBorder();
}

void TEdit97::DoExit() {
    TEdit::DoExit();
    drawBorder();
}

void TEdit97::EnabledChanged() {
    TEdit::EnabledChanged();
    // A disabled edit takes the face colour.
    SetColor(Enabled() ? clWindow : clBtnFace);
}

void TEdit97::FontChanged() {
    TEdit::FontChanged();
    // The height refits to the font except while a design-time form is loading.
    if (!ComponentState().Contains(csDesigning) || !ComponentState().Contains(csLoading)) FitHeightToFont();
}
