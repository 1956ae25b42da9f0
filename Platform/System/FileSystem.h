// The file-system object: path names taken apart, folders and files made,
// copied, listed and deleted, as the scripting runtime's file-system object
// and the run-time file calls do it, on native paths: "/" separates folders,
// names keep the file system's own letter-case rules, there are no drive
// letters. Hidden files are the dot files; a file is read-only when its
// owner may not write it.
//
// Failures raise ole::AutomationError with the run-time error of the failure
// (see FileError.h): 53 a file that is not there, 76 a folder that is
// not there, 58 a file or folder already there, 70 a read-only file or a
// folder the user may not change, 52 a name no file can have, 75 anything else
// about the path (a folder that is not empty, a folder copied into itself).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace winsys {

// File attributes as GetFileAttributes reports them and as ListDirectory takes
// them (0: normal files only).
enum FileAttribute : std::uint32_t {
  kAttrReadOnly = 0x01,
  kAttrHidden = 0x02,
  kAttrDirectory = 0x10,
  kAttrNormal = 0x80,  // a file with none of the other attributes
};
constexpr std::uint32_t kInvalidFileAttributes = 0xFFFFFFFFu;  // no such file or folder

struct DirectoryEntry {
  std::string name;       // without its folder
  bool isFolder = false;  // a folder (listed only when asked for)
  bool operator==(const DirectoryEntry&) const = default;
};

class FileSystem {
 public:
  // Path names. A trailing "/" is passed over ("/a/b/" names b).
  std::string GetFileName(std::string_view path) const;  // "/a/b.txt" -> "b.txt"
  std::string GetBaseName(std::string_view path) const;  // "/a/b.tar.gz" -> "b.tar"
  // Text after the last "." of the file name, "" when none ("/a/.profile" has none).
  std::string GetExtensionName(std::string_view path) const;
  // "/a/b.txt" -> "/a", "/b.txt" -> "/", "b.txt" -> "" (a bare name has no folder).
  std::string GetParentFolderName(std::string_view path) const;

  // A fresh bare file name, "tmpXXXXX.tmp", never the same twice in a process
  // (within 1,048,576 names). SeedTempNames makes the sequence repeatable.
  std::string GetTempName() const;
  static void SeedTempNames(std::uint32_t seed);

  bool FileExists(std::string_view path) const;    // exists and is not a folder
  bool FolderExists(std::string_view path) const;  // exists and is a folder

  // Makes one folder; its parent must exist (76); 58 when the name is taken.
  void CreateFolder(std::string_view path) const;
  // Makes a folder and every missing folder above it; true when it made one.
  bool CreateFolderPath(std::string_view path) const;
  // Removes one empty folder (75 when it is not empty).
  void RemoveFolder(std::string_view path) const;

  // Copies a file. A destination ending in "/" or naming a folder receives the
  // file under its own name. An existing destination is replaced when
  // `overwrite` (70 when it is read-only), else 58.
  void CopyFile(std::string_view source, std::string_view destination, bool overwrite = true) const;
  // Copies a folder with everything in it. A destination ending in "/"
  // receives the folder under its own name; an existing destination folder is
  // merged into, its files replaced when `overwrite`.
  void CopyFolder(std::string_view source, std::string_view destination,
                  bool overwrite = true) const;

  // Deletes a file; a read-only one only when `force` (else 70).
  void DeleteFile(std::string_view path, bool force = false) const;
  // Deletes a folder with everything in it. Without `force` a read-only file
  // anywhere inside stops it (70) before anything is deleted.
  void DeleteFolder(std::string_view path, bool force = false) const;

  // The entries of a folder that match a pattern, in name order: "/p/*.kxt",
  // "/p/Drawing1.kx*", "/p/" (everything in p), "/p/Project1" (that one
  // name). "?" stands for one character, "*" for any run of them, "*.*" for
  // every name. Normal files always; folders with kAttrDirectory, dot files
  // with kAttrHidden; "." and ".." never. A folder that is not there lists
  // nothing.
  std::vector<DirectoryEntry> ListDirectory(std::string_view pattern,
                                            std::uint32_t attributes = 0) const;
  static bool MatchesPattern(std::string_view name, std::string_view pattern);

  // kInvalidFileAttributes when the path names nothing.
  std::uint32_t GetFileAttributes(std::string_view path) const;
  void SetReadOnly(std::string_view path, bool readOnly) const;

  // Creates an empty file, or empties an existing one (open for output, close).
  void CreateEmptyFile(std::string_view path) const;
};

}  // namespace winsys
