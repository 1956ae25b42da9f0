// Undo units in the host's undo list and the solution's scopes as the host
// reports them: what a unit tells the host, undo and redo through the
// dispatcher when the client fails or is gone, one marker for many purges,
// and a purge the host refuses while it replays.
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CEventSink.h"
#include "CorvaDLL/CUndoUnit.h"
#include "CorvaDLL/CorvaContext.h"
#include "RecordingClient.h"
#include "Tavlo/TavloUndoManager.h"

namespace corva::test {
namespace {

using Calls = std::vector<std::string>;

class UndoUnitTest : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    MakeServices();
    handler = core->CommandHandler;
    core->EventSink = CEventSink::Create(core);  // removes the scopes the host reports closed
    client = Client("Assoc");
  }
  std::shared_ptr<RecordingClient> Client(const std::string& name) {
    auto made = std::make_shared<RecordingClient>(name, journal);
    made->onExecute = [name](std::int32_t, auto&, ICommandDataPtr& undo, ICommandDataPtr& redo) {
      undo = std::make_shared<ICommandData>();
      undo->SetDataVariant(ole::Variant(name + " before"));
      redo = std::make_shared<ICommandData>();
      redo->SetDataVariant(ole::Variant(name + " after"));
      return true;
    };
    handler->AddNotificationClient(made, KSCmdGroup_Drawings);
    return made;
  }
  // A dispatcher of its own for one client, which has run the undoable command
  // once; the system's dispatcher is put back by the test.
  std::shared_ptr<CCommandHandler> UnitOf(const ICommandNotifyPtr& only) {
    auto own = std::make_shared<CCommandHandler>(core);
    core->CommandHandler = own;
    own->AddNotificationClient(only, KSCmdGroup_Drawings);
    own->DoCommand(KSCmd_UpdateAssociation, nullptr, KS_DoNow);
    host->Idle();
    return own;
  }
  std::size_t Markers() { return host->CallLog().CallsOf("TavloApplication.PostMarker").size(); }

  Journal journal;
  std::shared_ptr<CCommandHandler> handler;
  std::shared_ptr<RecordingClient> client;
};

TEST_F(UndoUnitTest, AUnitTellsTheHostItsCommandAndClientAndFlipsOnEachDo) {
  CUndoUnit unit;
  auto undo = std::make_shared<ICommandData>();
  auto redo = std::make_shared<ICommandData>();
  undo->SetDataVariant(ole::Variant("u"));
  redo->SetDataVariant(ole::Variant("r"));
  unit.InitializeUnit(handler, KSCmd_UpdateAssociation, "Update Association", "0", undo, redo);
  EXPECT_EQ(unit.Description(), "Update Association");
  EXPECT_EQ(unit.UnitSize(), 100);
  EXPECT_EQ(unit.UnitTypeLong(), 0);
  EXPECT_EQ(unit.UnitTypeCLSID(), "0");  // the client's key
  EXPECT_EQ(unit.State(), 1);
  unit.Do(nullptr);
  EXPECT_EQ(unit.State(), 2);
  unit.Do(nullptr);
  EXPECT_EQ(unit.State(), 1);
  EXPECT_EQ(journal.entries, (Calls{"Assoc undo 84 u", "Assoc redo 84 r"}));
}

TEST_F(UndoUnitTest, EveryClientThatRanTheCommandLeavesItsOwnUnitInTheUpdateScope) {
  Client("Second");
  handler->DoCommand(KSCmd_UpdateAssociation, nullptr, KS_DoNow);
  EXPECT_EQ(host->CallLog().CallsOf("TavloApplication.AddUndoStep").size(), 2u);
  EXPECT_EQ(host->UndoManager().LastUndoName(), "Update Display");
  journal.entries.clear();
  ASSERT_TRUE(host->Undo());  // the scope is undone as one step
  EXPECT_EQ(journal.entries, (Calls{"Second undo 84 Second before", "Assoc undo 84 Assoc before"}));
  EXPECT_EQ(core->OpenScopes->Count(), 0);  // the host reported the end of the scope
}

