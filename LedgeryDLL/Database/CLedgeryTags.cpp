// Tag formats, component statuses and the tag counters of CLedgery: the
// stored format of a datasheet, the registry of tags and counters built at
// open and the counters written back at close.
#include "LedgeryDLL/Database/CLedgery.h"
#include "CorvaDLL/CLocNames.h"
#include "Dao/EngineError.h"
#include "LedgeryDLL/Database/DataTransaction.h"
#include "LedgeryDLL/Project/IProjectModel.h"
#include "LedgeryDLL/Database/Transaction.h"
#include "LedgeryDLL/Database/mDBGlobals.h"
#include "LedgeryDLL/mDialogGlobals.h"
#include "LedgeryDLL/mGlobals.h"

namespace ledgery {
namespace {

// Keeps component tags, their counters and the in-memory registry tagNumbers_ in step with the
// database. Tag work starts in ReadTagInputs, which fills a tag expression with field values and
// the stored counter; a new counter then comes from the registry, CalculateTagNumber builds the
// text, and the row and the registry take the result. InitializeTags creates tagNumbers_, so it
// has to run before counters are taken or tags registered. RecalcDatasheetTags follows the whole
// path for the components whose tags are calculated, and WriteTagCounters stores the counters that
// the next InitializeTags loads.
constexpr std::int32_t kGetTagInfoRow = 2557;
constexpr std::int32_t kSetTagInfoRow = 2558;
constexpr std::int32_t kCounterErrorRow = 2579;
// Stands between datasheet name and value combination in a counter key. InitializeTags joins keys
// with it and WriteTagCounters splits them at it, so both must use the same character as the keys
// cTagNumbers takes apart.
constexpr char kKeySeparator = '\x05';

// Blanks at both ends removed; Tabs stay, they frame a value combination.
std::string TrimSpaces(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  // Text of blanks alone, or no text, gives an empty string; without this return, substr would be
  // asked to start at npos and throw.
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

// True with the format when DSInfo has one row for the datasheet. Several rows give false and
// leave tagFormat as it was. An engine error is raised again under this member's name, so callers
// must expect both a false result and an error.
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

bool CLedgery::SetTagFormat(std::string_view datasheet, std::string_view tagFormat) {
  try {
    // The format and the renumbering it causes are stored together.
    DataTransaction transaction(*this);
    Execute(dao::Sql("UPDATE DSInfo SET TagFormat = ")
                .Value(tagFormat)
                .Add(" WHERE DatasheetName = ")
                .Value(datasheet));
    // Comes before the renumbering because RecalcDatasheetTags takes its tag expression from this
    // same datasheet info, not from the DSInfo row just written.
    DatasheetInfo(datasheet)->UpdateDatasheet();
    // A component whose counter cannot be taken ends the renumbering after
    // its warning; the components before it keep their new tags.
    (void)RecalcDatasheetTags(datasheet);
    transaction.Commit();
    return true;
  } catch (const ole::AutomationError&) {
    RaiseMemberError(kSetTagInfoRow, "SetTagFormat", datasheet);
  }
}

bool CLedgery::GetTagOverride(std::string_view datasheet, std::string_view guid, bool& tagOverride) {
  try {
    // The row snapshot answers first and saves a query. A value that is Null or Empty there does
    // not count as an answer; the row itself is then read, and a Null found in it is raised as an
    // error.
    if (const ole::Variant* kept = SnapshotValue(datasheet, guid, "_TagOverride");
        kept != nullptr && !kept->IsNull() && !kept->IsEmpty()) {
      tagOverride = kept->ToBool();
      return true;
    }
    dao::RecordsetPtr rows =
        Query(dao::Sql("SELECT _TagOverride FROM ").Name(datasheet).Add(" WHERE _RecordID = ").Value(guid));
    // No row for the GUID gives false with tagOverride untouched, so a caller that ignores the
    // result works on with the value it set beforehand.
    if (GetRecordCount(*rows) != 1) return false;
    const ole::Variant value = rows->Fields(0).Value();
    if (value.IsNull() || value.IsEmpty())
      ole::Raise(ole::rt::kInvalidUseOfNull, "cLedgery::GetTagOverride");
    tagOverride = value.ToBool();
    return true;
  } catch (const ole::AutomationError&) {
    RaiseMemberError(kGetTagInfoRow, "GetTagOverride", datasheet);
  }
}

bool CLedgery::SetTagOverride(std::string_view datasheet, std::string_view guid, bool tagOverride) {
  try {
    Execute(dao::Sql("UPDATE ")
                .Name(datasheet)
                .Add(" SET _TagOverride = ")
                .Value(tagOverride)
                .Add(" WHERE _RecordID = ")
                .Value(guid));
    return true;
  } catch (const ole::AutomationError&) {
    RaiseMemberError(kSetTagInfoRow, "SetTagOverride", datasheet);
  }
}

// Gives the expression a counter without opening a transaction, passing false for both flags where
// CalcTagCounter passes true. A missing registry or an engine error gives false, and no message is
// shown here.
bool CLedgery::CalcTagCounterTemp(CTagExpression& tag) {
  try {
    if (!tagNumbers_) return false;
    tag.SetCounterValue(tagNumbers_->GetNextCounterValue(tag, false, false));
    return true;
  } catch (const ole::AutomationError&) {
    return false;
  }
}

// A counter taken outside a change of component data is stored at once: the
// component that uses it is written after, so a crash between the two leaves
// a gap in the numbering, never a counter given twice.
bool CLedgery::CalcTagCounter(CTagExpression& tag) {
  try {
    // Without a registry there is no counter to take, and the test stands before the transaction
    // so that none is opened for nothing.
    if (!tagNumbers_) return false;
    DataTransaction transaction(*this);
    tag.SetCounterValue(tagNumbers_->GetNextCounterValue(tag, true, true));
    transaction.Commit();
    return true;
  } catch (const ole::AutomationError&) {
    // The error ends here as a plain false; CalcTagNumber and TakeCounter turn it into the warning
    // that names the component.
    return false;
  }
}

// Fills tag with all that CalculateTagNumber needs: the GUID, the values of the fields in the
// format and the stored counter. The snapshot is tried first, then the database. On false the tag
// may be set but only partly filled, so it must not be used for a tag text.
bool CLedgery::ReadTagInputs(std::string_view datasheet, std::string_view guid, CTagExpressionPtr& tag) {
  if (TagInputsFromSnapshot(datasheet, guid, tag)) return true;
  try {
    tag = DatasheetInfo(datasheet)->TagExpression();
    if (!tag) ole::Raise(ole::rt::kObjectNotSet, "cLedgery::ReadTagInputs");
    tag->SetGUID(guid);
    const std::vector<std::string>& fields = tag->UniqueFieldNames();
    // A format that uses no fields needs no values, so the query is left out and the expression
    // gets just its GUID and counter.
    if (!fields.empty()) {
      ole::SafeArray values;
      if (!GetFieldValues(datasheet, {std::string(guid)}, fields, values)) {
        ShowMessage("Error reading field values from database for shape: " + std::string(guid), vbExclamation);
        return false;
      }
      tag->SetFieldValues(ole::Variant(std::move(values)));
    }
    std::string counter;
    if (!GetFieldValue(datasheet, guid, "_Counter", counter)) {
      ShowMessage("Error reading tag counter value from database for shape: " + std::string(guid),
                  vbExclamation);
      return false;
    }
    // GetFieldValue delivers the counter as text, so it goes through a Variant to become a number:
    // "12" is set as 12. Text that cannot be converted ends in the catch as false.
    tag->SetCounterValue(ole::Variant(counter).ToInt32());
    return true;
  } catch (const ole::AutomationError&) {
    return false;
  }
}

// Works out a new tag in memory: the counter read from the row is replaced by a newly taken one
// before the text is built. Neither _Counter nor the tag field of the row is written here; that is
// left to the caller, while the taken counter is already committed by CalcTagCounter.
bool CLedgery::CalcTagNumber(std::string_view datasheet, std::string_view guid, CTagExpressionPtr& tag) {
  if (!ReadTagInputs(datasheet, guid, tag)) return false;
  if (!CalcTagCounter(*tag)) {
    ShowMessage(LoadResString(kCounterErrorRow) + std::string(guid), vbExclamation);
    return false;
  }
  tag->CalculateTagNumber();
  LogItem(KSLogTypeWaypoint, "Calculating Tag Number - " + tag->SingleLineText(),
          "GUID = " + std::string(guid) + "\r\nDatasheet = " + std::string(datasheet));
  return true;
}

// Takes a new counter for the component and, with store set, writes it to the row. StoreTagNumber
// reads the inputs again, so a caller that goes on to it needs the new counter in the row first;
// otherwise the tag would be built from the old one.
bool CLedgery::TakeCounter(std::string_view datasheet, std::string_view guid, CTagExpression& tag,
                           bool store) {
  if (!CalcTagCounter(tag)) {
    ShowMessage(LoadResString(kCounterErrorRow) + std::string(guid), vbExclamation);
    return false;
  }
  if (store) StoreCounter(datasheet, guid, tag.CounterValue());
  return true;
}

void CLedgery::StoreCounter(std::string_view datasheet, std::string_view guid, std::int32_t counter) {
  Execute(dao::Sql("UPDATE ")
              .Name(datasheet)
              .Add(" SET _Counter = ")
              .Value(counter)
              .Add(" WHERE _RecordID = ")
              .Value(guid));
}

// Reads the inputs afresh, replacing the caller's tag expression, so the stored texts come from
// the counter kept in the row. The single-line and multi-line forms go into one UPDATE and cannot
// drift apart. If the inputs cannot be read, the row stays as it is and no error is raised.
void CLedgery::StoreTagNumber(CTagExpressionPtr& tag, std::string_view datasheet, std::string_view guid) {
  if (!ReadTagInputs(datasheet, guid, tag)) return;
  tag->CalculateTagNumber();
  Execute(dao::Sql("UPDATE ")
              .Name(datasheet)
              .Add(" SET ")
              .Name(LocNames().TagFieldName())
              .Add(" = ")
              .Value(tag->SingleLineText())
              .Add(", _MultiLineTag = ")
              .Value(tag->MultiLineText())
              .Add(" WHERE _RecordID = ")
              .Value(guid));
}

void CLedgery::RegisterTagNumber(std::string_view datasheet, std::string_view guid, std::string_view tag) {
  if (!tagNumbers_) ole::Raise(ole::rt::kObjectNotSet, "cLedgery");
  // The registry answers with the component's status, which is passed straight on to
  // NotifyComponentStatus. Unlike the counter methods, a missing registry is an error here and not
  // a false result.
  const std::int32_t status = tagNumbers_->AssignTagNumber(datasheet, guid, tag, -1);
  NotifyComponentStatus(datasheet, guid, tag, status);
}

void CLedgery::UnregisterTagNumber(std::string_view datasheet, std::string_view guid) {
  if (!tagNumbers_) ole::Raise(ole::rt::kObjectNotSet, "cLedgery");
  // A component that is not registered is skipped, so the call may be repeated or made for a
  // component that never had a tag.
  if (tagNumbers_->IsRegistered(guid)) tagNumbers_->UnassignTagNumber(datasheet, guid);
}

// Prepares the renumbering when a component gives up its counter and tags are reused. With
// counters 3, 4 and 5 in one combination, giving up 3 yields a batch that sets 4 to 3 and 5 to 4.
// The rows are not written here: found tells the caller that batch holds changes to apply. With
// reuse off it returns true and found stays false.
bool CLedgery::CloseCounterGap(std::string_view datasheet, std::string_view guid, ole::SafeArray& batch,
                               bool& found) {
  try {
    found = false;
    if (!ProjectModel().ReuseTags()) return true;
    CTagExpressionPtr tag;
    if (!ReadTagInputs(datasheet, guid, tag)) return false;
    const std::int32_t counter = tag->CounterValue();
    const std::vector<std::string>& counterFields = tag->CounterFieldNames();

    // The later components of the same combination: their counter fields
    // show the same values as this component's (the combination is made of
    // shown values, so a stored value is compared in its shown form).
    dao::Sql query("SELECT _RecordID, _Counter");
    // The counter fields follow _RecordID and _Counter, so field f is read from column f + 2
    // below: the first counter field is column 2.
    for (const std::string& field : counterFields) query.Add(", ").Name(field);
    query.Add(" FROM ").Name(datasheet).Add(" WHERE _RecordID <> ").Value(guid).Add(" AND _Counter > ").Value(counter);
    dao::RecordsetPtr rows = Query(query);
    const std::int16_t count = GetRecordCount(*rows);
    const cFieldsPtr& definitions = DatasheetInfo(datasheet)->colFieldInfo();
    std::vector<std::pair<std::string, std::int32_t>> later;
    for (std::int16_t i = 0; i < count; ++i, rows->MoveNext()) {
      // Starts as true, so a format without counter fields treats the whole datasheet as one
      // combination and each later component moves up.
      bool same = true;
      for (std::size_t f = 0; f < counterFields.size() && same; ++f) {
        const std::string stored = rows->Fields(static_cast<int>(f) + 2).Value().ToText();
        // An empty stored value is compared as it is, since there is no number to convert to the
        // display unit.
        const std::string shown = stored.empty() ? stored : ToDisplayUnit(stored, *definitions->Item(counterFields[f]));
        same = ole::EqualsNoCase(shown, tag->GetFieldValue(counterFields[f]));
      }
      if (same) later.emplace_back(rows->Fields(0).Value().ToString(), rows->Fields(1).Value().ToInt32());
    }
    if (!later.empty()) {
      // The batch counts from 1 and has three columns: GUID, field name and new value as text. A
      // component with counter 5 becomes the row GUID, "_Counter", "4".
      batch = ole::SafeArray::Matrix(1, static_cast<std::int32_t>(later.size()), 1, 3);
      for (std::size_t i = 0; i < later.size(); ++i) {
        const auto row = static_cast<std::int32_t>(i) + 1;
        batch.Set(row, 1, ole::Variant(later[i].first));
        batch.Set(row, 2, ole::Variant("_Counter"));
        batch.Set(row, 3, ole::Variant(std::to_string(later[i].second - 1)));
      }
      found = true;
    }
    // Runs even when no later component was found: if the component held the last counter, no row
    // has to move, but the next number still has to go back.
    tagNumbers_->DecrementNextCounterValue(*tag);
    return true;
  } catch (const ole::AutomationError&) {
    return false;
  }
}

// Gives the components of a datasheet new counters and tags where tags are calculated, and reports
// the texts of the others unchanged. The transaction nests: SetTagFormat and RecalcAllTags already
// hold one, and CalcTagCounter opens another inside. False means at least one component was left
// out; the work done is committed all the same. An error leaves before the commit.
bool CLedgery::RecalcDatasheetTags(std::string_view datasheet) {
  DataTransaction transaction(*this);
  const CTagExpressionPtr format = DatasheetInfo(datasheet)->TagExpression();
  const bool formatSet = format && format->TagFormatSet();
  std::vector<std::string> guids;
  {
    // The GUIDs are collected first and the recordset is let go at the end of this block, so no
    // recordset is open on the datasheet while the loop updates its rows. The new counters are
    // handed out in the order of this list.
    dao::RecordsetPtr rows = Query(dao::Sql("SELECT _RecordID FROM ").Name(datasheet));
    const std::int16_t count = GetRecordCount(*rows);
    for (std::int16_t i = 0; i < count; ++i, rows->MoveNext()) guids.push_back(rows->Fields(0).Value().ToString());
  }
  IProjectModel& project = ProjectModel();
  // Must come before the loop: with reuse on, the numbering begins again, and counters cleared
  // later would be ones just given out.
  if (project.ReuseTags()) TagNumbers()->ClearDatasheetCounters(datasheet);

  bool handledAll = true;
  for (const std::string& guid : guids) {
    bool tagOverride = false;
    (void)GetTagOverride(datasheet, guid, tagOverride);
    // All three conditions have to hold. With a format set and intelligent tags on, a component
    // with its override set still keeps its counter and its registered tag.
    const bool calculated = project.IntelligentTagsOn() && formatSet && !tagOverride;
    CTagExpressionPtr tag;
    // A component whose inputs cannot be read keeps its tag (after the
    // warning); the others are renumbered.
    if (!ReadTagInputs(datasheet, guid, tag)) {
      handledAll = false;
      continue;
    }
    if (calculated) {
      if (!TakeCounter(datasheet, guid, *tag)) {
        handledAll = false;
        break;
      }
      // The old tag leaves the registry before the new one is written and registered, so the
      // component does not hold two. RegisterTagNumber comes last because StoreTagNumber builds
      // the text it registers.
      UnregisterTagNumber(datasheet, guid);
      StoreTagNumber(tag, datasheet, guid);
      RegisterTagNumber(datasheet, guid, tag->SingleLineText());
    } else {
      // Builds the text from the stored inputs just for the notification below; neither the row
      // nor the registry changes.
      tag->CalculateTagNumber();
    }
    NotifyComponentTagChanged(datasheet, guid, tag->SingleLineText(), tag->MultiLineText(), formatSet,
                              tagOverride, -1);
  }
  transaction.Commit();
  return handledAll;
}

bool CLedgery::RecalcAllTags() {
  // The whole project is renumbered in one change.
  DataTransaction transaction(*this);
  for (const std::string& name : ProjectModel().GetDatasheetList()) {
    std::string format;
    // Datasheets without a format are passed over. The result of each renumbering is dropped, so
    // the true returned at the end does not tell whether a component was left out.
    if (GetTagFormat(name, format) && !format.empty()) (void)RecalcDatasheetTags(name);
  }
  transaction.Commit();
  return true;
}

// --- counters stored with the change that takes them ----------------------------

void CLedgery::StoreChangedCounters() {
  if (!tagNumbers_) return;
  for (const std::string& key : tagNumbers_->ChangedCounters()) {
    const std::string datasheet = cTagNumbers::DatasheetOfKey(key);
    const std::string combination = cTagNumbers::CombinationOfKey(key);
    Execute(dao::Sql("DELETE FROM KSCombinations WHERE DatasheetName = ")
                .Value(datasheet)
                .Add(" AND ValueCombination = ")
                .Value(combination));
    std::int32_t next = 0;
    // A key the registry no longer has a counter for stays deleted; the others get one fresh row,
    // so an existing row need not be looked for.
    if (tagNumbers_->NextCounter(key, next))
      Execute(dao::Sql("INSERT INTO KSCombinations (DatasheetName, ValueCombination, NextCounter) VALUES (")
                  .Values(std::vector<ole::Variant>{datasheet, combination, next})
                  .Add(")"));
  }
}

// After a change was rolled back, the registry takes again the tags the
// components have in their rows (none for a row that is gone).
void CLedgery::RestoreRegistrations(
    const std::vector<std::pair<std::string, std::string>>& components) noexcept {
  if (!tagNumbers_) return;
  const std::string tagField = LocNames().TagFieldName();
  for (const auto& [datasheet, guid] : components) {
    try {
      UnregisterTagNumber(datasheet, guid);
      dao::RecordsetPtr rows = Query(
          dao::Sql("SELECT ").Name(tagField).Add(" FROM ").Name(datasheet).Add(" WHERE _RecordID = ").Value(guid));
      // The old registration is already gone here, so a component whose row was removed by the
      // rollback ends up without a tag in the registry.
      if (GetRecordCount(*rows) != 1) continue;
      // The earlier setting is remembered instead of taken as false, so that a registry already in
      // this mode is not switched out of it by the assignment.
      const bool loading = tagNumbers_->InternalUpdatesOnly();
      tagNumbers_->SetInternalUpdatesOnly(true);
      tagNumbers_->AssignTagNumber(datasheet, guid, rows->Fields(0).Value().ToText(), -1);
      tagNumbers_->SetInternalUpdatesOnly(loading);
    } catch (const ole::AutomationError&) {  // the registry keeps what it has for this one
    }
  }
}

// Builds the registry in two passes: first the tag of each component, then the stored counters. An
// error is logged and not raised, so opening can go on with what the registry holds by then.
void CLedgery::InitializeTags() {
  try {
    tagNumbers_ = std::make_shared<cTagNumbers>();
    // Set while the stored tags are read in and taken back after the last datasheet, which sets
    // this loading apart from later assignments.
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
      // Two rows can meet in one key, since trimming and the text comparison of the dictionary
      // ignore outer blanks and letter case: "A " and "a" of one datasheet are the same
      // combination. MergeCounter settles which counter stays.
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
      // Splits at the first separator, so further ones remain in the combination. A key without a
      // separator is taken whole as the datasheet name, with an empty combination.
      const std::size_t at = key.find(kKeySeparator);
      const std::string datasheet = key.substr(0, at);
      const std::string combination = at == std::string::npos ? std::string() : key.substr(at + 1);
      Execute(dao::Sql("INSERT INTO KSCombinations (DatasheetName, ValueCombination, NextCounter) VALUES (")
                  .Values(std::vector<ole::Variant>{datasheet, combination, entry.item.ToInt32()})
                  .Add(")"));
    }
    transaction.Commit();
  } catch (const ole::AutomationError& e) {
    // The failure is logged and goes no further, so it does not stop the caller.
    LogItem(KSLogTypeError, "Could not write Tag Counters back to database.", e.Description());
  }
}

}  // namespace ledgery
