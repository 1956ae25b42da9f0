// Generate List on the project "Plant": a fixture of two drawings of two
// pages, components of two datasheets and a list form of two pages (with a
// tag heading and a second heading for one field). The dialog through a
// person's actions; the checks before anything is opened; the rows each
// scope collects, through a recording output; the list drawing's cells and
// formulas, compared with golden dumps. Regenerate the dumps after an
// intended change:
//   FORMBAY_UPDATE_GOLDEN=1 build/asan/bin/formbay_tests --gtest_filter='GenerateList*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>

#include "Automation/ClassRegistry.h"
#include "Automation/Locale.h"
#include "CorvaDLL/KSEnums.h"
#include "CorvaDLL/mDialogGlobals.h"
#include "FormbayDLL/Commands/LibraryDialogFactory.h"
#include "FormbayDLL/Common/DialogFactory.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayDLL/Lists/CList.h"
#include "FormbayDLL/Lists/dlgGenerateList.h"
#include "FormbayFixture.h"
#include "Forms/Core/Form.h"
#include "Forms/Intrinsic/CheckBox.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/OptionButton.h"
#include "Forms/Intrinsic/TextBox.h"
#include "GlueDump.h"
#include "GoldenFile.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Data/LedgeryTypes.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "Tavlo/Common/CellCatalog.h"
#include "Tavlo/Common/TavloErrors.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloCallLog.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloMaster.h"
#include "Tavlo/TavloMasters.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloPages.h"
#include "Tavlo/TavloShape.h"
#include "Tavlo/TavloShapes.h"
#include "Tavlo/TavloWindow.h"
#include "TestSupport/RawDatabase.h"

// Registers the spreadsheet's classes. SetUp calls it so that the workbook output can be started,
// and one test calls it again after taking the class out of the registry.
extern "C" void SpreadsheetRegisterClasses(ole::ClassRegistry& registry);

namespace formbay::test {
namespace {

namespace fs = std::filesystem;
using forms::CheckBox;
using forms::CommandButton;
using forms::ComboBox;
using forms::Form;
using forms::OptionButton;
using forms::TextBox;
using Texts = std::vector<std::string>;
using Output = dlgGenerateList::Output;

// What the generation hands an output, as lines: the open, the header, each row.
class RecordingOutput : public IListOutput {
 public:
  // Holds a reference to the caller's lines, so these must outlive the output; Recorded declares
  // them before the dialog runs.
  explicit RecordingOutput(Texts& lines) : lines_(lines) {}
  // Answers the name it was given and opens nothing, so a recorded generation leaves no file
  // behind.
  std::string Open(const std::string& typedName) override {
    lines_.push_back("open " + typedName);
    return typedName;
  }
  // A header without a document is recorded as "(project)". With the document "Unit 1.kxd" and the
  // one field "Size" the line reads "header Unit 1.kxd | Size".
  void WriteHeader(const std::vector<std::string>& fields, const std::optional<std::string>& document) override {
    std::string line = "header " + document.value_or("(project)");
    for (const std::string& field : fields) line += " | " + field;
    lines_.push_back(line);
  }
  // An empty value still gets its separator, so that a row shows which column is blank: the tag T
  // with the values "" and "100" gives "T |  | 100".
  void WriteRow(const std::string& tag, const std::vector<std::string>& values) override {
    std::string line = tag;
    for (const std::string& value : values) line += " | " + value;
    lines_.push_back(line);
  }
  void Finish(bool view) override { lines_.push_back(view ? "finish, shown" : "finish"); }
  // The lines the scope tests expect end with the finish, so a Close after a successful generation
  // would add a line and fail them.
  void Close() override { lines_.push_back("close"); }

