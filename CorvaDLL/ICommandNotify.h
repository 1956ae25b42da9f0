// ICommandNotify: the contract of every command client. A client registers
// with CCommandHandler::AddNotificationClient for the groups it serves and is
// then called for their commands, and for every context change.
//
// The bodies here do nothing (Execute and ExecuteUndoRedo answer false,
// ClassName is empty); clients override what they serve. A client that is
// also reached late bound derives from ole::IDispatch as well; the command
// handler finds this interface on such an object by dynamic_cast, so
// AddNotificationClient over the dispatch interface takes it as an object.
#pragma once

#include <memory>
#include <string>

#include "ICommandData.h"
#include "KSEnums.h"

namespace corva {

class ICommandNotify {
 public:
  virtual ~ICommandNotify();

  // AreasChanged: KSContextAreas flags (selection, window, options).
  virtual void ContextChanged(std::int32_t areasChanged);

  // Runs a command (CmdNum: KSCmdNum). Data is the sender's data, possibly
  // none. For an undoable command the client hands back the data of its undo
  // and redo in undoData and redoData. True means handled.
  virtual bool Execute(std::int32_t cmdNum, const ICommandDataPtr& data, ICommandDataPtr& undoData,
                       ICommandDataPtr& redoData);

  // Undoes (KS_Undo) or redoes (KS_Redo) a command with the data Execute
  // handed back.
  virtual bool ExecuteUndoRedo(std::int32_t cmdNum, const ICommandDataPtr& data,
                               std::int32_t doState);

  // The client's name in log texts.
  virtual std::string ClassName() const;
};

using ICommandNotifyPtr = std::shared_ptr<ICommandNotify>;

// The client held by an automation value; an object that is not a command
// client raises type mismatch.
ICommandNotifyPtr CommandNotifyFrom(const ole::Variant& value);

}  // namespace corva
