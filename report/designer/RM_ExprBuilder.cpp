/*
 * Runs a dialog that builds an expression on five notebook pages: the expression memo, and field,
 * variable, function and argument pickers. Each picker inserts its text at the memo's selection
 * and returns to the expression page. The picker lists come from the TRMExprSource given to the
 * constructor, plus a fixed system-variable category added last. A function with arguments adds an
 * argument page whose "..." buttons open a nested builder through RMEditExpression. The data set
 * and variable category picked last are kept in file-level state and preselected the next time a
 * builder opens.
 */
#include "report/designer/RM_ExprBuilder.h"

#include <algorithm>
#include <set>

#include "SysUtils.h"

namespace {

// What was chosen last, offered first when the builder opens again.
std::string lastDataSet;
// Both are set only when a field or variable is inserted, and they last for the whole run of the
// program.
std::string lastCategory;

// This category is always appended last to the category list. Both fillVariables and variableOk
// rely on that position.
const char* const kSystemCategory = "系统变量";

struct SystemVariable {
    const char* shown;
    const char* name;
};
// The shown text fills the variable list, and the name at the same index is what gets inserted, so
// the two orders must match.
const SystemVariable kSystemVariables[] = {
    {"页#", "Page#"},
    {"应用程序路径", "ApplicationPath#"},
    {"日期", "Date#"},
    {"时间", "Time#"},
    {"日期时间", "DateTime#"},
    {"行#", "Line#"},
    {"行 through#", "LineThough#"},
    {"列#", "Column#"},
    {"当前行#", "Current#"},
    {"总页数(需要选择'两遍报表')", "TotalPages#"},
};

// Each operator is inserted with a space on each side.
const char* const kOperators[] = {"+", "-", "*", "/", "=", "<", ">", "<>", "<=", ">=", "Not", "And", "Or"};

// The control is owned by the form holding the parent, so it is freed with that form. The parent
// decides where it shows.
template <class T>
T* make(TWinControl* parent, const std::string& name) {
    auto* c = new T(GetParentForm(parent));
    c->SetName(name);
    c->SetParent(parent);
    return c;
}

TButton* button(TWinControl* parent, const std::string& name, const std::string& caption, int l, int t, int w = 75,
                int h = 25) {
    auto* b = make<TButton>(parent, name);
    b->SetCaption(caption);
    b->SetBounds(l, t, w, h);
    return b;
}

TLabel* label(TWinControl* parent, const std::string& name, const std::string& caption, int l, int t) {
    auto* lb = make<TLabel>(parent, name);
    lb->SetCaption(caption);
    lb->SetLeft(l);
    lb->SetTop(t);
    return lb;
}

void fill(TListBox* list, const std::vector<std::string>& items) {
    list->Items()->BeginUpdate();
    list->Items()->Clear();
    for (const std::string& s : items) list->Items()->Add(s);
    list->Items()->EndUpdate();
}

// An empty string stands for no selection, and callers test for it.
std::string chosen(const TListBox* list) {
    const int i = list->ItemIndex();
    return i >= 0 ? list->Items()->Strings(i) : std::string();
}

} // namespace

// The letter is one argument-type code from a function's Args. An unknown letter gives an empty
// label.
std::string TRMFormExpressionBuilder::ArgumentLabel(char letter, int number) {
    const char* type = nullptr;
    (void)number; // the type texts hold no place for it
    switch (letter) {
    case 'B': type = "逻辑型"; break;
    case 'D': type = "日期型"; break;
    case 'E': type = "日期时间型"; break;
    case 'N': type = "数字型"; break;
    case 'S': type = "字符型"; break;
    case 'T': type = "时间型"; break;
    case 'V': type = "值"; break;
    default: return {};
    }
    return type;
}

// For example, ("Round", 2) gives "Round 的参数2".
std::string TRMFormExpressionBuilder::ArgumentHeading(int number, const std::string& name) {
    return name + " 的参数" + std::to_string(number);
}

