// A command client that keeps every command and every context change that
// reaches it, for tests of what a library sends through the dispatcher.
//
//   auto recorder = std::make_shared<testsupport::CommandRecorder>();
//   handler->AddNotificationClient(recorder, corva::KSCmdGroup_Public);
//   ... the code under test sends ...
//   EXPECT_EQ(recorder->Numbers(), std::vector<std::int32_t>{corva::KSCmd_KSComponentAdded});
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Automation/Dispatch.h"
#include "CorvaDLL/ICommandNotify.h"

namespace testsupport {

class CommandRecorder : public corva::ICommandNotify {
 public:
  struct Received {
    std::int32_t command;
    corva::ICommandDataPtr data;     // as sent (null when none)
    std::string comparisonId;        // "" when there is no data
    std::vector<std::string> texts;  // DataVariant: the array's texts, or the one value
    ole::DispatchPtr object;         // DataObject
  };

  explicit CommandRecorder(std::string name = "CommandRecorder") : name_(std::move(name)) {}

  void ContextChanged(std::int32_t areas) override { contexts.push_back(areas); }
  // Keeps the command, then calls onExecute when one is set; answers True.
  bool Execute(std::int32_t cmdNum, const corva::ICommandDataPtr& data, corva::ICommandDataPtr&,
               corva::ICommandDataPtr&) override;
  std::string ClassName() const override { return name_; }

  // The commands of one number, in order.
  std::vector<Received> Of(std::int32_t command) const;
  std::vector<std::int32_t> Numbers() const;

  std::vector<Received> received;
  std::vector<std::int32_t> contexts;
  std::function<void(std::int32_t, const corva::ICommandDataPtr&)> onExecute;

 private:
  std::string name_;
};

}  // namespace testsupport
