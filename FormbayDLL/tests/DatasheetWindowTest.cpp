// The Datasheet Window on the real system: the command client shows it for
// the active drawing window, its grid follows the window's selection and
// the project's fields and values, its edits go to the database one cell at
// a time, and its place is kept in the workspace setting.
//
// The project has three datasheets of its own: Alpha (Insulated, a check
// box; Pressure, stored in kPa and shown in bar; Size, an edit box), Beta
// (Size, a drop-down whose list uses ";"; its tag field not shown) and
// Gamma (no field shown at all).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CorvaDLL/CAppContext.h"
#include "CorvaDLL/CEventSink.h"
#include "CorvaDLL/CUserOptions.h"
#include "Forms/Controls/FlexGrid.h"
#include "Forms/Core/Desktop.h"
#include "FormbayDLL/Grid/cNewGridControl.h"
#include "FormbayDLL/Datasheets/CDatasheetWindow.h"
#include "FormbayDLL/Datasheets/dlgDatasheetWindow.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayFixture.h"
#include "GoldenFile.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/cFieldInfo.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloShapes.h"
#include "Tavlo/TavloWindow.h"
#include "Tavlo/TavloWindows.h"
#include "TestSupport/CoreHost.h"

namespace formbay::test {
namespace {

using namespace corva;
using Texts = std::vector<std::string>;
using ledgery::dsFieldTypes;

class DatasheetWindowTest : public FormbayFixture {
 protected:
  void SetUp() override {
    FormbayFixture::SetUp();
    Context().Factory.DatasheetWindow = [this] { return std::make_shared<CDatasheetWindow>(ContextRef()); };
    for (const char* datasheet : {"Alpha", "Beta", "Gamma"})
      ASSERT_TRUE(project->AddDatasheet(datasheet, "Test"));
    AddField("Alpha", "Insulated", ledgery::dsCheck);
    AddField("Alpha", "Pressure", ledgery::dsEdit, "", true);
    AddField("Alpha", "Size", ledgery::dsEdit);
    AddField("Beta", "Size", ledgery::dsDropdown, "S;M;L");
    AddField("Gamma", "Note", ledgery::dsEdit);
    for (const char* datasheet : {"Beta", "Gamma"}) HideField(datasheet, "Tag");
    HideField("Gamma", "Note");

    window = ActiveDrawing("Unit 1.kxd");
    page = host->ActiveWindow()->Page();
    a1 = Component("Alpha", "{A-1}", {{"Tag", "A-1"}, {"Insulated", "TRUE"}, {"Pressure", "5"}, {"Size", "10"}});
    a2 = Component("Alpha", "{A-2}", {{"Tag", "A-2"}, {"Pressure", "6"}, {"Size", "20"}});
    b1 = Component("Beta", "{B-1}", {{"Size", "M"}});
    g1 = Component("Gamma", "{G-1}", {});
    ghost = Place(ComponentData3(ledgery::pidTypeProcess, "Alpha", "{A-0}", ""), "{A-0}");  // no record
    proxy = Place(ComponentData3(ledgery::pidTypeProxy, "Alpha", "{X-1}", "{A-1}"), "{X-1}");
    orphan = Place(ComponentData3(ledgery::pidTypeProxy, "Alpha", "{X-2}", ""), "{X-2}");
    note = Place(ComponentData3(ledgery::pidTypeAnnotation, "", "{N-1}", ""), "{N-1}");
    RunQueues();
    NewLog();
  }

