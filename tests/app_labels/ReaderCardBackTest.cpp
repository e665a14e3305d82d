// The back of the reader cards prints the text its box shows: a line added
// and printed at once, without leaving the dialog, is on the cards, in the
// preview's built page and in the PDF the built-in printer writes into
// build/test-output/reports/ (with its index line), read with pdftotext.
#include "support/AppDbFixture.h"
#include "support/ReportOutput.h"
#include "support/TestNames.h"

#include "Buttons.h"
#include "Printers.h"
#include "StdCtrls.h"
#include "app/labels/uPrintReaderCard.h"
#include "report/model/RM_Report.h"

#include <cstdio>

namespace {

const char* const kAddedLine = "三、损坏图书照价赔偿。";

class ReaderCardBack : public AppDbFixture {
protected:
    ReaderCardBack() : AppDbFixture("applabels") {}
    void SetUp() override {
        AppDbFixture::SetUp();
        CorpName = "实验中学图书馆";
        ForceDirectories(dir_ + "report");
        CopyFile(std::string(BUILD_DIR) + "/program/report/ReaderCardB.rmf", dir_ + "report/ReaderCardB.rmf", false);
        Exec("insert into AcctInfo (CorpName, Rcardmemo) values ('实验中学图书馆', '一、本证只限本人使用。')");
        Exec("insert into Readerinfo (Code, Name, SortCode) values ('20240001', '张三', '学生')");
        list.SetConnection(dm->ADOConnection1);
        list.SQL()->SetText("select * from Readerinfo order by Code");
        list.Open();
        form = std::make_unique<TFrmPrintReaderCard>(nullptr);
        form->RMDBDataSet1->SetDataSet(&list);
        ShowAndActivate(form.get());
        SendClick(form->Rb2);
        // A line of its own after the stored text.
        SendKey(form->Memo1, VK_END, TShiftState() << ssCtrl);
        SendKey(form->Memo1, VK_RETURN);
        SendText(form->Memo1, kAddedLine);
    }
    void TearDown() override {
        form.reset();
        AppDbFixture::TearDown();
    }
    // 打印 on the built-in PDF printer, all pages, into file in the reports
    // folder, listed in its index; the text pdftotext reads from it.
    std::string printToPdf(const std::string& file) {
        const std::string pdf = ReportsFolder() + file;
        remove(pdf.c_str());
        Printer()->SetPrinterIndex(Printer()->PdfPrinterIndex());
        Printer()->SetFileName(pdf);
        script.ExpectForm("TRMPrintDialogForm", mrOk, {{"CmbPrinters", "PDF"}, {"RbAll", "True"}},
                          [](TCustomForm* dialog) { SendClickTo(dialog, "BtnOK"); });
        SendClick(form->SbtPrint);
        EXPECT_TRUE(FileExists(pdf)) << pdf;
        IndexReport(file, form->CardTemplate, 1, "借书须知");
        return CommandOutput("pdftotext -layout '" + pdf + "' -");
    }

    TADOQuery list;
    std::unique_ptr<TFrmPrintReaderCard> form;
};

// The texts of the objects on the preview's first built page.
std::string builtPageText(TRMReport* report) {
    std::string text;
    TRMPage* page = report->EMFPages.UnpackPage(0);
    for (const auto& object : page->Objects)
        for (const std::string& line : object->Memo) text += line + "\n";
    return text;
}

TEST_F(ReaderCardBack, addedLineIsInThePreview) {
    std::string text;
    script.ExpectForm("TRMPreviewForm", mrOk, {}, [&](TCustomForm*) { text = builtPageText(form->RMReport1); });
    SendClick(form->SbtPreview);
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_NE(text.find("一、本证只限本人使用。"), std::string::npos) << text;
    EXPECT_NE(text.find(kAddedLine), std::string::npos) << text;
}

TEST_F(ReaderCardBack, addedLineIsPrinted) {
    const std::string text = printToPdf("readerCardsBackEdited.pdf");
    EXPECT_NE(text.find("一、本证只限本人使用。"), std::string::npos) << text;
    EXPECT_NE(text.find(kAddedLine), std::string::npos) << text;
}

// Characters GBK lacks, common in personal names, are previewed and
// printed as typed, not as question marks. pdftotext gives back what lies
// in the basic plane (䶮); the PDF writer maps no glyph beyond it to its
// character, so for 𠮷 and 𬱖 the printed line shows no question mark and
// the embedded faces show the CJK family that alone holds 𬱖.
TEST_F(ReaderCardBack, charactersBeyondGbkArePreviewedAndPrinted) {
    const std::string line = "四、吉𠮷 龑䶮 𬱖。";
    SendKey(form->Memo1, VK_RETURN);
    SendText(form->Memo1, line);
    std::string shown;
    script.ExpectForm("TRMPreviewForm", mrOk, {}, [&](TCustomForm*) { shown = builtPageText(form->RMReport1); });
    SendClick(form->SbtPreview);
    EXPECT_NE(shown.find(line), std::string::npos) << shown;

    const std::string text = printToPdf("readerCardsBackRareCharacters.pdf");
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_NE(text.find("四、吉"), std::string::npos) << text;
    EXPECT_NE(text.find("龑䶮"), std::string::npos) << text;
    EXPECT_EQ(text.find('?'), std::string::npos) << text;
    EXPECT_NE(CommandOutput("pdffonts '" + ReportsFolder() + "readerCardsBackRareCharacters.pdf'").find("NotoS"),
              std::string::npos);
}

} // namespace
