// IMenuCmdOwner: what the solution menu's command client asks of the
// component it serves: building the menu, following the window and its
// selection, and the window toggles, each run with the component's handling
// of failures. The menu's component implements it, so its client need not
// know the component.
#pragma once

#include <cstdint>

#include "Panely/Frame/ComponentRecord.h"

namespace panely {

class IMenuCmdOwner {
 public:
  // Builds the menu and applies its first states; false without globals.
  virtual bool ShowMenus() = 0;
  virtual void WindowChanged() = 0;
  virtual void SelectionChanged() = 0;
  virtual void ToggleMenuState(std::int32_t code) = 0;
  // The record whose boxes and log report the client's failures.
  virtual const ComponentRecord& Record() const = 0;

 protected:
  ~IMenuCmdOwner() = default;
};

}  // namespace panely
