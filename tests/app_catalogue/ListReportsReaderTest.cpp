// The reader, periodical, subscription and write-off lists print their
// reports as a person prints them: the list narrowed by its own search box,
// then 打印 and 报表打印 from the tool bar and OK in the print dialog, through
// the built-in PDF printer into build/test-output/reports/ with its index
// line. The report covers the rows listed, not the table.
#include "CatalogueFixture.h"

#include "ComCtrls.h"
#include "Printers.h"
#include "QueueCall.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/catalogue/uBookRejectData.h"
#include "app/core/uGlobal.h"
#include "app/catalogue/uMagzData.h"
#include "app/catalogue/uMagzOrderData.h"
#include "app/catalogue/uMagzRejectData.h"
#include "app/catalogue/uReaderData.h"
#include "report/preview/RM_Preview.h"
#include "support/ReportOutput.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>
#include <memory>

namespace {

struct ListCase {
    const char* name;
    std::function<TMDIBaseData*()> make;
    // The list's search box and what is typed into it before Enter.
    std::function<TEdit*(TMDIBaseData*)> searchBox;
    const char* typed;
    const char* title;
    const char* listed;
    const char* notListed;
};

template <class T>
std::function<TMDIBaseData*()> make() {
    return [] { return new T(nullptr); };
}

template <class T, TEdit* T::*box>
std::function<TEdit*(TMDIBaseData*)> boxOf() {
    return [](TMDIBaseData* f) { return static_cast<T*>(f)->*box; };
}

class ListReportsTest : public CatalogueFixture, public ::testing::WithParamInterface<ListCase> {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        BusinessDate = EncodeDate(2024, 5, 6);
        Exec("insert into Readerinfo (Code, Name, SortCode, RegDate) values ('R001', '张三', '学生', '2024-01-02'), "
             "('R002', '李四', '教师', '2024-01-03')");
        Exec("insert into Magzinfo (Code, Name, Orderyear, PeriodNo, BookPrice, IsNew) values "
             "('M001', '求是', '2024', '1', 12.5, 1), ('M002', '半月谈', '2024', '2', 8, 1)");
        Exec("insert into MagzOrder (Code, Name, PostNo, Pubfreq, BookPrice, RegQty, BookSum) values "
             "('S1', '求是', '2-1', '半月刊', 12.5, 2, 25), ('S2', '半月谈', '2-2', '半月刊', 8, 1, 8)");
        Exec("insert into Bookinfo (Code, Name, IsOut) values ('B001', '红楼梦', '报废'), ('B002', '史记', '报废')");
        Exec("insert into BookReject (Code, RCode, RejectDate, Finesum) values ('B001', 'R001', '2024-05-01', 45), "
             "('B002', 'R002', '2024-05-02', 88)");
        Exec("insert into MagzReject (Code, RCode, RejectDate, Finesum) values ('M001', 'R001', '2024-05-01', 12.5), "
             "('M002', 'R002', '2024-05-02', 8)");
    }
    // The reader list shown, with its shipped report in the library's
    // report folder; false when the report could not be put there.
    bool openReaderListWithItsReport(std::unique_ptr<TMDIBaseData>& list) {
        list.reset(new TFrmReaderData(nullptr));
        ShowAndActivate(list.get());
        ProcessEvents();
        ForceDirectories(dir_ + "report");
        return CopyFile(std::string(BUILD_DIR) + "/program/report/" + list->ReportFile,
                        dir_ + "report/" + list->ReportFile, false);
    }
};

