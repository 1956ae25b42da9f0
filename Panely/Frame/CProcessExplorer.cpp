#include "Panely/Frame/CProcessExplorer.h"

#include "CorvaDLL/KSEnums.h"
#include "Panely/Frame/ExplorerCmdNotify.h"

namespace panely {

void CProcessExplorer::Initialize(const ole::DispatchPtr& commandHandler,
                                  const ole::DispatchPtr& globals,
                                  const ole::DispatchPtr& database) {
  auto self = std::static_pointer_cast<CProcessExplorer>(shared_from_this());
  InitializeRecord(
      std::make_shared<ExplorerCmdNotify>(self), commandHandler, globals, database,
      Setup{{corva::KSCmdGroup_Public, corva::KSCmdGroup_Window, corva::KSCmdGroup_Global},
            true,
            true},
      "CProcessExplorer::Initialize");
}

}  // namespace panely
