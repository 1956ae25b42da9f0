// What the menu tests share: the error a call raises, and a set's menu bar
// reached by name as late-bound callers reach it.
#pragma once

#include "Automation/Dispatch.h"

namespace menu_test {

// The number of the automation error `call` raises; 0 when it raises none.
template <class Call>
ole::ErrorNumber ErrorOf(Call&& call) {
  try {
    call();
  } catch (const ole::AutomationError& e) {
    return e.Number();
  }
  return 0;
}

// TavloMenuTree.MenuSets.ItemByID(setId).Menus
inline ole::DispatchPtr Bar(const ole::DispatchPtr& tree, int setId) {
  ole::DispatchPtr set =
      ole::CallMethod(ole::GetProperty(tree, "MenuSets").ToObject(), "ItemByID", {setId})
          .ToObject();
  return ole::GetProperty(set, "Menus").ToObject();
}

}  // namespace menu_test
