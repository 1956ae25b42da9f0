// Starting the solution with a project: a new project made from the default
// project through the New Project dialog (answered by the scripted driver),
// an existing project opened, the default project refused, and a project of
// the previous version converted.
#include <algorithm>
#include <fstream>

#include "CorvaDLL/KSEnums.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Core/Form.h"
#include "Forms/MessageBox.h"
#include "Forms/Intrinsic/OptionButton.h"
#include "Forms/Intrinsic/TextBox.h"
#include "LedgeryDLL/Project/cProjectDefinitions.h"
#include "LedgeryDLL/Project/mSignature.h"
#include "TestSupport/ProjectFixture.h"
#include "TestSupport/ProjectFolder.h"
#include "Tavlo/TavloDocuments.h"

namespace ledgery::test {
namespace {

using testsupport::RawDatabase;

namespace fs = std::filesystem;

using namespace corva;

// Each test performs one or more starts and compares the text returned, "True" or "False", with
// what is then found on disk, in the model, in the raw database and in the log. Dialogs and
// messages come up inside the start call, so their answers have to be queued before it. "False"
// means that no project was started, even where a plain drawing was opened. Tests that need a
// second session end the first with `Terminate` and call `Restart` before going on.
class ProjectStartTest : public testsupport::ProjectFixture {
 protected:
  // Lists one level of a folder, subfolders by name only. The names are sorted because a directory
  // iterator returns entries in no fixed order, and the tests compare with literal lists.
  static std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      // The open database's journal and lock files are the data layer's own.
      if (!name.ends_with("-wal") && !name.ends_with("-shm") && !name.ends_with("-lock"))
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // Looks for a part of the text, so a test need name only the telling words and not the paths
  // around them.
  bool HasMessage(const std::string& part) const {
    for (const std::string& text : Messages())
      if (text.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST_F(ProjectStartTest, ANewProjectIsMadeFromTheDefaultProject) {
  // Neither folder of this path is made here, so the start has to create both.
  const fs::path folder = home.Path() / "plants" / "Unit 1";
  AnswerDialog((folder / "Unit 1.kxd").string());
  ASSERT_EQ(StartNew(), "True");

  EXPECT_EQ(project->ProjectName(), "Unit 1");
  EXPECT_EQ(project->ProjectPath(), folder.string() + "/");
  EXPECT_EQ(project->DefaultProjectPath(), DefaultProject().string() + "/");
  EXPECT_EQ(Names(folder),
            (std::vector<std::string>{"Datasheets", "Lists", "Project Information.kxt",
                                      "Sheet Formats", "Unit 1.kxd", "Unit 1.mdb"}));
  EXPECT_EQ(Names(folder / "Datasheets"),
            (std::vector<std::string>{"Equipment.kxt", "Instruments.kxt", "Pipelines.kxt",
                                      "Valves.kxt"}));
  EXPECT_EQ(Names(folder / "Lists").size(), 4u);
  EXPECT_EQ(Names(folder / "Sheet Formats"), std::vector<std::string>{"Title Block.kxt"});

  // The form documents are registered, in the model and in the database.
  EXPECT_EQ(project->GetDocType(folder.string() + "/Datasheets/Valves.kxt"), pidDocTypeDatasheet);
  // A document is found by its path within the project folder as well as by the full path used
  // above.
  EXPECT_EQ(project->GetDocType("Lists/Line List.kxt"), pidDocTypeList);
  EXPECT_EQ(project->GetDocListByType(pidDocTypeSheetFormat),
            std::vector<std::string>{"Title Block"});
  EXPECT_EQ(project->GetDocListByType(pidDocTypeProjectInformation),
            std::vector<std::string>{"Project Information"});
  RawDatabase raw(folder / "Unit 1.mdb");
  // Four datasheets, four lists, one sheet format and the project information make 10; the project
  // file itself is not among them.
  EXPECT_EQ(raw.Scalar("SELECT count(*) FROM KSProjectFiles"), "10");
  // The name is stored relative to the project folder, so the row holds no trace of where the
  // project lies.
  EXPECT_EQ(raw.Scalar("SELECT FullName FROM KSProjectFiles WHERE DocType = 6"),
            "Project Information.kxt");

  // The definitions of the default project, the project information included.
  EXPECT_EQ(project->GetCategoryList(),
            (std::vector<std::string>{"Equipment", "Instruments", "Pipelines", "Valves"}));
  EXPECT_EQ(project->Definitions().ProjectInfoDatasheet()->DatasheetName(), "Project Information");
  EXPECT_EQ(project->GetFieldInfo("Project Information", {"Client"}).size(), 1u);
  EXPECT_TRUE(ledgery->DatasheetInfos()->Contains("Project Information"));

  // The start document became the signed project file and is closed.
  EXPECT_EQ(host->Documents()->Count(), 0);
  // Opened again from disk, so the signature must have been saved and not just set on the document
  // that was closed.
  auto file = host->Documents()->OpenWithFlags((folder / "Unit 1.kxd").string(), 0);
  EXPECT_TRUE(project->IsDocSigned(file));
  // The host's folder lists begin with the project folder.
  EXPECT_EQ(host->DrawingPaths().rfind(folder.string() + "/;", 0), 0u);
}

TEST_F(ProjectStartTest, TheFirstDrawingOfANewProjectFollowsTheStart) {
  AnswerDialog((home.Path() / "Unit 1" / "Unit 1.kxd").string());
  ASSERT_EQ(StartNew(), "True");
  // Forgets the notifications of the start itself, so that the count below belongs to the first
  // drawing.
  recorder->received.clear();
  // The command accepts the word in small letters, whereas `Start` refuses "new" as a method.
  ASSERT_TRUE(Send(KSCmd_RecognizeOpenDocs, nullptr, ole::Variant("new")));
  const auto drawings = project->GetDrawingList();
  ASSERT_EQ(drawings.size(), 1u);
  auto drawing = host->CurrentDocument();
  EXPECT_TRUE(project->IsDocSigned(drawing));
  // The drawing is signed but not yet saved.
  EXPECT_FALSE(drawing->IsSaved());
  // Queued work has to run before the notification is looked for.
  RunQueues();
  EXPECT_EQ(recorder->Of(KSCmd_DrawingOpened).size(), 1u);
}

TEST_F(ProjectStartTest, TheProposedProjectIsTheFirstFreeProjectFolder) {
  const fs::path drawings = home.Path() / "drawings";
  fs::create_directories(drawings / "Project1");
  fs::create_directories(drawings / "Project2");
  // A plain file blocks a name just as a folder does: Project1 and Project2 are folders, Project3
  // is a file, so Project4 is the first free one.
  std::ofstream(drawings / "Project3") << "taken";
  std::string proposed;
  driver->OnForm("dlgNewProject", [&](forms::Form& form) {
    // Copied out while the form is shown, because the check runs after the dialog has closed.
    proposed = form.Get<forms::TextBox>("txtFile").Text();
    form.Get<forms::CommandButton>("cmdCancel").UserClick();
  });
  EXPECT_EQ(StartNew(), "False");
  EXPECT_EQ(proposed, (drawings / "Project4" / "Project4.kxd").string());
}

TEST_F(ProjectStartTest, WithoutADrawingFolderTheProposalIsInTheDocumentsFolder) {
  // With the list empty the proposal moves from home/drawings/Project1 to home/Project1.
  host->SetDrawingPaths("");
  std::string proposed;
  driver->OnForm("dlgNewProject", [&](forms::Form& form) {
    proposed = form.Get<forms::TextBox>("txtFile").Text();
    form.Get<forms::CommandButton>("cmdCancel").UserClick();
  });
  StartNew();
  EXPECT_EQ(proposed, (home.Path() / "Project1" / "Project1.kxd").string());
}

TEST_F(ProjectStartTest, CancellingTheDialogEndsTheStartWithoutAProject) {
  driver->OnForm("dlgNewProject", [](forms::Form& form) {
    form.Get<forms::CommandButton>("cmdCancel").UserClick();
  });
  EXPECT_EQ(StartNew(), "False");
  EXPECT_EQ(host->Documents()->Count(), 0);
  EXPECT_EQ(Log().back().text, "Unable to start a new project.");
  // A failed start leaves nothing waiting: project commands are handled again.
  EXPECT_FALSE(project->StartingProject());
}

TEST_F(ProjectStartTest, ADrawingWithNoProjectOpensAPlainDrawing) {
  driver->OnForm("dlgNewProject", [](forms::Form& form) {
    // Index 1 is the choice without a project, index 0 the one with it.
    form.Get<forms::OptionButton>("optProject", 1).UserClick();
    form.Get<forms::CommandButton>("cmdOK").UserClick();
  });
  EXPECT_EQ(StartNew(), "False");
  ASSERT_EQ(host->Documents()->Count(), 1);
  EXPECT_EQ(host->CurrentDocument()->PathName(), (DefaultProject() / "NEW DRAWING.kxt").string());
}

TEST_F(ProjectStartTest, SwitchingOptionsBringsBackTheRememberedFile) {
  std::string shown;
  driver->OnForm("dlgNewProject", [&](forms::Form& form) {
    form.Get<forms::TextBox>("txtFile").UserReplace("/typed/Typed.kxd");
    form.Get<forms::OptionButton>("optProject", 1).UserClick();
    EXPECT_EQ(form.Get<forms::TextBox>("txtFile").Text(), "");
    form.Get<forms::OptionButton>("optProject", 0).UserClick();
    shown = form.Get<forms::TextBox>("txtFile").Text();
    form.Get<forms::CommandButton>("cmdCancel").UserClick();
  });
  StartNew();
  // What comes back is the file proposed at first, not the path typed before switching:
  // "/typed/Typed.kxd" is dropped.
  EXPECT_EQ(shown, (home.Path() / "drawings" / "Project1" / "Project1.kxd").string());
}

TEST_F(ProjectStartTest, AFolderHoldingAnotherProjectOfTheNameIsRefused) {
  const fs::path taken = home.Path() / "Taken";
  fs::create_directories(taken);
  // A database with the chosen project's name is enough for the refusal, whatever it contains.
  std::ofstream(taken / "Unit.mdb") << "another project's database";
  // Two answers are queued because the refusal brings the dialog back: the first names the taken
  // folder, the second a free one.
  AnswerDialog((taken / "Unit.kxd").string());
  AnswerDialog((home.Path() / "Free" / "Unit.kxd").string());
  ASSERT_EQ(StartNew(), "True");
  EXPECT_TRUE(HasMessage("already holds the files of a project"));
  // The refused folder must be untouched, so the file's text is read back.
  std::ifstream in(taken / "Unit.mdb");
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "another project's database");
  EXPECT_EQ(project->ProjectPath(), (home.Path() / "Free").string() + "/");
}

TEST_F(ProjectStartTest, AFolderWithOtherFilesIsUsedOnlyWhenTheUserAgrees) {
  const fs::path busy = home.Path() / "Busy";
  // An empty subfolder is already enough for the question to be asked.
  fs::create_directories(busy / "Old");
  AnswerDialog((busy / "Unit.kxd").string());
  AnswerDialog((busy / "Unit.kxd").string());
  // Answers to the same message are used in the order queued. No returns to the dialog, which is
  // why it is answered twice above; Yes then lets the start go on in the same folder.
  driver->OnMessage("contains other files", forms::vbNo);
  driver->OnMessage("contains other files", forms::vbYes);
  ASSERT_EQ(StartNew(), "True");
  EXPECT_TRUE(fs::exists(busy / "Unit.mdb"));
  EXPECT_TRUE(fs::exists(busy / "Old"));
}

TEST_F(ProjectStartTest, ANewProjectBasedOnAnotherCopiesItsDatabaseAndForms) {
  // The other project, made first.
  AnswerDialog((home.Path() / "Base" / "Base.kxd").string());
  ASSERT_EQ(StartNew(), "True");
  // Mixer is in this project but not in the default one, so finding it in the new project later
  // proves which database was copied.
  project->AddDatasheet("Mixer", "Equipment");
  Terminate();
  Restart();

  const fs::path folder = home.Path() / "Next";
  // The second path is the project file the new project is based on.
  AnswerDialog((folder / "Next.kxd").string(), (home.Path() / "Base" / "Base.kxd").string());
  ASSERT_EQ(StartNew(), "True");
  EXPECT_TRUE(fs::exists(folder / "Next.mdb"));
  EXPECT_TRUE(fs::exists(folder / "Datasheets" / "Valves.kxt"));
  EXPECT_TRUE(fs::exists(folder / "Project Information.kxt"));
  EXPECT_EQ(project->GetDSByCat("Equipment"), (std::vector<std::string>{"Equipment", "Mixer"}));
}

TEST_F(ProjectStartTest, ABasedOnProjectWithoutItsDatabaseGoesBackToTheDialog) {
  fs::create_directories(home.Path() / "Lost");
  // The project file exists but there is no Lost.mdb beside it, which is noticed only after OK.
  std::ofstream(home.Path() / "Lost" / "Lost.kxd") << "drawing";
  int shown = 0;
  driver
      ->OnForm("dlgNewProject",
               [&](forms::Form& form) {
                 // The handler stays in place for each showing, so the counter tells them apart:
                 // the first fills in the form and accepts, the second checks that the entry was
                 // kept and cancels. Without that cancel the dialog would keep returning.
                 ++shown;
                 if (shown == 1) {
                   form.Get<forms::TextBox>("txtFile").UserReplace(
                       (home.Path() / "New" / "New.kxd").string());
                   form.Get<forms::TextBox>("txtBasedOn")
                       .UserReplace((home.Path() / "Lost" / "Lost.kxd").string());
                   form.Get<forms::CommandButton>("cmdOK").UserClick();
                 } else {
                   EXPECT_EQ(form.Get<forms::TextBox>("txtBasedOn").Text(),
                             (home.Path() / "Lost" / "Lost.kxd").string());
                   form.Get<forms::CommandButton>("cmdCancel").UserClick();
                 }
               })
      .Always();
  EXPECT_EQ(StartNew(), "False");
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(HasMessage("Lost.mdb"));
}

TEST_F(ProjectStartTest, DocumentsOfABasedOnProjectOutsideItsFolderAreNotCopied) {
  AnswerDialog((home.Path() / "Base" / "Base.kxd").string());
  ASSERT_EQ(StartNew(), "True");
  Terminate();
  Restart();
  fs::create_directories(home.Path() / "secret");
  std::ofstream(home.Path() / "secret" / "Keys.kxt") << "not a project's";
  // Added between the sessions, while no project is open. The first row has its source outside the
  // project folder. The second has its source inside, but its name leads out: from Next/Lists two
  // levels up, to home/Escape.kxt.
  RawDatabase(home.Path() / "Base" / "Base.mdb")
      .Exec(
          "INSERT INTO KSProjectFiles VALUES ('../secret/Keys.kxt', 'Keys', 3, 0), "
          "('Lists/Ok.kxt', '../../Escape', 3, 0)");
  const fs::path folder = home.Path() / "Next";
  AnswerDialog((folder / "Next.kxd").string(), (home.Path() / "Base" / "Base.kxd").string());
  ASSERT_EQ(StartNew(), "True");
  EXPECT_FALSE(fs::exists(folder / "Lists" / "Keys.kxt"));
  EXPECT_FALSE(fs::exists(home.Path() / "Escape.kxt"));
  EXPECT_TRUE(HasMessage("../secret/Keys.kxt"));
  // The project's own documents are still copied; a row that is left out does not stop the others.
  EXPECT_TRUE(fs::exists(folder / "Lists" / "Line List.kxt"));
}

TEST_F(ProjectStartTest, ANewProjectWhoseDatabaseDoesNotOpenIsNoProject) {
  // Overwrites the database that new projects are copied from, so the project's files can be
  // placed but the database then fails to open.
  std::ofstream(DefaultProject() / "Kesmar.mdb", std::ios::trunc) << "not a database";
  AnswerDialog((home.Path() / "Unit 1" / "Unit 1.kxd").string());
  EXPECT_EQ(StartNew(), "False");
  EXPECT_TRUE(HasMessage("Unable to open database file."));
  EXPECT_FALSE(ledgery->Database());
  // Ending the session must also work when no project was opened.
  Terminate();
}

TEST_F(ProjectStartTest, AStartFileThatIsADrawingFailsBeforeTheDialog) {
  EXPECT_EQ(Start("NEW", (home.Path() / "Plant.KXD").string()), "False");
  // An empty transcript means that neither a dialog nor a message was shown.
  EXPECT_TRUE(driver->Transcript().empty());
}

TEST_F(ProjectStartTest, AStartMethodIsReadExactly) {
  // The accepted methods are "NEW" and "OPEN"; these differ in letter case or are empty, and each
  // must fail and be logged.
  for (const char* method : {"new", "", "Open"}) {
    EXPECT_EQ(Start(method, StartTemplate()), "False") << method;
    EXPECT_EQ(Log().back().text, "Unable to start a new project.");
  }
  EXPECT_TRUE(driver->Transcript().empty());
}

// --- opening ---------------------------------------------------------------------

TEST_F(ProjectStartTest, AnOpenedProjectSavesAndClosesItsProjectFile) {
  const fs::path folder = MakeProjectFolder("Plant");
  auto file = ProjectFile(folder, "Plant");
  // Marked as changed, so closing it without saving first would bring up a question; the empty
  // transcript below shows that none came.
  file->SetIsSaved(false);
  ASSERT_EQ(Start("OPEN", (folder / "Plant.kxd").string()), "True");
  EXPECT_TRUE(file->IsClosed());
  EXPECT_TRUE(driver->Transcript().empty());
}

TEST_F(ProjectStartTest, TheDefaultProjectIsNotOpened) {
  fs::copy_file(testsupport::TemplateDatabase(), Solution() / "Kesmar.mdb");
  auto file = ProjectFile(Solution(), "Kesmar");
  // The refusal depends on the folder and not on the name alone, as the second half shows by
  // opening another Kesmar elsewhere.
  EXPECT_EQ(Start("OPEN", (Solution() / "Kesmar.kxd").string()), "False");
  EXPECT_TRUE(HasMessage("You cannot open the default Project"));
  EXPECT_TRUE(file->IsClosed());
  // The same name elsewhere opens.
  const fs::path folder = MakeProjectFolder("Kesmar");
  Restart();
  ProjectFile(folder, "Kesmar");
  EXPECT_EQ(Start("OPEN", (folder / "Kesmar.kxd").string()), "True");
}

TEST_F(ProjectStartTest, AProjectWhoseDatabaseDoesNotOpenIsNoProject) {
  const fs::path folder = home.Path() / "Broken";
  fs::create_directories(folder);
  ProjectFile(folder, "Broken");
  EXPECT_EQ(Start("OPEN", (folder / "Broken.kxd").string()), "False");
  // This is the message for a database that is not there; one that exists but cannot be read gives
  // "Unable to open database file." instead.
  EXPECT_TRUE(HasMessage("Unable to locate file."));
  EXPECT_FALSE(ledgery->Database());
}

TEST_F(ProjectStartTest, AnOldProjectIsOpenedOnlyConverted) {
  const fs::path folder = MakeProjectFolder("Old");
  // The last argument, false, makes the project file one that the start takes for a project of the
  // previous version.
  auto file = ProjectFile(folder, "Old", false);
  driver->OnMessage("created in a previous version", forms::vbNo);
  EXPECT_EQ(Start("OPEN", (folder / "Old.kxd").string()), "False");
  // Declining the conversion leaves the project file open, unlike the refusal of the default
  // project, which closes it.
  EXPECT_FALSE(file->IsClosed());
}

TEST_F(ProjectStartTest, ConvertingAnOldProjectSignsEveryDocumentAndKeepsABackup) {
  const fs::path folder = MakeProjectFolder("Old");
  // Its documents, made by the previous version: no signature.
  for (const char* name : {"Area 1.kxd", "Area 2.kxd"}) {
    auto drawing = NewDrawing((folder / name).string());
    // Closed again, so that the conversion has to open the drawings itself.
    drawing->Close();
  }
  // Registers both drawings as documents of the project, with paths relative to its folder.
  RawDatabase(folder / "Old.mdb")
      .Exec(
          "INSERT INTO KSProjectFiles VALUES ('Area 1.kxd', 'Area 1', 1, -1), ('Area 2.kxd', 'Area "
          "2', 1, -1)");
  auto file = ProjectFile(folder, "Old", false);
  driver->OnMessage("created in a previous version", forms::vbYes);
  ASSERT_EQ(Start("OPEN", (folder / "Old.kxd").string()), "True");
  EXPECT_TRUE(HasMessage("The project has been converted"));
  EXPECT_TRUE(fs::exists(folder / "Version 5 Backup" / "Area 1.kxd"));
  // One command for each of the two drawings; the project file is signed as well but is not
  // counted here.
  EXPECT_EQ(recorder->Of(KSCmd_Convert50Drawing).size(), 2u);
  for (const char* name : {"Area 1.kxd", "Area 2.kxd", "Old.kxd"}) {
    // Each document is opened afresh, so the signature found is the one saved to disk.
    auto document = host->Documents()->OpenWithFlags((folder / name).string(), 0);
    EXPECT_TRUE(project->IsDocSigned(document)) << name;
    document->Close();
  }
}

}  // namespace
}  // namespace ledgery::test
