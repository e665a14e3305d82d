/*
 * Lays out the property toolbars from left to right, advancing x_, and wires the frame toolbar's
 * controls to OnClick. Each control reports its tag, plus a down state, a box text or a colour as
 * needed. The colour buttons go through DropPalette, which holds the dropped button in dropped_
 * and the pending callback in chosen_. The shared palette's OnColorSelected later hands the chosen
 * colour to that callback. The palette and LinePanel share the window as parent, and dropping
 * either one hides the other. Sync reads the selection back into the controls.
 */
#include "report2/designer/FR_FrameToolbar.h"

#include <memory>

#include "Graphics.h"
#include "ScopeExit.h"
#include "SysUtils.h"
#include "designkit/ColorSelector.h"
#include "designkit/DesignKit.h"
#include "designkit/LineStylePanel.h"
#include "report2/designer/FR_DesignerGlyphs.h"

TfrPropertyToolbar::TfrPropertyToolbar(TComponent* owner, const char* name) : TfrToolBar(owner) {
    SetName(name);
    // Panel1 is titled 矩形; any other name is titled 文本.
    Title = std::string(name) == "Panel1" ? "矩形" : "文本";
    Orientation = toHorzOnly;
}

TSpeedButton* TfrPropertyToolbar::AddButton(const char* name, const std::string& hint, int tag, int group) {
    // Each button is 24 wide and advances x_ by the same amount, so controls stand in the order
    // they are added.
    const int width = 24;
    auto* b = new TSpeedButton(this);
    b->SetName(name);
    b->SetParent(this);
    b->SetBounds(x_, 1, width, 24);
    b->SetAlign(alLeft);
    b->SetFlat(true);
    if (auto glyph = frDesignerGlyph(name)) b->SetGlyph(glyph.get());
    b->SetHint(hint);
    b->SetShowHint(true);
    b->SetTag(tag);
    if (group) b->SetGroupIndex(group);
    x_ += width;
    return b;
}

TComboBox* TfrPropertyToolbar::AddBox(const char* name, const std::string& hint, int tag, int width,
                                      const std::vector<std::string>& items) {
    auto* box = new TComboBox(this);
    box->SetName(name);
    box->SetHint(hint);
    box->SetShowHint(true);
    box->SetTag(tag);
    Place(box, width);
    for (const std::string& item : items) box->Items()->Add(item);
    // A number is taken as typed: "1" and Return is 1, not the first item
    // it begins.
    box->SetAutoComplete(false);
    // The handler gives the keyboard back to the page, and a box left with
    // a text that names one of its items reports that item as chosen: that
    // report comes while the box's own text is being applied, and is no
    // second change.
    auto applying = std::make_shared<bool>(false);
    // The applying flag blocks the re-entrant report described above, and ScopeExit clears it even
    // if OnClick throws.
    auto apply = [this, box, tag, applying] {
        if (*applying || !OnClick) return;
        *applying = true;
        ScopeExit done([applying] { *applying = false; });
        OnClick({tag, false, box->GetText()});
    };
    box->OnSelect = [apply](TObject*) { apply(); };
    box->OnKeyDown = [apply](TObject*, Word& key, TShiftState) {
        if (key != VK_RETURN) return;
        // Setting key to 0 consumes the Return; other keys pass through untouched.
        key = 0;
        apply();
    };
    return box;
}

// A box stands on a panel of its own, which the bar lines up as it does
// its buttons.
void TfrPropertyToolbar::Place(TControl* control, int width) {
    // The holder is owned by the bar's owner but parented on the bar. It is 2 pixels wider than
    // the box, which sits 1 pixel in from its edges.
    auto* holder = new TfrTBPanel(Owner());
    holder->SetParent(this);
    holder->SetBounds(x_, 1, width + 2, 24);
    holder->SetAlign(alLeft);
    control->SetParent(holder);
    control->SetBounds(1, 1, width, 22);
    x_ += width + 2;
}

void TfrPropertyToolbar::Gap() {
    // A gap advances x_ by 8 pixels, whatever the separator's own width.
    auto* g = new TfrTBSeparator(Owner());
    g->SetParent(this);
    g->SetLeft(x_);
    g->SetAlign(alLeft);
    x_ += 8;
}

