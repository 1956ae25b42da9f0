// Field values of CLedgery: reading component values in display or raw
// form, and the write engine behind SetFieldValues, which updates the rows,
// works out what a change does to each component's tag, announces it and
// passes inherited values on to the associated components.
#include <cmath>
#include <limits>
#include <map>

#include "Automation/Locale.h"
#include "Automation/Text.h"
#include "LedgeryDLL/Database/CLedgery.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CLocNames.h"
#include "Dao/EngineError.h"
#include "LedgeryDLL/Database/DataTransaction.h"
#include "LedgeryDLL/Project/IProjectModel.h"
#include "LedgeryDLL/Database/mDBGlobals.h"
#include "LedgeryDLL/mDialogGlobals.h"
#include "LedgeryDLL/mGlobals.h"

namespace ledgery {
namespace {

// The first three go to RaiseMemberError with the name of the failing method; kCounterGapRow is
// loaded as the text of a warning.
constexpr std::int32_t kGetFieldValueRow = 2535;
constexpr std::int32_t kGetFieldValuesRow = 2536;
constexpr std::int32_t kSetFieldValuesRow = 2537;
constexpr std::int32_t kCounterGapRow = 2574;
constexpr std::string_view kAllChildren = "2";  // KSAssocAllChildren
// Stands both for a shape without a datasheet and, in DSFieldInfo.InheritedFrom, for a field that
// inherits nothing.
constexpr std::string_view kNoDatasheet = "None";

// What a write means for the component's tag: the tag itself was written, the tag is worked out
// again with its present counter, it needs another counter first, or it stays as it is.
enum TagChange : std::int32_t { kTypedTag = 1, kRecalculate = 2, kNewCounter = 3, kNoTagChange = 4 };

// A leading underscore marks columns such as _Counter or _RecordID. The value methods use this
// test to keep them away from field definitions and unit conversion.
bool IsSystemColumn(std::string_view column) { return !column.empty() && column.front() == '_'; }

bool IsNumber(std::string_view text) { return ole::ParseNumber(text).has_value(); }

// Counts and sizes of the field value procedures are 16-bit.
std::int16_t Count16(std::size_t count) {
  // 32767 is the largest count that passes; 32768 raises an overflow error instead of turning
  // negative in the cast.
  if (count > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max()))
    ole::Raise(ole::rt::kOverflow, "cLedgery");
  return static_cast<std::int16_t>(count);
}

// A combination text: a Tab, then each value followed by a Tab.
std::string Combination(const std::vector<std::string>& values) {
  // The Tab after each value keeps lists apart that would otherwise join to the same text:
  // "1","12" and "11","2" both read 112 without it. An empty list gives a single Tab.
  std::string text = "\t";
  for (const std::string& value : values) text += value + "\t";
  return text;
}

}  // namespace

// --- reading --------------------------------------------------------------------

bool CLedgery::GetFieldValue(std::string_view datasheet, std::string_view guid,
                             std::string_view fieldName, std::string& value) {
  try {
    // A component without a row counts as an empty value and success, while GetFieldValues treats
    // the same case as a failure.
    dao::RecordsetPtr rows =
        Query(dao::Sql("SELECT ").Name(fieldName).Add(" FROM ").Name(datasheet).Add(" WHERE _RecordID = ").Value(guid));
    const std::int16_t count = GetRecordCount(*rows);
    if (count == 0) {
      value.clear();
      return true;
    }
    // Two rows under one record id leave no way to choose, so the value is not touched.
    if (count > 1) return false;
    const ole::Variant stored = rows->Fields(0).Value();
    if (IsSystemColumn(fieldName)) {
      value = stored.ToString();  // a system column without a value fails the read
      return true;
    }
    currentDatasheet_ = DatasheetInfo(datasheet);
    const cFieldInfoPtr field = currentDatasheet_->colFieldInfo()->Item(fieldName);
    // A column without a value gives empty text and skips the conversion.
    value = stored.IsNull() || stored.IsEmpty() ? std::string() : ToDisplayUnit(stored.ToText(), *field);
    return true;
  } catch (const ole::AutomationError&) {
    RaiseMemberError(kGetFieldValueRow, "GetFieldValue",
                     std::string(datasheet) + ", " + std::string(guid) + ", " + std::string(fieldName), "");
  }
}

