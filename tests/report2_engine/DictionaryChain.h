// A chain of dictionary variables as a report may hold one: V1 is first,
// and each Vk after it is Copy([Vk-1] + ... + [Vk-1], 1, 1), naming the
// one before `mentions` times, so that its value is V1's first letter.
#pragma once

#include <string>

#include "NamedValues.h"

inline void AddDictionaryChain(TNamedValues& variables, int links, int mentions, const std::string& first = "'x'") {
    variables.SetVariable("V1", first);
    for (int k = 2; k <= links; ++k) {
        std::string named;
        for (int m = 0; m < mentions; ++m) named += (m ? " + [V" : "[V") + std::to_string(k - 1) + "]";
        variables.SetVariable("V" + std::to_string(k), "Copy(" + named + ", 1, 1)");
    }
}
