// What the event sink makes of changed cells and formulas: the shape action
// codes of "User._Action", the watched cells of engineering shapes (moves,
// pipeline geometry, mapped custom properties), solution shapes moved inside
// plain groups, the association's control handle, and the tests on the
// document and the active window that come before all of them.
#include <gtest/gtest.h>

#include "Automation/SafeArray.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/CUserOptions.h"
#include "CorvaDLL/CorvaContext.h"
#include "ShapeData.h"
#include "SinkFixture.h"
#include "Tavlo/Common/CellCatalog.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloMasters.h"
#include "Tavlo/TavloUserActions.h"

namespace corva::test {
namespace {

using Numbers = std::vector<std::int32_t>;
using tavlo::TavloUserActions;
using tavlo::TavloWindow;

constexpr const char* kGuid = "{00000000-0000-0000-0000-0000000000C3}";

class ShapeChangeTest : public SinkFixture {
 protected:
  // A solution shape with an action cell on a page.
  std::shared_ptr<tavlo::TavloShape> ActionShape(const std::shared_ptr<tavlo::TavloPage>& on,
                                                 const std::string& data3) {
    auto shape = AddShape(on, data3);
    shape->InsertNamedRow(tavlo::kSectionUser, "_Action", 0);
    (void)Idle();
    return shape;
  }
  void SetDoubleClickOption(std::int32_t option) {
    const auto options = core->Globals->UserOptions();
    options->WriteUserOptions(options->User_CompCompSpacing(), options->User_CompCornerSpacing(),
                              option, true, true, true, true);
    (void)Sent();
  }
  // An engineering shape with two control handles, the second its association's.
  std::shared_ptr<tavlo::TavloShape> ControlShape(int behavior) {
    auto shape = AddShape(page, Data3(1, kGuid, behavior));
    shape->AppendSection(tavlo::kSectionControls);
    shape->InsertRow(tavlo::kSectionControls, 0, 0);
    shape->InsertRow(tavlo::kSectionControls, 1, 0);
    shape->InsertNamedRow(tavlo::kSectionUser, "_AssocRow", 0);
    shape->SetFormula("User._AssocRow", "2");
    (void)Idle();
    return shape;
  }
  static std::string IdOf(const ICommandDataPtr& data) { return data ? data->ComparisonID() : "-"; }
};

// The action codes: the command each runs at once, in a drawing and in a
// datasheet (where the rows marked for drawings run nothing), and the cell
// goes back to 0 after every code but 0.
TEST_F(ShapeChangeTest, ActionCodesRunTheirCommandsAndTheCellIsReset) {
  const std::string valve = Data3(1, kGuid);
  struct Case {
    const char* code;
    std::int32_t docType;
    std::int32_t doubleClick;  // the user option
    Numbers now;
  };
  const Case cases[] = {
      {"1", pidDocTypeDrawing, 0, {KSCmd_EditDatasheet}},
      {"1", pidDocTypeDatasheet, 0, {}},
      {"2", pidDocTypeDrawing, 0, {}},
      {"3", pidDocTypeDrawing, 0, {}},
      {"4", pidDocTypeDatasheet, 0, {KSCmd_ChangeDisplayUnits}},
      {"5", pidDocTypeDatasheet, 0, {KSCmd_EditField}},
      {"6", pidDocTypeDrawing, 0, {KSCmd_TagBuilder}},
      {"7", pidDocTypeList, 0, {KSCmd_DatasheetBuilder}},
      {"8", pidDocTypeDatasheet, 0, {KSCmd_SetTabOrder}},
      {"9", pidDocTypeDrawing, 0, {KSCmd_EditTagNumber}},
      {"9", pidDocTypeDatasheet, 0, {}},
      {"10", pidDocTypeDrawing, pidDblClickTag, {KSCmd_EditTagNumber}},
      {"10", pidDocTypeDrawing, pidDblClickDatasheet, {KSCmd_EditDatasheet}},
      {"10", pidDocTypeDrawing, pidDblClickDataTable, {}},
      {"10", pidDocTypeDatasheet, pidDblClickTag, {}},
      {"10", pidDocTypeNotInProject, pidDblClickTag, {}},  // signed, but not a project drawing
      {"6.5", pidDocTypeDrawing, 0, {}},
      {"11", pidDocTypeDrawing, 0, {}},
      {"-1", pidDocTypeDrawing, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("code ") + c.code + " in document type " + std::to_string(c.docType));
    auto document = AddDocument(c.docType);
    project->signedDocuments.insert(document->FilePath());
    auto shape = ActionShape(document->PageList().front(), valve);
    SetDoubleClickOption(c.doubleClick);
    shape->SetFormula("User._Action", c.code);
    EXPECT_EQ(Sent(), c.now);
    EXPECT_EQ(shape->CellByName("User._Action")->Formula(), "0");
    EXPECT_EQ(Idle(), Numbers{});
  }
}

TEST_F(ShapeChangeTest, ActionCommandsCarryTheirData) {
  const std::string valve = Data3(1, kGuid);
  auto shape = ActionShape(page, valve);
  const auto dataOf = [&](const char* code) {
    shape->SetFormula("User._Action", code);
    return recorder->received.empty() ? nullptr : recorder->received.back().data;
  };
  const auto datasheet = dataOf("1");
  ASSERT_TRUE(datasheet);
  const ole::SafeArray zeroes = datasheet->DataVariant().Array();
  EXPECT_EQ(zeroes.LBound(1), 0);
  EXPECT_EQ(zeroes.ToStrings(), (std::vector<std::string>{"0", "0"}));
  EXPECT_FALSE(datasheet->DataObject());

  const auto tag = dataOf("9");
  EXPECT_EQ(tag->DataObject(), shape);
  EXPECT_EQ(tag->DataVariant().ToString(), valve);  // the parser's text of the shape data
  EXPECT_EQ(dataOf("5")->DataVariant().ToString(), valve);
  EXPECT_EQ(dataOf("6")->DataVariant().ToString(), "RMA");
  (void)Sent();
  shape->SetFormula("User._Action", "4");
  EXPECT_EQ(recorder->received.back().data, nullptr);  // no data at all

  // A shape that is not a solution shape: the parser stays empty and reads "PID".
  auto plain = ActionShape(page, "");
  plain->SetFormula("User._Action", "5");
  EXPECT_EQ(recorder->received.back().command, KSCmd_EditField);
  EXPECT_EQ(recorder->received.back().data->DataVariant().ToString(), "PID");
}

TEST_F(ShapeChangeTest, ActionCellIsLeftAloneInsideScopesAndDuringUndo) {
  auto shape = ActionShape(page, Data3(1, kGuid));
  shape->SetFormula("User._Action", "0");  // 0 runs nothing
  EXPECT_EQ(Sent(), Numbers{});
  InSolutionScope([&] { shape->SetFormula("User._Action", "9"); });
  EXPECT_EQ(Sent(), Numbers{});
  EXPECT_EQ(shape->CellByName("User._Action")->Formula(), "9");
  shape->SetFormula("User._Action", "0");
  (void)Sent();
  WhileReplaying([&] { shape->SetFormula("User._Action", "9"); });
  EXPECT_EQ(Sent(), Numbers{});
  EXPECT_EQ(shape->CellByName("User._Action")->Formula(), "9");
}

TEST_F(ShapeChangeTest, DoubleClickAndShapeMenuOfTheHostReachTheirCommands) {
  // The double-click cell and a menu row as the system's masters write them.
  auto shape = ActionShape(page, Data3(1, kGuid));
  shape->SetFormula("EventDblClick", "=SETF(\"User._Action\",10)");
  shape->InsertRow(tavlo::kSectionActions, 0, 0);
  shape->CellAt(tavlo::kSectionActions, 0, 0)->SetFormula("\"Edit Tag\"");
  shape->CellAt(tavlo::kSectionActions, 0, 3)->SetFormula("=SETF(\"User._Action\",9)");
  (void)Idle();
  SetDoubleClickOption(pidDblClickDatasheet);
  TavloUserActions::DoubleClick(shape);
  EXPECT_EQ(Sent(), Numbers{KSCmd_EditDatasheet});
  EXPECT_EQ(shape->CellNumber("User._Action"), 0);
  EXPECT_TRUE(TavloUserActions::PickShapeMenu(shape, 0));
  EXPECT_EQ(Sent(), Numbers{KSCmd_EditTagNumber});
  EXPECT_EQ(shape->CellNumber("User._Action"), 0);
}

// The cells of an engineering shape the sink watches, and what each queues.
TEST_F(ShapeChangeTest, WatchedCellsOfEngineeringShapesQueueTheirCommands) {
  struct Case {
    const char* what;
    int behavior;
    const char* mapped;  // a custom property mapped to a field
    std::function<void(tavlo::TavloShape&)> change;
    Numbers queued;
  };
  const Case cases[] = {
      {"position",
       0,
       "",
       [](tavlo::TavloShape& s) { s.SetFormula("PinX", "3"); },
       {KSCmd_ShapeMoved}},
      {"size",
       0,
       "",
       [](tavlo::TavloShape& s) { s.SetFormula("Height", "2"); },
       {KSCmd_ShapeMoved}},
      {"end point",
       0,
       "",
       [](tavlo::TavloShape& s) {
         s.SetOneDimensional(true);
         s.SetFormula("BeginX", "0.5");
       },
       {KSCmd_ShapeMoved}},
      {"line", 0, "", [](tavlo::TavloShape& s) { s.SetFormula("LineWeight", "0.02"); }, {}},
      {"geometry of a pipeline",
       1,
       "",
       [](tavlo::TavloShape& s) { s.CellAt(tavlo::kSectionGeometry, 1, 0)->SetFormula("0.1"); },
       {KSCmd_ShapeMoved}},
      {"geometry of a valve",
       0,
       "",
       [](tavlo::TavloShape& s) { s.CellAt(tavlo::kSectionGeometry, 1, 0)->SetFormula("0.1"); },
       {}},
      {"mapped custom property",
       0,
       "Size",
       [](tavlo::TavloShape& s) { s.SetFormula("Prop.Size", "\"DN50\""); },
       {KSCmd_SynchronizeDatabase}},
      {"label of a mapped custom property",
       0,
       "Size",
       [](tavlo::TavloShape& s) { s.SetFormula("Prop.Size.Label", "\"Size\""); },
       {}},
      {"custom property of a shape with none mapped",
       0,
       "",
       [](tavlo::TavloShape& s) { s.SetFormula("Prop.Size", "\"DN50\""); },
       {}},
      {"other user cell", 0, "", [](tavlo::TavloShape& s) { s.SetFormula("User.Other", "2"); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto shape = AddShape(page, Data3(1, kGuid, c.behavior, c.mapped));
    shape->InsertNamedRow(tavlo::kSectionProperties, "Size", 0);
    shape->InsertNamedRow(tavlo::kSectionUser, "Other", 0);
    shape->AppendSection(tavlo::kSectionGeometry);
    shape->InsertRow(tavlo::kSectionGeometry, 0, 0);
    shape->InsertRow(tavlo::kSectionGeometry, 1, 0);
    (void)Idle();
    c.change(*shape);
    EXPECT_EQ(Sent(), Numbers{});
    host->Idle();
    if (!c.queued.empty()) {
      const ICommandDataPtr data = DataOf(c.queued.front());
      EXPECT_EQ(IdOf(data), kGuid);  // the GUID of the shape data
      EXPECT_EQ(data->DataObject(), shape);
    }
    EXPECT_EQ(Sent(), c.queued);
  }
}

TEST_F(ShapeChangeTest, ChangesCountOnlyInProjectDrawingsAndOutsideTheActiveNonDrawingWindow) {
  struct Case {
    const char* what;
    std::int32_t docType;
    bool isSigned;
    Numbers queued;
  };
  const Case cases[] = {
      {"project drawing", pidDocTypeDrawing, false, {KSCmd_ShapeMoved}},
      {"drawing outside the project", pidDocTypeNotInProject, false, {}},
      {"the same, once signed", pidDocTypeNotInProject, true, {KSCmd_ShapeMoved}},
      {"datasheet", pidDocTypeDatasheet, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto document = AddDocument(c.docType);
    if (c.isSigned) project->signedDocuments.insert(document->FilePath());
    auto shape = AddShape(document->PageList().front(), Data3(1, kGuid));
    (void)Idle();
    shape->SetFormula("PinX", "4");
    EXPECT_EQ(Idle(), c.queued);
  }

  // The active window shows the drawing's master, not a drawing: a change in
  // that document is ignored, a change in another open document is not.
  auto valve = AddShape(page, Data3(1, kGuid));
  auto other = AddDocument(pidDocTypeDrawing);
  auto elsewhere =
      AddShape(other->PageList().front(), Data3(1, "{00000000-0000-0000-0000-0000000000D4}"));
  auto master = drawing->Masters()->Add("Local");
  auto masterWindow = TavloWindow::Create(host, TavloWindow::kTypeDrawing,
                                          TavloWindow::kSubTypeMaster, drawing, master->Drawing());
  masterWindow->Activate();
  ASSERT_EQ(host->CurrentDocument(), drawing);
  (void)Idle();
  valve->SetFormula("PinX", "5");
  EXPECT_EQ(Idle(), Numbers{});
  elsewhere->SetFormula("PinX", "5");
  EXPECT_EQ(Idle(), Numbers{KSCmd_ShapeMoved});
}

TEST_F(ShapeChangeTest, AShapeMovedTwiceWhileWaitingMovesOnceAndADropCoversMoves) {
  auto valve = AddShape(page, Data3(1, kGuid));
  (void)Idle();
  TavloUserActions::MoveSelection(window, 0, 0);  // nothing selected
  valve->SetFormula("PinX", "3");
  valve->SetFormula("PinY", "3");
  valve->SetFormula("PinX", "4");
  EXPECT_EQ(handler->NormalQueueCount(), 1);
  EXPECT_EQ(Idle(), Numbers{KSCmd_ShapeMoved});

  auto master = AddMaster(Data3(1, "{00000000-0000-0000-0000-0000000000E5}"));
  TavloUserActions::DropMaster(window, master, 6, 6);  // a SelectionAdded with identifier "0" waits
  valve->SetFormula("PinX", "2");
  EXPECT_EQ(Idle(), Numbers{KSCmd_SelectionAdded});
}

TEST_F(ShapeChangeTest, SolutionShapesInsideMovedPlainGroupsMoveByTheirHostGuids) {
  auto first = AddShape(page, Data3(1, kGuid), 1);
  auto second = AddShape(page, Data3(1, "{00000000-0000-0000-0000-0000000000F6}"), 3);
  auto plain = AddShape(page, "", 5);
  window->SelectShape(first, TavloWindow::kSelectOnly);
  window->SelectShape(second, TavloWindow::kSelectAdd);
  auto inner = window->GroupSelection();  // a plain group of two valves
  window->SelectShape(inner, TavloWindow::kSelectOnly);
  window->SelectShape(plain, TavloWindow::kSelectAdd);
  auto outer = window->GroupSelection();  // and a plain group holding it
  (void)Idle();
  TavloUserActions::MoveSelection(window, 1, 0.5);
  host->Idle();
  std::vector<std::string> ids;
  for (const auto& r : recorder->received) {
    EXPECT_EQ(r.command, KSCmd_ShapeMoved);
    ids.push_back(IdOf(r.data));
  }
  // One per nested valve (PinX and PinY merged), keyed by the host's GUIDs; the groups themselves
  // are not queued.
  EXPECT_EQ(ids, (std::vector<std::string>{first->Guid(true), second->Guid(true)}));
  EXPECT_NE(first->Guid(true), kGuid);
}

TEST_F(ShapeChangeTest, TheAssociationsControlHandleQueuesItsMove) {
  struct Case {
    const char* what;
    int behavior;
    int row;  // the control row dragged
    Numbers queued;
  };
  const Case cases[] = {
      {"the association's handle", 0, 1, {KSCmd_ShapeCHMoved}},
      {"another handle", 0, 0, {}},
      {"a pipeline's handle", 1, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto shape = ControlShape(c.behavior);
    TavloUserActions::DragControlHandle(shape, c.row, 0.2, 0.3);
    host->Idle();
    if (!c.queued.empty()) {
      EXPECT_EQ(IdOf(DataOf(KSCmd_ShapeCHMoved)), kGuid);
    }
    EXPECT_EQ(Sent(), c.queued);
  }
  auto shape = ControlShape(0);
  InSolutionScope([&] { TavloUserActions::DragControlHandle(shape, 1, 0.4, 0.3); });
  EXPECT_EQ(Idle(), Numbers{});
}

}  // namespace
}  // namespace corva::test
