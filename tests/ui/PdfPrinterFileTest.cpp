// The PDF printer writes where the person says: a document started without
// a file asks for one through the save dialog, proposing the document's
// title in the home folder, and the answer serves that document only.
// Cancel starts no document. The name it used to take was the title in the
// working folder, unasked, and a long title made a name no file can have.
#include <gtest/gtest.h>

#include "Graphics.h"
#include "Printers.h"
#include "SysUtils.h"
#include "TestKit.h"

#include <cstdio>
#include <string>

namespace {

struct PdfPrinterFile : ::testing::Test {
    TSeamScript script;
    TPrinter* p = Printer();
    const std::string out = std::string(BUILD_DIR) + "/test-output/printer/";
    void SetUp() override {
        script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        ForceDirectories(out);
        p->SetPrinterIndex(p->PdfPrinterIndex());
        p->SetFileName("");
    }
    void TearDown() override { p->SetTitle(""); }
    // The name the save dialog proposed for the document begun last.
    std::string proposed() const {
        for (auto r = script.Shown().rbegin(); r != script.Shown().rend(); ++r)
            if (r->Kind == TSeamKind::SaveDialog) return r->FormName;
        return "";
    }
};

TEST_F(PdfPrinterFile, aDocumentWithoutAFileAsksAndTheAnswerServesOneDocument) {
    const std::string pdf = out + "asked.pdf";
    remove(pdf.c_str());
    p->SetTitle("读者清单");
    script.ExpectFile(TSeamKind::SaveDialog, pdf);
    p->BeginDoc();
    p->Canvas()->TextOut(100, 100, "读者清单");
    p->EndDoc();
    EXPECT_TRUE(FileExists(pdf));
    EXPECT_EQ(proposed(), "读者清单.pdf");
    EXPECT_EQ(script.Shown().back().Caption, "打印到文件");
    EXPECT_EQ(p->FileName(), "") << "the next document would write over this one unasked";
    // Cancel: no document is started and no file written.
    script.ExpectFile(TSeamKind::SaveDialog, "", false);
    EXPECT_THROW(p->BeginDoc(), EAbort);
    EXPECT_FALSE(p->Printing());
    EXPECT_TRUE(script.Unused().empty());
    remove(pdf.c_str());
}

// A file name holds 255 bytes: the title, three bytes a character, is cut
// to the whole characters that leave room for ".pdf".
TEST_F(PdfPrinterFile, aLongTitleIsProposedCutOnAWholeCharacter) {
    std::string title;
    for (int i = 0; i < 30; ++i) title += "图书借阅分类统计"; // 240 characters, 720 bytes
    p->SetTitle(title);
    script.ExpectFile(TSeamKind::SaveDialog, "", false);
    EXPECT_THROW(p->BeginDoc(), EAbort);
    const std::string name = proposed();
    ASSERT_GE(name.size(), 4u);
    EXPECT_EQ(name.substr(name.size() - 4), ".pdf");
    const std::string kept = name.substr(0, name.size() - 4);
    EXPECT_EQ(kept.size(), 249u); // 83 characters of 3 bytes; an 84th would pass 251
    EXPECT_EQ(title.compare(0, kept.size(), kept), 0) << kept;
}

} // namespace
