/*
 * Holds the designer's font and colour controls. The font box builds its list from screen and
 * printer families, filtered by the chosen options, draws each name in its own face with a
 * TrueType or device mark, and reports a changed face through OnFontChange. The colour parts stack
 * up as follows. TRMColorButton paints its colour into its glyph. TRMColorPicker lays out an
 * automatic button, 40 preset colours and a custom one. TRMColorPickDlg is a borderless form
 * holding a picker. TRMColorPickerButton drops that form below itself. Picking a colour closes the
 * form, which then hands the colour back to the button and fires OnColorChange.
 */
#include "report/designer/RM_DsgCtrls.h"

#include <algorithm>

#include "Dialogs.h"
#include "Gbk.h"
#include "OwnerDrawCombo.h"
#include "Printers.h"
#include "Screen.h"
#include "SysUtils.h"
#include "report/model/RM_Utils.h"

// ---------------------------------------------------------------- fonts

bool RMFontPasses(const TRMFontFamily& f, TFontListOptions o) {
    // Each option rejects on its own test, and a family is kept only when no option rejects it.
    // Charset 2 counts as a symbol font here.
    if (o.Contains(rmfoAnsiOnly) && f.Charset != 0) return false;
    if (o.Contains(rmfoTrueTypeOnly) && !(f.Type & rmftTrueType)) return false;
    if (o.Contains(rmfoFixedPitchOnly) && !f.FixedPitch) return false;
    if (o.Contains(rmfoOEMFontsOnly) && f.Charset != kOemCharset) return false;
    if (o.Contains(rmfoNoOEMFonts) && f.Charset == kOemCharset) return false;
    if (o.Contains(rmfoNoSymbolFonts) && f.Charset == 2) return false;
    if (o.Contains(rmfoScalableOnly) && (f.Type & rmftRaster)) return false;
    return true;
}

std::vector<TRMFontFamily> RMFilterFonts(const std::vector<TRMFontFamily>& screen,
                                         const std::vector<TRMFontFamily>& printer, TFontDevice device,
                                         TFontListOptions options) {
    // A family is skipped if a family of the same name is already kept. Because screen families
    // are taken first, a face on both devices keeps its screen entry, without the device flag.
    std::vector<TRMFontFamily> out;
    auto take = [&](const std::vector<TRMFontFamily>& from) {
        for (const TRMFontFamily& f : from) {
            // Duplicates are checked against the kept list only, so a same-named family that
            // failed the options once is tested again when it comes from the other device.
            if (std::any_of(out.begin(), out.end(), [&](const TRMFontFamily& o) { return o.Name == f.Name; }))
                continue;
            if (RMFontPasses(f, options)) out.push_back(f);
        }
    };
    if (device == rmfdScreen || device == rmfdBoth) take(screen);
    if (device == rmfdPrinter || device == rmfdBoth) take(printer);
    return out;
}

namespace {

// Type, charset and pitch come from FontFamilyInfo for that name.
TRMFontFamily Family(const std::string& name, bool printer) {
    const TFontFamilyInfo info = FontFamilyInfo(name);
    TRMFontFamily f{name, info.Type, info.Charset, info.FixedPitch};
    // A printer's own faces are its device fonts.
    if (printer && !(f.Type & rmftTrueType)) f.Type |= rmftDevice;
    return f;
}

std::vector<TRMFontFamily> ScreenFamilies() {
    std::vector<TRMFontFamily> v;
    TStrings* names = Screen->Fonts();
    for (int i = 0; i < names->Count(); ++i) v.push_back(Family(names->Strings(i), false));
    return v;
}

std::vector<TRMFontFamily> PrinterFamilies() {
    std::vector<TRMFontFamily> v;
    // No printer to ask is no printer font.
    try {
        // An empty printer list, or any exception while asking, gives no printer families.
        if (Printer()->Printers().empty()) return v;
        TStrings* names = Printer()->Fonts();
        for (int i = 0; i < names->Count(); ++i) v.push_back(Family(names->Strings(i), true));
    } catch (const std::exception&) {
        v.clear();
    }
    return v;
}

// Measures on an 8×8 bitmap's canvas, so no window needs to exist.
int TextHeight(const std::string& face, int size, const std::string& text) {
    TBitmap b;
    b.SetSize(8, 8);
    b.Canvas()->Font()->SetName(face);
    b.Canvas()->Font()->SetSize(size);
    return b.Canvas()->TextHeight(text);
}

} // namespace

