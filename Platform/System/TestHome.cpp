/*
 * Gives a test a private home by swapping the process-wide KESMAR_HOME, so two of these may
 * overlap only when nested, the inner one destroyed first.
 */
#include "TestHome.h"

#include <stdlib.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace winsys {

TestHome::TestHome() {
  if (const char* home = std::getenv("KESMAR_HOME")) previous_ = home;
  std::string pattern = (std::filesystem::temp_directory_path() / "kesmar-home-XXXXXX").string();
  // mkdtemp fills in the six X characters in place, so pattern holds the real folder name only
  // after this call.
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("TestHome: cannot make a folder from " + pattern);
  path_ = pattern;
  ::setenv("KESMAR_HOME", path_.c_str(), 1);
}

TestHome::~TestHome() {
  if (previous_) {
    ::setenv("KESMAR_HOME", previous_->c_str(), 1);
  } else {
    ::unsetenv("KESMAR_HOME");
  }
  // Read-only files and folders that a test left behind are removed as well.
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(path_, error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    // Owner rights are added before increment opens the folder to descend into it.
    if (it->is_directory(error))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, error);
  }
  std::filesystem::remove_all(path_, error);
}

}  // namespace winsys
