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
//   const EventsIgnored ignored(*handler, "Move shapes");   // EventsIgnored.h
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Automation/Dispatch.h"
#include "Automation/ObserverList.h"
#include "CCommandQueue.h"
#include "CorvaContext.h"
#include "ICommandData.h"
#include "ICommandNotify.h"
#include "IUndoDispatcher.h"
#include "KSCommand.h"

namespace ole {
class Dictionary;
}

namespace corva {

class CCommandHandler : public ole::Dispatchable<CCommandHandler>, public IUndoDispatcher {
 public:
  // Builds the command table, makes the context's table of open scopes and
  // empties the host's undo list. The handler holds its system's context
  // weakly and reaches the host through it.
  explicit CCommandHandler(CorvaContextRef context);
  // Empties the host's undo list and logs "CommandHandler::Class_Terminate".
  ~CCommandHandler() override;
  CCommandHandler(const CCommandHandler&) = delete;
  CCommandHandler& operator=(const CCommandHandler&) = delete;

  // Registers a client for a group (KSCmdGroup 0..7; else error 0x8004051C).
  // A client registered twice for a group receives its commands twice. The
  // handler holds its clients until they are removed.
  void AddNotificationClient(const ICommandNotifyPtr& client, std::int32_t commandGroup);
  // A client removed while a command or a context change is being delivered
  // is not called after that, as if it had never been registered; the
  // delivery and the queues go on.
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
                          const ICommandDataPtr& data, std::int32_t doState) override;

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
  using ClientKey = ole::ObserverCookie;  // shown as its decimal text

  const KSCommand& CommandRow(std::int32_t cmdNum) const;  // raises for an unknown number
  // The system's message box through the shared services of the context.
  std::int32_t AskUser(const std::string& prompt, std::int32_t buttons) const;
  void ProcessQueues();
  void FlushQueues();
  [[nodiscard]] bool DispatchCommand(const KSCommand& command, const ICommandDataPtr& data);
  [[nodiscard]] bool ClientExecute(ClientKey key, ICommandNotify& client, const KSCommand& command,
                                   const ICommandDataPtr& data);
  void UndoScope(ScopeOperation operation, const std::string& text);
  // Runs `run` inside the "Update Display" scope, which it closes however the run ends.
  template <class Run>
  void InUpdateScope(Run&& run);
  // Drains one queue; false when the run was ended (failure or the user's Cancel).
  [[nodiscard]] bool RunQueue(CCommandQueue& queue);

  CommandTable commands_;
  // The client registry: each client once, by its key (the cookie, counted
  // from 0 and never reused), in order of registration; it holds the clients.
  ole::ObserverList<ICommandNotify> clients_{0};
  // The clients of each group in registration order, once per registration;
  // held weakly, since the registry holds them.
  std::array<ole::ObserverList<ICommandNotify>, KSCmdGroup_Window + 1> groups_;
  CCommandQueue normalQueue_;
  CCommandQueue lastQueue_;
  bool queuesIdle_ = true;
  bool purgePending_ = false;
  std::int16_t scopeDepth_ = 0;
  CorvaContextRef context_;
  const ole::Dictionary* openScopes_ = nullptr;  // the context's open scopes this handler made
};

using CCommandHandlerPtr = std::shared_ptr<CCommandHandler>;

}  // namespace corva
