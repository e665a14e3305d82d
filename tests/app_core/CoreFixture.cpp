// The per-test program folder; see CoreFixture.h.
#include "CoreFixture.h"

#include "ADODB.h"
#include "SysUtils.h"
#include "app/core/uDMData.h"
#include "app/core/uGlobal.h"

#include <memory>

// Each test gets a fresh program folder, and the database path and operator globals are cleared so
// that no value from an earlier test carries over.
void CoreFixture::SetUp() {
    folder_ = std::make_unique<TestProgramFolder>("appcore");
    dir_ = folder_->dir;
    dbFile_ = folder_->dbFile;
    DatabasePath.clear();
    OperatorCode.clear();
    OperatorName.clear();
}

void CoreFixture::TearDown() { folder_.reset(); }

// ConSQL.ini in the test's folder is the file the data module looks for.
void CoreFixture::WriteIni(const std::string& text) { AtomicWriteFile(dir_ + "ConSQL.ini", text); }

// Both go to the database in the test's own folder.
void CoreFixture::Exec(const std::string& sql) { folder_->Exec(sql); }

std::string CoreFixture::Scalar(const std::string& sql) { return folder_->Scalar(sql); }