TfrFrameToolbar::TfrFrameToolbar(TComponent* owner, designkit::TColorSelector* palette)
    : TfrPropertyToolbar(owner, "Panel1"), palette_(palette) {
    const struct {
        TSpeedButton** to;
        const char *name, *hint;
    } lines[] = {{&FrB1, "FrB1", "顶框线"}, {&FrB2, "FrB2", "左框线"}, {&FrB3, "FrB3", "底框线"}, {&FrB4, "FrB4", "右框线"}};
    // FrB1 to FrB4 get tags 1 to 4 and groups 10 to 13. A click reports the tag with the button's
    // new down state.
    for (int i = 0; i < 4; ++i) {
        // Each line is a toggle of its own.
        TSpeedButton* b = *lines[i].to = AddButton(lines[i].name, lines[i].hint, i + 1, 10 + i);
        b->SetAllowAllUp(true);
        b->OnClick = [this, b](TObject*) {
            if (OnClick) OnClick({int(b->Tag()), b->Down()});
        };
    }
    // FrB5 and FrB6 (tags 20 and 21) report only their tag.
    FrB5 = AddButton("FrB5", "有框线", 20);
    FrB6 = AddButton("FrB6", "无框线", 21);
    for (TSpeedButton* b : {FrB5, FrB6})
        b->OnClick = [this, b](TObject*) {
            if (OnClick) OnClick({int(b->Tag())});
        };
    Gap();
    ClB1 = AddButton("ClB1", "背景色", 5);
    ClB3 = AddButton("ClB3", "框线色", 19);
    for (TSpeedButton* b : {ClB1, ClB3})
        b->OnClick = [this, b](TObject*) {
            // The palette opens on the stored colour. A pick first updates fill_ or frame_ and the
            // glyph, then reports the tag with the colour.
            DropPalette(b, b == ClB1 ? fill_ : frame_, [this, b](TColor c) {
                showColor(b, c);
                if (OnClick) OnClick({int(b->Tag()), false, {}, c});
            });
        };
    // Before any selection, the bar shows a fill of frClNone and a frame of TColor(0).
    showColor(ClB1, fill_);
    showColor(ClB3, frame_);
    Gap();
    C4 = AddBox("C4", "框线宽", 6, 56, {"0,1", "0,5", "1", "1,5", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
    // The width box starts at 1, which is the third item, not the first.
    C4->SetText("1");
    StB1 = AddButton("StB1", "线型", 0);
    LinePanel = designkit::MakeLineStylePanel(owner, {70, 6 * 20 + 6, 3, 20, 64, 20, "StyleB"}, [this](TSpeedButton* b) {
        if (OnClick) OnClick({int(b->Tag())});
    });
    StB1->OnClick = [this](TObject*) {
        // Over the page, as the palette stands: the window holds them both.
        if (designkit::DropLineStylePanel(LinePanel, StB1, palette_->Parent())) {
            palette_->Hide();
            dropped_ = nullptr;
        }
    };
    palette_->Hide();
    palette_->OnColorSelected = [this](TObject*) {
        dropped_ = nullptr;
        // std::exchange clears chosen_ before the call, so each callback runs at most once. A
        // selection with no pending drop does nothing.
        if (auto chosen = std::exchange(chosen_, nullptr)) chosen(palette_->SelectedColor);
    };
}

void TfrFrameToolbar::ShowColor(TSpeedButton* button, TColor color) {
    button->SetGlyph(frColorButtonGlyph(button->Name(), color, frClNone).get());
}

void TfrFrameToolbar::showColor(TSpeedButton* button, TColor color) {
    (button == ClB1 ? fill_ : frame_) = color;
    ShowColor(button, color);
}

void TfrFrameToolbar::DropPalette(TSpeedButton* button, TColor shown, std::function<void(TColor)> chosen) {
    // A second press on the same button hides the palette and drops the pending callback, so no
    // colour is reported.
    if (palette_->Visible() && dropped_ == button) {
        palette_->Hide();
        dropped_ = nullptr;
        chosen_ = nullptr;
        return;
    }
    LinePanel->Hide();
    dropped_ = button;
    chosen_ = std::move(chosen);
    TWinControl* host = palette_->Parent();
    // The button and the palette have different parents, so the button's top-left is carried
    // through screen coordinates into the palette's parent. The palette then sits 26 pixels below
    // it.
    const TPoint at = host->ScreenToClient(button->ClientToScreen({0, 0}));
    palette_->SetBounds(at.X, at.Y + 26, palette_->Width(), palette_->Height());
    palette_->SetSelectedColor(shown);
    palette_->Show();
    palette_->BringToFront();
}

void TfrFrameToolbar::HideDrops() {
    palette_->Hide();
    LinePanel->Hide();
    dropped_ = nullptr;
    chosen_ = nullptr;
}

void TfrFrameToolbar::Sync(const TfrDesignSurface& s) {
    const std::vector<TfrView*> sel = s.Selection();
    const bool reportPage = s.Page() && s.Page()->Type != ptDialog;
    const bool bandAlone = sel.size() == 1 && sel.front()->Typ == gtBand;
    // Example: a band selected alone disables the bar, while a band together with another object
    // enables it.
    const bool on = reportPage && !sel.empty() && !bandAlone;
    for (TControl* c : std::initializer_list<TControl*>{FrB1, FrB2, FrB3, FrB4, FrB5, FrB6, ClB1, ClB3, C4, StB1})
        c->SetEnabled(on);
    if (sel.size() == 1 && !bandAlone) {
        const TfrView* v = sel.front();
        // The FrameTyp bits are 8 top, 4 left, 2 bottom and 1 right. Example: FrameTyp 10 (8+2)
        // sets top and bottom down.
        FrB1->SetDown(v->FrameTyp & 8);
        FrB2->SetDown(v->FrameTyp & 4);
        FrB3->SetDown(v->FrameTyp & 2);
        FrB4->SetDown(v->FrameTyp & 1);
        // The template keeps a width in thousandths of a pixel.
        C4->SetText(designkit::PlainDigits(v->FrameWidth, 3));
        showColor(ClB1, v->FillColor);
        showColor(ClB3, v->FrameColor);
    } else if (sel.size() > 1) {
        for (TSpeedButton* b : {FrB1, FrB2, FrB3, FrB4}) b->SetDown(false);
        C4->SetText("1");
        showColor(ClB1, TColor(0));
    }
}
