// The Shape Conversion Wizard's properties page on the real project: the
// wizard state as the stencil and types pages leave it, the page shown
// through the scripted driver, a person's clicks on its list, grid and
// field drop-down, and what the page stores in the conversion model.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>

#include "Automation/Text.h"
#include "CorvaDLL/mDialogGlobals.h"
#include "FormbayDLL/Conversion/CCWDatasheet.h"
#include "FormbayDLL/Wizard/frm6Fields.h"
#include "Forms/Controls/FlexGrid.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/Frame.h"
#include "Forms/Intrinsic/Label.h"
#include "Forms/Intrinsic/ListBox.h"
#include "Forms/Intrinsic/OptionButton.h"
#include "Forms/Intrinsic/TextBox.h"
#include "LedgeryDLL/Project/cProject.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloShapes.h"
#include "TestSupport/RawDatabase.h"
#include "WizardFixture.h"

namespace formbay::test {
namespace {

using forms::ComboBox;
using forms::CommandButton;
using forms::FlexGrid;
using forms::Form;
using forms::Frame;
using forms::Label;
using forms::OptionButton;

// A custom property as the source gives it, with the field it has now.
struct Prop {
  std::string name;
  std::string field = {};
  std::int16_t type = 0;
  std::string format = {};
};

// Each test fills the wizard's model, shows the page with a function that plays the person, and
// then looks at what the model holds. Show returns how the page was left: 7 after Next, -1 after
// Back and 0 after Cancel.
class FieldsPageTest : public PageFixture<frm6Fields> {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    // The datasheets must be loaded before a test adds a shape, because AddShape looks up the
    // datasheet's id by its name.
    wizard->Sources().LoadDatasheetList();
    saved = project->GetFieldList(0, "Equipment");
    // The tests use saved[0] and saved[1] as two different fields, so fewer than two would make
    // them read past the end.
    ASSERT_GE(saved.size(), 2u);
    ForgetMessages();
  }

  // A wizard shape as the types page leaves it: typed shapes with their
  // datasheet, the properties read.
  std::shared_ptr<CCWShape> AddShape(const std::string& name, std::int32_t type,
                                     std::vector<Prop> props = {},
                                     std::int32_t fileType = kCWFromStencil,
                                     const std::string& datasheet = "Equipment") {
    const auto shape = state->Model.WizardShapes->Add();
    shape->Name = name;
    shape->ShapeType = type;
    shape->FileType = fileType;
    // Only the types in this range get a datasheet. Annotations, signal lines and shapes without a
    // type stay as Add made them.
    if (type >= kCWEquipment && type <= kCWInstrument) {
      shape->DatasheetName = datasheet;
      shape->DatasheetID = state->Model.WizardDatasheets->IDfromName(datasheet);
    }
    for (const Prop& p : props) {
      const auto row = shape->CustomProps->Add();
      row->PropName = p.name;
      row->FieldName = p.field;
      row->PropType = p.type;
      row->PropFormat = p.format;
    }
    // Set also when there are no properties, so that a bare shape counts as read and not as still
    // to be read.
    shape->ReadProps = true;
    return shape;
  }
  CCWDatasheet& Datasheet(const std::string& name = "Equipment") {
    return *state->Model.WizardDatasheets->Item(state->Model.WizardDatasheets->IDfromName(name));
  }
  // The fields come in the order of the properties: entry 0 belongs to grid row 1, because row 0
  // holds the headings.
  static std::vector<std::string> FieldNames(const CCWShape& shape) {
    std::vector<std::string> names;
    for (const auto& p : *shape.CustomProps) names.push_back(p->FieldName);
    return names;
  }