TRMFormExpressionBuilder::TRMFormExpressionBuilder(const TRMExprSource& source, bool useTableName)
    : TForm(nullptr), source_(source), functions_(source.Functions()) {
    SetName("RMFormExpressionBuilder");
    SetCaption("表达式编辑器");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(437);
    // Tall enough for the insert group's two rows of buttons below its
    // caption.
    SetClientHeight(316);

    // The pages are added in TPageKind order, so Pages->Page(pk...) and SetPageIndex(page) pick
    // the matching page.
    Pages = new TNotebook(this);
    Pages->SetName("Pages");
    Pages->SetParent(this);
    Pages->SetAlign(alClient);
    for (const char* p : {"Expression", "Field", "Variable", "Function", "Argument"}) Pages->Pages()->Add(p);
    // This is the top of each page's button row, 35 pixels above the client bottom: 281.
    const int bottom = 316 - 35;

    // ---- the expression page.
    TPage* pg = Pages->Page(pkExpression);
    HeadingLabel = label(pg, "HeadingLabel", "表达式", 20, 12);
    ExprEdit = make<TMemo>(pg, "ExprEdit");
    ExprEdit->SetBounds(20, 32, 397, 136);
    ExprEdit->SetWordWrap(true);
    // Enter is OK, as in every dialog of the designer.
    ExprEdit->SetWantReturns(false);
    ExprEdit->SetScrollBars(ssVertical);
    InsertGroup = make<TGroupBox>(pg, "InsertGroup");
    InsertGroup->SetCaption("插入");
    InsertGroup->SetBounds(20, 174, 397, 96);
    BtnField = button(InsertGroup, "BtnField", "字段(&D)...", 10, 18, 90);
    BtnVariable = button(InsertGroup, "BtnVariable", "变量(&V)...", 106, 18, 90);
    BtnFunction = button(InsertGroup, "BtnFunction", "函数(&F)...", 202, 18, 90);
    int x = 10;
    for (const char* op : kOperators) {
        const std::string caption = op;
        // Multi-letter captions get 30 pixels and single ones 22, with a 2-pixel gap. The 7 single
        // and 6 longer operators end at x = 368, inside the group's 397.
        const int w = caption.size() > 1 ? 30 : 22;
        TButton* b = button(InsertGroup, "BtnOp" + std::to_string(OperatorButtons.size()), caption, x, 48, w, 24);
        b->OnClick = [this, caption](TObject*) { insertText(" " + caption + " "); };
        OperatorButtons.push_back(b);
        x += w + 2;
    }
    BtnValidate = button(pg, "BtnValidate", "校验", 20, bottom);
    BtnClear = button(pg, "BtnClear", "清除", 100, bottom);
    BtnOk = button(pg, "BtnOk", "确认", 262, bottom);
    BtnCancel = button(pg, "BtnCancel", "取消", 342, bottom);
    // Only the expression page's buttons close the dialog. The other pages' OK and Cancel return
    // to the expression page.
    BtnOk->SetModalResult(mrOk);
    BtnCancel->SetModalResult(mrCancel);
    BtnClear->OnClick = [this](TObject*) {
        ExprEdit->Clear();
        ExprEdit->SetFocus();
    };
    BtnField->OnClick = [this](TObject*) { showPage(pkField); };
    BtnVariable->OnClick = [this](TObject*) { showPage(pkVariable); };
    BtnFunction->OnClick = [this](TObject*) { showPage(pkFunction); };

    // ---- the field page.
    pg = Pages->Page(pkField);
    auto* group = make<TGroupBox>(pg, "FieldGroup");
    group->SetCaption("插入字段");
    group->SetBounds(12, 8, 413, 248);
    label(group, "DataSetLabel", "表:", 10, 18);
    label(group, "FieldLabel", "字段:", 206, 18);
    DataSetList = make<TListBox>(group, "DataSetList");
    DataSetList->SetBounds(10, 36, 190, 178);
    FieldList = make<TListBox>(group, "FieldList");
    FieldList->SetBounds(206, 36, 196, 178);
    UseTableBox = make<TCheckBox>(group, "UseTableBox");
    UseTableBox->SetCaption("使用表名");
    UseTableBox->SetBounds(10, 220, 150, 20);
    UseTableBox->SetChecked(useTableName);
    // The field page's buttons are placed like the expression page's, so the same keys work on
    // every page.
    FieldOk = button(pg, "FieldOk", "确认", 262, bottom);
    FieldCancel = button(pg, "FieldCancel", "取消", 342, bottom);
    DataSetList->OnClick = [this](TObject*) { fillFields(); };
    // A double-click on a field inserts it like OK does.
    FieldList->OnDblClick = [this](TObject*) { fieldOk(); };
    FieldOk->OnClick = [this](TObject*) { fieldOk(); };
    FieldCancel->OnClick = [this](TObject*) { showPage(pkExpression); };

    // ---- the variable page.
    pg = Pages->Page(pkVariable);
    group = make<TGroupBox>(pg, "VariableGroup");
    group->SetCaption("插入变量");
    group->SetBounds(12, 8, 413, 248);
    CategoryList = make<TListBox>(group, "CategoryList");
    CategoryList->SetBounds(10, 20, 190, 218);
    VariableList = make<TListBox>(group, "VariableList");
    VariableList->SetBounds(206, 20, 196, 218);
    VariableOk = button(pg, "VariableOk", "确认", 262, bottom);
    VariableCancel = button(pg, "VariableCancel", "取消", 342, bottom);
    // Choosing a category refills the variable list, and a double-click on a variable inserts it.
    CategoryList->OnClick = [this](TObject*) { fillVariables(); };
    VariableList->OnDblClick = [this](TObject*) { variableOk(); };
    VariableOk->OnClick = [this](TObject*) { variableOk(); };
    VariableCancel->OnClick = [this](TObject*) { showPage(pkExpression); };

    // ---- the function page.
    pg = Pages->Page(pkFunction);
    group = make<TGroupBox>(pg, "FunctionGroup");
    group->SetCaption("选择函数");
    group->SetBounds(12, 8, 413, 248);
    FunctionTree = make<TTreeView>(group, "FunctionTree");
    FunctionTree->SetBounds(10, 20, 150, 150);
    FunctionTree->SetReadOnly(true);
    FunctionTree->SetHideSelection(false);
    FunctionList = make<TListBox>(group, "FunctionList");
    FunctionList->SetBounds(166, 20, 236, 150);
    FunctionName = label(group, "FunctionName", "", 10, 176);
    FunctionName->Font()->SetStyle(TFontStyles() << fsBold);
    FunctionDesc = label(group, "FunctionDesc", "", 10, 194);
    FunctionDesc->SetAutoSize(false);
    FunctionDesc->SetWordWrap(true);
    FunctionDesc->SetBounds(10, 194, 392, 48);
    FunctionContinue = button(pg, "FunctionContinue", "继续", 262, bottom);
    FunctionCancel = button(pg, "FunctionCancel", "取消", 342, bottom);
    // Selecting a tree node refills the function list. A single click shows the function's
    // description, and a double-click goes on like Continue.
    FunctionTree->OnChange = [this](TObject*, TTreeNode*) { fillFunctions(); };
    FunctionList->OnClick = [this](TObject*) { functionChosen(); };
    FunctionList->OnDblClick = [this](TObject*) { functionContinue(); };
    FunctionContinue->OnClick = [this](TObject*) { functionContinue(); };
    FunctionCancel->OnClick = [this](TObject*) { showPage(pkExpression); };

    // ---- the argument page.
    pg = Pages->Page(pkArgument);
    group = make<TGroupBox>(pg, "ArgumentGroup");
    group->SetCaption("输入参数");
    group->SetBounds(12, 8, 413, 248);
    ArgumentName = label(group, "ArgumentName", "", 10, 18);
    ArgumentName->Font()->SetStyle(TFontStyles() << fsBold);
    ArgumentDesc = label(group, "ArgumentDesc", "", 10, 36);
    ArgumentDesc->SetAutoSize(false);
    ArgumentDesc->SetWordWrap(true);
    ArgumentDesc->SetBounds(10, 36, 392, 44);
    ArgumentBox = make<TScrollBox>(group, "ArgumentBox");
    ArgumentBox->SetBounds(10, 84, 392, 156);
    ArgumentOk = button(pg, "ArgumentOk", "确认", 262, bottom);
    ArgumentCancel = button(pg, "ArgumentCancel", "取消", 342, bottom);
    ArgumentOk->OnClick = [this](TObject*) { argumentOk(); };
    // Cancelling on the argument page removes the argument rows built for the function.
    ArgumentCancel->OnClick = [this](TObject*) {
        clearArguments();
        showPage(pkExpression);
    };

    // ---- the lists, with what was chosen the last time.
    fill(DataSetList, source_.DataSets());
    int i = DataSetList->Items()->IndexOf(lastDataSet);
    // If the last data set is no longer offered, the first one is picked, or none when the list is
    // empty.
    DataSetList->SetItemIndex(i >= 0 ? i : (DataSetList->Items()->Count() > 0 ? 0 : -1));
    fillFields();
    std::vector<std::string> categories = source_.Categories();
    categories.push_back(kSystemCategory);
    fill(CategoryList, categories);
    i = CategoryList->Items()->IndexOf(lastCategory);
    // Index 0 always exists, because the system category is appended.
    CategoryList->SetItemIndex(i >= 0 ? i : 0);
    fillVariables();

    // A set gives each category once, sorted.
    std::set<std::string> cats;
    for (const TRMExprFunction& f : functions_) cats.insert(f.Category);
    // The root node is level 0, and selecting it lists every function.
    TTreeNode* root = FunctionTree->Items()->Add(nullptr, "所有函数");
    root->SetImageIndex(0);
    for (const std::string& c : cats) FunctionTree->Items()->AddChild(root, c)->SetImageIndex(1);
    FunctionTree->FullExpand();
    FunctionTree->SetSelected(root);
    fillFunctions();

    showPage(pkExpression);
}

