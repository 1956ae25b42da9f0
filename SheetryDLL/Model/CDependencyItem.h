// CDependencyItem: the record of one model shape while CDependencyList
// orders shapes parents first: which list it stands in (the front list, the
// middle sequence or the back list), its place in the middle sequence (its
// neighbours and an order label that grows along the sequence), whether it
// was placed already, the input positions of its parents among the shapes
// being ordered (one entry per parent association, so a parent may stand
// twice), and whether it has children at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sheetry {

class CDependencyItem {
 public:
  enum class List { kFront, kMiddle, kBack };
  static constexpr std::int32_t kNone = -1;

  std::string ID;
  List Where = List::kMiddle;
  std::int64_t Label = 0;  // along the middle sequence; compared, never counted
  std::int32_t Previous = kNone;
  std::int32_t Next = kNone;
  bool Processed = false;
  std::vector<std::int32_t> Parents;
  bool HaveChildren = false;
};

}  // namespace sheetry
