// The printers of the headless machine: the name of the default printer
// (none when empty) and the jobs sent to it, kept so a test or a session can
// read what was printed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace forms {

struct PrintJob {
  std::string printer;      // device that got the job
  std::string document;     // what was printed (a document name)
  std::int32_t copies = 1;  // number of copies asked for
  std::string content;      // a description of the pages, as the sender gives it
};

class Printer {
 public:
  // The default printer's device name; raises 484 when there is none.
  std::string DeviceName() const;
  bool HasDefault() const { return !defaultName_.empty(); }
  void SetDefault(std::string_view name) { defaultName_ = std::string(name); }

  // Sends a job to the default printer (raises 484 when there is none) and
  // keeps it.
  void Submit(PrintJob job);
  const std::vector<PrintJob>& Jobs() const { return jobs_; }
  void ClearJobs() { jobs_.clear(); }

 private:
  std::string defaultName_ = "Headless Printer";
  std::vector<PrintJob> jobs_;
};

}  // namespace forms
