#include "report2/designer/FR_FrameToolbar.h"

#include <memory>

#include "Graphics.h"
#include "SysUtils.h"

namespace {

// The colour under a button's caption, as a bar across its foot; no
// colour leaves the bar in the button's face.
std::unique_ptr<TBitmap> ColorBar(TColor color) {
    auto b = std::make_unique<TBitmap>();
    b->SetSize(16, 16);
    TCanvas* c = b->Canvas();
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(TRect(0, 0, 16, 16));
    if (color != frClNone) {
        c->Brush()->SetColor(color);
        c->FillRect(TRect(1, 12, 15, 16));
    }
    return b;
}

} // namespace

TfrFrameToolbar::TfrFrameToolbar(TComponent* owner, designkit::TColorSelector* palette)
    : TPanel(owner), palette_(palette) {
    SetName("Panel1");
    SetCaption("");
    SetHeight(28);
    int x = 2;
    auto button = [&](const char* name, const std::string& caption, const std::string& hint, int tag, int w = 26) {
        auto* b = new TSpeedButton(this);
        b->SetName(name);
        b->SetParent(this);
        b->SetBounds(x, 2, w, 24);
        b->SetCaption(caption);
        b->SetHint(hint);
        b->SetShowHint(true);
        b->SetTag(tag);
        x += w + 1;
        return b;
    };
    const struct {
        TSpeedButton** to;
        const char *name, *caption, *hint;
    } lines[] = {{&FrB1, "FrB1", "顶", "顶框线"},
                 {&FrB2, "FrB2", "左", "左框线"},
                 {&FrB3, "FrB3", "底", "底框线"},
                 {&FrB4, "FrB4", "右", "右框线"}};
    for (int i = 0; i < 4; ++i) {
        TSpeedButton* b = *lines[i].to = button(lines[i].name, lines[i].caption, lines[i].hint, i + 1);
        // Each line is a toggle of its own.
        b->SetGroupIndex(10 + i);
        b->SetAllowAllUp(true);
        b->OnClick = [this, b](TObject*) {
            if (OnClick) OnClick({int(b->Tag()), b->Down()});
        };
    }
    FrB5 = button("FrB5", "全框", "有框线", 20, 38);
    FrB6 = button("FrB6", "无框", "无框线", 21, 38);
    for (TSpeedButton* b : {FrB5, FrB6})
        b->OnClick = [this, b](TObject*) {
            if (OnClick) OnClick({int(b->Tag())});
        };
    x += 6;
    ClB1 = button("ClB1", "底色", "背景色", 5, 48);
    ClB3 = button("ClB3", "线色", "框线色", 19, 48);
    for (TSpeedButton* b : {ClB1, ClB3}) b->OnClick = [this, b](TObject*) { colorPressed(b); };
    showColor(ClB1, fill_);
    showColor(ClB3, frame_);
    x += 6;
    C4 = new TComboBox(this);
    C4->SetName("C4");
    C4->SetParent(this);
    C4->SetBounds(x, 3, 56, 22);
    C4->SetHint("框线宽");
    C4->SetShowHint(true);
    C4->SetTag(6);
    for (const char* w : {"0,1", "0,5", "1", "1,5", "2"}) C4->Items()->Add(w);
    for (int w = 3; w <= 10; ++w) C4->Items()->Add(std::to_string(w));
    C4->SetText("1");
    auto width = [this] {
        if (OnClick) OnClick({6, false, C4->GetText()});
    };
    C4->OnSelect = [width](TObject*) { width(); };
    C4->OnKeyDown = [width](TObject*, Word& key, TShiftState) {
        if (key != VK_RETURN) return;
        key = 0;
        width();
    };
    palette_->Hide();
    palette_->OnColorSelected = [this](TObject*) {
        TSpeedButton* b = std::exchange(dropped_, nullptr);
        if (!b) return;
        showColor(b, palette_->SelectedColor);
        if (OnClick) OnClick({int(b->Tag()), false, {}, palette_->SelectedColor});
    };
}

void TfrFrameToolbar::showColor(TSpeedButton* button, TColor color) {
    (button == ClB1 ? fill_ : frame_) = color;
    button->SetGlyph(ColorBar(color).get());
}

// A second press on the button that dropped the palette takes it away.
void TfrFrameToolbar::colorPressed(TSpeedButton* button) {
    if (palette_->Visible() && dropped_ == button) {
        palette_->Hide();
        dropped_ = nullptr;
        return;
    }
    dropped_ = button;
    TWinControl* host = palette_->Parent();
    const TPoint at = host->ScreenToClient(button->ClientToScreen({0, 0}));
    palette_->SetBounds(at.X, at.Y + 26, palette_->Width(), palette_->Height());
    palette_->SetSelectedColor(button == ClB1 ? fill_ : frame_);
    palette_->Show();
    palette_->BringToFront();
}

void TfrFrameToolbar::Sync(const TfrDesignSurface& s) {
    const std::vector<TfrView*> sel = s.Selection();
    const bool reportPage = s.Page() && s.Page()->Type != ptDialog;
    const bool bandAlone = sel.size() == 1 && sel.front()->Typ == gtBand;
    const bool on = reportPage && !sel.empty() && !bandAlone;
    for (TControl* c : std::initializer_list<TControl*>{FrB1, FrB2, FrB3, FrB4, FrB5, FrB6, ClB1, ClB3, C4})
        c->SetEnabled(on);
    if (sel.size() == 1 && !bandAlone) {
        const TfrView* v = sel.front();
        FrB1->SetDown(v->FrameTyp & 8);
        FrB2->SetDown(v->FrameTyp & 4);
        FrB3->SetDown(v->FrameTyp & 2);
        FrB4->SetDown(v->FrameTyp & 1);
        C4->SetText(FloatToStrF(v->FrameWidth, ffGeneral, 2, 2));
        showColor(ClB1, v->FillColor);
        showColor(ClB3, v->FrameColor);
    } else if (sel.size() > 1) {
        for (TSpeedButton* b : {FrB1, FrB2, FrB3, FrB4}) b->SetDown(false);
        C4->SetText("1");
        showColor(ClB1, TColor(0));
    }
}
