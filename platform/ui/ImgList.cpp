// Image lists as ARGB QImages; transparency is baked in when an image is
// added, so drawing is a plain alpha blend on any canvas.
#include "ImgList.h"

#include <QImage>

#include <algorithm>
#include <QPainter>

#include "Canvas_p.h"

// Holds one ARGB image per index, with transparency already applied, and the change links
// registered with this list; the list does not own the links.
struct TImageList::Impl {
    std::vector<QImage> images;
    std::vector<TChangeLink*> links;
};

TImageList::TImageList(TComponent* AOwner) : TComponent(AOwner), impl_(new Impl) {}
TImageList::~TImageList() {
    // Clears Sender on each registered link so that a link outliving the list does not call
    // UnRegisterChanges on a freed list from its own destructor.
    for (TChangeLink* l : impl_->links) l->Sender = nullptr;
    delete impl_;
}

TChangeLink::~TChangeLink() {
    if (Sender) Sender->UnRegisterChanges(this);
}

void TImageList::RegisterChanges(TChangeLink* link) {
    // A link registered with another list is taken off that one first, so a link sits in one list
    // at a time; registering twice with this list also leaves a single entry.
    if (link->Sender) link->Sender->UnRegisterChanges(link);
    link->Sender = this;
    impl_->links.push_back(link);
}

void TImageList::UnRegisterChanges(TChangeLink* link) {
    std::erase(impl_->links, link);
    if (link->Sender == this) link->Sender = nullptr;
}

void TImageList::changed() {
    if (OnChange) OnChange(this);
    // A copy: a client may unregister while it hears of the change.
    auto links = impl_->links;
    for (TChangeLink* l : links)
        if (std::find(impl_->links.begin(), impl_->links.end(), l) != impl_->links.end() && l->OnChange)
            l->OnChange(this);
}

int TImageList::Count() const { return int(impl_->images.size()); }

static void Check(int i, int n) {
    // Valid indexes are 0 to Count-1; for example, Delete(3) on a list of 3 throws.
    if (i < 0 || i >= n) throw EInvalidOperation("Invalid ImageList Index");
}

int TImageList::Add(TBitmap* image, TBitmap* mask) {
    int first = Count();
    QImage src = BitmapImage(image).convertToFormat(QImage::Format_ARGB32);
    QImage m = mask ? BitmapImage(mask).convertToFormat(QImage::Format_RGB32) : QImage();
    // Images cut from the strip are its width divided by width_, at least one: a 40-pixel strip at
    // width 16 gives 2 images, and the last 8 pixels are dropped.
    int n = std::max(1, src.width() / std::max(1, width_));
    for (int k = 0; k < n; ++k) {
        QImage part = src.copy(k * width_, 0, width_, height_);
        if (!m.isNull()) {
            for (int y = 0; y < part.height(); ++y)
                for (int x = 0; x < part.width(); ++x)
                    if (qGray(m.pixel(std::min(m.width() - 1, k * width_ + x), std::min(m.height() - 1, y))) > 127)
                        part.setPixel(x, y, qRgba(0, 0, 0, 0));
        }
        impl_->images.push_back(part);
    }
    changed();
    return first;
}

int TImageList::AddMasked(TBitmap* image, TColor maskColor) {
    int first = Count();
    QImage src = BitmapImage(image).convertToFormat(QImage::Format_ARGB32);
    QRgb key = ToQColor(ColorToRGB(maskColor)).rgb();
    int n = std::max(1, src.width() / std::max(1, width_));
    for (int k = 0; k < n; ++k) {
        QImage part = src.copy(k * width_, 0, width_, height_);
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x)
                if ((part.pixel(x, y) & 0xFFFFFF) == (key & 0xFFFFFF)) part.setPixel(x, y, qRgba(0, 0, 0, 0));
        impl_->images.push_back(part);
    }
    changed();
    return first;
}

void TImageList::Delete(int i) {
    Check(i, Count());
    impl_->images.erase(impl_->images.begin() + i);
    changed();
}

void TImageList::Clear() {
    impl_->images.clear();
    changed();
}

void TImageList::Draw(TCanvas* canvas, int x, int y, int i, bool enabled) const {
    Check(i, Count());
    QImage img = impl_->images[size_t(i)];
    if (!enabled) {
        QImage grey = img.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_ARGB32);
        // The greyscale conversion drops alpha, so the original alpha is put back to keep
        // transparent pixels transparent.
        grey.setAlphaChannel(img.convertToFormat(QImage::Format_Alpha8));
        img = grey;
    }
    CanvasDrawImage(canvas, img, Bounds(x, y, img.width(), img.height()), false, clNone);
}

void TImageList::GetBitmap(int i, TBitmap* image) const {
    Check(i, Count());
    QImage flat(width_, height_, QImage::Format_RGB32);
    // The bitmap gets no transparency: images are blended onto BkColor, or onto white when that is
    // clNone.
    flat.fill(bkColor_ == clNone ? Qt::white : ToQColor(ColorToRGB(bkColor_)));
    QPainter p(&flat);
    p.drawImage(0, 0, impl_->images[size_t(i)]);
    p.end();
    SetBitmapImage(image, flat);
}

const void* TImageList::ImageHandle(int i) const {
    Check(i, Count());
    // Points into the vector, so Add, Delete or Clear can leave it dangling.
    return &impl_->images[size_t(i)];
}
