// The Project Explorer on a real project, database and host: the window it
// builds, the commands a person's gestures on tree nodes send (seen by
// clients on the real command handler), the notices it follows or ignores,
// the preview of the selected drawing or component, and the end.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "CorvaDLL/KSEnums.h"
#include "Forms/Core/Desktop.h"
#include "Forms/Native/NativeTabControl.h"
#include "Forms/Native/NativeTreeView.h"
#include "Panely/Common/mResources.h"
#include "Panely/Explorer/CDrawingPreview.h"
#include "Panely/Explorer/CExplorerModel.h"
#include "Panely/Explorer/CExplorerTree.h"
#include "Panely/Frame/CProcessExplorer.h"
#include "Panely/Frame/ExplorerCmdNotify.h"
#include "Panely/Panes/CSubWindow.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloPages.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloWindow.h"
#include "TestSupport/CommandSend.h"
#include "TestSupport/ProjectFixture.h"

namespace panely::test {
namespace {

using forms::NativeTreeView;

// Sends commands straight to the explorer's client and reads the results in the real windows. The
// recorders stand beside it on the command handler, so a test can also see what the explorer sends
// out.
class ExplorerTest : public testsupport::OpenedProjectFixture {
 protected:
  void SetUp() override {
    OpenedProjectFixture::SetUp();
    // A project drawing with one shape, and a pump on it.
    drawing = NewDrawing(Folder() + "Unit 1.kxd");
    // The rectangle spans 3.75 to 4.75 across, so its centre lies at 4.25. The preview test
    // expects its mark there.
    shape = drawing->Pages()->Item(ole::Variant(std::int32_t{1}))->DrawRectangle(3.75, 5, 4.75, 6);
    drawing->Save();
    ASSERT_TRUE(project->AddDocument("Unit 1", Folder() + "Unit 1.kxd", 1));
    ASSERT_TRUE(project->AddDatasheet("Pump", "Equipment"));
    ledgery->AddRecord("Pump", shape->Guid(true), "Unit 1.kxd", "Page-1", false);
    // Commands still queued from the set-up are handled before the two new recorders and the
    // explorer exist, so none of them receives these.
    RunQueues();
    dialogs = std::make_shared<testsupport::CommandRecorder>("Dialogs");
    handler->AddNotificationClient(dialogs, corva::KSCmdGroup_Datasheet);
    projectCommands = std::make_shared<testsupport::CommandRecorder>("Project");
    handler->AddNotificationClient(projectCommands, corva::KSCmdGroup_Project);
    explorer = std::make_shared<CProcessExplorer>();
    explorer->Initialize(handler, globals, ledgery);
    // The fixture's own recorder was already listening during the set-up, so it is emptied to let
    // each test start from nothing.
    recorder->received.clear();
  }
  void TearDown() override {
    // The explorer uses the handler and the database of the fixture, so it has to go before they
    // do.
    explorer.reset();
    OpenedProjectFixture::TearDown();
  }
  forms::WindowManager& wm() { return forms::Desktop::Instance().Windows(); }
  // A command sent now to the explorer's client as the dispatcher sends it.
  bool Execute(std::int32_t command, ole::Variant value = {}) {
    // The call is synchronous: when it returns, the explorer has dealt with the command and the
    // trees can be compared at once. The result is the client's answer, which is true for ignored
    // commands too.
    return testsupport::SendTo(*std::dynamic_pointer_cast<corva::ICommandNotify>(explorer->Notify()),
                               command, testsupport::CommandData(nullptr, std::move(value)));
  }
  static ole::Variant Texts(std::vector<std::string> texts) {
    return ole::Variant(ole::SafeArray::OfStrings(texts));
  }
  // A failed assertion leaves only this helper, not the test that called it.
  void Show() { ASSERT_TRUE(Execute(corva::KSCmd_ShowPanely)); }
  NativeTreeView& Tree(CExplorerTree* pane) {
    return *wm().ControlOf<NativeTreeView>(pane->TreeControl());
  }
  std::string Items(CExplorerTree* pane) { return Tree(pane).Describe(); }
  forms::HTreeItem ItemOf(CExplorerTree* pane, const std::string& text) {
    // Searches depth first, each node before its children and those before its next sibling, and
    // returns the first node with the text or 0. Closed branches are searched as well, since the
    // walk follows the items and not what is visible. The std::function lets the lambda call
    // itself.
    std::function<forms::HTreeItem(forms::HTreeItem)> walk = [&](forms::HTreeItem item) {
      for (; item != 0; item = Tree(pane).NextSibling(item)) {
        if (Tree(pane).ItemText(item) == text) return item;
        if (const forms::HTreeItem below = walk(Tree(pane).Child(item))) return below;
      }
      return forms::HTreeItem{0};
    };
    return walk(Tree(pane).Root());
  }
  // The tab of a tree, shown as a person picks it.
  CExplorerTree* OnTab(bool components) {
    // Tab 0 holds the project tree and tab 1 the components tree.
    NativeTabControl::UserSelect(explorer->Tabbed().TabControl(), components ? 1 : 0);
    return components ? explorer->ComponentsTree() : explorer->ProjectTree();
  }
  // Every command any recording client saw, as "number text".
  std::vector<std::string> Sent() {
    // Reading also empties the recorders, so each call reports only what came since the last one.
    // Lines are grouped by recorder, not by time, and carry just the first text of a command.
    // Notices about documents being opened, added or removed are left out, because they are not
    // commands a gesture asks for.
    std::vector<std::string> lines;
    for (auto* r : {recorder.get(), dialogs.get(), projectCommands.get()})
      for (const auto& received : r->received)
        if (received.command != corva::KSCmd_KSDocumentOpened &&
            received.command != corva::KSCmd_KSDocumentRemoved &&
            received.command != corva::KSCmd_KSDocumentAdded)
          lines.push_back(std::to_string(received.command) + " " +
                          (received.texts.empty() ? "" : received.texts[0]));
    for (auto* r : {recorder.get(), dialogs.get(), projectCommands.get()}) r->received.clear();
    return lines;
  }

