// The dispatcher's queue: order of arrival, merging by (command, identifier),
// the questions asked of it, and its 16-bit limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Automation/AutomationError.h"
#include "CorvaDLL/CCommandQueue.h"
#include "CorvaDLL/mCorva.h"

namespace corva {
namespace {

class CommandQueueTest : public ::testing::Test {
 protected:
  // Each call makes a new data object, so two entries merge because their command and identifier
  // text agree, not because they share a pointer. The tag plays no part in the merge and shows
  // which of the entries survived.
  void Add(std::int32_t cmd, const std::string& id, const std::string& tag = "") {
    auto data = std::make_shared<ICommandData>();
    data->SetComparisonID(id);
    data->SetDataVariant(ole::Variant(tag));
    queue.AddItem(table.at(cmd), data);
  }
  // (command, tag) of every entry, emptying the queue.
  std::vector<std::pair<std::int32_t, std::string>> Drain() {
    std::vector<std::pair<std::int32_t, std::string>> out;
    KSCommand command;
    ICommandDataPtr data;
    while (queue.GetNextItem(command, data)) {
      // An entry queued with null data is reported as "-", which keeps it apart from one whose tag
      // is the empty string.
      out.emplace_back(command.CmdNum, data ? data->DataVariant().ToText() : std::string("-"));
    }
    return out;
  }

