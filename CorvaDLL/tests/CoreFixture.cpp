/*
 * Brackets each test between registering the host in the shared class registry and revoking it;
 * tests that need a dispatcher call MakeServices themselves.
 */
#include "CoreFixture.h"

#include "Automation/ClassRegistry.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/CorvaContext.h"
#include "ShapeData.h"

namespace corva::test {

void CoreFixture::SetUp() {
  SystemFixture::SetUp();
  RegisterShapeParser();
  ole::ClassRegistry::Instance().RegisterActiveObject("tavlo.application", host);
}

void CoreFixture::TearDown() {
  // Resetting an empty pointer does nothing, so this also suits tests that never made the
  // services.
  core->EventSink.reset();
  core->CommandHandler.reset();
  core->Globals.reset();
  core->Project.reset();
  ole::ClassRegistry::Instance().RevokeActiveObject("tavlo.application");
  SystemFixture::TearDown();
}

void CoreFixture::MakeServices() {
  core->CommandHandler = std::make_shared<CCommandHandler>(core);
  core->Globals = std::make_shared<CProcessGlobals>(core);
}

}  // namespace corva::test
