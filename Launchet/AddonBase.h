// AddonBase: one add-on of this library, with the default answers of the
// host's add-on protocol. Add-ons chain into the library's add-on list in the
// order they are made; the list gives each its index.
#pragma once

#include <cstdint>
#include <string>

#include "Addon/AddonProtocol.h"

namespace launchet {

class AddonBase {
 public:
  // stringId: the row of the library's string table that names the add-on (-1 for none).
  explicit AddonBase(std::int32_t stringId);
  virtual ~AddonBase() = default;
  AddonBase(const AddonBase&) = delete;
  AddonBase& operator=(const AddonBase&) = delete;

  virtual std::uint16_t IsEnabled(void* data);
  virtual std::uint16_t Run(void* data) = 0;
  virtual std::uint16_t About(void* data);
  virtual std::uint16_t Help(void* data);
  virtual std::uint16_t Load(std::int16_t index, addon::HostCallback callback);
  virtual std::uint16_t Unload(std::int16_t index, void* data);
  virtual std::uint16_t Kill(void* data);

  std::int16_t Index() const { return index_; }
  const std::string& Name() const { return name_; }
  addon::AddonDescriptor* Descriptor() { return &descriptor_; }
  AddonBase* Next() const { return next_; }

  // The answer to a message the add-on does not handle itself. For the load
  // message it stores the host callback, which is one for the whole library.
  static std::uint16_t DefaultReply(std::uint16_t message, void* data);
  static addon::HostCallback HostCallback();

  // The library's add-ons, first to last.
  static AddonBase* First();
  static AddonBase* ByIndex(std::int16_t index);

 private:
  AddonBase* next_ = nullptr;
  std::int16_t index_ = 0;
  std::string name_;  // at most 99 characters
  std::int32_t stringId_;
  addon::AddonDescriptor descriptor_{};
};

}  // namespace launchet
