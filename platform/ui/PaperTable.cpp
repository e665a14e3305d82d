/*
 * Keeps the fixed paper table as a function-local static and looks up rows by code and tray
 * keywords by name. The table is built on the first call and returned by reference, so the row
 * pointers FindPaperRow hands out point into the table itself and stay valid for the rest of the
 * program. The keyword table is searched the same way, with a linear scan in table order.
 */
#include "PaperTable.h"

const std::vector<TPaperRow>& PaperTable() {
    // Under C++11 and later, a function-local static is built once on its first use, and that
    // first build is thread-safe. A caller's start-up order does not matter.
    static const std::vector<TPaperRow> t = {
        {1, 2159, 2794, "Letter, 8 1/2 x 11\""},
        {2, 2159, 2794, "Letter small, 8 1/2 x 11\""},
        {3, 2794, 4318, "Tabloid, 11 x 17\""},
        {4, 4318, 2794, "Ledger, 17 x 11\""},
        {5, 2159, 3556, "Legal, 8 1/2 x 14\""},
        {6, 1397, 2159, "Statement, 5 1/2 x 8 1/2\""},
        {7, 1842, 2667, "Executive, 7 1/4 x 10 1/2\""},
        {8, 2970, 4200, "A3 297 x 420 mm"},
        {9, 2100, 2970, "A4 210 x 297 mm"},
        {10, 2100, 2970, "A4 small sheet, 210 x 297 mm"},
        {11, 1480, 2100, "A5 148 x 210 mm"},
        {12, 2500, 3540, "B4 250 x 354 mm"},
        {13, 1820, 2570, "B5 182 x 257 mm"},
        {14, 2159, 3302, "Folio, 8 1/2 x 13\""},
        {15, 2150, 2750, "Quarto Sheet, 215 x 275 mm"},
        {16, 2540, 3556, "10 x 14\""},
        {17, 2794, 4318, "11 x 17\""},
        {18, 2159, 2794, "Note, 8 1/2 x 11\""},
        {19, 984, 2254, "9 Envelope, 3 7/8 x 8 7/8\""},
        {20, 1048, 2413, "#10 Envelope, 4 1/8  x 9 1/2\""},
        {21, 1143, 2635, "#11 Envelope, 4 1/2 x 10 3/8\""},
        {22, 1207, 2794, "#12 Envelope, 4 3/4 x 11\""},
        {23, 1270, 2921, "#14 Envelope, 5 x 11 1/2\""},
        {24, 4318, 5588, "C Sheet, 17 x 22\""},
        {25, 5588, 8636, "D Sheet, 22 x 34\""},
        {26, 8636, 11176, "E Sheet, 34 x 44\""},
        {27, 1100, 2200, "DL Envelope, 110 x 220 mm"},
        {28, 1620, 2290, "C5 Envelope, 162 x 229 mm"},
        {29, 3240, 4580, "C3 Envelope,  324 x 458 mm"},
        {30, 2290, 3240, "C4 Envelope,  229 x 324 mm"},
        {31, 1140, 1620, "C6 Envelope,  114 x 162 mm"},
        {32, 1140, 2290, "C65 Envelope, 114 x 229 mm"},
        {33, 2500, 3530, "B4 Envelope,  250 x 353 mm"},
        {34, 1760, 2500, "B5 Envelope,  176 x 250 mm"},
        {35, 1760, 1250, "B6 Envelope,  176 x 125 mm"},
        {36, 1100, 2300, "Italy Envelope, 110 x 230 mm"},
        {37, 984, 1905, "Monarch Envelope, 3 7/8 x 7 1/2\""},
        {38, 920, 1651, "6 3/4 Envelope, 3 5/8 x 6 1/2\""},
        {39, 3778, 2794, "US Std Fanfold, 14 7/8 x 11\""},
        {40, 2159, 3048, "German Std Fanfold, 8 1/2 x 12\""},
        {41, 2159, 3302, "German Legal Fanfold, 8 1/2 x 13\""},
        {42, 2500, 3530, "B4 (ISO) 250 x 353 mm"},
        {43, 1000, 1480, "Japanese Postcard 100 x 148 mm"},
        {44, 2286, 2794, "9 x 11\""},
        {45, 2540, 2794, "10 x 11\""},
        {46, 3810, 2794, "15 x 11\""},
        {47, 2200, 2200, "Envelope Invite 220 x 220 mm"},
        {50, 2355, 3048, "Letter Extra 9/275 x 12\""},
        {51, 2355, 3810, "Legal Extra 9/275 x 15\""},
        {52, 2969, 4572, "Tabloid Extra 11.69 x 18\""},
        {53, 2354, 3223, "A4 Extra 9.27 x 12.69\""},
        {54, 2101, 2794, "Letter Transverse 8/275 x 11\""},
        {55, 2100, 2970, "A4 Transverse 210 x 297 mm"},
        {56, 2355, 3048, "Letter Extra Transverse 9/275 x 12\""},
        {57, 2270, 3560, "SuperASuperAA4 227 x 356 mm"},
        {58, 3050, 4870, "SuperBSuperBA3 305 x 487 mm"},
        {59, 2159, 3223, "Letter Plus 8.5 x 12.69\""},
        {60, 2100, 3300, "A4 Plus 210 x 330 mm"},
        {61, 1480, 2100, "A5 Transverse 148 x 210 mm"},
        {62, 1820, 2570, "B5 (JIS) Transverse 182 x 257 mm"},
        {63, 3220, 4450, "A3 Extra 322 x 445 mm"},
        {64, 1740, 2350, "A5 Extra 174 x 235 mm"},
        {65, 2010, 2760, "B5 (ISO) Extra 201 x 276 mm"},
        {66, 4200, 5940, "A2 420 x 594 mm"},
        {67, 2970, 4200, "A3 Transverse 297 x 420 mm"},
        {68, 3220, 4450, "A3 Extra Transverse 322 x 445 mm"},
        {256, 0, 0, "自定义"},
    };
    // This returns a reference to the static itself. A copy would hold rows that are not the ones
    // FindPaperRow points to.
    return t;
}

// A linear search in table order that returns the first match. Codes missing from the table, such
// as 48 and 49, give nullptr.
const TPaperRow* FindPaperRow(int code) {
    for (const TPaperRow& p : PaperTable())
        if (p.Code == code) return &p;
    return nullptr;
}

int PaperBinNumberOf(const std::string& keyword) {
    // Several keywords share a number: "top", "tray-1" and "main" all give 1, and "side" and
    // "by-pass-tray" both give 8.
    static const std::pair<const char*, int> kBins[] = {
        {"top", 1},    {"tray-1", 1},       {"main", 1},     {"bottom", 2},         {"tray-2", 2},
        {"middle", 3}, {"tray-3", 3},       {"manual", 4},   {"envelope", 5},       {"auto", 7},
        {"side", 8},   {"by-pass-tray", 8}, {"large-capacity", 11},
    };
    // std::string compared with a const char* compares the text. The match is exact and
    // case-sensitive, so "Manual" does not match "manual".
    for (auto& [k, n] : kBins)
        if (keyword == k) return n;
    // An empty keyword, or any keyword not in the list, gives 0.
    return 0;
}
