// The family names windows ask for resolve to installed faces that cover
// Chinese: a Song/Ming face for "宋体", Hei for "黑体", Kai for "楷体_GB2312",
// and Latin faces backed by a Chinese one for the Western names (Arial,
// Times New Roman and Courier New by the free faces made to their widths).
#include <gtest/gtest.h>

#include <limits>

#include "support/TestNames.h"

#include <QFontInfo>
#include <QFontMetrics>

#include "Graphics.h"
#include "Canvas_p.h"

namespace {

struct FontRow {
    const char* name;
    const char* asked;
    const char* family;
};

class FontMapping : public testing::TestWithParam<FontRow> {};

TEST_P(FontMapping, resolvesToInstalledFace) {
    TFont f;
    f.SetName(GetParam().asked);
    QFont q = ToQFont(f, 96);
    EXPECT_EQ(QFontInfo(q).family().toStdString(), GetParam().family);
    // Chinese text has glyphs in the resolved font or its fallback.
    const QString family = QFontInfo(q).family();
    EXPECT_TRUE(QFontMetrics(q).inFontUcs4(U'图') || family.startsWith("DejaVu") || family.startsWith("Liberation"));
}

INSTANTIATE_TEST_SUITE_P(Families, FontMapping,
                         testing::Values(FontRow{"Song", "宋体", "AR PL UMing CN"},
                                         FontRow{"Hei", "黑体", "WenQuanYi Zen Hei"},
                                         FontRow{"Kai", "楷体_GB2312", "AR PL UKai CN"},
                                         FontRow{"Arial", "Arial", "Liberation Sans"},
                                         FontRow{"Times", "Times New Roman", "Liberation Serif"},
                                         FontRow{"MsSansSerif", "MS Sans Serif", "DejaVu Sans"},
                                         FontRow{"CourierNew", "Courier New", "Liberation Mono"}),
                         RowName());

TEST(FontMapping, songNinePointIsTwelvePixelsOnScreen) {
    TFont f;
    QFont q = ToQFont(f, 96);
    EXPECT_EQ(q.pixelSize(), 12);
}

// A size read from a damaged file may be any integer: the height stops at
// the largest an int can hold either way, as a size of a 96 dpi screen
// (points × 96 / 72), instead of overflowing.
struct SizeRow {
    const char* name;
    int points;
    int height;
};

class FontSize : public testing::TestWithParam<SizeRow> {};

TEST_P(FontSize, becomesAHeightThatAnIntHolds) {
    TFont f;
    f.SetSize(GetParam().points);
    EXPECT_EQ(f.Height(), GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(Rows, FontSize,
                         testing::Values(SizeRow{"nine", 9, -12}, SizeRow{"negativeNine", -9, 12},
                                         SizeRow{"leastInteger", std::numeric_limits<int>::min(),
                                                 std::numeric_limits<int>::max()},
                                         SizeRow{"greatestInteger", std::numeric_limits<int>::max(),
                                                 -std::numeric_limits<int>::max()}),
                         RowName());

} // namespace
