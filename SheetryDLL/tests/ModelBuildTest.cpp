// Drawings opened, closed and renamed in a running session, and the
// navigation of the Project Explorer: a saved drawing's model built anew
// from what its shapes store (IDs, category layers, associations, tags),
// a copy of an open drawing beside it, a damaged file, going to a drawing
// and to a component's shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/ICommandData.h"
#include "CorvaDLL/mDialogGlobals.h"
#include "CorvaDLL/KSEnums.h"
#include "DropFixture.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Core/Form.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/CProgressBar.h"
#include "SheetryDLL/Model/CDrawing.h"
#include "SheetryDLL/Model/CDrawings.h"
#include "SheetryDLL/Model/mCommon.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloLayer.h"
#include "Tavlo/TavloLayers.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShapes.h"
#include "TestSupport/RawDatabase.h"
#include "Tavlo/TavloUserActions.h"

namespace sheetry::test {
namespace {

class ModelBuildTest : public DropFixture {
 protected:
  // A tank, a line from it and a valve on the line, dropped by the user.
  void DrawUnit() {
    tank = UserDrop("Kesmar Equipment", "Tank", 2, 4);
    line = Line({{2, 4}, {7, 4}});
    Make(tank, line, true, kPipelineBegin);
    valve = Valve(4, 4);
    Make(line, valve, true);
    Idle();
  }
  // The drawing saved and closed; its path.
  std::string SaveAndClose() {
    const std::string path = drawing->FilePath();
    drawing->Save();
    Idle();
    Close();
    Idle();
    return path;
  }
  // The drawing closed, with no reference of the test left to it.
  void Close() {
    tank.reset();
    line.reset();
    valve.reset();
    window.reset();
    page.reset();
    drawing->Close();
    drawing.reset();
  }
  void Open(const std::string& path) {
    drawing = host->Documents()->OpenWithFlags(path, 0);
    Idle();
    page = drawing->PageList().front();
    window = host->ActiveWindow();
  }
  CPIDShapePtr ModelOf(const std::string& guid) const { return Context().Shapes().ItemfromGUID(guid); }
  std::vector<std::string> LayersOf(const CPIDShape& shape) const {
    std::vector<std::string> names;
    const auto host = shape.TavloShape();
    for (int index : tavlo::TavloLayer::MembershipOf(*host))
      names.push_back(host->Page()->Layers()->Item(ole::Variant(index + 1))->Name());
    return names;
  }
  std::int32_t MessagesWith(const std::string& part) const {
    const auto shown = Messages();
    return static_cast<std::int32_t>(
        std::count_if(shown.begin(), shown.end(), [&](const std::string& m) { return m.find(part) != std::string::npos; }));
  }
  void Send(std::int32_t command, const std::string& text) {
    auto data = std::make_shared<corva::ICommandData>();
    data->SetDataVariant(ole::Variant(text));
    Context().CommandHandler().DoCommand(command, data, corva::KS_DoNow);
    Idle();
  }
  // The associations a shape stores for its children: each child's GUID
  // with its offset and begin flags, as they are saved with the drawing.
  static std::map<std::string, std::string> StoredChildren(const tavlo::TavloShape& shape) {
    ledgery::CShapeParser parser;
    parser.SetData3(shape.Data3());
    const ole::SafeArray rows = parser.Associations();
    std::map<std::string, std::string> stored;
    if (rows.Dimensions() != 2 || rows.Count() == 0) return stored;
    const std::int32_t c = rows.LBound(2);
    for (std::int32_t r = rows.LBound(1); r <= rows.UBound(1); ++r)
      stored[rows.At(r, c).ToText()] = rows.At(r, c + 1).ToText() + " " + rows.At(r, c + 2).ToText();
    return stored;
  }
  CPIDShapePtr tank, line, valve;
};

TEST_F(ModelBuildTest, ADrawingClosedWithCommandsQueuedForItsShapesIsLetGoAndTheCommandsDoNothing) {
  DrawUnit();
  drawing->Save();
  Idle();
  corva::CCommandHandler& handler = Context().CommandHandler();
  const std::vector<std::int32_t> commands = {corva::KSCmd_SetText, corva::KSCmd_UpdateData3,
                                              corva::KSCmd_UpdateShapePosition, corva::KSCmd_DeleteChildShape,
                                              corva::KSCmd_DeletePIDShape};
  const std::vector<std::weak_ptr<CPIDShape>> shapes = {tank, line, valve};
  const std::vector<std::string> ids = {tank->ID(), line->ID(), valve->ID()};
  const std::weak_ptr<CDrawing> model = Context().Drawings().ItemFromName(drawing->FilePath());
  for (const std::int32_t cmd : commands)
    for (const auto& shape : {tank, line, valve}) {
      QueueShapeCommand(Context(), cmd, shape, true);
      EXPECT_TRUE(handler.IsCommandQueued(cmd, shape->ID())) << cmd;
    }
  const auto errors = [this] {
    return std::ranges::count(Log(), corva::KSLogTypeError, &testsupport::LogEntry::type);
  };
  const auto before = errors();

  Close();
  (void)host->Documents();  // the host reports the close at the next call
  // Let go at the close, while the commands still wait.
  for (const auto& shape : shapes) EXPECT_TRUE(shape.expired());
  EXPECT_TRUE(model.expired());
  for (const std::int32_t cmd : commands)
    for (const std::string& id : ids) EXPECT_TRUE(handler.IsCommandQueued(cmd, id)) << cmd;

  Idle();
  EXPECT_EQ(errors(), before);
  EXPECT_TRUE(handler.QueuesIdle());
}

TEST_F(ModelBuildTest, ASavedDrawingIsBuiltAgainFromWhatItsShapesStore) {
  DrawUnit();
  const std::string tankGuid = tank->GUID(), lineGuid = line->GUID(), valveGuid = valve->GUID();
  const std::string tag = tank->TavloShape()->Text();
  const std::string oldID = Context().Drawings().ItemFromName(drawing->FilePath())->ID();
  const std::string path = SaveAndClose();
  EXPECT_FALSE(Context().Shapes().IsPIDShape(tankGuid));
  EXPECT_ANY_THROW((void)Context().Drawings().ItemFromName(path));

  host->BulkFlag = 5;
  Open(path);
  EXPECT_EQ(host->BulkFlag, 5);
  const CDrawingPtr model = Context().Drawings().ItemFromName(path);
  EXPECT_NE(model->ID(), oldID);
  EXPECT_TRUE(model->InProject());
  const CPIDShapePtr builtTank = ModelOf(tankGuid);
  const CPIDShapePtr builtLine = ModelOf(lineGuid);
  const CPIDShapePtr builtValve = ModelOf(valveGuid);
  EXPECT_EQ(LayersOf(*builtTank), std::vector<std::string>{"CAT_Equipment"});
  EXPECT_EQ(LayersOf(*builtValve), std::vector<std::string>{"CAT_Valves"});
  EXPECT_EQ(ParentIDOf(*builtLine, "Begin"), builtTank->ID());
  EXPECT_EQ(ParentIDOf(*builtValve), builtLine->ID());
  EXPECT_TRUE(SnappedOf(*builtValve));
  EXPECT_EQ(builtTank->TagNumber(), tag);
  EXPECT_EQ(builtTank->TavloShape()->Text(), tag);
  EXPECT_FALSE(Context().ModelBuildInProgress());
}

// A note and a label attached at an offset by their handles, then the
// line's end parent moved: the line now slants, and the label's pin lies
// within the reach of the line's nearest-point search, which measures no
// offset for it. The stored "offset" is what the drawing says all the same.
TEST_F(ModelBuildTest, OffsetChildrenComeBackAtAnOffsetWhereverTheyLie) {
  const CPIDShapePtr left = UserDrop("Kesmar Equipment", "Tank", 2, 4);
  const CPIDShapePtr right = UserDrop("Kesmar Equipment", "Tank", 8, 4);
  line = UserDrop("Kesmar Lines", "Process Line", 5, 2);
  tavlo::TavloUserActions::MoveConnectorEnd(line->TavloShape(), true, 2.5, 4);
  Idle();
  tavlo::TavloUserActions::MoveConnectorEnd(line->TavloShape(), false, 7.5, 4);
  Idle();
  valve = UserDrop("Kesmar Valves", "Gate Valve", 5, 4);
  const CPIDShapePtr note = UserDrop("Kesmar Annotations", "Note", 3.5, 3);
  DragHandleTo(note, 3.5, 4);
  const CPIDShapePtr label = UserDrop("Kesmar Annotations", "Label", 6.5, 3.9);
  DragHandleTo(label, 6.5, 4);
  ASSERT_EQ(ParentIDOf(*note), line->ID());
  ASSERT_EQ(ParentIDOf(*label), line->ID());
  Select({right});
  MoveSelection(0, 1);
  window->ClearSelection();
  Idle();
  const std::string lineGuid = line->GUID(), noteGuid = note->GUID(), labelGuid = label->GUID(),
                    valveGuid = valve->GUID();
  const auto saved = StoredChildren(*line->TavloShape());
  ASSERT_EQ(saved.at(noteGuid), "True True");
  ASSERT_EQ(saved.at(labelGuid), "True True");
  ASSERT_EQ(saved.at(valveGuid), "False True");

  Open(SaveAndClose());
  EXPECT_EQ(StoredChildren(*ModelOf(lineGuid)->TavloShape()), saved);
  EXPECT_FALSE(SnappedOf(*ModelOf(noteGuid)));
  EXPECT_FALSE(SnappedOf(*ModelOf(labelGuid)));
  EXPECT_TRUE(SnappedOf(*ModelOf(valveGuid)));
  // Saved and opened once more, nothing has drifted.
  Open(SaveAndClose());
  EXPECT_EQ(StoredChildren(*ModelOf(lineGuid)->TavloShape()), saved);
}

// A tag typed into the database while the drawing is closed is the tag the
// shape shows when the drawing opens again.
TEST_F(ModelBuildTest, ATagChangedWhileTheDrawingIsClosedIsShownWhenItOpens) {
  DrawUnit();
  const std::string guid = tank->GUID(), datasheet = tank->Datasheet();
  const std::string path = SaveAndClose();
  ole::SafeArray batch = ole::SafeArray::Matrix(1, 1, 1, 3);
  batch.Set(1, 1, guid);
  batch.Set(1, 2, Context().Cache().tagFieldName);
  batch.Set(1, 3, "T-9");
  Context().Database().SetFieldValues(datasheet, batch);
  std::string stored;
  ASSERT_TRUE(Context().Database().GetFieldValue(datasheet, guid, "_MultiLineTag", stored));
  ASSERT_EQ(stored, "T-9");
  Open(path);
  const CPIDShapePtr built = ModelOf(guid);
  EXPECT_EQ(built->TagNumber(), "T-9");
  EXPECT_EQ(built->TavloShape()->Text(), "T-9");
}

// The line's design temperature comes from the pump it starts at, and the
// valve's operator from the line. The valve is first on the page and the
// pump last, so only the parents-first order brings the pump's value,
// changed while the drawing was closed, down to the valve.
TEST_F(ModelBuildTest, InheritedValuesAreBroughtIntoLineParentsFirst) {
  InheritField(Context().Database(), "Pipelines", "Design Temperature", "Design Temperature");
  InheritField(Context().Database(), "Valves", "Operator", "Design Temperature");
  valve = Valve(4, 4);
  line = Line({{2, 4}, {7, 4}});
  Make(line, valve, true);
  tank = Equipment(2, 4, "Centrifugal Pump");
  Make(tank, line, true, kPipelineBegin);
  SetValue(tank, "Design Temperature", "80");
  ASSERT_EQ(ValueOf(line, "Design Temperature"), "80");
  ASSERT_EQ(ValueOf(valve, "Operator"), "80");
  const std::string pumpGuid = tank->GUID(), lineGuid = line->GUID(), valveGuid = valve->GUID();
  const std::string path = SaveAndClose();
  ole::SafeArray batch = ole::SafeArray::Matrix(1, 1, 1, 3);
  batch.Set(1, 1, pumpGuid);
  batch.Set(1, 2, "Design Temperature");
  batch.Set(1, 3, "95");
  Context().Database().SetFieldValues("Equipment", batch);
  Open(path);
  EXPECT_EQ(ValueOf(ModelOf(lineGuid), "Design Temperature"), "95");
  EXPECT_EQ(ValueOf(ModelOf(valveGuid), "Operator"), "95");
}

// Layers whose names begin with exactly "CAT_" are the model's own: they go
// when the drawing opens, and its shapes are put on them again; any other
// layer, one named like a category layer in other letter case too, stays as
// the user left it.
TEST_F(ModelBuildTest, OnlyLayersNamedExactlyCAT_AreMadeAgain) {
  DrawUnit();
  const auto layers = page->Layers();
  (void)layers->Add("CAT_Retired");
  layers->Add("cat_Valves")->Include(valve->TavloShape(), 0);
  (void)layers->Add("Category");
  const std::string tankGuid = tank->GUID(), valveGuid = valve->GUID();
  Open(SaveAndClose());
  std::vector<std::string> names;
  for (std::int32_t i = 1; i <= page->Layers()->Count(); ++i)
    names.push_back(page->Layers()->Item(ole::Variant(i))->Name());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"CAT_Equipment", "CAT_Pipelines", "CAT_Valves", "Category",
                                              "cat_Valves"}));
  EXPECT_EQ(LayersOf(*ModelOf(tankGuid)), std::vector<std::string>{"CAT_Equipment"});
  std::vector<std::string> valveLayers = LayersOf(*ModelOf(valveGuid));
  std::sort(valveLayers.begin(), valveLayers.end());
  EXPECT_EQ(valveLayers, (std::vector<std::string>{"CAT_Valves", "cat_Valves"}));
}

