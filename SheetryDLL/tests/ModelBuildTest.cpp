// Drawings opened, closed and renamed in a running session, and the
// navigation of the Project Explorer: a saved drawing's model built anew
// from what its shapes store (IDs, category layers, associations, tags),
// a copy of an open drawing beside it, a damaged file, going to a drawing
// and to a component's shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/ICommandData.h"
#include "CorvaDLL/KSEnums.h"
#include "DropFixture.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/CProgressBar.h"
#include "SheetryDLL/Model/CDrawings.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloLayer.h"
#include "Tavlo/TavloLayers.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShapes.h"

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
    tank.reset();
    line.reset();
    valve.reset();
    window.reset();
    page.reset();
    drawing->Close();
    drawing.reset();
    Idle();
    return path;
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
  CPIDShapePtr tank, line, valve;
};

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
