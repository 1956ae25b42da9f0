/*
 * Orders shape IDs so that parents come before children. BuildDependencyItems makes one record per
 * shape, all linked in a middle sequence; PlaceItem then runs for each record in input order and
 * sends it to the front list, the back list or behind its latest parent. The steps share items_
 * and name records by position in it, so a move changes only links, labels and list membership.
 * Drop clears this state on every way out of GetDependencyList.
 */
#include "SheetryDLL/Model/CDependencyList.h"

#include <limits>
#include <unordered_map>

#include "Automation/AutomationError.h"
#include "SheetryDLL/Model/CAssociations.h"
#include "SheetryDLL/Model/CPIDShapes.h"

namespace sheetry {
namespace {

using List = CDependencyItem::List;
constexpr std::int32_t kNone = CDependencyItem::kNone;
// The labels' spacing: room for 32 shapes moved behind one parent in a row
// before the sequence is labelled anew.
constexpr std::int64_t kLabelGap = std::int64_t{1} << 32;

}  // namespace

bool CDependencyList::GetDependencyList(const std::vector<std::string>& shapeIDs,
                                        std::vector<std::string>& result) {
  // Emptied before the input is read, so shapeIDs must not be the same vector.
  result.clear();
  try {
    if (shapeIDs.size() > 32767) ole::Raise(ole::rt::kOverflow, "CDependencyList::GetDependencyList");
    if (!BuildDependencyItems(shapeIDs)) {
      Drop();
      return false;
    }
    for (Index i = 0; i < static_cast<Index>(items_.size()); ++i)
      if (!PlaceItem(i)) {
        Drop();
        return false;
      }
    std::vector<std::string> ordered;
    ordered.reserve(items_.size());
    for (const Index i : front_) ordered.push_back(items_[static_cast<std::size_t>(i)].ID);
    for (Index i = first_; i != kNone; i = items_[static_cast<std::size_t>(i)].Next)
      ordered.push_back(items_[static_cast<std::size_t>(i)].ID);
    for (const Index i : back_) ordered.push_back(items_[static_cast<std::size_t>(i)].ID);
    result = std::move(ordered);
    Drop();
    return true;
  } catch (const std::exception&) {
    Drop();
    result.clear();
    return false;
  }
}

bool CDependencyList::BuildDependencyItems(const std::vector<std::string>& shapeIDs) {
  std::unordered_map<std::string, Index> inputs;
  inputs.reserve(shapeIDs.size());
  for (std::size_t i = 0; i < shapeIDs.size(); ++i)
    if (!inputs.emplace(shapeIDs[i], static_cast<Index>(i)).second) return false;
  const SheetryContext& context = Context();
  items_.resize(shapeIDs.size());
  for (std::size_t i = 0; i < shapeIDs.size(); ++i) {
    const CPIDShapePtr shape = context.Shapes().ItemFromID(shapeIDs[i]);
    CDependencyItem& item = items_[i];
    item.ID = shape->ID();
    item.Label = static_cast<std::int64_t>(i + 1) * kLabelGap;
    item.Previous = static_cast<Index>(i) - 1;
    item.Next = i + 1 < shapeIDs.size() ? static_cast<Index>(i) + 1 : kNone;
    // Children outside the input count too, unlike parents outside it, which are dropped below.
    item.HaveChildren = shape->ChildAssociations().Count() > 0;
    for (const char* slot : {"Begin", "End"}) {
      const std::string association = shape->ParentAssociations().Item(ole::Variant(slot)).ToText();
      if (association == "0") continue;
      // An association ID that is not stored raises here; the handler in GetDependencyList turns
      // that into False.
      const auto parent = inputs.find(context.Associations().Item(association)->ParentID);
      if (parent != inputs.end()) item.Parents.push_back(parent->second);
    }
  }
  first_ = items_.empty() ? kNone : 0;
  last_ = static_cast<Index>(items_.size()) - 1;
  return true;
}

// Relies on the enumerator order kFront, kMiddle, kBack. Two items both in the front list or both
// in the back list compare false either way round, so neither is moved for the other.
bool CDependencyList::StandsBefore(const CDependencyItem& first, const CDependencyItem& second) const {
  if (first.Where != second.Where) return first.Where < second.Where;
  return first.Where == List::kMiddle && first.Label < second.Label;
}

CDependencyList::Index CDependencyList::LatestParent(const CDependencyItem& item) const {
  Index latest = kNone;
  for (const Index parent : item.Parents)
    if (latest == kNone || StandsBefore(items_[static_cast<std::size_t>(latest)], items_[static_cast<std::size_t>(parent)]))
      latest = parent;
  return latest;
}

void CDependencyList::Unlink(Index index) {
  CDependencyItem& item = items_[static_cast<std::size_t>(index)];
  (item.Previous == kNone ? first_ : items_[static_cast<std::size_t>(item.Previous)].Next) = item.Next;
  (item.Next == kNone ? last_ : items_[static_cast<std::size_t>(item.Next)].Previous) = item.Previous;
  item.Previous = item.Next = kNone;
}

// The item must still be in the middle sequence: unlinking one whose neighbours are both kNone
// sets first_ and last_ to kNone, which would lose the whole sequence.
void CDependencyList::MoveOut(Index index, List to) {
  Unlink(index);
  items_[static_cast<std::size_t>(index)].Where = to;
  (to == List::kFront ? front_ : back_).push_back(index);
}

// The parent must stand later in the middle sequence, or the walk never meets it. Only placed
// items are collected, as the others still get their turn. With input C, B, A, where A is parent
// of B and B of C, and C has a child elsewhere: C moves behind B, then B moves behind A and passes
// C, so C is placed again behind B; A goes to the front, giving A, B, C.
void CDependencyList::MoveBehind(Index index, Index parent, std::vector<Index>& moved) {
  for (Index k = items_[static_cast<std::size_t>(index)].Next; k != parent; k = items_[static_cast<std::size_t>(k)].Next)
    if (items_[static_cast<std::size_t>(k)].Processed) moved.push_back(k);
  Unlink(index);
  CDependencyItem& item = items_[static_cast<std::size_t>(index)];
  CDependencyItem& before = items_[static_cast<std::size_t>(parent)];
  item.Previous = parent;
  item.Next = before.Next;
  (before.Next == kNone ? last_ : items_[static_cast<std::size_t>(before.Next)].Previous) = index;
  before.Next = index;
  const auto labelBetween = [&] {
    // Between neighbours labelled 3 and 4 gaps the item gets 3.5; behind the last item, exactly
    // one gap more.
    const std::int64_t after =
        item.Next == kNone ? before.Label + 2 * kLabelGap : items_[static_cast<std::size_t>(item.Next)].Label;
    return before.Label + (after - before.Label) / 2;
  };
  item.Label = labelBetween();
  // Halving has used up the room. The item is already linked, so Relabel spaces it as well.
  if (item.Label == before.Label) {
    Relabel();
    item.Label = labelBetween();
  }
}

void CDependencyList::Relabel() {
  std::int64_t label = 0;
  for (Index i = first_; i != kNone; i = items_[static_cast<std::size_t>(i)].Next)
    items_[static_cast<std::size_t>(i)].Label = label += kLabelGap;
}

bool CDependencyList::PlaceOnce(Index index, std::vector<Index>& moved) {
  CDependencyItem& item = items_[static_cast<std::size_t>(index)];
  item.Processed = true;
  // Tested before the parents, so a shape with neither children nor parents goes to the back list.
  if (!item.HaveChildren) {
    MoveOut(index, List::kBack);
    return true;
  }
  if (item.Parents.empty()) {
    MoveOut(index, List::kFront);
    return true;
  }
  const Index latest = LatestParent(item);
  const CDependencyItem& parent = items_[static_cast<std::size_t>(latest)];
  if (!StandsBefore(item, parent)) return false;
  // A parent in the back list takes its child along; one in the front list
  // stands before every other.
  if (parent.Where == List::kBack)
    MoveOut(index, List::kBack);
  else
    MoveBehind(index, latest, moved);
  return true;
}

bool CDependencyList::PlaceItem(Index index) {
  // The chain of re-placings, kept on a stack of its own so that a long
  // chain does not run the call stack out.
  struct Frame {
    Index item;
    std::vector<Index> moved;
    std::size_t next = 0;
  };
  std::vector<Frame> stack;
  std::unordered_map<Index, std::int32_t> chain;  // the items being placed, by count
  const auto enter = [&](Index next) {
    Frame frame{next, {}, 0};
    const bool moved = PlaceOnce(next, frame.moved);
    // Met again on the chain and moved again: the links run in a cycle and
    // the re-placing would go round it without end. Met again and staying
    // where it is, the item only ends that branch of the chain.
    if (chain[next]++ > 0 && moved) return false;
    stack.push_back(std::move(frame));
    return true;
  };
  if (!enter(index)) return false;
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == top.moved.size()) {
      // Counted because an item met again without moving stands on the chain twice; leaving the
      // inner frame must not take it off.
      if (--chain[top.item] == 0) chain.erase(top.item);
      stack.pop_back();
      continue;
    }
    // Read out before enter runs, whose push_back may reallocate the stack and leave top dangling.
    const Index next = top.moved[top.next++];
    if (!enter(next)) return false;
  }
  return true;
}

// Without this, the resize in the next BuildDependencyItems would keep old records with their
// Parents, Where and Processed values.
void CDependencyList::Drop() {
  items_.clear();
  first_ = last_ = kNone;
  front_.clear();
  back_.clear();
}

}  // namespace sheetry
