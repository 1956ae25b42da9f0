// ICoreDatabase: what the system core needs of the database library's main
// object (CLedgery). The core creates that object by its ProgID
// "TavloKS6Database.CLedgery" (ole::CreateObject), takes this interface from
// it with dynamic_cast, and calls Initialize once, right after the shared
// services exist. Initialize creates the project object and registers it as
// the first command client, for KSCmdGroup_Project.
#pragma once

#include <memory>

#include "ICoreProject.h"

namespace corva {

class CCommandHandler;
class CProcessGlobals;

inline constexpr const char* kDatabaseProgId = "TavloKS6Database.CLedgery";

class ICoreDatabase {
 public:
  virtual ~ICoreDatabase() = default;

  // CLedgery.Initialize (CommandHandler, Globals). Errors reach the caller.
  virtual void Initialize(const std::shared_ptr<CCommandHandler>& commandHandler,
                          const std::shared_ptr<CProcessGlobals>& globals) = 0;

  // CLedgery.Project, as the core sees it. Named apart from the database
  // library's own Project property so both can live on one class.
  virtual ICoreProjectPtr CoreProject() = 0;
};

}  // namespace corva
