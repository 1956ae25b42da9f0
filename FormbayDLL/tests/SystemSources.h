// The system's own source files, for the tests that check what its code
// writes into the host (cell addresses, formula functions) by reading it.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace formbay::test {

// The root of the sources the build was made from.
const std::filesystem::path& SourceRoot();
// A file's text, whole.
std::string ReadSource(const std::filesystem::path& path);
// The files of the folders (below the root) with one of the extensions,
// tests left out.
std::vector<std::filesystem::path> SystemSources(std::initializer_list<const char*> folders,
                                                 std::initializer_list<const char*> extensions);

// A file of the test's own in the temporary folder, for showing what a scan
// finds in a text; removed again with the object.
class ScratchSource {
 public:
  ScratchSource(const std::string& name, const std::string& text);
  ~ScratchSource();
  ScratchSource(const ScratchSource&) = delete;
  ScratchSource& operator=(const ScratchSource&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace formbay::test
