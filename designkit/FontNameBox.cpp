/*
 * Builds the font name box: the recent fonts read from the registry come first, then the installed
 * families, with a parallel types_ vector that decides which rows get the scalable mark.
 * PopulateFonts rebuilds the items and types_ together and keeps the text the box showed. chosen
 * runs on a pick from the list or on Enter; it moves the font to the front of the recent list,
 * saves it, rebuilds and reports it through OnFontChosen. Opening the list shows a TFontPreview
 * beside the box, and closing it hides the preview. loading_ keeps text set by code from counting
 * as a choice.
 */
#include "designkit/FontNameBox.h"

#include <algorithm>

#include "ComboGlyph.h"
#include "Registry.h"
#include "Graphics.h"
#include "Printers.h"
#include "Screen.h"
#include "SysUtils.h"

namespace designkit {

namespace {

const char* const kDefaultKey = "\\Software\\Zelvora\\MRUFont";

std::string slot(const char* what, int n) { return what + std::to_string(n); }

std::vector<std::string> installedFamilies() {
    std::vector<std::string> names;
    TStrings* fonts = Screen->Fonts();
    for (int i = 0; i < fonts->Count(); ++i) names.push_back(fonts->Strings(i));
    // The sort ignores case so the families read alphabetically; unique then drops only entries
    // that are exactly equal.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// The type bits of an installed family: the printer's list holds the
// scalable faces.
int typeOf(const std::string& name) {
    // The printer's font list is fetched once, on the first call, and is used again for every
    // later lookup.
    static TStrings* scalable = Printer()->Fonts();
    return scalable->IndexOf(name) >= 0 ? kScalableFont : 0;
}

// The scalable face's mark: a small "T" with a shadow, 11 x 11.
void drawScalableMark(TCanvas* c, int x, int y) {
    c->Pen()->SetWidth(1);
    c->Pen()->SetColor(clGray);
    c->MoveTo(x + 2, y + 1);
    c->LineTo(x + 10, y + 1);
    c->MoveTo(x + 6, y + 1);
    c->LineTo(x + 6, y + 10);
    c->Pen()->SetColor(clNavy);
    c->MoveTo(x + 1, y);
    c->LineTo(x + 9, y);
    c->MoveTo(x + 1, y + 1);
    c->LineTo(x + 9, y + 1);
    c->MoveTo(x + 5, y);
    c->LineTo(x + 5, y + 9);
    c->MoveTo(x + 4, y + 9);
    c->LineTo(x + 7, y + 9);
}
constexpr int kMarkSize = 11;

// The mark as a picture of the image area left of the closed box's text,
// 16 x 16 as the box draws its pictures; olive lets the box show through.
std::unique_ptr<TBitmap> scalableMarkPicture() {
    auto b = std::make_unique<TBitmap>();
    b->SetSize(16, 16);
    b->Canvas()->Brush()->SetColor(clOlive);
    b->Canvas()->FillRect(TRect(0, 0, b->Width(), b->Height()));
    // The mark is drawn 1 pixel from the left and centred vertically: (16 - 11) / 2 = 2 pixels
    // from the top.
    drawScalableMark(b->Canvas(), 1, (b->Height() - kMarkSize) / 2);
    return b;
}

int textHeight(TFont* font) {
    TBitmap b;
    b.SetSize(1, 1);
    b.Canvas()->Font()->Assign(font);
    // The height is measured on a 1 x 1 bitmap, so no window canvas is needed; "Wg" has both a
    // tall letter and a letter that hangs below the line.
    return b.Canvas()->TextHeight("Wg");
}

} // namespace

std::vector<TRecentFont> LoadRecentFonts(const std::string& key, const std::vector<std::string>& installed) {
    TRegistry reg;
    std::vector<TRecentFont> recent;
    // When the key can be neither opened nor created, no recent fonts are listed and nothing is
    // written back.
    if (!reg.OpenKey(key, true)) return recent;
    for (int n = 0; n < kRecentFonts; ++n) {
        TRecentFont f;
        if (reg.ValueExists(slot("Font", n))) f.Name = reg.ReadString(slot("Font", n));
        if (reg.ValueExists(slot("FontType", n))) f.Type = reg.ReadInteger(slot("FontType", n));
        // Only names still in the installed list are kept, compared exactly; empty slots are
        // skipped, so the result may hold fewer than five.
        if (!f.Name.empty() && std::find(installed.begin(), installed.end(), f.Name) != installed.end())
            recent.push_back(f);
    }
    reg.CloseKey();
    // Writing back at once clears the slots of dropped fonts and closes the gaps, since the kept
    // fonts now fill the slots from 0 onward.
    SaveRecentFonts(key, recent);
    return recent;
}

void ChooseRecentFont(std::vector<TRecentFont>& recent, const TRecentFont& font) {
    // Removing every entry of the same name first keeps each name only once; e.g. with recent A,
    // B, C, choosing B gives B, A, C.
    std::erase_if(recent, [&](const TRecentFont& f) { return f.Name == font.Name; });
    recent.insert(recent.begin(), font);
    if (recent.size() > size_t(kRecentFonts)) recent.resize(kRecentFonts);
}

void SaveRecentFonts(const std::string& key, const std::vector<TRecentFont>& recent) {
    TRegistry reg;
    if (!reg.OpenKey(key, true)) return;
    for (int n = 0; n < kRecentFonts; ++n) {
        // Every one of the kRecentFonts slots is written each time; a slot past the list's end
        // gets an empty name and type 0.
        const bool used = n < int(recent.size());
        reg.WriteString(slot("Font", n), used ? recent[size_t(n)].Name : std::string());
        reg.WriteInteger(slot("FontType", n), used ? recent[size_t(n)].Type : 0);
    }
    reg.CloseKey();
}

TFontPreview::TFontPreview(TComponent* owner) : TForm(owner) {
    SetName("");
    SetBorderStyle(bsNone);
    SetNoActivate(true);
    SetBounds(0, 0, 200, 50);
    Panel = new TPanel(this);
    Panel->SetParent(this);
    Panel->SetAlign(alClient);
    Panel->SetBevelOuter(bvNone);
    Panel->SetBevelInner(bvNone);
    Panel->SetBorderStyle(bsSingle);
    Panel->SetColor(clWindow);
    TFont f;
    f.Assign(Panel->Font());
    f.SetColor(clWindowText);
    f.SetSize(18);
    Panel->SetFont(&f);
}

void TFontPreview::ShowSample(const std::string& name) {
    TFont f;
    f.Assign(Panel->Font());
    f.SetName(name);
    f.SetSize(18);
    Panel->SetFont(&f);
    Panel->SetCaption(name);
}

TFontNameBox::TFontNameBox(TComponent* owner) : TComboBox(owner), key_(kDefaultKey) {
    SetWidth(150);
    SetDropDownCount(12);
    SetItemHeight(std::max(textHeight(Font()), kMarkSize + 1));
    OnDrawItem = [this](TWinControl*, int index, TRect r, TOwnerDrawState state) { drawItem(index, r, state); };
    OnDropDown = [this](TObject*) { opening(); };
    OnCloseUp = [this](TObject*) {
        if (preview_) preview_->Hide();
    };
    OnSelect = [this](TObject*) { chosen(); };
    OnChange = [this](TObject*) { showMark(); };
    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key != VK_RETURN) return;
        key = 0;
        chosen();
    };
}

