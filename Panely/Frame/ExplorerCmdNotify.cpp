#include "Panely/Frame/ExplorerCmdNotify.h"

namespace panely {

// The explorer's window and its notices are not built yet: every command is
// taken as handled and changes nothing.
bool ExplorerCmdNotify::Execute(std::int32_t, const corva::ICommandDataPtr&,
                                corva::ICommandDataPtr&, corva::ICommandDataPtr&) {
  return true;
}

}  // namespace panely
