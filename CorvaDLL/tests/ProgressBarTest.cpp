// The progress bar over a recording progress object of the user-interface
// library's interface (the library's own dialog is not built yet): what it
// asks of each object it makes, the wait cursor, and the log it writes.
#include <gtest/gtest.h>

#include "Automation/ClassRegistry.h"
#include "CoreFixture.h"
#include "CorvaDLL/CProgressBar.h"
#include "CorvaDLL/IProcessProgress.h"
#include "CorvaDLL/KSEnums.h"

namespace corva::test {
namespace {

using Calls = std::vector<std::string>;

// Every call of every progress object, numbered by the object ("1 CreateDlg ...").
struct ProgressJournal {
  Calls calls;
  int made = 0;
  bool answer = true;  // what every member answers
  bool cancelled = false;
};

class RecordingProgress : public ole::Dispatchable<RecordingProgress>, public IProcessProgress {
 public:
  explicit RecordingProgress(ProgressJournal& journal)
      : journal_(journal), number_(++journal.made) {}
  ~RecordingProgress() override { Note("released"); }
  bool CreateDlg(const std::string& caption, std::int32_t lower, std::int32_t upper,
                 std::int32_t increment, bool cancelButton) override {
    return Note("CreateDlg " + caption + " " + std::to_string(lower) + ".." +
                std::to_string(upper) + " step " + std::to_string(increment) +
                (cancelButton ? " cancel" : ""));
  }
  bool Increment() override { return Note("Increment"); }
  bool SetStatusText(const std::string& text) override { return Note("SetStatusText " + text); }
  bool SetWaitCursor(bool wait) override {
    return Note(std::string("SetWaitCursor ") + (wait ? "on" : "off"));
  }
  bool SetIncrement(std::int32_t increment) override {
    return Note("SetIncrement " + std::to_string(increment));
  }
  bool CancelClicked() override { return Note("CancelClicked") && journal_.cancelled; }
  bool Terminate() override { return Note("Terminate"); }
  std::string TypeName() const override { return "CProcessProgress"; }
  static void BuildDispatchTable(ole::DispatchTable<RecordingProgress>&) {}

 private:
  bool Note(const std::string& call) {
    journal_.calls.push_back(std::to_string(number_) + " " + call);
    return journal_.answer;
  }
  ProgressJournal& journal_;
  int number_;
};

class ProgressBarTest : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    ole::ClassRegistry::Instance().Register(
        {"Panely.ProcessProgress.1", kProcessProgressClassId, "CProcessProgress",
         [this] { return std::make_shared<RecordingProgress>(journal); }});
  }
  void TearDown() override {
    bar.reset();
    ole::ClassRegistry::Instance().Unregister(kProcessProgressClassId);
    CoreFixture::TearDown();
  }
  // The calls and the log since the last look.
  Calls TakeCalls() { return std::exchange(journal.calls, {}); }
  std::vector<LogEntry> TakeLog() {
    auto log = Log();
    std::vector<LogEntry> fresh(log.begin() + static_cast<std::ptrdiff_t>(seen), log.end());
    seen = log.size();
    return fresh;
  }
  static LogEntry Waypoint(const std::string& text) { return {KSLogTypeWaypoint, text, ""}; }
  static LogEntry Error(const std::string& text) { return {KSLogTypeError, text, ""}; }

  ProgressJournal journal;
  std::unique_ptr<CProgressBar> bar = std::make_unique<CProgressBar>();
  std::size_t seen = 0;
};

