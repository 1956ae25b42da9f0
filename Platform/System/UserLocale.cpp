/*
 * Moves the locale settings between the registry store and the process, and answers platform-style
 * queries about them. Read builds a locale from the stored values, with a default-constructed
 * ole::Locale as fallback, and Apply installs the result as current. GetLocaleInfo and
 * GetUserDefaultLCID look at the current locale and not at the registry, so a Write alone does not
 * change their answers.
 */
#include "UserLocale.h"

#include <cstring>
#include <string>

#include "Registry.h"

namespace winsys {
namespace {

constexpr Registry::Hive kHive = Registry::Hive::CurrentUser;

// The registry fallback covers a missing value; the second test covers one stored as empty text.
std::string ReadNonEmpty(Registry& registry, std::string_view name, const std::string& fallback) {
  std::string text = registry.ReadString(kHive, UserLocale::kKeyPath, name, fallback);
  return text.empty() ? fallback : text;
}

}  // namespace

ole::Locale UserLocale::Read() {
  Registry& registry = Registry::Instance();
  const ole::Locale defaults;
  ole::Locale locale;
  locale.lcid = static_cast<std::int32_t>(
      registry.ReadDWord(kHive, kKeyPath, "LCID", static_cast<std::uint32_t>(defaults.lcid)));
  locale.decimalSeparator = ReadNonEmpty(registry, "sDecimal", defaults.decimalSeparator);
  // Read without the empty check, so an empty separator in the store is kept as empty.
  locale.thousandSeparator =
      registry.ReadString(kHive, kKeyPath, "sThousand", defaults.thousandSeparator);
  locale.listSeparator = registry.ReadString(kHive, kKeyPath, "sList", defaults.listSeparator);
  locale.shortDatePattern = ReadNonEmpty(registry, "sShortDate", defaults.shortDatePattern);
  return locale;
}

bool UserLocale::Write(const ole::Locale& locale) {
  Registry& registry = Registry::Instance();
  // The chain stops at the first refusal, and values set before it stay written.
  return registry.CreateKey(kHive, kKeyPath) &&
         registry.SetDWord(kHive, kKeyPath, "LCID", static_cast<std::uint32_t>(locale.lcid)) &&
         registry.SetString(kHive, kKeyPath, "sDecimal", locale.decimalSeparator) &&
         registry.SetString(kHive, kKeyPath, "sThousand", locale.thousandSeparator) &&
         registry.SetString(kHive, kKeyPath, "sList", locale.listSeparator) &&
         registry.SetString(kHive, kKeyPath, "sShortDate", locale.shortDatePattern);
}

void UserLocale::Apply() { ole::Locale::SetCurrent(Read()); }

int GetLocaleInfo(std::uint32_t lcid, std::uint32_t lcType, std::span<char> buffer) {
  const ole::Locale& current = ole::Locale::Current();
  // The current locale's own id counts as the user's, so if that id is 0x7F the current locale
  // answers rather than the invariant one.
  const bool user = lcid == kLocaleUserDefault || lcid == kLocaleSystemDefault ||
                    lcid == static_cast<std::uint32_t>(current.lcid);
  if (!user && lcid != kLocaleInvariant) return 0;
  const ole::Locale& locale = user ? current : ole::Locale::Invariant();
  const std::string* text = nullptr;
  switch (lcType) {
    case kLocaleSList:
      text = &locale.listSeparator;
      break;
    case kLocaleSDecimal:
      text = &locale.decimalSeparator;
      break;
    case kLocaleSThousand:
      text = &locale.thousandSeparator;
      break;
    case kLocaleSShortDate:
      text = &locale.shortDatePattern;
      break;
    default:
      return 0;
  }
  const auto needed = text->size() + 1;
  if (buffer.empty()) return static_cast<int>(needed);
  // "M/d/yyyy" has 8 characters and needs 9 with its NUL, so a buffer of 8 gets 0 and nothing is
  // copied.
  if (buffer.size() < needed) return 0;
  std::memcpy(buffer.data(), text->c_str(), needed);
  return static_cast<int>(needed);
}

std::int32_t GetUserDefaultLCID() { return ole::Locale::Current().lcid; }

}  // namespace winsys
