// A command client that records what reaches it, for the dispatcher's tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "CorvaDLL/ICommandNotify.h"

namespace corva::test {

// Every call of every recording client, in the order they happened.
struct Journal {
  std::vector<std::string> entries;  // "<client> <what> <number>"
};

class RecordingClient : public ICommandNotify {
 public:
  // The journal is held by reference, so it must outlive the client. Clients given the same one
  // add to a single list, which shows their relative order.
  RecordingClient(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}

  void ContextChanged(std::int32_t areas) override {
    journal_.entries.push_back(name_ + " context " + std::to_string(areas));
    if (onContext) onContext(areas);
  }
  bool Execute(std::int32_t cmdNum, const ICommandDataPtr& data, ICommandDataPtr& undoData,
               ICommandDataPtr& redoData) override {
    // The entry is written before the hook runs, so calls a hook sets off are listed after the one
    // that caused them. The data is kept first too, so a hook can already read lastData.
    journal_.entries.push_back(name_ + " execute " + std::to_string(cmdNum));
    lastData = data;
    if (onExecute) return onExecute(cmdNum, data, undoData, redoData);
    return answer;
  }
  bool ExecuteUndoRedo(std::int32_t cmdNum, const ICommandDataPtr& data, std::int32_t state) override {
    // State 1 is written as undo and every other value as redo; null data shows as "-".
    journal_.entries.push_back(name_ + (state == 1 ? " undo " : " redo ") + std::to_string(cmdNum) + " " +
                               (data ? data->DataVariant().ToText() : std::string("-")));
    return true;
  }
  std::string ClassName() const override { return name_; }

  // Returned by Execute only while onExecute is empty; otherwise the hook's result counts.
  bool answer = true;
  ICommandDataPtr lastData;
  std::function<bool(std::int32_t, const ICommandDataPtr&, ICommandDataPtr&, ICommandDataPtr&)> onExecute;
  std::function<void(std::int32_t)> onContext;

 private:
  std::string name_;
  Journal& journal_;
};

}  // namespace corva::test
