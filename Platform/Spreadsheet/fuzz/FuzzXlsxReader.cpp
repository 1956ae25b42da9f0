// Feeds arbitrary bytes to the workbook reader as the content of a file. A
// file is either read whole or refused with the spreadsheet error; what was
// read must save again without fault.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Automation/AutomationError.h"
#include "Spreadsheet/SpreadsheetError.h"
#include "Spreadsheet/XlsxReader.h"
#include "Spreadsheet/XlsxWriter.h"

namespace {

// The folder of the run's input and output files, removed when the run ends.
struct ScratchFolder {
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-xlsx-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) __builtin_trap();
    path = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

const std::filesystem::path& Folder() {
  static const ScratchFolder folder;
  return folder.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = (Folder() / "input.xlsx").string();
  if (std::FILE* file = std::fopen(input.c_str(), "wb")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  spreadsheet::WorkbookData workbook;
  try {
    workbook = spreadsheet::XlsxReader::Read(input);
  } catch (const ole::AutomationError& error) {
    if (error.Number() != spreadsheet::kSpreadsheetError) __builtin_trap();
    return 0;
  }
  try {
    spreadsheet::XlsxWriter::Write(workbook, (Folder() / "output.xlsx").string(), "fuzz");
  } catch (const ole::AutomationError& error) {
    // A sheet name or text the format refuses is reported, never written half.
    if (error.Number() != spreadsheet::kSpreadsheetError) __builtin_trap();
  }
  return 0;
}
