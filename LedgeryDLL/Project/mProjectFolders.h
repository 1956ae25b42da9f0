// mProjectFolders: the folder work of making a project: a whole folder path
// made at once, the files a pattern lists, the first free "Project" + n name
// in a folder, and whether a path fits and a folder can be written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ledgery {

// Results of MakePath.
enum MakePathResult : std::int32_t {
  kMakePathFailed = 0,   // a folder could not be made (those made before stay)
  kMakePathMade = 1,     // at least one folder was made
  kMakePathExisted = 2,  // every folder was there
};

// Makes every missing folder of a path ending in "/", from the shortest; the
// part before the first "/" and a last part without "/" after it are never
// made. Never raises. The folders made, in the order they were made, are
// added to `made` when it is given (a path with ".." can make more than its
// last folder: "A/X/../Y/" makes A/X and A/Y).
MakePathResult MakePath(std::string_view path, std::vector<std::string>* made = nullptr);

// The names (without folder) of the normal files a pattern lists
// ("/p/_Lists/*.kxt"), in the order of the listing; none when nothing matches.
std::vector<std::string> ListFiles(std::string_view pattern);

// The first "Project" + n, n from 1, that names neither a folder nor a file
// in the folder (which ends in "/").
std::string FreeProjectFolderName(std::string_view folder);

// Whether anything (file or folder) has that path.
bool PathTaken(std::string_view path);

// Whether a file can be made at the path as far as its length goes: the
// whole path within `limit` and within the file system's limit on a path
// (PATH_MAX, or less where pathconf of the nearest existing folder says so),
// each of its names within the file system's limit on a name.
bool PathFits(std::string_view path, std::size_t limit = SIZE_MAX);

// Whether files can be made in the folder, or in the nearest folder above it
// that exists: the user has write access there, and its permission bits allow
// writing for somebody (a folder made read-only is read-only for root too).
bool CanWriteIn(std::string_view folder);

// Whether a path, once "..", "." and links are resolved, lies inside the
// folder (or is the folder itself).
bool InsideFolder(std::string_view path, std::string_view folder);

}  // namespace ledgery
