/*
 * Builds the expression editor and the dialogs it opens: field, variable and function pickers,
 * plus a form for a function's arguments. All of them read from one TExprSource. frEditExpression
 * shows TfrExprForm with the old text selected. Its Insert buttons open each picker modally and
 * paste the result at the memo's caret, bracketed where needed; a function with parameters goes on
 * through TfrFuncArgForm. The last data set and variable category chosen live in file-level
 * strings, so they carry over from one opening to the next.
 */
#include "report2/designer/FR_Expr.h"
#include "report2/designer/FR_ExprSource.h"

#include <algorithm>

#include "Application.h"
#include "Build.h"
#include "Dialogs.h"
#include "SysUtils.h"
#include "report2/model/FR_Dictionary.h"

using designkit::BracketIfNeeded;
using designkit::TExprFunction;
using designkit::TExprSource;

namespace {

// What was chosen last, offered first at the next opening.
std::string LastPickerDataSet;
// Written on every close of the variable picker while a category is selected, Cancel included, and
// read back in TfrVarForm::DoShow.
std::string LastVarCategory;

// Always appended as the last category row; systemChosen depends on it staying last.
const char* const kSystemCategory = "系统变量";
// The eight rows shown for the system category; DoClose maps a row index onto SystemVariableNames.
const char* const kSystemShown[] = {"页#", "日期", "时间", "行#", "行 through#", "列#", "当前行#", "总页数"};
const char* const kAllFunctions = "所有函数";

std::string chosen(const TListBox* list) {
    const int i = list->ItemIndex();
    // No selection (-1) gives empty text.
    return i >= 0 ? list->Items()->Strings(i) : std::string();
}

// At most n characters of a UTF-8 text, never half of one.
std::string firstChars(const std::string& s, size_t n) {
    size_t i = 0;
    for (size_t count = 0; i < s.size() && count < n; ++count) {
        // Example with n = 1 on "éa" (bytes C3 A9 61): i moves to 1, the continuation byte A9 is
        // skipped to reach 2, and the count hits 1, so the result is "é" and never a lone C3.
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return s.substr(0, i);
}

template <class F>
std::pair<TButton*, TButton*> okCancel(F* form, int top, int right) {
    // OK sits at right - 158 and Cancel at right - 77, each 75 x 25. Making OK the default lets
    // Enter close the form with mrOk.
    auto [ok, cancel] = TBuild<F>(form).template OkCancel<TButton>(
        {"OkB", "确认", right - 158, mrOk}, {"CancelB", "取消", right - 77, mrCancel}, top, 75, 25);
    ok->SetDefault(true);
    return {ok, cancel};
}

void dialogForm(TForm* f, const char* name, const char* caption, int width, int height) {
    f->SetName(name);
    f->SetCaption(caption);
    f->SetBorderStyle(bsDialog);
    f->SetPosition(poScreenCenter);
    f->SetClientWidth(width);
    f->SetClientHeight(height);
}

} // namespace

std::string frBracketExpression(const std::string& text) {
    if (text.empty()) return text;
    // Example: "Total" becomes "[Total]" and "[Total]" stays as it is. "[a]+[b]" has a second '[',
    // so it becomes "[[a]+[b]]". Empty text stays empty.
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']' && text.find('[', 1) == std::string::npos)
        return text;
    return "[" + text + "]";
}

// ------------------------------------------------------------ field picker

TfrFieldsForm::TfrFieldsForm(const TExprSource& source) : TFieldPicker(source, LastPickerDataSet) {
    dialogForm(this, "frFieldsForm", "插入数据字段", 380, 300);
    TBuild b(this);
    DatasetsLB = b.Add<TListBox>("DatasetsLB").At(8, 8, 176, 250);
    FieldsLB = b.Add<TListBox>("FieldsLB").At(196, 8, 176, 250);
    std::tie(OkB, CancelB) = okCancel(this, 268, 380);
    tieLists(DatasetsLB, FieldsLB);
}

