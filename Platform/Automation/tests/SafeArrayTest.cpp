/*
 * Exercises the automation array: its unallocated and empty states, its bounds, element access,
 * redimensioning and the conversion of stored values. Actions that may fail run inside ErrorOf,
 * which gives the number of the raised error, or 0 when nothing is raised, so a test compares
 * plain numbers. Bounds are inclusive and belong to the value, and dimensions are numbered from 1.
 * An unallocated array and an allocated one without elements both count 0, but only the second has
 * bounds to ask for.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Automation/SafeArray.h"
#include "ErrorOf.h"

namespace {

using automation_test::ErrorOf;
using ole::SafeArray;
using ole::Variant;

// Bounds and elements raise here, while both ways of counting answer 0, so a loop driven by the
// count needs no check for allocation first.
TEST(SafeArrayStates, UnallocatedRaisesNineOnEveryBound) {
  const SafeArray a;
  EXPECT_FALSE(a.IsAllocated());
  EXPECT_EQ(a.Dimensions(), 0);
  EXPECT_EQ(ErrorOf([&] { (void)a.LBound(); }), ole::rt::kSubscript);
  EXPECT_EQ(ErrorOf([&] { (void)a.UBound(); }), ole::rt::kSubscript);
  EXPECT_EQ(ErrorOf([&] { (void)a.At(0); }), ole::rt::kSubscript);
  EXPECT_EQ(a.Count(), 0);
  EXPECT_EQ(ole::ArrayCount(Variant(a)), 0);
}

TEST(SafeArrayStates, AllocatedWithoutElementsHasBoundsButNoElement) {
  // An upper bound one below the lower is the accepted way to hold no elements: -1 - 0 + 1 = 0.
  const SafeArray a = SafeArray::Vector(0, -1);
  EXPECT_TRUE(a.IsAllocated());
  EXPECT_EQ(a.LBound(), 0);
  EXPECT_EQ(a.UBound(), -1);
  EXPECT_EQ(a.Count(), 0);
  EXPECT_EQ(ErrorOf([&] { (void)a.At(0); }), ole::rt::kSubscript);
  EXPECT_FALSE(a == SafeArray()) << "an empty list is not an undimensioned one";
  // The list of texts starts at 0 unless told otherwise, so with no texts its upper bound is -1.
  EXPECT_EQ(SafeArray::OfStrings({}).UBound(), -1);
}

TEST(SafeArrayStates, EraseGoesBackToUnallocated) {
  SafeArray a = SafeArray::Vector(1, 3);
  a.Erase();
  EXPECT_FALSE(a.IsAllocated());
  EXPECT_EQ(ErrorOf([&] { (void)a.UBound(); }), ole::rt::kSubscript);
}

// One row of the bounds table. The count has to equal upper - lower + 1: -2 to 2 holds 5.
struct BoundsCase {
  const char* name;
  SafeArray array;
  int dimension;
  std::int32_t lower, upper, count;
};
// GoogleTest finds this overload by the argument's type and prints the name; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const BoundsCase& c, std::ostream* os) { *os << c.name; }

class SafeArrayBoundsTest : public ::testing::TestWithParam<BoundsCase> {};

// The count is asked twice, from the array and through a Variant holding it, since both roads must
// agree for the same dimension.
TEST_P(SafeArrayBoundsTest, BoundsArePartOfTheValue) {
  const BoundsCase& c = GetParam();
  EXPECT_EQ(c.array.LBound(c.dimension), c.lower);
  EXPECT_EQ(c.array.UBound(c.dimension), c.upper);
  EXPECT_EQ(c.array.Count(c.dimension), c.count);
  EXPECT_EQ(ole::ArrayCount(Variant(c.array), c.dimension), c.count);
}

// Matrix takes the lower and upper bound of the first dimension, then those of the second: (1, 4,
// 1, 3) has 4 rows and 3 columns. NoFieldsYet has one row, 0 to 0, and no columns. The names
// become test names, so they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    SafeArray, SafeArrayBoundsTest,
    ::testing::Values(BoundsCase{"ZeroBasedList", SafeArray::Of({1, 2, 3}), 1, 0, 2, 3},
                      BoundsCase{"OneBasedTexts", SafeArray::OfStrings({"a", "b"}, 1), 1, 1, 2, 2},
                      BoundsCase{"BatchRows", SafeArray::Matrix(1, 4, 1, 3), 1, 1, 4, 4},
                      BoundsCase{"BatchColumns", SafeArray::Matrix(1, 4, 1, 3), 2, 1, 3, 3},
                      BoundsCase{"InheritedColumns", SafeArray::Matrix(1, 2, 0, 3), 2, 0, 3, 4},
                      BoundsCase{"NoFieldsYet", SafeArray::Matrix(0, 0, 0, -1), 2, 0, -1, 0},
                      BoundsCase{"NegativeLower", SafeArray::Vector(-2, 2), 1, -2, 2, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SafeArrayBounds, AMissingDimensionRaisesNineButCountsZero) {
  const SafeArray list = SafeArray::Of({1});
  // The list has dimension 1 alone, so these numbers lie just below it and above it.
  for (int dimension : {0, 2, 3}) {
    EXPECT_EQ(ErrorOf([&] { (void)list.LBound(dimension); }), ole::rt::kSubscript) << dimension;
    EXPECT_EQ(ErrorOf([&] { (void)list.UBound(dimension); }), ole::rt::kSubscript) << dimension;
    EXPECT_EQ(ole::ArrayCount(Variant(list), dimension), 0) << dimension;
  }
}

TEST(SafeArrayBounds, AValueThatIsNoArrayCountsZeroAndIsATypeMismatchAsArray) {
  EXPECT_EQ(ole::ArrayCount(Variant(5)), 0);
  EXPECT_EQ(ole::ArrayCount(Variant()), 0);
  EXPECT_EQ(ErrorOf([] { (void)Variant(5).Array(); }), ole::rt::kTypeMismatch);
}

// 1 to -1 would count -1 elements, one step past the empty list that 1 to 0 would be. In the
// matrix the first dimension is fine and the second, 5 to 3, is refused.
TEST(SafeArrayBounds, AnUpperBoundBelowLowerMinusOneRaisesNine) {
  EXPECT_EQ(ErrorOf([] { (void)SafeArray::Vector(1, -1); }), ole::rt::kSubscript);
  EXPECT_EQ(ErrorOf([] { (void)SafeArray::Matrix(0, 1, 5, 3); }), ole::rt::kSubscript);
}

struct AccessCase {
  std::int32_t i, j;
  bool inRange;
};

// The cases sit on the bounds 1 to 2 and 0 to 1 or one step outside them. (1, 2) fails on its
// second index alone, although the first is good. Storing i * 10 + j gives each place its own
// value, 21 for (2, 1), so a mixed-up index shows.
TEST(SafeArrayAccess, TwoDimensionsCheckEachIndexAgainstItsBounds) {
  SafeArray a = SafeArray::Matrix(1, 2, 0, 1);
  const AccessCase cases[] = {{1, 0, true},   {2, 1, true},  {0, 0, false}, {3, 0, false},
                              {1, -1, false}, {1, 2, false}, {2, 0, true}};
  for (const AccessCase& c : cases) {
    // Named copies: a lambda may not capture a structured binding in every compiler we build with.
    const std::int32_t i = c.i, j = c.j;
    const bool inRange = c.inRange;
    EXPECT_EQ(ErrorOf([&] { a.Set(i, j, Variant(i * 10 + j)); }), inRange ? 0 : ole::rt::kSubscript)
        << i << "," << j;
    if (inRange) {
      EXPECT_EQ(a.At(i, j).ToInt32(), i * 10 + j);
    }
  }
  EXPECT_EQ(ErrorOf([&] { (void)a.At(1); }), ole::rt::kSubscript) << "one index on two dimensions";
}

// Elements() gives the places (0,0), (1,0), (0,1), (1,1), (0,2), (1,2), hence 0, 10, 1, 11, 2, 12.
// Code that walks the elements directly depends on this order.
TEST(SafeArrayAccess, TheFirstIndexRunsFastestInStorage) {
  SafeArray a = SafeArray::Matrix(0, 1, 0, 2);
  for (std::int32_t i = 0; i <= 1; ++i)
    for (std::int32_t j = 0; j <= 2; ++j) a.Set(i, j, Variant(i * 10 + j));
  std::vector<std::int32_t> order;
  for (const Variant& v : a.Elements()) order.push_back(v.ToInt32());
  EXPECT_EQ(order, (std::vector<std::int32_t>{0, 10, 1, 11, 2, 12}));
}

// Without Preserve the old 1 and 2 are gone and even the number of dimensions may change, as the
// last call shows.
TEST(SafeArrayReDim, ReDimResetsEveryElement) {
  SafeArray a = SafeArray::Of({1, 2});
  a.ReDim(1, 3);
  EXPECT_EQ(a.LBound(), 1);
  for (std::int32_t i = 1; i <= 3; ++i) EXPECT_TRUE(a.At(i).IsEmpty());
  a.ReDim(0, 1, 0, 0);
  EXPECT_EQ(a.Dimensions(), 2);
}

// Growing from three to five places fills the new ones with the text default, shrinking drops the
// tail, and shrinking to 0 to -1 still leaves an allocated array.
TEST(SafeArrayReDim, PreserveKeepsElementsThatStayInRange) {
  SafeArray a = SafeArray::OfStrings({"a", "b", "c"});
  a.ReDimPreserve(0, 4);
  EXPECT_EQ(a.ToStrings(), (std::vector<std::string>{"a", "b", "c", "", ""}));
  a.ReDimPreserve(0, 1);
  EXPECT_EQ(a.ToStrings(), (std::vector<std::string>{"a", "b"}));
  a.ReDimPreserve(0, -1);
  EXPECT_TRUE(a.IsAllocated());
  EXPECT_EQ(a.Count(), 0);
}

// The first index runs fastest, so widening the last dimension from 0 to 1 into 0 to 3 adds whole
// columns after the six old elements.
TEST(SafeArrayReDim, PreserveOfTwoDimensionsChangesOnlyTheLast) {
  SafeArray a = SafeArray::Matrix(0, 2, 0, 1);
  for (std::int32_t i = 0; i <= 2; ++i)
    for (std::int32_t j = 0; j <= 1; ++j) a.Set(i, j, Variant(i * 10 + j));
  a.ReDimPreserve(0, 2, 0, 3);
  for (std::int32_t i = 0; i <= 2; ++i) {
    for (std::int32_t j = 0; j <= 1; ++j) EXPECT_EQ(a.At(i, j).ToInt32(), i * 10 + j);
    EXPECT_TRUE(a.At(i, 3).IsEmpty());
  }
  a.ReDimPreserve(0, 2, 0, 0);
  EXPECT_EQ(a.At(2, 0).ToInt32(), 20);
  EXPECT_EQ(a.UBound(2), 0);
}

// Bounds are compared, not sizes: 1 to 3 has as many rows as 0 to 2, and 0 to 5 as many elements
// as the 3 by 2 matrix, yet both are refused.
TEST(SafeArrayReDim, PreserveRefusesAnyOtherChangeWithNine) {
  const std::pair<const char*, std::function<void(SafeArray&)>> cases[] = {
      {"first dimension", [](SafeArray& a) { a.ReDimPreserve(0, 3, 0, 1); }},
      {"first lower bound", [](SafeArray& a) { a.ReDimPreserve(1, 3, 0, 1); }},
      {"to one dimension", [](SafeArray& a) { a.ReDimPreserve(0, 5); }},
  };
  for (const auto& [name, change] : cases) {
    SafeArray a = SafeArray::Matrix(0, 2, 0, 1);
    a.Set(0, 0, Variant("kept"));
    const auto& refused = change;  // a lambda may not capture a structured binding everywhere
    EXPECT_EQ(ErrorOf([&] { refused(a); }), ole::rt::kSubscript) << name;
    EXPECT_EQ(a.At(0, 0).ToString(), "kept") << name << ": a refused change loses nothing";
  }
  // The step from one dimension to two is refused as well.
  SafeArray list = SafeArray::Of({1});
  EXPECT_EQ(ErrorOf([&] { list.ReDimPreserve(0, 1, 0, 1); }), ole::rt::kSubscript);
}

// With nothing to keep, Preserve accepts one or two dimensions and simply sets the bounds.
TEST(SafeArrayReDim, PreserveOfAnUnallocatedArrayDimensionsIt) {
  SafeArray a(ole::vtString);
  a.ReDimPreserve(1, 2);
  EXPECT_EQ(a.LBound(), 1);
  EXPECT_EQ(a.At(2).ToString(), "");
  SafeArray m;
  m.ReDimPreserve(0, 1, 0, 2);
  EXPECT_EQ(m.Count(2), 3);
}

// A typed array starts with values of its own type, but an array of variants starts with Empty.
// The array's type code is the element's code with the vtArray bit added.
TEST(SafeArrayTyped, ElementsStartAtTheTypesDefault) {
  const std::pair<ole::VarType, ole::VarType> cases[] = {
      {ole::vtString, ole::vtString},   {ole::vtInteger, ole::vtInteger},
      {ole::vtLong, ole::vtLong},       {ole::vtDouble, ole::vtDouble},
      {ole::vtBoolean, ole::vtBoolean}, {ole::vtCurrency, ole::vtCurrency},
      {ole::vtDate, ole::vtDate},       {ole::vtObject, ole::vtObject},
      {ole::vtVariant, ole::vtEmpty},
  };
  for (const auto& [elementType, held] : cases) {
    const SafeArray a = SafeArray::Vector(0, 0, elementType);
    EXPECT_EQ(a.At(0).Type(), held) << elementType;
    EXPECT_EQ(Variant(a).Type(), ole::vtArray | elementType) << elementType;
  }
}

// Set() converts before it stores: 40000 is above 32767, the top of a 16-bit integer, and "many"
// is no number. Both raise, and the 0 already in the element has to survive.
TEST(SafeArrayTyped, StoredValuesConvertToTheElementType) {
  SafeArray texts = SafeArray::Vector(0, 1, ole::vtString);
  texts.Set(0, Variant(5));
  EXPECT_EQ(texts.At(0), Variant("5"));
  SafeArray shorts = SafeArray::Vector(1, 2, ole::vtInteger);
  shorts.Set(1, Variant("12"));
  EXPECT_EQ(shorts.At(1), Variant(std::int16_t{12}));
  EXPECT_EQ(ErrorOf([&] { shorts.Set(2, Variant(40000)); }), ole::rt::kOverflow);
  EXPECT_EQ(ErrorOf([&] { shorts.Set(2, Variant("many")); }), ole::rt::kTypeMismatch);
  EXPECT_EQ(shorts.At(2), Variant(std::int16_t{0})) << "a refused value leaves the element";
}

// ToStrings() turns Null into an empty text, where ToString() on a Null variant raises an error.
TEST(SafeArrayTyped, TextsOfNullAndEmptyElementsAreEmpty) {
  const SafeArray a = SafeArray::Of({Variant::Null(), Variant(), Variant(1.5), Variant("x")});
  EXPECT_EQ(a.ToStrings(), (std::vector<std::string>{"", "", "1.5", "x"}));
}

}  // namespace
