// The core's view of the host, for tests and benchmarks that run the
// system's libraries without the system object (which attaches the running
// host itself when it is made).
#pragma once

#include <memory>

#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CEventSink.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/ICoreProject.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloEvents.h"

namespace testsupport {

// The host becomes the application the core talks to.
void AttachHost(std::shared_ptr<tavlo::TavloApplication> host);
// The core forgets its host and the scopes the solution had open in it.
void DetachHost();
// The dispatcher, the shared services and the project become the core's, as
// the system object keeps them: the core's message box, window tracking and
// queued commands reach them through the core's own references. Nothing
// (null) makes the core forget them again.
void AttachServices(std::shared_ptr<corva::CCommandHandler> handler, std::shared_ptr<corva::CProcessGlobals> globals,
                    corva::ICoreProjectPtr project);

// The command handler, the shared services and the project become the
// core's own, as the system object makes them its library-wide references:
// for tests of a library whose calls into the core reach them (the window
// registry asks the project for document types). DetachSystem forgets them.
void AttachSystem(std::shared_ptr<corva::CCommandHandler> handler, std::shared_ptr<corva::CProcessGlobals> globals,
                  corva::ICoreProjectPtr project);
void DetachSystem();

// The system's event sink becomes the core's own, as the system object keeps
// it: the core's window tracking then honours the solution's scopes. Nothing
// (null) makes the core forget it again.
void AttachEventSink(std::shared_ptr<corva::CEventSink> sink);

// A sink that makes the core forget each of the solution's scopes when the
// host reports it closed, as the system's event sink does, so that the
// dispatcher's deferred purge of the host's undo list can run. It is
// advised to the host; the caller keeps it for as long as it is wanted.
std::shared_ptr<tavlo::TavloEvents> ForgetScopesAsTheyClose(tavlo::TavloApplication& host);

// A host the core talks to, for benchmarks that run a library without a
// scripted user: every message box and form gets its default answer, and the
// core forgets the solution's scopes as the host closes them. Made before
// the library's objects and dropped after them, it detaches the host and the
// driver again.
class HeadlessHost {
 public:
  HeadlessHost();
  ~HeadlessHost();
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  tavlo::TavloApplication& Host() const { return *host_; }

 private:
  std::shared_ptr<tavlo::TavloApplication> host_;
  std::shared_ptr<tavlo::TavloEvents> scopes_;
};

}  // namespace testsupport