  void AddField(const std::string& datasheet, const std::string& name, dsFieldTypes type,
                const std::string& list = "", bool pressure = false) {
    auto info = std::make_shared<ledgery::cFieldInfo>();
    info->SetFieldName(name);
    info->SetLabel(name);
    info->SetControlType(type);
    info->SetControlList(list);
    info->SetRequiredField(false);
    if (pressure) {
      info->SetUnitType("Pressure");
      info->SetStoredUnit("kPa");
      info->SetDisplayUnit("bar");
      info->SetPrecision(1);
    }
    ASSERT_TRUE(project->AddField(datasheet, name, info));
  }
  void HideField(const std::string& datasheet, const std::string& name) {
    auto info = project->GetFieldInfo(datasheet, {name}).front()->Duplicate();
    info->SetQuickData(false);
    ASSERT_TRUE(project->UpdateFieldInfo(datasheet, name, info));
  }
  // A component's shape on the page and its record with the values given.
  std::shared_ptr<tavlo::TavloShape> Component(const std::string& datasheet, const std::string& guid,
                                               const std::vector<Texts>& values) {
    ledgery->AddRecord(datasheet, guid, Folder() + "Unit 1.kxd", page->Name(), false);
    for (const Texts& value : values) Write(datasheet, guid, value[0], value[1]);
    return Place(ComponentData3(ledgery::pidTypeProcess, datasheet, guid, ""), guid);
  }
  // A shape with its shape data, named after its GUID, which the drawing
  // model would have given it.
  std::shared_ptr<tavlo::TavloShape> Place(const std::string& data3, const std::string& guid) {
    const auto shape = Shape(page, data3, guid);
    shape->SetGuid(guid);
    return shape;
  }
  void Write(const std::string& datasheet, const std::string& guid, const std::string& field,
             const std::string& value) {
    ole::SafeArray batch = ole::SafeArray::Matrix(1, 1, 1, 3, ole::vtString);
    batch.Set(1, 1, ole::Variant(guid));
    batch.Set(1, 2, ole::Variant(field));
    batch.Set(1, 3, ole::Variant(value));
    ledgery->SetFieldValues(datasheet, batch);
  }
  std::string Stored(const std::string& datasheet, const std::string& guid, const std::string& field) {
    std::string value;
    EXPECT_TRUE(ledgery->GetFieldValue(datasheet, guid, field, value));
    return value;
  }

  // Selects the shapes in the drawing window and tells the command client.
  void Select(const std::vector<std::shared_ptr<tavlo::TavloShape>>& shapes) {
    const auto hostWindow = host->ActiveWindow();
    hostWindow->ClearSelection();
    for (const auto& shape : shapes) hostWindow->SelectShape(shape, tavlo::TavloWindow::kSelectAdd);
    globals->AppContext()->zf_SelectionChanged(hostWindow);
    if (Shown()) formbay->ContextChanged(KSContextSelectionChanged);
  }
  // Shows the Datasheet Window of the drawing window through the command client.
  CDatasheetWindow& Show() {
    EXPECT_TRUE(Execute(KSCmd_ShowDatasheetWindow));
    return *Shown();
  }
  CDatasheetWindowPtr Shown() const { return formbay->DatasheetWindows().Find(window->ID()); }
  dlgDatasheetWindow& Form() { return *Shown()->Form(); }
  forms::FlexGrid& Grid() { return Form().FlexGrid(); }

  // The grid as shown: one line per row, each cell as its text, its cell
  // type and, for drop-downs, its list.
  std::string Dump() {
    if (!Form().ShowTable()) return "No Components Selected\n";
    cNewGridControl& control = Form().GridControl();
    std::string text;
    for (std::int32_t r = 0; r < Grid().Rows(); ++r) {
      for (std::int32_t c = 0; c < Grid().Cols(); ++c) {
        const std::int32_t type = control.GetGridCellType(r, c);
        text += (c ? " | " : "") + ("\"" + Grid().TextMatrix(r, c) + "\" ") + std::to_string(type);
        if (type == cNewGridControl::kDropDown) {
          std::string list;
          for (const std::string& entry : control.GetCellDataList(r, c).Array().ToStrings())
            list += (list.empty() ? "" : ",") + entry;
          text += "[" + list + "]";
        }
      }
      text += "\n";
    }
    return text;
  }
  // The stored placement setting.
  std::string Placement() { return globals->UserOptions()->GetWorkspaceSetting("DatasheetWindow", "<none>"); }

