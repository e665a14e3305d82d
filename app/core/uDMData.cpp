// The data module and the rule that turns "ConSQL.ini" into a database
// file; see uDMData.h.
#include "app/core/uDMData.h"

#include "Application.h"
#include "Build.h"
#include "IniFiles.h"
#include "SysUtils.h"
#include "app/admin/SchemaUpgrade.h"
#include "app/admin/uDataMaint.h"
#include "app/core/uGlobal.h"

// Set by the TDMData constructor before it opens the database; the destructor clears it only while
// it still points at that module.
TDMData* DMData = nullptr;
std::string DatabasePath;

namespace {
// Written once by DataModuleCreate, from the same test DatabaseFileFor uses, so the flag and
// DatabasePath always agree.
bool databaseIsLocal = true;

// The C++ literal "\\\\" is two backslashes, so "\\srv\lib.dat" and "/mnt/lib.dat" name a file,
// while "D:\lib.dat" or "" do not; rfind at position 0 tests only the start.
bool namesFile(const std::string& iniPath) { return iniPath.rfind("\\\\", 0) == 0 || iniPath.rfind("/", 0) == 0; }
} // namespace

std::string DatabaseFileFor(const std::string& iniPath, const std::string& exeDir) {
    // Example: exeDir "C:/App/" with an empty Path gives "C:/App/Data/ombry.dat".
    if (!namesFile(iniPath)) return exeDir + "Data/ombry.dat";
    std::string path = iniPath;
    // Example: "\\srv\share\lib.dat" becomes "//srv/share/lib.dat".
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

bool DatabaseIsLocal() { return databaseIsLocal; }

std::string ConnectionStringFor(const std::string& databaseFile) {
    // The file name goes through ConnectionStringQuoted, while the password is appended last,
    // after its key, without quoting.
    return std::string("Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=") +
           ConnectionStringQuoted(databaseFile) + ";" + "Mode=ReadWrite;Extended Properties=\"\";" +
           "Jet OLEDB:System database=\"\";" + "Jet OLEDB:Registry Path=\"\";" +
           "Jet OLEDB:Database Password=" + DatabasePassword;
}

int ColumnSize(const std::string& table, const std::string& column) {
    // "where 1=0" returns no rows but still describes the column, so the size comes from the field
    // definition. Table and column are joined into the text, not bound as parameters.
    TRowLookup none(DMData->ADOConnection1, "select " + column + " from " + table + " where 1=0");
    return none[column]->Size();
}

TDMData::TDMData(TComponent* owner) : TComponent(owner) {
    SetName("DMData");
    TBuild b(this);
    ADOConnection1 = b.Add<TADOConnection>("ADOConnection1")
                         .Set(&TADOConnection::SetLoginPrompt, false)
                         .Set(&TADOConnection::SetMode, cmShareDenyNone);
    AdoqAcctinfo = b.Add<TADOQuery>("AdoqAcctinfo").Set(&TADOQuery::SetConnection, ADOConnection1);
    AdoQueryUser = b.Add<TADOQuery>("AdoQueryUser").Set(&TADOQuery::SetConnection, ADOConnection1);
    AdoCommUser = b.Add<TADOCommand>("AdoCommUser").Set(&TADOCommand::SetConnection, ADOConnection1);
    AdoqTemp = b.Add<TADOQuery>("AdoqTemp").Set(&TADOQuery::SetConnection, ADOConnection1);
    // Set before DataModuleCreate runs, so DMData is already this module while the connection
    // opens and the upgrade runs.
    DMData = this;
    opened_ = DataModuleCreate();
}

TDMData::~TDMData() {
    ADOConnection1->Close();
    if (DMData == this) DMData = nullptr;
}

bool TDMData::Reopen(TConnectMode mode) {
    ADOConnection1->Close();
    // The mode is changed only after Close, and an open error is swallowed so that failure falls
    // through to the fallback below.
    ADOConnection1->SetMode(mode);
    try {
        ADOConnection1->Open();
        return true;
    } catch (const Exception&) {}
    // Leaves the connection closed but marked to open on its next use, so Reopen returns false
    // without ending the program.
    ADOConnection1->ReopenOnUse();
    ShowInfoBox(ReconnectFailedMessage);
    return false;
}

// Reads the configuration and opens the connection. A missing
// configuration is reported before anything touches a database file.
bool TDMData::DataModuleCreate() {
    const std::string iniName = ExeDir() + "ConSQL.ini";
    // No configuration means no connection attempt at all, and opened_ stays false.
    if (!FileExists(iniName)) {
        Application->MessageBox("系统无法找到配置文件！", "信息", MB_OK | MB_ICONINFORMATION);
        return false;
    }
    std::string configured;
    {
        TIniFile ini(iniName);
        // A missing section or key reads as "", which selects the local file beside the
        // executable.
        configured = ini.ReadString("Server", "Path", "");
    }
    databaseIsLocal = !namesFile(configured);
    DatabasePath = DatabaseFileFor(configured, ExeDir());
    ADOConnection1->Close();
    ADOConnection1->SetConnectionString(ConnectionStringFor(DatabasePath));
    // The exception is discarded and Connected() decides, so a thrown error and a silent failure
    // both end in the same message.
    try {
        ADOConnection1->Open();
    } catch (const Exception&) {}
    if (!ADOConnection1->Connected()) {
        Application->MessageBox("连接失败,请重新设置数据连接！", "错误", MB_OK | MB_ICONERROR);
        return false;
    }
    // Runs only on an open connection, and before the schema upgrade.
    RemoveLeftoverCopies();
    UpgradeOpenedDatabase(ADOConnection1);
    return true;
}
