// The launcher driven through its exported entry, as the host drives it,
// against fakes of the host application and the system core.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "Addon/AddonProtocol.h"
#include "Forms/Core/Desktop.h"
#include "Forms/Drivers/ScriptedDriver.h"
#include "LaunchetFakes.h"

extern "C" std::uint16_t TavloLibMain(std::uint32_t message, std::int16_t index, void* data);

namespace {

using namespace launchet_test;


struct CallbackLog {
  std::vector<std::uint32_t> codes;
  std::vector<std::int16_t> values;
  std::vector<addon::AddonDescriptor> descriptors;
  std::vector<std::string> names;
};
CallbackLog callbacks;

std::uint16_t HostCallback(std::uint32_t code, std::int16_t value, void* data) {
  callbacks.codes.push_back(code);
  callbacks.values.push_back(value);
  if (code == addon::kDescribeAddon) {
    const auto* d = static_cast<const addon::AddonDescriptor*>(data);
    callbacks.descriptors.push_back(*d);
    callbacks.names.emplace_back(d->name);
  }
  return 0;
}
std::uint16_t OtherCallback(std::uint32_t, std::int16_t, void*) { return 0; }

class LaunchetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    NewDriver();
    // The add-on keeps the host it attached to for the life of the library, as
    // a process has one host: every test uses the same one, emptied.
    static const auto shared = std::make_shared<FakeHost>();
    host = shared;
    host->documents->items.clear();
    host->current.reset();
    host->promptMode = 0;
    ole::ClassRegistry::Instance().RegisterActiveObject("tavlo.application", host);
    ole::ClassRegistry::Instance().Register(
        ole::ClassInfo{"TavloKS6System.CCorva", "", "fake core", [] { return std::make_shared<FakeCorva>(); }});
    ASSERT_EQ(TavloLibMain(addon::kLoad, 0, reinterpret_cast<void*>(&HostCallback)), addon::kReplyLoaded);
    // The add-on lives as long as the library: end a solution an earlier test left running.
    Run("/CMD=4023", 999);
    NewDriver();
    callbacks = {};
    Log() = CoreLog{};
  }
  void TearDown() override {
    ole::ClassRegistry::Instance().RevokeActiveObject("tavlo.application");
    forms::Desktop::Instance().SetDriver(nullptr);
    for (const auto& record : driver->Transcript())
      EXPECT_NE(record.kind, forms::ScriptedDriver::Kind::Form) << "the launcher shows no forms";
  }
  // The forms layer's scripted driver, relaxed: every message box gets its
  // default button, and MessageBoxes() tells what was shown.
  void NewDriver() {
    driver = std::make_shared<forms::ScriptedDriver>();
    driver->SetRelaxed(true);
    forms::Desktop::Instance().SetDriver(driver);
  }
  const std::vector<forms::MessageBoxRequest>& Shown() const { return driver->MessageBoxes(); }
  std::uint16_t Run(const char* arguments, std::int16_t runId = 7) {
    addon::RequestRecord request{};
    request.runId = runId;
    request.arguments = arguments;
    return TavloLibMain(addon::kRun, 0, &request);
  }
  std::shared_ptr<forms::ScriptedDriver> driver;
  std::shared_ptr<FakeHost> host;
};

TEST_F(LaunchetTest, ProtocolRepliesAsTheHostExpects) {
  EXPECT_EQ(TavloLibMain(addon::kLoad, 0, reinterpret_cast<void*>(&HostCallback)), addon::kReplyLoaded);
  EXPECT_EQ(TavloLibMain(addon::kLoad, 0, reinterpret_cast<void*>(&OtherCallback)), addon::kReplyOtherCallback);
  addon::RequestRecord request{};
  EXPECT_EQ(TavloLibMain(addon::kIsEnabled, 0, &request), addon::kReplyEnabled);
  EXPECT_EQ(TavloLibMain(addon::kIsEnabled, 1, &request), 0);
  EXPECT_EQ(TavloLibMain(0x1234, 0, &request), addon::kReplyUnknown);
  EXPECT_EQ(TavloLibMain(addon::kUnload, 0, nullptr), 0);
}

