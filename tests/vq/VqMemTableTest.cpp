// The in-memory table as a data set: slots, editing, indexes, Locate and the
// master-detail filter. File formats are in VqMemTableFileTest.cpp.
#include <gtest/gtest.h>

#include "support/TestNames.h"

#include "vq/VqMemTable.h"

namespace {

// Exercises the in-memory table through the data-set interface it shares with other tables. Each
// test builds a fresh table with CodeTable or its own field definitions, opens it, appends rows
// with Add and reads the row order back with Codes. Indexes are declared in IndexDefs and chosen
// by name with SetIndexName. Because Codes walks from First, every check sees the order of the
// active index and master filter. Locate and the two-field index run as value-parameterised suites
// whose rows also name their cases through RowName. EMessage turns a thrown Exception into its
// text, so refusals can be compared word for word.
std::unique_ptr<TVqMemTable> CodeTable() {
    // With no owner component, the returned unique_ptr is what frees the table.
    auto t = std::make_unique<TVqMemTable>(nullptr);
    // Code holds at most 10 characters, which stringKeepsSizeAndTellsEmptyFromNull relies on.
    t->FieldDefs().Add("Code", ftString, 10);
    t->FieldDefs().Add("Qty", ftInteger);
    t->FieldDefs().Add("Price", ftCurrency);
    return t;
}

// Appends and posts one record in a single step, leaving the cursor on it. Qty takes a Variant so
// callers can pass Null() for a null integer; Price is never written here.
void Add(TDataSet& t, const std::string& code, const Variant& qty) {
    t.Append();
    t.FieldByName("Code")->SetAsString(code);
    t.FieldByName("Qty")->SetAsVariant(qty);
    t.Post();
}

// Joins the codes with commas in the active index and filter order, writing "-" for a null code,
// so the result also shows which rows are visible; the cursor ends at Eof.
std::string Codes(TDataSet& t) {
    std::string r;
    t.First();
    while (!t.Eof()) {
        if (!r.empty()) r += ",";
        r += t.FieldByName("Code")->IsNull() ? "-" : t.FieldByName("Code")->AsString();
        t.Next();
    }
    return r;
}

// Returns the message of the Exception that f throws, or "(no exception)" when f returns, so an
// expected refusal that never comes fails the comparison.
std::string EMessage(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message;
    }
    return "(no exception)";
}

} // namespace

TEST(VqMemTable, newTableIsEmptyBeforeAnyFetch) {
    auto t = CodeTable();
    t->Open();
    EXPECT_EQ(t->RecordCount(), 0);
    // RecNo is -1 with no current record, and on an empty table First leaves both Bof and Eof set.
    EXPECT_EQ(t->RecNo(), -1);
    t->First();
    EXPECT_TRUE(t->Bof());
    EXPECT_TRUE(t->Eof());
}

TEST(VqMemTable, deletedSlotIsReusedAndRecordNumbersStayDense) {
    auto t = CodeTable();
    t->Open();
    Add(*t, "A", 1);
    Add(*t, "B", 2);
    // The comma operator appends C first and only then takes the bookmark, so c is C's bookmark.
    const TBookmark c = (Add(*t, "C", 3), t->GetBookmark());
    t->First();
    t->Next();
    const TBookmark b = t->GetBookmark();
    // Deletes B, the second record, which frees its slot.
    t->Delete();
    Add(*t, "D", 4);
    EXPECT_EQ(t->GetBookmark(), b); // the fourth record took the second's slot
    // The visible order stays in posting order, A,C,D, even though D sits in B's old slot.
    EXPECT_EQ(Codes(*t), "A,C,D");
    t->First();
    // Record numbers run 1, 2, 3 with no gap where B was.
    EXPECT_EQ(t->RecNo(), 1);
    t->Next();
    EXPECT_EQ(t->RecNo(), 2);
    t->Next();
    EXPECT_EQ(t->RecNo(), 3);
    // C's bookmark, taken before the delete, still leads to C.
    t->GotoBookmark(c);
    EXPECT_EQ(t->FieldByName("Code")->AsString(), "C");
}

