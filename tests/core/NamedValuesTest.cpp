// The ordered name-value list of both report engines: case-blind names,
// the order kept or sorted, and the readings outside the list that report
// scripts rely on.
#include <gtest/gtest.h>

#include "NamedValues.h"

namespace {

// Setting "TOTAL" after "Total" matches the first entry, so it overwrites that value (3 becomes 4)
// and adds no third entry. The stored name keeps its first spelling. A name that was never set
// reads as null, not as zero.
TEST(NamedValues, namesMatchWhateverTheirCaseAndKeepTheirOrder) {
    TNamedValues v;
    v.SetVariable("Total", 3);
    v.SetVariable("amount", 5);
    v.SetVariable("TOTAL", 4);
    ASSERT_EQ(v.Count(), 2);
    EXPECT_EQ(v.GetName(0), "Total");
    EXPECT_EQ(v.GetVariable("total").AsInteger(), 4);
    EXPECT_EQ(v.IndexOf("AMOUNT"), 1);
    EXPECT_TRUE(v.GetVariable("missing").IsNull());
}

TEST(NamedValues, positionsOutsideTheListReadAsZeroAndIgnoreWrites) {
    TNamedValues v;
    v.SetVariable("a", 1);
    // Positions 5 and -1 both fall outside a one-entry list, and each reads as a value whose
    // integer is 0. The writes at 7 add nothing, so Count stays 1.
    EXPECT_EQ(v.GetValue(5).AsInteger(), 0);
    EXPECT_EQ(v.GetValue(-1).AsInteger(), 0);
    EXPECT_EQ(v.GetName(3), "");
    v.SetValue(7, 9);
    v.SetName(7, "b");
    EXPECT_EQ(v.Count(), 1);
}

// Sorting compares upper case, so "APPLE" < "CLRED" puts Apple first. "CLRED" replaces clRed's
// value (255 becomes 0) and keeps its name. Insert of "apple" at 0 is dropped as a duplicate.
TEST(NamedValues, sortedListOrdersByUpperCaseAndDropsDuplicates) {
    TNamedValues v;
    v.SetSorted(true);
    v.SetVariable("clRed", 255);
    v.SetVariable("Apple", 1);
    v.SetVariable("CLRED", 0);
    v.Insert(0, "apple");
    ASSERT_EQ(v.Count(), 2);
    EXPECT_EQ(v.GetName(0), "Apple");
    EXPECT_EQ(v.GetName(1), "clRed");
    EXPECT_EQ(v.GetVariable("clred").AsInteger(), 0);
}

// Inserting the new name "c" at 0 pushes a and b down, and "c" reads as 0. Inserting the existing
// "b" moves nothing: b stays at position 2 with its value 2.
TEST(NamedValues, insertPlacesANewNameAndLeavesAnExistingOne) {
    TNamedValues v;
    v.SetVariable("a", 1);
    v.SetVariable("b", 2);
    v.Insert(0, "c");
    v.Insert(0, "b");
    ASSERT_EQ(v.Count(), 3);
    EXPECT_EQ(v.GetName(0), "c");
    EXPECT_EQ(v.GetValue(0).AsInteger(), 0);
    EXPECT_EQ(v.GetName(2), "b");
    EXPECT_EQ(v.GetValue(2).AsInteger(), 2);
}

} // namespace
