// Datasheet documents on the real system: a datasheet "Meters" whose form
// (made from the project's datasheet template, its field shapes placed from
// the stencil "Datasheet.kxs") holds a field shape of every control type, one
// whose field was deleted and a second page; three components in a drawing,
// and a datasheet "Pumps" with one. Opened through the command client, moved
// and closed as the navigator and the host do it, printed on the forms
// layer's printer into the host's print log.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Automation/ClassRegistry.h"
#include "Automation/Collection.h"
#include "Automation/SafeArray.h"
#include "CorvaDLL/CAppContext.h"
#include "CorvaDLL/CEventSink.h"
#include "CorvaDLL/IProcessProgress.h"
#include "FormbayDLL/Datasheets/cDatasheet.h"
#include "FormbayDLL/Datasheets/cDatasheetBuilder.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayFixture.h"
#include "Forms/Core/Desktop.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/cFieldInfo.h"
#include "LedgeryDLL/Data/cNavBar.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloEvents.h"
#include "Tavlo/TavloShapes.h"
#include "Tavlo/TavloWindows.h"
#include "TestSupport/CoreHost.h"
#include "TestSupport/RawDatabase.h"

namespace formbay::test {
namespace {

using namespace corva;
using Texts = std::vector<std::string>;
namespace fs = std::filesystem;

// Stands between the entries of the value lists and unit lists handed to the field records and the
// shape data.
constexpr char kDelimiter = '\x03';

// What MakeDatasheet needs to know of one field. The name also serves as the label, and a display
// unit brings the pressure units with it.
struct FieldSpec {
  std::string name;
  ledgery::dsFieldTypes type;
  std::string list;         // value list, ";" between entries
  std::string displayUnit;  // with "kPa" stored; empty: unitless
  bool required;
};

FieldSpec Field(std::string name, ledgery::dsFieldTypes type, std::string list = {},
                std::string displayUnit = {}, bool required = false) {
  return {std::move(name), type, std::move(list), std::move(displayUnit), required};
}

// Lets the tests write "10;20". Written out as "10\x0320", the escape would take in the digits
// after it.
std::string List(const std::string& entries) {
  std::string list = entries;
  for (char& c : list)
    if (c == ';') c = kDelimiter;
  return list;
}

// Fixture for opening, moving through, saving and closing datasheets. Commands go through Execute;
// what they cause is read from the stored values, from the project's navigation record under the
// window's handle, and from two recorders that keep the notices sent to the navigator and window
// groups.
class DatasheetDocumentsTest : public FormbayFixture {
 protected:
  void SetUp() override {
    FormbayFixture::SetUp();
    Context().Factory.Datasheet = [this] { return std::make_shared<cDatasheet>(ContextRef()); };
    // One field for each way of filling a shape: plain edit, required edit, dropdown and check
    // box, the last two also with units, and a value list that lacks the value stored for "Range".
    MakeDatasheet("Meters", {Field("Tag", ledgery::dsEdit), Field("Service", ledgery::dsEdit, "", "", true),
                             Field("Kind", ledgery::dsDropdown, "Flow;Level"),
                             Field("Span", ledgery::dsEditWU, "", "bar"),
                             Field("Range", ledgery::dsDropdownWU, "10;20", "bar"),
                             Field("Heated", ledgery::dsCheckWU, "", "bar"), Field("Sealed", ledgery::dsCheck),
                             Field("Obsolete", ledgery::dsEdit)});
    // The field is deleted; its shape stays on the form.
    ASSERT_TRUE(project->DeleteField("Meters", "Obsolete"));
    MakeDatasheet("Pumps", {Field("Tag", ledgery::dsEdit), Field("Service", ledgery::dsEdit)});
    navigator = std::make_shared<testsupport::CommandRecorder>("Navigator");
    handler->AddNotificationClient(navigator, KSCmdGroup_Datasheet);
    windows = std::make_shared<testsupport::CommandRecorder>("Windows");
    handler->AddNotificationClient(windows, KSCmdGroup_Window);

    ActiveDrawing("Unit 1.kxd");
    drawing = host->ActiveWindow();
    page = drawing->Page();
    // The tags run FT-300, FT-100, FT-200, so the order by tag is M-2, M-3, M-1 and differs from
    // the order of creation. A test can therefore tell which of the two is used.
    m1 = Component("Meters", "{M-1}", {{"Tag", "FT-300"}, {"Service", "Feed water"}, {"Kind", "Level"},
                                       {"Span", "2.5"}, {"Range", "30"}, {"Heated", "TRUE"}});
    m2 = Component("Meters", "{M-2}", {{"Tag", "FT-100"}, {"Service", "Return"}, {"Sealed", "False"}});
    m3 = Component("Meters", "{M-3}", {{"Tag", "FT-200"}});
    p1 = Component("Pumps", "{P-1}", {{"Tag", "P-1"}, {"Service", "Cooling"}});
    // The core's own event sink: the host's closing of a window reaches the
    // core's window tracking and the project as in the system.
    core->EventSink = CEventSink::Create(core);
    // Whatever the set-up queued is delivered first and then thrown away, so a test sees only its
    // own notices, log entries and messages.
    RunQueues();
    navigator->received.clear();
    windows->received.clear();
    NewLog();
    ForgetMessages();
  }
  void TearDown() override {
    // The recorders are taken off while the handler is still there, before the base fixture tears
    // down.
    handler->RemoveNotificationClient(navigator);
    handler->RemoveNotificationClient(windows);
    core->EventSink.reset();
    FormbayFixture::TearDown();
  }

