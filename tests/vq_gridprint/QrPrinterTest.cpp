// The printer object: pages recorded one per sheet, kept in a page file
// and read back whole, damaged page files refused without losing the pages
// in hand, and the text of every page handed to an export filter in order.
#include "vq/gridprint/QrPrinter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include <unistd.h>

using namespace vq::gridprint;

namespace {

// Gives each test its own directory under gtest's temp directory, named by test name and process
// id, so separate tests and concurrent runs do not share page files. The directory is created if
// it is missing.
std::string TempPath(const std::string& leaf) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                      (std::string("qrp-") + info->name() + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / leaf).string();
}

// Reads the whole file as raw bytes. A file that cannot be opened yields an empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Replaces the file with exactly the given bytes. The temporary stream is flushed and closed at
// the end of the statement.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Three pages, each with its own header text and one row of data.
void PrintThreePages(TQRPrinter& p) {
    // The tests later see 1123 as each page's width and in the filter's start call, 794 as
    // PageHeight and 2970 as PaperWidth.
    p.SetPageSize(1123, 794, 2970, 2100);
    // BeginDoc, then NewPage before each page's drawing, then EndDoc. After EndDoc the status is
    // finished, progress is 100 and Canvas() is null.
    p.BeginDoc();
    for (int i = 1; i <= 3; ++i) {
        p.NewPage();
        // Each page gets its own header text so tests can tell pages apart. The rectangle adds a
        // record that is not text, so record counts and text counts differ.
        p.Canvas()->TextOut(40, 30, "借阅清单 第 " + std::to_string(i) + " 页");
        p.Canvas()->TextOut(40, 80, "红楼梦");
        p.Canvas()->Rectangle(38, 78, 300, 100);
    }
    p.EndDoc();
}

// Collects only the text records of a page, in their recorded order.
std::vector<std::string> Texts(const TMetafile* page) {
    std::vector<std::string> out;
    for (const TMetafileRecord* r : page->TextRecords()) out.push_back(r->Text);
    return out;
}

// Page indexes start at 0, so Page(1) must carry the second page's header. A second BeginDoc drops
// the finished run's pages.
TEST(QrPrinter, recordsOnePagePerSheetAndFinishes) {
    TQRPrinter p;
    EXPECT_EQ(p.Status(), qpsPreparing);
    PrintThreePages(p);
    EXPECT_EQ(p.Status(), qpsFinished);
    EXPECT_EQ(p.Progress(), 100);
    ASSERT_EQ(p.PageCount(), 3);
    EXPECT_EQ(Texts(p.Page(1)), (std::vector<std::string>{"借阅清单 第 2 页", "红楼梦"}));
    EXPECT_EQ(p.Page(2)->Width(), 1123);
    EXPECT_EQ(p.Canvas(), nullptr);
    p.BeginDoc();
    EXPECT_EQ(p.PageCount(), 0) << "a new run starts without the old pages";
}

// SetProgress clamps to 0..100: 250 reads back as 100, −1 as 0.
TEST(QrPrinter, progressStaysWithinPercent) {
    TQRPrinter p;
    p.SetProgress(250);
    EXPECT_EQ(p.Progress(), 100);
    p.SetProgress(-1);
    EXPECT_EQ(p.Progress(), 0);
}

// Pins the file layout: the 8 bytes "QRPAGES" plus NUL, the page count 3 at byte 12, and page data
// after a 128-byte header. Loading must restore the page size and each page's texts and record
// counts.
TEST(QrPageFile, savesPagesBehindA128ByteHeaderAndReadsThemBack) {
    TQRPrinter p;
    PrintThreePages(p);
    const std::string path = TempPath("list.qrp");
    p.SavePages(path);
    const std::string bytes = ReadBytes(path);
    ASSERT_GT(bytes.size(), 128u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("QRPAGES\0", 8));
    EXPECT_EQ(bytes[12], 3) << "page count at byte 12";

    TQRPrinter q;
    q.LoadPages(path);
    ASSERT_EQ(q.PageCount(), 3);
    EXPECT_EQ(q.PaperWidth(), 2970);
    EXPECT_EQ(q.PageHeight(), 794);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Texts(q.Page(i)), Texts(p.Page(i)));
        EXPECT_EQ(q.Page(i)->Records().size(), p.Page(i)->Records().size());
    }
}

