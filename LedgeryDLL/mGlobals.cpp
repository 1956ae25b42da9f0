/*
 * Holds the library's shared references and the guarded ways to reach them. LocNames, Ledgery and
 * ProjectModel raise while their reference is null, whereas LogItem quietly returns, so failures
 * can be reported before the shared services are set.
 */
#include "LedgeryDLL/mGlobals.h"

#include "Automation/AutomationError.h"
#include "CorvaDLL/CLocNames.h"
#include "CorvaDLL/CProcessGlobals.h"

// Declared outside the namespace on purpose of linkage: a definition inside ledgery would be a
// different function.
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

IProjectModel& ProjectModel() {
  if (!gProjectModel) ole::Raise(ole::rt::kObjectNotSet, "Ledgery");
  return *gProjectModel;
}

const ole::StringTable& LedgeryStringTable() {
  // Built on the first call and kept, so its use does not depend on the order in which globals are
  // initialized.
  static const ole::StringTable table(LedgeryStrings());
  return table;
}

std::string LoadResString(std::int32_t row) { return LedgeryStringTable().Load(row); }

void LogItem(std::int32_t logType, std::string_view text, std::string_view details) {
  if (gGlobals) gGlobals->LogItem(logType, text, details);
}

void LogAndRaiseWithCause(std::int32_t row, std::string_view source, std::string_view text,
                          const std::exception& cause) {
  // Logging comes first because the raise below leaves the function.
  LogItem(KSLogTypeError, text, ole::CauseDetails(source, cause));
  ole::RaiseWithCause(ole::ObjectError(row), source, text, cause);
}

}  // namespace ledgery
