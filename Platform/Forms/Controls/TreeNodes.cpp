/*
 * Owns the nodes of a tree and keeps their lists in step. nodes_ holds them in the order added,
 * which gives the 1-based index, while roots_ and each node's children_ hold the order shown.
 * Removal reports a node to the tree through NodeRemoved and then nulls its tree_, the mark that
 * Alive and the final erase in Remove rely on.
 */
#include "Forms/Controls/TreeNodes.h"

#include <algorithm>
#include <functional>

#include "Automation/Locale.h"
#include "Forms/Common/ToolkitErrors.h"

namespace forms {

namespace {
[[noreturn]] void RaiseNotFound(const char* source) {
  ole::Raise(err::kElementNotFound, source, "Element not found");
}
}  // namespace

TreeNodes::~TreeNodes() {
  // Nodes are shared and may outlive the collection; a null tree_ makes them raise instead of
  // following a pointer to a tree that is gone.
  for (const auto& node : nodes_) node->tree_ = nullptr;
}

TreeNode* TreeNodes::Find(std::string_view key) const {
  // Nodes may have no key, so an empty search would otherwise match the first of those.
  if (key.empty()) return nullptr;
  for (const auto& node : nodes_)
    if (node->key_ == key) return node.get();
  return nullptr;
}

std::int32_t TreeNodes::IndexOf(const TreeNode& node) const {
  for (std::size_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i].get() == &node) return static_cast<std::int32_t>(i + 1);
  return 0;
}

std::shared_ptr<TreeNode> TreeNodes::Shared(const TreeNode& node) const {
  const std::int32_t index = IndexOf(node);
  return index ? nodes_[static_cast<std::size_t>(index - 1)] : nullptr;
}

TreeNode& TreeNodes::Item(const ole::Variant& indexOrKey) const {
  // A string is always a key, never a position: "2" is not found, since Add refuses numeric keys,
  // while the number 2 gives the second node added.
  if (indexOrKey.IsString()) {
    if (TreeNode* node = Find(*indexOrKey.StringIf())) return *node;
    RaiseNotFound("forms::TreeNodes::Item");
  }
  const std::int32_t index = indexOrKey.ToInt32();
  if (index < 1 || index > Count()) RaiseNotFound("forms::TreeNodes::Item");
  return *nodes_[static_cast<std::size_t>(index - 1)];
}

std::vector<TreeNode*>& TreeNodes::SiblingsOf(TreeNode& node) {
  return node.parent_ ? node.parent_->children_ : roots_;
}

TreeNode& TreeNodes::Add(const ole::Variant& relative, std::int16_t relationship,
                         std::string_view key, std::string_view text) {
  TreeNode* rel = nullptr;
  if (relative.IsObject()) {
    rel = dynamic_cast<TreeNode*>(relative.ToObject().get());
    // The cast gives null for other kinds of object. The tree test also turns away removed nodes,
    // whose tree_ is null.
    if (!rel || rel->tree_ != &tree_) RaiseNotFound("forms::TreeNodes::Add");
  } else if (!relative.IsEmpty() && !relative.IsMissing() &&
             !(relative.IsString() && relative.StringIf()->empty())) {
    rel = &Item(relative);
  }
  return Add(rel, relationship, key, text);
}

TreeNode& TreeNodes::Add(TreeNode* relative, std::int16_t relationship, std::string_view key,
                         std::string_view text) {
  // All checks run before the node is created, so a refused Add changes nothing. The relationship
  // must be in range even for a root, where it is otherwise ignored.
  if (relationship < tvwFirst || relationship > tvwChild)
    ole::Raise(err::kInvalidPropertyValue, "forms::TreeNodes::Add", "Invalid property value");
  if (!key.empty() && Find(key))
    ole::Raise(err::kKeyNotUnique, "forms::TreeNodes::Add", "Key is not unique in collection");
  if (!key.empty() && ole::ParseNumber(key, ole::Locale::Invariant()))
    ole::Raise(err::kInvalidKey, "forms::TreeNodes::Add", "Invalid key");
  auto node = std::make_shared<TreeNode>(&tree_, std::string(key), std::string(text));
  TreeNode* raw = node.get();
  if (!relative) {
    roots_.push_back(raw);
  } else if (relationship == tvwChild) {
    raw->parent_ = relative;
    relative->children_.push_back(raw);
  } else {
    raw->parent_ = relative->parent_;
    // With siblings A, B, C and B as the relative, tvwNext gives A, B, X, C and tvwPrevious, the
    // default case, gives A, X, B, C.
    std::vector<TreeNode*>& list = SiblingsOf(*relative);
    auto at = std::find(list.begin(), list.end(), relative);
    switch (relationship) {
      case tvwFirst:
        list.insert(list.begin(), raw);
        break;
      case tvwLast:
        list.push_back(raw);
        break;
      case tvwNext:
        list.insert(at + 1, raw);
        break;
      default:
        list.insert(at, raw);
        break;
    }
  }
  // Wherever the node is shown, its index is the new Count.
  nodes_.push_back(std::move(node));
  return *raw;
}

void TreeNodes::Detach(TreeNode& node) {
  // Walks a copy, because each child erases itself from node.children_ as it is detached.
  for (TreeNode* child : std::vector<TreeNode*>(node.children_)) Detach(*child);
  tree_.NodeRemoved(node);
  // Must precede clearing parent_, which decides the list to erase from.
  std::erase(SiblingsOf(node), &node);
  node.tree_ = nullptr;
  node.parent_ = nullptr;
  node.children_.clear();
}

void TreeNodes::Remove(const ole::Variant& indexOrKey) {
  TreeNode& node = Item(indexOrKey);
  const std::shared_ptr<TreeNode> keep = Shared(node);
  Detach(node);
  // Drops the whole subtree in one pass and closes the gaps: removing node 2 with its child 4 out
  // of five turns nodes 3 and 5 into 2 and 3.
  std::erase_if(nodes_, [](const std::shared_ptr<TreeNode>& n) { return n->tree_ == nullptr; });
}

void TreeNodes::Clear() {
  for (const auto& node : nodes_) {
    tree_.NodeRemoved(*node);
    node->tree_ = nullptr;
    node->parent_ = nullptr;
    node->children_.clear();
  }
  nodes_.clear();
  roots_.clear();
}

std::vector<TreeNode*> TreeNodes::InDisplayOrder() const {
  std::vector<TreeNode*> order;
  std::function<void(const std::vector<TreeNode*>&)> walk =
      [&](const std::vector<TreeNode*>& list) {
        for (TreeNode* n : list) {
          order.push_back(n);
          walk(n->children_);
        }
      };
  walk(roots_);
  return order;
}

}  // namespace forms
