// The program as a person starts it: a data module on the test's own
// database, the main window shown, Admin logged in on a business date (the
// login and date dialogs answered through the seam). The windows a test
// opens from there open as the program opens them: inside the main window.
#pragma once

#include "CoreFixture.h"

#include "DialogSeam.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "app/core/uDMData.h"
#include "app/core/uGlobal.h"
#include "app/core/uMain.h"
#include "support/MainWindowStart.h"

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
        ASSERT_TRUE(StartMainWindow(script, main, "Admin", EncodeDate(2025, 3, 10)));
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
