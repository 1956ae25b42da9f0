/*
 * Loads a test add-on library through an AddonHost, sends it runs, and checks both the replies and
 * the calls the library itself recorded. The record is read by opening the same library a second
 * time, which works only while the host still has it loaded. Failures are expected as
 * AutomationError, for an unknown name as for a missing library.
 */
#include "Session/AddonHost.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "Automation/AutomationError.h"

namespace {

std::string Transcript() {
  void* self = dlopen(TEST_ADDON_PATH, RTLD_NOW | RTLD_NOLOAD);
  auto fn = reinterpret_cast<const char* (*)()>(dlsym(self, "TestAddonTranscript"));
  std::string text = fn != nullptr ? fn() : "";
  dlclose(self);
  return text;
}

TEST(AddonHost, LoadsEnumeratesRunsAndKillsInProtocolOrder) {
  session::AddonHost host;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> replies;
  host.onMessage = [&](const std::string&, std::uint16_t message, std::uint16_t reply) {
    replies.emplace_back(message, reply);
  };
  host.LoadFolder(TEST_ADDON_DIR);
  ASSERT_TRUE(host.HasAddon("Test Addon"));
  EXPECT_EQ(host.IsEnabled("Test Addon"), addon::kReplyEnabled);
  // The first two runs answer kReplyRunning and stay open, while the third answers 0 and so counts
  // as ended at once.
  EXPECT_EQ(host.Run("Test Addon", "/LOAD=OPEN,/PATH=/tmp/p.kxd"), addon::kReplyRunning);
  const std::int16_t first = host.LastRunId();
  EXPECT_EQ(host.Run("Test Addon", "/CMD=4001"), addon::kReplyRunning);
  EXPECT_NE(host.LastRunId(), first);  // a fresh identifier for every run
  EXPECT_EQ(host.Run("Test Addon", "/END"), 0);
  EXPECT_EQ(host.TerminatedRuns(), std::vector<std::int16_t>{host.LastRunId()});
  host.KillAll();

  // KillAll kills runs 1 and 2 only, because run 3 had already ended.
  const std::string expected = "load;enumerate;enabled;run 1 /LOAD=OPEN,/PATH=/tmp/p.kxd;run 2 /CMD=4001;"
                               "run 3 /END;kill 1;kill 2;";
  EXPECT_EQ(Transcript().substr(Transcript().find("load;")), expected);
  ASSERT_GE(replies.size(), 2u);
  EXPECT_EQ(replies[0], std::make_pair(std::uint16_t{addon::kLoad}, std::uint16_t{addon::kReplyLoaded}));
}

TEST(AddonHost, UnknownAddonAndNonAddonLibraryFailClearly) {
  session::AddonHost host;
  try {
    host.Run("Nobody", "");
    FAIL();
  } catch (const ole::AutomationError& e) {
    EXPECT_NE(e.Description().find("Nobody"), std::string::npos);
  }
  EXPECT_THROW(host.LoadLibrary("/no/such/library.so"), ole::AutomationError);
}

}  // namespace
