// A tree view with optional check boxes. Check marks, expansion and
// selection set by code raise nothing; a person's actions raise NodeCheck,
// NodeClick, Expand, Collapse, Click and DblClick.
#pragma once

#include "Forms/Controls/TreeNodeHost.h"
#include "Forms/Controls/TreeNodes.h"
#include "Forms/Core/DispatchControl.h"

namespace forms {

class ImageList;

class TreeView : public DispatchControl<TreeView>, public TreeNodeHost {
 public:
  static constexpr std::string_view kTypeName = "TreeView";
  TreeView(std::string name, std::int16_t index);

  TreeNodes& Nodes() { return nodes_; }
  const TreeNodes& Nodes() const { return nodes_; }
  bool Checkboxes() const { return checkboxes_; }
  void Checkboxes(bool on) { checkboxes_ = on; }
  std::int16_t LineStyle() const { return lineStyle_; }
  void LineStyle(std::int16_t style) { lineStyle_ = style; }
  std::int16_t Style() const { return style_; }
  void Style(std::int16_t style) { style_ = style; }
  std::int32_t Indentation() const { return indentation_; }
  void Indentation(std::int32_t twips) { indentation_ = twips; }
  bool HideSelection() const { return hideSelection_; }
  void HideSelection(bool on) { hideSelection_ = on; }
  std::int16_t LabelEdit() const { return labelEdit_; }
  void LabelEdit(std::int16_t mode) { labelEdit_ = mode; }
  TreeNode* SelectedItem() const override { return selected_; }
  void SelectedItem(TreeNode* node) override;
  ImageList* Images() const { return images_; }
  void Images(ImageList* images) { images_ = images; }

  Event<TreeNode&> NodeCheck;
  Event<TreeNode&> NodeClick;
  Event<TreeNode&> Expand;
  Event<TreeNode&> Collapse;

  // A person's actions on a node. Double-clicking a node with children
  // toggles its expansion, as the tree does.
  void UserCheck(TreeNode& node);
  void UserClickNode(TreeNode& node);
  void UserDblClickNode(TreeNode& node);
  void UserExpand(TreeNode& node);
  void UserCollapse(TreeNode& node);

  // For the nodes: a node's place, the roots, and a node going away.
  std::int32_t NodeIndex(const TreeNode& node) const override { return nodes_.IndexOf(node); }
  const std::vector<TreeNode*>& RootNodes() const override { return nodes_.Roots(); }
  void NodeRemoved(TreeNode& node) override;

  static void BuildDispatchTable(ole::DispatchTable<TreeView>& t);

 protected:
  bool DefaultKeyDown(std::int16_t keyCode, std::int16_t shift) override;
  void DefaultKeyPress(std::int32_t keyAscii) override;
  std::string DescribeState() const override;

 private:
  void RequireNode(TreeNode& node, std::string_view action);
  void Toggle(TreeNode& node);

  TreeNodes nodes_;
  bool checkboxes_ = false;
  std::int16_t lineStyle_ = 0;
  std::int16_t style_ = 7;
  std::int32_t indentation_ = 570;
  bool hideSelection_ = true;
  std::int16_t labelEdit_ = 0;
  TreeNode* selected_ = nullptr;
  ImageList* images_ = nullptr;
};

}  // namespace forms
