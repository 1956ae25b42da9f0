// The registry store of the current user and the classes root: hierarchical
// keys with "\" separated paths, holding text and 32-bit number values.
//
// The store lives in one text file, registry.txt in the Kesmar home folder
// (KesmarHome.h). Every change rewrites the file whole through a temporary
// file that is then renamed over it, so a crash leaves either the old or the
// new store, never half of one. The file is read again whenever the home
// folder or the file itself changed since it was last read or written.
//
// A store file that cannot be read in full is reported on stderr (and by
// Problem()); a copy of it is kept aside as registry.txt.damaged (.1, .2 ...)
// before anything could overwrite it, and the part that could be read is used.
// A store file that cannot be read at all is never written over.
//
// Nothing here raises: a missing key or value reads as the caller's default,
// a write into a missing or unopenable key answers false. A change is made in
// memory first; when the file cannot be written that is reported and the
// change lives on in memory, to be written with the next one.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Automation/Text.h"
#include "RegistryKey.h"
#include "RegistryValue.h"

namespace winsys {

class Registry {
 public:
  enum class Hive { CurrentUser, ClassesRoot };

  static Registry& Instance();

  bool KeyExists(Hive hive, std::string_view path);
  // Whether the key exists and may be opened (see SetUnopenable).
  bool CanOpen(Hive hive, std::string_view path);
  // Creates a key with every missing key above it; true when it exists afterwards.
  [[nodiscard]] bool CreateKey(Hive hive, std::string_view path);
  // Deletes a key with its sub-keys; a hive itself is never deleted.
  bool DeleteKey(Hive hive, std::string_view path);
  bool DeleteValue(Hive hive, std::string_view path, std::string_view name);

  // A value; the name "" is the key's default value. Nothing when the key or
  // the value is missing or the key cannot be opened.
  std::optional<RegistryValue> QueryValue(Hive hive, std::string_view path, std::string_view name);
  // The value as text (a number as its signed decimal text), or the default.
  std::string ReadString(Hive hive, std::string_view path, std::string_view name,
                         std::string_view defaultValue);
  // A number value, or a text value that is a whole 32-bit decimal number
  // (signed or not: "-1" is 0xFFFFFFFF), or the default.
  std::uint32_t ReadDWord(Hive hive, std::string_view path, std::string_view name,
                          std::uint32_t defaultValue);

  // Writes a value into an existing key; a missing or unopenable key takes
  // nothing and answers false.
  [[nodiscard]] bool SetValue(Hive hive, std::string_view path, std::string_view name,
                              RegistryValue value);
  [[nodiscard]] bool SetString(Hive hive, std::string_view path, std::string_view name,
                               std::string_view text) {
    return SetValue(hive, path, name, RegistryValue::String(text));
  }
  [[nodiscard]] bool SetDWord(Hive hive, std::string_view path, std::string_view name,
                              std::uint32_t number) {
    return SetValue(hive, path, name, RegistryValue::DWord(number));
  }

  // Names of the sub-keys and of the values of a key, in name order.
  std::vector<std::string> SubKeyNames(Hive hive, std::string_view path);
  std::vector<std::string> ValueNames(Hive hive, std::string_view path);

  // Test switch: a key that exists but cannot be opened (reads give the
  // default, writes are lost, creating it fails). Cleared when the home changes.
  void SetUnopenable(Hive hive, std::string_view path, bool unopenable);

  std::filesystem::path StorePath() const;
  // What went wrong when the store file was last read or written; empty when nothing.
  const std::string& Problem() const { return problem_; }

 private:
  Registry();

  // The file's identity: when any of these changes, the file is read again.
  struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0;  // content change, nanoseconds
    std::int64_t changed = 0;   // content or attribute change, nanoseconds
    bool operator==(const FileStamp&) const = default;
  };
  static FileStamp StampOf(const std::filesystem::path& file);

  void Sync();
  void Load();
  bool Save();
  void Report(std::string message);
  void KeepDamagedCopy(const std::string& reason);
  RegistryKey& Root(Hive hive) { return hive == Hive::CurrentUser ? currentUser_ : classesRoot_; }
  RegistryKey* Open(Hive hive, std::string_view path);
  bool IsUnopenable(Hive hive, std::string_view path) const;
  static std::string Normalized(std::string_view path);

  RegistryKey currentUser_{"HKEY_CURRENT_USER"};
  RegistryKey classesRoot_{"HKEY_CLASSES_ROOT"};
  std::filesystem::path loadedFrom_;  // the store file the tree was read from
  FileStamp stamp_;                   // of that file when it was last read or written
  bool loaded_ = false;
  bool saveBlocked_ = false;  // the file exists but could not be read: never write over it
  std::string problem_;
  std::set<std::pair<Hive, std::string>, std::less<>> unopenable_;  // folded paths
};

}  // namespace winsys
