// The folder where the system keeps its per-user files (the registry store):
// $KESMAR_HOME when it is set, else ~/.local/share/kesmar. Read on every call,
// so a test that points KESMAR_HOME elsewhere is seen at once.
#pragma once

#include <filesystem>

namespace winsys {

std::filesystem::path KesmarHome();

}  // namespace winsys
