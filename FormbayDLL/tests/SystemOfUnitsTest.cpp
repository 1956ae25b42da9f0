// The System of Units dialog through its command on the real project:
// scripted showings and what the unit table, the field definitions (in the
// database, in the project's model and in the database object's cache) and
// the project settings hold afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "Automation/Locale.h"
#include "CorvaDLL/KSEnums.h"
#include "FormbayDLL/Commands/LibraryDialogFactory.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "Forms/Controls/FlexGrid.h"
#include "Forms/Intrinsic/CheckBox.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/TextBox.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/Project/cProject.h"
#include "TagDialogsFixture.h"

namespace formbay::test {
namespace {

using Texts = std::vector<std::string>;
using Units = std::map<std::string, std::string>;  // type: "unit multiplier offset, ..." by unit name
using forms::ComboBox;
using forms::CommandButton;
using forms::FlexGrid;
using forms::Form;

// The order is unit type, stored unit, display unit, the same shape PressureField builds. It is
// also the default expectation of a Script, so a case names another value only where the dialog is
// to alter the field.
constexpr const char* kPressureField = "Pressure,kPa,bar";  // Equipment's "Design Pressure"
// The units of "Pressure" as StoredUnits gives them (names in the table's order, case ignored).
constexpr const char* kPressure =
    "bar 0.01 0.0, kPa 1.0 0.0, MPa 0.001 0.0, Pa 1000.0 0.0, psi 0.1450377377 0.0";
// The multiplier is the amount of the unit that makes one base unit: 100 kPa times 0.01 is 1 bar.
// The added unit stands between bar and kPa because the list is sorted by name, not by when a unit
// was added.
constexpr const char* kPressureWithKgf =
    "bar 0.01 0.0, kgf/cm2 0.0101972 0.0, kPa 1.0 0.0, MPa 0.001 0.0, Pa 1000.0 0.0, "
    "psi 0.1450377377 0.0";
// The one text for every refused name, whether of a type or a unit. Messages are compared whole,
// so it must match the dialog's wording exactly.
constexpr const char* kExists = "Please enter a different name. This one already exists.";

// The helpers and the driver are public because the steps of a Script are lambdas outside the
// class and reach them through the fixture they are handed. The helpers that only touch the form
// are static.
class SystemOfUnitsTest : public TagDialogsFixture {
 public:
  using TagDialogsFixture::driver;

  // The name prompt answered with a text, or cancelled.
  void Answer(const std::string& name) {
    // This only queues the answer, so it must be called before the click or pick that opens the
    // prompt. The name is captured by value because the handler runs after Answer has returned. An
    // empty name stands for Cancel.
    driver->OnForm("dlgInputBox", [name](Form& box) {
      if (name.empty()) return box.Get<CommandButton>("cmdCancel").UserClick();
      box.Get<forms::TextBox>("txtInput").UserReplace(name);
      box.Get<CommandButton>("cmdOK").UserClick();
    });
  }
  // A cell edited as a person does; a row below the shown ones is scrolled to first.
  static void Cell(Form& f, std::int32_t row, std::int32_t col, const std::string& text) {
    ShowRow(f, row);
    EditCell(f, "MSFlexGrid1", row, col, text);
  }
  // A name cell emptied in its edit box.
  static void EmptyCell(Form& f, std::int32_t row, std::int32_t col) {
    ShowRow(f, row);
    f.Get<FlexGrid>("MSFlexGrid1").UserClickCell(row, col);
    // F2 opens the edit box over the clicked cell, and Return hands the emptied text to the dialog
    // as the new name.
    Press(forms::VK_F2);
    f.Get<forms::TextBox>("mEditBox").UserReplace("");
    Press(forms::VK_RETURN);
  }
  // Scrolls the grid so that the row is shown (five rows below the header are).
  static void ShowRow(Form& f, std::int32_t row) {
    auto& grid = f.Get<FlexGrid>("MSFlexGrid1");
    // With row 1 on top, rows 1 to 5 are shown; asking for row 6 scrolls to row 2, which makes 6
    // the last one shown. A row above the top one becomes the top row itself. Row 0 is the header
    // and never causes scrolling.
    if (row >= grid.TopRow() + 5) grid.UserScroll(row - 4, 0);
    if (row >= 1 && row < grid.TopRow()) grid.UserScroll(row, 0);
  }
  static void ClickCell(Form& f, std::int32_t row, std::int32_t col) {
    ShowRow(f, row);
    f.Get<FlexGrid>("MSFlexGrid1").UserClickCell(row, col);
  }
  // Picking "<New Unit Type>" opens the name prompt, so an Answer has to be queued before that
  // pick.
  static void Pick(Form& f, const std::string& type) { f.Get<ComboBox>("cmbUnitType").UserPick(type); }
  static void Click(Form& f, const std::string& button) { f.Get<CommandButton>(button).UserClick(); }
  static Texts Grid(Form& f) { return GridTexts(f, "MSFlexGrid1"); }

