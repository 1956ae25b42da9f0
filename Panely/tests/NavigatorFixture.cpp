/*
 * Brings up the real system for a navigator test, builds and opens datasheet windows for it, and
 * stands in for the user and for the datasheet documents. SetUp hooks the component class before
 * the system starts, then adds a recording client to the Datasheet group. OpenRunMode draws and
 * saves a document, defines its fields in the database with the shape IDs it has just read, and
 * opens the document again. After that a test drives the window through Select, Press and
 * ActivateAnother, each ending in Idle so that queued commands have run before it looks. A
 * navigation request travels from the command handler to DatasheetDocuments::Execute, whose
 * callback queues the answer. The field IDs and the window belong to the last datasheet opened.
 */
#include "NavigatorFixture.h"

#include <filesystem>

#include "Automation/ClassRegistry.h"
#include "Automation/SafeArray.h"
#include "Automation/Text.h"
#include "CorvaDLL/ICoreLibrary.h"
#include "CorvaDLL/KSEnums.h"
#include "Forms/Core/Desktop.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/cFieldInfo.h"
#include "LedgeryDLL/Data/cNavBar.h"
#include "LedgeryDLL/Data/cUnit.h"
#include "Tavlo/Common/CellCatalog.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShapes.h"
#include "Tavlo/TavloWindow.h"
#include "Tavlo/TavloWindows.h"

