// The menu numbers of the solution menu and the commands they send.
#pragma once

#include <cstdint>
#include <span>

namespace launchet {

struct LaunchCmd {
  std::int32_t menuNumber;  // the number the solution menu passes as "/CMD="
  std::int32_t command;     // the system's command number
  std::int32_t priority;    // every menu command runs at once
};

std::span<const LaunchCmd> LaunchCmdTable();

// The first row for a menu number; an unlisted number gives command -1 at priority 0.
LaunchCmd LookUpMenuCommand(std::int32_t menuNumber);

constexpr std::int32_t kMenuSolutionTerminate = 4023;

}  // namespace launchet
