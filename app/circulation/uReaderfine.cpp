// Fine collection; see uReaderfine.h.
#include "app/circulation/uReaderfine.h"

#include "ADODB.h"
#include "Build.h"
#include "Buttons.h"
#include "DB.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "gridlib/edits/DBCtrlsEh.h"
#include "gridlib/grid/DBGridEh.h"
#include "app/core/uDMData.h"
#include "app/lookup/uFindReader.h"
#include "app/core/uGlobal.h"

#include <memory>

namespace {
constexpr TColor Cream = RGB(255, 242, 222);

// Amounts are made in Currency and only shown in the number boxes, never
// read back from them. Every stored decimal goes in: the settings allow a
// rate of four, and a rate rounded to two would not be the one the amounts
// were made with.
std::string money(Currency c) { return CurrToStrF(c, ffFixed, 4); }
// Money as money, with its cents always, as the grid beside the boxes
// shows it; a third and fourth decimal only where a rate gives them.
constexpr const char* MoneyFormat = "0.00##";
} // namespace

// The public constructor gives the book window. The periodical window comes through the protected
// constructor with its kind.
TFrmReaderFine::TFrmReaderFine(TComponent* AOwner) : TFrmReaderFine(AOwner, TItemKind::Book) {}

// The kind picks the form name, some captions, and whether the year and issue columns and boxes
// exist at all.
TFrmReaderFine::TFrmReaderFine(TComponent* AOwner, TItemKind kind) : TFrmBaseD(AOwner), Kind(kind) {
    const bool book = kind == TItemKind::Book;
    SetName(book ? "FrmReaderFine" : "FrmReaderFine1");
    SetCaption("罚款管理");
    SetClientWidth(640);
    SetClientHeight(470);

    TBuild b(this);
    AdoqFine = b.Add<TADOQuery>("AdoqFine");
    if (DMData) AdoqFine->SetConnection(DMData->ADOConnection1);
    DataSource1 = b.Add<TDataSource>("DataSource1");
    DataSource1->SetDataSet(AdoqFine);

    // The label goes 64 pixels left of its box and 4 lower. The box is read-only and left out of
    // the tab order.
    auto box = [&](const char* label, const char* caption, const char* name, int left, int top, int width) {
        b.Add<TLabel>(std::string("Lb") + name).Caption(caption).At(left - 64, top + 4);
        (void)label;
        return b.Add<TEdit>(name).At(left, top, width, 21).ReadOnly().TabStop(false).OnKeyDown(KeyDownHandler());
    };
    b.Add<TLabel>("LbCode").Caption("读者编号:").At(16, 14);
    EditCode = b.Add<TEdit>("EditCode").At(80, 10, 120, 21).OnKeyDown(&TFrmReaderFine::EditCodeKeyDown);
    SbtReader = b.Add<TSpeedButton>("SbtReader").Caption("...").At(202, 9, 22, 23).OnClick(
        &TFrmReaderFine::SbtReaderClick);
    b.Add<TLabel>("LbHint").Caption("(输入编号按回车)").At(232, 14);
    EditName = box("", "读者姓名:", "EditName", 80, 38, 120);
    EditSax = box("", "性  别:", "EditSax", 280, 38, 60);
    EditSortcode = box("", book ? "读者类别:" : "读者类型:", "EditSortcode", 420, 38, 120);
    EditTel = box("", "电  话:", "EditTel", 80, 66, 120);
    EditDept = box("", "部  门:", "EditDept", 280, 66, 260);

    // Columns run code and name, then year and issue for periodicals, then the four overdue
    // columns. That makes six columns for books and eight for periodicals.
    std::vector<TColumnRow> columns = {{"Code", book ? "图书编号" : "期刊编号", 90},
                                       {"Name", book ? "名称" : "期刊名称", 160}};
    if (!book) {
        columns.push_back({"Orderyear", "年度", 50});
        columns.push_back({"PeriodNo", "期号", 50});
    }
    for (TColumnRow r : std::vector<TColumnRow>{{"ExceedDay", "逾期天数", 70},
                                                {"ExceedFund", "应罚金额", 70},
                                                {"BorrowDate", "借书日", 80},
                                                {"ReturnDate", "还书日", 80}})
        columns.push_back(r);
    DBGridEh1 = b.Add<TDBGridEh>("DBGridEh1")
                    .At(8, 96, 624, 196)
                    .OnDblClick(&TFrmReaderFine::DBGridEh1DblClick)
                    .OnKeyDown(KeyDownHandler())
                    .Columns(columns);
    DBGridEh1->SetDataSource(DataSource1);
    // The grid is only for choosing. A double-click copies the row into the payment boxes below.
    DBGridEh1->SetReadOnly(true);
    DBGridEh1->SetAllowedOperations({});
    DBGridEh1->SetOptions(TDBGridOptions{dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines,
                                         dgRowSelect, dgAlwaysShowSelection});
    b.Add<TLabel>("LbNote").Caption("注意:请选择以上本次要罚款图书,双击!").At(8, 298);

    EditBCode = box("", book ? "图书编号:" : "期刊编号:", "EditBCode", 80, 320, 120);
    EditBName = box("", book ? "图书名称:" : "期刊名称:", "EditBName", 280, 320, 260);
    // Money boxes keep four decimals, so a four-decimal rate shows whole. Read-only boxes are
    // taken out of the tab order, which leaves the deduction box as the only number box Tab
    // reaches.
    auto number = [&](const char* caption, const char* name, int left, int top, bool readOnly) {
        b.Add<TLabel>(std::string("Lb") + name).Caption(caption).At(left - 64, top + 4);
        TDBNumberEditEh* e = b.Add<TDBNumberEditEh>(name).At(left, top, 90, 21);
        e->SetReadOnly(readOnly);
        e->SetTabStop(!readOnly);
        e->SetDecimalPlaces(4);
        e->SetDisplayFormat(MoneyFormat);
        return e;
    };
    EditExceedDay = number("逾期天数:", "EditExceedDay", 80, 348, true);
    // Day counts are whole numbers, so they get no decimals and no money format.
    EditExceedDay->SetDecimalPlaces(0);
    EditExceedDay->SetDisplayFormat("");
    Editprice = number("罚款单价:", "Editprice", 240, 348, true);
    EditExceedFund = number("应罚金额:", "EditExceedFund", 400, 348, true);
    EditMinDay = number("扣减天数:", "EditMinDay", 80, 376, false);
    EditMinDay->SetDecimalPlaces(0);
    EditMinDay->SetDisplayFormat("");
    EditMinDay->OnExit = [this](TObject* s) { EditMinDayExit(s); };
    EditMinDay->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { EditMinDayKeyDown(s, k, sh); };
    EditMinFund = number("扣减金额:", "EditMinFund", 240, 376, true);
    EditRealFund = number("实际罚金:", "EditRealFund", 400, 376, true);
    EditTotal = number("罚金合计:", "EditTotal", 80, 404, true);
    // These two boxes exist only for periodicals. For books they stay nullptr, which is why
    // clearPayment and the double-click test them.
    if (!book) {
        Edityear = box("", "年  度:", "Edityear", 240, 404, 90);
        EditNo = box("", "期  号:", "EditNo", 400, 404, 90);
    }
    BtSave = b.Add<TBitBtn>("BtSave").Caption("罚款(&O)").At(440, 434, 90, 27).OnClick(&TFrmReaderFine::BtSaveClick);
    BtCancel = b.Add<TBitBtn>("BtCancel")
                   .Caption("退出(&C)")
                   .At(540, 434, 90, 27)
                   .Cancel()
                   .OnClick(&TFrmReaderFine::BtCancelClick);
}

