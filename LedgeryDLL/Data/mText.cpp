/*
 * Cuts and joins delimited text; one scanning loop serves both ways of splitting, so they agree on
 * every edge case.
 */
#include "LedgeryDLL/Data/mText.h"

namespace ledgery {

namespace {

// The parts of a text between delimiters, handed to add one by one.
template <class Add>
void SplitInto(std::string_view text, char delimiter, Add add) {
  // Without this test the loop would hand on one empty item for an empty text.
  if (text.empty()) return;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(delimiter, start);
    if (at == std::string_view::npos) {
      // For "a," start is 2 here, the length of the text, and substr gives the last, empty item.
      add(text.substr(start));
      return;
    }
    add(text.substr(start, at - start));
    start = at + 1;
  }
}

}  // namespace

std::vector<std::string> Split(std::string_view text, char delimiter) {
  std::vector<std::string> items;
  SplitInto(text, delimiter, [&items](std::string_view item) { items.emplace_back(item); });
  return items;
}

// The views point into the caller's characters, which must outlive them.
void SplitViews(std::string_view text, char delimiter, std::vector<std::string_view>& items) {
  items.clear();
  SplitInto(text, delimiter, [&items](std::string_view item) { items.push_back(item); });
}

std::string Join(const std::vector<std::string>& items, std::string_view delimiter) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += delimiter;
    out += items[i];
  }
  return out;
}

std::string ReplaceChar(std::string_view text, char from, char to) {
  std::string out(text);
  for (char& c : out)
    if (c == from) c = to;
  return out;
}

}  // namespace ledgery