TEST_F(LaunchetTest, EnumerateDescribesTheOneAddonOnce) {
  addon::RequestRecord request{};
  request.runId = 3;
  EXPECT_EQ(TavloLibMain(addon::kEnumerate, 0, &request), 0);
  ASSERT_EQ(callbacks.descriptors.size(), 1u);
  const addon::AddonDescriptor& d = callbacks.descriptors[0];
  EXPECT_EQ(d.index, 0);
  EXPECT_EQ(d.kind, 31);
  EXPECT_EQ(d.flags, -1);
  EXPECT_EQ(d.reserved1, 0);
  EXPECT_EQ(d.reserved2, 0);
  EXPECT_EQ(callbacks.names[0], "Kesmar");
  EXPECT_EQ(callbacks.values[0], 3);
}

TEST_F(LaunchetTest, HelpAndAboutShowTheirBoxes) {
  addon::RequestRecord request{};
  EXPECT_EQ(TavloLibMain(addon::kHelp, 0, &request), 0);
  EXPECT_EQ(TavloLibMain(addon::kAbout, 0, &request), 0);
  ASSERT_EQ(Shown().size(), 2u);
  EXPECT_EQ(Shown()[0].title, "Kesmar Help");
  EXPECT_EQ(Shown()[0].prompt, "Code to jump to Launchet's help file is missing.");
  EXPECT_EQ(Shown()[1].title, "About Kesmar");
}

TEST_F(LaunchetTest, FirstStartPassesMethodAndPathThenMenuNumbersBecomeCommands) {
  host->Open("/p/Unit 1, Area 2/Plant.kxd");
  EXPECT_EQ(Run("/LOAD=OPEN,/PATH=/p/Unit 1, Area 2/Plant.kxd"), addon::kReplyRunning);
  ASSERT_EQ(Log().starts.size(), 1u);
  EXPECT_EQ(Log().starts[0], std::make_pair(std::string("OPEN"), std::string("/p/Unit 1, Area 2/Plant.kxd")));

  EXPECT_EQ(Run("/CMD=4009", 8), addon::kReplyRunning);
  EXPECT_EQ(Run("/CMD=4109", 9), addon::kReplyRunning);
  EXPECT_EQ(Run("/CMD=9999", 10), addon::kReplyRunning);
  EXPECT_EQ(Log().handler->sent, (std::vector<Sent>{{75, 0}, {38, 0}, {-1, 0}}));
  EXPECT_TRUE(Shown().empty());
}

TEST_F(LaunchetTest, MenuNumber4023EndsTheSolutionAndANewStartMakesANewSystem) {
  host->Open("/p/Plant.kxd");
  ASSERT_EQ(Run("/LOAD=OPEN,/PATH=/p/Plant.kxd", 5), addon::kReplyRunning);
  EXPECT_EQ(Run("/CMD=4023", 6), 0);
  EXPECT_EQ(Log().handler->sent.back(), (Sent{76, 0}));
  EXPECT_EQ(Log().alive, 0);  // the system object was let go
  ASSERT_FALSE(callbacks.codes.empty());
  EXPECT_EQ(callbacks.codes.back(), addon::kSolutionTerminated);
  EXPECT_EQ(callbacks.values.back(), 5);  // the run of the first start

  EXPECT_EQ(Run("/LOAD=OPEN,/PATH=/p/Plant.kxd", 11), addon::kReplyRunning);
  EXPECT_EQ(Log().created, 2);
}

TEST_F(LaunchetTest, SecondSolutionDocumentIsClosedUnderPromptMode1) {
  host->Open("/p/Plant.kxd");
  ASSERT_EQ(Run("/LOAD=OPEN,/PATH=/p/Plant.kxd"), addon::kReplyRunning);
  auto second = host->Open("/q/Other.kxd");
  host->promptMode = 4;
  EXPECT_EQ(Run("/LOAD=OPEN,/PATH=/q/Other.kxd", 8), 0);
  EXPECT_TRUE(second->closed);
  EXPECT_EQ(second->promptModeAtClose, 1);
  EXPECT_EQ(host->promptMode, 4);  // restored
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].prompt, "Kesmar solution already running.");
  EXPECT_EQ(Shown()[0].title, "Kesmar");
}

