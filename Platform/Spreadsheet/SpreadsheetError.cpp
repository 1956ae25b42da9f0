/*
 * Passes the caller's source and description on to ole::Raise under one fixed number.
 */
#include "Spreadsheet/SpreadsheetError.h"

namespace spreadsheet {

void RaiseSpreadsheetError(std::string_view source, std::string_view description) {
  ole::Raise(kSpreadsheetError, source, description);
}

}  // namespace spreadsheet
