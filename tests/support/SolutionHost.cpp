/*
 * Prepares a host for a solution's tests: HOME is moved first, then the install folder is copied,
 * the host pointed at the copy, and the server libraries entered in the process-wide class
 * registry.
 */
#include "TestSupport/SolutionHost.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Automation/ClassRegistry.h"
#include "Tavlo/TavloApplication.h"
#include "TestSupport/ProjectFolder.h"

namespace testsupport {

void RegisterServers(const std::string& serversFile) {
  std::ifstream servers(serversFile);
  std::string line;
  while (std::getline(servers, line)) {
    std::istringstream fields(line);
    ole::LibraryEntry entry;
    // A line with fewer than two fields, such as a blank one, is skipped.
    if (fields >> entry.libraryPath >> entry.registerSymbol)
      ole::ClassRegistry::Instance().LoadLibrary(entry);
  }
}

std::filesystem::path PrepareSolutionHost(tavlo::TavloApplication& host,
                                          const std::filesystem::path& home,
                                          const std::string& serversFile, std::string& savedHome) {
  // `savedHome` stays as the caller left it when HOME was not set.
  if (const char* previous = std::getenv("HOME")) savedHome = previous;
  setenv("HOME", home.c_str(), 1);
  const std::filesystem::path install = home / "install";
  CopyInstallFolder(install);
  host.SetInstallFolder(install.string() + "/");
  host.SetDrawingPaths((home / "drawings").string());
  host.SetContentPaths((install / "Solutions" / "Kesmar").string());
  RegisterServers(serversFile);
  return install;
}

}  // namespace testsupport