  // Every unit type with its units, by unit name.
  Units StoredUnits() {
    Units units;
    for (const auto& row : Query("SELECT UnitType, UnitName, Multiplier, Offset FROM DSUnits "
                                 "ORDER BY UnitType, UnitName")) {
      // The first row of a type creates its empty line, and later rows are appended after a comma,
      // giving for instance "bar 0.01 0.0, kPa 1.0 0.0". Numbers appear as the database returns
      // them, so 1 reads "1.0" here but "1" in the grid.
      std::string& line = units[row[0]];
      line += (line.empty() ? "" : ", ") + row[1] + " " + row[2] + " " + row[3];
    }
    return units;
  }
  // Equipment's "Design Pressure" as the database, the project's model and
  // the database object's cached definition have it: type, stored and display unit.
  Texts PressureField() {
    // The three columns are joined in SQL exactly as the lambda below joins them for the two
    // objects, so one expected text serves all three places.
    const auto rows = Query(
        "SELECT UnitType || ',' || StoredUnit || ',' || DisplayUnit FROM DSFieldInfo "
        "WHERE DatasheetName = 'Equipment' AND FieldName = 'Design Pressure'");
    const auto model = project->GetFieldInfo("Equipment", {"Design Pressure"}).front();
    const auto cached = Part().Database().DatasheetInfos()->Find("Equipment")->colFieldInfo()->Item(
        "Design Pressure");
    const auto text = [](const ledgery::cFieldInfo& f) {
      return f.UnitType() + "," + f.StoredUnit() + "," + f.DisplayUnit();
    };
    // A rename that reaches the table but not the model or the cache shows up as one differing
    // entry. If the field's row is missing, at() throws and the test fails instead of reading past
    // the end.
    return {rows.at(0).at(0), text(*model), text(*cached)};
  }

