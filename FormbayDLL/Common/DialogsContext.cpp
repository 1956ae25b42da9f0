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
  if (!reference)
    ole::Raise(ole::rt::kObjectNotSet, "formbay",
               std::string("The dialogs library has no ") + what + ".");
  return *reference;
}

}  // namespace

DialogsContext& Context() {
  static DialogsContext context;
  return context;
}

corva::CCommandHandler& CommandHandler() {
  return Required(Context().CommandHandler, "command handler");
}
corva::CProcessGlobals& Globals() { return Required(Context().Globals, "shared services"); }
tavlo::TavloApplication& AppTavlo() { return Required(Context().AppTavlo, "host application"); }
corva::CAppContext& AppContext() { return Required(Context().AppContext, "window context"); }
ledgery::CLedgery& Database() { return Required(Context().Database, "database"); }
ledgery::cProject& Project() { return Required(Context().Project, "project"); }
winsys::FileSystem& FileSystem() { return Required(Context().FileSystem, "file-system object"); }

}  // namespace formbay