TEST(VqMemTable, setRecNoMovesOnlyWithinRange) {
    auto t = CodeTable();
    t->Open();
    for (const char* c : {"A", "B", "C"}) Add(*t, c, 1);
    // SetRecNo counts from 1, so 2 selects B.
    t->SetRecNo(2);
    EXPECT_EQ(t->FieldByName("Code")->AsString(), "B");
    // Both 0 and 4 lie outside 1..3; neither throws, and the cursor stays on B.
    t->SetRecNo(0);
    t->SetRecNo(4);
    EXPECT_EQ(t->RecNo(), 2);
}

TEST(VqMemTable, stringKeepsSizeAndTellsEmptyFromNull) {
    auto t = CodeTable();
    t->Open();
    // Eleven characters go into the size-10 Code field, so the last one is dropped; Null() leaves
    // Qty null.
    Add(*t, "12345678901", Null());
    EXPECT_EQ(t->FieldByName("Code")->AsString(), "1234567890");
    EXPECT_TRUE(t->FieldByName("Qty")->IsNull());
    t->Edit();
    // An empty string still counts as a value, so Code is not null after the post.
    t->FieldByName("Code")->SetAsString("");
    t->Post();
    EXPECT_FALSE(t->FieldByName("Code")->IsNull());
}

TEST(VqMemTable, currencyIsExact) {
    auto t = CodeTable();
    t->Open();
    t->Append();
    // The same raw value comes back unchanged, so storage keeps every digit of the scaled integer.
    t->FieldByName("Price")->SetAsCurrency(Currency::FromRaw(123456789));
    t->Post();
    EXPECT_EQ(t->FieldByName("Price")->AsCurrency(), Currency::FromRaw(123456789));
}

TEST(VqMemTable, emptyTableCancelsInsertAndEmpties) {
    auto t = CodeTable();
    t->Open();
    Add(*t, "A", 1);
    // Leaves an append open; EmptyTable cancels it, returning the state to dsBrowse, and removes A
    // as well.
    t->Append();
    t->EmptyTable();
    EXPECT_EQ(t->State(), dsBrowse);
    EXPECT_EQ(t->RecordCount(), 0);
    EXPECT_TRUE(t->Eof());
}

TEST(VqMemTable, uniqueIndexRefusesDuplicateAndLeavesInsertPending) {
    auto t = CodeTable();
    // ixUnique on Code makes Post refuse a second record with the same code.
    t->IndexDefs().Add("ByCode", "Code", ixUnique);
    t->Open();
    Add(*t, "A", 1);
    t->Append();
    t->FieldByName("Code")->SetAsString("A");
    // After the refused Post the record stays in dsInsert with its values, so the test can change
    // the code and post again.
    EXPECT_EQ(EMessage([&] { t->Post(); }), "Duplicate index value. Operation aborted.");
    EXPECT_EQ(t->State(), dsInsert);
    t->FieldByName("Code")->SetAsString("B");
    t->Post();
    EXPECT_EQ(t->RecordCount(), 2);
}

TEST(VqMemTable, descendingIndexPutsNullsLast) {
    auto t = CodeTable();
    // The two indexes cover the same field and differ only in direction.
    t->IndexDefs().Add("Down", "Qty", ixDescending);
    t->IndexDefs().Add("Up", "Qty", 0);
    t->Open();
    Add(*t, "two", 2);
    // Null sorts below every number: it comes first ascending and last descending.
    Add(*t, "none", Null());
    Add(*t, "three", 3);
    Add(*t, "one", 1);
    t->SetIndexName("Down");
    EXPECT_EQ(Codes(*t), "three,two,one,none");
    t->SetIndexName("Up");
    // IndexFieldNames reports the fields of the chosen index.
    EXPECT_EQ(t->IndexFieldNames(), "Qty");
    EXPECT_EQ(Codes(*t), "none,one,two,three");
    // An empty name drops the index, and the order returns to posting order: two,none,three,one.
    t->SetIndexName("");
    EXPECT_EQ(Codes(*t), "two,none,three,one");
    // An unknown index name throws, and the message names the index.
    EXPECT_EQ(EMessage([&] { t->SetIndexName("Nope"); }), "Index Nope does not exist");
}