void TRMFormExpressionBuilder::DoShow() {
    TForm::DoShow();
    if (ExprEdit->CanFocus()) ExprEdit->SetFocus();
}

void TRMFormExpressionBuilder::showPage(TPageKind page) {
    Pages->SetPageIndex(page);
    // Enter and Esc act on the page in front.
    TButton* const oks[] = {BtnOk, FieldOk, VariableOk, FunctionContinue, ArgumentOk};
    TButton* const cancels[] = {BtnCancel, FieldCancel, VariableCancel, FunctionCancel, ArgumentCancel};
    for (int k = 0; k < 5; ++k) {
        // The arrays follow the page order, so only the page in front gets the default and cancel
        // buttons.
        oks[k]->SetDefault(k == page);
        cancels[k]->SetCancel(k == page);
    }
    TWinControl* focus = nullptr;
    switch (page) {
    case pkExpression: focus = ExprEdit; break;
    // The field list gets focus when it has entries; otherwise the data set list does.
    case pkField: focus = FieldList->Items()->Count() > 0 ? FieldList : DataSetList; break;
    case pkVariable: focus = VariableList; break;
    case pkFunction: focus = FunctionList; break;
    // An argument page without edits gives focus to nothing.
    case pkArgument: focus = ArgumentEdits.empty() ? nullptr : ArgumentEdits.front(); break;
    }
    if (focus && focus->CanFocus()) focus->SetFocus();
}