 private:
  Texts& lines_;
};

// A heading on a list form page: a list field shape for the field and datasheets at X (inches).
struct Heading {
  std::string field;
  // A component of a datasheet not named here gets an empty value in the heading's column, and one
  // whose datasheet no heading names is not listed.
  Texts datasheets;
  double x;
};

// Puts the library's own dialogs in place of the doubles and fills the project with five
// components and the list form "Fixture". The components of "Unit 1" also get shapes, so they can
// be selected; {E3} belongs to "Unit 2" and is reached by the scope of the whole project. The
// tests work the dialog through Generate and look at recorded lines, at the dialog's controls or
// at the finished list drawing.
class GenerateListTest : public FormbayFixture {
 protected:
  void SetUp() override {
    FormbayFixture::SetUp();
    // The base fixture's factory makes recording doubles; with this one the command opens the real
    // dlgGenerateList, which Generate casts to.
    Context().Factory = LibraryDialogFactory(ContextRef());
    SpreadsheetRegisterClasses(ole::ClassRegistry::Instance());
    // Two drawings of two pages; "Unit 1" is the active one, showing page 1.
    unit2 = ActiveDrawing("Unit 2.kxd");
    (void)host->CurrentDocument()->Pages()->Add();
    // Made after "Unit 2", so that it is the current document when window and document are taken
    // from the host below.
    unit1 = ActiveDrawing("Unit 1.kxd");
    (void)host->CurrentDocument()->Pages()->Add();
    window = host->CurrentWindow();
    document = host->CurrentDocument();
    // One scope lists the page shown, so the tests start from a known page.
    window->ShowPage(document->Pages()->Item(ole::Variant(1)));
    // The values have gaps on purpose: {E2} has no manufacturer or material, which must give blank
    // columns, and {E3} and {V2} have no area, which must then show the field's default, 100.
    Component("Equipment", "{E1}", Folder() + "Unit 1.kxd", 1, {{"Description", "Feed pump"}, {"Area", "100"}, {"Manufacturer", "Acme"}, {"Material", "CS"}});
    Component("Equipment", "{E2}", Folder() + "Unit 1.kxd", 2, {{"Description", "Reflux drum"}, {"Area", "200"}});
    Component("Equipment", "{E3}", Folder() + "Unit 2.kxd", 1, {{"Description", "Tank"}});
    Component("Valves", "{V1}", Folder() + "Unit 1.kxd", 1, {{"Area", "100"}, {"Size", "50"}});
    Component("Valves", "{V2}", Folder() + "Unit 1.kxd", 2, {{"Size", "80"}});
    // The list form: page 1 with the tag heading, three value headings out of
    // X order and a second heading for "Area"; page 2 with two more.
    MakeForm("Fixture", {{{"Tag", {"Equipment", "Valves"}, 0.7},
                          {"Description", {"Equipment"}, 3.0},
                          {"Area", {"Equipment", "Valves"}, 1.8},
                          {"Manufacturer", {"Equipment"}, 4.2},
                          {"Area", {"Valves"}, 5.4}},
                         {{"Size", {"Valves"}, 1.8}, {"Material", {"Equipment"}, 3.0}}});
  }

  // Adds a record with its values and keeps the tag the database gave it. For "Unit 1" it also
  // draws the component's shape on the given page, so window and document must be set before the
  // first call.
  void Component(const std::string& datasheet, const std::string& guid, const std::string& drawing,
                 std::int32_t page, const std::vector<std::pair<std::string, std::string>>& values) {
    ledgery->AddRecord(datasheet, guid, drawing, std::to_string(page), false);
    // One row for each value, with the GUID, the field name and the value as its columns. Both
    // dimensions start at 1, so the four values of {E1}, indexes 0 to 3, go to rows 1 to 4.
    ole::SafeArray batch = ole::SafeArray::Matrix(1, static_cast<std::int32_t>(values.size()), 1, 3, ole::vtString);
    for (std::size_t i = 0; i < values.size(); ++i) {
      const auto row = static_cast<std::int32_t>(i + 1);
      batch.Set(row, 1, ole::Variant(guid));
      batch.Set(row, 2, ole::Variant(values[i].first));
      batch.Set(row, 3, ole::Variant(values[i].second));
    }
    ledgery->SetFieldValues(datasheet, batch);
    std::string tag;
    // Read after the values are written, because the tag begins with the area. If the reading
    // fails, the assertion leaves this helper but not its caller, and neither tag nor shape is
    // kept.
    ASSERT_TRUE(ledgery->GetFieldValue(datasheet, guid, "Tag", tag));
    tags[guid] = tag;
    // Components of other drawings get no entry in shapes, so passing their GUIDs to Select would
    // throw.
    if (drawing == Folder() + "Unit 1.kxd") {
      const auto shape = Shape(document->Pages()->Item(ole::Variant(page)),
                               ComponentData3(ledgery::pidTypeProcess, datasheet, guid, ""), guid);
      shapes[guid] = shape;
    }
  }

  std::shared_ptr<tavlo::TavloMaster> Master() {
    const auto window0 = host->CurrentWindow();
    const auto stencil = host->Documents()->OpenWithFlags("List.kxs", 4);
    // Opening the stencil can change the active window, so the one that was current is activated
    // again. The test for null covers a call made with no window open.
    if (window0) window0->Activate();
    return stencil->Masters()->ItemByName("Field shape");
  }

