/*
 * Redirects the log by changing an environment variable for the whole process, and restores it on
 * destruction. Each query reads the file again from the start, and a mark is just the number of
 * leading entries to leave out.
 */
#include "TestSupport/LogCapture.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace testsupport {

std::string Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    // Consuming the next character here keeps an escaped backslash followed by "n" as those two
    // characters, not a line break.
    const char next = text[++i];
    out += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
  }
  return out;
}

LogCapture::LogCapture(std::filesystem::path file) : file_(std::move(file)) {
  if (const char* log = std::getenv("KESMAR_LOG")) previous_ = log;
  ::setenv("KESMAR_LOG", file_.c_str(), 1);
}

LogCapture::~LogCapture() {
  if (previous_) {
    ::setenv("KESMAR_LOG", previous_->c_str(), 1);
  } else {
    ::unsetenv("KESMAR_LOG");
  }
}

std::vector<LogEntry> LogCapture::All() const {
  std::vector<LogEntry> entries;
  std::ifstream in(file_);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t a = line.find('\t');
    const std::size_t b = line.find('\t', a + 1);
    // For "1", tab, "ab", tab, "c" the tabs are at 1 and 4: the text is 2 characters from 2, the
    // details start at 5.
    entries.push_back({std::stoi(line.substr(0, a)), Unescape(line.substr(a + 1, b - a - 1)),
                       Unescape(line.substr(b + 1))});
  }
  return entries;
}

std::vector<LogEntry> LogCapture::Entries() const {
  std::vector<LogEntry> entries = All();
  // The smaller of the two counts keeps the erase in range if the file now holds fewer entries
  // than when it was marked.
  entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(std::min(mark_, entries.size())));
  return entries;
}

std::vector<std::string> LogCapture::Texts() const {
  std::vector<std::string> texts;
  for (const LogEntry& entry : Entries()) texts.push_back(entry.text);
  return texts;
}

void LogCapture::Mark() { mark_ = All().size(); }

}  // namespace testsupport
