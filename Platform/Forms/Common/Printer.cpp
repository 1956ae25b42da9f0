/*
 * Gives out the default printer's name and records jobs in the order they are submitted; both
 * raise the same error while that name is empty.
 */
#include "Forms/Common/Printer.h"

#include "Forms/Common/ToolkitErrors.h"

namespace forms {

namespace {
[[noreturn]] void RaiseNoPrinter(const char* source) {
  ole::Raise(err::kNoDefaultPrinter, source,
             "Problem getting printer information from the system. Make sure the printer is set "
             "up correctly.");
}
}  // namespace

std::string Printer::DeviceName() const {
  if (defaultName_.empty()) RaiseNoPrinter("Printer::DeviceName");
  return defaultName_;
}

void Printer::Submit(PrintJob job) {
  if (defaultName_.empty()) RaiseNoPrinter("Printer::Submit");
  // A job that already names a device keeps it.
  if (job.printer.empty()) job.printer = defaultName_;
  jobs_.push_back(std::move(job));
}

}  // namespace forms