TEST(VqMemTable, editMovesRecordWithinSortedIndex) {
    auto t = CodeTable();
    t->IndexDefs().Add("Up", "Qty", 0);
    t->Open();
    // The index is chosen before any record exists, so each Post places its record in sorted
    // position.
    t->SetIndexName("Up");
    Add(*t, "a", 1);
    Add(*t, "b", 2);
    Add(*t, "c", 3);
    t->First();
    t->Edit();
    // Raising a's Qty from 1 to 10 moves it past b (2) and c (3). After the post the cursor
    // follows a, which is now RecNo 3.
    t->FieldByName("Qty")->SetAsInteger(10);
    t->Post();
    EXPECT_EQ(t->FieldByName("Code")->AsString(), "a");
    EXPECT_EQ(t->RecNo(), 3);
    EXPECT_EQ(Codes(*t), "b,c,a");
    t->First();
    // First is now b, so deleting it leaves c,a.
    t->Delete();
    EXPECT_EQ(Codes(*t), "c,a");
}

TEST(VqMemTable, integerKeysFarApartSortByValue) {
    auto t = std::make_unique<TVqMemTable>(nullptr);
    t->FieldDefs().Add("Code", ftString, 10);
    t->FieldDefs().Add("Big", ftLargeint);
    t->FieldDefs().Add("Qty", ftInteger);
    // Big's values differ only above bit 31. Their low 32 bits are 1 for x, 5 for y and 7 for z,
    // so ordering by those bits would give x,y,z. The expected z,y,x follows the full 64-bit
    // values.
    t->IndexDefs().Add("Big", "Big", 0);
    t->IndexDefs().Add("Qty", "Qty", 0);
    t->Open();
    auto put = [&](const char* c, long long big, int qty) {
        t->Append();
        t->FieldByName("Code")->SetAsString(c);
        t->FieldByName("Big")->SetAsLargeInt(big);
        t->FieldByName("Qty")->SetAsInteger(qty);
        t->Post();
    };
    put("x", (1LL << 33) + 1, 2147483647);
    // Qty holds the int extremes 2147483647 and -2147483648, whose difference does not fit in an
    // int. The expected order y,z,x is plain numeric order.
    put("y", (1LL << 32) + 5, -2147483647 - 1);
    put("z", 7, 0);
    t->SetIndexName("Big");
    EXPECT_EQ(Codes(*t), "z,y,x");
    t->SetIndexName("Qty");
    EXPECT_EQ(Codes(*t), "y,z,x");
}

// One Locate case: the key searched in Code, the options, whether the ByCode index is active, and
// the code expected at the cursor afterwards.
struct LocateRow {
    const char* name;
    const char* key;
    TLocateOptions options;
    bool useIndex;
    const char* found; // nullptr: not found
};
class VqMemTableLocate : public ::testing::TestWithParam<LocateRow> {};
TEST_P(VqMemTableLocate, findsByTheOptions) {
    const auto& p = GetParam();
    auto t = CodeTable();
    t->IndexDefs().Add("ByCode", "Code", 0);
    t->Open();
    if (p.useIndex) t->SetIndexName("ByCode");
    // ABC, abc and ABD differ only in case or in the last letter, so the rows test case and
    // partial keys against close neighbours.
    Add(*t, "zz", 1);
    Add(*t, "ABC", 2);
    Add(*t, "abc", 3);
    Add(*t, "ABD", 4);
    // Starting from the last record means a match on an earlier record shows that Locate moved the
    // cursor.
    t->Last();
    const bool ok = t->Locate("Code", Variant(std::string(p.key)), p.options);
    EXPECT_EQ(ok, p.found != nullptr);
    if (p.found) {
        EXPECT_EQ(t->FieldByName("Code")->AsString(), p.found);
    }
}
// ExactIndexed finds abc rather than ABC, so a plain Locate is case-sensitive. PartialKey "AB"
// finds ABC, the earlier of ABC and ABD in posting order. CaseInsensitiveFindsLower matches abd to
// ABD.
INSTANTIATE_TEST_SUITE_P(
    Rows, VqMemTableLocate,
    ::testing::Values(LocateRow{"ExactScan", "ABC", 0, false, "ABC"}, LocateRow{"ExactIndexed", "abc", 0, true, "abc"},
                      LocateRow{"MissingIndexed", "ABE", 0, true, nullptr},
                      LocateRow{"PartialKey", "AB", loPartialKey, false, "ABC"},
                      LocateRow{"CaseInsensitive", "ABC", loCaseInsensitive, false, "ABC"},
                      LocateRow{"CaseInsensitiveFindsLower", "abd", loCaseInsensitive, true, "ABD"}),
    RowName());

