/*
 * Keeps a tree of items in memory and plays a person's clicks on it. The map owns the items, while
 * roots_ and each item's children list handles in display order, so a handle must enter and leave
 * both together. Rows, rectangles and hit tests come from walking the expanded branches anew on
 * each call. The click functions pass through Of, which refuses an item that is not shown, and
 * then notify the parent window. That runs the parent's handler, which may destroy the tree, so
 * code that goes on afterwards looks the control up again.
 */
#include "Forms/Native/NativeTreeView.h"

#include <algorithm>

#include "Forms/Common/Quote.h"
#include "Forms/Common/ToolkitErrors.h"
#include "Forms/Core/Desktop.h"

namespace forms {

WindowClass NativeTreeView::Class() {
  WindowClass c;
  c.name = "SysTreeView32";
  c.makeControl = [] { return std::make_unique<NativeTreeView>(); };
  return c;
}

LResult NativeTreeView::Handle(WindowManager&, Hwnd, std::uint32_t, WParam, LParam, bool&) {
  return 0;
}

// Gives null for 0, TVI_ROOT and deleted handles alike. Handles count up from 0x3000 and are not
// reused, so a stale one cannot find a newer item.
NativeTreeView::Item* NativeTreeView::Find(HTreeItem item) {
  const auto found = items_.find(item);
  return found == items_.end() ? nullptr : found->second.get();
}

const NativeTreeView::Item* NativeTreeView::Find(HTreeItem item) const {
  return const_cast<NativeTreeView*>(this)->Find(item);
}

// An unknown parent falls back to the root list just as 0 does, so InsertItem and SortChildren
// check the handle first.
std::vector<HTreeItem>& NativeTreeView::ChildList(HTreeItem parent) {
  Item* p = Find(parent);
  return p ? p->children : roots_;
}

HTreeItem NativeTreeView::InsertItem(Hwnd, HTreeItem parent, HTreeItem after, std::string_view text,
                                     int image, int selectedImage, LParam param) {
  // Roots store 0 as their parent; NextSibling picks roots_ by that 0 and would look for an item
  // under TVI_ROOT.
  if (parent == TVI_ROOT) parent = 0;
  if (parent != 0 && !Find(parent)) return 0;
  auto item = std::make_unique<Item>();
  item->handle = next_++;
  item->text = std::string(text);
  item->image = image;
  item->selectedImage = selectedImage;
  item->param = param;
  item->parent = parent;
  std::vector<HTreeItem>& list = ChildList(parent);
  // The end serves TVI_LAST, 0 and an `after` that is not among these siblings. With siblings A, B
  // and `after` A, the new handle goes in at index 1, before B.
  auto at = list.end();
  if (after == TVI_FIRST)
    at = list.begin();
  else if (after != TVI_LAST && after != 0)
    if (auto it = std::find(list.begin(), list.end(), after); it != list.end()) at = it + 1;
  list.insert(at, item->handle);
  const HTreeItem handle = item->handle;
  items_.emplace(handle, std::move(item));
  return handle;
}

void NativeTreeView::Erase(HTreeItem item, bool unlink) {
  Item* i = Find(item);
  if (!i) return;
  // Children do not unlink themselves: that would change the list this loop is walking, and the
  // list goes with the item anyway.
  for (HTreeItem child : i->children) Erase(child, false);
  if (unlink) std::erase(ChildList(i->parent), item);
  if (selected_ == item) selected_ = 0;
  items_.erase(item);
}

bool NativeTreeView::DeleteItem(Hwnd, HTreeItem item) {
  // 0, which lookups answer for "no item", empties the whole tree here. next_ keeps counting, so
  // old handles stay unknown.
  if (item == TVI_ROOT || item == 0) {
    items_.clear();
    roots_.clear();
    selected_ = 0;
    return true;
  }
  if (!Find(item)) return false;
  Erase(item, true);
  return true;
}

bool NativeTreeView::SetItemText(HTreeItem item, std::string_view text) {
  Item* i = Find(item);
  if (!i) return false;
  i->text = std::string(text);
  return true;
}

std::string NativeTreeView::ItemText(HTreeItem item) const {
  const Item* i = Find(item);
  return i ? i->text : std::string();
}

bool NativeTreeView::SetItemImage(HTreeItem item, int image, int selectedImage) {
  Item* i = Find(item);
  if (!i) return false;
  i->image = image;
  i->selectedImage = selectedImage;
  return true;
}

int NativeTreeView::ItemImage(HTreeItem item) const {
  const Item* i = Find(item);
  return i ? i->image : -1;
}

LParam NativeTreeView::ItemParam(HTreeItem item) const {
  const Item* i = Find(item);
  return i ? i->param : 0;
}

// Fills the header itself, so callers set just the fields their code needs, or pass nothing. The
// parent gets the address of the structure, which lives only for the call; its answer comes back
// to the caller.
LResult NativeTreeView::Notify(Hwnd hwnd, std::int32_t code, TreeViewNotify* data) const {
  WindowManager& wm = Desktop::Instance().Windows();
  TreeViewNotify local;
  TreeViewNotify& n = data ? *data : local;
  n.hdr = NotifyHeader{hwnd, static_cast<std::uintptr_t>(wm.GetDlgCtrlID(hwnd)), code};
  return wm.SendMessage(wm.GetParent(hwnd), WM_NOTIFY, n.hdr.idFrom, reinterpret_cast<LParam>(&n));
}

bool NativeTreeView::SelectItem(Hwnd hwnd, HTreeItem item, std::uint32_t action) {
  if (item != 0 && !Find(item)) return false;
  if (item == selected_) return true;
  TreeViewNotify n;
  n.action = action;
  n.itemOld = TreeViewItem{selected_, ItemParam(selected_), selected_ ? TVIS_SELECTED : 0};
  n.itemNew = TreeViewItem{item, ItemParam(item), item ? TVIS_SELECTED : 0};
  // Set before the notification, so a handler that asks for the selection sees the new item, and
  // one that selects the same item again returns early.
  selected_ = item;
  // Selecting shows the item: its ancestors open.
  for (Item* up = Find(Find(item) ? Find(item)->parent : 0); up; up = Find(up->parent))
    up->expanded = true;
  if (hwnd != 0) Notify(hwnd, TVN_SELCHANGED, &n);
  return true;
}

HTreeItem NativeTreeView::Child(HTreeItem item) const {
  const Item* i = Find(item);
  if (item == TVI_ROOT || item == 0) return Root();
  return i && !i->children.empty() ? i->children.front() : 0;
}

HTreeItem NativeTreeView::NextSibling(HTreeItem item) const {
  const Item* i = Find(item);
  if (!i) return 0;
  // The parent's item needs no null check: Erase removes whole subtrees, so a child does not
  // outlive its parent.
  const std::vector<HTreeItem>& list = i->parent ? Find(i->parent)->children : roots_;
  auto it = std::find(list.begin(), list.end(), item);
  return it == list.end() || it + 1 == list.end() ? 0 : *(it + 1);
}

HTreeItem NativeTreeView::Parent(HTreeItem item) const {
  const Item* i = Find(item);
  return i ? i->parent : 0;
}

// Stores the flag even for an item without children and sends no notification; UserToggle adds
// both the check and the message.
bool NativeTreeView::Expand(HTreeItem item, std::uint32_t how) {
  Item* i = Find(item);
  if (!i) return false;
  if (how == TVE_EXPAND)
    i->expanded = true;
  else if (how == TVE_COLLAPSE)
    i->expanded = false;
  else if (how == TVE_TOGGLE)
    i->expanded = !i->expanded;
  else
    return false;
  return true;
}

std::uint32_t NativeTreeView::ItemState(HTreeItem item) const {
  const Item* i = Find(item);
  if (!i) return 0;
  return (i->expanded ? TVIS_EXPANDED : 0) | (item == selected_ ? TVIS_SELECTED : 0);
}

// Only the bits in `mask` change: state 0 with mask TVIS_EXPANDED closes the item and leaves the
// selection alone. Selecting here, unlike SelectItem, neither notifies the parent nor opens
// ancestors.
bool NativeTreeView::SetItemState(HTreeItem item, std::uint32_t state, std::uint32_t mask) {
  Item* i = Find(item);
  if (!i) return false;
  if (mask & TVIS_EXPANDED) i->expanded = (state & TVIS_EXPANDED) != 0;
  if (mask & TVIS_SELECTED) {
    if (state & TVIS_SELECTED)
      selected_ = item;
    else if (selected_ == item)
      selected_ = 0;
  }
  return true;
}

bool NativeTreeView::SortChildren(HTreeItem parent, const Compare& compare, LParam sortParam) {
  if (parent != TVI_ROOT && parent != 0 && !Find(parent)) return false;
  std::vector<HTreeItem>& list = ChildList(parent == TVI_ROOT ? 0 : parent);
  // Reorders one level of handles; the items stay where they are. Items that compare equal keep
  // their order, and the callback sees item parameters, not handles.
  std::stable_sort(list.begin(), list.end(), [&](HTreeItem a, HTreeItem b) {
    return compare(ItemParam(a), ItemParam(b), sortParam) < 0;
  });
  return true;
}

// Lists each parent before its children and skips closed branches, so an item's index in the
// result is its row number.
std::vector<HTreeItem> NativeTreeView::ShownItems() const {
  std::vector<HTreeItem> shown;
  std::function<void(const std::vector<HTreeItem>&)> walk =
      [&](const std::vector<HTreeItem>& list) {
        for (HTreeItem h : list) {
          shown.push_back(h);
          const Item* i = Find(h);
          if (i->expanded) walk(i->children);
        }
      };
  walk(roots_);
  return shown;
}

int NativeTreeView::Depth(const Item& item) const {
  int depth = 0;
  for (const Item* up = Find(item.parent); up; up = Find(up->parent)) ++depth;
  return depth;
}

HTreeItem NativeTreeView::HitTest(Point client) const {
  // Must come before the division: -5 / 16 truncates to 0 and would hit the first row. Otherwise x
  // plays no part, and y 40 falls in row 2.
  if (client.y < 0 || client.x < 0) return 0;
  const std::vector<HTreeItem> shown = ShownItems();
  const std::size_t row = static_cast<std::size_t>(client.y / kTreeRowPixels);
  return row < shown.size() ? shown[row] : 0;
}

bool NativeTreeView::ItemRect(Hwnd, HTreeItem item, bool textOnly, Rect& rect) const {
  const std::vector<HTreeItem> shown = ShownItems();
  auto it = std::find(shown.begin(), shown.end(), item);
  if (it == shown.end()) return false;
  const std::int32_t top = static_cast<std::int32_t>(it - shown.begin()) * kTreeRowPixels;
  if (!textOnly) {
    rect = Rect{0, top, 0x7FFF, top + kTreeRowPixels};
    return true;
  }
  const Item* i = Find(item);
  // A root without an image list starts at 19; a child at depth 1 with one starts at 2 * 19 + 19 =
  // 57.
  const std::int32_t left = (Depth(*i) + 1) * kTreeIndentPixels + (images_ ? 16 + 3 : 0);
  // An estimate of 6 pixels per character plus 4, so "abc" is 22 wide. UTF-8 continuation bytes
  // are skipped, so an accented letter counts once.
  std::int32_t width = 4;
  for (unsigned char c : i->text)
    if ((c & 0xC0) != 0x80) width += 6;
  rect = Rect{left, top, left + width, top + kTreeRowPixels};
  return true;
}

// Raises an error where a person could not reach the item. The code below each Raise counts on it
// not returning, as `tree` may be null.
NativeTreeView& NativeTreeView::Of(Hwnd hwnd, HTreeItem item, const char* action) {
  WindowManager& wm = Desktop::Instance().Windows();
  auto* tree = wm.ControlOf<NativeTreeView>(hwnd);
  if (!tree || !wm.IsWindowVisible(hwnd) || !wm.IsWindowEnabled(hwnd))
    ole::Raise(err::kRefused, "forms::NativeTreeView",
               std::string("Cannot ") + action + ": the tree is not shown");
  const std::vector<HTreeItem> shown = tree->ShownItems();
  if (std::find(shown.begin(), shown.end(), item) == shown.end())
    ole::Raise(err::kRefused, "forms::NativeTreeView",
               std::string("Cannot ") + action + " " + Quote(tree->ItemText(item)) +
                   ": the item is not shown");
  wm.SetFocus(hwnd);
  return *tree;
}

void NativeTreeView::UserClick(Hwnd hwnd, HTreeItem item) {
  NativeTreeView& tree = Of(hwnd, item, "click");
  tree.PointAt(hwnd, item);
  tree.Notify(hwnd, NM_CLICK);
  // `tree` may be gone after NM_CLICK, so it is not used again; SelectItem checks for itself that
  // the item still exists.
  if (auto* again = Desktop::Instance().Windows().ControlOf<NativeTreeView>(hwnd))
    again->SelectItem(hwnd, item, TVC_BYMOUSE);
}

void NativeTreeView::PointAt(Hwnd hwnd, HTreeItem item) const {
  Rect r;
  ItemRect(hwnd, item, true, r);
  Point screen{r.left + 1, r.top + 1};
  Desktop::Instance().Windows().ClientToScreen(hwnd, screen);
  Desktop::Instance().Windows().SetCursorPos(screen.x, screen.y);
}

void NativeTreeView::UserRightClick(Hwnd hwnd, HTreeItem item) {
  NativeTreeView& tree = Of(hwnd, item, "right-click");
  tree.PointAt(hwnd, item);
  tree.Notify(hwnd, NM_RCLICK);
}

// The parent hears NM_CLICK first, then TVN_SELCHANGED if the selection moved, and NM_DBLCLK last.
// Each step may delete the item or the tree, hence the repeated lookups.
void NativeTreeView::UserDblClick(Hwnd hwnd, HTreeItem item) {
  UserClick(hwnd, item);
  auto* tree = Desktop::Instance().Windows().ControlOf<NativeTreeView>(hwnd);
  if (!tree) return;
  if (tree->Notify(hwnd, NM_DBLCLK) != 0) return;
  if (auto* again = Desktop::Instance().Windows().ControlOf<NativeTreeView>(hwnd)) {
    const Item* i = again->Find(item);
    if (i && !i->children.empty()) again->Expand(item, TVE_TOGGLE);
  }
}

void NativeTreeView::UserToggle(Hwnd hwnd, HTreeItem item) {
  NativeTreeView& tree = Of(hwnd, item, "expand");
  const Item* i = tree.Find(item);
  if (i == nullptr || i->children.empty())
    ole::Raise(err::kRefused, "forms::NativeTreeView",
               "Cannot expand " + Quote(tree.ItemText(item)) + ": the item has no children");
  tree.Expand(item, TVE_TOGGLE);
  TreeViewNotify data;
  // Read after the toggle, so the action names what has just happened: a closed item that opened
  // reports TVE_EXPAND.
  data.action = i->expanded ? TVE_EXPAND : TVE_COLLAPSE;
  data.itemNew = TreeViewItem{item, i->param, tree.ItemState(item)};
  tree.Notify(hwnd, TVN_ITEMEXPANDED, &data);
}

std::string NativeTreeView::Describe() const {
  std::string text;
  // Unlike ShownItems this also enters closed branches. An open parent is marked [-], a closed one
  // [+], and an item without children has no mark.
  std::function<void(const std::vector<HTreeItem>&, int)> walk =
      [&](const std::vector<HTreeItem>& list, int depth) {
        for (HTreeItem h : list) {
          const Item* i = Find(h);
          text += std::string(static_cast<std::size_t>(depth) * 2, ' ') +
                  (i->children.empty() ? ""
                   : i->expanded       ? "[-] "
                                       : "[+] ") +
                  Quote(i->text) + " image " + std::to_string(i->image) +
                  (h == selected_ ? " selected" : "") + "\n";
          walk(i->children, depth + 1);
        }
      };
  walk(roots_, 0);
  return text;
}

}  // namespace forms
