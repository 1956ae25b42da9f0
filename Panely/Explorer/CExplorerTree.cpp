/*
 * Hands the pane's reports to the owner, passing on only the item part of the node key, and fits
 * the tree control to the pane when its size changes.
 */
#include "Panely/Explorer/CExplorerTree.h"

#include "Forms/Core/Desktop.h"
#include "Panely/Explorer/NodeKindTable.h"

namespace panely {

CExplorerTree::CExplorerTree(forms::Instance module, IExplorerTreeOwner* owner)
    : CTreeWindow(module, NodeKindTable(), 0x27, 0, true), owner_(owner) {}

void CExplorerTree::OnSelectionChanged(const NodeKey& key) {
  if (owner_) owner_->TreeSelectionChanged(key.item);
}

void CExplorerTree::OnShown(const NodeKey& key) {
  if (owner_) owner_->TreeShown(key.item);
}

void CExplorerTree::OnDoubleClick(const NodeKey& key) {
  if (owner_) owner_->TreeDoubleClick(key.item);
}

void CExplorerTree::OnContextCommand(const NodeKey& key, std::int32_t command, forms::HTreeItem) {
  if (owner_) owner_->TreeContextCommand(key.item, command);
}

void CExplorerTree::OnSizeChanged() {
  // Both windows must exist before they can be measured.
  if (paneWindow_ == 0 || tree_ == 0) return;
  forms::WindowManager& wm = forms::Desktop::Instance().Windows();
  forms::Rect client, control;
  wm.GetClientRect(paneWindow_, client);
  wm.GetClientRect(tree_, control);
  // A control that already fits is left alone, which spares a needless SetWindowPos.
  if (control.Width() == client.Width() && control.Height() == client.Height()) return;
  // The flags keep activation and stacking order unchanged.
  wm.SetWindowPos(tree_, 0, client.left, 0, client.Width(), client.Height(),
                  forms::SWP_NOACTIVATE | forms::SWP_NOZORDER);
}

}  // namespace panely
