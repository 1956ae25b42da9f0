#include "LedgeryFixture.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "CorvaDLL/mGlobals.h"
#include "Forms/Desktop.h"
#include "LedgeryDLL/mGlobals.h"

namespace ledgery::test {
namespace {

std::string Unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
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

MemberMessage SplitCause(const std::string& description) {
  const std::size_t at = description.find("\r\nErr.");
  if (at == std::string::npos) return {description, {}};
  return {description.substr(0, at), description.substr(at + 2)};
}

void ExpectFailedAfterCommit(const LogEntry& entry, const std::string& source, std::int32_t causeRow) {
  EXPECT_EQ(entry.type, KSLogTypeError);
  EXPECT_EQ(entry.text, "The change was stored; a step after it failed.");
  const std::string start = source + "\r\nErr.Number = " + std::to_string(ole::ObjectError(causeRow)) + "\r\n";
  EXPECT_EQ(entry.details.rfind(start, 0), 0u) << entry.details;
}

void ExpectError(const std::function<void()>& call, std::int32_t row, const std::string& description,
                 const std::string& source) {
  try {
    call();
    ADD_FAILURE() << "no error " << row;
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), ole::ObjectError(row));
    EXPECT_EQ(SplitCause(e.Description()).text, description);
    if (!source.empty()) {
      EXPECT_EQ(e.Source(), source);
    }
  }
}

// --- RawDatabase ---------------------------------------------------------------

RawDatabase::RawDatabase(const fs::path& path) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
    ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(db_);
  sqlite3_busy_timeout(db_, 2000);
}

RawDatabase::~RawDatabase() { sqlite3_close(db_); }

void RawDatabase::Exec(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << (error ? error : "?");
    sqlite3_free(error);
  }
}

std::vector<std::vector<std::string>> RawDatabase::Rows(const std::string& sql) {
  std::vector<std::vector<std::string>> rows;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
    return rows;
  }
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
      const unsigned char* text = sqlite3_column_text(stmt, i);
      row.push_back(text ? reinterpret_cast<const char*>(text) : "<null>");
    }
    rows.push_back(std::move(row));
  }
  sqlite3_finalize(stmt);
  return rows;
}

std::string RawDatabase::Scalar(const std::string& sql) {
  const auto rows = Rows(sql);
  return rows.empty() || rows.front().empty() ? "<none>" : rows.front().front();
}

std::vector<std::string> RawDatabase::Columns(const std::string& table) {
  std::vector<std::string> names;
  for (const auto& row : Rows("SELECT name FROM pragma_table_info(" + dao::Sql::QuoteText(table) + ")"))
    names.push_back(row[0]);
  return names;
}

bool RawDatabase::HasTable(const std::string& table) {
  return Scalar("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = " +
                dao::Sql::QuoteText(table)) == "1";
}

// --- NoticeRecorder ------------------------------------------------------------------

bool NoticeRecorder::Execute(std::int32_t cmdNum, const corva::ICommandDataPtr& data,
                             corva::ICommandDataPtr&, corva::ICommandDataPtr&) {
  Notice notice{cmdNum, data ? data->ComparisonID() : "", {}};
  if (data && data->DataVariant().IsArray()) notice.data = data->DataVariant().Array().ToStrings();
  notices.push_back(std::move(notice));
  return true;
}

// --- LedgeryFixture ------------------------------------------------------------------

void LedgeryFixture::SetUp() {
  logFile = home.Path() / "kesmar.log";
  setenv("KESMAR_LOG", logFile.c_str(), 1);
  boxes = std::make_shared<MessageBoxRecorder>();
  forms::Desktop::Instance().SetDriver(boxes);
  host = tavlo::TavloApplication::Create();
  corva::gTavloApp = host;
  corva::gOpenScopes = std::make_shared<ole::Dictionary>();
  handler = std::make_shared<corva::CCommandHandler>();
  globals = std::make_shared<corva::CProcessGlobals>();
  const std::string projectFolder = (home.Path() / "Plant").string() + "/";
  project = std::make_shared<TestProject>(projectFolder, "Plant");
  auto made = project;
  ledgery = std::make_shared<CLedgery>([made] { return made; });
  ledgery->Initialize(handler, globals);
  recorder = std::make_shared<NoticeRecorder>();
  handler->AddNotificationClient(recorder, corva::KSCmdGroup_Public);
  handler->AddNotificationClient(recorder, corva::KSCmdGroup_Window);
  logStart = 0;
  logStart = Log().size();
}

