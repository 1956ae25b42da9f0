/*
 * Packs an object and a value into command data and runs a client's Execute directly, without a
 * command handler in between.
 */
#include "TestSupport/CommandSend.h"

#include <memory>
#include <utility>

namespace testsupport {

corva::ICommandDataPtr CommandData(const ole::DispatchPtr& object, ole::Variant value) {
  auto data = std::make_shared<corva::ICommandData>();
  data->SetDataObject(object);
  data->SetDataVariant(std::move(value));
  return data;
}

bool SendTo(corva::ICommandNotify& client, std::int32_t command, const corva::ICommandDataPtr& data) {
  // Execute takes both by reference, so they need variables even though nobody reads them.
  corva::ICommandDataPtr undo;
  corva::ICommandDataPtr redo;
  return client.Execute(command, data, undo, redo);
}

}  // namespace testsupport
