// A form kept and shown modally again (an editor a window makes once) is
// answered again by the seam: what the seam queued to check the first show
// does not close the second.
#include <gtest/gtest.h>

#include "DialogSeam.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "TestKit.h"

namespace {

TEST(SeamSecondShow, aKeptFormClosedByItsButtonIsAnsweredAgainOnItsNextShow) {
    TSeamScript script;
    std::vector<std::string> failures;
    script.OnFailure = [&](const std::string& m) { failures.push_back(m); };
    TForm form(nullptr);
    form.SetName("KeptForm");
    form.SetBounds(0, 0, 200, 120);
    auto* ok = new TButton(&form);
    ok->SetName("OkButton");
    ok->SetParent(&form);
    ok->SetBounds(10, 10, 80, 25);
    ok->OnClick = [&](TObject*) { form.SetModalResult(mrOk); };
    for (int show = 0; show < 2; ++show) {
        script.ExpectForm("KeptForm", mrNone, {}, [&](TCustomForm*) { SendClick(ok); });
        EXPECT_EQ(form.ShowModal(), mrOk) << "show " << show;
    }
    EXPECT_TRUE(failures.empty()) << failures.front();
}

} // namespace
