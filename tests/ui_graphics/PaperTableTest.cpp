// The papers both report engines offer without a printer, by their
// device-mode codes, and the tray numbers of queue keywords.
#include <gtest/gtest.h>

#include "PaperTable.h"

namespace {

TEST(PaperTable, holdsSixtySevenRowsEndingInTheCustomSize) {
    const auto& t = PaperTable();
    ASSERT_EQ(t.size(), 67u);
    EXPECT_EQ(t.front().Code, 1);
    EXPECT_EQ(t.back().Code, PaperCustomCode);
    EXPECT_EQ(t.back().Width, 0);
    EXPECT_EQ(FindPaperRow(48), nullptr);
    EXPECT_EQ(FindPaperRow(49), nullptr);
    ASSERT_NE(FindPaperRow(PaperA4Code), nullptr);
    EXPECT_EQ(FindPaperRow(PaperA4Code)->Width, 2100);
    EXPECT_EQ(FindPaperRow(PaperA4Code)->Height, 2970);
    EXPECT_EQ(FindPaperRow(22)->Width, 1207);
    EXPECT_EQ(FindPaperRow(50)->Width, 2355);
    EXPECT_EQ(FindPaperRow(54)->Width, 2101);
    EXPECT_EQ(FindPaperRow(35)->Height, 1250);
    EXPECT_STREQ(FindPaperRow(PaperA4Code)->Name, "A4 210 x 297 mm");
    EXPECT_STREQ(t.back().Name, "自定义");
}

TEST(PaperTable, trayKeywordsGiveTheUsualSourceNumbers) {
    EXPECT_EQ(PaperBinNumberOf("manual"), 4);
    EXPECT_EQ(PaperBinNumberOf("auto"), 7);
    EXPECT_EQ(PaperBinNumberOf("no-such-tray"), 0);
}

} // namespace
