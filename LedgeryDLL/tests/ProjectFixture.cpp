/*
 * Builds a whole project session inside a temporary home folder and takes it down again after the
 * test. SetUp makes the host, the command handler, the shared services, the database object and
 * the recorder, in the order in which each needs the one before. The helpers then prepare files on
 * disk and drive the project, either through the handler, as Start and Terminate do, or directly,
 * as Send does. What the project did is read back from the recorder, the driver's transcript and
 * the log file.
 */
#include "ProjectFixture.h"

#include <cstdlib>
#include <fstream>

#include "Automation/SafeArray.h"
#include "CorvaDLL/ICommandData.h"
#include "CorvaDLL/mGlobals.h"
#include "Forms/Intrinsic/CommandButton.h"
#include "Forms/Desktop.h"
#include "Forms/Form.h"
#include "Forms/Intrinsic/TextBox.h"
#include "LedgeryDLL/Project/mSignature.h"
#include "Tavlo/TavloDocuments.h"

namespace ledgery::test {

namespace {

// One pass from left to right, so an escaped backslash is used up before the next character is
// looked at: backslash, backslash, t gives a backslash and a t, not a tab. An escaped character
// other than n, r or t stands for itself.
std::string Unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept; the test also keeps the read
    // of the next character in range.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    out += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
  }
  return out;
}

}  // namespace

// --- CommandRecorder ---------------------------------------------------------

bool CommandRecorder::Execute(std::int32_t cmdNum, const corva::ICommandDataPtr& data,
                              corva::ICommandDataPtr&, corva::ICommandDataPtr&) {
  // A command sent without data is recorded too, with an empty comparison ID, no texts and a null
  // object.
  Received entry{cmdNum, data ? data->ComparisonID() : "", {}, data ? data->DataObject() : nullptr};
  if (data) {
    const ole::Variant value = data->DataVariant();
    if (value.IsArray())
      entry.texts = value.Array().ToStrings();
    else if (!value.IsEmpty())
      entry.texts.push_back(value.ToText());
  }
  received.push_back(std::move(entry));
  return true;
}

// Answers copies, so a test may clear the received list and still look at them.
std::vector<CommandRecorder::Received> CommandRecorder::Of(std::int32_t command) const {
  std::vector<Received> found;
  for (const Received& entry : received)
    if (entry.command == command) found.push_back(entry);
  return found;
}

std::vector<std::int32_t> CommandRecorder::Numbers() const {
  std::vector<std::int32_t> numbers;
  for (const Received& entry : received) numbers.push_back(entry.command);
  return numbers;
}

// --- ProjectFixture --------------------------------------------------------------

void ProjectFixture::SetUp() {
  logFile = home.Path() / "kesmar.log";
  setenv("KESMAR_LOG", logFile.c_str(), 1);
  // The old value is copied before setenv, which may invalidate the pointer getenv gave; TearDown
  // puts it back.
  if (const char* previous = std::getenv("HOME")) savedHome = previous;
  setenv("HOME", home.Path().c_str(), 1);
  driver = std::make_shared<forms::ScriptedDriver>();
  driver->SetRelaxed(true);
  forms::Desktop::Instance().SetDriver(driver);
  // A copy of the built install folder of its own, which a test may change.
  install = home.Path() / "install";
  fs::copy(KESMAR_INSTALL_FOLDER, install, fs::copy_options::recursive);
  host = tavlo::TavloApplication::Create();
  host->SetInstallFolder(install.string() + "/");
  host->SetDrawingPaths((home.Path() / "drawings").string());
  host->SetContentPaths((install / "Solutions" / "Kesmar").string());
  // These two globals outlive the fixture, so TearDown must clear them or the next test would
  // start with this one's host and scopes.
  corva::gTavloApp = host;
  corva::gOpenScopes = std::make_shared<ole::Dictionary>();
  handler = std::make_shared<corva::CCommandHandler>();
  globals = std::make_shared<corva::CProcessGlobals>();
  ledgery = std::make_shared<CLedgery>(MakeProject);
  ledgery->Initialize(handler, globals);
  project = std::dynamic_pointer_cast<cProject>(ledgery->Project());
  ASSERT_TRUE(project);
  recorder = std::make_shared<CommandRecorder>();
  // The recorder joins after Initialize, so commands sent while the database object is set up are
  // not in its list.
  for (std::int32_t group : {corva::KSCmdGroup_Public, corva::KSCmdGroup_Window,
                             corva::KSCmdGroup_Drawings, corva::KSCmdGroup_System})
    handler->AddNotificationClient(recorder, group);
}

void ProjectFixture::TearDown() {
  // A test may have ended the project or released the database object itself; the session is ended
  // here only if a database is still open.
  if (ledgery && ledgery->Database()) ledgery->zf_Terminate();
  project.reset();
  ledgery.reset();
  recorder.reset();
  globals.reset();
  handler.reset();
  corva::gOpenScopes.reset();
  corva::gTavloApp.reset();
  host.reset();
  forms::Desktop::Instance().SetDriver(nullptr);
  unsetenv("KESMAR_LOG");
  setenv("HOME", savedHome.c_str(), 1);
}

