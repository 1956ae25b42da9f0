/*
 * Assembles a core context around a host and takes it apart again. An event sink keeps the
 * context's open scopes in step with the host by removing a scope's entry when the host reports
 * its exit. HeadlessHost combines these pieces with a relaxed scripted driver.
 */
#include "TestSupport/CoreHost.h"

#include <string>

#include "Forms/Core/Desktop.h"
#include "Forms/Drivers/ScriptedDriver.h"

namespace testsupport {
namespace {

class ScopeSink : public tavlo::TavloEvents {
 public:
  explicit ScopeSink(corva::CorvaContextRef core) : core_(std::move(core)) {}
  void ExitScope(tavlo::TavloApplication&, std::int32_t scopeId, const std::string&, bool) override {
    // Open scopes are keyed by "K" and the id, so scope 7 is looked up as "K7".
    const ole::Variant key("K" + std::to_string(scopeId));
    const auto& openScopes = corva::ContextOf(core_).OpenScopes;
    // The collection may be unset, and a scope that was never entered in it is passed over instead
    // of being removed.
    if (openScopes && openScopes->Exists(key)) openScopes->Remove(key);
  }

 private:
  corva::CorvaContextRef core_;
};

}  // namespace

corva::CorvaContextPtr MakeCoreContext(std::shared_ptr<tavlo::TavloApplication> host) {
  auto core = std::make_shared<corva::CorvaContext>();
  core->TavloApp = std::move(host);
  return core;
}

void AttachSystem(corva::CorvaContext& core, std::shared_ptr<corva::CCommandHandler> handler,
                  std::shared_ptr<corva::CProcessGlobals> globals, corva::ICoreProjectPtr project) {
  core.CommandHandler = std::move(handler);
  core.Globals = std::move(globals);
  core.Project = std::move(project);
}

void DetachSystem(corva::CorvaContext& core) {
  core.Project.reset();
  core.Globals.reset();
  core.CommandHandler.reset();
}

std::shared_ptr<tavlo::TavloEvents> ForgetScopesAsTheyClose(tavlo::TavloApplication& host,
                                                            corva::CorvaContextRef core) {
  auto sink = std::make_shared<ScopeSink>(std::move(core));
  (void)host.Advise(sink);
  return sink;
}

HeadlessHost::HeadlessHost() {
  auto driver = std::make_shared<forms::ScriptedDriver>();
  driver->SetRelaxed(true);
  // The driver is in place before the application is created, so it is already there for whatever
  // the host shows.
  forms::Desktop::Instance().SetDriver(driver);
  host_ = tavlo::TavloApplication::Create();
  core_ = MakeCoreContext(host_);
  scopes_ = ForgetScopesAsTheyClose(*host_, core_);
}

// Releases this object's references to the context, the sink and the host first, and takes the
// driver away last, so that it is still installed while they go.
HeadlessHost::~HeadlessHost() {
  core_.reset();
  scopes_.reset();
  host_.reset();
  forms::Desktop::Instance().SetDriver(nullptr);
}

}  // namespace testsupport
