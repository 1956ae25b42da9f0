// The built-in tree view "SysTreeView32": items with text, images and a
// parameter, children in order, expansion and selection, sorting with a
// compare callback, hit testing and item rectangles. Notifications go to the
// parent as WM_NOTIFY: selecting an item (by code or by a person) sends
// TVN_SELCHANGED with the old and new items; a person's right click sends
// NM_RCLICK, a double click NM_DBLCLK (an answer of 0 lets the tree toggle
// the item, non-zero keeps it as it is), a click on an expand button
// TVN_ITEMEXPANDED.
//
// Layout: every shown item is one row of 16 pixels; a level indents 19.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Forms/Windowing/Gdi.h"
#include "Forms/Windowing/NativeControl.h"
#include "Forms/Windowing/WindowClass.h"

namespace forms {

using HTreeItem = std::intptr_t;
constexpr HTreeItem TVI_ROOT = -0x10000;
constexpr HTreeItem TVI_FIRST = -0x0FFFF;
constexpr HTreeItem TVI_LAST = -0x0FFFE;
constexpr std::uint32_t TVE_COLLAPSE = 1;
constexpr std::uint32_t TVE_EXPAND = 2;
constexpr std::uint32_t TVE_TOGGLE = 3;
constexpr std::uint32_t TVIS_SELECTED = 0x2;
constexpr std::uint32_t TVIS_EXPANDED = 0x20;
constexpr std::uint32_t TVC_UNKNOWN = 0;
constexpr std::uint32_t TVC_BYMOUSE = 1;
constexpr std::int32_t kTreeRowPixels = 16;
constexpr std::int32_t kTreeIndentPixels = 19;

// An item as TVN_SELCHANGED reports it.
struct TreeViewItem {
  HTreeItem item = 0;
  LParam param = 0;
  std::uint32_t state = 0;
};

// WM_NOTIFY's lParam for tree notifications.
struct TreeViewNotify {
  NotifyHeader hdr;
  std::uint32_t action = 0;  // TVC_*
  TreeViewItem itemOld;
  TreeViewItem itemNew;
  Point ptDrag;
};

class NativeTreeView : public NativeControl {
 public:
  using Compare = std::function<int(LParam, LParam, LParam)>;

  static WindowClass Class();
  LResult Handle(WindowManager& wm, Hwnd hwnd, std::uint32_t msg, WParam wParam, LParam lParam,
                 bool& handled) override;

  // parent TVI_ROOT (or 0) for a root item; after TVI_FIRST, TVI_LAST or an item.
  HTreeItem InsertItem(Hwnd hwnd, HTreeItem parent, HTreeItem after, std::string_view text,
                       int image, int selectedImage, LParam param);
  bool DeleteItem(Hwnd hwnd, HTreeItem item);  // TVI_ROOT: every item
  bool SetItemText(HTreeItem item, std::string_view text);
  std::string ItemText(HTreeItem item) const;
  bool SetItemImage(HTreeItem item, int image, int selectedImage);
  int ItemImage(HTreeItem item) const;
  LParam ItemParam(HTreeItem item) const;
  bool SelectItem(Hwnd hwnd, HTreeItem item, std::uint32_t action = TVC_UNKNOWN);
  HTreeItem Selection() const { return selected_; }
  HTreeItem Root() const { return roots_.empty() ? 0 : roots_.front(); }
  HTreeItem Child(HTreeItem item) const;
  HTreeItem NextSibling(HTreeItem item) const;
  HTreeItem Parent(HTreeItem item) const;
  int Count() const { return static_cast<int>(items_.size()); }
  bool Expand(HTreeItem item, std::uint32_t how);
  std::uint32_t ItemState(HTreeItem item) const;
  bool SetItemState(HTreeItem item, std::uint32_t state, std::uint32_t mask);
  bool SortChildren(HTreeItem parent, const Compare& compare, LParam sortParam);
  HTreeItem HitTest(Point client) const;
  bool ItemRect(Hwnd hwnd, HTreeItem item, bool textOnly, Rect& rect) const;
  Hgdi SetImageList(Hgdi list) { return std::exchange(images_, list); }
  Hgdi ImageList() const { return images_; }

  // A person's clicks on an item, with the cursor just inside its text.
  static void UserClick(Hwnd hwnd, HTreeItem item);
  static void UserRightClick(Hwnd hwnd, HTreeItem item);
  static void UserDblClick(Hwnd hwnd, HTreeItem item);
  // A person's click on an item's expand button: a parent opens, or closes
  // when open, and the parent window hears TVN_ITEMEXPANDED.
  static void UserToggle(Hwnd hwnd, HTreeItem item);

  // Items as text, one per line, indented by level ("[+]" expanded parents).
  std::string Describe() const;

 private:
  struct Item {
    HTreeItem handle;
    std::string text;
    int image = 0;
    int selectedImage = 0;
    LParam param = 0;
    bool expanded = false;
    HTreeItem parent = 0;
    std::vector<HTreeItem> children;
  };
  Item* Find(HTreeItem item);
  const Item* Find(HTreeItem item) const;
  std::vector<HTreeItem>& ChildList(HTreeItem parent);
  std::vector<HTreeItem> ShownItems() const;
  int Depth(const Item& item) const;
  // Forgets an item and its descendants; `unlink` takes it out of its
  // parent's list (its descendants leave with the list they are in).
  void Erase(HTreeItem item, bool unlink);
  void PointAt(Hwnd hwnd, HTreeItem item) const;
  static NativeTreeView& Of(Hwnd hwnd, HTreeItem item, const char* action);
  LResult Notify(Hwnd hwnd, std::int32_t code, TreeViewNotify* data = nullptr) const;

  std::unordered_map<HTreeItem, std::unique_ptr<Item>> items_;  // by handle: a large tree finds an item at once
  std::vector<HTreeItem> roots_;
  HTreeItem selected_ = 0;
  HTreeItem next_ = 0x3000;
  Hgdi images_ = 0;
};

}  // namespace forms
