// The import wizard opened from a list's spreadsheet-import button on a
// scratch database, and driven as a person drives it: a workbook written
// for the test (.xlsx by openpyxl, .xls by fixtures/make_xls.py), its name
// typed, 下一步 to the mapping, the mapping typed into its grid. Header
// only, for the import's test files.
#pragma once

#include "CatalogueFixture.h"

#include "Buttons.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/catalogue/uBookData.h"
#include "app/catalogue/uImportData.h"
#include "app/catalogue/uMagzData.h"
#include "app/catalogue/uReaderData.h"
#include "app/core/uGlobal.h"
#include "vq/VqMemTable.h"
#include "vq/controls/VqEdits.h"
#include "vq/grid/VQDBGrid.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

// Debian's openpyxl, whatever python3 comes first on the PATH.
inline constexpr const char* kPython = "/usr/bin/python3";

class ImportWizardTest : public CatalogueFixture {
protected:
    void SetUp() override {
        CatalogueFixture::SetUp();
        // Rows the sheet gives no 登记日期 are registered on this day.
        BusinessDate = EncodeDate(2024, 5, 6);
        Exec("delete from Bookinfo; delete from Readerinfo; delete from Magzinfo");
        WriteInputDictionary(dir_, {{"红", 'x', 'n', 'h'}, {"楼", 's', 'h', 'l'}, {"梦", 's', 'h', 'm'},
                                    {"围", 'l', 's', 'w'}, {"城", 'f', 'h', 'c'}});
    }
    void TearDown() override {
        books.reset();
        readers.reset();
        magz.reset();
        CatalogueFixture::TearDown();
    }

    // An .xlsx whose first sheet holds rows (a Python literal).
    std::string xlsx(const std::string& name, const std::string& rowsLiteral) {
        const std::string path = dir_ + name;
        const std::string py = dir_ + "make_xlsx.py";
        std::ofstream(py) << "import openpyxl, datetime\n"
                             "wb = openpyxl.Workbook(); ws = wb.active\n"
                             "for row in " +
                                 rowsLiteral +
                                 ":\n"
                                 "    ws.append(row)\n"
                                 "wb.save('" +
                                 path + "')\n";
        EXPECT_EQ(std::system((std::string(kPython) + " " + py).c_str()), 0) << "openpyxl could not write " << path;
        return path;
    }
    // An .xls (BIFF8) whose sheet holds rows (JSON; {"date": "yyyy-mm-dd"}
    // for a date cell).
    std::string xls(const std::string& name, const std::string& rowsJson) {
        const std::string path = dir_ + name;
        AtomicWriteFile(dir_ + "rows.json", rowsJson);
        const std::string cmd = std::string(kPython) + " " SOURCE_DIR "/tests/app_catalogue/fixtures/make_xls.py " +
                                path + " < " + dir_ + "rows.json";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << "could not write " << path;
        return path;
    }

    void openBooks() {
        books.reset(new TFrmBookData(nullptr));
        ShowAndActivate(books.get());
        ProcessEvents();
    }
    void openReaders() {
        readers.reset(new TFrmReaderData(nullptr));
        ShowAndActivate(readers.get());
        ProcessEvents();
    }

    // Presses button (a list's import button); steps drive the wizard while
    // it is shown.
    void runWizard(TControl* button, std::function<void(TFrmImportData*)> steps) {
        script.ExpectForm("TFrmImportData", mrNone, {},
                          [steps](TCustomForm* f) { steps(static_cast<TFrmImportData*>(f)); });
        SendClick(button);
        ProcessEvents();
    }

    // The source page: the file typed into the file box, Excel or DBF, then
    // 下一步 twice to the mapping page.
    static void toMapping(TFrmImportData* w, const std::string& file, bool dbf = false, const std::string& rows = "") {
        SendText(w->EdtFile, file);
        if (dbf) SendClick(w->RbBtndbf);
        if (!rows.empty()) {
            SendKey(w->EdtRows, VK_END);
            for (int i = 0; i < 4; ++i) SendKey(w->EdtRows, VK_BACK);
            SendText(w->EdtRows, rows);
        }
        SendClick(w->BtnNext);
        ASSERT_EQ(w->Notebook->ActivePage(), "PreData");
        SendClick(w->BtnNext);
        ASSERT_EQ(w->Notebook->ActivePage(), "SetField");
    }

    // Types text into the mapping cell of the target column `field`:
    // column 1 前导码, 2 导入字段, 3 默认值 (字段描述 is the first shown).
    static void mapCell(TFrmImportData* w, const std::string& field, int column, const std::string& text) {
        int row = -1, i = 0;
        for (w->tblSetFields->First(); !w->tblSetFields->Eof(); w->tblSetFields->Next(), ++i)
            if (w->tblSetFields->FieldByName("FieldName")->AsString() == field) row = i;
        ASSERT_GE(row, 0) << field << " has no mapping row";
        TVQDBGrid* g = w->dbgSetFields;
        SendKey(g, VK_HOME, TShiftState() << ssCtrl);
        for (int r = 0; r < row; ++r) SendKey(g, VK_DOWN);
        SendKey(g, VK_HOME);
        for (int c = 0; c < column; ++c) SendKey(g, VK_RIGHT);
        SendTextToFocus(g, text);
        SendKeyToFocus(g, VK_RETURN);
    }
    static void mapSource(TFrmImportData* w, const std::string& field, const std::string& source) {
        mapCell(w, field, 2, source);
    }

    std::unique_ptr<TFrmBookData> books;
    std::unique_ptr<TFrmReaderData> readers;
    std::unique_ptr<TFrmMagzData> magz;
};

