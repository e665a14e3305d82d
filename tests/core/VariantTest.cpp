// Variant types, conversions, arrays and comparison.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestNames.h"

#include "SysUtils.h"
#include "Variants.h"

namespace {

// The C++ type chosen picks the tag: int16_t gives Smallint, int gives Integer and long long gives
// Int64. Null counts as clear, just as Unassigned is empty.
TEST(Variant, typesOfConstructedValues) {
    EXPECT_EQ(VarType(Variant()), varEmpty);
    EXPECT_EQ(VarType(Null()), varNull);
    EXPECT_EQ(VarType(Variant(int16_t(3))), varSmallint);
    EXPECT_EQ(VarType(Variant(3)), varInteger);
    EXPECT_EQ(VarType(Variant(3LL)), varInt64);
    EXPECT_EQ(VarType(Variant(1.5)), varDouble);
    EXPECT_EQ(VarType(Variant(Currency(2))), varCurrency);
    EXPECT_EQ(VarType(Variant(TDateTime(45000))), varDate);
    EXPECT_EQ(VarType(Variant("x")), varString);
    EXPECT_EQ(VarType(Variant(true)), varBoolean);
    EXPECT_TRUE(VarIsNull(Null()));
    EXPECT_TRUE(VarIsEmpty(Unassigned()));
    EXPECT_TRUE(VarIsClear(Null()));
}

struct ConvRow {
    const char* name;
    Variant value;
    const char* text;
};

class VarToStrTest : public testing::TestWithParam<ConvRow> {};

TEST_P(VarToStrTest, text) { EXPECT_EQ(VarToStr(GetParam().value), GetParam().text); }

// Empty, Null and arrays all print as an empty string. Currency raw 15000 prints as 1.5, so the
// raw value holds four decimals. A date with a zero time prints without the time part, while
// adding 8:00 prints " 08:00:00".
INSTANTIATE_TEST_SUITE_P(
    Rows, VarToStrTest,
    testing::Values(ConvRow{"Empty", Variant(), ""}, ConvRow{"Null", Null(), ""},
                    ConvRow{"Integer", Variant(-12), "-12"}, ConvRow{"Double", Variant(2.5), "2.5"},
                    ConvRow{"Currency", Variant(Currency::FromRaw(15000)), "1.5"},
                    ConvRow{"Date", Variant(TDateTime(EncodeDate(2024, 3, 5))), "2024-03-05"},
                    ConvRow{"DateTime", Variant(TDateTime(EncodeDate(2024, 3, 5).Val + EncodeTime(8, 0, 0, 0).Val)),
                            "2024-03-05 08:00:00"},
                    ConvRow{"BooleanTrue", Variant(true), "True"}, ConvRow{"Array", VarArrayOf({1, 2}), ""}),
    RowName());

// Text is parsed with surrounding blanks allowed, and "12.345" becomes raw 123450. A double rounds
// half to even: 2.5 gives 2 and 3.5 gives 4. True reads as -1 and -1 reads as true. Empty reads as
// 0 and "".
TEST(Variant, conversionsFollowTheClassLibraryRules) {
    EXPECT_EQ(Variant("42").AsInteger(), 42);
    EXPECT_EQ(Variant(" 2.5 ").AsDouble(), 2.5);
    EXPECT_EQ(Variant("12.345").AsCurrency().Raw(), 123450);
    EXPECT_EQ(Variant(2.5).AsInteger(), 2); // banker's
    EXPECT_EQ(Variant(3.5).AsInteger(), 4);
    EXPECT_EQ(Variant(true).AsInteger(), -1);
    EXPECT_EQ(Variant().AsInteger(), 0);
    EXPECT_EQ(Variant().AsString(), "");
    EXPECT_TRUE(Variant("true").AsBoolean());
    EXPECT_TRUE(Variant(-1).AsBoolean());
    EXPECT_EQ(Variant("2024-3-5").AsDateTime().Val, EncodeDate(2024, 3, 5).Val);
    EXPECT_EQ(VarToStrDef(Null(), "(none)"), "(none)");
    // Null, non-numeric text and an array each refuse AsInteger with the same message. Null
    // refuses AsString too, unlike Empty.
    for (const Variant& bad : {Null(), Variant("abc"), VarArrayOf({1})}) {
        try {
            bad.AsInteger();
            FAIL();
        } catch (const EVariantError& e) {
            EXPECT_EQ(e.Message, "Invalid variant type conversion");
        }
    }
    EXPECT_THROW(Null().AsString(), EVariantError);
    EXPECT_EQ(VarAsType(Variant("7"), varInteger).Type(), varInteger);
}

TEST(Variant, arraysHaveBoundsAndValueSemantics) {
    // Bounds 1..3, with each element Empty until set. Assigning copies the elements, so changing
    // copy[1] leaves a[1] as "code". Index 4 is past the high bound and throws.
    Variant a = VarArrayCreate(1, 3, varVariant);
    EXPECT_TRUE(VarIsArray(a));
    EXPECT_EQ(VarType(a), varArray | varVariant);
    EXPECT_EQ(VarArrayLowBound(a, 1), 1);
    EXPECT_EQ(VarArrayHighBound(a, 1), 3);
    a[1] = "code";
    a[3] = 5;
    EXPECT_TRUE(VarIsEmpty(a[2]));
    Variant copy = a;
    copy[1] = "changed";
    EXPECT_EQ(a[1].AsString(), "code");
    try {
        a[4] = 1;
        FAIL();
    } catch (const EVariantError& e) {
        EXPECT_EQ(e.Message, "Variant or safe array index out of bounds");
    }
    // VarArrayOf starts at 0, so two values give bounds 0..1. Redim to 2 makes the high bound 2,
    // which is three elements. A value that is not an array has no bounds.
    Variant keys = VarArrayOf({"A001", 3});
    EXPECT_EQ(VarArrayLowBound(keys), 0);
    EXPECT_EQ(VarArrayHighBound(keys), 1);
    VarArrayRedim(keys, 2);
    EXPECT_EQ(keys.ArrayCount(), 3);
    EXPECT_THROW(VarArrayLowBound(Variant(1)), EVariantError);
}

// Text and arrays own what they hold, the other kinds are plain: a
// variable taking turns at every kind, by copy and by move, holds exactly
// the last value, and the one it was taken from keeps its own or is Empty.
TEST(Variant, everyKindReplacesEveryOther) {
    const std::string longText(100, 'x');
    const std::vector<Variant> kinds = {Variant(),    Null(),           Variant(7),      Variant(2.5),
                                        Variant("短"), Variant(longText), VarArrayOf({1, "a"}), Variant(true)};
    for (const Variant& from : kinds) {
        for (const Variant& to : kinds) {
            // Copying from one kind and then assigning another must leave exactly the target's
            // type, text and element count.
            Variant v = from;
            v = to;
            EXPECT_EQ(v.Type(), to.Type());
            EXPECT_EQ(VarToStr(v), VarToStr(to));
            EXPECT_EQ(v.ArrayCount(), to.ArrayCount());
            // Move-assignment leaves the source Empty; moving w into a new variable then leaves w
            // Empty as well.
            Variant source = from;
            Variant w = to;
            w = std::move(source);
            EXPECT_EQ(w.Type(), from.Type());
            EXPECT_EQ(VarToStr(w), VarToStr(from));
            EXPECT_TRUE(source.IsEmpty());
            Variant moved(std::move(w));
            EXPECT_EQ(VarToStr(moved), VarToStr(from));
            EXPECT_TRUE(w.IsEmpty());
        }
    }
    // A variable given one of its own array's elements.
    Variant a = VarArrayOf({longText, 2});
    // The element's long text must survive the replacement of the array that holds it, whether
    // copied, moved or assigned to itself.
    a = a[0];
    EXPECT_EQ(a.AsString(), longText);
    Variant b = VarArrayOf({longText, 2});
    b = std::move(b[0]);
    EXPECT_EQ(b.AsString(), longText);
    Variant self = longText;
    self = self;
    EXPECT_EQ(self.AsString(), longText);
}

TEST(Variant, equality) {
    // Numbers compare across kinds: 1 equals 1.0, "5" equals 5, and Currency 2 equals 2. Text
    // compares with case, so "abc" differs from "ABC". Null equals only Null, not Empty or 0.
    EXPECT_TRUE(VariantsEqual(Variant(1), Variant(1.0)));
    EXPECT_TRUE(VariantsEqual(Variant("5"), Variant(5)));
    EXPECT_FALSE(VariantsEqual(Variant("abc"), Variant(5)));
    EXPECT_FALSE(VariantsEqual(Variant("abc"), Variant("ABC")));
    EXPECT_TRUE(VariantsEqual(Null(), Null()));
    EXPECT_FALSE(VariantsEqual(Null(), Variant()));
    EXPECT_FALSE(VariantsEqual(Null(), Variant(0)));
    EXPECT_TRUE(VariantsEqual(Variant(Currency(2)), Variant(2)));
    // Arrays compare element by element, so one differing element makes them unequal.
    EXPECT_TRUE(VarArrayOf({1, "a"}) == VarArrayOf({1, "a"}));
    EXPECT_FALSE(VarArrayOf({1, "a"}) == VarArrayOf({1, "b"}));
    // Null sorts before any value. 10 against "9" compares as numbers, so 10 is greater. Chinese
    // text follows GBK order, so 安 comes before 北.
    EXPECT_LT(VarCompareValue(Null(), Variant(1)), 0);
    EXPECT_GT(VarCompareValue(Variant(10), Variant("9")), 0);
    EXPECT_LT(VarCompareValue(Variant("安"), Variant("北")), 0);
}

} // namespace