  using NativeTabControl = forms::NativeTabControl;
  std::shared_ptr<tavlo::TavloDocument> drawing;
  std::shared_ptr<tavlo::TavloShape> shape;
  std::shared_ptr<testsupport::CommandRecorder> dialogs;
  std::shared_ptr<testsupport::CommandRecorder> projectCommands;
  std::shared_ptr<CProcessExplorer> explorer;
};

TEST_F(ExplorerTest, ShowPanelyBuildsTheAnchoredWindowWithBothTreesOnce) {
  Show();
  const auto& anchored = explorer->AnchoredWindow();
  ASSERT_TRUE(anchored);
  EXPECT_EQ(anchored->Caption(), "Project Explorer");
  EXPECT_TRUE(anchored->Visible());
  // The frame has lost its minimize and maximize boxes.
  EXPECT_EQ(wm().GetWindowLong(explorer->FrameWindow(), forms::GWL_STYLE) & 0x30000, 0);
  // The contents sit directly in the anchored window, with no window between.
  EXPECT_EQ(wm().GetParent(explorer->Container()->Window()), anchored->Handle());
  // The only drawing is also the last one loaded, so it is selected, and that selection is what
  // fills the preview checked below.
  EXPECT_EQ(Items(explorer->ProjectTree()),
            "[-] \"Plant\" image 1\n  \"Unit 1\" image 3 selected\n\"Not In Project\" image 2\n");
  // The tag is read from the database because AddRecord was given none. Image 7 stands for status
  // 0.
  EXPECT_EQ(Items(explorer->ComponentsTree()),
            "[+] \"Equipment\" image 5\n  [+] \"Pump\" image 6\n    \"" +
                raw->Scalar("SELECT Tag FROM Pump") + "\" image 7\n");
  // Each tree's control fills its pane, also after the window is resized.
  const auto fills = [&](CExplorerTree* pane) {
    forms::Rect outer, inner;
    wm().GetClientRect(pane->Window(), outer);
    wm().GetClientRect(pane->TreeControl(), inner);
    return outer.Width() == inner.Width() && outer.Height() == inner.Height();
  };
  forms::Rect before;
  wm().GetClientRect(explorer->ProjectTree()->TreeControl(), before);
  EXPECT_TRUE(fills(explorer->ProjectTree()));
  wm().MoveWindow(explorer->Container()->Window(), 0, 0, 260, 640);
  forms::Rect after;
  wm().GetClientRect(explorer->ProjectTree()->TreeControl(), after);
  // Without this check the test below could pass on a resize that never reached the tree, since
  // the control filled its pane before as well.
  EXPECT_NE(after.Width(), before.Width());
  EXPECT_TRUE(fills(explorer->ProjectTree()));
  EXPECT_TRUE(fills(explorer->ComponentsTree()));
  // The selected drawing is previewed.
  ASSERT_NE(explorer->Preview(), nullptr);
  EXPECT_TRUE(explorer->Preview()->HasPicture());
  EXPECT_EQ(explorer->Preview()->CurrentName(), "Unit 1");
  // A second command builds nothing.
  CExplorerModel* model = explorer->Model();
  Show();
  // The same model object shows that the second command kept the contents and did not build them
  // again.
  EXPECT_EQ(explorer->Model(), model);
  EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(ExplorerTest, GesturesOnNodesSendTheirCommands) {
  Show();
  ASSERT_TRUE(Execute(corva::KSCmd_KSDocumentAdded, Texts({"Sketch", "7"})));
  // A name far past 255 characters is sent whole.
  const std::string longName = std::string(300, 'L') + " \xC3\xA9";
  ASSERT_TRUE(Execute(corva::KSCmd_KSDocumentAdded, Texts({longName, "7"})));
  // Walks from the category Equipment to the datasheet Pump and on to its only component, whose
  // tag is not known beforehand.
  const std::string tag = Tree(explorer->ComponentsTree()).ItemText(
      Tree(explorer->ComponentsTree()).Child(Tree(explorer->ComponentsTree()).Child(
          Tree(explorer->ComponentsTree()).Root())));
  // Byte 3 separates the parts of a command text, here the datasheet and the record.
  const std::string component = "Pump\x03" + shape->Guid(true);
  struct Case {
    bool components;       // the tab
    const char* node;      // its text
    const char* pick;      // a context menu item, or a double click
    std::vector<std::string> sent;
  };
  // A null pick means a double click, which sends the same as "Go to Drawing" or "Go to Shape" and
  // nothing on nodes that only group others. The literals are split after \x03 because a hex
  // escape takes in every hex digit that follows, so "\x031" would be one character. The node
  // pointers refer to longName and tag, which have to outlive the table.
  const Case cases[] = {
      {false, "Plant", nullptr, {}},
      {false, "Not In Project", nullptr, {}},
      {false, "Unit 1", nullptr, {"35 Unit 1\x03" "1"}},
      {false, "Sketch", nullptr, {"35 Sketch\x03" "7"}},
      {false, "Unit 1", "Go to Drawing", {"35 Unit 1\x03" "1"}},
      {false, "Sketch", "Go to Drawing", {"35 Sketch\x03" "7"}},
      {false, "Sketch", "Add to Project", {"2 Sketch"}},
      {false, longName.c_str(), nullptr, {"35 " + longName + "\x03" "7"}},
      {true, "Equipment", nullptr, {}},
      {true, "Pump", nullptr, {}},
      {true, tag.c_str(), nullptr, {"36 " + component}},
      {true, "Equipment", "Print Datasheets", {"58 Equipment"}},
      {true, "Pump", "Print Datasheets", {"59 Pump"}},
      {true, tag.c_str(), "Go to Shape", {"36 " + component}},
      {true, tag.c_str(), "Edit Datasheet", {"27 " + component}},
      {false, "Unit 1", "Remove from Project", {"64 Unit 1"}},
  };
  for (const Case& c : cases) {
    CExplorerTree* pane = OnTab(c.components);
    const forms::HTreeItem item = ItemOf(pane, c.node);
    ASSERT_NE(item, 0) << c.node;
    Tree(pane).SelectItem(pane->TreeControl(), item);
    // Throws away whatever selecting the node may have sent, so that only the gesture is judged.
    Sent();
    if (c.pick) {
      // The choice has to be prepared before the click, because the menu is answered while the
      // right click is being handled.
      driver->OnPopupMenu("", c.pick);
      NativeTreeView::UserRightClick(pane->TreeControl(), item);
    } else {
      NativeTreeView::UserDblClick(pane->TreeControl(), item);
    }
    EXPECT_EQ(Sent(), c.sent) << c.node << " " << (c.pick ? c.pick : "double click");
  }
  // A choice left over would mean that a right click opened no menu.
  EXPECT_TRUE(driver->Unused().empty()) << testing::PrintToString(driver->Unused());
}

TEST_F(ExplorerTest, NoticesAreAppliedOnlyWhenTheyHaveTheirNumberOfTexts) {
  Show();
  const std::string pumpB = "{0B000000-0000-0000-0000-00000000000B}";
  struct Step {
    std::int32_t command;
    std::vector<std::string> texts;
  };
  // The pump is added as P-7 with status 1 and retagged to P-9 with status 2, and its last text is
  // the status. P-8 comes with 4 texts where 7 are needed and must not appear. The data change
  // carries 7 texts but is not followed, so P-0 must not appear either.
  const Step steps[] = {
      {corva::KSCmd_KSComponentAdded, {"Equipment", "Pump", pumpB, "P-7", "P-7", "0", "1"}},
      {corva::KSCmd_KSComponentAdded, {"Equipment", "Pump", "{0C000000-0000-0000-0000-00000000000C}", "P-8"}},
      {corva::KSCmd_KSComponentTagChanged, {"Equipment", "Pump", pumpB, "P-9", "P-9", "0", "2"}},
      {corva::KSCmd_KSComponentDataChanged, {"Equipment", "Pump", pumpB, "P-0", "P-0", "0", "0"}},
      {corva::KSCmd_KSDocumentAdded, {"Sketch", "7"}},
      {corva::KSCmd_KSDocumentRenamed, {"Unit 1", "Unit 5", "1"}},  // 3 texts, not 5
      {corva::KSCmd_KSDocumentRenamed, {"Sketch", "Sketch 2", "7", "/a/Sketch.kxd", "/a/Sketch 2.kxd"}},
      {corva::KSCmd_KSDocumentClosed, {"Unit 1", "1"}},
      {corva::KSCmd_KSComponentDeleted, {"Equipment", "Pump", shape->Guid(true), "", "0"}},
  };
  for (const Step& step : steps)
    EXPECT_TRUE(Execute(step.command, Texts(step.texts))) << step.command;
  // The name comes as a plain string and not as an array of texts, so the notice is ignored and
  // "Unit 1" stays in the tree.
  EXPECT_TRUE(Execute(corva::KSCmd_KSDocumentRemoved, ole::Variant(std::string("Unit 1"))));
  // "Unit 1" kept its name because the rename with 3 texts was ignored, while the one with 5
  // turned Sketch into "Sketch 2".
  EXPECT_EQ(Items(explorer->ProjectTree()),
            "[-] \"Plant\" image 1\n  \"Unit 1\" image 3\n"
            "[-] \"Not In Project\" image 2\n  \"Sketch 2\" image 4 selected\n");
  // Only the pump added by notice is left, since the deletion took the one from the set-up. Image
  // 9 is 7 plus the status 2 of the tag change.
  EXPECT_EQ(Items(explorer->ComponentsTree()),
            "[-] \"Equipment\" image 5\n  [-] \"Pump\" image 6\n    \"P-9\" image 9 selected\n");
  EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(ExplorerTest, CommandsBeforeTheWindowAndNoticesAfterTheEndChangeNothing) {
  // Hide before the window exists; every command answers true.
  EXPECT_TRUE(Execute(corva::KSCmd_HideProjectExplorer));
  // Neither hiding nor refreshing builds the window; that is left to KSCmd_ShowPanely.
  EXPECT_TRUE(Execute(corva::KSCmd_RefreshExplorer));
  EXPECT_FALSE(explorer->AnchoredWindow());
  Show();
  const auto anchored = explorer->AnchoredWindow();
  EXPECT_TRUE(Execute(corva::KSCmd_HideProjectExplorer));
  EXPECT_FALSE(anchored->Visible());
  EXPECT_TRUE(Execute(corva::KSCmd_ShowProjectExplorer));
  EXPECT_TRUE(anchored->Visible());
  // The end tears the contents down and closes the frame by WM_CLOSE.
  const forms::Hwnd frame = explorer->FrameWindow();
  // Both handles are read while the contents still exist, because after the end there is no
  // container to ask.
  const forms::Hwnd container = explorer->Container()->Window();
  EXPECT_TRUE(Execute(corva::KSCmd_SolutionTerminate));
  EXPECT_FALSE(wm().IsWindow(container));
  EXPECT_FALSE(wm().IsWindow(frame));
  EXPECT_EQ(explorer->Model(), nullptr);
  EXPECT_EQ(explorer->ProjectTree(), nullptr);
  // With the model gone these notices have nothing to change, yet they must still answer true and
  // show no message.
  EXPECT_TRUE(Execute(corva::KSCmd_KSDocumentAdded, Texts({"Sketch", "7"})));
  EXPECT_TRUE(Execute(corva::KSCmd_KSComponentDeleted, Texts({"Equipment", "Pump", shape->Guid(true), "", "0"})));
  EXPECT_TRUE(Execute(corva::KSCmd_HideProjectExplorer));
  EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(ExplorerTest, AWindowWhosePreviewCannotConnectStaysHiddenWithoutAMessage) {
  // A database with no project open: the preview finds no project folder.
  auto closed = std::make_shared<ledgery::CLedgery>(ledgery::MakeProject);
  // Replaces the explorer from the set-up, so Show acts on one whose database has no project.
  explorer = std::make_shared<CProcessExplorer>();
  explorer->Initialize(handler, globals, closed);
  Show();
  ASSERT_TRUE(explorer->AnchoredWindow());
  // The command still answers true and the anchored window exists, so the failure shows only in
  // the window staying hidden and the model being absent.
  EXPECT_FALSE(explorer->AnchoredWindow()->Visible());
  EXPECT_EQ(explorer->Model(), nullptr);
  EXPECT_TRUE(MessageBoxes().empty());
  // Notices find no model and change nothing.
  EXPECT_TRUE(Execute(corva::KSCmd_KSDocumentAdded, Texts({"Sketch", "7"})));
}

TEST_F(ExplorerTest, TheSelectedNodeChoosesThePreview) {
  Show();
  CDrawingPreview& preview = *explorer->Preview();
  CExplorerTree* components = OnTab(true);
  // A component previews the drawing that holds it, with the mark: the
  // drawing is open in the host.
  Tree(components).SelectItem(components->TreeControl(), Tree(components).Child(
      Tree(components).Child(Tree(components).Root())));
  EXPECT_TRUE(preview.HasPicture());
  EXPECT_EQ(preview.CurrentName(), "Unit 1");
  // The mark is a share of the page width: the centre at 4.25 on a page 8.5 wide gives 0.5.
  EXPECT_NEAR(preview.MarkX(), 4.25 / 8.5, 1e-9);
  EXPECT_FALSE(wm().IsWindowVisible(explorer->PreviewPane().Label()));
  // A datasheet or category clears it and shows the label.
  Tree(components).SelectItem(components->TreeControl(), ItemOf(components, "Pump"));
  EXPECT_FALSE(preview.HasPicture());
  EXPECT_TRUE(wm().IsWindowVisible(explorer->PreviewPane().Label()));
  // A component without a document name gives no picture.
  raw->Exec("UPDATE Pump SET _DocumentName = '' WHERE _RecordID = '" + shape->Guid(true) + "'");
  // The selection was moved to Pump in between, so choosing the component again is a real change,
  // and its document name is read from the database anew.
  Tree(components).SelectItem(components->TreeControl(), Tree(components).Child(
      Tree(components).Child(Tree(components).Root())));
  EXPECT_FALSE(preview.HasPicture());
  // Back on the project tab: the drawing, then the project node clears.
  CExplorerTree* projectPane = OnTab(false);
  Tree(projectPane).SelectItem(projectPane->TreeControl(), ItemOf(projectPane, "Plant"));
  EXPECT_FALSE(preview.HasPicture());
  Tree(projectPane).SelectItem(projectPane->TreeControl(), ItemOf(projectPane, "Unit 1"));
  EXPECT_TRUE(preview.HasPicture());
  // A drawing chosen by its own node has no shape to point at, and -1 stands for no mark.
  EXPECT_EQ(preview.MarkX(), -1);
  // A save notice of the previewed drawing loads it again; of another, nothing.
  forms::Desktop::Instance().Graphics().ClearDrawing(explorer->PreviewPane().GroupBox());
  EXPECT_TRUE(Execute(corva::KSCmd_KSDocumentSaved, Texts({"Unit 2", "1"})));
  EXPECT_TRUE(forms::Desktop::Instance().Graphics().Drawing(explorer->PreviewPane().GroupBox()).empty());
  EXPECT_TRUE(Execute(corva::KSCmd_KSDocumentSaved, Texts({"Unit 1", "1"})));
  EXPECT_FALSE(forms::Desktop::Instance().Graphics().Drawing(explorer->PreviewPane().GroupBox()).empty());
  EXPECT_TRUE(preview.HasPicture());
}

}  // namespace
}  // namespace panely::test
