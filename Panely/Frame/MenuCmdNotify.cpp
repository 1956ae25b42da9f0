/*
 * Turns command and context notifications into calls on the menu's owner, which is held weakly and
 * locked for the length of each call. The work runs inside the record's Reported, and a false
 * answer from it is raised to the caller as a general automation failure. Once the owner is gone,
 * notifications are accepted and do nothing.
 */
#include "Panely/Frame/MenuCmdNotify.h"

#include "Automation/AutomationError.h"
#include "CorvaDLL/KSEnums.h"
#include "Panely/Common/UIErrorKind.h"

namespace panely {

void MenuCmdNotify::ContextChanged(std::int32_t areasChanged) {
  const auto owner = owner_.lock();
  if (!owner) return;
  const bool succeeded = owner->Record().Reported("MenuCmdNotify::ContextChanged", [&] {
    // An equality test, not a bit test: 3, both areas at once, matches neither line.
    if (areasChanged == corva::KSContextSelectionChanged) owner->SelectionChanged();
    if (areasChanged == corva::KSContextWindowChanged) owner->WindowChanged();
    return true;
  });
  if (!succeeded) ole::Raise(ole::hr::kFail, "MenuCmdNotify::ContextChanged");
}

bool MenuCmdNotify::Execute(std::int32_t cmdNum, const corva::ICommandDataPtr&,
                            corva::ICommandDataPtr&, corva::ICommandDataPtr&) {
  const auto owner = owner_.lock();
  if (!owner) return true;
  const bool succeeded = owner->Record().Reported("MenuCmdNotify::Execute", [&] {
    switch (cmdNum) {
      case corva::KSCmd_HideDatasheetWindow:
        owner->ToggleMenuState(4);
        break;
      case corva::KSCmd_HideProjectExplorer:
        owner->ToggleMenuState(2);
        break;
      case corva::KSCmd_ShowDatasheetWindow:
        owner->ToggleMenuState(3);
        break;
      case corva::KSCmd_ShowProjectExplorer:
        owner->ToggleMenuState(1);
        break;
      case corva::KSCmd_ShowPanely:
        // Thrown so that Reported shows a message; as the error carries a kind, Execute still
        // answers true.
        if (!owner->ShowMenus()) throw UIError(kUIErrorProjectDll);
        break;
      default:
        break;  // KSCmd_SolutionTerminate and the rest leave the menu alone
    }
    return true;
  });
  if (!succeeded) ole::Raise(ole::hr::kFail, "MenuCmdNotify::Execute");
  return true;
}

}  // namespace panely
