// The data set framework through a vector-backed data set: states and their
// errors, navigation, editing, searching, bookmarks, filters, calculated and
// lookup fields, field conversions and the data-link window.
#include <gtest/gtest.h>

#include "support/TestNames.h"

#include "ListDataSet.h"
#include "SysUtils.h"

namespace {

// Fixture with six field definitions and four rows that every test opens itself. Rows mix upper-
// and lower-case codes and names so case-sensitive searches and filters have something to miss.
// The third row holds nulls in Price, Day and Flag for the null cases.
class DataSetTest : public ::testing::Test {
protected:
    TListDataSet ds{nullptr};
    void SetUp() override {
        // The fourth argument marks Code as required; requiredFieldMustHaveAValue relies on it.
        ds.FieldDefs().Add("Code", ftString, 10, true);
        ds.FieldDefs().Add("Name", ftString, 20);
        ds.FieldDefs().Add("Qty", ftInteger);
        ds.FieldDefs().Add("Price", ftCurrency);
        ds.FieldDefs().Add("Day", ftDate);
        ds.FieldDefs().Add("Flag", ftBoolean);
        // The raw currency 15000 presents as 1.5, as the ForEachValue walk shows, so 25000 is 2.5
        // and Currency(4) is 4.
        ds.AddRow({"B001", "Alpha", 1, Currency::FromRaw(15000), TDateTime(45000), true});
        ds.AddRow({"b002", "beta", 2, Currency::FromRaw(25000), TDateTime(45001), false});
        // Nulls here let Locate, filters and display code see a record with empty values.
        ds.AddRow({"C003", "Gamma", 3, Null(), Null(), Null()});
        ds.AddRow({"D004", "delta", 4, Currency(4), TDateTime(45003), true});
    }
    // Walks from First to Eof, so the cursor ends past the last record. Each code is followed by a
    // comma, so two records give "B001,b002," and an empty set gives "".
    std::string codes() {
        std::string s;
        ds.First();
        while (!ds.Eof()) {
            s += ds.FieldByName("Code")->AsString() + ",";
            ds.Next();
        }
        return s;
    }
};

// Returns the message of the first Exception that f throws, or "" when it throws none. Statements
// after the throw do not run, and exceptions of other types pass through.
template <class F>
std::string errorOf(F f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message;
    }
    return "";
}

// Every operation on a closed data set raises the same message. Once the data set has a name, the
// message is prefixed with "Qry: ".
TEST_F(DataSetTest, closedDataSetRefusesNavigationAndReads) {
    EXPECT_EQ(ds.State(), dsInactive);
    EXPECT_EQ(errorOf([&] { ds.First(); }), "Cannot perform this operation on a closed dataset");
    EXPECT_EQ(errorOf([&] { ds.RecordCount(); }), "Cannot perform this operation on a closed dataset");
    ds.SetName("Qry");
    EXPECT_EQ(errorOf([&] { ds.Edit(); }), "Qry: Cannot perform this operation on a closed dataset");
}

// Open lands on record 1 and fires AfterScroll once. Close frees the fields built from FieldDefs,
// so FieldCount drops from 6 to 0. Persistent fields behave differently, as
// calculatedFieldSeesItsRecordNumber shows.
TEST_F(DataSetTest, openGoesToFirstRecordAndCloseFreesDefaultFields) {
    int afterOpen = 0, afterScroll = 0;
    ds.AfterOpen = [&](TDataSet*) { ++afterOpen; };
    ds.AfterScroll = [&](TDataSet*) { ++afterScroll; };
    ds.Open();
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_TRUE(ds.Bof());
    EXPECT_FALSE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_EQ(ds.RecordCount(), 4);
    EXPECT_EQ(ds.FieldCount(), 6);
    EXPECT_EQ(afterOpen, 1);
    EXPECT_EQ(afterScroll, 1);
    ds.Close();
    EXPECT_EQ(ds.FieldCount(), 0);
    EXPECT_EQ(ds.State(), dsInactive);
}

// With no rows, Bof and Eof are both true and RecNo is -1. Delete raises, but reading a field
// gives null instead of raising.
TEST_F(DataSetTest, emptyDataSetIsBofAndEof) {
    ds.rows.clear();
    ds.Open();
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_TRUE(ds.Bof());
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), -1);
    EXPECT_EQ(errorOf([&] { ds.Delete(); }), "Cannot perform this operation on an empty dataset");
    EXPECT_TRUE(ds.FieldByName("Code")->IsNull());
}

// MoveBy returns the distance actually moved. From record 3, MoveBy(5) moves only 1, to record 4,
// and sets Eof. MoveBy(-10) then moves -3 to record 1 and sets Bof.
TEST_F(DataSetTest, navigationFlagsAndMoveByDistance) {
    ds.Open();
    EXPECT_EQ(ds.MoveBy(2), 2);
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_EQ(ds.MoveBy(5), 1);
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.MoveBy(-10), -3);
    EXPECT_TRUE(ds.Bof());
    ds.Last();
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.FieldByName("Code")->AsString(), "D004");
    // Next on the last record only sets Eof; RecNo stays 4.
    ds.Next();
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 4);
    ds.SetRecNo(2);
    EXPECT_EQ(ds.FieldByName("Code")->AsString(), "b002");
    // An out-of-range record number leaves the position unchanged at 2.
    ds.SetRecNo(9);
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(codes(), "B001,b002,C003,D004,");
}

