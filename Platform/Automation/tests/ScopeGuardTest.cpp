// Scope guards: a value for the length of a scope, an action at its end, and
// which failure the caller sees when both the scope and the action fail.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "Automation/ScopeGuard.h"

namespace {

TEST(ScopedValue, PutsTheOldValueBackHoweverTheScopeEnds) {
  bool loading = false;
  {
    const ole::ScopedValue flag(loading, true);
    EXPECT_TRUE(loading);
    {
      const ole::ScopedValue nested(loading, true);  // a nested call ends as it began
    }
    EXPECT_TRUE(loading);
  }
  EXPECT_FALSE(loading);
  EXPECT_THROW(
      {
        const ole::ScopedValue flag(loading, true);
        throw std::runtime_error("the call failed");
      },
      std::runtime_error);
  EXPECT_FALSE(loading);
}

TEST(ScopeExit, ANormalEndPassesTheActionsFailureOn) {
  int runs = 0;
  EXPECT_THROW(
      {
        const ole::ScopeExit close([&] {
          ++runs;
          throw std::runtime_error("cannot close");
        });
      },
      std::runtime_error);
  EXPECT_EQ(runs, 1);
}

TEST(ScopeExit, AFailedScopeKeepsItsOwnFailure) {
  int runs = 0;
  try {
    const ole::ScopeExit close([&] {
      ++runs;
      throw std::runtime_error("cannot close");
    });
    throw std::logic_error("the work failed");
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()), "the work failed");
  }
  EXPECT_EQ(runs, 1);
}

}  // namespace
