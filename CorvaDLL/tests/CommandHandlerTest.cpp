// The dispatcher over the host stand-in: registration, delivery, the queues,
// failures, the long-run questions, solution scopes, purges and undo units.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "CoreFixture.h"
#include "Automation/AutomationError.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/EventsIgnored.h"
#include "CorvaDLL/mCorva.h"
#include "CorvaDLL/CorvaContext.h"
#include "Forms/MessageBox.h"
#include "RecordingClient.h"
#include "Tavlo/TavloUndoManager.h"

namespace corva::test {
namespace {

class CommandHandlerTest : public CoreFixture {
 protected:
  void SetUp() override {
    // The order counts: the base set-up comes first, then the services, and only then is the
    // handler read from the core.
    CoreFixture::SetUp();
    MakeServices();
    handler = core->CommandHandler;
  }
  // Registers the client once for each listed group, so a group listed twice gives two
  // registrations. The result may be dropped, because the handler keeps its clients itself.
  std::shared_ptr<RecordingClient> Client(const std::string& name, std::vector<std::int32_t> groups) {
    auto client = std::make_shared<RecordingClient>(name, journal);
    for (const std::int32_t group : groups) handler->AddNotificationClient(client, group);
    return client;
  }
  // The six clients of a started system, in their order of registration.
  void RegisterStartupClients() {
    // The delivery test expects calls in exactly this order, so moving a line here changes its
    // expected journals.
    Client("cProject", {KSCmdGroup_Project});
    Client("CSheetry", {KSCmdGroup_Drawings, KSCmdGroup_Public});
    Client("CFormbay", {KSCmdGroup_Dialogs, KSCmdGroup_Datasheet, KSCmdGroup_System, KSCmdGroup_Window,
                        KSCmdGroup_Public});
    Client("Menu", {KSCmdGroup_Window, KSCmdGroup_Global});
    Client("Explorer", {KSCmdGroup_Public, KSCmdGroup_Window, KSCmdGroup_Global});
    Client("DSNav", {KSCmdGroup_Datasheet, KSCmdGroup_Global});
  }
  // The id decides whether queued commands merge, "0" being the one that does not. The tag only
  // tells one piece of data from another.
  static ICommandDataPtr Data(const std::string& id, const std::string& tag = "") {
    auto data = std::make_shared<ICommandData>();
    data->SetComparisonID(id);
    data->SetDataVariant(ole::Variant(tag));
    return data;
  }
  // Counts entries whose whole text is equal; a text that merely contains it does not count.
  std::size_t CountOf(const std::string& text) const {
    std::size_t n = 0;
    for (const std::string& t : LogTexts()) n += t == text;
    return n;
  }