void TFrmReaderFine::InitForm() {
    TFrmBaseD::InitForm();
    SetColor(Cream);
    DBGridEh1->SetFixedColor(RGB(157, 231, 255));
    SetActiveControl(EditCode);
}

// The rate is read on each call, so amounts use the setting in force at that moment.
Currency TFrmReaderFine::perDay() const { return Kind == TItemKind::Book ? PerFine : PerFine1; }

// Clears everything picked for payment: FineLoanId 0, zero days and empty amounts. Total and
// EditTotal are left alone, so the running total survives each payment.
void TFrmReaderFine::clearPayment() {
    for (TEdit* e : {EditBCode, EditBName, Edityear, EditNo})
        if (e) e->SetText("");
    for (TDBNumberEditEh* e : {EditExceedDay, Editprice, EditExceedFund, EditMinDay, EditMinFund, EditRealFund})
        e->SetText("");
    FineLoanId = 0;
    overdueDays_ = 0;
    amounts_ = {};
}

// A deduction larger than the fine would make Real negative. It is shown as 0.0000 until the save
// refuses it.
void TFrmReaderFine::showAmounts() {
    EditExceedFund->SetText(money(amounts_.Due));
    EditMinFund->SetText(money(amounts_.Deducted));
    // More days deducted than overdue are refused at the payment; until
    // then nothing is shown as a fine the library would pay out.
    EditRealFund->SetText(money(amounts_.Real < Currency() ? Currency() : amounts_.Real));
}

