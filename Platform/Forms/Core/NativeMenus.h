// Menus of the windowing layer: popup menus built by code or loaded from a
// library's menu resources, and TrackPopupMenu, which headless hands the
// menu to the driver of modal moments: its answer is the chosen command id (0 when
// dismissed). With TPM_RETURNCMD the id is the result; otherwise the owner
// window gets WM_COMMAND with it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Forms/Common/WindowDefs.h"
#include "Forms/Core/ModalDriver.h"

namespace forms {

class WindowManager;

using Hmenu = std::intptr_t;

constexpr std::uint32_t MF_STRING = 0x0;
constexpr std::uint32_t MF_GRAYED = 0x1;
constexpr std::uint32_t MF_DISABLED = 0x2;
constexpr std::uint32_t MF_CHECKED = 0x8;
constexpr std::uint32_t MF_POPUP = 0x10;
constexpr std::uint32_t MF_BYPOSITION = 0x400;
constexpr std::uint32_t MF_SEPARATOR = 0x800;
constexpr std::uint32_t MFT_STRING = 0x0;
constexpr std::uint32_t MFT_SEPARATOR = 0x800;
constexpr std::uint32_t MFS_GRAYED = 0x3;
constexpr std::uint32_t MFS_CHECKED = 0x8;
constexpr std::uint32_t TPM_RIGHTBUTTON = 0x2;
constexpr std::uint32_t TPM_NONOTIFY = 0x80;
constexpr std::uint32_t TPM_RETURNCMD = 0x100;

struct MenuItemInfo {
  std::uint32_t type = MFT_STRING;  // MFT_STRING or MFT_SEPARATOR
  std::uint32_t state = 0;          // MFS_GRAYED, MFS_CHECKED
  std::uint32_t id = 0;             // command id
  Hmenu subMenu = 0;                // a popup's items
  std::string text;
};

// One entry of a library's menu resource.
struct MenuTemplateItem {
  std::string text;
  std::uint32_t id = 0;
  std::uint32_t flags = 0;  // MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_CHECKED
  std::vector<MenuTemplateItem> items;
};

class NativeMenus {
 public:
  // The menus of the desktop's window manager; `driver` answers the driver
  // installed at the moment a popup opens.
  NativeMenus(WindowManager& windows, std::function<ModalDriver&()> driver)
      : windows_(windows), driver_(std::move(driver)) {}

  Hmenu CreatePopupMenu();
  Hmenu CreateMenu() { return CreatePopupMenu(); }
  bool AppendMenu(Hmenu menu, std::uint32_t flags, std::uintptr_t idOrPopup, std::string_view text);
  bool InsertMenuItem(Hmenu menu, std::uint32_t item, bool byPosition, const MenuItemInfo& info);
  int GetMenuItemCount(Hmenu menu) const;  // -1 for no menu
  bool GetMenuItemInfo(Hmenu menu, std::uint32_t item, bool byPosition, MenuItemInfo& info) const;
  Hmenu GetSubMenu(Hmenu menu, int position) const;
  // Previous state (MF_GRAYED / MF_CHECKED), -1 when there is no such item.
  std::int32_t EnableMenuItem(Hmenu menu, std::uint32_t item, std::uint32_t flags);
  std::int32_t CheckMenuItem(Hmenu menu, std::uint32_t item, std::uint32_t flags);
  // A menu bar whose entries are the resource's top-level items.
  Hmenu LoadMenuIndirect(const std::vector<MenuTemplateItem>& resource);
  bool DestroyMenu(Hmenu menu);  // with its sub-menus
  bool IsMenu(Hmenu menu) const { return menus_.count(menu) != 0; }
  std::int32_t TrackPopupMenu(Hmenu menu, std::uint32_t flags, std::int32_t x, std::int32_t y,
                              Hwnd owner);

 private:
  struct Entry {
    MenuItemInfo info;
  };
  Entry* Locate(Hmenu menu, std::uint32_t item, bool byPosition);
  const Entry* Locate(Hmenu menu, std::uint32_t item, bool byPosition) const;
  Hmenu Build(const std::vector<MenuTemplateItem>& items);

  WindowManager& windows_;
  std::function<ModalDriver&()> driver_;
  std::map<Hmenu, std::vector<Entry>> menus_;
  Hmenu next_ = 0x4000;
};

}  // namespace forms
