// The Tag Substitution dialog through the command handler and the real
// project database: scripted showings in master and assignment mode and the
// rows the database holds afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "CorvaDLL/KSEnums.h"
#include "FormbayDLL/Commands/CSubTables.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "Forms/Controls/FlexGrid.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Frame.h"
#include "Forms/Intrinsic/TextBox.h"
#include "TagDialogsFixture.h"

namespace formbay::test {
namespace {

using Texts = std::vector<std::string>;
using forms::ComboBox;
using forms::CommandButton;
using forms::FlexGrid;
using forms::Form;

// Stored and RestoreTables address the columns by position, so their order here must stay table,
// value, substitution.
constexpr const char* kAllRows =
    "SELECT SubstTable, sValue, Substitution FROM DSSubstitutions ORDER BY SubstTable, sValue";

// The case scripts run inside a class derived from this one by TEST_F and receive the fixture as a
// TagSubstitutionTest reference. C++ denies protected members through such a reference, so driver
// and proposals are public, while the static helpers can stay protected.
class TagSubstitutionTest : public TagDialogsFixture {
 public:
  using TagDialogsFixture::driver;
  Texts proposals;  // the name prompts' proposals, in order

 protected:
  void SetUp() override {
    TagDialogsFixture::SetUp();
    // Read before any dialog runs, so RestoreTables can bring back these rows after each case.
    baseline = Query(kAllRows);
  }
  // The rows of the tables as "table|value|substitution", sorted.
  Texts Stored() {
    Texts rows;
    for (const auto& row : Query(kAllRows)) rows.push_back(row[0] + "|" + row[1] + "|" + row[2]);
    // Sorted again by plain string comparison, whatever order the database gave, because the
    // expected lists are sorted the same way.
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  // The INSERT names no columns, so the table's own column order has to match that of kAllRows.
  void RestoreTables() {
    raw->Exec("DELETE FROM DSSubstitutions");
    for (const auto& row : baseline)
      raw->Exec("INSERT INTO DSSubstitutions VALUES ('" + row[0] + "', '" + row[1] + "', '" +
                row[2] + "')");
  }
  // The name prompt answered with a text, or cancelled; the proposal it made is kept.
  void AnswerName(std::optional<std::string> name) {
    // The answer is queued here and used later, when the prompt opens, so the name is captured by
    // value. Each call answers one prompt; several calls answer them in turn.
    driver->OnForm("dlgInputBox", [this, name](Form& box) {
      proposals.push_back(box.Get<forms::TextBox>("txtInput").Text());
      if (!name) return box.Get<CommandButton>("cmdCancel").UserClick();
      box.Get<forms::TextBox>("txtInput").UserReplace(*name);
      box.Get<CommandButton>("cmdOK").UserClick();
    });
  }
  static void Pick(Form& form, const std::string& table) {
    form.Get<ComboBox>("cmbSubTables").UserPick(table);
  }
  static void Click(Form& form, const std::string& button) {
    form.Get<CommandButton>(button).UserClick();
  }
  static void EditTable(Form& form, std::int32_t row, std::int32_t col, const std::string& text) {
    EditCell(form, "TableGrid", row, col, text);
  }

  std::vector<std::vector<std::string>> baseline;
};

// Rows of the default project's tables as the grid shows them after loading.
const Texts kEquipmentGrid = {"Field Value | Tag Value", "<No Match> | X", "Compressor | C",
                              "Heat Exchanger | E",      "Pump | P",       "Tank | T",
                              "Vessel | V",              "<New Value> | "};

// Each case runs the dialog once through the command and compares the database rows and the
// messages. The tables are put back afterwards, so the cases do not depend on each other.
TEST_F(TagSubstitutionTest, MasterModeShowingsStoreTheirEditsOnOKAndNothingOtherwise) {
  const Texts defaults = Stored();
  // The rows of the default tables with some rows replaced or added.
  const auto with = [&](const Texts& removed, const Texts& added) {
    // A changed row is given as one removed and one added: "Equipment Codes|Pump|P" out and
    // "Equipment Codes|Pump|PU" in. The added rows land at the end, hence the second sort.
    Texts rows;
    for (const std::string& row : defaults)
      if (std::find(removed.begin(), removed.end(), row) == removed.end()) rows.push_back(row);
    rows.insert(rows.end(), added.begin(), added.end());
    std::sort(rows.begin(), rows.end());
    return rows;
  };
  // The whole default table in stored form, for the cases that remove all of it. The row the grid
  // shows as <No Match> is stored under the value _Default.
  const Texts equipment = {"Equipment Codes|_Default|X", "Equipment Codes|Compressor|C",
                           "Equipment Codes|Heat Exchanger|E", "Equipment Codes|Pump|P",
                           "Equipment Codes|Tank|T", "Equipment Codes|Vessel|V"};
  struct Case {
    const char* what;
    std::vector<std::optional<std::string>> names;  // the name prompts' answers, in order
    std::function<void(TagSubstitutionTest&, Form&)> script;
    Texts stored;
    Texts messages = {};
  };
  const Case cases[] = {
      {"a new table with a substitution for no match",
       {"Sizes"},
       [](TagSubstitutionTest& t, Form& f) {
         EXPECT_EQ(f.Get<ComboBox>("cmbSubTables").Items(),
                   (Texts{"<New Table>", "Equipment Codes", "Fluid Codes"}));
         // Nothing is selected when the dialog opens, so the table part is disabled until a table
         // is picked or made.
         EXPECT_FALSE(f.Get<forms::Frame>("fraTable").Enabled());
         Pick(f, "<New Table>");
         // Two tables exist at this point and the prompt proposes SubTable3; AnswerName then
         // overwrites the proposal with "Sizes".
         EXPECT_EQ(t.proposals, Texts{"SubTable3"});
         EXPECT_EQ(f.Get<ComboBox>("cmbSubTables").Text(), "Sizes");
         EXPECT_EQ(GridTexts(f, "TableGrid"),
                   (Texts{"Field Value | Tag Value", "<No Match> | ", "<New Value> | "}));
         // Row 0 is the heading and row 1 the no-match row, so "S" in column 1 is stored as
         // "Sizes|_Default|S".
         EditTable(f, 1, 1, "S");
       },
       with({}, {"Sizes|_Default|S"})},
      {"a value typed into the new-value row, then its substitution",
       {},
       [](TagSubstitutionTest&, Form& f) {
         Pick(f, "Equipment Codes");
         EXPECT_EQ(GridTexts(f, "TableGrid"), kEquipmentGrid);
         // Row 7 is the <New Value> row: heading, no-match row and five values take 0 to 6. Once
         // "Filter" is entered it stays in row 7 and a fresh <New Value> row follows, so the
         // substitution is typed into row 7 too.
         EditTable(f, 7, 0, "Filter");
         EXPECT_EQ(GridTexts(f, "TableGrid").back(), "<New Value> | ");
         EXPECT_EQ(GridTexts(f, "TableGrid")[7], "Filter | ");
         EditTable(f, 7, 1, "F");
       },
       with({}, {"Equipment Codes|Filter|F"})},
      {"a changed substitution and an emptied value",
       {},
       [](TagSubstitutionTest&, Form& f) {
         Pick(f, "Equipment Codes");
         EditTable(f, 4, 1, "PU");
         // Row 5 is Tank. Emptying its value drops the whole row from the stored table, not just
         // the text.
         EditTable(f, 5, 0, "");
       },
       with({"Equipment Codes|Pump|P", "Equipment Codes|Tank|T"}, {"Equipment Codes|Pump|PU"})},
      {"Delete Row only between the no-match row and the new-value row",
       {},
       [](TagSubstitutionTest&, Form& f) {
         Pick(f, "Equipment Codes");
         auto& grid = f.Get<FlexGrid>("TableGrid");
         auto& deleteRow = f.Get<CommandButton>("cmdDeleteRow");
         // Rows 1 and 7 are the fixed rows, 2 and 6 the first and last values between them. Row 2
         // has to come last in the list, because the Delete Row click below acts on the row
         // selected then.
         for (const auto& [row, enabled] :
              std::vector<std::pair<int, bool>>{{1, false}, {7, false}, {6, true}, {2, true}}) {
           grid.UserClickCell(row, 1);
           EXPECT_EQ(deleteRow.Enabled(), enabled) << "row " << row;
         }
         Press(forms::VK_ESCAPE);  // the edit box the click opened
         Click(f, "cmdDeleteRow");
         // The rows below move up, so Heat Exchanger now stands where Compressor was.
         EXPECT_EQ(GridTexts(f, "TableGrid")[2], "Heat Exchanger | E");
       },
       with({"Equipment Codes|Compressor|C"}, {})},
      {"Clear Table leaves the no-match row",
       {},
       [](TagSubstitutionTest&, Form& f) {
         Pick(f, "Equipment Codes");
         Click(f, "cmdClearTable");
         // Clearing removes the five values and keeps row 1 editable; with "Y" typed there, one
         // row remains of the six.
         EditTable(f, 1, 1, "Y");
       },
       with(equipment, {"Equipment Codes|_Default|Y"})},
      {"Delete Table selects the entry after it, then the one before the last",
       {},
       [](TagSubstitutionTest& t, Form& f) {
         // Both answers are set before the first click, since each deletion asks its question
         // while the click is still running.
         t.driver->OnMessage("Do you want to delete the table: Equipment Codes", 6);
         t.driver->OnMessage("Do you want to delete the table: Fluid Codes", 6);
         Pick(f, "Equipment Codes");
         Click(f, "cmdDeleteTable");
         auto& combo = f.Get<ComboBox>("cmbSubTables");
         EXPECT_EQ(combo.Text(), "Fluid Codes");
         Click(f, "cmdDeleteTable");
         // With both tables deleted there is none left to show: no entry is selected and the table
         // part is disabled again.
         EXPECT_EQ(combo.ListIndex(), -1);
         EXPECT_FALSE(f.Get<forms::Frame>("fraTable").Enabled());
       },
       {},
       {"Do you want to delete the table: Equipment Codes",
        "Do you want to delete the table: Fluid Codes"}},
      {"a table deleted and made again under its name keeps the new rows",
       {"equipment codes"},
       [](TagSubstitutionTest& t, Form& f) {
         t.driver->OnMessage("Do you want to delete the table", 6);
         Pick(f, "Equipment Codes");
         Click(f, "cmdDeleteTable");
         // The prompt is answered "equipment codes", which differs from the deleted name in letter
         // case alone. The name must count as free again, and storing the deletion must not take
         // the new table's row with it.
         Pick(f, "<New Table>");
         EditTable(f, 1, 1, "Q");
       },
       with(equipment, {"equipment codes|_Default|Q"}),
       {"Do you want to delete the table: Equipment Codes"}},
      {"a value equal to another apart from case is refused",
       {},
       [](TagSubstitutionTest&, Form& f) {
         Pick(f, "Equipment Codes");
         // Three ways to clash: "pump" with the value Pump, "_default" with the stored name of the
         // no-match row, and "<No Match>" with its shown name. Each is refused with a message and
         // the grid keeps its former text.
         EditTable(f, 7, 0, "pump");
         EditTable(f, 2, 0, "_default");
         EditTable(f, 3, 0, "<No Match>");
         EXPECT_EQ(GridTexts(f, "TableGrid"), kEquipmentGrid);
       },
       defaults,
       {"This name already exists.  Choose another name.",
        "This name already exists.  Choose another name.",
        "This name already exists.  Choose another name."}},
      {"the reserved names and a name in use are asked again",
       {"<None>", "<new table>", "fluid codes", "Codes"},
       [](TagSubstitutionTest&, Form& f) { Pick(f, "<New Table>"); },
       with({}, {"Codes|_Default|"}),
       {"This name already exists.  Choose another name.",
        "This name already exists.  Choose another name.",
        "This name already exists.  Choose another name."}},
      {"a cancelled name prompt shows the table shown before",
       {std::nullopt},
       [](TagSubstitutionTest&, Form& f) {
         Pick(f, "Fluid Codes");
         Pick(f, "<New Table>");
         // The selection must not stay on <New Table>; the combo box and the grid both return to
         // Fluid Codes.
         EXPECT_EQ(f.Get<ComboBox>("cmbSubTables").Text(), "Fluid Codes");
         EXPECT_EQ(GridTexts(f, "TableGrid")[1], "<No Match> | XX");
       },
       defaults},
      {"Cancel after changes",
       {"Sizes"},
       [](TagSubstitutionTest& t, Form& f) {
         // An edit, a deletion and a new table are all pending when Cancel is clicked, and none of
         // them may reach the database.
         t.driver->OnMessage("Do you want to delete the table", 6);
         Pick(f, "Equipment Codes");
         EditTable(f, 4, 1, "PU");
         Click(f, "cmdDeleteTable");
         Pick(f, "<New Table>");
         Click(f, "cmdCancel");
       },
       defaults,
       {"Do you want to delete the table: Equipment Codes"}},
      {"the close box after changes",
       {},
       [](TagSubstitutionTest&, Form& f) {
         Pick(f, "Equipment Codes");
         EditTable(f, 4, 1, "PU");
         // Closing the window has to discard the edit just as Cancel does.
         f.UserClose();
       },
       defaults},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    proposals.clear();
    // Queued before the command runs, because the prompts open while the dialog is still being
    // shown.
    for (const auto& name : c.names) AnswerName(name);
    bool closedByScript = false;
    // The references captured here stay valid because the handler runs within Execute below.
    driver->OnForm("frmSubstitutions", [&](Form& f) {
      EXPECT_EQ(f.Caption(), "Tag Substitution");
      EXPECT_EQ(f.HelpContextID(), 1050);
      c.script(*this, f);
      // A script that cancelled or closed the dialog has left it hidden; the others are confirmed
      // here.
      if (f.Visible()) Click(f, "cmdOK");
      // Set after the script, so the check below fails if the dialog was never shown or the script
      // did not reach its end.
      closedByScript = true;
    });
    ForgetMessages();
    EXPECT_TRUE(Execute(corva::KSCmd_TagSubstitution));
    EXPECT_TRUE(closedByScript);
    EXPECT_EQ(Stored(), c.stored);
    EXPECT_EQ(Messages(), c.messages);
    // An unused answer means a prompt or question did not come, and it could be taken up by a
    // later case.
    EXPECT_TRUE(driver->Unused().empty());
    RestoreTables();
  }
}

// Assignments go by the position of a field token, not by its name: "Area" occurs twice and each
// occurrence has its own table. The dialog comes straight from the factory here, since the test
// must hand over the fields and read the assignments back.
TEST_F(TagSubstitutionTest, AssignmentModeHandsBackEachFieldTokensTable) {
  struct Case {
    const char* what;
    Texts assignedBefore;
    std::vector<std::optional<std::string>> names;
    std::function<void(TagSubstitutionTest&, Form&)> script;
    Texts assignedAfter;
    Texts added;  // rows stored beside the default tables
  };
  const Case cases[] = {
      {"missing assignments show <None>; a table chosen for a field",
       {"<None>", "Equipment Codes"},
       {},
       [](TagSubstitutionTest&, Form& f) {
         // Grid row n shows token n - 1 below the heading. The case gives two assignments for
         // three tokens, so the third row falls back to <None>, which is also what is handed back
         // for it.
         EXPECT_EQ(GridTexts(f, "FieldGrid"),
                   (Texts{"Tag Field | Assigned Table", "Area | <None>",
                          "Equipment Type | Equipment Codes", "Area | <None>"}));
         EXPECT_FALSE(f.Get<forms::Frame>("fraTable").Enabled());  // no table shown yet
         f.Get<FlexGrid>("FieldGrid").UserClickCell(2, 1);
         EXPECT_EQ(GridTexts(f, "TableGrid"), kEquipmentGrid);
         // Picking a table also shows it in the table grid. The first Area changes and the Area in
         // row 3 keeps <None>.
         PickInCell(f, "FieldGrid", "cmbFieldDropDown", 1, 1, "Fluid Codes");
         EXPECT_EQ(GridTexts(f, "TableGrid")[1], "<No Match> | XX");
       },
       {"Fluid Codes", "Equipment Codes", "<None>"},
       {}},
      {"a new table made in a field's cell",
       {"<None>", "<None>", "<None>"},
       {"Areas"},
       [](TagSubstitutionTest&, Form& f) {
         // The pick opens the name prompt, and the new name then stands in the cell. The new table
         // is the one shown, so the edit below sets the no-match substitution of "Areas".
         PickInCell(f, "FieldGrid", "cmbFieldDropDown", 3, 1, "<New Table>");
         EXPECT_EQ(f.Get<FlexGrid>("FieldGrid").TextMatrix(3, 1), "Areas");
         EditTable(f, 1, 1, "A");
       },
       {"<None>", "<None>", "Areas"},
       {"Areas|_Default|A"}},
      {"a cancelled name prompt gives the field its table back",
       {"<None>", "Equipment Codes", "<None>"},
       {std::nullopt},
       [](TagSubstitutionTest&, Form& f) {
         PickInCell(f, "FieldGrid", "cmbFieldDropDown", 2, 1, "<New Table>");
         EXPECT_EQ(f.Get<FlexGrid>("FieldGrid").TextMatrix(2, 1), "Equipment Codes");
       },
       {"<None>", "Equipment Codes", "<None>"},
       {}},
      {"Cancel keeps the assignments given",
       {"<None>", "Equipment Codes", "<None>"},
       {},
       [](TagSubstitutionTest&, Form& f) {
         PickInCell(f, "FieldGrid", "cmbFieldDropDown", 1, 1, "Fluid Codes");
         // This edits Fluid Codes, just assigned and therefore shown. Cancel must drop both the
         // edit and the assignment.
         EditTable(f, 1, 1, "ZZ");
         Click(f, "cmdCancel");
       },
       {"<None>", "Equipment Codes", "<None>"},
       {}},
  };
  const Texts defaults = Stored();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& name : c.names) AnswerName(name);
    driver->OnForm("frmSubstitutions", [&](Form& f) {
      EXPECT_EQ(f.Caption(), "Tag Field Substitutions");
      EXPECT_EQ(f.HelpContextID(), 1057);
      // Tables are chosen through the field grid in this mode, so the table list and the Delete
      // Table button are hidden.
      EXPECT_FALSE(f.Get<ComboBox>("cmbSubTables").Visible());
      EXPECT_FALSE(f.Get<CommandButton>("cmdDeleteTable").Visible());
      c.script(*this, f);
      if (f.Visible()) Click(f, "cmdOK");
    });
    const std::shared_ptr<CSubTables> tables = Context().Factory.SubTables();
    tables->TagFields({"Area", "Equipment Type", "Area"});
    tables->FieldSubTables(c.assignedBefore);
    // Fields and assignments must be set before this call; false asks for assignment mode. The
    // scripted handler runs inside it, so the results can be read right after.
    tables->ShowDialog(false);
    EXPECT_EQ(tables->FieldSubTables(), c.assignedAfter);
    Texts expected = defaults;
    expected.insert(expected.end(), c.added.begin(), c.added.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Stored(), expected);
    EXPECT_TRUE(driver->Unused().empty());
    RestoreTables();
  }
}

}  // namespace
}  // namespace formbay::test
