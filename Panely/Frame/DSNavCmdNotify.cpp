#include "Panely/Frame/DSNavCmdNotify.h"

namespace panely {

// The navigator's bars are not built yet: every command is taken as handled
// and changes nothing.
bool DSNavCmdNotify::Execute(std::int32_t, const corva::ICommandDataPtr&, corva::ICommandDataPtr&,
                             corva::ICommandDataPtr&) {
  return true;
}

}  // namespace panely
