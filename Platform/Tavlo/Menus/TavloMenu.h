// TavloMenu: one menu of a menu bar, with its caption and items. It knows the
// bar it sits in without owning it, so Delete can take it out; a deleted menu
// a caller still holds keeps its caption and items but belongs nowhere.
#pragma once

#include <memory>
#include <string>

#include "Automation/Dispatch.h"

#include "Tavlo/Menus/MenuOwner.h"

namespace tavlo {

class TavloMenuItems;

class TavloMenu : public ole::Dispatchable<TavloMenu> {
 public:
  TavloMenu();

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption) { caption_ = std::move(caption); }
  std::shared_ptr<TavloMenuItems> MenuItems() const { return items_; }
  // Takes the menu out of its menu bar; nothing happens once it is out.
  void Delete();

  // Used by TavloMenus: the bar the menu sits in.
  void SetOwner(const std::shared_ptr<MenuOwner>& owner) { owner_ = owner; }
  // A deep copy that belongs to no bar.
  std::shared_ptr<TavloMenu> Copy() const;

  std::string TypeName() const override { return "TavloMenu"; }
  static void BuildDispatchTable(ole::DispatchTable<TavloMenu>& t);

 private:
  std::string caption_;
  std::shared_ptr<TavloMenuItems> items_;
  std::weak_ptr<MenuOwner> owner_;
};

}  // namespace tavlo
