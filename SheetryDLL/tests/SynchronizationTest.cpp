// Shapes and their component records kept in step, on stencil shapes and
// the real project database: custom properties checked by their type, the
// first synchronization of a dropped shape and the later ones, typed tags,
// the component notices, a drawing's records added to the project, the
// selection marks, and the project information shown on sheet formats.
#include <gtest/gtest.h>

#include "Automation/ClassRegistry.h"
#include "Automation/Collection.h"
#include "CorvaDLL/CAppContext.h"
#include "CorvaDLL/CUserOptions.h"
#include "CorvaDLL/IProcessProgress.h"
#include "CorvaDLL/KSEnums.h"
#include "CorvaDLL/mDialogGlobals.h"
#include "Forms/Drivers/ScriptedDriver.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "SheetryDLL/Model/CPIDShapes.h"
#include "SheetryDLL/Model/ShapeSynchronization.h"
#include "StencilDrawing.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloShapes.h"
#include "Tavlo/TavloUserActions.h"
#include "Tavlo/TavloWindow.h"
#include "TestSupport/CommandRecorder.h"
#include "TestSupport/RawDatabase.h"

namespace sheetry::test {
namespace {

// Drives shapes, the project database and the command handler together, then compares the places
// where one component is kept: its record, the shape's cells and text, and the model object. A
// value written with SetValue reaches the shape through a queued notice, so tests call RunQueues
// before reading the shape. Commands sent through Execute change the record or the model directly,
// though some leave the shape's text to the queue. Message boxes are gathered, and ForgetMessages
// drops earlier ones before the step being measured. Two derived fixtures add a recorded progress
// display and title-block fields.
class SynchronizationTest : public StencilDrawingFixture {
 protected:
  CPIDShapes& Shapes() const { return Context().Shapes(); }
  // Returns the stored formula and not its result, so a text comes back with its own quotes: a
  // size of 65 taken from the record reads "65" with the quotes included.
  static std::string Formula(const CPIDShapePtr& shape, const std::string& cell) {
    return shape->TavloShape()->CellByName(cell)->Formula();
  }
  // A valve dropped while working, as a drop makes it: its record is added
  // and the database's notice has run, so its tag is its text.
  CPIDShapePtr DroppedValve(double x, double y) {
    auto valve = Valve(x, y);
    RunQueues();
    return valve;
  }
  // The first six options are fixed and the last one follows the argument. The typed-tag test
  // depends on it: when on, a line break at the end of a typed tag is cut.
  void SetAutoCorrect(bool on) {
    globals->UserOptions()->WriteUserOptions(0.125, 0.125, 0, true, true, true, on);
  }
  // Sends a component notice as the database posts it.
  bool Notice(std::int32_t command, const std::vector<std::string>& elements) {
    // The elements travel as one string array and no object is passed, so the shape is found by
    // the GUID at index 2.
    return Execute(command, nullptr, ole::Variant(ole::SafeArray::OfStrings(elements)));
  }
};

TEST_F(SynchronizationTest, APropertyTakesOnlyAValueOfItsType) {
  auto valve = Valve(3, 3);
  // This local reference hides the fixture's member of the same name; below it means the valve's
  // shape.
  auto& host = *valve->TavloShape();
  // Decimal comma and grouping dot. Here "1.500,0" is a well-formed number, while "1.5,0" has a
  // group of one digit and is refused.
  ole::Locale comma{1031, ",", ".", ";"};
  // The default locale with another date order, so "27.12.2026" goes from refused to accepted
  // through the pattern alone.
  ole::Locale dotted;
  dotted.shortDatePattern = "dd.MM.yyyy";
  // Type and format are cell formulas, which is why a format text carries its own inner quotes.
  // The value is the plain text handed to the call.
  struct Case {
    const char* type;
    const char* format;
    const char* value;
    bool written;
    // Null keeps the locale the test already runs under.
    const ole::Locale* locale = nullptr;
  };
  // Type 1 takes an entry of the semicolon list with matching case, so "A" passes while "a" and
  // "D" do not. Type 3 takes "true", "False" and "0" but not "yes". Types 0 and 4 take free text,
  // and type 9 refuses the value tried.
  const Case cases[] = {
      {"1", "\"A;B;C\"", "A", true},
      {"1", "\"A;B;C\"", "D", false},
      {"1", "\"A;B;C\"", "a", false},
      {"1", "\"\"", "A", false},
      {"2", "\"0\"", "2.5", true},
      {"2", "\"0\"", "1.5,0", false},
      {"2", "\"0\"", "1.5,0", false, &comma},  // "." groups three digits only
      {"2", "\"0\"", "1.500,0", true, &comma},
      {"2", "\"0\"", "2.5.1", false},
      {"2", "\"0\"", "12 mm", false, &comma},
      {"3", "\"\"", "true", true},
      {"3", "\"\"", "False", true},
      {"3", "\"\"", "0", true},
      {"3", "\"\"", "yes", false},
      {"5", "\"\"", "2026-12-27", true},
      {"5", "\"\"", "12/27/2026", true},
      {"5", "\"\"", "27.12.2026", false},
      {"5", "\"\"", "27.12.2026", true, &dotted},
      {"5", "\"\"", "someday", false},
      {"9", "\"\"", "anything", false},
      {"0", "\"\"", "say \"hi\"", true},
      {"4", "\"\"", "]; DROP TABLE Valves; --", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.value);
    // Lives for one round, so a case's locale is gone before the next case starts.
    std::optional<ole::LocaleScope> scope;
    if (c.locale) scope.emplace(*c.locale);
    // Type and format must be in place before the call, because the value is checked against them.
    host.CellByName("Prop.Size.Type")->SetFormula(c.type);
    host.CellByName("Prop.Size.Format")->SetFormula(c.format);
    // A known starting value makes a refusal visible: the cell must still hold it afterwards.
    host.CellByName("Prop.Size")->SetFormula("\"before\"");
    Context().Synchronization().SetCustomPropertyValue(host, "Size", c.value);
    std::string quoted = "\"";
    // A quote inside a formula text is doubled, so the value say "hi" is expected as "say ""hi""".
    for (const char* p = c.value; *p; ++p) quoted += *p == '"' ? std::string("\"\"") : std::string(1, *p);
    quoted += "\"";
    // An accepted value is stored as a quoted text whatever its type, so 2.5 becomes "2.5" in
    // quotes and not a bare number.
    EXPECT_EQ(host.CellByName("Prop.Size")->Formula(), c.written ? quoted : "\"before\"");
  }
  // A property the shape lacks is skipped without a word.
  Context().Synchronization().SetCustomPropertyValue(host, "Nothing", "x");
  // No message was cleared during the loop, so this also proves that the refused values above were
  // silent.
  EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(SynchronizationTest, TheFirstSynchronizationFillsTheRecordLaterOnesTheShape) {
  auto valve = Valve(3, 3);
  // Set before the first synchronization, while the shape is still the source, so 80 must reach
  // the record.
  valve->TavloShape()->CellByName("Prop.Size")->SetFormula("80");
  // The flag stays set until the notice of the added record is handled. That run copies from shape
  // to record and clears the flag; from then on the record is the source.
  ASSERT_TRUE(valve->StatusInitialize());
  RunQueues();  // the notice of the added record
  EXPECT_FALSE(valve->StatusInitialize());
  EXPECT_EQ(Value("Valves", valve, "Size"), "80");
  EXPECT_EQ(Value("Valves", valve, "Valve Type"), "GV");
  EXPECT_EQ(valve->TavloShape()->Text(), Value("Valves", valve, "Tag"));
  EXPECT_TRUE(valve->LockText());

  // The record's values go into the shape; one its property refuses stays out.
  SetValue("Valves", valve, "Size", "65");
  SetValue("Valves", valve, "Valve Type", "BV");
  RunQueues();
  EXPECT_EQ(Formula(valve, "Prop.Size"), "\"65\"");
  EXPECT_EQ(Formula(valve, "Prop.ValveType"), "\"BV\"");
  // The property does not accept ZZ, so the shape keeps BV from the step before. The check of Size
  // shows that the refusal leaves the record's other value alone.
  SetValue("Valves", valve, "Valve Type", "ZZ");
  RunQueues();
  EXPECT_EQ(Formula(valve, "Prop.ValveType"), "\"BV\"");
  EXPECT_EQ(Value("Valves", valve, "Size"), "65");

  // A property edited in the shape reaches the record (the event sink's command 77).
  valve->TavloShape()->CellByName("Prop.Size")->SetFormula("100");
  // Here the shape is the source again. The record is read without running the queues, so the
  // command has to write before it returns.
  ASSERT_TRUE(Execute(corva::KSCmd_SynchronizeDatabase, valve->TavloShape()));
  EXPECT_EQ(Value("Valves", valve, "Size"), "100");
  // Not from a shape whose category is unknown to the project.
  ledgery::CShapeParser parser;
  // The string is read, changed in one part and written back, so the GUID and the other parts stay
  // valid and the category is the sole reason for the skip.
  parser.SetData3(valve->TavloShape()->Data3());
  parser.SetCategoryName("Unknown");
  valve->TavloShape()->SetData3(parser.Data3());
  valve->TavloShape()->CellByName("Prop.Size")->SetFormula("120");
  // The command still reports success; the skip shows in the record, which keeps 100 and not 120.
  ASSERT_TRUE(Execute(corva::KSCmd_SynchronizeDatabase, valve->TavloShape()));
  EXPECT_EQ(Value("Valves", valve, "Size"), "100");
}

TEST_F(SynchronizationTest, TextsAndValuesReachTheDatabaseAsTyped) {
  auto valve = DroppedValve(3, 3);
  // Gathers characters that could end a quoted text or a bracketed name early in SQL or in a cell
  // formula, plus multi-byte UTF-8. It survives the trip only if every layer on the way quotes or
  // binds it properly.
  const std::string tricky = "O'Brien \"quoted\" ]; DROP TABLE Valves; -- \xC3\xBC\xE2\x82\xAC";
  // Type 0 takes free text. With the property's own type, the later write from the record into the
  // shape would be refused, as ZZ is in the test before.
  valve->TavloShape()->CellByName("Prop.ValveType.Type")->SetFormula("0");
  valve->TavloShape()->CellByName("Prop.ValveType")->SetFormula(
      "\"O'Brien \"\"quoted\"\" ]; DROP TABLE Valves; -- \xC3\xBC\xE2\x82\xAC\"");
  ASSERT_TRUE(Execute(corva::KSCmd_SynchronizeDatabase, valve->TavloShape()));
  EXPECT_EQ(Value("Valves", valve, "Valve Type"), tricky);
  // And back into the shape, quoted as a formula text.
  SetValue("Valves", valve, "Valve Type", tricky + "!");
  // The added "!" makes the record differ from what the shape already holds, so the check below
  // cannot pass unless the shape was written.
  RunQueues();
  // Reads the cell's result, in which the doubled quotes are single again, and so compares with
  // the plain text.
  EXPECT_EQ(valve->TavloShape()->CellByName("Prop.ValveType")->ValueText(ole::Variant(std::string())),
            tricky + "!");
  // A typed tag of the same kind.
  valve->SetLockText(false);
  tavlo::TavloUserActions::TypeText(valve->TavloShape(), tricky);
  ASSERT_TRUE(Execute(corva::KSCmd_TextChanged, valve->TavloShape()));
  EXPECT_EQ(Value("Valves", valve, "Tag"), tricky);
  EXPECT_EQ(Value("Valves", valve, "_MultiLineTag"), tricky);
}

TEST_F(SynchronizationTest, ATypedTagBecomesTheComponentsTag) {
  struct Case {
    bool autoCorrect;
    const char* typed;
    const char* text;   // the shape's text afterwards
    const char* tag;    // the tag field
    const char* multi;  // "_MultiLineTag"
  };
  // In the tag field a line break turns into a space, while "_MultiLineTag" keeps it: "V-105\nA\n"
  // gives "V-105 A " and "V-105\nA\n". The correction cuts the break at the end and leaves inner
  // ones, so "V-102\n" becomes "V-102" but "V-104\nA" stays whole.
  const Case cases[] = {
      {false, "V-101", "V-101", "V-101", "V-101"},
      {true, "V-102\n", "V-102", "V-102", "V-102"},
      {false, "V-103\n", "V-103\n", "V-103 ", "V-103\n"},
      {true, "V-104\nA", "V-104\nA", "V-104 A", "V-104\nA"},
      {false, "V-105\nA\n", "V-105\nA\n", "V-105 A ", "V-105\nA\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The option outlasts a round, so each case sets it anew before its text is typed.
    SetAutoCorrect(c.autoCorrect);
    // The case's index, taken from its address in the array, spaces the valves half a unit apart:
    // the third stands at x = 3.
    auto valve = DroppedValve(2 + 0.5 * static_cast<double>(&c - cases), 3);
    valve->SetLockText(false);  // a tag that may be typed
    tavlo::TavloUserActions::TypeText(valve->TavloShape(), c.typed);
    ASSERT_TRUE(Execute(corva::KSCmd_TextChanged, valve->TavloShape()));
    EXPECT_EQ(valve->TavloShape()->Text(), c.text);
    EXPECT_EQ(Value("Valves", valve, "Tag"), c.tag);
    EXPECT_EQ(Value("Valves", valve, "_MultiLineTag"), c.multi);
    // The model follows the shape's text with its line breaks, not the flattened tag field.
    EXPECT_EQ(valve->TagNumber(), c.text);
  }
}

TEST_F(SynchronizationTest, ARefusedTagIsShownAndTheShapeKeepsItsTag) {
  auto valve = DroppedValve(3, 3);
  valve->SetLockText(false);
  // Read while the record still exists; this is the tag the model must keep after the failed
  // write.
  const std::string tag = valve->TagNumber();
  ledgery->DeleteRecord("Valves", valve->GUID());  // the record is gone
  ForgetMessages();
  tavlo::TavloUserActions::TypeText(valve->TavloShape(), "V-200");
  // The command counts as handled even though the database write fails; the failure is told by the
  // message box alone.
  ASSERT_TRUE(Execute(corva::KSCmd_TextChanged, valve->TavloShape()));
  ASSERT_EQ(MessageBoxes().size(), 1u);
  EXPECT_NE(MessageBoxes()[0].prompt.find("Unable to set field values in the database for DS. Valves"),
            std::string::npos)
      << MessageBoxes()[0].prompt;
  EXPECT_EQ(MessageBoxes()[0].title, "Kesmar");
  EXPECT_EQ(valve->TagNumber(), tag);
}

// Yes asks the dialogs for Edit Tag Number on the shape; the action cell
// stays 0, so the shape's own menu row can still write its code.
TEST_F(SynchronizationTest, ATextTypedOverACalculatedTagGoesBack) {
  auto valve = DroppedValve(3, 3);
  ASSERT_TRUE(valve->LockText());
  const std::string tag = valve->TagNumber();
  // With an empty tag, the checks that the old text returns would say little.
  ASSERT_FALSE(tag.empty());
  const auto action = valve->TavloShape()->CellByName("User._Action");
  auto dialogs = std::make_shared<testsupport::CommandRecorder>("Dialogs");
  // The recorder hears the commands of the dialogs group, which shows whether the edit dialog is
  // asked for without opening one.
  handler->AddNotificationClient(dialogs, corva::KSCmdGroup_Dialogs);
  // Both answers must restore the text and leave the record alone. They differ in the request for
  // the dialog, which follows Yes.
  for (const std::int32_t answer : {corva::kIdNo, corva::kIdYes}) {
    SCOPED_TRACE(answer);
    ForgetMessages();
    dialogs->received.clear();
    // The answer has to be prepared before the command is sent, because the question is asked
    // while the command runs.
    driver->OnMessage("calculated value", answer);
    tavlo::TavloUserActions::TypeText(valve->TavloShape(), "mine");
    ASSERT_TRUE(Execute(corva::KSCmd_TextChanged, valve->TavloShape()));
    ASSERT_EQ(MessageBoxes().size(), 1u);
    EXPECT_EQ(MessageBoxes()[0].prompt,
              "This shape's tag number is a calculated value.  To modify it, please choose Edit Tag "
              "Number from the right mouse menu.  Do you want to edit the tag number now?");
    EXPECT_EQ(valve->TavloShape()->Text(), tag);
    EXPECT_EQ(Value("Valves", valve, "Tag"), tag);
    // Run before the recorder is read, so that a request posted for later is counted too.
    RunQueues();
    EXPECT_EQ(action->Value(), 0);
    const auto asked = dialogs->Of(corva::KSCmd_EditTagNumber);
    ASSERT_EQ(asked.size(), answer == corva::kIdYes ? 1u : 0u);
    if (!asked.empty()) {
      // The request names the shape twice, as the object and by its data string, and the recorder
      // must find both.
      EXPECT_EQ(asked[0].object, ole::DispatchPtr(valve->TavloShape()));
      EXPECT_EQ(asked[0].texts, std::vector<std::string>{valve->TavloShape()->Data3()});
    }
  }
  // Leaves the handler without this client, so commands sent after the test body no longer reach
  // it.
  handler->RemoveNotificationClient(dialogs);
}

TEST_F(SynchronizationTest, ComponentNoticesSetTheTagOnlyWhenTheyCarryOne) {
  auto valve = DroppedValve(3, 3);
  const std::string tag = valve->TagNumber();
  const std::string guid = valve->GUID();
  struct Case {
    const char* what;
    std::int32_t command;
    std::vector<std::string> notice;
    bool building;
    std::string tag;
  };
  // The rows share one valve and build on each other, so their order matters. The tag goes to "-1"
  // in the second row, stays there while a model is built, becomes "V-9", then "V-10", and the
  // last row's foreign GUID leaves "V-10".
  const Case cases[] = {
      {"a status only", corva::KSCmd_KSComponentTagChanged,
       {"Valves", "Valves", guid, tag, "-1", "-1", "2"}, false, tag},
      {"a tag of -1", corva::KSCmd_KSComponentTagChanged,
       {"Valves", "Valves", guid, "-1", "-1", "-1", "2"}, false, "-1"},
      {"a new tag while a model is built", corva::KSCmd_KSComponentTagChanged,
       {"Valves", "Valves", guid, "V-9", "V-9", "0", "1"}, true, "-1"},
      {"a new tag", corva::KSCmd_KSComponentTagChanged,
       {"Valves", "Valves", guid, "V-9", "V-9", "0", "1"}, false, "V-9"},
      {"an added component", corva::KSCmd_KSComponentAdded,
       {"Valves", "Valves", guid, "V-10", "V-10", "1", "1"}, false, "V-10"},
      {"a component of no shape", corva::KSCmd_KSComponentTagChanged,
       {"Valves", "Valves", "{elsewhere}", "V-11", "V-11", "0", "1"}, false, "V-10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Context().SetModelBuildInProgress(c.building);
    // An ignored notice, for a model being built or an unknown GUID, still returns true.
    EXPECT_TRUE(Notice(c.command, c.notice));
    // Lowered before the queues run, so the flag affects the notice itself and not the text update
    // that follows.
    Context().SetModelBuildInProgress(false);
    EXPECT_EQ(valve->TagNumber(), c.tag);
    // Must be checked before RunQueues empties the queue. A text update is expected when the row's
    // tag differs from the one at the start, no model is being built and the GUID is the valve's;
    // the first, third and last rows therefore queue none.
    EXPECT_EQ(handler->IsCommandQueued(corva::KSCmd_SetText, valve->ID()), c.tag != tag && !c.building &&
                                                                               c.notice[2] == guid);
    RunQueues();
    // Holds for ignored rows as well: after the third row both the text and the model still say
    // "-1".
    EXPECT_EQ(valve->TavloShape()->Text(), valve->TagNumber());
  }
  EXPECT_TRUE(valve->LockText());  // the added component's tag is calculated
  // A data notice while a model is built is dropped too.
  SetValue("Valves", valve, "Size", "65");
  Context().SetModelBuildInProgress(true);
  // The notice waits from SetValue and is handled here with the flag raised. It is used up, so
  // lowering the flag afterwards does not bring 65 into the shape.
  RunQueues();
  Context().SetModelBuildInProgress(false);
  EXPECT_NE(Formula(valve, "Prop.Size"), "\"65\"");
}

TEST_F(SynchronizationTest, AShapeBeingDeletedIsNotSynchronizedButItsLabelsAre) {
  auto pump = Pump(2, 2);
  RunQueues();
  auto label = Label(3, 3);
  label->SetDatasheet("Equipment");  // shows the pump's tag, so no field is asked for
  label->SetProxyField("Tag");
  Make(pump, label, false);
  RunQueues();  // the label's shape data now names its component and field
  ASSERT_EQ(label->TavloShape()->Text(), Value("Equipment", pump, "Tag"));
  const auto pumpShape = pump->TavloShape();
  const std::string oldTag = pumpShape->Text();
  // The tag is calculated with the area, so this one write changes both. The assertion below
  // guards that premise, without which old and new text could not be told apart.
  SetValue("Equipment", pump, "Area", "200");  // a new tag
  const std::string tag = Value("Equipment", pump, "Tag");
  ASSERT_NE(tag, oldTag);
  // Marked after the write but before its notice is handled, so the notice meets a pump that is
  // already going.
  pump->SetStatusDeleteMe(true);
  RunQueues();
  EXPECT_EQ(pumpShape->Text(), oldTag);
  EXPECT_EQ(label->TagNumber(), tag);
  EXPECT_EQ(label->TavloShape()->Text(), tag);
  // The cell holds -1 while the label shows the tag; the next test finds 0 once a label shows the
  // area.
  EXPECT_EQ(label->TavloShape()->CellByName("User._TagField")->Value(), -1);
  // The data notice of the pump reaches the label too.
  SetValue("Equipment", pump, "Area", "300");
  // The pump is still marked as being deleted, so the label has to be reached through its link and
  // not through an update of the pump's shape.
  RunQueues();
  EXPECT_EQ(label->TavloShape()->Text(), Value("Equipment", pump, "Tag"));
}

TEST_F(SynchronizationTest, ARewrittenShapeDataStringIsTakenAndSynchronized) {
  auto label = Label(3, 3);
  auto pump = Pump(2, 2);
  RunQueues();
  // The conversion engine rewrites the label: it now shows the pump's area.
  ledgery::CShapeParser parser;
  // Starting from the label's own string keeps its GUID, by which the command below finds it in
  // the model.
  parser.SetData3(label->TavloShape()->Data3());
  parser.SetDatasheetName("Equipment");
  parser.SetParentGUID(pump->GUID());
  parser.SetFieldName("Area");
  label->TavloShape()->SetData3(parser.Data3());
  // Changing the string does not tell the model; this command does, and it carries just the GUID.
  // Field and value are taken over at once, while the shape's text waits for the queues.
  ASSERT_TRUE(Execute(corva::KSCmd_Data3Changed, nullptr, ole::Variant(label->GUID())));
  EXPECT_EQ(label->ProxyField(), "Area");
  EXPECT_EQ(label->TagNumber(), Value("Equipment", pump, "Area"));
  EXPECT_EQ(label->TavloShape()->CellByName("User._TagField")->Value(), 0);
  RunQueues();
  EXPECT_EQ(label->TavloShape()->Text(), Value("Equipment", pump, "Area"));
  // A GUID outside the model does nothing.
  EXPECT_TRUE(Execute(corva::KSCmd_Data3Changed, nullptr, ole::Variant(std::string("{elsewhere}"))));
}

// The progress display over a recording progress object of the
// user-interface library's interface.
class RecordingProgress : public ole::Dispatchable<RecordingProgress>, public corva::IProcessProgress {
 public:
  // Keeps a reference, so the notes outlast the progress object made for a run. The vector belongs
  // to the fixture and must live longer than this object.
  explicit RecordingProgress(std::vector<std::string>& calls) : calls_(calls) {}
  // The last two arguments are not noted. A display for twenty shapes is recorded as "CreateDlg
  // Kesmar 0..20".
  bool CreateDlg(const std::string& caption, std::int32_t lower, std::int32_t upper, std::int32_t,
                 bool) override {
    return Note("CreateDlg " + caption + " " + std::to_string(lower) + ".." + std::to_string(upper));
  }
  bool Increment() override { return Note("Increment"); }
  bool SetStatusText(const std::string& text) override { return Note("SetStatusText " + text); }
  bool SetWaitCursor(bool wait) override { return Note(wait ? "wait" : "no wait"); }
  // This call, CancelClicked and Terminate leave no note, so the expected lists need not name
  // them. CancelClicked answers false, so a run is never cut short by the user.
  bool SetIncrement(std::int32_t) override { return true; }
  bool CancelClicked() override { return false; }
  bool Terminate() override { return true; }
  std::string TypeName() const override { return "CProcessProgress"; }
  static void BuildDispatchTable(ole::DispatchTable<RecordingProgress>&) {}

 private:
  // Returns true so that the methods built on it can note the call and report success in one
  // statement.
  bool Note(const std::string& call) {
    calls_.push_back(call);
    return true;
  }
  std::vector<std::string>& calls_;
};

class AddDrawingTest : public SynchronizationTest {
 protected:
  void SetUp() override {
    SynchronizationTest::SetUp();
    // Code that creates the progress object by its class id now gets the recorder, which writes
    // into this fixture's vector.
    ole::ClassRegistry::Instance().Register(
        {"Panely.ProcessProgress.1", corva::kProcessProgressClassId, "CProcessProgress",
         [this] { return std::make_shared<RecordingProgress>(calls); }});
  }
  void TearDown() override {
    // The registry outlives the fixture and its factory captures `this`, so the entry must go
    // before the fixture does.
    ole::ClassRegistry::Instance().Unregister(corva::kProcessProgressClassId);
    SynchronizationTest::TearDown();
  }
  // Compares whole strings, so counting "wait" does not take in "no wait".
  std::size_t CallsOf(const std::string& call) const {
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
  }
  std::vector<std::string> calls;
};

// The known datasheet comes last on purpose: its shape must still get a record after three others
// were turned away. "Ghosts" occurs twice but is listed once, in the order of first appearance.
TEST_F(AddDrawingTest, MissingDatasheetsAreListedOnceInOneMessage) {
  const auto shape = [&](double x, const char* datasheet) {
    return Bind(EngineeringShape(*page, x, 1, x + 0.5, 1.5, ledgery::pidTypeProcess, datasheet));
  };
  auto first = shape(1, "Ghosts");
  auto second = shape(2, "Phantoms");
  auto third = shape(3, "Ghosts");
  auto pump = shape(4, "Equipment");
  ForgetMessages();
  ASSERT_TRUE(Execute(corva::KSCmd_AddComponentsToProject, nullptr,
                      ole::Variant(page->Document()->FilePath())));
  ASSERT_EQ(MessageBoxes().size(), 1u);
  EXPECT_EQ(MessageBoxes()[0].prompt,
            "The following datasheets do not exist in the current project.  Kesmar shapes belonging "
            "to these datasheets have not been added to the Project database.\r\n\r\nGhosts\r\nPhantoms");
  // The mask keeps the icon bits of the style, so the choice of buttons does not matter to the
  // check.
  EXPECT_EQ(MessageBoxes()[0].style & 0x70, corva::kMbInformation);
  for (const auto& missing : {first, second, third}) EXPECT_TRUE(missing->StatusNotInDatabase());
  EXPECT_FALSE(pump->StatusNotInDatabase());
  std::string area;
  EXPECT_TRUE(ledgery->GetFieldValue("Equipment", pump->GUID(), "Area", area));
  EXPECT_EQ(area, "100");
  // Fewer than 20 model shapes: the wait cursor only.
  EXPECT_EQ(calls, (std::vector<std::string>{"wait", "no wait"}));
}

TEST_F(AddDrawingTest, AnotherFailureEndsItWithItsMessage) {
  auto pump = Bind(EngineeringShape(*page, 1, 1, 1.5, 1.5));
  // A shape that is gone from the host when its values are to be read.
  auto gone = Bind(EngineeringShape(*page, 3, 1, 3.5, 1.5));
  gone->SetStatusDeleteMe(true);
  // The three shapes are bound in this order and added in it, so the failure falls between one
  // that succeeds and one that is never reached.
  auto after = Bind(EngineeringShape(*page, 5, 1, 5.5, 1.5));
  ForgetMessages();
  ASSERT_TRUE(Execute(corva::KSCmd_AddComponentsToProject, nullptr,
                      ole::Variant(page->Document()->FilePath())));
  ASSERT_EQ(MessageBoxes().size(), 1u);
  EXPECT_EQ(MessageBoxes()[0].prompt,
            "An error occured while adding your document to the Project.  Some of the Kesmar shapes "
            "could not be added to the Project database.");
  EXPECT_EQ(MessageBoxes()[0].style & 0x70, corva::kMbExclamation);
  // The wait cursor has to be taken back on the failing path too.
  EXPECT_EQ(calls, (std::vector<std::string>{"wait", "no wait"}));
  // The shape before the failure has its record, the one after it none.
  std::string area;
  EXPECT_TRUE(ledgery->GetFieldValue("Equipment", pump->GUID(), "Area", area));
  EXPECT_EQ(area, "100");
  // Reading a record that does not exist succeeds with an empty value, so the text and not the
  // result tells that it is missing. The variable held "100" before, so the call must have emptied
  // it.
  EXPECT_TRUE(ledgery->GetFieldValue("Equipment", after->GUID(), "Area", area));
  EXPECT_EQ(area, "");
}

TEST_F(AddDrawingTest, TwentyShapesShowTheProgressDisplay) {
  // The model grows between the rounds: 19 shapes first, then one more, which puts the limit
  // exactly at 20.
  for (const int count : {19, 20}) {
    SCOPED_TRACE(count);
    while (Shapes().Count() < count)
      Bind(EngineeringShape(*page, 1, 1, 1.5, 1.5, ledgery::pidTypeAnnotation));
    // Drops the notes of the round before; otherwise its "wait" would be counted with twenty
    // shapes, where none is expected.
    calls.clear();
    ASSERT_TRUE(Execute(corva::KSCmd_AddComponentsToProject, nullptr,
                        ole::Variant(page->Document()->FilePath())));
    EXPECT_EQ(CallsOf("CreateDlg Kesmar 0..20"), count == 20 ? 1u : 0u);
    EXPECT_EQ(CallsOf("Increment"), count == 20 ? 20u : 0u);
    EXPECT_EQ(CallsOf("wait"), count == 20 ? 0u : 1u);
    if (count == 20) {
      EXPECT_EQ(CallsOf("SetStatusText Adding shapes in drawing to database..."), 1u);
    }
  }
}

TEST_F(SynchronizationTest, TheSelectionMarksFollowTheSelectedEngineeringShapes) {
  auto pump = Pump(2, 2);
  auto valve = Valve(5, 2);
  auto note = Note(7, 2);
  // Drawn directly and never bound to the model, so it can be selected but has no mark.
  const auto plain = page->DrawRectangle(8, 8, 9, 9);
  const auto window = host->CurrentWindow();
  const auto mark = [](const CPIDShapePtr& shape) {
    return shape->TavloShape()->CellByName("User._ShapeSelected")->Value();
  };
  struct Case {
    std::vector<std::shared_ptr<tavlo::TavloShape>> selected;
    std::vector<CPIDShapePtr> marked;
  };
  // Each round starts from the marks of the one before. The second must clear pump and valve while
  // it marks the note, and the third must clear the note.
  const Case cases[] = {
      {{pump->TavloShape(), valve->TavloShape(), plain}, {pump, valve}},
      {{note->TavloShape()}, {note}},
      {{plain}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marked.size());
    // The first shape replaces the old selection and the others are added to it.
    window->SelectShape(c.selected.front(), tavlo::TavloWindow::kSelectOnly);
    for (std::size_t i = 1; i < c.selected.size(); ++i)
      window->SelectShape(c.selected[i], tavlo::TavloWindow::kSelectAdd);
    globals->AppContext()->zf_WindowActivated(window);
    globals->AppContext()->zf_SelectionChanged(window);
    // Cleared after the selection has been made, so the count below covers the marking alone.
    host->CallLog().Clear();
    sheetry->ContextChanged(corva::KSContextSelectionChanged);
    // The marks are written inside a scope of the solution, so they raise no events of their own.
    EXPECT_EQ(host->CallLog().CallsOf("TavloApplication.OpenUndoGroup").size(), 1u);
    std::vector<std::string> guids;
    // The expected GUIDs are collected in the order the shapes were made, because the list is
    // compared in order.
    for (const auto& shape : {pump, valve, note}) {
      const bool marked = std::find(c.marked.begin(), c.marked.end(), shape) != c.marked.end();
      EXPECT_EQ(mark(shape), marked ? 1 : 0) << shape->ID();
      if (marked) guids.push_back(shape->GUID());
    }
    EXPECT_EQ(Shapes().MarkedGUIDs(), guids);
  }
  // A change of the options alone touches no shape.
  window->SelectShape(pump->TavloShape(), tavlo::TavloWindow::kSelectOnly);
  globals->AppContext()->zf_SelectionChanged(window);
  host->CallLog().Clear();
  sheetry->ContextChanged(corva::KSContextOptionsSettingsChanged);
  EXPECT_TRUE(host->CallLog().CallsOf("TavloApplication.OpenUndoGroup").empty());
  // The pump is selected, but its mark still stands at 0 from the last round, since no selection
  // change was passed on.
  EXPECT_EQ(mark(pump), 0);
  EXPECT_TRUE(Shapes().MarkedGUIDs().empty());
}

// A title-block field: a group of a frame and its value shape "FSV1",
// showing a field of the project information.
class SheetFormatTest : public SynchronizationTest {
 protected:
  // Without a value shape the group lacks "FSV1"; such a field has to be skipped, not end the run.
  std::shared_ptr<tavlo::TavloShape> Field(double x, const std::string& field, bool withValue = true) {
    return SheetFieldShape(*page, x, field, withValue);
  }
  void Record(const std::shared_ptr<tavlo::TavloShape>& field, const std::string& drawing = "DWG1") {
    // The shape's GUID is the key, so recording the same field again replaces its entry.
    Context().SheetFormatFields().Record(field->Guid(true), KSSheetFormat{field, drawing});
  }
  static std::string Shown(const std::shared_ptr<tavlo::TavloShape>& field) {
    return field->SubShapes()->Item(ole::Variant("FSV1"))->Text();
  }
  bool Synchronize(const std::vector<std::pair<std::string, std::string>>& values) {
    auto collection = std::make_shared<ole::Collection>();
    // The value is the item and the field name its key, so the receiver can look a value up by
    // field.
    for (const auto& [field, value] : values) collection->Add(ole::Variant(value), field);
    return Execute(corva::KSCmd_SynchronizeSheetFormatWithDB, collection);
  }
};

TEST_F(SheetFormatTest, RecordedFieldsShowTheProjectInformation) {
  // An empty register changes nothing.
  EXPECT_TRUE(Synchronize({{"Client", "ACME"}}));
  auto client = Field(1, "Client");
  auto site = Field(3, "Site");
  auto secondClient = Field(5, "Client");
  auto noValue = Field(7, "Client", false);
  auto unreadable = Field(9, "Site");
  auto last = Field(11, "Engineer");
  unreadable->SetData3("PID6 broken");
  for (const auto& field : {client, site, secondClient, noValue, unreadable, last}) Record(field);
  // A field pasted again keeps one entry, for the drawing of the second paste.
  Record(client, "DWG2");
  EXPECT_EQ(Context().SheetFormatFields().Count(), 6);
  // Positions count from 1, and a field recorded again moves to the end: the client field came
  // first and is now the sixth.
  EXPECT_EQ(Context().SheetFormatFields().Item(6).DrawingID, "DWG2");

  EXPECT_TRUE(Synchronize({{"Client", "ACME"}, {"Engineer", "Ada"}}));
  EXPECT_EQ(Shown(client), "ACME");
  EXPECT_EQ(Shown(secondClient), "ACME");
  EXPECT_EQ(Shown(site), "old");  // not among the values
  EXPECT_EQ(Shown(unreadable), "old");
  EXPECT_EQ(Shown(last), "Ada");  // after the field without a value and the unreadable one
  EXPECT_TRUE(MessageBoxes().empty());

  // Project information written to the database reaches the fields at the next idle moment.
  testsupport::RawDatabase raw(fs::path(Folder()) / "Plant.mdb");
  // Adds the row directly in the database file, so that the field write below has a record to go
  // to.
  raw.Exec("INSERT INTO \"Project Information\" (_RecordID) VALUES ('{Information}')");
  SetValue("Project Information", "{Information}", "Client", "Globex");
  // The write has only queued a notice so far; the field changes when the queues run.
  EXPECT_EQ(Shown(client), "ACME");
  RunQueues();
  EXPECT_EQ(Shown(client), "Globex");
  EXPECT_EQ(Shown(secondClient), "Globex");
  EXPECT_EQ(Shown(last), "Ada");

  // The model of a drawing dropped takes its fields out of the register.
  Context().SheetFormatFields().RemoveDrawing("DWG2");
  // One of the six entries belongs to "DWG2", the client field recorded twice, so five remain.
  EXPECT_EQ(Context().SheetFormatFields().Count(), 5);
}

}  // namespace
}  // namespace sheetry::test