bool CLedgery::GetFieldValues(std::string_view datasheet, const std::vector<std::string>& guids,
                              const std::vector<std::string>& fieldNames, ole::SafeArray& values) {
  try {
    // The result is a matrix with one row per guid and one column per field name, each value in
    // its display unit. An empty list on either side returns false before the matrix is made.
    const std::int16_t g = Count16(guids.size());
    const std::int16_t f = Count16(fieldNames.size());
    if (g == 0 || f == 0) return false;
    values = ole::SafeArray::Matrix(0, g - 1, 0, f - 1, ole::vtString);
    currentDatasheet_ = DatasheetInfo(datasheet);
    const cFieldsPtr& definitions = currentDatasheet_->colFieldInfo();
    std::vector<cFieldInfoPtr> fields;  // looked up once a row is read
    for (std::int16_t i = 0; i < g; ++i) {
      dao::RecordsetPtr rows = Query(dao::Sql("SELECT ")
                                         .Names(fieldNames)
                                         .Add(" FROM ")
                                         .Name(datasheet)
                                         .Add(" WHERE _RecordID = ")
                                         .Value(guids[static_cast<std::size_t>(i)]));
      // Every guid must have exactly one row. The matrix is filled as the rows are read, so after
      // a false result its contents must not be used.
      if (GetRecordCount(*rows) != 1) return false;
      // The definitions depend on the datasheet and not on the component, so the first row's
      // lookup serves all the others.
      if (fields.empty())
        for (const std::string& name : fieldNames) fields.push_back(definitions->Item(name));
      for (std::int16_t j = 0; j < f; ++j)
        values.Set(i, j, ToDisplayUnit(rows->Fields(j).Value().ToText(), *fields[static_cast<std::size_t>(j)]));
    }
    return true;
  } catch (const ole::AutomationError&) {
    RaiseMemberError(kGetFieldValuesRow, "GetFieldValues", datasheet);
  }
}

bool CLedgery::GetDBValuesList(std::string_view datasheet, std::string_view docName,
                               std::string_view pageName, const std::vector<std::string>& fieldNames,
                               ole::SafeArray& values) {
  try {
    dao::Sql query("SELECT * FROM ");
    query.Name(datasheet);
    // "*" stands for all documents or all pages. The page is looked at only when a document is
    // named, so "*" for the document with a page name still lists every row.
    if (docName != "*") {
      query.Add(" WHERE _DocumentName = ").Value(ProjectModel().RelativeName(docName));
      if (pageName != "*") query.Add(" AND _PageName = ").Value(pageName);
    }
    // The record id settles the order of rows that share a tag, so repeated calls list them alike.
    query.Add(" ORDER BY ").Name(LocNames().TagFieldName()).Add(", _RecordID");
    dao::RecordsetPtr rows = Query(query);
    const std::int16_t r = GetRecordCount(*rows);
    const std::int16_t f = Count16(fieldNames.size());
    if (r == 0 || f == 0) return false;

    // The position of each named column; a name the table lacks gives "".
    std::vector<int> positions;
    // The query selects all columns, so positions in the table have nothing to do with the order
    // of the names asked for and are found by name, ignoring case.
    dao::Fields& columns = rows->Fields();
    for (const std::string& name : fieldNames) {
      int position = -1;
      for (int c = 0; c < columns.Count() && position < 0; ++c)
        if (ole::EqualsNoCase(columns.Item(c).Name(), name)) position = c;
      positions.push_back(position);
    }
    values = ole::SafeArray::Matrix(0, r - 1, 0, f - 1, ole::vtString);
    for (std::int16_t i = 0; i < r; ++i, rows->MoveNext())
      for (std::int16_t j = 0; j < f; ++j) {
        const int position = positions[static_cast<std::size_t>(j)];
        // The text is passed on as stored, with no conversion to the display unit, unlike in
        // GetFieldValues.
        values.Set(i, j, position < 0 ? std::string() : rows->Fields(position).Value().ToText());
      }
    return true;
  } catch (const ole::AutomationError&) {
    RaiseMemberError(kGetFieldValuesRow, "GetDBValuesList", datasheet);
  }
}

