/*
 * Checks which folder KesmarHome reports: a TestHome redirects it to a fresh empty folder for its
 * own lifetime, a nested one hands it back to the outer, and with KESMAR_HOME unset it lies below
 * HOME.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "System/KesmarHome.h"
#include "System/TestHome.h"

namespace {

namespace fs = std::filesystem;

TEST(TestHome, PointsTheHomeAtAFreshFolderAndCleansUp) {
  const fs::path before = winsys::KesmarHome();
  fs::path made;
  {
    winsys::TestHome home;
    made = home.Path();
    EXPECT_EQ(winsys::KesmarHome(), made);
    EXPECT_TRUE(fs::is_empty(made));
    fs::create_directories(made / "locked" / "inner");
    std::ofstream(made / "locked" / "inner" / "file.txt") << "x";
    // Without write permission on this folder an ordinary user cannot delete its entries, so
    // cleanup must cope with permissions before the tree can go.
    fs::permissions(made / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    {
      winsys::TestHome nested;
      EXPECT_NE(nested.Path(), made);
      EXPECT_EQ(winsys::KesmarHome(), nested.Path());
    }
    EXPECT_EQ(winsys::KesmarHome(), made);
  }
  EXPECT_FALSE(fs::exists(made));
  EXPECT_EQ(winsys::KesmarHome(), before);
}

TEST(KesmarHome, DefaultsBelowTheUsersHome) {
  const char* old = std::getenv("KESMAR_HOME");
  // Copied into a string because the setenv and unsetenv calls below may invalidate the pointer
  // from getenv.
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  ::unsetenv("KESMAR_HOME");
  const char* user = std::getenv("HOME");
  if (user != nullptr && *user != '\0') {
    EXPECT_EQ(winsys::KesmarHome(), fs::path(user) / ".local" / "share" / "kesmar");
  }
  ::setenv("KESMAR_HOME", "", 1);
  EXPECT_NE(winsys::KesmarHome(), fs::path());
  if (saved) {
    ::setenv("KESMAR_HOME", saved->c_str(), 1);
  } else {
    ::unsetenv("KESMAR_HOME");
  }
}

}  // namespace
