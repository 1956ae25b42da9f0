// The conversion engine's entry for the wizards, with the real host,
// datasheet operations and Categorize Datasheets dialog on a project made
// from the default project: the wizard state filled as the pages fill it,
// then one conversion (or two, as after going back), and what it leaves:
// the converted masters, the saved stencil, the wizard's document entries,
// the datasheets and fields made, the messages, and the host's batch flag
// and the ignore-events scope as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Automation/ClassRegistry.h"
#include "Automation/Text.h"
#include "ConversionFixture.h"
#include "CorvaDLL/IProcessProgress.h"
#include "FormbayDLL/Conversion/NewDatasheets.h"
#include "FormbayDLL/Conversion/WizardState.h"
#include "FormbayDLL/Customization/dlgCustDSCategorize.h"
#include "FormbayDLL/Datasheets/cDatasheetBuilder.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "Forms/Core/Form.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/MessageBox.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloMasters.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShapes.h"
#include "TestSupport/RawDatabase.h"

namespace formbay::test {
namespace {

using Texts = std::vector<std::string>;
namespace fs = std::filesystem;

// The engine's message is this text followed by the shape's name, so a test builds the expected
// one by appending the name, as in "Error adding functions to shape: Empty".
constexpr const char* kShapeFailed = "Error adding functions to shape: ";
// Told when a step outside the single shapes fails. It carries no detail: a refused save of the
// stencil gives this text, not the host's "Disk full".
constexpr const char* kRunFailed = "There was an error while converting the shapes.";
// The caption the Categorize Datasheets dialog must have when a conversion opens it for datasheets
// made in that run.
constexpr const char* kNewOnlyCaption = "Assign New Datasheets to Categories";

// Each test fills the wizard state with Add and Datasheet, calls Convert, and then reads the
// state, the masters, the messages or the logs. SetUp has begun one run in wizard mode on the
// fixture's stencil. A test that needs the other mode or several cases calls NewRun, which puts a
// new state in place, so a reference got from Add or Datasheet belongs to the run it was made in.
class ConvertDriverTest : public ConversionFixture {
 protected:
  // The base SetUp goes first because the context, the message driver and the source stencil used
  // below come from it.
  void SetUp() override {
    ConversionFixture::SetUp();
    // The library's classes go into the registry the whole process shares, which is why TearDown
    // takes the progress class out again.
    ole::ClassRegistry::Instance().LoadLibrary({KESMAR_PANELY_LIBRARY, "PanelyRegisterClasses"});
    // The factories build the real classes. They ask for the context when called, not now, so each
    // object gets the context as it is during the run.
    Context().Factory.DatasheetBuilder = [this] { return std::make_shared<cDatasheetBuilder>(ContextRef()); };
    Context().Factory.CustDSCategorize = [this] { return forms::Form::New<dlgCustDSCategorize>(ContextRef()); };
    // The Categorize Datasheets dialog: its caption noted, OK, and leaving
    // the new datasheets uncategorized confirmed.
    driver->OnForm("dlgCustDSCategorize", [this](forms::Form& dialog) {
            // The caption is noted before the click, while the dialog is still sure to be open.
            categorizeCaptions.push_back(dialog.Caption());
            dialog.Get<forms::CommandButton>("cmdOK").UserClick();
          })
        .Always();
    driver->OnMessage("You still have uncategorized datasheets", forms::vbYes).Always();
    // A run exists before the test body starts, so a simple test can call Add at once.
    NewRun(true);
  }
  // The progress class is unregistered before the base tears down the rest, so the next test's
  // SetUp starts without it.
  void TearDown() override {
    ole::ClassRegistry::Instance().Unregister(corva::kProcessProgressClassId);
    ConversionFixture::TearDown();
  }