// The code is trimmed before the lookup. In quiet mode a miss shows no message and leaves the box
// as it is; the lookup button then puts the previous code back itself.
bool TFrmReaderFine::LoadReader(bool quiet) {
    const std::string code = Trim(EditCode->Text());
    TRowLookup reader(DMData->ADOConnection1, "select * from Readerinfo where Code=?", {code});
    if (reader.Empty()) {
        if (!quiet) {
            ShowDeskInfoBox("没有此读者,请重新输入!");
            EditCode->SetText("");
        }
        return false;
    }
    EditName->SetText(reader.Text("Name"));
    EditSax->SetText(reader.Text("Sax"));
    // The day number, else whichever number the reader left: many give a
    // mobile number only.
    std::string tel = reader.Text("TelDay");
    // A number is taken only while tel is still blank. For example, a blank TelDay with a HandTel
    // gives HandTel, and TelNight is never read.
    for (const char* other : {"HandTel", "TelNight"})
        if (Trim(tel).empty()) tel = reader.Text(other);
    EditTel->SetText(tel);
    EditSortcode->SetText(reader.Text("Sortcode"));
    EditDept->SetText(reader.Text("Department"));
    // Another reader: nothing picked of the last one may be paid now.
    clearPayment();
    // The running total belongs to one reader, so a new reader starts it again from zero.
    Total = Currency();
    EditTotal->SetText("");
    AdoqFine->Close();
    // The grid now lists this reader's unpaid fines for this item kind only.
    AdoqFine->SetStatement(UnpaidFinesSql(Kind, code));
    AdoqFine->Open();
    if (DBGridEh1->CanFocus()) DBGridEh1->SetFocus();
    return true;
}

// Enter loads the reader with a message on a miss. Clearing Key stops the edit's own handling of
// Enter; every other key goes to FormKeyDown.
void TFrmReaderFine::EditCodeKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
    if (Key == VK_RETURN) {
        Key = 0;
        LoadReader(false);
        return;
    }
    FormKeyDown(Sender, Key, Shift);
}

// A cancelled lookup changes nothing. If the chosen code cannot be loaded, the previous code goes
// back, so the box still matches the reader shown.
void TFrmReaderFine::SbtReaderClick(TObject*) {
    std::unique_ptr<TFrmFindReader> find(new TFrmFindReader(this));
    find->ShowModal();
    if (find->ChosenCode.empty()) return;
    const std::string previous = EditCode->Text();
    EditCode->SetText(find->ChosenCode);
    if (!LoadReader(true)) EditCode->SetText(previous);
}

