// Data fields in expressions of the second engine: a data set of the
// report's owner named with its field (quoted or not), through a dictionary
// variable or an alias, and how empty values show.
#include "EngineFixture.h"

#include "db/ListDataSet.h"

#include "SysUtils.h"
#include "report2/model/FR_DataSet.h"
#include "report2/script/FR_Globals.h"
#include "report2/script/FR_Parser.h"

namespace {

// Books has one full row and one row of nulls. Each test starts with this report as CurrentReport,
// no script variables, and the parser handing every bracketed name to the report's
// GetVariableValue.
class DataField : public Report2Test {
protected:
    void SetUp() override {
        Report2Test::SetUp();
        books = new TListDataSet(&owner);
        books->SetName("Books");
        books->FieldDefs().Add("Title", ftString, 40);
        books->FieldDefs().Add("Price", ftFloat);
        books->FieldDefs().Add("Lent", ftBoolean);
        books->AddRow({"三国演义", 25.5, true});
        books->AddRow({Null(), Null(), Null()});
        books->Open();
        report = new TfrReport(&owner);
        CurrentReport = report;
        EngineParser->OnGetValue = [this](const std::string& n, Variant& v) { report->GetVariableValue(n, v); };
        ScriptVariables->Clear();
    }
    void TearDown() override {
        // The report belongs to owner and is destroyed with the fixture, so CurrentReport is
        // cleared first to keep later tests from reaching it.
        CurrentReport = nullptr;
        Report2Test::TearDown();
    }
    // VarToStr gives the text a template would print, so 25.5 * 2 comes back as "51" with no
    // decimals.
    std::string eval(const std::string& e) { return VarToStr(EngineParser->Evaluate(e)); }
    TComponent owner{nullptr};
    TListDataSet* books = nullptr;
    TfrReport* report = nullptr;
};

TEST_F(DataField, fieldsOfTheOwnersDataSetsWithOrWithoutQuotes) {
    EXPECT_EQ(eval("[Books.\"Title\"]"), "三国演义");
    EXPECT_EQ(eval("[Books.Price] * 2"), "51");
    // On the second row every field is null: a string prints empty, a float prints "0" and a
    // boolean prints "False".
    books->Next();
    EXPECT_EQ(eval("[Books.\"Title\"]"), "");
    EXPECT_EQ(eval("[Books.Price]"), "0");
    EXPECT_EQ(eval("[Books.Lent]"), "False");
}

// Here "书名" names a field through the dictionary. The aliases rename the data set Books to 图书表 and
// its Price field to 定价, so [图书表.定价] reads 25.5 from the first row.
TEST_F(DataField, throughADictionaryVariableAndAnAlias) {
    report->Dictionary.Variables.SetVariable(" 图书", "");
    report->Dictionary.Variables.SetVariable("书名", "Books.\"Title\"");
    report->Dictionary.FieldAliases.SetVariable("Books", "图书表");
    report->Dictionary.FieldAliases.SetVariable("Books.Price", "定价");
    EXPECT_EQ(eval("[书名]"), "三国演义");
    EXPECT_EQ(eval("[图书表.定价]"), "25.5");
    EXPECT_TRUE(report->Dictionary.IsVariable("书名"));
    // IsVariable is false both for a field the data set lacks and for a data set that does not
    // exist.
    EXPECT_FALSE(report->Dictionary.IsVariable("Books.NoSuchField"));
    EXPECT_FALSE(report->Dictionary.IsVariable("Nobody.Title"));
}

} // namespace

// What the designer lists: the owner's data sets and engine data sources,
// narrowed and renamed by the dictionary's aliases.
TEST_F(DataField, theDesignerListsDataSetsFieldsAndSourcesThroughTheAliases) {
    auto* readers = new TListDataSet(&owner);
    readers->SetName("Readers");
    readers->FieldDefs().Add("Name", ftString, 20);
    auto* archive = new TListDataSet(&owner);
    archive->SetName("Archive1");
    auto* source = new TfrDBDataSet(&owner);
    source->SetName("frBooks");
    auto* other = new TfrUserDataset(&owner);
    other->SetName("frLoans");
    TfrDataDictionary& d = report->Dictionary;
    // The pattern "Arch*" keeps Archive1 out of the data set list.
    d.DisabledDatasets = {"Arch*"};

    // With no aliases, the owner's data sets and their fields are listed in the order they were
    // made.
    EXPECT_EQ(d.ListDataSets(), (std::vector<std::string>{"Books", "Readers"}));
    EXPECT_EQ(d.ListFields("Books"), (std::vector<std::string>{"Title", "Price", "Lent"}));
    EXPECT_EQ(d.ListBandDataSources(), (std::vector<std::string>{"frBooks", "frLoans"}));

    // Once aliases exist, only aliased data sets are listed, under their aliases. A field with an
    // empty alias is hidden, and one with no alias keeps its own name. The BandDatasources entry
    // narrows the sources to frLoans.
    d.FieldAliases.SetVariable("Books", "图书");
    d.FieldAliases.SetVariable("Books.Price", "定价");
    d.FieldAliases.SetVariable("Books.Lent", "");
    d.BandDatasources.SetVariable("frLoans", "");
    EXPECT_EQ(d.ListDataSets(), (std::vector<std::string>{"图书"})) << "only listed data sets, by alias";
    EXPECT_EQ(d.ListFields("图书"), (std::vector<std::string>{"Title", "定价"})) << "an empty alias hides the field";
    EXPECT_EQ(d.ListFields("Nobody"), (std::vector<std::string>{}));
    EXPECT_EQ(d.ListBandDataSources(), (std::vector<std::string>{"frLoans"}));
    EXPECT_EQ(FindReportComponent("Readers"), readers);
    EXPECT_EQ(ListDataSetFields(readers), (std::vector<std::string>{"Name"}));
    EXPECT_EQ(ListDataSetFields(nullptr), (std::vector<std::string>{}));
}
