// The words of a query window's grid printout as a person meets them: the
// preview's title, page line and zoom menu, and the file that 打印报表
// proposes on the PDF printer. They read "Preview - Tabular information",
// "Page 1 of 2", "Page Width", "Whole Page" and "Tabular information.pdf".
#include "QueryFixture.h"

#include "Buttons.h"
#include "ComCtrls.h"
#include "DialogSeam.h"
#include "Printers.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "app/queries/uQryBorrowList.h"
#include "gridlib/print/PrViewEh.h"

#include <memory>

namespace {

class QueryPrintWords : public QueryFixture {};

TEST_F(QueryPrintWords, previewAndPdfNameAreChinese) {
    LoanFixture();
    Exec("insert into Borrowinfo (Code, Rcode, State, BorrowDate, ReturnDate) values "
         "('B3', 'R120', '未还', '2011-04-01', '2011-05-01')");
    std::unique_ptr<TFrmQryBorrowList> w(new TFrmQryBorrowList(Application));
    ShowAndActivate(w.get());
    ASSERT_FALSE(w->ADOQueryBill->IsEmpty()) << "nothing to print";

    std::string caption, status;
    int pages = 0;
    std::vector<std::string> zoom;
    script.ExpectForm("TPreviewFormEh", mrCancel, {}, [&](TCustomForm* form) {
        auto* pf = static_cast<TPreviewFormEh*>(form);
        ProcessEvents();
        caption = pf->Caption();
        status = pf->StatusBar1->SimpleText();
        pages = pf->PreviewEh1->PageCount();
        SendClick(pf->tbtScale);
        zoom = OpenMenuCaptions();
        ClickMenuItem("整页");
        EXPECT_EQ(pf->PreviewEh1->ViewMode(), vmFullPage);
    });
    SendClick(w->BtPrint);
    ClickMenuItem("打印预览");
    EXPECT_EQ(caption, "预览 - 表格信息");
    ASSERT_GE(pages, 1);
    EXPECT_EQ(status, "第 1 页 / 共 " + std::to_string(pages) + " 页");
    EXPECT_EQ(zoom, (std::vector<std::string>{"500%", "200%", "150%", "100%", "75%", "50%", "25%", "10%", "页宽",
                                              "整页"}));

    // With no file named yet the PDF printer asks for one, under the job's
    // name in the person's home folder.
    Printer()->SetPrinterIndex(Printer()->PdfPrinterIndex());
    Printer()->SetFileName("");
    ForceDirectories(PrintDir());
    const std::string pdf = PrintDir() + "query-words.pdf";
    remove(pdf.c_str());
    script.ExpectFile(TSeamKind::SaveDialog, pdf);
    SendClick(w->BtPrint);
    ClickMenuItem("打印报表");
    std::string proposed;
    for (const TSeamRecord& r : script.Shown())
        if (r.Kind == TSeamKind::SaveDialog) proposed = r.FormName;
    EXPECT_EQ(ExtractFileName(proposed), "表格信息.pdf");
    EXPECT_TRUE(FileExists(pdf));
    EXPECT_TRUE(script.Unused().empty());
}

} // namespace
