// A solution running on the real libraries, as the host runs it: every
// server library of the build registered in-process (as kesmar-register
// makes them findable), the host in the running-object table with the
// launcher as its add-on, and a project "Plant" made from the template
// database, its project file open in the host. The system starts either as
// the launcher starts it (the system object by its ProgID, StartSolution and
// GetCommandHandler late bound, kept by the test) or through the launcher
// itself (the add-on run with "/LOAD=OPEN" and "/PATH=").
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Automation/Dispatch.h"
#include "Session/AddonHost.h"
#include "Tavlo/TavloDocument.h"
#include "Tavlo/TavloWindow.h"
#include "TestSupport/SystemFixture.h"

namespace tavlo {
class TavloMenu;
class TavloMenuItem;
class TavloMenus;
class TavloMenuTree;
}  // namespace tavlo

namespace panely::test {

class SolutionFixture : public testsupport::SystemFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The system object by its ProgID, started on the project file; the
  // handler is kept for the test to send commands with.
  void StartSystem();
  // Releases the system object (and with it the libraries' components).
  void EndSystem();
  // The launcher run by the host with an argument text, as a menu pick or a
  // solution document runs it; answers its reply.
  std::uint16_t RunLauncher(const std::string& args);
  // Starts the system through the launcher.
  void StartThroughLauncher();

  // A command sent now through the system's handler, without data.
  void Send(std::int32_t command);
  // The host's idle moment: the end of a user action.
  void Idle() { host->Idle(); }

  // A drawing saved into the project folder, so the project takes it in,
  // and opened again in the active window.
  std::shared_ptr<tavlo::TavloDocument> ProjectDrawing(const std::string& name);
  // A shape of a shape type (pidShapeType) on the active page, with a shape
  // data string of its own.
  std::shared_ptr<tavlo::TavloShape> SolutionShape(std::int16_t shapeType, double x);

  // The menus the host shows now.
  const tavlo::TavloMenuTree& Shown() const;
  // The bar of a menu set as shown, and the "&Kesmar" popup in it (null when none).
  std::shared_ptr<tavlo::TavloMenus> Bar(std::int32_t setId) const;
  std::shared_ptr<tavlo::TavloMenu> Popup(std::int32_t setId) const;
  // An item of the popup by its path of captions below it.
  std::shared_ptr<tavlo::TavloMenuItem> Item(std::int32_t setId,
                                             const std::vector<std::string>& path) const;

  std::filesystem::path install;
  std::filesystem::path folder;  // the project folder
  std::shared_ptr<tavlo::TavloDocument> projectFile;
  ole::DispatchPtr system;
  ole::DispatchPtr handler;
  std::unique_ptr<session::AddonHost> addons;
  std::vector<std::string> addonRuns;  // "<add-on> <arguments>" of every run the host made

 private:
  std::string savedHome_;
};

}  // namespace panely::test
