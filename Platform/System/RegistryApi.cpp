/*
 * Maps numeric handles to a hive and path and carries out the registry calls on the shared
 * Registry store. Opening or creating a key joins the sub-key to the path of its root and hands
 * out a new number. Querying and setting look that number up, check that the key still exists, and
 * convert between stored values and raw bytes. The handle table is one process-wide object that
 * all these calls share.
 */
#include "RegistryApi.h"

#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "Registry.h"

namespace winsys {
namespace {

// A key as a handle names it: the store is asked again on every call, so a
// handle to a key deleted meanwhile is noticed rather than left dangling.
struct OpenKey {
  Registry::Hive hive;
  std::string path;
};

class Handles {
 public:
  static Handles& Instance() {
    static Handles handles;
    return handles;
  }
  std::optional<OpenKey> Find(HKey handle) const {
    // The predefined handles are not in the table. Their empty path stands for the hive itself, so
    // Join gives the bare sub-key below them.
    if (handle == kHKeyCurrentUser) return OpenKey{Registry::Hive::CurrentUser, {}};
    if (handle == kHKeyClassesRoot) return OpenKey{Registry::Hive::ClassesRoot, {}};
    const auto it = open_.find(handle);
    if (it == open_.end()) return std::nullopt;
    return it->second;
  }
  HKey Add(OpenKey key) {
    // The counter only moves up, so closing a handle does not free its number for the next open.
    const HKey handle = next_++;
    open_.emplace(handle, std::move(key));
    return handle;
  }
  bool Remove(HKey handle) {
    // Closing a predefined handle succeeds and changes nothing, while a second close of an
    // ordinary handle finds no entry and gives false.
    if (handle == kHKeyCurrentUser || handle == kHKeyClassesRoot) return true;
    return open_.erase(handle) != 0;
  }

 private:
  std::map<HKey, OpenKey> open_;
  HKey next_ = 0x100;
};

std::string Join(const std::string& path, std::string_view subKey) {
  if (path.empty()) return std::string(subKey);
  if (subKey.empty()) return path;
  return path + '\\' + std::string(subKey);
}

RegStatus OpenOrCreate(HKey root, std::string_view subKey, HKey* result, bool create) {
  if (result == nullptr) return regerr::kInvalidParameter;
  const auto base = Handles::Instance().Find(root);
  if (!base) return regerr::kInvalidHandle;
  // With a root handle at "Software" and the sub-key "A\B" this is "Software\A\B"; an empty
  // sub-key gives a second handle to the root key itself.
  OpenKey key{base->hive, Join(base->path, subKey)};
  Registry& registry = Registry::Instance();
  if (!registry.KeyExists(key.hive, key.path)) {
    if (!create) return regerr::kFileNotFound;
    if (!registry.CreateKey(key.hive, key.path)) return regerr::kAccessDenied;
  }
  if (!registry.CanOpen(key.hive, key.path)) return regerr::kAccessDenied;
  *result = Handles::Instance().Add(std::move(key));
  return regerr::kSuccess;
}

}  // namespace

RegStatus RegOpenKey(HKey root, std::string_view subKey, std::uint32_t /*access*/, HKey* result) {
  return OpenOrCreate(root, subKey, result, false);
}

RegStatus RegCreateKey(HKey root, std::string_view subKey, std::uint32_t /*access*/, HKey* result) {
  return OpenOrCreate(root, subKey, result, true);
}

RegStatus RegQueryValue(HKey handle, std::string_view valueName, std::uint32_t* type,
                        std::span<char> data, std::uint32_t* size) {
  const auto key = Handles::Instance().Find(handle);
  if (!key) return regerr::kInvalidHandle;
  // A buffer without a size pointer is refused, since kMoreData could not then report how much
  // room is needed.
  if (!data.empty() && size == nullptr) return regerr::kInvalidParameter;
  Registry& registry = Registry::Instance();
  // Asked separately so that a deleted key is told apart from a missing value.
  if (!registry.KeyExists(key->hive, key->path)) return regerr::kKeyDeleted;
  const auto value = registry.QueryValue(key->hive, key->path, valueName);
  if (!value) return regerr::kFileNotFound;

  std::string bytes;
  if (value->type == kRegDWord) {
    const std::uint32_t n = value->number;
    // Lowest byte first whatever the host's byte order: 0x0000002A becomes 2A 00 00 00.
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((n >> shift) & 0xFF);
  } else {
    bytes = value->text;
    bytes += '\0';
  }
  // Type and size are handed out before the buffer is tested, so a caller that gets kMoreData can
  // enlarge it and ask again. The text "abc" needs 4 bytes.
  if (type != nullptr) *type = value->type;
  const auto needed = static_cast<std::uint32_t>(bytes.size());
  if (size != nullptr) *size = needed;
  if (data.empty()) return regerr::kSuccess;
  if (data.size() < bytes.size()) return regerr::kMoreData;
  std::memcpy(data.data(), bytes.data(), bytes.size());
  return regerr::kSuccess;
}

RegStatus RegSetValue(HKey handle, std::string_view valueName, std::uint32_t type,
                      std::span<const char> data) {
  const auto key = Handles::Instance().Find(handle);
  if (!key) return regerr::kInvalidHandle;
  RegistryValue value;
  if (type == kRegSz) {
    const std::string_view text(data.data(), data.size());
    // Without a NUL, find gives npos and substr keeps the whole text, so terminated and
    // unterminated data store the same value.
    value = RegistryValue::String(text.substr(0, text.find('\0')));
  } else if (type == kRegDWord && data.size() == 4) {
    std::uint32_t n = 0;
    // Starts from the highest byte. The cast keeps bytes from 0x80 up from being sign-extended
    // over the bits already gathered.
    for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(data[i]);
    value = RegistryValue::DWord(n);
  } else {
    return regerr::kInvalidParameter;
  }
  Registry& registry = Registry::Instance();
  if (!registry.KeyExists(key->hive, key->path)) return regerr::kKeyDeleted;
  if (!registry.SetValue(key->hive, key->path, valueName, std::move(value)))
    return regerr::kAccessDenied;
  return regerr::kSuccess;
}

RegStatus RegCloseKey(HKey handle) {
  return Handles::Instance().Remove(handle) ? regerr::kSuccess : regerr::kInvalidHandle;
}

}  // namespace winsys
