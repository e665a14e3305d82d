// The expression builder: an edit for an expression of the report
// language and pages that insert data-set fields, variables, functions
// with their arguments and operators into it without typing them. It sees
// no report objects: what it offers comes from a TRMExprSource, so that
// either engine's designer can hand it its own dictionary and functions.
#pragma once

#include <string>
#include <vector>

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "designkit/ExprSource.h"

// The lists come from the designer's engine through the shared source.
using TRMExprFunction = designkit::TExprFunction;
using TRMExprSource = designkit::TExprSource;

// The name as an expression holds it: bare when it has only letters,
// digits, "." and "_", else in square brackets.
inline std::string RMBracketName(const std::string& name) { return designkit::BracketIfNeeded(name); }

class TRMFormExpressionBuilder : public TForm {
public:
    TRMFormExpressionBuilder(const TRMExprSource& source, bool useTableName);
    std::string ClassName() const override { return "TRMFormExpressionBuilder"; }

    // The text handed back: line breaks taken out.
    std::string Expression() const;
    bool UseTableName() const { return UseTableBox->Checked(); }
    // The heading of argument `number` (from 1) of function `name`.
    static std::string ArgumentHeading(int number, const std::string& name);
    // The label of an argument by its type letter (empty for others).
    static std::string ArgumentLabel(char letter, int number);

    TNotebook* Pages = nullptr;
    // ---- the expression page.
    TLabel* HeadingLabel = nullptr;
    TMemo* ExprEdit = nullptr;
    TGroupBox* InsertGroup = nullptr;
    TButton *BtnField = nullptr, *BtnVariable = nullptr, *BtnFunction = nullptr;
    std::vector<TButton*> OperatorButtons;
    TButton *BtnValidate = nullptr, *BtnClear = nullptr, *BtnOk = nullptr, *BtnCancel = nullptr;
    // ---- the field page.
    TListBox *DataSetList = nullptr, *FieldList = nullptr;
    TCheckBox* UseTableBox = nullptr;
    TButton *FieldOk = nullptr, *FieldCancel = nullptr;
    // ---- the variable page.
    TListBox *CategoryList = nullptr, *VariableList = nullptr;
    TButton *VariableOk = nullptr, *VariableCancel = nullptr;
    // ---- the function page.
    TTreeView* FunctionTree = nullptr;
    TListBox* FunctionList = nullptr;
    TLabel *FunctionName = nullptr, *FunctionDesc = nullptr;
    TButton *FunctionContinue = nullptr, *FunctionCancel = nullptr;
    // ---- the argument page: one row (label, edit, "...") per argument.
    TLabel *ArgumentName = nullptr, *ArgumentDesc = nullptr;
    TScrollBox* ArgumentBox = nullptr;
    std::vector<TEdit*> ArgumentEdits;
    std::vector<TButton*> ArgumentButtons;
    TButton *ArgumentOk = nullptr, *ArgumentCancel = nullptr;

    enum TPageKind { pkExpression, pkField, pkVariable, pkFunction, pkArgument };
    TPageKind CurrentPage() const { return TPageKind(Pages->PageIndex()); }

protected:
    void DoShow() override;

private:
    void showPage(TPageKind page);
    void insertText(const std::string& text);
    void fillFields();
    void fillVariables();
    void fillFunctions();
    void functionChosen();
    const TRMExprFunction* chosenFunction() const;
    void fieldOk();
    void variableOk();
    void functionContinue();
    void argumentOk();
    void editArgument(int index);
    void clearArguments();

    const TRMExprSource& source_;
    std::vector<TRMExprFunction> functions_;
};

// The builder over the expression; true on OK, with the edited text. On
// Cancel the expression becomes empty. useTableName is the designer's
// setting, read and written back.
bool RMEditExpression(const std::string& heading, std::string& expression, const TRMExprSource& source,
                      bool& useTableName);
