// Text helpers of the database library: splitting and joining delimited
// texts the way the shape data string and the tag format storage text are
// laid out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ledgery {

// Splits at every delimiter. An empty text gives no items; a delimiter at the
// end gives a last, empty item ("a,b," gives "a", "b", "").
std::vector<std::string> Split(std::string_view text, char delimiter);
// The same parts as views into the text, in `items` (its room kept), for a
// reader of many texts that copies few of their parts.
void SplitViews(std::string_view text, char delimiter, std::vector<std::string_view>& items);

std::string Join(const std::vector<std::string>& items, std::string_view delimiter);

// Every occurrence of one character replaced by another.
std::string ReplaceChar(std::string_view text, char from, char to);

}  // namespace ledgery
