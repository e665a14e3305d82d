// Prepared pages and the prepared-report file (.frp): page streams of
// objects in prepared mode, the file laid out field by field, older and
// unsupported forms, and a damaged file that must not cost the pages on
// show.
#include "EngineFixture.h"

#include <filesystem>
#include <functional>
#include <optional>

#include "Application.h"
#include "DialogSeam.h"
#include "Gbk.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "report2/preview/FR_Preview.h"
#include "support/AddressSpaceLimit.h"
#include "support/TestNames.h"
#include "support/UnreadableFiles.h"

namespace {

// A prepared text object record: type byte, then the prepared body.
std::string preparedMemo(const std::string& name, const std::string& line) {
    Bytes b;
    b.u8(0).str(name).u8(2).u8(0).i32(10).i32(20).i32(100).i32(18);
    b.i16(3).i16(0).i32(1).i32(0).i16(0).i32(0x1FFFFFFF);
    b.list({Utf8ToGbk(line)});
    b.i16(0).str("").i32(2).i32(1).u8(0);
    b.str("Arial").i32(10).i16(0).i32(0).i32(0).i16(1).i32(2).i32(0);
    return b.b;
}

Bytes& pageEntry(Bytes& b, const std::string& stream, int size = 9, int w = 2100, int h = 2970) {
    const int start = int(b.b.size());
    const int end = start + 4 + 2 + 4 + 4 + 1 + 4 + 1 + 16 + int(stream.size());
    b.i32(end).i16(size).i32(w).i32(h).u8(0).i32(-1).u8(1).i32(18).i32(18).i32(18).i32(18).raw(stream);
    return b;
}

Bytes sampleFrp() {
    Bytes b;
    b.u8(24).u8(0).str(Utf8ToGbk("虚拟打印机")).i32(2);
    pageEntry(b, std::string("\x18", 1) + preparedMemo("Memo1", "第1页\x01"));
    pageEntry(b, std::string("\x18", 1) + preparedMemo("Memo1", "第2页\x01"), 11, 1480, 2100);
    return b;
}

class PreparedFile : public Report2Test {
protected:
    void SetUp() override {
        Report2Test::SetUp();
        ForceDirectories(BUILD_DIR "/test-output");
        std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : test)
            if (c == '/') c = '_';
        file = BUILD_DIR "/test-output/report2-" + test + "-" + IntToStr(int(getpid())) + ".frp";
    }
    void TearDown() override {
        DeleteFile(file);
        Report2Test::TearDown();
    }
    std::string file;
};

TEST_F(PreparedFile, aFileReadsIntoPagesWhoseObjectsComeBackFromTheirStreams) {
    AtomicWriteFile(file, sampleFrp().b);
    TfrReport report(nullptr);
    ASSERT_TRUE(report.LoadPrepared(file));
    EXPECT_FALSE(report.CanRebuild);
    ASSERT_EQ(report.EMFPages.Count(), 2);
    EXPECT_EQ(report.EMFPages[1].PaperSize, 11);
    EXPECT_EQ(report.EMFPages[0].Margins.Left, 18);
    // A4 on the virtual printer: 758 x 1071 pixels.
    EXPECT_EQ(report.EMFPages[0].PrinterMetrics[pmPageW], 758);
    EXPECT_EQ(report.EMFPages[0].PrinterMetrics[pmPageH], 1071);
    report.EMFPages.ReadPageObjects(1);
    TfrPage* page = report.EMFPages[1].Page.get();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->Count(), 1);
    EXPECT_EQ(page->View(0)->Memo, TfrLines{"第2页\x01"});
    EXPECT_EQ(page->View(0)->StreamMode, 0);
}

TEST_F(PreparedFile, writingGivesTheSameBytesTheFileWasReadFrom) {
    AtomicWriteFile(file, sampleFrp().b);
    TfrReport report(nullptr);
    ASSERT_TRUE(report.LoadPrepared(file));
    const std::string copy = file + ".copy";
    report.SavePrepared(copy);
    EXPECT_EQ(hex(ReadFileBytes(copy)), hex(sampleFrp().b));
    DeleteFile(copy);
}