  CDocWindowPtr window;
  std::shared_ptr<tavlo::TavloPage> page;
  std::shared_ptr<tavlo::TavloShape> a1, a2, b1, g1, ghost, proxy, orphan, note;
};

TEST_F(DatasheetWindowTest, EachSelectionGivesItsGrid) {
  struct Case {
    const char* name;
    std::vector<std::shared_ptr<tavlo::TavloShape>> selection;
  };
  const Case cases[] = {
      {"process shapes of two datasheets", {a1, b1, a2}},
      {"a proxy shows its parent", {proxy}},
      {"a proxy and its parent give one column", {a1, proxy}},
      {"a proxy without a parent", {orphan}},
      {"an annotation", {note}},
      {"nothing", {}},
      {"a datasheet that shows no field keeps its column", {g1, a1}},
      {"a component without a record between two with records", {a1, ghost, a2}},
  };
  Show();
  std::string text;
  for (const Case& c : cases) {
    Select(c.selection);
    text += std::string("== ") + c.name + " ==\n" + Dump();
  }
  EXPECT_EQ(text, Golden(text, "DatasheetWindowGrids.txt"));
  EXPECT_EQ(Messages(), Texts{});
  EXPECT_EQ(NewErrors(), std::vector<testsupport::LogEntry>{});
}

TEST_F(DatasheetWindowTest, APasteWritesEachCellOnItsOwnAndTheNoticesShowTheStoredValues) {
  testsupport::RawDatabase raw(Folder() + "Plant.mdb");
  raw.Exec("CREATE TABLE Audit(n INTEGER PRIMARY KEY, what TEXT)");
  raw.Exec("CREATE TRIGGER AuditPressure AFTER UPDATE OF Pressure ON Alpha BEGIN "
           "INSERT INTO Audit(what) VALUES (NEW._RecordID || ' Pressure ' || NEW.Pressure); END");
  raw.Exec("CREATE TRIGGER AuditSize AFTER UPDATE OF Size ON Alpha BEGIN "
           "INSERT INTO Audit(what) VALUES (NEW._RecordID || ' Size ' || NEW.Size); END");
  Show();
  Select({a1, a2});
  // Rows: the tag, Insulated, Pressure, Size; columns 2 and 3.
  // A-2's Size is pasted as it is stored: the database drops that write.
  forms::Desktop::Instance().GetClipboard().SetText("7\t8\r9\t20");
  Grid().UserSelect(2, 2, 2, 2);
  Shown()->DoAcceleratorCommand(4);
  EXPECT_EQ(raw.Rows("SELECT what FROM Audit ORDER BY n"),
            (std::vector<Texts>{{"{A-1} Pressure 700"}, {"{A-2} Pressure 800"}, {"{A-1} Size 9"}}));
  EXPECT_EQ(Grid().TextMatrix(2, 2), "7");  // as typed until the notices come back
  RunQueues();
  EXPECT_EQ(Grid().TextMatrix(2, 2), "7.0");
  EXPECT_EQ(Grid().TextMatrix(2, 3), "8.0");
  EXPECT_EQ(Grid().TextMatrix(3, 2), "9");
  EXPECT_EQ(Messages(), Texts{});
}

TEST_F(DatasheetWindowTest, AWriteTheDatabaseRefusesStopsThePasteAndTheGridShowsWhatIsStored) {
  Show();
  Select({a1, a2});
  {
    testsupport::RawDatabase raw(Folder() + "Plant.mdb");
    raw.Exec("CREATE TRIGGER Refuse BEFORE UPDATE OF Pressure ON Alpha WHEN NEW._RecordID = '{A-2}' "
             "BEGIN SELECT RAISE(ABORT, 'the pressure is locked'); END");
  }
  forms::Desktop::Instance().GetClipboard().SetText("7\t8\r9");
  Grid().UserSelect(2, 2, 2, 2);
  Shown()->DoAcceleratorCommand(4);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("Unable to set field values in the database for DS. Alpha"),
            std::string::npos);
  EXPECT_NE(Messages()[0].find("the pressure is locked"), std::string::npos);
  EXPECT_EQ(MessageBoxes()[0].title, "Kesmar");
  EXPECT_EQ(MessageBoxes()[0].style & 0xF0, 48);
  RunQueues();
  EXPECT_EQ(Stored("Alpha", "{A-1}", "Pressure"), "7.0");
  EXPECT_EQ(Stored("Alpha", "{A-2}", "Pressure"), "6.0");
  EXPECT_EQ(Stored("Alpha", "{A-1}", "Size"), "10");  // nothing written after the failure
  // Every cell shows what the database holds.
  const Texts fields = {"Tag", "Insulated", "Pressure", "Size"};
  for (std::int32_t r = 0; r < 4; ++r)
    for (std::int32_t c = 2; c < 4; ++c)
      EXPECT_EQ(Grid().TextMatrix(r, c), Stored("Alpha", c == 2 ? "{A-1}" : "{A-2}", fields[r]))
          << r << " " << c;
}

// A datasheet whose values cannot be read gives its message; its components'
// cells are grey and empty, none showing a value of the fill before.
TEST_F(DatasheetWindowTest, AReadThatFailsGivesItsMessageAndLeavesNoValueOfTheFillBefore) {
  Show();
  Select({a1, a2});
  ASSERT_EQ(Grid().TextMatrix(2, 2), "5.0");
  testsupport::RawDatabase(Folder() + "Plant.mdb").Exec("DELETE FROM DSUnits WHERE UnitName = 'bar'");
  Execute(KSCmd_RefreshDatasheetWindow);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("Unable to get field values from the database for DS. Alpha"),
            std::string::npos);
  EXPECT_EQ(Grid().TextMatrix(2, 0), "Pressure");
  for (std::int32_t r = 0; r < Grid().Rows(); ++r)
    for (std::int32_t c = 2; c < Grid().Cols(); ++c) {
      EXPECT_EQ(Grid().TextMatrix(r, c), "") << r << "," << c;
      EXPECT_EQ(Form().GridControl().GetGridCellType(r, c), cNewGridControl::kNotEditable) << r << "," << c;
    }
}

