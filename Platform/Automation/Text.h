// Text helpers shared by every library: letter case folding and comparison
// that ignore case the way the project database does (ASCII letters only, the
// rule of SQLite's NOCASE), so code and database always agree.
#pragma once

#include <string>
#include <string_view>

namespace ole {

// Inline: the comparisons below run on every look-up by name.
constexpr char FoldChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
std::string FoldCase(std::string_view text);  // lower-cases ASCII letters
std::string UpperCase(std::string_view text);  // upper-cases ASCII letters
inline bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldChar(a[i]) != FoldChar(b[i])) return false;
  return true;
}
// <0, 0 or >0 as a sorts before, with or after b, ignoring ASCII case.
int CompareNoCase(std::string_view a, std::string_view b);
// First letter of each word upper, the rest lower ("GATE valve" -> "Gate Valve").
std::string ProperCase(std::string_view text);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
// Trims blanks (spaces and tabs) at both ends.
std::string_view Trim(std::string_view text);

struct NoCaseHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const;
};
struct NoCaseEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return EqualsNoCase(a, b); }
};
struct NoCaseLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return CompareNoCase(a, b) < 0; }
};

}  // namespace ole
