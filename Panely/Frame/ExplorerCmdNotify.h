// ExplorerCmdNotify: the Project Explorer's command client, for the Public,
// Window and Global groups, and the command data the explorer sends.
#pragma once

#include <memory>

#include "Panely/Frame/SendingCmdNotify.h"

namespace panely {

class CProcessExplorer;

class ExplorerCmdNotify : public SendingCmdNotify {
 public:
  explicit ExplorerCmdNotify(std::weak_ptr<CProcessExplorer> owner)
      : SendingCmdNotify("ExplorerCmdNotify", "CProcessExplorer"), owner_(std::move(owner)) {}

 private:
  std::weak_ptr<CProcessExplorer> owner_;  // holds no count on the component
};

}  // namespace panely
