// The system object in a session of the host stand-in: the order of the
// start-up read from the log, the drawing windows taken in at the start, the
// queued commands of the start-up run before StartSolution returns, host
// events reaching the libraries through the queues once the solution runs,
// a late failure, and what the shutdown leaves behind.
#include <gtest/gtest.h>

#include <algorithm>

#include "Automation/ClassRegistry.h"
#include "CoreFixture.h"
#include "CorvaDLL/CAppContext.h"
#include "CorvaDLL/CCorva.h"
#include "CorvaDLL/CEventSink.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/TAVREG.h"
#include "CorvaDLL/CorvaContext.h"
#include "FakeDatabase.h"
#include "FakeLibraries.h"
#include "ShapeData.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloMasters.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloPages.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloUserActions.h"
#include "Tavlo/TavloWindow.h"
#include "Tavlo/TavloWindows.h"


namespace corva::test {
namespace {

using Texts = std::vector<std::string>;

class SystemSessionTest : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    RegisterFakeDatabase(&project);
    RegisterFakeLibraries(journal);
  }
  void TearDown() override {
    system.reset();
    CoreFixture::TearDown();
  }
  // A drawing in a window of its own, as the project will see it.
  std::shared_ptr<tavlo::TavloDocument> Drawing(std::int32_t type) {
    auto document = host->Documents()->Add("");
    pending.emplace_back(document->FilePath(), type);
    return document;
  }
  void Start() {
    system = std::make_shared<CCorva>();
    ASSERT_TRUE(project);
    for (const auto& [path, type] : pending) project->types[path] = type;
    // As the project does: a queued KSCmd_DrawingOpened for every drawing window.
    project->onExecute = [this](std::int32_t cmd, const ICommandDataPtr&) {
      if (cmd != KSCmd_RecognizeOpenDocs) return;
      const auto windows = system->Context().Host().Windows();
      for (std::int32_t i = 1; i <= windows->Count(); ++i) {
        if (windows->Item(i)->SubType() != 128) continue;
        auto data = std::make_shared<ICommandData>();
        data->SetComparisonID(windows->Item(i)->Document()->FilePath());
        system->Context().CommandHandler->DoCommand(KSCmd_DrawingOpened, data, KS_QueueIt);
      }
    };
    started = system->StartSolution("OPEN", "/p/Plant.kxd");
  }
  // The libraries' clients a command reached, in order.
  Texts ClientsThatReceived(std::int32_t command) const {
    Texts clients;
    const std::string entry = " execute " + std::to_string(command);
    for (const std::string& e : journal->entries) {
      if (e.ends_with(entry)) clients.push_back(e.substr(0, e.size() - entry.size()));
    }
    return clients;
  }
  // The log texts and command numbers of the project, in order, from the first `from` on.
  Texts Trace() const {
    Texts trace;
    for (const LogEntry& e : Log()) {
      if (e.text == "cProject::Execute")
        trace.push_back("project " + e.details);
      else if (e.type == KSLogTypeWaypoint && e.text != "Shapes Analyzed in AppContext")
        trace.push_back(e.text);
    }
    return trace;
  }

  std::shared_ptr<FakeProject> project;
  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
  std::shared_ptr<CCorva> system;
  std::vector<std::pair<std::string, std::int32_t>> pending;
  bool started = false;
};

TEST_F(SystemSessionTest, StartUpRunsInItsOrder) {
  Drawing(pidDocTypeDrawing);
  Start();
  ASSERT_TRUE(started);
  const Texts expected{
      "Tavlo Undo list purged",  // the dispatcher's construction
      "CCorva.Initialize",
      "CCorva.StartSolution",
      "project " + std::to_string(KSCmd_NewOrExistingProject),
      "project " + std::to_string(KSCmd_ShowPanely),
      "project " + std::to_string(KSCmd_RecognizeOpenDocs),
      "EventSink started",
      "Tavlo Undo list purged",  // the queue run of the start-up, after the commands that were not
                                 // undo-safe
  };
  EXPECT_EQ(Trace(), expected);
  EXPECT_EQ(system->Context().OpenScopes->Count(), 0);
  EXPECT_FALSE(system->Context().EventSink->mbInCommandScope);
  EXPECT_TRUE(host->UndoManager().OpenScopes().empty());
}

