// The tree view with check boxes as the list dialog uses it: categories as
// roots, datasheets as children, user checks raising NodeCheck and checks
// by code raising nothing.
#include <gtest/gtest.h>

#include "Forms/Common/ToolkitErrors.h"
#include "Forms/ControlRef.h"
#include "Forms/Controls/TreeView.h"
#include "Forms/Core/Form.h"
#include "TestDesktop.h"

namespace forms::testing {
namespace {

// Two categories with two datasheets each, and handlers that write every event they get into the
// log. The log is held by reference and belongs to the fixture, so it has to outlive the form.
class TreeForm : public Form {
 public:
  explicit TreeForm(EventLog& log) : Form("dlgTree"), log_(log) {}
  ControlRef<TreeView> tree{this, "tvwData"};

 protected:
  // The order of the Add calls fixes the indexes the tests expect: Cat1 is 1, its sheets 2 and 3,
  // Cat2 is 4, its sheets 5 and 6.
  void Build() override {
    auto t = Add<TreeView>("tvwData");
    t->Checkboxes(true);
    for (int i = 1; i <= 2; ++i) {
      const std::string cat = "Cat" + std::to_string(i);
      // An empty relative makes the node a root; the sheets below name their category's key as
      // relative instead, so the category has to be added first.
      t->Nodes().Add(ole::Variant(), tvwLast, cat, "Category " + std::to_string(i));
      for (int j = 1; j <= 2; ++j)
        t->Nodes().Add(ole::Variant(cat), tvwChild, "Datasheet" + std::to_string(j) + " " + cat,
                       "Sheet " + std::to_string(i) + "." + std::to_string(j));
    }
    // The handler reads Checked() while the event runs, so the log shows whether the mark had
    // already changed by then.
    t->NodeCheck.Connect([this](TreeNode& n) {
      log_.Add("NodeCheck(" + n.Key() + "," + (n.Checked() ? "on" : "off") + ")");
    });
    t->NodeClick.Connect([this](TreeNode& n) { log_.Add("NodeClick(" + n.Key() + ")"); });
    t->Collapse.Connect([this](TreeNode& n) { log_.Add("Collapse(" + n.Key() + ")"); });
    t->Expand.Connect([this](TreeNode& n) { log_.Add("Expand(" + n.Key() + ")"); });
    t->DblClick.Connect([this] { log_.Add("DblClick"); });
  }

 private:
  EventLog& log_;
};

class Tree : public FreshDesktop {
 protected:
  // The form has to be built and shown before its tree can be taken. Clearing the log comes last,
  // so that nothing logged while showing or expanding reaches a test.
  void SetUp() override {
    FreshDesktop::SetUp();
    form = Form::New<TreeForm>(log);
    form->Show();
    tree = &form->tree.Get();
    // The sheets must be visible for the simulated user actions: a check on a node under a
    // collapsed root raises an error.
    for (TreeNode* root : tree->Nodes().Roots()) root->Expanded(true);
    log.Clear();
  }
  // The form is released before the desktop is reset, and the log, a member of the fixture, is
  // still there for anything its handlers write meanwhile.
  void TearDown() override {
    form.reset();
    FreshDesktop::TearDown();
  }
  TreeNode& Node(const char* key) { return tree->Nodes().Item(ole::Variant(key)); }
  EventLog log;
  std::shared_ptr<TreeForm> form;
  // Points into the form and is valid until TearDown releases it.
  TreeView* tree = nullptr;
};

TEST_F(Tree, NodesKnowTheirPlace) {
  TreeNode& cat = Node("Cat1");
  EXPECT_EQ(cat.Children(), 2);
  EXPECT_EQ(cat.Child()->Key(), "Datasheet1 Cat1");
  EXPECT_EQ(cat.Child()->Next()->Key(), "Datasheet2 Cat1");
  EXPECT_EQ(cat.Child()->Next()->Next(), nullptr);
  EXPECT_EQ(cat.Child()->Parent(), &cat);
  EXPECT_EQ(cat.Next()->Key(), "Cat2");
  EXPECT_EQ(Node("Datasheet2 Cat2").Index(), 6);
  // The path is made of the texts of the nodes, not of their keys.
  EXPECT_EQ(Node("Datasheet2 Cat2").FullPath(), "Category 2\\Sheet 2.2");
  EXPECT_EQ(tree->Nodes().Count(), 6);
}

TEST_F(Tree, ChecksByCodeRaiseNothing) {
  TreeNode& cat = Node("Cat1");
  cat.Checked(true);
  // Each child is marked by a call of its own, the way a caller passes a category's check on to
  // its sheets.
  for (TreeNode* child = cat.Child(); child; child = child->Next()) child->Checked(true);
  EXPECT_TRUE(Node("Datasheet2 Cat1").Checked());
  EXPECT_EQ(log.Joined(), "");
}

TEST_F(Tree, UserChecksRaiseNodeCheckAfterTheMarkChanged) {
  tree->UserCheck(Node("Cat2"));
  // The second check of the same node takes the mark off again, which gives the "off" entry.
  tree->UserCheck(Node("Cat2"));
  EXPECT_EQ(log.Joined(), "NodeCheck(Cat2,on) NodeCheck(Cat2,off)");
}

TEST_F(Tree, DoubleClickTogglesExpansion) {
  tree->UserDblClickNode(Node("Cat1"));
  EXPECT_FALSE(Node("Cat1").Expanded());
  // The root was expanded in SetUp, so the double click collapses it. The click comes first and
  // DblClick last, after the collapse.
  EXPECT_EQ(log.Joined(), "NodeClick(Cat1) Collapse(Cat1) DblClick");
}

TEST_F(Tree, HiddenNodesCannotBeClickedUntilMadeVisible) {
  // Collapsing the root hides its sheets. The same UserCheck that throws now is accepted once
  // EnsureVisible has run.
  Node("Cat2").Expanded(false);
  TreeNode& sheet = Node("Datasheet1 Cat2");
  EXPECT_THROW(tree->UserCheck(sheet), ole::AutomationError);
  EXPECT_TRUE(sheet.EnsureVisible());
  tree->UserCheck(sheet);
  EXPECT_TRUE(sheet.Checked());
}

TEST_F(Tree, KeysMustBeUniqueAndNotNumbers) {
  // Turns the outcome of an Add into a number: that of the error raised, or 0 when the node was
  // added.
  const auto number = [&](const char* key) {
    try {
      tree->Nodes().Add(ole::Variant(), tvwLast, key, "x");
    } catch (const ole::AutomationError& e) {
      return e.Number();
    }
    return ole::ErrorNumber{0};
  };
  EXPECT_EQ(number("Cat1"), err::kKeyNotUnique);
  EXPECT_EQ(number("12"), err::kInvalidKey);
  EXPECT_EQ(number("cat1"), 0);  // keys compare with letter case
  try {
    tree->Nodes().Add(ole::Variant("NoSuchKey"), tvwChild, "K", "x");
    FAIL() << "no error";
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), err::kElementNotFound);
  }
}

