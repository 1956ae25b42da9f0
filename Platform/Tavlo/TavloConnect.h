// TavloConnect: one glue record: which part of the shape is glued (9 begin,
// 12 end, 100 + row for a control handle) to which part of which shape (3 the
// shape as a whole, 100 + row for a connection point).
#pragma once

#include <cstdint>
#include <memory>

#include "Automation/Dispatch.h"

#include "Tavlo/GlueLink.h"

namespace tavlo {

class TavloCell;
class TavloShape;

class TavloConnect : public ole::Dispatchable<TavloConnect> {
 public:
  explicit TavloConnect(GlueLink link) : link_(std::move(link)) {}

  std::int32_t OwnPart() const { return link_.ownPart; }
  std::int32_t TargetPart() const { return link_.targetPart; }
  std::shared_ptr<TavloShape> GluedShape() const { return link_.target.lock(); }
  std::shared_ptr<TavloShape> FromSheet() const { return link_.source.lock(); }
  std::shared_ptr<TavloCell> FromCell() const;
  std::shared_ptr<TavloCell> ToCell() const;  // null when glued to the shape as a whole

  std::string TypeName() const override { return "TavloConnect"; }
  static void BuildDispatchTable(ole::DispatchTable<TavloConnect>& t);

 private:
  GlueLink link_;
};

}  // namespace tavlo
