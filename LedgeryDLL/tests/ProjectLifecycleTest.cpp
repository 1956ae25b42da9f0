// The project as the Project group's command client: the start guard, the
// drawings found open at the start, the end of the solution with its
// question about unsaved project documents, and closing a datasheet window.
#include <fstream>

#include "Automation/ClassRegistry.h"
#include "CorvaDLL/KSEnums.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Core/Form.h"
#include "Forms/MessageBox.h"
#include "LedgeryDLL/Project/cProjectDocuments.h"
#include "TestSupport/ProjectFixture.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloWindow.h"

namespace ledgery::test {
namespace {

using testsupport::LogEntry;

namespace fs = std::filesystem;

using namespace corva;

// Adds a drawing that makes the end of the project ask its question: known to the registry as
// saved, but with changes in the host.
class ProjectLifecycleTest : public testsupport::ProjectFixture {
 protected:
  // A project drawing of the open project, with unsaved changes.
  std::shared_ptr<tavlo::TavloDocument> ProjectDrawing(const std::string& name) {
    auto drawing = NewDrawing(Folder() + name + ".kxd");
    // Registered first, because saving a document the project does not hold is refused with an
    // error.
    project->AddDocument(name, drawing->FilePath(), pidDocTypeDrawing);
    project->SaveAsDoc(drawing->FilePath(), drawing->FilePath());
    // Set last, as this flag of the host's document decides whether closing asks about changes.
    drawing->SetIsSaved(false);
    return drawing;
  }
};

// Another library may hold the project past the database object that made
// it: what needs the database is then refused as the member's own error,
// what only tells the shared services is skipped, and nothing crashes.
TEST_F(ProjectLifecycleTest, AProjectKeptPastItsDatabaseObjectRefusesWhatNeedsIt) {
  OpenProject();
  auto drawing = NewDrawing(Folder() + "Late.kxd");
  // With the handler's client and the database object gone, the fixture's own pointer still keeps
  // the project alive.
  handler->RemoveNotificationClient(project);
  ledgery.reset();
  // Must not throw without a database; both flags read true afterwards.
  project->WriteProjectSettings(true, true, false);
  EXPECT_TRUE(project->IntelligentTagsOn());
  EXPECT_TRUE(project->ReuseTags());
  // Caught by hand, because the number and the source of the error are checked as well as its
  // type.
  try {
    project->AddDocument("Late", drawing->FilePath(), pidDocTypeDrawing);
    ADD_FAILURE() << "a document was added without a database";
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), ole::ObjectError(2503));
    EXPECT_EQ(e.Source(), "cProject::AddDocument");
  }
}

TEST_F(ProjectLifecycleTest, TheClientAnswersWhatItDoesNotServe) {
  EXPECT_EQ(project->ClassName(), "cProject");
  // A command the project does not serve is still answered with true, while undo and redo are
  // answered with false.
  EXPECT_TRUE(Send(KSCmd_ShowPanely));
  EXPECT_FALSE(project->ExecuteUndoRedo(KSCmd_AddtoProject, nullptr, KS_Undo));
}

TEST_F(ProjectLifecycleTest, ProjectCommandsWaitWhileTheStartRuns) {
  auto made = NewDrawing();
  bool answered = false;
  driver->OnForm("dlgNewProject", [&](forms::Form& form) {
    // Sent from inside the dialog, while Start is still on the stack. The command is answered with
    // true but not carried out, which the unknown document type at the end shows.
    answered = Send(KSCmd_DocumentCreated, made);
    form.Get<forms::CommandButton>("cmdCancel").UserClick();
  });
  host->Documents()->OpenWithFlags((Solution() / "Kesmar.kxt").string(), 1);
  EXPECT_EQ(Start("NEW", (Solution() / "Kesmar.kxt").string()), "False");
  EXPECT_TRUE(answered);
  EXPECT_EQ(project->GetDocType(made->FilePath()), pidDocTypeUnknown);
}

