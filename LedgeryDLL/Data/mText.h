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
// The same parts as views into the text, for a reader that copies few of them.
std::vector<std::string_view> SplitViews(std::string_view text, char delimiter);

std::string Join(const std::vector<std::string>& items, std::string_view delimiter);

// Every occurrence of one character replaced by another.
std::string ReplaceChar(std::string_view text, char from, char to);

}  // namespace ledgery
