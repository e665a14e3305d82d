// An operator's rights as UserModule holds them: one row per module id
// (0-34) and code, read by one rule for the main window's menus and for
// 权限设置's boxes, so that the two never disagree, and written whole.
// Not here: which menu item or box a module id stands for (uMain,
// uRightSet).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TADOConnection;

inline constexpr int ModuleCount = 35;
// 操作员及权限: the right to grant rights, this one included.
inline constexpr int RightsModule = 17;

using TRights = std::array<bool, ModuleCount>;

// Whether the operator code holds each module's right. A code has one row
// per module id; should it have more (rows left over from an operator of
// the same code deleted elsewhere, or copied in beside the current ones),
// a right counts only when every row of its id grants it: a row that
// withholds it wins, so a leftover row never grants what the operator's
// own row withholds. An id without a row and a null flag grant nothing.
// A row whose id is not a whole number from 0 to 34 as stored (null,
// text, a fraction, past 32 bits) stands for no module: it neither grants
// nor withholds. The right to grant rights follows RightsHolders, so that
// it always rests with somebody. The code is compared as the column
// compares it (letter case ignored). Raises EDatabaseError when the read
// fails.
TRights ReadRights(TADOConnection* c, const std::string& code);

// Who holds the right to grant rights, by operator code as stored.
// ByRows: the operators whose rows grant it by the rule above. Held: those
// who hold it in the end, which is ByRows unless that is empty; a file
// whose rows leave nobody the right (a stray withholding row, rows copied
// from another file, a row changed by hand) would lock every operator out
// of repairing it from inside the program. Then, in this order, the first
// that is not empty holds it: the operators with a row that grants it (a
// withholding row does not take it from the last who held it); the super
// users (超级用户, as the shipped Admin is, whom the program never deletes
// nor demotes); every operator.
struct TRightsHolders {
    std::vector<std::string> ByRows;
    std::vector<std::string> Held;
};
TRightsHolders RightsHolders(TADOConnection* c);

// Replaces every rights row of the code, left over or current, with one
// row per module id holding its flag (1 granted, 0 not, as the column's
// rule has it). Runs inside the caller's transaction; raises
// EDatabaseError on failure.
void WriteRights(TADOConnection* c, const std::string& code, const TRights& rights);

// Whether writer may write operators and rights now: he holds the right to
// grant rights by the rule above, as the file holds it at this moment, not
// as it stood when his window opened (another desk may have taken it
// since). Call it inside the write's transaction, which holds the write
// lock, so that nobody takes the right between the check and the write.
// Raises EDatabaseError when the read fails.
bool MayGrantRights(TADOConnection* c, const std::string& writer);
// What a write refused by MayGrantRights says.
std::string RightToGrantGoneMessage(const std::string& writer);

// The operator row a window read, told apart from any row that later takes
// its code: a code freed by a delete may be taken by a new operator, and
// the file gives a new row the number a deleted last row had, so neither
// the code nor the row number is enough. A new operator's row gets a
// stamp (StampNewOperator) that no other row of the file had; a row
// stored before operators were stamped has none.
struct TOperatorIdentity {
    int64_t RowId = 0;
    std::optional<int64_t> Stamp;
    bool operator==(const TOperatorIdentity&) const = default;
};
// The identity of the operator whose code is code, byte for byte (a code
// changed in letter case is another row's as far as a window is
// concerned); none when no operator has it. Raises EDatabaseError when
// the read fails.
std::optional<TOperatorIdentity> OperatorIdentity(TADOConnection* c, const std::string& code);
// Stamps the operator just inserted under code, inside the caller's
// transaction; a file made before operators were stamped gets the column
// first. Raises EDatabaseError on failure.
void StampNewOperator(TADOConnection* c, const std::string& code);