  // The datasheet, its form copied from the project's datasheet template and
  // registered, each field defined and its shape placed as the builder
  // places a field made outside its dialog; a second page with a copy of the
  // first field shape.
  void MakeDatasheet(const std::string& name, const std::vector<FieldSpec>& fields) {
    // A failed ASSERT in a helper leaves just the helper, so SetUp would go on after it; the first
    // failure reported is the one to look at.
    ASSERT_TRUE(project->AddDatasheet(name, "Test"));
    const std::string path = Folder() + "Datasheets/" + name + ".kxt";
    // The file has to be in place before it is registered as a document and opened.
    fs::copy_file(project->DefaultProjectPath() + "New Datasheet.kxt", path);
    ASSERT_TRUE(project->AddDocument(name, path, pidDocTypeDatasheet));
    const auto form = host->Documents()->OpenWithFlags(path, 0);
    // One builder serves all fields, so colNewShapes grows with the loop: back() is the shape just
    // placed, front() the one of the first field.
    cDatasheetBuilder builder{ContextRef()};
    builder.SetDSName(name);
    for (const FieldSpec& wanted : fields) {
      // A new datasheet already has its Tag field, so that definition is duplicated and not added
      // again below. The other fields start from an empty record.
      auto info = wanted.name == "Tag" ? project->GetFieldInfo(name, {"Tag"}).front()->Duplicate()
                                     : std::make_shared<ledgery::cFieldInfo>();
      info->SetFieldName(wanted.name);
      info->SetLabel(wanted.name);
      info->SetControlType(wanted.type);
      info->SetControlList(List(wanted.list));
      info->SetRequiredField(wanted.required);
      if (wanted.type == ledgery::dsCheck || wanted.type == ledgery::dsCheckWU) info->SetDefaultValue("False");
      if (!wanted.displayUnit.empty()) {
        info->SetUnitType("Pressure");
        info->SetStoredUnit("kPa");
        info->SetDisplayUnit(wanted.displayUnit);
        // One decimal, which is why a stored "30" is shown as "30.0".
        info->SetPrecision(1);
      }
      // AddFieldShape places a shape for the record set here, so this has to come first on each
      // pass.
      builder.SetFieldInfo(info);
      ASSERT_TRUE(builder.AddFieldShape(true)) << wanted.name;
      if (wanted.name != "Tag") {
        ASSERT_TRUE(project->AddField(name, wanted.name, info));
      }
      const auto shape = builder.colNewShapes().back();
      ledgery::CShapeParser parser;
      parser.SetData3(shape->Data3());
      // The order matters to the tests: "bar" is second, so the expected unit index is 1.
      if (!wanted.displayUnit.empty()) parser.SetUnitList(List("kPa;bar"));
      parser.UpdateData();
      shape->SetData3(parser.Data3());
      // A marker text. Where a test still finds it after opening a datasheet, the fill has left
      // that value part alone.
      Part(*shape, "Fsv1").SetText("as on the form");
    }
    // This page's shape carries the data of a real field but its own text, so a fill that went
    // past page 1 would show.
    const auto second = form->AddPage();
    Shape(second, builder.colNewShapes().front()->Data3(), "Second page field")->SetText("page two");
    form->Save();
    form->Close();
  }
  static tavlo::TavloShape& Part(tavlo::TavloShape& shape, const char* name) {
    return *shape.SubShapes()->ByKey(name);
  }
  std::shared_ptr<tavlo::TavloShape> Place(const std::string& data3, const std::string& guid) {
    const auto shape = Shape(page, data3, guid);
    shape->SetGuid(guid);
    return shape;
  }
  // The record has to exist before values can be written to it. The shape comes last and is tied
  // to the record by the same GUID.
  std::shared_ptr<tavlo::TavloShape> Component(const std::string& datasheet, const std::string& guid,
                                               const std::vector<Texts>& values) {
    ledgery->AddRecord(datasheet, guid, Folder() + "Unit 1.kxd", page->Name(), false);
    // With no values the matrix would run from row 1 to row 0, so nothing is written then.
    if (!values.empty()) {
      ole::SafeArray batch =
          ole::SafeArray::Matrix(1, static_cast<std::int32_t>(values.size()), 1, 3, ole::vtString);
      for (std::size_t i = 0; i < values.size(); ++i) {
        const auto row = static_cast<std::int32_t>(i + 1);
        batch.Set(row, 1, ole::Variant(guid));
        batch.Set(row, 2, ole::Variant(values[i][0]));
        batch.Set(row, 3, ole::Variant(values[i][1]));
      }
      ledgery->SetFieldValues(datasheet, batch);
    }
    return Place(ComponentData3(ledgery::pidTypeProcess, datasheet, guid, ""), guid);
  }
  // A failed read is reported and the test goes on with an empty string.
  std::string Stored(const std::string& datasheet, const std::string& guid, const std::string& field) {
    std::string value;
    EXPECT_TRUE(ledgery->GetFieldValue(datasheet, guid, field, value));
    return value;
  }
  // The core is told of the activation and of the selection by hand, in the order a user would
  // cause them. A null shape leaves the selection empty.
  void Select(const std::shared_ptr<tavlo::TavloShape>& shape) {
    drawing->Activate();
    globals->AppContext()->zf_WindowActivated(drawing);
    drawing->ClearSelection();
    if (shape) drawing->SelectShape(shape, tavlo::TavloWindow::kSelectAdd);
    globals->AppContext()->zf_SelectionChanged(drawing);
  }
  // Opens a component's datasheet as the Project Explorer asks for it.
  void Open(const std::string& datasheet, const std::string& guid) {
    EXPECT_TRUE(Execute(KSCmd_EditDatasheet, DataValue(ole::Variant(ole::SafeArray::OfStrings({datasheet, guid})))));
  }
  std::shared_ptr<tavlo::TavloDocument> Shown() const { return host->CurrentDocument(); }
  // The window's handle as text. It is the key of the navigation record and also the ending of
  // each navigation command, so a test takes it before the window is closed.
  std::string Key() const { return std::to_string(host->CurrentWindow()->Handle()); }
  std::shared_ptr<ledgery::cNavBar> Record(const std::string& key) const {
    return std::dynamic_pointer_cast<ledgery::cNavBar>(project->GetNavBarData(key));
  }
  // The field shape of a field on page 1 of a document.
  static std::shared_ptr<tavlo::TavloShape> FieldShape(tavlo::TavloDocument& document,
                                                       const std::string& field) {
    ledgery::CShapeParser parser;
    for (const auto& shape : document.PageList().front()->TopShapes()) {
      // The type is tested as well as the name, since other kinds of shape can stand on the page
      // and the parser is used again for each of them.
      parser.SetData3(shape->Data3());
      if (parser.ShapeType() == ledgery::pidTypeDatasheetField && parser.FieldName() == field) return shape;
    }
    ADD_FAILURE() << "no field shape for " << field;
    return nullptr;
  }
  // Value, Type and Id look the shape up in the current document on each call, so after a move
  // they show the next component.
  std::string Value(const std::string& field) { return Part(*FieldShape(*Shown(), field), "Fsv1").Text(); }
  void Type(const std::string& field, const std::string& text) {
    Part(*FieldShape(*Shown(), field), "Fsv1").SetText(text);
  }
  std::string Id(const std::string& field) { return std::to_string(FieldShape(*Shown(), field)->Number()); }
  // The user closes the datasheet window: the system keeps it until the
  // host's idle moment, then closes its document.
  void CloseByUser() {
    // UserClose answers false because the close is put off; the queues then carry it out.
    EXPECT_FALSE(host->CurrentWindow()->UserClose());
    RunQueues();
  }
  bool Navigate(const std::string& text) { return Execute(KSCmd_NavRespond, DataValue(ole::Variant(text))); }
  // The navigator notices sent so far, each as "command state tag", once the queues ran.
  Texts Notices() {
    // The notices are queued, so the queues run first. Clearing the recorder afterwards means that
    // each call returns what came since the last one.
    RunQueues();
    Texts notices;
    for (const auto& received : navigator->Of(KSCmd_UpdateNavBar))
      notices.push_back(received.texts.at(0) + " " + received.texts.at(1) + " " + received.texts.at(2));
    navigator->received.clear();
    return notices;
  }
  Texts RunModeDocuments() const { return project->GetDocListByType(pidDocTypeDatasheetRunMode); }