  // A list form saved in the project's "Lists/" and registered; each page's headings in order.
  void MakeForm(const std::string& name, const std::vector<std::vector<Heading>>& pages,
                std::optional<std::pair<double, double>> area = std::nullopt) {
    const auto master = Master();
    const auto form = host->Documents()->OpenWithFlags(project->DefaultProjectPath() + "New List.kxt", 9);
    // Counts on through the pages, so that heading names do not repeat in a form: "Fixture" gets
    // H1 to H5 on page 1 and H6 and H7 on page 2.
    int n = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
      // The form opens with its first page already there; pages are added from the second on.
      const auto page = p == 0 ? form->Pages()->Item(ole::Variant(1)) : form->Pages()->Add();
      for (const Heading& h : pages[p]) {
        // The place of the drop does not matter, as the four end cells are set below. Both ends
        // get the same X, which makes the heading an upright line half an inch tall, from 9.9 in.
        // to 10.4 in.
        const auto shape = page->Place(master, 3, 3);
        shape->SetName("H" + std::to_string(++n));
        // Formatted with the invariant locale, so the decimal sign is a point whatever the
        // system's settings: 1.8 becomes "1.8 in.".
        const std::string x = ole::FormatNumber(h.x, ole::Locale::Invariant()) + " in.";
        shape->CellByName("BeginX")->SetFormula(x);
        shape->CellByName("EndX")->SetFormula(x);
        shape->CellByName("BeginY")->SetFormula("9.9 in.");
        shape->CellByName("EndY")->SetFormula("10.4 in.");
        shape->SetText(h.field);
        ledgery::CShapeParser parser;
        parser.SetShapeType(ledgery::pidTypeListField);
        parser.SetFieldName(h.field);
        parser.SetDatasheetList(ole::Variant(ole::SafeArray::OfStrings(h.datasheets)));
        // Called after the setters and before Data3 is read, so that the string carries the type,
        // the field and the datasheets.
        parser.UpdateData();
        shape->SetData3(parser.Data3());
      }
      // The area is given as height and centre, so the box reaches half the height to each side:
      // 7.0 and 5.0 give a box from 1.5 in. to 8.5 in. The user row "Area" is what tells it from
      // an ordinary rectangle, and page 1 alone gets one.
      if (p == 0 && area) {
        const auto box = page->DrawRectangle(1, area->second - area->first / 2, 7, area->second + area->first / 2);
        (void)box->InsertNamedRow(tavlo::kSectionUser, "Area", 0);
      }
    }
    const std::string path = Folder() + "Lists/" + name + ".kxt";
    form->SaveAs(path);
    form->Close();
    // An earlier registration of the same path is removed first, so that a form can be made again
    // under a name already in use.
    if (project->GetDocType(path) != corva::pidDocTypeUnknown) (void)project->RemoveDocument(path);
    ASSERT_TRUE(project->AddDocument(name, path, corva::pidDocTypeList));
    // Opening and closing the form moves the activation about; the tests rely on "Unit 1" being
    // current again.
    window->Activate();
  }

  // Runs Generate List as the dispatcher runs its command, with the actions
  // on the dialog; a dialog still open afterwards is cancelled.
  void Generate(const std::function<void(dlgGenerateList&)>& act) {
    // The actions run while the dialog is up, inside the DoCommand call below. A dialog of another
    // class under this name would make the cast throw.
    driver->OnForm("dlgGenerateList", [&](Form& f) {
      act(dynamic_cast<dlgGenerateList&>(f));
      // False after an accepted OK, true when a check refused the choices or no button was
      // pressed. The dialog must then be cancelled, or the command would not come to an end.
      stayedOpen = f.Visible();
      if (stayedOpen) f.Get<CommandButton>("cmdCancel").UserClick();
    });
    handler->DoCommand(corva::KSCmd_GenerateList, nullptr, corva::KS_DoNow);
    // Runs what the command may have queued, so that a test looks at a finished state.
    RunQueues();
  }
  // The choices made on the dialog, then a recording generation (not OK).
  static void Choose(dlgGenerateList& f, const std::string& form, int scope, const std::string& output,
                     const std::string& name) {
    f.Get<ComboBox>("cmbListForm").UserPick(form);
    f.Get<OptionButton>("optInclude", static_cast<std::int16_t>(scope)).Value(true);
    // Clicked before the name is typed, because choosing an output rewrites the name already in
    // the box. The name then gets its folder and extension later, so "recorded" turns into
    // "recorded.txt" in the project folder.
    f.Get<OptionButton>(output).UserClick();
    f.Get<TextBox>("txtFilename").UserReplace(name);
  }
  // Answers what a generation hands its output, without pressing OK: the list is run on the open
  // dialog, which Generate cancels afterwards. The first line is the open, the second the header
  // and the last the finish, with the rows between them.
  Texts Recorded(int scope, const std::string& form = "Fixture") {
    Texts lines;
    Generate([&](dlgGenerateList& f) {
      Choose(f, form, scope, "optText", "recorded");
      // The target is ignored, so a recording output is made whichever output option is chosen.
      CList list(ContextRef(), [&](const CList::Target&) { return std::make_unique<RecordingOutput>(lines); });
      list.ListFieldValues(f);
    });
    return lines;
  }
  // Adds the shapes one by one in the order given, which matters because the selection is listed
  // in that order. An empty list just clears the selection.
  void Select(const Texts& guids) {
    window->ClearSelection();
    for (const std::string& guid : guids) window->SelectShape(shapes.at(guid), tavlo::TavloWindow::kSelectAdd);
  }
  std::string Tag(const std::string& guid) { return tags.at(guid); }

