// TavloShapes: the shapes of a page, of a master's drawing, or the
// sub-shapes of a group, 1 to Count. Item takes a number, a name, "*{GUID}"
// or "{GUID}"; GUIDs and numbers are looked up anywhere on the page.
#pragma once

#include <memory>
#include <vector>

#include "Automation/Dispatch.h"

namespace tavlo {

class TavloPage;
class TavloShape;

class TavloShapes : public ole::Dispatchable<TavloShapes> {
 public:
  TavloShapes(std::weak_ptr<TavloPage> page, std::weak_ptr<TavloShape> group)
      : page_(std::move(page)), group_(group), forGroup_(!group.expired()) {}

  std::int32_t Count() const;
  std::shared_ptr<TavloShape> Item(const ole::Variant& index) const;
  std::shared_ptr<TavloShape> ByNumber(std::int32_t number) const;
  std::shared_ptr<TavloShape> ByKey(const std::string& name) const;
  const std::vector<std::shared_ptr<TavloShape>>& List() const;

  std::string TypeName() const override { return "TavloShapes"; }
  static void BuildDispatchTable(ole::DispatchTable<TavloShapes>& t);

 private:
  std::shared_ptr<TavloPage> Page() const;
  std::weak_ptr<TavloPage> page_;
  std::weak_ptr<TavloShape> group_;  // set for the sub-shapes of a group
  bool forGroup_;
};

}  // namespace tavlo
