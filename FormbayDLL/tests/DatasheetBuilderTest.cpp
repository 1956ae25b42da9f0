// The Datasheet Builder on a datasheet form opened in the host and the real
// project database, driven as a person uses its dialog: fields added with
// their shapes placed from the stencil "Datasheet.kxs" and laid out, fields
// edited, renamed and refused, and what Cancel leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CorvaDLL/CCommandHandler.h"
#include "FormbayDLL/Datasheets/cDatasheet.h"
#include "FormbayDLL/Datasheets/cDatasheetBuilder.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayFixture.h"
#include "Forms/Core/Form.h"
#include "Forms/Intrinsic/CheckBox.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/ListBox.h"
#include "Forms/Intrinsic/TextBox.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/cFieldInfo.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloMasters.h"
#include "Tavlo/TavloSelection.h"
#include "Tavlo/TavloShapes.h"
#include "Tavlo/TavloWindow.h"
#include "TestSupport/RawDatabase.h"

namespace formbay::test {
namespace {

using namespace corva;
using forms::CheckBox;
using forms::ComboBox;
using forms::CommandButton;
using forms::Form;
using forms::TextBox;
using Texts = std::vector<std::string>;
using Person = std::function<void(Form&)>;

// Cell values are read back in inches while the layout is given in millimetres, so 15 * kMm, the
// row spacing tested below, is about 0.59.
constexpr double kMm = 1 / 25.4;  // inches

// Fixture for the builder tests. AddMode and EditMode hand a person's actions to the driver and
// run the command that opens the dialog; the tests then compare the project's records, the table
// rows read by direct SQL and the shapes on the form's first page, which have to agree.
class DatasheetBuilderTest : public FormbayFixture {
 protected:
  void SetUp() override {
    FormbayFixture::SetUp();
    // Set before a command is run, because the builder is made through this factory. A new builder
    // is made on every call, so its own members carry nothing from one dialog to the next.
    Context().Factory.DatasheetBuilder = [this] { return std::make_shared<cDatasheetBuilder>(ContextRef()); };
    form = host->Documents()->OpenWithFlags(Folder() + "Datasheets/Valves.kxt", 0);
    page = form->PageList().front();
    // A second way into the same database: rows read here come straight from the tables and not
    // from records the project holds in memory.
    raw = std::make_unique<testsupport::RawDatabase>(Folder() + "Plant.mdb");
  }
  void TearDown() override {
    // Released first, the reverse of SetUp, where it is opened after the base fixture has put the
    // project in place.
    raw.reset();
    FormbayFixture::TearDown();
  }

  // A stencil "Datasheet.kxs" with only the given masters, in the project
  // folder, which the host searches before the solution's: groups of shape
  // type 4 with the label, value and unit sub-shapes and the check box cell.
  void MakeStencil(const Texts& masters) {
    // Groups are drawn in a scratch drawing and copied into the stencil as masters. The scratch
    // drawing is added second, before the current window's selection is fetched, because that
    // selection has to take shapes of the scratch sheet.
    const auto stencil = host->Documents()->Add("kxs");
    const auto scratch = host->Documents()->Add("kxd");
    const auto sheet = scratch->PageList().front();
    const auto selection = host->CurrentWindow()->Selection();
    for (const std::string& name : masters) {
      // MakeGroup works on what is selected, so anything still selected from the previous master
      // has to go first.
      selection->Clear();
      double x = 0;
      // Three rectangles side by side, at x 0 to 1, 1 to 2 and 2 to 3, under the names by which
      // Part later looks up label, value and unit.
      for (const char* part : {"Fsl1", "Fsv1", "Fsu1"}) {
        const auto sub = sheet->DrawRectangle(x, 0, x + 1, 0.25);
        sub->SetName(part);
        selection->AddShape(sub, 2);
        x += 1;
      }
      const auto group = selection->MakeGroup();
      group->SetName(name);
      (void)group->InsertNamedRow(242, "_CheckBox", 0);
      group->CellByName("User._CheckBox")->SetFormula("-1");
      ledgery::CShapeParser parser;
      // Set, then UpdateData, then Data3: the same order is kept wherever shape data is changed in
      // these tests, so that the string read at the end carries the change.
      parser.SetShapeType(ledgery::pidTypeDatasheetField);
      parser.UpdateData();
      group->SetData3(parser.Data3());
      (void)stencil->AddMasterFrom(group, 0, 0);
      // The master was made from this group, so the group can go and the sheet is empty for the
      // next one.
      group->Delete();
    }
    stencil->SaveAs(Folder() + "Datasheet.kxs");
    scratch->Close();
    stencil->Close();
    // Adding and closing documents moves the activation away from the form, and the builder works
    // on the active form.
    form->OpenWindow()->Activate();
  }

