// The automation error number a call raises, for tables of failing cases.
#pragma once

#include <utility>

#include "Automation/AutomationError.h"

namespace automation_test {

// The number of the AutomationError that `call` raises; 0 when it raises none.
template <class Call>
ole::ErrorNumber ErrorOf(Call&& call) {
  try {
    std::forward<Call>(call)();
  } catch (const ole::AutomationError& e) {
    return e.Number();
  }
  return 0;
}

}  // namespace automation_test
