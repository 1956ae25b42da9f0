// The explorer's node model on a real project and database: both trees as
// they load from projects with and without drawings and categories, with
// categories out of name order and components of every status; the notices
// that add, retag, remove and rename; and what a node key stands for.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Forms/Core/Desktop.h"
#include "Forms/Native/NativeTreeView.h"
#include "Panely/Common/mResources.h"
#include "Panely/Explorer/CExplorerModel.h"
#include "Panely/Explorer/CExplorerTree.h"
#include "Tavlo/TavloDocument.h"
#include "TestSupport/ProjectFixture.h"

namespace panely::test {
namespace {

// FillDefinitions gives these three records the tags P-1, P-2 and P-3, in this order.
constexpr const char* kPumpA = "{0A000000-0000-0000-0000-00000000000A}";
constexpr const char* kPumpB = "{0B000000-0000-0000-0000-00000000000B}";
constexpr const char* kPumpC = "{0C000000-0000-0000-0000-00000000000C}";

// Drives the model by direct calls, with no CProcessExplorer between. A test first fills the
// project and its database, then calls Load, and compares each tree as one text.
class ExplorerModelTest : public testsupport::OpenedProjectFixture {
 protected:
  void SetUp() override {
    OpenedProjectFixture::SetUp();
    holder = wm().CreateWindowEx(0, "STATIC", "", forms::WS_CHILD | forms::WS_VISIBLE, 0, 0, 300,
                                 600, host->MainWindowHandle(), 0, 0, nullptr);
    // Both trees are real controls inside one holder window, so the tests read what the control
    // contains and not what the model believes it put there.
    for (auto* tree : {&projectTree, &componentsTree}) {
      *tree = std::make_unique<CExplorerTree>(ModuleInstance(), nullptr);
      ASSERT_NE((*tree)->Create(holder, forms::Rect{0, 0, 300, 600}, host->ModuleHandle(), "", false,
                                tree->get()),
                0);
    }
    model = std::make_unique<CExplorerModel>(ledgery, ModuleInstance());
    model->SetTrees(projectTree.get(), componentsTree.get());
  }
  void TearDown() override {
    // The model was given plain pointers to the trees, so it goes first. The trees go before the
    // window that holds their controls, and the host behind them all goes last.
    model.reset();
    projectTree.reset();
    componentsTree.reset();
    wm().DestroyWindow(holder);
    OpenedProjectFixture::TearDown();
  }
  forms::WindowManager& wm() { return forms::Desktop::Instance().Windows(); }
  // Gives one line for each node, indented by two spaces for each level. "[+]" marks a closed node
  // with children, "[-]" an open one, and the selected node ends in "selected".
  std::string Items(const CExplorerTree& tree) {
    return wm().ControlOf<forms::NativeTreeView>(tree.TreeControl())->Describe();
  }
  // A drawing saved into the project folder and registered, then closed.
  void Drawing(const std::string& name) {
    const std::string path = Folder() + name + ".kxd";
    NewDrawing(path)->Close();
    ASSERT_TRUE(project->AddDocument(name, path, 1));
  }
  // A component of a datasheet with its tag and status as the database keeps them.
  void Component(const std::string& datasheet, const std::string& guid, const std::string& tag,
                 const std::string& status) {
    // AddRecord takes neither tag nor status, so the row is made first and then updated by SQL.
    // The values are pasted into the statement as they are: they must hold no quote, and status
    // must be a number in text form.
    ledgery->AddRecord(datasheet, guid, "Unit 1.kxd", "Page-1", false);
    raw->Exec("UPDATE \"" + datasheet + "\" SET Tag = '" + tag + "', _ComponentStatus = " +
              status + " WHERE _RecordID = '" + guid + "'");
  }
  // The Equipment category (Pump, Fan) and Vessels (Tank) added after it,
  // so the list is not in name order; three pumps of every status.
  void FillDefinitions() {
    ASSERT_TRUE(project->AddDatasheet("Tank", "Vessels"));
    ASSERT_TRUE(project->AddDatasheet("Pump", "Equipment"));
    ASSERT_TRUE(project->AddDatasheet("Fan", "Equipment"));
    // The pumps are added out of tag order, so a tree that merely kept the order of the rows would
    // fail the comparison.
    Component("Pump", kPumpB, "P-2", "2");
    Component("Pump", kPumpA, "P-1", "1");
    Component("Pump", kPumpC, "P-3", "0");
  }
  // The text must be a valid GUID, because the parse result is dereferenced without a test.
  ole::Guid KeyOf(const char* text) { return *ole::Guid::Parse(text); }

