#include <gtest/gtest.h>

#include <map>
#include <span>
#include <string_view>

#include "LedgeryDLL/Data/CTagExpression.h"
#include "LedgeryDLL/Database/FieldValueWriter.h"
#include "ComponentsFixture.h"

namespace ledgery::test {
namespace {

using Texts = std::vector<std::string>;

class FieldValuesTest : public ComponentsFixture {
 protected:
  void SetUp() override {
    // The base comes first, then three components that share the counter combination P with the
    // counters 1 to 3. Just {P1} has a size, a temperature and a note.
    ComponentsFixture::SetUp();
    Component("{P1}", "P", 1, "1.25");
    Component("{P2}", "P", 2);
    Component("{P3}", "P", 3);
    raw->Exec("UPDATE Pump SET Temp = '100', Note = 'abc' WHERE _RecordID = '{P1}'");
    // The next free counter follows the three in use.
    StoreNextCounter("P", 4);
    // Reopening makes the library start from the rows and the counter written above.
    Reopen();
  }

  // The commands of the notices that reached the Public group, with the
  // component they name: "49 {P1}".
  Texts Notices() {
    Texts found;
    // Running the queues empties them. Tests also call this just to discard earlier notices, and a
    // second call after one write finds nothing new.
    for (const CommandRecorder::Received& n : RunQueues()) found.push_back(std::to_string(n.command) + " " + n.comparisonId);
    return found;
  }

  // The texts of the tag notice of a component among the notices the queues ran.
  Texts TagNoticeOf(const std::string& guid) {
    // This runs the queues as well, so it cannot follow Notices() for the same write.
    for (const CommandRecorder::Received& n : RunQueues())
      if (n.command == corva::KSCmd_KSComponentTagChanged && n.comparisonId == guid) return n.texts;
    ADD_FAILURE() << "no tag notice of " << guid;
    return {};
  }

