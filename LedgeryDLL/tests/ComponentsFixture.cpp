/*
 * Sets up a small project database and gives tests two ways to look at it: through the library,
 * and through raw SQL that bypasses it. SetUp opens the project, defines the fields and loads
 * them. A test then writes rows with Component and counters with StoreNextCounter, and calls
 * Reopen so that the library reads both. Stored, Tags and Combinations read the tables directly,
 * while NextCounter asks the library for its answer.
 */
#include "ComponentsFixture.h"

#include "LedgeryDLL/Data/CTagExpression.h"

namespace ledgery::test {
namespace {

std::string Q(const std::string& text) { return dao::Sql::QuoteText(text); }

cFieldInfo Field(const std::string& unitType, const std::string& stored, const std::string& shown,
                 std::int16_t precision, const std::string& inheritedFrom = "None") {
  cFieldInfo field;
  field.SetUnitType(unitType);
  field.SetStoredUnit(stored);
  field.SetDisplayUnit(shown);
  field.SetPrecision(precision);
  field.SetInheritedFrom(inheritedFrom);
  field.SetRequiredField(false);
  return field;
}

}  // namespace

bool DrawingsStandIn::Execute(std::int32_t cmdNum, const corva::ICommandDataPtr& data, corva::ICommandDataPtr&,
                              corva::ICommandDataPtr&) {
  if (cmdNum == corva::KSCmd_SynchronizeSheetFormatWithDB) {
    synchronized.push_back(data->DataObject());
    return true;
  }
  // Commands other than the two handled here are accepted without being recorded.
  if (cmdNum != corva::KSCmd_GetAssociatedShapes) return true;
  const ole::Variant asked = data->DataVariant();
  const ole::SafeArray& request = asked.Array();
  const std::string guid = request.At(0, 0).ToText();
  // Recorded before the lookup, so a request about an unknown GUID shows up in the list too.
  this->asked.push_back(guid + "/" + request.At(0, 1).ToText());
  const auto found = children.find(guid);
  if (found == children.end()) return true;  // no shape of the model: the request comes back unchanged
  const auto& rows = found->second;
  // Row 0 describes the component asked about and its children start at row 1, so two children
  // need rows 0 to 2.
  ole::SafeArray answer = ole::SafeArray::Matrix(0, static_cast<std::int32_t>(rows.size()), 0, 1);
  answer.Set(0, 0, guid);
  // A GUID that has children but no entry in datasheetOf is answered with an empty datasheet name,
  // because operator[] creates one.
  answer.Set(0, 1, datasheetOf[guid]);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    answer.Set(static_cast<std::int32_t>(i) + 1, 0, rows[i].first);
    answer.Set(static_cast<std::int32_t>(i) + 1, 1, rows[i].second);
  }
  // The answer replaces the request in the same data object; the two result parameters stay
  // untouched.
  data->SetDataVariant(ole::Variant(std::move(answer)));
  return true;
}

void ComponentsFixture::SetUp() {
  DatabaseFixture::SetUp();
  drawings = std::make_shared<DrawingsStandIn>();
  handler->AddNotificationClient(drawings, corva::KSCmdGroup_Drawings);
  Open();
  AddDatasheet("Pump", "Equipment");
  AddDatasheet("Valve", "Valves");
  // Factor and offset turn the base unit into the other one: 2 m is 2 * 1000 = 2000 mm, and 100 C
  // is 100 * 1.8 + 32 = 212 F.
  raw->Exec("INSERT INTO DSUnits VALUES ('Length', 'm', 1, 0), ('Length', 'mm', 1000, 0), "
            "('Temperature', 'C', 1, 0), ('Temperature', 'F', 1.8, 32)");
  ASSERT_TRUE(ledgery->DBAddField("Pump", "Service", Field("Unitless", "None", "None", 0)));
  ASSERT_TRUE(ledgery->DBAddField("Pump", "Area", Field("Unitless", "None", "None", 0)));
  ASSERT_TRUE(ledgery->DBAddField("Pump", "Size", Field("Length", "m", "mm", 1)));
  ASSERT_TRUE(ledgery->DBAddField("Pump", "Temp", Field("Temperature", "C", "F", 1)));
  ASSERT_TRUE(ledgery->DBAddField("Pump", "Note", Field("Unitless", "None", "None", 0)));
  // The last argument names the Pump field inherited from, so the Pump fields are added first.
  ASSERT_TRUE(ledgery->DBAddField("Valve", "PipeSize", Field("Length", "mm", "mm", 0, "Size")));
  ASSERT_TRUE(ledgery->DBAddField("Valve", "Duty", Field("Unitless", "None", "None", 0, "Service")));
  project->Load(*ledgery);
  UseTagFormat(true);
  Settings(true, true);
  RunQueues();
}

void ComponentsFixture::UseTagFormat(bool on, const std::string& counterFields) {
  // The stored text is tab-separated, with the counter fields in the fourth part. NextCounter
  // spells out the same text for Service, so a change to the layout belongs in both places.
  const std::string format = on ? "[Area]/[Service]-[Counter]\t1\t0\t" + counterFields + "\t<None>,<None>" : "";
  raw->Exec("UPDATE DSInfo SET TagFormat = " + Q(format) + " WHERE DatasheetName = 'Pump'");
  // Marks the cached definition stale; otherwise the library could go on using the format it read
  // earlier.
  ledgery->DatasheetInfos()->Item("Pump")->UpdateDatasheet();
}