// A calculated tag stays calculated when the drawing opens again: typing
// over it brings the message, the shape shows the tag again and the record
// keeps it. Yes opens Edit Tag Number, and so does the shape's own menu row
// afterwards.
TEST_F(ModelBuildTest, ACalculatedTagOfAReopenedDrawingCannotBeTypedOver) {
  DrawUnit();
  const std::string guid = tank->GUID();
  const std::string tag = tank->TavloShape()->Text();
  ASSERT_FALSE(tag.empty());
  Open(SaveAndClose());
  const CPIDShapePtr built = ModelOf(guid);
  EXPECT_TRUE(built->LockText());
  std::int32_t dialogs = 0;
  for (const std::int32_t answer : {corva::kIdNo, corva::kIdYes}) {
    SCOPED_TRACE(answer);
    ForgetMessages();
    driver->OnMessage("calculated value", answer);
    if (answer == corva::kIdYes)
      driver->OnForm("frmEditTag", [&](forms::Form& f) {
        ++dialogs;
        f.Get<forms::CommandButton>("cmdCancel").UserClick();
      });
    tavlo::TavloUserActions::TypeText(built->TavloShape(), "T-mine");
    Idle();
    EXPECT_EQ(MessagesWith("This shape's tag number is a calculated value."), 1);
    EXPECT_EQ(built->TavloShape()->Text(), tag);
    EXPECT_EQ(ValueOf(built, "Tag"), tag);
    EXPECT_EQ(ValueOf(built, "_TagOverride"), "False");
    EXPECT_EQ(dialogs, answer == corva::kIdYes ? 1 : 0);
  }
  // The shape's "Edit Tag Number..." row still opens the dialog.
  driver->OnForm("frmEditTag", [&](forms::Form& f) {
    ++dialogs;
    f.Get<forms::CommandButton>("cmdCancel").UserClick();
  });
  ASSERT_TRUE(tavlo::TavloUserActions::PickShapeMenu(built->TavloShape(), 1));
  Idle();
  EXPECT_EQ(dialogs, 2);
}

