// The end of a conversion wizard run on the drawing and on the wizard's
// documents, with the real database and project: selected shapes replaced
// by their converted masters (the wizard started by command 72 as the menu
// sends it), placed components following masters whose datasheet or type
// changed (command 3), and each document the wizard opened closed, reopened
// or kept by its end-action code.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>

#include "Automation/SafeArray.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/KSEnums.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Conversion/WizardCloseList.h"
#include "Forms/Controls/FlexGrid.h"
#include "Forms/Intrinsic/CheckBox.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/OptionButton.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloLayer.h"
#include "Tavlo/TavloLayers.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloMasters.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloPages.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"
#include "Tavlo/TavloWindow.h"
#include "Tavlo/TavloWindows.h"
#include "TestSupport/RawDatabase.h"
#include "WizardFixture.h"

namespace formbay::test {
namespace {

using forms::CommandButton;
using forms::Form;
using forms::OptionButton;

constexpr std::int16_t kProcess = 1;
constexpr std::int16_t kAnnotation = 2;
constexpr std::int16_t kBehaviorEquipment = 0;
constexpr std::int16_t kBehaviorValve = 2;

std::string Data3(std::int16_t type, std::int16_t behavior, const std::string& datasheet,
                  const std::string& category, const std::string& guid) {
  ledgery::CShapeParser parser;
  parser.SetShapeType(type);
  parser.SetBehavior(behavior);
  parser.SetDatasheetName(datasheet);
  parser.SetCategoryName(category);
  parser.SetGUID(guid);
  parser.UpdateData();
  return parser.Data3();
}

ledgery::CShapeParser Parsed(const tavlo::TavloShape& shape) {
  ledgery::CShapeParser parser;
  parser.SetData3(shape.Data3());
  return parser;
}

std::vector<std::string> LayersOf(const std::shared_ptr<tavlo::TavloShape>& shape) {
  std::vector<std::string> names;
  const auto layers = shape->Page()->Layers();
  for (int row : tavlo::TavloLayer::MembershipOf(*shape)) {
    for (std::int32_t i = 1; i <= layers->Count(); ++i)
      if (layers->Item(ole::Variant(i))->SectionRow() == row) names.push_back(layers->Item(ole::Variant(i))->Name());
  }
  return names;
}

class WizardApplyTest : public WizardFixture {
 protected:
  // The engine's result stands in for a conversion: these tests are about
  // what the wizard does with it.
  void SetUp() override {
    WizardFixture::SetUp();
    scriptedEngine = true;
  }
  // Answers the pages in order: (page, button, source option or -1, what
  // the user does on the page before the button).
  struct Step {
    const char* page;
    const char* button;
    std::int16_t option = -1;
    std::function<void(Form&)> act = {};
  };
  void Script(std::vector<Step> steps) {
    steps_.assign(steps.begin(), steps.end());
    everyPage = [this](Form& form) {
      if (steps_.empty()) {
        ADD_FAILURE() << "no step left for " << form.Name();
        form.Get<CommandButton>("cmdCancel").UserClick();
        return;
      }
      const Step step = steps_.front();
      steps_.pop_front();
      EXPECT_EQ(form.Name(), step.page);
      if (step.option >= 0) form.Get<OptionButton>("optSource", step.option).UserClick();
      if (step.act) step.act(form);
      form.Get<CommandButton>(step.button).UserClick();
    };
  }
  // Runs a wizard through the pages, Finish on page 7, and Cancel there
  // when the finish fails and page 7 is shown again.
  void RunTo7(bool conversion, std::vector<Step> steps, bool completes, std::function<void(Form&)> finish = {}) {
    steps.push_back({"frm7Finish", "cmdNext", -1, std::move(finish)});
    if (!completes) steps.push_back({"frm7Finish", "cmdCancel"});
    Script(steps);
    ForgetMessages();
    recorder->received.clear();
    EXPECT_TRUE(RunWizard(conversion));
    EXPECT_TRUE(steps_.empty());
  }
  // The Shape Conversion Wizard on the shapes, selected in the drawing's window.
  void RunOnSelection(const std::vector<std::shared_ptr<tavlo::TavloShape>>& selected, bool completes) {
    const auto window = host->CurrentWindow();
    for (const auto& shape : selected)
      window->SelectShape(shape, shape == selected.front() ? tavlo::TavloWindow::kSelectOnly
                                                          : tavlo::TavloWindow::kSelectAdd);
    // Every selected shape typed as equipment on the types page; no stencil
    // is kept on the finish page, as for a replacement in place.
    const auto typed = [](Form& page) {
      for (std::int32_t row = 1; row < page.Get<forms::FlexGrid>("MSFlexGrid1").Rows(); ++row) {
        ChooseType(page, row, "Equipment");
        ChooseDatasheet(page, row, "Equipment");
      }
    };
    const auto noStencil = [](Form& page) {
      auto& save = page.Get<forms::CheckBox>("chkSave");
      if (save.Value() == forms::vbChecked) save.UserClick();
    };
    RunTo7(true,
           {{"frm1Start", "cmdNext"}, {"frm2Source", "cmdNext", 2}, {"frm5Datasheets", "cmdNext", -1, typed},
            {"frm6Fields", "cmdNext"}},
           completes, noStencil);
  }
  // The page of the project drawing, active in its window.
  std::shared_ptr<tavlo::TavloPage> DrawingPage() {
    ActiveDrawing(drawingName);
    return host->CurrentWindow()->Page();
  }

