/*
 * Keeps a tree of keyed records and mirrors it in a tree-view control inside a pane window. Each
 * item's param is its record's address, so a notification leads straight back to the record, and
 * records must not move in memory while they exist. The records can outlive the window: WM_DESTROY
 * saves the item states and zeroes the handles, and a later Create can rebuild the items from
 * root_. Changes go to the records and, while there is a control, to the items. The current record
 * and the cached parent point into the map and must be dropped when their records go.
 */
#include "Panely/Panes/CTreeWindow.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "Forms/Core/Desktop.h"
#include "Forms/Core/NativeMenus.h"
#include "Panely/Common/mResources.h"
#include "Panely/Panes/PaneWindowProc.h"

namespace panely {
namespace {

constexpr std::uint32_t kDefaultStyleBits = 0x2F;  // buttons, lines, lines at root, edit labels, show selection
constexpr std::uint32_t kPaneStyle =
    forms::WS_CHILD | forms::WS_VISIBLE | forms::WS_CLIPSIBLINGS | forms::WS_BORDER;
// The menu call returns the chosen command itself, with 0 for no choice, and sends no WM_COMMAND.
constexpr std::uint32_t kMenuFlags = forms::TPM_RETURNCMD | forms::TPM_NONOTIFY |
                                     forms::TPM_RIGHTBUTTON;
const ole::Guid kNoKey{};

forms::WindowManager& Windows() { return forms::Desktop::Instance().Windows(); }


// Copies a menu's items into another at the same positions, sub-menus alike.
void CopyMenuItems(forms::NativeMenus& menus, forms::Hmenu from, forms::Hmenu to) {
  const int count = menus.GetMenuItemCount(from);
  for (int k = 0; k < count; ++k) {
    forms::MenuItemInfo info;
    if (!menus.GetMenuItemInfo(from, static_cast<std::uint32_t>(k), true, info)) continue;
    if (info.subMenu != 0) {
      // A sub-menu is rebuilt, not shared: destroying a menu destroys its sub-menus too, and
      // ShowContextMenu destroys both the source and the copy.
      const forms::Hmenu copy = menus.CreatePopupMenu();
      CopyMenuItems(menus, info.subMenu, copy);
      info.subMenu = copy;
    }
    menus.InsertMenuItem(to, static_cast<std::uint32_t>(k), true, info);
  }
}

}  // namespace

// Mixes the 32 key bytes as four words. The multiplication after each word makes the order count,
// so swapping item and group normally gives another hash; the last shift folds high bits into the
// low ones.
std::size_t CTreeWindow::KeyHash::operator()(const NodeKey& key) const {
  std::uint64_t words[4];
  std::memcpy(words, key.item.bytes.data(), 16);
  std::memcpy(words + 2, key.group.bytes.data(), 16);
  std::uint64_t h = 0;
  for (std::uint64_t w : words) h = (h ^ w) * 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>(h ^ (h >> 29));
}

CTreeWindow::CTreeWindow(forms::Instance module, std::span<const NodeKindRow> kinds,
                         std::uint32_t styleBits, std::int32_t defaultMenu,
                         bool sorted)
    : module_(module),
      style_(forms::WS_CHILD | forms::WS_VISIBLE | (styleBits != 0 ? styleBits : kDefaultStyleBits)),
      defaultMenu_(defaultMenu),
      sort_(sorted ? forms::NativeTreeView::Compare(
                         [this](forms::LParam record1, forms::LParam record2, forms::LParam) {
                           return CompareNodes(record1, record2);
                         })
                   : forms::NativeTreeView::Compare()) {
  for (const NodeKindRow& given : kinds) {
    NodeKindRow row = given;
    // Replaces bitmap ids with positions in bitmaps_, storing a repeated id once: ids 10, 11, 10,
    // 12 become 0, 1, 0, 2. A later row of the same kind replaces the earlier one.
    for (std::int32_t& image : row.images) {
      auto seen = std::find(bitmaps_.begin(), bitmaps_.end(), image);
      if (seen == bitmaps_.end()) seen = bitmaps_.insert(bitmaps_.end(), image);
      image = static_cast<std::int32_t>(seen - bitmaps_.begin());
    }
    kinds_[row.kind] = row;
  }
  forms::Gdi& gdi = forms::Desktop::Instance().Graphics();
  images_ = gdi.ImageList_Create(16, 16, forms::ILC_COLOR8, static_cast<int>(bitmaps_.size()), 0);
  for (std::int32_t id : bitmaps_) {
    // A bitmap that cannot be loaded is left out, and the images after it move down.
    const std::optional<forms::Picture> picture = LoadBitmap(module_, id);
    if (!picture) continue;
    const forms::Hgdi bitmap = gdi.CreateBitmap(*picture);
    gdi.ImageList_Add(images_, bitmap, 0);
    // The image list holds its own copy of the picture, so the bitmap can go at once.
    gdi.DeleteObject(bitmap);
  }
}

CTreeWindow::~CTreeWindow() {
  ClearRecords();
  if (forms::Desktop* desktop = forms::Desktop::Live()) {
    desktop->Graphics().ImageList_RemoveAll(images_);
    desktop->Graphics().ImageList_Destroy(images_);
  }
  // The pane base destroys a window that is still there.
  window_ = paneWindow_;
}

forms::NativeTreeView* CTreeWindow::Control() const {
  // Null while there is no tree window. The methods use this to tell whether to change items as
  // well as records.
  return tree_ == 0 ? nullptr : Windows().ControlOf<forms::NativeTreeView>(tree_);
}

forms::Hwnd CTreeWindow::Create(forms::Hwnd parent, const forms::Rect& rect,
                                forms::Instance instance, const std::string&, bool clearRecords,
                                void* creationParameter) {
  forms::WindowManager& wm = Windows();
  RegisterPaneClass("TREEWINDOW", instance);
  const forms::Hwnd pane = wm.CreateWindowEx(
      forms::WS_EX_CLIENTEDGE | forms::WS_EX_NOPARENTNOTIFY, "TREEWINDOW", "", kPaneStyle,
      rect.left, rect.top, rect.Width(), rect.Height(), parent, 0, instance, creationParameter);
  if (pane == 0) return 0;
  // The pane's handle is kept twice: the destructor gives paneWindow_ back to window_ so that the
  // base destroys the right window.
  window_ = paneWindow_ = pane;
  forms::Rect client;
  wm.GetClientRect(pane, client);
  tree_ = wm.CreateWindowEx(0, "SysTreeView32", "", style_, 0, 0, client.Width(), client.Height(),
                            pane, 0, instance, nullptr);
  if (forms::NativeTreeView* control = Control()) control->SetImageList(images_);
  // Either starts empty or rebuilds the items from records that outlived an earlier window. States
  // are restored once the whole tree is in place, because an item without children cannot be
  // expanded.
  if (clearRecords) {
    ClearRecords();
  } else if (root_ != nullptr && Control() != nullptr) {
    ReinsertSubtree(*root_, forms::TVI_ROOT);
    RestoreStates();
  }
  wm.InvalidateRect(tree_);
  return pane;
}

bool CTreeWindow::Destroy() {
  // WM_DESTROY keeps the states and leaves the map.
  if (paneWindow_ != 0) Windows().DestroyWindow(paneWindow_);
  paneWindow_ = tree_ = 0;
  // The caches hold pointers, so they are emptied along with the window they served.
  ClearCaches();
  return CPaneWindow::Destroy();
}

CTreeWindow::Record* CTreeWindow::Lookup(const NodeKey& key) const {
  // A node is often looked up right after it was added (its image, its selection).
  if (current_ != nullptr && current_->item == key.item && current_->group == key.group)
    return current_;
  const auto found = records_.find(key);
  return found == records_.end() ? nullptr : const_cast<Record*>(&found->second);
}

// Remembers the last row found, which helps when many nodes of one kind follow each other. An
// unknown kind gives null, and callers must allow for it.
const NodeKindRow* CTreeWindow::KindRow(std::int32_t kind) {
  if (cachedKind_ != nullptr && cachedKind_->kind == kind) return cachedKind_;
  const auto found = kinds_.find(kind);
  if (found == kinds_.end()) return nullptr;
  return cachedKind_ = &found->second;
}

NodeKey CTreeWindow::CurrentKey() const {
  return current_ ? current_->Key() : NodeKey{};
}

bool CTreeWindow::AddNode(const NodeKey& key, const NodeKey& parent, std::int32_t kind,
                          const std::string& text, std::int32_t extra, bool sort) {
  return Add(key, parent, kind, text, extra, sort, false);
}

bool CTreeWindow::AddRootNode(const NodeKey& key, const NodeKey& parent, std::int32_t kind,
                              const std::string& text, std::int32_t extra, bool sort) {
  return Add(key, parent, kind, text, extra, sort, true);
}

// Adds a record and, when there is a control, its item. The first record, or one added as a root,
// gets no parent whatever parentKey says. The result is true even when the parent is unknown or
// the key is taken, so it does not tell whether a node was added.
bool CTreeWindow::Add(const NodeKey& key, const NodeKey& parentKey, std::int32_t kind,
                      const std::string& text, std::int32_t extra, bool sort, bool asRoot) {
  Record* parent = nullptr;
  // Read before the insertion below, after which the map is no longer empty.
  const bool first = records_.empty();
  if (!first && !asRoot) {
    // Siblings added in a row find their parent here without a search.
    if (cachedParent_ != nullptr && cachedParentKey_ == parentKey) {
      parent = cachedParent_;
    } else {
      parent = Lookup(parentKey);
      // A node whose parent is unknown is not added.
      if (parent == nullptr) return true;
      cachedParent_ = parent;
      cachedParentKey_ = parentKey;
    }
  }
  const auto [slot, added] = records_.try_emplace(key);
  if (!added) {
    // The key is taken: the node there stays as it is.
    current_ = &slot->second;
    return true;
  }
  Record& record = slot->second;
  record.item = key.item;
  record.group = key.group;
  record.kind = kind;
  record.extra = extra;
  record.parent = parent;
  if (parent) parent->children.push_back(&record);
  if (first || asRoot) {
    // The root's text is kept because ReinsertSubtree takes it from here; the other nodes get
    // theirs from NodeText.
    root_ = &record;
    rootText_ = text;
  }
  current_ = &record;
  if (Control() != nullptr)
    Insert(record, parent ? parent->handle : forms::TVI_ROOT, text);
  if (sort) SortChildren(parent);
  return true;
}

forms::HTreeItem CTreeWindow::Insert(Record& record, forms::HTreeItem parentItem,
                                     const std::string& text) {
  // A kind without a row falls back to image 0. Callers must have checked that there is a control.
  const NodeKindRow* row = KindRow(record.kind);
  const int image = row ? row->images[0] : 0;
  const int selected = row ? row->images[1] : 0;
  // Appended last; any order comes from a later sort. The record's address becomes the item's
  // param, which the notifications and the comparisons cast back.
  record.handle = Control()->InsertItem(tree_, parentItem, forms::TVI_LAST, text, image, selected,
                                        reinterpret_cast<forms::LParam>(&record));
  return record.handle;
}

void CTreeWindow::SortChildren(Record* parent) {
  forms::NativeTreeView* control = Control();
  if (control == nullptr || !sort_) return;
  control->SortChildren(parent ? parent->handle : forms::TVI_ROOT, sort_, 0);
}

// Items go before records, since a notification sent during the deletion may still carry a
// record's address. The whole subtree goes, and the caches are cleared because the remembered
// parent may be among the erased records.
bool CTreeWindow::RemoveNode(const NodeKey& key) {
  Record* record = Lookup(key);
  if (record == nullptr) return false;
  // The control deletes the items below the node with it.
  if (forms::NativeTreeView* control = Control(); control && record->handle != 0)
    control->DeleteItem(tree_, record->handle);
  ForgetSubtree(*record);
  ClearCaches();
  return true;
}

void CTreeWindow::ForgetSubtree(Record& record) {
  // Children first, each without unlinking from the list being walked.
  std::vector<Record*> stack(record.children.begin(), record.children.end());
  // The subtree is gathered before anything is erased, because erasing a record destroys the list
  // of children the walk needs. Only the top record has to be unlinked, as the parents of the
  // others go too.
  std::vector<Record*> doomed;
  while (!stack.empty()) {
    Record* r = stack.back();
    stack.pop_back();
    doomed.push_back(r);
    stack.insert(stack.end(), r->children.begin(), r->children.end());
  }
  Unlink(record);
  doomed.push_back(&record);
  for (Record* r : doomed) {
    if (r == current_) current_ = nullptr;
    if (r == root_) root_ = nullptr;
    records_.erase(r->Key());
  }
}

void CTreeWindow::Unlink(Record& record) {
  if (record.parent) std::erase(record.parent->children, &record);
  record.parent = nullptr;
}

bool CTreeWindow::RenameNode(const NodeKey& key, const std::string& text) {
  Record* record = Lookup(key);
  if (record == nullptr) return false;
  forms::NativeTreeView* control = Control();
  // Records hold no text, so without a control there is nothing to change; a rebuild asks NodeText
  // for it.
  if (control == nullptr) return true;
  control->SetItemText(record->handle, text);
  if (record->parent == nullptr) return false;
  SortChildren(record->parent);
  return true;
}

// Maps a state to one of the kind's images: 0 and 4 to the second, 1 and 3 to the third, 2 to the
// fourth. Without a control or a kind row the result is true before the state is looked at;
// otherwise an unknown state gives false.
bool CTreeWindow::SetNodeImage(const NodeKey& key, std::int32_t state) {
  Record* record = Lookup(key);
  if (record == nullptr) return false;
  forms::NativeTreeView* control = Control();
  const NodeKindRow* row = KindRow(record->kind);
  if (control == nullptr || row == nullptr) return true;
  int image = 0;
  switch (state) {
    case 0:
    case 4:
      image = row->images[1];
      break;
    case 1:
    case 3:
      image = row->images[2];
      break;
    case 2:
      image = row->images[3];
      break;
    case kImageUnchanged:
      return true;
    default:
      return false;
  }
  // The same image serves the normal and the selected look, so selecting the node does not change
  // its picture.
  control->SetItemImage(record->handle, image, image);
  return true;
}

bool CTreeWindow::SelectNode(const NodeKey& key) {
  forms::NativeTreeView* control = Control();
  Record* record = Lookup(key);
  if (control == nullptr || record == nullptr) return false;
  // current_ is not set here; it follows through TVN_SELCHANGED when the selection changes.
  control->SelectItem(tree_, record->handle);
  return true;
}

// Gives only the item half of the parent's key. An unknown node and a node without a parent both
// give kNoKey.
ole::Guid CTreeWindow::ParentKeyOf(const NodeKey& key) const {
  const Record* record = Lookup(key);
  return record && record->parent ? record->parent->item : kNoKey;
}

bool CTreeWindow::MoveNode(const NodeKey& key, const NodeKey& newParentKey) {
  Record* record = Lookup(key);
  Record* newParent = Lookup(newParentKey);
  if (record == nullptr || newParent == nullptr) return false;
  // Walks from the new parent to the top. Moving A below its own grandchild C meets C, B, then A,
  // and is refused; otherwise the links would form a loop and the recursive walks would not end.
  for (Record* up = newParent; up; up = up->parent)
    if (up == record) return false;  // not under itself
  forms::NativeTreeView* control = Control();
  if (control) {
    SaveStates();
    control->DeleteItem(tree_, record->handle);
  }
  // Relinked between the deletion and the reinsertion. The records survive the deletion of their
  // items, and ReinsertSubtree follows the children lists to give the whole subtree new handles.
  Unlink(*record);
  record->parent = newParent;
  newParent->children.push_back(record);
  ClearCaches();
  if (control) {
    ReinsertSubtree(*record, newParent->handle);
    SortChildren(newParent);
  }
  return true;
}

// Copies the expanded and selected flags out of the control. It must run while the handles are
// still valid; a record without an item gets state 0.
void CTreeWindow::SaveStates() {
  forms::NativeTreeView* control = Control();
  if (control == nullptr) return;
  for (auto& [key, record] : records_)
    record.savedState = record.handle ? control->ItemState(record.handle) : 0;
}

void CTreeWindow::ReinsertSubtree(Record& record, forms::HTreeItem parentItem) {
  forms::NativeTreeView* control = Control();
  std::string text;
  if (&record == root_) {
    text = rootText_;
  } else {
    NodeText(record.group, record.Key(), text);
  }
  // The parent goes in first because its new handle is what the children are inserted under.
  // Sorting waits until the children are in, as the comparison reads their texts through their
  // handles.
  Insert(record, parentItem, text);
  for (Record* child : record.children) ReinsertSubtree(*child, record.handle);
  // Siblings in text order.
  control->SortChildren(
      record.handle,
      [control](forms::LParam a, forms::LParam b, forms::LParam) {
        const auto* ra = reinterpret_cast<const Record*>(a);
        const auto* rb = reinterpret_cast<const Record*>(b);
        const std::string ta = control->ItemText(ra->handle), tb = control->ItemText(rb->handle);
        return ta < tb ? -1 : (tb < ta ? 1 : 0);
      },
      0);
}

void CTreeWindow::RestoreStates() {
  forms::NativeTreeView* control = Control();
  // The selection is made after the loop, when the expansions are done, and for one record at
  // most.
  Record* selected = nullptr;
  for (auto& [key, record] : records_) {
    if (record.handle == 0) continue;
    if (record.savedState & forms::TVIS_EXPANDED)
      control->Expand(record.handle, forms::TVE_EXPAND);
    if (record.savedState & forms::TVIS_SELECTED) selected = &record;
  }
  if (selected) control->SelectItem(tree_, selected->handle);
}

// Pointers into the map must go together with its contents. No items are deleted here, so a
// control that still holds some would keep params to erased records.
void CTreeWindow::ClearRecords() {
  records_.clear();
  root_ = current_ = nullptr;
  rootText_.clear();
  ClearCaches();
}

void CTreeWindow::ClearCaches() {
  cachedParent_ = nullptr;
  cachedParentKey_ = NodeKey{};
  cachedKind_ = nullptr;
}

// Kind decides first, the lower number in front, so kind 2 comes before kind 5 whatever else the
// nodes hold. Only nodes of one kind reach Compare, which gets a null parent for nodes at the top.
std::int32_t CTreeWindow::CompareNodes(forms::LParam record1, forms::LParam record2) {
  const auto* a = reinterpret_cast<const Record*>(record1);
  const auto* b = reinterpret_cast<const Record*>(record2);
  if (a == nullptr || b == nullptr) return 0;
  if (a->kind != b->kind) return a->kind < b->kind ? -1 : 1;
  const NodeKey parent = a->parent ? a->parent->Key() : NodeKey{};
  return Compare(a->extra, b->extra, a->group, a->parent ? &parent : nullptr, a->Key(), b->Key());
}

std::int32_t CTreeWindow::ShowContextMenu(std::int32_t menuId, std::uint32_t flags, std::int32_t x,
                                          std::int32_t y) {
  forms::NativeMenus& menus = forms::Desktop::Instance().Menus();
  // The popup is made before the resource is looked for; if there is none, it stays empty. Both
  // menus are destroyed here, after the choice is known.
  const forms::Hmenu popup = menus.CreatePopupMenu();
  // The resource loaded, then its items copied into the popup one by one.
  forms::Hmenu loaded = 0;
  if (const auto resource = LoadMenuResource(module_, menuId)) {
    loaded = menus.LoadMenuIndirect(*resource);
    CopyMenuItems(menus, loaded, popup);
  }
  const std::int32_t chosen = menus.TrackPopupMenu(popup, flags, x, y, tree_);
  menus.DestroyMenu(popup);
  if (loaded) menus.DestroyMenu(loaded);
  return chosen;
}

// Leaves the cursor's position in the tree's client coordinates in point, also when no item is
// hit. The result is 0 for a miss or a missing control, so a nonzero hit means the control exists.
forms::HTreeItem CTreeWindow::HitAtCursor(forms::Point& point) const {
  forms::WindowManager& wm = Windows();
  wm.GetCursorPos(point);
  wm.ScreenToClient(tree_, point);
  const forms::NativeTreeView* control = Control();
  return control ? control->HitTest(point) : 0;
}

forms::LResult CTreeWindow::OnNotify(const forms::NotifyHeader& header, forms::Hwnd hwnd,
                                     std::uint32_t msg, forms::WParam wParam,
                                     forms::LParam lParam) {
  forms::WindowManager& wm = Windows();
  forms::NativeTreeView* control = Control();
  switch (header.code) {
    case forms::TVN_SELCHANGED: {
      const auto& change = reinterpret_cast<const forms::TreeViewNotify&>(header);
      auto* record = reinterpret_cast<Record*>(change.itemNew.param);
      // Set before the handler runs, so CurrentKey already gives the new node there. It becomes
      // null when nothing is selected.
      current_ = record;
      OnSelectionChanged(record ? record->Key() : NodeKey{});
      break;
    }
    case forms::NM_RCLICK: {
      forms::Point point;
      const forms::HTreeItem hit = HitAtCursor(point);
      const Record* record = nullptr;
      std::int32_t menu = defaultMenu_;
      // On an item the menu opens at the label's top left corner and follows the node's kind. On
      // empty space it opens at the cursor with the default menu, which also serves a kind without
      // a row. Menu 0 means that none is shown.
      if (hit != 0) {
        record = reinterpret_cast<const Record*>(control->ItemParam(hit));
        forms::Rect label;
        control->ItemRect(tree_, hit, true, label);
        point = {label.left, label.top};
        const NodeKindRow* row = record ? KindRow(record->kind) : nullptr;
        if (row) menu = row->menu;
      }
      if (menu != 0) {
        wm.ClientToScreen(tree_, point);
        // Copied before the menu opens: messages are handled while it is up, and the record may be
        // gone when it closes.
        const NodeKey key = record ? record->Key() : NodeKey{};
        const std::int32_t command = ShowContextMenu(menu, kMenuFlags, point.x, point.y);
        if (command != 0) OnContextCommand(key, command, hit);
      }
      break;
    }
    case forms::NM_DBLCLK: {
      forms::Point point;
      const forms::HTreeItem hit = HitAtCursor(point);
      const auto* record = hit ? reinterpret_cast<const Record*>(control->ItemParam(hit)) : nullptr;
      OnDoubleClick(record ? record->Key() : NodeKey{});
      // Handled: the control neither expands nor collapses the item.
      return 1;
    }
    default:
      break;
  }
  return CPaneWindow::WindowProc(hwnd, msg, wParam, lParam);
}

forms::LResult CTreeWindow::WindowProc(forms::Hwnd hwnd, std::uint32_t msg, forms::WParam wParam,
                                       forms::LParam lParam) {
  switch (msg) {
    case forms::WM_CREATE:
      OnCreated();
      break;
    case forms::WM_DESTROY:
      // The window goes, also when its parent takes it along: the items'
      // states are kept.
      if (hwnd == paneWindow_) {
        // The order matters: the states are read through the tree and the handles, so both are
        // cleared only afterwards. On WM_DESTROY the child tree window still exists. Zeroed
        // handles mark the records as having no items until the next Create.
        SaveStates();
        for (auto& [key, record] : records_) record.handle = 0;
        paneWindow_ = 0;
      }
      tree_ = 0;
      ClearCaches();
      break;
    case forms::WM_SIZE:
      OnSizeChanged();
      break;
    case forms::WM_CLOSE:
      // A true answer means the request is dealt with; otherwise default processing destroys the
      // window.
      if (OnCloseRequested()) return 0;
      break;
    case forms::WM_ERASEBKGND:
      return 0;
    case forms::WM_SHOWWINDOW:
      // A nonzero wParam means the window is being shown, not hidden.
      if (wParam != 0) OnShown(CurrentKey());
      break;
    case forms::WM_NOTIFY: {
      const auto* header = reinterpret_cast<const forms::NotifyHeader*>(lParam);
      // Only notices from the pane's own tree are handled, as the casts in OnNotify rely on its
      // item params being records.
      if (header && tree_ != 0 && header->hwndFrom == tree_)
        return OnNotify(*header, hwnd, msg, wParam, lParam);
      break;
    }
    default:
      break;
  }
  return CPaneWindow::WindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace panely
