/*
 * Takes numbered commands, delivers them to the registered clients and keeps the host's undo list
 * in step. DoCommand looks the number up in the table and either dispatches inside an update scope
 * or adds to a queue, which zf_RunPendingCommands drains later. Both roads meet in DispatchCommand
 * and ClientExecute, where a client's exception becomes a false answer that makes the callers
 * flush both queues. Update and ignore scopes share scopeDepth_, so nested ones open a single host
 * undo group. purgePending_ holds back the clearing of the undo list until no scope is open.
 */
#include "CCommandHandler.h"

#include "Automation/AutomationError.h"
#include "Automation/ScopeGuard.h"
#include "CUndoUnit.h"
#include "CorvaDLL/CorvaStrings.h"
#include "Tavlo/TavloApplication.h"
#include "mCorva.h"
#include "mDialogGlobals.h"
#include "mGlobals.h"

namespace corva {
namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kMarkerTag = "Kesmar";
constexpr std::int32_t kLongRun = 200;  // entries or passes before the user is asked

std::string KeyText(ole::ObserverCookie key) { return std::to_string(key); }

std::string AreaName(std::int32_t area) {
  switch (area) {
    case KSContextSelectionChanged: return "Selection";
    case KSContextWindowChanged: return "Window";
    case KSContextOptionsSettingsChanged: return "Options/Settings";
    default: return std::to_string(area);  // senders pass one flag; anything else by its number
  }
}

// Used while an error is being reported, so a client that raises again here must not break the log
// entry; it just appears without a name.
std::string ClientName(const ICommandNotify& client) {
  try {
    return client.ClassName();
  } catch (const std::exception&) {
    return {};
  }
}

std::string ExecuteDetails(const KSCommand& command, const ICommandNotify& client, std::string_view error) {
  // The group names must lie in consecutive string rows from kGroupGlobal on: group 2 reads row
  // kGroupGlobal + 2.
  return "Command: " + command.CmdName + kCrLf + "CommandGroup: " + LoadResString(str::kGroupGlobal + command.CmdGroup) +
         kCrLf + "Client: " + ClientName(client) + kCrLf + "Error: " + std::string(error);
}

}  // namespace

CCommandHandler::CCommandHandler(CorvaContextRef context)
    : commands_(BuildCommandTable()), context_(std::move(context)) {
  if (const CorvaContextPtr held = context_.lock()) {
    held->OpenScopes = std::make_shared<ole::Dictionary>(ole::kBinaryCompare);
    openScopes_ = held->OpenScopes.get();
  }
  zf_PurgeUndo();
}

CCommandHandler::~CCommandHandler() {
  zf_PurgeUndo();
  commands_.clear();
  zf_ReleaseClients();
  // A handler replaced by another on the same context leaves the other's scopes alone.
  if (const CorvaContextPtr held = context_.lock(); held && held->OpenScopes.get() == openScopes_)
    held->OpenScopes.reset();
  // Flushing after commands_.clear() works because a flush drops the slots without reading the
  // table rows they point to.
  normalQueue_.FlushQueue();
  lastQueue_.FlushQueue();
  LogItem(KSLogTypeWaypoint, "CommandHandler::Class_Terminate", "");
}

const KSCommand& CCommandHandler::CommandRow(std::int32_t cmdNum) const {
  const auto found = commands_.find(cmdNum);
  if (found == commands_.end()) {
    ole::Raise(ole::rt::kInvalidCall, "CCommandHandler",
               "Command " + std::to_string(cmdNum) + " is not in the command table.");
  }
  return found->second;
}

void CCommandHandler::AddNotificationClient(const ICommandNotifyPtr& client, std::int32_t commandGroup) {
  // Checked before anything is stored, since the group becomes an index into groups_ and a refused
  // call must leave no entry in the registry.
  if (commandGroup < KSCmdGroup_Global || commandGroup > KSCmdGroup_Window) {
    const std::string text = LoadResString(str::kInvalidCommandGroup);
    LogItem(KSLogTypeError, text, "CCommandHandler::AddNotificationClient");
    ole::Raise(ole::ObjectError(str::kInvalidCommandGroup), "CCommandHandler::AddNotificationClient", text);
  }
  if (!clients_.Contains(client.get())) clients_.AddOwned(client);
  groups_[static_cast<std::size_t>(commandGroup)].Add(client);
}

void CCommandHandler::RemoveNotificationClient(const ICommandNotifyPtr& client) {
  if (clients_.Remove(client.get()) == 0) return;
  for (auto& group : groups_) group.Remove(client.get());
}

