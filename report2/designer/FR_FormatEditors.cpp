/*
 * Builds the three settings dialogs. The format dialog decodes FormatCode into its category and
 * row lists on show, and refreshes the number boxes on each click. It packs the boxes back into
 * FormatCode only when an OK close passes its checks. The highlight dialog keeps FontColor and
 * BackColor in step with its colour and radio buttons. The tag dialog copies a view's Tag in
 * before its modal run and out after it. The expression buttons go through BuildExpression, which
 * uses ExpressionBuilderHook when it is set and the built-in builder otherwise.
 */
#include "report2/designer/FR_FormatEditors.h"

#include "Application.h"
#include "Build.h"
#include "Dialogs.h"
#include "Gbk.h"
#include "SysUtils.h"
#include "designkit/DesignKit.h"
#include "report2/designer/FR_Expr.h"
#include "report2/designer/FR_ExprSource.h"
#include "report2/designer/FR_FrameToolbar.h"
#include "report2/model/FR_Designer.h"

std::function<bool(std::string& text)> ExpressionBuilderHook;

// A condition or a tag takes the builder's text as written, unbracketed.
bool BuildExpression(std::string& text) {
    // A set hook replaces the built-in builder entirely. The built-in one gets a source with no
    // report of its own, which serves CurrentReport.
    if (ExpressionBuilderHook) return ExpressionBuilderHook(text);
    return frEditExpression(TfrExprSource(nullptr), text);
}

namespace {

// These are listed in category-code order, so a CatLB index is the category number stored in
// FormatCode.
const char* const kCategories[] = {"文本", "数字", "日期", "时间", "布尔"};

void enable(std::initializer_list<TControl*> controls, bool on) {
    for (TControl* c : controls) c->SetEnabled(on);
}

} // namespace

// ------------------------------------------------------------ format

const std::vector<std::string>& FormatRowTexts(int category) {
    // There is one list per category 0 to 4. In each of the last four, row 4 (自定义) is the custom
    // format.
    static const std::vector<std::string> rows[] = {
        {"[无]"},
        {"1234,5", "1234,50", "1 234,5", "1 234,50", "自定义"},
        {"98.11.15", "1998.11.15", "1998年11月15日", "1998年11月15日", "自定义"},
        {"02:43:35", "2:43:35", "02:43", "2:43", "自定义"},
        {"0;1", "否;是", "_;x", "假;真", "自定义"},
    };
    // Any other category falls back to the text list. Example: category 7 or -1 gives the single
    // row [无].
    return rows[category >= 0 && category <= 4 ? category : 0];
}

TfrFmtForm::TfrFmtForm() : TForm(nullptr) {
    SetName("frFmtForm");
    SetCaption("变量格式");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(330);
    SetClientHeight(262);
    TBuild<TForm> b(this);
    CatLB = b.Add<TListBox>("CatLB").At(8, 8, 100, 140);
    TypeLB = b.Add<TListBox>("TypeLB").At(116, 8, 206, 140);
    Label1 = b.Add<TLabel>("Label1").Caption("小数位(&D)").At(8, 160);
    DecEdit = b.Add<TEdit>("DecEdit").Text("0").At(120, 156, 60, 21);
    Label2 = b.Add<TLabel>("Label2").Caption("小数位分隔符(&s)").At(8, 186);
    SplEdit = b.Add<TEdit>("SplEdit").At(120, 182, 30, 21);
    SplEdit->SetMaxLength(1);
    Label3 = b.Add<TLabel>("Label3").Caption("自定义格式(&f)").At(8, 212);
    FormatEdit = b.Add<TEdit>("FormatEdit").At(120, 208, 202, 21);
    Label1->SetFocusControl(DecEdit);
    Label2->SetFocusControl(SplEdit);
    Label3->SetFocusControl(FormatEdit);
    // The separator is one character: entering the box selects it whole.
    SplEdit->OnEnter = [this](TObject*) { SplEdit->SelectAll(); };
    auto [ok, cancel] =
        b.OkCancel<TButton>({"BtnOk", "确认", 166, mrOk}, {"BtnCancel", "取消", 247, mrCancel}, 234, 75, 25);
    BtnOk = ok;
    BtnCancel = cancel;
    BtnOk->SetDefault(true);
    // Picking a category rebuilds the rows and selects the first one, so the selected row always
    // belongs to the category shown.
    CatLB->OnClick = [this](TObject*) {
        fillRows(CatLB->ItemIndex());
        TypeLB->SetItemIndex(0);
        updateControls();
    };
    TypeLB->OnClick = [this](TObject*) { updateControls(); };
    // Only an OK close is checked. A refused box keeps the dialog open, and Cancel leaves
    // FormatCode and FormatText untouched.
    OnCloseQuery = [this](TObject*, bool& canClose) {
        if (ModalResult() == mrOk) canClose = takeBoxes();
    };
}