  static FlexGrid& Grid(Form& f) { return f.Get<FlexGrid>("MSFlexGrid1"); }
  // The heading row is included, so an expected column begins with its heading and property n
  // stands at index n.
  static std::vector<std::string> Column(Form& f, int col) {
    std::vector<std::string> texts;
    for (int row = 0; row < Grid(f).Rows(); ++row) texts.push_back(Grid(f).TextMatrix(row, col));
    return texts;
  }
  static std::string Caption(Form& f, const char* label) { return f.Get<Label>(label).Caption(); }
  // A person picks a field for a row through the field button and the list.
  static void Choose(Form& f, int row, const std::string& field) {
    // The cell must be clicked first, since the button and the list act on the grid's current
    // cell. Column 1 holds the assigned fields.
    Grid(f).UserClickCell(row, 1);
    f.Get<CommandButton>("cmdFields").UserClick();
    f.Get<ComboBox>("cmbFields").UserPick(field);
  }
  static void Pick(Form& f, const std::string& shape) {
    f.Get<forms::ListBox>("lstShapes").UserClickItem(shape);
  }
  // The new field's box answered with its own text (nullopt: Cancel); what it asked is kept.
  void AnswerNameBox(std::optional<std::string> typed = std::string()) {
    // Prepared before the click that opens the box. The typed text is captured by copy because the
    // function given here runs after AnswerNameBox has returned. Two calls answer two boxes, one
    // after the other.
    driver->OnForm("dlgInputBox", [this, typed](Form& box) {
      // The texts are kept before anything is typed, so the third entry is the name the page
      // offered.
      asked = {box.Get<Label>("lblPrompt").Caption(), box.Caption(),
               box.Get<forms::TextBox>("txtInput").Text()};
      if (!typed) return box.Get<CommandButton>("cmdCancel").UserClick();
      // An empty text accepts the offered name as it is. Blanks are not empty, so they do replace
      // it.
      if (!typed->empty()) box.Get<forms::TextBox>("txtInput").UserReplace(*typed);
      box.Get<CommandButton>("cmdOK").UserClick();
    });
  }