  corva::CDocWindowPtr unit1, unit2;
  std::shared_ptr<tavlo::TavloWindow> window;
  std::shared_ptr<tavlo::TavloDocument> document;
  // Filled by Component under the GUID. Tests take tags from here instead of writing them out, as
  // the database makes them.
  std::map<std::string, std::string> tags;
  std::map<std::string, std::shared_ptr<tavlo::TavloShape>> shapes;
  bool stayedOpen = false;
};

TEST_F(GenerateListTest, FirstUseOffersTheDrawingAnEmptyNameAndTheFirstListForm) {
  Generate([&](dlgGenerateList& f) {
    EXPECT_TRUE(f.Get<OptionButton>("optDrawing").Value());
    EXPECT_EQ(f.Get<TextBox>("txtFilename").Text(), "");
    EXPECT_EQ(f.Get<ComboBox>("cmbListForm").ListIndex(), 0);
    EXPECT_EQ(f.Get<ComboBox>("cmbListForm").Text(), project->GetDocListByType(corva::pidDocTypeList).front());
    EXPECT_EQ(f.Get<CheckBox>("chkViewFile").Value(), forms::vbChecked);
    EXPECT_TRUE(f.Get<OptionButton>("optExcel").Enabled());
  });
  // No button was pressed, so Generate must have found the dialog open.
  EXPECT_TRUE(stayedOpen);
}

TEST_F(GenerateListTest, TheScopesOnOfferFollowTheActiveWindowAndItsSelection) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    // The options stand for the selection, the page shown, the active document and the whole
    // project, in this order. "0111" therefore means that just the selection is not on offer.
    std::string enabled;  // "1" per enabled scope option, "0" per disabled
    // In each case the first enabled option: 0 for "1111", 1 for "0111" and 3 for "0001".
    int chosen;
  };
  const Case cases[] = {
      {"a drawing window with a selection", [&] { Select({"{E1}"}); }, "1111", 0},
      {"a drawing window without selection", [&] { Select({}); }, "0111", 1},
      {"no document open",
       [&] {
         // Closing a document moves the others up, so the first is taken until none is left. It is
         // marked as saved so that closing has no changes to ask about. This case stands last,
         // because the others need the drawings.
         while (host->Documents()->Count() > 0) {
           const auto d = host->Documents()->Item(ole::Variant(1));
           d->SetIsSaved(true);
           d->Close();
         }
       },
       "0001", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    Generate([&](dlgGenerateList& f) {
      std::string enabled;
      for (std::int16_t i = 0; i < 4; ++i) enabled += f.Get<OptionButton>("optInclude", i).Enabled() ? "1" : "0";
      EXPECT_EQ(enabled, c.enabled);
      EXPECT_EQ(f.Scope(), c.chosen);
    });
  }
}