// Does nothing before a reader is loaded or when there are no fines. Otherwise it picks the row's
// loan and shows the amounts with no deduction, clearing any deduction typed for an earlier pick.
void TFrmReaderFine::DBGridEh1DblClick(TObject*) {
    if (!AdoqFine->Active() || AdoqFine->IsEmpty()) return;
    EditBCode->SetText(AdoqFine->FieldByName("Code")->AsString());
    EditBName->SetText(AdoqFine->FieldByName("Name")->AsString());
    if (Edityear) Edityear->SetText(AdoqFine->FieldByName("Orderyear")->AsString());
    if (EditNo) EditNo->SetText(AdoqFine->FieldByName("PeriodNo")->AsString());
    FineLoanId = AdoqFine->FieldByName("Id")->AsInteger();
    overdueDays_ = AdoqFine->FieldByName("ExceedDay")->AsInteger();
    EditExceedDay->SetText(IntToStr(overdueDays_));
    Editprice->SetText(money(perDay()));
    EditMinDay->SetText("");
    amounts_ = FineAmounts(overdueDays_, 0, perDay());
    showAmounts();
}

// A deduction the box cannot stand for leaves no amounts shown: the
// payment then says why, rather than collecting as though none was typed.
void TFrmReaderFine::EditMinDayExit(TObject*) {
    // There is nothing to work out until a loan has been picked.
    if (EditBCode->Text().empty()) return;
    int64_t days = 0;
    // DeductedDays gives an empty string for an acceptable value and the reason otherwise. On a
    // bad value the amounts are blanked here, and the save shows that reason.
    if (!DeductedDays(EditMinDay->Value(), days).empty()) {
        EditMinFund->SetText("");
        EditRealFund->SetText("");
        return;
    }
    amounts_ = FineAmounts(overdueDays_, days, perDay());
    showAmounts();
}

void TFrmReaderFine::EditMinDayKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
    if (Key == VK_RETURN) {
        Key = 0;
        BtSave->SetFocus();
        return;
    }
    FormKeyDown(Sender, Key, Shift);
}

// Order matters here. A deduction typed but not yet left is checked and folded into amounts_
// before FineRefusal judges the payment, so the amount written is the one on screen.
void TFrmReaderFine::BtSaveClick(TObject*) {
    if (!EditBCode->Text().empty()) {
        int64_t days = 0;
        const std::string wrongDays = DeductedDays(EditMinDay->Value(), days);
        if (!wrongDays.empty()) {
            ShowDeskInfoBox(wrongDays);
            if (EditMinDay->CanFocus()) EditMinDay->SetFocus();
            return;
        }
        EditMinDayExit(EditMinDay);
    }
    const std::string refusal = FineRefusal(EditCode->Text(), EditBCode->Text(), amounts_);
    if (!refusal.empty()) {
        ShowDeskInfoBox(refusal);
        return;
    }
    TADOConnection* c = DMData->ADOConnection1;
    try {
        // If the update touches anything but one row, the throw skips Commit. The catch then
        // reports the failure and leaves the screen as it was.
        if (!c->Connected()) c->Open();
        TTransaction transaction(c);
        // Exactly the picked loan, or the payment did not happen.
        if (c->Execute(FinePaymentSql(Kind, EditCode->Text(), FineLoanId, amounts_.Real)) != 1)
            throw EDatabaseError("the loan is no longer an unpaid fine");
        transaction.Commit();
    } catch (const Exception&) {
        ShowDeskInfoBox("存盘失败！");
        return;
    }
    // Only after a commit: the paid amount joins the total (1.5 then 2.25 shows 3.7500), and the
    // list is reopened so the paid loan drops out.
    ShowDeskInfoBox("罚款成功!");
    Total += amounts_.Real;
    EditTotal->SetText(money(Total));
    AdoqFine->Close();
    AdoqFine->Open();
    clearPayment();
}

void TFrmReaderFine::BtCancelClick(TObject*) { Close(); }
