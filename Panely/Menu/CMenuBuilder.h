// CMenuBuilder: puts the popup "&Kesmar" into the host's menu sets 1 (no
// document), 3 (stencil window) and 2 (drawing window) and keeps four of its
// items in step: the two window toggles, checked while their window shows,
// and the two selection items, enabled while a solution shape is selected.
// It edits a copy of the host's menu tree and hands it to the host; when it
// goes it deletes its popups and applies the tree again.
//
// A failed host call raises oleexception (error kind 6), as does a failure
// to build, to find the popup or to commit; the caller reports it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "Forms/Common/WindowDefs.h"
#include "Panely/Menu/MenuTables.h"

namespace corva {
class CProcessGlobals;
}
namespace tavlo {
class TavloApplication;
class TavloMenu;
class TavloMenus;
class TavloMenuItem;
class TavloMenuTree;
}  // namespace tavlo

namespace panely {

class CMenuBuilder {
 public:
  explicit CMenuBuilder(forms::Instance module);
  ~CMenuBuilder();  // RemoveSolutionMenus
  CMenuBuilder(const CMenuBuilder&) = delete;
  CMenuBuilder& operator=(const CMenuBuilder&) = delete;

  // Keeps the globals' host application and reads its main window; false
  // when the application cannot be had.
  bool AttachHostApplication(const std::shared_ptr<corva::CProcessGlobals>& globals);
  forms::Hwnd MainWindow() const { return mainWindow_; }

  // Builds the popup in the three sets and hands the tree to the host; true
  // or raises. Once per builder.
  bool BuildSolutionMenu();
  bool IsBuilt() const { return built_; }

  // The recorded codes: 1, 4, 8, 10 (explorer window item checked, datasheet
  // window item unchecked, the two selection items greyed).
  void ResetMenuStates();
  // Records a code in its group; false for a code outside 1-10.
  bool RecordMenuState(std::int32_t code);
  const std::array<std::int32_t, 4>& RecordedStates() const { return recorded_; }
  // Applies the four recorded states in the current context's set. The tree
  // is committed unless they were last applied completely in that context
  // and no item changes now: the host's menus show them already.
  bool ApplyMenuStates();
  // Applies one code: with record, records it and works in the current
  // context's popup; without, in the given menu. Commits the tree when asked.
  // `changed`, when given, is set when an item's state, arguments or
  // enabling changed.
  bool ChangeMenuState(std::int32_t code, bool record,
                       const std::shared_ptr<tavlo::TavloMenu>& menu, bool commit,
                       bool* changed = nullptr);

  // -1 for a context the menu does not know, else the current set slot.
  std::int32_t GetMenuContext() const;
  // Whether a set's popup is still in its bar (its index found again).
  bool FindSolutionMenu(std::int32_t slot);
  // The popup built in a set slot, and its index in the bar.
  std::shared_ptr<tavlo::TavloMenu> Popup(std::int32_t slot) const {
    return popups_[static_cast<std::size_t>(slot)];
  }
  std::int32_t PopupIndex(std::int32_t slot) const {
    return indexes_[static_cast<std::size_t>(slot)];
  }

 private:
  // Inserts the popup before the first anchor, after the second or last;
  // answers the index used, or -1.
  std::int32_t InsertSolutionMenu(const std::shared_ptr<tavlo::TavloMenus>& bar,
                                  std::int32_t firstIndex, const std::string& firstAnchor,
                                  std::int32_t secondIndex, const std::string& secondAnchor,
                                  const std::string& caption);
  bool SetMenuItemProperties(bool popup, const std::shared_ptr<tavlo::TavloMenuItem>& item,
                             const MenuItemRow& row);
  bool ApplyMenuItemState(MenuItemOperation operation,
                          const std::shared_ptr<tavlo::TavloMenu>& menu,
                          const MenuPosition& position, bool* changed = nullptr);
  std::shared_ptr<tavlo::TavloMenus> BarOf(std::int32_t slot) const;
  void RemoveSolutionMenus();

  forms::Instance module_;
  std::shared_ptr<tavlo::TavloApplication> app_;
  forms::Hwnd mainWindow_ = 0;
  std::shared_ptr<tavlo::TavloMenuTree> tree_;  // the tree being edited, handed to the host
  std::array<std::shared_ptr<tavlo::TavloMenu>, 3> popups_;
  std::array<std::int32_t, 3> indexes_{};  // where each popup sits in its bar
  std::array<bool, 3> appliedIn_{};        // the recorded states were last applied completely there
  std::string caption_;                    // "&Kesmar"
  bool built_ = false;
  std::array<std::int32_t, 4> recorded_{1, 4, 8, 10};
};

}  // namespace panely
