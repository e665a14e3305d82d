// The windows of work as the main window opens them: a list window takes
// the keyboard in its search box, lists, desks and query windows open as
// large as the main window's work area (the desk showing every column of
// its return lines), and the two web pages of the help menu say so when no
// browser starts.
#include "MainWindowFixture.h"

#include "ADODB.h"
#include "ComCtrls.h"
#include "DBGrids.h"
#include "Menus.h"
#include "StdCtrls.h"
#include "app/catalogue/uBookData.h"
#include "app/catalogue/uFirstData.h"
#include "app/circulation/uBorrowBill.h"
#include "app/circulation/uBorrowBill1.h"
#include "app/core/uBaseQuery.h"
#include "app/core/uMDIBaseData.h"
#include "support/TestNames.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

class ChildWindows : public MainWindowFixture {
protected:
    void Seed() override {
        Exec("insert into Bookinfo(Code,Name,BookPrice) values ('B001','红楼梦',35.5), ('B002','史记',20), "
             "('X900','围城',19.8)");
        Exec("insert into ReaderType(Code,CeQty,LimitDay,RenewTime,CeQty1,LimitDay1) values ('学生',3,30,1,2,7)");
        // B001 is out with R1 and was due ten days before the business date.
        Exec("update AcctInfo set IfFine = 1, PerFine = 0.5");
        Exec("insert into Readerinfo(Code,Name,SortCode,Isstop,BookQty) values ('R1','张三','学生',0,1)");
        Exec("update Bookinfo set IsOut = '外借', Borrowman = '张三' where Code = 'B001'");
        Exec("insert into Borrowinfo (Code, Rcode, State, BorrowDate, ReturnDate, RenewTimes, Operator) "
             "values ('B001', 'R1', '未还', '2025-01-29', '2025-02-28', 0, '管理员')");
    }
    // The work area as a person sees it: the main window's client area
    // above its status bar.
    TRect workArea() const { return Rect(0, 0, main->ClientWidth(), main->ClientHeight() - main->StatusBar1->Height()); }
};

struct ListRow {
    const char* name;
    const char* item; // the main menu item that opens the list
    Word key;         // its command key, 0 for none
    const char* firstBox;
};

class ListFromTheMenu : public ChildWindows, public ::testing::WithParamInterface<ListRow> {};

// Opened inside the main window the list gave the keyboard to its tool
// bar: typed text went nowhere and Enter dropped the 打印 menu.
TEST_P(ListFromTheMenu, keyboardStartsInTheSearchBox) {
    const ListRow& row = GetParam();
    if (row.key)
        SendKeyToFocus(main, row.key, TShiftState{ssCtrl});
    else
        ChooseMenuItem(main, main->Item(row.item));
    ProcessEvents();
    auto* list = front<TMDIBaseData>();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->ActiveControl(), nullptr);
    EXPECT_EQ(list->ActiveControl()->Name(), row.firstBox);
    if (auto* box = dynamic_cast<TEdit*>(list->ActiveControl())) {
        SendTextToFocus(main, "B00");
        EXPECT_EQ(box->Text(), "B00");
    }
    SendKeyToFocus(main, VK_RETURN);
    EXPECT_FALSE(MenuOpen()) << "Enter dropped a menu";
}

INSTANTIATE_TEST_SUITE_P(Rows, ListFromTheMenu,
                         ::testing::Values(ListRow{"bookList", "NBookSet", VK_F2, "Editcode"},
                                           ListRow{"periodicalList", "NMagzSet", VK_F3, "Editcode"},
                                           ListRow{"readerList", "NReaderSet", VK_F4, "Editcode"},
                                           ListRow{"preCatalogue", "NBookPreSet", 0, "Editcode"},
                                           ListRow{"orderingList", "NBookShort", 0, "Editcode"},
                                           ListRow{"bookWriteOffs", "NBookReject", 0, "EditBook"},
                                           ListRow{"periodicalOrders", "NMagzOrder", 0, "Editcode"},
                                           ListRow{"periodicalWriteOffs", "NMagzReject", 0, "EditBook"},
                                           ListRow{"publisherList", "N21", 0, "Editcode"},
                                           ListRow{"readerTypes", "NReaderSortSet", 0, "DBGrid1"}),
                         RowName());

// Ctrl+F2, "B00", Enter: the list holds the books whose code holds B00.
TEST_F(ChildWindows, bookListSearchedFromTheKeyboard) {
    SendKeyToFocus(main, VK_F2, TShiftState{ssCtrl});
    auto* list = front<TFrmBookData>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->ADOqData->RecordCount(), 3);
    SendTextToFocus(main, "B00");
    SendKeyToFocus(main, VK_RETURN);
    std::vector<std::string> codes;
    for (list->ADOqData->First(); !list->ADOqData->Eof(); list->ADOqData->Next())
        codes.push_back(list->ADOqData->FieldByName("Code")->AsString());
    EXPECT_EQ(codes, (std::vector<std::string>{"B001", "B002"}));
}