TEST_F(SystemSessionTest,
       OnlyProjectDrawingWindowsAreTakenInAndTheirQueuedCommandsRunBeforeTheStartReturns) {
  Drawing(pidDocTypeDrawing);
  Drawing(pidDocTypeDrawing);
  Drawing(pidDocTypeNotInProject);
  host->Documents()->Add("kxs");  // a stencil's window
  Start();
  ASSERT_TRUE(started);
  EXPECT_EQ(system->Context().Globals->AppContext()->WindowCount(), 2);
  // Three drawing windows queued their KSCmd_DrawingOpened; the run at the end
  // of the start-up delivered each to the drawings library already.
  EXPECT_EQ(ClientsThatReceived(KSCmd_DrawingOpened), (Texts{"CSheetry", "CSheetry", "CSheetry"}));
  EXPECT_TRUE(system->Context().CommandHandler->QueuesIdle());
}

TEST_F(SystemSessionTest, OnceRunningTheHostsEventsReachTheLibrariesThroughTheQueues) {
  auto drawing = Drawing(pidDocTypeDrawing);
  Start();
  ASSERT_TRUE(started);
  auto stencil = host->Documents()->Add("kxs");
  auto master = stencil->Masters()->Add("Valve");
  master->Drawing()
      ->DrawRectangle(0, 0, 1, 0.5)
      ->SetData3(Data3(1, "{00000000-0000-0000-0000-000000000101}"));
  auto window = drawing->OpenWindow();
  window->Activate();
  tavlo::TavloUserActions::DropMaster(window, master, 2, 2);
  EXPECT_TRUE(system->Context().CommandHandler->IsCommandQueued(KSCmd_SelectionAdded, "0"));
  host->Idle();
  EXPECT_EQ(ClientsThatReceived(KSCmd_SelectionAdded), Texts{"CSheetry"});
  // The queue run's own scope came and went in the host, and nothing holds the sink silent.
  EXPECT_EQ(system->Context().OpenScopes->Count(), 0);
  EXPECT_FALSE(system->Context().EventSink->mbInCommandScope);
  EXPECT_TRUE(host->UndoManager().OpenScopes().empty());
  EXPECT_EQ(host->UndoManager().UndoCount(), 0u);  // the purge the drop's commands asked for
}

TEST_F(SystemSessionTest, AFailureAfterTheUserInterfaceStartedStillAnswersTrue) {
  auto drawing = Drawing(pidDocTypeDrawing);
  system = std::make_shared<CCorva>();
  project->types[drawing->FilePath()] = pidDocTypeDrawing;
  project->failingDocument = drawing->FilePath();  // the window registration asks for its type
  EXPECT_TRUE(system->StartSolution("OPEN", "/p/Plant.kxd"));
  ASSERT_EQ(MessageBoxes().size(), 1u);
  EXPECT_EQ(MessageBoxes()[0].prompt,
            "Unhandled error during StartSolution execution.\r\n"
            "Unable to get the type for document. " +
                drawing->FilePath());
  EXPECT_EQ(MessageBoxes()[0].style, 16 | 0x10000);
  EXPECT_EQ(MessageBoxes()[0].title, "Kesmar");
  const CorvaContext& context = system->Context();
  EXPECT_TRUE(context.Menu && context.Explorer && context.DSNav && context.EventSink);
}

TEST_F(SystemSessionTest, ShutdownLetsGoOfTheHostsEventsAndItsUndoList) {
  auto drawing = Drawing(pidDocTypeDrawing);
  Start();
  ASSERT_TRUE(started);
  drawing->PageList().front()->DrawRectangle(0, 0, 1, 1);
  host->Idle();
  ASSERT_GT(host->UndoManager().UndoCount(), 0u);
  EXPECT_TRUE(TAVREG::IsHandleStored(system->Context()));
  system.reset();
  EXPECT_EQ(host->UndoManager().UndoCount(), 0u);
  const std::size_t logged = Log().size();
  drawing->Pages()->Add();  // no sink hears it any more
  host->Idle();
  EXPECT_EQ(Log().size(), logged);
  const Texts trace = Trace();
  const auto terminate = std::find(trace.begin(), trace.end(), "CCorva::Class_Terminate");
  ASSERT_NE(terminate, trace.end());
  // After the system object's own entries: the dispatcher purges and says goodbye, then the
  // progress bar goes.
  EXPECT_EQ(Texts(trace.end() - 4, trace.end()),
            (Texts{"CCorva::Class_Terminate", "Tavlo Undo list purged",
                   "CommandHandler::Class_Terminate", "Terminate progress bar."}));

  // A second system object in the same process attaches to the same running host.
  system = std::make_shared<CCorva>();
  EXPECT_EQ(system->Context().TavloApp, host);
  EXPECT_TRUE(system->Context().Globals);
}

}  // namespace
}  // namespace corva::test
