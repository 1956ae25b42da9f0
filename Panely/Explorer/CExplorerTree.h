// CExplorerTree: the Project Explorer's tree pane. It passes the pane's
// reports (selection, becoming visible, double clicks, picked context
// commands) to the explorer that owns it, and keeps its control as large as
// its window.
#pragma once

#include "Panely/Explorer/IExplorerTreeOwner.h"
#include "Panely/Panes/CTreeWindow.h"

namespace panely {

class CExplorerTree : public CTreeWindow {
 public:
  // The explorer's trees: the node-kind table, style bits 0x27 (buttons,
  // lines, lines at root, selection always shown), no default menu, and
  // sorted.
  CExplorerTree(forms::Instance module, IExplorerTreeOwner* owner);

 protected:
  void OnSelectionChanged(const NodeKey& key) override;
  void OnDoubleClick(const NodeKey& key) override;
  void OnContextCommand(const NodeKey& key, std::int32_t command, forms::HTreeItem item) override;
  void OnSizeChanged() override;
  void OnShown(const NodeKey& key) override;

 private:
  IExplorerTreeOwner* owner_;  // not owned; null reports to nobody
};

}  // namespace panely