// --- unit conversion --------------------------------------------------------------

std::string CLedgery::DisplayToStored(std::string_view value, const cFieldInfo& field) {
  // Text that is not a number, or a field whose two units are equal, comes back exactly as typed,
  // so "12.50" is not reformatted without need.
  const std::optional<double> number = ole::ParseNumber(value);
  if (!number || field.StoredUnit() == field.DisplayUnit()) return std::string(value);
  return ole::FormatNumber(ConvertUnits(*number, field.UnitType(), field.DisplayUnit(), field.StoredUnit()));
}

// --- writing ------------------------------------------------------------------------

CLedgery::GroupedValues CLedgery::GroupBatch(const ole::SafeArray& batch) const {
  // The batch has one value per row, with guid, column and value in columns 1 to 3. Rows of one
  // component need not be adjacent: (g1, A), (g2, A), (g1, B) becomes g1 with A and B, then g2
  // with A, in order of first appearance.
  GroupedValues components;
  const std::int16_t n = Count16(static_cast<std::size_t>(ole::ArrayCount(ole::Variant(batch), 1)));
  if (n == 0) return components;
  // Maps a guid to its index in components. An index stays valid when the vector grows, which a
  // pointer or reference would not. Guids that differ only in case are one component.
  std::map<std::string, std::size_t, ole::NoCaseLess> byGuid;
  // The row bound is taken from the array, so the rows may start at any number; only the column
  // positions are fixed.
  const std::int32_t first = batch.LBound(1);
  for (std::int32_t i = first; i < first + n; ++i) {
    const std::string guid = batch.At(i, 1).ToText();
    // For a new guid the index entered is the present size, which is where the push_back on the
    // next line puts it. For a known guid, emplace changes nothing and returns the earlier index.
    const auto [at, added] = byGuid.emplace(guid, components.size());
    if (added) components.push_back(ComponentValues{guid, {}, {}, {}});
    ComponentValues& component = components[at->second];
    const std::string column = batch.At(i, 2).ToText();
    // All columns of a component end up in one UPDATE, where a column set twice would have no
    // clear value.
    for (const std::string& named : component.columns)
      if (ole::EqualsNoCase(named, column))
        ole::Raise(ole::rt::kInvalidCall, "cLedgery",
                   "The column " + column + " is written twice for " + guid + ".");
    component.columns.push_back(column);
    component.values.push_back(batch.At(i, 3).ToText());
  }
  return components;
}