// TypeLB lines and rows_ stay index-aligned: an empty text gets no line, and rows_ keeps the true
// row number of each line.
void TfrFmtForm::fillRows(int category) {
    TypeLB->Items()->Clear();
    rows_.clear();
    const std::vector<std::string>& rows = FormatRowTexts(category);
    for (size_t k = 0; k < rows.size(); ++k)
        if (!rows[k].empty()) {
            TypeLB->Items()->Add(rows[k]);
            rows_.push_back(int(k));
        }
}

void TfrFmtForm::DoShow() {
    TForm::DoShow();
    CatLB->Items()->Clear();
    for (const char* c : kCategories) CatLB->Items()->Add(c);
    // Bits 24 to 27 hold the category and bits 16 to 23 the row. Example: 0x01020000 gives
    // category 1 (number) and row 2, so "1 234,5" is selected.
    const int category = (FormatCode >> 24) & 0x0F;
    CatLB->SetItemIndex(category <= 4 ? category : 0);
    fillRows(CatLB->ItemIndex());
    const int row = (FormatCode >> 16) & 0xFF;
    // A stored row that is not among rows_ leaves the first line selected.
    int at = 0;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i] == row) at = int(i);
    TypeLB->SetItemIndex(at);
    updateControls();
    SetActiveControl(CatLB);
}

void TfrFmtForm::updateControls() {
    // Only the number category has decimals and a separator. The boxes are refilled from
    // FormatCode on every click, so changing the row or category shows the stored values again.
    const bool number = CatLB->ItemIndex() == 1;
    enable({Label1, DecEdit, Label2, SplEdit}, number);
    if (number) {
        DecEdit->SetText(IntToStr((FormatCode >> 8) & 0xFF));
        const char separator = char(FormatCode & 0xFF);
        SplEdit->SetText(separator ? GbkToUtf8(std::string(1, separator)) : std::string());
    } else {
        DecEdit->SetText("");
        SplEdit->SetText("");
    }
    const int i = TypeLB->ItemIndex();
    // The index check covers no selection (-1); row 4 is the custom row.
    const bool custom = i >= 0 && i < int(rows_.size()) && rows_[size_t(i)] == 4;
    enable({Label3, FormatEdit}, custom);
    // The custom text shows only for the custom row, and only then does takeBoxes write it back.
    FormatEdit->SetText(custom ? FormatText : std::string());
}

bool TfrFmtForm::takeBoxes() {
    // Shows the reason, puts the caret back in the box with its text selected, and returns false
    // so the close is refused.
    auto refuse = [](TEdit* box, const std::string& why) {
        Application->MessageBox(why, "错误", MB_OK | MB_ICONERROR);
        if (box->CanFocus()) box->SetFocus();
        box->SelectAll();
        return false;
    };
    // Decimals and separator have 8 bits each: a larger number or a wider
    // character would spill into the row and the category.
    double decimals = 0;
    // A disabled decimals box, which means any category but number, stores 0 decimals.
    if (DecEdit->Enabled() && !designkit::TypedNumber(DecEdit->Text(), false, 0, 255, decimals))
        return refuse(DecEdit, designkit::WholeRangeText("小数位", 0, 255));
    // An empty box stores ','. This is also what every non-number category stores, because
    // updateControls empties the box there.
    int separator = ',';
    const std::string s = SplEdit->Text();
    if (!s.empty()) {
        const std::string gbk = Utf8ToGbk(s);
        // Both tests are needed: several ASCII characters fail the first, and a single character
        // that takes two GBK bytes fails the second.
        if (Utf8Length(s) != 1 || gbk.size() != 1) return refuse(SplEdit, "小数位分隔符必须是一个单字节字符.");
        // Going through uint8_t keeps a byte of 0x80 or above from being sign-extended into the
        // row and category bits.
        separator = uint8_t(gbk[0]);
    }
    // With nothing selected the category is 0. Example: category 1, row 2, 2 decimals and ',' pack
    // to 0x0102022C.
    const int category = std::max(0, CatLB->ItemIndex());
    const int i = TypeLB->ItemIndex();
    const int row = i >= 0 && i < int(rows_.size()) ? rows_[size_t(i)] : 0;
    FormatCode =
        int32_t((uint32_t(category) << 24) | (uint32_t(row) << 16) | (uint32_t(decimals) << 8) | uint32_t(separator));
    // A disabled format box keeps the previous FormatText.
    if (FormatEdit->Enabled()) FormatText = FormatEdit->Text();
    return true;
}

// ------------------------------------------------------------ highlight

