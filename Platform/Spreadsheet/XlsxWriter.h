// Writes a workbook held in memory to an xlsx file through libxlsxwriter.
// The file is written beside its final place under a temporary name and
// renamed over it only when it is complete, so a save that fails leaves an
// existing file as it was and no partial file behind.
#pragma once

#include <string>
#include <string_view>

#include "Spreadsheet/SheetData.h"

namespace spreadsheet {

class XlsxWriter {
 public:
  // Raises the spreadsheet error naming the file when it cannot be written;
  // `source` names the member that saves ("Workbook.SaveAs").
  static void Write(const WorkbookData& workbook, const std::string& path, std::string_view source);
};

}  // namespace spreadsheet
