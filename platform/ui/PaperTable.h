// The paper sizes both report engines know by their device-mode codes (9
// A4, 256 a size of the user's own), with portrait sizes in tenths of a
// millimetre, and the source numbers of the trays a print queue names by
// keyword, with the names print dialogs show for them.
#pragma once

#include <string>
#include <vector>

struct TPaperRow {
    int Code = 0;
    int Width = 0, Height = 0;
    // The name printer lists show ("A4 210 x 297 mm"); the last row's is
    // "自定义".
    const char* Name = "";
};

constexpr int PaperCustomCode = 256;
constexpr int PaperA4Code = 9;

// The 67 rows in their order: codes 1-47, 50-68, then 256 (0 x 0).
const std::vector<TPaperRow>& PaperTable();
// The row of a code, or nullptr.
const TPaperRow* FindPaperRow(int code);
// The usual source number of a queue's tray keyword ("manual" 4, "auto"
// 7, ...); 0 for one it does not know.
int PaperBinNumberOf(const std::string& keyword);
