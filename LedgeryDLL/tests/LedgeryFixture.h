// The database library's test bench: a home folder of its own (registry
// store), the host attached, the command handler and the shared services as
// the system object makes them, a message-box driver that records what it
// is asked, the log written to a file and read back, and CLedgery
// initialized with the stand-in project. DatabaseFixture adds a project
// folder whose database is a copy of the template database, and a plain
// SQLite connection to look at that file from outside the library.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "Forms/Drivers/ModalDriver.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "System/TestHome.h"
#include "Tavlo/TavloApplication.h"
#include "TestProject.h"

namespace ledgery::test {

namespace fs = std::filesystem;

// Answers every message box with its first button and keeps the request.
class MessageBoxRecorder : public forms::ModalDriver {
 public:
  void RunModal(forms::Form&) override { ADD_FAILURE() << "no form is expected"; }
  std::int32_t AnswerMessageBox(const forms::MessageBoxRequest& request) override {
    asked.push_back(request);
    return request.Buttons().front();
  }
  std::optional<std::string> AnswerInputBox(const forms::InputBoxRequest&) override { return std::nullopt; }
  forms::FileDialogAnswer AnswerFileDialog(const forms::FileDialogRequest&) override {
    return forms::FileDialogAnswer::Cancel();
  }
  std::int32_t AnswerPopupMenu(const forms::PopupMenuRequest&) override { return 0; }

  std::vector<forms::MessageBoxRequest> asked;
};

// A command client of the Public and Window groups that keeps every notice it receives.
class NoticeRecorder : public corva::ICommandNotify {
 public:
  struct Notice {
    std::int32_t command;
    std::string comparisonId;
    std::vector<std::string> data;  // the texts of DataVariant
  };
  bool Execute(std::int32_t cmdNum, const corva::ICommandDataPtr& data, corva::ICommandDataPtr&,
               corva::ICommandDataPtr&) override;
  std::string ClassName() const override { return "NoticeRecorder"; }

  std::vector<Notice> notices;
};

struct LogEntry {
  std::int32_t type;
  std::string text;
  std::string details;
};

// A connection of its own to a database file, outside the library.
class RawDatabase {
 public:
  explicit RawDatabase(const fs::path& path);
  ~RawDatabase();
  RawDatabase(const RawDatabase&) = delete;
  RawDatabase& operator=(const RawDatabase&) = delete;

  void Exec(const std::string& sql);
  // Every row of a query, each value as text ("<null>" for Null).
  std::vector<std::vector<std::string>> Rows(const std::string& sql);
  std::string Scalar(const std::string& sql);
  std::vector<std::string> Columns(const std::string& table);
  bool HasTable(const std::string& table);

 private:
  sqlite3* db_ = nullptr;
};

// The items of a collection as texts, in order.
std::vector<std::string> TextsOf(const ole::Collection& collection);
// A collection of texts without keys, as a dialog passes a list.
ole::Collection CollectionOf(const std::vector<std::string>& texts);
// A raised member error's description: the member's own text, then, on the
// next lines, the error it caught ("Err.Number = ..."); the cause is empty
// for an error raised without one.
struct MemberMessage {
  std::string text;
  std::string cause;
};
MemberMessage SplitCause(const std::string& description);
// Expects the log entry of a failure after a committed change: an error
// logged from `source` ("cLedgery::DBUpdateCurrent") whose cause is the
// object error of `causeRow`.
void ExpectFailedAfterCommit(const LogEntry& entry, const std::string& source, std::int32_t causeRow);
// Runs a call that must raise the error of a string-table row, with its
// text (and source, when one is given), whatever cause follows it.
void ExpectError(const std::function<void()>& call, std::int32_t row, const std::string& description,
                 const std::string& source = {});

class LedgeryFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The log entries written since the bench was set up.
  std::vector<LogEntry> Log() const;
  // Runs the queued commands, as the host's idle moment does, and answers
  // the notices that reached the Public group.
  std::vector<NoticeRecorder::Notice> RunQueues();
  // Texts of the message boxes shown so far.
  std::vector<std::string> Messages() const;
  // Expects the call to raise a member's error the way CLedgery reports
  // one: number 0x80040000 + row, source "cLedgery::" + member, the text
  // given followed by the lines of the error it caught, and the text logged
  // as an error with the source and the same lines as its details.
  void ExpectMemberError(const std::function<void()>& call, std::int32_t row,
                         const std::string& member, const std::string& description) const;

  winsys::TestHome home;
  fs::path logFile;
  std::size_t logStart = 0;  // entries written while setting up
  std::shared_ptr<MessageBoxRecorder> boxes;
  std::shared_ptr<tavlo::TavloApplication> host;
  std::shared_ptr<corva::CCommandHandler> handler;
  std::shared_ptr<corva::CProcessGlobals> globals;
  std::shared_ptr<NoticeRecorder> recorder;
  std::shared_ptr<TestProject> project;
  std::shared_ptr<CLedgery> ledgery;
};

class DatabaseFixture : public LedgeryFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens the project database and loads the project's model from it.
  void Open();
  // Closes it as a normal end of session does.
  void Close();
  // Ends the session without closing the database (a crash): the object
  // goes, the snapshot tables stay in the file.
  void Crash();
  // A new database object and project on the same folder, as the next session.
  void Restart();
  // Adds a datasheet (and reloads the project's model).
  void AddDatasheet(const std::string& datasheet, const std::string& category);
  // A component row of a datasheet, written from outside the library.
  void AddRow(const std::string& datasheet, const std::string& guid, const std::string& document,
              const std::string& tag);
  // The GUIDs of a table's rows of a document, sorted.
  std::vector<std::string> RowsOf(const std::string& table, const std::string& document);

  fs::path folder;    // the project folder, ending with "/"
  fs::path database;  // Plant.mdb in it
  std::unique_ptr<RawDatabase> raw;
};

}  // namespace ledgery::test
