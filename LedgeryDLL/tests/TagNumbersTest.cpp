#include <gtest/gtest.h>

#include <map>

#include "LedgeryDLL/Common/IMessages.h"
#include "LedgeryDLL/Data/CTagExpression.h"
#include "LedgeryDLL/Database/IComponentStatus.h"
#include "LedgeryDLL/Database/cTagNumbers.h"
#include "LedgeryFixture.h"

namespace ledgery::test {
namespace {

// Components of a datasheet Pump, their statuses kept in the rows.
class TagNumbersTest : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    Open();
    AddDatasheet("Pump", "Equipment");
    for (const char* guid : {"{G1}", "{G2}", "{G3}", "{G4}"}) AddRow("Pump", guid, "Plant.kxd", "P-1");
  }

  cTagNumbers& Registry() { return *ledgery->TagNumbers(); }

  std::string StatusOf(const std::string& guid) {
    return raw->Scalar("SELECT _ComponentStatus FROM Pump WHERE _RecordID = " + dao::Sql::QuoteText(guid));
  }

  // The status notices that reach the Public group, as (component, status).
  std::vector<std::pair<std::string, std::string>> StatusNotices() {
    std::vector<std::pair<std::string, std::string>> found;
    for (const CommandRecorder::Received& n : RunQueues()) {
      EXPECT_EQ(n.command, corva::KSCmd_KSComponentTagChanged);
      EXPECT_EQ(n.texts.size(), 7u);
      if (n.texts.size() != 7) continue;
      EXPECT_EQ(n.comparisonId, n.texts[2] + "Status");
      EXPECT_EQ(n.texts[0], "Equipment");
      EXPECT_EQ(n.texts[1], "Pump");
      EXPECT_EQ(n.texts[4], "-1");
      EXPECT_EQ(n.texts[5], "-1");
      found.emplace_back(n.texts[2], n.texts[6]);
    }
    return found;
  }

  // A run-time tag format counting per value of its counter field Service.
  std::unique_ptr<CTagExpression> Tag(const std::string& counterFields, const std::string& service,
                                      const std::string& start = "1") {
    auto tag = std::make_unique<CTagExpression>(ledgery->Context());
    tag->SetDatasheet("Pump");
    tag->SetRunTimeMode(true);
    tag->SetStorageText("[Service]-[Counter]\t" + start + "\t0\t" + counterFields + "\t<None>");
    ole::SafeArray row = ole::SafeArray::Matrix(0, 0, 0, 0);
    row.Set(0, 0, service);
    tag->SetFieldValues(ole::Variant(row));
    return tag;
  }

  using Pairs = std::vector<std::pair<std::string, std::string>>;
};

TEST_F(TagNumbersTest, ASecondHolderMakesAConflictForBothAndAThirdAnnouncesNothingMore) {
  RunQueues();
  EXPECT_EQ(Registry().AssignTagNumber("Pump", "{G1}", "P-101", -1), 1);
  EXPECT_EQ(StatusOf("{G1}"), "1");
  EXPECT_TRUE(StatusNotices().empty());

  EXPECT_EQ(Registry().AssignTagNumber("Pump", "{G2}", "P-101", -1), 2);
  EXPECT_EQ(StatusOf("{G1}"), "2");
  EXPECT_EQ(StatusOf("{G2}"), "2");
  EXPECT_EQ(StatusNotices(), (Pairs{{"{G1}", "2"}}));

  EXPECT_EQ(Registry().AssignTagNumber("Pump", "{G3}", "P-101", 1), 2);
  EXPECT_EQ(StatusOf("{G3}"), "2");
  EXPECT_TRUE(StatusNotices().empty());
}

TEST_F(TagNumbersTest, TheLastHolderLeftGetsItsCompletenessBack) {
  for (const char* guid : {"{G1}", "{G2}", "{G3}"}) (void)Registry().AssignTagNumber("Pump", guid, "P-101", -1);
  RunQueues();
  raw->Exec("UPDATE Pump SET Tag = '' WHERE _RecordID = '{G1}'");  // G1 now lacks a required value

  Registry().UnassignTagNumber("Pump", "{G3}");
  EXPECT_EQ(StatusOf("{G1}"), "2");
  EXPECT_TRUE(StatusNotices().empty());

  Registry().UnassignTagNumber("Pump", "{G2}");
  EXPECT_EQ(StatusOf("{G1}"), "0");
  EXPECT_EQ(StatusNotices(), (Pairs{{"{G1}", "0"}}));

  // The tag, its last holder gone, is free again: no conflict.
  Registry().UnassignTagNumber("Pump", "{G1}");
  EXPECT_EQ(Registry().AssignTagNumber("Pump", "{G4}", "P-101", -1), 1);
  EXPECT_THROW(Registry().UnassignTagNumber("Pump", "{G1}"), ole::AutomationError);
}