TEST_F(GenerateListTest, TheFileNameTakesTheFolderAndExtensionOfTheChosenOutput) {
  // A typed folder is kept and a bare name gets the project's. Just the last extension is
  // replaced, so "pump.list.kxd" becomes "pump.list.txt", and an empty name stays empty instead of
  // becoming a bare extension.
  const struct {
    const char* typed;
    const char* option;
    std::string shown;
  } cases[] = {
      {"pumps", "optDrawing", Folder() + "pumps.kxd"},
      {"/srv/lists/pumps.txt", "optExcel", "/srv/lists/pumps.xlsx"},
      {"/srv/lists/pumps.xlsx", "optText", "/srv/lists/pumps.txt"},
      {"pump.list.kxd", "optText", Folder() + "pump.list.txt"},
      {"", "optExcel", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Generate([&](dlgGenerateList& f) {
      // Another output is chosen first, so that the click on the tested one is a real change even
      // where it was the choice already.
      const char* other = std::string(c.option) == "optText" ? "optDrawing" : "optText";
      f.Get<OptionButton>(other).UserClick();
      f.Get<TextBox>("txtFilename").UserReplace(c.typed);
      f.Get<OptionButton>(c.option).UserClick();
      EXPECT_EQ(f.Get<TextBox>("txtFilename").Text(), c.shown) << "on choosing the output";
      // The name is typed afresh, since the click has rewritten it. Moving the focus to the form
      // list then tests the other way a name is completed.
      f.Get<TextBox>("txtFilename").UserReplace(c.typed);
      f.Get<ComboBox>("cmbListForm").SetFocus();
      EXPECT_EQ(f.Get<TextBox>("txtFilename").Text(), c.shown) << "on leaving the box";
    });
  }
}

TEST_F(GenerateListTest, BrowseTakesTheChosenNameWithTheOutputsExtensionAndCancelKeepsTheTyped) {
  std::vector<forms::FileDialogRequest> asked;
  const auto answer = [&](std::optional<std::string> file) {
    // Runs when Browse is clicked, after answer has returned, so the file is captured by value;
    // asked is captured by reference and lives until the end of the test.
    driver->OnFileDialog("", [&asked, file](const forms::FileDialogRequest& request) {
      asked.push_back(request);
      return file ? forms::FileDialogAnswer::Files({*file}) : forms::FileDialogAnswer::Cancel();
    });
  };
  Generate([&](dlgGenerateList& f) {
    f.Get<OptionButton>("optExcel").UserClick();
    f.Get<TextBox>("txtFilename").UserReplace("typed");
    // Chosen with the extension of another output: the workbook option must turn it into
    // "chosen.xlsx".
    answer(Folder() + "chosen.txt");
    f.Get<CommandButton>("cmdBrowse").UserClick();
    EXPECT_EQ(f.Get<TextBox>("txtFilename").Text(), Folder() + "chosen.xlsx");
    f.Get<TextBox>("txtFilename").UserReplace("typed");
    answer(std::nullopt);
    // Leaving the box for the button rewrites the name; the cancelled Browse keeps it.
    f.Get<CommandButton>("cmdBrowse").UserClick();
    EXPECT_EQ(f.Get<TextBox>("txtFilename").Text(), Folder() + "typed.xlsx");
  });
  // The cancelled Browse opened the file dialog as well, so there are two requests.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_TRUE(asked[0].save);
  EXPECT_EQ(asked[0].flags, 0x200004);
  EXPECT_EQ(asked[0].filter, "Excel Files (*.xlsx)|*.xlsx|All files (*.*)|*.*");
  EXPECT_EQ(asked[0].initDir, Folder());
}

TEST_F(GenerateListTest, TheChoicesOfAGenerationAreOfferedAgainAndACancelChangesNone) {
  const std::string name = Folder() + "Remembered.txt";
  Generate([&](dlgGenerateList& f) {
    Choose(f, "Fixture", 3, "optText", "Remembered");
    f.Get<CheckBox>("chkViewFile").Value(forms::vbUnchecked);
    f.Get<CommandButton>("cmdOK").UserClick();
  });
  EXPECT_FALSE(stayedOpen);
  EXPECT_TRUE(fs::exists(name));
  // The position of "Fixture" among the project's list forms, which is its index in the box. It is
  // worked out so that the test does not depend on which other forms the project has.
  const std::int16_t fixture = [&] {
    const Texts forms = project->GetDocListByType(corva::pidDocTypeList);
    return static_cast<std::int16_t>(std::find(forms.begin(), forms.end(), "Fixture") - forms.begin());
  }();
  // The first opening changes the choices and is cancelled by Generate; the second shows that the
  // cancel stored none of them.
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    Generate([&](dlgGenerateList& f) {
      EXPECT_EQ(f.Get<TextBox>("txtFilename").Text(), name);
      EXPECT_TRUE(f.Get<OptionButton>("optText").Value());
      EXPECT_FALSE(f.Get<OptionButton>("optDrawing").Value());
      EXPECT_EQ(f.Get<ComboBox>("cmbListForm").ListIndex(), fixture);
      // Changed and cancelled: the next opening offers the generation's choices still.
      f.Get<OptionButton>("optDrawing").UserClick();
      f.Get<TextBox>("txtFilename").UserReplace("other");
    });
  }
}

TEST_F(GenerateListTest, TheWorkbookOptionIsDisabledWhenTheSpreadsheetCannotBeStarted) {
  ole::ClassRegistry::Instance().Unregister("excel.application");
  Generate([&](dlgGenerateList& f) { EXPECT_FALSE(f.Get<OptionButton>("optExcel").Enabled()); });
  // The registry is shared by the whole process, so the class is put back, which also shows that
  // the option is worked out anew at each opening.
  SpreadsheetRegisterClasses(ole::ClassRegistry::Instance());
  Generate([&](dlgGenerateList& f) { EXPECT_TRUE(f.Get<OptionButton>("optExcel").Enabled()); });
}

