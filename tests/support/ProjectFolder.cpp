/*
 * Test folders are built by copying what the build made, with paths fixed at compile time by two
 * macros.
 */
#include "TestSupport/ProjectFolder.h"

namespace testsupport {

namespace fs = std::filesystem;

fs::path TemplateDatabase() { return KESMAR_TEMPLATE_DATABASE; }

fs::path InstallFolder() { return KESMAR_INSTALL_FOLDER; }

fs::path MakeProjectFolder(const fs::path& parent, const std::string& name) {
  const fs::path folder = parent / name;
  fs::create_directories(folder);
  fs::copy_file(TemplateDatabase(), folder / (name + ".mdb"), fs::copy_options::overwrite_existing);
  return folder;
}

// Without an overwrite option, the copy throws if `to` already holds one of the files.
void CopyInstallFolder(const fs::path& to) { fs::copy(InstallFolder(), to, fs::copy_options::recursive); }

}  // namespace testsupport
