/*
 * Tests moving a component's row from one datasheet to another. MoveRecordDS copies the fixed
 * columns and the common fields into the new table, deletes the old row, and works out a new tag
 * when tags are on, the tag was not typed and both datasheets have a format. The tests compare the
 * rows, the tag registry, the stored counters and the notices before and after. RunQueues is
 * called ahead of a move where notices count, so that those of the setup do not mix in.
 */
#include <gtest/gtest.h>

#include "ComponentFixture.h"
#include "CorvaDLL/KSEnums.h"

namespace ledgery::test {
namespace {

using Texts = std::vector<std::string>;

class ComponentMovesTest : public ComponentFixture {
 protected:
  void SetUp() override {
    ComponentFixture::SetUp();
    // Size and size differ in case on purpose: the move has to match field names without regard to
    // it. Impeller and Actuator exist on one side each.
    MakeDatasheet("Pump", "Equipment", {{"Size"}, {"Impeller"}});
    MakeDatasheet("Valve", "Valves", {{"size"}, {"Actuator"}});
    RunQueues();
  }

  // Every column of the row, named, as text.
  Texts Row(const std::string& datasheet, const std::string& guid) {
    // Naming the columns makes the comparison cover their order and spelling as well as their
    // values.
    Texts row;
    for (const std::string& column : raw->Columns(datasheet))
      row.push_back(column + "=" + Value(datasheet, guid, column));
    return row;
  }
};

TEST_F(ComponentMovesTest, TheRowMovesWithTheFieldsBothDatasheetsHave) {
  AddComponent("Pump", "{A}", "P-7", {{"Size", "50"}, {"Impeller", "Open"}});
  // The values differ from those of a plain row, so a fixed column that was reset instead of
  // carried over would show.
  raw->Exec(
      "UPDATE Pump SET _ComponentStatus = 2, _TagOverride = -1, _Counter = 7, _PageName = "
      "'Page-3'");

  EXPECT_TRUE(ledgery->MoveRecordDS("{A}", "Pump", "Valve"));

  EXPECT_EQ(RowsOf("Pump", "Unit 1.kxd"), Texts{});
  EXPECT_EQ(Row("Valve", "{A}"),
            (Texts{"_RecordID={A}", "_DocumentName=Unit 1.kxd", "_PageName=Page-3",
                   "_ComponentStatus=2", "_TagOverride=-1", "_Counter=7", "_MultiLineTag=P-7",
                   "Tag=P-7", "size=50", "Actuator=<null>"}));
  // Without a new tag nothing is announced.
  EXPECT_TRUE(RunQueues().empty());
}

// Null in a common field turns into empty text on the way, while a field the old datasheet lacks,
// such as Actuator, stays null in the new row.
TEST_F(ComponentMovesTest, ACommonFieldWithoutValueArrivesAsEmptyText) {
  AddComponent("Pump", "{A}", "P-7", {{"Size", "<null>"}});
  EXPECT_TRUE(ledgery->MoveRecordDS("{A}", "Pump", "Valve"));
  EXPECT_EQ(Value("Valve", "{A}", "size"), "");
}

// A missing source row is answered with False and no log entry, unlike the failures that raise an
// error. That {V} already sits in the target makes no difference.
TEST_F(ComponentMovesTest, AComponentTheOldDatasheetDoesNotHoldIsNotMoved) {
  AddComponent("Valve", "{V}", "V-1");
  EXPECT_FALSE(ledgery->MoveRecordDS("{V}", "Pump", "Valve"));
  EXPECT_FALSE(ledgery->MoveRecordDS("{Nobody}", "Pump", "Valve"));
  EXPECT_EQ(RowsOf("Valve", "Unit 1.kxd"), Texts{"{V}"});
  EXPECT_TRUE(Log().empty());
}

// A move that fails leaves both tables, and the tag registry, as they were.
TEST_F(ComponentMovesTest, AMoveThatFailsChangesNothing) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string target;
  };
  const Case cases[] = {
      {"into the datasheet it is in", [] {}, "Pump"},
      {"a fixed column without value",
       [this] { raw->Exec("UPDATE Pump SET _MultiLineTag = NULL"); }, "Valve"},
      {"a datasheet without a table", [] {}, "Nowhere"},
      // The tag is worked out after the row was inserted and deleted: the new
      // format names a field the new table does not have.
      {"a tag that cannot be calculated",
       [this] {
         SetTagsOn(true);
         SetFormat("Pump", "P-[Counter]");
         SetFormat("Valve", "[Missing]-[Counter]");
       },
       "Valve"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    raw->Exec("DELETE FROM Pump");
    raw->Exec("DELETE FROM Valve");
    AddComponent("Pump", "{A}", "P-1", {{"Size", "50"}});
    c.arrange();
    // Taken after arrange, because one case changes the row itself and that changed row is what
    // must survive the failed move.
    const Texts before = Row("Pump", "{A}");
    ExpectMemberError([&] { (void)ledgery->MoveRecordDS("{A}", "Pump", c.target); }, 2546,
                      "Unable to move record to datasheet. " + c.target, "cLedgery::MoveRecordDS");
    EXPECT_EQ(Row("Pump", "{A}"), before);
    EXPECT_EQ(RowsOf("Valve", "Unit 1.kxd"), Texts{});
    RunQueues();
    SetTagsOn(false);
  }
  const std::vector<LogEntry> log = Log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().type, corva::KSLogTypeError);
  EXPECT_EQ(log.back().details.rfind("cLedgery::MoveRecordDS\r\nErr.Number = ", 0), 0u) << log.back().details;
}