TRMFontComboBox::TRMFontComboBox(TComponent* owner) : TComboBox(owner) {
    trueType_ = RMLoadBitmap("RM_TRUETYPE_FNT");
    device_glyph_ = RMLoadBitmap("RM_DEVICE_FNT");
    // Drawn with their see-through colour left out.
    for (TBitmap* g : {trueType_.get(), device_glyph_.get()}) g->SetTransparent(true);
    SetSorted(true);
    SetDropDownCount(18);
    // Rows are tall enough for both a size-16 Arial letter and the TrueType mark plus one pixel.
    itemHeight_ = std::max(TextHeight("Arial", 16, "a"), trueType_->Height() + 1);
    SetItemHeight(itemHeight_);
    SetComboDroppedWidth(this, 240);
    // The closed box shows the mark of the chosen face before its name.
    SetComboEditDrawn(this, trueType_->Width() + 6);
    OnDrawItem = [this](TWinControl*, int index, TRect rect, TOwnerDrawState state) { drawItem(index, rect, state); };
    OnMeasureItem = [this](TWinControl*, int, int& h) { h = itemHeight_; };
    OnChange = [this](TObject*) { textChanged(); };
    OnSelect = [this](TObject*) { fontChange(); };
    // Enter is swallowed, the typed text is matched to an item, and the face is reported only if
    // an item ended up selected.
    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key != VK_RETURN) return;
        key = 0;
        textChanged();
        if (ItemIndex() >= 0) fontChange();
    };
    populate();
}

// reloading_ stays true while refilling, which keeps textChanged and fontChange quiet. The
// previous name is then put back; if it is no longer listed, the text differs and the change is
// reported.
void TRMFontComboBox::populate() {
    const std::string name = GetText();
    reloading_ = true;
    Items()->BeginUpdate();
    Items()->Clear();
    types_.clear();
    const bool screen = device_ == rmfdScreen || device_ == rmfdBoth;
    const bool printer = device_ == rmfdPrinter || device_ == rmfdBoth;
    for (const TRMFontFamily& f : RMFilterFonts(screen ? ScreenFamilies() : std::vector<TRMFontFamily>{},
                                                printer ? PrinterFamilies() : std::vector<TRMFontFamily>{}, device_,
                                                options_)) {
        Items()->Add(f.Name);
        // Each name maps to its type flags, plus rmftNotSymbol unless its charset is 2. FontType
        // and drawItem read this map.
        types_[f.Name] = f.Type | (f.Charset != 2 ? rmftNotSymbol : 0);
    }
    Items()->EndUpdate();
    SetText("");
    reloading_ = false;
    SetFontName(name);
    if (GetText() != name) fontChange();
}

void TRMFontComboBox::Reset() { populate(); }

void TRMFontComboBox::SetDevice(TFontDevice v) {
    if (v == device_) return;
    device_ = v;
    Reset();
}

void TRMFontComboBox::SetOptions(TFontListOptions v) {
    if (v == options_) return;
    options_ = v;
    Reset();
}

// Adds or removes only the TrueType option; SetOptions refills the list only when the set actually
// changed.
void TRMFontComboBox::SetTrueTypeOnly(bool v) {
    TFontListOptions o = options_;
    if (v)
        o << rmfoTrueTypeOnly;
    else
        o >> rmfoTrueTypeOnly;
    SetOptions(o);
}

