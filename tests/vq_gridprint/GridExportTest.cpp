// The grid's boxed text export and RTF export: cells cut and filled by
// display width, rules turned into box characters, a file written in code
// page 936 that replaces an older one; RTF tables whose text, braces and
// backslashes a separate reader gets back, on the page's own paper.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DB.h"
#include "Forms.h"
#include "Gbk.h"
#include "SysUtils.h"
#include "support/TestNames.h"
#include "vq/grid/VQDBGrid.h"
#include "vq/gridprint/QrTextExport.h"
#include "vq_gridprint/GridPrintFixture.h"

using namespace vq::gridprint;

namespace {

namespace fs = std::filesystem;

std::string OutDir() {
    const std::string dir = std::string(BUILD_DIR) + "/test-output/gridprint/";
    ForceDirectories(dir);
    return dir;
}

// A test's name as part of a file name: a parameterised one holds "/".
std::string FileSafe(std::string name) {
    std::replace(name.begin(), name.end(), '/', '-');
    return name;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// What an outside tool prints for a file (its standard output).
std::string ToolOutput(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    char buf[4096];
    for (std::size_t n; p && (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    if (p) pclose(p);
    return out;
}

struct CellRow {
    const char* name;
    std::string text;
    int across;
    TAlignment alignment;
    bool top, left, right, bottom;
    std::string expected;
};

class TextCell : public ::testing::TestWithParam<CellRow> {};

TEST_P(TextCell, cutsAndFillsToTheRoomInsideItsFrame) {
    const CellRow& r = GetParam();
    EXPECT_EQ(QrTextCell(r.text, r.across, r.alignment, r.top, r.left, r.right, r.bottom), r.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TextCell,
    ::testing::Values(
        CellRow{"rightAlignedInAFullFrame", "ab", 10, taRightJustify, true, true, true, true,
                "-----------\r\n|      ab|\r\n-----------"},
        CellRow{"leftAlignedFillsAfter", "ab", 6, taLeftJustify, false, true, true, false, "|ab  |"},
        CellRow{"centredStartsOneShortOfHalf", "ab", 10, taCenter, false, false, false, false, "   ab     "},
        CellRow{"chineseIsCutWholeByWidth", "借阅图书", 6, taLeftJustify, false, true, true, false, "|借阅|"},
        CellRow{"aPairNeverHalved", "借阅图书", 7, taLeftJustify, false, true, true, false, "|借阅 |"},
        // A four-byte character is two columns wide, as 借 is: the row
        // once took "𠮷𠮷" as eight columns and kept one.
        CellRow{"aFourByteCharacterTakesTwoColumns", "𠮷𠮷", 8, taLeftJustify, false, true, true, false, "|𠮷𠮷  |"},
        CellRow{"aFourByteCharacterNeverHalved", "王𠮷𠮷", 7, taLeftJustify, false, true, true, false, "|王𠮷 |"},
        CellRow{"aFourByteCharacterStandsRightByItsColumns", "𠮷a", 7, taRightJustify, false, true, true, false,
                "|  𠮷a|"},
        CellRow{"asciiCutByOneCharacter", "ABCDEFG", 5, taLeftJustify, false, true, true, false, "|ABC|"},
        CellRow{"blankTextIsOneBlank", "   ", 3, taLeftJustify, false, false, false, false, "   "},
        CellRow{"moneyGetsThreeBlanksMore", "￥5", 8, taRightJustify, false, false, false, false, "  ￥5   "},
        // The euro is one column, as a letter is.
        CellRow{"aEuroFillsOneColumn", "€", 3, taLeftJustify, false, true, true, false, "|€|"},
        CellRow{"aEuroInARoomOfNone", "€", 2, taLeftJustify, false, true, true, false, "||"},
        CellRow{"aEuroInACellOfNoWidth", "€", 0, taLeftJustify, false, false, false, false, ""},
        CellRow{"aEuroInACellOfOneColumn", "€", 1, taLeftJustify, false, false, false, false, "€"},
        CellRow{"aEuroBeforeAChineseCharacter", "€借", 5, taRightJustify, false, true, true, false, "|€借|"},
        CellRow{"aEuroCutAfterItsColumn", "€借", 4, taLeftJustify, false, true, true, false, "|€ |"}),
    RowName());

std::vector<std::string> Gbk(const std::vector<std::string>& utf8) {
    std::vector<std::string> out;
    for (const auto& s : utf8) out.push_back(Utf8ToGbk(s));
    return out;
}

TEST(TextBoxes, oneFramedCellBecomesABox) {
    EXPECT_EQ(DrawTextBoxes({"-----------", "|      ab|", "-----------"}),
              Gbk({"┌────┐", "│      ab│", "└────┘"}));
}

TEST(TextBoxes, aTableIndentedByTheMarginKeepsItsCorners) {
    EXPECT_EQ(DrawTextBoxes({"   -----", "   |ab|", "   -----"}), Gbk({"   ┌─┐", "   │ab│", "   └─┘"}));
}

TEST(TextBoxes, neighboursShareTheirBorder) {
    // Cells four and six wide, the second starting on the first's right
    // bar; each rule overhangs its cell by one.
    EXPECT_EQ(DrawTextBoxes({"----------", "|ab| cde|", "----------"}),
              Gbk({"┌─┬──┐", "│ab│ cde│", "└─┴──┘"}));
}

TEST(TextBoxes, aBarInsideAChineseCharacterIsNoBar) {
    // The second byte of "東" in code page 936 is that of "|": the rule
    // above it is no junction.
    ASSERT_EQ(Utf8ToGbk("東")[1], '|');
    const auto boxed = DrawTextBoxes({"---", "|" + Utf8ToGbk("東"), "---"});
    EXPECT_EQ(boxed, Gbk({"┌─", "│東", "└─"}));
}

TEST(TextBoxes, aCharacterEndingInTheByteOfABarStaysWholeAgainstTheRule) {
    // "東" stands against the cell's right rule: its second byte and the
    // rule read as two bars, which are no run of bars.
    EXPECT_EQ(DrawTextBoxes({"-------", "|ab" + Utf8ToGbk("東") + "|", "-------"}),
              Gbk({"┌──┐", "│ab東│", "└──┘"}));
}

// The euro sign is one byte of code page 936, 0x80, and one column wide,
// so it stands in a box exactly where a letter would: each row's lines
// boxed with "#" in its place, the "#" then read as the euro. It was taken
// for the first byte of a pair: against a right rule it swallowed the bar.
struct EuroBoxRow {
    const char* name;
    std::vector<std::string> lines; // UTF-8, "€" where the euro stands
};

class EuroInABox : public ::testing::TestWithParam<EuroBoxRow> {};

std::vector<std::string> Replaced(std::vector<std::string> lines, const std::string& from, const std::string& to) {
    for (std::string& l : lines)
        for (std::size_t at = 0; (at = l.find(from, at)) != std::string::npos; at += to.size()) l.replace(at, from.size(), to);
    return lines;
}

TEST_P(EuroInABox, standsWhereALetterWould) {
    ASSERT_EQ(Utf8ToGbk("€"), "\x80");
    const std::vector<std::string> asLetter = DrawTextBoxes(Gbk(Replaced(GetParam().lines, "€", "#")));
    EXPECT_EQ(DrawTextBoxes(Gbk(GetParam().lines)), Replaced(asLetter, "#", "\x80"));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, EuroInABox,
    ::testing::Values(EuroBoxRow{"againstTheRightRule", {"-------", "|abcd€|", "-------"}},
                      EuroBoxRow{"alone", {"---", "|€|", "---"}},
                      EuroBoxRow{"aloneWithoutFrame", {"€"}},
                      // 東 ends in the byte of a bar: taken as the euro's
                      // pair, its own first byte led the bar.
                      EuroBoxRow{"beforeACharacterEndingInABar", {"------", "|€東|", "------"}},
                      EuroBoxRow{"beforeAChineseCharacter", {"------", "|€借|", "------"}},
                      EuroBoxRow{"afterAChineseCharacter", {"------", "|借€|", "------"}},
                      EuroBoxRow{"twoAgainstTwoRules", {"-----", "|€|€|", "-----"}},
                      // The lines after a euro keep their junctions under
                      // the rules above.
                      EuroBoxRow{"laterLinesKeepTheirColumns",
                                 {"----------", "|ab€|€cd|", "----------", "|ab | cd|", "----------"}}),
    RowName());

TEST(TextBoxes, aEuroAgainstTheRightRuleKeepsTheBox) {
    EXPECT_EQ(DrawTextBoxes({"-------", "|abc\x80|", "-------"}), Gbk({"┌──┐", "│abc€│", "└──┘"}));
}

struct TextExport : ::testing::Test {
    std::unique_ptr<TVqMemTable> data = GridTable(2, 3);
    TVQPrintGrid pg{nullptr};
    std::string file = OutDir() + "qr-text-" + FileSafe(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".txt";
    void SetUp() override {
        PlainPage(pg);
        pg.SetDataSet(data.get());
        pg.PageTitle1 = "馆藏清单";
        pg.ColumnsLayout.Add("C0,100");
        pg.ColumnsLayout.Add("C1,100");
        data->Edit();
        data->FieldByName("C1")->SetAsString("借阅图书");
        data->Post();
    }
};

TEST_F(TextExport, writesTheGridAsBoxesInCodePage936) {
    pg.ExportText(file);
    const std::string bytes = ReadBytes(file);
    // iconv reads it as code page 936 without a fault.
    const std::string text = ToolOutput("iconv -f CP936 -t UTF-8 '" + file + "'");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(GbkToUtf8(bytes), text);
    EXPECT_NE(text.find("馆藏清单"), std::string::npos);
    EXPECT_NE(text.find("借阅图书"), std::string::npos);
    EXPECT_NE(text.find("r3c0"), std::string::npos);
    EXPECT_NE(text.find("┌"), std::string::npos);
    EXPECT_NE(text.find("┘"), std::string::npos);
    EXPECT_EQ(text.find('|'), std::string::npos) << "every bar became a box line";
    EXPECT_EQ(bytes.substr(bytes.size() - 6), " \r\n \r\n") << "a page ends with two blank lines";
    EXPECT_FALSE(pg.Active());
}

TEST_F(TextExport, aRightAlignedTextEndingInTheByteOfABarStaysWhole) {
    data->FieldByName("C1")->SetAlignment(faRightJustify);
    data->Edit();
    data->FieldByName("C1")->SetAsString("借阅東");
    data->Post();
    pg.ExportText(file);
    const std::string text = ToolOutput("iconv -f CP936 -t UTF-8 '" + file + "'");
    EXPECT_EQ(GbkToUtf8(ReadBytes(file)), text) << "iconv reads the whole file";
    EXPECT_NE(text.find("借阅東│"), std::string::npos) << text;
}

// Names holding characters GBK lacks are written in their GB18030 form, so
// that a reader of that code page gets them back, not question marks.
TEST_F(TextExport, charactersBeyondGbkAreWrittenAsTheDataHoldsThem) {
    data->Edit();
    data->FieldByName("C1")->SetAsString("𠮷䶮𬱖");
    data->Post();
    pg.ExportText(file);
    const std::string text =
        ToolOutput("python3 -c \"import sys; sys.stdout.buffer.write(open(sys.argv[1], encoding='gb18030', "
                   "newline='').read().encode())\" '" + file + "'");
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.find("│𠮷䶮𬱖"), std::string::npos) << text;
    EXPECT_NE(text.find("馆藏清单"), std::string::npos) << text;
    EXPECT_EQ(text.find('?'), std::string::npos) << text;
}

// The columns where a line of the export shows a rule crossing or ending
// (│ and the junctions), counting a character two columns unless it is
// ASCII, as a text file shows it.
std::vector<int> RuleColumns(const std::string& utf8Line) {
    static const std::string rules[] = {"│", "┼", "┬", "┴", "├", "┤", "┌", "┐", "└", "┘"};
    std::vector<int> at;
    int column = 0;
    for (std::size_t i = 0; i < utf8Line.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8Line[i]);
        const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        const std::string ch = utf8Line.substr(i, n);
        if (std::find(std::begin(rules), std::end(rules), ch) != std::end(rules)) at.push_back(column);
        column += n == 1 ? 1 : 2;
        i += n;
    }
    return at;
}

// A price in euros right-aligned in its cell: the euro against the right
// rule once took the rule for its second byte, and the rows below lost
// their box.
TEST_F(TextExport, aEuroAgainstTheRightRuleKeepsEveryRowInLine) {
    data->FieldByName("C1")->SetAlignment(faRightJustify);
    data->First();
    data->Edit();
    data->FieldByName("C1")->SetAsString("12€");
    data->Post();
    pg.ExportText(file);
    const std::string text = ToolOutput("iconv -f CP936 -t UTF-8 '" + file + "'");
    EXPECT_EQ(GbkToUtf8(ReadBytes(file)), text) << "iconv reads the whole file";
    EXPECT_NE(text.find("12€│"), std::string::npos) << text;
    std::vector<std::vector<int>> rows;
    for (std::size_t from = 0, end; from < text.size(); from = end + 2) {
        end = text.find("\r\n", from);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(from, end - from);
        if (line.find("r1c0") != std::string::npos || line.find("r2c0") != std::string::npos ||
            line.find("借阅图书") != std::string::npos || line.find("12€") != std::string::npos)
            rows.push_back(RuleColumns(Replaced({line}, "€", "E")[0])); // one byte, one column
    }
    ASSERT_EQ(rows.size(), 3u) << text;
    EXPECT_EQ(rows[0].size(), 3u) << text;
    EXPECT_EQ(rows[1], rows[0]) << text;
    EXPECT_EQ(rows[2], rows[0]) << text;
}

// Each four-byte character moved its row's rules two columns to the left,
// as the cell was filled by bytes: a name of 𠮷 stands in its box as a
// name of 吉 does, and both rows' rules stand under the first row's.
TEST_F(TextExport, aRowWithACharacterBeyondGbkKeepsItsRulesInLine) {
    // The fixture's 借阅图书 is in the last row.
    data->First();
    data->Edit();
    data->FieldByName("C1")->SetAsString("王𠮷");
    data->Post();
    data->Next();
    data->Edit();
    data->FieldByName("C1")->SetAsString("王吉");
    data->FieldByName("C0")->SetAsString("𠮷𠮷𠮷");
    data->Post();
    pg.ExportText(file);
    const std::string text =
        ToolOutput("python3 -c \"import sys; sys.stdout.buffer.write(open(sys.argv[1], encoding='gb18030', "
                   "newline='').read().encode())\" '" + file + "'");
    std::vector<std::string> lines;
    for (std::size_t from = 0, end; from < text.size(); from = end + 2) {
        end = text.find("\r\n", from);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(from, end - from));
    }
    auto lineWith = [&](const std::string& what) {
        for (const std::string& l : lines)
            if (l.find(what) != std::string::npos) return l;
        ADD_FAILURE() << "no line shows " << what << ":\n" << text;
        return std::string();
    };
    const std::vector<int> firstRow = RuleColumns(lineWith("借阅图书"));
    ASSERT_EQ(firstRow.size(), 3u) << text;
    EXPECT_EQ(RuleColumns(lineWith("王𠮷")), firstRow) << text;
    EXPECT_EQ(RuleColumns(lineWith("王吉")), firstRow) << text;
    EXPECT_NE(lineWith("│𠮷𠮷𠮷"), "") << text;
    EXPECT_EQ(text.find('?'), std::string::npos) << text;
}

TEST_F(TextExport, replacesALongerOlderFile) {
    {
        std::ofstream old(file, std::ios::binary);
        old << std::string(100000, 'x');
    }
    pg.ExportText(file);
    EXPECT_EQ(ReadBytes(file).find('x'), std::string::npos) << "nothing of the older file is left";
}

TEST_F(TextExport, aFolderThatIsNotThereSaysWhichFile) {
    const std::string bad = OutDir() + "no-such-folder/x.txt";
    try {
        pg.ExportText(bad);
        FAIL() << "no error";
    } catch (const EQRPageFileError& e) {
        EXPECT_EQ(e.Message, "生成文件:" + bad + "出错！");
    }
    EXPECT_FALSE(pg.Active()) << "the report is freed after the fault";
}

struct RtfExport : ::testing::Test {
    TForm form{nullptr};
    std::unique_ptr<TVqMemTable> data = GridTable(2, 3);
    TDataSource source{&form};
    TVQDBGrid* grid = new TVQDBGrid(&form);
    TVQPrintGrid pg{nullptr};
    std::string file = OutDir() + "qr-rtf-" + FileSafe(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".rtf";
    void SetUp() override {
        RegisterGridReportFunctions();
        source.SetDataSet(data.get());
        grid->SetParent(&form);
        grid->SetDataSource(&source);
        grid->Columns()->RebuildColumns();
        for (int i = 0; i < grid->Columns()->Count(); ++i) grid->Columns()->Items(i)->SetWidth(80);
        data->Edit();
        data->FieldByName("C0")->SetAsString("{书}\\目");
        data->Post();
        pg.SetDBGrid(grid);
        pg.PageTitle1 = "馆藏清单";
        pg.PageHeadExpr.Add("'第 '+PAGENUM+' 页'");
    }
};

TEST_F(RtfExport, aSeparateReaderGetsTheTextBackWithItsBracesAndBackslashes) {
    pg.ExportRTF(file);
    const std::string rtf = ReadBytes(file);
    EXPECT_EQ(rtf.find("\\f-1"), std::string::npos) << "every font is in the font table";
    EXPECT_NE(rtf.find("\\{"), std::string::npos);
    // unrtf reads the tables, braces and backslashes (it takes one byte
    // after a Unicode escape, so the Chinese is read by the other reader).
    const std::string text = ToolOutput("unrtf --text '" + file + "' 2>/dev/null");
    for (const char* want : {"\tr1c0\tr1c1", "r3c1", "'+PAGENUM+'", "}\\"})
        EXPECT_NE(text.find(want), std::string::npos) << want << " in\n" << text;
    const std::string unicode = ToolOutput("python3 " SOURCE_DIR "/tests/support/rtf_text.py '" + file + "' unicode");
    for (const char* want : {"馆藏清单", "{书}\\目\tr3c1", "'第 '+PAGENUM+' 页'", "C0\tC1\tClass\tQty"})
        EXPECT_NE(unicode.find(want), std::string::npos) << want << " in\n" << unicode;
    const std::string legacy = ToolOutput("python3 " SOURCE_DIR "/tests/support/rtf_text.py '" + file + "' legacy");
    EXPECT_NE(legacy.find("{书}\\目"), std::string::npos) << "an old reader gets the GBK bytes";
}

struct PaperRow {
    const char* name;
    TQRPaperSize size;
    TPGOrientation orientation;
    double width, length;  // for custom paper
    int paperw, paperh;    // twips
};

class RtfPaper : public RtfExport, public ::testing::WithParamInterface<PaperRow> {};

TEST_P(RtfPaper, isThePagesOwnPaperAsItLies) {
    const PaperRow& r = GetParam();
    pg.Page.Width = r.width;
    pg.Page.Length = r.length;
    pg.Page.SetPaperSize(r.size);
    pg.Page.Orientation = r.orientation;
    pg.ExportRTF(file);
    const std::string rtf = ReadBytes(file);
    EXPECT_NE(rtf.find("\\paperh" + std::to_string(r.paperh) + "\\paperw" + std::to_string(r.paperw)),
              std::string::npos)
        << rtf.substr(0, 200);
}

INSTANTIATE_TEST_SUITE_P(Rows, RtfPaper,
                         ::testing::Values(PaperRow{"a4Portrait", qrpA4, poPortrait, 0, 0, 11906, 16838},
                                           PaperRow{"a4Landscape", qrpA4, poLandscape, 0, 0, 16838, 11906},
                                           PaperRow{"custom", qrpCustom, poPortrait, 241, 140, 13663, 7937}),
                         RowName());

TEST(RtfCellText, standsRightOrCentredByCharactersOfX) {
    EXPECT_EQ(AlignCellText("abc", 60, taRightJustify, 7), "   abc");
    EXPECT_EQ(AlignCellText("abc", 60, taCenter, 7), "  abc");
    EXPECT_EQ(AlignCellText("abc", 60, taLeftJustify, 7), "abc");
    EXPECT_EQ(AlignCellText("abcdefgh", 60, taRightJustify, 7), "abcdefgh");
    EXPECT_EQ(AlignCellText("", 60, taRightJustify, 7), "");
}

// Seven columns of X: a name with a character beyond GBK is as wide as
// one of GBK's characters, two columns for each.
TEST(RtfCellText, aCharacterBeyondGbkTakesTwoColumns) {
    EXPECT_EQ(AlignCellText("王𠮷", 60, taRightJustify, 7), "  王𠮷");
    EXPECT_EQ(AlignCellText("王𠮷", 60, taCenter, 7), " 王𠮷");
}

}  // namespace
