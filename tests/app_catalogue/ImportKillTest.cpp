// An import that never finishes: the program running it (import_runner, a
// program of its own on the test's database) is killed part-way, as a desk
// that crashes or loses its power. Its first portions stayed in with no
// record of them, and the next import of the sheet said only "跳过 n
// 条…已存在". Now the next start says which sheet stopped where, and so
// does the next import of the sheet; an import still running at another
// program is not taken for one that stopped.
#include "ImportWizardFixture.h"

#include "support/MainWindowStart.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace {

// import_runner on the database, stopping at a record and waiting there,
// inside that record's portion, until it is killed.
class ImportProgram {
public:
    ImportProgram(const std::string& database, const std::string& sheet, const std::string& table, int stopAt) {
        int fromChild[2];
        if (pipe2(fromChild, O_CLOEXEC) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fromChild[1], 1);
            execl(IMPORT_RUNNER, IMPORT_RUNNER, database.c_str(), sheet.c_str(), table.c_str(), "Code",
                  std::to_string(stopAt).c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fromChild[1]);
        out_ = fdopen(fromChild[0], "r");
    }
    ~ImportProgram() {
        Kill();
        if (out_) std::fclose(out_);
    }
    ImportProgram(const ImportProgram&) = delete;
    ImportProgram& operator=(const ImportProgram&) = delete;

    // The line it prints as it comes to the record (or "" when it ended
    // first).
    std::string Reached() {
        std::string line;
        int c;
        while (out_ && (c = std::fgetc(out_)) != EOF && c != '\n') line += char(c);
        return line;
    }
    // Ends it as a crash would; whether SIGKILL ended it.
    bool Kill() {
        if (pid_ <= 0) return false;
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

private:
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
};

class ImportKilled : public ImportWizardTest {
protected:
    void SetUp() override {
        ImportWizardTest::SetUp();
        // The library has its settings, so the start writes nothing.
        Exec("insert into AcctInfo (CorpName, IfFine, IfExcced, Ifrepeat, PerFine) values ('图书馆', 0, 0, 1, 0)");
        sheet = ExpandFileName(xlsx("readers.xlsx", "[['Code', 'Name']] + [['R%02d' % i, '读者%d' % i] for i in "
                                                    "range(1, 11)]"));
    }
    void TearDown() override {
        delete main;
        ProcessEvents();
        ImportWizardTest::TearDown();
    }
    // The program's start, Admin logging in; the boxes it showed. One that
    // tells of an unfinished import is answered when `told`; any other box
    // fails the test.
    std::vector<std::string> start(bool told) {
        const size_t before = script.Shown().size();
        if (told) script.ExpectMessage("以下数据导入没有完成", IDOK);
        EXPECT_TRUE(StartMainWindow(script, main, "Admin", EncodeDate(2025, 3, 10)));
        std::vector<std::string> said;
        for (size_t i = before; i < script.Shown().size(); ++i)
            if (script.Shown()[i].Kind == TSeamKind::MessageBox) said.push_back(script.Shown()[i].Text);
        return said;
    }
    // The sheet imported again through the readers' list: Code and Name
    // mapped, 下一步; the closing message.
    std::string importAgain() {
        openReaders();
        std::string said;
        runWizard(readers->BtExcel, [&](TFrmImportData* w) {
            toMapping(w, sheet, false, "10");
            mapSource(w, "Code", "Code");
            mapSource(w, "Name", "Name");
            script.ExpectMessage("导入", IDOK);
            SendClick(w->BtnNext);
            said = script.Shown().back().Text;
        });
        EXPECT_TRUE(script.Unused().empty());
        return said;
    }

    std::string sheet;
    TFrmMain* main = nullptr;
};

TEST_F(ImportKilled, isToldAtTheNextStartAndByTheNextImportOfTheSheet) {
    {
        ImportProgram import(dbFile_, sheet, "ReaderInfo", 5);
        ASSERT_EQ(import.Reached(), "at 5");
        ASSERT_TRUE(import.Kill());
    }
    ASSERT_EQ(Scalar("select count(*) from Readerinfo"), "4");

    const std::vector<std::string> said = start(true);
    ASSERT_EQ(said.size(), 1u);
    // The sheet, and the time the import began.
    const std::string head = "以下数据导入没有完成,程序在导入时中断:\n" + sheet + " 导入读者管理(";
    ASSERT_EQ(said[0].substr(0, head.size()), head);
    EXPECT_TRUE(
        std::regex_match(said[0].substr(head.size()),
                         std::regex("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d 开始\\): 只导入了前 4 条\\(共 10 条\\)。\n"
                                    "请再次导入这些文件,导入其余的记录。")))
        << said[0];
    delete main;
    main = nullptr;
    // Told once.
    EXPECT_EQ(start(false), std::vector<std::string>{});
    delete main;
    main = nullptr;

    EXPECT_EQ(importAgain(), "导入完成: 新增 6 条, 更新 0 条。\n"
                             "上次导入该文件时程序中断,只导入了前 4 条(共 10 条)。\n"
                             "跳过 4 条关键字段重复的记录(已存在,未选择覆盖)。");
    EXPECT_EQ(Scalar("select count(*) from Readerinfo"), "10");
    // Finished now: the next import has nothing to tell of it.
    EXPECT_EQ(importAgain(), "导入完成: 新增 0 条, 更新 0 条。\n"
                             "跳过 10 条关键字段重复的记录(已存在,未选择覆盖)。");
}

// An import still running at another program of this computer when the
// program starts is not one that stopped; killed, it is.
TEST_F(ImportKilled, stillRunningAtAnotherProgramIsNotTold) {
    ImportProgram import(dbFile_, sheet, "ReaderInfo", 5);
    ASSERT_EQ(import.Reached(), "at 5");
    EXPECT_EQ(start(false), std::vector<std::string>{});
    delete main;
    main = nullptr;
    ASSERT_TRUE(import.Kill());
    EXPECT_EQ(importAgain(), "导入完成: 新增 6 条, 更新 0 条。\n"
                             "上次导入该文件时程序中断,只导入了前 4 条(共 10 条)。\n"
                             "跳过 4 条关键字段重复的记录(已存在,未选择覆盖)。");
}

} // namespace
