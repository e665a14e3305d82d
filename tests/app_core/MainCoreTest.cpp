// The main window's start-up and rights against a real database: the
// default settings row, the caption, the status bar, the menu tree, rights
// on menu items and command keys, and the change of operator.
#include "CoreFixture.h"

#include "ADODB.h"
#include "ActnList.h"
#include "Buttons.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Menus.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "app/core/uDMData.h"
#include "app/core/uGlobal.h"
#include "app/core/uLogin.h"
#include "app/core/uMain.h"
#include "app/core/uSysDate.h"
#include "app/circulation/uBorrowBill.h"
#include "support/MainWindowStart.h"

#include <algorithm>
#include <memory>

namespace {

// Fixture for the main window tests: each test gets its own data module, and start() launches the
// main window on it. The seam script answers the window's dialogs and message boxes. TearDown
// removes the window before the data module.
class MainCoreTest : public CoreFixture {
protected:
    // Answers queued with ExpectForm, ExpectMessage or Expect are used as the program shows
    // windows. Shown() records what appeared, and Unused() lists queued answers nothing asked for.
    TSeamScript script;
    std::unique_ptr<TDMData> dm;
    // Set by StartMainWindow and owned here. It stays null when a test never calls start(), and
    // deleting null in TearDown does nothing.
    TFrmMain* main = nullptr;