TFontNameBox::~TFontNameBox() {
    // The handlers capture this, so they are cleared before the box goes away.
    OnChange = nullptr;
    OnCloseUp = nullptr;
    OnDropDown = nullptr;
    OnDrawItem = nullptr;
}

void TFontNameBox::showMark() {
    const int at = Items()->IndexOf(GetText());
    const bool scalable = at >= 0 && (FontType(at) & kScalableFont);
    if (scalable == markShown_) return;
    markShown_ = scalable;
    SetComboEditGlyph(this, scalable ? scalableMarkPicture().get() : nullptr);
}

int TFontNameBox::FontType(int index) const {
    return index >= 0 && index < int(types_.size()) ? types_[size_t(index)] : 0;
}

void TFontNameBox::opening() {
    // Within the recent fonts the list starts at the newest.
    if (ItemIndex() >= 0 && ItemIndex() < kRecentFonts && Items()->Count() > 0) SetItemIndex(0);
    if (!preview_) preview_ = std::make_unique<TFontPreview>(nullptr);
    const int shown = std::min(DropDownCount(), Items()->Count());
    // The estimated list height: with 20 items and a drop-down count of 12 it is 12 rows plus 4;
    // an empty list still counts one row.
    const int listHeight = (shown > 0 ? ItemHeight() * shown : ItemHeight()) + 4;
    const TPoint topLeft = ClientToScreen(TPoint(0, 0));
    // If the box's text row, the list and a 6-pixel margin would pass the screen's bottom, the
    // list is taken to open upward.
    droppedUp_ = topLeft.Y + textHeight(Font()) + listHeight + 6 > Screen->Height();
    // At the box's bottom right corner; left of the box where the screen
    // ends; above it when the list opened upward.
    int x = topLeft.X + Width(), y = topLeft.Y + Height();
    if (x + preview_->Width() > Screen->Width()) x = topLeft.X - preview_->Width() - 1;
    if (droppedUp_) y = topLeft.Y - preview_->Height();
    preview_->SetBounds(x, y, preview_->Width(), preview_->Height());
    preview_->ShowSample(GetText());
    preview_->Show();
}