  void ExpectError(const std::function<void()>& call, std::int32_t row, const std::string& member,
                   const std::string& message) {
    ExpectMemberError(call, row, member, message);
  }
};

// --- reading ------------------------------------------------------------------

TEST_F(FieldValuesTest, AValueIsReadInItsDisplayForm) {
  struct Case {
    const char* guid;
    const char* field;
    std::string value;
  };
  const Case cases[] = {
      {"{P1}", "Size", "1250.0"},  // 1.25 m shown in mm
      {"{P1}", "Temp", "212.0"},   // 100 C shown in F
      {"{P1}", "Note", "abc"},     // not a number: as stored
      {"{P1}", "Service", "P"},
      {"{P2}", "Size", ""},        // empty
      {"{P3}", "_Counter", "3"},   // a system column: its stored text
      {"{P3}", "Tag", "A1/P-3"},
      {"{None}", "Size", ""},      // no row
  };
  for (const Case& c : cases) {
    // The preset text shows that the value is assigned even when it is empty, as for a component
    // without a row, where the call still returns true.
    std::string value = "unchanged";
    EXPECT_TRUE(ledgery->GetFieldValue("Pump", c.guid, c.field, value)) << c.guid << " " << c.field;
    EXPECT_EQ(value, c.value) << c.guid << " " << c.field;
  }
}

TEST_F(FieldValuesTest, AValueThatCannotBeReadIsAnErrorWithItsMessage) {
  // A system column that is NULL cannot be read, which is an error, while the empty Size of the
  // same component reads as an empty text.
  raw->Exec("UPDATE Pump SET _MultiLineTag = NULL WHERE _RecordID = '{P2}'");
  std::string value;
  ExpectError([&] { (void)ledgery->GetFieldValue("Nowhere", "{P1}", "Size", value); }, 2535, "GetFieldValue",
              "Unable to get field value from the database: DS, GUID, Field.Nowhere, {P1}, Size");
  ExpectError([&] { (void)ledgery->GetFieldValue("Pump", "{P1}", "Bogus", value); }, 2535, "GetFieldValue",
              "Unable to get field value from the database: DS, GUID, Field.Pump, {P1}, Bogus");
  ExpectError([&] { (void)ledgery->GetFieldValue("Pump", "{P2}", "_MultiLineTag", value); }, 2535,
              "GetFieldValue", "Unable to get field value from the database: DS, GUID, Field.Pump, {P2}, _MultiLineTag");
}

TEST_F(FieldValuesTest, SeveralValuesStopAtTheFirstComponentWithoutARow) {
  ole::SafeArray values;
  // The first index is the component and the second the field, both from 0. So At(1, 1) is the
  // Service of {P2}.
  ASSERT_TRUE(ledgery->GetFieldValues("Pump", {"{P1}", "{P2}"}, {"Size", "Service"}, values));
  EXPECT_EQ(values.At(0, 0).ToText(), "1250.0");
  EXPECT_EQ(values.At(1, 1).ToText(), "P");

  // The result is false, but the array has its full size. {P1} is filled in, and {P3} stays empty
  // although it has a row, because reading stopped before it.
  EXPECT_FALSE(ledgery->GetFieldValues("Pump", {"{P1}", "{None}", "{P3}"}, {"Service"}, values));
  EXPECT_EQ(values.At(0, 0).ToText(), "P");
  EXPECT_EQ(values.At(2, 0).ToText(), "");

  // With no components the call returns false before it touches the array, which therefore keeps
  // its single dimension.
  ole::SafeArray untouched = ole::SafeArray::Vector(0, 0);
  EXPECT_FALSE(ledgery->GetFieldValues("Pump", {}, {"Service"}, untouched));
  EXPECT_EQ(untouched.Dimensions(), 1);
  // A system column is refused here, although GetFieldValue does read it.
  ExpectError([&] { (void)ledgery->GetFieldValues("Pump", {"{P1}"}, {"_Counter"}, values); }, 2536,
              "GetFieldValues", "Unable to get field values from the database for DS. Pump");
}

TEST_F(FieldValuesTest, SeveralValuesConvertEachAndLookUpTheirUnitsOnlyForANumber) {
  // 0.5 m is shown as 500.0 mm, and a text that is no number is handed back as stored.
  raw->Exec("UPDATE Pump SET Size = '0.5' WHERE _RecordID = '{P2}'");
  raw->Exec("UPDATE Pump SET Size = 'n/a' WHERE _RecordID = '{P3}'");
  ole::SafeArray values;
  ASSERT_TRUE(ledgery->GetFieldValues("Pump", {"{P1}", "{P2}", "{P3}"}, {"Size"}, values));
  EXPECT_EQ(values.At(0, 0).ToText(), "1250.0");
  EXPECT_EQ(values.At(1, 0).ToText(), "500.0");
  EXPECT_EQ(values.At(2, 0).ToText(), "n/a");

  // Without the display unit's row, texts still read and a number fails the read.
  raw->Exec("DELETE FROM DSUnits WHERE UnitName = 'mm'");
  raw->Exec("UPDATE Pump SET Size = '' WHERE _RecordID IN ('{P1}', '{P2}')");
  ASSERT_TRUE(ledgery->GetFieldValues("Pump", {"{P1}", "{P2}", "{P3}"}, {"Size"}, values));
  EXPECT_EQ(values.At(0, 0).ToText(), "");
  EXPECT_EQ(values.At(2, 0).ToText(), "n/a");
  // The 2 is a number and so needs the row of mm, which is gone.
  raw->Exec("UPDATE Pump SET Size = '2' WHERE _RecordID = '{P3}'");
  ExpectError([&] { (void)ledgery->GetFieldValues("Pump", {"{P1}", "{P2}", "{P3}"}, {"Size"}, values); }, 2536,
              "GetFieldValues", "Unable to get field values from the database for DS. Pump");
}

TEST_F(FieldValuesTest, ManyComponentsAreReadInTheirOrderAndStopAtTheFirstWithoutARow) {
  // More components than one statement reads, a GUID given twice, and a
  // component without a row.
  raw->Exec("BEGIN");
  // One transaction around the inserts spares a commit for each of the 1200 rows.
  for (int i = 0; i < 1200; ++i)
    raw->Exec("INSERT INTO Pump (_RecordID, Service) VALUES ('{M" + std::to_string(i) + "}', 'S" +
              std::to_string(i) + "')");
  raw->Exec("COMMIT");
  struct Case {
    const char* name;
    // An empty list stands for the numbers 1199 down to 0, filled in below.
    std::vector<int> components;  // -1: a GUID without a row
    bool read;
    std::size_t filled;  // components whose values were read
  };
  const Case cases[] = {
      {"all, backwards", {}, true, 1200},
      {"twice the same", {7, 3, 7}, true, 3},
      {"a missing one in the third statement", {}, false, 1100},
  };
  for (const Case& c : cases) {
    std::vector<std::string> guids;
    std::vector<int> numbers = c.components;
    if (numbers.empty())
      for (int i = 1199; i >= 0; --i) numbers.push_back(i);
    // Element 1100 becomes a GUID without a row. The 1100 components before it must be filled and
    // the 99 after it left empty.
    if (!c.read) numbers[1100] = -1;
    for (int n : numbers) guids.push_back(n < 0 ? "{None}" : "{M" + std::to_string(n) + "}");
    ole::SafeArray values;
    EXPECT_EQ(ledgery->GetFieldValues("Pump", guids, {"Service", "Size"}, values), c.read) << c.name;
    // The array has room for each GUID asked for, also when the read stops early.
    ASSERT_EQ(values.Count(1), static_cast<std::int32_t>(guids.size())) << c.name;
    for (std::size_t i = 0; i < guids.size(); ++i) {
      // The text carries the component's number, so a value put at the wrong place shows. For 7,
      // 3, 7 the texts are S7, S3 and S7.
      const std::string expected = i < c.filled ? "S" + std::to_string(numbers[i]) : "";
      EXPECT_EQ(values.At(static_cast<std::int32_t>(i), 0).ToText(), expected) << c.name << " " << i;
    }
  }
}

// The texts handed on as read: in display form, once per component found,
// with the rows found of each; nothing for a component without a row.
TEST_F(FieldValuesTest, TextsHandedOnAsReadAreTheDisplayValuesOfTheComponentsFound) {
  raw->Exec("UPDATE Pump SET Size = 'n/a' WHERE _RecordID = '{P3}'");
  std::map<std::size_t, Texts> handed;
  const auto take = [&](std::size_t k, std::span<const std::string_view> texts) {
    // The index is the position in the GUID list and may be handed on once.
    EXPECT_FALSE(handed.contains(k)) << k;
    // The views own no text, so the strings are copied before the callback returns.
    handed[k] = Texts(texts.begin(), texts.end());
  };
  const std::vector<std::string> guids = {"{P3}", "{None}", "{P1}", "{P2}"};
  // The result holds the number of rows found for each GUID, in the order asked; {None} gets 0.
  EXPECT_EQ(ledgery->ReadFieldTexts("Pump", guids, {"Size", "Note", "Service"}, take),
            (std::vector<std::int32_t>{1, 0, 1, 1}));
  EXPECT_EQ(handed, (std::map<std::size_t, Texts>{
                        {0, {"n/a", "", "P"}}, {2, {"1250.0", "abc", "P"}}, {3, {"", "", "P"}}}));

  handed.clear();
  EXPECT_EQ(ledgery->ReadFieldTexts("Pump", {}, {"Size"}, take), std::vector<std::int32_t>{});
  // With no fields there is nothing to read, so the counts are 0 even for the components that have
  // rows, and the callback is not called.
  EXPECT_EQ(ledgery->ReadFieldTexts("Pump", guids, {}, take), (std::vector<std::int32_t>{0, 0, 0, 0}));
  EXPECT_TRUE(handed.empty());
  ExpectError([&] { (void)ledgery->ReadFieldTexts("Pump", guids, {"Bogus"}, take); }, 2536, "ReadFieldTexts",
              "Unable to get field values from the database for DS. Pump");
}

// Components that are most of a datasheet's rows are read by one walk over
// them, a few among many by look-ups: both find the same rows, a GUID in
// other letter case and one given twice included, and skip a row whose
// _RecordID is not text.
TEST_F(FieldValuesTest, TextsAreTheSameWhetherTheDatasheetIsWalkedOrLookedUp) {
  // In SQLite a blob does not equal a text, even with the same bytes. So a look-up of '{B1}'
  // misses this row, and a walk over the rows has to pass over it as well.
  raw->Exec("INSERT INTO Pump (_RecordID, Service) VALUES (CAST('{B1}' AS BLOB), 'blob')");
  // Among these are {p3} and {P3}, one component asked for twice in two spellings, which must be
  // handed on at both positions.
  const std::vector<std::string> guids = {"{p3}", "{None}", "{P1}", "{B1}", "{P3}"};
  // With no other rows the table holds four, and three of them are asked for. With 100 more, the
  // same components are a few among many.
  for (const int others : {0, 100}) {
    raw->Exec("BEGIN");
    for (int i = 0; i < others; ++i)
      raw->Exec("INSERT INTO Pump (_RecordID, Service) VALUES ('{O" + std::to_string(i) + "}', 'O')");
    raw->Exec("COMMIT");
    // Each round sets the notes anew, so both rounds read the same values. {P1} now has an empty
    // text.
    raw->Exec("UPDATE Pump SET Note = 'abc' WHERE _RecordID = '{P3}'");
    raw->Exec("UPDATE Pump SET Note = '' WHERE _RecordID = '{P1}'");
    std::map<std::size_t, Texts> handed;
    const auto take = [&](std::size_t k, std::span<const std::string_view> texts) {
      EXPECT_FALSE(handed.contains(k)) << others << " " << k;
      handed[k] = Texts(texts.begin(), texts.end());
    };
    // {B1} counts 0 like the GUID that has no row, and both spellings of {P3} count 1.
    EXPECT_EQ(ledgery->ReadFieldTexts("Pump", guids, {"Service", "Note"}, take),
              (std::vector<std::int32_t>{1, 0, 1, 0, 1}))
        << others;
    EXPECT_EQ(handed, (std::map<std::size_t, Texts>{{0, {"P", "abc"}}, {2, {"P", ""}}, {4, {"P", "abc"}}}))
        << others;
  }
}

TEST_F(FieldValuesTest, TheRawListIsInTagOrderForADatasheetADocumentOrAPage) {
  // Tags are compared without regard to letter case, so a of {P3} and A of {P2} are equal and the
  // GUID decides. B of {P1} comes last.
  raw->Exec("UPDATE Pump SET Tag = 'B', _DocumentName = 'Other.kxd' WHERE _RecordID = '{P1}'");
  raw->Exec("UPDATE Pump SET Tag = 'a', _PageName = 'Page-2' WHERE _RecordID = '{P3}'");
  raw->Exec("UPDATE Pump SET Tag = 'A' WHERE _RecordID = '{P2}'");
  struct Case {
    std::string document;
    const char* page;
    Texts rows;  // GUID, Size (raw), a name the table lacks, Size named in other letter case
  };
  // A star for the document takes the whole datasheet, and one for the page takes the whole
  // drawing. Sizes come back raw, as 1.25 and not 1250.0, and a name that the table lacks leaves
  // its place empty.
  const Case cases[] = {
      {"*", "Page-9", {"{P2}|||", "{P3}|||", "{P1}|1.25||1.25"}},  // equal tags by GUID; the page is not looked at
      {folder.string() + "/Plant.kxd", "*", {"{P2}|||", "{P3}|||"}},
      {"Plant.kxd", "Page-2", {"{P3}|||"}},
  };
  for (const Case& c : cases) {
    ole::SafeArray values;
    ASSERT_TRUE(
        ledgery->GetDBValuesList("Pump", c.document, c.page, {"_RecordID", "Size", "Bogus", "SIZE"}, values))
        << c.document;
    Texts rows;
    for (std::int32_t i = 0; i < values.Count(1); ++i)
      rows.push_back(values.At(i, 0).ToText() + "|" + values.At(i, 1).ToText() + "|" + values.At(i, 2).ToText() +
                     "|" + values.At(i, 3).ToText());
    EXPECT_EQ(rows, c.rows) << c.document;
  }
  ole::SafeArray values;
  // A drawing without rows and a list without fields both give false, and the array stays
  // unallocated.
  EXPECT_FALSE(ledgery->GetDBValuesList("Pump", "Empty.kxd", "*", {"Size"}, values));
  EXPECT_FALSE(ledgery->GetDBValuesList("Pump", "*", "*", {}, values));
  EXPECT_FALSE(values.IsAllocated());
  // Only names the table lacks: every row, each value empty.
  ASSERT_TRUE(ledgery->GetDBValuesList("Pump", "*", "*", {"Bogus"}, values));
  EXPECT_EQ(values.Count(1), 3);
  EXPECT_EQ(values.At(2, 0).ToText(), "");
  ExpectError([&] { (void)ledgery->GetDBValuesList("Nowhere", "*", "*", {"Size"}, values); }, 2536,
              "GetDBValuesList", "Unable to get field values from the database for DS. Nowhere");
}

// --- the unchanged-value filter -------------------------------------------------

TEST_F(FieldValuesTest, UnchangedValuesAreDroppedAfterConversion) {
  // Each case enters one value for {P1} and says whether it counts as a change.
  struct Case {
    const char* name;
    const char* field;
    const char* entered;
    bool written;
    std::string stored;  // afterwards
  };
  // What is entered is compared as text with the shown value, 1250.0. So 1250 is written although
  // it converts back to the same 1.25. The entry 1,300 is read as 1300 mm and stored as 1.3 m, 32
  // F becomes 0 C, and 1,5 is no number and is stored as typed.
  const Case cases[] = {
      {"same shown value", "Size", "1250.0", false, "1.25"},
      {"same text", "Note", "abc", false, "abc"},
      {"other shown value, stored converted", "Size", "1300", true, "1.3"},
      {"the shown value in another form", "Size", "1250", true, "1.25"},
      {"not a number", "Size", "big", true, "big"},
      // Grouping separators stand between groups of three digits only.
      {"a comma that groups no thousands", "Size", "1,5", true, "1,5"},
      {"a comma that groups thousands", "Size", "1,300", true, "1.3"},
      {"same units: text compared", "Service", "P", false, "P"},
      {"degrees", "Temp", "32", true, "0"},
      {"system column", "_PageName", "Page-1", false, "Page-1"},
  };
  for (const Case& c : cases) {
    // Discards the notices left by the case before.
    Notices();
    ledgery->SetFieldValues("Pump", Batch({{"{P1}", c.field, c.entered}}));
    EXPECT_EQ(Stored("{P1}", c.field), c.stored) << c.name;
    const Texts notices = Notices();
    // Command 49 for {P1} is sent when its data was written, so its absence shows that the entry
    // was dropped.
    const bool announced = std::find(notices.begin(), notices.end(), "49 {P1}") != notices.end();
    EXPECT_EQ(announced, c.written) << c.name;
    // Puts the two converted fields back, so that each case starts from the same stored values.
    raw->Exec("UPDATE Pump SET Size = '1.25', Temp = '100' WHERE _RecordID = '{P1}'");
  }
}

TEST_F(FieldValuesTest, AReenteredNumberOfAFieldWithoutUnitsIsStoredAsTyped) {
  raw->Exec("UPDATE Pump SET Note = '5' WHERE _RecordID = '{P2}'");
  // Without units the texts themselves are compared, so 5.00 differs from 5 and is stored with its
  // zeros.
  ledgery->SetFieldValues("Pump", Batch({{"{P2}", "Note", "5.00"}}));
  EXPECT_EQ(Stored("{P2}", "Note"), "5.00");
  // NULL is not the same as an empty text: entering nothing over a NULL is a change, which is
  // written and announced.
  raw->Exec("UPDATE Pump SET Note = NULL WHERE _RecordID = '{P2}'");
  Notices();
  ledgery->SetFieldValues("Pump", Batch({{"{P2}", "Note", ""}}));
  EXPECT_EQ(Stored("{P2}", "Note"), "");
  EXPECT_EQ(Notices(), Texts{"49 {P2}"});
}

TEST_F(FieldValuesTest, ABatchOfStoredValuesWritesNothingAndAnnouncesNothing) {
  // Each entry equals what is shown, one of them under a GUID in other letter case. Nothing is
  // left to write, so the drawings are not asked for associated components either.
  ledgery->SetFieldValues(
      "Pump", Batch({{"{P1}", "Service", "P"}, {"{P2}", "Note", ""}, {"{p1}", "Size", "1250.0"}}));
  EXPECT_TRUE(Notices().empty());
  EXPECT_TRUE(drawings->asked.empty());
}

// --- tag changes ----------------------------------------------------------------

struct KindCase {
  const char* name;
  Texts columns;
  Texts values;
  bool calculated;
  // The expected kind is 1 when the Tag column itself is written, 3 when a counter field gets a
  // new value, 2 for another change that makes the tag be calculated again, and 4 when the tag is
  // left alone.
  std::int32_t kind;
  // Names the field whose value selects the counter. The last case empties it, and then a new
  // Service gives kind 2 instead of 3.
  const char* counterFields = "Service";
};

TEST_F(FieldValuesTest, EachChangeHasItsEffectOnTheTag) {
  // A typed tag wins over a member field in the same batch. A _Counter given after a new Service
  // turns kind 3 into 2, because the counter is then set by hand. Field names are compared exactly
  // here, so service is no member.
  const KindCase cases[] = {
      {"the tag typed", {"Tag"}, {"X-1"}, true, 1},
      {"the tag typed, not calculated", {"Tag"}, {"X-1"}, false, 1},
      {"the tag after a member field", {"Service", "Tag"}, {"V", "X"}, true, 1},
      {"no member", {"Note", "Size"}, {"n", "2"}, true, 4},
      {"a member, not calculated", {"Service"}, {"V"}, false, 4},
      {"a member that is no counter field", {"Area"}, {"B2"}, true, 2},
      {"the counter field, same value", {"Service"}, {"P"}, true, 2},
      {"the counter field, new value", {"Service"}, {"V"}, true, 3},
      {"the counter after a new value", {"Service", "_Counter"}, {"V", "9"}, true, 2},
      {"the counter alone", {"_Counter"}, {"9"}, true, 2},
      {"the multi-line tag", {"_MultiLineTag"}, {"X"}, true, 2},
      {"names compare exactly", {"service"}, {"V"}, true, 4},
      {"no counter fields", {"Service"}, {"V"}, true, 2, ""},
  };
  for (const KindCase& c : cases) {
    CTagExpression tag(ledgery->Context());
    tag.SetDatasheet("Pump");
    tag.SetRunTimeMode(true);
    // The parts are separated by tabs: the format comes first and the counter fields are the
    // fourth part.
    tag.SetStorageText(std::string("[Area]/[Service]-[Counter]\t1\t0\t") + c.counterFields + "\t<None>,<None>");
    // One row with two columns, the old values of Area and Service in the order they stand in the
    // format. They decide whether an entered Service is new: P is not, V is.
    ole::SafeArray old = ole::SafeArray::Matrix(0, 0, 0, 1);
    old.Set(0, 0, "A1");
    old.Set(0, 1, "P");
    tag.SetFieldValues(ole::Variant(old));
    EXPECT_EQ(FieldValueWriter::GetTagChangeKind("Tag", c.columns, c.values, tag, c.calculated),
              c.kind)
        << c.name;
  }
}

TEST_F(FieldValuesTest, ATypedTagIsRegisteredAndAnnouncedAsTyped) {
  Notices();
  // The tag typed for {P2} is the one {P3} already has.
  ledgery->SetFieldValues("Pump", Batch({{"{P2}", "Tag", "A1/P-3"}}));
  EXPECT_EQ(Stored("{P2}", "Tag"), "A1/P-3");
  // A tag typed alone is copied to the multi-line tag. The counter stays 2, although the text now
  // ends in 3.
  EXPECT_EQ(Stored("{P2}", "_MultiLineTag"), "A1/P-3");
  EXPECT_EQ(Stored("{P2}", "_TagOverride"), "0");
  EXPECT_EQ(Stored("{P2}", "_Counter"), "2");
  // It now shares its tag with {P3}: both are in conflict.
  EXPECT_EQ(Stored("{P2}", "_ComponentStatus"), "2");
  EXPECT_EQ(Stored("{P3}", "_ComponentStatus"), "2");
  EXPECT_EQ(TagNoticeOf("{P2}"), (Texts{"Equipment", "Pump", "{P2}", "A1/P-3", "A1/P-2", "1", "-1"}));
}

TEST_F(FieldValuesTest, ATypedTagWrittenWithItsMultiLineTagKeepsTheLineBreak) {
  Notices();
  // With both columns in the batch, the multi-line tag keeps its own text and is not overwritten
  // by the single-line one.
  ledgery->SetFieldValues(
      "Pump", Batch({{"{P2}", "Tag", "A1 P-3"}, {"{P2}", "_MultiLineTag", "A1\nP-3"}}));
  EXPECT_EQ(Stored("{P2}", "Tag"), "A1 P-3");
  EXPECT_EQ(Stored("{P2}", "_MultiLineTag"), "A1\nP-3");
  EXPECT_EQ(TagNoticeOf("{P2}"), (Texts{"Equipment", "Pump", "{P2}", "A1 P-3", "A1\nP-3", "1", "-1"}));
}

TEST_F(FieldValuesTest, AMemberFieldRecalculatesTheTagAndKeepsTheCounter) {
  // Area belongs to the tag but does not select the counter. So A1/P-2 becomes B7/P-2 and the next
  // counter of P remains 4.
  ledgery->SetFieldValues("Pump", Batch({{"{P2}", "Area", "B7"}}));
  EXPECT_EQ(Stored("{P2}", "Tag"), "B7/P-2");
  EXPECT_EQ(Stored("{P2}", "_MultiLineTag"), "B7/P-2");
  EXPECT_EQ(Stored("{P2}", "_Counter"), "2");
  EXPECT_EQ(NextCounter("P"), 4);
  const Texts notices = Notices();
  // Two notices are due: 51 for the new tag and 49 for the changed data.
  EXPECT_NE(std::find(notices.begin(), notices.end(), "51 {P2}"), notices.end());
  EXPECT_NE(std::find(notices.begin(), notices.end(), "49 {P2}"), notices.end());
}

TEST_F(FieldValuesTest, AnotherDataNoticeOnlyForAFieldOutsideTheTag) {
  ledgery->SetFieldValues("Pump", Batch({{"{P2}", "Note", "quiet"}}));
  // The whole list is compared, so a tag notice would show up as an extra entry.
  EXPECT_EQ(Notices(), Texts{"49 {P2}"});
  EXPECT_EQ(Stored("{P2}", "Tag"), "A1/P-2");
}

// --- one transaction per call ---------------------------------------------------

TEST_F(FieldValuesTest, AWriteThatFailsPartWayLeavesNothingWritten) {
  // {P3} moves to the combination V, which closes the gap it leaves in P;
  // its value is then passed on to a component of a datasheet the database
  // does not know, and that write fails.
  raw->Exec("INSERT INTO DSFieldInfo (DatasheetName, FieldName, InheritedFrom) VALUES ('Ghost', 'Duty', 'Service')");
  // {P3} has one associated component, in the datasheet Ghost, whose only definition is the field
  // Duty that inherits from Service. Writing Service is what leads there.
  drawings->children["{P3}"] = {{"{X1}", "Ghost"}};
  drawings->datasheetOf["{P3}"] = "Pump";
  Component("{P4}", "P", 4);
  Close();
  // The stored counter is set while the library is closed, so that the reopen starts from it: P
  // has four components, and 5 comes next.
  raw->Exec("UPDATE KSCombinations SET NextCounter = 5");
  Reopen();
  // Tags and combinations are noted before the call, to be compared with the state after the
  // failure.
  const Texts tagsBefore = Tags();
  const Texts combinationsBefore = Combinations();

  ExpectError([&] { ledgery->SetFieldValues("Pump", Batch({{"{P2}", "Note", "first"}, {"{P3}", "Service", "V"}})); },
              2537, "SetFieldValues", "Unable to set field values in the database for DS. Pump");
  // The first entry was valid and came before the failure, but it shares the transaction and is
  // undone with the rest.
  EXPECT_EQ(Stored("{P2}", "Note"), "");
  EXPECT_EQ(Stored("{P3}", "Service"), "P");
  EXPECT_EQ(Tags(), tagsBefore);
  EXPECT_EQ(Combinations(), combinationsBefore);
  // The registry went back with the rows: no counter was taken or given back,
  // and {P3} holds its old tag.
  EXPECT_EQ(NextCounter("P"), 5);
  EXPECT_EQ(NextCounter("V"), 1);
  // Nothing written is announced: at most the statuses the registry puts back.
  for (const CommandRecorder::Received& n : RunQueues())
    EXPECT_TRUE(n.comparisonId.ends_with("Status")) << n.command << " " << n.comparisonId;
  // Giving {P4} the old tag of {P3} produces a conflict only if the registry in memory has {P3}
  // under A1/P-3 again.
  ledgery->SetFieldValues("Pump", Batch({{"{P4}", "Tag", "A1/P-3"}}));
  EXPECT_EQ(Stored("{P3}", "_ComponentStatus"), "2");
}

// A failed write says what failed and why: the engine's number and
// description follow the member's text in the error and in the log entry's
// details.
TEST_F(FieldValuesTest, AFailedWriteCarriesTheEnginesError) {
  // The trigger fires just for an update that sets Note, so the failure comes from the engine and
  // not from a check in the library.
  raw->Exec("CREATE TRIGGER NoteLocked BEFORE UPDATE OF Note ON Pump "
            "BEGIN SELECT RAISE(ABORT, 'the note is locked'); END");
  const std::string text = "Unable to set field values in the database for DS. Pump";
  // The lines are separated by CR and LF, both in the error and in the log.
  const std::string cause = "Err.Number = 3000\r\nErr.Source = Dao.Database\r\nErr.Description = the note is locked";
  try {
    ledgery->SetFieldValues("Pump", Batch({{"{P2}", "Note", "first"}}));
    ADD_FAILURE() << "the write did not fail";
  } catch (const ole::AutomationError& e) {
    EXPECT_EQ(e.Number(), ole::ObjectError(2537));
    // The member's own text comes first and the cause after it, so the text can be told apart from
    // the cause.
    EXPECT_EQ(e.Description(), text + "\r\n" + cause);
  }
  ASSERT_FALSE(Log().empty());
  EXPECT_EQ(Log().back().type, corva::KSLogTypeError);
  EXPECT_EQ(Log().back().text, text);
  // In the log the two are split: the text stands alone, and the details open with the name of the
  // member before the cause.
  EXPECT_EQ(Log().back().details, "cLedgery::SetFieldValues\r\n" + cause);
  EXPECT_EQ(Stored("{P2}", "Note"), "");
}

TEST_F(FieldValuesTest, ABatchNamingAMissingRowOrColumnFailsWithNothingWritten) {
  struct Case {
    const char* name;
    // Each batch starts with a valid entry for {P1}. If it were written before the bad one is met,
    // its note would no longer be abc.
    std::vector<Texts> entries;
  };
  const Case cases[] = {
      {"no row", {{"{P1}", "Note", "x"}, {"{None}", "Note", "y"}}},
      {"no column", {{"{P1}", "Note", "x"}, {"{P2}", "Bogus", "y"}}},
      {"a column twice", {{"{P1}", "Note", "x"}, {"{p1}", "note", "y"}}},
      {"a unit without its row", {{"{P1}", "Note", "x"}, {"{P2}", "Size", "7"}}},
  };
  // Without the row of mm, the 7 entered for Size cannot be converted to metres. The other cases
  // do not use that unit.
  raw->Exec("DELETE FROM DSUnits WHERE UnitName = 'mm'");
  for (const Case& c : cases) {
    ExpectError([&] { ledgery->SetFieldValues("Pump", Batch(c.entries)); }, 2537, "SetFieldValues",
                "Unable to set field values in the database for DS. Pump");
    EXPECT_EQ(Stored("{P1}", "Note"), "abc") << c.name;
    EXPECT_TRUE(Notices().empty()) << c.name;
  }
  const Texts notices = Notices();
  EXPECT_TRUE(notices.empty()) << ::testing::PrintToString(notices);
}

// Each write reads its component's row into the storage the write before
// left: a column dropped since (under the library, which still lists the
// field) is not found in the row, whatever the row before held in it, so the
// value is not taken for unchanged and the write fails on the missing column.
TEST_F(FieldValuesTest, AColumnDroppedSinceTheWriteBeforeIsNotFoundInTheRowRead) {
  // This first write goes through and leaves a row that held x in Note. The second write enters x
  // again, so an old value taken for the current one would look unchanged.
  ledgery->SetFieldValues("Pump", Batch({{"{P1}", "Note", "x"}}));
  EXPECT_EQ(Stored("{P1}", "Note"), "x");
  // Discards the notice of the first write, so that the check at the end sees just the failed one.
  Notices();
  raw->Exec("ALTER TABLE Pump DROP COLUMN Note");
  ExpectError([&] { ledgery->SetFieldValues("Pump", Batch({{"{P2}", "Note", "x"}})); }, 2537, "SetFieldValues",
              "Unable to set field values in the database for DS. Pump");
  EXPECT_TRUE(Notices().empty());
}

// --- the columns the system keeps -------------------------------------------------

// A value that does not fit a column the system keeps is the write's own
// error, which names the column and the value; the batch changes nothing,
// and the component goes on taking writes, also after a reopen.
TEST_F(FieldValuesTest, AnInternalColumnRefusesAValueOfAnotherKind) {
  struct Case {
    const char* column;
    std::string value;
  };
  // The limits show in the values: 2147483648 is one more than a signed 32-bit number holds, and a
  // _RecordID of 51 characters is too long. A leading blank, a fraction and an exponent are
  // refused as well, not rounded or trimmed.
  const Case refused[] = {
      {"_Counter", "abc"},
      {"_Counter", ""},
      {"_Counter", "1.5"},
      {"_Counter", "2147483648"},
      {"_counter", " 7"},  // the engine's letter case of a name is no way around it
      {"_ComponentStatus", "abc"},
      {"_ComponentStatus", "1e3"},
      {"_ComponentStatus", ""},
      {"_TagOverride", "abc"},
      {"_TagOverride", ""},
      {"_TagOverride", "0.5"},
      {"_RecordID", ""},
      {"_RecordID", std::string(51, 'x')},
  };
  // Reads the whole table, so that a change in a column not named by the case is noticed too.
  const auto rows = [this] { return raw->Rows("SELECT * FROM Pump ORDER BY _RecordID"); };
  const auto before = rows();
  const Texts combinations = Combinations();
  for (const Case& c : refused) {
    const std::string name = std::string(c.column) + " '" + c.value + "'";
    try {
      // The valid note of {P1} comes first and must be undone together with the refused value.
      ledgery->SetFieldValues("Pump", Batch({{"{P1}", "Note", "first"}, {"{P2}", c.column, c.value}}));
      ADD_FAILURE() << name << " was written";
    } catch (const ole::AutomationError& e) {
      EXPECT_EQ(e.Number(), ole::ObjectError(2537)) << name;
      const testsupport::MemberMessage message = testsupport::SplitCause(e.Description());
      EXPECT_EQ(message.text, "Unable to set field values in the database for DS. Pump") << name;
      // The source is cLedgery with number 13, where an engine error would name Dao.Database. So
      // the value was refused before it reached a column.
      EXPECT_NE(message.cause.find("Err.Number = 13\r\nErr.Source = cLedgery\r\n"), std::string::npos) << name;
      EXPECT_NE(message.cause.find("\"" + c.value + "\""), std::string::npos) << message.cause;
      // The name is quoted as the caller wrote it, with a blank on each side, which also holds for
      // _counter.
      EXPECT_NE(message.cause.find(std::string(" ") + c.column + " "), std::string::npos) << message.cause;
    }
    EXPECT_EQ(rows(), before) << name;
    EXPECT_EQ(Combinations(), combinations) << name;
    EXPECT_TRUE(Notices().empty()) << name;
  }

  // Values of their kind are taken.
  const std::string longText(300, 'm');
  // The word False is taken for _TagOverride, while abc and an empty text are refused above.
  ledgery->SetFieldValues("Pump", Batch({{"{P3}", "_PageName", "Page-2"},
                                                     {"{P3}", "_DocumentName", "Other.kxd"},
                                                     {"{P3}", "_ComponentStatus", "0"},
                                                     {"{P3}", "_TagOverride", "False"},
                                                     {"{P3}", "_MultiLineTag", longText}}));
  EXPECT_EQ(Stored("{P3}", "_PageName"), "Page-2");
  EXPECT_EQ(Stored("{P3}", "_DocumentName"), "Other.kxd");
  // A negative counter is a whole number in range and is accepted.
  ledgery->SetFieldValues("Pump", Batch({{"{P3}", "_Counter", "-7"}}));
  EXPECT_EQ(Stored("{P3}", "_Counter"), "-7");

  // The components refused a value are written as ever.
  ledgery->SetFieldValues("Pump", Batch({{"{P2}", "Service", "V"}}));
  // Service selects the counter, so {P2} moves to the combination V, which is new and starts at 1.
  EXPECT_EQ(Stored("{P2}", "Tag"), "A1/V-1");
  Reopen();
  ledgery->SetFieldValues("Pump", Batch({{"{P2}", "Area", "B2"}, {"{P3}", "Area", "B3"}}));
  EXPECT_EQ(Stored("{P2}", "Tag"), "B2/V-1");
  // The format puts a hyphen before the counter, and the counter is -7, hence the two hyphens.
  EXPECT_EQ(Stored("{P3}", "Tag"), "B3/P--7");
}

// --- passing values on ------------------------------------------------------------

class PassingOnTest : public FieldValuesTest {
 protected:
  void SetUp() override {
    // Adds to the three pumps a valve, {V1}, whose PipeSize and Duty start empty and take their
    // values from Size and Service of {P1}.
    FieldValuesTest::SetUp();
    raw->Exec("INSERT INTO Valve (_RecordID, _DocumentName, _PageName, _ComponentStatus, _TagOverride, _Counter, "
              "_MultiLineTag, Tag, PipeSize, Duty) VALUES ('{V1}', 'Plant.kxd', 'Page-1', 1, 0, 0, 'V', 'V', '', '')");
    // {P1} is associated with the valve and with {L1}, whose datasheet is given as None. That
    // second entry must not make a write fail.
    drawings->children["{P1}"] = {{"{V1}", "Valve"}, {"{L1}", "None"}};
    // The drawings know the datasheet of {P1} alone, so {P2} can serve as the component they do
    // not know.
    drawings->datasheetOf["{P1}"] = "Pump";
    Reopen();
  }
};

TEST_F(PassingOnTest, AChangedValueReachesTheInheritingFieldsOfTheAssociatedComponents) {
  ledgery->SetFieldValues("Pump", Batch({{"{P1}", "Service", "W"}}));
  EXPECT_NE(std::find(drawings->asked.begin(), drawings->asked.end(), "{P1}/2"), drawings->asked.end());
  // Duty has another name than Service: the value travels by the inheritance in the field
  // definition, not by equal names.
  EXPECT_EQ(Stored("{V1}", "Duty", "Valve"), "W");
  const Texts notices = Notices();
  // The valve gets a data notice of its own, as if it had been written directly.
  EXPECT_NE(std::find(notices.begin(), notices.end(), "49 {V1}"), notices.end());
}

// The write passed on that fails is the cause of the write that passed it
// on, with its own cause after it; nothing of either stays.
TEST_F(PassingOnTest, AWritePassedOnThatFailsIsTheCauseOfTheFailedWrite) {
  // The trigger refuses the second write, after the one to the pump has already been made in the
  // same transaction.
  raw->Exec("CREATE TRIGGER DutyLocked BEFORE UPDATE OF Duty ON Valve "
            "BEGIN SELECT RAISE(ABORT, 'the duty is locked'); END");
  try {
    ledgery->SetFieldValues("Pump", Batch({{"{P1}", "Service", "W"}}));
    ADD_FAILURE() << "the write did not fail";
  } catch (const ole::AutomationError& e) {
    // Reads from the outside in: the pump's text, then the valve's failed write with its number,
    // source and description, then the engine's error. The causes are appended in turn, so the
    // innermost one stands last.
    EXPECT_EQ(e.Description(),
              "Unable to set field values in the database for DS. Pump\r\n"
              "Err.Number = " + std::to_string(ole::ObjectError(2537)) + "\r\n"
              "Err.Source = cLedgery::SetFieldValues\r\n"
              "Err.Description = Unable to set field values in the database for DS. Valve\r\n"
              "Err.Number = 3000\r\nErr.Source = Dao.Database\r\nErr.Description = the duty is locked");
  }
  // The pump's own value is back at P, because the passed-on write shares its transaction.
  EXPECT_EQ(Stored("{P1}", "Service"), "P");
  EXPECT_EQ(Stored("{V1}", "Duty", "Valve"), "");
}

TEST_F(PassingOnTest, AValuePassesBetweenUnitsThroughTheStoredUnit) {
  // Pump keeps Size in m and shows mm; Valve keeps and shows PipeSize in mm.
  ledgery->SetFieldValues("Pump", Batch({{"{P1}", "Size", "1500"}}));
  // 1500 mm is stored as 1.5 m for the pump. Going by way of that stored value it becomes 1500 mm
  // again for the valve, which stores mm.
  EXPECT_EQ(Stored("{P1}", "Size"), "1.5");
  EXPECT_EQ(Stored("{V1}", "PipeSize", "Valve"), "1500");
  // The same value again goes no further: the valve's value is unchanged.
  drawings->asked.clear();
  // 1.5 m is shown as 1500.0, so this entry equals the shown value and is dropped before the
  // drawings are asked.
  ledgery->SetFieldValues("Pump", Batch({{"{P1}", "Size", "1500.0"}}));
  EXPECT_TRUE(drawings->asked.empty());
}

TEST_F(PassingOnTest, NothingIsPassedOnInCascadeModeOrForAComponentTheDrawingsDoNotKnow) {
  // In cascade mode the value is still written to the pump, but the drawings are not asked at all.
  ledgery->SetCascadeMode(true);
  ledgery->SetFieldValues("Pump", Batch({{"{P1}", "Service", "W"}}));
  EXPECT_TRUE(drawings->asked.empty());
  EXPECT_EQ(Stored("{V1}", "Duty", "Valve"), "");
  ledgery->SetCascadeMode(false);
  ledgery->SetFieldValues("Pump", Batch({{"{P2}", "Size", "3"}}));
  // With the mode off the drawings are asked about {P2}. They do not know it, so nothing reaches
  // the valve.
  EXPECT_EQ(drawings->asked, Texts{"{P2}/2"});
  EXPECT_EQ(Stored("{V1}", "PipeSize", "Valve"), "");
}

// --- the project-information datasheet ---------------------------------------------

TEST_F(FieldValuesTest, ProjectInformationIsWrittenWithoutTagsAndGoesToTheSheetFormats) {
  // Type 6 makes this document the project information, which decides how the datasheet of the
  // same name is written.
  raw->Exec("INSERT INTO KSProjectFiles VALUES ('Project Information.kxd', 'Project Information', 6, 0)");
  for (const char* field : {"Title", "Client"})
    raw->Exec(std::string("INSERT INTO DSFieldInfo VALUES ('Project Information', '") + field +
              "', 100, '', -1, 'Unitless', 'None', 'None', 0, 'None', 'None', -1, 0, 0, '', 'x', 1, 5)");
  raw->Exec("CREATE TABLE \"Project Information\" (_RecordID TEXT, Title TEXT, Client TEXT)");
  // Two rows, of which the batch below writes just {I}. The entry for {J} is passed over without
  // an error.
  raw->Exec("INSERT INTO \"Project Information\" VALUES ('{I}', 'Old', 'Acme'), ('{J}', 'Other', 'Other')");
  Reopen();
  ledgery->SetFieldValues(
      "Project Information",
      Batch({{"{I}", "Title", "New"}, {"{I}", "Client", "Acme"}, {"{J}", "Title", "Never"}}));
  EXPECT_EQ(Stored("{I}", "Title", "Project Information"), "New");
  EXPECT_EQ(Stored("{J}", "Title", "Project Information"), "Other");
  // No component is announced, as this datasheet has neither tags nor counters to report.
  EXPECT_TRUE(RunQueues().empty());
  ASSERT_EQ(drawings->synchronized.size(), 1u);
  auto values = std::dynamic_pointer_cast<ole::Collection>(drawings->synchronized[0]);
  ASSERT_TRUE(values);
  // Client was entered as Acme, which it already is, so the collection holds the changed Title
  // alone, keyed by the field name.
  ASSERT_EQ(values->Count(), 1);
  EXPECT_EQ(values->Item("Title").ToText(), "New");
  EXPECT_TRUE(drawings->asked.empty());
}

}  // namespace
}  // namespace ledgery::test

