/*
 * Chains the library's add-ons into one list as they are constructed and gives the default answers
 * to the host's messages. The constructor sets the index and the descriptor; Load later fills in
 * the name and ends in DefaultReply, which keeps a single host callback for all add-ons.
 */
#include "AddonBase.h"

#include "LaunchetStrings.h"

namespace launchet {
namespace {

struct AddonList {
  AddonBase* first = nullptr;
  AddonBase* last = nullptr;
  std::int16_t count = 0;
};

// A static inside the function is built on first use, so add-ons that are themselves static
// objects can register whatever the order of initialisation.
AddonList& List() {
  static AddonList list;
  return list;
}

addon::HostCallback& StoredCallback() {
  static addon::HostCallback callback = nullptr;
  return callback;
}

constexpr std::size_t kMaxNameLength = 99;

}  // namespace

AddonBase::AddonBase(std::int32_t stringId) : stringId_(stringId) {
  AddonList& list = List();
  index_ = list.count++;
  if (list.last != nullptr) list.last->next_ = this;
  else list.first = this;
  list.last = this;
  descriptor_.index = index_;
  descriptor_.kind = 31;
  descriptor_.flags = -1;
  descriptor_.name = name_.c_str();
}

AddonBase* AddonBase::First() { return List().first; }

AddonBase* AddonBase::ByIndex(std::int16_t index) {
  for (AddonBase* a = First(); a != nullptr; a = a->next_)
    if (a->index_ == index) return a;
  return nullptr;
}

addon::HostCallback AddonBase::HostCallback() { return StoredCallback(); }

std::uint16_t AddonBase::DefaultReply(std::uint16_t message, void* data) {
  switch (message) {
    case addon::kLoad: {
      const auto given = reinterpret_cast<addon::HostCallback>(data);
      addon::HostCallback& stored = StoredCallback();
      // The first callback given is kept. A later load with the same one is answered as loaded, a
      // different one gets kReplyOtherCallback and changes nothing.
      if (stored == nullptr) stored = given;
      return stored == given ? addon::kReplyLoaded : addon::kReplyOtherCallback;
    }
    case addon::kIsEnabled: return addon::kReplyEnabled;
    case addon::kUnload:
    case addon::kEnumerate:
    case addon::kRun:
    case addon::kAbout:
    case addon::kHelp:
    case addon::kKill: return 0;
    default: return addon::kReplyUnknown;
  }
}

std::uint16_t AddonBase::IsEnabled(void* data) { return DefaultReply(addon::kIsEnabled, data); }
std::uint16_t AddonBase::About(void*) { return 0; }
std::uint16_t AddonBase::Help(void*) { return 0; }

std::uint16_t AddonBase::Load(std::int16_t, addon::HostCallback callback) {
  if (stringId_ != -1) {
    std::string text = LauncherText(stringId_);
    if (text.size() > kMaxNameLength) text.resize(kMaxNameLength);
    if (!text.empty()) {
      name_ = text;
      // The assignment can move the string's buffer, so the pointer taken in the constructor has
      // to be renewed.
      descriptor_.name = name_.c_str();
    }
  }
  return DefaultReply(addon::kLoad, reinterpret_cast<void*>(callback));
}

std::uint16_t AddonBase::Unload(std::int16_t, void* data) { return DefaultReply(addon::kUnload, data); }
std::uint16_t AddonBase::Kill(void* data) { return DefaultReply(addon::kKill, data); }

}  // namespace launchet
