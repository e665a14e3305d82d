/*
 * Puts a name in square brackets when any character is other than an ASCII letter, digit, "." or
 * "_".
 */
#include "designkit/ExprSource.h"

namespace designkit {

std::string BracketIfNeeded(const std::string& name) {
    for (char ch : name) {
        const char up = (ch >= 'a' && ch <= 'z') ? char(ch - 'a' + 'A') : ch;
        // For example, "Order Date" has a blank and comes back as "[Order Date]", while "T1.Name"
        // stays bare.
        if (!(up == '.' || up == '_' || (up >= '0' && up <= '9') || (up >= 'A' && up <= 'Z'))) return "[" + name + "]";
    }
    return name;
}

} // namespace designkit
