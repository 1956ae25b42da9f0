/*
 * Exercises KeyIndex in its exact and its case-ignoring mode with a table of key pairs, a random
 * run against std::map and a large set of keys. The case-ignoring mode must fold as FoldCase and
 * EqualsNoCase do, because the model and the table take their expected answers from those two. The
 * random runs use fixed seeds, so a failing step comes back on the next run.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "Automation/KeyIndex.h"
#include "Automation/Text.h"

namespace {

using ole::KeyIndex;

struct SameCase {
  const char* a;
  const char* b;
  bool sameIgnoringCase;
};

TEST(KeyIndexCase, IgnoringCaseFoldsAsciiCapitalsOnly) {
  const SameCase cases[] = {
      {"ABC", "abc", true},
      {"Z", "z", true},
      {"@", "`", false},  // the neighbours of the capitals fold to nothing
      {"[", "{", false},
      {"\xC1", "\xE1", false},  // a byte past ASCII is no letter
      {"A\xC1", "a\xC1", true},
      {"ab", "ba", false},
      {"aXc", "aYc", false},      // the middle byte of a short tail counts
      {"abXde", "abYde", false},  // and the middle of an overlapped one
      {"abcdef", "abcdeF", true},
      {"ABCDEFGHIJKLMNOPQ", "abcdefghijklmnopq", true},
      {"abcdefghijklmnopq", "abcdefghijklmnopr", false},
      {"", "", true},
      {"a", "", false},
  };
  for (const SameCase& c : cases) {
    // The constructor flag turns on ignoring case. Both indexes are new for each pair, so the
    // first key is the only one a lookup can meet.
    KeyIndex<int> text(true), binary(false);
    ASSERT_TRUE(text.Insert(c.a, 1));
    ASSERT_TRUE(binary.Insert(c.a, 1));
    EXPECT_EQ(text.Find(c.b) != nullptr, c.sameIgnoringCase) << c.a << " / " << c.b;
    // This follows the Find checks because a successful insert adds the second key, which would
    // then be found in any case.
    EXPECT_EQ(text.Insert(c.b, 2), !c.sameIgnoringCase) << c.a << " / " << c.b;
    EXPECT_EQ(binary.Find(c.b) != nullptr, std::string_view(c.a) == c.b) << c.a << " / " << c.b;
    EXPECT_EQ(ole::EqualsNoCase(c.a, c.b), c.sameIgnoringCase) << "the index agrees with Text.h";
  }
}

// Random inserts, finds and removals checked against std::map, with short
// keys over a small alphabet so that runs of slots collide and wrap.
void CheckAgainstMap(bool ignoreCase, unsigned seed) {
  std::mt19937 random(seed);
  const std::string alphabet = "aAbB-";
  auto randomKey = [&] {
    // Lengths run from 0 to 10, so the empty key is drawn too.
    std::string key(random() % 11, ' ');
    for (char& ch : key) ch = alphabet[random() % alphabet.size()];
    return key;
  };
  // The model stores folded keys when case is ignored, so "aB-" and "Ab-" share one entry there as
  // they must in the index.
  auto canonical = [&](const std::string& key) { return ignoreCase ? ole::FoldCase(key) : key; };
  KeyIndex<int> index(ignoreCase);
  std::map<std::string, int> model;
  for (int step = 0; step < 20000; ++step) {
    const std::string key = randomKey();
    // The lookup comes before the operation, so the iterator holds the state that the index's
    // answer is judged by.
    const auto it = model.find(canonical(key));
    switch (random() % 3) {
      case 0: {
        const bool added = index.Insert(key, step);
        ASSERT_EQ(added, it == model.end()) << key;
        // A refused insert must leave the earlier value in place, so the model is not updated
        // either; a later find would show a value overwritten by mistake.
        if (added) model.emplace(canonical(key), step);
        break;
      }
      case 1:
        ASSERT_EQ(index.Erase(key), it != model.end()) << key;
        if (it != model.end()) model.erase(it);
        break;
      default: {
        const int* found = index.Find(key);
        ASSERT_EQ(found != nullptr, it != model.end()) << key;
        if (found != nullptr) {
          ASSERT_EQ(*found, it->second) << key;
        }
      }
    }
    ASSERT_EQ(index.Size(), model.size());
  }
  for (const auto& [key, value] : model) {
    ASSERT_NE(index.Find(key), nullptr) << key;
    EXPECT_EQ(*index.Find(key), value) << key;
  }
  index.Clear();
  EXPECT_EQ(index.Size(), 0u);
  // The key asked for was present before Clear, unless the model is empty and has no first entry
  // to read.
  EXPECT_EQ(index.Find(model.empty() ? "" : model.begin()->first), nullptr);
}

TEST(KeyIndexModel, AgreesWithAnOrderedMapComparingExactly) { CheckAgainstMap(false, 1); }
TEST(KeyIndexModel, AgreesWithAnOrderedMapIgnoringCase) { CheckAgainstMap(true, 2); }

TEST(KeyIndexModel, ManyKeysStayFindableAcrossGrowthAndRemoval) {
  KeyIndex<int> index(true);
  // Keys go in as "Key-", are erased as "KEY-" and sought as "key-", so the erasures and lookups
  // succeed only through folding.
  for (int i = 0; i < 50000; ++i) ASSERT_TRUE(index.Insert("Key-" + std::to_string(i), i));
  for (int i = 0; i < 50000; i += 2) ASSERT_TRUE(index.Erase("KEY-" + std::to_string(i)));
  for (int i = 0; i < 50000; ++i) {
    const int* found = index.Find("key-" + std::to_string(i));
    // The even numbers were erased: 4 must be missing, while 5 must still be found with its value
    // 5.
    ASSERT_EQ(found != nullptr, i % 2 == 1) << i;
    if (found != nullptr) {
      ASSERT_EQ(*found, i);
    }
  }
  EXPECT_EQ(index.Size(), 25000u);
}

}  // namespace
