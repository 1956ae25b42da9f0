// A project made from the default project in a home of its own, as the
// solution makes and opens one: the host with a copy of the install folder,
// the command handler and shared services as the system object makes them,
// CLedgery with the real project object, the scripted driver answering
// message boxes and dialogs, a client that records the commands the project
// sends, and the log read back. A project is made from a copy of the
// template database and opened the way the solution starts: with its
// project file open in the host and the start command.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CProcessGlobals.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "LedgeryDLL/Project/cProject.h"
#include "Tavlo/TavloDocument.h"
#include "TestSupport/CommandRecorder.h"
#include "TestSupport/MemberError.h"
#include "TestSupport/RawDatabase.h"
#include "TestSupport/SystemFixture.h"

namespace testsupport {

namespace fs = std::filesystem;

class ProjectFixture : public SystemFixture {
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
  // Runs a call that must fail with the project's error of that row and text.
  template <class Call>
  void ExpectError(Call call, std::int32_t row, const std::string& description) {
    testsupport::ExpectError(call, row, description);
  }
  // The project folder of the open project as a text ending in "/".
  std::string Folder() const { return project->ProjectPath(); }

  std::string savedHome;
  fs::path install;  // the host's install folder, with the default project
  fs::path Solution() const { return install / "Solutions" / "Kesmar"; }
  fs::path DefaultProject() const { return Solution() / "_Kesmar Project"; }
  std::shared_ptr<corva::CCommandHandler> handler;
  std::shared_ptr<corva::CProcessGlobals> globals;
  std::shared_ptr<CommandRecorder> recorder;
  std::shared_ptr<ledgery::CLedgery> ledgery;
  std::shared_ptr<ledgery::cProject> project;
};

// A fixture whose project "Plant" is open, with a connection of its own to
// the project database; the commands of the start are forgotten.
class OpenedProjectFixture : public ProjectFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<RawDatabase> raw;
};

}  // namespace testsupport
