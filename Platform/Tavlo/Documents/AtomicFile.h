// AtomicFile: writes a whole file so that readers see the old file or the new
// one, never half of one: the bytes go to a temporary file beside the target,
// which is flushed and then renamed over it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

class AtomicFile {
 public:
  // Raises kErrorWriteFailed (the target is left as it was) when the file cannot be written.
  static void Write(const std::string& path, std::string_view bytes);
  // The same of a file whose bytes are `parts` one after another.
  static void Write(const std::string& path, const std::vector<std::string_view>& parts);
  // The whole file; raises kErrorFileNotFound when it cannot be read.
  static std::string Read(const std::string& path);
};

}  // namespace tavlo