TEST_F(TagNumbersTest, TagsThatDifferInLetterCaseAreNoConflict) {
  EXPECT_EQ(Registry().AssignTagNumber("Pump", "{G1}", "P-101", -1), 1);
  EXPECT_EQ(Registry().AssignTagNumber("Pump", "{G2}", "p-101", -1), 1);
}

TEST_F(TagNumbersTest, WhileFillingOnlyTagsAreRecorded) {
  Registry().SetInternalUpdatesOnly(true);
  EXPECT_EQ(Registry().AssignTagNumber("Pump", "{G1}", "P-101", 1), 0);
  EXPECT_EQ(Registry().AssignTagNumber("Pump", "{G2}", "P-101", 1), 0);
  EXPECT_EQ(StatusOf("{G2}"), "1");
  Registry().SetInternalUpdatesOnly(false);
  // The registry knows both holders: a third is a conflict.
  EXPECT_EQ(Registry().AssignTagNumber("Pump", "{G3}", "P-101", 1), 2);
}

TEST_F(TagNumbersTest, EachCombinationCountsFromTheStart) {
  // Without counter fields the whole datasheet shares one counter.
  EXPECT_EQ(Registry().GetNextCounterValue(*Tag("", "P", "5"), true, true), 5);
  EXPECT_EQ(Registry().GetNextCounterValue(*Tag("", "V", "5"), true, true), 6);
  // With the counter field Service, P and V count apart.
  EXPECT_EQ(Registry().GetNextCounterValue(*Tag("Service", "P"), true, true), 1);
  EXPECT_EQ(Registry().GetNextCounterValue(*Tag("Service", "P"), true, true), 2);
  EXPECT_EQ(Registry().GetNextCounterValue(*Tag("Service", "V"), true, true), 1);
  // Looking takes nothing.
  const std::int32_t keys = Registry().CountersDictionary()->Count();
  EXPECT_EQ(Registry().GetNextCounterValue(*Tag("Service", "W"), false, false), 1);
  EXPECT_EQ(Registry().GetNextCounterValue(*Tag("Service", "W"), false, false), 1);
  EXPECT_EQ(Registry().GetNextCounterValue(*Tag("Service", "P"), false, false), 3);
  EXPECT_EQ(Registry().CountersDictionary()->Count(), keys);
}

