/*
 * Keeps two key trees in memory and mirrors them to one text file. Operations on keys begin with
 * Sync, which calls Load when the store path or the file's stamp differs from what was last seen;
 * they then work on the trees, and those that change something end with Save. Load decides whether
 * saving is allowed at all, through saveBlocked_. The stamp is shared by Load, Save and Sync, and
 * it is what tells this process's own writes from changes made outside.
 */
#include "Registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iostream>

#include "KesmarHome.h"
#include "RegistryFile.h"

namespace winsys {
namespace {

constexpr const char* kStoreFileName = "registry.txt";

std::string ErrnoText(int error) { return std::strerror(error); }

// Writes the whole text to a new file and makes it durable before it is renamed.
bool WriteFileDurably(const std::filesystem::path& file, std::string_view text, std::string& why) {
  // Truncation discards what an interrupted earlier write may have left under the same name; mode
  // 0600 lets only the owner read a newly created file.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    why = ErrnoText(errno);
    return false;
  }
  bool ok = true;
  while (ok && !text.empty()) {
    // A write may take only part of the text, so the bytes taken are cut from the front and the
    // loop goes on with the rest.
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      why = ErrnoText(errno);
      ok = false;
    } else {
      text.remove_prefix(static_cast<std::size_t>(written));
    }
  }
  // The data must reach the disk before the caller renames the file; otherwise a crash could leave
  // the new name on incomplete content.
  if (ok && ::fsync(fd) != 0) {
    why = ErrnoText(errno);
    ok = false;
  }
  // A close error is reported only when nothing failed earlier, so the first reason is kept.
  if (::close(fd) != 0 && ok) {
    why = ErrnoText(errno);
    ok = false;
  }
  return ok;
}

bool ReadWholeFile(const std::filesystem::path& file, std::string& text, std::string& why) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    why = ErrnoText(errno);
    return false;
  }
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      why = ErrnoText(errno);
      ok = false;
    }
    // Ends the loop both at the end of the file and after an error; ok tells the two apart.
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return ok;
}

}  // namespace

Registry::Registry() = default;

Registry& Registry::Instance() {
  static Registry registry;
  return registry;
}

std::filesystem::path Registry::StorePath() const { return KesmarHome() / kStoreFileName; }

Registry::FileStamp Registry::StampOf(const std::filesystem::path& file) {
  FileStamp stamp;
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) {
    // Anything but "no such file" means there is a file we may not be able to read.
    stamp.exists = errno != ENOENT && errno != ENOTDIR;
    return stamp;
  }
  stamp.exists = true;
  stamp.device = info.st_dev;
  stamp.inode = info.st_ino;
  stamp.size = info.st_size;
  stamp.modified =
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
  // A permission change moves this time but not the modification time, so a file that becomes
  // readable is noticed and loaded.
  stamp.changed =
      static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec;
  return stamp;
}

void Registry::Report(std::string message) {
  problem_ = std::move(message);
  std::cerr << "kesmar: " << problem_ << '\n';
}

// May rebuild both trees, so a RegistryKey pointer obtained earlier must not be used after this
// call.
void Registry::Sync() {
  const std::filesystem::path path = StorePath();
  if (path != loadedFrom_) {
    // The marks belong to the previous home, and loaded_ is reset so that a matching stamp cannot
    // prevent the load.
    unopenable_.clear();
    loaded_ = false;
  }
  if (loaded_ && StampOf(path) == stamp_) return;
  loadedFrom_ = path;
  Load();
}

