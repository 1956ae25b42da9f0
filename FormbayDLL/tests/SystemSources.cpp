/*
 * Finds the system's source files below a root fixed at build time, reads a file whole as bytes,
 * and keeps a scratch file on disk for as long as its object lives.
 */
#include "SystemSources.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace formbay::test {

namespace fs = std::filesystem;

const fs::path& SourceRoot() {
  static const fs::path root(KESMAR_SOURCE_ROOT);
  return root;
}

std::string ReadSource(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<fs::path> SystemSources(std::initializer_list<const char*> folders,
                                    std::initializer_list<const char*> extensions) {
  std::vector<fs::path> sources;
  for (const char* folder : folders) {
    for (const auto& entry : fs::recursive_directory_iterator(SourceRoot() / folder)) {
      const fs::path& path = entry.path();
      const std::string ext = path.extension().string();
      if (!entry.is_regular_file() || path.string().find("/tests/") != std::string::npos) continue;
      if (std::find(extensions.begin(), extensions.end(), ext) != extensions.end()) sources.push_back(path);
    }
  }
  // Directory iteration gives no set order, so sorting keeps the result the same from run to run.
  std::sort(sources.begin(), sources.end());
  return sources;
}

ScratchSource::ScratchSource(const std::string& name, const std::string& text)
    : path_(fs::temp_directory_path() / name) {
  // The unnamed stream closes at the end of this statement, so the text is on disk before a test
  // reads it.
  std::ofstream(path_, std::ios::binary) << text;
}

ScratchSource::~ScratchSource() {
  // Taking an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  fs::remove(path_, ignored);
}

}  // namespace formbay::test