TEST_F(PreparedFile, anEditedPageIsWrittenBackIntoItsStream) {
    AtomicWriteFile(file, sampleFrp().b);
    TfrReport report(nullptr);
    ASSERT_TRUE(report.LoadPrepared(file));
    report.EMFPages.ReadPageObjects(0);
    report.EMFPages[0].Page->View(0)->Memo = {"改过\x01"};
    report.EMFPages.WritePageObjects(0);
    report.EMFPages.ReadPageObjects(0);
    EXPECT_EQ(report.EMFPages[0].Page->View(0)->Memo, TfrLines{"改过\x01"});
}

// Names holding characters GBK lacks stay as typed in a built page's stream
// and through the prepared file.
TEST_F(PreparedFile, charactersBeyondGbkSurviveThePageStreamAndTheFile) {
    AtomicWriteFile(file, sampleFrp().b);
    TfrReport report(nullptr);
    ASSERT_TRUE(report.LoadPrepared(file));
    report.EMFPages.ReadPageObjects(0);
    report.EMFPages[0].Page->View(0)->Memo = {"李𠮷 䶮王 张𬱖明\x01"};
    report.EMFPages.WritePageObjects(0);
    const std::string copy = file + ".copy";
    report.SavePrepared(copy);
    TfrReport reloaded(nullptr);
    ASSERT_TRUE(reloaded.LoadPrepared(copy));
    DeleteFile(copy);
    reloaded.EMFPages.ReadPageObjects(0);
    EXPECT_EQ(reloaded.EMFPages[0].Page->View(0)->Memo, TfrLines{"李𠮷 䶮王 张𬱖明\x01"});
}

TEST_F(PreparedFile, aFileWithoutVersionByteHasNoBinOrMargins) {
    Bytes b;
    b.u8(0).str("PDF").i32(1);
    const std::string stream = std::string("\x18", 1) + preparedMemo("Memo1", "x");
    b.i32(int(b.b.size()) + 4 + 2 + 4 + 4 + 1 + 1 + int(stream.size())).i16(9).i32(2100).i32(2970).u8(0).u8(1);
    b.raw(stream);
    AtomicWriteFile(file, b.b);
    TfrReport report(nullptr);
    ASSERT_TRUE(report.LoadPrepared(file));
    ASSERT_EQ(report.EMFPages.Count(), 1);
    EXPECT_EQ(report.EMFPages[0].Bin, -1);
    EXPECT_EQ(report.EMFPages[0].Margins.Left, 0);
    report.EMFPages.ReadPageObjects(0);
    EXPECT_EQ(report.EMFPages[0].Page->View(0)->Memo, TfrLines{"x"});
}

struct BadFileRow {
    const char* name;
    std::string bytes;
};

class PreparedFileUnsupported : public PreparedFile, public testing::WithParamInterface<BadFileRow> {};

// Compressed pages, the old metafile form and an entry that ends outside
// the file all say so and leave the pages that were there.
TEST_P(PreparedFileUnsupported, keepsTheCurrentPages) {
    const std::string good = file + ".good";
    AtomicWriteFile(good, sampleFrp().b);
    TfrReport report(nullptr);
    ASSERT_TRUE(report.LoadPrepared(good));
    DeleteFile(good);
    AtomicWriteFile(file, GetParam().bytes);
    TSeamScript seam;
    seam.ExpectMessage("不支持的FRP格式", IDOK, "错误");
    EXPECT_FALSE(report.LoadPrepared(file));
    EXPECT_TRUE(seam.Unused().empty());
    EXPECT_EQ(report.EMFPages.Count(), 2);
}

std::string compressed() {
    std::string b = sampleFrp().b;
    b[1] = 1;
    return b;
}

std::string metafileForm() {
    Bytes b;
    b.raw("PDF\r").u8(0).i32(1).i32(40).i16(9).i32(2100).i32(2970).u8(0).u8(1).raw("metafile bytes...");
    return b.b;
}

std::string endOutside() {
    std::string b = sampleFrp().b;
    Bytes whole;
    whole.u8(24).u8(0).str(Utf8ToGbk("虚拟打印机")).i32(2);
    // The first page's end position.
    b[whole.b.size()] = char(0x70);
    b[whole.b.size() + 3] = char(0x10);
    return b;
}

INSTANTIATE_TEST_SUITE_P(Rows, PreparedFileUnsupported,
                         testing::Values(BadFileRow{"compressedPages", compressed()},
                                         BadFileRow{"oldMetafileForm", metafileForm()},
                                         BadFileRow{"pageEndsOutsideTheFile", endOutside()},
                                         BadFileRow{"cutShort", sampleFrp().b.substr(0, 40)}),
                         RowName());

