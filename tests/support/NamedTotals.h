// Totals as a person places them on a page, and what either engine's build
// makes of each: a total counts the rows of a data band, the one its text
// names or the one its footer stands under; where it has none (a band the
// page lacks or one that walks no records, no band around the total, a
// footer whose data band is gone) the build stops under its 错误 box naming
// the fault, rather than printing as if nothing had been counted. Both
// engines build every row on the same page:
//   Rows    a master data band of three records at 40, unless the row has
//           none;
//   Foot    a master footer under it at 80;
//   Summary the report summary at 140;
//   Total   the row's text, in Foot, in Summary or outside every band (at
//           200).
#pragma once

#include <ostream>
#include <vector>

enum class TotalAt { Foot, Summary, NoBand };

inline int TotalTop(TotalAt at) { return at == TotalAt::Foot ? 80 : at == TotalAt::Summary ? 140 : 200; }

struct NamedTotal {
    const char* name;
    const char* text;
    const char* said; // the box's last line, or null: it prints printed
    const char* printed = nullptr;
    TotalAt at = TotalAt::Foot;
    bool rows = true;
    // Whether the second engine's totals hold the row yet; where not, it
    // prints the total empty without a word (its totals are read by its
    // script library).
    bool bothEngines = true;
};
inline void PrintTo(const NamedTotal& t, std::ostream* os) { *os << t.name; }

inline const std::vector<NamedTotal>& NamedTotals() {
    static const std::vector<NamedTotal> rows = {
        {"countOfItsBand", "[COUNT(Rows)]", nullptr, "3"},
        {"sumOverItsBand", "[SUM([LINE#], Rows)]", nullptr, "6"},
        {"sumOverTheBandItsFooterStandsUnder", "[SUM([LINE#])]", nullptr, "6"},
        {"countOfABandNotThere", "[COUNT(Gone)]", "表达式错误: 没有名为“Gone”的数据带区"},
        {"sumOverABandNotThere", "[SUM([LINE#], Gone)]", "表达式错误: 没有名为“Gone”的数据带区"},
        // A footer walks no records of its own.
        {"countOfItsFooter", "[COUNT(Foot)]", "表达式错误: 没有名为“Foot”的数据带区"},
        {"outsideEveryBandNamingABandNotThere", "[COUNT(Gone)]", "表达式错误: 没有名为“Gone”的数据带区", nullptr,
         TotalAt::NoBand},
        // Its footer was deleted: nothing says when its rows end.
        {"outsideEveryBandNamingItsBand", "[COUNT(Rows)]", "表达式错误: COUNT 须放在带区中", nullptr, TotalAt::NoBand,
         true, false},
        {"sumInTheSummary", "[SUM([LINE#])]", nullptr, "6", TotalAt::Summary},
        // The data band was deleted; the summary still prints.
        {"inTheSummaryWhoseDataBandIsGone", "[SUM([LINE#])]", "表达式错误: 没有可供 SUM 统计的数据带区", nullptr,
         TotalAt::Summary, false, false},
    };
    return rows;
}

// The rows both engines hold.
inline std::vector<NamedTotal> NamedTotalsOfBothEngines() {
    std::vector<NamedTotal> both;
    for (const NamedTotal& t : NamedTotals())
        if (t.bothEngines) both.push_back(t);
    return both;
}