// Drops values equal to the stored ones and converts the rest from display to stored units. It
// must run once, before WriteFieldValues, which writes the values as they stand. A database error
// gives false, and the caller must then discard the batch, as part of it may be converted already.
bool CLedgery::RemoveUnchangedValues(std::string_view datasheet, GroupedValues& components) {
  try {
    currentDatasheet_ = DatasheetInfo(datasheet);
    const cFieldsPtr& definitions = currentDatasheet_->colFieldInfo();
    for (ComponentValues& component : components) {
      // The stored values of the component's columns, read before anything
      // is written: a missing row or column fails the whole batch. The row is
      // read whole, as the tag work of the write reads it again.
      std::vector<ole::Variant> storedValues;
      if (SnapshotRow(datasheet, component.guid)) {
        for (const std::string& column : component.columns) {
          const ole::Variant* kept = SnapshotValue(datasheet, component.guid, column);
          // One column missing from the snapshot ends the search, and the shorter list makes the
          // test below read all the columns from the table instead.
          if (kept == nullptr) break;
          storedValues.push_back(*kept);
        }
      }
      if (storedValues.size() != component.columns.size()) {
        dao::RecordsetPtr rows = Query(dao::Sql("SELECT ")
                                           .Names(component.columns)
                                           .Add(" FROM ")
                                           .Name(datasheet)
                                           .Add(" WHERE _RecordID = ")
                                           .Value(component.guid));
        if (GetRecordCount(*rows) != 1)
          ole::Raise(dao::err::kNoCurrentRecord, "cLedgery", "The component " + component.guid + " has no row.");
        // Clears what the snapshot gave, so that entry e again belongs to column e.
        storedValues.clear();
        for (std::size_t e = 0; e < component.columns.size(); ++e)
          storedValues.push_back(rows->Fields(static_cast<int>(e)).Value());
      }
      std::vector<bool> keep(component.columns.size(), true);
      for (std::size_t e = 0; e < component.columns.size(); ++e) {
        const std::string& column = component.columns[e];
        std::string& value = component.values[e];
        const ole::Variant& stored = storedValues[e];
        // NULL differs from every text, the empty one included, so writing "" over NULL is kept as
        // a change.
        const bool hasValue = !stored.IsNull() && !stored.IsEmpty();
        // The stored list is empty for batches from GroupBatch, hence the bounds check; a missing
        // flag means that the value is in the display unit. PassOnValues sets the flags for values
        // it has already converted.
        const bool inStoredUnit = e < component.stored.size() && component.stored[e];
        // System columns, text and values already in the stored unit are compared as plain text
        // and never converted.
        if (IsSystemColumn(column) || !IsNumber(value) || inStoredUnit) {
          if (hasValue && stored.ToString() == value) keep[e] = false;
          continue;
        }
        // The comparison is made in the display unit, as the user saw the value. With a field
        // stored in mm and shown in m, a stored 2500 matches a typed "2.5" and is dropped, while
        // "3" is converted to 3000 and kept. Comparing converted numbers instead could report
        // changes that are only rounding.
        const cFieldInfoPtr field = definitions->Item(column);
        if (field->StoredUnit() == field->DisplayUnit()) {
          if (hasValue && stored.ToString() == value) keep[e] = false;
        } else if (hasValue && value == ToDisplayUnit(stored.ToString(), *field)) {
          keep[e] = false;
        } else {
          value = DisplayToStored(value, *field);
        }
      }
      // The flags are not carried over, because from here on the values are as they will be
      // stored. A second pass over the result would convert them again.
      ComponentValues left{component.guid, {}, {}, {}};
      for (std::size_t e = 0; e < keep.size(); ++e) {
        if (!keep[e]) continue;
        left.columns.push_back(std::move(component.columns[e]));
        left.values.push_back(std::move(component.values[e]));
      }
      component = std::move(left);
    }
    // A component with nothing left to write gets no UPDATE, no tag work and no notice, and
    // UpdateRow can rely on at least one column.
    std::erase_if(components, [](const ComponentValues& c) { return c.columns.empty(); });
    return true;
  } catch (const ole::AutomationError&) {
    return false;
  }
}

std::int32_t CLedgery::GetTagChangeKind(const std::vector<std::string>& columns,
                                        const std::vector<std::string>& values, const CTagExpression& tag,
                                        bool calculated) const {
  // The tag column outranks everything, then _Counter, then the fields the tag is made of. The tag
  // passed in must hold the values from before the write, as they are compared with the new ones
  // below.
  std::int32_t kind = kNoTagChange;
  const std::string tagField = LocNames().TagFieldName();
  const std::vector<std::string>& members = tag.UniqueFieldNames();
  for (const std::string& column : columns) {
    if (column == tagField) {
      kind = kTypedTag;
      break;
    }
    // Without a calculated tag only a typed tag matters; the other columns can't change it.
    if (!calculated) continue;
    // A written counter is kept and only the tag is worked out again. It wins in either order: it
    // replaces an earlier kNewCounter, and the test below lets no later column replace it.
    if (column == "_Counter") {
      kind = kRecalculate;
    } else if (kind == kNoTagChange &&
               (column == "_MultiLineTag" || std::find(members.begin(), members.end(), column) != members.end())) {
      kind = kNewCounter;
    }
  }
  if (kind != kNewCounter) return kind;
  const std::vector<std::string>& counterFields = tag.CounterFieldNames();
  // With no counter fields, no field change can call for another counter.
  if (counterFields.empty()) return kRecalculate;
  std::vector<std::string> before;
  std::vector<std::string> after;
  // Builds the counter fields' combination before and after the write, with the old value standing
  // for fields not written. If Area is the only counter field, changing it from 10 to 20 asks for
  // a new counter, whereas changing another tag field leaves both texts equal and only
  // recalculates.
  for (const std::string& field : counterFields) {
    before.push_back(tag.GetFieldValue(field));
    const auto written = std::find(columns.begin(), columns.end(), field);
    after.push_back(written == columns.end() ? before.back()
                                             : values[static_cast<std::size_t>(written - columns.begin())]);
  }
  return Combination(before) == Combination(after) ? kRecalculate : kNewCounter;
}