  // A component on the drawing: a shape with its shape data and a record
  // in the datasheet, with "Area" given a value of its own.
  std::shared_ptr<tavlo::TavloShape> Component(const std::shared_ptr<tavlo::TavloPage>& page, double x, double y,
                                               const std::string& datasheet, const std::string& area,
                                               const std::shared_ptr<tavlo::TavloMaster>& master = nullptr) {
    const auto shape = master ? page->Place(master, x, y) : page->DrawRectangle(x - 0.5, y - 0.5, x + 0.5, y + 0.5);
    const std::string guid = shape->Guid(true);
    shape->SetData3(Data3(kProcess, kBehaviorEquipment, datasheet, datasheet, guid));
    ledgery->AddRecord(datasheet, guid, drawingName, "1", false);
    ole::SafeArray batch = ole::SafeArray::Matrix(1, 1, 1, 3);
    batch.Set(1, 1, ole::Variant(guid));
    batch.Set(1, 2, ole::Variant("Area"));
    batch.Set(1, 3, ole::Variant(area));
    ledgery->SetFieldValues(datasheet, batch);
    return shape;
  }
  std::string Rows(const std::string& table, const std::string& guid, const std::string& what = "COUNT(*)") {
    testsupport::RawDatabase raw(std::filesystem::path(Folder()) / "Plant.mdb");
    return raw.Scalar("SELECT " + what + " FROM \"" + table + "\" WHERE _RecordID = '" + guid + "'");
  }
  std::string Area(const std::string& datasheet, const std::string& guid) {
    std::string value;
    EXPECT_TRUE(ledgery->GetFieldValue(datasheet, guid, "Area", value));
    return value;
  }
  std::vector<std::string> SentTexts(std::int32_t command) const {
    std::vector<std::string> texts;
    for (const auto& r : recorder->Of(command)) texts.push_back(r.texts.empty() ? "" : r.texts.front());
    return texts;
  }
  std::vector<std::shared_ptr<tavlo::TavloShape>> SentShapes() const {
    std::vector<std::shared_ptr<tavlo::TavloShape>> shapes;
    for (const auto& r : recorder->Of(corva::KSCmd_ShapeAddedThroughCode))
      shapes.push_back(std::dynamic_pointer_cast<tavlo::TavloShape>(r.object));
    return shapes;
  }
  static std::pair<double, double> Pin(tavlo::TavloShape& shape) {
    return {shape.CellByName("PinX")->Value(), shape.CellByName("PinY")->Value()};
  }

