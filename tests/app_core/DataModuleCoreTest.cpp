// The data module: the "ConSQL.ini" rule, the missing configuration that
// ends the start before any database is touched, and the failed connection.
#include "CoreFixture.h"

#include "ADODB.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "app/core/uDMData.h"

#include <memory>

namespace {

// One case of DatabaseFileFor, with "/opt/lib/" as the executable's folder.
struct PathRow {
    const char* name;
    const char* configured;
    const char* expected; // "" = Data/ombry.dat beside the executable
};
class DatabaseFileCoreTest : public ::testing::TestWithParam<PathRow> {};
TEST_P(DatabaseFileCoreTest, selectsFile) {
    const PathRow& r = GetParam();
    // An empty expected stands for the default file, Data/ombry.dat under the executable's folder.
    const std::string expected = *r.expected ? std::string(r.expected) : std::string("/opt/lib/Data/ombry.dat");
    EXPECT_EQ(DatabaseFileFor(r.configured, "/opt/lib/"), expected);
}
// A share path has its backslashes turned into forward slashes and an absolute path is kept, while
// a drive letter, an empty, a relative or a single-backslash path falls back to the default.
INSTANTIATE_TEST_SUITE_P(Rows, DatabaseFileCoreTest,
                         ::testing::Values(PathRow{"share", "\\\\server\\share\\lib.dat", "//server/share/lib.dat"},
                                           PathRow{"absolute", "/srv/library/lib.dat", "/srv/library/lib.dat"},
                                           PathRow{"driveLetter", "D:\\lib.dat", ""}, PathRow{"empty", "", ""},
                                           PathRow{"relative", "lib.dat", ""},
                                           PathRow{"singleBackslash", "\\lib.dat", ""}),
                         RowName());

class DataModuleCoreTest : public CoreFixture {
protected:
    TSeamScript script;
    void SetUp() override {
        CoreFixture::SetUp();
        // Any message the script was not told to expect fails the test.
        script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    }
};

TEST_F(DataModuleCoreTest, opensDatabaseBesideExecutableForEmptyPath) {
    // With the folder as the fixture leaves it, the module opens the database beside the
    // executable, records its path as local and registers itself as DMData without showing
    // anything.
    std::unique_ptr<TDMData> dm(new TDMData(nullptr));
    EXPECT_TRUE(dm->Opened());
    EXPECT_TRUE(dm->ADOConnection1->Connected());
    EXPECT_EQ(DatabasePath, dbFile_);
    EXPECT_TRUE(DatabaseIsLocal());
    EXPECT_EQ(DMData, dm.get());
    EXPECT_TRUE(script.Shown().empty());
    EXPECT_EQ(ConnectionStringValue(dm->ADOConnection1->ConnectionString(), "Jet OLEDB:Database Password"),
              "mopu284617");
}

TEST_F(DataModuleCoreTest, opensFileTheIniNames) {
    const std::string other = dir_ + "elsewhere.dat";
    ASSERT_TRUE(CopyFile(dbFile_, other, false));
    // The ini names a copy elsewhere in the folder; the module opens that copy and reports the
    // database as not local.
    WriteIni("[server]\r\npath=" + other + "\r\n");
    std::unique_ptr<TDMData> dm(new TDMData(nullptr));
    EXPECT_TRUE(dm->Opened());
    EXPECT_EQ(DatabasePath, other);
    EXPECT_FALSE(DatabaseIsLocal());
}

TEST_F(DataModuleCoreTest, missingIniEndsBeforeTouchingDatabase) {
    // The database's bytes and timestamp are taken first, to prove afterwards that a missing ini
    // keeps the module from opening or writing it.
    ASSERT_TRUE(DeleteFile(dir_ + "ConSQL.ini"));
    const std::string before = ReadFileBytes(dbFile_);
    const TDateTime stamp = FileAge(dbFile_);
    script.ExpectMessage("系统无法找到配置文件！", IDOK);
    std::unique_ptr<TDMData> dm(new TDMData(nullptr));
    EXPECT_FALSE(dm->Opened());
    EXPECT_FALSE(dm->ADOConnection1->Connected());
    EXPECT_EQ(dm->ADOConnection1->ConnectionString(), "");
    EXPECT_EQ(DatabasePath, "");
    // Exactly one message is shown, and the connection string and DatabasePath stay empty.
    EXPECT_EQ(script.Texts(), (std::vector<std::string>{"系统无法找到配置文件！"}));
    EXPECT_EQ(ReadFileBytes(dbFile_), before);
    EXPECT_EQ(double(FileAge(dbFile_)), double(stamp));
}

TEST_F(DataModuleCoreTest, missingDatabaseSaysConnectionFailed) {
    // The section and key here differ in case from the earlier ini ("[server]", "path"); had this
    // path not been read, the default database would have opened, so the lookup ignores case.
    WriteIni("[Server]\r\nPath=/nonexistent/folder/lib.dat\r\n");
    script.ExpectMessage("连接失败,请重新设置数据连接！", IDOK);
    std::unique_ptr<TDMData> dm(new TDMData(nullptr));
    EXPECT_FALSE(dm->Opened());
    EXPECT_FALSE(dm->ADOConnection1->Connected());
    EXPECT_EQ(script.Texts(), (std::vector<std::string>{"连接失败,请重新设置数据连接！"}));
    // A failed open must not create the missing file.
    EXPECT_FALSE(FileExists("/nonexistent/folder/lib.dat"));
}

} // namespace