namespace panely::test {
namespace {

constexpr std::int16_t pidTypeDatasheetField = 4;
constexpr std::int32_t pidDocTypeDatasheetRunMode = 5;

// Decides for the drawing, the shape data and the database record alike whether a field has a
// unit, so a new type with a unit needs adding here only.
bool HasUnit(std::int16_t type) {
  return type == dsEditWU || type == dsDropdownWU || type == dsCheckWU;
}

}  // namespace

bool DatasheetDocuments::Execute(std::int32_t cmdNum, const corva::ICommandDataPtr& data,
                                 corva::ICommandDataPtr&, corva::ICommandDataPtr&) {
  // A command without data is recorded with the text of an empty variant; of an array only the
  // first string is kept.
  const ole::Variant value = data ? data->DataVariant() : ole::Variant();
  const std::string text = value.IsArray() ? value.Array().ToStrings().front() : value.ToText();
  // Recorded before the callback runs, so the request is already in the list when its answer is
  // queued.
  received.push_back({cmdNum, text});
  if (cmdNum == corva::KSCmd_NavRespond && onNavigation) onNavigation(text);
  return true;
}

std::vector<std::int32_t> DatasheetDocuments::Numbers() const {
  std::vector<std::int32_t> numbers;
  for (const Received& entry : received) numbers.push_back(entry.command);
  return numbers;
}

void NavigatorFixture::WatchNavigatorComponents() {
  ole::ClassRegistry& registry = ole::ClassRegistry::Instance();
  for (const ole::ClassInfo& info :
       registry.LibraryClasses({KESMAR_PANELY_LIBRARY, "PanelyRegisterClasses"})) {
    // Other classes of the library keep their own factories. Each match is saved unchanged first,
    // because TearDown registers it again.
    if (info.classId != corva::kProcessDSNavClassId) continue;
    navigatorClasses_.push_back(info);
    ole::ClassInfo watched = info;
    // The lambda captures by value: the library's factory, and a shared pointer to the slot rather
    // than the fixture, so a call after the fixture is gone still writes to live memory. The slot
    // holds a weak pointer, which leaves the component's lifetime to its real owners.
    watched.factory = [make = info.factory, last = lastComponent_] {
      ole::DispatchPtr made = make();
      *last = std::dynamic_pointer_cast<CProcessDSNav>(made);
      return made;
    };
    registry.Register(std::move(watched));
  }
  ASSERT_FALSE(navigatorClasses_.empty());
}

void NavigatorFixture::SetUp() {
  SolutionFixture::SetUp();
  // Has to come before StartSystem, or the system would make its component through the library's
  // own factory and lastComponent_ would stay empty.
  WatchNavigatorComponents();
  StartSystem();
  commands = std::dynamic_pointer_cast<corva::CCommandHandler>(handler);
  ASSERT_TRUE(commands);
  database = std::dynamic_pointer_cast<ledgery::CLedgery>(
      ole::ClassRegistry::Instance().GetActiveObject("TavloKS6Database.CLedgery"));
  project = std::dynamic_pointer_cast<ledgery::cProject>(
      ole::ClassRegistry::Instance().GetActiveObject("TavloKS6Database.cProject"));
  ASSERT_TRUE(database && project);
  datasheets = std::make_shared<DatasheetDocuments>();
  datasheets->onNavigation = [this](const std::string& text) {
    const std::size_t colon = text.find(':');
    // The key starts at index 7 and ends before the first colon: with the colon at index 12, five
    // characters are taken, 7 to 11. With no colon, npos is passed as the count and the rest of
    // the text is the key. A text shorter than 7 characters makes substr throw.
    const std::string key = text.substr(7, colon == std::string::npos ? colon : colon - 7);
    // answerState and answerTag are read when the request arrives, so a test can change them
    // between two moves.
    QueueNavBar("3", answerState, answerTag, key);
  };
  commands->AddNotificationClient(datasheets, corva::KSCmdGroup_Datasheet);
  // Char messages are left out, so a key that reaches the host gives one entry for down and one
  // for up, such as "9 down" and "9 up".
  forms::Desktop::Instance().SetHostKeyReceiver([this](const forms::KeyMessage& m) {
    if (m.kind != forms::KeyMessage::Char)
      keysReceived.push_back(std::to_string(m.key) +
                             (m.kind == forms::KeyMessage::Down ? " down" : " up"));
  });
  ASSERT_TRUE(lastComponent_->lock()) << "the system made its navigator component";
  ASSERT_TRUE(Component().Navigator()) << "KSCmd_ShowPanely started the navigator";
}

void NavigatorFixture::TearDown() {
  // The desktop is a singleton and the receiver captures this fixture, so it must be cleared
  // before the fixture goes away.
  forms::Desktop::Instance().SetHostKeyReceiver({});
  window.reset();
  other_.reset();
  datasheets.reset();
  project.reset();
  database.reset();
  commands.reset();
  SolutionFixture::TearDown();
  // The library's entries go back last, after the base class has taken the system down.
  for (const ole::ClassInfo& info : navigatorClasses_)
    ole::ClassRegistry::Instance().Register(info);
}

// The locked pointer lasts only for this statement, so the reference is good only while another
// owner keeps the component. Calling this with no live component dereferences null.
CProcessDSNav& NavigatorFixture::Component() const { return *lastComponent_->lock(); }

CDatasheetNavigator& NavigatorFixture::Core() const { return *Component().Navigator(); }

// Draws on the host's current page, so the new document must be the current one. Fields go down
// the page one unit apart: the first at y = 10, the second at 9.
void NavigatorFixture::BuildFieldShapes(const std::vector<TestField>& fields) {
  const auto page = host->CurrentPage();
  double y = 10;
  for (const TestField& wanted : fields) {
    std::vector<std::shared_ptr<tavlo::TavloShape>> parts;
    auto value = page->DrawRectangle(1, y, 3, y + 0.25);
    value->SetName("Fsv1");
    value->SetText(wanted.value);
    value->SetFormula("Char.Size", "10 pt");
    parts.push_back(value);
    // Turning unitShape off drops only the sub-shape; the unit list and index are still written to
    // the shape data below.
    if (HasUnit(wanted.type) && wanted.unitShape) {
      auto unit = page->DrawRectangle(3, y, 4, y + 0.25);
      unit->SetName("Fsu1");
      unit->SetText(wanted.unitIndex == 1 ? "ft" : "m");
      unit->SetFormula("Char.Size", "8 pt");
      parts.push_back(unit);
    }
    auto field = page->Group(parts);
    field->SetName(wanted.name);
    field->SetFormula("Height", std::to_string(wanted.height));
    field->SetFormula("Para.HorzAlign", std::to_string(wanted.horzAlign));
    if (wanted.checkCell) {
      field->InsertNamedRow(tavlo::kSectionUser, "_CheckBox", 0);
      field->SetFormula("User._CheckBox", "0");
    }
    // A negative type takes this branch even when data3 is empty, which gives a shape without
    // field data.
    if (!wanted.data3.empty() || wanted.type < 0) {
      field->SetData3(wanted.data3);
    } else {
      ledgery::CShapeParser parser;
      parser.SetShapeType(pidTypeDatasheetField);
      parser.SetFieldName(wanted.name);
      parser.SetControlType(static_cast<ledgery::dsFieldTypes>(wanted.type));
      parser.SetControlList(wanted.list);
      parser.SetControlIndex(wanted.controlIndex);
      if (HasUnit(wanted.type)) {
        parser.SetUnitList(kUnits);
        parser.SetUnitIndex(wanted.unitIndex);
      }
      field->SetData3(parser.Data3());
    }
    y -= 1;
  }
}

// Reads fieldIds_ by position, so OpenRunMode must have filled it from the same list of fields, in
// the same order.
void NavigatorFixture::DefineDatasheet(const std::string& datasheet,
                                       const std::vector<TestField>& fields) {
  // The unit type is defined once per fixture, and later datasheets of the same test share it.
  if (!unitsDefined_) {
    database->AddUnitType("Length", "m");
    ole::Collection units;
    for (const auto& [name, multiplier] : {std::pair{"m", 1.0}, std::pair{"ft", 3.28084}}) {
      auto unit = std::make_shared<ledgery::cUnit>();
      unit->SetName(name);
      unit->SetMultiplier(multiplier);
      unit->SetOffset(0);
      units.Add(ole::Variant(ole::DispatchPtr(unit)));
    }
    database->SetUnitType("Length", units);
    unitsDefined_ = true;
  }
  ASSERT_TRUE(project->AddDatasheet(datasheet, "Equipment"));
  std::int32_t tabNumber = 0;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    const TestField& wanted = fields[k];
    // The datasheet has its tag field ("Tag", in any letter case); a shape of
    // another kind is no wanted.
    if (ole::EqualsNoCase(wanted.name, "Tag") || wanted.type < 0) continue;
    auto field = std::make_shared<ledgery::cFieldInfo>();
    field->SetFieldName(wanted.name);
    field->SetShapeID(fieldIds_[k].second);
    field->SetTabStop(wanted.tabStop);
    // Only tab stops use up a number: for the fields Tag, A, B without a tab stop, and C, Tag is
    // skipped, A gets 1, B gets 0 and C gets 2.
    field->SetTabNumber(wanted.tabStop ? ++tabNumber : 0);
    if (HasUnit(wanted.type)) {
      field->SetUnitType("Length");
      // Values are stored in "m" whatever is displayed, so a field with unitIndex 1 has different
      // stored and display units.
      field->SetStoredUnit("m");
      field->SetDisplayUnit(wanted.unitIndex == 1 ? "ft" : "m");
      field->SetPrecision(2);
    }
    ASSERT_TRUE(project->AddField(datasheet, wanted.name, field)) << wanted.name;
  }
}