TEST_F(GenerateListTest, TheChecksStopBeforeAnythingIsOpenedInTheirOrder) {
  const std::string existing = Folder() + "Existing.kxd";
  // The temporary stream is closed at the end of this statement, so the file is complete on disk
  // before the dialog looks for it.
  std::ofstream(existing) << "keep";
  struct Case {
    const char* name;
    std::function<void(dlgGenerateList&)> choose;
    std::string message;
    std::int32_t style;
  };
  const auto typed = [](std::string name, int scope = 1) {
    // The actions run after typed has returned, so the name and the scope are captured by copy.
    return [=](dlgGenerateList& f) {
      // Set through the property and not by a click, because the checks are also tried with scopes
      // that are disabled: 0 with nothing selected and 2 with no document open.
      f.Get<OptionButton>("optInclude", static_cast<std::int16_t>(scope)).Value(true);
      f.Get<OptionButton>("optDrawing").UserClick();
      f.Get<TextBox>("txtFilename").Text(name);
    };
  };
  const Case cases[] = {
      {"an empty name", typed(""), "You must enter a valid output filename.", corva::kMbExclamation},
      {"an existing file, asked under the rewritten name", typed("Existing.txt"),
       "Do you want to replace the existing file? " + existing, corva::kMbYesNo | corva::kMbInformation},
      {"a name at the root", typed("/list.txt"), "You have entered an invalid filename.", corva::kMbExclamation},
      {"a folder that cannot be made", typed("/proc/kesmar/list"), "You have entered an invalid filename.",
       corva::kMbExclamation},
      {"no shape selected", typed("Selected", 0), "No shapes have been selected.", corva::kMbExclamation},
  };
  // With No the file must stay as it is, which reading it back after the loop confirms.
  driver->OnMessage("Do you want to replace", corva::kIdNo);
  const std::int32_t documents = host->Documents()->Count();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The last case chooses the selection and needs it to be empty.
    window->ClearSelection();
    ForgetMessages();
    Generate([&](dlgGenerateList& f) {
      f.Get<ComboBox>("cmbListForm").UserPick("Fixture");
      c.choose(f);
      f.Get<CommandButton>("cmdOK").UserClick();
    });
    const auto boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].prompt, c.message);
    // The low byte of the style holds the buttons and the icon; other flags are left out of the
    // comparison.
    EXPECT_EQ(boxes[0].style & 0xFF, c.style);
    EXPECT_EQ(host->Documents()->Count(), documents) << "nothing opened";
  }
  std::ifstream in(existing);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");

  // With no document open, only the whole project can be listed.
  while (host->Documents()->Count() > 0) {
    const auto d = host->Documents()->Item(ole::Variant(1));
    d->SetIsSaved(true);
    d->Close();
  }
  ForgetMessages();
  Generate([&](dlgGenerateList& f) {
    typed("Nothing open", 2)(f);
    f.Get<CommandButton>("cmdOK").UserClick();
  });
  EXPECT_EQ(Messages(), Texts{"The only option you can select with no Tavlo document open is Entire Project."});
}