void TRMFormExpressionBuilder::insertText(const std::string& text) {
    // The text replaces the selection, and the zero-length selection leaves the caret after it for
    // the next insertion.
    ExprEdit->SetSelText(text);
    ExprEdit->SetSelLength(0);
    showPage(pkExpression);
}

std::string TRMFormExpressionBuilder::Expression() const {
    // Line breaks are dropped, so wrapped or multi-line text becomes one line. For example, "a
    // +\r\nb" gives "a +b".
    std::string s = ExprEdit->Text();
    std::string out;
    out.reserve(s.size());
    for (char ch : s)
        if (ch != '\r' && ch != '\n') out += ch;
    return out;
}

void TRMFormExpressionBuilder::fillFields() {
    const std::string ds = chosen(DataSetList);
    fill(FieldList, ds.empty() ? std::vector<std::string>{} : source_.Fields(ds));
    // The first field is preselected, so OK works without a click.
    if (FieldList->Items()->Count() > 0) FieldList->SetItemIndex(0);
}

void TRMFormExpressionBuilder::fillVariables() {
    const std::string cat = chosen(CategoryList);
    std::vector<std::string> names;
    // The system list is used only when that name is chosen at the last position. A source
    // category with the same text elsewhere still comes from the source.
    if (cat == kSystemCategory && CategoryList->ItemIndex() == CategoryList->Items()->Count() - 1) {
        for (const SystemVariable& v : kSystemVariables) names.push_back(v.shown);
    } else if (!cat.empty()) {
        names = source_.Variables(cat);
    }
    fill(VariableList, names);
    if (!names.empty()) VariableList->SetItemIndex(0);
}

