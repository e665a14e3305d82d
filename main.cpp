// The program body: title, splash, the process date format, the data
// module, then the main window, whose first show logs the operator in.
#include "Forms.h"
#include "ScopeExit.h"
#include "SysUtils.h"
#include "app/core/uDMData.h"
#include "app/core/uGlobal.h"
#include "app/core/uMain.h"
#include "app/core/uStartup.h"
#include "report/designer/RM_DesignerForm.h"
#include "report2/designer/FR_DesignerStartup.h"
#include "report2/model/FR_Startup.h"
#include "vq/export/VQTranOut.h"
#include "vq/gridprint/QrFunctions.h"

int main() {
    Application->Initialize();
    // The second report engine's printer, parser and libraries live for the
    // whole run; they need the application object, so they start here.
    frStartup();
    ScopeExit engineEnd([] { frShutdown(); });
    // Its designer registers with it at every start, as the engine's own
    // start-up does.
    frDesignerStartup();
    ScopeExit designerEnd([] { frDesignerShutdown(); });
    AppTitle = ProductName;
    Application->SetTitle(AppTitle);
    // The data grids' title menu opens the export and chart windows.
    InstallGridTitleMenu();
    // Every "报表设计" of the program opens the report designer.
    RMRegisterDesigner();
    // The grid report's expressions find their page and money functions.
    vq::gridprint::RegisterGridReportFunctions();

    // Owned by the application but not created through it: the main window
    // must be the application's main form.
    auto* splash = new TFrmStartup(Application);
    splash->Repaint();
    splash->Show();
    splash->Update();
    Application->ProcessMessages();
    Sleep(1000);
    if (splash->Visible()) splash->Hide();

    // Every date the program turns into text, SQL literals included.
    FormatSettings.ShortDateFormat = "yyyy-MM-dd";

    DMData = new TDMData(Application);
    if (!DMData->Opened()) return 1;

    Application->CreateForm(FrmMain);
    Application->Run();
    return 0;
}
