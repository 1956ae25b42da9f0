// The Categorize Datasheets dialog on the real project, driven by scripts of
// what a user does in it: the assignments it leaves in the project model and
// in the database, the names it refuses, the question of the new-datasheets
// mode and the Explorer refresh after a save.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "Automation/Text.h"
#include "CorvaDLL/KSEnums.h"
#include "FormbayDLL/Commands/LibraryDialogFactory.h"
#include "FormbayDLL/Customization/dlgCustDSCategorize.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayFixture.h"
#include "Forms/Core/Form.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/ListBox.h"
#include "Forms/Intrinsic/TextBox.h"
#include "Forms/MessageBox.h"
#include "LedgeryDLL/Data/mText.h"
#include "TestSupport/RawDatabase.h"

namespace formbay::test {
namespace {

using Texts = std::vector<std::string>;
using forms::ComboBox;
using forms::CommandButton;
using forms::ListBox;

// A datasheet's line in lstCombined is its name after these six spaces, a category's line is the
// bare name. The steps compare whole lines, so "Valves" and "      Valves" are two different
// lines, and the width has to match what the dialog writes.
constexpr const char* kIndent = "      ";
// The starting assignments in the form Describe gives: category names folded and sorted, datasheet
// names in their own letter case.
constexpr const char* kOriginal =
    "equipment: Equipment; instruments: Instruments; pipelines: Pipelines; valves: Valves";
constexpr const char* kUncategorizedLeft = "You still have uncategorized datasheets";

// Categories (letter case folded: the project compares them so) with their
// datasheets, as one line: "a: x, y; b: ".
std::string Describe(const std::map<std::string, std::set<std::string>>& categories) {
  // The map and the sets are sorted, so the text does not depend on the order in which the model
  // or the database returns its rows. A category without datasheets ends at its colon: {a: {x, y},
  // b: {}} gives "a: x, y; b:".
  std::ostringstream out;
  bool first = true;
  for (const auto& [category, datasheets] : categories) {
    out << (first ? "" : "; ") << category << ":";
    first = false;
    bool firstDatasheet = true;
    for (const std::string& datasheet : datasheets) {
      out << (firstDatasheet ? " " : ", ") << datasheet;
      firstDatasheet = false;
    }
  }
  return out.str();
}

// Works byte by byte. The lambda takes an unsigned char because std::tolower is undefined for
// negative values, which a plain char above 127 can have.
std::string Folded(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return text;
}

// One row of the table below. The rows are filled by position, so a field added or moved here
// shifts the values of the rows.
struct Script {
  std::string name;
  // May be nullptr, which Check skips and which leaves the fixture's project as it is.
  std::function<void(ledgery::cProject&)> setup;  // the project before the dialog opens
  bool newDatasheetsOnly;
  // What the user does, one step a line:
  //   "pick <category>" / "pick-ds <datasheet>"  click its line
  //   "move <category>"                           choose the target of the selected datasheet
  //   "new <name>|<name>..."                      New Category: the names typed and OK, in
  //                                               turn as it asks again ("" for Cancel)
  //   "delete"                                    Delete Category
  //   "selected <category>" / "selected-ds <datasheet>"  the line selected now ("" none)
  //   "delete-disabled"                           Delete Category cannot be pressed
  //   "ok" / "cancel" / "close"                   end the dialog
  //   "ok-refused" / "cancel-refused"             the question answered No; the dialog stays
  Texts steps;
  std::string after;       // the categories afterwards, in the model and the database
  // Each entry is compared as the beginning of the box's text, so a message with a variable ending
  // needs only its fixed part here.
  Texts messages;          // the message boxes shown, in order
  // One entry for each time the input box opened, so a refused or cancelled name counts too: two
  // refusals and a Cancel make three.
  Texts proposals = {};    // the names the input box proposed
  bool refreshed = false;  // the Project Explorer was refreshed afterwards
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Script.
// Without it a failure would print the parameter as raw bytes.
void PrintTo(const Script& script, std::ostream* out) { *out << script.name; }

class CategorizeTest : public FormbayFixture {
 protected:
  // The map entry is made before the datasheets are read, so a category without any still appears,
  // as "valves:". Names that differ only in letter case fall into one entry.
  std::string ModelCategories() {
    std::map<std::string, std::set<std::string>> categories;
    for (const std::string& category : project->GetCategoryList()) {
      auto& datasheets = categories[Folded(category)];
      for (const std::string& datasheet : project->GetDSByCat(category))
        datasheets.insert(datasheet);
    }
    return Describe(categories);
  }
  // Reads the file with its own connection instead of asking the project, so a change made only in
  // the model's memory shows up as a difference from ModelCategories.
  std::string DatabaseCategories() {
    testsupport::RawDatabase raw(Folder() + "Plant.mdb");
    std::map<std::string, std::set<std::string>> categories;
    for (const auto& row :
         raw.Rows("SELECT Category, DatasheetName FROM DSInfo WHERE Category IS NOT NULL")) {
      auto& datasheets = categories[Folded(row[0])];
      // The entry for the category exists by now, so a row without a datasheet name still stands
      // for an empty category.
      if (row[1] != "<null>" && !row[1].empty()) datasheets.insert(row[1]);
    }
    return Describe(categories);
  }

