// The designer's text toolbar ("文本"): horizontal alignment (left, right,
// centre, width) as one group, turned by 90 degrees, vertical alignment
// (top, middle, bottom) as one group, bold, italic and underline, the font
// colour from the frame toolbar's palette and the font size box. It changes
// objects only through what OnClick reports; Sync shows the selected text.
#pragma once

#include <functional>

#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "designkit/FontNameBox.h"
#include "report2/designer/FR_DesignSurface.h"
#include "report2/designer/FR_FrameToolbar.h"

class TfrTextToolbar : public TfrPropertyToolbar {
public:
    TfrTextToolbar(TComponent* owner, TfrFrameToolbar* frame);
    std::string ClassName() const override { return "TfrTextToolbar"; }

    TSpeedButton *AlB1, *AlB2, *AlB3, *AlB8, *AlB4, *AlB6, *AlB5, *AlB7;
    TSpeedButton *FnB1, *FnB2, *FnB3, *ClB2;
    // The conditional highlight dialog of the selected texts.
    TSpeedButton* HlB1;
    std::function<void()> OnHighlight;
    // Font size: 5 to 72; a choice or Enter applies the text.
    TComboBox* C3;
    // Font name: the recent fonts on top, then every family; a choice or
    // Enter on a listed name applies it, a double click asks for the font
    // dialog.
    designkit::TFontNameBox* C2;
    std::function<void()> OnFontDialog;
    // One text object: its alignment, style, size and colour; several
    // objects: left alignment, styles up, size empty. Enabled when one
    // text or several objects are selected.
    void Sync(const TfrDesignSurface& surface);

private:
    TColor fontColor_ = TColor(0);
};
