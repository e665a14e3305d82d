// The holdings by class; see uQryBookDataS.h.
#include "app/queries/uQryBookDataS.h"

#include "Build.h"
#include "Buttons.h"
#include "app/queries/ClassBox.h"
#include "app/queries/MoneyColumns.h"
#include "ExtCtrls.h"
#include "app/queries/QueryConditions.h"
#include "StdCtrls.h"
#include "gridlib/grid/DBGridEh.h"
#include "app/core/uGlobal.h"

// False selects the book tables; the periodical twin calls the protected constructor with true.
TFrmQryBookDataS::TFrmQryBookDataS(TComponent* AOwner) : TFrmQryBookDataS(AOwner, false) {}

TFrmQryBookDataS::TFrmQryBookDataS(TComponent* AOwner, bool periodicals)
    : TMDIBaseQuery(AOwner), Periodicals(periodicals) {
    // Name and caption both follow the flag, so the twin gets its own form name and title.
    SetName(periodicals ? "FrmQryMagzDataS" : "FrmQryBookDataS");
    SetCaption(periodicals ? "馆藏期刊分类统计" : "馆藏图书分类统计");
    ADOQueryBill->SetCursorType(ctStatic);
    TBuild b(this);
    auto p = b.In(Panel1);
    p.Add<TLabel>("LbSort").Caption("类别：").At(10, 12);
    EditSort = p.Add<TEdit>("EditSort")
                   .At(50, 8, 120, 21)
                   .OnChange(&TFrmQryBookDataS::EditSortChange)
                   .OnKeyDown(&TFrmQryBookDataS::EditSortKeyDown);
    SpeedButton1 = p.Add<TSpeedButton>("SpeedButton1")
                       .Caption("...")
                       .Hint("点击按钮或按+/F5键选择设定数据")
                       .At(172, 7, 22, 23)
                       .OnClick(&TFrmQryBookDataS::SpeedButton1Click);
    p.Add<TLabel>("LbState").Caption("状态:").At(210, 12);
    CmbState = p.Add<TComboBox>("CmbState").At(246, 8, 90, 21);
    // Nothing is selected here, so CmbState's text starts empty, and that empty text is what
    // BtFindClick hands to ClassHoldingsSql.
    for (const char* s : {"在馆", "外借", "报废"}) CmbState->Items()->Add(s);
    LbCaption->SetVisible(false);
    // The columns are replaced by these four, so their field names must match the columns the
    // holdings statement returns.
    DBGridEh1->Columns()->Clear();
    AddColumns(DBGridEh1, {{"Sortcode", "分类编号", 97},
                           {"SortName", "分类名称", 168},
                           {"BookSum", "金额", 132},
                           {"BookQty", "册数", 130}});
}

void TFrmQryBookDataS::InitForm() {
    TMDIBaseQuery::InitForm();
    // The started_ flag makes the footer sums and the first top-level run happen once, so later
    // InitForm calls keep the current list.
    if (started_) return;
    started_ = true;
    SumFooters({"BookQty", "BookSum"});
    BtFindClick(BtFind);
}

void TFrmQryBookDataS::BtFindClick(TObject*) {
    // A code no class has leaves an empty key, and the classes whose
    // parent is empty are listed, as for any other key.
    const std::string parent = EditSort->Text().empty() ? std::string("00") : EditSort->Hint();
    // With an empty box the parent is "00", which lists the top level. Otherwise the parent is the
    // class key that EditSortChange last stored in the box's Hint.
    RunQuery(ClassHoldingsSql(Periodicals, parent, CmbState->Text()));
    ShowMoneyAsMoney(ADOQueryBill);
}

void TFrmQryBookDataS::SpeedButton1Click(TObject*) { PickClassInto(this, EditSort); }

// Every edit recomputes the key into Hint, so the key always matches the text as typed.
void TFrmQryBookDataS::EditSortChange(TObject*) { EditSort->SetHint(ClassKeyOf(EditSort->Text())); }

void TFrmQryBookDataS::EditSortKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
    if (Key == VK_F5 || Key == VK_ADD) {
        // Zeroing Key keeps the F5 or + press from also going on to the edit itself.
        Key = 0;
        SpeedButton1Click(SpeedButton1);
        return;
    }
    // Every other key goes to the form's own key handling.
    FormKeyDown(Sender, Key, Shift);
}