// Returns 0 for an index out of range or a name missing from the map.
int TRMFontComboBox::FontType(int index) const {
    if (index < 0 || index >= Items()->Count()) return 0;
    auto it = types_.find(Items()->Strings(index));
    return it == types_.end() ? 0 : it->second;
}

void TRMFontComboBox::SetFontName(const std::string& name) {
    // Nothing to do when the name is already shown and is either empty or matched to an item.
    if (name == GetText() && (name.empty() || ItemIndex() >= 0)) return;
    // exchange saves the caller's flag, so a call made while populating leaves reloading_ as the
    // caller set it.
    const bool was = std::exchange(reloading_, true);
    int found = -1;
    for (int i = 0; i < Items()->Count() && found < 0; ++i)
        if (SameText(Items()->Strings(i), name)) found = i;
    // The search ignores case. An unknown name clears the selection in drop-down-list style, and
    // is otherwise left as typed text.
    if (found >= 0)
        SetItemIndex(found);
    else if (Style() == csDropDownList)
        SetItemIndex(-1);
    else
        SetText(name);
    reloading_ = was;
    fontChange();
}

void TRMFontComboBox::textChanged() {
    // In drop-down-list style there is no typed text to follow.
    if (reloading_ || Style() == csDropDownList) return;
    const std::string text = GetText();
    for (int i = 0; i < Items()->Count(); ++i)
        if (SameText(Items()->Strings(i), text)) {
            // The box completes what is typed as it goes: the name is taken
            // on Enter (or a pick from the list), not at every letter.
            if (i != ItemIndex() || Items()->Strings(i) != text) {
                // Selecting the item with reloading_ set keeps this step from reporting a face
                // change.
                reloading_ = true;
                SetItemIndex(i);
                reloading_ = false;
            }
            return;
        }
}

void TRMFontComboBox::fontChange() {
    // Stays quiet while refilling or while the component is being loaded.
    if (reloading_ || ComponentState().Contains(csLoading)) return;
    if (OnFontChange) OnFontChange();
}

void TRMFontComboBox::drawItem(int index, const TRect& r, TOwnerDrawState state) {
    TCanvas* c = Canvas();
    if (!c) return;
    c->FillRect(r);
    if (index < 0 || index >= Items()->Count()) return;
    const int type = FontType(index);
    // The TrueType mark takes precedence over the device mark; other faces get no mark.
    TBitmap* glyph = (type & rmftTrueType) ? trueType_.get() : (type & rmftDevice) ? device_glyph_.get() : nullptr;
    // Without a mark, the text still starts 21 px in, so names line up with marked ones.
    int textLeft = r.Left + 15 + 6;
    if (glyph && !glyph->Empty()) {
        c->Draw(r.Left + 2, r.Top + (r.Height() - glyph->Height()) / 2, glyph);
        textLeft = r.Left + glyph->Width() + 6;
    }
    const std::string name = Items()->Strings(index);
    if (!state.Contains(odComboBoxEdit)) {
        // Each name in its own face, large enough to judge it.
        c->Font()->SetName(name);
        c->Font()->SetSize(16);
        // The charset becomes 134 when RMChineseFontSizes is set and the name's first byte in GBK
        // is a DBCS lead byte; otherwise it is 0.
        c->Font()->SetCharset(RMChineseFontSizes && !name.empty() && IsDBCSLeadByte(uint8_t(Utf8ToGbk(name)[0]))
                                  ? uint8_t(134)
                                  : uint8_t(0));
    }
    // A clear brush keeps the text from painting over the row's fill.
    c->Brush()->SetStyle(bsClear);
    c->TextOut(textLeft, r.Top + (r.Height() - c->TextHeight(name)) / 2, name);
    c->Brush()->SetStyle(bsSolid);
}

// ---------------------------------------------------------------- colours

