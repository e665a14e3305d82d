// The counted string and string list both report engines write, their
// zero-ended older forms, and what the writer does with text the 16-bit
// counts cannot hold. Expected bytes are written out by hand.
#include <gtest/gtest.h>

#include "support/TestNames.h"

#include "Gbk.h"
#include "StreamCodec.h"

namespace {

// Each int is cut to a char, so lead bytes such as 0xD6 can be written just as they appear in the
// expected layouts.
std::string bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b) s += char(c);
    return s;
}

// Runs the writer on a fresh memory stream and returns every byte it wrote, so one expression can
// be compared with the expected bytes.
std::string written(const std::function<void(TStream&)>& write) {
    TMemoryStream m;
    write(m);
    return m.Bytes();
}

struct ListRow {
    const char* name;
    std::vector<std::string> lines;
    std::string expected;
};

class StreamCodecLists : public testing::TestWithParam<ListRow> {};

// Each row is checked both ways. Writing the lines must give the exact bytes, and reading those
// bytes must give the lines back and consume the whole buffer.
TEST_P(StreamCodecLists, writeTheBytesAndReadBack) {
    const ListRow& r = GetParam();
    EXPECT_EQ(written([&](TStream& s) { StreamWriteLines(s, r.lines); }), r.expected);
    TMemoryStream m;
    m.WriteBuffer(r.expected);
    m.SetPosition(0);
    EXPECT_EQ(StreamReadLines(m), r.lines);
    EXPECT_EQ(m.Position(), m.Size());
}

// As the rows show, a list is a little-endian 16-bit line count, then each line as a 16-bit length
// and its bytes, with 13 between lines and a closing 0. For "twoLines" that is 2,0 | 1,0,'a' | 13
// | 1,0,'b' | 0.
INSTANTIATE_TEST_SUITE_P(
    Rows, StreamCodecLists,
    testing::Values(ListRow{"empty", {}, bytes({0, 0, 0})},
                    ListRow{"oneEmptyLine", {""}, bytes({1, 0, 0, 0, 0})},
                    ListRow{"twoLines", {"a", "b"}, bytes({2, 0, 1, 0, 'a', 13, 1, 0, 'b', 0})},
                    // Lengths count GBK bytes: 中 is D6 D0.
                    ListRow{"chineseCountsGbkBytes", {"中a"}, bytes({1, 0, 3, 0, 0xD6, 0xD0, 'a', 0})}),
    RowName());

// "中" is written as count 2,0, then D6 D0, then the closing 0. The reader stops after that zero at
// position 5 and leaves the trailing 0x7F unread.
TEST(StreamCodec, countedStringIsGbkWithAClosingZero) {
    EXPECT_EQ(written([](TStream& s) { StreamWriteCountedString(s, "中"); }), bytes({2, 0, 0xD6, 0xD0, 0}));
    EXPECT_EQ(written([](TStream& s) { StreamWriteCountedString(s, ""); }), bytes({0, 0, 0}));
    TMemoryStream m;
    m.WriteBuffer(bytes({2, 0, 0xD6, 0xD0, 0, 0x7F}));
    m.SetPosition(0);
    EXPECT_EQ(StreamReadCountedString(m), "中");
    EXPECT_EQ(m.Position(), 5);
}

// The header says one line, but the 13 after "a" leads the reader into a second line, so both
// lines come back.
TEST(StreamCodec, listReaderFollowsTheSeparatorsNotTheCount) {
    // A count of 1 over two lines, as some older writers left it.
    TMemoryStream m;
    m.WriteBuffer(bytes({1, 0, 1, 0, 'a', 13, 1, 0, 'b', 0}));
    m.SetPosition(0);
    EXPECT_EQ(StreamReadLines(m), (std::vector<std::string>{"a", "b"}));
}

struct OldRow {
    const char* name;
    std::string bytes;
    bool keepLineFeeds;
    std::vector<std::string> expected;
};

class StreamCodecOldLists : public testing::TestWithParam<OldRow> {};

