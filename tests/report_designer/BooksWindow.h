// A window with two data sets, Books (Title, Price) and Orders (Copies),
// and a report on it: what the designer's field lists offer.
#pragma once

#include "db/ListDataSet.h"
#include "report/model/RM_Report.h"

struct BooksWindow {
    TComponent window{nullptr};
    TListDataSet* books = new TListDataSet(&window);
    TListDataSet* orders = new TListDataSet(&window);
    TRMReport report{&window};
    BooksWindow() {
        window.SetName("FrmBooks");
        books->SetName("Books");
        books->FieldDefs().Add("Title", ftString, 40);
        books->FieldDefs().Add("Price", ftFloat);
        orders->SetName("Orders");
        orders->FieldDefs().Add("Copies", ftInteger);
    }
};