const std::array<TRMPickerColor, 40>& RMPickerColors() {
    // The order is row by row for the picker's grid of 8 columns and 5 rows, where entry i sits at
    // column i % 8 and row i / 8.
    static const std::array<TRMPickerColor, 40> table = {{
        {0x000000, "Black"},        {0x003399, "Brown"},          {0x003333, "Olive Green"}, {0x003300, "Dark Green"},
        {0x663300, "Dark Teal"},    {0x800000, "Dark blue"},      {0x993333, "Indigo"},      {0x333333, "Gray-80%"},
        {0x000080, "Dark Red"},     {0x0066FF, "Orange"},         {0x008080, "Dark Yellow"}, {0x008000, "Green"},
        {0x808000, "Teal"},         {0xFF0000, "Blue"},           {0x996666, "Blue-Gray"},   {0x808080, "Gray-50%"},
        {0x0000FF, "Red"},          {0x0099FF, "Light Orange"},   {0x00CC99, "Lime"},        {0x669933, "Sea Green"},
        {0xCCCC33, "Aqua"},         {0xFF6633, "Light Blue"},     {0x800080, "Violet"},      {0x969696, "Grey-40%"},
        {0xFF00FF, "Pink"},         {0x00CCFF, "Gold"},           {0x00FFFF, "Yellow"},      {0x00FF00, "Bright Green"},
        {0xFFFF00, "Turquoise"},    {0xFFCC00, "Sky Blue"},       {0x663399, "Plum"},        {0xC0C0C0, "Gray-25%"},
        {0xCC99FF, "Rose"},         {0x99CCFF, "Tan"},            {0x99FFFF, "Light Yellow"}, {0xCCFFCC, "Light Green"},
        {0xFFFFCC, "Light Turquoise"}, {0xFFCC99, "Pale Blue"},   {0xFF99CC, "Lavender"},    {0xFFFFFF, "White"},
    }};
    return table;
}

namespace {

// The see-through colour of the faces drawn here.
constexpr TColor kSeeThrough = clOlive;

// clNone and clDefault are drawn as an empty outline instead of a filled swatch.
bool RealColor(TColor c) { return c != clNone && c != clDefault; }

} // namespace

TRMColorButton::TRMColorButton(TComponent* owner) : TSpeedButton(owner) { SetFlat(true); }

void TRMColorButton::SetColor(TColor c) {
    // The first call always paints, because no glyph exists yet.
    if (c == color_ && Glyph() && !Glyph()->Empty()) return;
    color_ = c;
    repaintFace();
}

void TRMColorButton::SetBaseGlyph(std::unique_ptr<TBitmap> glyph) {
    base_ = std::move(glyph);
    // An empty bitmap is treated as having no picture.
    if (base_ && base_->Empty()) base_.reset();
    repaintFace();
}

void TRMColorButton::SetBounds(int left, int top, int width, int height) {
    const bool resized = width != Width() || height != Height();
    TSpeedButton::SetBounds(left, top, width, height);
    // Repaints only on a change of size, because the glyph's size depends on the button's size.
    if (resized) repaintFace();
}

void TRMColorButton::SetEnabled(bool v) {
    if (v == Enabled()) return;
    TSpeedButton::SetEnabled(v);
    repaintFace();
}

