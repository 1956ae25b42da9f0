/*
 * Turns the weakly held context and the pointers stored in it into plain references, so that
 * callers need no null tests of their own. ContextOf locks the weak reference first; an accessor
 * such as Database then reads one pointer of that context through Required. Either step raises
 * "object variable not set" when it finds nothing.
 */
#include "FormbayDLL/Common/DialogsContext.h"

#include "Automation/AutomationError.h"
#include "CorvaDLL/CAppContext.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/Project/cProject.h"
#include "System/FileSystem.h"
#include "Tavlo/TavloApplication.h"

namespace formbay {
namespace {

template <class T>
T& Required(const std::shared_ptr<T>& reference, const char* what) {
  // The text in what completes the message: an unset Project gives "The dialogs library has no
  // project." The caller receives a reference without ownership, so it must not outlive the
  // pointer kept in the context.
  if (!reference)
    ole::Raise(ole::rt::kObjectNotSet, "formbay",
               std::string("The dialogs library has no ") + what + ".");
  return *reference;
}

}  // namespace

DialogsContext& ContextOf(const DialogsContextRef& context) {
  const DialogsContextPtr held = context.lock();
  if (!held)
    ole::Raise(ole::rt::kObjectNotSet, "formbay", "The dialogs library has no context.");
  // The library object owns the context past every call of the objects it made.
  return *held;
}

corva::CCommandHandler& CommandHandler(const DialogsContext& context) {
  return Required(context.CommandHandler, "command handler");
}
corva::CProcessGlobals& Globals(const DialogsContext& context) {
  return Required(context.Globals, "shared services");
}
tavlo::TavloApplication& AppTavlo(const DialogsContext& context) {
  return Required(context.AppTavlo, "host application");
}
corva::CAppContext& AppContext(const DialogsContext& context) {
  return Required(context.AppContext, "window context");
}
ledgery::CLedgery& Database(const DialogsContext& context) {
  return Required(context.Database, "database");
}
ledgery::cProject& Project(const DialogsContext& context) {
  return Required(context.Project, "project");
}
winsys::FileSystem& FileSystem(const DialogsContext& context) {
  return Required(context.FileSystem, "file-system object");
}

}  // namespace formbay
