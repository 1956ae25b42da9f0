/*
 * Keeps an in-memory registry of tags and next counters in step with the project database. Load
 * fills the registry from the datasheet rows and from KSCombinations; afterwards counters are
 * taken from the registry inside a DataTransaction, and StoreChangedCounters writes the changed
 * ones back by key. The members share registry_, which is empty until Load or Clear makes one:
 * some return quietly or answer false without it, others raise through RequireRegistry. A counter
 * key joins a datasheet name and a value combination, and is split again wherever a row is
 * written.
 */
#include "LedgeryDLL/Database/TagService.h"

#include "Automation/Dictionary.h"
#include "Automation/Text.h"
#include "CorvaDLL/CLocNames.h"
#include "CorvaDLL/KSEnums.h"
#include "LedgeryDLL/Common/IMessages.h"
#include "LedgeryDLL/Common/LedgeryContext.h"
#include "LedgeryDLL/Common/mGlobals.h"
#include "LedgeryDLL/Data/CTagExpression.h"
#include "LedgeryDLL/Data/IProjectModel.h"
#include "LedgeryDLL/Data/cFields.h"
#include "LedgeryDLL/Database/DataTransaction.h"
#include "LedgeryDLL/Database/DatabaseConnection.h"
#include "LedgeryDLL/Database/IComponentStatus.h"
#include "LedgeryDLL/Database/Transaction.h"
#include "LedgeryDLL/Database/UnitConverter.h"
#include "LedgeryDLL/LedgeryStrings.h"

