// Field values of CLedgery: reading component values in display or raw
// form, and SetFieldValues, one change of component data that the write
// engine (FieldValueWriter) carries out.
#include "LedgeryDLL/Database/FieldValues.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <span>
#include <unordered_map>

#include "Automation/Text.h"
#include "CorvaDLL/CCommandHandler.h"
#include "CorvaDLL/CLocNames.h"
#include "LedgeryDLL/Common/LedgeryContext.h"
#include "LedgeryDLL/Common/mGlobals.h"
#include "LedgeryDLL/Data/IProjectModel.h"
#include "LedgeryDLL/Database/DataTransaction.h"
#include "LedgeryDLL/Database/DatabaseConnection.h"
#include "LedgeryDLL/Database/FieldValueWriter.h"
#include "LedgeryDLL/Database/RowSnapshot.h"
#include "LedgeryDLL/Database/UnitConverter.h"
#include "LedgeryDLL/LedgeryStrings.h"

namespace ledgery {
namespace {

// Components read by one statement: two values each, well within the
// engine's limit on the values of a statement.
constexpr std::size_t kGuidsPerRead = 500;
constexpr std::string_view kWantedList = "_KSWanted";
// A datasheet with up to this many rows per component asked for is read
// whole, row after row, rather than looked up component by component.
constexpr double kScanShare = 2;

bool IsSystemColumn(std::string_view column) { return !column.empty() && column.front() == '_'; }

// Counts of the field value reads are 16-bit.
std::int16_t Count16(std::size_t count) {
  if (count > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max()))
    ole::Raise(ole::rt::kOverflow, "cLedgery");
  return static_cast<std::int16_t>(count);
}

}  // namespace

// --- reading --------------------------------------------------------------------

bool FieldValues::GetFieldValue(std::string_view datasheet, std::string_view guid,
                                std::string_view fieldName, std::string& value) {
  try {
    dao::RecordsetPtr rows = Query(dao::Sql("SELECT ")
                                       .Name(fieldName)
                                       .Add(" FROM ")
                                       .Name(datasheet)
                                       .Add(" WHERE _RecordID = ")
                                       .Value(guid));
    const std::int16_t count = GetRecordCount(*rows);
    if (count == 0) {
      value.clear();
      return true;
    }
    if (count > 1) return false;
    const ole::Variant stored = rows->Fields(0).Value();
    if (IsSystemColumn(fieldName)) {
      value = stored.ToString();  // a system column without a value fails the read
      return true;
    }
    const cFieldInfoPtr field = DatasheetInfo(datasheet)->colFieldInfo()->Item(fieldName);
    value = stored.IsNull() || stored.IsEmpty() ? std::string()
                                                : units_.ToDisplayUnit(stored.ToText(), *field);
    return true;
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(
        str::kGetFieldValue, "GetFieldValue",
        std::string(datasheet) + ", " + std::string(guid) + ", " + std::string(fieldName), e, "");
  }
}

bool FieldValues::GetFieldValues(std::string_view datasheet, const std::vector<std::string>& guids,
                                 const std::vector<std::string>& fieldNames, ole::SafeArray& values) {
  try {
    const std::int16_t g = Count16(guids.size());
    const std::int16_t f = Count16(fieldNames.size());
    if (g == 0 || f == 0) return false;
    values = ole::SafeArray::Matrix(0, g - 1, 0, f - 1, ole::vtString);
    const std::vector<std::int32_t> found =
        ReadDisplayTexts(datasheet, guids, fieldNames, [&](std::size_t k, std::span<const std::string_view> texts) {
          for (std::int16_t j = 0; j < f; ++j)
            values.Set(static_cast<std::int32_t>(k), j, ole::Variant(std::string(texts[static_cast<std::size_t>(j)])));
        });
    // A component without exactly one row ends the read: it and the ones
    // after it are left without values.
    const auto failed = std::find_if(found.begin(), found.end(), [](std::int32_t rows) { return rows != 1; });
    if (failed == found.end()) return true;
    for (auto i = static_cast<std::int32_t>(failed - found.begin()); i < g; ++i)
      for (std::int16_t j = 0; j < f; ++j) values.Set(i, j, ole::Variant(std::string()));
    return false;
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kGetFieldValues, "GetFieldValues", datasheet, e);
  }
}

