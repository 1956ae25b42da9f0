/*
 * Checks how the datasheet rows of a drawing are saved and put back. SetUp() commits both
 * drawings, which copies their live rows (Pump, Valve) into the saved tables (_SavedPump,
 * _SavedValve); ChangeDocuments() then edits the live tables directly through raw. From there a
 * test calls DBUpdateCurrent() to bring the saved rows back, or DBCommitCurrent() to make the live
 * rows the saved ones, and compares both sides with RowsOf(). The failure tests plant a trigger
 * that refuses an insert, to show that a half-done copy leaves no trace.
 */
#include <gtest/gtest.h>

#include "LedgeryDLL/Common/mGlobals.h"
#include "LedgeryFixture.h"

namespace ledgery::test {
namespace {

using Guids = std::vector<std::string>;

// Two datasheets; drawings A and B saved with their rows.
class SnapshotTest : public DatabaseFixture {
 protected:
  // The closing RunQueues() takes away the notices of the set-up, so that Commands() reports what
  // the test itself caused.
  void SetUp() override {
    DatabaseFixture::SetUp();
    Open();
    AddDatasheet("Pump", "Equipment");
    AddDatasheet("Valve", "Equipment");
    AddRow("Pump", "{P1}", "A.kxd", "P-1");
    AddRow("Pump", "{P2}", "A.kxd", "P-2");
    AddRow("Pump", "{P3}", "B.kxd", "P-3");
    AddRow("Valve", "{V1}", "A.kxd", "V-1");
    ASSERT_TRUE(ledgery->DBCommitCurrent("A.kxd"));
    ASSERT_TRUE(ledgery->DBCommitCurrent("B.kxd"));
    RunQueues();
  }

  // Unsaved changes to A and B.
  void ChangeDocuments() {
    // Afterwards A has the live rows {P2}, now tagged X, and {P9}; B has {P3} and {P8}; Valve is
    // empty. The saved tables still hold {P1}, {P2}, {P3} and {V1}.
    raw->Exec("DELETE FROM Pump WHERE _RecordID = '{P1}'");
    raw->Exec("UPDATE Pump SET Tag = 'X' WHERE _RecordID = '{P2}'");
    AddRow("Pump", "{P9}", "A.kxd", "P-9");
    AddRow("Pump", "{P8}", "B.kxd", "P-8");
    raw->Exec("DELETE FROM Valve");
  }

  std::vector<std::int32_t> Commands() {
    std::vector<std::int32_t> commands;
    for (const CommandRecorder::Received& n : RunQueues()) commands.push_back(n.command);
    return commands;
  }
};

TEST_F(SnapshotTest, RevertPutsBackTheRowsOfOneDocumentAsLastSaved) {
  ChangeDocuments();
  ASSERT_TRUE(ledgery->DBUpdateCurrent("A.kxd"));
  // {P1} is back and {P9}, which was never saved, is gone.
  EXPECT_EQ(RowsOf("Pump", "A.kxd"), (Guids{"{P1}", "{P2}"}));
  EXPECT_EQ(raw->Scalar("SELECT Tag FROM Pump WHERE _RecordID = '{P2}'"), "P-2");
  EXPECT_EQ(RowsOf("Valve", "A.kxd"), Guids{"{V1}"});
  // B keeps its unsaved {P8}: a revert must not reach into another drawing.
  EXPECT_EQ(RowsOf("Pump", "B.kxd"), (Guids{"{P3}", "{P8}"}));
  // The whole list is compared, so one notice per restored row, or the two in the other order,
  // would fail here.
  EXPECT_EQ(Commands(), (std::vector<std::int32_t>{corva::KSCmd_RefreshExplorer,
                                                   corva::KSCmd_RefreshDatasheetWindow}));
  const std::vector<LogEntry> log = Log();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const LogEntry& e) {
    return e.type == corva::KSLogTypeWaypoint && e.text == "DBUpdateCurrent - A.kxd" && e.details.empty();
  }));
}

TEST_F(SnapshotTest, RevertWhileTheSolutionEndsPostsNoNotice) {
  ChangeDocuments();
  Context().SetSolutionTerminating(true);
  const bool reverted = ledgery->DBUpdateCurrent("A.kxd");
  Context().SetSolutionTerminating(false);
  // Asserted after the flag is cleared: a failing ASSERT leaves the test at once and would skip
  // the reset.
  ASSERT_TRUE(reverted);
  EXPECT_EQ(RowsOf("Pump", "A.kxd"), (Guids{"{P1}", "{P2}"}));
  EXPECT_TRUE(Commands().empty());
}

TEST_F(SnapshotTest, RevertOfADocumentWithoutRowsChangesNothing) {
  ASSERT_TRUE(ledgery->DBUpdateCurrent("Z.kxd"));
  EXPECT_EQ(raw->Scalar("SELECT count(*) FROM Pump"), "3");
  EXPECT_EQ(raw->Scalar("SELECT count(*) FROM _SavedPump"), "3");
}

TEST_F(SnapshotTest, ARevertThatFailsLeavesTheRowsAsTheyWere) {
  ChangeDocuments();
  // Putting {V1} back needs an insert into Valve, which now aborts. The Pump rows must then read
  // as before the call, whichever table is handled first.
  raw->Exec("CREATE TRIGGER Refuse BEFORE INSERT ON Valve BEGIN SELECT RAISE(ABORT, 'no'); END");
  EXPECT_FALSE(ledgery->DBUpdateCurrent("A.kxd"));
  EXPECT_EQ(RowsOf("Pump", "A.kxd"), (Guids{"{P2}", "{P9}"}));
  EXPECT_EQ(raw->Scalar("SELECT Tag FROM Pump WHERE _RecordID = '{P2}'"), "X");
  EXPECT_EQ(RowsOf("_SavedPump", "A.kxd"), (Guids{"{P1}", "{P2}"}));
  EXPECT_TRUE(Commands().empty());
}