void TfrFieldsForm::DoClose(TCloseAction& action) {
    TFieldPicker::DoClose(action);
    const std::string dataSet = takeDataSet();
    const std::string field = chosenField();
    // The modal result is not checked here, so frPickField tests it instead. FieldText is left as
    // it was when the data set or field is empty.
    if (dataSet.empty() || field.empty()) return;
    // Example: data set "Orders" and field "Cust No" give Orders."Cust No". When a category row is
    // chosen, only the field name is used.
    FieldText = categoryChosen() ? field : dataSet + ".\"" + field + "\"";
}

std::string frPickField(const TExprSource& source) {
    TfrFieldsForm f(source);
    // Cancel gives empty text.
    if (f.ShowModal() != mrOk) return {};
    return f.FieldText;
}

// ------------------------------------------------------------ variable picker

TfrVarForm::TfrVarForm(const TExprSource& source) : TForm(nullptr), source_(source) {
    dialogForm(this, "frVarForm", "变量", 380, 300);
    TBuild b(this);
    CategoryLB = b.Add<TListBox>("CategoryLB").At(8, 8, 176, 250);
    VarLB = b.Add<TListBox>("VarLB").At(196, 8, 176, 250);
    std::tie(OkB, CancelB) = okCancel(this, 268, 380);
    CategoryLB->OnClick = [this](TObject*) { fillVariables(); };
    VarLB->OnDblClick = [this](TObject*) {
        // A double click only closes with OK when a row is selected, so an empty list does
        // nothing.
        if (VarLB->ItemIndex() >= 0) SetModalResult(mrOk);
    };
}

// True when the last row, the system category appended in DoShow, is selected.
bool TfrVarForm::systemChosen() const { return CategoryLB->ItemIndex() == CategoryLB->Items()->Count() - 1; }

void TfrVarForm::DoShow() {
    TForm::DoShow();
    std::vector<std::string> rows = source_.Categories();
    rows.push_back(kSystemCategory);
    designkit::FillList(CategoryLB, rows);
    const int last = CategoryLB->Items()->IndexOf(LastVarCategory);
    // If the remembered category is no longer offered, the first row is selected instead.
    CategoryLB->SetItemIndex(last >= 0 ? last : 0);
    fillVariables();
    if (VarLB->CanFocus()) VarLB->SetFocus();
}

void TfrVarForm::fillVariables() {
    std::vector<std::string> names;
    if (systemChosen())
        names.assign(std::begin(kSystemShown), std::end(kSystemShown));
    else if (CategoryLB->ItemIndex() >= 0)
        names = source_.Variables(chosen(CategoryLB));
    designkit::FillList(VarLB, names);
    if (!names.empty()) VarLB->SetItemIndex(0);
}

void TfrVarForm::DoClose(TCloseAction& action) {
    TForm::DoClose(action);
    if (CategoryLB->ItemIndex() >= 0) LastVarCategory = chosen(CategoryLB);
    // The category is remembered even on Cancel; VarText is only set on OK.
    if (ModalResult() != mrOk) return;
    if (systemChosen()) {
        // The table's second entry is empty: row r stands for entry r + 1.
        const int r = VarLB->ItemIndex();
        // Example: row 0 gives entry 0, row 1 gives entry 2, and row 7 gives entry 8.
        VarText = r <= 0 ? SystemVariableNames()[0] : SystemVariableNames()[size_t(r) + 1];
    } else {
        VarText = chosen(VarLB);
    }
}

// ------------------------------------------------------------ function picker