// The new tag is built from the values in the new row: Size 80 and the first free counter of Valve
// give V-80-1. Valve counts on its own, so the 1 is not taken over from P-1, and the stored next
// counter rises to 2.
TEST_F(ComponentMovesTest, ACalculatedTagIsWorkedOutUnderTheNewFormat) {
  SetTagsOn(true);
  SetFormat("Pump", "P-[Counter]");
  SetFormat("Valve", "V-[Size]-[Counter]");
  AddComponent("Pump", "{A}", "P-1", {{"Size", "80"}});
  AddComponent("Pump", "{B}", "P-2", {{"Size", "80"}});
  RunQueues();

  EXPECT_TRUE(ledgery->MoveRecordDS("{A}", "Pump", "Valve"));
  EXPECT_EQ(Value("Valve", "{A}", "Tag"), "V-80-1");
  EXPECT_EQ(Value("Valve", "{A}", "_MultiLineTag"), "V-80-1");
  EXPECT_EQ(Value("Valve", "{A}", "_Counter"), "1");
  EXPECT_EQ(Value("Valve", "{A}", "_ComponentStatus"), "1");
  // The counter it took is stored with the move.
  EXPECT_EQ(raw->Scalar("SELECT NextCounter FROM KSCombinations WHERE DatasheetName = 'Valve'"),
            "2");

  // The notice names the category and datasheet the component left, Equipment and Pump, together
  // with the tag it has now.
  const std::vector<CommandRecorder::Received> notices = RunQueues();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].command, corva::KSCmd_KSComponentTagChanged);
  EXPECT_EQ(notices[0].texts, (Texts{"Equipment", "Pump", "{A}", "V-80-1", "V-80-1", "1", "1"}));

  // The next one moved takes the next counter.
  EXPECT_TRUE(ledgery->MoveRecordDS("{B}", "Pump", "Valve"));
  EXPECT_EQ(Value("Valve", "{B}", "Tag"), "V-80-2");
}

// Any one of these conditions is enough to keep the tag. The counter 4 is then carried over too,
// and no notice goes out.
TEST_F(ComponentMovesTest, ATagIsKeptWhenItIsNotCalculated) {
  struct Case {
    const char* name;
    bool tagsOn;
    bool override;
    const char* oldFormat;
    const char* newFormat;
  };
  const Case cases[] = {
      {"tags off", false, false, "P-[Counter]", "V-[Counter]"},
      {"typed tag", true, true, "P-[Counter]", "V-[Counter]"},
      {"no format on the old datasheet", true, false, "", "V-[Counter]"},
      {"no format on the new datasheet", true, false, "P-[Counter]", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    raw->Exec("DELETE FROM Pump");
    raw->Exec("DELETE FROM Valve");
    SetTagsOn(c.tagsOn);
    SetFormat("Pump", c.oldFormat);
    SetFormat("Valve", c.newFormat);
    AddComponent("Pump", "{A}", "P-4");
    raw->Exec(std::string("UPDATE Pump SET _Counter = 4, _TagOverride = ") +
              (c.override ? "-1" : "0"));
    RunQueues();

    EXPECT_TRUE(ledgery->MoveRecordDS("{A}", "Pump", "Valve"));
    EXPECT_EQ(Value("Valve", "{A}", "Tag"), "P-4");
    EXPECT_EQ(Value("Valve", "{A}", "_Counter"), "4");
    EXPECT_TRUE(RunQueues().empty());
  }
}

// A kept tag stays registered under the datasheet the row is in now, so a
// conflict that ends reaches the moved row.
TEST_F(ComponentMovesTest, TheRegistryFollowsAMovedComponent) {
  AddComponent("Pump", "{A}", "X");
  AddComponent("Pump", "{B}", "X");
  // Both rows hold X, which gives them status 2. Once {B} gives the tag up, {A} returns to 1, and
  // that write must reach Valve, where the row now lies.
  ledgery->TagNumbers()->AssignTagNumber("Pump", "{A}", "X", 1);
  ledgery->TagNumbers()->AssignTagNumber("Pump", "{B}", "X", 1);
  ASSERT_EQ(Value("Pump", "{A}", "_ComponentStatus"), "2");

  EXPECT_TRUE(ledgery->MoveRecordDS("{A}", "Pump", "Valve"));
  ledgery->TagNumbers()->UnassignTagNumber("Pump", "{B}");
  EXPECT_EQ(Value("Valve", "{A}", "_ComponentStatus"), "1");
}

TEST_F(ComponentMovesTest, MembersAreReachedByName) {
  AddComponent("Pump", "{A}", "P-1");
  std::vector<ole::Variant> args{ole::Variant("{A}"), ole::Variant("Pump"), ole::Variant("Valve")};
  EXPECT_TRUE(ole::CallByName(ledgery, "MoveRecordDS", ole::kMethod, args).ToBool());
  EXPECT_EQ(RowsOf("Valve", "Unit 1.kxd"), Texts{"{A}"});
}

}  // namespace
}  // namespace ledgery::test
