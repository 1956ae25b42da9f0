// The library's registration function: makes its creatable classes known to
// the process's class registry. The self-registration tool calls it to learn
// which ProgIDs and class ids the library serves.
#include "Automation/ClassRegistry.h"
#include "CCorva.h"

extern "C" void CorvaRegisterClasses(ole::ClassRegistry& registry) {
  (void)registry;  // the core registers into the process's one registry
  corva::RegisterCorvaClasses();
}
