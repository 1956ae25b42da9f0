/*
 * Holds a list of weak references to shapes, so being selected does not keep a shape alive. Count,
 * Item and the commands on the whole selection go through Shapes(), which drops entries that have
 * expired or whose shape is marked deleted. Members that edit the list call Changed() afterwards,
 * which raises SelectionChanged if there is a window; a selection built to carry a search result
 * has none and stays silent. Set replaces the list with no event at all. Cut and Copy hand the
 * shapes, and the glue running between them, to the application's clipboard.
 */
#include "Tavlo/TavloSelection.h"

#include <algorithm>

#include "Tavlo/Common/TavloArgs.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloWindow.h"

namespace tavlo {

std::shared_ptr<TavloDocument> TavloSelection::Document() const {
  auto page = Page();
  return page ? page->Document() : nullptr;
}

std::vector<std::shared_ptr<TavloShape>> TavloSelection::Shapes() const {
  std::vector<std::shared_ptr<TavloShape>> shapes;
  for (const auto& weak : shapes_)
    if (auto shape = weak.lock(); shape && !shape->IsDeleted()) shapes.push_back(shape);
  return shapes;
}

std::int32_t TavloSelection::Count() const { return static_cast<std::int32_t>(Shapes().size()); }

// Positions run from 1 over the shapes still alive, so they shift as shapes go: with three
// selected and the second deleted, Item(2) answers the former third.
std::shared_ptr<TavloShape> TavloSelection::Item(std::int32_t index) const {
  auto shapes = Shapes();
  if (index < 1 || index > static_cast<std::int32_t>(shapes.size()))
    ole::Raise(kErrorNotFound, "TavloSelection.Item", "The selection has no item " + std::to_string(index) + ".");
  return shapes[static_cast<std::size_t>(index - 1)];
}

// Compares by identity. An expired reference locks to null, which equals no real shape.
bool TavloSelection::Contains(const TavloShape& shape) const {
  return std::any_of(shapes_.begin(), shapes_.end(), [&](const auto& w) { return w.lock().get() == &shape; });
}

void TavloSelection::Set(std::vector<std::shared_ptr<TavloShape>> shapes) {
  shapes_.clear();
  for (const auto& shape : shapes) shapes_.push_back(shape);
}

void TavloSelection::Changed() {
  auto window = window_.lock();
  if (!window) return;
  if (auto app = window->Application()) app->Events().Fire([&](TavloEvents& e) { e.SelectionChanged(window); });
}

// An empty list raises no event; entries whose shape has since been deleted still count as content
// here.
void TavloSelection::Clear() {
  if (shapes_.empty()) return;
  shapes_.clear();
  Changed();
}

// The flags go to the call log only. Without a page the test for the same page is skipped, and a
// shape already held is neither added twice nor announced again.
void TavloSelection::AddShape(const std::shared_ptr<TavloShape>& shape, std::int32_t flags) {
  if (!shape) ole::Raise(ole::rt::kObjectRequired, "TavloSelection.AddShape");
  shape->Check("TavloSelection.AddShape");
  if (auto window = window_.lock())
    if (auto app = window->Application()) app->CallLog().Call("TavloSelection.AddShape", std::to_string(flags));
  auto page = Page();
  if (page && shape->Page() != page)
    ole::Raise(ole::rt::kInvalidCall, "TavloSelection.AddShape", "The shape is not on the selection's page.");
  if (Contains(*shape)) return;
  shapes_.push_back(shape);
  Changed();
}

void TavloSelection::Remove(const TavloShape& shape) {
  auto it = std::remove_if(shapes_.begin(), shapes_.end(), [&](const auto& w) { return w.lock().get() == &shape; });
  if (it == shapes_.end()) return;
  shapes_.erase(it, shapes_.end());
  Changed();
}

std::shared_ptr<TavloShape> TavloSelection::MakeGroup() {
  auto page = Page();
  if (!page) ole::Raise(kErrorInvalidState, "TavloSelection.MakeGroup", "The selection has no page.");
  auto group = page->Group(Shapes());
  shapes_ = {group};
  Changed();
  return group;
}

void TavloSelection::BreakGroup() {
  auto page = Page();
  if (!page) ole::Raise(kErrorInvalidState, "TavloSelection.BreakGroup", "The selection has no page.");
  std::vector<std::shared_ptr<TavloShape>> members;
  // Shapes() returns a separate vector of strong references, so the loop is not disturbed by what
  // Ungroup does to the selection. If G frees a and b, the selection [G, c] becomes [a, b, c].
  for (const auto& shape : Shapes()) {
    if (shape->Type() != TavloShape::kTypeGroup) {
      members.push_back(shape);
      continue;
    }
    auto freed = page->Ungroup(shape);
    members.insert(members.end(), freed.begin(), freed.end());
  }
  Set(members);
  Changed();
}

void TavloSelection::Cut() {
  auto page = Page();
  if (!page) ole::Raise(kErrorInvalidState, "TavloSelection.Cut", "The selection has no page.");
  auto app = page->Application();
  auto shapes = Shapes();
  if (shapes.empty() || !app) return;
  // The clipboard receives the very shapes being cut, where Copy gives it duplicates.
  app->Clipboard() = shapes;
  app->ClipboardGlue().clear();
  auto among = [&](const std::weak_ptr<TavloShape>& w) {
    auto s = w.lock();
    return s && std::find(shapes.begin(), shapes.end(), s) != shapes.end();
  };
  // The links are read before DeleteShapes runs, so what the deletion does to the page's glue
  // cannot change what the clipboard gets.
  for (const GlueLink& link : page->GlueLinks())
    if (among(link.source) && among(link.target)) app->ClipboardGlue().push_back(link);
  page->DeleteShapes(shapes);
  // The deletion may have emptied the selection already; the test avoids a second event in that
  // case.
  if (!shapes_.empty()) {
    shapes_.clear();
    Changed();
  }
}

void TavloSelection::Copy() {
  auto page = Page();
  if (!page) ole::Raise(kErrorInvalidState, "TavloSelection.Copy", "The selection has no page.");
  auto app = page->Application();
  auto shapes = Shapes();
  if (shapes.empty() || !app) return;
  std::vector<std::shared_ptr<TavloShape>> held;
  for (const auto& shape : shapes) held.push_back(shape->Copy());  // a copy has no GUID
  // Finds the copy that stands for an original: both vectors have the same order, so the index of
  // one serves for the other. A shape outside the selection gives null.
  const auto heldOf = [&](const std::weak_ptr<TavloShape>& w) -> std::shared_ptr<TavloShape> {
    const auto s = w.lock();
    for (std::size_t i = 0; i < shapes.size(); ++i)
      if (shapes[i] == s) return held[i];
    return nullptr;
  };
  app->ClipboardGlue().clear();
  for (const GlueLink& link : page->GlueLinks()) {
    GlueLink kept = link;
    kept.source = heldOf(link.source);
    kept.target = heldOf(link.target);
    // A weak reference set from null counts as expired, so a link with an end outside the
    // selection is left out.
    if (!kept.source.expired() && !kept.target.expired()) app->ClipboardGlue().push_back(kept);
  }
  // The glue entries refer to the copies weakly; it is the vector handed over here that keeps them
  // alive once this method returns.
  app->Clipboard() = held;
}

void TavloSelection::BuildDispatchTable(ole::DispatchTable<TavloSelection>& t) {
  using V = ole::Variant;
  using A = std::span<ole::Variant>;
  t.Property("Count", [](TavloSelection& s, A) { return V(s.Count()); });
  // The value dispatch id marks the default member in COM automation, so selection(1) means
  // selection.Item(1).
  t.Property("Item", ole::ArgCount{1}, [](TavloSelection& s, A a) { return ObjectResult(s.Item(IntArg(a, 0))); }, {}, ole::kDispIdValue);
  t.Property("Document", [](TavloSelection& s, A) { return ObjectResult(s.Document()); });
  t.Property("Page", [](TavloSelection& s, A) { return ObjectResult(s.Page()); });
  t.Property("ContainingPage", [](TavloSelection& s, A) { return ObjectResult(s.Page()); });
  t.Property("ItemMode", [](TavloSelection& s, A) { return V(s.ItemMode); },
             [](TavloSelection& s, A, const V& v) { s.ItemMode = v.ToInt32(); });
  t.Method("Clear", [](TavloSelection& s, A) { s.Clear(); return V(); });
  t.Method("AddShape", [](TavloSelection& s, A a) {
    ole::RequireArgs(a, 1);
    s.AddShape(ObjectArg<TavloShape>(a[0], "TavloSelection.AddShape"), IntArg(a, 1));
    return V();
  });
  t.Method("MakeGroup", [](TavloSelection& s, A) { return ObjectResult(s.MakeGroup()); });
  t.Method("BreakGroup", [](TavloSelection& s, A) { s.BreakGroup(); return V(); });
  t.Method("Cut", [](TavloSelection& s, A) { s.Cut(); return V(); });
  t.Method("Copy", [](TavloSelection& s, A) { s.Copy(); return V(); });
}

}  // namespace tavlo