// Title-block fields show the project information as it is when the
// drawing opens, and are registered for its later changes; a field without
// its value shape is registered too.
TEST_F(ModelBuildTest, TitleBlockFieldsAreFilledWhenTheDrawingOpens) {
  (void)SheetFieldShape(*page, 1, "Client");
  (void)SheetFieldShape(*page, 3, "Client", false);
  (void)SheetFieldShape(*page, 5, "Site");
  const std::string path = SaveAndClose();
  {
    testsupport::RawDatabase raw(folder / "Plant.mdb");
    raw.Exec("DELETE FROM \"Project Information\" WHERE _RecordID = '0'");
    raw.Exec("INSERT INTO \"Project Information\" (_RecordID, Client, Site) VALUES ('0', 'ACME', 'North Yard')");
  }
  Open(path);
  const std::string id = Context().Drawings().ItemFromName(path)->ID();
  std::map<std::string, std::string> shown;  // field name (and value shape) -> text shown
  std::int32_t registered = 0;
  for (std::int32_t i = 1; i <= page->Shapes()->Count(); ++i) {
    const auto shape = page->Shapes()->Item(ole::Variant(i));
    ledgery::CShapeParser parser;
    parser.SetData3(shape->Data3());
    if (parser.ShapeType() != ledgery::pidTypeSheetField) continue;
    const auto values = shape->SubShapes();
    shown[parser.FieldName() + (values->Count() > 1 ? "" : " without value")] =
        values->Count() > 1 ? values->Item(ole::Variant("FSV1"))->Text() : "";
    EXPECT_FALSE(shape->GuidText().empty());
    const auto& fields = Context().SheetFormatFields();
    for (std::int32_t r = 1; r <= fields.Count(); ++r)
      if (fields.Item(r).Shape == shape && fields.Item(r).DrawingID == id) ++registered;
  }
  EXPECT_EQ(shown, (std::map<std::string, std::string>{
                       {"Client", "ACME"}, {"Client without value", ""}, {"Site", "North Yard"}}));
  EXPECT_EQ(registered, 3);
}