ole::Variant CLedgery::MakeAssocRequest(std::string_view guid, std::string_view filter) {
  // The request is one row of two columns: the guid, then the filter that selects the associated
  // shapes.
  ole::SafeArray request = ole::SafeArray::Matrix(0, 0, 0, 1);
  request.Set(0, 0, ole::Variant(guid));
  request.Set(0, 1, ole::Variant(filter));
  return ole::Variant(std::move(request));
}

void CLedgery::UpdateRow(std::string_view datasheet, const ComponentValues& component) {
  // One statement sets all the columns, so the component's values change together. The component
  // must have at least one column, or the SET list would be empty.
  dao::Sql update("UPDATE ");
  update.Name(datasheet).Add(" SET ");
  for (std::size_t e = 0; e < component.columns.size(); ++e) {
    if (e > 0) update.Add(", ");
    update.Name(component.columns[e]).Add(" = ").Value(component.values[e]);
  }
  update.Add(" WHERE _RecordID = ").Value(component.guid);
  Execute(update);
}

// Each component is handled in a fixed order: judge the tag change from the old row, write the
// values, bring tag and counter up to date, send the notices, pass values on. Values must already
// be in stored units. A false result leaves earlier components written, so the caller has to undo
// them through its transaction.
bool CLedgery::WriteFieldValues(std::string_view datasheet, GroupedValues& components, bool copyMode) {
  try {
    const cDatasheetInfoPtr info = DatasheetInfo(datasheet);
    currentDatasheet_ = info;
    if (info->IsProjInfo()) {
      // One component, its values only: no tag, no notice, no cascade.
      if (!components.empty() && !components.front().columns.empty()) UpdateRow(datasheet, components.front());
      return true;
    }
    CTagExpressionPtr format = info->TagExpression();
    if (!format) format = std::make_shared<CTagExpression>();
    const bool formatSet = format->TagFormatSet();
    const std::string tagField = LocNames().TagFieldName();

    for (ComponentValues& component : components) {
      const std::string& guid = component.guid;
      // The override flag and the tag inputs come from one read of the row
      // (the one that compared the values, while nothing was written since).
      SnapshotScope rowRead(*this);
      if (!copyMode && !SnapshotCurrent(datasheet, guid)) (void)SnapshotRow(datasheet, guid);
      // Stays false if the flag can't be read, as the result of the call is ignored.
      bool tagOverride = false;
      (void)GetTagOverride(datasheet, guid, tagOverride);
      // The tag is calculated only with intelligent tags on, a tag format set and no override on
      // this component.
      const bool calculated = ProjectModel().IntelligentTagsOn() && formatSet && !tagOverride;

      std::int32_t kind = kNoTagChange;
      ole::SafeArray counterBatch;
      bool counterBatchPending = false;
      CTagExpressionPtr tag;
      if (copyMode) {
        // In copy mode the written columns aren't examined: a calculated tag takes a counter of
        // its own, any other tag is taken as typed. The old tag isn't unregistered further down
        // either.
        kind = calculated ? kNewCounter : kTypedTag;
      } else {
        // This has to precede UpdateRow, because afterwards the old values that GetTagChangeKind
        // compares are gone.
        if (!ReadTagInputs(datasheet, guid, tag)) return false;
        kind = GetTagChangeKind(component.columns, component.values, *tag, calculated);
        // The gap is dealt with while the row still holds its old values. CloseCounterGap only
        // hands back a batch here, which is written after the component's own row. A failure shows
        // a warning and drops the batch, but the write itself goes on.
        if (kind == kNewCounter && !CloseCounterGap(datasheet, guid, counterBatch, counterBatchPending)) {
          ShowMessage(LoadResString(kCounterGapRow), vbExclamation);
          counterBatchPending = false;
        }
      }

      UpdateRow(datasheet, component);
      {
        // The snapshot takes over the new values, so that later steps don't work with the row as
        // it was before the UPDATE.
        std::vector<std::pair<std::string, std::string>> written;
        for (std::size_t e = 0; e < component.columns.size(); ++e)
          written.emplace_back(component.columns[e], component.values[e]);
        SnapshotWritten(datasheet, guid, written);
      }

      if (kind == kTypedTag) {
        // The old tag is taken off the register before the new one goes on, so the component isn't
        // registered under both.
        if (!copyMode) UnregisterTagNumber(datasheet, guid);
        // The tag is read back from the row after the write, which also covers copy mode, where
        // the tag may not be among the written columns.
        dao::RecordsetPtr row = Query(dao::Sql("SELECT ")
                                          .Name(tagField)
                                          .Add(", _MultiLineTag FROM ")
                                          .Name(datasheet)
                                          .Add(" WHERE _RecordID = ")
                                          .Value(guid));
        std::string typed;
        std::string multiLine;
        if (GetRecordCount(*row) > 0) {
          typed = row->Fields(0).Value().ToText();
          multiLine = row->Fields(1).Value().ToText();
        }
        RegisterTagNumber(datasheet, guid, typed);
        NotifyComponentTagChanged(datasheet, guid, typed, multiLine, formatSet, tagOverride, -1);
        // A typed tag has no separate multi-line form, so the same text goes into both columns.
        Execute(dao::Sql("UPDATE ")
                    .Name(datasheet)
                    .Add(" SET _MultiLineTag = ")
                    .Value(typed)
                    .Add(" WHERE _RecordID = ")
                    .Value(guid));
      }
      // The row as written, read once for the tag work that follows.
      const auto readRow = [&] {
        if (!SnapshotCurrent(datasheet, guid)) (void)SnapshotRow(datasheet, guid);
      };
      bool counterTaken = false;
      std::int32_t counter = 0;
      if (kind == kNewCounter) {
        // This calls back into the full write path for other values, so the row is read again
        // before its inputs are used.
        if (counterBatchPending && !SetFieldValues(datasheet, counterBatch)) return false;
        readRow();
        // The tag read earlier holds the values from before the write; the counter has to be taken
        // for the new ones.
        if (!ReadTagInputs(datasheet, guid, tag)) return false;
        if (!TakeCounter(datasheet, guid, *tag, false)) return false;
        counterTaken = true;
        counter = tag->CounterValue();
      }
      if (kind == kNewCounter || kind == kRecalculate) {
        // A new counter and the tag it gives are stored in one statement:
        // the tag is worked out from the inputs just read, with that counter
        // as the stored one.
        const bool worked = counterTaken && TagInputsFromSnapshot(datasheet, guid, tag, &counter);
        // Holds only for a new counter whose inputs came from the snapshot. A plain recalculation
        // never gets here and goes through StoreTagNumber below.
        if (worked) {
          tag->CalculateTagNumber();
        } else if (counterTaken) {
          // Without usable inputs the counter is stored by itself first, so that StoreTagNumber
          // finds it in the row.
          StoreCounter(datasheet, guid, counter);
        }
        if (!copyMode) UnregisterTagNumber(datasheet, guid);
        if (worked) {
          const std::string single = tag->SingleLineText();
          const std::string multi = tag->MultiLineText();
          Execute(dao::Sql("UPDATE ")
                      .Name(datasheet)
                      .Add(" SET _Counter = ")
                      .Value(counter)
                      .Add(", ")
                      .Name(tagField)
                      .Add(" = ")
                      .Value(single)
                      .Add(", _MultiLineTag = ")
                      .Value(multi)
                      .Add(" WHERE _RecordID = ")
                      .Value(guid));
          // Keeps the snapshot equal to the row after the counter and both tag texts have changed.
          SnapshotWritten(datasheet, guid,
                          {{"_Counter", std::to_string(counter)}, {tagField, single}, {"_MultiLineTag", multi}});
        } else {
          readRow();
          StoreTagNumber(tag, datasheet, guid);
          if (tag) SnapshotWritten(datasheet, guid, {{tagField, tag->SingleLineText()}, {"_MultiLineTag", tag->MultiLineText()}});
        }
        // StoreTagNumber can leave the pointer empty; the datasheet's format then takes its place,
        // so the calls below have an object to read from.
        if (!tag) tag = format;
        RegisterTagNumber(datasheet, guid, tag->SingleLineText());
        NotifyComponentTagChanged(datasheet, guid, tag->SingleLineText(), tag->MultiLineText(), formatSet,
                                  tagOverride, -1);
      }
      // Sent for every component written, with or without a tag change, and after the tag notice
      // if there was one.
      NotifyComponentDataChanged(datasheet, guid);
      // In cascade mode the values stop at this component. Otherwise a failure among the
      // associated components fails this batch too.
      if (!cascadeMode_ && !PassOnValues(datasheet, component)) return false;
    }
    return true;
  } catch (const ole::AutomationError&) {
    return false;
  }
}