void CCommandHandler::ContextChanged(std::int32_t areasChanged) {
  clients_.ForEach([&](ICommandNotify& client) {
    // The try block sits inside the loop so that one failing client does not keep the change from
    // the others. Unlike a failed command, this flushes no queue.
    try {
      client.ContextChanged(areasChanged);
    } catch (const std::exception& e) {
      LogItem(KSLogTypeError, LoadResString(str::kContextChangedFailed),
              "AreasChanged: " + AreaName(areasChanged) + kCrLf + "Client: " + ClientName(client) +
                  kCrLf + "Error: " + ole::DescriptionOf(e));
    }
  });
}

template <class Run>
void CCommandHandler::InUpdateScope(Run&& run) {
  UndoScope(kStartUpdate, LoadResString(str::kUpdateDisplay));
  // Never leave the solution's scope open behind a failed run: the sink
  // would ignore every later change of the drawings.
  const ole::ScopeExit close([this] { UndoScope(kStopUpdate, {}); });
  run();
}

void CCommandHandler::DoCommand(std::int32_t cmdNum, const ICommandDataPtr& data, std::int32_t priority) {
  // An unknown number raises here, before any scope, queue or purge is touched. UndoSafe is read
  // at once because the row may have changed by the time a direct delivery returns.
  const KSCommand& row = CommandRow(cmdNum);
  const bool undoSafe = row.UndoSafe;
  if (priority == KS_DoNow) {
    // Run from a copy: the clients it reaches may change the command table.
    const KSCommand command = row;
    InUpdateScope([&] {
      // A failed direct command also empties whatever was waiting in the queues.
      if (!DispatchCommand(command, data)) FlushQueues();
    });
  } else {
    (priority == KS_QueueIt ? normalQueue_ : lastQueue_).AddItem(row, data);
    // Without this, zf_RunPendingCommands would skip the queues. A priority other than KS_DoNow
    // and KS_QueueIt lands in the last queue.
    queuesIdle_ = false;
  }
  // The purge is asked for when the command is sent, not when it runs.
  if (!undoSafe) PurgeUndoList();
}

bool CCommandHandler::IsCommandQueued(std::int32_t cmdNum, const std::string& comparisonId) const {
  (void)CommandRow(cmdNum);
  return normalQueue_.IsCommandQueued(cmdNum, comparisonId) || lastQueue_.IsCommandQueued(cmdNum, comparisonId);
}

bool CCommandHandler::DispatchCommand(const KSCommand& command, const ICommandDataPtr& data) {
  // A Global command goes to every client, whatever its groups.
  if (command.CmdGroup == KSCmdGroup_Global) {
    return clients_.Walk(
        [&](ICommandNotify& client, ClientKey key) { return ClientExecute(key, client, command, data); });
  }
  if (command.CmdGroup < KSCmdGroup_Global || command.CmdGroup > KSCmdGroup_Window) return true;
  // The cookie handed in by the group's list is ignored and the registry's key fetched instead:
  // that is the one an undo unit stores and zf_ExecuteUndoRedo looks up.
  return groups_[static_cast<std::size_t>(command.CmdGroup)].Walk([&](ICommandNotify& client, ole::ObserverCookie) {
    // A client removed from the registry during this delivery is skipped too.
    const std::optional<ClientKey> key = clients_.CookieOf(&client);
    return !key || ClientExecute(*key, client, command, data);
  });
}

bool CCommandHandler::ClientExecute(ClientKey key, ICommandNotify& client, const KSCommand& command,
                                    const ICommandDataPtr& data) {
  try {
    ICommandDataPtr undoData;
    ICommandDataPtr redoData;
    if (!client.Execute(command.CmdNum, data, undoData, redoData)) {
      // A False answer is logged but counts as handled.
      LogItem(KSLogTypeError, LoadResString(str::kClientAnsweredFalse), ExecuteDetails(command, client, {}));
      return true;
    }
    // A pending purge would wipe the unit anyway, so none is made then. shared_from_this needs the
    // handler to be owned by a shared_ptr.
    if (command.UndoAble && !purgePending_) {
      auto unit = std::make_shared<CUndoUnit>();
      unit->InitializeUnit(std::static_pointer_cast<CCommandHandler>(shared_from_this()), command.CmdNum,
                           command.CmdName, KeyText(key), undoData, redoData);
      ContextOf(context_).Host().AddUndoStep(unit);
    }
    return true;
  } catch (const std::exception& e) {
    LogItem(KSLogTypeError, LoadResString(str::kCommandFailed),
            ExecuteDetails(command, client, ole::DescriptionOf(e)));
    return false;
  }
}

