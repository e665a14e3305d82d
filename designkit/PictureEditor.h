// The picture dialog both designers open on a picture object (and the
// first one on a page's background): load a file, clear, or paste the
// clipboard's picture with Shift+Insert or Ctrl+V. It works on the
// picture as its file's bytes, so a JPEG stays a JPEG and bytes this
// program cannot draw (a Windows metafile) come back untouched unless the
// person replaces them; each engine decides how it stores them.
#pragma once

#include <memory>
#include <string>

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

namespace designkit {

// How a picture larger than the box is shown: shrunk keeping its
// proportions from the box's top-left corner, or stretched over the box.
enum class TPictureFit { KeepProportions, FillBox };

struct TPictureEditorTexts {
    std::string Caption = "图片";
    std::string Load = "装入(&L)...";
    std::string Clear = "清除(&C)";
    std::string None = "[无]";
    std::string Filter;
    std::string Ok = "确认", Cancel = "取消";
    TPictureFit Fit = TPictureFit::KeepProportions;
    // Where "[无]" stands: -1 centred in the box, else at this y.
    int NoneTop = -1;
};

// Where a picture of pw x ph goes in a box of bw x bh: unscaled and
// centred when it fits, else as fit says (sizes rounded to the nearest
// pixel, in 64 bits).
TRect PictureRect(int pw, int ph, int bw, int bh, TPictureFit fit);

// The graphic the bytes hold, known by their first bytes (bitmap, JPEG,
// icon); nullptr for none or bytes that do not load.
std::unique_ptr<TGraphic> DecodePicture(const std::string& bytes);

class TPictureEditor : public TForm {
public:
    explicit TPictureEditor(TPictureEditorTexts texts);
    std::string ClassName() const override { return "TPictureEditor"; }
    // Shows bytes ("" for no picture); after OK, Bytes holds the picture
    // chosen ("" when cleared). The modal result.
    int Edit(const std::string& bytes);
    std::string Bytes;

    TGroupBox* GroupBox1 = nullptr;
    TButton *Button3 = nullptr, *Button4 = nullptr;
    TScrollBox* ScrollBox1 = nullptr;
    TPaintBox* PB1 = nullptr;
    TButton *BtnOk = nullptr, *BtnCancel = nullptr;

    // The file dialog's choice loaded: a file that is no picture raises
    // its loader's error and the picture stays as it was.
    void LoadFile(const std::string& fileName);
    // The clipboard's picture, when it holds one.
    void Paste();
    void ClearPicture();

private:
    TPictureEditorTexts texts_;
    std::unique_ptr<TGraphic> graphic_;
    void setBytes(std::string bytes);
    void browse();
    void paint();
};

} // namespace designkit