TEST_F(GenerateListTest, EachScopeListsItsComponentsDatasheetAfterDatasheet) {
  // The columns follow the order in which the headings were placed, not their X: "Description" at
  // 3.0 in. comes before "Area" at 1.8 in. The tag heading makes no column, the second "Area"
  // heading adds none, and the fields of page 2 follow those of page 1.
  const std::string header = "header Unit 1.kxd | Description | Area | Manufacturer | Size | Material";
  const auto equipment = [&](const char* guid, const char* values) { return Tag(guid) + values; };
  const std::string e1 = equipment("{E1}", " | Feed pump | 100 | Acme |  | CS");
  const std::string e2 = equipment("{E2}", " | Reflux drum | 200 |  |  | ");
  // "Area" has the default 100, and the tags begin with the area.
  const std::string e3 = equipment("{E3}", " | Tank | 100 |  |  | ");
  // A valve has no description, manufacturer or material, so the first, third and fifth columns
  // are blank.
  const std::string v1 = Tag("{V1}") + " |  | 100 |  | 50 | ";
  const std::string v2 = Tag("{V2}") + " |  | 100 |  | 80 | ";
  struct Case {
    const char* name;
    std::function<void()> arrange;
    int scope;
    Texts rows;
  };
  // In the whole project {E3} comes before {E2}, because its tag begins with area 100 and that of
  // {E2} with 200. The datasheets stay together all the same, except in the selection, where the
  // valve picked first is listed first.
  const Case cases[] = {
      {"the selection, in selection order", [&] { Select({"{V1}", "{E1}"}); }, 0, {v1, e1}},
      {"the page shown, page 2", [&] { window->ShowPage(document->Pages()->Item(ole::Variant(2))); }, 1, {e2, v2}},
      {"the active document", [] {}, 2, {e1, e2, v1, v2}},
      {"the whole project, in tag order", [] {}, 3, {e1, e3, e2, v1, v2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window->Activate();
    // The case before may have left page 2 showing, so page 1 is restored before the case arranges
    // its own state.
    window->ShowPage(document->Pages()->Item(ole::Variant(1)));
    c.arrange();
    ForgetMessages();
    Texts expected{"open " + Folder() + "recorded.txt", header};
    expected.insert(expected.end(), c.rows.begin(), c.rows.end());
    expected.push_back("finish, shown");
    EXPECT_EQ(Recorded(c.scope), expected);
    EXPECT_EQ(Messages(), Texts{"The list has been created."});
  }
}

// The headings name the display unit ("Design Pressure (bar)"): every scope
// lists a field's values in its display unit and precision, a text that is
// no number as it is stored.
TEST_F(GenerateListTest, EveryScopeListsTheValuesInTheirDisplayUnitAndPrecision) {
  // Entered in bar, stored in kPa; capacity stored and shown in m3/h.
  Component("Equipment", "{E4}", Folder() + "Unit 1.kxd", 1,
            {{"Design Pressure", "10"}, {"Capacity", "12"}, {"Description", "Stand-by pump"}});
  Component("Equipment", "{E5}", Folder() + "Unit 1.kxd", 1,
            {{"Design Pressure", "n/a"}, {"Capacity", "2.25"}});
  // Read straight from the table to prove that 10 bar is stored as 1000 kPa. The "10.0" expected
  // below can then come only from converting back.
  testsupport::RawDatabase raw(Folder() + "Plant.mdb");
  ASSERT_EQ(
      raw.Rows("SELECT \"Design Pressure\" FROM Equipment WHERE _RecordID = '{E4}'").at(0).at(0),
      "1000");
  MakeForm("Pressures", {{{"Tag", {"Equipment"}, 0.7},
                          {"Design Pressure", {"Equipment"}, 1.8},
                          {"Capacity", {"Equipment"}, 3.0},
                          {"Description", {"Equipment"}, 4.2}}});
  const std::string e4 = Tag("{E4}") + " | 10.0 | 12.0 | Stand-by pump";
  // One decimal turns 2.25 into 2.3, with the half rounded up, while "n/a" is passed on unchanged.
  const std::string e5 = Tag("{E5}") + " | n/a | 2.3 | ";
  // Both components are on page 1 of "Unit 1" and both are selected, so the four scopes must give
  // the same two rows.
  const struct {
    int scope;
    Texts rows;
  } cases[] = {{0, {e4, e5}}, {1, {e4, e5}}, {2, {e4, e5}}, {3, {e4, e5}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scope);
    window->Activate();
    window->ShowPage(document->Pages()->Item(ole::Variant(1)));
    Select({"{E4}", "{E5}"});
    Texts rows = Recorded(c.scope, "Pressures");
    ASSERT_GE(rows.size(), 3u);
    // Cuts off the open and header lines in front and the finish line at the end; the size check
    // above keeps the range valid. What remains can include a row such as "T |  |  | Feed pump",
    // which the next step drops.
    rows = Texts(rows.begin() + 2, rows.end() - 1);
    // Other equipment of the scope has no values in these columns.
    std::erase_if(
        rows, [](const std::string& row) { return row.find(" |  |  | ") != std::string::npos; });
    EXPECT_EQ(rows, c.rows);
  }
}

TEST_F(GenerateListTest, AFormWithoutATagHeadingStillListsEachComponentsTag) {
  // The only heading names Valves, so no equipment is listed: page 1 gives {V1} and the whole
  // project gives both valves.
  MakeForm("No Tag", {{{"Size", {"Valves"}, 1.8}}});
  const struct {
    int scope;
    Texts rows;
  } cases[] = {{1, {Tag("{V1}") + " | 50"}}, {3, {Tag("{V1}") + " | 50", Tag("{V2}") + " | 80"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scope);
    window->Activate();
    Texts expected{"open " + Folder() + "recorded.txt", "header Unit 1.kxd | Size"};
    expected.insert(expected.end(), c.rows.begin(), c.rows.end());
    expected.push_back("finish, shown");
    EXPECT_EQ(Recorded(c.scope, "No Tag"), expected);
  }
}

// The list drawing's pages as text: every shape's name, text, marking
// field, end point and height rule formulas, and the glue of the page.
std::string Dump(tavlo::TavloDocument& drawing) {
  std::ostringstream out;
  for (std::int32_t p = 1; p <= drawing.Pages()->Count(); ++p) {
    const auto page = drawing.Pages()->Item(ole::Variant(p));
    out << "page " << p << "\n";
    const auto shapes = page->Shapes();
    for (std::int32_t n = 1; n <= shapes->Count(); ++n) {
      tavlo::TavloShape& shape = *shapes->Item(ole::Variant(n));
      ledgery::CShapeParser data;
      data.SetData3(shape.Data3());
      out << "  " << shape.Number() << " " << shape.Name() << " \"" << shape.Text() << "\" " << data.FieldName();
      for (const char* cell : {"BeginX", "BeginY", "EndX", "EndY"})
        out << " " << shape.CellByName(cell)->Formula();
      // Shapes without this user row, the third counted from 0, leave the column out; reading the
      // cell without asking first could fail.
      if (shape.HasCellAt(tavlo::kSectionUser, 2, 0)) out << " " << shape.CellAt(tavlo::kSectionUser, 2, 0)->Formula();
      out << "\n";
    }
    out << GlueDump(*page);
  }
  return out.str();
}

TEST_F(GenerateListTest, TheListDrawingLaysOutRowsPagesAndGlueAsItsGoldenDump) {
  // 30 valves in all, 3 equipment components.
  for (int i = 0; i < 28; ++i)
    Component("Valves", "{V" + std::to_string(100 + i) + "}", Folder() + "Unit 2.kxd", 1, {{"Size", std::to_string(i)}});
  struct Case {
    const char* golden;
    std::vector<std::vector<Heading>> pages;
    std::optional<std::pair<double, double>> area;  // height and centre in inches
  };
  // These forms name Valves alone and so list 30 rows. In the 7 in. area the last one, row 29,
  // goes to a second set. With the height rounded to 2 in., rows 0 to 8 fit (8 times 0.25 is 2),
  // so the 30 rows make sets of 9, 9, 9 and 3.
  const std::vector<std::vector<Heading>> oneColumn{{{"Tag", {"Valves"}, 0.7}, {"Size", {"Valves"}, 1.8}}};
  const Case cases[] = {
      // Without an area the 33 rows run on from 9.5 in. to 9.75 in. and never overflow.
      {"two-pages-no-area.txt", {}, std::nullopt},
      {"one-column.txt", oneColumn, std::nullopt},
      // Rows 0 to 28 fit 7 in. (28 times 0.25 is not more); row 29 opens the next set as its row 0.
      {"area-7in.txt", oneColumn, std::make_pair(7.0, 5.0)},
      // 0.4 in. rounds to 0: never overflows. 2.5 in. rounds to 2 (halves to even): row 9 opens a set.
      {"area-0.4in.txt", oneColumn, std::make_pair(0.4, 5.0)},
      {"area-2.5in.txt", oneColumn, std::make_pair(2.5, 5.0)},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    std::string form = "Fixture";
    // No pages means the form made by SetUp. The others are made here as "Layout 1" to "Layout 4",
    // each under a name of its own.
    if (!c.pages.empty()) MakeForm(form = "Layout " + std::to_string(++n), c.pages, c.area);
    ForgetMessages();
    Generate([&](dlgGenerateList& f) {
      Choose(f, form, 3, "optDrawing", c.golden);
      f.Get<CommandButton>("cmdOK").UserClick();
    });
    EXPECT_EQ(Messages(), Texts{"The list has been created."});
    const auto list = host->CurrentDocument();
    // Just the last extension of the typed name is exchanged: "area-0.4in.txt" gives the drawing
    // "area-0.4in.kxd".
    ASSERT_EQ(list->FilePath(), Folder() + fs::path(c.golden).stem().string() + ".kxd");
    const std::string dump = Dump(*list);
    EXPECT_EQ(dump, test::Golden(dump, "generatelist/" + std::string(c.golden)))
        << "regenerate with FORMBAY_UPDATE_GOLDEN=1";
    list->Close();
    // Closing the list may activate any window; the next case is to start from "Unit 1" again.
    window->Activate();
  }
}

TEST_F(GenerateListTest, AFailingCellIsSkippedTheRestWrittenAndTheClosingMessageNamesIt) {
  const auto shapesOf = [](tavlo::TavloDocument& list) {
    std::int32_t count = 0;
    for (std::int32_t p = 1; p <= list.Pages()->Count(); ++p) count += list.Pages()->Item(ole::Variant(p))->Shapes()->Count();
    return count;
  };
  // The number of shapes in the list without a failure, taken in the first pass and compared in
  // the second, so false must come first in the loop.
  std::int32_t whole = 0;
  for (const bool fail : {false, true}) {
    SCOPED_TRACE(fail);
    // The first cell written, the first row's tag cell, refuses its formulas.
    if (fail) host->CallLog().FailNext("TavloShape.WriteFormulas", tavlo::kErrorInvalidState, "The cell is held.");
    ForgetMessages();
    Generate([&](dlgGenerateList& f) {
      Choose(f, "Fixture", 3, "optDrawing", fail ? "Failing" : "Whole");
      f.Get<CommandButton>("cmdOK").UserClick();
    });
    const auto boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    const auto list = host->CurrentDocument();
    if (!fail) {
      EXPECT_EQ(boxes[0].prompt, "The list has been created.");
      // The mask keeps the icon alone: information for a whole list, exclamation once a cell has
      // failed.
      EXPECT_EQ(boxes[0].style & 0xF0, corva::kMbInformation);
      whole = shapesOf(*list);
    } else {
      EXPECT_TRUE(boxes[0].prompt.starts_with("The list has been created.\r\n")) << boxes[0].prompt;
      EXPECT_NE(boxes[0].prompt.find("The cell is held."), std::string::npos) << boxes[0].prompt;
      EXPECT_EQ(boxes[0].style & 0xF0, corva::kMbExclamation);
      EXPECT_EQ(shapesOf(*list), whole) << "every cell is still there";
    }
    // The first row's tag cell: positioned in the whole list, left where it was dropped when it failed.
    const auto first = list->Pages()->Item(ole::Variant(1))->Shapes();
    // Stays "none" if no shape shows the tag, which the comparison for the whole list would then
    // report.
    std::string bottom = "none";
    for (std::int32_t n = 1; n <= first->Count(); ++n) {
      tavlo::TavloShape& shape = *first->Item(ole::Variant(n));
      // {E1} comes first in the project's tag order, so its tag cell is in the first row, whose
      // bottom edge belongs at 9.5 in.
      if (shape.Text() == Tag("{E1}")) bottom = shape.CellByName("BeginY")->Formula();
    }
    if (fail)
      EXPECT_NE(bottom, "9.5 in.");
    else
      EXPECT_EQ(bottom, "9.5 in.");
    list->Close();
    window->Activate();
  }
}

}  // namespace
}  // namespace formbay::test
