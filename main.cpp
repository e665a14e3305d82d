// The program body: title and splash; within the splash's second the
// engines and hooks, the process date format, the data module and the main
// window; then the login and business date, and the main window, whose
// first show starts the logged-in state. Until the login is done, a start
// that cannot go on says why and ends with exit code 1 (TStartup).
#include "Forms.h"
#include "ScopeExit.h"
#include "SysUtils.h"
#include "app/core/StartupFailure.h"
#include "app/core/uDMData.h"
#include "app/core/uGlobal.h"
#include "app/core/uMain.h"
#include "app/core/uStartup.h"
#include "report/designer/RM_DesignerForm.h"
#include "report2/designer/FR_DesignerStartup.h"
#include "report2/model/FR_Startup.h"
#include "vq/export/VQTranOut.h"
#include "vq/gridprint/QrFunctions.h"

#include <chrono>

int main(int argc, char** argv) {
    TStartup startup(argc, argv);
    return startup.Run([&startup] {
        AppTitle = ProductName;
        Application->SetTitle(AppTitle);

        // Owned by the application but not created through it: the main window
        // must be the application's main form.
        auto* splash = new TFrmStartup(Application);
        splash->Repaint();
        splash->Show();
        splash->Update();
        Application->ProcessMessages();
        // The splash stands for its second whatever happens: what the program
        // must do before it can log anyone in is done within that second rather
        // than after it, and only what is left of the second is waited out.
        const auto splashShown = std::chrono::steady_clock::now();

        // The second report engine's printer, parser and libraries live for the
        // whole run; they need the application object, so they start here.
        frStartup();
        ScopeExit engineEnd([] { frShutdown(); });
        // Its designer registers with it at every start, as the engine's own
        // start-up does.
        frDesignerStartup();
        ScopeExit designerEnd([] { frDesignerShutdown(); });
        // The data grids' title menu opens the export and chart windows.
        InstallGridTitleMenu();
        // Every "报表设计" of the program opens the report designer.
        RMRegisterDesigner();
        // The grid report's expressions find their page and money functions.
        vq::gridprint::RegisterGridReportFunctions();

        // Every date the program turns into text, SQL literals included.
        FormatSettings.ShortDateFormat = "yyyy-MM-dd";

        DMData = new TDMData(Application);
        if (!DMData->Opened()) return 1;

        Application->CreateForm(FrmMain);

        const auto spent = std::chrono::steady_clock::now() - splashShown;
        const auto second = std::chrono::milliseconds(1000);
        if (spent < second)
            Sleep(unsigned(std::chrono::duration_cast<std::chrono::milliseconds>(second - spent).count()));
        if (splash->Visible()) splash->Hide();

        // The operator logs in before the frame shows, as its first show would
        // have it: the frame's own first paint does not hold up the login.
        if (!FrmMain->LogInAtStart()) return 0;
        startup.Over();
        Application->Run();
        return 0;
    });
}
