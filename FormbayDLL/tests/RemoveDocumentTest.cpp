// The Remove Document command on the real project and its files: what the
// dialog lists by type and category, the confirmation, the documents that
// are refused (open in the host, a datasheet with records, a failing query
// or removal) and the files deleted only after Yes and only inside the
// project folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "CorvaDLL/mDialogGlobals.h"
#include "FormbayDLL/Commands/LibraryDialogFactory.h"
#include "FormbayDLL/Customization/cRemoveForm.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayFixture.h"
#include "Forms/Core/Form.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Label.h"
#include "Forms/Intrinsic/ListBox.h"
#include "Forms/MessageBox.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocuments.h"
#include "TestSupport/RawDatabase.h"

namespace formbay::test {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;
using forms::ComboBox;
using forms::CommandButton;
using forms::ListBox;

// Only the beginning of the prompt, which goes on with the question about the files; the scripted
// answer is matched by this part.
constexpr const char* kConfirmation = "The selected documents will be removed from the Project.";

bool Has(const Texts& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The user selects these entries of the list: the first with a click, the
// others with Ctrl+click.
void SelectEntries(forms::Form& f, const Texts& names) {
  auto& list = f.Get<ListBox>("lstForms");
  bool first = true;
  // Entries are clicked in the order of the list, not of `names`, and a name the list does not
  // hold is passed over without a failure.
  for (std::int16_t i = 0; i < list.ListCount(); ++i) {
    if (!Has(names, list.List(i))) continue;
    list.UserClickItem(i, first ? 0 : forms::vbCtrlMask);
    first = false;
  }
}

// The tests prepare documents or the database, let the scripted driver work the real dialog, and
// then check the project, the files and the message boxes.
class RemoveDocumentTest : public FormbayFixture {
 protected:
  // Runs the command's driver: `pick` acts on the dialog, then OK is pressed
  // and the confirmation answered; a dialog still open afterwards is cancelled.
  void Remove(const std::function<void(forms::Form&)>& pick, std::int32_t answer = forms::vbYes) {
    // Both scripts must stand before ShowForm, because the form is handled inside that call and
    // the confirmation comes up inside the click on OK.
    driver->OnMessage(kConfirmation, answer);
    driver->OnForm("dlgCustRemoveDS", [&](forms::Form& f) {
      pick(f);
      f.Get<CommandButton>("cmdOK").UserClick();
      // Read after the click has returned, when the confirmation is already answered: for a list
      // form the dialog is still there after vbCancel and has closed after vbYes or vbNo.
      stayedOpen = f.Visible();
      if (stayedOpen) f.Get<CommandButton>("cmdCancel").UserClick();
    });
    cRemoveForm remover{ContextRef()};
    remover.ShowForm();
  }
  // Picks the list forms of those names.
  void RemoveLists(const Texts& names, std::int32_t answer = forms::vbYes) {
    Remove(
        [&](forms::Form& f) {
          // The type comes first: the dialog opens with an empty list, and this choice fills it
          // with the list forms.
          f.Get<ComboBox>("cmbType").UserPick("List");
          SelectEntries(f, names);
        },
        answer);
  }
  // Picks a datasheet by its category, which holds only it.
  void RemoveDatasheet(const std::string& name) {
    // No entry is clicked, since a list with a single entry comes up with it selected.
    Remove([&](forms::Form& f) { f.Get<ComboBox>("cmbCategory").UserPick(name); });
  }
  bool stayedOpen = false;  // the dialog was still open after OK and the answer

  std::string ListFile(const std::string& name) { return Folder() + "Lists/" + name + ".kxt"; }
  std::string DatasheetFile(const std::string& name) {
    return Folder() + "Datasheets/" + name + ".kxt";
  }
  Texts Lists() { return project->GetDocListByType(corva::pidDocTypeList); }
  // Reads or changes the database file directly, past the project object, to check what was stored
  // or to make the command's own statements fail.
  std::unique_ptr<testsupport::RawDatabase> Raw() {
    return std::make_unique<testsupport::RawDatabase>(Folder() + "Plant.mdb");
  }
};

TEST_F(RemoveDocumentTest, TheListFollowsTheTypeAndTheCategory) {
  driver->OnMessage("There are no selected documents.", forms::vbOK);
  Texts firstShown, byCategory, lists;
  bool categoryEnabledForLists = true;
  std::int16_t categoryIndexForLists = 0;
  bool stayed = false;
  driver->OnForm("dlgCustRemoveDS", [&](forms::Form& f) {
    auto& list = f.Get<ListBox>("lstForms");
    auto& category = f.Get<ComboBox>("cmbCategory");
    firstShown = list.Items();
    category.UserPick("Valves");
    byCategory = list.Items();
    EXPECT_TRUE(list.Selected(0)) << "a single entry is selected";
    f.Get<ComboBox>("cmbType").UserPick("List");
    lists = list.Items();
    categoryEnabledForLists = category.Enabled();
    categoryIndexForLists = category.ListIndex();
    EXPECT_EQ(category.BackColor(), forms::kSysButtonFace);
    // Four list forms are shown and none is clicked, so OK has nothing to remove: it must report
    // that and leave the dialog open.
    f.Get<CommandButton>("cmdOK").UserClick();
    stayed = f.Visible();
    f.Get<CommandButton>("cmdCancel").UserClick();
  });
  cRemoveForm remover{ContextRef()};
  remover.ShowForm();
  EXPECT_TRUE(firstShown.empty()) << "datasheets are listed before a category is chosen";
  EXPECT_EQ(byCategory, Texts{"Valves"});
  EXPECT_EQ(lists, Lists());
  EXPECT_EQ(lists.size(), 4u);
  EXPECT_FALSE(categoryEnabledForLists);
  EXPECT_EQ(categoryIndexForLists, -1);
  EXPECT_TRUE(stayed);
  const auto boxes = MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].prompt, "There are no selected documents.");
  EXPECT_EQ(boxes[0].title, "Remove Document");
  // The low byte holds the buttons and the icon, so the mask leaves other style bits out of the
  // comparison.
  EXPECT_EQ(boxes[0].style & 0xFF, corva::kMbExclamation);
  EXPECT_EQ(Lists().size(), 4u);
}