  forms::Hwnd holder = 0;
  std::unique_ptr<CExplorerTree> projectTree;
  std::unique_ptr<CExplorerTree> componentsTree;
  std::unique_ptr<CExplorerModel> model;
};

TEST_F(ExplorerModelTest, AProjectWithoutDrawingsOrCategories) {
  ASSERT_TRUE(model->Load());
  // Nothing is selected, and no datasheet or component list was asked for.
  EXPECT_EQ(Items(*projectTree), "\"Plant\" image 1\n\"Not In Project\" image 2\n");
  // The components tree has no fixed nodes, so without categories it is empty, while the project
  // tree still shows its two roots.
  EXPECT_EQ(Items(*componentsTree), "");
  EXPECT_EQ(model->ProjectName(), "Plant");
}

TEST_F(ExplorerModelTest, BothTreesLoadInTheOrderOfTheirLists) {
  Drawing("Unit 2");
  Drawing("Unit 1");
  Drawing("unit 0");
  FillDefinitions();
  ASSERT_TRUE(model->Load());
  // Drawings in byte order (upper case first), the last one selected;
  // categories in the order the project lists them, components by tag,
  // each with the image of its status.
  EXPECT_EQ(Items(*projectTree),
            "[-] \"Plant\" image 1\n"
            "  \"Unit 1\" image 3\n"
            "  \"Unit 2\" image 3\n"
            "  \"unit 0\" image 3 selected\n"
            "\"Not In Project\" image 2\n");
  // The image of a component is 7 plus its status: P-1 has status 1 and image 8, P-2 has 2 and 9,
  // P-3 has 0 and 7. Loading selects nothing in this tree, so its branches stay closed.
  EXPECT_EQ(Items(*componentsTree),
            "[+] \"Vessels\" image 5\n"
            "  \"Tank\" image 6\n"
            "[+] \"Equipment\" image 5\n"
            "  [+] \"Pump\" image 6\n"
            "    \"P-1\" image 8\n"
            "    \"P-2\" image 9\n"
            "    \"P-3\" image 7\n"
            "  \"Fan\" image 6\n");
  std::string name;
  // A datasheet's key is not known beforehand, so it is reached from a component: the parent of
  // P-1 is Pump, and the parent of Pump, asked for below, is Equipment.
  EXPECT_EQ(model->FindByKey(componentsTree->ParentKeyOf(NodeKey::Of(KeyOf(kPumpA))), name, 0),
            CExplorerModel::kDatasheet);
  EXPECT_EQ(name, "Pump");
  EXPECT_EQ(model->FindByKey(componentsTree->ParentKeyOf(NodeKey::Of(
                                 componentsTree->ParentKeyOf(NodeKey::Of(KeyOf(kPumpA))))),
                             name, 2),
            CExplorerModel::kCategory);
  EXPECT_EQ(name, "Equipment");
  // A component answers none; a document is not found under the datasheet filter.
  EXPECT_EQ(model->FindByKey(KeyOf(kPumpA), name, 0), CExplorerModel::kNone);
  EXPECT_EQ(name, "Equipment");  // untouched
}

TEST_F(ExplorerModelTest, ARecordTextThatIsNoGuidShowsButNoNoticeFindsIt) {
  FillDefinitions();
  // The record ID is replaced before Load, so the model meets the odd text while it builds the
  // tree and not as a later change.
  raw->Exec("UPDATE Pump SET _RecordID = 'P3-record' WHERE _RecordID = '" + std::string(kPumpC) + "'");
  ASSERT_TRUE(model->Load());
  EXPECT_NE(Items(*componentsTree).find("\"P-3\" image 7"), std::string::npos);
  EXPECT_FALSE(model->RemoveComponent("P3-record"));
  EXPECT_NE(Items(*componentsTree).find("\"P-3\" image 7"), std::string::npos);
}

TEST_F(ExplorerModelTest, NoticesChangeBothTrees) {
  Drawing("Unit 1");
  FillDefinitions();
  ASSERT_TRUE(model->Load());
  // The steps run in order on the same model and build on each other: the second sketch needs the
  // first, and the last rename fails because the one before it took the name away.
  struct Step {
    const char* what;
    std::function<bool()> op;
    bool answer;
  };
  // The answer does not always tell whether something changed: SetDocumentOpen gives true for the
  // unknown name "Nowhere", while renaming or removing a missing name gives false. Its last
  // argument is no image index either, as the drawing last set with 3 ends with image 4.
  const Step steps[] = {
      {"a document not in the project, shown open",
       [&] { return model->AddDocument("Sketch", CExplorerModel::kOutsideDocument, true); }, true},
      {"a second document of the same bare name gets a node of its own",
       [&] { return model->AddDocument("Sketch", CExplorerModel::kOutsideDocument, false); }, true},
      {"a document of another type adds nothing", [&] { return model->AddDocument("Form", 3, true); },
       false},
      {"the project drawing closed", [&] { return model->SetDocumentOpen("Unit 1", 1, 4); }, true},
      {"the project drawing opened", [&] { return model->SetDocumentOpen("Unit 1", 1, 3); }, true},
      {"an unknown name changes nothing", [&] { return model->SetDocumentOpen("Nowhere", 1, 3); },
       true},
      {"a rename of another type changes nothing",
       [&] { return model->RenameDocument("Unit 1", "Unit 9", 3); }, false},
      {"a rename re-sorts the drawings", [&] { return model->RenameDocument("Unit 1", "A Unit", 1); },
       true},
      {"the rename of a name no longer there", [&] { return model->RenameDocument("Unit 1", "B", 1); },
       false},
      {"a component of an unknown datasheet",
       [&] { return model->AddComponent("Blower", "{0D000000-0000-0000-0000-00000000000D}", "B-1", 0); },
       false},
      {"a new component", [&] { return model->AddComponent("Fan", "{0E000000-0000-0000-0000-00000000000E}", "F-1", 1); },
       true},
      {"a removal by a text that is no GUID", [&] { return model->RemoveComponent("F-1"); }, false},
      {"a removed component", [&] { return model->RemoveComponent(kPumpB); }, true},
      {"the first of the two sketches removed",
       [&] { return model->RemoveDocument("Sketch", CExplorerModel::kOutsideDocument); }, true},
      {"the second cannot be found by name",
       [&] { return model->RemoveDocument("Sketch", CExplorerModel::kOutsideDocument); }, false},
  };
  for (const Step& step : steps) EXPECT_EQ(step.op(), step.answer) << step.what;
  // P-1 had status 1 and image 8. With status 2 the same node must show the new tag and image 9.
  model->RetagComponent(kPumpA, "P-10", 2);
  model->RetagComponent("{0F000000-0000-0000-0000-00000000000F}", "X", 1);  // no node: left alone
  // The sketch that is left is the second one, added as not open, hence image 3. It keeps its node
  // although the model can no longer find it by name.
  EXPECT_EQ(Items(*projectTree),
            "[-] \"Plant\" image 1\n"
            "  \"A Unit\" image 4\n"
            "[-] \"Not In Project\" image 2\n"
            "  \"Sketch\" image 3 selected\n");
  // Adding F-1 selected it and opened the branch above it, Equipment and Fan. Pump stays closed,
  // since retagging and removing its components does not open it.
  EXPECT_EQ(Items(*componentsTree),
            "[+] \"Vessels\" image 5\n"
            "  \"Tank\" image 6\n"
            "[-] \"Equipment\" image 5\n"
            "  [+] \"Pump\" image 6\n"
            "    \"P-10\" image 9\n"
            "    \"P-3\" image 7\n"
            "  [-] \"Fan\" image 6\n"
            "    \"F-1\" image 8 selected\n");
}

TEST_F(ExplorerModelTest, RefreshRebuildsTheComponentsTreeFromTheProject) {
  FillDefinitions();
  ASSERT_TRUE(model->Load());
  // Both changes are made behind the model after it has loaded, so only a fresh read of the
  // project and the database can show them.
  ASSERT_TRUE(project->AddDatasheet("Drum", "Vessels"));
  raw->Exec("DELETE FROM Pump WHERE _RecordID = '" + std::string(kPumpB) + "'");
  ASSERT_TRUE(model->RefreshComponents());
  // Drum follows Tank because datasheets keep the project's order and are not sorted by name. The
  // pump with tag P-2 is gone, and the rebuilt tree has no selection.
  EXPECT_EQ(Items(*componentsTree),
            "[+] \"Vessels\" image 5\n"
            "  \"Tank\" image 6\n"
            "  \"Drum\" image 6\n"
            "[+] \"Equipment\" image 5\n"
            "  [+] \"Pump\" image 6\n"
            "    \"P-1\" image 8\n"
            "    \"P-3\" image 7\n"
            "  \"Fan\" image 6\n");
}

}  // namespace
}  // namespace panely::test
