// Finding the host: the running host before a new one, the connection kept
// for a later system object, a remembered host that no longer answers, and
// no host at all.
#include <gtest/gtest.h>

#include "Automation/ClassRegistry.h"
#include "CoreFixture.h"
#include "CorvaDLL/CCorva.h"
#include "CorvaDLL/TAVREG.h"
#include "CorvaDLL/mGlobals.h"

namespace corva::test {
namespace {

class HostAttachTest : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    TAVREG::ForgetHost();  // the remembered handle lives as long as the library
  }
  void TearDown() override {
    TAVREG::ForgetHost();
    ole::ClassRegistry::Instance().Unregister(tavlo::TavloApplication::kProgId);
    CoreFixture::TearDown();
  }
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
  EXPECT_EQ(TAVREG::ConnectHost(), 7);
  EXPECT_EQ(gTavloApp, host);
  EXPECT_FALSE(started);  // a running host before a new one
  EXPECT_TRUE(TAVREG::IsHandleStored());
  EXPECT_EQ(TAVREG::StoredWindowHandle(), host->WindowHandle16());

  // With a handle remembered nothing is done.
  auto other = tavlo::TavloApplication::Create();
  ole::ClassRegistry::Instance().RegisterActiveObject(tavlo::TavloApplication::kProgId, other);
  EXPECT_EQ(TAVREG::AttachOrStartHost(true, true), 6);
  EXPECT_EQ(gTavloApp, host);
  // A later system object keeps the host that still answers.
  EXPECT_EQ(TAVREG::ConnectHost(), 7);
  EXPECT_EQ(gTavloApp, host);
}

TEST_F(HostAttachTest, ARememberedHostThatNoLongerAnswersIsForgotten) {
  ASSERT_EQ(TAVREG::ConnectHost(), 7);
  // A host object whose calls fail, as one whose process has gone.
  tavlo::TavloApplication gone;
  gTavloApp = std::shared_ptr<tavlo::TavloApplication>(std::shared_ptr<void>(), &gone);
  EXPECT_FALSE(TAVREG::IsHostAlive());
  EXPECT_EQ(TAVREG::ConnectHost(), 7);
  EXPECT_EQ(gTavloApp, host);  // the running host is looked for again
}

TEST_F(HostAttachTest, WithoutARunningHostANewOneIsStarted) {
  ole::ClassRegistry::Instance().RevokeActiveObject(tavlo::TavloApplication::kProgId);
  gTavloApp.reset();
  EXPECT_EQ(TAVREG::AttachOrStartHost(true, false), 5);
  EXPECT_FALSE(gTavloApp);
  OfferToStartAHost();
  EXPECT_EQ(TAVREG::AttachOrStartHost(false, true), 3);
  ASSERT_TRUE(started);
  EXPECT_EQ(gTavloApp, started);
  EXPECT_EQ(TAVREG::StoredWindowHandle(), started->WindowHandle16());
}

TEST_F(HostAttachTest, WithNoHostTheSystemObjectShowsItsStartUpMessage) {
  ole::ClassRegistry::Instance().RevokeActiveObject(tavlo::TavloApplication::kProgId);
  gTavloApp.reset();
  EXPECT_EQ(TAVREG::ConnectHost(), 5);
  {
    CCorva system;  // made all the same; nothing reaches its creator
    EXPECT_FALSE(gTavloApp);
    EXPECT_FALSE(gGlobals);
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(MessageBoxes()[0].prompt.rfind("Unhandled error during CCorva initialization.\r\n", 0),
              0u);
    EXPECT_EQ(MessageBoxes()[0].style & 0xFF, 16);
  }
  EXPECT_FALSE(gCommandHandler);
}

}  // namespace
}  // namespace corva::test