  std::vector<std::string> saved;  // the saved fields of Equipment
  std::vector<std::string> asked;  // prompt, caption and offered name of the name box
};

TEST_F(FieldsPageTest, AFieldMatchedBeforeThePageStandsInItsRow) {
  const auto master = PlainMaster("Pump");
  const auto source = master->Shapes()->Item(1);
  // One property is named like a saved field and the other is not, so the matching has one hit and
  // one miss.
  for (const std::string& property : {saved[0], std::string("flow rate")})
    source->CellAt(243, source->InsertNamedRow(243, property, 0), 0)->SetFormula("\"\"");
  state->Stencil.SourceDocument = stencil;
  // Here the shapes come from reading the stencil instead of AddShape, so the path from the source
  // to the page is covered as well.
  ASSERT_TRUE(wizard->Sources().ReadSourceMasters());
  const auto& cw = state->Model.WizardShapes->Item(1);
  // Type and datasheet are set by hand, as the types page would do. This comes before the
  // matching, which needs a datasheet to compare the property names with.
  cw->ShapeType = kCWEquipment;
  cw->DatasheetName = "Equipment";
  cw->DatasheetID = state->Model.WizardDatasheets->IDfromName("Equipment");
  wizard->Sources().MatchPropertiesToFields();

  std::vector<std::string> list;
  EXPECT_EQ(Show([&](frm6Fields& f) {
              EXPECT_EQ(Column(f, 0),
                        (std::vector<std::string>{"Shape Properties", saved[0], "flow rate"}));
              EXPECT_EQ(Column(f, 1), (std::vector<std::string>{"Assigned Fields", saved[0], ""}));
              EXPECT_EQ(f.Get<Frame>("fraDetail").Caption(), "Details for Shape: Pump");
              EXPECT_TRUE(f.Get<Frame>("fraDetail").Visible());
              EXPECT_FALSE(f.Get<Frame>("fraProxy").Visible());
              EXPECT_EQ(Caption(f, "lblDatasheet"), "Equipment");
              EXPECT_EQ(Caption(f, "lblHeading"), "Assign properties to datasheet fields:");
              EXPECT_EQ(Caption(f, "lblAssignments"), "Property &Assignments:");
              EXPECT_EQ(Caption(f, "lblShapes"), "&Shapes:");
              EXPECT_FALSE(f.Get<Label>("lblNoProps").Visible());
              // The page opens with the first property's field cell current, which is why the
              // field button is visible before any click.
              EXPECT_EQ(Grid(f).Row(), 1);
              EXPECT_EQ(Grid(f).Col(), 1);
              EXPECT_TRUE(f.Get<CommandButton>("cmdFields").Visible());
              EXPECT_FALSE(f.Get<CommandButton>("cmdFinsh").Enabled());
              // The items are copied while the form is open, for the comparison after Show has
              // returned.
              list = f.Get<ComboBox>("cmbFields").Items();
              f.Get<CommandButton>("cmdNext").UserClick();
            }),
            7);
  // The entry for a new field comes first, followed by the saved fields in the project's order.
  std::vector<std::string> expected{"<New Field>"};
  expected.insert(expected.end(), saved.begin(), saved.end());
  EXPECT_EQ(list, expected);
  EXPECT_EQ(FieldNames(*cw), (std::vector<std::string>{saved[0], ""}));
  // Leaving the page must also let go of the shape it was showing.
  EXPECT_EQ(page->CurrentShape, nullptr);
}

TEST_F(FieldsPageTest, AFieldPickedForASecondPropertyEmptiesTheFirst) {
  const auto shape =
      AddShape("Pump", kCWEquipment, {{"Size", saved[0]}, {"Rating"}, {"Duty", saved[1]}});
  EXPECT_EQ(Show([&](frm6Fields& f) {
              // Rows 1 and 3 start with saved[0] and saved[1]. Giving saved[0] to row 2 takes it
              // from row 1, since a field can serve one property of a shape, while row 3 is left
              // alone.
              Choose(f, 2, saved[0]);
              EXPECT_EQ(Column(f, 1),
                        (std::vector<std::string>{"Assigned Fields", "", saved[0], saved[1]}));
              // After the choice the list gives way to the button again, ready for the next cell.
              EXPECT_FALSE(f.Get<ComboBox>("cmbFields").Visible());
              EXPECT_TRUE(f.Get<CommandButton>("cmdFields").Visible());
              f.Get<CommandButton>("cmdNext").UserClick();
            }),
            7);
  EXPECT_EQ(FieldNames(*shape), (std::vector<std::string>{"", saved[0], saved[1]}));
}

TEST_F(FieldsPageTest, PlacingTheDropDownOnACellChoosesNothing) {
  // Two rows holding one field (as a person could not leave them): moving
  // over them selects the cell's field in the list without emptying the other.
  const auto shape = AddShape("Pump", kCWEquipment, {{"Size", saved[0]}, {"Rating", saved[0]}});
  Show([&](frm6Fields& f) {
    // Row 2 is clicked before row 1, so the list is placed on both rows. If setting its text
    // counted as a choice, one of the two fields would be emptied.
    Grid(f).UserClickCell(2, 1);
    EXPECT_EQ(f.Get<ComboBox>("cmbFields").Text(), saved[0]);
    Grid(f).UserClickCell(1, 1);
    f.Get<CommandButton>("cmdNext").UserClick();
  });
  EXPECT_EQ(FieldNames(*shape), (std::vector<std::string>{saved[0], saved[0]}));
}

// A property's type and format go in. The control type and the list of values expected for the new
// field come out, both as text.
struct NewFieldCase {
  const char* name;
  std::int16_t propType;
  const char* format;
  const char* controlType;
  const char* controlList;
};

// Lets the test framework print the case by its name when a test fails, instead of the bytes of
// the struct.
void PrintTo(const NewFieldCase& c, std::ostream* os) { *os << c.name; }

class NewFieldTest : public FieldsPageTest, public ::testing::WithParamInterface<NewFieldCase> {};

TEST_P(NewFieldTest, ANewFieldTakesTheControlOfItsProperty) {
  const NewFieldCase& c = GetParam();
  const auto shape =
      AddShape("Pump", kCWEquipment, {{"Size", saved[0]}, {"flow rate", "", c.propType, c.format}});
  // The offered name is accepted, so the property name "flow rate" has to become "Flow Rate" by
  // itself.
  AnswerNameBox();
  std::vector<std::string> list;
  Show([&](frm6Fields& f) {
    Choose(f, 2, "<New Field>");
    EXPECT_EQ(Column(f, 1), (std::vector<std::string>{"Assigned Fields", saved[0], "Flow Rate"}));
    list = f.Get<ComboBox>("cmbFields").Items();
    f.Get<CommandButton>("cmdNext").UserClick();
  });
  EXPECT_EQ(asked,
            (std::vector<std::string>{"Enter a name for the new field to be assigned to flow rate",
                                      "New Field", "Flow Rate"}));
  // The new field joins the list at its end, where it can be picked for other properties.
  EXPECT_EQ(list.back(), "Flow Rate");
  const CCWFields& fields = *Datasheet().Fields;
  // An assertion, because the added field is read next as the last item. Items are numbered from
  // 1, so the count is also its index.
  ASSERT_EQ(fields.Count(), static_cast<std::int16_t>(saved.size() + 1));
  const CCWField& added = *fields.Item(fields.Count());
  EXPECT_EQ(added.FieldName, "Flow Rate");
  EXPECT_TRUE(added.NewField);
  EXPECT_EQ(added.ControlType, c.controlType);
  EXPECT_EQ(added.ControlList, c.controlList);
  EXPECT_EQ(FieldNames(*shape), (std::vector<std::string>{saved[0], "Flow Rate"}));
  // The engine makes the field at Finish; the project has none yet.
  EXPECT_EQ(project->GetFieldList(0, "Equipment"), saved);
  EXPECT_TRUE(Messages().empty());
}

// Types 1 and 4 give control 101 with a list, types 0 and 2 give 100 without one. A format that is
// one quoted text loses its outer quotes, and doubled quotes inside become single: "6"" pipe;8""
// pipe" turns into 6" pipe;8" pipe. Two texts joined by & or a reference to another cell are no
// single text and are kept unchanged.
INSTANTIATE_TEST_SUITE_P(
    Properties, NewFieldTest,
    ::testing::Values(
        NewFieldCase{"FixedList", 1, "\"Small;Medium;Large\"", "101", "Small;Medium;Large"},
        NewFieldCase{"VariableListWithADoubledQuote", 4, "\"6\"\" pipe;8\"\" pipe\"", "101",
                     "6\" pipe;8\" pipe"},
        NewFieldCase{"ListOfTwoJoinedTexts", 1, "\"Open;\"&\"Shut\"", "101", "\"Open;\"&\"Shut\""},
        NewFieldCase{"ListFromAnotherCell", 4, "Prop.Sizes.Format", "101", "Prop.Sizes.Format"},
        NewFieldCase{"Text", 0, "\"@\"", "100", ""},
        NewFieldCase{"Number", 2, "\"0.00\"", "100", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FieldsPageTest, CancelOrNoNameInTheNameBoxLeavesTheRow) {
  const auto shape = AddShape("Pump", kCWEquipment, {{"flow rate", saved[0], 1, "\"A;B\""}});
  // An optional without a value presses Cancel, while blanks are typed and confirmed. Both must
  // count as no name given.
  for (const std::optional<std::string>& typed :
       {std::optional<std::string>(), std::optional<std::string>("   ")}) {
    SCOPED_TRACE(typed ? "blanks" : "Cancel");
    AnswerNameBox(typed);
    Show([&](frm6Fields& f) {
      Choose(f, 1, "<New Field>");
      // The row had a field before the new one was asked for, and it must come back to that field
      // rather than end up empty or showing the entry for a new field.
      EXPECT_EQ(Grid(f).TextMatrix(1, 1), saved[0]);
      // One more than the saved fields, for the entry that makes a new field.
      EXPECT_EQ(f.Get<ComboBox>("cmbFields").ListCount(),
                static_cast<std::int16_t>(saved.size() + 1));
      f.Get<CommandButton>("cmdNext").UserClick();
    });
    EXPECT_EQ(Datasheet().Fields->Count(), static_cast<std::int16_t>(saved.size()));
    EXPECT_EQ(FieldNames(*shape), std::vector<std::string>{saved[0]});
    EXPECT_TRUE(Messages().empty());
  }
}

TEST_F(FieldsPageTest, ANameTheDatasheetHoldsIsRefused) {
  struct Case {
    const char* name;
    std::string typed;
    // Such a field exists only in the wizard's model and not in the project, so the name check has
    // to look in both places.
    bool addedBefore;  // a first new field "Flow Rate" made earlier in the run
  };
  const Case cases[] = {
      {"a saved field", saved[1], false},
      {"a saved field in other letters", ole::UpperCase(saved[1]), false},
      {"a field added earlier in the run", "Flow Rate", true},
      {"one added earlier, in other letters", "FLOW RATE", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state->Model.WizardShapes->Clear();
    // The fields are emptied and marked as not read, so that they are loaded again from the
    // project. Otherwise "Flow Rate" from one case would still be there in the next and spoil the
    // count.
    Datasheet().Fields->Clear();
    Datasheet().ReadFields = false;
    DropPage();
    const auto shape = AddShape("Pump", kCWEquipment, {{"flow rate"}, {"Duty", saved[0]}});
    // The order of these answers follows the order of the boxes: the first makes "Flow Rate" for
    // row 1, the second gives the name to be refused for row 2.
    if (c.addedBefore) AnswerNameBox("Flow Rate");
    AnswerNameBox(c.typed);
    ForgetMessages();
    Show([&](frm6Fields& f) {
      if (c.addedBefore) Choose(f, 1, "<New Field>");
      Choose(f, 2, "<New Field>");
      EXPECT_EQ(Grid(f).TextMatrix(2, 1), saved[0]);
      f.Get<CommandButton>("cmdNext").UserClick();
    });
    const auto boxes = MessageBoxes();
    // Exactly one box: the field added first goes through without a message, and only the second
    // name is refused.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].prompt, "This field name already exists.");
    // The mask keeps the icon part of the style, so the buttons are not compared.
    EXPECT_EQ(boxes[0].style & 0x70, corva::kMbInformation);
    EXPECT_EQ(boxes[0].title, "Shape Conversion Wizard");
    // The refused name adds nothing. With a field made earlier the count is one above the saved
    // fields, without it the two are equal.
    EXPECT_EQ(Datasheet().Fields->Count(),
              static_cast<std::int16_t>(saved.size() + (c.addedBefore ? 1 : 0)));
    EXPECT_EQ(FieldNames(*shape)[1], saved[0]);
  }
}

TEST_F(FieldsPageTest, ADatabaseFailureBehindTheNameCheckIsShownAndAddsNothing) {
  const auto shape = AddShape("Pump", kCWEquipment, {{"flow rate", saved[0]}});
  AnswerNameBox();
  Show([&](frm6Fields& f) {
    // The table is dropped while the page is open, when its list of fields is already filled. That
    // leaves the check of the new name as the step that meets the failure.
    testsupport::RawDatabase(Folder() + "Plant.mdb").Exec("DROP TABLE DSFieldInfo");
    Choose(f, 1, "<New Field>");
    EXPECT_EQ(Grid(f).TextMatrix(1, 1), saved[0]);
    f.Get<CommandButton>("cmdNext").UserClick();
  });
  const auto boxes = MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // Searching backwards from position 0 finds the text only at the very start. The rest of the
  // prompt is left open and is printed when the start differs.
  EXPECT_EQ(boxes[0].prompt.rfind("Unable to verify if fieldname name is in use.", 0), 0u)
      << boxes[0].prompt;
  EXPECT_EQ(boxes[0].style & 0x70, corva::kMbExclamation);
  EXPECT_EQ(Datasheet().Fields->Count(), static_cast<std::int16_t>(saved.size()));
  EXPECT_EQ(FieldNames(*shape), std::vector<std::string>{saved[0]});
}

TEST_F(FieldsPageTest, AShapeWithoutPropertiesShowsTheLabelOfItsSource) {
  struct Case {
    std::int32_t sourceKind;
    std::int32_t fileType;
    const char* label;
  };
  // A drawing from a CAD source speaks of attributes, a stencil or a selection of custom
  // properties. Source and file type are set together, as they belong together.
  for (const Case& c :
       {Case{kCWSourceCad, kCWFromDwgFamily, "This shape has no attributes."},
        Case{kCWSourceStencil, kCWFromStencil, "This shape has no Custom Properties."},
        Case{kCWSourceSelection, kCWFromSelection, "This shape has no Custom Properties."}}) {
    SCOPED_TRACE(c.label);
    state->Source.SourceKind = c.sourceKind;
    // The same model serves all three rounds, so the shape of the round before has to go, or the
    // page would open on it.
    state->Model.WizardShapes->Clear();
    AddShape("Bare", kCWValve, {}, c.fileType);
    Show([&](frm6Fields& f) {
      EXPECT_EQ(Caption(f, "lblNoProps"), c.label);
      EXPECT_TRUE(f.Get<Label>("lblNoProps").Visible());
      // With no rows to assign, the grid, the button and the list are all hidden, and the label
      // takes their place.
      EXPECT_FALSE(Grid(f).Visible());
      EXPECT_FALSE(f.Get<CommandButton>("cmdFields").Visible());
      EXPECT_FALSE(f.Get<ComboBox>("cmbFields").Visible());
      f.Get<CommandButton>("cmdNext").UserClick();
    });
  }
}

TEST_F(FieldsPageTest, TheAnnotationKindIsStoredOnSwitchingShapes) {
  const auto label = AddShape("Label", kCWAnnotation);
  // The first shape is the one shown on opening, so its kind decides which option is set at the
  // start.
  label->SpecialShape = kCWAutomaticLabel;
  const auto drawnAsLine = AddShape("Note", kCWAnnotation);
  drawnAsLine->SpecialShape = kCWKindSignalLine;
  const auto pump = AddShape("Pump", kCWEquipment, {{"Size"}});
  Show([&](frm6Fields& f) {
    // The options share one name and are told apart by their index.
    const auto option = [&f](std::int16_t i) -> OptionButton& {
      return f.Get<OptionButton>("optFeatures", i);
    };
    EXPECT_TRUE(f.Get<Frame>("fraProxy").Visible());
    EXPECT_FALSE(f.Get<Frame>("fraDetail").Visible());
    EXPECT_EQ(f.Get<Frame>("fraProxy").Caption(), "Details for Shape: Label");
    EXPECT_TRUE(option(1).Value());
    EXPECT_TRUE(option(0).Visible() && option(1).Visible());
    EXPECT_FALSE(option(2).Visible() || option(2).Enabled());
    EXPECT_FALSE(f.Get<Label>("lblNoDetails").Visible());
    // The click alone need not change the model. What counts is that the choice is stored for
    // Label when Note is picked.
    option(0).UserClick();
    Pick(f, "Note");
    EXPECT_TRUE(option(0).Value());  // -1 has no option of its own
    EXPECT_EQ(f.Get<Frame>("fraProxy").Caption(), "Details for Shape: Note");
    Pick(f, "Pump");
    f.Get<CommandButton>("cmdNext").UserClick();
  });
  EXPECT_EQ(label->SpecialShape, kCWStandardAnnotation);
  // Nobody clicked an option for this shape. It was shown with option 0 set, and leaving it stored
  // what the page showed in place of the signal line kind.
  EXPECT_EQ(drawnAsLine->SpecialShape, kCWStandardAnnotation);
  EXPECT_EQ(pump->SpecialShape, kCWStandardAnnotation);
}

TEST_F(FieldsPageTest, SignalLinesAndUntypedShapesShowNoDetailsAndStoreNothing) {
  const auto pump = AddShape("Pump", kCWEquipment, {{"Size", saved[0]}});
  // Properties read while the shapes still had a type.
  const auto line = AddShape("Line", kCWSignalLine, {{"Size", "Kept"}});
  const auto untyped = AddShape("Box", kCWTypeNone, {{"Size", "Kept too"}});
  Show([&](frm6Fields& f) {
    // The path is Pump, Line, Box and Pump again, so the page leaves each shape without details
    // once and must not store the grid of Pump into it.
    for (const char* name : {"Line", "Box"}) {
      Pick(f, name);
      EXPECT_TRUE(f.Get<Label>("lblNoDetails").Visible()) << name;
      EXPECT_EQ(Caption(f, "lblNoDetails"),
                "There are no details which can be set for this type of shape.");
      EXPECT_FALSE(f.Get<OptionButton>("optFeatures", 0).Visible());
      EXPECT_FALSE(f.Get<OptionButton>("optFeatures", 1).Visible());
      EXPECT_FALSE(f.Get<Frame>("fraDetail").Visible());
      EXPECT_FALSE(f.Get<CommandButton>("cmdFields").Visible());
    }
    Pick(f, "Pump");
    f.Get<CommandButton>("cmdNext").UserClick();
  });
  // Pump's own assignment outlasts the detour as well.
  EXPECT_EQ(FieldNames(*pump), std::vector<std::string>{saved[0]});
  EXPECT_EQ(FieldNames(*line), std::vector<std::string>{"Kept"});
  EXPECT_EQ(FieldNames(*untyped), std::vector<std::string>{"Kept too"});
  EXPECT_EQ(line->SpecialShape, kCWStandardAnnotation);
}

// The texts expected for one kind of CAD source. The label of the list and the caption hold from
// the start, while heading and column apply only once a shape has been picked.
struct CadCase {
  const char* name;
  std::int32_t fileType;
  const char* shapesLabel;
  const char* caption;
  const char* heading;
  const char* column;
};

void PrintTo(const CadCase& c, std::ostream* os) { *os << c.name; }

class CadTextsTest : public FieldsPageTest, public ::testing::WithParamInterface<CadCase> {};

TEST_P(CadTextsTest, ACadSymbolIsNamedByItsKindOnceItIsPicked) {
  const CadCase& c = GetParam();
  state->Source.SourceKind = kCWSourceCad;
  AddShape("Gate", kCWValve, {{"SIZE"}}, c.fileType);
  AddShape("Globe", kCWValve, {{"SIZE"}}, c.fileType);
  Show([&](frm6Fields& f) {
    // Right after the page is shown the source decides.
    EXPECT_EQ(Caption(f, "lblHeading"), "Assign attributes to datasheet fields:");
    EXPECT_EQ(Caption(f, "lblAssignments"), "Attribute &Assignments:");
    EXPECT_EQ(Column(f, 0).front(), "Shape Attributes");
    EXPECT_EQ(Caption(f, "lblShapes"), c.shapesLabel);
    EXPECT_EQ(f.Get<Frame>("fraDetail").Caption(), std::string(c.caption) + " Gate");
    // Gate is shown on opening, so picking Globe is the first real change of shape. It replaces
    // the general texts with those for blocks or cells.
    Pick(f, "Globe");
    EXPECT_EQ(Caption(f, "lblHeading"), c.heading);
    EXPECT_EQ(Column(f, 0), (std::vector<std::string>{c.column, "SIZE"}));
    EXPECT_EQ(f.Get<Frame>("fraDetail").Caption(), std::string(c.caption) + " Globe");
    EXPECT_EQ(Column(f, 1).front(), "Assigned Fields");
    // Only the texts matter here, so the page is left without storing.
    f.Get<CommandButton>("cmdCancel").UserClick();
  });
}

// The two kinds differ in more than the word for the shape: a block has attributes, whereas a cell
// has tags.
INSTANTIATE_TEST_SUITE_P(
    Symbols, CadTextsTest,
    ::testing::Values(CadCase{"DxfBlock", kCWFromDwgFamily, "B&locks:", "Details for Block:",
                              "For each block, assign attributes to datasheet fields:",
                              "Block Attributes"},
                      CadCase{"OtherCadCell", kCWFromOtherCad, "&Cells:", "Details for Cell:",
                              "For each cell, assign tags to datasheet fields:", "Cell Tags"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FieldsPageTest, BackStoresNothingAndTheStoredChoicesComeBack) {
  const auto shape = AddShape("Pump", kCWEquipment, {{"Size"}, {"Duty", saved[1]}});
  EXPECT_EQ(Show([&](frm6Fields& f) {
              // The choice is visible in the grid at once but reaches the model only with Next, so
              // Back must lose it.
              Choose(f, 1, saved[0]);
              f.Get<CommandButton>("cmdBack").UserClick();
              // After Back the focus is on Next, not on the button that was clicked.
              EXPECT_EQ(f.ActiveControl(), &f.Get<CommandButton>("cmdNext"));
            }),
            -1);
  EXPECT_EQ(FieldNames(*shape), (std::vector<std::string>{"", saved[1]}));
  // The page is shown a second time and fills its grid from the model: row 1 is empty again and
  // row 2 has the stored field. Cancel then drops the repeated choice in the same way as Back.
  EXPECT_EQ(Show([&](frm6Fields& f) {
              EXPECT_EQ(Column(f, 1), (std::vector<std::string>{"Assigned Fields", "", saved[1]}));
              Choose(f, 1, saved[0]);
              f.Get<CommandButton>("cmdCancel").UserClick();
            }),
            0);
  EXPECT_EQ(FieldNames(*shape), (std::vector<std::string>{"", saved[1]}));
}

}  // namespace
}  // namespace formbay::test
