// Backup, restore, repair and the exit compaction when things go wrong:
// another program has the database open, the chosen backup is not a
// database of this system, another desk saves during a backup, and an
// earlier run was killed half-way and left its temporary copies behind.
#include "AdminFixture.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "ADODB.h"
#include "Dialogs.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "WriterWaits.h"
#include "app/admin/uBackupExit.h"
#include "app/core/uDMData.h"
#include "app/admin/uDataMaint.h"
#include "support/OtherProgram.h"
#include "support/TestNames.h"

namespace {

// Ordered by UseCode so that two reads of the same rows give equal lists, and a before/after
// comparison fails only when the set of users really changed.
const char* const UsersSql = "select UseCode from SystemUser order by UseCode";

// The inode names the file itself, not its path, so a command that writes a new file and renames
// it over the database changes the inode even when the rows match; if stat fails, the
// value-initialized struct gives 0.
ino_t inodeOf(const std::string& file) {
    struct stat st {};
    stat(file.c_str(), &st);
    return st.st_ino;
}

// Adds to AdminFixture the two file dialogs and the helpers that script the messages and dialogs
// of the backup and restore commands.
class DataMaintFault : public AdminFixture {
public:
    // For the rows of the tables below.
    using AdminFixture::dbFile_;
    using AdminFixture::dir_;
    using AdminFixture::dm;
    using AdminFixture::script;

protected:
    void SetUp() override {
        AdminFixture::SetUp();
        // Both dialogs are created with the data module as owner; tests reach them through the
        // members so parameterized cases, which get only a fixture pointer, can hand them to the
        // commands.
        saveDialog = new TSaveDialog(dm.get());
        openDialog = new TOpenDialog(dm.get());
        // The Backup folder must exist before any scripted save or open dialog answers with a path
        // inside it.
        ForceDirectories(dir_ + "Backup");
    }

public:
    // A backup of the database as it is now, by the backup command.
    std::string backUp(const std::string& name) {
        // Expectations are queued in the order the command shows them: the confirmation, the save
        // dialog answered with this path, then the success message; BackupCommand consumes them,
        // and the path is returned so a test can restore from it.
        const std::string file = dir_ + "Backup/" + name;
        script.ExpectMessage("是否确定备份数据？", IDOK);
        script.ExpectFile(TSeamKind::SaveDialog, file);
        script.ExpectMessage("备份成功！", IDOK);
        BackupCommand(saveDialog);
        return file;
    }
    void restore(const std::string& file, const char* verdict) {
        // The last message is the caller's verdict, so one helper serves both a restore that must
        // succeed and one that must be refused; tests check afterwards that script.Unused() is
        // empty, which shows every queued step was reached.
        script.ExpectMessage("是否现在恢复数据？", IDOK);
        script.ExpectFile(TSeamKind::OpenDialog, file);
        script.ExpectMessage(verdict, IDOK);
        RestoreCommand(openDialog);
    }

