#include "Panely/Menu/MenuTables.h"

#include "Panely/PanelyStrings.h"

namespace panely {
namespace {

// A command row, a popup row and a separator.
constexpr MenuItemRow Command(std::int32_t caption, std::int16_t number, std::int32_t status,
                              std::int16_t parent, std::int16_t control = 2) {
  return {caption, str::kSolutionName, number, status, kHostCommandRunAddon, parent, control};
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
    Popup(str::kNewDocumentPopup),                                       // "&New Project Document"
    Command(str::kNewDrawingItem, 4001, str::kNewDrawingStatus, 1),      // "&Drawing..."
    Command(str::kNewDatasheetItem, 4002, str::kNewDatasheetStatus, 1),  // "D&atasheet..."
    Command(str::kNewListItem, 4003, str::kNewListStatus, 1),            // "&List..."
    Command(str::kNewSheetFormatItem, 4004, str::kNewSheetFormatStatus, 1),  // "&Sheet Format..."
    Popup(str::kProjectInformationPopup),  // "&Project Information"
    Command(str::kEditProjectInformationItem, 4005, str::kEditProjectInformationStatus,
            2),  // "&Edit Project Information"
    Command(str::kProjectInformationDocumentItem, 4006, str::kProjectInformationDocumentStatus,
            2),  // "&Project Information Document"
    Command(str::kSystemOfUnitsItem, 4007, str::kSystemOfUnitsStatus, 2),  // "&System of Units..."
    Command(str::kRemoveDocumentItem, 4008, str::kRemoveDocumentStatus,
            2),  // "&Remove Document..."
    Separator(),
    Command(str::kExplorerItem, 4009, str::kExplorerItemStatus, 0,
            kControlToggle),  // "Project &Explorer Window"
    Command(str::kDatasheetItem, 4010, str::kDatasheetItemStatus, 0,
            kControlToggle),  // "Datasheet &Window"
    Separator(),
    Popup(str::kTagsPopup),                                                // "&Tags"
    Command(str::kEditTagNumberItem, 4011, str::kEditTagNumberStatus, 3),  // "&Edit Tag Number..."
    Command(str::kCustomizeTagsItem, 4012, str::kCustomizeTagsStatus, 3),  // "&Customize Tags..."
    Command(str::kTagSubstitutionItem, 4013, str::kTagSubstitutionStatus,
            3),                                                            // "&Tag Substitution..."
    Command(str::kTagSettingsItem, 4014, str::kTagSettingsStatus, 3),      // "Tag &Settings..."
    Popup(str::kDatasheetsPopup),                                          // "&Datasheets"
    Command(str::kEditDatasheetItem, 4015, str::kEditDatasheetStatus, 4),  // "&Edit Datasheet"
    Command(str::kCustomizeDatasheetItem, 4016, str::kCustomizeDatasheetStatus,
            4),  // "&Customize Datasheet..."
    Command(str::kCategorizeDatasheetsItem, 4017, str::kCategorizeDatasheetsStatus,
            4),               // "Categorize &Datasheets..."
    Popup(str::kListsPopup),  // "&Lists"
    Command(str::kGenerateListItem, 4018, str::kGenerateListStatus, 5),    // "&Generate List..."
    Command(str::kCustomizeListItem, 4019, str::kCustomizeListStatus, 5),  // "&Customize List..."
    Command(str::kCustomizeSheetFormatItem, 4024, str::kCustomizeSheetFormatStatus,
            0),  // "&Customize Sheet Format..."
    Separator(),
    Command(str::kShapeConversionWizardItem, 4020, str::kShapeConversionWizardStatus,
            0),  // "&Shape Conversion Wizard..."
    Command(str::kAssignDatasheetsWizardItem, 4021, str::kAssignDatasheetsWizardStatus,
            0),  // "&Assign Datasheets Wizard..."
    Command(str::kUserOptionsItem, 4022, str::kUserOptionsStatus, 0),  // "&User Options..."
    Separator(),
    Command(str::kCloseProjectItem, 4023, str::kCloseProjectStatus, 0),  // "C&lose Project"
}};

const std::array<MenuSetRow, 3> kMenuSetTable = {{
    {0, 2, str::kHelpMenuAnchor, 1, str::kToolsMenuAnchor,
     1},  // no document: before "&Help" at 2, or after "&Tools" at 1
    {1, 5, str::kWindowMenuAnchor, 4, str::kMasterMenuAnchor,
     3},  // stencil window: before "&Window" at 5, or after "&Master" at 4
    {2, 7, str::kWindowMenuAnchor, 6, str::kShapeMenuAnchor,
     2},  // drawing window: before "&Window" at 7, or after "&Shape" at 6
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