fs::path ProjectFixture::MakeProjectFolder(const std::string& name) {
  const fs::path folder = home.Path() / name;
  fs::create_directories(folder);
  // Overwriting means that a second call for the same name puts an empty template back in place of
  // the project's data.
  fs::copy_file(KESMAR_TEMPLATE_DATABASE, folder / (name + ".mdb"),
                fs::copy_options::overwrite_existing);
  return folder;
}

std::shared_ptr<tavlo::TavloDocument> ProjectFixture::ProjectFile(const fs::path& folder,
                                                                  const std::string& name,
                                                                  bool signedFile) {
  auto document = host->Documents()->Add("kxd");
  // The signature goes in before the save, so that the file on disk carries it.
  if (signedFile) SignDocument(document, folder.string() + "/", name);
  document->SaveAs((folder / (name + ".kxd")).string());
  return document;
}

std::string ProjectFixture::Start(const std::string& method, const std::string& file) {
  auto data = std::make_shared<corva::ICommandData>();
  // The third element goes in as "True" and is read back from the same data object after the
  // command has run, so a start that fails has to change it to "False".
  data->SetDataVariant(ole::Variant(ole::SafeArray::OfStrings({method, file, "True"})));
  handler->DoCommand(corva::KSCmd_NewOrExistingProject, data, corva::KS_DoNow);
  return data->DataVariant().Array().At(2).ToText();
}

void ProjectFixture::OpenProject(const std::string& name) {
  const fs::path folder = MakeProjectFolder(name);
  ProjectFile(folder, name);
  // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs on.
  ASSERT_EQ(Start("OPEN", (folder / (name + ".kxd")).string()), "True");
}

std::string ProjectFixture::StartNew() {
  host->Documents()->OpenWithFlags(StartTemplate(), 1);
  return Start("NEW", StartTemplate());
}

void ProjectFixture::AnswerDialog(const std::string& projectFile, const std::string& basedOn) {
  // The texts are captured by value because the dialog opens later, when the arguments of this
  // call are gone.
  driver->OnForm("dlgNewProject", [projectFile, basedOn](forms::Form& form) {
    form.Get<forms::TextBox>("txtFile").UserReplace(projectFile);
    if (!basedOn.empty()) form.Get<forms::TextBox>("txtBasedOn").UserReplace(basedOn);
    form.Get<forms::CommandButton>("cmdOK").UserClick();
  });
}

bool ProjectFixture::Send(std::int32_t command, const ole::DispatchPtr& object,
                          ole::Variant value) {
  auto data = std::make_shared<corva::ICommandData>();
  data->SetDataObject(object);
  data->SetDataVariant(std::move(value));
  corva::ICommandDataPtr undo;
  corva::ICommandDataPtr redo;
  // The command goes to the project without passing the handler, so the recorder sees what the
  // project sends in answer, but not this command.
  return project->Execute(command, data, undo, redo);
}

std::shared_ptr<tavlo::TavloDocument> ProjectFixture::NewDrawing(const std::string& path) {
  auto document = host->Documents()->Add("kxd");
  if (!path.empty()) document->SaveAs(path);
  return document;
}

void ProjectFixture::Restart() {
  // The old project is taken off the handler while there is still a pointer to name it by. The
  // handler, the shared services and the recorder's registration carry over into the next session.
  handler->RemoveNotificationClient(project);
  project.reset();
  ledgery = std::make_shared<CLedgery>(MakeProject);
  ledgery->Initialize(handler, globals);
  project = std::dynamic_pointer_cast<cProject>(ledgery->Project());
}

void ProjectFixture::Terminate() {
  handler->DoCommand(corva::KSCmd_SolutionTerminate, nullptr, corva::KS_DoNow);
}

std::vector<LogEntry> ProjectFixture::Log() const {
  std::vector<LogEntry> entries;
  std::ifstream in(logFile);
  std::string line;
  while (std::getline(in, line)) {
    // A line holds a number and two texts between tabs. For 12, tab, a\nb, tab, c the tabs are at
    // 2 and 7, so the middle text is the 4 characters from 3, unescaped to a and b on two lines.
    const std::size_t a = line.find('\t');
    const std::size_t b = line.find('\t', a + 1);
    entries.push_back({std::stoi(line.substr(0, a)), Unescape(line.substr(a + 1, b - a - 1)),
                       Unescape(line.substr(b + 1))});
  }
  return entries;
}

std::vector<std::string> ProjectFixture::Messages() const {
  std::vector<std::string> texts;
  for (const auto& record : driver->Transcript())
    if (record.kind == forms::ScriptedDriver::Kind::MessageBox) texts.push_back(record.what);
  return texts;
}

// --- OpenedProjectFixture ---------------------------------------------------------

void OpenedProjectFixture::SetUp() {
  ProjectFixture::SetUp();
  OpenProject();
  raw = std::make_unique<RawDatabase>(fs::path(Folder()) / "Plant.mdb");
  // Cleared last, because opening the project sends commands of its own.
  recorder->received.clear();
}

void OpenedProjectFixture::TearDown() {
  // The test's own connection closes before the base class ends the project and its database.
  raw.reset();
  ProjectFixture::TearDown();
}

}  // namespace ledgery::test