    TSaveDialog* saveDialog = nullptr;
    TOpenDialog* openDialog = nullptr;
};

// ------------------------------------------------ another program is open

struct ExclusiveCase {
    const char* name;
    // Takes the fixture as a pointer because the cases are built in INSTANTIATE_TEST_SUITE_P,
    // outside any test body, and cannot capture one.
    std::function<void(DataMaintFault*)> run;
};

class WhileAnotherProgramIsOpen : public DataMaintFault, public ::testing::WithParamInterface<ExclusiveCase> {};

// The command used to report success and replace the file; the other
// program then kept the old one and every save of its failed.
TEST_P(WhileAnotherProgramIsOpen, commandIsRefusedAndTheOtherProgramKeepsSaving) {
    // U1 goes into the backup and U2 only into the live database, so a restore that went through
    // would drop U2 and change the rows compared below.
    Exec("insert into SystemUser (UseCode, UseName) values ('U1', 'one')");
    const std::string backup = backUp("b.RKB");
    Exec("insert into SystemUser (UseCode, UseName) values ('U2', 'two')");
    const auto before = Rows(UsersSql);
    // Read before the other program opens the file, so the check after the command compares
    // against the original file.
    const ino_t inode = inodeOf(dbFile_);
    TOtherProgram other(ConnectionStringFor(dbFile_));
    // Without the other program really holding the file, a pass would prove nothing, so the test
    // stops here if it could not open.
    ASSERT_TRUE(other.Opened()) << other.Status();

    GetParam().run(this);

    EXPECT_TRUE(script.Unused().empty());
    // Rows, inode and the missing compaction copy together show that the live file was neither
    // rewritten nor replaced.
    EXPECT_EQ(Rows(UsersSql), before);
    EXPECT_EQ(inodeOf(dbFile_), inode);
    EXPECT_FALSE(FileExists(CompactTempPath()));
    // The other program's connection must still work after the refused command, and its insert
    // must be seen through this program's connection, so both still use the same file.
    EXPECT_EQ(other.Run("insert into SystemUser (UseCode, UseName) values ('U3', 'three')"), "ok");
    EXPECT_EQ(Scalar("select UseName from SystemUser where UseCode='U3'"), "three");
}

INSTANTIATE_TEST_SUITE_P(Commands, WhileAnotherProgramIsOpen,
                         ::testing::Values(ExclusiveCase{"repair",
                                                         [](DataMaintFault* t) {
                                                             // The repair is expected to show its error message
                                                             // with the given caption, and the program's own
                                                             // connection must be open again afterwards.
                                                             t->script.ExpectMessage("数据整理出错！", IDOK, "信息");
                                                             RepairCommand();
                                                             EXPECT_TRUE(t->dm->ADOConnection1->Connected());
                                                         }},
                                           ExclusiveCase{"restore",
                                                         [](DataMaintFault* t) {
                                                             // The restore of the backup made in the test body,
                                                             // which holds U1 but not U2, must be refused.
                                                             t->restore(t->dir_ + "Backup/b.RKB", "恢复不成功！");
                                                             EXPECT_TRUE(t->dm->ADOConnection1->Connected());
                                                         }},
                                           ExclusiveCase{"exitCompaction",
                                                         [](DataMaintFault* t) {
                                                             // The exit form is answered from its callback by
                                                             // clicking its exit button, which starts the
                                                             // compaction.
                                                             t->script.ExpectForm(
                                                                 "TFrmBackupExit", mrNone, {}, [](TCustomForm* f) {
                                                                     static_cast<TFrmBackupExit*>(f)->BtExit->Click();
                                                                 });
                                                             // The program's own connection is closed first, so
                                                             // the only other holder of the file is the other
                                                             // program.
                                                             t->dm->ADOConnection1->Close();
                                                             ExitBackupAndCompact(nullptr);
                                                             // After the refused compaction the connection is
                                                             // left in the shared mode, not an exclusive one.
                                                             EXPECT_EQ(t->dm->ADOConnection1->Mode(), cmShareDenyNone);
                                                         }}),
                         RowName());

TEST_F(DataMaintFault, theDatabaseInUseCannotBeOpenedByAnotherProgramExclusively) {
    // The second argument asks for an exclusive open; it must fail with this exact status while
    // the fixture's connection holds the file.
    TOtherProgram other(ConnectionStringFor(dbFile_), true);
    EXPECT_EQ(other.Status(), "error Could not use '" + dbFile_ + "'; file already in use.");
}

// ------------------------------------------------ a file that is no backup

struct BadBackup {
    const char* name;
    // Turns a good backup into the bad file.
    std::function<void(const std::string& good, const std::string& bad)> make;
};

// Reads the whole file as a string, so two reads can be compared byte for byte.
std::string bytesOf(const std::string& f) { return ReadFileBytes(f); }

// Opens its own connection to the given file, so a copy can be edited without touching the
// fixture's connection to the live database.
void sqlOn(const std::string& file, const std::string& sql) {
    TADOConnection c;
    c.SetConnectionString(ConnectionStringFor(file));
    c.Open();
    c.Execute(sql);
}

class RestoreOfABadFile : public DataMaintFault, public ::testing::WithParamInterface<BadBackup> {};

// Every one of these reported "恢复成功！" and left a database that would
// not open, or one with a damaged page, in place of the live one.
TEST_P(RestoreOfABadFile, isRefusedAndTheDatabaseStaysAsItWas) {
    // A real backup is made first so that each case can build its bad file from good bytes.
    const std::string good = backUp("good.RKB");
    const std::string bad = dir_ + "Backup/bad.RKB";
    GetParam().make(good, bad);
    // Added after the bad file is made, so any restore of that file would lose this row.
    Exec("insert into SystemUser (UseCode, UseName) values ('live', 'live')");
    const auto before = Rows(UsersSql);
    // A byte copy catches a write that leaves the rows unchanged, which the rows check alone would
    // miss.
    const std::string liveBytes = bytesOf(dbFile_);

    restore(bad, "恢复不成功！");

    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(Rows(UsersSql), before);
    // Compared with == inside EXPECT_TRUE so a failure prints only the message, not the contents
    // of two binary files.
    EXPECT_TRUE(bytesOf(dbFile_) == liveBytes) << "the live file changed";
    EXPECT_FALSE(FileExists(CompactTempPath()));
    EXPECT_TRUE(dm->ADOConnection1->Connected());
}

INSTANTIATE_TEST_SUITE_P(Files, RestoreOfABadFile,
                         ::testing::Values(BadBackup{"zeroBytes",
                                                     [](const std::string&, const std::string& bad) {
                                                         AtomicWriteFile(bad, "");
                                                     }},
                                           BadBackup{"textFile",
                                                     [](const std::string&, const std::string& bad) {
                                                         AtomicWriteFile(bad, "this is not a database");
                                                     }},
                                           BadBackup{"firstHalf",
                                                     [](const std::string& good, const std::string& bad) {
                                                         std::string b = bytesOf(good);
                                                         // Keeps the first half, rounded down: a 40960-byte
                                                         // backup keeps 20480 bytes.
                                                         AtomicWriteFile(bad, b.substr(0, b.size() / 2));
                                                     }},
                                           BadBackup{"headerOverwritten",
                                                     [](const std::string& good, const std::string& bad) {
                                                         std::string b = bytesOf(good);
                                                         // In SQLite the first 100 bytes are the database
                                                         // header; here they all become 'x' while the rest of
                                                         // the file stays intact.
                                                         b.replace(0, 100, std::string(100, 'x'));
                                                         AtomicWriteFile(bad, b);
                                                     }},
                                           BadBackup{"onePageOverwritten",
                                                     [](const std::string& good, const std::string& bad) {
                                                         std::string b = bytesOf(good);
                                                         // A page in the middle, among the rows: the file still opens.
                                                         const size_t page = (b.size() / 4096 / 2) * 4096;
                                                         b.replace(page, 4096, std::string(4096, '\xff'));
                                                         AtomicWriteFile(bad, b);
                                                     }},
                                           BadBackup{"anotherPassword",
                                                     [](const std::string& good, const std::string& bad) {
                                                         // A copy of a real backup, so the file is a valid
                                                         // database that differs only by the change made
                                                         // next.
                                                         CopyFile(good, bad, false);
                                                         sqlOn(bad, "update MSysPassword set Password='other'");
                                                     }},
                                           BadBackup{"noPasswordTable",
                                                     [](const std::string& good, const std::string& bad) {
                                                         CopyFile(good, bad, false);
                                                         sqlOn(bad, "drop table MSysPassword");
                                                     }},
                                           BadBackup{"withoutTheLoanTable",
                                                     [](const std::string& good, const std::string& bad) {
                                                         CopyFile(good, bad, false);
                                                         // Dropping this table leaves a valid database that
                                                         // lacks one of the system's tables.
                                                         sqlOn(bad, "drop table Borrowinfo");
                                                     }}),
                         RowName());

TEST_F(DataMaintFault, restoreOfAGoodBackupStillWorksAndLeavesNoCopyBehind) {
    Exec("insert into SystemUser (UseCode, UseName) values ('U1', 'one')");
    const std::string backup = backUp("good.RKB");
    const auto saved = Rows(UsersSql);
    // The user is deleted after the backup, so only a restore that really took effect brings it
    // back.
    Exec("delete from SystemUser where UseCode='U1'");
    restore(backup, "恢复成功！");
    EXPECT_EQ(Rows(UsersSql), saved);
    EXPECT_FALSE(FileExists(CompactTempPath()));
    // After a successful restore the connection is back in read-write mode and open.
    EXPECT_EQ(dm->ADOConnection1->Mode(), cmReadWrite);
    EXPECT_TRUE(dm->ADOConnection1->Connected());
}

// ------------------------------------------------ a desk saves meanwhile

// Each save rewrites every row of a table of its own, so a copy that mixes
// pages of two saves shows different numbers. A plain file copy taken
// during saves gave such torn backups.
TEST_F(DataMaintFault, backupWhileAnotherDeskSavesIsOneSavedState) {
    Exec("create table Ledger (Id integer primary key, Turn integer not null, Pad text)");
    // The recursive query fills 40000 rows, each padded with 120 hex characters, so the table
    // spans many pages and a copy takes long enough to overlap the desk's saves.
    Exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 40000) "
         "insert into Ledger (Id, Turn, Pad) select i, 0, hex(randomblob(60)) from n");
    // The flags are shared with the desk thread; writerError is set only by that thread, and the
    // test reads its final value after join.
    std::atomic<bool> stop{false};
    std::atomic<int> saves{0};
    std::string writerError;
    std::thread desk([&] {
        try {
            TADOConnection c;
            c.SetConnectionString(ConnectionStringFor(dbFile_));
            c.Open();
            // A busy desk: its saves follow one another closely, without
            // waiting for the disk.
            c.Execute("PRAGMA synchronous=OFF");
            while (!stop) {
                c.BeginTrans();
                // One transaction updates every row, so any state that was committed has the same
                // Turn in all 40000 rows.
                c.Execute("update Ledger set Turn = Turn + 1");
                c.CommitTrans();
                ++saves;
                // The pause leaves gaps between saves in which a backup can start.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        } catch (const Exception& e) {
            writerError = e.Message;
        }
    });
    while (saves == 0 && writerError.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::vector<std::string> backups;
    for (int i = 0; i < 12; ++i) backups.push_back(backUp("b" + std::to_string(i) + ".RKB"));
    // The stop flag is set before join, so the loop ends and the thread can be joined.
    stop = true;
    desk.join();
    ASSERT_EQ(writerError, "");
    EXPECT_TRUE(script.Unused().empty());
    for (const std::string& b : backups) {
        SCOPED_TRACE(b);
        TADOConnection c;
        c.SetConnectionString(ConnectionStringFor(b));
        c.Open();
        TADOQuery q;
        q.SetConnection(&c);
        // One query returns the integrity result, whether min and max of Turn agree (1 when every
        // row comes from one save), and the row count.
        q.SQL()->SetText("select (select integrity_check from pragma_integrity_check), min(Turn) = max(Turn), "
                         "count(*) from Ledger");
        q.Open();
        EXPECT_EQ(q.Fields()[0]->AsString(), "ok");
        EXPECT_EQ(q.Fields()[1]->AsInteger(), 1);
        EXPECT_EQ(q.Fields()[2]->AsInteger(), 40000);
    }
}

// ------------------------------------------------ reconnecting

struct ReconnectCase {
    const char* name;
    // Runs the command; `whileToldTheOutcome` runs while its verdict, which
    // comes before the reconnect, is on screen.
    std::function<void(DataMaintFault*, std::function<void(TCustomForm*)> whileToldTheOutcome)> run;
};

class ReconnectAfter : public DataMaintFault, public ::testing::WithParamInterface<ReconnectCase> {};

// Another desk's save held the file past the reconnect's wait: the command
// left the program without its connection, said nothing, and every later
// command failed until the program was started again.
TEST_P(ReconnectAfter, aSaveThatOutlastsTheWaitIsSaidAndTheNextCommandReconnects) {
    // The desk starts once the command is done with the file (a repair is
    // refused while another program has it open).
    std::unique_ptr<TOtherProgram> other;
    // A one-second timeout makes the reconnect's wait short, so a save held open outlasts it.
    dm->ADOConnection1->SetConnectionTimeout(1);
    script.ExpectMessage(ReconnectFailedMessage, IDOK, "信息");
    // The callback runs while the command's verdict is on screen: the command is done with the
    // file but has not reconnected, so the exclusive transaction taken here blocks the reconnect.
    GetParam().run(this, [&](TCustomForm*) {
        other = std::make_unique<TOtherProgram>(ConnectionStringFor(dbFile_));
        ASSERT_TRUE(other->Opened()) << other->Status();
        EXPECT_EQ(other->Run("begin exclusive"), "ok");
    });
    // Shows the callback ran; without it the other program was never started.
    ASSERT_TRUE(other);
    EXPECT_TRUE(script.Unused().empty());
    // The failed reconnect leaves the connection closed rather than half-open.
    EXPECT_FALSE(dm->ADOConnection1->Connected());

    // The next command, while the save still goes on, fails as any command
    // does then; the one after it, once the save is done, works.
    TADOQuery* users = dm->AdoQueryUser;
    users->SQL()->SetText(UsersSql);
    // While the exclusive transaction still runs, opening the query fails with EDatabaseError, as
    // any command does then.
    EXPECT_THROW(users->Open(), EDatabaseError);
    // Once the commit releases the file, the same query reconnects and reads; Admin comes first in
    // UseCode order.
    EXPECT_EQ(other->Run("commit"), "ok");
    users->Open();
    EXPECT_TRUE(dm->ADOConnection1->Connected());
    EXPECT_EQ(users->FieldByName("UseCode")->AsString(), "Admin");
    // The other program can still write after the reconnect, so the program holds no lock that
    // blocks it.
    EXPECT_EQ(other->Run("insert into SystemUser (UseCode, UseName) values ('U3', 'three')"), "ok");
}

// The same reconnect, with a save that ends within the wait: no message.
TEST_P(ReconnectAfter, aSaveThatEndsWithinTheWaitIsWaitedFor) {
    std::unique_ptr<TOtherProgram> other;
    std::thread ender;
    std::atomic<bool> done{false};
    // Snapshot of the counter of waits begun; the ender thread commits only after the counter
    // moves past it.
    int64_t waits = 0;
    GetParam().run(this, [&](TCustomForm*) {
        other = std::make_unique<TOtherProgram>(ConnectionStringFor(dbFile_));
        ASSERT_TRUE(other->Opened()) << other->Status();
        EXPECT_EQ(other->Run("begin exclusive"), "ok");
        // The save ends once the program has begun to wait for it, however
        // late a busy machine gets there.
        waits = WriterWaitsBegun();
        // Send does not wait for the reply, so the commit lands while the program is still inside
        // its wait; the reply is collected later with Reply.
        ender = std::thread([&] {
            while (WriterWaitsBegun() == waits && !done) std::this_thread::yield();
            other->Send("commit");
        });
    });
    // Set only after the command has returned, then the thread is joined before the counter and
    // the reply are checked.
    done = true;
    ASSERT_TRUE(ender.joinable());
    ender.join();
    // Proves the program really waited for the save rather than finding the file free.
    EXPECT_GT(WriterWaitsBegun(), waits);
    EXPECT_EQ(other->Reply(), "ok");
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_TRUE(dm->ADOConnection1->Connected());
}

INSTANTIATE_TEST_SUITE_P(Commands, ReconnectAfter,
                         ::testing::Values(ReconnectCase{"backup",
                                                         [](DataMaintFault* t, auto whileShown) {
                                                             // The whileShown callback is attached to the success
                                                             // message, which comes before the reconnect.
                                                             t->script.ExpectMessage("是否确定备份数据？", IDOK);
                                                             t->script.ExpectFile(TSeamKind::SaveDialog,
                                                                                  t->dir_ + "Backup/b.RKB");
                                                             t->script.ExpectMessage("备份成功！", IDOK, "",
                                                                                     whileShown);
                                                             BackupCommand(t->saveDialog);
                                                         }},
                                           ReconnectCase{"repair",
                                                         [](DataMaintFault* t, auto whileShown) {
                                                             // A repair shows only its success message, so the
                                                             // callback rides on that one.
                                                             t->script.ExpectMessage("数据整理成功！", IDOK, "",
                                                                                     whileShown);
                                                             RepairCommand();
                                                         }}),
                         RowName());

// ------------------------------------------------ left by a killed run

// The process id of a process that has ended.
pid_t endedProcess() {
    // The child exits at once and the parent reaps it with waitpid, so the returned pid belongs to
    // no running process and not to a zombie.
    pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

struct LeftoverCase {
    const char* name;
    std::function<void(DataMaintFault*)> run;
};

class LeftoverCopies : public DataMaintFault, public ::testing::WithParamInterface<LeftoverCase> {};

// A run killed during its copy, or a designer's save killed before its
// rename, left temporary files that nothing ever deleted. Those of a
// program still running (this one) must stay.
TEST_P(LeftoverCopies, areRemovedByTheNextRun) {
    // Temporary names carry a process id and a counter, as name.tmp<pid>_<n>; the dead pid marks
    // files left by a run that ended, the own pid marks files still being written.
    const std::string dead = std::to_string(endedProcess());
    const std::string running = std::to_string(getpid());
    // DBtmp.mdb and its journal carry no pid and count as left over in every case.
    const std::vector<std::string> stale = {"Data/ombry.dat.tmp" + dead + "_0", "Data/DBtmp.mdb",
                                            "Data/DBtmp.mdb-journal", "Backup/b.RKB.tmp" + dead + "_3",
                                            "Backup/b.RKB.tmp" + dead + "_3-journal",
                                            "report/BookList.rmf.tmp" + dead + "_2"};
    ForceDirectories(dir_ + "report");
    // 4096 bytes each, so a file that survives is not mistaken for one just created empty.
    for (const std::string& f : stale) AtomicWriteFile(dir_ + f, std::string(4096, 'x'));
    const std::vector<std::string> inProgress = {"Backup/c.RKB.tmp" + running + "_900",
                                                 "report/BookList.rmf.tmp" + running + "_901"};
    // These two belong to this running process and must survive every run.
    for (const std::string& f : inProgress) AtomicWriteFile(dir_ + f, "another save still being written");

    GetParam().run(this);

    // Each stale file must be gone and each in-progress file must remain, whichever command ran.
    for (const std::string& f : stale) EXPECT_FALSE(FileExists(dir_ + f)) << f;
    for (const std::string& f : inProgress) EXPECT_TRUE(FileExists(dir_ + f)) << f;
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_TRUE(script.Failures().empty());
}

INSTANTIATE_TEST_SUITE_P(Runs, LeftoverCopies,
                         ::testing::Values(LeftoverCase{"start",
                                                        [](DataMaintFault* t) {
                                                            // The old data module is destroyed before the new
                                                            // one is made, so the new one starts up as a fresh
                                                            // run would.
                                                            t->dm.reset();
                                                            t->dm.reset(new TDMData(nullptr));
                                                            EXPECT_TRUE(t->dm->Opened());
                                                        }},
                                           LeftoverCase{"backup", [](DataMaintFault* t) { t->backUp("new.RKB"); }},
                                           LeftoverCase{"restore",
                                                        [](DataMaintFault* t) {
                                                            // A copy of the live database serves as a backup the
                                                            // restore will accept.
                                                            CopyFile(t->dbFile_, t->dir_ + "Backup/r.RKB", false);
                                                            t->restore(t->dir_ + "Backup/r.RKB", "恢复成功！");
                                                        }},
                                           LeftoverCase{"repair",
                                                        [](DataMaintFault* t) {
                                                            // The repair is expected to report success here,
                                                            // since no other program holds the file.
                                                            t->script.ExpectMessage("数据整理成功！", IDOK);
                                                            RepairCommand();
                                                        }},
                                           LeftoverCase{"exitCompaction",
                                                        [](DataMaintFault* t) {
                                                            t->script.ExpectForm(
                                                                "TFrmBackupExit", mrNone, {}, [](TCustomForm* f) {
                                                                    static_cast<TFrmBackupExit*>(f)->BtExit->Click();
                                                                });
                                                            // The connection is closed before the exit
                                                            // compaction runs, as in the case of another program
                                                            // being open.
                                                            t->dm->ADOConnection1->Close();
                                                            ExitBackupAndCompact(nullptr);
                                                        }}),
                         RowName());

} // namespace
