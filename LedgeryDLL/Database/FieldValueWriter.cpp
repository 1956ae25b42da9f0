/*
 * Writes batches of changed field values to component rows and keeps tags, tag counters and
 * inherited values in step with them. GroupBatch makes one entry per component,
 * CheckInternalValues refuses unfit system values, and RemoveUnchangedValues drops what is already
 * stored and turns the rest into stored units, as Write expects them. Outside project info
 * datasheets, Write works out the effect on the tag before the row changes. It then stores all in
 * one UPDATE, prepared in the row snapshot and pending_, or in separate statements in copy mode or
 * where the snapshot cannot serve. Last come the notice and the values for inheriting components.
 */
#include "LedgeryDLL/Database/FieldValueWriter.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>

#include "Automation/Locale.h"
#include "Automation/ScopeGuard.h"
#include "Automation/Text.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CLocNames.h"
#include "Dao/EngineError.h"
#include "LedgeryDLL/Common/IMessages.h"
#include "LedgeryDLL/Common/LedgeryContext.h"
#include "LedgeryDLL/Common/mGlobals.h"
#include "LedgeryDLL/Data/IProjectModel.h"
#include "LedgeryDLL/Data/cDatasheetInfo.h"
#include "LedgeryDLL/Database/DatabaseConnection.h"
#include "LedgeryDLL/Database/IFieldWriteContext.h"
#include "LedgeryDLL/Database/RowSnapshot.h"
#include "LedgeryDLL/Database/TagService.h"
#include "LedgeryDLL/Database/UnitConverter.h"
#include "LedgeryDLL/Database/mDBGlobals.h"
#include "LedgeryDLL/LedgeryStrings.h"

namespace ledgery {
namespace {

constexpr std::string_view kAllChildren = "2";  // KSAssocAllChildren
constexpr std::string_view kNoDatasheet = "None";

// A leading underscore marks a system column such as _Counter. These columns skip unit conversion
// in RemoveUnchangedValues and are the ones CheckInternalValues looks at.
bool IsSystemColumn(std::string_view column) { return !column.empty() && column.front() == '_'; }

bool IsNumber(std::string_view text) { return ole::ParseNumber(text).has_value(); }

constexpr std::size_t kRecordIdLength = 50;  // the GUID column is TEXT(50)

// An optional minus and digits, within 32 bits: what a LONG column holds.
bool IsWholeNumber(std::string_view text) {
  // from_chars takes no leading blank or plus sign, so "-12" passes while "+12", " 12" and "1.5"
  // fail. 2147483648 fails through the error code, as it is one above the 32-bit range.
  std::int32_t number = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, number);
  return !text.empty() && error == std::errc() && at == end;
}

// UTF-8 characters: every byte that does not continue one.
std::size_t CharacterCount(std::string_view text) {
  // Continuation bytes have the form 10xxxxxx, which the mask 0xC0 reduces to 0x80. The two bytes
  // C3 A9 of an accented e therefore count as one character.
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Counts and sizes of the field value procedures are 16-bit.
std::int16_t Count16(std::size_t count) {
  // 32767 is the largest count that passes; 32768 raises an overflow here instead of wrapping to a
  // negative number in the cast.
  if (count > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max()))
    ole::Raise(ole::rt::kOverflow, "cLedgery");
  return static_cast<std::int16_t>(count);
}

// A combination text: a Tab, then each value followed by a Tab.
std::string Combination(const std::vector<std::string>& values) {
  // The Tabs keep value borders apart: "ab", "c" and "a", "bc" would be the same text if simply
  // joined, but differ here. An empty list gives a single Tab.
  std::string text = "\t";
  for (const std::string& value : values) text += value + "\t";
  return text;
}

// The association request for a component: one row (GUID, filter).
ole::Variant MakeAssocRequest(std::string_view guid, std::string_view filter) {
  // The bounds are rows 0 to 0 and columns 0 to 1, so the request is a two-dimensional array even
  // though it holds one component.
  ole::SafeArray request = ole::SafeArray::Matrix(0, 0, 0, 1);
  request.Set(0, 0, ole::Variant(guid));
  request.Set(0, 1, ole::Variant(filter));
  return ole::Variant(std::move(request));
}

// As this does not return, callers may dereference the tag right after the check that leads here.
[[noreturn]] void NoTagInputs(std::string_view guid) {
  ole::Raise(dao::err::kReservedError, "cLedgery",
             "The tag inputs of the component " + std::string(guid) + " could not be read.");
}

}  // namespace

FieldValueWriter::FieldValueWriter(IFieldWriteContext& context, DatabaseConnection& connection,
                                   RowSnapshot& snapshot, TagService& tags,
                                   const UnitConverter& units, LedgeryContext& library)
    : context_(context),
      connection_(connection),
      snapshot_(snapshot),
      tags_(tags),
      units_(units),
      library_(library),
      messages_(library) {}

