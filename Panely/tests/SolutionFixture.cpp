/*
 * Brings up a host with its launcher add-on and a signed project file, takes them down again, and
 * gives tests short ways to start the system, send commands and read the shown menus. SetUp has to
 * run first, because both ways of starting pass on the path of the project file saved there.
 * StartSystem keeps the system object and its command handler in the fixture; a start through the
 * launcher does not, so Send belongs with StartSystem only. TearDown releases this shared state in
 * an order that ends add-on runs before their host object goes.
 */
#include "SolutionFixture.h"

#include <cstdlib>

#include "Automation/ClassRegistry.h"
#include "CorvaDLL/KSEnums.h"
#include "LedgeryDLL/Data/CShapeParser.h"
#include "LedgeryDLL/Project/mSignature.h"
#include "Tavlo/Menus/TavloMenu.h"
#include "Tavlo/Menus/TavloMenuItem.h"
#include "Tavlo/Menus/TavloMenuItems.h"
#include "Tavlo/Menus/TavloMenuSet.h"
#include "Tavlo/Menus/TavloMenuSets.h"
#include "Tavlo/Menus/TavloMenuTree.h"
#include "Tavlo/Menus/TavloMenus.h"
#include "Tavlo/TavloDocuments.h"
#include "Tavlo/TavloPage.h"
#include "Tavlo/TavloShape.h"
#include "TestSupport/ProjectFolder.h"
#include "TestSupport/SolutionHost.h"

namespace panely::test {
namespace {

constexpr const char* kHostProgId = "tavlo.application";
// The system object is called by these dispatch ids and not by name, so they must agree with the
// ids it answers to.
constexpr ole::DispId kStartSolution = 0x60030001;
constexpr ole::DispId kGetCommandHandler = 0x60030002;

}  // namespace

void SolutionFixture::SetUp() {
  // The base class comes first: host and home, used from the next line on, are its members.
  SystemFixture::SetUp();
  install = testsupport::PrepareSolutionHost(*host, home.Path(), KESMAR_SERVERS_FILE, savedHome_);
  ole::ClassRegistry::Instance().RegisterActiveObject(kHostProgId, host);
  addons = std::make_unique<session::AddonHost>();
  addons->LoadLibrary(KESMAR_LAUNCHER);
  host->Menus().SetAddonRunner([this](const std::string& name, const std::string& args) {
    // Noted before the run starts, so a run begun from inside another one is listed after it.
    addonRuns.push_back(name + " " + args);
    return addons->Run(name, args);
  });
  folder = testsupport::MakeProjectFolder(home.Path(), "Plant");
  projectFile = host->Documents()->Add("kxd");
  // Signed before SaveAs, so that Plant.kxd is written from the document after signing.
  ledgery::SignDocument(projectFile, folder.string() + "/", "Plant");
  projectFile->SaveAs((folder / "Plant.kxd").string());
}

void SolutionFixture::TearDown() {
  // The host quits: its add-on runs end while the libraries they hold live.
  if (addons) addons->KillAll();
  EndSystem();
  // The runner reaches through addons, so it is taken out of the host before addons is reset; a
  // later run would otherwise use a null pointer.
  host->Menus().SetAddonRunner({});
  addons.reset();
  ole::ClassRegistry::Instance().RevokeActiveObject(kHostProgId);
  projectFile.reset();
  setenv("HOME", savedHome_.c_str(), 1);
  SystemFixture::TearDown();
}

void SolutionFixture::StartSystem() {
  system = ole::CreateObject("TavloKS6System.CCorva");
  std::vector<ole::Variant> args{ole::Variant("OPEN"), ole::Variant(projectFile->FilePath())};
  // A failed ASSERT leaves only this function, not the calling test, and handler is then not
  // assigned.
  ASSERT_TRUE(system->Invoke(kStartSolution, ole::kMethod, args).ToBool())
      << testing::PrintToString(Messages());
  handler = system->Invoke(kGetCommandHandler, ole::kMethod, {}).ToObject();
  ASSERT_TRUE(handler);
  Idle();
}

void SolutionFixture::EndSystem() {
  // The handler came from the system object, so it is let go first.
  handler.reset();
  system.reset();
}

std::uint16_t SolutionFixture::RunLauncher(const std::string& args) {
  // This call goes straight to addons and bypasses the runner set in SetUp, so it has to note the
  // run itself.
  addonRuns.push_back("Kesmar " + args);
  return addons->Run("Kesmar", args);
}

void SolutionFixture::StartThroughLauncher() {
  (void)RunLauncher("/LOAD=OPEN,/PATH=" + projectFile->FilePath());
  Idle();
}

void SolutionFixture::Send(std::int32_t command) {
  (void)ole::CallMethod(handler, "DoCommand",
                        {ole::Variant(command), ole::Variant::Nothing(),
                         ole::Variant(std::int32_t{corva::KS_DoNow})});
}

// Returns the document from the second opening, not the one first added. The name "Unit 1" becomes
// "Unit 1.kxd" in the project folder.
std::shared_ptr<tavlo::TavloDocument> SolutionFixture::ProjectDrawing(const std::string& name) {
  auto drawing = host->Documents()->Add("");
  const std::string path = (folder / (name + ".kxd")).string();
  drawing->SaveAs(path);
  Idle();
  // Opened again, its window is a project drawing's from the start.
  drawing->Close();
  Idle();
  drawing = host->Documents()->OpenWithFlags(path, 0);
  Idle();
  return drawing;
}

std::shared_ptr<tavlo::TavloShape> SolutionFixture::SolutionShape(std::int16_t shapeType,
                                                                  double x) {
  auto shape = host->CurrentPage()->DrawRectangle(x, 1, x + 0.5, 1.5);
  ledgery::CShapeParser parser;
  parser.SetShapeType(shapeType);
  // The data string carries the shape's own GUID, so the shape must be drawn before the string can
  // be built. With x = 2 the rectangle runs from (2, 1) to (2.5, 1.5).
  parser.SetGUID(shape->Guid(true));
  shape->SetData3(parser.Data3());
  return shape;
}

const tavlo::TavloMenuTree& SolutionFixture::Shown() const { return host->Menus().Shown(); }

std::shared_ptr<tavlo::TavloMenus> SolutionFixture::Bar(std::int32_t setId) const {
  // The set must be among those shown, since the item found is dereferenced at once.
  return Shown().MenuSets()->ItemByID(setId)->Menus();
}

std::shared_ptr<tavlo::TavloMenu> SolutionFixture::Popup(std::int32_t setId) const {
  return Bar(setId)->Find("&Kesmar");
}

std::shared_ptr<tavlo::TavloMenuItem> SolutionFixture::Item(
    std::int32_t setId, const std::vector<std::string>& path) const {
  // The popup's caption is put in front, so a path {"A", "B"} is searched as {"&Kesmar", "A",
  // "B"}.
  std::vector<std::string> full{"&Kesmar"};
  full.insert(full.end(), path.begin(), path.end());
  return Shown().FindItem(setId, full).item;
}

}  // namespace panely::test
