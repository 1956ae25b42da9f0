/*
 * Keeps windows in a vector of key and pointer pairs and searches it from the front, so
 * registration order survives and lookup time grows with the number of windows.
 */
#include "FormbayDLL/Commands/cDatasheetWindows.h"

#include <algorithm>

#include "Automation/AutomationError.h"

namespace formbay {

void cDatasheetWindows::Add(const std::string& id, CDatasheetWindowPtr window) {
  if (Find(id)) ole::Raise(ole::rt::kDuplicateKey, "cDatasheetWindows::Add");
  entries_.emplace_back(id, std::move(window));
}

CDatasheetWindowPtr cDatasheetWindows::Find(const std::string& id) const {
  for (const auto& [key, window] : entries_)
    if (key == id) return window;
  return nullptr;
}

// The reference points into entries_, so a later Add, Remove or Clear can leave it dangling; Find
// returns a pointer of its own.
const CDatasheetWindowPtr& cDatasheetWindows::Item(const std::string& id) const {
  for (const auto& [key, window] : entries_)
    if (key == id) return window;
  ole::Raise(ole::rt::kInvalidCall, "cDatasheetWindows::Item",
             "No Datasheet Window is registered for " + id + ".");
}

void cDatasheetWindows::Remove(const std::string& id) {
  // An unknown key removes nothing and raises nothing.
  std::erase_if(entries_, [&](const auto& entry) { return entry.first == id; });
}

std::vector<CDatasheetWindowPtr> cDatasheetWindows::Windows() const {
  std::vector<CDatasheetWindowPtr> windows;
  windows.reserve(entries_.size());
  for (const auto& entry : entries_) windows.push_back(entry.second);
  return windows;
}

void cDatasheetWindows::Clear() {
  // The windows close as they go; the registry is empty before the first one does.
  auto entries = std::move(entries_);
  // A moved-from vector is not guaranteed to be empty, so it is cleared explicitly.
  entries_.clear();
  entries.clear();
}

}  // namespace formbay
