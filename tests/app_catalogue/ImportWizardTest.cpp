// The import wizard through its real window, opened from the lists'
// spreadsheet-import buttons on a scratch database: a workbook (.xlsx by
// openpyxl, .xls by fixtures/make_xls.py, both read by the program's
// readers) and a dBase table made here with shapelib; the mapping typed
// into its grid, saved as a template and found again; existing and
// repeated codes and blank codes skipped and counted. The import's rules
// (prefix, default, blank values, dates, widths, types) over a table of
// cases without the window.
#include "ImportWizardFixture.h"

#include "ADODB.h"
#include "Buttons.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Gbk.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/catalogue/Catalogue.h"
#include "app/catalogue/uBookData.h"
#include "app/catalogue/uImportData.h"
#include "app/catalogue/uMagzData.h"
#include "app/catalogue/uReaderData.h"
#include "app/core/uGlobal.h"
#include "gridlib/edits/DBCtrlsEh.h"
#include "support/AddressSpaceLimit.h"
#include "vq/VqMemTable.h"
#include "vq/controls/VqEdits.h"
#include "vq/controls/VqStdCtrls.h"
#include "vq/grid/VQDBGrid.h"

#include "support/OtherProgram.h"

#include <shapefil.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <new>

namespace {

// ------------------------------------------------------------- the window

TEST_F(ImportWizardTest, xlsxBooksArriveWithCodesPricesAndDatesAndTheListShowsThem) {
    Exec("insert into Bookinfo (Code, Name, BookPrice) values ('B001', '旧书', 9)");
    const std::string file =
        xlsx("books.xlsx", "[['条码', '书名', '作者', '定价', '登记日期'],"
                           " ['B101', '红楼梦', '曹雪芹', 35.5, datetime.date(2003, 1, 31)],"
                           " ['B102', '围城', '钱锺书', 19.8, '2024-05-20'],"
                           " ['B001', '重复的旧书', None, 1, None],"
                           " ['B101', '重复的红楼梦', None, 2, None],"
                           " [None, '没有条码', None, 3, None]]");
    openBooks();
    runWizard(books->BtExcel, [&](TFrmImportData* w) {
        toMapping(w, file);
        mapSource(w, "Code", "条码");
        mapSource(w, "Name", "书名");
        mapSource(w, "Writer", "作者");
        mapSource(w, "BookPrice", "定价");
        mapSource(w, "RegDate", "登记日期");
        SendKey(w->dbgSetFields, VK_HOME, TShiftState() << ssCtrl);
        std::filesystem::create_directories(BUILD_DIR "/test-output/screens");
        EXPECT_TRUE(SaveFormPng(w, BUILD_DIR "/test-output/screens/import-wizard-mapping.png"));
        script.ExpectMessage("导入完成: 新增 2 条, 更新 0 条。\n"
                             "跳过 2 条关键字段重复的记录(已存在,未选择覆盖)。\n"
                             "跳过 1 条关键字段为空的记录(第 5 条)。",
                             IDOK);
        SendClick(w->BtnNext);
    });
    EXPECT_EQ(Rows("select Code, Name, Writer, BookPrice, RegDate from Bookinfo order by Code"),
              (std::vector<std::string>{"B001|旧书||9|", "B101|红楼梦|曹雪芹|35.5|2003-01-31",
                                        "B102|围城|钱锺书|19.8|2024-05-20"}));
    // The list was read again, and its counters with it.
    EXPECT_EQ(books->ADOqData->RecordCount(), 3);
    EXPECT_EQ(books->EditQty->Text(), "3");
    EXPECT_TRUE(script.Unused().empty());
}

// A title of characters beyond GBK was measured in GBK bytes, four for
// each: 30 x 𠮷 came in as 25, "A" x 98 + 𠮷 lost its 𠮷, and the closing
// message said every row was added as it was. The titles go in as the
// editor's box would hold them; a title too long is cut and named.
TEST_F(ImportWizardTest, titlesBeyondGbkArriveWholeAndACutTitleIsNamed) {
    const std::string file = xlsx("rare.xlsx", "[['条码', '书名'], ['J1', '𠮷' * 30], ['J2', 'A' * 98 + '𠮷'],"
                                               " ['J3', '书' * 101]]");
    openBooks();
    runWizard(books->BtExcel, [&](TFrmImportData* w) {
        toMapping(w, file);
        mapSource(w, "Code", "条码");
        mapSource(w, "Name", "书名");
        script.ExpectMessage("导入完成: 新增 3 条, 更新 0 条。\n"
                             "1 条记录的文字超过字段的长度,已截断(第 3 条)。",
                             IDOK);
        SendClick(w->BtnNext);
    });
    EXPECT_TRUE(script.Unused().empty());
    const std::vector<std::string> titles = Rows("select Name from Bookinfo order by Code");
    std::string rare;
    for (int i = 0; i < 30; ++i) rare += "𠮷";
    std::string cut;
    for (int i = 0; i < 100; ++i) cut += "书";
    EXPECT_EQ(titles, (std::vector<std::string>{rare, std::string(98, 'A') + "𠮷", cut}));
}

// "本系统格式" takes back what the list's own "导出Excel" wrote: the whole
// sheet, its columns mapped by their captions without a cell typed.
TEST_F(ImportWizardTest, ownFormatTakesBackTheListsExportWithItsColumnsMapped) {
    Exec("insert into Bookinfo (Code, Name, Writer, BookPrice) values ('E1', '红楼梦', '曹雪芹', 35.5), "
         "('E2', '围城', '钱锺书', 19.8)");
    const std::string file = dir_ + "books-export.xlsx";
    openBooks();
    script.ExpectFile(TSeamKind::SaveDialog, file);
    SendClick(books->BtPrint);
    ClickMenuItem("导出Excel");
    ASSERT_TRUE(FileExists(file));
    Exec("delete from Bookinfo");
    const std::string notAnExport = dir_ + "notes.txt";
    AtomicWriteFile(notAnExport, "not a workbook\r\n");
    runWizard(books->BtExcel, [&](TFrmImportData* w) {
        SendText(w->EdtFile, notAnExport);
        SendClick(w->RBtnDefault);
        script.ExpectMessage("文件不是本系统导出的Excel文件：" + notAnExport, IDOK);
        SendClick(w->BtnNext);
        EXPECT_EQ(w->Notebook->ActivePage(), "ImportType");
        SendKey(w->EdtFile, 'A', TShiftState() << ssCtrl);
        SendText(w->EdtFile, file);
        SendClick(w->BtnNext);
        ASSERT_EQ(w->Notebook->ActivePage(), "PreData");
        EXPECT_EQ(w->tblImportData->RecordCount(), 2);
        SendClick(w->BtnNext);
        script.ExpectMessage("导入完成: 新增 2 条, 更新 0 条。", IDOK);
        SendClick(w->BtnNext);
    });
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(Rows("select Code, Name, Writer, BookPrice, Py from Bookinfo order by Code"),
              (std::vector<std::string>{"E1|红楼梦|曹雪芹|35.5|hlm", "E2|围城|钱锺书|19.8|wc"}));
    EXPECT_EQ(books->ADOqData->RecordCount(), 2);
}

TEST_F(ImportWizardTest, overwriteUpdatesOnlyTheMappedColumnsThatAreNotBlank) {
    Exec("insert into Bookinfo (Code, Name, Writer, Publisher) values ('B001', '旧名', '旧作者', '旧出版社')");
    const std::string file = xlsx("update.xlsx", "[['条码', '书名', '作者'], ['B001', '新名', None]]");
    openBooks();
    runWizard(books->BtExcel, [&](TFrmImportData* w) {
        toMapping(w, file);
        mapSource(w, "Code", "条码");
        mapSource(w, "Name", "书名");
        mapSource(w, "Writer", "作者");
        SendClick(w->ckbUpdate);
        script.ExpectMessage("导入完成: 新增 0 条, 更新 1 条。", IDOK);
        SendClick(w->BtnNext);
    });
    EXPECT_EQ(Rows("select Code, Name, Writer, Publisher from Bookinfo"),
              (std::vector<std::string>{"B001|新名|旧作者|旧出版社"}));
}

TEST_F(ImportWizardTest, templateIsSavedFoundByTheNextWizardAndDeletedBackToTheGridColumns) {
    const std::string file = xlsx("t.xlsx", "[['条码', '书名'], ['T1', '甲']]");
    const std::string templateFile = dir_ + "bmp/FrmBookData-DBGrid1";
    openBooks();
    runWizard(books->BtExcel, [&](TFrmImportData* w) {
        EXPECT_EQ(w->TemplateFile, templateFile);
        toMapping(w, file);
        mapSource(w, "Code", "条码");
        mapCell(w, "Code", 1, "NJ-");
        mapCell(w, "Publisher", 3, "本馆自编");
        SendClick(w->BtnSave);
        SendClick(w->BtnCancel);
    });
    ASSERT_TRUE(FileExists(templateFile));
    // Data only, in the in-memory table's text format (GBK on disk).
    EXPECT_NE(ReadFileBytes(templateFile).find(Utf8ToGbk("本馆自编")), std::string::npos);

    runWizard(books->BtExcel, [&](TFrmImportData* w) {
        w->tblSetFields->Locate("FieldName", Variant("Code"));
        EXPECT_EQ(w->tblSetFields->FieldByName("SFieldName")->AsString(), "条码");
        EXPECT_EQ(w->tblSetFields->FieldByName("PreValue")->AsString(), "NJ-");
        toMapping(w, file);
        script.ExpectMessage("导入完成: 新增 1 条, 更新 0 条。", IDOK);
        SendClick(w->BtnNext);
    });
    EXPECT_EQ(Rows("select Code, Name, Publisher from Bookinfo"), (std::vector<std::string>{"NJ-T1||本馆自编"}));

    runWizard(books->BtExcel, [&](TFrmImportData* w) {
        toMapping(w, file);
        SendClick(w->BtnDelete);
        EXPECT_FALSE(FileExists(templateFile));
        // The default rows again: the grid's columns in the data set's
        // field order, captions from the grid, nothing mapped.
        w->tblSetFields->First();
        EXPECT_EQ(w->tblSetFields->FieldByName("FieldName")->AsString(), "Code");
        EXPECT_EQ(w->tblSetFields->FieldByName("CFieldName")->AsString(), "图书编号");
        EXPECT_TRUE(w->tblSetFields->FieldByName("SFieldName")->AsString().empty());
        EXPECT_FALSE(w->tblSetFields->Locate("FieldName", Variant("Id")));
        EXPECT_FALSE(w->tblSetFields->Locate("FieldName", Variant("Py")));
        SendClick(w->BtnCancel);
    });
}

// The key's row of the mapping had no source column: nothing was imported
// and nothing was said.
TEST_F(ImportWizardTest, mappingWithoutTheKeySaysSoAndStaysOpen) {
    const std::string file = xlsx("nokey.xlsx", "[['书名'], ['甲']]");
    openBooks();
    runWizard(books->BtExcel, [&](TFrmImportData* w) {
        toMapping(w, file);
        mapSource(w, "Name", "书名");
        script.ExpectMessage("请为关键字段“图书编号”指定导入字段,否则无法导入!", IDOK);
        SendClick(w->BtnNext);
        EXPECT_TRUE(w->Visible());
        EXPECT_EQ(w->Notebook->ActivePage(), "SetField");
        SendClick(w->BtnCancel);
    });
    EXPECT_EQ(Scalar("select count(*) from Bookinfo"), "0");
}

// Imported copies had no 登记日期: the day's intake never listed them. A
// row that cannot be written is named, so it can be found in the sheet.
TEST_F(ImportWizardTest, booksWithoutARegistrationDateAreRegisteredOnTheBusinessDayAndAFailedRowIsNamed) {
    const std::string file = xlsx("undated.xlsx", "[['条码', '书名', '定价'],"
                                                  " ['U1', '边城', 12],"
                                                  " ['U2', '家', '十二元'],"
                                                  " ['U3', '春', 9]]");
    openBooks();
    runWizard(books->BtExcel, [&](TFrmImportData* w) {
        toMapping(w, file);
        mapSource(w, "Code", "条码");
        mapSource(w, "Name", "书名");
        mapSource(w, "BookPrice", "定价");
        script.ExpectMessage("导入完成: 新增 2 条, 更新 0 条。\n"
                             "跳过 1 条无法写入的记录(第 2 条)(数据与字段类型不符或被数据库拒绝)。",
                             IDOK);
        SendClick(w->BtnNext);
    });
    EXPECT_EQ(Rows("select Code, RegDate from Bookinfo order by Code"),
              (std::vector<std::string>{"U1|2024-05-06", "U3|2024-05-06"}));
    EXPECT_TRUE(script.Unused().empty());
}

// A text file picked with "Excel" chosen was blamed on a missing
// spreadsheet program ("没有发现Excel,或是设置有误!").
TEST_F(ImportWizardTest, textFileChosenAsExcelIsNamedAsNotAWorkbookAndThePageStays) {
    const std::string notes = dir_ + "books.txt";
    AtomicWriteFile(notes, "条码\t书名\r\nB1\t红楼梦\r\n");
    openBooks();
    runWizard(books->BtExcel, [&](TFrmImportData* w) {
        SendText(w->EdtFile, notes);
        script.ExpectMessage("文件不是Excel文件：" + notes, IDOK, "信息");
        SendClick(w->BtnNext);
        EXPECT_EQ(w->Notebook->ActivePage(), "ImportType");
        SendClick(w->BtnCancel);
    });
    EXPECT_EQ(script.Texts(), (std::vector<std::string>{"数据导入", "文件不是Excel文件：" + notes}));
}

// A workbook the reader refuses, picked as a spreadsheet or as the list's
// own export, says why: as the export it read "文件不是本系统导出的Excel
// 文件", as a spreadsheet "没有发现Excel,或是设置有误!". The first fixture's
// zip declares a part of 4 GB. The second is 20 captions and one cell in
// the sheet's last row, which the wizard took whole as the export, a
// table of 907 MB, and as a spreadsheet with 估计行数 typed to the last row.
// With the third, memory runs out at the import table's third record (made
// to, through the table's post event): the wizard went on with the two
// records made before. After any refusal the page stays and the import
// table holds nothing of the workbook.
struct RefusedWorkbookRow {
    const char* name;
    bool ownFormat; // "本系统格式", else "Excel"
    enum Kind { DeclaredGigabytes, CaptionsToTheLastRow, MemoryRunningOut } kind;
    const char* rows; // typed into 估计行数; "" leaves it
    const char* shown;
};

class RefusedWorkbook : public ImportWizardTest, public ::testing::WithParamInterface<RefusedWorkbookRow> {
protected:
    // Row 1 holds 列1 to 列20, and one cell stands in the sheet's last row.
    std::string captionsToTheLastRow(const std::string& name) {
        const std::string path = dir_ + name;
        const std::string py = dir_ + name + ".py";
        std::ofstream(py) << "import zipfile, sys\n"
                             "ns = 'xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"'\n"
                             "head = ''.join('<c t=\"inlineStr\"><is><t>列%d</t></is></c>' % (c + 1) for c in range(20))\n"
                             "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
                             "z.writestr('xl/workbook.xml', '<workbook ' + ns + ' xmlns:r=\"http://schemas.openxmlformats."
                             "org/officeDocument/2006/relationships\"><sheets><sheet name=\"S\" sheetId=\"1\" "
                             "r:id=\"rId1\"/></sheets></workbook>')\n"
                             "z.writestr('xl/_rels/workbook.xml.rels', '<Relationships xmlns=\"http://schemas."
                             "openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
                             "Target=\"worksheets/sheet1.xml\"/></Relationships>')\n"
                             "z.writestr('xl/worksheets/sheet1.xml', '<worksheet ' + ns + '><sheetData><row>' + head + "
                             "'</row><row r=\"1048576\"><c r=\"A1048576\"><v>1</v></c></row></sheetData></worksheet>')\n"
                             "z.close()\n";
        EXPECT_EQ(std::system((std::string(kPython) + " " + py + " '" + path + "'").c_str()), 0)
            << "could not write " << path;
        return path;
    }
};

TEST_P(RefusedWorkbook, saysWhyAndThePageStays) {
    const RefusedWorkbookRow& row = GetParam();
    std::string file;
    switch (row.kind) {
    case RefusedWorkbookRow::DeclaredGigabytes:
        file = SOURCE_DIR "/tests/vq_data/fixtures/declared-4gb-workbook.xlsx";
        break;
    case RefusedWorkbookRow::CaptionsToTheLastRow: file = captionsToTheLastRow("last-row.xlsx"); break;
    case RefusedWorkbookRow::MemoryRunningOut:
        file = xlsx("books.xlsx", "[['条码', '书名'], ['B1', '红楼梦'], ['B2', '围城'], ['B3', '水浒传']]");
        break;
    }
    openBooks();
    runWizard(books->BtExcel, [&](TFrmImportData* w) {
        SendText(w->EdtFile, file);
        if (row.ownFormat) SendClick(w->RBtnDefault);
        if (*row.rows) {
            SendKey(w->EdtRows, VK_END);
            for (int i = 0; i < 4; ++i) SendKey(w->EdtRows, VK_BACK);
            SendText(w->EdtRows, row.rows);
        }
        int posted = 0;
        if (row.kind == RefusedWorkbookRow::MemoryRunningOut)
            w->tblImportData->BeforePost = [&](TDataSet*) {
                if (++posted == 3) throw std::bad_alloc();
            };
        script.ExpectMessage(row.shown, IDOK);
        {
            // Far less than the table the second workbook would make.
            AddressSpaceLimit limit(size_t(512) << 20);
            SendClick(w->BtnNext);
        }
        w->tblImportData->BeforePost = nullptr;
        EXPECT_TRUE(script.Unused().empty()) << "the wizard said nothing";
        EXPECT_EQ(w->Notebook->ActivePage(), "ImportType");
        EXPECT_FALSE(w->tblImportData->Active());
        SendClick(w->BtnCancel);
    });
    EXPECT_EQ(script.Texts(), (std::vector<std::string>{"数据导入", row.shown}));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RefusedWorkbook,
    ::testing::Values(
        RefusedWorkbookRow{"asTheListsExport", true, RefusedWorkbookRow::DeclaredGigabytes, "",
                           "该Excel文件无法导入：表格中的 xl/workbook.xml 已损坏"},
        RefusedWorkbookRow{"asASpreadsheet", false, RefusedWorkbookRow::DeclaredGigabytes, "",
                           "该Excel文件无法导入：表格中的 xl/workbook.xml 已损坏"},
        RefusedWorkbookRow{"lastRowAsTheListsExport", true, RefusedWorkbookRow::CaptionsToTheLastRow, "",
                           "该Excel文件无法导入：表格有 1048575 行、20 列，共 20971500 个单元格，超过 16777216 个，"
                           "不予读取"},
        RefusedWorkbookRow{"lastRowAsASpreadsheet", false, RefusedWorkbookRow::CaptionsToTheLastRow, "1048575",
                           "该Excel文件无法导入：表格有 1048575 行、20 列，共 20971500 个单元格，超过 16777216 个，"
                           "不予读取"},
        RefusedWorkbookRow{"memoryRunningOutAsTheListsExport", true, RefusedWorkbookRow::MemoryRunningOut, "",
                           "该Excel文件无法导入：内存不足，表格无法读取"},
        RefusedWorkbookRow{"memoryRunningOutAsASpreadsheet", false, RefusedWorkbookRow::MemoryRunningOut, "3",
                           "该Excel文件无法导入：内存不足，表格无法读取"}),
    RowName());

// The wizard reading a workbook took no input until it had read the
// whole: 取消 and the close box waited, and a shared text in a million
// cells kept it busy for minutes. Pressed while it reads (here as its
// 100th record is made), the reading stops: 取消 leaves the source page
// with nothing read, the close box and Esc close the wizard. Nothing is
// said, and 下一步 takes no click meanwhile.
struct StoppedWizardRow {
    const char* name;
    enum How { CancelButton, CloseBox, EscapeKey } how;
    bool closes;
};

class StoppedWizard : public ImportWizardTest, public ::testing::WithParamInterface<StoppedWizardRow> {};

TEST_P(StoppedWizard, stopsTheReadingAndSaysNothing) {
    const StoppedWizardRow& row = GetParam();
    const std::string file =
        xlsx("many.xlsx", "[['条码', '书名']] + [['B%04d' % i, '书%d' % i] for i in range(3000)]");
    openBooks();
    runWizard(books->BtExcel, [&](TFrmImportData* w) {
        SendText(w->EdtFile, file);
        SendKey(w->EdtRows, VK_END);
        for (int i = 0; i < 4; ++i) SendKey(w->EdtRows, VK_BACK);
        SendText(w->EdtRows, "3000");
        int made = 0;
        bool nextTookClicks = true;
        w->tblImportData->AfterPost = [&](TDataSet*) {
            if (++made != 100) return;
            nextTookClicks = w->BtnNext->Enabled();
            switch (row.how) {
            case StoppedWizardRow::CancelButton: SendClick(w->BtnCancel); break;
            case StoppedWizardRow::CloseBox: SendCloseBox(w); break;
            case StoppedWizardRow::EscapeKey: SendKeyToFocus(w, VK_ESCAPE); break;
            }
        };
        SendClick(w->BtnNext);
        w->tblImportData->AfterPost = nullptr;
        EXPECT_FALSE(nextTookClicks);
        EXPECT_LT(made, 3000) << "the reading went on to the end";
        EXPECT_FALSE(w->tblImportData->Active());
        EXPECT_EQ(w->ModalResult() != mrNone, row.closes);
        if (row.closes) return;
        EXPECT_EQ(w->Notebook->ActivePage(), "ImportType");
        EXPECT_TRUE(w->BtnNext->Enabled());
        SendClick(w->BtnCancel);
    });
    EXPECT_EQ(script.Texts(), std::vector<std::string>{"数据导入"});
    EXPECT_EQ(Scalar("select count(*) from Bookinfo"), "0");
}

INSTANTIATE_TEST_SUITE_P(Rows, StoppedWizard,
                         ::testing::Values(StoppedWizardRow{"cancelButton", StoppedWizardRow::CancelButton, false},
                                           StoppedWizardRow{"closeBox", StoppedWizardRow::CloseBox, true},
                                           StoppedWizardRow{"escapeKey", StoppedWizardRow::EscapeKey, true}),
                         RowName());

// 下一步 pressed by Space reads the file and keeps the keyboard, so that
// Space again goes on to the mapping: while the file was read the button
// was disabled and the keyboard passed on to 取消, which the second Space
// pressed, closing the wizard.
TEST_F(ImportWizardTest, nextPressedBySpaceKeepsTheKeyboardThroughTheReading) {
    const std::string file = xlsx("two.xlsx", "[['条码', '书名'], ['B1', '红楼梦']]");
    openBooks();
    runWizard(books->BtExcel, [&](TFrmImportData* w) {
        SendText(w->EdtFile, file);
        w->BtnNext->SetFocus();
        SendKeyToFocus(w, VK_SPACE);
        ASSERT_EQ(w->Notebook->ActivePage(), "PreData");
        EXPECT_TRUE(w->BtnNext->Focused());
        SendKeyToFocus(w, VK_SPACE);
        EXPECT_EQ(w->Notebook->ActivePage(), "SetField");
        EXPECT_EQ(w->ModalResult(), mrNone);
        SendClick(w->BtnCancel);
    });
    EXPECT_EQ(script.Texts(), std::vector<std::string>{"数据导入"});
}

// A dBase table refused after a workbook had been read left the
// workbook's rows in the import table, and the wizard went on to show
// them as the table's and to import them.
TEST_F(ImportWizardTest, refusedDbfAfterAWorkbookLeavesNeitherAndThePageStays) {
    const std::string sheet = xlsx("books.xlsx", "[['条码', '书名'], ['B1', '红楼梦']]");
    const std::string dbf = dir_ + "names.dbf";
    DBFHandle h = DBFCreateEx(dbf.c_str(), "LDID/77");
    ASSERT_NE(h, nullptr);
    DBFAddNativeFieldType(h, "CODE", 'C', 10, 0);
    DBFAddNativeFieldType(h, "NAME", 'C', 10, 0);
    DBFWriteStringAttribute(h, 0, 0, "B2");
    DBFWriteStringAttribute(h, 0, 1, "Fortress");
    DBFClose(h);
    {
        // The second field's descriptor takes the first one's name.
        std::fstream f(dbf, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(64);
        f.write("CODE", 4);
    }
    openBooks();
    runWizard(books->BtExcel, [&](TFrmImportData* w) {
        SendText(w->EdtFile, sheet);
        SendClick(w->BtnNext);
        ASSERT_EQ(w->Notebook->ActivePage(), "PreData");
        SendClick(w->BtnPre);
        ASSERT_EQ(w->Notebook->ActivePage(), "ImportType");
        SendKey(w->EdtFile, 'A', TShiftState() << ssCtrl);
        SendText(w->EdtFile, dbf);
        SendClick(w->RbBtndbf);
        script.ExpectMessage("dBase 表已损坏: " + dbf, IDOK);
        SendClick(w->BtnNext);
        EXPECT_TRUE(script.Unused().empty()) << "the wizard said nothing";
        EXPECT_EQ(w->Notebook->ActivePage(), "ImportType");
        EXPECT_FALSE(w->tblImportData->Active());
        SendClick(w->BtnCancel);
    });
    EXPECT_EQ(Rows("select Code from Bookinfo"), std::vector<std::string>{});
}

// The three sources the wizard cannot read were drawn like the ones it
// can: their captions take the system's grey.
TEST_F(ImportWizardTest, sourcesThatCannotBeChosenLookDisabled) {
    openBooks();
    runWizard(books->BtExcel, [&](TFrmImportData* w) {
        // The darkest point of a caption, past the round button.
        auto darkest = [](TControl* c) {
            TBitmap b;
            EXPECT_TRUE(GrabShown(c, &b));
            int least = 255 * 3;
            for (int y = 0; y < b.Height(); ++y)
                for (int x = 18; x < b.Width(); ++x) {
                    const TColor p = b.Canvas()->Pixels(x, y);
                    least = std::min(least, int(GetRValue(p)) + GetGValue(p) + GetBValue(p));
                }
            return least;
        };
        EXPECT_LT(darkest(w->RbBtnExcel), 3 * 60);
        for (TControl* off : std::initializer_list<TControl*>{w->RbBtnWord, w->RbBtnHtml, w->RbBtnTxt}) {
            EXPECT_FALSE(off->Enabled());
            EXPECT_GT(darkest(off), 3 * 100) << off->Name() << " is drawn as if it could be chosen";
        }
        std::filesystem::create_directories(BUILD_DIR "/test-output/screens");
        EXPECT_TRUE(SaveFormPng(w, BUILD_DIR "/test-output/screens/import-wizard-sources.png"));
        SendClick(w->BtnCancel);
    });
}

// The preview opened on the last rows read, the sheet's first ones out of
// sight above.
TEST_F(ImportWizardTest, previewOpensAtTheSheetsFirstRows) {
    std::string rows = "[['条码', '书名']";
    for (int i = 1; i <= 60; ++i) rows += ", ['P" + std::to_string(i) + "', '书" + std::to_string(i) + "']";
    const std::string file = xlsx("long.xlsx", rows + "]");
    openBooks();
    runWizard(books->BtExcel, [&](TFrmImportData* w) {
        SendText(w->EdtFile, file);
        SendClick(w->BtnNext);
        ASSERT_EQ(w->Notebook->ActivePage(), "PreData");
        EXPECT_EQ(w->tblImportData->RecNo(), 1);
        EXPECT_EQ(w->dbgImportdata->TopRow(), w->dbgImportdata->FixedRows());
        EXPECT_EQ(w->tblImportData->Fields().Fields(0)->AsString(), "P1");
        SendClick(w->BtnCancel);
    });
}

TEST_F(ImportWizardTest, dbfReadersWithRepeatedAndTakenCodesAreCounted) {
    Exec("insert into Readerinfo (Code, Name) values ('R001', '张三')");
    const std::string path = dir_ + "readers.dbf";
    DBFHandle h = DBFCreateEx(path.c_str(), "LDID/77");
    ASSERT_NE(h, nullptr);
    DBFAddNativeFieldType(h, "CODE", 'C', 10, 0);
    DBFAddNativeFieldType(h, Utf8ToGbk("姓名").c_str(), 'C', 20, 0);
    DBFAddNativeFieldType(h, "REGDATE", 'D', 8, 0);
    DBFAddNativeFieldType(h, "DEPOSIT", 'N', 8, 2);
    const struct {
        const char* code;
        const char* name;
        const char* date;
        double deposit;
    } rows[] = {{"R101", "李雷", "20240520", 20.5},
                {"r001", "张三重复", "20240521", 0},
                {"R101", "李雷重复", "20240522", 0},
                {"", "无编号", "20240523", 0},
                {"R102", "韩梅梅", "", 10}};
    int r = 0;
    for (const auto& row : rows) {
        DBFWriteStringAttribute(h, r, 0, row.code);
        DBFWriteStringAttribute(h, r, 1, Utf8ToGbk(row.name).c_str());
        if (*row.date) {
            char d[9];
            std::snprintf(d, sizeof d, "%s", row.date);
            DBFWriteAttributeDirectly(h, r, 2, d);
        } else {
            DBFWriteNULLAttribute(h, r, 2);
        }
        DBFWriteDoubleAttribute(h, r, 3, row.deposit);
        ++r;
    }
    DBFClose(h);

    openReaders();
    runWizard(readers->BtExcel, [&](TFrmImportData* w) {
        toMapping(w, path, true);
        mapSource(w, "Code", "CODE");
        mapSource(w, "Name", "姓名");
        mapSource(w, "RegDate", "REGDATE");
        mapSource(w, "DepoSum", "DEPOSIT");
        script.ExpectMessage("导入完成: 新增 2 条, 更新 0 条。\n"
                             "跳过 2 条关键字段重复的记录(已存在,未选择覆盖)。\n"
                             "跳过 1 条关键字段为空的记录(第 4 条)。",
                             IDOK);
        SendClick(w->BtnNext);
    });
    EXPECT_EQ(Rows("select Code, Name, RegDate, DepoSum from Readerinfo order by Code"),
              (std::vector<std::string>{"R001|张三||", "R101|李雷|2024-05-20|20.5", "R102|韩梅梅|2024-05-06|10"}));
    EXPECT_EQ(readers->EditQty->Text(), "3");
}

// "<<上一步" read the file again as a spreadsheet, whatever it was: a dBase
// file then failed with the spreadsheet's message.
TEST_F(ImportWizardTest, backFromThePreviewOfADbfJustGoesBack) {
    const std::string path = dir_ + "one.dbf";
    DBFHandle h = DBFCreateEx(path.c_str(), "LDID/77");
    DBFAddNativeFieldType(h, "CODE", 'C', 10, 0);
    DBFWriteStringAttribute(h, 0, 0, "R9");
    DBFClose(h);
    openReaders();
    runWizard(readers->BtExcel, [&](TFrmImportData* w) {
        SendText(w->EdtFile, path);
        SendClick(w->RbBtndbf);
        SendClick(w->BtnNext);
        EXPECT_EQ(w->Notebook->ActivePage(), "PreData");
        EXPECT_EQ(w->tblImportData->RecordCount(), 1);
        SendClick(w->BtnPre);
        EXPECT_EQ(w->Notebook->ActivePage(), "ImportType");
        EXPECT_EQ(w->tblImportData->RecordCount(), 1);
        SendClick(w->BtnCancel);
    });
    EXPECT_TRUE(script.Shown().size() == 1) << "only the wizard itself was shown";
}

TEST_F(ImportWizardTest, xlsWorkbookImportsReadersWithItsDates) {
    const std::string file = xls("readers.xls", R"([["编号","姓名","部门","登记日期"],)"
                                                R"(["X001","赵六","物理系",{"date":"2003-01-31"}],)"
                                                R"(["X002","钱七",null,{"date":"2024-05-20"}]])");
    openReaders();
    runWizard(readers->BtExcel, [&](TFrmImportData* w) {
        toMapping(w, file);
        mapSource(w, "Code", "编号");
        mapSource(w, "Name", "姓名");
        mapSource(w, "Department", "部门");
        mapSource(w, "RegDate", "登记日期");
        script.ExpectMessage("导入完成: 新增 2 条, 更新 0 条。", IDOK);
        SendClick(w->BtnNext);
    });
    EXPECT_EQ(Rows("select Code, Name, Department, RegDate from Readerinfo order by Code"),
              (std::vector<std::string>{"X001|赵六|物理系|2003-01-31", "X002|钱七||2024-05-20"}));
}

TEST_F(ImportWizardTest, periodicalListOpensTheWizardOnMagzinfo) {
    const std::string file = xlsx("magz.xlsx", "[['刊号', '刊名'], ['M101', '读者']]");
    magz.reset(new TFrmMagzData(nullptr));
    ShowAndActivate(magz.get());
    runWizard(magz->BtExcel, [&](TFrmImportData* w) {
        EXPECT_EQ(w->TargetTable, "MagzInfo");
        EXPECT_EQ(w->ImportMode, "Share");
        toMapping(w, file);
        mapSource(w, "Code", "刊号");
        mapSource(w, "Name", "刊名");
        script.ExpectMessage("新增 1 条", IDOK);
        SendClick(w->BtnNext);
    });
    EXPECT_EQ(Rows("select Code, Name from Magzinfo"), (std::vector<std::string>{"M101|读者"}));
    EXPECT_EQ(magz->EditQty->Text(), "1");
}

// ------------------------------------------------------------- the rules

// A source table and a mapping, as the window holds them.
struct ImportTables {
    TVqMemTable source{nullptr};
    TVqMemTable mapping{nullptr};
    explicit ImportTables(const std::vector<std::string>& sourceFields) {
        for (const std::string& f : sourceFields) source.FieldDefs().Add(f, ftString, 100, false);
        source.CreateTable();
        source.Open();
        for (const char* f : {"FieldName", "CFieldName", "PreValue", "SFieldName", "DefaultValue"})
            mapping.FieldDefs().Add(f, ftString, 30, false);
        mapping.CreateTable();
        mapping.Open();
    }
    void map(const std::string& field, const std::string& from, const std::string& prefix = "",
             const std::string& fallback = "") {
        mapping.Append();
        mapping.FieldByName("FieldName")->SetAsString(field);
        mapping.FieldByName("SFieldName")->SetAsString(from);
        mapping.FieldByName("PreValue")->SetAsString(prefix);
        mapping.FieldByName("DefaultValue")->SetAsString(fallback);
        mapping.Post();
    }
    void row(const std::vector<const char*>& values) {
        source.Append();
        for (size_t i = 0; i < values.size(); ++i)
            if (values[i]) source.Fields().Fields(int(i))->SetAsString(values[i]);
        source.Post();
    }
};

struct RuleRow {
    const char* name;
    // The second source column's mapping onto Bookinfo.
    const char* column;
    const char* prefix;
    const char* fallback;
    const char* value; // nullptr: empty cell
    bool overwrite;
    // What the row of key K1 holds afterwards in `column` ("" for NULL),
    // and the failures and cut rows counted.
    const char* expected;
    int failed;
    int cut = 0;
};

class ImportRule : public CatalogueFixture, public ::testing::WithParamInterface<RuleRow> {};

TEST_P(ImportRule, givesTheColumnItsValue) {
    const RuleRow& r = GetParam();
    Exec("insert into Bookinfo (Code, Writer, Publisher, BookPrice, RegDate) values "
                   "('K1', '旧作者', '旧出版社', 5, '2000-01-01')");
    ImportTables t({"code", "value"});
    t.map("Code", "code");
    t.map(r.column, "value", r.prefix, r.fallback);
    t.row({"K1", r.value});
    const TImportResult result =
        UpsertByKey(DMData->ADOConnection1, "BookInfo", "Code", &t.source, &t.mapping, r.overwrite);
    EXPECT_EQ(result.Failed, r.failed);
    EXPECT_EQ(result.Cut, r.cut);
    EXPECT_EQ(result.CutRows, r.cut ? std::vector<int>{1} : std::vector<int>{});
    EXPECT_EQ(Scalar(std::string("select ") + r.column + " from Bookinfo where Code='K1'"), r.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ImportRule,
    ::testing::Values(
        RuleRow{"existingRowUntouchedWithoutOverwrite", "Writer", "", "", "新作者", false, "旧作者", 0},
        RuleRow{"overwriteWritesTheValue", "Writer", "", "", "新作者", true, "新作者", 0},
        RuleRow{"blankValueNeverOverwrites", "Writer", "", "", "  ", true, "旧作者", 0},
        RuleRow{"defaultWhenTheSourceIsEmpty", "Publisher", "", "本馆", nullptr, true, "本馆", 0},
        RuleRow{"prefixAloneIsNotBlankSoNoDefault", "Publisher", "社-", "本馆", nullptr, true, "社-", 0},
        RuleRow{"prefixGoesBeforeTheValue", "Publisher", "社-", "", "中华", true, "社-中华", 0},
        RuleRow{"regDateFromADaySerial", "RegDate", "", "", "37652", true, "2003-01-31", 0},
        RuleRow{"regDateFromDateText", "RegDate", "", "", "2024-05-20", true, "2024-05-20", 0},
        RuleRow{"regDateThatIsNoDateFailsTheRowOnly", "RegDate", "", "", "昨天", true, "2000-01-01", 1},
        RuleRow{"priceThatIsNoNumberFailsTheRowOnly", "BookPrice", "", "", "abc", true, "5", 1},
        RuleRow{"priceKeepsItsDecimals", "BookPrice", "", "", "35.50", true, "35.5", 0},
        // Writer is TEXT(30), thirty characters as its box in the editor
        // holds them (whatever their bytes), Name TEXT(100). Four-byte
        // characters were counted as four: 30 of them kept 25.
        RuleRow{"longTextCutAtACharacter", "Writer", "", "",
                "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一", true,
                "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十", 0, 1},
        RuleRow{"chineseCountsOneACharacter", "Writer", "", "", "一二三四五六七八九十一二三四五六", true,
                "一二三四五六七八九十一二三四五六", 0},
        RuleRow{"fourByteCharactersCountOneEach", "Name", "", "", "𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷", true,
                "𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷", 0},
        RuleRow{"asciiThenAFourByteCharacterFits", "Name", "", "",
                "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA𠮷", true,
                "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA𠮷", 0}),
    RowName());

class ImportKey : public CatalogueFixture {};

// The key was looked up by the source value without its prefix, so every
// import of the same sheet added its rows again.
TEST_F(ImportKey, keyWithAPrefixFindsTheRowItMadeBefore) {
    ImportTables t({"code"});
    t.map("Code", "code", "NJ-");
    t.row({"1"});
    t.row({" 2 "});
    for (int pass = 0; pass < 2; ++pass) {
        const TImportResult r = UpsertByKey(DMData->ADOConnection1, "BookInfo", "Code", &t.source, &t.mapping, false);
        EXPECT_EQ(r.Inserted, pass == 0 ? 2 : 0);
        EXPECT_EQ(r.SkippedExisting, pass == 0 ? 0 : 2);
    }
    EXPECT_EQ(Rows("select Code from Bookinfo order by Code"), (std::vector<std::string>{"NJ- 2", "NJ-1"}));
}

// Pre-catalogue records are found by title: a second row of the same title
// updates the record the first one made.
TEST_F(ImportKey, preCatalogueRowsOfOneTitleMeetInOneRecord) {
    ImportTables t({"title", "writer"});
    t.map("Name", "title");
    t.map("Writer", "writer");
    t.row({"围城", "钱"});
    t.row({"围城", "钱锺书"});
    const TImportResult r = UpsertByKey(DMData->ADOConnection1, "BookInfoPre", "Name", &t.source, &t.mapping, true);
    EXPECT_EQ(r.Inserted, 1);
    EXPECT_EQ(r.Updated, 1);
    EXPECT_EQ(Rows("select Name, Writer from BookinfoPre"), (std::vector<std::string>{"围城|钱锺书"}));
}

// A key cut to its column would find or make another record: the row is
// refused and named, and a key that fits goes in.
TEST_F(ImportKey, keyTooLongForItsColumnFailsItsRow) {
    Exec("insert into Bookinfo (Code, Name) values ('ABCDEFGHIJABCDEFGHIJABCDEFGHIJ', '旧')");
    ImportTables t({"code", "name"});
    t.map("Code", "code");
    t.map("Name", "name");
    t.row({"ABCDEFGHIJABCDEFGHIJABCDEFGHIJX", "新"});
    t.row({"𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷", "吉"});
    const TImportResult r = UpsertByKey(DMData->ADOConnection1, "BookInfo", "Code", &t.source, &t.mapping, true);
    EXPECT_EQ(r.Failed, 1);
    EXPECT_EQ(r.FailedRows, std::vector<int>{1});
    EXPECT_EQ(r.Inserted, 1);
    EXPECT_EQ(r.Updated, 0);
    EXPECT_EQ(Rows("select Code, Name from Bookinfo order by Id"),
              (std::vector<std::string>{"ABCDEFGHIJABCDEFGHIJABCDEFGHIJ|旧",
                                        "𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷|吉"}));
}

// The table name is written into the statements: only the wizard's own
// targets are taken.
TEST_F(ImportKey, unknownTableIsRefusedBeforeAnythingRuns) {
    ImportTables t({"code"});
    t.map("Code", "code");
    t.row({"1"});
    EXPECT_THROW(UpsertByKey(DMData->ADOConnection1, "Bookinfo; drop table Bookinfo", "Code", &t.source, &t.mapping,
                             false),
                 EDatabaseError);
    EXPECT_EQ(Scalar("select count(*) from Bookinfo"), "0");
}

// A quote in a key is only a character.
TEST_F(ImportKey, keyWithAQuoteIsBoundNotPasted) {
    Exec("insert into Bookinfo (Code, Name) values ('O''1', '旧')");
    ImportTables t({"code", "name"});
    t.map("Code", "code");
    t.map("Name", "name");
    t.row({"O'1", "新"});
    t.row({"x' or '1'='1", "注入"});
    const TImportResult r = UpsertByKey(DMData->ADOConnection1, "BookInfo", "Code", &t.source, &t.mapping, true);
    EXPECT_EQ(r.Updated, 1);
    EXPECT_EQ(r.Inserted, 1);
    EXPECT_EQ(Rows("select Code, Name from Bookinfo order by Id"),
              (std::vector<std::string>{"O'1|新", "x' or '1'='1|注入"}));
}

// Call numbers a sheet wrote into the catalogue went in as the sheet had
// them: a copy of a title the catalogue holds got another number, and a
// number another title holds went to a second title. Rows are settled in
// the sheet's order, each seeing the rows before it, an overwritten copy as
// much as an added one.
TEST_F(ImportKey, callNumbersWrittenIntoTheCatalogueAreSettledAsTheCataloguesOwn) {
    Exec("insert into Bookinfo (Code, Name, BookIsbn, SortCode, SortNum, Scode) values "
         "('K001','目录测试书','978-7-5000-0001-1','K2','1','K2/1'), "
         "('K002','新书乙','978-7-5000-0002-8','K2','2','K2/2'), "
         "('K005','新书甲','978-7-5000-0005-9','K2','5','K2/5')");
    const std::vector<std::string> columns{"Code", "Name", "BookIsbn", "SortCode", "SortNum", "Scode"};
    ImportTables t(columns);
    for (const std::string& column : columns) t.map(column, column);
    t.row({"C1", "新书甲", "978-7-5000-0005-9", "K2", "7", "K2/7"});
    t.row({"C2", "新书丙", "978-7-5000-0003-5", "K2", "2", "K2/2"});
    t.row({"C3", "新书丁", "978-7-5000-0004-2", "K2", "9", "K2/9"});
    t.row({"C4", "新书丁", "978-7-5000-0004-2", "K2", "8", "K2/8"});
    t.row({"C5", "新书戊", "978-7-5000-0006-6", "K2", "9", "K2/9"});
    t.row({"K002", "新书乙", "978-7-5000-0002-8", "K2", "1", "K2/1"});
    const TImportResult r = UpsertByKey(DMData->ADOConnection1, "BookInfo", "Code", &t.source, &t.mapping, true);
    EXPECT_EQ(r.Inserted, 5);
    EXPECT_EQ(r.Updated, 1);
    EXPECT_EQ(Rows("select Code, SortCode, SortNum, Scode from Bookinfo where Code<>'K001' and Code<>'K005' "
                   "order by Code"),
              (std::vector<std::string>{"C1|K2|5|K2/5", "C2|K2|6|K2/6", "C3|K2|9|K2/9", "C4|K2|9|K2/9",
                                        "C5|K2|10|K2/10", "K002|K2|11|K2/11"}));
}

// A call number a sheet gives, into a new copy and over a copy with 覆盖:
// a blank before or after it made it nobody's, so two titles shared it,
// and so did every spelling that reads the same on the spine (a blank
// inside, a line break Alt+Enter leaves in a cell, a no-break space,
// full-width forms, leading zeros). A free number kept its spelling and a
// 书次号 of none. The catalogue holds K2/1, K2/2 and K2/5 of three titles;
// 6 is next.
struct ImportedNumberRow {
    const char* name;
    const char* cell;
    const char* read;   // the number as the closing message names it
    const char* given;  // the copy's call number
    const char* heldBy; // the title the closing message names; nullptr: none
};

class ImportedNumber : public CatalogueFixture, public ::testing::WithParamInterface<ImportedNumberRow> {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        Exec("insert into Bookinfo (Code, Name, BookIsbn, SortCode, SortNum, Scode) values "
             "('K001','目录测试书','978-7-5000-0001-1','K2','1','K2/1'), "
             "('K002','新书乙','978-7-5000-0002-8','K2','2','K2/2'), "
             "('K005','新书甲','978-7-5000-0005-9','K2','5','K2/5')");
    }
    // Imports one row of 新书丁 under code with the call number cell.
    TImportResult import(const char* code, bool overwrite) {
        const std::vector<std::string> columns{"Code", "Name", "BookIsbn", "SortCode", "Scode"};
        ImportTables t(columns);
        for (const std::string& column : columns) t.map(column, column);
        t.row({code, "新书丁", "978-7-5000-0004-2", "K2", GetParam().cell});
        return UpsertByKey(DMData->ADOConnection1, "BookInfo", "Code", &t.source, &t.mapping, overwrite);
    }
    void expectTold(const TImportResult& r) {
        EXPECT_EQ(r.Renumbered, GetParam().heldBy ? 1 : 0);
        if (!GetParam().heldBy) return;
        EXPECT_NE(ImportResultMessage(r).find(std::string("第 1 条: 索书号 ") + GetParam().read + " 已是《" +
                                              GetParam().heldBy + "》的索书号,本书的索书号为 " + GetParam().given),
                  std::string::npos)
            << ImportResultMessage(r);
    }
    // "SortNum|Scode" the copy is due.
    std::string filed() const {
        const std::string given = GetParam().given;
        return given.substr(given.find('/') + 1) + "|" + given;
    }
};

TEST_P(ImportedNumber, newCopyTakesItOnlyWhenNoOtherTitleHoldsIt) {
    const TImportResult r = import("C1", false);
    EXPECT_EQ(r.Inserted, 1);
    EXPECT_EQ(Rows("select SortNum, Scode from Bookinfo where Code='C1'"), std::vector<std::string>{filed()});
    expectTold(r);
}

TEST_P(ImportedNumber, overwrittenCopyTakesItOnlyWhenNoOtherTitleHoldsIt) {
    Exec("insert into Bookinfo (Code, Name, BookIsbn, SortCode, SortNum, Scode) values "
         "('E1','新书丁','978-7-5000-0004-2','K2','7','K2/7')");
    const TImportResult r = import("E1", true);
    EXPECT_EQ(r.Updated, 1);
    EXPECT_EQ(Rows("select SortNum, Scode from Bookinfo where Code='E1'"), std::vector<std::string>{filed()});
    expectTold(r);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ImportedNumber,
    ::testing::Values(
        ImportedNumberRow{"heldNumber", "K2/2", "K2/2", "K2/6", "新书乙"},
        ImportedNumberRow{"blankAfter", "K2/1 ", "K2/1", "K2/6", "目录测试书"},
        ImportedNumberRow{"blankBefore", " K2/2", "K2/2", "K2/6", "新书乙"},
        ImportedNumberRow{"blanksBoth", "  K2/5  ", "K2/5", "K2/6", "新书甲"},
        ImportedNumberRow{"tabs", "\tK2/1\t", "K2/1", "K2/6", "目录测试书"},
        ImportedNumberRow{"fullWidthBlanks", "\xE3\x80\x80K2/5\xE3\x80\x80", "K2/5", "K2/6", "新书甲"},
        ImportedNumberRow{"freeNumberStoredWithoutItsBlanks", " K2/9\xE3\x80\x80", nullptr, "K2/9", nullptr},
        ImportedNumberRow{"blanksAroundTheSlash", "K2 / 1", "K2/1", "K2/6", "目录测试书"},
        ImportedNumberRow{"blankAfterTheSlash", "K2/ 1", "K2/1", "K2/6", "目录测试书"},
        ImportedNumberRow{"leadingZero", "K2/01", "K2/1", "K2/6", "目录测试书"},
        ImportedNumberRow{"leadingZeros", "K2/002", "K2/2", "K2/6", "新书乙"},
        // Cut to its column first, it read K2/0000000000000000.
        ImportedNumberRow{"zerosPastTheColumn", "K2/000000000000000000001", "K2/1", "K2/6", "目录测试书"},
        ImportedNumberRow{"noBreakSpaceBefore", "\xC2\xA0K2/2", "K2/2", "K2/6", "新书乙"},
        ImportedNumberRow{"noBreakSpaceAfter", "K2/5\xC2\xA0", "K2/5", "K2/6", "新书甲"},
        ImportedNumberRow{"altEnterInTheCell", "K2/\n1", "K2/1", "K2/6", "目录测试书"},
        ImportedNumberRow{"carriageReturn", "K2/1\r", "K2/1", "K2/6", "目录测试书"},
        ImportedNumberRow{"crLfInside", "K2\r\n/5", "K2/5", "K2/6", "新书甲"},
        ImportedNumberRow{"fullWidthSlash",
                          "K2\xEF\xBC\x8F"
                          "1",
                          "K2/1", "K2/6", "目录测试书"},
        ImportedNumberRow{"fullWidthClassAndNumber", "\xEF\xBC\xAB\xEF\xBC\x92/\xEF\xBC\x92", "K2/2", "K2/6", "新书乙"},
        ImportedNumberRow{"freeNumberWithoutItsZeros", "K2/009", nullptr, "K2/9", nullptr},
        ImportedNumberRow{"zeroIsANumberToo", "K2/0", nullptr, "K2/0", nullptr},
        ImportedNumberRow{"largestTheColumnHolds", "K2/99999999999999999", nullptr, "K2/99999999999999999", nullptr}),
    RowName());

// A call-number cell that is no call number of the row's class went in as
// it stood. The row is skipped and the closing message says why.
struct UnfiledCellRow {
    const char* name;
    const char* cell;
    const char* told;
};

class ImportedUnfiledNumber : public CatalogueFixture, public ::testing::WithParamInterface<UnfiledCellRow> {};

TEST_P(ImportedUnfiledNumber, skipsItsRowAndSaysWhy) {
    const std::vector<std::string> columns{"Code", "Name", "SortCode", "Scode"};
    ImportTables t(columns);
    for (const std::string& column : columns) t.map(column, column);
    t.row({"C1", "新书丁", "K2", GetParam().cell});
    t.row({"C2", "新书戊", "K2", "K2/3"});
    const TImportResult r = UpsertByKey(DMData->ADOConnection1, "BookInfo", "Code", &t.source, &t.mapping, false);
    EXPECT_EQ(r.Inserted, 1);
    EXPECT_EQ(r.Unfiled, 1);
    EXPECT_EQ(Rows("select Code, Scode from Bookinfo order by Code"), std::vector<std::string>{"C2|K2/3"});
    EXPECT_NE(ImportResultMessage(r).find(std::string("跳过 1 条索书号有误的记录(第 1 条): ") + GetParam().told),
              std::string::npos)
        << ImportResultMessage(r);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ImportedUnfiledNumber,
    ::testing::Values(UnfiledCellRow{"dash", "K2-1", "索书号 K2-1 不是“分类号/书次号”的形式,未保存。"},
                      UnfiledCellRow{"noNumber", "K2/", "索书号 K2/ 不是“分类号/书次号”的形式,未保存。"},
                      UnfiledCellRow{"anotherClass", "I24/3", "索书号 I24/3 不是分类号 K2 的索书号,未保存。"},
                      UnfiledCellRow{"tooWideForTheColumn", "K2/123456789012345678",
                                     "索书号 K2/123456789012345678 超过 20 个字符,未保存。"}),
    RowName());

// A row whose number gave way took the next free number, which a later
// row of the same sheet brought: that row, whose own number was free, gave
// way too, and so on down the sheet. A number made fresh passes them.
TEST_F(ImportKey, freshNumbersPassTheNumbersLaterRowsBring) {
    Exec("insert into Bookinfo (Code, Name, BookIsbn, SortCode, SortNum, Scode) values "
         "('K001','目录测试书','978-7-5000-0001-1','K2','1','K2/1'), "
         "('K002','新书乙','978-7-5000-0002-8','K2','2','K2/2'), "
         "('K005','新书甲','978-7-5000-0005-9','K2','5','K2/5')");
    const std::vector<std::string> columns{"Code", "Name", "SortCode", "Scode"};
    ImportTables t(columns);
    for (const std::string& column : columns) t.map(column, column);
    t.row({"C1", "新书丙", "K2", "K2/2"});
    t.row({"C2", "新书丁", "K2", "K2/6"});
    t.row({"C3", "新书戊", "K2", "K2 / 07"});
    t.row({"C4", "新书己", "K2", "K2/1"});
    const TImportResult r = UpsertByKey(DMData->ADOConnection1, "BookInfo", "Code", &t.source, &t.mapping, false);
    EXPECT_EQ(r.Inserted, 4);
    EXPECT_EQ(r.RenumberedRows, (std::vector<int>{1, 4}));
    EXPECT_EQ(Rows("select Code, SortNum, Scode from Bookinfo where Code like 'C%' order by Code"),
              (std::vector<std::string>{"C1|8|K2/8", "C2|6|K2/6", "C3|7|K2/7", "C4|9|K2/9"}));
}

// A sheet with a 索书号 column and no 分类号 left its copies without a
// class and a 书次号: the number names both.
TEST_F(ImportKey, callNumberAloneFilesTheCopyInItsClass) {
    const std::vector<std::string> columns{"Code", "Name", "Scode"};
    ImportTables t(columns);
    for (const std::string& column : columns) t.map(column, column);
    t.row({"C1", "新书庚", "K2/08"});
    const TImportResult r = UpsertByKey(DMData->ADOConnection1, "BookInfo", "Code", &t.source, &t.mapping, false);
    EXPECT_EQ(r.Inserted, 1);
    EXPECT_EQ(Rows("select SortCode, SortNum, Scode from Bookinfo where Code='C1'"),
              std::vector<std::string>{"K2|8|K2/8"});
}

// 覆盖 of a copy's class alone kept the old class's number beside the new
// class: 修改 numbers such a copy in the class it moved to, the title's
// number there when it has one. A class spelt otherwise is no move.
struct ClassOverwriteRow {
    const char* name;
    const char* cell;
    const char* filed; // E1's SortCode|SortNum|Scode
};

class OverwrittenClass : public CatalogueFixture, public ::testing::WithParamInterface<ClassOverwriteRow> {};

TEST_P(OverwrittenClass, numbersTheCopyAsItsEditorWould) {
    Exec("insert into Bookinfo (Code, Name, BookIsbn, SortCode, SortNum, Scode) values "
         "('K001','目录测试书','978-7-5000-0001-1','O4','1','O4/1'), "
         "('E1','新书丁','978-7-5000-0004-2','K2','7','K2/7')");
    ImportTables t({"Code", "SortCode"});
    t.map("Code", "Code");
    t.map("SortCode", "SortCode");
    t.row({"E1", GetParam().cell});
    const TImportResult r = UpsertByKey(DMData->ADOConnection1, "BookInfo", "Code", &t.source, &t.mapping, true);
    EXPECT_EQ(r.Updated, 1);
    EXPECT_EQ(Rows("select SortCode, SortNum, Scode from Bookinfo where Code='E1'"),
              std::vector<std::string>{GetParam().filed});
}

TEST_F(ImportKey, overwrittenClassOfACopyWhoseTitleHasANumberThereTakesIt) {
    Exec("insert into Bookinfo (Code, Name, BookIsbn, SortCode, SortNum, Scode) values "
         "('E1','新书丁','978-7-5000-0004-2','K2','7','K2/7'), "
         "('E2','新书丁','978-7-5000-0004-2','O4','3','O4/3')");
    ImportTables t({"Code", "SortCode"});
    t.map("Code", "Code");
    t.map("SortCode", "SortCode");
    t.row({"E1", "O4"});
    const TImportResult r = UpsertByKey(DMData->ADOConnection1, "BookInfo", "Code", &t.source, &t.mapping, true);
    EXPECT_EQ(r.Updated, 1);
    EXPECT_EQ(Rows("select SortCode, SortNum, Scode from Bookinfo where Code='E1'"),
              std::vector<std::string>{"O4|3|O4/3"});
}

INSTANTIATE_TEST_SUITE_P(Rows, OverwrittenClass,
                         ::testing::Values(ClassOverwriteRow{"toAnotherClass", "O4", "O4|2|O4/2"},
                                           ClassOverwriteRow{"sameClassSpeltInFullWidth", " \xEF\xBC\xAB\xEF\xBC\x92 ",
                                                             "K2|7|K2/7"}),
                         RowName());

// An ISBN a sheet gives past its column's 20 characters lost its check
// digit and became another title; full-width digits were no ISBN at all.
// Either way the copy missed the number its title has.
struct ImportedIsbnRow {
    const char* name;
    const char* cell;
    const char* stored;
};

class ImportedIsbn : public CatalogueFixture, public ::testing::WithParamInterface<ImportedIsbnRow> {};

TEST_P(ImportedIsbn, findsTheTitleItsDigitsName) {
    Exec("insert into Bookinfo (Code, Name, BookIsbn, SortCode, SortNum, Scode) values "
         "('K007','新书丁','978-7-5000-2222-0','K2','7','K2/7')");
    const std::vector<std::string> columns{"Code", "Name", "BookIsbn", "SortCode"};
    ImportTables t(columns);
    for (const std::string& column : columns) t.map(column, column);
    t.row({"C1", "新书丁", GetParam().cell, "K2"});
    const TImportResult r = UpsertByKey(DMData->ADOConnection1, "BookInfo", "Code", &t.source, &t.mapping, false);
    EXPECT_EQ(r.Inserted, 1);
    EXPECT_EQ(r.Cut, 0);
    EXPECT_EQ(Rows("select BookIsbn, SortNum, Scode from Bookinfo where Code='C1'"),
              std::vector<std::string>{std::string(GetParam().stored) + "|7|K2/7"});
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ImportedIsbn,
    ::testing::Values(ImportedIsbnRow{"labelPastTheColumn", "ISBN 978-7-5000-2222-0", "978-7-5000-2222-0"},
                      ImportedIsbnRow{"labelAndTenPastTheColumn", "ISBN: 7 - 5000 - 2222 - 0", "7-5000-2222-0"},
                      // Text around the number joined its digits: another title.
                      ImportedIsbnRow{"labelledIsbn13PastTheColumn", "ISBN-13: 978-7-5000-2222-0", "978-7-5000-2222-0"},
                      ImportedIsbnRow{"cipLinePastTheColumn", "ISBN 978-7-5000-2222-0/K\xC2\xB7" "12", "9787500022220"},
                      ImportedIsbnRow{"cipClassWithinTheColumn", "7-5000-2222-0/K\xC2\xB7" "12",
                                      "7-5000-2222-0/K\xC2\xB7" "12"},
                      ImportedIsbnRow{"priceAfterTheNumber", "7-5000-2222-0 25.00", "7-5000-2222-0 25.00"},
                      ImportedIsbnRow{"dots", "978.7.5000.2222.0", "978.7.5000.2222.0"},
                      ImportedIsbnRow{"fullWidth13",
                                      "\xEF\xBC\x99\xEF\xBC\x97\xEF\xBC\x98\xEF\xBC\x97\xEF\xBC\x95\xEF\xBC\x90\xEF\xBC"
                                      "\x90\xEF\xBC\x90\xEF\xBC\x92\xEF\xBC\x92\xEF\xBC\x92\xEF\xBC\x92\xEF\xBC\x90",
                                      "\xEF\xBC\x99\xEF\xBC\x97\xEF\xBC\x98\xEF\xBC\x97\xEF\xBC\x95\xEF\xBC\x90\xEF\xBC"
                                      "\x90\xEF\xBC\x90\xEF\xBC\x92\xEF\xBC\x92\xEF\xBC\x92\xEF\xBC\x92\xEF\xBC\x90"},
                      ImportedIsbnRow{"fullWidth10",
                                      "\xEF\xBC\x97\xEF\xBC\x8D\xEF\xBC\x95\xEF\xBC\x90\xEF\xBC\x90\xEF\xBC\x90\xEF\xBC"
                                      "\x8D\xEF\xBC\x92\xEF\xBC\x92\xEF\xBC\x92\xEF\xBC\x92\xEF\xBC\x8D\xEF\xBC\x90",
                                      "\xEF\xBC\x97\xEF\xBC\x8D\xEF\xBC\x95\xEF\xBC\x90\xEF\xBC\x90\xEF\xBC\x90\xEF\xBC"
                                      "\x8D\xEF\xBC\x92\xEF\xBC\x92\xEF\xBC\x92\xEF\xBC\x92\xEF\xBC\x8D\xEF\xBC\x90"}),
    RowName());

// Two copies of a title without an ISBN, each with its own number in the
// sheet, kept both: the rule found a title's copies by ISBN only.
TEST_F(ImportKey, copiesOfATitleWithoutAnIsbnShareANumber) {
    const std::vector<std::string> columns{"Code", "Name", "SortCode", "Scode"};
    ImportTables t(columns);
    for (const std::string& column : columns) t.map(column, column);
    t.row({"C1", "无号书", "K2", "K2/8"});
    t.row({"C2", " 无号书 ", "K2", "K2/9"});
    const TImportResult r = UpsertByKey(DMData->ADOConnection1, "BookInfo", "Code", &t.source, &t.mapping, false);
    EXPECT_EQ(r.Inserted, 2);
    EXPECT_EQ(Rows("select Code, SortNum, Scode from Bookinfo order by Code"),
              (std::vector<std::string>{"C1|8|K2/8", "C2|8|K2/8"}));
}

// Re-imported with 覆盖 as another title and no call number in the sheet,
// a copy kept the number its former title's other copy still holds.
TEST_F(ImportKey, copyOverwrittenAsAnotherTitleLeavesItsFormerTitlesNumber) {
    Exec("insert into Bookinfo (Code, Name, BookIsbn, SortCode, SortNum, Scode) values "
         "('K005','新书甲','978-7-5000-0005-9','K2','5','K2/5'), "
         "('K006','新书甲','978-7-5000-0005-9','K2','5','K2/5')");
    const std::vector<std::string> columns{"Code", "Name", "BookIsbn"};
    ImportTables t(columns);
    for (const std::string& column : columns) t.map(column, column);
    t.row({"K006", "新书戊", "978-7-5000-0006-6"});
    const TImportResult r = UpsertByKey(DMData->ADOConnection1, "BookInfo", "Code", &t.source, &t.mapping, true);
    EXPECT_EQ(r.Updated, 1);
    EXPECT_EQ(Rows("select Code, Name, SortCode, SortNum, Scode from Bookinfo order by Code"),
              (std::vector<std::string>{"K005|新书甲|K2|5|K2/5", "K006|新书戊|K2|6|K2/6"}));
    EXPECT_NE(ImportResultMessage(r).find("索书号 K2/5 已是《新书甲》的索书号,本书的索书号为 K2/6"), std::string::npos)
        << ImportResultMessage(r);
}

// A copy whose call-number cell is blank took no number, though the
// catalogue holds its title (its ISBN however spelt); a new title's copy
// stays without one, as before.
TEST_F(ImportKey, blankCallNumberTakesTheNumberOfTheTitleHeld) {
    Exec("insert into Bookinfo (Code, Name, BookIsbn, SortCode, SortNum, Scode) values "
         "('K001','目录测试书','978-7-5000-0001-1','K2','1','K2/1'), "
         "('K007','新书丁','978-7-5000-2222-0','K2','7','K2/7')");
    const std::vector<std::string> columns{"Code", "Name", "BookIsbn", "SortCode", "Scode"};
    ImportTables t(columns);
    for (const std::string& column : columns) t.map(column, column);
    t.row({"C1", "新书丁", "978-7-5000-2222-0", "K2", nullptr});
    t.row({"C2", "新书丁", "9787500022220", "K2", "  "});
    t.row({"C3", "新书丁", "7-5000-2222-0", "K2", nullptr});
    t.row({"C4", "新书丁", "7500022220", "K2", "K2/1 "});
    t.row({"C5", "新书庚", "978-7-5000-0008-0", "K2", nullptr});
    const TImportResult r = UpsertByKey(DMData->ADOConnection1, "BookInfo", "Code", &t.source, &t.mapping, false);
    EXPECT_EQ(r.Inserted, 5);
    EXPECT_EQ(Rows("select Code, ifnull(SortNum, ''), ifnull(Scode, '') from Bookinfo where Code like 'C%' order by Code"),
              (std::vector<std::string>{"C1|7|K2/7", "C2|7|K2/7", "C3|7|K2/7", "C4|7|K2/7", "C5||"}));
}

// One mistyped 书次号 of 999999999 in K2: the second title numbered after
// it hung the import with the file locked.
TEST_F(ImportKey, numbersPastNineDigitsGoOn) {
    Exec("insert into Bookinfo (Code, Name, SortCode, SortNum, Scode) values "
         "('K001','目录测试书','K2','1','K2/1'), ('K009','错号书','K2','999999999','K2/999999999')");
    const std::vector<std::string> columns{"Code", "Name", "SortCode", "Scode"};
    ImportTables t(columns);
    for (const std::string& column : columns) t.map(column, column);
    t.row({"C1", "新书丙", "K2", "K2/1"});
    t.row({"C2", "新书丁", "K2", "K2/1"});
    const TImportResult r = UpsertByKey(DMData->ADOConnection1, "BookInfo", "Code", &t.source, &t.mapping, false);
    EXPECT_EQ(r.Inserted, 2);
    EXPECT_EQ(Rows("select Code, SortNum, Scode from Bookinfo where Code like 'C%' order by Code"),
              (std::vector<std::string>{"C1|1000000000|K2/1000000000", "C2|1000000001|K2/1000000001"}));
}

// A copy of a class whose numbers ran out is not written, and the closing
// message says why; the other rows go in.
TEST_F(ImportKey, copyOfAClassThatCannotBeNumberedOnIsSkippedAndNamed) {
    Exec("insert into Bookinfo (Code, Name, SortCode, SortNum, Scode) values "
         "('K001','目录测试书','K2','1','K2/1'), ('K009','错号书','K2','99999999999999999','K2/99999999999999999')");
    const std::vector<std::string> columns{"Code", "Name", "SortCode", "Scode"};
    ImportTables t(columns);
    for (const std::string& column : columns) t.map(column, column);
    t.row({"C1", "新书丙", "K2", "K2/1"});
    t.row({"C2", "新书丁", "K2", "K2/20"});
    const TImportResult r = UpsertByKey(DMData->ADOConnection1, "BookInfo", "Code", &t.source, &t.mapping, false);
    EXPECT_EQ(r.Inserted, 1);
    EXPECT_EQ(r.Exhausted, 1);
    EXPECT_EQ(r.ExhaustedRows, std::vector<int>{1});
    EXPECT_EQ(Rows("select Code, Scode from Bookinfo where Code like 'C%'"), (std::vector<std::string>{"C2|K2/20"}));
    EXPECT_NE(ImportResultMessage(r).find("跳过 1 条无法编索书号的记录(第 1 条): 分类号 K2 的书次号已无法续编"),
              std::string::npos)
        << ImportResultMessage(r);
}

// 1,000 rows into a large class held the file's write lock for the whole
// import: desks saving meanwhile were told 存盘失败！ after their 5 s wait.
// A desk (another program on the file) that starts saving while an import
// runs gets its write in while the import is still going, and every row of
// the import goes in whole.
TEST_F(ImportKey, deskSavingWhileAnImportRunsGetsItsWriteWithinItsWait) {
    constexpr int kRows = 5000;
    const std::vector<std::string> columns{"Code", "Name", "SortCode", "Scode"};
    ImportTables t(columns);
    for (const std::string& column : columns) t.map(column, column);
    for (int i = 1; i <= kRows; ++i) {
        const std::string code = "C" + std::to_string(i), name = "新书" + std::to_string(i),
                          scode = "K2/" + std::to_string(i);
        t.row({code.c_str(), name.c_str(), "K2", scode.c_str()});
    }
    TOtherProgram desk(ConnectionStringFor(dbFile_));
    ASSERT_TRUE(desk.Opened()) << desk.Status();
    int seenAt = 0; // the row the import had reached when the desk's write was there
    const TImportResult r = UpsertByKey(
        DMData->ADOConnection1, "BookInfo", "Code", &t.source, &t.mapping, false,
        [&](int done, int) {
            if (done == 1) desk.Send("insert into Readerinfo (Code, Name) values ('D1', '柜台')");
            if (!seenAt && !TRowLookup(DMData->ADOConnection1, "select Code from Readerinfo where Code='D1'").Empty())
                seenAt = done;
        },
        TDateTime(), TImportPortion{std::chrono::milliseconds(20), std::chrono::milliseconds(10)});
    EXPECT_EQ(desk.Reply(), "ok");
    EXPECT_GT(seenAt, 0) << "the desk got its write only after the import";
    EXPECT_EQ(r.Inserted, kRows);
    EXPECT_EQ(Scalar("select count(*) from Bookinfo where SortNum=substr(Scode, 4)"), std::to_string(kRows));
    EXPECT_EQ(Scalar("select Name from Readerinfo where Code='D1'"), "柜台");
}

// Imported rows get the input codes the editors' saves give their name, on
// each target the lists import into; the codes follow the name, so a sheet's
// own code column is not taken, and a row whose name is not written keeps
// the codes it has.
struct CodeTarget {
    const char* name;
    const char* table;
    const char* key;
};

class ImportCodes : public CatalogueFixture, public ::testing::WithParamInterface<CodeTarget> {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        WriteInputDictionary(dir_, {{"红", 'x', 'n', 'h'}, {"楼", 's', 'h', 'l'}, {"梦", 's', 'h', 'm'},
                                    {"围", 'l', 's', 'w'}, {"城", 'f', 'h', 'c'}});
    }
};

TEST_P(ImportCodes, followTheNameWritten) {
    const CodeTarget& target = GetParam();
    const std::string table = target.table, key = target.key;
    const bool byName = key == "Name";
    ImportTables t({"key", "name", "py"});
    t.map(key, byName ? "name" : "key");
    if (!byName) t.map("Name", "name");
    t.map("Py", "py");
    t.row({"K1", "红楼梦", "zzz"});
    TImportResult r = UpsertByKey(DMData->ADOConnection1, table, key, &t.source, &t.mapping, true);
    EXPECT_EQ(r.Inserted, 1);
    EXPECT_EQ(Rows("select Name, Py, Wbh, Wb from " + table), (std::vector<std::string>{"红楼梦|hlm|nhh|xss"}));

    // Overwritten with no name: the codes stay with the name the row has.
    ImportTables keyOnly({"key"});
    keyOnly.map(key, "key");
    keyOnly.row({byName ? "红楼梦" : "K1"});
    r = UpsertByKey(DMData->ADOConnection1, table, key, &keyOnly.source, &keyOnly.mapping, true);
    EXPECT_EQ(r.Updated, 1);
    EXPECT_EQ(Rows("select Py, Wbh, Wb from " + table), (std::vector<std::string>{"hlm|nhh|xss"}));

    if (byName) return; // a new name would be a new record
    ImportTables renamed({"key", "name"});
    renamed.map(key, "key");
    renamed.map("Name", "name");
    renamed.row({"K1", "围城"});
    r = UpsertByKey(DMData->ADOConnection1, table, key, &renamed.source, &renamed.mapping, true);
    EXPECT_EQ(r.Updated, 1);
    EXPECT_EQ(Rows("select Name, Py, Wbh, Wb from " + table), (std::vector<std::string>{"围城|wc|sh|lf"}));
}

INSTANTIATE_TEST_SUITE_P(Targets, ImportCodes,
                         ::testing::Values(CodeTarget{"books", "Bookinfo", "Code"},
                                           CodeTarget{"preCatalogue", "BookinfoPre", "Name"},
                                           CodeTarget{"readers", "Readerinfo", "Code"},
                                           CodeTarget{"periodicals", "Magzinfo", "Code"}),
                         RowName());

} // namespace
