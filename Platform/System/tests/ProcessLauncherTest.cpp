#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "Automation/AutomationError.h"
#include "System/ProcessLauncher.h"
#include "System/TestHome.h"
#include "System/TestSetting.h"

namespace {

namespace fs = std::filesystem;
using winsys::ProcessLauncher;

// Sets the viewer for one test and restores it after.
class EditorSetting : public winsys::TestSetting {
 public:
  explicit EditorSetting(const char* editor)
      : TestSetting("KESMAR_EDITOR", editor ? std::optional<std::string>(editor) : std::nullopt) {}
};

// The viewer runs on its own; wait a while for what it does to show.
bool AppearsSoon(const fs::path& path) {
  for (int i = 0; i < 200 && !fs::exists(path); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return fs::exists(path);
}

TEST(ProcessLauncher, RecordsTheCommandLineAndStartsNothingByDefault) {
  EditorSetting none(nullptr);
  ProcessLauncher::ClearCommandLines();
  ProcessLauncher::Start("NOTEPAD.EXE \"/tmp/list.txt\"");
  EXPECT_EQ(ProcessLauncher::CommandLines(),
            std::vector<std::string>{"NOTEPAD.EXE \"/tmp/list.txt\""});
}

TEST(ProcessLauncher, ConfiguredViewerGetsTheFileAsOneArgumentWithoutAShell) {
  winsys::TestHome home;
  EditorSetting touch("touch");
  // The viewer here is "touch": it makes the file it is given, so the file
  // that appears shows the argument it received.
  const fs::path file = home.Path() / "list $(touch injected) ; two words.txt";
  ProcessLauncher::Start("NOTEPAD.EXE \"" + file.string() + "\"");
  EXPECT_TRUE(AppearsSoon(file));
  EXPECT_FALSE(fs::exists(home.Path() / "injected"));
  EXPECT_FALSE(fs::exists("injected"));
}

TEST(ProcessLauncher, ViewerThatCannotBeStartedRaises53) {
  EditorSetting missing("/nonexistent/viewer");
  try {
    ProcessLauncher::Start("NOTEPAD.EXE \"/tmp/list.txt\"");
    FAIL();
  } catch (const ole::AutomationError& error) {
    EXPECT_EQ(error.Number(), ole::rt::kFileNotFound);
  }
}

TEST(ProcessLauncher, ProgramAndArgumentsApartKeepAFileNameWithQuotesWhole) {
  winsys::TestHome home;
  EditorSetting touch("touch");
  ProcessLauncher::ClearCommandLines();
  // Split as a command line, this name would become three arguments.
  const fs::path file = home.Path() / "pump \"P-101\" list.txt";
  ProcessLauncher::Start("NOTEPAD.EXE", {file.string()});
  EXPECT_TRUE(AppearsSoon(file));
  EXPECT_FALSE(fs::exists(home.Path() / "pump P-101"));
  EXPECT_EQ(ProcessLauncher::CommandLines(),
            std::vector<std::string>{"NOTEPAD.EXE \"" + file.string() + "\""});
}

TEST(ProcessLauncher, CommandLineSplitsAtBlanksOutsideQuotes) {
  const struct {
    const char* line;
    std::vector<std::string> arguments;
  } cases[] = {{"NOTEPAD.EXE \"/a b/list.txt\"", {"NOTEPAD.EXE", "/a b/list.txt"}},
               {"  viewer   one\ttwo ", {"viewer", "one", "two"}},
               {"viewer \"\"", {"viewer", ""}},
               {"viewer a\"b c\"d", {"viewer", "ab cd"}},
               {"", {}}};
  for (const auto& c : cases)
    EXPECT_EQ(ProcessLauncher::SplitCommandLine(c.line), c.arguments) << c.line;
}

}  // namespace
