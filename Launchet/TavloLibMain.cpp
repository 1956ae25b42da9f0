// The library's exported entry: the host's add-on messages, answered by the
// add-ons of the list. The entry never raises to the host: every outcome is a
// reply code.
#include <cstdint>

#include "AddonBase.h"
#include "SolutionAddon.h"

namespace {

std::uint16_t Dispatch(std::uint16_t message, std::int16_t index, void* data) {
  using launchet::AddonBase;
  launchet::TheSolutionAddon();  // the library's add-on exists from the first message on
  switch (message) {
    case addon::kLoad: {
      std::uint16_t reply = addon::kReplyLoaded;
      for (AddonBase* a = AddonBase::First(); a != nullptr && reply == addon::kReplyLoaded; a = a->Next())
        reply = a->Load(index, reinterpret_cast<addon::HostCallback>(data));
      return reply;
    }
    case addon::kUnload: {
      std::uint16_t reply = 0;
      for (AddonBase* a = AddonBase::First(); a != nullptr && reply == 0; a = a->Next())
        reply = a->Unload(index, data);
      return reply;
    }
    case addon::kEnumerate: {
      const auto* request = static_cast<const addon::RequestRecord*>(data);
      const addon::HostCallback callback = AddonBase::HostCallback();
      std::uint16_t reply = 0;
      if (callback == nullptr) return 0;
      for (AddonBase* a = AddonBase::First(); a != nullptr && reply == 0; a = a->Next())
        reply = callback(addon::kDescribeAddon, request != nullptr ? request->runId : 0, a->Descriptor());
      return reply;
    }
    case addon::kIsEnabled:
    case addon::kRun:
    case addon::kAbout:
    case addon::kHelp: {
      AddonBase* a = AddonBase::ByIndex(index);
      if (a == nullptr) return 0;
      if (message == addon::kIsEnabled) return a->IsEnabled(data);
      if (message == addon::kRun) return a->Run(data);
      if (message == addon::kAbout) return a->About(data);
      return a->Help(data);
    }
    case addon::kKill:
      for (AddonBase* a = AddonBase::First(); a != nullptr; a = a->Next()) a->Kill(data);
      return 0;
    default: return AddonBase::DefaultReply(message, data);
  }
}

}  // namespace

extern "C" std::uint16_t TavloLibMain(std::uint32_t message, std::int16_t index,
                                     void* data) {
  try {
    return Dispatch(static_cast<std::uint16_t>(message & 0xFFFF), index, data);
  } catch (...) {
    return 0;
  }
}

// The standard server entries of the class library the add-on was built on.
// The library has no class of its own, so they serve nothing.
extern "C" std::int32_t DllGetClassObject(const void*, const void*, void** object) {
  if (object != nullptr) *object = nullptr;
  return static_cast<std::int32_t>(0x80040111u);  // CLASS_E_CLASSNOTAVAILABLE
}
extern "C" std::int32_t DllCanUnloadNow() { return 0; }
extern "C" std::int32_t DllRegisterServer() { return 0; }