  // Carries out one step on the open dialog. An ASSERT or FAIL here leaves only this function; the
  // loop in Check goes on with the next step, so one wrong step can bring further failures after
  // it.
  void Run(forms::Form& f, const std::string& step, Texts& proposals) {
    // Only the first space separates action and argument, so "pick Spare B" gives "pick" and
    // "Spare B". A step without a space has an empty argument, as does "selected " with its
    // trailing space.
    const std::size_t space = step.find(' ');
    const std::string action = step.substr(0, space);
    const std::string argument = space == std::string::npos ? "" : step.substr(space + 1);
    auto& list = f.Get<ListBox>("lstCombined");
    if (action == "pick" || action == "pick-ds") {
      const std::string line = action == "pick" ? argument : kIndent + argument;
      const Texts lines = list.Items();
      const auto at = std::find(lines.begin(), lines.end(), line);
      ASSERT_NE(at, lines.end()) << "no line " << line;
      list.UserClickItem(static_cast<std::int16_t>(at - lines.begin()));
    } else if (action == "move") {
      f.Get<ComboBox>("cmbMove").UserPick(argument);
    } else if (action == "new") {
      // The answers are separated by "|"; an empty one cancels the input box.
      for (const std::string& answer : ledgery::Split(argument, '|'))
        driver->OnForm("dlgInputBox", [&proposals, answer](forms::Form& box) {
          // The answer is captured by value because this handler runs after the loop variable is
          // gone; the proposals are captured by reference and live in Check until the dialog has
          // closed.
          auto& text = box.Get<forms::TextBox>("txtInput");
          // Read before anything is typed or cancelled, since the replacement below overwrites the
          // proposed name.
          proposals.push_back(text.Text());
          if (answer.empty()) {
            box.Get<CommandButton>("cmdCancel").UserClick();
            return;
          }
          text.UserReplace(answer);
          box.Get<CommandButton>("cmdOK").UserClick();
        });
      // The click opens the input box, so the handlers for all the answers have to be registered
      // before it. "uNcAtEgOrIzEd|vALVES|" registers three: two names that are refused and an
      // empty answer that cancels.
      f.Get<CommandButton>("cmdNew").UserClick();
    } else if (action == "delete") {
      f.Get<CommandButton>("cmdDelete").UserClick();
    } else if (action == "delete-disabled") {
      EXPECT_FALSE(f.Get<CommandButton>("cmdDelete").Enabled());
    } else if (action == "selected" || action == "selected-ds") {
      const std::string line = action == "selected" ? argument : kIndent + argument;
      // Without a selection the index is below zero and the text counts as empty. Only "selected"
      // can check for that, because "selected-ds" puts the indent before its argument and so
      // compares with a line that is not empty.
      EXPECT_EQ(list.ListIndex() < 0 ? std::string() : list.Text(), line);
    } else if (action == "ok" || action == "ok-refused") {
      // The answer must be waiting before the click, which brings up the question.
      if (action == "ok-refused") driver->OnMessage(kUncategorizedLeft, forms::vbNo);
      f.Get<CommandButton>("cmdOK").UserClick();
      EXPECT_EQ(f.Visible(), action == "ok-refused");
    } else if (action == "cancel" || action == "cancel-refused") {
      // The question is answered with Cancel here and with No in "ok-refused", so the two steps
      // cover both answers that keep the dialog open.
      if (action == "cancel-refused") driver->OnMessage(kUncategorizedLeft, forms::vbCancel);
      f.Get<CommandButton>("cmdCancel").UserClick();
      EXPECT_EQ(f.Visible(), action == "cancel-refused");
    } else if (action == "close") {
      // Does not look at the visibility itself; a dialog that stayed open is reported by Check
      // after the last step.
      f.UserClose();
    } else {
      FAIL() << "unknown step " << step;
    }
  }

