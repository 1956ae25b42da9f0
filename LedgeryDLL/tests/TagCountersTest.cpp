/*
 * Checks the counters behind component tags. Components that share a combination of field values,
 * here the value of Service, count together, and a next number is kept for each combination, in
 * the library while it is open and in the database. Make() writes components and next numbers and
 * reopens the library on them; tests then move components, take counters or change the tag format,
 * and compare tags with Tags() and stored numbers with Combinations(). The reuse setting decides
 * whether a freed number is filled again or left as a gap. CrashDuring() ends a session without a
 * close, to show what had been stored by then.
 */
#include <gtest/gtest.h>

#include "ComponentsFixture.h"
#include "LedgeryDLL/Database/Transaction.h"

namespace ledgery::test {
namespace {

using Texts = std::vector<std::string>;

// Five components of the combination P with counters 1 to 5, and one of V.
class TagCountersTest : public ComponentsFixture {
 protected:
  // The stored next numbers must lie one above the highest counter in use: 6 after P's 1 to 5, and
  // 2 after V's 1. Reopen() comes last so that the library starts from these rows and settings.
  void Make(bool reuse) {
    for (int i = 1; i <= 5; ++i) Component("{P" + std::to_string(i) + "}", "P", i);
    Component("{V1}", "V", 1);
    StoreNextCounter("P", 6);
    StoreNextCounter("V", 2);
    Settings(true, reuse);
    Reopen();
  }

