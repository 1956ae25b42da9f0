// A running core over the host stand-in, without the other libraries: the
// command handler, the shared services, the project stand-in, the event sink
// subscribed to the host, a project drawing in the active drawing window, and
// one recording client that receives every command (it is registered for
// every group but Global, and Global commands reach every client) and every
// context change.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CEventSink.h"
#include "FakeDatabase.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloWindow.h"

namespace corva::test {

class CommandRecorder : public ICommandNotify {
 public:
  struct Received {
    std::int32_t cmd;
    ICommandDataPtr data;
  };
  void ContextChanged(std::int32_t areas) override { contexts.push_back(areas); }
  bool Execute(std::int32_t cmdNum, const ICommandDataPtr& data, ICommandDataPtr&,
               ICommandDataPtr&) override {
    received.push_back({cmdNum, data});
    if (onExecute) onExecute(cmdNum, data);
    return true;
  }
  std::string ClassName() const override { return "Recorder"; }

  std::vector<Received> received;
  std::vector<std::int32_t> contexts;
  std::function<void(std::int32_t, const ICommandDataPtr&)> onExecute;
};

class SinkFixture : public CoreFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The numbers of the commands received since the last call (then forgotten).
  std::vector<std::int32_t> Sent();
  // The host's idle moment: the queues run. The commands they delivered.
  std::vector<std::int32_t> Idle();
  // The data of the last command received with that number (fails the test when none came).
  ICommandDataPtr DataOf(std::int32_t cmd) const;

  // Runs `action` inside a scope of the solution's own (StartIgnoreEvents).
  void InSolutionScope(const std::function<void()>& action);
  // Runs `action` while the host replays an undo.
  void WhileReplaying(const std::function<void()>& action);

  // A document of the host with a drawing window, known to the project as
  // `type`, its window activated (the host's DocumentCreated is not raised).
  std::shared_ptr<tavlo::TavloDocument> AddDocument(std::int32_t type);
  // A rectangle on a page carrying a shape data string.
  std::shared_ptr<tavlo::TavloShape> AddShape(const std::shared_ptr<tavlo::TavloPage>& page,
                                              const std::string& data3, double x = 1);
  // A master of a stencil whose shape carries the shape data string; the
  // drawing window is active again afterwards.
  std::shared_ptr<tavlo::TavloMaster> AddMaster(const std::string& data3);

  std::shared_ptr<FakeProject> project;
  std::shared_ptr<CCommandHandler> handler;
  std::shared_ptr<CommandRecorder> recorder;
  std::shared_ptr<CEventSink> sink;
  std::shared_ptr<tavlo::TavloDocument> drawing;  // a project drawing
  std::shared_ptr<tavlo::TavloWindow> window;     // its window, active
  std::shared_ptr<tavlo::TavloPage> page;
};

}  // namespace corva::test
