// New Form and Customize Existing Form on the project "Plant" made from the
// default project: the names proposed, the checks of the typed name in
// their order (nothing made on disk by a refused one), the files and
// definitions of new drawings, datasheets and sheet formats, the based-on
// forms, the registration under the saved path, and the forms opened for
// changing with their messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "Automation/Collection.h"
#include "CorvaDLL/CEventSink.h"
#include "CorvaDLL/mDialogGlobals.h"
#include "FormbayDLL/Commands/LibraryDialogFactory.h"
#include "FormbayDLL/Customization/cExistForm.h"
#include "FormbayDLL/Customization/cNewDoc.h"
#include "FormbayDLL/Common/DialogFactory.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "FormbayFixture.h"
#include "Forms/Core/Form.h"
#include "Forms/Intrinsic/ComboBox.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/TextBox.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloCell.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloPages.h"
#include "Tavlo/TavloShapes.h"
#include "Tavlo/TavloWindow.h"
#include "TestSupport/CoreHost.h"
#include "TestSupport/RawDatabase.h"

namespace formbay::test {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;
using forms::ComboBox;
using forms::CommandButton;
using forms::Form;
using forms::TextBox;
using corva::pidDocTypeDatasheet;
using corva::pidDocTypeDrawing;
using corva::pidDocTypeSheetFormat;

// Every path below a folder, and the folder's neighbours.
std::set<std::string> Tree(const fs::path& folder) {
  std::set<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) paths.insert(entry.path().string());
  for (const auto& entry : fs::directory_iterator(folder.parent_path())) paths.insert(entry.path().string());
  return paths;
}

// The system's event sink hears the host, so that its save notices reach the project.
class FormDocumentsTest : public ListeningFormbayFixture {
 protected:
  struct Answer {
    std::string name;
    std::string basedOn = "None";
    std::string category = {};  // the first when empty
  };
  // Runs New Form of a kind with the answer typed and OK; a dialog still
  // open afterwards is cancelled. Answers FormCancel.
  bool NewForm(std::int32_t kind, const Answer& answer) {
    driver->OnForm("dlgCustNewForm", [&](Form& f) {
      proposed = f.Get<TextBox>("txtName").Text();
      caption = f.Caption();
      f.Get<TextBox>("txtName").UserReplace(answer.name);
      if (answer.basedOn != "None") f.Get<ComboBox>("cmbBasedOn").UserPick(answer.basedOn);
      if (!answer.category.empty()) f.Get<ComboBox>("cmbCategory").UserPick(answer.category);
      f.Get<CommandButton>("cmdOK").UserClick();
      stayedOpen = f.Visible();
      if (stayedOpen) f.Get<CommandButton>("cmdCancel").UserClick();
    });
    cNewDoc newDoc{ContextRef()};
    newDoc.SetDocumentType(kind);
    newDoc.ShowForm();
    return newDoc.FormCancel();
  }
  // Runs Customize Existing Form of a kind; `pick` acts on the dialog before OK.
  std::string Customize(std::int32_t kind, const std::function<void(Form&)>& pick,
                        bool chooseOnly = false, bool ok = true) {
    driver->OnForm("dlgCustExistForm", [&](Form& f) {
      pick(f);
      f.Get<CommandButton>(ok ? "cmdOK" : "cmdCancel").UserClick();
      stayedOpen = f.Visible();
      if (stayedOpen) f.Get<CommandButton>("cmdCancel").UserClick();
    });
    cExistForm form{ContextRef()};
    form.SetDocumentType(kind);
    form.SetChooseDSOnly(chooseOnly);
    form.ShowForm();
    return form.DSName();
  }
  // The project's datasheets and categories taken away, as a project
  // without categories has it.
  void RemoveAllCategories() {
    for (const std::string& datasheet : project->GetDocListByType(pidDocTypeDatasheet))
      ASSERT_TRUE(project->RemoveDocument(project->GetFullName(datasheet, pidDocTypeDatasheet)));
    auto names = std::make_shared<ole::Collection>();
    for (const std::string& name : project->GetCategoryList()) names->Add(ole::Variant(name));
    (void)project->DeleteCategories(ole::Variant(ole::DispatchPtr(names)));
    ASSERT_EQ(project->GetCategoryList(), Texts{});
  }
  bool IsOpen(const std::string& name) {
    const auto documents = host->Documents();
    for (std::int32_t i = 1; i <= documents->Count(); ++i)
      if (documents->Item(ole::Variant(i))->Name() == name) return true;
    return false;
  }
  std::shared_ptr<tavlo::TavloDocument> Current() { return host->CurrentDocument(); }
  static std::int32_t ShapeCount(const std::shared_ptr<tavlo::TavloDocument>& document) {
    return document->Pages()->Item(ole::Variant(std::int32_t{1}))->Shapes()->Count();
  }
  std::string DatasheetFile(const std::string& base) { return Folder() + "Datasheets/" + base + ".kxt"; }

