// The classification tree; see uSortSet.h.
#include "app/catalogue/uSortSet.h"

#include "ADODB.h"
#include "Build.h"
#include "app/catalogue/Catalogue.h"
#include "ComCtrls.h"
#include "DBGrids.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Shell.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "app/core/uDMData.h"
#include "app/core/HelpCommand.h"
#include "app/core/uGlobal.h"

#include <memory>

namespace {
constexpr TColor PaleBlue = RGB(204, 236, 255);
constexpr TColor TitleOrange = RGB(255, 227, 170);
// The root node's text; the root is not a row of Type.
const char* const RootText = "中图分类简表";

// The shared connection that the tree's lookups, inserts, updates and deletes run on.
TADOConnection* connection() { return DMData->ADOConnection1; }
} // namespace

// ---------------------------------------------------------------- edit dialog

TFrmSortSetEdit::TFrmSortSetEdit(TComponent* AOwner) : TFrmBaseD(AOwner) {
    // A fixed-size dialog. BtOk's modal result mrOk closes it, and editClass reads the boxes
    // afterwards.
    SetName("FrmSortSetEdit");
    SetBorderStyle(bsDialog);
    SetClientWidth(300);
    SetClientHeight(120);

    TBuild b(this);
    const TFieldColumn column{16, 100, 180, 21, 3, 80, 14};
    EditCode = b.Field<TEdit>(column, "LbCode", "类目分类号：", "EditCode", 16);
    EditName = b.Field<TEdit>(column, "LbName", "类目名称：", "EditName", 46);
    auto [ok, cancel] = b.OkCancel<TButton>({"BtOk", "确定", 120, mrOk}, {"BtCancel", "取消", 208}, 82, 76, 25);
    BtOk = ok.OnClick(&TFrmSortSetEdit::BtOkClick);
    BtCancel = cancel.OnClick(&TFrmSortSetEdit::BtCancelClick);
    BtOk->SetDefault(true);
}

// The caller sets CodeText and NameText before ShowModal; they are copied into the boxes here. The
// length caps are set only when the data module exists.
void TFrmSortSetEdit::InitForm() {
    TFrmBaseD::InitForm();
    SetCaption("图书类目");
    SetColor(PaleBlue);
    // Held to their columns, as the data-aware editors' boxes are: a longer
    // code could never be carried by an item.
    if (DMData) {
        EditCode->SetMaxLength(ColumnSize("Type", "SortCode"));
        EditName->SetMaxLength(ColumnSize("Type", "SortName"));
    }
    EditCode->SetText(CodeText);
    EditName->SetText(NameText);
    SetActiveControl(EditCode);
}

// This copies only for callers that read CodeText and NameText; editClass reads the boxes
// themselves.
void TFrmSortSetEdit::BtOkClick(TObject*) {
    CodeText = EditCode->Text();
    NameText = EditName->Text();
}

// Closing without mrOk makes editClass return false.
void TFrmSortSetEdit::BtCancelClick(TObject*) { Close(); }

// ---------------------------------------------------------------- the tree