std::vector<std::int32_t> FieldValues::ReadFieldTexts(std::string_view datasheet,
                                                      std::span<const std::string> guids,
                                                      const std::vector<std::string>& fieldNames,
                                                      const FieldTexts& take) {
  try {
    (void)Count16(guids.size());
    (void)Count16(fieldNames.size());
    return ReadDisplayTexts(datasheet, guids, fieldNames, take);
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kGetFieldValues, "ReadFieldTexts", datasheet, e);
  }
}

std::vector<std::int32_t> FieldValues::ReadDisplayTexts(std::string_view datasheet,
                                                        std::span<const std::string> guids,
                                                        const std::vector<std::string>& fieldNames,
                                                        const FieldTexts& take) {
  std::vector<std::int32_t> found(guids.size(), 0);
  if (guids.empty() || fieldNames.empty()) return found;
  const std::size_t f = fieldNames.size();
  const cFieldsPtr& definitions = DatasheetInfo(datasheet)->colFieldInfo();
  std::vector<cFieldInfoPtr> fields;  // looked up once a row is read
  std::vector<bool> converts(f);      // field j is shown in another unit than it is stored in
  // The unit factors of each field, looked up once for all components.
  std::vector<UnitConverter::FieldFactors> factors(f);
  // Where a text that is not stored as text, or not shown as it is stored, is made.
  std::vector<std::string> stored(f), shown(f);
  std::vector<std::string_view> texts(f);
  // Component k's row, its field j's stored value in field(j), in display form.
  const auto hand = [&](std::size_t k, const auto& field) {
    if (fields.empty())
      for (std::size_t j = 0; j < f; ++j) {
        fields.push_back(definitions->Item(fieldNames[j]));
        converts[j] = fields[j]->StoredUnit() != fields[j]->DisplayUnit();
      }
    // A text is taken where the engine holds it, with no copy, unless a unit
    // look-up (a statement of its own, which makes the engine let go of the
    // row) may come before the row is handed on; the row's values then stay
    // where the recordset makes them.
    bool inEngine = true;
    for (std::size_t j = 0; j < f && inEngine; ++j) inEngine = !converts[j] || factors[j];
    for (std::size_t j = 0; j < f; ++j) {
      const dao::Field& column = field(j);
      std::string_view text;
      if (const std::optional<std::string_view> held = inEngine ? column.TextIf() : std::nullopt) {
        text = *held;
      } else if (const ole::Variant& v = column.Value(); const std::string* s = v.StringIf()) {
        text = *s;
      } else {
        stored[j] = v.ToText();
        text = stored[j];
      }
      texts[j] = units_.DisplayText(text, *fields[j], factors[j], shown[j]);
    }
    take(k, texts);
  };
  // Component k's row, its named columns from column 1 on.
  const auto foundRow = [&](std::size_t k, dao::Recordset& rows) {
    if (++found[k] != 1) return;
    hand(k, [&](std::size_t j) -> const dao::Field& { return rows.Fields(static_cast<int>(j) + 1); });
  };
  if (ScanStoredRows(datasheet, guids, fieldNames, foundRow)) return found;
  for (std::size_t first = 0; first < guids.size(); first += kGuidsPerRead) {
    const std::size_t count = std::min(kGuidsPerRead, guids.size() - first);
    const bool read = ReadStoredRows(datasheet, guids.subspan(first, count), fieldNames,
                                     [&](std::size_t k, dao::Recordset& rows) { foundRow(first + k, rows); });
    if (read) continue;
    // The one statement per component, whose failure names its own cause.
    for (std::size_t i = first; i < guids.size(); ++i) {
      dao::RecordsetPtr one = Query(dao::Sql("SELECT ")
                                        .Names(fieldNames)
                                        .Add(" FROM ")
                                        .Name(datasheet)
                                        .Add(" WHERE _RecordID = ")
                                        .Value(guids[i]));
      found[i] = GetRecordCount(*one);
      if (found[i] > 0)
        hand(i, [&](std::size_t j) -> const dao::Field& { return one->Fields(static_cast<int>(j)); });
    }
    break;
  }
  return found;
}

