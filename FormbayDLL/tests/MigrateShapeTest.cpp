// Migrating shapes of the previous version: what the examination records,
// the engine steps on the shape or its master, and what the reset restores
// (text position, association handle, text, layers, line and text formats).
#include <gtest/gtest.h>

#include "ConversionFixture.h"
#include "CorvaDLL/CCommandHandler.h"
#include "FormbayDLL/Conversion/CMigrateShape.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloLayer.h"
#include "Tavlo/TavloLayers.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShapes.h"
#include "Tavlo/TavloMasters.h"
#include "Tavlo/TavloDocument.h"
#include "TestSupport/MemberError.h"

namespace formbay::test {
namespace {

// Builds old shapes by hand, migrates them through the engine or step by step, and compares what
// was there before with what is left. OldShape makes the group from an OldShapeFacts, whose fields
// let a test spoil one detail. CMigrateShape first examines the shape and records what must
// survive, the engine then replaces the solution's parts, and ResetShape puts the recorded things
// back, so the examination has to come before any change. RowCounts and PageOf supply the
// measurements taken before and after, as row totals and page positions.
const char* const kOldEquipment = "PID5:1,0,0,Equipment,Equipment:::";

// A shape of the previous version: a group with its "Text" and
// "Association" sub-shapes and a body, two control rows (the association
// handle in row 0, a text handle in row 1), "User._AssocRow" naming the
// first, "User._ShowAssocLine", the solution's menu row, the association
// connection row, a layer and an extra character row.
struct OldShapeFacts {
  std::string data3 = kOldEquipment;
  // A plain length means that no control places the text; a formula naming a control makes the
  // examination record that control.
  std::string textPin = "0.5 in";  // the formula of the text's pin
  // When false, the shape gets no "User._AssocRow" at all, which is allowed, unlike a row with a
  // wrong number.
  bool assocRow = true;
  // Counts control rows from 1, whereas CellAt counts from 0: "1" means row 0 in the calls below.
  std::string assocRowValue = "1";
};

class MigrateShapeTest : public ConversionFixture {
 protected:
  void SetUp() override {
    ConversionFixture::SetUp();
    page = NewDrawing()->PageList().front();
  }

  std::shared_ptr<tavlo::TavloShape> OldShape(const OldShapeFacts& facts = {}) {
    const auto body = page->DrawRectangle(1, 1, 2, 2);
    body->SetName("Body");
    const auto text = page->DrawRectangle(1.2, 1.2, 1.8, 1.4);
    text->SetName("Text");
    text->SetText("P-101");
    // The text formats are set on the sub-shape, which the migration removes, so they survive only
    // if they are carried over to the group.
    text->SetFormula("Char.Size", "10 pt");
    text->SetFormula("Char.Color", "4");
    const auto association = page->DrawRectangle(1, 1, 1.5, 1.5);
    association->SetName("Association");
    // The same goes for the line format: after the migration it is expected on the group itself.
    association->SetFormula("LineWeight", "2 pt");
    association->SetFormula("LineColor", "3");
    const auto shape = page->Group({body, text, association});
    shape->SetName("Tank.1");
    shape->SetData3(facts.data3);
    // The two rows must exist before their cells can be given formulas.
    for (int r : {0, 1}) shape->InsertRow(9, r, 0);
    shape->CellAt(9, 0, 0)->SetFormula("0.1 in");
    shape->CellAt(9, 0, 1)->SetFormula("0.2 in");
    shape->CellAt(9, 1, 0)->SetFormula("0.7 in");
    shape->CellAt(9, 1, 1)->SetFormula("0.9 in");
    shape->CellAt(9, 0, 8)->SetFormula("\"Glue handle to another shape to form an Association\"");
    shape->CellAt(9, 1, 8)->SetFormula("\"Reposition Text\"");
    // Set once the group and its control rows are there, since some tests use a formula that
    // refers to a control.
    text->SetFormulaQuietly("PinX", facts.textPin);
    if (facts.assocRow) {
      // The returned index is used for the value, so the code does not depend on where the named
      // row lands.
      const auto row = shape->InsertNamedRow(242, "_AssocRow", 0);
      shape->CellAt(242, row, 0)->SetFormula(facts.assocRowValue);
    }
    const auto show = shape->InsertNamedRow(242, "_ShowAssocLine", 0);
    shape->CellAt(242, show, 0)->SetFormula("1");
    shape->InsertRow(240, 0, 0);
    shape->CellAt(240, 0, 0)->SetFormula("\"_Hide Tag\"");
    shape->InsertNamedRow(7, "Association", 0);
    shape->InsertRow(3, 1, 0);
    page->Layers()->Add("Equipment");
    page->Layers()->Add("Old");
    // Item counts layers from 1 while the membership list counts from 0, so layer 2 here is the
    // {1} the tests expect.
    page->Layers()->Item(ole::Variant(2))->Include(shape, 0);
    return shape;
  }
  // The rows of the sections a conversion adds to, as counts.
  static std::vector<int> RowCounts(tavlo::TavloShape& shape) {
    std::vector<int> counts;
    // Comparing this list before and after catches a row added or removed in any of the nine
    // sections with a single check.
    for (int section : {3, 4, 6, 7, 9, 10, 240, 242, 243}) counts.push_back(shape.RowCount(section));
    return counts;
  }
  // Converts the row's first two cells, x and y, to page coordinates, so positions stay comparable
  // when the shape's own coordinates or the row's index change.
  tavlo::Point PageOf(tavlo::TavloShape& shape, int section, int row) {
    return shape.ToPage({shape.CellNumber(shape.CellAt(section, row, 0)->Name()),
                         shape.CellNumber(shape.CellAt(section, row, 1)->Name())});
  }