  // A new wizard run of the mode, as StartWizard begins one.
  void NewRun(bool wizardMode) {
    // A fresh state for each run: shapes, datasheets, document entries and results of an earlier
    // run do not reach the next one.
    state = std::make_shared<WizardState>(ContextRef());
    state->StartRun(wizardMode);
    state->Source.SourceKind = kCWSourceStencil;
    state->Stencil.SourceDocument = stencil;
    // The engine and the test share one state object, so what a test adds after this call is what
    // the engine converts, and what the engine writes back is read through the same pointer.
    engine.SetWizardState(state);
  }
  // A wizard shape of the run: by default a new master of the source
  // stencil with a rectangle, of a type, for the datasheet "Equipment".
  CCWShape& Add(const std::string& name, std::int32_t type = kCWEquipment,
                std::shared_ptr<tavlo::TavloMaster> master = nullptr, std::int32_t fileType = kCWFromStencil) {
    // Without a master the shape gets its own, named like the shape. A master passed in is used as
    // it is, even an empty one.
    if (!master) {
      master = NewMaster(name);
      Rectangle(master);
    }
    // The reference is kept by callers: the test of the untyped master reads its shape after
    // adding another, so the collection must not move the shapes it holds.
    CCWShape& shape = *state->Model.WizardShapes->Add();
    shape.Name = shape.NameU = name;
    shape.ShapeType = type;
    shape.FileType = fileType;
    shape.TavloMaster = master;
    // Item counts from one. A master without shapes leaves TavloShape null, and the test has to
    // fill it if the run needs it.
    if (master->Shapes()->Count() > 0) shape.TavloShape = master->Shapes()->Item(ole::Variant(std::int32_t{1}));
    // Untyped shapes get no datasheet and do not count as shapes to convert: "Plain" without a
    // type and a typed "Tank" give a count of 1, though two masters come out.
    if (type != kCWTypeNone) {
      shape.DatasheetName = "Equipment";
      ++state->Model.ShapesToConvert;
    }
    return shape;
  }
  // A datasheet of the run, new or existing, with fields given as
  // name, control type text and whether new.
  struct FieldSpec {
    std::string name;
    std::string controlType = "100";
    bool isNew = true;
    std::string list = {};
  };
  // A field given by name alone, such as {"Duty"}, is a new field of control type "100" without a
  // list. Fields keep the order given, so Item(1) is the first one.
  CCWDatasheet& Datasheet(const std::string& name, bool isNew, const std::vector<FieldSpec>& fields = {}) {
    CCWDatasheet& datasheet = *state->Model.WizardDatasheets->Add();
    datasheet.Name = name;
    datasheet.NewDatasheet = isNew;
    datasheet.Fields = std::make_shared<CCWFields>();
    for (const FieldSpec& wanted : fields) {
      CCWField& field = *datasheet.Fields->Add();
      field.FieldName = wanted.name;
      // The control type stays text here, which lets a test hand over "wide" and see the
      // conversion to a number fail.
      field.ControlType = wanted.controlType;
      field.NewField = wanted.isNew;
      field.ControlList = wanted.list;
    }
    return datasheet;
  }
  // Runs the conversion; the batch flag and the scope depth must be back.
  bool Convert() {
    // Both values are read before the run and compared whatever the run answers, so a failing
    // conversion is held to the same rule as a good one.
    const auto batch = host->BatchFlag;
    const auto depth = handler->ScopeDepth();
    const bool result = engine.ConvertShapes();
    // EXPECT and not ASSERT, because the method must still return the answer to its caller.
    EXPECT_EQ(host->BatchFlag, batch);
    EXPECT_EQ(handler->ScopeDepth(), depth);
    return result;
  }
  // Needs a drawing with at least one top shape, as front has nothing to give on an empty list.
  // For a master that was grouped this is the group and not the original shape.
  std::shared_ptr<tavlo::TavloShape> TopOf(const tavlo::TavloMaster& master) {
    return master.Drawing()->TopShapes().front();
  }
  // Each entry becomes its key, a space and its end code, so a stencil saved as Out.kxs reads as
  // its full path followed by " 1".
  Texts Entries() {
    Texts entries;
    for (const auto& [key, item] : state->Stencil.WizardDocuments)
      entries.push_back(key.ToString() + " " + item.ToString());
    return entries;
  }
  std::size_t LogCount(const std::vector<testsupport::LogEntry>& log, const std::string& text) {
    std::size_t n = 0;
    // The comparison adds 1 for an equal text and 0 otherwise. The whole text must match, not a
    // part of it.
    for (const auto& entry : log) n += entry.text == text;
    return n;
  }
  // Calls that opened a form to add fields to (the datasheet name's form, flags 8).
  std::size_t FieldOpenings(const std::string& datasheet) {
    std::size_t n = 0;
    // The calls add up until ForgetCalls, so a count for one case needs the log cleared before
    // that case.
    for (const std::string& args : CallsOf("TavloDocuments.OpenWithFlags"))
      n += args == "\"" + Folder() + "Datasheets/" + datasheet + ".kxt\", 8";
    return n;
  }

