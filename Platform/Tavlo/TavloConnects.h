// TavloConnects: the glue records of a shape, 1 to Count.
#pragma once

#include <memory>
#include <vector>

#include "Automation/Dispatch.h"

namespace tavlo {

// Wraps a list of glue records that is handed over at construction and not changed afterwards, so
// a caller can count and index it steadily while the glue itself changes.
class TavloConnect;

class TavloConnects : public ole::Dispatchable<TavloConnects> {
 public:
  explicit TavloConnects(std::vector<std::shared_ptr<TavloConnect>> items) : items_(std::move(items)) {}

  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
  std::shared_ptr<TavloConnect> Item(std::int32_t index) const;  // from 1

  std::string TypeName() const override { return "TavloConnects"; }
  static void BuildDispatchTable(ole::DispatchTable<TavloConnects>& t);

 private:
  std::vector<std::shared_ptr<TavloConnect>> items_;
};

}  // namespace tavlo
