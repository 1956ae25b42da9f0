// Test support: a fresh desktop per test, and a log that event handlers
// write to, so a test can compare what fired, in which order.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Forms/Core/Desktop.h"

namespace forms::testing {

class FreshDesktop : public ::testing::Test {
 protected:
  void SetUp() override { Desktop::Reset(); }
  void TearDown() override { Desktop::Reset(); }
  Desktop& desktop() { return Desktop::Instance(); }
};

struct EventLog {
  std::vector<std::string> entries;
  void Add(std::string entry) { entries.push_back(std::move(entry)); }
  std::string Joined() const {
    std::string text;
    for (const auto& e : entries) text += (text.empty() ? "" : " ") + e;
    return text;
  }
  void Clear() { entries.clear(); }
};

}  // namespace forms::testing
