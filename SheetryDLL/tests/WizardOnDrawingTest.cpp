// The conversion wizard's end on a project drawing in a running session:
// the wizards started by commands 72 and 3 as the solution menu sends them,
// their pages answered as a user answers them, the library's own conversion
// engine, and the drawing model taking the commands the wizard sends. A
// replaced or re-dropped component comes back under its GUID with its
// record, tag and values; a datasheet change moves the record before the
// shape changes; the event sink hears the deletions only.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/KSEnums.h"
#include "DropFixture.h"
#include "Forms/Controls/FlexGrid.h"
#include "Forms/Drivers/ScriptedDriver.h"
#include "Forms/Core/Form.h"
#include "Forms/Intrinsic/CheckBox.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/OptionButton.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "Tavlo/TavloEventRecorder.h"
#include "Tavlo/TavloLayer.h"
#include "Tavlo/TavloLayers.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShapes.h"
#include "TestSupport/CommandRecorder.h"

namespace sheetry::test {
namespace {

using forms::CommandButton;
using forms::Form;

class WizardOnDrawingTest : public DropFixture {
 protected:
  void SetUp() override {
    DropFixture::SetUp();
    events->recordIdle = false;
    cookie_ = host->Advise(events);
    for (std::int32_t group : {corva::KSCmdGroup_Public, corva::KSCmdGroup_Drawings})
      Context().CommandHandler().AddNotificationClient(commands, group);
  }
  void TearDown() override {
    Context().CommandHandler().RemoveNotificationClient(commands);
    (void)host->Unadvise(cookie_);
    DropFixture::TearDown();
  }

  // A page answered: what the user does on it, then the button.
  struct Step {
    const char* page;
    const char* button;
    std::function<void(Form&)> act = {};
  };
  // Sends the wizard's command as the solution menu does (at once, no data),
  // each page answered once by its step, in order; the commands and events
  // seen from here on are those of the run.
  void RunWizard(std::int32_t command, const std::vector<Step>& steps) {
    std::vector<const forms::ScriptedDriver::Expectation*> answers;
    for (const Step& step : steps)
      answers.push_back(&driver->OnForm(step.page, [step](Form& form) {
        if (step.act) step.act(form);
        form.Get<CommandButton>(step.button).UserClick();
      }));
    commands->received.clear();
    events->Clear();
    ForgetMessages();
    Context().CommandHandler().DoCommand(command, nullptr, corva::KS_DoNow);
    for (std::size_t i = 0; i < steps.size(); ++i)
      EXPECT_EQ(answers[i]->Uses(), 1) << steps[i].page << "\n" << driver->TranscriptText();
  }

  // On the types page: the row's type or datasheet cell clicked, the list
  // over it opened and the entry picked.
  static void Choose(Form& page, std::int32_t row, bool type, const std::string& entry) {
    page.Get<forms::FlexGrid>("MSFlexGrid1").UserClickCell(row, type ? 1 : 2);
    page.Get<CommandButton>(type ? "cmdDropType" : "cmdDropDS").UserClick();
    page.Get<forms::ComboBox>(type ? "cmbType" : "cmbDS").UserPick(entry);
  }
  // The row of the types page whose first column reads `name`.
  static std::int32_t RowOf(Form& page, const std::string& name) {
    const auto& grid = page.Get<forms::FlexGrid>("MSFlexGrid1");
    for (std::int32_t row = 1; row < grid.Rows(); ++row)
      if (grid.TextMatrix(row, 0) == name) return row;
    ADD_FAILURE() << name << " is not on the types page";
    return 1;
  }

