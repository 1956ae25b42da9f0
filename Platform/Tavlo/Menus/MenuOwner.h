// MenuOwner: what a menu sits in, as the menu sees it: the bar that takes it
// out when the menu is deleted. The bar (TavloMenus) implements it, so a menu
// needs no more of its bar than this.
#pragma once

namespace tavlo {

class TavloMenu;

class MenuOwner {
 public:
  // Takes the menu out; nothing happens when it is not there.
  virtual void Remove(const TavloMenu& menu) = 0;

 protected:
  ~MenuOwner() = default;
};

}  // namespace tavlo
