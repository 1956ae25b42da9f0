// ComponentValues: the values a field value batch writes to one component,
// and the batch grouped by component (GroupedValues): components in the
// order of their first entry, each with its columns and values in entry
// order.
#pragma once

#include <string>
#include <vector>

namespace ledgery {

struct ComponentValues {
  std::string guid;
  std::vector<std::string> columns;
  std::vector<std::string> values;
  // Per entry: the value is in the field's stored unit already (a value
  // passed on from another field); none when the list is empty.
  std::vector<bool> stored;
};

using GroupedValues = std::vector<ComponentValues>;

}  // namespace ledgery
