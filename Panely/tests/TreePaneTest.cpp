// The tree pane: nodes by key and their items in the control, the images of
// each kind and state, the context menu of a node's kind at its label, the
// double click that never folds, the report of becoming visible, and the ten
// tree bitmaps of the library.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Forms/Core/Desktop.h"
#include "Forms/Native/NativeTreeView.h"
#include "Panely/Common/mResources.h"
#include "Panely/Explorer/NodeKindTable.h"
#include "Panely/PanelyStrings.h"
#include "Panely/Panes/CTreeWindow.h"
#include "TestSupport/SystemFixture.h"

namespace panely::test {
namespace {

// Test keys differ only in their last byte, which is also the number the recorded reports print.
// Nodes are numbered from 1, because a report about no node reads as 0.
ole::Guid KeyOf(std::uint8_t n) {
  ole::Guid g;
  g.bytes[15] = n;
  return g;
}
NodeKey K(std::uint8_t n) { return NodeKey::Of(KeyOf(n)); }

// A pane that keeps what it reports.
class RecordingTree : public CTreeWindow {
 public:
  RecordingTree() : CTreeWindow(ModuleInstance(), NodeKindTable(), 0x27, 0, true) {}
  std::vector<std::string> reports;

 protected:
  void OnSelectionChanged(const NodeKey& key) override { Note("selected", key); }
  void OnDoubleClick(const NodeKey& key) override { Note("double click", key); }
  void OnContextCommand(const NodeKey& key, std::int32_t command, forms::HTreeItem) override {
    Note("command " + std::to_string(command), key);
  }
  void OnShown(const NodeKey& key) override { Note("shown", key); }

 private:
  // Appends in call order, so tests can compare sequences as well as contents. A selection of K(2)
  // is kept as "selected 2".
  void Note(const std::string& what, const NodeKey& key) {
    reports.push_back(what + " " + std::to_string(key.item.bytes[15]));
  }
};

class TreePaneTest : public testsupport::SystemFixture {
 protected:
  void SetUp() override {
    SystemFixture::SetUp();
    // The pane gets a holder window of its own inside the host's main window, so a test can
    // destroy and create the pane again in the same place.
    holder = wm().CreateWindowEx(0, "STATIC", "", forms::WS_CHILD | forms::WS_VISIBLE, 0, 0, 300,
                                 400, host->MainWindowHandle(), 0, 0, nullptr);
    pane = std::make_unique<RecordingTree>();
    ASSERT_NE(pane->Create(holder, forms::Rect{0, 0, 300, 400}, host->ModuleHandle(), "", true,
                           pane.get()),
              0);
  }
  void TearDown() override {
    // Taken down from the inside out: the pane, then the holder it sits in, then the host whose
    // main window is the holder's parent.
    pane.reset();
    wm().DestroyWindow(holder);
    SystemFixture::TearDown();
  }
  forms::WindowManager& wm() { return forms::Desktop::Instance().Windows(); }
  // Looked up anew on each call, because the control's handle changes when the pane is destroyed
  // and created again. It needs an existing control, as the result is dereferenced.
  forms::NativeTreeView& Tree() { return *wm().ControlOf<forms::NativeTreeView>(pane->TreeControl()); }
  // One line per item, indented by two spaces for each level. "[+]" marks a folded item with
  // children and "[-]" an expanded one; children of folded items are listed too.
  std::string Items() { return Tree().Describe(); }
  // The item of a node, found by walking the control.
  forms::HTreeItem ItemOf(const std::string& text) {
    // A std::function, so that the lambda can call itself. The walk goes depth first, an item
    // before its children and these before its next sibling, and the first match wins; texts
    // looked up must therefore be unique in the tree. It answers 0 when nothing matches.
    std::function<forms::HTreeItem(forms::HTreeItem)> walk = [&](forms::HTreeItem item) {
      for (; item != 0; item = Tree().NextSibling(item)) {
        if (Tree().ItemText(item) == text) return item;
        if (const forms::HTreeItem below = walk(Tree().Child(item))) return below;
      }
      return forms::HTreeItem{0};
    };
    return walk(Tree().Root());
  }
  // A category, a datasheet under it and a component under that; all shown.
  void FillComponents() {
    // K(99) is never added. The first node becomes a root whatever parent it names.
    ASSERT_TRUE(pane->AddNode(K(1), K(99), kNodeCategory, "Equipment"));
    ASSERT_TRUE(pane->AddNode(K(2), K(1), kNodeDatasheet, "Pump"));
    ASSERT_TRUE(pane->AddNode(K(3), K(2), kNodeComponent, "P-1"));
    // Selecting the component also expands the two nodes above it, which the double click and
    // re-creation tests build on.
    ASSERT_TRUE(pane->SelectNode(K(3)));
    // Drops the reports made while filling, so a test sees only what it causes itself.
    pane->reports.clear();
  }

