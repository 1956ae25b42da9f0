/*
 * Keeps an ordered list of items and gives access by zero-based index or by caption; copying
 * recurses through each item's own sub-items.
 */
#include "Tavlo/Menus/TavloMenuItems.h"

#include "Tavlo/Common/TavloArgs.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/Menus/TavloMenuItem.h"

namespace tavlo {

std::shared_ptr<TavloMenuItem> TavloMenuItems::Item(std::int32_t index) const {
  // With three items, 0 to 2 pass. Negative values must be refused before the cast, which would
  // turn -1 into a huge index.
  if (index < 0 || index >= Count())
    ole::Raise(kErrorNotFound, "TavloMenuItems.Item",
               "There is no menu item " + std::to_string(index) + ".");
  return items_[static_cast<std::size_t>(index)];
}

std::shared_ptr<TavloMenuItem> TavloMenuItems::Add() {
  items_.push_back(std::make_shared<TavloMenuItem>());
  return items_.back();
}

std::shared_ptr<TavloMenuItem> TavloMenuItems::Find(std::string_view caption) const {
  // An "&" in a caption counts as any other character: "File" does not find "&File".
  for (const auto& item : items_)
    if (item->caption == caption) return item;
  return nullptr;
}

std::shared_ptr<TavloMenuItems> TavloMenuItems::Copy() const {
  auto copy = std::make_shared<TavloMenuItems>();
  for (const auto& item : items_) copy->items_.push_back(item->Copy());
  return copy;
}

void TavloMenuItems::BuildDispatchTable(ole::DispatchTable<TavloMenuItems>& t) {
  using A = std::span<ole::Variant>;
  t.Property("Count", [](TavloMenuItems& items, A) { return ole::Variant(items.Count()); });
  // The empty setter makes Item read-only, and the value dispatch id makes it the default member,
  // so a script can index the collection directly.
  t.Property(
      "Item", ole::ArgCount{1},
      [](TavloMenuItems& items, A a) {
        ole::RequireArgs(a, 1);
        return ObjectResult(items.Item(a[0].ToInt32()));
      },
      {}, ole::kDispIdValue);
  t.Method("Add", [](TavloMenuItems& items, A) { return ObjectResult(items.Add()); });
}

}  // namespace tavlo
