/*
 * Builds a core whose event sink listens to the host, and collects the commands that the handler
 * delivers as a result. SetUp puts the project, the recorder and the drawing in place before the
 * sink is created, then empties the queues and the record, so a test sees only what it caused
 * itself. Sent and Idle both clear the received commands, so DataOf has to be called before them.
 * InSolutionScope and WhileReplaying run a test's action in the two states in which the host's
 * events come from the solution's own work or from an undo.
 */
#include "SinkFixture.h"

#include "CorvaDLL/CorvaContext.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloMasters.h"
#include "Tavlo/TavloUndoUnit.h"

namespace corva::test {
namespace {

// An undo unit whose undo runs an action, so that the action happens while
// the host replays.
class ReplayUnit : public tavlo::TavloUndoUnit {
 public:
  explicit ReplayUnit(std::function<void()> action) : action_(std::move(action)) {}
  std::string Description() const override { return "Replay"; }
  void Do(tavlo::TavloUndoManager*) override {
    // The action is taken out of the member before it runs, so a second Do, even one made from
    // inside the action, does nothing.
    if (action_) std::exchange(action_, nullptr)();
  }

 private:
  std::function<void()> action_;
};

}  // namespace

void SinkFixture::SetUp() {
  CoreFixture::SetUp();
  MakeServices();
  handler = core->CommandHandler;
  project = std::make_shared<FakeProject>();
  core->Project = project;
  recorder = std::make_shared<CommandRecorder>();
  // Relies on the group constants being consecutive from Datasheet to Window.
  for (std::int32_t group = KSCmdGroup_Datasheet; group <= KSCmdGroup_Window; ++group)
    handler->AddNotificationClient(recorder, group);
  // Comes after the project is set, because AddDocument enters the document's type in
  // project->types.
  drawing = AddDocument(pidDocTypeDrawing);
  window = host->CurrentWindow();
  page = drawing->PageList().front();
  core->EventSink = sink = CEventSink::Create(core);
  // Delivers what the set-up itself queued; without this and the two clears, those commands would
  // turn up in a test's first Sent.
  host->Idle();
  recorder->received.clear();
  recorder->contexts.clear();
}

void SinkFixture::TearDown() {
  // Dropped first, so that the fixture's own reference does not keep the sink alive while the base
  // class takes the core down.
  sink.reset();
  CoreFixture::TearDown();
}

std::vector<std::int32_t> SinkFixture::Sent() {
  std::vector<std::int32_t> numbers;
  for (const auto& r : recorder->received) numbers.push_back(r.command);
  // Only the commands are forgotten; the recorded context changes stay until the test ends.
  recorder->received.clear();
  return numbers;
}

std::vector<std::int32_t> SinkFixture::Idle() {
  (void)Sent();
  host->Idle();
  return Sent();
}

ICommandDataPtr SinkFixture::DataOf(std::int32_t cmd) const {
  // Searches from the newest entry back, so of several commands with the same number the last one
  // counts.
  for (auto it = recorder->received.rbegin(); it != recorder->received.rend(); ++it) {
    if (it->command == cmd) return it->data;
  }
  ADD_FAILURE() << "command " << cmd << " did not come";
  return nullptr;
}

void SinkFixture::InSolutionScope(const std::function<void()>& action) {
  handler->StartIgnoreEvents("Work");
  (void)host->Documents();  // the host reports the scope at the next call
  EXPECT_TRUE(sink->mbInCommandScope);
  action();
  handler->StopIgnoreEvents();
  EXPECT_FALSE(sink->mbInCommandScope);
}

void SinkFixture::WhileReplaying(const std::function<void()>& action) {
  (void)Idle();  // a purge that waits for the idle moment would take the unit away
  // Shows that the undo really reached the unit; otherwise the checks inside a skipped action
  // would pass unnoticed.
  bool ran = false;
  host->AddUndoStep(std::make_shared<ReplayUnit>([&] {
    EXPECT_TRUE(host->IsReplayingUndo());
    action();
    ran = true;
  }));
  ASSERT_TRUE(host->Undo());
  EXPECT_TRUE(ran);
}

std::shared_ptr<tavlo::TavloDocument> SinkFixture::AddDocument(std::int32_t type) {
  // The project knows the document's type before the sink hears of its window.
  host->SetEventsFlag(0);
  auto document = host->Documents()->Add("");
  host->SetEventsFlag(-1);
  if (type != pidDocTypeUnknown) project->types[document->FilePath()] = type;
  // Done with events switched on again and the type entered, so the sink hears of the window when
  // the project can already answer for it.
  host->CurrentWindow()->Activate();
  return document;
}

std::shared_ptr<tavlo::TavloShape> SinkFixture::AddShape(
    const std::shared_ptr<tavlo::TavloPage>& on, const std::string& data3, double x) {
  auto shape = on->DrawRectangle(x, 1, x + 0.5, 1.5);
  shape->SetData3(data3);
  return shape;
}

std::shared_ptr<tavlo::TavloMaster> SinkFixture::AddMaster(const std::string& data3) {
  auto stencil = host->Documents()->Add("kxs");
  auto master = stencil->Masters()->Add("Valve");
  master->Drawing()->DrawRectangle(0, 0, 1, 0.5)->SetData3(data3);
  window->Activate();
  return master;
}

}  // namespace corva::test
