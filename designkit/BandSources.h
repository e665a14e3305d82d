// What both designers' data-source dialogs show and take: the rows of a
// band's possible sources ("[无]", "虚拟数据集", then the sources sorted),
// the record count of a virtual data set, and a cross band's text of
// "name=value;" pairs. The rows are built from names alone, so either
// engine's designer fills them from its own dictionary.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Forms.h"
#include "StdCtrls.h"

namespace designkit {

using TNameMap = std::function<std::string(const std::string&)>;

std::vector<std::string> DataSourceRows(std::vector<std::string> sources);
// A record count: text that starts with 1 to 9.
bool IsRecordCount(const std::string& text);

// The value a cross band's text gives band `name`: split at ";" and at the
// first "=" of each pair, the name compared whole in any letter case (so
// "Data1" never takes "MasterData1=..."); the whole text when it holds no
// ";"; else "0".
std::string CrossBandValue(const std::string& text, const std::string& name);

// The rows of the sources and, under them, the record count of the
// virtual data set (digits only, "1" to start with), placed in parent.
struct TSourceControls {
    TListBox* List = nullptr;
    TLabel* CountLabel = nullptr;
    TEdit* CountEdit = nullptr;
    TSourceControls(TForm* owner, TWinControl* parent, TRect listBounds, const std::vector<std::string>& sources);
    // The count edit is for the virtual data set only.
    void Follow();
    // Selects the row of a text (a count in the count edit); a text no row
    // has selects "[无]".
    void Show(const std::string& text, const TNameMap& aliasOf);
    // The count, or the own name behind the chosen alias; for "[无]"
    // NoneValue.
    std::string Value(const TNameMap& realOf) const;
    std::string NoneValue;
    // OK is refused while the virtual data set has no count: the count
    // edit takes the keyboard.
    bool CountMissing() const;
};

} // namespace designkit
