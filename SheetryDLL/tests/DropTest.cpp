// Shapes arriving on a drawing in a running session: dropped from the
// stencils, copied and pasted, cut and pasted back, placed by code, as the
// user does it in the host. The event sink queues the arrival, and at the
// idle moment the drawing model takes the shapes in: model shapes, records,
// the associations among the shapes that came together, and what each lies on.
#include <gtest/gtest.h>

#include <set>

#include "CorvaDLL/KSEnums.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/ICommandData.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "DropFixture.h"
#include "SheetryDLL/Model/CAssociations.h"
#include "SheetryDLL/Model/CPIDShapes.h"
#include "SheetryDLL/Model/CSelectionMap.h"
#include "LedgeryDLL/Project/cProject.h"
#include "TestSupport/RawDatabase.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloSelection.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"
#include "Tavlo/TavloUserActions.h"
#include "Tavlo/TavloWindow.h"

namespace sheetry::test {
namespace {

using DropTest = DropFixture;

TEST_F(DropTest, AStencilDropBecomesAComponentWithItsRecordAndTag) {
  const CPIDShapePtr tank = UserDrop("Kesmar Equipment", "Tank", 3, 5);
  ASSERT_TRUE(tank);
  EXPECT_EQ(RecordCount(tank->Datasheet(), tank->GUID()), "1");
  EXPECT_FALSE(tank->TagNumber().empty());
  EXPECT_EQ(tank->TavloShape()->Text(), tank->TagNumber());
  ledgery::CShapeParser parser;
  parser.SetData3(tank->TavloShape()->Data3());
  EXPECT_EQ(parser.GUID(), tank->GUID());  // the shape data names the shape itself
}

// A script drops masters one after the other with no idle moment between,
// as a macro's loop does: every drop becomes a component of its own.
TEST_F(DropTest, EachDropOfAScriptBecomesAComponent) {
  const auto master = MasterOf("Kesmar Equipment", "Vessel");
  std::vector<std::shared_ptr<tavlo::TavloShape>> dropped;
  for (int i = 0; i < 20; ++i)
    dropped.push_back(tavlo::TavloUserActions::DropMaster(window, master, 1 + 0.5 * (i % 10), 2 + 2 * (i / 10)));
  Idle();
  std::set<std::string> tags;
  for (const auto& shape : dropped) {
    const CPIDShapePtr vessel = Context().Shapes().ItemfromShape(shape);
    ASSERT_TRUE(vessel) << shape->Name();
    EXPECT_EQ(RecordCount("Equipment", vessel->GUID()), "1");
    EXPECT_EQ(ValueOf(vessel, "Equipment Type"), "Vessel");
    EXPECT_EQ(shape->Text(), ValueOf(vessel, "Tag"));
    tags.insert(shape->Text());
  }
  EXPECT_EQ(tags.size(), 20u);
  testsupport::RawDatabase raw(folder / "Plant.mdb");
  EXPECT_EQ(raw.Scalar("SELECT COUNT(*) FROM Equipment"), "20");
}

// A P&ID drawn as a person draws it: a line dropped and its ends dragged
// onto two tanks, a valve dropped on the line, a note's association handle
// dragged onto the line; then one tank moved.
TEST_F(DropTest, ShapesDrawnByHandAreAssociatedWithWhatTheyLieOn) {
  const CPIDShapePtr left = UserDrop("Kesmar Equipment", "Tank", 2, 4);
  const CPIDShapePtr right = UserDrop("Kesmar Equipment", "Tank", 8, 4);
  const CPIDShapePtr line = UserDrop("Kesmar Lines", "Process Line", 5, 2);
  tavlo::TavloUserActions::MoveConnectorEnd(line->TavloShape(), true, 2.5, 4);
  Idle();
  tavlo::TavloUserActions::MoveConnectorEnd(line->TavloShape(), false, 7.5, 4);
  Idle();
  EXPECT_EQ(ParentIDOf(*line, "Begin"), left->ID());
  EXPECT_EQ(ParentIDOf(*line, "End"), right->ID());
  const CPIDShapePtr valve = UserDrop("Kesmar Valves", "Gate Valve", 5, 4);
  EXPECT_EQ(ParentIDOf(*valve), line->ID());
  EXPECT_TRUE(SnappedOf(*valve));
  // The note's association handle dragged onto the line.
  const CPIDShapePtr note = UserDrop("Kesmar Annotations", "Note", 3.5, 3);
  DragHandleTo(note, 3.5, 4);
  EXPECT_EQ(ParentIDOf(*note), line->ID());
  EXPECT_FALSE(SnappedOf(*note));

  // The right tank moved up: the line's end, glued to it, follows, and the
  // valve stays on the line.
  Select({right});
  MoveSelection(0, 1);
  const auto drawn = line->TavloShape();
  EXPECT_NEAR(drawn->CellByName("EndX")->Value(), 7.5, 1e-9);
  EXPECT_NEAR(drawn->CellByName("EndY")->Value(), 5, 1e-9);
  const auto pin = valve->TavloShape();
  EXPECT_NEAR(drawn->DistanceToPoint(pin->CellByName("PinX")->Value(), pin->CellByName("PinY")->Value(), 0), 0, 0.001);
  EXPECT_EQ(ParentIDOf(*valve), line->ID());
  EXPECT_EQ(ParentIDOf(*line, "End"), right->ID());
}

TEST_F(DropTest, CopiesKeepTheAssociationsAmongThemAndNoneWithWhatStayedBehind) {
  struct Case {
    const char* name;
    bool withLine;
  };
  for (const Case& c : {Case{"valve with its line", true}, Case{"valve alone", false}}) {
    SCOPED_TRACE(c.name);
    const double y = c.withLine ? 2 : 8;
    const CPIDShapePtr line = Line({{1, y}, {6, y}});
    const CPIDShapePtr valve = Valve(3, y);
    Make(line, valve, true);
    SetValue(valve, "Pressure Class", "300");
    const auto pasted = CopyAndPaste(c.withLine ? std::vector{line, valve} : std::vector{valve});
    ASSERT_EQ(pasted.size(), c.withLine ? 2u : 1u);
    const CPIDShapePtr copy = pasted.back();
    EXPECT_NE(copy->GUID(), valve->GUID());
    EXPECT_EQ(RecordCount(copy->Datasheet(), copy->GUID()), "1");
    EXPECT_EQ(ValueOf(copy, "Pressure Class"), "300");  // copied from its source
    if (c.withLine) {
      EXPECT_EQ(ParentIDOf(*copy), pasted.front()->ID());
      EXPECT_TRUE(SnappedOf(*copy));
    } else {
      // Nothing came from the copy map, and the copy, pasted over its
      // source, is kept off the line that stayed behind.
      EXPECT_EQ(ParentIDOf(*copy), "none");
    }
    EXPECT_EQ(ParentIDOf(*valve), line->ID());  // the source keeps its line
  }
}

TEST_F(DropTest, ALineCopiedWithBothEndParentsNamesItsOwnRows) {
  const CPIDShapePtr left = Equipment(1, 4);
  const CPIDShapePtr right = Equipment(7, 4);
  const CPIDShapePtr line = Line({{1, 4}, {7, 4}});
  Make(left, line, true, kPipelineBegin);
  Make(right, line, true, kPipelineEnd);
  const auto pasted = CopyAndPaste({left, right, line});
  ASSERT_EQ(pasted.size(), 3u);
  const CPIDShapePtr& leftCopy = pasted[0];
  const CPIDShapePtr& rightCopy = pasted[1];
  const CPIDShapePtr& lineCopy = pasted[2];
  EXPECT_EQ(ParentIDOf(*lineCopy, "Begin"), leftCopy->ID());
  EXPECT_EQ(ParentIDOf(*lineCopy, "End"), rightCopy->ID());
  const std::string own = "Connections.PID" + std::to_string(lineCopy->ShapeID());
  EXPECT_TRUE(leftCopy->TavloShape()->HasCell(own + "BeginX"));
  EXPECT_TRUE(rightCopy->TavloShape()->HasCell(own + "EndX"));
  const std::string source = "Connections.PID" + std::to_string(line->ShapeID());
  EXPECT_FALSE(leftCopy->TavloShape()->HasCell(source + "BeginX"));
  EXPECT_TRUE(left->TavloShape()->HasCell(source + "BeginX"));  // the source's rows stay
}

TEST_F(DropTest, ACopyWhoseDatasheetIsMissingHasNoRecordAndBreaksNoOtherCopy) {
  const CPIDShapePtr tank = Equipment(2, 6);
  const CPIDShapePtr pump = Equipment(5, 6);
  SetValue(pump, "Manufacturer", "feed");
  // The tank's shape data names a datasheet the project does not have.
  ledgery::CShapeParser parser;
  parser.SetData3(tank->TavloShape()->Data3());
  parser.SetDatasheetName("No Such Sheet");
  tank->TavloShape()->SetData3Quietly(parser.Data3());
  const auto pasted = CopyAndPaste({tank, pump});
  ASSERT_EQ(pasted.size(), 2u);
  EXPECT_TRUE(pasted[0]->StatusNotInDatabase());
  EXPECT_EQ(ValueOf(pasted[1], "Manufacturer"), "feed");
}

TEST_F(DropTest, AParentListingAChildThatDidNotArriveMakesNothingForIt) {
  const CPIDShapePtr line = Line({{1, 2}, {6, 2}});
  const CPIDShapePtr valve = Valve(3, 2);
  const CPIDShapePtr other = Valve(5, 2);
  Make(line, valve, true);
  Make(line, other, false);
  Idle();  // the line's shape data lists both children
  // Shapes from outside the model: the line and one valve arrive, the other
  // valve stays behind.
  Select({line, valve});
  window->Selection()->Copy();
  const auto held = host->Clipboard();
  for (const auto& shape : held) shape->SetGuidQuietly("");
  Context().Shapes().Remove(line->ID());  // as if copied from a drawing whose model is closed
  Context().Shapes().Remove(valve->ID());
  tavlo::TavloUserActions::Paste(window);
  Idle();
  const auto pasted = window->Selection()->Shapes();
  ASSERT_EQ(pasted.size(), 2u);
  const CPIDShapePtr lineCopy = Context().Shapes().ItemfromShape(pasted[0]);
  const CPIDShapePtr valveCopy = Context().Shapes().ItemfromShape(pasted[1]);
  EXPECT_EQ(ParentIDOf(*valveCopy), lineCopy->ID());
  EXPECT_TRUE(SnappedOf(*valveCopy));
  EXPECT_EQ(lineCopy->ChildAssociations().Count(), 1);
}

TEST_F(DropTest, AFailingShapeOfThreeLeavesTheOthersFullyHandled) {
  const CPIDShapePtr first = Equipment(1, 6);
  const CPIDShapePtr second = Equipment(3, 6);
  const CPIDShapePtr third = Equipment(5, 6);
  SetValue(first, "Manufacturer", "one");
  SetValue(third, "Manufacturer", "three");
  Select({first, second, third});
  window->Selection()->Copy();
  tavlo::TavloUserActions::Paste(window);
  const auto pasted = window->Selection()->Shapes();
  ASSERT_EQ(pasted.size(), 3u);
  // The second shape is gone from the page before the model takes it in.
  const ole::SafeArray guids = ole::SafeArray::OfStrings(
      {pasted[0]->Guid(true), "{00000000-0000-0000-0000-000000000000}", pasted[2]->Guid(true)});
  CSelectionMap map(sheetry->Context());
  map.AnalyzeSelection(guids, page);
  ASSERT_EQ(map.MatchingShapes().size(), 2u);
  const CPIDShapePtr one = Context().Shapes().ItemfromShape(pasted[0]);
  const CPIDShapePtr three = Context().Shapes().ItemfromShape(pasted[2]);
  EXPECT_EQ(map.OldFromNew(three->ID()), third->ID());
  EXPECT_EQ(map.NewFromOld(second->ID()), "0");
  EXPECT_EQ(ValueOf(one, "Manufacturer"), "one");
  EXPECT_EQ(ValueOf(three, "Manufacturer"), "three");
  EXPECT_EQ(LogOf(corva::KSLogTypeError, "Error analyzing shape {00000000-0000-0000-0000-000000000000}").size(), 1u);
}

TEST_F(DropTest, CutAndPastedBackKeepsTheRecord) {
  const CPIDShapePtr line = Line({{1, 2}, {6, 2}});
  const CPIDShapePtr valve = Valve(3, 2);
  Make(line, valve, true);
  const std::string guid = valve->GUID();
  const std::string datasheet = valve->Datasheet();
  Select({valve});
  window->Selection()->Cut();
  Idle();
  tavlo::TavloUserActions::Paste(window);
  Idle();
  const auto back = window->Selection()->Shapes();
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0]->GuidText(), guid);
  EXPECT_EQ(RecordCount(datasheet, guid), "1");
  EXPECT_TRUE(Context().Shapes().IsPIDShape(guid));
}

