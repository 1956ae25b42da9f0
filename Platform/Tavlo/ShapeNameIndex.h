// ShapeNameIndex: finds a shape of a page by its name (ignoring case). Where
// names repeat, the shape found is the first in the page's order level by
// level: the top-level shapes back to front, then their sub-shapes, and so
// on. The index follows the page's changes one shape at a time (a shape put
// in front at the top, a shape taken off, a shape renamed), so that placing
// n shapes costs time in proportion to n; a change whose outcome it cannot
// tell at once (a repeated name met elsewhere than in front) leaves it to be
// built again from the page at the next look-up.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Automation/Text.h"

namespace tavlo {

class TavloShape;

class ShapeNameIndex {
 public:
  using Shapes = std::vector<std::shared_ptr<TavloShape>>;

  // The shape of that name among `top` (the page's top-level shapes) and their sub-shapes.
  std::shared_ptr<TavloShape> Find(std::string_view name, const Shapes& top);
  // A shape and its sub-shapes came onto the page: in front of the top-level
  // shapes when `inFront`, anywhere else otherwise.
  void Added(TavloShape& shape, bool inFront);
  // A shape and its sub-shapes left the page (they still have their names).
  void Removed(TavloShape& shape);
  // A shape on the page took another name.
  void Renamed(TavloShape& shape, const std::string& before);
  // How often the index was built from the page: what the tests of its cost count.
  std::size_t Builds() const { return builds_; }

 private:
  struct Entry {
    std::weak_ptr<TavloShape> first;  // the shape a look-up finds
    int depth = 0;                    // its level: 0 at the top
    int count = 0;                    // the shapes of the page with this name
  };
  void Build(const Shapes& top);
  void Add(TavloShape& shape, int depth, bool inFront);
  void Drop(TavloShape& shape, const std::string& name);

  std::unordered_map<std::string, Entry, ole::NoCaseHash, ole::NoCaseEqual> entries_;
  bool stale_ = true;
  std::size_t builds_ = 0;
};

}  // namespace tavlo
