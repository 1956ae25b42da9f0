// A home folder of its own for one test: makes a fresh folder under the
// system's temporary folder, points KESMAR_HOME at it (so the registry store
// starts empty), and on destruction restores KESMAR_HOME and removes the folder.
//
//   TEST(UserOptions, FirstRunCreatesKeys) {
//     winsys::TestHome home;
//     ...
//   }
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace winsys {

class TestHome {
 public:
  TestHome();
  ~TestHome();
  TestHome(const TestHome&) = delete;
  TestHome& operator=(const TestHome&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;           // the folder made for the test
  std::optional<std::string> previous_;  // KESMAR_HOME before, if it was set
};

}  // namespace winsys