TEST_P(ListReportsTest, reportOfTheListedRowsPrintsThroughThePdfPrinter) {
    const ListCase& c = GetParam();
    std::unique_ptr<TMDIBaseData> list(c.make());
    ShowAndActivate(list.get());
    ProcessEvents();
    TEdit* box = c.searchBox(list.get());
    SendText(box, c.typed);
    SendKey(box, VK_RETURN);
    ASSERT_EQ(list->ADOqData->RecordCount(), 1);

    ForceDirectories(dir_ + "report");
    ASSERT_TRUE(CopyFile(std::string(BUILD_DIR) + "/program/report/" + list->ReportFile,
                         dir_ + "report/" + list->ReportFile, false));
    const std::string name = std::string(c.name) + "ListWindow.pdf";
    const std::string pdf = ReportsFolder() + name;
    remove(pdf.c_str());
    Printer()->SetPrinterIndex(Printer()->PdfPrinterIndex());
    Printer()->SetFileName(pdf);
    script.ExpectForm("TRMPrintDialogForm", mrOk, {}, [](TCustomForm* f) { SendClickTo(f, "BtnOK"); });
    SendClick(list->BtPrint);
    ClickMenuItem("报表打印");
    ASSERT_TRUE(FileExists(pdf)) << pdf;
    IndexReport(name, list->ReportFile, 1, c.title);
    const std::string text = CommandOutput("pdftotext -layout '" + pdf + "' -");
    EXPECT_NE(text.find(c.title), std::string::npos) << text;
    EXPECT_NE(text.find(c.listed), std::string::npos) << text;
    EXPECT_EQ(text.find(c.notListed), std::string::npos) << text;
    EXPECT_TRUE(script.Unused().empty());
}

// A list's report builds and prints under the progress window, captioned
// with the report's title, as a long list needs (its Cancel is the report
// engine's own test).
TEST_F(ListReportsTest, listPrintRunsUnderTheProgressWindow) {
    std::unique_ptr<TMDIBaseData> list;
    ASSERT_TRUE(openReaderListWithItsReport(list));
    const std::string pdf = ReportsFolder() + "readersListWithProgress.pdf";
    remove(pdf.c_str());
    Printer()->SetPrinterIndex(Printer()->PdfPrinterIndex());
    Printer()->SetFileName(pdf);
    script.ExpectForm("TRMPrintDialogForm", mrOk, {}, [](TCustomForm* f) { SendClickTo(f, "BtnOK"); });
    SendClick(list->BtPrint);
    ClickMenuItem("报表打印");
    ASSERT_TRUE(FileExists(pdf)) << pdf;
    std::vector<std::string> shown;
    for (const TSeamRecord& r : script.Shown())
        if (r.Kind == TSeamKind::ModalForm) shown.push_back(r.FormClass + " " + r.Caption);
    // The build, the print dialog, then the printing.
    EXPECT_EQ(shown, (std::vector<std::string>{"TRMProgressForm 正在准备报表 - 读者清单", "TRMPrintDialogForm 打印",
                                               "TRMProgressForm 正在准备报表 - 读者清单"}));
    remove(pdf.c_str());
}

// Cancel in the progress window, pressed while a long list's report is
// being built, stops it: no print dialog comes and nothing is printed.
TEST_F(ListReportsTest, cancelInTheProgressWindowStopsTheListPrint) {
    // Readers enough for a report of several pages.
    for (int from = 3; from < 400; from += 50) {
        std::string rows;
        for (int i = from; i < std::min(from + 50, 400); ++i)
            rows += std::string(rows.empty() ? "" : ", ") + "('R" + std::to_string(1000 + i) + "', '读者" +
                    std::to_string(i) + "', '学生', '2024-01-02')";
        Exec("insert into Readerinfo (Code, Name, SortCode, RegDate) values " + rows);
    }
    std::unique_ptr<TMDIBaseData> list;
    ASSERT_TRUE(openReaderListWithItsReport(list));
    ASSERT_EQ(list->ADOqData->RecordCount(), 399);
    const std::string pdf = ReportsFolder() + "readersListCancelled.pdf";
    remove(pdf.c_str());
    Printer()->SetPrinterIndex(Printer()->PdfPrinterIndex());
    Printer()->SetFileName(pdf);

    // Only this test's answer: the person watches the window count the
    // pages and presses 取消 once the second is under way.
    TDialogSeam::Instance().Install();
    std::string seenAtCancel;
    script.ExpectForm("TRMProgressForm", mrNone, {}, [&](TCustomForm* f) {
        auto* p = static_cast<TRMProgressForm*>(f);
        // Lives while the window is up; a look still queued after it
        // finds it gone and does nothing.
        auto watch = std::make_shared<std::function<void()>>();
        *watch = [&seenAtCancel, p, alive = std::weak_ptr(watch)] {
            const auto self = alive.lock();
            if (!self) return;
            const std::string line = p->Label1->Caption();
            const std::size_t colon = line.find(':');
            const int page = colon == std::string::npos ? 0 : std::atoi(line.c_str() + colon + 1);
            if (page >= 2 && TakesKeys(p)) {
                seenAtCancel = line;
                SendClick(p->btnCancel);
                return;
            }
            QueueCall(p, *self);
        };
        QueueCall(p, *watch);
        // The build starts from the window's own loop, and the watch looks
        // each time the build lets the window take its events.
        while (p->ModalResult() == mrNone) ProcessEvents();
    });
    SendClick(list->BtPrint);
    ClickMenuItem("报表打印");
    EXPECT_NE(seenAtCancel, "") << "the build ended before 取消 could be pressed";
    std::vector<std::string> shown;
    for (const TSeamRecord& r : script.Shown())
        if (r.Kind == TSeamKind::ModalForm) shown.push_back(r.FormClass + " " + r.Caption);
    EXPECT_EQ(shown, (std::vector<std::string>{"TRMProgressForm 正在准备报表 - 读者清单"})) << "no print dialog";
    EXPECT_FALSE(FileExists(pdf));
    EXPECT_TRUE(script.Unused().empty());
}

