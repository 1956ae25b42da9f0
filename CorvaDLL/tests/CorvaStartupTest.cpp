// The system object: start-up with the libraries' own main objects, the
// refused start, and the order of shutdown, read from the log.
#include <gtest/gtest.h>

#include <algorithm>

#include "Automation/ClassRegistry.h"
#include "CoreFixture.h"
#include "CorvaDLL/CCorva.h"
#include "CorvaDLL/mGlobals.h"
#include "FakeDatabase.h"

extern "C" void FormbayRegisterClasses(ole::ClassRegistry& registry);
extern "C" void PanelyRegisterClasses(ole::ClassRegistry& registry);

namespace corva::test {
namespace {

class CorvaStartupTest : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    gTavloApp.reset();  // the system object attaches by itself
    RegisterFakeDatabase(&project);
    RegisterFakeDrawings();
    FormbayRegisterClasses(ole::ClassRegistry::Instance());
    PanelyRegisterClasses(ole::ClassRegistry::Instance());
  }
  std::vector<std::string> Details(const std::string& text) const {
    std::vector<std::string> out;
    for (const LogEntry& e : Log()) {
      if (e.text == text) out.push_back(e.details);
    }
    return out;
  }
  std::shared_ptr<FakeProject> project;
};

TEST_F(CorvaStartupTest, StartsWithEveryClientAndShutsDownInOrder) {
  {
    auto system = std::make_shared<CCorva>();
    EXPECT_EQ(gTavloApp, host);
    ASSERT_TRUE(gCommandHandler);
    EXPECT_TRUE(system->StartSolution("OPEN", "/p/Plant.kxd"));
    EXPECT_TRUE(gMenu && gExplorer && gDSNav && gEventSink);
    EXPECT_EQ(system->GetCommandHandler(), gCommandHandler);
    const auto texts = LogTexts();
    const auto at = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) - texts.begin(); };
    EXPECT_LT(at("CCorva.Initialize"), at("CCorva.StartSolution"));
    EXPECT_LT(at("CCorva.StartSolution"), at("EventSink started"));
  }
  EXPECT_EQ(Details("CCorva::Class_Terminate"),
            (std::vector<std::string>{"", "Next: gDrawings", "Next: gDialogs", "Next: gExplorer", "Next: gMenu",
                                      "Next: gDSNav", "Next: gProject", "Next: gDatabase"}));
  const auto texts = LogTexts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "CommandHandler::Class_Terminate"), 1);
  EXPECT_FALSE(gCommandHandler || gGlobals || gEventSink || gDrawings || gDialogs || gMenu);
}

TEST_F(CorvaStartupTest, ProjectAnsweringFalseRefusesTheStart) {
  auto system = std::make_shared<CCorva>();
  project->openAnswer = "False";
  EXPECT_FALSE(system->StartSolution("NEW", "/p/New.kxd"));
  EXPECT_FALSE(gMenu || gExplorer || gDSNav || gEventSink);
  EXPECT_EQ(Details("Returning flag for shutdown."), std::vector<std::string>{"CCorva::StartSolution"});
  EXPECT_EQ(Details("cProject::Execute").back(), std::to_string(KSCmd_SolutionTerminate));
}

TEST_F(CorvaStartupTest, AnAnswerThatIsNoFlagIsShownAndTheStartFails) {
  auto system = std::make_shared<CCorva>();
  project->openAnswer = "Perhaps";
  EXPECT_FALSE(system->StartSolution("OPEN", "/p/Plant.kxd"));
  ASSERT_EQ(boxes->asked.size(), 1u);
  EXPECT_EQ(boxes->asked[0].prompt.rfind("Unhandled error during StartSolution execution.\r\n", 0), 0u);
  EXPECT_EQ(boxes->asked[0].style, 16 | 0x10000);
}

TEST_F(CorvaStartupTest, ClientsRegisterInTheStartUpOrder) {
  auto system = std::make_shared<CCorva>();
  ASSERT_TRUE(system->StartSolution("OPEN", "/p/Plant.kxd"));
  // A Global command reaches every client once, in key order, whatever the
  // groups it registered for; the stub clients answer False, so the
  // dispatcher's log names each of them in turn. The start-up itself sent
  // KSCmd_ShowPanely (Global) already: read the log per command.
  gCommandHandler->DoCommand(KSCmd_QuerySolutionTerminate, nullptr, KS_DoNow);
  const auto clientsLoggedFor = [&](std::int32_t cmdNum) {
    const std::string command = "Command: " + gCommandHandler->Commands().at(cmdNum).CmdName + "\r\n";
    std::vector<std::string> clients;
    for (const LogEntry& e : Log()) {
      if (e.text != "Client returned False when responding to command." || e.details.rfind(command, 0) != 0) continue;
      const auto from = e.details.find("Client: ") + 8;
      clients.push_back(e.details.substr(from, e.details.find('\r', from) - from));
    }
    return clients;
  };
  const std::vector<std::string> inKeyOrder{"CSheetry", "CFormbay", "CProcessMenu", "CProcessExplorer",
                                            "CProcessDSNav"};
  EXPECT_EQ(clientsLoggedFor(KSCmd_ShowPanely), inKeyOrder);
  EXPECT_EQ(clientsLoggedFor(KSCmd_QuerySolutionTerminate), inKeyOrder);
}

}  // namespace
}  // namespace corva::test