// --- the batch ----------------------------------------------------------------------

GroupedValues FieldValueWriter::GroupBatch(const ole::SafeArray& batch) {
  // Each batch row holds the GUID, the column and the value at the column indexes 1, 2 and 3; only
  // the row index follows the lower bound of the array. Components keep the order of their first
  // row. The stored flags stay empty, which RemoveUnchangedValues reads as values in display
  // units.
  GroupedValues components;
  const std::int16_t n = Count16(static_cast<std::size_t>(ole::ArrayCount(ole::Variant(batch), 1)));
  if (n == 0) return components;
  // Maps a GUID to its index in components. An index stays good when the vector grows, where a
  // pointer or reference would not. GUIDs that differ only in case are one component, under the
  // spelling met first.
  std::map<std::string, std::size_t, ole::NoCaseLess> byGuid;
  const std::int32_t first = batch.LBound(1);
  for (std::int32_t i = first; i < first + n; ++i) {
    const std::string guid = batch.At(i, 1).ToText();
    // For a GUID already known, emplace changes nothing and returns the existing entry, so the
    // index of the first row is used. For rows A, B, A the indexes are 0, 1, 0.
    const auto [at, added] = byGuid.emplace(guid, components.size());
    if (added) components.push_back(ComponentValues{guid, {}, {}, {}});
    ComponentValues& component = components[at->second];
    const std::string column = batch.At(i, 2).ToText();
    // One UPDATE takes all columns of a component, so a column may be named only once. The
    // comparison ignores case: "Size" and "SIZE" for one component fail the batch.
    for (const std::string& named : component.columns)
      if (ole::EqualsNoCase(named, column))
        ole::Raise(ole::rt::kInvalidCall, "cLedgery",
                   "The column " + column + " is written twice for " + guid + ".");
    component.columns.push_back(column);
    component.values.push_back(batch.At(i, 3).ToText());
  }
  return components;
}

// Raises at the first unfit value and changes nothing in the components. System columns other than
// the four named below pass unchecked, as do ordinary columns.
void FieldValueWriter::CheckInternalValues(const GroupedValues& components) {
  for (const ComponentValues& component : components) {
    for (std::size_t e = 0; e < component.columns.size(); ++e) {
      const std::string& column = component.columns[e];
      if (!IsSystemColumn(column)) continue;
      const std::string& value = component.values[e];
      const char* kind = nullptr;
      if (ole::EqualsNoCase(column, "_Counter") || ole::EqualsNoCase(column, "_ComponentStatus")) {
        if (!IsWholeNumber(value)) kind = "a whole number";
      } else if (ole::EqualsNoCase(column, "_TagOverride")) {
        // The flag may come as a word in any case or as a number, so "true", "-1" and "0" pass,
        // while "yes" and an empty text are refused.
        if (!IsWholeNumber(value) && !ole::EqualsNoCase(value, "True") &&
            !ole::EqualsNoCase(value, "False"))
          kind = "True, False or a whole number";
      } else if (ole::EqualsNoCase(column, "_RecordID")) {
        if (value.empty() || CharacterCount(value) > kRecordIdLength)
          kind = "a text of 1 to 50 characters";
      }
      // A value stored in a column that cannot hold it would fail every
      // later read of the component (its counter, its flag): it is refused.
      if (kind != nullptr)
        ole::Raise(ole::rt::kTypeMismatch, "cLedgery",
                   "The column " + column + " of the component " + component.guid +
                       " does not take the value \"" + value + "\": it takes " + kind + ".");
    }
  }
}

