// The shared work of the two lending desks; see uLendingDesk.h.
#include "app/circulation/uLendingDesk.h"

#include "ADODB.h"
#include "ActnList.h"
#include "Build.h"
#include "Buttons.h"
#include "DBGrids.h"
#include "QueueCall.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "gridlib/edits/DBCtrlsEh.h"
#include "app/circulation/uBookDest.h"
#include "app/core/uDMData.h"
#include "app/lookup/uFindBook.h"
#include "app/circulation/uFindHuanDate.h"
#include "app/lookup/uFindMagz.h"
#include "app/core/uGlobal.h"
#include "ScopeExit.h"

#include <memory>

namespace {

// Holds one row of texts per desk mode. Table is the periodical desk's table code and Book is the
// book desk's.
struct TModeTexts {
    const char* Table;
    const char* Book; // table code at the book desk; "" when it has none
    const char* CountLabel;
    const char* SaveCaption;
    const char* GridHint;
};

// setModeTexts indexes this array by TDeskMode, so the rows must stay in the order borrow, renew,
// return. The empty periodical entry in the renew row is never used, because SetMode refuses
// renewal for periodicals.
const TModeTexts kModes[] = {
    {"Borrowinfo1", "Borrowinfo", "本次借书:", "确定借书(F2/ENTER)", "双击记录,修改还书日!"},
    {"", "Renewinfo", "本次续借:", "确定续借(F2/ENTER)", "双击记录,续借此书!"},
    {"Returninfo1", "Returninfo", "本次还书:", "确定还书(F2/ENTER)", "双击记录,归还此书!"},
};

TADOConnection* Conn() { return DMData->ADOConnection1; }

} // namespace

// Each mode is reachable from both a radio button and an action, and both call SetMode.
TLendingDesk::TLendingDesk(TComponent* AOwner, TItemKind kind) : TMDIBase(AOwner) {
    Kind = kind;
    BillTableCode = kind == TItemKind::Book ? "Borrowinfo" : "Borrowinfo1";
    auto bind = [this](TRadioButton* rb, TAction* at, TDeskMode mode) {
        TBuild b(this);
        b.Wire(rb).OnClick([this, mode](TObject*) { SetMode(mode); });
        b.Wire(at).OnExecute([this, mode](TObject*) { SetMode(mode); });
    };
    bind(Rb1, AtBorrow, dmBorrow);
    bind(Rb2, AtRenew, dmRenew);
    bind(Rb3, AtReturn, dmReturn);
    if (kind == TItemKind::Periodical) {
        // No renewal of periodicals: the return button takes its place.
        Rb2->SetVisible(false);
        // Rb3 moves into Rb2's place so the row of buttons has no gap.
        Rb3->SetLeft(Rb2->Left());
        LbBCode->SetCaption("期刊编号 (条形码):");
    }
}

TDeskMode TLendingDesk::Mode() const { return mode_; }

// The initial flag is set only from InitForm.
void TLendingDesk::setModeTexts(TDeskMode mode, bool initial) {
    const TModeTexts& t = kModes[mode];
    mode_ = mode;
    // The grid layout and the reader's limits are kept per table code.
    BillTableCode = Kind == TItemKind::Book ? t.Book : t.Table;
    LbQty->SetCaption(t.CountLabel);
    // On the first show the save button gets its own borrow caption instead of the table's.
    BtSave->SetCaption(initial ? "确定借书(F2/Enter)" : t.SaveCaption);
    DBGrid1->SetHint(t.GridHint);
}

void TLendingDesk::InitForm() {
    TMDIBase::InitForm();
    // Later shows (the main window raising an open desk) keep the mode and
    // the bill the operator is working on.
    if (started_) return;
    // The flag is set before the setup, so a repeated InitForm leaves the mode alone.
    started_ = true;
    setModeTexts(dmBorrow, true);
    SetupColumns(BillTableCode);
}

void TLendingDesk::SetMode(TDeskMode mode) {
    // Checking a radio button below can fire its OnClick, which calls SetMode again. This flag
    // turns that nested call into a no-op.
    if (switching_) return;
    if (Kind == TItemKind::Periodical && mode == dmRenew) return;
    switching_ = true;
    // The guard is reset even if a later step throws.
    ScopeExit restore([&] { switching_ = false; });
    (mode == dmBorrow ? Rb1 : mode == dmRenew ? Rb2 : Rb3)->SetChecked(true);
    setModeTexts(mode, false);
    // Switching mode clears the bill and then lays the grid out for the new mode's table code.
    BtClearClick(this);
    SetupColumns(BillTableCode);
}

