// The user's locale: locale id, decimal, grouping and list separators and
// the short-date pattern, kept
// in the registry store of the current user under
//
//   HKEY_CURRENT_USER\Software\Tavlo\International
//     "LCID"      REG_DWORD (or decimal text)  default 1033
//     "sDecimal"  REG_SZ                       default "."
//     "sThousand" REG_SZ                       default ","
//     "sList"     REG_SZ                       default ","
//     "sShortDate" REG_SZ                      default "M/d/yyyy"
//
// Apply() installs it as the process's current ole::Locale, which every
// number reading and writing in the user's locale then follows. A test runs
// under a comma-decimal locale by writing it here and applying it, or for a
// narrower scope with ole::LocaleScope.
//
// GetLocaleInfo and GetUserDefaultLCID answer from the current ole::Locale,
// the way the system core asks the platform for them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "Automation/Locale.h"

namespace winsys {

class UserLocale {
 public:
  static constexpr std::string_view kKeyPath = "Software\\Tavlo\\International";

  // The stored locale; a missing value, or an empty decimal separator or
  // short-date pattern, keeps its default.
  static ole::Locale Read();
  // Stores a locale (making the key when needed); false when the store refused it.
  [[nodiscard]] static bool Write(const ole::Locale& locale);
  // Read() made the current locale of the process.
  static void Apply();
};

// Locale ids and information kinds of GetLocaleInfo.
constexpr std::uint32_t kLocaleUserDefault = 0x400;
constexpr std::uint32_t kLocaleSystemDefault = 0x800;
constexpr std::uint32_t kLocaleInvariant = 0x7F;
constexpr std::uint32_t kLocaleSList = 0x0C;      // list separator
constexpr std::uint32_t kLocaleSDecimal = 0x0E;   // decimal separator
constexpr std::uint32_t kLocaleSThousand = 0x0F;  // digit grouping separator
constexpr std::uint32_t kLocaleSShortDate = 0x1F; // short-date pattern

// With an empty buffer: the number of characters the text takes with its
// terminating NUL. Otherwise the text and its NUL are copied and their count
// returned. 0 when the locale or the kind is unknown or the buffer is too small.
int GetLocaleInfo(std::uint32_t lcid, std::uint32_t lcType, std::span<char> buffer);
std::int32_t GetUserDefaultLCID();

}  // namespace winsys