// Compares each value with the stored one, drops the equal ones and converts the others in place.
// It writes nothing itself, so an error here leaves the database as it was, though earlier
// components of the list may already be converted. It must not run twice on the same values: the
// second run would take stored units for display units.
void FieldValueWriter::RemoveUnchangedValues(std::string_view datasheet,
                                             GroupedValues& components) {
  const cFieldsPtr& definitions = context_.DatasheetInfo(datasheet)->colFieldInfo();
  for (ComponentValues& component : components) {
    // The stored values of the component's columns, read before anything is
    // written: a missing row or column fails the whole batch. The row is read
    // whole, as the tag work of the write reads it again.
    std::vector<ole::Variant> storedValues;
    // A column the snapshot does not know ends the loop early. The list is then shorter than the
    // columns, which is the sign for the query below to read them all afresh.
    if (snapshot_.Take(datasheet, component.guid)) {
      for (const std::string& column : component.columns) {
        const ole::Variant* kept = snapshot_.Value(datasheet, component.guid, column);
        if (kept == nullptr) break;
        storedValues.push_back(*kept);
      }
    }
    if (storedValues.size() != component.columns.size()) {
      dao::RecordsetPtr rows = connection_.Query(dao::Sql("SELECT ")
                                                     .Names(component.columns)
                                                     .Add(" FROM ")
                                                     .Name(datasheet)
                                                     .Add(" WHERE _RecordID = ")
                                                     .Value(component.guid));
      // The GUID must select exactly one row; none and several are both refused.
      if (DatabaseConnection::RecordCount(*rows) != 1)
        ole::Raise(dao::err::kNoCurrentRecord, "cLedgery",
                   "The component " + component.guid + " has no row.");
      // Drops the values gathered from the snapshot before the gap, since the query returns all
      // columns again and the list must line up with component.columns.
      storedValues.clear();
      for (std::size_t e = 0; e < component.columns.size(); ++e)
        storedValues.push_back(rows->Fields(static_cast<int>(e)).Value());
    }
    std::vector<bool> keep(component.columns.size(), true);
    for (std::size_t e = 0; e < component.columns.size(); ++e) {
      const std::string& column = component.columns[e];
      std::string& value = component.values[e];
      const ole::Variant& stored = storedValues[e];
      // Null and empty count as no value, so a new value for such a column is kept as a change,
      // even an empty text.
      const bool hasValue = !stored.IsNull() && !stored.IsEmpty();
      const bool inStoredUnit = e < component.stored.size() && component.stored[e];
      // These values are compared as plain text and never converted: system columns have no units,
      // a text such as "n/a" cannot be converted, and a value flagged as stored, as PassOn sends
      // it, already has the right unit.
      if (IsSystemColumn(column) || !IsNumber(value) || inStoredUnit) {
        if (hasValue && stored.ToString() == value) keep[e] = false;
        continue;
      }
      const cFieldInfoPtr field = definitions->Item(column);
      // With different units the comparison is made in the display unit, the one the value came
      // in. Suppose a stored "1500" is shown as "1.5": an incoming "1.5" is dropped, while an
      // incoming "2" is converted and kept.
      if (field->StoredUnit() == field->DisplayUnit()) {
        if (hasValue && stored.ToString() == value) keep[e] = false;
      } else if (hasValue && value == units_.ToDisplayUnit(stored.ToString(), *field)) {
        keep[e] = false;
      } else {
        value = units_.DisplayToStored(value, *field);
      }
    }
    // The values that change close up in place; all are in their stored
    // units now.
    std::size_t left = 0;
    // With keep false, true, true the entries 1 and 2 move to 0 and 1, and left ends at 2. The
    // test left != e avoids moving a string onto itself.
    for (std::size_t e = 0; e < keep.size(); ++e) {
      if (!keep[e]) continue;
      if (left != e) {
        component.columns[left] = std::move(component.columns[e]);
        component.values[left] = std::move(component.values[e]);
      }
      ++left;
    }
    component.columns.resize(left);
    component.values.resize(left);
    // The flags still follow the old positions, so they would no longer match the columns that
    // closed up.
    component.stored.clear();
  }
  // A component without columns would give an UPDATE with nothing to set, and tag work and notices
  // for no change.
  std::erase_if(components, [](const ComponentValues& c) { return c.columns.empty(); });
}

// --- the write ------------------------------------------------------------------------

void FieldValueWriter::Write(std::string_view datasheet, GroupedValues& components, bool copyMode) {
  const cDatasheetInfoPtr info = context_.DatasheetInfo(datasheet);
  if (info->IsProjInfo()) {
    // One component, its values only: no tag, no notice, no cascade.
    if (!components.empty() && !components.front().columns.empty())
      UpdateRow(datasheet, components.front());
    return;
  }
  // A datasheet without a tag expression gets a fresh one, so the code below can dereference the
  // format without a null check.
  CTagExpressionPtr format = info->TagExpression();
  if (!format) format = std::make_shared<CTagExpression>(library_.Ref());
  for (const ComponentValues& component : components)
    WriteComponent(datasheet, *info, format, component, copyMode);
}

