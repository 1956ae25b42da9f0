// The project manager's test bench: the host with its install folder, the
// command handler and shared services as the system object makes them,
// CLedgery with the real project object, a scripted driver that answers
// message boxes and dialogs, a client that records the commands the project
// sends, and the log read back. A project is made from a copy of the
// template database and opened the way the solution starts: with its
// project file open in the host and the start command.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "CorvaDLL/ICommandNotify.h"
#include "Forms/Drivers/ScriptedDriver.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/Project/cProject.h"
#include "LedgeryFixture.h"
#include "System/TestHome.h"
#include "Tavlo/TavloApplication.h"
#include "Tavlo/TavloDocument.h"

namespace ledgery::test {

namespace fs = std::filesystem;

// A command client that keeps every command it receives.
class CommandRecorder : public corva::ICommandNotify {
 public:
  struct Received {
    std::int32_t command;
    std::string comparisonId;
    std::vector<std::string> texts;  // DataVariant: the array's texts, or the one value
    ole::DispatchPtr object;
  };
  bool Execute(std::int32_t cmdNum, const corva::ICommandDataPtr& data, corva::ICommandDataPtr&,
               corva::ICommandDataPtr&) override;
  void ContextChanged(std::int32_t areas) override { contexts.push_back(areas); }
  std::string ClassName() const override { return "CommandRecorder"; }

  // The commands of one number, in order.
  std::vector<Received> Of(std::int32_t command) const;
  std::vector<std::int32_t> Numbers() const;

  std::vector<Received> received;
  std::vector<std::int32_t> contexts;
};

class ProjectFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A project folder "<home>/<name>/" with a copy of the template database.
  fs::path MakeProjectFolder(const std::string& name);
  // The project file "<name>.kxd" in the folder, saved there and left open
  // in the host as its active document, as the host has it when the
  // solution starts with "OPEN".
  std::shared_ptr<tavlo::TavloDocument> ProjectFile(const fs::path& folder, const std::string& name,
                                                    bool signedFile = true);
  // Sends the start command as the system object does; answers element 2
  // ("True" or "False").
  std::string Start(const std::string& method, const std::string& file);
  // Makes a project folder with its project file and starts it with
  // "OPEN"; expects success.
  void OpenProject(const std::string& name = "Plant");
  // The solution's start template in the install folder.
  std::string StartTemplate() const { return (Solution() / "Kesmar.kxt").string(); }
  // The host makes the start document from the start template and the
  // system object starts with "NEW"; answers element 2.
  std::string StartNew();
  // The New Project dialog answered with a project file (and a based-on
  // project) and OK, once.
  void AnswerDialog(const std::string& projectFile, const std::string& basedOn = {});
  // Sends a command now with a data object and a value; answers the client's result.
  bool Send(std::int32_t command, const ole::DispatchPtr& object = nullptr,
            ole::Variant value = {});
  // A drawing made in the host (in a drawing window) and saved at the path when given.
  std::shared_ptr<tavlo::TavloDocument> NewDrawing(const std::string& path = {});
  // Ends the solution (command 76).
  void Terminate();
  // The next session: a new database object and project, the old project's
  // client gone from the handler.
  void Restart();
  // Runs the queued commands, as the host's idle moment does.
  void RunQueues() { handler->zf_RunPendingCommands(); }
  std::vector<LogEntry> Log() const;
  // Runs a call that must fail with the project's error of that row and text.
  template <class Call>
  void ExpectError(Call call, std::int32_t row, const std::string& description) {
    test::ExpectError(call, row, description);
  }
  std::vector<std::string> Messages() const;  // the message boxes answered so far
  // The project folder of the open project as a text ending in "/".
  std::string Folder() const { return project->ProjectPath(); }

  winsys::TestHome home;
  std::string savedHome;
  fs::path logFile;
  fs::path install;  // the host's install folder, with the default project
  fs::path Solution() const { return install / "Solutions" / "Kesmar"; }
  fs::path DefaultProject() const { return Solution() / "_Kesmar Project"; }
  std::shared_ptr<forms::ScriptedDriver> driver;
  std::shared_ptr<tavlo::TavloApplication> host;
  std::shared_ptr<corva::CCommandHandler> handler;
  std::shared_ptr<corva::CProcessGlobals> globals;
  std::shared_ptr<CommandRecorder> recorder;
  std::shared_ptr<CLedgery> ledgery;
  std::shared_ptr<cProject> project;
};

// A fixture whose project "Plant" is open, with a connection of its own to
// the project database; the commands of the start are forgotten.
class OpenedProjectFixture : public ProjectFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<RawDatabase> raw;
};

}  // namespace ledgery::test
