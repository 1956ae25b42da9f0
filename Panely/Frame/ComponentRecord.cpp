/*
 * Gives the components a common set-up and release. InitializeRecord keeps what it was given, then
 * registers the notification client group by group. Its steps run inside Reported, and a false
 * outcome becomes a raised general failure.
 */
#include "Panely/Frame/ComponentRecord.h"

#include "Automation/AutomationError.h"
#include "Panely/Frame/UIErrorKind.h"
#include "Panely/Frame/mLateBound.h"
#include "Panely/Frame/mResources.h"

namespace panely {

bool ComponentRecord::Reported(std::string_view source, const std::function<bool()>& body) const {
  // The owner window goes in as a lambda, so it is read when asked for, not before the body runs.
  return RunReported([this] { return ownerWindow_; }, module_ != 0 ? module_ : ModuleInstance(),
                     ProcessGlobals().get(), source, body);
}

void ComponentRecord::InitializeRecord(std::shared_ptr<PanelyCmdNotify> notify,
                                       const ole::DispatchPtr& commandHandler,
                                       const ole::DispatchPtr& globals,
                                       const ole::DispatchPtr& database, const Setup& setup,
                                       const char* source) {
  const bool succeeded = Reported(source, [&] {
    notify_ = std::move(notify);
    commandHandler_ = commandHandler;
    globals_ = globals;
    database_ = database;
    module_ = ModuleInstance();
    if (!globals_ || !database_ || module_ == 0) return !setup.needsServices;
    bool registered = true;
    // Each round overwrites the result, so only the last group's counts; an empty list leaves it
    // true.
    for (const std::int32_t group : setup.groups)
      registered = CallAddNotificationClient(commandHandler_, notify_, group);
    return registered || !setup.needsLastGroup;
  });
  if (!succeeded) ole::Raise(ole::hr::kFail, source);
}

void ComponentRecord::ReleaseRecord() {
  notify_.reset();
  globals_.reset();
  database_.reset();
  commandHandler_.reset();
}

}  // namespace panely
