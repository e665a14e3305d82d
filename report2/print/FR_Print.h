// Printing a report's prepared pages on the system printer: which pages (a
// page list, odd or even ones), how many copies and whether collated, and a
// change of paper between pages kept inside the one print document.
#pragma once

#include <string>
#include <vector>

enum TfrPageChoice { pcAllPages = 0, pcOddPages = 1, pcEvenPages = 2 };

// The 1-based page numbers of a page list: blanks ignored, "" every page,
// items separated by commas, a-b a range, a text ending in "-" running to
// the last page. Numbers outside 1..pageCount and items that are no
// numbers are left out rather than trusted.
std::vector<int> ParsePageList(const std::string& list, int pageCount);