    void SetUp() override {
        CoreFixture::SetUp();
        // ADD_FAILURE is non-fatal, so every seam complaint in a test is reported, not just the
        // first.
        script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        // Set before any window starts, so the expected captions, status text and exit question
        // below all use ProductName.
        AppTitle = ProductName;
        dm.reset(new TDMData(nullptr));
        // The data module must be open before the main window starts against it; a fatal failure
        // here ends the test before start() is reached.
        ASSERT_TRUE(dm->Opened());
    }
    void TearDown() override {
        // The window goes first, then queued events drain, and only then is the data module
        // released, so no pending message reaches the window after its data module is gone.
        delete main;
        ProcessEvents();
        dm.reset();
        CoreFixture::TearDown();
    }
    // Logs code in at the first show, on the business date given.
    void start(const std::string& code, TDateTime day = EncodeDate(2011, 5, 1)) {
        // An ASSERT inside this helper returns only from start(); the fatal failure is still
        // recorded on the running test.
        ASSERT_TRUE(StartMainWindow(script, main, code, day));
    }
    // Adds an operator with an empty password, the name code + "名" and duty 操作员. With rightsValue
    // >= 0 it also writes one UserModule row for each module id 0 through 34, all with that flag,
    // in a single insert. Example: addOperator("zhang", 0) writes ('zhang', 0, 0) … ('zhang', 34,
    // 0), 35 rows. Because -1 means "no rows", a -1 grant cannot be written through this helper;
    // tests that need one use Exec.
    void addOperator(const std::string& code, int rightsValue /* -1: no rows */) {
        Exec("insert into SystemUser (UseCode, UseName, Duty, Passwords) values ('" + code + "', '" + code +
             "名', '操作员', '')");
        if (rightsValue < 0) return;
        std::string rows;
        // The comma is left off only before id 0, so the VALUES list has no leading comma.
        for (int id = 0; id <= 34; ++id)
            rows += std::string(id ? "," : "") + "('" + code + "', " + std::to_string(id) + ", " +
                    std::to_string(rightsValue) + ")";
        Exec("insert into UserModule (Usecode, ModuleId, Ifcheck) values " + rows);
    }
    // Collected in ModuleRights order, so comparing with allGovernedItems checks both membership
    // and order; equality means every governed item is disabled.
    std::vector<std::string> disabledItems() const {
        std::vector<std::string> names;
        for (const TModuleRight& r : ModuleRights())
            if (!main->Item(r.MenuItem)->Enabled()) names.push_back(r.MenuItem);
        return names;
    }
    std::vector<std::string> allGoverned() const {
        std::vector<std::string> names;
        for (const TModuleRight& r : ModuleRights()) names.push_back(r.MenuItem);
        return names;
    }
};

// With AcctInfo emptied, start-up must write exactly one default row: the title as CorpName and
// caption, fines off, IfExcced and Ifrepeat on. The globals must also read InDay 30 and PerFine
// zero.
TEST_F(MainCoreTest, emptyAcctInfoGetsDefaultRowAndCaption) {
    Exec("delete from AcctInfo");
    start("Admin");
    EXPECT_EQ(main->Caption(), "Quillory图书馆管理系统");
    EXPECT_EQ(Scalar("select count(*) from AcctInfo"), "1");
    EXPECT_EQ(Scalar("select CorpName from AcctInfo"), "Quillory图书馆管理系统");
    EXPECT_EQ(Scalar("select IfFine from AcctInfo"), "False");
    EXPECT_EQ(Scalar("select IfExcced from AcctInfo"), "True");
    EXPECT_EQ(Scalar("select Ifrepeat from AcctInfo"), "True");
    EXPECT_EQ(CorpName, "Quillory图书馆管理系统");
    EXPECT_TRUE(IfExcced);
    EXPECT_TRUE(Ifrepeat);
    EXPECT_FALSE(IfFine);
    EXPECT_EQ(InDay, 30);
    EXPECT_EQ(PerFine, Currency(0));
}

// The default row has IfExcced on, so start-up opens one book and one magazine overdue list. The
// magazine list is expected to end up in front.
TEST_F(MainCoreTest, overdueListsOpenAtStartUpWhenWarningsAreOn) {
    Exec("delete from AcctInfo");
    start("Admin");
    std::vector<std::string> children;
    for (int i = 0; i < main->MDIChildCount(); ++i) children.push_back(main->MDIChildren(i)->ClassName());
    EXPECT_EQ(std::count(children.begin(), children.end(), "TFrmBookExceedList"), 1);
    EXPECT_EQ(std::count(children.begin(), children.end(), "TFrmMagzExceedList"), 1);
    ASSERT_NE(main->ActiveMDIChild(), nullptr);
    EXPECT_EQ(main->ActiveMDIChild()->ClassName(), "TFrmMagzExceedList");
}

// IfExcced 0 keeps the overdue lists closed. A second NBorrow click must bring the existing
// TFrmBorrowBill to the front rather than create another.
TEST_F(MainCoreTest, secondRequestForOpenWindowActivatesIt) {
    Exec("insert into AcctInfo (CorpName, IfExcced) values ('城东图书馆', 0)");
    start("Admin");
    main->Item("NBorrow")->Click();
    main->Item("NBorrowMagz")->Click();
    main->Item("NBorrow")->Click();
    ProcessEvents();
    std::vector<std::string> children;
    for (int i = 0; i < main->MDIChildCount(); ++i) children.push_back(main->MDIChildren(i)->ClassName());
    EXPECT_EQ(std::count(children.begin(), children.end(), "TFrmBorrowBill"), 1);
    EXPECT_EQ(std::count(children.begin(), children.end(), "TFrmBorrowBill1"), 1);
    ASSERT_NE(main->ActiveMDIChild(), nullptr);
    EXPECT_EQ(main->ActiveMDIChild()->ClassName(), "TFrmBorrowBill");
}

// The row is inserted before start(), so start-up must copy it into the globals rather than add a
// default.
TEST_F(MainCoreTest, settingsRowIsCopiedIntoGlobals) {
    Exec("delete from AcctInfo");
    Exec("insert into AcctInfo (CorpName, IfFine, IfExcced, Ifrepeat, PerFine, PerFine1, InDay) values "
         "('城东图书馆', 1, 0, 0, 0.15, 0.2, 45)");
    start("Admin");
    EXPECT_EQ(main->Caption(), "城东图书馆");
    EXPECT_EQ(CorpName, "城东图书馆");
    EXPECT_TRUE(IfFine);
    EXPECT_FALSE(IfExcced);
    // Currency keeps four decimal places, so 0.15 is stored as raw 1500 and 0.2 as raw 2000.
    EXPECT_EQ(PerFine, Currency::FromRaw(1500));
    EXPECT_EQ(PerFine1, Currency::FromRaw(2000));
    EXPECT_EQ(InDay, 45);
    // Still one row: a default is written only when the table is empty.
    EXPECT_EQ(Scalar("select count(*) from AcctInfo"), "1");
}

// Panel 0 holds the title. Panel 1 holds "管理员：" followed by the operator's name. Panel 2 holds the
// clock text built from the business date given to start().
TEST_F(MainCoreTest, statusBarShowsTitleOperatorAndBusinessDateClock) {
    start("Admin", EncodeDate(2011, 5, 1));
    EXPECT_EQ(OperatorCode, "Admin");
    EXPECT_EQ(OperatorName, "管理员");
    // Compared as doubles because TDateTime is a day count. EncodeDate yields midnight, so the two
    // values are exactly equal.
    EXPECT_EQ(double(BusinessDate), double(EncodeDate(2011, 5, 1)));
    EXPECT_EQ(main->StatusBar1->Panels()->Items(0)->Text(), "Quillory图书馆管理系统");
    EXPECT_EQ(main->StatusBar1->Panels()->Items(1)->Text(), "管理员：管理员");
    // 1 May 2011 was a Sunday.
    EXPECT_EQ(main->StatusBar1->Panels()->Items(2)->Text(), "今天是 2011年5月1日  星期日");
    EXPECT_TRUE(main->Timer1->Enabled());
}

// Needs no fixture. Month and day print without zero padding: 3 and 5 become "3月5日", and two-digit
// values print as they are.
TEST(ClockCoreTest, monthAndDayWithoutLeadingZeros) {
    EXPECT_EQ(ClockText(EncodeDate(2024, 3, 5)), "今天是 2024年3月5日  星期二");
    EXPECT_EQ(ClockText(EncodeDate(2024, 12, 28)), "今天是 2024年12月28日  星期六");
}

// Each row checks an item's caption, shortcut text (empty when there is none) and parent. The test
// then checks the top bar captions in order, the child counts of four submenus, and that
// ModuleRights has 33 entries.
TEST_F(MainCoreTest, menuTreeHasEveryItemWithCaptionAndKey) {
    start("Admin");
    struct Row {
        const char* name;
        const char* caption;
        const char* key;
        const char* parent;
    };
    const Row rows[] = {
        {"NBookSet", "图书编目", "Ctrl+F2", "MenuBaseInfo"},
        {"NMagzSet", "期刊编目", "Ctrl+F3", "MenuBaseInfo"},
        {"NReaderSet", "读者管理", "Ctrl+F4", "MenuBaseInfo"},
        {"NBorrow", "借还图书", "Ctrl+F5", "MenuBill"},
        {"NBorrowMagz", "借还期刊", "Ctrl+F6", "MenuBill"},
        {"NQryBorrow", "借阅查询", "Ctrl+F7", "MenuQuery"},
        {"MenuItemContents", "帮助主题", "F1", "H1"},
        {"NBorrowList1", "借阅图书排行榜", "", "NQrystat"},
        {"NBorrowListq1", "借阅期刊排行榜", "", "NQryStat1"},
        {"N40", "每日还书", "", "NDayCheck1"},
        {"NCopa", "数据修复", "", "MenuSystem"},
        {"NExit", "退出", "", "MenuBaseInfo"},
    };
    for (const Row& r : rows) {
        TMenuItem* item = main->Item(r.name);
        ASSERT_NE(item, nullptr) << r.name;
        EXPECT_EQ(item->Caption(), r.caption) << r.name;
        // ShortCutToText gives "" for no shortcut, which matches the empty key strings in the
        // table.
        EXPECT_EQ(ShortCutToText(item->ShortCut()), r.key) << r.name;
        EXPECT_EQ(item->Parent()->Name(), r.parent) << r.name;
    }
    std::vector<std::string> bar;
    for (int i = 0; i < main->MainMenu1->Items()->Count(); ++i)
        bar.push_back(main->MainMenu1->Items()->Items(i)->Caption());
    EXPECT_EQ(bar, (std::vector<std::string>{"基本资料", "借还管理", "图书报表", "期刊报表", "系统 管理", "系统帮助"}));
    EXPECT_EQ(main->Item("MenuBaseInfo")->Count(), 20);
    EXPECT_EQ(main->Item("MenuQuery")->Count(), 10);
    EXPECT_EQ(main->Item("N16")->Count(), 10);
    EXPECT_EQ(main->Item("MenuSystem")->Count(), 9);
    EXPECT_EQ(ModuleRights().size(), 33u);
}

// All 35 flags are zero, so every governed item is disabled. N21, NChangeOperator, NCopa and NExit
// must stay enabled, so rights rows do not reach them.
TEST_F(MainCoreTest, allRightsFalseDisablesEveryGovernedItem) {
    addOperator("zhang", 0);
    start("zhang");
    EXPECT_EQ(disabledItems(), allGoverned());
    EXPECT_TRUE(main->Item("N21")->Enabled());
    EXPECT_TRUE(main->Item("NChangeOperator")->Enabled());
    EXPECT_TRUE(main->Item("NCopa")->Enabled());
    EXPECT_TRUE(main->Item("NExit")->Enabled());
}

// Module ids 0, 9 and 30 are withheld. The four disabled buttons show that one rights row can
// govern more than one button on the navigation page.
TEST_F(MainCoreTest, rightsReachNavigationButtons) {
    addOperator("zhang", 1);
    Exec("update UserModule set Ifcheck = 0 where Usecode = 'zhang' and ModuleId in (0, 9, 30)");
    start("zhang");
    TCustomForm* page = main->NavigationPage();
    ASSERT_NE(page, nullptr);
    // The navigation page is expected at (1, 1) inside the main window.
    EXPECT_EQ(page->Left(), 1);
    EXPECT_EQ(page->Top(), 1);
    std::vector<std::string> disabled;
    for (const TModuleRight& r : ModuleRights())
        for (const char* b : r.Buttons)
            if (!static_cast<TControl*>(page->FindComponent(b))->Enabled()) disabled.push_back(b);
    // Button names are gathered in ModuleRights order and then in each row's Buttons order, so
    // this list is order-sensitive.
    EXPECT_EQ(disabled, (std::vector<std::string>{"GbtBookSet", "GbtBookSet1", "GbtBorrow", "GbtQryExceedq"}));

    // A button runs its item, which the rights closed: nothing opens.
    static_cast<TControl*>(page->FindComponent("GbtBorrow"))->Click();
    for (int i = 0; i < main->MDIChildCount(); ++i) EXPECT_NE(main->MDIChildren(i)->ClassName(), "TFrmBorrowBill");

    // A new operator with every right brings the buttons back.
    addOperator("wang", 1);
    script.ExpectForm("TFrmLogin", mrNone, {}, LogInAs("wang"));
    main->Item("NChangeOperator")->Click();
    // The page fetched before the change of operator is used again here, so the test expects the
    // same page to stay alive and have its buttons updated in place.
    for (const TModuleRight& r : ModuleRights())
        for (const char* b : r.Buttons) EXPECT_TRUE(static_cast<TControl*>(page->FindComponent(b))->Enabled()) << b;
}

// For each row, a Cancel answer is queued for the expected form class, the item is clicked, and
// the last shown form must be of that class. An empty Unused() at the end confirms every answer
// was used.
TEST_F(MainCoreTest, modalCommandsOpenTheirWindows) {
    start("Admin");
    const std::pair<const char*, const char*> rows[] = {
        {"NChkMenu", "TFrmShortCut"},       {"MenuItemAbout", "Taboutform"}, {"NChangePassword", "TFrmChangePassword"},
        {"NOperatorRight", "TFrmRightSet"}, {"NDest", "TFrmBookDest"},       {"NDest1", "TFrmMagzDest"},
    };
    for (const auto& [item, form] : rows) {
        script.ExpectForm(form, mrCancel);
        main->Item(item)->Click();
        ProcessEvents();
        ASSERT_FALSE(script.Shown().empty()) << item;
        EXPECT_EQ(script.Shown().back().FormClass, form) << item;
    }
    EXPECT_TRUE(script.Unused().empty());
}

// Flag 1 on all 35 ids enables every governed item.
TEST_F(MainCoreTest, allRightsTrueEnablesEveryGovernedItem) {
    addOperator("wang", 1);
    start("wang");
    EXPECT_EQ(disabledItems(), std::vector<std::string>{});
}

// Only module 9 is granted. The six items' OnClick handlers are replaced with recorders, then
// Ctrl+F2 to Ctrl+F7 go through IsShortCut. Only NBorrow (Ctrl+F5) may run, so command keys follow
// the same rights as the items.
TEST_F(MainCoreTest, commandKeysHonourTheSameRightsAsTheirItems) {
    addOperator("zhang", 0);
    Exec("update UserModule set Ifcheck = 1 where Usecode = 'zhang' and ModuleId = 9");
    start("zhang");
    std::vector<std::string> ran;
    for (const char* name : {"NBookSet", "NMagzSet", "NReaderSet", "NBorrow", "NBorrowMagz", "NQryBorrow"})
        main->Item(name)->OnClick = [&ran, name](TObject*) { ran.push_back(name); };
    for (Word key : {VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_F7}) main->IsShortCut(key, TShiftState{ssCtrl});
    EXPECT_EQ(ran, std::vector<std::string>{"NBorrow"});
}

// Rights are denied by default: a module needs a row that grants it.
TEST_F(MainCoreTest, operatorWithoutRightsRowsGetsNoGovernedModule) {
    // Starting as wang, who has every right, ensures the disabled items seen afterwards come from
    // the switch to free, who has no rows.
    addOperator("wang", 1);
    addOperator("free", -1);
    start("wang");
    ASSERT_EQ(disabledItems(), std::vector<std::string>{});
    script.ExpectForm("TFrmLogin", mrNone, {}, LogInAs("free"));
    main->Item("NChangeOperator")->Click();
    EXPECT_EQ(OperatorCode, "free");
    EXPECT_EQ(OperatorName, "free名");
    // The change of operator also rewrites status panel 1.
    EXPECT_EQ(main->StatusBar1->Panels()->Items(1)->Text(), "管理员：free名");
    EXPECT_EQ(disabledItems(), allGoverned());
    EXPECT_TRUE(main->Item("NChangeOperator")->Enabled());
}

// li's rows are (9, -1) and (26, 0). Any nonzero flag grants, so only NBorrow is enabled; ids with
// no row stay disabled. The expected list keeps allGoverned's order with NBorrow removed.
TEST_F(MainCoreTest, modulesWithoutARowAreDisabledBesideGrantedOnes) {
    addOperator("zhang", 0);
    addOperator("li", -1);
    Exec("insert into UserModule (Usecode, ModuleId, Ifcheck) values ('li', 9, -1), ('li', 26, 0)");
    start("zhang");
    script.ExpectForm("TFrmLogin", mrNone, {}, LogInAs("li"));
    main->Item("NChangeOperator")->Click();
    std::vector<std::string> expected = allGoverned();
    expected.erase(std::find(expected.begin(), expected.end(), "NBorrow"));
    EXPECT_EQ(disabledItems(), expected);
}

// A desk the new operator may not use must not stay open for him to save
// loans through.
TEST_F(MainCoreTest, changeOfOperatorClosesWindowsTheNewOperatorHasNoRightTo) {
    // li holds only module 26, with flag -1. After the change the magazine desk (TFrmBorrowBill1)
    // and TFrmMainIDE must stay visible, while the book desk must no longer be visible.
    addOperator("li", -1);
    Exec("insert into UserModule (Usecode, ModuleId, Ifcheck) values ('li', 26, -1)");
    start("Admin");
    main->Item("NBorrow")->Click();
    main->Item("NBorrowMagz")->Click();
    ProcessEvents();
    // Only visible children are counted, and the names are sorted so that window z-order does not
    // affect comparisons.
    auto open = [this] {
        std::vector<std::string> names;
        for (int i = 0; i < main->MDIChildCount(); ++i)
            if (main->MDIChildren(i)->Visible()) names.push_back(main->MDIChildren(i)->ClassName());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = open();
    ASSERT_EQ(std::count(before.begin(), before.end(), "TFrmBorrowBill"), 1);
    script.ExpectForm("TFrmLogin", mrNone, {}, LogInAs("li"));
    main->Item("NChangeOperator")->Click();
    ProcessEvents();
    const std::vector<std::string> after = open();
    EXPECT_EQ(std::count(after.begin(), after.end(), "TFrmBorrowBill"), 0);
    EXPECT_EQ(std::count(after.begin(), after.end(), "TFrmBorrowBill1"), 1);
    EXPECT_EQ(std::count(after.begin(), after.end(), "TFrmMainIDE"), 1);
}

// BitBtn2 dismisses the login, so Admin stays logged in and zhang's all-zero rows are never
// applied.
TEST_F(MainCoreTest, cancelledChangeOfOperatorChangesNothing) {
    addOperator("zhang", 0);
    start("Admin");
    script.ExpectForm("TFrmLogin", mrNone, {}, [](TCustomForm* f) { static_cast<TFrmLogin*>(f)->BitBtn2->Click(); });
    main->Item("NChangeOperator")->Click();
    EXPECT_EQ(OperatorCode, "Admin");
    EXPECT_EQ(disabledItems(), std::vector<std::string>{});
}

// The quote is doubled in SQL, and the login must look the code up as text. The name resolves, and
// the (9, -1) row enables NBorrow alone.
TEST_F(MainCoreTest, quoteInOperatorCodeIsLookedUpAsText) {
    Exec("insert into SystemUser (UseCode, UseName, Duty, Passwords) values ('o''neil', '奥尼尔', '操作员', '')");
    Exec("insert into UserModule (Usecode, ModuleId, Ifcheck) values ('o''neil', 9, -1)");
    start("o'neil");
    EXPECT_EQ(OperatorName, "奥尼尔");
    EXPECT_TRUE(main->Item("NBorrow")->Enabled());
    // Exactly one governed item, NBorrow, is enabled.
    EXPECT_EQ(disabledItems().size(), allGoverned().size() - 1);
}

// Answering No must turn the close action into caNone and leave the database connected.
TEST_F(MainCoreTest, exitAnsweredNoKeepsWindowOpen) {
    start("Admin");
    script.ExpectMessage("确定退出Quillory图书馆管理系统？", IDNO, "提示！");
    // Starts as caHide so that a change to caNone can be seen.
    TCloseAction action = caHide;
    main->FormClose(main, action);
    EXPECT_EQ(action, caNone);
    EXPECT_TRUE(dm->ADOConnection1->Connected());
    EXPECT_TRUE(script.Unused().empty());
}

// 图书预编 refused to open beside 图书编目 ("A component named FrmBookData
// already exists"): every list and desk of the menus opens beside all the
// others.
TEST_F(MainCoreTest, everyListAndDeskOfTheMenusOpensBesideTheOthers) {
    // Every command is chosen in one pass so the windows coexist. Afterwards each window class
    // must be open and visible exactly once.
    start("Admin");
    const std::pair<const char*, const char*> commands[] = {
        {"NBookSet", "TFrmBookData"},
        {"NBookPreSet", "TFrmBookPreData"},
        {"NBookReject", "TFrmBookRejectData"},
        {"NBookWordSet", "TFrmFirstData"},
        {"NReaderWordSet", "TFrmReaderFirstData"},
        {"N21", "TFrmBookPubData"},
        {"NMagzSet", "TFrmMagzData"},
        {"NBookShort", "TFrmBookShortData"},
        {"NMagzOrder", "TFrmMagzOrderData"},
        {"NMagzReject", "TFrmMagzRejectData"},
        {"NReaderSet", "TFrmReaderData"},
        {"NReaderSortSet", "TFrmReaderTypeData"},
        {"NBorrow", "TFrmBorrowBill"},
        {"NBorrowMagz", "TFrmBorrowBill1"},
    };
    // Dialogs shown during start() are excluded; any window or message recorded after this count
    // is reported as a failure with its text.
    const size_t shownAtStart = script.Shown().size();
    for (const auto& [item, window] : commands) ChooseMenuItem(main, main->Item(item));
    ProcessEvents();
    for (size_t i = shownAtStart; i < script.Shown().size(); ++i) ADD_FAILURE() << script.Shown()[i].Text;
    for (const auto& [item, window] : commands) {
        int open = 0;
        for (int i = 0; i < main->MDIChildCount(); ++i)
            if (main->MDIChildren(i)->ClassName() == window && main->MDIChildren(i)->Visible()) ++open;
        EXPECT_EQ(open, 1) << item << " " << window;
    }
}

// Every governed command, run as a person with every right runs it, leaves
// no window behind once an operator without that right takes over: the
// book catalogue and write-off lists stayed open, and a book was deleted
// through one. Modal windows and dialogs are answered with Cancel; a row
// whose item opens a submenu runs each of its items.
class RightsWalkCoreTest : public MainCoreTest, public ::testing::WithParamInterface<int> {};

// The parameter indexes ModuleRights. zhang gets every right except that row's module, while Admin
// runs the command beforehand.
TEST_P(RightsWalkCoreTest, changeOfOperatorLeavesNoWindowOfAWithdrawnRight) {
    const TModuleRight& row = ModuleRights()[GetParam()];
    addOperator("zhang", 1);
    Exec("update UserModule set Ifcheck = 0 where Usecode = 'zhang' and ModuleId = " + std::to_string(row.ModuleId));
    start("Admin");
    // Before the catch-all answers, which would take the login too.
    script.ExpectForm("TFrmLogin", mrNone, {}, LogInAs("zhang"));
    // Catch-all answers for every seam kind: Cancel for modal forms, No for message boxes and 0
    // for the rest. Repeat lets each answer be used any number of times.
    for (TSeamKind kind : {TSeamKind::ModalForm, TSeamKind::MessageBox, TSeamKind::OpenDialog, TSeamKind::SaveDialog,
                           TSeamKind::InputQuery, TSeamKind::PrintDialog}) {
        TSeamAnswer any;
        any.Kind = kind;
        any.Result = kind == TSeamKind::ModalForm ? int(mrCancel) : kind == TSeamKind::MessageBox ? IDNO : 0;
        any.Repeat = true;
        script.Expect(any);
    }
    auto open = [this] {
        std::vector<std::string> names;
        for (int i = 0; i < main->MDIChildCount(); ++i)
            if (main->MDIChildren(i)->Visible()) names.push_back(main->MDIChildren(i)->ClassName());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = open();
    TMenuItem* item = main->Item(row.MenuItem);
    ASSERT_TRUE(item->Enabled());
    // A leaf item is chosen itself. For a submenu, only its visible leaf children are chosen, one
    // level deep, so nested submenus are skipped.
    if (item->Count() == 0) ChooseMenuItem(main, item);
    for (int i = 0; i < item->Count(); ++i)
        if (item->Items(i)->Count() == 0 && item->Items(i)->Visible()) ChooseMenuItem(main, item->Items(i));
    ProcessEvents();

    ChooseMenuItem(main, main->Item("NChangeOperator"));
    ProcessEvents();
    EXPECT_FALSE(item->Enabled());
    // The set of visible windows after the change must equal the set before the command ran, so
    // nothing the command opened may stay visible.
    EXPECT_EQ(open(), before);
}

// One test per ModuleRights entry, named after its MenuItem, so a failure names the command.
INSTANTIATE_TEST_SUITE_P(EveryRightsRow, RightsWalkCoreTest, ::testing::Range(0, int(ModuleRights().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(ModuleRights()[info.param].MenuItem);
                         });


// Ctrl+F5, a reader and a book scanned, then the main window's close box:
// the desk's question comes first, and No keeps the program, the desk and
// its bill, which F2 then saves.
TEST_F(MainCoreTest, exitWithAnUnsavedBillAsksAtTheDeskAndNoKeepsTheBillToSave) {
    // IfExcced 0 keeps the overdue lists closed, so the desk opened by Ctrl+F5 is the active
    // child.
    Exec("insert into AcctInfo (CorpName, IfExcced) values ('城东图书馆', 0)");
    Exec("insert into ReaderType (Code, CeQty, LimitDay, RenewTime, IsLimit) values ('学生', 3, 30, 1, 0)");
    Exec("insert into Readerinfo (Code, Name, SortCode, Isstop) values ('R1', '张三', '学生', 0)");
    Exec("insert into Bookinfo (Code, Name) values ('B1', '红楼梦')");
    start("Admin");
    SendKeyToFocus(main, VK_F5, TShiftState{ssCtrl});
    ProcessEvents();
    auto* desk = dynamic_cast<TFrmBorrowBill*>(main->ActiveMDIChild());
    ASSERT_NE(desk, nullptr);
    SendText(desk->EditRCode, "R1");
    SendKey(desk->EditRCode, VK_RETURN);
    SendText(desk->EditBCode, "B1");
    SendKey(desk->EditBCode, VK_RETURN);
    // Scanning the reader and then the book puts one line on the bill.
    ASSERT_EQ(desk->AdoqData->RecordCount(), 1);

    // Only the desk's unsaved-bill question is queued. An empty Unused() afterwards shows it was
    // asked, and the program must keep running with the desk in front.
    script.ExpectMessage("数据未存盘，是否退出？", IDNO, "提示！");
    SendCloseBox(main);
    ProcessEvents();
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_FALSE(Application->Terminated());
    EXPECT_TRUE(main->Visible());
    ASSERT_EQ(main->ActiveMDIChild(), desk);
    EXPECT_TRUE(dm->ADOConnection1->Connected());

    // F2 saves the bill, which must leave a Borrowinfo row for B1 with reader R1 and state 未还.
    script.ExpectMessage("张三借书成功,本次借出1本！", IDOK, "信息");
    SendKeyToFocus(desk, VK_F2);
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(Scalar("select Rcode || '/' || State from Borrowinfo where Code='B1'"), "R1/未还");
}

} // namespace

namespace {

// Ending the application cannot be undone inside one process, so the
// cancelled start runs in a child process of its own.
class StartCancelCoreTest : public MainCoreTest {};

// Cancelling the login at start must end the application silently. The child process exits with 7
// only if the application terminated, no operator is set, the login was the only window shown and
// was answered, and no AcctInfo row was written.
TEST_F(StartCancelCoreTest, cancelledLoginAtStartEndsApplicationWithoutMessage) {
    // The threadsafe style re-runs the test binary for this test alone in the child, so the child
    // builds its own fixture and database before running the statement.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            script.ExpectForm("TFrmLogin", mrNone, {},
                              [](TCustomForm* f) { static_cast<TFrmLogin*>(f)->BitBtn2->Click(); });
            Application->CreateForm(main);
            main->Show();
            ProcessEvents();
            const bool quiet = script.Shown().size() == 1 && script.Unused().empty();
            std::exit(Application->Terminated() && OperatorCode.empty() && quiet &&
                              Scalar("select count(*) from AcctInfo") == "0"
                          ? 7
                          : 1);
        },
        ::testing::ExitedWithCode(7), "");
}

} // namespace
