#include "CFormbay.h"

#include "Automation/ClassRegistry.h"

namespace formbay {

void CFormbay::Initialize(const std::shared_ptr<corva::CCommandHandler>& commandHandler,
                          const std::shared_ptr<corva::CProcessGlobals>& globals, const ole::DispatchPtr& database) {
  commandHandler_ = commandHandler;
  globals_ = globals;
  database_ = database;
  const auto self = std::dynamic_pointer_cast<CFormbay>(shared_from_this());
  for (const std::int32_t group : {corva::KSCmdGroup_Dialogs, corva::KSCmdGroup_Datasheet, corva::KSCmdGroup_System,
                                   corva::KSCmdGroup_Window, corva::KSCmdGroup_Public}) {
    commandHandler_->AddNotificationClient(self, group);
  }
}

void CFormbay::BuildDispatchTable(ole::DispatchTable<CFormbay>&) {}

}  // namespace formbay

// The library's registration function: makes its classes known to the process.
extern "C" void FormbayRegisterClasses(ole::ClassRegistry& registry) {
  registry.Register({corva::kDialogsProgId, formbay::kFormbayClassId, "CFormbay",
                     [] { return std::make_shared<formbay::CFormbay>(); }});
}
