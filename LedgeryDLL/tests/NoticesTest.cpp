/*
 * Checks the notices the library posts about components: their layout, how waiting ones are
 * merged, and when they go out relative to the transaction of the change. The tests either call
 * the Notify functions directly or change data through ledgery, then drain the handler's queue
 * with RunQueues and look at what the recorder received. A queued notice is found by its command
 * and comparison id together. Each test starts with the datasheet Pump in the category Equipment
 * and an empty queue.
 */
#include <gtest/gtest.h>

#include <functional>

#include "LedgeryDLL/Database/Transaction.h"
#include "LedgeryDLL/Database/mDBGlobals.h"
#include "LedgeryFixture.h"

namespace ledgery::test {
namespace {

using Texts = std::vector<std::string>;

class NoticesTest : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    Open();
    AddDatasheet("Pump", "Equipment");
    // Drains what opening the project and adding the datasheet may have queued, so the counts in
    // the tests cover their own notices alone.
    RunQueues();
  }
};

// One posted notice and what must arrive: the comparison id is the key it waits under, and data
// lists its texts in their exact order.
struct NoticeCase {
  const char* name;
  std::function<void()> post;
  std::int32_t command;
  std::string comparisonId;
  Texts data;
};

TEST_F(NoticesTest, EachNoticeHasItsLayout) {
  // In an added notice the sixth text is the lock flag, worked out from the two booleans: true,
  // false gives "1", while true, true and false, false give "0". A status notice shares the
  // command of a tag change but fills the fifth and sixth texts with "-1" and waits under
  // "{G}Status". The data-changed notice carries no category, which is why the unknown datasheet
  // "Nowhere" does for it.
  const NoticeCase cases[] = {
      {"added",
       [this] { NotifyComponentAdded(Context(), "Pump", "{G}", "P-1", "P\r\n1", true, false, 1); },
       corva::KSCmd_KSComponentAdded,
       "{G}",
       {"Equipment", "Pump", "{G}", "P-1", "P\r\n1", "1", "1"}},
      {"added, tag typed in",
       [this] { NotifyComponentAdded(Context(), "Pump", "{G}", "X", "X", true, true, 2); },
       corva::KSCmd_KSComponentAdded,
       "{G}",
       {"Equipment", "Pump", "{G}", "X", "X", "0", "2"}},
      {"added, no format",
       [this] { NotifyComponentAdded(Context(), "Pump", "{G}", "X", "X", false, false, 0); },
       corva::KSCmd_KSComponentAdded,
       "{G}",
       {"Equipment", "Pump", "{G}", "X", "X", "0", "0"}},
      {"data changed",
       [this] { NotifyComponentDataChanged(Context(), "Nowhere", "{G}"); },
       corva::KSCmd_KSComponentDataChanged,
       "{G}",
       {"Nowhere", "{G}"}},
      {"deleted",
       [this] { NotifyComponentDeleted(Context(), "Pump", "{G}", "", 0); },
       corva::KSCmd_KSComponentDeleted,
       "{G}",
       {"Equipment", "Pump", "{G}", "", "0"}},
      {"status",
       [this] { NotifyComponentStatus(Context(), "Pump", "{G}", "P-1", 2); },
       corva::KSCmd_KSComponentTagChanged,
       "{G}Status",
       {"Equipment", "Pump", "{G}", "P-1", "-1", "-1", "2"}},
      {"tag changed",
       [this] {
         NotifyComponentTagChanged(Context(), "Pump", "{G}", "P-2", "P-2", true, false, -1);
       },
       corva::KSCmd_KSComponentTagChanged,
       "{G}",
       {"Equipment", "Pump", "{G}", "P-2", "P-2", "1", "-1"}},
  };
  for (const NoticeCase& c : cases) {
    c.post();
    // Asked before RunQueues, which takes the notice out of the queue.
    EXPECT_TRUE(handler->IsCommandQueued(c.command, c.comparisonId)) << c.name;
    const std::vector<CommandRecorder::Received> notices = RunQueues();
    ASSERT_EQ(notices.size(), 1u) << c.name;
    EXPECT_EQ(notices[0].command, c.command) << c.name;
    EXPECT_EQ(notices[0].comparisonId, c.comparisonId) << c.name;
    EXPECT_EQ(notices[0].texts, c.data) << c.name;
  }
}

TEST_F(NoticesTest, ALaterTagNoticeReplacesTheWaitingOneButNotTheStatusNotice) {
  NotifyComponentTagChanged(Context(), "Pump", "{G}", "P-1", "P-1", true, false, -1);
  NotifyComponentStatus(Context(), "Pump", "{G}", "P-1", 2);
  NotifyComponentTagChanged(Context(), "Pump", "{G}", "P-2", "P-2", true, false, -1);
  // The first and third notices share the key "{G}", so P-2 takes the place of P-1. The
  // replacement goes to the back of the queue: the status notice, posted second, now comes out
  // first.
  const std::vector<CommandRecorder::Received> notices = RunQueues();
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0].comparisonId, "{G}Status");
  EXPECT_EQ(notices[1].texts[3], "P-2");
}

TEST_F(NoticesTest, ANoticeAboutADatasheetWithoutCategoryFailsAndQueuesNothing) {
  // The status layout begins with the category, and looking that up for "Nowhere" raises the error
  // before anything is queued.
  EXPECT_THROW(NotifyComponentStatus(Context(), "Nowhere", "{G}", "P-1", 2), ole::AutomationError);
  EXPECT_TRUE(RunQueues().empty());
}

