/*
 * Hands workbooks to outside programs through the shell and collects what they make of them.
 * ReadWithOpenpyxl parses the lines a Python script prints, RunPython looks only at the exit
 * status, and ConvertToCsv reads the file the converter leaves behind. Paths and scripts pass
 * through Quoted so the shell takes each as one word.
 */
#include "TestSupport/WorkbookProbe.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace testsupport {
namespace {

namespace fs = std::filesystem;

// Prints one "key, tab, value" line per entry. An exception becomes an "error" line with its
// newlines flattened, since the reader splits the output by line.
constexpr const char* kDescribe = R"(
import sys
try:
    import openpyxl
    book = openpyxl.load_workbook(sys.argv[1])
except Exception as error:
    print("error\t" + str(error).replace("\n", " "))
    sys.exit(0)
print("active\t" + book.active.title)
for sheet in book.worksheets:
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            font = cell.font
            print("%s!%s\t%s|%s|%s|%g" % (sheet.title, cell.coordinate, type(cell.value).__name__,
                  cell.value, "bold" if font.b else "", font.sz or 0))
    for letter, dimension in sheet.column_dimensions.items():
        if dimension.customWidth:
            print("%s!width %s\t%r" % (sheet.title, letter, dimension.width))
)";

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  // A single quote can't stand inside single quotes, so it closes them, adds an escaped quote and
  // reopens them: it's becomes 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string Run(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    ::pclose(pipe);
  }
  return output;
}

}  // namespace

std::map<std::string, std::string> ReadWithOpenpyxl(const fs::path& workbook) {
  const std::string output = Run(std::string(KESMAR_PYTHON3) + " -c " + Quoted(kDescribe) + " " +
                                 Quoted(workbook.string()));
  std::map<std::string, std::string> entries;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    const auto tab = line.find('\t');
    // Splits at the first tab, so later tabs stay in the value; a line without one is dropped.
    if (tab != std::string::npos) entries[line.substr(0, tab)] = line.substr(tab + 1);
  }
  // Covers a run that printed nothing usable, for example when python3 did not start, so the map
  // is never empty.
  if (entries.empty()) entries["error"] = "openpyxl gave nothing: " + output;
  return entries;
}

bool RunPython(const std::string& script, const fs::path& workbook) {
  const std::string command =
      std::string(KESMAR_PYTHON3) + " -c " + Quoted(script) + " " + Quoted(workbook.string()) + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

std::string ConvertToCsv(const fs::path& workbook, const fs::path& scratch) {
  fs::create_directories(scratch / "profile");
  Run(std::string(KESMAR_SOFFICE) + " -env:UserInstallation=file://" + Quoted((scratch / "profile").string()) +
      " --headless --convert-to csv --outdir " + Quoted(scratch.string()) + " " + Quoted(workbook.string()));
  // The converter names its output after the workbook: pumps.xlsx becomes pumps.csv in `scratch`.
  // If that can't be opened, the text stays empty.
  std::ifstream in(scratch / (workbook.stem().string() + ".csv"), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace testsupport
