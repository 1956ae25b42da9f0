// CDependencyItem: the record of one model shape while CDependencyList
// orders shapes parents first: where it stands (0 the front list, 30000
// the back list, 1 and up its place in the middle sequence), whether it was
// placed already, the model IDs of its parents among the shapes being
// ordered (one entry per parent association, so a parent may stand twice),
// and whether it has children at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sheetry {

class CDependencyItem {
 public:
  static constexpr std::int32_t kFront = 0;
  static constexpr std::int32_t kBack = 30000;

  std::string ID;
  std::int32_t Position = 0;
  bool Processed = false;
  std::vector<std::string> ParentIDs;
  bool HaveChildren = false;
};

}  // namespace sheetry