  // One journal for all clients of a test, so that its entries show the order of calls across
  // clients and not just within one.
  Journal journal;
  std::shared_ptr<CCommandHandler> handler;
};

using Calls = std::vector<std::string>;

// A command and the complete journal it must leave; a call too many fails the case as much as a
// missing one.
struct DeliveryCase {
  std::int32_t command;
  Calls calls;
};

TEST_F(CommandHandlerTest, EachGroupReachesItsClientsInRegistrationOrder) {
  RegisterStartupClients();
  // One case for each kind of reach. cProject is registered for Project alone and still gets the
  // Global command, while the Public command 48 goes just to the three clients registered for
  // Public.
  const DeliveryCase cases[] = {
      {KSCmd_SolutionTerminate,  // Global: every client, in key order
       {"cProject execute 76", "CSheetry execute 76", "CFormbay execute 76", "Menu execute 76",
        "Explorer execute 76", "DSNav execute 76"}},
      {KSCmd_KSComponentAdded, {"CSheetry execute 48", "CFormbay execute 48", "Explorer execute 48"}},
      {KSCmd_RefreshExplorer, {"CFormbay execute 62", "Menu execute 62", "Explorer execute 62"}},
      {KSCmd_NavRespond, {"CFormbay execute 39", "DSNav execute 39"}},
      {KSCmd_NewOrExistingProject, {"cProject execute 43"}},
      {KSCmd_PageAdded, {"CFormbay execute 45"}},
  };
  for (const DeliveryCase& c : cases) {
    // Cleared for each case, since the comparison covers the whole journal.
    journal.entries.clear();
    handler->DoCommand(c.command, nullptr, KS_DoNow);
    EXPECT_EQ(journal.entries, c.calls) << c.command;
  }
}

TEST_F(CommandHandlerTest, ContextChangeReachesEveryClientAndSurvivesAFailingOne) {
  RegisterStartupClients();
  auto failing = Client("Failing", {KSCmdGroup_Drawings});
  failing->onContext = [](std::int32_t) { ole::Raise(ole::rt::kInvalidCall, "Failing", "broken"); };
  handler->ContextChanged(KSContextWindowChanged);
  // Six startup clients and the failing one make seven. The failing client is counted because its
  // call is written down before onContext raises.
  EXPECT_EQ(journal.entries.size(), 7u);
  const auto log = Log();
  // Stops the test here on an empty log, where back() would be undefined.
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().text, "Unhandled error during Contect Changed execution.");
  EXPECT_EQ(log.back().details, "AreasChanged: Window\r\nClient: Failing\r\nError: broken");
}

TEST_F(CommandHandlerTest, ClientRegisteredTwiceForAGroupIsCalledTwice) {
  auto twice = Client("Twice", {KSCmdGroup_Drawings, KSCmdGroup_Drawings});
  handler->DoCommand(KSCmd_SetText, nullptr, KS_DoNow);
  // Registrations are not checked for duplicates: two for one group mean two calls for one
  // command.
  EXPECT_EQ(journal.entries, (Calls{"Twice execute 68", "Twice execute 68"}));
}

// A client removes a later client, and lets go of it, while it is called: the
// later one is not called, as if it had never been registered, the handler
// lets it go, and nothing is flushed.
TEST_F(CommandHandlerTest, AClientRemovedDuringADeliveryIsSkippedAndNothingIsFlushed) {
  const auto n = [](std::int32_t number) { return std::to_string(number); };
  struct Case {
    const char* what;
    std::function<void()> send;
    Calls calls;
  };
  const Case cases[] = {
      {"a group's command now", [&] { handler->DoCommand(KSCmd_SetText, nullptr, KS_DoNow); },
       {"Remover execute " + n(KSCmd_SetText), "Last execute " + n(KSCmd_SetText)}},
      {"a Global command now", [&] { handler->DoCommand(KSCmd_SolutionTerminate, nullptr, KS_DoNow); },
       {"Remover execute " + n(KSCmd_SolutionTerminate), "Last execute " + n(KSCmd_SolutionTerminate)}},
      {"a context change", [&] { handler->ContextChanged(KSContextWindowChanged); },
       {"Remover context " + n(KSContextWindowChanged), "Last context " + n(KSContextWindowChanged)}},
  };
  for (const Case& c : cases) {
    // Drops the clients of the case before, so that each case begins with just these three.
    handler->zf_ReleaseClients();
    auto remover = Client("Remover", {KSCmdGroup_Drawings});
    auto removed = Client("Removed", {KSCmdGroup_Drawings});
    Client("Last", {KSCmdGroup_Drawings});
    // Once the local pointer is reset, the handler's own reference is the one that could keep the
    // client alive. An expired watch therefore shows that the handler has let it go.
    const std::weak_ptr<RecordingClient> watch = removed;
    const auto remove = [&] {
      // The remover may be called again after the client is gone; it must not be removed twice.
      if (!removed) return;
      handler->RemoveNotificationClient(removed);
      removed.reset();
    };
    remover->onExecute = [&](std::int32_t, auto&, auto&, auto&) {
      remove();
      // A false answer would be logged and upset the comparison of log sizes below.
      return true;
    };
    remover->onContext = [&](std::int32_t) { remove(); };
    // Serves as a witness: a failed delivery empties both queues, so finding this command still
    // waiting afterwards proves that the removal was not treated as a failure.
    handler->DoCommand(KSCmd_UpdateData3, nullptr, KS_DoLast);  // waits in the last queue
    const std::size_t logged = Log().size();
    journal.entries.clear();
    c.send();
    EXPECT_EQ(journal.entries, c.calls) << c.what;
    EXPECT_TRUE(watch.expired()) << c.what;
    // A command sent without data is looked up under the identifier "0".
    EXPECT_TRUE(handler->IsCommandQueued(KSCmd_UpdateData3, "0")) << c.what;
    EXPECT_EQ(Log().size(), logged) << c.what << ": nothing failed, nothing is logged";
  }
}

TEST_F(CommandHandlerTest, AClientRemovedDuringAQueueRunIsSkippedAndTheQueuesGoOn) {
  auto remover = Client("Remover", {KSCmdGroup_Drawings});
  auto removed = Client("Removed", {KSCmdGroup_Drawings});
  remover->onExecute = [&](std::int32_t, auto&, auto&, auto&) {
    // The exchange empties `removed` before the handler is called, so the two later commands find
    // nothing left to remove.
    if (removed) handler->RemoveNotificationClient(std::exchange(removed, nullptr));
    return true;
  };
  handler->DoCommand(KSCmd_SetText, nullptr, KS_QueueIt);
  handler->DoCommand(KSCmd_ShapeMoved, nullptr, KS_QueueIt);
  handler->DoCommand(KSCmd_UpdateData3, nullptr, KS_DoLast);
  handler->zf_RunPendingCommands();
  const auto n = [](std::int32_t number) { return std::to_string(number); };
  // The remover is registered first, so the other client is already gone when its turn for the
  // first command comes. The last queue's command follows the two of the normal queue.
  EXPECT_EQ(journal.entries, (Calls{"Remover execute " + n(KSCmd_SetText), "Remover execute " + n(KSCmd_ShapeMoved),
                                    "Remover execute " + n(KSCmd_UpdateData3)}));
  EXPECT_TRUE(handler->QueuesIdle());
  EXPECT_EQ(CountOf("Error while executing command. Remaining items in queue flushed."), 0u);
}

TEST_F(CommandHandlerTest, InvalidGroupIsRefusedAndLogged) {
  for (const std::int32_t group : {-1, 8}) {
    auto client = std::make_shared<RecordingClient>("Bad", journal);
    try {
      handler->AddNotificationClient(client, group);
      // Reached only when nothing was raised; without it an accepted group would pass unnoticed.
      FAIL() << group;
    } catch (const ole::AutomationError& e) {
      EXPECT_EQ(e.Number(), ole::ToErrorNumber(0x8004051Cu));
      EXPECT_EQ(e.Source(), "CCommandHandler::AddNotificationClient");
      EXPECT_EQ(e.Description(), "Invalid Command Group in AddNotificationClient.");
    }
  }
  // A Global command goes to every registered client, so an empty journal shows that the refused
  // ones were not kept under any group.
  handler->DoCommand(KSCmd_SolutionTerminate, nullptr, KS_DoNow);
  EXPECT_TRUE(journal.entries.empty());
  EXPECT_EQ(CountOf("Invalid Command Group in AddNotificationClient."), 2u);
}

TEST_F(CommandHandlerTest, UnknownCommandNumberFailsAndQueuesNothing) {
  Client("Any", {KSCmdGroup_Global});
  // The command table has no row for these numbers. The error reaches the sender, unlike the
  // failure of a client, which the handler logs and keeps to itself.
  for (const std::int32_t number : {-1, 0, 100}) {
    EXPECT_THROW(handler->DoCommand(number, nullptr, KS_QueueIt), ole::AutomationError);
    EXPECT_THROW((void)handler->IsCommandQueued(number, "0"), ole::AutomationError);
  }
  // The refused commands were sent with KS_QueueIt, so a check made only after queuing would leave
  // an entry behind here.
  EXPECT_TRUE(handler->QueuesIdle());
  EXPECT_EQ(handler->NormalQueueCount() + handler->LastQueueCount(), 0);
}

TEST_F(CommandHandlerTest, FalseAnswerIsLoggedButCountsAsHandled) {
  auto first = Client("First", {KSCmdGroup_Drawings});
  Client("Second", {KSCmdGroup_Drawings});
  // Answering false is milder than raising: the second client is still called and the next command
  // still runs.
  first->answer = false;
  handler->DoCommand(KSCmd_SetText, nullptr, KS_QueueIt);
  handler->DoCommand(KSCmd_ShapeMoved, nullptr, KS_QueueIt);
  handler->zf_RunPendingCommands();
  EXPECT_EQ(journal.entries,
            (Calls{"First execute 68", "Second execute 68", "First execute 73", "Second execute 73"}));
  const auto log = Log();
  const LogEntry expected{KSLogTypeError, "Client returned False when responding to command.",
                          "Command: Set Text\r\nCommandGroup: Drawings\r\nClient: First\r\nError: "};
  // Searched for rather than read from the end, because the client answers false to both commands
  // and the entry for the second one comes later. The error part is empty, as nothing was raised.
  EXPECT_NE(std::find(log.begin(), log.end(), expected), log.end());
}

TEST_F(CommandHandlerTest, FailingClientStopsTheCommandAndFlushesBothQueues) {
  auto first = Client("First", {KSCmdGroup_Drawings});
  Client("Second", {KSCmdGroup_Drawings});
  first->onExecute = [](std::int32_t cmd, auto&, auto&, auto&) -> bool {
    if (cmd == KSCmd_SetText) ole::Raise(ole::rt::kInvalidCall, "First", "no text");
    return true;
  };
  handler->DoCommand(KSCmd_SetText, nullptr, KS_QueueIt);
  handler->DoCommand(KSCmd_ShapeMoved, nullptr, KS_QueueIt);
  handler->DoCommand(KSCmd_UpdateData3, nullptr, KS_DoLast);
  handler->zf_RunPendingCommands();
  // One entry stands for three things that did not happen: the second client was not called for
  // command 68, and neither the queued 73 nor the waiting UpdateData3 was run.
  EXPECT_EQ(journal.entries, Calls{"First execute 68"});
  EXPECT_TRUE(handler->QueuesIdle());
  EXPECT_FALSE(handler->IsCommandQueued(KSCmd_UpdateData3, "0"));
  const auto texts = LogTexts();
  // Guards the `size() - 2` below, which would wrap around on a shorter log.
  ASSERT_GE(texts.size(), 2u);
  // Two entries in this order: the delivery reports the client's error first, then the queue run
  // reports the flush.
  EXPECT_EQ(texts[texts.size() - 2], "Unhandled error during command execution.");
  EXPECT_EQ(texts.back(), "Error while executing command. Remaining items in queue flushed.");
}

TEST_F(CommandHandlerTest, FailingImmediateCommandEmptiesBothQueues) {
  auto client = Client("C", {KSCmdGroup_Drawings});
  client->onExecute = [](std::int32_t cmd, auto&, auto&, auto&) -> bool {
    if (cmd == KSCmd_GetAssociatedShapes) ole::Raise(ole::rt::kInvalidCall, "C", "fails");
    return true;
  };
  // One command waits in each queue, so the count of 0 below covers both. They are dropped without
  // being run, as nothing here runs the queues.
  handler->DoCommand(KSCmd_SetText, nullptr, KS_QueueIt);
  handler->DoCommand(KSCmd_UpdateData3, nullptr, KS_DoLast);
  handler->DoCommand(KSCmd_GetAssociatedShapes, nullptr, KS_DoNow);  // no error reaches the sender
  EXPECT_EQ(handler->NormalQueueCount() + handler->LastQueueCount(), 0);
  EXPECT_TRUE(handler->QueuesIdle());
}

TEST_F(CommandHandlerTest, QueuedCommandsMergeByIdentifierAndRunInOrder) {
  Client("C", {KSCmdGroup_Drawings});
  handler->DoCommand(KSCmd_SetText, Data("{A}", "1"), KS_QueueIt);
  handler->DoCommand(KSCmd_ShapeMoved, Data("{A}", "2"), KS_QueueIt);
  handler->DoCommand(KSCmd_SetText, Data("{A}", "3"), KS_QueueIt);
  handler->DoCommand(KSCmd_SetText, Data("0", "4"), KS_QueueIt);
  handler->DoCommand(KSCmd_SetText, Data("0", "5"), KS_QueueIt);
  handler->DoCommand(KSCmd_UpdateData3, Data("{A}", "6"), KS_DoLast);
  EXPECT_FALSE(handler->QueuesIdle());
  EXPECT_TRUE(handler->IsCommandQueued(KSCmd_UpdateData3, "{A}"));
  // Five commands were sent to the normal queue and four remain, because the two SetText for "{A}"
  // became one. The two with "0" stay apart.
  EXPECT_EQ(handler->NormalQueueCount(), 4);
  handler->zf_RunPendingCommands();
  // The merged SetText runs in the place of the later one. That is why ShapeMoved (73) comes first
  // although it was sent second, followed by three SetText (68) and at last UpdateData3 (85).
  EXPECT_EQ(journal.entries, (Calls{"C execute 73", "C execute 68", "C execute 68", "C execute 68", "C execute 85"}));
  EXPECT_TRUE(handler->QueuesIdle());
}

TEST_F(CommandHandlerTest, TwoHundredAndOneEntriesOfOneQueueAskOnceTwoHundredDoNot) {
  Client("C", {KSCmdGroup_Drawings});
  // Sent without data, so the entries do not merge and the queue really grows to 200.
  for (int i = 0; i < 200; ++i) handler->DoCommand(KSCmd_SetText, nullptr, KS_QueueIt);
  handler->zf_RunPendingCommands();
  EXPECT_TRUE(MessageBoxes().empty());
  for (int i = 0; i < 201; ++i) handler->DoCommand(KSCmd_SetText, nullptr, KS_QueueIt);
  handler->zf_RunPendingCommands();
  // The run of 200 asked nothing and the run of 201 asked once, which places the limit between
  // them.
  ASSERT_EQ(MessageBoxes().size(), 1u);
  // 65 is kMbOkCancel (1) plus kMbInformation (64); 0x10000 is kMbSetForeground.
  EXPECT_EQ(MessageBoxes()[0].style, 65 | 0x10000);
  EXPECT_EQ(MessageBoxes()[0].title, "Kesmar");
  EXPECT_EQ(MessageBoxes()[0].prompt, LoadResString(1309));
}

TEST_F(CommandHandlerTest, CancelOfTheLongRunFlushesTheQueues) {
  Client("C", {KSCmdGroup_Drawings});
  for (int i = 0; i < 300; ++i) handler->DoCommand(KSCmd_SetText, nullptr, KS_QueueIt);
  // The answer has to be set up before the run, since the question comes up in the middle of it.
  driver->OnMessage("", forms::vbCancel);
  handler->zf_RunPendingCommands();
  // Of 300 commands 201 were carried out before the question; Cancel dropped the other 99.
  EXPECT_EQ(journal.entries.size(), 201u);
  EXPECT_EQ(handler->NormalQueueCount(), 0);
}

TEST_F(CommandHandlerTest, TwoHundredAndOnePassesAskYesNoCancel) {
  auto ping = Client("Ping", {KSCmdGroup_Drawings});
  // Each pass: the normal queue's command puts one on the last queue, whose
  // command puts one back on the normal queue for the next pass.
  ping->onExecute = [this](std::int32_t cmd, auto&, auto&, auto&) -> bool {
    // SetText answers with UpdateData3 on the last queue, and anything else with SetText on the
    // normal queue, so the run would go on for ever without the question.
    handler->DoCommand(cmd == KSCmd_SetText ? KSCmd_UpdateData3 : KSCmd_SetText, nullptr,
                       cmd == KSCmd_SetText ? KS_DoLast : KS_QueueIt);
    return true;
  };
  handler->DoCommand(KSCmd_SetText, nullptr, KS_QueueIt);
  driver->OnMessage("", forms::vbNo);
  handler->zf_RunPendingCommands();
  ASSERT_EQ(MessageBoxes().size(), 1u);
  // 35 is kMbYesNoCancel (3) plus kMbQuestion (32).
  EXPECT_EQ(MessageBoxes()[0].style, 35 | 0x10000);
  // 201 passes of two commands each make 402. The last of them had queued one more SetText, which
  // the answer No leaves neither run nor waiting.
  EXPECT_EQ(journal.entries.size(), 402u);
  EXPECT_TRUE(handler->QueuesIdle());
}

TEST_F(CommandHandlerTest, OnlyTheOutermostScopeTalksToTheHost) {
  handler->StartIgnoreEvents("A");
  handler->StartIgnoreEvents("B");
  // Two starts, but one scope in the host, named after the outer one: the inner start only raises
  // the depth.
  ASSERT_EQ(host->UndoManager().OpenScopes().size(), 1u);
  EXPECT_EQ(host->UndoManager().OpenScopes()[0].name, "A");
  handler->DoCommand(KSCmd_SetText, nullptr, KS_DoNow);  // no second host scope
  EXPECT_EQ(host->UndoManager().OpenScopes().size(), 1u);
  // Each start needs its own stop; the host's scope has to be gone after the second.
  handler->StopIgnoreEvents();
  handler->StopIgnoreEvents();
  EXPECT_TRUE(host->UndoManager().OpenScopes().empty());
  EXPECT_EQ(handler->ScopeDepth(), 0);
}

TEST_F(CommandHandlerTest, AnIgnoredScopeIsLeftHoweverItEnds) {
  struct Case {
    const char* how;
    bool fails;
  };
  for (const Case c : {Case{"returns", false}, Case{"raises", true}}) {
    SCOPED_TRACE(c.how);
    try {
      const EventsIgnored outer(*handler, "Outer");
      const EventsIgnored inner(*handler, "Inner");
      EXPECT_EQ(handler->ScopeDepth(), 2);
      ASSERT_EQ(host->UndoManager().OpenScopes().size(), 1u);
      EXPECT_EQ(host->UndoManager().OpenScopes()[0].name, "Outer");
      // Leaving by an error destroys both guards, the inner one first, before the catch is
      // entered. The checks after the try therefore see the same state in both cases.
      if (c.fails) ole::Raise(ole::rt::kObjectNotSet, "test");
    } catch (const ole::AutomationError& e) {
      // Turns an error in the case that should simply return into a failure.
      EXPECT_TRUE(c.fails);
      EXPECT_EQ(e.Number(), ole::rt::kObjectNotSet);  // the scope's own failure, not the leaving's
    }
    EXPECT_EQ(handler->ScopeDepth(), 0);
    EXPECT_TRUE(host->UndoManager().OpenScopes().empty());
  }
}

TEST_F(CommandHandlerTest, AnIgnoredScopeTheHostRefusesHoldsNothing) {
  const auto attached = std::exchange(core->TavloApp, nullptr);  // no host to open the undo scope
  try {
    // When the constructor raises, the guard's destructor does not run. The failed start must
    // therefore put the depth back itself, or every later scope would count as an inner one.
    const EventsIgnored ignored(*handler, "Refused");
    ADD_FAILURE() << "the scope opened without a host";
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), ole::rt::kObjectNotSet);
  }
  core->TavloApp = attached;
  EXPECT_EQ(handler->ScopeDepth(), 0);  // the next scope talks to the host again
  {
    // The inner block ends this guard before the last check.
    const EventsIgnored ignored(*handler, "Next");
    EXPECT_EQ(host->UndoManager().OpenScopes().size(), 1u);
  }
  EXPECT_TRUE(host->UndoManager().OpenScopes().empty());
}