  // Opens the builder in add mode on the active form and lets the person use it.
  void AddMode(Person person) {
    // The actions are registered before the command because the dialog opens and closes inside
    // Execute. That is also why a test's lambda may write to local variables by reference and the
    // test may read them right after this call.
    driver->OnForm("dlgEditField", std::move(person));
    ASSERT_TRUE(Execute(KSCmd_DatasheetBuilder));
  }
  // Opens the builder for a field shape, as its menu does.
  void EditMode(const std::shared_ptr<tavlo::TavloShape>& shape, Person person) {
    const auto window = host->CurrentWindow();
    // The shape becomes the sole selection, and the command's data names the same shape together
    // with its Data3 string, so both ways of finding the field agree.
    window->ClearSelection();
    window->SelectShape(shape, tavlo::TavloWindow::kSelectAdd);
    driver->OnForm("dlgEditField", std::move(person));
    ASSERT_TRUE(Execute(KSCmd_EditField, Data(shape, ole::Variant(shape->Data3()))));
  }
  static void Type(Form& dialog, const std::string& name) {
    dialog.Get<TextBox>("txtFieldName").UserType(name);
  }
  static void Click(Form& dialog, const char* button) { dialog.Get<CommandButton>(button).UserClick(); }
  static void Pick(Form& dialog, const char* list, const std::string& entry) {
    dialog.Get<ComboBox>(list).UserPick(entry);
  }
  // The List of Values answered with entries added and OK, or with Cancel.
  void ValueListAnswer(const Texts& entries, bool ok = true) {
    // The entries are captured by value: the lambda runs later, when the builder opens the list
    // dialog, and the caller's temporary vector is gone by then.
    driver->OnForm("dlgCustDSCtrlList", [entries, ok](Form& values) {
      for (const std::string& entry : entries) {
        values.Get<TextBox>("txtValue").UserReplace(entry);
        values.Get<CommandButton>("cmdAdd").UserClick();
      }
      values.Get<CommandButton>(ok ? "cmdOK" : "cmdCancel").UserClick();
    });
  }

  ledgery::cFieldInfoPtr Info(const std::string& field) {
    // at(0) throws on an empty result, so a field that yields no record ends the test here with an
    // exception and not further down with a bad read.
    return project->GetFieldInfo("Valves", {field}).at(0);
  }
  Texts StoredRow(const std::string& field) {
    // The tests index this row by position: 0 ControlType, 1 ControlList, 2 UnitType, 3
    // StoredUnit, 4 DisplayUnit, 5 DefaultValue, 6 Label, 7 ShapeID, 8 TabNumber. A change to the
    // column order means changing those indexes too.
    const auto rows = raw->Rows(
        "SELECT ControlType, ControlList, UnitType, StoredUnit, DisplayUnit, DefaultValue, Label, "
        "ShapeID, TabNumber FROM DSFieldInfo WHERE DatasheetName = 'Valves' AND FieldName = '" + field + "'");
    // An undefined field gives an empty vector, which is why tests assert a size of 9 before they
    // index.
    return rows.empty() ? Texts{} : rows.front();
  }
  std::shared_ptr<tavlo::TavloShape> ShapeOf(const std::string& field) {
    // Goes from the field's record to the shape, by the stored ShapeID. A test that finds the
    // right shape this way has also shown that the record points at it.
    return page->FindByNumber(Info(field)->ShapeID());
  }
  static std::string Part(tavlo::TavloShape& shape, const char* name) {
    return shape.SubShapes()->ByKey(name)->Text();
  }
  static ledgery::CShapeParser Read(const tavlo::TavloShape& shape) {
    ledgery::CShapeParser parser;
    parser.SetData3(shape.Data3());
    return parser;
  }
  Texts Fields() { return project->GetFieldList(0, "Valves"); }
  static bool Has(const Texts& fields, const std::string& field) {
    // Compares exactly, letter case included, while the builder treats names that differ in case
    // as the same. A rename that got the case wrong would fail here.
    return std::find(fields.begin(), fields.end(), field) != fields.end();
  }