TEST_F(ProjectLifecycleTest, AfterAFailedStartTheEndClosesNothingAndEndsTheProject) {
  // No project is open after this, so the end has no project documents to close and the unsaved
  // drawing stays open without a question.
  EXPECT_EQ(Start("new", "/x/Kesmar.kxt"), "False");
  auto drawing = NewDrawing();
  drawing->SetIsSaved(false);
  Terminate();
  EXPECT_FALSE(drawing->IsClosed());
  EXPECT_EQ(Log().back().text, "cLedgery.zf_Terminate");
}

TEST_F(ProjectLifecycleTest, TheOpenDatabaseIsARunningObjectUntilTheProjectEnds) {
  ole::ClassRegistry& registry = ole::ClassRegistry::Instance();
  constexpr std::string_view kDatabase = "TavloKS6Database.CLedgery";
  EXPECT_EQ(registry.GetActiveObject(kDatabase), nullptr);
  OpenProject();
  const ole::DispatchPtr database = registry.GetActiveObject(kDatabase);
  // The registered object is the fixture's database object itself, not a copy or a wrapper.
  EXPECT_EQ(database, std::dynamic_pointer_cast<ole::IDispatch>(ledgery));
  EXPECT_FALSE(ole::GetProperty(database, "CascadeMode").ToBool());  // reached late bound
  Terminate();
  EXPECT_EQ(registry.GetActiveObject(kDatabase), nullptr);

  // A system released without ending its project leaves no database behind.
  Restart();
  OpenProject("Other");
  ASSERT_NE(registry.GetActiveObject(kDatabase), nullptr);
  // The client, the project and the database object are released without a Terminate; letting them
  // go must by itself clear both running names.
  handler->RemoveNotificationClient(project);
  project.reset();
  ledgery.reset();
  EXPECT_EQ(registry.GetActiveObject(kDatabase), nullptr);
  EXPECT_EQ(registry.GetActiveObject(cProject::kRunningName), nullptr);
}

TEST_F(ProjectLifecycleTest, DrawingsOpenAtTheStartAreAnnounced) {
  OpenProject();
  auto inProject = NewDrawing(Folder() + "Unit 1.kxd");
  project->AddDocument("Unit 1", inProject->FilePath(), pidDocTypeDrawing);
  // Shown in a second window too.
  host->AddWindow(tavlo::TavloWindow::Create(host, tavlo::TavloWindow::kTypeDrawing,
                                             tavlo::TavloWindow::kSubTypeDrawing, inProject,
                                             inProject->PageList().front()));
  // Saved outside the project folder and never added to the project, so the start has to register
  // it as not in the project.
  auto outside = NewDrawing((home.Path() / "Other.kxd").string());
  auto form = NewDrawing(Folder() + "Pump.kxt");
  project->AddDocument("Pump", form->FilePath(), pidDocTypeDatasheet);
  // Adding documents sends notices too; they are dropped so that the counts below hold only what
  // the start announces.
  recorder->received.clear();

  ASSERT_TRUE(Send(KSCmd_RecognizeOpenDocs, nullptr, ole::Variant("OPEN")));
  // Two notices for three documents and an extra window: Unit 1 counts once despite its second
  // window, and the datasheet form is not announced.
  EXPECT_EQ(recorder->Of(KSCmd_KSDocumentOpened).size(), 2u);
  EXPECT_EQ(project->GetDocType(outside->FilePath()), pidDocTypeNotInProject);
  EXPECT_TRUE(project->GetDrawingList() == std::vector<std::string>{"Unit 1"});
  // KSDocumentOpened arrives at once, but DrawingOpened waits in the queue until the pending
  // commands run.
  RunQueues();
  std::vector<std::string> opened;
  for (const auto& command : recorder->Of(KSCmd_DrawingOpened))
    opened.push_back(command.comparisonId);
  EXPECT_EQ(opened, (std::vector<std::string>{inProject->FilePath(), outside->FilePath()}));
}