TEST_F(ModelBuildTest, FiveTopLevelShapesShowTheProgressDialogFourTheWaitCursor) {
  DrawUnit();
  (void)UserDrop("Kesmar Equipment", "Vessel", 2, 8);  // four top-level shapes
  for (const std::int32_t shapes : {4, 5}) {
    SCOPED_TRACE(shapes);
    if (shapes == 5) (void)UserDrop("Kesmar Equipment", "Vessel", 5, 8);
    ASSERT_EQ(page->Shapes()->Count(), shapes);
    const std::string path = SaveAndClose();
    log.Mark();
    Open(path);
    EXPECT_EQ(LogOf(corva::KSLogTypeWaypoint, "Start progress bar.").size(), shapes == 5 ? 1u : 0u);
    const auto progress = Context().Globals().ProgressBar();
    if (shapes == 5) {
      EXPECT_EQ(progress->MaxValue(), 20);
    }
    EXPECT_GE(Context().Shapes().Count(), shapes);
  }
}

TEST_F(ModelBuildTest, AChildThatIsNotOnTheDrawingGivesOneWarningForItsParent) {
  DrawUnit();
  const std::string lineGuid = line->GUID(), valveGuid = valve->GUID();
  // The line's shape data lists two children that are not on the drawing.
  ledgery::CShapeParser parser;
  parser.SetData3(line->TavloShape()->Data3());
  const ole::SafeArray stored = parser.Associations();
  ASSERT_EQ(stored.Dimensions(), 2);
  const std::int32_t rows = stored.Count(1);
  ole::SafeArray more = ole::SafeArray::Matrix(0, rows + 1, 0, 2);
  for (std::int32_t r = 0; r < rows; ++r)
    for (std::int32_t c = 0; c < 3; ++c) more.Set(r, c, stored.At(stored.LBound(1) + r, stored.LBound(2) + c));
  for (std::int32_t r : {rows, rows + 1}) {
    more.Set(r, 0, r == rows ? "{11111111-1111-1111-1111-111111111111}" : "{22222222-2222-2222-2222-222222222222}");
    more.Set(r, 1, "False");
    more.Set(r, 2, "True");
  }
  parser.SetAssociations(ole::Variant(more));
  line->TavloShape()->SetData3Quietly(parser.Data3());
  const std::string path = SaveAndClose();
  ForgetMessages();
  Open(path);
  EXPECT_EQ(MessagesWith("Cannot make an association to this shape: "), 1);
  EXPECT_EQ(ParentIDOf(*ModelOf(valveGuid)), ModelOf(lineGuid)->ID());  // the other entry is made
}