TEST_F(ProgressBarTest, ShowMakesAFreshDialogFromTheSettingsAndHideReleasesIt) {
  bar->SetFormCaption("Opening Project");
  bar->SetMessage("Reading datasheets");
  bar->SetMaxValue(40);
  bar->SetCurValue(5);  // nothing shown: the start of the range
  bar->SetIncrementValue(2);
  bar->SetShowCancelButton(true);
  EXPECT_TRUE(TakeCalls().empty());
  bar->Show();
  EXPECT_EQ(TakeCalls(), (Calls{"1 CreateDlg Opening Project 5..40 step 2 cancel",
                                "1 SetStatusText Reading datasheets"}));
  EXPECT_EQ(TakeLog(), std::vector<LogEntry>{Waypoint("Start progress bar.")});

  bar->Increment();
  bar->SetCurValue(40);  // shown: one step, the value itself is not used
  bar->SetIncrementValue(3);
  EXPECT_FALSE(bar->CancelClicked());
  journal.cancelled = true;
  EXPECT_TRUE(bar->CancelClicked());
  bar->SetMessage("Reading fields");  // only the next Show shows it
  EXPECT_EQ(TakeCalls(), (Calls{"1 Increment", "1 Increment", "1 SetIncrement 3", "1 CancelClicked",
                                "1 CancelClicked"}));

  bar->Show();  // the dialog before is let go first
  EXPECT_EQ(TakeCalls(), (Calls{"1 released", "2 CreateDlg Opening Project 5..40 step 3 cancel",
                                "2 SetStatusText Reading fields"}));
  EXPECT_EQ(TakeLog(), (std::vector<LogEntry>{Waypoint("Terminate progress bar."),
                                              Waypoint("Start progress bar.")}));

  bar->Hide();
  EXPECT_EQ(TakeCalls(), Calls{"2 released"});  // no Terminate: releasing closes the dialog
  EXPECT_EQ(TakeLog(), std::vector<LogEntry>{Waypoint("Terminate progress bar.")});
  bar->Increment();
  EXPECT_FALSE(bar->CancelClicked());  // nothing held
  bar->Hide();                         // nothing held: only the log
  EXPECT_TRUE(TakeCalls().empty());
  EXPECT_EQ(TakeLog(), std::vector<LogEntry>{Waypoint("Terminate progress bar.")});
}

TEST_F(ProgressBarTest, RefusalsOfTheDialogAreLoggedAndTheCallsGoOn) {
  journal.answer = false;
  bar->Show();
  bar->Increment();
  bar->SetCurValue(1);
  bar->SetIncrementValue(4);
  EXPECT_EQ(TakeLog(), (std::vector<LogEntry>{Waypoint("Start progress bar."),
                                              Error("Cannot create UI wait cursor"),
                                              Error("Cannot set UI progress bar status text"),
                                              Error("Cannot increment UI progress bar"),
                                              Error("Cannot increment UI progress bar"),
                                              Error("Cannot set increment for UI progress bar")}));
  journal.answer = true;
  bar->Show();  // still usable: the next Show starts from scratch
  EXPECT_EQ(TakeCalls().back(), "2 SetStatusText ");
}

TEST_F(ProgressBarTest, WithoutTheUserInterfaceLibraryShowIsLoggedAndNothingFails) {
  ole::ClassRegistry::Instance().Unregister(kProcessProgressClassId);
  bar->Show();
  bar->Increment();
  bar->SetWaitCursor(true);
  EXPECT_EQ(TakeLog(), (std::vector<LogEntry>{Error("Unable to show progress bar."),
                                              Error("Unable to show wait cursor :TRUE")}));
}

TEST_F(ProgressBarTest, TheWaitCursorHoldsItsOwnObjectAndStopsIncrement) {
  bar->SetWaitCursor(true);
  EXPECT_EQ(TakeCalls(), Calls{"1 SetWaitCursor on"});
  EXPECT_EQ(TakeLog(), std::vector<LogEntry>{Waypoint("Start wait cursor")});
  bar->SetWaitCursor(false);
  EXPECT_EQ(TakeCalls(), (Calls{"1 SetWaitCursor off", "1 released"}));
  EXPECT_EQ(TakeLog(), std::vector<LogEntry>{Waypoint("Terminate wait cursor.")});

  // Shown while the wait cursor is still on: Increment does nothing, CurValue still steps.
  bar->SetWaitCursor(true);
  bar->Show();
  (void)TakeCalls();
  bar->Increment();
  EXPECT_TRUE(TakeCalls().empty());
  bar->SetCurValue(3);
  EXPECT_EQ(TakeCalls(), Calls{"3 Increment"});
  bar->Hide();  // the wait flag stays
  bar->Show();
  bar->Increment();
  EXPECT_EQ(TakeCalls(), (Calls{"3 released", "4 CreateDlg  0..0 step 1", "4 SetStatusText "}));

  bar->Hide();
  (void)TakeLog();
  bar->SetWaitCursor(false);  // nothing held
  EXPECT_EQ(TakeLog(), std::vector<LogEntry>{Error("Unable to show wait cursor :FALSE")});
  bar->Show();
  bar->Increment();  // the flag went off with the failed call
  EXPECT_EQ(TakeCalls().back(), "5 Increment");
}

TEST_F(ProgressBarTest, ReleasingTheBarReleasesItsDialog) {
  bar->Show();
  (void)TakeCalls();
  (void)TakeLog();
  bar.reset();
  EXPECT_EQ(TakeCalls(), Calls{"1 released"});
  EXPECT_EQ(TakeLog(), std::vector<LogEntry>{Waypoint("Terminate progress bar.")});
}

}  // namespace
}  // namespace corva::test