TFrmSortSet::TFrmSortSet(TComponent* AOwner) : TFrmBaseD(AOwner) {
    SetName("FrmSortSet");
    SetBorderStyle(bsSizeable);
    SetClientWidth(640);
    SetClientHeight(440);

    TBuild b(this);
    ToolBar1 = b.Add<TToolBar>("ToolBar1")
                   .Set(&TToolBar::SetFlat, true)
                   .Set(&TToolBar::SetShowCaptions, true)
                   .Set(&TToolBar::SetButtonWidth, 70)
                   .Set(&TToolBar::SetButtonHeight, 26)
                   .Height(30);
    auto tools = b.In(ToolBar1);
    TbtAdd = tools.Add<TToolButton>("TbtAdd").Caption("新增(&A)").OnClick(&TFrmSortSet::TbtAddClick);
    TbtEdit = tools.Add<TToolButton>("TbtEdit").Caption("修改(&E)").OnClick(&TFrmSortSet::TbtEditClick);
    TbtDelete = tools.Add<TToolButton>("TbtDelete").Caption("删除(&D)").OnClick(&TFrmSortSet::TbtDeleteClick);
    TbtOk = tools.Add<TToolButton>("TbtOk").Caption("确定(&O)").OnClick(&TFrmSortSet::TbtOkClick);
    TbtExit = tools.Add<TToolButton>("TbtExit").Caption("取消(&C)").OnClick(&TFrmSortSet::TbtExitClick);
    TbtHelp = tools.Add<TToolButton>("TbtHelp").Caption("帮助(&H)").OnClick(&TFrmSortSet::TbtHelpClick);

    // With HideSelection off, the chosen class stays highlighted while the grid has focus. A
    // double-click acts as OK.
    Tvtemp = b.Add<TTreeView>("Tvtemp")
                 .Align(alLeft)
                 .Width(300)
                 .TabOrder(0)
                 .Set(&TTreeView::SetReadOnly, true)
                 .Set(&TTreeView::SetHideSelection, false)
                 .OnChange(&TFrmSortSet::TvtempChange)
                 .OnKeyPress(&TFrmSortSet::TvtempKeyPress)
                 .OnKeyDown(KeyDownHandler())
                 .OnDblClick(&TFrmSortSet::TbtOkClick);
    // Expanding is wired by a lambda, since its handler also takes the allow flag by reference.
    Tvtemp->OnExpanding = [this](TObject* s, TTreeNode* n, bool& allow) { TvtempExpanding(s, n, allow); };
    Splitter1 = b.Add<TSplitter>("Splitter1").Align(alLeft).Width(4);
    Panel1 = b.Add<TPanel>("Panel1").Caption("").Align(alClient).TabOrder(1);
    auto right = b.In(Panel1);
    Label1 = right.Add<TLabel>("Label1").Caption("说明：双击所选类别或按确定选定退出！").Align(alBottom);
    // The grid lists the children of the selected class through ADOqSortList; a double-click there
    // picks the grid row.
    DBGrid1 = right.Add<TDBGrid>("DBGrid1")
                  .Align(alClient)
                  .ReadOnly()
                  .Set(&TDBGrid::SetOptions, TDBGridOptions{dgTitles, dgColumnResize, dgColLines, dgRowLines,
                                                            dgRowSelect, dgAlwaysShowSelection})
                  .OnKeyDown(KeyDownHandler())
                  .OnDblClick(&TFrmSortSet::DBGrid1DblClick)
                  .Columns({{"SortCode", "类目分类号", 92}, {"SortName", "类目名称", 228}});

    // ADOqSortList feeds the grid. ADOqTemp is reused by addRows for each statement that builds
    // tree nodes.
    ADOqSortList = b.Add<TADOQuery>("ADOqSortList").Set(&TADOQuery::SetCursorType, ctStatic);
    ADOqTemp = b.Add<TADOQuery>("ADOqTemp");
    if (DMData) {
        ADOqSortList->SetConnection(connection());
        ADOqTemp->SetConnection(connection());
    }
    DataSource1 = b.Add<TDataSource>("DataSource1");
    DataSource1->SetDataSet(ADOqSortList);
    DBGrid1->SetDataSource(DataSource1);
}

// The flag makes TvtempChange return early, and both handlers are detached. As nodes go, nothing
// then reopens a query.
TFrmSortSet::~TFrmSortSet() {
    // The tree goes after the list it would refresh.
    rebuilding_ = true;
    Tvtemp->OnChange = nullptr;
    Tvtemp->OnExpanding = nullptr;
}

// Both maps are kept in step: nodes_ serves FindParentNode, keys_ serves KeyOf. addRows never
// passes a key already present.
TTreeNode* TFrmSortSet::addNode(TTreeNode* parent, const std::string& key, const std::string& text) {
    TTreeNode* node = Tvtemp->Items()->AddChild(parent, text);
    nodes_[key] = node;
    keys_[node] = key;
    return node;
}

