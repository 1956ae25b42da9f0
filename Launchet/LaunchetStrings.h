// The launcher's string table (rows 1 to 8).
#pragma once

#include <cstdint>
#include <string>

namespace launchet {

enum LauncherRow : std::int32_t {
  kRowSolutionName = 1,
  kRowEmbedded = 2,
  kRowStartError = 3,
  kRowArgsUnrecognised = 4,
  kRowException = 5,
  kRowAutomation = 6,
  kRowAlreadyRunning = 7,
  kRowRegister = 8,
};

std::string LauncherText(std::int32_t row);

}  // namespace launchet