  std::shared_ptr<testsupport::CommandRecorder> navigator;
  std::shared_ptr<testsupport::CommandRecorder> windows;
  std::shared_ptr<tavlo::TavloWindow> drawing;
  std::shared_ptr<tavlo::TavloPage> page;
  std::shared_ptr<tavlo::TavloShape> m1, m2, m3, p1;
};

TEST_F(DatasheetDocumentsTest, TheSelectionSaysWhatIsOpened) {
  // This proxy names M-1 as its parent, so M-1's datasheet has to open. The one below has no
  // parent, which opens nothing and gives no message.
  const auto proxy = Place(ComponentData3(ledgery::pidTypeProxy, "Meters", "{X-1}", "{M-1}"), "{X-1}");
  const auto orphan = Place(ComponentData3(ledgery::pidTypeProxy, "Meters", "{X-2}", ""), "{X-2}");
  const auto note = Place(ComponentData3(ledgery::pidTypeAnnotation, "", "{N-1}", ""), "{N-1}");
  // "Pumps" removed from the project; its component's shape stays.
  ASSERT_TRUE(project->RemoveDocument(Folder() + "Datasheets/Pumps.kxt"));
  struct Case {
    const char* what;
    std::shared_ptr<tavlo::TavloShape> selected;
    std::string opened;  // the component shown, "" for nothing opened
    std::string service;
    Texts messages;
  } cases[] = {
      {"a process", m2, "{M-2}", "Return", {}},
      {"a proxy", proxy, "{M-1}", "Feed water", {}},
      {"a proxy without parent", orphan, "", "", {}},
      {"an annotation", note, "", "", {"Unable to open datasheet."}},
      {"nothing", nullptr, "", "", {"Unable to open datasheet."}},
      {"a datasheet removed from the project", p1, "", "",
       {"The Datasheet for this component is not in the Project.\r\nThe current command will be "
        "cancelled.\r\n\r\nPumps"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Select(c.selected);
    const std::size_t documents = host->Documents()->Count();
    EXPECT_TRUE(Execute(KSCmd_EditDatasheet));  // a command without data counts as ("0", "0")
    EXPECT_EQ(Messages(), c.messages);
    ForgetMessages();
    if (c.opened.empty()) {
      // A refused command must not leave a half-opened document behind, neither in the host nor in
      // the project's list.
      EXPECT_EQ(host->Documents()->Count(), documents);
      EXPECT_EQ(RunModeDocuments(), Texts{});
      continue;
    }
    const auto shown = Shown();
    EXPECT_EQ(project->GetDocType(shown->Name()), pidDocTypeDatasheetRunMode);
    // Filling in the values must not leave the document marked as changed.
    EXPECT_TRUE(shown->IsSaved());
    ASSERT_TRUE(Record(Key()));
    EXPECT_EQ(Record(Key())->CurrentGUID(), c.opened);
    EXPECT_EQ(Record(Key())->DSName(), "Meters");
    EXPECT_EQ(Value("Service"), c.service);
    // Closed before the next case, so that the counts above start from no open datasheet.
    CloseByUser();
    EXPECT_EQ(RunModeDocuments(), Texts{});
  }
}

TEST_F(DatasheetDocumentsTest, TheProjectInformationHasOneRecordAndNoNotice) {
  EXPECT_TRUE(Execute(KSCmd_EditProjectInformation));
  const auto record = Record(Key());
  ASSERT_TRUE(record);
  // Project information belongs to no component: its one entry is "0", and the navigator is not
  // told about it, as it would be for a component.
  EXPECT_EQ(record->CurrentGUID(), "0");
  EXPECT_EQ(record->DSName(), project->GetDocListByType(pidDocTypeProjectInformation).front());
  ASSERT_EQ(record->colGUIDs()->Count(), 1);
  EXPECT_EQ(record->colGUIDs()->Item(1).ToString(), "0");
  EXPECT_EQ(Notices(), Texts{});
  EXPECT_EQ(Messages(), Texts{});
}

TEST(DatasheetRecordState, ComesFromThePositionInTheOrder) {
  const Texts three{"{A}", "{B}", "{C}"};
  struct Case {
    std::string guid;
    Texts order;
    // A one-entry order gives "only" even for {Z}, which is not in it, so the length is looked at
    // before the position. Otherwise an unknown GUID counts as in the middle, as does {a}, since
    // case matters, and so does an empty order.
    std::int32_t state;
  } cases[] = {
      {"{A}", three, pidNavRecordFirst}, {"{B}", three, pidNavRecordMid},
      {"{C}", three, pidNavRecordLast},  {"{Z}", three, pidNavRecordMid},
      {"{a}", three, pidNavRecordMid},   {"{Z}", {"{A}"}, pidNavRecordOnly},
      {"{A}", {}, pidNavRecordMid},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cDatasheet::GetRecordState(c.guid, c.order), c.state) << c.guid << " of " << c.order.size();
}

TEST(DatasheetNavCommand, ParsesTheKeyAndTheChangedFields) {
  struct Case {
    std::string command;
    std::string key;
    Texts ids;
    // The text after the command word up to the first colon is the key. A list of shape numbers
    // follows and must end with a colon; an empty list, "::", means save all and makes anything
    // after it irrelevant. Repeated numbers are kept, and "17,:" gives "17" and an empty entry.
    bool saveAll;
  } cases[] = {
      {"NAVNEXT1234", "1234", {}, false},
      {"navnext1234:17:", "1234", {"17"}, false},
      {"NAVPREV1234:17,23:", "1234", {"17", "23"}, false},
      {"NAVNEXT1234:17,17:", "1234", {"17", "17"}, false},
      {"NAVLAST1234::", "1234", {}, true},
      {"NAVLAST1234::17:", "1234", {}, true},
      {"NAVNEXT1234:17,:", "1234", {"17", ""}, false},
      {"NAVNEXT", "", {}, false},
  };
  for (const Case& c : cases) {
    std::string key;
    Texts ids;
    // Starts as true so that the parser has to write false itself; the throwing case below needs
    // no such start.
    bool saveAll = true;
    cDatasheet::ParseNavCommand(c.command, key, ids, saveAll);
    EXPECT_EQ(key, c.key) << c.command;
    EXPECT_EQ(ids, c.ids) << c.command;
    EXPECT_EQ(saveAll, c.saveAll) << c.command;
  }
  std::string key;
  Texts ids;
  bool saveAll = false;
  EXPECT_THROW(cDatasheet::ParseNavCommand("NAVNEXT1234:17", key, ids, saveAll), ole::AutomationError);
}

TEST_F(DatasheetDocumentsTest, FieldShapesAreFilledByControlType) {
  // What the fill leaves alone is not looked at (nullopt).
  struct Case {
    std::string guid;
    std::string field;
    std::string value;  // "Fsv1"
    std::optional<std::string> unit;  // "Fsu1"
    std::optional<std::int16_t> controlIndex;
    std::optional<std::int16_t> unitIndex;
    std::optional<std::string> checkBox;  // "User._CheckBox"
  } cases[] = {
      {"{M-1}", "Service", "Feed water", {}, {}, {}, {}},
      {"{M-1}", "Kind", "Level", {}, 1, {}, {}},
      {"{M-1}", "Span", "2.5", "bar", {}, 1, {}},
      {"{M-1}", "Range", "30.0", "bar", -1, 1, {}},  // not in the list
      {"{M-1}", "Heated", "as on the form", {}, 1, {}, "1"},  // "TRUE"
      {"{M-1}", "Sealed", "as on the form", {}, 0, {}, "0"},  // no value
      {"{M-2}", "Sealed", "as on the form", {}, 0, {}, "0"},  // "False"
      {"{M-2}", "Kind", "", {}, -1, {}, {}},
  };
  std::string open;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.guid + " " + c.field);
    // The cases are grouped by component, so a datasheet is opened once and closed when the next
    // component comes.
    if (open != c.guid) {
      if (!open.empty()) {
        CloseByUser();
      }
      Open("Meters", c.guid);
      open = c.guid;
    }
    const auto shape = FieldShape(*Shown(), c.field);
    ledgery::CShapeParser parser;
    parser.SetData3(shape->Data3());
    EXPECT_EQ(Part(*shape, "Fsv1").Text(), c.value);
    if (c.unit) {
  EXPECT_EQ(Part(*shape, "Fsu1").Text(), *c.unit);
    }
    if (c.controlIndex) {
  EXPECT_EQ(parser.ControlIndex(), *c.controlIndex);
    }
    if (c.unitIndex) {
  EXPECT_EQ(parser.UnitIndex(), *c.unitIndex);
    }
    if (c.checkBox) {
  EXPECT_EQ(shape->CellByName("User._CheckBox")->Formula(), *c.checkBox);
    }
  }
  // The tag is shown but locked; a required field is marked; the deleted
  // field's shape and page 2 keep the form's texts; every page is in run mode.
  const auto tag = FieldShape(*Shown(), "Tag");
  // The last case left M-2 open, so its tag is expected here.
  EXPECT_EQ(Part(*tag, "Fsv1").Text(), "FT-100");
  EXPECT_EQ(Part(*tag, "Fsv1").CellByName("LockTextEdit")->Formula(), "-1");
  EXPECT_EQ(FieldShape(*Shown(), "Service")->CellByName("User._Required")->Formula(), "-1");
  EXPECT_EQ(Value("Obsolete"), "as on the form");
  const auto& pages = Shown()->PageList();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1]->TopShapes().front()->Text(), "page two");
  for (const auto& each : pages) EXPECT_EQ(each->OwnSheet()->CellByName("User._RunMode")->Formula(), "True");
  EXPECT_EQ(Messages(), Texts{});
}

