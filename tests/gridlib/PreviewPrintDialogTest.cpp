// The preview's 打印 button opens the print dialog, and what a person
// chooses there reaches the paper: the page range, copies in collated or
// page-by-page order, and the PDF printer's file, which is asked for and
// never replaced without a question. Each PDF is read back with pdftotext.
#include <gtest/gtest.h>

#include "support/PrintIndex.h"
#include "support/TestNames.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "ComCtrls.h"
#include "DialogSeam.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "gridlib/GridFixture.h"
#include "gridlib/print/PrViewEh.h"
#include "gridlib/print/PrnDbgeh.h"

namespace {

namespace fs = std::filesystem;

std::string outDir() {
    const char* lane = getenv("QT_QPA_PLATFORM");
    std::string dir = std::string(BUILD_DIR) + "/test-output/gridprint/";
    if (lane && std::string(lane) != "offscreen") dir += std::string(lane) + "/";
    return dir;
}
const std::string kOut = outDir();

template <class T>
T* Named(TCustomForm* form, const char* name) {
    T* c = dynamic_cast<T*>(FindControl(form, name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Replaces the text of an edit as a person does: select all, type.
void Retype(TCustomForm* form, const char* name, const std::string& text) {
    auto* e = Named<TEdit>(form, name);
    SendKey(e, 'A', {ssCtrl});
    SendText(e, text);
}

struct PreviewPrint : ::testing::Test {
    std::unique_ptr<GridForm> f;
    TPrintDBGridEh* print = nullptr;
    TSeamScript script;
    void SetUp() override {
        script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        f = std::make_unique<GridForm>(150);
        f->queryColumns();
        print = new TPrintDBGridEh(&f->form);
        print->SetDBGridEh(f->grid);
        print->PageHeader()->CenterText()->Add("第&[Page]页");
        ForceDirectories(kOut);
    }
    // Opens the preview, sets its own printer to PDF (with no file chosen
    // yet), and clicks 打印 with `dialog` answering the print dialog.
    void printFromPreview(std::function<void(TCustomForm*)> dialog, bool ok = true) {
        script.ExpectForm("TPreviewFormEh", mrCancel, {}, [&](TCustomForm* form) {
            auto* pf = static_cast<TPreviewFormEh*>(form);
            ProcessEvents();
            TPrinter* p = pf->PreviewEh1->Printer()->OwnPrinter();
            p->SetPrinterIndex(p->PdfPrinterIndex());
            p->SetFileName("");
            TSeamAnswer a;
            a.Kind = TSeamKind::PrintDialog;
            a.Caption = "打印";
            a.Result = ok ? 1 : 0;
            a.Action = dialog;
            script.Expect(a);
            SendClick(pf->tbtPrint);
        });
        print->ShowPreview();
    }
    std::vector<int> pageNumbers(const std::string& pdf) {
        std::vector<int> out;
        for (const std::string& text : PdfPageTexts(pdf)) {
            const size_t at = text.find("第");
            out.push_back(at == std::string::npos ? 0 : std::atoi(text.c_str() + at + 3));
        }
        return out;
    }
};

struct CopiesRow {
    const char* name;
    bool collate;
    std::vector<int> pages;
};

struct PreviewPrintCopies : PreviewPrint, ::testing::WithParamInterface<CopiesRow> {};

// Pages 2 to 3, two copies: whole sets one after the other when collated,
// each page twice otherwise.
TEST_P(PreviewPrintCopies, theChosenRangeAndCopiesReachTheFileTheDialogNamed) {
    const CopiesRow& row = GetParam();
    const std::string pdf = kOut + "preview-range-" + row.name + ".pdf";
    remove(pdf.c_str());
    std::string offered;
    printFromPreview([&](TCustomForm* d) {
        offered = Named<TEdit>(d, "EdtFileName")->Text();
        Retype(d, "EdtFileName", pdf);
        auto* pages = Named<TRadioButton>(d, "RbPages");
        SendClick(pages, 8, pages->Height() / 2);
        EXPECT_TRUE(pages->Checked());
        Retype(d, "EdtFrom", "2");
        Retype(d, "EdtTo", "3");
        Retype(d, "EdtCopies", "2");
        auto* collate = Named<TCheckBox>(d, "ChkCollate");
        if (collate->Checked() != row.collate) SendClick(collate, 8, collate->Height() / 2);
        EXPECT_EQ(collate->Checked(), row.collate);
        if (row.collate) {
            const char* lane = getenv("QT_QPA_PLATFORM");
            const std::string dir = std::string(BUILD_DIR) + "/test-output/screens/";
            ForceDirectories(dir);
            EXPECT_TRUE(SaveFormPng(d, dir + "print-dialog-" + (lane ? lane : "default") + ".png"));
        }
        SendClick(Named<TButton>(d, "BtnOK"));
    });
    EXPECT_EQ(offered.find(GetCurrentDir()), std::string::npos)
        << "the PDF printer offered the working folder: " << offered;
    EXPECT_EQ(pageNumbers(pdf), row.pages);
    ListInPrintIndex(kOut, fs::path(pdf).filename().string(), "pages 2-3 of the preview, two copies", 4, "第");
}

INSTANTIATE_TEST_SUITE_P(Rows, PreviewPrintCopies,
                         ::testing::Values(CopiesRow{"collated", true, {2, 3, 2, 3}},
                                           CopiesRow{"pageByPage", false, {2, 2, 3, 3}}),
                         RowName());

// The PDF printer wrote over a file of the same name without a word.
TEST_F(PreviewPrint, thePdfPrinterAsksBeforeReplacingAFile) {
    const std::string pdf = kOut + "preview-replace.pdf";
    {
        std::ofstream old(pdf);
        old << "old";
    }
    script.ExpectMessage("已存在", IDNO);
    script.ExpectMessage("已存在", IDYES);
    bool stayedOpen = false;
    printFromPreview([&](TCustomForm* d) {
        Retype(d, "EdtFileName", pdf);
        SendClick(Named<TButton>(d, "BtnOK"));
        stayedOpen = d->Visible();
        std::ifstream in(pdf);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(text, "old") << "No keeps the old file";
        SendClick(Named<TButton>(d, "BtnOK"));
    });
    EXPECT_TRUE(stayedOpen) << "No returns to the dialog";
    EXPECT_EQ(PdfPageTexts(pdf).size(), 3u);
}

// A range outside the recorded pages is refused with the bounds, and the
// dialog stays for a correction; Cancel then prints nothing.
TEST_F(PreviewPrint, aRangeOutsideThePagesIsRefusedAndCancelPrintsNothing) {
    const std::string pdf = kOut + "preview-refused.pdf";
    remove(pdf.c_str());
    script.ExpectMessage("页码必须在 1 到 3 之间。", IDOK);
    printFromPreview(
        [&](TCustomForm* d) {
            Retype(d, "EdtFileName", pdf);
            auto* pages = Named<TRadioButton>(d, "RbPages");
            SendClick(pages, 8, pages->Height() / 2);
            Retype(d, "EdtTo", "4");
            SendClick(Named<TButton>(d, "BtnOK"));
            EXPECT_TRUE(d->Visible());
            SendClick(Named<TButton>(d, "BtnCancel"));
        },
        false);
    EXPECT_FALSE(FileExists(pdf));
    EXPECT_TRUE(script.Unused().empty());
}

} // namespace
