// What the nodes of a tree view and their Nodes collection ask of the tree
// that holds them: its selection, a node's place among the nodes and the
// roots, and word that a node is going away. The tree view implements it, so
// that the nodes, which the tree view holds, do not include it.
#pragma once

#include <cstdint>
#include <vector>

namespace forms {

class TreeNode;

class TreeNodeHost {
 public:
  virtual ~TreeNodeHost() = default;
  virtual TreeNode* SelectedItem() const = 0;
  virtual void SelectedItem(TreeNode* node) = 0;
  virtual std::int32_t NodeIndex(const TreeNode& node) const = 0;  // 1-based, Nodes order
  virtual const std::vector<TreeNode*>& RootNodes() const = 0;
  virtual void NodeRemoved(TreeNode& node) = 0;
};

}  // namespace forms
