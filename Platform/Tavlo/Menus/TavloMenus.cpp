/*
 * Keeps a bar's menus in one vector whose order is the display order. Each menu added or copied
 * gets its bar as owner, the link through which a deleted menu is taken out again by Remove.
 * Automation callers reach Count, Item and AddAt through the dispatch table, with Item as the
 * default member.
 */
#include "Tavlo/Menus/TavloMenus.h"

#include <algorithm>

#include "Tavlo/Common/TavloArgs.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/Menus/TavloMenu.h"

namespace tavlo {

std::shared_ptr<TavloMenu> TavloMenus::Item(std::int32_t index) const {
  if (index < 0 || index >= Count())
    ole::Raise(kErrorNotFound, "TavloMenus.Item",
               "There is no menu " + std::to_string(index) + ".");
  return menus_[static_cast<std::size_t>(index)];
}

std::shared_ptr<TavloMenu> TavloMenus::AddAt(std::int32_t index) {
  // Unlike in Item, Count itself is accepted: with 3 menus, 3 appends and 4 raises.
  if (index < 0 || index > Count())
    ole::Raise(ole::rt::kInvalidCall, "TavloMenus.AddAt",
               "A menu cannot be put at " + std::to_string(index) + ": the bar has " +
                   std::to_string(Count()) + " menus.");
  auto menu = std::make_shared<TavloMenu>();
  menu->SetOwner(Self());
  menus_.insert(menus_.begin() + index, menu);
  return menu;
}

std::shared_ptr<TavloMenu> TavloMenus::Find(std::string_view caption) const {
  for (const auto& menu : menus_)
    if (menu->Caption() == caption) return menu;
  return nullptr;
}

void TavloMenus::Remove(const TavloMenu& menu) {
  // Compares addresses, so another menu with the same caption stays. This may release the last
  // reference to `menu`, so don't use it afterwards.
  std::erase_if(menus_, [&](const auto& m) { return m.get() == &menu; });
}

std::shared_ptr<TavloMenus> TavloMenus::Copy() const {
  auto copy = std::make_shared<TavloMenus>();
  for (const auto& menu : menus_) {
    copy->menus_.push_back(menu->Copy());
    // Owned by the new bar, so deleting a copied menu leaves the original bar alone.
    copy->menus_.back()->SetOwner(copy);
  }
  return copy;
}

void TavloMenus::BuildDispatchTable(ole::DispatchTable<TavloMenus>& t) {
  using A = std::span<ole::Variant>;
  t.Property("Count", [](TavloMenus& menus, A) { return ole::Variant(menus.Count()); });
  t.Property(
      "Item", ole::ArgCount{1},
      [](TavloMenus& menus, A a) {
        ole::RequireArgs(a, 1);
        return ObjectResult(menus.Item(a[0].ToInt32()));
      },
      {}, ole::kDispIdValue);
  t.Method("AddAt", [](TavloMenus& menus, A a) {
    ole::RequireArgs(a, 1);
    return ObjectResult(menus.AddAt(a[0].ToInt32()));
  });
}

}  // namespace tavlo
