// The core's test bench: a home folder of its own (registry store), the host
// stand-in attached as the running application, the shape parser stand-in,
// a message-box driver that answers from a script and records what it was
// asked, and the log written to a file of its own and read back.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Forms/Drivers/ModalDriver.h"
#include "System/TestHome.h"
#include "Tavlo/TavloApplication.h"

namespace corva::test {

// Answers message boxes in order; when the script is empty, the first button.
class MessageBoxScript : public forms::ModalDriver {
 public:
  void RunModal(forms::Form&) override { ADD_FAILURE() << "no form is expected"; }
  std::int32_t AnswerMessageBox(const forms::MessageBoxRequest& request) override {
    asked.push_back(request);
    if (answers.empty()) return request.Buttons().front();
    const std::int32_t answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::optional<std::string> AnswerInputBox(const forms::InputBoxRequest&) override { return std::nullopt; }
  forms::FileDialogAnswer AnswerFileDialog(const forms::FileDialogRequest&) override {
    return forms::FileDialogAnswer::Cancel();
  }
  std::int32_t AnswerPopupMenu(const forms::PopupMenuRequest&) override { return 0; }

  std::deque<std::int32_t> answers;
  std::vector<forms::MessageBoxRequest> asked;
};

struct LogEntry {
  std::int32_t type;
  std::string text;
  std::string details;
  bool operator==(const LogEntry&) const = default;
};

class CoreFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes the command handler and the shared services, as the system object does.
  void MakeServices();
  // Every log entry written since the test began.
  std::vector<LogEntry> Log() const;
  std::vector<std::string> LogTexts() const;

  winsys::TestHome home;
  std::shared_ptr<tavlo::TavloApplication> host;
  std::shared_ptr<MessageBoxScript> boxes;
  std::filesystem::path logFile;
};

}  // namespace corva::test