TEST_F(ModelBuildTest, EachShapeWithoutItsDatasheetIsShownOnceAndTheRestIsBuilt) {
  DrawUnit();
  const CPIDShapePtr second = UserDrop("Kesmar Equipment", "Vessel", 2, 8);
  const std::string valveGuid = valve->GUID(), lineGuid = line->GUID();
  // Both vessels' shape data name a datasheet the project does not have.
  for (const CPIDShapePtr& shape : {tank, second}) {
    ledgery::CShapeParser parser;
    parser.SetData3(shape->TavloShape()->Data3());
    parser.SetDatasheetName("No Such Sheet");
    shape->TavloShape()->SetData3Quietly(parser.Data3());
  }
  const std::string path = SaveAndClose();
  ForgetMessages();
  Open(path);
  EXPECT_EQ(MessagesWith("This shape's datasheet does not exist in the current project."), 2);
  EXPECT_EQ(ParentIDOf(*ModelOf(valveGuid)), ModelOf(lineGuid)->ID());
}

TEST_F(ModelBuildTest, ACopyOpenedBesideItsOriginalLeavesTheOriginalsModel) {
  DrawUnit();
  const std::string tankGuid = tank->GUID();
  const std::string tankID = tank->ID();
  drawing->Save();
  Idle();
  const std::int32_t before = Context().Shapes().Count();
  const std::string copyPath = (folder / "Unit 1 copy.kxd").string();
  std::filesystem::copy_file(drawing->FilePath(), copyPath);
  host->BulkFlag = 3;
  const auto copy = host->Documents()->OpenWithFlags(copyPath, 0);
  Idle();
  EXPECT_EQ(host->BulkFlag, 3);
  EXPECT_EQ(Context().Shapes().Count(), before);
  const CPIDShapePtr kept = ModelOf(tankGuid);
  EXPECT_EQ(kept->ID(), tankID);
  EXPECT_EQ(kept->TavloShape()->Page()->Document(), drawing);
  EXPECT_FALSE(LogOf(corva::KSLogTypeError, "Shape left out of the model of " + copyPath).empty());

  // Closing one drawing leaves the other's model.
  copy->Close();
  Idle();
  EXPECT_EQ(Context().Shapes().Count(), before);
  EXPECT_NO_THROW((void)Context().Drawings().ItemFromName(drawing->FilePath()));
}

