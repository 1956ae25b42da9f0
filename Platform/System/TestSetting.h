// An environment variable set (or removed) for one test and put back as it
// was when the test ends, as the viewer setting KESMAR_EDITOR is:
//
//   winsys::TestSetting viewer("KESMAR_EDITOR", "touch");
#pragma once

#include <optional>
#include <string>

namespace winsys {

class TestSetting {
 public:
  // An empty value removes the variable for the test.
  TestSetting(std::string name, const std::optional<std::string>& value);
  ~TestSetting();
  TestSetting(const TestSetting&) = delete;
  TestSetting& operator=(const TestSetting&) = delete;

 private:
  std::string name_;                     // the variable
  std::optional<std::string> previous_;  // its value before, if it was set
};

}  // namespace winsys
