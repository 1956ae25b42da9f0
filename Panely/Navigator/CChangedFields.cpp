/*
 * Gathers the ids of changed fields per window, in a map from window handle to list, until a
 * request takes them. Add appends to a window's list, Take hands the list over and removes the
 * entry, and PutBack restores a taken list ahead of the ids added since.
 */
#include "Panely/Navigator/CChangedFields.h"

#include <algorithm>

namespace panely {

void CChangedFields::Add(forms::Hwnd window, std::int16_t shapeId) {
  std::vector<std::int16_t>& list = changedFields_[window];
  if (std::find(list.begin(), list.end(), shapeId) == list.end()) list.push_back(shapeId);
}

std::vector<std::int16_t> CChangedFields::Take(forms::Hwnd window) {
  const auto found = changedFields_.find(window);
  if (found == changedFields_.end()) return {};
  // Moved out before the erase, which destroys the list held in the entry.
  std::vector<std::int16_t> fields = std::move(found->second);
  changedFields_.erase(found);
  return fields;
}

void CChangedFields::PutBack(forms::Hwnd window, const std::vector<std::int16_t>& fields) {
  if (fields.empty()) return;
  std::vector<std::int16_t> list = fields;
  // With 12,15 put back while the window has since gathered 15,20, the list becomes 12,15,20.
  for (const std::int16_t id : changedFields_[window])
    if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
  changedFields_[window] = std::move(list);
}

void CChangedFields::Drop(forms::Hwnd window) { changedFields_.erase(window); }

std::vector<std::int16_t> CChangedFields::Of(forms::Hwnd window) const {
  const auto found = changedFields_.find(window);
  return found == changedFields_.end() ? std::vector<std::int16_t>{} : found->second;
}

std::string CChangedFields::Text(const std::vector<std::int16_t>& fields) {
  if (fields.empty()) return {};
  std::string text = ":";
  for (std::size_t k = 0; k < fields.size(); ++k)
    text += (k ? "," : "") + std::to_string(fields[k]);
  return text + ":";
}

}  // namespace panely
