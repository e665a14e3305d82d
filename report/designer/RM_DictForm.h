// The data dictionary editor: the report's variables in categories, each
// a field, a system variable or an expression; the aliases of data sets
// and fields and the fields left out of the lists; the aliases of the band
// data sources. It edits copies of the three lists; OK writes them back.
#pragma once

#include <string>
#include <vector>

#include "Buttons.h"
#include "ComCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "report/model/RM_Dictionary.h"

class TRMReport;

class TRMDictForm : public TForm {
public:
    explicit TRMDictForm(TRMReport* report);
    std::string ClassName() const override { return "TRMDictForm"; }

    // The node kinds, kept as the nodes' image index.
    enum TNodeKind { nkPlaceholder, nkCategory, nkVariable, nkDataSet, nkField, nkExcludedField, nkDataSource, nkRoot };

    // The working lists, written into the dictionary on OK.
    std::vector<TRMVariable> Variables, FieldAliases, DataSourceAliases;

    TPageControl* Pages = nullptr;
    // ---- variables.
    TTreeView* VarTree = nullptr;
    TSpeedButton *BtnNewCategory = nullptr, *BtnNewVariable = nullptr, *BtnRename = nullptr, *BtnDelete = nullptr;
    TComboBox* ValueCombo = nullptr;
    TListBox* ValueList = nullptr;
    TCheckBox* ExprBox = nullptr;
    TEdit* ExprEdit = nullptr;
    TSpeedButton* ExprButton = nullptr;
    // ---- field aliases.
    TListBox* DataSetList = nullptr;
    TTreeView* FieldTree = nullptr;
    TButton *BtnAddDataSet = nullptr, *BtnAddAllDataSets = nullptr, *BtnRemoveDataSet = nullptr,
            *BtnRemoveAllDataSets = nullptr;
    TEdit* FieldAliasEdit = nullptr;
    TCheckBox* ExcludeBox = nullptr;
    // ---- data source aliases.
    TListBox* SourceList = nullptr;
    TTreeView* SourceTree = nullptr;
    TButton *BtnAddSource = nullptr, *BtnAddAllSources = nullptr, *BtnRemoveSource = nullptr,
            *BtnRemoveAllSources = nullptr;
    TEdit* SourceAliasEdit = nullptr;

    TButton *BtnOk = nullptr, *BtnCancel = nullptr;

    // The text up to the first "{", trimmed; the text between "{" and "}".
    static std::string NodeName(const std::string& text);
    static std::string NodeAlias(const std::string& text);

    void NewCategory();
    void NewVariable();
    void DeleteNode();

protected:
    void DoShow() override;

private:
    // variables
    void buildVarTree();
    void varTreeChanged();
    void showValue(const std::string& value);
    void fillValueList();
    bool systemChosen() const;
    void valueClicked();
    void exprBoxClicked();
    void storeExpression();
    void setValue(const std::string& value);
    int entryOf(TTreeNode* n) const;
    std::string freeName(const std::string& stem, bool category) const;
    void varTreeKey(Word& key, TShiftState shift);
    void varEdited(TTreeNode* n, std::string& s);
    void showEmptyState(bool empty);
    // field aliases
    void buildFieldTab();
    void fieldTreeChanged();
    void fieldExpanding(TTreeNode* n);
    void storeFieldAlias();
    void excludeClicked();
    void addDataSets(bool all);
    void removeDataSet();
    void removeAllDataSets();
    TTreeNode* addDataSetNode(const std::string& name, const std::string& alias);
    // data sources
    void buildSourceTab();
    void sourceTreeChanged();
    void storeSourceAlias();
    void addSources(bool all);
    void removeSource();
    void removeAllSources();

    TRMReport* report_;
    bool busy_ = false;
    bool empty_ = false;
    TTreeNode* exprNode_ = nullptr;
    TTreeNode* fieldAliasNode_ = nullptr;
    TTreeNode* sourceAliasNode_ = nullptr;
    std::vector<std::string> comboDataSets_;
};

// The editor over the report's dictionary; true on OK, the dictionary then
// holds the edited lists.
bool RMEditDictionary(TRMReport* report);
// A dictionary file chosen in the open dialog read into the report's
// dictionary, in place of it or merged into it; true when one was read.
bool RMImportDictionary(TRMReport* report, bool merge);
// The report's dictionary written to a file chosen in the save dialog
// (proposed: the report's name), ".rmd" added.
void RMExportDictionary(TRMReport* report, const std::string& reportFile);
