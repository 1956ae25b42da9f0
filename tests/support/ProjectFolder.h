// Project folders for tests: the template database the build makes (the
// fixed tables every new project copies) and the install folder the build
// writes, with the solution's default project in it.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// The template project database of the build.
std::filesystem::path TemplateDatabase();
// The install folder of the build (Solutions/Kesmar with "_Kesmar Project").
std::filesystem::path InstallFolder();

// A project folder "<parent>/<name>" holding "<name>.mdb", a copy of the
// template database (an existing one is overwritten).
std::filesystem::path MakeProjectFolder(const std::filesystem::path& parent, const std::string& name);
// A copy of the install folder at `to`, which a test may change.
void CopyInstallFolder(const std::filesystem::path& to);

}  // namespace testsupport