void TRMColorButton::repaintFace() {
    const int w = Width(), h = Height();
    // A button 4 px or smaller in either direction is left as it is.
    if (w <= 4 || h <= 4) return;
    // A disabled button shows its colour grey.
    const TColor color = Enabled() ? color_ : TColor(0x808080);
    // The margin is a fifth of the height; it sets the swatch size below.
    const int a = h / 5;
    auto glyph = std::make_unique<TBitmap>();
    TCanvas* c = glyph->Canvas();
    // The glyph is first filled with the olive see-through colour, so only the swatch and the
    // picture show on the button.
    auto fill = [&](int gw, int gh) {
        glyph->SetSize(gw, gh);
        c->Brush()->SetColor(kSeeThrough);
        c->FillRect(TRect(0, 0, gw, gh));
        c->Pen()->SetColor(clGray);
    };
    auto swatch = [&](const TRect& r) {
        if (RealColor(color)) {
            c->Brush()->SetColor(color);
            c->Rectangle(r);
        } else {
            c->Brush()->SetStyle(bsClear);
            c->Rectangle(r);
            c->Brush()->SetStyle(bsSolid);
        }
    };
    if (base_) {
        // The picture over a bar of the colour.
        fill(18, 22);
        c->Draw(1, 0, base_.get());
        swatch(TRect(0, 17, 18, 21));
    } else if (!Caption().empty()) {
        // Caption case: a square of at least 6. With a height of 20, the margin is 4 and the side
        // is max(6, 10) = 10, so the glyph is 11×11.
        const int side = std::max(6, h - 2 * a - 2);
        fill(side + 1, side + 1);
        swatch(TRect(0, 0, side, side));
    } else {
        // Plain case: a 20×20 button with a margin of 4 gets a 12×12 swatch.
        fill(w - 2 * a, h - 2 * a);
        swatch(TRect(0, 0, w - 2 * a, h - 2 * a));
    }
    glyph->SetTransparentColor(kSeeThrough);
    SetGlyph(glyph.get());
}

namespace {

// The colour chosen last in the colour dialog, offered by every picker of
// the process; until then the dialog's own first colour.
TColor& lastDialogColour() {
    // Initialised on first use from a new colour dialog; shared by every picker in the process
    // from then on.
    static TColor colour = TColorDialog(nullptr).Color();
    return colour;
}

} // namespace

TRMColorPicker::TRMColorPicker(TComponent* owner, TColor chosen, TColor automatic, const std::string& autoCaption,
                               const std::string& moreCaption)
    : TPanel(owner), chosen_(chosen), automatic_(automatic) {
    SetCaption("");
    SetBevelOuter(bvRaised);
    SetBounds(0, 0, 170, 156);
    auto button = [this](int x, int y, int w, int h) {
        auto* b = new TRMColorButton(this);
        b->SetParent(this);
        // All buttons of a picker share group 1, so only one is down at a time.
        b->SetGroupIndex(1);
        b->SetBounds(x, y, w, h);
        b->OnClick = [this, b](TObject*) { choose(b); };
        return b;
    };
    AutoButton = button(5, 4, 160, 20);
    AutoButton->SetName("AutoButton");
    AutoButton->SetTag(100);
    AutoButton->SetCaption(autoCaption);
    AutoButton->SetColor(automatic);
    const auto& table = RMPickerColors();
    for (int i = 0; i < 40; ++i) {
        // Example: entry 9 lands at x 25, y 50, in the second column of the second row.
        TRMColorButton* b = button(i % 8 * 20 + 5, i / 8 * 20 + 30, 20, 20);
        b->SetName("ColorButton" + std::to_string(i));
        b->SetColor(table[size_t(i)].Color);
        b->SetHint(table[size_t(i)].Name);
        b->SetShowHint(true);
        ColorButtons.push_back(b);
    }
    CustomButton = button(5, 130, 20, 20);
    CustomButton->SetName("CustomButton");
    CustomButton->SetColor(lastDialogColour());
    MoreButton = new TSpeedButton(this);
    MoreButton->SetName("MoreButton");
    MoreButton->SetParent(this);
    MoreButton->SetFlat(true);
    MoreButton->SetBounds(25, 130, 140, 20);
    MoreButton->SetCaption(moreCaption);
    // OnDialog brackets the dialog, so the drop-down form does not close when the dialog takes the
    // focus. On OK the colour becomes the shared last colour, goes on the custom button, and is
    // chosen.
    MoreButton->OnClick = [this](TObject*) {
        TColorDialog dlg(this);
        dlg.SetColor(CustomButton->Color());
        if (OnDialog) OnDialog(true);
        const bool ok = dlg.Execute();
        if (OnDialog) OnDialog(false);
        if (!ok) return;
        lastDialogColour() = dlg.Color();
        CustomButton->SetColor(dlg.Color());
        CustomButton->SetDown(true);
        choose(CustomButton);
    };
}

