// A menu as a form pops it up: the visible items the driver is shown, and
// for each answer k the control whose Click choosing it raises (byId[k - 1]).
// The menu item (Intrinsic/) implements it, so that the form, below the
// controls, pops up a menu without including it.
#pragma once

#include <vector>

#include "Forms/Core/ModalDriver.h"

namespace forms {

class Control;

class FormMenu {
 public:
  virtual ~FormMenu() = default;
  virtual void PopupItems(std::vector<PopupMenuItem>& out, std::vector<Control*>& byId) const = 0;
};

}  // namespace forms