// The reader is the only bound value. Each query keeps the still-open loans together with the
// lines of the current mode: new loans when lending, renewed lines when renewing, new returns when
// returning. The periodical desk uses its borrow query for every mode except return. Queries for
// renewal and return also fetch ExceedDay and ExceedFund.
TBoundSql TLendingDesk::BillStatement(const std::string& reader) const {
    TBoundSql s;
    s.Values = {reader};
    if (Kind == TItemKind::Periodical) {
        if (Mode() == dmReturn)
            s.Text = "select a.code,a.Rcode,a.BorrowDate,a.ReturnDate,a.State,b.Name,b.Bookprice,b.Writer,b.Sortcode,"
                     "a.ExceedDay,a.ExceedFund,b.Orderyear,b.PeriodNo,b.ZPeriodNo,b.PeriodSt  from Borrowinfo1 a left "
                     "join Magzinfo b on a.code=b.code  where (a.State='新还' or a.State='未还') and Rcode=?";
        else
            s.Text = "select a.code,a.Rcode,a.BorrowDate,a.ReturnDate,a.State,b.Name,b.Bookprice,b.Writer,b.Sortcode,"
                     "b.Orderyear,b.PeriodNo,b.ZPeriodNo,b.PeriodSt  from Borrowinfo1 a left join Magzinfo b on "
                     "a.code=b.code  where (a.State='新借'or a.State='未还') and Rcode=?";
        return s;
    }
    if (Mode() == dmBorrow) {
        s.Text = "select a.code,a.Rcode,a.BorrowDate,a.ReturnDate,a.RenewTimes,a.RenewDate,a.State,b.Name,b.Bookprice,"
                 "b.Publisher,b.Sortcode  from Borrowinfo a left join Bookinfo b on a.code=b.code  where "
                 "(a.State='新借'or a.State='未还') and Rcode=?";
        return s;
    }
    const std::string head =
        "select a.code,a.Rcode,a.BorrowDate,a.ReturnDate,a.RenewTimes,a.RenewDate,a.State,b.Name,b.Bookprice,"
        "b.Publisher,b.Sortcode,a.ExceedDay,a.ExceedFund  from Borrowinfo a left join Bookinfo b on a.code=b.code  "
        "where ";
    s.Text = head + (Mode() == dmRenew ? "(a.State='续借' or a.State='未还') and Rcode=?"
                                       : "(a.State='新还' or a.State='未还') and Rcode=?");
    return s;
}

void TLendingDesk::LoadReader() {
    TMDIBase::LoadReader();
    BillSql = BillStatement(EditRCode->Text());
    AdoqData->SetStatement(BillSql);
    AdoqData->Open();
    // Prices read as money beside the fines.
    if (TField* price = AdoqData->FindField("Bookprice")) price->SetDisplayFormat("0.00");
    // Only when lending does the loaded row count become the reader's loan count. CheckBorrow
    // measures this count against the limit.
    if (Mode() == dmBorrow) LoanCount = AdoqData->RecordCount();
}

void TLendingDesk::AddItem() {
    switch (Mode()) {
    case dmBorrow: AddBorrowLine(); break;
    case dmRenew: AddRenewLine(); break;
    case dmReturn: AddReturnLine(); break;
    }
}

bool TLendingDesk::CanSave() {
    if (EditRCode->Text().empty()) {
        ShowInfoBox("请输入读者编号,否则不能存盘!");
        return false;
    }
    if (BillEmpty() || !hasLineToSave()) {
        ShowInfoBox("请输入借书明细资料,否则不能存盘!");
        return false;
    }
    return true;
}

// The reader's loaded loans alone are no bill in any mode: saving them
// would report loans, renewals or returns that never happened (and, when
// lending, count a bill), then clear the desk as after a real save.
bool TLendingDesk::hasLineToSave() const {
    // A bill counts as savable when at least one line carries the state that the current mode
    // itself writes.
    for (const TBillLine& line : CollectBill().Lines) {
        switch (Mode()) {
        case dmBorrow:
            if (line.State == CircWord::NewLoan || line.State == CircWord::Reserved) return true;
            break;
        case dmRenew:
            if (line.State == CircWord::Renewed) return true;
            break;
        case dmReturn:
            if (line.State == CircWord::NewReturn) return true;
            break;
        }
    }
    return false;
}

