// The bill-structure table on a structure built in code: section names,
// grid columns from a structure, the layout saved back, new-line defaults
// and line numbers, lookups, the master query text, and what the loading
// and saving routines give without the shared data module.
#include "GridFixture.h"

#include "DialogSeam.h"
#include "vq/controls/VqBase.h"
#include "vq/controls/VqDBCombos.h"
#include "vq/data/VqFieldLookup.h"
#include "vq/data/VqRctStr.h"

namespace {

// One case of a section name: a name that RowName() turns into the test's name, the FieldName and
// LookUp inputs, and the expected Alias, Source and LookupTable.
struct SectionRow {
    const char* name;
    const char* fieldName;
    const char* lookUp;
    const char* alias;
    const char* source;
    const char* lookupTable;
};

class SectionNames : public ::testing::TestWithParam<SectionRow> {};

// In the rows below, "a.Code as BookCode" gives alias BookCode and source "a.Code " (the text
// before "as", trailing space kept). "tBook[BCode]" gives table tBook and source BCode. A bare
// "tBook" has no bracket, so the source falls back to the FieldName.
TEST_P(SectionNames, deriveAliasSourceAndLookupTable) {
    TMstSection s;
    s.FieldName = GetParam().fieldName;
    s.LookUp = GetParam().lookUp;
    EXPECT_EQ(s.Alias(), GetParam().alias);
    EXPECT_EQ(s.Source(), GetParam().source);
    EXPECT_EQ(s.LookupTable(), GetParam().lookupTable);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SectionNames,
    ::testing::Values(SectionRow{"expressionWithAlias", "a.Code as BookCode", "", "BookCode", "a.Code ", ""},
                      SectionRow{"lookupColumn", "Code", "tBook[BCode]", "Code", "BCode", "tBook"},
                      SectionRow{"lookupWithoutColumn", "Name", "tBook", "Name", "Name", "tBook"}),
    RowName());

// Exchange(-1, 1) and Exchange(0, 2) are out of range for two sections and leave the order alone.
// IndexOfSection finds "a" at index 1 after the swap, so its match ignores case, and it returns -1
// for a missing name.
TEST(MstSections, exchangeSwapsContentsAndIgnoresBadIndexes) {
    TMstSections s;
    s.Add()->FieldName = "A";
    s.Add()->FieldName = "B";
    s.Exchange(-1, 1);
    s.Exchange(0, 2);
    EXPECT_EQ(s.Items(0)->FieldName, "A");
    s.Exchange(0, 1);
    EXPECT_EQ(s.Items(0)->FieldName, "B");
    EXPECT_EQ(IndexOfSection(s, "a"), 1);
    EXPECT_EQ(IndexOfSection(s, "C"), -1);
}

// One case of the master query: the stored SQL, the condition, the top clause, and the exact
// expected text.
struct SqlRow {
    const char* name;
    const char* sql;
    const char* condition;
    const char* top;
    const char* expected;
};

class MasterQuery : public ::testing::TestWithParam<SqlRow> {};

// Traced from the rows: with no Where, " Where x=1" is appended. With a Where in any case, "x=1
// and " is inserted right after the keyword, giving the double space. A top clause goes after
// "Select" with a space on each side. Empty inputs leave the SQL as it is.
TEST_P(MasterQuery, joinsTheConditionAndTopClause) {
    TVQRctStr t(nullptr);
    t.SQLMstSQL = GetParam().sql;
    EXPECT_EQ(t.MasterQueryText(GetParam().condition, GetParam().top), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MasterQuery,
    ::testing::Values(SqlRow{"noWhere", "Select a from t", "x=1", "", "Select a from t Where x=1"},
                      SqlRow{"existingWhere", "Select a from t wHere y=2", "x=1", "", "Select a from t wHere x=1 and  y=2"},
                      SqlRow{"topClause", "Select a from t", "", "Top 5", "Select Top 5  a from t"},
                      SqlRow{"nothingAdded", "Select a from t", "", "", "Select a from t"}),
    RowName());

// Adds a seam script for the messages that structure routines show, plus a helper that appends a
// section to a structure.
class RctStrGridTest : public VQDBGridTest {
protected:
    void SetUp() override {
        VQDBGridTest::SetUp();
        script = std::make_unique<TSeamScript>();
        script->OnFailure = [](const std::string& m) { ADD_FAILURE() << m; };
    }
    void TearDown() override {
        EXPECT_TRUE(script->Unused().empty()) << "an expected window did not show";
        script.reset();
        VQDBGridTest::TearDown();
    }
    // Appends a section with a field, caption and visibility. canNull defaults to true, so the
    // field may stay empty unless a test says otherwise.
    TMstSection* Section(TVQRctStr& s, const char* field, const char* caption, bool visible, bool canNull = true) {
        TMstSection* x = s.MstSections().Add();
        x->FieldName = field;
        x->CFieldName = caption;
        x->Visible = visible;
        x->CanNull = canNull;
        return x;
    }
    std::unique_ptr<TSeamScript> script;
};

// Of the five sections, Copies is invisible and Nope has no field in the table, leaving 3 columns:
// Code, Name and Amount. Code cannot be null and gets a navy title. Name's input help gives an
// ellipsis button, and its displaySize 120 becomes the width. Amount has an input help but is
// read-only, so it gets no button.
TEST_F(RctStrGridTest, columnsFollowTheStructureAndInvisibleRequiredFieldStaysRequired) {
    TVQRctStr s(nullptr);
    Section(s, "Code", "条码", true, false);
    Section(s, "Name", "书名", true)->ActionType = "BPYWB";
    s.MstSections().Items(1)->displaySize = 120;
    Section(s, "Copies", "册数", false, false);
    Section(s, "Nope", "无", true);
    Section(s, "Amount", "金额", true)->IsReadOnly = true;
    s.MstSections().Items(4)->ActionType = "X";
    // The table is opened before the columns are built, since the columns are matched against its
    // fields.
    Open();
    // Registered before BuildGridColumns, which reports the missing field Nope.
    script->ExpectMessage("Nope不存在!!", IDOK);
    s.BuildGridColumns(grid);
    ASSERT_EQ(grid->Columns()->Count(), 3);
    EXPECT_EQ(grid->Columns()->Items(0)->Title()->GetCaption(), "条码");
    EXPECT_EQ(grid->Columns()->Items(0)->Title()->Font()->Color(), clNavy);
    EXPECT_EQ(grid->Columns()->Items(1)->Title()->GetCaption(), "书名");
    EXPECT_EQ(grid->Columns()->Items(1)->GetWidth(), 120);
    EXPECT_EQ(grid->Columns()->Items(1)->ButtonStyle(), TVQColumnButtonStyle::cbsEllipsis);
    // Read-only: no button even with an input help.
    EXPECT_EQ(grid->Columns()->Items(2)->ButtonStyle(), TVQColumnButtonStyle::cbsAuto);
    EXPECT_TRUE(grid->Columns()->Items(2)->ReadOnly());
    EXPECT_TRUE(table->FieldByName("Code")->Required());
    // Copies gets no column, yet CanNull false still makes its field required.
    EXPECT_TRUE(table->FieldByName("Copies")->Required());
    EXPECT_FALSE(table->FieldByName("Name")->Required());
}

// The widths are set to 70, 110 and 90, then Amount is dragged to the front. Saving reorders the
// sections to the grid's column order and copies each column's width into its section's
// displaySize.
TEST_F(RctStrGridTest, savedLayoutPutsTheDraggedColumnsSectionFirstWithEachWidth) {
    TVQRctStr s(nullptr);
    Section(s, "Code", "条码", true);
    Section(s, "Name", "书名", true);
    Section(s, "Amount", "金额", true);
    Open();
    s.BuildGridColumns(grid);
    grid->Columns()->Items(0)->SetWidth(70);
    grid->Columns()->Items(1)->SetWidth(110);
    grid->Columns()->Items(2)->SetWidth(90);
    grid->Columns()->Items(2)->SetIndex(0);
    s.SaveGridLayoutToRctStr(grid, nullptr, "B01", true);
    EXPECT_EQ(s.MstSections().Items(0)->FieldName, "Amount");
    EXPECT_EQ(s.MstSections().Items(1)->FieldName, "Code");
    EXPECT_EQ(s.MstSections().Items(2)->FieldName, "Name");
    EXPECT_EQ(s.MstSections().Items(0)->displaySize, 90);
    EXPECT_EQ(s.MstSections().Items(1)->displaySize, 70);
    EXPECT_EQ(s.MstSections().Items(2)->displaySize, 110);
}

// Without the shared data module, loading and saving return false and the structure query returns
// 0. The one section and the empty code are left unchanged. SaveToMasterTable also fails, but the
// posted row stays in the table.
TEST_F(RctStrGridTest, withoutTheSharedDataModuleStructuresNeitherLoadNorSave) {
    TVQRctStr s(nullptr);
    Section(s, "Code", "条码", true);
    s.MstTableName = "tBill";
    EXPECT_FALSE(s.LoadStructure("B01"));
    EXPECT_FALSE(s.SaveStructure("B01"));
    EXPECT_EQ(s.OpenStructureQuery("B01", table), 0);
    EXPECT_EQ(s.MstSections().Count(), 1);
    EXPECT_EQ(s.RctCode(), "");
    s.FieldDefs().Add("Code", ftString, 10);
    s.Open();
    s.Append();
    s.FieldByName("Code")->SetAsString("x");
    s.Post();
    EXPECT_FALSE(s.SaveToMasterTable("", false));
    EXPECT_EQ(s.RecordCount(), 1);
    // PrepareFromStructure with an empty code shows this message, yet the data set stays open.
    script->ExpectMessage("RctStr 不能为空", IDOK);
    s.PrepareFromStructure("", true);
    EXPECT_TRUE(s.Active());
}

// The input help of a grid on a bill-structure table, chosen by the
// selected field's section.
class FieldLookupTest : public RctStrGridTest {
protected:
    // The bill becomes the data set of the fixture's source, with one posted row so grid row 1
    // exists. ItemName's action type is lowercase, and its test still gets the name list, so the
    // action type is matched regardless of case. Code has no input help, and RegDate uses the date
    // help.
    void SetUp() override {
        RctStrGridTest::SetUp();
        bill = new TVQRctStr(form);
        bill->FieldDefs().Add("ItemName", ftString, 20);
        bill->FieldDefs().Add("Code", ftString, 10);
        bill->FieldDefs().Add("RegDate", ftDateTime);
        Section(*bill, "ItemName", "名称", true)->ActionType = "bpywb";
        Section(*bill, "Code", "编号", true);
        Section(*bill, "RegDate", "日期", true)->ActionType = "BGetDate";
        bill->Open();
        bill->Append();
        bill->FieldByName("ItemName")->SetAsString("螺栓");
        bill->Post();
        src->SetDataSet(bill);
        Open();
        bill->BuildGridColumns(grid);
    }
    // Clicks the centre of the column's cell in data row 1, so the selection comes from a real
    // click, not from setting an index.
    void Select(int column) {
        const TPoint p = CellCentre(grid->GridColumnOf(grid->Columns()->Items(column)), 1);
        SendClick(grid, p.X, p.Y);
    }
    TVQRctStr* bill = nullptr;
};

// Code has no input help, so a message asks for the structure and the record is not put into edit
// state.
TEST_F(FieldLookupTest, fieldWithoutInputHelpAsksForTheStructureAndChangesNothing) {
    Select(1);
    script->ExpectMessage("请先设置数据浏览结构!!", IDOK);
    ShowFieldLookup(grid);
    EXPECT_EQ(bill->State(), dsBrowse);
}

// The name list is left with Escape, so nothing is picked and ItemName keeps its posted value.
TEST_F(FieldLookupTest, nameListClosedWithEscapePicksNothingAndTheFieldKeepsItsValue) {
    Select(0);
    script->ExpectForm("FrmIME", mrCancel, {}, [](TCustomForm* f) {
        EXPECT_EQ(f->Caption(), "拼音五笔输入");
        SendKeyToFocus(f, VK_ESCAPE);
    });
    ShowFieldLookup(grid);
    EXPECT_EQ(ImeLastPick, "");
    EXPECT_EQ(bill->FieldByName("ItemName")->AsString(), "螺栓");
}

// The date input help opens the query-date window, which the script closes with a cancel.
TEST_F(FieldLookupTest, dateInputHelpOpensTheDateDialog) {
    Select(2);
    script->ExpectForm("FrmSetQueryDate", mrCancel);
    ShowFieldLookup(grid);
}

// A name key that ShowImeNameList does not handle opens no window at all.
TEST_F(FieldLookupTest, nameListOutsideTheNineKeysShowsNothing) {
    ShowImeNameList("IBookName", bill->FieldByName("ItemName"), "");
    EXPECT_TRUE(script->Shown().empty());
}

// Four sections cover five fields; Price has none. The defaults show the parsing. " '新书' " becomes
// 新书, so spaces and quotes are stripped. '1' sets the boolean true. 系统时间 fills in today's date.
// ItemField names the field that holds line numbers.
class RctStrLines : public ::testing::Test {
protected:
    void SetUp() override {
        t.FieldDefs().Add("ItemIndex", ftInteger);
        t.FieldDefs().Add("Name", ftString, 20);
        t.FieldDefs().Add("Done", ftBoolean);
        t.FieldDefs().Add("RegDate", ftDateTime);
        t.FieldDefs().Add("Price", ftCurrency);
        for (const char* f : {"ItemIndex", "Name", "Done", "RegDate"}) t.MstSections().Add()->FieldName = f;
        t.MstSections().Items(1)->DefaultValue = " '新书' ";
        t.MstSections().Items(2)->DefaultValue = "'1'";
        t.MstSections().Items(3)->DefaultValue = "系统时间";
        t.ItemField = "ItemIndex";
        t.Open();
    }
    // Appends and posts empty lines, so only the defaults and the numbering fill them.
    void AddLines(int n) {
        for (int i = 0; i < n; ++i) {
            t.Append();
            t.Post();
        }
    }
    // Walks the table from First and leaves the cursor at Eof, so callers reposition it before
    // relying on RecNo.
    std::vector<int> Numbers() {
        std::vector<int> v;
        for (t.First(); !t.Eof(); t.Next()) v.push_back(t.FieldByName("ItemIndex")->AsInteger());
        return v;
    }
    TVQRctStr t{nullptr};
};

TEST_F(RctStrLines, newLineTakesDefaultsAndTheNextNumber) {
    AddLines(2);
    EXPECT_EQ(Numbers(), (std::vector<int>{1, 2}));
    t.Last();
    EXPECT_EQ(t.FieldByName("Name")->AsString(), "新书");
    EXPECT_TRUE(t.FieldByName("Done")->AsBoolean());
    EXPECT_EQ(int(t.FieldByName("RegDate")->AsDateTime().Val), int(Date().Val));
    // Price has no section, but as a currency field it still gets this display format.
    EXPECT_EQ(t.FieldByName("Price")->DisplayFormat(), "#.##0.00");
}

TEST_F(RctStrLines, deletingTheMiddleLineRenumbersAndKeepsThePlace) {
    AddLines(3);
    t.FieldByName("Name");
    t.SetRecNo(2);
    t.Edit();
    t.FieldByName("Name")->SetAsString("二");
    t.Post();
    t.SetRecNo(2);
    t.Delete();
    EXPECT_EQ(t.RecNo(), 2);
    EXPECT_EQ(Numbers(), (std::vector<int>{1, 2}));
    EXPECT_EQ(t.RecordCount(), 2);
}

// Code is looked up through tBook[BCode], and Name follows Code. ItemCode has a name-list input
// help, and Qty follows it through "ItemCode[Qty]". The row is left appended but unposted, holding
// 旧名, 4 and I1.
class RctStrLookups : public ::testing::Test {
protected:
    void SetUp() override {
        t.FieldDefs().Add("ItemCode", ftString, 10);
        t.FieldDefs().Add("Code", ftString, 10);
        t.FieldDefs().Add("Name", ftString, 20);
        t.FieldDefs().Add("Qty", ftInteger);
        TMstSection* code = t.MstSections().Add();
        code->FieldName = "Code";
        code->TableName = "tBill";
        code->LookUp = "tBook[BCode]";
        TMstSection* item = t.MstSections().Add();
        item->FieldName = "ItemCode";
        item->ActionType = "BPYWB";
        TMstSection* name = t.MstSections().Add();
        name->FieldName = "Name";
        name->LookupKey = "Code";
        TMstSection* byItem = t.MstSections().Add();
        byItem->FieldName = "Qty";
        byItem->LookupKey = "ItemCode[Qty]";
        t.Open();
        t.Append();
        t.FieldByName("Name")->SetAsString("旧名");
        t.FieldByName("Qty")->SetAsInteger(4);
        t.FieldByName("ItemCode")->SetAsString("I1");
    }
    TVQRctStr t{nullptr};
};

// No row can come back without the shared data module: the fields that
// follow a looked-up code are emptied, the code itself is kept.
TEST_F(RctStrLookups, codeNotFoundEmptiesTheFieldsThatFollowIt) {
    // No row is found for B001. Code keeps the typed text and Name, which follows Code, becomes
    // null.
    t.SetTextWithLookups(t.FieldByName("Code"), "B001");
    EXPECT_EQ(t.FieldByName("Code")->AsString(), "B001");
    EXPECT_TRUE(t.FieldByName("Name")->IsNull());
}

// ItemCode has an input help, so the unfound I2 is simply kept. Qty follows ItemCode but keeps its
// 4.
TEST_F(RctStrLookups, itemCodeNotFoundIsKeptForThePickerAndTouchesNothingElse) {
    t.SetTextWithLookups(t.FieldByName("ItemCode"), "I2");
    EXPECT_EQ(t.FieldByName("ItemCode")->AsString(), "I2");
    EXPECT_EQ(t.FieldByName("Qty")->AsInteger(), 4);
}

// Retyping ItemCode's current text changes nothing. Qty has no input help, so its text is written
// straight in.
TEST_F(RctStrLookups, unchangedTextOfAFieldWithInputHelpDoesNothing) {
    t.SetTextWithLookups(t.FieldByName("ItemCode"), "I1");
    EXPECT_EQ(t.FieldByName("Qty")->AsInteger(), 4);
    t.SetTextWithLookups(t.FieldByName("Qty"), "9");
    EXPECT_EQ(t.FieldByName("Qty")->AsInteger(), 9);
}

} // namespace

// ---- the decoration pass over controls bound to a structure

namespace {

// A library dialog shown over a bill structure: the label of a control
// whose field the structure hides goes with it, a field that must not stay
// empty gets a navy label, and every bound label shows the structure's
// caption; a control on another data set keeps its own label.
TEST(Decoration, labelledControlsFollowTheirStructureWhenTheDialogShows) {
    // The structure has BookName (required), Remark (hidden) and Press (optional). Three controls
    // are bound to it, and a fourth is bound to a separate table. The decoration happens when
    // ShowAndActivate shows the form, so all checks come after that call.
    TFrmBase form(nullptr);
    form.SetBounds(100, 100, 420, 200);
    auto* t = new TVQRctStr(&form);
    const struct {
        const char* field;
        const char* caption;
        bool visible, canNull;
    } sections[] = {{"BookName", "书名", true, false}, {"Remark", "备注", false, true}, {"Press", "出版社", true, true}};
    for (const auto& s : sections) {
        TMstSection* x = t->MstSections().Add();
        x->FieldName = s.field;
        x->CFieldName = s.caption;
        x->Visible = s.visible;
        x->CanNull = s.canNull;
        t->FieldDefs().Add(s.field, ftString, 20);
    }
    t->Open();
    auto* src = new TDataSource(&form);
    src->SetDataSet(t);
    auto* name = new tVQDBLabelEdit(&form);
    name->SetParent(&form);
    name->SetBounds(80, 10, 120, 21);
    name->SetDataSource(src);
    name->SetLookupField({"BookName", false, ""});
    name->SetLabelCaption("名称");
    auto* remark = new TVQDBLabelComboBox(&form);
    remark->SetParent(&form);
    remark->SetBounds(80, 40, 120, 21);
    remark->SetDataSource(src);
    remark->SetDataField("Remark");
    auto* press = new TVQDBLabelComboBox(&form);
    press->SetParent(&form);
    press->SetBounds(80, 70, 120, 21);
    press->SetDataSource(src);
    press->SetDataField("Press");
    TVqMemTable other(nullptr);
    other.FieldDefs().Add("BookName", ftString, 20);
    other.Open();
    TDataSource otherSrc(nullptr);
    otherSrc.SetDataSet(&other);
    auto* loose = new tVQDBLabelEdit(&form);
    loose->SetParent(&form);
    loose->SetBounds(80, 100, 120, 21);
    loose->SetDataSource(&otherSrc);
    loose->SetLookupField({"BookName", false, ""});
    loose->SetLabelCaption("自己的");

    ShowAndActivate(&form);
    EXPECT_EQ(name->LabelCaption(), "书名");
    // TColor stores blue in the high byte, so 0x800000 is navy and 0x008000 is green.
    EXPECT_EQ(name->LabelColor(), TColor(0x800000)) << "navy: the field must be filled";
    EXPECT_TRUE(name->Visible());
    EXPECT_FALSE(remark->Visible());
    EXPECT_FALSE(remark->EditLabel()->Visible());
    EXPECT_EQ(press->LabelCaption(), "出版社");
    EXPECT_EQ(press->LabelColor(), TColor(0x008000)) << "may stay empty: the label keeps its green";
    EXPECT_EQ(loose->LabelCaption(), "自己的");
    form.Hide();
}

} // namespace