TEST_F(DatasheetDocumentsTest, ASessionSavesEveryEditAndTheHostClosesIt) {
  Open("Meters", "{M-2}");  // order by tag: M-2, M-3, M-1
  const std::string key = Key();
  const std::string name = Shown()->Name();
  EXPECT_EQ(RunModeDocuments(), Texts{name});
  // A notice reads command, state, tag: 1 for an opening and 3 for a move, then 1 for the first
  // record, 2 for one in the middle, 3 for the last and 4 for the only one.
  EXPECT_EQ(Notices(), Texts{"1 1 FT-100"});

  // One shape listed twice is read once: one row, and the move goes on.
  Type("Service", "Edited 2");
  EXPECT_TRUE(Navigate("NAVNEXT" + key + ":" + Id("Service") + "," + Id("Service") + ":"));
  EXPECT_EQ(Stored("Meters", "{M-2}", "Service"), "Edited 2");
  EXPECT_EQ(Stored("Meters", "{M-2}", "Sealed"), "False");  // not listed, not written
  EXPECT_EQ(Record(key)->CurrentGUID(), "{M-3}");
  EXPECT_EQ(Value("Service"), "");
  EXPECT_EQ(Notices(), Texts{"3 2 FT-200"});
  EXPECT_TRUE(Shown()->IsSaved());

  // "::" saves every field shape, check boxes as True or False.
  Type("Service", "Edited 3");
  FieldShape(*Shown(), "Sealed")->CellByName("User._CheckBox")->SetFormula("1");
  // The lower-case command is accepted too, and the doubled colon asks for all fields without
  // listing them.
  EXPECT_TRUE(Navigate("navlast" + key + "::"));
  EXPECT_EQ(Stored("Meters", "{M-3}", "Service"), "Edited 3");
  EXPECT_EQ(Stored("Meters", "{M-3}", "Sealed"), "True");
  // M-3 had no value for "Heated". Saving all fields writes what the box shows, so an unchecked
  // box is stored as False.
  EXPECT_EQ(Stored("Meters", "{M-3}", "Heated"), "False");
  EXPECT_EQ(Value("Service"), "Feed water");
  EXPECT_EQ(Notices(), Texts{"3 3 FT-300"});

  // Past the end: 8667, the component stays.
  EXPECT_TRUE(Navigate("NAVNEXT" + key));
  EXPECT_EQ(Messages(), Texts{"An error occurred while moving to the next datasheet."});
  ForgetMessages();
  EXPECT_EQ(Record(key)->CurrentGUID(), "{M-1}");
  EXPECT_EQ(Notices(), Texts{});

  // The host closes the window: the core's "NAVCLOS" saves every field and
  // the project drops the document.
  Type("Service", "Edited 1");
  CloseByUser();
  EXPECT_EQ(Stored("Meters", "{M-1}", "Service"), "Edited 1");
  // Not edited, but written along with the rest at closing, from what the shape shows; the value
  // has to come out the same.
  EXPECT_EQ(Stored("Meters", "{M-1}", "Kind"), "Level");
  EXPECT_FALSE(Record(key));
  EXPECT_EQ(RunModeDocuments(), Texts{});
  EXPECT_EQ(project->GetDocType(name), pidDocTypeUnknown);
  // A second close finds no record and does nothing.
  EXPECT_TRUE(Navigate("NAVCLOS" + key));
  EXPECT_EQ(Stored("Meters", "{M-1}", "Service"), "Edited 1");
  EXPECT_EQ(Messages(), Texts{});
}

