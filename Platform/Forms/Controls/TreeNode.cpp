/*
 * Implements a node that keeps its own text, marks and links but asks its tree, through
 * TreeNodeHost, for the selection, its index and the list of roots. A null tree_ marks a removed
 * node: someone still holding it can read stored values such as the text, while the setters and
 * navigation defined here raise through Alive. The parent and child links are raw pointers that
 * TreeNodes maintains.
 */
#include "Forms/Controls/TreeNode.h"

#include <algorithm>

#include "Forms/Common/ToolkitErrors.h"

namespace forms {

void TreeNode::Alive(const char* source) const {
  if (!tree_) ole::Raise(err::kInvalidObject, source, "Control has been deleted");
}

void TreeNode::Text(std::string_view text) {
  Alive("forms::TreeNode::Text");
  text_ = std::string(text);
}

void TreeNode::Checked(bool on) {
  Alive("forms::TreeNode::Checked");
  checked_ = on;
}

void TreeNode::Expanded(bool on) {
  Alive("forms::TreeNode::Expanded");
  expanded_ = on;
}

void TreeNode::Bold(bool on) {
  Alive("forms::TreeNode::Bold");
  bold_ = on;
}

void TreeNode::BackColor(Color c) {
  Alive("forms::TreeNode::BackColor");
  backColor_ = c;
}

void TreeNode::ForeColor(Color c) {
  Alive("forms::TreeNode::ForeColor");
  foreColor_ = c;
}

// Does not go through Alive, so a removed node simply answers false.
bool TreeNode::Selected() const { return tree_ && tree_->SelectedItem() == this; }

void TreeNode::Selected(bool on) {
  Alive("forms::TreeNode::Selected");
  // Switching off clears the tree's selection only if this node holds it; otherwise another node
  // would lose its selection.
  if (on)
    tree_->SelectedItem(this);
  else if (Selected())
    tree_->SelectedItem(nullptr);
}

std::int32_t TreeNode::Index() const {
  Alive("forms::TreeNode::Index");
  return tree_->NodeIndex(*this);
}

// Roots have no parent, so the tree supplies their list. This follows tree_ without a check, which
// is why callers run Alive first.
const std::vector<TreeNode*>& TreeNode::Siblings() const {
  return parent_ ? parent_->children_ : tree_->RootNodes();
}

TreeNode* TreeNode::Next() const {
  Alive("forms::TreeNode::Next");
  const auto& list = Siblings();
  auto it = std::find(list.begin(), list.end(), this);
  // The end test must come first, because it + 1 is valid only for a found element. The last
  // sibling answers null.
  return it == list.end() || it + 1 == list.end() ? nullptr : *(it + 1);
}

TreeNode* TreeNode::Previous() const {
  Alive("forms::TreeNode::Previous");
  const auto& list = Siblings();
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() || it == list.begin() ? nullptr : *(it - 1);
}

TreeNode* TreeNode::FirstSibling() const {
  Alive("forms::TreeNode::FirstSibling");
  // A node in a tree is in its own sibling list, so the list is not empty; an only child answers
  // itself.
  return Siblings().front();
}

TreeNode* TreeNode::LastSibling() const {
  Alive("forms::TreeNode::LastSibling");
  return Siblings().back();
}

TreeNode* TreeNode::Root() const {
  Alive("forms::TreeNode::Root");
  const TreeNode* node = this;
  while (node->parent_) node = node->parent_;
  return const_cast<TreeNode*>(node);
}

std::string TreeNode::FullPath() const {
  Alive("forms::TreeNode::FullPath");
  // Recurses up to the root: "c" under "b" under "a" gives a\b\c.
  return parent_ ? parent_->FullPath() + "\\" + text_ : text_;
}

bool TreeNode::Visible() const {
  // The node's own expansion does not count, so a root in a tree is visible even when collapsed.
  for (const TreeNode* up = parent_; up; up = up->parent_)
    if (!up->expanded_) return false;
  return tree_ != nullptr;
}

bool TreeNode::EnsureVisible() {
  Alive("forms::TreeNode::EnsureVisible");
  bool changed = false;
  for (TreeNode* up = parent_; up; up = up->parent_) {
    // Has to read the flag before the next statement overwrites it.
    changed = changed || !up->expanded_;
    up->expanded_ = true;
  }
  return changed;
}

void TreeNode::BuildDispatchTable(ole::DispatchTable<TreeNode>& t) {
  using ole::Variant;
  using Args = std::span<Variant>;
  t.Property("Key", [](TreeNode& n, Args) { return Variant(n.Key()); });
  t.Property(
      "Text", [](TreeNode& n, Args) { return Variant(n.Text()); },
      [](TreeNode& n, Args, const Variant& v) { n.Text(v.ToText()); }, ole::kDispIdValue);
  t.Property(
      "Checked", [](TreeNode& n, Args) { return Variant(n.Checked()); },
      [](TreeNode& n, Args, const Variant& v) { n.Checked(v.ToBool()); });
  t.Property(
      "Expanded", [](TreeNode& n, Args) { return Variant(n.Expanded()); },
      [](TreeNode& n, Args, const Variant& v) { n.Expanded(v.ToBool()); });
  t.Property("Children", [](TreeNode& n, Args) { return Variant(n.Children()); });
  t.Property("Index", [](TreeNode& n, Args) { return Variant(n.Index()); });
}

}  // namespace forms
