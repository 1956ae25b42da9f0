// The database library's test bench: the surroundings every test starts
// from (a home of its own, the log captured, the scripted driver answering
// message boxes, the host attached to the core), the command handler and the
// shared services as the system object makes them, and CLedgery initialized
// with the stand-in project. DatabaseFixture adds a project folder whose
// database is a copy of the template database, and a plain SQLite
// connection to look at that file from outside the library.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "LedgeryDLL/Common/LedgeryContext.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "TestProject.h"
#include "TestSupport/CommandRecorder.h"
#include "TestSupport/MemberError.h"
#include "TestSupport/RawDatabase.h"
#include "TestSupport/SystemFixture.h"

namespace ledgery::test {

namespace fs = std::filesystem;

using testsupport::CommandRecorder;
using testsupport::ExpectError;
using testsupport::ExpectFailedAfterCommit;
using testsupport::LogEntry;
using testsupport::MemberMessage;
using testsupport::RawDatabase;
using testsupport::SplitCause;

// The items of a collection as texts, in order.
std::vector<std::string> TextsOf(const ole::Collection& collection);
// A collection of texts without keys, as a dialog passes a list.
ole::Collection CollectionOf(const std::vector<std::string>& texts);

class LedgeryFixture : public testsupport::SystemFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the queued commands, as the host's idle moment does, and answers
  // the notices that reached the Public and Window groups.
  std::vector<CommandRecorder::Received> RunQueues();
  // Expects the call to raise a member's error the way CLedgery reports
  // one: number 0x80040000 + row, source "cLedgery::" + member, the text
  // given followed by the lines of the error it caught, and the text logged
  // as an error with the source and the same lines as its details.
  void ExpectMemberError(const std::function<void()>& call, std::int32_t row,
                         const std::string& member, const std::string& description) const;
  // The library's context CLedgery made.
  LedgeryContext& Context() const { return ContextOf(ledgery->Context()); }

  std::shared_ptr<corva::CCommandHandler> handler;
  std::shared_ptr<corva::CProcessGlobals> globals;
  std::shared_ptr<CommandRecorder> recorder;  // of the Public and Window groups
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
  // Runs a session in a child process that is killed while the database is
  // open, as a crash ends one: no close, no rollback of what it left pending,
  // no checkpoint of the journal. The session begins as the next one does
  // (Restart, Open) once this process has ended its own normally; the plain
  // connection is closed meanwhile and open again afterwards. The session's
  // project has its settings written again if it needs them. A failure
  // inside the session fails the test.
  void CrashDuring(const std::function<void()>& session);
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
