// An operator's rights as UserModule holds them: one row per module id
// (0-34) and code, read by one rule for the main window's menus and for
// 权限设置's boxes, so that the two never disagree, and written whole.
// Not here: which menu item or box a module id stands for (uMain,
// uRightSet).
#pragma once

#include <array>
#include <string>

class TADOConnection;

inline constexpr int ModuleCount = 35;

using TRights = std::array<bool, ModuleCount>;

// Whether the operator code holds each module's right. A code has one row
// per module id; should it have more (rows left over from an operator of
// the same code deleted elsewhere, or copied in beside the current ones),
// a right counts only when every row of its id grants it: a row that
// withholds it wins, so a leftover row never grants what the operator's
// own row withholds. An id without a row, a null flag and ids outside
// 0-34 grant nothing. The code is compared as the column compares it
// (letter case ignored). Raises EDatabaseError when the read fails.
TRights ReadRights(TADOConnection* c, const std::string& code);

// Replaces every rights row of the code, left over or current, with one
// row per module id holding its flag (1 granted, 0 not, as the column's
// rule has it). Runs inside the caller's transaction; raises
// EDatabaseError on failure.
void WriteRights(TADOConnection* c, const std::string& code, const TRights& rights);
