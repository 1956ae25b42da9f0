/*
 * Checks the text form of the registry without touching a disk: Format turns the hive trees into
 * text, and Parse fills trees from text and returns a list of the lines it could not read. The
 * Hives helper owns one tree for each of two hives and lends them to both calls. The tests cover a
 * round trip of difficult characters, the exact layout, and how reading goes on after a damaged
 * line.
 */
#include <gtest/gtest.h>

#include <array>

#include "System/RegistryFile.h"

namespace {

using winsys::RegistryFile;
using winsys::RegistryKey;
using winsys::RegistryValue;

// Owns the two root keys; Parse recognises the hive of a key line by these root names, and a line
// naming another hive is a problem.
struct Hives {
  RegistryKey user{"HKEY_CURRENT_USER"};
  RegistryKey classes{"HKEY_CLASSES_ROOT"};
  // The pointers lead into this object, so it must outlive their use, and Parse changes it through
  // them.
  std::array<RegistryKey*, 2> Span() { return {&user, &classes}; }
  std::string Format() {
    const std::array<const RegistryKey*, 2> hives{&user, &classes};
    return RegistryFile::Format(hives);
  }
};

TEST(RegistryFile, TextsAndNamesSurviveFormatAndParse) {
  // Each text strains the quoting in some way: a trailing backslash, for instance, would swallow
  // the closing quote if it were written as it stands, and "%41" must not come back as "A".
  const std::string awkward[] = {
      "",         "plain", "quote \" inside", "back\\slash", "tab\tand\nnewline\r", "percent %41",
      "\x01\x7F", "Grüße", "trailing \\"};
  Hives written;
  for (const std::string& text : awkward) {
    // The same text serves as key name, value name and value, so the escapes of key lines and of
    // value lines are both tried. A key needs a name, hence "empty" for the empty text.
    RegistryKey& key = written.user.Ensure("Software\\" + (text.empty() ? "empty" : text));
    key.Values()[text] = RegistryValue::String(text);
    key.Values()["n"] = RegistryValue::DWord(0xFFFFFFFFu);
  }
  written.classes.Ensure("CLSID\\{0}\\Programmable");  // an empty key

  Hives read;
  const auto problems = RegistryFile::Parse(written.Format(), read.Span());
  // The message is built just when the check fails, so front() is not called on an empty list.
  ASSERT_TRUE(problems.empty()) << problems.front().line << ": " << problems.front().what;
  // Compares the whole trees, including the keys with a backslash that the loop below passes over.
  EXPECT_EQ(read.Format(), written.Format());
  for (const std::string& text : awkward) {
    // A "\" in a key name would split it, so it is looked up part by part.
    const RegistryKey* key = read.user.Find("Software")->Find(text.empty() ? "empty" : text);
    if (text.find('\\') != std::string::npos) continue;
    ASSERT_NE(key, nullptr) << text;
    EXPECT_EQ(key->Values().at(text), RegistryValue::String(text));
    EXPECT_EQ(key->Values().at("n"), RegistryValue::DWord(0xFFFFFFFFu));
  }
  EXPECT_NE(read.classes.Find("CLSID\\{0}\\Programmable"), nullptr);
}

TEST(RegistryFile, FileIsReadableText) {
  Hives hives;
  RegistryKey& key = hives.user.Ensure("Software\\Tavlo\\Solution\\Kesmar 6.0\\User Options");
  key.Values()["Comp to Comp Spacing"] = RegistryValue::String(" .125");
  key.Values()["Count"] = RegistryValue::DWord(42);
  key.Values()[""] = RegistryValue::String("default");
  const std::string text = hives.Format();
  // The default value is written as "@" and comes first although it was added last. Numbers take
  // eight lower-case hex digits: 42 is 0000002a.
  EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Tavlo\\Solution\\Kesmar 6.0\\User Options]\n"
                      "@=\"default\"\n"
                      "\"Comp to Comp Spacing\"=\" .125\"\n"
                      "\"Count\"=dword:0000002a\n"),
            std::string::npos)
      << text;
}

// One unreadable line. The name becomes part of the test's name, so it may hold just letters,
// digits and underscores.
struct BadLine {
  const char* name;
  const char* line;
};

// Names the case in test listings.
void PrintTo(const BadLine& c, std::ostream* out) { *out << c.name; }

class RegistryFileBadLine : public testing::TestWithParam<BadLine> {};

TEST_P(RegistryFileBadLine, IsReportedWithItsNumberAndTheRestIsRead) {
  // The bad line is the third, between a good value and a new key line, so both the reading before
  // it and the reading after it are checked.
  const std::string text = std::string("[HKEY_CURRENT_USER\\A]\n\"before\"=\"1\"\n") +
                           GetParam().line + "\n[HKEY_CURRENT_USER\\B]\n\"after\"=dword:00000002\n";
  Hives hives;
  const auto problems = RegistryFile::Parse(text, hives.Span());
  ASSERT_EQ(problems.size(), 1u);
  // Lines are counted from 1.
  EXPECT_EQ(problems.front().line, 3);
  EXPECT_EQ(hives.user.Find("A")->Values().at("before"), RegistryValue::String("1"));
  EXPECT_EQ(hives.user.Find("B")->Values().at("after"), RegistryValue::DWord(2));
}

// The first nine rows are faulty value lines; a dword needs exactly eight hex digits, so both "2a"
// and "0000002g" fail. The last three are faulty key lines.
INSTANTIATE_TEST_SUITE_P(Lines, RegistryFileBadLine,
                         testing::Values(BadLine{"UnclosedQuote", "\"name\"=\"text"},
                                         BadLine{"UnquotedName", "name=\"text\""},
                                         BadLine{"NoEquals", "\"name\" \"text\""},
                                         BadLine{"ShortDword", "\"name\"=dword:2a"},
                                         BadLine{"HexDigits", "\"name\"=dword:0000002g"},
                                         BadLine{"UnknownKind", "\"name\"=hex:00,01"},
                                         BadLine{"GarbageAfterText", "\"name\"=\"a\"b"},
                                         BadLine{"BadEscape", "\"name\"=\"\\q\""},
                                         BadLine{"TruncatedLine", "\"Comp to Co"},
                                         BadLine{"UnknownHive", "[HKEY_NOWHERE\\X]"},
                                         BadLine{"UnclosedKey", "[HKEY_CURRENT_USER\\X"},
                                         BadLine{"BadKeyEscape", "[HKEY_CURRENT_USER\\X%4]"}),
                         [](const testing::TestParamInfo<BadLine>& info) {
                           return std::string(info.param.name);
                         });

TEST(RegistryFile, ValuesUnderAnUnreadableKeyLineAreNotFiledElsewhere) {
  Hives hives;
  const auto problems = RegistryFile::Parse(
      "[HKEY_CURRENT_USER\\A]\n[HKEY_NOWHERE\\B]\n\"lost\"=\"1\"\n", hives.Span());
  // The value below the bad key line is dropped without being counted as a second problem.
  ASSERT_EQ(problems.size(), 1u);
  // "lost" would land here if the parser kept the last good key as the current one.
  EXPECT_TRUE(hives.user.Find("A")->Values().empty());
}

TEST(RegistryFile, CarriageReturnsAndCommentsArePassedOver) {
  Hives hives;
  const auto problems =
      RegistryFile::Parse("; note\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n\"x\"=\"1\"\r\n", hives.Span());
  EXPECT_TRUE(problems.empty());
  // Found under the other letter case for both key and value, and without a carriage return at the
  // end of the text.
  EXPECT_EQ(hives.user.Find("a")->Values().at("X"), RegistryValue::String("1"));
}

}  // namespace
