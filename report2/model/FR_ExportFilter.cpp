/*
 * Keeps the registered export filters in one function-local static vector, made on first use,
 * which registering, removing and ExportFilters all share.
 */
#include "report2/model/FR_ExportFilter.h"

#include <algorithm>

namespace {
std::vector<TfrExportFilterInfo>& table() {
    static std::vector<TfrExportFilterInfo> filters;
    return filters;
}
} // namespace

bool RegisterExportFilter(TfrExportFilter* filter, const std::string& description, const std::string& mask) {
    auto& t = table();
    // The mask must have at least three characters and begin with "*.": "*.t" passes and "*."
    // fails.
    if (!filter || t.size() >= 32 || mask.size() < 3 || mask.compare(0, 2, "*.") != 0) return false;
    if (std::any_of(t.begin(), t.end(), [filter](const TfrExportFilterInfo& i) { return i.Filter == filter; }))
        return false;
    t.push_back({filter, description, mask});
    return true;
}

// Removing a filter that was never registered changes nothing.
void UnregisterExportFilter(TfrExportFilter* filter) {
    auto& t = table();
    t.erase(std::remove_if(t.begin(), t.end(), [filter](const TfrExportFilterInfo& i) { return i.Filter == filter; }),
            t.end());
}

const std::vector<TfrExportFilterInfo>& ExportFilters() { return table(); }
