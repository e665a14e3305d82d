// A window a test shows for real, such as a progress window whose work runs
// inside its modal loop, under a script that stays installed: whatever else
// the program shows meanwhile is answered by the script or fails the test
// at once. With the seam uninstalled a box nobody expected waited for a
// person who never comes.
#include <gtest/gtest.h>

#include "DialogSeam.h"
#include "Forms.h"
#include "ModalWork.h"

namespace {

struct WorkWindow {
    TForm form{nullptr};
    WorkWindow() {
        form.SetName("WorkForm");
        form.SetCaption("正在处理");
        form.SetBounds(0, 0, 220, 120);
    }
};

// The work's box goes through the script while the window stays up;
// one nobody scripted fails at once, and the work goes on to its end.
TEST(SeamShownForReal, aBoxTheWorkShowsIsScriptedOrFailsAtOnce) {
    struct Row {
        const char* name;
        bool scripted;
    };
    for (const Row& row : {Row{"scripted", true}, Row{"unexpected", false}}) {
        SCOPED_TRACE(row.name);
        TSeamScript script;
        std::vector<std::string> failures;
        script.OnFailure = [&](const std::string& m) { failures.push_back(m); };
        script.ShowForReal("WorkForm");
        if (row.scripted) script.ExpectMessage("磁盘已满", IDRETRY);
        WorkWindow w;
        bool shownDuringWork = false, finished = false;
        int answer = 0;
        TModalResult r = ShowModalRunning(
            &w.form,
            [&] {
                shownDuringWork = w.form.Visible();
                answer = Application->MessageBox("磁盘已满", "错误", MB_RETRYCANCEL);
                finished = true;
            },
            nullptr);
        EXPECT_TRUE(shownDuringWork);
        EXPECT_TRUE(finished);
        EXPECT_EQ(r, mrOk);
        if (row.scripted) {
            EXPECT_EQ(answer, IDRETRY);
            EXPECT_TRUE(failures.empty()) << failures.front();
        } else {
            EXPECT_EQ(answer, IDCANCEL);
            EXPECT_EQ(failures, (std::vector<std::string>{"unexpected message box: [错误] 磁盘已满"}));
        }
        EXPECT_EQ(script.Texts(), (std::vector<std::string>{"正在处理", "磁盘已满"}));
    }
}

} // namespace
