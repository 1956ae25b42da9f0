/*
 * Sets up and takes down the running system on which the command client is tested. SetUp answers
 * the New Project dialog, attaches the core, initializes the client and gives its context the
 * recording factory; TearDown lets the client go before the core is detached. Between them the
 * helpers send commands, make drawings and shapes, and read the log from a mark that each reading
 * moves on. The listening variant connects an event sink after these steps and disconnects it
 * before they are undone.
 */
#include "FormbayFixture.h"

#include <gtest/gtest.h>

#include "Automation/ClassRegistry.h"
#include "CorvaDLL/CAppContext.h"
#include "FormbayDLL/Common/DialogsContext.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"
#include "TestSupport/CommandSend.h"
#include "TestSupport/CoreHost.h"

// The database library's classes, which the core creates by ProgID (the shape parser).
extern "C" void LedgeryRegisterClasses(ole::ClassRegistry& registry);

namespace formbay::test {

void FormbayFixture::SetUp() {
  ProjectFixture::SetUp();
  LedgeryRegisterClasses(ole::ClassRegistry::Instance());
  AnswerDialog((home.Path() / "Plant" / "Plant.kxd").string());
  ASSERT_EQ(StartNew(), "True");
  // Making the project sends commands too; they are dropped so that a test finds its own.
  recorder->received.clear();
  testsupport::AttachSystem(*core, handler, globals, project);
  formbay->Initialize(handler, globals, ledgery);
  Context().Factory = doubles.Factory(ContextRef());
  // Marked last, so that NewLog leaves out what the set-up logged.
  log.Mark();
}

void FormbayFixture::TearDown() {
  if (formbay) handler->RemoveNotificationClient(formbay);
  formbay.reset();
  testsupport::DetachSystem(*core);
  ProjectFixture::TearDown();
}

bool FormbayFixture::Execute(std::int32_t command, const corva::ICommandDataPtr& data) {
  return testsupport::SendTo(*formbay, command, data);
}

corva::ICommandDataPtr FormbayFixture::Data(const ole::DispatchPtr& object, ole::Variant value) {
  return testsupport::CommandData(object, std::move(value));
}

corva::CDocWindowPtr FormbayFixture::ActiveDrawing(const std::string& name) {
  const std::string path = Folder() + name;
  const auto document = NewDrawing(path);
  if (!project->AddDocument(name, path, corva::pidDocTypeDrawing))
    ADD_FAILURE() << "not registered: " << path;
  // The registry is told of the window directly, since the event sink is connected in
  // ListeningFormbayFixture, not here.
  globals->AppContext()->zf_WindowActivated(host->ActiveWindow());
  return globals->AppContext()->ActiveDocWindow();
}

std::string FormbayFixture::ComponentData3(std::int16_t type, const std::string& datasheet,
                                           const std::string& guid, const std::string& parent) {
  ledgery::CShapeParser parser;
  parser.SetShapeType(type);
  parser.SetDatasheetName(datasheet);
  parser.SetGUID(guid);
  parser.SetParentGUID(parent);
  parser.UpdateData();
  return parser.Data3();
}

std::shared_ptr<tavlo::TavloShape> FormbayFixture::Shape(
    const std::shared_ptr<tavlo::TavloPage>& page, const std::string& data3,
    const std::string& name) {
  const auto shape = page->DrawRectangle(1, 1, 2, 1.5);
  shape->SetData3(data3);
  shape->SetName(name);
  return shape;
}

std::vector<testsupport::LogEntry> FormbayFixture::NewLog() {
  auto entries = log.Entries();
  log.Mark();
  return entries;
}

std::vector<testsupport::LogEntry> FormbayFixture::NewErrors() {
  std::vector<testsupport::LogEntry> errors;
  // Reading through NewLog moves the mark, so entries that are no errors are gone for a later
  // NewLog.
  for (testsupport::LogEntry& entry : NewLog())
    if (entry.type == corva::KSLogTypeError) errors.push_back(std::move(entry));
  return errors;
}

void ListeningFormbayFixture::SetUp() {
  FormbayFixture::SetUp();
  core->EventSink = sink = corva::CEventSink::Create(core);
  cookie = host->Advise(sink);
}

void ListeningFormbayFixture::TearDown() {
  (void)host->Unadvise(cookie);
  core->EventSink.reset();
  FormbayFixture::TearDown();
}

}  // namespace formbay::test
