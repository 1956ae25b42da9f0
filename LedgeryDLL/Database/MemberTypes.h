// MemberTypes: what the database object's members and the groups that carry
// them out share: the values a new component is made with, the taker of the
// texts of components' fields, and the log text of a renumbering that did
// not reach every component.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ledgery {

// (field name, value) pairs, a number in the field's display unit.
using FieldEntries = std::vector<std::pair<std::string, std::string>>;
// take(k, texts): texts[j] is field j of component k, good only during the call.
using FieldTexts = std::function<void(std::size_t, std::span<const std::string_view>)>;
inline constexpr std::string_view kNotEveryTagText = "Not every tag could be recalculated.";

}  // namespace ledgery
