// The one error the spreadsheet stand-in raises for what it cannot do (a file
// that cannot be read or written, a cell outside the sheet): number 1004, as
// the application raises its own failures, with a description that names the
// file or the cell concerned.
#pragma once

#include <string_view>

#include "Automation/AutomationError.h"

namespace spreadsheet {

constexpr ole::ErrorNumber kSpreadsheetError = 1004;

[[noreturn]] void RaiseSpreadsheetError(std::string_view source, std::string_view description);

}  // namespace spreadsheet