void CCommandHandler::zf_RunPendingCommands() {
  if (!queuesIdle_) {
    // The guard is declared outside the update scope, so the flag is set once that scope has
    // closed, even after an exception.
    const ole::ScopeExit idle([this] { queuesIdle_ = true; });
    InUpdateScope([this] { ProcessQueues(); });
  }
  const auto& openScopes = ContextOf(context_).OpenScopes;
  // Clearing waits until the last open scope has been taken out of the table. If that has not
  // happened yet, purgePending_ stays set and a later call does it.
  if (openScopes && openScopes->Count() == 0 && purgePending_) zf_PurgeUndo();
}

std::int32_t CCommandHandler::AskUser(const std::string& prompt, std::int32_t buttons) const {
  return ShowMessage(ContextOf(context_).Globals.get(), prompt, buttons);
}

// Each pass drains the normal queue and then the last queue. With A in the normal and B in the
// last queue, A runs before B; if B queues C normally, C runs in pass two. The waiting commands
// are counted afresh for each pass, and zero ends the loop.
void CCommandHandler::ProcessQueues() {
  std::int32_t passes = 0;
  for (;;) {
    const std::int32_t waiting = normalQueue_.Count() + lastQueue_.Count();
    if (waiting > CCommandQueue::kMaxEntries) ole::Raise(ole::rt::kOverflow, "CCommandHandler::ProcessQueues");
    if (waiting == 0) return;
    // Commands of the last queue that add to the normal queue wait for the next pass.
    if (!RunQueue(normalQueue_) || !RunQueue(lastQueue_)) return;
    // Commands that keep queuing others could go on forever, so the user is asked after pass 201,
    // and after 201 more each time the answer is Yes.
    if (++passes > kLongRun) {
      if (AskUser(LoadResString(str::kLengthyOperation), kMbYesNoCancel | kMbQuestion) != kIdYes) {
        FlushQueues();
        return;
      }
      passes = 0;
    }
  }
}

// Commands that clients add to this queue while it runs are taken in the same call. The question
// comes after the 201st command, and OK starts the count again from 0.
bool CCommandHandler::RunQueue(CCommandQueue& queue) {
  std::int32_t run = 0;
  KSCommand command;
  ICommandDataPtr data;
  while (queue.GetNextItem(command, data)) {
    if (!DispatchCommand(command, data)) {
      FlushQueues();
      return false;
    }
    if (++run > kLongRun) {
      if (AskUser(LoadResString(str::kLengthyOperation), kMbOkCancel | kMbInformation) != kIdOk) {
        FlushQueues();
        return false;
      }
      run = 0;
    }
  }
  return true;
}

void CCommandHandler::FlushQueues() {
  normalQueue_.FlushQueue();
  lastQueue_.FlushQueue();
  queuesIdle_ = true;
  LogItem(KSLogTypeError, "Error while executing command. Remaining items in queue flushed.", "");
}

void CCommandHandler::zf_ReleaseClients() {
  clients_.Clear();
  for (auto& group : groups_) group.Clear();
}

// Counts levels and calls the host only on the steps 0 to 1 and 1 to 0. StartIgnoreEvents at depth
// 0 opens a group; a KS_DoNow command inside goes to 2 and back to 1 without a host call;
// StopIgnoreEvents returns to 0 and closes the group. Starts and stops must therefore come in
// pairs.
void CCommandHandler::UndoScope(ScopeOperation operation, const std::string& text) {
  const std::int16_t old = scopeDepth_;
  // Worked out in 32 bits so that leaving the 16-bit range is noticed before scopeDepth_ changes.
  std::int32_t depth = old;
  if (operation == kStartIgnore || operation == kStartUpdate) ++depth;
  if (operation == kStopIgnore || operation == kStopUpdate) --depth;
  if (depth > INT16_MAX || depth < INT16_MIN) ole::Raise(ole::rt::kOverflow, "CCommandHandler::UndoScope");
  scopeDepth_ = static_cast<std::int16_t>(depth);
  if (old == 0 && depth == 1) {
    const CorvaContext& context = ContextOf(context_);
    const auto& openScopes = Require(context.OpenScopes);
    const std::int32_t id = context.Host().OpenUndoGroup(text);
    openScopes->Add(ole::Variant("K" + std::to_string(id)), ole::Variant(id));
  } else if (old == 1 && depth == 0) {
    // The most recent entry still there; the event sink removes it when the
    // host reports the end of the scope.
    const CorvaContext& context = ContextOf(context_);
    const auto& openScopes = context.OpenScopes;
    if (!openScopes || openScopes->Count() == 0) ole::Raise(ole::rt::kSubscript, "CCommandHandler::UndoScope");
    std::int32_t id = 0;
    for (const auto& entry : *openScopes) id = entry.item.ToInt32();
    context.Host().CloseUndoGroup(id, true);
  }
}