TEST_F(ModelBuildTest, ARenamedDrawingKeepsItsID) {
  const std::string oldPath = drawing->FilePath();
  const std::string id = Context().Drawings().ItemFromName(oldPath)->ID();
  const std::string newPath = (folder / "Unit 2.kxd").string();
  drawing->SaveAs(newPath);
  Idle();
  EXPECT_EQ(Context().Drawings().ItemFromName(newPath)->ID(), id);
  EXPECT_ANY_THROW((void)Context().Drawings().ItemFromName(oldPath));
}

TEST_F(ModelBuildTest, ADamagedDrawingFileChangesNoModel) {
  DrawUnit();
  const std::int32_t shapes = Context().Shapes().Count();
  const std::int32_t drawings = Context().Drawings().Count();
  const std::string broken = (folder / "Broken.kxd").string();
  std::ofstream(broken) << "<?xml version='1.0'?><Document><Pages><Page";
  try {
    (void)host->Documents()->OpenWithFlags(broken, 0);
    ADD_FAILURE() << "a damaged file opened";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("is damaged"), std::string::npos) << e.what();
  }
  Idle();
  EXPECT_EQ(Context().Shapes().Count(), shapes);
  EXPECT_EQ(Context().Drawings().Count(), drawings);
}

TEST_F(ModelBuildTest, GotoShapeOpensAClosedDrawingAndSelectsTheShape) {
  DrawUnit();
  const std::string guid = valve->GUID();
  const std::string path = SaveAndClose();
  Send(corva::KSCmd_GotoShape, std::string("Valves") + '\x03' + guid);
  const auto opened = host->CurrentDocument();
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->FilePath(), path);
  const auto selected = host->CurrentWindow()->Selection()->Shapes();
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected[0]->GuidText(), guid);
  EXPECT_TRUE(Context().Shapes().IsPIDShape(guid));  // the model was built at the queue run
  EXPECT_EQ(MessagesWith("Unable to go to"), 0);
}