 protected:
  void SetUp() override {
    TagDialogsFixture::SetUp();
    // Puts the library's own CustSU into the context's factory once the base fixture is set up, so
    // the command opens the dialog under test, which the driver meets as "dlgCustSU".
    Context().Factory.CustSU = LibraryDialogFactory(ContextRef()).CustSU;
  }
};

// One scripted showing and what it should leave behind. The cases fill the members by position, so
// their order matters; the last two may be left out, which means the field is unchanged and no
// message appears.
struct Script {
  std::string name;
  std::string setup;  // SQL run before the dialog opens
  std::function<void(SystemOfUnitsTest&, Form&)> steps;  // ends with OK or Cancel
  // Only the differences are listed; the test lays them over the units read just before the dialog
  // opens, so a type touched by mistake also fails the case.
  Units changed;                   // the types that differ afterwards ("" for a type gone)
  std::string pressureField = kPressureField;
  Texts messages = {};
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Script.
// Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const Script& script, std::ostream* out) { *out << script.name; }

class SystemOfUnitsScriptTest : public SystemOfUnitsTest,
                                public ::testing::WithParamInterface<Script> {};

TEST_P(SystemOfUnitsScriptTest, LeavesTheUnitsItShould) {
  const Script& s = GetParam();
  // The setup runs before the units are read, so the rows it inserts count as part of the starting
  // state.
  if (!s.setup.empty()) raw->Exec(s.setup);
  Units expected = StoredUnits();
  // An empty text removes the type, any other text replaces or adds it. Renaming Pressure is thus
  // two entries: "Pressure" with "" and "Druck" with the old units.
  for (const auto& [type, units] : s.changed)
    if (units.empty())
      expected.erase(type);
    else
      expected[type] = units;
  // The expectations inside the steps run only if the dialog appears; this flag keeps a command
  // that opens nothing from passing.
  bool shown = false;
  driver->OnForm("dlgCustSU", [&](Form& f) {
    shown = true;
    s.steps(*this, f);
  });
  // Drops what was reported earlier, so the comparison below sees only messages from this showing.
  ForgetMessages();
  // The handler runs within this call, which is why it may capture the locals by reference and why
  // the database can be checked right after it.
  EXPECT_TRUE(Execute(corva::KSCmd_SystemofUnits));
  EXPECT_EQ(NewErrors(), std::vector<testsupport::LogEntry>{});
  EXPECT_TRUE(shown);
  EXPECT_EQ(StoredUnits(), expected);
  // One copy each for the database, the model and the cached definition.
  EXPECT_EQ(PressureField(), Texts(3, s.pressureField));
  // Number, order and wording must all match, and answered confirmations count as messages too.
  EXPECT_EQ(Messages(), s.messages);
  // A prompt or question that was scripted but never came up is a failure as well.
  EXPECT_TRUE(driver->Unused().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, SystemOfUnitsScriptTest,
    ::testing::Values(
        Script{"Cancel writes nothing",
               "",
               [](SystemOfUnitsTest& t, Form& f) {
                 // A rename, a changed factor, a new unit and a click on the check box are all
                 // made before Cancel. The expected changes are empty, so the edits to the units
                 // must live only in the dialog until OK.
                 t.Answer("Druck");
                 t.Pick(f, "Pressure");
                 t.Click(f, "cmdRename");
                 t.Cell(f, 2, 1, "5");
                 t.Cell(f, 6, 0, "kgf/cm2");
                 f.Get<forms::CheckBox>("chkChangeUnits").UserClick();
                 t.Click(f, "cmdCancel");
               },
               {}},
        Script{"a type renamed: its rows and the fields naming it follow",
               "",
               [](SystemOfUnitsTest& t, Form& f) {
                 t.Answer("Druck");
                 t.Pick(f, "Pressure");
                 t.Click(f, "cmdRename");
                 // The list shows the new name at once, before anything is written by OK.
                 EXPECT_EQ(f.Get<ComboBox>("cmbUnitType").Text(), "Druck");
                 t.Click(f, "cmdOK");
               },
               {{"Pressure", ""}, {"Druck", kPressure}},
               "Druck,kPa,bar"},
        Script{"a stored and a display unit renamed, one in its cell, one with Rename",
               "",
               [](SystemOfUnitsTest& t, Form& f) {
                 t.Pick(f, "Pressure");
                 // Row 1 is kPa, the field's stored unit and also the base unit; row 2 is bar, its
                 // display unit. Both names are held in the field definition, so both must follow
                 // there.
                 t.Cell(f, 1, 0, "kilopascal");
                 t.Answer("bara");
                 // With a grid cell clicked, Rename acts on that unit. Straight after a pick in
                 // the list it acts on the type, as in the case above.
                 t.ClickCell(f, 2, 0);
                 t.Click(f, "cmdRename");
                 t.Click(f, "cmdOK");
               },
               {{"Pressure",
                 "bara 0.01 0.0, kilopascal 1.0 0.0, MPa 0.001 0.0, Pa 1000.0 0.0, psi 0.1450377377 0.0"}},
               "Pressure,kilopascal,bara"},
        Script{"a unit added through the new-unit row, with its factor",
               "",
               [](SystemOfUnitsTest& t, Form& f) {
                 t.Pick(f, "Pressure");
                 // Pressure has five units, so row 6 is the new-unit row. Naming it turns it into
                 // a unit with multiplier 1 and offset 0, and a fresh new-unit row appears below.
                 t.Cell(f, 6, 0, "kgf/cm2");
                 EXPECT_EQ(t.Grid(f).at(6), "kgf/cm2 | 1 | 0");
                 EXPECT_EQ(t.Grid(f).at(7), "<New Unit> |  | ");
                 t.Cell(f, 6, 1, "0.0101972");
                 t.Click(f, "cmdOK");
               },
               {{"Pressure", kPressureWithKgf}}},
        Script{"a type deleted and one of the same name added holds its one new unit",
               "INSERT INTO DSUnits VALUES ('Area', 'm2', 1, 0), ('Area', 'cm2', 10000, 0)",
               [](SystemOfUnitsTest& t, Form& f) {
                 // With the reply 6 the delete goes ahead. Both this reply and the name for the
                 // later prompt are queued before the clicks that need them.
                 t.driver->OnMessage("Are you sure you want to delete this Unit Type: Area", 6);
                 t.Answer("Area");
                 t.Pick(f, "Area");
                 t.Click(f, "cmdDelete");
                 EXPECT_EQ(f.Get<ComboBox>("cmbUnitType").Text(), "Length");
                 t.Pick(f, "<New Unit Type>");
                 // A new type starts with a single unit, Unit1, at multiplier 1 and offset 0. The
                 // old m2 and cm2 must not come back under the reused name, so the expected Area
                 // holds Unit1 alone.
                 EXPECT_EQ(t.Grid(f), (Texts{"Unit | Multiplier | Offset", "Unit1 | 1 | 0",
                                           "<New Unit> |  | "}));
                 t.Click(f, "cmdOK");
               },
               {{"Area", "Unit1 1.0 0.0"}},
               kPressureField,
               {"Are you sure you want to delete this Unit Type: Area"}},
        Script{"multipliers and offsets that are no factor are refused, the old text back",
               "",
               [](SystemOfUnitsTest& t, Form& f) {
                 t.Pick(f, "Pressure");
                 // A multiplier has to be a number above zero: 0 and -1 are refused with the same
                 // message as "abc". After each refusal the cell must show 0.01 again, which the
                 // next round starts from.
                 for (const char* text : {"abc", "0", "-1"}) {
                   t.Cell(f, 2, 1, text);
                   EXPECT_EQ(f.Get<FlexGrid>("MSFlexGrid1").TextMatrix(2, 1), "0.01");
                 }
                 // An offset is refused only for not being a number here; 0 is the ordinary value
                 // and comes back in the cell.
                 t.Cell(f, 2, 2, "x");
                 EXPECT_EQ(f.Get<FlexGrid>("MSFlexGrid1").TextMatrix(2, 2), "0");
                 t.Click(f, "cmdOK");
               },
               {},
               kPressureField,
               {"The Multiplier must be numeric: abc", "The Multiplier must be numeric: 0",
                "The Multiplier must be numeric: -1", "The Offset must be numeric: x"}},
        Script{"names equal except for case, and the placeholders, are refused",
               "",
               [](SystemOfUnitsTest& t, Form& f) {
                 // Six names are tried and each gives one refusal, hence the six equal messages
                 // expected. "pressure" differs from an existing type only in case, and the list
                 // falls back to Length, the type shown before.
                 t.Answer("pressure");
                 t.Pick(f, "<New Unit Type>");
                 EXPECT_EQ(f.Get<ComboBox>("cmbUnitType").Text(), "Length");
                 t.Answer("<NEW UNIT TYPE>");
                 t.Pick(f, "<New Unit Type>");
                 t.Pick(f, "Pressure");
                 t.Answer("TEMPERATURE");
                 t.Click(f, "cmdRename");
                 // Row 1 is kPa, and "BAR" clashes with row 2. Below, "Kpa" typed into the
                 // new-unit row clashes with row 1, so that row stays a placeholder and no unit is
                 // added.
                 t.Cell(f, 1, 0, "BAR");
                 t.Cell(f, 2, 0, "<new unit>");
                 t.Cell(f, 6, 0, "Kpa");
                 EXPECT_EQ(t.Grid(f).at(1), "kPa | 1 | 0");
                 EXPECT_EQ(t.Grid(f).at(2), "bar | 0.01 | 0");
                 EXPECT_EQ(t.Grid(f).at(6), "<New Unit> |  | ");
                 t.Click(f, "cmdOK");
               },
               {},
               kPressureField,
               Texts(6, kExists)},
        Script{"an empty name in a cell puts the old text back",
               "",
               [](SystemOfUnitsTest& t, Form& f) {
                 t.Pick(f, "Pressure");
                 // Row 1 is an existing unit and row 6 the new-unit row. Both get their text back
                 // without a message, and the empty entry in row 6 creates no unit.
                 t.EmptyCell(f, 1, 0);
                 t.EmptyCell(f, 6, 0);
                 EXPECT_EQ(t.Grid(f).at(1), "kPa | 1 | 0");
                 EXPECT_EQ(t.Grid(f).at(6), "<New Unit> |  | ");
                 t.Click(f, "cmdOK");
               },
               {}},
        Script{"a type and a unit in use are not deleted",
               "",
               [](SystemOfUnitsTest& t, Form& f) {
                 // No confirmation is scripted: a type or unit that a field uses is turned down
                 // before the question is asked. Row 2 of Pressure is bar, which Design Pressure
                 // uses only as its display unit, and that is enough.
                 t.Pick(f, "Temperature");
                 t.Click(f, "cmdDelete");
                 t.Pick(f, "Pressure");
                 t.ClickCell(f, 2, 0);
                 t.Click(f, "cmdDelete");
                 t.Click(f, "cmdOK");
               },
               {},
               kPressureField,
               {"This Unit Type can not be deleted because it is in use in the Datasheet: Equipment",
                "This Unit can not be deleted because it is in use in the Datasheet: Equipment"}},
        Script{"a unit no field uses is deleted",
               "",
               [](SystemOfUnitsTest& t, Form& f) {
                 t.driver->OnMessage("Are you sure you want to delete this Unit: psi", 6);
                 t.Pick(f, "Pressure");
                 // Row 4 is psi, because the grid runs kPa, bar, MPa, psi, Pa. That is not the
                 // alphabetical order of StoredUnits, so row numbers cannot be taken from the
                 // expected texts.
                 t.ClickCell(f, 4, 0);
                 t.Click(f, "cmdDelete");
                 t.Click(f, "cmdOK");
               },
               {{"Pressure", "bar 0.01 0.0, kPa 1.0 0.0, MPa 0.001 0.0, Pa 1000.0 0.0"}},
               kPressureField,
               {"Are you sure you want to delete this Unit: psi"}}));

TEST_F(SystemOfUnitsTest, OpensOnTheFirstTypeWithTheBaseUnitsFactorsReadOnly) {
  driver->OnForm("dlgCustSU", [&](Form& f) {
    EXPECT_EQ(f.Caption(), "System of Units");
    const Texts types = f.Get<ComboBox>("cmbUnitType").Items();
    EXPECT_EQ(types.back(), "<New Unit Type>");
    EXPECT_EQ(f.Get<ComboBox>("cmbUnitType").ListIndex(), 0);
    EXPECT_EQ(Grid(f).at(1), "m | 1 | 0");  // the base unit first
    // The list takes the focus as the dialog shows: Delete and Rename act on
    // it, until another control than they two takes the focus.
    EXPECT_EQ(f.ActiveControl(), &f.Get<ComboBox>("cmbUnitType"));
    EXPECT_TRUE(f.Get<CommandButton>("cmdDelete").Enabled());
    // The check box is neither the list nor the grid, so once it has the focus there is nothing
    // for Delete and Rename to act on.
    f.Get<forms::CheckBox>("chkChangeUnits").SetFocus();
    EXPECT_FALSE(f.Get<CommandButton>("cmdDelete").Enabled());
    EXPECT_FALSE(f.Get<CommandButton>("cmdRename").Enabled());
    // Picking in the list gives it the focus again, which brings Delete back.
    Pick(f, "Pressure");
    EXPECT_TRUE(f.Get<CommandButton>("cmdDelete").Enabled());
    EXPECT_EQ(Grid(f), (Texts{"Unit | Multiplier | Offset", "kPa | 1 | 0", "bar | 0.01 | 0",
                              "MPa | 0.001 | 0", "psi | 0.1450377377 | 0", "Pa | 1000 | 0",
                              "<New Unit> |  | "}));
    // The base unit's row: its name editable, its factors not, and no Delete.
    ClickCell(f, 1, 0);
    // The factors of the other units are relative to the base unit, so it can be renamed but not
    // removed. Row 2 is clicked next to show that Delete depends on the row.
    EXPECT_FALSE(f.Get<CommandButton>("cmdDelete").Enabled());
    EXPECT_TRUE(f.Get<CommandButton>("cmdRename").Enabled());
    ClickCell(f, 2, 0);
    EXPECT_TRUE(f.Get<CommandButton>("cmdDelete").Enabled());
    // The typed 7 must leave the base unit's multiplier at 1.
    Cell(f, 1, 1, "7");
    EXPECT_EQ(f.Get<FlexGrid>("MSFlexGrid1").TextMatrix(1, 1), "1");
    Click(f, "cmdCancel");
  });
  EXPECT_TRUE(Execute(corva::KSCmd_SystemofUnits));
  EXPECT_TRUE(driver->Unused().empty());
}

TEST_F(SystemOfUnitsTest, OKWithoutChangesRewritesEveryTypeAndTheSetting) {
  // Rewriting the same values leaves no trace in the data itself, so triggers note what OK touches
  // in a table of their own.
  raw->Exec("CREATE TABLE Audit (What TEXT)");
  // The trigger fires for each deleted row; the NOT EXISTS condition keeps one entry per type,
  // however many units it has. It relies on a type being written by deleting its old rows first.
  raw->Exec("CREATE TRIGGER TypeWritten AFTER DELETE ON DSUnits BEGIN "
            "INSERT INTO Audit SELECT 'type ' || OLD.UnitType WHERE NOT EXISTS "
            "(SELECT 1 FROM Audit WHERE What = 'type ' || OLD.UnitType); END");
  // There is no such condition here, so a second update of the settings would add a second entry
  // and fail the comparison.
  raw->Exec("CREATE TRIGGER SettingWritten AFTER UPDATE ON KSProjectProperties BEGIN "
            "INSERT INTO Audit VALUES ('settings ' || NEW.ChangeDisplayUnits); END");
  const Units before = StoredUnits();
  const bool changeUnits = project->ChangeDisplayUnits();
  driver->OnForm("dlgCustSU", [](Form& f) { Click(f, "cmdOK"); });
  EXPECT_TRUE(Execute(corva::KSCmd_SystemofUnits));
  Texts audit;
  for (const auto& row : Query("SELECT What FROM Audit ORDER BY What")) audit.push_back(row[0]);
  // The setting is stored as -1 for true and 0 for false. Sorting by text puts the settings entry
  // ahead of the types and says nothing about the order of writing.
  EXPECT_EQ(audit, (Texts{"settings " + std::string(changeUnits ? "-1" : "0"), "type Flow",
                          "type Length", "type Pressure", "type Temperature"}));
  EXPECT_EQ(StoredUnits(), before);
  EXPECT_EQ(project->ChangeDisplayUnits(), changeUnits);
}

// The type that fails to be written keeps its rows, the types written before
// it stay written, the rename stands and the type deleted in the dialog is
// still there; the dialog stays open with its working copy, and the next OK
// writes the rest.
TEST_F(SystemOfUnitsTest, AFailingOKLosesNoTypeAndKeepsTheDialogOpen) {
  raw->Exec("INSERT INTO DSUnits VALUES ('Area', 'm2', 1, 0)");
  // Only inserts for Temperature fail. Its old rows must therefore survive even though they are
  // deleted before the new ones go in, which requires undoing that delete.
  raw->Exec("CREATE TRIGGER Refuse BEFORE INSERT ON DSUnits WHEN NEW.UnitType = 'Temperature' "
            "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END");
  const Units before = StoredUnits();
  driver->OnMessage("Are you sure you want to delete this Unit Type: Area", 6);
  Answer("Druck");
  driver->OnForm("dlgCustSU", [&](Form& f) {
    Pick(f, "Area");
    Click(f, "cmdDelete");
    Pick(f, "Pressure");
    Click(f, "cmdRename");
    Click(f, "cmdOK");
    EXPECT_TRUE(f.Visible());
    // Read between the two OKs, while the dialog is still open. The map is not const because
    // operator[] is used; a missing type would give an empty text and fail the comparison.
    Units now = StoredUnits();
    EXPECT_EQ(now["Area"], before.at("Area"));
    EXPECT_EQ(now["Temperature"], before.at("Temperature"));
    EXPECT_EQ(now["Druck"], before.at("Pressure"));
    EXPECT_EQ(now.count("Pressure"), 0u);
    // With the cause removed, the second OK works from the same dialog state, without the rename
    // or the delete being repeated.
    raw->Exec("DROP TRIGGER Refuse");
    Click(f, "cmdOK");
  });
  ForgetMessages();
  EXPECT_TRUE(Execute(corva::KSCmd_SystemofUnits));
  const Texts messages = Messages();
  // The first message is the delete confirmation, the second the failure. The assertion stops the
  // test here if either is missing, since messages[1] is read next.
  ASSERT_EQ(messages.size(), 2u);
  // rfind with start position 0 returns 0 only if the message begins with this text; what follows
  // it may vary, but must contain the database's own error.
  EXPECT_EQ(messages[1].rfind("Unable to update unit type. Temperature", 0), 0u) << messages[1];
  EXPECT_NE(messages[1].find("the disk is full"), std::string::npos) << messages[1];
  Units after = before;
  after.erase("Area");
  // The units are copied under the new name before the old entry is erased; the other way round
  // there would be nothing left to copy.
  after["Druck"] = after["Pressure"];
  after.erase("Pressure");
  EXPECT_EQ(StoredUnits(), after);
  EXPECT_EQ(PressureField(), Texts(3, "Druck,kPa,bar"));
  EXPECT_TRUE(driver->Unused().empty());
}

// With no unit type the list holds only the new-type entry and the grid its
// header; nothing is asked, at the start or after the last type is deleted.
TEST_F(SystemOfUnitsTest, WithoutUnitTypesOnlyANewTypeIsOfferedAndNothingAsked) {
  // Both cases run on the same project one after the other, so the order in the array is part of
  // the test.
  struct Case {
    std::string what;
    Texts setup;
    std::function<void(SystemOfUnitsTest&, Form&)> steps;  // before the check
    Texts messages;
  };
  const Case cases[] = {
      {"the last type deleted",
       {"DELETE FROM DSUnits WHERE UnitType <> 'Flow'",
        "UPDATE DSFieldInfo SET UnitType = 'Unitless' WHERE UnitType = 'Flow'"},
       [](SystemOfUnitsTest& t, Form& f) {
         // The setup has moved the fields using Flow to Unitless; otherwise the type would count
         // as in use and be refused instead of asked about.
         t.driver->OnMessage("Are you sure you want to delete this Unit Type: Flow", 6);
         Pick(f, "Flow");
         Click(f, "cmdDelete");
       },
       {"Are you sure you want to delete this Unit Type: Flow"}},
      // (after the case above, which leaves no type either)
      {"a project without unit types", {"DELETE FROM DSUnits"}, [](SystemOfUnitsTest&, Form&) {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& sql : c.setup) raw->Exec(sql);
    ForgetMessages();
    driver->OnForm("dlgCustSU", [&](Form& f) {
      c.steps(*this, f);
      EXPECT_EQ(f.Get<ComboBox>("cmbUnitType").Items(), Texts{"<New Unit Type>"});
      // Not even the new-unit row is there, as a unit needs a type to belong to.
      EXPECT_EQ(Grid(f), Texts{"Unit | Multiplier | Offset"});
      Click(f, "cmdOK");
    });
    EXPECT_TRUE(Execute(corva::KSCmd_SystemofUnits));
    EXPECT_TRUE(StoredUnits().empty());
    EXPECT_EQ(Messages(), c.messages);
    EXPECT_TRUE(driver->Unused().empty());
  }
}

TEST_F(SystemOfUnitsTest, NumbersAreShownAndReadInTheUsersLocale) {
  // The scope object lives to the end of the test, so the comma applies while the dialog shows,
  // reads and writes its numbers.
  const ole::LocaleScope comma(ole::Locale{1031, ",", ".", ";"});
  driver->OnForm("dlgCustSU", [&](Form& f) {
    Pick(f, "Pressure");
    EXPECT_EQ(Grid(f).at(2), "bar | 0,01 | 0");
    Cell(f, 6, 0, "kgf/cm2");
    // Typed with a comma, the factor must be accepted as a number and shown the same way again.
    Cell(f, 6, 1, "0,0101972");
    Cell(f, 6, 2, "0,5");
    EXPECT_EQ(Grid(f).at(6), "kgf/cm2 | 0,0101972 | 0,5");
    Click(f, "cmdOK");
  });
  EXPECT_TRUE(Execute(corva::KSCmd_SystemofUnits));
  // The database holds plain numbers whatever the locale: "0,0101972" and "0,5" come back as
  // 0.0101972 and 0.5, and the untouched units keep their values after being rewritten.
  EXPECT_EQ(StoredUnits().at("Pressure"),
            "bar 0.01 0.0, kgf/cm2 0.0101972 0.5, kPa 1.0 0.0, MPa 0.001 0.0, Pa 1000.0 0.0, "
            "psi 0.1450377377 0.0");
}

}  // namespace
}  // namespace formbay::test