  std::string proposed;
  std::string caption;
  bool stayedOpen = false;
};

TEST_F(FormDocumentsTest, TheProposedNameIsTheFirstFreeOneOfTheKind) {
  struct Case {
    std::int32_t kind;
    std::string existing;  // a file put into the kind's folder first
    std::string proposal;
    std::string caption;
  };
  const Case cases[] = {
      {pidDocTypeDatasheet, "", "Datasheet1", "New Datasheet"},
      {pidDocTypeDatasheet, "Datasheets/Datasheet1.kxt", "Datasheet2", "New Datasheet"},
      {pidDocTypeDrawing, "", "Drawing1", "New Drawing"},
      {pidDocTypeSheetFormat, "Sheet Formats/Sheet Format1.kxt", "Sheet Format2", "New Sheet Format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.proposal);
    if (!c.existing.empty()) std::ofstream(Folder() + c.existing) << "x";
    EXPECT_TRUE(NewForm(c.kind, {""}));  // refused: the dialog is cancelled
    EXPECT_EQ(proposed, c.proposal);
    EXPECT_EQ(caption, c.caption);
  }
}

TEST_F(FormDocumentsTest, RefusedNamesKeepTheDialogOpenAndMakeNothingOnDisk) {
  struct Case {
    std::int32_t kind;
    std::string name;
    std::string message;
    std::int32_t icon;
  };
  const Case cases[] = {
      {pidDocTypeDatasheet, "", "Please enter a name in the Name field.", corva::kMbInformation},
      {pidDocTypeDatasheet, "a/b", "You have entered an invalid filename.", corva::kMbExclamation},
      {pidDocTypeDatasheet, "../x", "You have entered an invalid filename.", corva::kMbExclamation},
      {pidDocTypeSheetFormat, "../../escaped", "You have entered an invalid filename.",
       corva::kMbExclamation},
      {pidDocTypeDrawing, std::string(300, 'n'), "You have entered an invalid filename.",
       corva::kMbExclamation},
      {pidDocTypeDatasheet, "Equipment", "Another document already uses this name.  Please choose another.",
       corva::kMbExclamation},
      {pidDocTypeSheetFormat, "title block", "Another document already uses this name.  Please choose another.",
       corva::kMbExclamation},
  };
  const std::set<std::string> before = Tree(fs::path(Folder()).parent_path());
  const std::size_t documents = host->Documents()->Count();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 20));
    ForgetMessages();
    EXPECT_TRUE(NewForm(c.kind, {c.name}));
    EXPECT_TRUE(stayedOpen);
    const auto boxes = MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].prompt, c.message);
    EXPECT_EQ(boxes[0].style & 0xF0, c.icon);
    EXPECT_EQ(boxes[0].title, caption);
  }
  EXPECT_EQ(Tree(fs::path(Folder()).parent_path()), before);
  EXPECT_EQ(static_cast<std::size_t>(host->Documents()->Count()), documents);
}

