// TavloMenuItems: the items of a menu or of a popup item, from 0 to Count - 1
// in display order.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "Automation/Dispatch.h"

namespace tavlo {

class TavloMenuItem;

class TavloMenuItems : public ole::Dispatchable<TavloMenuItems> {
 public:
  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
  std::shared_ptr<TavloMenuItem> Item(std::int32_t index) const;  // raises kErrorNotFound
  std::shared_ptr<TavloMenuItem> Add();                           // a new plain item at the end
  // The first item whose caption is `caption`, compared byte for byte; null when none.
  std::shared_ptr<TavloMenuItem> Find(std::string_view caption) const;
  const std::vector<std::shared_ptr<TavloMenuItem>>& List() const { return items_; }
  // A deep copy of every item.
  std::shared_ptr<TavloMenuItems> Copy() const;

  std::string TypeName() const override { return "TavloMenuItems"; }
  static void BuildDispatchTable(ole::DispatchTable<TavloMenuItems>& t);

 private:
  std::vector<std::shared_ptr<TavloMenuItem>> items_;
};

}  // namespace tavlo