TEST(VqMemTable, locateOnTwoFieldsNeedsAnArray) {
    auto t = CodeTable();
    t->Open();
    Add(*t, "A", 1);
    // Two field names with a single plain value throw. A VarArrayOf holding one value per field,
    // in field order, finds the record.
    EXPECT_EQ(EMessage([&] { t->Locate("Code;Qty", Variant(std::string("A"))); }), "More fields than values");
    EXPECT_TRUE(t->Locate("Code;Qty", VarArrayOf({Variant("A"), Variant(1)})));
}

TEST(VqMemTable, detailShowsOnlyTheMastersRecords) {
    TVqMemTable master(nullptr);
    master.FieldDefs().Add("Id", ftInteger);
    master.Open();
    for (int i : {1, 2}) {
        master.Append();
        master.FieldByName("Id")->SetAsInteger(i);
        master.Post();
    }
    TDataSource src(nullptr);
    src.SetDataSet(&master);
    TVqMemTable detail(nullptr);
    detail.FieldDefs().Add("MasterId", ftInteger);
    detail.FieldDefs().Add("Line", ftInteger);
    detail.FieldDefs().Add("Code", ftString, 5);
    // ByMaster sorts on MasterId and then Line, so within one master the rows come out in Line
    // order.
    detail.IndexDefs().Add("ByMaster", "MasterId;Line", 0);
    detail.SetIndexName("ByMaster");
    detail.Open();
    auto put = [&](int m, int line, const char* c) {
        detail.Append();
        detail.FieldByName("MasterId")->SetAsInteger(m);
        detail.FieldByName("Line")->SetAsInteger(line);
        detail.FieldByName("Code")->SetAsString(c);
        detail.Post();
    };
    // The rows are posted out of order, with a2 before a1, to show the index order.
    put(2, 1, "b1");
    put(1, 2, "a2");
    put(1, 1, "a1");
    // The detail keeps only rows whose MasterId equals the master's current Id, as the checks
    // below show.
    detail.SetMasterFields("Id");
    detail.SetMasterSource(&src);
    master.First();
    // With the master on Id 1, the detail shows a1,a2 in Line order even though a2 was posted
    // first.
    EXPECT_EQ(Codes(detail), "a1,a2");
    master.Next();
    EXPECT_EQ(Codes(detail), "b1");
    // A record appended while the master is on Id 2 gets MasterId 2 without the test setting it,
    // so it stays in view: b1,b2.
    detail.Append();
    detail.FieldByName("Line")->SetAsInteger(2);
    detail.FieldByName("Code")->SetAsString("b2");
    detail.Post();
    EXPECT_EQ(detail.FieldByName("MasterId")->AsInteger(), 2);
    EXPECT_EQ(Codes(detail), "b1,b2");
    detail.SetMasterSource(nullptr);
}

TEST(VqMemTable, masterSourceOnItselfIsRefused) {
    TVqMemTable t(nullptr);
    TDataSource src(nullptr);
    src.SetDataSet(&t);
    // A data source that points at the table itself is refused as its master source.
    EXPECT_EQ(EMessage([&] { t.SetMasterSource(&src); }), "Selfreferencing master/detail relations not allowed.");
}

TEST(VqMemTable, loadFromDataSetCopiesFieldsByName) {
    auto a = CodeTable();
    a->Open();
    Add(*a, "A", 1);
    Add(*a, "B", 2);
    Add(*a, "C", 3);
    TVqMemTable b(nullptr);
    // b declares Qty before Code, the reverse of a, so the copy must match fields by name.
    b.FieldDefs().Add("Qty", ftInteger);
    b.FieldDefs().Add("Code", ftString, 10);
    b.Open();
    // The last argument caps the copy at 2 of a's 3 records, and the return value is the number
    // copied.
    EXPECT_EQ(b.LoadFromDataSet(a.get(), nullptr, 2), 2);
    EXPECT_EQ(Codes(b), "A,B");
    b.Last();
    // B's Qty of 2 arrives in Qty, not in Code.
    EXPECT_EQ(b.FieldByName("Qty")->AsInteger(), 2);
}

