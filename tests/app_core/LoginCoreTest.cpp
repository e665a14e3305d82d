// The login dialog against a real database: the operator list, right and
// wrong passwords, blanks around the password, and quotes in the typed
// texts that must be compared as text.
#include "CoreFixture.h"
#include "support/TestNames.h"

#include "Buttons.h"
#include "ComCtrls.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "app/core/uDMData.h"
#include "app/core/uGlobal.h"
#include "app/core/uLogin.h"
#include "app/core/uSysDate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <memory>

namespace {

class LoginCoreTest : public CoreFixture {
protected:
    TSeamScript script;
    std::unique_ptr<TDMData> dm;

    void SetUp() override {
        CoreFixture::SetUp();
        script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
        Exec("insert into SystemUser (UseCode, UseName, Duty, Passwords) values "
             "('lin', '林芳', '操作员', 'Secret'), ('o''brien', '欧文', '操作员', 'a''b'), "
             "('nopw', '无密码', '操作员', null)");
        dm.reset(new TDMData(nullptr));
        ASSERT_TRUE(dm->Opened());
        LoginCode.clear();
    }
    void TearDown() override {
        dm.reset();
        CoreFixture::TearDown();
    }

    // Picks the code, types the password, presses "确定" once and closes
    // the dialog with Cancel-by-close-box semantics if it is still open.
    static std::function<void(TCustomForm*)> attempt(const std::string& code, const std::string& password) {
        return [code, password](TCustomForm* f) {
            auto* login = static_cast<TFrmLogin*>(f);
            login->CmbId->SetItemIndex(login->CmbId->Items()->IndexOf(code));
            login->EditPassword->SetText(password);
            login->BitBtn1->Click();
        };
    }
    std::string runLogin(const std::string& code, const std::string& password) {
        script.ExpectForm("TFrmLogin", mrNone, {}, attempt(code, password));
        std::string result = "untouched";
        RunLogin(result);
        return result;
    }
};

TEST_F(LoginCoreTest, listsOperatorsAndShowsChosenName) {
    std::vector<std::string> listed;
    std::string name;
    script.ExpectForm("TFrmLogin", mrCancel, {}, [&](TCustomForm* f) {
        auto* login = static_cast<TFrmLogin*>(f);
        for (int i = 0; i < login->CmbId->Items()->Count(); ++i) listed.push_back(login->CmbId->Items()->Strings(i));
        login->CmbId->SetItemIndex(login->CmbId->Items()->IndexOf("lin"));
        name = login->EditName->Text();
        EXPECT_EQ(login->Caption(), "用户登陆");
        EXPECT_EQ(login->ActiveControl(), login->CmbId);
        EXPECT_EQ(login->ClientWidth(), 300);
        EXPECT_EQ(login->ClientHeight(), 170);
    });
    std::string code;
    RunLogin(code);
    // In the order the database returns them: by code.
    EXPECT_EQ(listed, (std::vector<std::string>{"Admin", "lin", "nopw", "o'brien"}));
    EXPECT_EQ(name, "林芳");
}

struct LoginRow {
    const char* name;
    const char* code;
    const char* password;
    const char* expected; // "" = refused with the message
};
class LoginRowsCoreTest : public LoginCoreTest, public ::testing::WithParamInterface<LoginRow> {};

TEST_P(LoginRowsCoreTest, acceptsOrRefuses) {
    const LoginRow& r = GetParam();
    if (!*r.expected) script.ExpectMessage("输入错误，请重新输入!", IDOK);
    const std::string code = runLogin(r.code, r.password);
    if (*r.expected) {
        EXPECT_EQ(code, r.expected);
        EXPECT_EQ(script.Shown().size(), 1u);
    } else {
        // Refused: the dialog stayed open until the script closed it, which
        // leaves the result as it was at start-up (empty).
        EXPECT_EQ(code, "");
        ASSERT_EQ(script.Shown().size(), 2u);
        EXPECT_EQ(script.Shown()[1].Text, "输入错误，请重新输入!");
    }
    EXPECT_TRUE(script.Unused().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LoginRowsCoreTest,
    ::testing::Values(
        LoginRow{"adminEmptyPassword", "Admin", "", "Admin"}, LoginRow{"adminTypedPasswordRefused", "Admin", "x", ""},
        LoginRow{"nullPasswordLogsInEmpty", "nopw", "", "nopw"}, LoginRow{"nullPasswordRefusesTyped", "nopw", "x", ""},
        LoginRow{"rightPassword", "lin", "Secret", "lin"}, LoginRow{"passwordLetterCaseCounts", "lin", "secret", ""},
        LoginRow{"passwordUpperCaseRefused", "lin", "SECRET", ""},
        LoginRow{"blanksAroundPasswordCount", "lin", "  Secret ", ""},
        LoginRow{"trailingBlankAfterPasswordCounts", "lin", "Secret ", ""},
        LoginRow{"blankOnlyPasswordIsNotEmpty", "nopw", " ", ""}, LoginRow{"wrongPassword", "lin", "Secrets", ""},
        LoginRow{"emptyPasswordForPasswordedOperator", "lin", "", ""},
        LoginRow{"quoteInPasswordCannotWidenStatement", "lin", "' or '1'='1", ""},
        LoginRow{"quoteInPasswordCannotEndStatement", "Admin", "x' or Passwords='", ""},
        LoginRow{"quotesInCodeAndPasswordCompareAsText", "o'brien", "a'b", "o'brien"},
        LoginRow{"quoteOperatorWrongPassword", "o'brien", "a", ""}),
    RowName());

TEST_F(LoginCoreTest, refusalKeepsDialogOpenForAnotherTry) {
    script.ExpectMessage("输入错误，请重新输入!", IDOK);
    script.ExpectForm("TFrmLogin", mrNone, {}, [](TCustomForm* f) {
        auto* login = static_cast<TFrmLogin*>(f);
        attempt("lin", "bad")(f);
        EXPECT_TRUE(login->Modal());
        EXPECT_EQ(login->ModalResult(), mrNone);
        login->EditPassword->SetText("Secret");
        login->BitBtn1->Click();
    });
    std::string code;
    RunLogin(code);
    EXPECT_EQ(code, "lin");
}

TEST_F(LoginCoreTest, cancelClearsCode) {
    LoginCode = "lin";
    script.ExpectForm("TFrmLogin", mrNone, {}, [](TCustomForm* f) { static_cast<TFrmLogin*>(f)->BitBtn2->Click(); });
    std::string code = "x";
    RunLogin(code);
    EXPECT_EQ(code, "");
    EXPECT_EQ(LoginCode, "");
}

TEST_F(LoginCoreTest, closingOtherwiseKeepsPreviousCode) {
    LoginCode = "lin";
    script.ExpectForm("TFrmLogin", mrCancel);
    std::string code;
    RunLogin(code);
    EXPECT_EQ(code, "lin");
}

TEST_F(LoginCoreTest, emptyCodeDoesNothing) {
    script.ExpectForm("TFrmLogin", mrNone, {}, [](TCustomForm* f) {
        auto* login = static_cast<TFrmLogin*>(f);
        login->BitBtn1->Click();
        EXPECT_EQ(login->ModalResult(), mrNone);
    });
    std::string code;
    RunLogin(code);
    EXPECT_EQ(code, "");
    EXPECT_EQ(script.Shown().size(), 1u);
}

// After a refused password the box keeps the operator; the same code typed
// into it again used to choose the next operator whose code begins with it
// (T12 for T1), whose password then refused the right one.
TEST_F(LoginCoreTest, sameCodeTypedAgainAfterARefusalLogsThatOperatorIn) {
    Exec("insert into SystemUser (UseCode, UseName, Duty, Passwords) values "
         "('T1', '一号', '操作员', 'one'), ('T12', '十二号', '操作员', 'twelve')");
    script.ExpectMessage("输入错误，请重新输入!", IDOK);
    std::string nameShown;
    script.ExpectForm("TFrmLogin", mrNone, {}, [&](TCustomForm* f) {
        auto* login = static_cast<TFrmLogin*>(f);
        SendText(login->CmbId, "T1");
        SendText(login->EditPassword, "bad");
        QElapsedTimer sinceTyped;
        sinceTyped.start();
        SendClick(login->BitBtn1);
        ASSERT_EQ(login->ModalResult(), mrNone);
        ASSERT_EQ(login->CmbId->Text(), "T1");
        // The person reads the box and goes back to the code: longer than
        // the keyboard's interval, after which a list's typing starts anew.
        ASSERT_TRUE(QTest::qWaitFor([&] { return sinceTyped.elapsed() > QApplication::keyboardInputInterval(); }));
        SendText(login->CmbId, "T1");
        nameShown = login->EditName->Text();
        login->EditPassword->SetText("");
        SendText(login->EditPassword, "one");
        SendClick(login->BitBtn1);
        if (login->ModalResult() == mrNone) SendClick(login->BitBtn2);
    });
    std::string code;
    RunLogin(code);
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(nameShown, "一号");
    EXPECT_EQ(code, "T1");
}

// A code nobody has leaves nobody chosen, and no operator's name shows:
// the name of the operator its first letter reached stayed, and so did that
// operator in the box.
TEST_F(LoginCoreTest, codeOfNobodyLeavesNoOperatorAndNoName) {
    std::string nameAfterFirstLetter, codeShown = "untouched", nameShown = "untouched";
    script.ExpectForm("TFrmLogin", mrCancel, {}, [&](TCustomForm* f) {
        auto* login = static_cast<TFrmLogin*>(f);
        SendText(login->CmbId, "l");
        nameAfterFirstLetter = login->EditName->Text();
        SendText(login->CmbId, "x");
        codeShown = login->CmbId->Text();
        nameShown = login->EditName->Text();
    });
    std::string code;
    RunLogin(code);
    EXPECT_EQ(nameAfterFirstLetter, "林芳");
    EXPECT_EQ(codeShown, "");
    EXPECT_EQ(nameShown, "");
}

// What a person types into the operator list, by keys, before 确定 with
// an empty password box. A code nobody has chose the operator chosen
// before: "Axe" typed after Admin logged in as the superuser, whose
// shipped password is empty; after T1 was refused, "Axe" left T1. And
// Backspace did nothing, so "Bobb" and Backspace logged in as Bobby.
struct TypedLoginRow {
    const char* name;
    const char* refused;     // typed into the closed box and refused first ("" none)
    const char* chosenFirst; // typed into the open list, closed by Escape ("" none)
    const char* typed;       // then typed into the list opened again; '\b' is Backspace
    const char* loggedIn;    // "" nobody: 确定 does nothing
};

class TypedLoginCoreTest : public LoginCoreTest, public ::testing::WithParamInterface<TypedLoginRow> {};

TEST_P(TypedLoginCoreTest, logsInOnlyTheOperatorWhoseCodeWasTyped) {
    const TypedLoginRow& r = GetParam();
    Exec("insert into SystemUser (UseCode, UseName, Duty, Passwords) values "
         "('T1', '一号', '操作员', 'one'), ('Bob', '鲍勃', '操作员', ''), ('Bobby', '小鲍', '操作员', '')");
    if (*r.refused) script.ExpectMessage("输入错误，请重新输入!", IDOK);
    std::string boxShown = "untouched", nameShown = "untouched";
    int resultAfterOk = -1;
    script.ExpectForm("TFrmLogin", mrNone, {}, [&](TCustomForm* f) {
        auto* login = static_cast<TFrmLogin*>(f);
        auto typeIntoOpenList = [login](const char* keys) {
            // The list takes the keyboard from the dialog's window once
            // that has it.
            ASSERT_TRUE(TakesKeys(login));
            SendClick(login->CmbId);
            for (const char* k = keys; *k; ++k)
                SendKeyToOpenList(login->CmbId,
                                  *k == '\b' ? Word(VK_BACK) : Word(std::toupper(static_cast<unsigned char>(*k))));
            SendKeyToOpenList(login->CmbId, VK_ESCAPE);
            ASSERT_TRUE(WaitUntil([login] { return !login->CmbId->DroppedDown(); }, "the list to close"));
        };
        if (*r.refused) {
            SendText(login->CmbId, r.refused);
            SendText(login->EditPassword, "bad");
            SendClick(login->BitBtn1);
            ASSERT_EQ(login->ModalResult(), mrNone);
            login->EditPassword->SetText("");
        }
        if (*r.chosenFirst) typeIntoOpenList(r.chosenFirst);
        typeIntoOpenList(r.typed);
        boxShown = login->CmbId->Text();
        nameShown = login->EditName->Text();
        SendClick(login->BitBtn1);
        resultAfterOk = login->ModalResult();
        if (login->ModalResult() == mrNone) SendClick(login->BitBtn2);
    });
    std::string code = "untouched";
    RunLogin(code);
    EXPECT_TRUE(script.Unused().empty());
    // No message either: with nobody chosen 确定 does nothing at all.
    EXPECT_EQ(script.Shown().size(), *r.refused ? 2u : 1u);
    EXPECT_EQ(boxShown, r.loggedIn);
    if (!*r.loggedIn) {
        EXPECT_EQ(nameShown, "");
        EXPECT_EQ(resultAfterOk, int(mrNone));
    }
    EXPECT_EQ(code, r.loggedIn);
}

INSTANTIATE_TEST_SUITE_P(Rows, TypedLoginCoreTest,
                         ::testing::Values(TypedLoginRow{"codeOfNobodyAfterAdminWasChosen", "", "Admin", "Axe", ""},
                                           TypedLoginRow{"codeOfNobodyAfterARefusedOperator", "T1", "", "Axe", ""},
                                           TypedLoginRow{"backspaceTakesBackTheLastLetter", "", "", "Bobb\b", "Bob"}),
                         RowName());

// The business date typed into its box from the first field, as at the
// counter: the typed year is taken, and a date no calendar has is refused
// in words, the box keeping the date it showed.
struct TypedDateRow {
    const char* name;
    const char* typed;
    const char* expected; // "" when refused
};

class BusinessDateCoreTest : public ::testing::TestWithParam<TypedDateRow> {
protected:
    void SetUp() override { script.OnFailure = [](const std::string& m) { ADD_FAILURE() << m; }; }
    TSeamScript script;
};

TEST_P(BusinessDateCoreTest, typedDateIsTakenWholeOrRefused) {
    const TypedDateRow& r = GetParam();
    const bool refused = std::string(r.expected).empty();
    TDateTime shown;
    script.ExpectForm("TFrmSysDate", mrNone, {}, [&](TCustomForm* f) {
        auto* d = static_cast<TFrmSysDate*>(f);
        ASSERT_EQ(d->ActiveControl(), d->DTPDate);
        shown = d->DTPDate->Date();
        if (refused) script.ExpectMessage("日期不合法,请重新输入!", IDOK, "提示");
        SendKeyToFocus(d, VK_HOME);
        SendTextToFocus(d, r.typed);
        EXPECT_EQ(d->ActiveControl(), d->DTPDate);
        SendKeyToFocus(d, VK_RETURN);
        SendKeyToFocus(d, VK_RETURN);
    });
    BusinessDate = TDateTime();
    AskBusinessDate();
    EXPECT_TRUE(script.Unused().empty());
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd", BusinessDate),
              refused ? FormatDateTime("yyyy-mm-dd", shown) : std::string(r.expected));
}

INSTANTIATE_TEST_SUITE_P(Rows, BusinessDateCoreTest,
                         ::testing::Values(TypedDateRow{"yearMonthDay", "2027-01-15", "2027-01-15"},
                                           TypedDateRow{"digitsOnly", "20270115", "2027-01-15"},
                                           TypedDateRow{"shortMonthAndDay", "2027-1-5", "2027-01-05"},
                                           TypedDateRow{"leapDay", "2028-02-29", "2028-02-29"},
                                           TypedDateRow{"monthThirteen", "2027-13-45", ""},
                                           TypedDateRow{"dayBeyondTheMonth", "2027-02-30", ""}),
                         RowName());

} // namespace