// Takes one component through its whole write. The order matters: the tag effect is worked out
// from the row before the change, the notice follows the stored values, and inheriting components
// come last.
void FieldValueWriter::WriteComponent(std::string_view datasheet, cDatasheetInfo& info,
                                      const CTagExpressionPtr& format,
                                      const ComponentValues& component, bool copyMode) {
  const std::string& guid = component.guid;
  // The override flag and the tag inputs come from one read of the row (the
  // one that compared the values, while nothing was written since).
  RowSnapshot::Scope rowRead(snapshot_);
  if (!copyMode) snapshot_.Refresh(datasheet, guid);
  // This must come before the row is written, because GetTagChangeKind compares the tag inputs as
  // they stand with the values about to replace them.
  TagEffect effect = WorkOutTagEffect(datasheet, info, *format, component, copyMode);
  if (!copyMode && CanWriteOnce(datasheet, component, effect)) {
    WriteOnce(datasheet, format, component, effect);
  } else {
    UpdateRow(datasheet, component);
    if (effect.kind == kTypedTag) RegisterTypedTag(datasheet, guid, effect, copyMode);
    if (effect.kind == kNewCounter) TakeNewCounter(datasheet, guid, effect);
    if (effect.kind == kNewCounter || effect.kind == kRecalculate)
      RecalculateTag(datasheet, guid, format, effect, copyMode);
  }
  NotifyComponentDataChanged(library_, datasheet, guid);
  // Values are passed on only outside cascade mode, and the components are asked for only if some
  // written column is a source of inheritance.
  if (!context_.CascadeMode() && AnyInherits(component.columns)) PassOn(datasheet, component);
}

// Decides what the change means for the tag and gathers what the write needs for it. The override
// flag is read before this change reaches the row, so a _TagOverride among the values written does
// not count yet.
FieldValueWriter::TagEffect FieldValueWriter::WorkOutTagEffect(std::string_view datasheet,
                                                               cDatasheetInfo& info,
                                                               const CTagExpression& format,
                                                               const ComponentValues& component,
                                                               bool copyMode) {
  const std::string& guid = component.guid;
  TagEffect effect;
  effect.formatSet = format.TagFormatSet();
  effect.tagOverride = context_.TagOverride(datasheet, guid);
  const bool calculated =
      library_.Project().IntelligentTagsOn() && effect.formatSet && !effect.tagOverride;
  if (copyMode) {
    // A copy's tag is new, or typed as its source's.
    effect.kind = calculated ? kNewCounter : kTypedTag;
    return effect;
  }
  // The row just read mostly gives the inputs; the long way reads them.
  effect.inputsFromSnapshot = context_.TagInputsFromSnapshot(datasheet, guid, effect.tag, nullptr);
  // CanWriteOnce compares this number with the later one to see whether anything was written since
  // the inputs were read.
  effect.inputsAtWrites = connection_.Writes();
  if (!effect.inputsFromSnapshot && !context_.ReadTagInputs(datasheet, guid, effect.tag))
    NoTagInputs(guid);
  // Only a new counter leaves a gap in the old combination, so CloseCounterGap runs for that kind
  // alone. It may hand back a batch for the later components, which is written before the new
  // counter is taken.
  effect.kind = GetTagChangeKind(library_.LocNames().TagFieldName(), component.columns,
                                 component.values, *effect.tag, calculated);
  if (effect.kind == kNewCounter &&
      !tags_.CloseCounterGap(datasheet, guid, *effect.tag, *info.colFieldInfo(),
                             effect.counterBatch, effect.counterBatchPending)) {
    // The component still gets its new counter; the later ones keep theirs.
    messages_.Warn(LoadResString(str::kCounterGap));
    effect.counterBatchPending = false;
  }
  return effect;
}

// A typed tag wins over everything and ends the search. Otherwise, for a calculated tag, a written
// _Counter asks for a recalculation, and a changed member of the tag for a new counter if the
// counter's own fields changed too. Column names are compared with case here.
std::int32_t FieldValueWriter::GetTagChangeKind(std::string_view tagField,
                                                const std::vector<std::string>& columns,
                                                const std::vector<std::string>& values,
                                                const CTagExpression& tag, bool calculated) {
  std::int32_t kind = kNoTagChange;
  const std::vector<std::string>& members = tag.UniqueFieldNames();
  for (const std::string& column : columns) {
    if (column == tagField) {
      kind = kTypedTag;
      break;
    }
    if (!calculated) continue;
    // This overrides a kNewCounter found earlier, and the branch below needs kNoTagChange, so a
    // counter given by the caller is kept whatever the order of the columns.
    if (column == "_Counter") {
      kind = kRecalculate;
    } else if (kind == kNoTagChange &&
               (column == "_MultiLineTag" ||
                std::find(members.begin(), members.end(), column) != members.end())) {
      kind = kNewCounter;
    }
  }
  if (kind != kNewCounter) return kind;
  const std::vector<std::string>& counterFields = tag.CounterFieldNames();
  // No field sets a separate counter range, so the component keeps its counter and only the tag
  // text is worked out again.
  if (counterFields.empty()) return kRecalculate;
  std::vector<std::string> before;
  std::vector<std::string> after;
  // Builds the values of the counter fields before and after the write; a field not written keeps
  // its old value. With the fields at "X" and "1" and the second written as "2", the combinations
  // differ and the component takes a new counter.
  for (const std::string& field : counterFields) {
    before.push_back(tag.GetFieldValue(field));
    const auto written = std::find(columns.begin(), columns.end(), field);
    after.push_back(written == columns.end()
                        ? before.back()
                        : values[static_cast<std::size_t>(written - columns.begin())]);
  }
  return Combination(before) == Combination(after) ? kRecalculate : kNewCounter;
}

