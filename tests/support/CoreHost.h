// The core's view of the host, for tests and benchmarks that run the
// system's libraries without the system object (which makes the core's
// context and attaches the running host to it itself when it is made).
#pragma once

#include <memory>

#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CEventSink.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/CorvaContext.h"
#include "CorvaDLL/ICoreProject.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloEvents.h"

namespace testsupport {

// A context of the core with the host attached, as the system object makes
// it; the command handler and the shared services a test makes are handed it.
corva::CorvaContextPtr MakeCoreContext(std::shared_ptr<tavlo::TavloApplication> host);

// The command handler, the shared services and the project become the
// context's own, as the system object keeps them: for tests of a library
// whose calls into the core reach them (the core's message box, window
// tracking and queued commands; the window registry asks the project for
// document types). DetachSystem forgets them again.
void AttachSystem(corva::CorvaContext& core, std::shared_ptr<corva::CCommandHandler> handler,
                  std::shared_ptr<corva::CProcessGlobals> globals, corva::ICoreProjectPtr project);
void DetachSystem(corva::CorvaContext& core);

// A sink that makes the core forget each of the solution's scopes when the
// host reports it closed, as the system's event sink does, so that the
// dispatcher's deferred purge of the host's undo list can run. It is
// advised to the host; the caller keeps it for as long as it is wanted.
std::shared_ptr<tavlo::TavloEvents> ForgetScopesAsTheyClose(tavlo::TavloApplication& host,
                                                            corva::CorvaContextRef core);

// A host the core talks to, for benchmarks that run a library without a
// scripted user: every message box and form gets its default answer, and the
// core forgets the solution's scopes as the host closes them. Made before
// the library's objects and dropped after them, it lets go of the host, the
// core's context and the driver again.
class HeadlessHost {
 public:
  HeadlessHost();
  ~HeadlessHost();
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  tavlo::TavloApplication& Host() const { return *host_; }
  // The core's context the benchmark's handler and shared services are handed.
  const corva::CorvaContextPtr& Core() const { return core_; }

 private:
  std::shared_ptr<tavlo::TavloApplication> host_;
  corva::CorvaContextPtr core_;
  std::shared_ptr<tavlo::TavloEvents> scopes_;
};

}  // namespace testsupport
