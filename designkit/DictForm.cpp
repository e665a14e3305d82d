/*
 * Implements a three-page data-dictionary dialog over three name/value lists: variables grouped
 * under categories, field and data-set aliases, and data-source aliases. A tree node's image index
 * records its kind, and its text carries an alias as "name {alias}", which NodeName and NodeAlias
 * split apart again. Text typed into the alias and expression boxes is stored late: entering a box
 * records the selected node, and the store functions write it back on leaving, on a selection
 * change, or on OK. The busy_ flag silences change handlers while code itself rebuilds trees or
 * sets controls. TVaredForm edits the variable list as plain text, one line per entry.
 */
#include "designkit/DictForm.h"

#include <algorithm>

#include "Build.h"
#include "Dialogs.h"
#include "SysUtils.h"

namespace designkit {

namespace {

const char* const kNone = "[无]";
const char* const kSystemCategory = "系统变量";
// The node's image index is its kind; a null node gives -1, which matches no kind, so callers can
// test kinds without a null check.
int kindOf(const TTreeNode* n) { return n ? n->ImageIndex() : -1; }

// Both image and selected index are set so the kind reads the same whether or not the node is
// selected; a null parent makes a top-level node.
TTreeNode* addNode(TTreeView* tree, TTreeNode* parent, const std::string& text, int kind) {
    TTreeNode* n = parent ? tree->Items()->AddChild(parent, text) : tree->Items()->Add(nullptr, text);
    n->SetImageIndex(kind);
    n->SetSelectedIndex(kind);
    return n;
}

// Builds the tree text form, e.g. Orders with alias Main gives "Orders {Main}"; an empty alias
// leaves the bare name, which NodeAlias reads back as empty.
std::string withAlias(const std::string& name, const std::string& alias) {
    return alias.empty() ? name : name + " {" + alias + "}";
}

// Names match case-insensitively and the first match wins, so setEntry never adds a second entry
// differing only in case.
int findEntry(const std::vector<TDictEntry>& list, const std::string& name) {
    for (size_t i = 0; i < list.size(); ++i)
        if (SameText(list[i].Name, name)) return int(i);
    return -1;
}

// An existing entry keeps its position and only takes the new value; an unknown name is appended.
void setEntry(std::vector<TDictEntry>& list, const std::string& name, const std::string& value) {
    const int i = findEntry(list, name);
    if (i >= 0)
        list[size_t(i)].Value = value;
    else
        list.push_back({name, value});
}

void eraseEntry(std::vector<TDictEntry>& list, const std::string& name) {
    const int i = findEntry(list, name);
    if (i >= 0) list.erase(list.begin() + i);
}

// One pair of enclosing double quotes is stripped only when something lies between them: "Qty" in
// quotes gives Qty, while two bare quotes stay as they are.
std::string removeQuotes(const std::string& s) {
    if (s.size() > 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

template <class T>
T* make(TWinControl* parent, TComponent* owner, const std::string& name, int l, int t, int w, int h) {
    auto* c = new T(owner);
    c->SetName(name);
    c->SetParent(parent);
    c->SetBounds(l, t, w, h);
    return c;
}

TLabel* label(TWinControl* parent, TComponent* owner, const std::string& caption, int l, int t) {
    auto* lb = new TLabel(owner);
    lb->SetParent(parent);
    lb->SetCaption(caption);
    lb->SetLeft(l);
    lb->SetTop(t);
    return lb;
}

} // namespace

// Takes the trimmed text before the first '{', so "Orders {Main}" gives Orders; text without a
// brace comes back trimmed whole.
std::string TDictForm::NodeName(const std::string& text) { return Trim(text.substr(0, text.find('{'))); }

// Returns what lies between the first '{' and the next '}', e.g. Main from "Orders {Main}"; with
// no closing brace it runs to the end, and with no '{' it is empty.
std::string TDictForm::NodeAlias(const std::string& text) {
    const size_t open = text.find('{');
    if (open == std::string::npos) return {};
    const size_t close = text.find('}', open);
    return text.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
}

// The three lists are moved into the public members, and every edit in the dialog lands in those
// members.
TDictForm::TDictForm(const TDictSource& source, TDictLook shape, TDictLists lists)
    : TForm(nullptr), Variables(std::move(lists.Variables)), FieldAliases(std::move(lists.FieldAliases)),
      DataSourceAliases(std::move(lists.DataSourceAliases)), source_(source), look_(std::move(shape)) {
    SetName(look_.Name);
    SetCaption("数据字典");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(540);
    SetClientHeight(404);

    Pages = make<TPageControl>(this, this, "Pages", 6, 6, 528, 356);
    // Sheets join Pages in creation order, so index 0, activated at the end of the constructor, is
    // the variables sheet.
    auto sheet = [this](const char* name, const char* caption) {
        auto* s = new TTabSheet(this);
        s->SetName(name);
        s->SetPageControl(Pages);
        s->SetCaption(caption);
        return s;
    };
    TTabSheet* vars = sheet("VarSheet", "变量");
    TTabSheet* fields = sheet("FieldSheet", "字段别名");
    TTabSheet* sources = sheet("SourceSheet", "Band 数据源");

    // ---- variables: the tree on the left, what the variable is on the right.
    label(vars, this, "变量(&r)", 8, 8);
    // The variable page's tool buttons share top 4 and size 24x20; only the left edge differs.
    auto tool = [&](const char* name, const char* caption, const char* hint, int left) {
        auto* b = make<TSpeedButton>(vars, this, name, left, 4, 24, 20);
        b->SetCaption(caption);
        b->SetHint(hint);
        b->SetShowHint(true);
        return b;
    };
    BtnNewCategory = tool("BtnNewCategory", "目", "新建目录", 150);
    BtnNewVariable = tool("BtnNewVariable", "变", "新建变量", 176);
    BtnRename = tool("BtnRename", "改", "编辑", 202);
    BtnDelete = tool("BtnDelete", "删", "删除", 228);
    // The list-editor button is created only when the look asks for it, so BtnEditList is
    // otherwise left unset here.
    if (look_.ListEditor) {
        BtnEditList = tool("BtnEditList", "列", "编辑列表", 124);
        BtnEditList->OnClick = [this](TObject*) { EditList(); };
    }
    VarTree = make<TTreeView>(vars, this, "VarTree", 8, 28, 244, 292);
    VarTree->SetHideSelection(false);
    label(vars, this, "值(&l)", 264, 8);
    ValueCombo = make<TComboBox>(vars, this, "ValueCombo", 264, 28, 248, 21);
    ValueCombo->SetStyle(csDropDownList);
    ValueList = make<TListBox>(vars, this, "ValueList", 264, 54, 248, 206);
    ExprBox = make<TCheckBox>(vars, this, "ExprBox", 264, 268, 150, 20);
    ExprBox->SetCaption("表达式(&x)");
    ExprEdit = make<TEdit>(vars, this, "ExprEdit", 264, 292, 220, 21);
    ExprButton = make<TSpeedButton>(vars, this, "ExprButton", 488, 292, 24, 21);
    ExprButton->SetCaption("...");

    BtnNewCategory->OnClick = [this](TObject*) { NewCategory(); };
    BtnNewVariable->OnClick = [this](TObject*) { NewVariable(); };
    BtnRename->OnClick = [this](TObject*) {
        // The placeholder of an empty tree has no entry, so it cannot be renamed.
        if (!empty_ && VarTree->Selected()) VarTree->Selected()->EditText();
    };
    BtnDelete->OnClick = [this](TObject*) { DeleteNode(); };
    VarTree->OnChange = [this](TObject*, TTreeNode*) { varTreeChanged(); };
    VarTree->OnKeyDown = [this](TObject*, Word& k, TShiftState s) { varTreeKey(k, s); };
    VarTree->OnEdited = [this](TObject*, TTreeNode* n, std::string& s) { varEdited(n, s); };
    ValueCombo->OnChange = [this](TObject*) { fillValueList(); };
    ValueList->OnClick = [this](TObject*) { valueClicked(); };
    ExprBox->OnClick = [this](TObject*) { exprBoxClicked(); };
    // Recording the node on entry lets storeExpression write to the variable the text was typed
    // for, even after the selection has moved on.
    ExprEdit->OnEnter = [this](TObject*) { exprNode_ = VarTree->Selected(); };
    ExprEdit->OnExit = [this](TObject*) { storeExpression(); };
    // Enter is swallowed and focus goes back to the tree, which makes the box's OnExit store the
    // expression.
    ExprEdit->OnKeyDown = [this](TObject*, Word& k, TShiftState) {
        if (k == VK_RETURN) {
            k = 0;
            VarTree->SetFocus();
        }
    };
    // After a successful editor call the expression is stored at once; exprNode_ is set here
    // because focus may never have entered the box.
    ExprButton->OnClick = [this](TObject*) {
        if (!ExprEdit->Enabled()) return;
        std::string e = ExprEdit->Text();
        if (source_.EditExpression(e)) {
            ExprEdit->SetText(e);
            ExprEdit->SetFocus();
            exprNode_ = VarTree->Selected();
            storeExpression();
        }
    };

    // ---- field aliases.
    label(fields, this, "所有数据集", 8, 8);
    DataSetList = make<TListBox>(fields, this, "DataSetList", 8, 28, 180, 292);
    DataSetList->SetMultiSelect(true);
    auto arrow = [&](TWinControl* parent, const char* name, const char* caption, int top) {
        auto* b = make<TButton>(parent, this, name, 194, top, 30, 24);
        b->SetCaption(caption);
        return b;
    };
    BtnAddDataSet = arrow(fields, "BtnAddDataSet", ">", 80);
    BtnAddAllDataSets = arrow(fields, "BtnAddAllDataSets", ">>", 110);
    BtnRemoveDataSet = arrow(fields, "BtnRemoveDataSet", "<", 150);
    BtnRemoveAllDataSets = arrow(fields, "BtnRemoveAllDataSets", "<<", 180);
    FieldTree = make<TTreeView>(fields, this, "FieldTree", 230, 28, 284, 200);
    FieldTree->SetHideSelection(false);
    auto* look = make<TGroupBox>(fields, this, "FieldLook", 230, 234, 284, 86);
    look->SetCaption("外观(&A)");
    label(look, this, "别名(&l)", 10, 24);
    FieldAliasEdit = make<TEdit>(look, this, "FieldAliasEdit", 70, 20, 200, 21);
    ExcludeBox = make<TCheckBox>(look, this, "ExcludeBox", 10, 54, 260, 20);
    ExcludeBox->SetCaption("从列表中排除字段(&x)");
    BtnAddDataSet->OnClick = [this](TObject*) { addDataSets(false); };
    BtnAddAllDataSets->OnClick = [this](TObject*) { addDataSets(true); };
    BtnRemoveDataSet->OnClick = [this](TObject*) { removeDataSet(); };
    BtnRemoveAllDataSets->OnClick = [this](TObject*) { removeAllDataSets(); };
    DataSetList->OnDblClick = [this](TObject*) { addDataSets(false); };
    FieldTree->OnChange = [this](TObject*, TTreeNode*) { fieldTreeChanged(); };
    // Expansion is always allowed; fieldExpanding first swaps the placeholder for the data set's
    // real fields.
    FieldTree->OnExpanding = [this](TObject*, TTreeNode* n, bool& allow) {
        allow = true;
        fieldExpanding(n);
    };
    FieldTree->OnKeyDown = [this](TObject*, Word& k, TShiftState) {
        if (k == VK_RETURN) {
            k = 0;
            FieldAliasEdit->SetFocus();
        } else if (k == VK_SPACE) {
            k = 0;
            // Space toggles exclusion only while a field node is selected, since ExcludeBox is
            // enabled just then.
            if (ExcludeBox->Enabled()) ExcludeBox->SetChecked(!ExcludeBox->Checked());
        }
    };
    FieldAliasEdit->OnEnter = [this](TObject*) { fieldAliasNode_ = FieldTree->Selected(); };
    FieldAliasEdit->OnExit = [this](TObject*) { storeFieldAlias(); };
    FieldAliasEdit->OnKeyDown = [this](TObject*, Word& k, TShiftState) {
        if (k == VK_RETURN) {
            k = 0;
            FieldTree->SetFocus();
        }
    };
    ExcludeBox->OnClick = [this](TObject*) { excludeClicked(); };

    // ---- data source aliases.
    label(sources, this, "所有数据源", 8, 8);
    SourceList = make<TListBox>(sources, this, "SourceList", 8, 28, 180, 292);
    SourceList->SetMultiSelect(true);
    BtnAddSource = arrow(sources, "BtnAddSource", ">", 80);
    BtnAddAllSources = arrow(sources, "BtnAddAllSources", ">>", 110);
    BtnRemoveSource = arrow(sources, "BtnRemoveSource", "<", 150);
    BtnRemoveAllSources = arrow(sources, "BtnRemoveAllSources", "<<", 180);
    SourceTree = make<TTreeView>(sources, this, "SourceTree", 230, 28, 284, 200);
    SourceTree->SetHideSelection(false);
    auto* slook = make<TGroupBox>(sources, this, "SourceLook", 230, 234, 284, 86);
    slook->SetCaption("外观(&A)");
    label(slook, this, "别名(&l)", 10, 24);
    SourceAliasEdit = make<TEdit>(slook, this, "SourceAliasEdit", 70, 20, 200, 21);
    BtnAddSource->OnClick = [this](TObject*) { addSources(false); };
    BtnAddAllSources->OnClick = [this](TObject*) { addSources(true); };
    BtnRemoveSource->OnClick = [this](TObject*) { removeSource(); };
    BtnRemoveAllSources->OnClick = [this](TObject*) { removeAllSources(); };
    SourceList->OnDblClick = [this](TObject*) { addSources(false); };
    SourceTree->OnChange = [this](TObject*, TTreeNode*) { sourceTreeChanged(); };
    SourceTree->OnKeyDown = [this](TObject*, Word& k, TShiftState) {
        if (k == VK_RETURN) {
            k = 0;
            SourceAliasEdit->SetFocus();
        }
    };
    SourceAliasEdit->OnEnter = [this](TObject*) { sourceAliasNode_ = SourceTree->Selected(); };
    SourceAliasEdit->OnExit = [this](TObject*) { storeSourceAlias(); };
    SourceAliasEdit->OnKeyDown = [this](TObject*, Word& k, TShiftState) {
        if (k == VK_RETURN) {
            k = 0;
            SourceTree->SetFocus();
        }
    };

    // OK and Cancel sit on the form below the pages, and their modal results end the dialog.
    auto [ok, cancel] = TBuild<TForm>(this).OkCancel<TButton>({"BtnOk", "确认", 378, mrOk},
                                                              {"BtnCancel", "取消", 459, mrCancel}, 370, 75, 25);
    BtnOk = ok;
    BtnCancel = cancel;
    // Esc ends a name's in-place edit; in the tree itself it cancels.
    BtnCancel->SetCancel(false);
    // A pending typed alias or expression counts when OK is pressed.
    OnCloseQuery = [this](TObject*, bool&) {
        // Only OK flushes the three boxes; with any other result, text still pending in them is
        // not stored.
        if (ModalResult() != mrOk) return;
        storeExpression();
        storeFieldAlias();
        storeSourceAlias();
    };

    // The value box: the data sets as the lists show them, then the system
    // variables.
    comboDataSets_ = source_.OfferedDataSets();
    // Sorting fixes the pairing of combo index k with comboDataSets_[k]; the system item is added
    // after them as the last item, which systemChosen relies on.
    std::sort(comboDataSets_.begin(), comboDataSets_.end());
    for (const std::string& s : comboDataSets_) ValueCombo->Items()->Add(s);
    ValueCombo->Items()->Add(kSystemCategory);
    // Each build runs under busy_; the calls after them select the first data set, fill its field
    // rows and set the value controls for the first variable.
    buildVarTree();
    buildFieldTab();
    buildSourceTab();
    ValueCombo->SetItemIndex(0);
    fillValueList();
    varTreeChanged();
    Pages->SetActivePageIndex(0);
}

void TDictForm::DoShow() {
    TForm::DoShow();
    // Focus goes to the variable tree once the form is shown and only if the tree can take it.
    if (VarTree->CanFocus()) VarTree->SetFocus();
}

// ------------------------------------------------------------ variables

void TDictForm::showEmptyState(bool empty) {
    // In the empty state only the placeholder is shown, root lines are hidden and the expression
    // box is off; leaving the state does not re-enable the box, because varTreeChanged decides
    // that per selection.
    empty_ = empty;
    VarTree->SetShowRoot(!empty);
    if (empty) {
        ExprBox->SetChecked(false);
        ExprBox->SetEnabled(false);
    }
}

// A name starting with a space opens a category (shown without the space), and later names are its
// variables until the next category; names before any category get no node, e.g. x, " A", y shows
// only A with y under it.
void TDictForm::buildVarTree() {
    busy_ = true;
    VarTree->Items()->Clear();
    TTreeNode* category = nullptr;
    for (const TDictEntry& v : Variables) {
        if (!v.Name.empty() && v.Name[0] == ' ')
            category = addNode(VarTree, nullptr, v.Name.substr(1), nkCategory);
        else if (category)
            addNode(VarTree, category, v.Name, nkVariable);
    }
    const bool empty = VarTree->Items()->Count() == 0;
    if (empty) addNode(VarTree, nullptr, kNone, nkPlaceholder);
    showEmptyState(empty);
    VarTree->FullExpand();
    VarTree->SetSelected(VarTree->Items()->GetFirstNode());
    busy_ = false;
}

// Finds a node's entry by its text, adding the leading space for a category; null, the placeholder
// and the empty state give -1.
int TDictForm::entryOf(TTreeNode* n) const {
    if (!n || empty_) return -1;
    if (kindOf(n) == nkCategory) return findEntry(Variables, " " + n->Text());
    if (kindOf(n) == nkVariable) return findEntry(Variables, n->Text());
    return -1;
}

// With Category1 and Category2 taken the loop stops at 3 and returns Category3; a category is
// looked up with its leading space.
std::string TDictForm::freeName(const std::string& stem, bool category) const {
    // Counting on past any bound: a fixed last number would be given twice.
    int n = 1;
    while (findEntry(Variables, (category ? " " : "") + stem + std::to_string(n)) >= 0) ++n;
    return stem + std::to_string(n);
}

bool TDictForm::systemChosen() const { return ValueCombo->ItemIndex() == ValueCombo->Items()->Count() - 1; }

// Row 0 is always the empty-value row, so real values start at row 1; fields come from source_ for
// the data set at the combo index.
void TDictForm::fillValueList() {
    ValueList->Items()->BeginUpdate();
    ValueList->Items()->Clear();
    ValueList->Items()->Add(kNone);
    if (systemChosen()) {
        for (const std::string& s : look_.SystemShown) ValueList->Items()->Add(s);
    } else if (ValueCombo->ItemIndex() >= 0) {
        for (const std::string& f : source_.OfferedFields(comboDataSets_[size_t(ValueCombo->ItemIndex())]))
            ValueList->Items()->Add(f);
    }
    ValueList->Items()->EndUpdate();
}

void TDictForm::setValue(const std::string& value) {
    // Only a variable's entry takes the value; categories and the placeholder are ignored.
    const int i = entryOf(VarTree->Selected());
    if (i >= 0 && kindOf(VarTree->Selected()) == nkVariable) Variables[size_t(i)].Value = value;
}

void TDictForm::valueClicked() {
    // Picking a row ends expression mode under busy_, so exprBoxClicked does not clear the value
    // again, and then stores the row's value.
    if (busy_ || kindOf(VarTree->Selected()) != nkVariable || empty_) return;
    busy_ = true;
    ExprBox->SetChecked(false);
    ExprEdit->SetText("");
    ExprEdit->SetEnabled(false);
    ExprButton->SetEnabled(false);
    busy_ = false;
    const int row = ValueList->ItemIndex();
    if (row <= 0) {
        setValue("");
    } else if (systemChosen()) {
        // Row 1 is the first entry; the second entry has no row.
        const size_t entry = row == 1 ? 0 : size_t(row);
        setValue(entry < look_.SystemNames.size() ? look_.SystemNames[entry] : std::string());
    } else if (ValueCombo->ItemIndex() >= 0) {
        const std::string ds = source_.RealDataSetName(comboDataSets_[size_t(ValueCombo->ItemIndex())]);
        const std::string field = source_.RealFieldName(ds, ValueList->Items()->Strings(row));
        // Stored as data set, dot, quoted field with their real names, e.g. Orders and Qty give
        // Orders."Qty"; showValue splits on the last dot to read it back.
        setValue(ds + ".\"" + field + "\"");
    }
}

// Checking enables typing and clears the row choice; unchecking also erases the stored value,
// leaving the variable empty until a row is picked.
void TDictForm::exprBoxClicked() {
    if (busy_) return;
    const bool on = ExprBox->Checked();
    ExprEdit->SetEnabled(on);
    ExprButton->SetEnabled(on);
    ValueList->SetItemIndex(0);
    if (on) {
        if (!VarTree->Focused() && ExprEdit->CanFocus()) ExprEdit->SetFocus();
    } else {
        ExprEdit->SetText("");
        setValue("");
    }
}

void TDictForm::storeExpression() {
    // exprNode_ is read and cleared first, so each entry into the box stores at most once; nothing
    // is stored while the box is disabled. The entry is found by the node's current text, which a
    // rename by varEdited has already written into the list.
    TTreeNode* n = exprNode_;
    exprNode_ = nullptr;
    if (!n || kindOf(n) != nkVariable || !ExprEdit->Enabled()) return;
    const int i = findEntry(Variables, n->Text());
    if (i >= 0) Variables[size_t(i)].Value = ExprEdit->Text();
}

void TDictForm::varTreeChanged() {
    // A pending expression belongs to the node that was selected before, so it is stored before
    // the new selection is shown.
    if (busy_) return;
    storeExpression();
    TTreeNode* n = VarTree->Selected();
    const int kind = kindOf(n);
    busy_ = true;
    // Done under busy_ so that turning the box off here cannot reach exprBoxClicked's clearing of
    // the stored value.
    ExprBox->SetEnabled(kind == nkVariable && !empty_);
    if (!ExprBox->Enabled()) ExprBox->SetChecked(false);
    busy_ = false;
    if (kind == nkVariable) {
        const int i = entryOf(n);
        showValue(i >= 0 ? Variables[size_t(i)].Value : std::string());
    } else {
        ExprEdit->SetEnabled(false);
        ExprButton->SetEnabled(false);
    }
}

void TDictForm::showValue(const std::string& value) {
    // The Done guard resets busy_ on every return. A value is tried in turn as a field reference,
    // as empty and as a system name, and anything else is shown as an expression.
    busy_ = true;
    struct Done {
        bool& b;
        ~Done() { b = false; }
    } done{busy_};
    auto exprOff = [this] {
        ExprEdit->SetEnabled(false);
        ExprButton->SetEnabled(false);
        ExprEdit->SetText("");
        ExprBox->SetChecked(false);
    };
    // A field: both its data set among the offered ones and the field in
    // that data set's list.
    const size_t dot = value.rfind('.');
    if (dot != std::string::npos) {
        const std::string ds = value.substr(0, dot);
        const std::string field = removeQuotes(value.substr(dot + 1));
        // If the data set matches but no field row does, the loop breaks and the value falls
        // through to the later cases with the combo left on that data set.
        for (size_t k = 0; k < comboDataSets_.size(); ++k)
            if (SameText(source_.RealDataSetName(comboDataSets_[k]), ds)) {
                ValueCombo->SetItemIndex(int(k));
                fillValueList();
                for (int r = 1; r < ValueList->Items()->Count(); ++r)
                    if (SameText(source_.RealFieldName(ds, ValueList->Items()->Strings(r)), field)) {
                        ValueList->SetItemIndex(r);
                        exprOff();
                        return;
                    }
                break;
            }
    }
    if (Trim(value).empty()) {
        ValueList->SetItemIndex(0);
        ExprEdit->SetText("");
        ExprBox->SetChecked(false);
        ExprEdit->SetEnabled(false);
        ExprButton->SetEnabled(false);
        return;
    }
    for (size_t k = 0; k < look_.SystemNames.size(); ++k)
        if (!look_.SystemNames[k].empty() && SameText(value, look_.SystemNames[k])) {
            ValueCombo->SetItemIndex(ValueCombo->Items()->Count() - 1);
            fillValueList();
            ValueList->SetItemIndex(k == 0 ? 1 : std::max(1, int(k)));
            exprOff();
            return;
        }
    // An unmatched value, such as a formula, is shown as checked expression text.
    ExprEdit->SetEnabled(true);
    ExprButton->SetEnabled(true);
    ExprEdit->SetText(value);
    ExprBox->SetChecked(true);
    ValueList->SetItemIndex(0);
}

// Leaving the empty state first clears the placeholder; the new category goes at the end of the
// list and its name opens for editing.
void TDictForm::NewCategory() {
    storeExpression();
    if (empty_) {
        busy_ = true;
        VarTree->Items()->Clear();
        showEmptyState(false);
        busy_ = false;
    }
    const std::string name = freeName("Category", true);
    Variables.push_back({" " + name, ""});
    TTreeNode* n = addNode(VarTree, nullptr, name, nkCategory);
    VarTree->SetSelected(n);
    n->EditText();
}

// The new entry is inserted just before the next category so list order keeps it under its own
// category, or appended when none follows; only the inserted case takes "0" when
// ZeroBeforeCategory is set.
void TDictForm::NewVariable() {
    TTreeNode* sel = VarTree->Selected();
    if (empty_ || !sel) return;
    storeExpression();
    // With a variable selected, the new one goes into that variable's category.
    TTreeNode* category = kindOf(sel) == nkCategory ? sel : sel->Parent();
    if (!category) return;
    const std::string name = freeName("Variable", false);
    const int at = findEntry(Variables, " " + category->Text());
    int next = -1;
    for (size_t i = size_t(at) + 1; i < Variables.size(); ++i)
        if (!Variables[i].Name.empty() && Variables[i].Name[0] == ' ') {
            next = int(i);
            break;
        }
    if (next >= 0)
        Variables.insert(Variables.begin() + next, {name, look_.ZeroBeforeCategory ? "0" : ""});
    else
        Variables.push_back({name, ""});
    TTreeNode* n = addNode(VarTree, category, name, nkVariable);
    category->SetExpanded(true);
    VarTree->SetSelected(n);
    n->EditText();
}

// Setting s back to the node's old text makes the tree keep the old name; nodes other than
// categories and variables always keep their text.
void TDictForm::varEdited(TTreeNode* n, std::string& s) {
    const int kind = kindOf(n);
    if (kind != nkCategory && kind != nkVariable) {
        s = n->Text();
        return;
    }
    const std::string prefix = kind == nkCategory ? " " : "";
    const int i = findEntry(Variables, prefix + n->Text());
    // A name another entry has is refused.
    if (Trim(s).empty() || (!SameText(s, n->Text()) && findEntry(Variables, prefix + s) >= 0) || i < 0) {
        s = n->Text();
        return;
    }
    // Only the entry's name changes; a category's variables stay with it because grouping is by
    // list order.
    Variables[size_t(i)].Name = prefix + s;
}

// A category takes every following entry up to the next category with it; nothing happens during
// an in-place edit or for the placeholder.
void TDictForm::DeleteNode() {
    TTreeNode* n = VarTree->Selected();
    const int i = entryOf(n);
    if (i < 0 || VarTree->IsEditing()) return;
    // The node is about to be deleted, so a pending expression must not be stored through a
    // pointer to it.
    exprNode_ = nullptr;
    if (kindOf(n) == nkCategory) {
        size_t end = size_t(i) + 1;
        while (end < Variables.size() && !(Variables[end].Name.size() > 0 && Variables[end].Name[0] == ' ')) ++end;
        Variables.erase(Variables.begin() + i, Variables.begin() + long(end));
    } else {
        Variables.erase(Variables.begin() + i);
    }
    // Deleting moves the selection; busy_ keeps varTreeChanged out until the explicit call at the
    // end.
    busy_ = true;
    n->Delete();
    busy_ = false;
    if (VarTree->Items()->Count() == 0) {
        busy_ = true;
        addNode(VarTree, nullptr, kNone, nkPlaceholder);
        showEmptyState(true);
        VarTree->SetSelected(VarTree->Items()->GetFirstNode());
        busy_ = false;
    }
    varTreeChanged();
}

// Keys are left to the in-place editor while a name is edited. Insert adds a variable, Ctrl+Insert
// or an empty tree adds a category; Escape ends the dialog, since the Cancel button does not
// answer Esc.
void TDictForm::varTreeKey(Word& key, TShiftState shift) {
    if (VarTree->IsEditing()) return;
    if (key == VK_INSERT) {
        if (shift.Contains(ssCtrl) || !VarTree->Selected() || empty_)
            NewCategory();
        else
            NewVariable();
        key = 0;
    } else if (key == VK_DELETE) {
        DeleteNode();
        key = 0;
    } else if (key == VK_RETURN) {
        if (!empty_ && VarTree->Selected()) VarTree->Selected()->EditText();
        key = 0;
    } else if (key == VK_ESCAPE) {
        key = 0;
        SetModalResult(mrCancel);
    }
}

// ------------------------------------------------------------ field aliases

TTreeNode* TDictForm::addDataSetNode(const std::string& name, const std::string& alias) {
    // Data-set nodes go under the one root; the placeholder child makes a node expandable until
    // fieldExpanding replaces it.
    TTreeNode* root = FieldTree->Items()->GetFirstNode();
    TTreeNode* n = addNode(FieldTree, root, withAlias(name, alias), nkDataSet);
    addNode(FieldTree, n, kNone, nkPlaceholder);
    return n;
}

// A data set with an entry, even one with an empty alias, goes into the tree and every other one
// into the left list; fields are only listed on expansion.
void TDictForm::buildFieldTab() {
    busy_ = true;
    FieldTree->Items()->Clear();
    DataSetList->Items()->Clear();
    TTreeNode* root = addNode(FieldTree, nullptr, "数据集及字段", nkRoot);
    for (const std::string& ds : source_.DataSetComponents()) {
        const int i = findEntry(FieldAliases, ds);
        if (i >= 0)
            addDataSetNode(ds, FieldAliases[size_t(i)].Value);
        else
            DataSetList->Items()->Add(ds);
    }
    root->SetExpanded(true);
    FieldTree->SetSelected(root);
    busy_ = false;
    fieldTreeChanged();
}

void TDictForm::fieldExpanding(TTreeNode* n) {
    // Runs once per node: after filling, the last child is a field rather than the placeholder,
    // and a data set without fields is left with no children.
    if (kindOf(n) != nkDataSet || n->Count() == 0 || kindOf(n->GetLastChild()) != nkPlaceholder) return;
    n->DeleteChildren();
    const std::string ds = NodeName(n->Text());
    for (const std::string& f : source_.FieldsOf(ds)) {
        // No entry means a plain field, a non-empty value is its alias, and an entry with an empty
        // value marks the field excluded.
        const int e = findEntry(FieldAliases, ds + "." + f);
        if (e < 0)
            addNode(FieldTree, n, f, nkField);
        else if (!FieldAliases[size_t(e)].Value.empty())
            addNode(FieldTree, n, withAlias(f, FieldAliases[size_t(e)].Value), nkField);
        else
            addNode(FieldTree, n, f, nkExcludedField);
    }
}

void TDictForm::fieldTreeChanged() {
    if (busy_) return;
    storeFieldAlias();
    TTreeNode* n = FieldTree->Selected();
    const int kind = kindOf(n);
    // The alias is read back from the node's text, not from the list.
    FieldAliasEdit->SetText(kind == nkRoot || !n ? std::string() : NodeAlias(n->Text()));
    FieldAliasEdit->SetModified(false);
    busy_ = true;
    ExcludeBox->SetEnabled(kind == nkField || kind == nkExcludedField);
    ExcludeBox->SetChecked(kind == nkExcludedField);
    busy_ = false;
}

void TDictForm::storeFieldAlias() {
    // Only typed changes count. The node text is rewritten first, then the entry is keyed by the
    // data-set name or, for a field, by data set and field, e.g. Orders.Qty.
    TTreeNode* n = fieldAliasNode_;
    fieldAliasNode_ = nullptr;
    const int kind = kindOf(n);
    if (!n || !FieldAliasEdit->Modified() || (kind != nkDataSet && kind != nkField)) return;
    FieldAliasEdit->SetModified(false);
    const std::string alias = FieldAliasEdit->Text();
    const std::string name = NodeName(n->Text());
    n->SetText(withAlias(name, alias));
    const std::string key = kind == nkField ? NodeName(n->Parent()->Text()) + "." + name : name;
    // An empty alias of a field would leave the field out of the lists.
    if (kind == nkField && alias.empty())
        eraseEntry(FieldAliases, key);
    else
        setEntry(FieldAliases, key, alias);
}

// Excluding stores an empty value under the field's key, and including removes the entry; either
// way any alias is dropped and the node shows the bare name.
void TDictForm::excludeClicked() {
    if (busy_) return;
    TTreeNode* n = FieldTree->Selected();
    const int kind = kindOf(n);
    if (kind != nkField && kind != nkExcludedField) return;
    const std::string name = NodeName(n->Text());
    const std::string key = NodeName(n->Parent()->Text()) + "." + name;
    if (ExcludeBox->Checked()) {
        setEntry(FieldAliases, key, "");
        n->SetImageIndex(nkExcludedField);
    } else {
        eraseEntry(FieldAliases, key);
        n->SetImageIndex(nkField);
    }
    n->SetText(name);
    FieldAliasEdit->SetText("");
    FieldAliasEdit->SetModified(false);
}

// Walks the list backwards so deleting an item does not shift the items still to be visited. Each
// moved data set gets an empty entry, and every data-set entry without a node then gets one, in
// list order.
void TDictForm::addDataSets(bool all) {
    const int old = DataSetList->ItemIndex();
    for (int i = DataSetList->Items()->Count() - 1; i >= 0; --i) {
        if (!all && !DataSetList->Selected(i)) continue;
        const std::string ds = DataSetList->Items()->Strings(i);
        setEntry(FieldAliases, ds, "");
        DataSetList->Items()->Delete(i);
    }
    busy_ = true;
    // Kept sorted as the list was.
    std::vector<std::string> inTree;
    TTreeNode* root = FieldTree->Items()->GetFirstNode();
    for (int k = 0; k < root->Count(); ++k) inTree.push_back(root->Item(k)->Text());
    for (const TDictEntry& a : FieldAliases)
        if (a.Name.find('.') == std::string::npos) {
            bool shown = false;
            for (const std::string& t : inTree)
                if (SameText(NodeName(t), a.Name)) shown = true;
            if (!shown) addDataSetNode(a.Name, a.Value);
        }
    root->SetExpanded(true);
    FieldTree->SetSelected(root);
    busy_ = false;
    fieldTreeChanged();
    const int count = DataSetList->Items()->Count();
    // The selection is clamped near its old place: old 5 with 3 items left selects 2, and -1
    // becomes 0.
    if (count > 0) DataSetList->SetItemIndex(std::min(std::max(old, 0), count - 1));
}

void TDictForm::removeDataSet() {
    TTreeNode* n = FieldTree->Selected();
    if (kindOf(n) != nkDataSet) return;
    const std::string ds = NodeName(n->Text());
    // Every field entry of the data set goes too, matched by the data set's name plus a dot, so
    // adding it again starts without aliases or exclusions.
    std::erase_if(FieldAliases, [&](const TDictEntry& a) { return StartsText(ds + ".", a.Name); });
    eraseEntry(FieldAliases, ds);
    busy_ = true;
    fieldAliasNode_ = nullptr;
    n->Delete();
    FieldTree->SetSelected(FieldTree->Items()->GetFirstNode());
    busy_ = false;
    DataSetList->Items()->Add(ds);
    fieldTreeChanged();
}

void TDictForm::removeAllDataSets() {
    // Only entries with neither a dot nor a quote in their name return to the list as data sets;
    // field entries are dropped with the rest.
    for (const TDictEntry& a : FieldAliases)
        if (a.Name.find('"') == std::string::npos && a.Name.find('.') == std::string::npos)
            DataSetList->Items()->Add(a.Name);
    FieldAliases.clear();
    busy_ = true;
    fieldAliasNode_ = nullptr;
    FieldTree->Items()->GetFirstNode()->DeleteChildren();
    busy_ = false;
    fieldTreeChanged();
}

// ------------------------------------------------------------ data sources

void TDictForm::buildSourceTab() {
    // Same split as the field page, but data-source nodes have no children, so the tree has two
    // levels.
    busy_ = true;
    SourceTree->Items()->Clear();
    SourceList->Items()->Clear();
    TTreeNode* root = addNode(SourceTree, nullptr, look_.SourcesRoot, nkRoot);
    for (const std::string& s : source_.DataSourceComponents()) {
        const int i = findEntry(DataSourceAliases, s);
        if (i >= 0)
            addNode(SourceTree, root, withAlias(s, DataSourceAliases[size_t(i)].Value), nkDataSource);
        else
            SourceList->Items()->Add(s);
    }
    root->SetExpanded(true);
    SourceTree->SetSelected(root);
    busy_ = false;
    sourceTreeChanged();
}

void TDictForm::sourceTreeChanged() {
    if (busy_) return;
    storeSourceAlias();
    TTreeNode* n = SourceTree->Selected();
    SourceAliasEdit->SetText(kindOf(n) == nkDataSource ? NodeAlias(n->Text()) : std::string());
    SourceAliasEdit->SetModified(false);
}

// Unlike a field alias, an empty source alias is kept as an entry, so the source stays in the
// tree.
void TDictForm::storeSourceAlias() {
    TTreeNode* n = sourceAliasNode_;
    sourceAliasNode_ = nullptr;
    if (!n || !SourceAliasEdit->Modified() || kindOf(n) != nkDataSource) return;
    SourceAliasEdit->SetModified(false);
    const std::string name = NodeName(n->Text());
    n->SetText(withAlias(name, SourceAliasEdit->Text()));
    setEntry(DataSourceAliases, name, SourceAliasEdit->Text());
}

// Walks forwards, advancing only past unselected rows, since deleting row i moves the next item
// into i; nodes are appended in list order at once.
void TDictForm::addSources(bool all) {
    const int old = SourceList->ItemIndex();
    TTreeNode* root = SourceTree->Items()->GetFirstNode();
    for (int i = 0; i < SourceList->Items()->Count();) {
        if (!all && !SourceList->Selected(i)) {
            ++i;
            continue;
        }
        const std::string s = SourceList->Items()->Strings(i);
        setEntry(DataSourceAliases, s, "");
        addNode(SourceTree, root, s, nkDataSource);
        SourceList->Items()->Delete(i);
    }
    busy_ = true;
    root->SetExpanded(true);
    SourceTree->SetSelected(root);
    busy_ = false;
    sourceTreeChanged();
    const int count = SourceList->Items()->Count();
    if (count > 0) SourceList->SetItemIndex(std::min(std::max(old, 0), count - 1));
}

void TDictForm::removeSource() {
    TTreeNode* n = SourceTree->Selected();
    if (kindOf(n) != nkDataSource) return;
    const std::string name = NodeName(n->Text());
    eraseEntry(DataSourceAliases, name);
    busy_ = true;
    sourceAliasNode_ = nullptr;
    n->Delete();
    SourceTree->SetSelected(SourceTree->Items()->GetFirstNode());
    busy_ = false;
    SourceList->Items()->Add(name);
    sourceTreeChanged();
}

void TDictForm::removeAllSources() {
    // Every entry, whatever its name, returns to the left list before the list is cleared.
    for (const TDictEntry& a : DataSourceAliases) SourceList->Items()->Add(a.Name);
    DataSourceAliases.clear();
    busy_ = true;
    sourceAliasNode_ = nullptr;
    SourceTree->Items()->GetFirstNode()->DeleteChildren();
    busy_ = false;
    sourceTreeChanged();
}

// The pending expression is stored before the editor copies the list, and the tree is rebuilt even
// after Cancel.
void TDictForm::EditList() {
    storeExpression();
    TVaredForm f(Variables);
    if (f.ShowModal() == mrOk) Variables = f.Result();
    buildVarTree();
    varTreeChanged();
}

// ------------------------------------------------------------ list editor

TVaredForm::TVaredForm(const TDictList& list) : TForm(nullptr), list_(list) {
    // The text inverts the space rule: categories become plain lines and variables lines set in by
    // one blank, e.g. entries " A" and x give lines A and " x".
    SetName("frVaredForm");
    SetCaption("变量列表");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(360);
    SetClientHeight(340);
    TBuild b(this);
    b.Add<TLabel>("Label1").Caption("目录及变量(&C)").At(8, 8);
    Memo1 = b.Add<TMemo>("Memo1").At(8, 26, 344, 270);
    Memo1->SetScrollBars(ssBoth);
    Memo1->SetWordWrap(false);
    auto [ok, cancel] = b.OkCancel<TButton>({"BtnOk", "确认", 196, mrOk}, {"BtnCancel", "取消", 277, mrCancel}, 306, 75, 25);
    BtnOk = ok;
    BtnCancel = cancel;
    std::string text;
    for (const TDictEntry& e : list_) {
        const bool category = !e.Name.empty() && e.Name[0] == ' ';
        text += (category ? e.Name.substr(1) : " " + e.Name) + "\n";
    }
    Memo1->SetText(text);
}

// Duplicate names (case-insensitive) after the first are skipped, and each kept name takes its
// value from the original list by name, else an empty value.
TDictList TVaredForm::Result() const {
    TDictList out;
    const std::string text = Memo1->Text();
    size_t from = 0;
    // The <= bound still reads a last line with no newline; after a trailing newline the final
    // empty piece is skipped as blank, and a '\r' before each '\n' is dropped.
    while (from <= text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(from, end - from);
        from = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (Trim(line).empty()) continue;
        // A line set in by a blank is a variable, any other a category.
        const std::string key = line[0] == ' ' ? line.substr(1) : " " + line;
        if (findEntry(out, key) >= 0) continue;
        const int old = findEntry(list_, key);
        out.push_back({key, old >= 0 ? list_[size_t(old)].Value : std::string()});
    }
    return out;
}

} // namespace designkit