struct UnreadableRow {
    const char* name;
    std::function<std::string(const std::string& path)> make; // makes the file at path
    const char* why;                                          // under "不能打开文件：<path>"
    // The memory the program may take on while it opens the file (none
    // when 0): a reader that asks for what the file merely claims to hold
    // runs out at once instead of reading gigabytes of zeros.
    size_t room = 0;
};
void PrintTo(const UnreadableRow& r, std::ostream* os) { *os << r.name; }

class PreparedFileUnreadable : public PreparedFile, public testing::WithParamInterface<UnreadableRow> {};

// The preview's 打开 on a file no prepared report could be: the box says
// why and where in Chinese, and the pages on show stay. (The box said only
// "std::bad_alloc", in English and with no path, and a pipe held the
// program.)
TEST_P(PreparedFileUnreadable, saysWhyAndKeepsThePagesOnShow) {
    const std::string good = file + ".good";
    AtomicWriteFile(good, sampleFrp().b);
    TfrReport report(nullptr);
    report.ModalPreview = false;
    ASSERT_TRUE(report.LoadPrepared(good));
    DeleteFile(good);
    const std::string path = GetParam().make(file);
    TfrPreviewForm form(nullptr);
    form.ShowReport(&report);
    ShowAndActivate(&form);
    TSeamScript seam;
    seam.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    seam.ExpectFile(TSeamKind::OpenDialog, path);
    seam.ExpectMessage("不能打开文件：" + path + "\r" + GetParam().why, IDOK, "错误");
    {
        std::optional<AddressSpaceLimit> capped;
        if (GetParam().room) capped.emplace(GetParam().room);
        SendClick(form.LoadBtn);
    }
    EXPECT_TRUE(seam.Unused().empty());
    ASSERT_EQ(seam.Shown().size(), 2u); // the file dialog and the one box
    EXPECT_EQ(seam.Shown()[1].Text, "不能打开文件：" + path + "\r" + GetParam().why);
    // The window holds the pages while it shows them.
    EXPECT_EQ(form.PageCount(), 2);
    std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PreparedFileUnreadable,
    testing::Values(
        UnreadableRow{"aFileOfThreeGigabytes", [](const std::string& p) { return SparseFile(p, 3 * kGigabyte); },
                      "文件超过 2048 MB，不能读入。", size_t(512) << 20},
        UnreadableRow{"aFileOfAHundredGigabytes",
                      [](const std::string& p) { return SparseFile(p, 100 * kGigabyte); },
                      "文件超过 2048 MB，不能读入。", size_t(512) << 20},
        // Within what a file may be, past what the memory holds.
        UnreadableRow{"aFileTheMemoryCannotHold", [](const std::string& p) { return SparseFile(p, kGigabyte); },
                      "内存不足，不能读入这个文件。", size_t(256) << 20},
        UnreadableRow{"aLinkToDevZero", [](const std::string& p) { return LinkToDevZero(p); }, "这不是一个普通文件。",
                      size_t(512) << 20},
        UnreadableRow{"aPipe", [](const std::string& p) { return PipeNobodyWritesTo(p); }, "这不是一个普通文件。"}),
    RowName());

TEST_F(PreparedFile, pagesAddedDuringABuildTakeTheDesignPagesPaperAndTellTheReport) {
    TfrReport report(nullptr);
    report.Pages.Add();
    TfrPage* design = report.Pages[0];
    design->Margins = TRect(36, 36, 36, 36);
    int begun = 0;
    report.OnBeginPage = [&](int) { ++begun; };
    CurrentReport = &report;
    OutputReport = &report;
    report.EMFPages.Add(design);
    report.EMFPages.Insert(0, design);
    CurrentReport = OutputReport = nullptr;
    EXPECT_EQ(begun, 1);
    ASSERT_EQ(report.EMFPages.Count(), 2);
    EXPECT_EQ(report.EMFPages[0].Margins.Left, 36);
    EXPECT_EQ(report.EMFPages[0].Stream->Bytes(), std::string("\x18", 1));
    EXPECT_EQ(report.EMFPages[1].PrinterMetrics[pmOffX], 18);
}

} // namespace
