/*
 * Checks an ole::Dictionary as a map that remembers the order of insertion: how keys are compared,
 * what order Keys and Items come back in, which operations are refused, and what copying does. The
 * compare mode governs every lookup and can be set only while the dictionary is empty, so the
 * tests choose it before the first Add. Results are mostly read back through Keys and Items as
 * lists of texts. The last test repeats the main operations by member name through the dispatch
 * interface.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Automation/Dictionary.h"
#include "Automation/SafeArray.h"
#include "ErrorOf.h"

namespace {

using automation_test::ErrorOf;
using ole::Dictionary;
using ole::Variant;

std::vector<std::string> KeyTexts(const Dictionary& d) { return d.Keys().ToStrings(); }
std::vector<std::string> ItemTexts(const Dictionary& d) { return d.Items().ToStrings(); }

TEST(DictionaryCompare, BinaryIsTheDefaultAndTellsCaseApart) {
  Dictionary d;
  EXPECT_EQ(d.Mode(), ole::kBinaryCompare);
  d.Add(Variant("K1"), Variant(1));
  d.Add(Variant("k1"), Variant(2));
  EXPECT_EQ(d.Count(), 2);
  EXPECT_EQ(d.Item(Variant("k1")).ToInt32(), 2);
  // The trailing space counts, so this is a third, absent key.
  EXPECT_FALSE(d.Exists(Variant("K1 ")));
}

TEST(DictionaryCompare, TextIgnoresCaseAndKeepsTheFirstSpelling) {
  Dictionary d(ole::kTextCompare);
  d.Add(Variant("Pumps"), Variant(1));
  EXPECT_TRUE(d.Exists(Variant("PUMPS")));
  EXPECT_EQ(ErrorOf([&] { d.Add(Variant("pumps"), Variant(2)); }), ole::rt::kDuplicateKey);
  // Set finds the entry in spite of the case and replaces its item alone; the stored key stays
  // "Pumps".
  d.Set(Variant("PUMPS"), Variant(3));
  EXPECT_EQ(KeyTexts(d), (std::vector<std::string>{"Pumps"}));
  EXPECT_EQ(d.Item(Variant("pumps")).ToInt32(), 3);
}

TEST(DictionaryCompare, TheModeIsChosenBeforeTheFirstAdd) {
  Dictionary d;
  d.SetCompareMode(ole::kTextCompare);
  d.Add(Variant("a"), Variant(1));
  EXPECT_EQ(ErrorOf([&] { d.SetCompareMode(ole::kBinaryCompare); }), ole::rt::kInvalidCall);
  EXPECT_EQ(d.Mode(), ole::kTextCompare);
  // Emptying the dictionary unlocks the mode again, as no stored key depends on it any more.
  d.RemoveAll();
  d.SetCompareMode(ole::kBinaryCompare);
  EXPECT_EQ(d.Mode(), ole::kBinaryCompare);
}

TEST(DictionaryOrder, KeysAndItemsAreZeroBasedInInsertionOrder) {
  Dictionary d;
  for (const char* k : {"zeta", "alpha", "mid"}) d.Add(Variant(k), Variant(std::string(k) + "!"));
  const ole::SafeArray keys = d.Keys();
  EXPECT_EQ(keys.LBound(), 0);
  EXPECT_EQ(keys.UBound(), 2);
  EXPECT_EQ(KeyTexts(d), (std::vector<std::string>{"zeta", "alpha", "mid"}));
  EXPECT_EQ(ItemTexts(d), (std::vector<std::string>{"zeta!", "alpha!", "mid!"}));
  std::vector<std::string> walked;
  for (const Dictionary::Entry& e : d) walked.push_back(e.key.ToString());
  EXPECT_EQ(walked, KeyTexts(d));
}

TEST(DictionaryOrder, AnEmptyDictionaryGivesArraysWithoutElements) {
  const Dictionary d;
  for (const ole::SafeArray& a : {d.Keys(), d.Items()}) {
    // The arrays are allocated yet hold nothing: with bounds 0 and -1, a loop from LBound to
    // UBound runs zero times.
    EXPECT_TRUE(a.IsAllocated());
    EXPECT_EQ(a.LBound(), 0);
    EXPECT_EQ(a.UBound(), -1);
  }
}

TEST(DictionaryOrder, SetReplacesInPlaceAndAppendsNewKeys) {
  Dictionary d;
  for (const char* k : {"a", "b", "c"}) d.Add(Variant(k), Variant(k));
  // An existing key keeps its place, so "B" stays second, while the unknown key "d" on the next
  // line is appended as fourth.
  d.Set(Variant("b"), Variant("B"));
  d.Set(Variant("d"), Variant("D"));
  EXPECT_EQ(KeyTexts(d), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(ItemTexts(d), (std::vector<std::string>{"a", "B", "c", "D"}));
  d.Remove(Variant("a"));
  d.Add(Variant("a"), Variant("again"));
  EXPECT_EQ(KeyTexts(d), (std::vector<std::string>{"b", "c", "d", "a"}))
      << "a removed key comes back at the end";
}

// CollectionTest.cpp has a type of the same name; the unnamed namespaces keep the two apart.
struct FailureCase {
  const char* name;
  std::function<void(Dictionary&)> operation;
  ole::ErrorNumber expected;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class DictionaryFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(DictionaryFailureTest, RaisesAndChangesNothing) {
  Dictionary d;
  d.Add(Variant("a"), Variant(1));
  // Each operation meets a dictionary that holds just "a" with item 1, and the two checks after it
  // show that neither the keys nor the item changed.
  EXPECT_EQ(ErrorOf([&] { GetParam().operation(d); }), GetParam().expected);
  EXPECT_EQ(KeyTexts(d), (std::vector<std::string>{"a"}));
  EXPECT_EQ(d.Item(Variant("a")).ToInt32(), 1);
}

// The dictionary compares binary here, so removing "A" misses the key "a". Reading a missing key
// raises an error and must not create an entry, which the key list checked in the test body would
// show.
INSTANTIATE_TEST_SUITE_P(
    Dictionary, DictionaryFailureTest,
    ::testing::Values(
        FailureCase{"DuplicateKey", [](Dictionary& d) { d.Add(Variant("a"), Variant(2)); },
                    ole::rt::kDuplicateKey},
        FailureCase{"ItemOfMissingKeyAddsNothing",
                    [](Dictionary& d) { (void)d.Item(Variant("b")); }, ole::rt::kInvalidCall},
        FailureCase{"RemoveMissingKey", [](Dictionary& d) { d.Remove(Variant("A")); },
                    ole::rt::kInvalidCall},
        FailureCase{"CompareModeOnceFilled",
                    [](Dictionary& d) { d.SetCompareMode(ole::kTextCompare); },
                    ole::rt::kInvalidCall},
        FailureCase{"NullKey", [](Dictionary& d) { d.Add(Variant::Null(), Variant(0)); },
                    ole::rt::kInvalidUseOfNull}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DictionaryKeys, NumbersAreOneKeyWhateverTheirTypeButTextIsAnother) {
  Dictionary d;
  // Stored as a 16-bit integer, the key is found again by a double and by a 32-bit integer of
  // equal value. The text "1" is a different key, so the Add below is no duplicate.
  d.Add(Variant(std::int16_t{1}), Variant("number"));
  EXPECT_TRUE(d.Exists(Variant(1.0)));
  EXPECT_TRUE(d.Exists(Variant(std::int32_t{1})));
  EXPECT_FALSE(d.Exists(Variant("1")));
  d.Add(Variant("1"), Variant("text"));
  EXPECT_EQ(d.Item(Variant(1.0)).ToString(), "number");
  EXPECT_EQ(d.Item(Variant("1")).ToString(), "text");
}

TEST(DictionaryKeys, ObjectsAreKeyedByIdentity) {
  // Both objects are empty dictionaries with equal contents, so only identity can tell them apart.
  auto a = std::make_shared<Dictionary>(), b = std::make_shared<Dictionary>();
  Dictionary d;
  d.Add(Variant(a), Variant("a"));
  EXPECT_TRUE(d.Exists(Variant(a)));
  EXPECT_FALSE(d.Exists(Variant(b)));
}

TEST(DictionaryCopy, ACopyIsIndependentOfItsSource) {
  Dictionary source(ole::kTextCompare);
  source.Add(Variant("a"), Variant(1));
  source.Add(Variant("b"), Variant(2));
  Dictionary copy = source;
  // The copy has its own lookup and takes over the text mode, so "A" removes "a" here and leaves
  // it in the source.
  copy.Remove(Variant("A"));
  copy.Set(Variant("b"), Variant(20));
  copy.Add(Variant("c"), Variant(3));
  EXPECT_EQ(KeyTexts(source), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(source.Item(Variant("b")).ToInt32(), 2);
  EXPECT_EQ(KeyTexts(copy), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(copy.Mode(), ole::kTextCompare);

  Dictionary assigned;
  assigned = source;
  // Clearing the source after the assignment shows that the assigned dictionary kept its own
  // entries and its text mode, since "B" still finds 2.
  source.RemoveAll();
  EXPECT_EQ(assigned.Item(Variant("B")).ToInt32(), 2);
  Dictionary moved = std::move(assigned);
  // A lookup by key after the move shows that the index came along with the entries; the
  // moved-from object is not used again.
  moved.Remove(Variant("a"));
  EXPECT_EQ(KeyTexts(moved), (std::vector<std::string>{"b"}));
}

TEST(DictionaryByName, ItemIsTheDefaultMemberAndItsLetKeepsThePlace) {
  auto d = std::make_shared<Dictionary>();
  const ole::DispatchPtr object = d;
  // This has to come before the first Add, and it is what lets "X" and "Y" find the lower-case
  // keys below.
  ole::PutProperty(object, "CompareMode", Variant(std::int32_t{ole::kTextCompare}));
  ole::CallMethod(object, "Add", {Variant("x"), Variant(1)});
  ole::CallMethod(object, "Add", {Variant("y"), Variant(2)});
  // For a put through the default member the index comes first and the new item last. The entry
  // "x" changes from 1 to 10 and stays in front of "y".
  Variant let[] = {Variant("X"), Variant(10)};
  object->Invoke(ole::kDispIdValue, ole::kPropertyPut, let);
  EXPECT_EQ(ole::CallMethod(object, "Exists", {Variant("Y")}), Variant(true));
  // As a number, a true Variant is kTrue, which callers may compare with directly.
  EXPECT_EQ(ole::CallMethod(object, "Exists", {Variant("Y")}).ToInt32(), ole::kTrue);
  EXPECT_EQ(ole::CallMethod(object, "Items").Array().ToStrings(),
            (std::vector<std::string>{"10", "2"}));
  EXPECT_EQ(ole::GetProperty(object, "Count").ToInt32(), 2);
  EXPECT_EQ(ole::GetProperty(object, "CompareMode").ToInt32(), ole::kTextCompare);
  ole::CallMethod(object, "RemoveAll");
  EXPECT_EQ(d->Count(), 0);
}

}  // namespace
