// The solution menu as data: the 33 rows of the "&Kesmar" popup, the three
// host menu sets that receive it with the anchors it goes beside, where each
// row sits in the built menu, and the state codes that keep four items in
// step with the windows and the selection.
#pragma once

#include <array>
#include <cstdint>

namespace panely {

// One row of the popup, in display order.
struct MenuItemRow {
  std::int32_t captionId;    // string row of the caption; 0: none (a separator)
  std::int32_t addOnNameId;  // string row of the add-on a command row runs; 0: none
  std::int16_t kind;         // 200 a sub-popup, 0 a separator, else the menu command number
  std::int32_t statusId;     // string row of the status text; 0: none
  std::int16_t hostCommand;  // 1000 runs the add-on; 0 for popups and separators
  std::int16_t parentSlot;   // 0 the popup itself; 1-5 the sub-popup opened last
  std::int16_t controlType;  // 2 plain, 3 toggle, 0 separator
};
inline constexpr std::int16_t kKindPopup = 200;
inline constexpr std::int16_t kHostCommandRunAddon = 1000;
inline constexpr std::int16_t kControlToggle = 3;
extern const std::array<MenuItemRow, 33> kMenuItemTable;

// One host menu set that receives the popup (six 32-bit integers).
struct MenuSetRow {
  std::int32_t slot;        // 0 no document, 1 stencil window, 2 drawing window
  std::int32_t firstIndex;  // where the first anchor is expected
  std::int32_t firstAnchorId;
  std::int32_t secondIndex;  // where the second anchor is expected
  std::int32_t secondAnchorId;
  std::int32_t menuSetId;  // the host's menu set
};
extern const std::array<MenuSetRow, 3> kMenuSetTable;

// Where a row sits: its index in the popup, the index in its sub-popup (or
// -1), and a further level (always -1).
struct MenuPosition {
  std::int32_t row;
  std::int32_t index;
  std::int32_t subIndex;
  std::int32_t furtherIndex;
};
extern const std::array<MenuPosition, 29> kMenuPositionTable;

// The operations on one item.
enum class MenuItemOperation { Off, On, Enable, Disable };

// The state codes: each an operation on one item, in one of four groups
// whose latest code the builder records.
struct MenuStateRow {
  std::int32_t group;          // recorded slot 0-3
  std::int32_t positionEntry;  // the item, an entry of kMenuPositionTable
  MenuItemOperation operation;
};
inline constexpr std::int32_t kMenuStateCount = 10;  // codes 1 to 10
// The row of a code; nullptr outside 1-10.
const MenuStateRow* MenuStateOf(std::int32_t code);

// Menu contexts: none the menu knows, or the set slot that is current.
inline constexpr std::int32_t kMenuContextNone = -1;

}  // namespace panely
