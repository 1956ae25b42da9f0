#include "TestSupport/CoreHost.h"

#include <string>

#include "CorvaDLL/mGlobals.h"
#include "Forms/Core/Desktop.h"
#include "Forms/Drivers/ScriptedDriver.h"

namespace testsupport {
namespace {

class ScopeSink : public tavlo::TavloEvents {
 public:
  void ExitScope(tavlo::TavloApplication&, std::int32_t scopeId, const std::string&, bool) override {
    const ole::Variant key("K" + std::to_string(scopeId));
    if (corva::gOpenScopes && corva::gOpenScopes->Exists(key)) corva::gOpenScopes->Remove(key);
  }
};

}  // namespace

void AttachHost(std::shared_ptr<tavlo::TavloApplication> host) { corva::gTavloApp = std::move(host); }

void AttachSystem(std::shared_ptr<corva::CCommandHandler> handler, std::shared_ptr<corva::CProcessGlobals> globals,
                  corva::ICoreProjectPtr project) {
  corva::gCommandHandler = std::move(handler);
  corva::gGlobals = std::move(globals);
  corva::gProject = std::move(project);
}

void DetachSystem() {
  corva::gProject.reset();
  corva::gGlobals.reset();
  corva::gCommandHandler.reset();
}

void DetachHost() {
  corva::gOpenScopes.reset();
  corva::gTavloApp.reset();
}

void AttachServices(std::shared_ptr<corva::CCommandHandler> handler, std::shared_ptr<corva::CProcessGlobals> globals,
                    corva::ICoreProjectPtr project) {
  corva::gCommandHandler = std::move(handler);
  corva::gGlobals = std::move(globals);
  corva::gProject = std::move(project);
}

void AttachEventSink(std::shared_ptr<corva::CEventSink> sink) { corva::gEventSink = std::move(sink); }

std::shared_ptr<tavlo::TavloEvents> ForgetScopesAsTheyClose(tavlo::TavloApplication& host) {
  auto sink = std::make_shared<ScopeSink>();
  (void)host.Advise(sink);
  return sink;
}

HeadlessHost::HeadlessHost() {
  auto driver = std::make_shared<forms::ScriptedDriver>();
  driver->SetRelaxed(true);
  forms::Desktop::Instance().SetDriver(driver);
  host_ = tavlo::TavloApplication::Create();
  AttachHost(host_);
  scopes_ = ForgetScopesAsTheyClose(*host_);
}

HeadlessHost::~HeadlessHost() {
  DetachHost();
  scopes_.reset();
  host_.reset();
  forms::Desktop::Instance().SetDriver(nullptr);
}

}  // namespace testsupport
