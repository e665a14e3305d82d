// The picture dialog on a picture object: the dialog both designers share,
// with this designer's texts, its filter and its way of showing a picture
// larger than the box (stretched over it).
#include "designkit/PictureEditor.h"
#include "report2/designer/FR_DesignerForm.h"

namespace {

designkit::TPictureEditorTexts pictureTexts() {
    designkit::TPictureEditorTexts t;
    t.Filter = "图片文件 (*.bmp *.ico *.wmf *.emf)|*.bmp;*.ico;*.wmf;*.emf|所有文件|*.*";
    t.Fit = designkit::TPictureFit::FillBox;
    t.NoneTop = 100;
    return t;
}

// The kind the bytes are stored as: an icon is kept as one, a bitmap or a
// JPEG as a bitmap (the engine tells a JPEG by its first bytes).
uint8_t kindOf(const std::string& bytes) {
    if (bytes.empty()) return frpkNone;
    if (bytes.size() > 4 && bytes.compare(0, 4, std::string("\0\0\1\0", 4)) == 0) return frpkIcon;
    return frpkBitmap;
}

} // namespace

bool TfrDesignerForm::EditPicture(TfrView* view) {
    if (!view) view = Surface.TopSelected();
    auto* p = dynamic_cast<TfrPictureView*>(view);
    if (!p || (DesignerRestrictions & drDontEditObj) || (p->Restrictions & restrictNoContents)) return false;
    designkit::TPictureEditor dlg(pictureTexts());
    const bool ok = dlg.Edit(p->PictureBytes) == mrOk;
    if (ok) {
        History.RecordStep(ukChange, Surface.Page(), CurrentPageIndex, {p});
        // Bytes left as they were keep their kind (a metafile survives).
        if (dlg.Bytes != p->PictureBytes) {
            p->PictureBytes = dlg.Bytes;
            p->PictureKind = kindOf(dlg.Bytes);
        }
        MarkModified(true);
    }
    RepaintPage();
    SelectionChanged();
    return ok;
}