  // What the system heard of the run: the events raised outside every
  // scope, the scopes' own events left out.
  std::vector<std::string> Heard() const {
    std::vector<std::string> heard;
    int depth = 0;
    for (const std::string& line : events->lines) {
      if (line.starts_with("EnterScope "))
        ++depth;
      else if (line.starts_with("ExitScope "))
        --depth;
      else if (depth == 0)
        heard.push_back(line);
    }
    return heard;
  }
  // The GUIDs that the commands 16 of the run carried.
  std::vector<std::string> Data3Changes() const {
    std::vector<std::string> guids;
    for (const auto& r : commands->Of(corva::KSCmd_Data3Changed)) guids.push_back(r.texts.empty() ? "" : r.texts.front());
    return guids;
  }
  std::string Raw(const std::string& sql) { return testsupport::RawDatabase(folder / "Plant.mdb").Scalar(sql); }
  std::string Rows(const std::string& table) { return Raw("SELECT COUNT(*) FROM \"" + table + "\""); }
  static Point2 PinOf(tavlo::TavloShape& shape) {
    return {shape.CellByName("PinX")->Value(), shape.CellByName("PinY")->Value()};
  }
  static ledgery::CShapeParser Parsed(const tavlo::TavloShape& shape) {
    ledgery::CShapeParser parser;
    parser.SetData3(shape.Data3());
    return parser;
  }
  std::vector<std::string> LayersOf(const std::shared_ptr<tavlo::TavloShape>& shape) const {
    std::vector<std::string> names;
    const auto layers = page->Layers();
    for (int row : tavlo::TavloLayer::MembershipOf(*shape))
      for (std::int32_t i = 1; i <= layers->Count(); ++i)
        if (layers->Item(ole::Variant(i))->SectionRow() == row) names.push_back(layers->Item(ole::Variant(i))->Name());
    return names;
  }
  // The model shape bound to a live shape of the page under the GUID.
  CPIDShapePtr Live(const std::string& guid) {
    if (!Context().Shapes().IsPIDShape(guid)) return nullptr;
    const CPIDShapePtr model = Context().Shapes().ItemfromGUID(guid);
    if (model->StatusDeleteMe() || !model->HasTavloShape() || model->TavloShape()->IsDeleted()) return nullptr;
    return model;
  }

  std::shared_ptr<tavlo::TavloEventRecorder> events = std::make_shared<tavlo::TavloEventRecorder>();
  std::shared_ptr<testsupport::CommandRecorder> commands = std::make_shared<testsupport::CommandRecorder>();

