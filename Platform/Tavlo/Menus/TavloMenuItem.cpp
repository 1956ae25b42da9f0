/*
 * Implements a menu item's deep copy and its script members, most of which are plain fields bound
 * through member pointers, so a new field needs only one more line in BuildDispatchTable.
 */
#include "Tavlo/Menus/TavloMenuItem.h"

#include "Tavlo/Common/TavloArgs.h"
#include "Tavlo/Menus/TavloMenuItems.h"

namespace tavlo {
namespace {

using Item = TavloMenuItem;
using A = std::span<ole::Variant>;
using V = ole::Variant;

// A 16-bit property: read as an Integer, written with overflow past 16 bits.
void Int16Property(ole::DispatchTable<Item>& t, std::string name, std::int16_t Item::*field) {
  t.Property(
      std::move(name), [field](Item& item, A) { return V(item.*field); },
      [field](Item& item, A, const V& value) { item.*field = value.ToInt16(); });
}

// The member pointer is captured by value because the lambdas are called long after this function
// has returned.
void TextProperty(ole::DispatchTable<Item>& t, std::string name, std::string Item::*field) {
  t.Property(
      std::move(name), [field](Item& item, A) { return V(item.*field); },
      [field](Item& item, A, const V& value) { item.*field = value.ToString(); });
}

}  // namespace

// Every item gets a list, popup or not, so Copy and path lookups need no null check. The list
// starts empty, which ends the nesting.
TavloMenuItem::TavloMenuItem() : items_(std::make_shared<TavloMenuItems>()) {}

std::shared_ptr<TavloMenuItem> TavloMenuItem::Copy() const {
  // The copy constructor shares the sub-item list, so it is replaced at once; otherwise a change
  // to the copy's sub-items would show in the original.
  auto copy = std::make_shared<TavloMenuItem>(*this);
  copy->items_ = items_->Copy();
  return copy;
}

void TavloMenuItem::BuildDispatchTable(ole::DispatchTable<TavloMenuItem>& t) {
  t.Property("MenuItems", [](Item& item, A) { return ObjectResult(item.MenuItems()); });
  Int16Property(t, "ItemKind", &Item::itemKind);
  Int16Property(t, "CommandNumber", &Item::commandNumber);
  TextProperty(t, "Caption", &Item::caption);
  TextProperty(t, "StatusText", &Item::statusText);
  TextProperty(t, "HelpFile", &Item::helpFile);
  Int16Property(t, "ControlType", &Item::controlType);
  Int16Property(t, "IconNumber", &Item::iconNumber);
  TextProperty(t, "AddOnName", &Item::addOnName);
  TextProperty(t, "AddOnArgs", &Item::addOnArgs);
  Int16Property(t, "State", &Item::state);
  t.Property(
      "Enabled", [](Item& item, A) { return V(item.enabled); },
      [](Item& item, A, const V& value) { item.enabled = value.ToBool(); });
}

}  // namespace tavlo
