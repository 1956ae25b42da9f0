/*
 * Keeps each menu as a list of entries in a map keyed by handle, and shows one by flattening it
 * into a request for the driver. A sub-menu is a menu of its own that an entry refers to by
 * handle, so building, searching by id, flattening and destroying all recurse through the map. The
 * driver is fetched anew for each popup, and its answer is checked against the flattened items
 * before it is returned or posted to the owner.
 */
#include "Forms/Core/NativeMenus.h"

#include <functional>

#include "Forms/Common/ToolkitErrors.h"
#include "Forms/Windowing/WindowManager.h"

namespace forms {

Hmenu NativeMenus::CreatePopupMenu() {
  const Hmenu menu = next_;
  // Handles are not given out again after DestroyMenu, so a stale one fails the lookup instead of
  // naming a newer menu.
  next_ += 2;
  // Indexing the map creates the empty entry list, which is what makes IsMenu true for the handle.
  menus_[menu];
  return menu;
}

bool NativeMenus::InsertMenuItem(Hmenu menu, std::uint32_t item, bool byPosition,
                                 const MenuItemInfo& info) {
  auto it = menus_.find(menu);
  // A sub-menu must already exist when it is attached, so callers build the inner menu first.
  if (it == menus_.end() || (info.subMenu != 0 && !IsMenu(info.subMenu))) return false;
  auto& entries = it->second;
  std::size_t at = entries.size();
  if (byPosition) {
    at = std::min<std::size_t>(item, entries.size());
  } else {
    // Looks at this menu only, not at its sub-menus. An unknown id leaves the position at the end,
    // so the entry is appended.
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].info.id == item) at = i;
  }
  entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), Entry{info});
  return true;
}

bool NativeMenus::AppendMenu(Hmenu menu, std::uint32_t flags, std::uintptr_t idOrPopup,
                             std::string_view text) {
  MenuItemInfo info;
  info.type = (flags & MF_SEPARATOR) ? MFT_SEPARATOR : MFT_STRING;
  // MF_GRAYED and MF_DISABLED both end up as MFS_GRAYED; the stored state keeps no difference
  // between them.
  info.state = ((flags & (MF_GRAYED | MF_DISABLED)) ? MFS_GRAYED : 0) |
               ((flags & MF_CHECKED) ? MFS_CHECKED : 0);
  // The argument is a menu handle under MF_POPUP and a command id otherwise. The other field stays
  // 0, and later code recognises a sub-menu entry by its nonzero subMenu.
  if (flags & MF_POPUP)
    info.subMenu = static_cast<Hmenu>(idOrPopup);
  else
    info.id = static_cast<std::uint32_t>(idOrPopup);
  info.text = std::string(text);
  // The position is clamped to the entry count, so with three entries 0xFFFFFFFF becomes 3 and the
  // entry goes last.
  return InsertMenuItem(menu, 0xFFFFFFFFu, true, info);
}

int NativeMenus::GetMenuItemCount(Hmenu menu) const {
  auto it = menus_.find(menu);
  return it == menus_.end() ? -1 : static_cast<int>(it->second.size());
}

// By position only this menu is consulted. By id the search runs depth first in display order, so
// a match inside an earlier sub-menu wins over a later entry of this menu; separators and sub-menu
// entries are not found by id. The pointer leads into the menu's vector, so don't hold it across
// an insertion.
NativeMenus::Entry* NativeMenus::Locate(Hmenu menu, std::uint32_t item, bool byPosition) {
  auto it = menus_.find(menu);
  if (it == menus_.end()) return nullptr;
  auto& entries = it->second;
  if (byPosition) return item < entries.size() ? &entries[item] : nullptr;
  for (Entry& e : entries) {
    if (e.info.id == item && e.info.subMenu == 0 && e.info.type != MFT_SEPARATOR) return &e;
    if (e.info.subMenu != 0)
      if (Entry* inner = Locate(e.info.subMenu, item, false)) return inner;
  }
  return nullptr;
}

const NativeMenus::Entry* NativeMenus::Locate(Hmenu menu, std::uint32_t item,
                                              bool byPosition) const {
  // The search itself modifies nothing, so the cast only lets both overloads share one body.
  return const_cast<NativeMenus*>(this)->Locate(menu, item, byPosition);
}

bool NativeMenus::GetMenuItemInfo(Hmenu menu, std::uint32_t item, bool byPosition,
                                  MenuItemInfo& info) const {
  const Entry* e = Locate(menu, item, byPosition);
  if (!e) return false;
  info = e->info;
  return true;
}

Hmenu NativeMenus::GetSubMenu(Hmenu menu, int position) const {
  const Entry* e =
      position < 0 ? nullptr : Locate(menu, static_cast<std::uint32_t>(position), true);
  return e ? e->info.subMenu : 0;
}

