#include "CSheetry.h"

#include "Automation/ClassRegistry.h"

namespace sheetry {

void CSheetry::Initialize(const std::shared_ptr<corva::CCommandHandler>& commandHandler,
                          const std::shared_ptr<corva::CProcessGlobals>& globals, const ole::DispatchPtr& database) {
  commandHandler_ = commandHandler;
  globals_ = globals;
  database_ = database;
  const auto self = std::dynamic_pointer_cast<CSheetry>(shared_from_this());
  for (const std::int32_t group : {corva::KSCmdGroup_Drawings, corva::KSCmdGroup_Public}) {
    commandHandler_->AddNotificationClient(self, group);
  }
}

void CSheetry::BuildDispatchTable(ole::DispatchTable<CSheetry>&) {}

}  // namespace sheetry

// The library's registration function: makes its classes known to the process.
extern "C" void SheetryRegisterClasses(ole::ClassRegistry& registry) {
  registry.Register({corva::kDrawingsProgId, sheetry::kSheetryClassId, "CSheetry",
                     [] { return std::make_shared<sheetry::CSheetry>(); }});
}