TfrFuncForm::TfrFuncForm(const TExprSource& source) : TForm(nullptr), functions_(source.Functions()) {
    dialogForm(this, "frFuncForm", "可用函数", 460, 330);
    TBuild b(this);
    Tree1 = b.Add<TTreeView>("Tree1").At(8, 8, 160, 200);
    Tree1->SetReadOnly(true);
    Tree1->SetHideSelection(false);
    FuncLB = b.Add<TListBox>("FuncLB").At(176, 8, 276, 200);
    FuncLabel = b.Add<TLabel>("FuncLabel").At(8, 216);
    FuncLabel->Font()->SetStyle(TFontStyles() << fsBold);
    DescrLabel = b.Add<TLabel>("DescrLabel").At(8, 236, 444, 52);
    DescrLabel->SetAutoSize(false);
    DescrLabel->SetWordWrap(true);
    std::tie(OkB, CancelB) = okCancel(this, 298, 460);

    std::vector<std::string> categories;
    // Categories keep the order in which they first appear in functions_, each listed once.
    for (const TExprFunction& f : functions_)
        if (std::find(categories.begin(), categories.end(), f.Category) == categories.end())
            categories.push_back(f.Category);
    TTreeNode* root = Tree1->Items()->Add(nullptr, kAllFunctions);
    for (const std::string& c : categories) Tree1->Items()->AddChild(root, c);
    Tree1->FullExpand();
    // Selecting the root fills FuncLB with every function when the form opens.
    Tree1->SetSelected(root);
    Tree1->OnChange = [this](TObject*, TTreeNode*) { fillFunctions(); };
    FuncLB->OnClick = [this](TObject*) { showFunction(); };
    FuncLB->OnDblClick = [this](TObject*) {
        if (FuncLB->ItemIndex() >= 0) SetModalResult(mrOk);
    };
    fillFunctions();
}

void TfrFuncForm::fillFunctions() {
    TTreeNode* node = Tree1->Selected();
    std::vector<std::string> names;
    if (node)
        for (const TExprFunction& f : functions_)
            if (node->Level() == 0 || SameText(f.Category, node->Text())) names.push_back(f.Name);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    designkit::FillList(FuncLB, names);
    // The first name is selected so that showFunction has something to describe.
    FuncLB->SetItemIndex(names.empty() ? -1 : 0);
    showFunction();
}

std::string TfrFuncForm::Chosen() const { return chosen(FuncLB); }

void TfrFuncForm::showFunction() {
    std::string call, text;
    const std::string name = Chosen();
    for (const TExprFunction& f : functions_)
        if (!name.empty() && SameText(f.Name, name)) {
            // The description is split at its first '/': the left part is the call, shown in bold,
            // and the right part is the text, cut to 1000 characters. Example: "ABS(X)/Absolute
            // value" gives call "ABS(X)". With no '/', the whole description is the call and the
            // text is empty.
            const size_t slash = f.Description.find('/');
            call = f.Description.substr(0, slash);
            if (slash != std::string::npos) text = firstChars(f.Description.substr(slash + 1), 1000);
            break;
        }
    FuncLabel->SetCaption(call);
    DescrLabel->SetCaption(text);
}

// ------------------------------------------------------------ arguments

