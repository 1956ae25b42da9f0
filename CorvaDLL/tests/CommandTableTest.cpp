// The command table against the table of commands kept as a fixture
// (tests/data/commands.tsv), and the core's string table rows around it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Automation/AutomationError.h"
#include "Automation/SafeArray.h"
#include "CorvaDLL/mCorva.h"

namespace corva {
namespace {

struct FixtureRow {
  int number;
  std::string group;
  bool undoAble;
  bool undoSafe;
  std::string name;
};

std::vector<FixtureRow> ReadFixture() {
  std::ifstream in(std::string(std::getenv("KESMAR_TEST_DATA")) + "/commands.tsv");
  std::vector<FixtureRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells;
    std::stringstream cellsOf(line);
    std::string cell;
    while (std::getline(cellsOf, cell, '\t')) cells.push_back(cell);
    cells.resize(6);
    rows.push_back({std::stoi(cells[0]), cells[2], cells[3] == "yes", cells[4] == "yes", cells[5]});
  }
  return rows;
}

int GroupNumber(const std::string& name) {
  const char* names[] = {"Global", "Datasheet", "Dialogs", "Drawings", "Project", "Public", "System", "Window"};
  for (int g = 0; g < 8; ++g) {
    if (name == names[g]) return g;
  }
  return -1;
}

TEST(CommandTable, EveryRowMatchesTheTableOfCommands) {
  const CommandTable table = BuildCommandTable();
  const std::vector<FixtureRow> fixture = ReadFixture();
  ASSERT_EQ(fixture.size(), 99u);
  ASSERT_EQ(table.size(), 99u);
  for (const FixtureRow& row : fixture) {
    SCOPED_TRACE(row.number);
    const auto found = table.find(row.number);
    ASSERT_NE(found, table.end());
    const KSCommand& command = found->second;
    EXPECT_EQ(command.CmdNum, row.number);
    EXPECT_EQ(command.CmdGroup, GroupNumber(row.group));
    EXPECT_EQ(command.CmdName, row.name);
    EXPECT_EQ(command.Priority, 1);
    EXPECT_EQ(command.UndoAble, row.undoAble);
    EXPECT_EQ(command.UndoSafe, row.undoSafe);
  }
}

TEST(CommandTable, OnlyUpdateAssociationIsUndoableAndFourteenAreUndoSafe) {
  const CommandTable table = BuildCommandTable();
  std::vector<int> undoAble, undoSafe, global, system;
  for (int n = 1; n <= 99; ++n) {
    const KSCommand& c = table.at(n);
    if (c.UndoAble) undoAble.push_back(n);
    if (c.UndoSafe) undoSafe.push_back(n);
    if (c.CmdGroup == KSCmdGroup_Global) global.push_back(n);
    if (c.CmdGroup == KSCmdGroup_System) system.push_back(n);
  }
  EXPECT_EQ(undoAble, std::vector<int>{KSCmd_UpdateAssociation});
  EXPECT_EQ(undoSafe, (std::vector<int>{31, 32, 37, 38, 66, 73, 74, 75, 84, 85, 87, 92, 93, 94}));
  EXPECT_EQ(global, (std::vector<int>{60, 76, 89, 90, 91, 96}));
  EXPECT_EQ(system, (std::vector<int>{10, 11, 45}));
  EXPECT_EQ(table.count(0), 0u);
  EXPECT_EQ(table.count(100), 0u);
  EXPECT_EQ(table.count(-1), 0u);
}

TEST(CommandTable, NamesComeFromTheStringTableAsWritten) {
  const CommandTable table = BuildCommandTable();
  EXPECT_EQ(table.at(KSCmd_PageAdded).CmdName, "PageAdded");
  EXPECT_EQ(table.at(KSCmd_CloseDatasheet).CmdName, "Close a datasheet");
  EXPECT_EQ(table.at(KSCmd_ShowPanely).CmdName, "Show Kesmar UI");
}

TEST(CorvaStrings, MarkerRowsLoadEmptyAndOtherRowsAsWritten) {
  for (int marker : {1000, 1250, 1280, 1400, 1600}) {
    EXPECT_TRUE(CorvaStringTable().IsMarker(marker)) << marker;
    EXPECT_EQ(LoadResString(marker), "") << marker;
  }
  EXPECT_EQ(LoadResString(1251), "Global");
  EXPECT_EQ(LoadResString(1258), "Window");
  EXPECT_EQ(LoadResString(1309),
            "The application is performing a lengthy operation.  Select OK to continue or Cancel to end this "
            "operation.");
  EXPECT_EQ(LoadResString(1401), "Software\\Tavlo\\Solution\\Kesmar 6.0\\");
  EXPECT_EQ(LoadResString(1318), "Unable to show wait cursor :");
  EXPECT_EQ(LoadResString(1702), "Tav_KSH.chm");
  EXPECT_EQ(LoadResString(1704), "Update Display");
}

TEST(ArrayCountChecked, CountsBoundsAndPassesOtherErrorsOn) {
  EXPECT_EQ(ArrayCountChecked(ole::Variant(ole::SafeArray::Vector(0, 4)), 1), 5);
  EXPECT_EQ(ArrayCountChecked(ole::Variant(ole::SafeArray::Matrix(1, 3, 0, 1)), 2), 2);
  EXPECT_EQ(ArrayCountChecked(ole::Variant(ole::SafeArray()), 1), 0);  // never given bounds
  EXPECT_EQ(ArrayCountChecked(ole::Variant(ole::SafeArray::Vector(0, -1)), 1), 0);
  try {
    (void)ArrayCountChecked(ole::Variant(std::int32_t{3}), 1);
    FAIL() << "a number is not an array";
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), ole::rt::kTypeMismatch);
  }
}

}  // namespace
}  // namespace corva
