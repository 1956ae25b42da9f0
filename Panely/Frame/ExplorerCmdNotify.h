// ExplorerCmdNotify: the Project Explorer's command client, for the Public,
// Window and Global groups, and the command data the explorer sends (its
// DataVariant holds the command's text).
#pragma once

#include <memory>

#include "Panely/Frame/IExplorerCmdOwner.h"
#include "Panely/Frame/SendingCmdNotify.h"

namespace panely {

class ExplorerCmdNotify : public SendingCmdNotify {
 public:
  explicit ExplorerCmdNotify(std::weak_ptr<IExplorerCmdOwner> owner)
      : SendingCmdNotify("ExplorerCmdNotify", "CProcessExplorer"), owner_(std::move(owner)) {}

  // Shows, hides, builds and tears down the window, refreshes the
  // components and applies the notices of components and documents. A
  // notice whose data is not the layout the explorer reads (the full one
  // for an added component or a changed tag) is ignored. Answers true for every command, unless a failure was shown:
  // one that carries an error kind (or a failed call into the project or
  // the database, or memory running out) answers false; any other raises
  // the general failure after its message.
  bool Execute(std::int32_t cmdNum, const corva::ICommandDataPtr& data,
               corva::ICommandDataPtr& undoData, corva::ICommandDataPtr& redoData) override;

 private:
  std::weak_ptr<IExplorerCmdOwner> owner_;  // holds no count on the component
};

// The notice kind of a command: 1 added, 2 removed, 3 tag changed or
// opened, 4 closed, 6 saved, 7 renamed, 0 for any other command.
std::int32_t NoticeKindOf(std::int32_t cmdNum);

}  // namespace panely
