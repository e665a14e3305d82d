// The second designer's expression builder and its pickers: the builder
// (a text box, operator buttons and three pickers), the data-field
// picker, the variable picker, the function picker and the arguments of
// the function chosen. They list what a designkit::TExprSource offers, so
// they can be shown over hand-made lists as well as over a report.
#pragma once

#include <string>
#include <vector>

#include "ComCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "designkit/ExprSource.h"
#include "designkit/FieldPicker.h"
#include "report2/toolkit/FR_Ctrls.h"

// The data-field picker: the offered data sets (and the dictionary's
// categories when the report lists them as data sets) and the fields of the
// one chosen. A double click on a field is OK.
class TfrFieldsForm : public designkit::TFieldPicker {
public:
    explicit TfrFieldsForm(const designkit::TExprSource& source);
    std::string ClassName() const override { return "TfrFieldsForm"; }
    // ds."field", or a category's variable by its name; empty when no field
    // was chosen. Set as the window closes, however it closes.
    std::string FieldText;

    TListBox *DatasetsLB = nullptr, *FieldsLB = nullptr;
    TButton *OkB = nullptr, *CancelB = nullptr;

protected:
    void DoClose(TCloseAction& action) override;
};

// The variable picker: the dictionary's categories and "系统变量", and the
// variables of the one chosen. A double click on a variable is OK.
class TfrVarForm : public TForm {
public:
    explicit TfrVarForm(const designkit::TExprSource& source);
    std::string ClassName() const override { return "TfrVarForm"; }
    // The variable's name ("PAGE#" ... for the system ones); set on OK.
    std::string VarText;

    TListBox *CategoryLB = nullptr, *VarLB = nullptr;
    TButton *OkB = nullptr, *CancelB = nullptr;

protected:
    void DoShow() override;
    void DoClose(TCloseAction& action) override;

private:
    void fillVariables();
    bool systemChosen() const;
    const designkit::TExprSource& source_;
};

// The function picker: "所有函数" and the categories in a tree, the
// functions of the node chosen, and the chosen one's call and explanation.
class TfrFuncForm : public TForm {
public:
    explicit TfrFuncForm(const designkit::TExprSource& source);
    std::string ClassName() const override { return "TfrFuncForm"; }
    // The chosen function's name, "" when none.
    std::string Chosen() const;

    TTreeView* Tree1 = nullptr;
    TListBox* FuncLB = nullptr;
    TLabel *FuncLabel = nullptr, *DescrLabel = nullptr;
    TButton *OkB = nullptr, *CancelB = nullptr;

private:
    void fillFunctions();
    void showFunction();
    std::vector<designkit::TExprFunction> functions_;
};

// Up to three arguments of a function: a box for the first, and one more
// for each comma of the call's form. Each box's button opens the builder.
class TfrFuncArgForm : public TForm {
public:
    explicit TfrFuncArgForm(const designkit::TExprSource& source);
    std::string ClassName() const override { return "TfrFuncArgForm"; }
    // Set by the caller to the function's name; on OK the whole call:
    // name(a, b, c), an empty box left out (so an empty second box shifts
    // the third argument into its place).
    std::string CallText;

    TLabel *FuncLabel = nullptr, *DescrLabel = nullptr;
    TLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
    TfrComboEdit *ArgEdit1 = nullptr, *ArgEdit2 = nullptr, *ArgEdit3 = nullptr;
    TButton *OkB = nullptr, *CancelB = nullptr;

protected:
    void DoShow() override;
    void DoClose(TCloseAction& action) override;

private:
    const designkit::TExprSource& source_;
};

// The expression builder.
class TfrExprForm : public TForm {
public:
    explicit TfrExprForm(const designkit::TExprSource& source);
    std::string ClassName() const override { return "TfrExprForm"; }

    TMemo* ExprMemo = nullptr;
    // "+", "-", "*", "/", "=", "<>", ">", "<", ">=", "<=", "And", "Or", "Not".
    std::vector<TfrSpeedButton*> OperatorButtons;
    TButton *InsDBBtn = nullptr, *InsVarBtn = nullptr, *InsFuncBtn = nullptr;
    TButton *OkB = nullptr, *CancelB = nullptr;

    // The text of the box, its line breaks left out.
    std::string Expression() const;

protected:
    void DoShow() override;

private:
    void insert(const std::string& text);
    void insertField();
    void insertVariable();
    void insertFunction();
    const designkit::TExprSource& source_;
};

// The builder over text; true on OK, text then holding the expression.
bool frEditExpression(const designkit::TExprSource& source, std::string& text);
// The field picker; the chosen field's text ("" on Cancel or without one).
std::string frPickField(const designkit::TExprSource& source);
// An expression as the designer hands it out: in one more pair of brackets
// unless it is empty or a single bracketed name already.
std::string frBracketExpression(const std::string& text);
