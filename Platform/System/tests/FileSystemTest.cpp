/*
 * Pins down the behaviour of FileSystem, mostly against a real disk: path splitting, temporary
 * names, creating, copying and deleting, error numbers, listings, wildcards and attributes. Tests
 * that touch files derive from a fixture owning a TestHome, so each works in a fresh folder and
 * leaves the cleanup to its destructor. File contents are written and read back through standard
 * streams rather than FileSystem, which keeps the checks independent of the code under test. Path,
 * error and listing cases are parameter tables, each row run as a separate test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>

#include "Automation/AutomationError.h"
#include "System/FileSystem.h"
#include "System/TestHome.h"

namespace {

namespace fs = std::filesystem;
using winsys::DirectoryEntry;
using winsys::FileSystem;

// Makes the parent folders first, so one call with a nested path builds the whole branch. The
// stream is a temporary that closes at the end of its statement, so the text has been handed to
// the system before the caller goes on.
void WriteFile(const fs::path& path, std::string_view text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as empty text, so comparing the result with non-empty text
// also catches a missing file.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// googletest builds a new fixture for each test and each parameter, so no test sees files left by
// another.
class FileSystemTest : public testing::Test {
 public:
  // Public because the lambdas in the error table call it from outside the class. A trailing slash
  // in the name survives the join, which the copy tests rely on to tell "folder/" from "folder".
  std::string At(std::string_view name) const { return (home.Path() / name).string(); }

 protected:
  winsys::TestHome home;
  FileSystem files;
};

struct NameCase {
  const char* path;
  const char* fileName;
  const char* baseName;
  const char* extension;
  const char* parent;
};

// Names the case in test listings.
void PrintTo(const NameCase& c, std::ostream* out) { *out << '"' << c.path << '"'; }

// Needs no TestHome, since the paths are examined as text and need not exist.
class PathNames : public testing::TestWithParam<NameCase> {};

TEST_P(PathNames, AreTakenApart) {
  const FileSystem files;
  const NameCase& c = GetParam();
  EXPECT_EQ(files.GetFileName(c.path), c.fileName);
  EXPECT_EQ(files.GetBaseName(c.path), c.baseName);
  EXPECT_EQ(files.GetExtensionName(c.path), c.extension);
  EXPECT_EQ(files.GetParentFolderName(c.path), c.parent);
}

// The rows fix the edge rules. The last dot splits the name, so "b.tar.gz" gives "b.tar" and "gz";
// a leading dot starts no extension, and a final dot is dropped from the base name. A trailing or
// doubled slash is ignored, and a dot in a folder name, as in "/a.b/stencil", does not count. The
// empty path and "/" give four empty parts.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathNames,
    testing::Values(NameCase{"/home/u/Blocks/valve.dwg", "valve.dwg", "valve", "dwg",
                             "/home/u/Blocks"},
                    NameCase{"valve.dwg", "valve.dwg", "valve", "dwg", ""},
                    NameCase{"/valve.dwg", "valve.dwg", "valve", "dwg", "/"},
                    NameCase{"/a/Project Files/", "Project Files", "Project Files", "", "/a"},
                    NameCase{"/a/b.tar.gz", "b.tar.gz", "b.tar", "gz", "/a"},
                    NameCase{"/a/.profile", ".profile", ".profile", "", "/a"},
                    NameCase{"/a/name.", "name.", "name", "", "/a"},
                    NameCase{"a//Drawing 1.kxd", "Drawing 1.kxd", "Drawing 1", "kxd", "a"},
                    NameCase{"/a.b/stencil", "stencil", "stencil", "", "/a.b"},
                    NameCase{"", "", "", "", ""}, NameCase{"/", "", "", "", ""}));

TEST(TempNames, AreBareFreshAndRepeatableWhenSeeded) {
  const FileSystem files;
  FileSystem::SeedTempNames(12345);
  std::vector<std::string> first;
  for (int i = 0; i < 5; ++i) first.push_back(files.GetTempName());
  // Seeding again with the same number must restart the sequence, so the next five names are
  // compared in order with the first five.
  FileSystem::SeedTempNames(12345);
  for (const std::string& name : first) EXPECT_EQ(files.GetTempName(), name);

  const std::regex shape("tmp[0-9A-F]{5}\\.tmp");
  std::set<std::string> seen;
  // Five hexadecimal digits allow 16^5 = 1,048,576 names. Independent random picks would be
  // expected to repeat about 190 times in 20,000 draws, so passing takes a generator that avoids
  // repeats. The loop continues the seeded sequence, which keeps the run repeatable.
  for (int i = 0; i < 20000; ++i) {
    const std::string name = files.GetTempName();
    // ASSERT stops at the first bad name instead of reporting thousands of them.
    ASSERT_TRUE(std::regex_match(name, shape)) << name;
    ASSERT_TRUE(seen.insert(name).second) << "repeated " << name;
  }
}

TEST_F(FileSystemTest, ExistenceTellsFilesFromFolders) {
  WriteFile(At("f.txt"), "x");
  fs::create_directory(At("d"));
  EXPECT_TRUE(files.FileExists(At("f.txt")));
  EXPECT_FALSE(files.FolderExists(At("f.txt")));
  EXPECT_TRUE(files.FolderExists(At("d")));
  // A trailing slash must not change the answer for a folder.
  EXPECT_TRUE(files.FolderExists(At("d/")));
  EXPECT_FALSE(files.FileExists(At("d")));
  EXPECT_FALSE(files.FileExists(At("none")));
  EXPECT_FALSE(files.FileExists(""));
}

TEST_F(FileSystemTest, FoldersAreMadeOneLevelOrWithTheirParents) {
  files.CreateFolder(At("one"));
  EXPECT_TRUE(fs::is_directory(At("one")));
  EXPECT_TRUE(files.CreateFolderPath(At("a/b/c/")));
  EXPECT_TRUE(fs::is_directory(At("a/b/c")));
  // The result tells whether anything was made: true for the new path above, false now that the
  // whole path exists.
  EXPECT_FALSE(files.CreateFolderPath(At("a/b/c")));
  // Removes the last level alone; its parents a and a/b must stay.
  files.RemoveFolder(At("a/b/c"));
  EXPECT_FALSE(fs::exists(At("a/b/c")));
  EXPECT_TRUE(fs::is_directory(At("a/b")));
}

TEST_F(FileSystemTest, CopyFileReplacesAndCopiesIntoAFolder) {
  WriteFile(At("src.kxt"), "new");
  WriteFile(At("dst.kxt"), "old");
  files.CopyFile(At("src.kxt"), At("dst.kxt"));
  EXPECT_EQ(ReadFile(At("dst.kxt")), "new");
  fs::create_directory(At("folder"));
  // With or without the slash, an existing folder as target means a copy inside it under the
  // source's name. Both calls aim at folder/src.kxt, so the second also replaces the first copy.
  files.CopyFile(At("src.kxt"), At("folder/"));
  files.CopyFile(At("src.kxt"), At("folder"));
  EXPECT_EQ(ReadFile(At("folder/src.kxt")), "new");
  EXPECT_EQ(ReadFile(At("src.kxt")), "new");
}

TEST_F(FileSystemTest, CopyFolderCopiesEverythingAndMergesIntoAnExistingFolder) {
  WriteFile(At("proj/Project.mdb"), "database v6");
  WriteFile(At("proj/Drawings/one.kxd"), "drawing");
  // An empty folder has no file to bring it along, so the copy has to create it explicitly.
  fs::create_directories(At("proj/Empty"));
  WriteFile(At("backup/Project.mdb"), "database v5");
  WriteFile(At("backup/extra.txt"), "kept");
  // Without a trailing slash the contents of proj merge into backup: Project.mdb is replaced,
  // while extra.txt, which has no counterpart in proj, is left alone.
  files.CopyFolder(At("proj"), At("backup"));
  EXPECT_EQ(ReadFile(At("backup/Project.mdb")), "database v6");
  EXPECT_EQ(ReadFile(At("backup/Drawings/one.kxd")), "drawing");
  EXPECT_TRUE(fs::is_directory(At("backup/Empty")));
  EXPECT_EQ(ReadFile(At("backup/extra.txt")), "kept");
  // With the slash the folder itself goes inside the target, so the drawing lands under
  // backup/proj and not under backup.
  files.CopyFolder(At("proj"), At("backup/"));
  EXPECT_EQ(ReadFile(At("backup/proj/Drawings/one.kxd")), "drawing");
}

TEST_F(FileSystemTest, BackupIntoAFolderOfItsOwnGoesThroughASiblingTemporaryFolder) {
  // Copy the project to a sibling temporary folder, from there into the
  // project's backup folder, then delete the temporary folder.
  WriteFile(At("proj/Project.mdb"), "v5");
  // A fixed seed gives the temporary folder the same name on each run.
  FileSystem::SeedTempNames(7);
  const std::string temporary = At(files.GetTempName());
  // The detour is needed because copying a folder into its own subfolder is refused with error 75,
  // as the CopyFolderIntoItself case expects. By the second copy the source lies outside proj.
  files.CopyFolder(At("proj"), temporary);
  files.CopyFolder(temporary, At("proj/Version 5 Backup"));
  files.DeleteFolder(temporary, true);
  EXPECT_EQ(ReadFile(At("proj/Version 5 Backup/Project.mdb")), "v5");
  EXPECT_FALSE(fs::exists(temporary));
}

TEST_F(FileSystemTest, ForcedDeletesTakeReadOnlyFilesAndFolders) {
  WriteFile(At("ro.txt"), "x");
  files.SetReadOnly(At("ro.txt"), true);
  // POSIX lets a read-only file be unlinked when its folder is writable, so the refusal without
  // force, error 70 in the DeleteReadOnlyFile case, is a rule FileSystem adds itself.
  files.DeleteFile(At("ro.txt"), true);
  EXPECT_FALSE(fs::exists(At("ro.txt")));

  WriteFile(At("tree/locked/file.txt"), "x");
  files.SetReadOnly(At("tree/locked/file.txt"), true);
  // Removing an entry needs write permission on the folder that holds it, so the forced delete has
  // to restore that permission on tree/locked before it can remove file.txt.
  fs::permissions(At("tree/locked"), fs::perms::owner_write, fs::perm_options::remove);
  files.DeleteFolder(At("tree"), true);
  EXPECT_FALSE(fs::exists(At("tree")));
}

TEST_F(FileSystemTest, DeleteFolderOfALinkKeepsWhatItPointsTo) {
  WriteFile(At("real/file.txt"), "x");
  fs::create_directory_symlink(At("real"), At("link"));
  files.DeleteFolder(At("link"), true);
  // symlink_status looks at the link itself. A plain exists would follow it, and would also report
  // false for a link left dangling after its target was deleted.
  EXPECT_FALSE(fs::exists(fs::symlink_status(At("link"))));
  EXPECT_TRUE(fs::exists(At("real/file.txt")));
}

// One failing call and the error number it must raise. The table is built before any fixture
// exists, so the call is stored as a function and its paths are worked out when the test runs.
// FileSystem is passed in separately because the fixture's own member is protected.
struct ErrorCase {
  // Also becomes part of the googletest name, so it must be unique in the table and hold only
  // letters, digits or underscores.
  const char* name;
  std::function<void(const FileSystemTest&, const FileSystem&)> act;
  ole::ErrorNumber expected;
};

// Names the case in test listings.
void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

// Uses WithParamInterface instead of TestWithParam because FileSystemTest already derives from
// testing::Test, which must not be inherited twice.
class FileErrorTest : public FileSystemTest, public testing::WithParamInterface<ErrorCase> {};

// Builds the same small tree for each case, runs the case's one action, then checks both the error
// and that the protected files kept their contents.
TEST_P(FileErrorTest, RaisesTheRunTimeError) {
  WriteFile(At("file.txt"), "content");
  WriteFile(At("readonly.txt"), "content");
  files.SetReadOnly(At("readonly.txt"), true);
  WriteFile(At("full/inner.txt"), "x");
  WriteFile(At("locked/inner.txt"), "locked");
  // This file shares the name inner.txt with the one in full but has other text, so copying full
  // over locked runs into a read-only file, and a wrongful overwrite would show.
  files.SetReadOnly(At("locked/inner.txt"), true);
  try {
    GetParam().act(*this, files);
    // FAIL returns from the test body, so the content checks at the end run only after an
    // AutomationError was caught.
    FAIL() << "no error raised";
  } catch (const ole::AutomationError& error) {
    EXPECT_EQ(error.Number(), GetParam().expected) << error.Description();
    EXPECT_FALSE(error.Description().empty());
    EXPECT_FALSE(error.Source().empty());
  }
  // A refused call must leave its source and target as they were; emptying a file before raising
  // would fail here.
  EXPECT_EQ(ReadFile(At("file.txt")), "content");
  EXPECT_EQ(ReadFile(At("readonly.txt")), "content");
  EXPECT_EQ(ReadFile(At("locked/inner.txt")), "locked");
}

using F = const FileSystemTest&;
using S = const FileSystem&;
// The numbers group as follows: 52 for a name no file can have, 53 for a missing file, 58 for a
// target that already exists, 70 for read-only files and copying a file onto itself, 75 for a
// folder in the way, not empty or copied into itself, and 76 for a missing folder or parent. A
// folder given where a source file is wanted counts as a missing file. The 300-character name
// exceeds the 255-byte limit usual for one path component.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileErrorTest,
    testing::Values(
        ErrorCase{"CopyMissingFile", [](F t, S fs) { fs.CopyFile(t.At("none"), t.At("x")); }, 53},
        ErrorCase{"CopyFolderAsFile", [](F t, S fs) { fs.CopyFile(t.At("full"), t.At("x")); }, 53},
        ErrorCase{"CopyIntoMissingFolder",
                  [](F t, S fs) { fs.CopyFile(t.At("file.txt"), t.At("no/where.txt")); }, 76},
        ErrorCase{"CopyOverWithoutOverwrite",
                  [](F t, S fs) { fs.CopyFile(t.At("readonly.txt"), t.At("file.txt"), false); },
                  58},
        ErrorCase{"CopyOverReadOnly",
                  [](F t, S fs) { fs.CopyFile(t.At("file.txt"), t.At("readonly.txt")); }, 70},
        ErrorCase{"CopyOntoItself",
                  [](F t, S fs) { fs.CopyFile(t.At("file.txt"), t.At("file.txt")); }, 70},
        ErrorCase{"CopyFolderMissing", [](F t, S fs) { fs.CopyFolder(t.At("none"), t.At("x")); },
                  76},
        ErrorCase{"CopyFolderIntoItself",
                  [](F t, S fs) { fs.CopyFolder(t.At("full"), t.At("full/Backup")); }, 75},
        ErrorCase{"CopyFolderOverReadOnlyFile",
                  [](F t, S fs) { fs.CopyFolder(t.At("full"), t.At("locked")); }, 70},
        ErrorCase{"CopyFolderWithoutOverwrite",
                  [](F t, S fs) {
                    // This copy is meant to succeed and creates the target that the second call
                    // must refuse to overwrite.
                    fs.CopyFolder(t.At("full"), t.At("copy"));
                    fs.CopyFolder(t.At("full"), t.At("copy"), false);
                  },
                  58},
        ErrorCase{"DeleteMissingFile", [](F t, S fs) { fs.DeleteFile(t.At("none")); }, 53},
        ErrorCase{"DeleteReadOnlyFile", [](F t, S fs) { fs.DeleteFile(t.At("readonly.txt")); }, 70},
        ErrorCase{"DeleteMissingFolder", [](F t, S fs) { fs.DeleteFolder(t.At("none")); }, 76},
        ErrorCase{"DeleteFolderHoldingReadOnly", [](F t, S fs) { fs.DeleteFolder(t.At("locked")); },
                  70},
        ErrorCase{"RemoveFolderNotEmpty", [](F t, S fs) { fs.RemoveFolder(t.At("full")); }, 75},
        ErrorCase{"RemoveMissingFolder", [](F t, S fs) { fs.RemoveFolder(t.At("none")); }, 76},
        ErrorCase{"CreateExistingFolder", [](F t, S fs) { fs.CreateFolder(t.At("full")); }, 58},
        ErrorCase{"CreateFolderOverFile", [](F t, S fs) { fs.CreateFolder(t.At("file.txt")); }, 58},
        ErrorCase{"CreateFolderWithoutParent", [](F t, S fs) { fs.CreateFolder(t.At("a/b")); }, 76},
        ErrorCase{"CreateFolderPathThroughFile",
                  [](F t, S fs) { fs.CreateFolderPath(t.At("file.txt/sub")); }, 76},
        ErrorCase{"ProbeWildcardName", [](F t, S fs) { fs.CreateEmptyFile(t.At("a*b.kxd")); }, 52},
        ErrorCase{"ProbeQuestionMark", [](F t, S fs) { fs.CreateEmptyFile(t.At("a?.kxd")); }, 52},
        ErrorCase{"ProbeControlCharacter", [](F t, S fs) { fs.CreateEmptyFile(t.At("a\x01.kxd")); },
                  52},
        ErrorCase{"ProbeEmptyName", [](F, S fs) { fs.CreateEmptyFile(""); }, 52},
        ErrorCase{"ProbeTooLong",
                  [](F t, S fs) { fs.CreateEmptyFile(t.At(std::string(300, 'n'))); }, 52},
        ErrorCase{"ProbeInMissingFolder",
                  [](F t, S fs) { fs.CreateEmptyFile(t.At("no/probe.kxd")); }, 76},
        ErrorCase{"ProbeOnFolder", [](F t, S fs) { fs.CreateEmptyFile(t.At("full")); }, 75},
        ErrorCase{"ReadOnlyOfMissing", [](F t, S fs) { fs.SetReadOnly(t.At("none"), true); }, 53}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

TEST_F(FileSystemTest, ErrorDescriptionNamesThePath) {
  try {
    files.DeleteFile(At("none.kxd"));
    FAIL();
  } catch (const ole::AutomationError& error) {
    // The path must appear just as the caller passed it, and the source must name the public
    // method that was called.
    EXPECT_EQ(error.Description(), "File not found: " + At("none.kxd"));
    EXPECT_EQ(error.Source(), "FileSystem::DeleteFile");
  }
}

struct ListCase {
  const char* name;
  // Joined directly to "list", so each pattern brings its own leading slash.
  const char* pattern;  // below the test folder
  // Kinds to list in addition to ordinary files; 0 asks for ordinary files alone.
  std::uint32_t attributes;
  // Compared as a sequence, so the order counts as well as the names. The second member is true
  // for a folder.
  std::vector<DirectoryEntry> expected;
};

// Names the case in test listings.
void PrintTo(const ListCase& c, std::ostream* out) { *out << c.name; }

class Listing : public FileSystemTest, public testing::WithParamInterface<ListCase> {};

TEST_P(Listing, FindsTheMatchingEntriesInNameOrder) {
  for (const char* name : {"a.kxt", "b.kxt", "c.kxd", "Drawing1.kxd", "Drawing2.kxs",
                           "Drawing10.kxd", ".hidden.kxt", "Ärger.kxt"})
    WriteFile(At(std::string("list/") + name), "");
  fs::create_directories(At("list/Project1"));
  // A folder whose name looks like a file's: "*.kxt" matches it, but it may be listed only when
  // folders are asked for.
  fs::create_directories(At("list/sub.kxt"));
  EXPECT_EQ(
      files.ListDirectory(At(std::string("list") + GetParam().pattern), GetParam().attributes),
      GetParam().expected);
}

const std::uint32_t kDir = winsys::kAttrDirectory;
const std::uint32_t kHidden = winsys::kAttrHidden;
// The expected order is by byte value: capitals come before small letters, "Drawing1.kxd" before
// "Drawing10.kxd" because "." sorts below "0", and "Ärger.kxt" last because its UTF-8 form starts
// above the ASCII range. Hidden files stay out unless requested, even for "/" and "*.*". A missing
// folder gives an empty list, not an error.
INSTANTIATE_TEST_SUITE_P(
    Patterns, Listing,
    testing::Values(ListCase{"Extension", "/*.kxt", 0, {{"a.kxt"}, {"b.kxt"}, {"Ärger.kxt"}}},
                    ListCase{"ExtensionWithFolders",
                             "/*.kxt",
                             kDir,
                             {{"a.kxt"}, {"b.kxt"}, {"sub.kxt", true}, {"Ärger.kxt"}}},
                    ListCase{"NumberedName", "/Drawing1.kx*", 0, {{"Drawing1.kxd"}}},
                    ListCase{
                        "OneCharacter", "/Drawing?.kx*", 0, {{"Drawing1.kxd"}, {"Drawing2.kxs"}}},
                    ListCase{"OneLetterBeyondAscii", "/?rger.kxt", 0, {{"Ärger.kxt"}}},
                    ListCase{"LetterCaseCounts", "/*.KXT", 0, {}},
                    ListCase{"FolderByNameWithDirectory", "/Project1", kDir, {{"Project1", true}}},
                    ListCase{"FolderByNameWithoutDirectory", "/Project1", 0, {}},
                    ListCase{"EverythingInAFolder",
                             "/",
                             kDir,
                             {{"Drawing1.kxd"},
                              {"Drawing10.kxd"},
                              {"Drawing2.kxs"},
                              {"Project1", true},
                              {"a.kxt"},
                              {"b.kxt"},
                              {"c.kxd"},
                              {"sub.kxt", true},
                              {"Ärger.kxt"}}},
                    ListCase{"HiddenWhenAsked",
                             "/*.kxt",
                             kHidden,
                             {{".hidden.kxt"}, {"a.kxt"}, {"b.kxt"}, {"Ärger.kxt"}}},
                    ListCase{"StarDotStarIsEverything",
                             "/*.*",
                             0,
                             {{"Drawing1.kxd"},
                              {"Drawing10.kxd"},
                              {"Drawing2.kxs"},
                              {"a.kxt"},
                              {"b.kxt"},
                              {"c.kxd"},
                              {"Ärger.kxt"}}},
                    ListCase{"MissingFolder", "/none/*.kxt", kDir, {}},
                    ListCase{"NoMatch", "/Project2", kDir, {}}),
    [](const testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

TEST(Wildcards, Match) {
  const struct {
    const char* name;
    const char* pattern;
    bool matches;
  } cases[] = {{"Drawing12.kxd", "Drawing1*.kx*", true},
               {"Drawing1", "Drawing1*.kx*", false},
               {"aXbYbZc", "a*b*c", true},
               {"abc", "a*b*c*", true},
               {"ab", "a?b", false},
               {"a.b", "a?b", true},
               {"", "*", true},
               {"", "?", false},
               {"ÄÖ", "??", true},
               {"x.kxs", "*.kx?", true},
               {"x.kx", "*.kx?", false},
               {"README", "*.*", true}};
  for (const auto& c : cases)
    EXPECT_EQ(FileSystem::MatchesPattern(c.name, c.pattern), c.matches)
        << c.name << " ~ " << c.pattern;
}

TEST_F(FileSystemTest, AttributesOfFilesFoldersAndDotFiles) {
  WriteFile(At("plain.txt"), "");
  WriteFile(At(".dot"), "");
  fs::create_directory(At("dir"));
  // A missing path is reported through the return value here, whereas SetReadOnly raises 53 for
  // one.
  EXPECT_EQ(files.GetFileAttributes(At("none")), winsys::kInvalidFileAttributes);
  EXPECT_EQ(files.GetFileAttributes(At("plain.txt")), winsys::kAttrNormal);
  // The leading dot alone makes a file hidden, and the normal flag is then absent rather than
  // combined with it.
  EXPECT_EQ(files.GetFileAttributes(At(".dot")), winsys::kAttrHidden);
  EXPECT_EQ(files.GetFileAttributes(At("dir")), winsys::kAttrDirectory);
  files.SetReadOnly(At("plain.txt"), true);
  // Masked so that the test settles the read-only bit and leaves the other bits open.
  EXPECT_EQ(files.GetFileAttributes(At("plain.txt")) & winsys::kAttrReadOnly,
            winsys::kAttrReadOnly);
  files.SetReadOnly(At("plain.txt"), false);
  EXPECT_EQ(files.GetFileAttributes(At("plain.txt")), winsys::kAttrNormal);
}

TEST_F(FileSystemTest, ProbeFileIsCreatedEmptyAndDeletedAgain) {
  files.CreateEmptyFile(At("probe.kxd"));
  EXPECT_TRUE(fs::exists(At("probe.kxd")));
  // Checks the size as well, since existence alone would not show that nothing was written.
  EXPECT_EQ(fs::file_size(At("probe.kxd")), 0u);
  files.DeleteFile(At("probe.kxd"));
  EXPECT_FALSE(fs::exists(At("probe.kxd")));
}

}  // namespace
