#include "LedgeryDLL/Project/mProjectStaging.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "LedgeryDLL/Project/mProject.h"
#include "System/FileError.h"

namespace ledgery {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSource = "cProject::MoveIntoPlace";
// The note in the scratch folder that names the project while it moves in.
constexpr const char* kMovingNote = ".moving";

fs::path Folder(std::string_view folder) {
  std::string_view trimmed = folder;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.remove_suffix(1);
  return fs::path(trimmed);
}

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

void Rename(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) winsys::RaiseFileError(ec, kSource, to.string());
}

// The entries of a folder, listed before any of them moves.
std::vector<fs::path> Entries(const fs::path& folder) {
  std::vector<fs::path> entries;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    entries.push_back(entry.path());
  return entries;
}

// Moves an entry of the scratch folder to its place: whole where nothing is
// in its way, a folder's entries one by one into a folder that is there, a
// file over the file it replaces.
void MoveEntry(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  if (!Exists(to) || !fs::is_directory(from, ec) || !fs::is_directory(to, ec)) {
    Rename(from, to);
    return;
  }
  for (const fs::path& entry : Entries(from)) MoveEntry(entry, to / entry.filename());
}

}  // namespace

std::string ScratchFolder(std::string_view projectFolder) {
  const fs::path folder = Folder(projectFolder);
  return WithSlash((folder.parent_path() / ("." + folder.filename().string() + ".new")).string());
}

void ClearInterruptedCreation(std::string_view projectFolder) {
  const fs::path scratch = Folder(ScratchFolder(projectFolder));
  if (!Exists(scratch)) return;
  std::error_code ec;
  std::string name;
  std::ifstream note(scratch / kMovingNote, std::ios::binary);
  std::getline(note, name);
  if (!name.empty()) {
    // The database went ahead of its project file: it is this creation's.
    const fs::path folder = Folder(projectFolder);
    if (!Exists(folder / (name + ".kxd")) && !Exists(scratch / (name + ".mdb")))
      fs::remove(folder / (name + ".mdb"), ec);
  }
  fs::remove_all(scratch, ec);
}

void MakeScratchFolder(std::string_view projectFolder) {
  const fs::path scratch = Folder(ScratchFolder(projectFolder));
  std::error_code ec;
  fs::remove_all(scratch, ec);
  fs::create_directories(scratch, ec);
  if (ec) winsys::RaiseFileError(ec, "cProject::MakeScratchFolder", scratch.string());
}

void MoveIntoPlace(std::string_view projectFolder, std::string_view projectName) {
  const fs::path folder = Folder(projectFolder);
  const fs::path scratch = Folder(ScratchFolder(projectFolder));
  std::error_code ec;
  // An empty folder (not a link to one) is replaced whole.
  if (!Exists(folder) ||
      (fs::is_directory(fs::symlink_status(folder, ec)) && fs::is_empty(folder, ec))) {
    Rename(scratch, folder);
    return;
  }
  const std::string name(projectName);
  {
    std::ofstream note(scratch / kMovingNote, std::ios::binary);
    note << name;
    if (!note.flush()) winsys::RaiseFileError(ole::rt::kDeviceIO, kSource, scratch.string());
  }
  const fs::path database = name + ".mdb";
  const fs::path projectFile = name + ".kxd";
  for (const fs::path& entry : Entries(scratch)) {
    const fs::path entryName = entry.filename();
    if (entryName == kMovingNote || entryName == database || entryName == projectFile) continue;
    MoveEntry(entry, folder / entryName);
  }
  Rename(scratch / database, folder / database);
  Rename(scratch / projectFile, folder / projectFile);
  fs::remove_all(scratch, ec);
}

}  // namespace ledgery