// Replaces the trees, dropping changes that were never saved. loaded_ is set even if reading
// fails, so a bad file is reported once and not on every call, until its stamp changes.
void Registry::Load() {
  currentUser_.Clear();
  classesRoot_.Clear();
  saveBlocked_ = false;
  loaded_ = true;
  problem_.clear();
  // Taken before reading: if the file changes during the read, the next Sync sees a different
  // stamp and loads again.
  stamp_ = StampOf(loadedFrom_);
  if (!stamp_.exists) return;  // a first run: the store starts empty

  std::string text, why;
  if (!ReadWholeFile(loadedFrom_, text, why)) {
    saveBlocked_ = true;
    Report("the registry store " + loadedFrom_.string() + " cannot be read (" + why +
           "); settings are kept in memory only and the file is left as it is");
    return;
  }
  const std::array<RegistryKey*, 2> hives{&currentUser_, &classesRoot_};
  const auto problems = RegistryFile::Parse(text, hives);
  if (problems.empty()) return;
  KeepDamagedCopy("line " + std::to_string(problems.front().line) + ": " + problems.front().what +
                  (problems.size() > 1 ? ", and " + std::to_string(problems.size() - 1) +
                                             " more lines that cannot be read"
                                       : std::string()));
}

void Registry::KeepDamagedCopy(const std::string& reason) {
  std::error_code error;
  std::filesystem::path copy = loadedFrom_.string() + ".damaged";
  // Tries .damaged, then .damaged.1 up to .damaged.999. If all are taken, copy_file refuses to
  // replace the last one and saving is blocked below.
  for (int n = 1; std::filesystem::exists(copy, error) && n < 1000; ++n)
    copy = loadedFrom_.string() + ".damaged." + std::to_string(n);
  if (!std::filesystem::copy_file(loadedFrom_, copy, error)) {
    saveBlocked_ = true;
    Report("the registry store " + loadedFrom_.string() + " is damaged (" + reason +
           ") and no copy of it could be kept (" + error.message() +
           "); the file is left as it is and changes are kept in memory only");
    return;
  }
  Report("the registry store " + loadedFrom_.string() + " is damaged (" + reason +
         "); the part that could be read is used and a copy of the file is kept as " +
         copy.string());
}

// Callers ignore the result: their change already stands in memory, so they answer true even when
// this returns false.
bool Registry::Save() {
  if (saveBlocked_) return false;
  std::error_code error;
  // An error here is not checked, because opening the temporary file then fails and supplies the
  // reason.
  std::filesystem::create_directories(loadedFrom_.parent_path(), error);
  // It lies in the store's own folder, since a rename cannot cross file systems; the process id
  // keeps two processes from sharing one temporary file.
  const std::filesystem::path temporary =
      loadedFrom_.string() + ".tmp-" + std::to_string(static_cast<long>(::getpid()));
  const std::array<const RegistryKey*, 2> hives{&currentUser_, &classesRoot_};
  std::string why;
  if (!WriteFileDurably(temporary, RegistryFile::Format(hives), why)) {
    ::unlink(temporary.c_str());
    Report("the registry store " + loadedFrom_.string() + " cannot be written (" + why +
           "); the change is kept in memory only");
    return false;
  }
  if (::rename(temporary.c_str(), loadedFrom_.c_str()) != 0) {
    why = ErrnoText(errno);
    ::unlink(temporary.c_str());
    Report("the registry store " + loadedFrom_.string() + " cannot be replaced (" + why +
           "); the change is kept in memory only");
    return false;
  }
  // Without the new stamp, the next Sync would take this write for an outside change and load the
  // file again.
  stamp_ = StampOf(loadedFrom_);
  return true;
}

std::string Registry::Normalized(std::string_view path) {
  std::string out;
  for (std::string_view part : RegistryKey::SplitPath(path)) {
    if (!out.empty()) out += '\\';
    out += ole::FoldCase(part);
  }
  return out;
}

// Compares the whole path, so sub-keys of a marked key can still be opened.
bool Registry::IsUnopenable(Hive hive, std::string_view path) const {
  return unopenable_.count({hive, Normalized(path)}) != 0;
}

RegistryKey* Registry::Open(Hive hive, std::string_view path) {
  Sync();
  if (IsUnopenable(hive, path)) return nullptr;
  return Root(hive).Find(path);
}

// Ignores the unopenable marks, so a marked key can exist here while CanOpen answers false.
bool Registry::KeyExists(Hive hive, std::string_view path) {
  Sync();
  return Root(hive).Find(path) != nullptr;
}

bool Registry::CanOpen(Hive hive, std::string_view path) { return Open(hive, path) != nullptr; }