std::vector<NoticeRecorder::Notice> LedgeryFixture::RunQueues() {
  recorder->notices.clear();
  handler->zf_RunPendingCommands();
  return recorder->notices;
}

void LedgeryFixture::TearDown() {
  ledgery.reset();
  project.reset();
  globals.reset();
  recorder.reset();
  handler.reset();
  corva::gOpenScopes.reset();
  corva::gTavloApp.reset();
  host.reset();
  forms::Desktop::Instance().SetDriver(nullptr);
  unsetenv("KESMAR_LOG");
}

std::vector<LogEntry> LedgeryFixture::Log() const {
  std::vector<LogEntry> entries;
  std::ifstream in(logFile);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t a = line.find('\t');
    const std::size_t b = line.find('\t', a + 1);
    entries.push_back({std::stoi(line.substr(0, a)), Unescape(line.substr(a + 1, b - a - 1)),
                       Unescape(line.substr(b + 1))});
  }
  entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(std::min(logStart, entries.size())));
  return entries;
}

std::vector<std::string> LedgeryFixture::Messages() const {
  std::vector<std::string> texts;
  for (const forms::MessageBoxRequest& request : boxes->asked) texts.push_back(request.prompt);
  return texts;
}

void LedgeryFixture::ExpectMemberError(const std::function<void()>& call, std::int32_t row,
                                       const std::string& member,
                                       const std::string& description) const {
  const std::string source = "cLedgery::" + member;
  MemberMessage message;
  try {
    call();
    ADD_FAILURE() << source << " raised nothing";
    return;
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), ole::ObjectError(row)) << source;
    EXPECT_EQ(e.Source(), source);
    message = SplitCause(e.Description());
    EXPECT_EQ(message.text, description) << source;
    EXPECT_EQ(message.cause.rfind("Err.Number = ", 0), 0u) << source << " tells no cause";
  }
  const std::vector<LogEntry> log = Log();
  ASSERT_FALSE(log.empty()) << source;
  EXPECT_EQ(log.back().type, KSLogTypeError) << source;
  EXPECT_EQ(log.back().text, description) << source;
  EXPECT_EQ(log.back().details, source + "\r\n" + message.cause);
}

// --- DatabaseFixture -------------------------------------------------------------------

void DatabaseFixture::SetUp() {
  LedgeryFixture::SetUp();
  folder = home.Path() / "Plant";
  fs::create_directories(folder);
  database = folder / "Plant.mdb";
  fs::copy_file(KESMAR_TEMPLATE_DATABASE, database);
  raw = std::make_unique<RawDatabase>(database);
}

void DatabaseFixture::TearDown() {
  if (ledgery && ledgery->Database()) ledgery->zf_Terminate();
  raw.reset();
  LedgeryFixture::TearDown();
}

void DatabaseFixture::Open() {
  ASSERT_TRUE(ledgery->DBOpenProject());
  project->Load(*ledgery);
}

void DatabaseFixture::Close() { ledgery->zf_Terminate(); }

void DatabaseFixture::Crash() {
  ledgery.reset();
  project.reset();
}

void DatabaseFixture::Restart() {
  ledgery.reset();
  project = std::make_shared<TestProject>(folder.string() + "/", "Plant");
  auto made = project;
  ledgery = std::make_shared<CLedgery>([made] { return made; });
  ledgery->Initialize(handler, globals);
}

void DatabaseFixture::AddDatasheet(const std::string& datasheet, const std::string& category) {
  ASSERT_TRUE(ledgery->DBAddDatasheet(datasheet, category));
  project->Load(*ledgery);
}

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
