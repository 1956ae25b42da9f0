// SessionName: this process as the platform's lock files name their holder,
// "user on machine, process N". A process kept out by a lock tells the user
// who holds it; one that meets a lock naming itself knows the lock is its own.
#pragma once

#include <string>

namespace ole {

std::string SessionName();

}  // namespace ole
