/*
 * Checks the two pure parts of the launcher without a host: a table of argument texts is parsed
 * and compared field by field, then some menu numbers are looked up in the command table.
 */
#include "RunArgs.h"

#include <gtest/gtest.h>

#include "LaunchCmdTable.h"

namespace {

using launchet::ParseRunArgs;

// Cases are filled by position, so the field order must match the rows below; an absent value is
// expected as "".
struct ArgsCase {
  const char* text;
  bool any;
  const char* load;
  const char* path;
  std::int32_t command;
};

class RunArgsTable : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(RunArgsTable, ParsesKeysAtTheirFirstOccurrence) {
  const ArgsCase& c = GetParam();
  const launchet::RunArgs args = ParseRunArgs(c.text);
  EXPECT_EQ(args.Any(), c.any);
  EXPECT_EQ(args.load, c.load);
  EXPECT_EQ(args.path, c.path);
  EXPECT_EQ(args.command, c.command);
}

// In "/CMD=  -12x" the blanks are skipped, the sign is taken and reading stops at x, giving -12.
// 99999999999 does not fit 32 bits and gives 0. "/CMD=abc" also gives 0, yet Any() is true because
// the key is present.
INSTANTIATE_TEST_SUITE_P(
    Launcher, RunArgsTable,
    ::testing::Values(
        ArgsCase{"/LOAD=OPEN,/PATH=/p/Plant.kxd", true, "OPEN", "/p/Plant.kxd", 0},
        ArgsCase{"/PATH=/p/Plant.kxd,/LOAD=NEW", true, "NEW", "/p/Plant.kxd", 0},
        // A comma that starts no other argument belongs to the value.
        ArgsCase{"/LOAD=OPEN,/PATH=/p/Unit 1, Area 2/Plant.kxd", true, "OPEN", "/p/Unit 1, Area 2/Plant.kxd", 0},
        ArgsCase{"/CMD=4009", true, "", "", 4009},
        ArgsCase{"/CMD=  -12x", true, "", "", -12},
        ArgsCase{"/CMD=abc", true, "", "", 0},
        ArgsCase{"/CMD=99999999999", true, "", "", 0},
        ArgsCase{"/load=OPEN", false, "", "", 0},  // keys are exact in letter case
        ArgsCase{"garbage,,=", false, "", "", 0},
        ArgsCase{"", false, "", "", 0},
        ArgsCase{"/CMD=4001,/CMD=4002", true, "", "", 4001}),
    [](const ::testing::TestParamInfo<ArgsCase>& info) { return "case" + std::to_string(info.index); });

TEST(LaunchCmdTable, MapsMenuNumbersToCommandsAtOnce) {
  // Adding or removing a table row means changing this count.
  EXPECT_EQ(launchet::LaunchCmdTable().size(), 26u);
  for (const launchet::LaunchCmd& row : launchet::LaunchCmdTable()) EXPECT_EQ(row.priority, 0);
  EXPECT_EQ(launchet::LookUpMenuCommand(4009).command, 75);
  EXPECT_EQ(launchet::LookUpMenuCommand(4109).command, 38);
  EXPECT_EQ(launchet::LookUpMenuCommand(4023).command, 76);
  EXPECT_EQ(launchet::LookUpMenuCommand(9999).command, -1);
}

}  // namespace
