/*
 * Puts a command's shared picture on a tool-bar button and sizes it: a bare 23-by-22 face, or a
 * captioned face wide enough for its word.
 */
#include "report/designer/RM_DesignerGlyphs.h"

#include <algorithm>
#include <memory>

#include "Gbk.h"
#include "designkit/DesignGlyphs.h"

void RMShowButtonPicture(TToolbarButton97* b, const std::string& picture, int width) {
    std::unique_ptr<TBitmap> glyph = designkit::DesignGlyph(picture);
    if (!glyph) return;
    b->SetGlyph(glyph.get());
    if (!width) {
        b->SetCaption("");
        b->SetBounds(b->Left(), b->Top(), 23, 22);
        return;
    }
    // A longer word widens its button rather than lose its end.
    const int fit = 12 * int(Utf8Length(b->Caption())) + 16 + 8;
    // For example, width 60 with a four-character caption gives fit = 72, so the button is 72
    // wide.
    b->SetBounds(b->Left(), b->Top(), std::max(width, fit), 22);
}