// A row names one way of damaging the saved bytes before they are written back.
struct DamageRow {
    const char* name;
    std::function<void(std::string&)> damage;
};

class QrPageFileDamage : public ::testing::TestWithParam<DamageRow> {};

// q already holds three finished pages when it loads the damaged file. The load must throw
// EQRPageFileError and leave those pages, content included, in place.
TEST_P(QrPageFileDamage, isRefusedAndThePagesInHandStay) {
    TQRPrinter p;
    PrintThreePages(p);
    const std::string path = TempPath("damaged.qrp");
    p.SavePages(path);
    std::string bytes = ReadBytes(path);
    GetParam().damage(bytes);
    WriteBytes(path, bytes);

    TQRPrinter q;
    PrintThreePages(q);
    EXPECT_THROW(q.LoadPages(path), EQRPageFileError);
    EXPECT_EQ(q.PageCount(), 3);
    EXPECT_EQ(Texts(q.Page(0)).at(0), "借阅清单 第 1 页");
}

// Each edit breaks one thing its name states: the first byte of the tag, a cut inside the 128-byte
// header or the last page, an oversized count or length byte, one extra trailing byte, or byte 8
// changed.
INSTANTIATE_TEST_SUITE_P(
    Rows, QrPageFileDamage,
    ::testing::Values(DamageRow{"notOurs", [](std::string& b) { b[0] = 'X'; }},
                      DamageRow{"headerCutShort", [](std::string& b) { b.resize(100); }},
                      DamageRow{"lastPageCutShort", [](std::string& b) { b.resize(b.size() - 5); }},
                      DamageRow{"pageCountBeyondTheFile", [](std::string& b) { b[14] = 0x7F; }},
                      DamageRow{"pageLengthBeyondTheFile", [](std::string& b) { b[131] = 0x7F; }},
                      DamageRow{"bytesAfterTheLastPage", [](std::string& b) { b += "x"; }},
                      DamageRow{"unknownVersion", [](std::string& b) { b[8] = 9; }}),
    [](const ::testing::TestParamInfo<DamageRow>& i) { return std::string(i.param.name); });

// A path that does not exist throws the same error type as a damaged file.
TEST(QrPageFile, missingFileIsRefused) {
    TQRPrinter q;
    EXPECT_THROW(q.LoadPages(TempPath("none.qrp")), EQRPageFileError);
}

// Logs every callback as a string, so the whole call order can be compared afterwards.
class RecordingFilter : public TQRExportFilter {
public:
    std::vector<std::string> calls;
    void Start(int w, int h) override { calls.push_back("start " + std::to_string(w) + "x" + std::to_string(h)); }
    void NewPage() override { calls.push_back("page"); }
    void TextOut(int x, int y, const TMetafileRecord& t) override {
        calls.push_back(std::to_string(x) + "," + std::to_string(y) + " " + t.Text);
    }
    void EndPage() override { calls.push_back("end"); }
    void Finish() override { calls.push_back("finish"); }
};

// Expects 14 calls: one start, then four per page (page, two texts, end), then finish. The
// rectangle never reaches TextOut. Index 10 is the first text of page three, since page one fills
// indexes 1 to 4, page two fills 5 to 8, and page three starts at 9.
TEST(QrExportFilter, receivesEveryPagesTextInOrder) {
    TQRPrinter p;
    PrintThreePages(p);
    RecordingFilter f;
    p.ExportToFilter(f);
    ASSERT_EQ(f.calls.size(), 1u + 3 * 4 + 1);
    EXPECT_EQ(f.calls.front(), "start 1123x794");
    EXPECT_EQ(f.calls[1], "page");
    EXPECT_EQ(f.calls[2], "40,30 借阅清单 第 1 页");
    EXPECT_EQ(f.calls[3], "40,80 红楼梦");
    EXPECT_EQ(f.calls[4], "end");
    EXPECT_EQ(f.calls[10], "40,30 借阅清单 第 3 页");
    EXPECT_EQ(f.calls.back(), "finish");
}

}  // namespace
