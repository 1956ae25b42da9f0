/*
 * Gives command clients their do-nothing defaults and finds the client interface on an automation
 * object.
 */
#include "ICommandNotify.h"

namespace corva {

ICommandNotify::~ICommandNotify() = default;

void ICommandNotify::ContextChanged(std::int32_t) {}

// Both out parameters stay as the caller passed them.
bool ICommandNotify::Execute(std::int32_t, const ICommandDataPtr&, ICommandDataPtr&, ICommandDataPtr&) {
  return false;
}

bool ICommandNotify::ExecuteUndoRedo(std::int32_t, const ICommandDataPtr&, std::int32_t) { return false; }

std::string ICommandNotify::ClassName() const { return {}; }

ICommandNotifyPtr CommandNotifyFrom(const ole::Variant& value) {
  const ole::DispatchPtr object = value.ToObject();
  // The two interfaces are unrelated, so this casts across the object's bases; Nothing gives null
  // and raises too.
  auto* client = dynamic_cast<ICommandNotify*>(object.get());
  if (!client) ole::Raise(ole::rt::kTypeMismatch, "CCommandHandler", "The object is not a command client.");
  return ICommandNotifyPtr(object, client);  // shares ownership with the object
}

}  // namespace corva
