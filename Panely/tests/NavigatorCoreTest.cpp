// The navigator core on run-mode datasheet windows: its state along
// sequences of window, selection, key and control events; the field
// controls laid over each kind of field shape; the keys the thread hook
// takes from the host; and the control events it acts on.
#include <gtest/gtest.h>

#include <algorithm>

#include "Automation/ClassRegistry.h"
#include "Automation/ScopeGuard.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/CUserOptions.h"
#include "CorvaDLL/KSEnums.h"
#include "Forms/Core/Desktop.h"
#include "Forms/FormsRegistration.h"
#include "Forms/Hosted/FormsCheckBox.h"
#include "Forms/Hosted/FormsComboBox.h"
#include "Forms/Hosted/FormsTextBox.h"
#include "Forms/Windowing/Keyboard.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "NavigatorFixture.h"
#include "Panely/Navigator/NavigatorContext.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShapes.h"
#include "Tavlo/TavloWindow.h"
#include "Tavlo/TavloWindows.h"

namespace panely::test {
namespace {

using Names = std::vector<std::string>;

// The fields of the state machine's datasheet: A, B (with a unit) and D in
// the tab order, C outside it, N a shape that is no field.
std::vector<TestField> StateFields() {
  // TAB therefore runs A, B, D and back to A. C can be reached only by selecting it, and N's type
  // of -1 gives it no controls.
  return {{.name = "A", .value = "1"},
          {.name = "B", .type = dsEditWU, .value = "2"},
          {.name = "C", .tabStop = false, .value = "3"},
          {.name = "D", .value = "4"},
          {.name = "N", .type = -1, .tabStop = false}};
}

class NavigatorCoreTest : public NavigatorFixture {
 protected:
  // The name of a field by its shape ID ("" for none).
  std::string NameOf(std::int16_t id) const {
    // -1 means no field and is kept from matching a name. An ID outside the listed names comes
    // back as "#" and its number, which keeps a failed comparison readable.
    for (const std::string name : {"A", "B", "C", "D", "N"})
      if (id != -1 && Field(name) == id) return name;
    return id == -1 ? "" : "#" + std::to_string(id);
  }
  // Of() reads the list and leaves it in place, unlike Take(), so this can be called at any point
  // of a sequence.
  Names Changed(const std::shared_ptr<tavlo::TavloWindow>& of) const {
    Names names;
    for (const std::int16_t id : Core().ChangedFields().Of(of->Handle()))
      names.push_back(NameOf(id));
    return names;
  }
  // The control shapes on a page.
  int ControlShapes(const std::shared_ptr<tavlo::TavloWindow>& of) const {
    // Only shapes that hold an embedded control have an Object(), so the count is 1 for a plain
    // field with its controls placed and 2 for one with a unit.
    int count = 0;
    for (const auto& shape : of->Page()->Shapes()->List()) count += shape->Object() ? 1 : 0;
    return count;
  }
  bool HookInstalled() const { return Component().Context().hook.Handle() != 0; }
  // Works only while a text box is the value control. The ASSERT ends this helper, not the test
  // that called it.
  void Type(const std::string& text) {
    auto* box = dynamic_cast<forms::FormsTextBox*>(ValueControl().get());
    ASSERT_TRUE(box) << "a text box is placed";
    box->UserType(text);
    Idle();
  }
  void SetKeyOptions(bool tab, bool enter) {
    // WriteUserOptions takes the whole set at once, so the options that are not under test are
    // read and written back as they were.
    const auto options = Component().ProcessGlobals()->UserOptions();
    options->WriteUserOptions(options->User_CompCompSpacing(), options->User_CompCornerSpacing(),
                              options->User_DblClickAction(), tab, enter,
                              options->User_AutoCorrectGlue(), options->User_AutoCorrectCR());
    Idle();
  }
};

// Each case opens a datasheet of its own, plays its steps and then checks four things: the field
// that has the focus, the control shapes on the page, the window's changed fields and the keyboard
// hook. Nothing may carry over from one case to the next.
TEST_F(NavigatorCoreTest, StateAlongSequencesOfEvents) {
  struct Case {
    const char* name;
    std::vector<std::string> steps;  // tab, enter, esc, select:<field>, select:value, none,
                                     // type:<text>, deactivate, activate, close, break:<field>
    std::string current;             // field whose controls are placed, "" none
    int controls;                    // control shapes on the page
    Names changed;                   // the window's changed-field list
    bool hook;                       // the keyboard hook is installed
  };
  // To trace the ordering case: two TABs reach B and typing lists it; A is selected and typed
  // into, giving B, A; the second change of B adds nothing. The focus ends on B, whose unit makes
  // two control shapes.
  const Case cases[] = {
      {"started: nothing focused yet", {}, "", 0, {}, true},
      {"the first TAB focuses the first field of the tab order", {"tab"}, "A", 1, {}, true},
      {"ENTER moves as TAB does; a field with a unit gets two controls",
       {"tab", "enter"},
       "B",
       2,
       {},
       true},
      {"TAB on the last field goes to the first", {"tab", "tab", "tab", "tab"}, "A", 1, {}, true},
      {"ESC before any focus does nothing", {"esc"}, "", 0, {}, true},
      {"ESC leaves the field", {"tab", "esc"}, "", 0, {}, true},
      {"a click on a field outside the tab order places its controls",
       {"select:C"},
       "C",
       1,
       {},
       true},
      {"after a click outside the tab order TAB does not move",
       {"select:C", "tab", "enter"},
       "C",
       1,
       {},
       true},
      {"selecting the value control does not move", {"tab", "select:value"}, "A", 1, {}, true},
      {"selecting the current field itself does not move", {"tab", "select:A"}, "A", 1, {}, true},
      {"clearing the selection removes the controls", {"tab", "select:B", "none"}, "", 0, {}, true},
      {"a shape that is no field is current without controls",
       {"tab", "select:N"},
       "N",
       0,
       {},
       true},
      {"the next move after a shape that is no field removes nothing",
       {"tab", "select:N", "select:D"},
       "D",
       1,
       {},
       true},
      {"typing lists the field once", {"tab", "type:7", "type:8"}, "A", 1, {"A"}, true},
      {"fields are listed in the order first changed",
       {"tab", "tab", "type:5", "select:A", "type:6", "select:B", "type:9"},
       "B",
       2,
       {"B", "A"},
       true},
      {"ESC keeps the typed value listed", {"tab", "type:7", "esc"}, "", 0, {"A"}, true},
      {"deactivation removes controls and hook and keeps the list",
       {"tab", "type:7", "deactivate"},
       "",
       0,
       {"A"},
       false},
      {"coming back starts again and still keeps the list",
       {"tab", "type:7", "deactivate", "activate", "tab", "tab", "type:8"},
       "B",
       2,
       {"A", "B"},
       true},
      {"closing the window drops its list", {"tab", "type:7", "close"}, "", 0, {}, false},
      {"a failure inside a focus move is followed by a working TAB",
       {"break:B", "tab", "tab", "tab"},
       "D",
       1,
       {},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The index of the case makes the name unique: "Pump0", "Pump1" and so on.
    const std::string datasheet = "Pump" + std::to_string(&c - cases);
    // The third argument gives the datasheet a navigation record, which the database needs for
    // unit conversions.
    const auto opened = OpenRunMode(datasheet, StateFields(), true, false);
    ASSERT_TRUE(Core().Started());
    log.Mark();
    // Taken before the steps, so that a wait cursor left behind by a focus move, a failed one
    // included, shows up at the end.
    const std::intptr_t cursor = forms::Desktop::Instance().Windows().GetCursor();
    bool failed = false;
    for (const std::string& step : c.steps) {
      if (step == "tab") {
        Press(forms::VK_TAB);
      } else if (step == "enter") {
        Press(forms::VK_RETURN);
      } else if (step == "esc") {
        Press(forms::VK_ESCAPE);
      } else if (step == "none") {
        Select(nullptr);
      } else if (step == "select:value") {
        // Looks up the value control placed at this moment, so a step that places one has to come
        // first.
        Select(window->Page()->Shapes()->ByNumber(Core().ValueControl()));
      } else if (step.rfind("select:", 0) == 0) {
        // Has to stand after the test for "select:value", which would otherwise be read as a field
        // named "value". The 7 skips "select:".
        Select(FieldShape(step.substr(7)));
      } else if (step.rfind("type:", 0) == 0) {
        Type(step.substr(5));
      } else if (step == "deactivate") {
        ActivateAnother();
      } else if (step == "activate") {
        window->Activate();
        Idle();
      } else if (step == "close") {
        // Kept because the list must be looked up by handle after the window is gone.
        const forms::Hwnd handle = window->Handle();
        window->Document()->Close();
        Idle();
        EXPECT_TRUE(Core().ChangedFields().Of(handle).empty());
        EXPECT_FALSE(HookInstalled());
        EXPECT_FALSE(Core().Started());
        // Leaves only the loop over the steps; the checks for this case are already done here.
        break;
      } else if (step.rfind("break:", 0) == 0) {
        // Placing the controls on B now fails. Of the three TABs that follow, the first focuses A,
        // the second fails on B and the third reaches D, which has one control.
        Sub(step.substr(6), "Fsv1")->Delete();  // the field shape lacks its value area
        failed = true;
      }
    }
    // The checks below need an open window, and the document must not be closed twice. The
    // fixture's reference to the closed window is dropped before the next case.
    if (std::find(c.steps.begin(), c.steps.end(), "close") != c.steps.end()) {
      window.reset();
      continue;
    }
    EXPECT_EQ(NameOf(Core().CurrentField()), c.current);
    EXPECT_EQ(ControlShapes(opened), c.controls);
    EXPECT_EQ(Changed(opened), c.changed);
    EXPECT_EQ(HookInstalled(), c.hook);
    // Holds after the broken move as well: the mark set during a move has to be cleared on the way
    // out of a failure too.
    EXPECT_FALSE(Core().Busy());
    EXPECT_EQ(forms::Desktop::Instance().Windows().GetCursor(), cursor) << "the wait cursor went";
    if (failed) {
      const auto entries = Log();
      // Looks for the entry anywhere in the log, since its place among others does not matter.
      EXPECT_NE(std::find_if(
                    entries.begin(), entries.end(),
                    [](const testsupport::LogEntry& e) {
                      return e.type == corva::KSLogTypeError &&
                             e.text == "The Datasheet Navigator could not move to another field.";
                    }),
                entries.end());
    }
    // Closed before the next case, which must start with its own window only.
    opened->Document()->Close();
    Idle();
  }
}

// A focus move does not touch the document directly but queues commands. The test sets the
// document between the key and the idle moment, so the values read at the end can only come from
// those commands.
TEST_F(NavigatorCoreTest, FocusMovesQueueTheCoreCommands) {
  OpenRunMode("Pump", StateFields(), true, false);
  // Drops the commands that opening the window has caused, leaving those of the one TAB.
  datasheets->received.clear();
  // Goes to the keyboard directly, so that Idle() can be called separately, after the document has
  // been changed.
  forms::Desktop::Instance().Keys().Press(forms::VK_TAB);
  // A placement asks for KSCmd_NotifyNEP, every move for KSCmd_SetDocumentSaved
  // last; both come back at the idle moment and set the document.
  window->Document()->SetControlMode(1);
  window->Document()->SetIsSaved(false);
  Idle();
  // The order counts: with KSCmd_SetDocumentSaved last, the document ends up marked as saved after
  // the placement.
  EXPECT_EQ(datasheets->Numbers(),
            (std::vector<std::int32_t>{corva::KSCmd_NotifyNEP, corva::KSCmd_SetDocumentSaved}));
  EXPECT_EQ(window->Document()->ControlMode(), 0);
  EXPECT_TRUE(window->Document()->IsSaved());
}

// The lists are kept by window handle. Reading, taking or closing one window must leave the list
// of the other alone, and closing an inactive window must not disturb the focus in the active one.
TEST_F(NavigatorCoreTest, ChangesOfTwoWindowsStayApart) {
  const auto pump = OpenRunMode("Pump", StateFields(), true, false);
  Press(forms::VK_TAB);
  Type("11");
  // Read now, because Field() looks in the fixture's current window and means Tank once that is
  // open.
  const std::int16_t pumpA = Field("A");
  const auto tank = OpenRunMode("Tank", StateFields(), true, false);  // Pump is deactivated
  Press(forms::VK_TAB);
  Press(forms::VK_TAB);
  Type("22");
  EXPECT_EQ(Core().ChangedFields().Of(pump->Handle()), (std::vector<std::int16_t>{pumpA}));
  EXPECT_EQ(Core().ChangedFields().Of(tank->Handle()), (std::vector<std::int16_t>{Field("B")}));
  // Take() returns the list and empties it, for this window only; Tank's entry is still there two
  // lines down.
  EXPECT_EQ(Core().ChangedFields().Take(pump->Handle()), (std::vector<std::int16_t>{pumpA}));
  EXPECT_TRUE(Core().ChangedFields().Of(pump->Handle()).empty());
  EXPECT_EQ(Core().ChangedFields().Of(tank->Handle()).size(), 1u);
  // Closing the other window leaves Tank's field and list as they are.
  const std::int16_t current = Core().CurrentField();
  // Pump is not the active window at this point, so the navigator must go on running for Tank.
  pump->Document()->Close();
  Idle();
  EXPECT_TRUE(Core().Started());
  EXPECT_EQ(Core().CurrentField(), current);
  EXPECT_TRUE(ValueControl());
  EXPECT_EQ(Core().ChangedFields().Of(tank->Handle()).size(), 1u);
  // The move goes from B to D, past C, which shows that the place in the tab order was kept too.
  Press(forms::VK_TAB);
  EXPECT_EQ(Core().CurrentField(), Field("D"));
}

// A picked unit changes value and unit together or not at all. With the conversion, 10 m becomes
// 10 * 3.2808 = 32.81 ft at index 1. When it is refused, text, unit and both indexes go back to
// 10, m and 0.
TEST_F(NavigatorCoreTest, AUnitChangeKeepsValueAndUnitTogether) {
  struct Case {
    const char* name;
    bool navigationRecord;   // without one the database refuses the unit
    std::string value;       // in the field shape and the value control after the pick
    std::string unit;        // "Fsu1"
    std::int16_t unitIndex;  // in the shape data and the unit list
  };
  const Case cases[] = {
      {"the database converts", true, "32.81", "ft", 1},
      {"the database refuses: nothing of the change is kept", false, "10", "m", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string datasheet = c.navigationRecord ? "Pipe" : "Duct";
    OpenRunMode(datasheet, {{.name = "L", .type = dsEditWU, .value = "10"}}, c.navigationRecord,
                false);
    Press(forms::VK_TAB);
    auto* units = dynamic_cast<forms::FormsComboBox*>(UnitControl().get());
    ASSERT_TRUE(units);
    // The whole data string is kept, so the refused case can show that nothing in it has changed,
    // not only the index.
    const std::string before = FieldShape("L")->Data3();
    // Picks by position counted from 0: 0 is "m" and 1 is "ft".
    units->UserPick(std::int16_t{1});
    Idle();

    // The new state lives in several places: the value area, the value control, the unit area, the
    // unit list and the shape data. Any of them left behind would show a value with the wrong
    // unit.
    EXPECT_EQ(Sub("L", "Fsv1")->Text(), c.value);
    EXPECT_EQ(dynamic_cast<forms::FormsTextBox*>(ValueControl().get())->Text(), c.value);
    EXPECT_EQ(Sub("L", "Fsu1")->Text(), c.unit);
    EXPECT_EQ(units->ListIndex(), c.unitIndex);
    ledgery::CShapeParser parser;
    parser.SetData3(FieldShape("L")->Data3());
    EXPECT_EQ(parser.UnitIndex(), c.unitIndex);
    if (!c.navigationRecord) {
      EXPECT_EQ(FieldShape("L")->Data3(), before);
    }
    // A unit change is the database's: the field is not listed.
    EXPECT_TRUE(Core().ChangedFields().Of(window->Handle()).empty());
    window->Document()->Close();
    Idle();
  }
}

// Each case places the controls on a single field and compares them with a one-line description.
// The last part checks where the control shapes lie.
TEST_F(NavigatorCoreTest, FieldControlsOverEachKindOfField) {
  struct Case {
    const char* name;
    TestField field;
    std::string value;  // the value control, as the control describes itself
    std::string unit;   // the unit control, "" for none
  };
  // Two separators in a row enclose an empty item, which the list drops. "high" is therefore at
  // index 1 and not 2, and controlIndex 1 selects it.
  const std::string list = std::string("low") + '\x03' + '\x03' + "high";
  // Details that are easy to break: a text box of height 2 is multi-line only without a unit; the
  // read-only rule is for "Tag" and not "tag"; horzAlign 1 becomes align=2; and controlIndex 5
  // gives a check box value of 1. Each control must report one event sink.
  const Case cases[] = {
      {"a text box",
       {.name = "A", .value = "12", .horzAlign = 1},
       "Forms.TextBox.1 text=\"12\" font=Arial 10 sinks=1 align=2 single",
       ""},
      {"a tall text box is multi-line",
       {.name = "A", .value = "12", .height = 2},
       "Forms.TextBox.1 text=\"12\" font=Arial 10 sinks=1 align=1 multi",
       ""},
      {"a tall text box with a unit is not",
       {.name = "A", .type = dsEditWU, .value = "12", .height = 2},
       "Forms.TextBox.1 text=\"12\" font=Arial 10 sinks=1 align=1 single",
       "Forms.ComboBox.1 text=\"m\" index=0 items=[\"m\", \"ft\"] font=Arial 8 sinks=1"},
      {"the field Tag is read-only",
       {.name = "Tag", .value = "P-1"},
       "Forms.TextBox.1 text=\"P-1\" font=Arial 10 locked sinks=1 align=1 single",
       ""},
      {"a field tag is editable",
       {.name = "tag", .value = "x"},
       "Forms.TextBox.1 text=\"x\" font=Arial 10 sinks=1 align=1 single",
       ""},
      {"a value list without empty items",
       {.name = "A", .type = dsDropdown, .list = list, .controlIndex = 1},
       "Forms.ComboBox.1 text=\"high\" index=1 items=[\"low\", \"high\"] font=Arial 10 sinks=1",
       ""},
      {"a value list with a unit",
       {.name = "A", .type = dsDropdownWU, .list = list, .unitIndex = 1},
       "Forms.ComboBox.1 text=\"low\" index=0 items=[\"low\", \"high\"] font=Arial 10 sinks=1",
       "Forms.ComboBox.1 text=\"ft\" index=1 items=[\"m\", \"ft\"] font=Arial 8 sinks=1"},
      {"ControlIndex 5 ticks the box",
       {.name = "A", .type = dsCheck, .controlIndex = 5},
       "Forms.CheckBox.1 value=1 font=Arial 10 sinks=1",
       ""},
      {"a clear check box with a unit",
       {.name = "A", .type = dsCheckWU},
       "Forms.CheckBox.1 value=0 font=Arial 10 sinks=1",
       "Forms.ComboBox.1 text=\"m\" index=0 items=[\"m\", \"ft\"] font=Arial 8 sinks=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string datasheet = "Form" + std::to_string(&c - cases);
    OpenRunMode(datasheet, {c.field}, true, false);
    // Selecting the field places its controls without going through the tab order.
    Select(FieldShape(c.field.name));
    ASSERT_TRUE(ValueControl());
    // Asked through the control's dispatch interface. Alignment and line mode are added only for
    // text boxes, which is why the other expected texts lack them.
    std::string value = ole::CallMethod(ValueControl(), "Describe").ToText();
    if (auto* box = dynamic_cast<forms::FormsTextBox*>(ValueControl().get()))
      value +=
          " align=" + std::to_string(box->TextAlign()) + (box->MultiLine() ? " multi" : " single");
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(UnitControl() ? ole::CallMethod(UnitControl(), "Describe").ToText() : "", c.unit);
    if (c.field.type == dsEdit) {
      // The text height is measured by the formula left in the field shape.
      EXPECT_EQ(FieldShape(c.field.name)->CellByName("TxtHeight")->Formula(),
                "TEXTHEIGHT(TheText,TxtWidth)");
    }
    // A cast of a null pointer gives null, so a missing unit control is skipped just like a value
    // control that is no combo box.
    for (auto* combo : {dynamic_cast<forms::FormsComboBox*>(ValueControl().get()),
                        dynamic_cast<forms::FormsComboBox*>(UnitControl().get())})
      if (combo) {
        // This style lets the user pick from the list but not type a value of his own.
        EXPECT_EQ(combo->Style(), forms::FormsComboBox::kStyleDropDownList);
        EXPECT_EQ(combo->SpecialEffect(), 0);
        EXPECT_EQ(combo->BorderStyle(), 1);
      }
    // The value control lies over "Fsv1", the unit control half its size off "Fsu1".
    const auto field = FieldShape(c.field.name);
    const auto control = window->Page()->Shapes()->ByNumber(Core().ValueControl());
    const auto sub = Sub(c.field.name, "Fsv1");
    // The value area's pin is given inside the field shape, the control's on the page. With a
    // field pin of 5, a local pin of 2 and an area pin of 1, the control belongs at 5 - 2 + 1 = 4.
    EXPECT_DOUBLE_EQ(
        control->CellNumber("PinX"),
        field->CellNumber("PinX") - field->CellNumber("LocPinX") + sub->CellNumber("PinX"));
    EXPECT_DOUBLE_EQ(control->CellNumber("Width"), sub->CellNumber("Width"));
    // With these two cells set, the user gets no resize handles on the control shape and cannot
    // type text into it.
    EXPECT_EQ(control->CellNumber("NoObjHandles"), 1);
    EXPECT_EQ(control->CellNumber("LockTextEdit"), 1);
    if (UnitControl()) {
      const auto unitShape = window->Page()->Shapes()->ByNumber(Core().UnitControl());
      const auto unitSub = Sub(c.field.name, "Fsu1");
      // The same conversion from field to page, plus half the area's height: for an area 0.2 high
      // the pin lies 0.1 above the area's own pin.
      EXPECT_DOUBLE_EQ(unitShape->CellNumber("PinY"),
                       field->CellNumber("PinY") - field->CellNumber("LocPinY") +
                           unitSub->CellNumber("PinY") + unitSub->CellNumber("Height") * 0.5);
    }
    window->Document()->Close();
    Idle();
  }
}

// Locking concerns changes by the user only: the list still holds both units, so the current one
// can be shown.
TEST_F(NavigatorCoreTest, TheProjectSettingLocksTheUnitList) {
  // The third value is the one under test; the other two are written back as they were. It is set
  // before the window opens, so it is in force when the controls are placed.
  project->WriteProjectSettings(project->IntelligentTagsOn(), project->ReuseTags(), false);
  Idle();
  OpenRunMode("Pump", {{.name = "L", .type = dsEditWU, .value = "1"}}, true, false);
  Press(forms::VK_TAB);
  auto* units = dynamic_cast<forms::FormsComboBox*>(UnitControl().get());
  ASSERT_TRUE(units);
  EXPECT_TRUE(units->Locked());
  EXPECT_EQ(units->Items(), (std::vector<std::string>{"m", "ft"}));
}

// The value control is finished first. The unit control's shape is then created, and only
// afterwards does the missing unit area make the move fail, so the page holds a control that was
// not fully placed.
TEST_F(NavigatorCoreTest, AFieldLackingItsUnitAreaFailsAfterItsValueControl) {
  OpenRunMode("Pump", {{.name = "L", .type = dsEditWU, .value = "1", .unitShape = false}}, true,
              false);
  log.Mark();
  Press(forms::VK_TAB);
  EXPECT_TRUE(ValueControl()) << "the value control was placed";
  // The last shape on the page is the one just created. The core must have its ID already, because
  // the clean-up finds it by that ID.
  EXPECT_EQ(Core().UnitControl(), window->Page()->Shapes()->List().back()->Number())
      << "the unit control keeps its ID until the field's controls go";
  const Names texts = LogTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(),
                      "The Datasheet Navigator could not move to another field."),
            texts.end());
  Press(forms::VK_ESCAPE);
  // ESC must remove both control shapes, the one from the failed placement included, so none with
  // an embedded object is left.
  for (const auto& shape : window->Page()->Shapes()->List()) EXPECT_FALSE(shape->Object());
}

// A pick in a list and a tick in a check box both end up in the shape data as ControlIndex. The
// list also writes its text into the value area, and the check box sets the field's own cell when
// there is one.
TEST_F(NavigatorCoreTest, ChangesOfEachControlAreWrittenIntoTheFieldShape) {
  OpenRunMode("Pump",
              {{.name = "V", .type = dsDropdown, .list = std::string("a\x03") + "b"},
               {.name = "K", .type = dsCheck, .checkCell = true}},
              true, false);
  Press(forms::VK_TAB);
  // Position 1 of the list "a", "b" is "b".
  dynamic_cast<forms::FormsComboBox*>(ValueControl().get())->UserPick(std::int16_t{1});
  Idle();
  EXPECT_EQ(Sub("V", "Fsv1")->Text(), "b");
  ledgery::CShapeParser parser;
  parser.SetData3(FieldShape("V")->Data3());
  EXPECT_EQ(parser.ControlIndex(), 1);
  Press(forms::VK_TAB);
  // The box starts clear, so one toggle ticks it and both the index and the cell become 1.
  dynamic_cast<forms::FormsCheckBox*>(ValueControl().get())->UserToggle();
  Idle();
  parser.SetData3(FieldShape("K")->Data3());
  EXPECT_EQ(parser.ControlIndex(), 1);
  EXPECT_EQ(FieldShape("K")->CellNumber("User._CheckBox"), 1);
  // Both fields are listed, in the order in which they were changed.
  EXPECT_EQ(Core().ChangedFields().Of(window->Handle()),
            (std::vector<std::int16_t>{Field("V"), Field("K")}));
}

// Only the change event makes the core read the control and write the field. The test fires other
// events by hand, then the change itself, and lastly checks that the connection is ended.
TEST_F(NavigatorCoreTest, ControlEventsOtherThanChangeAreIgnored) {
  OpenRunMode("Pump", {{.name = "A", .value = "1"}}, true, false);
  Press(forms::VK_TAB);
  // The box and its connection point are plain pointers into this object, so this reference has to
  // live until the last check.
  const ole::DispatchPtr control = ValueControl();  // kept after its shape goes
  auto* box = dynamic_cast<forms::FormsTextBox*>(control.get());
  ASSERT_TRUE(box);
  ole::ConnectionPoint* point = box->FindConnectionPoint(forms::FormsTextBox::kEventsId);
  // Without a joined sink the events below would reach nobody, and the check that they are ignored
  // would prove nothing.
  ASSERT_EQ(point->SinkCount(), 1u);
  box->Text("typed by code");  // raises nothing
  point->Fire(1, {});          // an event other than the change
  point->Fire(7, {});
  Idle();
  // The shape still has its first text, so neither setting the text by code nor events 1 and 7
  // have written anything.
  EXPECT_EQ(Sub("A", "Fsv1")->Text(), "1");
  EXPECT_TRUE(Core().ChangedFields().Of(window->Handle()).empty());
  // Carries no arguments: the text now in the box is read from the control. It is in the shape as
  // soon as Fire returns, without an idle moment.
  point->Fire(forms::kHostedChangeEvent, {});
  EXPECT_EQ(Sub("A", "Fsv1")->Text(), "typed by code");
  Press(forms::VK_ESCAPE);
  EXPECT_EQ(point->SinkCount(), 0u) << "the sink left with the control";
}

// A text box whose events cannot be joined: it names no connection point.
class UnjoinableTextBox : public forms::FormsTextBox {
 public:
  ole::ConnectionPoint* FindConnectionPoint(std::string_view) override { return nullptr; }
};

// If the control's events cannot be joined, the control is placed all the same but its changes go
// unnoticed. That is no error: focus moves still work and nothing of error type is logged.
TEST_F(NavigatorCoreTest, AControlThatCannotBeJoinedReportsNoChanges) {
  // Registered under the text box's own ProgID, so the navigator creates this class without
  // knowing the difference.
  ole::ClassRegistry::Instance().Register({std::string(forms::FormsTextBox::kProgId), "",
                                           "Text box without events",
                                           [] { return std::make_shared<UnjoinableTextBox>(); }});
  // The class registry is shared by the whole process. The usual classes come back even if an
  // ASSERT ends the test early, so later tests get a normal text box.
  const ole::ScopeExit restore([] { forms::RegisterClasses(ole::ClassRegistry::Instance()); });
  OpenRunMode("Pump", {{.name = "A", .value = "1"}, {.name = "B", .value = "2"}}, true, false);
  log.Mark();
  Press(forms::VK_TAB);
  ASSERT_TRUE(ValueControl()) << "the placement goes on";
  EXPECT_FALSE(Core().ValueSinkAdvised());
  dynamic_cast<forms::FormsTextBox*>(ValueControl().get())->UserType("typed");
  Idle();
  // What was typed stays in the control; the field shape keeps "1", and the list of changed fields
  // checked below stays empty.
  EXPECT_EQ(Sub("A", "Fsv1")->Text(), "1");
  Press(forms::VK_TAB);  // removing the controls disconnects nothing
  EXPECT_EQ(Core().CurrentField(), Field("B"));
  EXPECT_TRUE(Core().ChangedFields().Of(window->Handle()).empty());
  for (const testsupport::LogEntry& entry : Log()) EXPECT_NE(entry.type, corva::KSLogTypeError);
}

// Checks for each key sequence both where the focus ends and what is left for the host. A key the
// hook takes must be missing from the host's record; one it lets through must move nothing.
TEST_F(NavigatorCoreTest, KeysThroughTheKeyboardPath) {
  struct Case {
    const char* name;
    bool tabOn, enterOn;
    std::function<void(forms::Keyboard&)> keys;
    std::string current;  // the field focused afterwards
    Names host;           // what reached the host
  };
  // The host's record gives the virtual key code in decimal: 9 is TAB, 13 is ENTER and 16 is
  // Shift.
  const Case cases[] = {
      {"ENTER off reaches the host and moves nothing",
       true,
       false,
       [](forms::Keyboard& k) { k.Press(forms::VK_RETURN); },
       "",
       {"13 down", "13 up"}},
      {"ENTER on moves and is taken",
       true,
       true,
       [](forms::Keyboard& k) { k.Press(forms::VK_RETURN); },
       "A",
       {}},
      {"a held ENTER moves once",
       true,
       true,
       [](forms::Keyboard& k) {
         // Key-downs without a release are what a held key produces. Were each of the four to
         // move, the focus would go A, B, A, B; ending on A shows that only the first one counted.
         for (int n = 0; n < 4; ++n) k.KeyDown(forms::VK_RETURN);
         k.KeyUp(forms::VK_RETURN);
       },
       "A",
       {}},
      {"Shift+ENTER reaches the host, its release does not",
       true,
       true,
       [](forms::Keyboard& k) {
         k.KeyDown(forms::VK_SHIFT);
         k.KeyDown(forms::VK_SHIFT);  // held long enough to repeat
         // With Shift down, the press is passed on and the focus does not move. The release of
         // ENTER is taken all the same, so the host's record has "13 down" without "13 up".
         k.KeyDown(forms::VK_RETURN);
         k.KeyUp(forms::VK_RETURN);
         k.KeyUp(forms::VK_SHIFT);
       },
       "",
       {"16 down", "16 down", "13 down", "16 up"}},
      {"TAB moves and is taken",
       true,
       true,
       [](forms::Keyboard& k) { k.Press(forms::VK_TAB); },
       "A",
       {}},
      {"TAB twice moves twice",
       true,
       true,
       [](forms::Keyboard& k) {
         // Both presses come before any idle moment, so the second must move on from A although
         // the first one's queued commands have not run yet.
         k.Press(forms::VK_TAB);
         k.Press(forms::VK_TAB);
       },
       "B",
       {}},
      {"ESC is taken with both options off",
       false,
       false,
       [](forms::Keyboard& k) {
         // With its option off, TAB goes to the host and focuses nothing. ESC has no option of its
         // own and is taken even though there is no field to leave.
         k.Press(forms::VK_TAB);
         k.Press(forms::VK_ESCAPE);
       },
       "",
       {"9 down", "9 up"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the datasheet opens, so the options are in force by the time the keys come.
    SetKeyOptions(c.tabOn, c.enterOn);
    OpenRunMode("Keys" + std::to_string(&c - cases),
                {{.name = "A", .value = "1"}, {.name = "B", .value = "2"}}, true, false);
    // Drops anything recorded while the window was opening, so only the keys of this case are
    // compared.
    keysReceived.clear();
    c.keys(forms::Desktop::Instance().Keys());
    Idle();
    const std::int16_t current = Core().CurrentField();
    // An ID that is neither A nor B gives "?", which matches no expected value and so fails the
    // case.
    EXPECT_EQ(current == -1           ? ""
              : current == Field("A") ? "A"
              : current == Field("B") ? "B"
                                      : "?",
              c.current);
    EXPECT_EQ(keysReceived, c.host);
    window->Document()->Close();
    Idle();
  }
}

}  // namespace
}  // namespace panely::test
