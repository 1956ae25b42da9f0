/*
 * Builds and tears down the surroundings of the library's tests in two layers. The base layer
 * wires a command handler, the globals and a recorder to a ledgery whose project factory hands
 * back the fixture's own project object, so a test and the library work on one instance. The
 * database layer adds a project folder and a second connection, raw, which sees just what is
 * committed to the file. Open must come before calls that need the database, and project has to be
 * loaded again when definitions change through ledgery alone.
 */
#include "LedgeryFixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "LedgeryDLL/Common/mGlobals.h"
#include "TestSupport/ProjectFolder.h"

namespace ledgery::test {

std::vector<std::string> TextsOf(const ole::Collection& collection) {
  std::vector<std::string> texts;
  for (const ole::Variant& item : collection) texts.push_back(item.ToString());
  return texts;
}

ole::Collection CollectionOf(const std::vector<std::string>& texts) {
  ole::Collection collection;
  for (const std::string& text : texts) collection.Add(ole::Variant(text));
  return collection;
}

// --- LedgeryFixture ------------------------------------------------------------------

void LedgeryFixture::SetUp() {
  SystemFixture::SetUp();
  handler = std::make_shared<corva::CCommandHandler>(core);
  globals = std::make_shared<corva::CProcessGlobals>(core);
  const std::string projectFolder = (home.Path() / "Plant").string() + "/";
  project = std::make_shared<TestProject>(projectFolder, "Plant");
  // The factory captures this copy of the pointer and not the fixture, so ledgery keeps its
  // project alive even after the member is reset or replaced, as Restart does.
  auto made = project;
  ledgery = std::make_shared<CLedgery>([made](const LedgeryContextRef&) { return made; });
  ledgery->Initialize(handler, globals);
  recorder = std::make_shared<CommandRecorder>();
  handler->AddNotificationClient(recorder, corva::KSCmdGroup_Public);
  handler->AddNotificationClient(recorder, corva::KSCmdGroup_Window);
  log.Mark();  // what the set-up logged is not the test's
}

std::vector<CommandRecorder::Received> LedgeryFixture::RunQueues() {
  // Cleared first, so the answer holds this run's notices alone; what an earlier run recorded is
  // dropped.
  recorder->received.clear();
  handler->zf_RunPendingCommands();
  return recorder->received;
}

void LedgeryFixture::TearDown() {
  // ledgery goes first because it was initialized with the handler and the globals released below.
  ledgery.reset();
  project.reset();
  globals.reset();
  recorder.reset();
  handler.reset();
  SystemFixture::TearDown();
}

void LedgeryFixture::ExpectMemberError(const std::function<void()>& call, std::int32_t row,
                                       const std::string& member,
                                       const std::string& description) const {
  testsupport::ExpectMemberError(call, row, "cLedgery::" + member, description, log);
}

// --- DatabaseFixture -------------------------------------------------------------------

void DatabaseFixture::SetUp() {
  LedgeryFixture::SetUp();
  // The same name as in the path the base SetUp gave project, so project and raw mean the same
  // folder.
  folder = testsupport::MakeProjectFolder(home.Path(), "Plant");
  database = folder / "Plant.mdb";
  raw = std::make_unique<RawDatabase>(database);
}

void DatabaseFixture::TearDown() {
  // The check lets a test that never opened the database, or closed it itself, end without a
  // second zf_Terminate.
  if (ledgery && ledgery->Database()) ledgery->zf_Terminate();
  raw.reset();
  LedgeryFixture::TearDown();
}

void DatabaseFixture::Open() {
  ASSERT_TRUE(ledgery->DBOpenProject());
  project->Load(*ledgery);
}

void DatabaseFixture::Close() { ledgery->zf_Terminate(); }

void DatabaseFixture::CrashDuring(const std::function<void()>& session) {
  // No connection may cross the fork: the child opens its own.
  if (ledgery && ledgery->Database()) Close();
  raw.reset();
  const pid_t child = ::fork();
  ASSERT_NE(child, -1) << std::strerror(errno);
  if (child == 0) {
    Restart();
    Open();
    raw = std::make_unique<RawDatabase>(database);
    session();
    // Neither _exit nor SIGKILL flushes stdio buffers, so the session's failure messages would be
    // lost without this.
    std::fflush(nullptr);
    // _exit skips the exit handlers copied from the parent. Exit code 1 is no death by signal, so
    // the parent's WIFSIGNALED check fails the test.
    if (::testing::Test::HasFailure()) ::_exit(1);
    ::kill(::getpid(), SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "the session before the crash failed (its output is above)";
  // The journal the killed session kept open is still beside the database.
  EXPECT_TRUE(fs::exists(database.string() + "-wal"));
  // Reopened after the journal check, since a connection of this process could itself change or
  // remove the journal. ledgery stays closed until the test opens a project again.
  raw = std::make_unique<RawDatabase>(database);
}

// Neither closes nor opens the database: Close belongs before it and Open after it. The handler,
// globals and recorder are kept, so notices are still recorded.
void DatabaseFixture::Restart() {
  ledgery.reset();
  project = std::make_shared<TestProject>(folder.string() + "/", "Plant");
  auto made = project;
  ledgery = std::make_shared<CLedgery>([made](const LedgeryContextRef&) { return made; });
  ledgery->Initialize(handler, globals);
}

void DatabaseFixture::AddDatasheet(const std::string& datasheet, const std::string& category) {
  ASSERT_TRUE(ledgery->DBAddDatasheet(datasheet, category));
  project->Load(*ledgery);
}

// No ledgery code runs here: no tag is worked out and no notice is posted. The tag goes into both
// tag columns as given.
void DatabaseFixture::AddRow(const std::string& datasheet, const std::string& guid,
                             const std::string& document, const std::string& tag) {
  raw->Exec("INSERT INTO " + dao::Sql::QuoteName(datasheet) +
            " (_RecordID, _DocumentName, _PageName, _ComponentStatus, _TagOverride, _Counter, "
            "_MultiLineTag, Tag) VALUES (" +
            dao::Sql::QuoteText(guid) + ", " + dao::Sql::QuoteText(document) + ", 'Page-1', 1, 0, 1, " +
            dao::Sql::QuoteText(tag) + ", " + dao::Sql::QuoteText(tag) + ")");
}

std::vector<std::string> DatabaseFixture::RowsOf(const std::string& table, const std::string& document) {
  std::vector<std::string> guids;
  for (const auto& row : raw->Rows("SELECT _RecordID FROM " + dao::Sql::QuoteName(table) +
                                   " WHERE _DocumentName = " + dao::Sql::QuoteText(document) +
                                   " ORDER BY _RecordID"))
    guids.push_back(row[0]);
  return guids;
}

}  // namespace ledgery::test