void ComponentsFixture::Settings(bool tagsOn, bool reuseTags) {
  // True is stored as -1 and false as 0.
  raw->Exec("UPDATE KSProjectProperties SET IntelligentTagsOn = " + std::string(tagsOn ? "-1" : "0") +
            ", ReuseTags = " + (reuseTags ? "-1" : "0"));
  project->WriteProjectSettings(tagsOn, reuseTags, false);
}

void ComponentsFixture::Component(const std::string& guid, const std::string& service, int counter,
                                  const std::string& size, bool tagOverride) {
  // The tag is put together here, not by the library: service "P" with counter 3 gives "A1/P-3",
  // whether or not a tag format is set.
  const std::string tag = "A1/" + service + "-" + std::to_string(counter);
  raw->Exec("INSERT INTO Pump (_RecordID, _DocumentName, _PageName, _ComponentStatus, _TagOverride, _Counter, "
            "_MultiLineTag, Tag, Service, Area, Size, Note) VALUES (" +
            Q(guid) + ", 'Plant.kxd', 'Page-1', 1, " + (tagOverride ? "-1" : "0") + ", " + std::to_string(counter) +
            ", " + Q(tag) + ", " + Q(tag) + ", " + Q(service) + ", 'A1', " + Q(size) + ", '')");
}

void ComponentsFixture::StoreNextCounter(const std::string& service, int next) {
  nextCounters_.emplace_back(service, next);
}

void ComponentsFixture::Reopen() {
  Close();
  // These inserts must stay between Close and Open: closing writes the library's own counters, and
  // opening reads the table. The key is the service between tabs, "\tP\t" for "P".
  for (const auto& [service, next] : nextCounters_)
    raw->Exec("INSERT INTO KSCombinations VALUES ('Pump', " + Q("\t" + service + "\t") + ", " +
              std::to_string(next) + ")");
  // Emptied so that a second Reopen does not insert the same rows again.
  nextCounters_.clear();
  Restart();
  Open();
  RunQueues();
}

void ComponentsFixture::Clear() {
  // Closing comes first because it writes counters, which would otherwise land in the emptied
  // table.
  Close();
  raw->Exec("DELETE FROM Pump");
  raw->Exec("DELETE FROM KSCombinations");
}

ole::SafeArray ComponentsFixture::Batch(const std::vector<std::vector<std::string>>& entries) {
  ole::SafeArray batch = ole::SafeArray::Matrix(1, static_cast<std::int32_t>(entries.size()), 1, 3);
  // Entries count from 0 and the matrix from 1. An entry needs at least three strings, as the
  // index is not checked.
  for (std::size_t i = 0; i < entries.size(); ++i)
    for (std::size_t j = 0; j < 3; ++j)
      batch.Set(static_cast<std::int32_t>(i) + 1, static_cast<std::int32_t>(j) + 1, entries[i][j]);
  return batch;
}

std::string ComponentsFixture::Stored(const std::string& guid, const std::string& column,
                                      const std::string& table) {
  return raw->Scalar("SELECT " + dao::Sql::QuoteName(column) + " FROM " + dao::Sql::QuoteName(table) +
                     " WHERE _RecordID = " + Q(guid));
}

std::vector<std::string> ComponentsFixture::Tags() {
  std::vector<std::string> tags;
  // Sorted by record ID, so a test can compare the whole list whatever the order of insertion.
  for (const auto& row : raw->Rows("SELECT _RecordID, Tag, _Counter FROM Pump ORDER BY _RecordID"))
    tags.push_back(row[0] + " " + row[1] + " " + row[2]);
  return tags;
}

std::vector<std::string> ComponentsFixture::Combinations() {
  std::vector<std::string> rows;
  for (const auto& row : raw->Rows("SELECT DatasheetName, ValueCombination, NextCounter FROM KSCombinations "
                                   "ORDER BY DatasheetName, ValueCombination"))
    rows.push_back(row[0] + " " + row[1] + " " + row[2]);
  return rows;
}

std::int32_t ComponentsFixture::NextCounter(const std::string& service) {
  CTagExpression tag(ledgery->Context());
  tag.SetDatasheet("Pump");
  tag.SetRunTimeMode(true);
  tag.SetStorageText("[Area]/[Service]-[Counter]\t1\t0\tService\t<None>,<None>");
  // One row holding the values of the tag's fields in the order the format names them, Area and
  // then Service.
  ole::SafeArray row = ole::SafeArray::Matrix(0, 0, 0, 1);
  row.Set(0, 0, "A1");
  row.Set(0, 1, service);
  tag.SetFieldValues(ole::Variant(row));
  // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
  // After a failure the counter is still returned.
  EXPECT_TRUE(ledgery->CalcTagCounterTemp(tag));
  return tag.CounterValue();
}

}  // namespace ledgery::test