void TLendingDesk::BtSaveClick(TObject* Sender) {
    // The base save runs first, then the save for the current mode. Clearing afterwards leaves the
    // desk ready for the next bill.
    TMDIBase::BtSaveClick(Sender);
    switch (Mode()) {
    case dmBorrow: SaveBorrowBill(); break;
    case dmRenew: SaveRenewBill(); break;
    case dmReturn: SaveReturnBill(); break;
    }
    BtClearClick(Sender);
}

void TLendingDesk::BtClearClick(TObject* Sender) {
    TMDIBase::BtClearClick(Sender);
    // When lending, the next bill starts from the reader. For renewal and return it starts from
    // the item code, because findLoanForScan can find the reader from that.
    TEdit* target = Mode() == dmBorrow ? EditRCode : EditBCode;
    if (target->CanFocus()) target->SetFocus();
}

// The bill is re-sorted by state after every line it changes.
void TLendingDesk::resortBill() { AdoqData->SetSort("State DESC"); }

bool TLendingDesk::locateLine(const std::string& code) {
    // This returns false while the bill is not open. On a case-insensitive match it also moves the
    // cursor to that line.
    return AdoqData->Active() && AdoqData->Locate("code", Variant(code), loCaseInsensitive);
}

void TLendingDesk::appendLine(const std::string& code, const char* state, const TItemInfo& item, bool withDueDate) {
    // Fields missing from the current query are skipped, because the book and periodical queries
    // carry different item columns.
    auto set = [this](const char* name, const std::string& v) {
        if (TField* f = AdoqData->FindField(name)) f->SetAsString(v);
    };
    AdoqData->Append();
    set("code", code);
    set("Rcode", EditRCode->Text());
    set("State", state);
    // BorrowDate and Bookprice are looked up by FieldByName, so every bill query must contain
    // them.
    AdoqData->FieldByName("BorrowDate")->SetAsDateTime(BusinessDate);
    set("Name", item.Name);
    if (Kind == TItemKind::Book) {
        set("Publisher", item.Publisher);
    } else {
        set("Writer", item.Writer);
        set("PeriodNo", item.PeriodNo);
        set("Orderyear", item.Orderyear);
        set("ZPeriodNo", item.ZPeriodNo);
        set("PeriodSt", item.PeriodSt);
    }
    AdoqData->FieldByName("Bookprice")->SetAsCurrency(item.Price);
    // Reserved lines get no due date.
    if (withDueDate) AdoqData->FieldByName("ReturnDate")->SetAsDateTime(DueDate(BusinessDate, LoanDays));
    AdoqData->Post();
    resortBill();
}

void TLendingDesk::AddBorrowLine() {
    const std::string K = EditBCode->Text();
    // If the bill is not open yet, the reader's loans are loaded first, so the count and the
    // in-bill check see them.
    if (!AdoqData->Active()) LoadReader();
    TBorrowScan scan;
    scan.Code = K;
    scan.Reader = EditRCode->Text();
    scan.LoanCount = LoanCount;
    scan.LoanLimit = LoanLimit;
    scan.ReaderIsLimit = ReaderIsLimit;
    // InBill also leaves the cursor on any line that already has this code.
    scan.InBill = locateLine(K);
    TItemInfo item;
    const TBorrowVerdict v = CheckBorrow(Conn(), Kind, scan, item);
    switch (v) {
    case TBorrowVerdict::AskLendAgain:
        if (Application->MessageBox("这本书已经借过了,是否再借一次？", "提示！",
                                    MB_OKCANCEL | MB_ICONQUESTION | MB_TYPEAHEAD) != IDOK)
            RefuseItem("");
        // A lend-again that the operator confirms goes on as an ordinary lend.
        [[fallthrough]];
    case TBorrowVerdict::Lend:
        appendLine(K, CircWord::NewLoan, item, true);
        // The count grows with each lend, so the next scan on the same bill is checked against the
        // limit including this item.
        ++LoanCount;
        SetQtyValue(QtyValue() + 1);
        break;
    case TBorrowVerdict::AskReserve:
        if (Application->MessageBox("这本书被借出了,应还日为" + item.OpenLoanDue + ",是否预约？", "提示！",
                                    MB_YESNO | MB_ICONQUESTION | MB_TYPEAHEAD) != IDYES)
            RefuseItem("");
        // A reservation adds a line but raises neither the loan count nor the quantity.
        appendLine(K, CircWord::Reserved, item, false);
        break;
    default: RefuseItem(BorrowRefusalText(v, LoanLimit));
    }
    // The code box is emptied after every scan, ready for the next code.
    EditBCode->SetText("");
}