// Parents must come before children. Sorting by sKey gives this because a child's key extends its
// parent's: "001234" sorts before "0012340001".
void TFrmSortSet::addRows(const std::string& sql, const std::vector<Variant>& values) {
    ADOqTemp->SetStatement({sql, values});
    ADOqTemp->Open();
    for (ADOqTemp->First(); !ADOqTemp->Eof(); ADOqTemp->Next()) {
        const std::string key = ADOqTemp->FieldByName("sKey")->AsString();
        // Skipping known keys lets the second InitForm statement and repeated expansions return
        // rows already shown without doubling them.
        if (key.empty() || nodes_.count(key)) continue;
        // A class whose parent is not in the tree still shows, under the root.
        TTreeNode* parent = FindParentNode(ADOqTemp->FieldByName("ParentKey")->AsString());
        addNode(parent ? parent : root_, key,
                ADOqTemp->FieldByName("SortCode")->AsString() + " " + ADOqTemp->FieldByName("SortName")->AsString());
    }
    ADOqTemp->Close();
}

// The flag stays set while nodes are cleared and added, so the selection changes this causes run
// no queries.
void TFrmSortSet::InitForm() {
    TFrmBaseD::InitForm();
    SetCaption("中图分类简表");
    ChosenSortCode.clear();
    rebuilding_ = true;
    Tvtemp->Items()->BeginUpdate();
    Tvtemp->Items()->Clear();
    // The maps are emptied with the tree, or they would keep node pointers that no longer exist.
    nodes_.clear();
    keys_.clear();
    loaded_.clear();
    root_ = addNode(nullptr, RootClassKey, RootText);
    // The first level, then its children, whatever width the first-level
    // keys have (those added here have six characters, older ones four).
    addRows("select * from Type where ParentKey=? order by sKey", {RootClassKey});
    addRows("select * from Type where ParentKey in (select sKey from Type where ParentKey=?) order by sKey",
            {RootClassKey});
    loaded_[RootClassKey] = true;
    // The first-level nodes already got their children from the second statement, so they are
    // marked loaded. Second-level nodes are not, so expanding a first-level node loads their
    // children.
    for (int i = 0; i < root_->Count(); ++i) loaded_[KeyOf(root_->Item(i))] = true;
    Tvtemp->Items()->EndUpdate();
    rebuilding_ = false;
    // The grid starts on the first level, the root's children.
    showChildren(RootClassKey);
}

void TFrmSortSet::FormShow(TObject* Sender) {
    TFrmBaseD::FormShow(Sender);
    SetColor(PaleBlue);
    Panel1->SetColor(PaleBlue);
    ToolBar1->SetColor(PaleBlue);
    DBGrid1->SetFixedColor(TitleOrange);
    // Expand(false) opens only the root, not the whole tree.
    root_->Expand(false);
    Tvtemp->SetSelected(root_);
    SetActiveControl(Tvtemp);
}

void TFrmSortSet::FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
    // F1 opens help, and Key is zeroed so the base handler does not see it; other keys go to the
    // base.
    if (Key == VK_F1) {
        TbtHelpClick(Sender);
        Key = 0;
        return;
    }
    TFrmBaseD::FormKeyDown(Sender, Key, Shift);
}

// Any two-character key is taken as the root. Others must match exactly, and nullptr for an
// unknown key makes addRows hang the row under the root.
TTreeNode* TFrmSortSet::FindParentNode(const std::string& key) const {
    if (key.size() == 2) return root_;
    auto it = nodes_.find(key);
    return it == nodes_.end() ? nullptr : it->second;
}

// A node that is not in keys_ yields "".
std::string TFrmSortSet::KeyOf(TTreeNode* node) const {
    auto it = keys_.find(node);
    return it == keys_.end() ? std::string() : it->second;
}

void TFrmSortSet::showChildren(const std::string& key) {
    ADOqSortList->SetStatement({"select * from Type where ParentKey=? order by sKey", {key}});
    ADOqSortList->Open();
}