TEST_F(RemoveDocumentTest, TheConfirmationDecidesAboutTheFiles) {
  struct Case {
    std::int32_t answer;
    bool removed;
    bool fileKept;  // also: the dialog stays open, where nothing was removed
  };
  const std::vector<Case> cases = {
      {forms::vbYes, true, false},
      {forms::vbNo, true, true},
      {forms::vbCancel, false, true},
  };
  // Taken once, because the removals shorten the list: after the first case a fresh Lists() would
  // no longer have the second name at index 1.
  const Texts names = Lists();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const std::string name = names.at(i);
    SCOPED_TRACE(name);
    RemoveLists({name}, c.answer);
    // Yes and No both take the document out of the project and differ only in the file; Cancel
    // keeps both.
    EXPECT_EQ(!Has(Lists(), name), c.removed);
    EXPECT_EQ(fs::exists(ListFile(name)), c.fileKept);
    EXPECT_EQ(stayedOpen, !c.removed);
  }
  const auto boxes = MessageBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].prompt,
            std::string(kConfirmation) + "\r\n\r\nDo you also want to delete the actual files?");
  EXPECT_EQ(boxes[0].style & 0xFF, corva::kMbYesNoCancel | corva::kMbQuestion);
  EXPECT_EQ(boxes[0].title, "Remove Document");
}

TEST_F(RemoveDocumentTest, AnOpenDocumentIsSkippedAndTheOthersAreRemoved) {
  const Texts names = Lists();
  const Texts chosen = {names[0], names[1], names[2]};
  // The second is open in the host under other capitals.
  const auto open = host->Documents()->OpenWithFlags(ListFile(chosen[1]), 0);
  std::string shouted = chosen[1] + ".kxt";
  // toupper is defined only for the values of unsigned char and EOF, so a negative char must not
  // reach it.
  std::transform(shouted.begin(), shouted.end(), shouted.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
  // Renames the open document while its file keeps its name, so a comparison of names has to
  // ignore capitals. The message below still gives the project's spelling.
  open->SetName(shouted);
  RemoveLists(chosen);
  const Texts left = Lists();
  EXPECT_FALSE(Has(left, chosen[0]));
  EXPECT_TRUE(Has(left, chosen[1]));
  EXPECT_FALSE(Has(left, chosen[2]));
  EXPECT_TRUE(Has(left, names[3]));
  EXPECT_FALSE(fs::exists(ListFile(chosen[0])));
  EXPECT_TRUE(fs::exists(ListFile(chosen[1])));
  EXPECT_FALSE(fs::exists(ListFile(chosen[2])));
  // One confirmation covers the whole selection, and the refusal follows it; the two removals give
  // no message.
  EXPECT_EQ(
      Messages(),
      (Texts{std::string(kConfirmation) + "\r\n\r\nDo you also want to delete the actual files?",
             "Document can not be removed because it is open in Tavlo: " + chosen[1] + ".kxt"}));
  // The database forgot the two as well.
  EXPECT_EQ(Raw()->Scalar("SELECT count(*) FROM KSProjectFiles WHERE DocType = 3"), "2");
}

TEST_F(RemoveDocumentTest, ADatasheetIsRemovedOnlyWithoutRecords) {
  ledgery->AddRecord("Equipment", "{E-1}", Folder() + "Plant.kxd", "Page-1", false);
  RemoveDatasheet("Equipment");
  RemoveDatasheet("Valves");
  const Texts datasheets = project->GetDatasheetList();
  EXPECT_TRUE(Has(datasheets, "Equipment"));
  EXPECT_TRUE(fs::exists(DatasheetFile("Equipment")));
  EXPECT_FALSE(Has(datasheets, "Valves"));
  EXPECT_FALSE(fs::exists(DatasheetFile("Valves")));
  EXPECT_FALSE(Raw()->HasTable("Valves"));
  const auto boxes = MessageBoxes();
  // Two confirmations with the refusal of Equipment between them, hence index 1 below.
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[1].prompt,
            "A selected Datasheet can not be removed because it is in use in the project "
            "database:Equipment");
  EXPECT_EQ(boxes[1].style & 0xFF, corva::kMbInformation);
  EXPECT_EQ(boxes[1].title, "Remove Document");
}

