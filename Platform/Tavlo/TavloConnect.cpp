/*
 * Rebuilds cell handles from the stored glue link, on each request. The link refers to its shapes
 * weakly, so a glue record does not keep them alive and each end must be locked before use.
 */
#include "Tavlo/TavloConnect.h"

#include "Tavlo/Common/TavloArgs.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloShape.h"

namespace tavlo {

std::shared_ptr<TavloCell> TavloConnect::FromCell() const {
  auto source = link_.source.lock();
  // Null once the source shape has been destroyed.
  return source ? TavloCell::Make(source, link_.sourceRow, link_.sourceColumn) : nullptr;
}

std::shared_ptr<TavloCell> TavloConnect::ToCell() const {
  auto target = link_.target.lock();
  // Null as well when the target shape is gone; a connection point is always reported by its
  // column 0 cell.
  return target && link_.targetRow ? TavloCell::Make(target, link_.targetRow, 0) : nullptr;
}

void TavloConnect::BuildDispatchTable(ole::DispatchTable<TavloConnect>& t) {
  using V = ole::Variant;
  using A = std::span<ole::Variant>;
  t.Property("OwnPart", [](TavloConnect& c, A) { return V(c.OwnPart()); });
  t.Property("TargetPart", [](TavloConnect& c, A) { return V(c.TargetPart()); });
  t.Property("GluedShape", [](TavloConnect& c, A) { return ObjectResult(c.GluedShape()); });
  t.Property("FromSheet", [](TavloConnect& c, A) { return ObjectResult(c.FromSheet()); });
  t.Property("FromCell", [](TavloConnect& c, A) { return ObjectResult(c.FromCell()); });
  t.Property("ToCell", [](TavloConnect& c, A) { return ObjectResult(c.ToCell()); });
}

}  // namespace tavlo
