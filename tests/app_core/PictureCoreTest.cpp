// Pictures of the start-up windows for a look by eye (scripts/screenshot.sh
// runs these under Xvfb): the login and business-date dialogs as shown,
// and the main window after the start-up.
#include "CoreFixture.h"

#include "Buttons.h"
#include "ComCtrls.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "app/core/uDMData.h"
#include "app/core/uGlobal.h"
#include "app/core/uLogin.h"
#include "app/core/uMain.h"
#include "app/core/uSysDate.h"

#include <memory>

namespace {

class PictureCoreTest : public CoreFixture {};

TEST_F(PictureCoreTest, startUpWindows) {
    TSeamScript script;
    // Any form the script does not expect, or any expectation it cannot meet, is reported as a
    // test failure rather than left unnoticed.
    script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    AppTitle = ProductName;
    std::unique_ptr<TDMData> dm(new TDMData(nullptr));
    // Without an open database the start-up cannot run, so the test stops here.
    ASSERT_TRUE(dm->Opened());
    const std::string build = BUILD_DIR;
    // Both forms are expected before the main window starts; each handler fills the form, saves
    // its picture, then presses its button to go on.
    script.ExpectForm("TFrmLogin", mrNone, {}, [build](TCustomForm* f) {
        auto* login = static_cast<TFrmLogin*>(f);
        login->CmbId->SetItemIndex(0);
        EXPECT_TRUE(SaveFormPng(f, build + "/test-output/screens/login-window.png"));
        login->BitBtn1->Click();
    });
    script.ExpectForm("TFrmSysDate", mrNone, {}, [build](TCustomForm* f) {
        auto* d = static_cast<TFrmSysDate*>(f);
        // A fixed date keeps the picture the same from run to run.
        d->DTPDate->SetDate(EncodeDate(2011, 5, 1));
        EXPECT_TRUE(SaveFormPng(f, build + "/test-output/screens/date-window.png"));
        d->BitBtn1->Click();
    });
    TFrmMain* main = nullptr;
    Application->CreateForm(main);
    main->Show();
    ProcessEvents();
    // Runs the timer's handler directly instead of waiting for the timer to fire.
    main->Timer1Timer(nullptr);
    ProcessEvents();
    EXPECT_TRUE(SaveFormPng(main, build + "/test-output/screens/main-window-after-login.png"));
    EXPECT_GT(FileSize(build + "/test-output/screens/main-window-after-login.png"), 0);
    delete main;
    // Lets events still queued for the deleted window run before the fixture tears down.
    ProcessEvents();
}

} // namespace
