// The surroundings a test of the system's libraries starts from: a home
// folder of its own (registry store and files), the log captured in a file
// there, the forms layer's scripted driver answering every modal moment, and
// a fresh host attached to a context of the core of the test's own (`core`,
// which the command handler and shared services a test makes are handed),
// and the toolkit's creatable classes registered as the host registers them.
//
// The driver is relaxed: a message box the test scripted no answer for gets
// its default button, and MessageBoxes() tells what was asked. A form the
// test scripted nothing for fails the test, unless formsMayClose is set
// (then its close box ends it, as the relaxed driver does).
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "CorvaDLL/CorvaContext.h"
#include "Forms/Drivers/ScriptedDriver.h"
#include "System/TestHome.h"
#include "Tavlo/TavloApplication.h"
#include "TestSupport/LogCapture.h"

namespace testsupport {

class SystemFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The log entries written since the test began (or since log.Mark()).
  std::vector<LogEntry> Log() const { return log.Entries(); }
  std::vector<std::string> LogTexts() const { return log.Texts(); }
  // The message boxes asked since the test began (or since ForgetMessages),
  // and their texts.
  std::vector<forms::MessageBoxRequest> MessageBoxes() const;
  std::vector<std::string> Messages() const;
  void ForgetMessages() { messagesSeen_ = driver->MessageBoxes().size(); }

  winsys::TestHome home;
  LogCapture log{home.Path() / "kesmar.log"};
  std::shared_ptr<forms::ScriptedDriver> driver;
  std::shared_ptr<tavlo::TavloApplication> host;
  corva::CorvaContextPtr core;
  bool formsMayClose = false;

 private:
  std::size_t messagesSeen_ = 0;
};

}  // namespace testsupport