  // Shared with the engine. NewRun replaces it, so lambdas must read it through the fixture and
  // not hold a copy.
  std::shared_ptr<WizardState> state;
  // Collects over all runs of a test, so one caption after two conversions proves that one of them
  // did not open the dialog.
  Texts categorizeCaptions;
};

// Two and three shapes lie on either side of the limit for the progress bar. The batch flag
// alternates between 0 and -1, so a run that left it at one fixed value would fail Convert's
// check.
TEST_F(ConvertDriverTest, ProgressIsShownAboveTwoShapesAndEveryRunPutsBatchAndScopeBack) {
  struct Case {
    int shapes;
    std::int32_t batch;
  };
  for (const Case c : {Case{0, 0}, Case{1, -1}, Case{2, 0}, Case{3, -1}}) {
    SCOPED_TRACE(c.shapes);
    NewRun(true);
    // The names hold the case's count, as in "Tank 3.0", because all cases add their masters to
    // the same stencil.
    for (int n = 0; n < c.shapes; ++n) Add("Tank " + std::to_string(c.shapes) + "." + std::to_string(n));
    host->BatchFlag = c.batch;
    // Reading the log also empties it, so the second read holds just what the conversion logged.
    NewLog();
    EXPECT_TRUE(Convert());
    const auto log = NewLog();
    ASSERT_GE(log.size(), 2u);
    // With the scope's start as the first entry and its end as the last, everything else logged
    // happened inside the ignore-events scope.
    EXPECT_EQ(log.front().text, "SCW calles ICommand::StartIgnoreEvents");
    EXPECT_EQ(log.back().text, "SCW calles ICommand::StopIgnoreEvents");
    EXPECT_EQ(LogCount(log, "Start progress bar."), c.shapes > 2 ? 1u : 0u);
    if (c.shapes > 2) {
      EXPECT_GE(LogCount(log, "Terminate progress bar."), 1u);
    }
    // Run without shapes, the conversion still makes a stencil, an empty one, and answers true.
    EXPECT_EQ(state->Conversion.ConvertedStencil->MasterList().size(), static_cast<std::size_t>(c.shapes));
    EXPECT_EQ(Messages(), Texts{});
  }
}

TEST_F(ConvertDriverTest, AnUntypedMasterIsCopiedAsItIs) {
  CCWShape& plain = Add("Plain", kCWTypeNone);
  // A marker: shape data written by the conversion would replace this text, so finding it in the
  // copy shows that the shape was left alone.
  plain.TavloShape->SetData3("kept");
  Add("Tank");
  ASSERT_TRUE(Convert());
  const auto& masters = state->Conversion.ConvertedStencil->MasterList();
  ASSERT_EQ(masters.size(), 2u);
  const auto copy = TopOf(*masters[0]);
  EXPECT_EQ(copy->Data3(), "kept");
  EXPECT_EQ(copy->Name(), "Shape");
  // No children means the rectangle was not put into a group, as happens to a plain typed shape.
  EXPECT_TRUE(copy->Children().empty());
  // Section 242 holds the User rows; an equal count shows that no builder added any.
  EXPECT_EQ(copy->RowCount(242), plain.TavloShape->RowCount(242));
  // The typed neighbour is converted in the same run, so the untouched copy is not just the result
  // of a run that did nothing.
  EXPECT_EQ(VersionOf(*TopOf(*masters[1])), 6);
}

TEST_F(ConvertDriverTest, AnEngineeringMasterIsRelabelledInAssignDatasheetsAndRebuiltInShapeConversion) {
  const auto installed = host->Documents()->OpenWithFlags(
      (install / "Solutions/Kesmar/Stencils" / (std::string(TypeCases()[0].stencil) + ".kxs")).string(), 4);
  const auto source = installed->MasterList().front();
  // A formula set by hand in the source. It survives where the rows are kept and is gone where the
  // engine builds them again.
  TopOf(*source)->CellByName("User._HideTag")->SetFormula("99");
  struct Case {
    bool wizardMode;
    bool keepsRows;
  };
  // The same source serves both modes. Assign Datasheets (false) keeps the "99", Shape Conversion
  // (true) does not.
  for (const Case c : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(c.wizardMode);
    NewRun(c.wizardMode);
    CCWShape& shape = Add(source->Name(), kCWEquipment, source);
    // Replaces the "Equipment" that Add filled in, so the name found later must come from this
    // run.
    shape.DatasheetName = "Valves";
    ASSERT_TRUE(Convert());
    const auto top = TopOf(*state->Conversion.ConvertedStencil->MasterList().front());
    EXPECT_EQ(top->CellByName("User._HideTag")->Formula() == "99", c.keepsRows);
    ledgery::CShapeParser data;
    data.SetData3(top->Data3());
    EXPECT_EQ(data.DatasheetName(), "Valves");  // a fresh shape data string either way
    EXPECT_EQ(data.Version(), 6);
  }
}

TEST_F(ConvertDriverTest, APreviousVersionMasterGetsItsLookBackAndAPlainOneIsGrouped) {
  const auto old = OpenPreviousVersion("Previous Version.kxs");
  Add("Old Tank", kCWEquipment, old->MasterList().front());
  Add("Plain");
  ASSERT_TRUE(Convert());
  const auto& masters = state->Conversion.ConvertedStencil->MasterList();
  ASSERT_EQ(masters.size(), 2u);
  const auto tank = TopOf(*masters[0]);
  EXPECT_EQ(VersionOf(*tank), 6);
  std::vector<std::string> subs;
  for (const auto& s : tank->Children()) subs.push_back(s->Name());
  // The sole child left is the shape's own look; any other part of the old group would show up as
  // a further name.
  EXPECT_EQ(subs, Texts{"Body"});
  // The association line's format and the text format as they were.
  EXPECT_EQ(tank->CellByName("LineWeight")->Formula(), "2 pt");
  EXPECT_EQ(tank->CellByName("Char.Size")->Formula(), "10 pt");
  const auto plain = TopOf(*masters[1]);
  // The plain rectangle has become the one child of a new group, under the name it had.
  ASSERT_EQ(plain->Children().size(), 1u);
  EXPECT_EQ(plain->Children().front()->Name(), "Shape");
}

TEST_F(ConvertDriverTest, TheStencilIsSavedUnderTheTargetWithTheExtensionAddedOnlyWhenItHasNone) {
  struct Case {
    std::string target;  // under the test's home
    std::string saved;
  };
  // The last target has a dot in its folder and none in its file name: the dot of "My.Shapes" must
  // not pass for an extension, so .kxs is added.
  const Case cases[] = {
      {"Out", "Out.kxs"},
      {"Kept.kxs", "Kept.kxs"},
      {"Other.stencil", "Other.stencil"},
      {"My.Shapes/Plain", "My.Shapes/Plain.kxs"},
  };
  // The folder of the last case must exist before the save goes into it.
  fs::create_directories(home.Path() / "My.Shapes");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    NewRun(true);
    Add("Tank " + c.target);
    state->Finish.SaveStencil = true;
    state->Finish.TargetStencilFile = (home.Path() / c.target).string();
    ASSERT_TRUE(Convert());
    const std::string saved = (home.Path() / c.saved).string();
    // The engine writes the full name back into the state, so code after the run sees the file
    // that really exists.
    EXPECT_EQ(state->Finish.TargetStencilFile, saved);
    EXPECT_TRUE(fs::exists(saved));
    // A saved stencil is entered under its path with code 1; one left unsaved gets code 3, as
    // checked at the end.
    EXPECT_EQ(Entries(), Texts{saved + " 1"});
  }
  // Not to be saved: left open, its entry under its name.
  NewRun(true);
  Add("Unsaved");
  state->Finish.SaveStencil = false;
  ASSERT_TRUE(Convert());
  EXPECT_EQ(Entries(), Texts{state->Conversion.ConvertedStencil->FilePath() + " 3"});
}

TEST_F(ConvertDriverTest, AssignDatasheetsPutsTheConvertedCopyInPlaceOfTheSourceStencil) {
  struct Case {
    const char* name;
    std::string file;     // the source stencil's file
    std::int32_t code;    // its end code, as page 4 noted it
    bool folderSlash;     // the project folder as the project gives it
    std::string target;   // in the project folder
    bool sourceOpen;      // the source stays open, unsaved changes and all
    Texts entries;        // what the end of the run does then
  };
  const std::string folder = Folder();
  const std::string elsewhere = (home.Path() / "Kesmar Pumps.kxs").string();
  const Case cases[] = {
      {"a source in the project folder", folder + "valves.kxs", 1, true, "valves.kxs", false, {}},
      {"the folder without its slash", folder + "lines.kxs", 1, false, "lines.kxs", false, {}},
      // The name keeps its letter case; the user's open stencil is left to the user.
      {"the user's open stencil elsewhere", elsewhere, 1, true, "Kesmar Pumps.kxs", true, {}},
      // A stencil file page 4 opened is let go as its code says.
      {"a stencil file the wizard opened", elsewhere, 4, true, "Kesmar Pumps.kxs", true, {elsewhere + " 4"}},
  };
  const std::string projectName = project->ProjectName();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Takes the place of the fixture's stencil and must come before NewMaster and NewRun, which
    // both work on the current one.
    stencil = host->Documents()->Add("kxs");
    const auto master = NewMaster("Tank");
    Rectangle(master);
    // Saved before the second master is added, so the file exists on disk while the open document
    // has a change the file lacks.
    stencil->SaveAs(c.file);
    NewMaster("Unsaved");  // a change of the user's
    NewRun(false);
    // Stands for the entry page 4 made when the source was chosen; the run has to drop or keep it
    // according to its code.
    state->Stencil.WizardDocuments.Add(ole::Variant(c.file), ole::Variant(c.code));
    Add("Tank", kCWEquipment, master);
    // Cuts the last character, the slash. The target is still expected as folder, slash and file
    // name.
    if (!c.folderSlash) project->SetProject(folder.substr(0, folder.size() - 1), projectName);
    const bool converted = Convert();
    // Set back before the assertion, which would leave the test with the project changed.
    project->SetProject(folder, projectName);
    ASSERT_TRUE(converted);
    // In the first two cases the converted copy takes over the source's own file, so the source
    // must be closed. A source elsewhere stays open.
    EXPECT_EQ(!stencil->IsClosed(), c.sourceOpen);
    if (c.sourceOpen) {
      EXPECT_FALSE(stencil->IsSaved());
      EXPECT_TRUE(stencil->Masters()->ItemByName("Unsaved"));
      // The change was there to be seen and is dropped now, so the document is marked as saved
      // before it is closed.
      stencil->SetIsSaved(true);
      stencil->Close();
    }
    EXPECT_EQ(state->Finish.TargetStencilFile, folder + c.target);
    // The target's own entry comes last, after what is left of page 4's. With code 1 nothing is
    // left; with code 4 the source's entry stays in front.
    Texts entries = c.entries;
    entries.push_back(folder + c.target + " 1");
    EXPECT_EQ(Entries(), entries);
    // Gathers each file whose name equals the target when letter case is ignored. Exactly one, in
    // the target's own case, rules out a second file or a name with changed letters.
    Texts alike;
    for (const auto& entry : fs::directory_iterator(folder))
      if (ole::EqualsNoCase(entry.path().filename().string(), c.target)) alike.push_back(entry.path().filename().string());
    EXPECT_EQ(alike, Texts{c.target});
    EXPECT_EQ(state->Conversion.ConvertedStencil->FilePath(), folder + c.target);
    // The last two cases save to the same file, so the copy must not stay open into the next one.
    state->Conversion.ConvertedStencil->Close();
  }
}

