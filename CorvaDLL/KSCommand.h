// KSCommand: one row of the command table. The table is built once, when the
// command handler is made, and never written afterwards; the handler's queues
// refer to its rows, everyone else who needs a row works on a copy of it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "KSEnums.h"

namespace corva {

struct KSCommand {
  std::int32_t CmdNum = 0;       // the command number, also the row's key
  std::int32_t CmdGroup = 0;     // the group whose clients receive it (KSCmdGroup)
  std::string CmdName;           // display name, string row 1000 + CmdNum
  std::int16_t Priority = 1;     // 1 in every row; DoCommand's argument decides
  bool UndoAble = false;         // a successful run leaves an undo unit in the host
  bool UndoSafe = false;         // false: sending it asks for the host undo list to be purged
};

// The command table: command number -> row.
using CommandTable = std::unordered_map<std::int32_t, KSCommand>;

}  // namespace corva