// The PDF printer with no file chosen asks for one, proposing the report's
// title in the home folder, and writes where the person says; the next
// print asks again rather than writing over the last file, and Cancel
// writes nothing. It wrote "读者清单.pdf" into the working folder unasked.
TEST_F(ListReportsTest, pdfPrinterAsksForItsFileEveryPrint) {
    std::unique_ptr<TMDIBaseData> list;
    ASSERT_TRUE(openReaderListWithItsReport(list));
    Printer()->SetPrinterIndex(Printer()->PdfPrinterIndex());
    Printer()->SetFileName("");
    const std::string unasked = GetCurrentDir() + "/读者清单.pdf";
    remove(unasked.c_str());
    auto print = [&](const std::string& answer) {
        script.ExpectForm("TRMPrintDialogForm", mrOk, {}, [](TCustomForm* f) { SendClickTo(f, "BtnOK"); });
        script.ExpectFile(TSeamKind::SaveDialog, answer, !answer.empty());
        SendClick(list->BtPrint);
        ClickMenuItem("报表打印");
        EXPECT_TRUE(script.Unused().empty());
    };
    const std::string first = ReportsFolder() + "readersAskedFirst.pdf";
    const std::string second = ReportsFolder() + "readersAskedSecond.pdf";
    remove(first.c_str());
    remove(second.c_str());
    print(first);
    EXPECT_TRUE(FileExists(first));
    print(second);
    EXPECT_TRUE(FileExists(second));
    print("");
    std::vector<std::string> asked;
    for (const TSeamRecord& r : script.Shown())
        if (r.Kind == TSeamKind::SaveDialog) asked.push_back(r.Caption + " " + r.FormName);
    EXPECT_EQ(asked, (std::vector<std::string>(3, "打印到文件 读者清单.pdf")));
    EXPECT_FALSE(FileExists(unasked));
    EXPECT_TRUE(script.Failures().empty());
    remove(first.c_str());
    remove(second.c_str());
}

const ListCase kLists[] = {
    {"readers", make<TFrmReaderData>(), boxOf<TFrmReaderData, &TFrmReaderData::Editcode>(), "张", "读者清单", "张三",
     "李四"},
    {"periodicals", make<TFrmMagzData>(), boxOf<TFrmMagzData, &TFrmMagzData::Editcode>(), "半月", "期刊清单",
     "半月谈", "求是"},
    {"subscriptions", make<TFrmMagzOrderData>(), boxOf<TFrmOrderListData, &TFrmOrderListData::Editcode>(), "S1",
     "期刊订阅清单", "求是", "半月谈"},
    {"bookWriteOffs", make<TFrmBookRejectData>(), boxOf<TFrmBookRejectData, &TFrmBookRejectData::EditBook>(), "B002",
     "图书注销清单", "史记", "红楼梦"},
    {"periodicalWriteOffs", make<TFrmMagzRejectData>(), boxOf<TFrmMagzRejectData, &TFrmMagzRejectData::EditReader>(),
     "R001", "期刊注销清单", "求是", "半月谈"},
};
INSTANTIATE_TEST_SUITE_P(Lists, ListReportsTest, ::testing::ValuesIn(kLists), RowName());

} // namespace