// Field writes and Post both check the state first. FindField returns nullptr where FieldByName
// raises.
TEST_F(DataSetTest, fieldWritesNeedEditState) {
    ds.Open();
    EXPECT_EQ(errorOf([&] { ds.FieldByName("Name")->SetAsString("x"); }), "Dataset not in edit or insert mode");
    EXPECT_EQ(errorOf([&] { ds.Post(); }), "Dataset not in edit or insert mode");
    EXPECT_EQ(errorOf([&] { ds.FieldByName("Nope"); }), "Field 'Nope' not found");
    EXPECT_EQ(ds.FindField("Nope"), nullptr);
    // A read-only field still refuses the write after Edit, with its own message naming the field.
    ds.FieldByName("Name")->SetReadOnly(true);
    ds.Edit();
    EXPECT_EQ(errorOf([&] { ds.FieldByName("Name")->SetAsString("x"); }), "Field 'Name' cannot be modified");
}

// During the edit, OldValue keeps the stored "beta". Post writes the new name into row index 1,
// value index 1. Cancel drops "zzz", and posts counts only the one real post.
TEST_F(DataSetTest, editPostWritesStoreAndCancelRestores) {
    ds.Open();
    ds.Next();
    ds.Edit();
    EXPECT_EQ(ds.State(), dsEdit);
    ds.FieldByName("Name")->SetAsString("Beta2");
    EXPECT_TRUE(ds.Modified());
    EXPECT_EQ(VarToStr(ds.FieldByName("Name")->OldValue()), "beta");
    ds.Post();
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(VarToStr(ds.rows[1].vals[1]), "Beta2");
    ds.Edit();
    ds.FieldByName("Name")->SetAsString("zzz");
    ds.Cancel();
    EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Beta2");
    EXPECT_EQ(ds.posts, 1);
}

// Moving while a modified edit is pending posts it, so row 0 gets Qty 10. An Append with no
// changes is cancelled by Prior, leaving four records and a single post.
TEST_F(DataSetTest, navigationPostsModifiedEditAndCancelsUnmodified) {
    ds.Open();
    ds.Edit();
    ds.FieldByName("Qty")->SetAsInteger(10);
    ds.Next();
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.rows[0].vals[2].AsInteger(), 10);
    ds.Append();
    ds.Prior();
    EXPECT_EQ(ds.RecordCount(), 4);
    EXPECT_EQ(ds.posts, 1);
}

// Insert on record 2 puts the new record before b002. RecNo is -1 while inserting and becomes 2
// after Post. Append followed by Post gives RecNo 6, which is 4 original records plus 2 new.
TEST_F(DataSetTest, insertGoesBeforeCurrentAndAppendAtEnd) {
    ds.Open();
    ds.Next();
    ds.Insert();
    EXPECT_EQ(ds.State(), dsInsert);
    EXPECT_EQ(ds.RecNo(), -1);
    ds.FieldByName("Code")->SetAsString("N1");
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 2);
    ds.Append();
    ds.FieldByName("Code")->SetAsString("N2");
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 6);
    EXPECT_EQ(codes(), "B001,N1,b002,C003,D004,N2,");
}

// A failed required-field check keeps the insert open, so the value can still be filled in.
TEST_F(DataSetTest, requiredFieldMustHaveAValue) {
    ds.Open();
    ds.Append();
    ds.FieldByName("Name")->SetAsString("x");
    EXPECT_EQ(errorOf([&] { ds.Post(); }), "Field 'Code' must have a value");
    EXPECT_EQ(ds.State(), dsInsert);
}

// Values set in OnNewRecord do not count as a modification, so Modified stays false. Cancel then
// returns to D004, where the cursor was.
TEST_F(DataSetTest, newRecordDefaultsAndCancelOfInsert) {
    ds.OnNewRecord = [](TDataSet* d) { d->FieldByName("Qty")->SetAsInteger(7); };
    ds.Open();
    ds.Last();
    ds.Append();
    EXPECT_EQ(ds.FieldByName("Qty")->AsInteger(), 7);
    EXPECT_FALSE(ds.Modified());
    ds.Cancel();
    EXPECT_EQ(ds.RecordCount(), 4);
    EXPECT_EQ(ds.FieldByName("Code")->AsString(), "D004");
}