  std::string drawingName = "Unit 100.kxd";

 private:
  std::deque<Step> steps_;
};

// ---- replacing the selected shapes (command 72, source: the selection)

TEST_F(WizardApplyTest, SelectedShapesAreReplacedInPlaceAndComponentsKeepTheirRecords) {
  const auto page = DrawingPage();
  // A plain shape, a locked plain shape, and a component of Equipment whose
  // converted master names Valves.
  const auto plain = page->DrawRectangle(1, 1, 2, 2);
  const auto locked = page->DrawRectangle(3, 1, 4, 2);
  locked->SetFormula("LockDelete", "1");
  const auto component = Component(page, 6, 4, "Equipment", "200");
  const std::string componentGuid = component->GuidText();
  std::vector<std::shared_ptr<tavlo::TavloShape>> olds{plain, locked, component};
  std::vector<std::pair<double, double>> pins;
  for (const auto& shape : olds) pins.push_back(Pin(*shape));
  std::shared_ptr<tavlo::TavloDocument> converted;
  this->converted = [&](WizardState& s) {
    s.Finish.SaveStencil = false;
    s.Conversion.ConvertedStencil = converted = host->Documents()->Add("kxs");
    const char* datasheets[] = {"Equipment", "Equipment", "Valves"};
    for (int i = 0; i < 3; ++i) {
      const auto master = converted->Masters()->Add("Converted " + std::to_string(i + 1));
      Rectangle(master)->SetData3(Data3(kProcess, kBehaviorEquipment, datasheets[i], "", ""));
    }
  };
  const std::int16_t depth = handler->ScopeDepth();
  RunOnSelection(olds, true);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Shape conversion finished."});  // nothing asked of the stencil
  EXPECT_EQ(handler->ScopeDepth(), depth);

  const auto placed = SentShapes();
  ASSERT_EQ(placed.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(olds[i]->IsDeleted());
    ASSERT_TRUE(placed[i]);
    EXPECT_FALSE(placed[i]->IsDeleted());
    EXPECT_EQ(placed[i]->Master()->Name(), "Converted " + std::to_string(i + 1));
    EXPECT_NEAR(Pin(*placed[i]).first, pins[i].first, 1e-9);
    EXPECT_NEAR(Pin(*placed[i]).second, pins[i].second, 1e-9);
  }
  // Plain shapes become new components; the component comes back under its GUID.
  EXPECT_NE(placed[0]->GuidText(), plain->GuidText());
  EXPECT_EQ(placed[2]->GuidText(), componentGuid);
  // Its record went to the new datasheet with its counter and values, before
  // the old shape went; the drawing model heard of the change.
  EXPECT_EQ(Rows("Equipment", componentGuid), "0");
  EXPECT_EQ(Rows("Valves", componentGuid), "1");
  EXPECT_EQ(Area("Valves", componentGuid), "200");
  EXPECT_EQ(SentTexts(corva::KSCmd_Data3Changed), std::vector<std::string>{componentGuid});
  EXPECT_TRUE(converted->IsClosed());
  RunQueues();
  EXPECT_EQ(Rows("Valves", componentGuid), "1");
}

// A failure ends the replacement with message 8918: shapes replaced before
// stay replaced, the failing one stays as it was.
TEST_F(WizardApplyTest, AFailureEndsTheReplacementAndKeepsTheShapesDoneBefore) {
  struct Case {
    const char* name;
    bool secondGone;     // else the converted stencil lacks the second master
    std::size_t placed;  // shapes replaced before the failure
  };
  const Case cases[] = {{"a master missing", false, 1}, {"a selected shape gone from its page", true, 0}};
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drawingName = "Unit " + std::to_string(200 + ++run) + ".kxd";
    const auto page = DrawingPage();
    const auto first = page->DrawRectangle(1, 1, 2, 2);
    const auto second = page->DrawRectangle(3, 1, 4, 2);
    this->converted = [&](WizardState& s) {
      StandInForConversion(s);
      if (c.secondGone)
        second->Delete();
      else
        std::shared_ptr<tavlo::TavloMaster>(s.Conversion.ConvertedStencil->MasterList().back())->Delete();
    };
    RunOnSelection({first, second}, false);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].substr(0, 30), "Your task cannot be completed.");
    EXPECT_EQ(SentShapes().size(), c.placed);
    EXPECT_EQ(first->IsDeleted(), c.placed == 1);
    if (!c.secondGone) {
      EXPECT_FALSE(second->IsDeleted());
    }
  }
}

