#include "Panely/Frame/CProcessDSNav.h"

#include "CorvaDLL/KSEnums.h"
#include "Panely/Frame/DSNavCmdNotify.h"

namespace panely {

void CProcessDSNav::Initialize(const ole::DispatchPtr& commandHandler,
                               const ole::DispatchPtr& globals, const ole::DispatchPtr& database) {
  auto self = std::static_pointer_cast<CProcessDSNav>(shared_from_this());
  InitializeRecord(std::make_shared<DSNavCmdNotify>(self), commandHandler, globals, database,
                   Setup{{corva::KSCmdGroup_Datasheet, corva::KSCmdGroup_Global}, false, false},
                   "CProcessDSNav::Initialize");
}

}  // namespace panely