TEST_F(DropTest, AShapePlacedByCodeIsTakenIn) {
  const auto shape = page->Place(MasterOf("Kesmar Equipment", "Tank"), 4, 7);
  const std::string guid = shape->Guid(true);
  auto data = std::make_shared<corva::ICommandData>();
  data->SetDataObject(shape);
  Context().CommandHandler().DoCommand(corva::KSCmd_ShapeAddedThroughCode, data, corva::KS_DoNow);
  Idle();
  ASSERT_TRUE(Context().Shapes().IsPIDShape(guid));
  const CPIDShapePtr model = Context().Shapes().ItemfromGUID(guid);
  EXPECT_EQ(RecordCount(model->Datasheet(), guid), "1");
}


// The conversion wizard replaces a component by a shape of another master:
// the old shape is deleted by code outside every scope, and the new one takes
// over its GUID before it is reported by command 70. The drawing model meets
// a component that comes back in a new shape, of the new master's type and
// datasheet, and its record stays (moved first when the datasheet changes).
struct TakeOverCase {
  const char* name;
  const char* stencil;
  const char* master;
  const char* datasheet;  // of the new master
};

TEST_F(DropTest, AShapeTakingOverADeletedComponentsGuidKeepsItsRecord) {
  const TakeOverCase cases[] = {{"same datasheet", "Kesmar Equipment", "Vessel", "Equipment"},
                                {"another datasheet and type", "Kesmar Valves", "Gate Valve", "Valves"}};
  double x = 2;
  for (const TakeOverCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CPIDShapePtr old = UserDrop("Kesmar Equipment", "Tank", x, 7);
    ASSERT_TRUE(old);
    const std::string guid = old->GUID();
    const auto oldShape = old->TavloShape();
    testsupport::RawDatabase raw(folder / "Plant.mdb");
    const std::string counter = raw.Scalar("SELECT _Counter FROM \"Equipment\" WHERE _RecordID = '" + guid + "'");
    if (std::string(c.datasheet) != old->Datasheet()) {
      EXPECT_TRUE(Context().Database().MoveRecordDS(guid, old->Datasheet(), c.datasheet));
      ledgery::CShapeParser parser;
      parser.SetData3(oldShape->Data3());
      parser.SetDatasheetName(c.datasheet);
      parser.SetCategoryName(Context().Project().GetCategory(c.datasheet));
      oldShape->SetData3(parser.Data3());
      auto changed = std::make_shared<corva::ICommandData>();
      changed->SetDataVariant(ole::Variant(guid));
      Context().CommandHandler().DoCommand(corva::KSCmd_Data3Changed, changed, corva::KS_DoNow);
    }
    oldShape->Delete();
    const auto placed = page->Place(MasterOf(c.stencil, c.master), x, 7);
    placed->SetGuid(guid);
    auto data = std::make_shared<corva::ICommandData>();
    data->SetDataObject(placed);
    Context().CommandHandler().DoCommand(corva::KSCmd_ShapeAddedThroughCode, data, corva::KS_DoNow);
    Idle();
    ASSERT_TRUE(Context().Shapes().IsPIDShape(guid));
    const CPIDShapePtr model = Context().Shapes().ItemfromGUID(guid);
    EXPECT_EQ(model->TavloShape(), placed);
    EXPECT_EQ(model->Datasheet(), c.datasheet);
    ledgery::CShapeParser written;
    written.SetData3(placed->Data3());
    EXPECT_EQ(written.GUID(), guid);
    EXPECT_EQ(RecordCount(c.datasheet, guid), "1");
    if (std::string(c.datasheet) == "Equipment")
      EXPECT_EQ(raw.Scalar("SELECT _Counter FROM \"Equipment\" WHERE _RecordID = '" + guid + "'"), counter);
    else
      EXPECT_EQ(RecordCount("Equipment", guid), "0");
    x += 3;
  }
}

}  // namespace
}  // namespace sheetry::test
