/*
 * Checks the path of the user's locale from the registry to the code that uses it.
 * UserLocale::Write stores the settings, Read returns them with fallbacks, and Apply makes them
 * the process locale that number and date conversion and GetLocaleInfo then follow. A stored
 * locale has no effect before Apply. The fixture gives each test its own home, so settings stored
 * by one do not reach the next.
 */
#include <gtest/gtest.h>

#include <array>

#include "Automation/DateText.h"
#include "Automation/Variant.h"
#include "System/Registry.h"
#include "System/TestHome.h"
#include "System/UserLocale.h"

namespace {

using winsys::UserLocale;

// The system core's reading of the list separator: ask the size, read into a
// 10-character buffer, take the text before the first NUL.
std::string ListSeparator() {
  std::array<char, 10> buffer{};
  const int size = winsys::GetLocaleInfo(winsys::kLocaleUserDefault, winsys::kLocaleSList, {});
  // The reported size counts the NUL, so \";\" gives 2. Capping it at the buffer's length keeps
  // the span in bounds; a longer text leaves no room here.
  const auto take = std::min<std::size_t>(static_cast<std::size_t>(size), buffer.size());
  winsys::GetLocaleInfo(winsys::kLocaleUserDefault, winsys::kLocaleSList,
                        std::span<char>(buffer.data(), take));
  const auto nul = std::find(buffer.begin(), buffer.end(), '\0');
  // With no NUL among the 10 characters the result is empty text, not a cut-off separator.
  return nul == buffer.end() ? std::string() : std::string(buffer.begin(), nul);
}

class UserLocaleTest : public testing::Test {
 protected:
  winsys::TestHome home;
  // Apply changes the locale of the whole process, so a scope opened on the current one brackets
  // each test. Being declared after home, it is destroyed first.
  ole::LocaleScope restore{ole::Locale::Current()};
};

TEST_F(UserLocaleTest, DefaultsWhenNothingIsConfigured) {
  UserLocale::Apply();
  EXPECT_EQ(winsys::GetUserDefaultLCID(), 1033);
  EXPECT_EQ(ole::Locale::Current().decimalSeparator, ".");
  EXPECT_EQ(ListSeparator(), ",");
}

TEST_F(UserLocaleTest, CommaDecimalLocaleFromTheRegistry) {
  ASSERT_TRUE(UserLocale::Write({1031, ",", ".", ";"}));
  // Until applied, the process keeps its locale.
  EXPECT_EQ(ole::FormatNumber(1.5), "1.5");
  UserLocale::Apply();
  EXPECT_EQ(winsys::GetUserDefaultLCID(), 1031);
  EXPECT_EQ(ListSeparator(), ";");
  const struct {
    const char* text;
    std::optional<double> number;
  } readings[] = {{"1,5", 1.5},
                  {"1.234,5", 1234.5},
                  {" -0,125 ", -0.125},
                  {"1.5", std::nullopt},  // "." groups digits here, three at a time
                  {"1.234.567", 1234567},
                  {"abc", std::nullopt}};
  for (const auto& r : readings) EXPECT_EQ(ole::ParseNumber(r.text), r.number) << r.text;
  EXPECT_EQ(ole::FormatNumber(1.5), "1,5");
  // The double nearest 2.675 lies slightly below it, so rounding the exact binary value would give
  // 2,67. The expected 2,68 needs rounding on the decimal digits.
  EXPECT_EQ(ole::FormatFixed(2.675, 2), "2,68");
  EXPECT_EQ(ole::Variant("0,25").ToDouble(), 0.25);
  // The invariant form stays as it is whatever the user's locale.
  EXPECT_EQ(ole::ParseNumber("1.5", ole::Locale::Invariant()), 1.5);
  EXPECT_EQ(ole::FormatNumber(1.5, ole::Locale::Invariant()), "1.5");
  // A leading number is read with a dot even while the comma locale is applied.
  EXPECT_EQ(ole::ParseLeadingNumber(" .125"), 0.125);
}

TEST_F(UserLocaleTest, DotDecimalLocaleReadsDotsOnly) {
  ASSERT_TRUE(UserLocale::Write({1033, ".", ",", ","}));
  UserLocale::Apply();
  EXPECT_EQ(ole::ParseNumber("1,234.5"), 1234.5);
  // "," groups digits here, three at a time: "1,5" is no number.
  EXPECT_EQ(ole::ParseNumber("1,5"), std::nullopt);
  EXPECT_EQ(ole::ParseNumber("1,500"), 1500);
  EXPECT_EQ(ole::FormatNumber(0.5), "0.5");
}

// The two empty separators are treated differently: an empty decimal separator falls back to
// \".\", since numbers need one, while an empty list separator is kept as stored.
TEST_F(UserLocaleTest, LcidStoredAsTextAndEmptyDecimalFallBack) {
  auto& registry = winsys::Registry::Instance();
  const auto user = winsys::Registry::Hive::CurrentUser;
  ASSERT_TRUE(registry.CreateKey(user, UserLocale::kKeyPath));
  ASSERT_TRUE(registry.SetString(user, UserLocale::kKeyPath, "LCID", "1041"));
  ASSERT_TRUE(registry.SetString(user, UserLocale::kKeyPath, "sDecimal", ""));
  ASSERT_TRUE(registry.SetString(user, UserLocale::kKeyPath, "sList", ""));
  const ole::Locale locale = UserLocale::Read();
  EXPECT_EQ(locale.lcid, 1041);
  EXPECT_EQ(locale.decimalSeparator, ".");
  EXPECT_EQ(locale.listSeparator, "");
  UserLocale::Apply();
  // An empty separator reads as empty text, not as the "," fallback.
  EXPECT_EQ(ListSeparator(), "");
}

TEST_F(UserLocaleTest, LongSeparatorIsReturnedWhole) {
  ASSERT_TRUE(UserLocale::Write({1033, ".", ",", " ;; "}));
  UserLocale::Apply();
  EXPECT_EQ(ListSeparator(), " ;; ");
}

// A zero-length buffer asks for the size needed, 2 for one character and its NUL. A buffer of 1 is
// too small for that and yields 0, as do an unknown kind and an LCID that is neither the current
// one nor a special constant. The invariant locale answers \".\" although the current decimal
// separator is \",\".
TEST_F(UserLocaleTest, LocaleInfoSizesBuffersAndKinds) {
  ole::LocaleScope scope({1031, ",", ".", ";"});
  char buffer[8];
  const struct {
    std::uint32_t lcid;
    std::uint32_t kind;
    std::size_t bufferSize;
    int expected;
    const char* text;
  } cases[] = {
      {winsys::kLocaleUserDefault, winsys::kLocaleSList, 0, 2, nullptr},
      {winsys::kLocaleUserDefault, winsys::kLocaleSList, 8, 2, ";"},
      {1031, winsys::kLocaleSDecimal, 8, 2, ","},
      {winsys::kLocaleSystemDefault, winsys::kLocaleSThousand, 8, 2, "."},
      {winsys::kLocaleInvariant, winsys::kLocaleSDecimal, 8, 2, "."},
      {winsys::kLocaleUserDefault, winsys::kLocaleSList, 1, 0, nullptr},
      {winsys::kLocaleUserDefault, 0x1234, 8, 0, nullptr},
      {1049, winsys::kLocaleSList, 8, 0, nullptr},
  };
  for (const auto& c : cases) {
    // Refilled before each case so that text left by the previous one cannot satisfy the
    // comparison.
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    EXPECT_EQ(winsys::GetLocaleInfo(c.lcid, c.kind, std::span<char>(buffer, c.bufferSize)),
              c.expected)
        << c.lcid << " " << c.kind;
    if (c.text != nullptr) {
      EXPECT_STREQ(buffer, c.text);
    }
  }
}

}  // namespace

