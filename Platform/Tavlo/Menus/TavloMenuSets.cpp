/*
 * Holds the menu sets of a tree in the order they were added and looks them up by identifier,
 * either raising an error or answering null when there is none.
 */
#include "Tavlo/Menus/TavloMenuSets.h"

#include "Tavlo/Common/TavloArgs.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/Menus/TavloMenuSet.h"

namespace tavlo {

std::shared_ptr<TavloMenuSet> TavloMenuSets::ItemByID(std::int32_t id) const {
  auto set = Find(id);
  if (!set)
    ole::Raise(kErrorNotFound, "TavloMenuSets.ItemByID",
               "There is no menu set " + std::to_string(id) + ".");
  return set;
}

std::shared_ptr<TavloMenuSet> TavloMenuSets::Find(std::int32_t id) const {
  // The first match wins. Add does not check for an identifier already in use, so a second set
  // with the same one would stay in the list but not be found here.
  for (const auto& set : sets_)
    if (set->Id() == id) return set;
  return nullptr;
}

std::shared_ptr<TavloMenuSet> TavloMenuSets::Add(std::int32_t id) {
  sets_.push_back(std::make_shared<TavloMenuSet>(id));
  return sets_.back();
}

std::shared_ptr<TavloMenuSets> TavloMenuSets::Copy() const {
  auto copy = std::make_shared<TavloMenuSets>();
  for (const auto& set : sets_) copy->sets_.push_back(set->Copy());
  return copy;
}

void TavloMenuSets::BuildDispatchTable(ole::DispatchTable<TavloMenuSets>& t) {
  t.Method("ItemByID", [](TavloMenuSets& sets, std::span<ole::Variant> a) {
    ole::RequireArgs(a, 1);
    return ObjectResult(sets.ItemByID(a[0].ToInt32()));
  });
}

}  // namespace tavlo