void TRMColorPicker::SetAutoColor(TColor c) {
    automatic_ = c;
    AutoButton->SetColor(c);
}

// Presses the first preset button with that colour; otherwise the custom button takes the colour.
// No choice is reported.
void TRMColorPicker::PressColor(TColor color) {
    for (TRMColorButton* b : ColorButtons)
        if (b->Color() == color) {
            b->SetDown(true);
            return;
        }
    CustomButton->SetColor(color);
    CustomButton->SetDown(true);
}

// Records the colour and whether it came from the automatic button, then tells the owner.
void TRMColorPicker::choose(TRMColorButton* b) {
    chosen_ = b->Color();
    autoChosen_ = b == AutoButton;
    if (OnChosen) OnChosen();
}

TRMColorPickDlg::TRMColorPickDlg(TRMColorPickerButton* button, TColor chosen, TColor automatic,
                                 const std::string& autoCaption, const std::string& moreCaption)
    : TForm(nullptr), button_(button) {
    SetName("RMColorPickDlg");
    SetBorderStyle(bsNone);
    SetBorderIcons({});
    // Key preview lets this form see keys before the picker's buttons do.
    SetKeyPreview(true);
    Picker = new TRMColorPicker(this, chosen, automatic, autoCaption, moreCaption);
    Picker->SetName("Picker");
    Picker->SetParent(this);
    Picker->SetBounds(0, 0, Picker->Width(), Picker->Height());
    SetClientWidth(Picker->Width());
    SetClientHeight(Picker->Height());
    Picker->OnChosen = [this] {
        TargetColor = Picker->ChosenColor();
        Ok = true;
        Close();
    };
    Picker->OnDialog = [this](bool open) { dialogOpen_ = open; };
    // Escape closes without Ok, so the button keeps its colour. Return accepts the picker's
    // current colour.
    OnKeyDown = [this](TObject*, Word& key, TShiftState) {
        if (key == VK_ESCAPE) {
            Close();
        } else if (key == VK_RETURN) {
            TargetColor = Picker->ChosenColor();
            Ok = true;
            Close();
        }
        key = 0;
    };
}

void TRMColorPickDlg::DoShow() {
    TForm::DoShow();
    // When string 47444 is not empty, it gives the form's font name.
    if (!RMLoadStr(47444).empty()) Font()->SetName(RMLoadStr(47444));
    // Ok is reset on each show, and the button for the target colour is pressed.
    Ok = false;
    Picker->PressColor(TargetColor);
}

void TRMColorPickDlg::Deactivate() {
    TForm::Deactivate();
    // Clicking anywhere else puts the picker away; the colour dialog it
    // opened does not.
    if (!dialogOpen_ && Visible()) Close();
}

void TRMColorPickDlg::DoClose(TCloseAction& action) {
    TForm::DoClose(action);
    // caFree makes the form free itself after closing.
    action = caFree;
    // Acts only if the button still points at this form. The pointer is cleared before picked
    // runs, so the button no longer sees a drop-down.
    if (button_ && button_->dropped_ == this) {
        button_->dropped_ = nullptr;
        // The keys go back to the window the picker dropped from.
        if (TCustomForm* form = button_->GetParentForm(); form && form->Visible()) form->SetFocus();
        if (Ok) button_->picked(this);
    }
}

