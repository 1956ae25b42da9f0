// CTreeWindow: a pane that wraps a tree control ("SysTreeView32") in a
// window of its own class "TREEWINDOW" and keeps a record for every node:
// its key pair (group key, item key), its kind, its parent and its item in
// the control. Callers work with keys only; the pane gives every node the
// images of its kind, shows the context menu of the node's kind on a right
// click and reports selection, double clicks, chosen menu commands and
// becoming visible through its virtual operations. A sorted pane has its
// control sort a node's children with CompareNodes.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <span>
#include <string>
#include <vector>

#include "Automation/Guid.h"
#include "Forms/Windowing/Gdi.h"
#include "Forms/Native/NativeTreeView.h"
#include "Panely/Panes/CPaneWindow.h"

namespace panely {

// A node's keys. The Project Explorer gives both the same GUID.
struct NodeKey {
  ole::Guid group;
  ole::Guid item;
  static NodeKey Of(const ole::Guid& key) { return {key, key}; }
  bool operator==(const NodeKey&) const = default;
};

// A row of a kind table: the kind, its four images and its context menu.
struct NodeKindRow {
  std::int32_t kind = 0;
  std::int32_t images[4] = {0, 0, 0, 0};  // bitmap ids in a table given, image indexes once kept
  std::int32_t menu = 0;                  // 0: none
};

// The images a state gives (both the normal and the selected image).
enum NodeImageState : std::int32_t { kImageUnchanged = -1 };

class CTreeWindow : public CPaneWindow {
 public:
  // The control's style: WS_CHILD | WS_VISIBLE and the style bits (0x2F
  // when none are given). Every bitmap number of the rows gets the next
  // image index from 0, in row order and column order.
  CTreeWindow(forms::Instance module, std::span<const NodeKindRow> kinds, std::uint32_t styleBits,
              std::int32_t defaultMenu, bool sorted);
  ~CTreeWindow() override;

  // The pane base's creation is not how a tree pane is made: answers true.
  bool Create(forms::Hwnd, forms::Instance, const std::string&, const std::string&,
              std::int32_t) override {
    return true;
  }
  // Makes the pane window and the control on the rectangle; answers the pane
  // window, or 0. Records kept from an earlier window get their items again
  // unless told to clear them.
  forms::Hwnd Create(forms::Hwnd parent, const forms::Rect& rect, forms::Instance instance,
                     const std::string& caption, bool clearRecords, void* creationParameter);
  forms::LResult WindowProc(forms::Hwnd hwnd, std::uint32_t msg, forms::WParam wParam,
                            forms::LParam lParam) override;
  // Records each item's state and destroys the window;
  // the records stay.
  bool Destroy() override;

  // Node operations. A node whose parent is unknown is not added (true).
  bool AddNode(const NodeKey& key, const NodeKey& parent, std::int32_t kind,
               const std::string& text, std::int32_t extra = 0, bool sort = false);
  bool AddRootNode(const NodeKey& key, const NodeKey& parent, std::int32_t kind,
                   const std::string& text, std::int32_t extra = 0, bool sort = false);
  bool RemoveNode(const NodeKey& key);
  bool RenameNode(const NodeKey& key, const std::string& text);
  // State 0 or 4: the selected image; 1 or 3: the third; 2: the fourth; -1:
  // no change; any other state answers false.
  bool SetNodeImage(const NodeKey& key, std::int32_t state);
  bool SelectNode(const NodeKey& key);
  // The item key of the node's parent; all zero for an unknown node or a root.
  ole::Guid ParentKeyOf(const NodeKey& key) const;
  // Moves a node with its descendants under another parent.
  virtual bool MoveNode(const NodeKey& key, const NodeKey& newParent);

  forms::Hwnd TreeControl() const { return tree_; }
  forms::Hgdi Images() const { return images_; }
  bool HasNode(const NodeKey& key) const { return Lookup(key) != nullptr; }
  // The keys of the node last selected or added; all zero when none.
  NodeKey CurrentKey() const;

