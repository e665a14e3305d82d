// The query window tests' shared rows and printed output; see QueryFixture.h.
#include "QueryFixture.h"

#include "ADODB.h"
#include "SysUtils.h"
#include "app/core/uDMData.h"
#include "DB.h"
#include "Printers.h"
#include "app/core/uGlobal.h"
#include "support/PrintIndex.h"

#include <cstdio>
#include <fstream>

// Walks the data set from First to Eof and reads each row's field as a string, so an empty data
// set gives an empty vector; the cursor is moved while reading.
std::vector<std::string> QueryFixture::Column(TDataSet* ds, const std::string& field) {
    std::vector<std::string> values;
    for (ds->First(); !ds->Eof(); ds->Next()) values.push_back(ds->FieldByName(field)->AsString());
    // Rewinds the cursor so that a caller reading the data set or its grid afterwards starts on
    // the first row rather than at Eof.
    ds->First();
    return values;
}

// Sets the business date and library name globals, then fills readers, books, a periodical and
// loans.
void QueryFixture::LoanFixture() {
    BusinessDate = EncodeDate(2011, 5, 15);
    CorpName = "测试图书馆";
    Exec("insert into Readerdept (Code) values ('一班'), ('二班')");
    Exec("insert into Readerinfo (Code, Name, Department, BookQty, Overdue, BookQty1, Overdue1) values "
         "('R12', '张三', '一班', 2, 1, 0, 0), ('R120', '李四', '二班', 1, 0, 1, 2), ('R3', '王五', '一班', 0, 0, 0, 0)");
    Exec("insert into Bookinfo (Code, Name, SortCode, BookPrice) values "
         "('B1', '书一', 'A1', 10), ('B2', '书二', 'A1', 20), ('B3', '书三', 'B1', 30)");
    Exec("insert into Magzinfo (Code, Name, Orderyear, PeriodNo) values ('M1', '刊一', 2011, 3)");
    // The book loans cover one not returned ('未还'), one returned with an unpaid fine, one returned
    // with a paid fine (IsPay 1), and one reservation ('预约') with a null return date.
    Exec("insert into Borrowinfo (Code, Rcode, State, BorrowDate, ReturnDate, ExceedDay, ExceedFund, IsPay, Operator) "
         "values ('B1', 'R12', '未还', '2011-05-02', '2011-06-01', 0, 0, 0, '管理员'), "
         "('B2', 'R120', '已还', '2011-05-03', '2011-05-10', 3, 1.5, 0, '管理员'), "
         "('B3', 'R3', '已还', '2011-04-20', '2011-05-12', 6, 3, 1, '张老师'), "
         "('B2', 'R12', '预约', '2011-05-04', null, 0, 0, 0, '管理员')");
    Exec("insert into Borrowinfo1 (Code, Rcode, State, BorrowDate, ReturnDate, ExceedDay, ExceedFund, IsPay, Operator) "
         "values ('M1', 'R120', '已还', '2011-05-05', '2011-05-08', 2, 1, 0, '管理员')");
}

// The folder is BUILD_DIR/test-output/print/, plus a subfolder named after QT_QPA_PLATFORM when
// that is set to anything but "offscreen". For example, "xcb" gives .../print/xcb/. The trailing
// slash lets callers append a file name directly.
std::string PrintDir() {
    const char* lane = getenv("QT_QPA_PLATFORM");
    std::string dir = std::string(BUILD_DIR) + "/test-output/print/";
    if (lane && std::string(lane) != "offscreen") dir += std::string(lane) + "/";
    return dir;
}

// Must run before the print action. It creates the folder and deletes any earlier file of that
// name, so PdfPages cannot read a previous run's pages. It then points the shared Printer at its
// PDF printer index and this file.
std::string PdfTarget(const std::string& name) {
    ForceDirectories(PrintDir());
    const std::string pdf = PrintDir() + name;
    remove(pdf.c_str());
    Printer()->SetPrinterIndex(Printer()->PdfPrinterIndex());
    Printer()->SetFileName(pdf);
    return pdf;
}

std::vector<std::string> PdfPages(const std::string& pdf) { return PdfPageTexts(pdf); }

// Creates the folder first, so that the index can be written even when nothing has been printed
// into it yet.
void ListInIndex(const std::string& file, const std::string& what, int pages, const std::string& everyPage) {
    ForceDirectories(PrintDir());
    ListInPrintIndex(PrintDir(), file, what, pages, everyPage);
}
