// A key of the registry tree: its name as first written, its values and its
// sub-keys. Names of keys and values ignore letter case, as the registry's do,
// and keep the case they were created with.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Automation/Text.h"
#include "RegistryValue.h"

namespace winsys {

class RegistryKey {
 public:
  using SubKeyMap = std::map<std::string, std::unique_ptr<RegistryKey>, ole::NoCaseLess>;
  using ValueMap = std::map<std::string, RegistryValue, ole::NoCaseLess>;

  explicit RegistryKey(std::string name) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }

  // The key at a "\" separated path below this one, or null. Empty parts of
  // the path (a leading, doubled or trailing "\") are passed over.
  RegistryKey* Find(std::string_view path);
  const RegistryKey* Find(std::string_view path) const;
  // The key at a path, made with every missing key above it.
  RegistryKey& Ensure(std::string_view path);
  // Removes a direct sub-key with everything below it.
  bool RemoveSubKey(std::string_view name);
  void Clear();

  const SubKeyMap& SubKeys() const { return subKeys_; }
  const ValueMap& Values() const { return values_; }
  ValueMap& Values() { return values_; }

  static std::vector<std::string_view> SplitPath(std::string_view path);

 private:
  std::string name_;   // as first written
  SubKeyMap subKeys_;  // by name, letter case ignored
  ValueMap values_;    // by name ("" is the key's default value), letter case ignored
};

}  // namespace winsys
