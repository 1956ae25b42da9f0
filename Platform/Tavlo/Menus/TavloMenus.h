// TavloMenus: the menu bar of a menu set, its menus from 0 to Count - 1 in
// display order.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "Automation/Dispatch.h"

#include "Tavlo/Menus/MenuOwner.h"

namespace tavlo {

class TavloMenu;

class TavloMenus : public ole::Dispatchable<TavloMenus>, public MenuOwner {
 public:
  std::int32_t Count() const { return static_cast<std::int32_t>(menus_.size()); }
  std::shared_ptr<TavloMenu> Item(std::int32_t index) const;  // raises kErrorNotFound
  // A new empty menu put at `index` (0 to Count; Count appends). Raises
  // invalid procedure call (5) for an index outside that range.
  std::shared_ptr<TavloMenu> AddAt(std::int32_t index);
  // The first menu whose caption is `caption`, compared byte for byte; null when none.
  std::shared_ptr<TavloMenu> Find(std::string_view caption) const;
  const std::vector<std::shared_ptr<TavloMenu>>& List() const { return menus_; }
  // Used by TavloMenu::Delete.
  void Remove(const TavloMenu& menu) override;
  // A deep copy of the bar and its menus.
  std::shared_ptr<TavloMenus> Copy() const;

  std::string TypeName() const override { return "TavloMenus"; }
  static void BuildDispatchTable(ole::DispatchTable<TavloMenus>& t);

 private:
  std::shared_ptr<TavloMenus> Self() {
    return std::static_pointer_cast<TavloMenus>(shared_from_this());
  }
  std::vector<std::shared_ptr<TavloMenu>> menus_;
};

}  // namespace tavlo
