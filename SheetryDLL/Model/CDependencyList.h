// CDependencyList: puts a set of model shapes in an order in which every
// shape comes after its parents, so that work flowing from parent to child
// (inherited values, positions of attached shapes) is done in one pass.
//
// Shapes with children and no parents among the input go to a front list
// in input order, shapes without children to a back list in input order;
// the rest keep input order in a middle sequence, except that a shape
// moves directly behind the latest of its parents, and any shape already
// placed that it passes is placed again. A parent outside the input does
// not count. One list is made for each ordering.
//
// Parent links among the shapes form no cycle (an association whose child
// is an ancestor of its parent is refused); should one be there, the
// re-placing would go round it without end, so an item met again on the
// current chain of re-placings that moves again ends the ordering with False.
//
// The middle sequence is a linked list whose order labels say which of two
// items stands first, so a shape leaving it or moving behind its parent
// shifts no other: an ordering costs the shapes and the distances moved,
// not the shapes squared.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SheetryDLL/Common/SheetryContext.h"
#include "SheetryDLL/Model/CDependencyItem.h"

namespace sheetry {

class CDependencyList {
 public:
  explicit CDependencyList(SheetryContextRef context) : context_(std::move(context)) {}

  // Every input model ID once, parents before children, in `result`; its
  // order is the starting order and decides ties. False, with an empty
  // result, when an ID names no model shape, an association is not stored,
  // an ID stands twice, the input is longer than a 16-bit count, or the
  // links run in a cycle.
  bool GetDependencyList(const std::vector<std::string>& shapeIDs,
                         std::vector<std::string>& result);

 private:
  using Index = std::int32_t;
  SheetryContext& Context() const { return ContextOf(context_); }
  // False when an ID stands twice.
  bool BuildDependencyItems(const std::vector<std::string>& shapeIDs);
  // The parent standing latest: the back list after the middle sequence,
  // the middle sequence after the front list; kNone without parents.
  Index LatestParent(const CDependencyItem& item) const;
  bool StandsBefore(const CDependencyItem& first, const CDependencyItem& second) const;
  // To the front or back list.
  void MoveOut(Index item, CDependencyItem::List to);
  // Directly behind `parent` in the middle sequence; the items already
  // placed that it passes are added to `moved`.
  void MoveBehind(Index item, Index parent, std::vector<Index>& moved);
  void Unlink(Index item);
  // Labels the middle sequence anew, evenly spaced, when no label is left
  // between two neighbours.
  void Relabel();
  // Places an item and, one after the other, the items its move passed.
  bool PlaceItem(Index index);
  // Steps of one placing: the items to place again are added to `moved`;
  // true when the item moved.
  bool PlaceOnce(Index index, std::vector<Index>& moved);
  void Drop();

  SheetryContextRef context_;
  std::vector<CDependencyItem> items_;  // in input order
  Index first_ = CDependencyItem::kNone;  // the middle sequence's ends
  Index last_ = CDependencyItem::kNone;
  std::vector<Index> front_;
  std::vector<Index> back_;
};

}  // namespace sheetry