// The bill-structure table refills itself quietly: none of the
// destination's insert, post or scroll handlers hears the copy, and all of
// them are back afterwards, also when a record is refused midway.
TEST(VqMemTable, loadFromDataSetQuietSilencesTheDestinationsEventsAndRestoresThem) {
    auto a = CodeTable();
    a->Open();
    Add(*a, "A", 1);
    Add(*a, "B", 2);
    TVqMemTable b(nullptr);
    b.FieldDefs().Add("Code", ftString, 10);
    b.FieldDefs().Add("Qty", ftInteger);
    b.Open();
    int heard = 0;
    auto count = [&](TDataSet*) { ++heard; };
    // All six handlers count into heard.
    b.BeforeInsert = b.AfterInsert = b.BeforePost = b.AfterPost = b.BeforeScroll = b.AfterScroll = count;
    // The static call takes the destination first and returns the number of records copied.
    EXPECT_EQ(TVQCustomMemTable::LoadFromDataSetQuiet(&b, a.get()), 2);
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(Codes(b), "A,B");
    heard = 0;
    // A normal Add afterwards is heard again.
    Add(b, "C", 3);
    EXPECT_GT(heard, 0) << "the handlers are back";

    b.BeforePost = [](TDataSet*) {};
    // With Qty required, copying D, whose Qty is empty, makes that record's post fail midway.
    b.FieldByName("Qty")->SetRequired(true);
    Add(*a, "D", Variant());
    heard = 0;
    EXPECT_THROW(TVQCustomMemTable::LoadFromDataSetQuiet(&b, a.get()), EDatabaseError);
    // Cancels whatever edit the failed copy left open in b.
    b.Cancel();
    EXPECT_TRUE(b.BeforePost != nullptr && b.AfterPost != nullptr) << "restored after the failure";
}

// Persistent fields (made at design time, or from the definitions) stay
// with a closed table until DeleteTable destroys them.
TEST(VqMemTable, deleteTableDestroysTheFieldsOfAClosedTableOnly) {
    // owner owns the table and both fields, three components in all.
    TComponent owner(nullptr);
    TVqMemTable t(&owner);
    TStringField* code = new TStringField(&owner);
    code->SetFieldName("Code");
    // Binding the fields to t before CreateTable makes them the table's persistent fields.
    code->SetDataSet(&t);
    TIntegerField* qty = new TIntegerField(&owner);
    qty->SetFieldName("Qty");
    qty->SetDataSet(&t);
    t.CreateTable();
    t.Open();
    // DeleteTable refuses while the table is open.
    EXPECT_EQ(EMessage([&] { t.DeleteTable(); }), "Cannot perform this operation on an open dataset");
    t.Close();
    // Stops here unless both fields are present, so the destroy check starts from a known count.
    ASSERT_EQ(t.Fields().Count(), 2);
    t.DeleteTable();
    EXPECT_EQ(t.Fields().Count(), 0);
    EXPECT_EQ(owner.ComponentCount(), 1) << "only the table is left";
    t.Open();
    EXPECT_EQ(t.FieldCount(), 2) << "the definitions make the fields again";
}

TEST(VqMemTable, readOnlyFieldRefusesWrites) {
    auto t = CodeTable();
    t->Open();
    t->FieldByName("Qty")->SetReadOnly(true);
    // The error message names the field by its display label, not by Qty.
    t->FieldByName("Qty")->SetDisplayLabel("数量");
    t->Append();
    EXPECT_EQ(EMessage([&] { t->FieldByName("Qty")->SetAsInteger(1); }), "Field 数量 is read only");
    // Cancel drops the append left open by the refused write.
    t->Cancel();
}

