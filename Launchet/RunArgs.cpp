#include "RunArgs.h"

#include <array>
#include <limits>

namespace launchet {
namespace {

constexpr std::array<std::string_view, 3> kKeys = {"/LOAD=", "/PATH=", "/CMD="};

bool StartsWithKey(std::string_view text) {
  for (std::string_view key : kKeys)
    if (text.substr(0, key.size()) == key) return true;
  return false;
}

// The value after a key: up to a "," followed by a key, or the end.
std::string_view ValueAt(std::string_view text, std::size_t start) {
  std::size_t end = start;
  while (end < text.size()) {
    if (text[end] == ',' && StartsWithKey(text.substr(end + 1))) break;
    ++end;
  }
  return text.substr(start, end - start);
}

bool Find(std::string_view text, std::string_view key, std::string_view& value) {
  const std::size_t at = text.find(key);
  if (at == std::string_view::npos) return false;
  value = ValueAt(text, at + key.size());
  return true;
}

}  // namespace

std::int32_t ReadMenuNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + (text[i++] - '0');
    // A number too long for 32 bits names no menu item; keep it out of range.
    if (value > std::numeric_limits<std::int32_t>::max()) return 0;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

RunArgs ParseRunArgs(std::string_view text) {
  RunArgs args;
  std::string_view value;
  if ((args.hasLoad = Find(text, "/LOAD=", value))) args.load = value;
  if ((args.hasPath = Find(text, "/PATH=", value))) args.path = value;
  if ((args.hasCmd = Find(text, "/CMD=", value))) args.command = ReadMenuNumber(value);
  return args;
}

}  // namespace launchet
