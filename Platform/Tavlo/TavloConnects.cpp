/*
 * Serves the stored glue records by number and raises kErrorNotFound for a number outside the
 * list.
 */
#include "Tavlo/TavloConnects.h"

#include "Tavlo/Common/TavloArgs.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/TavloConnect.h"

namespace tavlo {

std::shared_ptr<TavloConnect> TavloConnects::Item(std::int32_t index) const {
  // With three records, 1 to 3 are valid and 3 reads items_[2]; an empty list refuses every index.
  if (index < 1 || index > Count())
    ole::Raise(kErrorNotFound, "TavloConnects.Item", "There is no connect " + std::to_string(index) + ".");
  return items_[static_cast<std::size_t>(index - 1)];
}

void TavloConnects::BuildDispatchTable(ole::DispatchTable<TavloConnects>& t) {
  using V = ole::Variant;
  using A = std::span<ole::Variant>;
  t.Property("Count", [](TavloConnects& c, A) { return V(c.Count()); });
  // The empty braces stand for the setter, so Item is read-only.
  t.Property("Item", ole::ArgCount{1}, [](TavloConnects& c, A a) { return ObjectResult(c.Item(IntArg(a, 0))); }, {}, ole::kDispIdValue);
}

}  // namespace tavlo
