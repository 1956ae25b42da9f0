/*
 * Joins the user's login name, the host name and the process id, with fixed words where a name
 * cannot be read.
 */
#include "SessionName.h"

#include <pwd.h>
#include <unistd.h>

namespace ole {

std::string SessionName() {
  std::string user;
  if (const passwd* entry = ::getpwuid(::getuid())) user = entry->pw_name;
  char machine[256] = {};
  ::gethostname(machine, sizeof machine - 1);
  return (user.empty() ? "a user" : user) + " on " + (machine[0] ? machine : "this machine") +
         ", process " + std::to_string(::getpid());
}

}  // namespace ole