TEST_F(UserLocaleTest, TheShortDatePatternRoundTripsAndDatesFollowIt) {
  UserLocale::Apply();
  EXPECT_EQ(ole::Locale::Current().shortDatePattern, "M/d/yyyy");  // nothing stored
  ole::Locale german{1031, ",", ".", ";"};
  german.shortDatePattern = "dd.MM.yyyy";
  ASSERT_TRUE(UserLocale::Write(german));
  EXPECT_EQ(UserLocale::Read().shortDatePattern, "dd.MM.yyyy");
  UserLocale::Apply();
  std::array<char, 16> buffer{};
  // The 10 characters of the pattern plus the NUL make 11.
  ASSERT_EQ(winsys::GetLocaleInfo(winsys::kLocaleUserDefault, winsys::kLocaleSShortDate, buffer), 11);
  EXPECT_STREQ(buffer.data(), "dd.MM.yyyy");
  EXPECT_EQ(ole::ParseDate("27.12.2026").value().serial, ole::DaysFromCivil(2026, 12, 27));
  EXPECT_FALSE(ole::ParseDate("12/27/2026"));
  // Day and month are both at most 12 here, so only the applied pattern decides that this is 1
  // February and not 2 January.
  EXPECT_EQ(ole::Variant("01.02.2000").ToDate().serial, ole::DaysFromCivil(2000, 2, 1));
  // An empty stored pattern keeps the default.
  german.shortDatePattern.clear();
  ASSERT_TRUE(UserLocale::Write(german));
  EXPECT_EQ(UserLocale::Read().shortDatePattern, "M/d/yyyy");
}
