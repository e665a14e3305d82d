// The clipboard on QClipboard with QMimeData; named formats map to MIME
// types so "Csv" and "Rich Text Format" are the standard ones.
#include "Clipbrd.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <map>

#include "Application.h"
#include "Canvas_p.h"
#include "Controls_p.h"

// Fixed types are used for two names only; any other name becomes "application/x-" plus the name
// in lower case with spaces turned into hyphens. For example, "My Format" becomes
// "application/x-my-format". Both sides of the clipboard call this, so a name always finds the
// same type.
std::string ClipboardMimeType(const std::string& name) {
    if (name == "Csv") return "text/csv";
    if (name == "Rich Text Format") return "text/rtf";
    std::string lower;
    for (char c : name) lower += (c == ' ') ? '-' : char(std::tolower((unsigned char)c));
    return "application/x-" + lower;
}

// Names registered in this process. A name at position i has id 0xC000 + i, so entries are only
// ever appended, which keeps earlier ids stable.
static std::vector<std::string>& Formats() {
    static std::vector<std::string> names;
    return names;
}

TClipboard* Clipboard() {
    static TClipboard clip;
    Application.get();
    return &clip;
}

// Creates the pending content the first time something is set after Open. Later Sets before Close
// then add their formats to the same object.
static QMimeData* Pending(void*& p) {
    if (!p) p = new QMimeData;
    return static_cast<QMimeData*>(p);
}

void TClipboard::Open() { ++openCount_; }

// Only the Close that brings the count back to zero publishes the content. A Close with nothing
// open does nothing. setMimeData hands the object to the QClipboard, so pending_ is only forgotten
// here, not deleted.
void TClipboard::Close() {
    if (openCount_ == 0) return;
    if (--openCount_ > 0) return;
    if (pending_) {
        QApplication::clipboard()->setMimeData(static_cast<QMimeData*>(pending_));
        pending_ = nullptr;
    }
}

// While open, this throws away what was set so far and starts an empty pending content. Close then
// publishes that empty content.
void TClipboard::Clear() {
    if (openCount_ > 0) {
        delete static_cast<QMimeData*>(pending_);
        pending_ = new QMimeData;
        return;
    }
    QApplication::clipboard()->clear();
}

std::string TClipboard::AsText() const { return FromQt(QApplication::clipboard()->text()); }

void TClipboard::SetAsText(const std::string& text) {
    if (openCount_ > 0)
        Pending(pending_)->setText(ToQt(text));
    else
        QApplication::clipboard()->setText(ToQt(text));
}

// A name already in the list keeps its old id, so registering the same name twice gives one
// number. The first name gets 0xC000, the next new name 0xC001.
unsigned TClipboard::RegisterFormat(const std::string& name) {
    auto& f = Formats();
    for (size_t i = 0; i < f.size(); ++i)
        if (f[i] == name) return unsigned(0xC000 + i);
    f.push_back(name);
    return unsigned(0xC000 + f.size() - 1);
}

// Text ids are answered by hasText. Any other id below 0xC000 wraps round in the unsigned
// subtraction, fails the bound check and reads as absent.
bool TClipboard::HasFormat(unsigned format) const {
    const QMimeData* m = QApplication::clipboard()->mimeData();
    if (!m) return false;
    if (format == CF_TEXT || format == CF_UNICODETEXT) return m->hasText();
    size_t i = format - 0xC000;
    return i < Formats().size() && m->hasFormat(ToQt(ClipboardMimeType(Formats()[i])));
}

bool TClipboard::HasFormat(const std::string& name) const {
    const QMimeData* m = QApplication::clipboard()->mimeData();
    return m && m->hasFormat(ToQt(ClipboardMimeType(name)));
}

// Without Open, each call builds fresh content holding only this format. That content replaces
// everything on the clipboard, including any text.
void TClipboard::SetBuffer(const std::string& name, const std::vector<unsigned char>& data) {
    QByteArray bytes(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
    if (openCount_ > 0) {
        Pending(pending_)->setData(ToQt(ClipboardMimeType(name)), bytes);
        return;
    }
    auto* m = new QMimeData;
    m->setData(ToQt(ClipboardMimeType(name)), bytes);
    QApplication::clipboard()->setMimeData(m);
}

// A format that is not there comes back as an empty vector.
std::vector<unsigned char> TClipboard::GetBuffer(const std::string& name) const {
    const QMimeData* m = QApplication::clipboard()->mimeData();
    if (!m) return {};
    QByteArray b = m->data(ToQt(ClipboardMimeType(name)));
    return std::vector<unsigned char>(b.begin(), b.end());
}

bool TClipboard::HasPicture() const {
    const QMimeData* m = QApplication::clipboard()->mimeData();
    return m && m->hasImage();
}

void TClipboard::SetPicture(TBitmap* bitmap) {
    if (!bitmap) return;
    // copy() gives the clipboard its own pixels, so later drawing on the bitmap does not change
    // what was put there.
    QImage img = BitmapImage(bitmap).copy();
    if (openCount_ > 0)
        Pending(pending_)->setImageData(img);
    else
        QApplication::clipboard()->setImage(img);
}

bool TClipboard::GetPicture(TBitmap* into) const {
    if (!into || !HasPicture()) return false;
    QImage img = QApplication::clipboard()->image();
    if (img.isNull()) return false;
    // Whatever pixel format the other program used, the bitmap receives 32-bit RGB.
    SetBitmapImage(into, img.convertToFormat(QImage::Format_RGB32));
    return true;
}