// ---- applying the datasheets to a project drawing (command 3, source: the drawing)

class ApplyDatasheetsTest : public WizardApplyTest {
 protected:
  void SetUp() override {
    WizardApplyTest::SetUp();
    page = DrawingPage();
    drawing = page->Document();
    const auto master = [&](const std::string& name, std::int16_t behavior) {
      const auto m = drawing->Masters()->Add(name);
      Rectangle(m)->SetData3(Data3(kProcess, behavior, "Equipment", "Equipment", ""));
      return m;
    };
    pump = master("Pump", kBehaviorEquipment);
    tank = master("Tank", kBehaviorEquipment);
    foreignMaster = host->Documents()->Add("kxs")->Masters()->Add("Compressor");  // not the drawing's
    Rectangle(foreignMaster);
    prepare = [this](WizardState& s) {
      s.Stencil.SourceDocument = drawing;
      s.Source.SourceKind = kCWSourceDrawing;  // what the drawing page will set
    };
  }
  // The engine's change to the drawing's masters.
  void Change(const std::shared_ptr<tavlo::TavloMaster>& master, std::int16_t behavior, const std::string& datasheet) {
    master->Shapes()->Item(ole::Variant(1))->SetData3(Data3(kProcess, behavior, datasheet, "", ""));
  }
  void Run(bool completes) {
    windows = host->Windows()->Count();
    // The drawing page picks the project drawing.
    const auto pickDrawing = [this](Form& page) {
      page.Get<OptionButton>("optStencil", 2).UserClick();
      page.Get<forms::ComboBox>("cmbDrawingList").UserPick(drawingName);
    };
    RunTo7(false, {{"frm1Start", "cmdNext"}, {"frm4Stencil", "cmdNext", -1, pickDrawing}, {"frm5Datasheets", "cmdNext"}},
           completes);
  }

  std::shared_ptr<tavlo::TavloPage> page;
  std::shared_ptr<tavlo::TavloDocument> drawing;
  std::int32_t windows = 0;  // open before the run
  std::shared_ptr<tavlo::TavloMaster> pump, tank, foreignMaster;
};

