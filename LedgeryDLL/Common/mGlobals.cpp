#include "LedgeryDLL/Common/mGlobals.h"

#include "Automation/AutomationError.h"
#include "CorvaDLL/CLocNames.h"
#include "CorvaDLL/CProcessGlobals.h"

std::string_view LedgeryStrings();

namespace ledgery {

std::shared_ptr<IProjectModel> gProjectModel;
std::shared_ptr<corva::CCommandHandler> gCmdHandler;
std::shared_ptr<corva::CProcessGlobals> gGlobals;
std::shared_ptr<tavlo::TavloApplication> gAppTavlo;
std::shared_ptr<corva::CAppContext> gAppContext;
std::shared_ptr<corva::CLocNames> gLocNames;
std::shared_ptr<corva::CProgressBar> gProgressBar;
std::shared_ptr<winsys::FileSystem> gFileSystem;
CLedgery* gLedgery = nullptr;
ITagFormatSource* gTagFormatSource = nullptr;
std::shared_ptr<dao::DBEngine> gDbEngine;
bool gSolutionTerminating = false;

const corva::CLocNames& LocNames() {
  if (!gLocNames) ole::Raise(ole::rt::kObjectNotSet, "Ledgery");
  return *gLocNames;
}

CLedgery& Ledgery() {
  if (gLedgery == nullptr) ole::Raise(ole::rt::kObjectNotSet, "Ledgery");
  return *gLedgery;
}

ITagFormatSource& TagFormatSource() {
  if (gTagFormatSource == nullptr) ole::Raise(ole::rt::kObjectNotSet, "Ledgery");
  return *gTagFormatSource;
}

IProjectModel& ProjectModel() {
  if (!gProjectModel) ole::Raise(ole::rt::kObjectNotSet, "Ledgery");
  return *gProjectModel;
}

const ole::StringTable& LedgeryStringTable() {
  static const ole::StringTable table(LedgeryStrings());
  return table;
}

std::string LoadResString(std::int32_t row) { return LedgeryStringTable().Load(row); }

void LogItem(std::int32_t logType, std::string_view text, std::string_view details) {
  if (gGlobals) gGlobals->LogItem(logType, text, details);
}

std::string ErrorLines(const std::exception& error) {
  constexpr std::string_view kCrLf = "\r\n";
  const auto* automation = dynamic_cast<const ole::AutomationError*>(&error);
  if (automation == nullptr) return "Err.Description = " + std::string(error.what());
  return "Err.Number = " + std::to_string(automation->Number()) + std::string(kCrLf) +
         "Err.Source = " + automation->Source() + std::string(kCrLf) +
         "Err.Description = " + automation->Description();
}

void RaiseWithCause(std::int32_t row, std::string_view source, std::string_view text,
                    const std::exception& cause) {
  const std::string lines = ErrorLines(cause);
  LogItem(KSLogTypeError, text, std::string(source) + "\r\n" + lines);
  ole::Raise(ole::ObjectError(row), source, std::string(text) + "\r\n" + lines);
}

}  // namespace ledgery
