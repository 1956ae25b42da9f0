// GUIDs as the system uses them: braced 38-character texts
// ("{AAA447B1-0DC3-11D3-B2DC-00C04F621FA9}"), made new, parsed and ordered.
// The generator can be seeded so that tests and sessions are repeatable.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ole {

struct Guid {
  std::array<std::uint8_t, 16> bytes{};  // in the binary layout of a class id (little-endian words)

  static Guid New();
  static std::optional<Guid> Parse(std::string_view text);  // braced or bare
  std::string ToString() const;  // braced, upper case
  bool operator==(const Guid&) const = default;
};

// Makes the sequence of new GUIDs repeatable from now on (tests, scripted sessions).
void SeedGuids(std::uint64_t seed);
std::string NewGuidText();

// Orders two GUIDs as four little-endian 32-bit words compared as signed integers.
bool GuidLess(const Guid& a, const Guid& b);

}  // namespace ole