// Selection changes during a rebuild or teardown are ignored.
void TFrmSortSet::TvtempChange(TObject*, TTreeNode* Node) {
    if (Node && !rebuilding_) showChildren(KeyOf(Node));
}

// Expansion is never refused. Children of the opening node get their own children here, so each
// shows an expand button only when it has one.
void TFrmSortSet::TvtempExpanding(TObject*, TTreeNode* Node, bool& AllowExpansion) {
    AllowExpansion = true;
    Screen->SetCursor(crHourGlass);
    // Each visible child gets its own children, so it shows whether it
    // can be opened.
    std::vector<std::string> keys;
    // The keys are copied first, because addRows can add nodes under the root. Expanding the root
    // would then change the count this loop walks.
    for (int i = 0; i < Node->Count(); ++i) keys.push_back(KeyOf(Node->Item(i)));
    for (const std::string& key : keys) {
        if (loaded_[key]) continue;
        addRows("select * from Type where ParentKey=? order by sKey", {key});
        loaded_[key] = true;
    }
    Screen->SetCursor(crDefault);
}

// The code is read from Type, not from the node text. The root has no row, so choosing it leaves
// ChosenSortCode empty and PickClass returns false.
void TFrmSortSet::choose(bool withKey) {
    TTreeNode* node = Tvtemp->Selected();
    std::string code, key;
    if (node) {
        TRowLookup row(connection(), "select * from Type where sKey=?", {KeyOf(node)});
        if (!row.Empty()) {
            code = row.Text("SortCode");
            key = row.Text("sKey");
        }
    }
    ChosenSortCode = code;
    // Without the key, as on Enter, ChosenSKey keeps its earlier value.
    if (withKey) ChosenSKey = key;
    Close();
}

void TFrmSortSet::TbtOkClick(TObject*) { choose(true); }

void TFrmSortSet::TvtempKeyPress(TObject*, char32_t& Key) {
    // Only Enter picks; Key is zeroed so the tree does not also handle it.
    if (Key != U'\r') return;
    Key = 0;
    choose(false);
}

// This picks the grid's current row, which may be a child of the selected node. ChosenSKey is not
// set.
void TFrmSortSet::DBGrid1DblClick(TObject*) {
    ChosenSortCode = ADOqSortList->Active() && !ADOqSortList->IsEmpty()
                         ? ADOqSortList->FieldByName("SortCode")->AsString()
                         : std::string();
    Close();
}

void TFrmSortSet::TbtExitClick(TObject*) { Close(); }

void TFrmSortSet::TbtHelpClick(TObject*) { OpenHelp("HH.exe Vozoveraz.chm::lbxz.htm"); }

// Excluding exceptKey lets an edited class keep its own code.
bool TFrmSortSet::codeTaken(const std::string& code, const std::string& exceptKey) {
    TRowLookup row(connection(), "select sKey from Type where SortCode=? and sKey<>?", {code, exceptKey});
    return !row.Empty();
}

// code and name are in-out. The code is trimmed, the name is not. On any refusal the edit is
// dropped and the dialog is not shown again.
bool TFrmSortSet::editClass(std::string& code, std::string& name, const std::string& exceptKey) {
    std::unique_ptr<TFrmSortSetEdit> edit(new TFrmSortSetEdit(this));
    edit->CodeText = code;
    edit->NameText = name;
    if (edit->ShowModal() != mrOk) return false;
    code = Trim(edit->EditCode->Text());
    name = edit->EditName->Text();
    if (code.empty()) {
        ShowInfoBox("类目分类号必须填写！");
        return false;
    }
    // Items and the statistics find their class by code alone.
    if (codeTaken(code, exceptKey)) {
        ShowInfoBox("该类目分类号已经存在,请重新录入!");
        return false;
    }
    return true;
}

