/*
 * Works out the per-user folder from the environment, falling back step by step, and returns just
 * the path without creating the folder.
 */
#include "KesmarHome.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace winsys {

std::filesystem::path KesmarHome() {
  // An empty variable counts as unset.
  if (const char* home = std::getenv("KESMAR_HOME"); home != nullptr && *home != '\0') return home;
  std::filesystem::path user;
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    user = home;
  } else if (const passwd* entry = getpwuid(getuid());
             entry != nullptr && entry->pw_dir != nullptr) {
    user = entry->pw_dir;
  } else {
    user = std::filesystem::temp_directory_path();
  }
  return user / ".local" / "share" / "kesmar";
}

}  // namespace winsys
