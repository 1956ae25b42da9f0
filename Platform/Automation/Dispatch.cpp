/*
 * Carries late-bound calls by name in two steps: MemberId resolves the name to an id, then Invoke
 * runs it. The property and method helpers differ only in the kind and arguments they hand to
 * CallByName.
 */
#include "Dispatch.h"

#include "SafeArray.h"

namespace ole {

const DispatchPtr& RequireObject(const DispatchPtr& object) {
  if (!object) Raise(rt::kObjectNotSet);
  return object;
}

DispId MemberId(const DispatchPtr& object, std::string_view name) {
  const DispId id = RequireObject(object)->GetIDsOfNames(name);
  if (id == kDispIdUnknown)
    Raise(rt::kNoSuchMember, object->TypeName(),
          std::string(StandardDescription(rt::kNoSuchMember)) + ": " + std::string(name));
  return id;
}

Variant CallByName(const DispatchPtr& object, std::string_view name, std::uint16_t kind,
                   std::span<Variant> args) {
  const DispId id = MemberId(object, name);
  return object->Invoke(id, kind, args);
}

Variant GetProperty(const DispatchPtr& object, std::string_view name) {
  return CallByName(object, name, kPropertyGet);
}

void PutProperty(const DispatchPtr& object, std::string_view name, Variant value) {
  // A put expects the new value as the last argument, here the only one.
  Variant args[1] = {std::move(value)};
  CallByName(object, name, kPropertyPut, args);
}

Variant CallMethod(const DispatchPtr& object, std::string_view name, std::vector<Variant> args) {
  // Both kinds are passed, so a name declared as a property still answers.
  return CallByName(object, name, kMethod | kPropertyGet, args);
}

void RequireArgs(std::span<Variant> args, std::size_t count) {
  // Surplus arguments are let through.
  if (args.size() < count) Raise(hr::kBadParamCount);
}

}  // namespace ole
