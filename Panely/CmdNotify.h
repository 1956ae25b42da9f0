// CmdNotify: the notification object of a user-interface component
// (MenuCmdNotify, ExplorerCmdNotify, DSNavCmdNotify): the component's command
// client, and the command data the component hands to the commands it sends.
// It refers to its component without owning it.
#pragma once

#include <string>

#include "CorvaDLL/ICommandData.h"
#include "CorvaDLL/ICommandNotify.h"

namespace panely {

class CmdNotify : public corva::ICommandData, public corva::ICommandNotify {
 public:
  explicit CmdNotify(std::string clientName) : clientName_(std::move(clientName)) {}

  std::string ClassName() const override { return clientName_; }
  std::string TypeName() const override { return clientName_; }

 private:
  std::string clientName_;  // "CProcessMenu", "CProcessExplorer" or "CProcessDSNav"
};

}  // namespace panely