TEST_F(ApplyDatasheetsTest, ShapesFollowTheirMastersAndTheOthersStayAsTheyWere) {
  const auto moved = Component(page, 2, 2, "Equipment", "310", pump);
  page->Layers()->Add("CAT_Equipment")->Include(moved, 0);
  const auto redropped = Component(page, 5, 2, "Equipment", "320", tank);
  struct Untouched {
    const char* name;
    std::shared_ptr<tavlo::TavloShape> shape;
  };
  const auto bare = page->DrawRectangle(1, 5, 2, 6);
  bare->SetData3(Data3(kProcess, kBehaviorEquipment, "Equipment", "Equipment", bare->Guid(true)));
  const auto foreign = page->DrawRectangle(4, 5, 5, 6);
  foreign->SetMaster(foreignMaster);
  foreign->SetData3(Data3(kProcess, kBehaviorEquipment, "Equipment", "Equipment", foreign->Guid(true)));
  const auto previous = page->Place(pump, 6, 5);
  previous->SetData3("PID5:1,0,0,Pump,Equipment," + previous->Guid(true) + ":");  // the previous version's string
  const auto annotation = page->Place(pump, 8, 5);
  annotation->SetData3(Data3(kAnnotation, 0, "Equipment", "Equipment", annotation->Guid(true)));
  const std::vector<Untouched> untouched{
      {"no master", bare}, {"a master the drawing lacks", foreign}, {"version 5", previous}, {"no process shape", annotation}};
  std::map<std::string, std::string> before;
  for (const auto& u : untouched) before[u.name] = u.shape->Data3();
  const std::string movedGuid = moved->GuidText();
  const std::string redroppedGuid = redropped->GuidText();
  const auto movedPin = Pin(*moved);
  const auto redroppedPin = Pin(*redropped);
  const std::string redroppedCounter = Rows("Equipment", redroppedGuid, "_Counter");
  converted = [&](WizardState&) {
    Change(pump, kBehaviorEquipment, "Valves");
    Change(tank, kBehaviorValve, "Equipment");
  };
  const std::int16_t depth = handler->ScopeDepth();
  Run(true);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Datasheet assignments updated."});
  EXPECT_EQ(handler->ScopeDepth(), depth);

  // The datasheet change: same shape and place, new data string and layer, the record moved.
  EXPECT_FALSE(moved->IsDeleted());
  EXPECT_EQ(moved->GuidText(), movedGuid);
  EXPECT_EQ(Pin(*moved), movedPin);
  EXPECT_EQ(Parsed(*moved).DatasheetName(), "Valves");
  EXPECT_EQ(Parsed(*moved).CategoryName(), "Valves");
  EXPECT_EQ(LayersOf(moved), std::vector<std::string>{"CAT_Valves"});
  EXPECT_EQ(Rows("Equipment", movedGuid), "0");
  EXPECT_EQ(Rows("Valves", movedGuid), "1");
  EXPECT_EQ(Area("Valves", movedGuid), "310");
  EXPECT_EQ(SentTexts(corva::KSCmd_Data3Changed), std::vector<std::string>{movedGuid});

  // The type change: dropped anew at its place under its GUID, with 70 and no 16; its record stays.
  EXPECT_TRUE(redropped->IsDeleted());
  const auto placed = SentShapes();
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0]->GuidText(), redroppedGuid);
  EXPECT_EQ(placed[0]->Master(), tank);
  EXPECT_EQ(Pin(*placed[0]), redroppedPin);
  EXPECT_EQ(Rows("Equipment", redroppedGuid), "1");
  EXPECT_EQ(Area("Equipment", redroppedGuid), "320");
  EXPECT_EQ(Rows("Equipment", redroppedGuid, "_Counter"), redroppedCounter);

  for (const auto& u : untouched) {
    SCOPED_TRACE(u.name);
    EXPECT_FALSE(u.shape->IsDeleted());
    EXPECT_EQ(u.shape->Data3(), before[u.name]);
  }
  // Each page was worked in a window of its own, closed afterwards.
  EXPECT_EQ(host->Windows()->Count(), windows);
}

TEST_F(ApplyDatasheetsTest, AFailingMoveLeavesTheShapeAsItWasAndFailsTheStep) {
  // The shape names a datasheet the project does not have: its record cannot move.
  const auto shape = page->Place(pump, 2, 2);
  shape->SetData3(Data3(kProcess, kBehaviorEquipment, "Nowhere", "Equipment", shape->Guid(true)));
  page->Layers()->Add("CAT_Equipment")->Include(shape, 0);
  const std::string data3 = shape->Data3();
  converted = [&](WizardState&) { Change(pump, kBehaviorEquipment, "Valves"); };
  Run(false);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].substr(0, 30), "Your task cannot be completed.");
  EXPECT_EQ(shape->Data3(), data3);
  EXPECT_EQ(LayersOf(shape), std::vector<std::string>{"CAT_Equipment"});
  EXPECT_TRUE(SentTexts(corva::KSCmd_Data3Changed).empty());
}

