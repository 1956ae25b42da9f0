// One value of a registry key: a text (REG_SZ) or a 32-bit number (REG_DWORD),
// the two kinds the system stores. The numbers of the kinds are the
// registry's own, so they cross the registry functions unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace winsys {

enum RegType : std::uint32_t {
  kRegNone = 0,
  kRegSz = 1,
  kRegDWord = 4,
};

struct RegistryValue {
  RegType type = kRegSz;     // kRegSz or kRegDWord
  std::string text;          // the text of a REG_SZ value
  std::uint32_t number = 0;  // the number of a REG_DWORD value

  static RegistryValue String(std::string_view text) { return {kRegSz, std::string(text), 0}; }
  static RegistryValue DWord(std::uint32_t number) { return {kRegDWord, {}, number}; }

  // The value as text: a REG_DWORD reads as the decimal text of a signed
  // 32-bit number, as the system core's reading gives it back (0xFFFFFFFF is "-1").
  std::string ToText() const {
    return type == kRegDWord ? std::to_string(static_cast<std::int32_t>(number)) : text;
  }

  bool operator==(const RegistryValue&) const = default;
};

}  // namespace winsys
