#include "LedgeryDLL/Project/mProjectFolders.h"

#include <exception>
#include <filesystem>

#include "System/FileSystem.h"

namespace ledgery {

bool PathTaken(std::string_view path) {
  std::string_view name = path;
  while (name.size() > 1 && name.back() == '/') name.remove_suffix(1);
  return winsys::FileSystem().GetFileAttributes(name) != winsys::kInvalidFileAttributes;
}

MakePathResult MakePath(std::string_view path) {
  try {
    const winsys::FileSystem fs;
    bool made = false;
    std::size_t slash = path.find('/');
    if (slash == std::string_view::npos) return kMakePathExisted;
    while ((slash = path.find('/', slash + 1)) != std::string_view::npos) {
      const std::string_view folder = path.substr(0, slash);
      if (folder.empty() || folder.back() == '/') continue;  // "//" adds no folder
      if (PathTaken(folder)) continue;
      fs.CreateFolder(folder);
      made = true;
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
  const fs::path relative = inner.lexically_relative(outer);
  return !relative.empty() && *relative.begin() != "..";
}

}  // namespace ledgery
