/*
 * Passes commands and context changes to the navigator's component while it lives; afterwards
 * changes are dropped and commands answered true.
 */
#include "Panely/Frame/DSNavCmdNotify.h"

namespace panely {

void DSNavCmdNotify::ContextChanged(std::int32_t areas) {
  if (const auto owner = owner_.lock()) owner->OnContextChanged(areas);
}

bool DSNavCmdNotify::Execute(std::int32_t cmdNum, const corva::ICommandDataPtr& data,
                             corva::ICommandDataPtr&, corva::ICommandDataPtr&) {
  const auto owner = owner_.lock();
  return owner ? owner->ExecuteCommand(cmdNum, data) : true;
}

}  // namespace panely
