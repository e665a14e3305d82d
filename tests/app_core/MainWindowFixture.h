// The program as a person starts it: a data module on the test's own
// database, the main window shown, Admin logged in on a business date (the
// login and date dialogs answered through the seam). The windows a test
// opens from there open as the program opens them: inside the main window.
#pragma once

#include "CoreFixture.h"

#include "Buttons.h"
#include "ComCtrls.h"
#include "DialogSeam.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "app/core/uDMData.h"
#include "app/core/uGlobal.h"
#include "app/core/uLogin.h"
#include "app/core/uMain.h"
#include "app/core/uSysDate.h"

#include <memory>

class MainWindowFixture : public CoreFixture {
protected:
    TSeamScript script;
    std::unique_ptr<TDMData> dm;
    TFrmMain* main = nullptr;

    // Rows of the test's own, put in before the program starts.
    virtual void Seed() {}

    void SetUp() override {
        CoreFixture::SetUp();
        script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        AppTitle = ProductName;
        Exec("delete from AcctInfo");
        Exec("insert into AcctInfo (CorpName, IfExcced) values ('城东图书馆', 0)");
        Seed();
        dm.reset(new TDMData(nullptr));
        ASSERT_TRUE(dm->Opened());
        script.ExpectForm("TFrmLogin", mrNone, {}, [](TCustomForm* f) {
            auto* login = static_cast<TFrmLogin*>(f);
            login->CmbId->SetItemIndex(login->CmbId->Items()->IndexOf("Admin"));
            login->EditPassword->SetText("");
            SendClick(login->BitBtn1);
        });
        script.ExpectForm("TFrmSysDate", mrNone, {}, [](TCustomForm* f) {
            auto* d = static_cast<TFrmSysDate*>(f);
            d->DTPDate->SetDate(EncodeDate(2025, 3, 10));
            SendClick(d->BitBtn1);
        });
        Application->CreateForm(main);
        main->Show();
        ProcessEvents();
        ASSERT_TRUE(script.Unused().empty());
    }
    void TearDown() override {
        delete main;
        ProcessEvents();
        dm.reset();
        CoreFixture::TearDown();
    }
    // The child window in front, or nullptr.
    template <class T>
    T* front() const {
        return dynamic_cast<T*>(main->ActiveMDIChild());
    }
};
