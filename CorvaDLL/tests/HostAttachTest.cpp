// Finding the host: the running host before a new one, the connection kept
// for a second connection of the same system, a remembered host that no
// longer answers, and no host at all.
#include <gtest/gtest.h>

#include "Automation/ClassRegistry.h"
#include "CoreFixture.h"
#include "CorvaDLL/CCorva.h"
#include "CorvaDLL/TAVREG.h"
#include "CorvaDLL/CorvaContext.h"

namespace corva::test {
namespace {

class HostAttachTest : public CoreFixture {
 protected:
  void TearDown() override {
    ole::ClassRegistry::Instance().Unregister(tavlo::TavloApplication::kProgId);
    CoreFixture::TearDown();
  }
  CorvaContext attached;  // the context a system object attaches its host to
  // Registers a host class that starts a new host when asked.
  std::shared_ptr<tavlo::TavloApplication> started;
  void OfferToStartAHost() {
    ole::ClassRegistry::Instance().Register({tavlo::TavloApplication::kProgId, "", "Tavlo", [this] {
                                               started = tavlo::TavloApplication::Create();
                                               return started;
                                             }});
  }
};

TEST_F(HostAttachTest, TheRunningHostIsTakenAndRemembered) {
  OfferToStartAHost();
  EXPECT_EQ(TAVREG::ConnectHost(attached), 7);
  EXPECT_EQ(attached.TavloApp, host);
  EXPECT_FALSE(started);  // a running host before a new one
  EXPECT_TRUE(TAVREG::IsHandleStored(attached));
  EXPECT_EQ(TAVREG::StoredWindowHandle(attached), host->WindowHandle16());

  // With a handle remembered nothing is done.
  auto other = tavlo::TavloApplication::Create();
  ole::ClassRegistry::Instance().RegisterActiveObject(tavlo::TavloApplication::kProgId, other);
  EXPECT_EQ(TAVREG::AttachOrStartHost(attached, true, true), 6);
  EXPECT_EQ(attached.TavloApp, host);
  // A second connection keeps the host that still answers.
  EXPECT_EQ(TAVREG::ConnectHost(attached), 7);
  EXPECT_EQ(attached.TavloApp, host);
}

TEST_F(HostAttachTest, ARememberedHostThatNoLongerAnswersIsForgotten) {
  ASSERT_EQ(TAVREG::ConnectHost(attached), 7);
  // A host object whose calls fail, as one whose process has gone.
  tavlo::TavloApplication gone;
  attached.TavloApp = std::shared_ptr<tavlo::TavloApplication>(std::shared_ptr<void>(), &gone);
  EXPECT_FALSE(TAVREG::IsHostAlive(attached));
  EXPECT_EQ(TAVREG::ConnectHost(attached), 7);
  EXPECT_EQ(attached.TavloApp, host);  // the running host is looked for again
}

TEST_F(HostAttachTest, WithoutARunningHostANewOneIsStarted) {
  ole::ClassRegistry::Instance().RevokeActiveObject(tavlo::TavloApplication::kProgId);
  attached.TavloApp.reset();
  EXPECT_EQ(TAVREG::AttachOrStartHost(attached, true, false), 5);
  EXPECT_FALSE(attached.TavloApp);
  OfferToStartAHost();
  EXPECT_EQ(TAVREG::AttachOrStartHost(attached, false, true), 3);
  ASSERT_TRUE(started);
  EXPECT_EQ(attached.TavloApp, started);
  EXPECT_EQ(TAVREG::StoredWindowHandle(attached), started->WindowHandle16());
}

TEST_F(HostAttachTest, WithNoHostTheSystemObjectShowsItsStartUpMessage) {
  ole::ClassRegistry::Instance().RevokeActiveObject(tavlo::TavloApplication::kProgId);
  EXPECT_EQ(TAVREG::ConnectHost(attached), 5);
  std::weak_ptr<CCommandHandler> handler;
  {
    CCorva system;  // made all the same; nothing reaches its creator
    EXPECT_FALSE(system.Context().TavloApp);
    EXPECT_FALSE(system.Context().Globals);
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(MessageBoxes()[0].prompt.rfind("Unhandled error during CCorva initialization.\r\n", 0),
              0u);
    EXPECT_EQ(MessageBoxes()[0].style & 0xFF, 16);
    handler = system.Context().CommandHandler;
  }
  EXPECT_TRUE(handler.expired());
}

}  // namespace
}  // namespace corva::test
