/*
 * Builds the standard menu tree, copies trees, passes Apply on to whoever shows the tree, and
 * resolves caption paths. A lookup goes from the set to a menu and then down one item list per
 * caption, noting on the way whether anything is disabled.
 */
#include "Tavlo/Menus/TavloMenuTree.h"

#include <initializer_list>
#include <string_view>

#include "Tavlo/Common/TavloArgs.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/Menus/TavloMenu.h"
#include "Tavlo/Menus/TavloMenuItem.h"
#include "Tavlo/Menus/TavloMenuItems.h"
#include "Tavlo/Menus/TavloMenuSet.h"
#include "Tavlo/Menus/TavloMenuSets.h"
#include "Tavlo/Menus/TavloMenus.h"

namespace tavlo {
namespace {

// The host's own menu bars. The solution finds its place by these captions
// ("&Help" and "&Tools" in set 1, "&Master" and "&Window" in set 3, "&Shape"
// and "&Window" in set 2), so they are fixed.
struct StandardSet {
  std::int32_t id;
  // The list only views its captions; this holds because the table is static and the captions are
  // literals.
  std::initializer_list<std::string_view> menus;
};
const StandardSet kStandardSets[] = {
    {TavloMenuSet::kNoDocument, {"&File", "&Tools", "&Help"}},
    {TavloMenuSet::kDrawingWindow,
     {"&File", "&Edit", "&View", "&Insert", "&Format", "&Tools", "&Shape", "&Window", "&Help"}},
    {TavloMenuSet::kStencilWindow,
     {"&File", "&Edit", "&View", "&Tools", "&Master", "&Window", "&Help"}},
};

// Joins the first `count` captions for an error text: two of "&Tools", "A", "B" give "&Tools > A".
// `count` must not exceed the path's length.
std::string PathText(const std::vector<std::string>& path, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += (i ? " > " : "") + path[i];
  return text;
}

}  // namespace

TavloMenuTree::TavloMenuTree() : sets_(std::make_shared<TavloMenuSets>()) {}

// Builds a new tree on each call, so a caller can change the result without affecting another's.
// The menus have captions but no items.
std::shared_ptr<TavloMenuTree> TavloMenuTree::Standard() {
  auto tree = std::make_shared<TavloMenuTree>();
  for (const StandardSet& standard : kStandardSets) {
    auto menus = tree->sets_->Add(standard.id)->Menus();
    for (std::string_view caption : standard.menus)
      menus->AddAt(menus->Count())->SetCaption(std::string(caption));
  }
  return tree;
}

std::shared_ptr<TavloMenuTree> TavloMenuTree::Copy() const {
  // The apply handler is not carried over, so calling Apply on a copy does not reach the host.
  auto copy = std::make_shared<TavloMenuTree>();
  copy->sets_ = sets_->Copy();
  return copy;
}

void TavloMenuTree::Apply() {
  // A copy of the handler: the host may hand over another tree meanwhile.
  if (auto handler = onApply_) handler(*this);
}

TavloMenuTree::Found TavloMenuTree::FindItem(std::int32_t setId,
                                             const std::vector<std::string>& path) const {
  auto set = sets_->ItemByID(setId);
  if (path.empty())
    ole::Raise(ole::rt::kInvalidCall, "TavloMenuTree.FindItem", "No menu was named.");
  // Names the path only as far as the caption that failed. The lines after each call rely on the
  // raise not returning, since they use the pointer just tested.
  auto missing = [&](std::size_t depth) {
    ole::Raise(kErrorNotFound, "TavloMenuTree.FindItem",
               "There is no menu item \"" + PathText(path, depth + 1) + "\" in menu set " +
                   std::to_string(setId) + ".");
  };
  auto menu = set->Menus()->Find(path[0]);
  if (!menu) missing(0);
  Found found;
  auto items = menu->MenuItems();
  // Starts at 1 because the first caption named the menu; a path of one caption leaves
  // `found.item` null.
  for (std::size_t depth = 1; depth < path.size(); ++depth) {
    found.item = items->Find(path[depth]);
    if (!found.item) missing(depth);
    // Greying is inherited: for "&Tools", "A", "B", a disabled "A" makes the result greyed even if
    // "B" is enabled.
    found.greyed = found.greyed || !found.item->enabled;
    items = found.item->MenuItems();
  }
  return found;
}

void TavloMenuTree::BuildDispatchTable(ole::DispatchTable<TavloMenuTree>& t) {
  using A = std::span<ole::Variant>;
  t.Property("MenuSets", [](TavloMenuTree& tree, A) { return ObjectResult(tree.MenuSets()); });
  t.Method("Copy", [](TavloMenuTree& tree, A) { return ObjectResult(tree.Copy()); });
  t.Method("Apply", [](TavloMenuTree& tree, A) {
    tree.Apply();
    return ole::Variant();
  });
}

}  // namespace tavlo