// --- the change in one statement -------------------------------------------------------

void FieldValueWriter::PendingRow::Set(std::string_view column, std::string text) {
  // Replaces the text of a column already in the list, so that the UPDATE sets each column once.
  for (auto& [name, value] : set)
    if (ole::EqualsNoCase(name, column)) {
      value = std::move(text);
      return;
    }
  set.emplace_back(std::string(column), std::move(text));
}

// Takes a status into the UPDATE that WriteOnce is preparing, so the row is not written in
// between. False means that no write of this component is pending and the status was not taken.
bool FieldValueWriter::DeferStatus(std::string_view datasheet, std::string_view guid,
                                   std::int32_t status) {
  if (!pending_.active || pending_.datasheet != datasheet ||
      !ole::EqualsNoCase(pending_.guid, guid))
    return false;
  std::erase_if(pending_.set, [](const auto& entry) {
    return ole::EqualsNoCase(entry.first, "_ComponentStatus");
  });
  // The stored value is compared as text, so status 3 equals "3". A column unknown to the
  // snapshot, Null or empty counts as changed.
  const ole::Variant* stored = snapshot_.Value(datasheet, guid, "_ComponentStatus");
  const bool unchanged = stored != nullptr && !stored->IsNull() && !stored->IsEmpty() &&
                         stored->ToString() == std::to_string(status);
  if (!unchanged) pending_.set.emplace_back("_ComponentStatus", std::to_string(status));
  return true;
}

// Tells whether the snapshot can stand in for the row throughout the write. The new values must be
// stageable; if the tag is to be calculated, its inputs must also come from the snapshot.
bool FieldValueWriter::CanWriteOnce(std::string_view datasheet, const ComponentValues& component,
                                    const TagEffect& effect) {
  if (!snapshot_.CanStage(datasheet, component.guid, component.columns)) return false;
  if (effect.kind != kNewCounter && effect.kind != kRecalculate) return true;
  if (effect.inputsFromSnapshot && effect.inputsAtWrites == connection_.Writes()) return true;
  // Something was written since the inputs were read, or they came the long way, so the snapshot
  // is tried again. Only the result counts; the probe is thrown away.
  CTagExpressionPtr probe;
  return context_.TagInputsFromSnapshot(datasheet, component.guid, probe, nullptr);
}