// A component that takes a counter of one combination and then, in the same
// change, one of another has left the first: its counter goes back while it
// is the combination's last.
TEST_F(TagNumbersTest, ACounterLeftWithinTheChangeThatTookItGoesBack) {
  struct Take {
    const char* guid;
    const char* service;
    int change;     // takes of one change share its number
    bool rolledBack = false;  // taken in a part of the change that is taken back
  };
  struct Case {
    const char* name;
    std::vector<Take> takes;
    std::int32_t nextP;  // the counter the next P component gets
  };
  const Case cases[] = {
      {"left in the same change", {{"{G1}", "P", 1}, {"{G1}", "V", 1}}, 1},
      {"another took a later one", {{"{G1}", "P", 1}, {"{G2}", "P", 1}, {"{G1}", "V", 1}}, 3},
      {"taken in an earlier change", {{"{G1}", "P", 1}, {"{G1}", "V", 2}}, 2},
      {"its take was rolled back and given again",
       {{"{G1}", "P", 1, true}, {"{G2}", "P", 1}, {"{G1}", "V", 1}},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Registry().ClearDatasheetCounters("Pump");
    int change = 0;
    for (const Take& take : c.takes) {
      if (take.change != change) {
        if (change != 0) Registry().EndCounterJournal(true);
        Registry().BeginCounterJournal();
        change = take.change;
      }
      if (take.rolledBack) Registry().BeginPartJournal();
      const auto tag = Tag("Service", take.service);
      tag->SetGUID(take.guid);
      (void)Registry().GetNextCounterValue(*tag, true, true);
      if (take.rolledBack) (void)Registry().EndPartJournal(false);
    }
    Registry().EndCounterJournal(true);
    EXPECT_EQ(Registry().GetNextCounterValue(*Tag("Service", "P"), false, false), c.nextP);
    EXPECT_EQ(Registry().GetNextCounterValue(*Tag("Service", "V"), false, false), 2);
  }
}

// A change taken back leaves a counter it moved where it stood before the
// change, however often the change moved it.
TEST_F(TagNumbersTest, ACounterMovedInAChangeTakenBackStandsWhereItStood) {
  (void)Registry().GetNextCounterValue(*Tag("Service", "P"), true, true);
  ASSERT_EQ(Registry().GetNextCounterValue(*Tag("Service", "P"), false, false), 2);
  Registry().BeginCounterJournal();
  for (const char* guid : {"{G1}", "{G2}", "{G3}"}) {
    const auto tag = Tag("Service", "P");
    tag->SetGUID(guid);
    (void)Registry().GetNextCounterValue(*tag, true, true);
  }
  EXPECT_EQ(Registry().GetNextCounterValue(*Tag("Service", "P"), false, false), 5);
  Registry().EndCounterJournal(false);
  EXPECT_EQ(Registry().GetNextCounterValue(*Tag("Service", "P"), false, false), 2);
}

// However many components a change registers, and however often, its
// journal and that of its part list each once, in the order first met.
TEST_F(TagNumbersTest, AChangeJournalsEachComponentOnceHoweverMany) {
  Registry().SetInternalUpdatesOnly(true);
  for (const int count : {3, 15, 16, 40}) {
    SCOPED_TRACE(count);
    Registry().BeginCounterJournal();
    Registry().BeginPartJournal();
    Pairs expected;
    for (int round = 0; round < 2; ++round)
      for (int i = 0; i < count; ++i) {
        const std::string guid = "{M" + std::to_string(count) + "-" + std::to_string(i) + "}";
        Registry().AssignTagNumber("Pump", guid, "T-" + std::to_string(round), 0);
        if (round == 0) expected.emplace_back("Pump", guid);
      }
    EXPECT_EQ(Registry().EndPartJournal(true), expected);
    EXPECT_EQ(Registry().JournaledComponents(), expected);
    Registry().EndCounterJournal(true);
  }
}

// However many counters a change takes, and however often (a value in
// other letter case is the same combination), taking it back puts every
// one back.
TEST_F(TagNumbersTest, AChangeTakenBackPutsBackEveryCounterHoweverMany) {
  for (const int count : {3, 15, 16, 40}) {
    SCOPED_TRACE(count);
    const auto value = [count](int i, bool upper) {
      return std::string(upper ? "S" : "s") + std::to_string(count) + "-" + std::to_string(i);
    };
    Registry().BeginCounterJournal();
    for (const bool upper : {true, false})
      for (int i = 0; i < count; ++i)
        (void)Registry().GetNextCounterValue(*Tag("Service", value(i, upper)), true, true);
    EXPECT_EQ(Registry().ChangedCounters().size(), static_cast<std::size_t>(count));
    EXPECT_EQ(Registry().GetNextCounterValue(*Tag("Service", value(count - 1, true)), false, false), 3);
    Registry().EndCounterJournal(false);
    for (int i = 0; i < count; ++i)
      EXPECT_EQ(Registry().GetNextCounterValue(*Tag("Service", value(i, true)), false, false), 1);
  }
}

TEST_F(TagNumbersTest, ClearingADatasheetRestartsItsCounters) {
  (void)Registry().GetNextCounterValue(*Tag("Service", "P"), true, true);
  (void)Registry().GetNextCounterValue(*Tag("Service", "P"), true, true);
  Registry().DecrementNextCounterValue(*Tag("Service", "P"));
  EXPECT_EQ(Registry().GetNextCounterValue(*Tag("Service", "P"), false, false), 2);
  Registry().ClearDatasheetCounters("PUMP");
  EXPECT_EQ(Registry().GetNextCounterValue(*Tag("Service", "P"), true, true), 1);
}

TEST_F(TagNumbersTest, UnknownCombinationsAndDatasheetsAreLoggedAndChangeNothing) {
  Registry().DecrementNextCounterValue(*Tag("Service", "Q"));
  Registry().ClearDatasheetCounters("Valve");
  EXPECT_EQ(Registry().CountersDictionary()->Count(), 0);
  std::vector<LogEntry> log = Log();
  ASSERT_GE(log.size(), 2u);
  const LogEntry& store = log[log.size() - 2];
  EXPECT_EQ(store.type, corva::KSLogTypeError);
  EXPECT_EQ(store.text, "Attempting to assign NextCounter to unknown combination");
  EXPECT_EQ(store.details, "Datasheet = Pump\r\nCVCombination = \tQ\t");
  EXPECT_EQ(log.back().type, corva::KSLogTypeWaypoint);
  EXPECT_EQ(log.back().text, "Attempting to clear datasheet counters for unknown or unused datasheet");
  EXPECT_EQ(log.back().details, "Datasheet = Valve");
}

// The rows' statuses and the log as a registry of its own sees them.
class RecordedRows : public IComponentStatus, public IMessages {
 public:
  std::int32_t CompletenessStatus(std::string_view, std::string_view guid) override {
    const auto found = completeness.find(std::string(guid));
    return found == completeness.end() ? 1 : found->second;
  }
  void WriteStatus(std::string_view, std::string_view guid, std::int32_t status) override {
    written.push_back(std::string(guid) + "=" + std::to_string(status));
  }
  void AnnounceStatus(std::string_view, std::string_view guid, std::string_view tag,
                      std::int32_t status) override {
    announced.push_back(std::string(guid) + " " + std::string(tag) + "=" + std::to_string(status));
  }
  void Warn(std::string_view) override {}
  void Log(std::int32_t, std::string_view text, std::string_view) override { logged.emplace_back(text); }

  std::map<std::string, std::int32_t> completeness;
  std::vector<std::string> written;
  std::vector<std::string> announced;
  std::vector<std::string> logged;
};

// The registry reaches the rows and the log only through what it is given,
// so it settles statuses without a database.
TEST(TagRegistry, KeepsTheStatusesThroughTheRowsItIsGiven) {
  RecordedRows rows;
  rows.completeness["{B}"] = 0;
  cTagNumbers registry(rows, rows);
  EXPECT_EQ(registry.AssignTagNumber("Pump", "{A}", "P-1", -1), 1);
  EXPECT_EQ(registry.AssignTagNumber("Pump", "{B}", "P-1", -1), 2);
  EXPECT_EQ(rows.written, (std::vector<std::string>{"{A}=1", "{A}=2", "{B}=2"}));
  EXPECT_EQ(rows.announced, std::vector<std::string>{"{A} P-1=2"});
  registry.UnassignTagNumber("Pump", "{A}");
  EXPECT_EQ(rows.written.back(), "{B}=0");  // the holder left gets its completeness back
  EXPECT_EQ(rows.announced.back(), "{B} P-1=0");
  registry.ClearDatasheetCounters("Valve");
  EXPECT_EQ(rows.logged,
            std::vector<std::string>{"Attempting to clear datasheet counters for unknown or unused datasheet"});
}

TEST_F(TagNumbersTest, CounterValuesThatDifferInCaseShareOneCounterAcrossSessions) {
  EXPECT_EQ(Registry().GetNextCounterValue(*Tag("Service", "P"), true, true), 1);
  EXPECT_EQ(Registry().GetNextCounterValue(*Tag("Service", "p"), true, true), 2);
  Close();
  EXPECT_EQ(raw->Rows("SELECT DatasheetName, ValueCombination, NextCounter FROM KSCombinations"),
            (std::vector<std::vector<std::string>>{{"Pump", "\tP\t", "3"}}));
  Restart();
  Open();
  EXPECT_EQ(Registry().GetNextCounterValue(*Tag("Service", "p"), true, true), 3);
  EXPECT_EQ(Registry().GetNextCounterValue(*Tag("Service", "P"), true, true), 4);
}

TEST_F(TagNumbersTest, CountersReadAtOpenAreWrittenBackUnchanged) {
  Close();
  raw->Exec("INSERT INTO KSCombinations VALUES ('Pump', ' \tP\t ', 7), ('Pump', '\tV\t', 3), "
            "('Valve', '\t', 12)");
  Restart();
  Open();
  EXPECT_EQ(Registry().GetNextCounterValue(*Tag("Service", "P"), false, false), 7);
  Close();
  EXPECT_EQ(raw->Rows("SELECT DatasheetName, ValueCombination, NextCounter FROM KSCombinations "
                      "ORDER BY DatasheetName, ValueCombination"),
            (std::vector<std::vector<std::string>>{{"Pump", "\tP\t", "7"}, {"Pump", "\tV\t", "3"},
                                                   {"Valve", "\t", "12"}}));
}

TEST_F(TagNumbersTest, OpeningRegistersTheStoredTags) {
  Close();
  Restart();
  Open();
  // The four rows share "P-1": a fifth holder is a conflict at once.
  AddRow("Pump", "{G5}", "Plant.kxd", "P-1");
  EXPECT_EQ(Registry().AssignTagNumber("Pump", "{G5}", "P-1", 1), 2);
}

}  // namespace
}  // namespace ledgery::test