// --- passing values on ------------------------------------------------------------------

std::vector<std::pair<std::string, std::string>> CLedgery::InheritingFields(std::string_view datasheet) {
  // Each pair holds the source field first and the field that inherits from it second. A database
  // error is not passed on: the caller gets the pairs gathered up to then, possibly none.
  std::vector<std::pair<std::string, std::string>> fields;
  if (datasheet == kNoDatasheet) return fields;
  try {
    dao::RecordsetPtr rows = Query(dao::Sql("SELECT FieldName, InheritedFrom FROM DSFieldInfo WHERE DatasheetName = ")
                                       .Value(datasheet)
                                       .Add(" AND InheritedFrom <> ")
                                       .Value(kNoDatasheet));
    const std::int16_t count = GetRecordCount(*rows);
    for (std::int16_t i = 0; i < count; ++i, rows->MoveNext()) {
      const std::string source = rows->Fields(1).Value().ToString();
      // A second field of the same source ends the list there.
      for (const auto& entry : fields)
        if (ole::EqualsNoCase(entry.first, source)) return fields;
      fields.emplace_back(source, rows->Fields(0).Value().ToString());
    }
  } catch (const ole::AutomationError&) {  // the fields listed so far
  }
  return fields;
}

// Finds the components associated with this one and writes the changed values into the fields that
// inherit them. Component values must be those actually written, in stored units, since the
// conversion below starts from there.
bool CLedgery::PassOnValues(std::string_view datasheet, const ComponentValues& component) {
  ole::RequireObject(gCmdHandler);
  auto request = std::make_shared<corva::ICommandData>();
  request->SetDataVariant(MakeAssocRequest(component.guid, kAllChildren));
  // KS_DoNow is needed because the answer is read from the same request object on the next line.
  gCmdHandler->DoCommand(corva::KSCmd_GetAssociatedShapes, request, corva::KS_DoNow);
  const ole::Variant answer = request->DataVariant();
  // An answer that is not a two-dimensional array means there is nothing to pass on, which is a
  // success.
  if (!answer.IsArray() || answer.Array().Dimensions() != 2) return true;
  const ole::SafeArray& shapes = answer.Array();
  const std::int32_t rows = ole::ArrayCount(answer, 1);
  const std::int32_t first = shapes.LBound(1);
  const std::int32_t column = shapes.LBound(2);
  const cFieldsPtr& sourceFields = DatasheetInfo(datasheet)->colFieldInfo();

  // The first row of the answer is skipped: with a lower bound of 0 and three rows, r takes 1 and
  // 2.
  for (std::int32_t r = first + 1; r < first + rows; ++r) {
    const std::string guid = shapes.At(r, column).ToText();
    const std::string associated = shapes.At(r, column + 1).ToText();
    const std::vector<std::pair<std::string, std::string>> inheriting = InheritingFields(associated);
    if (inheriting.empty()) continue;
    ComponentValues batch{guid, {}, {}, {}};
    for (std::size_t e = 0; e < component.columns.size(); ++e) {
      for (const auto& [source, field] : inheriting) {
        if (!ole::EqualsNoCase(source, component.columns[e])) continue;
        // The value as written is in the source field's stored unit: a
        // field of the same unit type takes it in its own stored unit.
        std::string value = component.values[e];
        // Stays false when a definition is missing or the unit types differ. The value then goes
        // over unchanged and is treated like a typed one, in the target's display unit.
        bool stored = false;
        const cFieldInfoPtr from = sourceFields->Find(component.columns[e]);
        const cFieldInfoPtr to = DatasheetInfo(associated)->colFieldInfo()->Find(field);
        // The flag stops RemoveUnchangedValues from converting a second time. A value of 2500
        // stored in mm reaches a field stored in m as 2.5 and is written like that, whatever the
        // field's display unit. Text that is no number is passed on as it is.
        if (from && to && from->UnitType() == to->UnitType()) {
          stored = true;
          if (from->StoredUnit() != to->StoredUnit() && IsNumber(value))
            value = ole::FormatNumber(ConvertUnits(*ole::ParseNumber(value), to->UnitType(), from->StoredUnit(),
                                                   to->StoredUnit()));
        }
        // The three lists grow together, because the flags are looked up by column position.
        batch.columns.push_back(field);
        batch.values.push_back(std::move(value));
        batch.stored.push_back(stored);
      }
    }
    if (batch.columns.empty()) continue;
    GroupedValues nested{std::move(batch)};
    try {
      // The nested write passes its own changes on to the next level in turn. Values the target
      // already holds are dropped as unchanged, and the chain ends there.
      WriteBatch(associated, nested);
    } catch (const ole::AutomationError&) {
      // The error becomes false here and is raised again by the enclosing WriteBatch before its
      // commit, so a failing child also undoes the parent's change.
      return false;
    }
  }
  return true;
}

