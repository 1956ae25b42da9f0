/*
 * Carries out file and folder operations on POSIX paths and reports failures as numbered run-time
 * errors. The operations that change something first check names and existing targets, so that the
 * rules on overwriting and read-only files decide the error, and then call std::filesystem with an
 * error_code that RaiseFileError translates. Queries do not raise; they answer with false, an
 * empty result or a special value. Whether a check uses status or symlink_status matters
 * throughout: the first follows a link, the second looks at the link itself. The objects share one
 * piece of state, the generator behind the temporary names.
 */
#include "FileSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "FileError.h"

namespace winsys {
namespace fs = std::filesystem;
namespace {

// SetReadOnly takes all three bits away but gives back only the owner's: mode 0664 becomes 0444
// and then 0644.
constexpr auto kWriteBits =
    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;

// Keeps a lone "/", so the root never becomes an empty path: "a//" gives "a", "//" gives "/".
std::string_view TrimSeparators(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path;
}

// Position of the "." that starts the extension of a file name, or npos.
std::size_t ExtensionDot(std::string_view name) {
  // A dot in first place starts a hidden name, not an extension: ".profile" has none, while
  // "a.tar.gz" has "gz".
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::string_view::npos;
  return dot;
}

// Counts the byte at `at` and the UTF-8 continuation bytes after it. The result is at least 1,
// even for malformed text, so loops that step by it always advance. `at` must lie within the text.
std::size_t CodePointLength(std::string_view text, std::size_t at) {
  std::size_t n = 1;
  while (at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80) ++n;
  return n;
}

// Looks at the owner's write bit only, not at what the current user may do. It follows links, and
// a path whose status cannot be read counts as writable.
bool IsReadOnly(const fs::path& path) {
  std::error_code error;
  const auto status = fs::status(path, error);
  return !error && (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

std::uint32_t& TempNameState() {
  static std::uint32_t state = static_cast<std::uint32_t>(::getpid()) * 2654435761u ^
                               static_cast<std::uint32_t>(std::time(nullptr));
  return state;
}

// Copies one file onto `target` with the replace rules of CopyFile.
void CopyOneFile(const fs::path& from, const fs::path& target, bool overwrite,
                 std::string_view source) {
  std::error_code error;
  const auto existing = fs::status(target, error);
  if (fs::exists(existing)) {
    // Comes before the overwrite test, so copying a file onto itself, even through a link, is
    // refused whatever `overwrite` says.
    if (fs::equivalent(from, target, error))
      RaiseFileError(ole::rt::kPermissionDenied, source, target.string());
    if (!overwrite) RaiseFileError(ole::rt::kFileExists, source, target.string());
    if (fs::is_directory(existing))
      RaiseFileError(ole::rt::kPathFileAccess, source, target.string());
    if (IsReadOnly(target)) RaiseFileError(ole::rt::kPermissionDenied, source, target.string());
  }
  // An empty parent means a bare file name in the current folder, which needs no check.
  const fs::path parent = target.parent_path();
  if (!parent.empty() && !fs::is_directory(parent, error))
    RaiseFileError(ole::rt::kPathNotFound, source, parent.string());
  // Overwriting can be allowed here without a condition because an unwanted replacement has
  // already raised above.
  fs::copy_file(from, target, fs::copy_options::overwrite_existing, error);
  if (error) RaiseFileError(error, source, target.string(), ole::rt::kPathNotFound);
}

void CopyTree(const fs::path& from, const fs::path& to, bool overwrite, std::string_view source) {
  std::error_code error;
  // An existing folder is merged into. A link to a folder does not count as one here, so the copy
  // never writes through it to another place.
  const auto existing = fs::symlink_status(to, error);
  if (!fs::exists(existing)) {
    fs::create_directory(to, error);
    if (error) RaiseFileError(error, source, to.string(), ole::rt::kPathNotFound);
  } else if (!fs::is_directory(existing)) {
    RaiseFileError(ole::rt::kFileExists, source, to.string());
  }
  // The listing is finished before anything is copied, so no folder stays open during the
  // recursion.
  std::vector<fs::directory_entry> entries;
  for (fs::directory_iterator it(from, error), end; !error && it != end; it.increment(error))
    entries.push_back(*it);
  if (error) RaiseFileError(error, source, from.string(), ole::rt::kPathNotFound);
  for (const fs::directory_entry& entry : entries) {
    const fs::path target = to / entry.path().filename();
    // Must be asked before is_directory, which follows links and would send a link to a folder
    // into the recursion.
    if (entry.is_symlink(error)) {
      // A link is copied as a link, so a link to a folder above is never followed.
      if (fs::exists(fs::symlink_status(target, error))) {
        if (!overwrite) RaiseFileError(ole::rt::kFileExists, source, target.string());
        // A failure here needs no check of its own: copy_symlink then finds the name still taken
        // and reports that.
        fs::remove(target, error);
      }
      fs::copy_symlink(entry.path(), target, error);
      if (error) RaiseFileError(error, source, target.string(), ole::rt::kPathNotFound);
    } else if (entry.is_directory(error)) {
      CopyTree(entry.path(), target, overwrite, source);
    } else {
      CopyOneFile(entry.path(), target, overwrite, source);
    }
  }
}

// The first read-only file inside a folder, or an empty path.
fs::path FirstReadOnlyFile(const fs::path& folder) {
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    // Links and folders are passed over, so only a file can hold up the deletion. The iterator
    // does not enter linked folders either.
    if (!it->is_symlink(error) && !it->is_directory(error) && IsReadOnly(it->path()))
      return it->path();
  }
  return {};
}

}  // namespace

std::string FileSystem::GetFileName(std::string_view path) const {
  const std::string_view trimmed = TrimSeparators(path);
  if (trimmed == "/") return {};
  const auto slash = trimmed.rfind('/');
  return std::string(slash == std::string_view::npos ? trimmed : trimmed.substr(slash + 1));
}

std::string FileSystem::GetBaseName(std::string_view path) const {
  std::string name = GetFileName(path);
  // Searches the file name, not the path, so a dot in a folder name does not count: "/v1.2/readme"
  // gives "readme".
  const auto dot = ExtensionDot(name);
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

std::string FileSystem::GetExtensionName(std::string_view path) const {
  const std::string name = GetFileName(path);
  const auto dot = ExtensionDot(name);
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string FileSystem::GetParentFolderName(std::string_view path) const {
  const std::string_view trimmed = TrimSeparators(path);
  const auto slash = trimmed.rfind('/');
  if (slash == std::string_view::npos || trimmed == "/") return {};
  if (slash == 0) return "/";
  // Trims again for doubled separators: "/a//b" gives "/a", not "/a/".
  return std::string(TrimSeparators(trimmed.substr(0, slash)));
}

std::string FileSystem::GetTempName() const {
  // A full-period generator modulo 2^20: no name repeats before all have been given.
  std::uint32_t& state = TempNameState();
  // The period is full because the increment is odd and the multiplier minus one is divisible by
  // 4. Wrapping at 2^32 does no harm, as the mask keeps only the low 20 bits. After
  // SeedTempNames(0) the first name is "tmpEF35F.tmp". The mask also keeps the number to the five
  // hex digits that the format expects.
  state = (state * 1664525u + 1013904223u) & 0xFFFFFu;
  char name[16];
  std::snprintf(name, sizeof name, "tmp%05X.tmp", static_cast<unsigned>(state));
  return name;
}

void FileSystem::SeedTempNames(std::uint32_t seed) { TempNameState() = seed & 0xFFFFFu; }

bool FileSystem::FileExists(std::string_view path) const {
  std::error_code error;
  const auto status = fs::status(fs::path(path), error);
  // Whatever exists and is no folder counts as a file, devices included. A link whose target is
  // gone does not exist here.
  return !path.empty() && fs::exists(status) && !fs::is_directory(status);
}

bool FileSystem::FolderExists(std::string_view path) const {
  std::error_code error;
  return !path.empty() && fs::is_directory(fs::path(path), error);
}

void FileSystem::CreateFolder(std::string_view path) const {
  constexpr std::string_view source = "FileSystem::CreateFolder";
  CheckNewName(source, path);
  std::error_code error;
  const fs::path folder(TrimSeparators(path));
  // create_directory reports no error for a folder that is already there, so this test has to
  // raise it. Even a link that leads nowhere takes the name.
  if (fs::exists(fs::symlink_status(folder, error)))
    RaiseFileError(ole::rt::kFileExists, source, path);
  fs::create_directory(folder, error);
  if (error) RaiseFileError(error, source, path, ole::rt::kPathNotFound);
}

bool FileSystem::CreateFolderPath(std::string_view path) const {
  constexpr std::string_view source = "FileSystem::CreateFolderPath";
  CheckNewName(source, path);
  std::error_code error;
  const fs::path folder(TrimSeparators(path));
  // The result is false, without an error, when the whole path was there already.
  const bool made = fs::create_directories(folder, error);
  if (error) RaiseFileError(error, source, path, ole::rt::kPathNotFound);
  return made;
}

void FileSystem::RemoveFolder(std::string_view path) const {
  constexpr std::string_view source = "FileSystem::RemoveFolder";
  std::error_code error;
  const fs::path folder(TrimSeparators(path));
  if (path.empty() || !fs::is_directory(fs::symlink_status(folder, error)))
    RaiseFileError(ole::rt::kPathNotFound, source, path);
  // remove takes only an empty folder; one with contents fails and is left as it is.
  fs::remove(folder, error);
  if (error) RaiseFileError(error, source, path, ole::rt::kPathNotFound);
}

void FileSystem::CopyFile(std::string_view source, std::string_view destination,
                          bool overwrite) const {
  constexpr std::string_view op = "FileSystem::CopyFile";
  std::error_code error;
  const fs::path from(source);
  if (source.empty() || !fs::is_regular_file(from, error))
    RaiseFileError(ole::rt::kFileNotFound, op, source);
  CheckNewName(op, destination);
  fs::path target(destination);
  // CheckNewName has refused an empty destination, so back() is valid. Copying "/a/x.txt" to "/b/"
  // or to an existing folder "/b" gives "/b/x.txt".
  if (destination.back() == '/' || fs::is_directory(target, error)) target /= from.filename();
  CopyOneFile(from, target, overwrite, op);
}

void FileSystem::CopyFolder(std::string_view source, std::string_view destination,
                            bool overwrite) const {
  constexpr std::string_view op = "FileSystem::CopyFolder";
  std::error_code error;
  const fs::path from(TrimSeparators(source));
  if (source.empty() || !fs::is_directory(from, error))
    RaiseFileError(ole::rt::kPathNotFound, op, source);
  CheckNewName(op, destination);
  fs::path target(TrimSeparators(destination));
  // Only a trailing separator puts the folder inside the destination: "/a/src" copied to "/b/"
  // makes "/b/src", while "/b" receives the contents directly.
  if (destination.back() == '/') target /= fs::path(GetFileName(source));

  // A folder copied into itself would copy its own copy without end.
  std::error_code fromError, toError;
  const fs::path canonicalFrom = fs::canonical(from, fromError);
  const fs::path canonicalTo = fs::weakly_canonical(target, toError);
  // Compares whole path components, so "/a/b" may be copied to "/a/bc" but not to "/a/b/c" or onto
  // itself. The target need not exist yet, which is why its path is only weakly canonical.
  const auto [fromEnd, toAt] = std::mismatch(canonicalFrom.begin(), canonicalFrom.end(),
                                             canonicalTo.begin(), canonicalTo.end());
  if (!fromError && !toError && fromEnd == canonicalFrom.end())
    ole::Raise(ole::rt::kPathFileAccess, op,
               "Path/File access error: cannot copy " + std::string(source) + " into itself");
  // CopyTree creates just the last folder of the target, so its parent has to exist.
  const fs::path parent = target.parent_path();
  if (!parent.empty() && !fs::is_directory(parent, error))
    RaiseFileError(ole::rt::kPathNotFound, op, parent.string());
  CopyTree(from, target, overwrite, op);
}

void FileSystem::DeleteFile(std::string_view path, bool force) const {
  constexpr std::string_view source = "FileSystem::DeleteFile";
  std::error_code error;
  const fs::path file(path);
  const auto status = fs::symlink_status(file, error);
  if (path.empty() || !fs::exists(status) || fs::is_directory(status))
    RaiseFileError(ole::rt::kFileNotFound, source, path);
  // POSIX lets a read-only file be removed if its folder is writable, so the rule has to be kept
  // here. Links are exempt because IsReadOnly would judge their target.
  if (!force && !fs::is_symlink(status) && IsReadOnly(file))
    RaiseFileError(ole::rt::kPermissionDenied, source, path);
  fs::remove(file, error);
  if (error) RaiseFileError(error, source, path);
}

void FileSystem::DeleteFolder(std::string_view path, bool force) const {
  constexpr std::string_view source = "FileSystem::DeleteFolder";
  std::error_code error;
  const fs::path folder(TrimSeparators(path));
  const auto status = fs::symlink_status(folder, error);
  if (path.empty() || !fs::is_directory(fs::status(folder, error)))
    RaiseFileError(ole::rt::kPathNotFound, source, path);
  if (fs::is_symlink(status)) {
    // A link to a folder: the link goes, what it points to stays.
    fs::remove(folder, error);
    if (error) RaiseFileError(error, source, path, ole::rt::kPathNotFound);
    return;
  }
  if (!force) {
    // The whole tree is searched before anything is removed, so a refusal leaves the folder
    // complete.
    if (const fs::path locked = FirstReadOnlyFile(folder); !locked.empty())
      RaiseFileError(ole::rt::kPermissionDenied, source, locked.string());
  } else {
    // Folders the owner may not write would keep their contents.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
    // The iterator enters a folder only when it is incremented, after the loop body has given the
    // owner access to it. Linked folders are left out, so nothing outside the tree changes.
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
      if (!it->is_symlink(error) && it->is_directory(error))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
  }
  fs::remove_all(folder, error);
  if (error) RaiseFileError(error, source, path, ole::rt::kPathNotFound);
}

bool FileSystem::MatchesPattern(std::string_view name, std::string_view pattern) {
  // "*.*" also matches names without a dot.
  if (pattern == "*.*") pattern = "*";
  std::size_t n = 0, p = 0;
  // Only the last "*" is remembered: its place in the pattern and the end of the name it has taken
  // so far. With "*ab" and "abab", the first "ab" uses up the pattern too early; the star then
  // takes "a", then "ab", and the rest matches.
  std::size_t starPattern = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starPattern = p++;
      starName = n;
    } else if (p < pattern.size() && pattern[p] == '?') {
      // "?" takes a whole character, so it matches "Ü" although that is two bytes in UTF-8.
      n += CodePointLength(name, n);
      ++p;
    } else if (p < pattern.size() && pattern[p] == name[n]) {
      ++n;
      ++p;
    } else if (starPattern != std::string_view::npos) {
      // Let the last "*" take one more character and try again from there.
      p = starPattern + 1;
      starName += CodePointLength(name, starName);
      n = starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<DirectoryEntry> FileSystem::ListDirectory(std::string_view pattern,
                                                      std::uint32_t attributes) const {
  std::string_view folder = ".";
  std::string_view name = pattern;
  if (const auto slash = pattern.rfind('/'); slash != std::string_view::npos) {
    // Only the last component is a pattern: "/x*" searches the root for "x*", and "docs/" lists
    // everything in "docs".
    folder = slash == 0 ? std::string_view("/") : pattern.substr(0, slash);
    name = pattern.substr(slash + 1);
  }
  if (name.empty()) name = "*";

  std::vector<DirectoryEntry> found;
  std::error_code error;
  // A folder that is missing or cannot be read gives an empty list, not an error.
  for (fs::directory_iterator it(fs::path(folder), error), end; !error && it != end;
       it.increment(error)) {
    const std::string entryName = it->path().filename().string();
    if (entryName.front() == '.' && !(attributes & kAttrHidden)) continue;
    std::error_code kindError;
    // Has its own error code, so that one entry whose kind cannot be read does not end the loop.
    const bool isFolder = it->is_directory(kindError);
    // kAttrDirectory adds folders to the files; it does not leave the files out.
    if (isFolder && !(attributes & kAttrDirectory)) continue;
    if (!MatchesPattern(entryName, name)) continue;
    found.push_back({entryName, isFolder});
  }
  std::sort(found.begin(), found.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  return found;
}

std::uint32_t FileSystem::GetFileAttributes(std::string_view path) const {
  std::error_code error;
  const auto status = fs::status(fs::path(path), error);
  // A missing path is an answer here, not an error, so callers must compare with this value before
  // testing bits.
  if (path.empty() || error || !fs::exists(status)) return kInvalidFileAttributes;
  std::uint32_t attributes = 0;
  if (fs::is_directory(status)) attributes |= kAttrDirectory;
  if ((status.permissions() & fs::perms::owner_write) == fs::perms::none)
    attributes |= kAttrReadOnly;
  const std::string name = GetFileName(path);
  if (!name.empty() && name.front() == '.' && name != "." && name != "..")
    attributes |= kAttrHidden;
  // kAttrNormal appears only alone, when no other attribute applies.
  return attributes == 0 ? static_cast<std::uint32_t>(kAttrNormal) : attributes;
}

void FileSystem::SetReadOnly(std::string_view path, bool readOnly) const {
  constexpr std::string_view source = "FileSystem::SetReadOnly";
  std::error_code error;
  const fs::path file(path);
  if (path.empty() || !fs::exists(fs::status(file, error)))
    RaiseFileError(ole::rt::kFileNotFound, source, path);
  if (readOnly) {
    fs::permissions(file, kWriteBits, fs::perm_options::remove, error);
  } else {
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add, error);
  }
  if (error) RaiseFileError(error, source, path);
}

void FileSystem::CreateEmptyFile(std::string_view path) const {
  constexpr std::string_view source = "FileSystem::CreateEmptyFile";
  CheckNewName(source, path);
  // open needs a terminated string. CheckNewName has refused NUL bytes, so c_str() cannot cut the
  // path short.
  const std::string file(path);
  // An existing file is emptied, not refused. The umask still reduces the mode 0666.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0)
    RaiseFileError(std::error_code(errno, std::generic_category()), source, path,
                   ole::rt::kPathNotFound);
  ::close(fd);
}

}  // namespace winsys
