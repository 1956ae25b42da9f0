// The progress dialog and the wait cursor: driven by the core's CProgressBar
// where it reaches them, and by the dispatch ids of the progress interface
// for the rest.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Automation/ClassRegistry.h"
#include "CorvaDLL/CProgressBar.h"
#include "CorvaDLL/IProcessProgress.h"
#include "CorvaDLL/KSEnums.h"
#include "Forms/Core/Desktop.h"
#include "Forms/Native/NativeButton.h"
#include "Forms/Windowing/WindowManager.h"
#include "Panely/Progress/CProgressDlg.h"
#include "TestSupport/SystemFixture.h"

extern "C" void PanelyRegisterClasses(ole::ClassRegistry& registry);

namespace panely::test {
namespace {

using ole::Variant;

// The ids of the progress interface.
constexpr ole::DispId kCreateDlg = 1;
constexpr ole::DispId kIncrement = 2;
constexpr ole::DispId kSetStatusText = 3;
constexpr ole::DispId kSetWaitCursor = 4;
constexpr ole::DispId kCancelClicked = 6;
constexpr ole::DispId kTerminate = 7;

class ProgressTest : public testsupport::SystemFixture {
 protected:
  void SetUp() override {
    SystemFixture::SetUp();
    PanelyRegisterClasses(ole::ClassRegistry::Instance());
  }
  forms::WindowManager& wm() { return forms::Desktop::Instance().Windows(); }
  // The progress dialog showing, 0 when none; never more than one shows.
  forms::Hwnd Dialog() {
    std::vector<forms::Hwnd> shown;
    for (const forms::Hwnd window : wm().TopLevelWindows())
      if (wm().GetDlgItem(window, CProgressDlg::kIdcProgress) != 0) shown.push_back(window);
    EXPECT_LE(shown.size(), 1u) << "one progress dialog at a time";
    return shown.empty() ? 0 : shown.front();
  }
  std::string Control(std::int32_t id) { return wm().GetWindowText(wm().GetDlgItem(Dialog(), id)); }
  std::string Percent() { return Control(CProgressDlg::kIdcPercent); }

