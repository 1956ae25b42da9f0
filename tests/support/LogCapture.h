// The system's log as a test reads it: KESMAR_LOG pointed at a file of the
// test's own for as long as the capture lives, and the entries written to it
// read back. Each line of the file is "<type>\t<text>\t<details>" with line
// breaks, tabs and backslashes escaped (see CorvaDLL/CProcessGlobals.h).
//
//   testsupport::LogCapture log(home.Path() / "kesmar.log");
//   ... the code under test logs ...
//   EXPECT_EQ(log.Entries().back().text, "Unable to open database file.");
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

struct LogEntry {
  std::int32_t type;  // KSLogTypes
  std::string text;
  std::string details;
  bool operator==(const LogEntry&) const = default;
};

// How a test's failure message shows an entry: {type, "text", "details"}.
inline void PrintTo(const LogEntry& entry, std::ostream* out) {
  *out << "{" << entry.type << ", \"" << entry.text << "\", \"" << entry.details << "\"}";
}

// A text of the log file with its escapes undone ("\n", "\r", "\t", and a
// backslash before any other character stands for that character).
std::string Unescape(std::string_view text);

class LogCapture {
 public:
  explicit LogCapture(std::filesystem::path file);
  ~LogCapture();  // KESMAR_LOG as it was before
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::filesystem::path& File() const { return file_; }
  // The entries written since the capture began, or since the last Mark().
  std::vector<LogEntry> Entries() const;
  std::vector<std::string> Texts() const;
  // Entries written so far are not returned any more (a bench's own set-up).
  void Mark();

 private:
  std::vector<LogEntry> All() const;

  std::filesystem::path file_;
  std::optional<std::string> previous_;  // KESMAR_LOG before, if it was set
  std::size_t mark_ = 0;
};

}  // namespace testsupport