// Deleting record 2 leaves the cursor on the following record, C003. Deleting the last record
// moves it to the new last record, which is again C003, so 4 - 2 leaves 2 records.
TEST_F(DataSetTest, deleteKeepsPositionAndFiresEvents) {
    std::string log;
    ds.BeforeDelete = [&](TDataSet*) { log += "before;"; };
    ds.AfterDelete = [&](TDataSet*) { log += "after;"; };
    ds.Open();
    ds.Next();
    ds.Delete();
    EXPECT_EQ(log, "before;after;");
    EXPECT_EQ(ds.FieldByName("Code")->AsString(), "C003");
    ds.Last();
    ds.Delete();
    EXPECT_EQ(ds.FieldByName("Code")->AsString(), "C003");
    EXPECT_EQ(ds.RecordCount(), 2);
}

// The handler clears failPost and answers daRetry, so the second attempt stores Qty 5 and the
// handler runs only once. Without a handler, the storage error propagates and the data set stays
// in dsEdit.
TEST_F(DataSetTest, postErrorHandlerRetriesOrFails) {
    ds.Open();
    ds.Edit();
    ds.FieldByName("Qty")->SetAsInteger(5);
    ds.failPost = true;
    int calls = 0;
    ds.OnPostError = [&](TDataSet* d, EDatabaseError&, TDataAction& a) {
        ++calls;
        static_cast<TListDataSet*>(d)->failPost = false;
        a = daRetry;
    };
    ds.Post();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ds.rows[0].vals[2].AsInteger(), 5);
    ds.OnPostError = nullptr;
    ds.Edit();
    ds.FieldByName("Qty")->SetAsInteger(6);
    ds.failPost = true;
    EXPECT_EQ(errorOf([&] { ds.Post(); }), "post refused");
    EXPECT_EQ(ds.State(), dsEdit);
}

// One Locate case. fields is a semicolon list, values has one entry per field, and code is the
// current Code expected after the call.
struct LocateRow {
    const char* name;
    const char* fields;
    std::vector<Variant> values;
    TLocateOptions options;
    bool found;
    const char* code;
};

class LocateTest : public DataSetTest, public ::testing::WithParamInterface<LocateRow> {};

// Starting on the last record means a failed Locate is seen as the cursor staying on D004. A
// single value is passed bare, and several are passed as a variant array.
TEST_P(LocateTest, findsByOptions) {
    const LocateRow& r = GetParam();
    ds.Open();
    ds.Last();
    Variant key = r.values.size() == 1 ? r.values[0] : VarArrayOf(r.values);
    EXPECT_EQ(ds.Locate(r.fields, key, r.options), r.found);
    EXPECT_EQ(ds.FieldByName("Code")->AsString(), r.code);
}

// Among the cases, "2" matches the integer Qty 2 through conversion, and a null key finds the row
// whose Price is null.
INSTANTIATE_TEST_SUITE_P(
    Options, LocateTest,
    ::testing::Values(LocateRow{"exact", "Code", {"b002"}, 0, true, "b002"},
                      LocateRow{"exactWrongCase", "Code", {"B002"}, 0, false, "D004"},
                      LocateRow{"caseInsensitive", "Code", {"B002"}, loCaseInsensitive, true, "b002"},
                      LocateRow{"partialCaseSensitive", "Name", {"Gam"}, loPartialKey, true, "C003"},
                      LocateRow{"partialNeedsCase", "Name", {"gam"}, loPartialKey, false, "D004"},
                      LocateRow{"partialAndCase", "Name", {"GAM"}, loPartialKey | loCaseInsensitive, true, "C003"},
                      LocateRow{"twoFields", "Code;Qty", {"C003", 3}, 0, true, "C003"},
                      LocateRow{"twoFieldsNoMatch", "Code;Qty", {"C003", 4}, 0, false, "D004"},
                      LocateRow{"integerFromText", "Qty", {"2"}, 0, true, "b002"},
                      LocateRow{"nullKey", "Price", {Null()}, 0, true, "C003"},
                      LocateRow{"dateKey", "Day", {TDateTime(45001)}, 0, true, "b002"}),
    RowName());

// Lookup returns one value, or an array for a semicolon list of result fields, and null when
// nothing matches. RecNo stays 1 throughout.
TEST_F(DataSetTest, lookupDoesNotMove) {
    ds.Open();
    EXPECT_EQ(VarToStr(ds.Lookup("Code", "C003", "Name")), "Gamma");
    Variant both = ds.Lookup("Qty", 4, "Code;Name");
    EXPECT_EQ(VarToStr(both[0]), "D004");
    EXPECT_EQ(VarToStr(both[1]), "delta");
    EXPECT_TRUE(ds.Lookup("Code", "none", "Name").IsNull());
    EXPECT_EQ(ds.RecNo(), 1);
}

// A record inserted before the first one has the highest id but stands
// first: bookmark order once followed the ids, not the rows.
TEST_F(DataSetTest, bookmarksCompareByPresentedOrder) {
    ds.Open();
    const TBookmark first = ds.GetBookmark();
    ds.Insert();
    ds.FieldByName("Code")->SetAsString("a000");
    ds.Post();
    const TBookmark inserted = ds.GetBookmark();
    ASSERT_EQ(ds.RecNo(), 1);
    // The inserted record stands at RecNo 1, before the former first record, so it must compare
    // lower.
    EXPECT_EQ(ds.CompareBookmarks(inserted, first), -1);
    EXPECT_EQ(ds.CompareBookmarks(first, inserted), 1);
}

