// The command table by what it drives through the dispatcher, the rows that
// stand out, and the core's string table rows around it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Automation/AutomationError.h"
#include "Automation/SafeArray.h"
#include "CoreFixture.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/mCorva.h"
#include "Tavlo/TavloUndoManager.h"
#include "TestSupport/CommandRecorder.h"

namespace corva {
namespace {

using testsupport::CommandRecorder;

// Each command of the table sent through a dispatcher of its own with one
// client per group (named after its group): now, or from either queue.
class CommandTableTest : public test::CoreFixture {
 protected:
  struct Run {
    std::vector<std::string> reached;  // the clients it reached, in order
    bool purgeAsked = false;           // the host's undo list is to be purged
    std::size_t undoSteps = 0;         // steps it left in the host's undo list
  };
  Run Send(const KSCommand& command, std::int32_t priority) {
    auto handler = std::make_shared<CCommandHandler>(core);
    std::vector<std::shared_ptr<CommandRecorder>> clients;
    for (std::int32_t group = KSCmdGroup_Global; group <= KSCmdGroup_Window; ++group) {
      clients.push_back(std::make_shared<CommandRecorder>(LoadResString(1251 + group)));
      handler->AddNotificationClient(clients.back(), group);
    }
    const std::size_t before = host->UndoManager().UndoCount();
    Run run;
    handler->DoCommand(command.CmdNum, nullptr, priority);
    run.purgeAsked = handler->PurgePending();
    run.undoSteps = host->UndoManager().UndoCount() - before;
    handler->zf_RunPendingCommands();
    for (const auto& client : clients) {
      for (const std::int32_t received : client->Numbers()) {
        if (received == command.CmdNum) run.reached.push_back(client->ClassName());
      }
    }
    return run;
  }
};

// A command reaches the client of its group alone, a Global one every
// client whatever its group; the row's undo flags decide whether sending it
// asks for the purge of the host's undo list and whether running it now
// leaves an undo step (a queued one runs after the purge was asked for).
TEST_F(CommandTableTest, EveryCommandGoesToItsGroupAndAsksForWhatItsRowSays) {
  const CommandTable table = BuildCommandTable();
  ASSERT_EQ(table.size(), 99u);
  std::vector<std::string> everyGroup;
  for (std::int32_t group = KSCmdGroup_Global; group <= KSCmdGroup_Window; ++group)
    everyGroup.push_back(LoadResString(1251 + group));
  for (const auto& [number, command] : table) {
    SCOPED_TRACE(std::to_string(number) + " " + command.CmdName);
    const std::vector<std::string> expected =
        command.CmdGroup == KSCmdGroup_Global ? everyGroup
                                              : std::vector<std::string>{LoadResString(1251 + command.CmdGroup)};
    for (const std::int32_t priority : {KS_DoNow, KS_QueueIt, KS_DoLast}) {
      const Run run = Send(command, priority);
      EXPECT_EQ(run.reached, expected) << "priority " << priority;
      EXPECT_EQ(run.purgeAsked, !command.UndoSafe) << "priority " << priority;
      if (priority == KS_DoNow) {
        EXPECT_EQ(run.undoSteps, command.UndoAble ? 1u : 0u);
      }
    }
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