TEST_F(ConvertDriverTest, EachFailingShapeIsToldAndTheRunGoesOnToSaveAndAnswersFalse) {
  Add("First");
  // This master has no shape at all, so Add leaves TavloShape null until it is set below.
  NewMaster("Empty");
  CCWShape& empty = Add("Empty", kCWEquipment, stencil->Masters()->ItemByName("Empty"));
  empty.TavloShape = Rectangle(NewMaster("Empty source"));  // what page 5 read of it
  CCWShape& bad = Add("Bad name");
  // Shape data refuses a name with a control character such as this one, so the failure comes from
  // writing the shape data.
  bad.DatasheetName = std::string("Pumps\x05" "Spare");
  Add("Last");
  state->Finish.SaveStencil = true;
  state->Finish.TargetStencilFile = (home.Path() / "Converted.kxs").string();
  EXPECT_FALSE(Convert());
  // One message for each failing shape, in the order of the shapes, and none for the run as a
  // whole.
  EXPECT_EQ(Messages(), (Texts{std::string(kShapeFailed) + "Empty", std::string(kShapeFailed) + "Bad name"}));
  for (const auto& box : MessageBoxes()) {
    EXPECT_EQ(box.title, "Shape Conversion Wizard");
    // The mask keeps the icon bits of the box style; 48 is the exclamation icon.
    EXPECT_EQ(box.style & 0x70, 48);
  }
  EXPECT_TRUE(fs::exists(state->Finish.TargetStencilFile));
  const auto& masters = state->Conversion.ConvertedStencil->MasterList();
  // The count leaves open what a failing shape leaves behind. What must hold is that the shapes
  // before and after the failures are converted.
  ASSERT_GE(masters.size(), 3u);
  EXPECT_EQ(VersionOf(*TopOf(*masters.front())), 6);
  EXPECT_EQ(VersionOf(*TopOf(*masters.back())), 6);
}