void TRMFormExpressionBuilder::fillFunctions() {
    TTreeNode* node = FunctionTree->Selected();
    std::set<std::string> names;
    if (node)
        for (const TRMExprFunction& f : functions_)
            if (node->Level() == 0 || f.Category == node->Text()) names.insert(f.Name);
    fill(FunctionList, std::vector<std::string>(names.begin(), names.end()));
    FunctionList->SetItemIndex(names.empty() ? -1 : 0);
    // The description labels follow the new first item.
    functionChosen();
}

const TRMExprFunction* TRMFormExpressionBuilder::chosenFunction() const {
    const std::string name = chosen(FunctionList);
    if (name.empty()) return nullptr;
    // The first function whose name matches, ignoring case, is returned.
    for (const TRMExprFunction& f : functions_)
        if (SameText(f.Name, name)) return &f;
    return nullptr;
}

void TRMFormExpressionBuilder::functionChosen() {
    const TRMExprFunction* f = chosenFunction();
    std::string head, text;
    if (f) {
        // The description's text before the first '|' is the heading and at most 1000 bytes after
        // it are the body. For example, "F(x)|Returns x" gives "F(x)" and "Returns x". Without a
        // bar, the whole text is the heading.
        const size_t bar = f->Description.find('|');
        head = f->Description.substr(0, bar);
        if (bar != std::string::npos) text = f->Description.substr(bar + 1, 1000);
    }
    FunctionName->SetCaption(head);
    FunctionDesc->SetCaption(text);
}

void TRMFormExpressionBuilder::fieldOk() {
    const std::string ds = chosen(DataSetList);
    if (ds.empty()) return;
    lastDataSet = ds;
    const std::string field = chosen(FieldList);
    std::string text;
    // With the table box checked, data set "Orders" and field "Qty" give RMBracketName of
    // Orders."Qty"; unchecked, of "Qty" alone. With no field chosen, nothing is inserted, but the
    // expression page comes back.
    if (!field.empty()) text = RMBracketName(UseTableBox->Checked() ? ds + ".\"" + field + "\"" : "\"" + field + "\"");
    insertText(text);
}

void TRMFormExpressionBuilder::variableOk() {
    const int i = VariableList->ItemIndex();
    if (i < 0) return;
    // The system category is always last, so the index into kSystemVariables matches the list row.
    const bool system = CategoryList->ItemIndex() == CategoryList->Items()->Count() - 1;
    const std::string name = system ? kSystemVariables[i].name : VariableList->Items()->Strings(i);
    lastCategory = chosen(CategoryList);
    insertText(RMBracketName(name));
}