// Any node can be the parent, including the root with key "00".
void TFrmSortSet::TbtAddClick(TObject*) {
    TTreeNode* parent = Tvtemp->Selected();
    if (!parent) {
        ShowInfoBox("请选择左边父类别名称!");
        return;
    }
    std::string code, name;
    if (!editClass(code, name, "")) return;
    const std::string parentKey = KeyOf(parent);
    TADOConnection* c = connection();
    try {
        if (!c->Connected()) c->Open();
        // Allocating the key and inserting run in one transaction, so the key taken is the one
        // inserted.
        TTransaction transaction(c);
        const std::optional<std::string> key = NextClassKey(c, parentKey);
        if (!key) {
            ShowInfoBox("该分类已用完,请重建分类!");
            return;
        }
        c->Execute("Insert into Type(sKey,SortCode,SortName,ParentKey) values(?,?,?,?)", {*key, code, name, parentKey});
        transaction.Commit();
        // The node is added only after the commit. A new class has no children, so it is marked
        // loaded and never queried on expand.
        addNode(parent, *key, code + " " + name);
        loaded_[*key] = true;
    } catch (const Exception&) {
        ShowInfoBox("保存失败！");
        return;
    }
    parent->Expand(false);
    showChildren(parentKey);
}

// The root has no row and cannot be edited.
void TFrmSortSet::TbtEditClick(TObject*) {
    TTreeNode* node = Tvtemp->Selected();
    if (!node || node == root_) return;
    const std::string key = KeyOf(node);
    std::string code, name;
    {
        // The dialog starts from the stored code and name. If the row is missing, both start
        // empty.
        TRowLookup row(connection(), "select * from Type where sKey=?", {key});
        if (!row.Empty()) {
            code = row.Text("SortCode");
            name = row.Text("SortName");
        }
    }
    // Passing the class's own key lets it keep its current code.
    if (!editClass(code, name, key)) return;
    TADOConnection* c = connection();
    try {
        if (!c->Connected()) c->Open();
        TTransaction transaction(c);
        c->Execute("update Type set SortCode=?,SortName=? where sKey=?", {code, name, key});
        transaction.Commit();
    } catch (const Exception&) {
        ShowInfoBox("保存失败！");
        return;
    }
    // The node text and the parent's list change only after the update is committed.
    node->SetText(code + " " + name);
    if (node->Parent()) showChildren(KeyOf(node->Parent()));
}

// Descendants go first. Every key and pointer of the subtree leaves the maps before the nodes are
// deleted, so no map holds a freed node.
void TFrmSortSet::forget(TTreeNode* node) {
    for (int i = 0; i < node->Count(); ++i) forget(node->Item(i));
    const std::string key = KeyOf(node);
    nodes_.erase(key);
    loaded_.erase(key);
    keys_.erase(node);
}

void TFrmSortSet::TbtDeleteClick(TObject*) {
    TTreeNode* node = Tvtemp->Selected();
    if (!node || node == root_) return;
    if (Application->MessageBox("请不要随意删除,否则会影响正常运行,是否确定删除此类及其所有子类？", "提示！",
                                MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) != IDOK)
        return;
    const std::string key = KeyOf(node);
    TTreeNode* parent = node->Parent();
    // The pattern deletes the class and every row whose key starts with its key, i.e. all
    // descendants. Key "001234" removes "001234" and "0012340001". LikeEscaped guards the pattern
    // against wildcard characters in the key.
    connection()->Execute("delete from Type where sKey like ? escape '\\'", {LikeEscaped(key) + "%"});
    forget(node);
    node->Delete();
    // The parent is reselected, and the grid lists its remaining children.
    if (parent) {
        Tvtemp->SetSelected(parent);
        showChildren(KeyOf(parent));
    }
}

// A new picker is made for each call, and its InitForm empties ChosenSortCode. So cancel, closing,
// or choosing the root all give false. After Enter or a grid double-click, *sKey receives "".
bool PickClass(TComponent* owner, std::string& sortCode, std::string* sKey) {
    std::unique_ptr<TFrmSortSet> picker(new TFrmSortSet(owner));
    picker->ShowModal();
    if (picker->ChosenSortCode.empty()) return false;
    sortCode = picker->ChosenSortCode;
    if (sKey) *sKey = picker->ChosenSKey;
    return true;
}