TEST_F(CommandHandlerTest, UnmatchedStopLeavesDepthMinusOneAndTheNextStartOpensNothing) {
  handler->StopIgnoreEvents();
  EXPECT_EQ(handler->ScopeDepth(), -1);
  handler->StartIgnoreEvents("A");
  // This start goes from -1 to 0 and not from 0 to 1, so it does not count as the outermost and
  // the host is not asked for a scope.
  EXPECT_EQ(handler->ScopeDepth(), 0);
  EXPECT_TRUE(host->UndoManager().OpenScopes().empty());
}

TEST_F(CommandHandlerTest, PurgeIsAskedOnceAndWaitsForTheScopesToEnd) {
  handler->DoCommand(KSCmd_SetText, nullptr, KS_QueueIt);  // not undo-safe: asks when sent
  EXPECT_TRUE(handler->PurgePending());
  // Not undo-safe either, but a purge is already pending, so this adds no second one. The count at
  // the end depends on that.
  handler->DoCommand(KSCmd_TextChanged, nullptr, KS_QueueIt);
  core->OpenScopes->Add(ole::Variant("K999"), ole::Variant(999));  // a scope whose end the host has not reported
  handler->zf_RunPendingCommands();
  // The commands have run, yet the purge is held back as long as the dictionary of open scopes has
  // an entry.
  EXPECT_TRUE(handler->PurgePending());
  core->OpenScopes->RemoveAll();
  handler->zf_RunPendingCommands();
  EXPECT_FALSE(handler->PurgePending());
  EXPECT_EQ(CountOf("Tavlo Undo list purged"), 2u);  // construction, then this one
}