void TRMFormExpressionBuilder::functionContinue() {
    const std::string name = chosen(FunctionList);
    if (name.empty()) return;
    const TRMExprFunction* f = chosenFunction();
    // A function without arguments is inserted as its bracketed name, and no argument page
    // appears.
    if (!f || f->Args.empty()) {
        insertText(RMBracketName(name));
        return;
    }
    clearArguments();
    ArgumentName->SetCaption(FunctionName->Caption());
    ArgumentDesc->SetCaption(FunctionDesc->Caption());
    ArgumentName->SetTag(0);
    const int width = ArgumentBox->ClientWidth();
    for (size_t k = 0; k < f->Args.size(); ++k) {
        // There is one row per argument, 40 pixels apart: a type label, an edit 60 pixels narrower
        // than the box and a "..." button at width - 40. The tags hold the argument's index.
        const int top = int(k) * 40;
        const std::string n = std::to_string(k);
        label(ArgumentBox, "ArgLabel" + n, ArgumentLabel(f->Args[k], int(k) + 1), 10, top);
        auto* e = make<TEdit>(ArgumentBox, "ArgEdit" + n);
        e->SetBounds(10, top + 15, width - 60, 21);
        e->SetTag(int(k));
        ArgumentEdits.push_back(e);
        TButton* b = button(ArgumentBox, "ArgButton" + n, "...", width - 40, top + 15, 20, 20);
        b->SetTag(int(k));
        b->OnClick = [this, k](TObject*) { editArgument(int(k)); };
        ArgumentButtons.push_back(b);
    }
    showPage(pkArgument);
}

void TRMFormExpressionBuilder::argumentOk() {
    std::string args;
    for (TEdit* e : ArgumentEdits) {
        const std::string t = e->Text();
        // Empty edits are left out of the list. For example, "1", "" and "x" give "F(1,x)".
        if (t.empty()) continue;
        if (!args.empty()) args += ",";
        args += t;
    }
    const std::string name = chosen(FunctionList);
    // The name is read before the rows are cleared and the page changes.
    clearArguments();
    insertText(name + "(" + args + ")");
}

void TRMFormExpressionBuilder::editArgument(int index) {
    TEdit* e = ArgumentEdits[size_t(index)];
    std::string text = e->Text();
    bool useTable = UseTableBox->Checked();
    // The argument is edited in a nested builder. Cancel leaves the edit's text as it was, while
    // the table-name choice is taken from the nested builder either way.
    if (RMEditExpression(ArgumentHeading(index + 1, chosen(FunctionList)), text, source_, useTable)) e->SetText(text);
    UseTableBox->SetChecked(useTable);
    if (e->CanFocus()) {
        e->SetFocus();
        e->SelectAll();
    }
}

void TRMFormExpressionBuilder::clearArguments() {
    // The vectors are emptied before the controls they point at are deleted.
    ArgumentEdits.clear();
    ArgumentButtons.clear();
    // Going from the last control keeps the remaining indexes valid while each deletion shortens
    // the list.
    for (int k = ArgumentBox->ControlCount() - 1; k >= 0; --k) delete ArgumentBox->Controls(k);
}

bool RMEditExpression(const std::string& heading, std::string& expression, const TRMExprSource& source,
                      bool& useTableName) {
    TRMFormExpressionBuilder f(source, useTableName);
    if (!heading.empty()) f.HeadingLabel->SetCaption(heading);
    f.ExprEdit->SetText(expression);
    f.ExprEdit->SelectAll();
    const bool ok = f.ShowModal() == mrOk;
    // Cancel empties the caller's expression, and the table-name choice is returned in both cases.
    expression = ok ? f.Expression() : std::string();
    useTableName = f.UseTableName();
    return ok;
}