// Stages the new values in the snapshot, does the tag work against it as if the row were written,
// and gathers every resulting column in pending_ for a single UPDATE at the end.
void FieldValueWriter::WriteOnce(std::string_view datasheet, const CTagExpressionPtr&,
                                 const ComponentValues& component, TagEffect& effect) {
  const std::string& guid = component.guid;
  const std::string tagField = library_.LocNames().TagFieldName();
  if (effect.kind == kNewCounter && effect.counterBatchPending) {
    // The later components of the old combination are lowered first; the
    // row is read again after them.
    GroupedValues lowered = GroupBatch(effect.counterBatch);
    context_.WriteNested(datasheet, lowered);
    snapshot_.Refresh(datasheet, guid);
  }
  Texts written;
  for (std::size_t e = 0; e < component.columns.size(); ++e)
    written.emplace_back(component.columns[e], component.values[e]);
  // Staging comes before the tag work, so the tag inputs read below already hold the new values.
  if (!snapshot_.Stage(datasheet, guid, written))
    ole::Raise(dao::err::kReservedError, "cLedgery",
               "The row of the component " + guid + " could not be read.");
  // From here DeferStatus accepts a status for this component. The scope exit clears the pending
  // row on an exception too, so no later status is added to an abandoned write.
  pending_ = PendingRow{true, std::string(datasheet), guid, std::move(written)};
  const ole::ScopeExit endPending([this] { pending_ = PendingRow{}; });

  CTagExpressionPtr& tag = effect.tag;
  if (effect.kind == kTypedTag) {
    // The old tag leaves the register before the new one enters it.
    tags_.Unregister(datasheet, guid);
    const ole::Variant* typedValue = snapshot_.Value(datasheet, guid, tagField);
    const ole::Variant* multiValue = snapshot_.Value(datasheet, guid, "_MultiLineTag", false);
    const std::string typed = typedValue ? typedValue->ToText() : std::string();
    const std::string multiLine = multiValue ? multiValue->ToText() : std::string();
    tags_.Register(datasheet, guid, typed);
    NotifyComponentTagChanged(library_, datasheet, guid, typed, multiLine, effect.formatSet,
                              effect.tagOverride, -1);
    // A multi-line tag written with the typed tag keeps its line breaks;
    // without one, the typed text stands for it.
    if (std::find(component.columns.begin(), component.columns.end(), "_MultiLineTag") ==
        component.columns.end())
      pending_.Set("_MultiLineTag", typed);
  } else if (effect.kind == kNewCounter || effect.kind == kRecalculate) {
    // Replaces the inputs read before the change with those of the staged row, so the counter is
    // taken for the new combination.
    if (!context_.TagInputsFromSnapshot(datasheet, guid, tag, nullptr)) NoTagInputs(guid);
    if (effect.kind == kNewCounter) {
      if (!tags_.TakeCounter(guid, *tag))
        ole::Raise(dao::err::kReservedError, "cLedgery",
                   "No tag counter could be taken for the component " + guid + ".");
      effect.counterTaken = true;
      effect.counter = tag->CounterValue();
      pending_.Set("_Counter", std::to_string(effect.counter));
    }
    // The counter is taken before this call, so the tag text is worked out with the new number.
    tag->CalculateTagNumber();
    const std::string single = tag->SingleLineText();
    const std::string multi = tag->MultiLineText();
    tags_.Unregister(datasheet, guid);
    pending_.Set(tagField, single);
    pending_.Set("_MultiLineTag", multi);
    // The completeness the registration reads sees the tag as it will be.
    (void)snapshot_.Stage(datasheet, guid, {{tagField, single}, {"_MultiLineTag", multi}});
    tags_.Register(datasheet, guid, single);
    NotifyComponentTagChanged(library_, datasheet, guid, single, multi, effect.formatSet,
                              effect.tagOverride, -1);
  }
  // The other components' statuses written meanwhile keep the snapshot; a
  // write of this row would not have.
  if (!snapshot_.Current(datasheet, guid))
    ole::Raise(dao::err::kReservedError, "cLedgery",
               "The row of the component " + guid + " changed while it was written.");
  // The list is moved out before the pending row is reset, which would empty it. After the reset
  // DeferStatus takes no more statuses, as they could not reach this UPDATE.
  const Texts set = std::move(pending_.set);
  pending_ = PendingRow{};
  dao::Sql update("UPDATE ");
  update.Name(datasheet).Add(" SET ");
  for (std::size_t e = 0; e < set.size(); ++e) {
    if (e > 0) update.Add(", ");
    update.Name(set[e].first).Add(" = ").Value(set[e].second);
  }
  update.Add(" WHERE _RecordID = ").Value(guid);
  connection_.Execute(update);
  // Told only after the statement succeeded, so the snapshot does not take over values that were
  // not stored.
  snapshot_.Written(datasheet, guid, set);
}

// Stores the values alone, without any tag work. The component must have at least one column, or
// the SET list would be empty.
void FieldValueWriter::UpdateRow(std::string_view datasheet, const ComponentValues& component) {
  dao::Sql update("UPDATE ");
  update.Name(datasheet).Add(" SET ");
  std::vector<std::pair<std::string, std::string>> written;
  for (std::size_t e = 0; e < component.columns.size(); ++e) {
    if (e > 0) update.Add(", ");
    update.Name(component.columns[e]).Add(" = ").Value(component.values[e]);
    written.emplace_back(component.columns[e], component.values[e]);
  }
  update.Add(" WHERE _RecordID = ").Value(component.guid);
  connection_.Execute(update);
  snapshot_.Written(datasheet, component.guid, written);
}

// Works on the row after UpdateRow has stored the typed tag, and reads it back from there. In copy
// mode no earlier tag is unregistered.
void FieldValueWriter::RegisterTypedTag(std::string_view datasheet, std::string_view guid,
                                        const TagEffect& effect, bool copyMode) {
  if (!copyMode) tags_.Unregister(datasheet, guid);
  const std::string tagField = library_.LocNames().TagFieldName();
  dao::RecordsetPtr row = connection_.Query(dao::Sql("SELECT ")
                                                .Name(tagField)
                                                .Add(", _MultiLineTag FROM ")
                                                .Name(datasheet)
                                                .Add(" WHERE _RecordID = ")
                                                .Value(guid));
  // Both texts stay empty if there is no row; the empty tag is then still registered and
  // announced.
  std::string typed;
  std::string multiLine;
  if (DatabaseConnection::RecordCount(*row) > 0) {
    typed = row->Fields(0).Value().ToText();
    multiLine = row->Fields(1).Value().ToText();
  }
  tags_.Register(datasheet, guid, typed);
  NotifyComponentTagChanged(library_, datasheet, guid, typed, multiLine, effect.formatSet,
                            effect.tagOverride, -1);
  connection_.Execute(dao::Sql("UPDATE ")
                          .Name(datasheet)
                          .Add(" SET _MultiLineTag = ")
                          .Value(typed)
                          .Add(" WHERE _RecordID = ")
                          .Value(guid));
}