TEST_F(DatasheetWindowTest, TheCurrentCellStaysOnItsComponentAndField) {
  Show();
  Select({a1, b1});
  // Rows: the tag, Insulated, Pressure, Size (Alpha's edit box), Size (Beta's drop-down).
  ASSERT_EQ(Grid().TextMatrix(4, 0), "Size");
  Grid().Col(3);
  Grid().Row(4);
  // Beta's rows come first now: the tag, Size (drop-down), Insulated, Pressure, Size.
  Select({b1, a2, a1});
  EXPECT_EQ(std::vector<std::int32_t>({Grid().Row(), Grid().Col()}), std::vector<std::int32_t>({1, 2}));
  Grid().Row(3);  // Pressure on B-1: a grey cell
  Select({a1, b1});
  EXPECT_EQ(std::vector<std::int32_t>({Grid().Row(), Grid().Col()}), std::vector<std::int32_t>({2, 3}));
  Select({a2});  // B-1 is gone
  EXPECT_EQ(std::vector<std::int32_t>({Grid().Row(), Grid().Col()}), std::vector<std::int32_t>({1, 2}));
  // A refresh keeps the cell too.
  Grid().Row(3);
  Execute(KSCmd_RefreshDatasheetWindow);
  EXPECT_EQ(std::vector<std::int32_t>({Grid().Row(), Grid().Col()}), std::vector<std::int32_t>({3, 2}));

  // Notices of components not shown change nothing; a tag notice rewrites the heading.
  const std::string before = Dump();
  Shown()->TagChanged("Alpha", "{A-1}", "Z-9");
  Shown()->DataChanged("Alpha", "{A-1}");
  EXPECT_EQ(Dump(), before);
  Shown()->TagChanged("Alpha", "{A-2}", "Z-9");
  EXPECT_EQ(Grid().TextMatrix(0, 2), "Z-9");
}

