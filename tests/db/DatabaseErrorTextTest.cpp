// The sentence an operator reads for a database error, made by the real
// engine where it can be: never the engine's English, never the statement.
#include <gtest/gtest.h>

#include "support/TestNames.h"

#include <functional>

#include "ADODB.h"
#include "DB.h"
#include "DatabaseErrorText.h"
#include "SysUtils.h"

#include "AdoFixture.h"

namespace {

// One way to raise a database error: fail provokes it on the fixture's connection (or the file
// path, to open a second connection), and shown is the exact sentence DatabaseErrorText must give
// for it.
struct ErrorRow {
    const char* name;
    std::function<void(TADOConnection& conn, const std::string& path)> fail; // raises the error
    const char* shown;
};
// Lets the test framework print a row by its name rather than by its bytes.
void PrintTo(const ErrorRow& r, std::ostream* os) { *os << r.name; }

class DatabaseErrorWords : public AdoTest, public ::testing::WithParamInterface<ErrorRow> {};

TEST_P(DatabaseErrorWords, sayWhatHappenedInChineseWithoutTheStatement) {
    // If fail returns without raising, this placeholder is what gets compared, so the failure
    // report says no error came.
    std::string shown = "<no error>";
    try {
        GetParam().fail(conn, path);
    } catch (const EDatabaseError& e) {
        shown = DatabaseErrorText(e);
        // Seen only as the base Exception, ErrorText must give the same sentence, so code that
        // catches any Exception shows the operator the same words.
        const Exception& any = e;
        EXPECT_EQ(ErrorText(any), shown);
    }
    EXPECT_EQ(shown, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, DatabaseErrorWords,
    ::testing::Values(
        ErrorRow{"duplicateKey",
                 [](TADOConnection& conn, const std::string&) {
                     conn.Execute("insert into Bookpub(Code) values('A')");
                     // The second row with the same Code is the one that fails.
                     conn.Execute("insert into Bookpub(Code) values('A')");
                 },
                 "此记录已经存在,不能重复!"},
        // Another desk's save holds the write lock past the wait.
        ErrorRow{"writeLockedByAnotherDesk",
                 [](TADOConnection& conn, const std::string& path) {
                     TADOConnection other;
                     other.SetConnectionString(connectionString(path));
                     other.Open();
                     // The transaction is never committed, so the other connection keeps holding
                     // its write until it is destroyed during unwinding.
                     other.BeginTrans();
                     other.Execute("insert into Bookpub(Code) values('B')");
                     conn.Execute("insert into Bookpub(Code) values('C')");
                 },
                 "数据库正被其他用户使用,请稍后再试!"},
        ErrorRow{"fileOpenedExclusivelyElsewhere",
                 [](TADOConnection& conn, const std::string& path) {
                     // The share mode is taken at opening, so the connection is closed and
                     // reopened for exclusive mode to apply.
                     conn.Close();
                     conn.SetMode(cmShareExclusive);
                     conn.Open();
                     TADOConnection other;
                     other.SetConnectionString(connectionString(path));
                     other.Open();
                 },
                 "数据库正被其他用户使用,请稍后再试!"},
        ErrorRow{"statementRefused",
                 [](TADOConnection& conn, const std::string&) {
                     // The trigger aborts every insert with the engine's own message, which must
                     // not reach the operator.
                     conn.Execute("create trigger Refuse before insert on Bookpub "
                                    "begin select raise(abort, 'refused'); end");
                     conn.Execute("insert into Bookpub(Code) values('D')");
                 },
                 "数据库操作失败!"},
        // The engine quotes a column's Chinese name: still the engine's words.
        ErrorRow{"engineWordsNamingAChineseColumn", [](TADOConnection& conn, const std::string&) { conn.Execute("select 书名 from Bookinfo"); },
                 "数据库操作失败!"},
        ErrorRow{"programsOwnSentence", [](TADOConnection&, const std::string&) { throw EDatabaseError("不能导入到表 Userinfo"); },
                 "不能导入到表 Userinfo"},
        ErrorRow{"fieldLeftEmpty", [](TADOConnection&, const std::string&) { DatabaseError("Field 'Code' must have a value"); },
                 "字段 'Code' 值不能为空!"}),
    RowName());

} // namespace