// Runs after UpdateRow, so the inputs read here are those of the new combination. The later
// components of the old combination are lowered before the counter is taken.
void FieldValueWriter::TakeNewCounter(std::string_view datasheet, std::string_view guid,
                                      TagEffect& effect) {
  if (effect.counterBatchPending) {
    GroupedValues lowered = GroupBatch(effect.counterBatch);
    context_.WriteNested(datasheet, lowered);
  }
  // The row as written, read once for the tag work that follows.
  snapshot_.Refresh(datasheet, guid);
  if (!context_.ReadTagInputs(datasheet, guid, effect.tag)) NoTagInputs(guid);
  if (!tags_.TakeCounter(guid, *effect.tag))
    ole::Raise(dao::err::kReservedError, "cLedgery",
               "No tag counter could be taken for the component " + std::string(guid) + ".");
  effect.counterTaken = true;
  effect.counter = effect.tag->CounterValue();
}

// Ends the tag work of the separate statements. With a new counter and inputs from the snapshot,
// one UPDATE stores counter and texts. Otherwise a new counter is stored on its own and
// StoreTagNumber does the rest.
void FieldValueWriter::RecalculateTag(std::string_view datasheet, std::string_view guid,
                                      const CTagExpressionPtr& format, TagEffect& effect,
                                      bool copyMode) {
  const std::string tagField = library_.LocNames().TagFieldName();
  CTagExpressionPtr& tag = effect.tag;
  // A new counter and the tag it gives are stored in one statement: the tag
  // is worked out from the inputs just read, with that counter as the stored
  // one.
  const bool worked =
      effect.counterTaken && context_.TagInputsFromSnapshot(datasheet, guid, tag, &effect.counter);
  if (worked) {
    tag->CalculateTagNumber();
  } else if (effect.counterTaken) {
    // The counter must be in the row before the refresh below, so that the tag number is worked
    // out from it.
    tags_.StoreCounter(datasheet, guid, effect.counter);
  }
  if (!copyMode) tags_.Unregister(datasheet, guid);
  if (worked) {
    const std::string single = tag->SingleLineText();
    const std::string multi = tag->MultiLineText();
    connection_.Execute(dao::Sql("UPDATE ")
                            .Name(datasheet)
                            .Add(" SET _Counter = ")
                            .Value(effect.counter)
                            .Add(", ")
                            .Name(tagField)
                            .Add(" = ")
                            .Value(single)
                            .Add(", _MultiLineTag = ")
                            .Value(multi)
                            .Add(" WHERE _RecordID = ")
                            .Value(guid));
    snapshot_.Written(datasheet, guid,
                      {{"_Counter", std::to_string(effect.counter)},
                       {tagField, single},
                       {"_MultiLineTag", multi}});
  } else {
    // Reads the row again, because the statements above may have changed it since the last read.
    snapshot_.Refresh(datasheet, guid);
    context_.StoreTagNumber(tag, datasheet, guid);
    if (tag)
      snapshot_.Written(
          datasheet, guid,
          {{tagField, tag->SingleLineText()}, {"_MultiLineTag", tag->MultiLineText()}});
  }
  // If no tag came back, the datasheet's format stands in, so that the registration and the notice
  // have texts to give.
  if (!tag) tag = format;
  tags_.Register(datasheet, guid, tag->SingleLineText());
  NotifyComponentTagChanged(library_, datasheet, guid, tag->SingleLineText(), tag->MultiLineText(),
                            effect.formatSet, effect.tagOverride, -1);
}

// --- passing values on ------------------------------------------------------------------

std::vector<std::pair<std::string, std::string>> FieldValueWriter::InheritingFields(
    std::string_view datasheet) {
  // Each pair holds the source field first and the inheriting field second, the order in which
  // PassOn takes them apart.
  std::vector<std::pair<std::string, std::string>> fields;
  if (datasheet == kNoDatasheet) return fields;
  dao::RecordsetPtr rows = connection_.Query(
      dao::Sql("SELECT FieldName, InheritedFrom FROM DSFieldInfo WHERE DatasheetName = ")
          .Value(datasheet)
          .Add(" AND InheritedFrom <> ")
          .Value(kNoDatasheet));
  const std::int16_t count = DatabaseConnection::RecordCount(*rows);
  for (std::int16_t i = 0; i < count; ++i, rows->MoveNext()) {
    const std::string source = rows->Fields(1).Value().ToString();
    // A second field of the same source ends the list there.
    for (const auto& entry : fields)
      if (ole::EqualsNoCase(entry.first, source)) return fields;
    fields.emplace_back(source, rows->Fields(0).Value().ToString());
  }
  return fields;
}