struct TwoFieldRow {
    const char* name;
    TIndexOptions options;
    const char* order;
};
class VqMemTableTwoFieldIndex : public ::testing::TestWithParam<TwoFieldRow> {};
TEST_P(VqMemTableTwoFieldIndex, ordersByTextThenNumberWithNulls) {
    auto t = CodeTable();
    t->IndexDefs().Add("Both", "Code;Qty", GetParam().options);
    t->Open();
    // The rows are b1, B2, a with a null Qty, a3, a row with a null code and Qty 5, and a
    // non-ASCII code with 0.
    Add(*t, "b", 1);
    Add(*t, "B", 2);
    Add(*t, "a", Null());
    Add(*t, "a", 3);
    // This record gets Qty 5 and no code, so its Code is null.
    t->Append();
    t->FieldByName("Qty")->SetAsInteger(5);
    t->Post();
    Add(*t, "书", 0);
    t->SetIndexName("Both");
    std::string order;
    t->First();
    while (!t->Eof()) {
        order += (t->FieldByName("Code")->IsNull() ? "-" : t->FieldByName("Code")->AsString()) +
                 (t->FieldByName("Qty")->IsNull() ? "-" : t->FieldByName("Qty")->AsString()) + " ";
        t->Next();
    }
    EXPECT_EQ(order, GetParam().order);
}
// A null code sorts first, and within a the null Qty sorts before 3. Descending is the exact
// reverse of Ascending. CaseInsensitive gives the same string as Ascending, with b1 before B2 in
// both.
INSTANTIATE_TEST_SUITE_P(Rows, VqMemTableTwoFieldIndex,
                         ::testing::Values(TwoFieldRow{"Ascending", 0, "-5 a- a3 b1 B2 书0 "},
                                           TwoFieldRow{"Descending", ixDescending, "书0 B2 b1 a3 a- -5 "},
                                           TwoFieldRow{"CaseInsensitive", ixCaseInsensitive, "-5 a- a3 b1 B2 书0 "}),
                         RowName());

TEST(VqMemTable, lookupUsesTheIndexWithoutMoving) {
    auto t = CodeTable();
    t->IndexDefs().Add("ByQty", "Qty", 0);
    t->Open();
    t->SetIndexName("ByQty");
    Add(*t, "A", 5);
    Add(*t, "B", 7);
    t->First();
    // Lookup matches on the indexed Qty and also on Code, which has no index. It returns the
    // requested field of the match, or Null for 8, and the cursor stays on A throughout.
    EXPECT_EQ(VarToStr(t->Lookup("Qty", Variant(7), "Code")), "B");
    EXPECT_TRUE(VarIsNull(t->Lookup("Qty", Variant(8), "Code")));
    EXPECT_EQ(VarToStr(t->Lookup("Code", Variant("A"), "Qty")), "5");
    EXPECT_EQ(t->FieldByName("Code")->AsString(), "A");
}

TEST(VqMemTable, attachedTableSharesRecordsInItsOwnOrder) {
    auto master = CodeTable();
    master->Open();
    Add(*master, "b", 2);
    Add(*master, "a", 1);
    TVqMemTable view(nullptr);
    view.IndexDefs().Add("ByCode", "Code", 0);
    // view declares no fields of its own; once attached, it opens on the master's fields and
    // records.
    view.SetAttachedTo(master.get());
    view.Open();
    view.SetIndexName("ByCode");
    EXPECT_EQ(Codes(view), "a,b");
    // A record posted to the master appears in view at once, placed by view's own index.
    Add(*master, "c", 3);
    EXPECT_EQ(Codes(view), "a,b,c");
    view.Locate("Code", Variant("a"));
    view.Edit();
    view.FieldByName("Code")->SetAsString("d");
    view.Post();
    // Editing through view changes the shared record: a becomes d, which is last in view's code
    // order but second in the master's posting order b,d,c.
    EXPECT_EQ(Codes(view), "b,c,d");
    EXPECT_EQ(Codes(*master), "b,d,c");
    master->Last();
    // Deleting c in the master removes it from view too.
    master->Delete();
    EXPECT_EQ(Codes(view), "b,d");
    // Closing view leaves the master's records alone. Records emptied while view is closed are
    // gone when it reopens.
    view.Close();
    EXPECT_EQ(Codes(*master), "b,d");
    master->EmptyTable();
    view.Open();
    EXPECT_EQ(view.RecordCount(), 0);
}

TEST(VqMemTable, attachingToItselfOrToAnAttachmentIsRefused) {
    TVqMemTable a(nullptr), b(nullptr), c(nullptr);
    a.FieldDefs().Add("Code", ftString, 5);
    // A table cannot attach to itself. Chains are also refused: b is attached to a, so c cannot
    // attach to b.
    EXPECT_EQ(EMessage([&] { a.SetAttachedTo(&a); }), "Cant attach memorytable to it self.");
    b.SetAttachedTo(&a);
    EXPECT_EQ(EMessage([&] { c.SetAttachedTo(&b); }), "Cant attach to another table which itself is an attachment.");
}