namespace ledgery {
namespace {

// Load joins the two halves of a counter key with this character, and cTagNumbers splits them
// again, so both sides must agree on it.
constexpr char kKeySeparator = '\x05';

// Blanks at both ends removed; Tabs stay, they frame a value combination.
std::string TrimSpaces(std::string_view text) {
  // Two blanks, Tab, A, Tab, blank gives first = 2 and last = 4, so three characters are kept: the
  // A with both its Tabs.
  const std::size_t first = text.find_first_not_of(' ');
  // Empty or all-blank text has no first character to keep; substr would throw on npos, so this
  // case leaves early.
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

TagService::TagService(DatabaseConnection& connection, const UnitConverter& units,
                       IComponentStatus& statuses, LedgeryContext& context)
    : connection_(connection),
      units_(units),
      statuses_(statuses),
      context_(context),
      messages_(context) {}

// Turns a missing registry into an automation error. CloseCounterGap catches it and answers false;
// the short registry members let it pass to their caller.
cTagNumbers& TagService::RequireRegistry() const {
  if (!registry_) ole::Raise(ole::rt::kObjectNotSet, "cLedgery");
  return *registry_;
}

// --- open and close --------------------------------------------------------------

void TagService::Load(const std::vector<std::string>& datasheets) {
  try {
    // The new registry replaces the former one before any row is read, so a failed load leaves a
    // partly filled registry, not the previous one.
    registry_ = std::make_shared<cTagNumbers>(statuses_, messages_);
    registry_->SetInternalUpdatesOnly(true);
    const std::string tagField = context_.LocNames().TagFieldName();
    for (const std::string& name : datasheets) {
      // Field 0 is the component's GUID and field 1 its stored tag, in the order the loop below
      // reads them.
      dao::RecordsetPtr rows =
          connection_.Query(dao::Sql("SELECT _RecordID, ").Name(tagField).Add(" FROM ").Name(name));
      const std::int16_t count = DatabaseConnection::RecordCount(*rows);
      for (std::int16_t i = 0; i < count; ++i, rows->MoveNext())
        registry_->AssignTagNumber(name, rows->Fields(0).Value().ToString(),
                                   rows->Fields(1).Value().ToText(), -1);
    }
    registry_->SetInternalUpdatesOnly(false);

    // With text comparison, keys that differ only in letter case are one entry, so rows for
    // "Pumps" and "PUMPS" with the same combination share a counter.
    auto counters = std::make_shared<ole::Dictionary>(ole::kTextCompare);
    dao::RecordsetPtr rows = connection_.Query(
        dao::Sql("SELECT DatasheetName, ValueCombination, NextCounter FROM KSCombinations"));
    const std::int16_t count = DatabaseConnection::RecordCount(*rows);
    for (std::int16_t i = 0; i < count; ++i, rows->MoveNext()) {
      const std::string key = rows->Fields(0).Value().ToText() + kKeySeparator +
                              TrimSpaces(rows->Fields(1).Value().ToText());
      // Two rows can arrive at the same key once outer blanks and letter case no longer count, so
      // each counter is merged into the dictionary instead of simply added.
      cTagNumbers::MergeCounter(*counters, key, rows->Fields(2).Value().ToInt32());
    }
    // The counters are handed over only when every row has been read; an error on the way leaves
    // none of them in the registry.
    registry_->LoadCounters(counters);
  } catch (const ole::AutomationError& e) {
    messages_.Log(corva::KSLogTypeError, "Could not InitializeTags from database.",
                  e.Description());
  }
}

void TagService::WriteCounters() {
  try {
    // Without a registry there is nothing to refill the table from, so this must return before the
    // DELETE.
    if (!registry_) return;
    // Any error before Commit leaves this scope uncommitted, and the rollback brings the deleted
    // rows back.
    Transaction transaction(connection_);
    connection_.Execute(dao::Sql("DELETE FROM KSCombinations"));
    for (const ole::Dictionary::Entry& entry : *registry_->CountersDictionary()) {
      const std::string key = entry.key.ToString();
      connection_.Execute(
          dao::Sql(
              "INSERT INTO KSCombinations (DatasheetName, ValueCombination, NextCounter) VALUES (")
              .Values(std::vector<ole::Variant>{cTagNumbers::DatasheetOfKey(key),
                                                cTagNumbers::CombinationOfKey(key),
                                                entry.item.ToInt32()})
              .Add(")"));
    }
    transaction.Commit();
  } catch (const ole::AutomationError& e) {
    messages_.Log(corva::KSLogTypeError, "Could not write Tag Counters back to database.",
                  e.Description());
  }
}

// A pointer obtained earlier from Registry() must not be used after this call, since the registry
// it points to is replaced. KSCombinations itself is not touched here.
void TagService::Clear() { registry_ = std::make_shared<cTagNumbers>(statuses_, messages_); }

// --- counters --------------------------------------------------------------------

bool TagService::CalcTagCounterTemp(CTagExpression& tag) {
  try {
    if (!registry_) return false;
    // The two false arguments ask for the number without taking it, where CalcTagCounter passes
    // true. The expression's own CounterValue is overwritten all the same.
    tag.SetCounterValue(registry_->GetNextCounterValue(tag, false, false));
    return true;
  } catch (const ole::AutomationError&) {
    return false;
  }
}

bool TagService::CalcTagCounter(CTagExpression& tag) {
  try {
    if (!registry_) return false;
    // Opened before the registry is asked, so that the counter taken belongs to this change and is
    // put back if the change fails. Within a change already open it is only a nested part of it.
    DataTransaction transaction(*this);
    // The expression receives its number before the commit, so after an answer of false its
    // CounterValue must not be used.
    tag.SetCounterValue(registry_->GetNextCounterValue(tag, true, true));
    transaction.Commit();
    return true;
  } catch (const ole::AutomationError&) {
    return false;
  }
}

// The number reaches only the expression; writing it to the component's row is a separate step,
// StoreCounter.
bool TagService::TakeCounter(std::string_view guid, CTagExpression& tag) {
  if (CalcTagCounter(tag)) return true;
  messages_.Warn(LoadResString(str::kCounterError) + std::string(guid));
  return false;
}

void TagService::StoreCounter(std::string_view datasheet, std::string_view guid,
                              std::int32_t counter) {
  // Only the component's row changes, and a GUID without a row updates nothing. The combination's
  // next counter is left alone.
  connection_.Execute(dao::Sql("UPDATE ")
                          .Name(datasheet)
                          .Add(" SET _Counter = ")
                          .Value(counter)
                          .Add(" WHERE _RecordID = ")
                          .Value(guid));
}

void TagService::ClearDatasheetCounters(std::string_view datasheet) {
  RequireRegistry().ClearDatasheetCounters(datasheet);
}

// --- the registry ----------------------------------------------------------------

void TagService::Register(std::string_view datasheet, std::string_view guid, std::string_view tag) {
  // The assignment comes first because it yields the status that is then announced.
  const std::int32_t status = RequireRegistry().AssignTagNumber(datasheet, guid, tag, -1);
  statuses_.AnnounceStatus(datasheet, guid, tag, status);
}

std::int32_t TagService::Assign(std::string_view datasheet, std::string_view guid,
                                std::string_view tag, std::int32_t initialStatus) {
  return RequireRegistry().AssignTagNumber(datasheet, guid, tag, initialStatus);
}

void TagService::Unregister(std::string_view datasheet, std::string_view guid) {
  cTagNumbers& registry = RequireRegistry();
  // Asking first lets callers unregister a component without knowing its state, as
  // RestoreRegistrations does for each one it handles.
  if (registry.IsRegistered(guid)) registry.UnassignTagNumber(datasheet, guid);
}

void TagService::MoveToDatasheet(std::string_view guid, std::string_view datasheet) {
  // An unregistered component has no registration to move: false, and nothing to do.
  RequireRegistry().MoveToDatasheet(guid, datasheet);
}

// --- counter gaps ----------------------------------------------------------------

bool TagService::CloseCounterGap(std::string_view datasheet, std::string_view guid,
                                 const CTagExpression& tag, const cFields& fields,
                                 ole::SafeArray& batch, bool& found) {
  try {
    // Reset before any early return, so a caller never sees an old value. The batch is filled only
    // when found becomes true and must not be read otherwise.
    found = false;
    // Without tag reuse gaps are left open: this is success with nothing to do, and it needs no
    // registry.
    if (!context_.Project().ReuseTags()) return true;
    cTagNumbers& registry = RequireRegistry();
    const std::int32_t counter = tag.CounterValue();
    const std::vector<std::string>& counterFields = tag.CounterFieldNames();

    // The later components of the same combination: their counter fields
    // show the same values as this component's (the combination is made of
    // shown values, so a stored value is compared in its shown form).
    dao::Sql query("SELECT _RecordID, _Counter");
    for (const std::string& field : counterFields) query.Add(", ").Name(field);
    query.Add(" FROM ")
        .Name(datasheet)
        .Add(" WHERE _RecordID <> ")
        .Value(guid)
        .Add(" AND _Counter > ")
        .Value(counter);
    // The query narrows the rows by counter only; whether a row belongs to the same combination is
    // decided in the loop.
    dao::RecordsetPtr rows = connection_.Query(query);
    const std::int16_t count = DatabaseConnection::RecordCount(*rows);
    std::vector<std::pair<std::string, std::int32_t>> later;
    for (std::int16_t i = 0; i < count; ++i, rows->MoveNext()) {
      // Without counter fields nothing can differ, so every row with a higher counter counts as
      // the same combination.
      bool same = true;
      for (std::size_t f = 0; f < counterFields.size() && same; ++f) {
        // Fields 0 and 1 are _RecordID and _Counter, so counter field f is found at f + 2.
        const std::string stored = rows->Fields(static_cast<int>(f) + 2).Value().ToText();
        const std::string shown =
            stored.empty() ? stored : units_.ToDisplayUnit(stored, *fields.Item(counterFields[f]));
        same = ole::EqualsNoCase(shown, tag.GetFieldValue(counterFields[f]));
      }
      if (same)
        later.emplace_back(rows->Fields(0).Value().ToString(), rows->Fields(1).Value().ToInt32());
    }
    if (!later.empty()) {
      // Rows and columns count from 1; each row holds a GUID, the column name and the new value as
      // text. Nothing is written to the datasheet here, that is left to the caller.
      batch = ole::SafeArray::Matrix(1, static_cast<std::int32_t>(later.size()), 1, 3);
      for (std::size_t i = 0; i < later.size(); ++i) {
        const auto row = static_cast<std::int32_t>(i) + 1;
        batch.Set(row, 1, ole::Variant(later[i].first));
        batch.Set(row, 2, ole::Variant("_Counter"));
        // When the component with counter 3 leaves a combination numbered 1 to 5, the batch turns
        // 4 into 3 and 5 into 4.
        batch.Set(row, 3, ole::Variant(std::to_string(later[i].second - 1)));
      }
      found = true;
    }
    // Needed even without later components: if 5 was the last number, the next counter goes from 6
    // back to 5. It comes after the query, so a failed read does not lower it.
    registry.DecrementNextCounterValue(tag);
    return true;
  } catch (const ole::AutomationError&) {
    return false;
  }
}

// --- the journal of the change in progress ---------------------------------------

void TagService::StoreChangedCounters() {
  if (!registry_) return;
  for (const std::string& key : registry_->ChangedCounters()) {
    const std::string datasheet = cTagNumbers::DatasheetOfKey(key);
    const std::string combination = cTagNumbers::CombinationOfKey(key);
    std::int32_t next = 0;
    // A changed key that no longer has a counter was removed from the registry, so its stored row
    // goes too.
    if (!registry_->NextCounter(key, next)) {
      connection_.Execute(dao::Sql("DELETE FROM KSCombinations WHERE DatasheetName = ")
                              .Value(datasheet)
                              .Add(" AND ValueCombination = ")
                              .Value(combination));
      continue;
    }
    // A combination has one row: it is written in place, and made the first
    // time the combination is used.
    connection_.Execute(dao::Sql("UPDATE KSCombinations SET NextCounter = ")
                            .Value(next)
                            .Add(" WHERE DatasheetName = ")
                            .Value(datasheet)
                            .Add(" AND ValueCombination = ")
                            .Value(combination));
    // Zero rows affected means the combination has no row yet. The count belongs to the last
    // statement, so nothing may be executed between the UPDATE and this test.
    if (connection_.Db().RecordsAffected() == 0)
      connection_.Execute(
          dao::Sql(
              "INSERT INTO KSCombinations (DatasheetName, ValueCombination, NextCounter) VALUES (")
              .Values(std::vector<ole::Variant>{datasheet, combination, next})
              .Add(")"));
  }
}

void TagService::RestoreRegistrations(
    const std::vector<std::pair<std::string, std::string>>& components) noexcept {
  if (!registry_) return;
  try {
    const std::string tagField = context_.LocNames().TagFieldName();
    // Each component has its own try, so one that cannot be read does not keep the others from
    // being restored.
    for (const auto& [datasheet, guid] : components) {
      try {
        // The registration goes before the row is looked up, so a component whose row has vanished
        // ends with none.
        Unregister(datasheet, guid);
        dao::RecordsetPtr rows = connection_.Query(dao::Sql("SELECT ")
                                                       .Name(tagField)
                                                       .Add(" FROM ")
                                                       .Name(datasheet)
                                                       .Add(" WHERE _RecordID = ")
                                                       .Value(guid));
        if (DatabaseConnection::RecordCount(*rows) != 1) continue;
        // The former setting is remembered instead of assumed false, because a restore may happen
        // while the flag is already on.
        const bool loading = registry_->InternalUpdatesOnly();
        registry_->SetInternalUpdatesOnly(true);
        registry_->AssignTagNumber(datasheet, guid, rows->Fields(0).Value().ToText(), -1);
        registry_->SetInternalUpdatesOnly(loading);
      } catch (const ole::AutomationError&) {  // the registry keeps what it has for this one
      }
    }
  } catch (const ole::AutomationError&) {  // no tag column name: the registry keeps what it has
  }
}

}  // namespace ledgery