std::shared_ptr<tavlo::TavloWindow> NavigatorFixture::OpenRunMode(
    const std::string& datasheet, const std::vector<TestField>& fields, bool navigationRecord,
    bool bar) {
  // The document is made and saved apart, registered as a run-mode
  // datasheet, and opened again: its window is one from the start.
  auto document = host->Documents()->Add("");
  BuildFieldShapes(fields);
  fieldIds_.clear();
  const auto shapes = host->CurrentPage()->Shapes();
  for (const TestField& wanted : fields)
    fieldIds_.emplace_back(wanted.name,
                           static_cast<std::int16_t>(shapes->ByKey(wanted.name)->Number()));
  // Outside the project folder, which takes in the drawings saved there.
  std::filesystem::create_directories(home.Path() / "forms");
  const std::string path = (home.Path() / "forms" / (datasheet + ".kxd")).string();
  document->SaveAs(path);
  document->Close();
  Idle();
  DefineDatasheet(datasheet, fields);
  // A new document is the project's drawing: the datasheet documents make it
  // a run-mode datasheet instead.
  (void)project->RemoveDocument(path);
  // EXPECT is used here because the ASSERT macros return without a value, which a function with a
  // result can't do.
  EXPECT_TRUE(project->AddDocument(datasheet, path, pidDocTypeDatasheetRunMode));
  document = host->Documents()->OpenWithFlags(path, 0);
  window = host->CurrentWindow();
  // The database holds the IDs read before saving, so they have to be the same in the reopened
  // document.
  for (const auto& [name, id] : fieldIds_)
    EXPECT_EQ(host->CurrentPage()->Shapes()->ByKey(name)->Number(), id) << name;
  if (navigationRecord) {
    auto record = std::make_shared<ledgery::cNavBar>();
    record->SetDSName(datasheet);
    // The record is tied to the window by its handle, so it can be made only once the document is
    // open again.
    record->SetHandleWindow(window->Handle());
    project->AddNavBarData(record);
  }
  if (bar) QueueNavBar("1", "1", "P-101", std::to_string(window->Handle()));
  Idle();
  return window;
}