// Bookmarks taken on records 2 and 3 order as -1, 1 and 0. An empty bookmark compares greater than
// any real one, and two empty bookmarks are equal.
TEST_F(DataSetTest, bookmarksGoBackAndCompareAsText) {
    ds.Open();
    ds.Next();
    TBookmark b2 = ds.GetBookmark();
    ds.Next();
    TBookmark b3 = ds.GetBookmark();
    EXPECT_NE(b2, b3);
    EXPECT_EQ(ds.CompareBookmarks(b2, b3), -1);
    EXPECT_EQ(ds.CompareBookmarks(b3, b2), 1);
    EXPECT_EQ(ds.CompareBookmarks(b2, b2), 0);
    EXPECT_EQ(ds.CompareBookmarks("", b2), 1);
    EXPECT_EQ(ds.CompareBookmarks("", ""), 0);
    ds.First();
    ds.GotoBookmark(b2);
    EXPECT_EQ(ds.FieldByName("Code")->AsString(), "b002");
    EXPECT_TRUE(ds.BookmarkValid(b2));
    // Deleting the bookmarked record invalidates the bookmark, and going to it then raises "Record
    // not found".
    ds.Delete();
    EXPECT_FALSE(ds.BookmarkValid(b2));
    EXPECT_EQ(errorOf([&] { ds.GotoBookmark(b2); }), "Record not found");
    // A record still being appended has no bookmark, so GetBookmark returns "".
    ds.Append();
    EXPECT_EQ(ds.GetBookmark(), "");
}

// One filter case; codes is the codes() output expected once the filter is applied.
struct FilterRow {
    const char* name;
    const char* filter;
    TFilterOptions options;
    const char* codes;
};

class FilterTest : public DataSetTest, public ::testing::WithParamInterface<FilterRow> {};

// Text and options are set before Filtered is switched on, and codes() then walks only the
// accepted records.
TEST_P(FilterTest, showsOnlyMatchingRecords) {
    ds.Open();
    ds.SetFilter(GetParam().filter);
    ds.SetFilterOptions(GetParam().options);
    ds.SetFiltered(true);
    EXPECT_EQ(codes(), GetParam().codes);
}

// A trailing star makes a prefix match unless foNoPartialCompare is set. Booleans compare against
// the text 'True'. A doubled quote stays inside the literal; no row matches it, but the expression
// must still parse.
INSTANTIATE_TEST_SUITE_P(Texts, FilterTest,
                         ::testing::Values(FilterRow{"equalText", "Code = 'b002'", 0, "b002,"},
                                           FilterRow{"caseInsensitive", "Code = 'B002'", foCaseInsensitive, "b002,"},
                                           FilterRow{"prefixStar", "Name = 'Gam*'", 0, "C003,"},
                                           FilterRow{"noPartial", "Name = 'Gam*'", foNoPartialCompare, ""},
                                           FilterRow{"numberRange", "Qty >= 2 and Qty < 4", 0, "b002,C003,"},
                                           FilterRow{"orNot", "Qty = 1 or not (Qty <= 3)", 0, "B001,D004,"},
                                           FilterRow{"isNull", "Price is null", 0, "C003,"},
                                           FilterRow{"booleanTrue", "Flag = 'True'", 0, "B001,D004,"},
                                           FilterRow{"quoteInside", "Name = 'it''s'", 0, ""}),
                         RowName());

// The event accepts even quantities, 2 and 4. While filtered, RecordCount counts only accepted
// records and IsSequenced is false.
TEST_F(DataSetTest, filterRecordEventAndRecordCount) {
    ds.OnFilterRecord = [](TDataSet* d, bool& accept) { accept = d->FieldByName("Qty")->AsInteger() % 2 == 0; };
    ds.Open();
    ds.SetFiltered(true);
    EXPECT_EQ(ds.RecordCount(), 2);
    EXPECT_FALSE(ds.IsSequenced());
    EXPECT_EQ(codes(), "b002,D004,");
    ds.SetFiltered(false);
    EXPECT_EQ(ds.RecordCount(), 4);
}

// A walk over a column hands every presented value in order, the filter
// applied, and leaves the cursor and the controls as they were.
TEST_F(DataSetTest, forEachValueWalksThePresentedRecordsWithoutMoving) {
    ds.Open();
    ds.Next();
    int changes = 0;
    TDataSource source(nullptr);
    source.SetDataSet(&ds);
    source.OnDataChange = [&](TObject*, TField*) { ++changes; };
    auto walk = [&](const char* field) {
        std::string seen;
        // A null value is written as "-" so the walk shows where Price is empty.
        ds.ForEachValue(ds.FieldByName(field), [&](const Variant& v) { seen += (v.IsNull() ? "-" : VarToStr(v)) + ","; });
        return seen;
    };
    // The cursor sits on record 2, yet the walk starts at the first presented record.
    EXPECT_EQ(walk("Price"), "1.5,2.5,-,4,");
    ds.OnFilterRecord = [](TDataSet* d, bool& accept) { accept = d->FieldByName("Qty")->AsInteger() != 3; };
    ds.SetFiltered(true);
    // The cursor is moved to D004 before the filtered walk, so the checks below prove the walk
    // restores it and sends no OnDataChange.
    ds.Last();
    changes = 0;
    EXPECT_EQ(walk("Code"), "B001,b002,D004,");
    EXPECT_EQ(ds.FieldByName("Code")->AsString(), "D004");
    EXPECT_EQ(changes, 0);
}

