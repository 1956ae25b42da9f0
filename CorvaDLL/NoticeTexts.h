// NoticeTexts: the reading that component and document notices share: the
// texts of a command's DataVariant, and a decimal number among them. Each
// failure raises type mismatch (13) with `source`, its description naming
// the notice (`what`, "The component notice") and what is wrong.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Automation/Variant.h"

namespace corva {

// The elements of a one-dimensional array of texts, from its lower bound.
std::vector<std::string> NoticeTexts(const ole::Variant& data, std::string_view source,
                                     std::string_view what);

// The text as a whole decimal number within [least, most]; `field` names it.
std::int32_t NoticeNumber(const std::string& text, std::int32_t least, std::int32_t most,
                          std::string_view source, std::string_view what, std::string_view field);

// Raises: the notice has `count` elements where its layouts have `expected`.
[[noreturn]] void RaiseNoticeLength(std::size_t count, std::string_view expected,
                                    std::string_view source, std::string_view what);

// The notice when it is in `layout` (a layout's value is its length); raises otherwise.
template <class Notice>
Notice InLayout(Notice notice, typename Notice::Layout layout, std::string_view source,
                std::string_view what) {
  if (notice.Form != layout)
    RaiseNoticeLength(static_cast<std::size_t>(notice.Form), std::to_string(static_cast<int>(layout)),
                      source, what);
  return notice;
}

}  // namespace corva
