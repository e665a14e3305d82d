/*
 * Backs the picture dialog: the picture is kept as its file's bytes in Bytes, and graphic_ is
 * decoded from them only for drawing. Loading, pasting and clearing each go through setBytes,
 * which replaces both and repaints. paint then places the graphic with PictureRect.
 */
#include "designkit/PictureEditor.h"

#include "Build.h"
#include "Clipbrd.h"
#include "Dialogs.h"
#include "Graphics.h"
#include "Jpeg.h"
#include "SysUtils.h"

namespace designkit {

namespace {

// a * b / c rounded to the nearest whole number, without overflow for
// any picture or box size.
int mulDivRound(int a, int b, int c) {
    // A zero divisor, as from a picture of zero width or height, gives 0 instead. Adding c / 2
    // first rounds halves up: 200 * 200 / 400 gives (40000 + 200) / 400 = 100.
    if (c == 0) return 0;
    const int64_t p = int64_t(a) * int64_t(b);
    return int((p + c / 2) / c);
}

} // namespace

// A picture that fits both ways is centred unscaled: 100x50 in 200x150 gives {50, 50, 150, 100}.
// Otherwise a wide one takes the box width and a tall one the box height: 400x200 in 200x150 gives
// height 200 * 200 / 400 = 100.
TRect PictureRect(int pw, int ph, int bw, int bh, TPictureFit fit) {
    if (pw <= bw && ph <= bh) {
        const int x = (bw - pw) / 2, y = (bh - ph) / 2;
        return TRect{x, y, x + pw, y + ph};
    }
    if (fit == TPictureFit::FillBox) return TRect{0, 0, bw, bh};
    if (pw > ph) return TRect{0, 0, bw, mulDivRound(ph, bw, pw)};
    return TRect{0, 0, mulDivRound(pw, bh, ph), bh};
}

std::unique_ptr<TGraphic> DecodePicture(const std::string& b) {
    auto at = [&](size_t i) { return i < b.size() ? uint8_t(b[i]) : uint8_t(0); };
    std::unique_ptr<TGraphic> g;
    // The kind is chosen by the leading bytes alone, and `at` reads past the end as 0.
    // Unrecognised bytes, including an empty string, return nullptr before any loader runs.
    if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M')
        g = std::make_unique<TBitmap>();
    else if (at(0) == 0xFF && at(1) == 0xD8)
        g = std::make_unique<TJPEGImage>();
    else if (b.size() > 4 && at(0) == 0 && at(1) == 0 && at(2) == 1 && at(3) == 0)
        g = std::make_unique<TIcon>();
    else
        return nullptr;
    // A loader's exception becomes nullptr, so damaged bytes leave no graphic while Bytes is kept.
    try {
        TMemoryStream m;
        m.WriteBuffer(b);
        m.SetPosition(0);
        g->LoadFromStream(m);
    } catch (const Exception&) {
        return nullptr;
    }
    // A graphic that loaded with no area counts as none, like bytes that do not load.
    if (g->Empty() || g->Width() <= 0 || g->Height() <= 0) return nullptr;
    return g;
}

TPictureEditor::TPictureEditor(TPictureEditorTexts texts) : TForm(nullptr), texts_(std::move(texts)) {
    SetName("GEditorForm");
    SetCaption(texts_.Caption);
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(352);
    SetClientHeight(308);
    // Key preview lets OnKeyDown see the paste keys before the focused control does, and setting
    // key to 0 stops that control from handling them too.
    SetKeyPreview(true);
    GroupBox1 = TBuild(this).Add<TGroupBox>("GroupBox1").At(8, 4, 336, 264);
    ScrollBox1 = TBuild(this).In(GroupBox1).Add<TScrollBox>("ScrollBox1").At(8, 18, 234, 238);
    PB1 = TBuild(this).In(ScrollBox1).Add<TPaintBox>("PB1").Get();
    PB1->SetAlign(alClient);
    PB1->SetColor(clWindow);
    PB1->OnPaint = [this](TObject*) { paint(); };
    Button3 = TBuild(this).In(GroupBox1).Add<TButton>("Button3").At(250, 18, 78, 25).Caption(texts_.Load);
    Button3->OnClick = [this](TObject*) { browse(); };
    Button4 = TBuild(this).In(GroupBox1).Add<TButton>("Button4").At(250, 50, 78, 25).Caption(texts_.Clear);
    Button4->OnClick = [this](TObject*) { ClearPicture(); };
    BtnOk = TBuild(this).Add<TButton>("BtnOk").At(188, 276, 75, 25).Caption(texts_.Ok);
    BtnOk->SetModalResult(mrOk);
    BtnOk->SetDefault(true);
    BtnCancel = TBuild(this).Add<TButton>("BtnCancel").At(269, 276, 75, 25).Caption(texts_.Cancel);
    BtnCancel->SetModalResult(mrCancel);
    BtnCancel->SetCancel(true);
    OnKeyDown = [this](TObject*, Word& key, TShiftState shift) {
        if ((key == VK_INSERT && shift.Contains(ssShift)) || (key == 'V' && shift.Contains(ssCtrl))) {
            Paste();
            key = 0;
        }
        PB1->Invalidate();
    };
}

int TPictureEditor::Edit(const std::string& bytes) {
    // The bytes are set before ShowModal, so the first paint already shows them.
    setBytes(bytes);
    return ShowModal();
}

void TPictureEditor::setBytes(std::string bytes) {
    Bytes = std::move(bytes);
    graphic_ = DecodePicture(Bytes);
    PB1->Invalidate();
}

void TPictureEditor::LoadFile(const std::string& fileName) {
    // The loader of the file's kind judges it first, so a file that is no
    // picture says why and leaves the picture alone.
    TPicture check;
    check.LoadFromFile(fileName);
    TMemoryStream m;
    m.LoadFromFile(fileName);
    setBytes(m.Bytes());
}

void TPictureEditor::Paste() {
    if (!Clipboard()->HasPicture()) return;
    TBitmap bmp;
    if (!Clipboard()->GetPicture(&bmp)) return;
    TMemoryStream m;
    // The clipboard's picture is stored as a bitmap's bytes, whatever form it had there.
    bmp.SaveToStream(m);
    setBytes(m.Bytes());
}

void TPictureEditor::ClearPicture() { setBytes({}); }

void TPictureEditor::browse() {
    TOpenDialog dlg(this);
    dlg.SetOptions(TOpenOptions{ofHideReadOnly});
    dlg.SetFilter(texts_.Filter);
    // A cancelled dialog or an empty file name leaves the picture as it was.
    if (!dlg.Execute() || dlg.FileName().empty()) return;
    LoadFile(dlg.FileName());
}

void TPictureEditor::paint() {
    TCanvas* c = PB1->Canvas();
    const int bw = PB1->Width(), bh = PB1->Height();
    c->Brush()->SetColor(PB1->Color());
    c->Brush()->SetStyle(bsSolid);
    // The box is filled with its own colour first, so an earlier picture or text does not remain.
    c->FillRect(TRect{0, 0, bw, bh});
    if (Bytes.empty()) {
        c->Brush()->SetStyle(bsClear);
        const int y = texts_.NoneTop >= 0 ? texts_.NoneTop : (bh - c->TextHeight(texts_.None)) / 2;
        c->TextOut((bw - c->TextWidth(texts_.None)) / 2, y, texts_.None);
        return;
    }
    // Bytes that are present but could not be decoded draw nothing and stay unchanged in Bytes.
    if (!graphic_) return;
    c->StretchDraw(PictureRect(graphic_->Width(), graphic_->Height(), bw, bh, texts_.Fit), graphic_.get());
}

} // namespace designkit