// SetFilter parses the text at once, even on a closed, unfiltered data set, so a dangling operator
// raises right there.
TEST_F(DataSetTest, malformedFilterRaises) {
    EXPECT_EQ(errorOf([&] { ds.SetFilter("Code = "); }), "Filter expression incorrectly formatted");
}

// Creating fields on ds makes them persistent, so only these three exist, not the six FieldDefs,
// and Close keeps them. OnCalcFields computes RecNo * 100 + Qty.
TEST_F(DataSetTest, calculatedFieldSeesItsRecordNumber) {
    auto* order = new TIntegerField(&ds);
    order->SetFieldName("OrderId");
    order->SetFieldKind(fkCalculated);
    auto* code = new TStringField(&ds);
    code->SetFieldName("Code");
    code->SetSize(10);
    auto* qty = new TIntegerField(&ds);
    qty->SetFieldName("Qty");
    for (TField* f : std::vector<TField*>{code, qty, order}) f->SetDataSet(&ds);
    int calls = 0;
    ds.OnCalcFields = [&](TDataSet* d) {
        ++calls;
        d->FieldByName("OrderId")->SetAsInteger(d->RecNo() * 100 + d->FieldByName("Qty")->AsInteger());
    };
    ds.Open();
    EXPECT_EQ(ds.FieldCount(), 3);
    ds.Next();
    // Record 2 with Qty 2 gives 2 * 100 + 2 = 202.
    EXPECT_EQ(order->AsInteger(), 202);
    ds.Edit();
    // Changing Qty in edit recalculates at once: 200 + 9 = 209.
    qty->SetAsInteger(9);
    EXPECT_EQ(order->AsInteger(), 209);
    ds.Cancel();
    // errorOf stops at the first throw, so any statements after the failing one in this block do
    // not run.
    EXPECT_EQ(errorOf([&] {
                  ds.Edit();
                  order->SetAsInteger(1);
                  ds.Cancel();
                  qty->SetAsInteger(1);
              }),
              "Dataset not in edit or insert mode");
    ds.Close();
    EXPECT_EQ(ds.FieldCount(), 3);
    EXPECT_GT(calls, 0);
}

// After the lookup data set is deleted, LookupDataSet returns nullptr instead of the freed
// pointer.
TEST_F(DataSetTest, lookupFieldForgetsADestroyedLookupDataSet) {
    auto* names = new TListDataSet(nullptr);
    auto* look = new TStringField(&ds);
    look->SetFieldName("QtyText");
    look->SetFieldKind(fkLookup);
    look->SetLookupDataSet(names);
    delete names;
    EXPECT_EQ(look->LookupDataSet(), nullptr);
}

// The lookup maps this data set's Qty onto names.Key and reads names.Text.
TEST_F(DataSetTest, lookupFieldReadsOtherDataSet) {
    TListDataSet names(nullptr);
    names.FieldDefs().Add("Key", ftInteger);
    names.FieldDefs().Add("Text", ftString, 10);
    names.AddRow({2, "two"});
    names.AddRow({3, "three"});
    names.Open();
    auto* code = new TStringField(&ds);
    code->SetFieldName("Code");
    code->SetDataSet(&ds);
    auto* qty = new TIntegerField(&ds);
    qty->SetFieldName("Qty");
    qty->SetDataSet(&ds);
    auto* look = new TStringField(&ds);
    look->SetFieldName("QtyText");
    look->SetFieldKind(fkLookup);
    look->SetKeyFields("Qty");
    look->SetLookupDataSet(&names);
    look->SetLookupKeyFields("Key");
    look->SetLookupResultField("Text");
    look->SetDataSet(&ds);
    ds.Open();
    // Record 1 has Qty 1, which has no Key row, so the lookup value is null.
    EXPECT_TRUE(look->IsNull());
    ds.Next();
    EXPECT_EQ(look->AsString(), "two");
    ds.Next();
    // DisplayText of a lookup field gives the looked-up text as well.
    EXPECT_EQ(look->DisplayText(), "three");
}

// Both calls take a semicolon list; values come back, and are assigned, in the order the list
// names them.
TEST_F(DataSetTest, fieldValuesReadAndWriteArrays) {
    ds.Open();
    Variant v = ds.FieldValues("Code;Qty");
    EXPECT_EQ(VarToStr(v[0]), "B001");
    EXPECT_EQ(v[1].AsInteger(), 1);
    ds.Edit();
    ds.SetFieldValues("Name;Qty", VarArrayOf({"n", 8}));
    ds.Post();
    EXPECT_EQ(ds.FieldByName("Name")->AsString(), "n");
    EXPECT_EQ(ds.FieldByName("Qty")->AsInteger(), 8);
}

