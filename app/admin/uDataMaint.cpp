// Backup, restore, repair and the exit compaction; see uDataMaint.h.
#include "app/admin/uDataMaint.h"

#include "ADODB.h"
#include "ComCtrls.h"
#include "DatabaseFile.h"
#include "Dialogs.h"
#include "Forms.h"
#include "ScopeExit.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/admin/SchemaUpgrade.h"
#include "app/admin/uBackupExit.h"
#include "app/core/uDMData.h"
#include "app/core/uGlobal.h"
#include "app/core/uShowProcMess.h"

#include <memory>
#include <vector>

namespace {

// Tables every database of this system has: a file without them is not
// one of its backups, whatever else it holds.
const std::vector<std::string> SystemTables = {"SystemUser",  "UserModule", "AcctInfo",   "TableStructure",
                                               "ModuleTable", "Bookinfo",   "Magzinfo",   "Readerinfo",
                                               "ReaderType",  "Borrowinfo", "Borrowinfo1"};

// The data module's shared connection. Every helper below acts on it.
TADOConnection* connection() { return DMData->ADOConnection1; }

// Leaves the reopen to the data module, with the mode it should use.
void reopen(TConnectMode mode) { DMData->Reopen(mode); }

// Reopens the shared connection as the database's only user; false, with
// the connection closed, while any other connection has the file open.
bool openExclusive() {
    // The connection is closed first so that the exclusive mode applies to the next open. The mode
    // stays exclusive whether or not the open succeeds, so callers set it back themselves.
    connection()->Close();
    connection()->SetMode(cmShareExclusive);
    try {
        connection()->Open();
        return true;
    } catch (const Exception&) {
        return false;
    }
}

// Opens in whatever mode is currently set, and reports failure instead of raising it.
bool tryOpen() {
    try {
        connection()->Open();
        return true;
    } catch (const Exception&) {
        return false;
    }
}

void removeFile(const std::string& f) {
    if (FileExists(f)) DeleteFile(f);
}

// Removes the restore's saved copy and its "-journal" companion beside it.
void removeTemp() {
    removeFile(CompactTempPath());
    removeFile(CompactTempPath() + "-journal");
}

// Compacts the database in place when no other program has it open.
bool compactExclusively() {
    if (!openExclusive()) return false;
    // Leftovers are cleared only while this program holds the database alone.
    RemoveLeftoverCopies();
    bool done = true;
    try {
        CompactDatabaseInPlace(connection());
    } catch (const Exception&) {
        done = false;
    }
    // Closed on both paths, still in exclusive mode; callers reopen with the mode they need.
    connection()->Close();
    return done;
}

// Puts the content of backup in place of the database; leaves the shared
// connection closed, in read-write mode. See RestoreCommand.
bool restoreFrom(const std::string& backup) {
    // The chosen file is checked before the live database is touched, so a file that fails leaves
    // the database as it was.
    try {
        CheckDatabaseFile(backup, DatabasePassword, SystemTables);
    } catch (const Exception&) {
        return false;
    }
    if (!openExclusive()) return false;
    RemoveLeftoverCopies();
    bool restored = false;
    try {
        // The live content is saved to CompactTempPath() first, so it can be put back if the
        // restored file does not open.
        BackupDatabase(connection(), CompactTempPath());
        RestoreDatabase(connection(), backup);
        restored = true;
    } catch (const Exception&) {}
    connection()->Close();
    connection()->SetMode(cmReadWrite);
    // The restore counts only if the database then opens in read-write mode. Otherwise the saved
    // content is restored into place and the result is false.
    if (restored && !tryOpen()) {
        restored = false;
        if (openExclusive()) {
            try {
                RestoreDatabase(connection(), CompactTempPath());
            } catch (const Exception&) {}
        }
        connection()->Close();
        connection()->SetMode(cmReadWrite);
    }
    connection()->Close();
    // Once past the checks, the saved copy is removed whatever the outcome.
    removeTemp();
    return restored;
}

// True means refused: the message has been shown and the caller must stop. A local database with
// an empty path is refused too.
bool refuseUnlessLocal() {
    if (DatabaseIsLocal() && !DatabasePath.empty()) return false;
    ShowInfoBox(NotLocalDatabaseMessage);
    return true;
}

// Cancel is the default button, so pressing Enter alone does not confirm.
bool askOkCancel(const std::string& text) {
    return Application->MessageBox(text, "提示！", MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) == IDOK;
}

} // namespace

// The third parameter is ignored. If an old target cannot be deleted beforehand, the call returns
// false. Success means the target exists once the engine returns.
bool CompactDatabase(const std::string& source, const std::string& target, const std::string&) {
    if (FileExists(target) && !DeleteFile(target)) return false;
    try {
        ::CompactDatabase(ConnectionStringFor(source), ConnectionStringFor(target));
        return FileExists(target);
    } catch (const Exception&) {
        if (FileExists(target)) DeleteFile(target);
        return false;
    }
}

// ExtractFilePath keeps the trailing delimiter, so the file sits directly in the database's
// folder.
std::string CompactTempPath() { return ExtractFilePath(DatabasePath) + "DBtmp.mdb"; }