void CCommandHandler::StartIgnoreEvents(const std::string& undoString) { UndoScope(kStartIgnore, undoString); }

void CCommandHandler::StopIgnoreEvents() { UndoScope(kStopIgnore, {}); }

void CCommandHandler::PurgeUndoList() {
  // One marker is enough: further requests are dropped until zf_PurgeUndo has succeeded and
  // cleared the flag.
  if (purgePending_) return;
  purgePending_ = true;
  ContextOf(context_).Host().PostMarker(kMarkerTag);
}

void CCommandHandler::zf_PurgeUndo() {
  try {
    ContextOf(context_).Host().ClearUndo();
  } catch (const std::exception&) {
    LogItem(KSLogTypeError, "CommandHandler::zf_PurgeUndo", "Failed");  // tried again at the next chance
    return;
  }
  // Reached only on success; after a failure the flag keeps its value, so a pending purge stays
  // pending.
  purgePending_ = false;
  LogItem(KSLogTypeWaypoint, "Tavlo Undo list purged", "");
}

bool CCommandHandler::zf_ExecuteUndoRedo(std::int32_t cmdNum, const std::string& clientKey,
                                         const ICommandDataPtr& data, std::int32_t doState) {
  try {
    // A key that does not start with a number makes stoul raise, and a removed client is not
    // found; both answer false, as does an exception from the client. Key text 3 asks for the
    // client with cookie 3.
    const ICommandNotifyPtr client = clients_.Find(static_cast<ClientKey>(std::stoul(clientKey)));
    return client && client->ExecuteUndoRedo(cmdNum, data, doState);
  } catch (const std::exception&) {
    return false;
  }
}

void CCommandHandler::BuildDispatchTable(ole::DispatchTable<CCommandHandler>& t) {
  using ole::Arg;
  using ole::Variant;
  // RequireArgs comes before the indexing in each lambda that reads arguments, since a span does
  // not check its bounds.
  t.Method("AddNotificationClient",
           [](CCommandHandler& self, std::span<Variant> a) {
             ole::RequireArgs(a, 2);
             self.AddNotificationClient(CommandNotifyFrom(a[0]), a[1].ToInt32());
             return Variant();
           },
           0x60030000)
      .Method("RemoveNotificationClient",
              [](CCommandHandler& self, std::span<Variant> a) {
                ole::RequireArgs(a, 1);
                self.RemoveNotificationClient(CommandNotifyFrom(a[0]));
                return Variant();
              },
              0x60030001)
      .Method("ContextChanged",
              [](CCommandHandler& self, std::span<Variant> a) {
                ole::RequireArgs(a, 1);
                self.ContextChanged(a[0].ToInt32());
                return Variant();
              },
              0x60030002)
      .Method("DoCommand",
              [](CCommandHandler& self, std::span<Variant> a) {
                ole::RequireArgs(a, 3);
                self.DoCommand(a[0].ToInt32(), CommandDataFrom(a[1]), a[2].ToInt32());
                return Variant();
              },
              0x60030003)
      .Method("PurgeUndoList",
              [](CCommandHandler& self, auto) {
                self.PurgeUndoList();
                return Variant();
              },
              0x60030004)
      .Method("StartIgnoreEvents",
              [](CCommandHandler& self, std::span<Variant> a) {
                ole::RequireArgs(a, 1);
                self.StartIgnoreEvents(a[0].ToString());
                return Variant();
              },
              0x60030005)
      .Method("StopIgnoreEvents",
              [](CCommandHandler& self, auto) {
                self.StopIgnoreEvents();
                return Variant();
              },
              0x60030006)
      .Method("IsCommandQueued",
              [](CCommandHandler& self, std::span<Variant> a) {
                ole::RequireArgs(a, 2);
                return Variant(self.IsCommandQueued(a[0].ToInt32(), a[1].ToString()));
              },
              0x60030007);
}

}  // namespace corva