TEST_F(UndoUnitTest, AFailingOrMissingClientDoesNotStopTheUndoAndRedo) {
  client->onExecute = [](std::int32_t, auto&, auto&, auto&) { return true; };
  handler->DoCommand(KSCmd_UpdateAssociation, nullptr, KS_DoNow);
  host->Idle();
  struct Failing : RecordingClient {
    using RecordingClient::RecordingClient;
    bool ExecuteUndoRedo(std::int32_t, const ICommandDataPtr&, std::int32_t) override {
      ole::Raise(ole::rt::kInvalidCall, "Failing", "cannot undo");
    }
  };
  // The unit refers to its client by key: replace what the key names.
  handler->zf_ReleaseClients();
  const std::size_t logged = Log().size();
  ASSERT_TRUE(host->Undo());  // no client: nothing, no log
  ASSERT_TRUE(host->Redo());  // the unit handed itself back, so it redoes
  ASSERT_TRUE(host->Undo());
  EXPECT_EQ(Log().size(), logged);
  EXPECT_TRUE(journal.entries.size() == 1u);  // only the execution

  const auto other = UnitOf(std::make_shared<Failing>("Failing", journal));
  ASSERT_TRUE(host->Undo());  // the failure is swallowed; the unit still goes back to the manager
  EXPECT_TRUE(host->Redo());
  core->CommandHandler = handler;
}

TEST_F(UndoUnitTest, ManyPurgesAskedForPostOneMarkerAndRunOnce) {
  const std::size_t before = Markers();
  handler->DoCommand(KSCmd_SetText, nullptr, KS_QueueIt);
  handler->DoCommand(KSCmd_TextChanged, nullptr, KS_QueueIt);
  handler->PurgeUndoList();
  EXPECT_EQ(Markers(), before + 1);
  handler->zf_RunPendingCommands();
  EXPECT_FALSE(handler->PurgePending());
  handler->PurgeUndoList();  // asked again after the purge ran: a new marker
  EXPECT_EQ(Markers(), before + 2);
}

TEST_F(UndoUnitTest, APurgeTheHostRefusesWhileReplayingStaysPending) {
  // The client's undo runs the queues (as an idle report inside a replay would).
  struct RunsQueues : RecordingClient {
    using RecordingClient::RecordingClient;
    bool ExecuteUndoRedo(std::int32_t cmd, const ICommandDataPtr& data,
                         std::int32_t state) override {
      RecordingClient::ExecuteUndoRedo(cmd, data, state);
      context->CommandHandler->DoCommand(KSCmd_SetText, nullptr, KS_QueueIt);  // not undo-safe
      context->CommandHandler->zf_RunPendingCommands();
      return true;
    }
    const CorvaContext* context = nullptr;
  };
  handler->zf_ReleaseClients();
  auto runner = std::make_shared<RunsQueues>("Runner", journal);
  runner->context = core.get();
  const auto fresh = UnitOf(runner);
  ASSERT_TRUE(host->Undo());
  EXPECT_TRUE(fresh->PurgePending());
  EXPECT_EQ(Log().back(), (LogEntry{KSLogTypeError, "CommandHandler::zf_PurgeUndo", "Failed"}));
  host->Idle();  // tried again at the next chance
  EXPECT_FALSE(fresh->PurgePending());
  core->CommandHandler = handler;
}

TEST_F(UndoUnitTest, OpenScopesAreKeyedByTheHostsIdentifier) {
  handler->StartIgnoreEvents("Move shapes");
  ASSERT_EQ(core->OpenScopes->Count(), 1);
  const auto& entry = *core->OpenScopes->begin();
  const std::int32_t id = host->UndoManager().OpenScopes().back().id;
  EXPECT_EQ(entry.key.ToString(), "K" + std::to_string(id));
  EXPECT_EQ(entry.item.ToInt32(), id);
  EXPECT_EQ(host->UndoManager().OpenScopes().back().name, "Move shapes");
  handler->StopIgnoreEvents();
  EXPECT_EQ(host->CallLog().CallsOf("TavloApplication.CloseUndoGroup").back().args,
            std::to_string(id) + ", True");
  EXPECT_EQ(core->OpenScopes->Count(), 0);
}

}  // namespace
}  // namespace corva::test