TfrFuncArgForm::TfrFuncArgForm(const TExprSource& source) : TForm(nullptr), source_(source) {
    dialogForm(this, "frFuncArgForm", "函数参数", 420, 230);
    TBuild b(this);
    FuncLabel = b.Add<TLabel>("FuncLabel").At(8, 8);
    FuncLabel->Font()->SetStyle(TFontStyles() << fsBold);
    DescrLabel = b.Add<TLabel>("DescrLabel").At(8, 28, 404, 48);
    DescrLabel->SetAutoSize(false);
    DescrLabel->SetWordWrap(true);
    TLabel** labels[] = {&Label1, &Label2, &Label3};
    TfrComboEdit** edits[] = {&ArgEdit1, &ArgEdit2, &ArgEdit3};
    for (int k = 0; k < 3; ++k) {
        const std::string n = std::to_string(k + 1);
        // Each row sits 34 pixels below the last: 84, 118 and 152.
        const int top = 84 + 34 * k;
        *labels[k] = b.Add<TLabel>("Label" + n).Caption("参数 &" + n).At(8, top + 3);
        TfrComboEdit* e = b.Add<TfrComboEdit>("ArgEdit" + n).At(70, top, 342, 21);
        e->Button()->SetCaption("...");
        // The "..." button opens a nested expression editor on the box's text and replaces that
        // text only on OK.
        e->OnButtonClick = [this, e](TObject*) {
            std::string text = e->Text();
            if (frEditExpression(source_, text)) e->SetText(text);
        };
        (*labels[k])->SetFocusControl(e);
        *edits[k] = e;
    }
    ArgEdit1->SetButtonHint("插入表达式");
    std::tie(OkB, CancelB) = okCancel(this, 198, 420);
    // An empty second box moves the third argument into its place: the
    // call is written that way, but only after the person agrees.
    OnCloseQuery = [this](TObject*, bool& canClose) {
        // The question is asked only on OK, with the third box enabled, the second blank after
        // Trim and the third non-empty.
        if (ModalResult() != mrOk || !ArgEdit3->Enabled()) return;
        if (!Trim(ArgEdit2->Text()).empty() || ArgEdit3->Text().empty()) return;
        canClose = Application->MessageBox("参数 2 为空, 参数 3 将成为函数的第 2 个参数. 继续吗?", "警告",
                                           MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
    };
}

void TfrFuncArgForm::DoShow() {
    TForm::DoShow();
    const std::string call = FuncLabel->Caption();
    // Commas in the call caption decide which boxes are enabled. Example: "Mid(S, N, L)" has 2
    // commas, so all three are enabled; "Upper(S)" has none, so only the first is. A function with
    // more than three parameters still gets only three boxes.
    const long commas = std::count(call.begin(), call.end(), ',');
    Label2->SetEnabled(commas >= 1);
    ArgEdit2->SetEnabled(commas >= 1);
    Label3->SetEnabled(commas >= 2);
    ArgEdit3->SetEnabled(commas >= 2);
    if (ArgEdit1->CanFocus()) ArgEdit1->SetFocus();
}

void TfrFuncArgForm::DoClose(TCloseAction& action) {
    TForm::DoClose(action);
    if (ModalResult() != mrOk) return;
    // On entry CallText holds the function name, set by insertFunction. Example: "Mid" with boxes
    // "s", "" and "3" gives "Mid(s, 3)".
    std::string call = CallText + "(" + ArgEdit1->Text();
    if (ArgEdit2->Enabled() && !ArgEdit2->Text().empty()) call += ", " + ArgEdit2->Text();
    if (ArgEdit3->Enabled() && !ArgEdit3->Text().empty()) call += ", " + ArgEdit3->Text();
    CallText = call + ")";
}

// ------------------------------------------------------------ the builder

TfrExprForm::TfrExprForm(const TExprSource& source) : TForm(nullptr), source_(source) {
    dialogForm(this, "frExprForm", "表达式编辑器", 440, 300);
    TBuild b(this);
    auto* exprGroup = b.Add<TGroupBox>("GroupBox1").Caption("表达式").At(8, 4, 424, 150).Get();
    ExprMemo = b.In(exprGroup).Add<TMemo>("ExprMemo").At(8, 18, 408, 122);
    ExprMemo->SetWordWrap(true);
    ExprMemo->SetScrollBars(ssVertical);
    // Enter is OK: an expression is one line.
    ExprMemo->SetWantReturns(false);
    auto* insGroup = b.Add<TGroupBox>("GroupBox2").Caption("插入").At(8, 158, 424, 100).Get();
    TBuild in = b.In(insGroup);
    InsDBBtn = in.Add<TButton>("InsDBBtn").Caption("字段(&D)...").At(8, 18, 90, 25);
    InsVarBtn = in.Add<TButton>("InsVarBtn").Caption("变量(&V)...").At(104, 18, 90, 25);
    InsFuncBtn = in.Add<TButton>("InsFuncBtn").Caption("函数(&F)...").At(200, 18, 90, 25);
    const char* const ops[] = {"+", "-", "*", "/", "=", "<>", ">", "<", ">=", "<=", "And", "Or", "Not"};
    int x = 8;
    for (const char* op : ops) {
        const std::string caption = op;
        // Captions longer than two characters ("And", "Not") get 36 pixels, the others 26, with 3
        // pixels between buttons.
        const int w = caption.size() > 2 ? 36 : 26;
        TfrSpeedButton* sb =
            in.Add<TfrSpeedButton>("frSpeedButton" + std::to_string(OperatorButtons.size() + 1)).At(x, 54, w, 24);
        sb->SetCaption(caption);
        // Each operator goes in with a trailing space at the caret.
        sb->OnClick = [this, caption](TObject*) { insert(caption + " "); };
        OperatorButtons.push_back(sb);
        x += w + 3;
    }
    std::tie(OkB, CancelB) = okCancel(this, 266, 440);
    InsDBBtn->OnClick = [this](TObject*) { insertField(); };
    InsVarBtn->OnClick = [this](TObject*) { insertVariable(); };
    InsFuncBtn->OnClick = [this](TObject*) { insertFunction(); };
}

void TfrExprForm::DoShow() {
    TForm::DoShow();
    if (ExprMemo->CanFocus()) ExprMemo->SetFocus();
}

std::string TfrExprForm::Expression() const {
    std::string out;
    // Line breaks are dropped without putting a space in their place. Example: "a\r\nb" gives
    // "ab".
    for (char ch : ExprMemo->Text())
        if (ch != '\r' && ch != '\n') out += ch;
    return out;
}

void TfrExprForm::insert(const std::string& text) {
    // This replaces the current selection, which is the whole old text right after opening.
    // Collapsing the selection leaves the caret after the inserted text.
    ExprMemo->SetSelText(text);
    ExprMemo->SetSelLength(0);
    if (ExprMemo->CanFocus()) ExprMemo->SetFocus();
}

void TfrExprForm::insertField() {
    TfrFieldsForm f(source_);
    if (f.ShowModal() == mrOk && !f.FieldText.empty())
        insert(BracketIfNeeded(f.FieldText));
    else if (ExprMemo->CanFocus())
        ExprMemo->SetFocus();
}

void TfrExprForm::insertVariable() {
    TfrVarForm f(source_);
    if (f.ShowModal() == mrOk && !f.VarText.empty())
        insert(BracketIfNeeded(f.VarText));
    else if (ExprMemo->CanFocus())
        ExprMemo->SetFocus();
}

void TfrExprForm::insertFunction() {
    TfrFuncForm f(source_);
    if (f.ShowModal() != mrOk || f.Chosen().empty()) {
        if (ExprMemo->CanFocus()) ExprMemo->SetFocus();
        return;
    }
    // A call caption with no '(' marks a function without parameters, so only its bracketed name
    // is inserted.
    if (f.FuncLabel->Caption().find('(') == std::string::npos) {
        insert(BracketIfNeeded(f.Chosen()));
        return;
    }
    TfrFuncArgForm args(source_);
    args.FuncLabel->SetCaption(f.FuncLabel->Caption());
    args.DescrLabel->SetCaption(f.DescrLabel->Caption());
    // Seeded with the name only; TfrFuncArgForm::DoClose adds the arguments, and the finished call
    // goes in without brackets.
    args.CallText = f.Chosen();
    if (args.ShowModal() == mrOk)
        insert(args.CallText);
    else if (ExprMemo->CanFocus())
        ExprMemo->SetFocus();
}

bool frEditExpression(const TExprSource& source, std::string& text) {
    TfrExprForm f(source);
    f.ExprMemo->SetText(text);
    // Selecting everything means the first insertion or keystroke replaces the old text.
    f.ExprMemo->SelectAll();
    // On Cancel, text is left unchanged.
    if (f.ShowModal() != mrOk) return false;
    text = f.Expression();
    return true;
}