TEST_F(DatasheetDocumentsTest, MovesReportTheirRecordStates) {
  Open("Pumps", "{P-1}");
  EXPECT_EQ(Notices(), Texts{"1 4 P-1"});
  // With one component, first and last lead back to it; each still counts as a move and sends its
  // notice.
  for (const char* command : {"NAVFIRS", "NAVLAST"}) EXPECT_TRUE(Navigate(command + Key()));
  EXPECT_EQ(Notices(), (Texts{"3 4 P-1", "3 4 P-1"}));
  CloseByUser();

  Open("Meters", "{M-3}");
  EXPECT_EQ(Notices(), Texts{"1 2 FT-200"});
  struct Step {
    std::string command;
    std::string target;
    std::string notice;  // "" for a failed move (8667)
  } steps[] = {
      {"NAVPREV", "", "3 1 FT-100"},   {"NAVPREV", "", ""},         {"NAVLAST", "", "3 3 FT-300"},
      {"NAVFIRS", "", "3 1 FT-100"},   {"NAVGOTO", "{M-3}", "3 2 FT-200"},
      {"NAVGOTO", "{Z-9}", ""},       // not in the order
      {"NAVNEXT" , "", "3 3 FT-300"},
  };
  const std::string key = Key();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.command + " " + step.target);
    // A new cDatasheet for each step: the position is not kept in this object but in the project's
    // record under the window's handle.
    cDatasheet(ContextRef()).NextDatasheet(step.command + key, step.target);
    EXPECT_EQ(Notices(), step.notice.empty() ? Texts{} : Texts{step.notice});
    EXPECT_EQ(Messages(), step.notice.empty() ? Texts{"An error occurred while moving to the next datasheet."}
                                              : Texts{});
    ForgetMessages();
  }
  // A bad list of changed fields: the Part's messages, nothing written.
  Type("Service", "Not saved");
  // One entry is no number and the other names no shape of the document. Either stops the command
  // before anything is saved or moved.
  for (const std::string tail : {":abc:", ":99999:"}) {
    EXPECT_TRUE(Navigate("NAVPREV" + key + tail));
    EXPECT_EQ(Messages().size(), 1u) << tail;
    ForgetMessages();
  }
  EXPECT_TRUE(Navigate("NAVPREV" + key + ":" + Id("Service")));  // no closing ":"
  EXPECT_EQ(Messages(), Texts{"An error occurred while moving to the next datasheet."});
  // The edit typed above was not stored by any of the three failed commands, and the component has
  // not changed.
  EXPECT_EQ(Stored("Meters", "{M-1}", "Service"), "Feed water");
  EXPECT_EQ(Record(key)->CurrentGUID(), "{M-1}");
}