void TFontNameBox::drawItem(int index, TRect r, TOwnerDrawState state) {
    TCanvas* c = Canvas();
    c->FillRect(r);
    if (index < 0 || index >= Items()->Count()) return;
    const std::string name = Items()->Strings(index);
    // Names without the mark start 17 pixels in; after the mark they start 13 in (11 + 2).
    int indent = 15 + 2;
    if (FontType(index) & kScalableFont) {
        drawScalableMark(c, r.Left + 1, r.Top + (r.Height() - kMarkSize) / 2);
        indent = kMarkSize + 2;
    }
    c->Brush()->SetStyle(bsClear);
    c->TextOut(r.Left + indent, r.Top + (r.Height() - c->TextHeight(name)) / 2, name);
    c->Brush()->SetStyle(bsSolid);
    // A line parts the recent fonts from the rest.
    const int recent = RecentCount();
    // The line is drawn for two rows, at the bottom of the last recent row and at the top of the
    // first installed row, so it shows whichever of them is repainted.
    if (recent > 0 && (index == recent - 1 || index == recent)) {
        c->Pen()->SetColor(clBtnShadow);
        const int y = index == recent - 1 ? r.Bottom - 2 : r.Top;
        c->MoveTo(r.Left, y);
        c->LineTo(r.Right, y);
    }
    if (state.Contains(odSelected) && preview_ && preview_->Visible()) preview_->ShowSample(name);
}

void TFontNameBox::SetRecentKey(const std::string& key) { key_ = key.empty() ? std::string(kDefaultKey) : key; }

void TFontNameBox::PopulateFonts() {
    loading_ = true;
    const std::string text = GetText();
    const std::vector<std::string> installed = installedFamilies();
    recent_ = LoadRecentFonts(key_, installed);
    Items()->BeginUpdate();
    Items()->Clear();
    types_.clear();
    for (const TRecentFont& f : recent_) {
        Items()->Add(f.Name);
        types_.push_back(f.Type);
    }
    for (const std::string& n : installed) {
        Items()->Add(n);
        types_.push_back(typeOf(n));
    }
    Items()->EndUpdate();
    // The text read before the rebuild is put back; loading_ keeps this from counting as a choice.
    SetText(text);
    loading_ = false;
    showMark();
}

void TFontNameBox::ShowFont(const std::string& name) {
    loading_ = true;
    if (GetText() != name) {
        SetText(name);
        // A long name shows from its start.
        SetSelStart(0);
    }
    loading_ = false;
    showMark();
}

void TFontNameBox::chosen() {
    if (loading_) return;
    const std::string name = GetText();
    // Only an installed family is a font; what was typed otherwise waits.
    const int at = Items()->IndexOf(name);
    if (name.empty() || at < 0) return;
    // The first entry is the newest already: choosing it changes no list.
    if (at > 0) {
        // The type bits come from the row picked, so a font picked from the installed part takes
        // the type found from the printer's list.
        ChooseRecentFont(recent_, {name, FontType(at)});
        SaveRecentFonts(key_, recent_);
        PopulateFonts();
        // The rebuild moves the rows, so the chosen name is set again for the box to show it.
        SetText(name);
    }
    if (OnFontChosen) OnFontChosen(name);
}

} // namespace designkit
