// TavloWindows: the application's windows, or the windows anchored in a
// window (SubWindows), 1 to Count. Item(0) and indexes past Count fail.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Automation/Dispatch.h"

namespace tavlo {

class TavloApplication;
class TavloWindow;

class TavloWindows : public ole::Dispatchable<TavloWindows> {
 public:
  TavloWindows(std::weak_ptr<TavloApplication> app, std::weak_ptr<TavloWindow> owner)
      : app_(std::move(app)), owner_(std::move(owner)) {}

  std::int32_t Count() const;
  std::shared_ptr<TavloWindow> Item(std::int32_t index) const;
  // An anchored window: caption, flags, type (may be left out), placement in pixels.
  std::shared_ptr<TavloWindow> Add(const std::string& caption, std::int32_t flags, const ole::Variant& type,
                                   std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);
  void Arrange(std::int32_t how);

  std::string TypeName() const override { return "TavloWindows"; }
  static void BuildDispatchTable(ole::DispatchTable<TavloWindows>& t);

 private:
  std::vector<std::shared_ptr<TavloWindow>> List() const;
  std::weak_ptr<TavloApplication> app_;
  std::weak_ptr<TavloWindow> owner_;  // set for SubWindows
};

}  // namespace tavlo
