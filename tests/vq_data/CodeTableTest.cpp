// The double-byte code-table conversion over a table made here byte by
// byte: the entry of code c lies at ((c + 24159) mod 65536) x 2, so A1A1
// is the first entry.
#include "vq/data/VqDecorate.h"

#include "Classes.h"

#include <gtest/gtest.h>

namespace {

// A table long enough to hold the entry of `upTo`, with `entries` written
// in and zeros elsewhere.
void fill(TMemoryStream& t, unsigned upTo, std::initializer_list<std::pair<unsigned, const char*>> entries) {
    t.SetSize(int64_t((upTo + 24159) % 65536) * 2 + 2);
    for (auto [code, two] : entries) {
        t.SetPosition(int64_t((code + 24159) % 65536) * 2);
        t.WriteBuffer(two, 2);
    }
}

TEST(CodeTable, aFirstEntryBelongsToA1A1) {
    TMemoryStream t;
    fill(t, 0xA1A1, {{0xA1A1, "\xA1\xA2"}});
    EXPECT_EQ(t.Size(), 2);
    EXPECT_EQ(ConvertDoubleByteText(t, "\xA1\xA1"), "\xA1\xA2");
}

// 国 (B9FA) becomes 國 (87F8); the single bytes around it stay, and 中
// (D6D0), whose entry lies past the table's end, stays too.
TEST(CodeTable, pairsAbove160AreReplacedAndSingleBytesKept) {
    TMemoryStream t;
    fill(t, 0xB9FA, {{0xB9FA, "\x87\xF8"}});
    EXPECT_EQ(ConvertDoubleByteText(t, "a\xB9\xFA" "b\xD6\xD0"), "a\x87\xF8" "b\xD6\xD0");
}

TEST(CodeTable, aLeadByteAtTheEndPairsWithZero) {
    TMemoryStream t;
    fill(t, 0xB900, {{0xB900, "\xC1\xC2"}});
    EXPECT_EQ(ConvertDoubleByteText(t, "x\xB9"), "x\xC1\xC2");
}

} // namespace
