// Associations on small drawings from the shipped stencils: the refusals,
// the geometry of each kind, the IDs, the host rows and their clean-up
// after a host failure, removals while a shape is being deleted, undo and
// redo of an update through the host's undo list, the queries over the
// association graph, inherited values (with fields of the project's copy
// of the database made to inherit) and proxy labels through the real
// database, and random makes, updates and removes that keep the model's
// cross references whole.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/ICommandData.h"
#include "CorvaDLL/KSEnums.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "SheetryDLL/Model/CAssociations.h"
#include "SheetryDLL/Model/CPIDShapes.h"
#include "SheetryDLL/Model/CPipeline.h"
#include "SheetryDLL/Model/mCommon.h"
#include "StencilDrawing.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloCallLog.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloConnect.h"
#include "Tavlo/TavloConnects.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"
#include "TestSupport/CommandRecorder.h"
#include "TestSupport/RawDatabase.h"

namespace sheetry::test {
namespace {

using testsupport::RawDatabase;
constexpr double kNear = 1e-6;

class AssociationTest : public StencilDrawingFixture {
 protected:
  static std::string Slot(const CPIDShape& shape, const char* key) {
    return shape.ParentAssociations().Item(ole::Variant(key)).ToText();
  }
  static std::vector<std::string> Children(const CPIDShape& shape) {
    std::vector<std::string> ids;
    for (const auto& id : shape.ChildAssociations()) ids.push_back(id.ToText());
    return ids;
  }
  static double Status(const CPIDShape& shape) {
    return shape.TavloShape()->CellByName("User._AssocStatus")->Value();
  }
  std::vector<std::string> Guids(const ole::SafeArray& list) const {
    std::vector<std::string> rows;
    for (std::int32_t r = 0; r < list.Count(1); ++r)
      rows.push_back(list.At(r, 0).ToText() + "|" + list.At(r, 1).ToText());
    return rows;
  }
  static std::string Row(const CPIDShapePtr& shape, const std::string& datasheet) {
    return shape->GUID() + "|" + datasheet;
  }
  // A field of the project's copy of the database takes its value from a
  // field of the components it hangs on.
  void Inherit(const std::string& datasheet, const std::string& field, const std::string& from) {
    InheritField(*ledgery, datasheet, field, from);
  }
};

TEST_F(AssociationTest, RefusedAssociationsChangeNothing) {
  auto pump = Pump(2, 2);
  auto tank = Drop("Kesmar Equipment", "Tank", 5, 2);
  auto line = Line({{1, 5}, {6, 5}});
  auto valve = Valve(3, 5);
  Make(pump, valve, false);  // pump -> valve
  RunQueues();
  struct Case {
    const char* what;
    CPIDShapePtr parent, child;
    bool snapped;
    bool message;
  };
  const Case cases[] = {
      {"the child's own descendant as parent", valve, pump, false, false},
      {"the shape as its own parent", pump, pump, false, false},
      {"snapped between two non-pipelines", pump, tank, true, true},
      {"a placeable shape on a pipeline, snapped", line, tank, true, true},
      {"a placeable shape on a pipeline, offset", line, tank, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ForgetMessages();
    recorder->received.clear();
    const auto count = Store().Count();
    const auto children = Children(*c.parent);
    bool cancel = false;
    EXPECT_FALSE(Store().MakeAssociation(c.parent, c.child, c.snapped, kPipelineBegin, cancel));
    EXPECT_TRUE(cancel);
    EXPECT_EQ(Store().Count(), count);
    EXPECT_EQ(Children(*c.parent), children);
    EXPECT_EQ(Slot(*c.child, "Begin"), c.child == valve ? Store().Item("A00001")->ID() : "0");
    ASSERT_EQ(MessageBoxes().size(), c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_EQ(MessageBoxes()[0].prompt, "Cannot associate these two components. ");
      EXPECT_EQ(MessageBoxes()[0].title, "Component Associations");
    }
    EXPECT_FALSE(handler->IsCommandQueued(corva::KSCmd_UpdateData3, c.parent->ID()));
  }
  EXPECT_EQ(LogOf(corva::KSLogTypeError,
                  "Tried to associate a snapped component with a non-pipeline component.")
                .size(),
            1u);
  const auto placeable =
      LogOf(corva::KSLogTypeError, "User tried to associate a placeable component with a pipeline.");
  ASSERT_EQ(placeable.size(), 2u);
  EXPECT_EQ(placeable[0].details, "ChildShape: " + tank->TavloShape()->Name() +
                                      "\r\nParentShape: " + line->TavloShape()->Name());
  // The same pair offset is accepted; valves and lines (ObjType 0 and 2) go on a pipeline.
  EXPECT_EQ(Make(pump, tank, false)->AttachStyle, 1);
  EXPECT_EQ(Make(line, Valve(4, 5), true)->AttachStyle, 0);
  EXPECT_EQ(Make(line, Line({{3, 5}, {3, 8}}), true)->AttachStyle, 0);
}

TEST_F(AssociationTest, GeometryOfEachKind) {
  // C: an offset child (+1, 0) from an ordinary parent at 0 and at 90 degrees.
  for (const double angle : {0.0, 90.0}) {
    SCOPED_TRACE(angle);
    auto pump = Pump(2, 2, angle);
    auto note = Note(3, 2);
    auto a = Make(pump, note, false);
    EXPECT_EQ(a->AttachStyle, 1);
    EXPECT_EQ(a->ParentKey, "Begin");
    EXPECT_EQ(a->PointID, "0");
    EXPECT_NEAR(a->OffsetR, 1, kNear);
    EXPECT_NEAR(a->OffsetO, -angle, kNear);
    EXPECT_NEAR(a->RelativeAngle, -angle, kNear);
  }
  // A: snapped on a pipeline running at 90 degrees.
  auto riser = Line({{8, 1}, {8, 6}});
  auto valve = Valve(8, 3);
  auto a = Make(riser, valve, true);
  EXPECT_EQ(a->AttachStyle, 0);
  EXPECT_EQ(a->OffsetR, 0);
  EXPECT_EQ(a->RelativeAngle, 0);
  EXPECT_NEAR(a->OffsetO, -90, kNear);
  EXPECT_NE(a->PointID, "0");
  EXPECT_EQ(riser->Pipeline()->Points().size(), 1u);
  EXPECT_NEAR(riser->Pipeline()->Points()[0]->PointSpace(), 0.5, kNear);  // the valve's width
  // B: offset from the line, (0.5, 0) from the nearest point of a horizontal line.
  auto line = Line({{1, 8}, {6, 8}});
  auto instrument = Drop("Kesmar Instruments", "Field Instrument", 3, 8.5);
  auto b = Make(line, instrument, false);
  EXPECT_NEAR(b->OffsetR, 0.5, kNear);
  EXPECT_NEAR(b->OffsetO, 90, kNear);
  EXPECT_NE(b->PointID, "0");
  EXPECT_NEAR(line->Pipeline()->Points()[0]->PointSpace(), 0.25, kNear);  // 2 x the spacing
  // D: a branch's end 12 offset on the line: the point nearest to its begin.
  auto branch = Line({{4, 8.2}, {4, 10}});
  auto d = Make(line, branch, false, kPipelineEnd);
  EXPECT_EQ(d->ParentKey, "End");
  EXPECT_EQ(d->PointID, "0");
  EXPECT_NEAR(d->OffsetR, 1.8, kNear);
  EXPECT_NEAR(d->OffsetO, 90, kNear);
  EXPECT_EQ(Slot(*branch, "End"), d->ID());
  // D on an ordinary parent: style 2, the parent's angle as reference.
  auto pump = Pump(10, 2, 90);
  auto feed = Line({{10, 2.5}, {10, 5}});
  auto e = Make(pump, feed, true, kPipelineBegin);
  EXPECT_EQ(e->AttachStyle, 2);
  EXPECT_EQ(e->OffsetR, 0);
  EXPECT_NEAR(e->OffsetO, -90, kNear);
}

TEST_F(AssociationTest, IDsCountOnOverClearAndPast16Bits) {
  auto pump = Pump(2, 2);
  auto note = Note(3, 2);
  EXPECT_EQ(Make(pump, note, false)->ID(), "A00001");
  Store().Clear();
  note->ParentAssociations().Set(ole::Variant("Begin"), ole::Variant("0"));
  pump->ChildAssociations().Clear();
  EXPECT_EQ(Make(pump, note, false)->ID(), "A00002");
  std::string id;
  for (int i = 0; i < 33000; ++i) id = Store().NewAssociationID();
  EXPECT_EQ(id, "A33002");
  const auto a = Make(pump, Note(4, 2), false);
  EXPECT_EQ(a->ID(), "A33003");
  Store().RemoveAssociation(a->ID());
  EXPECT_FALSE(Store().Contains("A33003"));
}

TEST_F(AssociationTest, HostRowsOfEachCase) {
  auto line = Line({{1, 5}, {6, 5}});
  auto valve = Valve(3, 5);
  const std::string row = "Connections.PID" + std::to_string(valve->ShapeID()) + "Assoc";
  auto a = Make(line, valve, true);
  auto& pipe = *line->TavloShape();
  ASSERT_TRUE(pipe.HasCell(row));
  EXPECT_EQ(pipe.CellByName(row)->Formula().rfind("=Guard(", 0), 0u);
  EXPECT_EQ(Status(*valve), 2);
  EXPECT_EQ(pipe.Locate(row).row->tag, 185);
  auto instrument = Drop("Kesmar Instruments", "Field Instrument", 4, 5.5);
  Make(line, instrument, false);
  EXPECT_EQ(Status(*instrument), 1);
  EXPECT_TRUE(pipe.HasCell("Connections.PID" + std::to_string(instrument->ShapeID()) + "Assoc"));

  // An offset label on an ordinary component glues to its "Association" row; a snapped one cannot.
  auto pump = Pump(2, 2);
  const auto rowsBefore = pump->TavloShape()->RowCount(7);
  auto label = Label(3, 3);
  Make(pump, label, false);
  EXPECT_EQ(pump->TavloShape()->RowCount(7), rowsBefore);
  EXPECT_EQ(Status(*label), 3);  // linked to the pump
  auto connects = label->TavloShape()->Connections();
  ASSERT_EQ(connects->Count(), 1);
  EXPECT_EQ(connects->Item(1)->GluedShape(), pump->TavloShape());

  // A pipeline's begin snapped on a component: a proportional row, unless glued already.
  auto feed = Line({{2, 2.5}, {2, 4}});
  Make(pump, feed, true, kPipelineBegin);
  const std::string beginRow = "Connections.PID" + std::to_string(feed->ShapeID()) + "BeginX";
  ASSERT_TRUE(pump->TavloShape()->HasCell(beginRow));
  EXPECT_EQ(pump->TavloShape()->CellByName(beginRow)->Formula().rfind("=Guard(Width * ", 0), 0u);
  // One glued to the component already keeps that glue and gets no row.
  auto drain = Line({{4, 2}, {6, 2}});
  drain->TavloShape()->CellByName("BeginX")->AttachTo(
      pump->TavloShape()->CellByName("Connections.Association"));
  const auto pumpRows = pump->TavloShape()->RowCount(7);
  const auto drained = Make(pump, drain, true, kPipelineBegin);
  EXPECT_FALSE(pump->TavloShape()->HasCell("Connections.PID" + std::to_string(drain->ShapeID()) +
                                           "BeginX"));
  EXPECT_EQ(pump->TavloShape()->RowCount(7), pumpRows);
  EXPECT_EQ(Slot(*drain, "Begin"), drained->ID());
  const auto drainConnects = drain->TavloShape()->Connections();
  ASSERT_EQ(drainConnects->Count(), 1);
  EXPECT_EQ(drainConnects->Item(1)->OwnPart(), kPipelineBegin);
  EXPECT_EQ(drainConnects->Item(1)->GluedShape(), pump->TavloShape());

  // An update writes the row again at the new place; the status stays.
  valve->TavloShape()->CellByName("User._AssocStatus")->SetFormula("7");
  Store().UpdateAssociation(a->ID(), false);
  EXPECT_TRUE(pipe.HasCell(row));
  EXPECT_EQ(Status(*valve), 7);
  // A removal frees the handle and takes the row away.
  Store().RemoveAssociation(a->ID());
  EXPECT_FALSE(pipe.HasCell(row));
  EXPECT_EQ(Status(*valve), 0);
  EXPECT_EQ(valve->TavloShape()->CellAt(9, valve->AssocRow(), 0)->Formula(), "=LocPinX");
}

TEST_F(AssociationTest, AHostFailureAfterTheRowInsertionLeavesNoRow) {
  auto line = Line({{1, 5}, {6, 5}});
  auto valve = Valve(3, 5);
  const std::string row = "Connections.PID" + std::to_string(valve->ShapeID()) + "Assoc";
  host->CallLog().FailNext("TavloShape.WriteFormulas", ole::rt::kInvalidCall, "injected");
  bool cancel = false;
  EXPECT_THROW(Store().MakeAssociation(line, valve, true, kPipelineBegin, cancel),
               ole::AutomationError);
  EXPECT_FALSE(line->TavloShape()->HasCell(row));
  EXPECT_EQ(Store().Count(), 0);
  // The next attempt writes and glues the row.
  auto a = Make(line, valve, true);
  EXPECT_TRUE(line->TavloShape()->HasCell(row));
  EXPECT_EQ(Status(*valve), 2);
}

TEST_F(AssociationTest, UndoAndRedoOfAnUpdateQueueOneUndoRedoCommandEach) {
  auto line = Line({{1, 5}, {6, 5}});
  auto valve = Valve(3, 5);
  auto a = Make(line, valve, true);
  RunQueues();  // the notices, the shape-data rewrite and the purge the make asked for
  host->Idle();
  const std::string row = "Connections.PID" + std::to_string(valve->ShapeID()) + "Assoc";
  const auto rowX = [&] { return line->TavloShape()->CellByName(row)->Formula(); };
  const std::string before = rowX();
  SetPinAndAngle(*valve->TavloShape(), 4, 5, 0);
  host->Idle();  // the move is an action of its own
  // The update runs as a moved shape's does, inside a queue run: its one undo
  // step holds the update and the shape-data rewrite the update queued.
  auto data = std::make_shared<corva::ICommandData>();
  data->SetDataVariant(ole::Variant(a->ID()));
  handler->DoCommand(corva::KSCmd_UpdateAssociation, data, corva::KS_QueueIt);
  RunQueues();
  host->Idle();
  const std::string after = rowX();
  ASSERT_NE(after, before);
  for (const bool undo : {true, false}) {
    SCOPED_TRACE(undo ? "undo" : "redo");
    recorder->received.clear();
    const auto queued = handler->LastQueueCount();
    ASSERT_TRUE(undo ? host->UndoManager().Undo() : host->UndoManager().Redo());
    EXPECT_EQ(handler->LastQueueCount(), queued + 1);
    EXPECT_TRUE(handler->IsCommandQueued(corva::KSCmd_UndoRedoAssociation, "0"));
    // The host itself put its rows back as they were before, or after, the update.
    EXPECT_EQ(rowX(), undo ? before : after);
    const std::string data3 = line->TavloShape()->Data3();
    host->CallLog().Clear();
    RunQueues();
    EXPECT_EQ(recorder->Of(corva::KSCmd_UndoRedoAssociation).size(), 1u);
    // The run follows the host's geometry and touches no host row or string.
    EXPECT_TRUE(host->CallLog().CallsOf("TavloShape.WriteFormulas").empty());
    EXPECT_TRUE(host->CallLog().CallsOf("TavloShape.InsertNamedRow").empty());
    EXPECT_TRUE(host->CallLog().CallsOf("TavloShape.RemoveRow").empty());
    EXPECT_EQ(rowX(), undo ? before : after);
    EXPECT_EQ(line->TavloShape()->Data3(), data3);
    EXPECT_FALSE(handler->IsCommandQueued(corva::KSCmd_UpdateData3, line->ID()));
    ASSERT_TRUE(Store().Contains(a->ID()));
    ASSERT_EQ(line->Pipeline()->Points().size(), 1u);
    EXPECT_EQ(line->Pipeline()->Points()[0]->ID(), Store().Item(a->ID())->PointID);
    EXPECT_EQ(Children(*line), std::vector<std::string>{a->ID()});
    host->Idle();
  }
}

TEST_F(AssociationTest, UpdateAndRemoveOfAnUnknownIDFailBeforeChangingAnything) {
  auto pump = Pump(2, 2);
  Make(pump, Note(3, 2), false);
  for (const auto command : {corva::KSCmd_UpdateAssociation, corva::KSCmd_UndoRedoAssociation}) {
    auto data = std::make_shared<corva::ICommandData>();
    data->SetDataVariant(ole::Variant("A99999"));
    corva::ICommandDataPtr undo, redo;
    EXPECT_FALSE(sheetry->Execute(command, data, undo, redo));
  }
  EXPECT_EQ(LogOf(corva::KSLogTypeError, "Error executing command in cSheetry").size(), 2u);
  EXPECT_EQ(LogOf(corva::KSLogTypeError, "Error executing command in cSheetry")[0]
                .details.find("Invalid ID (A99999) in CAssociations") != std::string::npos,
            true);
  EXPECT_THROW(Store().RemoveAssociation("A99999"), ole::AutomationError);
  EXPECT_EQ(Store().Count(), 1);
  EXPECT_EQ(Children(*pump).size(), 1u);
}

TEST_F(AssociationTest, QueriesFollowTheFilters) {
  // component -> valve -> label, and a diamond: pump -> line1, pump -> line2, both -> valve2.
  auto pump = Pump(2, 2);
  auto line = Line({{2, 2.5}, {2, 6}});
  Make(pump, line, true, kPipelineBegin);
  auto valve = Valve(2, 4);
  Make(line, valve, true);
  auto label = Label(3, 4);
  Make(valve, label, false);
  const auto& store = Store();
  struct Case {
    CPIDShapePtr start;
    std::int32_t filter;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {valve, KSAssocAllParents, {Row(valve, "Valves"), Row(line, "Pipelines"), Row(pump, "Equipment")}},
      {valve, KSAssocParents, {Row(valve, "Valves"), Row(line, "Pipelines")}},
      {line, KSAssocAllChildren, {Row(line, "Pipelines"), Row(valve, "Valves"), Row(label, "None")}},
      {pump, KSAssocChildren, {Row(pump, "Equipment"), Row(line, "Pipelines")}},
      {pump, 5, {Row(pump, "Equipment")}},
      {pump, KSAssocParents, {Row(pump, "Equipment")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.filter) + " " + c.start->ID());
    EXPECT_EQ(Guids(store.GetAssociationList(c.start->GUID(), c.filter)), c.rows);
  }
  EXPECT_EQ(Guids(store.GetAssociationList("{not-a-shape}", 2)),
            std::vector<std::string>{"{not-a-shape}|"});

  // The diamond: a pipeline with both ends on the two lines lists its child once.
  auto second = Line({{5, 2.5}, {5, 6}});
  Make(pump, second, true, kPipelineBegin);
  auto bridge = Line({{2, 5}, {5, 5}});
  Make(line, bridge, true, kPipelineBegin);
  Make(second, bridge, true, kPipelineEnd);
  EXPECT_EQ(Guids(store.GetAssociationList(bridge->GUID(), KSAssocAllParents)),
            (std::vector<std::string>{Row(bridge, "Pipelines"), Row(line, "Pipelines"),
                                      Row(second, "Pipelines"), Row(pump, "Equipment")}));
  const auto below = store.GetAssociationHierarchy(pump, 1, false);
  EXPECT_EQ(std::count(below.begin(), below.end(), bridge), 1);

  // Through the command, as the database asks; a GUID outside the model keeps the request.
  auto request = std::make_shared<corva::ICommandData>();
  request->SetDataVariant(ole::Variant(ole::SafeArray::OfStrings({pump->GUID(), "3"})));
  handler->DoCommand(corva::KSCmd_GetAssociatedShapes, request, corva::KS_DoNow);
  EXPECT_EQ(Guids(request->DataVariant().Array()),
            (std::vector<std::string>{Row(pump, "Equipment"), Row(line, "Pipelines"),
                                      Row(second, "Pipelines")}));
  request->SetDataVariant(ole::Variant(ole::SafeArray::OfStrings({"{elsewhere}", "2"})));
  handler->DoCommand(corva::KSCmd_GetAssociatedShapes, request, corva::KS_DoNow);
  EXPECT_EQ(request->DataVariant().Array().Dimensions(), 1);
}

class ProxyLinkTest : public AssociationTest {
 protected:
  void SetUp() override {
    AssociationTest::SetUp();
    chooser = std::make_shared<testsupport::CommandRecorder>("FieldChooser");
    chooser->onExecute = [this](std::int32_t command, const corva::ICommandDataPtr& data) {
      if (command == corva::KSCmd_SelectFieldtoDisplay && answer)
        data->SetDataVariant(ole::Variant(ole::SafeArray::OfStrings({"", *answer})));
    };
    handler->AddNotificationClient(chooser, corva::KSCmdGroup_Dialogs);
  }
  void TearDown() override {
    handler->RemoveNotificationClient(chooser);
    AssociationTest::TearDown();
  }
  std::shared_ptr<testsupport::CommandRecorder> chooser;
  std::optional<std::string> answer;
};

TEST_F(ProxyLinkTest, ALabelLinksToTheNearestProcessComponentAbove) {
  auto pump = Pump(2, 2);
  RunQueues();
  std::string tag;
  ASSERT_TRUE(ledgery->GetFieldValue("Equipment", pump->GUID(), "Tag", tag));
  struct Case {
    std::optional<std::string> answer;
    std::string text;
    double tagField;
  };
  const Case cases[] = {{"Tag", tag, -1}, {std::nullopt, "", 0}, {"", "", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer ? "answered " + *c.answer : "no answer");
    answer = c.answer;
    chooser->received.clear();
    auto label = Label(3, 3);
    Make(pump, label, false);
    ASSERT_EQ(chooser->Of(corva::KSCmd_SelectFieldtoDisplay).size(), 1u);
    EXPECT_EQ(chooser->Of(corva::KSCmd_SelectFieldtoDisplay)[0].texts,
              (std::vector<std::string>{"Equipment", ""}));
    EXPECT_EQ(Status(*label), 3);
    EXPECT_EQ(label->ParentGUID(), pump->GUID());
    EXPECT_EQ(label->Datasheet(), "Equipment");
    EXPECT_EQ(label->TagNumber(), c.text);
    EXPECT_EQ(label->TavloShape()->CellByName("User._TagField")->Value(), c.tagField);
    EXPECT_TRUE(handler->IsCommandQueued(corva::KSCmd_UpdateData3, label->ID()));
    EXPECT_TRUE(handler->IsCommandQueued(corva::KSCmd_SetText, label->ID()));
    RunQueues();
    EXPECT_EQ(recorder->Of(corva::KSCmd_KSAssociationAdded).size() > 0, true);
  }
  EXPECT_EQ(pump->TavloShape()->CellByName("User._TagShownInLabel")->Value(), -1);
}

TEST_F(ProxyLinkTest, ALabelsStatusSaysHowItSitsAndWhetherItShowsAComponent) {
  answer = "Tag";
  auto pump = Pump(2, 2);
  auto line = Line({{1, 6}, {8, 6}});
  auto signal = Line({{1, 9}, {8, 9}}, "Electric Signal");
  auto note = Note(10, 2);
  struct Case {
    const char* what;
    CPIDShapePtr parent;
    bool snapped;
    double x, y;
    double status;
    bool linked;
  };
  const Case cases[] = {
      {"offset on a note", note, false, 11, 2.5, 1, false},
      {"snapped on a signal line", signal, true, 3, 9, 2, false},
      {"offset on a pump", pump, false, 3, 3, 3, true},
      {"snapped on a process line", line, true, 3, 6, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto label = Label(c.x, c.y);
    Make(c.parent, label, c.snapped);
    EXPECT_EQ(Status(*label), c.status);
    EXPECT_EQ(label->ParentGUID(), c.linked ? c.parent->GUID() : "");
    EXPECT_EQ(label->TagNumber(), c.linked ? Value(c.parent->Datasheet(), c.parent, "Tag") : "");
  }
}

TEST_F(ProxyLinkTest, RemovalUnlinksLabelsBelowANonProcessParentOnly) {
  answer = "Tag";
  auto pump = Pump(2, 2);
  auto note = Note(3, 2);  // no process component
  Make(pump, note, false);
  auto below = Label(4, 2);
  Make(note, below, false);
  EXPECT_EQ(Status(*below), 3);
  auto valve = Valve(6, 2);
  auto label = Label(7, 2);
  auto line = Line({{5, 2}, {9, 2}});
  Make(line, valve, true);
  Make(valve, label, false);
  EXPECT_EQ(Status(*label), 3);
  EXPECT_EQ(label->ParentGUID(), valve->GUID());

  // The note goes off the pump: the label below loses its link.
  Store().RemoveAssociation(Slot(*note, "Begin"));
  EXPECT_EQ(Status(*below), 0);
  EXPECT_EQ(below->ParentGUID(), "");
  EXPECT_EQ(below->TagNumber(), "");
  // The valve goes off the line: the label below a process component keeps its link.
  Store().RemoveAssociation(Slot(*valve, "Begin"));
  EXPECT_EQ(Status(*label), 3);
  EXPECT_EQ(label->ParentGUID(), valve->GUID());
  // The valve's own label removed: the valve no longer shows its tag in a label.
  Store().RemoveAssociation(Slot(*label, "Begin"));
  EXPECT_EQ(valve->TavloShape()->CellByName("User._TagShownInLabel")->Value(), 0);
  EXPECT_EQ(Status(*label), 0);
}

TEST_F(AssociationTest, InheritedValuesComeFromTheNearestAncestorAndFollowThroughCommand34) {
  // A valve takes its size from a pipeline and its operator from the design
  // temperature that a pipeline and a pump both have.
  Inherit("Valves", "Size", "Nominal Size");
  Inherit("Valves", "Operator", "Design Temperature");
  auto pump = Pump(2, 2);
  auto line = Line({{2, 2.5}, {2, 6}});
  Make(pump, line, true, kPipelineBegin);
  auto valve = Valve(2, 4);
  SetValue("Equipment", pump, "Design Temperature", "80");
  SetValue("Pipelines", line, "Design Temperature", "120");
  SetValue("Pipelines", line, "Nominal Size", "150");
  const std::string size = Value("Valves", valve, "Size");
  const std::string operatorValue = Value("Valves", valve, "Operator");
  ASSERT_NE(size, "150");
  // While the stored associations are made again, nothing is inherited.
  Store().SetStartupMode(true);
  Make(line, valve, true);
  Store().SetStartupMode(false);
  EXPECT_EQ(Value("Valves", valve, "Size"), size);
  EXPECT_EQ(Value("Valves", valve, "Operator"), operatorValue);
  // Afterwards, the nearest ancestor that has a value gives it.
  Store().UpdateShapeInheritance(valve);
  EXPECT_EQ(Value("Valves", valve, "Size"), "150");
  EXPECT_EQ(Value("Valves", valve, "Operator"), "120");
  SetValue("Pipelines", line, "Design Temperature", "");
  Store().UpdateShapeInheritance(valve);
  EXPECT_EQ(Value("Valves", valve, "Operator"), "80");
  // A valve made a child outside the start-up inherits at once.
  auto second = Valve(2, 5);
  Make(line, second, true);
  EXPECT_EQ(Value("Valves", second, "Size"), "150");
  EXPECT_EQ(Value("Valves", second, "Operator"), "80");
  // A field edited on the pipeline reaches both valves through command 34.
  SetValue("Pipelines", line, "Nominal Size", "200");
  EXPECT_EQ(Value("Valves", valve, "Size"), "200");
  EXPECT_EQ(Value("Valves", second, "Size"), "200");
  SetValue("Pipelines", line, "Design Temperature", "95");
  EXPECT_EQ(Value("Valves", valve, "Operator"), "95");
  // A valve no longer on the line keeps what it had, and no longer follows.
  Store().RemoveAssociation(Slot(*second, "Begin"));
  SetValue("Pipelines", line, "Nominal Size", "250");
  EXPECT_EQ(Value("Valves", valve, "Size"), "250");
  EXPECT_EQ(Value("Valves", second, "Size"), "200");
}

TEST_F(AssociationTest, RemovalWhileTheChildOrTheParentIsBeingDeleted) {
  auto line = Line({{1, 5}, {6, 5}});
  auto valve = Valve(3, 5);
  auto instrument = Drop("Kesmar Instruments", "Field Instrument", 5, 5.5);
  auto a = Make(line, valve, true);
  auto b = Make(line, instrument, false);
  RunQueues();
  const auto pipe = line->TavloShape();
  const std::string valveRow = "Connections.PID" + std::to_string(valve->ShapeID()) + "Assoc";
  const std::string instrumentRow =
      "Connections.PID" + std::to_string(instrument->ShapeID()) + "Assoc";

  // The child goes: its handle and status stay as they are, the parent's row goes.
  const auto valveShape = valve->TavloShape();
  const std::int16_t handleRow = valve->AssocRow();
  valve->SetStatusDeleteMe(true);
  Store().RemoveAssociation(a->ID());
  EXPECT_FALSE(pipe->HasCell(valveRow));
  EXPECT_EQ(valveShape->CellByName("User._AssocStatus")->Value(), 2);
  EXPECT_NE(valveShape->CellAt(9, handleRow, 0)->Formula(), "=LocPinX");
  EXPECT_TRUE(handler->IsCommandQueued(corva::KSCmd_UpdateData3, line->ID()));
  RunQueues();

  // The parent goes: its rows stay, the notice is sent, its string is not rewritten.
  line->SetStatusDeleteMe(true);
  Store().RemoveAssociation(b->ID());
  EXPECT_TRUE(pipe->HasCell(instrumentRow));
  EXPECT_EQ(Status(*instrument), 0);
  EXPECT_EQ(instrument->TavloShape()->CellAt(9, instrument->AssocRow(), 0)->Formula(), "=LocPinX");
  EXPECT_EQ(Slot(*instrument, "Begin"), "0");
  EXPECT_TRUE(line->Pipeline()->Points().empty());
  EXPECT_FALSE(Store().Contains(b->ID()));
  EXPECT_TRUE(handler->IsCommandQueued(corva::KSCmd_KSAssociationDeleted, b->ID()));
  EXPECT_FALSE(handler->IsCommandQueued(corva::KSCmd_UpdateData3, line->ID()));
  RunQueues();
  EXPECT_EQ(Store().Count(), 0);
}

TEST_F(AssociationTest, RandomOperationsKeepTheCrossReferencesWhole) {
  std::vector<CPIDShapePtr> shapes;
  for (int i = 0; i < 3; ++i) shapes.push_back(Line({{1.0 + 3 * i, 1}, {1.0 + 3 * i, 9}}));
  for (int i = 0; i < 4; ++i) shapes.push_back(Pump(11, 1.0 + 2 * i));
  for (int i = 0; i < 3; ++i) shapes.push_back(Note(13, 1.0 + 2 * i));
  std::mt19937 random(20);
  const auto check = [&] {
    std::map<std::string, int> pointOwners;
    for (const auto& shape : shapes) {
      const auto children = Children(*shape);
      for (const auto& id : children) {
        auto a = Store().Item(id);
        EXPECT_EQ(a->ParentID, shape->ID());
        EXPECT_EQ(std::count(children.begin(), children.end(), id), 1);
        EXPECT_EQ(Slot(*Context().Shapes().ItemFromID(a->ChildID), a->ParentKey.c_str()), id);
        if (a->PointID != "0") ++pointOwners[shape->ID() + "/" + a->PointID];
      }
      if (shape->Behavior() != ledgery::pidBehavPipeline) {
        EXPECT_EQ(Slot(*shape, "End"), "0");
      }
      if (shape->Pipeline()) {
        for (const auto& point : shape->Pipeline()->Points())
          EXPECT_EQ(pointOwners[shape->ID() + "/" + point->ID()], 1) << point->ID();
      }
    }
    std::int32_t listed = 0;
    for (const auto& shape : shapes) listed += shape->ChildAssociations().Count();
    EXPECT_EQ(listed, Store().Count());
  };
  for (int step = 0; step < 200 && !HasFailure(); ++step) {
    auto& parent = shapes[random() % shapes.size()];
    auto& child = shapes[random() % shapes.size()];
    const bool isLine = child->Behavior() == ledgery::pidBehavPipeline;
    const std::int16_t end = random() % 2 ? kPipelineBegin : kPipelineEnd;
    const char* slot = isLine && end == kPipelineEnd ? "End" : "Begin";
    const std::string held = Slot(*child, slot);
    switch (random() % 3) {
      case 0:
        if (held == "0") {
          bool cancel = false;
          (void)Store().MakeAssociation(parent, child, random() % 2 == 0, end, cancel);
        }
        break;
      case 1:
        if (held != "0") Store().UpdateAssociation(held, false);
        break;
      default:
        if (held != "0") Store().RemoveAssociation(held);
    }
    check();
  }
}

}  // namespace
}  // namespace sheetry::test
