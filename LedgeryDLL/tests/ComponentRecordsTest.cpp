/*
 * Tests the members that add, delete, restore, move and copy component rows, checking the tables
 * and the notices the queues deliver. The first fixture works with tags off; TaggedRecordsTest
 * adds a tag format with a counter, and CopyRecordsTest builds copy lists on top of that. An added
 * row takes the field defaults or, if its GUID was deleted earlier in the session, its old values;
 * the tag, the status and the notice follow. Tests empty the queues with RunQueues before the step
 * they examine, so that notices of the preparation do not count.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Automation/SafeArray.h"
#include "LedgeryDLL/Data/cFieldInfo.h"
#include "LedgeryFixture.h"

namespace ledgery::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;
using Texts = std::vector<std::string>;
using Notice = CommandRecorder::Received;

// A datasheet "Pump" of category "Equipment" with a field "Service" that
// has a default and a required field "Size" that has none; tags are off.
class ComponentRecordsTest : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    Open();
    AddDatasheet("Pump", "Equipment");
    // Because the required Size starts empty, a new Pump row has status 0 unless a tag conflict
    // turns it into 2.
    DefineField("Pump", "Service", "Water", false);
    DefineField("Pump", "Size", "", true);
    RunQueues();
  }

  void DefineField(const std::string& datasheet, const std::string& name, const std::string& def,
                   bool required) {
    // The field is stored first, and Load then reads the project again so that the model knows it
    // before rows are added. A failed ASSERT_TRUE leaves this helper but not the test that called
    // it.
    cFieldInfo field;
    field.SetDefaultValue(def);
    field.SetRequiredField(required);
    ASSERT_TRUE(ledgery->DBAddField(datasheet, name, field));
    project->Load(*ledgery);
  }

  // Gives the tag field of a datasheet a default value.
  void SetTagDefault(const std::string& datasheet, const std::string& def) {
    // The tag field comes with the datasheet, so its definition is updated here and not added as
    // in DefineField.
    cFieldInfo tag;
    tag.SetDefaultValue(def);
    ASSERT_TRUE(ledgery->DBUpdateFieldInfo(datasheet, "Tag", tag));
    project->Load(*ledgery);
  }

  void Add(const std::string& guid, const std::string& document = "Plant.kxd",
           const std::string& page = "Page-1", bool copied = false) {
    // The document is passed as a full path below the project folder, while the row holds the part
    // after that folder, for example "Area 1/Plant.kxd".
    ledgery->AddRecord("Pump", guid, folder.string() + "/" + document, page, copied);
  }

  Texts Row(const std::string& guid, const std::string& columns) {
    // A GUID without a row gives an empty list, which is how the tests see that a component is
    // gone. Null columns come back as "<null>".
    const Rows rows =
        raw->Rows("SELECT " + columns + " FROM Pump WHERE _RecordID = '" + guid + "'");
    return rows.empty() ? Texts{} : rows.front();
  }

  // at(0) throws when the row is missing, so the test fails there and does not go on with an empty
  // status.
  std::string Status(const std::string& guid) { return Row(guid, "_ComponentStatus").at(0); }

  // Keeps the order of arrival, which the tests on the sequence of notices rely on.
  static std::vector<Notice> Of(const std::vector<Notice>& notices, std::int32_t command) {
    std::vector<Notice> found;
    for (const Notice& n : notices)
      if (n.command == command) found.push_back(n);
    return found;
  }

  // Runs an operation that must fail and checks its error and log entry.
  void ExpectFailure(const std::function<void()>& run, std::int32_t row, const std::string& source,
                     const std::string& text) {
    // The shared check takes the bare member name. "cLedgery::" has 10 characters, so
    // "cLedgery::AddRecord" is cut to "AddRecord", and the assertion makes sure that the prefix is
    // there to cut.
    ASSERT_EQ(source.rfind("cLedgery::", 0), 0u);
    ExpectMemberError(run, row, source.substr(10), text);
  }
};

// --- adding ---------------------------------------------------------------------------

TEST_F(ComponentRecordsTest, ANewRowTakesTheDefaultsAndIsAnnounced) {
  struct Case {
    const char* name;
    std::string tagDefault;
    Texts row;  // Tag, _MultiLineTag, _Counter, _TagOverride, Service, Size, status
  };
  const Case cases[] = {
      {"tag without default", "", {"", "", "0", "0", "Water", "", "0"}},
      {"tag with default", "P-?", {"P-?", "P-?", "0", "0", "Water", "", "0"}},
  };
  // The rows of earlier cases stay in the table, so each case needs a GUID of its own.
  int n = 0;
  for (const Case& c : cases) {
    SetTagDefault("Pump", c.tagDefault);
    const std::string guid = "{G" + std::to_string(++n) + "}";
    Add(guid, "Area 1/Plant.kxd", "Page-2");
    EXPECT_EQ(Row(guid, "_DocumentName, _PageName"), (Texts{"Area 1/Plant.kxd", "Page-2"}))
        << c.name;
    EXPECT_EQ(
        Row(guid, "Tag, _MultiLineTag, _Counter, _TagOverride, Service, Size, _ComponentStatus"),
        c.row)
        << c.name;
    const std::vector<Notice> notices = RunQueues();
    ASSERT_EQ(notices.size(), 1u) << c.name;
    EXPECT_EQ(notices[0].command, corva::KSCmd_KSComponentAdded);
    EXPECT_EQ(notices[0].comparisonId, guid);
    // The texts are category, datasheet, GUID, tag, multi-line tag, lock flag and status. The
    // status in the notice must equal the one in the row.
    EXPECT_EQ(notices[0].texts,
              (Texts{"Equipment", "Pump", guid, c.tagDefault, c.tagDefault, "0", c.row.back()}))
        << c.name;
  }
}

// A component is complete from the start when each required field, the tag included, has a
// default. With PN16 and V-? both the row and its notice say 1.
TEST_F(ComponentRecordsTest, ADatasheetWhoseRequiredFieldsHaveDefaultsAddsCompleteComponents) {
  AddDatasheet("Valve", "Equipment");
  DefineField("Valve", "Rating", "PN16", true);
  SetTagDefault("Valve", "V-?");  // the tag field is required too
  ledgery->AddRecord("Valve", "{V}", "Plant.kxd", "Page-1", false);
  EXPECT_EQ(raw->Scalar("SELECT _ComponentStatus FROM Valve"), "1");
  EXPECT_EQ(RunQueues().at(0).texts.back(), "1");
}

// With tags off and no tag default every component has the empty tag, and
// an empty tag is no tag: none of them is in conflict with another.
TEST_F(ComponentRecordsTest, EmptyTagsAreNoConflict) {
  AddRow("Pump", "{OLD}", "Plant.kxd", "");  // registered with its empty tag at the next open
  Close();
  Restart();
  Open();
  RunQueues();
  for (const char* guid : {"{A}", "{B}", "{C}"}) Add(guid);
  for (const char* guid : {"{A}", "{B}", "{C}"}) EXPECT_EQ(Status(guid), "0") << guid;
  // {OLD} keeps its own status 1. Had the empty tags been compared with each other, the four
  // components would all show 2.
  EXPECT_EQ(Status("{OLD}"), "1");
  const std::vector<Notice> notices = RunQueues();
  EXPECT_TRUE(Of(notices, corva::KSCmd_KSComponentTagChanged).empty());
  ledgery->DeleteRecord("Pump", "{A}");
  EXPECT_TRUE(Of(RunQueues(), corva::KSCmd_KSComponentTagChanged).empty());
}

// The second component with P-? changes the status of the first as well. {B} reports its 2 in its
// own added notice, while {A} gets a separate tag notice under the comparison id "{A}Status", with
// -1 in place of the multi-line tag and the lock flag.
TEST_F(ComponentRecordsTest, ASharedDefaultTagPutsBothHoldersInConflict) {
  SetTagDefault("Pump", "P-?");
  Add("{A}");
  RunQueues();
  Add("{B}");
  EXPECT_EQ(Status("{A}"), "2");
  EXPECT_EQ(Status("{B}"), "2");
  const std::vector<Notice> notices = RunQueues();
  const std::vector<Notice> status = Of(notices, corva::KSCmd_KSComponentTagChanged);
  ASSERT_EQ(status.size(), 1u);
  EXPECT_EQ(status[0].comparisonId, "{A}Status");
  EXPECT_EQ(status[0].texts, (Texts{"Equipment", "Pump", "{A}", "P-?", "-1", "-1", "2"}));
  EXPECT_EQ(Of(notices, corva::KSCmd_KSComponentAdded).at(0).texts.back(), "2");

  // The holder left when the other goes has its completeness back.
  ledgery->DeleteRecord("Pump", "{B}");
  // Back to 0 and not to 1: the conflict is over, but the required Size of {A} is still empty.
  EXPECT_EQ(Status("{A}"), "0");
  const std::vector<Notice> after = Of(RunQueues(), corva::KSCmd_KSComponentTagChanged);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].texts, (Texts{"Equipment", "Pump", "{A}", "P-?", "-1", "-1", "0"}));
}

// A row added as the target of a copy gets its tag default but stays out of the tag registry, and
// its multi-line tag and status remain null until CopyRecords fills them. The notice goes out at
// once all the same and shows P-? and status 0.
TEST_F(ComponentRecordsTest, TheTargetOfACopyWaitsForItsDataAndTag) {
  SetTagDefault("Pump", "P-?");
  Add("{A}");
  RunQueues();
  Add("{COPY}", "Plant.kxd", "Page-1", true);
  EXPECT_EQ(Row("{COPY}", "Tag, _MultiLineTag, _ComponentStatus, _Counter, _TagOverride"),
            (Texts{"P-?", "<null>", "<null>", "0", "0"}));
  EXPECT_EQ(Status("{A}"), "0");  // not registered: no conflict yet
  const std::vector<Notice> notices = RunQueues();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].texts, (Texts{"Equipment", "Pump", "{COPY}", "P-?", "P-?", "0", "0"}));
  // Deleted before its data came (the paste undone): it has no tag to give up.
  ledgery->DeleteRecord("Pump", "{COPY}");
  EXPECT_TRUE(Row("{COPY}", "_RecordID").empty());
  EXPECT_EQ(Of(RunQueues(), corva::KSCmd_KSComponentDeleted).size(), 1u);
}

// --- deleting and restoring ------------------------------------------------------------

TEST_F(ComponentRecordsTest, ADeletedComponentIsAnnouncedWithoutTagOrStatus) {
  SetTagDefault("Pump", "P-?");
  Add("{A}");
  RunQueues();
  ledgery->DeleteRecord("Pump", "{A}");
  EXPECT_TRUE(Row("{A}", "_RecordID").empty());
  const std::vector<Notice> notices = RunQueues();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].command, corva::KSCmd_KSComponentDeleted);
  EXPECT_EQ(notices[0].comparisonId, "{A}");
  EXPECT_EQ(notices[0].texts, (Texts{"Equipment", "Pump", "{A}", "", "0"}));
}

// Adding a deleted GUID again brings the old row back, so the document and page passed with the
// call, Other.kxd and Page-9, are ignored in favour of the old ones. Typed tag, line break and
// counter return as well.
TEST_F(ComponentRecordsTest, ARestoredComponentComesBackAsItWasDeleted) {
  Add("{A}", "Plant.kxd", "Page-1");
  raw->Exec(
      "UPDATE Pump SET Tag = 'P-7', _MultiLineTag = 'P\r\n7', _Counter = 7, _TagOverride = -1, "
      "Service = 'Oil', Size = '4in' WHERE _RecordID = '{A}'");
  ledgery->DeleteRecord("Pump", "{A}");
  RunQueues();
  Add("{A}", "Other.kxd", "Page-9");
  EXPECT_EQ(
      Row("{A}",
          "_DocumentName, _PageName, Tag, _MultiLineTag, _Counter, _TagOverride, Service, Size"),
      (Texts{"Plant.kxd", "Page-1", "P-7", "P\r\n7", "7", "-1", "Oil", "4in"}));
  // Its required field holds a value: it is complete, whatever a new row would be.
  EXPECT_EQ(Status("{A}"), "1");
  const std::vector<Notice> notices = RunQueues();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].texts, (Texts{"Equipment", "Pump", "{A}", "P-7", "P\r\n7", "0", "1"}));
}

// The restored tag is registered, not an empty one: a component that takes
// the same tag later is in conflict with it.
TEST_F(ComponentRecordsTest, ARestoredComponentRegistersItsOwnTag) {
  // The tag is changed behind the registry's back, so the deletion has to pick up P-7 from the row
  // for the restored component to be registered with it.
  Add("{A}");
  raw->Exec("UPDATE Pump SET Tag = 'P-7', _MultiLineTag = 'P-7' WHERE _RecordID = '{A}'");
  ledgery->DeleteRecord("Pump", "{A}");
  Add("{A}");
  Add("{B}");  // the empty tag: no conflict with {A}
  EXPECT_EQ(Status("{A}"), "0");
  SetTagDefault("Pump", "P-7");
  Add("{C}");
  EXPECT_EQ(Status("{A}"), "2");
  EXPECT_EQ(Status("{C}"), "2");
  EXPECT_EQ(Status("{B}"), "0");
}

// Between deletion and return the table loses Service and gains Material. Size still finds its
// value because the columns are matched by name. Material has no kept value and stays null; its
// default Steel is for new rows.
TEST_F(ComponentRecordsTest, ARestoredRowFindsItsValuesByColumnName) {
  Add("{A}");
  raw->Exec("UPDATE Pump SET Service = 'Oil', Size = '4in' WHERE _RecordID = '{A}'");
  ledgery->DeleteRecord("Pump", "{A}");
  ASSERT_TRUE(ledgery->DBDeleteField("Pump", "Service"));
  project->Load(*ledgery);
  DefineField("Pump", "Material", "Steel", false);
  Add("{A}");
  EXPECT_EQ(Row("{A}", "Size, Material, _DocumentName"), (Texts{"4in", "<null>", "Plant.kxd"}));
  // Seven fixed columns, Tag, Size and Material make ten: the kept Service value does not bring
  // its column back.
  EXPECT_EQ(raw->Columns("Pump").size(), 10u);
}

// A second deletion of the same GUID replaces the kept row, so Oil and Page-3 return and not the
// first state. The count is still 1 after the last Add, which shows that restoring leaves the kept
// row in place.
TEST_F(ComponentRecordsTest, OnlyTheLastDeletionIsKept) {
  Add("{A}", "Plant.kxd", "Page-1");
  ledgery->DeleteRecord("Pump", "{A}");
  Add("{A}");
  raw->Exec("UPDATE Pump SET Service = 'Oil', _PageName = 'Page-3' WHERE _RecordID = '{A}'");
  ledgery->DeleteRecord("Pump", "{A}");
  Add("{A}", "Plant.kxd", "Page-1");
  EXPECT_EQ(Row("{A}", "Service, _PageName"), (Texts{"Oil", "Page-3"}));
  EXPECT_EQ(ledgery->DeletedRecords()->Count(), 1);
}

// Kept rows belong to the open project. After closing and opening, the same GUID is a new
// component: it takes the default Water and the document and page of the call.
TEST_F(ComponentRecordsTest, DeletionsAreForgottenWhenTheProjectCloses) {
  Add("{A}", "Plant.kxd", "Page-1");
  raw->Exec("UPDATE Pump SET Service = 'Oil' WHERE _RecordID = '{A}'");
  ledgery->DeleteRecord("Pump", "{A}");
  Close();
  Restart();
  Open();
  Add("{A}", "Other.kxd", "Page-2");
  EXPECT_EQ(Row("{A}", "Service, _DocumentName, _PageName"),
            (Texts{"Water", "Other.kxd", "Page-2"}));
}

TEST_F(ComponentRecordsTest, ADeletionGoesOnWhenTheTagFormatCannotBeRead) {
  Add("{A}");
  // A second DSInfo row for Pump makes the read of its tag format fail. The user sees a message,
  // and the row is deleted nonetheless.
  raw->Exec("INSERT INTO DSInfo (DatasheetName, Category) VALUES ('Pump', 'Equipment')");
  ledgery->DeleteRecord("Pump", "{A}");
  EXPECT_TRUE(Row("{A}", "_RecordID").empty());
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "Error reading tag format from database for datasheet: Pump");
  // The mask compares the low 16 bits of the style and leaves any higher flags out of the test.
  EXPECT_EQ(MessageBoxes()[0].style & 0xFFFF, 48);
  EXPECT_EQ(MessageBoxes()[0].title, "Kesmar");
}

// A drawing's rows go one by one through the deletion, each kept for undo.
TEST_F(ComponentRecordsTest, RemovingADocumentsRecordsDeletesAndKeepsEachRow) {
  Add("{A}", "Plant.kxd");
  Add("{B}", "Plant.kxd");
  Add("{C}", "Other.kxd");
  RunQueues();
  ASSERT_TRUE(ledgery->DBRemoveDocRecords(folder.string() + "/Plant.kxd"));
  EXPECT_EQ(RowsOf("Pump", "Plant.kxd"), Texts{});
  EXPECT_EQ(RowsOf("Pump", "Other.kxd"), Texts{"{C}"});
  EXPECT_EQ(Of(RunQueues(), corva::KSCmd_KSComponentDeleted).size(), 2u);
  // The kept rows are found by GUID, so adding {A} or {B} again would restore it.
  EXPECT_TRUE(ledgery->DeletedRecords()->Contains("{A}"));
  EXPECT_TRUE(ledgery->DeletedRecords()->Contains("{B}"));
}

// A document's rows go in one change: a deletion that fails leaves every row
// of the document and its registration as they were, and announces nothing.
TEST_F(ComponentRecordsTest, ADocumentsRecordsGoTogetherOrNotAtAll) {
  Add("{A}", "Plant.kxd");
  Add("{B}", "Plant.kxd");
  Add("{C}", "Plant.kxd");
  RunQueues();
  // The trigger refuses the deletion of {C} alone. {A} and {B} could go, so their survival shows
  // that the whole change was taken back.
  raw->Exec("CREATE TRIGGER KeepC BEFORE DELETE ON Pump WHEN OLD._RecordID = '{C}' "
            "BEGIN SELECT RAISE(ABORT, 'kept'); END");
  EXPECT_FALSE(ledgery->DBRemoveDocRecords(folder.string() + "/Plant.kxd"));
  EXPECT_EQ(RowsOf("Pump", "Plant.kxd"), (Texts{"{A}", "{B}", "{C}"}));
  EXPECT_TRUE(Of(RunQueues(), corva::KSCmd_KSComponentDeleted).empty());
  EXPECT_TRUE(ledgery->TagNumbers()->IsRegistered("{A}"));
  EXPECT_TRUE(ledgery->TagNumbers()->IsRegistered("{B}"));

  // With the trigger gone the same call succeeds and announces three deletions, so the failed
  // attempt left nothing in the way.
  raw->Exec("DROP TRIGGER KeepC");
  ASSERT_TRUE(ledgery->DBRemoveDocRecords(folder.string() + "/Plant.kxd"));
  EXPECT_EQ(RowsOf("Pump", "Plant.kxd"), Texts{});
  EXPECT_EQ(Of(RunQueues(), corva::KSCmd_KSComponentDeleted).size(), 3u);
}

// --- moving and copying columns ---------------------------------------------------------

TEST_F(ComponentRecordsTest, AMoveChangesDocumentAndPageOnly) {
  Add("{A}", "Plant.kxd", "Page-1");
  RunQueues();
  ledgery->MoveRecord("Pump", "{A}", folder.string() + "/Area/Two.kxd", "Page-5");
  EXPECT_EQ(Row("{A}", "_DocumentName, _PageName, Service"),
            (Texts{"Area/Two.kxd", "Page-5", "Water"}));
  // A GUID without a row is no error for a move: nothing is raised, and no row is created.
  // DeleteRecord, by contrast, raises an error for such a GUID.
  ledgery->MoveRecord("Pump", "{NONE}", "Two.kxd", "Page-5");
  EXPECT_EQ(raw->Scalar("SELECT count(*) FROM Pump"), "1");
  EXPECT_TRUE(RunQueues().empty());
}

// The whole column is copied within each row: {A} gets 4in, and the empty Size of {B} arrives as
// empty text. No component is announced as changed.
TEST_F(ComponentRecordsTest, CopyingAFieldsValuesFillsTheNewColumnOfEveryRow) {
  Add("{A}");
  Add("{B}");
  raw->Exec("UPDATE Pump SET Size = '4in' WHERE _RecordID = '{A}'");
  DefineField("Pump", "Diameter", "", false);
  RunQueues();
  ledgery->CopyFieldValues("Pump", "Size", "Diameter");
  EXPECT_EQ(raw->Rows("SELECT _RecordID, Diameter FROM Pump ORDER BY _RecordID"),
            (Rows{{"{A}", "4in"}, {"{B}", ""}}));
  EXPECT_TRUE(RunQueues().empty());
}

// --- the members reached late bound -----------------------------------------------------

TEST_F(ComponentRecordsTest, TheRecordMembersAreReachedByName) {
  // Calls by name pass their arguments as Variants, and the members answer True on success even
  // where the direct calls here use no result.
  const ole::DispatchPtr object = ledgery;
  EXPECT_TRUE(
      ole::CallMethod(object, "AddRecord", {"Pump", "{A}", "Plant.kxd", "Page-1", false}).ToBool());
  EXPECT_TRUE(ole::CallMethod(object, "MoveRecord", {"Pump", "{A}", "Two.kxd", "Page-2"}).ToBool());
  EXPECT_TRUE(ole::CallMethod(object, "CopyFieldValues", {"Pump", "Service", "Size"}).ToBool());
  EXPECT_EQ(Row("{A}", "_DocumentName, _PageName, Size"), (Texts{"Two.kxd", "Page-2", "Water"}));
  EXPECT_TRUE(ole::CallMethod(object, "DeleteRecord", {"Pump", "{A}"}).ToBool());
  EXPECT_TRUE(Row("{A}", "_RecordID").empty());
  // A text where the copy list belongs must raise the member's own error, so getting past the call
  // is itself a failure.
  try {
    (void)ole::CallMethod(object, "CopyRecords", {"no list"});
    ADD_FAILURE() << "a text was taken as a copy list";
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), ole::ObjectError(2534));
  }
}

// --- failures ----------------------------------------------------------------------------

TEST_F(ComponentRecordsTest, FailuresRaiseTheirMessages) {
  Add("{A}");
  RunQueues();
  // One row more than the limit of 32,767, with bounds from 1 as a copy list has them. badList has
  // a valid shape, so it fails at the datasheet name.
  const ole::SafeArray longList = ole::SafeArray::Matrix(1, 32768, 1, 3);
  ole::SafeArray badList = ole::SafeArray::Matrix(1, 1, 1, 3);
  badList.Set(1, 1, "Nowhere");
  badList.Set(1, 2, "{A}");
  badList.Set(1, 3, "{B}");
  struct Case {
    const char* name;
    std::function<void()> run;
    std::int32_t row;
    std::string source;
    std::string text;
  };
  // The lambdas refer to the two lists above, which therefore have to live until the loop has run.
  // The expected text ends with the arguments of the call, so mixed-up names would show.
  const Case cases[] = {
      {"a GUID that has a row",
       [&] { ledgery->AddRecord("Pump", "{A}", "Plant.kxd", "Page-1", false); }, 2532,
       "cLedgery::AddRecord", "Unable to add record to database datasheet. Pump"},
      {"a datasheet that does not exist",
       [&] { ledgery->AddRecord("Nowhere", "{N}", "Plant.kxd", "Page-1", false); }, 2532,
       "cLedgery::AddRecord", "Unable to add record to database datasheet. Nowhere"},
      {"deleting a GUID without a row", [&] { ledgery->DeleteRecord("Pump", "{NONE}"); },
       2533, "cLedgery::DeleteRecord",
       "Unable to delete record from database: datasheet, GUID. Pump, {NONE}"},
      {"moving in a datasheet that does not exist",
       [&] { ledgery->MoveRecord("Nowhere", "{A}", "Two.kxd", "Page-2"); }, 2538,
       "cLedgery::MoveRecord", "Unable to move record to new page. Page-2"},
      {"copying a column that does not exist",
       [&] { ledgery->CopyFieldValues("Pump", "Nothing", "Size"); }, 2518,
       "cLedgery::CopyFieldValues",
       "Unable to copy field values: datasheet, source, target. Pump, Nothing, Size"},
      {"copying into a column that does not exist",
       [&] { ledgery->CopyFieldValues("Pump", "Size", "Nothing"); }, 2518,
       "cLedgery::CopyFieldValues",
       "Unable to copy field values: datasheet, source, target. Pump, Size, Nothing"},
      {"a copy list that is no array", [&] { (void)ledgery->CopyRecords(ole::Variant("{A}")); },
       2534, "cLedgery::CopyRecords", "Unable to copy records in the database."},
      {"a copy list of an unknown datasheet",
       [&] { (void)ledgery->CopyRecords(ole::Variant(badList)); }, 2534, "cLedgery::CopyRecords",
       "Unable to copy records in the database."},
      {"a copy list of more than 32,767 rows",
       [&] { (void)ledgery->CopyRecords(ole::Variant(longList)); }, 2534, "cLedgery::CopyRecords",
       "Unable to copy records in the database."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectFailure(c.run, c.row, c.source, c.text);
  }
  // Nothing was added, deleted or moved by the failures.
  EXPECT_EQ(raw->Rows("SELECT _RecordID, _DocumentName, _PageName, Size FROM Pump"),
            (Rows{{"{A}", "Plant.kxd", "Page-1", ""}}));
  EXPECT_TRUE(RunQueues().empty());
}

// --- calculated tags ----------------------------------------------------------------------

// The same datasheet with the tag format "[Service]-[Counter]", counted per
// service, and tags on.
class TaggedRecordsTest : public ComponentRecordsTest {
 protected:
  // The base SetUp comes first because the format is written into the DSInfo row of Pump, which
  // must exist by then. In the stored text tabs separate the parts: the expression leads, and the
  // fourth part names the field whose values are counted apart.
  void SetUp() override {
    ComponentRecordsTest::SetUp();
    SetFormat("Pump", "[Service]-[Counter]\t1\t0\tService\t<None>");
    TagsOn(false);
  }

  void SetFormat(const std::string& datasheet, const std::string& storage) {
    // The format is written straight to the table, so the loaded datasheet has to be refreshed
    // with UpdateDatasheet before a tag is calculated.
    raw->Exec("UPDATE DSInfo SET TagFormat = " + dao::Sql::QuoteText(storage) +
              " WHERE DatasheetName = " + dao::Sql::QuoteText(datasheet));
    ledgery->DatasheetInfos()->Item(datasheet)->UpdateDatasheet();
  }

  // With reuse on, a deletion closes the gap in the counters by renumbering the components after
  // it; with reuse off the gap stays.
  void TagsOn(bool reuse) { project->WriteProjectSettings(true, reuse, false); }
  void TagsOff() { project->WriteProjectSettings(false, false, false); }

  // Adds components of a service, in order.
  void AddAll(const std::vector<std::string>& guids, const std::string& service = "Water") {
    for (const std::string& guid : guids) {
      Add(guid);
      if (service != "Water") {
        raw->Exec("UPDATE Pump SET Service = " + dao::Sql::QuoteText(service) +
                  " WHERE _RecordID = '" + guid + "'");
      }
    }
  }

  Rows Tags() {
    return raw->Rows("SELECT _RecordID, Tag, _MultiLineTag, _Counter FROM Pump ORDER BY _RecordID");
  }
};

// The three share the default service Water and so one combination, which hands out 1, 2 and 3.
// The lock flag in the notice is 1 since the datasheet has a format, and the status is 0 because
// Size is empty.
TEST_F(TaggedRecordsTest, ANewComponentTakesTheNextCounterOfItsCombination) {
  AddAll({"{A}", "{B}", "{C}"});
  EXPECT_EQ(Tags(), (Rows{{"{A}", "Water-1", "Water-1", "1"},
                          {"{B}", "Water-2", "Water-2", "2"},
                          {"{C}", "Water-3", "Water-3", "3"}}));
  const std::vector<Notice> added = Of(RunQueues(), corva::KSCmd_KSComponentAdded);
  ASSERT_EQ(added.size(), 3u);
  EXPECT_EQ(added[2].texts, (Texts{"Equipment", "Pump", "{C}", "Water-3", "Water-3", "1", "0"}));
}

TEST_F(TaggedRecordsTest, TagsAreCalculatedOnlyWhileTagsAreOn) {
  TagsOff();
  Add("{A}");
  EXPECT_EQ(Row("{A}", "Tag, _MultiLineTag, _Counter"), (Texts{"", "", "0"}));
  // The datasheet has a format: the lock flag says so even with tags off.
  EXPECT_EQ(RunQueues().at(0).texts, (Texts{"Equipment", "Pump", "{A}", "", "", "1", "0"}));
}

// A restored component whose tag is calculated is tagged again with a new
// counter; one whose tag was typed keeps it.
TEST_F(TaggedRecordsTest, ARestoredComponentIsRetaggedUnlessItsTagIsTyped) {
  // The components first hold counters 1 and 2. {A} comes back with 3, as freed counters are not
  // reused here, while {B} keeps MINE together with its counter 2. For the typed tag the lock flag
  // is 0.
  AddAll({"{A}", "{B}"});
  raw->Exec(
      "UPDATE Pump SET Tag = 'MINE', _MultiLineTag = 'MINE', _TagOverride = -1 WHERE _RecordID = "
      "'{B}'");
  ledgery->DeleteRecord("Pump", "{A}");
  ledgery->DeleteRecord("Pump", "{B}");
  RunQueues();
  Add("{A}");
  Add("{B}");
  EXPECT_EQ(Tags(), (Rows{{"{A}", "Water-3", "Water-3", "3"}, {"{B}", "MINE", "MINE", "2"}}));
  const std::vector<Notice> added = Of(RunQueues(), corva::KSCmd_KSComponentAdded);
  ASSERT_EQ(added.size(), 2u);
  EXPECT_EQ(added[1].texts, (Texts{"Equipment", "Pump", "{B}", "MINE", "MINE", "0", "0"}));
}

// The field defaults are written before the tag is worked out. When the format names a missing
// field the call raises its error, but the row stays with Water, counter 0 and a null status, and
// no added notice goes out.
TEST_F(TaggedRecordsTest, AFailingTagCalculationLeavesTheNewRowWithoutTagOrStatus) {
  SetFormat("Pump", "[Missing]-[Counter]\t1\t0\t\t<None>");
  ExpectFailure([&] { ledgery->AddRecord("Pump", "{A}", "Plant.kxd", "Page-1", false); },
                2532, "cLedgery::AddRecord", "Unable to add record to database datasheet. Pump");
  EXPECT_EQ(Row("{A}", "Service, _Counter, _ComponentStatus"), (Texts{"Water", "0", "<null>"}));
  EXPECT_TRUE(Of(RunQueues(), corva::KSCmd_KSComponentAdded).empty());
}

// The tag work fails after it took a counter (its write of the tag is
// refused): the row stays as inserted, committed, and the counter it took is
// given back, in memory and in the stored counters.
TEST_F(TaggedRecordsTest, ATagWriteThatFailsGivesItsCounterBackAndKeepsTheNewRow) {
  TagsOn(false);
  AddAll({"{A}"});
  // The trigger lets the first insert of {B} through, since its tag is still empty, and refuses
  // the later write that carries the calculated tag.
  raw->Exec(
      "CREATE TRIGGER NoTag BEFORE INSERT ON Pump WHEN NEW._RecordID = '{B}' AND NEW.Tag <> '' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  RunQueues();
  ExpectFailure([&] { ledgery->AddRecord("Pump", "{B}", "Plant.kxd", "Page-1", false); },
                2532, "cLedgery::AddRecord", "Unable to add record to database datasheet. Pump");
  EXPECT_EQ(Row("{B}", "Service, Tag, _Counter, _ComponentStatus"),
            (Texts{"Water", "", "0", "<null>"}));
  // {A} took 1, and {B} had taken 2 when its write was refused. A stored next counter of 2 means
  // that it was given back, and {C} then receives it as Water-2.
  EXPECT_EQ(raw->Scalar("SELECT NextCounter FROM KSCombinations WHERE DatasheetName = 'Pump'"), "2");
  EXPECT_TRUE(RunQueues().empty());
  raw->Exec("DROP TRIGGER NoTag");
  Add("{C}");
  EXPECT_EQ(Row("{C}", "Tag, _Counter"), (Texts{"Water-2", "2"}));
}

// {B} with counter 2 goes. With reuse {C} moves from 3 to 2 and {D} from 4 to 3, so the next
// component gets 4. Without reuse both keep their numbers and the next one gets 5.
TEST_F(TaggedRecordsTest, DeletingAComponentClosesItsCounterGapWhenCountersAreReused) {
  struct Case {
    const char* name;
    bool reuse;
    Rows after;        // the components once {B} is gone
    std::string next;  // the tag of the next new Water component
  };
  const Case cases[] = {
      {"reused",
       true,
       {{"{A}", "Water-1", "Water-1", "1"},
        {"{C}", "Water-2", "Water-2", "2"},
        {"{D}", "Water-3", "Water-3", "3"}},
       "Water-4"},
      {"not reused",
       false,
       {{"{A}", "Water-1", "Water-1", "1"},
        {"{C}", "Water-3", "Water-3", "3"},
        {"{D}", "Water-4", "Water-4", "4"}},
       "Water-5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases use the same GUIDs and must count from 1. Without clearing the deleted records
    // the second round would restore the rows of the first instead of adding new ones.
    ledgery->TagNumbers()->ClearDatasheetCounters("Pump");
    ledgery->DeletedRecords()->Clear();
    TagsOn(c.reuse);
    AddAll({"{A}", "{B}", "{C}", "{D}"});
    RunQueues();
    ledgery->DeleteRecord("Pump", "{B}");
    EXPECT_EQ(Tags(), c.after);
    const std::vector<Notice> notices = RunQueues();
    EXPECT_EQ(Of(notices, corva::KSCmd_KSComponentDeleted).size(), 1u);
    if (c.reuse) {
      bool announced = false;
      // The renumbered tag of {D} is announced by a tag notice whose status text is -1, not by a
      // status value from the row.
      for (const Notice& n : Of(notices, corva::KSCmd_KSComponentTagChanged))
        if (n.comparisonId == "{D}") announced = n.texts[3] == "Water-3" && n.texts[6] == "-1";
      EXPECT_TRUE(announced) << "the renumbered tag of {D}";
    }
    Add("{E}");
    EXPECT_EQ(Row("{E}", "Tag"), Texts{c.next});
    for (const char* guid : {"{A}", "{C}", "{D}", "{E}"})
      ledgery->DeleteRecord("Pump", guid);
  }
}

// Counters taken by added components are not given again after the session
// ends without closing the database.
TEST_F(TaggedRecordsTest, NoCounterIsGivenTwiceAfterACrash) {
  // {A} and {B} took 1 and 2 before the crash. {C} must get 3, so the counters have to be stored
  // when they are taken and not when the database is closed.
  CrashDuring([this] {
    TagsOn(false);
    AddAll({"{A}", "{B}"});
  });
  Restart();
  Open();
  // Tags are switched on again before {C} is added, so the test does not depend on the setting
  // having outlived the crash.
  TagsOn(false);
  Add("{C}");
  EXPECT_EQ(Row("{C}", "Tag, _Counter"), (Texts{"Water-3", "3"}));
}

// A deletion that gives a counter back stores the lowered counters with the
// rows it renumbered.
TEST_F(TaggedRecordsTest, ACounterGivenBackSurvivesACrash) {
  // Counters 1 to 3 are taken, then {B} goes: {C} drops to 2 and the next counter to 3. If the
  // crash lost the lowered counter, {D} would come out as Water-4 and leave a gap.
  CrashDuring([this] {
    TagsOn(true);
    AddAll({"{A}", "{B}", "{C}"});
    ledgery->DeleteRecord("Pump", "{B}");
    ASSERT_TRUE(
        ledgery->DBCommitCurrent("Plant.kxd"));  // the drawing saved: its rows outlive the crash
  });
  Restart();
  Open();
  TagsOn(true);
  Add("{D}");
  EXPECT_EQ(Tags(), (Rows{{"{A}", "Water-1", "Water-1", "1"},
                          {"{C}", "Water-2", "Water-2", "2"},
                          {"{D}", "Water-3", "Water-3", "3"}}));
}

// --- copying records -----------------------------------------------------------------------

class CopyRecordsTest : public TaggedRecordsTest {
 protected:
  // A copy list of (datasheet, source, target) rows, from 1.
  static ole::Variant List(const std::vector<Texts>& rows) {
    // The array counts from 1 in both dimensions and the vectors from 0, hence the + 1 on each
    // index.
    ole::SafeArray list = ole::SafeArray::Matrix(1, static_cast<std::int32_t>(rows.size()), 1, 3);
    for (std::size_t i = 0; i < rows.size(); ++i)
      for (std::int32_t j = 0; j < 3; ++j)
        list.Set(static_cast<std::int32_t>(i) + 1, j + 1, rows[i][static_cast<std::size_t>(j)]);
    return ole::Variant(list);
  }
};

// With tags on, the target's tag is calculated from the copied Oil and is the first of its
// combination, Oil-1. With tags off it takes the source's tag, and its multi-line tag becomes
// Water-1 too, not the source's text with the line break. The null Size arrives as a single space
// in both cases.
TEST_F(CopyRecordsTest, TargetsTakeTheirSourcesValuesAndATagOfTheirOwn) {
  struct Case {
    const char* name;
    bool tagsOn;
    Texts target;  // Tag, _MultiLineTag, Service, Size, _Counter
    std::string lock;
  };
  const Case cases[] = {
      {"calculated tag", true, {"Oil-1", "Oil-1", "Oil", " ", "1"}, "1"},
      {"copied tag taken as typed", false, {"Water-1", "Water-1", "Oil", " ", "0"}, "1"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string source = "{S" + std::to_string(++n) + "}";
    const std::string target = "{T" + std::to_string(n) + "}";
    // The source is added with tags off so that it takes no counter; otherwise the numbers
    // expected for the target would shift.
    TagsOff();
    Add(source);
    raw->Exec(
        "UPDATE Pump SET Tag = 'Water-1', _MultiLineTag = 'Water\r\n1', Service = 'Oil', Size = "
        "NULL "
        "WHERE _RecordID = '" +
        source + "'");
    project->WriteProjectSettings(c.tagsOn, false, false);
    Add(target, "Plant.kxd", "Page-2", true);
    RunQueues();
    ASSERT_TRUE(ledgery->CopyRecords(List({{"Pump", source, target}})));
    EXPECT_EQ(Row(target, "Tag, _MultiLineTag, Service, Size, _Counter"), c.target);
    // The target keeps its own page, Page-2, since the copy takes over field values and not the
    // place of the source.
    EXPECT_EQ(Row(target, "_PageName, _TagOverride"), (Texts{"Page-2", "0"}));
    // Any status will do here: the point is that the copy fills in the null left when the target
    // was added.
    EXPECT_NE(Row(target, "_ComponentStatus"), Texts{"<null>"});
    const std::vector<Notice> notices = RunQueues();
    EXPECT_EQ(Of(notices, corva::KSCmd_KSComponentDataChanged).size(), 1u);
    const std::vector<Notice> tagged = Of(notices, corva::KSCmd_KSComponentTagChanged);
    bool announced = false;
    for (const Notice& t : tagged)
      if (t.comparisonId == target) announced = t.texts[3] == c.target[0] && t.texts[5] == c.lock;
    EXPECT_TRUE(announced);
  }
}

// The third row names the same target as the first in other letter case, "pump" and "{t}", and is
// passed over. {T} therefore gets Oil from {S2} and does not fall back to Water from {S1}.
TEST_F(CopyRecordsTest, ATargetNamedTwiceTakesItsFirstSource) {
  TagsOff();
  AddDatasheet("Valve", "Equipment");
  DefineField("Valve", "Rating", "PN16", false);
  Add("{S1}");
  Add("{S2}");
  raw->Exec("UPDATE Pump SET Service = 'Oil' WHERE _RecordID = '{S2}'");
  ledgery->AddRecord("Valve", "{VS}", "Plant.kxd", "Page-1", false);
  raw->Exec("UPDATE Valve SET Rating = 'PN40'");
  Add("{T}", "Plant.kxd", "Page-1", true);
  ledgery->AddRecord("Valve", "{VT}", "Plant.kxd", "Page-1", true);
  RunQueues();
  ASSERT_TRUE(ledgery->CopyRecords(
      List({{"Pump", "{S2}", "{T}"}, {"Valve", "{VS}", "{VT}"}, {"pump", "{S1}", "{t}"}})));
  EXPECT_EQ(Row("{T}", "Service"), Texts{"Oil"});
  EXPECT_EQ(raw->Scalar("SELECT Rating FROM Valve WHERE _RecordID = '{VT}'"), "PN40");
  // The datasheets are written in the order of their first row.
  std::vector<std::string> order;
  // One data notice arrives for each datasheet, with its name as the first text. The repeated
  // target adds no second notice for Pump.
  for (const Notice& n : Of(RunQueues(), corva::KSCmd_KSComponentDataChanged))
    order.push_back(n.texts[0]);
  EXPECT_EQ(order, (Texts{"Pump", "Valve"}));
}

// Every row is read before anything is written: a row whose source cannot
// be read fails the whole copy, wherever it is in the list.
TEST_F(CopyRecordsTest, AnUnreadableRowFailsTheCopyAndWritesNothing) {
  TagsOff();
  Add("{S}");
  raw->Exec("UPDATE Pump SET Service = 'Oil' WHERE _RecordID = '{S}'");
  Add("{T}", "Plant.kxd", "Page-1", true);
  RunQueues();
  // The bad row stands first, then second, and then names an unknown datasheet. Each list also
  // holds a valid copy of Oil to {T}, so Water in {T} afterwards shows that the valid row was not
  // written either.
  const std::vector<std::vector<Texts>> lists = {
      {{"Pump", "{NONE}", "{T}"}, {"Pump", "{S}", "{T}"}},
      {{"Pump", "{S}", "{T}"}, {"Pump", "{NONE}", "{T2}"}},
      {{"Pump", "{S}", "{T}"}, {"Nowhere", "{S}", "{T2}"}},
  };
  for (const std::vector<Texts>& list : lists) {
    SCOPED_TRACE(list[1][0] + " " + list[1][1]);
    ExpectFailure([&] { (void)ledgery->CopyRecords(List(list)); }, 2534, "cLedgery::CopyRecords",
                  "Unable to copy records in the database.");
    EXPECT_EQ(Row("{T}", "Service"), Texts{"Water"});
    EXPECT_TRUE(RunQueues().empty());
  }
}

// A write that fails is logged and answered with False, not raised.
TEST_F(CopyRecordsTest, AFailedWriteAnswersFalse) {
  Add("{S}");
  Add("{T}", "Plant.kxd", "Page-1", true);
  // The format is broken after both components were added, because adding them under it would
  // already fail. Reading the source still works, and the tag of the target is what goes wrong.
  SetFormat("Pump", "[Missing]-[Counter]\t1\t0\t\t<None>");
  EXPECT_FALSE(ledgery->CopyRecords(List({{"Pump", "{S}", "{T}"}})));
  ASSERT_FALSE(Log().empty());
  EXPECT_EQ(Log().back().text, "Unable to copy records in the database.");
  // The details tell why the write failed.
  EXPECT_EQ(Log().back().details,
            "cLedgery::CopyRecords\r\nErr.Number = 3000\r\nErr.Source = cLedgery\r\n"
            "Err.Description = The tag inputs of the component {T} could not be read.");
}

}  // namespace
}  // namespace ledgery::test