TEST_F(DatasheetDocumentsTest, AFailedSaveKeepsTheComponentAndTheTypedValues) {
  Open("Meters", "{M-2}");
  const std::string key = Key();
  (void)Notices();
  testsupport::RawDatabase raw(Folder() + "Plant.mdb");
  // The database itself refuses the update, so the failure comes from the save and not from the
  // reading of the fields.
  raw.Exec("CREATE TRIGGER Refuse BEFORE UPDATE ON Meters BEGIN SELECT RAISE(ABORT, 'the row is locked'); END");
  Type("Service", "Typed");
  EXPECT_TRUE(Navigate("NAVNEXT" + key + ":" + Id("Service") + ":"));
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages().front().find("the row is locked"), std::string::npos) << Messages().front();
  ForgetMessages();
  // The save comes before the move, so a failed save leaves the component, the typed text and the
  // stored value as they were, and the navigator hears nothing.
  EXPECT_EQ(Record(key)->CurrentGUID(), "{M-2}");
  EXPECT_EQ(Value("Service"), "Typed");
  EXPECT_EQ(Notices(), Texts{});
  EXPECT_EQ(Stored("Meters", "{M-2}", "Service"), "Return");
  // Once the database takes it again, closing saves what was typed.
  raw.Exec("DROP TRIGGER Refuse");
  CloseByUser();
  EXPECT_EQ(Stored("Meters", "{M-2}", "Service"), "Typed");
}

// A record already kept under the new window's handle: the navigation
// record is refused, and the document is closed again.
TEST_F(DatasheetDocumentsTest, ARefusedNavigationRecordClosesTheDocument) {
  // Listens to the host and takes the navigation record's place as soon as the new window is
  // activated, before the opening code adds its own.
  struct Squatter : tavlo::TavloEvents {
    ledgery::cProject* project = nullptr;
    void WindowActivated(const std::shared_ptr<tavlo::TavloWindow>& window) override {
      // The run-mode copy of the form, made from it as from a template.
      if (!window->Document() || window->Document()->PathName().find("Meters.kxt") == std::string::npos) return;
      // A stale record of the same window and component: closing it saves
      // what the document shows, which is what the database holds.
      auto record = std::make_shared<ledgery::cNavBar>();
      record->SetHandleWindow(window->Handle());
      record->SetDSName("Meters");
      record->SetCurrentGUID("{M-2}");
      record->SetObjDocument(window->Document());
      record->SetColGUIDs(std::make_shared<ole::Collection>());
      // Activation may be reported more than once for a window, so the record is added only if its
      // handle has none yet.
      if (!project->GetNavBarData(std::to_string(window->Handle()))) project->AddNavBarData(record);
    }
  };
  auto squatter = std::make_shared<Squatter>();
  squatter->project = project.get();
  const std::uint32_t cookie = host->Advise(squatter);
  Open("Meters", "{M-2}");
  EXPECT_TRUE(host->Unadvise(cookie));
  ASSERT_EQ(Messages().size(), 1u);
  // Compared at the start only; the reason given after the line break is left open.
  EXPECT_EQ(Messages().front().rfind("Unable to open datasheet.\r\n", 0), 0u) << Messages().front();
  for (std::int32_t i = 1; i <= host->Documents()->Count(); ++i)
    EXPECT_EQ(host->Documents()->Item(ole::Variant(i))->PathName().find("Meters.kxt"), std::string::npos);
  EXPECT_EQ(RunModeDocuments(), Texts{});
  EXPECT_EQ(Notices(), Texts{});
}

