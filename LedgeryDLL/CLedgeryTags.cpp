// Tag formats, component statuses and the tag counters of CLedgery: the
// stored format of a datasheet, the registry of tags and counters built at
// open and the counters written back at close.
#include "CLedgery.h"
#include "CorvaDLL/CLocNames.h"
#include "Dao/EngineError.h"
#include "Transaction.h"
#include "mGlobals.h"

namespace ledgery {
namespace {

constexpr std::int32_t kGetTagInfoRow = 2557;
constexpr char kKeySeparator = '\x05';

// Blanks at both ends removed; Tabs stay, they frame a value combination.
std::string TrimSpaces(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

bool CLedgery::GetTagFormat(std::string_view datasheet, std::string& tagFormat) {
  try {
    dao::RecordsetPtr rows =
        Query(dao::Sql("SELECT TagFormat FROM DSInfo WHERE DatasheetName = ").Value(datasheet));
    const std::int16_t count = GetRecordCount(*rows);
    if (count > 1) return false;
    // No row: there is no format to read, which is the member's failure.
    if (count == 0) ole::Raise(dao::err::kNoCurrentRecord, "cLedgery::GetTagFormat");
    tagFormat = rows->Fields(0).Value().ToText();
    return true;
  } catch (const ole::AutomationError&) {
    RaiseMemberError(kGetTagInfoRow, "GetTagFormat", datasheet);
  }
}

void CLedgery::SetComponentStatus(std::string_view datasheet, std::string_view guid,
                                  std::int32_t status) {
  Execute(dao::Sql("UPDATE ")
              .Name(datasheet)
              .Add(" SET _ComponentStatus = ")
              .Value(status)
              .Add(" WHERE _RecordID = ")
              .Value(guid));
}

bool CLedgery::RecalcAllTags() {
  // Renumbering goes through the component records (reading each
  // component's tag inputs and writing its new tag), which this object
  // does not hold yet.
  ole::Raise(ole::hr::kNotImpl, "cLedgery::RecalcAllTags", "Renumbering tags is not available.");
}

void CLedgery::InitializeTags() {
  try {
    tagNumbers_ = std::make_shared<cTagNumbers>();
    tagNumbers_->SetInternalUpdatesOnly(true);
    const std::string tagField = LocNames().TagFieldName();
    for (const cDatasheetInfoPtr& info : *datasheetInfos_) {
      if (info->IsProjInfo()) continue;
      const std::string& name = info->DatasheetName();
      dao::RecordsetPtr rows = Query(dao::Sql("SELECT _RecordID, ").Name(tagField).Add(" FROM ").Name(name));
      const std::int16_t count = GetRecordCount(*rows);
      for (std::int16_t i = 0; i < count; ++i, rows->MoveNext())
        tagNumbers_->AssignTagNumber(name, rows->Fields(0).Value().ToString(),
                                     rows->Fields(1).Value().ToText(), -1);
    }
    tagNumbers_->SetInternalUpdatesOnly(false);

    auto counters = std::make_shared<ole::Dictionary>(ole::kTextCompare);
    dao::RecordsetPtr rows =
        Query(dao::Sql("SELECT DatasheetName, ValueCombination, NextCounter FROM KSCombinations"));
    const std::int16_t count = GetRecordCount(*rows);
    for (std::int16_t i = 0; i < count; ++i, rows->MoveNext()) {
      const std::string key = rows->Fields(0).Value().ToText() + kKeySeparator +
                              TrimSpaces(rows->Fields(1).Value().ToText());
      cTagNumbers::MergeCounter(*counters, key, rows->Fields(2).Value().ToInt32());
    }
    tagNumbers_->LoadCounters(counters);
  } catch (const ole::AutomationError& e) {
    LogItem(KSLogTypeError, "Could not InitializeTags from database.", e.Description());
  }
}

// The table is emptied and refilled in one transaction, so a failure keeps
// the counters it held.
void CLedgery::WriteTagCounters() {
  try {
    if (!tagNumbers_) return;
    Transaction transaction(Ws());
    Execute(dao::Sql("DELETE FROM KSCombinations"));
    for (const ole::Dictionary::Entry& entry : *tagNumbers_->CountersDictionary()) {
      const std::string key = entry.key.ToString();
      const std::size_t at = key.find(kKeySeparator);
      const std::string datasheet = key.substr(0, at);
      const std::string combination = at == std::string::npos ? std::string() : key.substr(at + 1);
      Execute(dao::Sql("INSERT INTO KSCombinations (DatasheetName, ValueCombination, NextCounter) VALUES (")
                  .Values(std::vector<ole::Variant>{datasheet, combination, entry.item.ToInt32()})
                  .Add(")"));
    }
    transaction.Commit();
  } catch (const ole::AutomationError& e) {
    LogItem(KSLogTypeError, "Could not write Tag Counters back to database.", e.Description());
  }
}

}  // namespace ledgery