  // The tag-change notices (not the status ones) as "GUID tag".
  Texts TagNotices() {
    // Running the queues uses up the notices, so a second call would report just what came later.
    Texts found;
    for (const CommandRecorder::Received& n : RunQueues())
      if (n.command == corva::KSCmd_KSComponentTagChanged && n.texts[4] != "-1") found.push_back(n.texts[2] + " " + n.texts[3]);
    return found;
  }
};

TEST_F(TagCountersTest, LeavingACombinationClosesTheGapOnlyWhenCountersAreReused) {
  struct Case {
    bool reuse;
    Texts tags;
    std::int32_t nextP;
    Texts combinations;
  };
  // {P3} moves to V and takes its next number, 2, so V goes on with 3 in both cases. With reuse,
  // {P4} and {P5} drop to 3 and 4 and P's next number to 5. Without it they keep 4 and 5, number 3
  // stays a gap and P remains at 6.
  const Case cases[] = {
      {true,
       {"{P1} A1/P-1 1", "{P2} A1/P-2 2", "{P3} A1/V-2 2", "{P4} A1/P-3 3", "{P5} A1/P-4 4", "{V1} A1/V-1 1"},
       5,
       {"Pump \tP\t 5", "Pump \tV\t 3"}},
      {false,
       {"{P1} A1/P-1 1", "{P2} A1/P-2 2", "{P3} A1/V-2 2", "{P4} A1/P-4 4", "{P5} A1/P-5 5", "{V1} A1/V-1 1"},
       6,
       {"Pump \tP\t 6", "Pump \tV\t 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reuse ? "reuse on" : "reuse off");
    Make(c.reuse);
    ledgery->SetFieldValues("Pump", Batch({{"{P3}", "Service", "V"}}));
    EXPECT_EQ(Tags(), c.tags);
    EXPECT_EQ(NextCounter("P"), c.nextP);
    EXPECT_EQ(NextCounter("V"), 3);
    // Stored with the write that took them, before any close.
    EXPECT_EQ(Combinations(), c.combinations);
    if (c.reuse) {
      // {P4} and {P5} were not in the batch, yet their tags changed, so they have to be announced
      // as well.
      const Texts notices = TagNotices();
      EXPECT_NE(std::find(notices.begin(), notices.end(), "{P4} A1/P-3"), notices.end());
      EXPECT_NE(std::find(notices.begin(), notices.end(), "{P5} A1/P-4"), notices.end());
    }
    // The next case makes components with the same GUIDs.
    Clear();
  }
}

TEST_F(TagCountersTest, TheGapBatchLowersTheLaterCountersOfTheCombination) {
  Make(true);
  ole::SafeArray batch;
  bool found = false;
  ASSERT_TRUE(ledgery->CloseCounterGap("Pump", "{P3}", batch, found));
  ASSERT_TRUE(found);
  ASSERT_EQ(batch.Count(1), 2);
  Texts rows;
  // The batch counts from 1 and has one row per component: GUID, field name, new value. The rows
  // are sorted below because their order is not part of the test.
  for (std::int32_t i = 1; i <= batch.Count(1); ++i)
    rows.push_back(batch.At(i, 1).ToText() + " " + batch.At(i, 2).ToText() + " " + batch.At(i, 3).ToText());
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (Texts{"{P4} _Counter 3", "{P5} _Counter 4"}));
  EXPECT_EQ(NextCounter("P"), 5);

  // The last of its combination leaves no batch, but its counter goes back.
  ole::SafeArray none;
  // {V1} is alone with counter 1, so nothing has to move up: found becomes false and the array
  // stays unallocated. The next number of V still drops from 2 to 1.
  ASSERT_TRUE(ledgery->CloseCounterGap("Pump", "{V1}", none, found));
  EXPECT_FALSE(found);
  EXPECT_FALSE(none.IsAllocated());
  EXPECT_EQ(NextCounter("V"), 1);
}

TEST_F(TagCountersTest, WithoutCounterFieldsTheDatasheetIsOneCombination) {
  // With no counter fields, Service no longer separates P from V, and the counters of the whole
  // datasheet are compared with that of {P3}.
  UseTagFormat(true, "");
  Make(true);
  ole::SafeArray batch;
  bool found = false;
  ASSERT_TRUE(ledgery->CloseCounterGap("Pump", "{P3}", batch, found));
  ASSERT_TRUE(found);
  EXPECT_EQ(batch.Count(1), 2);  // {P4} and {P5}: {V1}'s counter 1 is lower
}

TEST_F(TagCountersTest, AStoredFormatRenumbersTheDatasheet) {
  struct Case {
    bool reuse;
    Texts tags;
    Texts combinations;
  };
  // With reuse {P1} to {P4} take 1 to 4 and P continues with 5: the typed {P5} uses up no number.
  // Without reuse they start at the stored next number 6 and take 6 to 9, leaving 10, while {V1}
  // takes 2 and leaves 3.
  const Case cases[] = {
      // Reused: from the counter start, in table order.
      {true,
       {"{P1} A1/P-1 1", "{P2} A1/P-2 2", "{P3} A1/P-3 3", "{P4} A1/P-4 4", "{P5} typed 5", "{V1} A1/V-1 1"},
       {"Pump \tP\t 5", "Pump \tV\t 2"}},
      // Not reused: above the counters already given.
      {false,
       {"{P1} A1/P-6 6", "{P2} A1/P-7 7", "{P3} A1/P-8 8", "{P4} A1/P-9 9", "{P5} typed 5", "{V1} A1/V-2 2"},
       {"Pump \tP\t 10", "Pump \tV\t 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reuse ? "reuse on" : "reuse off");
    Make(c.reuse);
    raw->Exec("UPDATE Pump SET _TagOverride = -1, Tag = 'typed' WHERE _RecordID = '{P5}'");
    // Drops the notices posted so far, so that TagNotices() below shows those of the renumbering.
    RunQueues();
    ledgery->SetTagFormat("Pump", "[Area]/[Service]-[Counter]\t1\t0\tService\t<None>,<None>");
    EXPECT_EQ(Tags(), c.tags);
    // The typed tag keeps its text and counter, but its notice carries the
    // tag the format gives it.
    const Texts notices = TagNotices();
    EXPECT_NE(std::find(notices.begin(), notices.end(), "{P5} A1/P-5"), notices.end());
    EXPECT_EQ(raw->Scalar("SELECT TagFormat FROM DSInfo WHERE DatasheetName = 'Pump'"),
              "[Area]/[Service]-[Counter]\t1\t0\tService\t<None>,<None>");
    EXPECT_EQ(Combinations(), c.combinations);
    Clear();
  }
}

TEST_F(TagCountersTest, AComponentWhoseInputsCannotBeReadKeepsItsTagInARenumbering) {
  Make(true);
  // Without a counter {P2} cannot be calculated. It is passed over and uses up no number, so {P3}
  // to {P5} move up to 2, 3 and 4 while {P2} keeps its old text.
  raw->Exec("UPDATE Pump SET _Counter = NULL WHERE _RecordID = '{P2}'");
  ledgery->SetTagFormat("Pump", "[Area]/[Service]-[Counter]\t1\t0\tService\t<None>,<None>");
  EXPECT_EQ(Tags(), (Texts{"{P1} A1/P-1 1", "{P2} A1/P-2 <null>", "{P3} A1/P-2 2", "{P4} A1/P-3 3",
                           "{P5} A1/P-4 4", "{V1} A1/V-1 1"}));
  // The format is stored; the renumbering that did not reach every tag says so.
  EXPECT_EQ(Log().back().text, "Not every tag could be recalculated.");
  EXPECT_EQ(Log().back().details, "cLedgery::SetTagFormat");
  // Renumbering the project tells it too, and renumbers the others all the same.
  raw->Exec("UPDATE Pump SET Tag = 'old' WHERE _RecordID = '{P3}'");
  // False says that some tag was not reached, not that the work stopped: {P3}, set to "old" just
  // before, has its proper tag again.
  EXPECT_FALSE(ledgery->RecalcAllTags());
  EXPECT_EQ(Stored("{P3}", "Tag"), "A1/P-2");
  EXPECT_EQ(Stored("{P2}", "Tag"), "A1/P-2");
}

TEST_F(TagCountersTest, RenumberingTheProjectTakesOnlyDatasheetsWithAFormat) {
  Make(true);
  raw->Exec("UPDATE Pump SET _Counter = 9, Tag = 'old' WHERE _RecordID = '{P2}'");
  // Valve has no tag format, so its counter 7 and its tag must survive, whereas {P2} is brought
  // back in line from 9 and "old".
  raw->Exec("INSERT INTO Valve (_RecordID, _TagOverride, _Counter, Tag) VALUES ('{W1}', 0, 7, 'kept')");
  ASSERT_TRUE(ledgery->RecalcAllTags());
  EXPECT_EQ(Stored("{P2}", "Tag"), "A1/P-2");
  EXPECT_EQ(Stored("{W1}", "Tag", "Valve"), "kept");
  EXPECT_EQ(Stored("{W1}", "_Counter", "Valve"), "7");
}

TEST_F(TagCountersTest, CountersLastFromOneOpeningToTheNext) {
  Make(true);
  // {P5} had the highest counter of P, so no other component moves; P goes back to 5, and the new
  // combination W gives out 1 and continues with 2.
  ledgery->SetFieldValues("Pump", Batch({{"{P5}", "Service", "W"}}));
  const Texts stored = Combinations();
  Reopen();
  EXPECT_EQ(Combinations(), stored);
  EXPECT_EQ(NextCounter("W"), 2);
  EXPECT_EQ(NextCounter("P"), 5);
  // Opened and closed without changes: the same rows again.
  Reopen();
  EXPECT_EQ(Combinations(), stored);
}

TEST_F(TagCountersTest, NoCounterIsGivenTwiceAfterACrash) {
  Make(false);
  // The drawing is saved, then the session is killed before the close.
  CrashDuring([this] {
    Settings(true, false);
    ledgery->SetFieldValues("Pump", Batch({{"{P5}", "Service", "W"}}));
    EXPECT_EQ(Stored("{P5}", "Tag"), "A1/W-1");
    ASSERT_TRUE(ledgery->DBCommitCurrent("Plant.kxd"));
  });
  Restart();
  Open();
  EXPECT_EQ(Stored("{P5}", "Tag"), "A1/W-1");
  EXPECT_EQ(NextCounter("W"), 2);
  // If the next number of W had waited for the close, it would be lost with the crash, and {P4}
  // would receive 1 a second time.
  ledgery->SetFieldValues("Pump", Batch({{"{P4}", "Service", "W"}}));
  EXPECT_EQ(Stored("{P4}", "Tag"), "A1/W-2");
}

TEST_F(TagCountersTest, ACounterTakenAloneIsStoredAtOnce) {
  Make(true);
  CrashDuring([this] {
    Settings(true, true);
    CTagExpressionPtr tag;
    // {V1} already has counter 1, but the call takes a fresh one: it returns 2 and moves V on to 3
    // at once. The component's own row is left to the caller.
    ASSERT_TRUE(ledgery->CalcTagNumber("Pump", "{V1}", tag));
    EXPECT_EQ(tag->CounterValue(), 2);
    EXPECT_EQ(tag->SingleLineText(), "A1/V-2");
    EXPECT_EQ(Stored("{V1}", "Tag"), "A1/V-1");  // nothing of the component is stored
    EXPECT_EQ(Combinations(), (Texts{"Pump \tP\t 6", "Pump \tV\t 3"}));
  });
  Restart();
  Open();
  EXPECT_EQ(NextCounter("V"), 3);
}

TEST_F(TagCountersTest, ACounterTakenInsideAnotherTransactionIsStoredWithIt) {
  Make(true);
  CTagExpressionPtr tag;
  {
    // Without a Commit() the destructor rolls back, so the database still says 2 for V while the
    // library has already moved on to 3.
    Transaction transaction(ledgery->Connection());
    ASSERT_TRUE(ledgery->CalcTagNumber("Pump", "{V1}", tag));
  }  // rolled back: the counter stays taken, a gap
  EXPECT_EQ(Combinations(), (Texts{"Pump \tP\t 6", "Pump \tV\t 2"}));
  {
    Transaction transaction(ledgery->Connection());
    ASSERT_TRUE(ledgery->CalcTagNumber("Pump", "{V1}", tag));
    transaction.Commit();
  }
  // 2 was lost with the rollback, this call got 3, and the commit stored 4. Giving out 2 again is
  // what the test rules out.
  EXPECT_EQ(tag->CounterValue(), 3);
  EXPECT_EQ(Combinations(), (Texts{"Pump \tP\t 6", "Pump \tV\t 4"}));
}

TEST_F(TagCountersTest, ATryForACounterTakesNone) {
  Make(true);
  // Asking twice gives 1 both times. The question must not create an entry for "New" either, or
  // the close below would store a combination that no component has.
  EXPECT_EQ(NextCounter("New"), 1);
  EXPECT_EQ(NextCounter("New"), 1);
  EXPECT_EQ(NextCounter("P"), 6);
  EXPECT_FALSE(ledgery->TagNumbers()->CountersDictionary()->Exists(ole::Variant("Pump\x05\tNew\t")));
  Close();
  EXPECT_EQ(Combinations(), (Texts{"Pump \tP\t 6", "Pump \tV\t 2"}));
}

TEST_F(TagCountersTest, TheOverrideFlagIsReadAndWrittenWithoutRetagging) {
  Make(true);
  bool typed = true;
  ASSERT_TRUE(ledgery->GetTagOverride("Pump", "{P1}", typed));
  EXPECT_FALSE(typed);
  ledgery->SetTagOverride("Pump", "{P1}", true);
  ASSERT_TRUE(ledgery->GetTagOverride("Pump", "{P1}", typed));
  EXPECT_TRUE(typed);
  EXPECT_EQ(Stored("{P1}", "_TagOverride"), "-1");
  EXPECT_EQ(Stored("{P1}", "Tag"), "A1/P-1");
  // Setting the flag is a plain write: no tag is calculated, so no notice is posted.
  EXPECT_TRUE(RunQueues().empty());
  // A typed tag is not recalculated by a change of a member field.
  ledgery->SetFieldValues("Pump", Batch({{"{P1}", "Service", "V"}}));
  EXPECT_EQ(Stored("{P1}", "Tag"), "A1/P-1");
  // {P1} moved to V without being tagged again, so it took no counter and V stays at 2.
  EXPECT_EQ(NextCounter("V"), 2);

  // Starts as true so that a stray write of false would show. An unknown component is answered
  // with false and the flag is left alone.
  bool untouched = true;
  EXPECT_FALSE(ledgery->GetTagOverride("Pump", "{None}", untouched));
  EXPECT_TRUE(untouched);
}

TEST_F(TagCountersTest, TagMembersFailWithTheirMessages) {
  Make(true);
  raw->Exec("UPDATE Pump SET _TagOverride = NULL WHERE _RecordID = '{P2}'");
  struct Case {
    const char* name;
    std::function<void()> call;
    std::int32_t row;
    std::string source;
    std::string message;
  };
  bool flag = false;
  std::string format;
  // A flag that is NULL raises an error, whereas a component that does not exist is merely
  // answered with false. Number 2557 goes with reading tag information and 2558 with writing it.
  const Case cases[] = {
      {"override without a value", [&] { (void)ledgery->GetTagOverride("Pump", "{P2}", flag); }, 2557,
       "cLedgery::GetTagOverride", "Unable to get tag info for datasheet. Pump"},
      {"override of no table", [&] { ledgery->SetTagOverride("Nowhere", "{P2}", true); }, 2558,
       "cLedgery::SetTagOverride", "Unable to set tag info for datasheet. Nowhere"},
      {"format of no datasheet", [&] { ledgery->SetTagFormat("Nowhere", "[Counter]\t1\t0\t\t"); }, 2558,
       "cLedgery::SetTagFormat", "Unable to set tag info for datasheet. Nowhere"},
      {"format read of no datasheet", [&] { (void)ledgery->GetTagFormat("Nowhere", format); }, 2557,
       "cLedgery::GetTagFormat", "Unable to get tag info for datasheet. Nowhere"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The helper expects the bare member name, so the class prefix is cut off the source.
    ExpectMemberError(c.call, c.row, c.source.substr(std::string("cLedgery::").size()), c.message);
  }
  // A format that could not be stored changed nothing.
  EXPECT_EQ(raw->Scalar("SELECT count(*) FROM DSInfo WHERE DatasheetName = 'Nowhere'"), "0");
}

TEST_F(TagCountersTest, InputsThatCannotBeReadAreAWarningAndNoTag) {
  Make(true);
  CTagExpressionPtr tag;
  // An unknown component is no exception here: the call returns false, reports one message with
  // the GUID and takes no counter, so P still continues with 6.
  EXPECT_FALSE(ledgery->CalcTagNumber("Pump", "{None}", tag));
  EXPECT_EQ(Messages(), Texts{"Error reading field values from database for shape: {None}"});
  EXPECT_EQ(NextCounter("P"), 6);
}

}  // namespace
}  // namespace ledgery::test