// The user-interface library's progress object, by its interface: it
// records what the progress display asks and, on a chosen increment, lets the
// user press Cancel or breaks the print copy.
struct ProgressJournal {
  // The journal lives in the test fixture and outlasts the progress object, so the object's last
  // entry can still be read once it is gone.
  Texts calls;
  int cancelAt = 0;                    // the increment after which Cancel is pressed
  std::function<void(int)> onIncrement;  // called with the increment's number
  int increments = 0;
};

class RecordingProgress : public ole::Dispatchable<RecordingProgress>, public IProcessProgress {
 public:
  explicit RecordingProgress(ProgressJournal& journal) : journal_(journal) {}
  // Shows that the printing code let go of the progress object; the tests expect this as the final
  // entry.
  ~RecordingProgress() override { journal_.calls.push_back("released"); }
  bool CreateDlg(const std::string& caption, std::int32_t lower, std::int32_t upper, std::int32_t,
                 bool cancelButton) override {
    // Three components are recorded as "Print Datasheets 0..3 cancel", the last word showing that
    // a Cancel button was asked for.
    journal_.calls.push_back(caption + " " + std::to_string(lower) + ".." + std::to_string(upper) +
                             (cancelButton ? " cancel" : ""));
    return true;
  }
  bool Increment() override {
    // Counted before the callback, so the callback sees 1 for the first increment.
    ++journal_.increments;
    if (journal_.onIncrement) journal_.onIncrement(journal_.increments);
    return true;
  }
  bool SetStatusText(const std::string& text) override {
    journal_.calls.push_back(text);
    return true;
  }
  bool SetWaitCursor(bool) override { return true; }
  bool SetIncrement(std::int32_t) override { return true; }
  // Looks one increment ahead: with cancelAt 1 it answers true from the start, with 0 increments
  // made. A cancelAt of 0 means the user does not cancel.
  bool CancelClicked() override { return journal_.cancelAt > 0 && journal_.increments + 1 >= journal_.cancelAt; }
  bool Terminate() override { return true; }
  std::string TypeName() const override { return "CProcessProgress"; }
  static void BuildDispatchTable(ole::DispatchTable<RecordingProgress>&) {}

 private:
  ProgressJournal& journal_;
};

class DatasheetPrintingTest : public DatasheetDocumentsTest {
 protected:
  void SetUp() override {
    DatasheetDocumentsTest::SetUp();
    // From here on a progress object asked for by class is the recording one. The lambda holds
    // this fixture, so TearDown has to unregister it before the fixture goes.
    ole::ClassRegistry::Instance().Register(
        {"Panely.ProcessProgress.1", kProcessProgressClassId, "CProcessProgress",
         [this] { return std::make_shared<RecordingProgress>(journal); }});
    explorer = host->Windows()->Add("Project Explorer", 0, ole::Variant(), 0, 0, 200, 400);
    // The drawing is made active so that finding the explorer active after printing can only be
    // the result of the printing.
    drawing->Activate();
    host->PrintLog().clear();
    eventsFlag = host->EventsFlag();
  }
  void TearDown() override {
    // The desktop is shared by all tests in the process, so the printer one test took away has to
    // be put back for the next.
    forms::Desktop::Instance().GetPrinter().SetDefault("Headless Printer");
    ole::ClassRegistry::Instance().Unregister(kProcessProgressClassId);
    DatasheetDocumentsTest::TearDown();
  }
  bool Print(const std::string& datasheet) {
    return Execute(KSCmd_PrintDatasheets, DataValue(ole::Variant(datasheet)));
  }
  // The print log: the path, then each record's first page as printed.
  Texts Printed() const {
    Texts pages;
    for (const std::string& record : host->PrintLog()) {
      // Cuts out the part between "; page 1:" and "; page 2:"; adding 2 skips the leading "; " and
      // the length is shortened by the same amount.
      const std::size_t from = record.find("; page 1:");
      pages.push_back(record.substr(from + 2, record.find("; page 2:") - from - 2));
    }
    return pages;
  }
  std::string PrintedPath() const {
    const std::string& record = host->PrintLog().front();
    return record.substr(0, record.find(": "));
  }
  // What printing leaves in place whatever happened in it.
  void ExpectPutRight() {
    EXPECT_EQ(journal.calls.back(), "released");
    EXPECT_EQ(RunModeDocuments(), Texts{});
    for (std::int32_t i = 1; i <= host->Documents()->Count(); ++i)
      EXPECT_EQ(host->Documents()->Item(ole::Variant(i))->PathName().find("Meters.kxt"), std::string::npos);
    Texts explorerCommands;
    for (const auto& received : windows->received)
      if (received.command == KSCmd_HideProjectExplorer || received.command == KSCmd_ShowProjectExplorer)
        explorerCommands.push_back(std::to_string(received.command));
    // The explorer has to get exactly two commands, in this order; a lone first one would mean
    // that printing did not restore it.
    EXPECT_EQ(explorerCommands, (Texts{"38", "75"}));
    EXPECT_EQ(host->ActiveWindow(), explorer);
    // The path is taken from the first log entry, so this is tested only if something was printed:
    // the printed copy must be gone from disk.
    if (!host->PrintLog().empty()) {
  EXPECT_FALSE(fs::exists(PrintedPath())) << PrintedPath();
    }
    EXPECT_EQ(host->EventsFlag(), eventsFlag);
  }

