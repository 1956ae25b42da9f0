/*
 * Answers look-ups by name from a table that holds, for each name, a count and the shape to
 * return. Changes adjust the table while it is fresh; once stale_ is set they return at once, and
 * the next Find rebuilds it from the top-level shapes. Added and Renamed read the shape's parents
 * and current name, so they must be called after the change is made.
 */
#include "Tavlo/ShapeNameIndex.h"

#include "Tavlo/TavloShape.h"

namespace tavlo {
namespace {

int DepthOf(const TavloShape& shape) {
  int depth = 0;
  for (auto parent = shape.ParentShape(); parent; parent = parent->ParentShape()) ++depth;
  return depth;
}

}  // namespace

std::shared_ptr<TavloShape> ShapeNameIndex::Find(std::string_view name, const Shapes& top) {
  if (stale_) Build(top);
  auto it = entries_.find(name);
  // The entry does not keep the shape alive; one that is already gone gives null.
  return it == entries_.end() ? nullptr : it->second.first.lock();
}

void ShapeNameIndex::Build(const Shapes& top) {
  entries_.clear();
  Shapes level = top;
  for (int depth = 0; !level.empty(); ++depth) {
    Shapes next;
    for (const auto& shape : level) {
      Entry& entry = entries_[shape->Name()];
      // Shapes are visited in look-up order, so the first one met with a name is the answer and
      // later ones just raise the count.
      if (entry.count++ == 0) {
        entry.first = shape;
        entry.depth = depth;
      }
      next.insert(next.end(), shape->Children().begin(), shape->Children().end());
    }
    level = std::move(next);
  }
  stale_ = false;
  ++builds_;
}

void ShapeNameIndex::Added(TavloShape& shape, bool inFront) {
  if (stale_) return;
  const int top = DepthOf(shape);
  Shapes level{shape.Self()};
  for (int depth = top; !level.empty() && !stale_; ++depth) {
    Shapes next;
    for (const auto& s : level) {
      // Being in front counts at the top level only; a subtree added inside a group is treated as
      // placed anywhere.
      Add(*s, depth, inFront && top == 0);
      next.insert(next.end(), s->Children().begin(), s->Children().end());
    }
    level = std::move(next);
  }
}

void ShapeNameIndex::Add(TavloShape& shape, int depth, bool inFront) {
  Entry& entry = entries_[shape.Name()];
  if (entry.count++ == 0) {
    entry.first = shape.Self();
    entry.depth = depth;
    return;
  }
  // A subtree put in front comes after every shape of its levels already
  // there: it is found first only where the name stood deeper.
  if (!inFront) {
    stale_ = true;
    return;
  }
  // A name known at depth 2 and added at depth 0 now finds the new shape; at equal depth the older
  // one stays.
  if (entry.depth > depth) {
    entry.first = shape.Self();
    entry.depth = depth;
  }
}

void ShapeNameIndex::Removed(TavloShape& shape) {
  if (stale_) return;
  shape.Walk([&](TavloShape& s) {
    if (!stale_) Drop(s, s.Name());
  });
}

void ShapeNameIndex::Drop(TavloShape& shape, const std::string& name) {
  auto it = entries_.find(name);
  // A name that is not in the table means table and page disagree, so a rebuild is asked for.
  if (it == entries_.end()) {
    stale_ = true;
    return;
  }
  Entry& entry = it->second;
  if (--entry.count == 0) {
    entries_.erase(it);
    return;
  }
  // Which shape of that name comes next is for a new build to say.
  if (entry.first.lock().get() == &shape) stale_ = true;
}

void ShapeNameIndex::Renamed(TavloShape& shape, const std::string& before) {
  if (stale_) return;
  Drop(shape, before);
  // The shape may stand anywhere in the order, so a new name that is already taken makes the index
  // stale.
  if (!stale_) Add(shape, DepthOf(shape), false);
}

}  // namespace tavlo
