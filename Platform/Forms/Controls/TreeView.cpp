/*
 * Joins a node collection to a form control and acts as the host its nodes call back. A person's
 * action first passes RequireNode, which checks that the tree takes input and the node is shown,
 * then asks for the focus. The action goes on only if the focus arrived, and changes state before
 * raising its event, so handlers see the new state. The node setters used by code skip this path
 * and raise nothing.
 */
#include "Forms/Controls/TreeView.h"

#include "Forms/Common/Quote.h"
#include "Forms/Common/ToolkitErrors.h"
#include "Forms/Core/Form.h"

namespace forms {

TreeView::TreeView(std::string name, std::int16_t index)
    : DispatchControl(std::move(name), index), nodes_(*this) {
  BackColor(kSysWindowBackground);
  ForeColor(kSysWindowText);
}

void TreeView::SelectedItem(TreeNode* node) {
  // Null is accepted and clears the selection. A removed node fails like one from another tree,
  // since its Tree() is null.
  if (node && node->Tree() != this)
    ole::Raise(err::kInvalidPropertyValue, "forms::TreeView::SelectedItem",
               "Invalid property value");
  selected_ = node;
}

void TreeView::NodeRemoved(TreeNode& node) {
  // selected_ is a raw pointer and would dangle otherwise. The collection reports each node of a
  // removed subtree, so a selected descendant is cleared too.
  if (selected_ == &node) selected_ = nullptr;
}

void TreeView::RequireNode(TreeNode& node, std::string_view action) {
  RequireUsable(action);
  // A node under a collapsed ancestor cannot be acted on until that ancestor is expanded.
  if (node.Tree() != this || !node.Visible())
    ole::Raise(err::kRefused, "forms::TreeView",
               "The node " + Quote(node.Text()) + " of '" + QualifiedName() + "' is not shown");
  Parent()->Focus(this);
}

void TreeView::UserClickNode(TreeNode& node) {
  RequireNode(node, "click a node of");
  if (!HasFocus()) return;
  selected_ = &node;
  NodeClick.Raise(node);
  Click.Raise();
}

void TreeView::UserCheck(TreeNode& node) {
  if (!checkboxes_)
    ole::Raise(err::kRefused, "forms::TreeView", "'" + QualifiedName() + "' has no check boxes");
  RequireNode(node, "check a node of");
  if (!HasFocus()) return;
  // A NodeCheck handler may remove this node; the shared pointer keeps it alive until the call
  // returns.
  const std::shared_ptr<TreeNode> keep = nodes_.Shared(node);
  node.Checked(!node.Checked());
  NodeCheck.Raise(node);
}

void TreeView::Toggle(TreeNode& node) {
  // A node without children has nothing to open, so neither Expand nor Collapse is raised.
  if (node.Children() == 0) return;
  const std::shared_ptr<TreeNode> keep = nodes_.Shared(node);
  if (node.Expanded()) {
    node.Expanded(false);
    Collapse.Raise(node);
  } else {
    node.Expanded(true);
    Expand.Raise(node);
  }
}

// For a node with children the events come as NodeClick, Click, Expand or Collapse, then DblClick.
// A leaf skips the toggle but still gets DblClick.
void TreeView::UserDblClickNode(TreeNode& node) {
  UserClickNode(node);
  if (!HasFocus() || node.IsRemoved()) return;
  Toggle(node);
  DblClick.Raise();
}

void TreeView::UserExpand(TreeNode& node) {
  RequireNode(node, "expand a node of");
  // Toggle flips the state, so without this test an expanded node would collapse.
  if (HasFocus() && !node.Expanded()) Toggle(node);
}

void TreeView::UserCollapse(TreeNode& node) {
  RequireNode(node, "collapse a node of");
  if (HasFocus() && node.Expanded()) Toggle(node);
}

bool TreeView::DefaultKeyDown(std::int16_t keyCode, std::int16_t) {
  if (!selected_) return false;
  // Right on a leaf or an already expanded node falls through and answers false, leaving the key
  // unhandled.
  if (keyCode == VK_RIGHT && !selected_->Expanded() && selected_->Children() > 0) {
    Toggle(*selected_);
    return true;
  }
  if (keyCode == VK_LEFT && selected_->Expanded()) {
    Toggle(*selected_);
    return true;
  }
  return false;
}

void TreeView::DefaultKeyPress(std::int32_t keyAscii) {
  if (keyAscii != ' ' || !checkboxes_ || !selected_) return;
  TreeNode& node = *selected_;
  node.Checked(!node.Checked());
  NodeCheck.Raise(node);
}

std::string TreeView::DescribeState() const {
  std::string state = checkboxes_ ? "checkboxes" : "";
  // Descendants of collapsed nodes are listed as well. Every node starts with a newline, so
  // Control::Describe puts them all below the control's own line.
  for (TreeNode* node : nodes_.InDisplayOrder()) {
    std::int32_t depth = 0;
    for (TreeNode* up = node->Parent(); up; up = up->Parent()) ++depth;
    // Four spaces plus two per level: a grandchild of a root, at depth 2, is indented by eight.
    state += "\n    " + std::string(static_cast<std::size_t>(depth) * 2, ' ');
    if (checkboxes_) state += node->Checked() ? "[x] " : "[ ] ";
    state += Quote(node->Text());
    if (!node->Key().empty()) state += " key=" + node->Key();
    if (node->Children() > 0) state += node->Expanded() ? " expanded" : " collapsed";
    if (node == selected_) state += " selected";
  }
  return state;
}

void TreeView::BuildDispatchTable(ole::DispatchTable<TreeView>& t) {
  using ole::Variant;
  using Args = std::span<Variant>;
  AddCommonMembers(t);
  t.Property(
      "Checkboxes", [](TreeView& c, Args) { return Variant(c.Checkboxes()); },
      [](TreeView& c, Args, const Variant& v) { c.Checkboxes(v.ToBool()); });
  t.Property("NodeCount", [](TreeView& c, Args) { return Variant(c.Nodes().Count()); });
  t.Property("Node", [](TreeView& c, Args a) {
    ole::RequireArgs(a, 1);
    TreeNode& node = c.Nodes().Item(a[0]);
    // Item answers a plain reference, so Shared looks up the owning pointer the variant is built
    // from.
    return Variant(c.Nodes().Shared(node));
  });
  t.Method("UserCheck", [](TreeView& c, Args a) {
    ole::RequireArgs(a, 1);
    c.UserCheck(c.Nodes().Item(a[0]));
    return Variant();
  });
  t.Method("UserClickNode", [](TreeView& c, Args a) {
    ole::RequireArgs(a, 1);
    c.UserClickNode(c.Nodes().Item(a[0]));
    return Variant();
  });
  t.Method("UserDblClickNode", [](TreeView& c, Args a) {
    ole::RequireArgs(a, 1);
    c.UserDblClickNode(c.Nodes().Item(a[0]));
    return Variant();
  });
}

}  // namespace forms