TEST_F(CommandHandlerTest, AHandlerThatOutlivesItsSystemLeavesTheNextOnesScopesAlone) {
  // A script still holds an object of the ended system, and with it its handler.
  auto ended = std::make_shared<CCommandHandler>(core);
  auto next = std::make_shared<CCommandHandler>(core);
  // Holds the dictionary that is current once both handlers exist, to be compared by identity
  // after the first handler is gone.
  const std::shared_ptr<ole::Dictionary> scopes = core->OpenScopes;
  ended.reset();
  EXPECT_EQ(core->OpenScopes, scopes);
  // Needs a working dictionary, so it would fail if the first handler had taken it away.
  next->DoCommand(KSCmd_SetText, nullptr, KS_DoNow);  // opens and closes an update scope
  next.reset();
  // The handler that the current dictionary belongs to does clear it when it ends.
  EXPECT_EQ(core->OpenScopes, nullptr);
}

TEST_F(CommandHandlerTest, UndoableCommandLeavesAUnitThatUndoesAndRedoes) {
  auto client = Client("Assoc", {KSCmdGroup_Drawings});
  // The handler passes empty places for undo and redo data, and what the client puts there comes
  // back to it when the host undoes or redoes.
  client->onExecute = [](std::int32_t, auto&, ICommandDataPtr& undo, ICommandDataPtr& redo) {
    undo = std::make_shared<ICommandData>();
    undo->SetDataVariant(ole::Variant("before"));
    redo = std::make_shared<ICommandData>();
    redo->SetDataVariant(ole::Variant("after"));
    return true;
  };
  handler->DoCommand(KSCmd_UpdateAssociation, nullptr, KS_DoNow);
  EXPECT_EQ(host->UndoManager().LastUndoName(), "Update Display");
  ASSERT_TRUE(host->Undo());
  ASSERT_TRUE(host->Redo());
  // The second undo shows that a redo leaves a unit that can be undone again, with the same
  // "before" data.
  ASSERT_TRUE(host->Undo());
  EXPECT_EQ(journal.entries, (Calls{"Assoc execute 84", "Assoc undo 84 before", "Assoc redo 84 after",
                                    "Assoc undo 84 before"}));
}

TEST_F(CommandHandlerTest, UndoableCommandLeavesNoUnitWhilePurgeIsPending) {
  Client("Assoc", {KSCmdGroup_Drawings});
  handler->PurgeUndoList();
  handler->DoCommand(KSCmd_UpdateAssociation, nullptr, KS_DoNow);
  (void)host->Undo();
  // The command itself was carried out, but the host's undo finds nothing that leads back to the
  // client.
  EXPECT_EQ(journal.entries, Calls{"Assoc execute 84"});
}

}  // namespace
}  // namespace corva::test