bool Registry::CreateKey(Hive hive, std::string_view path) {
  Sync();
  if (IsUnopenable(hive, path)) return false;
  // An existing key returns early, without rewriting the file.
  if (Root(hive).Find(path) != nullptr) return true;
  Root(hive).Ensure(path);
  Save();
  return true;
}

bool Registry::DeleteKey(Hive hive, std::string_view path) {
  Sync();
  auto parts = RegistryKey::SplitPath(path);
  // An empty path means the hive itself, which has no parent to remove it from.
  if (parts.empty() || IsUnopenable(hive, path)) return false;
  const std::string_view last = parts.back();
  parts.pop_back();
  RegistryKey* parent = &Root(hive);
  for (std::string_view part : parts) {
    parent = parent->Find(part);
    if (parent == nullptr) return false;
  }
  if (!parent->RemoveSubKey(last)) return false;
  Save();
  return true;
}

bool Registry::DeleteValue(Hive hive, std::string_view path, std::string_view name) {
  RegistryKey* key = Open(hive, path);
  if (key == nullptr) return false;
  const auto it = key->Values().find(name);
  if (it == key->Values().end()) return false;
  key->Values().erase(it);
  Save();
  return true;
}

std::optional<RegistryValue> Registry::QueryValue(Hive hive, std::string_view path,
                                                  std::string_view name) {
  const RegistryKey* key = Open(hive, path);
  if (key == nullptr) return std::nullopt;
  const auto it = key->Values().find(name);
  if (it == key->Values().end()) return std::nullopt;
  // Returns a copy, which stays valid when a later Sync rebuilds the tree.
  return it->second;
}

std::string Registry::ReadString(Hive hive, std::string_view path, std::string_view name,
                                 std::string_view defaultValue) {
  const auto value = QueryValue(hive, path, name);
  return value ? value->ToText() : std::string(defaultValue);
}

std::uint32_t Registry::ReadDWord(Hive hive, std::string_view path, std::string_view name,
                                  std::uint32_t defaultValue) {
  const auto value = QueryValue(hive, path, name);
  if (!value) return defaultValue;
  if (value->type == kRegDWord) return value->number;
  const std::string_view text = ole::Trim(value->text);
  // Parsed in 64 bits so that both signed and unsigned 32-bit texts fit: "-1" and "4294967295"
  // both give 0xFFFFFFFF, while "4294967296" gives the default. So does "12x", because parsing
  // stops before the end.
  std::int64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return defaultValue;
  if (number < INT32_MIN || number > UINT32_MAX) return defaultValue;
  return static_cast<std::uint32_t>(number);
}

bool Registry::SetValue(Hive hive, std::string_view path, std::string_view name,
                        RegistryValue value) {
  RegistryKey* key = Open(hive, path);
  if (key == nullptr) return false;
  const auto it = key->Values().find(name);
  // An equal value leaves the file untouched and still counts as success.
  if (it != key->Values().end() && it->second == value) return true;
  if (it != key->Values().end()) {
    it->second = std::move(value);
  } else {
    key->Values().emplace(std::string(name), std::move(value));
  }
  Save();
  return true;
}

std::vector<std::string> Registry::SubKeyNames(Hive hive, std::string_view path) {
  std::vector<std::string> names;
  if (const RegistryKey* key = Open(hive, path)) {
    for (const auto& [name, sub] : key->SubKeys()) names.push_back(sub->Name());
  }
  return names;
}

std::vector<std::string> Registry::ValueNames(Hive hive, std::string_view path) {
  std::vector<std::string> names;
  if (const RegistryKey* key = Open(hive, path)) {
    for (const auto& [name, value] : key->Values()) names.push_back(name);
  }
  return names;
}

void Registry::SetUnopenable(Hive hive, std::string_view path, bool unopenable) {
  // Must come first: after a change of home, a later Sync would clear the mark just set. The key
  // need not exist, and marks are not written to the file.
  Sync();
  if (unopenable) {
    unopenable_.emplace(hive, Normalized(path));
  } else {
    unopenable_.erase({hive, Normalized(path)});
  }
}

}  // namespace winsys