TEST_F(ApplyDatasheetsTest, AShapeWhoseRecordIsNotMovedKeepsItsDatasheet) {
  // A component of "Equipment" without its row there: the move finds nothing to move.
  const auto shape = page->Place(pump, 2, 2);
  shape->SetData3(Data3(kProcess, kBehaviorEquipment, "Equipment", "Equipment", shape->Guid(true)));
  page->Layers()->Add("CAT_Equipment")->Include(shape, 0);
  const std::string data3 = shape->Data3();
  const std::string guid = shape->GuidText();
  converted = [&](WizardState&) { Change(pump, kBehaviorEquipment, "Valves"); };
  Run(true);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Datasheet assignments updated."});
  EXPECT_EQ(shape->Data3(), data3);
  EXPECT_EQ(LayersOf(shape), std::vector<std::string>{"CAT_Equipment"});
  EXPECT_EQ(Rows("Valves", guid), "0");
  EXPECT_TRUE(SentTexts(corva::KSCmd_Data3Changed).empty());
}

// ---- closing the wizard's documents

struct CloseCase {
  const char* name;
  std::int32_t code;
  bool source;      // the document is SourceDocument
  bool cancelled;
  bool open;        // open after the run (under its path)
  bool pending;     // noted for the end of the library
  bool reopened;    // a new document object under the same path
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class CloseWizardDocumentsTest : public WizardApplyTest {
 protected:
  // A stencil saved in the test's home, with a change not saved yet.
  std::shared_ptr<tavlo::TavloDocument> ChangedStencil(const std::string& name) {
    const auto document = host->Documents()->Add("kxs");
    Rectangle(document->Masters()->Add("First"));
    document->SaveAs((home.Path() / name).string());
    Rectangle(document->Masters()->Add("Second"));
    document->SetIsSaved(false);
    return document;
  }
  std::shared_ptr<tavlo::TavloDocument> OpenAt(const std::string& path) const {
    for (const auto& d : host->DocumentList())
      if (!d->IsClosed() && d->FilePath() == path) return d;
    return nullptr;
  }
};

class CloseCodeTest : public CloseWizardDocumentsTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseCodeTest, EachDocumentGetsItsEndAction) {
  const CloseCase& c = GetParam();
  CConversionWizard wizard{ContextRef()};
  WizardState& s = wizard.State();
  s.StartRun(c.code != 4);
  const auto document = ChangedStencil("Wizard.kxs");
  const std::string path = document->FilePath();
  const auto users = ChangedStencil("Users.kxs");  // open before, not the wizard's
  if (c.source) s.Stencil.SourceDocument = document;
  s.Stencil.WizardDocuments.Add(ole::Variant(path), ole::Variant(c.code));
  const std::int32_t prompt = host->PromptMode();
  ForgetMessages();
  wizard.Apply().CloseWizardDocuments(c.cancelled);
  EXPECT_EQ(Shown(), std::vector<std::string>{});
  EXPECT_EQ(host->PromptMode(), prompt);
  const auto after = OpenAt(path);
  EXPECT_EQ(after != nullptr, c.open);
  if (after) {
    EXPECT_EQ(after != document, c.reopened);
  }
  if (c.reopened) {
    // Saved before it was closed: the reopened stencil holds the change.
    ASSERT_TRUE(after);
    EXPECT_EQ(after->MasterList().size(), 2u);
  }
  const auto& pending = Context().WizardClose->Paths();
  EXPECT_EQ(pending && !pending->empty() && pending->front() == path, c.pending);
  EXPECT_FALSE(users->IsClosed());
  EXPECT_EQ(s.Stencil.WizardDocuments.Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, CloseCodeTest,
    ::testing::Values(CloseCase{"ReopenedAfterSaving", 1, false, false, true, false, true},
                      CloseCase{"ClosedWithoutAQuestion", 3, false, false, false, false, false},
                      CloseCase{"SourceKeptForTheLibrarysEnd", 4, true, false, true, true, false},
                      CloseCase{"SourceClosedWhenCancelled", 4, true, true, false, false, false},
                      CloseCase{"OtherStencilClosed", 4, false, false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CloseWizardDocumentsTest, OnlyTheWindowTheDrawingPageOpenedIsClosed) {
  ActiveDrawing(drawingName);
  const auto users = host->CurrentWindow();
  const auto drawing = users->Document();
  CConversionWizard wizard{ContextRef()};
  WizardState& s = wizard.State();
  s.StartRun(false);
  s.Stencil.SourceDocument = drawing;
  const auto made = drawing->Pages()->Item(ole::Variant(1))->ShowInWindow();
  s.Stencil.DrawingWindows[drawing->FilePath()] = {made, true};
  s.Stencil.WizardDocuments.Add(ole::Variant(drawing->FilePath()), ole::Variant(5));
  wizard.Apply().CloseWizardDocuments(false);
  EXPECT_TRUE(made->IsClosed());
  EXPECT_FALSE(users->IsClosed());
  EXPECT_FALSE(drawing->IsClosed());

  // The user's own window, handed back to the page, stays.
  s.Stencil.DrawingWindows[drawing->FilePath()] = {users, false};
  s.Stencil.WizardDocuments.Add(ole::Variant(drawing->FilePath()), ole::Variant(5));
  wizard.Apply().CloseWizardDocuments(false);
  EXPECT_FALSE(users->IsClosed());
}

TEST_F(CloseWizardDocumentsTest, DocumentsNoLongerOpenArePassedOver) {
  CConversionWizard wizard{ContextRef()};
  WizardState& s = wizard.State();
  s.StartRun(true);
  // The untitled first form of a stencil saved since, one the user closed, then one still open.
  const auto untitled = host->Documents()->Add("kxs");
  const std::string firstName = untitled->FilePath();
  const auto closed = ChangedStencil("Closed.kxs");
  const std::string closedPath = closed->FilePath();
  closed->SetIsSaved(true);
  closed->Close();
  const auto last = ChangedStencil("Last.kxs");
  untitled->SaveAs((home.Path() / "Saved.kxs").string());
  s.Stencil.WizardDocuments.Add(ole::Variant(firstName), ole::Variant(1));
  s.Stencil.WizardDocuments.Add(ole::Variant(closedPath), ole::Variant(3));
  s.Stencil.WizardDocuments.Add(ole::Variant(last->FilePath()), ole::Variant(3));
  wizard.Apply().CloseWizardDocuments(false);
  EXPECT_FALSE(untitled->IsClosed());  // open under its new name, not the wizard's to close
  EXPECT_FALSE(OpenAt(closedPath));
  EXPECT_TRUE(last->IsClosed());
  EXPECT_TRUE(NewErrors().empty());
}

TEST_F(CloseWizardDocumentsTest, KeptDocumentsCloseWhenTheLibraryEnds) {
  const auto kept = ChangedStencil("Kept.kxs");
  kept->SetIsSaved(true);
  const auto gone = ChangedStencil("Gone.kxs");
  const std::string gonePath = gone->FilePath();
  gone->SetIsSaved(true);
  {
    CConversionWizard wizard{ContextRef()};
    WizardState& s = wizard.State();
    s.StartRun(false);
    for (const auto& d : {kept, gone}) {
      s.Stencil.SourceDocument = d;
      s.Stencil.WizardDocuments = ole::Dictionary(ole::kBinaryCompare);
      s.Stencil.WizardDocuments.Add(ole::Variant(d->FilePath()), ole::Variant(4));
      wizard.Apply().CloseWizardDocuments(false);
    }
  }
  ASSERT_TRUE(Context().WizardClose->Paths());
  EXPECT_EQ(Context().WizardClose->Paths()->size(), 2u);
  gone->Close();  // the user closed it meanwhile
  EXPECT_FALSE(kept->IsClosed());
  handler->RemoveNotificationClient(formbay);
  formbay.reset();
  EXPECT_TRUE(kept->IsClosed());
  EXPECT_FALSE(OpenAt(gonePath));
}

}  // namespace
}  // namespace formbay::test
