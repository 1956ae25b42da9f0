// Reads an xlsx workbook file into memory: the zip archive through minizip,
// its parts through pugixml. What is read: the sheets in their order, their
// cells (shared and inline strings, numbers, Booleans, errors as their text,
// formulas with their last result) and which sheet is active. Formatting,
// charts and pictures are not read, so a workbook saved again loses them.
#pragma once

#include <string>

#include "Spreadsheet/SheetData.h"

namespace spreadsheet {

class XlsxReader {
 public:
  // Raises the spreadsheet error naming the file when it is missing, cannot
  // be read, or is no xlsx workbook.
  static WorkbookData Read(const std::string& path);
};

}  // namespace spreadsheet