  // Plays a script from start to end: prepare the project, register the steps, show the dialog,
  // then compare model, database, messages, proposals and refresh with what the script expects.
  void Check(const Script& script) {
    SCOPED_TRACE(script.name);
    if (script.setup) script.setup(*project);
    // Whatever the setup queued runs first and is then forgotten, so messages and refreshes it
    // caused are not counted as the dialog's. Clearing before the queues have run would let them
    // through.
    RunQueues();
    ForgetMessages();
    recorder->received.clear();
    Texts proposals;
    // Registered before the dialog is shown. The captures by reference hold because the script and
    // the proposals outlive the call that shows it.
    driver->OnForm("dlgCustDSCategorize", [&](forms::Form& f) {
      for (const std::string& step : script.steps) {
        SCOPED_TRACE(step);
        Run(f, step, proposals);
      }
      // A script that leaves the dialog open is a fault of the script.
      if (f.Visible()) {
        ADD_FAILURE() << "the dialog is still open";
        // Takes the dialog down so that the failure is reported and the checks below still run.
        f.Hide();
      }
    });
    forms::Form::New<dlgCustDSCategorize>(ContextRef())->ShowDialog(script.newDatasheetsOnly);
    // Work the dialog left in the queues has to run before the results are read.
    RunQueues();
    EXPECT_EQ(ModelCategories(), script.after);
    EXPECT_EQ(DatabaseCategories(), script.after);
    // Each message begins with its expected text (an error's description may go on).
    const Texts shown = Messages();
    // Must be an ASSERT: the loop below indexes both lists by the same number and would run past
    // the end of the shorter one.
    ASSERT_EQ(shown.size(), script.messages.size()) << ::testing::PrintToString(shown);
    for (std::size_t i = 0; i < shown.size(); ++i)
      EXPECT_EQ(shown[i].rfind(script.messages[i], 0), 0u) << shown[i];
    EXPECT_EQ(proposals, script.proposals);
    // Exactly one refresh is expected, so a second one fails just as a missing one does.
    EXPECT_EQ(recorder->Of(corva::KSCmd_RefreshExplorer).size(), script.refreshed ? 1u : 0u);
  }
};

const char* kReserved =
    "This is a reserved name and cannot be chosen.  Please choose another name.";
const char* kDuplicate = "There is already a category with this name.  Please choose another name.";
const char* kQuestion =
    "You still have uncategorized datasheets which should be moved to other categories.  Do you "
    "want to exit this form anyway?";

// Only the beginning of the message; the rest may hold the error's description, which the
// comparison in Check allows.
const char* kSaveFailed = "Unable to update category of datasheet.";

// Adds a category that holds no datasheet, shown as "spare:" in the results. The ASSERT leaves
// only this helper, so a setup goes on after a failure.
void AddEmpty(ledgery::cProject& p, const std::string& category) {
  ASSERT_TRUE(p.UpdateCategory("", category));
}

// The baseline of the scripts: if this fails, the ones that expect kOriginal or a small change to
// it fail as well.
TEST_F(CategorizeTest, TheProjectStartsWithOneCategoryPerDatasheet) {
  EXPECT_EQ(ModelCategories(), kOriginal);
  EXPECT_EQ(DatabaseCategories(), kOriginal);
}

class CategorizeScriptTest : public CategorizeTest, public ::testing::WithParamInterface<Script> {};

TEST_P(CategorizeScriptTest, LeavesTheAssignmentsItShould) { Check(GetParam()); }

// In the ordinary mode a refresh is expected after OK and after the close box, even if nothing
// changed or the save failed. Cancel and the new-datasheets scripts expect none. The project
// starts with four categories, and the name proposed for a new one is "Category5".
INSTANTIATE_TEST_SUITE_P(
    Scripts, CategorizeScriptTest,
    ::testing::Values(
        Script{"Cancel discards new categories and moves",
               nullptr,
               false,
               {"new Rotating Equipment", "selected Rotating Equipment", "pick-ds Equipment",
                "move Rotating Equipment", "pick-ds Valves", "move Instruments", "cancel"},
               kOriginal,
               {},
               {"Category5"},
               false},
        Script{"a move and back writes the same assignments",
               nullptr,
               false,
               {"pick-ds Valves", "move Equipment", "selected Valves", "pick-ds Valves",
                "move Valves", "ok"},
               kOriginal,
               {},
               {},
               true},
        Script{"a new category with a datasheet moved into it",
               nullptr,
               false,
               {"new Rotating Equipment", "pick-ds Equipment", "move Rotating Equipment", "ok"},
               "equipment:; instruments: Instruments; pipelines: Pipelines; rotating equipment: "
               "Equipment; valves: Valves",
               {},
               {"Category5"},
               true},
        Script{"the close box saves as OK does",
               nullptr,
               false,
               {"pick-ds Valves", "move Pipelines", "close"},
               "equipment: Equipment; instruments: Instruments; pipelines: Pipelines, Valves; "
               "valves:",
               {},
               {},
               true},
        Script{"deleting the last category selects the one before it",
               [](ledgery::cProject& p) {
                 // The order of the two additions matters: the script takes Spare B as the last
                 // category, with none after it, and expects the selection to fall back to Spare
                 // A.
                 AddEmpty(p, "Spare A");
                 AddEmpty(p, "Spare B");
               },
               false,
               {"pick Spare B", "delete", "selected Spare A", "ok"},
               "equipment: Equipment; instruments: Instruments; pipelines: Pipelines; spare a:; "
               "valves: "
               "Valves",
               {},
               {},
               true},
        Script{"deleting a category between others selects the next one",
               [](ledgery::cProject& p) {
                 // The same two categories, but the first is deleted here, so there is a following
                 // one and the selection moves on to Spare B.
                 AddEmpty(p, "Spare A");
                 AddEmpty(p, "Spare B");
               },
               false,
               {"pick Spare A", "delete", "selected Spare B", "ok"},
               "equipment: Equipment; instruments: Instruments; pipelines: Pipelines; spare b:; "
               "valves: "
               "Valves",
               {},
               {},
               true},
        Script{"deleting the only category selects nothing",
               [](ledgery::cProject& p) {
                 // The original categories go with their datasheets, which leaves Spare as the
                 // only one. Once the dialog has deleted it, the expected description is empty.
                 for (const std::string& datasheet : p.GetDatasheetList())
                   ASSERT_TRUE(
                       p.RemoveDocument(p.GetFullName(datasheet, corva::pidDocTypeDatasheet)));
                 AddEmpty(p, "Spare");
               },
               false,
               {"pick Spare", "delete", "selected ", "delete-disabled", "ok"},
               "",
               {},
               {},
               true},
        Script{"a category with datasheets cannot be deleted",
               nullptr,
               false,
               {"pick Valves", "delete-disabled", "pick-ds Valves", "delete-disabled", "ok"},
               kOriginal,
               {},
               {},
               true},
        Script{"reserved and duplicate names are asked again",
               nullptr,
               false,
               {"new uNcAtEgOrIzEd|vALVES|", "ok"},
               kOriginal,
               {kReserved, kDuplicate},
               {"Category5", "Category5", "Category5"},
               true},
        Script{"a datasheet and a category of one name: the later line is selected",
               nullptr,
               false,
               {"pick-ds Equipment", "move Valves", "selected-ds Equipment", "ok"},
               "equipment:; instruments: Instruments; pipelines: Pipelines; valves: Equipment, "
               "Valves",
               {},
               {},
               true},
        Script{"a category deleted and made again keeps what was moved into it",
               [](ledgery::cProject& p) { AddEmpty(p, "Spare"); },
               false,
               {"pick Spare", "delete", "new spare", "pick-ds Valves", "move spare", "ok"},
               "equipment: Equipment; instruments: Instruments; pipelines: Pipelines; spare: "
               "Valves; valves:",
               {},
               {"Category5"},
               true},
        Script{
            "new datasheets: leaving them uncategorized is asked first",
            [](ledgery::cProject& p) { ASSERT_TRUE(p.UpdateCategory("Valves", "Uncategorized")); },
            true,
            {"selected-ds Valves", "pick Equipment", "delete-disabled", "ok-refused",
             "cancel-refused", "pick-ds Valves", "move Equipment", "ok"},
            "equipment: Equipment, Valves; instruments: Instruments; pipelines: Pipelines; "
            "uncategorized:",
            {kQuestion, kQuestion},
            {},
            false},
        Script{
            "new datasheets: only the uncategorized ones are listed",
            [](ledgery::cProject& p) { ASSERT_TRUE(p.UpdateCategory("Valves", "Uncategorized")); },
            true,
            {"pick-ds Valves", "move Instruments", "ok"},
            "equipment: Equipment; instruments: Instruments, Valves; pipelines: Pipelines; "
            "uncategorized:",
            {},
            {},
            false},
        Script{"a failing save keeps what it wrote and deletes nothing",
               [](ledgery::cProject& p) {
                 AddEmpty(p, "Spare");
                 // The trigger aborts only updates of the Valves row. Equipment's move to
                 // Instruments is therefore saved, Valves stays in its category, and Spare,
                 // deleted in the dialog, is still there afterwards as "spare:". Datasheets must
                 // be written before categories are deleted for this result.
                 testsupport::RawDatabase(p.ProjectPath() + "Plant.mdb")
                     .Exec(
                         "CREATE TRIGGER KeepValves BEFORE UPDATE ON DSInfo WHEN "
                         "NEW.DatasheetName = 'Valves' BEGIN SELECT RAISE(ABORT, 'kept'); END");
               },
               false,
               {"pick-ds Equipment", "move Instruments", "pick-ds Valves", "move Pipelines",
                "pick Spare", "delete", "ok"},
               "equipment:; instruments: Equipment, Instruments; pipelines: Pipelines; spare:; "
               "valves: Valves",
               {kSaveFailed},
               {},
               true}),
    [](const ::testing::TestParamInfo<Script>& info) {
      // GoogleTest allows only letters, digits and underscores in these names, so the script's own
      // name with its spaces cannot serve. The index counts from zero, and a script inserted in
      // the middle renumbers those after it.
      return "Script" + std::to_string(info.index);
    });

TEST_F(CategorizeTest, NewDatasheetsModeListsOnlyUncategorizedDatasheets) {
  // Moving the only datasheet out through the project leaves no Valves category, so the list
  // expected below has none. A move in the dialog does leave one, as "valves:" in the scripts
  // shows.
  ASSERT_TRUE(project->UpdateCategory("Valves", "Uncategorized"));
  Texts lines;
  std::string caption;
  driver->OnForm("dlgCustDSCategorize", [&](forms::Form& f) {
    // Copied while the dialog is open and compared after it has closed.
    lines = f.Get<ListBox>("lstCombined").Items();
    caption = f.Caption();
    f.Get<CommandButton>("cmdOK").UserClick();
  });
  // Registered before the dialog is shown, because the OK click in the handler above brings up the
  // question.
  driver->OnMessage(kUncategorizedLeft, forms::vbYes);
  forms::Form::New<dlgCustDSCategorize>(ContextRef())->ShowDialog(true);
  EXPECT_EQ(caption, "Assign New Datasheets to Categories");
  // The other categories are listed as possible targets, but without their datasheets; the only
  // indented line is the uncategorized one.
  EXPECT_EQ(lines, (Texts{"Equipment", "Instruments", "Pipelines", "Uncategorized",
                          std::string(kIndent) + "Valves"}));
  // Yes leaves them where they are; nothing else is written.
  EXPECT_EQ(ModelCategories(),
            "equipment: Equipment; instruments: Instruments; pipelines: Pipelines; uncategorized: "
            "Valves");
}

}  // namespace
}  // namespace formbay::test

namespace formbay::test {
namespace {

// Reaches the dialog through the command instead of creating the form, so it also covers the
// factory and the mode the command chooses: the caption is the one for the whole project.
TEST_F(CategorizeTest, TheCommandShowsTheWholeProject) {
  // Has to be set before the command is executed, which gets its dialog from here.
  Context().Factory = LibraryDialogFactory(ContextRef());
  std::string caption;
  std::int32_t help = 0;
  driver->OnForm("dlgCustDSCategorize", [&](forms::Form& f) {
    caption = f.Caption();
    help = f.HelpContextID();
    // The six spaces are those of kIndent; without them the click would go to the category's line
    // instead of the datasheet's.
    f.Get<ListBox>("lstCombined").UserClickItem("      Valves");
    f.Get<ComboBox>("cmbMove").UserPick("Equipment");
    f.Get<CommandButton>("cmdOK").UserClick();
  });
  EXPECT_TRUE(Execute(corva::KSCmd_CategorizeDatasheets));
  EXPECT_EQ(caption, "Categorize Datasheets");
  EXPECT_EQ(help, 1047);
  // Compares the list as the project returns it, so the order counts here, unlike in
  // ModelCategories, which sorts.
  EXPECT_EQ(project->GetDSByCat("Equipment"), (Texts{"Equipment", "Valves"}));
}

}  // namespace
}  // namespace formbay::test