// Older lists carry no counts: 13 ends a line and 0 ends the list. With keepLineFeeds true a lone
// 10 stays inside the line; with it false, 13 followed by 10 reads as a single break.
TEST_P(StreamCodecOldLists, read) {
    TMemoryStream m;
    m.WriteBuffer(GetParam().bytes);
    m.SetPosition(0);
    EXPECT_EQ(StreamReadOldLines(m, GetParam().keepLineFeeds), GetParam().expected);
    EXPECT_EQ(m.Position(), m.Size());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StreamCodecOldLists,
    testing::Values(OldRow{"emptyLineBetween", bytes({'a', 13, 13, 'b', 0}), true, {"a", "", "b"}},
                    OldRow{"noEmptyLastLine", bytes({'a', 13, 0}), true, {"a"}},
                    OldRow{"lineFeedKept", bytes({'a', 10, 'b', 0}), true, {"a\nb"}},
                    OldRow{"lineFeedDropped", bytes({'a', 13, 10, 'b', 0}), false, {"a", "b"}},
                    OldRow{"gbkText", bytes({0xD6, 0xD0, 0}), true, {"中"}}),
    RowName());

// 65536 bytes is one past what a 16-bit count holds, and the same goes for the 70000-byte second
// line and for 65536 lines. Each write throws before writing anything, so only the leading 7
// remains. The 65535-byte string then adds 2 + 65535 + 1 bytes.
TEST(StreamCodec, refusesTextLongerThanTheCountAndWritesNothingOfIt) {
    TMemoryStream m;
    StreamWriteByte(m, 7);
    EXPECT_THROW(StreamWriteCountedString(m, std::string(65536, 'x')), EStreamLimit);
    EXPECT_THROW(StreamWriteLines(m, {"a", std::string(70000, 'y')}), EStreamLimit);
    EXPECT_THROW(StreamWriteLines(m, std::vector<std::string>(65536, "z")), EStreamLimit);
    EXPECT_EQ(m.Size(), 1);
    // The longest text that fits goes through.
    StreamWriteCountedString(m, std::string(65535, 'x'));
    EXPECT_EQ(m.Size(), 1 + 2 + 65535 + 1);
}

// With Truncate the 65536 bytes must drop to at most 65535, but 65535 would end inside a two-byte
// character. The writer therefore keeps 65534 bytes, which is 32767 characters.
TEST(StreamCodec, truncationNeverLeavesHalfACharacter) {
    // 32768 Chinese characters are 65536 bytes: one character too many.
    std::string text;
    for (int i = 0; i < 32768; ++i) text += "中";
    TMemoryStream m;
    StreamWriteCountedString(m, text, TStreamOverflow::Truncate);
    m.SetPosition(0);
    EXPECT_EQ(StreamReadWord(m), 65534);
    m.SetPosition(0);
    EXPECT_EQ(Utf8Length(StreamReadCountedString(m)), 32767);
}

// -2 as a 32-bit integer is FE FF FF FF, -1 as a 16-bit integer is FF FF, and 0x1234 as a word is
// 34 12, lowest byte first.
TEST(StreamCodec, numbersAreLittleEndian) {
    EXPECT_EQ(written([](TStream& s) {
                  StreamWriteInt(s, -2);
                  StreamWriteSmallInt(s, -1);
                  StreamWriteWord(s, 0x1234);
              }),
              bytes({0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x34, 0x12}));
}

// StreamReserveEnd leaves four bytes at offset 1 and returns that offset. After the three body
// bytes the end is at 8, so the patch writes 8,0,0,0 there and the position comes back to the end.
TEST(StreamCodec, endPositionIsPatchedAfterTheBody) {
    TMemoryStream m;
    StreamWriteByte(m, 9);
    int64_t at = StreamReserveEnd(m);
    m.WriteBuffer("abc");
    StreamPatchEnd(m, at);
    EXPECT_EQ(m.Bytes(), bytes({9, 8, 0, 0, 0, 'a', 'b', 'c'}));
    EXPECT_EQ(m.Position(), 8);
}

// A count of 5 with only two bytes after it, and a request for 1 GiB, are both read errors rather
// than reads past the end.
TEST(StreamCodec, declaredSizesPastTheEndAreReadErrors) {
    TMemoryStream m;
    m.WriteBuffer(bytes({5, 0, 'a', 'b'}));
    m.SetPosition(0);
    EXPECT_THROW(StreamReadCountedString(m), EReadError);
    m.SetPosition(0);
    EXPECT_THROW(StreamReadBytes(m, 1 << 30), EReadError);
}

} // namespace
