// Clearing old data; see uClearData.h.
#include "app/admin/uClearData.h"

#include "Build.h"
#include "Buttons.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/core/uDMData.h"
#include "app/core/uGlobal.h"

namespace {
// Background of the window and of the date panel, set in InitForm.
constexpr TColor Cream = RGB(255, 242, 222);

// The Everything scope's statements in the order they run. ClearDataSteps takes the first 21
// entries, which is all of them.
const char* const everything[] = {
    "Delete from bookInfo ",    "Delete from Bookattch  ", "Delete from Bookgrade ",    "Delete from Booklang ",
    "Delete from Bookposi ",    "Delete from BookPrint ",  "Delete from BookReject ",   "Delete from BookRemark ",
    "Delete from bookshort ",   "Delete from Booksize ",   "Delete from Booksupplier ", "Delete from borrowInfo ",
    "Delete from readerInfo ",  "Delete from ReaderAddr ", "Delete from Readerdept ",   "Delete from ReaderRemark ",
    "Delete from readerType ",  "Delete from Magzinfo ",   "Delete from MagzOrder ",    "Delete from MagzReject ",
    "Delete from borrowinfo1 ",
};
} // namespace

std::vector<TClearStep> ClearDataSteps(TClearScope scope, TDateTime from, TDateTime to) {
    std::vector<TClearStep> steps;
    switch (scope) {
    case TClearScope::Everything:
        // Progress is 20 for the first six statements, 40 for the next eight and 60 for the last
        // seven. For example, i = 5 gives 20, i = 6 gives 40 and i = 14 gives 60. None of these
        // statements has bound values.
        for (int i = 0; i < 21; ++i) steps.push_back({i < 6 ? 20 : i < 14 ? 40 : 60, {everything[i], {}}});
        break;
    // The loan rows are deleted first, then the items and readers those loans marked are reset.
    // Every step shows progress 40.
    case TClearScope::AllLoans:
        for (const char* sql : {"Delete from borrowInfo ", "Delete from borrowInfo1 ",
                                "update Bookinfo set isout='',Borrowman='' where isout='外借'",
                                "update magzinfo set isout='',Borrowman='' where isout='外借'",
                                // No loan is left, so no reader may stay counted at a limit.
                                "update Readerinfo set BookQty=0,BookQty1=0"})
            steps.push_back({40, {sql, {}}});
        break;
    // Only rows in the returned state are deleted, so open loans and their items' borrowed state
    // are kept. Both loan tables are cleared with the same range.
    case TClearScope::ReturnedLoans:
        // int() drops the time of day. A range from the 3rd at 10:00 to the 5th at 08:00 binds
        // midnight of the 3rd and midnight of the 6th, so returns on the 3rd, 4th and 5th are
        // deleted.
        for (const char* table : {"borrowInfo", "borrowInfo1"})
            steps.push_back(
                {40,
                 // By day: a return at any time of the range's last day is
                 // in the range, so the end is the start of the next day.
                 {std::string("Delete from ") + table + " where State='已还' and ReturnDate>=? and ReturnDate<?",
                  {Variant(TDateTime(int(from))), Variant(TDateTime(int(to) + 1))}}});
        break;
    }
    return steps;
}

// A business date on the 15th gives d = 15, so to is 15 days earlier, the last day of the previous
// month, and from is 30 days before that. Neither keeps a time of day.
void DefaultClearDates(TDateTime businessDate, TDateTime& from, TDateTime& to) {
    Word y, m, d;
    DecodeDate(businessDate, y, m, d);
    to = TDateTime(int(businessDate) - d);
    from = TDateTime(int(to) - 30);
}

