/*
 * Checks how an ole::Collection keeps its items in order while also finding them by key, both
 * through its C++ methods and through calls by member name. Many of the tests start from the same
 * three items, act on them and read the result back as a list of texts. The failure and placement
 * tests are table driven: each row becomes one test with a fresh collection, so no row sees what
 * another did. Errors are compared by the number that ErrorOf gives for the operation.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Automation/Collection.h"
#include "ErrorOf.h"

namespace {

using automation_test::ErrorOf;
using ole::Collection;
using ole::Variant;

// The items in order, as texts.
std::vector<std::string> Texts(const Collection& c) {
  std::vector<std::string> out;
  for (const Variant& v : c) out.push_back(v.ToString());
  return out;
}

// A collection holding a, b, c under keys "a", "b", "c".
Collection Abc(ole::KeyCompare compare = ole::KeyCompare::Text) {
  // Each item's text equals its key, so a wrong lookup shows at once in the text. Keys compare as
  // text by default, so "A" finds the item added under "a".
  Collection c(compare);
  for (const char* k : {"a", "b", "c"}) c.Add(Variant(k), std::string(k));
  return c;
}

TEST(CollectionPositions, CountFromOneInTheOrderOfAdding) {
  Collection c = Abc();
  // Added without a key, so KeyAt(4) gives nullopt while position 4 still finds the item.
  c.Add(Variant("no key"));
  EXPECT_EQ(c.Count(), 4);
  EXPECT_EQ(c.Item(1).ToString(), "a");
  EXPECT_EQ(c.Item(4).ToString(), "no key");
  EXPECT_EQ(c.Item(Variant(2.0)).ToString(), "b") << "a number index is a position";
  EXPECT_EQ(Texts(c), (std::vector<std::string>{"a", "b", "c", "no key"}));
  EXPECT_EQ(c.KeyAt(2), "b");
  EXPECT_EQ(c.KeyAt(4), std::nullopt);
}

TEST(CollectionKeys, TextKeysIgnoreLetterCase) {
  Collection c = Abc();
  EXPECT_EQ(c.Item("B").ToString(), "b");
  EXPECT_EQ(c.Item(Variant("C")).ToString(), "c") << "a text index is a key";
  EXPECT_TRUE(c.Contains("A"));
  EXPECT_EQ(ErrorOf([&] { c.Add(Variant("again"), std::string("A")); }), ole::rt::kDuplicateKey);
  EXPECT_EQ(c.Count(), 3) << "a refused add adds nothing";
  EXPECT_EQ(c.KeyAt(1), "a") << "the key keeps the spelling it was added with";
}

TEST(CollectionKeys, BinaryKeysCompareExactly) {
  Collection c(ole::KeyCompare::Binary);
  c.Add(Variant(1), std::string("R1C1"));
  c.Add(Variant(2), std::string("r1c1"));
  EXPECT_EQ(c.Item("R1C1").ToInt32(), 1);
  EXPECT_EQ(c.Item("r1c1").ToInt32(), 2);
  // This spelling matches neither key. Find reports the miss with nullptr, while Item raises an
  // error for the same text.
  EXPECT_EQ(c.Find("R1c1"), nullptr);
  EXPECT_EQ(ErrorOf([&] { (void)c.Item("R1c1"); }), ole::rt::kInvalidCall);
}

struct FailureCase {
  const char* name;
  std::function<void(Collection&)> operation;
  ole::ErrorNumber expected;
};
// googletest finds this overload by the argument's type and prints the row's name in its messages
// instead of the bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class CollectionFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(CollectionFailureTest, RaisesItsAutomationNumberAndChangesNothing) {
  const auto c = std::make_shared<Collection>(Abc());  // owned, so it can be called by name
  EXPECT_EQ(ErrorOf([&] { GetParam().operation(*c); }), GetParam().expected);
  EXPECT_EQ(Texts(*c), (std::vector<std::string>{"a", "b", "c"}));
}

// The expected number follows the kind of index: a position outside 1 to 3 gives kSubscript, a
// text that is no key gives kInvalidCall, and a key already in use gives kDuplicateKey. The place
// given to AddBefore and AddAfter follows the same rule. The last lambda names each test after its
// row, so row names must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Collection, CollectionFailureTest,
    ::testing::Values(
        FailureCase{"PositionZero", [](Collection& c) { (void)c.Item(0); }, ole::rt::kSubscript},
        FailureCase{"PositionPastTheEnd", [](Collection& c) { (void)c.Item(4); },
                    ole::rt::kSubscript},
        FailureCase{"NegativePosition", [](Collection& c) { (void)c.Item(Variant(-1)); },
                    ole::rt::kSubscript},
        FailureCase{"MissingKey", [](Collection& c) { (void)c.Item("d"); }, ole::rt::kInvalidCall},
        FailureCase{"RemoveMissingKey", [](Collection& c) { c.Remove(Variant("d")); },
                    ole::rt::kInvalidCall},
        FailureCase{"RemovePastTheEnd", [](Collection& c) { c.Remove(Variant(4)); },
                    ole::rt::kSubscript},
        FailureCase{"DuplicateKey", [](Collection& c) { c.Add(Variant("x"), std::string("c")); },
                    ole::rt::kDuplicateKey},
        FailureCase{"BeforeMissingPosition",
                    [](Collection& c) { c.AddBefore(Variant("x"), std::nullopt, Variant(4)); },
                    ole::rt::kSubscript},
        FailureCase{"AfterMissingKey",
                    [](Collection& c) { c.AddAfter(Variant("x"), std::nullopt, Variant("d")); },
                    ole::rt::kInvalidCall},
        FailureCase{"DuplicateKeyBefore",
                    [](Collection& c) { c.AddBefore(Variant("x"), std::string("B"), Variant(1)); },
                    ole::rt::kDuplicateKey},
        FailureCase{"ByNameBothBeforeAndAfter",
                    [](Collection& c) {
                      // The arguments are item, key, before and after. Missing() leaves the key
                      // out, so the error comes from giving both places, 1 and 2, at once.
                      ole::CallMethod(c.shared_from_this(), "Add",
                                      {Variant("x"), Variant::Missing(), Variant(1), Variant(2)});
                    },
                    ole::rt::kInvalidCall},
        FailureCase{"ByNameNumberAsKey",
                    [](Collection& c) {
                      // By name the key arrives as a Variant, so its type is checked at run time:
                      // the number 5 is refused, not turned into a text key.
                      ole::CallMethod(c.shared_from_this(), "Add", {Variant("x"), Variant(5)});
                    },
                    ole::rt::kTypeMismatch}),
    [](const auto& info) { return std::string(info.param.name); });

struct PlaceCase {
  const char* name;
  bool before;
  // A number is a position and a text is a key, as for Item.
  Variant where;
  std::vector<std::string> expected;
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class CollectionPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(CollectionPlaceTest, AddsBeforeOrAfterAPositionOrKey) {
  const PlaceCase& p = GetParam();
  Collection c = Abc();
  if (p.before)
    c.AddBefore(Variant("x"), std::string("x"), p.where);
  else
    c.AddAfter(Variant("x"), std::string("x"), p.where);
  EXPECT_EQ(Texts(c), p.expected);
  // The key must lead to the new item wherever it was put, also when later items had to move up.
  EXPECT_EQ(c.Item("X").ToString(), "x");
}

INSTANTIATE_TEST_SUITE_P(
    Collection, CollectionPlaceTest,
    ::testing::Values(PlaceCase{"BeforeFirst", true, Variant(1), {"x", "a", "b", "c"}},
                      PlaceCase{"BeforeLast", true, Variant(3), {"a", "b", "x", "c"}},
                      PlaceCase{"BeforeKey", true, Variant("B"), {"a", "x", "b", "c"}},
                      PlaceCase{"AfterLast", false, Variant(3), {"a", "b", "c", "x"}},
                      PlaceCase{"AfterFirst", false, Variant(1), {"a", "x", "b", "c"}},
                      PlaceCase{"AfterKey", false, Variant("b"), {"a", "b", "x", "c"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CollectionRemove, KeysStillFindTheirItemsAfterTheOthersMove) {
  Collection c = Abc();
  // This moves b to position 1 and c to position 2, so a lookup that still held the old positions
  // would find the wrong item.
  c.Remove(Variant("A"));
  EXPECT_EQ(c.Item(1).ToString(), "b");
  EXPECT_EQ(c.Item("c").ToString(), "c");
  // Position 2 is c by now. Its key goes with it, which is why "C" can be added again below.
  c.Remove(Variant(2));
  EXPECT_EQ(Texts(c), (std::vector<std::string>{"b"}));
  EXPECT_FALSE(c.Contains("c"));
  c.Add(Variant("c again"), std::string("C"));
  EXPECT_EQ(c.Item("c").ToString(), "c again") << "a removed key may be used again";
  c.Clear();
  EXPECT_EQ(c.Count(), 0);
  EXPECT_FALSE(c.Contains("b"));
}

TEST(CollectionByName, AddItemCountAndRemoveAsALateBoundCallerUsesThem) {
  auto c = std::make_shared<Collection>();
  const ole::DispatchPtr object = c;
  ole::CallMethod(object, "Add", {Variant("first"), Variant("k1")});
  // Member names ignore case too. The third argument places the item before key "k1", which gives
  // zeroth, first.
  ole::CallMethod(object, "add", {Variant("zeroth"), Variant("k0"), Variant("K1")});
  // An empty key and a missing before are accepted, and the after position 2 decides: the order
  // becomes zeroth, first, last.
  ole::CallMethod(object, "Add", {Variant("last"), Variant(), Variant::Missing(), Variant(2)});
  EXPECT_EQ(ole::GetProperty(object, "Count").ToInt32(), 3);
  Variant byKey[] = {Variant("K0")};
  EXPECT_EQ(object->Invoke(ole::kDispIdValue, ole::kPropertyGet, byKey).ToString(), "zeroth");
  EXPECT_EQ(ole::CallMethod(object, "Item", {Variant(3)}).ToString(), "last");
  ole::CallMethod(object, "Remove", {Variant("k1")});
  EXPECT_EQ(Texts(*c), (std::vector<std::string>{"zeroth", "last"}));
}

}  // namespace
