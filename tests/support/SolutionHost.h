// The host as a solution's tests run it among the real server libraries:
// HOME in the test's home, a copy of the install folder with the solution
// in it, the host's folders pointed there, and every server library of the
// build registered in-process, as kesmar-register makes them findable.
#pragma once

#include <filesystem>
#include <string>

namespace tavlo {
class TavloApplication;
}

namespace testsupport {

// Registers each library the build's servers file names (one
// "<library> <registration function>" a line) with the class registry.
void RegisterServers(const std::string& serversFile);

// Sets HOME to `home` (its value before in `savedHome`), copies the install
// folder to "<home>/install", points the host's install, drawing and
// content folders at it and registers the servers; answers the copy.
std::filesystem::path PrepareSolutionHost(tavlo::TavloApplication& host,
                                          const std::filesystem::path& home,
                                          const std::string& serversFile, std::string& savedHome);

}  // namespace testsupport