TEST_F(LaunchetTest, RefusalsAndUnrecognisedArguments) {
  // No active document: refused with message 2.
  EXPECT_EQ(Run("/LOAD=OPEN,/PATH=/p/Plant.kxd"), addon::kReplyFailure);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].prompt, "Cannot run Kesmar solution embedded.");
  // An embedded document: refused the same way.
  host->Open("/p/Plant.kxd")->embedded = true;
  EXPECT_EQ(Run("/LOAD=OPEN,/PATH=/p/Plant.kxd"), addon::kReplyFailure);
  EXPECT_TRUE(Log().starts.empty());
  host->current->embedded = false;
  // No key at all: reply 0, nothing shown, nothing started.
  EXPECT_EQ(Run("garbage"), 0);
  EXPECT_EQ(Shown().size(), 2u);
  // A null argument text while not started does nothing.
  EXPECT_EQ(Run(nullptr), 0);
  EXPECT_EQ(Shown().size(), 2u);
  // While started it shows message 4.
  ASSERT_EQ(Run("/LOAD=OPEN,/PATH=/p/Plant.kxd"), addon::kReplyRunning);
  EXPECT_EQ(Run(nullptr, 9), 0);
  EXPECT_EQ(Shown().back().prompt, "Error : command arguments unrecognised.");
}

TEST_F(LaunchetTest, DeclinedStartStaysNotStartedWithoutMessage) {
  host->Open("/p/Plant.kxd");
  Log().answer = false;
  EXPECT_EQ(Run("/LOAD=OPEN,/PATH=/p/Plant.kxd"), addon::kReplyRunning);
  EXPECT_EQ(Log().alive, 0);
  EXPECT_TRUE(Shown().empty());
  Log().answer = true;
  EXPECT_EQ(Run("/LOAD=OPEN,/PATH=/p/Plant.kxd", 8), addon::kReplyRunning);
  EXPECT_EQ(Log().starts.size(), 2u);
}

TEST_F(LaunchetTest, KillOfTheFirstRunReleasesTheSystemWithoutTerminating) {
  host->Open("/p/Plant.kxd");
  ASSERT_EQ(Run("/LOAD=OPEN,/PATH=/p/Plant.kxd", 5), addon::kReplyRunning);
  addon::RequestRecord other{};
  other.runId = 6;
  EXPECT_EQ(TavloLibMain(addon::kKill, 0, &other), 0);
  EXPECT_EQ(Log().alive, 1);  // another run's kill keeps the system
  addon::RequestRecord first{};
  first.runId = 5;
  EXPECT_EQ(TavloLibMain(addon::kKill, 0, &first), 0);
  EXPECT_EQ(Log().alive, 0);
  EXPECT_TRUE(Log().handler->sent.empty());  // no terminate command was sent
  // Still started: menu numbers are not sent, 4023 still calls the host back.
  EXPECT_EQ(Run("/CMD=4009", 7), addon::kReplyRunning);
  EXPECT_TRUE(Log().handler->sent.empty());
  EXPECT_EQ(Run("/CMD=4023", 8), 0);
  EXPECT_EQ(callbacks.codes.back(), addon::kSolutionTerminated);
}

TEST_F(LaunchetTest, AStartThatFailsShowsTheLaunchersMessageWithItsCauseAndLogsIt) {
  const std::string log = ::testing::TempDir() + "launchet-" + std::to_string(getpid()) + ".log";
  std::remove(log.c_str());
  setenv("KESMAR_LOG", log.c_str(), 1);
  // The libraries were never registered: the system object cannot be made.
  ole::ClassRegistry::Instance().Unregister("TavloKS6System.CCorva");
  host->Open("/p/Plant.kxd");
  EXPECT_EQ(Run("/LOAD=OPEN,/PATH=/p/Plant.kxd"), 0);
  unsetenv("KESMAR_LOG");
  ASSERT_EQ(Shown().size(), 1u);
  // The cause is shown too: the class that could not be made, and how to register it.
  EXPECT_EQ(Shown()[0].prompt.rfind("Error : OLE automation.\r\n\r\n", 0), 0u) << Shown()[0].prompt;
  EXPECT_NE(Shown()[0].prompt.find("TavloKS6System.CCorva"), std::string::npos) << Shown()[0].prompt;
  EXPECT_NE(Shown()[0].prompt.find("kesmar-register --from Servers.txt"), std::string::npos) << Shown()[0].prompt;
  EXPECT_EQ(Shown()[0].title, "Kesmar");
  std::ifstream in(log);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line.rfind("4\tError : OLE automation.\tSolutionAddon.Run: ", 0), 0u) << line;
  EXPECT_NE(line.find("TavloKS6System.CCorva"), std::string::npos) << line;
  EXPECT_FALSE(std::getline(in, line));
  std::remove(log.c_str());
  EXPECT_EQ(Log().alive, 0);
}

}  // namespace