TEST_F(FormDocumentsTest, WithoutCategoriesNoDatasheetIsMadeAndNothingCanBeCustomized) {
  RemoveAllCategories();
  ForgetMessages();
  EXPECT_TRUE(NewForm(pidDocTypeDatasheet, {"Pumps"}));
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(Messages(), Texts{"There are currently no Categories.\r\nYou must create a new Category "
                              "before you can create a new Datasheet."});
  EXPECT_FALSE(fs::exists(DatasheetFile("Pumps")));
  ForgetMessages();
  Texts listed{"?"};
  (void)Customize(pidDocTypeDatasheet, [&](Form& f) {
    listed.clear();
    for (std::int16_t i = 0; i < f.Get<ComboBox>("cmbForm").ListCount(); ++i)
      listed.push_back(f.Get<ComboBox>("cmbForm").List(i));
  });
  EXPECT_EQ(listed, Texts{});
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(Messages(), Texts{"The Form Name is blank."});
}

TEST_F(FormDocumentsTest, ANameWithADotGivesTheFileItsBaseNameAndTheDefinitionTheWholeName) {
  EXPECT_FALSE(NewForm(pidDocTypeDatasheet, {"Pump.x", "None", "Valves"}));
  EXPECT_EQ(Messages(), Texts{});
  EXPECT_TRUE(fs::exists(DatasheetFile("Pump")));
  EXPECT_EQ(project->GetCategory("Pump.x"), "Valves");
  EXPECT_EQ(project->GetFieldList(0, "Pump.x"), Texts{"Tag"});
  // Registered under the saved file, not the host's name for the unsaved document.
  EXPECT_EQ(project->GetDocType(DatasheetFile("Pump")), pidDocTypeDatasheet);
  EXPECT_EQ(project->GetFullName("Pump", pidDocTypeDatasheet), DatasheetFile("Pump"));
  EXPECT_EQ(Current()->FilePath(), DatasheetFile("Pump"));
}

TEST_F(FormDocumentsTest, ADatasheetStartsFromItsBasedOnDatasheetOrSheetFormat) {
  // Based on a datasheet: its form file and its definition copied.
  EXPECT_FALSE(NewForm(pidDocTypeDatasheet, {"Gate Valves", "Valves"}));
  const auto valves = host->Documents()->OpenWithFlags(DatasheetFile("Valves"), 0);
  EXPECT_EQ(ShapeCount(host->Documents()->Item(ole::Variant(DatasheetFile("Gate Valves")))),
            ShapeCount(valves));
  EXPECT_EQ(project->GetFieldList(0, "Gate Valves"), project->GetFieldList(0, "Valves"));
  // Based on a sheet format: the template with the format's first page, the tag field only.
  EXPECT_FALSE(NewForm(pidDocTypeDatasheet, {"Titled", "Title Block"}));
  const auto titled = Current();
  const auto format =
      host->Documents()->OpenWithFlags(project->GetFullName("Title Block", pidDocTypeSheetFormat), 0);
  ASSERT_GT(ShapeCount(format), 0);
  ASSERT_EQ(ShapeCount(titled), ShapeCount(format));
  EXPECT_EQ(titled->Pages()->Item(ole::Variant(std::int32_t{1}))->Shapes()->Item(ole::Variant(std::int32_t{1}))
                ->CellByName("User._BassedOn.Value")->Formula(),
            "True");
  EXPECT_FALSE(format->Pages()->Item(ole::Variant(std::int32_t{1}))->Shapes()->Item(ole::Variant(std::int32_t{1}))
                   ->HasCell("User._BassedOn"))
      << "the pattern file does not keep the mark";
  EXPECT_EQ(project->GetFieldList(0, "Titled"), Texts{"Tag"});
  EXPECT_EQ(Messages(), Texts{});
}