bool FieldValues::ReadStoredRows(std::string_view datasheet, std::span<const std::string> guids,
                                 const std::vector<std::string>& fieldNames, const StoredRow& row) {
  // A datasheet of the list's own name would stand for the list.
  if (ole::EqualsNoCase(datasheet, kWantedList)) return false;
  // The components as a list of (position, GUID) joined to their rows: the
  // GUIDs compare as the datasheet's _RecordID compares them.
  dao::Sql query("WITH _KSWanted(_KSPosition, _KSRecordID) AS (VALUES ");
  for (std::size_t k = 0; k < guids.size(); ++k) {
    if (k > 0) query.Add(", ");
    query.Add("(").Value(static_cast<std::int32_t>(k)).Add(", ").Value(guids[k]).Add(")");
  }
  query.Add(") SELECT _KSWanted._KSPosition, ")
      .Names(fieldNames)
      .Add(" FROM _KSWanted JOIN ")
      .Name(datasheet)
      .Add(" ON ")
      .Name(datasheet)
      .Add("._RecordID = _KSWanted._KSRecordID");
  dao::RecordsetPtr found;
  try {
    found = Query(query);
  } catch (const ole::AutomationError&) {
    return false;
  }
  if (found->RecordCount() <= 0) return true;
  for (; !found->Eof(); found->MoveNext())
    row(static_cast<std::size_t>(found->Fields(0).Value().ToInt32()), *found);
  return true;
}

bool FieldValues::ScanStoredRows(std::string_view datasheet, std::span<const std::string> guids,
                                 const std::vector<std::string>& fieldNames, const StoredRow& row) {
  dao::RecordsetPtr found;
  try {
    // The highest row number stands for the number of rows (rows removed
    // only make it higher), found without reading them.
    dao::RecordsetPtr last = Query(dao::Sql("SELECT max(_ROWID_) FROM ").Name(datasheet));
    const ole::Variant& highest = last->Fields(0).Value();
    if (!highest.IsNull() && !highest.IsNumeric()) return false;
    if (!highest.IsNull() && highest.ToDouble() > kScanShare * static_cast<double>(guids.size())) return false;
    found = Query(dao::Sql("SELECT _RecordID, ")
                      .Names(fieldNames)
                      .Add(" FROM ")
                      .Name(datasheet)
                      .Add(" WHERE typeof(_RecordID) = 'text'"));
  } catch (const ole::AutomationError&) {
    return false;
  }
  // The components' positions by GUID, compared as _RecordID compares them;
  // a GUID given more than once stands for each of its positions.
  constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  std::unordered_map<std::string_view, std::size_t, ole::NoCaseHash, ole::NoCaseEqual> firstAt;
  firstAt.reserve(guids.size());
  std::vector<std::size_t> nextAt(guids.size(), kNone);
  for (std::size_t k = guids.size(); k-- > 0;) {
    const auto [at, added] = firstAt.try_emplace(guids[k], k);
    if (added) continue;
    nextAt[k] = at->second;
    at->second = k;
  }
  if (found->RecordCount() <= 0) return true;
  for (; !found->Eof(); found->MoveNext()) {
    const std::optional<std::string_view> guid = found->Fields(0).TextIf();
    if (!guid) continue;
    const auto at = firstAt.find(*guid);
    if (at == firstAt.end()) continue;
    for (std::size_t k = at->second; k != kNone; k = nextAt[k]) row(k, *found);
  }
  return true;
}

bool FieldValues::GetDBValuesList(std::string_view datasheet, std::string_view docName,
                                  std::string_view pageName,
                                  const std::vector<std::string>& fieldNames, ole::SafeArray& values) {
  try {
    // Only the columns asked for are read and sorted, named as the table
    // names them (letter case aside); a name the table lacks gives "".
    dao::RecordsetPtr layout = Query(dao::Sql("SELECT * FROM ").Name(datasheet).Add(" WHERE 0"));
    dao::Fields& columns = layout->Fields();
    std::vector<std::string> read;  // the columns read, once each
    std::vector<int> positions;     // where each name's column stands among them; -1 for none
    for (const std::string& name : fieldNames) {
      int position = -1;
      for (int c = 0; c < columns.Count() && position < 0; ++c) {
        const std::string& column = columns.Item(c).Name();
        if (!ole::EqualsNoCase(column, name)) continue;
        auto at = std::find(read.begin(), read.end(), column);
        if (at == read.end()) at = read.insert(at, column);
        position = static_cast<int>(at - read.begin());
      }
      positions.push_back(position);
    }
    // With none of the names there, the rows are counted all the same.
    if (read.empty()) read.emplace_back("_RecordID");
    dao::Sql query("SELECT ");
    query.Names(read).Add(" FROM ").Name(datasheet);
    if (docName != "*") {
      query.Add(" WHERE _DocumentName = ").Value(context_.Project().RelativeName(docName));
      if (pageName != "*") query.Add(" AND _PageName = ").Value(pageName);
    }
    query.Add(" ORDER BY ").Name(context_.LocNames().TagFieldName()).Add(", _RecordID");
    dao::RecordsetPtr rows = Query(query);
    const std::int16_t r = GetRecordCount(*rows);
    const std::int16_t f = Count16(fieldNames.size());
    if (r == 0 || f == 0) return false;

    values = ole::SafeArray::Matrix(0, r - 1, 0, f - 1, ole::vtString);
    for (std::int16_t i = 0; i < r; ++i, rows->MoveNext())
      for (std::int16_t j = 0; j < f; ++j) {
        const int position = positions[static_cast<std::size_t>(j)];
        values.Set(i, j, position < 0 ? std::string() : rows->Fields(position).Value().ToText());
      }
    return true;
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kGetFieldValues, "GetDBValuesList", datasheet, e);
  }
}

