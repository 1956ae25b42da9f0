// mGlobals: the library-wide references of the system core. Each holds one
// object for the life of the system (one system per process): the system
// object fills them when it is made and when the solution starts, and lets
// them go in a fixed order when it ends. Private to the core library.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "Automation/Dictionary.h"
#include "Automation/Dispatch.h"
#include "ICoreProject.h"

namespace tavlo {
class TavloApplication;
}

namespace corva {

class CCommandHandler;
class CProcessGlobals;
class CEventSink;

extern std::shared_ptr<tavlo::TavloApplication> gTavloApp;  // the host (host attach)
extern std::shared_ptr<CCommandHandler> gCommandHandler;
extern std::shared_ptr<CProcessGlobals> gGlobals;
extern ole::DispatchPtr gDatabase;  // CLedgery
extern ICoreProjectPtr gProject;    // cProject, as CLedgery.Project gives it
extern ole::DispatchPtr gDrawings;  // CSheetry
extern ole::DispatchPtr gDialogs;   // CFormbay
extern ole::DispatchPtr gMenu;      // CProcessMenu
extern ole::DispatchPtr gExplorer;  // CProcessExplorer
extern ole::DispatchPtr gDSNav;     // CProcessDSNav
extern std::shared_ptr<CEventSink> gEventSink;
// The host scopes the solution opened whose end the host has not reported:
// "K" + scope id -> scope id, in the order they were opened.
extern std::shared_ptr<ole::Dictionary> gOpenScopes;

// The system's log sink (CProcessGlobals::LogItem): appends the entry to the
// file KESMAR_LOG names, as described in CProcessGlobals.h; nothing when the
// variable is not set. A log that cannot be written is never an error.
void LogItem(std::int32_t logType, std::string_view logText, std::string_view logDetails);

}  // namespace corva

namespace corva {
// The object itself; raises "object variable not set" (91) when there is none.
template <class T>
const std::shared_ptr<T>& Require(const std::shared_ptr<T>& object) {
  if (!object) ole::Raise(ole::rt::kObjectNotSet, "Kesmar");
  return object;
}

// The attached host; raises "object variable not set" (91) when none is.
tavlo::TavloApplication& Host();
}  // namespace corva
