#include "Panely/Menu/MenuTables.h"

namespace panely {
namespace {

constexpr std::int32_t kName = 2;  // "Kesmar", the add-on every command row runs

// A command row, a popup row and a separator.
constexpr MenuItemRow Command(std::int32_t caption, std::int16_t number, std::int32_t status,
                              std::int16_t parent, std::int16_t control = 2) {
  return {caption, kName, number, status, kHostCommandRunAddon, parent, control};
}
constexpr MenuItemRow Popup(std::int32_t caption) { return {caption, 0, kKindPopup, 0, 0, 0, 2}; }
constexpr MenuItemRow Separator() { return {0, 0, 0, 0, 0, 0, 0}; }

constexpr MenuStateRow kStates[kMenuStateCount] = {
    {0, 2, MenuItemOperation::On},      {0, 2, MenuItemOperation::Off},
    {1, 3, MenuItemOperation::On},      {1, 3, MenuItemOperation::Off},
    {1, 3, MenuItemOperation::Enable},  {1, 3, MenuItemOperation::Disable},
    {2, 24, MenuItemOperation::Enable}, {2, 24, MenuItemOperation::Disable},
    {3, 20, MenuItemOperation::Enable}, {3, 20, MenuItemOperation::Disable},
};

}  // namespace

const std::array<MenuItemRow, 33> kMenuItemTable = {{
    Popup(4),                  // "&New Project Document"
    Command(12, 4001, 33, 1),  // "&Drawing..."
    Command(13, 4002, 34, 1),  // "D&atasheet..."
    Command(14, 4003, 35, 1),  // "&List..."
    Command(15, 4004, 36, 1),  // "&Sheet Format..."
    Popup(5),                  // "&Project Information"
    Command(16, 4005, 37, 2),  // "&Edit Project Information"
    Command(17, 4006, 38, 2),  // "&Project Information Document"
    Command(18, 4007, 39, 2),  // "&System of Units..."
    Command(19, 4008, 40, 2),  // "&Remove Document..."
    Separator(),
    Command(6, 4009, 41, 0, kControlToggle),  // "Project &Explorer Window"
    Command(7, 4010, 42, 0, kControlToggle),  // "Datasheet &Window"
    Separator(),
    Popup(8),                    // "&Tags"
    Command(20, 4011, 43, 3),    // "&Edit Tag Number..."
    Command(21, 4012, 44, 3),    // "&Customize Tags..."
    Command(22, 4013, 45, 3),    // "&Tag Substitution..."
    Command(23, 4014, 46, 3),    // "Tag &Settings..."
    Popup(9),                    // "&Datasheets"
    Command(24, 4015, 47, 4),    // "&Edit Datasheet"
    Command(25, 4016, 48, 4),    // "&Customize Datasheet..."
    Command(26, 4017, 49, 4),    // "Categorize &Datasheets..."
    Popup(10),                   // "&Lists"
    Command(27, 4018, 50, 5),    // "&Generate List..."
    Command(28, 4019, 51, 5),    // "&Customize List..."
    Command(111, 4024, 112, 0),  // "&Customize Sheet Format..."
    Separator(),
    Command(29, 4020, 52, 0),  // "&Shape Conversion Wizard..."
    Command(30, 4021, 53, 0),  // "&Assign Datasheets Wizard..."
    Command(31, 4022, 54, 0),  // "&User Options..."
    Separator(),
    Command(32, 4023, 55, 0),  // "C&lose Project"
}};

const std::array<MenuSetRow, 3> kMenuSetTable = {{
    {0, 2, 40018, 1, 40017, 1},  // no document: before "&Help" at 2, or after "&Tools" at 1
    {1, 5, 40015, 4, 40016, 3},  // stencil window: before "&Window" at 5, or after "&Master" at 4
    {2, 7, 40015, 6, 40014, 2},  // drawing window: before "&Window" at 7, or after "&Shape" at 6
}};

const std::array<MenuPosition, 29> kMenuPositionTable = {{
    // The rows of the popup itself; the separators take indexes 2, 5, 10 and 14.
    {0, 0, -1, -1},
    {5, 1, -1, -1},
    {11, 3, -1, -1},
    {12, 4, -1, -1},
    {14, 6, -1, -1},
    {19, 7, -1, -1},
    {23, 8, -1, -1},
    {26, 9, -1, -1},
    {28, 11, -1, -1},
    {29, 12, -1, -1},
    {30, 13, -1, -1},
    {32, 15, -1, -1},
    // The rows of the sub-popups.
    {1, 0, 0, -1},
    {2, 0, 1, -1},
    {3, 0, 2, -1},
    {4, 0, 3, -1},
    {6, 1, 0, -1},
    {7, 1, 1, -1},
    {8, 1, 2, -1},
    {9, 1, 3, -1},
    {15, 6, 0, -1},
    {16, 6, 1, -1},
    {17, 6, 2, -1},
    {18, 6, 3, -1},
    {20, 7, 0, -1},
    {21, 7, 1, -1},
    {22, 7, 2, -1},
    {24, 8, 0, -1},
    {25, 8, 1, -1},
}};

const MenuStateRow* MenuStateOf(std::int32_t code) {
  return code >= 1 && code <= kMenuStateCount ? &kStates[code - 1] : nullptr;
}

}  // namespace panely