  forms::Hwnd holder = 0;
  std::unique_ptr<RecordingTree> pane;
};

TEST_F(TreePaneTest, NodeOperationsKeepRecordsAndItemsInStep) {
  struct Step {
    const char* what;
    std::function<bool()> op;
    bool answer;
    const char* items;  // the control afterwards
  };
  // The steps share one pane, and each starts from the tree the one before it left, so they cannot
  // be reordered or removed singly. A true answer from AddNode does not prove that the node was
  // added: an unknown parent also gives true, with the tree unchanged. For the component, states
  // 0, 1 and 2 show images 7, 8 and 9.
  const Step steps[] = {
      {"the first node becomes the root, whatever parent it names",
       [&] { return pane->AddNode(K(1), K(99), kNodeCategory, "Equipment"); }, true,
       "\"Equipment\" image 5\n"},
      {"a node under a known parent", [&] { return pane->AddNode(K(2), K(1), kNodeDatasheet, "Pump"); },
       true, "[+] \"Equipment\" image 5\n  \"Pump\" image 6\n"},
      {"a node under an unknown parent is not added",
       [&] { return pane->AddNode(K(9), K(42), kNodeComponent, "Lost"); }, true,
       "[+] \"Equipment\" image 5\n  \"Pump\" image 6\n"},
      {"a component", [&] { return pane->AddNode(K(3), K(2), kNodeComponent, "P-1"); }, true,
       "[+] \"Equipment\" image 5\n  [+] \"Pump\" image 6\n    \"P-1\" image 7\n"},
      {"a second root", [&] { return pane->AddRootNode(K(4), K(99), kNodeCategory, "Valves"); },
       true, "[+] \"Equipment\" image 5\n  [+] \"Pump\" image 6\n    \"P-1\" image 7\n\"Valves\" image 5\n"},
      {"rename", [&] { return pane->RenameNode(K(3), "P-2"); }, true,
       "[+] \"Equipment\" image 5\n  [+] \"Pump\" image 6\n    \"P-2\" image 7\n\"Valves\" image 5\n"},
      {"rename of a root: no parent to sort", [&] { return pane->RenameNode(K(4), "Lines"); }, false,
       "[+] \"Equipment\" image 5\n  [+] \"Pump\" image 6\n    \"P-2\" image 7\n\"Lines\" image 5\n"},
      {"rename of an unknown node", [&] { return pane->RenameNode(K(42), "X"); }, false,
       "[+] \"Equipment\" image 5\n  [+] \"Pump\" image 6\n    \"P-2\" image 7\n\"Lines\" image 5\n"},
      {"image state 5 is refused", [&] { return pane->SetNodeImage(K(3), 5); }, false,
       "[+] \"Equipment\" image 5\n  [+] \"Pump\" image 6\n    \"P-2\" image 7\n\"Lines\" image 5\n"},
      {"image state -1 changes nothing", [&] { return pane->SetNodeImage(K(3), -1); }, true,
       "[+] \"Equipment\" image 5\n  [+] \"Pump\" image 6\n    \"P-2\" image 7\n\"Lines\" image 5\n"},
      {"image state 2: the fourth image", [&] { return pane->SetNodeImage(K(3), 2); }, true,
       "[+] \"Equipment\" image 5\n  [+] \"Pump\" image 6\n    \"P-2\" image 9\n\"Lines\" image 5\n"},
      {"image state 1: the third image", [&] { return pane->SetNodeImage(K(3), 1); }, true,
       "[+] \"Equipment\" image 5\n  [+] \"Pump\" image 6\n    \"P-2\" image 8\n\"Lines\" image 5\n"},
      {"image state 0: the selected image", [&] { return pane->SetNodeImage(K(3), 0); }, true,
       "[+] \"Equipment\" image 5\n  [+] \"Pump\" image 6\n    \"P-2\" image 7\n\"Lines\" image 5\n"},
      {"image of an unknown node", [&] { return pane->SetNodeImage(K(42), 0); }, false,
       "[+] \"Equipment\" image 5\n  [+] \"Pump\" image 6\n    \"P-2\" image 7\n\"Lines\" image 5\n"},
      {"removing a category takes its datasheets and components", [&] { return pane->RemoveNode(K(1)); },
       true, "\"Lines\" image 5\n"},
      {"a component under the removed datasheet is not added",
       [&] { return pane->AddNode(K(5), K(2), kNodeComponent, "P-3"); }, true, "\"Lines\" image 5\n"},
      {"removing it again", [&] { return pane->RemoveNode(K(1)); }, false, "\"Lines\" image 5\n"},
  };
  // The operations run here, not while the table is built. EXPECT lets the later steps run after a
  // mismatch, though they may then fail as a consequence.
  for (const Step& step : steps) {
    EXPECT_EQ(step.op(), step.answer) << step.what;
    EXPECT_EQ(Items(), step.items) << step.what;
  }
  // The control's text cannot show whether the records went too, so they are asked directly. An
  // unknown node's parent key is the empty Guid, the same answer as for a root.
  EXPECT_FALSE(pane->HasNode(K(2)));
  EXPECT_FALSE(pane->HasNode(K(3)));
  EXPECT_EQ(pane->ParentKeyOf(K(3)), ole::Guid{});
}

TEST_F(TreePaneTest, SelectionIsReportedAndARemovedCurrentNodeShowsAsNone) {
  FillComponents();
  EXPECT_EQ(pane->ParentKeyOf(K(3)), KeyOf(2));
  EXPECT_EQ(pane->ParentKeyOf(K(1)), ole::Guid{});  // a root
  ASSERT_TRUE(pane->SelectNode(K(2)));
  // FillComponents left K(3) selected, so moving to K(2) is a real change and is reported once.
  // The failed selection that follows adds nothing to the list.
  EXPECT_EQ(pane->reports, std::vector<std::string>{"selected 2"});
  EXPECT_FALSE(pane->SelectNode(K(42)));
  // Becoming visible reports the current node; once it is removed, none.
  wm().ShowWindow(pane->Window(), forms::SW_HIDE);
  wm().ShowWindow(pane->Window(), forms::SW_SHOW);
  // Takes K(3) along with K(2). The removal itself reports no new selection; only the next showing
  // tells that there is no current node.
  ASSERT_TRUE(pane->RemoveNode(K(2)));
  wm().ShowWindow(pane->Window(), forms::SW_HIDE);
  wm().ShowWindow(pane->Window(), forms::SW_SHOW);
  EXPECT_EQ(pane->reports, (std::vector<std::string>{"selected 2", "shown 2", "shown 0"}));
}

TEST_F(TreePaneTest, RightClickShowsTheMenuOfTheNodesKindAtItsLabel) {
  ASSERT_TRUE(pane->AddNode(K(1), K(99), kNodeProject, "Plant"));
  ASSERT_TRUE(pane->AddRootNode(K(2), K(99), kNodeNotInProject, "Not In Project"));
  ASSERT_TRUE(pane->AddNode(K(3), K(1), kNodeDrawing, "Unit 1"));
  ASSERT_TRUE(pane->AddNode(K(4), K(2), kNodeOutside, "Sketch"));
  ASSERT_TRUE(pane->AddRootNode(K(5), K(99), kNodeCategory, "Equipment"));
  ASSERT_TRUE(pane->AddNode(K(6), K(5), kNodeDatasheet, "Pump"));
  ASSERT_TRUE(pane->AddNode(K(7), K(6), kNodeComponent, "P-1"));
  // Selecting the leaves expands the branches above them, so that every item is visible when its
  // label rectangle is asked for.
  for (std::uint8_t n : {3, 4, 7}) ASSERT_TRUE(pane->SelectNode(K(n)));
  // What a right click on one node should bring. A null pick dismisses the menu, and command 0
  // means that no command is reported.
  struct Case {
    const char* text;
    std::uint8_t key;
    std::vector<std::string> captions;  // none: no menu
    const char* pick;
    std::int32_t command;
  };
  const Case cases[] = {
      {"Plant", 1, {}, nullptr, 0},
      {"Not In Project", 2, {}, nullptr, 0},
      {"Unit 1", 3, {"&Go to Drawing", "&Remove from Project"}, "Remove from Project",
       str::kRemoveFromProjectCommand},
      {"Sketch", 4, {"&Go to Drawing", "&Add to Project"}, "Add to Project",
       str::kAddToProjectCommand},
      {"Equipment", 5, {"&Print Datasheets"}, "Print Datasheets", str::kPrintDatasheetsCommand},
      {"Pump", 6, {"&Print Datasheets"}, nullptr, 0},  // dismissed
      {"P-1", 7, {"&Go to Shape", "&Edit Datasheet"}, "Edit Datasheet", str::kEditDatasheetCommand},
  };
  for (const Case& c : cases) {
    pane->reports.clear();
    std::vector<forms::PopupMenuRequest> shown;
    // An answer is prepared only where a menu is expected. The lambda holds references to shown
    // and c, so it is good for this round of the loop only.
    if (!c.captions.empty())
      driver->OnPopupMenu("", [&](const forms::PopupMenuRequest& request) {
        shown.push_back(request);
        // Captions are picked without their "&"; answering 0 closes the menu without a choice.
        return c.pick ? forms::FindPopupItem(request, c.pick) : 0;
      });
    const forms::HTreeItem item = ItemOf(c.text);
    ASSERT_NE(item, 0) << c.text;
    forms::Rect label;
    // Asks for the rectangle of the label alone, not of the whole row. It is in the control's
    // client coordinates, hence the conversion to screen coordinates before it is compared with
    // the menu's position.
    ASSERT_TRUE(Tree().ItemRect(pane->TreeControl(), item, true, label));
    // The person's click is off the label's corner; the menu opens at the corner.
    forms::Point corner{label.left, label.top};
    wm().ClientToScreen(pane->TreeControl(), corner);
    // Cleared again right before the click, so that only its own effects are compared.
    pane->reports.clear();
    forms::NativeTreeView::UserRightClick(pane->TreeControl(), item);
    if (c.captions.empty()) {
      EXPECT_TRUE(shown.empty()) << c.text;
      EXPECT_TRUE(pane->reports.empty()) << c.text;
      continue;
    }
    // Must stop the test on a mismatch, because shown[0] is read below.
    ASSERT_EQ(shown.size(), 1u) << c.text;
    std::vector<std::string> captions;
    for (const forms::PopupMenuItem& i : shown[0].items) captions.push_back(i.caption);
    EXPECT_EQ(captions, c.captions) << c.text;
    EXPECT_EQ(shown[0].x, corner.x) << c.text;
    EXPECT_EQ(shown[0].y, corner.y) << c.text;
    // "P-1" expects the Edit Datasheet command followed by key 7, while "Pump" expects an empty
    // list although its menu was shown. A "selected" entry would fail here too, so the right click
    // must not report a selection.
    EXPECT_EQ(pane->reports,
              c.command ? std::vector<std::string>{"command " + std::to_string(c.command) + " " +
                                                   std::to_string(c.key)}
                        : std::vector<std::string>{})
        << c.text;
  }
  // Empty space below the items: no menu (the pane has no default one).
  pane->reports.clear();
  // The transcript's length is compared after the click: if it has not grown, the driver was not
  // asked about any menu.
  const std::size_t moments = driver->Transcript().size();
  forms::Point below{5, 390};
  wm().ClientToScreen(pane->TreeControl(), below);
  // The notification carries no point, so the cursor is placed first, near the lower edge of the
  // 400 high control and below the items.
  wm().SetCursorPos(below.x, below.y);
  forms::NotifyHeader click{pane->TreeControl(), 0, forms::NM_RCLICK};
  // Sent by hand to the pane, the control's parent, because UserRightClick needs an item and there
  // is none at this place.
  wm().SendMessage(pane->Window(), forms::WM_NOTIFY, 0, reinterpret_cast<forms::LParam>(&click));
  EXPECT_TRUE(pane->reports.empty());
  EXPECT_EQ(driver->Transcript().size(), moments);
}

TEST_F(TreePaneTest, DoubleClickReportsTheNodeAndNeverFoldsIt) {
  FillComponents();
  const forms::HTreeItem pump = ItemOf("Pump");
  // Makes sure that Pump starts expanded; otherwise the check after the double click would prove
  // nothing.
  ASSERT_NE(Tree().ItemState(pump) & forms::TVIS_EXPANDED, 0u);
  forms::NativeTreeView::UserDblClick(pane->TreeControl(), pump);
  EXPECT_NE(Tree().ItemState(pump) & forms::TVIS_EXPANDED, 0u);
  // Folded through the control itself, to try the other direction: a double click must not unfold
  // the node either.
  ASSERT_TRUE(Tree().Expand(pump, forms::TVE_COLLAPSE));
  forms::NativeTreeView::UserDblClick(pane->TreeControl(), pump);
  EXPECT_EQ(Tree().ItemState(pump) & forms::TVIS_EXPANDED, 0u);
  // The first double click moves the selection from P-1 to Pump and so reports it; the second
  // finds Pump already selected and reports the double click alone.
  EXPECT_EQ(pane->reports, (std::vector<std::string>{"selected 2", "double click 2", "double click 2"}));
}

TEST_F(TreePaneTest, TheTenTreeBitmapsLoadAsIndexesZeroToNine) {
  // The order matters, since a bitmap's position is its image index. Bitmap 110 stands at index 5,
  // the category image, and 113, 122 and 123 at 7, 8 and 9 are the component's images for states
  // 0, 1 and 2.
  EXPECT_EQ(forms::Desktop::Instance().Graphics().ImageListContents(pane->Images()),
            (std::vector<std::int32_t>{101, 111, 114, 109, 124, 110, 112, 113, 122, 123}));
  EXPECT_EQ(Tree().ImageList(), pane->Images());
}

TEST_F(TreePaneTest, RecordsOutliveTheWindowAndGetTheirItemsAgain) {
  FillComponents();
  // Destroys the window only. The pane object stays, and its records are what the second Create
  // builds the items from.
  ASSERT_TRUE(pane->Destroy());
  EXPECT_EQ(pane->TreeControl(), 0);
  EXPECT_EQ(pane->Window(), 0);
  EXPECT_TRUE(pane->HasNode(K(3)));
  // Nodes added while there is no window are recorded only.
  EXPECT_TRUE(pane->AddNode(K(4), K(2), kNodeComponent, "P-0"));
  ASSERT_NE(pane->Create(holder, forms::Rect{0, 0, 300, 400}, host->ModuleHandle(), "", false,
                         pane.get()),
            0);
  // The root keeps its text; the nodes below get theirs from the pane (this
  // one gives none), expanded and selected as they were.
  EXPECT_EQ(Items(), "[-] \"Equipment\" image 5\n  [-] \"\" image 6\n    \"\" image 7 selected\n"
                     "    \"\" image 7\n");
  // The new window shows with the node last added as the current one.
  EXPECT_EQ(pane->reports, (std::vector<std::string>{"shown 4", "selected 3"}));
}

}  // namespace
}  // namespace panely::test
