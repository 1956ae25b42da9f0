// CCommandHandler: the dispatcher, the one road of requests in the system.
// Libraries register their command clients for groups; every request is a
// numbered command sent with DoCommand and delivered to the group's clients
// at once (KS_DoNow) or later from the normal queue (KS_QueueIt) or the last
// queue (KS_DoLast), which run when the host reports it is idle. The handler
// also fans context changes out to every client, brackets the solution's own
// changes in host undo scopes, leaves undo units for undoable commands, and
// purges the host's undo list after commands that are not undo-safe.
//
// One object exists per system; the system object makes it first and hands
// it to every library. Over the dispatch interface its members carry fixed
// ids (AddNotificationClient 0x60030000 ... IsCommandQueued 0x60030007),
// since the launcher and the user-interface library call it late bound.
//
// How to use it from another library:
//   handler->AddNotificationClient(myClient, KSCmdGroup_Drawings);
//   auto data = std::make_shared<ICommandData>();
//   data->SetComparisonID(guid);       // merges repeats while queued
//   data->SetDataObject(shape);
//   handler->DoCommand(KSCmd_SetText, data, KS_QueueIt);
//   handler->StartIgnoreEvents("Move shapes"); ...; handler->StopIgnoreEvents();
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Automation/Dispatch.h"
#include "CCommandQueue.h"
#include "ICommandData.h"
#include "ICommandNotify.h"
#include "KSCommand.h"

namespace ole {
class Dictionary;
}

namespace corva {

class CCommandHandler : public ole::Dispatchable<CCommandHandler> {
 public:
  // Builds the command table and empties the host's undo list.
  CCommandHandler();
  // Empties the host's undo list and logs "CommandHandler::Class_Terminate".
  ~CCommandHandler() override;
  CCommandHandler(const CCommandHandler&) = delete;
  CCommandHandler& operator=(const CCommandHandler&) = delete;

  // Registers a client for a group (KSCmdGroup 0..7; else error 0x8004051C).
  // A client registered twice for a group receives its commands twice.
  void AddNotificationClient(const ICommandNotifyPtr& client, std::int32_t commandGroup);
  void RemoveNotificationClient(const ICommandNotifyPtr& client);
  // Tells every registered client of a change (KSContextAreas, one flag).
  void ContextChanged(std::int32_t areasChanged);
  // Sends a command (KSCmdNum) with its data (may be none) and a priority
  // (KSCmdPriority). A number outside the table raises and does nothing.
  void DoCommand(std::int32_t cmdNum, const ICommandDataPtr& data, std::int32_t priority);
  // Asks for a purge of the host undo list at the next idle moment.
  void PurgeUndoList();
  // One level into / out of the solution's own scope; only the outermost
  // level opens and closes a host undo scope named undoString.
  void StartIgnoreEvents(const std::string& undoString);
  void StopIgnoreEvents();
  // Whether a command with exactly that comparison identifier waits in a queue.
  [[nodiscard]] bool IsCommandQueued(std::int32_t cmdNum, const std::string& comparisonId) const;

  // Inside the core library only.
  // Runs both queues (inside one "Update Display" scope), then the deferred purge.
  void zf_RunPendingCommands();
  // Drops every client (system shutdown).
  void zf_ReleaseClients();
  // Purges the host undo list now.
  void zf_PurgeUndo();
  // Hands an undo (KS_Undo) or redo (KS_Redo) to the client of that key.
  bool zf_ExecuteUndoRedo(std::int32_t cmdNum, const std::string& clientKey,
                          const ICommandDataPtr& data, std::int32_t doState);

  // State, for the system's own checks.
  bool QueuesIdle() const { return queuesIdle_; }
  bool PurgePending() const { return purgePending_; }
  std::int16_t ScopeDepth() const { return scopeDepth_; }
  const CommandTable& Commands() const { return commands_; }
  std::int16_t NormalQueueCount() const { return normalQueue_.Count(); }
  std::int16_t LastQueueCount() const { return lastQueue_.Count(); }

  std::string TypeName() const override { return "CCommandHandler"; }
  static void BuildDispatchTable(ole::DispatchTable<CCommandHandler>& t);

 private:
  enum ScopeOperation : std::int32_t {
    kStartIgnore = 0,
    kStopIgnore = 1,
    kStartUpdate = 2,
    kStopUpdate = 3,
  };
  using ClientKey = std::int32_t;  // shown as its decimal text

  const KSCommand& CommandRow(std::int32_t cmdNum) const;  // raises for an unknown number
  void ProcessQueues();
  void FlushQueues();
  [[nodiscard]] bool DispatchCommand(const KSCommand& command, const ICommandDataPtr& data);
  [[nodiscard]] bool ClientExecute(ClientKey key, const KSCommand& command, const ICommandDataPtr& data);
  void UndoScope(ScopeOperation operation, const std::string& text);
  // Drains one queue; false when the run was ended (failure or the user's Cancel).
  [[nodiscard]] bool RunQueue(CCommandQueue& queue);
  std::vector<ClientKey> ClientKeys() const;
  ICommandNotifyPtr FindClient(ClientKey key) const;

  CommandTable commands_;
  std::map<ClientKey, ICommandNotifyPtr> clients_;        // client registry, in key order
  ClientKey nextKey_ = 0;                                 // keys are never reused
  std::map<std::int32_t, std::vector<ClientKey>> groups_;  // group -> clients in registration order
  CCommandQueue normalQueue_;
  CCommandQueue lastQueue_;
  bool queuesIdle_ = true;
  bool purgePending_ = false;
  std::int16_t scopeDepth_ = 0;
  const ole::Dictionary* openScopes_ = nullptr;  // the gOpenScopes this handler made
};

using CCommandHandlerPtr = std::shared_ptr<CCommandHandler>;

}  // namespace corva