TEST_F(Tree, RelationshipsPlaceNodes) {
  TreeNode& first = Node("Datasheet1 Cat1");
  // The siblings grow from D1 D2 to D1 After D2, then Before D1 After D2, then First Before D1
  // After D2, with D1 and D2 for the two datasheets.
  tree->Nodes().Add(ole::Variant("Datasheet1 Cat1"), tvwNext, "After", "after");
  tree->Nodes().Add(ole::Variant("Datasheet1 Cat1"), tvwPrevious, "Before", "before");
  tree->Nodes().Add(ole::Variant("Datasheet1 Cat1"), tvwFirst, "First", "first");
  std::vector<std::string> keys;
  for (TreeNode* n = first.FirstSibling(); n; n = n->Next()) keys.push_back(n->Key());
  EXPECT_EQ(keys, (std::vector<std::string>{"First", "Before", "Datasheet1 Cat1", "After",
                                            "Datasheet2 Cat1"}));
}

TEST_F(Tree, RemovingANodeRemovesItsChildrenAndRenumbers) {
  // The shared pointer keeps the node object alive past its removal, so the later call on it meets
  // an error and not a dangling reference.
  std::shared_ptr<TreeNode> child = tree->Nodes().Shared(Node("Datasheet1 Cat1"));
  // The click selects the sheet, so the test can see that removing its parent also clears the
  // selection.
  tree->UserClickNode(*child);
  tree->Nodes().Remove(ole::Variant("Cat1"));
  // Six nodes less the category and its two sheets leave three, and Cat2 moves from index 4 to 1.
  EXPECT_EQ(tree->Nodes().Count(), 3);
  EXPECT_EQ(Node("Cat2").Index(), 1);
  EXPECT_EQ(tree->SelectedItem(), nullptr);
  EXPECT_THROW(child->Checked(true), ole::AutomationError);  // the node is gone
  tree->Nodes().Clear();
  EXPECT_EQ(tree->Nodes().Count(), 0);
}

TEST_F(Tree, DescriptionShowsTheTreeWithItsMarks) {
  Node("Datasheet2 Cat1").Checked(true);
  // A collapsed node still has its children listed in the description; only the word after its key
  // changes.
  Node("Cat2").Expanded(false);
  EXPECT_EQ(tree->Describe(),
            "TreeView tvwData checkboxes focus\n"
            "    [ ] \"Category 1\" key=Cat1 expanded\n"
            "      [ ] \"Sheet 1.1\" key=Datasheet1 Cat1\n"
            "      [x] \"Sheet 1.2\" key=Datasheet2 Cat1\n"
            "    [ ] \"Category 2\" key=Cat2 collapsed\n"
            "      [ ] \"Sheet 2.1\" key=Datasheet1 Cat2\n"
            "      [ ] \"Sheet 2.2\" key=Datasheet2 Cat2");
}

}  // namespace
}  // namespace forms::testing