TEST_F(FormDocumentsTest, TheSheetFormatStencilClosesAfterADrawingOrDatasheetOnly) {
  struct Case {
    std::int32_t kind;
    std::string name;
    bool stencilStays;
  };
  const Case cases[] = {{pidDocTypeDrawing, "Unit 2", false},
                        {pidDocTypeDatasheet, "Pumps", false},
                        {pidDocTypeSheetFormat, "Frame", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (void)host->Documents()->OpenWithFlags("Sheet Format.kxs", 4);
    ASSERT_TRUE(IsOpen("Sheet Format.kxs"));
    EXPECT_FALSE(NewForm(c.kind, {c.name}));
    EXPECT_EQ(IsOpen("Sheet Format.kxs"), c.stencilStays);
  }
  EXPECT_EQ(Messages(), Texts{});
}

// New Sheet Format's template docks the sheet-format stencil, which the
// saved format brings again when it is opened.
TEST_F(FormDocumentsTest, ANewSheetFormatOpensWithTheSheetFormatStencilDocked) {
  const std::string stencil = (Solution() / "Stencils" / "Sheet Format.kxs").string();
  ASSERT_FALSE(IsOpen("Sheet Format.kxs"));
  EXPECT_FALSE(NewForm(pidDocTypeSheetFormat, {"Frame"}));
  EXPECT_EQ(host->CurrentWindow()->DockedStencilNames().ToStrings(), Texts{stencil});
  const auto format = Current();
  format->Save();
  format->Close();
  host->Documents()->Item(ole::Variant(stencil))->Close();
  (void)host->Documents()->OpenWithFlags(Folder() + "Sheet Formats/Frame.kxt", 0);
  EXPECT_EQ(host->CurrentWindow()->DockedStencilNames().ToStrings(), Texts{stencil});
  EXPECT_EQ(Messages(), Texts{});
}

TEST_F(FormDocumentsTest, DocumentsMadeInASessionAreSavedRegisteredAndOpenAgain) {
  struct Case {
    std::int32_t kind;
    std::string name;
    std::string file;
  };
  const Case cases[] = {{pidDocTypeDrawing, "Unit 2", "Unit 2.kxd"},
                        {pidDocTypeDatasheet, "Pumps", "Datasheets/Pumps.kxt"},
                        {pidDocTypeSheetFormat, "Frame", "Sheet Formats/Frame.kxt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(NewForm(c.kind, {c.name}));
    const auto document = Current();
    EXPECT_EQ(document->FilePath(), Folder() + c.file);
    EXPECT_EQ(project->GetDocType(Folder() + c.file), c.kind);
    document->Save();
    document->Close();
    EXPECT_TRUE(fs::exists(Folder() + c.file));
  }
  // A drawing named as a document of another kind is a drawing of its own.
  EXPECT_FALSE(NewForm(pidDocTypeDrawing, {"Equipment"}));
  EXPECT_TRUE(fs::exists(Folder() + "Equipment.kxd"));
  EXPECT_EQ(Messages(), Texts{});
  // The project's document table has them under their files.
  testsupport::RawDatabase raw(Folder() + "Plant.mdb");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(raw.Scalar("SELECT FullName || ':' || DocType FROM KSProjectFiles WHERE BareName = '" +
                         c.name + "'"),
              c.file + ":" + std::to_string(c.kind));
    const std::string path = project->GetFullName(c.name, c.kind);
    EXPECT_EQ(path, Folder() + c.file);
    std::shared_ptr<tavlo::TavloDocument> opened;
    EXPECT_NO_THROW(opened = host->Documents()->OpenWithFlags(path, 0));
    if (opened) {
      EXPECT_EQ(opened->FilePath(), path);
    }
  }
  EXPECT_EQ(project->GetCategory("Pumps"), project->GetCategoryList().front());
}

TEST_F(FormDocumentsTest, AMissingBasedOnFileIsNamedInTheMessage) {
  const std::string format = project->GetFullName("Title Block", pidDocTypeSheetFormat);
  fs::remove(format);
  EXPECT_TRUE(NewForm(pidDocTypeSheetFormat, {"Frame", "Title Block"}));
  EXPECT_FALSE(stayedOpen);
  EXPECT_EQ(Messages(), Texts{"Could not find Based On file: " + format});
}

TEST_F(FormDocumentsTest, CustomizeOpensTheChosenFormOrOnlyChoosesADatasheet) {
  // A datasheet form opens with the field-shape stencil, its window fitted.
  (void)Customize(pidDocTypeDatasheet, [](Form& f) {
    f.Get<ComboBox>("cmbCategory").UserPick("Valves");
    EXPECT_EQ(f.Get<ComboBox>("cmbForm").Text(), "Valves");
  });
  EXPECT_EQ(Current()->FilePath(), DatasheetFile("Valves"));
  EXPECT_TRUE(IsOpen("Datasheet.kxs"));
  EXPECT_EQ(host->CurrentWindow()->ViewScale, -1);
  // Choose-only: OK sets the name and opens nothing; Cancel leaves it empty.
  const std::int32_t open = host->Documents()->Count();
  EXPECT_EQ(Customize(pidDocTypeDatasheet, [](Form& f) { f.Get<ComboBox>("cmbCategory").UserPick("Pipelines"); },
                      true),
            "Pipelines");
  EXPECT_EQ(Customize(pidDocTypeDatasheet, [](Form&) {}, true, false), "");
  EXPECT_EQ(host->Documents()->Count(), open);
  EXPECT_EQ(Messages(), Texts{});
}

TEST_F(FormDocumentsTest, CustomizeNamesWhatCouldNotBeListedOrOpened) {
  // The form file is gone from disk: named as listed.
  fs::remove(Folder() + "Lists/Line List.kxt");
  (void)Customize(corva::pidDocTypeList, [](Form& f) { f.Get<ComboBox>("cmbForm").UserPick("Line List"); });
  EXPECT_EQ(Messages(), Texts{"Could not find file: Line List"});
  // A datasheet form whose datasheet has no category stops the list.
  ForgetMessages();
  ASSERT_TRUE(project->AddDocument("Orphan", DatasheetFile("Orphan"), pidDocTypeDatasheet));
  bool shown = false;
  (void)Customize(pidDocTypeDatasheet, [&](Form&) { shown = true; });
  EXPECT_FALSE(shown);
  const Texts shownMessages = Messages();
  ASSERT_EQ(shownMessages.size(), 1u);
  EXPECT_EQ(shownMessages[0].rfind("Error loading form information: \r\n", 0), 0u) << shownMessages[0];
}

// The menu's commands reach the real dialogs: Customize Datasheet opens the
// chosen form, New Drawing makes the drawing.
TEST_F(FormDocumentsTest, TheCommandsOfTheMenuReachTheDialogs) {
  const DialogFactory real = LibraryDialogFactory(ContextRef());
  Context().Factory.ExistForm = real.ExistForm;
  Context().Factory.NewDoc = real.NewDoc;
  driver->OnForm("dlgCustExistForm", [&](Form& f) {
    caption = f.Caption();
    f.Get<ComboBox>("cmbCategory").UserPick("Valves");
    f.Get<CommandButton>("cmdOK").UserClick();
  });
  EXPECT_TRUE(Execute(corva::KSCmd_CustomizeDatasheet));
  EXPECT_EQ(caption, "Customize Datasheet ");
  EXPECT_EQ(Current()->FilePath(), DatasheetFile("Valves"));
  driver->OnForm("dlgCustNewForm", [&](Form& f) {
    f.Get<TextBox>("txtName").UserReplace("Unit 7");
    f.Get<CommandButton>("cmdOK").UserClick();
  });
  EXPECT_TRUE(Execute(corva::KSCmd_NewDrawing));
  EXPECT_EQ(project->GetDocType(Folder() + "Unit 7.kxd"), pidDocTypeDrawing);
  EXPECT_EQ(Messages(), Texts{});
}

}  // namespace
}  // namespace formbay::test
