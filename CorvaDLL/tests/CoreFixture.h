// The core's test bench: the surroundings every test starts from (a home of
// its own, the log captured, the scripted driver answering message boxes,
// the host attached to the core), the host also registered as the running
// application, and the shape parser stand-in under the database library's
// ProgID.
#pragma once

#include "TestSupport/LogCapture.h"
#include "TestSupport/SystemFixture.h"

namespace corva::test {

using testsupport::LogEntry;

class CoreFixture : public testsupport::SystemFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes the command handler and the shared services, as the system object does.
  void MakeServices();
};

}  // namespace corva::test