// --- SetFieldValues -------------------------------------------------------------------------

void CLedgery::WriteBatch(std::string_view datasheet, GroupedValues& components) {
  // Shared by SetFieldValues and PassOnValues. It compares and converts first, writes second, and
  // commits last; the snapshot scope spans both steps so that the row read for the comparison can
  // serve the tag work.
  SnapshotScope rowRead(*this);
  try {
    // One change: a batch that fails part-way leaves nothing of it written.
    DataTransaction transaction(*this);
    if (!RemoveUnchangedValues(datasheet, components))
      ole::Raise(dao::err::kReservedError, "cLedgery", "The values could not be compared with the stored ones.");
    // Nothing left to change is a success, without notices or commands.
    if (components.empty()) {
      transaction.Commit();
      return;
    }
    // The false result is turned into an exception so that the function is left before Commit.
    if (!WriteFieldValues(datasheet, components, false))
      ole::Raise(dao::err::kReservedError, "cLedgery", "The values could not be written.");
    transaction.Commit();

    const cDatasheetInfoPtr info = DatasheetInfo(datasheet);
    // This runs after the commit, so the drawings are told only about values that are really
    // stored.
    if (info->IsProjInfo() && info->DatasheetName() == datasheet) {
      // The sheet formats of the open drawings show the project information.
      auto values = std::make_shared<ole::Collection>();
      // The early return above guarantees at least one component. It holds only the changed
      // columns, so the collection carries just those values, each under its column name.
      const ComponentValues& component = components.front();
      for (std::size_t e = 0; e < component.columns.size(); ++e)
        values->Add(ole::Variant(component.values[e]), component.columns[e]);
      auto data = std::make_shared<corva::ICommandData>();
      data->SetDataObject(values);
      ole::RequireObject(gCmdHandler);
      gCmdHandler->DoCommand(corva::KSCmd_SynchronizeSheetFormatWithDB, data, corva::KS_DoLast);
    }
  } catch (const ole::AutomationError&) {
    RaiseMemberError(kSetFieldValuesRow, "SetFieldValues", datasheet);
  }
}

// Checks and groups the whole batch before anything is written, so a malformed one changes
// nothing. Failures are raised as errors and the result is otherwise true; an empty batch passes
// through without a write.
bool CLedgery::SetFieldValues(std::string_view datasheet, const ole::SafeArray& batch) {
  GroupedValues components;
  try {
    components = GroupBatch(batch);
  } catch (const ole::AutomationError&) {
    RaiseMemberError(kSetFieldValuesRow, "SetFieldValues", datasheet);
  }
  WriteBatch(datasheet, components);
  return true;
}

}  // namespace ledgery
