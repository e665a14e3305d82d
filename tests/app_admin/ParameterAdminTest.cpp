// The settings window through the real window: the AcctInfo row and the
// globals on 确认 and 取消, the input codes filled from Ime.DCT, and the
// data upgrade from a second database of this system.
#include "AdminFixture.h"

#include "ADODB.h"
#include "Buttons.h"
#include "ComCtrls.h"
#include "DBCtrls.h"
#include "Graphics.h"
#include "Gbk.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/core/uDMData.h"
#include "app/core/uGlobal.h"
#include "app/admin/SchemaUpgrade.h"
#include "app/admin/uParameter.h"
#include "gridlib/edits/DBCtrlsEh.h"

#include <functional>
#include <memory>

namespace {

// A dictionary line in Ime.DCT's fixed columns: wubi at 7, strokes at 13,
// pinyin initial at 37.
std::string dictLine(const std::string& ch, char wb, char wbh, char py) {
    return Utf8ToGbk(ch) + std::string(4, ' ') + wb + std::string(5, ' ') + wbh + std::string(23, ' ') + py + "\r\n";
}

class ParameterAdminTest : public AdminFixture {
protected:
    void SetUp() override {
        AdminFixture::SetUp();
        Exec("insert into AcctInfo (CorpName, IfFine, IfExcced, Ifrepeat, PerFine, PerFine1, InDay) values "
             "('旧馆名', 0, 1, 1, 0.1, 0.2, 30)");
    }
    void TearDown() override {
        form.reset();
        AdminFixture::TearDown();
    }
    void open() {
        form.reset(new TFrmParameter(nullptr));
        ShowAndActivate(form.get());
        ProcessEvents();
    }
    void showPage(TTabSheet* page) {
        form->PageControl1->SetActivePage(page);
        ProcessEvents();
    }
    // Shows the window modally, as the main window's menu does, and runs
    // steps while it is up.
    void openModal(const std::function<void()>& steps) {
        form.reset(new TFrmParameter(nullptr));
        script.ExpectForm("TFrmParameter", mrNone, {}, [steps](TCustomForm*) { steps(); });
        form->ShowModal();
    }
    void typeCorpName(const std::string& name) {
        showPage(form->TabSheet1);
        SendClick(form->DBEditCorpName);
        form->DBEditCorpName->SelectAll();
        SendText(form->DBEditCorpName, name);
    }
    std::unique_ptr<TFrmParameter> form;
};

// The note ran past the page's right edge on one line.
TEST_F(ParameterAdminTest, upgradePageNoteFitsWithinThePage) {
    open();
    showPage(form->TabSheet3);
    TLabel* note = form->LbUpgrade;
    EXPECT_LE(note->Left() + note->Width(), form->TabSheet3->ClientWidth());
    TBitmap probe;
    probe.Canvas()->Font()->Assign(note->Font());
    const int textWidth = probe.Canvas()->TextWidth(note->Caption());
    const int lineHeight = probe.Canvas()->TextHeight(note->Caption());
    // Wrapped lines lose the tail of a line to the break: half a line's
    // room to spare.
    const int lines = (textWidth + note->Width() / 2) / note->Width() + 1;
    EXPECT_GE(note->Height(), lines * lineHeight) << textWidth << " wide on " << lines << " lines";
    EXPECT_TRUE(note->WordWrap());
    EXPECT_LE(note->Top() + note->Height(), form->ChkBook->Top());
    const std::string screens = std::string(BUILD_DIR) + "/test-output/screens/";
    ForceDirectories(screens);
    EXPECT_TRUE(SaveFormPng(form.get(), screens + "settings-upgrade-page.png"));
}

TEST_F(ParameterAdminTest, confirmWritesTheRowAndTheSettings) {
    open();
    EXPECT_EQ(form->DBEditCorpName->Text(), "旧馆名");
    form->DBEditCorpName->SelectAll();
    SendText(form->DBEditCorpName, "新图书馆");
    showPage(form->TabSheet2);
    EXPECT_FALSE(form->EditPerFine->Enabled());
    SendClick(form->DBChkFine);
    EXPECT_TRUE(form->EditPerFine->Enabled());
    SendClick(form->BtSave);
    EXPECT_EQ(Rows("select CorpName, iif(IfFine,1,0) from AcctInfo"), (std::vector<std::string>{"新图书馆|1"}));
    EXPECT_EQ(CorpName, "新图书馆");
    EXPECT_TRUE(IfFine);
    EXPECT_EQ(PerFine, Currency::FromRaw(1000));
    EXPECT_EQ(PerFine1, Currency::FromRaw(2000));
    EXPECT_EQ(InDay, 30);
    EXPECT_FALSE(form->Visible());
}

// 入库时间 is a whole number of days: a letter is refused as it is typed,
// in words, and the digits around it are saved.
TEST_F(ParameterAdminTest, letterInTheNewBookDaysIsRefusedAsTyped) {
    open();
    showPage(form->TabSheet2);
    SendClick(form->EditDay);
    form->EditDay->SelectAll();
    script.ExpectMessage("此处只能输入数字", IDOK, "提示");
    SendText(form->EditDay, "4a5");
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(script.Texts(), (std::vector<std::string>{"此处只能输入数字!"}));
    EXPECT_EQ(form->EditDay->Text(), "45");
    SendClick(form->BtSave);
    EXPECT_EQ(Rows("select InDay from AcctInfo"), (std::vector<std::string>{"45"}));
    EXPECT_EQ(InDay, 45);
}

// Whatever is typed into 入库时间 is answered in Chinese: a sign after the
// digits or twice over ("'5-' is not a valid integer value for field
// 'InDay'"), a letter or a point. Nothing that does not convert is stored.
struct TypedDaysCase {
    const char* name;
    const char* typed;
    const char* message;
    const char* stored;
};

class NewBookDaysTyped : public ParameterAdminTest, public ::testing::WithParamInterface<TypedDaysCase> {};

TEST_P(NewBookDaysTyped, isAnsweredInChinese) {
    const TypedDaysCase& c = GetParam();
    InDay = 30;
    TSeamAnswer any;
    any.Kind = TSeamKind::MessageBox;
    any.Result = IDOK;
    any.Repeat = true;
    script.Expect(any);
    openModal([&] {
        showPage(form->TabSheet2);
        SendClick(form->EditDay);
        form->EditDay->SelectAll();
        SendText(form->EditDay, c.typed);
        SendClick(form->BtSave);
        if (form->ModalResult() == mrNone) SendClick(form->BtClose);
    });
    std::vector<std::string> said;
    for (const TSeamRecord& r : script.Shown())
        if (r.Kind == TSeamKind::MessageBox) said.push_back(r.Text);
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.front(), c.message);
    for (const std::string& text : said)
        EXPECT_EQ(text.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"), std::string::npos)
            << text;
    EXPECT_EQ(Rows("select InDay from AcctInfo"), (std::vector<std::string>{c.stored}));
}

INSTANTIATE_TEST_SUITE_P(Rows, NewBookDaysTyped,
                         ::testing::Values(TypedDaysCase{"signAfter", "5-", "'5-' 不是有效的整数值", "30"},
                                           TypedDaysCase{"signTwice", "--5", "'--5' 不是有效的整数值", "30"},
                                           TypedDaysCase{"letter", "1e", "此处只能输入数字!", "1"},
                                           TypedDaysCase{"point", ".", "此处只能输入数字!", "30"}),
                         RowName());

// A negative count of days made the new-books search find nothing.
TEST_F(ParameterAdminTest, negativeNewBookDaysAreRefusedWithAMessage) {
    InDay = 30;
    openModal([this] {
        showPage(form->TabSheet2);
        SendClick(form->EditDay);
        form->EditDay->SelectAll();
        SendText(form->EditDay, "-5");
        script.ExpectMessage("入库天数不能为负数,请重新输入!", IDOK);
        SendClick(form->BtSave);
        EXPECT_EQ(form->ModalResult(), mrNone);
        EXPECT_TRUE(form->EditDay->Focused());
    });
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(Rows("select InDay from AcctInfo"), (std::vector<std::string>{"30"}));
    EXPECT_EQ(InDay, 30);
}

// The settings row gone from behind the window (another desk's upgrade or
// repair): 确认 used to close without a word and the program ran on the
// values the window showed, which nobody stored.
struct LostRowCase {
    const char* name;
    const char* typedName; // "" leaves the window's values as they were read
};

class SettingsRowLost : public ParameterAdminTest, public ::testing::WithParamInterface<LostRowCase> {};

TEST_P(SettingsRowLost, saveSaysSoAndKeepsTheRunningSettings) {
    CorpName = "运行中";
    PerFine = Currency::FromRaw(5000);
    IfFine = true;
    InDay = 7;
    openModal([this] {
        if (*GetParam().typedName) typeCorpName(GetParam().typedName);
        Exec("delete from AcctInfo");
        script.ExpectMessage("存盘失败！系统设置没有保存,请关闭后重新打开系统设置。", IDOK);
        SendClick(form->BtSave);
        EXPECT_EQ(form->ModalResult(), mrNone);
    });
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(Scalar("select count(*) from AcctInfo"), "0");
    EXPECT_EQ(CorpName, "运行中");
    EXPECT_EQ(PerFine, Currency::FromRaw(5000));
    EXPECT_TRUE(IfFine);
    EXPECT_EQ(InDay, 7);
}

INSTANTIATE_TEST_SUITE_P(Rows, SettingsRowLost,
                         ::testing::Values(LostRowCase{"edited", "新馆名"}, LostRowCase{"unedited", ""}), RowName());

TEST_F(ParameterAdminTest, cancelLeavesRowAndSettingsUnchanged) {
    CorpName = "不变";
    open();
    form->DBEditCorpName->SelectAll();
    SendText(form->DBEditCorpName, "改过");
    SendClick(form->BtClose);
    EXPECT_EQ(Scalar("select CorpName from AcctInfo"), "旧馆名");
    EXPECT_EQ(CorpName, "不变");
}

TEST_F(ParameterAdminTest, inputCodesFilledOnlyWhereMissing) {
    AtomicWriteFile(dir_ + "Ime.DCT", dictLine("图", 'l', 'z', 't') + dictLine("书", 'n', 'h', 's') +
                                          dictLine("刊", 'f', 'g', 'k') + dictLine("张", 'x', 'n', 'z'));
    Exec("insert into Bookinfo (Code, Name, PY) values ('B1', '图书', null), ('B2', '图书', 'keep'), "
         "('B3', '', null)");
    Exec("insert into Magzinfo (Code, Name, PY) values ('M1', '书刊', '')");
    Exec("insert into Readerinfo (Code, Name) values ('R1', '张')");
    open();
    showPage(form->TabSheet3);
    SendClick(form->ChkBook);
    SendClick(form->ChkMagz);
    script.ExpectMessage("生成成功!", IDOK);
    SendClick(form->Button1);
    EXPECT_EQ(Rows("select Code, PY, WBH, WB from Bookinfo where Code like 'B%' order by Code"),
              (std::vector<std::string>{"B1|ts|zh|ln", "B2|keep||", "B3|||"}));
    EXPECT_EQ(Rows("select PY, WBH, WB from Magzinfo where Code='M1'"), (std::vector<std::string>{"sk|hg|nf"}));
    // Readers were not ticked.
    EXPECT_EQ(Rows("select PY from Readerinfo where Code='R1'"), (std::vector<std::string>{""}));
}

class UpgradeAdminTest : public ParameterAdminTest {
protected:
    void SetUp() override {
        ParameterAdminTest::SetUp();
        oldFile_ = dir_ + "old.dat";
        CreateDatabaseFile(oldFile_, ShippedDatabaseScript());
        execOld(
            "insert into Readerinfo (Code, Name, SortCode) values ('R9', '老读者', '学生'), ('R8', '旧二', '学生')");
        // The older file holds a tree of its own. Its classes come over only
        // into an empty class table, as a database made before the classes
        // were shipped has; the tests that want one holding classes put
        // their own in it.
        execOld("delete from Type");
        execOld("insert into Type (sKey, ParentKey, SortCode, SortName) values ('0001', '00', 'A', '马列')");
        execOld("insert into TableStructure (TableCode, ColumnsCode, ColumnsName) values ('X', 'Y', '旧布局')");
        Exec("insert into Readerinfo (Code, Name) values ('R1', '现读者')");
        Exec("delete from Type");
    }
    void execOld(const std::string& sql) {
        TADOConnection c;
        c.SetConnectionString(ConnectionStringFor(oldFile_));
        c.Open();
        c.Execute(sql);
    }
    void chooseOld() {
        showPage(form->TabSheet3);
        script.ExpectFile(TSeamKind::OpenDialog, oldFile_);
        SendClick(form->SpeedButton2);
        EXPECT_EQ(form->EdtPath->Text(), oldFile_);
    }
    std::string oldFile_;
};

TEST_F(UpgradeAdminTest, copiesCommonTablesAndTheClassesIntoAnEmptyClassTable) {
    const std::string layouts = Scalar("select count(*) from TableStructure");
    open();
    chooseOld();
    script.ExpectMessage("是否要升级。", IDOK, "询问");
    script.ExpectMessage("数据升级成功!", IDOK);
    SendClick(form->BitBtn1);
    EXPECT_EQ(Rows("select Code, Name from Readerinfo order by Code"),
              (std::vector<std::string>{"R8|旧二", "R9|老读者"}));
    EXPECT_EQ(Rows("select sKey, SortCode from Type"), (std::vector<std::string>{"0001|A"}));
    EXPECT_EQ(Scalar("select count(*) from TableStructure"), layouts);
}

TEST_F(UpgradeAdminTest, classTableThatHoldsClassesIsKept) {
    Exec("insert into Type (sKey, ParentKey, SortCode, SortName) values ('000000', '00', 'Z', '本馆')");
    open();
    chooseOld();
    script.ExpectMessage("是否要升级。", IDOK);
    script.ExpectMessage("数据升级成功!", IDOK);
    SendClick(form->BitBtn1);
    EXPECT_EQ(Rows("select sKey, SortCode from Type"), (std::vector<std::string>{"000000|Z"}));
}

// The basic classes a new database is made with are no tree of the
// library's own while nobody has touched them: the older file's tree takes
// their place, so the books that come over find their classes. One changed
// makes the tree the library's, which stays; an older file without a tree
// leaves them.
struct ShippedClassesRow {
    const char* name;
    const char* change; // made to the basic classes before the upgrade
    bool olderHasTree;
    std::vector<std::string> after;
};

class ShippedClassesUpgrade : public UpgradeAdminTest, public ::testing::WithParamInterface<ShippedClassesRow> {
protected:
    void putShippedClassesBack() {
        const std::string fresh = dir_ + "fresh.dat";
        CreateDatabaseFile(fresh, ShippedDatabaseScript());
        // One connection: an attached file lasts only as long as it.
        TADOConnection c;
        c.SetConnectionString(ConnectionStringFor(dbFile_));
        c.Open();
        c.Execute("attach database '" + fresh + "' as fresh");
        c.Execute("insert into Type select * from fresh.Type");
        c.Execute("detach database fresh");
    }
};

TEST_P(ShippedClassesUpgrade, giveWayToTheOlderTreeOnlyUntouched) {
    const ShippedClassesRow& r = GetParam();
    putShippedClassesBack();
    ASSERT_EQ(Scalar("select count(*) from Type"), "22");
    if (*r.change) Exec(r.change);
    if (!r.olderHasTree) execOld("delete from Type");
    const std::vector<std::string> before = Rows("select sKey || '|' || SortCode from Type order by sKey");
    open();
    chooseOld();
    script.ExpectMessage("是否要升级。", IDOK);
    script.ExpectMessage("数据升级成功!", IDOK);
    SendClick(form->BitBtn1);
    const std::vector<std::string> rows = Rows("select sKey || '|' || SortCode from Type order by sKey");
    EXPECT_EQ(rows, r.after.empty() ? before : r.after);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ShippedClassesUpgrade,
    ::testing::Values(ShippedClassesRow{"untouched", "", true, {"0001|A"}},
                      ShippedClassesRow{"oneRenamed", "update Type set SortName='本馆文学' where SortCode='I'", true, {}},
                      ShippedClassesRow{"subclassAdded",
                                        "insert into Type (sKey, ParentKey, SortCode, SortName) values "
                                        "('0000080001', '000008', 'I2', '中国文学')",
                                        true,
                                        {}},
                      ShippedClassesRow{"oneDeleted", "delete from Type where SortCode='Z'", true, {}},
                      ShippedClassesRow{"olderFileWithoutATree", "", false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpgradeAdminTest, tableWhoseCopyFailsKeepsItsRows) {
    Exec("create trigger refuse before insert on Readerinfo when new.Code='R8' begin select raise(abort, 'no'); end");
    open();
    chooseOld();
    script.ExpectMessage("是否要升级。", IDOK);
    script.ExpectMessage("以下数据表升级不成功,保持原样: Readerinfo", IDOK);
    SendClick(form->BitBtn1);
    EXPECT_EQ(Rows("select Code from Readerinfo"), (std::vector<std::string>{"R1"}));
    EXPECT_EQ(Rows("select sKey from Type"), (std::vector<std::string>{"0001"}));
}

// An older file whose copies share a barcode: every copy comes over, the
// operator hears which codes to mend, and the code index stays plain
// until they are (SchemaUpgrade.h); codes that are unique stay enforced.
TEST_F(UpgradeAdminTest, copiesSharingACodeComeOverAndTheCodesAreNamed) {
    execOld("drop index Bookinfo_Code");
    execOld("insert into Bookinfo (Code, Name) values ('B1', '甲'), ('B1', '乙'), ('B2', '丙')");
    execOld("insert into Magzinfo (Code, Name) values ('M1', '刊')");
    open();
    chooseOld();
    script.ExpectMessage("是否要升级。", IDOK);
    script.ExpectMessage("数据升级成功!", IDOK);
    script.ExpectMessage("数据库中有重复的编号,请修改后重新进入系统:\n图书编号: B1(2)", IDOK);
    SendClick(form->BitBtn1);
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(Rows("select Code, Name from Bookinfo order by Name"),
              (std::vector<std::string>{"B2|丙", "B1|乙", "B1|甲"}));
    EXPECT_FALSE(CodeIsUnique(DMData->ADOConnection1, "Bookinfo"));
    EXPECT_TRUE(CodeIsUnique(DMData->ADOConnection1, "Magzinfo"));
}

// The upgrade numbers the settings row afresh (1 becomes 2). The window
// went on editing row 1: 确认 wrote nothing, and the running fine per day
// became the window's 0.10 while the database held 0.15.
TEST_F(UpgradeAdminTest, settingsChangedAfterAnUpgradeAreStoredAndRun) {
    execOld("insert into AcctInfo (CorpName, IfFine, IfExcced, Ifrepeat, PerFine, PerFine1, InDay) values "
            "('旧账套馆', 1, 0, 0, 0.15, 0.25, 20)");
    openModal([this] {
        chooseOld();
        script.ExpectMessage("是否要升级。", IDOK);
        script.ExpectMessage("数据升级成功!", IDOK);
        SendClick(form->BitBtn1);
        EXPECT_EQ(form->DBEditCorpName->Text(), "旧账套馆");
        typeCorpName("升级后馆名");
        SendClick(form->BtSave);
        EXPECT_NE(form->ModalResult(), mrNone);
    });
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(Rows("select CorpName, iif(IfFine,1,0), PerFine * 100, InDay from AcctInfo"),
              (std::vector<std::string>{"升级后馆名|1|15|20"}));
    EXPECT_EQ(CorpName, "升级后馆名");
    EXPECT_TRUE(IfFine);
    EXPECT_FALSE(IfExcced);
    EXPECT_EQ(PerFine, Currency::FromRaw(1500));
    EXPECT_EQ(PerFine1, Currency::FromRaw(2500));
    EXPECT_EQ(InDay, 20);
}

TEST_F(UpgradeAdminTest, withoutAnOlderDatabaseItSaysSo) {
    open();
    showPage(form->TabSheet3);
    script.ExpectMessage("是否要升级。", IDOK);
    script.ExpectMessage("请设置右边的原账套数据库", IDOK);
    SendClick(form->BitBtn1);
    EXPECT_EQ(Rows("select Code from Readerinfo"), (std::vector<std::string>{"R1"}));
}

} // namespace