TEST_F(ConvertDriverTest, AProjectDrawingsMastersAreConvertedInPlaceWithoutAStencil) {
  NewRun(false);
  const auto drawing = NewDrawing(Folder() + "Unit 1.kxd");
  state->Source.SourceKind = kCWSourceDrawing;
  // Replaces the stencil NewRun set as the source.
  state->Stencil.SourceDocument = drawing;
  const auto master = drawing->Masters()->Add("Pump");
  Rectangle(master);
  Add("Pump", kCWEquipment, master, kCWFromDrawing);
  // Counted before the run: an equal count afterwards shows that no stencil was left open beside
  // the drawing.
  const auto documents = host->DocumentList().size();
  ASSERT_TRUE(Convert());
  EXPECT_EQ(state->Conversion.ConvertedStencil, nullptr);
  EXPECT_EQ(host->DocumentList().size(), documents);
  EXPECT_EQ(Entries(), Texts{});
  EXPECT_EQ(drawing->MasterList().size(), 1u);
  // Read from the very master handed in, so the change was made in place and not on a copy.
  EXPECT_EQ(VersionOf(*TopOf(*master)), 6);
}

TEST_F(ConvertDriverTest, AConversionRunAgainAfterAFailedDatasheetStepSavesOneMasterPerShape) {
  Add("Tank");
  Add("Drum");
  CCWDatasheet& coolers = Datasheet("Coolers", true, {{"Duty"}});
  // Set as the pages would, so that the run takes up the new datasheet.
  state->Model.NewDatasheetsAdded = true;
  state->Finish.SaveStencil = true;
  state->Finish.TargetStencilFile = (home.Path() / "Again.kxs").string();
  // Fails the first save of the run. That is the one of the new datasheet's form, hence "Disk
  // full" itself as the message and no stencil file.
  host->CallLog().FailNext("TavloDocument.SaveAs", ole::hr::kFail, "Disk full");
  EXPECT_FALSE(Convert());
  EXPECT_EQ(Messages(), Texts{"Disk full"});
  EXPECT_FALSE(fs::exists(state->Finish.TargetStencilFile));
  EXPECT_EQ(Entries(), Texts{});
  EXPECT_EQ(categorizeCaptions, Texts{});
  // The mark stays on a datasheet that could not be made, and by it the second run tries again.
  EXPECT_TRUE(coolers.NewDatasheet);

  ForgetMessages();
  // The same state again, as after going back in the wizard.
  ASSERT_TRUE(Convert());
  // Only the dialog's question on leaving the new datasheet uncategorized.
  const Texts messages = Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("You still have uncategorized datasheets", 0), 0u);
  EXPECT_TRUE(fs::exists(state->Finish.TargetStencilFile));
  // Two masters and not four: those of the first, failed run must not be added to.
  EXPECT_EQ(state->Conversion.ConvertedStencil->MasterList().size(), 2u);
  EXPECT_EQ(project->GetCategory("Coolers"), "Uncategorized");
  EXPECT_EQ(project->GetFieldList(0, "Coolers").size(), 2u);  // the tag field and Duty
  EXPECT_EQ(categorizeCaptions, Texts{kNewOnlyCaption});
}

