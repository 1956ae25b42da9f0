/*
 * Answers layout questions from the collected headings by scanning vectors, keeping first-seen
 * order.
 */
#include "FormbayDLL/Lists/ListHeadings.h"

#include <algorithm>

namespace formbay {
namespace {

void AddOnce(std::vector<std::string>& names, const std::string& name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

}  // namespace

std::vector<std::string> ListHeadings::ColumnFields(const std::string& tagField) const {
  std::vector<std::string> fields;
  for (const auto& key : fieldKeys)
    if (key.first != tagField) AddOnce(fields, key.first);
  return fields;
}

std::vector<std::string> ListHeadings::FieldsOf(const std::string& datasheet) const {
  std::vector<std::string> fields;
  for (const auto& key : fieldKeys)
    if (key.second == datasheet) AddOnce(fields, key.first);
  return fields;
}

double ListHeadings::ColumnX(std::int16_t formPage) const {
  std::size_t first = 0;
  // Skips the columns of earlier pages: with perPage {3, 2}, page 2 starts at columns[3]. Page 1
  // skips none, and a page past the end of perPage stops at the total, which gives 0.
  for (std::int16_t p = 1; p < formPage && static_cast<std::size_t>(p) <= perPage.size(); ++p)
    first += static_cast<std::size_t>(perPage[static_cast<std::size_t>(p) - 1]);
  return first < columns.size() ? columns[first].x : 0;
}

}  // namespace formbay