// With a reader entered, the item must be on loan to that reader. Without one, the borrower is
// found from the code and loaded.
void TLendingDesk::findLoanForScan(const std::string& code) {
    auto refuse = [this](const std::string& text) {
        ShowInfoBox(text);
        EditBCode->SetText("");
        if (EditBCode->CanFocus()) EditBCode->SetFocus();
        // Abort ends the caller's handling of the scan silently, after the message has been shown.
        Abort();
    };
    const std::string R = EditRCode->Text();
    if (!R.empty()) {
        if (!FindOpenLoan(Conn(), Kind, code, R).Found) refuse("此读者还未借出此书,请重新输入!");
        return;
    }
    const TOpenLoan loan = FindOpenLoan(Conn(), Kind, code, "");
    if (!loan.Found) refuse(Mode() == dmRenew ? "此书未被借出,请重新输入!" : "此书还未借出,请重新输入!");
    EditRCode->SetText(loan.Reader);
    LoadReader();
}

void TLendingDesk::markRenewed() {
    AdoqData->Edit();
    AdoqData->FieldByName("State")->SetAsString(CircWord::Renewed);
    AdoqData->FieldByName("RenewDate")->SetAsDateTime(BusinessDate);
    // The new due date is counted from the business date, not from the old due date.
    AdoqData->FieldByName("ReturnDate")->SetAsDateTime(DueDate(BusinessDate, LoanDays));
    AdoqData->Post();
    SetQtyValue(QtyValue() + 1);
    resortBill();
}

void TLendingDesk::markReturned() {
    // The old due date is read before it is overwritten with the business date, because the
    // overdue days are counted from it.
    const TDateTime due = AdoqData->FieldByName("ReturnDate")->AsDateTime();
    const int days = OverdueDays(due, BusinessDate);
    AdoqData->Edit();
    AdoqData->FieldByName("State")->SetAsString(CircWord::NewReturn);
    AdoqData->FieldByName("ExceedDay")->SetAsInteger(days);
    AdoqData->FieldByName("ExceedFund")
        ->SetAsCurrency(OverdueFine(days, Kind == TItemKind::Book ? PerFine : PerFine1, IfFine));
    AdoqData->FieldByName("ReturnDate")->SetAsDateTime(BusinessDate);
    AdoqData->Post();
    SetQtyValue(QtyValue() + 1);
    resortBill();
}

void TLendingDesk::AddRenewLine() {
    const std::string K = EditBCode->Text();
    // This makes sure the borrowing reader is loaded before the renewal check.
    findLoanForScan(K);
    int renewTimes = 0;
    switch (CheckRenew(Conn(), Kind, K, EditRCode->Text(), BusinessDate, RenewLimit, renewTimes)) {
    case TRenewVerdict::NotLent: RefuseItem("此书未被借出,请重新输入!");
    case TRenewVerdict::ReservedByOther: RefuseItem("此书已经被他人预约,不能续借!");
    case TRenewVerdict::Overdue: RefuseItem("此书已经超期,不能续借!");
    case TRenewVerdict::LimitReached: RefuseItem("此书已经续借" + IntToStr(renewTimes) + "次,不能续借了!");
    case TRenewVerdict::Renew: break;
    }
    if (!locateLine(K)) RefuseItem("");
    // A line that is already renewed is not renewed again by a second scan.
    if (AdoqData->FieldByName("State")->AsString() != CircWord::Renewed) markRenewed();
    EditBCode->SetText("");
}

void TLendingDesk::AddReturnLine() {
    const std::string K = EditBCode->Text();
    findLoanForScan(K);
    if (!locateLine(K)) RefuseItem("");
    // A line that is already returned is not returned or fined a second time.
    if (AdoqData->FieldByName("State")->AsString() != CircWord::NewReturn) markReturned();
    EditBCode->SetText("");
}

