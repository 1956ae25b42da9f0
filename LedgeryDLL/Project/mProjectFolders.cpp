/*
 * Checks paths for a new project and makes the folders it needs. MakePath and
 * FreeProjectFolderName both rest on PathTaken, while PathFits and CanWriteIn climb with
 * NearestFolder to a folder that exists, since the target may not be there yet. No state is kept,
 * so an answer holds only for the moment it was given.
 */
#include "LedgeryDLL/Project/mProjectFolders.h"

#include <limits.h>
#include <unistd.h>

#include <exception>
#include <filesystem>

#include "System/FileSystem.h"

namespace ledgery {

// Trailing slashes are cut before the lookup, so "/p/Unit 1/" and "/p/Unit 1" get the same answer;
// a lone "/" is kept.
bool PathTaken(std::string_view path) {
  std::string_view name = path;
  while (name.size() > 1 && name.back() == '/') name.remove_suffix(1);
  return winsys::FileSystem().GetFileAttributes(name) != winsys::kInvalidFileAttributes;
}

MakePathResult MakePath(std::string_view path, std::vector<std::string>* madeFolders) {
  try {
    const winsys::FileSystem fs;
    bool made = false;
    std::size_t slash = path.find('/');
    if (slash == std::string_view::npos) return kMakePathExisted;
    // With "/a/b/" the first slash is at 0, so the passes try "/a" and then "/a/b": a parent is
    // there before its child is made.
    while ((slash = path.find('/', slash + 1)) != std::string_view::npos) {
      const std::string_view folder = path.substr(0, slash);
      if (folder.empty() || folder.back() == '/') continue;  // "//" adds no folder
      if (PathTaken(folder)) continue;
      fs.CreateFolder(folder);
      made = true;
      if (madeFolders) madeFolders->emplace_back(folder);
    }
    return made ? kMakePathMade : kMakePathExisted;
  } catch (const std::exception&) {
    return kMakePathFailed;
  }
}

std::vector<std::string> ListFiles(std::string_view pattern) {
  std::vector<std::string> names;
  for (const winsys::DirectoryEntry& entry : winsys::FileSystem().ListDirectory(pattern, 0))
    if (!entry.isFolder) names.push_back(entry.name);
  return names;
}

std::string FreeProjectFolderName(std::string_view folder) {
  for (std::int32_t n = 1;; ++n) {
    std::string name = "Project" + std::to_string(n);
    if (!PathTaken(std::string(folder) + name)) return name;
  }
}

bool InsideFolder(std::string_view path, std::string_view folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path inner = fs::weakly_canonical(fs::path(path), error);
  if (error) return false;
  const fs::path outer = fs::weakly_canonical(fs::path(folder), error);
  if (error) return false;
  // Compared name by name, not as text: "/p/Unit 10" against "/p/Unit 1" gives "../Unit 10" and is
  // outside, while the folder itself gives "." and counts as inside.
  const fs::path relative = inner.lexically_relative(outer);
  return !relative.empty() && *relative.begin() != "..";
}

namespace {

// The nearest folder of a path that exists: the path itself when it is one.
std::filesystem::path NearestFolder(std::filesystem::path path) {
  std::error_code error;
  while (!path.empty() && !std::filesystem::is_directory(path, error)) {
    const std::filesystem::path parent = path.parent_path();
    if (parent == path) break;
    path = parent;
  }
  return path.empty() ? std::filesystem::path("/") : path;
}

// A pathconf limit of the folder, or `fallback` where it sets none lower.
std::size_t FolderLimit(const std::filesystem::path& folder, int name, std::size_t fallback) {
  // pathconf gives -1 for an error or for no limit; the test for a positive value turns both into
  // the fallback.
  const long limit = ::pathconf(folder.c_str(), name);
  return limit > 0 && static_cast<std::size_t>(limit) < fallback ? static_cast<std::size_t>(limit)
                                                                 : fallback;
}

}  // namespace

bool PathFits(std::string_view path, std::size_t limit) {
  const std::filesystem::path folder = NearestFolder(std::filesystem::path(path).parent_path());
  // Both limits count the terminating zero byte.
  const std::size_t longestPath = FolderLimit(folder, _PC_PATH_MAX, PATH_MAX) - 1;
  // Unlike the path limit, NAME_MAX leaves out the terminating zero, so nothing is subtracted
  // here.
  const std::size_t longestName = FolderLimit(folder, _PC_NAME_MAX, NAME_MAX);
  if (path.size() > longestPath || path.size() > limit) return false;
  for (const std::filesystem::path& name : std::filesystem::path(path))
    if (name.native().size() > longestName) return false;
  return true;
}

bool CanWriteIn(std::string_view folder) {
  namespace fs = std::filesystem;
  const fs::path existing = NearestFolder(fs::path(folder));
  std::error_code error;
  const fs::perms perms = fs::status(existing, error).permissions();
  constexpr fs::perms kWrite =
      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  // Making an entry in a folder takes search permission as well as write permission, hence X_OK
  // beside W_OK.
  return !error && (perms & kWrite) != fs::perms::none &&
         ::access(existing.c_str(), W_OK | X_OK) == 0;
}

}  // namespace ledgery