 private:
  std::uint32_t cookie_ = 0;
};

// ---- the Shape Conversion Wizard on shapes selected in the drawing

struct ReplaceCase {
  const char* name;
  const char* type;       // given the component's row
  const char* datasheet;  // given the component's row
};

TEST_F(WizardOnDrawingTest, SelectedShapesAreReplacedAndTheComponentComesBack) {
  const ReplaceCase cases[] = {{"the same datasheet", "Equipment", "Equipment"},
                               {"another datasheet", "Valve", "Valves"}};
  double y = 2;
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const bool moved = std::string(c.datasheet) != "Equipment";
    // A plain shape, a plain shape locked against deletion, and a tank.
    const auto plain = page->DrawRectangle(1, y, 2, y + 1);
    const std::string suffix = " " + std::to_string(static_cast<int>(y));
    plain->SetName("Plain" + suffix);
    const auto locked = page->DrawRectangle(3, y, 4, y + 1);
    locked->SetName("Locked" + suffix);
    locked->SetFormula("LockDelete", "1");
    const CPIDShapePtr tank = UserDrop("Kesmar Equipment", "Tank", 6, y + 0.5);
    ASSERT_TRUE(tank);
    SetValue(tank, "Area", "250");
    const std::string guid = tank->GUID();
    const std::string tag = ValueOf(tank, "Tag");
    const std::vector<std::shared_ptr<tavlo::TavloShape>> olds{plain, locked, tank->TavloShape()};
    std::vector<Point2> pins;
    std::vector<std::string> names;
    for (const auto& shape : olds) {
      pins.push_back(PinOf(*shape));
      names.push_back(shape->Name());
    }
    const std::string equipment = Rows("Equipment"), valves = Rows("Valves");
    std::int32_t stencils = 0;
    for (const auto& d : host->DocumentList()) stencils += !d->IsClosed();
    window->ClearSelection();
    for (const auto& shape : olds) window->SelectShape(shape, tavlo::TavloWindow::kSelectAdd);
    Idle();

    const auto types = [&](Form& f) {
      for (std::int32_t row : {RowOf(f, names[0]), RowOf(f, names[1])}) {
        Choose(f, row, true, "Equipment");
        Choose(f, row, false, "Equipment");
      }
      Choose(f, RowOf(f, names[2]), true, c.type);
      Choose(f, RowOf(f, names[2]), false, c.datasheet);
    };
    const auto noStencil = [](Form& f) {
      auto& save = f.Get<forms::CheckBox>("chkSave");
      if (save.Value() == forms::vbChecked) save.UserClick();
    };
    const std::int16_t depth = Context().CommandHandler().ScopeDepth();
    RunWizard(corva::KSCmd_ShapeConversionWizard,
              {{"frm1Start", "cmdNext"},
               {"frm2Source", "cmdNext", [](Form& f) { f.Get<forms::OptionButton>("optSource", 2).UserClick(); }},
               {"frm5Datasheets", "cmdNext", types},
               {"frm6Fields", "cmdNext"},
               {"frm7Finish", "cmdNext", noStencil}});
    EXPECT_EQ(Messages(), std::vector<std::string>{"Shape conversion finished."});
    EXPECT_EQ(Context().CommandHandler().ScopeDepth(), depth);
    // The system heard the three deletions, each of one shape, and nothing
    // else; the first one took its shape out of the window's selection (the
    // first placed shape then took the selection).
    EXPECT_EQ(Heard(), (std::vector<std::string>{"BeforeSelectionDelete " + names[0],
                                                 "SelectionChanged " + names[1] + "," + names[2],
                                                 "BeforeSelectionDelete " + names[1],
                                                 "BeforeSelectionDelete " + names[2]}));
    // The tank's deletion reached the drawings library; plain shapes are none of its.
    EXPECT_EQ(commands->Of(corva::KSCmd_BeforeSelectionDelete).size(), 1u);

    // Three shapes dropped at the old pins from masters 1 to 3, each taken
    // into the model as a component with its record.
    const auto added = commands->Of(corva::KSCmd_ShapeAddedThroughCode);
    ASSERT_EQ(added.size(), 3u);
    std::vector<std::shared_ptr<tavlo::TavloShape>> placed;
    for (std::size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      placed.push_back(std::dynamic_pointer_cast<tavlo::TavloShape>(added[i].object));
      ASSERT_TRUE(placed[i]);
      EXPECT_TRUE(olds[i]->IsDeleted());
      EXPECT_EQ(placed[i]->Master()->Name(), names[i]);
      EXPECT_NEAR(PinOf(*placed[i]).x, pins[i].x, 1e-9);
      EXPECT_NEAR(PinOf(*placed[i]).y, pins[i].y, 1e-9);
      const CPIDShapePtr model = Live(placed[i]->GuidText());
      ASSERT_TRUE(model);
      EXPECT_EQ(model->TavloShape(), placed[i]);
    }
    // No stencil of the run is left open, and nothing was asked of it.
    std::int32_t open = 0;
    for (const auto& d : host->DocumentList()) open += !d->IsClosed();
    EXPECT_EQ(open, stencils);

    // The plain shapes are new components; the tank keeps its GUID, tag and values.
    EXPECT_NE(placed[0]->GuidText(), plain->GuidText());
    EXPECT_NE(placed[1]->GuidText(), locked->GuidText());
    EXPECT_EQ(placed[2]->GuidText(), guid);
    const CPIDShapePtr back = Live(guid);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Datasheet(), c.datasheet);
    EXPECT_EQ(Parsed(*placed[2]).GUID(), guid);
    EXPECT_EQ(ValueOf(back, "Area"), "250");
    if (!moved) {
      EXPECT_EQ(ValueOf(back, "Tag"), tag);
    }
    // A record that moved was announced to the model before the old shape went.
    EXPECT_EQ(Data3Changes(), moved ? std::vector<std::string>{guid} : std::vector<std::string>{});

