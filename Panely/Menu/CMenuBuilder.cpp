/*
 * Puts a solution popup into each menu set of kMenuSetTable and keeps its items in step with
 * recorded state codes. AttachHostApplication must come first, then BuildSolutionMenu, which edits
 * a menu tree and hands it to the host; the state methods work on the popups it stored.
 * GetMenuContext picks the slot, FindSolutionMenu checks that the popup is still in its bar, and
 * applying the tree commits a change. Failures inside CheckedHostCall arrive as oleexception,
 * which is either let through or turned into a false or -1 answer.
 */
#include "Panely/Menu/CMenuBuilder.h"

#include <string_view>

#include "CorvaDLL/CProcessGlobals.h"
#include "Panely/Frame/mResources.h"
#include "Panely/Frame/oleexception.h"
#include "Panely/PanelyStrings.h"
#include "Tavlo/Menus/TavloMenu.h"
#include "Tavlo/Menus/TavloMenuItem.h"
#include "Tavlo/Menus/TavloMenuItems.h"
#include "Tavlo/Menus/TavloMenuSet.h"
#include "Tavlo/Menus/TavloMenuSets.h"
#include "Tavlo/Menus/TavloMenuTree.h"
#include "Tavlo/Menus/TavloMenus.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloWindow.h"

namespace panely {
namespace {

using tavlo::TavloMenu;
using tavlo::TavloMenuItem;
using tavlo::TavloMenuItems;
using tavlo::TavloMenus;

constexpr std::int16_t kIconExplorer = 219;
constexpr std::int16_t kIconDatasheet = 215;
constexpr std::int16_t kToggleOffset = 100;  // the menu number of a toggle that is on

std::string Args(std::int32_t number) { return "/CMD=" + std::to_string(number); }

std::shared_ptr<TavloMenuItems> ItemsOf(const std::shared_ptr<TavloMenu>& menu) {
  return Required("TavloMenu.MenuItems", CheckedHostCall("TavloMenu.MenuItems", [&] {
                    return Required("TavloMenu", menu)->MenuItems();
                  }));
}

std::shared_ptr<TavloMenuItems> ItemsOf(const std::shared_ptr<TavloMenuItem>& item) {
  return Required("TavloMenuItem.MenuItems", CheckedHostCall("TavloMenuItem.MenuItems", [&] {
                    return Required("TavloMenuItem", item)->MenuItems();
                  }));
}

std::shared_ptr<TavloMenuItem> ItemAt(const std::shared_ptr<TavloMenuItems>& items,
                                      std::int32_t index) {
  return Required("TavloMenuItems.Item",
                  CheckedHostCall("TavloMenuItems.Item", [&] { return items->Item(index); }));
}

std::int32_t CountOf(const std::shared_ptr<TavloMenus>& bar) {
  return CheckedHostCall("TavloMenus.Count", [&] { return bar->Count(); });
}

std::string CaptionAt(const std::shared_ptr<TavloMenus>& bar, std::int32_t index) {
  return CheckedHostCall("TavloMenu.Caption",
                         [&] { return Required("TavloMenus.Item", bar->Item(index))->Caption(); });
}

}  // namespace

CMenuBuilder::CMenuBuilder(forms::Instance module) : module_(module) {}

// The popups go with the builder. RemoveSolutionMenus catches the standard exceptions of its host
// calls, since none may leave a destructor.
CMenuBuilder::~CMenuBuilder() { RemoveSolutionMenus(); }

// False when there are no globals or no application; a failure to read the main window throws
// instead.
bool CMenuBuilder::AttachHostApplication(const std::shared_ptr<corva::CProcessGlobals>& globals) {
  if (!globals) return false;
  try {
    app_ = globals->AppTavlo();
  } catch (const std::exception&) {
    return false;
  }
  if (!app_) return false;
  mainWindow_ = CheckedHostCall("TavloApplication.MainWindowHandle",
                                [&] { return app_->MainWindowHandle(); });
  return true;
}

std::shared_ptr<TavloMenus> CMenuBuilder::BarOf(std::int32_t slot) const {
  // The table is indexed by slot here but walked row by row in BuildSolutionMenu, so row n must
  // hold slot n.
  const std::int32_t id = kMenuSetTable[static_cast<std::size_t>(slot)].menuSetId;
  auto tree = Required("TavloMenuTree", tree_);
  auto sets = Required("TavloMenuTree.MenuSets",
                       CheckedHostCall("TavloMenuTree.MenuSets", [&] { return tree->MenuSets(); }));
  auto set =
      Required("TavloMenuSets.ItemByID",
               CheckedHostCall("TavloMenuSets.ItemByID", [&] { return sets->ItemByID(id); }));
  return Required("TavloMenuSet.Menus",
                  CheckedHostCall("TavloMenuSet.Menus", [&] { return set->Menus(); }));
}

bool CMenuBuilder::BuildSolutionMenu() {
  if (built_) return true;
  caption_ = LoadString(module_, str::kPopupCaption).value_or(std::string());
  auto app = Required("TavloApplication", app_);
  // An existing custom tree is copied, so the edits below are made on the copy; without one the
  // standard menus are the base.
  auto custom =
      CheckedHostCall("TavloApplication.CurrentMenus", [&] { return app->Menus().CurrentMenus(); });
  tree_ = custom ? Required("TavloMenuTree.Copy",
                            CheckedHostCall("TavloMenuTree.Copy", [&] { return custom->Copy(); }))
                 : Required("TavloApplication.StandardMenus",
                            CheckedHostCall("TavloApplication.StandardMenus",
                                            [&] { return app->Menus().StandardMenus(); }));
  for (const MenuSetRow& set : kMenuSetTable) {
    const auto slot = static_cast<std::size_t>(set.slot);
    auto bar = BarOf(set.slot);
    (void)CountOf(bar);
    const std::int32_t index =
        InsertSolutionMenu(bar, set.firstIndex, LoadResString(set.firstAnchorId), set.secondIndex,
                           LoadResString(set.secondAnchorId), caption_);
    // Reached as well when an anchor caption is missing from the string table: LoadResString then
    // gives an empty text, which InsertSolutionMenu refuses.
    if (index < 0) throw oleexception("InsertSolutionMenu");
    popups_[slot] = Required("TavloMenus.Item",
                             CheckedHostCall("TavloMenus.Item", [&] { return bar->Item(index); }));
    indexes_[slot] = index;
    // The item collections rows are added to: the popup's own, then each
    // sub-popup's as it is made.
    std::array<std::shared_ptr<TavloMenuItems>, 10> parents;
    parents[0] = ItemsOf(popups_[slot]);
    for (std::size_t r = 0; r < kMenuItemTable.size(); ++r) {
      const MenuItemRow& row = kMenuItemTable[r];
      auto items =
          Required("menu item collection", parents[static_cast<std::size_t>(row.parentSlot)]);
      auto item = Required("TavloMenuItems.Add",
                           CheckedHostCall("TavloMenuItems.Add", [&] { return items->Add(); }));
      const bool popup = row.kind == kKindPopup;
      if (!SetMenuItemProperties(popup, item, row)) throw oleexception("SetMenuItemProperties");
      // The slot for a popup's children is read from the next row's parentSlot, so a popup row
      // must be followed directly by its first child. If that child has parentSlot 2, the new
      // collection becomes parents[2], and later rows with parent 2 land there until another popup
      // takes the slot.
      if (popup && r + 1 < kMenuItemTable.size())
        parents[static_cast<std::size_t>(kMenuItemTable[r + 1].parentSlot)] = ItemsOf(item);
    }
  }
  CheckedHostCall("TavloApplication.ReplaceMenus", [&] { app->Menus().ReplaceMenus(tree_); });
  // Set last: if a step above throws, built_ stays false and FindSolutionMenu refuses to look for
  // a menu.
  built_ = true;
  return true;
}

std::int32_t CMenuBuilder::InsertSolutionMenu(
    const std::shared_ptr<TavloMenus>& bar, std::int32_t firstIndex, const std::string& firstAnchor,
    std::int32_t secondIndex, const std::string& secondAnchor, const std::string& caption) {
  // Refused before the bar is touched; an empty anchor could otherwise match a menu without a
  // caption.
  if (!bar || firstIndex < 0 || secondIndex < 0 || firstAnchor.empty() || secondAnchor.empty())
    return -1;
  try {
    const std::int32_t count = CountOf(bar);
    // The index of the first menu whose caption is an anchor, or -1.
    const auto scan = [&](const std::string& anchor) {
      for (std::int32_t i = 0; i < count; ++i)
        if (CaptionAt(bar, i) == anchor) return i;
      return -1;
    };
    std::int32_t index = -1;
    // The new menu goes before the first anchor or, failing that, after the second. Each anchor is
    // tried at its expected index and then by a scan, which finds a menu that has moved. First
    // anchor at 5: the index is 5. Only the second found, at 6: the index is 7. Neither found in a
    // bar of 9 menus: the index is 9, the end.
    if (firstIndex < count && CaptionAt(bar, firstIndex) == firstAnchor) index = firstIndex;
    if (index < 0) index = scan(firstAnchor);
    if (index < 0) {
      if (secondIndex < count && CaptionAt(bar, secondIndex) == secondAnchor) {
        index = secondIndex + 1;
      } else {
        const std::int32_t second = scan(secondAnchor);
        index = second >= 0 ? second + 1 : count;
      }
    }
    auto menu = Required("TavloMenus.AddAt",
                         CheckedHostCall("TavloMenus.AddAt", [&] { return bar->AddAt(index); }));
    CheckedHostCall("TavloMenu.Caption", [&] { menu->SetCaption(caption); });
    return index;
  } catch (const oleexception&) {
    return -1;
  }
}

bool CMenuBuilder::SetMenuItemProperties(bool popup, const std::shared_ptr<TavloMenuItem>& item,
                                         const MenuItemRow& row) {
  try {
    CheckedHostCall("TavloMenuItem", [&] {
      TavloMenuItem& it = *Required("TavloMenuItem", item);
      // kind means two things: for a popup it is the host's item kind, for other rows the number
      // in the add-on arguments, so a kind of 7 gives "/CMD=7".
      if (popup) {
        it.itemKind = row.kind;
      } else {
        it.addOnName = LoadResString(row.addOnNameId);
        it.addOnArgs = Args(row.kind);
      }
      it.caption = LoadResString(row.captionId);
      it.statusText = LoadResString(row.statusId);
      it.commandNumber = row.hostCommand;
      it.helpFile = LoadResString(str::kHelpFile);
      it.controlType = row.controlType;
      if (row.controlType == kControlToggle) {
        it.state = TavloMenuItem::kStateUnchecked;
        if (row.captionId == str::kExplorerItem) it.iconNumber = kIconExplorer;
        if (row.captionId == str::kDatasheetItem) it.iconNumber = kIconDatasheet;
      }
    });
    return true;
  } catch (const oleexception&) {
    return false;
  }
}

// The context doubles as the slot in popups_ and indexes_: 0 with no document open, 1 for a
// stencil window, 2 for a drawing window of the drawing subtype. Other windows, a missing object
// or a host failure give kMenuContextNone, so callers must check the range before they index.
std::int32_t CMenuBuilder::GetMenuContext() const {
  if (!app_) return kMenuContextNone;
  try {
    auto documents = app_->Documents();
    if (!documents) return kMenuContextNone;
    if (documents->Count() <= 0) return 0;
    auto window = app_->CurrentWindow();
    if (!window) return kMenuContextNone;
    switch (window->Type()) {
      case tavlo::TavloWindow::kTypeStencil:
        return 1;
      case tavlo::TavloWindow::kTypeDrawing:
        return window->SubType() == tavlo::TavloWindow::kSubTypeDrawing ? 2 : kMenuContextNone;
      default:
        return kMenuContextNone;
    }
  } catch (const std::exception&) {
    return kMenuContextNone;
  }
}

bool CMenuBuilder::FindSolutionMenu(std::int32_t slot) {
  if (!built_ || !tree_) return false;
  auto bar = BarOf(slot);
  const std::int32_t count = CountOf(bar);
  std::int32_t& remembered = indexes_[static_cast<std::size_t>(slot)];
  // A bar that became shorter has no menu at the remembered place.
  if (remembered < count && CaptionAt(bar, remembered) == caption_) return true;
  for (std::int32_t i = 0; i < count; ++i) {
    if (i == remembered) continue;
    if (CaptionAt(bar, i) == caption_) {
      remembered = i;
      return true;
    }
  }
  return false;
}

bool CMenuBuilder::RecordMenuState(std::int32_t code) {
  const MenuStateRow* state = MenuStateOf(code);
  if (!state) return false;
  // One code is kept per group, so a new state replaces the group's earlier one instead of adding
  // to it.
  recorded_[static_cast<std::size_t>(state->group)] = code;
  return true;
}

// Codes 1 and 4 are those MenuCmdNotify passes to its owner for a shown explorer and a hidden
// datasheet window.
void CMenuBuilder::ResetMenuStates() { recorded_ = {1, 4, 8, 10}; }

bool CMenuBuilder::ChangeMenuState(std::int32_t code, bool record,
                                   const std::shared_ptr<TavloMenu>& menu, bool commit) {
  std::shared_ptr<TavloMenu> target = menu;
  // With record set, a known code is stored first and the popup of the current context is changed,
  // not the one passed in. Without it the given menu is changed and nothing is recorded, which is
  // what ApplyMenuStates needs when it replays the codes.
  if (!record) {
    if (!target) return false;
  } else if (RecordMenuState(code)) {
    const std::int32_t context = GetMenuContext();
    if (context < 0 || context > 2) return true;  // nothing changes, nothing is committed
    if (!FindSolutionMenu(context)) return false;
    target = popups_[static_cast<std::size_t>(context)];
  }
  // The answer of ApplyMenuItemState is dropped: a property the host refuses does not stop the
  // commit, whereas an item that cannot be found throws.
  if (const MenuStateRow* state = MenuStateOf(code))
    (void)ApplyMenuItemState(state->operation, target,
                             kMenuPositionTable[static_cast<std::size_t>(state->positionEntry)]);
  if (commit)
    CheckedHostCall("TavloMenuTree.Apply", [&] { Required("TavloMenuTree", tree_)->Apply(); });
  return true;
}

bool CMenuBuilder::ApplyMenuItemState(MenuItemOperation operation,
                                      const std::shared_ptr<TavloMenu>& menu,
                                      const MenuPosition& position) {
  // A position is a path in which -1 skips a level: index 2, subIndex 0 and furtherIndex -1 lead
  // to item 2 of the popup and then to item 0 of its submenu. These lookups stand outside the try,
  // so a failure here throws oleexception, while one below answers false.
  std::shared_ptr<TavloMenuItem> item = ItemAt(ItemsOf(menu), position.index);
  if (position.subIndex != -1) item = ItemAt(ItemsOf(item), position.subIndex);
  if (position.furtherIndex != -1) item = ItemAt(ItemsOf(item), position.furtherIndex);
  // The number goes back into the arguments with each toggle: for a kind of 7, Off writes "/CMD=7"
  // and On writes "/CMD=107", so the arguments agree with the check mark.
  const std::int16_t number = kMenuItemTable[static_cast<std::size_t>(position.row)].kind;
  try {
    CheckedHostCall("TavloMenuItem", [&] {
      switch (operation) {
        case MenuItemOperation::Off:
          if (item->state != TavloMenuItem::kStateUnchecked)
            item->state = TavloMenuItem::kStateUnchecked;
          item->addOnArgs = Args(number);
          break;
        case MenuItemOperation::On:
          if (item->state != TavloMenuItem::kStateChecked)
            item->state = TavloMenuItem::kStateChecked;
          item->addOnArgs = Args(number + kToggleOffset);
          break;
        case MenuItemOperation::Enable:
          item->enabled = true;
          break;
        case MenuItemOperation::Disable:
          item->enabled = false;
          break;
      }
    });
    return true;
  } catch (const oleexception&) {
    return false;
  }
}

bool CMenuBuilder::ApplyMenuStates() {
  const std::int32_t context = GetMenuContext();
  std::shared_ptr<TavloMenu> menu;
  if (context >= 0 && context <= 2) {
    if (FindSolutionMenu(context)) menu = popups_[static_cast<std::size_t>(context)];
  } else if (context == kMenuContextNone) {
    // With no usable window, the popup that last took the full set of states is changed instead.
    // Its mark is cleared, so a second such pass finds no menu and changes nothing.
    for (std::size_t slot = 0; slot < appliedIn_.size(); ++slot) {
      if (!appliedIn_[slot]) continue;
      menu = popups_[slot];
      appliedIn_[slot] = false;
      break;
    }
  } else {
    return false;
  }
  int applied = 0;
  // Commit is set for the last code alone, so the tree is applied once, after the other changes
  // are made. Without a menu each call answers false before it reaches the commit.
  for (std::size_t k = 0; k < recorded_.size(); ++k)
    if (ChangeMenuState(recorded_[k], false, menu, k + 1 == recorded_.size())) ++applied;
  // The slot is marked only when every recorded code was processed; the mark serves a later pass
  // that has no context.
  if (applied == static_cast<int>(recorded_.size()) && context >= 0) {
    appliedIn_ = {};
    appliedIn_[static_cast<std::size_t>(context)] = true;
  }
  return true;
}

void CMenuBuilder::RemoveSolutionMenus() {
  recorded_ = {};
  for (std::size_t slot = 0; slot < popups_.size(); ++slot) {
    if (popups_[slot]) {
      try {
        popups_[slot]->Delete();
      } catch (const std::exception&) {
        // A popup somebody else removed is gone already.
      }
      popups_[slot].reset();
    }
    indexes_[slot] = 0;
  }
  try {
    // BuildSolutionMenu sets tree_ before it stores a popup, so without a tree there was nothing
    // to delete and nothing to commit.
    if (tree_) tree_->Apply();
  } catch (const std::exception&) {
    // A tree that cannot be applied is applied again with the host's next menu change.
  }
}

}  // namespace panely
