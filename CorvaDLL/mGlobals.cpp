#include "mGlobals.h"

#include "System/LogFile.h"

namespace corva {

std::shared_ptr<tavlo::TavloApplication> gTavloApp;
std::shared_ptr<CCommandHandler> gCommandHandler;
std::shared_ptr<CProcessGlobals> gGlobals;
ole::DispatchPtr gDatabase;
ICoreProjectPtr gProject;
ole::DispatchPtr gDrawings;
ole::DispatchPtr gDialogs;
ole::DispatchPtr gMenu;
ole::DispatchPtr gExplorer;
ole::DispatchPtr gDSNav;
std::shared_ptr<CEventSink> gEventSink;
std::shared_ptr<ole::Dictionary> gOpenScopes;

void LogItem(std::int32_t logType, std::string_view logText, std::string_view logDetails) {
  winsys::AppendLogEntry(logType, logText, logDetails);
}

}  // namespace corva

namespace corva {
tavlo::TavloApplication& Host() {
  if (!gTavloApp) ole::Raise(ole::rt::kObjectNotSet, "Kesmar", "No host application is attached.");
  return *gTavloApp;
}
}  // namespace corva
