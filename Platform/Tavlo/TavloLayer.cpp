/*
 * Works on one layer through its row in the page sheet. Which shapes belong to it is not stored in
 * the row but in each shape, as a list of row indexes. Include and Exclude therefore read a
 * shape's list with MembershipOf, change it and write it back with SetMembership, and Delete has
 * to renumber the lists of all the page's shapes, since later rows move up. The members that act
 * on the layer call Check first, so an object kept after its layer or page has gone raises an
 * error.
 */
#include "Tavlo/TavloLayer.h"

#include <algorithm>
#include <charconv>

#include "Tavlo/CellEvaluator.h"
#include "Tavlo/Common/CellCatalog.h"
#include "Tavlo/Common/TavloArgs.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"

namespace tavlo {

// The mark is on the row, not on this object, so a layer deleted through one TavloLayer is also
// seen as deleted by another that refers to the same row. The page is held by a strong reference
// and so still exists here; what counts is whether it was closed.
void TavloLayer::Check(std::string_view member) const {
  if (row_->removed || page_->IsClosed()) ole::Raise(kErrorDeleted, member, "The layer was deleted.");
}

std::string TavloLayer::Name() const {
  Check("TavloLayer.Name");
  return CellEvaluator::ToText(CellEvaluator::Value(*page_->OwnSheet(), *row_, 0));
}

std::int32_t TavloLayer::SectionRow() const {
  Check("TavloLayer.SectionRow");
  return row_->index;
}

// Only pieces that are whole non-negative numbers count, each once and in the order found:
// "0;2;2;x;" gives 0 and 2. Blank pieces, "-1", "1a" and numbers too large for an int are skipped
// without an error.
std::vector<int> TavloLayer::MembershipOf(TavloShape& shape) {
  std::string text = shape.CellText(shape.Locate("LayerMember"));
  std::vector<int> layers;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    int index = -1;
    auto [ptr, ec] = std::from_chars(text.data() + start, text.data() + end, index);
    if (ec == std::errc() && ptr == text.data() + end && index >= 0 &&
        std::find(layers.begin(), layers.end(), index) == layers.end())
      layers.push_back(index);
    start = end + 1;
  }
  return layers;
}

// The list is written as a quoted string: 0 and 2 become "0;2", quotes included. An empty list
// writes an empty formula instead of an empty pair of quotes.
void TavloLayer::SetMembership(TavloShape& shape, const std::vector<int>& layers) {
  std::string text;
  for (int index : layers) text += (text.empty() ? "" : ";") + std::to_string(index);
  shape.SetFormula(shape.Locate("LayerMember"), text.empty() ? std::string() : "\"" + text + "\"");
}

void TavloLayer::Include(const std::shared_ptr<TavloShape>& shape, std::int32_t flags) {
  Check("TavloLayer.Include");
  if (auto app = page_->Application()) app->CallLog().Call("TavloLayer.Include", std::to_string(flags));
  // Indexes have a meaning only within one page; on a shape of another page the same number would
  // name a different layer.
  if (!shape || shape->Page() != page_)
    ole::Raise(ole::rt::kInvalidCall, "TavloLayer.Include", "The shape is not on the layer's page.");
  std::vector<int> layers = MembershipOf(*shape);
  // A shape already on the layer is left alone, so no formula is written and no change is caused.
  // The flags are only logged.
  if (std::find(layers.begin(), layers.end(), row_->index) != layers.end()) return;
  layers.push_back(row_->index);
  std::sort(layers.begin(), layers.end());
  SetMembership(*shape, layers);
}

void TavloLayer::Exclude(const std::shared_ptr<TavloShape>& shape, std::int32_t flags) {
  Check("TavloLayer.Exclude");
  if (auto app = page_->Application()) app->CallLog().Call("TavloLayer.Exclude", std::to_string(flags));
  if (!shape || shape->Page() != page_)
    ole::Raise(ole::rt::kInvalidCall, "TavloLayer.Exclude", "The shape is not on the layer's page.");
  std::vector<int> layers = MembershipOf(*shape);
  auto it = std::find(layers.begin(), layers.end(), row_->index);
  if (it == layers.end()) return;
  // One erase is enough, as MembershipOf returns no index twice.
  layers.erase(it);
  SetMembership(*shape, layers);
}

void TavloLayer::Delete(std::int32_t flags) {
  Check("TavloLayer.Delete");
  if (auto app = page_->Application()) app->CallLog().Call("TavloLayer.Delete", std::to_string(flags));
  auto sheet = page_->OwnSheet();
  if (CellEvaluator::ToNumber(CellEvaluator::Value(*sheet, *row_, kLockColumn)) != 0)
    ole::Raise(kErrorLocked, "TavloLayer.Delete", "The layer \"" + Name() + "\" is locked.");
  // Taken before anything changes, since both the renumbering and the removal need the row's old
  // place.
  int index = row_->index;
  // Shapes stay; their memberships forget the layer and count the later ones down.
  for (const auto& top : std::vector<std::shared_ptr<TavloShape>>(page_->TopShapes()))
    top->Walk([&](TavloShape& shape) {
      // With layer 1 deleted, a shape on 0, 1 and 3 ends up on 0 and 2. Shapes whose list comes
      // out the same are not written to. The walk runs over a copy of the top shapes, as writing a
      // formula can raise events whose sinks change the page.
      std::vector<int> layers = MembershipOf(shape), kept;
      for (int l : layers)
        if (l != index) kept.push_back(l > index ? l - 1 : l);
      if (kept != layers) SetMembership(shape, kept);
    });
  sheet->RemoveRow(kSectionLayers, index);
}

void TavloLayer::BuildDispatchTable(ole::DispatchTable<TavloLayer>& t) {
  using V = ole::Variant;
  using A = std::span<ole::Variant>;
  t.Property("Name", [](TavloLayer& l, A) { return V(l.Name()); });
  // Counted from 1 here, to match TavloLayers.Item, while SectionRow stays the 0-based row: the
  // first layer has Index 1 and SectionRow 0.
  t.Property("Index", [](TavloLayer& l, A) { return V(l.Index() + 1); });
  t.Property("SectionRow", [](TavloLayer& l, A) { return V(l.SectionRow()); });
  t.Method("Include", [](TavloLayer& l, A a) {
    ole::RequireArgs(a, 1);
    l.Include(ObjectArg<TavloShape>(a[0], "TavloLayer.Include"), IntArg(a, 1));
    return V();
  });
  t.Method("Exclude", [](TavloLayer& l, A a) {
    ole::RequireArgs(a, 1);
    l.Exclude(ObjectArg<TavloShape>(a[0], "TavloLayer.Exclude"), IntArg(a, 1));
    return V();
  });
  t.Method("Delete", [](TavloLayer& l, A a) { l.Delete(IntArg(a, 0)); return V(); });
}

}  // namespace tavlo