TEST_F(DatasheetWindowTest, ThePlaceIsKeptWithoutTheHostsStateBitsAndSizesAbove8000) {
  struct Case {
    const char* name;
    const char* stored;  // before the window is shown; nullptr: none
    std::int32_t width, height, state;  // what the host reports on hiding
    const char* flagsShown;             // the host window's flags when shown, as rect and flags
    const char* kept;
  };
  const Case cases[] = {
      {"no setting opens at the default (the first case)", nullptr, 400, 300, 32, "0 0 360 360 134217760",
       "0 0 400 300 32"},
      {"8000 is kept", "5 6 200 100 1", 8000, 8000, 1, "5 6 200 100 134217729", "5 6 8000 8000 1"},
      {"a width of 8001 takes the stored size", "5 6 200 100 1", 8001, 50, 1,
       "5 6 200 100 134217729", "5 6 200 100 1"},
      {"a height of 8001 takes the stored size", "5 6 200 100 1", 50, 8001, 1,
       "5 6 200 100 134217729", "5 6 200 100 1"},
      {"the host's state bits are not kept", "5 6 200 100 1", 50, 60, 0x7FFF0000 | 0x8000 | 33,
       "5 6 200 100 134217729", "5 6 50 60 805339169"},
      {"fewer than five numbers", "1 2 3 4", 50, 60, 32, "0 0 360 360 134217760", "0 0 50 60 32"},
      {"words", "a b c d e", 50, 60, 32, "0 0 360 360 134217760", "0 0 50 60 32"},
      {"two blanks", "1  2 3 4 5", 50, 60, 32, "0 0 360 360 134217760", "0 0 50 60 32"},
      {"empty", "", 50, 60, 32, "0 0 360 360 134217760", "0 0 50 60 32"},
      {"more than five numbers", "1 2 3 4 5 6", 50, 60, 5, "1 2 3 4 134217733", "1 2 50 60 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.stored) globals->UserOptions()->StoreWorkspaceSetting("DatasheetWindow", c.stored);
    NewLog();
    CDatasheetWindow& shown = Show();
    const auto hostWindow = shown.HostWindow();
    std::int32_t l = 0, t = 0, w = 0, h = 0;
    hostWindow->GetWindowRect(l, t, w, h);
    EXPECT_EQ(std::to_string(l) + " " + std::to_string(t) + " " + std::to_string(w) + " " +
                  std::to_string(h) + " " + std::to_string(hostWindow->Flags()),
              c.flagsShown);
    hostWindow->SetWindowRect(l, t, c.width, c.height);
    hostWindow->WindowState = c.state;
    EXPECT_TRUE(Execute(KSCmd_HideDatasheetWindow));
    EXPECT_EQ(Placement(), c.kept);
    const bool tooLarge = c.width > 8000 || c.height > 8000;
    std::vector<testsupport::LogEntry> expected;
    if (tooLarge)
      expected.push_back({KSLogTypeError, "Bad size from GetWindowRect",
                          "Width = " + std::to_string(c.width) + "\r\nHeight = " + std::to_string(c.height)});
    EXPECT_EQ(NewErrors(), expected);
    EXPECT_TRUE(hostWindow->IsClosed());
    EXPECT_FALSE(Shown());
  }
}

TEST_F(DatasheetWindowTest, TheFormLivesInItsAnchoredWindowAndClosesWithoutACommand) {
  core->EventSink = CEventSink::Create(core);
  auto windowCommands = std::make_shared<testsupport::CommandRecorder>("WindowCommands");
  handler->AddNotificationClient(windowCommands, KSCmdGroup_Window);
  forms::WindowManager& windows = forms::Desktop::Instance().Windows();

  auto datasheetWindow = std::make_shared<CDatasheetWindow>(ContextRef());
  datasheetWindow->ShowWindow(window);
  const auto hostWindow = datasheetWindow->HostWindow();
  EXPECT_EQ(hostWindow->Caption(), "Datasheet Window");
  EXPECT_EQ(hostWindow->Owner(), window->TavloWindow());
  const forms::Hwnd form = datasheetWindow->Form()->hWnd();
  EXPECT_EQ(windows.GetParent(form), hostWindow->Handle());
  EXPECT_EQ(static_cast<std::uint32_t>(windows.GetWindowLong(form, forms::GWL_STYLE)) & forms::WS_CHILD,
            forms::WS_CHILD);
  EXPECT_TRUE(windows.IsWindowVisible(form));
  EXPECT_EQ(forms::Desktop::Instance().FindForm("dlgDatasheetWindow"), datasheetWindow->Form().get());
  // "No Components Selected" until there is a component.
  EXPECT_FALSE(datasheetWindow->Form()->ShowTable());

  datasheetWindow.reset();  // dropped without HideWindow
  EXPECT_TRUE(hostWindow->IsClosed());
  EXPECT_FALSE(windows.IsWindow(form));
  EXPECT_EQ(windowCommands->Of(KSCmd_HideDatasheetWindow).size(), 0u);

  // Closed by the user outside the solution's scopes, the window comes back as the command.
  Show();
  Shown()->HostWindow()->Close();
  EXPECT_EQ(windowCommands->Of(KSCmd_HideDatasheetWindow).size(), 1u);
  EXPECT_FALSE(Shown());
  handler->RemoveNotificationClient(windowCommands);
  core->EventSink.reset();
}

TEST_F(DatasheetWindowTest, EditTagNumberOpensTheTagEditorForTheHeadingsComponent) {
  Show();
  Select({a1, b1});
  doubles.Take();
  driver->OnPopupMenu("dlgDatasheetWindow", "Edit Tag Number");
  Grid().UserClickCell(0, 3, forms::vbRightButton);
  EXPECT_EQ(doubles.Take(), Texts{"CTagEditor.StartTagEditor {B-1} Beta"});
  // A component whose shape is not on the current page: the look-up's error.
  page->Shapes()->Item(ole::Variant("*{A-1}"))->Delete();
  driver->OnPopupMenu("dlgDatasheetWindow", "Edit Tag Number");
  Grid().UserClickCell(0, 2, forms::vbRightButton);
  EXPECT_EQ(doubles.Take(), Texts{});
  EXPECT_EQ(Messages().size(), 1u);
}

}  // namespace
}  // namespace formbay::test
