/*
 * Builds popup menus out of the form's flat control list. Menus hold no list of children: each
 * item points to its parent, and Items finds the children by scanning the form. Flatten walks that
 * tree into rows and numbers the ones that can be chosen, and PopupItems hands the result to the
 * form.
 */
#include "Forms/Intrinsic/MenuItem.h"

#include "Forms/Common/Quote.h"
#include "Forms/Core/Form.h"

namespace forms {

std::vector<MenuItem*> MenuItem::Items() const {
  std::vector<MenuItem*> items;
  // A menu not yet on a form has nowhere to look, so it reports no items.
  if (!Parent()) return items;
  for (const auto& c : Parent()->Controls())
    if (auto* item = dynamic_cast<MenuItem*>(c.get()); item && item->parentMenu_ == this)
      items.push_back(item);
  return items;
}

void MenuItem::Flatten(std::vector<PopupMenuItem>& out, std::vector<MenuItem*>& byId,
                       std::int32_t depth) const {
  for (MenuItem* item : Items()) {
    // A hidden item takes its whole submenu out of the popup.
    if (!item->Visible()) continue;
    PopupMenuItem entry;
    entry.caption = item->caption_;
    entry.shortcut = item->shortcut_;
    entry.enabled = item->Enabled();
    entry.checked = item->checked_;
    entry.separator = item->IsSeparator();
    entry.depth = depth;
    const bool hasItems = !item->Items().empty();
    // Separators and submenu headings get no number, as they cannot be chosen.
    if (!entry.separator && !hasItems) {
      byId.push_back(item);
      // The size after the push is a number from 1: for Open, Recent (holding A) and Exit, Open
      // gets 1, A gets 2 and Exit gets 3.
      entry.id = static_cast<std::int32_t>(byId.size());
    }
    // The heading goes in before its children, which follow one level deeper.
    out.push_back(entry);
    if (hasItems) item->Flatten(out, byId, depth + 1);
  }
}

void MenuItem::PopupItems(std::vector<PopupMenuItem>& out, std::vector<Control*>& byId) const {
  std::vector<MenuItem*> items;
  Flatten(out, items, 0);
  // `byId` is replaced while `out` is appended to, so numbering starts at 1 on each call.
  byId.assign(items.begin(), items.end());
}

std::string MenuItem::DescribeState() const {
  std::string state = "caption=" + Quote(caption_);
  if (!shortcut_.empty()) state += " shortcut=" + Quote(shortcut_);
  if (checked_) state += " checked";
  if (parentMenu_) state += " in " + parentMenu_->Name();
  return state;
}

void MenuItem::BuildDispatchTable(ole::DispatchTable<MenuItem>& t) {
  using ole::Variant;
  using Args = std::span<Variant>;
  t.Property("Name", [](MenuItem& c, Args) { return Variant(c.Name()); });
  t.Property(
      "Caption", [](MenuItem& c, Args) { return Variant(c.Caption()); },
      [](MenuItem& c, Args, const Variant& v) { c.Caption(v.ToString()); });
  t.Property(
      "Enabled", [](MenuItem& c, Args) { return Variant(c.Enabled()); },
      [](MenuItem& c, Args, const Variant& v) { c.Enabled(v.ToBool()); });
  t.Property(
      "Visible", [](MenuItem& c, Args) { return Variant(c.Visible()); },
      [](MenuItem& c, Args, const Variant& v) { c.Visible(v.ToBool()); });
  t.Property(
      "Checked", [](MenuItem& c, Args) { return Variant(c.Checked()); },
      [](MenuItem& c, Args, const Variant& v) { c.Checked(v.ToBool()); });
}

}  // namespace forms