TfrHilightForm::TfrHilightForm() : TForm(nullptr) {
    SetName("frHilightForm");
    SetCaption("条件高亮度");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(290);
    SetClientHeight(232);
    TBuild<TForm> b(this);
    TGroupBox* condition = b.Add<TGroupBox>("GroupBox3").Caption("条件(&C)").At(8, 4, 274, 52);
    Edit1 = b.In(condition).Add<TfrComboEdit>("Edit1").At(10, 6, 254, 21);
    Edit1->SetButtonHint("插入表达式");
    // The builder starts from the condition as written, and on OK its result replaces the
    // condition whole.
    Edit1->OnButtonClick = [this](TObject*) {
        std::string e = Edit1->GetText();
        if (BuildExpression(e)) Edit1->SetText(e);
    };
    TGroupBox* font = b.Add<TGroupBox>("GroupBox1").Caption("字体").At(8, 60, 134, 130);
    SpeedButton1 = b.In(font).Add<TSpeedButton>("SpeedButton1").Caption("颜色(&o)...").At(10, 6, 114, 24);
    CB1 = b.In(font).Add<TCheckBox>("CB1").Caption("粗体(&B)").At(12, 36, 110, 20);
    CB2 = b.In(font).Add<TCheckBox>("CB2").Caption("斜体(&I)").At(12, 60, 110, 20);
    CB3 = b.In(font).Add<TCheckBox>("CB3").Caption("下划线(&U)").At(12, 84, 110, 20);
    TGroupBox* back = b.Add<TGroupBox>("GroupBox2").Caption("背景").At(148, 60, 134, 130);
    RB1 = b.In(back).Add<TRadioButton>("RB1").Caption("透明(&T)").At(12, 8, 110, 20);
    RB2 = b.In(back).Add<TRadioButton>("RB2").Caption("其它(&h)").At(12, 32, 110, 20);
    SpeedButton2 = b.In(back).Add<TSpeedButton>("SpeedButton2").Caption("颜色(&l)...").At(10, 58, 114, 24);
    // frClNone is not a dialog colour, so the dialog opens on white. Cancel leaves both the colour
    // and the button unchanged.
    auto pick = [this](TSpeedButton* button, TColor& color) {
        TColorDialog dlg(this);
        dlg.SetColor(color == frClNone ? TColor(0xFFFFFF) : color);
        if (!dlg.Execute()) return;
        color = dlg.Color();
        TfrFrameToolbar::ShowColor(button, color);
    };
    SpeedButton1->OnClick = [this, pick](TObject*) { pick(SpeedButton1, FontColor); };
    SpeedButton2->OnClick = [this, pick](TObject*) { pick(SpeedButton2, BackColor); };
    RB1->OnClick = [this](TObject*) { radioRule(); };
    RB2->OnClick = [this](TObject*) { radioRule(); };
    auto [ok, cancel] =
        b.OkCancel<TButton>({"BtnOk", "确认", 126, mrOk}, {"BtnCancel", "取消", 207, mrCancel}, 200, 75, 25);
    BtnOk = ok;
    BtnCancel = cancel;
    BtnOk->SetDefault(true);
}

void TfrHilightForm::DoShow() {
    TForm::DoShow();
    TfrFrameToolbar::ShowColor(SpeedButton1, FontColor);
    TfrFrameToolbar::ShowColor(SpeedButton2, BackColor);
    (BackColor == frClNone ? RB1 : RB2)->SetChecked(true);
    radioRule();
}

// Transparent is no colour to pick.
void TfrHilightForm::radioRule() {
    // Choosing transparent clears BackColor at once, so an earlier pick is dropped. Choosing 其它
    // keeps frClNone until a colour is picked.
    SpeedButton2->SetEnabled(RB2->Checked());
    if (RB1->Checked()) {
        BackColor = frClNone;
        TfrFrameToolbar::ShowColor(SpeedButton2, BackColor);
    }
}

// ------------------------------------------------------------ tag

TfrAttrEditorForm::TfrAttrEditorForm() : TForm(nullptr) {
    SetName("frAttrEditorForm");
    SetCaption("对象tag");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(340);
    SetClientHeight(104);
    TBuild<TForm> b(this);
    GB1 = b.Add<TGroupBox>("GB1").At(8, 4, 324, 56);
    Edit1 = b.In(GB1).Add<TfrComboEdit>("Edit1").At(10, 8, 304, 21);
    Edit1->SetButtonHint("插入表达式");
    Edit1->OnButtonClick = [this](TObject*) {
        // The builder starts empty; what it gives goes in at the caret.
        std::string e;
        // An empty result or Cancel leaves the text as it was.
        if (BuildExpression(e) && !e.empty()) Edit1->SetSelText(e);
    };
    auto [ok, cancel] =
        b.OkCancel<TButton>({"BtnOk", "确认", 176, mrOk}, {"BtnCancel", "取消", 257, mrCancel}, 70, 75, 25);
    BtnOk = ok;
    BtnCancel = cancel;
    BtnOk->SetDefault(true);
}

int TfrAttrEditorForm::EditTag(TfrView* view) {
    // With no view, nothing is shown and the result is mrCancel.
    if (!view) return mrCancel;
    Edit1->SetText(view->Tag);
    SetActiveControl(Edit1);
    const int r = ShowModal();
    if (r == mrOk) {
        // Undo is recorded only on OK and before the Tag changes. Without a current designer, the
        // Tag still changes but no undo step is recorded.
        if (CurrentDesigner) CurrentDesigner->RecordUndo();
        view->Tag = Edit1->GetText();
    }
    return r;
}
