/*
 * Folds, compares, trims and hashes text byte by byte, changing ASCII letters only, so the bytes
 * of multi-byte characters pass through as they are. Comparison and hash both go through FoldChar:
 * texts that are equal without case also hash equal, which hash containers depend on.
 */
#include "Text.h"

namespace ole {

std::string FoldCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = FoldChar(c);
  return out;
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

int CompareNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Compare as unsigned bytes, as SQLite's NOCASE does.
    const auto ca = static_cast<unsigned char>(FoldChar(a[i]));
    const auto cb = static_cast<unsigned char>(FoldChar(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // One text is the start of the other here, and the shorter sorts first: "ab" before "ABC".
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// A digit at the start of a word uses up the capital: "o'NEIL 2ND" gives "O'neil 2nd".
std::string ProperCase(std::string_view text) {
  std::string out(text);
  bool startOfWord = true;
  for (char& c : out) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (letter) {
      if (startOfWord && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (!startOfWord) c = FoldChar(c);
      startOfWord = false;
    } else {
      // Digits and apostrophes continue a word; anything else ends it.
      startOfWord = !((c >= '0' && c <= '9') || c == '\'');
    }
  }
  return out;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// The result views the caller's characters and must not outlive them.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::size_t NoCaseHash::operator()(std::string_view s) const {
  // FNV-1a over the folded bytes.
  std::size_t h = 1469598103934665603ull;
  for (char c : s) {
    h ^= static_cast<unsigned char>(FoldChar(c));
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace ole
