// gridprint: prints, previews or exports one table of an SQLite database
// through the grid print component, so that a tester can reach its
// preview, print dialog and exports without the main program.
//
//   gridprint DATABASE TABLE [--title TEXT] [--layout "Field,width;..."]
//             [--fixed N] [--no-span] [--group EXPR] [--group-title EXPR]
//             [--sum "Field,expression"] [--page-sum "Field,expression"]
//             [--rows N] [--target preview|print|pdf|txt|rtf] [--out FILE]
//             [--copies N] [--collate]
//
// preview (the default) opens the preview window, print prints on the
// default printer under the progress window, pdf prints on the PDF printer
// into --out, txt and rtf export into --out. Exit status 0 on success, 2 on
// wrong arguments, 1 when the table cannot be read or nothing was written.
#include <cstdio>
#include <string>
#include <vector>

#include "ADODB.h"
#include "DB.h"
#include "Forms.h"
#include "Printers.h"
#include "SysUtils.h"
#include "app/core/uDMData.h"
#include "vq/grid/VQDBGrid.h"
#include "vq/gridprint/QrFunctions.h"
#include "vq/gridprint/QrPrinter.h"
#include "vq/gridprint/VQPrintGrid.h"

using namespace vq::gridprint;

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: gridprint DATABASE TABLE [--title TEXT] [--layout \"Field,width;...\"] [--fixed N] "
                 "[--no-span] [--group EXPR] [--group-title EXPR] [--sum \"Field,expression\"] "
                 "[--page-sum \"Field,expression\"] [--rows N] [--target preview|print|pdf|txt|rtf] [--out FILE] "
                 "[--copies N] [--collate]\n");
    return 2;
}

std::vector<std::string> Split(const std::string& s, char by) {
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t p; (p = s.find(by, from)) != std::string::npos; from = p + 1) out.push_back(s.substr(from, p - from));
    out.push_back(s.substr(from));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    Application->Initialize();
    RegisterGridReportFunctions();
    if (argc < 3) return Usage();
    const std::string database = argv[1], table = argv[2];
    std::string target = "preview", out;
    int copies = 1;
    bool collate = false;

    TForm form(nullptr);
    TADOConnection connection(&form);
    // The library's own database opens as the program opens it, with its
    // password; a table made by hand for a test carries none.
    connection.SetConnectionString(ConnectionStringFor(database));
    connection.SetLoginPrompt(false);
    TADOQuery query(&form);
    query.SetConnection(&connection);
    TVQPrintGrid pg(&form);
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (a == "--title") pg.PageTitle1 = value();
        else if (a == "--layout") for (const std::string& l : Split(value(), ';')) pg.ColumnsLayout.Add(l);
        else if (a == "--fixed") pg.FixedCols = StrToIntDef(value(), 0);
        else if (a == "--no-span") pg.AllowSpanPage = false;
        else if (a == "--group") pg.GroupExpr = value();
        else if (a == "--group-title") pg.GroupTitleExpr = value();
        else if (a == "--sum") pg.SumTotalColumn.Add(value());
        else if (a == "--page-sum") {
            pg.SumPageColumn.Add(value());
            pg.SumOnEachPage = true;
        } else if (a == "--rows") pg.RowsPerPage = StrToIntDef(value(), 0);
        else if (a == "--target") target = value();
        else if (a == "--out") out = value();
        else if (a == "--copies") copies = StrToIntDef(value(), 1);
        else if (a == "--collate") collate = true;
        else return Usage();
    }
    if (target != "preview" && target != "print" && out.empty() && target != "print") return Usage();
    try {
        try {
            connection.Open();
        } catch (const EDatabaseError&) {
            connection.SetConnectionString("Data Source=" + ConnectionStringQuoted(database));
            connection.Open();
        }
        // The table's name is quoted as an identifier: it cannot be bound.
        std::string quoted = "\"";
        for (char c : table) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        query.SQL()->SetText("SELECT * FROM " + quoted + "\"");
        query.Open();
    } catch (const Exception& e) {
        std::fprintf(stderr, "gridprint: %s\n", e.Message.c_str());
        return 1;
    }
    TDataSource source(&form);
    source.SetDataSet(&query);
    auto* grid = new TVQDBGrid(&form);
    grid->SetParent(&form);
    grid->SetDataSource(&source);
    pg.SetDataSet(&query);
    try {
        if (target == "preview") {
            pg.PrintReport(true);
        } else if (target == "print") {
            pg.PrintReport(false);
        } else if (target == "pdf") {
            pg.SetActive(true);
            if (!pg.Active()) return 1;
            pg.Report()->Prepare();
            Printer()->SetPrinterIndex(Printer()->PdfPrinterIndex());
            Printer()->SetFileName(out);
            PrintQrPages(pg.Report()->Printer(), Printer(), pg.Report()->Title, 0, 0, copies, collate);
            pg.SetActive(false);
        } else if (target == "txt") {
            pg.ExportText(out);
        } else if (target == "rtf") {
            // The RTF export writes a grid's columns.
            pg.SetDBGrid(grid);
            pg.ExportRTF(out);
        } else {
            return Usage();
        }
    } catch (const Exception& e) {
        std::fprintf(stderr, "gridprint: %s\n", e.Message.c_str());
        return 1;
    }
    return target == "preview" || target == "print" || FileExists(out) ? 0 : 1;
}