  ProgressJournal journal;
  std::shared_ptr<tavlo::TavloWindow> explorer;
  std::int32_t eventsFlag = 0;
};

TEST_F(DatasheetPrintingTest, EveryComponentPrintsInTagOrderWithItsDisplayValues) {
  EXPECT_TRUE(Print("Meters"));
  const Texts printed = Printed();
  ASSERT_EQ(printed.size(), 3u);
  // Tag order again: the first page is M-2's although M-1 was created first.
  EXPECT_NE(printed[0].find("FT-100"), std::string::npos) << printed[0];
  EXPECT_NE(printed[0].find("Return"), std::string::npos) << printed[0];
  EXPECT_NE(printed[1].find("FT-200"), std::string::npos) << printed[1];
  EXPECT_NE(printed[2].find("FT-300"), std::string::npos) << printed[2];
  EXPECT_NE(printed[2].find("Span | 2.5 | bar"), std::string::npos) << printed[2];
  EXPECT_NE(host->PrintLog().front().find("tiles 1x1, fit"), std::string::npos);
  EXPECT_EQ(journal.calls.front(), "Print Datasheets 0..3 cancel");
  EXPECT_EQ(Messages(), Texts{});
  ExpectPutRight();
  EXPECT_EQ(Stored("Meters", "{M-1}", "Service"), "Feed water");  // printing writes nothing back
}

TEST_F(DatasheetPrintingTest, CancelStopsAfterThePrintUnderWay) {
  // The Cancel is seen after the first component, whose print is finished; the other two are not
  // started, and the cleaning up is the same as after a full run.
  journal.cancelAt = 1;
  EXPECT_TRUE(Print("Meters"));
  EXPECT_EQ(Printed().size(), 1u);
  ExpectPutRight();
}

TEST_F(DatasheetPrintingTest, AFailureMidwayIsShownAndEverythingIsPutRight) {
  // After the first print the copy's "Service" shape loses its value part:
  // the next filling fails.
  journal.onIncrement = [this](int n) {
    // The first print is done by then. The next filling looks for a part that is gone, so one page
    // is printed and the error names "Fsv1".
    if (n == 1) FieldShape(*host->CurrentDocument(), "Service")->SubShapes()->ByKey("Fsv1")->Delete();
  };
  EXPECT_TRUE(Print("Meters"));
  EXPECT_EQ(Printed().size(), 1u);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages().front().find("Fsv1"), std::string::npos) << Messages().front();
  ExpectPutRight();
}

TEST_F(DatasheetPrintingTest, ACategoryPrintsEachOfItsDatasheets) {
  EXPECT_TRUE(Execute(KSCmd_PrintCategoryDatasheets, DataValue(ole::Variant("Test"))));
  const Texts printed = Printed();
  // Both datasheets were made in the category "Test": three pages for Meters and then one for
  // Pumps.
  ASSERT_EQ(printed.size(), 4u);
  EXPECT_NE(printed[3].find("P-1"), std::string::npos) << printed[3];
  Texts dialogs;
  for (const std::string& call : journal.calls)
    if (call.rfind("Print Datasheets", 0) == 0) dialogs.push_back(call);
  // The progress display is created anew for each datasheet, with that datasheet's own number of
  // components as its upper limit.
  EXPECT_EQ(dialogs, (Texts{"Print Datasheets 0..3 cancel", "Print Datasheets 0..1 cancel"}));
  EXPECT_EQ(RunModeDocuments(), Texts{});
}

TEST_F(DatasheetPrintingTest, NoDefaultPrinterPrintsNothing) {
  // An empty name takes the default printer away; TearDown restores it.
  forms::Desktop::Instance().GetPrinter().SetDefault("");
  for (const std::int32_t command : {KSCmd_PrintDatasheets, KSCmd_PrintCategoryDatasheets}) {
    EXPECT_TRUE(Execute(command, DataValue(ole::Variant(command == KSCmd_PrintDatasheets ? "Meters" : "Test"))));
    EXPECT_EQ(Messages(), Texts{"There is no default printer."});
    ForgetMessages();
  }
  EXPECT_EQ(host->PrintLog(), Texts{});
  // The printer is looked for before anything else is begun: no progress object, no command to the
  // explorer and no print, for either command.
  EXPECT_EQ(journal.calls, Texts{});
  EXPECT_EQ(windows->received.size(), 0u);
}

}  // namespace
}  // namespace formbay::test
