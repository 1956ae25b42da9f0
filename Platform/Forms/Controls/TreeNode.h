// One node of a tree view: key, text, check mark, colours, expansion, and
// its place among its parent's children. Changing a node by code raises no
// event; the tree raises NodeCheck, Collapse and the rest for a person's
// actions only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Automation/Dispatch.h"
#include "Forms/Common/SystemColors.h"
#include "Forms/Controls/TreeNodeHost.h"

namespace forms {

class TreeNode : public ole::Dispatchable<TreeNode> {
 public:
  TreeNode(TreeNodeHost* tree, std::string key, std::string text)
      : tree_(tree), key_(std::move(key)), text_(std::move(text)) {}

  const std::string& Key() const { return key_; }
  const std::string& Text() const { return text_; }
  void Text(std::string_view text);
  bool Checked() const { return checked_; }
  void Checked(bool on);
  bool Expanded() const { return expanded_; }
  void Expanded(bool on);
  bool Bold() const { return bold_; }
  void Bold(bool on);
  Color BackColor() const { return backColor_; }
  void BackColor(Color c);
  Color ForeColor() const { return foreColor_; }
  void ForeColor(Color c);
  const std::string& Tag() const { return tag_; }
  void Tag(std::string_view tag) { tag_ = std::string(tag); }
  std::int32_t Image() const { return image_; }
  void Image(std::int32_t index) { image_ = index; }
  bool Selected() const;
  void Selected(bool on);

  // Place in the tree. Index counts from 1 in the order of the Nodes collection.
  std::int32_t Index() const;
  TreeNode* Parent() const { return parent_; }
  TreeNode* Child() const { return children_.empty() ? nullptr : children_.front(); }
  std::int32_t Children() const { return static_cast<std::int32_t>(children_.size()); }
  const std::vector<TreeNode*>& ChildNodes() const { return children_; }
  TreeNode* Next() const;
  TreeNode* Previous() const;
  TreeNode* FirstSibling() const;
  TreeNode* LastSibling() const;
  TreeNode* Root() const;
  std::string FullPath() const;  // texts from the root, joined by "\"
  // Expands every ancestor so the node can be seen; answers whether anything changed.
  bool EnsureVisible();
  bool Visible() const;  // every ancestor is expanded

  bool IsRemoved() const { return tree_ == nullptr; }
  TreeNodeHost* Tree() const { return tree_; }

  std::string TypeName() const override { return "Node"; }
  static void BuildDispatchTable(ole::DispatchTable<TreeNode>& t);

 private:
  friend class TreeNodes;
  void Alive(const char* source) const;  // raises 35605 once the node is removed
  const std::vector<TreeNode*>& Siblings() const;

  TreeNodeHost* tree_;
  std::string key_;
  std::string text_;
  bool checked_ = false;
  bool expanded_ = false;
  bool bold_ = false;
  Color backColor_ = kSysWindowBackground;
  Color foreColor_ = kSysWindowText;
  std::string tag_;
  std::int32_t image_ = 0;
  TreeNode* parent_ = nullptr;
  std::vector<TreeNode*> children_;
};

}  // namespace forms