// An unknown name fails the test without stopping it, and the caller goes on with -1.
std::int16_t NavigatorFixture::Field(const std::string& name) const {
  for (const auto& [field, id] : fieldIds_)
    if (field == name) return id;
  ADD_FAILURE() << "no field " << name;
  return -1;
}

std::shared_ptr<tavlo::TavloShape> NavigatorFixture::FieldShape(const std::string& name) const {
  return window->Page()->Shapes()->ByNumber(Field(name));
}

std::shared_ptr<tavlo::TavloShape> NavigatorFixture::Sub(const std::string& field,
                                                         const std::string& sub) const {
  return FieldShape(field)->SubShapes()->ByKey(sub);
}

// An ID of zero or less means that no control is placed, and the page isn't searched.
ole::DispatchPtr NavigatorFixture::ValueControl() const {
  const std::int16_t id = Core().ValueControl();
  return id > 0 ? window->Page()->Shapes()->ByNumber(id)->Object() : nullptr;
}

ole::DispatchPtr NavigatorFixture::UnitControl() const {
  const std::int16_t id = Core().UnitControl();
  return id > 0 ? window->Page()->Shapes()->ByNumber(id)->Object() : nullptr;
}

void NavigatorFixture::QueueNavBar(const std::string& command, const std::string& state,
                                   const std::string& text, const std::string& windowText) {
  auto data = std::make_shared<corva::ICommandData>();
  data->SetDataVariant(ole::Variant(ole::SafeArray::OfStrings({command, state, text, windowText})));
  commands->DoCommand(corva::KSCmd_UpdateNavBar, data, corva::KS_QueueIt);
}

void NavigatorFixture::Idle() {
  const bool open = window && !window->IsClosed();
  const auto document = open ? window->Document() : nullptr;
  // Mode 1 is set first so that a 0 found after the idle moment shows that something changed it
  // meanwhile. If it is still 1, the selection is left alone.
  if (document) document->SetControlMode(1);  // design mode: controls were inserted
  SolutionFixture::Idle();
  // The window is checked again because the idle moment may have closed it.
  if (document && document->ControlMode() == 0 && !window->IsClosed()) {
    // Leaving design mode the host clears the window's selection, and
    // tells it: the notice the navigator ignores.
    window->ClearSelection();
    SolutionFixture::Idle();
  }
}

void NavigatorFixture::Select(const std::shared_ptr<tavlo::TavloShape>& shape) {
  if (shape)
    window->SelectShape(shape, tavlo::TavloWindow::kSelectOnly);
  else
    window->ClearSelection();
  Idle();
}

void NavigatorFixture::ActivateAnother() {
  const auto windows = host->Windows();
  // Windows count from 1. While other_ is null the loop doesn't run and a drawing is made; the
  // same happens if no window shows that drawing any more.
  for (std::int32_t k = 1; k <= windows->Count() && other_; ++k)
    if (const auto w = windows->Item(k); w->Document() == other_) {
      w->Activate();
      Idle();
      return;
    }
  other_ = host->Documents()->Add("");  // opens in a window of its own, active
  Idle();
}

void NavigatorFixture::Press(std::int16_t key, std::int16_t shift) {
  forms::Desktop::Instance().Keys().Press(key, shift);
  Idle();
}

// Gives the texts in order of arrival, repeats included, leaving out the group's other commands.
std::vector<std::string> NavigatorFixture::NavigationTexts() const {
  std::vector<std::string> texts;
  for (const auto& received : datasheets->received)
    if (received.command == corva::KSCmd_NavRespond) texts.push_back(received.text);
  return texts;
}

}  // namespace panely::test
