// The golden files of the dialogs library's tests, found in its test data
// folder wherever the test program runs from. With FORMBAY_UPDATE_GOLDEN set
// the text given is written as the golden file first:
//   FORMBAY_UPDATE_GOLDEN=1 build/asan/bin/formbay_tests --gtest_filter='<suite>*'
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace formbay::test {

// The test data folder: KESMAR_TEST_DATA when the test runner names one,
// else the one the build knows.
inline std::filesystem::path TestData() {
  const char* folder = std::getenv("KESMAR_TEST_DATA");
  return folder && *folder ? std::filesystem::path(folder)
                           : std::filesystem::path(FORMBAY_TEST_DATA);
}

// The bytes of the golden file `name` (a path below the test data folder);
// empty when there is none.
inline std::string Golden(const std::string& text, const std::string& name) {
  const std::filesystem::path path = TestData() / name;
  if (std::getenv("FORMBAY_UPDATE_GOLDEN")) std::ofstream(path, std::ios::binary) << text;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace formbay::test