bool FieldValueWriter::AnyInherits(const std::vector<std::string>& columns) {
  // The list of sources is kept between calls and read again only when the connection counts a
  // change of the definitions. It covers all datasheets, so a match does not prove that a
  // component inheriting the value exists.
  if (!sourcesKnown_ || sourcesRead_ != connection_.DefinitionChanges()) {
    std::vector<std::string> sources;
    dao::RecordsetPtr rows = connection_.Query(
        dao::Sql("SELECT DISTINCT InheritedFrom FROM DSFieldInfo WHERE InheritedFrom <> ")
            .Value(kNoDatasheet));
    for (; !rows->Eof(); rows->MoveNext()) sources.push_back(rows->Fields(0).Value().ToString());
    // The members change only once the rows are read, so a failing query leaves the cache marked
    // as it was and the next call reads again.
    inheritedSources_ = std::move(sources);
    sourcesRead_ = connection_.DefinitionChanges();
    sourcesKnown_ = true;
  }
  for (const std::string& column : columns)
    for (const std::string& source : inheritedSources_)
      if (ole::EqualsNoCase(source, column)) return true;
  return false;
}

// Sends the written values to the associated components whose fields inherit from the written
// columns, each in a nested write under its own datasheet.
void FieldValueWriter::PassOn(std::string_view datasheet, const ComponentValues& component) {
  corva::CCommandHandler& handler = library_.CommandHandler();
  auto request = std::make_shared<corva::ICommandData>();
  request->SetDataVariant(MakeAssocRequest(component.guid, kAllChildren));
  handler.DoCommand(corva::KSCmd_GetAssociatedShapes, request, corva::KS_DoNow);
  const ole::Variant answer = request->DataVariant();
  // An answer that is not a two-dimensional array means there is nothing to pass on, not an error.
  if (!answer.IsArray() || answer.Array().Dimensions() != 2) return;
  const ole::SafeArray& shapes = answer.Array();
  const std::int32_t rows = ole::ArrayCount(answer, 1);
  const std::int32_t first = shapes.LBound(1);
  const std::int32_t column = shapes.LBound(2);
  const cFieldsPtr& sourceFields = context_.DatasheetInfo(datasheet)->colFieldInfo();

  // Starts one past the lower bound, so the first row of the answer is not taken for a component.
  // Three rows from bound 0 give r = 1 and 2. The GUID is in the first column, the datasheet name
  // in the second.
  for (std::int32_t r = first + 1; r < first + rows; ++r) {
    const std::string guid = shapes.At(r, column).ToText();
    const std::string associated = shapes.At(r, column + 1).ToText();
    const std::vector<std::pair<std::string, std::string>> inheriting =
        InheritingFields(associated);
    if (inheriting.empty()) continue;
    ComponentValues batch{guid, {}, {}, {}};
    for (std::size_t e = 0; e < component.columns.size(); ++e) {
      for (const auto& [source, field] : inheriting) {
        if (!ole::EqualsNoCase(source, component.columns[e])) continue;
        // The value as written is in the source field's stored unit: a field
        // of the same unit type takes it in its own stored unit.
        std::string value = component.values[e];
        bool stored = false;
        const cFieldInfoPtr from = sourceFields->Find(component.columns[e]);
        const cFieldInfoPtr to = context_.DatasheetInfo(associated)->colFieldInfo()->Find(field);
        if (from && to && from->UnitType() == to->UnitType()) {
          // The flag keeps RemoveUnchangedValues from converting the value a second time as if it
          // were in display units. It is set for text as well, which passes unconverted. Without
          // matching unit types the value goes on as it is, with the flag off.
          stored = true;
          if (from->StoredUnit() != to->StoredUnit() && IsNumber(value))
            value = ole::FormatNumber(units_.Convert(*ole::ParseNumber(value), to->UnitType(),
                                                     from->StoredUnit(), to->StoredUnit()));
        }
        batch.columns.push_back(field);
        batch.values.push_back(std::move(value));
        batch.stored.push_back(stored);
      }
    }
    // The component has inheriting fields, but none of them takes a column of this write.
    if (batch.columns.empty()) continue;
    GroupedValues nested{std::move(batch)};
    context_.WriteNested(associated, nested);
  }
}

}  // namespace ledgery
