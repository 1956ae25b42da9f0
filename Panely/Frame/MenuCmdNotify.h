// MenuCmdNotify: the solution menu's command client, for the Window and
// Global groups. It builds the menu on KSCmd_ShowPanely, keeps the two
// window toggles in step with the show and hide commands, and follows window
// and selection changes. The menu sends no commands, so none of the members
// of command data is implemented.
#pragma once

#include <memory>

#include "Panely/Frame/IMenuCmdOwner.h"
#include "Panely/Frame/PanelyCmdNotify.h"

namespace panely {

class MenuCmdNotify : public PanelyCmdNotify {
 public:
  explicit MenuCmdNotify(std::weak_ptr<IMenuCmdOwner> owner)
      : PanelyCmdNotify("MenuCmdNotify", "CProcessMenu"), owner_(std::move(owner)) {}

  // A selection change (1) or a window change (2), each as the whole value.
  void ContextChanged(std::int32_t areasChanged) override;
  // Answers true, also when it showed an error; a failure that carries no
  // error kind raises the general failure after its message.
  bool Execute(std::int32_t cmdNum, const corva::ICommandDataPtr& data,
               corva::ICommandDataPtr& undoData, corva::ICommandDataPtr& redoData) override;

 private:
  std::weak_ptr<IMenuCmdOwner> owner_;  // holds no count on the component
};

}  // namespace panely