std::string BackupFolder() { return ExeDir() + "Backup/"; }

// FormatDateTime pads the month and day, so the name is always 15 characters long.
std::string DefaultBackupName(TDateTime day) { return "Bck" + FormatDateTime("yyyymmdd", day) + ".RKB"; }

std::string ReportFolder() { return ExeDir() + "report/"; }

void RemoveLeftoverCopies() {
    // A designer's or dictionary's save interrupted before its rename.
    if (DirectoryExists(ReportFolder())) RemoveLeftoverTempFiles(ExcludeTrailingPathDelimiter(ReportFolder()));
    // The report folder is cleared for any database; everything else only for a local database
    // with a known path.
    if (!DatabaseIsLocal() || DatabasePath.empty()) return;
    RemoveLeftoverTempFiles(ExtractFileDir(DatabasePath));
    if (DirectoryExists(BackupFolder())) RemoveLeftoverTempFiles(ExcludeTrailingPathDelimiter(BackupFolder()));
    removeTemp();
}

TBackupOutcome RunBackupDialog(TSaveDialog* dialog) {
    if (!DirectoryExists(BackupFolder())) ForceDirectories(BackupFolder());
    dialog->SetTitle("备份数据");
    dialog->SetInitialDir(BackupFolder());
    dialog->SetFilter("备份文件 (*.RKB)|*.RKB");
    dialog->SetFileName(DefaultBackupName(Date()));
    if (!dialog->Execute()) return TBackupOutcome::Cancelled;
    std::string file = dialog->FileName();
    // A name without a folder is taken to be in the backup folder.
    if (ExtractFilePath(file).empty()) file = BackupFolder() + file;
    try {
        TADOConnection source;
        source.SetConnectionString(ConnectionStringFor(DatabasePath));
        source.Open();
        // Called only after source has opened, so this program holds the database, as
        // RemoveLeftoverCopies requires.
        RemoveLeftoverCopies();
        BackupDatabase(&source, file);
        return TBackupOutcome::Copied;
    } catch (const Exception&) {
        return TBackupOutcome::Failed;
    }
}

void BackupCommand(TSaveDialog* dialog) {
    if (refuseUnlessLocal()) return;
    if (!askOkCancel("是否确定备份数据？")) return;
    if (connection()->Connected()) connection()->Close();
    // Runs on every way out of the function and reopens in the mode the connection has at that
    // moment.
    ScopeExit reopenAfter([] { reopen(connection()->Mode()); });
    const TBackupOutcome outcome = RunBackupDialog(dialog);
    if (outcome == TBackupOutcome::Copied) ShowInfoBox("备份成功！");
    if (outcome == TBackupOutcome::Failed) ShowInfoBox("备份不成功！");
}

void RestoreCommand(TOpenDialog* dialog) {
    if (refuseUnlessLocal()) return;
    if (!askOkCancel("恢复前,用户不能进行任何操作,\n\n是否现在恢复数据？")) return;
    dialog->SetTitle("选择备份文件");
    dialog->SetInitialDir(BackupFolder());
    dialog->SetFilter("备份文件 (*.RKB)|*.RKB");
    if (!dialog->Execute()) return;
    std::string backup = dialog->FileName();
    if (ExtractFilePath(backup).empty()) backup = BackupFolder() + backup;

    // The verdict comes after the reconnect, which is part of what it says.
    const bool restored = restoreFrom(backup);
    // Reopened whatever the outcome, so work goes on with either the restored database or the
    // unchanged one.
    reopen(cmReadWrite);
    ShowInfoBox(restored ? "恢复成功！" : "恢复不成功！");
    // A backup made by an earlier release is brought up to date as if it
    // had just been opened.
    if (restored && connection()->Connected()) UpgradeOpenedDatabase(connection());
}

void RepairCommand() {
    if (refuseUnlessLocal()) return;
    std::unique_ptr<TFrmShowProcMess> progress(new TFrmShowProcMess(Application));
    progress->Lb->SetCaption("正在整理数据，请稍候... ...");
    progress->Show();
    progress->Repaint();
    progress->PB->SetPosition(20);

    if (!compactExclusively()) {
        // On failure the progress window is closed before the box appears, so the box is not
        // hidden behind it. On success the full bar stays visible under the box.
        progress.reset();
        ShowInfoBox("数据整理出错！");
    } else {
        progress->PB->SetPosition(100);
        ShowInfoBox("数据整理成功！");
        progress.reset();
    }
    // Set back to read-write in both cases, because compactExclusively leaves the mode exclusive.
    reopen(cmReadWrite);
}

void ExitBackupAndCompact(TComponent* owner) {
    if (!DatabaseIsLocal() || DatabasePath.empty()) return;
    if (connection()->Connected()) connection()->Close();
    {
        // The offer window is destroyed at the end of this block, before compaction starts.
        std::unique_ptr<TFrmBackupExit> offer(new TFrmBackupExit(owner));
        offer->ShowModal();
    }
    // The result is ignored, so a refused compaction at exit stays silent.
    compactExclusively();
    // The connection is left closed, in share-deny-none mode.
    connection()->SetMode(cmShareDenyNone);
}
