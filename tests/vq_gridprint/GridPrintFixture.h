// Data and paper the grid print tests share.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "vq/VqMemTable.h"
#include "vq/gridprint/QrFunctions.h"
#include "vq/gridprint/VQPrintGrid.h"

// Fields C0..C(n-1) holding "rNcM", plus Class (A A A B B C C, then Z) and
// Qty (1, 2, ...).
inline std::unique_ptr<TVqMemTable> GridTable(int columns, int rows) {
    auto t = std::make_unique<TVqMemTable>(nullptr);
    for (int c = 0; c < columns; ++c) t->FieldDefs().Add("C" + std::to_string(c), ftString, 20);
    t->FieldDefs().Add("Class", ftString, 4);
    t->FieldDefs().Add("Qty", ftInteger);
    t->Open();
    const char* classes = "AAABBCC";
    for (int r = 0; r < rows; ++r) {
        t->Append();
        for (int c = 0; c < columns; ++c)
            t->FieldByName("C" + std::to_string(c))->SetAsString("r" + std::to_string(r + 1) + "c" + std::to_string(c));
        t->FieldByName("Class")->SetAsString(std::string(1, r < 7 ? classes[r] : 'Z'));
        t->FieldByName("Qty")->SetAsInteger(r + 1);
        t->Post();
    }
    return t;
}

// 500 by 1000 pixels of paper without side margins, so the band is 500
// pixels across; the functions registered as at program start.
inline void PlainPage(vq::gridprint::TVQPrintGrid& pg) {
    vq::gridprint::RegisterGridReportFunctions();
    pg.Page.SetPaperSize(vq::gridprint::qrpCustom);
    pg.Page.Width = 500 * 25.4 / 96;
    pg.Page.Length = 1000 * 25.4 / 96;
    pg.Page.LeftMargin = pg.Page.RightMargin = 0;
    pg.Page.TopMargin = pg.Page.BottomMargin = 10;
    pg.AutoPageVertToHorz = false;
}

// Prepares the built report once, as a print run does.
inline const vq::gridprint::TQRPrinter& Prepared(vq::gridprint::TVQPrintGrid& pg) {
    pg.SetActive(true);
    EXPECT_TRUE(pg.Active());
    pg.Report()->Prepare();
    return pg.Report()->Printer();
}