  CommandTable table = BuildCommandTable();
  CCommandQueue queue;
};

using Entries = std::vector<std::pair<std::int32_t, std::string>>;

TEST_F(CommandQueueTest, RepeatedCommandForOneObjectRunsOnceAtItsLastPlace) {
  Add(KSCmd_SetText, "{G1}", "a");
  Add(KSCmd_ShapeMoved, "{G2}", "b");
  Add(KSCmd_SetText, "{G1}", "c");
  // Three adds leave two entries: "c" has the same key as "a" and replaces it. The merged entry
  // goes to the back instead of taking over the old place, so "b" comes out first.
  EXPECT_EQ(queue.Count(), 2);
  EXPECT_EQ(Drain(), (Entries{{KSCmd_ShapeMoved, "b"}, {KSCmd_SetText, "c"}}));
}

TEST_F(CommandQueueTest, IdentifierZeroAndDifferentCommandsNeverMerge) {
  Add(KSCmd_SetText, "0", "a");
  Add(KSCmd_SetText, "0", "b");
  Add(KSCmd_ShapeMoved, "{G1}", "c");
  Add(KSCmd_SetText, "{G1}", "d");
  Add(KSCmd_SetText, "{g1}", "e");  // identifiers compare exactly
  // "a" and "b" agree in both command and identifier, yet both stay, because "0" is exempt from
  // merging. "c" and "d" share {G1} but differ in command, and "e" differs from "d" only in case.
  EXPECT_EQ(Drain(), (Entries{{KSCmd_SetText, "a"},
                              {KSCmd_SetText, "b"},
                              {KSCmd_ShapeMoved, "c"},
                              {KSCmd_SetText, "d"},
                              {KSCmd_SetText, "e"}}));
}

TEST_F(CommandQueueTest, CommandWithoutDataIsQueuedWithIdentifierZero) {
  queue.AddItem(table.at(KSCmd_RefreshExplorer), nullptr);
  queue.AddItem(table.at(KSCmd_RefreshExplorer), nullptr);
  // Null data is filed under "0", so the exemption from merging applies and both entries come out.
  EXPECT_TRUE(queue.IsCommandQueued(KSCmd_RefreshExplorer, "0"));
  EXPECT_EQ(Drain(), (Entries{{KSCmd_RefreshExplorer, "-"}, {KSCmd_RefreshExplorer, "-"}}));
}

TEST_F(CommandQueueTest, IsCommandQueuedFollowsEntriesInAndOut) {
  Add(KSCmd_SelectionAdded, "0");
  Add(KSCmd_SelectionAdded, "0");
  Add(KSCmd_ShapeMoved, "{G1}");
  EXPECT_TRUE(queue.IsCommandQueued(KSCmd_SelectionAdded, "0"));
  EXPECT_TRUE(queue.IsCommandQueued(KSCmd_ShapeMoved, "{G1}"));
  // Command and identifier must match as a pair: {G1} is queued, but only under KSCmd_ShapeMoved.
  EXPECT_FALSE(queue.IsCommandQueued(KSCmd_ShapeMoved, "0"));
  EXPECT_FALSE(queue.IsCommandQueued(KSCmd_SetText, "{G1}"));
  KSCommand command;
  ICommandDataPtr data;
  ASSERT_TRUE(queue.GetNextItem(command, data));
  // Equal "0" entries can wait side by side, so taking one must not clear the answer for the
  // other.
  EXPECT_TRUE(queue.IsCommandQueued(KSCmd_SelectionAdded, "0"));  // one of two left
  ASSERT_TRUE(queue.GetNextItem(command, data));
  EXPECT_FALSE(queue.IsCommandQueued(KSCmd_SelectionAdded, "0"));
  queue.FlushQueue();
  EXPECT_FALSE(queue.IsCommandQueued(KSCmd_ShapeMoved, "{G1}"));
  EXPECT_FALSE(queue.GetNextItem(command, data));
}

// An entry gives a copy of its command's row; a key whose entry was merged
// and taken is free for a new entry.
TEST_F(CommandQueueTest, EntriesGiveCopiesOfTheirRowsAndATakenKeyComesAgain) {
  const std::string name = table.at(KSCmd_SetText).CmdName;
  Add(KSCmd_SetText, "{G1}", "a");
  Add(KSCmd_SetText, "{G1}", "b");
  Add(KSCmd_ShapeMoved, "0", "c");
  KSCommand command;
  ICommandDataPtr data;
  ASSERT_TRUE(queue.GetNextItem(command, data));  // past the gap "a" left
  EXPECT_EQ(command.CmdNum, KSCmd_SetText);
  EXPECT_EQ(command.CmdName, name);
  EXPECT_EQ(data->DataVariant().ToText(), "b");
  command.CmdName = "changed";
  EXPECT_EQ(table.at(KSCmd_SetText).CmdName, name);
  EXPECT_FALSE(queue.IsCommandQueued(KSCmd_SetText, "{G1}"));
  Add(KSCmd_SetText, "{G1}", "d");
  Add(KSCmd_SetText, "{G1}", "e");
  EXPECT_TRUE(queue.IsCommandQueued(KSCmd_SetText, "{G1}"));
  // With "b" taken, "d" starts a new entry under the freed key and "e" merges into it. Together
  // with "c", which has waited since before, that makes two.
  EXPECT_EQ(queue.Count(), 2);
  EXPECT_EQ(Drain(), (Entries{{KSCmd_ShapeMoved, "c"}, {KSCmd_SetText, "e"}}));
  EXPECT_FALSE(queue.IsCommandQueued(KSCmd_SetText, "{G1}"));
}

TEST_F(CommandQueueTest, IdentifierIsReadWhenQueuedAndDataChangesAreSeenLater) {
  auto data = std::make_shared<ICommandData>();
  data->SetComparisonID("{G1}");
  queue.AddItem(table.at(KSCmd_SetText), data);
  data->SetComparisonID("{G2}");
  data->SetDataVariant(ole::Variant("changed"));
  // The key is fixed when the entry is added, so renaming the data afterwards does not move it to
  // {G2}. The data itself is shared with the caller, which is why the later tag comes out.
  EXPECT_TRUE(queue.IsCommandQueued(KSCmd_SetText, "{G1}"));
  EXPECT_FALSE(queue.IsCommandQueued(KSCmd_SetText, "{G2}"));
  EXPECT_EQ(Drain(), (Entries{{KSCmd_SetText, "changed"}}));
}

TEST_F(CommandQueueTest, HoldsAtMost32767EntriesButAFullQueueStillMerges) {
  // Every identifier from {G0} to {G32766} is distinct, so nothing merges and the queue fills
  // exactly.
  for (int i = 0; i < CCommandQueue::kMaxEntries; ++i) Add(KSCmd_SetText, "{G" + std::to_string(i) + "}");
  EXPECT_EQ(queue.Count(), 32767);
  Add(KSCmd_SetText, "{G5}");  // a merge keeps the count
  EXPECT_EQ(queue.Count(), 32767);
  // Neither identifier can merge: "0" never does, and "{new}" has no entry waiting. Both would
  // need a place of their own.
  for (const char* id : {"0", "{new}"}) {
    try {
      Add(KSCmd_SetText, id);
      FAIL() << "the 32768th entry must not be taken";
    } catch (const ole::AutomationError& e) {
      EXPECT_EQ(e.Number(), ole::rt::kOverflow);
    }
  }
  // A refused add leaves the count as it was.
  EXPECT_EQ(queue.Count(), 32767);
}

}  // namespace
}  // namespace corva