void FieldValues::ShowInDisplayUnits(std::string_view datasheet,
                                     const std::vector<std::string>& fieldNames,
                                     ole::SafeArray& values) {
  try {
    if (!values.IsAllocated() || values.Dimensions() != 2) return;
    const cFieldsPtr& definitions = DatasheetInfo(datasheet)->colFieldInfo();
    const std::int32_t last =
        std::min(values.UBound(2), static_cast<std::int32_t>(fieldNames.size()) - 1);
    std::string shown;
    for (std::int32_t j = values.LBound(2); j <= last; ++j) {
      const std::string& name = fieldNames[static_cast<std::size_t>(j - values.LBound(2))];
      const cFieldInfoPtr field = IsSystemColumn(name) ? nullptr : definitions->Find(name);
      if (!field) continue;
      UnitConverter::FieldFactors factors;  // looked up at the column's first number that converts
      for (std::int32_t i = values.LBound(1); i <= values.UBound(1); ++i) {
        const ole::Variant& stored = values.At(i, j);
        const std::string* text = stored.StringIf();
        if (!text || text->empty()) continue;
        const std::string_view display = units_.DisplayText(*text, *field, factors, shown);
        if (display.data() != text->data()) values.Set(i, j, ole::Variant(std::string(display)));
      }
    }
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kGetFieldValues, "ShowInDisplayUnits", datasheet, e);
  }
}

// --- SetFieldValues -------------------------------------------------------------------

void FieldValues::WriteBatch(std::string_view datasheet, GroupedValues& components) {
  RowSnapshot::Scope rowRead(rowSnapshot_);
  try {
    FieldValueWriter::CheckInternalValues(components);
    // One change: a batch that fails part-way leaves nothing of it written.
    DataTransaction transaction(tags_);
    writer_.RemoveUnchangedValues(datasheet, components);
    if (!components.empty()) {
      writer_.Write(datasheet, components, false);
      const cDatasheetInfoPtr info = DatasheetInfo(datasheet);
      if (info->IsProjInfo() && info->DatasheetName() == datasheet) {
        // The sheet formats of the open drawings show the project
        // information, once it is stored.
        auto values = std::make_shared<ole::Collection>();
        const ComponentValues& component = components.front();
        for (std::size_t e = 0; e < component.columns.size(); ++e)
          values->Add(ole::Variant(component.values[e]), component.columns[e]);
        auto data = std::make_shared<corva::ICommandData>();
        data->SetDataObject(values);
        connection_.AfterCommit([handler = context_.SharedCommandHandler(), data] {
          handler->DoCommand(corva::KSCmd_SynchronizeSheetFormatWithDB, data, corva::KS_DoLast);
        });
      }
    }
    transaction.Commit();
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kSetFieldValues, "SetFieldValues", datasheet, e);
  }
}

void FieldValues::SetFieldValues(std::string_view datasheet, const ole::SafeArray& batch) {
  GroupedValues components;
  try {
    components = FieldValueWriter::GroupBatch(batch);
  } catch (const ole::AutomationError& e) {
    RaiseMemberError(str::kSetFieldValues, "SetFieldValues", datasheet, e);
  }
  WriteBatch(datasheet, components);
}

}  // namespace ledgery
