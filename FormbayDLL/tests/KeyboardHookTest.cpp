// The keyboard hook callback: the accelerator table, the keys the Datasheet
// Window that has the focus keeps from the host, the first focused window
// of the registry taking them, and every key going to the host untouched
// while no window has the focus.
#include <gtest/gtest.h>

#include "FormbayDLL/Grid/AcceleratorCommand.h"
#include "FormbayFixture.h"
#include "Forms/Core/Desktop.h"

namespace formbay::test {
namespace {

using namespace corva;
using Texts = std::vector<std::string>;

// Being constexpr matters here: kCtrl | kShift is an int, and inside braces it may go into a
// 16-bit field because it is a constant that fits.
constexpr std::int16_t kShift = forms::vbShiftMask;
constexpr std::int16_t kCtrl = forms::vbCtrlMask;

// Records both sides of a key press: the doubles note what a Datasheet Window is asked, and
// hostKeys holds the messages that got past the hook, as "down 67" or "up 67".
class KeyboardHookTest : public FormbayFixture {
 protected:
  void SetUp() override {
    FormbayFixture::SetUp();
    // Char messages are left out, so a key that passes untouched gives exactly one down and one
    // up. The lambda holds this, which is why TearDown takes it off again.
    forms::Desktop::Instance().SetHostKeyReceiver([this](const forms::KeyMessage& key) {
      if (key.kind != forms::KeyMessage::Char)
        hostKeys.push_back(std::string(key.kind == forms::KeyMessage::Down ? "down " : "up ") +
                           std::to_string(key.key));
    });
  }
  void TearDown() override {
    // Removed before the base class tears down, since the Desktop is shared between tests and
    // would otherwise keep calling into a fixture that is gone.
    forms::Desktop::Instance().SetHostKeyReceiver(nullptr);
    FormbayFixture::TearDown();
  }
  // Two drawings with a Datasheet Window each.
  void TwoWindows() {
    ASSERT_TRUE(ActiveDrawing("Unit 1.kxd"));
    ASSERT_TRUE(Execute(KSCmd_ShowDatasheetWindow));
    ASSERT_TRUE(ActiveDrawing("Unit 2.kxd"));
    ASSERT_TRUE(Execute(KSCmd_ShowDatasheetWindow));
    ASSERT_EQ(doubles.Windows().size(), 2u);
    // Opening the windows leaves calls and log entries behind; both are emptied so that a test
    // compares what its own key presses caused.
    doubles.Take();
    NewLog();
  }
  void Press(std::int16_t key, std::int16_t modifiers = 0) {
    // Cleared at each press, so hostKeys describes the latest press with its modifier keys
    // included.
    hostKeys.clear();
    forms::Desktop::Instance().Keys().Press(key, modifiers);
  }
  Texts hostKeys;
};

TEST(AcceleratorTable, GivesTheCodeOfAKeyAndTheModifiersHeldWithIt) {
  struct Case {
    std::int32_t key;
    bool shift, ctrl, alt;
    AcceleratorCommand code;
  };
  // A letter counts with Ctrl alone: adding Shift or Alt gives kAccelNone. Key 46 gives its
  // command with or without Shift but is swallowed with Ctrl, and 13 changes from swallowed to
  // kAccelEnter once Shift joins Ctrl.
  const Case cases[] = {
      {'X', false, true, false, kAccelCut},      {'C', false, true, false, kAccelCopy},
      {'V', false, true, false, kAccelPaste},    {'R', false, true, false, kAccelFillRight},
      {'D', false, true, false, kAccelFillDown}, {'A', false, true, false, kAccelSwallow},
      {46, false, true, false, kAccelSwallow},   {13, false, true, false, kAccelSwallow},
      {17, false, true, false, kAccelSwallow},   {'C', true, true, false, kAccelNone},
      {'C', false, true, true, kAccelNone},      {46, false, false, false, kAccelDelete},
      {46, true, false, false, kAccelDelete},    {13, false, false, true, kAccelEnter},
      {13, true, true, false, kAccelEnter},      {'C', false, false, false, kAccelNone},
      {17, false, false, false, kAccelNone},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetAcceleratorCommand(c.key, c.shift, c.ctrl, c.alt), c.code)
        << c.key << " shift " << c.shift << " ctrl " << c.ctrl << " alt " << c.alt;
}

TEST_F(KeyboardHookTest, TheFocusedWindowTakesItsAcceleratorsAndTheHostSeesWhatItLeaves) {
  TwoWindows();
  doubles.Windows()[1]->focus = true;  // the second one has the focus
  struct Case {
    std::int16_t key;
    std::int16_t modifiers;
    Texts window;  // what the focused window is asked
    Texts host;    // the key messages that reach the host
  };
  // Ctrl goes down first and is itself swallowed, so Ctrl-C asks the window twice, with 1 and then
  // 3, and the host sees just the release of Ctrl. With Shift held as well no accelerator matches,
  // and all six messages pass. For a key that is taken, its release is kept from the host too.
  const Case cases[] = {
      {'C', kCtrl, {"DSW2.DoAcceleratorCommand 1", "DSW2.DoAcceleratorCommand 3"}, {"up 17"}},
      {'V', kCtrl, {"DSW2.DoAcceleratorCommand 1", "DSW2.DoAcceleratorCommand 4"}, {"up 17"}},
      {'C', kCtrl | kShift, {}, {"down 16", "down 17", "down 67", "up 67", "up 17", "up 16"}},
      {46, kShift, {"DSW2.DoAcceleratorCommand 15"}, {"down 16", "up 16"}},
      {46, kCtrl, {"DSW2.DoAcceleratorCommand 1", "DSW2.DoAcceleratorCommand 1"}, {"up 17"}},
      {13, 0, {"DSW2.DoAcceleratorCommand 16"}, {}},
      {'A', 0, {}, {"down 65", "up 65"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.key) + " with " + std::to_string(c.modifiers));
    Press(c.key, c.modifiers);
    EXPECT_EQ(doubles.Take(), c.window);
    EXPECT_EQ(hostKeys, c.host);
  }
  // What was kept from the host is logged with the key as the user pressed it.
  Press('C', kCtrl);
  // The log has gathered entries through the whole loop, so the last one is the entry for the
  // press just made.
  const auto log = NewLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(),
            (testsupport::LogEntry{KSLogTypeWaypoint, "KeyboardHook - Message to Tavlo Suppressed",
                                   "Ctrl-C"}));
  EXPECT_EQ(doubles.Windows()[0]->focus, false);
}

TEST_F(KeyboardHookTest, WithoutAFocusedWindowEveryKeyGoesToTheHostAndNothingIsLogged) {
  TwoWindows();
  Press('C', kCtrl);
  // The same Ctrl-C that leaves the host a single "up 17" when a window has the focus arrives here
  // complete.
  EXPECT_EQ(hostKeys, (Texts{"down 17", "down 67", "up 67", "up 17"}));
  Press(46);
  EXPECT_EQ(hostKeys, (Texts{"down 46", "up 46"}));
  EXPECT_EQ(doubles.Take(), Texts{});
  EXPECT_EQ(NewLog(), std::vector<testsupport::LogEntry>{});
}

TEST_F(KeyboardHookTest, AfterTheSolutionEndsTheHookIsStoppedAndASecondEndDoesNothing) {
  TwoWindows();
  // A window keeps the focus on purpose: if key 46 still reaches the host, the reason can be the
  // stopped hook and not a missing focus.
  doubles.Windows()[0]->focus = true;
  ASSERT_TRUE(Execute(KSCmd_SolutionTerminate));
  Press(46);
  EXPECT_EQ(hostKeys, (Texts{"down 46", "up 46"}));
  EXPECT_EQ(doubles.Take(), Texts{});
  EXPECT_TRUE(Execute(KSCmd_SolutionTerminate));
  EXPECT_EQ(NewErrors(), std::vector<testsupport::LogEntry>{});
}

TEST_F(KeyboardHookTest, TheHookLetsGoOfTheClientWhenTheClientGoes) {
  TwoWindows();
  doubles.Windows()[0]->focus = true;
  // The handler has to give up the client first; otherwise the reset below would not drop the last
  // reference and the client would live on.
  handler->RemoveNotificationClient(formbay);
  const std::weak_ptr<CFormbay> gone = formbay;
  formbay.reset();  // released without KSCmd_SolutionTerminate
  EXPECT_TRUE(gone.expired());
  EXPECT_EQ(doubles.Take(), (Texts{"DSW1 released", "DSW2 released"}));
  // Pressed after the client is destroyed, with the focus flag set beforehand, to show that the
  // hook no longer takes keys on its behalf.
  Press(46);
  EXPECT_EQ(hostKeys, (Texts{"down 46", "up 46"}));
}

}  // namespace
}  // namespace formbay::test
