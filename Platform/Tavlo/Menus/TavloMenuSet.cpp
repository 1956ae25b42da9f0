/*
 * Ties an identifier to one menu bar and copies the two together.
 */
#include "Tavlo/Menus/TavloMenuSet.h"

#include "Tavlo/Common/TavloArgs.h"
#include "Tavlo/Menus/TavloMenus.h"

namespace tavlo {

TavloMenuSet::TavloMenuSet(std::int32_t id) : id_(id), menus_(std::make_shared<TavloMenus>()) {}

std::shared_ptr<TavloMenuSet> TavloMenuSet::Copy() const {
  auto copy = std::make_shared<TavloMenuSet>(id_);
  // Replaces the empty bar the constructor made, so the two sets share no menus.
  copy->menus_ = menus_->Copy();
  return copy;
}

void TavloMenuSet::BuildDispatchTable(ole::DispatchTable<TavloMenuSet>& t) {
  t.Property("Menus",
             [](TavloMenuSet& set, std::span<ole::Variant>) { return ObjectResult(set.Menus()); });
}

}  // namespace tavlo
