// Reads back a workbook file with readers that are not ours, so a test sees
// what a user's spreadsheet program sees: openpyxl (the system's python3)
// and LibreOffice's headless converter, run with a profile folder of its own.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace testsupport {

// What openpyxl reads of a workbook, one entry per non-empty cell and per
// column given a width:
//   "active"          -> the active sheet's name
//   "Sheet1!A1"       -> "str|Pumps|bold|10" (type, value, "bold" or "", font size)
//   "Sheet1!width B"  -> "12.7109375"
// An entry "error" holds openpyxl's message when it cannot read the file.
std::map<std::string, std::string> ReadWithOpenpyxl(const std::filesystem::path& workbook);

// Runs a python3 script (openpyxl at hand) with the workbook's path as its
// argument, to make a workbook as another program writes it; false when it fails.
bool RunPython(const std::string& script, const std::filesystem::path& workbook);

// The active sheet converted to CSV by LibreOffice; the profile and the
// output go to `scratch`. Empty when the conversion produced nothing.
std::string ConvertToCsv(const std::filesystem::path& workbook, const std::filesystem::path& scratch);

}  // namespace testsupport
