#include "CoreFixture.h"

#include "Automation/ClassRegistry.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/mGlobals.h"
#include "ShapeData.h"

namespace corva::test {

void CoreFixture::SetUp() {
  SystemFixture::SetUp();
  RegisterShapeParser();
  ole::ClassRegistry::Instance().RegisterActiveObject("tavlo.application", host);
}

void CoreFixture::TearDown() {
  gEventSink.reset();
  gCommandHandler.reset();
  gGlobals.reset();
  gProject.reset();
  ole::ClassRegistry::Instance().RevokeActiveObject("tavlo.application");
  SystemFixture::TearDown();
}

void CoreFixture::MakeServices() {
  gCommandHandler = std::make_shared<CCommandHandler>();
  gGlobals = std::make_shared<CProcessGlobals>();
}

}  // namespace corva::test