TEST_F(ProjectLifecycleTest, TheEndClosesProjectDocumentsAskingAboutChanges) {
  OpenProject();
  auto changed = ProjectDrawing("Unit 1");
  auto outside = NewDrawing((home.Path() / "Other.kxd").string());
  Send(KSCmd_DocumentOpened, outside);
  // Read while the project is open, to compare with the paths after the end.
  const std::string drawingPaths = host->DrawingPaths();
  // With No the drawing closes and its changes are dropped.
  driver->OnMessage("Save changes to 'Unit 1.kxd'", forms::vbNo);
  Terminate();
  EXPECT_TRUE(changed->IsClosed());
  EXPECT_FALSE(outside->IsClosed());
  EXPECT_EQ(host->DrawingPaths(), (home.Path() / "drawings").string());
  EXPECT_FALSE(ledgery->Database());
  // Shows that opening the project had changed the paths; without this, the check that they are
  // restored would pass even if they had never been touched.
  EXPECT_NE(drawingPaths, host->DrawingPaths());
}

TEST_F(ProjectLifecycleTest, ADocumentThatFailsToCloseDoesNotKeepTheProjectOpen) {
  OpenProject();
  fs::create_directories(fs::path(Folder()) / "Gone");
  auto lost = NewDrawing(Folder() + "Gone/Lost.kxd");
  project->AddDocument("Lost", lost->FilePath(), pidDocTypeDrawing);
  lost->SetIsSaved(false);
  // The folder goes after the drawing was saved there, so the Yes below leads to a save that
  // cannot succeed.
  fs::remove_all(fs::path(Folder()) / "Gone");
  auto other = ProjectDrawing("Unit 1");
  // Marked as saved, so it closes without a question and only the lost drawing needs an answer.
  other->SetIsSaved(true);
  driver->OnMessage("Save changes to 'Lost.kxd'", forms::vbYes);
  Terminate();
  bool reported = false;
  // The whole log is searched, because the end of the project writes further entries after this
  // one.
  for (const LogEntry& entry : Log())
    reported |= entry.details == "cProject::CloseProjectDocuments";
  EXPECT_TRUE(reported);
  EXPECT_TRUE(other->IsClosed());
  EXPECT_FALSE(ledgery->Database());
  EXPECT_EQ(host->DrawingPaths(), (home.Path() / "drawings").string());
}

TEST_F(ProjectLifecycleTest, TheQueryBeforeTheEndStopsAtCancel) {
  OpenProject();
  auto first = ProjectDrawing("Unit 1");
  auto second = ProjectDrawing("Unit 2");
  second->SetIsSaved(true);
  // True: nothing asked, nothing closed.
  auto data = std::make_shared<ICommandData>();
  // The value works both ways: it goes in as a flag and comes back as the answer, so it has to be
  // set again before the second query.
  data->SetDataVariant(ole::Variant(true));
  handler->DoCommand(KSCmd_QuerySolutionTerminate, data, KS_DoNow);
  EXPECT_TRUE(data->DataVariant().ToBool());
  EXPECT_FALSE(first->IsClosed());

  driver->OnMessage("Save changes to 'Unit 1.kxd'", forms::vbCancel);
  data->SetDataVariant(ole::Variant(false));
  handler->DoCommand(KSCmd_QuerySolutionTerminate, data, KS_DoNow);
  // False tells the sender that the solution must not end. Cancel keeps the first drawing open but
  // does not bring back the second, which was already closed.
  EXPECT_FALSE(data->DataVariant().ToBool());
  EXPECT_TRUE(second->IsClosed());  // later in the host's list: visited first
  EXPECT_FALSE(first->IsClosed());
}

TEST_F(ProjectLifecycleTest, ADatasheetWindowClosesWithoutAsking) {
  OpenProject();
  auto sheet = NewDrawing(Folder() + "Pump run.kxd");
  sheet->SetIsSaved(false);
  ASSERT_TRUE(Send(KSCmd_CloseDatasheet, sheet));
  EXPECT_TRUE(sheet->IsClosed());
  // An empty transcript proves that no message box appeared, although the sheet had unsaved
  // changes.
  EXPECT_TRUE(driver->Transcript().empty());
  // Without a document there is nothing to close, and the command is answered with false.
  EXPECT_FALSE(Send(KSCmd_CloseDatasheet, nullptr));
}

}  // namespace
}  // namespace ledgery::test
