// TavloLayers: the layers of a page, 1 to Count, by number or name. A layer
// is a row of section 241 of the page sheet (cell 0 its name); a shape's
// membership is its cell LayerMember, the 0-based indexes of its layers
// joined by ";".
#pragma once

#include <memory>
#include <string>

#include "Automation/Dispatch.h"

namespace tavlo {

class TavloLayer;
class TavloPage;

class TavloLayers : public ole::Dispatchable<TavloLayers> {
 public:
  explicit TavloLayers(std::weak_ptr<TavloPage> page) : page_(std::move(page)) {}

  std::int32_t Count() const;
  std::shared_ptr<TavloLayer> Item(const ole::Variant& index) const;  // raises kErrorNotFound
  std::shared_ptr<TavloLayer> Add(const std::string& name);

  std::string TypeName() const override { return "TavloLayers"; }
  static void BuildDispatchTable(ole::DispatchTable<TavloLayers>& t);

 private:
  std::shared_ptr<TavloPage> Page() const;
  std::weak_ptr<TavloPage> page_;
};

}  // namespace tavlo