void TLendingDesk::DBGrid1DblClick(TObject*) {
    if (BillEmpty()) return;
    const std::string state = AdoqData->FieldByName("State")->AsString();
    // Reserved lines do nothing on double-click in any mode.
    if (state == CircWord::Reserved) return;
    switch (Mode()) {
    case dmBorrow: {
        std::unique_ptr<TFrmFindHuanDate> picker(new TFrmFindHuanDate(this));
        picker->ChosenDate = AdoqData->FieldByName("ReturnDate")->AsString();
        picker->ShowModal();
        TDateTime due;
        // A cancelled picker or an unparsable date leaves the due date as it was.
        if (picker->ChosenDate.empty() || !TryStrToDate(picker->ChosenDate, due)) return;
        // The chosen date is checked against the line's borrow date before it is written.
        const std::string refusal = DueDateRefusal(AdoqData->FieldByName("BorrowDate")->AsDateTime(), due);
        if (!refusal.empty()) {
            ShowInfoBox(refusal);
            return;
        }
        if (AdoqData->State() != dsEdit) AdoqData->Edit();
        AdoqData->FieldByName("ReturnDate")->SetAsDateTime(due);
        AdoqData->Post();
        break;
    }
    case dmRenew: {
        if (state == CircWord::Renewed) return;
        int renewTimes = 0;
        const std::string K = AdoqData->FieldByName("code")->AsString();
        // The line's position is saved before any message box, and the cursor goes back to it
        // before marking, so the double-clicked line is the one renewed.
        const TBookmark line = AdoqData->GetBookmark();
        const TRenewVerdict v = CheckRenew(Conn(), Kind, K, EditRCode->Text(), BusinessDate, RenewLimit, renewTimes);
        if (v == TRenewVerdict::NotLent) ShowInfoBox("此书未被借出,请重新输入!");
        if (v == TRenewVerdict::ReservedByOther) ShowInfoBox("此书已经被预约,不能续借!");
        if (v == TRenewVerdict::Overdue) ShowInfoBox("此书已经超期,不能续借!");
        if (v == TRenewVerdict::LimitReached) ShowInfoBox("此书已经续借" + IntToStr(renewTimes) + "次,不能续借了!");
        // Any verdict other than Renew stops here, after its message.
        if (v != TRenewVerdict::Renew) Abort();
        AdoqData->GotoBookmark(line);
        markRenewed();
        break;
    }
    case dmReturn:
        if (state == CircWord::NewReturn) return;
        // The fine follows the fine setting here as for a scanned return.
        markReturned();
        break;
    }
}

void TLendingDesk::N1Click(TObject*) {
    // Lines can be deleted only while lending.
    if (Mode() == dmBorrow) DeleteBillLine();
}

void TLendingDesk::SbtBookClick(TObject*) {
    // Lending needs the reader first. Renewal and return can find the reader from the picked code.
    if (Mode() == dmBorrow && EditRCode->Text().empty()) {
        ShowInfoBox("请先输入读者编号!");
        return;
    }
    const std::string code = PickItem();
    if (code.empty()) return;
    EditBCode->SetText(code);
    if (EditBCode->CanFocus()) EditBCode->SetFocus();
    // A picked code goes through the same AddItem path as a scanned one.
    AddItem();
}

std::string TLendingDesk::PickItem() {
    std::unique_ptr<TFrmFindCode> find(Kind == TItemKind::Book ? static_cast<TFrmFindCode*>(new TFrmFindBook(this))
                                                               : new TFrmFindMagz(this));
    find->ShowModal();
    // An empty code leaves the desk unchanged in SbtBookClick.
    return find->ChosenCode;
}

// The list shows the reservations of the reader in the reader box.
void TLendingDesk::SbtDestClick(TObject*) { ShowReservationList(Kind, ReservationListSql(Kind, EditRCode->Text())); }

void TLendingDesk::SaveBorrowBill() {
    // The bill is collected before RunSave, and the message reports the quantity shown in the box.
    const TBill bill = CollectBill();
    RunSave([&] { ::SaveBorrowBill(Conn(), bill); });
    ShowInfoBox(EditRName->Text() + "借书成功,本次借出" + EditQty->Text() + "本！");
}

void TLendingDesk::SaveRenewBill() {
    const TBill bill = CollectBill();
    RunSave([&] { ::SaveRenewBill(Conn(), bill); });
    ShowInfoBox(EditRName->Text() + "续借成功,本次续借" + EditQty->Text() + "本！");
}

void TLendingDesk::SaveReturnBill() {
    const TBill bill = CollectBill();
    std::vector<std::string> returned;
    // The save returns the codes it took back, and only those are checked for waiting
    // reservations.
    RunSave([&] { returned = ::SaveReturnBill(Conn(), bill); });
    ShowInfoBox(EditRName->Text() + "还书成功,本次还书" + EditQty->Text() + "本！");
    if (!HasWaitingReservations(Conn(), Kind, returned)) return;
    // The next code, scanned while the box was up, belongs to the desk: the
    // list opens once it has been taken there, or it would search the list.
    CallAfterHeldKeys(this, [kind = Kind, sql = ReservationsOfCodesSql(Kind, returned)] {
        ShowReservationList(kind, sql);
    });
}