TEST_F(ConvertDriverTest, AFailureOutsideTheShapesIsToldOnceAndSavesNothing) {
  Add("Tank");
  state->Finish.SaveStencil = true;
  state->Finish.TargetStencilFile = (home.Path() / "Refused.kxs").string();
  // No datasheet is new here, so the first save is the stencil's, and the general message is told
  // in place of the host's text.
  host->CallLog().FailNext("TavloDocument.SaveAs", ole::hr::kFail, "Disk full");
  host->BatchFlag = 0;
  EXPECT_FALSE(Convert());
  EXPECT_EQ(Messages(), Texts{kRunFailed});
  EXPECT_EQ(Entries(), Texts{});
  // Without a wizard run to convert.
  ForgetMessages();
  // A null state must end in the same message and answer; Convert still checks the flag and the
  // scope.
  engine.SetWizardState(nullptr);
  EXPECT_FALSE(Convert());
  EXPECT_EQ(Messages(), Texts{kRunFailed});
}

TEST_F(ConvertDriverTest, NewDatasheetsAndFieldsAreMadeAndEveryFailureMakesTheAnswerFalse) {
  struct DatasheetSpec {
    std::string name;
    bool isNew;
    std::vector<FieldSpec> fields;
  };
  struct Case {
    const char* name;
    std::vector<DatasheetSpec> datasheets;
    bool failCreation;  // the save of the first datasheet made is refused
    // Runs after the datasheets are filled and just before the call; check runs after the messages
    // are compared. Both look at the state of the current case.
    std::function<void()> arrange;
    bool answer;
    Texts messages;
    std::function<void()> check;
  };
  const auto nothing = [] {};
  const Case cases[] = {
      {"no datasheets", {}, false, nothing, true, {}, nothing},
      {"a failing creation first", {{"Coolers", true, {}}, {"Valves", false, {}}}, true, nothing, false,
       {"Disk full"}, nothing},
      {"a failing creation last", {{"Valves", false, {}}, {"Heaters", true, {}}}, true, nothing, false,
       {"Disk full"}, nothing},
      {"two new fields and one existing: one call",
       {{"Valves", false, {{"Duty"}, {"Size", "100", false}, {"Medium", "101", true, "Water\x03" "Air"}}}},
       false, nothing, true, {},
       [this] {
         // Two new fields but one opening of the form: the fields of a datasheet go in together.
         EXPECT_EQ(FieldOpenings("Valves"), 1u);
         // Reads the table directly, past the project's own methods, to see what was really
         // stored.
         testsupport::RawDatabase raw(Folder() + "Plant.mdb");
         EXPECT_EQ(raw.Rows("SELECT FieldName, Label, ControlType, ControlList FROM DSFieldInfo WHERE "
                            "DatasheetName = 'Valves' AND FieldName IN ('Duty', 'Medium') ORDER BY rowid"),
                   (std::vector<Texts>{{"Duty", "Duty", "100", ""}, {"Medium", "Medium", "101", "Water\x03" "Air"}}));
         // The existing field "Size" is looked at too; its mark was false from the start.
         for (std::int32_t f = 1; f <= 3; ++f)
           EXPECT_FALSE(state->Model.WizardDatasheets->Item(1)->Fields->Item(f)->NewField);
       }},
      {"a new datasheet without fields: no call", {{"Drums", true, {}}}, false, nothing, true, {},
       [this] {
         EXPECT_EQ(FieldOpenings("Drums"), 0u);
         EXPECT_EQ(project->GetCategory("Drums"), "Uncategorized");
         EXPECT_FALSE(state->Model.WizardDatasheets->Item(1)->NewDatasheet);
       }},
      {"fields under a failed datasheet keep their marks", {{"Filters", true, {{"Mesh"}}}}, true, nothing, false,
       {"Disk full"},
       [this] {
         // Both marks stay, so a later run makes the datasheet and then its fields.
         EXPECT_TRUE(state->Model.WizardDatasheets->Item(1)->NewDatasheet);
         EXPECT_TRUE(state->Model.WizardDatasheets->Item(1)->Fields->Item(1)->NewField);
         EXPECT_EQ(FieldOpenings("Filters"), 0u);
       }},
      {"the form of the fields' datasheet is gone", {{"Instruments", false, {{"Range"}}}}, false,
       [this] { fs::remove(Folder() + "Datasheets/Instruments.kxt"); }, false,
       {"Could not find file: Instruments"},
       [this] {
         // The user was told; a second run does not try them again.
         EXPECT_FALSE(state->Model.WizardDatasheets->Item(1)->Fields->Item(1)->NewField);
       }},
      {"a control type that is no number",
       {{"Tanks", true, {}}, {"Pipelines", false, {{"Rating"}, {"Class", "wide"}}}}, false, nothing, false,
       {"Type mismatch"},
       [this] {
         // "Tanks" was made before the failure in the next step and is not undone.
         EXPECT_EQ(project->GetCategory("Tanks"), "Uncategorized");
         // "Rating" is good by itself, but it keeps its mark because "Class" with its type "wide"
         // fails the whole set before the form is opened.
         EXPECT_TRUE(state->Model.WizardDatasheets->Item(2)->Fields->Item(1)->NewField);
         EXPECT_EQ(FieldOpenings("Pipelines"), 0u);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewRun(true);
    ForgetMessages();
    // FieldOpenings counts over the call log, so each case needs an empty one.
    ForgetCalls();
    for (const DatasheetSpec& wanted : c.datasheets) Datasheet(wanted.name, wanted.isNew, wanted.fields);
    // Fails the first save only. In the case with "Valves" and "Heaters" that is the save for
    // "Heaters", as "Valves" exists already.
    if (c.failCreation) host->CallLog().FailNext("TavloDocument.SaveAs", ole::hr::kFail, "Disk full");
    c.arrange();
    // Calls the datasheet step alone on the engine's state, without converting shapes or opening
    // the dialog.
    EXPECT_EQ(NewDatasheets(engine.State()).CreateNewDatasheets(), c.answer);
    const Texts messages = Messages();
    // Must hold before the loop, which reads both lists by the same index.
    ASSERT_EQ(messages.size(), c.messages.size());
    for (std::size_t m = 0; m < messages.size(); ++m)
      EXPECT_NE(messages[m].find(c.messages[m]), std::string::npos) << messages[m];
    c.check();
  }
}

}  // namespace
}  // namespace formbay::test