TEST_F(ModelBuildTest, GotoShapeOpensTheDrawingAndNotAFormOfTheSameName) {
  DrawUnit();
  const std::string guid = valve->GUID();
  const std::string path = SaveAndClose();
  // A datasheet form registered under the drawing's own name, whose file is not there.
  ASSERT_TRUE(Context().Project().AddDocument("Unit 1", (folder / "Datasheets" / "Unit 1.kxt").string(), 2));
  Send(corva::KSCmd_GotoShape, std::string("Valves") + '\x03' + guid);
  const auto opened = host->CurrentDocument();
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->FilePath(), path);
  EXPECT_EQ(MessagesWith("Unable to go to"), 0);
}

TEST_F(ModelBuildTest, TheExplorerSelectsAShapeAndActivatesADrawingsWindow) {
  DrawUnit();
  const auto other = host->Documents()->Add("");
  Idle();
  ASSERT_NE(host->CurrentDocument(), drawing);
  // Command 31: the window of the project drawing "Unit 1" becomes active.
  auto request = std::make_shared<corva::ICommandData>();
  request->SetDataVariant(ole::Variant(ole::SafeArray::Of({ole::Variant("Unit 1"), ole::Variant(1)})));
  Context().CommandHandler().DoCommand(corva::KSCmd_ExplorerDrawingSelected, request, corva::KS_DoNow);
  Idle();
  EXPECT_EQ(host->CurrentDocument(), drawing);
  // Command 32: the shape of a GUID on the current page is selected alone;
  // a GUID that is not there changes nothing.
  Select({tank, line});
  Send(corva::KSCmd_ExplorerShapeSelected, valve->GUID());
  auto selected = window->Selection()->Shapes();
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected[0], valve->TavloShape());
  Send(corva::KSCmd_ExplorerShapeSelected, "{00000000-0000-0000-0000-000000000002}");
  selected = window->Selection()->Shapes();
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(selected[0], valve->TavloShape());
  other->Close();
  Idle();
}

TEST_F(ModelBuildTest, NavigationThatCannotArriveSaysSoOnce) {
  struct Case {
    const char* name;
    std::int32_t command;
    const char* shown;
  };
  DrawUnit();
  const std::string path = SaveAndClose();
  std::filesystem::remove(path);  // the project still lists the drawing
  for (const Case& c : {Case{"a shape without record", corva::KSCmd_GotoShape, "Unable to go to Shape."},
                        Case{"a drawing that cannot be opened", corva::KSCmd_GotoDrawing, "Unable to go to Drawing."}}) {
    SCOPED_TRACE(c.name);
    ForgetMessages();
    Send(c.command, c.command == corva::KSCmd_GotoShape ? std::string("Valves") + '\x03' + "{00000000-0000-0000-0000-000000000001}"
                                                        : std::string("Unit 1") + '\x03' + "1");
    EXPECT_EQ(MessagesWith(c.shown), 1);
    EXPECT_EQ(MessagesWith("Unable to go to"), 1);
  }
}

}  // namespace
}  // namespace sheetry::test
