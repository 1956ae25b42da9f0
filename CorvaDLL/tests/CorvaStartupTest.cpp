// The system object: start-up with stand-ins of the libraries' main objects,
// the refused start, and the order of shutdown, read from the log and from
// what reached the stand-ins.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Automation/ClassRegistry.h"
#include "CoreFixture.h"
#include "CorvaDLL/CAppContext.h"
#include "CorvaDLL/CCorva.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/CUserOptions.h"
#include "CorvaDLL/CorvaContext.h"
#include "CorvaDLL/EventsIgnored.h"
#include "FakeDatabase.h"
#include "FakeLibraries.h"

namespace corva::test {
namespace {

class CorvaStartupTest : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();  // the system object attaches to the running host by itself
    RegisterFakeDatabase(&project);
    RegisterFakeLibraries(journal);
  }
  std::vector<std::string> Details(const std::string& text) const {
    std::vector<std::string> out;
    for (const LogEntry& e : Log()) {
      if (e.text == text) out.push_back(e.details);
    }
    return out;
  }
  // The commands the project received, in order.
  std::vector<std::string> ProjectCommands() const { return Details("cProject::Execute"); }
  std::shared_ptr<FakeProject> project;
  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
};

using Texts = std::vector<std::string>;

TEST_F(CorvaStartupTest, StartsWithEveryClientAndShutsDownInOrder) {
  std::weak_ptr<CorvaContext> context;
  std::weak_ptr<CCommandHandler> handler;
  std::weak_ptr<CProcessGlobals> globals;
  {
    auto system = std::make_shared<CCorva>();
    const CorvaContext& made = system->Context();
    context = system->ContextRef();
    handler = made.CommandHandler;
    globals = made.Globals;
    EXPECT_EQ(made.TavloApp, host);
    ASSERT_TRUE(made.CommandHandler);
    EXPECT_TRUE(system->StartSolution("OPEN", "/p/Plant.kxd"));
    EXPECT_TRUE(made.Menu && made.Explorer && made.DSNav && made.EventSink);
    EXPECT_EQ(system->GetCommandHandler(), made.CommandHandler);
    const auto texts = LogTexts();
    const auto at = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) - texts.begin(); };
    EXPECT_LT(at("CCorva.Initialize"), at("CCorva.StartSolution"));
    EXPECT_LT(at("CCorva.StartSolution"), at("EventSink started"));
  }
  EXPECT_EQ(Details("CCorva::Class_Terminate"),
            (std::vector<std::string>{"", "Next: gDrawings", "Next: gDialogs", "Next: gExplorer", "Next: gMenu",
                                      "Next: gDSNav", "Next: gProject", "Next: gDatabase"}));
  const auto texts = LogTexts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "CommandHandler::Class_Terminate"), 1);
  EXPECT_TRUE(context.expired() && handler.expired() && globals.expired());
}

TEST_F(CorvaStartupTest, ProjectAnsweringFalseRefusesTheStart) {
  auto system = std::make_shared<CCorva>();
  project->openAnswer = "False";
  EXPECT_FALSE(system->StartSolution("NEW", "/p/New.kxd"));
  const CorvaContext& made = system->Context();
  EXPECT_FALSE(made.Menu || made.Explorer || made.DSNav || made.EventSink);
  // The refusal ends the solution: every client that started hears it.
  EXPECT_EQ(journal->entries, (Texts{"CSheetry initialize", "CFormbay initialize",
                                     "CSheetry execute " + std::to_string(KSCmd_SolutionTerminate),
                                     "CFormbay execute " + std::to_string(KSCmd_SolutionTerminate)}));
  EXPECT_EQ(Details("Returning flag for shutdown."), std::vector<std::string>{"CCorva::StartSolution"});
  EXPECT_EQ(Details("cProject::Execute").back(), std::to_string(KSCmd_SolutionTerminate));
}

TEST_F(CorvaStartupTest, AnAnswerThatIsNoFlagIsShownAndTheStartFails) {
  auto system = std::make_shared<CCorva>();
  project->openAnswer = "Perhaps";
  EXPECT_FALSE(system->StartSolution("OPEN", "/p/Plant.kxd"));
  ASSERT_EQ(MessageBoxes().size(), 1u);
  EXPECT_EQ(MessageBoxes()[0].prompt.rfind("Unhandled error during StartSolution execution.\r\n", 0), 0u);
  EXPECT_EQ(MessageBoxes()[0].style, 16 | 0x10000);
}