// One SetText case. An empty error means the text must convert, and stored is the expected
// AsString afterwards.
struct ConvertRow {
    const char* name;
    const char* field;
    const char* text;
    const char* error;
    const char* stored;
};

class FieldConvertTest : public DataSetTest, public ::testing::WithParamInterface<ConvertRow> {};

// Amount is defined after the rows were added, so each row gets a null appended to keep its values
// aligned with FieldDefs. MaxValue 100 on Amount drives the range case.
TEST_P(FieldConvertTest, setTextConvertsOrRaises) {
    const ConvertRow& r = GetParam();
    ds.FieldDefs().Add("Amount", ftFloat);
    for (auto& row : ds.rows) row.vals.push_back(Null());
    ds.Open();
    ds.FieldByName("Amount");
    auto* amount = static_cast<TFloatField*>(ds.FieldByName("Amount"));
    amount->SetMaxValue(100);
    ds.Edit();
    TField* f = ds.FieldByName(r.field);
    EXPECT_EQ(errorOf([&] { f->SetText(r.text); }), r.error);
    // stored is checked only when no error is expected.
    if (*r.error == 0) {
        EXPECT_EQ(f->AsString(), r.stored);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, FieldConvertTest,
                         ::testing::Values(ConvertRow{"integer", "Qty", "42", "", "42"},
                                           ConvertRow{"integerBad", "Qty", "4x", "'4x' 不是有效的整数值", ""},
                                           ConvertRow{"integerTrailingSign", "Qty", "5-", "'5-' 不是有效的整数值", ""},
                                           ConvertRow{"floatBad", "Amount", "1,5", "'1,5' 不是有效的浮点数", ""},
                                           ConvertRow{"floatRange", "Amount", "250",
                                                      "250 不是有效的值,允许的范围是 0 到 100", ""},
                                           ConvertRow{"currencyBad", "Price", "1.2.3", "'1.2.3' 不是有效的浮点数", ""},
                                           ConvertRow{"dateBad", "Day", "2024-2-30", "'2024-2-30' 不是有效的日期", ""},
                                           ConvertRow{"booleanBad", "Flag", "maybe", "'maybe' 不是有效的逻辑值", ""},
                                           ConvertRow{"floatOk", "Amount", "12.25", "", "12.25"},
                                           ConvertRow{"currencyExact", "Price", "0.1", "", "0.1"},
                                           ConvertRow{"date", "Day", "2024-3-5", "", "2024-03-05"},
                                           ConvertRow{"stringCut", "Code", "ABCDEFGHIJKLMN", "", "ABCDEFGHIJ"},
                                           ConvertRow{"emptyClears", "Qty", "", "", ""}),
                         RowName());

// A Boolean field shows "True" by default. SetDisplayValues takes a true;false pair, and assigning
// the second text stores false.
TEST_F(DataSetTest, booleanDisplayValuesAndDisplayFormats) {
    ds.Open();
    auto* flag = static_cast<TBooleanField*>(ds.FieldByName("Flag"));
    EXPECT_EQ(flag->DisplayText(), "True");
    flag->SetDisplayValues("是;否");
    EXPECT_EQ(flag->DisplayText(), "是");
    ds.Edit();
    flag->SetAsString("否");
    EXPECT_FALSE(flag->AsBoolean());
    ds.Cancel();
    TField* price = ds.FieldByName("Price");
    // DisplayFormat changes only DisplayText; AsCurrency still returns the raw 15000.
    price->SetDisplayFormat("0.00");
    EXPECT_EQ(price->DisplayText(), "1.50");
    EXPECT_EQ(price->AsCurrency(), Currency::FromRaw(15000));
    EXPECT_EQ(ds.FieldByName("Day")->DisplayText(), DateToStr(TDateTime(45000)));
    // OnGetText receives display as true for DisplayText and false for Text, which is why the two
    // results differ.
    ds.FieldByName("Name")->OnGetText = [](TField* f, std::string& t, bool display) {
        t = display ? "[" + f->AsString() + "]" : f->AsString();
    };
    EXPECT_EQ(ds.FieldByName("Name")->DisplayText(), "[Alpha]");
    EXPECT_EQ(ds.FieldByName("Name")->Text(), "Alpha");
}

// A null graphic shows "(Graphic)", and a non-null one shows "(GRAPHIC)".
TEST_F(DataSetTest, blobStreamWritesOnDestruction) {
    ds.FieldDefs().Add("Pic", ftGraphic);
    for (auto& row : ds.rows) row.vals.push_back(Null());
    ds.Open();
    TField* pic = ds.FieldByName("Pic");
    EXPECT_EQ(pic->DisplayText(), "(Graphic)");
    // A write stream needs edit or insert state.
    EXPECT_EQ(errorOf([&] { ds.CreateBlobStream(pic, bmWrite); }), "Dataset not in edit or insert mode");
    ds.Edit();
    {
        // The bytes reach the field when the stream is destroyed at the end of this block, before
        // Post. The explicit length keeps all four bytes.
        auto s = ds.CreateBlobStream(pic, bmWrite);
        s->WriteBuffer(std::string_view("\x01\x02\x00\x03", 4));
    }
    ds.Post();
    EXPECT_EQ(pic->AsString(), std::string("\x01\x02\x00\x03", 4));
    EXPECT_EQ(pic->DisplayText(), "(GRAPHIC)");
    auto r = ds.CreateBlobStream(pic, bmRead);
    EXPECT_EQ(r->Size(), 4);
    // A blob opened for reading takes no bytes, however they are written.
    EXPECT_EQ(errorOf([&] { r->WriteBuffer(std::string_view("x")); }), "写入数据出错");
    EXPECT_EQ(r->Size(), 4);
}

// Counts every notification a grid would get.
class CountingLink : public TDataLink {
public:
    // lastDistance keeps the distance from the most recent DataSetScrolled call.
    int changed = 0, scrolled = 0, active = 0, editing = 0, records = 0, lastDistance = 0;

protected:
    void ActiveChanged() override { ++active; }
    void DataSetChanged() override { ++changed; }
    void DataSetScrolled(int d) override {
        ++scrolled;
        lastDistance = d;
    }
    void EditingChanged() override { ++editing; }
    void RecordChanged(TField*) override { ++records; }
};

// DisableControls nests like a counter. After two disables and one enable, moves still send
// nothing, and only the final EnableControls sends exactly one change. Edit and Cancel each fire
// EditingChanged once.
TEST_F(DataSetTest, disableControlsNestsAndSendsOneChangeAtTheEnd) {
    TDataSource src(nullptr);
    src.SetDataSet(&ds);
    CountingLink link;
    link.SetDataSource(&src);
    ds.Open();
    EXPECT_EQ(link.active, 1);
    int before = link.changed + link.scrolled;
    ds.DisableControls();
    ds.DisableControls();
    EXPECT_TRUE(ds.ControlsDisabled());
    ds.Next();
    ds.Next();
    ds.EnableControls();
    ds.Last();
    EXPECT_EQ(link.changed + link.scrolled, before);
    ds.EnableControls();
    EXPECT_FALSE(ds.ControlsDisabled());
    EXPECT_EQ(link.changed + link.scrolled, before + 1);
    ds.Edit();
    EXPECT_EQ(link.editing, 1);
    EXPECT_TRUE(link.Editing());
    ds.Cancel();
    EXPECT_EQ(link.editing, 2);
}

TEST_F(DataSetTest, linkWindowFollowsCursorAndActiveRecordReadsRows) {
    // This adds rows with Qty 5 to 20. Rows 1 to 4 already hold Qty 1 to 4, so Qty equals RecNo
    // for all 20 records.
    for (int i = 5; i <= 20; ++i) ds.AddRow({"X" + std::to_string(i), "n", i, Null(), Null(), Null()});
    TDataSource src(nullptr);
    src.SetDataSet(&ds);
    CountingLink link;
    link.SetDataSource(&src);
    // The link holds a window of five records.
    link.SetBufferCount(5);
    ds.Open();
    EXPECT_EQ(link.RecordCount(), 5);
    EXPECT_EQ(link.ActiveRecord(), 0);
    // Moving to record 7 shifts the window from records 1-5 to 3-7. The scroll distance is
    // therefore 2, and the current record is the last slot, 4.
    ds.MoveBy(6);
    EXPECT_EQ(link.lastDistance, 2);
    EXPECT_EQ(link.ActiveRecord(), 4);
    // Choosing a slot moves the data set: slot 0 is record 3 and slot 4 is record 7.
    link.SetActiveRecord(0);
    EXPECT_EQ(ds.FieldByName("Qty")->AsInteger(), 3);
    EXPECT_EQ(ds.RecNo(), 3);
    link.SetActiveRecord(4);
    EXPECT_EQ(ds.FieldByName("Qty")->AsInteger(), 7);
    // After Last the window holds records 16-20, so slot 0 is record 16.
    ds.Last();
    EXPECT_EQ(link.ActiveRecord(), 4);
    link.SetActiveRecord(0);
    EXPECT_EQ(ds.FieldByName("Qty")->AsInteger(), 16);
    link.SetActiveRecord(4);
    // During the append the window keeps five slots, with the new record in slot 4. Switching to
    // slot 3 shows record 20, and coming back shows the unposted 99.
    ds.Append();
    EXPECT_EQ(link.RecordCount(), 5);
    EXPECT_EQ(link.ActiveRecord(), 4);
    ds.FieldByName("Qty")->SetAsInteger(99);
    link.SetActiveRecord(3);
    EXPECT_EQ(ds.FieldByName("Qty")->AsInteger(), 20);
    link.SetActiveRecord(4);
    EXPECT_EQ(ds.FieldByName("Qty")->AsInteger(), 99);
}

// While a control is set on the link, a missing field makes Open raise with the control's name as
// prefix.
TEST_F(DataSetTest, fieldDataLinkNamesControlWhenFieldIsMissing) {
    TDataSource src(nullptr);
    src.SetDataSet(&ds);
    TComponent edit(nullptr);
    edit.SetName("EditRCode");
    TFieldDataLink link;
    link.SetControl(&edit);
    link.SetDataSource(&src);
    link.SetFieldName("Missing");
    EXPECT_EQ(errorOf([&] { ds.Open(); }), "EditRCode: Field 'Missing' not found");
    ds.Close();
    link.SetFieldName("Name");
    int changes = 0;
    link.OnDataChange = [&](TObject*) { ++changes; };
    ds.Open();
    EXPECT_EQ(link.Field(), ds.FieldByName("Name"));
    ds.Next();
    EXPECT_GE(changes, 1);
    // Edit on the field link puts the data set into dsEdit. With AutoEdit off, it returns false
    // from browse state.
    EXPECT_TRUE(link.Edit());
    EXPECT_EQ(ds.State(), dsEdit);
    src.SetAutoEdit(false);
    ds.Cancel();
    EXPECT_FALSE(link.Edit());
}

// Every state change reaches OnStateChange, in order: open, edit, cancel, close.
TEST_F(DataSetTest, dataSourceStateAndEvents) {
    TDataSource src(nullptr);
    std::vector<TDataSetState> states;
    src.OnStateChange = [&](TObject*) { states.push_back(src.State()); };
    src.SetDataSet(&ds);
    ds.Open();
    ds.Edit();
    ds.Cancel();
    ds.Close();
    EXPECT_EQ(states, (std::vector<TDataSetState>{dsBrowse, dsEdit, dsBrowse, dsInactive}));
}

} // namespace