std::int32_t NativeMenus::EnableMenuItem(Hmenu menu, std::uint32_t item, std::uint32_t flags) {
  Entry* e = Locate(menu, item, (flags & MF_BYPOSITION) != 0);
  if (!e) return -1;
  // Taken before the state changes. 0 means the item was enabled, so a caller must compare with -1
  // to detect a missing item.
  const std::int32_t old = (e->info.state & MFS_GRAYED) ? MF_GRAYED : 0;
  if (flags & (MF_GRAYED | MF_DISABLED))
    e->info.state |= MFS_GRAYED;
  else
    e->info.state &= ~MFS_GRAYED;
  return old;
}

std::int32_t NativeMenus::CheckMenuItem(Hmenu menu, std::uint32_t item, std::uint32_t flags) {
  Entry* e = Locate(menu, item, (flags & MF_BYPOSITION) != 0);
  if (!e) return -1;
  const std::int32_t old = (e->info.state & MFS_CHECKED) ? MF_CHECKED : 0;
  if (flags & MF_CHECKED)
    e->info.state |= MFS_CHECKED;
  else
    e->info.state &= ~MFS_CHECKED;
  return old;
}

Hmenu NativeMenus::Build(const std::vector<MenuTemplateItem>& items) {
  const Hmenu menu = CreatePopupMenu();
  for (const MenuTemplateItem& item : items) {
    // The inner Build finishes before AppendMenu runs, which satisfies the rule that an attached
    // sub-menu exists.
    if (item.flags & MF_POPUP)
      AppendMenu(menu, item.flags, static_cast<std::uintptr_t>(Build(item.items)), item.text);
    else
      AppendMenu(menu, item.flags, item.id, item.text);
  }
  return menu;
}

Hmenu NativeMenus::LoadMenuIndirect(const std::vector<MenuTemplateItem>& resource) {
  if (resource.empty()) return 0;
  return Build(resource);
}

bool NativeMenus::DestroyMenu(Hmenu menu) {
  auto it = menus_.find(menu);
  if (it == menus_.end()) return false;
  // The entries are moved out and the menu erased before recursing, so a menu that contains itself
  // ends at the failed lookup instead of recursing forever.
  const std::vector<Entry> entries = std::move(it->second);
  menus_.erase(it);
  for (const Entry& e : entries)
    if (e.info.subMenu != 0) DestroyMenu(e.info.subMenu);
  return true;
}

std::int32_t NativeMenus::TrackPopupMenu(Hmenu menu, std::uint32_t flags, std::int32_t x,
                                         std::int32_t y, Hwnd owner) {
  if (!IsMenu(menu)) return 0;
  PopupMenuRequest request;
  request.owner = windows_.GetClassName(owner);
  request.x = x;
  request.y = y;
  // A std::function, because the lambda has to call itself by name. An entry "Edit" holding "Copy"
  // yields "Edit" at depth 0 followed by "Copy" at depth 1.
  std::function<void(Hmenu, std::int32_t)> flatten = [&](Hmenu m, std::int32_t depth) {
    for (const Entry& e : menus_.at(m)) {
      PopupMenuItem item;
      item.caption = e.info.text;
      item.separator = e.info.type == MFT_SEPARATOR;
      item.enabled = (e.info.state & MFS_GRAYED) == 0;
      item.checked = (e.info.state & MFS_CHECKED) != 0;
      // The whole `||` expression is the condition of `?:`. Separators and sub-menu entries get id
      // 0, which is also the answer for a dismissed menu, so they can't be chosen.
      item.id = item.separator || e.info.subMenu ? 0 : static_cast<std::int32_t>(e.info.id);
      item.depth = depth;
      request.items.push_back(item);
      // A sub-menu destroyed on its own leaves its handle in the parent entry; without the IsMenu
      // test, menus_.at would throw for it.
      if (e.info.subMenu != 0 && IsMenu(e.info.subMenu)) flatten(e.info.subMenu, depth + 1);
    }
  };
  flatten(menu, 0);
  const std::int32_t chosen = driver_().AnswerPopupMenu(request);
  if (chosen == 0) return 0;
  // The answer must match an enabled item, so a driver cannot choose what a person could not
  // click.
  bool offered = false;
  for (const PopupMenuItem& item : request.items)
    offered = offered || (item.id == chosen && item.enabled);
  if (!offered)
    ole::Raise(err::kRefused, "forms::NativeMenus::TrackPopupMenu",
               "The answer " + std::to_string(chosen) + " is not an enabled item of the " +
                   request.Describe());
  if (flags & TPM_RETURNCMD) return chosen;
  // Here the result 1 only says that something was chosen; the command id travels in the message.
  windows_.PostMessage(owner, WM_COMMAND, static_cast<WParam>(chosen), 0);
  return 1;
}

}  // namespace forms
