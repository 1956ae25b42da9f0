/*
 * Checks parsing, formatting, ordering and generation of GUIDs against fixed texts and bytes.
 * Literals reach most checks through G, which records an unreadable text as a failure and still
 * returns a Guid, so a bad literal does not stop the table it stands in. The generator has state
 * that outlives one test, so a test that expects a repeatable sequence calls SeedGuids right
 * before it draws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Automation/Guid.h"

namespace {

using ole::Guid;

Guid G(const char* text) {
  const auto g = Guid::Parse(text);
  // ASSERT_TRUE works only in a function returning void, so the failure is recorded here and
  // value_or then avoids reading an empty optional.
  EXPECT_TRUE(g.has_value()) << text;
  return g.value_or(Guid{});
}

TEST(GuidText, ParseAndFormatRoundTripInUpperCaseWithBraces) {
  const std::pair<const char*, const char*> cases[] = {
      {"{AAA447B1-0DC3-11D3-B2DC-00C04F621FA9}", "{AAA447B1-0DC3-11D3-B2DC-00C04F621FA9}"},
      {"{0f83a3d1-f64a-11d2-ae9d-00c04f8a0cd5}", "{0F83A3D1-F64A-11D2-AE9D-00C04F8A0CD5}"},
      {"FD440445-EE97-11D2-BCFC-00C04F79E8E8", "{FD440445-EE97-11D2-BCFC-00C04F79E8E8}"},
      {"{00000000-0000-0000-0000-000000000000}", "{00000000-0000-0000-0000-000000000000}"},
  };
  for (const auto& [text, formatted] : cases) {
    EXPECT_EQ(G(text).ToString(), formatted);
    // Reading the canonical text back gives the same value, so lower case or missing braces in the
    // input leave no trace in the Guid.
    EXPECT_EQ(G(formatted), G(text));
  }
}

TEST(GuidText, TheFirstThreeGroupsAreLittleEndianInMemory) {
  const Guid g = G("{AAA447B1-0DC3-11D3-B2DC-00C04F621FA9}");
  // AAA447B1 is stored as B1 47 A4 AA and 0DC3 as C3 0D, while the last two groups keep their
  // written order.
  const std::array<std::uint8_t, 16> expected = {0xB1, 0x47, 0xA4, 0xAA, 0xC3, 0x0D, 0xD3, 0x11,
                                                 0xB2, 0xDC, 0x00, 0xC0, 0x4F, 0x62, 0x1F, 0xA9};
  EXPECT_EQ(g.bytes, expected);
}

TEST(GuidText, MalformedTextsAreNoGuids) {
  for (const char* text :
       {"", "{}", "AAA447B1-0DC3-11D3-B2DC-00C04F621FA9}", "{AAA447B1-0DC3-11D3-B2DC-00C04F621FA9",
        "{AAA447B1-0DC3-11D3-B2DC-00C04F621FA}", "{AAA447B1-0DC3-11D3-B2DC-00C04F621FA99}",
        "{AAA447B10DC3-11D3-B2DC-00C04F621FA9-}", "{GAA447B1-0DC3-11D3-B2DC-00C04F621FA9}",
        "(AAA447B1-0DC3-11D3-B2DC-00C04F621FA9)", "{AAA447B1-0DC3-11D3-B2DC-00C04F621F-9}",
        "{AAA447B1-0DC3-11D3-B2DC-00C04F621FA9} "})
    EXPECT_EQ(Guid::Parse(text), std::nullopt) << text;
}

struct LessCase {
  const char* smaller;
  const char* larger;
  const char* why;
};

TEST(GuidOrder, GuidLessComparesFourLittleEndianWordsAsSignedIntegers) {
  // In the fourth pair the second words are 0x00010002 and 0x00020001, so the third group
  // outweighs the second. In the fifth, the third words are 1 and 0x00010000.
  const LessCase cases[] = {
      {"{00000001-0000-0000-0000-000000000000}", "{00000002-0000-0000-0000-000000000000}",
       "first word"},
      {"{80000000-0000-0000-0000-000000000000}", "{00000000-0000-0000-0000-000000000000}",
       "the top bit makes a word negative"},
      {"{FFFFFFFF-0000-0000-0000-000000000000}", "{7FFFFFFF-0000-0000-0000-000000000000}",
       "-1 < max"},
      {"{00000000-0002-0001-0000-000000000000}", "{00000000-0001-0002-0000-000000000000}",
       "the third group is the high half of the second word"},
      {"{00000000-0000-0000-0100-000000000000}", "{00000000-0000-0000-0000-010000000000}",
       "the third word starts with its lowest byte"},
      {"{00000000-0000-0000-0000-008000000000}", "{00000000-0000-0000-0000-000000000000}",
       "the fourth byte of the third word carries its sign"},
      {"{00000000-0000-0000-0000-000000000001}", "{00000000-0000-0000-0000-000000000002}",
       "last word"},
      {"{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}", "{00000000-0000-0000-0000-000000000000}",
       "all -1"},
  };
  for (const LessCase& c : cases) {
    EXPECT_TRUE(ole::GuidLess(G(c.smaller), G(c.larger))) << c.why;
    EXPECT_FALSE(ole::GuidLess(G(c.larger), G(c.smaller))) << c.why;
    EXPECT_FALSE(ole::GuidLess(G(c.smaller), G(c.smaller))) << c.why;
  }
}

TEST(GuidOrder, GuidLessSortsLikeAStrictOrder) {
  ole::SeedGuids(7);
  std::vector<Guid> guids;
  for (int i = 0; i < 200; ++i) guids.push_back(Guid::New());
  // The duplicate ends up beside its equal after sorting, where GuidLess must answer false.
  guids.push_back(guids.front());
  std::sort(guids.begin(), guids.end(), ole::GuidLess);
  for (std::size_t i = 1; i < guids.size(); ++i)
    EXPECT_FALSE(ole::GuidLess(guids[i], guids[i - 1]));
}

TEST(GuidNew, NewGuidsAreVersionFourAndDistinct) {
  std::set<std::string> seen;
  for (int i = 0; i < 500; ++i) {
    const std::string text = ole::NewGuidText();
    // The fixed indexes below need the full length: 32 digits, four hyphens and two braces.
    ASSERT_EQ(text.size(), 38u);
    // Index 15 is the first digit of the third group, the version; index 20 starts the fourth
    // group, where the variant bits 10 leave 8, 9, A or B.
    EXPECT_EQ(text[15], '4') << text;
    EXPECT_NE(std::string("89AB").find(text[20]), std::string::npos) << text;
    EXPECT_EQ(Guid::Parse(text)->ToString(), text);
    seen.insert(text);
  }
  EXPECT_EQ(seen.size(), 500u);
}

TEST(GuidNew, ASeedMakesTheSequenceRepeatable) {
  ole::SeedGuids(2024);
  const std::string a = ole::NewGuidText(), b = ole::NewGuidText();
  ole::SeedGuids(2024);
  EXPECT_EQ(ole::NewGuidText(), a);
  EXPECT_EQ(ole::NewGuidText(), b);
  EXPECT_NE(a, b);
  ole::SeedGuids(2025);
  EXPECT_NE(ole::NewGuidText(), a);
}

}  // namespace
