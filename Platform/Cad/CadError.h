// The errors the CAD converter raises: one number for a file it cannot read
// (a DWG drawing, a file that is not DXF, a truncated or mangled one, a block
// that inserts itself) and the run-time number for a bad argument, each with
// a description that says what is wrong and where reading stopped.
#pragma once

#include <string_view>

#include "Automation/AutomationError.h"

namespace cad {

constexpr ole::ErrorNumber kCadFileError = ole::ObjectError(0x1101);

[[noreturn]] void RaiseFileError(std::string_view source, std::string_view description);
[[noreturn]] void RaiseArgumentError(std::string_view source, std::string_view description);

}  // namespace cad
