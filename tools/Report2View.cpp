// A tester's window onto the second report engine, beside the program: it
// opens a report file (.frf), builds it and shows the pages in the
// engine's preview, or shows a prepared report (.frp) as it was saved, or
// opens a report file in the engine's designer as a whole report (no
// window of the program does: this is the way in for testers).
//
//   report2view FILE.frf [DATABASE TABLE]
//   report2view FILE.frp
//   report2view --design FILE.frf [DATABASE TABLE]
//
// The designer is registered as the program registers it, so the preview
// edits built pages in it; the preview offers page setup too. The
// designer's New lists the templates (.frt) in the folder of the file it
// opened. With a database (an SQLite file) and a table, the report's
// bands (in the designer, those of its preview) run over that table: its data set carries the table's name (fields are
// [TABLE.FIELD]) and the data source a band names is the table's name
// followed by "DS". The report knows the variables the program's templates
// print (馆名); a database of the program's gives them their values.
#include <cstdio>
#include <string>

#include "ADODB.h"
#include "Application.h"
#include "Forms.h"
#include "ScopeExit.h"
#include "SysUtils.h"
#include "app/core/ReportVariables.h"
#include "app/core/uGlobal.h"
#include "report2/model/FR_DataSet.h"
#include "report2/model/FR_Report.h"
#include "report2/designer/FR_DesignerForm.h"
#include "report2/designer/FR_DesignerStartup.h"
#include "report2/designer/FR_NewReport.h"
#include "report2/model/FR_Startup.h"
#include "report2/preview/FR_Preview.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: report2view FILE.frf [DATABASE TABLE]\n       report2view FILE.frp\n"
                         "       report2view --design FILE.frf [DATABASE TABLE]\n");
    return 2;
}

// A table name goes into the statement as an identifier, not a value: it
// is quoted, and a quote inside it doubled.
std::string quotedIdentifier(const std::string& name) {
    std::string q = "\"";
    for (char c : name) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

// The library's name from the settings row of a database of the program's;
// another database leaves it empty.
void takeLibraryName(TADOConnection* connection) {
    TStringList tables;
    connection->GetTableNames(&tables);
    if (tables.IndexOf("AcctInfo") < 0) return;
    TADOQuery q;
    q.SetConnection(connection);
    q.SQL()->SetText("select CorpName from AcctInfo");
    q.Open();
    if (!q.IsEmpty()) CorpName = q.Fields().Fields(0)->AsString();
}

} // namespace

int main(int argc, char** argv) {
    const bool design = (argc == 3 || argc == 5) && std::string(argv[1]) == "--design";
    if (argc != 2 && argc != 4 && !design) return usage();
    const int at = design ? 2 : 1;
    const std::string file = argv[at];
    const std::string ext = LowerCase(ExtractFileExt(file));
    if (ext != ".frf" && (ext != ".frp" || design)) return usage();

    Application->Initialize();
    Application->SetTitle(design ? "报表设计" : "报表预览");
    frStartup();
    ScopeExit engineEnd([] { frShutdown(); });
    // The designer ends before the engine it stands on.
    frDesignerStartup();
    ScopeExit designerEnd([] { frDesignerShutdown(); });
    FormatSettings.ShortDateFormat = "yyyy-MM-dd";

    TComponent owner(nullptr);
    TfrReport report(&owner);
    report.SetName("Report");
    report.PreviewButtons |= 1 << pbPageSetup;
    GiveReportVariables(report);
    if (argc == at + 3) {
        const std::string table = argv[at + 2];
        auto* connection = new TADOConnection(&owner);
        auto* query = new TADOQuery(&owner);
        auto* source = new TfrDBDataSet(&owner);
        try {
            connection->SetConnectionString("Data Source=" + std::string(argv[at + 1]));
            connection->Open();
            query->SetName(table);
            query->SetConnection(connection);
            query->SQL()->SetText("select * from " + quotedIdentifier(table));
            source->SetName(table + "DS");
            source->SetDataSet(query);
            takeLibraryName(connection);
        } catch (const Exception& e) {
            Application->MessageBox(e.Message, "错误", MB_OK | MB_ICONERROR);
            return 1;
        }
    }

    if (ext == ".frp") {
        if (!report.LoadPrepared(file)) return 1;
        report.ShowPrepared();
        return 0;
    }
    if (!FileExists(file)) {
        Application->MessageBox("报表文件不存在：" + file, "错误", MB_OK | MB_ICONERROR);
        return 1;
    }
    if (!report.ReadReportFile(file)) return 1;
    if (design) {
        TemplateDir = ExtractFilePath(ExpandFileName(file));
        frDesignReport(&report);
        return 0;
    }
    if (report.Title.empty()) report.Title = ChangeFileExt(ExtractFileName(file), "");
    if (!report.BuildReport()) return 1;
    report.ShowPrepared();
    return 0;
}
