// TavloMenuItem: one item of a menu: a command, a toggle, a separator or a
// popup with items of its own. It stores what a caller sets (caption, status
// text, help file, icon, the add-on and argument text a pick runs) and the
// check and enabled states; the host acts on them only when the item is
// picked (TavloMenuState::ClickMenuItem).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Automation/Dispatch.h"

namespace tavlo {

class TavloMenuItems;

class TavloMenuItem : public ole::Dispatchable<TavloMenuItem> {
 public:
  static constexpr std::int16_t kKindPopup = 200;  // ItemKind of an item that opens sub-items
  static constexpr std::int16_t kCommandRunAddon =
      1000;  // CommandNumber that runs the item's add-on
  static constexpr std::int16_t kStateChecked = -1;
  static constexpr std::int16_t kStateUnchecked = 0;

  TavloMenuItem();

  std::shared_ptr<TavloMenuItems> MenuItems() const { return items_; }
  bool IsPopup() const { return itemKind == kKindPopup; }
  // A deep copy, sub-items included.
  std::shared_ptr<TavloMenuItem> Copy() const;

  std::int16_t itemKind = 0;       // 200 popup; other values are the caller's own
  std::int16_t commandNumber = 0;  // 1000 runs the add-on; 0 for popups and separators
  std::int16_t controlType = 0;    // 0 separator, 2 plain, 3 toggle
  std::int16_t iconNumber = 0;
  std::int16_t state = kStateUnchecked;
  bool enabled = true;  // greyed when false
  std::string caption;
  std::string statusText;
  std::string helpFile;
  std::string addOnName;
  std::string addOnArgs;

  std::string TypeName() const override { return "TavloMenuItem"; }
  static void BuildDispatchTable(ole::DispatchTable<TavloMenuItem>& t);

 private:
  std::shared_ptr<TavloMenuItems> items_;
};

}  // namespace tavlo
