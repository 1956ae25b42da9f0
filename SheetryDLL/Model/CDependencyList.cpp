#include "SheetryDLL/Model/CDependencyList.h"

#include <algorithm>
#include <unordered_set>

#include "Automation/AutomationError.h"
#include "SheetryDLL/Model/CAssociations.h"
#include "SheetryDLL/Model/CPIDShapes.h"

namespace sheetry {

bool CDependencyList::GetDependencyList(const std::vector<std::string>& shapeIDs,
                                        std::vector<std::string>& result) {
  result.clear();
  try {
    if (shapeIDs.size() > 32767) ole::Raise(ole::rt::kOverflow, "CDependencyList::GetDependencyList");
    const auto n = static_cast<std::int32_t>(shapeIDs.size());
    positions_.assign(static_cast<std::size_t>(n) + 1, std::string());
    middleCount_ = n;
    BuildDependencyItems(shapeIDs);
    for (const std::string& id : shapeIDs)
      if (!PlaceItem(id)) {
        Drop();
        return false;
      }
    std::vector<std::string> ordered = front_;
    ordered.insert(ordered.end(), positions_.begin() + 1, positions_.begin() + 1 + middleCount_);
    ordered.insert(ordered.end(), back_.begin(), back_.end());
    std::unordered_set<std::string> keys;
    for (const std::string& id : ordered)
      if (!keys.insert(id).second) ole::Raise(ole::rt::kDuplicateKey, "CDependencyList::GetDependencyList");
    result = std::move(ordered);
    Drop();
    return true;
  } catch (const std::exception&) {
    Drop();
    result.clear();
    return false;
  }
}

void CDependencyList::BuildDependencyItems(const std::vector<std::string>& shapeIDs) {
  const std::unordered_set<std::string> inputs(shapeIDs.begin(), shapeIDs.end());
  const SheetryContext& context = Context();
  for (std::size_t i = 0; i < shapeIDs.size(); ++i) {
    const CPIDShapePtr shape = context.Shapes().ItemFromID(shapeIDs[i]);
    CDependencyItem item;
    item.ID = shape->ID();
    item.Position = static_cast<std::int32_t>(i) + 1;
    item.HaveChildren = shape->ChildAssociations().Count() > 0;
    for (const char* slot : {"Begin", "End"}) {
      const std::string association = shape->ParentAssociations().Item(ole::Variant(slot)).ToText();
      if (association == "0") continue;
      const std::string& parent = context.Associations().Item(association)->ParentID;
      if (inputs.count(parent)) item.ParentIDs.push_back(parent);
    }
    if (!items_.emplace(item.ID, item).second)
      ole::Raise(ole::rt::kDuplicateKey, "CDependencyList::BuildDependencyItems");
    positions_[i + 1] = item.ID;
  }
}

CDependencyItem& CDependencyList::ItemOf(const std::string& id) {
  const auto found = items_.find(id);
  if (found == items_.end()) ole::Raise(ole::rt::kInvalidCall, "CDependencyList::Item");
  return found->second;
}

std::int32_t CDependencyList::MaxParentPosition(const CDependencyItem& item) const {
  std::int32_t latest = 0;
  for (const std::string& parent : item.ParentIDs)
    latest = std::max(latest, items_.at(parent).Position);
  return latest;
}

void CDependencyList::MoveItem(CDependencyItem& item, std::int32_t target,
                               std::vector<std::string>& moved) {
  const std::int32_t from = item.Position;
  const bool leaving = target == CDependencyItem::kFront || target == CDependencyItem::kBack;
  const std::int32_t last = leaving ? middleCount_ : target;
  for (std::int32_t k = from + 1; k <= last; ++k) {
    CDependencyItem& passed = ItemOf(positions_[static_cast<std::size_t>(k)]);
    passed.Position = k - 1;
    positions_[static_cast<std::size_t>(k) - 1] = passed.ID;
    // A placed shape passed may be a child that now stands before its
    // parent; the parent itself, at the target, stays where it is.
    if (!leaving && passed.Processed && k != target) moved.push_back(passed.ID);
  }
  item.Position = target;
  if (leaving) {
    --middleCount_;
    (target == CDependencyItem::kFront ? front_ : back_).push_back(item.ID);
  } else {
    positions_[static_cast<std::size_t>(target)] = item.ID;
  }
}

void CDependencyList::PlaceOnce(CDependencyItem& item, std::vector<std::string>& moved) {
  if (!item.HaveChildren) {
    MoveItem(item, CDependencyItem::kBack, moved);
  } else if (item.ParentIDs.empty()) {
    MoveItem(item, CDependencyItem::kFront, moved);
  } else {
    const std::int32_t latest = MaxParentPosition(item);
    if (item.Position < latest) MoveItem(item, latest, moved);
  }
  item.Processed = true;
}

bool CDependencyList::PlaceItem(const std::string& id) {
  // The chain of re-placings, kept on a stack of its own so that a long
  // chain does not run the call stack out.
  struct Frame {
    std::string id;
    std::vector<std::string> moved;
    std::size_t next = 0;
  };
  std::vector<Frame> stack;
  std::unordered_map<std::string, std::int32_t> chain;  // the items being placed, by count
  const auto enter = [&](const std::string& next) {
    CDependencyItem& item = ItemOf(next);
    const std::int32_t before = item.Position;
    Frame frame{next, {}, 0};
    PlaceOnce(item, frame.moved);
    // Met again on the chain and moved again: the links run in a cycle and
    // the re-placing would go round it without end. Met again and staying
    // where it is, the item only ends that branch of the chain.
    if (chain[next]++ > 0 && item.Position != before) return false;
    stack.push_back(std::move(frame));
    return true;
  };
  if (!enter(id)) return false;
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == top.moved.size()) {
      if (--chain[top.id] == 0) chain.erase(top.id);
      stack.pop_back();
      continue;
    }
    const std::string next = top.moved[top.next++];
    if (!enter(next)) return false;
  }
  return true;
}

void CDependencyList::Drop() {
  items_.clear();
  positions_.clear();
  front_.clear();
  back_.clear();
  middleCount_ = 0;
}

}  // namespace sheetry
