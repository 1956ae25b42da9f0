/*
 * Builds the chain a project test runs on: HOME and the host's paths point into the test's own
 * home, and the database object, the project and the recorder all work with one command handler.
 * Commands take two routes: Start and Terminate go through the handler, while Send calls the
 * project directly. The opened fixture adds its own database connection once the project is open
 * and drops it before the rest is torn down.
 */
#include "TestSupport/ProjectFixture.h"

#include <cstdlib>

#include "Automation/SafeArray.h"
#include "CorvaDLL/ICommandData.h"
#include "Forms/Core/Form.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Intrinsic/TextBox.h"
#include "LedgeryDLL/Project/mSignature.h"
#include "Tavlo/TavloDocuments.h"
#include "TestSupport/CommandSend.h"
#include "TestSupport/ProjectFolder.h"

namespace testsupport {

// --- ProjectFixture --------------------------------------------------------------

void ProjectFixture::SetUp() {
  // The base comes first because home and host, used from here on, are its members.
  SystemFixture::SetUp();
  if (const char* previous = std::getenv("HOME")) savedHome = previous;
  setenv("HOME", home.Path().c_str(), 1);
  // A copy of the built install folder of its own, which a test may change.
  install = home.Path() / "install";
  // The copy is made before the host is pointed at it.
  CopyInstallFolder(install);
  host->SetInstallFolder(install.string() + "/");
  host->SetDrawingPaths((home.Path() / "drawings").string());
  host->SetContentPaths((install / "Solutions" / "Kesmar").string());
  handler = std::make_shared<corva::CCommandHandler>(core);
  globals = std::make_shared<corva::CProcessGlobals>(core);
  ledgery = std::make_shared<ledgery::CLedgery>(ledgery::MakeProject);
  ledgery->Initialize(handler, globals);
  project = std::dynamic_pointer_cast<ledgery::cProject>(ledgery->Project());
  ASSERT_TRUE(project);
  recorder = std::make_shared<CommandRecorder>();
  // The recorder joins after Initialize, so commands sent during that call are not in its list.
  for (std::int32_t group : {corva::KSCmdGroup_Public, corva::KSCmdGroup_Window,
                             corva::KSCmdGroup_Drawings, corva::KSCmdGroup_System})
    handler->AddNotificationClient(recorder, group);
}

void ProjectFixture::TearDown() {
  // SetUp can stop early and a test can end the session itself, so both the object and its
  // database are checked before terminating.
  if (ledgery && ledgery->Database()) ledgery->zf_Terminate();
  project.reset();
  ledgery.reset();
  recorder.reset();
  globals.reset();
  handler.reset();
  // HOME is put back before the base's teardown runs.
  setenv("HOME", savedHome.c_str(), 1);
  SystemFixture::TearDown();
}

fs::path ProjectFixture::MakeProjectFolder(const std::string& name) {
  return testsupport::MakeProjectFolder(home.Path(), name);
}

std::shared_ptr<tavlo::TavloDocument> ProjectFixture::ProjectFile(const fs::path& folder,
                                                                  const std::string& name,
                                                                  bool signedFile) {
  auto document = host->Documents()->Add("kxd");
  // Signing comes before SaveAs so that the saved file carries the signature.
  if (signedFile) ledgery::SignDocument(document, folder.string() + "/", name);
  document->SaveAs((folder / (name + ".kxd")).string());
  return document;
}

std::string ProjectFixture::Start(const std::string& method, const std::string& file) {
  auto data = std::make_shared<corva::ICommandData>();
  // Elements count from 0: the method, the file and the result, which starts as "True". The answer
  // is read back from element 2 of the same data object, so it stays "True" unless the command
  // changes it.
  data->SetDataVariant(ole::Variant(ole::SafeArray::OfStrings({method, file, "True"})));
  handler->DoCommand(corva::KSCmd_NewOrExistingProject, data, corva::KS_DoNow);
  return data->DataVariant().Array().At(2).ToText();
}

void ProjectFixture::OpenProject(const std::string& name) {
  const fs::path folder = MakeProjectFolder(name);
  ProjectFile(folder, name);
  ASSERT_EQ(Start("OPEN", (folder / (name + ".kxd")).string()), "True");
}

std::string ProjectFixture::StartNew() {
  // The start document has to be open in the host before the start command is sent.
  host->Documents()->OpenWithFlags(StartTemplate(), 1);
  return Start("NEW", StartTemplate());
}

void ProjectFixture::AnswerDialog(const std::string& projectFile, const std::string& basedOn) {
  // The texts are captured by value because the handler runs when the dialog appears, after this
  // method has returned.
  driver->OnForm("dlgNewProject", [projectFile, basedOn](forms::Form& form) {
    form.Get<forms::TextBox>("txtFile").UserReplace(projectFile);
    // Without a based-on project the box keeps what the dialog put there.
    if (!basedOn.empty()) form.Get<forms::TextBox>("txtBasedOn").UserReplace(basedOn);
    form.Get<forms::CommandButton>("cmdOK").UserClick();
  });
}

bool ProjectFixture::Send(std::int32_t command, const ole::DispatchPtr& object,
                          ole::Variant value) {
  // This bypasses the handler, so the recorder does not see the command itself, only what the
  // project sends on through the handler.
  return SendTo(*project, command, CommandData(object, std::move(value)));
}

std::shared_ptr<tavlo::TavloDocument> ProjectFixture::NewDrawing(const std::string& path) {
  auto document = host->Documents()->Add("kxd");
  if (!path.empty()) document->SaveAs(path);
  return document;
}

void ProjectFixture::Restart() {
  // The handler is given the old project to remove, so this must come before the pointer is reset.
  // The handler, the globals and the recorder carry over into the new session.
  handler->RemoveNotificationClient(project);
  project.reset();
  ledgery = std::make_shared<ledgery::CLedgery>(ledgery::MakeProject);
  ledgery->Initialize(handler, globals);
  project = std::dynamic_pointer_cast<ledgery::cProject>(ledgery->Project());
}

void ProjectFixture::Terminate() {
  handler->DoCommand(corva::KSCmd_SolutionTerminate, nullptr, corva::KS_DoNow);
}

// --- OpenedProjectFixture ---------------------------------------------------------

void OpenedProjectFixture::SetUp() {
  ProjectFixture::SetUp();
  OpenProject();
  // The path comes from the open project, so this has to follow OpenProject.
  raw = std::make_unique<RawDatabase>(fs::path(Folder()) / "Plant.mdb");
  recorder->received.clear();
}

void OpenedProjectFixture::TearDown() {
  // The test's own connection is closed before the base terminates the project database.
  raw.reset();
  ProjectFixture::TearDown();
}

}  // namespace testsupport
