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
#include "TestSupport/CommandRecorder.h"

namespace corva::test {

using testsupport::CommandRecorder;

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
