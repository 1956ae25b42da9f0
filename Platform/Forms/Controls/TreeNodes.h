// The Nodes collection of a tree view: adds nodes relative to others,
// finds them by 1-based index or by key, removes them with their
// descendants. Keys are unique (letter case counts) and not numbers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Automation/Variant.h"
#include "Forms/Controls/TreeNode.h"

namespace forms {

enum TreeRelationship : std::int16_t {
  tvwFirst = 0,
  tvwLast = 1,
  tvwNext = 2,
  tvwPrevious = 3,
  tvwChild = 4,
};

class TreeNodes {
 public:
  explicit TreeNodes(TreeNodeHost& tree) : tree_(tree) {}
  ~TreeNodes();

  // Adds a node. `relative` is a node, its key or its index, or empty for a
  // root node (which goes last among the roots whatever the relationship).
  // Raises 35601 when the relative does not exist, 35602 for a key already
  // used, 35603 for a key that reads as a number.
  TreeNode& Add(const ole::Variant& relative, std::int16_t relationship, std::string_view key,
                std::string_view text);
  TreeNode& Add(TreeNode* relative, std::int16_t relationship, std::string_view key,
                std::string_view text);
  void Remove(const ole::Variant& indexOrKey);
  void Clear();
  std::int32_t Count() const { return static_cast<std::int32_t>(nodes_.size()); }
  TreeNode& Item(const ole::Variant& indexOrKey) const;  // raises 35601
  TreeNode* Find(std::string_view key) const;            // nullptr when absent
  std::int32_t IndexOf(const TreeNode& node) const;      // 1-based, 0 when not here
  std::shared_ptr<TreeNode> Shared(const TreeNode& node) const;
  // Root nodes in order.
  const std::vector<TreeNode*>& Roots() const { return roots_; }
  // Every node in display order (depth first).
  std::vector<TreeNode*> InDisplayOrder() const;

 private:
  void Detach(TreeNode& node);
  std::vector<TreeNode*>& SiblingsOf(TreeNode& node);

  TreeNodeHost& tree_;
  std::vector<std::shared_ptr<TreeNode>> nodes_;  // in the order added
  std::vector<TreeNode*> roots_;
};

}  // namespace forms