namespace ledgery::test {
namespace {

// --- the members reached late bound -------------------------------------------------

TEST_F(FieldValuesTest, TheValueMembersAreReachedByNameAndGiveTheirAnswersBack) {
  // Going through the dispatch pointer makes each call be found by its name at run time, as a
  // script would do it.
  const ole::DispatchPtr object = ledgery;
  // The arguments are passed by reference, because a member writes its answer back into the
  // variant at its place, such as value[3] below.
  const auto call = [&object](std::string_view name, std::vector<ole::Variant>& args) {
    return ole::CallByName(object, name, ole::kMethod, args).ToBool();
  };
  std::vector<ole::Variant> value{"Pump", "{P1}", "Size", ""};
  EXPECT_TRUE(call("GetFieldValue", value));
  EXPECT_EQ(value[3].ToText(), "1250.0");

  // An empty variant is enough for the result; the member puts the array into it.
  std::vector<ole::Variant> values{"Pump", ole::SafeArray::OfStrings({"{P1}", "{P2}"}),
                                   ole::SafeArray::OfStrings({"Service"}), ole::Variant()};
  EXPECT_TRUE(call("GetFieldValues", values));
  EXPECT_EQ(values[3].Array().At(1, 0).ToText(), "P");

  std::vector<ole::Variant> list{"Pump", "*", "*", ole::SafeArray::OfStrings({"_RecordID"}), ole::Variant()};
  EXPECT_TRUE(call("GetDBValuesList", list));
  EXPECT_EQ(list[4].Array().Count(1), 3);

  std::vector<ole::Variant> write{"Pump", Batch({{"{P2}", "Note", "late"}})};
  EXPECT_TRUE(call("SetFieldValues", write));
  EXPECT_EQ(Stored("{P2}", "Note"), "late");
  // A text in place of the batch is no error: there is nothing to write, and the call still
  // answers true.
  std::vector<ole::Variant> nothing{"Pump", "no batch"};
  EXPECT_TRUE(call("SetFieldValues", nothing));

  std::vector<ole::Variant> typed{"Pump", "{P2}", true};
  EXPECT_TRUE(call("SetTagOverride", typed));
  // Starts from false, so that the true read below must come from the override set just before.
  std::vector<ole::Variant> read{"Pump", "{P2}", false};
  EXPECT_TRUE(call("GetTagOverride", read));
  EXPECT_TRUE(read[2].ToBool());

  auto tag = std::make_shared<CTagExpression>(ledgery->Context());
  tag->SetDatasheet("Pump");
  tag->SetRunTimeMode(true);
  tag->SetStorageText("[Area]/[Service]-[Counter]\t1\t0\tService\t<None>,<None>");
  std::vector<ole::Variant> temp{ole::Variant(tag)};
  EXPECT_TRUE(call("CalcTagCounterTemp", temp));
  EXPECT_EQ(tag->CounterValue(), 1);  // a combination of empty values has no counter yet
  std::vector<ole::Variant> format{"Pump", ""};
  EXPECT_TRUE(call("SetTagFormat", format));
  // An empty format is stored as an empty text. NULL would read as "<null>" here.
  EXPECT_EQ(raw->Scalar("SELECT TagFormat FROM DSInfo WHERE DatasheetName = 'Pump'"), "");
}

}  // namespace
}  // namespace ledgery::test