TEST_F(CorvaStartupTest, TheLibrariesStartInOrderAndTheStartReachesEveryClient) {
  auto system = std::make_shared<CCorva>();
  // With the system object: the database library (its project the first
  // client), then the drawings and the dialogs libraries.
  EXPECT_EQ(journal->entries, (Texts{"CSheetry initialize", "CFormbay initialize"}));
  EXPECT_EQ(ProjectCommands(), Texts{});
  journal->entries.clear();

  ASSERT_TRUE(system->StartSolution("OPEN", "/p/Plant.kxd"));
  // The project opens first; then the user interface's components start, the
  // Global command that shows them reaches every client once in the order they
  // registered, the project takes in the open drawings, and every client hears
  // that the window context changed.
  const auto everyClient = [](const std::string& what) {
    Texts entries;
    for (const char* client : {"CSheetry", "CFormbay", "CProcessMenu", "CProcessExplorer", "CProcessDSNav"})
      entries.push_back(std::string(client) + " " + what);
    return entries;
  };
  Texts expected{"CProcessMenu initialize", "CProcessExplorer initialize", "CProcessDSNav initialize"};
  for (const std::string& entry : everyClient("execute " + std::to_string(KSCmd_ShowPanely))) expected.push_back(entry);
  for (const std::string& entry : everyClient("context " + std::to_string(KSContextWindowChanged)))
    expected.push_back(entry);
  EXPECT_EQ(journal->entries, expected);
  EXPECT_EQ(ProjectCommands(), (Texts{std::to_string(KSCmd_NewOrExistingProject), std::to_string(KSCmd_ShowPanely),
                                      std::to_string(KSCmd_RecognizeOpenDocs)}));
}

TEST_F(CorvaStartupTest, TwoSystemObjectsInOneProcessKeepTheirOwnState) {
  auto first = std::make_shared<CCorva>();
  ASSERT_TRUE(first->StartSolution("OPEN", "/p/Plant.kxd"));
  const CCommandHandlerPtr handler = first->GetCommandHandler();
  const CProcessGlobalsPtr globals = first->Context().Globals;
  {
    CCorva second;
    EXPECT_NE(second.GetCommandHandler(), handler);
    EXPECT_NE(second.Context().Globals, globals);
    EXPECT_EQ(first->GetCommandHandler(), handler);
  }
  // The second one's end let go of its own references only: the first still
  // runs with its dispatcher, shared services, project and event sink.
  const CorvaContext& context = first->Context();
  EXPECT_EQ(first->GetCommandHandler(), handler);
  EXPECT_EQ(context.Globals, globals);
  EXPECT_TRUE(context.Project && context.EventSink && context.Menu && context.OpenScopes);
  EXPECT_EQ(globals->AppTavlo(), host);
  {
    const EventsIgnored ignored(*handler, "Still running");
    EXPECT_EQ(host->UndoManager().OpenScopes().size(), 1u);
    EXPECT_EQ(context.OpenScopes->Count(), 1);
  }
}

TEST_F(CorvaStartupTest, WhatOutlivesItsSystemObjectFindsItsReferencesUnset) {
  CCommandHandlerPtr handler;
  CProcessGlobalsPtr globals;
  {
    CCorva system;
    ASSERT_TRUE(system.StartSolution("OPEN", "/p/Plant.kxd"));
    handler = system.GetCommandHandler();
    globals = system.Context().Globals;
  }
  ASSERT_TRUE(handler && globals);
  EXPECT_EQ(globals->AppTavlo(), nullptr);
  // Each call that needs what the system object held fails as a reference
  // that is not set, instead of reaching an object that is gone.
  const struct {
    const char* what;
    std::function<void()> call;
  } calls[] = {
      {"an ignored scope of the dispatcher", [&] { handler->StartIgnoreEvents("Late"); }},
      {"a purge of the host's undo list", [&] { handler->PurgeUndoList(); }},
      {"the window registry's active window", [&] { globals->AppContext()->CreateDocWindowForActiveWindow(); }},
      {"the user options told to the dispatcher",
       [&] { globals->UserOptions()->WriteUserOptions(0.2, 0.3, pidDblClickTag, true, false, true, true); }},
  };
  for (const auto& c : calls) {
    try {
      c.call();
      ADD_FAILURE() << c.what << " answered without the system object";
    } catch (const ole::AutomationError& e) {
      EXPECT_EQ(e.Number(), ole::rt::kObjectNotSet) << c.what;
    }
  }
}

}  // namespace
}  // namespace corva::test
