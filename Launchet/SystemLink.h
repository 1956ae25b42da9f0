// SystemLink: holds the system core while the solution runs: the system
// object and its command handler, both reached late bound.
#pragma once

#include "Automation/Dispatch.h"

namespace launchet {

struct SystemLink {
  ole::DispatchPtr system;          // the system object "TavloKS6System.CCorva"
  ole::DispatchPtr commandHandler;  // its command handler
};

}  // namespace launchet
