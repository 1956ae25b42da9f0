/*
 * Checks that the help component records requests made the way a client makes them: created by
 * class id and called late bound by method name. The fixture registers the component and empties
 * its record before each test, then unregisters it afterwards. Registration and requests are
 * reached through static calls, so that order keeps one test from disturbing the next.
 */
#include <gtest/gtest.h>

#include "Automation/AutomationError.h"
#include "System/HelpViewer.h"

namespace {

using winsys::HelpRequest;
using winsys::HelpViewer;

class HelpViewerTest : public testing::Test {
 protected:
  void SetUp() override {
    HelpViewer::Register();
    HelpViewer::ClearRequests();
  }
  void TearDown() override { HelpViewer::Unregister(); }
};

// What the system core does to show a topic: create the component by class
// id, call ShowHelp late bound, release it; every error is swallowed.
void ShowHelpTopic(std::int32_t hwnd, std::int32_t topic) {
  try {
    const ole::DispatchPtr viewer = ole::CreateObject(HelpViewer::kClassId);
    ole::CallMethod(viewer, "ShowHelp",
                    {ole::Variant::Nothing(), ole::Variant("Tav_KSH.chm"), ole::Variant(topic),
                     ole::Variant(hwnd), ole::Variant(""), ole::Variant(std::int32_t{0})});
  } catch (const ole::AutomationError&) {
    // The test reads what the viewer recorded, not whether it raised.
  }
}

TEST_F(HelpViewerTest, RecordsFileTopicAndWindow) {
  ShowHelpTopic(0x1234, 1032);
  ShowHelpTopic(0x1234, 0);
  EXPECT_EQ(HelpViewer::Requests(),
            (std::vector<HelpRequest>{{"Tav_KSH.chm", 1032, 0x1234}, {"Tav_KSH.chm", 0, 0x1234}}));
  HelpViewer::ClearRequests();
  EXPECT_TRUE(HelpViewer::Requests().empty());
}

TEST_F(HelpViewerTest, MissingComponentCannotBeCreated) {
  // TearDown unregisters once more after this, so Unregister has to tolerate a second call.
  HelpViewer::Unregister();
  try {
    ole::CreateObject(HelpViewer::kClassId);
    FAIL() << "created a help component that is not installed";
  } catch (const ole::AutomationError& error) {
    EXPECT_EQ(error.Number(), ole::rt::kCantCreateObject);
  }
  // The helper swallows the creation error, so the empty record is what shows that no viewer was
  // reached.
  ShowHelpTopic(1, 1020);
  EXPECT_TRUE(HelpViewer::Requests().empty());
}

TEST_F(HelpViewerTest, ArgumentsThatDoNotConvertRaiseNothing) {
  const ole::DispatchPtr viewer = ole::CreateObject(HelpViewer::kClassId);
  // Null becomes an empty file name, text that is no number becomes topic 0, and the omitted
  // window becomes 0.
  EXPECT_NO_THROW(ole::CallMethod(
      viewer, "ShowHelp",
      {ole::Variant::Nothing(), ole::Variant::Null(), ole::Variant("not a topic")}));
  // ASSERT ends the test on an empty record, where front() would be undefined.
  ASSERT_EQ(HelpViewer::Requests().size(), 1u);
  EXPECT_EQ(HelpViewer::Requests().front(), (HelpRequest{"", 0, 0}));
}

}  // namespace
