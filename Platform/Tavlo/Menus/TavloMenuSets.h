// TavloMenuSets: the menu sets of a menu tree, found by identifier.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Automation/Dispatch.h"

namespace tavlo {

class TavloMenuSet;

class TavloMenuSets : public ole::Dispatchable<TavloMenuSets> {
 public:
  // The set with identifier `id`; raises kErrorNotFound when the tree has none.
  std::shared_ptr<TavloMenuSet> ItemByID(std::int32_t id) const;
  // The set with identifier `id`, or null.
  std::shared_ptr<TavloMenuSet> Find(std::int32_t id) const;
  // A new empty set; used while a tree is built.
  std::shared_ptr<TavloMenuSet> Add(std::int32_t id);
  const std::vector<std::shared_ptr<TavloMenuSet>>& List() const { return sets_; }
  // A deep copy of every set.
  std::shared_ptr<TavloMenuSets> Copy() const;

  std::string TypeName() const override { return "TavloMenuSets"; }
  static void BuildDispatchTable(ole::DispatchTable<TavloMenuSets>& t);

 private:
  std::vector<std::shared_ptr<TavloMenuSet>> sets_;
};

}  // namespace tavlo