// Builds the controls. The returned-loans choice starts checked, so the date range is what the
// window offers first.
TFrmClearData::TFrmClearData(TComponent* AOwner) : TFrmBaseD(AOwner) {
    SetName("FrmClearData");
    SetBorderStyle(bsDialog);
    SetBorderIcons(TBorderIcons{biSystemMenu, biMinimize});
    SetClientWidth(400);
    SetClientHeight(250);

    TBuild b(this);
    Label1 = b.Add<TLabel>("Label1").Caption("注意：  清理数据前请先备份数据。").At(24, 14);
    Radio1 = b.Add<TRadioButton>("Radio1").Caption("清理全部数据资料(包括基础资料和借还数据)").At(24, 40, 340, 20);
    Radio2 = b.Add<TRadioButton>("Radio2").Caption("清理全部业务数据(仅借还数据)").At(24, 64, 340, 20);
    Radio3 = b.Add<TRadioButton>("Radio3").Caption("清理指定日期段的还书数据").At(24, 88, 340, 20);
    Panel1 = b.Add<TPanel>("Panel1").Caption("").At(24, 114, 352, 44);
    auto panel = b.In(Panel1);
    panel.Add<TLabel>("LbFrom").Caption("还书日期 从：").At(8, 15);
    DateFrom = panel.Add<TDateTimePicker>("DateFrom").At(90, 11, 100, 21);
    panel.Add<TLabel>("LbTo").Caption("到：").At(206, 15);
    DateTo = panel.Add<TDateTimePicker>("DateTo").At(236, 11, 100, 21);
    ProgressBar1 = b.Add<TProgressBar>("ProgressBar1")
                       .Set(&TProgressBar::SetMin, 0)
                       .Set(&TProgressBar::SetMax, 100)
                       .At(24, 170, 352, 16)
                       .Visible(false);
    auto [ok, cancel] = b.OkCancel<TBitBtn>({"BitBtn1", "确定", 206}, {"BitBtn2", "取消", 296}, 206, 80, 27);
    BitBtn1 = ok.OnClick(&TFrmClearData::BitBtn1Click);
    BitBtn2 = cancel.OnClick(&TFrmClearData::BitBtn2Click);
    Radio3->SetChecked(true);
}

// Each time the form initialises, the pickers are reset to DefaultClearDates of BusinessDate.
void TFrmClearData::InitForm() {
    TFrmBaseD::InitForm();
    SetCaption("清理数据");
    SetColor(Cream);
    Panel1->SetColor(Cream);
    TDateTime from, to;
    DefaultClearDates(BusinessDate, from, to);
    DateTo->SetDate(to);
    DateFrom->SetDate(from);
}

// Radio1 is tested before Radio2. With neither checked, the scope is ReturnedLoans.
TClearScope TFrmClearData::Scope() const {
    if (Radio1->Checked()) return TClearScope::Everything;
    if (Radio2->Checked()) return TClearScope::AllLoans;
    return TClearScope::ReturnedLoans;
}

// Order of work: range check, confirmation, then the statements. The range check compares whole
// days only, so two times on the same day pass.
void TFrmClearData::BitBtn1Click(TObject*) {
    // A backward range would delete nothing and still be reported cleared.
    if (Scope() == TClearScope::ReturnedLoans && int(DateFrom->Date()) > int(DateTo->Date())) {
        ShowInfoBox("起始日期不能大于终止日期");
        if (DateFrom->CanFocus()) DateFrom->SetFocus();
        return;
    }
    // Nothing of this can be undone but by a backup.
    if (Application->MessageBox("清理后的数据不能恢复,是否确定清理数据？", "提示！",
                                MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) != IDOK)
        return;
    // The statements run on the shared connection, which is opened here if it was closed.
    TADOConnection* c = DMData->ADOConnection1;
    Screen->SetCursor(crHourGlass);
    ProgressBar1->SetPosition(0);
    ProgressBar1->SetVisible(true);
    try {
        if (!c->Connected()) c->Open();
        // Every step runs under this one transaction. An exception from any step skips the commit
        // and goes to the catch, which restores the cursor, reports the failure and hides the bar.
        TTransaction transaction(c);
        for (const TClearStep& step : ClearDataSteps(Scope(), DateFrom->Date(), DateTo->Date())) {
            // The position is set before its statement runs, so the bar shows the stage that is in
            // progress.
            ProgressBar1->SetPosition(step.Progress);
            c->Execute(step.Sql);
        }
        transaction.Commit();
    } catch (const Exception&) {
        Screen->SetCursor(crDefault);
        ShowInfoBox("清理不成功!");
        ProgressBar1->SetVisible(false);
        return;
    }
    // The bar is filled only after the commit has returned.
    ProgressBar1->SetPosition(100);
    ShowInfoBox("清理成功!");
    Screen->SetCursor(crDefault);
    Close();
}

// Closes without touching any data.
void TFrmClearData::BitBtn2Click(TObject*) { Close(); }
