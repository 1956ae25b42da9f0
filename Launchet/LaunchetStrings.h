// The launcher's string table; its rows are named in "Launchet/LaunchetRows.h".
#pragma once

#include <cstdint>
#include <string>

#include "Launchet/LaunchetRows.h"

namespace launchet {

std::string LauncherText(std::int32_t row);

}  // namespace launchet