    // After the idle moment no record is lost or doubled, and the model
    // shows the tag of the record (the move's new tag announced by then).
    Idle();
    ASSERT_TRUE(Live(guid));
    EXPECT_EQ(Live(guid)->TagNumber(), ValueOf(back, "Tag"));
    EXPECT_EQ(RecordCount(c.datasheet, guid), "1");
    if (moved) {
      EXPECT_EQ(RecordCount("Equipment", guid), "0");
    }
    EXPECT_EQ(Rows("Equipment"), std::to_string(std::stoi(equipment) + 2 - (moved ? 1 : 0)));
    EXPECT_EQ(Rows("Valves"), std::to_string(std::stoi(valves) + (moved ? 1 : 0)));
    for (const auto& shape : placed) {
      SCOPED_TRACE(shape->Name());
      EXPECT_TRUE(Live(shape->GuidText()));
    }
    y += 3;
  }
}

// ---- the Assign Datasheets Wizard on the project drawing

class AssignDatasheetsTest : public WizardOnDrawingTest {
 protected:
  // The drawing page picks this drawing; on the types page the drawing's
  // Tank master gets the Valves datasheet and, when there is one, its Vessel
  // master the Valve type.
  void Run(bool completes, bool vessel = true) {
    const auto pickDrawing = [this](Form& f) {
      f.Get<forms::OptionButton>("optStencil", 2).UserClick();
      f.Get<forms::ComboBox>("cmbDrawingList").UserPick(std::filesystem::path(drawing->Name()).stem().string());
    };
    const auto types = [vessel](Form& f) {
      Choose(f, RowOf(f, "Tank"), false, "Valves");
      if (vessel) Choose(f, RowOf(f, "Vessel"), true, "Valve");
    };
    std::vector<Step> steps{{"frm1Start", "cmdNext"},
                            {"frm4Stencil", "cmdNext", pickDrawing},
                            {"frm5Datasheets", "cmdNext", types},
                            {"frm7Finish", "cmdNext"}};
    if (!completes) steps.push_back({"frm7Finish", "cmdCancel"});
    RunWizard(corva::KSCmd_AssignDatasheetsWizard, steps);
  }
};