namespace {

// Exposes the set-key state the way an indexed table uses it.
class KeyedDataSet : public TListDataSet {
public:
    using TListDataSet::TListDataSet;
    // SetState is reached through the subclass to enter dsSetKey; Keys exposes the key buffer.
    void SetKey() { SetState(dsSetKey); }
    std::vector<Variant>& Keys() { return KeyBuffer(); }
};

// In set-key state the field write lands in key buffer slot 0, and the field reads back that key.
// Cancel returns to browse, and the field again shows the record's "A".
TEST(DataSetKeyState, fieldWritesInSetKeyGoToTheKeyBuffer) {
    KeyedDataSet ds(nullptr);
    ds.FieldDefs().Add("Code", ftString, 10);
    ds.AddRow({"A"});
    ds.Open();
    ds.SetKey();
    ds.FieldByName("Code")->SetAsString("K1");
    EXPECT_EQ(VarToStr(ds.Keys()[0]), "K1");
    EXPECT_EQ(ds.FieldByName("Code")->AsString(), "K1");
    ds.Cancel();
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.FieldByName("Code")->AsString(), "A");
}

// Allowed characters depend on the field kind: digits only for integers, a decimal point for
// currency but no letters, and any character, including non-ASCII, for strings.
TEST_F(DataSetTest, validCharactersByFieldKind) {
    ds.Open();
    EXPECT_TRUE(ds.FieldByName("Qty")->IsValidChar(U'7'));
    EXPECT_FALSE(ds.FieldByName("Qty")->IsValidChar(U'.'));
    EXPECT_TRUE(ds.FieldByName("Price")->IsValidChar(U'.'));
    EXPECT_FALSE(ds.FieldByName("Price")->IsValidChar(U'x'));
    EXPECT_TRUE(ds.FieldByName("Name")->IsValidChar(U'书'));
}

// FocusControl reaches only links bound to that field, so Code, which has no link, raises no
// request.
TEST_F(DataSetTest, focusControlReachesTheFieldsLink) {
    TDataSource src(nullptr);
    src.SetDataSet(&ds);
    TFieldDataLink link;
    link.SetDataSource(&src);
    link.SetFieldName("Name");
    int focused = 0;
    link.OnFocusRequest = [&](TObject*) { ++focused; };
    ds.Open();
    ds.FieldByName("Code")->FocusControl();
    EXPECT_EQ(focused, 0);
    ds.FieldByName("Name")->FocusControl();
    EXPECT_EQ(focused, 1);
}

// Disabling the source deactivates its links while the data set stays open, and enabling it
// reactivates them. Close deactivates them too.
TEST_F(DataSetTest, disabledSourceDeactivatesItsLinks) {
    TDataSource src(nullptr);
    src.SetDataSet(&ds);
    CountingLink link;
    link.SetDataSource(&src);
    ds.Open();
    EXPECT_TRUE(link.Active());
    src.SetEnabled(false);
    EXPECT_FALSE(link.Active());
    src.SetEnabled(true);
    EXPECT_TRUE(link.Active());
    ds.Close();
    EXPECT_FALSE(link.Active());
}

} // namespace
