// The input method's candidate list under a data grid's cell editor, as
// both in-house grids use it: made when first needed, filled by the grid's
// OnCellTextChange for the text typed so far, shown directly under the
// editor (owned by the grid, standing in its form); a press on a line
// hands that line to the grid, whose OnCellImeCode gives the code to
// write.
#pragma once

#include <functional>
#include <string>

#include "Controls.h"
#include "Grids.h"
#include "vq/grid/VQDBGrid.h"

class TVqIMEPad;

class TVQGridIme {
public:
    explicit TVQGridIme(TWinControl* grid) : grid_(grid) {}
    // Insert, Delete, letters, digits and the keypad and F1-F11 keys.
    static bool TypingKey(Word Key);
    TVqIMEPad* Pad() const { return pad_; }
    // Empties the list, lets ask fill it with the editor's text and shows
    // it under the editor (hidden when ask put nothing in). pressed runs on
    // a press on the list, before the list hides itself.
    void TextChanged(TObject* Sender, TInplaceEdit* editor, const TCellTextChangeEvent& ask,
                     const std::function<void()>& pressed);
    // The code of the chosen line (ItemIndex above 0) from ask; false when
    // no line is chosen.
    bool ChosenCode(TObject* Sender, const TCellImeCodeEvent& ask, std::string& code) const;
    // No candidates and no line chosen, as after a pick.
    void Clear();
    void Hide();

private:
    TWinControl* grid_;
    TVqIMEPad* pad_ = nullptr;
};