TEST_F(AssignDatasheetsTest, PlacedComponentsFollowTheirMasters) {
  const CPIDShapePtr tank = UserDrop("Kesmar Equipment", "Tank", 2, 3);
  const CPIDShapePtr vessel = UserDrop("Kesmar Equipment", "Vessel", 5, 3);
  const CPIDShapePtr label = Label(8, 3);
  ASSERT_TRUE(tank && vessel && label);
  SetValue(tank, "Area", "310");
  SetValue(vessel, "Area", "320");
  const auto tankShape = tank->TavloShape();
  const auto vesselShape = vessel->TavloShape();
  const std::string tankGuid = tank->GUID(), vesselGuid = vessel->GUID();
  const std::string vesselName = vesselShape->Name();
  const Point2 tankPin = PinOf(*tankShape), vesselPin = PinOf(*vesselShape);
  const std::string vesselTag = ValueOf(vessel, "Tag");
  const std::int32_t vesselBehavior = vessel->Behavior();
  const std::string counter = Raw("SELECT _Counter FROM Equipment WHERE _RecordID = '" + vesselGuid + "'");
  const std::string labelData3 = label->TavloShape()->Data3();
  EXPECT_EQ(LayersOf(tankShape), std::vector<std::string>{"CAT_Equipment"});
  const auto layers = page->Layers();
  for (std::int32_t i = 1; i <= layers->Count(); ++i)
    EXPECT_NE(layers->Item(ole::Variant(i))->Name(), "CAT_Valves");  // made by the run
  const std::int16_t depth = Context().CommandHandler().ScopeDepth();
  Run(true);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Datasheet assignments updated."});
  EXPECT_EQ(Context().CommandHandler().ScopeDepth(), depth);
  EXPECT_EQ(Heard(), std::vector<std::string>{"BeforeSelectionDelete " + vesselName});
  EXPECT_EQ(commands->Of(corva::KSCmd_BeforeSelectionDelete).size(), 1u);

  // The datasheet change: the same shape at its pin, its string, layer,
  // record and model shape on the new datasheet.
  EXPECT_FALSE(tankShape->IsDeleted());
  EXPECT_EQ(tankShape->GuidText(), tankGuid);
  EXPECT_NEAR(PinOf(*tankShape).x, tankPin.x, 1e-9);
  EXPECT_NEAR(PinOf(*tankShape).y, tankPin.y, 1e-9);
  EXPECT_EQ(Parsed(*tankShape).DatasheetName(), "Valves");
  EXPECT_EQ(Parsed(*tankShape).CategoryName(), "Valves");
  EXPECT_EQ(LayersOf(tankShape), std::vector<std::string>{"CAT_Valves"});
  EXPECT_EQ(Data3Changes(), std::vector<std::string>{tankGuid});
  ASSERT_TRUE(Live(tankGuid));
  EXPECT_EQ(Live(tankGuid)->Datasheet(), "Valves");
  EXPECT_EQ(ValueOf(Live(tankGuid), "Area"), "310");

  // The type change: dropped anew at its pin under its GUID with 70 and no
  // 16; the model binds the new shape as a valve, the record stays.
  EXPECT_TRUE(vesselShape->IsDeleted());
  const auto added = commands->Of(corva::KSCmd_ShapeAddedThroughCode);
  ASSERT_EQ(added.size(), 1u);
  const auto placed = std::dynamic_pointer_cast<tavlo::TavloShape>(added[0].object);
  ASSERT_TRUE(placed);
  EXPECT_EQ(placed->GuidText(), vesselGuid);
  EXPECT_NEAR(PinOf(*placed).x, vesselPin.x, 1e-9);
  EXPECT_NEAR(PinOf(*placed).y, vesselPin.y, 1e-9);
  const CPIDShapePtr valve = Live(vesselGuid);
  ASSERT_TRUE(valve);
  EXPECT_EQ(valve->TavloShape(), placed);
  EXPECT_EQ(valve->Behavior(), Parsed(*placed).Behavior());
  EXPECT_NE(valve->Behavior(), vesselBehavior);
  EXPECT_EQ(valve->Datasheet(), "Equipment");
  EXPECT_EQ(ValueOf(valve, "Tag"), vesselTag);
  EXPECT_EQ(ValueOf(valve, "Area"), "320");

  // The annotation is no process shape: untouched.
  EXPECT_FALSE(label->TavloShape()->IsDeleted());
  EXPECT_EQ(label->TavloShape()->Data3(), labelData3);

  // After the idle moment every record is where it belongs, once.
  Idle();
  EXPECT_TRUE(Live(tankGuid));
  EXPECT_TRUE(Live(vesselGuid));
  EXPECT_EQ(RecordCount("Equipment", tankGuid), "0");
  EXPECT_EQ(RecordCount("Valves", tankGuid), "1");
  EXPECT_EQ(RecordCount("Equipment", vesselGuid), "1");
  EXPECT_EQ(Raw("SELECT _Counter FROM Equipment WHERE _RecordID = '" + vesselGuid + "'"), counter);
}

TEST_F(AssignDatasheetsTest, AFailingMoveLeavesTheShapeAsItWas) {
  const CPIDShapePtr tank = UserDrop("Kesmar Equipment", "Tank", 2, 3);
  ASSERT_TRUE(tank);
  const auto shape = tank->TavloShape();
  const std::string guid = tank->GUID();
  const std::string data3 = shape->Data3();
  // The database refuses every new row of the Valves table: the move fails
  // inside its transaction.
  testsupport::RawDatabase(folder / "Plant.mdb")
      .Exec("CREATE TRIGGER Refuse BEFORE INSERT ON Valves BEGIN SELECT RAISE(ABORT, 'refused'); END");
  Run(false, false);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_TRUE(Messages()[0].starts_with("Your task cannot be completed.")) << Messages()[0];
  EXPECT_FALSE(shape->IsDeleted());
  EXPECT_EQ(shape->Data3(), data3);
  EXPECT_EQ(LayersOf(shape), std::vector<std::string>{"CAT_Equipment"});
  EXPECT_TRUE(Data3Changes().empty());
  Idle();
  ASSERT_TRUE(Live(guid));
  EXPECT_EQ(Live(guid)->Datasheet(), "Equipment");
  EXPECT_EQ(RecordCount("Equipment", guid), "1");
  EXPECT_EQ(RecordCount("Valves", guid), "0");
}

}  // namespace
}  // namespace sheetry::test
