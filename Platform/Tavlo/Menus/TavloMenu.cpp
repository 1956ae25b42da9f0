/*
 * Implements a menu's removal from its bar, its deep copy and its script members.
 */
#include "Tavlo/Menus/TavloMenu.h"

#include "Tavlo/Common/TavloArgs.h"
#include "Tavlo/Menus/TavloMenuItems.h"

namespace tavlo {

TavloMenu::TavloMenu() : items_(std::make_shared<TavloMenuItems>()) {}

void TavloMenu::Delete() {
  // The lock keeps the bar alive during the call, and clearing `owner_` first makes a second
  // Delete do nothing. Remove may release the last reference to this menu, so no member is used
  // after it.
  auto owner = owner_.lock();
  owner_.reset();
  if (owner) owner->Remove(*this);
}

std::shared_ptr<TavloMenu> TavloMenu::Copy() const {
  auto copy = std::make_shared<TavloMenu>();
  copy->caption_ = caption_;
  copy->items_ = items_->Copy();
  return copy;
}

void TavloMenu::BuildDispatchTable(ole::DispatchTable<TavloMenu>& t) {
  using A = std::span<ole::Variant>;
  t.Property(
      "Caption", [](TavloMenu& menu, A) { return ole::Variant(menu.Caption()); },
      [](TavloMenu& menu, A, const ole::Variant& value) { menu.SetCaption(value.ToString()); });
  t.Property("MenuItems", [](TavloMenu& menu, A) { return ObjectResult(menu.MenuItems()); });
  t.Method("Delete", [](TavloMenu& menu, A) {
    menu.Delete();
    return ole::Variant();
  });
}

}  // namespace tavlo
