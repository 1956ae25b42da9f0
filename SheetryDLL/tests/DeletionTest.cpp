// Deleting engineering shapes in a running session: the user deletes a
// selection or a page in the host, the drawings library marks the model
// shapes and queues their deletion, and at the idle moment their records,
// model entries and associations go, the shapes associated with them set
// free or, for a pipeline's end, offset from the parent of its other end.
#include <gtest/gtest.h>

#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/ICommandData.h"
#include "CorvaDLL/KSEnums.h"
#include "SessionFixture.h"
#include "SheetryDLL/Model/CAssociations.h"
#include "SheetryDLL/Model/CPIDShapes.h"
#include "SheetryDLL/Model/CPipeline.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloPages.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"
#include "Tavlo/TavloUserActions.h"

namespace sheetry::test {
namespace {

class DeletionTest : public SessionFixture {
 protected:
  void DeleteSelected(const std::vector<CPIDShapePtr>& shapes) {
    Select(shapes);
    ASSERT_TRUE(tavlo::TavloUserActions::DeleteSelection(window));
    Idle();
  }
  bool InModel(const CPIDShapePtr& shape) const { return Context().Shapes().IsPIDShape(shape->GUID()); }
  bool Gone(const CPIDShapePtr& shape, const char* table) {
    return !InModel(shape) && RecordCount(table, shape->GUID()) == "0";
  }
};

TEST_F(DeletionTest, ValveOnAPipelineGoesWithItsAssociation) {
  const auto line = Line({{1, 3}, {7, 3}});
  const auto valve = Valve(3, 3);
  (void)Make(line, valve, true);
  ASSERT_EQ(RecordCount("Valves", valve->GUID()), "1");
  const auto associations = Context().Associations().Count();
  DeleteSelected({valve});

  EXPECT_TRUE(Gone(valve, "Valves"));
  EXPECT_TRUE(Children(*line).empty());
  EXPECT_TRUE(line->Pipeline()->Points().empty());
  EXPECT_EQ(Context().Associations().Count(), associations - 1);
  EXPECT_EQ(RecordCount("Pipelines", line->GUID()), "1");
}

// A tank with a label, and a line from it to a second tank.
TEST_F(DeletionTest, ShapesAssociatedWithADeletedShapeAreSetFree) {
  struct Case {
    const char* what;
    bool first, second;  // which tanks are deleted
    bool loop;           // both ends of the line on the first tank
    const char* begin;   // "second offset" or "none"
    const char* end;
  };
  const Case cases[] = {
      {"one parent deleted", true, false, false, "second offset", "second attached"},
      {"both parents deleted", true, true, false, "none", "none"},
      {"both ends on the deleted parent", true, false, true, "none", "none"},
  };
  double y = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    y += 4;
    const auto first = Equipment(2, y);
    const auto second = Equipment(8, y);
    const auto label = Label(2, y + 1.5);
    (void)Make(first, label, false);
    const auto line = Line({{2.5, y}, {7.5, y}});
    (void)Make(first, line, true, kPipelineBegin);
    (void)Make(c.loop ? first : second, line, true, kPipelineEnd);
    std::vector<CPIDShapePtr> deleted{first};
    if (c.second) deleted.push_back(second);
    DeleteSelected(deleted);

    EXPECT_TRUE(Gone(first, "Equipment"));
    EXPECT_EQ(InModel(second), !c.second);
    EXPECT_EQ(Slot(*label, "Begin"), "0");
    EXPECT_EQ(EndOf(*line, "Begin"), Named(c.begin, first, second));
    EXPECT_EQ(EndOf(*line, "End"), Named(c.end, first, second));
    EXPECT_TRUE(InModel(line));
  }
}

// As the selection analysis does for a shape that came back (cut and
// pasted): only its associations with shapes that did not come back go.
TEST_F(DeletionTest, ShapeThatCameBackKeepsItsRecord) {
  const auto tank = Equipment(2, 3);
  const auto stayed = Label(2, 5);
  const auto cameBack = Drop("Kesmar Instruments", "Field Instrument", 4, 4);
  (void)Make(tank, stayed, false);
  (void)Make(tank, cameBack, false);
  tank->SetStatusDuplicateExists(true);
  cameBack->SetStatusDuplicateExists(true);
  Context().Shapes().DeleteShape(tank, false);

  EXPECT_TRUE(InModel(tank));
  EXPECT_EQ(RecordCount("Equipment", tank->GUID()), "1");
  EXPECT_EQ(Slot(*stayed, "Begin"), "0");
  EXPECT_NE(Slot(*cameBack, "Begin"), "0");
}

TEST_F(DeletionTest, ShapeWithoutRecordLeavesTheModel) {
  const auto tank = Equipment(2, 3);
  ASSERT_EQ(testsupport::RawDatabase(folder / "Plant.mdb")
                .Scalar("SELECT count(*) FROM Equipment WHERE _RecordID = '" + tank->GUID() + "'"),
            "1");
  // Its record was never added: the model knows it is not in the database.
  testsupport::RawDatabase(folder / "Plant.mdb")
      .Exec("DELETE FROM Equipment WHERE _RecordID = '" + tank->GUID() + "'");
  tank->SetStatusNotInDatabase(true);
  DeleteSelected({tank});
  EXPECT_FALSE(InModel(tank));
  EXPECT_TRUE(Messages().empty());
}

// The store lost a child's association before the deletion: the step that
// needs it fails, is logged, and the deleted shape still loses its record.
TEST_F(DeletionTest, FailingAssociationStepStillRemovesTheRecord) {
  const auto tank = Equipment(2, 3);
  const auto label = Label(2, 5);
  const auto made = Make(tank, label, false);
  Context().Associations().Remove(made->ID());
  DeleteSelected({tank});

  EXPECT_TRUE(Gone(tank, "Equipment"));
  EXPECT_FALSE(LogOf(corva::KSLogTypeError, "Error detaching child shape").empty());
  EXPECT_TRUE(LogOf(corva::KSLogTypeError, "Error executing command in cSheetry").empty());
}

// Children deleted with their parent: a tank, its instrument, and a line
// whose begin is on the instrument and which came back to the drawing, so
// its association with the instrument cannot be ended.
TEST_F(DeletionTest, ChildrenGoWithTheirParentAndTheRoadEndsOnADuplicate) {
  const auto tank = Equipment(2, 3);
  const auto instrument = Drop("Kesmar Instruments", "Field Instrument", 4, 4);
  const auto line = Line({{4, 4}, {8, 6}});
  (void)Make(tank, instrument, false);
  (void)Make(instrument, line, true, kPipelineBegin);
  line->SetStatusDuplicateExists(true);
  const auto instrumentHost = instrument->TavloShape();

  tank->SetStatusDeleteMe(true);
  auto data = std::make_shared<corva::ICommandData>();
  data->SetComparisonID(tank->ID());
  data->SetDataObject(tank);
  data->SetDataVariant(ole::Variant(true));
  Context().CommandHandler().DoCommand(corva::KSCmd_DeletePIDShape, data, corva::KS_QueueIt);
  Idle();

  EXPECT_TRUE(Gone(tank, "Equipment"));
  EXPECT_TRUE(Gone(instrument, "Instruments"));
  EXPECT_FALSE(InModel(line));
  EXPECT_TRUE(instrumentHost->IsDeleted());
}

// A shape replaced in place by code: its host shape deleted (heard, so its
// deletion is queued), then, inside the solution's scope and before the idle
// moment, a new shape taking over its GUID reported by command 70. The
// queued deletion is called off: the component keeps its record, counter
// and label.
TEST_F(DeletionTest, ShapeBackBeforeItsDeletionRanKeepsItsRecordAndLabel) {
  const auto tank = Equipment(2, 3);
  const auto label = Label(2, 5);
  (void)Make(tank, label, false);
  const std::string guid = tank->GUID();
  const std::string counter = testsupport::RawDatabase(folder / "Plant.mdb")
                                  .Scalar("SELECT _Counter FROM Equipment WHERE _RecordID = '" + guid + "'");
  const auto master = tank->TavloShape()->Master();
  tank->TavloShape()->Delete();
  ASSERT_TRUE(tank->StatusDeleteMe());
  corva::CCommandHandler& handler = Context().CommandHandler();
  handler.StartIgnoreEvents("");
  const auto placed = page->Place(master, 2, 3);
  placed->SetGuid(guid);
  handler.StopIgnoreEvents();
  auto data = std::make_shared<corva::ICommandData>();
  data->SetDataObject(placed);
  handler.DoCommand(corva::KSCmd_ShapeAddedThroughCode, data, corva::KS_DoNow);
  Idle();

  ASSERT_TRUE(InModel(tank));
  EXPECT_FALSE(tank->StatusDeleteMe());
  EXPECT_EQ(tank->TavloShape(), placed);
  EXPECT_EQ(testsupport::RawDatabase(folder / "Plant.mdb")
                .Scalar("SELECT _Counter FROM Equipment WHERE _RecordID = '" + guid + "'"),
            counter);
  EXPECT_NE(Slot(*label, "Begin"), "0");
}

// A page holding a drawing shape the model does not know, between two it knows.
TEST_F(DeletionTest, PageDeleteTakesTheRecordsOfTheShapesTheModelKnows) {
  const auto second = drawing->Pages()->Add();
  const auto first = page;
  page = second;
  const auto before = Equipment(2, 3);
  (void)page->Place(Equipment(4, 3)->TavloShape(), 0, 0);  // a copy the model never took in
  const auto after = Equipment(6, 3);
  page = first;
  Idle();
  second->Delete();
  Idle();

  EXPECT_TRUE(Gone(before, "Equipment"));
  EXPECT_TRUE(Gone(after, "Equipment"));
}

}  // namespace
}  // namespace sheetry::test