TRMColorPickerButton::TRMColorPickerButton(TComponent* owner) : TPanel(owner) {
    SetCaption("");
    SetBevelOuter(bvNone);
    AutoCaption = RMLoadStr(47229);
    MoreColorsCaption = RMLoadStr(47230);
    ColorButton = new TRMColorButton(this);
    ColorButton->SetParent(this);
    ColorButton->SetFlat(true);
    ArrowButton = new TSpeedButton(this);
    ArrowButton->SetParent(this);
    ArrowButton->SetFlat(true);
    std::unique_ptr<TBitmap> arrow = RMLoadBitmap("RM_DROPDOWN");
    if (!arrow->Empty()) ArrowButton->SetGlyph(arrow.get());
    ColorButton->OnClick = [this](TObject*) {
        if (OnColorChange) OnColorChange(this);
    };
    ArrowButton->OnClick = [this](TObject*) { DropDown(); };
    // The width follows from the height, so 22 high gives 34 wide.
    SetBounds(0, 0, 34, 22);
    SetColorType(rmptFont);
    autoColor_ = 0;
    SetCurrentColor(0);
}

TRMColorPickerButton::~TRMColorPickerButton() {
    // An open drop-down is freed with its button; dropped_ is cleared first.
    if (TRMColorPickDlg* d = std::exchange(dropped_, nullptr)) delete d;
}

void TRMColorPickerButton::SetBounds(int left, int top, int width, int height) {
    // As wide as a square of the height and the arrow.
    TPanel::SetBounds(left, top, height + 12, height);
    if (ColorButton) ColorButton->SetBounds(0, 0, height, height);
    if (ArrowButton) ArrowButton->SetBounds(height, 0, 12, height);
}

void TRMColorPickerButton::SetCurrentColor(TColor c) {
    current_ = c;
    ColorButton->SetColor(c);
}

void TRMColorPickerButton::SetColorType(TRMColorType t) {
    if (t == type_) return;
    type_ = t;
    // Both tables are indexed by the colour type. The last type has no picture, so its button
    // draws the plain swatch.
    static const char* const kGlyphs[] = {"RM_FONTCOLOR", "RM_LINECOLOR", "RM_FILLCOLOR", "RM_HIGHLIGHTCOLOR", ""};
    static const TColor kAuto[] = {clWindowText, clWindow, clNone, clWindow, clWindow};
    autoColor_ = kAuto[t];
    ColorButton->SetBaseGlyph(*kGlyphs[t] ? RMLoadBitmap(kGlyphs[t]) : nullptr);
}

void TRMColorPickerButton::SetFlat(bool v) {
    flat_ = v;
    ColorButton->SetFlat(v);
    ArrowButton->SetFlat(v);
}

void TRMColorPickerButton::UpdateButtonsEnabled() {
    // Copies the panel's enabled state to both buttons; a disabled colour button repaints grey.
    ColorButton->SetEnabled(Enabled());
    ArrowButton->SetEnabled(Enabled());
}

void TRMColorPickerButton::DropDown() {
    // BeforeDropDown runs before the form is built, so it can still change TargetColor.
    if (BeforeDropDown) BeforeDropDown(this);
    // Any earlier drop-down is freed first, so at most one is open per button.
    delete std::exchange(dropped_, nullptr);
    auto* dlg = new TRMColorPickDlg(this, current_, autoColor_, AutoCaption, MoreColorsCaption);
    dlg->TargetColor = TargetColor;
    if (TCustomForm* form = GetParentForm()) dlg->SetOwnerForm(form);
    // The form opens just below the button's bottom-left corner, in screen coordinates.
    const TPoint at = ClientToScreen({0, Height()});
    dlg->SetBounds(at.X, at.Y, dlg->Width(), dlg->Height());
    dropped_ = dlg;
    dlg->Show();
    dlg->SetFocus();
}

// Called from the form's DoClose only after an accepted pick. It takes the colour and the
// automatic flag, shows the colour, and fires OnColorChange.
void TRMColorPickerButton::picked(TRMColorPickDlg* dlg) {
    TargetColor = dlg->TargetColor;
    autoChosen_ = dlg->Picker->AutoChosen();
    SetCurrentColor(dlg->TargetColor);
    if (OnColorChange) OnColorChange(this);
}