// The tag-lock flag of an added component: "1" exactly when its datasheet
// has a tag format and its tag is not typed in (a restored component keeps
// its override flag).
TEST_F(NoticesTest, AnAddedComponentsTagLockFlagFollowsFormatAndOverride) {
  struct Case {
    const char* name;
    std::string format;
    bool overridden;
    std::string lock;
  };
  const Case cases[] = {
      {"format, calculated", "P-[Counter]\t1\t0\t\t", false, "1"},
      {"format, typed in", "P-[Counter]\t1\t0\t\t", true, "0"},
      {"no format", "", false, "0"},
      {"no format, typed in", "", true, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    raw->Exec("UPDATE DSInfo SET TagFormat = " + dao::Sql::QuoteText(c.format) +
              " WHERE DatasheetName = 'Pump'");
    // The format was written past the library, so its datasheet information is brought up to date
    // before the next record is added.
    ledgery->DatasheetInfos()->Item("Pump")->UpdateDatasheet();
    // An added component with a typed-in tag is reached by a detour: add it, set its override flag
    // from outside, delete it, then add the same GUID again, which restores the deleted row with
    // that flag.
    ledgery->AddRecord("Pump", "{G}", "Plant.kxd", "Page-1", false);
    // No WHERE is needed, as {G} is the table's single row at this point.
    raw->Exec(std::string("UPDATE Pump SET _TagOverride = ") + (c.overridden ? "-1" : "0"));
    ledgery->DeleteRecord("Pump", "{G}");
    RunQueues();
    ledgery->AddRecord("Pump", "{G}", "Plant.kxd", "Page-1", false);
    const std::vector<CommandRecorder::Received> notices = RunQueues();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].command, corva::KSCmd_KSComponentAdded);
    EXPECT_EQ(notices[0].texts.at(5), c.lock);
    ledgery->DeleteRecord("Pump", "{G}");
    // Without this the next case's first AddRecord would restore this row instead of making a new
    // one.
    ledgery->DeletedRecords()->Clear();
    RunQueues();
  }
}

// A change made inside a transaction opened elsewhere joins it, and so do
// its notices: they go out when that transaction commits, never when it
// rolls back.
TEST_F(NoticesTest, AJoinedChangeIsAnnouncedWithTheTransactionItJoined) {
  AddRow("Pump", "{G}", "Plant.kxd", "P-1");
  // The bounds are first and last row, then first and last column: one row of three cells holding
  // the GUID, the field name and the new value.
  ole::SafeArray batch = ole::SafeArray::Matrix(1, 1, 1, 3);
  batch.Set(1, 1, ole::Variant("{G}"));
  batch.Set(1, 2, ole::Variant("_PageName"));
  batch.Set(1, 3, ole::Variant("Page-2"));
  {
    Transaction outer(ledgery->Connection());
    ledgery->SetFieldValues("Pump", batch);
    EXPECT_FALSE(handler->IsCommandQueued(corva::KSCmd_KSComponentDataChanged, "{G}"));
  }  // rolled back
  EXPECT_TRUE(RunQueues().empty());
  // raw is a connection of its own, so it shows what the file holds: still the page AddRow wrote.
  EXPECT_EQ(raw->Scalar("SELECT _PageName FROM Pump"), "Page-1");
  {
    Transaction outer(ledgery->Connection());
    ledgery->SetFieldValues("Pump", batch);
    EXPECT_FALSE(handler->IsCommandQueued(corva::KSCmd_KSComponentDataChanged, "{G}"));
    outer.Commit();
  }
  const std::vector<CommandRecorder::Received> notices = RunQueues();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].command, corva::KSCmd_KSComponentDataChanged);
  EXPECT_EQ(notices[0].texts, (Texts{"Pump", "{G}"}));
  EXPECT_EQ(raw->Scalar("SELECT _PageName FROM Pump"), "Page-2");
}

// A notice that cannot be posted once its change is stored does not make the
// change a failure: the deletion stands and is reported done, the failure is
// logged with its cause, and nothing is queued.
TEST_F(NoticesTest, ANoticeThatFailsAfterItsChangeIsLoggedAndTheChangeStands) {
  // Called on ledgery directly, since the fixture's AddDatasheet would reload the project and the
  // category of Tank would then be found.
  ASSERT_TRUE(ledgery->DBAddDatasheet("Tank", "Storage"));  // the project does not know it yet
  raw->Exec(
      "INSERT INTO Tank (_RecordID, _DocumentName, _PageName, Tag) VALUES ('{T}', 'Plant.kxd', "
      "'Page-1', 'T-1')");
  // The row is deleted and committed first; the notice then needs the category of Tank, and that
  // lookup fails with 2525.
  ledgery->DeleteRecord("Tank", "{T}");
  EXPECT_EQ(raw->Scalar("SELECT count(*) FROM Tank"), "0");
  EXPECT_TRUE(RunQueues().empty());
  ASSERT_FALSE(Log().empty());
  ExpectFailedAfterCommit(Log().back(), "cLedgery::DeleteRecord", 2525);  // the category of Tank
  EXPECT_NE(Log().back().details.find("Tank"), std::string::npos) << Log().back().details;
}

}  // namespace
}  // namespace ledgery::test
