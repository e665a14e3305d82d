// The data dictionary editor both designers share: the report's variables
// in categories, each a field, a system variable or an expression; the
// aliases of data sets and fields and the fields left out of the lists;
// the aliases of the band data sources. It edits copies of the three lists;
// the caller writes them back on OK. What it lists of the report comes
// through a TDictSource, so either engine hands it its own dictionary.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Buttons.h"
#include "ComCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

namespace designkit {

// One entry of a dictionary list; a category's name starts with a blank.
struct TDictEntry {
    std::string Name;
    std::string Value;
    bool operator==(const TDictEntry&) const = default;
};
using TDictList = std::vector<TDictEntry>;

// A report's three lists as the editor edits them.
struct TDictLists {
    TDictList Variables, FieldAliases, DataSourceAliases;
};

class TDictSource {
public:
    virtual ~TDictSource() = default;
    // The value box: the data sets offered (as shown, aliases), sorted.
    virtual std::vector<std::string> OfferedDataSets() const = 0;
    virtual std::vector<std::string> OfferedFields(const std::string& shownDataSet) const = 0;
    // The component name behind a shown data set.
    virtual std::string RealDataSetName(const std::string& shown) const = 0;
    // The real name of a field shown (perhaps by its alias) in the list of
    // a data set given by its real name.
    virtual std::string RealFieldName(const std::string& dataSet, const std::string& shownField) const = 0;
    // The alias tabs: the data sets that may be listed (sorted, resolvable,
    // not disabled), their fields, and the band data sources (sorted).
    virtual std::vector<std::string> DataSetComponents() const = 0;
    virtual std::vector<std::string> FieldsOf(const std::string& dataSet) const = 0;
    virtual std::vector<std::string> DataSourceComponents() const = 0;
    // The expression builder over text; true on OK.
    virtual bool EditExpression(std::string& text) const = 0;
};

// One engine's report as the editor lists it, written once for both
// engines as TExprSourceOf is: beside its report type R an engine defines
// DictOfferedDataSets(R*), DictOfferedFields(R*, shown),
// DictRealDataSetName(R*, shown), DictRealFieldName(R*, dataSet, shown),
// DictDataSetComponents(R*), DictFieldsOf(R*, dataSet),
// DictDataSourceComponents(R*) and DictEditExpression(R*, text), includes
// designkit/DictSourceOf.h and instantiates the class for R in that file.
template <class Report>
class TDictSourceOf : public TDictSource {
public:
    explicit TDictSourceOf(Report* report) : report_(report) {}
    std::vector<std::string> OfferedDataSets() const override;
    std::vector<std::string> OfferedFields(const std::string& shownDataSet) const override;
    std::string RealDataSetName(const std::string& shown) const override;
    std::string RealFieldName(const std::string& dataSet, const std::string& shownField) const override;
    std::vector<std::string> DataSetComponents() const override;
    std::vector<std::string> FieldsOf(const std::string& dataSet) const override;
    std::vector<std::string> DataSourceComponents() const override;
    bool EditExpression(std::string& text) const override;

private:
    Report* report_;
};

// Where the engines' editors differ.
struct TDictLook {
    // The window's class name (the dialog seam finds it by this) and its
    // component name.
    std::string ClassName, Name;
    // Rows the system category offers after "[无]".
    std::vector<std::string> SystemShown;
    // The engine's system variable names: row 1 stores entry 0, row r > 1
    // entry r (entry 1 has no row).
    std::vector<std::string> SystemNames;
    // The root of the band data source tree.
    std::string SourcesRoot;
    // A new variable placed before a later category starts as "0" rather
    // than empty.
    bool ZeroBeforeCategory = false;
    // The 编辑列表 button and its plain-text editor of the whole list.
    bool ListEditor = false;
};

class TDictForm : public TForm {
public:
    TDictForm(const TDictSource& source, TDictLook look, TDictLists lists);
    std::string ClassName() const override { return look_.ClassName; }

    // The node kinds, kept as the nodes' image index.
    enum TNodeKind { nkPlaceholder, nkCategory, nkVariable, nkDataSet, nkField, nkExcludedField, nkDataSource, nkRoot };

    // The working lists, for the caller to write into the dictionary on OK.
    TDictList Variables, FieldAliases, DataSourceAliases;

    TPageControl* Pages = nullptr;
    // ---- variables.
    TTreeView* VarTree = nullptr;
    TSpeedButton *BtnNewCategory = nullptr, *BtnNewVariable = nullptr, *BtnRename = nullptr, *BtnDelete = nullptr,
                 *BtnEditList = nullptr;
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
    // The plain-text editor over the variables; the tree is built again
    // from what it gives back on OK.
    void EditList();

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

    const TDictSource& source_;
    TDictLook look_;
    bool busy_ = false;
    bool empty_ = false;
    TTreeNode* exprNode_ = nullptr;
    TTreeNode* fieldAliasNode_ = nullptr;
    TTreeNode* sourceAliasNode_ = nullptr;
    std::vector<std::string> comboDataSets_;
};

// The plain-text editor of a variable list: one line per entry, categories
// flush left, variables indented by one blank.
class TVaredForm : public TForm {
public:
    explicit TVaredForm(const TDictList& list);
    std::string ClassName() const override { return "TfrVaredForm"; }
    // The list the lines make: a line's entry keeps its value when the
    // given list has it, a new one is empty; a name met twice keeps its
    // first place; blank lines are left out.
    TDictList Result() const;

    TMemo* Memo1 = nullptr;
    TButton *BtnOk = nullptr, *BtnCancel = nullptr;

private:
    TDictList list_;
};

namespace detail {
// Made before the editor, which keeps a reference to it.
template <class Report>
struct DictSourceHolder {
    explicit DictSourceHolder(Report* report) : Source(report) {}
    TDictSourceOf<Report> Source;
};
} // namespace detail

// The editor over one engine's report. Beside its report type R, with the
// source's functions, an engine defines DictLook(R*), DictLists(R*) (the
// report's lists as entries, none without a report) and DictStore(R*,
// form), which writes the edited lists back; it instantiates this class
// for R in the same file as TDictSourceOf.
template <class Report>
class TDictFormOf : private detail::DictSourceHolder<Report>, public TDictForm {
public:
    explicit TDictFormOf(Report* report);
    // The editor over the report's dictionary; true on OK, the dictionary
    // then holds the edited lists. Without a report nothing opens.
    static bool Edit(Report* report);
};

} // namespace designkit
