/*
 * Turns each executed command into a Received entry, reading the object and the texts out of its
 * data at that moment, and appends it to one list. Of and Numbers are views computed from that
 * list, so clearing it empties both.
 */
#include "TestSupport/CommandRecorder.h"

#include "Automation/AutomationError.h"
#include "Automation/SafeArray.h"

namespace testsupport {

bool CommandRecorder::Execute(std::int32_t cmdNum, const corva::ICommandDataPtr& data,
                              corva::ICommandDataPtr&, corva::ICommandDataPtr&) {
  Received entry{cmdNum, data, data ? data->ComparisonID() : "", {}, nullptr};
  if (data) {
    // Command data that carries only a value may not implement DataObject.
    try {
      entry.object = data->DataObject();
    } catch (const ole::AutomationError&) {
      // Command data that carries only a value may not implement DataObject.
    }
    const ole::Variant value = data->DataVariant();
    // An array gives one text per element, a single value gives one text, and an empty value
    // leaves texts empty.
    if (value.IsArray())
      entry.texts = value.Array().ToStrings();
    else if (!value.IsEmpty())
      entry.texts.push_back(value.ToText());
  }
  received.push_back(std::move(entry));
  // The entry is stored first, so a callback already finds its own command at the end of received.
  if (onExecute) onExecute(cmdNum, data);
  return true;
}

std::vector<CommandRecorder::Received> CommandRecorder::Of(std::int32_t command) const {
  std::vector<Received> found;
  for (const Received& entry : received)
    if (entry.command == command) found.push_back(entry);
  return found;
}

std::vector<std::int32_t> CommandRecorder::Numbers() const {
  std::vector<std::int32_t> numbers;
  for (const Received& entry : received) numbers.push_back(entry.command);
  return numbers;
}

}  // namespace testsupport
