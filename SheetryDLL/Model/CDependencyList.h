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
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "SheetryDLL/Model/CDependencyItem.h"
#include "SheetryDLL/SheetryContext.h"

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
  SheetryContext& Context() const { return ContextOf(context_); }
  void BuildDependencyItems(const std::vector<std::string>& shapeIDs);
  std::int32_t MaxParentPosition(const CDependencyItem& item) const;
  void MoveItem(CDependencyItem& item, std::int32_t target, std::vector<std::string>& moved);
  // Places an item and, one after the other, the items its move passed.
  bool PlaceItem(const std::string& id);
  // Steps of one placing: the items to place again are added to `moved`.
  void PlaceOnce(CDependencyItem& item, std::vector<std::string>& moved);
  CDependencyItem& ItemOf(const std::string& id);
  void Drop();

  SheetryContextRef context_;
  std::unordered_map<std::string, CDependencyItem> items_;
  std::vector<std::string> positions_;  // the middle sequence from 1; 0 unused
  std::int32_t middleCount_ = 0;
  std::vector<std::string> front_;
  std::vector<std::string> back_;
};

}  // namespace sheetry