  // form and page belong together: a test that closes and reopens the form has to replace both,
  // since the page is one of that document's pages.
  std::shared_ptr<tavlo::TavloDocument> form;
  std::shared_ptr<tavlo::TavloPage> page;
  std::unique_ptr<testsupport::RawDatabase> raw;
};

TEST_F(DatasheetBuilderTest, AddFieldStoresEachFieldWithItsShapeAndOkWithNothingTypedStoresNothing) {
  // Registered before the builder opens, because picking "Dropdown" further down opens the list
  // dialog while the builder is still on screen.
  ValueListAnswer({"Rising", "Non-rising"});
  // Starts as true, the wrong answer, so that the check below fails if the dialog never ran.
  bool addEnabledAtStart = true;
  std::string labelFollowed;
  AddMode([&](Form& dialog) {
    addEnabledAtStart = dialog.Get<CommandButton>("cmdAdd").Enabled();
    Type(dialog, "Stem Length");
    // The label box was not touched: its text has come from typing the name.
    labelFollowed = dialog.Get<TextBox>("txtLabel").Text();
    Pick(dialog, "cmbUnitType", "Length");
    Pick(dialog, "cmbUnit", "mm");
    // A click toggles the box, so it is clicked only when it is off; the field ends up as a tab
    // stop whatever the dialog starts with.
    if (dialog.Get<CheckBox>("chkTab").Value() == 0) dialog.Get<CheckBox>("chkTab").UserClick();
    Click(dialog, "cmdAdd");
    EXPECT_EQ(dialog.Get<TextBox>("txtFieldName").Text(), "");  // emptied for the next field
    EXPECT_FALSE(dialog.Get<CommandButton>("cmdAdd").Enabled());
    Type(dialog, "Stem Type");
    Pick(dialog, "cmbFieldType", "Dropdown");  // the List of Values opens at once
    Click(dialog, "cmdAdd");
    Type(dialog, "Locked");
    Pick(dialog, "cmbFieldType", "Check Box");
    Pick(dialog, "cmbChkValue", "FALSE");
    Click(dialog, "cmdAdd");
    // After the last Add the name box is empty again, so OK closes the dialog without a fourth
    // field and without a message.
    Click(dialog, "cmdOK");
  });
  EXPECT_EQ(Messages(), Texts{});
  EXPECT_FALSE(addEnabledAtStart);
  EXPECT_EQ(labelFollowed, "Stem Length");
  for (const char* field : {"Stem Length", "Stem Type", "Locked"}) EXPECT_TRUE(Has(Fields(), field)) << field;

  const Texts length = StoredRow("Stem Length");
  // Fatal, because the lines below index up to length[8].
  ASSERT_EQ(length.size(), 9u);
  EXPECT_EQ(length[0], "0");
  EXPECT_EQ((Texts{length[2], length[3], length[4], length[6]}), (Texts{"Length", "mm", "mm", "Stem Length"}));
  EXPECT_NE(length[8], "0");  // a tab stop gets the next tab number
  const Texts type = StoredRow("Stem Type");
  EXPECT_EQ(type[1], std::string("Rising\x03Non-rising"));
  EXPECT_EQ(type[5], "Rising");  // the first value is selected
  const Texts locked = StoredRow("Locked");
  // The literal is split on purpose: a hex escape takes in all hex digits that follow, so "0\x031"
  // would be read as the two characters "01" and not as 0, delimiter, 1.
  EXPECT_EQ((Texts{locked[0], locked[1], locked[2], locked[5]}),
            (Texts{"102", std::string("0\x03" "1"), "Unitless", "False"}));

  // Each field's shape is the one its ShapeID names, filled from its record.
  struct Case {
    const char* field;
    const char* master;
    const char* value;
    const char* unit;
    // The position of the stored value among the control's values, or -1 when there is none.
    std::int16_t controlIndex;
  };
  // The three masters chosen: one with a unit for "mm", one without for a dropdown that has no
  // units, and the check box's own. "Rising" is the first list entry and gives index 0; the
  // unchecked box gives 0 too, and its state is held in a cell, so its value text is empty.
  const Case cases[] = {{"Stem Length", "Field shape", "", "mm", -1},
                        {"Stem Type", "Field shape no unit", "Rising", "None", 0},
                        {"Locked", "Field shape Check Box", "", "", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    const auto shape = ShapeOf(c.field);
    ASSERT_TRUE(shape);
    // A shape drawn or copied without a master would give null here, and the next line reads the
    // master's name.
    ASSERT_TRUE(shape->Master());
    EXPECT_EQ(shape->Master()->Name(), c.master);
    EXPECT_EQ(Part(*shape, "Fsl1"), c.field);
    EXPECT_EQ(Part(*shape, "Fsv1"), c.value);
    EXPECT_EQ(Part(*shape, "Fsu1"), c.unit);
    const auto parser = Read(*shape);
    EXPECT_EQ(parser.FieldName(), c.field);
    EXPECT_EQ(parser.ControlIndex(), c.controlIndex);
  }
  EXPECT_EQ(ShapeOf("Locked")->CellByName("User._CheckBox")->Formula(), "0");
  const auto lengthData = Read(*ShapeOf("Stem Length"));
  // UnitIndex is the place of the display unit in the shape's own unit list, so the expected index
  // is worked out from that list and not written as a number.
  EXPECT_EQ(cDatasheet::GetIndex(lengthData.UnitList(), "mm", "\x03"), lengthData.UnitIndex());

  // Opened again, OK with nothing typed closes and adds nothing.
  const Texts before = Fields();
  // No key is pressed in the name box here. That makes the difference: a name typed and then
  // removed is reported on OK, as the test of refused names shows.
  AddMode([&](Form& dialog) { Click(dialog, "cmdOK"); });
  EXPECT_EQ(Fields(), before);
}

TEST_F(DatasheetBuilderTest, ANameTypedAndOkWithoutAddFieldAddsThatFieldAtItsDropPosition) {
  AddMode([&](Form& dialog) {
    Type(dialog, "Seat Leakage");
    Click(dialog, "cmdOK");
  });
  ASSERT_TRUE(Has(Fields(), "Seat Leakage"));
  const auto shape = ShapeOf("Seat Leakage");
  ASSERT_TRUE(shape);
  // A field added by OK alone stays where it was dropped, at 3, 3. One added with the Add button
  // and then OK is centred on the page, as the layout test shows for "Alone".
  EXPECT_NEAR(shape->CellByName("PinX")->Value(), 3, 1e-9);
  EXPECT_NEAR(shape->CellByName("PinY")->Value(), 3, 1e-9);
}

TEST_F(DatasheetBuilderTest, NamesAreRefusedWithTheDialogOpenAndWhatWasTypedKept) {
  struct Case {
    const char* name;
    const char* button;
    std::string message;
    // The icon bits of the message box style: 16 is the error icon, 48 the warning and 64 the
    // information icon.
    std::int32_t icon;
  };
  // One existing field name in two spellings, refused once by each button: the comparison ignores
  // letter case.
  const Case cases[] = {
      {"", "cmdAdd", "Please enter a field name.", 48},
      {"valve type", "cmdAdd", "Field name already in use.", 48},
      {"VALVE TYPE", "cmdOK", "Field name already in use.", 48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetMessages();
    std::string kept;
    bool open = false;
    AddMode([&](Form& dialog) {
      // The add button is disabled until something is typed. For the empty name the extra "x"
      // enables it first, and the replacement then takes the text away.
      Type(dialog, std::string(c.name) + "x");
      dialog.Get<TextBox>("txtFieldName").UserReplace(c.name);
      Click(dialog, c.button);
      kept = dialog.Get<TextBox>("txtFieldName").Text();
      open = dialog.Visible();
      // A refusal leaves the dialog open, so it has to be closed here; text and visibility are
      // read before that.
      Click(dialog, "cmdCancel");
    });
    EXPECT_TRUE(open);
    EXPECT_EQ(kept, c.name);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], c.message);
    EXPECT_EQ(MessageBoxes()[0].style & 0xF0, c.icon);
  }
  // The Valves datasheet starts with eight fields.
  EXPECT_EQ(Fields().size(), 8u);  // nothing was added
  // OK with the add button enabled but no name: the information icon.
  ForgetMessages();
  AddMode([&](Form& dialog) {
    Type(dialog, "x");
    dialog.Get<TextBox>("txtFieldName").UserReplace("");
    Click(dialog, "cmdOK");
    Click(dialog, "cmdCancel");
  });
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "Please enter a field name.");
  // The text is that of the first case above. Pressing Add with no name gives icon 48, pressing OK
  // gives 64, so the icon is what tells the two paths apart.
  EXPECT_EQ(MessageBoxes()[0].style & 0xF0, 64);
}

TEST_F(DatasheetBuilderTest, ANameWithABracketAQuoteOrANonAsciiLetterIsStoredAsTyped) {
  // Brackets enclose field names in a tag format and double quotes enclose column names in SQL, so
  // a name that holds both, and a letter outside ASCII, shows whether it gets through unchanged.
  const std::string name = "Ø \"Bore\" [in]";
  AddMode([&](Form& dialog) {
    Type(dialog, name);
    Click(dialog, "cmdOK");
  });
  ASSERT_TRUE(Has(Fields(), name));
  EXPECT_EQ(Read(*ShapeOf(name)).FieldName(), name);
}

TEST_F(DatasheetBuilderTest, AMissingMasterLeavesNoShapeAndNoDefinition) {
  // Four masters but not "Field shape Check Box", the one a check box field needs, so placing the
  // shape has to fail.
  MakeStencil({"Field shape", "Field shape no label", "Field shape no unit", "Field shape simple"});
  const std::size_t shapes = page->TopShapes().size();
  bool open = false;
  std::string kept;
  AddMode([&](Form& dialog) {
    Type(dialog, "Locked");
    Pick(dialog, "cmbFieldType", "Check Box");
    Click(dialog, "cmdOK");
    open = dialog.Visible();
    kept = dialog.Get<TextBox>("txtFieldName").Text();
    Click(dialog, "cmdCancel");
  });
  EXPECT_TRUE(open);
  EXPECT_EQ(kept, "Locked");
  // Neither half may remain after the failure: a definition without a shape, or a shape without a
  // definition, would leave form and project at odds.
  EXPECT_FALSE(Has(Fields(), "Locked"));
  EXPECT_EQ(page->TopShapes().size(), shapes);
  ASSERT_EQ(Messages().size(), 1u);
  // rfind with position 0 matches only at the start, so this tests the message's fixed opening and
  // leaves the detail after it open.
  EXPECT_EQ(Messages()[0].rfind("An error occurred while adding a field to the datasheet.", 0), 0u);
  EXPECT_EQ(MessageBoxes()[0].style & 0xF0, 16);
}

// GridPin turns a field's number, counted from 0, into a pin position in millimetres. It fills a
// column from the top down before it starts the next one to the right.
TEST_F(DatasheetBuilderTest, TheLayoutGridHasSeventeenRowsPerColumn) {
  struct Case {
    std::size_t n;
    std::int32_t x, y;
  };
  // Column is n / 17 and row is n % 17; x is 60 + 95 * column and y is 280 - 15 * row. For n = 19
  // that is column 1, row 2, so 155 and 250.
  const Case cases[] = {{0, 60, 280}, {1, 60, 265}, {16, 60, 40}, {17, 155, 280}, {19, 155, 250}, {34, 250, 280}};
  for (const Case& c : cases)
    EXPECT_EQ(cDatasheetBuilder::GridPin(c.n), std::make_pair(c.x, c.y)) << c.n;
}

TEST_F(DatasheetBuilderTest, TwentyFieldsLieInColumnsOfSeventeenCentredAndOneFieldIsCentredByFormula) {
  AddMode([&](Form& dialog) {
    for (int i = 1; i <= 20; ++i) {
      // Twenty fields in one session fill the first column with 17 and leave 3 for the second.
      Type(dialog, "F" + std::to_string(i));
      Click(dialog, "cmdAdd");
    }
    Click(dialog, "cmdCancel");  // Cancel lays out too and keeps the fields added
  });
  EXPECT_EQ(Messages(), Texts{});
  std::vector<double> x, y;
  for (int i = 1; i <= 20; ++i) {
    const auto shape = ShapeOf("F" + std::to_string(i));
    ASSERT_TRUE(shape) << i;
    x.push_back(shape->CellByName("PinX")->Value());
    y.push_back(shape->CellByName("PinY")->Value());
  }
  // Index 0 holds F1. Within the first column x stays the same and each field lies 15 mm below the
  // one before, so y falls as the index grows.
  for (int i = 1; i < 17; ++i) {
    EXPECT_NEAR(x[i], x[0], 1e-6) << i;
    EXPECT_NEAR(y[i - 1] - y[i], 15 * kMm, 1e-6) << i;
  }
  // Indexes 17 to 19 are the second column: 95 mm to the right of the first, level with indexes 0
  // to 2.
  for (int i = 17; i < 20; ++i) {
    EXPECT_NEAR(x[i] - x[0], 95 * kMm, 1e-6) << i;
    EXPECT_NEAR(y[i], y[i - 17], 1e-6) << i;
  }
  // The block is centred on the page and ends selected.
  const double width = page->OwnSheet()->CellByName("PageWidth")->Value();
  const double height = page->OwnSheet()->CellByName("PageHeight")->Value();
  // Pins are compared, not outlines: the middle between the two columns, and between the top and
  // bottom rows, has to lie within half an inch of the page's middle.
  EXPECT_NEAR((x[0] + x[17]) / 2, width / 2, 0.5);
  EXPECT_NEAR((y[0] + y[16]) / 2, height / 2, 0.5);
  EXPECT_EQ(host->CurrentWindow()->Selection()->Count(), 20);

  // The layout counts the fields of the session and not those on the form: twenty are there
  // already, yet "Alone" is treated as a single field. Its pin gets formulas on the page size, so
  // it stays centred if the page is resized.
  AddMode([&](Form& dialog) {
    Type(dialog, "Alone");
    Click(dialog, "cmdAdd");
    Click(dialog, "cmdOK");
  });
  const auto alone = ShapeOf("Alone");
  EXPECT_EQ(alone->CellByName("PinX")->Formula(), "ThePage!PageWidth/2");
  EXPECT_EQ(alone->CellByName("PinY")->Formula(), "ThePage!PageHeight/2");
}

TEST_F(DatasheetBuilderTest, EditModeStoresOnlyAfterAChangeAndRewritesTheShape) {
  AddMode([&](Form& dialog) {
    Type(dialog, "Stem Length");
    Pick(dialog, "cmbUnitType", "Length");
    Pick(dialog, "cmbUnit", "mm");
    Click(dialog, "cmdOK");
  });
  const auto shape = ShapeOf("Stem Length");
  ASSERT_TRUE(shape);
  // The trigger notes any UPDATE of a definition row, even one that writes the values already
  // there, which a comparison of the row before and after would not show.
  raw->Exec("CREATE TABLE Audit(what TEXT)");
  raw->Exec("CREATE TRIGGER NoteUpdate AFTER UPDATE ON DSFieldInfo BEGIN INSERT INTO Audit VALUES ('u'); END");
  struct Case {
    const char* change;
    Person person;
    bool stored;
  };
  // The cases run on the same field one after the other, so their changes add up, and the checks
  // after the loop see the precision and the label together. The second case ends with the name it
  // began with and still counts as a change: a key press is enough.
  const Case cases[] = {
      {"nothing", [](Form& d) { EXPECT_FALSE(d.Get<CommandButton>("cmdAdd").Enabled()); }, false},
      {"a key in the name box", [](Form& d) { d.Get<TextBox>("txtFieldName").UserType(" "); d.Get<TextBox>("txtFieldName").UserReplace("Stem Length"); }, true},
      {"the precision", [](Form& d) { d.Get<ComboBox>("cmbPrecision").UserPick("0.00"); }, true},
      {"required", [](Form& d) { d.Get<CheckBox>("chkReqField").UserClick(); }, true},
      {"the label", [](Form& d) { d.Get<TextBox>("txtLabel").UserReplace("Stem"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    raw->Exec("DELETE FROM Audit");
    bool closed = false;
    EditMode(shape, [&](Form& dialog) {
      EXPECT_FALSE(dialog.Get<CommandButton>("cmdAdd").Visible());
      c.person(dialog);
      Click(dialog, "cmdOK");
      closed = !dialog.Visible();
      // If OK left the dialog open, it is closed here, so the failure is reported by the check of
      // "closed" below.
      if (!closed) Click(dialog, "cmdCancel");
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(Messages(), Texts{});
    EXPECT_EQ(raw->Rows("SELECT what FROM Audit").empty(), !c.stored);
  }
  EXPECT_EQ(Info("Stem Length")->Label(), "Stem");
  // The picked format "0.00" is stored as its number of decimals.
  EXPECT_EQ(Info("Stem Length")->Precision(), 2);
  EXPECT_EQ(Part(*shape, "Fsl1"), "Stem");
  // The edit field's cell stays at -1, whereas the unchecked "Locked" of the first test has 0
  // there.
  EXPECT_EQ(shape->CellByName("User._CheckBox")->Formula(), "-1");
  EXPECT_EQ(Info("Stem Length")->ShapeID(), shape->Number());
}

TEST_F(DatasheetBuilderTest, ARenameInTheBuilderKeepsValuesShapeAndTagFormat) {
  AddMode([&](Form& dialog) {
    Type(dialog, "Stem Length");
    Click(dialog, "cmdOK");
  });
  ledgery->AddRecord("Valves", "{V-1}", Folder() + "Unit 1.kxd", "Page-1", false);
  // One row, 1 to 1, with three columns: component, field and value. This gives the rename a
  // stored value that it must carry over.
  ole::SafeArray batch = ole::SafeArray::Matrix(1, 1, 1, 3, ole::vtString);
  batch.Set(1, 1, ole::Variant("{V-1}"));
  batch.Set(1, 2, ole::Variant("Stem Length"));
  batch.Set(1, 3, ole::Variant("240"));
  ledgery->SetFieldValues("Valves", batch);
  // The format names the field in lower case on purpose: the rename has to find it regardless of
  // case and leave the counter and the rest of the string as they are.
  ledgery->SetTagFormat("Valves", "V-[stem length]-[Counter]\t1\t3\t\t<None>");
  const auto shape = ShapeOf("Stem Length");
  EditMode(shape, [&](Form& dialog) {
    dialog.Get<TextBox>("txtFieldName").UserReplace("Stem Size");
    EXPECT_EQ(dialog.Get<TextBox>("txtLabel").Text(), "Stem Length");  // a defined field's label stays
    Click(dialog, "cmdOK");
  });
  EXPECT_FALSE(Has(Fields(), "Stem Length"));
  ASSERT_TRUE(Has(Fields(), "Stem Size"));
  // The value is read from the column under its new name, so the component's data has moved with
  // the field.
  EXPECT_EQ(raw->Rows("SELECT \"Stem Size\" FROM Valves"), std::vector<Texts>{{"240"}});
  std::string format;
  ASSERT_TRUE(ledgery->GetTagFormat("Valves", format));
  EXPECT_EQ(format, "V-[Stem Size]-[Counter]\t1\t3\t\t<None>");
  EXPECT_EQ(Info("Stem Size")->ShapeID(), shape->Number());
  EXPECT_EQ(Read(*shape).FieldName(), "Stem Size");
}

TEST_F(DatasheetBuilderTest, TheTagFieldKeepsItsNameButItsLabelCanChange) {
  const auto stencil = host->Documents()->OpenWithFlags("Datasheet.kxs", 4);
  form->OpenWindow()->Activate();
  const auto shape = page->Place(stencil->Masters()->ItemByName("Field shape"), 3, 3);
  ledgery::CShapeParser parser;
  parser.SetData3(shape->Data3());
  // The shape is linked to the tag field in both directions: its data names the field, and the
  // record below gets the shape's number. The builder and ShapeOf rely on these links.
  parser.SetFieldName("Tag");
  parser.UpdateData();
  shape->SetData3(parser.Data3());
  // The change is made on a duplicate and takes effect through UpdateFieldInfo.
  const auto record = Info("Tag")->Duplicate();
  record->SetShapeID(shape->Number());
  ASSERT_TRUE(project->UpdateFieldInfo("Valves", "Tag", record));
  const std::string data3 = shape->Data3();

  bool open = false;
  EditMode(shape, [&](Form& dialog) {
    dialog.Get<TextBox>("txtFieldName").UserReplace("Tag Number");
    Click(dialog, "cmdOK");
    open = dialog.Visible();
    Click(dialog, "cmdCancel");
  });
  EXPECT_TRUE(open);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "The tag field cannot be edited.");
  EXPECT_EQ(MessageBoxes()[0].style & 0xF0, 48);
  EXPECT_TRUE(Has(Fields(), "Tag"));
  // The refused rename must not have touched the shape's data either, hence the copy taken before
  // the dialog.
  EXPECT_EQ(shape->Data3(), data3);

  EditMode(shape, [&](Form& dialog) {
    dialog.Get<TextBox>("txtLabel").UserReplace("Tag No.");
    Click(dialog, "cmdOK");
  });
  EXPECT_EQ(Info("Tag")->Label(), "Tag No.");
  EXPECT_EQ(Part(*shape, "Fsl1"), "Tag No.");
}

TEST_F(DatasheetBuilderTest, AConfirmedListOfValuesThenCancelLeavesTheDefinitionAsItWas) {
  const std::string list = Info("Operator")->ControlList();
  const Texts stored = StoredRow("Operator");
  ValueListAnswer({"Motor"});
  EditMode(ShapeOf("Operator"), [&](Form& dialog) {
    Click(dialog, "cmdList");
    // The confirmed entry did reach the dialog's own value list, so the checks after Cancel are
    // not passing merely because nothing had happened.
    EXPECT_EQ(dialog.Get<ComboBox>("cmbValue").List(dialog.Get<ComboBox>("cmbValue").ListCount() - 1), "Motor");
    Click(dialog, "cmdCancel");
  });
  // Checked in the project's record and in the table: a confirmed list belongs to the dialog until
  // the builder's own OK.
  EXPECT_EQ(Info("Operator")->ControlList(), list);
  EXPECT_EQ(StoredRow("Operator"), stored);
}

// The project's unit types have no "Unitless" (a unit type is there only
// while it has units): a check box shows it with its one unit, "None", in
// both modes, and stores them.
TEST_F(DatasheetBuilderTest, ACheckBoxShowsTheUnitTypeUnitlessWithTheUnitNone) {
  ole::CollectionPtr types;
  ledgery->GetUnitTypes(types);
  for (std::int32_t i = 1; i <= types->Count(); ++i)
    ASSERT_NE(types->Item(i).ToString(), "Unitless");
  // Builds, for example, "1 Unitless / 1 None". The first 1 says that an entry of the list is
  // really selected and not just shown as text; the second is the number of units offered.
  const auto shown = [](Form& dialog) {
    const auto& unitTypes = dialog.Get<ComboBox>("cmbUnitType");
    const auto& units = dialog.Get<ComboBox>("cmbUnit");
    return std::to_string(unitTypes.ListIndex() >= 0) + " " + unitTypes.Text() + " / " +
           std::to_string(units.ListCount()) + " " + units.Text();
  };
  std::string added;
  AddMode([&](Form& dialog) {
    Type(dialog, "Locked");
    Pick(dialog, "cmbFieldType", "Check Box");
    added = shown(dialog);
    Click(dialog, "cmdOK");
  });
  EXPECT_EQ(added, "1 Unitless / 1 None");
  EXPECT_EQ(Messages(), Texts{});
  const Texts locked = StoredRow("Locked");
  ASSERT_EQ(locked.size(), 9u);
  EXPECT_EQ((Texts{locked[2], locked[4]}), (Texts{"Unitless", "None"}));
  std::string edited;
  EditMode(ShapeOf("Locked"), [&](Form& dialog) {
    edited = shown(dialog);
    Click(dialog, "cmdCancel");
  });
  EXPECT_EQ(edited, "1 Unitless / 1 None");
  EXPECT_EQ(Messages(), Texts{});
}

TEST_F(DatasheetBuilderTest, ACheckBoxsDefaultValueIsShownAsTrueOrFalse) {
  struct Case {
    const char* stored;
    const char* shown;  // "" when the dialog reports an error
  };
  // Numbers and words are both accepted, in either case. An empty default counts as TRUE, and
  // "maybe" is none of these, so the dialog reports an error.
  const Case cases[] = {{"0", "FALSE"}, {"1", "TRUE"}, {"True", "TRUE"}, {"false", "FALSE"},
                        {"", "TRUE"}, {"maybe", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    ForgetMessages();
    const auto record = Info("Fail Open")->Duplicate();
    record->SetDefaultValue(c.stored);
    ASSERT_TRUE(project->UpdateFieldInfo("Valves", "Fail Open", record));
    std::string shown, type;
    EditMode(ShapeOf("Fail Open"), [&](Form& dialog) {
      shown = dialog.Get<ComboBox>("cmbChkValue").Text();
      type = dialog.Get<ComboBox>("cmbFieldType").Text();
      EXPECT_FALSE(dialog.Get<ComboBox>("cmbUnit").Enabled());
      Click(dialog, "cmdCancel");
    });
    // Holds for the bad value too: the field type is shown even when the default value cannot be.
    EXPECT_EQ(type, "Check Box");
    if (*c.shown) {
      EXPECT_EQ(shown, c.shown);
      EXPECT_TRUE(Messages().empty());
    } else {
      ASSERT_EQ(Messages().size(), 1u);
      EXPECT_EQ(Messages()[0].rfind("An error occurred while initializing the Datasheet Builder dialog.", 0), 0u);
    }
  }
}

TEST_F(DatasheetBuilderTest, InheritFromCopiesAllButNameAndLabelAndTheEditTitleIsInProperCase) {
  AddMode([&](Form& dialog) {
    Type(dialog, "Inlet Size");
    Pick(dialog, "cmbInheritFrom", "None");  // changes nothing
    EXPECT_EQ(dialog.Get<TextBox>("txtLabel").Text(), "Inlet Size");
    // Picking "Size" brings its unit type and unit, while the name already typed stays.
    Pick(dialog, "cmbInheritFrom", "Size");
    EXPECT_EQ(dialog.Get<ComboBox>("cmbUnitType").Text(), "Length");
    EXPECT_EQ(dialog.Get<ComboBox>("cmbUnit").Text(), "mm");
    EXPECT_EQ(dialog.Get<TextBox>("txtFieldName").Text(), "Inlet Size");
    Click(dialog, "cmdOK");
  });
  const Texts row = StoredRow("Inlet Size");
  ASSERT_EQ(row.size(), 9u);
  EXPECT_EQ((Texts{row[2], row[3], row[4], row[6]}), (Texts{"Length", "mm", "mm", "Inlet Size"}));

  std::string title;
  driver->OnForm("dlgEditField", [&](Form& dialog) {
    title = dialog.Caption();
    Click(dialog, "cmdCancel");
  });
  // The builder is used directly here, without a command, so that the test can set the caption
  // itself.
  cDatasheetBuilder builder{ContextRef()};
  builder.SetCaption("valve data");
  builder.SetDSName("Valves");
  builder.SetDSEditMode(1);
  builder.ShowForm();
  EXPECT_EQ(title, "Customize Datasheet - Valve Data");
}

TEST_F(DatasheetBuilderTest, AFieldShapeDroppedOnTheFormBecomesTheFieldNamedForIt) {
  const auto stencil = host->Documents()->OpenWithFlags("Datasheet.kxs", 4);
  form->OpenWindow()->Activate();
  // The master is placed by the test, so the shape carries no defined field yet; naming it in the
  // dialog is what creates the definition.
  const auto shape = page->Place(stencil->Masters()->ItemByName("Field shape"), 4, 4);
  // The host announces a dropped shape before it selects it.
  host->CurrentWindow()->ClearSelection();
  std::string label;
  driver->OnForm("dlgEditField", [&](Form& dialog) {
    Type(dialog, "Seat Angle");
    label = dialog.Get<TextBox>("txtLabel").Text();
    Click(dialog, "cmdOK");
  });
  ASSERT_TRUE(Execute(KSCmd_EditField, Data(shape, ole::Variant(shape->Data3()))));
  EXPECT_EQ(Messages(), Texts{});
  EXPECT_EQ(label, "Seat Angle");  // the label follows the name of a field not defined yet
  ASSERT_TRUE(Has(Fields(), "Seat Angle"));
  EXPECT_EQ(Info("Seat Angle")->ShapeID(), shape->Number());
  EXPECT_EQ(Read(*shape).FieldName(), "Seat Angle");
  EXPECT_EQ(Part(*shape, "Fsl1"), "Seat Angle");
}

TEST_F(DatasheetBuilderTest, TheDefaultProjectsFormsAndASavedFormHoldFilledFieldShapesUnderTheirShapeIDs) {
  // Every field of the project's form has its shape, placed from a master, under its ShapeID.
  for (const std::string& field : Fields()) {
    SCOPED_TRACE(field);
    const auto shape = ShapeOf(field);
    ASSERT_TRUE(shape);
    ASSERT_TRUE(shape->Master());
    // The expected master is worked out from the field's record by the builder's own rule, so the
    // default form and the builder have to agree on it.
    EXPECT_EQ(shape->Master()->Name(), cDatasheetBuilder::MasterName(DialogsPart(ContextRef()), *Info(field)));
    EXPECT_EQ(Read(*shape).FieldName(), field);
    EXPECT_EQ(Part(*shape, "Fsl1"), Info(field)->Label());
    EXPECT_TRUE(shape->SubShapes()->ByKey("Fsv1"));
    EXPECT_TRUE(shape->SubShapes()->ByKey("Fsu1"));
  }

  AddMode([&](Form& dialog) {
    for (const char* name : {"Stem Length", "Stem Type", "Seat Angle"}) {
      Type(dialog, name);
      Click(dialog, "cmdAdd");
    }
    Click(dialog, "cmdOK");
  });
  const std::string path = form->FilePath();
  form->Save();
  form->Close();
  // The old form and page belong to the closed document, so both are fetched again before ShapeOf
  // is used.
  form = host->Documents()->OpenWithFlags(path, 0);
  page = form->PageList().front();
  for (const char* name : {"Stem Length", "Stem Type", "Seat Angle"}) {
    SCOPED_TRACE(name);
    // Found by the ShapeID stored before the save, so the shape numbers have to survive saving and
    // reopening.
    const auto shape = ShapeOf(name);
    ASSERT_TRUE(shape);
    EXPECT_EQ(Read(*shape).FieldName(), name);
    EXPECT_EQ(Part(*shape, "Fsl1"), name);
  }
}

}  // namespace
}  // namespace formbay::test