TEST_F(RemoveDocumentTest, AFailingInUseQueryKeepsTheDatasheet) {
  // Without its table the query for records fails while the datasheet is still registered. That
  // failure must keep the document and not pass for "no records".
  Raw()->Exec("DROP TABLE \"Valves\"");
  RemoveDatasheet("Valves");
  EXPECT_TRUE(Has(project->GetDatasheetList(), "Valves"));
  EXPECT_TRUE(fs::exists(DatasheetFile("Valves")));
  EXPECT_TRUE(Has(project->GetDocListByType(corva::pidDocTypeDatasheet), "Valves"));
  const Texts messages = Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1], "Error removing document:\r\nValves");
}

TEST_F(RemoveDocumentTest, AFailingRemovalKeepsTheFile) {
  // The trigger aborts each DELETE on the table, so the removal fails after Yes. The file must
  // then stay, since the project still refers to it.
  Raw()->Exec(
      "CREATE TRIGGER KeepFiles BEFORE DELETE ON KSProjectFiles "
      "BEGIN SELECT RAISE(ABORT, 'the files are kept'); END");
  const std::string name = Lists().at(0);
  RemoveLists({name});
  EXPECT_TRUE(Has(Lists(), name));
  EXPECT_TRUE(fs::exists(ListFile(name)));
  const Texts messages = Messages();
  ASSERT_EQ(messages.size(), 2u);
  // Here the message names the file's path, where a failing query names the datasheet.
  EXPECT_EQ(messages[1], "Error removing document:\r\n" + ListFile(name));
}

TEST_F(RemoveDocumentTest, AFileOutsideTheProjectFolderIsKept) {
  struct Case {
    std::string name;
    std::string registered;  // the path the project's database gives
    fs::path file;           // where the file lies
  };
  const fs::path elsewhere = home.Path() / "Elsewhere";
  fs::create_directories(elsewhere);
  // "Climber" begins with the project folder as text, yet from Lists two steps up lead to the
  // folder above the project, so the path has to be resolved before it is compared.
  const std::vector<Case> cases = {
      {"Foreign", (elsewhere / "Foreign.kxt").string(), elsewhere / "Foreign.kxt"},
      {"Climber", Folder() + "Lists/../../Climber.kxt", home.Path() / "Climber.kxt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(c.file) << "kept";
    ASSERT_TRUE(project->AddDocument(c.name, c.registered, corva::pidDocTypeList));
    // Forgets the messages of the previous case, so that the count of two below belongs to this
    // removal alone.
    ForgetMessages();
    RemoveLists({c.name});
    EXPECT_FALSE(Has(Lists(), c.name)) << "the document stays registered";
    EXPECT_TRUE(fs::exists(c.file)) << "a file outside the project folder was deleted";
    const Texts messages = Messages();
    ASSERT_EQ(messages.size(), 2u);
    // rfind with position 0 tests only the beginning, so the text that follows the heading is left
    // open.
    EXPECT_EQ(messages[1].rfind("Error removing document:\r\n", 0), 0u) << messages[1];
  }
}

}  // namespace
}  // namespace formbay::test

namespace formbay::test {
namespace {

TEST_F(RemoveDocumentTest, TheCommandRemovesThroughTheDialog) {
  // The command gets its dialog from the context's factory, so this must be set before Execute.
  Context().Factory = LibraryDialogFactory(ContextRef());
  const std::string name = Lists().at(0);
  std::int32_t help = 0;
  driver->OnMessage(kConfirmation, forms::vbYes);
  driver->OnForm("dlgCustRemoveDS", [&](forms::Form& f) {
    help = f.HelpContextID();
    f.Get<ComboBox>("cmbType").UserPick("List");
    f.Get<ListBox>("lstForms").UserClickItem(name);
    f.Get<CommandButton>("cmdOK").UserClick();
  });
  EXPECT_TRUE(Execute(corva::KSCmd_RemoveDocument));
  EXPECT_EQ(help, 1041);
  EXPECT_FALSE(Has(Lists(), name));
  EXPECT_FALSE(fs::exists(ListFile(name)));
}

}  // namespace
}  // namespace formbay::test
