/*
 * Walks and changes a tree of keys by backslash-separated paths. Find and Ensure step through the
 * parts that SplitPath yields and differ in what a missing part does: Find gives up, Ensure
 * creates it. A key owns its sub-keys, so removing or clearing frees everything below and leaves
 * earlier pointers to those keys invalid.
 */
#include "RegistryKey.h"

namespace winsys {

// The parts are views into `path`, whose text must outlive them. "\A\\B\" gives "A" and "B".
std::vector<std::string_view> RegistryKey::SplitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    const auto cut = path.find('\\');
    const std::string_view part = path.substr(0, cut);
    if (!part.empty()) parts.push_back(part);
    if (cut == std::string_view::npos) break;
    path.remove_prefix(cut + 1);
  }
  return parts;
}

RegistryKey* RegistryKey::Find(std::string_view path) {
  // The const version searches; casting back is allowed because this object is not const here.
  return const_cast<RegistryKey*>(static_cast<const RegistryKey&>(*this).Find(path));
}

const RegistryKey* RegistryKey::Find(std::string_view path) const {
  const RegistryKey* key = this;
  // An empty path has no parts and gives this key itself.
  for (std::string_view part : SplitPath(path)) {
    const auto it = key->subKeys_.find(part);
    if (it == key->subKeys_.end()) return nullptr;
    key = it->second.get();
  }
  return key;
}

RegistryKey& RegistryKey::Ensure(std::string_view path) {
  RegistryKey* key = this;
  for (std::string_view part : SplitPath(path)) {
    auto it = key->subKeys_.find(part);
    if (it == key->subKeys_.end()) {
      it =
          key->subKeys_.emplace(std::string(part), std::make_unique<RegistryKey>(std::string(part)))
              .first;
    }
    key = it->second.get();
  }
  return *key;
}

bool RegistryKey::RemoveSubKey(std::string_view name) {
  const auto it = subKeys_.find(name);
  if (it == subKeys_.end()) return false;
  subKeys_.erase(it);
  return true;
}

void RegistryKey::Clear() {
  subKeys_.clear();
  values_.clear();
}

}  // namespace winsys