// The tags renumbered after a revert follow it: when that fails, the failure
// is logged, and the revert stands and is announced.
TEST_F(SnapshotTest, ARenumberingThatFailsAfterTheRevertLeavesItDone) {
  ChangeDocuments();
  project->WriteProjectSettings(true, true, false);  // tags calculated and reused: a revert renumbers
  raw->Exec("DELETE FROM DSInfo WHERE DatasheetName = 'Valve'");  // its format cannot be read
  EXPECT_TRUE(ledgery->DBUpdateCurrent("A.kxd"));
  EXPECT_EQ(RowsOf("Pump", "A.kxd"), (Guids{"{P1}", "{P2}"}));
  EXPECT_EQ(Commands(), (std::vector<std::int32_t>{corva::KSCmd_RefreshExplorer,
                                                   corva::KSCmd_RefreshDatasheetWindow}));
  // Guards back(), which is undefined on an empty list.
  ASSERT_FALSE(Log().empty());
  ExpectFailedAfterCommit(Log().back(), "cLedgery::DBUpdateCurrent", 2557);
}

TEST_F(SnapshotTest, CommitMakesTheCurrentRowsTheSavedOnes) {
  ChangeDocuments();
  ASSERT_TRUE(ledgery->DBCommitCurrent("A.kxd"));
  EXPECT_EQ(RowsOf("_SavedPump", "A.kxd"), (Guids{"{P2}", "{P9}"}));
  EXPECT_EQ(RowsOf("_SavedPump", "B.kxd"), Guids{"{P3}"});
  // A has no live Valve row left, so the commit must also remove the saved {V1}, not just skip the
  // table.
  EXPECT_EQ(RowsOf("_SavedValve", "A.kxd"), Guids{});
  AddRow("Pump", "{P7}", "A.kxd", "P-7");
  ASSERT_TRUE(ledgery->DBUpdateCurrent("A.kxd"));
  EXPECT_EQ(RowsOf("Pump", "A.kxd"), (Guids{"{P2}", "{P9}"}));
  EXPECT_EQ(raw->Scalar("SELECT Tag FROM Pump WHERE _RecordID = '{P2}'"), "X");
}

TEST_F(SnapshotTest, ACommitThatFailsKeepsTheSavedRows) {
  ChangeDocuments();
  raw->Exec("CREATE TRIGGER Refuse BEFORE INSERT ON _SavedValve BEGIN SELECT RAISE(ABORT, 'no'); END");
  // ChangeDocuments() emptied Valve. Without this row the commit would have nothing to insert into
  // _SavedValve and the trigger would not fire.
  AddRow("Valve", "{V2}", "A.kxd", "V-2");
  EXPECT_FALSE(ledgery->DBCommitCurrent("A.kxd"));
  EXPECT_EQ(RowsOf("_SavedPump", "A.kxd"), (Guids{"{P1}", "{P2}"}));
  EXPECT_EQ(RowsOf("_SavedValve", "A.kxd"), Guids{"{V1}"});
}

TEST_F(SnapshotTest, CommitUnderANewNameKeepsOnlyTheNewName) {
  // The live rows are renamed first, then the snapshot follows. Full paths and bare names are
  // mixed on purpose in the two calls: the rows are found under the bare file name.
  ASSERT_TRUE(ledgery->DBUpdateDocName(folder.string() + "/A.kxd", "A2.kxd"));
  ASSERT_TRUE(ledgery->DBCommitSaveAs("A.kxd", folder.string() + "/A2.kxd"));
  EXPECT_EQ(RowsOf("_SavedPump", "A.kxd"), Guids{});
  EXPECT_EQ(RowsOf("_SavedPump", "A2.kxd"), (Guids{"{P1}", "{P2}"}));
  EXPECT_EQ(RowsOf("_SavedValve", "A2.kxd"), Guids{"{V1}"});
  EXPECT_EQ(RowsOf("Pump", "A2.kxd"), (Guids{"{P1}", "{P2}"}));
}

TEST_F(SnapshotTest, RevertStillMatchesTheSnapshotAfterAFieldIsDeleted) {
  cFieldInfo size;
  ASSERT_TRUE(ledgery->DBAddField("Pump", "Size", size));
  raw->Exec("UPDATE Pump SET Size = '4' WHERE _RecordID = '{P1}'");
  ASSERT_TRUE(ledgery->DBCommitCurrent("A.kxd"));
  ASSERT_TRUE(ledgery->DBDeleteField("Pump", "Size"));
  // The field was saved with A before it was deleted, so the saved table has to lose the column
  // too. The revert and the commit below then copy rows in both directions between the two tables.
  EXPECT_EQ(raw->Columns("_SavedPump"), raw->Columns("Pump"));
  ChangeDocuments();
  ASSERT_TRUE(ledgery->DBUpdateCurrent("A.kxd"));
  EXPECT_EQ(RowsOf("Pump", "A.kxd"), (Guids{"{P1}", "{P2}"}));
  ASSERT_TRUE(ledgery->DBCommitCurrent("B.kxd"));
  EXPECT_EQ(RowsOf("_SavedPump", "B.kxd"), (Guids{"{P3}", "{P8}"}));
}

}  // namespace
}  // namespace ledgery::test