  // A progress object made by its class id, as the core makes one.
  ole::DispatchPtr NewProgress() { return ole::CreateObject(corva::kProcessProgressClassId); }
  // A member called by its id; answers the outcome written into the last argument.
  bool Call(const ole::DispatchPtr& progress, ole::DispId id, std::vector<Variant> args = {}) {
    args.emplace_back(std::int32_t{-7});
    const Variant answer = progress->Invoke(id, ole::kMethod, args);
    EXPECT_TRUE(answer.IsEmpty());  // every method succeeds
    const std::int32_t outcome = args.back().ToInt32();
    EXPECT_TRUE(outcome == 0 || outcome == 1) << outcome;
    return outcome == 1;
  }
  bool CreateDlg(const ole::DispatchPtr& progress, std::int32_t lower, std::int32_t upper,
                 std::int32_t step, bool cancel, const std::string& caption = "Copying") {
    return Call(progress, kCreateDlg,
                {Variant(caption), Variant(lower), Variant(upper), Variant(step), Variant(cancel)});
  }
  bool CancelClicked(const ole::DispatchPtr& progress) {
    return progress->Invoke(kCancelClicked, ole::kPropertyGet, {}).ToInt32() == 1;
  }
};

// The core's bar shown over a range: the label after each step.
TEST_F(ProgressTest, TheLabelShowsThePercentEachStepReaches) {
  struct Case {
    const char* what;
    std::int32_t current, max, increment;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {"0-100 step 30: 120 is taken modulo 100 as the bar starts over",
       0,
       100,
       30,
       {"30%", "60%", "90%", "20%"}},
      {"step 0 keeps the step of the use before", 0, 100, 0, {"30%", "60%"}},
      {"0-4 step 1: 100 shows as it is", 0, 4, 1, {"25%", "50%", "75%", "100%"}},
      {"an upper bound of 0 is 100", 0, 0, 25, {"25%", "50%"}},
      {"equal bounds show 100 at every step", 100, 0, 1, {"100%", "100%"}},
  };
  corva::CProgressBar bar;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bar.SetCurValue(c.current);
    bar.SetMaxValue(c.max);
    bar.SetIncrementValue(c.increment);
    bar.SetMessage("Copying shapes");
    bar.Show();
    ASSERT_NE(Dialog(), 0);
    EXPECT_EQ(Percent(), " 0 %");
    EXPECT_EQ(Control(CProgressDlg::kIdcStatus), "Copying shapes");
    EXPECT_EQ(wm().GetWindowText(Dialog()), "Kesmar");  // no caption given: the library's own
    std::vector<std::string> labels;
    for (std::size_t k = 0; k < c.labels.size(); ++k) {
      bar.Increment();
      labels.push_back(Percent());
    }
    EXPECT_EQ(labels, c.labels);
    bar.Hide();
    EXPECT_EQ(Dialog(), 0);
  }
  for (const testsupport::LogEntry& entry : Log())
    EXPECT_EQ(entry.type & corva::KSLogTypeError, 0) << entry.text;
}

TEST_F(ProgressTest, TheHostWindowIsDisabledWhileTheDialogShows) {
  const forms::Hwnd main = host->MainWindowHandle();
  forms::Desktop::Instance().ActivateHost();
  corva::CProgressBar bar;
  bar.SetMaxValue(10);
  bar.SetFormCaption("Generating List");
  bar.Show();
  ASSERT_NE(Dialog(), 0);
  EXPECT_EQ(wm().GetParent(Dialog()), main);  // owned, not parented
  EXPECT_FALSE(wm().IsWindowEnabled(main));
  EXPECT_EQ(wm().GetWindowText(Dialog()), "Generating List");
  bar.Hide();
  EXPECT_TRUE(wm().IsWindowEnabled(main));
  // An owner that was disabled already stays disabled.
  wm().EnableWindow(main, false);
  bar.Show();
  bar.Hide();
  EXPECT_FALSE(wm().IsWindowEnabled(main));
  wm().EnableWindow(main, true);
}

// A window that counts the messages it gets.
class Counter {
 public:
  explicit Counter(forms::WindowManager& wm) : wm_(wm) {
    forms::WindowClass c;
    c.name = "ProgressTestCounter";
    c.proc = [this](forms::Hwnd h, std::uint32_t msg, forms::WParam w, forms::LParam l) {
      if (msg == forms::WM_USER) ++count;
      return wm_.DefWindowProc(h, msg, w, l);
    };
    (void)wm_.RegisterClass(c);
    hwnd = wm_.CreateWindowEx(0, "ProgressTestCounter", "", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
  }
  ~Counter() {
    wm_.DestroyWindow(hwnd);
    wm_.UnregisterClass("ProgressTestCounter", 0);
  }
  forms::Hwnd hwnd = 0;
  int count = 0;

 private:
  forms::WindowManager& wm_;
};

TEST_F(ProgressTest, PendingMessagesAreHandledAtEachStepAndNowhereElse) {
  Counter counter(wm());
  auto progress = NewProgress();
  ASSERT_TRUE(CreateDlg(progress, 0, 10, 1, true));
  wm().PostMessage(counter.hwnd, forms::WM_USER);
  EXPECT_TRUE(Call(progress, kSetStatusText, {Variant("Step 1")}));
  EXPECT_EQ(counter.count, 0);
  EXPECT_TRUE(Call(progress, kIncrement));
  EXPECT_EQ(counter.count, 1);
  wm().PostMessage(counter.hwnd, forms::WM_USER);
  EXPECT_FALSE(CancelClicked(progress));
  EXPECT_EQ(counter.count, 2);
}

// A message handled during a step may release the progress object; the step
// ends and the dialog goes with the object.
TEST_F(ProgressTest, AStepThatReleasesItsObjectEndsWell) {
  auto progress = NewProgress();
  ASSERT_TRUE(CreateDlg(progress, 0, 10, 1, true));
  forms::WindowClass c;
  c.name = "ProgressTestReleaser";
  c.proc = [&](forms::Hwnd h, std::uint32_t msg, forms::WParam w, forms::LParam l) {
    if (msg == forms::WM_USER) progress.reset();
    return wm().DefWindowProc(h, msg, w, l);
  };
  (void)wm().RegisterClass(c);
  const forms::Hwnd releaser =
      wm().CreateWindowEx(0, "ProgressTestReleaser", "", 0, 0, 0, 1, 1, 0, 0, 0, nullptr);
  wm().PostMessage(releaser, forms::WM_USER);
  ole::DispatchPtr caller = progress;  // the core's reference is the one the message drops
  progress = caller;
  caller.reset();
  std::vector<Variant> args{Variant(std::int32_t{0})};
  (void)progress->Invoke(kIncrement, ole::kMethod, args);
  EXPECT_FALSE(progress);
  EXPECT_EQ(Dialog(), 0);
  wm().DestroyWindow(releaser);
  wm().UnregisterClass("ProgressTestReleaser", 0);
}

TEST_F(ProgressTest, CancelIsAnsweredOncePerPressAndOnlyWithItsButton) {
  auto progress = NewProgress();
  ASSERT_TRUE(CreateDlg(progress, 0, 10, 1, true));
  const forms::Hwnd button = wm().GetDlgItem(Dialog(), forms::IDCANCEL);
  EXPECT_TRUE(wm().IsWindowVisible(button));
  EXPECT_FALSE(CancelClicked(progress));
  forms::NativeButton::UserClick(button);
  EXPECT_NE(Dialog(), 0);  // pressing Cancel only marks the request
  EXPECT_TRUE(CancelClicked(progress));
  EXPECT_FALSE(CancelClicked(progress));
  // ESC is the keyboard's Cancel; it is handled when the dialog pumps.
  wm().PostMessage(Dialog(), forms::WM_KEYDOWN, static_cast<forms::WParam>(forms::VK_ESCAPE));
  EXPECT_TRUE(CancelClicked(progress));
  progress.reset();

  progress = NewProgress();
  ASSERT_TRUE(CreateDlg(progress, 0, 10, 1, false));
  EXPECT_FALSE(wm().IsWindowVisible(wm().GetDlgItem(Dialog(), forms::IDCANCEL)));
  wm().PostMessage(Dialog(), forms::WM_KEYDOWN, static_cast<forms::WParam>(forms::VK_ESCAPE));
  EXPECT_FALSE(CancelClicked(progress));
}

TEST_F(ProgressTest, DialogAndCursorModesRefuseEachOther) {
  const std::intptr_t arrow = wm().GetCursor();
  auto cursor = NewProgress();
  EXPECT_TRUE(Call(cursor, kSetWaitCursor, {Variant(true)}));
  EXPECT_EQ(wm().GetCursor(), forms::IDC_WAIT);
  EXPECT_FALSE(CreateDlg(cursor, 0, 10, 1, true));
  EXPECT_EQ(Dialog(), 0);
  // A second wait cursor puts the first replaced cursor back.
  EXPECT_TRUE(Call(cursor, kSetWaitCursor, {Variant(true)}));
  EXPECT_EQ(wm().GetCursor(), arrow);
  EXPECT_TRUE(Call(cursor, kSetWaitCursor, {Variant(true)}));
  EXPECT_TRUE(Call(cursor, kSetWaitCursor, {Variant(false)}));
  EXPECT_EQ(wm().GetCursor(), arrow);
  EXPECT_FALSE(Call(cursor, kIncrement));
  cursor.reset();

  auto dialog = NewProgress();
  ASSERT_TRUE(CreateDlg(dialog, 0, 10, 1, true));
  EXPECT_FALSE(Call(dialog, kSetWaitCursor, {Variant(true)}));
  EXPECT_EQ(wm().GetCursor(), arrow);
  EXPECT_TRUE(
      dialog->Invoke(kTerminate, ole::kMethod, {}).IsEmpty());  // succeeds and changes nothing
  EXPECT_NE(Dialog(), 0);
}

TEST_F(ProgressTest, ASecondCreateDlgIsRefusedAndChangesNothing) {
  auto progress = NewProgress();
  ASSERT_TRUE(CreateDlg(progress, 0, 10, 5, true, "First"));
  const forms::Hwnd dialog = Dialog();
  EXPECT_FALSE(CreateDlg(progress, 0, 100, 30, false, "Second"));
  EXPECT_EQ(Dialog(), dialog);
  EXPECT_EQ(wm().GetWindowText(dialog), "First");
  EXPECT_TRUE(wm().IsWindowVisible(wm().GetDlgItem(dialog, forms::IDCANCEL)));
  EXPECT_TRUE(Call(progress, kIncrement));
  EXPECT_EQ(Percent(), "50%");
  // Another object cannot show a second dialog while this one shows.
  auto other = NewProgress();
  EXPECT_FALSE(CreateDlg(other, 0, 10, 1, true));
  other.reset();
  EXPECT_EQ(Dialog(), dialog);  // and releasing it leaves this one's dialog alone
  // Without a text the status line stays as it is.
  EXPECT_FALSE(Call(progress, kSetStatusText, {Variant("")}));
}

}  // namespace
}  // namespace panely::test
