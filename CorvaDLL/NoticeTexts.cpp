/*
 * Unpacks the array a command carries into plain strings and turns single strings into bounded
 * numbers. Every failed check ends in Refuse, which raises type mismatch and does not return, so
 * the code after a check may rely on what it tested. The caller's `what` opens each message.
 */
#include "NoticeTexts.h"

#include <charconv>

#include "Automation/AutomationError.h"
#include "Automation/SafeArray.h"

namespace corva {
namespace {

[[noreturn]] void Refuse(std::string_view source, std::string_view what, const std::string& wrong) {
  ole::Raise(ole::rt::kTypeMismatch, source, std::string(what) + " " + wrong);
}

}  // namespace

std::vector<std::string> NoticeTexts(const ole::Variant& data, std::string_view source,
                                     std::string_view what) {
  if (!data.IsArray()) Refuse(source, what, "is not an array of texts.");
  const ole::SafeArray& array = data.Array();
  if (array.Dimensions() != 1)
    Refuse(source, what, "has " + std::to_string(array.Dimensions()) + " dimensions; it has one.");
  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(array.Count()));
  // The index counts from 0 and is shifted by the lower bound: an array with bounds 1 to 3 is read
  // at 1, 2 and 3, while an error names element 0, 1 or 2.
  for (std::int32_t i = 0; i < array.Count(); ++i) {
    const ole::Variant& element = array.At(array.LBound() + i);
    if (element.Type() != ole::vtString)
      Refuse(source, what, "holds no text in element " + std::to_string(i) + ".");
    texts.push_back(element.ToText());
  }
  return texts;
}

std::int32_t NoticeNumber(const std::string& text, std::int32_t least, std::int32_t most,
                          std::string_view source, std::string_view what, std::string_view field) {
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use, so "12a" fails on `stop != end`. It
  // takes no leading blank or plus sign, and a value too large for 32 bits sets `error`.
  if (text.empty() || error != std::errc() || stop != end || value < least || value > most)
    Refuse(source, what, "gives \"" + text + "\" as its " + std::string(field) + ", which is not a number of its range.");
  return value;
}

void RaiseNoticeLength(std::size_t count, std::string_view expected, std::string_view source,
                       std::string_view what) {
  Refuse(source, what, "has " + std::to_string(count) + " elements where " + std::string(expected) + " are expected.");
}

}  // namespace corva
