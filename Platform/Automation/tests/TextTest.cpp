/*
 * Exercises the text helpers, whose case rules cover ASCII letters only; other characters keep
 * their bytes. Comparison, equality and hash have to share these rules, or sorted and hashed
 * containers would disagree about which keys are the same.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "Automation/Text.h"

namespace {

TEST(TextCase, FoldingTouchesAsciiLettersOnly) {
  EXPECT_EQ(ole::FoldCase("Pump P-101 ÄÖ"), "pump p-101 ÄÖ");
  EXPECT_EQ(ole::UpperCase("nav first é"), "NAV FIRST é");
  EXPECT_TRUE(ole::EqualsNoCase("KXL_Tag", "kxl_TAG"));
  EXPECT_FALSE(ole::EqualsNoCase("É", "é")) << "as the database's NOCASE";
  EXPECT_FALSE(ole::EqualsNoCase("ab", "abc"));
  EXPECT_TRUE(ole::EqualsNoCase("", ""));
}

// The underscore, 0x5F, lies between "Z" and "a", so "Z" coming after it shows that letters are
// folded to lower case. The byte 0xC3 must count as unsigned, or it would sort before "z".
TEST(TextCase, CompareOrdersAsTheDatabaseDoes) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  };
  const Case cases[] = {
      {"apple", "APPLE", 0}, {"a", "B", -1}, {"B", "a", 1}, {"ab", "abc", -1},
      {"", "a", -1},         {"_", "a", -1}, {"Z", "_", 1}, {"z", "\xC3\xA9", -1},
  };
  for (const Case& c : cases) {
    const int r = ole::CompareNoCase(c.a, c.b);
    // Only the sign of the result counts, so it is reduced to -1, 0 or 1.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    EXPECT_EQ(ole::NoCaseLess{}(c.a, c.b), c.sign < 0) << c.a << " vs " << c.b;
  }
}

TEST(TextCase, ProperCaseCapitalisesEachWord) {
  const std::pair<const char*, const char*> cases[] = {
      {"GATE valve", "Gate Valve"},
      {"  two  SPACES", "  Two  Spaces"},
      {"tab\tsep", "Tab\tSep"},
      {"3d model", "3d Model"},
      {"", ""},
      {"x", "X"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(ole::ProperCase(in), out) << in;
}

TEST(TextTrim, TrimsBlanksAndTabsAtBothEndsOnly) {
  EXPECT_EQ(ole::Trim(" \t a b \t "), "a b");
  EXPECT_EQ(ole::Trim("   "), "");
  EXPECT_EQ(ole::Trim("\nx\n"), "\nx\n");
  EXPECT_TRUE(ole::StartsWithNoCase("REM - Commands", "rem - "));
  EXPECT_FALSE(ole::StartsWithNoCase("RE", "REM"));
}

// Equal keys with different hashes could land in different buckets and be stored twice.
TEST(TextHash, KeysEqualIgnoringCaseHashAlike) {
  std::unordered_set<std::string, ole::NoCaseHash, ole::NoCaseEqual> keys;
  keys.insert("WizardDocuments");
  EXPECT_EQ(keys.count("wizarddocuments"), 1u);
  EXPECT_EQ(keys.count(std::string_view("WIZARDDOCUMENTS")), 1u);
  EXPECT_FALSE(keys.insert("WIZARDdocuments").second);
  EXPECT_EQ(ole::NoCaseHash{}("ABC"), ole::NoCaseHash{}("abc"));
}

}  // namespace
