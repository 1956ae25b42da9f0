// A new component made with the values of the shape it stands for: its row
// holds them over the datasheet's defaults, its tag is worked out once, from
// them, so no counter is taken for the combination of the defaults, and its
// status is the completeness of the row as made, its tag included.
#include <gtest/gtest.h>

#include "ComponentsFixture.h"
#include "LedgeryDLL/Data/cFieldInfo.h"

namespace ledgery::test {
namespace {

using Texts = std::vector<std::string>;

// Pump as the components fixture makes it, Note a required field; the
// combination P holds {P1} and counts on from 2, Q holds {Q1} with no
// counter stored (as after a renumbering that forgot it).
class NewComponentTest : public ComponentsFixture {
 protected:
  void SetUp() override {
    ComponentsFixture::SetUp();
    cFieldInfo note = *ledgery->DatasheetInfos()->Item("Pump")->colFieldInfo()->Item("Note");
    note.SetRequiredField(true);
    ASSERT_TRUE(ledgery->DBUpdateFieldInfo("Pump", "Note", note));
    Component("{P1}", "P", 1);
    Component("{Q1}", "Q", 1);
    raw->Exec("UPDATE Pump SET Note = 'kept'");
    StoreNextCounter("P", 2);
    Reopen();
  }

  void Add(const std::string& guid, const CLedgery::FieldEntries& values) {
    ledgery->AddRecord("Pump", guid, folder.string() + "/Plant.kxd", "Page-1", false, values);
  }
};

TEST_F(NewComponentTest, ItsTagIsWorkedOutOnceFromTheValuesItIsMadeWith) {
  struct Case {
    const char* name;
    CLedgery::FieldEntries values;
    Texts row;  // Tag, _MultiLineTag, _Counter, Size, Note, _ComponentStatus
    Texts combinations;
  };
  const Case cases[] = {
      {"every required field given",
       {{"Area", "A1"}, {"Service", "V"}, {"Size", "1250"}, {"Note", "n"}},
       {"A1/V-1", "A1/V-1", "1", "1.25", "n", "1"},  // the size given in mm, kept in m
       {"Pump \tP\t 2", "Pump \tV\t 2"}},
      {"a required field left empty",
       {{"Area", "A1"}, {"Service", "V"}},
       {"A1/V-2", "A1/V-2", "2", "", "", "0"},
       {"Pump \tP\t 2", "Pump \tV\t 3"}},
      {"its tag held by another",
       {{"Area", "A1"}, {"Service", "Q"}, {"Note", "n"}},
       {"A1/Q-1", "A1/Q-1", "1", "", "n", "2"},
       {"Pump \tP\t 2", "Pump \tQ\t 2", "Pump \tV\t 3"}},
      {"a field its datasheet lacks left out",
       {{"Area", "A1"}, {"Service", "P"}, {"Colour", "red"}, {"_Counter", "9"}, {"Note", "n"}},
       {"A1/P-2", "A1/P-2", "2", "", "n", "1"},
       {"Pump \tP\t 3", "Pump \tQ\t 2", "Pump \tV\t 3"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string guid = "{N" + std::to_string(++n) + "}";
    Add(guid, c.values);
    EXPECT_EQ(raw->Rows("SELECT Tag, _MultiLineTag, _Counter, Size, Note, _ComponentStatus FROM Pump "
                        "WHERE _RecordID = '" + guid + "'"),
              std::vector<Texts>{c.row});
    // No counter of the defaults' combination (no Service) was taken.
    EXPECT_EQ(Combinations(), c.combinations);
    Texts added;
    for (const CommandRecorder::Received& notice : RunQueues())
      if (notice.command == corva::KSCmd_KSComponentAdded) added = notice.texts;
    EXPECT_EQ(added, (Texts{"Equipment", "Pump", guid, c.row[0], c.row[1], "1", c.row[5]}));
  }
  EXPECT_EQ(Stored("{Q1}", "_ComponentStatus"), "2");  // the other holder is in conflict too
  int logged = 0;
  for (const LogEntry& entry : Log())
    logged += entry.type == corva::KSLogTypeError && entry.text == "The datasheet Pump has no field Colour.";
  EXPECT_EQ(logged, 1);
}

}  // namespace
}  // namespace ledgery::test
