// The program's start as a person goes through it: the main window created
// and shown, its login dialog answered by typing the operator's code and
// password and pressing 确定, then the business date typed into its box and
// 确定 pressed, both dialogs through the seam. A code or date that did not
// land in its box as typed is a failure of the test.
#pragma once

#include <gtest/gtest.h>

#include "Buttons.h"
#include "ComCtrls.h"
#include "DialogSeam.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "app/core/uLogin.h"
#include "app/core/uMain.h"
#include "app/core/uSysDate.h"

#include <functional>
#include <string>

// The login dialog's answer: `code` and `password` typed, 确定 pressed.
inline std::function<void(TCustomForm*)> LogInAs(const std::string& code, const std::string& password = "") {
    return [code, password](TCustomForm* f) {
        auto* login = static_cast<TFrmLogin*>(f);
        SendText(login->CmbId, code);
        EXPECT_EQ(login->CmbId->Text(), code) << "the operator box after typing the code";
        if (!password.empty()) SendText(login->EditPassword, password);
        SendClick(login->BitBtn1);
    };
}

// A date typed into a date box from its first field, as a person does.
inline void TypeDate(TWinControl* picker, TDateTime day) {
    SendKey(picker, VK_HOME);
    SendText(picker, DateToStr(day));
}

// The business-date dialog's answer: `day` typed into its box, 确定 pressed.
inline std::function<void(TCustomForm*)> ConfirmBusinessDate(TDateTime day) {
    return [day](TCustomForm* f) {
        auto* d = static_cast<TFrmSysDate*>(f);
        TypeDate(d->DTPDate, day);
        EXPECT_EQ(DateToStr(d->DTPDate->Date()), DateToStr(day)) << "the business date after typing it";
        SendClick(d->BitBtn1);
    };
}

// Creates and shows the main window (into `main`), `code` logging in on the
// business date `day`. False when the login or the date dialog was not
// shown, for the caller to assert.
[[nodiscard]] inline bool StartMainWindow(TSeamScript& script, TFrmMain*& main, const std::string& code,
                                          TDateTime day, const std::string& password = "") {
    script.ExpectForm("TFrmLogin", mrNone, {}, LogInAs(code, password));
    script.ExpectForm("TFrmSysDate", mrNone, {}, ConfirmBusinessDate(day));
    Application->CreateForm(main);
    main->Show();
    ProcessEvents();
    return script.Unused().empty();
}