  // Compares two nodes by kind, then by the pane's own comparison; 0 when
  // either is missing.
  std::int32_t CompareNodes(forms::LParam record1, forms::LParam record2);

 protected:
  // What the pane reports; the base does nothing.
  virtual void OnSelectionChanged(const NodeKey&) {}
  virtual void OnDoubleClick(const NodeKey&) {}
  virtual void OnContextCommand(const NodeKey&, std::int32_t /*command*/,
                                forms::HTreeItem /*item*/) {}
  virtual void OnSizeChanged() {}
  virtual void OnShown(const NodeKey&) {}
  virtual void OnCreated() {}
  virtual bool OnCloseRequested() { return false; }
  virtual std::int32_t Compare(std::int32_t /*extra1*/, std::int32_t /*extra2*/,
                               const ole::Guid& /*group1*/, const NodeKey* /*parent1*/,
                               const NodeKey& /*record1*/, const NodeKey& /*record2*/) {
    return 0;
  }
  // The text a node gets when its item is made again; the base has none.
  virtual bool NodeText(const ole::Guid& /*group*/, const NodeKey& /*record*/,
                        std::string& /*text*/) {
    return true;
  }

  // The menu's command (0 for none), shown at a screen point, owned by the control.
  std::int32_t ShowContextMenu(std::int32_t menuId, std::uint32_t flags, std::int32_t x,
                               std::int32_t y);

  forms::Hwnd paneWindow_ = 0;
  forms::Hwnd tree_ = 0;

 private:
  struct Record {
    ole::Guid item;
    ole::Guid group;
    std::int32_t kind = 0;
    forms::HTreeItem handle = 0;
    std::int32_t extra = 0;
    std::uint32_t savedState = 0;
    Record* parent = nullptr;
    std::vector<Record*> children;  // in the order they were added
    NodeKey Key() const { return {group, item}; }
  };
  // Keys are hashed: a datasheet's thousands of components go in and are
  // found without the cost of an ordered search growing with the tree.
  struct KeyHash {
    std::size_t operator()(const NodeKey& key) const;
  };

  bool Add(const NodeKey& key, const NodeKey& parent, std::int32_t kind, const std::string& text,
           std::int32_t extra, bool sort, bool asRoot);
  Record* Lookup(const NodeKey& key) const;
  const NodeKindRow* KindRow(std::int32_t kind);
  forms::NativeTreeView* Control() const;
  forms::HTreeItem Insert(Record& record, forms::HTreeItem parentItem, const std::string& text);
  void SortChildren(Record* parent);
  void ForgetSubtree(Record& record);
  void Unlink(Record& record);
  void SaveStates();
  void ReinsertSubtree(Record& record, forms::HTreeItem parentItem);
  void RestoreStates();
  void ClearRecords();
  void ClearCaches();
  // The item under the cursor (0 for none); the point in the control's coordinates.
  forms::HTreeItem HitAtCursor(forms::Point& point) const;
  forms::LResult OnNotify(const forms::NotifyHeader& header, forms::Hwnd hwnd, std::uint32_t msg,
                          forms::WParam wParam, forms::LParam lParam);

  forms::Instance module_;
  std::uint32_t style_;
  std::int32_t defaultMenu_;
  forms::NativeTreeView::Compare sort_;  // CompareNodes when sorted, empty otherwise
  std::map<std::int32_t, NodeKindRow> kinds_;  // images as indexes
  std::vector<std::int32_t> bitmaps_;          // bitmap id of each image index
  forms::Hgdi images_ = 0;

  // The records by key; a record keeps its place while it is in the map
  // (its item parameter and its children point at it).
  std::unordered_map<NodeKey, Record, KeyHash> records_;
  Record* root_ = nullptr;  // the node that went in first, the root of the items made again
  std::string rootText_;
  Record* current_ = nullptr;
  // The last parent and the last kind row looked up: many siblings go in under one parent.
  NodeKey cachedParentKey_{};
  Record* cachedParent_ = nullptr;
  const NodeKindRow* cachedKind_ = nullptr;
};

}  // namespace panely