// Lists and desks open as large as the work area, where the rule of the
// main window puts them: centred across, with their top at a quarter of
// the height left free, which a window as large as the area leaves none of.
TEST_F(ChildWindows, listsAndDesksOpenAsLargeAsTheWorkArea) {
    const TRect area = workArea();
    for (Word key : {VK_F2, VK_F4, VK_F5, VK_F6}) {
        SendKeyToFocus(main, key, TShiftState{ssCtrl});
        TCustomForm* child = main->ActiveMDIChild();
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->Width(), area.Width()) << child->ClassName();
        EXPECT_EQ(child->Height(), area.Height()) << child->ClassName();
        EXPECT_EQ(child->Left(), 0) << child->ClassName();
        EXPECT_EQ(child->Top(), 0) << child->ClassName();
    }
}

// A child that keeps its own size (the book word lists) still opens by the
// rule: left at half the free width, top at a quarter of the free height.
TEST_F(ChildWindows, aSmallerChildIsCentredAcrossWithItsTopAtAQuarter) {
    ChooseMenuItem(main, main->Item("NBookWordSet"));
    auto* lists = front<TFrmFirstData>();
    ASSERT_NE(lists, nullptr);
    const TRect area = workArea();
    ASSERT_LT(lists->Height(), area.Height());
    EXPECT_EQ(lists->Left(), (area.Width() - lists->Width()) / 2);
    EXPECT_EQ(lists->Top(), (area.Height() - lists->Height()) / 4);
}

// On a 1280 × 1024 screen the desk's return lines show every column, the
// overdue days and the fine on the right included, without maximising.
TEST_F(ChildWindows, returnDeskShowsEveryColumnOnA1280By1024Screen) {
    if (Screen->Width() < 1280 || Screen->Height() < 1024)
        GTEST_SKIP() << "the screen is " << Screen->Width() << " x " << Screen->Height();
    SendKeyToFocus(main, VK_F5, TShiftState{ssCtrl});
    auto* desk = front<TFrmBorrowBill>();
    ASSERT_NE(desk, nullptr);
    EXPECT_EQ(desk->WindowState(), wsNormal);
    SendKeyToFocus(main, VK_F11);
    SendTextToFocus(main, "B001");
    SendKeyToFocus(main, VK_RETURN);
    ASSERT_EQ(desk->AdoqData->RecordCount(), 1) << "the returned book's line";
    EXPECT_EQ(desk->AdoqData->FieldByName("ExceedDay")->AsInteger(), 10);
    TDBGrid* grid = desk->DBGrid1;
    std::vector<std::string> titles;
    for (int i = 0; i < grid->Columns()->Count(); ++i) titles.push_back(grid->Columns()->Items(i)->Title()->Caption());
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.back(), "罚款金额");
    EXPECT_EQ(titles[titles.size() - 2], "逾期天数");
    EXPECT_EQ(grid->LeftCol(), grid->FixedCols());
    EXPECT_EQ(grid->LeftCol() + grid->VisibleColCount(), grid->ColCount()) << "the last columns are cut off";
    const std::string dir = std::string(BUILD_DIR) + "/test-output/screens/";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(SaveFormPng(main, dir + "return-desk-1280x1024.png"));
}

// The query windows are modal, over the main window: as large as its work
// area.
TEST_F(ChildWindows, queryWindowOpensAsLargeAsTheWorkArea) {
    const TRect area = workArea();
    std::optional<TPoint> size;
    script.ExpectForm("TFrmBorrowCond", mrNone, {}, [](TCustomForm* f) { SendClickTo(f, "BtConfirm"); });
    script.ExpectForm("TFrmQryBorrow", mrNone, {}, [&](TCustomForm* f) {
        size = Point(f->Width(), f->Height());
        SendKeyToFocus(f, VK_ESCAPE);
    });
    SendKeyToFocus(main, VK_F7, TShiftState{ssCtrl});
    ASSERT_TRUE(script.Unused().empty());
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->X, area.Width());
    EXPECT_EQ(size->Y, area.Height());
}

struct PageRow {
    const char* name;
    const char* item;
    const char* address;
};

class WebPageWithoutBrowser : public ChildWindows, public ::testing::WithParamInterface<PageRow> {};

// With no browser to start, 技术支持 and 常见问题 did nothing and said
// nothing.
TEST_P(WebPageWithoutBrowser, saysSoWithTheAddress) {
    const PageRow& row = GetParam();
    // A computer without any browser: none named, none on the path.
    const std::string empty = dir_ + "no-programs";
    std::filesystem::create_directories(empty);
    const char* path = std::getenv("PATH");
    const std::string saved = path ? path : "";
    setenv("PATH", empty.c_str(), 1);
    unsetenv("BROWSER");
    unsetenv("DEFAULT_BROWSER");
    script.ExpectMessage(std::string("无法启动浏览器，请另行访问：") + row.address, IDOK, "信息");
    ChooseMenuItem(main, main->Item(row.item));
    setenv("PATH", saved.c_str(), 1);
    EXPECT_TRUE(script.Unused().empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, WebPageWithoutBrowser,
                         ::testing::Values(PageRow{"support", "N9", "http://www.quillory.cn/support.htm"},
                                           PageRow{"questions", "N6", "http://www.quillory.cn/faq.htm"}),
                         RowName());

} // namespace