  std::shared_ptr<tavlo::TavloPage> page;
};

TEST_F(MigrateShapeTest, ACurrentShapeOrOneWithoutDataNeedsNothing) {
  // An empty string and a current one are both reasons to do nothing, and doing nothing counts as
  // success.
  for (const char* data3 : {"", "PID6\x06" "1\x05" "0\x05" "Equipment\x05" "Equipment\x06\x06\x06"}) {
    SCOPED_TRACE(data3);
    const auto shape = page->DrawRectangle(1, 1, 2, 2);
    shape->SetData3(data3);
    // Gives the shape a user row that a needless conversion could remove or add to.
    shape->InsertNamedRow(242, "_HideTag", 0);
    const auto rows = RowCounts(*shape);
    const auto depth = handler->ScopeDepth();
    EXPECT_TRUE(engine.MigrateShape(shape));
    EXPECT_EQ(handler->ScopeDepth(), depth);
    EXPECT_EQ(RowCounts(*shape), rows);
    EXPECT_EQ(shape->Data3(), data3);
  }
}

TEST_F(MigrateShapeTest, AFieldShapeGetsOnlyItsDataStringRewritten) {
  // A field shape's string in the previous version's form.
  ledgery::CShapeParser field;
  field.SetShapeType(4);
  field.SetDatasheetName("Valves");
  field.SetFieldName("Size");
  std::string old = field.Data3();
  // Turns a current string into the old form by swapping separators: \x06 becomes a colon, \x05 a
  // comma and \x03 a semicolon.
  for (char& c : old) c = c == '\x06' ? ':' : c == '\x05' ? ',' : c == '\x03' ? ';' : c;
  // Index 3 is the digit after "PID", so PID6 becomes PID5 and the shape counts as old.
  old[3] = '5';
  const auto shape = page->DrawRectangle(1, 1, 2, 2);
  shape->SetData3(old);
  const auto rows = RowCounts(*shape);
  EXPECT_TRUE(engine.MigrateShape(shape));
  // Equal counts show that the full conversion, which would add menu and user rows, was not run on
  // a field shape.
  EXPECT_EQ(RowCounts(*shape), rows);
  ledgery::CShapeParser data;
  data.SetData3(shape->Data3());
  EXPECT_EQ(data.Version(), 6);
  EXPECT_EQ(data.ShapeType(), 4);
}

TEST_F(MigrateShapeTest, AShapeIsConvertedAndKeepsItsTextLayersAndFormats) {
  const auto shape = OldShape();
  const auto depth = handler->ScopeDepth();
  // This position and the text pin below have to be measured now: the migration removes the "Text"
  // sub-shape and renumbers the control rows.
  const auto assocAt = PageOf(*shape, 9, 0);
  const auto text = shape->SubShapes()->ByKey("Text");
  const auto textPin = text->ToPage({text->CellNumber("TxtPinX"), text->CellNumber("TxtPinY")});
  NewLog();
  ASSERT_TRUE(engine.MigrateShape(shape));
  EXPECT_EQ(handler->ScopeDepth(), depth);
  const auto log = NewLog();
  ASSERT_GE(log.size(), 2u);
  // The two entries frame the log, so events are ignored from before the first logged step until
  // after the last.
  EXPECT_EQ(log.front().text, "MigrateShape calles ICommand::StartIgnoreEvents");
  EXPECT_EQ(log.back().text, "MigrateShape calles ICommand::StopIgnoreEvents");

  ledgery::CShapeParser data;
  data.SetData3(shape->Data3());
  EXPECT_EQ(data.Version(), 6);
  EXPECT_EQ(data.DatasheetName(), "Equipment");
  // The old sub-shapes and the solution's old rows are gone; the new ones are there.
  std::vector<std::string> subs;
  for (const auto& s : shape->Children()) subs.push_back(s->Name());
  EXPECT_EQ(subs, std::vector<std::string>{"Body"});
  // Six rows replace the single old one, and row 0 no longer holds "_Hide Tag".
  EXPECT_EQ(shape->RowCount(240), 6);
  EXPECT_EQ(shape->CellAt(240, 0, 0)->ValueText(ole::Variant(0)), "Edit Datasheet");
  // The text was not placed by a control: the new text control is gone, the
  // association control is row 1 and the line ends follow it.
  EXPECT_EQ(shape->RowCount(9), 1);
  EXPECT_EQ(shape->CellByName("User._AssocRow")->Formula(), "1");
  EXPECT_EQ(FormulaAt(*shape, 10, 2, 0), "Controls.X1");
  EXPECT_EQ(FormulaAt(*shape, 10, 2, 1), "Controls.Y1");
  const auto assocNow = PageOf(*shape, 9, 0);
  EXPECT_NEAR(assocNow.x, assocAt.x, 1e-9);
  EXPECT_NEAR(assocNow.y, assocAt.y, 1e-9);
  // The pin is now read from the group itself, yet must lie at the page position the sub-shape's
  // pin had; the tolerance allows for rounding in the conversions.
  const auto pinNow = shape->ToPage({shape->CellNumber("TxtPinX"), shape->CellNumber("TxtPinY")});
  EXPECT_NEAR(pinNow.x, textPin.x, 1e-9);
  EXPECT_NEAR(pinNow.y, textPin.y, 1e-9);
  EXPECT_EQ(shape->Text(), "P-101");
  EXPECT_EQ(shape->CellByName("Char.Size")->Formula(), "10 pt");
  EXPECT_EQ(shape->CellByName("Char.Color")->Formula(), "4");
  EXPECT_EQ(shape->CellByName("LineWeight")->Formula(), "2 pt");
  EXPECT_EQ(shape->CellNumber("User._ShowAssocLine"), 1);
  // The line format differs from the table's: its guards are taken out.
  EXPECT_EQ(FormulaAt(*shape, 6, 0, 2), "\"\"");
  EXPECT_EQ(FormulaAt(*shape, 6, 0, 4), "\"\"");
  // The single-shape reset leaves the layers to the drawing model.
  EXPECT_TRUE(tavlo::TavloLayer::MembershipOf(*shape).empty());
  EXPECT_EQ(page->Layers()->Count(), 2);
  // A second migration finds the current version.
  const auto rows = RowCounts(*shape);
  // Running it again must succeed without adding rows a second time.
  EXPECT_TRUE(engine.MigrateShape(shape));
  EXPECT_EQ(RowCounts(*shape), rows);
}

TEST_F(MigrateShapeTest, TextPlacedByAControlGoesBackToThatControlsPosition) {
  OldShapeFacts facts;
  const auto shape = OldShape(facts);
  // The formula needs the number of the group's sheet, which is known only after the shape has
  // been made, so it cannot come in through the facts.
  shape->SubShapes()->ByKey("Text")->SetFormulaQuietly("PinX", "Sheet." + std::to_string(shape->Number()) + "!Controls.X2");
  const auto controlAt = PageOf(*shape, 9, 1);
  CMigrateShape state{ContextRef()};
  // Examined separately from the engine to look at the recorded values; the shape is not changed
  // by it, and the engine can still migrate it below.
  state.ExamineShape(shape);
  // The row is taken from the digit that ends the formula: Controls.X2 gives 2, which is index 1
  // for CellAt, the row measured above.
  EXPECT_EQ(state.TextCtrlRow(), 2);
  EXPECT_NEAR(state.TextCtrlX(), controlAt.x, 1e-9);
  EXPECT_EQ(state.AssocCtrlRow(), 1);
  ASSERT_TRUE(engine.MigrateShape(shape));
  EXPECT_EQ(shape->RowCount(9), 2);  // the new text control stays
  const auto now = PageOf(*shape, 9, 1);
  EXPECT_NEAR(now.x, controlAt.x, 1e-9);
  EXPECT_NEAR(now.y, controlAt.y, 1e-9);
  EXPECT_EQ(shape->CellByName("User._AssocRow")->Formula(), "2");  // the table's own
}

TEST_F(MigrateShapeTest, AFailedExaminationLeavesTheShapeAsItWas) {
  struct Case {
    const char* what;
    OldShapeFacts facts;
  };
  OldShapeFacts noNumber;
  // Ends without a digit, so no control row can be read from it.
  noNumber.textPin = "Controls.X";
  OldShapeFacts missingRow;
  // The shape has two control rows, so a fifth cannot be found.
  missingRow.assocRowValue = "5";
  const Case cases[] = {{"a text control without a number", noNumber},
                        {"an association row the shape lacks", missingRow}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto shape = OldShape(c.facts);
    CMigrateShape state{ContextRef()};
    state.ExamineShape(shape);
    // A failed examination does not throw; it shows in the missing shape and in a text row of -1.
    EXPECT_FALSE(state.Shape());
    EXPECT_EQ(state.TextCtrlRow(), -1);
    const auto rows = RowCounts(*shape);
    const auto depth = handler->ScopeDepth();
    EXPECT_FALSE(engine.MigrateShape(shape));
    EXPECT_EQ(handler->ScopeDepth(), depth);
    EXPECT_EQ(shape->Data3(), kOldEquipment);
    // The three sub-shapes, the rows and the data string are untouched, so the engine gives up
    // before its first change.
    EXPECT_EQ(shape->Children().size(), 3u);
    EXPECT_EQ(RowCounts(*shape), rows);
  }
}

TEST_F(MigrateShapeTest, WithoutAnAssociationRowTheOtherStepsStillRun) {
  OldShapeFacts facts;
  facts.assocRow = false;
  const auto shape = OldShape(facts);
  CMigrateShape state{ContextRef()};
  state.ExamineShape(shape);
  // A recorded shape together with -1 for the association row means "has none"; after a failure
  // the shape would be missing as well.
  ASSERT_TRUE(state.Shape());
  EXPECT_EQ(state.AssocCtrlRow(), -1);
  ASSERT_TRUE(engine.MigrateShape(shape));
  EXPECT_EQ(shape->Text(), "P-101");
  EXPECT_EQ(shape->CellByName("Char.Size")->Formula(), "10 pt");
}

TEST_F(MigrateShapeTest, EqualLineFormatsKeepTheTablesGuards) {
  const auto shape = OldShape();
  const auto line = shape->SubShapes()->ByKey("Association");
  // These three values match the table's own line format, unlike the 2 pt and colour 3 that
  // OldShape sets.
  line->SetFormula("LineWeight", "=0.24 pt");
  line->SetFormula("LineColor", "2");
  line->SetFormula("LinePattern", "9");
  ASSERT_TRUE(engine.MigrateShape(shape));
  // The guard sets LinePattern back to 9 whenever it differs. That does no harm when the old
  // format was the same, but would overwrite a different one, which is why the other test expects
  // it emptied.
  EXPECT_EQ(FormulaAt(*shape, 6, 0, 2), "=IF(LinePattern<>9,SETF(\"LinePattern\",9),0)");
  EXPECT_EQ(shape->CellByName("LineWeight")->Formula(), "=0.24 pt");
}

TEST_F(MigrateShapeTest, AFailingRestoreStepIsLoggedAndTheLaterStepsRun) {
  const auto shape = OldShape();
  CMigrateShape state{ContextRef()};
  // Has to come before the steps below, which remove the sub-shapes and rows it reads.
  state.ExamineShape(shape);
  ASSERT_TRUE(state.Shape());
  CCWShape cw = Wizard(kCWEquipment);
  cw.TavloShape = shape;
  // The engine's steps are called one by one so that the failure can be armed between the
  // conversion and the reset.
  engine.Preparation().RemoveSolutionCells(cw, shape);
  engine.Preparation().RemoveOldSubShapes(cw, shape);
  engine.Cells().AddSolutionRows(cw, shape);
  engine.Cells().SetFormulas(cw, shape);
  NewLog();
  // Armed after the conversion steps, so none of them can use up the single failure meant for the
  // reset.
  host->CallLog().FailNext("TavloShape.WriteValues", ole::rt::kInvalidCall, "injected");
  state.ResetShape(127);
  const auto errors = NewErrors();
  // Exactly one error: the failed step is logged once and does not make the later ones fail.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].text, "An error occurred while converting this shape: Tank.1");
  EXPECT_NE(errors[0].details.find("Err.Description = injected"), std::string::npos) << errors[0].details;
  EXPECT_EQ(shape->Text(), "P-101");
  // Called directly with 127, the reset does put the layer back, whereas after engine.MigrateShape
  // the membership is empty.
  EXPECT_EQ(tavlo::TavloLayer::MembershipOf(*shape), std::vector<int>{1});
  EXPECT_EQ(shape->CellByName("Char.Size")->Formula(), "10 pt");
  EXPECT_EQ(shape->CellByName("LineWeight")->Formula(), "2 pt");
}

TEST_F(MigrateShapeTest, AnOldPipelineIsMigratedThroughItsMaster) {
  const auto master = page->Document()->Masters()->Add("Process Line");
  const auto line = master->Drawing()->DrawLine(0, 0, 1, 0);
  line->SetData3("PID5:1,1,0,Pipelines,Pipelines:::");
  line->InsertRow(240, 0, 0);
  line->CellAt(240, 0, 0)->SetFormula("\"Hide Tag\"");
  const auto placed = page->Place(ole::DispatchPtr(master), 3, 3);
  // The placed shape must still know its master, because the migration reaches the master through
  // it.
  ASSERT_TRUE(placed->Master());
  const auto depth = handler->ScopeDepth();
  ASSERT_TRUE(engine.MigrateShape(placed));
  EXPECT_EQ(handler->ScopeDepth(), depth);
  // Just the placed shape was handed to the engine, so a converted shape here shows that the work
  // was done on the master.
  const auto top = master->Drawing()->TopShapes().front();
  ledgery::CShapeParser data;
  data.SetData3(top->Data3());
  EXPECT_EQ(data.Version(), 6);
  EXPECT_EQ(top->RowCount(240), 5);
  EXPECT_EQ(top->CellAt(240, 0, 0)->ValueText(ole::Variant(0)), "Edit Datasheet");
  // The pipeline must stay a line with two ends and not turn into a two-dimensional shape.
  EXPECT_TRUE(top->IsOneDimensional());
  // The placed shape follows its master and gets the reset: its data
  // string is current.
  EXPECT_EQ(placed->RowCount(240), 5);
  EXPECT_EQ(placed->CellAt(240, 0, 0)->ValueText(ole::Variant(0)), "Edit Datasheet");
  EXPECT_TRUE(placed->HasCell("User._TextCH"));
  data.SetData3(placed->Data3());
  EXPECT_EQ(data.Version(), 6);
  EXPECT_EQ(data.Behavior(), 1);
}

TEST_F(MigrateShapeTest, AFailingMasterMigrationIsLoggedAndRaised) {
  const auto master = page->Document()->Masters()->Add("Broken");
  const auto top = master->Drawing()->DrawRectangle(0, 0, 1, 1);
  top->SetData3("PID5:1,0,0,Equipment,Equipment:::");
  host->CallLog().FailNext("TavloShape.InsertNamedRow", ole::rt::kInvalidCall, "injected");
  NewLog();
  // Called directly, MigrateMaster logs the error and raises it as 4503; MigrateDrawing instead
  // turns such a failure into a message and goes on with the next master.
  testsupport::ExpectError([&] { engine.MigrateMaster(master); }, 4503,
                           "An error occurred while converting this shape: Broken", "CConvertShapes.MigrateMaster");
  const auto errors = NewErrors();
  ASSERT_EQ(errors.size(), 1u);
  // The raised error has its own number and source, so the cause, number 5 from InsertNamedRow, is
  // found only in these details.
  EXPECT_EQ(errors[0].details,
            "CConvertShapes.MigrateMaster\r\nErr.Number = 5\r\nErr.Source = TavloShape.InsertNamedRow\r\n"
            "Err.Description = injected");
  // A master of the current version is left unchanged.
  const auto current = page->Document()->Masters()->Add("Current");
  const auto currentTop = current->Drawing()->DrawRectangle(0, 0, 1, 1);
  currentTop->SetData3("PID6\x06" "3\x05" "3\x06\x06\x06");
  const auto rows = RowCounts(*currentTop);
  // Called without an expected error, so a throw for a current master would fail the test.
  engine.MigrateMaster(current);
  EXPECT_EQ(RowCounts(*currentTop), rows);
}

}  // namespace
}  // namespace formbay::test
